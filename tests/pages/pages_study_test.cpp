// Self-learning runs against the fake ECU: a whole run with its learned-value
// write, a run whose ECU falls silent after the learning, a run whose link is
// lost, an exit inside the writing window, and the small buttons of the page.
#include "tests/pages/pages_support.h"

#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"

using namespace pagestest;

namespace {

class StudyRun : public LinkedProgram {
protected:
    void SetUp() override
    {
        LinkedProgram::SetUp();
        page_ = iDisplayPl[PAGE_ADAPTIVE];
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page_, EASYTAB_ATTR_VISIBLE, 1);
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, page_), kUiOk);
        Serve();
    }
    void Serve() { ASSERT_TRUE(RunUntil([] { return UiTestPendingCount() == 0; })); }
    int Attr(int control, int attribute) const
    {
        return shelltest::CtrlInt(page_, control, attribute);
    }
    bool TabsDimmed() const
    {
        int control = -1, other = -1;
        EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, &control);
        EasyTab_GetTabAttribute(iMainPl, iTabCtrl, iDisplayPl[PAGE_DISPLAY], EASYTAB_ATTR_DIMMED,
                                &other);
        return control != 0 || other != 0;
    }
    void Start()
    {
        Script({{UI_POPUP_CONFIRM, 1, ""}});
        ASSERT_EQ(UiInputClick(page_, STUDY_BTN_START), kUiOk);
        Serve();
        ASSERT_TRUE(RunUntil([&] { return Attr(STUDY_BTN_START, ATTR_DIMMED) == 1; }));
    }
    // Serves the run, pressing Ready whenever the ECU waits for it, until
    // pred holds.
    bool RunPressingReady(const std::function<bool()> &pred, double seconds = 40)
    {
        double last = 0;
        return RunUntil(
            [&] {
                if (pred())
                    return true;
                const double now = zorvtest::FakeEcu::Now();
                if (Attr(STUDY_BTN_READY, ATTR_DIMMED) == 0 && now - last > 0.6 &&
                    Attr(STUDY_TIMER_POLL, ATTR_ENABLED) == 1) {
                    last = now;
                    UiInputClick(page_, STUDY_BTN_READY);
                }
                return false;
            },
            seconds);
    }
    bool Writing() const { return Attr(STUDY_TIMER_WRITE, ATTR_ENABLED) == 1; }
    // The run has ended on the page: nothing runs, nothing is dimmed.
    bool Idle() const
    {
        return Attr(STUDY_TIMER_POLL, ATTR_ENABLED) == 0 &&
               Attr(STUDY_TIMER_WRITE, ATTR_ENABLED) == 0 &&
               Attr(STUDY_TIMER_EXIT, ATTR_ENABLED) == 0 &&
               Attr(STUDY_BTN_START, ATTR_DIMMED) == 0 && Attr(STUDY_BTN_EXIT, ATTR_DIMMED) == 0 &&
               !TabsDimmed();
    }
    // Log indexes of the frames of the learned-value write: the ten words
    // before its first K-table block and the two blocks; empty when no
    // block came after from.
    std::vector<size_t> LearnedWrite(const std::vector<zorvtest::FakeEcuFrame> &log, size_t from)
    {
        for (size_t j = from; j < log.size(); ++j)
            if (j >= 10 && log[j].cmd() == CMD_WRITE_EEPROM_BLOCK && log[j].bytes[1] == 148) {
                std::vector<size_t> at;
                for (size_t i = j - 10; i < log.size() && at.size() < 12; ++i)
                    at.push_back(i);
                return at;
            }
        return {};
    }
    int page_ = 0;
};

bool IsLiveOrPoll(const zorvtest::FakeEcuFrame &f)
{
    const uint8_t c = f.cmd();
    return c == CMD_READ_LIVE_DATA || c == CMD_READ_LIVE_STATUS || c == CMD_STUDY_POLL ||
           c == CMD_READ_KMAIN_PARAMS;
}

}  // namespace

TEST_F(StudyRun, AWholeRunWritesTheLearnedValuesWithNoPollBetween)
{
    const size_t from = ecu_.receivedCount();
    Start();
    ASSERT_TRUE(RunPressingReady([&] { return Writing(); }));
    const int watchdog = shelltest::CtrlInt(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED);
    // The write, then the exit timer's exit and its reply.
    ASSERT_TRUE(RunUntil([&] { return Attr(STUDY_TIMER_EXIT, ATTR_ENABLED) == 1; }, 20));
    EXPECT_EQ(Attr(STUDY_TIMER_POLL, ATTR_ENABLED), 1);
    EXPECT_EQ(shelltest::CtrlInt(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED), watchdog);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 20));
    EXPECT_EQ(ecu_.studyStep(), 0);

    // Ten words in address order, then the 72 K cells twice, nothing between.
    const std::vector<zorvtest::FakeEcuFrame> log = ecu_.received();
    const std::vector<size_t> at = LearnedWrite(log, from);
    ASSERT_EQ(at.size(), 12u);
    const unsigned k = unsigned(stStudy.iStudyK.load());
    const unsigned b = unsigned(stStudy.iStudyB.load());
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(log[at[i]].bytes, WordFrame(EE_KB_K_MAIN + 2 * i, k));
        EXPECT_EQ(log[at[5 + i]].bytes, WordFrame(EE_KB_T_OFFSET + 2 * i, b));
    }
    std::vector<unsigned> cells;
    for (int r = 2; r <= 13; ++r)
        for (int c = 2; c <= 7; ++c) {
            int v = 0;
            GetTableCellVal(iDisplayPl[PAGE_MAP], MAP_TABLE, MakePoint(c, r), &v);
            cells.push_back(unsigned(v));
        }
    const Bytes block = RunFrame(EE_MAP_K_BODY, cells);
    EXPECT_EQ(block[1], 148);
    EXPECT_EQ(log[at[10]].bytes, block);
    EXPECT_EQ(log[at[11]].bytes, block);
    EXPECT_GE(log[at[10]].t - log[at[9]].t, 1.7);
    EXPECT_GE(log[at[11]].t - log[at[10]].t, 0.7);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_FALSE(IsLiveOrPoll(log[at[i]])) << i;
    EXPECT_EQ(ecu_.eeprom(EE_KB_T_OFFSET + 8), b);
    EXPECT_EQ(ecu_.eeprom(EE_MAP_K_BODY + 142), cells.back());
    // Exactly one exit, sent by the exit timer.
    size_t exits = 0;
    for (size_t i = at[11]; i < log.size(); ++i)
        exits += log[i].cmd() == CMD_STUDY_EXIT;
    EXPECT_EQ(exits, 1u);
    EXPECT_EQ(Unexpected(), 0);
}

TEST_F(StudyRun, AnEcuSilentAfterTheLearningLeavesThePageIdle)
{
    Start();
    ASSERT_TRUE(RunPressingReady([&] { return Writing(); }));
    ecu_.setSilent(true);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    EXPECT_EQ(Attr(STUDY_NOW_STEP, ATTR_CTRL_VAL), 0);
    int menuDimmed = -1;
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &menuDimmed);
    EXPECT_EQ(menuDimmed, 0);
    EXPECT_NE(shelltest::CtrlText(iMainPl, MAIN_STATUS_BOX).find("did not answer"),
              std::string::npos);
}

TEST_F(StudyRun, ALinkLostDuringARunEndsItAndGivesTheWindowBack)
{
    Start();
    // Step 1 waits for Ready; then the ECU's adapter is unplugged.
    ASSERT_TRUE(RunUntil([&] { return Attr(STUDY_BTN_READY, ATTR_DIMMED) == 0; }, 20));
    ClearShown();
    ASSERT_TRUE(ecu_.unplug(600));
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 20));
    EXPECT_EQ(Attr(STUDY_NOW_STEP, ATTR_CTRL_VAL), 0);
    int menuDimmed = -1;
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &menuDimmed);
    EXPECT_EQ(menuDimmed, 0);
    // The message of an exit the ECU leaves unanswered, then the neutral K-B.
    std::vector<std::string> messages;
    for (const Shown &m : ShownPopups())
        messages.push_back(m.message);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "The ECU did not answer the end of the self-learning. The run is closed "
                           "here; check the connection.");
    EXPECT_NE(messages[1].find("neutral"), std::string::npos);
}

TEST_F(StudyRun, ExitInsideTheWritingWindowWritesNoLearnedValues)
{
    const size_t from = ecu_.receivedCount();
    Start();
    ASSERT_TRUE(RunPressingReady([&] { return Writing(); }));
    ClearShown();
    Script({{UI_POPUP_CONFIRM, 1, ""}});
    ASSERT_EQ(UiInputClick(page_, STUDY_BTN_EXIT), kUiOk);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 20));
    // Past the write timer's interval: still no learned write.
    EXPECT_FALSE(RunUntil([&] { return !LearnedWrite(ecu_.received(), from).empty(); }, 1.5));
    EXPECT_EQ(ecu_.studyStep(), 0);
    // The fitter is told that the start left the K-B table neutral.
    bool warned = false;
    for (const Shown &s : ShownPopups())
        warned = warned || s.message.find("neutral") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(StudyRun, AWriteThatDoesNotGoOutStopsAndGoesAgainOnReady)
{
    Start();
    ASSERT_TRUE(RunPressingReady([&] { return Writing(); }));
    // The link sends nothing: the ring does not drain within its wait.
    ucComTxRxTask_Wait.store(1);
    ClearShown();
    ASSERT_TRUE(RunUntil([] { return LastMessage().find("could not all") != std::string::npos; },
                         20));
    EXPECT_EQ(Attr(STUDY_BTN_READY, ATTR_DIMMED), 0);
    EXPECT_EQ(Attr(STUDY_TIMER_EXIT, ATTR_ENABLED), 0);
    EXPECT_EQ(Attr(STUDY_TIMER_POLL, ATTR_ENABLED), 0);
    ucComTxRxTask_Wait.store(0);
    LinkWake();
    // Ready writes the kept values again, whole, and the run closes.
    const size_t from = ecu_.receivedCount();
    ASSERT_EQ(UiInputClick(page_, STUDY_BTN_READY), kUiOk);
    ASSERT_TRUE(RunUntil([&] { return Idle(); }, 30));
    const std::vector<zorvtest::FakeEcuFrame> log = ecu_.received();
    const std::vector<size_t> at = LearnedWrite(log, from);
    ASSERT_EQ(at.size(), 12u);
    EXPECT_EQ(log[at[0]].bytes, WordFrame(EE_KB_K_MAIN, unsigned(stStudy.iStudyK.load())));
    EXPECT_EQ(log[at[9]].bytes, WordFrame(EE_KB_T_OFFSET + 8, unsigned(stStudy.iStudyB.load())));
    EXPECT_EQ(log[at[11]].bytes[1], 148);
    EXPECT_EQ(log[at[11]].bytes, log[at[10]].bytes);
}

TEST_F(StudyRun, NoSendsNothingAndTheSmallButtonsSendNothing)
{
    // The show timer has made the tab visible and the settings-file items usable.
    ASSERT_TRUE(RunUntil([&] { return Attr(STUDY_TIMER_SHOW, ATTR_ENABLED) == 0; }));
    EXPECT_EQ(shelltest::TabInt(page_, EASYTAB_ATTR_VISIBLE), 1);
    for (int item : {MENU_SAVE_PARAMS, MENU_LOAD_PARAMS}) {
        int dimmed = -1;
        GetMenuBarAttribute(iMainMenuBar, item, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 0) << item;
    }
    Script({{UI_POPUP_CONFIRM, 0, ""}});
    const size_t from = ecu_.receivedCount();
    ASSERT_EQ(UiInputClick(page_, STUDY_BTN_START), kUiOk);
    ASSERT_EQ(UiInputClick(page_, STUDY_BTN_CLEAR), kUiOk);
    Serve();
    EXPECT_EQ(shelltest::CtrlText(page_, STUDY_TEXTBOX),
              "The previous information is removed, please continue to operate according with "
              "instruction.");
    // The view switch (its button hidden by the layout) shows one view, and
    // two switches the first again.
    const int table = Attr(STUDY_TEXTBOX, ATTR_VISIBLE);
    STUDY_CALLBACK(page_, STUDY_BTN_VIEW, EVENT_LEFT_CLICK, nullptr, 0, 0);
    EXPECT_NE(Attr(STUDY_TEXTBOX, ATTR_VISIBLE), table);
    EXPECT_NE(shelltest::CtrlInt(page_, iStudyTableID, ATTR_VISIBLE),
              Attr(STUDY_TEXTBOX, ATTR_VISIBLE));
    STUDY_CALLBACK(page_, STUDY_BTN_VIEW, EVENT_LEFT_CLICK, nullptr, 0, 0);
    EXPECT_EQ(Attr(STUDY_TEXTBOX, ATTR_VISIBLE), table);
    const std::vector<zorvtest::FakeEcuFrame> log = ecu_.received();
    for (size_t i = from; i < log.size(); ++i)
        EXPECT_NE(log[i].cmd(), CMD_STUDY_START);
    EXPECT_EQ(AnswersLeft(), 0u);
}
