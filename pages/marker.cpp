// The operating-point marker over the MAP page's K table: a 24 x 24 round
// marker whose centre follows the engine speed (columns) and the petrol
// injection time (rows), interpolated between the table's own breakpoints.
#include "pages/pages.h"

#include "platform/ui/ui.h"

TabBall stTabBall;

namespace {

constexpr int kSpeedPoints = 6;
constexpr int kTimePoints = 12;

int Fails(int result)
{
    return result < 0 ? 1 : 0;
}

// Position along one axis of n breakpoints b (ascending), for value v, in a
// data area from origin with cells of size cell; beyond is the value that
// moves the marker half a cell past the last centre. Returns false where the
// breakpoints give no position: below the first breakpoint when the first
// two do not ascend or leave no room below the first centre.
bool AxisPosition(const unsigned *b, int n, unsigned v, int origin, int cell, unsigned beyond,
                  unsigned char *index, int *pos)
{
    int i = 0;
    while (i < n && v > b[i])
        ++i;
    *index = static_cast<unsigned char>(i);
    const unsigned c = static_cast<unsigned>(cell);
    const int half = cell / 2;
    if (i >= 1 && i < n) {
        // b[i - 1] < v <= b[i]: between the centres of cells i - 1 and i.
        *pos = origin + cell * (i + 1) - static_cast<int>(c * (b[i] - v) / (b[i] - b[i - 1])) -
               half;
        return true;
    }
    if (i == n) {
        *pos = origin + n * cell +
               static_cast<int>(static_cast<unsigned>(half) * (v - b[n - 1]) / beyond) - half;
        return true;
    }
    // At or below the first breakpoint: half a cell left of the first centre
    // stands for half a breakpoint step below it.
    if (b[1] < b[0])
        return false;
    const long long room = static_cast<long long>(b[0]) - static_cast<long long>((b[1] - b[0]) / 2);
    if (room <= 0)
        return false;
    *pos = origin + cell -
           static_cast<int>(static_cast<long long>(half) * (b[0] - v) / room) - half;
    return true;
}

}  // namespace

int iTabBallInit(int panel, int table, int ball)
{
    TabBall &t = stTabBall;
    int failed = 0;
    failed += Fails(GetTableColumnAttribute(panel, table, 1, ATTR_COLUMN_ACTUAL_WIDTH, &t.iCol1Width));
    failed += Fails(GetTableRowAttribute(panel, table, 1, ATTR_ROW_ACTUAL_HEIGHT, &t.iRow1Height));
    failed += Fails(GetTableColumnAttribute(panel, table, 2, ATTR_COLUMN_ACTUAL_WIDTH, &t.iCellWidth));
    failed += Fails(GetTableRowAttribute(panel, table, 2, ATTR_ROW_ACTUAL_HEIGHT, &t.iCellHeight));

    failed += Fails(SetCtrlAttribute(panel, table, ATTR_NUM_VISIBLE_ROWS, 13));
    failed += Fails(SetCtrlAttribute(panel, table, ATTR_NUM_VISIBLE_COLUMNS, 7));
    for (int c = 2; c <= 7; ++c)
        failed += Fails(SetTableColumnAttribute(panel, table, c, ATTR_COLUMN_WIDTH, t.iCellWidth));
    for (int r = 2; r <= 13; ++r)
        failed += Fails(SetTableRowAttribute(panel, table, r, ATTR_ROW_HEIGHT, t.iCellHeight));
    failed += Fails(SetCtrlAttribute(panel, table, ATTR_NUM_VISIBLE_ROWS, 13));
    failed += Fails(SetCtrlAttribute(panel, table, ATTR_NUM_VISIBLE_COLUMNS, 7));
    if (failed != 0)
        return -1;

    failed += Fails(GetCtrlAttribute(panel, table, ATTR_LEFT, &t.iX0));
    failed += Fails(GetCtrlAttribute(panel, table, ATTR_TOP, &t.iY0));
    if (failed != 0)
        return -1;

    int rowLabels = 0;
    int columnLabels = 0;
    failed += Fails(GetCtrlAttribute(panel, table, ATTR_ROW_LABELS_WIDTH, &rowLabels));
    failed += Fails(GetCtrlAttribute(panel, table, ATTR_COLUMN_LABELS_HEIGHT, &columnLabels));
    t.iX0 += t.iCol1Width + rowLabels;
    t.iY0 += t.iRow1Height + columnLabels;
    t.iXMax = t.iX0 + 6 * t.iCellWidth;
    t.iYMax = t.iY0 + 12 * t.iCellHeight;
    if (failed != 0)
        return -1;

    t.iBallWidth = 24;
    t.iBallHeight = 24;
    failed += Fails(SetCtrlAttribute(panel, ball, ATTR_HEIGHT, t.iBallHeight));
    failed += Fails(SetCtrlAttribute(panel, ball, ATTR_WIDTH, t.iBallWidth));
    failed += Fails(SetCtrlAttribute(panel, ball, ATTR_LABEL_TEXT, ""));
    failed += Fails(iBallLocationSet(panel, ball, t.iX0, t.iY0));
    return failed != 0 ? -1 : 0;
}

int iBallLocationSet(int panel, int ball, int x, int y)
{
    const TabBall &t = stTabBall;
    if (x < t.iX0)
        x = t.iX0;
    if (x > t.iXMax)
        x = t.iXMax;
    if (y < t.iY0)
        y = t.iY0;
    if (y > t.iYMax)
        y = t.iYMax;
    int failed = Fails(SetCtrlAttribute(panel, ball, ATTR_LEFT, x - t.iBallWidth / 2));
    failed += Fails(SetCtrlAttribute(panel, ball, ATTR_TOP, y - t.iBallHeight / 2));
    return failed != 0 ? -1 : 0;
}

int iBallMove(int panel, int table, int ball, unsigned rpm, unsigned tinj, unsigned char *col,
              unsigned char *row)
{
    unsigned speed[kSpeedPoints];
    unsigned time[kTimePoints];
    for (int c = 0; c < kSpeedPoints; ++c) {
        int v = 0;
        if (GetTableCellVal(panel, table, MakePoint(c + 2, 1), &v) < 0)
            return 0;
        speed[c] = v > 0 ? static_cast<unsigned>(v) : 0;
    }
    for (int r = 0; r < kTimePoints; ++r) {
        float ms = 0;
        if (GetTableCellVal(panel, table, MakePoint(1, r + 2), &ms) < 0)
            return 0;
        // A cell showing 2.30 holds a single-precision value just below it: 229.
        const double hundredths = static_cast<double>(ms) * 100.0;
        time[r] = hundredths > 0 ? static_cast<unsigned>(hundredths < 4.0e9 ? hundredths : 4.0e9) : 0;
    }

    unsigned char i = 0;
    unsigned char j = 0;
    int x = 0;
    int y = 0;
    const TabBall &t = stTabBall;
    const bool across = AxisPosition(speed, kSpeedPoints, rpm, t.iX0, t.iCellWidth, 500, &i, &x);
    const bool down = AxisPosition(time, kTimePoints, tinj, t.iY0, t.iCellHeight, 100, &j, &y);
    if (col != nullptr)
        *col = i;
    if (row != nullptr)
        *row = j;
    if (across && down)
        iBallLocationSet(panel, ball, x, y);
    return 0;
}
