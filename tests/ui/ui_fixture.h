// Shared by the user-interface suites: the example resource file, the
// callbacks it binds, and a recorder of the events they receive.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"

namespace uitest {

// Gives the user-interface suites a common start: the path of the example resource file, callbacks
// to bind to it and one recorder of what they receive. The fixture resets the model and registers
// the callbacks, and Load then creates panels from the file. Events reach the callbacks, which
// append a Seen entry that tests take out or count.
inline const std::string kExample = std::string(ZORV_SOURCE_DIR) + "/tests/uir/example.uir";

struct Seen {
    int kind;  // 'c' control, 'p' panel, 'm' menu, 't' timer, 'x' context menu, 'M' main
    int handle;
    int id;
    int event;
    int e1, e2;
    std::thread::id thread;
};

struct Recorder {
    std::mutex mu;
    std::vector<Seen> seen;
    void Add(const Seen &s)
    {
        std::lock_guard<std::mutex> lock(mu);
        seen.push_back(s);
    }
    // Swapping under the lock empties the recorder and hands over its entries in one step, so an
    // event added meanwhile is neither lost nor returned twice.
    std::vector<Seen> Take()
    {
        std::lock_guard<std::mutex> lock(mu);
        std::vector<Seen> out;
        out.swap(seen);
        return out;
    }
    // A negative event matches any event of that kind.
    int Count(int kind, int event = -1)
    {
        std::lock_guard<std::mutex> lock(mu);
        int n = 0;
        for (const Seen &s : seen)
            if (s.kind == kind && (event < 0 || s.event == event)) ++n;
        return n;
    }
};

inline Recorder &Rec()
{
    static Recorder r;
    return r;
}

inline int CtrlCb(int panel, int control, int event, void *, int e1, int e2)
{
    Rec().Add({'c', panel, control, event, e1, e2, std::this_thread::get_id()});
    return 0;
}
inline int TimerCb(int panel, int control, int event, void *, int e1, int e2)
{
    Rec().Add({'t', panel, control, event, e1, e2, std::this_thread::get_id()});
    return 0;
}
// The start-up timer's callback does nothing: its ticks are not recorded.
inline int StartupCb(int, int, int, void *, int, int)
{
    return 0;
}
inline int PanelCb(int panel, int event, void *, int e1, int e2)
{
    Rec().Add({'p', panel, 0, event, e1, e2, std::this_thread::get_id()});
    return 0;
}
inline void MenuCb(int bar, int item, void *, int panel)
{
    Rec().Add({'m', bar, item, 0, panel, 0, std::this_thread::get_id()});
}

// Every test starts from an empty model with the example's callbacks.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTestReset();
        UirClearCallbacks();
        ASSERT_EQ(UirRegisterControlCallback("TEST_CTRL_CB", CtrlCb), kUirOk);
        ASSERT_EQ(UirRegisterControlCallback("TEST_TIMER_CB", TimerCb), kUirOk);
        ASSERT_EQ(UirRegisterControlCallback("TEST_STARTUP_CB", StartupCb), kUirOk);
        ASSERT_EQ(UirRegisterPanelCallback("TEST_PANEL_CB", PanelCb), kUirOk);
        ASSERT_EQ(UirRegisterMenuCallback("TEST_MENU_CB", MenuCb), kUirOk);
        Rec().Take();
    }
    void TearDown() override { UiTestReset(); }
    int Load(int resourceId, int parent = 0)
    {
        int h = LoadPanel(parent, kExample.c_str(), resourceId);
        EXPECT_GT(h, 0) << UirGetLastError();
        return h;
    }
};

}  // namespace uitest
