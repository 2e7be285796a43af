// Edits made off line, under the real view (offscreen) against the fake ECU:
// the fitter picks Off line in the Communication menu, then changes a ring,
// a radio button, a table cell or a K-B number. Each edit is refused with
// the message that nothing was sent, and its control shows the ECU's value
// again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/ids.h"
#include "common/page_ids.h"
#include "link/link.h"
#include "mirror/mirror.h"
#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"
#include "tests/shell/shell_view_fixture.h"

using namespace shelltest;

namespace {

// Loads four pages from the fake ECU on line, goes off line, then runs one table of cases through
// a single loop. Each case pairs a function that reads a control with one that edits it as the
// fitter would, so the loop can compare the value before the edit with the one shown after it.
// Answerer works alongside from a timer, closing the pop-up each edit raises and keeping its text
// for the comparison. The order matters: pages are filled while the link still works, and the
// ECU's frame count is taken only after sending has stopped.
const char kNotConnected[] = "The ECU is not connected: nothing was sent to it.";

// Closes every pop-up the view shows with its first button and keeps its text.
class Answerer {
public:
    Answerer()
    {
        // Polling lets a pop-up be answered while the test is itself inside RunUntil. The timer is
        // also the connection's context object, so the lambda cannot run once the timer is
        // destroyed.
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (w == nullptr || !w->isVisible())
                return;
            auto *text = w->findChild<QLabel *>(QStringLiteral("zorv-popup-message"));
            auto *ok = w->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-1"));
            if (text == nullptr || ok == nullptr)
                return;
            // The text is copied before the click, which may close the pop-up. One still visible
            // at the next tick would be recorded twice and fail the exact comparison in the test.
            shown_.push_back(text->text().toStdString());
            ok->click();
        });
        timer_.start(10);
    }
    const std::vector<std::string> &shown() const { return shown_; }
    void clear() { shown_.clear(); }

private:
    QTimer timer_;
    std::vector<std::string> shown_;
};

// The status of the call is not looked at, so a read that writes nothing gives 0.
double Value(int panel, int control)
{
    double v = 0;
    GetCtrlVal(panel, control, &v);
    return v;
}

double CellValue(int panel, int control, Point cell)
{
    double v = 0;
    GetTableCellVal(panel, control, cell, &v);
    return v;
}

class ShellViewOffline : public ShellViewTest {
protected:
    // Shows the tab (a hidden one made visible first) and waits until the
    // ECU's reply has filled its page.
    void Enter(int tab, unsigned char reply)
    {
        // Counted before the tab is selected, so a reply that arrives at once still raises the
        // count above this value. Tabs count from 1 and pages from 0, hence tab - 1 below.
        const unsigned before = DecodeReplyCount(reply);
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, pages[tab - 1], EASYTAB_ATTR_VISIBLE, 1);
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, pages[tab - 1]), 0);
        ASSERT_TRUE(RunUntil([&] { return DecodeReplyCount(reply) > before; }, 20)) << tab;
        ASSERT_TRUE(RunUntil([] { return stUart.ucPageWait.load() == 0; }, 20)) << tab;
    }
};

TEST_F(ShellViewOffline, AnEditMadeOffLineIsRefusedAndItsControlShowsTheEcusValue)
{
    ASSERT_NO_FATAL_FAILURE(StartAgainstTheEcu("\x01"));
    ASSERT_TRUE(RunUntil([] { return LinkCanSend() == 1; }, 20));
    const int sensors = pages[TAB_SENSORS - 1];
    const int gasPetrol = pages[TAB_GAS_PETROL - 1];
    const int temp = pages[TAB_TEMP - 1];
    const int kmainB = pages[TAB_KMAIN_B - 1];
    ASSERT_NO_FATAL_FAILURE(Enter(TAB_SENSORS, CMD_READ_SENSOR_PARAMS));
    ASSERT_NO_FATAL_FAILURE(Enter(TAB_GAS_PETROL, CMD_READ_GAS_PETROL_PARAMS));
    ASSERT_NO_FATAL_FAILURE(Enter(TAB_TEMP, CMD_READ_TEMP_TABLES));
    ASSERT_NO_FATAL_FAILURE(Enter(TAB_KMAIN_B, CMD_READ_KMAIN_PARAMS));

    Answerer answerer;
    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_OFFLINE), 0);
    // Both conditions are needed before the count below is taken: a task still running could add a
    // frame that the last check would blame on an edit.
    ASSERT_TRUE(RunUntil([] { return LinkCanSend() == 0 && stTreadComTxRxTask.ucRun.load() == 0; }));
    const size_t received = ecu.receivedCount();

    const Point cell = MakePoint(1, 2);  // the first reducer-temperature correction
    struct Case {
        const char *name;
        int tab;
        std::function<double()> shown;
        std::function<int()> edit;
    };
    int lambdaOther = 0;
    GetValueFromIndex(sensors, SENSORS_LAMBDA1, 0, &lambdaOther);
    // The edit must change the ring, so the value at index 1 is taken when the ring already shows
    // the one at index 0.
    if (lambdaOther == static_cast<int>(Value(sensors, SENSORS_LAMBDA1)))
        GetValueFromIndex(sensors, SENSORS_LAMBDA1, 1, &lambdaOther);
    const Case cases[] = {
        {"a Sensors ring", TAB_SENSORS, [&] { return Value(sensors, SENSORS_LAMBDA1); },
         [&] { return UiInputSetVal(sensors, SENSORS_LAMBDA1, lambdaOther); }},
        {"a Gas/Petrol radio button", TAB_GAS_PETROL,
         [&] { return Value(gasPetrol, GAS_PETROL_LOW_RETURN); },
         [&] {
             // Clicks whichever button of the pair is not set, since clicking the set one would
             // change nothing.
             return Value(gasPetrol, GAS_PETROL_LOW_RETURN) != 0
                        ? UiInputClick(gasPetrol, GAS_PETROL_LOW_GAS)
                        : UiInputClick(gasPetrol, GAS_PETROL_LOW_RETURN);
         }},
        {"a TEMP cell", TAB_TEMP, [&] { return CellValue(temp, TEMP_REDUCER_TABLE, cell); },
         [&] {
             // The new value is relative to the present one, so it differs whatever the ECU sent:
             // a cell showing 3 is set to 8.
             return UiInputSetTableCellVal(temp, TEMP_REDUCER_TABLE, cell,
                                           CellValue(temp, TEMP_REDUCER_TABLE, cell) + 5);
         }},
        {"a K-B number", TAB_KMAIN_B, [&] { return Value(kmainB, KMAIN_B_TINJ_PETROL_1); },
         [&] {
             return UiInputSetVal(kmainB, KMAIN_B_TINJ_PETROL_1,
                                  Value(kmainB, KMAIN_B_TINJ_PETROL_1) + 0.5);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, pages[c.tab - 1]), 0);
        const double ecuValue = c.shown();
        answerer.clear();
        ASSERT_EQ(c.edit(), 0);
        EXPECT_TRUE(RunUntil([&] { return !answerer.shown().empty(); }, 10));
        EXPECT_TRUE(RunUntil([&] { return c.shown() == ecuValue; }, 10))
            << "shows " << c.shown() << ", the ECU holds " << ecuValue;
        // Pending work is drained before the texts are compared, so a second pop-up queued by the
        // same edit would show up as an extra entry.
        ASSERT_TRUE(RunUntil([] { return UiTestPendingCount() == 0; }));
        EXPECT_EQ(answerer.shown(), std::vector<std::string>{kNotConnected});
    }
    // One check covers all four edits, as the count was taken before the first.
    EXPECT_EQ(ecu.receivedCount(), received);
}

}  // namespace
