// Inside the Qt view: the widgets that mirror panels and controls, and the
// view object that runs the loop and applies the model's changes. Everything
// here runs on the Qt thread unless it says otherwise.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_view.h"

class QDialog;
class QLabel;
class QMenuBar;

namespace qtview {

// ---------------------------------------------------------------- helpers

// 0xRRGGBB; VAL_TRANSPARENT and other values above 0xFFFFFF: transparent.
QColor ToColor(int rgb);
inline QString Q(const std::string &s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string U(const QString &s) { return s.toUtf8().toStdString(); }

// A font of the model (a family, a meta font name or empty) at a size in
// pixels. Any thread.
QFont MakeFont(const std::string &name, int pointSize, bool bold);
// Text size in pixels, widest line and all lines. Any thread.
void MeasureText(const QString &text, const QFont &font, int *width, int *height);
// On the Qt thread: gives the application the view's fonts, measures the
// menu bar and remembers the primary screen.
void InitFontsAndScreens();
// The primary screen's geometry as last seen on the Qt thread. Any thread.
void MonitorGeometry(int *top, int *left, int *width, int *height);

// Raises and activates a window (raising where the platform can).
void BringToFront(QWidget *window);

// The height of a panel's menu bar, measured once on the Qt thread. Any thread.
int MenuBarHeight();

// Strings read from the model; "" when the read fails.
std::string CtrlString(int panel, int control, int attribute);
std::string CtrlValueString(int panel, int control);
std::string PanelString(int panel, int attribute);
std::string MenuString(int menuBar, int item, int attribute);

// ---------------------------------------------------------------- controls

class PanelView;

// What every control has, read in one go.
struct CtrlCommon {
    int style = 0;
    int top = 0, left = 0, width = 0, height = 0;
    int visible = 1, dimmed = 0, mode = VAL_NORMAL;
    std::string label;
    int labelVisible = 1, labelTop = 0, labelLeft = 0, labelWidth = 0, labelHeight = 0;
    int labelPointSize = 10, labelBold = 0, labelColor = 0;
    std::string labelFont;
    int textColor = 0, textBgColor = 0xFFFFFF, pointSize = 10, bold = 0;
    std::string textFont;
    std::string toolTip;
    int toolTipEnabled = 1;
};

// One control of a panel: its widget and its outer label. Subclasses read
// their kind's state under the model's lock (Read) and then show it (Apply).
class CtrlView {
public:
    CtrlView(PanelView *owner, int id, int style);
    virtual ~CtrlView();
    CtrlView(const CtrlView &) = delete;
    CtrlView &operator=(const CtrlView &) = delete;

    // Creates the widgets on the panel's surface.
    void Build();
    // Reads the model and updates the widgets. False when the control is gone.
    bool Refresh();
    // Puts the widgets above everything made before (creation order).
    void Raise();
    // Refreshes after the current input has been handled.
    void RefreshSoon();

    int Panel() const;
    int Id() const { return id_; }
    int Style() const { return style_; }
    PanelView *Owner() const { return owner_; }
    QWidget *Widget() const { return w_; }

    // Mouse input on the widget, in panel pixels (see InstallInput).
    virtual void BeforeMouseUp() {}
    virtual void BeforeContextMenu(QWidget *, QPoint) {}
    void ShowContextMenu(QPoint globalPos);

protected:
    virtual QWidget *Create(QWidget *surface) = 0;  // null: no widget (timers)
    virtual void Read() = 0;                        // model's lock held
    virtual void Apply(const CtrlCommon &c) = 0;
    virtual bool HasOuterLabel() const { return true; }
    // Left presses raise EVENT_LEFT_CLICK through the filter, unless the
    // widget reports its own clicks (buttons, check boxes).
    virtual bool FilterSendsClick() const { return true; }
    // Geometry of the widget inside the surface.
    virtual void Place(const CtrlCommon &c);
    // Installs the mouse filter on w and its children.
    void InstallInput(QWidget *w);

    PanelView *owner_;
    int id_;
    int style_;
    QPointer<QWidget> w_;
    QPointer<QLabel> label_;
    bool syncing_ = false;  // set while Apply writes into the widgets

    // Null once this view is gone (widgets go later): lambdas check it.
    std::weak_ptr<int> Token() const { return alive_; }
    // Sets the kind's text font and colours when they changed.
    void StyleWidget(QWidget *w, const CtrlCommon &c);
    // True once for each new look (text font, colour and the kind's own
    // background): a widget given a new palette or font on every change of
    // a value costs a repaint of its whole frame and, with the style's
    // drawings cached by palette, memory that only grows.
    bool NewTextLook(const CtrlCommon &c, int back);

private:
    struct LabelLook {
        bool show = false;
        std::string text, font;
        int size = 0, bold = 0, color = 0, left = 0, top = 0, width = 0, height = 0, dimmed = 0;
        bool operator==(const LabelLook &) const = default;
    };
    struct TextLook {
        std::string font;
        int size = -1, bold = 0, color = 0, back = 0;
        bool operator==(const TextLook &) const = default;
    };
    void ApplyCommon(const CtrlCommon &c);
    LabelLook labelLook_;
    TextLook textLook_;
    std::string toolTip_;
    bool refreshQueued_ = false;
    std::shared_ptr<int> alive_;
};

CtrlView *MakeCtrlView(PanelView *owner, int id, int style);
CtrlView *MakeTableView(PanelView *owner, int id);
CtrlView *MakeCanvasView(PanelView *owner, int id);
CtrlView *MakeStripChartView(PanelView *owner, int id);
CtrlView *MakePictureView(PanelView *owner, int id);
CtrlView *MakeTabView(PanelView *owner, int id);

// Applies font, text colour and background to a widget's palette.
void StyleText(QWidget *w, const std::string &font, int pointSize, int bold, int textColor,
               int bgColor);

// ---------------------------------------------------------------- panels

// A panel of the model: a top-level window (with its menu bar) or a child
// widget of its parent panel (or of the tab control that shows it).
class PanelView : public QWidget {
public:
    PanelView(int handle, int parent, QWidget *host);
    ~PanelView() override;

    int Handle() const { return handle_; }
    int ParentHandle() const { return parent_; }
    bool TopLevel() const { return parent_ == 0; }
    int MenuBarHandle() const { return menuBarHandle_; }
    // The widget that holds the controls; its (0, 0) is the panel's.
    QWidget *Surface() const { return surface_; }

    // Reads the panel's own attributes and shows them.
    void Refresh();
    void RefreshMenuBar();
    // Creates, refreshes or drops the view of one control.
    void SyncControl(int id);
    void SyncAllControls();
    CtrlView *Ctrl(int id) const;
    std::vector<CtrlView *> Ctrls() const;
    // Controls that changed while the panel was off screen are refreshed
    // when it shows (and before a picture of it is taken).
    void RefreshStale();
    // A tab page: shown inside host at the tab control's page area.
    void HostInTab(QWidget *host, QPoint origin);
    void Unhost();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void LayoutInside();
    void EnableMenuBar();
    int MenuHeight() const;
    void RestackControls();

    int handle_;
    int parent_;
    int menuBarHandle_ = 0;
    QWidget *surface_;
    QMenuBar *menuBar_ = nullptr;
    std::map<int, std::unique_ptr<CtrlView>> ctrls_;
    std::vector<int> stale_;
    QPointer<QWidget> tabHost_;
    QPoint tabOrigin_;
    // The geometry last taken from the model, to tell the user's moves apart.
    int top_ = 0, left_ = 0, width_ = 0, height_ = 0;
    bool shown_ = false;
    bool modal_ = false;
    bool frameless_ = false;
    QElapsedTimer applied_;
    std::vector<int> menuShape_;
    std::map<int, QAction *> actions_;
};

// ---------------------------------------------------------------- modal loops

// Every modal loop of the view (pop-ups, file, folder and print dialogs,
// context menus) runs inside a ModalScope around the window it shows:
// - the window has no parent widget, so that no panel owns it: a dialog stands
//   over the front window as that window's transient only;
// - panels discarded while any such loop runs are deleted only after the
//   outermost loop has returned (their widgets may be on the stack below it);
// - when the run-time engine closes, loops opened before are cancelled.
class ModalScope {
public:
    explicit ModalScope(QWidget *window);
    ~ModalScope();
    ModalScope(const ModalScope &) = delete;
    ModalScope &operator=(const ModalScope &) = delete;

private:
    quint64 seq_;
};

// exec() of a parentless dialog inside a ModalScope.
int ExecModal(QDialog &dialog);

// ---------------------------------------------------------------- the view

class View : public QObject {
public:
    static View *Get();
    bool Attached() const { return attached_; }
    int Attach();
    void Detach();

    // Applies every recorded change now.
    void Drain();
    void PaintNow();

    PanelView *Panel(int handle) const;
    PanelView *EnsurePanel(int handle);
    void DropPanel(int handle);
    std::vector<PanelView *> Panels() const;
    bool IsPopup(int handle) const;
    bool IsTopPopup(int handle) const;

    // The hooks of ui_view.h.
    int RunLoop();
    void QuitLoop(int code);
    void WakeLoop();
    void WaitEvents(double maxSeconds);
    void Changed();
    // Any thread: cancels the modal loops open now (see ModalScope).
    void ClosePopups();

    // ModalScope's side.
    quint64 EnterModal(QWidget *window);
    void LeaveModal(quint64 seq);

protected:
    bool event(QEvent *event) override;

private:
    View();
    void OnWake();
    void Serve();
    void ApplyGlobal();
    void ApplyChanges(const std::vector<UiChange> &changes);
    void FullSync();

    bool attached_ = false;
    std::map<int, QPointer<PanelView>> panels_;
    struct Modal {
        QPointer<QWidget> window;
        quint64 seq;
    };
    std::vector<Modal> modals_;            // innermost last
    std::vector<QPointer<PanelView>> doomed_;  // discarded during a modal loop
    std::atomic<quint64> modalSeq_{0};     // modal loops opened so far
    std::atomic<quint64> closeUpTo_{0};    // loops up to this one are to be cancelled
    std::vector<int> popups_;
    int waitCursor_ = 0;
    int activePanel_ = 0;
    std::atomic<bool> wakePosted_{false};
    std::atomic<bool> changedPosted_{false};
    std::vector<QEventLoop *> waits_;
    QEventLoop *mainLoop_ = nullptr;
    bool quitPending_ = false;
    int quitCode_ = 0;
    QTimer serveTimer_;
    QTimer frameTimer_;
    QElapsedTimer frameClock_;
    bool draining_ = false;
};

// ---------------------------------------------------------------- services

int PresentPopup(const UiPopupRequest *request, UiPopupReply *reply);
int SavePanelPicture(int panel, int scope, Rect area, int maxWidth, int maxHeight,
                     const char *fileName);
int PrintPanelView(int panel, const char *fileName, int scope, int area, int interactive);
// SIGINT, SIGTERM, SIGHUP and the session's end become UiInputEndTask.
void InstallEndTask();
void RemoveEndTask();

}  // namespace qtview
