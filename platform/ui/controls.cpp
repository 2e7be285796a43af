// Controls: creation, values, attributes, rings and lists, text boxes,
// timers and tool tips.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/model.h"

namespace ui {

// ---------------------------------------------------------------- attribute values

bool AsInt(const AV &a, long long *v)
{
    // An integer argument is passed through unchanged, so the long long callers can range-check it
    // before they narrow it to int.
    if (a.kind == AV::kInt) {
        *v = a.i;
        return true;
    }
    // NaN and infinities fail here, as does a magnitude of 9e18 or more. That bound lies just
    // under the long long limit of about 9.22e18, so the rounded result still fits.
    if (a.kind == AV::kDouble && std::isfinite(a.d) && std::fabs(a.d) < 9e18) {
        *v = RoundToInt(a.d);
        return true;
    }
    return false;
}

// Reads a number from an int or double argument. NaN and infinity pass through, so cases that
// can't use them, such as the range and interval attributes, test for them after this call.
bool AsDouble(const AV &a, double *v)
{
    if (a.kind == AV::kInt) {
        *v = static_cast<double>(a.i);
        return true;
    }
    if (a.kind == AV::kDouble) {
        *v = a.d;
        return true;
    }
    return false;
}

// Hands back the caller's own pointer, not a copy, so the text must be stored before the public
// call returns. A null string fails instead of counting as empty text.
bool AsString(const AV &a, const char **v)
{
    if (a.kind != AV::kString || a.s == nullptr) return false;
    *v = a.s;
    return true;
}

bool AsPtr(const AV &a, void **v)
{
    if (a.kind == AV::kPtr) {
        *v = a.p;
        return true;
    }
    // A literal 0 picks the int overload of SetCtrlAttribute, not the void * one. Taking integer 0
    // as a null pointer lets such a call clear callback data or a callback function.
    if (a.kind == AV::kInt && a.i == 0) {
        *v = nullptr;
        return true;
    }
    return false;
}

// Tells whether the target can be written to. GetAttr asks this once before it takes the lock; the
// Put functions below then write through the pointers without testing them again. A text buffer
// also needs a size above zero.
bool AO::Valid() const
{
    switch (kind) {
    case kInt: return i != nullptr;
    case kUnsigned: return u != nullptr;
    case kDouble: return d != nullptr;
    case kString: return buf != nullptr && size > 0;
    case kCtrlCb: return ccb != nullptr;
    case kPanelCb: return pcb != nullptr;
    case kMenuCb: return mcb != nullptr;
    case kPtr: return p != nullptr;
    }
    // Reached when kind holds a value outside the cases above; such a target is refused.
    return false;
}

// Stores an integer in whichever numeric type the caller asked for. The cast to int or unsigned
// narrows without a check. A text, pointer or callback target gives a type mismatch, as no number
// is turned into text here.
int PutInt(const AO &o, long long v)
{
    switch (o.kind) {
    case AO::kInt: *o.i = static_cast<int>(v); return kUiOk;
    case AO::kUnsigned: *o.u = static_cast<unsigned>(v); return kUiOk;
    case AO::kDouble: *o.d = static_cast<double>(v); return kUiOk;
    default: return kUiErrTypeMismatch;
    }
}

// The counterpart of PutInt for attributes held as double. Integer targets go through RoundToInt,
// because a bare cast would cut off the fraction.
int PutDouble(const AO &o, double v)
{
    switch (o.kind) {
    case AO::kInt: *o.i = static_cast<int>(RoundToInt(v)); return kUiOk;
    case AO::kUnsigned: *o.u = static_cast<unsigned>(RoundToInt(v)); return kUiOk;
    case AO::kDouble: *o.d = v; return kUiOk;
    default: return kUiErrTypeMismatch;
    }
}

// Copies text into the caller's buffer and returns whatever CopyText returns, so that status
// reaches the public caller unchanged.
int PutString(const AO &o, const std::string &v)
{
    if (o.kind != AO::kString) return kUiErrTypeMismatch;
    return CopyText(v, o.buf, o.size);
}

int PutPtr(const AO &o, void *v)
{
    if (o.kind != AO::kPtr) return kUiErrTypeMismatch;
    *o.p = v;
    return kUiOk;
}

// ---------------------------------------------------------------- kinds

bool IsBinary(int s)
{
    // These styles hold a two-state value. SetNumLocked relies on this test to reduce their value
    // to 0 or 1, and the on and off colors are accepted for these styles alone.
    return s == CTRL_TOGGLE_BUTTON || s == CTRL_RADIO_BUTTON || s == CTRL_CHECK_BOX ||
           s == CTRL_ROUND_LED || s == CTRL_SQUARE_LED;
}

bool IsList(int s) { return s == CTRL_RING || s == CTRL_LIST_BOX; }

static bool IsNumericKind(int s) { return s == CTRL_NUMERIC || s == CTRL_PROGRESS_BAR; }

static bool IsStringKind(int s) { return s == CTRL_STRING || s == CTRL_TEXT_MSG || s == CTRL_TEXT_BOX; }

// A ring or list box has no fixed answer: its data type decides whether it counts as numeric here
// or as string in HasStringValue. Styles such as tables, canvases, timers and command buttons are
// in neither group, which is how callers tell a wrong type from a control without a value.
bool HasNumericValue(const Control &c)
{
    return IsNumericKind(c.style) || IsBinary(c.style) || (IsList(c.style) && IsNumericType(c.v.dataType));
}

bool HasStringValue(const Control &c)
{
    return IsStringKind(c.style) || (IsList(c.style) && c.v.dataType == VAL_STRING);
}

static bool HasValue(const Control &c) { return HasNumericValue(c) || HasStringValue(c); }

// Starting sizes in width and height order. A text message starts at 0 by 0 because FitTextToSize
// computes its size from the text once the text or its font settings change.
static void DefaultSize(int style, int *w, int *h)
{
    switch (style) {
    case CTRL_NUMERIC: *w = 80; *h = 20; break;
    case CTRL_STRING: *w = 120; *h = 20; break;
    case CTRL_TEXT_MSG: *w = 0; *h = 0; break;
    case CTRL_TEXT_BOX: *w = 200; *h = 100; break;
    case CTRL_COMMAND_BUTTON:
    case CTRL_TOGGLE_BUTTON: *w = 80; *h = 25; break;
    case CTRL_RADIO_BUTTON:
    case CTRL_CHECK_BOX:
    case CTRL_ROUND_LED:
    case CTRL_SQUARE_LED: *w = 16; *h = 16; break;
    case CTRL_RING: *w = 100; *h = 20; break;
    case CTRL_LIST_BOX: *w = 120; *h = 100; break;
    case CTRL_TABLE: *w = 300; *h = 200; break;
    case CTRL_CANVAS: *w = 200; *h = 150; break;
    case CTRL_STRIP_CHART: *w = 300; *h = 200; break;
    case CTRL_PICTURE: *w = 100; *h = 100; break;
    case CTRL_TIMER: *w = 20; *h = 20; break;
    case CTRL_DECORATION: *w = 100; *h = 50; break;
    case CTRL_PROGRESS_BAR: *w = 150; *h = 20; break;
    default: *w = 50; *h = 20; break;
    }
}

// Refreshes the cached label extent. It has to run after a change of label text, font, point size
// or boldness, since centering and the first label placement in NewCtrl calculate with the cached
// numbers. The label's position is left alone.
void MeasureLabel(Control &c)
{
    if (c.label.empty()) {
        c.labelWidth = 0;
        c.labelHeight = 0;
        return;
    }
    Measure(c.label, c.labelFont, c.labelPointSize, c.labelBold, &c.labelWidth, &c.labelHeight);
}

// Does nothing unless the control is a text message with size-to-text on, so callers may use it
// after a text or font change without testing the style. When it does run it overwrites width and
// height, including values set through ATTR_WIDTH or ATTR_HEIGHT.
void FitTextToSize(Control &c)
{
    if (c.style != CTRL_TEXT_MSG || !c.sizeToText) return;
    int w = 0, h = 0;
    Measure(c.v.str, c.textFont, c.pointSize, c.bold, &w, &h);
    c.width = w;
    c.height = h;
}

// Builds a control with the defaults of its style and places it in the panel. Pass id 0 or less to
// take the panel's next id. The panel owns the result; the returned pointer is good until
// RemoveControl frees the control. Call with the model's lock held, as NewCtrl does.
Control *CreateControl(Panel &p, int style, int id)
{
    if (id <= 0) id = p.nextId;
    // The id is the index into ctrls, so a high id leaves empty slots below it. With 3 slots and
    // id 7, the vector grows to 8.
    if (static_cast<size_t>(id) >= p.ctrls.size()) p.ctrls.resize(static_cast<size_t>(id) + 1);
    // nextId moves upward and not back: with nextId 4, an explicit id 10 makes it 11, while id 2
    // leaves it at 4. An id freed by RemoveControl is therefore not handed out again by automatic
    // numbering.
    p.nextId = std::max(p.nextId, id + 1);
    auto c = std::make_unique<Control>();
    c->id = id;
    c->style = style;
    DefaultSize(style, &c->width, &c->height);
    if (IsNumericKind(style)) {
        c->v.dataType = VAL_DOUBLE;
        c->v.precision = 2;
    } else if (IsBinary(style) || IsList(style)) {
        c->v.dataType = VAL_INTEGER;
    } else if (IsStringKind(style)) {
        c->v.dataType = VAL_STRING;
    } else {
        // Data type 0 marks a control without a value of its own.
        c->v.dataType = 0;
    }
    // Runs after the data type is chosen because it works on the value record that carries the
    // type. The strip chart branch further down replaces the range afterwards, so it must stay
    // below this call.
    ResetValueRange(c->v);
    if (style == CTRL_TEXT_MSG) c->sizeToText = 1;
    if (style == CTRL_TEXT_MSG || style == CTRL_DECORATION) c->backColor = VAL_TRANSPARENT;
    // A timer starts hidden and enabled, with its first due time one interval from now.
    if (style == CTRL_TIMER) {
        c->visible = 0;
        c->enabled = 1;
        c->due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(c->interval));
        // The model lists timers by panel handle and control id, not by pointer. RemoveControl
        // must erase the same pair, or the list would keep an entry for a control that is gone.
        M().timers.emplace_back(p.handle, id);
    }
    if (style == CTRL_TABLE) {
        c->table = std::make_unique<TableData>();
        const char *kBuiltIn[] = {"Sort", "Find", "Go to"};
        for (int i = 0; i < 3; ++i) {
            CtrlMenuItem e;
            // The three built-in entries get the negative ids -2, -3 and -4, in the order of the
            // labels above.
            e.id = -2 - i;
            e.label = kBuiltIn[i];
            c->menu.push_back(e);
        }
    }
    // Tables, canvases and strip charts carry their extra data in separate objects created here.
    // The attribute code dereferences those pointers after testing just the style, so a control of
    // these styles must not exist without its object.
    if (style == CTRL_CANVAS) c->canvas = std::make_unique<CanvasData>();
    if (style == CTRL_STRIP_CHART) {
        c->strip = std::make_unique<StripData>();
        // Points, colors and visibility are parallel vectors with one entry per trace, so they are
        // given the same length: one trace to start with.
        c->strip->points.resize(1);
        c->strip->colors.assign(1, VAL_RED);
        c->strip->visible.assign(1, 1);
        c->v.min = 0;
        c->v.max = 100;
        c->v.dataType = 0;
    }
    // The raw pointer is taken before the move, since c is empty once the panel has taken
    // ownership.
    Control *raw = c.get();
    p.ctrls[static_cast<size_t>(id)] = std::move(c);
    p.order.push_back(id);
    return raw;
}

// Takes a control out of the panel and destroys it; an unknown id is ignored. Pointers to this
// control are dead afterwards, so callers must not touch theirs again.
void RemoveControl(Panel &p, int id)
{
    Control *c = FindCtrl(&p, id);
    if (c == nullptr) return;
    Model &m = M();
    // The style is needed to know whether the timer list has an entry, so this comes before the
    // control is freed.
    if (c->style == CTRL_TIMER)
        m.timers.erase(std::remove(m.timers.begin(), m.timers.end(), std::make_pair(p.handle, id)),
                       m.timers.end());
    p.order.erase(std::remove(p.order.begin(), p.order.end(), id), p.order.end());
    if (p.activeCtrl == id) p.activeCtrl = 0;
    // The slot is emptied, not erased. Erasing it would shift the later controls away from the
    // index that equals their id.
    p.ctrls[static_cast<size_t>(id)].reset();
    // The object no longer exists at this point, so its removal is announced by panel handle and
    // id.
    PushGone(UI_CHANGE_CONTROL, p.handle, id);
}

// ---------------------------------------------------------------- lookups

namespace {

// Result of a lookup. Use p and c only when status is kUiOk and while the model's lock is held,
// because another thread may discard the control once the lock is free. With a bad control id, p
// is set and c is null.
struct Ref {
    Panel *p = nullptr;
    Control *c = nullptr;
    int status = kUiOk;
};

// Finds panel and control in one step, with the lock already held by the caller. The panel is
// checked first, so a call with both ids wrong reports the bad panel.
Ref Resolve(int panel, int control)
{
    Ref r;
    r.p = FindPanel(panel);
    if (r.p == nullptr) {
        r.status = kUiErrBadPanel;
        return r;
    }
    r.c = FindCtrl(r.p, control);
    if (r.c == nullptr) r.status = kUiErrBadControl;
    return r;
}

// The point in time that many seconds from now. The cast is needed because a duration in double
// does not convert to the clock's integer ticks by itself; it cuts off any part of a tick.
Clock::time_point After(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Puts a newline between lines and none after the last: "a" and "b" give "a\nb". An empty last
// line shows up as a trailing newline, so "a" and "" give "a\n".
std::string JoinLines(const std::vector<std::string> &lines)
{
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += '\n';
        s += lines[i];
    }
    return s;
}

// Splits at newlines and replaces what out held. Null or empty text gives no lines at all, not one
// empty line; InsertTextBoxLine depends on knowing that.
void SplitLines(const char *text, std::vector<std::string> *out)
{
    out->clear();
    if (text == nullptr || text[0] == '\0') return;
    const char *start = text;
    for (const char *q = text;; ++q) {
        if (*q == '\n' || *q == '\0') {
            out->emplace_back(start, static_cast<size_t>(q - start));
            // A newline at the very end closes the last line and does not open another. "a\nb\n"
            // gives "a" and "b", "\n" gives one empty line, and "a\n\n" gives "a" and "".
            if (*q == '\0' || q[1] == '\0') break;
            start = q + 1;
        }
    }
}

// Selects the first item with that value.
int SelectNum(Panel &p, Control &c, double v)
{
    double want;
    // InsertItem ran the item values through the same CheckNumber, so the search value is brought
    // to the same form before the exact comparison. A number that the data type refuses can't be
    // in the list and is reported as a missing item.
    int r = CheckNumber(c.v, v, &want);
    if (r < 0) return kUiErrNoSuchItem;
    for (size_t i = 0; i < c.items.size(); ++i) {
        if (c.items[i].num == want) {
            // Selecting the item that is already selected succeeds without marking the control as
            // changed.
            if (c.index != static_cast<int>(i)) {
                c.index = static_cast<int>(i);
                MarkCtrl(p, c);
            }
            return kUiOk;
        }
    }
    return kUiErrNoSuchItem;
}

// Picks the first item whose string value, not its visible label, equals s exactly. The selection
// stays where it was when nothing matches.
int SelectStr(Panel &p, Control &c, const char *s)
{
    for (size_t i = 0; i < c.items.size(); ++i) {
        if (c.items[i].str == s) {
            if (c.index != static_cast<int>(i)) {
                c.index = static_cast<int>(i);
                MarkCtrl(p, c);
            }
            return kUiOk;
        }
    }
    return kUiErrNoSuchItem;
}

}  // namespace

// Sets a control's value from a number, as code does (no event).
int SetNumLocked(Panel &p, Control &c, double v)
{
    // A list's value is that of its selected item, so setting it moves the selection and leaves
    // c.v alone.
    if (IsList(c.style)) {
        if (!IsNumericType(c.v.dataType)) return kUiErrTypeMismatch;
        return SelectNum(p, c, v);
    }
    // The two errors differ on purpose of the caller: a string control answers with a type
    // mismatch, a control without a value with a bad attribute. SetStrLocked mirrors this for
    // numbers.
    if (!HasNumericValue(c)) return HasStringValue(c) ? kUiErrTypeMismatch : kUiErrBadAttribute;
    // A two-state control stores 1 for any non-zero number, so 5 and -0.5 both read back as 1.
    if (IsBinary(c.style)) v = v != 0 ? 1 : 0;
    bool changed = false;
    int r = SetValueNum(c.v, v, &changed);
    if (r == kUiOk && changed) MarkCtrl(p, c);
    return r;
}

// Sets a control's value from text: for a string list it selects the matching item, for a text box
// it replaces the lines, for the other string controls it stores the text. Call with the lock
// held.
int SetStrLocked(Panel &p, Control &c, const char *s)
{
    if (s == nullptr) return kUiErrBadArgument;
    if (IsList(c.style)) {
        if (c.v.dataType != VAL_STRING) return kUiErrTypeMismatch;
        return SelectStr(p, c, s);
    }
    if (!HasStringValue(c)) return HasNumericValue(c) ? kUiErrTypeMismatch : kUiErrBadAttribute;
    if (c.style == CTRL_TEXT_BOX) {
        // Setting the same text again returns early, which keeps the scroll position. Text that
        // differs is split anew and shown from its first line.
        if (JoinLines(c.lines) == s) return kUiOk;
        SplitLines(s, &c.lines);
        c.firstVisible = 0;
        MarkCtrl(p, c);
        return kUiOk;
    }
    bool changed = false;
    int r = SetValueStr(c.v, s, &changed);
    if (r == kUiOk && changed) {
        // A text message that follows its text needs its new size before it is marked as changed.
        // For other styles the call has no effect.
        FitTextToSize(c);
        MarkCtrl(p, c);
    }
    return r;
}

// The control's value as a number (kUiErrNoSuchItem for an empty ring).
int GetNumLocked(const Control &c, double *v)
{
    if (IsList(c.style)) {
        if (!IsNumericType(c.v.dataType)) return kUiErrTypeMismatch;
        // An empty list has index -1. The check keeps that from being used as a vector index and
        // turns it into an error the caller can tell apart from a wrong type.
        if (c.index < 0 || c.index >= static_cast<int>(c.items.size())) return kUiErrNoSuchItem;
        *v = c.items[static_cast<size_t>(c.index)].num;
        return kUiOk;
    }
    if (!HasNumericValue(c)) return HasStringValue(c) ? kUiErrTypeMismatch : kUiErrBadAttribute;
    *v = c.v.num;
    return kUiOk;
}

// The string twin of GetNumLocked. For a list it returns the selected item's value, not its label;
// for a text box it joins the lines, because the text box keeps its text in lines and not in
// v.str.
int GetStrLocked(const Control &c, std::string *s)
{
    if (IsList(c.style)) {
        if (c.v.dataType != VAL_STRING) return kUiErrTypeMismatch;
        if (c.index < 0 || c.index >= static_cast<int>(c.items.size())) return kUiErrNoSuchItem;
        *s = c.items[static_cast<size_t>(c.index)].str;
        return kUiOk;
    }
    if (!HasStringValue(c)) return HasNumericValue(c) ? kUiErrTypeMismatch : kUiErrBadAttribute;
    *s = c.style == CTRL_TEXT_BOX ? JoinLines(c.lines) : c.v.str;
    return kUiOk;
}

// Label positions are in the same coordinates as the control, not relative to it, so a move must
// be applied to both. When a control goes from top 50 to 70, a label at 35 goes to 55.
void MoveLabelWith(Control &c, int dTop, int dLeft)
{
    c.labelTop += dTop;
    c.labelLeft += dLeft;
}

// Sets the due time to one full interval from now, whether or not the timer is enabled. The
// callers follow it with Wake().
void RestartTimer(Control &c) { c.due = After(c.interval); }

// ---------------------------------------------------------------- attributes

int SetCtrlAttrLocked(Panel &p, Control &c, int attr, const AV &a)
{
    // Each case checks its argument before it writes a field, so a refused value leaves the
    // control as it was. Cases that end in done() mark the control; defaults, range mode, entry
    // length, callbacks and pen settings return kUiOk directly. The integer stays a long long
    // until it has passed its range check.
    long long i = 0;
    double d = 0;
    const char *s = nullptr;
    auto intArg = [&](long long *out) { return AsInt(a, out); };
    auto done = [&]() {
        MarkCtrl(p, c);
        return kUiOk;
    };
    // These attributes are kept as plain ints in c.extra, with no test of style or range. They are
    // handled before the switch, so a case for one of them below would not be reached.
    if (IsStoredControlAttr(attr)) {
        if (!intArg(&i)) return kUiErrTypeMismatch;
        c.extra.Set(attr, static_cast<int>(i));
        return done();
    }
    switch (attr) {
    case ATTR_CTRL_VAL:
        // The argument's type picks the path here, not the control's. SetStrLocked and
        // SetNumLocked then decide whether the control can take it, so text for a numeric control
        // ends in a type mismatch.
        if (a.kind == AV::kString) return SetStrLocked(p, c, a.s);
        if (!AsDouble(a, &d)) return kUiErrTypeMismatch;
        return SetNumLocked(p, c, d);
    case ATTR_DFLT_VALUE:
        if (!HasValue(c)) return kUiErrBadAttribute;
        if (HasStringValue(c)) {
            if (!AsString(a, &s)) return kUiErrTypeMismatch;
            c.dfltStr = s;
        } else {
            if (!AsDouble(a, &d)) return kUiErrTypeMismatch;
            double stored;
            // An ordinary numeric control keeps its default in the form CheckNumber gives. A list
            // keeps the number as it came, since the matching item may not have been inserted yet;
            // DefaultCtrl deals with a default that no item has.
            if (!IsList(c.style) && CheckNumber(c.v, d, &stored) < 0) return kUiErrOutOfRange;
            c.dfltNum = IsList(c.style) ? d : stored;
        }
        return kUiOk;
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE: {
        if (!IsNumericKind(c.style) && c.style != CTRL_STRIP_CHART) return kUiErrBadAttribute;
        if (!AsDouble(a, &d) || !std::isfinite(d)) return kUiErrTypeMismatch;
        // A strip chart has no value or data type of its own, so its limits are stored without the
        // type limits and without clamping a value.
        if (c.style == CTRL_STRIP_CHART) {
            (attr == ATTR_MIN_VALUE ? c.v.min : c.v.max) = d;
            return done();
        }
        double lo, hi;
        TypeLimits(c.v.dataType, &lo, &hi);
        if (d < lo || d > hi) return kUiErrOutOfRange;
        // Works out the range as it would be after the change and refuses it when reversed. The
        // order of two calls therefore matters: to go from 0..100 to 200..300, set the maximum
        // first, as a minimum of 200 is above the old maximum.
        double min = attr == ATTR_MIN_VALUE ? d : c.v.min;
        double max = attr == ATTR_MAX_VALUE ? d : c.v.max;
        if (min > max) return kUiErrOutOfRange;
        c.v.min = min;
        c.v.max = max;
        // The current value is pulled into the new range: a value of 80 becomes 50 when the
        // maximum drops to 50.
        c.v.num = std::min(std::max(c.v.num, min), max);
        return done();
    }
    case ATTR_INCR_VALUE:
        if (!IsNumericKind(c.style)) return kUiErrBadAttribute;
        if (!AsDouble(a, &d) || !std::isfinite(d)) return kUiErrTypeMismatch;
        c.v.incr = d;
        return done();
    case ATTR_CHECK_RANGE:
        if (!IsNumericKind(c.style)) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i != VAL_COERCE && i != VAL_IGNORE) return kUiErrOutOfRange;
        c.v.checkRange = static_cast<int>(i);
        return kUiOk;
    case ATTR_PRECISION:
        if (!IsNumericKind(c.style)) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < 0 || i > 15) return kUiErrOutOfRange;
        c.v.precision = static_cast<int>(i);
        return done();
    case ATTR_CTRL_MODE:
        if (!intArg(&i)) return kUiErrTypeMismatch;
        // This test relies on the mode constants being consecutive from VAL_NORMAL to
        // VAL_VALIDATE.
        if (i < VAL_NORMAL || i > VAL_VALIDATE) return kUiErrOutOfRange;
        c.mode = static_cast<int>(i);
        return done();
    case ATTR_MAX_ENTRY_LENGTH:
        if (c.style != CTRL_STRING) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < -1) return kUiErrOutOfRange;
        c.maxEntry = static_cast<int>(i);
        return kUiOk;
    case ATTR_CTRL_INDEX:
        if (!IsList(c.style)) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        // An empty list refuses every index, and -1 is refused too, so code can't deselect an item
        // this way.
        if (i < 0 || i >= static_cast<long long>(c.items.size())) return kUiErrNoSuchItem;
        if (c.index != i) {
            c.index = static_cast<int>(i);
            MarkCtrl(p, c);
        }
        return kUiOk;
    case ATTR_TOP:
    case ATTR_LEFT:
    case ATTR_WIDTH:
    case ATTR_HEIGHT: {
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < -1000000 || i > 1000000) return kUiErrOutOfRange;
        int v = static_cast<int>(i);
        if (attr == ATTR_TOP) {
            // The label is moved before the new position is stored, because the distance is
            // calculated from the old one.
            MoveLabelWith(c, v - c.top, 0);
            c.top = v;
        } else if (attr == ATTR_LEFT) {
            MoveLabelWith(c, 0, v - c.left);
            c.left = v;
        } else {
            // Zero is a valid width or height, though not a negative one. Positions may be
            // negative.
            if (v < 0) return kUiErrOutOfRange;
            (attr == ATTR_WIDTH ? c.width : c.height) = v;
        }
        return done();
    }
    case ATTR_VISIBLE:
    case ATTR_DIMMED:
    case ATTR_TEXT_BOLD:
    case ATTR_LABEL_VISIBLE:
    case ATTR_LABEL_BOLD:
    case ATTR_SIZE_TO_TEXT: {
        if (!intArg(&i)) return kUiErrTypeMismatch;
        int v = i != 0 ? 1 : 0;
        // The size-to-text switch is refused for styles whose size does not follow their text.
        if (attr == ATTR_SIZE_TO_TEXT && c.style != CTRL_TEXT_MSG) return kUiErrBadAttribute;
        switch (attr) {
        case ATTR_VISIBLE: c.visible = v; break;
        case ATTR_DIMMED: c.dimmed = v; break;
        // Bold text measures differently, so the text message is fitted again. The label case
        // below measures its label for the same reason.
        case ATTR_TEXT_BOLD: c.bold = v; FitTextToSize(c); break;
        case ATTR_LABEL_VISIBLE: c.labelVisible = v; break;
        case ATTR_LABEL_BOLD: c.labelBold = v; MeasureLabel(c); break;
        // Turning this on fits the control at once. Turning it off leaves the last fitted size,
        // because FitTextToSize returns early.
        default: c.sizeToText = v; FitTextToSize(c); break;
        }
        return done();
    }
    case ATTR_BACKCOLOR:
    case ATTR_TEXT_COLOR:
    case ATTR_TEXT_BGCOLOR:
    case ATTR_FRAME_COLOR:
    case ATTR_LABEL_COLOR:
    case ATTR_ON_COLOR:
    case ATTR_OFF_COLOR:
    case ATTR_CMD_BUTTON_COLOR: {
        if (!intArg(&i)) return kUiErrTypeMismatch;
        // VAL_TRANSPARENT is the upper end of the accepted numbers, so it passes as a color for
        // these attributes. The per-style tests follow for colors that just some controls have.
        if (i < 0 || i > VAL_TRANSPARENT) return kUiErrOutOfRange;
        if ((attr == ATTR_ON_COLOR || attr == ATTR_OFF_COLOR) && !IsBinary(c.style))
            return kUiErrBadAttribute;
        if (attr == ATTR_CMD_BUTTON_COLOR && c.style != CTRL_COMMAND_BUTTON &&
            c.style != CTRL_TOGGLE_BUTTON)
            return kUiErrBadAttribute;
        int v = static_cast<int>(i);
        switch (attr) {
        case ATTR_BACKCOLOR: c.backColor = v; break;
        case ATTR_TEXT_COLOR: c.textColor = v; break;
        case ATTR_TEXT_BGCOLOR: c.textBgColor = v; break;
        case ATTR_FRAME_COLOR: c.frameColor = v; break;
        case ATTR_LABEL_COLOR: c.labelColor = v; break;
        case ATTR_ON_COLOR: c.onColor = v; break;
        case ATTR_OFF_COLOR: c.offColor = v; break;
        default: c.buttonColor = v; break;
        }
        return done();
    }
    case ATTR_TEXT_POINT_SIZE:
    case ATTR_LABEL_POINT_SIZE:
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < 1 || i > 500) return kUiErrOutOfRange;
        // Either size changes a text extent: the text size may resize a text message, the label
        // size refreshes the cached label extent.
        if (attr == ATTR_TEXT_POINT_SIZE) {
            c.pointSize = static_cast<int>(i);
            FitTextToSize(c);
        } else {
            c.labelPointSize = static_cast<int>(i);
            MeasureLabel(c);
        }
        return done();
    case ATTR_TEXT_FONT:
    case ATTR_LABEL_FONT:
        if (!AsString(a, &s)) return kUiErrTypeMismatch;
        // The font name has to be registered in the model already. An unknown one is reported as
        // out of range and the old font stays.
        if (M().fonts.count(s) == 0) return kUiErrOutOfRange;
        if (attr == ATTR_TEXT_FONT) {
            c.textFont = s;
            FitTextToSize(c);
        } else {
            c.labelFont = s;
            MeasureLabel(c);
        }
        return done();
    case ATTR_LABEL_TEXT:
        if (!AsString(a, &s)) return kUiErrTypeMismatch;
        // Writing the same label again does not mark the control. A new label is measured but
        // keeps its top and left, so a centered label has to be centered again by the caller.
        if (c.label != s) {
            c.label = s;
            MeasureLabel(c);
            MarkCtrl(p, c);
        }
        return kUiOk;
    case ATTR_LABEL_TOP:
    case ATTR_LABEL_LEFT:
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < -1000000 || i > 1000000) return kUiErrOutOfRange;
        (attr == ATTR_LABEL_TOP ? c.labelTop : c.labelLeft) = static_cast<int>(i);
        return done();
    case ATTR_LABEL_CENTERING:
        if (!intArg(&i)) return kUiErrTypeMismatch;
        // Centering is calculated once from the current sizes and is not remembered; later changes
        // of width or label don't repeat it. With left 100, width 80 and a label width of 30, the
        // label goes to 100 + (80 - 30) / 2 = 125.
        if (i == VAL_LABEL_CENTER_HORIZONTAL)
            c.labelLeft = c.left + (c.width - c.labelWidth) / 2;
        else if (i == VAL_LABEL_CENTER_VERTICAL)
            c.labelTop = c.top + (c.height - c.labelHeight) / 2;
        else
            return kUiErrOutOfRange;
        return done();
    case ATTR_CALLBACK_FUNCTION_POINTER:
        // A null function pointer of the callback type also lands here and clears the callback.
        if (a.kind == AV::kCtrlCb) {
            c.cb = a.ccb;
        } else {
            void *ptr;
            // A data pointer can't stand in for a function, so the sole value accepted on this
            // path is null, or integer 0, which removes the callback.
            if (!AsPtr(a, &ptr) || ptr != nullptr) return kUiErrTypeMismatch;
            c.cb = nullptr;
        }
        // The name is dropped with the old function; otherwise ATTR_CALLBACK_NAME would still
        // report the name of the one just replaced.
        c.cbName.clear();
        return kUiOk;
    case ATTR_CALLBACK_DATA: {
        void *ptr;
        if (!AsPtr(a, &ptr)) return kUiErrTypeMismatch;
        c.cbData = ptr;
        return kUiOk;
    }
    case ATTR_INTERVAL:
        if (c.style != CTRL_TIMER) return kUiErrBadAttribute;
        if (!AsDouble(a, &d)) return kUiErrTypeMismatch;
        // Writing the test as !(d > 0) also catches NaN, for which every comparison is false. The
        // upper limit keeps the due time representable: on a nanosecond clock 1e9 seconds is 1e18
        // ticks, well inside 64 bits.
        if (!(d > 0) || !std::isfinite(d) || d > 1e9) return kUiErrOutOfRange;
        c.interval = d;
        // A new interval counts from now; the time already elapsed under the old one is dropped.
        RestartTimer(c);
        Wake();
        return done();
    case ATTR_ENABLED:
        if (c.style != CTRL_TIMER) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        // Only a real change of state restarts the countdown. Enabling a timer that already runs
        // leaves its due time alone, so repeated calls can't keep pushing the next tick away.
        if ((i != 0) != (c.enabled != 0)) {
            c.enabled = i != 0 ? 1 : 0;
            if (c.enabled) RestartTimer(c);
            Wake();
        }
        return done();
    case ATTR_FIRST_VISIBLE_LINE:
        if (c.style != CTRL_TEXT_BOX) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < 0) return kUiErrOutOfRange;
        // Too high a line is clamped to the last one: with 5 lines, 9 becomes 4. The size is
        // converted to a signed type before 1 is subtracted, so an empty text box gives 0 and not
        // a huge number.
        c.firstVisible = static_cast<int>(std::min<long long>(i, std::max<long long>(0, static_cast<long long>(c.lines.size()) - 1)));
        return done();
    case ATTR_VISIBLE_LINES:
        if (c.style != CTRL_TEXT_BOX) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < 1 || i > 10000) return kUiErrOutOfRange;
        c.visibleLines = static_cast<int>(i);
        return done();
    case ATTR_NUM_VISIBLE_ROWS:
    case ATTR_NUM_VISIBLE_COLUMNS:
    case ATTR_ROW_LABELS_VISIBLE:
    case ATTR_COLUMN_LABELS_VISIBLE:
    case ATTR_ROW_LABELS_WIDTH:
    case ATTR_COLUMN_LABELS_HEIGHT: {
        if (c.style != CTRL_TABLE) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < 0 || i > 100000) return kUiErrOutOfRange;
        // The table object exists for this style alone, which is why the style is tested before it
        // is dereferenced. The row and column counts themselves have no case here and can just be
        // read.
        TableData &t = *c.table;
        int v = static_cast<int>(i);
        switch (attr) {
        case ATTR_NUM_VISIBLE_ROWS: t.numVisibleRows = v; break;
        case ATTR_NUM_VISIBLE_COLUMNS: t.numVisibleCols = v; break;
        // The two visibility switches are reduced to 0 or 1, while counts and sizes are kept as
        // given.
        case ATTR_ROW_LABELS_VISIBLE: t.rowLabelsVisible = v ? 1 : 0; break;
        case ATTR_COLUMN_LABELS_VISIBLE: t.colLabelsVisible = v ? 1 : 0; break;
        case ATTR_ROW_LABELS_WIDTH: t.rowLabelsWidth = v; break;
        default: t.colLabelsHeight = v; break;
        }
        return done();
    }
    case ATTR_POINTS_PER_SCREEN: {
        if (c.style != CTRL_STRIP_CHART) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        if (i < 1 || i > 100000) return kUiErrOutOfRange;
        StripData &sd = *c.strip;
        sd.pointsPerScreen = static_cast<int>(i);
        // Each trace is cut to the new limit at once by dropping points from the front of its
        // queue. A trace with 80 points loses 30 when the limit becomes 50; raising the limit
        // brings none back.
        for (auto &q : sd.points)
            while (q.size() > static_cast<size_t>(sd.pointsPerScreen)) q.pop_front();
        return done();
    }
    case ATTR_XNAME:
    case ATTR_YNAME:
        if (c.style != CTRL_STRIP_CHART) return kUiErrBadAttribute;
        if (!AsString(a, &s)) return kUiErrTypeMismatch;
        (attr == ATTR_XNAME ? c.strip->xName : c.strip->yName) = s;
        return done();
    case ATTR_PEN_COLOR:
    case ATTR_PEN_FILL_COLOR:
    case ATTR_PEN_WIDTH:
    case ATTR_PEN_STYLE:
    case ATTR_PEN_MODE: {
        if (c.style != CTRL_CANVAS) return kUiErrBadAttribute;
        if (!intArg(&i)) return kUiErrTypeMismatch;
        CanvasData &cd = *c.canvas;
        int v = static_cast<int>(i);
        switch (attr) {
        case ATTR_PEN_COLOR:
        case ATTR_PEN_FILL_COLOR:
            if (i < 0 || i > VAL_TRANSPARENT) return kUiErrOutOfRange;
            (attr == ATTR_PEN_COLOR ? cd.penColor : cd.fillColor) = v;
            break;
        case ATTR_PEN_WIDTH:
            if (i < 1 || i > 255) return kUiErrOutOfRange;
            cd.penWidth = v;
            break;
        case ATTR_PEN_STYLE:
            if (i < VAL_SOLID || i > VAL_DOT) return kUiErrOutOfRange;
            cd.penStyle = v;
            break;
        default:
            if (i < 0 || i > 255) return kUiErrOutOfRange;
            cd.penMode = v;
            break;
        }
        // Pen settings are stored without marking the control.
        return kUiOk;
    }
    default:
        return kUiErrBadAttribute;
    }
}

int GetCtrlAttrLocked(Panel &p, Control &c, int attr, const AO &o)
{
    (void)p;
    // The reading side of SetCtrlAttrLocked. A case picks the field, and the Put function converts
    // it to the caller's type or reports a mismatch. GetAttr has already checked that the target
    // can be written.
    int stored;
    if (IsStoredControlAttr(attr)) {
        // A stored attribute that has not been set reads as 0 and is not an error.
        if (!c.extra.Get(attr, &stored)) stored = 0;
        return PutInt(o, stored);
    }
    switch (attr) {
    case ATTR_CTRL_VAL: {
        // The requested type decides which value is read. A numeric control asked for text gives a
        // type mismatch; its number is not formatted.
        if (o.kind == AO::kString) {
            std::string s;
            int r = GetStrLocked(c, &s);
            return r < 0 ? r : PutString(o, s);
        }
        double d;
        int r = GetNumLocked(c, &d);
        return r < 0 ? r : PutDouble(o, d);
    }
    case ATTR_DFLT_VALUE:
        // A string control yields its default as text and a numeric one as a number, so the
        // caller's type has to match the control's data type.
        if (!HasValue(c)) return kUiErrBadAttribute;
        if (HasStringValue(c)) return PutString(o, c.dfltStr);
        return PutDouble(o, c.dfltNum);
    case ATTR_DATA_TYPE: return PutInt(o, c.v.dataType);
    case ATTR_CTRL_STYLE: return PutInt(o, c.style);
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
        // A strip chart answers for its range too, although it has no value.
        if (!IsNumericKind(c.style) && c.style != CTRL_STRIP_CHART) return kUiErrBadAttribute;
        return PutDouble(o, attr == ATTR_MIN_VALUE ? c.v.min : c.v.max);
    case ATTR_INCR_VALUE:
        if (!IsNumericKind(c.style)) return kUiErrBadAttribute;
        return PutDouble(o, c.v.incr);
    case ATTR_CHECK_RANGE:
        if (!IsNumericKind(c.style)) return kUiErrBadAttribute;
        return PutInt(o, c.v.checkRange);
    case ATTR_PRECISION:
        if (!IsNumericKind(c.style)) return kUiErrBadAttribute;
        return PutInt(o, c.v.precision);
    case ATTR_CTRL_MODE: return PutInt(o, c.mode);
    case ATTR_MAX_ENTRY_LENGTH:
        if (c.style != CTRL_STRING) return kUiErrBadAttribute;
        return PutInt(o, c.maxEntry);
    // The length in bytes without the terminating null, so a buffer for the whole text needs one
    // more. For a text box the newlines between lines count: "ab" and "c" give 4. For a string
    // list it is the selected item's value that is measured.
    case ATTR_STRING_TEXT_LENGTH: {
        std::string s;
        int r = GetStrLocked(c, &s);
        return r < 0 ? r : PutInt(o, static_cast<long long>(s.size()));
    }
    case ATTR_CTRL_INDEX:
        if (!IsList(c.style)) return kUiErrBadAttribute;
        // An empty list reports -1 here with success, whereas GetCtrlIndex returns
        // kUiErrNoSuchItem for it.
        return PutInt(o, c.index);
    case ATTR_TOP: return PutInt(o, c.top);
    case ATTR_LEFT: return PutInt(o, c.left);
    case ATTR_WIDTH: return PutInt(o, c.width);
    case ATTR_HEIGHT: return PutInt(o, c.height);
    case ATTR_VISIBLE: return PutInt(o, c.visible);
    case ATTR_DIMMED: return PutInt(o, c.dimmed);
    case ATTR_BACKCOLOR: return PutInt(o, c.backColor);
    case ATTR_TEXT_COLOR: return PutInt(o, c.textColor);
    case ATTR_TEXT_BGCOLOR: return PutInt(o, c.textBgColor);
    case ATTR_TEXT_POINT_SIZE: return PutInt(o, c.pointSize);
    case ATTR_TEXT_BOLD: return PutInt(o, c.bold);
    case ATTR_TEXT_FONT: return PutString(o, c.textFont);
    case ATTR_ON_COLOR:
    case ATTR_OFF_COLOR:
        if (!IsBinary(c.style)) return kUiErrBadAttribute;
        return PutInt(o, attr == ATTR_ON_COLOR ? c.onColor : c.offColor);
    case ATTR_CMD_BUTTON_COLOR:
        if (c.style != CTRL_COMMAND_BUTTON && c.style != CTRL_TOGGLE_BUTTON) return kUiErrBadAttribute;
        return PutInt(o, c.buttonColor);
    case ATTR_FRAME_COLOR: return PutInt(o, c.frameColor);
    case ATTR_SIZE_TO_TEXT:
        if (c.style != CTRL_TEXT_MSG) return kUiErrBadAttribute;
        return PutInt(o, c.sizeToText);
    // The image file, like the constant name and the measured label size, can be read here but has
    // no case in SetCtrlAttrLocked.
    case ATTR_IMAGE_FILE:
        if (c.style != CTRL_PICTURE) return kUiErrBadAttribute;
        return PutString(o, c.image);
    case ATTR_CONSTANT_NAME: return PutString(o, c.constName);
    case ATTR_LABEL_TEXT: return PutString(o, c.label);
    case ATTR_LABEL_VISIBLE: return PutInt(o, c.labelVisible);
    case ATTR_LABEL_TOP: return PutInt(o, c.labelTop);
    case ATTR_LABEL_LEFT: return PutInt(o, c.labelLeft);
    case ATTR_LABEL_WIDTH: return PutInt(o, c.labelWidth);
    case ATTR_LABEL_HEIGHT: return PutInt(o, c.labelHeight);
    case ATTR_LABEL_POINT_SIZE: return PutInt(o, c.labelPointSize);
    case ATTR_LABEL_BOLD: return PutInt(o, c.labelBold);
    case ATTR_LABEL_COLOR: return PutInt(o, c.labelColor);
    case ATTR_LABEL_FONT: return PutString(o, c.labelFont);
    case ATTR_CALLBACK_FUNCTION_POINTER:
        // The function pointer is given out through its own pointer type. A void ** target is
        // refused, though that type serves for the callback data.
        if (o.kind != AO::kCtrlCb) return kUiErrTypeMismatch;
        *o.ccb = c.cb;
        return kUiOk;
    case ATTR_CALLBACK_DATA: return PutPtr(o, c.cbData);
    case ATTR_CALLBACK_NAME: return PutString(o, c.cbName);
    case ATTR_INTERVAL:
        if (c.style != CTRL_TIMER) return kUiErrBadAttribute;
        return PutDouble(o, c.interval);
    case ATTR_ENABLED:
        if (c.style != CTRL_TIMER) return kUiErrBadAttribute;
        return PutInt(o, c.enabled);
    case ATTR_TOTAL_LINES:
        if (c.style != CTRL_TEXT_BOX) return kUiErrBadAttribute;
        return PutInt(o, static_cast<long long>(c.lines.size()));
    case ATTR_FIRST_VISIBLE_LINE:
        if (c.style != CTRL_TEXT_BOX) return kUiErrBadAttribute;
        return PutInt(o, c.firstVisible);
    case ATTR_VISIBLE_LINES:
        if (c.style != CTRL_TEXT_BOX) return kUiErrBadAttribute;
        return PutInt(o, c.visibleLines);
    case ATTR_NUM_ROWS:
    case ATTR_NUM_COLUMNS:
    case ATTR_NUM_VISIBLE_ROWS:
    case ATTR_NUM_VISIBLE_COLUMNS:
    case ATTR_ROW_LABELS_VISIBLE:
    case ATTR_COLUMN_LABELS_VISIBLE:
    case ATTR_ROW_LABELS_WIDTH:
    case ATTR_COLUMN_LABELS_HEIGHT: {
        if (c.style != CTRL_TABLE) return kUiErrBadAttribute;
        const TableData &t = *c.table;
        switch (attr) {
        case ATTR_NUM_ROWS: return PutInt(o, t.rows);
        case ATTR_NUM_COLUMNS: return PutInt(o, t.cols);
        case ATTR_NUM_VISIBLE_ROWS: return PutInt(o, t.numVisibleRows);
        case ATTR_NUM_VISIBLE_COLUMNS: return PutInt(o, t.numVisibleCols);
        case ATTR_ROW_LABELS_VISIBLE: return PutInt(o, t.rowLabelsVisible);
        case ATTR_COLUMN_LABELS_VISIBLE: return PutInt(o, t.colLabelsVisible);
        // Hidden labels take no room, so their size reads as 0. The stored size is kept and is
        // reported again once the labels are visible.
        case ATTR_ROW_LABELS_WIDTH: return PutInt(o, t.rowLabelsVisible ? t.rowLabelsWidth : 0);
        default: return PutInt(o, t.colLabelsVisible ? t.colLabelsHeight : 0);
        }
    }
    case ATTR_POINTS_PER_SCREEN:
    case ATTR_NUM_TRACES:
    case ATTR_XNAME:
    case ATTR_YNAME:
        if (c.style != CTRL_STRIP_CHART) return kUiErrBadAttribute;
        if (attr == ATTR_POINTS_PER_SCREEN) return PutInt(o, c.strip->pointsPerScreen);
        if (attr == ATTR_NUM_TRACES) return PutInt(o, c.strip->traces);
        return PutString(o, attr == ATTR_XNAME ? c.strip->xName : c.strip->yName);
    case ATTR_PEN_COLOR:
    case ATTR_PEN_FILL_COLOR:
    case ATTR_PEN_WIDTH:
    case ATTR_PEN_STYLE:
    case ATTR_PEN_MODE: {
        if (c.style != CTRL_CANVAS) return kUiErrBadAttribute;
        const CanvasData &cd = *c.canvas;
        switch (attr) {
        case ATTR_PEN_COLOR: return PutInt(o, cd.penColor);
        case ATTR_PEN_FILL_COLOR: return PutInt(o, cd.fillColor);
        case ATTR_PEN_WIDTH: return PutInt(o, cd.penWidth);
        case ATTR_PEN_STYLE: return PutInt(o, cd.penStyle);
        default: return PutInt(o, cd.penMode);
        }
    }
    default:
        return kUiErrBadAttribute;
    }
}

}  // namespace ui

using namespace ui;

// ---------------------------------------------------------------- public: values

namespace {

// The shape shared by the public calls: initialize, take the model's lock, look up panel and
// control, then let a Locked function do the work. The lock is held until return, so the pointers
// stay valid throughout.
int SetNum(int panel, int control, double v)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    return SetNumLocked(*p, *c, v);
}

// Reads the value as a double, rounds it, then narrows it to T without a range check. On an error
// *value is left untouched.
template <typename T>
int GetInteger(int panel, int control, T *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    double d;
    int r = GetNumLocked(*c, &d);
    if (r < 0) return r;
    *value = static_cast<T>(RoundToInt(d));
    return kUiOk;
}

// Shared end of the SetCtrlAttribute overloads, which differ just in how they wrap their argument.
int SetAttr(int panel, int control, int attr, const AV &a)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    return SetCtrlAttrLocked(*p, *c, attr, a);
}

int GetAttr(int panel, int control, int attr, const AO &o)
{
    EnsureInit();
    // Catches a null target or an empty buffer for all GetCtrlAttribute overloads, which is why
    // those fill in their pointer without testing it.
    if (!o.Valid()) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    return GetCtrlAttrLocked(*p, *c, attr, o);
}

}  // namespace

int SetCtrlVal(int panel, int control, int value) { return SetNum(panel, control, value); }
int SetCtrlVal(int panel, int control, unsigned value) { return SetNum(panel, control, value); }
int SetCtrlVal(int panel, int control, long value) { return SetNum(panel, control, static_cast<double>(value)); }
int SetCtrlVal(int panel, int control, unsigned long value) { return SetNum(panel, control, static_cast<double>(value)); }
// Values travel as double, which holds integers exactly up to 2^53. Beyond that they are rounded:
// 9007199254740993 is stored as 9007199254740992.
int SetCtrlVal(int panel, int control, long long value) { return SetNum(panel, control, static_cast<double>(value)); }
int SetCtrlVal(int panel, int control, unsigned long long value) { return SetNum(panel, control, static_cast<double>(value)); }
int SetCtrlVal(int panel, int control, double value) { return SetNum(panel, control, value); }

// Null is refused before the lock is taken. Text for a numeric control fails in SetStrLocked; it
// is not parsed as a number.
int SetCtrlVal(int panel, int control, const char *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    return SetStrLocked(*p, *c, value);
}

int GetCtrlVal(int panel, int control, int *value) { return GetInteger(panel, control, value); }
int GetCtrlVal(int panel, int control, unsigned *value) { return GetInteger(panel, control, value); }
// For the short and char types the caller has to pick one wide enough for the control's range, as
// GetInteger does not report a value that doesn't fit.
int GetCtrlVal(int panel, int control, short *value) { return GetInteger(panel, control, value); }
int GetCtrlVal(int panel, int control, unsigned short *value) { return GetInteger(panel, control, value); }
int GetCtrlVal(int panel, int control, signed char *value) { return GetInteger(panel, control, value); }
int GetCtrlVal(int panel, int control, unsigned char *value) { return GetInteger(panel, control, value); }
int GetCtrlVal(int panel, int control, long long *value) { return GetInteger(panel, control, value); }

// The one numeric read without rounding; the double is passed on as stored.
int GetCtrlVal(int panel, int control, double *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    return GetNumLocked(*c, value);
}

int GetCtrlVal(int panel, int control, float *value)
{
    double d;
    if (value == nullptr) return kUiErrBadArgument;
    // Passing a double * selects the overload above, which does the locking and the lookup. *value
    // is written on success alone.
    int r = GetCtrlVal(panel, control, &d);
    if (r == kUiOk) *value = static_cast<float>(d);
    return r;
}

int GetCtrlVal(int panel, int control, char *buffer, int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    std::string s;
    int r = GetStrLocked(*c, &s);
    // The text is gathered in a local string first, so an error leaves the caller's buffer
    // untouched.
    return r < 0 ? r : CopyText(s, buffer, bufferSize);
}

// ---------------------------------------------------------------- public: attributes

int SetCtrlAttribute(int panel, int control, int attribute, int value) { return SetAttr(panel, control, attribute, AV::Int(value)); }
int SetCtrlAttribute(int panel, int control, int attribute, unsigned value) { return SetAttr(panel, control, attribute, AV::Int(value)); }
int SetCtrlAttribute(int panel, int control, int attribute, double value) { return SetAttr(panel, control, attribute, AV::Dbl(value)); }
int SetCtrlAttribute(int panel, int control, int attribute, const char *value)
{
    // Null text is refused for every attribute here. To clear a callback, pass a null callback
    // pointer or void * instead.
    if (value == nullptr) return kUiErrBadArgument;
    return SetAttr(panel, control, attribute, AV::Str(value));
}
int SetCtrlAttribute(int panel, int control, int attribute, CtrlCallbackPtr value)
{
    // The callback travels under its own kind, because AV::Ptr takes a data pointer and
    // SetCtrlAttrLocked refuses a non-null one as a callback.
    AV a;
    a.kind = AV::kCtrlCb;
    a.ccb = value;
    return SetAttr(panel, control, attribute, a);
}
int SetCtrlAttribute(int panel, int control, int attribute, void *value) { return SetAttr(panel, control, attribute, AV::Ptr(value)); }

int GetCtrlAttribute(int panel, int control, int attribute, int *value)
{
    AO o;
    o.kind = AO::kInt;
    o.i = value;
    return GetAttr(panel, control, attribute, o);
}
int GetCtrlAttribute(int panel, int control, int attribute, unsigned *value)
{
    AO o;
    o.kind = AO::kUnsigned;
    o.u = value;
    return GetAttr(panel, control, attribute, o);
}
int GetCtrlAttribute(int panel, int control, int attribute, double *value)
{
    AO o;
    o.kind = AO::kDouble;
    o.d = value;
    return GetAttr(panel, control, attribute, o);
}
int GetCtrlAttribute(int panel, int control, int attribute, char *buffer, int bufferSize)
{
    AO o;
    o.kind = AO::kString;
    o.buf = buffer;
    o.size = bufferSize;
    return GetAttr(panel, control, attribute, o);
}
int GetCtrlAttribute(int panel, int control, int attribute, CtrlCallbackPtr *value)
{
    AO o;
    o.kind = AO::kCtrlCb;
    o.ccb = value;
    return GetAttr(panel, control, attribute, o);
}
int GetCtrlAttribute(int panel, int control, int attribute, void **value)
{
    AO o;
    o.kind = AO::kPtr;
    o.p = value;
    return GetAttr(panel, control, attribute, o);
}

// Tool tips have two attributes, split by type: the text goes through this overload and the on/off
// switch through the int one. Using the other's attribute gives kUiErrBadAttribute. Setting a text
// does not switch the tip on.
int SetCtrlToolTipAttribute(int panel, int control, int attribute, const char *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    if (attribute != CTRL_TOOLTIP_ATTR_TEXT) return kUiErrBadAttribute;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    c->toolTip = value;
    MarkCtrl(*p, *c);
    return kUiOk;
}

int SetCtrlToolTipAttribute(int panel, int control, int attribute, int value)
{
    EnsureInit();
    if (attribute != CTRL_TOOLTIP_ATTR_ENABLE) return kUiErrBadAttribute;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    // Non-zero input is stored as 1, so reading it back gives 0 or 1.
    c->toolTipEnabled = value ? 1 : 0;
    MarkCtrl(*p, *c);
    return kUiOk;
}

int GetCtrlToolTipAttribute(int panel, int control, int attribute, char *buffer, int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    if (attribute != CTRL_TOOLTIP_ATTR_TEXT) return kUiErrBadAttribute;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    return CopyText(c->toolTip, buffer, bufferSize);
}

int GetCtrlToolTipAttribute(int panel, int control, int attribute, int *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    if (attribute != CTRL_TOOLTIP_ATTR_ENABLE) return kUiErrBadAttribute;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    *value = c->toolTipEnabled;
    return kUiOk;
}

// ---------------------------------------------------------------- public: controls

int NewCtrl(int panel, int style, const char *label, int top, int left)
{
    EnsureInit();
    // The style constants are taken as one consecutive range, so a style added outside
    // CTRL_NUMERIC to CTRL_PROGRESS_BAR would be refused here.
    if (style < CTRL_NUMERIC || style > CTRL_PROGRESS_BAR) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    // Id 0 asks for automatic numbering. The id returned at the end is positive, which lets
    // callers tell it from the negative error codes.
    Control *c = CreateControl(*p, style, 0);
    c->top = top;
    c->left = left;
    c->label = label ? label : "";
    // The label must be measured before it is placed, since its height decides its top. It sits
    // directly above the control, left edges aligned: at top 50 with a label 15 high, the label's
    // top is 35.
    MeasureLabel(*c);
    c->labelTop = top - c->labelHeight;
    c->labelLeft = left;
    if (style == CTRL_TIMER) Wake();
    MarkCtrl(*p, *c);
    return c->id;
}

int DiscardCtrl(int panel, int control)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    // The control is freed in this call, so c must not be used after it.
    RemoveControl(*p, control);
    return kUiOk;
}

// Puts a control back to its stored default through the same functions as SetCtrlVal, so the same
// rules for range, selection and marking apply.
int DefaultCtrl(int panel, int control)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    if (!HasValue(*c)) return kUiErrBadAttribute;
    if (IsList(c->style)) {
        int r = HasStringValue(*c) ? SetStrLocked(*p, *c, c->dfltStr.c_str())
                                   : SetNumLocked(*p, *c, c->dfltNum);
        // When no item has the default value, the first item is selected instead. An empty list
        // keeps index -1. The call reports success in both cases.
        if (r < 0 && !c->items.empty() && c->index != 0) {
            c->index = 0;
            MarkCtrl(*p, *c);
        }
        return kUiOk;
    }
    if (HasStringValue(*c)) return SetStrLocked(*p, *c, c->dfltStr.c_str());
    return SetNumLocked(*p, *c, c->dfltNum);
}

int SetActiveCtrl(int panel, int control)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    // The control must exist, so 0 can't be passed to clear the active control.
    if (FindCtrl(p, control) == nullptr) return kUiErrBadControl;
    p->activeCtrl = control;
    // The active control is a property of the panel, so the panel is marked and not the control.
    MarkPanel(*p);
    return kUiOk;
}

// Gives 0 when the panel has no active control; RemoveControl sets that value when the active one
// is discarded.
int GetActiveCtrl(int panel, int *control)
{
    EnsureInit();
    if (control == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    *control = p->activeCtrl;
    return kUiOk;
}

int ResetTimer(int panel, int control)
{
    EnsureInit();
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    // Control 0 means every timer of the panel. All of them are restarted before the single
    // Wake(), and a panel without timers still succeeds.
    if (control == 0) {
        for (int id : p->order) {
            Control *c = FindCtrl(p, id);
            if (c != nullptr && c->style == CTRL_TIMER) RestartTimer(*c);
        }
        Wake();
        return kUiOk;
    }
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    // A control of another style is reported as a bad control, the same as one that doesn't exist.
    if (c->style != CTRL_TIMER) return kUiErrBadControl;
    RestartTimer(*c);
    Wake();
    return kUiOk;
}

// ---------------------------------------------------------------- public: rings and lists

namespace {

// Resolve plus a style test. A control that is no ring or list box gets kUiErrBadControl, so after
// a good status the callers may use the items and the index. Needs the lock held.
Ref ResolveList(int panel, int control)
{
    Ref r = Resolve(panel, control);
    if (r.status == kUiOk && !IsList(r.c->style)) r.status = kUiErrBadControl;
    return r;
}

// Common part of the InsertListItem overloads. The item arrives with its value filled in; the
// label is added here. Every check comes before the insertion, so a failed call leaves the list as
// it was.
int InsertItem(int panel, int control, int index, const char *label, const Item &item, bool isString)
{
    EnsureInit();
    if (label == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    Control &c = *r.c;
    // A list holds strings or numbers, not a mixture: the kind of value passed must match the
    // list's data type.
    if (isString != (c.v.dataType == VAL_STRING)) return kUiErrTypeMismatch;
    Item it = item;
    it.label = label;
    if (!isString) {
        double stored;
        // The value is stored in the form CheckNumber gives, which is what lets SelectNum and
        // IndexOf find it later by exact comparison.
        if (CheckNumber(c.v, item.num, &stored) < 0) return kUiErrOutOfRange;
        it.num = stored;
    }
    int n = static_cast<int>(c.items.size());
    // -1 appends. An index equal to the item count does the same; anything beyond it is an error.
    if (index == -1) index = n;
    if (index < 0 || index > n) return kUiErrNoSuchItem;
    c.items.insert(c.items.begin() + index, it);
    // The first item put into an empty list becomes the selection. Later on the selected item
    // stays the same while its index moves: with index 2 selected, an insertion at 2 makes it 3,
    // and one at 3 leaves it at 2.
    if (c.index < 0)
        c.index = 0;
    else if (index <= c.index)
        ++c.index;
    MarkCtrl(*r.p, c);
    return kUiOk;
}

}  // namespace

int InsertListItem(int panel, int control, int index, const char *label, int value)
{
    Item it;
    it.num = value;
    return InsertItem(panel, control, index, label, it, false);
}
int InsertListItem(int panel, int control, int index, const char *label, unsigned value)
{
    Item it;
    it.num = value;
    return InsertItem(panel, control, index, label, it, false);
}
int InsertListItem(int panel, int control, int index, const char *label, double value)
{
    Item it;
    it.num = value;
    return InsertItem(panel, control, index, label, it, false);
}
int InsertListItem(int panel, int control, int index, const char *label, const char *value)
{
    // Checked here because building a std::string from a null pointer is undefined.
    if (value == nullptr) return kUiErrBadArgument;
    Item it;
    it.str = value;
    return InsertItem(panel, control, index, label, it, true);
}

int DeleteListItem(int panel, int control, int index, int count)
{
    EnsureInit();
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    Control &c = *r.c;
    int n = static_cast<int>(c.items.size());
    if (index < 0 || index >= n) return kUiErrNoSuchItem;
    // -1, or more than what is left, deletes to the end of the list. With 6 items and index 4, a
    // count of 10 becomes 2. A count of 0 or below -1 fails at the next test.
    if (count == -1 || count > n - index) count = n - index;
    if (count <= 0) return kUiErrBadArgument;
    c.items.erase(c.items.begin() + index, c.items.begin() + index + count);
    n -= count;
    // Keeps the selection valid. Deleting 2 of 6 items at index 1 moves a selection at 4 to 2, and
    // one at 2, itself deleted, to 1. If the tail goes, the last remaining item is selected; an
    // emptied list gets -1.
    if (n == 0)
        c.index = -1;
    else if (c.index >= index + count)
        c.index -= count;
    else if (c.index >= index)
        c.index = std::min(index, n - 1);
    MarkCtrl(*r.p, c);
    return kUiOk;
}

int ClearListCtrl(int panel, int control)
{
    EnsureInit();
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    // Clearing an empty list succeeds without marking it.
    if (!r.c->items.empty()) {
        r.c->items.clear();
        r.c->index = -1;
        MarkCtrl(*r.p, *r.c);
    }
    return kUiOk;
}

int GetNumListItems(int panel, int control, int *count)
{
    EnsureInit();
    if (count == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    *count = static_cast<int>(r.c->items.size());
    return kUiOk;
}

// Goes through the attribute, so a control that is no list gives kUiErrBadAttribute here, while
// GetCtrlIndex gives kUiErrBadControl.
int SetCtrlIndex(int panel, int control, int index) { return SetCtrlAttribute(panel, control, ATTR_CTRL_INDEX, index); }

int GetCtrlIndex(int panel, int control, int *index)
{
    EnsureInit();
    if (index == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    // An empty list has no selection; *index is not written then.
    if (r.c->index < 0) return kUiErrNoSuchItem;
    *index = r.c->index;
    return kUiOk;
}

int GetLabelFromIndex(int panel, int control, int index, char *buffer, int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    // The index may name any item, selected or not. Reading a label works for lists of either data
    // type.
    if (index < 0 || index >= static_cast<int>(r.c->items.size())) return kUiErrNoSuchItem;
    return CopyText(r.c->items[static_cast<size_t>(index)].label, buffer, bufferSize);
}

int GetValueFromIndex(int panel, int control, int index, int *value)
{
    double d;
    if (value == nullptr) return kUiErrBadArgument;
    // Uses the double overload below, which takes the lock and does the checks, then rounds.
    // Taking the lock here as well would mean holding it twice.
    int r = GetValueFromIndex(panel, control, index, &d);
    if (r == kUiOk) *value = static_cast<int>(RoundToInt(d));
    return r;
}

int GetValueFromIndex(int panel, int control, int index, double *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    // The type is tested before the index, so a string list reports a mismatch even when the index
    // is out of range too.
    if (r.c->v.dataType == VAL_STRING) return kUiErrTypeMismatch;
    if (index < 0 || index >= static_cast<int>(r.c->items.size())) return kUiErrNoSuchItem;
    *value = r.c->items[static_cast<size_t>(index)].num;
    return kUiOk;
}

int GetValueFromIndex(int panel, int control, int index, char *buffer, int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    if (r.c->v.dataType != VAL_STRING) return kUiErrTypeMismatch;
    if (index < 0 || index >= static_cast<int>(r.c->items.size())) return kUiErrNoSuchItem;
    return CopyText(r.c->items[static_cast<size_t>(index)].str, buffer, bufferSize);
}

namespace {

// Searches for an item by value without changing the selection. Callers pass exactly one of num
// and str and leave the other null; which one is set tells the kind of search. *index is written
// when a match is found.
int IndexOf(int panel, int control, int *index, const double *num, const char *str)
{
    EnsureInit();
    if (index == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveList(panel, control);
    if (r.status < 0) return r.status;
    const Control &c = *r.c;
    if ((str != nullptr) != (c.v.dataType == VAL_STRING)) return kUiErrTypeMismatch;
    double want = 0;
    // The number is brought to the form in which items are stored, as in SelectNum. One that the
    // data type refuses can't match, so the answer is that there is no such item.
    if (num != nullptr && CheckNumber(c.v, *num, &want) < 0) return kUiErrNoSuchItem;
    for (size_t i = 0; i < c.items.size(); ++i) {
        // The first match wins, so with duplicate values the lowest index is returned.
        bool hit = str != nullptr ? c.items[i].str == str : c.items[i].num == want;
        if (hit) {
            *index = static_cast<int>(i);
            return kUiOk;
        }
    }
    return kUiErrNoSuchItem;
}

}  // namespace

int GetIndexFromValue(int panel, int control, int *index, int value)
{
    double d = value;
    return IndexOf(panel, control, index, &d, nullptr);
}
int GetIndexFromValue(int panel, int control, int *index, double value) { return IndexOf(panel, control, index, &value, nullptr); }
int GetIndexFromValue(int panel, int control, int *index, const char *value)
{
    // Without this test a null string would make both pointers null in IndexOf, and a numeric list
    // would then be searched for 0.
    if (value == nullptr) return kUiErrBadArgument;
    return IndexOf(panel, control, index, nullptr, value);
}

// ---------------------------------------------------------------- public: text boxes

namespace {

// Works like ResolveList but for text boxes: another style counts as a bad control.
Ref ResolveTextBox(int panel, int control)
{
    Ref r = Resolve(panel, control);
    if (r.status == kUiOk && r.c->style != CTRL_TEXT_BOX) r.status = kUiErrBadControl;
    return r;
}

}  // namespace

// Replaces the whole text. Unlike SetCtrlVal it does not compare first, so the same text still
// scrolls back to the first line and marks the control. Empty text leaves no lines.
int ResetTextBox(int panel, int control, const char *text)
{
    EnsureInit();
    if (text == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveTextBox(panel, control);
    if (r.status < 0) return r.status;
    SplitLines(text, &r.c->lines);
    r.c->firstVisible = 0;
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int InsertTextBoxLine(int panel, int control, int index, const char *text)
{
    EnsureInit();
    if (text == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveTextBox(panel, control);
    if (r.status < 0) return r.status;
    auto &lines = r.c->lines;
    int n = static_cast<int>(lines.size());
    // -1 appends after the last line, and so does an index equal to the line count.
    if (index == -1) index = n;
    if (index < 0 || index > n) return kUiErrBadArgument;
    std::vector<std::string> add;
    // Text with newlines is inserted as several lines: "a\nb" at index 1 puts "a" at 1 and "b" at
    // 2. This keeps a stored line free of newlines.
    SplitLines(text, &add);
    // SplitLines gives nothing for empty text, yet the caller asked for a line, so one blank line
    // is inserted.
    if (add.empty()) add.emplace_back();
    lines.insert(lines.begin() + index, add.begin(), add.end());
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int DeleteTextBoxLine(int panel, int control, int index)
{
    EnsureInit();
    Lock lock(M().mu);
    Ref r = ResolveTextBox(panel, control);
    if (r.status < 0) return r.status;
    auto &lines = r.c->lines;
    if (index < 0 || index >= static_cast<int>(lines.size())) return kUiErrBadArgument;
    lines.erase(lines.begin() + index);
    r.c->firstVisible = std::min(r.c->firstVisible, std::max(0, static_cast<int>(lines.size()) - 1));
    MarkCtrl(*r.p, *r.c);
    return kUiOk;
}

int GetNumTextBoxLines(int panel, int control, int *count)
{
    EnsureInit();
    if (count == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveTextBox(panel, control);
    if (r.status < 0) return r.status;
    *count = static_cast<int>(r.c->lines.size());
    return kUiOk;
}

int GetTextBoxLine(int panel, int control, int index, char *buffer, int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    Ref r = ResolveTextBox(panel, control);
    if (r.status < 0) return r.status;
    // A bad line index gives kUiErrBadArgument here, whereas the list functions answer with
    // kUiErrNoSuchItem.
    if (index < 0 || index >= static_cast<int>(r.c->lines.size())) return kUiErrBadArgument;
    return CopyText(r.c->lines[static_cast<size_t>(index)], buffer, bufferSize);
}
