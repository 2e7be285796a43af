// Fitting the main window to monitors of a few sizes, and the page rules
// that derive one control's place from another's.
#include <gtest/gtest.h>

#include "common/page_ids.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/shell/shell_support.h"

using namespace shelltest;

namespace {

// Loads panels from the program's user-interface file, runs one of the shell's layout functions
// and reads the controls' places back. The layout functions take no arguments and find their
// panels in iMainPl and iDisplayPl, so a test first loads the right resource into the right slot.
// It also sets its inputs, such as the monitor size or a reference control's width, before the
// call, because the other places are derived from them. Many expected values are relations between
// controls rather than fixed pixels.
class ShellLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        ShellRegisterCallbacks();
    }
    void TearDown() override { UiTestReset(); }

    // The fatal assertion needs a void function, so the handle is passed on through iMainPl
    // instead of being returned. A failure ends this helper alone, not the calling test.
    static void LoadMain()
    {
        iMainPl = LoadPanel(0, ZORV_UIR_FILE, PNL_MAIN);
        ASSERT_GT(iMainPl, 0);
    }
    // The index is the iDisplayPl slot in which the layout code looks for this page, so index and
    // resource must stay paired as the program pairs them.
    static void LoadPage(int index, int resourceId)
    {
        iDisplayPl[index] = LoadPanel(0, ZORV_UIR_FILE, resourceId);
        ASSERT_GT(iDisplayPl[index], 0);
    }
    // Must run before OtherScreenSizeSet, which lays out several pages in one call. Slots 0 and 5
    // are left out: their pages have layout functions and tests of their own.
    static void LoadOtherPages()
    {
        LoadPage(1, PNL_GRAPH);
        LoadPage(2, PNL_SENSORS);
        LoadPage(3, PNL_CHANGEOVER);
        LoadPage(4, PNL_GAS_PETROL);
        LoadPage(10, PNL_INJECTOR);
        LoadPage(11, PNL_INJ_CHECK);
        LoadPage(14, PNL_ADAPTIVE);
    }
};

struct MonitorCase {
    int width, height;
};

class ShellLayoutMonitor : public ShellLayout, public ::testing::WithParamInterface<MonitorCase> {};

TEST_P(ShellLayoutMonitor, MainWindowFillsTheMonitorBelowTheTopThirtyPixels)
{
    const MonitorCase &m = GetParam();
    UiTestSetMonitorSize(m.width, m.height);
    LoadMain();
    // Read before the layout call, so the expectations below rest on the loaded position and not
    // on a result of the code under test.
    int boxTop = CtrlInt(iMainPl, MAIN_BOTTOM_LEFT, ATTR_TOP);
    MainScreenSizeSet();
    EXPECT_EQ(stScreen.iScrWidth, m.width);
    EXPECT_EQ(stScreen.iScrHeight, m.height);
    // A 768 high monitor leaves 738; one only 20 high would give -10, which must become 0.
    int h = std::max(0, m.height - 30);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_WIDTH), m.width);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_HEIGHT), h);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_TOP), 30);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_LEFT), 0);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_TAB_CANVAS, ATTR_TOP), 40);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_TAB_CANVAS, ATTR_LEFT), 0);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_TAB_CANVAS, ATTR_WIDTH), m.width);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_TAB_CANVAS, ATTR_HEIGHT), boxTop - 40);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_BOTTOM_LEFT, ATTR_LEFT), 1);
    // The controls stand below the menu bar, which takes the top of the panel.
    int room = h - PanelInt(iMainPl, ATTR_MENU_HEIGHT);
    // This comes to room - boxTop: the box takes what is left under its own top, or nothing when
    // the panel ends above it.
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_BOTTOM_LEFT, ATTR_HEIGHT), std::max(0, room - (boxTop - 40) - 40));
    int boxWidth = CtrlInt(iMainPl, MAIN_BOTTOM_LEFT, ATTR_WIDTH);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_TOP), boxTop + 2);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_HEIGHT),
              std::max(0, CtrlInt(iMainPl, MAIN_BOTTOM_LEFT, ATTR_HEIGHT) - 2));
    // The bottom edges meet only while no height was cut to 0. With room at boxTop + 1 the box is
    // 1 high, but the status box, starting at boxTop + 2 with height 0, already lies past the
    // edge.
    if (room >= boxTop + 2) {
        EXPECT_EQ(CtrlInt(iMainPl, MAIN_BOTTOM_LEFT, ATTR_TOP) + CtrlInt(iMainPl, MAIN_BOTTOM_LEFT, ATTR_HEIGHT), room);
        EXPECT_EQ(CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_TOP) + CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_HEIGHT), room)
            << "the status box ends at the panel's bottom edge";
    }
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_LEFT), boxWidth + 2);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_WIDTH), std::max(0, m.width - boxWidth - 2));
    // The same limit sideways: on a narrower monitor the status box has width 0 and starts beyond
    // the right edge.
    if (m.width >= boxWidth + 2) {
        EXPECT_EQ(CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_LEFT) + CtrlInt(iMainPl, MAIN_STATUS_BOX, ATTR_WIDTH), m.width)
            << "the status box ends at the panel's right edge";
    }
    for (int c : {MAIN_TAB_CANVAS, MAIN_BOTTOM_LEFT, MAIN_STATUS_BOX}) {
        EXPECT_GE(CtrlInt(iMainPl, c, ATTR_WIDTH), 0) << c;
        EXPECT_GE(CtrlInt(iMainPl, c, ATTR_HEIGHT), 0) << c;
    }
}

// The last monitor is lower than the thirty pixels kept free at the top, so it exercises the cut
// to 0.
INSTANTIATE_TEST_SUITE_P(Monitors, ShellLayoutMonitor,
                         ::testing::Values(MonitorCase{1024, 768}, MonitorCase{1366, 768},
                                           MonitorCase{1920, 1080}, MonitorCase{640, 480},
                                           MonitorCase{200, 20}));

TEST_F(ShellLayout, At1024By768TheMainPanelIs1024By738)
{
    UiTestSetMonitorSize(1024, 768);
    LoadMain();
    MainScreenSizeSet();
    EXPECT_EQ(PanelInt(iMainPl, ATTR_WIDTH), 1024);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_HEIGHT), 738);
}

TEST_F(ShellLayout, DisplayPageSplitsIntoFourQuartersAroundTheFirst)
{
    LoadPage(0, PNL_DISPLAY);
    const int p = iDisplayPl[0];
    // The page's size is the input of DisplayScreenSizeSet, so it has to be set before the call.
    SetPanelAttribute(p, ATTR_WIDTH, 1300);
    SetPanelAttribute(p, ATTR_HEIGHT, 600);
    DisplayScreenSizeSet();
    // The first quarter's size is taken as found; the other quarters are measured against it.
    int w2 = CtrlInt(p, DISPLAY_QUARTER_RPM, ATTR_WIDTH), h2 = CtrlInt(p, DISPLAY_QUARTER_RPM, ATTR_HEIGHT);
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_RPM, ATTR_LEFT), 1);
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_TINJ, ATTR_LEFT), w2);
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_TINJ, ATTR_WIDTH), 1300 - w2);
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_TINJ, ATTR_HEIGHT), h2);
    // The lower row overlaps the upper by two pixels. Starting at h2 - 2, a height of 600 - h2 + 2
    // ends exactly at 600.
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_GAS, ATTR_TOP), h2 - 2);
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_GAS, ATTR_WIDTH), w2);
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_LAMBDA, ATTR_HEIGHT), 600 - h2 + 2);
    EXPECT_EQ(CtrlInt(p, DISPLAY_QUARTER_LAMBDA, ATTR_WIDTH), 1300 - w2);
    EXPECT_EQ(CtrlInt(p, DISPLAY_SWITCH_PANEL, ATTR_TOP), CtrlInt(p, DISPLAY_SWITCH_FRAME, ATTR_TOP) + 2);
    EXPECT_EQ(CtrlInt(p, DISPLAY_SWITCH_PANEL, ATTR_WIDTH),
              CtrlInt(p, DISPLAY_SWITCH_FRAME, ATTR_WIDTH) - 2);
}

struct ColumnCase {
    int tableWidth, column;
};
class ShellLayoutInjector : public ShellLayout, public ::testing::WithParamInterface<ColumnCase> {};

// A width of 619 is lowered to 600, and 600 / 20 gives columns of 30; 620 is already a multiple
// and gives 31.
TEST_P(ShellLayoutInjector, ColumnsShareTheWidthLoweredToAMultipleOfTwenty)
{
    LoadOtherPages();
    SetCtrlAttribute(iDisplayPl[10], INJECTOR_TABLE, ATTR_WIDTH, GetParam().tableWidth);
    OtherScreenSizeSet();
    int w = 0;
    GetTableColumnAttribute(iDisplayPl[10], INJECTOR_TABLE, 20, ATTR_COLUMN_WIDTH, &w);
    EXPECT_EQ(w, GetParam().column);
    // The rounding applies to the columns alone: a table set to 619 stays 619 wide.
    EXPECT_EQ(CtrlInt(iDisplayPl[10], INJECTOR_TABLE, ATTR_WIDTH), GetParam().tableWidth);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShellLayoutInjector,
                         ::testing::Values(ColumnCase{619, 30}, ColumnCase{620, 31},
                                           ColumnCase{1000, 50}));

TEST_F(ShellLayout, GraphBoxesSpreadEvenlyAndLendTheTracesTheirColours)
{
    LoadOtherPages();
    const int p = iDisplayPl[1];
    // The two outer boxes are the inputs and stay put. From 10 to 80 there are seven equal steps
    // of 10, so the six boxes between them land at 20, 30 and so on up to 70.
    SetCtrlAttribute(p, GRAPH_BOX_RPM, ATTR_LEFT, 10);
    SetCtrlAttribute(p, GRAPH_BOX_LAMBDA2, ATTR_LEFT, 80);
    OtherScreenSizeSet();
    const int boxes[] = {GRAPH_BOX_K_NOW, GRAPH_BOX_TINJ_PETROL, GRAPH_BOX_TINJ_GAS, GRAPH_BOX_MAP,
                         GRAPH_BOX_P_GAS, GRAPH_BOX_LAMBDA1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(CtrlInt(p, boxes[k], ATTR_LEFT), 20 + 10 * k) << boxes[k];
        EXPECT_EQ(CtrlInt(p, boxes[k], ATTR_TOP), CtrlInt(p, GRAPH_BOX_RPM, ATTR_TOP));
    }
    EXPECT_EQ(CtrlInt(p, GRAPH_BOX_LAMBDA2, ATTR_LEFT), 80);
    // Position k belongs to trace k + 1, since traces count from 1. Changing this order gives a
    // trace the colour of another box.
    const int order[8] = {GRAPH_BOX_RPM,     GRAPH_BOX_K_NOW, GRAPH_BOX_TINJ_PETROL,
                          GRAPH_BOX_TINJ_GAS, GRAPH_BOX_MAP,   GRAPH_BOX_P_GAS,
                          GRAPH_BOX_LAMBDA1,  GRAPH_BOX_LAMBDA2};
    for (int k = 0; k < 8; ++k) {
        int colour = -1;
        GetTraceAttribute(p, GRAPH_CHART, k + 1, ATTR_TRACE_COLOR, &colour);
        EXPECT_EQ(colour, CtrlInt(p, order[k], 920)) << "trace " << k + 1;
        // The constant is too large for a positive int; the cast turns it into the negative int
        // with the same bits, which is the form CtrlInt returns.
        EXPECT_EQ(CtrlInt(p, order[k], 670), static_cast<int>(0x80000000u));
    }
    EXPECT_EQ(CtrlInt(p, GRAPH_BOX_FRAME, ATTR_WIDTH), CtrlInt(p, GRAPH_CHART, ATTR_WIDTH));
}

TEST_F(ShellLayout, StepCaptionsShareTheStepBarsWidth)
{
    LoadOtherPages();
    const int p = iDisplayPl[14];
    // Not a multiple of five, so the bar itself is narrowed to 500. Five captions of 100 then
    // cover it without a gap, the last one starting at left + 400.
    SetCtrlAttribute(p, STUDY_NOW_STEP, ATTR_WIDTH, 503);
    OtherScreenSizeSet();
    EXPECT_EQ(CtrlInt(p, STUDY_NOW_STEP, ATTR_WIDTH), 500);
    int left = CtrlInt(p, STUDY_NOW_STEP, ATTR_LEFT);
    const int captions[] = {STUDY_STEP_1, STUDY_STEP_2, STUDY_STEP_3, STUDY_STEP_4, STUDY_STEP_5};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(CtrlInt(p, captions[k], ATTR_WIDTH), 100);
        EXPECT_EQ(CtrlInt(p, captions[k], ATTR_LEFT), left + 100 * k);
    }
    EXPECT_EQ(CtrlInt(p, STUDY_BTN_VIEW, ATTR_VISIBLE), 0);
    EXPECT_EQ(CtrlInt(p, STUDY_BTN_EXIT, ATTR_LEFT), CtrlInt(p, STUDY_BTN_START, ATTR_LEFT));
}

TEST_F(ShellLayout, TheStudyTableStartsHiddenWithItsRowPairsAndColours)
{
    LoadOtherPages();
    OtherScreenSizeSet();
    // The table's id is taken after the layout call and is a control of page 14.
    const int p = iDisplayPl[14], t = iStudyTableID;
    ASSERT_GT(t, 0);
    EXPECT_EQ(CtrlInt(p, t, ATTR_VISIBLE), 0);
    int rows = 0, cols = 0;
    GetNumTableRows(p, t, &rows);
    GetNumTableColumns(p, t, &cols);
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(cols, 32);
    const int colours[4] = {VAL_RED, VAL_YELLOW, VAL_GREEN, VAL_BLUE};
    const char *labels[8] = {"1:RPM", "1:TP ", "2:RPM", "2:TP ", "3:RPM", "3:TP ", "4:RPM", "4:TP "};
    // Rows count from 1 and go in pairs. Row 3 gives (3 + 1) / 2 = 2 and row 4 gives 5 / 2 = 2, so
    // both show number 2; their colour index is 2 / 2 and 3 / 2, both 1, which is yellow. In
    // MakePoint the column comes first.
    for (int row = 1; row <= 8; ++row) {
        int v = 0, bg = 0;
        GetTableCellVal(p, t, MakePoint(17, row), &v);
        GetTableCellAttribute(p, t, MakePoint(32, row), ATTR_TEXT_BGCOLOR, &bg);
        EXPECT_EQ(v, (row + 1) / 2) << row;
        EXPECT_EQ(bg, colours[(row - 1) / 2]) << row;
        char label[16] = "";
        GetTableRowAttribute(p, t, row, ATTR_LABEL_TEXT, label, sizeof label);
        EXPECT_STREQ(label, labels[row - 1]);
    }
    EXPECT_EQ(CtrlInt(p, t, ATTR_WIDTH), CtrlInt(p, STUDY_TEXTBOX, ATTR_WIDTH) - 8);
    EXPECT_EQ(CtrlInt(p, t, ATTR_HEIGHT), CtrlInt(p, STUDY_TEXTBOX, ATTR_HEIGHT) - 30);
    EXPECT_EQ(CtrlInt(p, STUDY_TEXTBOX, ATTR_LEFT), CtrlInt(p, STUDY_TEXT_FRAME, ATTR_LEFT) + 4);
    EXPECT_EQ(CtrlInt(p, STUDY_TEXTBOX, ATTR_HEIGHT), CtrlInt(p, STUDY_TEXT_FRAME, ATTR_HEIGHT) - 18);
}

TEST_F(ShellLayout, FramesFollowEachOtherOnTheSettingsPages)
{
    LoadOtherPages();
    OtherScreenSizeSet();
    int s = iDisplayPl[2];
    // The two lower frames share the width less a gap of two: a sensors frame 402 wide gives 200
    // each, and the injector frame starts 202 from its left edge.
    int w = (CtrlInt(s, SENSORS_FRAME_SENSORS, ATTR_WIDTH) - 2) / 2;
    int below = CtrlInt(s, SENSORS_FRAME_SENSORS, ATTR_TOP) + CtrlInt(s, SENSORS_FRAME_SENSORS, ATTR_HEIGHT) + 1;
    EXPECT_EQ(CtrlInt(s, SENSORS_FRAME_LEVEL, ATTR_WIDTH), w);
    EXPECT_EQ(CtrlInt(s, SENSORS_FRAME_INJECTOR, ATTR_LEFT),
              CtrlInt(s, SENSORS_FRAME_SENSORS, ATTR_LEFT) + w + 2);
    EXPECT_EQ(CtrlInt(s, SENSORS_FRAME_INJECTOR, ATTR_TOP), below);
    int g = iDisplayPl[4];
    EXPECT_EQ(CtrlInt(g, GAS_PETROL_FRAME_RETURN, ATTR_TOP),
              CtrlInt(g, GAS_PETROL_FRAME_HIGH, ATTR_TOP) + CtrlInt(g, GAS_PETROL_FRAME_HIGH, ATTR_HEIGHT) + 1);
    // The height of the low gas control sets the side: that control is square, and the low petrol
    // one gets the same width.
    int side = CtrlInt(g, GAS_PETROL_LOW_GAS, ATTR_HEIGHT);
    EXPECT_EQ(CtrlInt(g, GAS_PETROL_LOW_GAS, ATTR_WIDTH), side);
    EXPECT_EQ(CtrlInt(g, GAS_PETROL_LOW_PETROL, ATTR_WIDTH), side);
    int i = iDisplayPl[11];
    EXPECT_EQ(CtrlInt(i, INJ_CHECK_GAS_FRAME, ATTR_TOP),
              CtrlInt(i, INJ_CHECK_PETROL_FRAME, ATTR_TOP) + CtrlInt(i, INJ_CHECK_PETROL_FRAME, ATTR_HEIGHT) + 10);
}

TEST_F(ShellLayout, KmainAButtonsFormFiveRowsOfTwo)
{
    LoadPage(5, PNL_KMAIN_A);
    const int p = iDisplayPl[5];
    // The first button is the pattern for all ten. An unusual size shows that the others really
    // copy it.
    SetCtrlAttribute(p, KMAIN_A_ALL_K_UP, ATTR_WIDTH, 77);
    SetCtrlAttribute(p, KMAIN_A_ALL_K_UP, ATTR_HEIGHT, 33);
    // The reset button is not part of the grid, so its top must survive the layout call.
    int resetTop = CtrlInt(p, KMAIN_A_RESET, ATTR_TOP);
    KmainAGridLayout();
    const int rows[5][2] = {{KMAIN_A_ALL_K_UP, KMAIN_A_ALL_B_UP},   {KMAIN_A_ALL_K_DOWN, KMAIN_A_ALL_B_DOWN},
                            {KMAIN_A_K_UP, KMAIN_A_B_UP},           {KMAIN_A_K_DOWN, KMAIN_A_B_DOWN},
                            {KMAIN_A_TINJ_DOWN, KMAIN_A_TINJ_UP}};
    for (const auto &row : rows) {
        EXPECT_EQ(CtrlInt(p, row[0], ATTR_TOP), CtrlInt(p, row[1], ATTR_TOP));
        EXPECT_EQ(CtrlInt(p, row[0], ATTR_LEFT), CtrlInt(p, KMAIN_A_ALL_K_UP, ATTR_LEFT));
        EXPECT_EQ(CtrlInt(p, row[1], ATTR_LEFT), CtrlInt(p, KMAIN_A_ALL_B_UP, ATTR_LEFT));
        for (int c : row) {
            EXPECT_EQ(CtrlInt(p, c, ATTR_WIDTH), 77);
            EXPECT_EQ(CtrlInt(p, c, ATTR_HEIGHT), 33);
        }
    }
    EXPECT_EQ(CtrlInt(p, KMAIN_A_RESET, ATTR_TOP), resetTop);
}

}  // namespace
