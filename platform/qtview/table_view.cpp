// Table controls: typed cells with their colours and fonts, row and column
// labels and sizes, the active cell, the selection and cell edits.
#include <QAbstractTableModel>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

// Either num or str holds the value, by type: Read fills str for a string cell and num, dataType
// and precision for any other, and the rest keep these defaults.
struct CellSnap {
    int type = VAL_CELL_NUMERIC;
    int dataType = VAL_INTEGER;
    int precision = 0;
    double num = 0;
    std::string str;
    int text = 0, back = 0xFFFFFF, size = 10, bold = 0, mode = VAL_NORMAL, dimmed = 0;
};

// Everything Read takes from the model for one table. The vectors are 0-based and sized by rows
// and cols, while active and selection keep the model's 1-based numbering, with x as the column
// and y as the row.
struct TableSnap {
    int rows = 0, cols = 0;
    std::vector<CellSnap> cells;  // row-major
    std::vector<int> rowHeight, colWidth;
    std::vector<QString> rowHeader, colHeader;
    int rowLabels = 1, colLabels = 1, rowLabelsWidth = 40, colLabelsHeight = 20;
    Point active{1, 1};
    Rect selection{0, 0, 0, 0};
    // Takes 0-based positions and checks no bounds, so a caller compares row and col with rows and
    // cols first. With 3 columns, row 2 and column 1 give element 2 * 3 + 1 = 7.
    const CellSnap &At(int row, int col) const
    {
        return cells[static_cast<size_t>(row * cols + col)];
    }
};

bool IsRealType(int dataType) { return dataType == VAL_FLOAT || dataType == VAL_DOUBLE; }

// A type that is not real shows no decimals, whatever its precision says. A double 2.5 with
// precision 2 reads "2.50"; a precision of 20 is cut to 15, the same limit the cell editor uses.
QString CellText(const CellSnap &c)
{
    if (c.type == VAL_CELL_STRING) return Q(c.str);
    int decimals = IsRealType(c.dataType) ? std::clamp(c.precision, 0, 15) : 0;
    return QString::number(c.num, 'f', decimals);
}

// The index is the model's, counted from 1. The buffer starts as an empty string, so the result is
// well formed even if the call leaves it untouched.
std::string RowColString(int panel, int id, int index, bool row)
{
    char buf[1024] = "";
    if (row) {
        GetTableRowAttribute(panel, id, index, ATTR_LABEL_TEXT, buf, sizeof buf);
    } else {
        GetTableColumnAttribute(panel, id, index, ATTR_LABEL_TEXT, buf, sizeof buf);
    }
    return buf;
}

// Serves Qt from the snapshot and has no setData: an edit travels through CellDelegate to
// CommitCell and comes back with a later Read and Apply. Whoever replaces snap must go through
// Changed or Reset, or the view keeps painting the old cells.
class CellModel : public QAbstractTableModel {
public:
    TableSnap snap;
    // The whole control's switch, set by Apply; flags() grants editing only when this and the
    // cell's own mode both allow it.
    bool tableEditable = true;

    // A valid parent is a cell, and cells have no children; returning the row count for it would
    // describe a tree instead of a flat table.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : snap.rows; }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : snap.cols; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // At checks nothing, so an index that lies outside the present snapshot has to be turned
        // away here.
        if (!index.isValid() || index.row() >= snap.rows || index.column() >= snap.cols) return {};
        const CellSnap &c = snap.At(index.row(), index.column());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return CellText(c);
        case Qt::ForegroundRole: return ToColor(c.text);
        case Qt::BackgroundRole: return ToColor(c.back);
        // The empty name makes MakeFont choose the view's default family; the size is applied in
        // pixels, not points.
        case Qt::FontRole: return MakeFont(std::string(), c.size, c.bold != 0);
        case Qt::TextAlignmentRole:
            return static_cast<int>(c.type == VAL_CELL_STRING ? Qt::AlignLeft | Qt::AlignVCenter
                                                              : Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        const std::vector<QString> &h = o == Qt::Horizontal ? snap.colHeader : snap.rowHeader;
        if (section < 0 || section >= static_cast<int>(h.size())) return {};
        return h[static_cast<size_t>(section)];
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid() || index.row() >= snap.rows || index.column() >= snap.cols) return Qt::NoItemFlags;
        const CellSnap &c = snap.At(index.row(), index.column());
        // A dimmed cell loses every flag, so it can be neither selected nor edited, even when its
        // mode and the table would allow an edit.
        if (c.dimmed) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (tableEditable && c.mode != VAL_INDICATOR) f |= Qt::ItemIsEditable;
        return f;
    }

    // The snapshot changed in place: repaint without closing an open editor.
    void Changed()
    {
        // An empty table has no last cell or section to name, so each signal is sent only when its
        // range exists.
        if (snap.rows > 0 && snap.cols > 0)
            emit dataChanged(index(0, 0), index(snap.rows - 1, snap.cols - 1));
        if (snap.cols > 0) emit headerDataChanged(Qt::Horizontal, 0, snap.cols - 1);
        if (snap.rows > 0) emit headerDataChanged(Qt::Vertical, 0, snap.rows - 1);
    }
    // For a change of shape. The counts must change between the begin and end calls, since Qt
    // drops its indexes, selection and open editors there; that is why Apply comes here only when
    // rows or columns differ.
    void Reset(TableSnap s)
    {
        beginResetModel();
        snap = std::move(s);
        endResetModel();
    }
};

// Typing on a cell that takes no edit does nothing: it never moves the
// active cell to one whose text starts with what was typed.
class CellTable : public QTableView {
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString &) override {}
};

class TableViewCtrl;

// Edits go to the model as the user's cell edit; the view shows the result.
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(TableViewCtrl *owner, std::weak_ptr<int> alive, QObject *parent)
        : QStyledItemDelegate(parent), owner_(owner), alive_(std::move(alive))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override;

private:
    TableViewCtrl *owner_;
    std::weak_ptr<int> alive_;  // the owner's: an editor may outlive it
};

// Works in two steps: Read copies the model into next_ and Apply moves that copy into model_ and
// brings the widgets in line. Apply empties next_, so each Apply needs a Read before it. User
// input takes the other way, out through the UiInput calls.
class TableViewCtrl : public CtrlView {
public:
    TableViewCtrl(PanelView *owner, int id) : CtrlView(owner, id, CTRL_TABLE) {}
    // A reference to the live snapshot, which the next Apply overwrites; do not hold it across a
    // return to the event loop.
    const TableSnap &Snap() const { return model_->snap; }
    // Expects a 0-based position that lies within the snapshot; setModelData checks that before
    // calling.
    void CommitCell(int row, int col, QWidget *editor) const
    {
        // Point takes the column first, and both count from 1: row 2, column 0 becomes {1, 3}.
        Point cell{col + 1, row + 1};
        const CellSnap &c = model_->snap.At(row, col);
        if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
            // With keyboard tracking off, typed digits are not yet the spin box's value; without
            // this call value() could return the number from before the typing.
            spin->interpretText();
            UiInputSetTableCellVal(Panel(), id_, cell, spin->value());
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            std::string text = U(line->text());
            if (c.type == VAL_CELL_STRING) {
                UiInputSetTableCellVal(Panel(), id_, cell, text.c_str());
            } else {
                // createEditor makes a line edit for string cells only, but a refresh of the same
                // shape leaves an open editor in place while the cell's type changes beneath it.
                // The text is then read as a number: " 12 " sends 12, "12a" sends nothing.
                bool ok = false;
                double v = line->text().trimmed().toDouble(&ok);
                if (ok) UiInputSetTableCellVal(Panel(), id_, cell, v);
            }
        }
        const_cast<TableViewCtrl *>(this)->RefreshSoon();
    }

protected:
    QWidget *Create(QWidget *surface) override
    {
        view_ = new CellTable(surface);
        model_ = new CellModel();
        // The view owns the model, the delegate and the press filter as their Qt parent, and is
        // itself a child of surface, so none of them is deleted by hand.
        model_->setParent(view_);
        view_->setModel(model_);
        view_->setItemDelegate(new CellDelegate(this, Token(), view_));
        view_->setFrameShape(QFrame::NoFrame);
        view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
        view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
        // Row and column sizes belong to the table in the model, so the user cannot drag them
        // here.
        view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Lets sections shrink to one pixel, the smallest size Apply asks for.
        view_->horizontalHeader()->setMinimumSectionSize(1);
        view_->verticalHeader()->setMinimumSectionSize(1);
        view_->setCornerButtonEnabled(false);
        // Must follow setModel, which gives the view its selection model; before that there is
        // nothing to connect to.
        QObject::connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, view_,
                         [this, alive = Token()](const QModelIndex &now, const QModelIndex &) {
                             // Comes first because the widget's signal can arrive after this
                             // object is gone, when even reading syncing_ would touch freed
                             // memory.
                             if (alive.expired()) return;
                             // Apply moves the current cell too, which raises this same signal;
                             // changes made while syncing_ is set are not sent back to the model
                             // as user input.
                             if (syncing_ || !now.isValid()) return;
                             UiInputSetActiveTableCell(Panel(), id_, Point{now.column() + 1, now.row() + 1});
                         });
        QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, view_,
                         [this, alive = Token()](const QItemSelection &, const QItemSelection &) {
                             if (alive.expired()) return;
                             // A drag changes the selection many times over. While the button is
                             // down nothing is sent, and BeforeMouseUp reports the final block
                             // once; a keyboard selection is reported at once.
                             if (syncing_ || pressed_) return;
                             ReportSelection();
                         });
        auto *watch = new PressWatch();
        watch->setParent(view_);
        watch->onPress = [this, alive = Token()](bool down) {
            if (!alive.expired()) pressed_ = down;
        };
        // Mouse events of the cells go to the viewport, not to the table view itself. The filter
        // sees the press before the view acts on it, so pressed_ is already set when the selection
        // starts to change.
        view_->viewport()->installEventFilter(watch);
        return view_;
    }

    // Touches no widget: everything lands in next_ and stays unseen until Apply.
    void Read() override
    {
        TableSnap &s = next_;
        // Starts from an empty snapshot, since the sizes and headers below are appended and would
        // otherwise pile up behind those of the previous read.
        s = TableSnap();
        int p = Panel();
        GetNumTableRows(p, id_, &s.rows);
        GetNumTableColumns(p, id_, &s.cols);
        // A negative count would turn into a huge number in the size_t product below.
        s.rows = std::max(0, s.rows);
        s.cols = std::max(0, s.cols);
        s.cells.resize(static_cast<size_t>(s.rows) * static_cast<size_t>(s.cols));
        for (int r = 0; r < s.rows; ++r) {
            for (int c = 0; c < s.cols; ++c) {
                CellSnap &cell = s.cells[static_cast<size_t>(r * s.cols + c)];
                Point pt{c + 1, r + 1};
                // The type has to be known first, because it decides whether GetTableCellVal is
                // handed a character buffer with its size or a double.
                GetTableCellAttribute(p, id_, pt, ATTR_CELL_TYPE, &cell.type);
                if (cell.type == VAL_CELL_STRING) {
                    char buf[1024] = "";
                    GetTableCellVal(p, id_, pt, buf, sizeof buf);
                    cell.str = buf;
                } else {
                    GetTableCellAttribute(p, id_, pt, ATTR_DATA_TYPE, &cell.dataType);
                    GetTableCellAttribute(p, id_, pt, ATTR_PRECISION, &cell.precision);
                    GetTableCellVal(p, id_, pt, &cell.num);
                }
                GetTableCellAttribute(p, id_, pt, ATTR_TEXT_COLOR, &cell.text);
                GetTableCellAttribute(p, id_, pt, ATTR_TEXT_BGCOLOR, &cell.back);
                GetTableCellAttribute(p, id_, pt, ATTR_TEXT_POINT_SIZE, &cell.size);
                GetTableCellAttribute(p, id_, pt, ATTR_TEXT_BOLD, &cell.bold);
                GetTableCellAttribute(p, id_, pt, ATTR_CELL_MODE, &cell.mode);
                GetTableCellAttribute(p, id_, pt, ATTR_CELL_DIMMED, &cell.dimmed);
            }
        }
        for (int r = 1; r <= s.rows; ++r) {
            int h = 20, use = 0;
            GetTableRowAttribute(p, id_, r, ATTR_ROW_ACTUAL_HEIGHT, &h);
            GetTableRowAttribute(p, id_, r, ATTR_USE_LABEL_TEXT, &use);
            s.rowHeight.push_back(h);
            // Without a label text of its own, a row is headed by its 1-based number.
            s.rowHeader.push_back(use ? Q(RowColString(p, id_, r, true)) : QString::number(r));
        }
        for (int c = 1; c <= s.cols; ++c) {
            int w = 60, use = 0;
            GetTableColumnAttribute(p, id_, c, ATTR_COLUMN_ACTUAL_WIDTH, &w);
            GetTableColumnAttribute(p, id_, c, ATTR_USE_LABEL_TEXT, &use);
            s.colWidth.push_back(w);
            s.colHeader.push_back(use ? Q(RowColString(p, id_, c, false)) : QString::number(c));
        }
        GetCtrlAttribute(p, id_, ATTR_ROW_LABELS_VISIBLE, &s.rowLabels);
        GetCtrlAttribute(p, id_, ATTR_COLUMN_LABELS_VISIBLE, &s.colLabels);
        GetCtrlAttribute(p, id_, ATTR_ROW_LABELS_WIDTH, &s.rowLabelsWidth);
        GetCtrlAttribute(p, id_, ATTR_COLUMN_LABELS_HEIGHT, &s.colLabelsHeight);
        // A negative status falls back to the first cell, and below to an all-zero block, which
        // Apply treats as no selection.
        if (GetActiveTableCell(p, id_, &s.active) < 0) s.active = Point{1, 1};
        if (GetTableSelection(p, id_, &s.selection) < 0) s.selection = Rect{0, 0, 0, 0};
    }

    void Apply(const CtrlCommon &c) override
    {
        TableSnap &s = next_;
        // Set before the cells are announced as changed, so that the view finds the new flags when
        // it asks again.
        model_->tableEditable = c.mode != VAL_INDICATOR;
        if (NewTextLook(c, 0)) view_->setFont(MakeFont(c.textFont, c.pointSize, c.bold != 0));
        // New values in a 4 by 3 table take the first branch and keep an open editor; growing to 5
        // by 3 needs the reset.
        bool sameShape = s.rows == model_->snap.rows && s.cols == model_->snap.cols;
        if (sameShape) {
            model_->snap = std::move(s);
            model_->Changed();
        } else {
            model_->Reset(std::move(s));
        }
        // From here on read t, not s: the vectors of s have been moved away.
        const TableSnap &t = model_->snap;
        QHeaderView *hh = view_->horizontalHeader();
        QHeaderView *vh = view_->verticalHeader();
        hh->setVisible(t.colLabels != 0);
        vh->setVisible(t.rowLabels != 0);
        if (t.colLabels && t.colLabelsHeight > 0) hh->setFixedHeight(t.colLabelsHeight);
        if (t.rowLabels && t.rowLabelsWidth > 0) vh->setFixedWidth(t.rowLabelsWidth);
        // Sizes are set after the cells, when the header has its new number of sections. A width
        // of 0 is raised to 1.
        for (int col = 0; col < t.cols; ++col)
            if (view_->columnWidth(col) != t.colWidth[static_cast<size_t>(col)])
                view_->setColumnWidth(col, std::max(1, t.colWidth[static_cast<size_t>(col)]));
        for (int row = 0; row < t.rows; ++row)
            if (view_->rowHeight(row) != t.rowHeight[static_cast<size_t>(row)])
                view_->setRowHeight(row, std::max(1, t.rowHeight[static_cast<size_t>(row)]));
        if (pressed_) return;  // the user is selecting: the release reports it
        // In an empty table the index is invalid and the current cell is left alone. NoUpdate
        // moves the current cell without touching the selection, which is settled separately
        // below.
        QModelIndex active = model_->index(t.active.y - 1, t.active.x - 1);
        if (active.isValid() && view_->currentIndex() != active)
            view_->selectionModel()->setCurrentIndex(active, QItemSelectionModel::NoUpdate);
        // The selection is rewritten only when the block on screen differs from the wanted one.
        Rect shown = Shown();
        const Rect &want = t.selection;
        bool wantNone = want.height == 0 || want.width == 0;
        bool shownNone = shown.height == 0 || shown.width == 0;
        if (wantNone && !shownNone) {
            view_->selectionModel()->clearSelection();
        } else if (!wantNone && (shown.top != want.top || shown.left != want.left ||
                                 shown.height != want.height || shown.width != want.width)) {
            // A negative height or width reaches to the last row or column. In a table of 5 rows,
            // top 2, left 1, height -1 and width 2 give bottom 5 and right 2, so the model indexes
            // run from (1, 0) to (4, 1).
            int bottom = want.height < 0 ? t.rows : want.top + want.height - 1;
            int right = want.width < 0 ? t.cols : want.left + want.width - 1;
            QItemSelection sel(model_->index(want.top - 1, want.left - 1),
                               model_->index(bottom - 1, right - 1));
            view_->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        }
    }

    // Ends the hold that PressWatch began, so that reports and Apply's selection work again, and
    // sends the block the drag ended with.
    void BeforeMouseUp() override
    {
        pressed_ = false;
        ReportSelection();
    }

    void BeforeContextMenu(QWidget *w, QPoint pos) override
    {
        // The position is used in viewport coordinates, so one from another widget, such as a
        // header, would point at the wrong cell.
        if (w != view_->viewport()) return;
        QModelIndex at = view_->indexAt(pos);
        // Makes the cell under the pointer the active one; a click beyond the last row or column
        // hits no cell and changes nothing.
        if (at.isValid()) UiInputSetActiveTableCell(Panel(), id_, Point{at.column() + 1, at.row() + 1});
    }

private:
    // The user's selection as a block; one cell or none is no selection.
    Rect Shown() const
    {
        QModelIndexList list = view_->selectionModel()->selectedIndexes();
        if (list.size() < 2) return Rect{0, 0, 0, 0};
        // Takes the bounding block of the selected cells and shifts it to 1-based. Rows 1 to 3 in
        // columns 0 and 1 give top 2, left 1, height 3, width 2.
        int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
        for (const QModelIndex &i : list) {
            top = std::min(top, i.row());
            left = std::min(left, i.column());
            bottom = std::max(bottom, i.row());
            right = std::max(right, i.column());
        }
        return Rect{top + 1, left + 1, bottom - top + 1, right - left + 1};
    }
    // Sends the block on screen only if it differs from the snapshot's, so a selection that came
    // from the model is not echoed. Shrinking a block to one cell sends an all-zero Rect, which
    // clears the model's selection.
    void ReportSelection()
    {
        Rect now = Shown();
        const Rect &had = model_->snap.selection;
        // A zero in either dimension means none, so two empty selections count as equal even if
        // their other fields differ.
        bool nowNone = now.height == 0 || now.width == 0;
        bool hadNone = had.height == 0 || had.width == 0;
        if (nowNone && hadNone) return;
        if (!nowNone && !hadNone && now.top == had.top && now.left == had.left &&
            now.height == had.height && now.width == had.width)
            return;
        UiInputSelectTableRange(Panel(), id_, now);
        RefreshSoon();
    }

    // Notes left presses and lets every event through by returning false. It reports no release:
    // BeforeMouseUp clears the flag.
    struct PressWatch : QObject {
        std::function<void(bool)> onPress;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress &&
                static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton && onPress)
                onPress(true);
            return false;
        }
    };

    QTableView *view_ = nullptr;
    CellModel *model_ = nullptr;
    // Filled by Read and moved out by Apply; between the two, model_ still holds what is on
    // screen.
    TableSnap next_;
    // True from a left press on the cells until BeforeMouseUp; meanwhile Apply leaves the current
    // cell and the selection alone.
    bool pressed_ = false;
};

QWidget *CellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                    const QModelIndex &index) const
{
    // Tested before owner_ is used, since that plain pointer does not tell whether its object
    // still exists.
    if (alive_.expired()) return nullptr;
    const TableSnap &s = owner_->Snap();
    if (index.row() >= s.rows || index.column() >= s.cols) return nullptr;
    const CellSnap &c = s.At(index.row(), index.column());
    if (c.type == VAL_CELL_STRING) return new QLineEdit(parent);
    auto *spin = new QDoubleSpinBox(parent);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Fixed before setEditorData fills in the number, because the spin box rounds its value to its
    // decimals: at Qt's default of two, 1.234 would already have become 1.23.
    spin->setDecimals(IsRealType(c.dataType) ? std::clamp(c.precision, 0, 15) : 0);
    // Wider than the cell's range: the model coerces or refuses.
    spin->setRange(-1e15, 1e15);
    spin->setKeyboardTracking(false);
    return spin;
}

void CellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (alive_.expired()) return;
    const TableSnap &s = owner_->Snap();
    if (index.row() >= s.rows || index.column() >= s.cols) return;
    const CellSnap &c = s.At(index.row(), index.column());
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        spin->setValue(c.num);
        // With everything selected, the first key typed replaces the old value instead of adding
        // to it.
        spin->selectAll();
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(CellText(c));
        line->selectAll();
    }
}

// Leaves Qt's model argument unused, as CellModel takes no writes, and checks the bounds on behalf
// of CommitCell, which does not.
void CellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (alive_.expired()) return;
    const TableSnap &s = owner_->Snap();
    if (index.row() >= s.rows || index.column() >= s.cols) return;
    owner_->CommitCell(index.row(), index.column(), editor);
}

}  // namespace

// The class is local to this file, so this is how other code obtains one. The object comes from
// new and nothing here deletes it.
CtrlView *MakeTableView(PanelView *owner, int id) { return new TableViewCtrl(owner, id); }

}  // namespace qtview
