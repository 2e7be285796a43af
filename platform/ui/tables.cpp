// Table controls: cells, ranges, rows and columns, active cell and selection.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/ui/model.h"

namespace ui {

// Returns a cell to its defaults, discarding whatever it held, then fixes its type. Everything
// except VAL_CELL_STRING gets an integer data type and a range to match. New cells start here, and
// SetCellAttr also comes here when a cell switches type.
void InitCell(Cell &cell, int type)
{
    cell = Cell{};
    cell.type = type;
    if (type == VAL_CELL_STRING) {
        cell.v.dataType = VAL_STRING;
    } else {
        cell.v.dataType = VAL_INTEGER;
        // Runs after the data type is stored, the same order as in the ATTR_DATA_TYPE case of
        // SetCellAttr.
        ResetValueRange(cell.v);
    }
}

// Rebuilds the grid from scratch, so no old cell value, label or size survives, even when the new
// shape is larger. It takes no lock and does not mark the control. The control must own a table,
// and both counts must be non-negative because they are cast to size_t.
void TableResize(Control &c, int rows, int cols, int cellType)
{
    TableData &t = *c.table;
    t.rows = rows;
    t.cols = cols;
    // Both factors are widened before multiplying, so the product is not formed in int. The cells
    // lie in one flat block, row after row.
    t.cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(cols), Cell{});
    for (Cell &cell : t.cells) InitCell(cell, cellType);
    t.rowInfo.assign(static_cast<size_t>(rows), RowCol{});
    t.colInfo.assign(static_cast<size_t>(cols), RowCol{});
    for (RowCol &r : t.rowInfo) r.size = t.defaultRowHeight;
    for (RowCol &k : t.colInfo) k.size = t.defaultColWidth;
    // The active cell returns to row 1, column 1 even if the new table has no cells.
    t.active = Point{1, 1};
    t.selection = Rect{0, 0, 0, 0};
}

}  // namespace ui

using namespace ui;

namespace {

// Result of a table lookup. The pointers are borrowed, so use them only while M().mu is held.
// Callers test status < 0 before touching t, which stays null on failure, although p or c may
// already be set.
struct TRef {
    Panel *p = nullptr;
    Control *c = nullptr;
    TableData *t = nullptr;
    int status = kUiOk;
};

// Takes no lock itself; its callers hold M().mu before the call and until they finish with the
// pointers.
TRef ResolveTable(int panel, int control)
{
    TRef r;
    r.p = FindPanel(panel);
    if (r.p == nullptr) {
        r.status = kUiErrBadPanel;
        return r;
    }
    r.c = FindCtrl(r.p, control);
    // A control that exists but is not a table gives the same error as a missing one, so callers
    // never reach a non-table control's table pointer.
    if (r.c == nullptr || r.c->style != CTRL_TABLE) {
        r.status = kUiErrBadControl;
        return r;
    }
    r.t = r.c->table.get();
    return r;
}

// Coordinates are 1-based, with y as the row and x as the column. In a table of 3 rows and 2
// columns, y=3, x=2 is inside, while y=2, x=3 is not.
bool CellIn(const TableData &t, Point cell)
{
    return cell.y >= 1 && cell.y <= t.rows && cell.x >= 1 && cell.x <= t.cols;
}

// Resolves -1 sizes; false when the range is empty or leaves the table.
bool RangeIn(const TableData &t, Rect r, int *r0, int *c0, int *nr, int *nc)
{
    *r0 = r.top;
    *c0 = r.left;
    *nr = r.height < 0 ? t.rows - r.top + 1 : r.height;
    *nc = r.width < 0 ? t.cols - r.left + 1 : r.width;
    // The outputs are already written when this fails, so callers must not use them after false.
    // With 5 rows, top 6 and height -1 give 5 - 6 + 1 = 0 rows, which is rejected here as empty.
    if (*r0 < 1 || *c0 < 1 || *nr < 1 || *nc < 1) return false;
    // The last row and column are inclusive: top 3 with height 3 ends at row 5 and just fits a
    // table of 5 rows.
    return *r0 + *nr - 1 <= t.rows && *c0 + *nc - 1 <= t.cols;
}

// The cell type, not the data type, decides whether a number is accepted. On a mismatch neither
// the cell nor *changed is written.
int SetCellNum(Cell &cell, double v, bool *changed)
{
    if (cell.type != VAL_CELL_NUMERIC) return kUiErrTypeMismatch;
    return SetValueNum(cell.v, v, changed);
}

// Counterpart of SetCellNum for text; a numeric cell refuses a string instead of parsing it.
int SetCellStr(Cell &cell, const char *s, bool *changed)
{
    if (cell.type != VAL_CELL_STRING) return kUiErrTypeMismatch;
    return SetValueStr(cell.v, s, changed);
}

// Each case converts and checks its argument before writing, so an attribute refused here leaves
// the cell as it was. kUiOk does not mean that something changed: setting an equal value also
// returns it. The caller is responsible for locking and marking the control.
int SetCellAttr(Cell &cell, int attr, const AV &a)
{
    long long i;
    double d;
    // Stored attributes are handled before the switch and apply to numeric and string cells alike.
    // They are kept as plain ints in extra with no range check here.
    if (IsStoredCellAttr(attr)) {
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        cell.extra.Set(attr, static_cast<int>(i));
        return kUiOk;
    }
    bool numeric = cell.type == VAL_CELL_NUMERIC;
    switch (attr) {
    // The kind of argument selects the setter, and that setter then checks it against the cell
    // type. The changed flag is dropped because callers of this function mark the control on any
    // kUiOk.
    case ATTR_CTRL_VAL: {
        bool changed;
        if (a.kind == AV::kString) return SetCellStr(cell, a.s, &changed);
        if (!AsDouble(a, &d)) return kUiErrTypeMismatch;
        return SetCellNum(cell, d, &changed);
    }
    case ATTR_CELL_TYPE:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (i != VAL_CELL_NUMERIC && i != VAL_CELL_STRING) return kUiErrOutOfRange;
        // Asking for the type the cell already has must not reset its value, so InitCell runs only
        // on a real change.
        if (i != cell.type) {
            // InitCell wipes the whole cell, so the look and the stored attributes are carried
            // over from a copy. Value, limits, increment and precision are not, as they belong to
            // the old type. A new appearance field in Cell has to be added to this list, or it is
            // lost on a type change.
            Cell keep = cell;
            InitCell(cell, static_cast<int>(i));
            cell.textColor = keep.textColor;
            cell.bgColor = keep.bgColor;
            cell.pointSize = keep.pointSize;
            cell.bold = keep.bold;
            cell.mode = keep.mode;
            cell.dimmed = keep.dimmed;
            cell.extra = keep.extra;
        }
        return kUiOk;
    case ATTR_DATA_TYPE:
        if (!numeric) return kUiErrBadAttribute;
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (!IsNumericType(static_cast<int>(i))) return kUiErrOutOfRange;
        // Setting the same data type again keeps custom limits; a different one replaces them
        // through ResetValueRange.
        if (i != cell.v.dataType) {
            cell.v.dataType = static_cast<int>(i);
            ResetValueRange(cell.v);
            // The old number has to be fitted to the new type even when the cell itself is set to
            // ignore its range. Forcing VAL_COERCE on a copy does that without altering the cell's
            // own checkRange. If the check fails, the number is left alone.
            Value coerce = cell.v;
            coerce.checkRange = VAL_COERCE;
            double num;
            if (CheckNumber(coerce, cell.v.num, &num) == kUiOk) cell.v.num = num;
        }
        return kUiOk;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE: {
        if (!numeric) return kUiErrBadAttribute;
        if (!AsDouble(a, &d) || !std::isfinite(d)) return kUiErrTypeMismatch;
        double lo, hi;
        TypeLimits(cell.v.dataType, &lo, &hi);
        // A limit may narrow the range of the data type but not go beyond it.
        if (d < lo || d > hi) return kUiErrOutOfRange;
        // The new limit is paired with the existing opposite one before either is stored. With
        // limits 0 and 10, a minimum of 20 fails because 20 > 10, so moving the range to 20..30
        // means raising the maximum first. Equal limits are allowed.
        double min = attr == ATTR_MIN_VALUE ? d : cell.v.min;
        double max = attr == ATTR_MAX_VALUE ? d : cell.v.max;
        if (min > max) return kUiErrOutOfRange;
        cell.v.min = min;
        cell.v.max = max;
        // The current number is pulled inside the new limits whatever checkRange says: a value of
        // 3 becomes 5 when the minimum rises to 5.
        cell.v.num = std::min(std::max(cell.v.num, min), max);
        return kUiOk;
    }
    case ATTR_INCR_VALUE:
        if (!numeric) return kUiErrBadAttribute;
        // Finite is the only condition, so zero and negative increments are accepted.
        if (!AsDouble(a, &d) || !std::isfinite(d)) return kUiErrTypeMismatch;
        cell.v.incr = d;
        return kUiOk;
    case ATTR_CHECK_RANGE:
        if (!numeric) return kUiErrBadAttribute;
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (i != VAL_COERCE && i != VAL_IGNORE) return kUiErrOutOfRange;
        cell.v.checkRange = static_cast<int>(i);
        return kUiOk;
    case ATTR_PRECISION:
        if (!numeric) return kUiErrBadAttribute;
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (i < 0 || i > 15) return kUiErrOutOfRange;
        cell.v.precision = static_cast<int>(i);
        return kUiOk;
    case ATTR_TEXT_COLOR:
    case ATTR_TEXT_BGCOLOR:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        // The upper bound admits VAL_TRANSPARENT itself, for the text colour as well as the
        // background.
        if (i < 0 || i > VAL_TRANSPARENT) return kUiErrOutOfRange;
        (attr == ATTR_TEXT_COLOR ? cell.textColor : cell.bgColor) = static_cast<int>(i);
        return kUiOk;
    case ATTR_TEXT_POINT_SIZE:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (i < 1 || i > 500) return kUiErrOutOfRange;
        cell.pointSize = static_cast<int>(i);
        return kUiOk;
    case ATTR_TEXT_BOLD:
    case ATTR_CELL_DIMMED:
        // Both flags are normalised, so any non-zero input reads back as 1.
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        (attr == ATTR_TEXT_BOLD ? cell.bold : cell.dimmed) = i ? 1 : 0;
        return kUiOk;
    case ATTR_CELL_MODE:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (i != VAL_NORMAL && i != VAL_INDICATOR && i != VAL_HOT) return kUiErrOutOfRange;
        cell.mode = static_cast<int>(i);
        return kUiOk;
    default:
        return kUiErrBadAttribute;
    }
}

// Takes the output target as already checked; CellAttrGet calls o.Valid() first. Limits,
// increment, range check and precision exist only for numeric cells and give kUiErrBadAttribute on
// string cells.
int GetCellAttr(const Cell &cell, int attr, const AO &o)
{
    int stored;
    if (IsStoredCellAttr(attr)) {
        // A stored attribute that was never set reads as 0 and is not an error.
        if (!cell.extra.Get(attr, &stored)) stored = 0;
        return PutInt(o, stored);
    }
    bool numeric = cell.type == VAL_CELL_NUMERIC;
    switch (attr) {
    // The target kind must agree with the cell type. A numeric cell is not formatted into a string
    // buffer, and a string cell is not parsed into a number; both give kUiErrTypeMismatch.
    case ATTR_CTRL_VAL:
        if (o.kind == AO::kString) return numeric ? kUiErrTypeMismatch : PutString(o, cell.v.str);
        return numeric ? PutDouble(o, cell.v.num) : kUiErrTypeMismatch;
    case ATTR_CELL_TYPE: return PutInt(o, cell.type);
    // Readable for string cells too, where InitCell put VAL_STRING, although setting it is limited
    // to numeric cells.
    case ATTR_DATA_TYPE: return PutInt(o, cell.v.dataType);
    case ATTR_MIN_VALUE: return numeric ? PutDouble(o, cell.v.min) : kUiErrBadAttribute;
    case ATTR_MAX_VALUE: return numeric ? PutDouble(o, cell.v.max) : kUiErrBadAttribute;
    case ATTR_INCR_VALUE: return numeric ? PutDouble(o, cell.v.incr) : kUiErrBadAttribute;
    case ATTR_CHECK_RANGE: return numeric ? PutInt(o, cell.v.checkRange) : kUiErrBadAttribute;
    case ATTR_PRECISION: return numeric ? PutInt(o, cell.v.precision) : kUiErrBadAttribute;
    case ATTR_TEXT_COLOR: return PutInt(o, cell.textColor);
    case ATTR_TEXT_BGCOLOR: return PutInt(o, cell.bgColor);
    case ATTR_TEXT_POINT_SIZE: return PutInt(o, cell.pointSize);
    case ATTR_TEXT_BOLD: return PutInt(o, cell.bold);
    case ATTR_CELL_MODE: return PutInt(o, cell.mode);
    case ATTR_CELL_DIMMED: return PutInt(o, cell.dimmed);
    default: return kUiErrBadAttribute;
    }
}

// Common path of the SetTableCellVal overloads. Numbers are passed on as double whatever type the
// caller used, and the cell type must match the argument.
int SetOneCell(int panel, int control, Point cell, const AV &a)
{
    EnsureInit();
    // Held until return, since the resolved pointers and the cell reference are used right down to
    // MarkCtrl.
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    if (!CellIn(*r.t, cell)) return kUiErrBadCell;
    Cell &c = r.t->At(cell.y, cell.x);
    bool changed = true;
    int res;
    if (a.kind == AV::kString)
        res = SetCellStr(c, a.s, &changed);
    else
        res = SetCellNum(c, a.kind == AV::kInt ? static_cast<double>(a.i) : a.d, &changed);
    // The control is marked only when the setter reports a change, so writing an equal value again
    // need not mark it. Attribute writes through CellAttrSet mark it on every success.
    if (res == kUiOk && changed) MarkCtrl(*r.p, *r.c);
    return res;
}

template <typename T>
int GetCellInteger(int panel, int control, Point cell, T *value)
{
    EnsureInit();
    // The null test comes before the lookup, so a null target is reported even when the panel or
    // control is also wrong.
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    if (!CellIn(*r.t, cell)) return kUiErrBadCell;
    const Cell &c = r.t->At(cell.y, cell.x);
    // Every failure return comes before the write, so *value keeps its old contents on error.
    if (c.type != VAL_CELL_NUMERIC) return kUiErrTypeMismatch;
    *value = static_cast<T>(RoundToInt(c.v.num));
    return kUiOk;
}

// Single-cell entry to SetCellAttr that adds the lock, the lookup and the bounds check. Any kUiOk
// marks the control, even if the attribute already had that value.
int CellAttrSet(int panel, int control, Point cell, int attr, const AV &a)
{
    EnsureInit();
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    if (!CellIn(*r.t, cell)) return kUiErrBadCell;
    int res = SetCellAttr(r.t->At(cell.y, cell.x), attr, a);
    if (res == kUiOk) MarkCtrl(*r.p, *r.c);
    return res;
}

// Read counterpart of CellAttrSet. The output target is checked before the lock is taken, and
// nothing is marked.
int CellAttrGet(int panel, int control, Point cell, int attr, const AO &o)
{
    EnsureInit();
    if (!o.Valid()) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    if (!CellIn(*r.t, cell)) return kUiErrBadCell;
    return GetCellAttr(r.t->At(cell.y, cell.x), attr, o);
}

// Applies fn to each cell of the range; the first failure's code is returned.
template <typename F>
int ForRange(int panel, int control, Rect range, F fn)
{
    EnsureInit();
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    int r0, c0, nr, nc;
    // A bad range is refused as a whole, before fn has seen any cell.
    if (!RangeIn(*r.t, range, &r0, &c0, &nr, &nc)) return kUiErrBadCell;
    int first = kUiOk;
    bool any = false;
    for (int row = r0; row < r0 + nr; ++row)
        for (int col = c0; col < c0 + nc; ++col) {
            // fn receives zero-based offsets within the range plus the resolved sizes, which is
            // what Offset needs to index a caller's array. It runs with M().mu held.
            int res = fn(r.t->At(row, col), row - r0, col - c0, nr, nc);
            // A failing cell does not stop the loop or undo the others. Filling a 2 by 2 range
            // with 7 when one cell is a string sets the three numeric cells and returns
            // kUiErrTypeMismatch.
            if (res < 0 && first == kUiOk) first = res;
            if (res == kUiOk) any = true;
        }
    // One mark covers the whole range, and it is made even if some cells failed, because others
    // were written.
    if (any) MarkCtrl(*r.p, *r.c);
    return first;
}

// Maps a zero-based position in the range to an index in the caller's flat array. For 2 rows by 3
// columns, the first cell of the second row (dr=1, dc=0) is element 1*3+0=3 in row-major order and
// 0*2+1=1 in column-major order.
size_t Offset(int dr, int dc, int nr, int nc, int order)
{
    return order == VAL_COLUMN_MAJOR ? static_cast<size_t>(dc * nr + dr) : static_cast<size_t>(dr * nc + dc);
}

template <typename T>
int SetRangeVals(int panel, int control, Rect range, const T *values, int order)
{
    // The order is checked here because Offset treats anything but VAL_COLUMN_MAJOR as row-major.
    if (values == nullptr || (order != VAL_ROW_MAJOR && order != VAL_COLUMN_MAJOR)) return kUiErrBadArgument;
    // The array must hold one element for each cell of the resolved range, so a size of -1 means
    // enough values to reach the table's edge. Elements are picked by position, so a string cell
    // that refuses its number still uses up its element and later cells stay aligned.
    return ForRange(panel, control, range, [&](Cell &c, int dr, int dc, int nr, int nc) {
        bool changed;
        return SetCellNum(c, static_cast<double>(values[Offset(dr, dc, nr, nc, order)]), &changed);
    });
}

template <typename T>
int GetRangeVals(int panel, int control, Rect range, T *values, int order)
{
    EnsureInit();
    if (values == nullptr || (order != VAL_ROW_MAJOR && order != VAL_COLUMN_MAJOR)) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    int r0, c0, nr, nc;
    if (!RangeIn(*r.t, range, &r0, &c0, &nr, &nc)) return kUiErrBadCell;
    // A separate first pass checks every type, so one string cell fails the call before anything
    // is written to the caller's array. This is stricter than ForRange, which keeps partial
    // results.
    for (int row = r0; row < r0 + nr; ++row)
        for (int col = c0; col < c0 + nc; ++col)
            if (r.t->At(row, col).type != VAL_CELL_NUMERIC) return kUiErrTypeMismatch;
    for (int row = r0; row < r0 + nr; ++row)
        for (int col = c0; col < c0 + nc; ++col) {
            double v = r.t->At(row, col).v.num;
            T out;
            // Floating-point targets keep the fraction; integer targets go through RoundToInt
            // first.
            if constexpr (std::is_floating_point_v<T>)
                out = static_cast<T>(v);
            else
                out = static_cast<T>(RoundToInt(v));
            values[Offset(row - r0, col - c0, nr, nc, order)] = out;
        }
    return kUiOk;
}

// Serves rows and columns alike, with isRow choosing the list and the size attribute. An index of
// -1 addresses all of them.
int RowColSet(int panel, int control, bool isRow, int index, int attr, const AV &a)
{
    EnsureInit();
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    std::vector<RowCol> &list = isRow ? r.t->rowInfo : r.t->colInfo;
    int n = static_cast<int>(list.size());
    if (index != -1 && (index < 1 || index > n)) return kUiErrBadCell;
    // On an empty list, -1 gives from=1 and to=0, so the loop below does nothing and the call
    // still succeeds.
    int from = index == -1 ? 1 : index, to = index == -1 ? n : index;
    long long i;
    const char *s;
    // Only the size attribute of the chosen direction is accepted; a column width set on a row
    // ends in kUiErrBadAttribute.
    int sizeAttr = isRow ? ATTR_ROW_HEIGHT : ATTR_COLUMN_WIDTH;
    // All checking is done before the loop, so either every addressed entry changes or none does.
    // These branches also fill i or s, whichever the loop will read, so a new attribute must be
    // added in both places.
    if (attr == sizeAttr || attr == ATTR_USE_LABEL_TEXT || IsStoredCellAttr(attr)) {
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (attr == sizeAttr && (i < 0 || i > 100000)) return kUiErrOutOfRange;
    } else if (attr == ATTR_LABEL_TEXT) {
        if (!AsString(a, &s)) return kUiErrTypeMismatch;
    } else {
        return kUiErrBadAttribute;
    }
    for (int k = from; k <= to; ++k) {
        RowCol &rc = list[static_cast<size_t>(k - 1)];
        if (attr == sizeAttr)
            rc.size = static_cast<int>(i);
        else if (attr == ATTR_USE_LABEL_TEXT)
            rc.useLabel = i ? 1 : 0;
        else if (attr == ATTR_LABEL_TEXT)
            rc.label = s;
        else
            rc.extra.Set(attr, static_cast<int>(i));
    }
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int RowColGet(int panel, int control, bool isRow, int index, int attr, const AO &o)
{
    EnsureInit();
    if (!o.Valid()) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    std::vector<RowCol> &list = isRow ? r.t->rowInfo : r.t->colInfo;
    // Reading needs one specific entry, so the -1 accepted by RowColSet is refused here.
    if (index < 1 || index > static_cast<int>(list.size())) return kUiErrBadCell;
    const RowCol &rc = list[static_cast<size_t>(index - 1)];
    int stored;
    if (IsStoredCellAttr(attr)) {
        if (!rc.extra.Get(attr, &stored)) stored = 0;
        return PutInt(o, stored);
    }
    // The actual height returns the same stored size as the plain height. It can be read but not
    // set, since RowColSet does not accept it. Columns work the same way.
    if (isRow && (attr == ATTR_ROW_HEIGHT || attr == ATTR_ROW_ACTUAL_HEIGHT)) return PutInt(o, rc.size);
    if (!isRow && (attr == ATTR_COLUMN_WIDTH || attr == ATTR_COLUMN_ACTUAL_WIDTH)) return PutInt(o, rc.size);
    if (attr == ATTR_USE_LABEL_TEXT) return PutInt(o, rc.useLabel);
    if (attr == ATTR_LABEL_TEXT) return PutString(o, rc.label);
    return kUiErrBadAttribute;
}

}  // namespace

int SetTableCellVal(int panel, int control, Point cell, int value) { return SetOneCell(panel, control, cell, AV::Int(value)); }
int SetTableCellVal(int panel, int control, Point cell, unsigned value) { return SetOneCell(panel, control, cell, AV::Int(value)); }
int SetTableCellVal(int panel, int control, Point cell, double value) { return SetOneCell(panel, control, cell, AV::Dbl(value)); }
int SetTableCellVal(int panel, int control, Point cell, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return SetOneCell(panel, control, cell, AV::Str(value));
}

// The integer overloads differ only in the type deduced for the template, which also does the null
// check.
int GetTableCellVal(int panel, int control, Point cell, int *value) { return GetCellInteger(panel, control, cell, value); }
int GetTableCellVal(int panel, int control, Point cell, unsigned *value) { return GetCellInteger(panel, control, cell, value); }
int GetTableCellVal(int panel, int control, Point cell, signed char *value) { return GetCellInteger(panel, control, cell, value); }
int GetTableCellVal(int panel, int control, Point cell, unsigned char *value) { return GetCellInteger(panel, control, cell, value); }
int GetTableCellVal(int panel, int control, Point cell, short *value) { return GetCellInteger(panel, control, cell, value); }
int GetTableCellVal(int panel, int control, Point cell, unsigned short *value) { return GetCellInteger(panel, control, cell, value); }

int GetTableCellVal(int panel, int control, Point cell, double *value)
{
    AO o;
    o.kind = AO::kDouble;
    o.d = value;
    return CellAttrGet(panel, control, cell, ATTR_CTRL_VAL, o);
}

// The number is read as double and then narrowed. The null check has to be here because the inner
// call gets the address of a local and would never notice; *value is written only on success.
int GetTableCellVal(int panel, int control, Point cell, float *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    double d;
    int r = GetTableCellVal(panel, control, cell, &d);
    if (r == kUiOk) *value = static_cast<float>(d);
    return r;
}

// Works only on string cells; a numeric cell returns kUiErrTypeMismatch.
int GetTableCellVal(int panel, int control, Point cell, char *buffer, int bufferSize)
{
    AO o;
    o.kind = AO::kString;
    o.buf = buffer;
    o.size = bufferSize;
    return CellAttrGet(panel, control, cell, ATTR_CTRL_VAL, o);
}

int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value) { return CellAttrSet(panel, control, cell, attribute, AV::Int(value)); }
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, unsigned value) { return CellAttrSet(panel, control, cell, attribute, AV::Int(value)); }
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, double value) { return CellAttrSet(panel, control, cell, attribute, AV::Dbl(value)); }
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return CellAttrSet(panel, control, cell, attribute, AV::Str(value));
}

int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int *value)
{
    AO o;
    o.kind = AO::kInt;
    o.i = value;
    return CellAttrGet(panel, control, cell, attribute, o);
}
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, double *value)
{
    AO o;
    o.kind = AO::kDouble;
    o.d = value;
    return CellAttrGet(panel, control, cell, attribute, o);
}
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, char *buffer, int bufferSize)
{
    AO o;
    o.kind = AO::kString;
    o.buf = buffer;
    o.size = bufferSize;
    return CellAttrGet(panel, control, cell, attribute, o);
}

// The attribute is applied cell by cell, so a mixed range can succeed in part. A minimum value,
// for instance, reaches the numeric cells while the string cells make the call return
// kUiErrBadAttribute.
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute, int value)
{
    AV a = AV::Int(value);
    return ForRange(panel, control, range, [&](Cell &c, int, int, int, int) { return SetCellAttr(c, attribute, a); });
}
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute, double value)
{
    AV a = AV::Dbl(value);
    return ForRange(panel, control, range, [&](Cell &c, int, int, int, int) { return SetCellAttr(c, attribute, a); });
}
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    AV a = AV::Str(value);
    return ForRange(panel, control, range, [&](Cell &c, int, int, int, int) { return SetCellAttr(c, attribute, a); });
}

int SetTableCellRangeVals(int panel, int control, Rect range, const int *values, int order) { return SetRangeVals(panel, control, range, values, order); }
int SetTableCellRangeVals(int panel, int control, Rect range, const unsigned *values, int order) { return SetRangeVals(panel, control, range, values, order); }
int SetTableCellRangeVals(int panel, int control, Rect range, const double *values, int order) { return SetRangeVals(panel, control, range, values, order); }
int SetTableCellRangeVals(int panel, int control, Rect range, const float *values, int order) { return SetRangeVals(panel, control, range, values, order); }
int GetTableCellRangeVals(int panel, int control, Rect range, int *values, int order) { return GetRangeVals(panel, control, range, values, order); }
int GetTableCellRangeVals(int panel, int control, Rect range, unsigned *values, int order) { return GetRangeVals(panel, control, range, values, order); }
int GetTableCellRangeVals(int panel, int control, Rect range, double *values, int order) { return GetRangeVals(panel, control, range, values, order); }
int GetTableCellRangeVals(int panel, int control, Rect range, float *values, int order) { return GetRangeVals(panel, control, range, values, order); }

// The cast selects the double overload; without it this function would call itself without end.
int FillTableCellRange(int panel, int control, Rect range, int value) { return FillTableCellRange(panel, control, range, static_cast<double>(value)); }
int FillTableCellRange(int panel, int control, Rect range, double value)
{
    return ForRange(panel, control, range, [&](Cell &c, int, int, int, int) {
        bool changed;
        return SetCellNum(c, value, &changed);
    });
}
int FillTableCellRange(int panel, int control, Rect range, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return ForRange(panel, control, range, [&](Cell &c, int, int, int, int) {
        bool changed;
        return SetCellStr(c, value, &changed);
    });
}

namespace {

// Used after rows or columns are inserted or deleted, when the old active cell and selection may
// lie outside the table or cover different cells.
void ResetCursor(TableData &t)
{
    t.active = Point{1, 1};
    t.selection = Rect{0, 0, 0, 0};
}

}  // namespace

// New rows go in front of row index; -1 or rows + 1 appends. After the call, cells must again hold
// rows * cols entries and rowInfo one entry per row, so all three are updated together under the
// lock.
int InsertTableRows(int panel, int control, int index, int count, int cellType)
{
    EnsureInit();
    if (count < 1 || count > 10000 || (cellType != VAL_CELL_NUMERIC && cellType != VAL_CELL_STRING))
        return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    TableData &t = *r.t;
    if (index == -1) index = t.rows + 1;
    if (index < 1 || index > t.rows + 1) return kUiErrBadCell;
    Cell proto;
    InitCell(proto, cellType);
    // Rows are contiguous, so one block insert is enough. With 4 columns, index 3 gives offset
    // (3-1)*4=8, the start of the old row 3, and a count of 2 inserts 8 cells.
    t.cells.insert(t.cells.begin() + static_cast<long>(index - 1) * t.cols,
                   static_cast<size_t>(count) * static_cast<size_t>(t.cols), proto);
    RowCol rc;
    rc.size = t.defaultRowHeight;
    t.rowInfo.insert(t.rowInfo.begin() + (index - 1), static_cast<size_t>(count), rc);
    t.rows += count;
    ResetCursor(t);
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

// Same index rules as InsertTableRows. With no rows the cell block stays empty, but the columns
// and their sizes are still recorded.
int InsertTableColumns(int panel, int control, int index, int count, int cellType)
{
    EnsureInit();
    if (count < 1 || count > 1000 || (cellType != VAL_CELL_NUMERIC && cellType != VAL_CELL_STRING))
        return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    TableData &t = *r.t;
    if (index == -1) index = t.cols + 1;
    if (index < 1 || index > t.cols + 1) return kUiErrBadCell;
    Cell proto;
    InitCell(proto, cellType);
    int cols = t.cols + count;
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>(t.rows) * static_cast<size_t>(cols));
    // New columns fall inside every row, so the grid is rebuilt instead of shifted in place. With
    // 3 columns, index 2 and count 2, new column 1 copies old 1, columns 2 and 3 are fresh, and
    // columns 4 and 5 copy old 2 and 3.
    for (int row = 1; row <= t.rows; ++row)
        for (int col = 1; col <= cols; ++col) {
            if (col < index)
                cells.push_back(t.At(row, col));
            else if (col < index + count)
                cells.push_back(proto);
            else
                cells.push_back(t.At(row, col - count));
        }
    t.cells.swap(cells);
    RowCol rc;
    rc.size = t.defaultColWidth;
    t.colInfo.insert(t.colInfo.begin() + (index - 1), static_cast<size_t>(count), rc);
    // The column count changes only after the copy loop, which still reads the old grid through
    // t.At.
    t.cols = cols;
    ResetCursor(t);
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int DeleteTableRows(int panel, int control, int index, int count)
{
    EnsureInit();
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    TableData &t = *r.t;
    // Deleting everything from an already empty table succeeds, whatever the index.
    if (t.rows == 0 && count == -1) return kUiOk;
    if (index < 1 || index > t.rows) return kUiErrBadCell;
    if (count == -1) count = t.rows - index + 1;
    // A count that runs past the end is refused, not shortened: index 4 with count 3 in 5 rows
    // ends at row 6, and nothing is removed.
    if (count < 1 || index + count - 1 > t.rows) return kUiErrBadCell;
    // With 4 columns, index 2 and count 2 erase offsets 4 up to but not including 12, which are
    // rows 2 and 3.
    t.cells.erase(t.cells.begin() + static_cast<long>(index - 1) * t.cols,
                  t.cells.begin() + static_cast<long>(index - 1 + count) * t.cols);
    t.rowInfo.erase(t.rowInfo.begin() + (index - 1), t.rowInfo.begin() + (index - 1 + count));
    t.rows -= count;
    ResetCursor(t);
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int DeleteTableColumns(int panel, int control, int index, int count)
{
    EnsureInit();
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    TableData &t = *r.t;
    if (t.cols == 0 && count == -1) return kUiOk;
    if (index < 1 || index > t.cols) return kUiErrBadCell;
    if (count == -1) count = t.cols - index + 1;
    if (count < 1 || index + count - 1 > t.cols) return kUiErrBadCell;
    int cols = t.cols - count;
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>(t.rows) * static_cast<size_t>(cols));
    // Keeps the cells outside the deleted span in their row order. With 5 columns, index 2 and
    // count 2, columns 1, 4 and 5 remain. The loop runs over the old column count, so t.cols is
    // replaced only afterwards.
    for (int row = 1; row <= t.rows; ++row)
        for (int col = 1; col <= t.cols; ++col)
            if (col < index || col >= index + count) cells.push_back(t.At(row, col));
    t.cells.swap(cells);
    t.colInfo.erase(t.colInfo.begin() + (index - 1), t.colInfo.begin() + (index - 1 + count));
    t.cols = cols;
    ResetCursor(t);
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int GetNumTableRows(int panel, int control, int *count)
{
    EnsureInit();
    if (count == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    *count = r.t->rows;
    return kUiOk;
}

int GetNumTableColumns(int panel, int control, int *count)
{
    EnsureInit();
    if (count == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    *count = r.t->cols;
    return kUiOk;
}

// Passing -1 as the row applies the value to every row, as RowColSet defines; the column setters
// do the same.
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value) { return RowColSet(panel, control, true, row, attribute, AV::Int(value)); }
int SetTableRowAttribute(int panel, int control, int row, int attribute, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return RowColSet(panel, control, true, row, attribute, AV::Str(value));
}
int GetTableRowAttribute(int panel, int control, int row, int attribute, int *value)
{
    AO o;
    o.kind = AO::kInt;
    o.i = value;
    return RowColGet(panel, control, true, row, attribute, o);
}
int GetTableRowAttribute(int panel, int control, int row, int attribute, char *buffer, int bufferSize)
{
    AO o;
    o.kind = AO::kString;
    o.buf = buffer;
    o.size = bufferSize;
    return RowColGet(panel, control, true, row, attribute, o);
}
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value) { return RowColSet(panel, control, false, column, attribute, AV::Int(value)); }
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return RowColSet(panel, control, false, column, attribute, AV::Str(value));
}
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int *value)
{
    AO o;
    o.kind = AO::kInt;
    o.i = value;
    return RowColGet(panel, control, false, column, attribute, o);
}
int GetTableColumnAttribute(int panel, int control, int column, int attribute, char *buffer, int bufferSize)
{
    AO o;
    o.kind = AO::kString;
    o.buf = buffer;
    o.size = bufferSize;
    return RowColGet(panel, control, false, column, attribute, o);
}

// Moving the active cell also drops any selection, so a caller wanting both must set the selection
// second.
int SetActiveTableCell(int panel, int control, Point cell)
{
    EnsureInit();
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    if (!CellIn(*r.t, cell)) return kUiErrBadCell;
    r.t->active = cell;
    r.t->selection = Rect{0, 0, 0, 0};
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

// A table without cells still reports row 1, column 1, the position left by the last reset, so
// check the table's size before using the result as a cell.
int GetActiveTableCell(int panel, int control, Point *cell)
{
    EnsureInit();
    if (cell == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    *cell = r.t->active;
    return kUiOk;
}

int SetTableSelection(int panel, int control, Rect selection)
{
    EnsureInit();
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    // A zero size is the way to clear the selection. It is tested first because RangeIn would
    // reject an empty range as an error.
    if (selection.height == 0 || selection.width == 0) {
        r.t->selection = Rect{0, 0, 0, 0};
    } else {
        int r0, c0, nr, nc;
        if (!RangeIn(*r.t, selection, &r0, &c0, &nr, &nc)) return kUiErrBadCell;
        // The resolved sizes are stored, not the -1 passed in: top 2 with height -1 in 5 rows is
        // kept as height 4. The active cell is left where it was.
        r.t->selection = Rect{r0, c0, nr, nc};
    }
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

// A rectangle of all zeros means that nothing is selected.
int GetTableSelection(int panel, int control, Rect *selection)
{
    EnsureInit();
    if (selection == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    TRef r = ResolveTable(panel, control);
    if (r.status < 0) return r.status;
    *selection = r.t->selection;
    return kUiOk;
}
