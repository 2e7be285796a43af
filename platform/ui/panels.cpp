// Panels: loading from the resource file, showing, pop-up installation,
// discarding and attributes; menu bars and control context menus.
#include <algorithm>
#include <cmath>

#include "platform/ui/model.h"
#include "platform/uir/uir.h"

namespace ui {

// Keeps the panels, menu bars and control context menus of the shared model M(), from creation or
// loading through to discarding. Panels and bars sit in vectors indexed by handle, and both draw
// their handles from one counter. Public calls take the model's mutex, look up the handle, change
// the object and then mark it through a Mark function; helpers ending in Locked expect the mutex
// to be held already. A loaded description is read with the mutex released, then turned into live
// objects by the two Instantiate overloads. Visibility, popup stack and active panel must be
// changed together, since InputAllowed reads them all to decide whether a panel accepts input.
Panel *NewPanelLocked(int parent, const char *title, int top, int left, int height, int width)
{
    Model &m = M();
    auto p = std::make_unique<Panel>();
    p->handle = m.nextHandle++;
    p->parent = parent;
    p->title = title ? title : "";
    p->top = top;
    p->left = left;
    p->height = height;
    p->width = width;
    p->ctrls.resize(1);
    Panel *raw = p.get();
    // The handle is the index, so the vector grows to reach it and may have gaps. If a panel takes
    // handle 1 and its menu bar takes 2, the next panel gets 3, the vector grows to four slots and
    // slot 2 stays empty.
    if (static_cast<size_t>(raw->handle) >= m.panels.size())
        m.panels.resize(static_cast<size_t>(raw->handle) + 1);
    m.panels[static_cast<size_t>(raw->handle)] = std::move(p);
    // panelOrder and the parent's children list both refer to the panel by handle, and
    // DiscardPanelLocked has to undo both entries.
    m.panelOrder.push_back(raw->handle);
    if (Panel *pp = FindPanel(parent)) pp->children.push_back(raw->handle);
    MarkPanel(*raw);
    return raw;
}

// Finds the tab control that hosts this panel as a page. Returns null for a panel that is not a
// page, and also when the parent panel, the control or its tab data is missing, so callers can use
// the result as the test for being a page.
TabData *TabOf(Panel &page)
{
    if (page.tabCtrl == 0) return nullptr;
    Control *c = FindCtrl(FindPanel(page.parent), page.tabCtrl);
    return c != nullptr && c->tab ? c->tab.get() : nullptr;
}

// A panel counts as shown only if it and each of its ancestors are visible. The walk succeeds on
// reaching a panel with parent 0; a broken parent link gives false, and so does a chain deeper
// than 64 levels, which also stops the loop on a cycle.
bool PanelShown(Panel *p)
{
    for (int guard = 0; p != nullptr && guard < 64; ++guard) {
        if (!p->visible) return false;
        if (p->parent == 0) return true;
        p = FindPanel(p->parent);
    }
    return false;
}

// Decides whether panel p, and control c if given, may take user input now. The walk goes from p
// to its top-level panel, and one hidden or dimmed level is enough to refuse. A null c asks about
// the panel alone.
bool InputAllowed(Panel *p, Control *c)
{
    Model &m = M();
    Panel *top = p;
    for (Panel *q = p; q != nullptr; q = FindPanel(q->parent)) {
        if (!q->visible || q->dimmed) return false;
        if (TabData *t = TabOf(*q)) {
            // A page takes input only while it is the active page of its tab control, its own tab
            // entry is visible and not dimmed, and the tab control itself is visible and not
            // dimmed.
            if (t->dimmed || t->active != q->handle) return false;
            for (const TabPage &pg : t->pages)
                if (pg.panel == q->handle && (pg.dimmed || !pg.visible)) return false;
            Control *tc = FindCtrl(FindPanel(q->parent), q->tabCtrl);
            if (tc == nullptr || !tc->visible || tc->dimmed) return false;
        }
        top = q;
        if (q->parent == 0) break;
    }
    // The walk can also end because a parent handle no longer resolves; top is then not a real
    // top-level panel and input is refused.
    if (top == nullptr || top->parent != 0) return false;
    // Popups are modal: while any is installed, only the last one on the stack and the panels
    // inside it take input. With popups 4 and 7 stacked, a click in 4 is refused until 7 goes.
    if (!m.popups.empty() && m.popups.back() != top->handle) return false;
    if (c != nullptr && (!c->visible || c->dimmed)) return false;
    return true;
}

// Removes a panel and what hangs from it: child panels first, then menu bar, controls, tab page
// entry, parent link, popup and active state, and last the object itself. The caller holds the
// mutex. An unknown handle does nothing.
void DiscardPanelLocked(int handle)
{
    Model &m = M();
    Panel *p = FindPanel(handle);
    if (p == nullptr) return;
    // Work on a copy, because each child's discard erases its handle from p->children, which would
    // invalidate the iteration.
    std::vector<int> children = p->children;
    for (int child : children) DiscardPanelLocked(child);
    if (MenuBar *b = FindBar(p->menuBar)) {
        // The notice reads the handle from the bar, so it has to come before the reset that
        // destroys the bar.
        PushGone(UI_CHANGE_MENU_BAR, b->handle, 0);
        m.bars[static_cast<size_t>(b->handle)].reset();
    }
    // Copied as well, so that the loop does not depend on p->order staying unchanged while
    // controls are being removed.
    std::vector<int> ids = p->order;
    for (int id : ids) RemoveControl(*p, id);
    if (TabData *t = TabOf(*p)) {
        t->pages.erase(std::remove_if(t->pages.begin(), t->pages.end(),
                                      [&](const TabPage &pg) { return pg.panel == handle; }),
                       t->pages.end());
        // When the active page goes, the first remaining visible page takes over and its panel is
        // made visible. With pages 11, 12 and 13, where 12 is hidden, discarding active page 11
        // activates 13. If no page is visible, active stays 0.
        if (t->active == handle) {
            t->active = 0;
            for (const TabPage &pg : t->pages)
                if (pg.visible) {
                    t->active = pg.panel;
                    if (Panel *np = FindPanel(pg.panel)) np->visible = 1;
                    break;
                }
        }
        if (Panel *pp = FindPanel(p->parent))
            if (Control *tc = FindCtrl(pp, p->tabCtrl)) MarkCtrl(*pp, *tc);
    }
    if (Panel *pp = FindPanel(p->parent))
        pp->children.erase(std::remove(pp->children.begin(), pp->children.end(), handle),
                           pp->children.end());
    // Remember popup membership before the handle is erased; afterwards it could no longer be told
    // whether the global state changed.
    bool wasPopup = std::find(m.popups.begin(), m.popups.end(), handle) != m.popups.end();
    m.popups.erase(std::remove(m.popups.begin(), m.popups.end(), handle), m.popups.end());
    if (wasPopup || m.activePanel == handle) MarkGlobal();
    // Relies on the erase above: the handle is already off the stack, so back() gives the popup
    // underneath and not the panel being discarded. With no popup left, no panel is active.
    if (m.activePanel == handle) m.activePanel = m.popups.empty() ? 0 : m.popups.back();
    m.panelOrder.erase(std::remove(m.panelOrder.begin(), m.panelOrder.end(), handle),
                       m.panelOrder.end());
    // This destroys the panel, so p must not be used from here on; the notice below uses only the
    // handle value.
    m.panels[static_cast<size_t>(handle)].reset();
    PushGone(UI_CHANGE_PANEL, handle, 0);
}

}  // namespace ui

using namespace ui;

// ---------------------------------------------------------------- loading

namespace {

// Writes one block of cell settings into a table, either the block's own range or, with
// wholeTable, each cell. Rows and columns count from 1. The control must already have its table
// data, sized by TableResize, as the range is worked out from the current size.
void ApplyCells(Control &c, const UirCells &b, bool wholeTable)
{
    TableData &t = *c.table;
    int r0 = b.row, c0 = b.column;
    // A negative count means up to the last row or column. In a table of 10 rows, a block starting
    // at row 4 with rows -1 covers 10 - 4 + 1 = 7 rows, 4 to 10.
    int rows = b.rows < 0 ? t.rows - r0 + 1 : b.rows;
    int cols = b.columns < 0 ? t.cols - c0 + 1 : b.columns;
    if (wholeTable) {
        r0 = 1;
        c0 = 1;
        rows = t.rows;
        cols = t.cols;
    }
    for (int r = r0; r < r0 + rows; ++r) {
        for (int k = c0; k < c0 + cols; ++k) {
            // Blocks may reach past the table; cells outside it are skipped and the rest of the
            // block still applies.
            if (r < 1 || r > t.rows || k < 1 || k > t.cols) continue;
            Cell &cell = t.At(r, k);
            // Reinitialise only on a real change of type, so a block that repeats the current type
            // keeps what earlier blocks set in the cell.
            if (b.cellType != 0 && b.cellType != cell.type) InitCell(cell, b.cellType);
            if (cell.type == VAL_CELL_NUMERIC) {
                if (b.dataType != 0 && b.dataType != VAL_STRING) {
                    cell.v.dataType = b.dataType;
                    // The new type's range has to be in place before the block's own min and max
                    // are applied, or the reset would wipe them.
                    ResetValueRange(cell.v);
                    cell.v.precision = (b.dataType == VAL_FLOAT || b.dataType == VAL_DOUBLE) ? 2 : 0;
                }
                double lo, hi;
                TypeLimits(cell.v.dataType, &lo, &hi);
                // Limits are clamped to what the data type can hold. For a type limited to 0..255,
                // a min of -5 is stored as 0 and a max of 300 as 255.
                if (b.hasMin) cell.v.min = std::max(lo, std::min(b.min, hi));
                if (b.hasMax) cell.v.max = std::min(hi, std::max(b.max, lo));
                // Keeps min <= max even if the block gives only one limit. A cell with range
                // 0..100 that receives only min 200 ends with 100..200.
                if (cell.v.min > cell.v.max) std::swap(cell.v.min, cell.v.max);
                if (b.checkRange != 0) cell.v.checkRange = b.checkRange;
                if (b.precision >= 0) cell.v.precision = b.precision;
                // The check runs on a copy with coercion switched on, so the cell keeps its own
                // checkRange setting. It also runs when the block has no value, because the
                // existing number may not fit the new type or range.
                Value coerce = cell.v;
                coerce.checkRange = VAL_COERCE;
                double num = b.hasValue ? b.num : cell.v.num;
                if (CheckNumber(coerce, num, &num) == kUiOk) cell.v.num = num;
            } else if (b.hasValue) {
                cell.v.str = b.str;
            }
            if (b.mode != 0) cell.mode = b.mode;
        }
    }
}

// Builds one live control from its loaded description. The order matters: data type first, since
// it resets the range, then limits, list items, value, and last the parts that depend on size and
// label text. The caller holds the mutex.
void Instantiate(const UirControl &d, Panel &p)
{
    Control &c = *CreateControl(p, d.style, d.id);
    c.constName = d.name;
    c.top = d.top;
    c.left = d.left;
    // In the optional fields from here on, a negative or zero number means not given, and the
    // value set up by CreateControl stays. Zero is a valid width or colour, so those test for >=
    // 0, while point sizes need > 0.
    if (d.width >= 0) c.width = d.width;
    if (d.height >= 0) c.height = d.height;
    c.label = d.label;
    c.labelVisible = d.labelVisible ? 1 : 0;
    if (d.labelPointSize > 0) c.labelPointSize = d.labelPointSize;
    if (d.labelColor >= 0) c.labelColor = d.labelColor;
    if (d.pointSize > 0) c.pointSize = d.pointSize;
    if (d.bold >= 0) c.bold = d.bold;
    if (d.textColor >= 0) c.textColor = d.textColor;
    if (d.textBgColor >= 0) c.textBgColor = d.textBgColor;
    if (d.onColor >= 0) c.onColor = d.onColor;
    if (d.offColor >= 0) c.offColor = d.offColor;
    if (d.color >= 0) c.buttonColor = d.color;
    if (d.frameColor >= 0) c.frameColor = d.frameColor;
    if (d.backColor >= 0) c.backColor = d.backColor;
    c.visible = d.visible ? 1 : 0;
    c.dimmed = d.dimmed ? 1 : 0;
    if (d.mode != 0) c.mode = d.mode;
    c.cb = d.callback;
    c.cbName = d.callbackName;
    c.toolTip = d.toolTip;
    c.maxEntry = d.maxLength;
    // Timers are kept invisible whatever the description says.
    if (d.style == CTRL_TIMER) c.visible = 0;
    // A strip chart is not covered by HasNumericValue, yet it has a numeric range, so it is added
    // here for the limits below.
    bool numericKind = HasNumericValue(c) || d.style == CTRL_STRIP_CHART;
    if (d.dataType != 0 && (HasNumericValue(c) || HasStringValue(c))) {
        bool listKind = IsList(d.style);
        bool stringKind = HasStringValue(c) && !listKind;
        // The data type is taken over only where it suits the control: lists accept any, text
        // controls only VAL_STRING, and the other numeric controls anything but VAL_STRING. An
        // unsuitable type is ignored and the control keeps the one it was created with.
        if (listKind || (!stringKind && d.dataType != VAL_STRING) ||
            (stringKind && d.dataType == VAL_STRING)) {
            c.v.dataType = d.dataType;
            ResetValueRange(c.v);
            c.v.precision = (d.dataType == VAL_FLOAT || d.dataType == VAL_DOUBLE) ? 2 : 0;
        }
    }
    if (numericKind && IsNumericType(c.v.dataType)) {
        double lo, hi;
        TypeLimits(c.v.dataType, &lo, &hi);
        // Limits are clamped to the data type and then put in order, as ApplyCells does for table
        // cells.
        if (d.hasMin) c.v.min = std::max(lo, std::min(d.min, hi));
        if (d.hasMax) c.v.max = std::min(hi, std::max(d.max, lo));
        if (c.v.min > c.v.max) std::swap(c.v.min, c.v.max);
    } else if (d.style == CTRL_STRIP_CHART) {
        // A strip chart without a numeric data type has no type limits to clamp against, so its
        // range is stored as given.
        if (d.hasMin) c.v.min = d.min;
        if (d.hasMax) c.v.max = d.max;
    }
    c.v.incr = d.increment;
    if (d.precision >= 0) c.v.precision = d.precision;
    if (d.checkRange != 0) c.v.checkRange = d.checkRange;
    // Items are filled in before the value is set further down, so that SetNumLocked and
    // SetStrLocked find the list complete.
    if (IsList(d.style)) {
        for (const UirItem &it : d.items) {
            Item item;
            item.label = it.label;
            item.str = it.str;
            double num = it.num;
            Value coerce = c.v;
            coerce.checkRange = VAL_COERCE;
            // Each item's number is coerced to the control's type and range; if the check fails,
            // the item keeps its default number. For a string list only the label and string are
            // taken.
            if (IsNumericType(c.v.dataType) && CheckNumber(coerce, it.num, &num) == kUiOk) item.num = num;
            c.items.push_back(item);
        }
        // A list with entries starts on its first one; a value in the description may change that
        // below.
        if (!c.items.empty()) c.index = 0;
    }
    if (d.hasValue) {
        if (HasStringValue(c)) {
            SetStrLocked(p, c, d.str.c_str());
            c.dfltStr = d.str;
        } else if (HasNumericValue(c)) {
            if (IsList(d.style)) {
                SetNumLocked(p, c, d.num);
            } else {
                Value coerce = c.v;
                coerce.checkRange = VAL_COERCE;
                double num = d.num;
                // Binary controls hold only 0 or 1, so a loaded value of 5 becomes 1. Other
                // controls store the coerced number.
                if (CheckNumber(coerce, d.num, &num) == kUiOk) c.v.num = IsBinary(d.style) ? (num != 0) : num;
            }
            c.dfltNum = d.num;
        }
    } else if (HasNumericValue(c) && !IsList(d.style)) {
        Value coerce = c.v;
        coerce.checkRange = VAL_COERCE;
        double num = 0;
        if (CheckNumber(coerce, 0, &num) == kUiOk) c.v.num = num;
        c.dfltNum = c.v.num;
    }
    if (d.visibleLines > 0) c.visibleLines = d.visibleLines;
    if (d.style == CTRL_TIMER) {
        c.interval = d.interval;
        c.enabled = d.enabled ? 1 : 0;
        // Must follow the two assignments above, so the timer starts with the loaded interval and
        // enabled state.
        RestartTimer(c);
    }
    if (d.style == CTRL_PICTURE && !d.image.empty()) c.image = UirResolvePath(d.image.c_str());
    if (d.style == CTRL_STRIP_CHART) {
        StripData &s = *c.strip;
        s.traces = d.traces;
        s.pointsPerScreen = d.pointsPerScreen;
        // The three per-trace vectors keep the same length as traces. Colours beyond that count
        // are ignored and missing ones stay red: three traces with one colour given have that
        // colour on the first and red on the other two.
        s.points.assign(static_cast<size_t>(d.traces), {});
        s.colors.assign(static_cast<size_t>(d.traces), VAL_RED);
        s.visible.assign(static_cast<size_t>(d.traces), 1);
        for (size_t i = 0; i < d.traceColors.size() && i < s.colors.size(); ++i)
            s.colors[i] = d.traceColors[i];
        s.xName = d.xName;
        s.yName = d.yName;
    }
    if (d.style == CTRL_TABLE) {
        TableData &t = *c.table;
        if (d.columnWidth > 0) t.defaultColWidth = d.columnWidth;
        if (d.rowHeight > 0) t.defaultRowHeight = d.rowHeight;
        int type = d.defaultCells.cellType != 0 ? d.defaultCells.cellType : VAL_CELL_NUMERIC;
        // Resize first: ApplyCells and the column and row loops below are bounded by the actual
        // table size and would do nothing on an empty table.
        TableResize(c, d.rows, d.columns, type);
        // The defaults go to the whole table here, and the individual blocks are applied last, in
        // file order, so a later block overrides an earlier one where they overlap.
        ApplyCells(c, d.defaultCells, true);
        for (size_t i = 0; i < d.columnWidths.size() && i < t.colInfo.size(); ++i)
            if (d.columnWidths[i] > 0) t.colInfo[i].size = d.columnWidths[i];
        for (size_t i = 0; i < d.columnLabels.size() && i < t.colInfo.size(); ++i) {
            // Giving a label also switches it on; columns and rows beyond the supplied labels keep
            // their own setting.
            t.colInfo[i].label = d.columnLabels[i];
            t.colInfo[i].useLabel = 1;
        }
        for (size_t i = 0; i < d.rowLabels.size() && i < t.rowInfo.size(); ++i) {
            t.rowInfo[i].label = d.rowLabels[i];
            t.rowInfo[i].useLabel = 1;
        }
        if (d.rowLabelsVisible >= 0) t.rowLabelsVisible = d.rowLabelsVisible;
        if (d.columnLabelsVisible >= 0) t.colLabelsVisible = d.columnLabelsVisible;
        if (d.rowLabelsWidth >= 0) t.rowLabelsWidth = d.rowLabelsWidth;
        if (d.columnLabelsHeight >= 0) t.colLabelsHeight = d.columnLabelsHeight;
        for (const UirCells &b : d.cells) ApplyCells(c, b, false);
    }
    // Only attributes that IsStoredControlAttr accepts are kept; others in the description are
    // dropped silently.
    for (const UirAttr &a : d.attributes)
        if (IsStoredControlAttr(a.attribute)) c.extra.Set(a.attribute, a.value);
    // The default label position needs labelHeight, so measuring comes first. A control at top 50
    // with a label 15 high gets labelTop 35, directly above it, aligned with its left edge.
    MeasureLabel(c);
    c.labelTop = d.labelTop != kUirNoLabelPos ? d.labelTop : c.top - c.labelHeight;
    c.labelLeft = d.labelLeft != kUirNoLabelPos ? d.labelLeft : c.left;
    FitTextToSize(c);
}

// Creates a panel with its controls and menu bar from a loaded description and returns the handle.
// LoadPanel calls it with the mutex held and the parent already checked, so no other thread that
// takes the mutex sees a half-built panel.
int Instantiate(const UirPanel &d, int parent)
{
    int top = d.top, left = d.left;
    // Centring applies only to top-level panels and only when the active panel is itself
    // top-level; otherwise the stored position is used. Over an active panel at top 100 with
    // height 400, a panel of height 200 is placed at 100 + (400 - 200) / 2 = 200.
    const Panel *front = parent == 0 && d.centred ? FindPanel(M().activePanel) : nullptr;
    if (front != nullptr && front->parent == 0) {
        top = front->top + (front->height - d.height) / 2;
        left = front->left + (front->width - d.width) / 2;
    }
    Panel *p = NewPanelLocked(parent, d.title.c_str(), top, left, d.height, d.width);
    p->resId = d.id;
    p->constName = d.name;
    p->backColor = d.backColor;
    p->dimmed = d.dimmed ? 1 : 0;
    p->cb = d.callback;
    p->cbName = d.callbackName;
    for (const UirAttr &a : d.attributes)
        if (IsStoredPanelAttr(a.attribute)) p->extra.Set(a.attribute, a.value);
    for (const UirControl &c : d.controls) Instantiate(c, *p);
    if (d.hasMenuBar) {
        Model &m = M();
        auto b = std::make_unique<MenuBar>();
        b->handle = m.nextHandle++;
        b->panel = p->handle;
        for (const UirMenuNode &n : d.menu) {
            MenuNode node;
            node.id = n.id;
            node.parent = n.parent;
            node.kind = n.kind;
            node.name = n.name;
            node.text = n.text;
            node.checked = n.checked;
            node.dimmed = n.dimmed;
            node.bold = n.bold;
            node.cb = n.callback;
            b->nodes.push_back(node);
        }
        if (static_cast<size_t>(b->handle) >= m.bars.size()) m.bars.resize(static_cast<size_t>(b->handle) + 1);
        // The handle is copied to the panel before ownership of the bar moves into the model and b
        // becomes empty.
        p->menuBar = b->handle;
        m.bars[static_cast<size_t>(b->handle)] = std::move(b);
    }
    // b is empty by now, so the bar is found again through its handle, which works only once it is
    // stored in m.bars.
    if (d.hasMenuBar) MarkBar(*FindBar(p->menuBar));
    Wake();
    return p->handle;
}

}  // namespace

// Loads a panel description from a file and creates the panel. The mutex is released while the
// file is read, so other threads can use the model meanwhile. Loader errors are mapped to UI
// codes, with any other negative result reported as kUiErrResource.
int LoadPanel(int parent, const char *fileName, int resourceId)
{
    EnsureInit();
    if (fileName == nullptr || fileName[0] == '\0') return kUiErrBadArgument;
    {
        Lock lock(M().mu);
        // An early check, so a bad parent is reported without touching the file.
        if (parent != 0 && FindPanel(parent) == nullptr) return kUiErrBadPanel;
    }
    std::shared_ptr<const UirPanel> desc;
    int r = UirLoadPanel(fileName, resourceId, &desc);
    if (r == kUirErrFile) return kUiErrFile;
    if (r == kUirErrBadArgument) return kUiErrBadArgument;
    if (r < 0) return kUiErrResource;
    Lock lock(M().mu);
    // Checked again because the parent may have been discarded while the mutex was free.
    if (parent != 0 && FindPanel(parent) == nullptr) return kUiErrBadPanel;
    return Instantiate(*desc, parent);
}

// Creates an empty panel. Parent 0 makes it top-level; a height or width of 0 is accepted,
// negative sizes are refused, and a null title becomes an empty one.
int NewPanel(int parent, const char *title, int top, int left, int height, int width)
{
    EnsureInit();
    if (height < 0 || width < 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    if (parent != 0 && FindPanel(parent) == nullptr) return kUiErrBadPanel;
    return NewPanelLocked(parent, title, top, left, height, width)->handle;
}

// ---------------------------------------------------------------- showing

int DisplayPanel(int panel)
{
    EnsureInit();
    Model &m = M();
    Lock lock(m.mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    // Displaying a tab page does not switch to it: the panel becomes visible only if it already is
    // the active page. For other pages the call succeeds and leaves visibility unchanged.
    if (TabData *t = TabOf(*p)) {
        if (t->active == panel && !p->visible) p->visible = 1;
        MarkPanel(*p);
        return kUiOk;
    }
    p->visible = 1;
    // Only top-level panels become active. A child panel is made visible without changing the
    // active panel.
    if (p->parent == 0 && m.activePanel != panel) {
        m.activePanel = panel;
        MarkGlobal();
    }
    MarkPanel(*p);
    return kUiOk;
}

// Hides a panel, and also takes it off the popup stack wherever it sits, since a hidden popup left
// on top would block input to the others. If it was active, the topmost remaining popup becomes
// active, or none.
int HidePanel(int panel)
{
    EnsureInit();
    Model &m = M();
    Lock lock(m.mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    p->visible = 0;
    auto it = std::find(m.popups.begin(), m.popups.end(), panel);
    if (it != m.popups.end()) {
        m.popups.erase(it);
        MarkGlobal();
    }
    if (m.activePanel == panel) {
        m.activePanel = m.popups.empty() ? 0 : m.popups.back();
        MarkGlobal();
    }
    MarkPanel(*p);
    return kUiOk;
}

int DiscardPanel(int panel)
{
    EnsureInit();
    Lock lock(M().mu);
    if (FindPanel(panel) == nullptr) return kUiErrBadPanel;
    DiscardPanelLocked(panel);
    return kUiOk;
}

// Shows a top-level panel as the modal popup on top of the stack and makes it active. Child panels
// are refused.
int InstallPopup(int panel)
{
    EnsureInit();
    Model &m = M();
    Lock lock(m.mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    if (p->parent != 0) return kUiErrBadPanel;
    // Each panel is on the stack at most once, so installing it again moves it to the top: with
    // popups 3 and 5, installing 3 gives 5, 3.
    m.popups.erase(std::remove(m.popups.begin(), m.popups.end(), panel), m.popups.end());
    m.popups.push_back(panel);
    p->visible = 1;
    m.activePanel = panel;
    MarkPanel(*p);
    MarkGlobal();
    return kUiOk;
}

// Hides the topmost popup, or all of them if all is nonzero. An empty stack is not an error.
int RemovePopup(int all)
{
    EnsureInit();
    Model &m = M();
    Lock lock(m.mu);
    if (m.popups.empty()) return kUiOk;
    // The handles are taken off the stack first and hidden afterwards, so the fallback below sees
    // only the popups that remain.
    std::vector<int> gone;
    if (all) {
        gone = m.popups;
        m.popups.clear();
    } else {
        gone.push_back(m.popups.back());
        m.popups.pop_back();
    }
    for (int h : gone)
        if (Panel *p = FindPanel(h)) {
            p->visible = 0;
            MarkPanel(*p);
            if (m.activePanel == h) m.activePanel = 0;
        }
    // The active panel changes only if a removed popup held it. With popups 4 and 7 and 7 active,
    // removing one leaves 4 active; a different active panel stays as it is.
    if (m.activePanel == 0 && !m.popups.empty()) m.activePanel = m.popups.back();
    MarkGlobal();
    return kUiOk;
}

// Activates the top-level panel that contains the given one, so the active handle may differ from
// the argument. Visibility and the popup stack are not touched.
int SetActivePanel(int panel)
{
    EnsureInit();
    Model &m = M();
    Lock lock(m.mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    while (p->parent != 0) p = FindPanel(p->parent);
    m.activePanel = p->handle;
    MarkGlobal();
    return kUiOk;
}

int GetActivePanel(void)
{
    EnsureInit();
    Lock lock(M().mu);
    return M().activePanel;
}

int GetPanelMenuBar(int panel)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    return p->menuBar;
}

// ---------------------------------------------------------------- panel attributes

namespace {

// The setter behind all SetPanelAttribute overloads. The value arrives tagged with its kind, and a
// kind the attribute cannot use gives kUiErrTypeMismatch without changing the panel. Attributes
// that affect display leave the switch and reach MarkPanel; callback settings return early,
// unmarked.
int SetPanelAttr(int panel, int attr, const AV &a)
{
    EnsureInit();
    Model &m = M();
    Lock lock(m.mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    long long i;
    const char *s;
    // Attributes with no field of their own are kept as plain integers in extra, without a range
    // check.
    if (IsStoredPanelAttr(attr)) {
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        p->extra.Set(attr, static_cast<int>(i));
        MarkPanel(*p);
        return kUiOk;
    }
    switch (attr) {
    case ATTR_TITLE:
        if (!AsString(a, &s)) return kUiErrTypeMismatch;
        p->title = s;
        break;
    case ATTR_TOP:
    case ATTR_LEFT:
    case ATTR_WIDTH:
    case ATTR_HEIGHT:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        // Checked while the value is still a long long, so the narrowing to int below cannot lose
        // anything. Positions may be negative, sizes may not.
        if (i < -1000000 || i > 1000000) return kUiErrOutOfRange;
        if ((attr == ATTR_WIDTH || attr == ATTR_HEIGHT) && i < 0) return kUiErrOutOfRange;
        (attr == ATTR_TOP ? p->top : attr == ATTR_LEFT ? p->left : attr == ATTR_WIDTH ? p->width : p->height) =
            static_cast<int>(i);
        break;
    case ATTR_BACKCOLOR:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        if (i < 0 || i > VAL_TRANSPARENT) return kUiErrOutOfRange;
        p->backColor = static_cast<int>(i);
        break;
    case ATTR_VISIBLE:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        // Goes through the public calls so that the active panel and popup stack follow the
        // visibility. They lock the mutex again while it is held here, which requires a recursive
        // mutex.
        return i ? DisplayPanel(panel) : HidePanel(panel);
    case ATTR_DIMMED:
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        p->dimmed = i ? 1 : 0;
        break;
    case ATTR_CALLBACK_FUNCTION_POINTER:
        if (a.kind == AV::kPanelCb) {
            p->cb = a.pcb;
        } else {
            void *ptr;
            // Besides a panel callback, only a null pointer is accepted, and it clears the
            // callback. A non-null void pointer is a type mismatch.
            if (!AsPtr(a, &ptr) || ptr != nullptr) return kUiErrTypeMismatch;
            p->cb = nullptr;
        }
        // The name came from the resource description and belongs to the replaced callback, so it
        // is dropped.
        p->cbName.clear();
        return kUiOk;
    case ATTR_CALLBACK_DATA: {
        void *ptr;
        if (!AsPtr(a, &ptr)) return kUiErrTypeMismatch;
        p->cbData = ptr;
        return kUiOk;
    }
    default:
        return kUiErrBadAttribute;
    }
    MarkPanel(*p);
    return kUiOk;
}

// The getter behind the GetPanelAttribute overloads. The output target carries its expected kind
// and is checked before the mutex is taken. Some values are derived: ATTR_ACTIVE compares with the
// active handle, and the menu height is 0 unless the panel has a bar.
int GetPanelAttr(int panel, int attr, const AO &o)
{
    EnsureInit();
    if (!o.Valid()) return kUiErrBadArgument;
    Model &m = M();
    Lock lock(m.mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    int stored;
    if (IsStoredPanelAttr(attr)) {
        // 571: a panel shows its title bar and frame until told otherwise.
        if (!p->extra.Get(attr, &stored)) stored = attr == 571 ? 1 : 0;
        return PutInt(o, stored);
    }
    switch (attr) {
    case ATTR_TITLE: return PutString(o, p->title);
    case ATTR_TOP: return PutInt(o, p->top);
    case ATTR_LEFT: return PutInt(o, p->left);
    case ATTR_WIDTH: return PutInt(o, p->width);
    case ATTR_HEIGHT: return PutInt(o, p->height);
    case ATTR_BACKCOLOR: return PutInt(o, p->backColor);
    case ATTR_VISIBLE: return PutInt(o, p->visible);
    case ATTR_DIMMED: return PutInt(o, p->dimmed);
    case ATTR_ACTIVE: return PutInt(o, m.activePanel == panel ? 1 : 0);
    case ATTR_PANEL_PARENT: return PutInt(o, p->parent);
    case ATTR_PANEL_MENU_BAR: return PutInt(o, p->menuBar);
    case ATTR_MENU_HEIGHT: return PutInt(o, p->menuBar > 0 ? MenuBarHeight() : 0);
    case ATTR_RESOURCE_ID: return PutInt(o, p->resId);
    case ATTR_CONSTANT_NAME: return PutString(o, p->constName);
    case ATTR_CALLBACK_NAME: return PutString(o, p->cbName);
    case ATTR_CALLBACK_DATA: return PutPtr(o, p->cbData);
    case ATTR_CALLBACK_FUNCTION_POINTER:
        // A callback can be read only through the matching overload, because the target pointer is
        // written directly.
        if (o.kind != AO::kPanelCb) return kUiErrTypeMismatch;
        *o.pcb = p->cb;
        return kUiOk;
    default: return kUiErrBadAttribute;
    }
}

}  // namespace

int SetPanelAttribute(int panel, int attribute, int value) { return SetPanelAttr(panel, attribute, AV::Int(value)); }
int SetPanelAttribute(int panel, int attribute, double value) { return SetPanelAttr(panel, attribute, AV::Dbl(value)); }
// A null string stops here and never becomes a string value for SetPanelAttr.
int SetPanelAttribute(int panel, int attribute, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return SetPanelAttr(panel, attribute, AV::Str(value));
}
// Tags the value as a panel callback, which lets SetPanelAttr tell a function pointer from a plain
// data pointer.
int SetPanelAttribute(int panel, int attribute, PanelCallbackPtr value)
{
    AV a;
    a.kind = AV::kPanelCb;
    a.pcb = value;
    return SetPanelAttr(panel, attribute, a);
}
int SetPanelAttribute(int panel, int attribute, void *value) { return SetPanelAttr(panel, attribute, AV::Ptr(value)); }

int GetPanelAttribute(int panel, int attribute, int *value)
{
    AO o;
    o.kind = AO::kInt;
    o.i = value;
    return GetPanelAttr(panel, attribute, o);
}
int GetPanelAttribute(int panel, int attribute, char *buffer, int bufferSize)
{
    AO o;
    o.kind = AO::kString;
    o.buf = buffer;
    o.size = bufferSize;
    return GetPanelAttr(panel, attribute, o);
}
int GetPanelAttribute(int panel, int attribute, PanelCallbackPtr *value)
{
    AO o;
    o.kind = AO::kPanelCb;
    o.pcb = value;
    return GetPanelAttr(panel, attribute, o);
}
int GetPanelAttribute(int panel, int attribute, void **value)
{
    AO o;
    o.kind = AO::kPtr;
    o.p = value;
    return GetPanelAttr(panel, attribute, o);
}

// Has the attached view write a picture of the panel to a file. Without a view, or if it offers no
// such hook, the result is kUiErrNotSupported.
int SavePanelDisplayToFile(int panel, int scope, Rect area, int maxWidth, int maxHeight,
                           const char *fileName)
{
    EnsureInit();
    if (fileName == nullptr || fileName[0] == '\0') return kUiErrBadArgument;
    UiViewHooks hooks;
    {
        Lock lock(M().mu);
        if (FindPanel(panel) == nullptr) return kUiErrBadPanel;
        if (!M().viewOn || M().hooks.savePanelPicture == nullptr) return kUiErrNotSupported;
        // The hooks are copied under the mutex and called after its release, so other threads are
        // not held up while the file is written. The panel may therefore be discarded before the
        // hook runs, and the hook has to look up the handle itself.
        hooks = M().hooks;
    }
    int r = hooks.savePanelPicture(hooks.ctx, panel, scope, area, maxWidth, maxHeight, fileName);
    return r < 0 ? kUiErrFile : kUiOk;
}

// Prints through the view in the same way as saving: check and copy under the mutex, then call
// without it. The file name is optional, and the hook receives an empty string in place of null.
int PrintPanel(int panel, const char *fileName, int scope, int area, int interactive)
{
    EnsureInit();
    UiViewHooks hooks;
    {
        Lock lock(M().mu);
        if (FindPanel(panel) == nullptr) return kUiErrBadPanel;
        if (!M().viewOn || M().hooks.printPanel == nullptr) return kUiErrNotSupported;
        hooks = M().hooks;
    }
    int r = hooks.printPanel(hooks.ctx, panel, fileName ? fileName : "", scope, area, interactive);
    return r < 0 ? kUiErrFile : kUiOk;
}

// ---------------------------------------------------------------- menu bars

namespace {

// The setter behind the SetMenuBarAttribute overloads. Id 0 means the bar itself, which can only
// be dimmed; other ids are looked up among its nodes. Which attributes are allowed depends on
// whether the node is an item, a menu or a separator.
int SetMenuAttr(int menuBar, int id, int attr, const AV &a)
{
    EnsureInit();
    Lock lock(M().mu);
    MenuBar *b = FindBar(menuBar);
    if (b == nullptr) return kUiErrBadMenu;
    long long i;
    const char *s;
    if (id == 0) {
        if (attr != ATTR_DIMMED) return kUiErrBadAttribute;
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        b->dimmed = i ? 1 : 0;
        MarkBar(*b);
        return kUiOk;
    }
    MenuNode *n = b->Find(id);
    if (n == nullptr) return kUiErrBadMenu;
    bool item = n->kind == UI_MENU_ITEM, menu = n->kind == UI_MENU_MENU;
    switch (attr) {
    case ATTR_DIMMED:
    case ATTR_CHECKED:
    case ATTR_BOLD:
        // Separators have none of these states, and a menu can be dimmed but not checked or bold.
        if (n->kind == UI_MENU_SEPARATOR || (!item && attr != ATTR_DIMMED)) return kUiErrBadAttribute;
        if (!AsInt(a, &i)) return kUiErrTypeMismatch;
        (attr == ATTR_DIMMED ? n->dimmed : attr == ATTR_CHECKED ? n->checked : n->bold) = i ? 1 : 0;
        break;
    case ATTR_ITEM_NAME:
    case ATTR_MENU_NAME:
        // Both names live in the node's text field; the attribute has to match the node's kind, so
        // asking for an item name on a menu is an error.
        if ((attr == ATTR_ITEM_NAME && !item) || (attr == ATTR_MENU_NAME && !menu)) return kUiErrBadAttribute;
        if (!AsString(a, &s)) return kUiErrTypeMismatch;
        n->text = s;
        break;
    case ATTR_CALLBACK_FUNCTION_POINTER:
        if (!item) return kUiErrBadAttribute;
        if (a.kind == AV::kMenuCb) {
            n->cb = a.mcb;
        } else {
            void *ptr;
            // As for panels, a null pointer clears the callback and other plain pointers are
            // refused.
            if (!AsPtr(a, &ptr) || ptr != nullptr) return kUiErrTypeMismatch;
            n->cb = nullptr;
        }
        return kUiOk;
    case ATTR_CALLBACK_DATA: {
        if (!item) return kUiErrBadAttribute;
        void *ptr;
        if (!AsPtr(a, &ptr)) return kUiErrTypeMismatch;
        n->data = ptr;
        return kUiOk;
    }
    default:
        return kUiErrBadAttribute;
    }
    MarkBar(*b);
    return kUiOk;
}

// Mirrors SetMenuAttr for reading, with the same meaning of id 0. Dimming and the constant name
// can be read from any node; the other attributes are limited to items or menus.
int GetMenuAttr(int menuBar, int id, int attr, const AO &o)
{
    EnsureInit();
    if (!o.Valid()) return kUiErrBadArgument;
    Lock lock(M().mu);
    MenuBar *b = FindBar(menuBar);
    if (b == nullptr) return kUiErrBadMenu;
    if (id == 0) {
        if (attr != ATTR_DIMMED) return kUiErrBadAttribute;
        return PutInt(o, b->dimmed);
    }
    MenuNode *n = b->Find(id);
    if (n == nullptr) return kUiErrBadMenu;
    bool item = n->kind == UI_MENU_ITEM, menu = n->kind == UI_MENU_MENU;
    switch (attr) {
    case ATTR_DIMMED: return PutInt(o, n->dimmed);
    case ATTR_CHECKED: return item ? PutInt(o, n->checked) : kUiErrBadAttribute;
    case ATTR_BOLD: return item ? PutInt(o, n->bold) : kUiErrBadAttribute;
    case ATTR_ITEM_NAME: return item ? PutString(o, n->text) : kUiErrBadAttribute;
    case ATTR_MENU_NAME: return menu ? PutString(o, n->text) : kUiErrBadAttribute;
    case ATTR_CONSTANT_NAME: return PutString(o, n->name);
    case ATTR_CALLBACK_DATA: return item ? PutPtr(o, n->data) : kUiErrBadAttribute;
    case ATTR_CALLBACK_FUNCTION_POINTER:
        if (!item) return kUiErrBadAttribute;
        if (o.kind != AO::kMenuCb) return kUiErrTypeMismatch;
        *o.mcb = n->cb;
        return kUiOk;
    default: return kUiErrBadAttribute;
    }
}

}  // namespace

int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value) { return SetMenuAttr(menuBar, menuOrItem, attribute, AV::Int(value)); }
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return SetMenuAttr(menuBar, menuOrItem, attribute, AV::Str(value));
}
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, MenuCallbackPtr value)
{
    AV a;
    a.kind = AV::kMenuCb;
    a.mcb = value;
    return SetMenuAttr(menuBar, menuOrItem, attribute, a);
}
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, void *value) { return SetMenuAttr(menuBar, menuOrItem, attribute, AV::Ptr(value)); }

int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int *value)
{
    AO o;
    o.kind = AO::kInt;
    o.i = value;
    return GetMenuAttr(menuBar, menuOrItem, attribute, o);
}
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, char *buffer, int bufferSize)
{
    AO o;
    o.kind = AO::kString;
    o.buf = buffer;
    o.size = bufferSize;
    return GetMenuAttr(menuBar, menuOrItem, attribute, o);
}
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, MenuCallbackPtr *value)
{
    AO o;
    o.kind = AO::kMenuCb;
    o.mcb = value;
    return GetMenuAttr(menuBar, menuOrItem, attribute, o);
}

// Removes a menu or item by flagging its node and those below it. The nodes stay in the vector, so
// code that walks b->nodes has to skip the removed ones.
int DiscardMenuItem(int menuBar, int menuItem)
{
    EnsureInit();
    Lock lock(M().mu);
    MenuBar *b = FindBar(menuBar);
    if (b == nullptr) return kUiErrBadMenu;
    MenuNode *n = b->Find(menuItem);
    if (n == nullptr) return kUiErrBadMenu;
    n->removed = true;
    // A removed menu takes its entries with it.
    bool more = true;
    // Repeats until a pass changes nothing, so the result does not depend on node order. If menu 1
    // is removed and the nodes are listed as 1, 6 (in 5), 5 (in 1), the first pass flags 5, the
    // second 6, and the third ends the loop.
    while (more) {
        more = false;
        for (MenuNode &e : b->nodes) {
            if (e.removed) continue;
            MenuNode *parent = nullptr;
            for (MenuNode &q : b->nodes)
                if (q.id == e.parent) parent = &q;
            // Parent 0 marks a top-level node, which goes only when it is removed itself.
            if (e.parent != 0 && parent != nullptr && parent->removed) {
                e.removed = true;
                more = true;
            }
        }
    }
    MarkBar(*b);
    return kUiOk;
}

// ---------------------------------------------------------------- context menus

namespace {

// Common lookup for the context menu calls. It returns the control and sets *pp on success; on
// failure it returns null, leaves *pp unset and puts the reason in *status. The caller must hold
// the mutex for as long as it uses the pointers.
Control *MenuCtrl(int panel, int control, Panel **pp, int *status)
{
    Panel *p = FindPanel(panel);
    if (p == nullptr) {
        *status = kUiErrBadPanel;
        return nullptr;
    }
    Control *c = FindCtrl(p, control);
    if (c == nullptr) {
        *status = kUiErrBadControl;
        return nullptr;
    }
    *pp = p;
    *status = kUiOk;
    return c;
}

// Inserts an item or separator into a control's context menu and returns its new id. beforeItem is
// the id of an existing entry, not a position; -1 appends.
int InsertMenuEntry(int panel, int control, int beforeItem, const CtrlMenuItem &entry)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p;
    int status;
    Control *c = MenuCtrl(panel, control, &p, &status);
    if (c == nullptr) return status;
    auto pos = c->menu.end();
    if (beforeItem != -1) {
        pos = std::find_if(c->menu.begin(), c->menu.end(),
                           [&](const CtrlMenuItem &e) { return e.id == beforeItem; });
        // An unknown beforeItem fails before an id is taken, so the menu and the counter stay
        // unchanged.
        if (pos == c->menu.end()) return kUiErrBadMenu;
    }
    CtrlMenuItem e = entry;
    // Ids come from a counter on the control and do not depend on position, so they stay valid
    // when other entries are inserted or removed.
    e.id = c->nextMenuId++;
    c->menu.insert(pos, e);
    MarkCtrl(*p, *c);
    return e.id;
}

}  // namespace

// A null callback is accepted, but the label is required. The model set-up and the mutex are left
// to InsertMenuEntry.
int NewCtrlMenuItem(int panel, int control, const char *itemLabel, int beforeItem,
                    CtrlMenuCallbackPtr callback, void *callbackData)
{
    if (itemLabel == nullptr) return kUiErrBadArgument;
    CtrlMenuItem e;
    e.label = itemLabel;
    e.cb = callback;
    e.data = callbackData;
    return InsertMenuEntry(panel, control, beforeItem, e);
}

int InsertCtrlMenuSeparator(int panel, int control, int beforeItem)
{
    CtrlMenuItem e;
    e.separator = true;
    return InsertMenuEntry(panel, control, beforeItem, e);
}

// Hides a built-in entry, which is recognised by its negative id. The entry stays in the menu with
// its hidden flag set, so hiding it twice also succeeds.
int HideBuiltInCtrlMenuItem(int panel, int control, int builtInItem)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p;
    int status;
    Control *c = MenuCtrl(panel, control, &p, &status);
    if (c == nullptr) return status;
    if (builtInItem >= 0) return kUiErrBadMenu;
    for (CtrlMenuItem &e : c->menu)
        if (e.id == builtInItem) {
            e.hidden = true;
            MarkCtrl(*p, *c);
            return kUiOk;
        }
    return kUiErrBadMenu;
}

// Erases an entry the program added, which may be a separator. Ids of 0 or below are refused, so
// built-in entries can only be hidden, not erased.
int DiscardCtrlMenuItem(int panel, int control, int menuItem)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p;
    int status;
    Control *c = MenuCtrl(panel, control, &p, &status);
    if (c == nullptr) return status;
    if (menuItem <= 0) return kUiErrBadMenu;
    auto it = std::find_if(c->menu.begin(), c->menu.end(),
                           [&](const CtrlMenuItem &e) { return e.id == menuItem; });
    if (it == c->menu.end()) return kUiErrBadMenu;
    c->menu.erase(it);
    MarkCtrl(*p, *c);
    return kUiOk;
}
