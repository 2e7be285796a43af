// Controls: the common part (geometry, label, colours, tool tip, mouse
// input, context menu) and the widgets of the simple kinds: numerics,
// strings, text messages, text boxes, buttons, toggles, check boxes, radio
// buttons, LEDs, rings, list boxes, progress bars, decorations and timers.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "platform/qtview/view_internal.h"

namespace qtview {

// ---------------------------------------------------------------- common

namespace {

// Fills the shared part of a control's state from the model. Refresh calls it between UiViewLock
// and UiViewUnlock, together with Read, so both see the model under one lock.
bool ReadCommon(int p, int c, CtrlCommon *o)
{
    // The first query doubles as the test that the control exists: when it fails, Refresh stops
    // before it touches the widget. The results of the attribute queries after it are not checked.
    if (GetCtrlAttribute(p, c, ATTR_CTRL_STYLE, &o->style) < 0) return false;
    GetCtrlAttribute(p, c, ATTR_TOP, &o->top);
    GetCtrlAttribute(p, c, ATTR_LEFT, &o->left);
    GetCtrlAttribute(p, c, ATTR_WIDTH, &o->width);
    GetCtrlAttribute(p, c, ATTR_HEIGHT, &o->height);
    GetCtrlAttribute(p, c, ATTR_VISIBLE, &o->visible);
    GetCtrlAttribute(p, c, ATTR_DIMMED, &o->dimmed);
    GetCtrlAttribute(p, c, ATTR_CTRL_MODE, &o->mode);
    o->label = CtrlString(p, c, ATTR_LABEL_TEXT);
    GetCtrlAttribute(p, c, ATTR_LABEL_VISIBLE, &o->labelVisible);
    GetCtrlAttribute(p, c, ATTR_LABEL_TOP, &o->labelTop);
    GetCtrlAttribute(p, c, ATTR_LABEL_LEFT, &o->labelLeft);
    GetCtrlAttribute(p, c, ATTR_LABEL_WIDTH, &o->labelWidth);
    GetCtrlAttribute(p, c, ATTR_LABEL_HEIGHT, &o->labelHeight);
    GetCtrlAttribute(p, c, ATTR_LABEL_POINT_SIZE, &o->labelPointSize);
    GetCtrlAttribute(p, c, ATTR_LABEL_BOLD, &o->labelBold);
    GetCtrlAttribute(p, c, ATTR_LABEL_COLOR, &o->labelColor);
    o->labelFont = CtrlString(p, c, ATTR_LABEL_FONT);
    GetCtrlAttribute(p, c, ATTR_TEXT_COLOR, &o->textColor);
    GetCtrlAttribute(p, c, ATTR_TEXT_BGCOLOR, &o->textBgColor);
    GetCtrlAttribute(p, c, ATTR_TEXT_POINT_SIZE, &o->pointSize);
    GetCtrlAttribute(p, c, ATTR_TEXT_BOLD, &o->bold);
    o->textFont = CtrlString(p, c, ATTR_TEXT_FONT);
    char tip[1024] = "";
    // Only kUiErrBadControl drops the text. After any other result the buffer is taken as it
    // stands, and it starts out as an empty string.
    if (GetCtrlToolTipAttribute(p, c, CTRL_TOOLTIP_ATTR_TEXT, tip, sizeof tip) != kUiErrBadControl)
        o->toolTip = tip;
    GetCtrlToolTipAttribute(p, c, CTRL_TOOLTIP_ATTR_ENABLE, &o->toolTipEnabled);
    return true;
}

// Mouse input of a control's widget (and its children) into the model:
// left press (when the widget does not report clicks itself), right click
// with the context menu, right double click, button releases and moves.
class InputFilter : public QObject {
public:
    // The parent is the filtered widget, so Qt frees the filter with it. The view can go earlier,
    // because its destructor only schedules the widget's deletion; the weak token tells the filter
    // whether cv_ may still be used.
    InputFilter(CtrlView *cv, bool sendsClick, std::weak_ptr<int> alive, QObject *parent)
        : QObject(parent), cv_(cv), sendsClick_(sendsClick), alive_(std::move(alive))
    {
    }

protected:
    // Returning true swallows the event, returning false lets the widget handle it too. Left
    // presses pass on, so that buttons, edits and lists keep their normal behaviour, while right
    // presses end here.
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        QEvent::Type t = e->type();
        // Swallowing this keeps Qt's own menus, such as the cut and paste menu of a line edit,
        // from opening beside the control's menu.
        if (t == QEvent::ContextMenu) return true;  // shown on the right press
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
            t != QEvent::MouseButtonRelease && t != QEvent::MouseMove)
            return false;
        // Between the end of the view and the deferred deletion of its widget, events can still
        // arrive here while cv_ points to a destroyed object.
        if (alive_.expired()) return false;
        auto *me = static_cast<QMouseEvent *>(e);
        // An event that a child ignored comes again to its parent: act once.
        if (me->timestamp() == lastStamp_ && t == lastType_ && me->button() == lastButton_)
            return false;
        // The stamp is stored before the event is acted on, because the context menu runs its own
        // event loop and further events can come through this filter before the call returns.
        lastStamp_ = me->timestamp();
        lastType_ = t;
        lastButton_ = me->button();
        auto *w = static_cast<QWidget *>(obj);
        QWidget *surface = cv_->Owner()->Surface();
        // The model gets positions relative to the panel's surface, not to the widget that was
        // hit. A hit at x = 5 in an inner line edit that starts 2 pixels into a spin box placed at
        // x = 100 is reported as 107.
        QPoint pp = w == surface ? me->position().toPoint()
                                 : w->mapTo(surface, me->position().toPoint());
        // Copied now because a handler below can end the view; the calls after such a point need
        // only these two numbers.
        int panel = cv_->Panel(), id = cv_->Id();
        switch (t) {
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                // Widgets that report clicks through their own signal have sendsClick_ false;
                // sending here as well would count each of their clicks twice.
                if (sendsClick_) UiInputClick(panel, id);
                return false;
            }
            if (me->button() == Qt::RightButton) {
                UiInputRightClick(panel, id);
                cv_->BeforeContextMenu(w, me->position().toPoint());
                cv_->ShowContextMenu(me->globalPosition().toPoint());
                return true;
            }
            return false;
        // Qt delivers the second press of a double click as this event in place of a press, so the
        // right button's second press opens no second context menu.
        case QEvent::MouseButtonDblClick:
            if (me->button() == Qt::RightButton) {
                UiInputRightDoubleClick(panel, id);
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            if (me->button() == Qt::LeftButton || me->button() == Qt::RightButton) {
                // The hook runs before the model hears of the release, and only for the left
                // button.
                if (me->button() == Qt::LeftButton) cv_->BeforeMouseUp();
                // The hook may have ended the view, so the token is tested a second time before
                // the release is reported.
                if (alive_.expired()) return false;
                UiInputMouseUp(panel, id, me->button() == Qt::LeftButton ? UI_MOUSE_LEFT : UI_MOUSE_RIGHT,
                               pp.x(), pp.y());
            }
            return false;
        case QEvent::MouseMove:
            // Moves count only while a button is held, so a widget with mouse tracking does not
            // flood the model with plain hovering.
            if (me->buttons() != Qt::NoButton) UiInputMouseMove(panel, id, pp.x(), pp.y());
            return false;
        default:
            return false;
        }
    }

private:
    // Valid only while alive_ has not expired.
    CtrlView *cv_;
    bool sendsClick_;
    std::weak_ptr<int> alive_;
    // These three hold the last event acted on, shared by the widget and its children. The
    // starting type None matches none of the four handled types, so the first event can't be taken
    // for a repeat.
    quint64 lastStamp_ = ~0ull;
    QEvent::Type lastType_ = QEvent::None;
    Qt::MouseButton lastButton_ = Qt::NoButton;
};

// Text colours are set for the active and inactive groups only. The disabled group keeps its own
// colour, so a dimmed control still shows greyed text. The background goes into all groups.
void SetWidgetColors(QWidget *w, int textColor, int bgColor)
{
    QPalette pal = w->palette();
    QColor fg = ToColor(textColor);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Text, fg);
        pal.setColor(g, QPalette::WindowText, fg);
        pal.setColor(g, QPalette::ButtonText, fg);
    }
    QColor bg = ToColor(bgColor);
    pal.setColor(QPalette::Base, bg);
    w->setPalette(pal);
}

}  // namespace

void StyleText(QWidget *w, const std::string &font, int pointSize, int bold, int textColor,
               int bgColor)
{
    w->setFont(MakeFont(font, pointSize, bold != 0));
    SetWidgetColors(w, textColor, bgColor);
}

// No widget is made here, because Create is virtual and a base constructor can't reach the derived
// version; Build does it afterwards. The integer behind alive_ has no meaning, only its lifetime
// counts.
CtrlView::CtrlView(PanelView *owner, int id, int style)
    : owner_(owner), id_(id), style_(style), alive_(std::make_shared<int>(0))
{
}

CtrlView::~CtrlView()
{
    // The token must go first: hiding a widget that has the focus can raise signals such as
    // editingFinished, and their handlers would otherwise run on a view whose derived part is
    // already destroyed.
    alive_.reset();
    if (w_) {
        w_->hide();
        // Deletion is deferred because this destructor may run from inside one of the widget's own
        // signals or events. Hiding it first takes it off the screen until the event loop gets to
        // it.
        w_->deleteLater();
    }
    if (label_) {
        label_->hide();
        label_->deleteLater();
    }
}

int CtrlView::Panel() const { return owner_->Handle(); }

// Must run once before the first Refresh, since the Apply methods use the widget that Create
// makes. Create may return null, as TimerView does, so users of w_ test it.
void CtrlView::Build()
{
    QWidget *surface = owner_->Surface();
    w_ = Create(surface);
    if (w_) {
        w_->setObjectName(QStringLiteral("zorv-ctrl-%1-%2").arg(Panel()).arg(id_));
        // Comes after Create, so that the inner widgets made there are found and filtered as well.
        InstallInput(w_);
    }
    if (HasOuterLabel()) {
        label_ = new QLabel(surface);
        label_->setObjectName(QStringLiteral("zorv-label-%1-%2").arg(Panel()).arg(id_));
        // The label is a sibling of the control on the surface, not its child. Letting the mouse
        // through keeps it from blocking whatever lies under it.
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        label_->setTextFormat(Qt::PlainText);
        label_->setContentsMargins(0, 0, 0, 0);
        label_->setIndent(0);
        // Stays hidden until ApplyCommon has given it a text and a place.
        label_->hide();
    }
}

void CtrlView::InstallInput(QWidget *w)
{
    // One filter serves the widget and all its present children. It has to be the same object,
    // because it recognises an event passed from child to parent by comparing it with the last one
    // it saw. Children added later are not covered.
    auto *filter = new InputFilter(this, FilterSendsClick(), alive_, w);
    w->installEventFilter(filter);
    for (QWidget *child : w->findChildren<QWidget *>()) child->installEventFilter(filter);
}

void CtrlView::Raise()
{
    if (w_) w_->raise();
    // Raised after the widget, so the label ends up on top where the two overlap.
    if (label_) label_->raise();
}

// Works in two phases: ReadCommon and Read copy the model's state under the lock, then ApplyCommon
// and Apply bring the widgets in line using those copies alone. An Apply that queried the model
// would do so outside the lock. Returns false, with the widgets untouched, when the control can't
// be read.
bool CtrlView::Refresh()
{
    CtrlCommon c;
    UiViewLock();
    bool ok = ReadCommon(Panel(), id_, &c);
    if (ok) Read();
    UiViewUnlock();
    if (!ok) return false;
    // Setters such as setValue or setCurrentRow emit the same signals as user input. Handlers that
    // see this flag return at once, so a value coming from the model is not sent back to it as an
    // entry.
    syncing_ = true;
    ApplyCommon(c);
    Apply(c);
    syncing_ = false;
    return true;
}

// Queues a refresh instead of running it inside the signal handler that asked. Requests made
// before it runs merge into one: three calls in a row give a single Refresh.
void CtrlView::RefreshSoon()
{
    if (refreshQueued_) return;
    refreshQueued_ = true;
    std::weak_ptr<int> alive = alive_;
    QMetaObject::invokeMethod(
        View::Get(),
        [this, alive] {
            // The call is tied to View::Get(), not to this view, so it can come up after the view
            // has gone; the token is tested before any member is used.
            if (alive.expired()) return;
            // Cleared before Refresh, so a request made during it queues a new pass instead of
            // being lost.
            refreshQueued_ = false;
            Refresh();
        },
        Qt::QueuedConnection);
}

void CtrlView::Place(const CtrlCommon &c)
{
    // A negative width or height from the model counts as 0.
    if (w_) w_->setGeometry(c.left, c.top, std::max(0, c.width), std::max(0, c.height));
}

void CtrlView::ApplyCommon(const CtrlCommon &c)
{
    if (w_) {
        Place(c);
        w_->setVisible(c.visible != 0);
        w_->setEnabled(c.dimmed == 0);
        // A disabled tip is treated as an empty one, which Qt does not show. Comparing with
        // toolTip_ limits the call to real changes.
        std::string tip = c.toolTipEnabled ? c.toolTip : std::string();
        if (tip != toolTip_) {
            toolTip_ = tip;
            w_->setToolTip(Q(tip));
        }
    }
    if (label_) {
        // An empty label text hides the label even when the model marks it visible.
        bool show = c.visible && c.labelVisible && !c.label.empty();
        // Fonts and text measures cost: only a changed label is set again.
        LabelLook look{show, c.label, c.labelFont, c.labelPointSize, c.labelBold, c.labelColor,
                       c.labelLeft, c.labelTop, c.labelWidth, c.labelHeight, c.dimmed};
        if (show && !(look == labelLook_)) {
            QFont f = MakeFont(c.labelFont, c.labelPointSize, c.labelBold != 0);
            label_->setFont(f);
            QPalette pal = label_->palette();
            pal.setColor(QPalette::WindowText, ToColor(c.labelColor));
            label_->setPalette(pal);
            QString text = Q(c.label);
            if (label_->text() != text) label_->setText(text);
            int w = 0, h = 0;
            MeasureText(text, f, &w, &h);
            // The model's size is a minimum, so the text is not cut: a label 40 wide whose text
            // measures 55 becomes 55 wide.
            label_->setGeometry(c.labelLeft, c.labelTop, std::max(w, c.labelWidth),
                                std::max(h, c.labelHeight));
            label_->setEnabled(c.dimmed == 0);
        }
        // Stored for hidden labels too. As the look contains the show flag, a text changed while
        // hidden is still applied: on showing, the flag differs from the stored one and the label
        // is set up again.
        labelLook_ = look;
        label_->setVisible(show);
    }
}

bool CtrlView::NewTextLook(const CtrlCommon &c, int back)
{
    TextLook look{c.textFont, c.pointSize, c.bold, c.textColor, back};
    if (look == textLook_) return false;
    textLook_ = look;
    return true;
}

void CtrlView::StyleWidget(QWidget *w, const CtrlCommon &c)
{
    if (NewTextLook(c, c.textBgColor)) StyleText(w, c.textFont, c.pointSize, c.bold, c.textColor, c.textBgColor);
}

void CtrlView::ShowContextMenu(QPoint globalPos)
{
    int panel = Panel(), id = id_;
    UiCtrlMenuEntry entries[128];
    int n = UiViewGetCtrlMenuEntries(panel, id, entries, 128);
    if (n <= 0) return;
    n = std::min(n, 128);
    QMenu menu;
    bool items = false;
    for (int i = 0; i < n; ++i) {
        if (entries[i].hidden) continue;
        if (entries[i].separator) {
            menu.addSeparator();
            continue;
        }
        char text[512] = "";
        UiViewGetCtrlMenuLabel(panel, id, entries[i].id, text, sizeof text);
        QAction *a = menu.addAction(QString::fromUtf8(text));
        a->setData(entries[i].id);
        items = true;
    }
    if (!items) return;
    // This view may be gone when exec returns: only the ids are used after it.
    int chosen = 0;
    QObject::connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction *a) { chosen = a->data().toInt(); });
    {
        ModalScope scope(&menu);
        menu.exec(globalPos);
    }
    if (chosen != 0) {
        UiInputPickCtrlMenuItem(panel, id, chosen);
    }
}

// ---------------------------------------------------------------- numeric

namespace {

// Gives the limits of the C type behind a numeric. Floating types, and any type not listed, get
// plus or minus 1e15.
void TypeRange(int dataType, double *lo, double *hi)
{
    switch (dataType) {
    case VAL_CHAR: *lo = -128; *hi = 127; break;
    case VAL_UNSIGNED_CHAR: *lo = 0; *hi = 255; break;
    case VAL_SHORT_INTEGER: *lo = -32768; *hi = 32767; break;
    case VAL_UNSIGNED_SHORT_INTEGER: *lo = 0; *hi = 65535; break;
    case VAL_INTEGER: *lo = INT_MIN; *hi = INT_MAX; break;
    case VAL_UNSIGNED_INTEGER: *lo = 0; *hi = UINT_MAX; break;
    default: *lo = -1e15; *hi = 1e15; break;
    }
}

bool IsReal(int dataType) { return dataType == VAL_FLOAT || dataType == VAL_DOUBLE; }

// The spin box takes whatever the data type holds and leaves the range to
// the model (which coerces or refuses); only the arrows stop at the range.
class NumBox : public QDoubleSpinBox {
public:
    explicit NumBox(QWidget *parent) : QDoubleSpinBox(parent) {}
    double lo = -1e15, hi = 1e15;
    // True while the user has an unfinished entry. NumericView::Apply then leaves the text alone,
    // so a refresh does not wipe out half-typed digits.
    bool Typing() const { return hasFocus() && lineEdit()->isModified(); }
    void ClearTyping() { lineEdit()->setModified(false); }
    void stepBy(int steps) override
    {
        double v = value() + steps * singleStep();
        // The bounds are ordered first because std::clamp needs low <= high. With a range of 0 to
        // 100 and a step of 5, one step up from 98 gives 100, and one step down from a typed 500
        // also gives 100.
        setValue(std::clamp(v, std::min(lo, hi), std::max(lo, hi)));
    }
    // An indicator only shows its value: drawn plainly, it costs a quarter
    // of the full spin box on every change of a live value.
    void SetPlain(bool plain)
    {
        if (plain == plain_) return;
        plain_ = plain;
        // The line edit is a child that would cover the plain drawing, so it is hidden while
        // paintEvent draws the text itself.
        lineEdit()->setVisible(!plain);
        update();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (!plain_) {
            QDoubleSpinBox::paintEvent(e);
            return;
        }
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        p.setPen(palette().color(QPalette::Mid));
        // One pixel less in each direction, because a one-pixel outline is drawn just past the
        // right and bottom edges of its rectangle.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Text));
        p.setFont(font());
        p.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    bool plain_ = false;

protected:
    // Decides which arrows work, by lo and hi and not by the wider limits given to setRange.
    StepEnabled stepEnabled() const override
    {
        if (isReadOnly()) return StepNone;
        StepEnabled e = StepNone;
        if (value() < hi) e |= StepUpEnabled;
        if (value() > lo) e |= StepDownEnabled;
        return e;
    }
};

// An entry travels from the box to UiInputSetVal, and the queued refresh then shows what the model
// made of it, so a coerced or refused value corrects itself on screen.
class NumericView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        box_ = new NumBox(surface);
        // Without this every keystroke would be sent: typing 120 would set 1, then 12, then 120.
        box_->setKeyboardTracking(false);
        box_->setAccelerated(true);
        // Using box_ as context ends the connection with the widget; the token covers the time in
        // which the widget outlives the view.
        QObject::connect(box_, &QDoubleSpinBox::valueChanged, box_, [this, alive = Token()](double v) {
            if (alive.expired()) return;
            if (syncing_) return;
            // The entry is complete, so the mark is removed; otherwise Apply would still see
            // typing and hold back the model's answer.
            box_->ClearTyping();
            UiInputSetVal(Panel(), id_, v);
            RefreshSoon();
        });
        // Also comes when the entry did not change the value and valueChanged stayed silent. The
        // refresh then brings in a model value that was held back during typing.
        QObject::connect(box_, &QAbstractSpinBox::editingFinished, box_, [this, alive = Token()] {
            if (alive.expired()) return;
            if (!syncing_) RefreshSoon();
        });
        return box_;
    }
    void Read() override
    {
        GetCtrlVal(Panel(), id_, &value_);
        GetCtrlAttribute(Panel(), id_, ATTR_DATA_TYPE, &dataType_);
        GetCtrlAttribute(Panel(), id_, ATTR_MIN_VALUE, &min_);
        GetCtrlAttribute(Panel(), id_, ATTR_MAX_VALUE, &max_);
        GetCtrlAttribute(Panel(), id_, ATTR_INCR_VALUE, &incr_);
        GetCtrlAttribute(Panel(), id_, ATTR_PRECISION, &precision_);
    }
    void Apply(const CtrlCommon &c) override
    {
        StyleWidget(box_, c);
        int decimals = IsReal(dataType_) ? std::clamp(precision_, 0, 15) : 0;
        // Set before the range and the value, because the spin box rounds both to its decimals: at
        // 0 decimals a 2.75 would be kept as 3.
        if (box_->decimals() != decimals) box_->setDecimals(decimals);
        double lo, hi;
        TypeRange(dataType_, &lo, &hi);
        if (box_->minimum() != lo || box_->maximum() != hi) box_->setRange(lo, hi);
        box_->lo = min_;
        box_->hi = max_;
        // A zero or negative increment falls back to 1, so the arrows still move the value in the
        // right direction.
        double step = incr_ > 0 ? incr_ : 1;
        if (box_->singleStep() != step) box_->setSingleStep(step);
        bool indicator = c.mode == VAL_INDICATOR;
        // A new box is already editable, so the comparison alone would skip the setup of an
        // editable control; shaped_ forces the first pass.
        if (box_->isReadOnly() != indicator || !shaped_) {
            box_->setReadOnly(indicator);
            box_->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
            box_->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
            box_->SetPlain(indicator);
            shaped_ = true;
        }
        if (!box_->Typing() && box_->value() != value_) box_->setValue(value_);
    }

private:
    NumBox *box_ = nullptr;
    bool shaped_ = false;
    double value_ = 0, min_ = 0, max_ = 0, incr_ = 1;
    int dataType_ = VAL_DOUBLE, precision_ = 2;
};

class ProgressView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        bar_ = new QProgressBar(surface);
        bar_->setRange(0, 1000);
        bar_->setTextVisible(false);
        return bar_;
    }
    void Read() override
    {
        GetCtrlVal(Panel(), id_, &value_);
        GetCtrlAttribute(Panel(), id_, ATTR_MIN_VALUE, &min_);
        GetCtrlAttribute(Panel(), id_, ATTR_MAX_VALUE, &max_);
    }
    void Apply(const CtrlCommon &) override
    {
        double span = max_ - min_;
        // The bar runs from 0 to 1000. With a range of 0 to 250, a value of 50 gives 0.2 and shows
        // as 200. An empty or reversed range shows 0 and avoids a division by zero; values outside
        // the range stop at the ends.
        double f = span > 0 ? (value_ - min_) / span : 0;
        bar_->setValue(static_cast<int>(std::lround(std::clamp(f, 0.0, 1.0) * 1000)));
    }
    // A progress bar has no click signal, so the filter has to report the press.
    bool FilterSendsClick() const override { return true; }

private:
    QProgressBar *bar_ = nullptr;
    double value_ = 0, min_ = 0, max_ = 100;
};

// ---------------------------------------------------------------- strings

class StringView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        edit_ = new QLineEdit(surface);
        edit_->setFrame(true);
        QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this, alive = Token()] {
            if (alive.expired()) return;
            if (syncing_) return;
            std::string text = U(edit_->text());
            // Drops the typing mark, so that the refresh below may replace the text with the
            // model's version.
            edit_->setModified(false);
            // The signal also comes on Enter or loss of focus without any edit; comparing with the
            // value last read keeps that from counting as an entry.
            if (text != value_) {
                UiInputSetVal(Panel(), id_, text.c_str());
            }
            RefreshSoon();
        });
        return edit_;
    }
    void Read() override
    {
        value_ = CtrlValueString(Panel(), id_);
        GetCtrlAttribute(Panel(), id_, ATTR_MAX_ENTRY_LENGTH, &maxLength_);
    }
    void Apply(const CtrlCommon &c) override
    {
        StyleWidget(edit_, c);
        // Zero or a negative length means no limit; 32767 is the line edit's own default.
        edit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
        edit_->setReadOnly(c.mode == VAL_INDICATOR);
        QString text = Q(value_);
        bool typing = edit_->hasFocus() && edit_->isModified();
        if (!typing && edit_->text() != text) edit_->setText(text);
    }

private:
    QLineEdit *edit_ = nullptr;
    std::string value_;
    int maxLength_ = -1;
};

class TextMsgView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        label_w_ = new QLabel(surface);
        label_w_->setTextFormat(Qt::PlainText);
        label_w_->setContentsMargins(0, 0, 0, 0);
        label_w_->setIndent(0);
        label_w_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label_w_;
    }
    void Read() override { value_ = CtrlValueString(Panel(), id_); }
    void Apply(const CtrlCommon &c) override
    {
        if (NewTextLook(c, c.textBgColor)) {
            label_w_->setFont(MakeFont(c.textFont, c.pointSize, c.bold != 0));
            QPalette pal = label_w_->palette();
            pal.setColor(QPalette::WindowText, ToColor(c.textColor));
            QColor bg = ToColor(c.textBgColor);
            pal.setColor(QPalette::Window, bg);
            label_w_->setPalette(pal);
            label_w_->setAutoFillBackground(bg.alpha() != 0);
        }
        QString text = Q(value_);
        if (label_w_->text() != text) label_w_->setText(text);
    }
    bool HasOuterLabel() const override { return false; }

private:
    QLabel *label_w_ = nullptr;
    std::string value_;
};

// A plain text edit has no signal for a finished entry, so losing the focus serves as one.
class TextBox : public QPlainTextEdit {
public:
    explicit TextBox(QWidget *parent) : QPlainTextEdit(parent) {}
    std::function<void()> onLeave;

protected:
    void focusOutEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        if (onLeave) onLeave();
    }
};

class TextBoxView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        box_ = new TextBox(surface);
        box_->setLineWrapMode(QPlainTextEdit::NoWrap);
        box_->onLeave = [this, alive = Token()] {
            if (alive.expired()) return;
            if (syncing_ || box_->isReadOnly()) return;
            std::string text = U(box_->toPlainText());
            box_->document()->setModified(false);
            if (text != value_) {
                UiInputSetVal(Panel(), id_, text.c_str());
            }
            RefreshSoon();
        };
        return box_;
    }
    void Read() override
    {
        value_ = CtrlValueString(Panel(), id_);
        GetCtrlAttribute(Panel(), id_, ATTR_FIRST_VISIBLE_LINE, &first_);
    }
    void Apply(const CtrlCommon &c) override
    {
        StyleWidget(box_, c);
        box_->setReadOnly(c.mode == VAL_INDICATOR);
        QString text = Q(value_);
        bool changed = false;
        // Only the fitter's own typing holds the model's text back. Focus
        // alone does not: the window system hands it to the first control
        // that takes it (an indicator box too) whenever the window becomes
        // active again, after every pop-up, and a box that waited for the
        // focus to leave would never change again.
        bool typing = !box_->isReadOnly() && box_->hasFocus() && box_->document()->isModified();
        if (!typing && box_->toPlainText() != text) {
            box_->setPlainText(text);
            box_->document()->setModified(false);
            changed = true;
        }
        if (changed || first_ != shownFirst_) {
            box_->verticalScrollBar()->setValue(first_);
            shownFirst_ = first_;
        }
    }

private:
    TextBox *box_ = nullptr;
    std::string value_;
    int first_ = 0, shownFirst_ = -1;
};

// ---------------------------------------------------------------- buttons

QString Caption(const std::string &label)
{
    QString t = Q(label);
    // Qt reads a single ampersand as a shortcut mark; "A & B" must become "A && B" to show as
    // written.
    t.replace(QLatin1Char('&'), QLatin1String("&&"));
    return t;
}

// A button whose checked state only the model changes. The style caches
// the drawing of a button's face under its palette's identity, and every
// palette the widget is given is a new one: a lamp that flips between green
// and red on every recorded row would add a drawing to that cache each
// time. So each face keeps one palette of its own, which the widget shows
// and paints with whenever that face comes back. A dimmed button draws its
// text faded halfway into the face: plainly dimmed, still legible.
class ModelButton : public QPushButton {
public:
    explicit ModelButton(QWidget *parent) : QPushButton(parent) {}
    void SetFace(int face, int text)
    {
        auto key = std::make_pair(face, text);
        auto it = faces_.find(key);
        if (it == faces_.end()) {
            if (faces_.size() >= kFaces) faces_.clear();
            QPalette pal = palette();
            QColor back = ToColor(face), fore = ToColor(text);
            pal.setColor(QPalette::Button, back);
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                pal.setColor(g, QPalette::ButtonText, fore);
            pal.setColor(QPalette::Disabled, QPalette::ButtonText,
                         QColor((fore.red() + back.red()) / 2, (fore.green() + back.green()) / 2,
                                (fore.blue() + back.blue()) / 2));
            it = faces_.emplace(key, pal).first;
        }
        face_ = it->second;
        setPalette(face_);
    }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The face was kept in the state the button had when it was made:
        // it is drawn in the colour group of the state the button has now.
        const QPalette::ColorGroup group = option.palette.currentColorGroup();
        option.palette = face_;
        option.palette.setCurrentColorGroup(group);
        p.drawControl(QStyle::CE_PushButton, option);
    }

private:
    static constexpr size_t kFaces = 16;
    std::map<std::pair<int, int>, QPalette> faces_;
    QPalette face_;
};

class ButtonView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        button_ = new ModelButton(surface);
        button_->setCheckable(style_ == CTRL_TOGGLE_BUTTON);
        button_->setAutoDefault(false);
        QObject::connect(button_, &QPushButton::clicked, button_, [this, alive = Token()] {
            if (alive.expired()) return;
            if (syncing_) return;
            UiInputClick(Panel(), id_);
            RefreshSoon();
        });
        return button_;
    }
    void Read() override
    {
        GetCtrlAttribute(Panel(), id_, ATTR_CMD_BUTTON_COLOR, &color_);
        if (style_ == CTRL_TOGGLE_BUTTON) {
            GetCtrlVal(Panel(), id_, &value_);
            GetCtrlAttribute(Panel(), id_, ATTR_ON_COLOR, &onColor_);
        }
    }
    void Apply(const CtrlCommon &c) override
    {
        int face = style_ == CTRL_TOGGLE_BUTTON && value_ ? onColor_ : color_;
        if (NewTextLook(c, face)) {
            button_->setFont(MakeFont(c.textFont, c.pointSize, c.bold != 0));
            button_->SetFace(face, c.textColor);
        }
        QString caption = Caption(c.label);
        if (button_->text() != caption) button_->setText(caption);
        if (style_ == CTRL_TOGGLE_BUTTON) button_->setChecked(value_ != 0);
    }
    bool HasOuterLabel() const override { return false; }
    bool FilterSendsClick() const override { return false; }

private:
    ModelButton *button_ = nullptr;
    int color_ = 0xC0C0C0, onColor_ = 0x00FF00, value_ = 0;
};

// Check boxes, radio buttons and LEDs, drawn from the model's value.
class BinaryWidget : public QWidget {
public:
    BinaryWidget(QWidget *parent, int style) : QWidget(parent), style_(style)
    {
        // Focus is needed for the space key to work; the LEDs are not reached by Tab or click.
        if (style == CTRL_CHECK_BOX || style == CTRL_RADIO_BUTTON) setFocusPolicy(Qt::StrongFocus);
    }
    int on = 0, onColor = 0x00FF00, offColor = 0x404040, markColor = 0, frameColor = 0x808080;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, style_ == CTRL_ROUND_LED || style_ == CTRL_RADIO_BUTTON);
        // One pixel is kept free for the outline, and the side is at least 1. In a widget 14 wide
        // and 30 high the side is 13 and the box starts at y = (30 - 13) / 2 = 8, against the left
        // edge.
        int side = std::max(1, std::min(width(), height()) - 1);
        QRect box(0, (height() - side) / 2, side, side);
        bool enabled = isEnabled();
        switch (style_) {
        case CTRL_CHECK_BOX: {
            p.setPen(QPen(enabled ? QColor(64, 64, 64) : QColor(160, 160, 160), 1));
            p.setBrush(QColor(255, 255, 255));
            p.drawRect(box);
            if (on) {
                QColor mark = ToColor(markColor);
                // A transparent mark colour is drawn black, since a checked box would otherwise
                // look empty.
                if (mark.alpha() == 0) mark = Qt::black;
                p.setPen(QPen(enabled ? mark : QColor(160, 160, 160), std::max(2, side / 7)));
                QRectF r = QRectF(box).adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.center().x() - r.width() * 0.1, r.bottom()));
                p.drawLine(QPointF(r.center().x() - r.width() * 0.1, r.bottom()), QPointF(r.right(), r.top()));
            }
            break;
        }
        case CTRL_RADIO_BUTTON:
            p.setPen(QPen(enabled ? QColor(64, 64, 64) : QColor(160, 160, 160), 1));
            p.setBrush(QColor(255, 255, 255));
            p.drawEllipse(box);
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(enabled ? QColor(0, 0, 0) : QColor(160, 160, 160));
                p.drawEllipse(QRectF(box).adjusted(side * 0.28, side * 0.28, -side * 0.28, -side * 0.28));
            }
            break;
        case CTRL_ROUND_LED:
        case CTRL_SQUARE_LED: {
            // A square LED fills the whole widget, even when it is not square; a round one stays a
            // circle in the box.
            QRect r = style_ == CTRL_ROUND_LED ? box : rect().adjusted(0, 0, -1, -1);
            p.setPen(QPen(ToColor(frameColor), 1));
            p.setBrush(ToColor(on ? onColor : offColor));
            if (style_ == CTRL_ROUND_LED) {
                p.drawEllipse(r);
            } else {
                p.drawRect(r);
            }
            break;
        }
        default:
            break;
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Acts on the press, not on the release. Accepting the event, whatever the button, keeps
        // it from going on to the parent widget.
        if (e->button() == Qt::LeftButton && onClick) onClick();
        e->accept();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Space && onClick) {
            onClick();
            e->accept();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    int style_;
};

class BinaryView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        box_ = new BinaryWidget(surface, style_);
        box_->onClick = [this, alive = Token()] {
            if (alive.expired()) return;
            UiInputClick(Panel(), id_);
            RefreshSoon();
        };
        return box_;
    }
    void Read() override
    {
        // The values go straight into the widget's fields, so Create must have run, and Apply has
        // only to repaint.
        GetCtrlVal(Panel(), id_, &box_->on);
        GetCtrlAttribute(Panel(), id_, ATTR_ON_COLOR, &box_->onColor);
        GetCtrlAttribute(Panel(), id_, ATTR_OFF_COLOR, &box_->offColor);
        GetCtrlAttribute(Panel(), id_, ATTR_FRAME_COLOR, &box_->frameColor);
        // Attribute 920: the colour of a check box's mark (a trace takes it).
        if (GetCtrlAttribute(Panel(), id_, 920, &box_->markColor) < 0) box_->markColor = 0;
    }
    void Apply(const CtrlCommon &) override { box_->update(); }
    bool FilterSendsClick() const override { return false; }

private:
    BinaryWidget *box_ = nullptr;
};

// ---------------------------------------------------------------- lists

std::vector<std::string> ReadItems(int panel, int id, int *index)
{
    // A failed count gives an empty list, and a failed index query gives -1, which Qt's combo and
    // list boxes take as no selection.
    std::vector<std::string> items;
    int n = 0;
    if (GetNumListItems(panel, id, &n) < 0) n = 0;
    for (int i = 0; i < n; ++i) {
        char buf[1024] = "";
        GetLabelFromIndex(panel, id, i, buf, sizeof buf);
        items.emplace_back(buf);
    }
    if (GetCtrlIndex(panel, id, index) < 0) *index = -1;
    return items;
}

// A ring as a drop-down; an indicator's ring does not open.
class RingBox : public QComboBox {
public:
    explicit RingBox(QWidget *parent) : QComboBox(parent) {}
    bool indicator = false;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // The event is accepted, not ignored, so it does not travel on to the parent. This keeps
        // the normal look, which disabling the box would grey out.
        if (indicator) {
            e->accept();
            return;
        }
        QComboBox::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (indicator) {
            e->accept();
            return;
        }
        QComboBox::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent *e) override
    {
        if (indicator) {
            e->accept();
            return;
        }
        QComboBox::wheelEvent(e);
    }
};

class RingView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        combo_ = new RingBox(surface);
        // This signal comes only from a user's choice, also when the same item is picked again,
        // and not from setCurrentIndex.
        QObject::connect(combo_, &QComboBox::activated, combo_, [this, alive = Token()](int index) {
            if (alive.expired()) return;
            if (syncing_) return;
            UiInputSetIndex(Panel(), id_, index);
            RefreshSoon();
        });
        return combo_;
    }
    void Read() override { items_ = ReadItems(Panel(), id_, &index_); }
    void Apply(const CtrlCommon &c) override
    {
        StyleWidget(combo_, c);
        combo_->indicator = c.mode == VAL_INDICATOR;
        // The items are compared first, so an unchanged ring is not emptied and refilled on every
        // refresh.
        bool same = combo_->count() == static_cast<int>(items_.size());
        for (int i = 0; same && i < combo_->count(); ++i) same = combo_->itemText(i) == Q(items_[static_cast<size_t>(i)]);
        if (!same) {
            combo_->clear();
            for (const std::string &s : items_) combo_->addItem(Q(s));
        }
        // Must follow the refill: adding to an empty combo box makes Qt select the first item,
        // even when the model has another index or none.
        if (combo_->currentIndex() != index_) combo_->setCurrentIndex(index_);
    }

private:
    RingBox *combo_ = nullptr;
    std::vector<std::string> items_;
    int index_ = -1;
};

class ListView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        list_ = new QListWidget(surface);
        QObject::connect(list_, &QListWidget::currentRowChanged, list_, [this, alive = Token()](int row) {
            if (alive.expired()) return;
            // Unlike a ring's signal, this one also fires when clear or setCurrentRow runs in
            // Apply, so syncing_ is essential here. A negative row means there is no current item.
            if (syncing_ || row < 0) return;
            UiInputSetIndex(Panel(), id_, row);
            RefreshSoon();
        });
        return list_;
    }
    void Read() override { items_ = ReadItems(Panel(), id_, &index_); }
    void Apply(const CtrlCommon &c) override
    {
        StyleWidget(list_, c);
        bool indicator = c.mode == VAL_INDICATOR;
        list_->setSelectionMode(indicator ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
        bool same = list_->count() == static_cast<int>(items_.size());
        for (int i = 0; same && i < list_->count(); ++i) same = list_->item(i)->text() == Q(items_[static_cast<size_t>(i)]);
        if (!same) {
            list_->clear();
            for (const std::string &s : items_) list_->addItem(Q(s));
        }
        if (list_->currentRow() != index_) list_->setCurrentRow(index_);
    }

private:
    QListWidget *list_ = nullptr;
    std::vector<std::string> items_;
    int index_ = -1;
};

// ---------------------------------------------------------------- others

class DecorationWidget : public QWidget {
public:
    explicit DecorationWidget(QWidget *parent) : QWidget(parent) {}
    int back = VAL_TRANSPARENT, frame = 0x808080;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor b = ToColor(back);
        // With a transparent background only the frame is drawn.
        if (b.alpha() != 0) p.fillRect(rect(), b);
        p.setPen(QPen(ToColor(frame), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

class DecorationView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *surface) override
    {
        deco_ = new DecorationWidget(surface);
        return deco_;
    }
    void Read() override
    {
        GetCtrlAttribute(Panel(), id_, ATTR_BACKCOLOR, &deco_->back);
        GetCtrlAttribute(Panel(), id_, ATTR_FRAME_COLOR, &deco_->frame);
    }
    void Apply(const CtrlCommon &) override { deco_->update(); }
    bool HasOuterLabel() const override { return false; }

private:
    DecorationWidget *deco_ = nullptr;
};

// A timer has nothing to show: with neither widget nor label, the null tests in the base class
// make building, raising and refreshing do nothing visible.
class TimerView : public CtrlView {
public:
    using CtrlView::CtrlView;

protected:
    QWidget *Create(QWidget *) override { return nullptr; }
    void Read() override {}
    void Apply(const CtrlCommon &) override {}
    bool HasOuterLabel() const override { return false; }
};

}  // namespace

// The caller owns the returned view. The views defined above come back without a widget, so Build
// has to follow before Refresh.
CtrlView *MakeCtrlView(PanelView *owner, int id, int style)
{
    switch (style) {
    case CTRL_NUMERIC: return new NumericView(owner, id, style);
    case CTRL_PROGRESS_BAR: return new ProgressView(owner, id, style);
    case CTRL_STRING: return new StringView(owner, id, style);
    case CTRL_TEXT_MSG: return new TextMsgView(owner, id, style);
    case CTRL_TEXT_BOX: return new TextBoxView(owner, id, style);
    case CTRL_COMMAND_BUTTON:
    case CTRL_TOGGLE_BUTTON: return new ButtonView(owner, id, style);
    case CTRL_RADIO_BUTTON:
    case CTRL_CHECK_BOX:
    case CTRL_ROUND_LED:
    case CTRL_SQUARE_LED: return new BinaryView(owner, id, style);
    case CTRL_RING: return new RingView(owner, id, style);
    case CTRL_LIST_BOX: return new ListView(owner, id, style);
    case CTRL_TABLE: return MakeTableView(owner, id);
    case CTRL_CANVAS: return MakeCanvasView(owner, id);
    case CTRL_STRIP_CHART: return MakeStripChartView(owner, id);
    case CTRL_PICTURE: return MakePictureView(owner, id);
    case CTRL_TAB: return MakeTabView(owner, id);
    case CTRL_DECORATION: return new DecorationView(owner, id, style);
    // Besides timers this takes any style not listed, which then shows nothing on the panel.
    default: return new TimerView(owner, id, style);
    }
}

}  // namespace qtview
