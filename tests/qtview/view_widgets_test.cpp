// The real view over the model: panels shown from a resource file, model
// changes from any thread on screen, the user's input reaching callbacks
// with the run-time engine's event codes, tabs, menus and pop-ups.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <set>
#include <thread>

#include "tests/qtview/contrast.h"
#include "tests/qtview/qtview_fixture.h"

namespace qvtest {
namespace {

using std::chrono::seconds;

// Finds the widget that holds a panel's controls, or null while the view has no window for the
// panel. The name includes the handle because findChild searches all levels: a child panel inside
// this one has a surface of its own.
QWidget *Surface(int panel)
{
    QWidget *w = QtViewPanelWidget(panel);
    return w != nullptr ? w->findChild<QWidget *>(QStringLiteral("zorv-surface-%1").arg(panel)) : nullptr;
}

// Renders the widget afresh on each call, so a condition polled with it sees the current drawing.
// The point is in the widget's own coordinates.
QColor PixelAt(QWidget *w, QPoint at) { return w->grab().toImage().pixelColor(at); }

// Answers the next modal pop-up (or pop-up menu) with act, from the loop
// that the pop-up runs; gives up after a generous bound.
void AnswerNext(std::function<bool(QWidget *)> act)
{
    // The timer has no parent and must free itself on both ways out. It uses deleteLater because
    // the lambda runs from the timer's own signal, and a plain delete would destroy the lambda
    // while it is still running.
    auto *timer = new QTimer();
    // Time counts from this call and not from the moment a pop-up appears, so a pop-up that never
    // opens is reported too.
    auto started = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, started] {
        QWidget *w = QApplication::activeModalWidget();
        // A pop-up menu is not a modal widget, so it is looked for separately when no modal one is
        // open.
        if (w == nullptr) w = QApplication::activePopupWidget();
        // When act returns false, it is called again on the next tick, 10 ms later. An act should
        // therefore find all the widgets it needs before it types or clicks, or a second call
        // would repeat its input.
        if (w != nullptr && act(w)) {
            timer->stop();
            timer->deleteLater();
        } else if (std::chrono::steady_clock::now() - *started > seconds(20)) {
            // Give up: close what is open so that the test fails, not hangs.
            ADD_FAILURE() << "the pop-up was not answered";
            if (w != nullptr) w->close();
            timer->stop();
            timer->deleteLater();
        }
    });
    // Ticks arrive once an event loop runs on this thread. That is why the tests call AnswerNext
    // before the call that opens the pop-up: that call returns only after the answer.
    timer->start(10);
}

// Buttons count from 1. The number is not always the pop-up's result: in the tests below
// ConfirmPopup gives 1 for button 1 but 0 for button 2, while GenericMessagePopup gives 2 for
// button 2.
QPushButton *PopupButton(QWidget *popup, int n)
{
    return popup->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-%1").arg(n));
}

TEST_F(ViewTest, PanelFromResourceFileShowsEveryControlAtItsPlace)
{
    int p = Load(kPnlView);
    ASSERT_GT(p, 0);
    ASSERT_TRUE(Show(p));
    QWidget *win = QtViewPanelWidget(p);
    EXPECT_TRUE(win->isWindow());
    EXPECT_EQ(win->windowTitle(), QString::fromUtf8("View test 视图"));
    EXPECT_FALSE(win->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_NE(Surface(p), nullptr);
    // The panel is the window's client area; its menu bar takes the top of it
    // and the controls stand below the bar.
    int menu = 0;
    ASSERT_EQ(GetPanelAttribute(p, ATTR_MENU_HEIGHT, &menu), 0);
    EXPECT_GT(menu, 0);
    EXPECT_EQ(win->size(), QSize(640, 480));
    // With a bar of 25 pixels, for example, the surface is 640 by 455 and starts at y = 25.
    // Control positions are relative to the surface, so they need no correction for the bar.
    EXPECT_EQ(Surface(p)->geometry(), QRect(0, menu, 640, 480 - menu));
    QMenuBar *bar = win->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 640, menu));
    EXPECT_EQ(Surface(p)->palette().color(QPalette::Window), QColor(0xCD, 0xB5, 0xCD));
    // Walks the ids of the panel's controls, 2 to 22. Id 20 is the timer, which must have no
    // widget; the others must stand exactly where the model puts them.
    for (int id = 2; id <= 22; ++id) {
        QWidget *w = QtViewControlWidget(p, id);
        if (id == 20) {
            EXPECT_EQ(w, nullptr) << "a timer has no widget";
            continue;
        }
        ASSERT_NE(w, nullptr) << "control " << id;
        int top = 0, left = 0, width = 0, height = 0;
        GetCtrlAttribute(p, id, ATTR_TOP, &top);
        GetCtrlAttribute(p, id, ATTR_LEFT, &left);
        GetCtrlAttribute(p, id, ATTR_WIDTH, &width);
        GetCtrlAttribute(p, id, ATTR_HEIGHT, &height);
        EXPECT_EQ(w->geometry(), QRect(left, top, width, height)) << "control " << id;
        EXPECT_TRUE(w->isVisible()) << "control " << id;
    }
    // A control's label is a widget of its own on the surface, not a child of the control. Its
    // name joins the panel's handle and the control's id, here 3.
    auto *label = Surface(p)->findChild<QLabel *>(QStringLiteral("zorv-label-%1-3").arg(p));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Level"));
    EXPECT_TRUE(label->isVisible());
}

TEST_F(ViewTest, PanelOfTheExampleResourceFileIsShown)
{
    // The names that the example file uses are bound before the load.
    UirRegisterControlCallback("TEST_CTRL_CB", CtrlCb);
    UirRegisterControlCallback("TEST_TIMER_CB", TimerCb);
    UirRegisterControlCallback("TEST_STARTUP_CB", CtrlCb);
    UirRegisterPanelCallback("TEST_PANEL_CB", PanelCb);
    UirRegisterMenuCallback("TEST_MENU_CB", MenuCb);
    if (!UirIsPendingCallback("PROSS_CALLBACK")) UirRegisterControlCallback("PROSS_CALLBACK", TimerCb);
    std::string example = std::string(ZORV_SOURCE_DIR) + "/tests/uir/example.uir";
    int p = LoadPanel(0, example.c_str(), 14);
    ASSERT_GT(p, 0) << UirGetLastError();
    ASSERT_TRUE(Show(p));
    int ids[256];
    int n = UiViewGetControls(p, ids, 256);
    ASSERT_GT(n, 0);
    for (int i = 0; i < n; ++i) {
        int style = 0;
        GetCtrlAttribute(p, ids[i], ATTR_CTRL_STYLE, &style);
        // Timers are left out because they have nothing to show; the other styles need a widget.
        if (style != CTRL_TIMER) {
            EXPECT_NE(QtViewControlWidget(p, ids[i]), nullptr) << "control " << ids[i];
        }
    }
    EXPECT_NE(QtViewPanelWidget(p)->findChild<QMenuBar *>(), nullptr);
}

TEST_F(ViewTest, ValueSetFromWorkerThreadReachesWidget)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *rpm = Ctrl<QDoubleSpinBox>(p, 2);
    auto *caption = Ctrl<QLabel>(p, 6);
    ASSERT_NE(rpm, nullptr);
    ASSERT_NE(caption, nullptr);
    std::thread worker([p] {
        SetCtrlVal(p, 2, 4321u);
        SetCtrlVal(p, 6, "Connected 已连接");
    });
    // This thread runs no events until the worker has finished, so the new values can reach the
    // widgets only in the loop that follows.
    worker.join();
    EXPECT_TRUE(RunUntil([&] { return rpm->value() == 4321 && caption->text() == QString::fromUtf8("Connected 已连接"); }));
}

TEST_F(ViewTest, WorkerThreadNeverWaitsForTheView)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    // The Qt thread does not run while the worker changes values; the worker
    // must finish all the same.
    auto done = std::async(std::launch::async, [p] {
        // The values run from 0 to 19999. The widget need not show the ones in between, but it
        // must end on the last.
        for (unsigned i = 0; i < 20000; ++i) SetCtrlVal(p, 2, i);
    });
    // Waiting on the future runs no Qt events. A worker that needed an answer from this thread
    // would be stuck here until the 30 seconds are over, and the check would fail.
    ASSERT_EQ(done.wait_for(seconds(30)), std::future_status::ready);
    auto *rpm = Ctrl<QDoubleSpinBox>(p, 2);
    EXPECT_TRUE(RunUntil([&] { return rpm->value() == 19999; }));
}

TEST_F(ViewTest, ButtonClickRaisesLeftClickThenCommit)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *go = Ctrl<QPushButton>(p, 8);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->text(), QStringLiteral("Go"));
    // The face is yellow as loaded; the tests of the button's colours below start from this.
    EXPECT_EQ(go->palette().color(QPalette::Button), QColor(255, 255, 0));
    QTest::mouseClick(go, Qt::LeftButton);
    // Waits for two events, then compares the whole list, so a wrong order fails as well as a
    // wrong event.
    ASSERT_TRUE(RunUntil([p] { return EventsOf(p, 8).size() >= 2; }));
    EXPECT_EQ(EventsOf(p, 8), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

TEST_F(ViewTest, NumericCommitSetsValueThenRaisesValueChangedAndCommit)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *level = Ctrl<QDoubleSpinBox>(p, 3);
    ASSERT_NE(level, nullptr);
    // Selecting first makes the typed digits replace the 50 the control was loaded with; otherwise
    // they would be added to it.
    level->selectAll();
    QTest::keyClicks(level, "42");
    QTest::keyClick(level, Qt::Key_Return);
    // Read straight after the key press, with no loop run in between, so a value set only along
    // with the events would be seen as missing.
    int v = 0;
    GetCtrlVal(p, 3, &v);
    EXPECT_EQ(v, 42) << "the model holds the value before the events run";
    ASSERT_TRUE(RunUntil([p] { return EventsOf(p, 3).size() >= 2; }));
    EXPECT_EQ(EventsOf(p, 3), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
}

TEST_F(ViewTest, NumericTypedOutsideRefusedRangeKeepsTheModelValue)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *level = Ctrl<QDoubleSpinBox>(p, 3);
    level->selectAll();
    QTest::keyClicks(level, "500");
    // 500 lies outside the control's range. The entry must be refused as a whole: it is not
    // clamped to the limit, the model keeps 50 and the widget goes back to it.
    QTest::keyClick(level, Qt::Key_Return);
    int v = 0;
    GetCtrlVal(p, 3, &v);
    EXPECT_EQ(v, 50);
    EXPECT_TRUE(RunUntil([&] { return level->value() == 50; }));
    // Gives events that might be queued a chance to run; without this the empty list would prove
    // nothing.
    UiTestRunUntilIdle(1.0);
    EXPECT_TRUE(EventsOf(p, 3).empty());
}

TEST_F(ViewTest, RealNumericShowsItsPrecision)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    // 2.3 has to appear as "2.30": the number of decimals comes from the control and not from the
    // value.
    SetCtrlVal(p, 4, 2.3);
    auto *tinj = Ctrl<QDoubleSpinBox>(p, 4);
    EXPECT_TRUE(RunUntil([&] { return tinj->text() == QStringLiteral("2.30"); }));
}

TEST_F(ViewTest, StringTypingStopsAtTheEntryLength)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *name = Ctrl<QLineEdit>(p, 5);
    ASSERT_NE(name, nullptr);
    name->selectAll();
    // Eight letters are typed into a line that takes five, so "abcde" stays and the rest is
    // dropped while typing.
    QTest::keyClicks(name, "abcdefgh");
    QTest::keyClick(name, Qt::Key_Return);
    char buf[64] = "";
    GetCtrlVal(p, 5, buf);
    EXPECT_STREQ(buf, "abcde");
    ASSERT_TRUE(RunUntil([p] { return EventsOf(p, 5).size() >= 2; }));
    EXPECT_EQ(EventsOf(p, 5), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
}

TEST_F(ViewTest, RingPickSetsValueAndRaisesEvents)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *fuel = Ctrl<QComboBox>(p, 14);
    ASSERT_NE(fuel, nullptr);
    ASSERT_EQ(fuel->count(), 3);
    EXPECT_EQ(fuel->itemText(2), QStringLiteral("Petrol"));
    EXPECT_EQ(fuel->currentIndex(), 0);
    // One step down goes from index 0 to index 1, whose value is 2. A ring's value is that of the
    // item and not its index: further down, value 5 selects index 2.
    QTest::keyClick(fuel, Qt::Key_Down);
    int v = 0;
    GetCtrlVal(p, 14, &v);
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(RunUntil([p] { return EventsOf(p, 14).size() >= 2; }));
    EXPECT_EQ(EventsOf(p, 14), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    // A pick from code shows too.
    SetCtrlVal(p, 14, 5);
    EXPECT_TRUE(RunUntil([&] { return fuel->currentIndex() == 2; }));
}

TEST_F(ViewTest, CheckBoxClickTogglesItsValue)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    QWidget *box = QtViewControlWidget(p, 11);
    ASSERT_NE(box, nullptr);
    // The click is aimed near the top left corner, as mouseClick would otherwise take the widget's
    // centre.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(RunUntil([p] { return EventsOf(p, 11).size() >= 3; }));
    int v = 0;
    GetCtrlVal(p, 11, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(EventsOf(p, 11), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}));
    // The mark takes the box's colour (attribute 920).
    EXPECT_TRUE(RunUntil([&] {
        // One pixel of exactly the mark's colour is enough. The position is left open because
        // smoothed edges mix the colour with the background.
        QImage img = box->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(255, 0, 0)) return true;
        return false;
    }));
}

TEST_F(ViewTest, LedShowsItsOnAndOffColours)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    QWidget *lamp = QtViewControlWidget(p, 12);
    ASSERT_NE(lamp, nullptr);
    // The lamp is on as loaded. Each change after this is polled, since it reaches the drawing
    // through the loop and not within the call.
    EXPECT_TRUE(RunUntil([&] { return PixelAt(lamp, QPoint(10, 10)) == QColor(0, 255, 0); }));
    SetCtrlVal(p, 12, 0);
    EXPECT_TRUE(RunUntil([&] { return PixelAt(lamp, QPoint(10, 10)) == QColor(0x40, 0x40, 0x40); }));
    // The lamp is off by now, so a new off colour must show at once, without another change of the
    // value.
    SetCtrlAttribute(p, 12, ATTR_OFF_COLOR, 0x0000FF);
    EXPECT_TRUE(RunUntil([&] { return PixelAt(lamp, QPoint(10, 10)) == QColor(0, 0, 255); }));
}

// A lamp flips the button's face on every recorded row: each face drawn is
// the one the model holds, also when a face comes back.
TEST_F(ViewTest, ButtonFaceFollowsItsColourBackAndForth)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    QWidget *go = QtViewControlWidget(p, 8);
    ASSERT_NE(go, nullptr);
    auto face = [go] {
        // Six pixels from the left edge at half height, to sample the face and not the text in the
        // middle. One channel must be more than twice the other, which leaves room for the style's
        // shading. The yellow the button is loaded with gives '?', as 255 is not above 510 either
        // way.
        QColor c = PixelAt(go, QPoint(6, go->height() / 2));
        return c.red() > 2 * c.green() ? 'r' : c.green() > 2 * c.red() ? 'g' : '?';
    };
    // Both colours come back after the other one has been shown, so a face kept from an earlier
    // drawing under the wrong colour would be caught.
    for (int colour : {0x00FF00, 0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00}) {
        SetCtrlAttribute(p, 8, ATTR_CMD_BUTTON_COLOR, colour);
        char want = colour == 0xFF0000 ? 'r' : 'g';
        // Polls the drawn pixels first and then compares the palette, so that what is on screen
        // and what the widget holds must both agree with the model.
        EXPECT_TRUE(RunUntil([&] { return face() == want; })) << std::hex << colour;
        EXPECT_EQ(static_cast<QPushButton *>(go)->palette().color(QPalette::Button), QColor::fromRgb(colour));
    }
}

// A dimmed button draws its text faded into its face, yet legible; an active
// one at the full contrast of its colours, whichever state it was in before.
TEST_F(ViewTest, ButtonTextIsFadedExactlyWhileTheButtonIsDimmed)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    QWidget *go = QtViewControlWidget(p, 8);
    ASSERT_NE(go, nullptr);
    // Two rounds, so that each state is also reached from the other one and not just from the
    // state as loaded.
    for (int dimmed : {1, 0, 1, 0}) {
        SCOPED_TRACE(dimmed ? "dimmed" : "active");
        SetCtrlAttribute(p, 8, ATTR_DIMMED, dimmed);
        ASSERT_TRUE(RunUntil([&] { return go->isEnabled() == !dimmed; }));
        DrawnText t = ButtonText(go->grab().toImage());
        // The limits are loose because the style shades the face: strong red and green with little
        // blue still counts as yellow.
        EXPECT_TRUE(t.back.red() > 200 && t.back.green() > 200 && t.back.blue() < 120)
            << "the face stays yellow: " << t.back.name().toStdString();
        // The bounds below are shares of this value. If it is 18, dimmed text must measure at
        // least 2 but less than 6, and active text at least 13.5.
        const double full = Contrast(QColor(0, 0, 0), t.back);  // black text on the face
        if (dimmed) {
            EXPECT_LT(t.contrast, full / 3) << t.text.name().toStdString();
            EXPECT_GE(t.contrast, 2.0) << "still legible";
        } else {
            EXPECT_GE(t.contrast, full * 0.75) << t.text.name().toStdString();
        }
    }
}

// The style caches each drawing of a button's face under the palette it was
// painted with: a lamp flipped between two faces on every recorded row must
// paint with two palettes, not with a new one (and a new cached drawing) for
// each change.
TEST_F(ViewTest, ButtonFlippedBetweenTwoFacesPaintsWithTwoPalettes)
{
    // A style that draws as Fusion does and notes which palettes button faces are painted with.
    // Copies of a palette share its cacheKey, while a palette built or changed anew gets another
    // one, so the number of keys is the number of distinct palettes.
    struct PaletteRecorder : QProxyStyle {
        PaletteRecorder() : QProxyStyle(QStringLiteral("Fusion")) {}
        void drawPrimitive(PrimitiveElement pe, const QStyleOption *o, QPainter *p,
                           const QWidget *w) const override
        {
            if (pe == PE_PanelButtonCommand) keys.insert(o->palette.cacheKey());
            QProxyStyle::drawPrimitive(pe, o, p, w);
        }
        // drawPrimitive is const in QStyle, so the set it fills has to be mutable.
        mutable std::set<qint64> keys;
    };
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *go = Ctrl<QPushButton>(p, 8);
    ASSERT_NE(go, nullptr);
    PaletteRecorder recorder;
    go->setStyle(&recorder);
    auto flip = [&](int i) {
        // Even steps are green and odd ones red, so consecutive calls always change the colour.
        const int colour = i % 2 == 0 ? 0x00FF00 : 0xFF0000;
        SetCtrlAttribute(p, 8, ATTR_CMD_BUTTON_COLOR, colour);
        EXPECT_TRUE(RunUntil([&] { return go->palette().color(QPalette::Button) == QColor::fromRgb(colour); }))
            << "change " << i;
        // Grabbing paints the button at once. Without it several changes could be merged into one
        // paint and the recorder would miss palettes.
        go->grab();
    };
    // The face it was loaded with is painted no more once it has changed.
    flip(0);
    // The first flip left the button green and the loop starts at 1 with red. Its 40 changes thus
    // use just the two colours, and keys from before them do not count.
    recorder.keys.clear();
    constexpr int kChanges = 40;
    for (int i = 1; i <= kChanges; ++i) flip(i);
    // setStyle does not take ownership, and the recorder lives on this function's stack. The
    // button must let go of it before the function returns.
    go->setStyle(nullptr);
    // The lower bound shows that the recorder saw paints at all; an empty set would satisfy the
    // upper bound by itself.
    EXPECT_GE(recorder.keys.size(), 1u);
    EXPECT_LE(recorder.keys.size(), 2u) << "palettes painted with over " << kChanges << " changes";
}

TEST_F(ViewTest, TableCellEditRaisesEventsWithTheCell)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *table = Ctrl<QTableView>(p, 15);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 3);
    ASSERT_EQ(table->model()->columnCount(), 4);
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QStringLiteral("OVER"));
    QModelIndex cell = table->model()->index(1, 2);  // row 2, column 3
    table->setCurrentIndex(cell);
    table->edit(cell);
    // The open editor normally has the focus. Where the window is not active there may be no focus
    // widget, or one outside the table, and the editor is then looked up by its type.
    QWidget *editor = QApplication::focusWidget();
    if (editor == nullptr || !table->isAncestorOf(editor)) editor = table->findChild<QDoubleSpinBox *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "17");
    QTest::keyClick(editor, Qt::Key_Return);  // the editor commits from the loop
    int v = 0;
    // Two ways of counting meet here. The model's point is column then row from 1, so (3, 2) is
    // column 3, row 2; Qt's index is row then column from 0, so the same cell is index(1, 2).
    EXPECT_TRUE(RunUntil([&] { return GetTableCellVal(p, 15, MakePoint(3, 2), &v) == 0 && v == 17; }));
    Point active{0, 0};
    GetActiveTableCell(p, 15, &active);
    EXPECT_EQ(active.x, 3);
    EXPECT_EQ(active.y, 2);
    ASSERT_TRUE(RunUntil([p] { return EventsOf(p, 15).size() >= 2; }));
    std::vector<Seen> seen;
    // Keeps the control events of the table alone, as the recorder also holds those of other kinds
    // and controls.
    for (const Seen &s : Rec().Copy())
        if (s.kind == 'c' && s.id == 15) seen.push_back(s);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, EVENT_VAL_CHANGED);
    EXPECT_EQ(seen[1].event, EVENT_COMMIT);
    for (const Seen &s : seen) {
        // Table events carry the row first and the column second, the reverse of the order in a
        // Point.
        EXPECT_EQ(s.e1, 2) << "row";
        EXPECT_EQ(s.e2, 3) << "column";
    }
    EXPECT_TRUE(RunUntil([&] { return table->model()->index(1, 2).data().toString() == QStringLiteral("17"); }));
}

TEST_F(ViewTest, TableShowsCellColoursAndLabelsFromCode)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    auto *table = Ctrl<QTableView>(p, 15);
    // Column 2, row 1, which is index(0, 1) in the Qt model below.
    SetTableCellAttribute(p, 15, MakePoint(2, 1), ATTR_TEXT_BGCOLOR, 0xFFFF00);
    SetTableCellVal(p, 15, MakePoint(2, 1), 99);
    // The label's text and the switch that puts it to use are separate attributes, and both are
    // set here.
    SetTableRowAttribute(p, 15, 1, ATTR_LABEL_TEXT, "1:RPM");
    SetTableRowAttribute(p, 15, 1, ATTR_USE_LABEL_TEXT, 1);
    // All three changes are polled together, each through the Qt model: the cell's text, its
    // background role and the vertical header of row 0.
    EXPECT_TRUE(RunUntil([&] {
        QModelIndex c = table->model()->index(0, 1);
        return c.data().toString() == QStringLiteral("99") &&
               c.data(Qt::BackgroundRole).value<QColor>() == QColor(255, 255, 0) &&
               table->model()->headerData(0, Qt::Vertical).toString() == QStringLiteral("1:RPM");
    }));
}

TEST_F(ViewTest, BlockSelectionIsInTheModelWhenTheReleaseEventRuns)
{
    // Static because the callback below must be a plain function pointer, and a lambda can become
    // one only if it captures nothing. Both are reset by hand, as statics keep their values if the
    // test is repeated in one process.
    static Rect atRelease;
    static std::atomic<int> releases;
    atRelease = Rect{0, 0, 0, 0};
    releases = 0;
    int p = Load(kPnlView);
    SetCtrlAttribute(p, 15, ATTR_CALLBACK_FUNCTION_POINTER,
                     static_cast<CtrlCallbackPtr>([](int panel, int control, int event, void *, int, int) {
                         if (event == EVENT_LEFT_CLICK_UP) {
                             // The selection is read inside the event itself. Reading it after the
                             // loop would also pass if the model were updated too late for a
                             // callback to use it.
                             GetTableSelection(panel, control, &atRelease);
                             // Counted after the selection is stored, as the loop below stops
                             // waiting on this counter.
                             ++releases;
                         }
                         return 0;
                     }));
    ASSERT_EQ(EnableExtendedMouseEvents(p, 15, 0.2), 0);
    ASSERT_TRUE(Show(p));
    auto *table = Ctrl<QTableView>(p, 15);
    // visualRect gives positions in the viewport, so the mouse events must go to the viewport and
    // not to the table around it.
    QWidget *vp = table->viewport();
    QPoint from = table->visualRect(table->model()->index(1, 1)).center();
    QPoint to = table->visualRect(table->model()->index(2, 2)).center();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    ASSERT_TRUE(RunUntil([] { return releases.load() > 0; }));
    // The drag runs from index (1, 1) to (2, 2). Counted from 1 the block starts at row 2, column
    // 2, and with both ends included it is two rows by two columns.
    EXPECT_EQ(atRelease.top, 2);
    EXPECT_EQ(atRelease.left, 2);
    EXPECT_EQ(atRelease.height, 2);
    EXPECT_EQ(atRelease.width, 2);
}

TEST_F(ViewTest, ContextMenuShowsAddedItemsHidesBuiltInOnesAndRunsTheCallback)
{
    int p = Load(kPnlView);
    for (int builtIn : {-2, -3, -4}) HideBuiltInCtrlMenuItem(p, 15, builtIn);
    InsertCtrlMenuSeparator(p, 15, -1);
    int item = NewCtrlMenuItem(p, 15, "绝对增加", -1, CtrlMenuCb, nullptr);
    ASSERT_GT(item, 0);
    ASSERT_TRUE(Show(p));
    auto *table = Ctrl<QTableView>(p, 15);
    QStringList texts;
    // Set up before the click, since the menu may run its own loop and hold the click up until it
    // is closed.
    AnswerNext([&texts](QWidget *w) {
        auto *menu = qobject_cast<QMenu *>(w);
        if (menu == nullptr) return false;
        // Separators are skipped, so the one added above does not count in the list of texts
        // compared later.
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        for (QAction *a : menu->actions())
            if (a->text() == QString::fromUtf8("绝对增加")) a->trigger();
        // Triggering an action from code does not close the menu, so it is closed explicitly to
        // end its loop.
        menu->close();
        return true;
    });
    QPoint at = table->visualRect(table->model()->index(2, 2)).center();
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(RunUntil([] { return Rec().Count('x') > 0; }));
    EXPECT_EQ(texts, QStringList{QString::fromUtf8("绝对增加")});
    std::vector<Seen> seen = Rec().Copy();
    bool rightClick = false;
    for (const Seen &s : seen) {
        if (s.kind == 'c' && s.id == 15 && s.event == EVENT_RIGHT_CLICK) rightClick = true;
        if (s.kind == 'x') {
            // For entries of kind 'x' the recorder's event field holds the menu item's id.
            EXPECT_EQ(s.event, item) << "the callback gets the id as returned";
        }
    }
    EXPECT_TRUE(rightClick);
    Point active{0, 0};
    GetActiveTableCell(p, 15, &active);
    // The right click also moves the active cell: index (2, 2) is column 3, row 3.
    EXPECT_EQ(active.x, 3);
    EXPECT_EQ(active.y, 3);
}

TEST_F(ViewTest, TabChangeByTheUserShowsInTheActivePageAtOnce)
{
    int t = Load(kPnlTabs);
    int tab = EasyTab_ConvertFromCanvas(t, 2);
    // The converted control keeps the id of the canvas it was made from.
    ASSERT_EQ(tab, 2);
    int a = 0, b = 0;
    ASSERT_EQ(EasyTab_LoadPanels(t, tab, 1, kViewUir.c_str(), nullptr, {{kPnlPageA, &a}, {kPnlPageB, &b}}), 0);
    ASSERT_TRUE(Show(t));
    int x = 0, y = 0, w = 0, h = 0;
    // QtViewTabRect returns false as long as the tab has no place on screen. The same result is
    // used further down to see that a hidden tab is gone.
    ASSERT_TRUE(RunUntil([&] { return QtViewTabRect(t, tab, b, &x, &y, &w, &h); }));
    ASSERT_TRUE(RunUntil([&] { return QtViewPanelWidget(a) != nullptr && QtViewPanelWidget(a)->isVisible(); }));
    // Aims at the middle of the second page's tab: with x = 60 and w = 50, for example, the click
    // is at 85. The rectangle is in the tab control's own coordinates.
    QTest::mouseClick(QtViewControlWidget(t, tab), Qt::LeftButton, {}, QPoint(x + w / 2, y + h / 2));
    int active = 0;
    EasyTab_GetAttribute(t, tab, EASYTAB_ATTR_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, b) << "the active page follows the click before any event runs";
    EXPECT_TRUE(RunUntil([&] {
        return QtViewPanelWidget(b)->isVisible() && !QtViewPanelWidget(a)->isVisible() &&
               !EventsOf(t, 2).empty();
    }));
    // Exactly one event is expected for the click; the visible page is checked separately above.
    EXPECT_EQ(EventsOf(t, 2), (std::vector<int>{EVENT_ACTIVE_TAB_CHANGE}));
    // From code: a tab's colour, label and visibility, and the active page.
    EasyTab_SetTabAttribute(t, tab, a, EASYTAB_ATTR_LABEL_TEXT, "显示");
    EasyTab_SetTabAttribute(t, tab, a, EASYTAB_ATTR_TAB_COLOR, 0xFFFF00);
    EasyTab_SetAttribute(t, tab, EASYTAB_ATTR_ACTIVE_PANEL, a);
    EXPECT_TRUE(RunUntil([&] { return QtViewPanelWidget(a)->isVisible() && !QtViewPanelWidget(b)->isVisible(); }));
    EasyTab_SetTabAttribute(t, tab, b, EASYTAB_ATTR_VISIBLE, 0);
    EXPECT_TRUE(RunUntil([&] { return !QtViewTabRect(t, tab, b, &x, &y, &w, &h); }));
    // The tabs' font is a meta font.
    ASSERT_TRUE(QtViewTabRect(t, tab, a, &x, &y, &w, &h));
    // The height is kept because the polling below overwrites h on each try. With 22 pixels
    // before, the tab must grow to at least 37 under the larger font.
    int small = h;
    ASSERT_EQ(CreateMetaFont("BIG-TAB-FONT", VAL_APP_META_FONT, 30, 1, 0, 0, 0), 0);
    ASSERT_EQ(EasyTab_SetAttribute(t, tab, EASYTAB_ATTR_LABEL_FONT, "BIG-TAB-FONT"), 0);
    EXPECT_TRUE(RunUntil([&] { return QtViewTabRect(t, tab, a, &x, &y, &w, &h) && h >= small + 15; }));
}

TEST_F(ViewTest, MenuBarMirrorsTheModelAndPicksRunTheCallback)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    int bar = GetPanelMenuBar(p);
    ASSERT_GT(bar, 0);
    ASSERT_NE(QtViewPanelWidget(p)->findChild<QMenuBar *>(), nullptr);
    // A change of the menus' shape builds a new menu bar: look it up each time.
    auto find = [p](const QString &text) -> QAction * {
        QMenuBar *menuBar = nullptr;
        // A replaced bar can still be among the window's children for a while, so the visible one
        // is taken. isVisibleTo judges the bar relative to its window, whatever the state of the
        // window itself.
        for (QMenuBar *mb : QtViewPanelWidget(p)->findChildren<QMenuBar *>())
            if (mb->isVisibleTo(QtViewPanelWidget(p))) menuBar = mb;
        if (menuBar == nullptr) return nullptr;
        // findChildren goes through all levels, so items of submenus are found as well.
        for (QMenu *m : menuBar->findChildren<QMenu *>())
            for (QAction *a : m->actions())
                if (a->text() == text) return a;
        return nullptr;
    };
    QAction *save = find(QStringLiteral("Save"));
    QAction *exitItem = find(QStringLiteral("Exit"));
    QAction *english = find(QStringLiteral("English"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(exitItem, nullptr);
    ASSERT_NE(english, nullptr);
    EXPECT_FALSE(exitItem->isEnabled());
    EXPECT_TRUE(english->isChecked());
    EXPECT_TRUE(english->font().bold());
    // Acts as a pick by the user without opening the menu, so no pop-up loop is involved.
    save->trigger();
    ASSERT_TRUE(RunUntil([] { return Rec().Count('m') > 0; }));
    Seen s = Rec().Copy().back();
    EXPECT_EQ(s.handle, bar);
    EXPECT_EQ(s.id, 3);
    EXPECT_EQ(s.e1, p) << "menu callbacks get the panel";
    // Item 8 is changed from code, and the mark and the new name must both arrive. The actions
    // found above are not used again after this point, because they may have gone with an old bar.
    SetMenuBarAttribute(bar, 8, ATTR_CHECKED, 1);
    SetMenuBarAttribute(bar, 8, ATTR_ITEM_NAME, "Chinese 中文");
    EXPECT_TRUE(RunUntil([&] {
        QAction *zh = find(QString::fromUtf8("Chinese 中文"));
        return zh != nullptr && zh->isChecked();
    }));
    DiscardMenuItem(bar, 7);
    EXPECT_TRUE(RunUntil([&] { return find(QStringLiteral("English")) == nullptr; }));
    auto barEnabled = [p]() -> int {
        for (QMenuBar *mb : QtViewPanelWidget(p)->findChildren<QMenuBar *>())
            if (mb->isVisibleTo(QtViewPanelWidget(p))) return mb->isEnabled() ? 1 : 0;
        // -1 stands for no visible bar, so that neither of the waits below takes a missing bar for
        // a dimmed or an active one.
        return -1;
    };
    // Item 0 addresses the bar as a whole.
    SetMenuBarAttribute(bar, 0, ATTR_DIMMED, 1);
    EXPECT_TRUE(RunUntil([&] { return barEnabled() == 0; }));
    // The bar is made active again while the whole panel is dimmed. Once the panel is active too,
    // the bar must be enabled, so its state has to come from what the model holds now and not from
    // what was seen when the panel was dimmed.
    SetPanelAttribute(p, ATTR_DIMMED, 1);
    SetMenuBarAttribute(bar, 0, ATTR_DIMMED, 0);
    SetPanelAttribute(p, ATTR_DIMMED, 0);
    EXPECT_TRUE(RunUntil([&] { return barEnabled() == 1; }));
}

TEST_F(ViewTest, WindowCloseBoxIsThePanelCloseEvent)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    QWidget *win = QtViewPanelWidget(p);
    // close() returns false because the window refuses: the request becomes an event, and hiding
    // the panel is left to the program, as done below.
    EXPECT_FALSE(win->close());
    ASSERT_TRUE(RunUntil([] { return Rec().Count('p') > 0; }));
    EXPECT_EQ(Rec().Copy().back().event, EVENT_CLOSE);
    EXPECT_TRUE(win->isVisible()) << "the callback decides";
    HidePanel(p);
    EXPECT_TRUE(RunUntil([win] { return !win->isVisible(); }));
}

TEST_F(ViewTest, UserMovingOrSizingThePanelSetsGeometryThenRaisesTheEvent)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    QWidget *win = QtViewPanelWidget(p);
    ASSERT_EQ(win->height(), 480) << "the menu bar lies inside the panel's height";
    // The window system's own moves right after showing are not the user's:
    // the user's move comes as a spontaneous event, repeated until the view
    // takes it.
    auto userMoves = [win](QPoint to) {
        // The window is really moved first, so that the event made by hand reports a position the
        // window does have.
        win->move(to);
        QMoveEvent ev(win->pos(), QPoint());
        QSpontaneKeyEvent::setSpontaneous(&ev);
        qApp->notify(win, &ev);  // sendEvent would clear the flag
    };
    ASSERT_TRUE(RunUntil([&] {
        userMoves(QPoint(200, 120));
        for (const Seen &s : Rec().Copy())
            if (s.kind == 'p' && s.event == EVENT_PANEL_MOVE) return true;
        return false;
    }));
    int top = 0, left = 0;
    GetPanelAttribute(p, ATTR_TOP, &top);
    GetPanelAttribute(p, ATTR_LEFT, &left);
    // geometry() leaves out the window frame and pos() includes it. With a title bar 30 pixels
    // high, a window moved to y = 120 has its client area, and so the panel's top, at 150.
    EXPECT_EQ(left, win->geometry().left());
    EXPECT_EQ(top, win->geometry().top()) << "the panel is the window's client area";
    ASSERT_TRUE(RunUntil([&] {
        // The size includes the menu bar, so the model must get the full 520 and not the height of
        // the surface below the bar.
        win->resize(700, 520);
        QResizeEvent ev(win->size(), QSize());
        QSpontaneKeyEvent::setSpontaneous(&ev);
        qApp->notify(win, &ev);
        for (const Seen &s : Rec().Copy())
            if (s.kind == 'p' && s.event == EVENT_PANEL_SIZE) return true;
        return false;
    }));
    int width = 0, height = 0;
    GetPanelAttribute(p, ATTR_WIDTH, &width);
    GetPanelAttribute(p, ATTR_HEIGHT, &height);
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 520);
}

TEST_F(ViewTest, ChildPanelLiesInItsParentAtItsPlace)
{
    int p = Load(kPnlView);
    // The numbers after the name are top, left, height and width, whereas QRect below takes left,
    // top, width and height: 100, 120, 80, 150 becomes (120, 100, 150, 80).
    int child = NewPanel(p, "child", 100, 120, 80, 150);
    SetPanelAttribute(child, ATTR_BACKCOLOR, 0x00FFFF);
    ASSERT_TRUE(Show(p));
    DisplayPanel(child);
    ASSERT_TRUE(RunUntil([child] { return QtViewPanelWidget(child) != nullptr && QtViewPanelWidget(child)->isVisible(); }));
    QWidget *cw = QtViewPanelWidget(child);
    EXPECT_FALSE(cw->isWindow());
    // The child lies on the parent's surface and not on its window, so its top is measured from
    // below the menu bar.
    EXPECT_EQ(cw->parentWidget(), Surface(p));
    EXPECT_EQ(cw->geometry(), QRect(120, 100, 150, 80));
    DiscardPanel(child);
    EXPECT_TRUE(RunUntil([child] { return QtViewPanelWidget(child) == nullptr; }));
}

TEST_F(ViewTest, PopupsAreAnsweredByTheUser)
{
    AnswerNext([](QWidget *w) {
        QPushButton *yes = PopupButton(w, 1);
        // Also returns false for a pop-up without this button, and the next tick tries again.
        if (yes == nullptr) return false;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("System Information"));
        yes->click();
        return true;
    });
    EXPECT_EQ(ConfirmPopup("System Information", "Are you sure to exit?"), 1);

    AnswerNext([](QWidget *w) {
        auto *input = w->findChild<QLineEdit *>(QStringLiteral("zorv-popup-input"));
        QPushButton *second = PopupButton(w, 2);
        if (input == nullptr || second == nullptr) return false;
        // Five digits are typed where the call below allows three, so "123" comes back.
        QTest::keyClicks(input, "12345");
        second->click();
        return true;
    });
    // The limit counts characters while the buffer holds UTF-8 bytes, which can be several for one
    // character; the macro turns the one into the other.
    char response[UI_RESPONSE_SIZE(3)] = "";
    EXPECT_EQ(GenericMessagePopup("System Information", "Insert the value from -99 to 255", "Absolute",
                                  "Linear", "Percentage", response, 3,
                                  VAL_GENERIC_POPUP_INPUT_STRING | VAL_GENERIC_POPUP_INPUT_FOCUS, 1,
                                  VAL_GENERIC_POPUP_NO_BTN),
              2);
    EXPECT_STREQ(response, "123");

    AnswerNext([](QWidget *w) {
        auto *input = w->findChild<QLineEdit *>(QStringLiteral("zorv-popup-input"));
        if (input == nullptr) return false;
        QTest::keyClicks(input, "zorv-file-name");
        // Return in the input line answers with the first button, so no click is needed and the
        // call gives 1.
        QTest::keyClick(input, Qt::Key_Return);
        return true;
    });
    char name[UI_RESPONSE_SIZE(4)] = "";
    EXPECT_EQ(PromptPopup("System Information", "Please input the file name", name, 4), 1);
    EXPECT_STREQ(name, "zorv");
}

// The settings-file name's line holds 99 characters, whatever their width
// in bytes or in UTF-16 units: typing stops there, and a paste that would
// pass it is not taken rather than cut.
TEST_F(ViewTest, ThePromptsLineCountsCharacters)
{
    auto times = [](const char *s, int n) {
        QString out;
        for (int i = 0; i < n; ++i) out += QString::fromUtf8(s);
        return out;
    };
    // The last case separates the ways of counting: 50 characters of four bytes make 200 bytes and
    // 100 UTF-16 units. A limit of 99 on either would refuse them, yet as characters they fit, and
    // "ab" brings them to 52.
    struct Case {
        const char *name;
        std::vector<QString> pasted;  // one after the other
        const char *typed;            // then typed at the end
        QString want;
    } cases[] = {
        {"40 Chinese characters", {times("车", 40)}, "", times("车", 40)},
        {"100 pasted are not taken, 99 are, and then typing stops",
         {times("车", 100), times("车", 99)}, "x", times("车", 99)},
        {"50 characters of four bytes, two UTF-16 units each", {times("\xF0\x9F\x9A\x97", 50)}, "ab",
         times("\xF0\x9F\x9A\x97", 50) + QStringLiteral("ab")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerNext([&](QWidget *w) {
            auto *input = w->findChild<QLineEdit *>(QStringLiteral("zorv-popup-input"));
            QPushButton *ok = PopupButton(w, 1);
            if (input == nullptr || ok == nullptr) return false;
            // insert puts in a whole text at once, as a paste does. In the second case the 100
            // characters leave the line empty, the 99 then fill it, and the typed "x" would be the
            // hundredth.
            for (const QString &text : c.pasted) input->insert(text);
            QTest::keyClicks(input, c.typed);
            ok->click();
            return true;
        });
        char name[UI_RESPONSE_SIZE(99)] = "";
        EXPECT_EQ(GenericMessagePopup("系统信息", "请输入要保存文件的文件名", "确定保存", "取消保存", nullptr, name, 99,
                                      VAL_GENERIC_POPUP_INPUT_STRING | VAL_GENERIC_POPUP_INPUT_FOCUS, 1, 2),
                  1);
        EXPECT_EQ(QString::fromUtf8(name), c.want);
    }
}

TEST_F(ViewTest, FileAndFolderChoosersReturnTheChosenPath)
{
    std::string dir = PrivateDir() + "qtview_files";
    QDir().mkpath(QString::fromStdString(dir));
    std::string existing = dir + "/car.zorv_par";
    {
        QFile f(QString::fromStdString(existing));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file has to exist beforehand, since the first chooser must report an existing file
        // and the second a new one.
        f.write("1\n");
    }
    QStringList filters;
    AnswerNext([&](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (dlg == nullptr || !dlg->isVisible()) return false;
        filters = dlg->nameFilters();
        // This is the object name of the name line in Qt's own file dialog; a dialog of the
        // platform would have no such child.
        auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return false;
        name->setText(QStringLiteral("car.zorv_par"));
        // accept is protected in QFileDialog, so it is called by name through the meta-object. The
        // direct connection runs it before the next line, which looks at its effect.
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        // If the dialog did not accept the name it is still open, and the answer is tried again on
        // the next tick.
        return !dlg->isVisible();
    });
    char path[512] = "";
    EXPECT_EQ(FileSelectPopup(dir.c_str(), "*.zorv_par", "*.zorv_par", "系统信息", VAL_LOAD_BUTTON, 0, 1, 1, 1, path),
              VAL_EXISTING_FILE_SELECTED);
    // Canonical paths are compared because the folder may be reached through a link. For a file
    // that does not exist the canonical path is empty, so the new file below is compared by name
    // alone.
    EXPECT_EQ(QFileInfo(QString::fromUtf8(path)).canonicalFilePath(),
              QFileInfo(QString::fromStdString(existing)).canonicalFilePath());
    EXPECT_EQ(filters, QStringList{QStringLiteral("*.zorv_par")}) << "restricted to the file type";

    AnswerNext([&](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (dlg == nullptr || !dlg->isVisible()) return false;
        // As the user types the name into the dialog's name line.
        auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return false;
        name->setText(QStringLiteral("new.zorv_par"));
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        return !dlg->isVisible();
    });
    EXPECT_EQ(FileSelectPopup(dir.c_str(), "", "*.zorv_par", "Save", VAL_SAVE_BUTTON, 0, 0, 1, 1, path),
              VAL_NEW_FILE_SELECTED);
    EXPECT_EQ(QFileInfo(QString::fromUtf8(path)).fileName(), QStringLiteral("new.zorv_par"));

    AnswerNext([](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (dlg == nullptr || !dlg->isVisible()) return false;
        dlg->reject();
        return !dlg->isVisible();
    });
    EXPECT_EQ(FileSelectPopup(dir.c_str(), "", "*.zorv_par", "Load", VAL_LOAD_BUTTON, 0, 0, 1, 1, path),
              VAL_NO_FILE_SELECTED);

    AnswerNext([&](QWidget *w) {
        auto *dlg = qobject_cast<QFileDialog *>(w);
        if (dlg == nullptr || !dlg->isVisible()) return false;
        // Nothing is picked: accepting the dialog as it opens must give the folder it was started
        // in.
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
        return !dlg->isVisible();
    });
    char folder[512] = "";
    EXPECT_EQ(DirSelectPopup(dir.c_str(), "Please Select Directory", 1, 1, folder), 1);
    EXPECT_EQ(QFileInfo(QString::fromUtf8(folder)).canonicalFilePath(),
              QFileInfo(QString::fromStdString(dir)).canonicalFilePath());
}

TEST_F(ViewTest, PopupFromWorkerThreadIsShownByTheUserInterfaceThread)
{
    // -1 differs from both results of ConfirmPopup, 1 and 0, and so marks that no answer has come
    // yet.
    std::atomic<int> answer{-1};
    // The timer belongs to this thread, so the click comes from here although the worker asked the
    // question.
    AnswerNext([](QWidget *w) {
        QPushButton *no = PopupButton(w, 2);
        if (no == nullptr) return false;
        no->click();
        return true;
    });
    std::thread worker([&] { answer = ConfirmPopup("Title", "From the link thread"); });
    // This thread must keep its loop running until the answer is there. Joining the worker first
    // would leave the pop-up unshown and both threads waiting.
    EXPECT_TRUE(RunUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 0);
}

TEST_F(ViewTest, ModalPopupPanelIsModal)
{
    int p = Load(kPnlView);
    int about = NewPanel(0, "About", 100, 100, 200, 300);
    ASSERT_TRUE(Show(p));
    // Unlike the message pop-ups above, this call returns while the panel is still open, so its
    // modality can be checked from outside.
    ASSERT_EQ(InstallPopup(about), 0);
    ASSERT_TRUE(RunUntil([about] { return QtViewPanelWidget(about) != nullptr && QtViewPanelWidget(about)->isVisible(); }));
    EXPECT_EQ(QtViewPanelWidget(about)->windowModality(), Qt::ApplicationModal);
    RemovePopup(0);
    // The panel's widget outlives the pop-up; what ends is its hold on the other windows.
    EXPECT_TRUE(RunUntil([about] { return QtViewPanelWidget(about)->windowModality() == Qt::NonModal; }));
}

TEST_F(ViewTest, PanelMadeWithoutTitleBarIsFrameless)
{
    int splash = NewPanel(0, "", 0, 0, 450, 462);
    SetPanelAttribute(splash, 571, 0);
    ASSERT_TRUE(Show(splash));
    EXPECT_TRUE(QtViewPanelWidget(splash)->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(ViewTest, CanvasShowsItsRecord)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    // The fill colour is set before the rectangle is drawn and the pen is changed afterwards. The
    // rectangle must keep the colour that was valid when it was drawn.
    SetCtrlAttribute(p, 16, ATTR_PEN_FILL_COLOR, 0xFF0000);
    CanvasDrawRect(p, 16, MakeRect(10, 10, 30, 40), VAL_DRAW_INTERIOR);
    SetCtrlAttribute(p, 16, ATTR_PEN_COLOR, 0x0000FF);
    // With three pixels around y = 80, the row sampled below lies in the middle of the line and
    // has its pure colour.
    SetCtrlAttribute(p, 16, ATTR_PEN_WIDTH, 3);
    CanvasDrawLine(p, 16, MakePoint(0, 80), MakePoint(119, 80));
    QWidget *canvas = QtViewControlWidget(p, 16);
    EXPECT_TRUE(RunUntil([&] {
        // One point inside the rectangle, one on the line and one beside both, which must still be
        // white.
        return PixelAt(canvas, QPoint(20, 20)) == QColor(255, 0, 0) &&
               PixelAt(canvas, QPoint(60, 80)) == QColor(0, 0, 255) &&
               PixelAt(canvas, QPoint(100, 20)) == QColor(255, 255, 255);
    }));
    CanvasClear(p, 16, VAL_ENTIRE_OBJECT);
    EXPECT_TRUE(RunUntil([&] { return PixelAt(canvas, QPoint(20, 20)) == QColor(255, 255, 255); }));
}

TEST_F(ViewTest, StripChartDrawsItsTracesInTheirColours)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    double values[20];
    // The values are interleaved, one for each trace in turn, so 20 values are ten points on two
    // traces.
    for (int i = 0; i < 10; ++i) {
        values[2 * i] = 20;       // trace 1, red
        values[2 * i + 1] = 80;   // trace 2, blue
    }
    ASSERT_EQ(PlotStripChart(p, 17, values, 20, 0, 0), 0);
    QWidget *chart = QtViewControlWidget(p, 17);
    auto has = [chart](QColor c) {
        QImage img = chart->grab().toImage();
        // Looks for the exact colour anywhere in the chart, as the place of a trace depends on how
        // the chart is laid out and scrolled.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == c) return true;
        return false;
    };
    EXPECT_TRUE(RunUntil([&] { return has(QColor(255, 0, 0)) && has(QColor(0, 0, 255)); }));
    // No new values are plotted: hiding the trace must redraw what is already there without it.
    SetTraceAttribute(p, 17, 1, ATTR_TRACE_VISIBLE, 0);
    EXPECT_TRUE(RunUntil([&] { return !has(QColor(255, 0, 0)); }));
}

TEST_F(ViewTest, PictureShowsItsImageFile)
{
    std::string file = PrivateDir() + "qtview_picture.bmp";
    // A single flat colour, so that scaling the picture cannot change the pixel compared later.
    QImage green(16, 16, QImage::Format_RGB888);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(QString::fromStdString(file), "BMP"));
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    ASSERT_EQ(DisplayImageFile(p, 18, file.c_str()), 0);
    QWidget *pic = QtViewControlWidget(p, 18);
    // The image is 16 pixels square. Drawn unscaled in the top left corner it would not reach (30,
    // 30).
    EXPECT_TRUE(RunUntil([&] { return PixelAt(pic, QPoint(30, 30)) == QColor(0, 200, 0); }));
}

TEST_F(ViewTest, TimerControlsTickWhileTheViewRuns)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    SetCtrlAttribute(p, 20, ATTR_ENABLED, 1);
    // Three ticks show that the timer repeats, which a single one would not.
    EXPECT_TRUE(RunUntil([] { return Rec().Count('t') >= 3; }));
    for (const Seen &s : Rec().Copy())
        if (s.kind == 't') {
            EXPECT_EQ(s.event, EVENT_TIMER_TICK);
        }
}

TEST_F(ViewTest, SignalsBecomeTheMainCallbacksEndOfTaskThatMayNotAsk)
{
    InstallMainCallback(MainCb, nullptr, 0);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        // Each view's first signal is an end of task (a second one ends the process).
        static char name[] = "qtview_test";
        static char *argv[] = {name, nullptr};
        // A new view for each signal starts the count again; on the same view the second signal of
        // the list would end the test program.
        QtViewDetach();
        ASSERT_EQ(QtViewAttach(1, argv), 0);
        // Empties the recorder, so that the check for exactly one entry covers this signal alone.
        Rec().Take();
        std::raise(sig);
        ASSERT_TRUE(RunUntil([] { return Rec().Count('M') >= 1; }));
        const std::vector<Seen> seen = Rec().Copy();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].event, EVENT_END_TASK);
        EXPECT_EQ(seen[0].e1, END_TASK_NO_ASKING);
    }
}

// The first signal is taken, and the program does not end (its end waits);
// the second ends it at once, by that signal's default action.
void SecondSignalWhileTheEndWaits(int sig)
{
    InstallMainCallback(MainCb, nullptr, 0);
    std::raise(SIGTERM);
    // The two exit codes tell the failures apart: 3 if the first signal was not reported, 4 if the
    // second did not end the process. Neither is a death by signal, so the expectation fails on
    // both.
    if (!RunUntil([] { return Rec().Count('M') >= 1; })) std::_Exit(3);
    std::raise(sig);
    // The condition never holds, so the loop runs to its bound and gives the second signal time to
    // act.
    RunUntil([] { return false; }, 5);
    std::_Exit(4);
}

TEST_F(ViewTest, ASecondSignalEndsTheProgramAtOnce)
{
    // In this style the child process starts the test program afresh instead of going on from a
    // fork. A forked child would have just the forking thread, while locks held by other threads
    // would stay locked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        EXPECT_EXIT(SecondSignalWhileTheEndWaits(sig), ::testing::KilledBySignal(sig), "");
    }
}

TEST_F(ViewTest, SignalWithoutMainCallbackEndsTheLoop)
{
    // Deferred, so that the signal is raised once the loop below is running and not before it
    // starts.
    PostDeferredCall([](void *) { std::raise(SIGTERM); }, nullptr);
    // A bound: the loop ends with 99 if the signal does not end it.
    std::promise<void> ended;
    std::thread guard([f = ended.get_future()]() mutable {
        if (f.wait_for(seconds(20)) != std::future_status::ready) QuitUserInterface(99);
    });
    int code = RunUserInterface();
    // Tells the guard that the loop has ended. Without it the join would take the full 20 seconds,
    // and the guard would then ask a loop that is over to quit.
    ended.set_value();
    guard.join();
    // 0 shows that the signal ended the loop; 99 would mean that the guard had to.
    EXPECT_EQ(code, 0);
}

TEST_F(ViewTest, WaitCursorMonitorAndTextSizeComeFromTheView)
{
    SetWaitCursor(1);
    EXPECT_TRUE(RunUntil([] {
        return QGuiApplication::overrideCursor() != nullptr &&
               QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }));
    SetWaitCursor(0);
    // The override must be gone altogether, not merely replaced by an arrow.
    EXPECT_TRUE(RunUntil([] { return QGuiApplication::overrideCursor() == nullptr; }));

    int h = 0, w = 0;
    // The height comes first and the width second, and GetTextDisplaySize below has the same
    // order.
    ASSERT_EQ(GetScreenSize(&h, &w), 0);
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w, screen.width());
    EXPECT_EQ(h, screen.height());

    int th = 0, tw = 0, lh = 0, lw = 0;
    ASSERT_EQ(GetTextDisplaySize("传感器", VAL_DIALOG_META_FONT, 20, 0, &th, &tw), 0);
    ASSERT_EQ(GetTextDisplaySize("abc", VAL_DIALOG_META_FONT, 20, 0, &lh, &lw), 0);
    // Three characters at size 20 should be near 60 wide; 45 leaves room for the font that is
    // found. A font without these glyphs could well fall short of it.
    EXPECT_GE(tw, 3 * 15) << "CJK glyphs are about as wide as the size";
    EXPECT_GT(tw, lw);
    EXPECT_GE(th, 20);
}

}  // namespace
}  // namespace qvtest
