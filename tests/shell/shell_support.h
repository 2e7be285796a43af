// Support of the shell suites: the program started with the real resource
// file against the headless model, pop-ups answered and recorded, the COM
// ports pointed at nothing (or at a fake ECU), the language file in a private
// folder, and waits that serve the user-interface events.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace shelltest {

struct Popup {
    int kind;  // UI_POPUP_
    std::string title, message;
};

// What the next pop-ups answer: confirmations answer yes (1) or no (0); every
// other pop-up is closed (0). While hook is set, it runs on the
// user-interface thread inside each confirmation before the answer.
void AnswerConfirm(int yes);
void SetConfirmHook(void (*hook)(void));
std::vector<Popup> Popups();
void ClearPopups();

// A fresh model and program state: monitor size, the language file's content
// ("" for none), every COM port pointing at a missing device. Makes the
// calling thread the user-interface thread.
void Reset(int monitorWidth = 1366, int monitorHeight = 768, const std::string &languageFile = "\x01");
// The language file that the program reads and writes.
std::string LanguageFile();
std::string ReadLanguageFile();  // its bytes, "" when missing

// Runs the start-up (no splash wait; the view that startView attaches, or
// none). Returns its result.
int StartUp(int (*startView)(int argc, char **argv) = nullptr);
// Serves events until the start-up timer has shown the main window and the
// port scan it started has ended (or the link runs); false on timeout.
bool RunUntilStarted(double seconds = 30);
// Serves events until pred() holds; false on timeout.
bool RunUntil(const std::function<bool(void)> &pred, double seconds = 10);

// Ends the program state that a test left: the exit routine without asking.
void ShutDown();

// Attributes, -1000000 when they cannot be read.
int CtrlInt(int panel, int control, int attribute);
int PanelInt(int panel, int attribute);
int TabInt(int page, int attribute);
std::string CtrlText(int panel, int control);
bool PanelExists(int panel);

}  // namespace shelltest
