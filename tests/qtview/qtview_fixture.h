// Shared by the view suites: the real view attached over the model, the
// test resource file, the callbacks it binds with a recorder of what they
// receive, and a runner that serves the model and Qt until a state holds.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <mutex>
#include <string>
#include <vector>

#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"

namespace qvtest {

inline const std::string kViewUir = std::string(ZORV_SOURCE_DIR) + "/tests/qtview/view.uir";

constexpr int kPnlView = 1;
constexpr int kPnlTabs = 2;
constexpr int kPnlPageA = 3;
constexpr int kPnlPageB = 4;

struct Seen {
    char kind;  // 'c' control, 'p' panel, 'm' menu, 't' timer, 'x' context menu, 'M' main
    int handle, id, event, e1, e2;
};

struct Recorder {
    std::mutex mu;
    std::vector<Seen> seen;
    void Add(const Seen &s)
    {
        std::lock_guard<std::mutex> lock(mu);
        seen.push_back(s);
    }
    std::vector<Seen> Take()
    {
        std::lock_guard<std::mutex> lock(mu);
        std::vector<Seen> out;
        out.swap(seen);
        return out;
    }
    std::vector<Seen> Copy()
    {
        std::lock_guard<std::mutex> lock(mu);
        return seen;
    }
    size_t Count(char kind)
    {
        std::lock_guard<std::mutex> lock(mu);
        size_t n = 0;
        for (const Seen &s : seen)
            if (s.kind == kind) ++n;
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
    Rec().Add(Seen{'c', panel, control, event, e1, e2});
    return 0;
}
inline int PanelCb(int panel, int event, void *, int e1, int e2)
{
    Rec().Add(Seen{'p', panel, 0, event, e1, e2});
    return 0;
}
inline void MenuCb(int bar, int item, void *, int panel) { Rec().Add(Seen{'m', bar, item, 0, panel, 0}); }
inline int TimerCb(int panel, int control, int event, void *, int, int)
{
    Rec().Add(Seen{'t', panel, control, event, 0, 0});
    return 0;
}
inline int MainCb(int, int, int event, void *, int e1, int e2)
{
    Rec().Add(Seen{'M', 0, 0, event, e1, e2});
    return 0;
}
inline void CtrlMenuCb(int panel, int control, int item, void *) { Rec().Add(Seen{'x', panel, control, item, 0, 0}); }

// The control events of one control, in order.
inline std::vector<int> EventsOf(int panel, int control)
{
    std::vector<int> out;
    for (const Seen &s : Rec().Copy())
        if (s.kind == 'c' && s.handle == panel && s.id == control) out.push_back(s.event);
    return out;
}

// A folder of this process's own under the test temp folder, with a
// trailing slash (suites may run side by side).
inline const std::string &PrivateDir()
{
    struct Dir {
        std::string path;
        bool made = false;
        Dir()
        {
            std::string pattern = ::testing::TempDir() + "qtview-XXXXXX";
            std::vector<char> buf(pattern.begin(), pattern.end());
            buf.push_back('\0');
            made = mkdtemp(buf.data()) != nullptr;
            path = made ? std::string(buf.data()) + "/" : ::testing::TempDir();
        }
        ~Dir()
        {
            std::error_code ec;
            if (made) std::filesystem::remove_all(path, ec);
        }
    };
    static const Dir dir;
    return dir.path;
}

// Serves the model and Qt until pred() holds; false when seconds passed.
template <typename F>
bool RunUntil(F pred, double seconds = 10.0)
{
    if (pred()) return true;
    auto done = [](void *ctx) -> int { return (*static_cast<F *>(ctx))() ? 1 : 0; };
    return UiTestRunUntil(done, &pred, seconds) == 0;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        UiTestReset();
        Rec().Take();
        UirClearCallbacks();
        UirRegisterControlCallback("QV_CTRL_CB", CtrlCb);
        UirRegisterControlCallback("QV_TIMER_CB", TimerCb);
        UirRegisterPanelCallback("QV_PANEL_CB", PanelCb);
        UirRegisterMenuCallback("QV_MENU_CB", MenuCb);
        static char name[] = "qtview_test";
        static char *argv[] = {name, nullptr};
        ASSERT_EQ(QtViewAttach(1, argv), 0);
    }
    void TearDown() override
    {
        QtViewDetach();
        UiTestReset();
    }
    static int Load(int resourceId, int parent = 0)
    {
        return LoadPanel(parent, kViewUir.c_str(), resourceId);
    }
    template <typename W>
    static W *Ctrl(int panel, int control)
    {
        return dynamic_cast<W *>(QtViewControlWidget(panel, control));
    }
    // Shows a panel and waits until its window is on screen.
    static bool Show(int panel)
    {
        DisplayPanel(panel);
        return RunUntil([panel] {
            QWidget *w = QtViewPanelWidget(panel);
            return w != nullptr && w->isVisible();
        });
    }
};

}  // namespace qvtest
