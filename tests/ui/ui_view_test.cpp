// A view attached to the model: coalesced change notifications, the loop it
// runs in place of the model's, pop-ups it presents, and the model under
// writers on several threads while the view reads.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <set>
#include <thread>

#include "tests/ui/ui_fixture.h"

using namespace uitest;
using namespace std::chrono_literals;

namespace {

struct FakeView {
    // The counters are atomic so that a hook can raise them on one thread while a test reads them
    // on another.
    std::atomic<int> changed{0};
    std::atomic<int> wakes{0};
    std::atomic<int> popups{0};
    // Set by Present, to show on which thread a pop-up was handled.
    std::thread::id popupThread;
    std::mutex mu;
    std::condition_variable cv;
    // Remembers a wake that arrives while the loop is busy. Without the flag such a notify would
    // find no waiter and be lost. Guarded by mu, like quit and quitCode.
    bool woken = false;
    bool quit = false;
    int quitCode = 0;
    std::string savedPath;
    int savedPanel = 0;

    // Counts notices, not changes; one notice may stand for many recorded changes.
    static void Changed(void *ctx) { static_cast<FakeView *>(ctx)->changed.fetch_add(1); }
    static void Wake(void *ctx)
    {
        FakeView *v = static_cast<FakeView *>(ctx);
        v->wakes.fetch_add(1);
        std::lock_guard<std::mutex> lock(v->mu);
        // Set under the lock, so it cannot slip in between the waiter's check of the flag and its
        // going to sleep.
        v->woken = true;
        v->cv.notify_all();
    }
    // Stores the code and wakes the loop but stops nothing itself; Run returns the code at its
    // next check.
    static void Quit(void *ctx, int code)
    {
        FakeView *v = static_cast<FakeView *>(ctx);
        std::lock_guard<std::mutex> lock(v->mu);
        v->quit = true;
        v->quitCode = code;
        v->cv.notify_all();
    }
    // Waits once, until a wake, a quit or the end of the time. It clears woken but leaves quit
    // set, so that Run still sees it.
    static void WaitEvents(void *ctx, double seconds)
    {
        FakeView *v = static_cast<FakeView *>(ctx);
        std::unique_lock<std::mutex> lock(v->mu);
        v->cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return v->woken || v->quit; });
        v->woken = false;
    }
    // The view's own loop: serve the model when woken or when a timer is due.
    static int Run(void *ctx)
    {
        FakeView *v = static_cast<FakeView *>(ctx);
        for (;;) {
            double next = -1;
            // Called before the lock is taken: a callback served here may end in Wake or Quit,
            // which lock the same non-recursive mutex and would deadlock.
            UiViewServe(&next);
            std::unique_lock<std::mutex> lock(v->mu);
            if (v->quit) return v->quitCode;
            // A negative next means no timer is due. The wait is at most one second: 0.25 waits
            // 0.25, while -1 and 30 both wait 1.
            v->cv.wait_for(lock, std::chrono::duration<double>(next < 0 || next > 1 ? 1 : next),
                           [&] { return v->woken || v->quit; });
            v->woken = false;
        }
    }
    // Answers at once as a user would: 1 for a confirm pop-up, 0 for other kinds.
    static int Present(void *ctx, const UiPopupRequest *req, UiPopupReply *reply)
    {
        FakeView *v = static_cast<FakeView *>(ctx);
        v->popupThread = std::this_thread::get_id();
        v->popups.fetch_add(1);
        reply->result = req->kind == UI_POPUP_CONFIRM ? 1 : 0;
        return 0;
    }
    // Seven units per character whatever the font or size, so tests can work out widths by hand.
    static int Measure(void *, const char *text, const char *, int, int, int *w, int *h)
    {
        *w = 7 * static_cast<int>(std::strlen(text));
        *h = 12;
        return 0;
    }
    static int Monitor(void *, int, int *top, int *left, int *width, int *height)
    {
        *top = 0;
        *left = 0;
        *width = 1920;
        *height = 1080;
        return 0;
    }
    // Notes panel and path for the test; no picture is written.
    static int Save(void *ctx, int panel, int, Rect, int, int, const char *path)
    {
        FakeView *v = static_cast<FakeView *>(ctx);
        v->savedPanel = panel;
        v->savedPath = path;
        return 0;
    }
    UiViewHooks Hooks()
    {
        // The braces set hooks that are not filled in below to null. ctx is this object's address,
        // so it must stay in place while attached.
        UiViewHooks h{};
        h.ctx = this;
        h.runLoop = Run;
        h.quitLoop = Quit;
        h.wakeLoop = Wake;
        h.waitEvents = WaitEvents;
        h.changed = Changed;
        h.presentPopup = Present;
        h.monitorRect = Monitor;
        h.measureText = Measure;
        h.savePanelPicture = Save;
        return h;
    }
};

// Takes changes in batches of up to 256 until none are left. The condition also tests over,
// because an overflow can come with no entries. On overflow the loop stops and the list returned
// is incomplete. *overflowed is set to 1 but not cleared, so a caller who reuses the variable must
// reset it.
std::vector<UiChange> Drain(int *overflowed = nullptr)
{
    std::vector<UiChange> all;
    UiChange buf[256];
    int n;
    int over = 0;
    while ((n = UiViewTakeChanges(buf, 256, &over)) > 0 || over) {
        if (over && overflowed) *overflowed = 1;
        if (over) break;
        all.insert(all.end(), buf, buf + n);
    }
    return all;
}

class UiView : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        main_ = Load(14);
        UiViewHooks h = view_.Hooks();
        ASSERT_EQ(UiAttachView(&h), kUiOk);
    }
    FakeView view_;
    int main_ = 0;
};

// Adding a comparison adds 1 when the kind matches. One panel, 20 controls and one menu bar make
// 22 entries, yet the view got a single notice.
TEST_F(UiView, AttachingMarksTheWholeModelChanged)
{
    std::vector<UiChange> all = Drain();
    int panels = 0, controls = 0, bars = 0;
    for (const UiChange &c : all) {
        panels += c.kind == UI_CHANGE_PANEL;
        controls += c.kind == UI_CHANGE_CONTROL;
        bars += c.kind == UI_CHANGE_MENU_BAR;
    }
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(controls, 20);
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(view_.changed.load(), 1) << "one notice for the first change after a drain";
}

// An entry says which object changed, not its value, so 100 sets of control 5 leave one entry.
// Entries come in the order of first change, here 5 and then 3. Setting a value that is already
// there gives neither entry nor notice; a drain makes the next real change send a notice again.
TEST_F(UiView, ChangesAreCoalescedAndAnUnchangedValueRecordsNothing)
{
    Drain();
    int before = view_.changed.load();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(SetCtrlVal(main_, 5, i % 100), kUiOk);
    ASSERT_EQ(SetCtrlVal(main_, 3, 1.5), kUiOk);
    std::vector<UiChange> all = Drain();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, UI_CHANGE_CONTROL);
    EXPECT_EQ(all[0].handle, main_);
    EXPECT_EQ(all[0].id, 5);
    EXPECT_EQ(all[1].id, 3);
    EXPECT_EQ(view_.changed.load(), before + 1);
    ASSERT_EQ(SetCtrlVal(main_, 3, 1.5), kUiOk);
    // "Zorv" is the text control 6 has from the file, so this too changes nothing.
    ASSERT_EQ(SetCtrlVal(main_, 6, "Zorv"), kUiOk);
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(view_.changed.load(), before + 1);
    ASSERT_EQ(SetWaitCursor(1), kUiOk);
    all = Drain();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].kind, UI_CHANGE_GLOBAL);
    EXPECT_EQ(view_.changed.load(), before + 2);
}

// The entry for the control must outlast the panel that held it, as the view drains only after
// both are gone.
TEST_F(UiView, DiscardedPanelsAndControlsAreReported)
{
    Drain();
    ASSERT_EQ(DiscardCtrl(main_, 5), kUiOk);
    ASSERT_EQ(DiscardPanel(main_), kUiOk);
    std::vector<UiChange> all = Drain();
    bool control = false, panel = false;
    for (const UiChange &c : all) {
        control |= c.kind == UI_CHANGE_CONTROL && c.id == 5;
        panel |= c.kind == UI_CHANGE_PANEL && c.handle == main_;
    }
    EXPECT_TRUE(control);
    EXPECT_TRUE(panel);
}

TEST_F(UiView, TooManyUndrainedChangesOverflowIntoARefreshOfEverything)
{
    Drain();
    int p = NewPanel(0, "many", 0, 0, 100, 100);
    // With no drain in between, 9000 new controls exceed what the list can hold.
    for (int i = 0; i < 9000; ++i) ASSERT_GT(NewCtrl(p, CTRL_NUMERIC, "", 0, 0), 0);
    int over = 0;
    Drain(&over);
    EXPECT_EQ(over, 1);
    ASSERT_EQ(SetCtrlVal(p, 7, 3), kUiOk);
    // over is still 1 from the first drain, so the single entry is the proof here and not the
    // flag.
    std::vector<UiChange> all = Drain(&over);
    ASSERT_EQ(all.size(), 1u) << "recording starts again after the overflow was taken";
}

// Attaching in SetUp marked the whole model and nothing was drained, so a result of 0 shows that
// those entries are gone as well.
TEST_F(UiView, WithoutAViewNothingIsRecorded)
{
    ASSERT_EQ(UiDetachView(), kUiOk);
    ASSERT_EQ(SetCtrlVal(main_, 5, 3), kUiOk);
    ASSERT_EQ(SetCtrlVal(main_, 5, 4), kUiOk);
    UiChange buf[8];
    EXPECT_EQ(UiViewTakeChanges(buf, 8, nullptr), 0);
}

TEST_F(UiView, RunUserInterfaceRunsTheViewsLoopAndItsPopupPresenter)
{
    static std::atomic<int> answer{-1};
    // A static keeps its value when the test is repeated in one process, so it is reset here.
    answer = -1;
    // The lambda captures nothing, which lets it convert to a plain callback pointer.
    auto cb = [](int, int, int event, void *, int, int) {
        if (event == EVENT_COMMIT) QuitUserInterface(3);
        return 0;
    };
    ASSERT_EQ(SetCtrlAttribute(main_, 8, ATTR_CALLBACK_FUNCTION_POINTER, static_cast<CtrlCallbackPtr>(cb)), kUiOk);
    ASSERT_EQ(DisplayPanel(main_), kUiOk);
    // The worker waits in ConfirmPopup until the loop on the main thread has presented it. Its
    // click then commits control 8, whose callback quits with 3, and that code travels through
    // Quit and Run to become the result of RunUserInterface.
    std::thread worker([&] {
        answer = ConfirmPopup("System Information", "Are you sure to exit?");
        EXPECT_EQ(UiInputClick(main_, 8), kUiOk);
    });
    EXPECT_EQ(RunUserInterface(), 3);
    worker.join();
    EXPECT_EQ(answer.load(), 1);
    // The worker asked for the pop-up, but the thread that runs the loop presented it.
    EXPECT_EQ(view_.popupThread, std::this_thread::get_id());
    EXPECT_GT(view_.wakes.load(), 0);
}

TEST_F(UiView, TheViewMeasuresTextReportsTheMonitorAndTakesPictures)
{
    ASSERT_EQ(SetCtrlAttribute(main_, 5, ATTR_LABEL_TEXT, "Tinj.Petrol"), kUiOk);
    int w;
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_WIDTH, &w), kUiOk);
    // Eleven characters at 7 each in Measure.
    EXPECT_EQ(w, 77);
    int h;
    ASSERT_EQ(GetScreenSize(&h, &w), kUiOk);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    ASSERT_EQ(SavePanelDisplayToFile(main_, 0, VAL_EMPTY_RECT, -1, -1, "/tmp/a_Sensors.bmp"), kUiOk);
    EXPECT_EQ(view_.savedPath, "/tmp/a_Sensors.bmp");
    EXPECT_EQ(view_.savedPanel, main_);
}

TEST_F(UiView, PanelsShowTheirTitleBarUntilToldOtherwise)
{
    int shown = -1;
    ASSERT_EQ(GetPanelAttribute(main_, 571, &shown), kUiOk);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(SetPanelAttribute(main_, 571, 0), kUiOk);
    ASSERT_EQ(GetPanelAttribute(main_, 571, &shown), kUiOk);
    EXPECT_EQ(shown, 0);
}

TEST_F(UiView, TheViewReadsMetaFonts)
{
    ASSERT_EQ(CreateMetaFont("TabFont", VAL_APP_META_FONT, 12, 1, 0, 0, 0), kUiOk);
    // The outputs start with values other than the expected ones, so an output left unwritten
    // would be noticed.
    char base[64] = "x";
    int size = 0, bold = 0, italic = 1, underline = 1, strikeout = 1;
    ASSERT_EQ(UiViewGetMetaFont("TabFont", base, sizeof base, &size, &bold, &italic, &underline,
                                &strikeout),
              kUiOk);
    EXPECT_STREQ(base, VAL_APP_META_FONT);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(bold, 1);
    EXPECT_EQ(italic + underline + strikeout, 0);
    // Outputs that are not wanted may be null; it is the unknown name that fails here.
    EXPECT_EQ(UiViewGetMetaFont("NoSuchFont", nullptr, 0, &size, nullptr, nullptr, nullptr, nullptr),
              kUiErrBadArgument);
    EXPECT_EQ(UiViewGetMetaFont(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr),
              kUiErrBadArgument);
}

// The writers change controls, a table, a chart, a canvas and a menu while this thread serves the
// loop and reads. The loop has to keep running because a writer that opens a pop-up depends on it
// to go on.
TEST_F(UiView, WritersOnManyThreadsAndTheViewReaderSeeOneConsistentModel)
{
    int page = Load(3);
    ASSERT_EQ(DisplayPanel(main_), kUiOk);
    std::atomic<int> finished{0};
    std::vector<std::thread> writers;
    // w is captured by value, since the loop variable changes while the threads run.
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            unsigned sample[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            for (int i = 0; i < 2000; ++i) {
                SetCtrlVal(main_, 5, (i + w) % 100);
                SetCtrlVal(main_, 3, i * 0.01);
                SetTableCellVal(page, 3, MakePoint(1 + i % 8, 2), i % 100);
                PlotStripChart(page, 2, sample, 8, 0, 0);
                CanvasDrawLine(main_, 16, MakePoint(0, i % 100), MakePoint(100, i % 100));
                if (i % 100 == 0) {
                    InsertTextBoxLine(main_, 14, -1, "status");
                    UiInputClick(main_, 11);
                    SetMenuBarAttribute(GetPanelMenuBar(main_), 7, ATTR_CHECKED, i % 2);
                }
                if (i % 500 == 0) MessagePopup("t", "from a worker");
            }
            finished.fetch_add(1);
        });
    // The 4 must match the number of writers started above.
    auto allDone = [](void *f) { return static_cast<std::atomic<int> *>(f)->load() == 4 ? 1 : 0; };
    int reads = 0;
    while (finished.load() < 4) {
        // Run in short slices, so that changes are read while the writers are still busy.
        UiTestRunUntil(allDone, &finished, 0.005);
        UiChange buf[64];
        int n = UiViewTakeChanges(buf, 64, nullptr);
        // Held over the whole batch, so that value and drawing count are read without a writer in
        // between.
        UiViewLock();
        for (int i = 0; i < n; ++i) {
            if (buf[i].kind != UI_CHANGE_CONTROL) continue;
            double v;
            // The status is ignored on purpose: many changed controls, such as the text box or the
            // canvas, have no number to give.
            GetCtrlVal(buf[i].handle, buf[i].id, &v);
            int count;
            UiCanvasGetOpCount(buf[i].handle, buf[i].id, &count);
            ++reads;
        }
        UiViewUnlock();
    }
    for (std::thread &t : writers) t.join();
    EXPECT_EQ(UiTestRunUntilIdle(10), kUiOk);
    EXPECT_GT(reads, 0);
    // Each of the four writers opens a pop-up at i = 0, 500, 1000 and 1500, which makes 16.
    EXPECT_EQ(view_.popups.load(), 16);
    int count = 0;
    ASSERT_EQ(UiCanvasGetOpCount(main_, 16, &count), kUiOk);
    EXPECT_GT(count, 0);
}

}  // namespace
