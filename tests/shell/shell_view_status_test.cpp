// The status box of the main window under the real view (offscreen), in the
// default language, against a fake ECU: after a pop-up has closed and the
// window is active again (the window system then gives the focus to the
// box, the first control that takes it), every page's request still shows
// its line; after the ECU's port is lost, the tab highlight still follows the
// fitter's page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <string>

#include "common/common.h"
#include "common/ids.h"
#include "link/link.h"
#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"
#include "tests/shell/shell_view_fixture.h"

using namespace shelltest;

namespace {

using ShellViewStatus = ShellViewTest;

QString Shown()
{
    auto *box = dynamic_cast<QPlainTextEdit *>(QtViewControlWidget(iMainPl, MAIN_STATUS_BOX));
    return box != nullptr ? box->toPlainText() : QString();
}

// Serves until the model's line differs from before and the box shows it.
bool ReportsNewLine(const std::string &before)
{
    return RunUntil([&] {
        std::string now = CtrlText(iMainPl, MAIN_STATUS_BOX);
        return now != before && Shown() == QString::fromStdString(now);
    }, 20);
}

TEST_F(ShellViewStatus, EveryPagesRequestIsShownAfterAPopupHasClosed)
{
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheEcu());
    QPointer<QWidget> window = QtViewPanelWidget(iMainPl);
    ASSERT_FALSE(window.isNull());

    std::string line = CtrlText(iMainPl, MAIN_STATUS_BOX);
    ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, pages[TAB_KMAIN_A - 1]), 0);
    ASSERT_TRUE(ReportsNewLine(line)) << "Kmain A";

    // File -> Reset all default, answered No.
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        QWidget *w = QApplication::activeModalWidget();
        auto *no = w != nullptr ? w->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-2")) : nullptr;
        if (no == nullptr) return;
        asked = true;
        no->click();
        answer.stop();
    });
    answer.start(10);
    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_RESET_DEFAULTS), 0);
    ASSERT_TRUE(RunUntil([&] { return asked && QApplication::activeModalWidget() == nullptr; }, 20));
    window->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == window; }));

    for (int tab : {TAB_SENSORS, TAB_DIAGNOSIS, TAB_DISPLAY}) {
        SCOPED_TRACE(tab);
        line = CtrlText(iMainPl, MAIN_STATUS_BOX);
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, pages[tab - 1]), 0);
        EXPECT_TRUE(ReportsNewLine(line)) << "the box keeps " << Shown().toStdString();
    }
}

int TabColour(int page)
{
    int colour = -1;
    EasyTab_GetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_TAB_COLOR, &colour);
    return colour;
}

// No poll timer runs once the port is gone, so no page entry asks for the
// highlight: the program is offline, and the highlight follows the tabs.
TEST_F(ShellViewStatus, TheHighlightFollowsThePagesOnceTheEcusPortIsLost)
{
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheEcu());
    const int display = pages[TAB_DISPLAY - 1];
    ASSERT_TRUE(RunUntil([&] { return TabColour(display) == TAB_HIGHLIGHT_COLOR; }, 20));

    ecu.stop();
    ASSERT_TRUE(RunUntil([] { return stUart.ucLost.load() == 1; }, 20));
    for (int tab : {TAB_GRAPH, TAB_SENSORS, TAB_DISPLAY}) {
        SCOPED_TRACE(tab);
        const int page = pages[tab - 1];
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, page), 0);
        EXPECT_TRUE(RunUntil([&] { return TabColour(page) == TAB_HIGHLIGHT_COLOR; }, 10));
        for (int other : pages) {
            if (other != page) {
                EXPECT_NE(TabColour(other), TAB_HIGHLIGHT_COLOR);
            }
        }
    }
}

// What a working link shows for the active page once its answer came.
std::string AnsweredLine()
{
    int page = 0;
    char label[64] = "";
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &page);
    EasyTab_GetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_LABEL_TEXT, label);
    return std::string("请求 [") + label + "] 界面信息成功！";
}

// The ECU's adapter is unplugged and plugged in again, and the fitter picks
// its port in the Communication menu: the working link's line replaces the
// lost one.
TEST_F(ShellViewStatus, APortPickedAgainAfterItsLossShowsTheWorkingLink)
{
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheEcu());
    ASSERT_TRUE(RunUntil([] { return CtrlText(iMainPl, MAIN_STATUS_BOX) == AnsweredLine(); }, 20));

    ASSERT_TRUE(ecu.unplug(0.5));
    ASSERT_TRUE(RunUntil([] { return stUart.ucLost.load() == 1; }, 20));
    // The loss is told on the status line shortly after it is marked.
    EXPECT_TRUE(RunUntil([] { return CtrlText(iMainPl, MAIN_STATUS_BOX).find("COM1") != std::string::npos; }, 20))
        << CtrlText(iMainPl, MAIN_STATUS_BOX);
    ASSERT_TRUE(RunUntil([&] { return ecu.plugged(); }, 20));

    const uint64_t before = ecu.liveReplies();
    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_COM1), 0);
    ASSERT_TRUE(RunUntil([&] { return ecu.liveReplies() > before; }, 20)) << "values resume";
    EXPECT_TRUE(RunUntil([] {
        const std::string line = CtrlText(iMainPl, MAIN_STATUS_BOX);
        return line == AnsweredLine() && Shown() == QString::fromStdString(line);
    }, 20)) << "the box keeps " << Shown().toStdString();
}

}  // namespace
