// The self-learning replies as a whole run arrives: start, the poll
// sub-codes, ready, the learned values with the new K table, exit; an early
// exit and a second run; the K-B defaults that a start queues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/page_ids.h"
#include "link/link.h"
#include "pages/pages.h"
#include "shell/shell.h"
#include "tests/decode/decode_support.h"
#include "tests/shell/shell_support.h"

using namespace decodetest;

namespace {

// Index passed to Page(), which looks the panel handle up in iDisplayPl; it is not itself a panel
// handle.
constexpr int ADAPTIVE = 14;

// The windows are started once for the suite and shared by its tests, so SetUp has to put back
// whatever an earlier test left in the controls. Replies enter as complete frames through Feed,
// and the checks read the results back from the controls, the globals stInf and stStudy, and the
// transmit queue.
class DecodeStudy : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartWindows(); }
    static void TearDownTestSuite() { StopWindows(); }
    void SetUp() override
    {
        ResetDecoder();
        ucLanguage.store(LANG_ENGLISH);
        ResetTextBox(Page(ADAPTIVE), STUDY_TEXTBOX, "");
        for (int timer : {STUDY_TIMER_POLL, STUDY_TIMER_WRITE, STUDY_TIMER_EXIT})
            SetCtrlAttribute(Page(ADAPTIVE), timer, ATTR_ENABLED, 0);
        for (int button : {STUDY_BTN_START, STUDY_BTN_READY, STUDY_BTN_EXIT})
            SetCtrlAttribute(Page(ADAPTIVE), button, ATTR_DIMMED, 0);
        // A start reply dims the menu bar and the other tabs; a test that ends in mid-run would
        // otherwise hand them on dimmed to the next one.
        DimAll(0);
    }
    void TearDown() override
    {
        // The Adaptive timers' ticks belong to the page callbacks of a later issue.
        for (int timer : {STUDY_TIMER_POLL, STUDY_TIMER_WRITE, STUDY_TIMER_EXIT})
            SetCtrlAttribute(Page(ADAPTIVE), timer, ATTR_ENABLED, 0);
    }
    static void DimAll(int dimmed)
    {
        SetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, dimmed);
        StudyDimOtherTabs(dimmed);
    }
    static int Timer(int timer) { return Attr(Page(ADAPTIVE), timer, ATTR_ENABLED); }
    static int Dimmed(int control) { return Attr(Page(ADAPTIVE), control, ATTR_DIMMED); }
    static int MenuDimmed()
    {
        // Begins at -1 so that a failed read matches neither the 0 nor the 1 that the tests
        // expect.
        int v = -1;
        GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &v);
        return v;
    }
    // The tabs of the other pages; the Adaptive page's own tab stays usable.
    static int TabsDimmed()
    {
        // Page 0 stands for the other tabs. If the Adaptive tab itself is dimmed the result is -1,
        // so a check for 0 or for 1 also proves that this tab stayed usable.
        int other = -1, own = -1;
        EasyTab_GetTabAttribute(iMainPl, iTabCtrl, Page(0), EASYTAB_ATTR_DIMMED, &other);
        EasyTab_GetTabAttribute(iMainPl, iTabCtrl, Page(ADAPTIVE), EASYTAB_ATTR_DIMMED, &own);
        return own == 0 ? other : -1;
    }
    static double Step() { return Num(Page(ADAPTIVE), STUDY_NOW_STEP); }
    static std::vector<std::string> Lines() { return TextBoxLines(Page(ADAPTIVE), STUDY_TEXTBOX); }
    static void Poll(const Bytes &data) { Feed(Reply(0x43, data)); }
    // The start reply to a request that was queued.
    static void Start(uint8_t status)
    {
        // The mark stands in for a start request sent earlier and must be set before the reply is
        // fed. ResetDecoder takes it away again, so it does not reach the next test.
        TxMarkAsked(CMD_STUDY_START);
        Feed(Reply(0x41, {status}));
    }
    // One table row as it travels in a poll reply: 32 consecutive words, 64 bytes. Row(2000) holds
    // 2000 to 2031, so a cell's value tells which column it came from.
    static Bytes Row(unsigned first)
    {
        Bytes b;
        for (unsigned i = 0; i < 32; ++i)
            b = Cat(b, Words({first + i}));
        return b;
    }
    // Columns count from 1, so word i of a row lands in column i + 1: with Row(4000) in table row
    // 4, column 5 reads 4004.
    static double StudyCell(int column, int row)
    {
        return Cell(Page(ADAPTIVE), iStudyTableID, column, row);
    }
};

}  // namespace

TEST_F(DecodeStudy, StartQueuesTheNeutralKbTableAndStartsPolling)
{
    const LinkStandIn link;
    Start(0);
    // Four frames back to back. Each has F0, a length that counts the bytes between itself and the
    // checksum, the payload, and the low byte of the sum of everything before it. The first two
    // carry five words of 1000 (E8 03) and five of 10000 (10 27); the last two carry one word of
    // each. The first sums to 1862, which leaves 0x46.
    const Bytes want = {0xF0, 0x0E, 0x6C, 0x05, 0x50, 0xF0, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03,
                        0xE8, 0x03, 0xE8, 0x03, 0x46, 0xF0, 0x0E, 0x6C, 0x05, 0x5A, 0xF0, 0x10,
                        0x27, 0x10, 0x27, 0x10, 0x27, 0x10, 0x27, 0x10, 0x27, 0xCC, 0xF0, 0x05,
                        0x6A, 0x0A, 0xF2, 0xE8, 0x03, 0x46, 0xF0, 0x05, 0x6A, 0x0C, 0xF2, 0x10,
                        0x27, 0x94};
    EXPECT_EQ(TxPending(), want);
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 1);
    EXPECT_EQ(Timer(STUDY_TIMER_WRITE), 0);
    EXPECT_EQ(Dimmed(STUDY_BTN_START), 1);
    EXPECT_EQ(Dimmed(STUDY_BTN_READY), 1);
    EXPECT_EQ(MenuDimmed(), 1);
    EXPECT_EQ(TabsDimmed(), 1);
    EXPECT_EQ(Num(Page(12), DIAG_SIGNAL_SELECT), 1);
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The rule above and below is exactly as long as the message, 55 characters.
    EXPECT_EQ(lines[0], std::string(55, '='));
    EXPECT_EQ(lines[1], "Into the self-tuning mode, please refer to the prompts!");
    EXPECT_EQ(lines[2], std::string(55, '='));
}

TEST_F(DecodeStudy, OtherStartStatusesShowOneLineAndQueueNothing)
{
    struct Status {
        uint8_t status;
        unsigned char language;
        const char *line;
    };
    // The wording depends on both the status and the language: 7 and 0x80 give the Chinese text
    // even in English and German, and language 12 gets the same line as LANG_CHINESE.
    const Status rows[] = {{1, LANG_ENGLISH, "Please check: The temperature of reducer is low , gas pressure is low!"},
                        {6, LANG_ENGLISH, "Please check: unknown fault!"},
                        {0xFF, LANG_ENGLISH, "System is in the auto-calibration mode Now!"},
                        {7, LANG_ENGLISH, "数据无效!"},
                        {0x80, LANG_GERMAN, "数据无效!"},
                        {4, LANG_CHINESE, "请检查:燃气压力偏低!"},
                        {4, 12, "请检查:燃气压力偏低!"}};
    for (const Status &r : rows) {
        ucLanguage.store(r.language);
        Start(r.status);
        EXPECT_EQ(Lines().back(), r.line);
        EXPECT_TRUE(TxPending().empty());
        EXPECT_EQ(Timer(STUDY_TIMER_POLL), 0);
        EXPECT_EQ(MenuDimmed(), 0);
    }
}

TEST_F(DecodeStudy, AWholeRunInOrder)
{
    ucLanguage.store(LANG_ENGLISH);
    Start(0);
    // Moving the read index up to the write index drops whatever the start queued.
    stUart.ucTxRd.store(stUart.ucTxWr.load());

    // Sub-code 1 asks for the first action by the user: it shows the prompt, enables Ready and
    // gives it the focus. The sub-codes 1, 11, 21, 31 and 41 move the step read-out to 5, 15, 25,
    // 35 and 45.
    Poll({1});
    EXPECT_EQ(Lines().back(), "Please turn off air conditioners, fans, lights and other loads, click Ready;");
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(Dimmed(STUDY_BTN_READY), 0);
    int active = 0;
    GetActiveCtrl(Page(ADAPTIVE), &active);
    EXPECT_EQ(active, STUDY_BTN_READY);
    const size_t afterStep1 = Lines().size();
    // stStudy.ucStep holds the sub-code last acted on, and a poll that brings the same one again
    // is dropped. Without that, repeated polling would add the prompt again and again.
    Poll({1});
    EXPECT_EQ(Lines().size(), afterStep1) << "a repeated sub-code is acted on once";

    // The ready reply closes the prompt: Ready is dimmed again while polling carries on to fetch
    // the next sub-code.
    Feed(Reply(0x42, {0}));
    EXPECT_EQ(Lines().back(), "auto-calibration to continue ...");
    EXPECT_EQ(Dimmed(STUDY_BTN_READY), 1);
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 1);

    Poll({2});
    EXPECT_EQ(Step(), 5);
    // Sub-code 11 carries two words and then two table rows, 133 data bytes with the sub-code. The
    // words go to the step 2 fields and the rows to table rows 1 and 2; 21, 31 and 41 fill the
    // next pairs, up to row 8.
    Poll(Cat(Cat(Cat(Bytes{11}, Words({700, 800})), Row(1000)), Row(2000)));
    EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_STEP2_A), 700);
    EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_STEP2_B), 800);
    EXPECT_EQ(StudyCell(1, 1), 1000);
    EXPECT_EQ(StudyCell(32, 2), 2031);
    EXPECT_EQ(Lines().back(), "Please open the fans, lights and click Ready");
    EXPECT_EQ(Step(), 15);
    Feed(Reply(0x42, {0}));
    Poll({13});
    Poll({3});
    EXPECT_EQ(Step(), 5) << "sub-code 3 after 11 sets the step back";
    Poll(Cat(Cat(Cat(Bytes{21}, Words({21, 22})), Row(3000)), Row(4000)));
    EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_STEP3_A), 21);
    EXPECT_EQ(StudyCell(5, 4), 4004);
    EXPECT_EQ(Step(), 25);
    EXPECT_EQ(Dimmed(STUDY_BTN_READY), 1) << "sub-code 21 shows no prompt";
    Poll({24});
    // This reply has three words before its rows where 11 and 21 have two, so the rows start two
    // bytes later in the data.
    Poll(Cat(Cat(Cat(Bytes{31}, Words({31, 32, 33})), Row(5000)), Row(6000)));
    EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_STEP4_C), 33);
    EXPECT_EQ(StudyCell(32, 6), 6031);
    EXPECT_EQ(Lines().back(), "Please turn off fans, lights and click Ready;");
    EXPECT_EQ(Step(), 35);
    Feed(Reply(0x42, {0}));
    Poll({7});
    EXPECT_EQ(Lines().back(), "Auto-calibration is aborted!");
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 1) << "polling goes on";

    // Step 5: fuel LPG, type 1, K 1000, B 10469, R1 600, R2 1500, R3 626.
    Poll(Cat(Cat(Cat(Bytes{41}, Words({2, 1, 1000, 10469, 600, 1500, 626})), Row(7000)), Row(8000)));
    EXPECT_EQ(stInf.iFuel.load(), 2);
    EXPECT_EQ(stStudy.iStudyK.load(), 1000);
    EXPECT_EQ(stStudy.iStudyB.load(), 10469);
    // The column and row name the MAP cell chosen as the operating point. Both count from 2, the
    // first cell of the body.
    EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_COLUMN), 3);
    EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_ROW), 3);
    EXPECT_EQ(StudyCell(1, 8), 8000);
    EXPECT_EQ(Step(), 45);
    // t = 2 x 600 - 1000 = 200; c0 = the LPG cell at 2000 rpm, 2.5 ms (113);
    // f = 200 / 1130; every cell becomes trunc(v x f) - 60, or 0.
    const float f = static_cast<float>(200.0 / 1130.0);
    // The first 72 entries, 12 rows of 6, are the CNG half; the LPG half follows.
    const unsigned *lpg = uiZorvInjCNGLPG + 72;
    for (int r = 2; r <= 13; ++r)
        for (int c = 2; c <= 7; ++c) {
            const unsigned w = static_cast<unsigned>(lpg[6 * (r - 2) + (c - 2)] * static_cast<double>(f));
            // The values are unsigned, so taking 60 from a smaller one would wrap to a huge
            // number; the comparison comes first for that reason.
            EXPECT_EQ(Cell(Page(8), MAP_TABLE, c, r), w > 60 ? w - 60 : 0) << c << "," << r;
        }
    // The learned values end the polling phase: the poll timer stops and the write timer takes
    // over.
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 0);
    EXPECT_EQ(Timer(STUDY_TIMER_WRITE), 1);
    EXPECT_EQ(Dimmed(STUDY_BTN_READY), 1);
    EXPECT_EQ(Lines().back(), "Please wait, data processing ...") << "no note: the scale was not cut";

    // The write tick (a later issue's callback) starts exit and poll timers;
    // the run ends with sub-code 0.
    SetCtrlAttribute(Page(ADAPTIVE), STUDY_TIMER_WRITE, ATTR_ENABLED, 0);
    SetCtrlAttribute(Page(ADAPTIVE), STUDY_TIMER_EXIT, ATTR_ENABLED, 1);
    SetCtrlAttribute(Page(ADAPTIVE), STUDY_TIMER_POLL, ATTR_ENABLED, 1);
    // With all three timers running or just used, sub-code 0 must leave each of them off and
    // release the menu, the tabs and Start.
    Poll({0});
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 0);
    EXPECT_EQ(Timer(STUDY_TIMER_EXIT), 0);
    EXPECT_EQ(Timer(STUDY_TIMER_WRITE), 0);
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(Dimmed(STUDY_BTN_START), 0);
    EXPECT_EQ(MenuDimmed(), 0);
    EXPECT_EQ(TabsDimmed(), 0);
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "Auto-calibration system is completed.");
    EXPECT_EQ(lines.back(), std::string(37, '='));

    // An exit reply still adds its line after sub-code 0 has already closed the run.
    Feed(Reply(0x44, {0}));
    EXPECT_EQ(Lines().back(),
              "The system is exiting auto-calibration mode (please observe the indicator lights "
              "when the petrol pattern light is on)");
}

TEST_F(DecodeStudy, ASecondRunAfterAnEarlyExitStartsFromTheFirstStep)
{
    Start(0);
    Poll({1});
    // The fitter leaves during step 1: the exit reply ends the run.
    Feed(Reply(0x44, {0}));
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 0);
    EXPECT_EQ(MenuDimmed(), 0);
    // Exit leaves the last sub-code in place, so the next start has to clear it.
    EXPECT_EQ(stStudy.ucStep.load(), 1);

    // Second run: the ECU begins again with sub-code 1.
    Start(0);
    // 0xFF marks that no sub-code has been acted on yet. If the 1 from the first run were still
    // here, the new sub-code 1 would count as a repeat, no prompt would appear and Ready would
    // stay dimmed.
    EXPECT_EQ(stStudy.ucStep.load(), 0xFF);
    Poll({1});
    EXPECT_EQ(Lines().back(), "Please turn off air conditioners, fans, lights and other loads, click Ready;");
    EXPECT_EQ(Dimmed(STUDY_BTN_READY), 0) << "Ready is offered again";
    EXPECT_EQ(Step(), 5);
}

TEST_F(DecodeStudy, ExitRepliesReleaseTheWindowWhateverTheirStatus)
{
    Start(0);
    // Switched on by hand, since a start leaves it off; only then can the checks show that exit
    // replies do not touch it.
    SetCtrlAttribute(Page(ADAPTIVE), STUDY_TIMER_WRITE, ATTR_ENABLED, 1);
    // A refused exit still gives the menu and tabs back, but polling stops only with status 0,
    // which is fed further down.
    Feed(Reply(0x44, {0xFF}));
    const std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2], "The system is not in auto-calibration mode, No need to quit!");
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 1) << "the timers stay as they were";
    EXPECT_EQ(Timer(STUDY_TIMER_WRITE), 1);
    EXPECT_EQ(MenuDimmed(), 0);
    EXPECT_EQ(TabsDimmed(), 0);
    Feed(Reply(0x44, {0}));
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 0);
    EXPECT_EQ(Timer(STUDY_TIMER_WRITE), 1) << "exit leaves the write timer alone";
    EXPECT_EQ(Dimmed(STUDY_BTN_EXIT), 0);
}

TEST_F(DecodeStudy, ReadyWithANonZeroByteShowsNoLineButRestartsPolling)
{
    Start(0);
    const size_t n = Lines().size();
    // Start has dimmed Ready, so it is enabled here to show that the reply itself dims it again.
    SetCtrlAttribute(Page(ADAPTIVE), STUDY_BTN_READY, ATTR_DIMMED, 0);
    Feed(Reply(0x42, {3}));
    EXPECT_EQ(Lines().size(), n);
    EXPECT_EQ(Dimmed(STUDY_BTN_READY), 1);
    EXPECT_EQ(Timer(STUDY_TIMER_POLL), 1);
}

// The new MAP body, worked out by hand from the built-in tables: the cell of
// the operating point c0, t = 2 R1 - K (or R1, which then replaces K), the
// scale f = t / (10 c0) as a float, cut by 0.996 steps while any cell times f
// exceeds 255, and each cell v becomes (unsigned)(v f) - 60, or 0.
TEST_F(DecodeStudy, LearnedTableTakesTheBodyOfTheTypeAndFuelAndCutsTheScale)
{
    // The first group of numbers is what the reply carries, from kAfter on is what the decoder
    // must produce. The body is stored row by row, six cells to a row.
    struct Learned {
        const char *name;
        unsigned type, fuel, k, r1, r2, r3;
        unsigned kAfter;
        int column, row;
        bool cut;
        unsigned body[72];
    };
    // In the first case t = 2 x 2030 - 1000 = 3060 and f = 3060 / 1020 = 3.0. After the cut, cell
    // 102 gives 191.4, truncated to 191, less 60 is 131, the first body value. The largest cell,
    // 136, truncates to 255 and ends as 195. In the last case 109 x 2000 / 1090 would be exactly
    // 200, but the float scale falls just short, so the cell truncates to 199 and ends as 139.
    const Learned rows[] = {
        // The own table's CNG half at 1000 RPM / 2.0 ms: c0 102, f 3.0 cut to
        // 1.877 by the largest cell, 136.
        {"own injector, CNG", 21, 1, 1000, 2030, 900, 625, 1000, 2, 2, true,
         {131, 137, 140, 150, 153, 155, 135, 140, 144, 153, 155, 159, 153, 159, 161, 170, 174, 178,
          163, 172, 176, 185, 189, 189, 170, 182, 185, 189, 191, 195, 168, 178, 182, 189, 189, 193,
          159, 168, 172, 182, 185, 189, 142, 150, 153, 161, 163, 167, 129, 135, 138, 146, 150, 153,
          123, 129, 135, 142, 144, 150, 123, 129, 133, 140, 144, 146, 120, 125, 131, 137, 140, 144}},
        // Matrix-HD at 2000 RPM / 2.5 ms: c0 126, f 1400 / 1260, no cut.
        {"Matrix-HD, CNG", 3, 1, 1000, 1200, 1500, 626, 1000, 3, 3, false,
         {67,  68,  73,  75,  76,  77,  76,  80,  82,  84,  87,  91,  86,  92,  93,  94,  96,  102,
          95,  100, 102, 104, 105, 108, 101, 104, 106, 114, 115, 120, 101, 104, 106, 108, 112, 117,
          97,  101, 103, 106, 110, 114, 97,  100, 102, 104, 107, 111, 94,  96,  98,  101, 102, 105,
          90,  92,  94,  96,  97,  102, 83,  86,  88,  90,  92,  95,  78,  80,  84,  86,  87,  88}},
        // Matrix-XJ with LPG takes the own CNG half; past both axes: c0 109;
        // 2 R1 < K, so K becomes R1 and t = R1.
        {"Matrix-XJ, LPG", 2, 2, 5000, 2000, 7000, 9000, 2000, 7, 13, false,
         {127, 132, 136, 145, 149, 151, 130, 136, 139, 149, 151, 154, 149, 154, 156, 165, 169, 173,
          158, 167, 171, 180, 184, 184, 165, 176, 180, 184, 185, 189, 163, 173, 176, 184, 184, 187,
          154, 163, 167, 176, 180, 184, 138, 145, 149, 156, 158, 162, 125, 130, 134, 141, 145, 149,
          119, 125, 130, 138, 139, 145, 119, 125, 128, 136, 139, 141, 116, 121, 127, 132, 136, 139}},
    };
    for (const Learned &r : rows) {
        SCOPED_TRACE(r.name);
        // The cases all send sub-code 41, so without this reset the second and third would be
        // dropped as repeats and the table of the first would still be showing.
        stStudy.ucStep.store(0xFF);
        ResetTextBox(Page(ADAPTIVE), STUDY_TEXTBOX, "");
        // The reply has fuel before type, the reverse of the struct. The two zero rows are not
        // checked, but a reply without them would be too short to be acted on.
        Poll(Cat(Cat(Cat(Bytes{41}, Words({r.fuel, r.type, r.k, 10000, r.r1, r.r2, r.r3})),
                     Row(0)),
                 Row(0)));
        EXPECT_EQ(stStudy.iStudyK.load(), static_cast<int>(r.kAfter));
        EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_K), r.kAfter) << "the read-out shows the K written";
        EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_COLUMN), r.column);
        EXPECT_EQ(Num(Page(ADAPTIVE), STUDY_ROW), r.row);
        // k runs through the body row by row: k = 7 is column 3, row 3, which in the Matrix-HD
        // case is the operating point, 126 x 1400 / 1260 = 140, less 60 is 80.
        for (int k = 0; k < 72; ++k)
            EXPECT_EQ(Cell(Page(8), MAP_TABLE, 2 + k % 6, 2 + k / 6), r.body[k])
                << "column " << 2 + k % 6 << ", row " << 2 + k / 6;
        const std::vector<std::string> lines = Lines();
        if (r.cut) {
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[lines.size() - 3], "Reference Note:");
        } else {
            EXPECT_EQ(lines.back(), "Please wait, data processing ...");
        }
    }
}

TEST_F(DecodeStudy, PromptBoxScrollsToItsLastTenLines)
{
    const int page = Page(ADAPTIVE);
    for (int i = 0; i < 10; ++i)
        InsertTextBoxLine(page, STUDY_TEXTBOX, -1, "line");
    SetCtrlAttribute(page, STUDY_TEXTBOX, ATTR_FIRST_VISIBLE_LINE, 0);
    upDateStudyInfLine();
    EXPECT_EQ(Attr(page, STUDY_TEXTBOX, ATTR_FIRST_VISIBLE_LINE), 0);
    for (int i = 0; i < 14; ++i)
        InsertTextBoxLine(page, STUDY_TEXTBOX, -1, "line");
    ResetTextBox(page, STUDY_TEXTBOX, "first");
    for (int i = 0; i < 24; ++i)
        InsertTextBoxLine(page, STUDY_TEXTBOX, -1, "line");
    upDateStudyInfLine();
    // The box holds 25 lines, "first" and 24 more, so the last ten are the indexes 15 to 24.
    EXPECT_EQ(Attr(page, STUDY_TEXTBOX, ATTR_FIRST_VISIBLE_LINE), 15);
}

TEST_F(DecodeStudy, ShortPollRepliesAreNotActedOn)
{
    stStudy.ucStep.store(0xFF);
    const Bytes full = Reply(0x43, Cat(Cat(Cat(Bytes{11}, Words({700, 800})), Row(1)), Row(2)));
    // The shortened frame gets a fresh length and checksum, so the parser has no reason to refuse
    // it; what is tested is the decoder's own check of the data length. ucStep must stay at 0xFF,
    // or the full reply that follows would be ignored as a repeat.
    Feed(OneByteShort(full));
    EXPECT_EQ(stStudy.ucStep.load(), 0xFF);
    EXPECT_TRUE(Lines().empty() || Lines().back().empty());
    Feed(full);
    EXPECT_EQ(stStudy.ucStep.load(), 11);
    // With no data there is not even a sub-code to read, so the last one stays.
    Feed(Reply(0x43, {}));
    EXPECT_EQ(stStudy.ucStep.load(), 11);
}
