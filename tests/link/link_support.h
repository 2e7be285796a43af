// Support of the link suites: a recording reply dispatcher in place of the
// decoder (installed by ResetLink), a recording busy screen, the main window
// with its menu bar and tab pages loaded from a small resource file of the
// test's own, and resetting the link's globals between tests.
#pragma once

#include "link/link.h"

#include <cstdint>
#include <string>
#include <vector>

namespace linktest {

struct Decoded {
    double t;  // steady-clock seconds (the fake ECU's clock) when the dispatcher was entered
    EcuFrame frame;
};

// Frames the dispatcher was given since the last ClearDecoded.
std::vector<Decoded> DecodedFrames();
void ClearDecoded();
// Sleeps until at least count frames were decoded; false when seconds passed.
bool WaitDecoded(size_t count, double seconds);
// Waits until pred holds, serving user-interface events when called on the
// user-interface thread (checked every few milliseconds).
bool WaitUntil(bool (*pred)(void *), void *ctx, double seconds);

// Pop-ups shown since the window was loaded (title, message); each answered
// with 0 ("No", closed).
struct Popup {
    std::string title, message;
};
std::vector<Popup> Popups();

// Text of the status line.
std::string StatusText();

// Busy-screen calls seen (1 lock, 0 release), in order.
std::vector<int> ScreenLockCalls();
// Runs hook(on) inside every busy-screen call, on the caller's thread (null: none).
void SetScreenLockHook(void (*hook)(int on));

// Writes the test's resource file (main window with its menu bar, the tab
// pages, the scan panel) into a private folder and returns its path.
std::string ResourceFile();
// Loads the main window and its pages the way the program does, fills the
// shell's handles and makes the calling thread the user-interface thread.
void LoadWindow();
// Discards the window and resets the model.
void UnloadWindow();

// Puts the link's globals back to their start values and installs the
// recording dispatcher (no thread may run).
void ResetLink();

// The frame bytes a writer would produce.
std::vector<uint8_t> ShortRequest(uint8_t cmd);

// Menu marks of COM n: checked, bold, dimmed.
struct Marks {
    int checked, bold, dimmed;
};
Marks ComMarks(int port);
int MenuChecked(int item);

}  // namespace linktest
