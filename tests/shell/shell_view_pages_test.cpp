// The MAP and Diagnosis pages under the real view (offscreen), in the default
// language, against a fake ECU: digits typed after a click on the MAP table
// go to the clicked cell or nowhere, never to a petrol-time breakpoint; every
// fault the ECU reports can be brought into sight in the fault table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/ids.h"
#include "common/page_ids.h"
#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"
#include "tests/shell/shell_view_fixture.h"

using namespace shelltest;

namespace {

using Bytes = std::vector<uint8_t>;

class ShellViewPages : public ShellViewTest {
protected:
    // Started, its window active, with the page of tab in front once its
    // reply is in.
    void StartOnTab(int tab, int reply)
    {
        ASSERT_NO_FATAL_FAILURE(StartAgainstTheEcu());
        QPointer<QWidget> window = QtViewPanelWidget(iMainPl);
        ASSERT_FALSE(window.isNull());
        window->activateWindow();
        ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == window; }));
        ecu.clearLog();
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, pages[tab - 1]), 0);
        ASSERT_TRUE(ecu.waitForCommand(static_cast<uint8_t>(reply), 1, 20));
        ASSERT_TRUE(RunUntil([&] {
            int active = 0;
            EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
            return active == pages[tab - 1] && UiTestPendingCount() == 0;
        }, 20));
    }
};

Bytes WordFrame(unsigned address, unsigned value)
{
    Bytes f = {0xF0, 0x05, 0x6A, uint8_t(address), uint8_t(address >> 8), uint8_t(value),
               uint8_t(value >> 8)};
    unsigned sum = 0;
    for (uint8_t b : f) sum += b;
    f.push_back(uint8_t(sum));
    return f;
}

// The write frames the ECU has received, in order.
std::vector<Bytes> Writes(const zorvtest::FakeEcu &ecu)
{
    std::vector<Bytes> out;
    for (const zorvtest::FakeEcuFrame &f : ecu.received())
        if (f.cmd() == 0x6A || f.cmd() == 0x6C) out.push_back(f.bytes);
    return out;
}

struct TypedCase {
    const char *what;
    int column, row;  // the clicked cell
    const char *typed;
    std::vector<Bytes> writes;
};

TEST_F(ShellViewPages, DigitsTypedAfterAClickOnTheMapTableGoToTheClickedCellOrNowhere)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTab(TAB_MAP, 0x2A));
    const int map = iDisplayPl[PAGE_MAP];
    auto *table = qobject_cast<QTableView *>(QtViewControlWidget(map, MAP_TABLE));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(RunUntil([&] { return table->isVisible() && table->isEnabled(); }));
    // Column 1 reads 2.00, 2.50, 3.00, ...: a "2" that searched it would land
    // on the first breakpoint. The corner comes first, while no keys typed
    // before could join a search.
    const TypedCase cases[] = {
        {"the corner, which takes no edit", 1, 1, "25", {}},
        {"a body cell", 4, 6, "25", {WordFrame(0xF162 + 12 * 4 + 2 * 2, 25)}},
    };
    int marker = 7;
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(c.what);
        SetTableCellVal(map, MAP_TABLE, MakePoint(1, 2), 2.0);
        ecu.clearLog();
        const QModelIndex at = table->model()->index(c.row - 1, c.column - 1);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at).center());
        // The release is served and the view shows the model's active cell.
        ASSERT_TRUE(RunUntil([&] {
            Point active{0, 0};
            GetActiveTableCell(map, MAP_TABLE, &active);
            const QModelIndex now = table->currentIndex();
            return UiTestPendingCount() == 0 && now.row() == active.y - 1 &&
                   now.column() == active.x - 1;
        }));
        for (const char *p = c.typed; *p != '\0'; ++p)
            QTest::keyClick(QApplication::focusWidget(), *p);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Any editor closed and its edit served; then a marker write.
        ASSERT_TRUE(RunUntil([&] {
            return QApplication::focusWidget() == table && UiTestPendingCount() == 0;
        }));
        ++marker;
        ASSERT_EQ(UiInputSetTableCellVal(map, MAP_TABLE, MakePoint(2, 2), marker), 0);
        ASSERT_TRUE(RunUntil([&] {
            std::vector<Bytes> w = Writes(ecu);
            return !w.empty() && w.back() == WordFrame(0xF162, unsigned(marker));
        }, 20));
        std::vector<Bytes> writes = Writes(ecu);
        writes.pop_back();
        EXPECT_EQ(writes, c.writes);
        double breakpoint = 0;
        GetTableCellVal(map, MAP_TABLE, MakePoint(1, 2), &breakpoint);
        EXPECT_DOUBLE_EQ(breakpoint, 2.0);
    }
}

TEST_F(ShellViewPages, EveryFaultOfAFullReplyCanBeScrolledIntoSight)
{
    for (int k = 0; k < 15; ++k) ecu.setFaultStatus(k, 1);
    ASSERT_NO_FATAL_FAILURE(StartOnTab(TAB_DIAGNOSIS, 0x32));
    const int diag = iDisplayPl[PAGE_DIAGNOSIS];
    auto *table = qobject_cast<QTableView *>(QtViewControlWidget(diag, DIAG_FAULT_TABLE));
    ASSERT_NE(table, nullptr);
    const QString last = QString::fromUtf8("喷轨-H未连接或故障!");
    ASSERT_TRUE(RunUntil([&] {
        return table->model()->rowCount() == 15 &&
               table->model()->index(14, 1).data().toString() == last;
    }, 20));
    EXPECT_EQ(table->model()->index(10, 0).data().toString(), QString::fromUtf8("切换开关故障"));
    // Ten rows in sight, a scroll bar for the rest and none across.
    EXPECT_TRUE(table->verticalScrollBar()->isVisible());
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    ASSERT_TRUE(RunUntil([] { return UiTestPendingCount() == 0; }));
    const QRect row15 = table->visualRect(table->model()->index(14, 1));
    EXPECT_TRUE(table->viewport()->rect().contains(row15)) << row15.y() << "+" << row15.height();
}

}  // namespace
