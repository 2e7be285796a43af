// The model's record, its lock, lookups, change notifications, value
// conversion and the engine-wide settings.
#include "platform/ui/model.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/threads/threads.h"

namespace ui {

namespace {

// Holds the one shared model and the helpers that read and change it under its recursive lock.
// Public functions call EnsureInit, check arguments, take the lock and then look up or store.
// Changes reach an attached view through the Mark functions, which set a dirty flag and hand an
// entry to Push, and Push signals the view at the start of a batch. Events go the other way: Post
// queues one and calls Wake, which ends the wait in HookServeUntil so that ServePending runs
// again. Wake uses a separate small mutex and a counter, so a wake-up that arrives while events
// are being served is not lost.
constexpr size_t kMaxChanges = 8192;

const int kStoredControl[] = {660, 670, 671, 790, 840, 920, 974, 1156, 1290, 1292, 1370, 1373,
                              1521, 1522, 1523, 1524, 737};
const int kStoredCell[] = {710, 735, 737, 840};
const int kStoredPanel[] = {571, 618};

template <size_t N>
bool In(const int (&list)[N], int a)
{
    // A linear search, so the lists above need no particular order.
    return std::find(std::begin(list), std::end(list), a) != std::end(list);
}

// Declared ahead because kHook names it before its body, and EnsureInit installs that table.
void HookServeUntil(PlatformDonePredicate done, void *ctx, double maxSeconds);
void HookWake(void) { Wake(); }
// Strict: before any thread is named the user-interface thread, none is.
int HookIsUiThread(void)
{
    // A default-constructed id means that no thread has been named yet. IsUiThread answers yes in
    // that state, this function no.
    std::thread::id ui = M().uiThread.load();
    return ui != std::thread::id() && ui == std::this_thread::get_id() ? 1 : 0;
}

const PlatformEventHook kHook = {HookServeUntil, HookWake, HookIsUiThread};

// The wait of platform/threads that processes events: serve until done.
void HookServeUntil(PlatformDonePredicate done, void *ctx, double maxSeconds)
{
    Model &m = M();
    // A negative limit stands for 1e9 seconds, about 31 years. In nanoseconds that is 1e18, which
    // still fits a 64-bit count, so the sum does not overflow.
    Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(
                                                        maxSeconds < 0 ? 1e9 : maxSeconds));
    for (;;) {
        uint64_t seq;
        {
            // The counter is read before serving. If Wake runs during ServePending or the checks
            // below, wakeSeq already differs from seq and the wait at the bottom returns at once;
            // reading it later would let such a wake-up go unnoticed until the timeout.
            std::lock_guard<std::mutex> lock(m.waitMu);
            seq = m.wakeSeq;
        }
        ServePending(true);
        // Tested after serving and before the deadline, so even a limit of 0 serves once and gives
        // the predicate one chance.
        if (done != nullptr && done(ctx) != 0) return;
        Clock::time_point now = Clock::now();
        if (now >= deadline) return;
        double left = std::chrono::duration<double>(deadline - now).count();
        double next = SecondsToNextTimer();
        // A negative time means no timer limits the wait. Otherwise the sleep ends at the timer or
        // the deadline, whichever is nearer: 5 s left and a timer in 0.2 s give 0.2 s.
        if (next >= 0 && next < left) left = next;
        // Pending test input must not wait for a wake-up, so go round again without sleeping.
        if (UiTestPendingCount() > 0) continue;
        UiViewHooks hooks;
        bool view;
        {
            Lock lock(m.mu);
            // The hooks are copied so that waitEvents runs without the model's lock. Sleeping with
            // it held would block every other thread that calls Post.
            hooks = m.hooks;
            view = m.viewOn && hooks.waitEvents != nullptr;
        }
        if (view) {
            hooks.waitEvents(hooks.ctx, left);
        } else {
            std::unique_lock<std::mutex> lock(m.waitMu);
            m.waitCv.wait_for(lock, std::chrono::duration<double>(left),
                              [&] { return m.wakeSeq != seq; });
        }
    }
}

}  // namespace

// Never destroyed: pool threads may still wake the loop while the process ends.
Model &M()
{
    static Model *m = new Model;
    return *m;
}

void EnsureInit()
{
    // Public functions all come through here, from whatever thread; call_once makes late callers
    // wait until the first has finished the set-up.
    static std::once_flag once;
    std::call_once(once, [] {
        Model &m = M();
        Lock lock(m.mu);
        m.fonts[VAL_APP_META_FONT] = Font{"", 10, 0, 0, 0, 0};
        m.fonts[VAL_DIALOG_META_FONT] = Font{"", 10, 0, 0, 0, 0};
        // Room up to the limit that Push enforces, so that filling the list need not reallocate
        // it.
        m.changes.reserve(kMaxChanges);
        m.panels.emplace_back();  // handle 0 is never issued
        m.bars.emplace_back();
        PlatformSetEventHook(&kHook);
    });
}

// The lenient test: until InitRunTimeEngine names a thread, any caller counts as the
// user-interface thread.
bool IsUiThread()
{
    std::thread::id ui = M().uiThread.load();
    return ui == std::thread::id() || ui == std::this_thread::get_id();
}

void Wake()
{
    Model &m = M();
    {
        // waitMu is released before mu is taken, so the two are not nested here. The counter must
        // change under waitMu, or a waiter between its test and its sleep could miss the
        // notification.
        std::lock_guard<std::mutex> lock(m.waitMu);
        ++m.wakeSeq;
    }
    m.waitCv.notify_all();
    Lock lock(m.mu);
    if (m.viewOn && m.hooks.wakeLoop != nullptr) m.hooks.wakeLoop(m.hooks.ctx);
}

bool IsStoredControlAttr(int a) { return In(kStoredControl, a); }
bool IsStoredCellAttr(int a) { return In(kStoredCell, a); }
bool IsStoredPanelAttr(int a) { return In(kStoredPanel, a); }

// On a miss *value is left untouched, so the caller must look at the result.
bool StoredAttrs::Get(int attribute, int *value) const
{
    for (const auto &p : v)
        if (p.first == attribute) {
            *value = p.second;
            return true;
        }
    return false;
}

// Replaces an existing entry, which keeps one pair per attribute; Get relies on the first match.
void StoredAttrs::Set(int attribute, int value)
{
    for (auto &p : v)
        if (p.first == attribute) {
            p.second = value;
            return;
        }
    v.emplace_back(attribute, value);
}

// Removed nodes stay in the vector and are skipped here. The pointer leads into that vector and
// becomes invalid when nodes are added beyond its capacity.
MenuNode *MenuBar::Find(int id)
{
    for (MenuNode &n : nodes)
        if (n.id == id && !n.removed) return &n;
    return nullptr;
}

// The handle is the index. Null comes back for 0, negative and too large handles, and also for an
// empty slot. The pointer is owned by the model and good only while the lock is held.
Panel *FindPanel(int handle)
{
    Model &m = M();
    if (handle <= 0 || static_cast<size_t>(handle) >= m.panels.size()) return nullptr;
    return m.panels[static_cast<size_t>(handle)].get();
}

Control *FindCtrl(Panel *p, int id)
{
    if (p == nullptr || id <= 0 || static_cast<size_t>(id) >= p->ctrls.size()) return nullptr;
    return p->ctrls[static_cast<size_t>(id)].get();
}

MenuBar *FindBar(int handle)
{
    Model &m = M();
    if (handle <= 0 || static_cast<size_t>(handle) >= m.bars.size()) return nullptr;
    return m.bars[static_cast<size_t>(handle)].get();
}

namespace {

void Push(const UiChange &ch)
{
    Model &m = M();
    if (m.overflow) return;
    // Worked out before the list changes: only the step from nothing pending to something pending
    // signals the view, so a burst of changes costs one call.
    bool first = m.changes.empty() && !m.globalDirty;
    // The list holds 8192 entries; the next one drops them all and sets overflow instead. Until
    // that flag is cleared further entries are ignored, so a reader must take it as "anything may
    // have changed".
    if (m.changes.size() >= kMaxChanges) {
        m.overflow = true;
        m.changes.clear();
    } else {
        m.changes.push_back(ch);
    }
    if (first && m.hooks.changed != nullptr) m.hooks.changed(m.hooks.ctx);
}

}  // namespace

void MarkCtrl(Panel &p, Control &c)
{
    Model &m = M();
    // The dirty flag keeps a control to one entry however often it changes. Without a view the
    // flag stays clear too, otherwise a later change would be mistaken for one already reported.
    if (!m.viewOn || c.dirty) return;
    c.dirty = true;
    Push(UiChange{UI_CHANGE_CONTROL, p.handle, c.id});
}

void MarkPanel(Panel &p)
{
    Model &m = M();
    if (!m.viewOn || p.dirty) return;
    p.dirty = true;
    Push(UiChange{UI_CHANGE_PANEL, p.handle, 0});
}

void MarkBar(MenuBar &b)
{
    Model &m = M();
    if (!m.viewOn || b.dirty) return;
    b.dirty = true;
    Push(UiChange{UI_CHANGE_MENU_BAR, b.handle, 0});
}

void MarkGlobal()
{
    Model &m = M();
    if (!m.viewOn || m.globalDirty) return;
    // Push must come before the flag is set: it reads globalDirty to decide whether this is the
    // first pending change, and would not signal the view if the flag were already on.
    Push(UiChange{UI_CHANGE_GLOBAL, 0, 0});
    m.globalDirty = true;
}

// There is no dirty flag to test here, so each call adds its own entry.
void PushGone(int kind, int handle, int id)
{
    if (!M().viewOn) return;
    Push(UiChange{kind, handle, id});
}

// The event is in the queue before Wake is called, so a loop that wakes finds it.
void Post(const Event &e)
{
    {
        Lock lock(M().mu);
        M().queue.push_back(e);
    }
    Wake();
}

// ---------------------------------------------------------------- values

bool IsNumericType(int t) { return t >= VAL_CHAR && t <= VAL_DOUBLE; }

void TypeLimits(int t, double *lo, double *hi)
{
    switch (t) {
    case VAL_CHAR: *lo = -128; *hi = 127; break;
    case VAL_UNSIGNED_CHAR: *lo = 0; *hi = 255; break;
    case VAL_SHORT_INTEGER: *lo = -32768; *hi = 32767; break;
    case VAL_UNSIGNED_SHORT_INTEGER: *lo = 0; *hi = 65535; break;
    case VAL_INTEGER: *lo = INT_MIN; *hi = INT_MAX; break;
    case VAL_UNSIGNED_INTEGER: *lo = 0; *hi = UINT_MAX; break;
    case VAL_FLOAT: *lo = -FLT_MAX; *hi = FLT_MAX; break;
    // Doubles land here, and so does any type not listed, strings included.
    default: *lo = -DBL_MAX; *hi = DBL_MAX; break;
    }
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The argument must fit a long long,
// which CheckNumber makes sure of first.
long long RoundToInt(double v) { return std::llround(v); }

void ResetValueRange(Value &val) { TypeLimits(val.dataType, &val.min, &val.max); }

int CheckNumber(const Value &val, double v, double *out)
{
    // Infinities and NaN are refused even under VAL_COERCE.
    if (!std::isfinite(v)) return kUiErrOutOfRange;
    double lo, hi;
    TypeLimits(val.dataType, &lo, &hi);
    // The narrower of the two ranges counts: an unsigned char with its own range 0 to 300 is held
    // to 0 to 255.
    double min = std::max(lo, val.min), max = std::min(hi, val.max);
    if (val.dataType != VAL_FLOAT && val.dataType != VAL_DOUBLE) {
        // Keeps llround within the long long range, which ends near 9.22e18.
        if (v > 9.2e18 || v < -9.2e18) {
            if (val.checkRange != VAL_COERCE) return kUiErrOutOfRange;
            v = v > 0 ? max : min;
        }
        v = static_cast<double>(RoundToInt(v));
    }
    // Tested after rounding. For an unsigned char with full range, 255.4 becomes 255 and passes,
    // while 255.5 becomes 256 and is refused, or set to 255 under VAL_COERCE. Every other
    // checkRange setting, VAL_IGNORE included, refuses.
    if (v < min || v > max) {
        if (val.checkRange != VAL_COERCE) return kUiErrOutOfRange;
        v = v < min ? min : max;
    }
    // Keeps what a float can hold, so 0.1 is stored as about 0.100000001. Setting 0.1 again then
    // compares equal in SetValueNum and reports no change.
    if (val.dataType == VAL_FLOAT) v = static_cast<double>(static_cast<float>(v));
    *out = v;
    return kUiOk;
}

// On an error neither the value nor *changed is written.
int SetValueNum(Value &val, double v, bool *changed)
{
    if (!IsNumericType(val.dataType)) return kUiErrTypeMismatch;
    double stored;
    int r = CheckNumber(val, v, &stored);
    if (r < 0) return r;
    *changed = stored != val.num;
    val.num = stored;
    return kUiOk;
}

int SetValueStr(Value &val, const char *s, bool *changed)
{
    if (val.dataType != VAL_STRING) return kUiErrTypeMismatch;
    if (s == nullptr) return kUiErrBadArgument;
    *changed = val.str != s;
    if (*changed) val.str = s;
    return kUiOk;
}

int ReadNumber(const Value &val, double *out)
{
    if (!IsNumericType(val.dataType)) return kUiErrTypeMismatch;
    *out = val.num;
    return kUiOk;
}

int CopyText(const std::string &text, char *buffer, int bufferSize)
{
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    size_t n = text.size();
    int r = kUiOk;
    // Equality counts as too long because the terminator needs a byte: "abcd" into 4 bytes stores
    // "abc" and reports kUiErrTruncated. The buffer is filled and terminated in that case too.
    if (n >= static_cast<size_t>(bufferSize)) {
        n = static_cast<size_t>(bufferSize) - 1;
        r = kUiErrTruncated;
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return r;
}

// ---------------------------------------------------------------- menu bar

int MenuBarHeight()
{
    Model &m = M();
    if (m.viewOn && m.hooks.menuBarHeight != nullptr) {
        int h = m.hooks.menuBarHeight(m.hooks.ctx);
        // A negative height means the view has no answer, and the estimate below is used.
        if (h >= 0) return h;
    }
    // Without a view: one line of the menu font with its margins.
    return 22;
}

// ---------------------------------------------------------------- text size

void Measure(const std::string &text, const std::string &font, int pointSize, int bold, int *w,
             int *h)
{
    Model &m = M();
    if (pointSize <= 0) pointSize = 1;
    // Only a result of 0 from the view is taken as measured; anything else falls through to the
    // estimate.
    if (m.viewOn && m.hooks.measureText != nullptr &&
        m.hooks.measureText(m.hooks.ctx, text.c_str(), font.c_str(), pointSize, bold, w, h) == 0)
        return;
    // Without a view: a fixed estimate, 0.6 of the size per character and
    // the whole size for wide (CJK) characters, the widest line counts.
    int widest = 0, width = 0, lines = 1;
    for (size_t i = 0; i < text.size();) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\n') {
            widest = std::max(widest, width);
            width = 0;
            ++lines;
            ++i;
            continue;
        }
        // The length of the UTF-8 sequence from its first byte. Three and four bytes count as
        // wide.
        int len = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
        // Widths add up in tenths to stay in integers. At size 10, two ASCII letters and one
        // three-byte character give 60 + 60 + 100 = 220, which the rounding up below turns into
        // 22, or 24 in bold. The height is (50 + 3) / 4 = 13 per line.
        width += len >= 3 ? pointSize * 10 : pointSize * 6;
        i += static_cast<size_t>(len);
    }
    // The last line has no newline to close it, so it is compared here.
    widest = std::max(widest, width);
    widest = (widest + 9) / 10;
    if (bold) widest += widest / 10;
    *w = widest;
    *h = lines * ((pointSize * 5 + 3) / 4);
}

}  // namespace ui

using namespace ui;

const char *UiErrorText(int status)
{
    switch (status) {
    case kUiOk: return "no error";
    case kUiErrBadPanel: return "no such panel";
    case kUiErrBadControl: return "no such control";
    case kUiErrBadAttribute: return "attribute not valid here";
    case kUiErrTypeMismatch: return "value of the wrong type";
    case kUiErrOutOfRange: return "value out of range";
    case kUiErrNoSuchItem: return "no such item";
    case kUiErrBadArgument: return "bad argument";
    case kUiErrBadMenu: return "no such menu or menu item";
    case kUiErrBadCell: return "cell or range outside the table";
    case kUiErrFile: return "file missing or unreadable";
    case kUiErrResource: return "resource file error";
    case kUiErrBlocked: return "input not allowed now";
    case kUiErrNotSupported: return "needs a view";
    case kUiErrTruncated: return "text cut to the buffer";
    case kUiErrBusy: return "the event loop already runs";
    case kUiErrTimeout: return "timed out";
    default: return "unknown error";
    }
}

int InitRunTimeEngine(int, char **)
{
    EnsureInit();
    // The calling thread becomes the user-interface thread, and a later call from another thread
    // replaces it.
    M().uiThread.store(std::this_thread::get_id());
    return 1;
}

int SetSleepPolicy(int policy)
{
    EnsureInit();
    Lock lock(M().mu);
    M().sleepPolicy = policy;
    return kUiOk;
}

int GetSleepPolicy(void)
{
    EnsureInit();
    Lock lock(M().mu);
    return M().sleepPolicy;
}

int SetSystemAttribute(int attribute, int value)
{
    EnsureInit();
    // The one number accepted here; the getter must accept the same.
    if (attribute != 1420) return kUiErrBadAttribute;
    Lock lock(M().mu);
    M().systemAttrs[attribute] = value;
    return kUiOk;
}

int GetSystemAttribute(int attribute, int *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    if (attribute != 1420) return kUiErrBadAttribute;
    Lock lock(M().mu);
    auto it = M().systemAttrs.find(attribute);
    *value = it == M().systemAttrs.end() ? 0 : it->second;
    return kUiOk;
}

int SetSystemPopupsAttribute(int attribute, int value)
{
    EnsureInit();
    // The getter below repeats this list, so a new number has to go into both.
    if (attribute != 581 && attribute != 602 && attribute != 1850) return kUiErrBadAttribute;
    Lock lock(M().mu);
    M().popupAttrs[attribute] = value;
    return kUiOk;
}

int GetSystemPopupsAttribute(int attribute, int *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    if (attribute != 581 && attribute != 602 && attribute != 1850) return kUiErrBadAttribute;
    Lock lock(M().mu);
    auto it = M().popupAttrs.find(attribute);
    *value = it == M().popupAttrs.end() ? 0 : it->second;
    return kUiOk;
}

int SetWaitCursor(int on)
{
    EnsureInit();
    Lock lock(M().mu);
    int v = on ? 1 : 0;
    // Any non-zero argument counts as 1, so switching on twice does not notify the view again.
    if (M().waitCursor != v) {
        M().waitCursor = v;
        MarkGlobal();
    }
    return kUiOk;
}

int GetWaitCursorState(void)
{
    EnsureInit();
    Lock lock(M().mu);
    return M().waitCursor;
}

namespace {

int MonitorRect(int panel, int *top, int *left, int *width, int *height)
{
    Model &m = M();
    *top = 0;
    *left = 0;
    *width = m.monitorWidth;
    *height = m.monitorHeight;
    if (m.viewOn && m.hooks.monitorRect != nullptr) {
        // The view writes to locals, so a failed call cannot spoil the stored monitor size already
        // put in the results.
        int t, l, w, h;
        if (m.hooks.monitorRect(m.hooks.ctx, panel, &t, &l, &w, &h) == 0) {
            *top = t;
            *left = l;
            *width = w;
            *height = h;
        }
    }
    return kUiOk;
}

}  // namespace

int GetMonitorFromPanel(int panel, int *monitor)
{
    EnsureInit();
    if (monitor == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    // The panel only has to exist: each one is reported on monitor 1, the sole number
    // GetMonitorAttribute takes.
    if (FindPanel(panel) == nullptr) return kUiErrBadPanel;
    *monitor = 1;
    return kUiOk;
}

int GetMonitorAttribute(int monitor, int attribute, int *value)
{
    EnsureInit();
    if (value == nullptr) return kUiErrBadArgument;
    if (monitor != 1) return kUiErrBadArgument;
    Lock lock(M().mu);
    int t, l, w, h;
    MonitorRect(0, &t, &l, &w, &h);
    switch (attribute) {
    case ATTR_TOP: *value = t; return kUiOk;
    case ATTR_LEFT: *value = l; return kUiOk;
    case ATTR_WIDTH: *value = w; return kUiOk;
    case ATTR_HEIGHT: *value = h; return kUiOk;
    default: return kUiErrBadAttribute;
    }
}

int GetScreenSize(int *height, int *width)
{
    EnsureInit();
    if (height == nullptr || width == nullptr) return kUiErrBadArgument;
    Lock lock(M().mu);
    int t, l;
    // Height comes first in this function's parameters but width first in MonitorRect, hence the
    // changed order.
    MonitorRect(0, &t, &l, width, height);
    return kUiOk;
}

int UiTestSetMonitorSize(int width, int height)
{
    EnsureInit();
    if (width <= 0 || height <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    // These sizes show only while no view supplies a monitor rectangle.
    M().monitorWidth = width;
    M().monitorHeight = height;
    return kUiOk;
}

int CreateMetaFont(const char *newFontName, const char *existingFont, int pointSize, int bold,
                   int italic, int underline, int strikeout)
{
    EnsureInit();
    if (newFontName == nullptr || newFontName[0] == '\0' || existingFont == nullptr ||
        pointSize <= 0)
        return kUiErrBadArgument;
    Lock lock(M().mu);
    auto it = M().fonts.find(existingFont);
    if (it == M().fonts.end()) return kUiErrBadArgument;
    // Chains are flattened: if B is made from A, and A has base X, B gets X as well, so one lookup
    // finds the base. A font without a base passes on its own name. Size and style come from the
    // arguments, not from the existing font.
    std::string base = it->second.base.empty() ? std::string(existingFont) : it->second.base;
    // An existing font of the same name is overwritten.
    M().fonts[newFontName] = Font{base, pointSize, bold ? 1 : 0, italic ? 1 : 0,
                                  underline ? 1 : 0, strikeout ? 1 : 0};
    MarkGlobal();
    return kUiOk;
}

int UiViewGetMetaFont(const char *name, char *baseFont, int baseFontSize, int *pointSize,
                      int *bold, int *italic, int *underline, int *strikeout)
{
    EnsureInit();
    if (name == nullptr || (baseFont != nullptr && baseFontSize <= 0)) return kUiErrBadArgument;
    Lock lock(M().mu);
    auto it = M().fonts.find(name);
    if (it == M().fonts.end()) return kUiErrBadArgument;
    const Font &f = it->second;
    if (baseFont != nullptr) {
        // A name too long for the buffer is cut and terminated with no error, unlike in CopyText.
        std::snprintf(baseFont, static_cast<size_t>(baseFontSize), "%s", f.base.c_str());
    }
    // Each result is optional; null pointers are skipped.
    if (pointSize) *pointSize = f.pointSize;
    if (bold) *bold = f.bold;
    if (italic) *italic = f.italic;
    if (underline) *underline = f.underline;
    if (strikeout) *strikeout = f.strikeout;
    return kUiOk;
}

int GetTextDisplaySize(const char *text, const char *font, int pointSize, int bold, int *height,
                       int *width)
{
    EnsureInit();
    if (text == nullptr || height == nullptr || width == nullptr || pointSize <= 0)
        return kUiErrBadArgument;
    Lock lock(M().mu);
    Measure(text, font ? font : VAL_DIALOG_META_FONT, pointSize, bold, width, height);
    return kUiOk;
}

// The lock is recursive, so the holder can go on calling the functions above. Each call needs its
// own UiUnlockModel from the same thread, and other threads' calls and posts wait until then.
void UiLockModel(void)
{
    EnsureInit();
    M().mu.lock();
}

void UiUnlockModel(void)
{
    M().mu.unlock();
}
