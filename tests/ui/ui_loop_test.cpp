// The event loop and its thread rules: events only on the user-interface
// thread and only from the user, timer ticks, pop-ups carried over from
// workers (also while the user-interface thread waits in the thread pool or
// in a delay), deferred calls, the main callback, and the test driver.
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/threads/threads.h"
#include "tests/ui/ui_fixture.h"

using namespace uitest;
using namespace std::chrono_literals;

namespace {

// Reads the steady clock, so a change of the system time cannot bend a measured span. The epoch is
// arbitrary: only the difference of two results means anything.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Base of the loop tests: panel 14 of the example file, loaded and shown. Nothing pumps events in
// the background; a test has to run the loop itself, or enter a wait that serves it, before it
// looks at the recorder.
class UiLoop : public UiTest {
protected:
    void SetUp() override
    {
        // Has to come first: it empties the model and registers the callbacks by name before the
        // panel that uses them is loaded.
        UiTest::SetUp();
        main_ = Load(14);
        ASSERT_EQ(DisplayPanel(main_), kUiOk);
        // The test body runs on this same thread, so comparing a recorded thread id with ui_ tells
        // whether a callback left the user-interface thread.
        ui_ = std::this_thread::get_id();
    }
    int main_ = 0;
    std::thread::id ui_;
};

TEST_F(UiLoop, SettingValuesFromCodeRaisesNoEvent)
{
    std::thread worker([&] {
        EXPECT_EQ(SetCtrlVal(main_, 5, 70), kUiOk);
        EXPECT_EQ(SetCtrlVal(main_, 6, "typed by code"), kUiOk);
        EXPECT_EQ(SetCtrlVal(main_, 13, 1), kUiOk);
        EXPECT_EQ(SetCtrlVal(main_, 11, 1), kUiOk);
    });
    // The loop is not running yet, so this join returns only because the setters finish without
    // help from the user-interface thread.
    worker.join();
    EXPECT_EQ(SetCtrlVal(main_, 9, 1), kUiOk);
    // An empty recorder proves something only after the loop has had its chance to deliver what
    // was queued.
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    EXPECT_TRUE(Rec().Take().empty());
}

TEST_F(UiLoop, UserInputFromAnyThreadRunsItsEventsInOrderOnTheUiThread)
{
    std::thread worker([&] {
        EXPECT_EQ(UiInputClick(main_, 11), kUiOk);
        EXPECT_EQ(UiInputSetVal(main_, 5, 60), kUiOk);
        // The same value a second time: the table below expects a commit but no second value
        // change. Control 5 thus yields three events for two inputs, while the click on check box
        // 11 yields three by itself and the click on button 8 two.
        EXPECT_EQ(UiInputSetVal(main_, 5, 60), kUiOk);
        EXPECT_EQ(UiInputClick(main_, 8), kUiOk);
    });
    worker.join();
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    std::vector<Seen> seen = Rec().Take();
    const int expect[][2] = {{11, EVENT_LEFT_CLICK}, {11, EVENT_VAL_CHANGED}, {11, EVENT_COMMIT},
                             {5, EVENT_VAL_CHANGED},  {5, EVENT_COMMIT},       {5, EVENT_COMMIT},
                             {8, EVENT_LEFT_CLICK},   {8, EVENT_COMMIT}};
    // Must stop the test on a mismatch, because the loop below indexes expect by the size of seen.
    ASSERT_EQ(seen.size(), std::size(expect));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].id, expect[i][0]) << i;
        EXPECT_EQ(seen[i].event, expect[i][1]) << i;
        EXPECT_EQ(seen[i].thread, ui_) << i;
        EXPECT_EQ(seen[i].handle, main_);
    }
    int box;
    ASSERT_EQ(GetCtrlVal(main_, 11, &box), kUiOk);
    EXPECT_EQ(box, 1);
}

TEST_F(UiLoop, TheCheckBoxTogglesAfterItsClickEvent)
{
    // Static because a lambda that converts to a plain function pointer cannot capture. It is set
    // again below since a static keeps its value when the test is repeated in one process.
    static int seenDuringClick = -1;
    seenDuringClick = -1;
    auto cb = [](int panel, int control, int event, void *, int, int) {
        if (event == EVENT_LEFT_CLICK) GetCtrlVal(panel, control, &seenDuringClick);
        return 0;
    };
    ASSERT_EQ(SetCtrlAttribute(main_, 11, ATTR_CALLBACK_FUNCTION_POINTER, static_cast<CtrlCallbackPtr>(cb)), kUiOk);
    ASSERT_EQ(UiInputClick(main_, 11), kUiOk);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    // 0 is the state before the toggle. 1 would mean the box changed before its click event, and
    // -1 that the callback never ran.
    EXPECT_EQ(seenDuringClick, 0);
}

TEST_F(UiLoop, TheUserCannotActOnWhatIsDimmedHiddenIndicatorOrBehindAPopup)
{
    EXPECT_EQ(UiInputSetVal(main_, 2, 100), kUiErrBlocked) << "indicator";
    EXPECT_EQ(UiInputClick(main_, 15), kUiErrBlocked) << "hidden and dimmed";
    ASSERT_EQ(SetCtrlAttribute(main_, 5, ATTR_DIMMED, 1), kUiOk);
    EXPECT_EQ(UiInputSetVal(main_, 5, 1), kUiErrBlocked);
    ASSERT_EQ(SetCtrlAttribute(main_, 5, ATTR_DIMMED, 0), kUiOk);
    // Out-of-range input is accepted here and pulled to the limit, unlike the table cell edit
    // further down, which is refused. The level read at the end confirms 100.
    EXPECT_EQ(UiInputSetVal(main_, 5, 1000), kUiOk) << "coerced to 100 as the range says";
    int about = Load(1);
    // While the pop-up is up, clicks, menu picks and closing are refused on the main panel, yet
    // the pop-up's own controls still work. Discarding it lifts the block, as the next click on
    // control 8 shows.
    ASSERT_EQ(InstallPopup(about), kUiOk);
    EXPECT_EQ(UiInputClick(main_, 8), kUiErrBlocked);
    EXPECT_EQ(UiInputPickMenuItem(GetPanelMenuBar(main_), 3), kUiErrBlocked);
    EXPECT_EQ(UiInputClosePanel(main_), kUiErrBlocked);
    EXPECT_EQ(UiInputClick(about, 8), kUiOk);
    ASSERT_EQ(DiscardPanel(about), kUiOk);
    EXPECT_EQ(UiInputClick(main_, 8), kUiOk);
    ASSERT_EQ(HidePanel(main_), kUiOk);
    EXPECT_EQ(UiInputClick(main_, 8), kUiErrBlocked);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    int level;
    ASSERT_EQ(GetCtrlVal(main_, 5, &level), kUiOk);
    EXPECT_EQ(level, 100);
}

TEST_F(UiLoop, AMenuPickCallsTheItemsCallbackUnlessItOrItsBarIsDimmed)
{
    int bar = GetPanelMenuBar(main_);
    EXPECT_EQ(UiInputPickMenuItem(bar, 5), kUiErrBlocked) << "dimmed in the file";
    EXPECT_EQ(UiInputPickMenuItem(bar, 2), kUiErrBadMenu) << "a menu is not an item";
    ASSERT_EQ(UiInputPickMenuItem(bar, 3), kUiOk);
    // Item 0 addresses the bar itself, so dimming it blocks item 7 although that item was not
    // touched.
    ASSERT_EQ(SetMenuBarAttribute(bar, 0, ATTR_DIMMED, 1), kUiOk);
    EXPECT_EQ(UiInputPickMenuItem(bar, 7), kUiErrBlocked);
    ASSERT_EQ(SetMenuBarAttribute(bar, 0, ATTR_DIMMED, 0), kUiOk);
    // Dimming goes down the tree: 6 is the menu that holds item 8, and the item is refused with
    // it.
    ASSERT_EQ(SetMenuBarAttribute(bar, 6, ATTR_DIMMED, 1), kUiOk);
    EXPECT_EQ(UiInputPickMenuItem(bar, 8), kUiErrBlocked) << "its menu is dimmed";
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    std::vector<Seen> seen = Rec().Take();
    // Five picks were tried and one was accepted. A single record shows that the refused ones
    // queued nothing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, 'm');
    EXPECT_EQ(seen[0].handle, bar);
    EXPECT_EQ(seen[0].id, 3);
    // MenuCb has no event values to store, so it puts its panel argument into e1.
    EXPECT_EQ(seen[0].e1, main_) << "the panel of the bar";
}

TEST_F(UiLoop, PanelCloseMoveAndSizeReachThePanelCallback)
{
    ASSERT_EQ(UiInputClosePanel(main_), kUiOk);
    ASSERT_EQ(UiInputMovePanel(main_, 40, 5), kUiOk);
    // The arguments are height, then width: 500 is read back as ATTR_HEIGHT below. The move
    // likewise takes top first, so 40 comes back as ATTR_TOP.
    ASSERT_EQ(UiInputResizePanel(main_, 500, 700), kUiOk);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    std::vector<Seen> seen = Rec().Take();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].event, EVENT_CLOSE);
    EXPECT_EQ(seen[1].event, EVENT_PANEL_MOVE);
    EXPECT_EQ(seen[2].event, EVENT_PANEL_SIZE);
    int top, height;
    ASSERT_EQ(GetPanelAttribute(main_, ATTR_TOP, &top), kUiOk);
    ASSERT_EQ(GetPanelAttribute(main_, ATTR_HEIGHT, &height), kUiOk);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(height, 500);
}

TEST_F(UiLoop, APanelMayDiscardItselfInItsCallbackAndItsQueuedEventsAreDropped)
{
    auto cb = [](int panel, int event, void *, int, int) {
        // The panel is gone before its callback returns. The lines after this use only the
        // arguments, which are plain copies, so they still hold.
        if (event == EVENT_CLOSE) DiscardPanel(panel);
        Rec().Add({'p', panel, 0, event, 0, 0, std::this_thread::get_id()});
        return 0;
    };
    ASSERT_EQ(SetPanelAttribute(main_, ATTR_CALLBACK_FUNCTION_POINTER, static_cast<PanelCallbackPtr>(cb)), kUiOk);
    ASSERT_EQ(UiInputClosePanel(main_), kUiOk);
    // Accepted, because the panel still exists until the loop runs the close event queued before
    // it. The click is then dropped together with the panel, which leaves one record.
    ASSERT_EQ(UiInputClick(main_, 8), kUiOk);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    std::vector<Seen> seen = Rec().Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, EVENT_CLOSE);
    EXPECT_EQ(SetCtrlVal(main_, 5, 1), kUiErrBadPanel);
}

TEST_F(UiLoop, ContextMenuItemsCallTheirCallbackWithTheIdTheyWereGiven)
{
    int page = Load(3);
    ASSERT_EQ(DiscardPanel(main_), kUiOk);
    ASSERT_EQ(DisplayPanel(page), kUiOk);
    static int picked = 0;
    auto cb = [](int, int, int item, void *) { picked = item; };
    // A new item gets a positive id, so it cannot collide with the negative ids of the built-in
    // items or with the initial 0 of picked.
    int item = NewCtrlMenuItem(page, 3, "绝对增加", -1, cb, nullptr);
    ASSERT_GT(item, 0);
    ASSERT_EQ(HideBuiltInCtrlMenuItem(page, 3, -2), kUiOk);
    // Hiding acts on one built-in item: -2 is refused while -3 can still be picked.
    EXPECT_EQ(UiInputPickCtrlMenuItem(page, 3, -2), kUiErrBlocked);
    EXPECT_EQ(UiInputPickCtrlMenuItem(page, 3, -3), kUiOk);
    ASSERT_EQ(UiInputPickCtrlMenuItem(page, 3, item), kUiOk);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    EXPECT_EQ(picked, item);
}

TEST_F(UiLoop, MouseReleaseIsReportedOnlyWithExtendedMouseEvents)
{
    int page = Load(3);
    ASSERT_EQ(DiscardPanel(main_), kUiOk);
    ASSERT_EQ(DisplayPanel(page), kUiOk);
    // Refused before EnableExtendedMouseEvents. The same call succeeds after it, so the order of
    // these lines is the point of the test.
    EXPECT_EQ(UiInputMouseUp(page, 3, UI_MOUSE_LEFT, 40, 30), kUiErrBlocked);
    ASSERT_EQ(EnableExtendedMouseEvents(page, 3, 0.2), kUiOk);
    ASSERT_EQ(UiInputSelectTableRange(page, 3, MakeRect(2, 2, 1, 3)), kUiOk);
    ASSERT_EQ(UiInputMouseUp(page, 3, UI_MOUSE_LEFT, 40, 30), kUiOk);
    ASSERT_EQ(UiInputMouseMove(page, 3, 41, 30), kUiOk);
    // Queued right behind the first move, well inside the 0.2 s interval given above, so the
    // callback hears of one move out of two.
    ASSERT_EQ(UiInputMouseMove(page, 3, 42, 30), kUiOk);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    EXPECT_EQ(Rec().Count('c', EVENT_LEFT_CLICK_UP), 1);
    EXPECT_EQ(Rec().Count('c', EVENT_MOUSE_POINTER_MOVE), 1) << "the second move came within 0.2 s";
    Rect sel;
    ASSERT_EQ(GetTableSelection(page, 3, &sel), kUiOk);
    EXPECT_EQ(sel.width, 3);
}

TEST_F(UiLoop, ACellEditSetsTheActiveCellAndReportsRowAndColumn)
{
    int page = Load(3);
    ASSERT_EQ(DiscardPanel(main_), kUiOk);
    ASSERT_EQ(DisplayPanel(page), kUiOk);
    // The refused value leaves no trace: the two events counted below both belong to the valid
    // edit.
    EXPECT_EQ(UiInputSetTableCellVal(page, 3, MakePoint(4, 2), 150), kUiErrOutOfRange);
    ASSERT_EQ(UiInputSetTableCellVal(page, 3, MakePoint(4, 2), 12), kUiOk);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    std::vector<Seen> seen = Rec().Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].event, EVENT_VAL_CHANGED);
    // The event gives row, then column, the reverse of the point: MakePoint(4, 2) has x = 4 as the
    // column and y = 2 as the row, so e1 is 2 and e2 is 4.
    EXPECT_EQ(seen[0].e1, 2);
    EXPECT_EQ(seen[0].e2, 4);
    EXPECT_EQ(seen[1].event, EVENT_COMMIT);
    Point cell;
    ASSERT_EQ(GetActiveTableCell(page, 3, &cell), kUiOk);
    EXPECT_EQ(cell.x, 4);
    EXPECT_EQ(cell.y, 2);
}

// ---------------------------------------------------------------- tab control

class UiTabs : public UiLoop {
protected:
    void SetUp() override
    {
        UiLoop::SetUp();
        // The canvas becomes the tab control in place and keeps its id, hence the check that 16
        // comes back.
        tab_ = EasyTab_ConvertFromCanvas(main_, 16);
        ASSERT_EQ(tab_, 16);
        // Each pair names a panel of the resource file and the variable that receives its handle.
        // The order matters: the first page becomes the active one.
        ASSERT_EQ(EasyTab_LoadPanels(main_, tab_, 1, kExample.c_str(), nullptr,
                                     {{3, &display_}, {30, &graph_}, {21, &sensors_}}),
                  kUiOk);
        // Routes the tab control's events to the recorder, where they appear as kind 'c'.
        ASSERT_EQ(SetCtrlAttribute(main_, tab_, ATTR_CALLBACK_FUNCTION_POINTER, static_cast<CtrlCallbackPtr>(CtrlCb)), kUiOk);
    }
    int Active()
    {
        int page = -1;
        // EXPECT rather than ASSERT, since ASSERT needs a function that returns void. A failed
        // call leaves -1, which matches no page handle.
        EXPECT_EQ(EasyTab_GetAttribute(main_, tab_, EASYTAB_ATTR_ACTIVE_PANEL, &page), kUiOk);
        return page;
    }
    int tab_ = 0, display_ = 0, graph_ = 0, sensors_ = 0;
};

TEST_F(UiTabs, PagesLoadInOneCallAndTheFirstIsActive)
{
    EXPECT_GT(display_, 0);
    EXPECT_GT(graph_, 0);
    EXPECT_EQ(Active(), display_);
    char label[32];
    ASSERT_EQ(EasyTab_GetTabAttribute(main_, tab_, graph_, EASYTAB_ATTR_LABEL_TEXT, label), kUiOk);
    EXPECT_STREQ(label, "Graph");
    int color, parent;
    ASSERT_EQ(EasyTab_GetTabAttribute(main_, tab_, graph_, EASYTAB_ATTR_TAB_COLOR, &color), kUiOk);
    EXPECT_EQ(color, 0xCDB5CD);
    ASSERT_EQ(GetPanelAttribute(graph_, ATTR_PANEL_PARENT, &parent), kUiOk);
    EXPECT_EQ(parent, main_);
    int bad = 0;
    // A page that cannot be loaded reports twice: as the return value and in the variable meant
    // for its handle. A caller that keeps only the variable must therefore check that it is
    // positive.
    EXPECT_EQ(EasyTab_LoadPanels(main_, tab_, 1, kExample.c_str(), nullptr, {{99, &bad}}), kUiErrResource);
    EXPECT_EQ(bad, kUiErrResource);
}

TEST_F(UiTabs, CodeSelectsAPageWithoutAnEventTheUserWithOne)
{
    ASSERT_EQ(EasyTab_SetAttribute(main_, tab_, EASYTAB_ATTR_ACTIVE_PANEL, graph_), kUiOk);
    EXPECT_EQ(Active(), graph_);
    ASSERT_EQ(UiInputSelectTab(main_, tab_, sensors_), kUiOk);
    // The switch is done as soon as the input call returns. Only the event waits for the loop.
    EXPECT_EQ(Active(), sensors_);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    std::vector<Seen> seen = Rec().Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].event, EVENT_ACTIVE_TAB_CHANGE);
    // e1 is the page now active and e2 the one left. With a single record in all, the earlier
    // selection from code queued nothing.
    EXPECT_EQ(seen[0].e1, sensors_);
    EXPECT_EQ(seen[0].e2, graph_);
    int visible;
    ASSERT_EQ(GetPanelAttribute(graph_, ATTR_VISIBLE, &visible), kUiOk);
    EXPECT_EQ(visible, 0) << "only the active page shows";
}

TEST_F(UiTabs, ADimmedOrHiddenTabCannotBeChosenAndHidingTheActiveMovesOn)
{
    ASSERT_EQ(EasyTab_SetTabAttribute(main_, tab_, graph_, EASYTAB_ATTR_DIMMED, 1), kUiOk);
    EXPECT_EQ(UiInputSelectTab(main_, tab_, graph_), kUiErrBlocked);
    ASSERT_EQ(EasyTab_SetAttribute(main_, tab_, EASYTAB_ATTR_DIMMED, 1), kUiOk);
    EXPECT_EQ(UiInputSelectTab(main_, tab_, sensors_), kUiErrBlocked);
    // display_ is the active page here, so the refusal comes from the dimmed tab control around it
    // and not from the page being out of view.
    EXPECT_EQ(UiInputSetVal(display_, 2, 1), kUiErrBlocked) << "the page of a dimmed tab control";
    ASSERT_EQ(EasyTab_SetAttribute(main_, tab_, EASYTAB_ATTR_DIMMED, 0), kUiOk);
    ASSERT_EQ(EasyTab_SetTabAttribute(main_, tab_, display_, EASYTAB_ATTR_VISIBLE, 0), kUiOk);
    // graph_ is still dimmed from the first step. Dimming keeps the user from choosing a tab, but
    // does not keep it from becoming active when the active one is hidden.
    EXPECT_EQ(Active(), graph_);
    EXPECT_EQ(UiInputSelectTab(main_, tab_, display_), kUiErrBlocked);
    // A hidden page cannot be made active from code either, and the error differs from the one
    // user input gets.
    EXPECT_EQ(EasyTab_SetAttribute(main_, tab_, EASYTAB_ATTR_ACTIVE_PANEL, display_), kUiErrBadArgument);
    EXPECT_EQ(UiInputSetVal(sensors_, 2, 21), kUiErrBlocked) << "a page that is not active";
    ASSERT_EQ(DiscardPanel(graph_), kUiOk);
    // With display_ hidden and graph_ discarded, sensors_ is the one page left to move to.
    EXPECT_EQ(Active(), sensors_);
    EXPECT_EQ(EasyTab_GetTabAttribute(main_, tab_, graph_, EASYTAB_ATTR_VISIBLE, &tab_), kUiErrBadPanel);
}

TEST_F(UiTabs, DiscardingTheMainPanelDiscardsItsPagesAndMenuBar)
{
    // Fetched before the discard, since the panel can no longer be asked for its bar afterwards.
    int bar = GetPanelMenuBar(main_);
    ASSERT_EQ(DiscardPanel(main_), kUiOk);
    EXPECT_EQ(SetCtrlVal(display_, 3, 1), kUiErrBadPanel);
    EXPECT_EQ(SetMenuBarAttribute(bar, 3, ATTR_CHECKED, 1), kUiErrBadMenu);
}

// ---------------------------------------------------------------- timers

struct Ticks {
    // Held by the tick callback, by the condition TicksAtLeast and by the clearing in SetUp.
    std::mutex mu;
    // The time each tick began, taken before any sleep inside it.
    std::vector<double> at;
    std::vector<std::thread::id> threads;
    int n = 0;
};
// Global because the tick callback is a plain function, and its data pointer already serves as a
// switch.
Ticks gTicks;

// Records ticks and ignores other events, so n counts ticks alone. A non-null data pointer makes
// the first tick long; what it points to is not read.
int TickCb(int, int, int event, void *data, int, int)
{
    if (event != EVENT_TIMER_TICK) return 0;
    std::lock_guard<std::mutex> lock(gTicks.mu);
    gTicks.at.push_back(Now());
    gTicks.threads.push_back(std::this_thread::get_id());
    ++gTicks.n;
    if (data != nullptr && gTicks.n == 1) std::this_thread::sleep_for(250ms);  // one long tick
    return 0;
}

// A condition for UiTestRunUntil. The argument points to the wanted count, an int of the caller
// that must live until the run ends.
int TicksAtLeast(void *n)
{
    std::lock_guard<std::mutex> lock(gTicks.mu);
    return gTicks.n >= *static_cast<int *>(n);
}

class UiTimers : public UiLoop {
protected:
    void SetUp() override
    {
        UiLoop::SetUp();
        // gTicks outlives a test, so the ticks of the one before have to be cleared, and before
        // the new callback is installed.
        std::lock_guard<std::mutex> lock(gTicks.mu);
        gTicks.at.clear();
        gTicks.threads.clear();
        gTicks.n = 0;
        ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_CALLBACK_FUNCTION_POINTER, static_cast<CtrlCallbackPtr>(TickCb)), kUiOk);
    }
};

TEST_F(UiTimers, ATimerTicksOnTheUiThreadOnlyWhileEnabledAndUndimmed)
{
    EXPECT_EQ(UiTestRunFor(0.2), kUiOk);
    EXPECT_EQ(gTicks.n, 0) << "disabled in the file";
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_ENABLED, 1), kUiOk);
    int want = 3;
    ASSERT_EQ(UiTestRunUntil(TicksAtLeast, &want, 10), kUiOk);
    for (std::thread::id t : gTicks.threads) EXPECT_EQ(t, ui_);
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_DIMMED, 1), kUiOk);
    // Taken after the timer is dimmed, so ticks from before do not count against it. The timer is
    // still enabled; dimming alone has to stop it.
    int had = gTicks.n;
    EXPECT_EQ(UiTestRunFor(0.2), kUiOk);
    EXPECT_EQ(gTicks.n, had);
}

TEST_F(UiTimers, ATickThatFallsDueWhileTheLastOneRunsIsDropped)
{
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_CALLBACK_DATA, static_cast<void *>(&gTicks)), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_INTERVAL, 0.02), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_ENABLED, 1), kUiOk);
    // Six ticks give starts at[0] to at[5]. The check begins with the gap from at[1] to at[2],
    // because the gap before it spans the long tick; that leaves at least four gaps. Each must
    // reach 10 ms, half the interval, which a burst of made-up ticks would not.
    int want = 6;
    ASSERT_EQ(UiTestRunUntil(TicksAtLeast, &want, 10), kUiOk);
    std::lock_guard<std::mutex> lock(gTicks.mu);
    // 250 ms in the first tick let twelve ticks fall due; none is made up afterwards.
    for (size_t i = 2; i < gTicks.at.size(); ++i)
        EXPECT_GE(gTicks.at[i] - gTicks.at[i - 1], 0.01) << "tick " << i << " came in a burst";
}

TEST_F(UiTimers, ATimerMayDiscardItselfInItsOwnTick)
{
    auto cb = [](int panel, int control, int event, void *, int, int) {
        if (event == EVENT_TIMER_TICK) {
            // The control no longer exists when the next line runs, but panel and control are
            // copies of its handles and can still be recorded.
            DiscardCtrl(panel, control);
            Rec().Add({'t', panel, control, event, 0, 0, std::this_thread::get_id()});
        }
        return 0;
    };
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_CALLBACK_FUNCTION_POINTER, static_cast<CtrlCallbackPtr>(cb)), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_INTERVAL, 0.01), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_ENABLED, 1), kUiOk);
    // Room for about thirty ticks at 0.01 s, so the single one recorded shows that the timer
    // really stopped.
    EXPECT_EQ(UiTestRunFor(0.3), kUiOk);
    EXPECT_EQ(Rec().Count('t'), 1);
    EXPECT_EQ(SetCtrlAttribute(main_, 17, ATTR_ENABLED, 1), kUiErrBadControl);
}

TEST_F(UiTimers, ResetTimerStartsTheIntervalAfresh)
{
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_INTERVAL, 0.3), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 17, ATTR_ENABLED, 1), kUiOk);
    double start = Now();
    // Four rounds of 0.1 s add up to 0.4 s, more than the 0.3 s interval. Without the resets a
    // tick would fall due within the loop.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(UiTestRunFor(0.1), kUiOk);
        ASSERT_EQ(ResetTimer(main_, 17), kUiOk);
    }
    EXPECT_EQ(gTicks.n, 0) << "reset every 0.1 s, a 0.3 s timer never falls due";
    int want = 1;
    ASSERT_EQ(UiTestRunUntil(TicksAtLeast, &want, 10), kUiOk);
    // The last reset comes about 0.4 s after start, so the tick is due near 0.7 s. The bound of
    // 0.6 leaves slack for timing.
    EXPECT_GE(gTicks.at[0] - start, 0.6);
    EXPECT_EQ(ResetTimer(main_, 5), kUiErrBadControl) << "not a timer";
}

// ---------------------------------------------------------------- pop-ups

struct Answer {
    std::atomic<int> asked{0};
    std::thread::id thread;
    // What Respond reports as the button pressed. 1 is the confirming answer of ConfirmPopup;
    // tests set other values for other buttons or file results.
    int result = 1;
    std::string text;
    UiPopupRequest last{};
    // Own copies of the texts, so a test can compare them after the pop-up has returned.
    std::string lastTitle, lastMessage, lastButton2;
};

// Stands in for the user: notes the thread and the request, then fills the reply from the Answer
// passed as ctx. That Answer is a local of the test and must outlive the pop-ups it serves.
int Respond(void *ctx, const UiPopupRequest *req, UiPopupReply *reply)
{
    Answer *a = static_cast<Answer *>(ctx);
    a->thread = std::this_thread::get_id();
    a->last = *req;
    a->lastTitle = req->title;
    a->lastMessage = req->message;
    // An absent button is a null pointer, and building a std::string from null is undefined, hence
    // the empty text instead.
    a->lastButton2 = req->buttons[1] ? req->buttons[1] : "";
    reply->result = a->result;
    std::snprintf(reply->text, sizeof reply->text, "%s", a->text.c_str());
    a->asked.fetch_add(1);
    return 0;
}

// Runs in the thread pool. It writes the answer through data, so that int must stay alive until
// the wait for the function has ended.
int WorkerConfirms(void *data)
{
    *static_cast<int *>(data) = ConfirmPopup("System Information", "Are you sure to exit?");
    return 0;
}

// A condition for UiTestRunUntil. The pointer must be to a std::atomic<bool>, as another thread
// sets it.
int Flag(void *p) { return static_cast<std::atomic<bool> *>(p)->load() ? 1 : 0; }

TEST_F(UiLoop, APopupFromAWorkerBlocksItAndIsAnsweredOnTheUiThread)
{
    Answer a;
    ASSERT_EQ(UiTestSetPopupResponder(Respond, &a), kUiOk);
    std::atomic<bool> done{false};
    // A plain int is enough: the worker writes it before it ends, and the test reads it after the
    // join.
    int answer = -1;
    std::thread worker([&] {
        answer = ConfirmPopup("System Information", "Are you sure to exit?");
        done = true;
    });
    // The loop must run before the join. The worker is stuck in ConfirmPopup until this thread
    // answers, so joining first would leave both waiting for each other.
    ASSERT_EQ(UiTestRunUntil(Flag, &done, 10), kUiOk);
    worker.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(a.thread, ui_);
    EXPECT_EQ(a.last.kind, UI_POPUP_CONFIRM);
    EXPECT_EQ(a.lastMessage, "Are you sure to exit?");
}

TEST_F(UiLoop, APopupFromAWorkerIsServedWhileTheUiThreadWaitsInTheThreadPool)
{
    Answer a;
    ASSERT_EQ(UiTestSetPopupResponder(Respond, &a), kUiOk);
    int answer = -1;
    CmtThreadFunctionID id = 0;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, WorkerConfirms, &answer, &id), kCmtOk);
    // The option makes the wait serve pop-ups. Without it this thread would wait for the worker
    // while the worker waits for this thread.
    ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                                     OPT_TP_PROCESS_EVENTS_WHILE_WAITING),
              kCmtOk);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(a.thread, ui_);
}

TEST_F(UiLoop, APopupFromAWorkerIsServedDuringADelayThatProcessesEvents)
{
    Answer a;
    ASSERT_EQ(UiTestSetPopupResponder(Respond, &a), kUiOk);
    // Stays 0 until the pop-up has returned in the worker, so the check for a value above 0 comes
    // before the comparison with end.
    std::atomic<double> answeredAt{0};
    std::thread worker([&] {
        MessagePopup("System Information", "Software will be worked under offline");
        answeredAt = Now();
    });
    double start = Now();
    DelayWithEventProcessing(0.6);
    double end = Now();
    worker.join();
    // Asked for 0.6 s. Answering a pop-up must not cut the delay short; 0.01 s is allowed for
    // timing.
    EXPECT_GE(end - start, 0.59);
    ASSERT_GT(answeredAt.load(), 0);
    EXPECT_LT(answeredAt.load(), end) << "answered during the delay, not after it";
    EXPECT_EQ(a.asked.load(), 1);
}

TEST_F(UiLoop, EventsAreServedWhileTheUiThreadWaitsInTheThreadPool)
{
    // Queued before the wait, and no other call in this test runs the loop. The two events counted
    // at the end, click and commit, can only have been served inside the wait.
    ASSERT_EQ(UiInputClick(main_, 8), kUiOk);
    auto fn = [](void *) {
        std::this_thread::sleep_for(50ms);
        return 0;
    };
    CmtThreadFunctionID id = 0;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fn, nullptr, &id), kCmtOk);
    ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                                     OPT_TP_PROCESS_EVENTS_WHILE_WAITING),
              kCmtOk);
    CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id);
    EXPECT_EQ(Rec().Count('c'), 2);
}

// Relies on no responder being left over from another test; between tests the model is reset in
// both SetUp and TearDown.
TEST_F(UiLoop, WithoutAResponderPopupsAnswerAsCancelled)
{
    char path[256] = "unchanged";
    EXPECT_EQ(MessagePopup("t", "m"), kUiOk);
    EXPECT_EQ(ConfirmPopup("t", "m"), 0);
    EXPECT_EQ(FileSelectPopup("C:", "*.zorv_par", "*.zorv_par", "系统信息", VAL_LOAD_BUTTON, 0, 1, 1, 1, path),
              VAL_NO_FILE_SELECTED);
    EXPECT_EQ(DirSelectPopup("c:\\", "Please Select Directory", 1, 1, path), 0);
    char resp[UI_RESPONSE_SIZE(3)] = "x";
    // 0 means that no button was pressed, as buttons are numbered from 1.
    EXPECT_EQ(GenericMessagePopup("t", "m", "OK", "Cancel", nullptr, resp, 3, VAL_GENERIC_POPUP_INPUT_STRING, 1, 2), 0);
}

TEST_F(UiLoop, TheGenericPopupCarriesButtonsKeysAndTheTypedText)
{
    Answer a;
    a.result = 2;
    // Five characters against a limit of three, so "-20" is handed back.
    a.text = "-205x";
    ASSERT_EQ(UiTestSetPopupResponder(Respond, &a), kUiOk);
    char resp[UI_RESPONSE_SIZE(3)];
    int b = GenericMessagePopup("System Information", "Insert the value from -99 to 255", "Absolute", "Linear",
                                "Percentage", resp, 3,
                                VAL_GENERIC_POPUP_INPUT_STRING | VAL_GENERIC_POPUP_INPUT_FOCUS, 1, 0);
    EXPECT_EQ(b, 2);
    EXPECT_STREQ(resp, "-20") << "at most three characters";
    EXPECT_EQ(a.last.kind, UI_POPUP_GENERIC);
    EXPECT_EQ(a.last.enterButton, 1);
    EXPECT_EQ(a.last.escapeButton, 0);
    EXPECT_EQ(a.last.maxResponseLength, 3);
    EXPECT_EQ(a.lastButton2, "Linear");
    // Presses a third button. The next call offers two, so the answer has to come back as 0 and
    // not as a number without a button.
    a.result = 3;
    EXPECT_EQ(GenericMessagePopup("t", "m", "OK", "Cancel", "", resp, 3, VAL_GENERIC_POPUP_INPUT_STRING, 1, 2), 0)
        << "no third button: nothing pressed";
    EXPECT_EQ(GenericMessagePopup("t", "m", "OK", nullptr, nullptr, resp, 3, 0, 2, 0), kUiErrBadArgument)
        << "Enter names a button that is not there";
}

TEST_F(UiLoop, AnAnswerIsCountedInCharactersAndNeverCutInsideOne)
{
    Answer a;
    ASSERT_EQ(UiTestSetPopupResponder(Respond, &a), kUiOk);
    // max counts characters, not bytes. Four four-byte characters with a limit of 3 give twelve
    // bytes. In the row of stray bytes the first four count as one character and the fifth as the
    // second, so with a limit of 2 the x would be the third and is cut.
    struct Case {
        const char *typed;
        int max;
        const char *want;
    } cases[] = {
        {"abcdef", 3, "abc"},
        {"参数文件名", 3, "参数文"},
        {"éééé", 3, "ééé"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 3,
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},  // four bytes a character
        {"a参b", 3, "a参b"},
        {"\x80\x80\x80\x80\x80xyz", 2, "\x80\x80\x80\x80\x80"},  // stray bytes: at most four a character
        {"参数", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        a.text = c.typed;
        // Sized for the largest max in the table, which is 3. A new row with a higher limit needs
        // bigger buffers here and below.
        char prompt[UI_RESPONSE_SIZE(3)];
        // Filled with a visible character so that a missing terminator shows up in the comparison.
        std::memset(prompt, '#', sizeof prompt);
        EXPECT_EQ(PromptPopup("t", "m", prompt, c.max), 1);
        EXPECT_STREQ(prompt, c.want);
        char generic[UI_RESPONSE_SIZE(3)];
        EXPECT_EQ(GenericMessagePopup("t", "m", "OK", nullptr, nullptr, generic, c.max,
                                      VAL_GENERIC_POPUP_INPUT_STRING, 1, 0),
                  1);
        EXPECT_STREQ(generic, c.want);
    }
    // 40 Chinese characters into the settings-file name's 99.
    std::string forty;
    // Three bytes each in UTF-8, so the text takes 120 bytes. A limit of 99 counted in bytes would
    // cut it; counted in characters, all 40 fit.
    for (int i = 0; i < 40; ++i) forty += "车";
    a.text = forty;
    char name[UI_RESPONSE_SIZE(99)];
    EXPECT_EQ(GenericMessagePopup("t", "m", "OK", "Cancel", nullptr, name, 99, VAL_GENERIC_POPUP_INPUT_STRING, 1, 2), 1);
    EXPECT_EQ(std::string(name), forty);
    EXPECT_EQ(PromptPopup("t", "m", name, UI_RESPONSE_MAX + 1), kUiErrBadArgument);
}

TEST_F(UiLoop, AFileChosenIntoTooSmallABufferIsNotHandedOnCut)
{
    Answer a;
    a.result = VAL_EXISTING_FILE_SELECTED;
    a.text = "/home/fitter/settings/a-rather-long-name.zorv_par";
    ASSERT_EQ(UiTestSetPopupResponder(Respond, &a), kUiOk);
    // The path has 49 characters and needs 50 bytes. The call fails and leaves the buffer empty,
    // since the first 15 characters would name a different file.
    char small[16] = "x";
    EXPECT_EQ(FileSelectPopup("", "", "*.zorv_par", "t", VAL_LOAD_BUTTON, 0, 1, 1, 0, small), kUiErrTruncated);
    EXPECT_STREQ(small, "");
    char path[256];
    EXPECT_EQ(FileSelectPopup("", "", "*.zorv_par", "t", VAL_LOAD_BUTTON, 0, 1, 1, 0, path), VAL_EXISTING_FILE_SELECTED);
    EXPECT_EQ(std::string(path), a.text);
    EXPECT_EQ(std::string(a.last.fileTypeList), "*.zorv_par");
}

TEST_F(UiLoop, AResetAnswersAWaitingPopupAsCancelled)
{
    Answer a;
    ASSERT_EQ(UiTestSetPopupResponder(Respond, &a), kUiOk);
    std::atomic<int> answer{-1};
    // This thread does not run the loop, so the pop-up stays unanswered and the worker blocked
    // until the reset.
    std::thread worker([&] { answer = ConfirmPopup("t", "m"); });
    while (UiTestWaitingPopupCount() == 0) std::this_thread::sleep_for(1ms);
    // Must come after the pop-up is seen waiting. A reset that ran earlier would find nothing to
    // cancel, and the worker would then block with nobody to answer it.
    ASSERT_EQ(UiTestReset(), kUiOk);
    worker.join();
    EXPECT_EQ(answer.load(), 0);
    // The cancelled answer comes from the reset itself, although a responder was installed.
    EXPECT_EQ(a.asked.load(), 0);
}

// ---------------------------------------------------------------- loop

TEST_F(UiLoop, DeferredCallsRunOnTheUiThread)
{
    static std::thread::id ran;
    std::thread worker([] {
        PostDeferredCall([](void *) { ran = std::this_thread::get_id(); }, nullptr);
    });
    // The join ends before the loop runs, so posting a call does not wait for it to be carried
    // out.
    worker.join();
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    EXPECT_EQ(ran, ui_);
    EXPECT_EQ(PostDeferredCall(nullptr, nullptr), kUiErrBadArgument);
}

TEST_F(UiLoop, QuitEndsRunUserInterfaceOnceTheCallbackReturns)
{
    static int afterQuit = 0;
    afterQuit = 0;
    auto cb = [](int, int, int event, void *, int, int) {
        if (event == EVENT_COMMIT) {
            QuitUserInterface(7);
            // The outer loop is still on the stack after the quit request, so a nested one is
            // refused. The callback then runs on to its end, which afterQuit records.
            EXPECT_EQ(RunUserInterface(), kUiErrBusy);
            ++afterQuit;
        }
        return 0;
    };
    ASSERT_EQ(SetCtrlAttribute(main_, 8, ATTR_CALLBACK_FUNCTION_POINTER, static_cast<CtrlCallbackPtr>(cb)), kUiOk);
    ASSERT_EQ(UiInputClick(main_, 8), kUiOk);
    // Both clicks are queued before the loop starts. The quit during the first commit keeps the
    // second commit from being delivered, so the callback counts once.
    ASSERT_EQ(UiInputClick(main_, 8), kUiOk);
    EXPECT_EQ(RunUserInterface(), 7);
    EXPECT_EQ(afterQuit, 1) << "the second click waits for the next loop";
}

TEST_F(UiLoop, TheMainCallbackReceivesTheEndOfTask)
{
    static int ended = 0;
    ended = 0;
    auto cb = [](int, int, int event, void *, int, int) {
        if (event == EVENT_END_TASK) ++ended;
        return 0;
    };
    ASSERT_EQ(InstallMainCallback(cb, nullptr, 0), kUiOk);
    // Only queues the event: the callback runs in the loop on the next line.
    ASSERT_EQ(UiInputEndTask(), kUiOk);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
    EXPECT_EQ(ended, 1);
}

TEST_F(UiLoop, EndOfTaskWithoutAMainCallbackIsRefusedAndQueuesNothing)
{
    // The view then ends the loop itself, so a program without a main
    // callback still stops on SIGTERM.
    EXPECT_EQ(UiInputEndTask(), kUiErrNoSuchItem);
    EXPECT_EQ(UiTestRunUntilIdle(5), kUiOk);
}

TEST_F(UiLoop, ProcessSystemEventsServesNestedOnTheUiThreadAndNothingElsewhere)
{
    ASSERT_EQ(UiInputClick(main_, 8), kUiOk);
    // Off the user-interface thread the call succeeds but serves nothing, so the click stays
    // queued and the count is still 0 after the join.
    std::thread worker([] { EXPECT_EQ(ProcessSystemEvents(), kUiOk); });
    worker.join();
    EXPECT_EQ(Rec().Count('c'), 0);
    EXPECT_EQ(ProcessSystemEvents(), kUiOk);
    // The one click gives two events, left click and commit, both delivered by the single call
    // above.
    EXPECT_EQ(Rec().Count('c'), 2);
}

}  // namespace
