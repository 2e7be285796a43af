// User input from a view or a test: checks that the user could act, sets
// the value, and queues the events the action raises.
#include <algorithm>

#include "platform/ui/model.h"

using namespace ui;

namespace {

// Outcome of Allowed. Test status, not the pointers: a blocked control still has both p and c set,
// while a bad panel leaves both null.
struct IRef {
    Panel *p = nullptr;
    Control *c = nullptr;
    int status = kUiOk;
};

// Call with M().mu held, and keep it held for as long as p or c is used, since they point at live
// model objects. Handles are checked before permission, so a bad panel or control is reported as
// such and not as kUiErrBlocked.
IRef Allowed(int panel, int control)
{
    IRef r;
    r.p = FindPanel(panel);
    if (r.p == nullptr) {
        r.status = kUiErrBadPanel;
        return r;
    }
    r.c = FindCtrl(r.p, control);
    if (r.c == nullptr) {
        r.status = kUiErrBadControl;
        return r;
    }
    if (!InputAllowed(r.p, r.c)) r.status = kUiErrBlocked;
    return r;
}

// In this file mouse events carry y in e1 and x in e2, and table events carry the row in e1 and
// the column in e2.
Event CtrlEvent(int panel, int control, int event, int e1 = 0, int e2 = 0)
{
    Event e;
    e.kind = Event::kCtrl;
    e.handle = panel;
    e.id = control;
    e.event = event;
    e.e1 = e1;
    e.e2 = e2;
    return e;
}

// Takes no lock and wakes nobody: the caller holds M().mu, and calls Wake once it has let go of
// it.
void Queue(const Event &e) { M().queue.push_back(e); }

// Has no indicator check, so these events also reach controls that the user cannot edit.
int ClickEvent(int panel, int control, int event)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        // The reported point is the control's centre, rounded down by integer division: top 10 and
        // height 25 give y = 22.
        int y = r.c->top + r.c->height / 2, x = r.c->left + r.c->width / 2;
        Queue(CtrlEvent(panel, control, event, y, x));
    }
    // Called after the block has released the lock, so a woken thread does not find it still held
    // here. The error returns above skip it because they queued nothing.
    Wake();
    return kUiOk;
}

// Reads the value, lets set write it, then reads it again to decide on EVENT_VAL_CHANGED. Setting
// 5 over 5 therefore queues only EVENT_COMMIT; setting 6 over 5 queues both, the change first. All
// of it happens under one lock, so no other lock holder can alter the value between the two reads.
template <typename SetFn>
int UserValue(int panel, int control, SetFn set)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        if (r.c->mode == VAL_INDICATOR) return kUiErrBlocked;
        std::string before;
        double num = 0;
        bool text = HasStringValue(*r.c);
        // A negative result means there was no readable old value; the comparison below then
        // counts a successful set as a change.
        int got = text ? GetStrLocked(*r.c, &before) : GetNumLocked(*r.c, &num);
        int res = set(*r.p, *r.c);
        if (res < 0) return res;
        bool changed;
        if (text) {
            std::string after;
            GetStrLocked(*r.c, &after);
            changed = got < 0 || after != before;
        } else {
            double now = 0;
            GetNumLocked(*r.c, &now);
            changed = got < 0 || now != num;
        }
        if (changed) Queue(CtrlEvent(panel, control, EVENT_VAL_CHANGED));
        Queue(CtrlEvent(panel, control, EVENT_COMMIT));
    }
    Wake();
    return kUiOk;
}

// Table counterpart of UserValue. Cells count from 1, with y as the row and x as the column: in a
// table of 3 rows and 4 columns, y = 3, x = 4 is the last cell, and y = 0 or y = 4 gives
// kUiErrBadCell.
template <typename SetFn>
int UserCell(int panel, int control, Point cell, SetFn set)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        if (r.c->style != CTRL_TABLE) return kUiErrBadControl;
        TableData &t = *r.c->table;
        if (cell.y < 1 || cell.y > t.rows || cell.x < 1 || cell.x > t.cols) return kUiErrBadCell;
        Cell &target = t.At(cell.y, cell.x);
        if (r.c->mode == VAL_INDICATOR || target.mode == VAL_INDICATOR || target.dimmed) return kUiErrBlocked;
        // Must be a copy, because set overwrites target.v in place.
        Value old = target.v;
        int res = set(target);
        if (res < 0) return res;
        // A successful edit moves the active cell here and clears the selection, even when the
        // value stays the same. A refused one leaves both alone.
        t.active = cell;
        t.selection = Rect{0, 0, 0, 0};
        MarkCtrl(*r.p, *r.c);
        // Comparing both members lets the numeric and the string setters share this test.
        bool changed = old.num != target.v.num || old.str != target.v.str;
        if (changed) Queue(CtrlEvent(panel, control, EVENT_VAL_CHANGED, cell.y, cell.x));
        Queue(CtrlEvent(panel, control, EVENT_COMMIT, cell.y, cell.x));
    }
    Wake();
    return kUiOk;
}

int PanelEvent(int panel, int event)
{
    Event e;
    e.kind = Event::kPanel;
    e.handle = panel;
    e.event = event;
    Queue(e);
    return kUiOk;
}

// Takes FindPanel's result unchecked and turns null into kUiErrBadPanel. The null control passed
// to InputAllowed asks about the panel alone.
int TopLevelInput(Panel *p)
{
    if (p == nullptr) return kUiErrBadPanel;
    if (!InputAllowed(p, nullptr)) return kUiErrBlocked;
    return kUiOk;
}

}  // namespace

// Queues the click first, then what follows from it. The control's value is not written here: a
// kToggle event stands in the queue ahead of the change and commit events.
int UiInputClick(int panel, int control)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        Control &c = *r.c;
        int y = c.top + c.height / 2, x = c.left + c.width / 2;
        Queue(CtrlEvent(panel, control, EVENT_LEFT_CLICK, y, x));
        bool toggles = (c.style == CTRL_CHECK_BOX || c.style == CTRL_TOGGLE_BUTTON ||
                        c.style == CTRL_RADIO_BUTTON) &&
                       c.mode != VAL_INDICATOR;
        if (toggles) {
            Event t;
            t.kind = Event::kToggle;
            t.handle = panel;
            t.id = control;
            Queue(t);
            // A radio button that is already on gets no EVENT_VAL_CHANGED, only the toggle and the
            // commit. Check boxes and toggle buttons get it on each click.
            if (c.style != CTRL_RADIO_BUTTON || c.v.num == 0)
                Queue(CtrlEvent(panel, control, EVENT_VAL_CHANGED));
            Queue(CtrlEvent(panel, control, EVENT_COMMIT));
        } else if (c.style == CTRL_COMMAND_BUTTON && c.mode != VAL_INDICATOR) {
            Queue(CtrlEvent(panel, control, EVENT_COMMIT));
        }
    }
    Wake();
    return kUiOk;
}

int UiInputRightClick(int panel, int control) { return ClickEvent(panel, control, EVENT_RIGHT_CLICK); }
int UiInputRightDoubleClick(int panel, int control) { return ClickEvent(panel, control, EVENT_RIGHT_DOUBLE_CLICK); }
// Sent through ClickEvent, so this commit carries the control's centre in e1 and e2, whereas one
// from UserValue carries zeros.
int UiInputCommit(int panel, int control) { return ClickEvent(panel, control, EVENT_COMMIT); }

int UiInputSetVal(int panel, int control, int value)
{
    return UserValue(panel, control, [&](Panel &p, Control &c) { return SetNumLocked(p, c, value); });
}
int UiInputSetVal(int panel, int control, double value)
{
    return UserValue(panel, control, [&](Panel &p, Control &c) { return SetNumLocked(p, c, value); });
}
int UiInputSetVal(int panel, int control, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return UserValue(panel, control, [&](Panel &p, Control &c) { return SetStrLocked(p, c, value); });
}
// UserValue compares values, not indices, so moving between two items that read back the same
// value queues only the commit.
int UiInputSetIndex(int panel, int control, int index)
{
    return UserValue(panel, control, [&](Panel &p, Control &c) {
        // The cast gives both returns the type int, as the lambda's deduced return type requires.
        if (!IsList(c.style)) return static_cast<int>(kUiErrBadControl);
        return SetCtrlAttrLocked(p, c, ATTR_CTRL_INDEX, AV::Int(index));
    });
}

int UiInputSetTableCellVal(int panel, int control, Point cell, int value)
{
    // The cast selects the double overload; without it this function would call itself without
    // end.
    return UiInputSetTableCellVal(panel, control, cell, static_cast<double>(value));
}
int UiInputSetTableCellVal(int panel, int control, Point cell, double value)
{
    return UserCell(panel, control, cell, [&](Cell &c) {
        if (c.type != VAL_CELL_NUMERIC) return static_cast<int>(kUiErrTypeMismatch);
        // Only fills the setter's out parameter; UserCell makes its own comparison.
        bool changed;
        return SetValueNum(c.v, value, &changed);
    });
}
int UiInputSetTableCellVal(int panel, int control, Point cell, const char *value)
{
    if (value == nullptr) return kUiErrBadArgument;
    return UserCell(panel, control, cell, [&](Cell &c) {
        if (c.type != VAL_CELL_STRING) return static_cast<int>(kUiErrTypeMismatch);
        bool changed;
        return SetValueStr(c.v, value, &changed);
    });
}

// Checks permission under the lock, then passes on the handles, because r's pointers must not be
// used once the block ends. The cell's range is not checked here, and the callee's status is
// returned as it is.
int UiInputSetActiveTableCell(int panel, int control, Point cell)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        if (r.c->style != CTRL_TABLE) return kUiErrBadControl;
    }
    return SetActiveTableCell(panel, control, cell);
}

int UiInputSelectTableRange(int panel, int control, Rect selection)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        if (r.c->style != CTRL_TABLE) return kUiErrBadControl;
    }
    return SetTableSelection(panel, control, selection);
}

int UiInputMouseUp(int panel, int control, int button, int x, int y)
{
    EnsureInit();
    if (button != UI_MOUSE_LEFT && button != UI_MOUSE_RIGHT) return kUiErrBadArgument;
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        // Only controls with extMouse set accept button releases and pointer moves; others report
        // kUiErrBlocked.
        if (!r.c->extMouse) return kUiErrBlocked;
        Queue(CtrlEvent(panel, control, button == UI_MOUSE_LEFT ? EVENT_LEFT_CLICK_UP : EVENT_RIGHT_CLICK_UP, y, x));
    }
    Wake();
    return kUiOk;
}

int UiInputMouseMove(int panel, int control, int x, int y)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        if (!r.c->extMouse) return kUiErrBlocked;
        Clock::time_point now = Clock::now();
        // Limits the rate of move events. With minPeriod 0.05, after a move queued at 0 s one at
        // 0.03 s is dropped and one at 0.06 s is queued. A dropped move still returns kUiOk and
        // leaves lastMove alone; updating it would let a steady stream of moves suppress itself
        // for good.
        if (std::chrono::duration<double>(now - r.c->lastMove).count() < r.c->minPeriod) return kUiOk;
        r.c->lastMove = now;
        Queue(CtrlEvent(panel, control, EVENT_MOUSE_POINTER_MOVE, y, x));
    }
    Wake();
    return kUiOk;
}

// Only queues EVENT_CLOSE; the panel itself is left as it is.
int UiInputClosePanel(int panel)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        int r = TopLevelInput(FindPanel(panel));
        if (r < 0) return r;
        PanelEvent(panel, EVENT_CLOSE);
    }
    Wake();
    return kUiOk;
}

int UiInputMovePanel(int panel, int top, int left)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        Panel *p = FindPanel(panel);
        int r = TopLevelInput(p);
        if (r < 0) return r;
        // The new position is stored before the event is queued, under the same lock, so whoever
        // handles the event can already read it.
        p->top = top;
        p->left = left;
        MarkPanel(*p);
        PanelEvent(panel, EVENT_PANEL_MOVE);
    }
    Wake();
    return kUiOk;
}

int UiInputResizePanel(int panel, int height, int width)
{
    EnsureInit();
    // Zero is accepted as a size; negative sizes are refused before the panel is looked up.
    if (height < 0 || width < 0) return kUiErrBadArgument;
    {
        Lock lock(M().mu);
        Panel *p = FindPanel(panel);
        int r = TopLevelInput(p);
        if (r < 0) return r;
        p->height = height;
        p->width = width;
        MarkPanel(*p);
        PanelEvent(panel, EVENT_PANEL_SIZE);
    }
    Wake();
    return kUiOk;
}

int UiInputPickMenuItem(int menuBar, int menuItem)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        MenuBar *b = FindBar(menuBar);
        if (b == nullptr) return kUiErrBadMenu;
        MenuNode *n = b->Find(menuItem);
        if (n == nullptr || n->kind != UI_MENU_ITEM) return kUiErrBadMenu;
        Panel *p = FindPanel(b->panel);
        // A bar whose panel cannot be found counts as blocked, not as a bad panel.
        if (p == nullptr || !InputAllowed(p, nullptr) || b->dimmed) return kUiErrBlocked;
        // Climbs from the item to the top, where parent is 0, so a dimmed submenu blocks
        // everything below it. For item 7 under submenu 3, both 7 and 3 are tested.
        for (MenuNode *q = n; q != nullptr; q = q->parent != 0 ? b->Find(q->parent) : nullptr)
            if (q->dimmed) return kUiErrBlocked;
        Event e;
        e.kind = Event::kMenu;
        e.handle = menuBar;
        e.id = menuItem;
        Queue(e);
    }
    Wake();
    return kUiOk;
}

int UiInputPickCtrlMenuItem(int panel, int control, int menuItem)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        IRef r = Allowed(panel, control);
        if (r.status < 0) return r.status;
        const CtrlMenuItem *it = nullptr;
        for (const CtrlMenuItem &e : r.c->menu)
            if (e.id == menuItem) it = &e;
        // Separators count as no item at all, while a hidden item exists but is blocked. Negative
        // ids pass through both checks too before they succeed without an event.
        if (it == nullptr || it->separator) return kUiErrBadMenu;
        if (it->hidden) return kUiErrBlocked;
        if (menuItem < 0) return kUiOk;  // built-in items have no behaviour here
        Event e;
        e.kind = Event::kCtrlMenu;
        e.handle = panel;
        e.id = control;
        e.item = menuItem;
        Queue(e);
    }
    Wake();
    return kUiOk;
}

// Fails with kUiErrNoSuchItem when no main callback is set. The lock covers only that check and is
// released before Post; how travels in e1.
int UiInputEndTask(int how)
{
    EnsureInit();
    {
        Lock lock(M().mu);
        if (M().mainCb == nullptr) return kUiErrNoSuchItem;
    }
    Event e;
    e.kind = Event::kMain;
    e.event = EVENT_END_TASK;
    e.e1 = how;
    Post(e);
    return kUiOk;
}
