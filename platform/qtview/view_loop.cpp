// The view object: the model's hooks, the event loop, the waits that
// process events, and the draining of the model's changes into widgets.
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleFactory>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

// Each type is registered at run time, so the numbers can't clash with Qt's own events or with
// other registered ones.
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kChangedEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kClosePopupsEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries the exit code through the event queue, because QuitLoop may run on any thread while the
// loop may only be ended on the view's. The queue owns a posted event and deletes it after
// delivery.
class QuitEvent : public QEvent {
public:
    static const QEvent::Type kType;
    explicit QuitEvent(int code) : QEvent(kType), code(code) {}
    int code;
};
const QEvent::Type QuitEvent::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Frame period: changes are applied at most this often, and this long after
// the first change of a burst.
constexpr int kFrameMs = 16;
// With kFrameMs this sets the delay in View::event: 10 ms after the last drain a new change waits
// max(4, 16 - 10) = 6 ms, 200 ms after it only the minimum of 4.
constexpr qint64 kBatchMs = 4;

// QApplication keeps a reference to its argc for its whole life, so the count needs static storage
// rather than the parameter of QtViewAttach.
int argcKeep = 0;

// ---------------------------------------------------------------- hooks

int HookRunLoop(void *) { return View::Get()->RunLoop(); }
void HookQuitLoop(void *, int code) { View::Get()->QuitLoop(code); }
void HookWakeLoop(void *) { View::Get()->WakeLoop(); }
void HookWaitEvents(void *, double maxSeconds) { View::Get()->WaitEvents(maxSeconds); }
void HookChanged(void *) { View::Get()->Changed(); }
int HookPresentPopup(void *, const UiPopupRequest *request, UiPopupReply *reply)
{
    return PresentPopup(request, reply);
}
// The unnamed int is ignored, so the answer is the primary screen whatever is asked. An empty size
// is reported as -1; width and height must not be null, since they are read back here.
int HookMonitorRect(void *, int, int *top, int *left, int *width, int *height)
{
    MonitorGeometry(top, left, width, height);
    return *width > 0 && *height > 0 ? 0 : -1;
}
int HookMeasureText(void *, const char *text, const char *font, int pointSize, int bold,
                    int *width, int *height)
{
    QFont f = MakeFont(font != nullptr ? font : "", pointSize, bold != 0);
    MeasureText(QString::fromUtf8(text != nullptr ? text : ""), f, width, height);
    return 0;
}
int HookSavePicture(void *, int panel, int scope, Rect area, int maxWidth, int maxHeight,
                    const char *fileName)
{
    return SavePanelPicture(panel, scope, area, maxWidth, maxHeight, fileName);
}
int HookPrintPanel(void *, int panel, const char *fileName, int scope, int area, int interactive)
{
    return PrintPanelView(panel, fileName, scope, area, interactive);
}
void HookDrawNow(void *) { View::Get()->PaintNow(); }
void HookClosePopups(void *) { View::Get()->ClosePopups(); }
int HookMenuBarHeight(void *) { return MenuBarHeight(); }

}  // namespace

// ---------------------------------------------------------------- the view

View *View::Get()
{
    // The view belongs to the thread that makes the first call, and its posted events and timers
    // run there, so that call has to come from the Qt thread.
    static View *view = new View();  // lives as long as the process
    return view;
}

View::View()
{
    serveTimer_.setSingleShot(true);
    serveTimer_.setTimerType(Qt::PreciseTimer);
    // Goes through OnWake rather than straight to Serve, so a serve that falls due during
    // WaitEvents ends that wait instead of running beneath it.
    QObject::connect(&serveTimer_, &QTimer::timeout, this, [this] { OnWake(); });
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer_, &QTimer::timeout, this, [this] { Drain(); });
    frameClock_.start();
}

// Attaching twice starts over: the old widgets are dropped first. A negative result comes from
// UiAttachView and leaves the view unattached.
int View::Attach()
{
    if (attached_) Detach();
    InitFontsAndScreens();
    UiViewHooks hooks{};
    hooks.ctx = this;
    hooks.runLoop = HookRunLoop;
    hooks.quitLoop = HookQuitLoop;
    hooks.wakeLoop = HookWakeLoop;
    hooks.waitEvents = HookWaitEvents;
    hooks.changed = HookChanged;
    hooks.presentPopup = HookPresentPopup;
    hooks.monitorRect = HookMonitorRect;
    hooks.measureText = HookMeasureText;
    hooks.savePanelPicture = HookSavePicture;
    hooks.printPanel = HookPrintPanel;
    hooks.drawNow = HookDrawNow;
    hooks.closePopups = HookClosePopups;
    hooks.menuBarHeight = HookMenuBarHeight;
    quitPending_ = false;
    // Set before the model learns of the hooks, because OnWake and Drain do nothing while it is
    // false.
    attached_ = true;
    int r = UiAttachView(&hooks);
    if (r < 0) {
        attached_ = false;
        return r;
    }
    InstallEndTask();
    // What the model already held before attaching is fetched through the normal path: one posted
    // change and one posted wake lead to a first drain and a first serve.
    Changed();
    WakeLoop();
    return 0;
}

// The model lets go of the hooks before any widget goes. Does nothing when not attached.
void View::Detach()
{
    if (!attached_) return;
    RemoveEndTask();
    UiDetachView();
    attached_ = false;
    serveTimer_.stop();
    frameTimer_.stop();
    // The handles are copied because DropPanel erases from panels_. It also takes a panel's
    // children along, so a later handle may be gone already, which DropPanel ignores.
    std::vector<int> handles;
    for (auto &p : panels_) handles.push_back(p.first);
    for (int h : handles) DropPanel(h);
    panels_.clear();
    popups_.clear();
    activePanel_ = 0;
    if (waitCursor_) QGuiApplication::restoreOverrideCursor();
    waitCursor_ = 0;
}

bool View::event(QEvent *e)
{
    if (e->type() == kWakeEvent) {
        // Cleared before the work, here and for changes below: a wake that arrives while this one
        // is served must post an event of its own, or it would be lost.
        wakePosted_.store(false);
        OnWake();
        return true;
    }
    if (e->type() == kChangedEvent) {
        changedPosted_.store(false);
        if (!attached_) return true;
        // A burst of changes (one reply sets many values) is drawn at once:
        // a few milliseconds after its first change, and at most once a frame.
        if (!frameTimer_.isActive()) {
            qint64 since = frameClock_.elapsed();
            frameTimer_.start(static_cast<int>(std::max<qint64>(kBatchMs, kFrameMs - since)));
        }
        return true;
    }
    if (e->type() == kClosePopupsEvent) {
        quint64 upTo = closeUpTo_.load();
        // Collected innermost first and held by QPointer, since closing one window can destroy
        // another. Loops numbered above upTo were opened after the request and stay: with upTo 3,
        // window 4 is left alone.
        std::vector<QPointer<QWidget>> open;
        for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
            if (it->seq <= upTo) open.push_back(it->window);
        for (QPointer<QWidget> &w : open) {
            if (!w) continue;
            if (auto *dialog = qobject_cast<QDialog *>(w.data()))
                dialog->reject();
            else
                w->close();
        }
        return true;
    }
    if (e->type() == QuitEvent::kType) {
        int code = static_cast<QuitEvent *>(e)->code;
        if (mainLoop_ != nullptr) {
            mainLoop_->exit(code);
        } else {
            // No main loop to end: the code is kept for the next RunLoop, which returns it at
            // once.
            quitPending_ = true;
            quitCode_ = code;
        }
        return true;
    }
    return QObject::event(e);
}

// A wake inside a wait that processes events ends the wait (the model serves
// there); anywhere else the view serves.
void View::OnWake()
{
    if (!attached_) return;
    if (!waits_.empty()) {
        waits_.back()->quit();
        return;
    }
    Serve();
}

// Lets the model do its due work and asks when it wants the next turn, in seconds; a negative
// answer means no timed turn, so the timer stops.
void View::Serve()
{
    double next = -1;
    UiViewServe(&next);
    // Serving can end in Detach, after which the timer must not be started again.
    if (!attached_) return;
    if (next >= 0) {
        // Rounded up so the timer doesn't fire before the work is due: 0.0123 s gives 13 ms, not
        // 12.
        int ms = static_cast<int>(std::ceil(next * 1000.0));
        serveTimer_.start(std::max(0, ms));
    } else {
        serveTimer_.stop();
    }
}

int View::RunLoop()
{
    // A quit that came while no loop ran is used up here, so it ends just one call.
    if (quitPending_) {
        quitPending_ = false;
        return quitCode_;
    }
    QEventLoop loop;
    mainLoop_ = &loop;
    Drain();
    Serve();
    int code = loop.exec();
    mainLoop_ = nullptr;
    quitPending_ = false;
    return code;
}

// Any thread, perhaps with the model's lock held: only posts.
void View::QuitLoop(int code) { QCoreApplication::postEvent(this, new QuitEvent(code)); }

void View::WakeLoop()
{
    if (!wakePosted_.exchange(true)) QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

void View::Changed()
{
    if (!changedPosted_.exchange(true)) QCoreApplication::postEvent(this, new QEvent(kChangedEvent));
}

// Any thread, perhaps with the model's lock held: only posts.
void View::ClosePopups()
{
    // Notes the newest loop at the time of the call, not of the delivery, so a dialog opened in
    // between is spared.
    closeUpTo_.store(modalSeq_.load());
    QCoreApplication::postEvent(this, new QEvent(kClosePopupsEvent));
}

quint64 View::EnterModal(QWidget *window)
{
    // Numbers start at 1, so the initial closeUpTo_ of 0 matches no loop.
    quint64 seq = ++modalSeq_;
    modals_.push_back(Modal{window, seq});
    return seq;
}

void View::LeaveModal(quint64 seq)
{
    modals_.erase(std::remove_if(modals_.begin(), modals_.end(), [seq](const Modal &m) { return m.seq == seq; }),
                  modals_.end());
    if (!modals_.empty()) return;
    // Back in the loop that was running before the first one: what was
    // discarded meanwhile is no longer on any stack.
    std::vector<QPointer<PanelView>> doomed;
    // Swapped out first, so doomed_ is empty again before any deletion is scheduled; a panel
    // destroyed some other way shows up as a null QPointer.
    doomed.swap(doomed_);
    for (QPointer<PanelView> &pv : doomed)
        if (pv) pv->deleteLater();
}

// Runs a nested event loop until a wake, the time-out or an hour, whichever is first. A negative
// time means the full hour, so the caller can get control back with nothing to do. Fractions round
// up: 0.0025 s becomes 3 ms.
void View::WaitEvents(double maxSeconds)
{
    // A wake already on its way: return so that the model serves it.
    if (wakePosted_.exchange(false)) return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    double ms = maxSeconds < 0 ? 3600e3 : std::min(maxSeconds * 1000.0, 3600e3);
    timer.start(static_cast<int>(std::ceil(ms)));
    waits_.push_back(&loop);
    loop.exec();
    // The loop lives on this stack frame, so its address must leave waits_ before returning;
    // OnWake would otherwise quit a dead object.
    waits_.erase(std::find(waits_.begin(), waits_.end(), &loop));
}

// ---------------------------------------------------------------- changes

void View::Drain()
{
    // Applying changes can lead back here, for example through PaintNow; the inner call then
    // returns and the outer one finishes its batch.
    if (!attached_ || draining_) return;
    draining_ = true;
    frameTimer_.stop();
    std::vector<UiChange> all;
    bool overflow = false;
    UiChange batch[512];
    // A full batch means there may be more: 1100 changes take three calls (512, 512, 76), and
    // exactly 512 take a second one that returns nothing. The record is emptied even after a loss,
    // so no outdated entries are left for the next drain.
    for (;;) {
        int lost = 0;
        int n = UiViewTakeChanges(batch, 512, &lost);
        if (lost) overflow = true;
        if (n <= 0) break;
        all.insert(all.end(), batch, batch + std::min(n, 512));
        if (n < 512) break;
    }
    // With entries lost, the collected list can't be relied on; it is ignored and everything is
    // compared with the model instead.
    if (overflow) {
        FullSync();
    } else if (!all.empty()) {
        ApplyChanges(all);
    }
    frameClock_.restart();
    draining_ = false;
}

void View::ApplyChanges(const std::vector<UiChange> &changes)
{
    // Panels first (so that controls find their panel), then menu bars,
    // then controls, then the global state.
    bool global = false;
    std::set<int> menuBars;
    for (const UiChange &ch : changes) {
        if (ch.kind != UI_CHANGE_PANEL) continue;
        int parent = 0;
        // This read doubles as the test for existence: when it fails the panel is gone from the
        // model and its widgets follow. A change says only what to look at, and the values are
        // read afresh, so duplicates do no harm.
        if (GetPanelAttribute(ch.handle, ATTR_PANEL_PARENT, &parent) < 0) {
            DropPanel(ch.handle);
            continue;
        }
        if (PanelView *pv = EnsurePanel(ch.handle)) pv->Refresh();
    }
    for (const UiChange &ch : changes) {
        if (ch.kind == UI_CHANGE_MENU_BAR) menuBars.insert(ch.handle);
        if (ch.kind == UI_CHANGE_GLOBAL) global = true;
    }
    // Matches the bar a panel shows now as well as the one the model gives it, so both losing and
    // gaining a bar cause a refresh.
    for (int bar : menuBars)
        for (PanelView *pv : Panels())
            if (pv->MenuBarHandle() == bar || GetPanelMenuBar(pv->Handle()) == bar)
                pv->RefreshMenuBar();
    for (const UiChange &ch : changes) {
        if (ch.kind != UI_CHANGE_CONTROL) continue;
        PanelView *pv = Panel(ch.handle);
        if (pv == nullptr) pv = EnsurePanel(ch.handle);
        if (pv != nullptr) pv->SyncControl(ch.id);
    }
    if (global) ApplyGlobal();
}

void View::FullSync()
{
    std::vector<int> handles(256);
    int n = UiViewGetPanels(handles.data(), static_cast<int>(handles.size()));
    // More panels than the buffer holds: with 300, the list grows from 256 to 300 and is read
    // again.
    if (n > static_cast<int>(handles.size())) {
        handles.resize(static_cast<size_t>(n));
        n = UiViewGetPanels(handles.data(), n);
    }
    // A negative count from a failed call becomes an empty list, and one beyond the buffer is cut,
    // so resize never adds made-up zero handles.
    handles.resize(static_cast<size_t>(std::max(0, std::min<int>(n, static_cast<int>(handles.size())))));
    std::set<int> live(handles.begin(), handles.end());
    std::vector<int> gone;
    for (auto &p : panels_)
        if (live.count(p.first) == 0) gone.push_back(p.first);
    for (int h : gone) DropPanel(h);
    for (int h : handles) {
        if (PanelView *pv = EnsurePanel(h)) {
            pv->Refresh();
            pv->RefreshMenuBar();
            pv->SyncAllControls();
        }
    }
    ApplyGlobal();
}

void View::ApplyGlobal()
{
    int stack[64];
    int n = UiViewGetPopupStack(stack, 64);
    std::vector<int> popups(stack, stack + std::max(0, std::min(n, 64)));
    bool popupsChanged = popups != popups_;
    // Stored before the panels refresh, so that IsPopup and IsTopPopup already answer for the new
    // stack.
    popups_ = popups;
    if (popupsChanged)
        for (PanelView *pv : Panels())
            if (pv->TopLevel()) pv->Refresh();
    int wait = GetWaitCursorState() ? 1 : 0;
    // Qt stacks override cursors, so each set needs exactly one restore; acting only on a change
    // keeps them paired.
    if (wait != waitCursor_) {
        if (wait) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        } else {
            QGuiApplication::restoreOverrideCursor();
        }
        waitCursor_ = wait;
    }
    int active = GetActivePanel();
    if (active != activePanel_ || popupsChanged) {
        activePanel_ = active;
        // The topmost pop-up goes before the active panel: with pop-ups 3 and 7 and active panel
        // 2, the window of 7 is raised. For a child panel that is the window it sits in.
        int front = !popups_.empty() ? popups_.back() : active;
        if (PanelView *pv = Panel(front)) {
            QWidget *win = pv->window();
            if (win->isVisible()) {
                BringToFront(win);
            }
        }
    }
    // Meta fonts may have changed: tab controls show them.
    for (PanelView *pv : Panels())
        for (CtrlView *cv : pv->Ctrls())
            if (cv->Style() == CTRL_TAB) cv->Refresh();
}

PanelView *View::Panel(int handle) const
{
    auto it = panels_.find(handle);
    return it == panels_.end() ? nullptr : it->second.data();
}

// A snapshot, so callers can loop over it while panels_ gains or loses entries.
std::vector<PanelView *> View::Panels() const
{
    std::vector<PanelView *> out;
    for (auto &p : panels_)
        if (p.second) out.push_back(p.second.data());
    return out;
}

bool View::IsPopup(int handle) const
{
    return std::find(popups_.begin(), popups_.end(), handle) != popups_.end();
}

bool View::IsTopPopup(int handle) const { return !popups_.empty() && popups_.back() == handle; }

// Returns the panel's widget, making it and any missing ancestors first, since a child is built on
// its parent's surface. Null when the model doesn't know the panel or one of its ancestors.
PanelView *View::EnsurePanel(int handle)
{
    if (PanelView *pv = Panel(handle)) return pv;
    int parent = 0;
    if (GetPanelAttribute(handle, ATTR_PANEL_PARENT, &parent) < 0) return nullptr;
    QWidget *host = nullptr;
    if (parent > 0) {
        PanelView *pp = EnsurePanel(parent);
        if (pp == nullptr) return nullptr;
        host = pp->Surface();
    }
    auto *pv = new PanelView(handle, parent, host);
    // Entered in the map before it is filled, so that look-ups by handle during the next calls
    // find this panel and don't build a second one.
    panels_[handle] = pv;
    pv->SyncAllControls();
    pv->RefreshMenuBar();
    pv->Refresh();
    return pv;
}

void View::DropPanel(int handle)
{
    auto it = panels_.find(handle);
    if (it == panels_.end()) return;
    QPointer<PanelView> pv = it->second;
    // Erased first, so look-ups stop finding the panel while it is taken apart. Child handles are
    // gathered before the recursion, which changes the map being walked.
    panels_.erase(it);
    std::vector<int> children;
    for (auto &p : panels_)
        if (p.second && p.second->ParentHandle() == handle) children.push_back(p.first);
    for (int c : children) DropPanel(c);
    if (pv) {
        pv->hide();
        // Detaches a child from its parent's surface, so the parent's deletion doesn't take it
        // along and each panel is deleted on its own schedule.
        pv->setParent(nullptr);
        if (modals_.empty())
            pv->deleteLater();
        else
            doomed_.push_back(pv);
    }
}

// Delivers just the pending repaint events, to all widgets, so painting is finished on return
// without handling user input or other posted events. Called during a drain, it only paints.
void View::PaintNow()
{
    Drain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

}  // namespace qtview

using qtview::View;

int QtViewAttach(int argc, char **argv)
{
    if (argc > 0 && argv == nullptr) return kUiErrBadArgument;
    // An application made by the host program is used as it is, with its own style and quit
    // setting.
    if (QCoreApplication::instance() == nullptr) {
        // Static because QApplication goes on using the argument array after this call.
        static char fallbackName[] = "zorv";
        static char *fallbackArgv[] = {fallbackName, nullptr};
        qtview::argcKeep = argc > 0 ? argc : 1;
        new QApplication(qtview::argcKeep, argc > 0 ? argv : fallbackArgv);
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        // Closing the last window must not end the event loop; that is left to QuitLoop.
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    InitRunTimeEngine(argc, argv);
    return View::Get()->Attach();
}

void QtViewDetach(void) { View::Get()->Detach(); }

void QtViewSync(void) { View::Get()->PaintNow(); }

QWidget *QtViewPanelWidget(int panel) { return View::Get()->Panel(panel); }

// Null when the panel or control has no view, or the control has no widget, as with timers. The
// view keeps ownership, so the pointer is good only until the control or panel is dropped.
QWidget *QtViewControlWidget(int panel, int control)
{
    qtview::PanelView *pv = View::Get()->Panel(panel);
    qtview::CtrlView *cv = pv != nullptr ? pv->Ctrl(control) : nullptr;
    return cv != nullptr ? cv->Widget() : nullptr;
}
