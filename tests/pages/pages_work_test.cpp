// The working pages as the fitter uses them, against the fake ECU: the K-B
// buttons, the MAP and MAPRPM table edits, the production record with the
// PC switch and the converter, the injectors check and the diagnosis. Each
// action's frames are read back from the fake's log and its EEPROM.
#include "tests/pages/pages_support.h"

#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"

using namespace pagestest;

namespace {

// Shared steps of the tests below. The usual pattern is to note ecu_.receivedCount(), act, then
// pass that index to WritesAfter, so earlier traffic stays out of the comparison. The fatal
// assertions in these helpers end the helper, not the test that called it.
class WorkPages : public LinkedProgram {
protected:
    int Page(int index) const { return iDisplayPl[index]; }
    // Input is queued by the driver, so callbacks have run only once the pending count is back at
    // 0.
    void Serve() { ASSERT_TRUE(RunUntil([] { return UiTestPendingCount() == 0; })); }
    void Click(int page, int control)
    {
        ASSERT_EQ(UiInputClick(page, control), kUiOk) << control;
        Serve();
    }
    // The write frames from log index from on, once a marker written after
    // the action has arrived (the marker itself left out).
    std::vector<Bytes> WritesAfter(size_t from)
    {
        Serve();
        // The marker is sent after the action's own frames, so its arrival means they are already
        // in the log, and an empty result really means that nothing was written. An action that
        // itself wrote 7 to EE_BUZZER could not be tested this way: its frame would end the wait
        // early and be filtered out.
        const Bytes marker = WordFrame(EE_BUZZER, 7);
        NormPushTxBuf();
        WriteEEPROMOne(EE_BUZZER, 7);
        NormPopTxBuf();
        // Not fatal, because the function returns a value; if the marker never comes, the frames
        // found so far are still compared.
        EXPECT_TRUE(RunUntilReceived(ecu_, from, marker));
        std::vector<Bytes> out;
        for (const zorvtest::FakeEcuFrame &f : Writes(ecu_, from))
            if (f.bytes != marker)
                out.push_back(f.bytes);
        return out;
    }
    // Puts K-B words into the ECU and waits until a read-back shows them.
    void KbInEcu(const std::vector<unsigned> &t, const std::vector<unsigned> &k,
                 const std::vector<unsigned> &b, unsigned gk, unsigned gb)
    {
        // Addresses count bytes and a word takes two, hence the step of 2: segment 5 (i = 4) lies
        // 8 bytes after segment 1. The three vectors need at least five values.
        for (int i = 0; i < 5; ++i) {
            ecu_.setEeprom(EE_KB_TINJ_PETROL + 2 * i, uint16_t(t[i]));
            ecu_.setEeprom(EE_KB_K_MAIN + 2 * i, uint16_t(k[i]));
            ecu_.setEeprom(EE_KB_T_OFFSET + 2 * i, uint16_t(b[i]));
        }
        ecu_.setEeprom(EE_KB_GLOBAL_K, uint16_t(gk));
        ecu_.setEeprom(EE_KB_GLOBAL_B, uint16_t(gb));
        // A read-back still outstanding could deliver the old words and be taken for the new one,
        // so it has to finish before the reply count is noted and another is requested.
        ASSERT_TRUE(RunUntil([] { return stInf.ucKbReadBack.load() == 0; }));
        const unsigned before = DecodeReplyCount(CMD_READ_KMAIN_PARAMS);
        stInf.ucKbReadBack.fetch_add(1);
        ASSERT_TRUE(RunUntil([&] { return DecodeReplyCount(CMD_READ_KMAIN_PARAMS) > before; }));
    }
    std::string StatusLine() const { return shelltest::CtrlText(iMainPl, MAIN_STATUS_BOX); }
};

// Petrol times in ticks, 312.5 to the millisecond: 1250 is 4.0 ms and 3750 is 12.0 ms.
const std::vector<unsigned> kT = {1250, 2500, 3750, 5000, 6250};
// K in tenths of a percent, so 1155 is 115.5 %. Being no whole percent, it tells a step on the
// shown value (115 to 116, word 1160) from a step on the word (1165).
const std::vector<unsigned> kK = {1155, 1155, 1155, 1155, 1155};
// Offsets are stored around 10000, which stands for 0 ms; smaller words are negative offsets.
const std::vector<unsigned> kB = {10000, 10000, 10000, 10000, 10000};

std::vector<unsigned> Five(unsigned v)
{
    return {v, v, v, v, v};
}

// A button and the write frames it must cause, in the order they are sent.
struct KbCase {
    int control;
    std::vector<Bytes> frames;
};

}  // namespace

TEST_F(WorkPages, EachKbButtonSendsItsFramesAndAsksForOneReadBack)
{
    // Segment 3 is selected by its point's read-out.
    const int kmainA = Page(PAGE_KMAIN_A);
    EnterPage(PAGE_KMAIN_A, CMD_READ_KMAIN_PARAMS);
    Click(kmainA, KMAIN_A_POINT3_X);
    EXPECT_EQ(stXY.ucSelect.load(), 3);

    // The addresses are those of segment 3, 4 bytes into each run of five. Single steps go through
    // the shown unit: 12.1 ms x 312.5 = 3781.25 gives 3781, and 11.9 ms gives 3719. The whole-map
    // buttons step the words instead, K by 10 and offsets by 32, so an offset moves to 10032 there
    // but to 10031 with the single button. Reset has to stay last, since the check after the loop
    // expects its offset.
    const KbCase cases[] = {
        {KMAIN_A_TINJ_UP, {WordFrame(0xF04A, 3781)}},     // 12.0 + 0.1 ms
        {KMAIN_A_TINJ_DOWN, {WordFrame(0xF04A, 3719)}},   // 11.9 ms
        {KMAIN_A_K_UP, {WordFrame(0xF054, 1160)}},        // shown 115 %, + 1 %
        {KMAIN_A_K_DOWN, {WordFrame(0xF054, 1140)}},
        {KMAIN_A_B_UP, {WordFrame(0xF05E, 10031)}},       // 0.1 ms
        {KMAIN_A_B_DOWN, {WordFrame(0xF05E, 9969)}},      // -0.1 ms, within the word
        {KMAIN_A_ALL_K_UP, {RunFrame(0xF050, Five(1165)), WordFrame(0xF20A, 1010)}},
        {KMAIN_A_ALL_K_DOWN, {RunFrame(0xF050, Five(1145)), WordFrame(0xF20A, 990)}},
        {KMAIN_A_ALL_B_UP, {RunFrame(0xF05A, Five(10032)), WordFrame(0xF20C, 10032)}},
        {KMAIN_A_ALL_B_DOWN, {RunFrame(0xF05A, Five(9968)), WordFrame(0xF20C, 9968)}},
        {KMAIN_A_RESET,
         {RunFrame(0xF046, {1250, 2500, 3750, 5000, 6250}), RunFrame(0xF050, Five(1150)),
          RunFrame(0xF05A, Five(10469)), WordFrame(0xF20A, 1000), WordFrame(0xF20C, 10000)}},
    };
    for (const KbCase &c : cases) {
        // Restores the same words before each case, so no case builds on the step of the one
        // before.
        KbInEcu(kT, kK, kB, 1000, 10000);
        const size_t from = ecu_.receivedCount();
        // Noted before the click, so that a fast read-back is still counted as new.
        const unsigned replies = DecodeReplyCount(CMD_READ_KMAIN_PARAMS);
        Click(kmainA, c.control);
        EXPECT_EQ(WritesAfter(from), c.frames) << c.control;
        // One read-back per click, Reset's four bursts included.
        ASSERT_TRUE(RunUntil([] { return stInf.ucKbReadBack.load() == 0; }));
        ASSERT_TRUE(RunUntil([&] { return DecodeReplyCount(CMD_READ_KMAIN_PARAMS) > replies; }));
        // Here the wait is expected to run out: a second reply within half a second would mean
        // that the click asked for more than one read-back.
        EXPECT_FALSE(RunUntil([&] { return DecodeReplyCount(CMD_READ_KMAIN_PARAMS) > replies + 1; },
                              0.5))
            << c.control;
    }
    // The last read-back shows what Reset wrote.
    EXPECT_EQ(stInf.iKbTOffset[3].load(), 10469);
}

TEST_F(WorkPages, KbStepsThatWouldLeaveTheirWordSendNothing)
{
    const int kmainA = Page(PAGE_KMAIN_A);
    // Before any K-B reply nothing is known: nothing is sent.
    size_t from = ecu_.receivedCount();
    // The handler is called directly because the page has not been entered; entering it would
    // fetch the very K-B words that must still be unknown here.
    KB_CALLBACK(kmainA, KMAIN_A_ALL_K_UP, EVENT_LEFT_CLICK, nullptr, 0, 0);
    EXPECT_TRUE(WritesAfter(from).empty());
    EXPECT_NE(StatusLine().find("not been read"), std::string::npos) << StatusLine();
    EXPECT_EQ(stInf.ucKbReadBack.load(), 0);

    EnterPage(PAGE_KMAIN_A, CMD_READ_KMAIN_PARAMS);
    // Segment 1 is the one given the edge values below, so the single-step buttons have to act on
    // it.
    stXY.ucSelect.store(1);
    // K of 5 (0.5 %), petrol time 0, offset at the top of its word, whole-map K 5.
    KbInEcu({0, 2500, 3750, 5000, 6250}, {5, 1000, 1000, 1000, 1000},
            {65530, 10000, 10000, 10000, 10000}, 5, 10000);
    // Each step would leave the range 0 to 65535: K 5 - 10 = -5, 0.5 % less 1 %, 0 ms less 0.1 ms,
    // and 65530 + 31 = 65561. In the whole-map case the other four K words could still go down,
    // yet nothing may be sent, so one word out of range holds back the whole run.
    for (int control : {KMAIN_A_ALL_K_DOWN, KMAIN_A_K_DOWN, KMAIN_A_TINJ_DOWN, KMAIN_A_B_UP}) {
        from = ecu_.receivedCount();
        Click(kmainA, control);
        EXPECT_TRUE(WritesAfter(from).empty()) << control;
        EXPECT_NE(StatusLine().find("nothing was written"), std::string::npos) << StatusLine();
    }
    // A refused step must not ask for a read-back either.
    EXPECT_EQ(stInf.ucKbReadBack.load(), 0);
}

TEST_F(WorkPages, TwoClicksBeforeTheReadBackBuildOnTheFirst)
{
    const int kmainA = Page(PAGE_KMAIN_A);
    EnterPage(PAGE_KMAIN_A, CMD_READ_KMAIN_PARAMS);
    KbInEcu(kT, kK, kB, 1000, 10000);
    // The silent ECU still logs and stores writes; it only stops answering. The second click
    // therefore has to start from the values the first one sent, 1165 and 1010, and not from the
    // last values read, 1155 and 1000.
    ecu_.setSilent(true);  // no read-back comes
    const size_t from = ecu_.receivedCount();
    Click(kmainA, KMAIN_A_ALL_K_UP);
    Click(kmainA, KMAIN_A_ALL_K_UP);
    EXPECT_EQ(WritesAfter(from),
              (std::vector<Bytes>{RunFrame(0xF050, Five(1165)), WordFrame(0xF20A, 1010),
                                  RunFrame(0xF050, Five(1175)), WordFrame(0xF20A, 1020)}));
    // The fifth K word, 8 bytes after 0xF050, holds the result of both clicks: 1155 + 10 + 10.
    EXPECT_EQ(ecu_.eeprom(0xF058), 1175);
}

TEST_F(WorkPages, TheOlderKbHandlerStepsTheReportedWords)
{
    const int kmainA = Page(PAGE_KMAIN_A);
    EnterPage(PAGE_KMAIN_A, CMD_READ_KMAIN_PARAMS);
    stXY.ucSelect.store(2);
    // With segment 2 selected, petrol time and K go 2 bytes into their runs. This handler steps
    // the raw word: 2500 + 32 = 2532 and 1155 - 10 = 1145, where KB_CALLBACK would go through
    // whole percents and send 1140.
    const KbCase cases[] = {
        {KMAIN_A_TINJ_UP, {WordFrame(0xF048, 2532)}},  // the word + 32 ticks
        {KMAIN_A_K_DOWN, {WordFrame(0xF052, 1145)}},   // the word - 10
        // Offsets from "T.Offset 1" into the first segment's word, whatever is selected.
        {KMAIN_A_B_UP, {WordFrame(0xF05A, 10031)}},
        {KMAIN_A_ALL_K_UP, {RunFrame(0xF050, Five(1165)), WordFrame(0xF20A, 1010)}},
    };
    for (const KbCase &c : cases) {
        KbInEcu(kT, kK, kB, 1000, 10000);
        const size_t from = ecu_.receivedCount();
        // Called directly with a value-changed event; the buttons in the tests above reach
        // KB_CALLBACK by a click.
        KB_CALLBACK_old(kmainA, c.control, EVENT_VAL_CHANGED, nullptr, 0, 0);
        EXPECT_EQ(WritesAfter(from), c.frames) << c.control;
    }
    // Writing to the first segment's offset must not move the selection.
    EXPECT_EQ(stXY.ucSelect.load(), 2);
}

TEST_F(WorkPages, KmainBWritesEachChangedValueWithoutReadBack)
{
    // EnterPage takes an index into iDisplayPl, while this page is known by its own handle, so the
    // steps of entering are written out here.
    const int kmainB = iKmainBPl;
    const unsigned before = DecodeReplyCount(CMD_READ_KMAIN_PARAMS);
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, kmainB, EASYTAB_ATTR_VISIBLE, 1);
    ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, kmainB), kUiOk);
    ASSERT_TRUE(RunUntil([&] { return DecodeReplyCount(CMD_READ_KMAIN_PARAMS) > before; }));
    struct Entry {
        int control;
        double value;
        Bytes frame;
    } entries[] = {
        {KMAIN_B_TINJ_PETROL_1, 4.0, WordFrame(0xF046, 1250)},
        {KMAIN_B_K_MAIN_2, 115, WordFrame(0xF052, 1150)},
        {KMAIN_B_T_OFFSET_1, 1.5, WordFrame(0xF05A, 10469)},
        {KMAIN_B_T_OFFSET_5, -0.1, WordFrame(0xF062, 9969)},
    };
    // The typed unit becomes a word: 4.0 ms x 312.5 = 1250, 115 % x 10 = 1150, 10000 + 468.75
    // rounds to 10469, and 10000 - 31.25 to 9969. Each entry must send its own word and nothing
    // for its neighbours.
    for (const Entry &e : entries) {
        const size_t from = ecu_.receivedCount();
        ASSERT_EQ(UiInputSetVal(kmainB, e.control, e.value), kUiOk);
        EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{e.frame}) << e.control;
    }
    EXPECT_EQ(stInf.ucKbReadBack.load(), 0);
}

namespace {

// One prompt on a table selection. Button 1 sets the cells to the number, 2 adds it, and 3 takes
// it as a percentage of the old value. Empty frames mean that nothing may be written; formatError
// tells a malformed answer from a prompt that was closed or never came.
struct BlockCase {
    int page;  // PAGE_MAP or PAGE_MAPRPM
    Rect selection;
    int button;  // 0: closed without a button
    const char *answer;
    int old;  // every selected cell before
    std::vector<Bytes> frames;
    bool formatError;
};

std::vector<unsigned> Same(int n, unsigned v)
{
    return std::vector<unsigned>(size_t(n), v);
}

}  // namespace

TEST_F(WorkPages, BlockEditsWriteTheComputedRowsInsideTheTable)
{
    // Row 1 and column 1 are the axes, so a MAP cell lies at 0xF162 + 12 x (row - 2) + 2 x (column
    // - 2): row 3, column 4 gives 0xF172. A MAPRPM row takes 24 bytes. Each selected row becomes
    // its own run frame. Results are held within 0 to 255, so 250 + 7 gives 255 and -20 % of 10
    // gives 0, and fractions are dropped: 50 % of 131 is 65.
    const BlockCase cases[] = {
        // MAP rows 3-4, columns 4-6: two rows of three words.
        {PAGE_MAP, MakeRect(3, 4, 2, 3), 2, "10", 131,
         {RunFrame(0xF172, Same(3, 141)), RunFrame(0xF17E, Same(3, 141))}, false},
        {PAGE_MAP, MakeRect(2, 2, 1, 2), 1, "-5", 131, {RunFrame(0xF162, Same(2, 0))}, false},
        {PAGE_MAP, MakeRect(2, 2, 1, 2), 1, "300", 131, {RunFrame(0xF162, Same(2, 255))}, false},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 3, "50", 131, {RunFrame(0xF162, {65})}, false},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 3, "200", 131, {RunFrame(0xF162, {255})}, false},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 3, "-20", 10, {RunFrame(0xF162, {0})}, false},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 2, "0", 77, {RunFrame(0xF162, {77})}, false},
        {PAGE_MAP, MakeRect(13, 7, 1, 1), 2, "7", 250, {RunFrame(0xF1F0, {255})}, false},
        // The last rows and columns of both tables.
        {PAGE_MAPRPM, MakeRect(4, 12, 2, 2), 1, "9", 1,
         {RunFrame(0xF0D4, Same(2, 9)), RunFrame(0xF0EC, Same(2, 9))}, false},
        {PAGE_MAP, MakeRect(13, 6, 1, 2), 1, "9", 1, {RunFrame(0xF1EE, Same(2, 9))}, false},
        // Malformed answers, a closed prompt, a selection with an axis cell.
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 1, "x7", 5, {}, true},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 1, "7x", 5, {}, true},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 1, "-", 5, {}, true},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 1, " 7", 5, {}, true},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 1, "", 5, {}, true},
        {PAGE_MAP, MakeRect(2, 2, 1, 1), 0, "9", 5, {}, false},
        {PAGE_MAP, MakeRect(1, 2, 2, 1), 1, "9", 5, {}, false},
        {PAGE_MAPRPM, MakeRect(2, 1, 1, 2), 1, "9", 5, {}, false},
    };
    EnterPage(PAGE_MAPRPM, CMD_READ_MAPRPM_TABLE);
    EnterPage(PAGE_MAP, CMD_READ_MAP_TABLE);
    for (const BlockCase &c : cases) {
        const int panel = Page(c.page);
        const int table = c.page == PAGE_MAP ? MAP_TABLE : MAPRPM_TABLE;
        // The cases move between the two pages, so the right tab is selected again each time.
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, panel, EASYTAB_ATTR_VISIBLE, 1);
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, panel), kUiOk);
        Serve();
        // The table without its axes: 12 rows of 6 on MAP, 4 rows of 12 on MAPRPM.
        const Rect all = MakeRect(2, 2, c.page == PAGE_MAP ? 12 : 4, c.page == PAGE_MAP ? 6 : 12);
        FillTableCellRange(panel, table, all, c.old);
        ASSERT_EQ(UiInputSelectTableRange(panel, table, c.selection), kUiOk);
        // A selection touching an axis must bring no prompt. Its script stays empty, so a prompt
        // that came anyway would be counted as unexpected.
        const bool prompted = c.selection.top > 1 && c.selection.left > 1;
        Script(prompted ? std::vector<Answer>{{UI_POPUP_GENERIC, c.button, c.answer}}
                        : std::vector<Answer>{});
        ClearShown();
        const size_t from = ecu_.receivedCount();
        // Releasing the button is what opens the prompt; the selection made above stays in force.
        ASSERT_EQ(UiInputMouseUp(panel, table, UI_MOUSE_LEFT, 100, 100), kUiOk);
        EXPECT_EQ(WritesAfter(from), c.frames) << c.answer << " " << c.button;
        // Together with the next check this proves that the scripted prompt came exactly once, or
        // not at all where none was scripted.
        EXPECT_EQ(Unexpected(), 0);
        EXPECT_EQ(AnswersLeft(), 0u);
        EXPECT_EQ(!LastMessage().empty(), c.formatError) << c.answer;
        if (c.formatError) {
            EXPECT_EQ(LastMessage(), "Sorry, the format is error!");
        }
        // The main panel must be usable again however the prompt ended.
        EXPECT_EQ(shelltest::PanelInt(iMainPl, ATTR_DIMMED), 0);
        // What the edit computed is what the table shows.
        int cell = -1;
        GetTableCellVal(panel, table, MakePoint(c.selection.left, c.selection.top), &cell);
        if (prompted) {
            // Bytes 6 and 7 of a run frame are its first value, low byte first, so the top left
            // cell of the selection must match what was sent. Without a frame the cell keeps its
            // old value.
            EXPECT_EQ(cell, c.frames.empty() ? c.old : c.frames[0][6] | c.frames[0][7] << 8);
        }
    }
}

TEST_F(WorkPages, OneCellEditsWriteTheCellOfTheEvent)
{
    EnterPage(PAGE_MAPRPM, CMD_READ_MAPRPM_TABLE);
    const int maprpm = Page(PAGE_MAPRPM);
    size_t from = ecu_.receivedCount();
    // MakePoint takes the column first: this is column 3, row 4, which is 2 x 24 + 2 = 50 bytes
    // into the table.
    ASSERT_EQ(UiInputSetTableCellVal(maprpm, MAPRPM_TABLE, MakePoint(3, 4), 77), kUiOk);
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(0xF0C2, 77)});
    EXPECT_EQ(ecu_.eeprom(0xF0C2), 77);

    EnterPage(PAGE_MAP, CMD_READ_MAP_TABLE);
    const int map = Page(PAGE_MAP);
    from = ecu_.receivedCount();
    // Axis cells have their own words. The row axis starts at 0xF13E for row 2 and stores
    // hundredths, so 2.3 in row 3 is sent as 230 to 0xF140. The column axis starts at 0xF156 for
    // column 2 and stores the number as it is, so column 4 is 0xF15A.
    ASSERT_EQ(UiInputSetTableCellVal(map, MAP_TABLE, MakePoint(1, 3), 2.3), kUiOk);
    ASSERT_EQ(UiInputSetTableCellVal(map, MAP_TABLE, MakePoint(4, 1), 3500), kUiOk);
    // Moving to another cell writes nothing by itself: the comparison below allows only the two
    // edits.
    ASSERT_EQ(UiInputSetActiveTableCell(map, MAP_TABLE, MakePoint(2, 2)), kUiOk);
    EXPECT_EQ(WritesAfter(from),
              (std::vector<Bytes>{WordFrame(0xF140, 230), WordFrame(0xF15A, 3500)}));
    // An event names its own cell, whatever cell is active.
    from = ecu_.receivedCount();
    SetTableCellVal(map, MAP_TABLE, MakePoint(5, 6), 66);
    // The event gives row 6, then column 5, the reverse of MakePoint's order, while cell (2, 2) is
    // still active. The offset is 4 rows x 12 + 3 columns x 2.
    TPETROLRPMTB_CALLBACK(map, MAP_TABLE, EVENT_VAL_CHANGED, nullptr, 6, 5);
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(0xF162 + 48 + 6, 66)});
    // Pointer moves do nothing.
    from = ecu_.receivedCount();
    ASSERT_EQ(UiInputMouseMove(map, MAP_TABLE, 50, 50), kUiOk);
    EXPECT_TRUE(WritesAfter(from).empty());
}

TEST_F(WorkPages, ContextMenuSetsOrShiftsTheActiveCellInItsRange)
{
    EnterPage(PAGE_MAP, CMD_READ_MAP_TABLE);
    const int map = Page(PAGE_MAP);
    struct MenuCase {
        int item;
        int button;
        const char *answer;
        int old;
        int now;  // -1: unchanged and nothing written
    } cases[] = {
        {sTPXtRpmTb.iAbsIncItem, 1, "40", 30, 40},
        {sTPXtRpmTb.iAbsIncItem, 1, "abc", 30, -1},
        {sTPXtRpmTb.iAbsIncItem, 2, "40", 30, -1},
        {sTPXtRpmTb.iAbsIncItem, 1, "300", 30, 255},
        {sTPXtRpmTb.iRelIncItem, 1, "-50", 30, 0},
        {sTPXtRpmTb.iRelIncItem, 1, "25", 30, 55},
        {sTPXtRpmTb.iRelIncItem, 1, "250", 30, 255},
    };
    for (const MenuCase &c : cases) {
        // The cell is put back to its old value and made active for each case, because the menu
        // works on the active cell and the case before may have changed it.
        SetTableCellVal(map, MAP_TABLE, MakePoint(3, 4), c.old);
        ASSERT_EQ(UiInputSetActiveTableCell(map, MAP_TABLE, MakePoint(3, 4)), kUiOk);
        Script({{UI_POPUP_GENERIC, c.button, c.answer}});
        const size_t from = ecu_.receivedCount();
        ASSERT_EQ(UiInputPickCtrlMenuItem(map, MAP_TABLE, c.item), kUiOk);
        const std::vector<Bytes> writes = WritesAfter(from);
        int cell = -1;
        GetTableCellVal(map, MAP_TABLE, MakePoint(3, 4), &cell);
        if (c.now < 0) {
            EXPECT_TRUE(writes.empty()) << c.answer;
            EXPECT_EQ(cell, c.old);
        } else {
            // Column 3, row 4 of MAP: two rows of 12 bytes and one word of 2 past the first cell.
            EXPECT_EQ(writes, std::vector<Bytes>{WordFrame(0xF162 + 24 + 2, unsigned(c.now))})
                << c.answer;
            EXPECT_EQ(cell, c.now);
        }
        EXPECT_EQ(AnswersLeft(), 0u);
    }
}

TEST_F(WorkPages, ProductionRecordPacksChecksAndCountsOn)
{
    EnterPage(PAGE_MANAGE, CMD_READ_LIVE_DATA);
    const int manage = Page(PAGE_MANAGE);
    // Fills in the record's fields directly; the year counts from 2000.
    auto show = [&](int year, int month, int day, int cylinders, int count, unsigned serial) {
        SetCtrlVal(manage, MANAGE_YEAR, year);
        SetCtrlVal(manage, MANAGE_MONTH, month);
        SetCtrlVal(manage, MANAGE_DAY, day);
        SetCtrlVal(manage, MANAGE_CYLINDERS, cylinders);
        SetCtrlVal(manage, MANAGE_COUNT, count);
        SetCtrlVal(manage, MANAGE_SERIAL, serial);
    };
    auto serial = [&] {
        unsigned v = 0;
        GetCtrlVal(manage, MANAGE_SERIAL, &v);
        return v;
    };

    // Manual mode: 2009-08-26, 4 cylinders, count 0, serial 41.
    show(9, 8, 26, 4, 0, 41);
    Script({{UI_POPUP_CONFIRM, 1, ""}});
    size_t from = ecu_.receivedCount();
    Click(manage, MANAGE_WRITE);
    // The first word packs the year into bits 12 to 15, the month into bits 8 to 11 and the day
    // into the low byte: 9, 8 and 26 give 0x981A. The second has the cylinders in its high byte
    // and the count in its low byte, and the third is the serial number.
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{RunFrame(0xF2B6, {0x981A, 0x0400, 41})});
    EXPECT_EQ(serial(), 41u);
    EXPECT_EQ(ShownPopups().front().message, "Are you sure to write this record?");

    // Automatic mode counts on after a write; No writes and counts nothing.
    ASSERT_EQ(UiInputSetVal(manage, MANAGE_SERIAL_MODE, 1), kUiOk);
    Serve();
    // In automatic mode the program does the counting, so the field can no longer be typed into.
    EXPECT_EQ(shelltest::CtrlInt(manage, MANAGE_SERIAL, ATTR_CTRL_MODE), VAL_INDICATOR);
    Script({{UI_POPUP_CONFIRM, 1, ""}});
    from = ecu_.receivedCount();
    Click(manage, MANAGE_WRITE);
    // The record still carries 41; the field moves on to 42 only after the write.
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{RunFrame(0xF2B6, {0x981A, 0x0400, 41})});
    EXPECT_EQ(serial(), 42u);
    Script({{UI_POPUP_CONFIRM, 0, ""}});
    from = ecu_.receivedCount();
    Click(manage, MANAGE_WRITE);
    EXPECT_TRUE(WritesAfter(from).empty());
    EXPECT_EQ(serial(), 42u);

    // 2016 and later do not fit the year's four bits: refused with a message.
    show(16, 1, 1, 4, 0, 42);
    ClearShown();
    Script({{UI_POPUP_CONFIRM, 1, ""}});
    from = ecu_.receivedCount();
    Click(manage, MANAGE_WRITE);
    EXPECT_TRUE(WritesAfter(from).empty());
    EXPECT_NE(LastMessage().find("2015 at the latest"), std::string::npos) << LastMessage();
    EXPECT_EQ(serial(), 42u);

    // The last serial number is written once and does not wrap to 0.
    show(15, 12, 31, 6, 10, 65535);
    ClearShown();
    Script({{UI_POPUP_CONFIRM, 1, ""}});
    from = ecu_.receivedCount();
    Click(manage, MANAGE_WRITE);
    // The largest date fills its word: 15, 12 and 31 give 0xFC1F. The serial number is at the top
    // of its 16 bits, where one more would come out as 0, so the field stays and a message names
    // the limit.
    EXPECT_EQ(WritesAfter(from),
              std::vector<Bytes>{RunFrame(0xF2B6, {0xFC1F, 0x060A, 65535})});
    EXPECT_EQ(serial(), 65535u);
    EXPECT_NE(LastMessage().find("65535"), std::string::npos);

    // Read: the waiting text on yellow, and the request.
    ecu_.setSilent(true);
    from = ecu_.receivedCount();
    Click(manage, MANAGE_READ);
    EXPECT_TRUE(RunUntilReceived(ecu_, from, {0xF0, 0x01, 0x2D, 0x1E}));
    EXPECT_EQ(shelltest::CtrlInt(manage, MANAGE_STATUS, ATTR_TEXT_BGCOLOR), VAL_YELLOW);
    EXPECT_EQ(shelltest::CtrlText(manage, MANAGE_STATUS), "等待读取数据！");
    from = ecu_.receivedCount();
    Click(manage, MANAGE_READ_VALUES);
    EXPECT_TRUE(RunUntilReceived(ecu_, from, {0xF0, 0x01, 0x04, 0xF5}));
}

TEST_F(WorkPages, PcSwitchShowsAndTogglesTheEcuState)
{
    const int map = Page(PAGE_MAP);
    // Before the MAP reply the toggle writes nothing.
    size_t from = ecu_.receivedCount();
    // Called directly, since entering the page would bring the MAP reply that this step must do
    // without.
    QSW_CALLBACK(map, MAP_PC_SWITCH, EVENT_LEFT_CLICK, nullptr, 0, 0);
    EXPECT_TRUE(WritesAfter(from).empty());

    // The face the toggle shows: its on colour while on, its face colour while off.
    auto face = [map] {
        int on = shelltest::CtrlInt(map, MAP_PC_SWITCH, ATTR_CTRL_VAL);
        return shelltest::CtrlInt(map, MAP_PC_SWITCH, on ? ATTR_ON_COLOR : ATTR_CMD_BUTTON_COLOR);
    };
    // Set before the page is entered, so the page's reply already carries 255.
    ecu_.setEeprom(EE_PC_SWITCH, 255);
    EnterPage(PAGE_MAP, CMD_READ_MAP_TABLE);
    EXPECT_EQ(shelltest::CtrlInt(map, MAP_PC_SWITCH, ATTR_CTRL_VAL), 1);
    // Shown, then toggled twice from 255.
    Click(map, MAP_PC_SWITCH_SHOW);
    EXPECT_EQ(shelltest::CtrlInt(map, MAP_PC_SWITCH, ATTR_VISIBLE), 1);
    // Starting from 255 the first click writes 0 and the second 255 again, so the order of this
    // list matters.
    for (unsigned state : {0u, 255u}) {
        from = ecu_.receivedCount();
        Click(map, MAP_PC_SWITCH);
        EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(EE_PC_SWITCH, state)});
        EXPECT_EQ(shelltest::CtrlInt(map, MAP_PC_SWITCH, ATTR_CTRL_VAL), state ? 1 : 0);
        EXPECT_EQ(face(), state ? VAL_GREEN : VAL_RED) << "green for 255, red for 0";
    }
    // "Switch from PC" with the switch shown forces 255 and hides it.
    from = ecu_.receivedCount();
    // Switches to 0 first, so that the 255 forced by the next click is a real change and not the
    // value already there.
    Click(map, MAP_PC_SWITCH);
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(EE_PC_SWITCH, 0)});
    from = ecu_.receivedCount();
    Click(map, MAP_PC_SWITCH_SHOW);
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(EE_PC_SWITCH, 255)});
    EXPECT_EQ(shelltest::CtrlInt(map, MAP_PC_SWITCH, ATTR_VISIBLE), 0);
    EXPECT_EQ(stInf.iPcSwitch.load(), 255);
    EXPECT_EQ(face(), VAL_GREEN);
}

TEST_F(WorkPages, ConverterShowsTicks)
{
    EnterPage(PAGE_REPORT, CMD_READ_FAULTS);
    const int report = Page(PAGE_REPORT);
    // At 312.5 ticks to the millisecond, 1 ms is shown as 312 with the half dropped, and 2 ms as
    // 625.
    for (auto [ms, ticks] : {std::pair{1, 312}, std::pair{2, 625}}) {
        ASSERT_EQ(UiInputSetVal(report, REPORT_MS, ms), kUiOk);
        Serve();
        EXPECT_EQ(shelltest::CtrlInt(report, REPORT_TICKS, ATTR_CTRL_VAL), ticks);
    }
}

TEST_F(WorkPages, InjectorsCheckWritesTheMaskOnceTheEcuSentIt)
{
    const int check = Page(PAGE_INJ_CHECK);
    size_t from = ecu_.receivedCount();
    // The mask has not arrived yet. Writing one now would have to invent the bits of the other
    // cylinders, so the click must send nothing.
    GASOUT_CALLBACK(check, INJ_CHECK_ENABLE_5, EVENT_LEFT_CLICK, nullptr, 0, 0);
    EXPECT_TRUE(WritesAfter(from).empty());

    ecu_.setEeprom(EE_CYLINDERS, 255);
    // Cylinder k is bit k - 1 of the mask: 1 + 2 + 8 = 0x0B. Enabling cylinder 3 adds 4 and gives
    // 0x0F.
    ecu_.setEeprom(EE_GAS_OUT_MASK, 0x0B);  // cylinders 1, 2 and 4
    EnterPage(PAGE_INJ_CHECK, CMD_READ_EEPROM_PAIR);
    from = ecu_.receivedCount();
    Click(check, INJ_CHECK_ENABLE_3);
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(EE_GAS_OUT_MASK, 0x0F)});
    EXPECT_EQ(shelltest::CtrlInt(check, INJ_CHECK_GAS_LED_3, ATTR_CTRL_VAL), 1);
    from = ecu_.receivedCount();
    // Relies on the enable button of cylinder k having control number 2 x k. The clicks add the
    // bits 0x10 to 0x80 one at a time, and only the last frame, with all eight bits set, is
    // compared.
    for (int k = 5; k <= 8; ++k)
        Click(check, 2 * k);
    EXPECT_EQ(WritesAfter(from).back(), WordFrame(EE_GAS_OUT_MASK, 0xFF));
    from = ecu_.receivedCount();
    Click(check, INJ_CHECK_DISABLE_1);
    // Disabling clears one bit and keeps the others: 0xFF without bit 0 is 0xFE.
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(EE_GAS_OUT_MASK, 0xFE)});
    EXPECT_EQ(shelltest::CtrlInt(check, INJ_CHECK_GAS_LED_1, ATTR_CTRL_VAL), 0);
    EXPECT_EQ(ecu_.eeprom(EE_GAS_OUT_MASK), 0xFE);
}

TEST_F(WorkPages, DiagnosisClearsAndResetsOnlyWhenConfirmed)
{
    EnterPage(PAGE_DIAGNOSIS, CMD_READ_FAULTS);
    const int diag = Page(PAGE_DIAGNOSIS);
    // The two work-time frames are block writes of two zero words, at 0xF1FE and 0xF1FA, with the
    // checksum written out by hand, so they do not depend on RunFrame.
    struct DiagCase {
        int control;
        int yes;  // -1: no question
        Bytes frame;
    } cases[] = {
        {DIAG_READ_FAULTS, -1, {0xF0, 0x01, 0x32, 0x23}},
        {DIAG_CLEAR_FAULTS, 1, {0xF0, 0x01, 0x33, 0x24}},
        {DIAG_CLEAR_GAS_TIME, 1, {0xF0, 0x08, 0x6C, 0x02, 0xFE, 0xF1, 0, 0, 0, 0, 0x55}},
        // The page shows no button for it: its callback is called as the file would.
        {DIAG_CLEAR_SYSTEM_TIME, 1, {0xF0, 0x08, 0x6C, 0x02, 0xFA, 0xF1, 0, 0, 0, 0, 0x51}},
    };
    auto click = [&](int control) {
        if (control == DIAG_CLEAR_SYSTEM_TIME)
            CODE_CALLBACK(diag, control, EVENT_LEFT_CLICK, nullptr, 0, 0);
        else
            Click(diag, control);
    };
    for (const DiagCase &c : cases) {
        Script(c.yes < 0 ? std::vector<Answer>{} : std::vector<Answer>{{UI_POPUP_CONFIRM, 1, ""}});
        const size_t from = ecu_.receivedCount();
        click(c.control);
        // Waits for the exact frame instead of using WritesAfter, because reading and clearing
        // faults are commands of their own and not EEPROM writes.
        EXPECT_TRUE(RunUntilReceived(ecu_, from, c.frame)) << c.control;
        // An answer left over would mean that the question was never asked.
        EXPECT_EQ(AnswersLeft(), 0u);
        // The echo of a work-time write tells the fitter.
        if (c.frame[2] == CMD_WRITE_EEPROM_BLOCK) {
            EXPECT_TRUE(
                RunUntil([] { return LastMessage().find("successfully") != std::string::npos; }));
        }
        // LastMessage searches the whole history, so a success text from this case would satisfy
        // the next one if it stayed.
        ClearShown();
        Serve();
    }
    // No sends nothing.
    for (int control : {DIAG_CLEAR_FAULTS, DIAG_CLEAR_GAS_TIME, DIAG_CLEAR_SYSTEM_TIME}) {
        Script({{UI_POPUP_CONFIRM, 0, ""}});
        const size_t from = ecu_.receivedCount();
        click(control);
        EXPECT_TRUE(WritesAfter(from).empty());
        // WritesAfter sees EEPROM writes only, so a fault clear sent in spite of No has to be
        // looked for in the full log.
        const std::vector<zorvtest::FakeEcuFrame> log = ecu_.received();
        for (size_t i = from; i < log.size(); ++i)
            EXPECT_NE(log[i].cmd(), CMD_CLEAR_FAULTS);
    }
    // The fault poll: its first tick on the page asks again and waits a
    // minute; a tick after the page was left asks once more and stops.
    auto interval = [&] {
        double v = 0;
        GetCtrlAttribute(diag, DIAG_TIMER_FAULTS, ATTR_INTERVAL, &v);
        return v;
    };
    // The interval goes above 60 once the first tick has been handled, which has to happen within
    // 5 seconds.
    ASSERT_TRUE(RunUntil([&] { return interval() > 60; }, 5));
    EXPECT_EQ(shelltest::CtrlInt(diag, DIAG_TIMER_FAULTS, ATTR_ENABLED), 1);
    ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, Page(PAGE_DISPLAY)), kUiOk);
    Serve();
    size_t before = ecu_.receivedCount();
    // The tick is delivered by hand, as the timer itself would now take over a minute. It has to
    // come after the page was left, since that is the case in which the poll switches itself off.
    ECUWORKT_CALLBACK(diag, DIAG_TIMER_FAULTS, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_TRUE(RunUntilReceived(ecu_, before, {0xF0, 0x01, 0x32, 0x23}));
    EXPECT_EQ(shelltest::CtrlInt(diag, DIAG_TIMER_FAULTS, ATTR_ENABLED), 0);
    // Returns to the page before the channel is set, as a fitter would have to.
    ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, diag), kUiOk);
    Serve();

    // The signal channel goes to its word.
    const size_t from = ecu_.receivedCount();
    ASSERT_EQ(UiInputSetVal(diag, DIAG_SIGNAL_SELECT, 3), kUiOk);
    EXPECT_EQ(WritesAfter(from), std::vector<Bytes>{WordFrame(EE_TPG_CHANNEL, 3)});
}
