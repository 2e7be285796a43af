// The event loop: queued events, timer ticks, deferred calls, pop-ups
// carried over from other threads; the view's attachment and the test
// driver's runners.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ui/model.h"

namespace ui {

namespace {

// Claims the user-interface role for the calling thread if nobody holds it yet. A default
// thread::id stands for no thread, so the exchange succeeds just once; with an owner already set,
// uiThread keeps its value and the result tells whether that owner is the caller.
bool AdoptUiThread()
{
    std::thread::id none;
    M().uiThread.compare_exchange_strong(none, std::this_thread::get_id());
    return IsUiThread();
}

// The value to take before looking for work and to hand to WaitWoken afterwards; wakeSeq is
// guarded by waitMu, not by the model's mu.
uint64_t WakeSeq()
{
    std::lock_guard<std::mutex> lock(M().waitMu);
    return M().wakeSeq;
}

// Sleeps until woken (after seq) or for seconds; lets a view run its events.
void WaitWoken(uint64_t seq, double seconds)
{
    Model &m = M();
    if (seconds < 0) seconds = 0;
    UiViewHooks hooks;
    bool view;
    {
        // The hooks are copied under mu and called without it, so that other threads can still
        // change the model while the view sleeps.
        Lock lock(m.mu);
        hooks = m.hooks;
        view = m.viewOn && hooks.waitEvents != nullptr;
    }
    if (view) {
        hooks.waitEvents(hooks.ctx, seconds);
        return;
    }
    std::unique_lock<std::mutex> lock(m.waitMu);
    // Comparing with seq catches a wake that came after the caller read it but before this wait
    // began: the predicate is then true at once. It also sends spurious wake-ups back to sleep.
    m.waitCv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m.wakeSeq != seq; });
}

// Turns timers that have come due into kTick events at the back of the queue. ServeAll calls it
// with mu held. At most one tick per timer is outstanding: tickPending is set here and cleared by
// DispatchOne once the callback has returned.
void CollectDueTimers(Clock::time_point now)
{
    Model &m = M();
    for (const auto &t : m.timers) {
        Control *c = FindCtrl(FindPanel(t.first), t.second);
        if (c == nullptr || !c->enabled || c->dimmed) continue;
        if (now < c->due) continue;
        auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(c->interval));
        if (c->tickPending) {
            c->due = now + step;  // the previous tick still waits or runs: this one is dropped
            continue;
        }
        Event e;
        e.kind = Event::kTick;
        e.handle = t.first;
        e.id = t.second;
        e.event = EVENT_TIMER_TICK;
        m.queue.push_back(e);
        c->tickPending = true;
        // Stepping from the old due time, not from now, keeps the rhythm when service is a little
        // late: with an interval of 0.5 s, due at 1.0 and now 1.2, the next is 1.5. After a long
        // stall the missed ticks are skipped, not made up: at now 2.3 the step gives 1.5, already
        // past, so due becomes 2.8.
        c->due += step;
        if (c->due <= now) c->due = now + step;
    }
}

// The answer of a pop-up that nobody answered: result 0 and an empty text, which the public pop-up
// functions report as no choice.
void Cancelled(const UiPopupRequest &, UiPopupReply *reply)
{
    reply->result = 0;
    reply->text[0] = '\0';
}

// Gets one pop-up answered, on the user-interface thread: by the view if it has a presentPopup
// hook, else by the test responder, else as cancelled. The caller receives reply->result; the
// return value of the hook or responder counts only as a failure when negative.
int Present(const UiPopupRequest &req, UiPopupReply *reply)
{
    Model &m = M();
    if (m.noInteraction.load()) {
        // What the pop-up would have said is not lost with it.
        if (req.message[0] != '\0') std::fprintf(stderr, "%s: %s\n", req.title, req.message);
        Cancelled(req, reply);
        return reply->result;
    }
    UiViewHooks hooks;
    UiPopupResponder responder;
    void *rctx;
    bool view;
    {
        // Copied under mu, called without it: a dialog can stay open for long and runs event loops
        // of its own, which need the lock.
        Lock lock(m.mu);
        hooks = m.hooks;
        view = m.viewOn && hooks.presentPopup != nullptr;
        responder = m.responder;
        rctx = m.responderCtx;
    }
    // The reply starts out empty because callers pass it uninitialised and a presenter need not
    // fill in every field.
    reply->result = 0;
    reply->text[0] = '\0';
    int r = -1;
    if (view)
        r = hooks.presentPopup(hooks.ctx, &req, reply);
    else if (responder != nullptr)
        r = responder(rctx, &req, reply);
    // With neither view nor responder r is still -1, so this branch also covers a program with no
    // one to ask. Whatever a failed presenter left in the reply is wiped.
    if (r < 0) Cancelled(req, reply);
    // Ends the text within its array even if the presenter filled it to the last byte; the callers
    // run strlen and byte scans over it.
    reply->text[sizeof reply->text - 1] = '\0';
    return reply->result;
}

// A pop-up counts as waiting until it is taken from the queue, not until it
// is answered: the loops run inside its dialog would otherwise see it still
// pending and wake the user-interface thread again and again while it is open.
int ServeWaitingPopups()
{
    Model &m = M();
    int n = 0;
    for (;;) {
        WaitingPopup *w;
        {
            std::lock_guard<std::mutex> lock(m.popMu);
            if (m.waiting.empty()) break;
            w = m.waiting.front();
            m.waiting.pop_front();
            m.waitingCount.fetch_sub(1);
        }
        // popMu is not held while the dialog is open, so other threads can queue further pop-ups,
        // and a loop nested in the dialog can serve them.
        Present(*w->request, w->reply);
        {
            std::lock_guard<std::mutex> lock(m.popMu);
            // Once done is set and popMu released, the thread in RunPopup may return and its
            // WaitingPopup, which lives on that thread's stack, is gone. Nothing may touch w after
            // this block.
            w->done = true;
        }
        // Several threads may be waiting on the one condition variable, each for its own done
        // flag, so all are woken and each checks its own.
        m.popCv.notify_all();
        ++n;
    }
    return n;
}

// Runs one queued event; false when the queue is empty.
bool DispatchOne()
{
    // The callback and its data are looked up when the event runs, not when it was posted, so a
    // callback replaced meanwhile takes effect. An event whose target has disappeared is consumed
    // and still returns true; false would make ServeAll stop with events left in the queue.
    Model &m = M();
    Event e;
    CtrlCallbackPtr ccb = nullptr;
    PanelCallbackPtr pcb = nullptr;
    MenuCallbackPtr mcb = nullptr;
    CtrlMenuCallbackPtr cmcb = nullptr;
    MainCallbackPtr maincb = nullptr;
    void *data = nullptr;
    int barPanel = 0;
    {
        Lock lock(m.mu);
        if (m.queue.empty()) return false;
        e = m.queue.front();
        m.queue.pop_front();
        switch (e.kind) {
        case Event::kTick: {
            Control *c = FindCtrl(FindPanel(e.handle), e.id);
            if (c == nullptr) return true;
            if (!c->enabled || c->dimmed || c->cb == nullptr) {
                // The tick ends here without a callback, so the mark must go now; left set,
                // CollectDueTimers would drop every later tick of this timer.
                c->tickPending = false;
                return true;
            }
            ccb = c->cb;
            data = c->cbData;
            break;
        }
        case Event::kCtrl: {
            Control *c = FindCtrl(FindPanel(e.handle), e.id);
            if (c == nullptr || c->cb == nullptr) return true;
            ccb = c->cb;
            data = c->cbData;
            break;
        }
        case Event::kToggle: {
            Panel *p = FindPanel(e.handle);
            Control *c = FindCtrl(p, e.id);
            if (c == nullptr || !IsBinary(c->style)) return true;
            // Choosing a radio button sets it to 1 even if it is 1 already; another binary control
            // flips, so 0 becomes 1 and any nonzero value becomes 0. The change is made under the
            // lock, and there is no callback to run afterwards.
            SetNumLocked(*p, *c, c->style == CTRL_RADIO_BUTTON ? 1 : (c->v.num != 0 ? 0 : 1));
            return true;
        }
        case Event::kPanel: {
            Panel *p = FindPanel(e.handle);
            if (p == nullptr || p->cb == nullptr) return true;
            pcb = p->cb;
            data = p->cbData;
            break;
        }
        case Event::kMenu: {
            MenuBar *b = FindBar(e.handle);
            MenuNode *n = b != nullptr ? b->Find(e.id) : nullptr;
            if (n == nullptr || n->cb == nullptr) return true;
            mcb = n->cb;
            data = n->data;
            barPanel = b->panel;
            break;
        }
        case Event::kCtrlMenu: {
            Control *c = FindCtrl(FindPanel(e.handle), e.id);
            if (c == nullptr) return true;
            for (const CtrlMenuItem &it : c->menu)
                if (it.id == e.item) {
                    cmcb = it.cb;
                    data = it.data;
                }
            if (cmcb == nullptr) return true;
            break;
        }
        case Event::kMain:
            maincb = m.mainCb;
            data = m.mainData;
            if (maincb == nullptr) return true;
            break;
        case Event::kDeferred:
            break;
        }
    }
    // The lock is released by now and everything needed sits in locals, so a callback may call
    // back into the library, run a nested loop or discard its own panel.
    switch (e.kind) {
    case Event::kTick:
    case Event::kCtrl: ccb(e.handle, e.id, e.event, data, e.e1, e.e2); break;
    case Event::kPanel: pcb(e.handle, e.event, data, e.e1, e.e2); break;
    case Event::kMenu: mcb(e.handle, e.id, data, barPanel); break;
    case Event::kCtrlMenu: cmcb(e.handle, e.id, e.item, data); break;
    case Event::kMain: maincb(0, 0, e.event, data, e.e1, e.e2); break;
    case Event::kDeferred: e.fn(e.data); break;
    case Event::kToggle: break;
    }
    if (e.kind == Event::kTick) {
        Lock lock(m.mu);
        // Cleared after the callback, so that a nested loop inside it cannot queue a second tick
        // of the same timer. The control is looked up afresh because the callback may have
        // discarded it; a pointer kept from before could dangle.
        if (Control *c = FindCtrl(FindPanel(e.handle), e.id)) c->tickPending = false;
    }
    return true;
}

// One pass over the waiting pop-ups, due timers and queued events, on the user-interface thread;
// on another thread it does nothing and returns 0. The result counts pop-ups and events together,
// including events whose target was gone.
int ServeAll(bool bounded, bool stopOnQuit)
{
    Model &m = M();
    if (!AdoptUiThread()) return 0;
    int served = ServeWaitingPopups();
    size_t n;
    {
        Lock lock(m.mu);
        CollectDueTimers(Clock::now());
        // Counted after the timers, so ticks that just came due belong to this pass. The count
        // limits a bounded pass: with 3 events queued and the first callback posting another, 3
        // are run and the new one stays for the next call. Without it, a callback that posts
        // itself again would keep the pass going for ever.
        n = m.queue.size();
    }
    while (!bounded || n-- > 0) {
        if (stopOnQuit && m.quit.load()) break;
        // Needed in a bounded pass too: a callback that runs a nested loop may have emptied the
        // queue before n is used up.
        if (!DispatchOne()) break;
        ++served;
        // Pop-ups are looked at between events, so a thread blocked in RunPopup need not wait for
        // a long queue to drain.
        served += ServeWaitingPopups();
    }
    return served;
}

// Queued events plus pop-ups waiting from other threads. waitingCount is atomic, so it can be read
// here without popMu. A timer that has come due but has not been collected yet is not counted.
int PendingNow()
{
    Model &m = M();
    Lock lock(m.mu);
    return static_cast<int>(m.queue.size()) + m.waitingCount.load();
}

// Serves events until quit, until done returns nonzero, until nothing is pending (untilIdle) or
// until the deadline. The status becomes kUiErrTimeout only if a condition was asked for and the
// deadline came first; a quit leaves it at kUiOk.
void ModelLoop(Clock::time_point deadline, int (*done)(void *), void *ctx, bool untilIdle, int *status)
{
    Model &m = M();
    *status = kUiOk;
    for (;;) {
        // Must be read before serving. An event posted just after ServeAll finds the queue empty
        // then changes wakeSeq away from seq, and WaitWoken returns at once instead of sleeping
        // through it.
        uint64_t seq = WakeSeq();
        ServeAll(false, true);
        if (m.quit.load()) return;
        // The conditions are tested before the deadline, so one met in the last pass counts as
        // success, and a run of zero seconds still serves what is there once.
        if (done != nullptr && done(ctx) != 0) return;
        if (untilIdle && PendingNow() == 0) return;
        Clock::time_point now = Clock::now();
        if (now >= deadline) {
            if (done != nullptr || untilIdle) *status = kUiErrTimeout;
            return;
        }
        // Something came in from another thread since the pass ended; serve it rather than sleep.
        if (PendingNow() > 0) continue;
        double left = std::chrono::duration<double>(deadline - now).count();
        double next = SecondsToNextTimer();
        // next is -1 without a running timer and then does not shorten the sleep. With 5 s to the
        // deadline and a tick due in 0.2 s the wait is 0.2 s, or 0.01 s if done has to be polled.
        if (next >= 0 && next < left) left = next;
        // A condition that another thread makes true may come without a
        // wake: look at it again at least every 10 ms.
        if (done != nullptr && left > 0.01) left = 0.01;
        WaitWoken(seq, left);
    }
}

Clock::time_point Deadline(double seconds)
{
    // The negated test also catches NaN, for which every comparison is false. Negative, NaN and
    // very large values all become 1e8 seconds, over three years: practically no limit, yet about
    // 1e17 in nanoseconds, which fits a 64-bit clock count.
    if (!(seconds >= 0) || seconds > 1e8) seconds = 1e8;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

// Goes on serving after a quit was requested, unlike the pass inside ModelLoop.
int ServePending(bool bounded) { return ServeAll(bounded, false); }

// Seconds until the nearest tick, 0 if one is overdue, -1 if no timer is running. It must skip the
// same timers as CollectDueTimers: counting a dimmed one that is overdue would give 0 again and
// again, and the loop would spin without ever collecting a tick.
double SecondsToNextTimer()
{
    Model &m = M();
    Lock lock(m.mu);
    Clock::time_point now = Clock::now();
    double best = -1;
    for (const auto &t : m.timers) {
        Control *c = FindCtrl(FindPanel(t.first), t.second);
        if (c == nullptr || !c->enabled || c->dimmed) continue;
        double s = std::max(0.0, std::chrono::duration<double>(c->due - now).count());
        if (best < 0 || s < best) best = s;
    }
    return best;
}

// Shows a pop-up and blocks until it is answered. On the user-interface thread it is presented
// directly, since waiting for that thread would wait for itself; any other thread queues it and
// sleeps until ServeWaitingPopups or CancelWaitingPopups sets done.
int RunPopup(const UiPopupRequest &req, UiPopupReply *reply)
{
    EnsureInit();
    Model &m = M();
    if (IsUiThread()) return Present(req, reply);
    // Lives on this stack and is queued by pointer, as are req and reply, so this function must
    // not return before done is set.
    WaitingPopup w;
    w.request = &req;
    w.reply = reply;
    {
        std::lock_guard<std::mutex> lock(m.popMu);
        m.waiting.push_back(&w);
        m.waitingCount.fetch_add(1);
    }
    Wake();
    std::unique_lock<std::mutex> lock(m.popMu);
    m.popCv.wait(lock, [&] { return w.done; });
    return reply->result;
}

// Answers queued pop-ups as cancelled and releases the threads blocked in RunPopup. A pop-up
// already taken from the queue is being presented and is not affected.
void CancelWaitingPopups()
{
    Model &m = M();
    {
        std::lock_guard<std::mutex> lock(m.popMu);
        for (WaitingPopup *w : m.waiting) {
            Cancelled(*w->request, w->reply);
            w->done = true;
        }
        m.waitingCount.fetch_sub(static_cast<int>(m.waiting.size()));
        m.waiting.clear();
    }
    m.popCv.notify_all();
}

}  // namespace ui

using namespace ui;

// ---------------------------------------------------------------- loop

int RunUserInterface(void)
{
    // Makes the calling thread the user-interface thread, whoever held that role before, and runs
    // until quit. A second call while one is running gets kUiErrBusy.
    EnsureInit();
    Model &m = M();
    UiViewHooks hooks;
    bool view;
    {
        Lock lock(m.mu);
        if (m.running) return kUiErrBusy;
        m.running = true;
        m.uiThread.store(std::this_thread::get_id());
        // Reset before the loop starts, so a quit requested earlier does not end this run at once.
        m.quit.store(false);
        hooks = m.hooks;
        view = m.viewOn && hooks.runLoop != nullptr;
    }
    int code;
    if (view) {
        code = hooks.runLoop(hooks.ctx);
        // The code given to QuitUserInterface wins over what the view's loop returned; the latter
        // stands only if the loop ended by itself.
        if (m.quit.load()) code = m.quitCode.load();
    } else {
        int status;
        // In effect no deadline; staying an hour below the clock's largest value leaves room for
        // time arithmetic near it.
        ModelLoop(Clock::time_point::max() - std::chrono::hours(1), nullptr, nullptr, false, &status);
        code = m.quitCode.load();
    }
    Lock lock(m.mu);
    m.running = false;
    return code;
}

int QuitUserInterface(int returnCode)
{
    EnsureInit();
    Model &m = M();
    // The code is stored before the flag, so a loop that sees quit set reads the matching code.
    // Wake then gets a sleeping loop to look at the flag.
    m.quitCode.store(returnCode);
    m.quit.store(true);
    Wake();
    Lock lock(m.mu);
    if (m.viewOn && m.running && m.hooks.quitLoop != nullptr) m.hooks.quitLoop(m.hooks.ctx, returnCode);
    return kUiOk;
}

int ProcessSystemEvents(void)
{
    EnsureInit();
    // Bounded, so a program that calls this from its own loop gets control back even if callbacks
    // keep posting events.
    ServeAll(true, false);
    return kUiOk;
}

int ProcessDrawEvents(void)
{
    EnsureInit();
    Model &m = M();
    UiViewHooks hooks;
    {
        Lock lock(m.mu);
        if (!m.viewOn) return kUiOk;
        hooks = m.hooks;
    }
    // Drawing is done directly on the user-interface thread alone. From elsewhere, or without a
    // drawNow hook, this just wakes that thread and returns without waiting for the drawing.
    if (IsUiThread() && hooks.drawNow != nullptr)
        hooks.drawNow(hooks.ctx);
    else
        Wake();
    return kUiOk;
}

// Queues fn to run on the user-interface thread in turn with the other events. It may be called
// from any thread; callbackData is passed on as a bare pointer, so what it points to must live
// until fn has run.
int PostDeferredCall(DeferredCallbackPtr fn, void *callbackData)
{
    EnsureInit();
    if (fn == nullptr) return kUiErrBadArgument;
    Event e;
    e.kind = Event::kDeferred;
    e.fn = fn;
    e.data = callbackData;
    Post(e);
    return kUiOk;
}

int InstallMainCallback(MainCallbackPtr fn, void *callbackData, int idleEvents)
{
    EnsureInit();
    Lock lock(M().mu);
    // There is one main callback, and a new one replaces it. Passing null turns it off: kMain
    // events still queued are then dropped by DispatchOne.
    M().mainCb = fn;
    M().mainData = callbackData;
    M().mainIdle = idleEvents;
    return kUiOk;
}

void CloseRunTimeEngine(void)
{
    EnsureInit();
    Model &m = M();
    // Done before mu is taken and the panels go, so that no thread stays blocked in RunPopup for
    // an answer that will not come.
    CancelWaitingPopups();
    {
        Lock lock(m.mu);
        if (m.viewOn && m.hooks.closePopups != nullptr) m.hooks.closePopups(m.hooks.ctx);
        // A copy, because discarding changes the panel list that would be iterated. Just the
        // panels without a parent are discarded here, and each handle is looked up again in case
        // it disappeared with an earlier one.
        std::vector<int> all = m.panelOrder;
        for (int h : all)
            if (Panel *p = FindPanel(h); p != nullptr && p->parent == 0) DiscardPanelLocked(h);
        m.queue.clear();
    }
    bool running;
    {
        Lock lock(m.mu);
        running = m.running;
    }
    // Called with mu released, since QuitUserInterface takes it itself. Passing the stored code
    // back keeps the one set by an earlier quit.
    if (running) QuitUserInterface(m.quitCode.load());
}

int UiEndInteraction(void)
{
    EnsureInit();
    Model &m = M();
    // Set before the open pop-ups are closed: one requested from now on is cancelled by Present,
    // so none can open behind the closing. UiTestReset clears the flag again.
    m.noInteraction.store(true);
    Lock lock(m.mu);
    if (m.viewOn && m.hooks.closePopups != nullptr) m.hooks.closePopups(m.hooks.ctx);
    return kUiOk;
}

// ---------------------------------------------------------------- pop-ups

namespace {

// The fields not set here start as zero or null. The strings are kept as pointers, which holds
// because RunPopup returns only after the pop-up is done with.
UiPopupRequest Request(int kind, const char *title, const char *message)
{
    UiPopupRequest r{};
    r.kind = kind;
    r.title = title;
    r.message = message;
    return r;
}

}  // namespace

int MessagePopup(const char *title, const char *message)
{
    if (title == nullptr || message == nullptr) return kUiErrBadArgument;
    UiPopupRequest req = Request(UI_POPUP_MESSAGE, title, message);
    UiPopupReply reply;
    RunPopup(req, &reply);
    return kUiOk;
}

int ConfirmPopup(const char *title, const char *message)
{
    if (title == nullptr || message == nullptr) return kUiErrBadArgument;
    UiPopupRequest req = Request(UI_POPUP_CONFIRM, title, message);
    UiPopupReply reply;
    // Anything but 1 counts as no, including a cancelled pop-up.
    return RunPopup(req, &reply) == 1 ? 1 : 0;
}

namespace {

static_assert(UI_RESPONSE_SIZE(UI_RESPONSE_MAX) <= sizeof(UiPopupReply::text));

// The answer, cut to maxChars characters at a character's start: a lead
// byte and the continuation bytes after it (at most three, so that a
// malformed answer too stays within UI_RESPONSE_SIZE(maxChars) bytes).
void CopyAnswer(const char *text, char *response, int maxChars)
{
    size_t n = 0;
    for (int chars = 0; chars < maxChars && text[n] != '\0'; ++chars) {
        size_t len = 1;
        while (len < 4 && (static_cast<unsigned char>(text[n + len]) & 0xC0) == 0x80) ++len;
        n += len;
    }
    std::memcpy(response, text, n);
    response[n] = '\0';
}

}  // namespace

int PromptPopup(const char *title, const char *message, char *response, int maxResponseLength)
{
    if (title == nullptr || message == nullptr || response == nullptr || maxResponseLength < 0 ||
        maxResponseLength > UI_RESPONSE_MAX)
        return kUiErrBadArgument;
    UiPopupRequest req = Request(UI_POPUP_PROMPT, title, message);
    req.maxResponseLength = maxResponseLength;
    UiPopupReply reply;
    // On any result but 1 the caller's response buffer is left as it was.
    if (RunPopup(req, &reply) != 1) return 0;
    CopyAnswer(reply.text, response, maxResponseLength);
    return 1;
}

int GenericMessagePopup(const char *title, const char *message, const char *button1,
                        const char *button2, const char *button3, char *response,
                        int maxResponseLength, int flags, int enterButton, int escapeButton)
{
    bool input = (flags & VAL_GENERIC_POPUP_INPUT_STRING) != 0;
    if (title == nullptr || message == nullptr || button1 == nullptr || button1[0] == '\0')
        return kUiErrBadArgument;
    if (input && (response == nullptr || maxResponseLength < 0 || maxResponseLength > UI_RESPONSE_MAX))
        return kUiErrBadArgument;
    // An empty label for the second or third button means the same as null: no such button. The
    // first is required.
    const char *buttons[3] = {button1, button2 && button2[0] ? button2 : nullptr,
                              button3 && button3[0] ? button3 : nullptr};
    // Buttons are numbered from 1, and 0 means that the key has no button. A nonzero number must
    // name a button that exists: with just the first and third given, 2 is refused.
    if (enterButton < 0 || enterButton > 3 || escapeButton < 0 || escapeButton > 3 ||
        (enterButton > 0 && buttons[enterButton - 1] == nullptr) ||
        (escapeButton > 0 && buttons[escapeButton - 1] == nullptr))
        return kUiErrBadArgument;
    UiPopupRequest req = Request(UI_POPUP_GENERIC, title, message);
    for (int i = 0; i < 3; ++i) req.buttons[i] = buttons[i];
    req.enterButton = enterButton;
    req.escapeButton = escapeButton;
    req.inputFlags = flags;
    req.maxResponseLength = input ? maxResponseLength : 0;
    UiPopupReply reply;
    int b = RunPopup(req, &reply);
    // A result that names no existing button is turned into 0, so callers see 0 or the number of a
    // button they passed.
    if (b < 1 || b > 3 || buttons[b - 1] == nullptr) b = 0;
    // Copied whichever button was chosen; after a cancelled pop-up the text is empty, and so is
    // response.
    if (input) CopyAnswer(reply.text, response, maxResponseLength);
    return b;
}

int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char *pathName, int pathSize)
{
    if (title == nullptr || pathName == nullptr || pathSize <= 0) return kUiErrBadArgument;
    if (buttonLabel < VAL_LOAD_BUTTON || buttonLabel > VAL_OK_BUTTON) return kUiErrBadArgument;
    UiPopupRequest req = Request(UI_POPUP_FILE, title, "");
    req.defaultDirectory = defaultDirectory ? defaultDirectory : "";
    req.defaultFileSpec = defaultFileSpec ? defaultFileSpec : "";
    req.fileTypeList = fileTypeList ? fileTypeList : "";
    req.buttonLabel = buttonLabel;
    req.restrictDirectory = restrictDirectory;
    req.restrictExtension = restrictExtension;
    req.allowCancel = allowCancel;
    req.allowMakeDirectory = allowMakeDirectory;
    UiPopupReply reply;
    int r = RunPopup(req, &reply);
    if (r != VAL_EXISTING_FILE_SELECTED && r != VAL_NEW_FILE_SELECTED) return VAL_NO_FILE_SELECTED;
    if (reply.text[0] == '\0') return VAL_NO_FILE_SELECTED;
    // The terminating zero needs a byte too: pathSize 10 holds a path of 9 bytes. A longer path is
    // refused with an empty result, as a cut one would name a different file.
    if (std::strlen(reply.text) >= static_cast<size_t>(pathSize)) {
        pathName[0] = '\0';
        return kUiErrTruncated;
    }
    std::strcpy(pathName, reply.text);
    return r;
}

int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel,
                   int allowMakeDirectory, char *pathName, int pathSize)
{
    if (title == nullptr || pathName == nullptr || pathSize <= 0) return kUiErrBadArgument;
    UiPopupRequest req = Request(UI_POPUP_DIRECTORY, title, "");
    req.defaultDirectory = defaultDirectory ? defaultDirectory : "";
    req.allowCancel = allowCancel;
    req.allowMakeDirectory = allowMakeDirectory;
    UiPopupReply reply;
    // Here pathName stays untouched; it is emptied only when a chosen path does not fit.
    if (RunPopup(req, &reply) != 1 || reply.text[0] == '\0') return 0;
    if (std::strlen(reply.text) >= static_cast<size_t>(pathSize)) {
        pathName[0] = '\0';
        return kUiErrTruncated;
    }
    std::strcpy(pathName, reply.text);
    return 1;
}

// ---------------------------------------------------------------- view

namespace {

// Clears the marks that say an item has an entry in m.changes. Callers hold mu and empty the list
// along with it, so that marks and list stay in step.
void ClearDirtyFlags()
{
    Model &m = M();
    for (int h : m.panelOrder) {
        Panel *p = FindPanel(h);
        if (p == nullptr) continue;
        p->dirty = false;
        for (int id : p->order)
            if (Control *c = FindCtrl(p, id)) c->dirty = false;
        if (MenuBar *b = FindBar(p->menuBar)) b->dirty = false;
    }
    m.globalDirty = false;
}

}  // namespace

int UiAttachView(const UiViewHooks *hooks)
{
    EnsureInit();
    if (hooks == nullptr) return UiDetachView();
    Model &m = M();
    Lock lock(m.mu);
    // A new view has seen nothing, so what an earlier one left is dropped and then every panel,
    // control and menu bar is marked, giving the new view the whole state as changes.
    ClearDirtyFlags();
    m.changes.clear();
    m.overflow = false;
    m.hooks = *hooks;
    m.viewOn = true;
    for (int h : m.panelOrder) {
        Panel *p = FindPanel(h);
        if (p == nullptr) continue;
        MarkPanel(*p);
        for (int id : p->order)
            if (Control *c = FindCtrl(p, id)) MarkCtrl(*p, *c);
        if (MenuBar *b = FindBar(p->menuBar)) MarkBar(*b);
    }
    MarkGlobal();
    return kUiOk;
}

int UiDetachView(void)
{
    EnsureInit();
    Model &m = M();
    Lock lock(m.mu);
    m.viewOn = false;
    m.hooks = UiViewHooks{};
    m.changes.clear();
    m.overflow = false;
    ClearDirtyFlags();
    return kUiOk;
}

// The view's own loop calls this to run the model's events. The pass is bounded so that the view
// gets back to its drawing; if events are left over, Wake asks for another round.
// secondsToNextTimer receives -1 when no timer is running, so the view must not take it for a time
// that has passed.
int UiViewServe(double *secondsToNextTimer)
{
    EnsureInit();
    ServeAll(true, false);
    if (PendingNow() > 0) Wake();
    if (secondsToNextTimer != nullptr) *secondsToNextTimer = SecondsToNextTimer();
    return kUiOk;
}

int UiViewTakeChanges(UiChange *out, int max, int *overflowed)
{
    EnsureInit();
    if (max < 0 || (out == nullptr && max > 0)) return kUiErrBadArgument;
    Model &m = M();
    Lock lock(m.mu);
    if (overflowed != nullptr) *overflowed = m.overflow ? 1 : 0;
    // After an overflow the list is incomplete and is thrown away: the call returns 0 entries with
    // *overflowed at 1, and the view has to read the whole state through the getters.
    if (m.overflow) {
        m.overflow = false;
        m.changes.clear();
        ClearDirtyFlags();
        return 0;
    }
    int n = std::min(max, static_cast<int>(m.changes.size()));
    for (int i = 0; i < n; ++i) {
        const UiChange &ch = m.changes[static_cast<size_t>(i)];
        out[i] = ch;
        if (ch.kind == UI_CHANGE_PANEL) {
            // The mark goes when the entry is handed out, so a later change can be reported anew.
            // The item may have been discarded since, hence the lookup.
            if (Panel *p = FindPanel(ch.handle)) p->dirty = false;
        } else if (ch.kind == UI_CHANGE_CONTROL) {
            if (Control *c = FindCtrl(FindPanel(ch.handle), ch.id)) c->dirty = false;
        } else if (ch.kind == UI_CHANGE_MENU_BAR) {
            if (MenuBar *b = FindBar(ch.handle)) b->dirty = false;
        } else {
            m.globalDirty = false;
        }
    }
    // Entries beyond max stay, in order, for the next call: with 5 changes and max 3, 3 are
    // returned and 2 remain.
    m.changes.erase(m.changes.begin(), m.changes.begin() + n);
    return n;
}

// Holds the model still across several reads. Each call needs its UiViewUnlock on the same thread;
// until then other threads that need mu wait, callbacks' lookups included.
void UiViewLock(void)
{
    EnsureInit();
    M().mu.lock();
}

void UiViewUnlock(void) { M().mu.unlock(); }

// Returns the full number even if it exceeds max, and writes at most max handles: 5 panels with
// max 3 give 3 handles and the result 5. Calling with null and 0 thus asks for the size needed.
// The other list getters below count in the same way.
int UiViewGetPanels(int *handles, int max)
{
    EnsureInit();
    if (max < 0 || (handles == nullptr && max > 0)) return kUiErrBadArgument;
    Lock lock(M().mu);
    int n = 0;
    for (int h : M().panelOrder) {
        if (n < max) handles[n] = h;
        ++n;
    }
    return n;
}

int UiViewGetControls(int panel, int *ids, int max)
{
    EnsureInit();
    if (max < 0 || (ids == nullptr && max > 0)) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    int n = 0;
    for (int id : p->order) {
        if (n < max) ids[n] = id;
        ++n;
    }
    return n;
}

int UiViewGetPopupStack(int *handles, int max)
{
    EnsureInit();
    if (max < 0 || (handles == nullptr && max > 0)) return kUiErrBadArgument;
    Lock lock(M().mu);
    int n = 0;
    for (int h : M().popups) {
        if (n < max) handles[n] = h;
        ++n;
    }
    return n;
}

int UiViewGetMenuEntries(int menuBar, UiMenuEntry *entries, int max)
{
    EnsureInit();
    if (max < 0 || (entries == nullptr && max > 0)) return kUiErrBadArgument;
    Lock lock(M().mu);
    MenuBar *b = FindBar(menuBar);
    if (b == nullptr) return kUiErrBadMenu;
    int n = 0;
    for (const MenuNode &node : b->nodes) {
        // Removed entries keep their place in nodes, so they are neither reported nor counted.
        if (node.removed) continue;
        if (n < max) entries[n] = UiMenuEntry{node.id, node.parent, node.kind, node.checked, node.dimmed, node.bold};
        ++n;
    }
    return n;
}

int UiViewGetCtrlMenuEntries(int panel, int control, UiCtrlMenuEntry *entries, int max)
{
    EnsureInit();
    if (max < 0 || (entries == nullptr && max > 0)) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    int n = 0;
    for (const CtrlMenuItem &it : c->menu) {
        // Hidden items are reported with their flag, unlike removed menu entries above, which are
        // left out.
        if (n < max) entries[n] = UiCtrlMenuEntry{it.id, it.separator ? 1 : 0, it.hidden ? 1 : 0};
        ++n;
    }
    return n;
}

int UiViewGetCtrlMenuLabel(int panel, int control, int item, char *buffer, int bufferSize)
{
    EnsureInit();
    if (buffer == nullptr || bufferSize <= 0) return kUiErrBadArgument;
    Lock lock(M().mu);
    Panel *p = FindPanel(panel);
    if (p == nullptr) return kUiErrBadPanel;
    Control *c = FindCtrl(p, control);
    if (c == nullptr) return kUiErrBadControl;
    for (const CtrlMenuItem &it : c->menu)
        if (it.id == item) return CopyText(it.label, buffer, bufferSize);
    return kUiErrBadMenu;
}

// ---------------------------------------------------------------- test driver

int UiTestReset(void)
{
    EnsureInit();
    Model &m = M();
    // Takes the role over unconditionally, unlike AdoptUiThread, so each test can run on a thread
    // of its own.
    m.uiThread.store(std::this_thread::get_id());
    // Before mu is taken, and while the old state still exists, so threads left blocked by the
    // previous test are released.
    CancelWaitingPopups();
    Lock lock(m.mu);
    m.viewOn = false;
    m.hooks = UiViewHooks{};
    std::vector<int> all = m.panelOrder;
    for (int h : all)
        if (Panel *p = FindPanel(h); p != nullptr && p->parent == 0) DiscardPanelLocked(h);
    for (auto &b : m.bars) b.reset();
    m.queue.clear();
    m.timers.clear();
    m.popups.clear();
    m.activePanel = 0;
    m.mainCb = nullptr;
    m.mainData = nullptr;
    m.mainIdle = 0;
    m.fonts.clear();
    m.fonts[VAL_APP_META_FONT] = Font{"", 10, 0, 0, 0, 0};
    m.fonts[VAL_DIALOG_META_FONT] = Font{"", 10, 0, 0, 0, 0};
    m.systemAttrs.clear();
    m.popupAttrs.clear();
    m.sleepPolicy = 0;
    m.waitCursor = 0;
    m.monitorWidth = 1024;
    m.monitorHeight = 768;
    m.changes.clear();
    m.overflow = false;
    m.globalDirty = false;
    m.responder = nullptr;
    m.responderCtx = nullptr;
    m.noInteraction.store(false);
    m.quit.store(false);
    m.quitCode.store(0);
    return kUiOk;
}

int UiTestSetPopupResponder(UiPopupResponder responder, void *ctx)
{
    EnsureInit();
    Lock lock(M().mu);
    M().responder = responder;
    M().responderCtx = ctx;
    return kUiOk;
}

// Runs the loop for the given time. It is refused with kUiErrBlocked when another thread is the
// user-interface thread. The status is not needed: without a condition, reaching the deadline is
// the normal end.
int UiTestRunFor(double seconds)
{
    EnsureInit();
    if (!AdoptUiThread()) return kUiErrBlocked;
    M().quit.store(false);
    int status;
    ModelLoop(Deadline(seconds), nullptr, nullptr, false, &status);
    return kUiOk;
}

// Idle means no queued event and no waiting pop-up. A timer that is not due yet does not count, so
// a control ticking once a second does not keep this from returning.
int UiTestRunUntilIdle(double maxSeconds)
{
    EnsureInit();
    if (!AdoptUiThread()) return kUiErrBlocked;
    M().quit.store(false);
    int status;
    ModelLoop(Deadline(maxSeconds), nullptr, nullptr, true, &status);
    return status;
}

// done is called on this thread without mu held, after each pass and at least about every 10 ms
// while waiting. kUiOk means that it returned nonzero or that a callback asked to quit.
int UiTestRunUntil(int (*done)(void *ctx), void *ctx, double maxSeconds)
{
    EnsureInit();
    if (done == nullptr) return kUiErrBadArgument;
    if (!AdoptUiThread()) return kUiErrBlocked;
    M().quit.store(false);
    int status;
    ModelLoop(Deadline(maxSeconds), done, ctx, false, &status);
    return status;
}

int UiTestPendingCount(void)
{
    EnsureInit();
    return PendingNow();
}

int UiTestWaitingPopupCount(void)
{
    EnsureInit();
    return M().waitingCount.load();
}
