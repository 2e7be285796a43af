// Table controls: cells of their own type and range, ranges, rows and
// columns, the active cell and the selection.
#include <vector>

#include "tests/ui/ui_fixture.h"

using namespace uitest;

namespace {

// Loads the page with the table but does not display it, as code may read and set cells on a panel
// that is not shown. Each test starts from the table of the resource file, with 2 rows and 9
// columns.
class UiTables : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        page_ = Load(3);
    }
    int page_ = 0;
    static constexpr int kTable = 3;
};

// A point is column first, then row, both counted from 1. Column 9 holds text and column 1 a
// character-sized number; a value of the other kind is refused instead of being converted.
TEST_F(UiTables, CellsTakeTheirTypesFromTheResourceFile)
{
    int rows, cols, type;
    ASSERT_EQ(GetNumTableRows(page_, kTable, &rows), kUiOk);
    ASSERT_EQ(GetNumTableColumns(page_, kTable, &cols), kUiOk);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 9);
    char text[16];
    ASSERT_EQ(GetTableCellVal(page_, kTable, MakePoint(9, 1), text), kUiOk);
    EXPECT_STREQ(text, "OVER");
    ASSERT_EQ(GetTableCellAttribute(page_, kTable, MakePoint(1, 1), ATTR_DATA_TYPE, &type), kUiOk);
    EXPECT_EQ(type, VAL_CHAR);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(9, 1), 3), kUiErrTypeMismatch);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(1, 1), "x"), kUiErrTypeMismatch);
    char label[8];
    ASSERT_EQ(GetTableRowAttribute(page_, kTable, 2, ATTR_LABEL_TEXT, label, sizeof label), kUiOk);
    EXPECT_STREQ(label, "Corr");
    int w;
    ASSERT_EQ(GetTableColumnAttribute(page_, kTable, 4, ATTR_COLUMN_ACTUAL_WIDTH, &w), kUiOk);
    EXPECT_EQ(w, 30);
}

// The refused 150 leaves the earlier 50 in place; it is not limited to the nearest allowed value.
// In cell (1, 1) both ends count: -128 fits and 128 is one too many.
TEST_F(UiTables, ACellRefusesAValueOutsideItsRangeAndKeepsItsOwn)
{
    ASSERT_EQ(SetTableCellVal(page_, kTable, MakePoint(3, 2), 50), kUiOk);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(3, 2), 150), kUiErrOutOfRange);
    int v;
    ASSERT_EQ(GetTableCellVal(page_, kTable, MakePoint(3, 2), &v), kUiOk);
    EXPECT_EQ(v, 50);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(1, 1), -128), kUiOk);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(1, 1), 128), kUiErrOutOfRange);
    signed char sc;
    ASSERT_EQ(GetTableCellVal(page_, kTable, MakePoint(1, 1), &sc), kUiOk);
    EXPECT_EQ(sc, -128);
}

TEST_F(UiTables, CellsOutsideTheTableFailAndChangeNothing)
{
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(10, 1), 1), kUiErrBadCell);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(0, 1), 1), kUiErrBadCell);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(1, 3), 1), kUiErrBadCell);
    int vals[20] = {};
    // Nine columns from column 2 would reach column 10, one past the end. The array has 20 values
    // for the 18 cells, so the rectangle is the one thing wrong.
    EXPECT_EQ(SetTableCellRangeVals(page_, kTable, MakeRect(2, 1, 2, 9), vals, VAL_ROW_MAJOR), kUiErrBadCell);
    EXPECT_EQ(SetTableCellVal(page_, 2, MakePoint(1, 1), 1), kUiErrBadControl) << "a strip chart is no table";
}

// An error from a range call does not mean that nothing was written. The 150 for column 6 is
// refused and that cell keeps its 0, while columns 7 and 8 after it still get their values.
TEST_F(UiTables, RangeValuesFillRowsInOrderAndEachCellJudgesItsOwn)
{
    const int row2[8] = {-100, -50, 0, 50, 100, 150, 7, 8};
    EXPECT_EQ(SetTableCellRangeVals(page_, kTable, MakeRect(2, 1, 1, 8), row2, VAL_ROW_MAJOR), kUiErrOutOfRange);
    int back[8];
    ASSERT_EQ(GetTableCellRangeVals(page_, kTable, MakeRect(2, 1, 1, 8), back, VAL_ROW_MAJOR), kUiOk);
    const int expect[8] = {-100, -50, 0, 50, 100, 0, 7, 8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(back[i], expect[i]) << "column " << i + 1;
    // Columns 8 and 9 of row 1; the second of them holds text and cannot go into an array of int.
    EXPECT_EQ(GetTableCellRangeVals(page_, kTable, MakeRect(1, 8, 1, 2), back, VAL_ROW_MAJOR), kUiErrTypeMismatch)
        << "a string cell in the range";
    const double cols[4] = {1, 2, 3, 4};
    // By columns, 1 and 2 go down column 1, then 3 and 4 down column 2. So row 2 of column 1 is 2;
    // filled by rows, it would be 3.
    ASSERT_EQ(SetTableCellRangeVals(page_, kTable, MakeRect(1, 1, 2, 2), cols, VAL_COLUMN_MAJOR), kUiOk);
    int v;
    ASSERT_EQ(GetTableCellVal(page_, kTable, MakePoint(1, 2), &v), kUiOk);
    EXPECT_EQ(v, 2);
    ASSERT_EQ(GetTableCellVal(page_, kTable, MakePoint(2, 1), &v), kUiOk);
    EXPECT_EQ(v, 3);
}

TEST_F(UiTables, RangeAttributesReachToTheEnd)
{
    ASSERT_EQ(SetTableCellRangeAttribute(page_, kTable, VAL_TABLE_ROW_RANGE(2), ATTR_TEXT_BGCOLOR, VAL_GREEN), kUiOk);
    int c;
    ASSERT_EQ(GetTableCellAttribute(page_, kTable, MakePoint(9, 2), ATTR_TEXT_BGCOLOR, &c), kUiOk);
    EXPECT_EQ(c, VAL_GREEN);
    ASSERT_EQ(GetTableCellAttribute(page_, kTable, MakePoint(9, 1), ATTR_TEXT_BGCOLOR, &c), kUiOk);
    EXPECT_EQ(c, VAL_WHITE);
    // A height or width of -1 reaches to the last row or column, so this covers columns 2 to 9 of
    // both rows.
    ASSERT_EQ(SetTableCellRangeAttribute(page_, kTable, MakeRect(1, 2, -1, -1), 737, 1), kUiOk);
    ASSERT_EQ(GetTableCellAttribute(page_, kTable, MakePoint(9, 2), 737, &c), kUiOk);
    EXPECT_EQ(c, 1);
    // Here too the error is about some of the cells: the text cells refuse a maximum, but the
    // check below finds the new one in a numeric cell.
    EXPECT_EQ(SetTableCellRangeAttribute(page_, kTable, VAL_TABLE_ENTIRE_RANGE, ATTR_MAX_VALUE, 100), kUiErrBadAttribute)
        << "string cells have no range; the numeric ones took it";
    double max;
    ASSERT_EQ(GetTableCellAttribute(page_, kTable, MakePoint(1, 1), ATTR_MAX_VALUE, &max), kUiOk);
    EXPECT_EQ(max, 100);
}

// The value 255 is out of range for these cells and fails first; 9 is then accepted. The cell read
// back is column 4, the last of the three, so a fill that stops short would show.
TEST_F(UiTables, FillSetsEveryCellOfTheRange)
{
    ASSERT_EQ(FillTableCellRange(page_, kTable, MakeRect(2, 2, 1, 3), 255), kUiErrOutOfRange);
    ASSERT_EQ(FillTableCellRange(page_, kTable, MakeRect(2, 2, 1, 3), 9), kUiOk);
    int v;
    ASSERT_EQ(GetTableCellVal(page_, kTable, MakePoint(4, 2), &v), kUiOk);
    EXPECT_EQ(v, 9);
}

// -1 has three uses here: as a count it deletes all that follow, as a position it inserts at the
// end, and as an index it sets the attribute on each row or column.
TEST_F(UiTables, RowsAndColumnsAreDeletedAndInserted)
{
    ASSERT_EQ(DeleteTableColumns(page_, kTable, 1, -1), kUiOk);
    ASSERT_EQ(DeleteTableRows(page_, kTable, 1, -1), kUiOk);
    ASSERT_EQ(InsertTableColumns(page_, kTable, -1, 32, VAL_CELL_NUMERIC), kUiOk);
    ASSERT_EQ(InsertTableRows(page_, kTable, -1, 8, VAL_CELL_NUMERIC), kUiOk);
    int rows, cols;
    ASSERT_EQ(GetNumTableRows(page_, kTable, &rows), kUiOk);
    ASSERT_EQ(GetNumTableColumns(page_, kTable, &cols), kUiOk);
    EXPECT_EQ(rows, 8);
    EXPECT_EQ(cols, 32);
    ASSERT_EQ(SetTableRowAttribute(page_, kTable, 3, ATTR_LABEL_TEXT, "2:RPM"), kUiOk);
    ASSERT_EQ(SetTableRowAttribute(page_, kTable, -1, ATTR_USE_LABEL_TEXT, 1), kUiOk);
    ASSERT_EQ(SetTableColumnAttribute(page_, kTable, -1, ATTR_COLUMN_WIDTH, 17), kUiOk);
    int w;
    ASSERT_EQ(GetTableColumnAttribute(page_, kTable, 32, ATTR_COLUMN_WIDTH, &w), kUiOk);
    EXPECT_EQ(w, 17);
    // Inserting at 1 pushes the old first column to place 2. Column 1 therefore takes text now,
    // and column 2 still takes numbers.
    ASSERT_EQ(InsertTableColumns(page_, kTable, 1, 1, VAL_CELL_STRING), kUiOk);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(1, 8), "first"), kUiOk);
    EXPECT_EQ(SetTableCellVal(page_, kTable, MakePoint(2, 8), 4), kUiOk);
    EXPECT_EQ(DeleteTableRows(page_, kTable, 9, 1), kUiErrBadCell);
}

// An ended selection reads back with a height of 0, not as an error.
TEST_F(UiTables, SettingTheActiveCellEndsTheSelection)
{
    ASSERT_EQ(SetTableSelection(page_, kTable, MakeRect(1, 2, 2, 3)), kUiOk);
    Rect sel;
    ASSERT_EQ(GetTableSelection(page_, kTable, &sel), kUiOk);
    EXPECT_EQ(sel.top, 1);
    EXPECT_EQ(sel.width, 3);
    ASSERT_EQ(SetActiveTableCell(page_, kTable, MakePoint(1, 1)), kUiOk);
    ASSERT_EQ(GetTableSelection(page_, kTable, &sel), kUiOk);
    EXPECT_EQ(sel.height, 0);
    Point cell;
    ASSERT_EQ(GetActiveTableCell(page_, kTable, &cell), kUiOk);
    EXPECT_EQ(cell.x, 1);
    EXPECT_EQ(cell.y, 1);
    // Three rows from row 2 would need rows 3 and 4, which the table of two rows does not have.
    EXPECT_EQ(SetTableSelection(page_, kTable, MakeRect(2, 5, 3, 1)), kUiErrBadCell);
}

TEST_F(UiTables, ContextMenuHasBuiltInItemsToHideAndItemsOfOurOwn)
{
    EXPECT_EQ(HideBuiltInCtrlMenuItem(page_, kTable, -2), kUiOk);
    EXPECT_EQ(HideBuiltInCtrlMenuItem(page_, kTable, -3), kUiOk);
    EXPECT_EQ(HideBuiltInCtrlMenuItem(page_, kTable, -4), kUiOk);
    EXPECT_EQ(HideBuiltInCtrlMenuItem(page_, kTable, -9), kUiErrBadMenu);
    ASSERT_GT(InsertCtrlMenuSeparator(page_, kTable, -1), 0);
    int abs = NewCtrlMenuItem(page_, kTable, "绝对增加", -1, nullptr, nullptr);
    ASSERT_GT(InsertCtrlMenuSeparator(page_, kTable, -1), 0);
    int rel = NewCtrlMenuItem(page_, kTable, "相对增加", -1, nullptr, nullptr);
    ASSERT_GT(abs, 0);
    EXPECT_NE(rel, abs);
    UiCtrlMenuEntry entries[16];
    int n = UiViewGetCtrlMenuEntries(page_, kTable, entries, 16);
    // Seven entries: three built-in ones, a separator, the first new item, another separator and
    // the second new item. Hidden entries stay in the list with a mark, so they still count
    // towards the positions checked below.
    ASSERT_EQ(n, 7);
    EXPECT_TRUE(entries[0].hidden);
    EXPECT_TRUE(entries[3].separator);
    EXPECT_EQ(entries[4].id, abs);
    char label[32];
    ASSERT_EQ(UiViewGetCtrlMenuLabel(page_, kTable, rel, label, sizeof label), kUiOk);
    EXPECT_STREQ(label, "相对增加");
}

}  // namespace
