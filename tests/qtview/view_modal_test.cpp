// Modal loops of the real view: every pop-up, chooser, print dialog and
// context menu stands over the front window without belonging to it; the
// window discarded while the loop runs goes only after the loop; the engine
// closing cancels the loop; the system's end of task confirmed while a
// worker's pop-up is open ends the program; a worker's pop-up leaves the
// window's thread asleep while it is open; and a text box keeps showing the
// model's text after a pop-up, whichever thread changes it.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "tests/qtview/qtview_fixture.h"

namespace qvtest {
namespace {

using Clock = std::chrono::steady_clock;

// The modal window in front: a dialog or a pop-up menu.
QWidget *FrontModal()
{
    QWidget *w = QApplication::activePopupWidget();
    if (w == nullptr) w = QApplication::activeModalWidget();
    return w != nullptr && w->isVisible() ? w : nullptr;
}

QString MessageOf(QWidget *w)
{
    auto *label = w != nullptr ? w->findChild<QLabel *>(QStringLiteral("zorv-popup-message")) : nullptr;
    return label != nullptr ? label->text() : QString();
}

// Runs step(w) on every tick (10 ms) from whatever loop runs, with the modal
// window in front (or null), until it returns true; after 20 s it fails the
// test and closes what is open, so that the test ends instead of hanging.
void Script(std::function<bool(QWidget *)> step)
{
    auto *timer = new QTimer();
    Clock::time_point started = Clock::now();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, started] {
        if (step(FrontModal())) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (Clock::now() - started > std::chrono::seconds(20)) {
            ADD_FAILURE() << "the script did not reach its end";
            while (QWidget *w = FrontModal()) w->close();
            QuitUserInterface(0);
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// ---------------------------------------------------------------- each kind

struct ModalCase {
    const char *name;
    bool ownerIsModalPanel;  // the front window is a panel installed as a pop-up
    int cancelled;           // what the call returns when the engine closes it
    std::function<int(int panel)> open;
};

int OpenContextMenu(int panel)
{
    auto *table = dynamic_cast<QTableView *>(QtViewControlWidget(panel, 15));
    if (table == nullptr) return -1;
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, table->visualRect(table->model()->index(1, 1)).center());
    return 0;
}

const std::vector<ModalCase> &Cases()
{
    static char text[64];
    static char path[512];
    static const std::vector<ModalCase> cases = [] {
        std::vector<ModalCase> base = {
            {"Message", false, 0, [](int) { return MessagePopup("System Information", "No ECU"); }},
            {"Confirm", false, 0, [](int) { return ConfirmPopup("System Information", "Sure?"); }},
            {"Prompt", false, 0, [](int) { return PromptPopup("System Information", "Name", text, 8); }},
            {"Generic", false, 0,
             [](int) {
                 return GenericMessagePopup("System Information", "Step", "Absolute", "Linear", "", text, 4,
                                            VAL_GENERIC_POPUP_INPUT_STRING, 1, VAL_GENERIC_POPUP_NO_BTN);
             }},
            {"File", false, VAL_NO_FILE_SELECTED,
             [](int) {
                 return FileSelectPopup(PrivateDir().c_str(), "*.zorv_par", "*.zorv_par", "Load", VAL_LOAD_BUTTON,
                                        0, 1, 1, 0, path);
             }},
            {"Folder", false, 0, [](int) { return DirSelectPopup(PrivateDir().c_str(), "Folder", 1, 0, path); }},
            {"Print", false, 0, [](int panel) { return PrintPanel(panel, "", 1, 0, 1); }},
            {"ContextMenu", false, 0, OpenContextMenu},
        };
        std::vector<ModalCase> all = base;
        for (ModalCase c : base) {
            if (std::string(c.name) == "Print" || std::string(c.name) == "ContextMenu") continue;
            c.ownerIsModalPanel = true;
            all.push_back(c);
        }
        return all;
    }();
    return cases;
}

class ViewModal : public ViewTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ViewModal, TheWindowDiscardedDuringTheLoopGoesAfterItAndTheEngineClosingCancelsIt)
{
    const ModalCase &c = Cases()[GetParam()];
    int p = Load(kPnlView);
    NewCtrlMenuItem(p, 15, "绝对增加", -1, CtrlMenuCb, nullptr);
    ASSERT_TRUE(Show(p));
    int owner = p;
    if (c.ownerIsModalPanel) {
        owner = NewPanel(0, "Scanning", 100, 100, 120, 300);
        ASSERT_EQ(InstallPopup(owner), 0);
        ASSERT_TRUE(RunUntil([owner] { return QtViewPanelWidget(owner) != nullptr && QtViewPanelWidget(owner)->isVisible(); }));
    }
    QPointer<QWidget> ownerWidget = QtViewPanelWidget(owner);
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == ownerWidget; }));

    bool unowned = false, overOwner = false, keptDuringLoop = false;
    int ticks = 0;
    enum { kOpen, kDiscarded, kClosed } stage = kOpen;
    Script([&](QWidget *w) {
        switch (stage) {
        case kOpen:
            if (w == nullptr || w == ownerWidget) return false;
            unowned = w->parentWidget() == nullptr;
            overOwner = qobject_cast<QMenu *>(w) != nullptr ||
                        (w->windowHandle() != nullptr && ownerWidget->windowHandle() != nullptr &&
                         w->windowHandle()->transientParent() == ownerWidget->windowHandle());
            DiscardPanel(owner);
            QtViewSync();
            stage = kDiscarded;
            return false;
        case kDiscarded:
            // A few frames and deferred deletions served by the loop.
            if (++ticks < 10) return false;
            keptDuringLoop = !ownerWidget.isNull() && !ownerWidget->isVisible();
            CloseRunTimeEngine();
            stage = kClosed;
            return false;
        case kClosed:
            return true;
        }
        return true;
    });
    EXPECT_EQ(c.open(p), c.cancelled);
    EXPECT_TRUE(unowned) << "the loop's window belongs to no panel";
    EXPECT_TRUE(overOwner) << "a dialog stands over the front window";
    EXPECT_TRUE(keptDuringLoop) << "the discarded window is hidden, and deleted only after the loop";
    EXPECT_TRUE(RunUntil([&] { return ownerWidget.isNull(); })) << "deleted once the loop has returned";
    EXPECT_EQ(FrontModal(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewModal, ::testing::Range<size_t>(0, Cases().size()),
                         [](const auto &info) {
                             const ModalCase &c = Cases()[info.param];
                             return std::string(c.name) + (c.ownerIsModalPanel ? "OverAModalPanel" : "");
                         });

// ---------------------------------------------------------------- a worker's pop-up

// The scan's "no ECU" message comes from the link's thread and may stay open
// for as long as nobody is at the bench, while live values and the program's
// timers go on behind it: the window's thread, which runs the dialog, sleeps
// between their events all that time. A spin detector, not a speed test: a
// loop that wakes itself uses the whole second.
TEST_F(ViewTest, AWorkersPopupLeavesTheWindowsThreadAsleepWhileItIsOpen)
{
    int p = Load(kPnlView);
    SetCtrlAttribute(p, 20, ATTR_ENABLED, 1);
    ASSERT_TRUE(Show(p));
    std::atomic<bool> answered{false}, stop{false};
    std::thread asker([&] {
        MessagePopup("系统信息", "无法检测到ECU!");
        answered = true;
    });
    // As the live data does: a value and a draw request ten times a second.
    std::thread feeder([&] {
        for (unsigned i = 0; !stop.load(); ++i) {
            SetCtrlVal(p, 2, 800u + i % 100);
            ProcessDrawEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    double cpu = -1, wall = 0;
    size_t ticks = 0;
    Script([&](QWidget *w) {
        if (MessageOf(w) != QString::fromUtf8("无法检测到ECU!")) return false;
        // Watched from the dialog's own loop for a second, then answered.
        QPointer<QWidget> dialog = w;
        double cpu0 = ThreadCpuSeconds();
        Clock::time_point t0 = Clock::now();
        size_t ticks0 = Rec().Count('t');
        QTimer::singleShot(1000, [&, dialog, cpu0, t0, ticks0] {
            cpu = ThreadCpuSeconds() - cpu0;
            wall = std::chrono::duration<double>(Clock::now() - t0).count();
            ticks = Rec().Count('t') - ticks0;
            if (dialog) dialog->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-1"))->click();
        });
        return true;
    });
    EXPECT_TRUE(RunUntil([&] { return answered.load(); }, 30));
    stop = true;
    feeder.join();
    asker.join();
    ASSERT_GE(wall, 0.9) << "the message was not watched while open";
    EXPECT_LT(cpu, 0.3) << "the window's thread spun while the worker's message was open";
    EXPECT_GT(ticks, 0u) << "the timer went on behind the message";
}

// ---------------------------------------------------------------- a text box after a pop-up

struct BoxCase {
    const char *name;
    int mode;           // the box's ATTR_CTRL_MODE
    bool workerPopup;   // the pop-up comes from a worker thread
    bool passedOn;      // the focus came from the control before it, dimmed
                        // in its own callback (the update dialog's Download);
                        // else the fitter clicked into the box
};
void PrintTo(const BoxCase &c, std::ostream *os) { *os << c.name; }

class BoxAfterPopup : public ViewTest, public ::testing::WithParamInterface<BoxCase> {};

// The status box of the main window: the fitter has clicked into it (or the
// window system gave it the focus); a pop-up opens and closes, the window
// becomes active again, and every later line still reaches the screen.
TEST_P(BoxAfterPopup, TextBoxChangedAfterAPopupHasClosedShowsTheNewText)
{
    const BoxCase &c = GetParam();
    int p = Load(kPnlView);
    const int box = 7;
    SetCtrlAttribute(p, box, ATTR_CTRL_MODE, c.mode);
    ResetTextBox(p, box, "请求'Kmain A'屏幕信息成功!");
    ASSERT_TRUE(Show(p));
    QPointer<QWidget> window = QtViewPanelWidget(p);
    auto *edit = Ctrl<QPlainTextEdit>(p, box);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == window; }));
    if (c.passedOn) {
        Ctrl<QWidget>(p, 5)->setFocus();
        SetCtrlAttribute(p, 5, ATTR_DIMMED, 1);
    } else {
        QTest::mouseClick(edit->viewport(), Qt::LeftButton);
    }
    ASSERT_TRUE(RunUntil([&] { return edit->hasFocus(); }));
    auto shows = [&](const char *text) { return RunUntil([&] { return edit->toPlainText() == QString::fromUtf8(text); }); };

    // While the pop-up is open a worker reports, then the fitter answers.
    std::thread reporter([&] { ResetTextBox(p, box, "请求'传感器'屏幕信息成功!"); });
    bool shownDuring = false;
    Script([&](QWidget *w) {
        if (w == nullptr || w == window) return false;
        if (edit->toPlainText() != QString::fromUtf8("请求'传感器'屏幕信息成功!")) return false;
        shownDuring = true;
        w->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-1"))->click();
        return true;
    });
    if (c.workerPopup) {
        std::atomic<bool> done{false};
        std::thread asker([&] {
            MessagePopup("系统信息", "无法检测到ECU!");
            done = true;
        });
        EXPECT_TRUE(RunUntil([&] { return done.load(); }, 30));
        asker.join();
    } else {
        ConfirmPopup("系统信息", "所有参数恢复为默认值?");
    }
    reporter.join();
    EXPECT_TRUE(shownDuring) << "a line reported while the pop-up is open is shown at once";

    // As the window system does: the window is active again and the focus
    // is back where it was.
    window->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == window && edit->hasFocus(); }));
    ResetTextBox(p, box, "请求'诊断'屏幕信息成功!");
    EXPECT_TRUE(shows("请求'诊断'屏幕信息成功!")) << "changed on the user-interface thread";
    std::thread([&] { ResetTextBox(p, box, "请求'显示'屏幕信息成功!\nECU 通讯中断"); }).join();
    EXPECT_TRUE(shows("请求'显示'屏幕信息成功!\nECU 通讯中断")) << "changed by a worker thread";
    std::thread([&] { InsertTextBoxLine(p, box, -1, "Request 'Display' Screen Information Successful!"); }).join();
    EXPECT_TRUE(shows("请求'显示'屏幕信息成功!\nECU 通讯中断\nRequest 'Display' Screen Information Successful!"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, BoxAfterPopup,
                         ::testing::Values(BoxCase{"IndicatorUiThreadPopup", VAL_INDICATOR, false, false},
                                           BoxCase{"IndicatorWorkerPopup", VAL_INDICATOR, true, false},
                                           BoxCase{"IndicatorFocusPassedOnWorkerPopup", VAL_INDICATOR, true, true},
                                           BoxCase{"HotUiThreadPopup", VAL_HOT, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A box the fitter types into keeps his text until he leaves it, and then
// shows the model's.
TEST_F(ViewTest, TextBoxKeepsTheFittersTypingUntilHeLeavesIt)
{
    int p = Load(kPnlView);
    const int box = 7;
    ASSERT_TRUE(Show(p));
    auto *edit = Ctrl<QPlainTextEdit>(p, box);
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == QtViewPanelWidget(p); }));
    edit->setFocus();
    ASSERT_TRUE(RunUntil([&] { return edit->hasFocus(); }));
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(edit, " ok");
    ResetTextBox(p, box, "from code");
    UiTestRunFor(0.2);
    EXPECT_EQ(edit->toPlainText(), QString::fromUtf8("first\nsecond ok")) << "held while he types";
    Ctrl<QWidget>(p, 3)->setFocus();
    EXPECT_TRUE(RunUntil([&] {
        char text[64] = "";
        GetCtrlVal(p, box, text);
        return std::string(text) == "first\nsecond ok" && edit->toPlainText() == QString::fromUtf8(text);
    })) << "his text is the value once he leaves the box";
    ResetTextBox(p, box, "from code");
    EXPECT_TRUE(RunUntil([&] { return edit->toPlainText() == QStringLiteral("from code"); }));
}

// ---------------------------------------------------------------- the exit

int gMain = 0;

// The program's exit in short: asked, then the window discarded and the
// engine closed from inside the callback.
int ExitOnEndTask(int, int, int event, void *, int, int)
{
    if (event != EVENT_END_TASK) return 0;
    Rec().Add(Seen{'M', 0, 0, event, 0, 0});
    if (ConfirmPopup("System Information", "Are you sure to exit?") != 1) return 0;
    DiscardPanel(gMain);
    QuitUserInterface(0);
    CloseRunTimeEngine();
    return 0;
}

TEST_F(ViewTest, EndOfTaskConfirmedWhileAWorkersPopupIsOpenEndsTheProgram)
{
    gMain = Load(kPnlView);
    ASSERT_TRUE(Show(gMain));
    QPointer<QWidget> window = QtViewPanelWidget(gMain);
    ASSERT_TRUE(RunUntil([&] { return QApplication::activeWindow() == window; }));
    InstallMainCallback(ExitOnEndTask, nullptr, 0);

    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = MessagePopup("System Information", "No ECU"); });
    enum { kMessage, kQuestion, kAnswered } stage = kMessage;
    Script([&](QWidget *w) {
        if (stage == kMessage && MessageOf(w) == QStringLiteral("No ECU")) {
            kill(getpid(), SIGTERM);  // as the system asks the program to end
            stage = kQuestion;
        } else if (stage == kQuestion && MessageOf(w) == QStringLiteral("Are you sure to exit?")) {
            w->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-1"))->click();
            stage = kAnswered;
        }
        return stage == kAnswered;
    });
    EXPECT_EQ(RunUserInterface(), 0);
    worker.join();
    EXPECT_EQ(stage, kAnswered);
    EXPECT_EQ(Rec().Count('M'), 1u);
    EXPECT_EQ(answer.load(), 0) << "the worker's message ended with the engine";
    EXPECT_TRUE(RunUntil([&] { return window.isNull() && FrontModal() == nullptr; }));
}

}  // namespace
}  // namespace qvtest
