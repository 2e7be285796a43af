// Fitting the main window to the monitor and arranging the pages whose
// controls follow each other. Each rule derives a control's place from
// another control's place as the resource file gives it; nothing is laid out
// again later. User-interface thread, before the main window is first shown.
#include <algorithm>

#include "common/page_ids.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

// Monitor size in pixels, zero until MainScreenSizeSet fills it. The main panel's size and
// position are both worked out from it.
ScreenSize stScreen = {0, 0};

namespace {

// Attributes that only carry a number in our toolkit.
constexpr int ATTR_PANEL_618 = 618;
constexpr int ATTR_SYSTEM_1420 = 1420;
constexpr int ATTR_BOX_670 = 670;
constexpr int ATTR_BOX_671 = 671;
constexpr int ATTR_BOX_COLOR = 920;
constexpr int ATTR_CHART_1156 = 1156;
constexpr int ATTR_COLUMN_737 = 737;
constexpr int ATTR_TEXTBOX_790 = 790;
constexpr int ATTR_TABLE_1521 = 1521;
constexpr int ATTR_TABLE_1522 = 1522;
constexpr int ATTR_CELL_710 = 710;
constexpr int ATTR_CELL_735 = 735;

// The room the tab control keeps for its row of tabs and its frame.
constexpr int kTabRowHeight = 28;
// Taken off the canvas width in FitPagesToTabArea, so a page is two pixels narrower than the
// canvas.
constexpr int kPageMargin = 2;


// A control's attribute, 0 when it cannot be read (a missing control lays
// out as if it stood at 0 with no size).
int Attr(int panel, int control, int attribute)
{
    int v = 0;
    if (GetCtrlAttribute(panel, control, attribute, &v) < 0) return 0;
    return v;
}

// The result of the call is dropped on purpose of the flow: a rule whose control cannot be set
// does not stop the rules after it.
void Put(int panel, int control, int attribute, int value)
{
    SetCtrlAttribute(panel, control, attribute, value);
}

// Sizes never go below 0, whatever the monitor or the resource file.
void PutSize(int panel, int control, int attribute, int value)
{
    // A difference such as 30 - 40 is stored as 0, not -10, so callers can subtract without
    // checking first.
    SetCtrlAttribute(panel, control, attribute, std::max(0, value));
}

// Same convention as Attr, for a panel: 0 when the attribute cannot be read.
int PanelAttr(int panel, int attribute)
{
    int v = 0;
    if (GetPanelAttribute(panel, attribute, &v) < 0) return 0;
    return v;
}

// Both outputs are zeroed before the queries, so a query that leaves its output alone reads as a
// size of 0, which the callers' clamps can take.
void ReadMonitor(int *height, int *width)
{
    // Monitor 1 stands in if the panel lookup leaves the variable untouched; its result is not
    // checked.
    int monitor = 1;
    GetMonitorFromPanel(iMainPl, &monitor);
    *height = 0;
    *width = 0;
    GetMonitorAttribute(monitor, ATTR_HEIGHT, height);
    GetMonitorAttribute(monitor, ATTR_WIDTH, width);
}

}  // namespace

// Sizes the main panel first, then derives the canvas, the bottom left box and the status box from
// it. The main panel must be loaded by then, and FitPagesToTabArea must come later, because it
// reads the canvas size set here.
void MainScreenSizeSet(void)
{
    SetPanelAttribute(iMainPl, ATTR_PANEL_618, 1);
    SetSystemAttribute(ATTR_SYSTEM_1420, 1);
    ReadMonitor(&stScreen.iScrHeight, &stScreen.iScrWidth);

    // Thirty pixels of the monitor's height stay free above the panel. On a 1080 pixel monitor the
    // panel is 1050 high and its top is set to 30 below, so it ends at 1080. An unread monitor
    // gives 0 - 30, which is held at 0.
    SetPanelAttribute(iMainPl, ATTR_HEIGHT, std::max(0, stScreen.iScrHeight - 30));
    SetPanelAttribute(iMainPl, ATTR_WIDTH, std::max(0, stScreen.iScrWidth));
    int monHeight = 0, monWidth = 0;
    // The monitor is asked again after the resize. While both answers agree the sizes cancel out,
    // which leaves top 30 and left 0; if the second answer is larger, the difference moves the
    // panel down and centres it sideways.
    ReadMonitor(&monHeight, &monWidth);
    SetPanelAttribute(iMainPl, ATTR_TOP, monHeight - stScreen.iScrHeight + 30);
    SetPanelAttribute(iMainPl, ATTR_LEFT, (monWidth - stScreen.iScrWidth) / 2);

    const int p = iMainPl;
    Put(p, MAIN_TAB_CANVAS, ATTR_LEFT, 0);
    // This 40 comes back in the height of the bottom left box below; change both together.
    Put(p, MAIN_TAB_CANVAS, ATTR_TOP, 40);
    Put(p, MAIN_BOTTOM_LEFT, ATTR_LEFT, 1);
    // The menu bar takes the top of the panel's height and the controls stand
    // below it: what they have is the height less the bar.
    int panelHeight = PanelAttr(p, ATTR_HEIGHT) - PanelAttr(p, ATTR_MENU_HEIGHT);
    int panelWidth = PanelAttr(p, ATTR_WIDTH);
    // The top of the bottom left box is taken as loaded and is the dividing line: the canvas ends
    // there and the box starts there.
    int boxTop = Attr(p, MAIN_BOTTOM_LEFT, ATTR_TOP);
    PutSize(p, MAIN_TAB_CANVAS, ATTR_HEIGHT, boxTop - Attr(p, MAIN_TAB_CANVAS, ATTR_TOP));
    PutSize(p, MAIN_TAB_CANVAS, ATTR_WIDTH, panelWidth);
    // Canvas height plus 40 is the box's top again, so the box reaches the bottom of the usable
    // height. With a box top of 700 the canvas is 660 high; with 1030 usable pixels the box gets
    // 1030 - 660 - 40 = 330 and ends at 1030.
    PutSize(p, MAIN_BOTTOM_LEFT, ATTR_HEIGHT,
            panelHeight - Attr(p, MAIN_TAB_CANVAS, ATTR_HEIGHT) - 40);
    int boxWidth = Attr(p, MAIN_BOTTOM_LEFT, ATTR_WIDTH);
    Put(p, MAIN_STATUS_BOX, ATTR_TOP, Attr(p, MAIN_BOTTOM_LEFT, ATTR_TOP) + 2);
    // Two pixels right of the frame beside it and two pixels lower, so two
    // pixels narrower and shorter: its right and bottom edges stay on the
    // panel.
    Put(p, MAIN_STATUS_BOX, ATTR_LEFT, boxWidth + 2);
    // With a panel 1920 wide and a box 600 wide, the status box starts at 602 and is 1318 wide,
    // which ends at 1920.
    PutSize(p, MAIN_STATUS_BOX, ATTR_WIDTH, panelWidth - boxWidth - 2);
    PutSize(p, MAIN_STATUS_BOX, ATTR_HEIGHT, Attr(p, MAIN_BOTTOM_LEFT, ATTR_HEIGHT) - 2);
}

// The tab control gives its pages the room below its row of tabs; the
// page rules below then work from the page's fitted size.
void FitPagesToTabArea(void)
{
    // These are the canvas sizes that MainScreenSizeSet wrote. A canvas of 1920 by 660 gives pages
    // of 1918 by 632.
    int width = Attr(iMainPl, MAIN_TAB_CANVAS, ATTR_WIDTH);
    int height = Attr(iMainPl, MAIN_TAB_CANVAS, ATTR_HEIGHT);
    auto fit = [&](int page) {
        SetPanelAttribute(page, ATTR_WIDTH, std::max(0, width - kPageMargin));
        SetPanelAttribute(page, ATTR_HEIGHT, std::max(0, height - kTabRowHeight));
    };
    for (int page : iDisplayPl) fit(page);
    // These two pages have handles of their own outside iDisplayPl, so the loop does not reach
    // them.
    fit(iKmainBPl);
    fit(iEobdPl);
}

// Splits the page into four quarters. The upper left one keeps its loaded size and sets the
// dividing lines; the other three take what is left of the page, so the page must have its fitted
// size before this runs.
void DisplayScreenSizeSet(void)
{
    const int p = iDisplayPl[PAGE_DISPLAY];
    const int q = DISPLAY_QUARTER_RPM, ur = DISPLAY_QUARTER_TINJ, ll = DISPLAY_QUARTER_GAS,
              lr = DISPLAY_QUARTER_LAMBDA;
    Put(p, q, ATTR_TOP, 0);
    Put(p, q, ATTR_LEFT, 1);
    Put(p, ur, ATTR_TOP, 0);
    Put(p, ll, ATTR_LEFT, 1);
    int w2 = Attr(p, q, ATTR_WIDTH), h2 = Attr(p, q, ATTR_HEIGHT);
    PutSize(p, ll, ATTR_WIDTH, w2);
    Put(p, ur, ATTR_LEFT, w2);
    Put(p, lr, ATTR_LEFT, w2);
    int pageWidth = PanelAttr(p, ATTR_WIDTH), pageHeight = PanelAttr(p, ATTR_HEIGHT);
    PutSize(p, ur, ATTR_WIDTH, pageWidth - w2);
    PutSize(p, lr, ATTR_WIDTH, pageWidth - w2);
    PutSize(p, ur, ATTR_HEIGHT, h2);
    // The lower quarters start two pixels inside the upper ones and are two pixels taller to make
    // up for it. With a page 632 high and an upper quarter of 300, they start at 298, are 334 high
    // and end at 632.
    Put(p, ll, ATTR_TOP, h2 - 2);
    Put(p, lr, ATTR_TOP, h2 - 2);
    PutSize(p, ll, ATTR_HEIGHT, pageHeight - h2 + 2);
    PutSize(p, lr, ATTR_HEIGHT, pageHeight - h2 + 2);

    const int frame = DISPLAY_SWITCH_FRAME, inner = DISPLAY_SWITCH_PANEL;
    Put(p, inner, ATTR_TOP, Attr(p, frame, ATTR_TOP) + 2);
    Put(p, inner, ATTR_LEFT, Attr(p, frame, ATTR_LEFT) + 2);
    // Moved in by two and made smaller by two, the inner panel shares the frame's right and bottom
    // edges: a frame at 100 with width 200 gives 102 and 198, both ending at 300.
    PutSize(p, inner, ATTR_HEIGHT, Attr(p, frame, ATTR_HEIGHT) - 2);
    PutSize(p, inner, ATTR_WIDTH, Attr(p, frame, ATTR_WIDTH) - 2);
}

namespace {

// Lines up the eight boxes in one row under the model of the first, then colours the chart's
// traces from them. The first and last box keep their loaded left positions, which set the span of
// the row.
void GraphPage(void)
{
    const int p = iDisplayPl[PAGE_GRAPH];
    Put(p, GRAPH_BOX_FRAME, ATTR_LEFT, Attr(p, GRAPH_CHART, ATTR_LEFT));
    PutSize(p, GRAPH_BOX_FRAME, ATTR_WIDTH, Attr(p, GRAPH_CHART, ATTR_WIDTH));

    // Trace order: box k gives trace k its colour.
    const int boxes[8] = {GRAPH_BOX_RPM,     GRAPH_BOX_K_NOW, GRAPH_BOX_TINJ_PETROL,
                          GRAPH_BOX_TINJ_GAS, GRAPH_BOX_MAP,   GRAPH_BOX_P_GAS,
                          GRAPH_BOX_LAMBDA1,  GRAPH_BOX_LAMBDA2};
    const int model = GRAPH_BOX_RPM;
    int width = Attr(p, model, ATTR_WIDTH), height = Attr(p, model, ATTR_HEIGHT);
    int top = Attr(p, model, ATTR_TOP), a671 = Attr(p, model, ATTR_BOX_671);
    for (int k = 1; k < 8; ++k) {
        PutSize(p, boxes[k], ATTR_WIDTH, width);
        PutSize(p, boxes[k], ATTR_HEIGHT, height);
        Put(p, boxes[k], ATTR_TOP, top);
        Put(p, boxes[k], ATTR_BOX_671, a671);
    }
    // The unsigned value does not fit a positive int; the cast passes the same 32 bits as a
    // negative number. Unlike the loop above, this one includes the model box.
    for (int box : boxes) Put(p, box, ATTR_BOX_670, static_cast<int>(0x80000000u));
    int left8 = Attr(p, GRAPH_BOX_RPM, ATTR_LEFT);
    // Eight boxes have seven gaps between them. The division rounds down and the last gap takes
    // the remainder: lefts of 10 and 720 give a step of 101, the seventh box lands at 616 and the
    // last gap is 104.
    int step = (Attr(p, GRAPH_BOX_LAMBDA2, ATTR_LEFT) - left8) / 7;
    for (int k = 1; k <= 6; ++k) Put(p, boxes[k], ATTR_LEFT, left8 + k * step);
    // Traces count from 1 and the array from 0. The colour is read from the box, so changing a
    // box's colour in the resource file changes its trace as well.
    for (int k = 0; k < 8; ++k)
        SetTraceAttribute(p, GRAPH_CHART, k + 1, ATTR_TRACE_COLOR, Attr(p, boxes[k], ATTR_BOX_COLOR));
    Put(p, GRAPH_CHART, ATTR_CHART_1156, 1);
}

void SensorsPage(void)
{
    const int p = iDisplayPl[PAGE_SENSORS];
    int left = Attr(p, SENSORS_FRAME_SENSORS, ATTR_LEFT);
    // Two frames with a two pixel gap share the width of the frame above: 402 gives 200 each, the
    // second one 202 to the right. An odd width leaves one pixel over at the right edge.
    int w = (Attr(p, SENSORS_FRAME_SENSORS, ATTR_WIDTH) - 2) / 2;
    Put(p, SENSORS_FRAME_LEVEL, ATTR_LEFT, left);
    PutSize(p, SENSORS_FRAME_LEVEL, ATTR_WIDTH, w);
    PutSize(p, SENSORS_FRAME_INJECTOR, ATTR_WIDTH, w);
    Put(p, SENSORS_FRAME_INJECTOR, ATTR_LEFT, left + w + 2);
    int below = Attr(p, SENSORS_FRAME_SENSORS, ATTR_TOP) + Attr(p, SENSORS_FRAME_SENSORS, ATTR_HEIGHT) + 1;
    Put(p, SENSORS_FRAME_LEVEL, ATTR_TOP, below);
    Put(p, SENSORS_FRAME_INJECTOR, ATTR_TOP, below);
}

void ChangeoverPage(void)
{
    const int p = iDisplayPl[PAGE_CHANGEOVER];
    Put(p, CHANGEOVER_FRAME_SWITCH, ATTR_LEFT, Attr(p, CHANGEOVER_FRAME_ENGINE, ATTR_LEFT));
    PutSize(p, CHANGEOVER_FRAME_SWITCH, ATTR_WIDTH, Attr(p, CHANGEOVER_FRAME_ENGINE, ATTR_WIDTH));
    // The switch frame starts exactly where the engine frame ends, with no gap, and keeps its own
    // height.
    Put(p, CHANGEOVER_FRAME_SWITCH, ATTR_TOP,
        Attr(p, CHANGEOVER_FRAME_ENGINE, ATTR_TOP) + Attr(p, CHANGEOVER_FRAME_ENGINE, ATTR_HEIGHT));
}

void GasPetrolPage(void)
{
    const int p = iDisplayPl[PAGE_GAS_PETROL];
    const int ref = GAS_PETROL_FRAME_LOW, mid = GAS_PETROL_FRAME_HIGH,
              low = GAS_PETROL_FRAME_RETURN;
    int left = Attr(p, ref, ATTR_LEFT), width = Attr(p, ref, ATTR_WIDTH);
    Put(p, mid, ATTR_LEFT, left);
    Put(p, low, ATTR_LEFT, left);
    PutSize(p, mid, ATTR_WIDTH, width);
    PutSize(p, low, ATTR_WIDTH, width);
    Put(p, mid, ATTR_TOP, Attr(p, ref, ATTR_TOP) + Attr(p, ref, ATTR_HEIGHT) + 1);
    // Reads the top that the line before has just written, so the middle frame must be placed
    // first.
    Put(p, low, ATTR_TOP, Attr(p, mid, ATTR_TOP) + Attr(p, mid, ATTR_HEIGHT) + 1);
    // The height of one radio button becomes the side of a square for all three.
    int side = Attr(p, GAS_PETROL_LOW_GAS, ATTR_HEIGHT);
    PutSize(p, GAS_PETROL_LOW_GAS, ATTR_WIDTH, side);
    for (int radio : {GAS_PETROL_LOW_RETURN, GAS_PETROL_LOW_PETROL}) {
        PutSize(p, radio, ATTR_HEIGHT, side);
        PutSize(p, radio, ATTR_WIDTH, side);
    }
}

void InjCheckPage(void)
{
    const int p = iDisplayPl[PAGE_INJ_CHECK];
    const int petrol = INJ_CHECK_PETROL_FRAME, gas = INJ_CHECK_GAS_FRAME;
    Put(p, gas, ATTR_LEFT, Attr(p, petrol, ATTR_LEFT));
    PutSize(p, gas, ATTR_WIDTH, Attr(p, petrol, ATTR_WIDTH));
    Put(p, gas, ATTR_TOP, Attr(p, petrol, ATTR_TOP) + Attr(p, petrol, ATTR_HEIGHT) + 10);
}

void InjectorPage(void)
{
    const int p = iDisplayPl[PAGE_INJECTOR];
    int w = std::max(0, Attr(p, INJECTOR_TABLE, ATTR_WIDTH));
    // The width is cut to a multiple of 20 and each column gets a twentieth: 815 becomes 800, so
    // 40 per column. The table's own width is not changed.
    w -= w % 20;
    SetTableColumnAttribute(p, INJECTOR_TABLE, -1, ATTR_COLUMN_WIDTH, w / 20);
    SetTableColumnAttribute(p, INJECTOR_TABLE, -1, ATTR_COLUMN_737, 1);
}

// Arranges captions, buttons and text box, then creates a table at the text box's place. It must
// run once per loaded page: each call creates another table and overwrites iStudyTableID.
void AdaptivePage(void)
{
    const int p = iDisplayPl[PAGE_ADAPTIVE];
    const int captions[5] = {STUDY_STEP_1, STUDY_STEP_2, STUDY_STEP_3, STUDY_STEP_4,
                             STUDY_STEP_5};
    int height = Attr(p, STUDY_STEP_1, ATTR_HEIGHT), top = Attr(p, STUDY_STEP_1, ATTR_TOP);
    for (int k = 1; k < 5; ++k) {
        PutSize(p, captions[k], ATTR_HEIGHT, height);
        Put(p, captions[k], ATTR_TOP, top);
    }
    // The bar is trimmed to a multiple of five so that the five captions cover it exactly: a width
    // of 503 gives captions of 100 and a bar of 500.
    int s = Attr(p, STUDY_NOW_STEP, ATTR_WIDTH) / 5;
    PutSize(p, STUDY_NOW_STEP, ATTR_WIDTH, 5 * s);
    int left = Attr(p, STUDY_NOW_STEP, ATTR_LEFT);
    for (int k = 0; k < 5; ++k) {
        PutSize(p, captions[k], ATTR_WIDTH, s);
        Put(p, captions[k], ATTR_LEFT, left + k * s);
    }
    Put(p, STUDY_TEXTBOX, ATTR_TEXTBOX_790, 1);

    // The start button is the model for size and left edge; the other buttons keep their own tops.
    int bw = Attr(p, STUDY_BTN_START, ATTR_WIDTH), bh = Attr(p, STUDY_BTN_START, ATTR_HEIGHT);
    int bl = Attr(p, STUDY_BTN_START, ATTR_LEFT);
    for (int b : {STUDY_BTN_READY, STUDY_BTN_EXIT, STUDY_BTN_CLEAR}) {
        PutSize(p, b, ATTR_WIDTH, bw);
        PutSize(p, b, ATTR_HEIGHT, bh);
        Put(p, b, ATTR_LEFT, bl);
    }
    PutSize(p, STUDY_BTN_VIEW, ATTR_WIDTH, bw);
    Put(p, STUDY_BTN_VIEW, ATTR_LEFT, bl);
    Put(p, STUDY_BTN_VIEW, ATTR_VISIBLE, 0);

    PutSize(p, STUDY_BUTTON_FRAME, ATTR_HEIGHT, Attr(p, STUDY_TEXT_FRAME, ATTR_HEIGHT));
    Put(p, STUDY_BUTTON_FRAME, ATTR_TOP, Attr(p, STUDY_TEXT_FRAME, ATTR_TOP));

    const int f = STUDY_TEXT_FRAME, t = STUDY_TEXTBOX;
    Put(p, t, ATTR_LEFT, Attr(p, f, ATTR_LEFT) + 4);
    Put(p, t, ATTR_TOP, Attr(p, f, ATTR_TOP) + 4);
    // Eight less in width leaves a margin of four on both sides; 18 less in height leaves four
    // above and 14 below.
    PutSize(p, t, ATTR_WIDTH, Attr(p, f, ATTR_WIDTH) - 8);
    PutSize(p, t, ATTR_HEIGHT, Attr(p, f, ATTR_HEIGHT) - 18);

    // Read only after the text box has been placed, because the table takes its position and
    // measures from these values.
    int boxTop = Attr(p, t, ATTR_TOP), boxLeft = Attr(p, t, ATTR_LEFT);
    int boxWidth = Attr(p, t, ATTR_WIDTH), boxHeight = Attr(p, t, ATTR_HEIGHT);
    iStudyTableID = NewCtrl(p, CTRL_TABLE, "", boxTop, boxLeft);
    // An id below 1 means that no table was created. The rest of the page is already arranged, so
    // only the table is left out, and iStudyTableID keeps the failing value.
    if (iStudyTableID < 1) return;
    const int table = iStudyTableID;
    Put(p, table, ATTR_TABLE_1521, 8);
    Put(p, table, ATTR_TABLE_1522, 32);
    // Emptied first, so that the two inserts alone decide the counts of 32 columns and 8 rows
    // which the loops and divisions below rely on.
    DeleteTableColumns(p, table, 1, -1);
    DeleteTableRows(p, table, 1, -1);
    InsertTableColumns(p, table, -1, 32, VAL_CELL_NUMERIC);
    InsertTableRows(p, table, -1, 8, VAL_CELL_NUMERIC);
    int rowLabels = Attr(p, table, ATTR_ROW_LABELS_WIDTH);
    // The row labels take part of the width, so only the rest is divided: a box of 692 with labels
    // of 52 leaves 640, or 20 per column.
    SetTableColumnAttribute(p, table, -1, ATTR_COLUMN_WIDTH, std::max(0, (boxWidth - rowLabels) / 32));
    SetTableRowAttribute(p, table, -1, ATTR_ROW_HEIGHT, std::max(0, boxHeight / 8));
    static const char *const kRowLabels[8] = {"1:RPM", "1:TP ", "2:RPM", "2:TP ",
                                              "3:RPM", "3:TP ", "4:RPM", "4:TP "};
    static const int kRowColors[4] = {VAL_RED, VAL_YELLOW, VAL_GREEN, VAL_BLUE};
    for (int row = 1; row <= 8; ++row) {
        SetTableRowAttribute(p, table, row, ATTR_LABEL_TEXT, kRowLabels[row - 1]);
        SetTableRowAttribute(p, table, row, ATTR_USE_LABEL_TEXT, 1);
    }
    SetTableCellRangeAttribute(p, table, VAL_TABLE_ENTIRE_RANGE, ATTR_CELL_710, 7);
    SetTableCellRangeAttribute(p, table, VAL_TABLE_ENTIRE_RANGE, ATTR_CELL_735, 0);
    SetTableCellRangeAttribute(p, table, VAL_TABLE_ENTIRE_RANGE, ATTR_TEXT_POINT_SIZE, 8);
    for (int pair = 0; pair < 4; ++pair) {
        // Each pair covers two neighbouring rows, counted from 1. Pair 2 starts at row 5 and
        // covers rows 5 and 6, labelled "3:RPM" and "3:TP "; their cells are filled with 3 and
        // coloured green.
        Rect rows = MakeRect(2 * pair + 1, 1, 2, -1);
        FillTableCellRange(p, table, rows, pair + 1);
        SetTableCellRangeAttribute(p, table, rows, ATTR_TEXT_BGCOLOR, kRowColors[pair]);
    }
    PutSize(p, table, ATTR_WIDTH, boxWidth - 8);
    PutSize(p, table, ATTR_HEIGHT, boxHeight - 30);
    // The table starts hidden, and nothing in this layout shows it.
    Put(p, table, ATTR_VISIBLE, 0);
}

}  // namespace

// Each rule touches only its own page, so their order is free. The pages must be loaded, and
// AdaptivePage makes this a call for once per load.
void OtherScreenSizeSet(void)
{
    GraphPage();
    SensorsPage();
    ChangeoverPage();
    GasPetrolPage();
    InjCheckPage();
    InjectorPage();
    AdaptivePage();
}

// Gives the buttons the size of one model button and sets them in two columns of five. The reset
// button takes the size too but is not in the grid, so it keeps its place.
void KmainAGridLayout(void)
{
    const int p = iDisplayPl[PAGE_KMAIN_A];
    const int model = KMAIN_A_ALL_K_UP;
    int height = Attr(p, model, ATTR_HEIGHT), width = Attr(p, model, ATTR_WIDTH);
    for (int c : {KMAIN_A_ALL_K_DOWN, KMAIN_A_ALL_B_UP, KMAIN_A_ALL_B_DOWN, KMAIN_A_RESET,
                  KMAIN_A_K_UP, KMAIN_A_K_DOWN, KMAIN_A_B_UP, KMAIN_A_B_DOWN, KMAIN_A_TINJ_UP,
                  KMAIN_A_TINJ_DOWN}) {
        PutSize(p, c, ATTR_HEIGHT, height);
        PutSize(p, c, ATTR_WIDTH, width);
    }
    // Five rows of two; the first of each pair gives the row its top.
    const int rows[5][2] = {{KMAIN_A_ALL_K_UP, KMAIN_A_ALL_B_UP},
                            {KMAIN_A_ALL_K_DOWN, KMAIN_A_ALL_B_DOWN},
                            {KMAIN_A_K_UP, KMAIN_A_B_UP},
                            {KMAIN_A_K_DOWN, KMAIN_A_B_DOWN},
                            {KMAIN_A_TINJ_DOWN, KMAIN_A_TINJ_UP}};
    Put(p, KMAIN_A_ALL_B_UP, ATTR_TOP, Attr(p, KMAIN_A_ALL_K_UP, ATTR_TOP));
    Put(p, KMAIN_A_ALL_B_DOWN, ATTR_TOP, Attr(p, KMAIN_A_ALL_K_DOWN, ATTR_TOP));
    Put(p, KMAIN_A_B_UP, ATTR_TOP, Attr(p, KMAIN_A_K_UP, ATTR_TOP));
    Put(p, KMAIN_A_B_DOWN, ATTR_TOP, Attr(p, KMAIN_A_K_DOWN, ATTR_TOP));
    // In this row the top comes from the right-hand button, KMAIN_A_TINJ_UP.
    Put(p, KMAIN_A_TINJ_DOWN, ATTR_TOP, Attr(p, KMAIN_A_TINJ_UP, ATTR_TOP));
    int leftCol = Attr(p, KMAIN_A_ALL_K_UP, ATTR_LEFT);
    int rightCol = Attr(p, KMAIN_A_ALL_B_UP, ATTR_LEFT);
    // Starts at 1 because row 0 holds the two buttons whose left edges define the columns.
    for (int r = 1; r < 5; ++r) {
        Put(p, rows[r][0], ATTR_LEFT, leftCol);
        Put(p, rows[r][1], ATTR_LEFT, rightCol);
    }
}
