// Editing the MAPRPM and MAP tables: a changed cell is written at once; a
// block of body cells picked with the mouse is set, shifted or scaled by a
// typed number and written row by row; the context menu sets or shifts one
// body cell.
#include "pages/pages.h"
#include "pages/work_pages.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

#include <algorithm>

// Turns edits of the two tables into word writes. Both table callbacks pass through
// AbsOrRelativeIncOrDec, which sends a value change to the single-cell path and a mouse release to
// the block path, with the main panel dimmed meanwhile. The context menu has its own path, working
// on the active cell and the item ids kept in sTPXtRpmTb. All three find the table by its panel
// and ask iEeCellWord for the address; block and menu share the parsing and shifting of the typed
// number.
TableMenuItems sTPXtRpmTb = {0, 0};

namespace {

constexpr int kCellMax = 255;  // computed values stop here
// Must hold the largest body block: MAP rows 2 to 13 by columns 2 to 7 is 72 cells, MAPRPM only
// 48. Larger table limits need this raised too.
constexpr int kBlockCells = 78;

// Rows and columns count from 1, with row 1 and column 1 holding the axes. TableOfPanel fills the
// fields by position, so their order matters.
struct TableOf {
    EeCellTable eCells;
    int iControl;
    int iLastRow;
    int iLastColumn;
};

// Matches the panel only; both callers compare the control themselves before going on.
bool TableOfPanel(int panel, TableOf *t)
{
    if (panel == iDisplayPl[PAGE_MAPRPM]) {
        *t = {EE_CELLS_MAPRPM, MAPRPM_TABLE, 5, 13};
        return true;
    }
    if (panel == iDisplayPl[PAGE_MAP]) {
        *t = {EE_CELLS_MAP, MAP_TABLE, 13, 7};
        return true;
    }
    return false;
}

// A typed number as the set value, the increment and the decrement.
struct Typed {
    int iSet = 0;
    int iInc = 0;
    int iDec = 0;
};

bool ParseTyped(const char *text, Typed *t)
{
    int v = 0;
    if (!WorkParseNumber(text, &v))
        return false;
    // Both readings are filled because the button or menu item is applied later. 25 gives set 25
    // and increment 25; -5 gives set 0 and decrement 5, so setting with a negative number yields
    // 0.
    if (v >= 0)
        *t = {v, v, 0};
    else
        *t = {0, 0, -v};
    return true;
}

// Stops at 0 on the way down, so 3 less 5 is 0, but has no upper limit: the callers cap the
// result.
int Shifted(int cell, const Typed &t)
{
    if (t.iInc != 0)
        return cell + t.iInc;
    return cell >= t.iDec ? cell - t.iDec : 0;
}

// The new value of a block cell by button (1 set, 2 shift, 3 scale).
int BlockValue(int button, int cell, const Typed &t)
{
    // Scaling takes the typed number as a percentage: cell 200 with 110 gives 220, and with 150
    // gives 300, capped at 255. With zero or a negative number button 3 falls through to the
    // shift, so -10 takes 10 off.
    int v;
    if (button == 1)
        v = t.iSet;
    else if (button == 3 && t.iInc != 0)
        v = static_cast<int>(static_cast<long long>(cell) * t.iInc / 100);
    else
        v = Shifted(cell, t);
    return v > kCellMax ? kCellMax : v;
}

void CellEdit(int panel, const TableOf &t, int row, int column)
{
    const int table = t.iControl;
    SetCtrlAttribute(panel, table, ATTR_DIMMED, 1);
    unsigned address = 0;
    EeForm form = EE_FORM_RAW;
    double shown = 0;
    unsigned word = 0;
    // The word goes out only if the cell has an address, its value can be read and that value
    // converts to a word; a failure at any step sends nothing. MakePoint takes the column first.
    if (iEeCellWord(t.eCells, row, column, &address, &form) == kEeOk &&
        GetTableCellVal(panel, table, MakePoint(column, row), &shown) >= 0 &&
        iEeWordFromShown(form, shown, &word) == kEeOk)
        WorkWriteWord(address, word);
    SetCtrlAttribute(panel, table, ATTR_DIMMED, 0);
    SetActiveCtrl(panel, table);
    SetActiveTableCell(panel, table, MakePoint(column, row));
}

void BlockEdit(int panel, const TableOf &t)
{
    const int table = t.iControl;
    SetCtrlAttribute(panel, table, ATTR_DIMMED, 1);
    Rect sel = VAL_EMPTY_RECT;
    GetTableSelection(panel, table, &sel);
    // Only body cells, and only those inside the table.
    const int top = sel.top;
    const int left = sel.left;
    // Inclusive last row, cut to the table: a selection from row 10 with height 8 would end at 17
    // and stops at 13.
    const int bottom = std::min(sel.top + sel.height - 1, t.iLastRow);
    const int right = std::min(sel.left + sel.width - 1, t.iLastColumn);
    if (!(top > 1 && left > 1 && sel.height > 0 && sel.width > 0 && top <= bottom && left <= right)) {
        // A click, or a block with an axis cell: the clicked cell stays
        // active, so what the fitter types next goes to it.
        SetCtrlAttribute(panel, table, ATTR_DIMMED, 0);
        return;
    }
    char answer[UI_RESPONSE_SIZE(3)] = "";
    const int button = GenericMessagePopup(
        pcWorkText(WT_BLOCK_TITLE), pcWorkText(WT_BLOCK_TEXT), pcWorkText(WT_BLOCK_ABSOLUTE),
        pcWorkText(WT_BLOCK_LINEAR), pcWorkText(WT_BLOCK_PERCENT), answer, 3,
        VAL_GENERIC_POPUP_INPUT_STRING | VAL_GENERIC_POPUP_INPUT_FOCUS, 1,
        VAL_GENERIC_POPUP_NO_BTN);
    Typed typed;
    // The button numbers are those BlockValue expects. Any other result skips both branches,
    // leaving the cells as they were.
    if (button >= 1 && button <= 3 && !ParseTyped(answer, &typed)) {
        MessagePopup(pcWorkText(WT_FORMAT_TITLE), pcWorkText(WT_FORMAT_ERROR));
    } else if (button >= 1 && button <= 3) {
        const int height = bottom - top + 1;
        const int width = right - left + 1;
        const Rect block = MakeRect(top, left, height, width);
        // Row-major order puts row r of the block at cells + r * width, which the row writes below
        // rely on.
        int cells[kBlockCells] = {};
        GetTableCellRangeVals(panel, table, block, cells, VAL_ROW_MAJOR);
        for (int i = 0; i < height * width; ++i)
            cells[i] = BlockValue(button, cells[i], typed);
        SetTableCellRangeVals(panel, table, block, cells, VAL_ROW_MAJOR);
        // The values computed here go out, whatever a reply shows meanwhile.
        for (int r = 0; r < height; ++r) {
            unsigned address = 0;
            EeForm form = EE_FORM_RAW;
            // A row with no address is passed over and the remaining rows still go out.
            if (iEeCellWord(t.eCells, top + r, left, &address, &form) != kEeOk)
                continue;
            WorkWriteRun(address, cells + r * width, width);
            // Spaces the row writes by 50 ms, so a full MAP block of 12 rows takes at least 0.6 s.
            Delay(0.05);
        }
    }
    SetActiveCtrl(panel, table);
    // The corner cell lies outside the body, so the context menu does nothing until a body cell is
    // active again.
    SetActiveTableCell(panel, table, MakePoint(1, 1));
    SetCtrlAttribute(panel, table, ATTR_DIMMED, 0);
}

}  // namespace

// The panel decides which table is edited, not the callback that was called. For a value change,
// eventData1 is the row and eventData2 the column; the block path ignores both and reads the
// selection.
int AbsOrRelativeIncOrDec(int panel, int control, int event, int eventData1, int eventData2)
{
    TableOf t;
    if (!TableOfPanel(panel, &t) || control != t.iControl)
        return 0;
    if (event != EVENT_VAL_CHANGED && event != EVENT_LEFT_CLICK_UP)
        return 0;
    SetPanelAttribute(iMainPl, ATTR_DIMMED, 1);
    if (event == EVENT_VAL_CHANGED)
        CellEdit(panel, t, eventData1, eventData2);
    else
        BlockEdit(panel, t);
    SetPanelAttribute(iMainPl, ATTR_DIMMED, 0);
    return 0;
}

int MAPRPMTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2)
{
    (void)callbackData;
    AbsOrRelativeIncOrDec(panel, control, event, eventData1, eventData2);
    return 0;
}

int TPETROLRPMTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2)
{
    (void)callbackData;
    AbsOrRelativeIncOrDec(panel, control, event, eventData1, eventData2);
    return 0;
}

void TableMenuCallback(int panel, int control, int menuItem, void *callbackData)
{
    (void)callbackData;
    TableOf t;
    if (!TableOfPanel(panel, &t) || control != t.iControl)
        return;
    if (menuItem != sTPXtRpmTb.iAbsIncItem && menuItem != sTPXtRpmTb.iRelIncItem)
        return;
    Point cell = {0, 0};
    // Axis cells are refused: x is the column and y the row, and the body starts at 2 in both.
    if (GetActiveTableCell(panel, control, &cell) < 0 || cell.x <= 1 || cell.y <= 1)
        return;
    unsigned address = 0;
    EeForm form = EE_FORM_RAW;
    if (iEeCellWord(t.eCells, cell.y, cell.x, &address, &form) != kEeOk)
        return;
    char answer[UI_RESPONSE_SIZE(3)] = "";
    const int button = GenericMessagePopup(
        pcWorkText(WT_MENU_TITLE), pcWorkText(WT_MENU_TEXT), pcWorkText(WT_MENU_OK),
        pcWorkText(WT_MENU_CANCEL), nullptr, answer, 3,
        VAL_GENERIC_POPUP_INPUT_STRING | VAL_GENERIC_POPUP_INPUT_FOCUS, 1, 2);
    Typed typed;
    if (button != 1 || !ParseTyped(answer, &typed))
        return;
    int value = typed.iSet;
    if (menuItem == sTPXtRpmTb.iRelIncItem) {
        int x = 0;
        GetTableCellVal(panel, control, cell, &x);
        // A relative change starts from the value on show: 250 with 10 typed gives 260, which the
        // limits below bring back to 255 or the cell's own maximum.
        value = Shifted(x, typed);
    }
    // These defaults stand if the cell's own limits cannot be read.
    double lo = 0, hi = kCellMax;
    GetTableCellAttribute(panel, control, cell, ATTR_MIN_VALUE, &lo);
    GetTableCellAttribute(panel, control, cell, ATTR_MAX_VALUE, &hi);
    if (value < lo)
        value = static_cast<int>(lo);
    if (value > hi)
        value = static_cast<int>(hi);
    // Table and write get the same limited value, so what is shown is what was sent.
    SetTableCellVal(panel, control, cell, value);
    WorkWriteWord(address, static_cast<unsigned>(value));
}
