// Panels: top-level windows with their menu bars, child panels and tab
// pages; the user's close, move and size; the controls they hold.
#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>

#include "platform/qtview/view_internal.h"

namespace qtview {

namespace {

// A move or size reported within this time after the view placed the window
// is the window system following the model, not the user.
constexpr int kSettleMs = 500;

// Qt reads a single ampersand in an action's text as the mark of a shortcut letter. Doubled, it is
// shown as it is: "R&D" is passed on as "R&&D".
QString MenuText(const std::string &text)
{
    QString t = Q(text);
    t.replace(QLatin1Char('&'), QLatin1String("&&"));
    return t;
}

}  // namespace

PanelView::PanelView(int handle, int parent, QWidget *host)
    : QWidget(host), handle_(handle), parent_(parent)
{
    // RestackControls finds child panels by the start of this name, so the two must change
    // together.
    setObjectName(QStringLiteral("zorv-panel-%1").arg(handle));
    surface_ = new QWidget(this);
    surface_->setObjectName(QStringLiteral("zorv-surface-%1").arg(handle));
    surface_->setAutoFillBackground(true);
    // The event handlers read the elapsed time, so the timer has to run before the first Refresh
    // places the window.
    applied_.start();
    hide();
}

// The control views go first, while the panel's other members and its child widgets still exist.
PanelView::~PanelView() { ctrls_.clear(); }

// The bar takes the top of the panel's own height (ATTR_MENU_HEIGHT); the
// controls' surface is the rest below it.
int PanelView::MenuHeight() const
{
    return menuBar_ != nullptr ? MenuBarHeight() : 0;
}

void PanelView::LayoutInside()
{
    // The bar never gets more than the panel has: with a height of 15 and a bar of 20, the bar
    // takes 15 and the surface 0.
    int mh = std::min(MenuHeight(), height());
    if (menuBar_ != nullptr) menuBar_->setGeometry(0, 0, width(), mh);
    surface_->setGeometry(0, mh, width(), std::max(0, height() - mh));
}

// Brings the widget in line with the model. The attributes are read together under the lock, so
// that they belong to one state, and the widgets are touched only after it is released.
void PanelView::Refresh()
{
    std::string title;
    int top = 0, left = 0, w = 0, h = 0, visible = 0, dimmed = 0, back = 0xF0F0F0, titleBar = 1;
    UiViewLock();
    // The first read also tells whether the panel still exists; if it fails, the widget is left as
    // it is.
    bool ok = GetPanelAttribute(handle_, ATTR_TOP, &top) >= 0;
    if (ok) {
        title = PanelString(handle_, ATTR_TITLE);
        GetPanelAttribute(handle_, ATTR_LEFT, &left);
        GetPanelAttribute(handle_, ATTR_WIDTH, &w);
        GetPanelAttribute(handle_, ATTR_HEIGHT, &h);
        GetPanelAttribute(handle_, ATTR_VISIBLE, &visible);
        GetPanelAttribute(handle_, ATTR_DIMMED, &dimmed);
        GetPanelAttribute(handle_, ATTR_BACKCOLOR, &back);
        // Attribute 571: the title bar and frame (1 shown, 0 none).
        if (GetPanelAttribute(handle_, 571, &titleBar) < 0) titleBar = 1;
    }
    UiViewUnlock();
    if (!ok) return;

    // Setting a palette makes Qt repaint, so it is done only for a real change of colour.
    if (surface_->palette().color(QPalette::Window) != ToColor(back)) {
        QPalette pal = surface_->palette();
        pal.setColor(QPalette::Window, ToColor(back));
        surface_->setPalette(pal);
    }
    surface_->setEnabled(!dimmed);
    EnableMenuBar();

    // Child panels are placed within their parent widget. On a tab page the origin given to
    // HostInTab replaces the model's top and left; the size still comes from the model. Nothing
    // below this branch applies to them.
    if (!TopLevel()) {
        if (tabHost_) {
            move(tabOrigin_);
            resize(std::max(0, w), std::max(0, h));
        } else {
            setGeometry(left, top, std::max(0, w), std::max(0, h));
        }
        LayoutInside();
        setVisible(visible != 0);
        return;
    }

    setWindowTitle(Q(title));
    bool modal = View::Get()->IsPopup(handle_);
    bool frameless = titleBar == 0;
    bool wasVisible = isVisible();
    // Qt applies a new modality only when a window is shown again, and changing a window flag
    // hides it. The window is therefore hidden first, and clearing shown_ makes the code below set
    // the geometry anew before the visible branch shows it.
    if (modal != modal_ || frameless != frameless_) {
        if (wasVisible) hide();
        setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        setWindowFlag(Qt::FramelessWindowHint, frameless);
        modal_ = modal;
        frameless_ = frameless;
        shown_ = false;
    }
    // Compared with the values last applied or reported, not with the widget's geometry, so that a
    // refresh for another reason, such as a new title, does not place the window again.
    if (top != top_ || left != left_ || w != width_ || h != height_ || !shown_) {
        top_ = top;
        left_ = left;
        width_ = w;
        height_ = h;
        setGeometry(left, top, std::max(1, w), std::max(1, h));
        // From here on, moves and sizes reported within kSettleMs are taken for echoes of this
        // placement.
        applied_.restart();
    }
    LayoutInside();
    if (visible) {
        if (!isVisible()) {
            show();
            BringToFront(this);
            applied_.restart();
        }
        shown_ = true;
        if (View::Get()->IsTopPopup(handle_)) BringToFront(this);
    } else if (isVisible()) {
        hide();
    }
}

void PanelView::HostInTab(QWidget *host, QPoint origin)
{
    if (TopLevel()) return;
    tabOrigin_ = origin;
    if (tabHost_ != host || parentWidget() != host) {
        // setParent hides the widget, so its visibility is read before and restored after. When
        // the host is unchanged, only the position is set.
        bool vis = isVisibleTo(parentWidget());
        setParent(host);
        tabHost_ = host;
        setVisible(vis);
    }
    move(origin);
}

// Puts the panel back on its parent's surface. setParent leaves it hidden until a later Refresh
// shows it. Without a parent view it is hidden explicitly, as a widget without a parent would be a
// window of its own.
void PanelView::Unhost()
{
    if (!tabHost_) return;
    tabHost_ = nullptr;
    if (PanelView *pp = View::Get()->Panel(parent_)) {
        setParent(pp->Surface());
    } else {
        setParent(nullptr);
        hide();
    }
}

void PanelView::closeEvent(QCloseEvent *event)
{
    // The window's close box is the panel's close event; the callback decides.
    event->ignore();
    UiInputClosePanel(handle_);
}

// Passes on only moves that come from the window system, on a visible top-level window, after the
// settling time: a report 120 ms after a placement is dropped, one after 900 ms counts. The new
// position is stored before the model hears of it, so that the Refresh which follows finds no
// difference and does not place the window again.
void PanelView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!TopLevel() || !event->spontaneous() || !isVisible()) return;
    if (applied_.elapsed() < kSettleMs) return;
    int top = geometry().top();
    int left = geometry().left();
    if (top == top_ && left == left_) return;
    top_ = top;
    left_ = left;
    UiInputMovePanel(handle_, top, left);
}

void PanelView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Stands before the tests, because the bar and the surface must follow every resize, including
    // those made by Refresh and those of child panels.
    LayoutInside();
    if (!TopLevel() || !event->spontaneous() || !isVisible()) return;
    if (applied_.elapsed() < kSettleMs) return;
    int h = height();
    int w = width();
    if (h == height_ && w == width_) return;
    height_ = h;
    width_ = w;
    UiInputResizePanel(handle_, h, w);
}

// ---------------------------------------------------------------- menu bar

void PanelView::RefreshMenuBar()
{
    int bar = 0;
    if (!TopLevel() || GetPanelAttribute(handle_, ATTR_PANEL_MENU_BAR, &bar) < 0) bar = 0;
    std::vector<UiMenuEntry> entries(512);
    // The result is the number of entries there are, which may exceed the room given. With 600
    // entries the first call returns 600 and the second gets a list of that size. The cut further
    // down covers a count that has changed in between.
    int n = bar > 0 ? UiViewGetMenuEntries(bar, entries.data(), static_cast<int>(entries.size())) : -1;
    if (n > static_cast<int>(entries.size())) {
        entries.resize(static_cast<size_t>(n));
        n = UiViewGetMenuEntries(bar, entries.data(), n);
    }
    if (bar <= 0 || n < 0) {
        // The bar is hidden at once but deleted later from the loop, since it may still be
        // handling an event. The actions belong to it, so their pointers are forgotten here.
        if (menuBar_ != nullptr) {
            menuBar_->hide();
            menuBar_->deleteLater();
            menuBar_ = nullptr;
            actions_.clear();
            menuShape_.clear();
            menuBarHandle_ = 0;
            LayoutInside();
        }
        return;
    }
    entries.resize(static_cast<size_t>(std::min<int>(n, static_cast<int>(entries.size()))));
    // Three numbers per entry, in order, describe the structure. Names, dimming, marks and bold
    // are left out: a change of those updates the existing actions and does not rebuild the bar.
    std::vector<int> shape;
    for (const UiMenuEntry &e : entries) {
        shape.push_back(e.id);
        shape.push_back(e.parent);
        shape.push_back(e.kind);
    }
    if (menuBar_ == nullptr || bar != menuBarHandle_ || shape != menuShape_) {
        if (menuBar_ != nullptr) {
            menuBar_->hide();
            menuBar_->deleteLater();
        }
        menuBar_ = new QMenuBar(this);
        // Keeps the bar inside the panel, where LayoutInside places it and MenuHeight counts it.
        menuBar_->setNativeMenuBar(false);
        menuBar_->setObjectName(QStringLiteral("zorv-menubar-%1").arg(bar));
        actions_.clear();
        std::map<int, QMenu *> menus;
        for (const UiMenuEntry &e : entries) {
            QMenu *parentMenu = nullptr;
            // A parent must come before its children in the list; an entry whose parent has not
            // been met gets no action, and the update loop below skips it.
            if (e.parent != 0) {
                auto it = menus.find(e.parent);
                if (it == menus.end()) continue;
                parentMenu = it->second;
            }
            if (e.kind == UI_MENU_MENU) {
                QMenu *m = parentMenu != nullptr ? parentMenu->addMenu(QString())
                                                 : menuBar_->addMenu(QString());
                menus[e.id] = m;
                actions_[e.id] = m->menuAction();
            } else if (e.kind == UI_MENU_SEPARATOR) {
                if (parentMenu != nullptr) parentMenu->addSeparator();
            } else {
                QAction *a = parentMenu != nullptr ? parentMenu->addAction(QString())
                                                   : menuBar_->addAction(QString());
                int id = e.id;
                // The bar and id are copied, because the entries are gone by the time the user
                // picks one. The refresh is queued, so a rebuild of the bar happens after this
                // signal has returned.
                QObject::connect(a, &QAction::triggered, a, [this, bar, id] {
                    UiInputPickMenuItem(bar, id);
                    // A checkable action flips itself; show the model's state.
                    QMetaObject::invokeMethod(this, [this] { RefreshMenuBar(); }, Qt::QueuedConnection);
                });
                actions_[e.id] = a;
            }
        }
        menuBarHandle_ = bar;
        menuShape_ = shape;
        menuBar_->show();
    }
    EnableMenuBar();
    for (const UiMenuEntry &e : entries) {
        auto it = actions_.find(e.id);
        if (it == actions_.end()) continue;
        QAction *a = it->second;
        std::string text = MenuString(bar, e.id, e.kind == UI_MENU_MENU ? ATTR_MENU_NAME : ATTR_ITEM_NAME);
        a->setText(MenuText(text));
        a->setEnabled(!e.dimmed);
        if (e.kind == UI_MENU_ITEM) {
            // Only a marked item is checkable, so unmarked ones show no empty box. This must come
            // before setChecked, which has no effect on an action that is not checkable.
            a->setCheckable(e.checked != 0);
            a->setChecked(e.checked != 0);
        }
        QFont f = a->font();
        f.setBold(e.bold != 0);
        a->setFont(f);
    }
    LayoutInside();
}

// The whole bar (item 0) and the panel dim it.
void PanelView::EnableMenuBar()
{
    // Both the bar and the panel can change the result, so Refresh and RefreshMenuBar each call
    // this.
    if (menuBar_ == nullptr) return;
    int barDimmed = 0, panelDimmed = 0;
    GetMenuBarAttribute(menuBarHandle_, 0, ATTR_DIMMED, &barDimmed);
    GetPanelAttribute(handle_, ATTR_DIMMED, &panelDimmed);
    menuBar_->setEnabled(!barDimmed && !panelDimmed);
}

// ---------------------------------------------------------------- controls

CtrlView *PanelView::Ctrl(int id) const
{
    auto it = ctrls_.find(id);
    return it == ctrls_.end() ? nullptr : it->second.get();
}

// The pointers stay owned by ctrls_ and hold only until their control is erased or rebuilt.
std::vector<CtrlView *> PanelView::Ctrls() const
{
    std::vector<CtrlView *> out;
    for (auto &c : ctrls_) out.push_back(c.second.get());
    return out;
}

void PanelView::SyncControl(int id)
{
    int style = 0;
    // Every control has a style, so a failed read means that the control is gone from the model,
    // and its view goes with it.
    if (GetCtrlAttribute(handle_, id, ATTR_CTRL_STYLE, &style) < 0) {
        ctrls_.erase(id);
        return;
    }
    auto it = ctrls_.find(id);
    bool restack = false;
    // MakeCtrlView chooses the view by style, so a view cannot change its style in place; it is
    // dropped and built anew below. The new widget would lie on top of the others, hence the
    // restacking.
    if (it != ctrls_.end() && it->second->Style() != style) {
        ctrls_.erase(it);
        it = ctrls_.end();
        restack = true;
    }
    // Only views that exist already wait. A new control is built even when the panel is hidden, so
    // that it has its place in the stacking order.
    if (it != ctrls_.end() && !isVisible()) {
        // Off screen: refreshed when the panel shows.
        if (std::find(stale_.begin(), stale_.end(), id) == stale_.end()) stale_.push_back(id);
        return;
    }
    if (it == ctrls_.end()) {
        CtrlView *cv = MakeCtrlView(this, id, style);
        cv->Build();
        ctrls_[id].reset(cv);
        if (restack) {
            RestackControls();
        } else {
            cv->Raise();
        }
    }
    // A false result from Refresh drops the view.
    if (!ctrls_[id]->Refresh()) ctrls_.erase(id);
}

void PanelView::RefreshStale()
{
    std::vector<int> ids;
    // The list is taken over whole, so ids noted during a refresh go into a fresh list and do not
    // disturb this loop. A control may have been erased since it was noted, hence the lookup.
    ids.swap(stale_);
    for (int id : ids) {
        auto it = ctrls_.find(id);
        if (it == ctrls_.end()) continue;
        if (!it->second->Refresh()) ctrls_.erase(it);
    }
}

void PanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!stale_.empty()) RefreshStale();
}

void PanelView::SyncAllControls()
{
    std::vector<int> ids(1024);
    int n = UiViewGetControls(handle_, ids.data(), static_cast<int>(ids.size()));
    if (n > static_cast<int>(ids.size())) {
        ids.resize(static_cast<size_t>(n));
        n = UiViewGetControls(handle_, ids.data(), n);
    }
    if (n < 0) return;
    ids.resize(static_cast<size_t>(std::min<int>(n, static_cast<int>(ids.size()))));
    // Collected first and erased afterwards, as erasing inside the loop would invalidate its
    // iterator. With views 1, 2, 3 and model controls 1, 3, 4, view 2 goes and 4 is built.
    std::vector<int> gone;
    for (auto &c : ctrls_)
        if (std::find(ids.begin(), ids.end(), c.first) == ids.end()) gone.push_back(c.first);
    for (int id : gone) ctrls_.erase(id);
    for (int id : ids) SyncControl(id);
    RestackControls();
}

void PanelView::RestackControls()
{
    std::vector<int> ids(1024);
    int n = UiViewGetControls(handle_, ids.data(), static_cast<int>(ids.size()));
    if (n < 0) return;
    ids.resize(static_cast<size_t>(std::min<int>(n, static_cast<int>(ids.size()))));
    // Each Raise puts a control above all earlier ones, so the last id in the model's list ends up
    // in front.
    for (int id : ids)
        if (CtrlView *cv = Ctrl(id)) cv->Raise();
    // Child panels lie above the parent's controls.
    for (QObject *o : surface_->children())
        if (auto *pv = qobject_cast<QWidget *>(o))
            if (pv->objectName().startsWith(QLatin1String("zorv-panel-"))) pv->raise();
}

}  // namespace qtview
