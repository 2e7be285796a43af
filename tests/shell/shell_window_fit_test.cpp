// The main window on monitors of 1366 x 768 and 1024 x 768, drawn by the real
// view (offscreen, with a screen of that size): the window is the panel, its
// menu bar inside the panel's height, and every control of the main panel
// lies below the bar and above the window's bottom edge, the status box too,
// which also ends at the window's right edge. The About box and the
// online-program dialog open centred over the window.
// Each size runs in a child process of its own, since the offscreen screen is
// fixed when Qt starts.
#include <gtest/gtest.h>

#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/ui/ui_view.h"
#include "shell/shell.h"
#include "common/page_ids.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

using namespace shelltest;

namespace {

using Report = std::map<std::string, int>;

// In the child: starts the program with the view on a screen of that size
// and writes "name value" lines of what it finds to out.
void Measure(int width, int height, std::FILE *out)
{
    std::string config = "/tmp/zorv-window-fit-" + std::to_string(getpid()) + ".json";
    std::ofstream(config) << "{\"screens\": [{\"name\": \"fit\", \"x\": 0, \"y\": 0, \"width\": " << width
                          << ", \"height\": " << height << ", \"logicalDpi\": 96, \"dpr\": 1}]}";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    Reset(width, height, "\x01");
    // The ECU on COM1 keeps the port scan from asking anything.
    zorvtest::FakeEcu ecu;
    ecu.start(1);
    static char arg0[] = "Zorv-IV";
    static char *argv[] = {arg0, nullptr};
    int started = ShellStartUp(1, argv, QtViewAttach);
    std::fprintf(out, "started %d\n", started == 0 && RunUntilStarted() ? 1 : 0);
    UiTestRunUntilIdle(2);
    QtViewSync();
    std::remove(config.c_str());

    int monitor = 1, monitorWidth = 0, monitorHeight = 0;
    GetMonitorFromPanel(iMainPl, &monitor);
    GetMonitorAttribute(monitor, ATTR_WIDTH, &monitorWidth);
    GetMonitorAttribute(monitor, ATTR_HEIGHT, &monitorHeight);
    std::fprintf(out, "monitorWidth %d\nmonitorHeight %d\n", monitorWidth, monitorHeight);
    std::fprintf(out, "panelTop %d\npanelHeight %d\nmenuHeight %d\n", PanelInt(iMainPl, ATTR_TOP),
                 PanelInt(iMainPl, ATTR_HEIGHT), PanelInt(iMainPl, ATTR_MENU_HEIGHT));
    QWidget *window = QtViewPanelWidget(iMainPl);
    if (window == nullptr) return;
    std::fprintf(out, "windowTop %d\nwindowWidth %d\nwindowHeight %d\n", window->geometry().top(),
                 window->geometry().width(), window->geometry().height());

    // Every control's widget in the window's pixels.
    int ids[256];
    int n = UiViewGetControls(iMainPl, ids, 256);
    int below = 0, above = 0, visible = 0;
    std::string outside;
    for (int i = 0; i < n && i < 256; ++i) {
        QWidget *w = QtViewControlWidget(iMainPl, ids[i]);
        if (w == nullptr || !w->isVisibleTo(window)) continue;
        ++visible;
        int top = w->mapTo(window, QPoint(0, 0)).y();
        int bottom = top + w->height();
        if (top < PanelInt(iMainPl, ATTR_MENU_HEIGHT)) ++below;
        if (bottom > window->height()) ++above;
        if (ids[i] == MAIN_STATUS_BOX) {
            int left = w->mapTo(window, QPoint(0, 0)).x();
            std::fprintf(out, "statusTop %d\nstatusBottom %d\nstatusRight %d\n", top, bottom, left + w->width());
        }
    }
    std::fprintf(out, "visibleControls %d\nunderTheMenuBar %d\nbelowTheBottom %d\n", visible, below, above);

    // Middles are written doubled, to stay whole numbers.
    QRect main = window->geometry();
    std::fprintf(out, "mainMidX2 %d\nmainMidY2 %d\n", 2 * main.left() + main.width(),
                 2 * main.top() + main.height());
    const struct {
        const char *name;
        int item;
        const int *handle;
    } dialogs[] = {{"about", MENU_ABOUT, &iAboutPl}, {"update", MENU_UPDATE_ECU, &iOnlineProgramPl}};
    for (const auto &d : dialogs) {
        UiInputPickMenuItem(iMainMenuBar, d.item);
        auto shown = [&] {
            QWidget *w = *d.handle > 0 ? QtViewPanelWidget(*d.handle) : nullptr;
            return w != nullptr && w->isVisible();
        };
        if (!RunUntil(shown)) continue;
        QtViewSync();
        QRect g = QtViewPanelWidget(*d.handle)->geometry();
        std::fprintf(out, "%sMidX2 %d\n%sMidY2 %d\n", d.name, 2 * g.left() + g.width(), d.name,
                     2 * g.top() + g.height());
        if (d.item == MENU_ABOUT) {
            UiInputClosePanel(iAboutPl);
            RunUntil([] { return iAboutPl == -1; });
        }
    }
    ShutDown();
    ecu.stop();
}

Report MeasureInAChild(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::FILE *out = fdopen(fds[1], "w");
        Measure(width, height, out);
        std::fclose(out);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(r));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Report report;
    std::istringstream in(text);
    std::string name;
    int value;
    while (in >> name >> value) report[name] = value;
    report["childStatus"] = status;
    return report;
}

struct Monitor {
    int width, height;
};

class ShellWindowFit : public ::testing::TestWithParam<Monitor> {};

TEST_P(ShellWindowFit, TheWindowIsThePanelAndEveryControlIsInsideIt)
{
    const Monitor m = GetParam();
    Report r = MeasureInAChild(m.width, m.height);
    ASSERT_EQ(r["childStatus"], 0);
    ASSERT_EQ(r["started"], 1);
    ASSERT_EQ(r["monitorWidth"], m.width);
    ASSERT_EQ(r["monitorHeight"], m.height);
    EXPECT_EQ(r["panelTop"], 30);
    EXPECT_EQ(r["panelHeight"], m.height - 30);
    EXPECT_GT(r["menuHeight"], 0);
    EXPECT_EQ(r["windowTop"], r["panelTop"]);
    EXPECT_EQ(r["windowWidth"], m.width);
    EXPECT_EQ(r["windowHeight"], r["panelHeight"]) << "the menu bar lies inside the panel's height";
    EXPECT_GT(r["visibleControls"], 10);
    EXPECT_EQ(r["underTheMenuBar"], 0);
    EXPECT_EQ(r["belowTheBottom"], 0);
    EXPECT_GE(r["statusTop"], r["menuHeight"]);
    EXPECT_LE(r["statusBottom"], r["windowHeight"]) << "the status box is not cut off";
    EXPECT_GE(r["statusBottom"], r["windowHeight"] - 2) << "it reaches the window's bottom edge";
    EXPECT_LE(r["statusRight"], r["windowWidth"]) << "the status box's right border is on the window";
    EXPECT_GE(r["statusRight"], r["windowWidth"] - 2) << "it reaches the window's right edge";
    // Within 2 px: the platform keeps a window's frame on the screen, which
    // shifts the main window at the screen's left edge by its frame.
    for (const char *dialog : {"about", "update"}) {
        SCOPED_TRACE(dialog);
        std::string name = dialog;
        ASSERT_TRUE(r.count(name + "MidX2")) << "not shown";
        EXPECT_NEAR(r[name + "MidX2"], r["mainMidX2"], 4) << "centred across the window";
        EXPECT_NEAR(r[name + "MidY2"], r["mainMidY2"], 4) << "centred down the window";
    }
}

INSTANTIATE_TEST_SUITE_P(Monitors, ShellWindowFit, ::testing::Values(Monitor{1366, 768}, Monitor{1024, 768}),
                         [](const auto &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
