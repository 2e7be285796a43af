/*
 * Records what the link does to its surroundings and builds the window it acts on. Replies,
 * busy-screen calls and pop-ups go into vectors, which tests read back as copies. ResetLink
 * connects the reply recorder, while LoadWindow connects the pop-up recorder, writes the resource
 * file and fills the global handles. StatusText, ComMarks and MenuChecked read through those
 * handles, so they need LoadWindow first.
 */
#include "tests/link/link_support.h"
#include "tests/link/link_state.h"

#include "common/common.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

// Guards the three vectors below, which the link's thread may fill while a test reads them. The
// hook is atomic instead, so it can be called without this lock.
std::mutex gMx;
std::condition_variable gCv;
std::vector<linktest::Decoded> gDecoded;
std::vector<int> gLocks;
std::vector<linktest::Popup> gPopups;
std::atomic<void (*)(int)> gLockHook{nullptr};

// Answers at once with result 0 and an empty text, so code that asks a question goes on without a
// user.
int Responder(void *, const UiPopupRequest *request, UiPopupReply *reply)
{
    {
        std::lock_guard<std::mutex> lk(gMx);
        gPopups.push_back({request->title, request->message});
    }
    reply->result = 0;
    reply->text[0] = '\0';
    return 0;
}

// The recording dispatcher: the link hands it the frames in place of the decoder.
int RecordReply(const EcuFrame *frame)
{
    linktest::Decoded d;
    // Stamped before the lock is taken, so a wait for the mutex does not shift the time.
    d.t = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    d.frame = *frame;
    {
        std::lock_guard<std::mutex> lk(gMx);
        gDecoded.push_back(d);
    }
    // Notified after the lock is released, so a woken WaitDecoded can take the mutex straight
    // away.
    gCv.notify_all();
    return 0;
}

}  // namespace

// The recording busy screen.
void ScreenLock(unsigned char on)
{
    {
        std::lock_guard<std::mutex> lk(gMx);
        gLocks.push_back(on ? 1 : 0);
    }
    // Loaded once, so a hook set to null meanwhile cannot turn into a null call. It runs with gMx
    // free, so it may call ScreenLockCalls, and before timer callbacks are suspended or resumed
    // below.
    if (void (*hook)(int) = gLockHook.load())
        hook(on ? 1 : 0);
    if (on)
        SuspendAsyncTimerCallbacks();
    else
        ResumeAsyncTimerCallbacks();
}

namespace linktest {

std::vector<Decoded> DecodedFrames()
{
    std::lock_guard<std::mutex> lk(gMx);
    // The copy is made while the lock is still held; later frames do not change it.
    return gDecoded;
}

void ClearDecoded()
{
    std::lock_guard<std::mutex> lk(gMx);
    gDecoded.clear();
}

bool WaitDecoded(size_t count, double seconds)
{
    std::unique_lock<std::mutex> lk(gMx);
    // The predicate is tested before sleeping, so frames already recorded count and a wake-up
    // without enough frames sleeps on. No user-interface events are served here, unlike in
    // WaitUntil.
    return gCv.wait_for(lk, std::chrono::duration<double>(seconds),
                        [count] { return gDecoded.size() >= count; });
}

bool WaitUntil(bool (*pred)(void *), void *ctx, double seconds)
{
    double end = Timer() + seconds;
    // The condition is tested before the deadline, so it is tried at least once even with seconds
    // 0, and one that comes true during the last pause still counts.
    while (!pred(ctx)) {
        if (Timer() > end)
            return false;
        UiTestRunFor(0.005);  // serves events on the user-interface thread, else sleeps
    }
    return true;
}

std::vector<Popup> Popups()
{
    std::lock_guard<std::mutex> lk(gMx);
    return gPopups;
}

std::string StatusText()
{
    char text[512] = "";
    GetCtrlVal(iMainPl, MAIN_STATUS_BOX, text);
    return text;
}

void SetScreenLockHook(void (*hook)(int on))
{
    gLockHook.store(hook);
}

std::vector<int> ScreenLockCalls()
{
    std::lock_guard<std::mutex> lk(gMx);
    return gLocks;
}

namespace {

// Nothing is escaped: name and title must hold no quotes or backslashes. The controls are JSON
// objects joined by commas, without the brackets; the default gives an empty list.
std::string Page(int id, const char *name, const char *title, const std::string &controls = "")
{
    std::ostringstream s;
    s << "{\"id\":" << id << ",\"name\":\"" << name << "\",\"title\":\"" << title
      << "\",\"width\":600,\"height\":400,\"controls\":[" << controls << "]}";
    return s.str();
}

}  // namespace

std::string ResourceFile()
{
    // Kept for the whole process: the first call writes the file, later ones return the same path.
    static std::string path;
    if (!path.empty())
        return path;
    std::ostringstream menu;
    menu << "{\"menus\":[{\"id\":27,\"name\":\"MENU_COMM\",\"text\":\"Communication\",\"items\":["
         << "{\"id\":28,\"name\":\"MENU_OFFLINE\",\"text\":\"Off line\"},"
         << "{\"id\":30,\"name\":\"MENU_AUTO_CONNECT\",\"text\":\"Auto connection\"}";
    // COM n gets item id 31 + n, so COM1 is 32 and COM15 is 46. ComMarks relies on the same
    // offset.
    for (int n = 1; n <= 15; ++n)
        menu << ",{\"id\":" << 31 + n << ",\"name\":\"MENU_COM" << n << "\",\"text\":\"COM" << n
             << "\"}";
    menu << "]}]}";
    std::ostringstream f;
    f << "{\"panels\":[";
    // The timers are all disabled here, so none fires until the code under test enables it.
    f << "{\"id\":14,\"name\":\"PNL_MAIN\",\"title\":\"Zorv-IV\",\"width\":1000,\"height\":700,"
      << "\"menuBar\":" << menu.str() << ",\"controls\":["
      << "{\"id\":2,\"name\":\"MAIN_RPM\",\"type\":\"numeric\"},"
      << "{\"id\":14,\"name\":\"MAIN_STATUS_BOX\",\"type\":\"textBox\"},"
      << "{\"id\":16,\"name\":\"MAIN_TAB_CANVAS\",\"type\":\"canvas\",\"top\":40,\"width\":900,"
         "\"height\":500},"
      << "{\"id\":17,\"name\":\"MAIN_TIMER_AUX\",\"type\":\"timer\",\"enabled\":false},"
      << "{\"id\":18,\"name\":\"MAIN_TIMER_TAB\",\"type\":\"timer\",\"interval\":0.5,"
         "\"enabled\":false},"
      << "{\"id\":19,\"name\":\"MAIN_TIMER_LINK\",\"type\":\"timer\",\"interval\":1.5,"
         "\"enabled\":false},"
      << "{\"id\":20,\"name\":\"MAIN_TIMER_STARTUP\",\"type\":\"timer\",\"enabled\":false}"
      << "]},";
    f << Page(3, "PNL_DISPLAY", "Display") << "," << Page(30, "PNL_GRAPH", "Graph") << ","
      << Page(21, "PNL_SENSORS", "Sensors") << "," << Page(25, "PNL_CHANGEOVER", "Change-over")
      << "," << Page(27, "PNL_GAS_PETROL", "Gas/Petrol") << ","
      << Page(12, "PNL_KMAIN_A", "Kmain A") << "," << Page(10, "PNL_KMAIN_B", "Kmain B") << ","
      << Page(16, "PNL_MAPRPM", "MAPRPM") << "," << Page(28, "PNL_TEMP", "TEMP") << ","
      << Page(18, "PNL_PRESSURE", "Pressure") << "," << Page(9, "PNL_INJECTOR", "Injector")
      << "," << Page(29, "PNL_MAP", "MAP") << "," << Page(20, "PNL_INJ_CHECK", "Injectors check")
      << ","
      << Page(2, "PNL_DIAGNOSIS", "Diagnosis",
              "{\"id\":3,\"name\":\"DIAG_SIGNAL_SELECT\",\"type\":\"numeric\",\"value\":0},"
              "{\"id\":12,\"name\":\"DIAG_TIMER_FAULTS\",\"type\":\"timer\",\"enabled\":false}")
      << "," << Page(19, "PNL_REPORT", "Report") << "," << Page(23, "PNL_ADAPTIVE", "Adaptive")
      << "," << Page(15, "PNL_MANAGE", "") << "," << Page(4, "PNL_OBD", "OBD") << ","
      << Page(22, "PNL_SCAN", "COM scan",
              "{\"id\":3,\"name\":\"SCAN_PROGRESS_BAR\",\"type\":\"progressBar\",\"min\":0,"
              "\"max\":15}");
    f << "]}";
    path = ZorvTempPath("link-test.uir");
    // The stream is flushed and closed when it goes out of scope on return, so the caller can load
    // the file at once.
    std::ofstream out(path);
    out << f.str();
    return path;
}

void LoadWindow()
{
    UiTestReset();
    UirClearCallbacks();
    UiTestSetPopupResponder(Responder, nullptr);
    {
        std::lock_guard<std::mutex> lk(gMx);
        gPopups.clear();
    }
    std::string file = ResourceFile();
    // The main panel comes first because its handle is needed for the menu bar, the tab control
    // and the pages.
    iMainPl = LoadPanel(0, file.c_str(), PNL_MAIN);
    iMainMenuBar = GetPanelMenuBar(iMainPl);
    iTabCtrl = EasyTab_ConvertFromCanvas(iMainPl, MAIN_TAB_CANVAS);
    // A page's index in iDisplayPl is not its place in this list: PNL_MAP stands twelfth but uses
    // index 8. PNL_KMAIN_B and PNL_OBD have handles outside the array.
    EasyTab_LoadPanels(iMainPl, iTabCtrl, 1, file.c_str(), nullptr,
                       {{PNL_DISPLAY, &iDisplayPl[0]},
                        {PNL_GRAPH, &iDisplayPl[1]},
                        {PNL_SENSORS, &iDisplayPl[2]},
                        {PNL_CHANGEOVER, &iDisplayPl[3]},
                        {PNL_GAS_PETROL, &iDisplayPl[4]},
                        {PNL_KMAIN_A, &iDisplayPl[5]},
                        {PNL_KMAIN_B, &iKmainBPl},
                        {PNL_MAPRPM, &iDisplayPl[6]},
                        {PNL_TEMP, &iDisplayPl[7]},
                        {PNL_PRESSURE, &iDisplayPl[9]},
                        {PNL_INJECTOR, &iDisplayPl[10]},
                        {PNL_MAP, &iDisplayPl[8]},
                        {PNL_INJ_CHECK, &iDisplayPl[11]},
                        {PNL_DIAGNOSIS, &iDisplayPl[12]},
                        {PNL_REPORT, &iDisplayPl[13]},
                        {PNL_ADAPTIVE, &iDisplayPl[14]},
                        {PNL_MANAGE, &iDisplayPl[15]},
                        {PNL_OBD, &iEobdPl}});
    iComScanPl = LoadPanel(0, file.c_str(), PNL_SCAN);
    DisplayPanel(iMainPl);
}

void UnloadWindow()
{
    UiTestReset();
    // These globals outlive the window, so they go back to -1 lest the next test use handles of
    // discarded panels.
    iMainPl = iMainMenuBar = iTabCtrl = iKmainBPl = iEobdPl = iComScanPl = -1;
    for (int &h : iDisplayPl)
        h = -1;
    NowActivePanel.store(-1);
}

void ResetLink()
{
    // The recorder is installed after the state reset. Recorded pop-ups are kept; LoadWindow
    // clears those.
    ResetLinkState();
    LinkSetReplyHandler(RecordReply);
    ClearDecoded();
    gLockHook.store(nullptr);
    {
        std::lock_guard<std::mutex> lk(gMx);
        gLocks.clear();
    }
}

std::vector<uint8_t> ShortRequest(uint8_t cmd)
{
    // The length 1 counts the command alone. The last byte is the sum of the others modulo 256:
    // for 0x5B, 0xF1 + 0x5B = 0x14C, cut to 0x4C.
    return {0xF0, 0x01, cmd, static_cast<uint8_t>(0xF1 + cmd)};
}

Marks ComMarks(int port)
{
    // Starts at -1 so that a mark never filled in differs from both 0 and 1.
    Marks m{-1, -1, -1};
    GetMenuBarAttribute(iMainMenuBar, 31 + port, ATTR_CHECKED, &m.checked);
    GetMenuBarAttribute(iMainMenuBar, 31 + port, ATTR_BOLD, &m.bold);
    GetMenuBarAttribute(iMainMenuBar, 31 + port, ATTR_DIMMED, &m.dimmed);
    return m;
}

int MenuChecked(int item)
{
    // Takes the menu item id itself, not a COM number: 30 for auto connection, 34 for COM3.
    int v = -1;
    GetMenuBarAttribute(iMainMenuBar, item, ATTR_CHECKED, &v);
    return v;
}

}  // namespace linktest
