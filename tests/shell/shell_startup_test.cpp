// Start-up with the real resource file on the headless model: the pages and
// their handles, what main prepares on them, the language, and the start-up
// timer that shows the main window and starts the port scan.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/page_ids.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

using namespace shelltest;

namespace {

// TearDown also runs after a fatal failure in a test, so a program started halfway is still ended
// before the next test resets the model.
class ShellStartUp : public ::testing::Test {
protected:
    void TearDown() override { ShutDown(); }
};

// A handle that cannot be read gives -1000000, which then shows up as a mismatch in the
// comparison.
int ResourceIdOf(int panel)
{
    return PanelInt(panel, ATTR_RESOURCE_ID);
}

TEST_F(ShellStartUp, PagesAreLoadedInTabOrderAndKeptByIndex)
{
    Reset();
    ASSERT_EQ(StartUp(), 0);
    // Tab order, by the resource ids of the pages.
    const int tabOrder[TAB_COUNT] = {PNL_DISPLAY, PNL_GRAPH,    PNL_SENSORS,   PNL_CHANGEOVER,
                                     PNL_GAS_PETROL, PNL_KMAIN_A, PNL_KMAIN_B, PNL_MAPRPM,
                                     PNL_TEMP,    PNL_PRESSURE, PNL_INJECTOR, PNL_MAP,
                                     PNL_INJ_CHECK, PNL_DIAGNOSIS, PNL_REPORT, PNL_ADAPTIVE,
                                     PNL_MANAGE,  PNL_OBD};
    // One slot more than expected, so that a page too many can show in the returned count.
    int pages[TAB_COUNT + 1] = {};
    ASSERT_EQ(UiViewGetTabPages(iMainPl, iTabCtrl, pages, TAB_COUNT + 1), TAB_COUNT);
    // Both arrays are indexed with tab - 1: tab 1 is slot 0 and must be PNL_DISPLAY.
    for (int tab = TAB_DISPLAY; tab <= TAB_OBD; ++tab)
        EXPECT_EQ(ResourceIdOf(pages[tab - 1]), tabOrder[tab - 1]) << "tab " << tab;
    // Index order differs from tab order.
    EXPECT_EQ(ResourceIdOf(iDisplayPl[9]), PNL_PRESSURE);
    EXPECT_EQ(ResourceIdOf(iDisplayPl[10]), PNL_INJECTOR);
    // The MAP page shows the difference best: it is the twelfth tab but is kept at index 8.
    EXPECT_EQ(ResourceIdOf(iDisplayPl[8]), PNL_MAP);
    // Page B of KMAIN and the OBD page are kept in variables of their own, not in iDisplayPl.
    EXPECT_EQ(ResourceIdOf(iKmainBPl), PNL_KMAIN_B);
    EXPECT_EQ(ResourceIdOf(iEobdPl), PNL_OBD);
    EXPECT_EQ(ResourceIdOf(iDisplayPl[15]), PNL_MANAGE);
    EXPECT_GT(iMainMenuBar, 0);
    EXPECT_GT(iStudyTableID, 0);
}

TEST_F(ShellStartUp, TabsAreShownHiddenAndColouredAsMainSetsThem)
{
    Reset();
    ASSERT_EQ(StartUp(), 0);
    // TabInt gives -1000000 for a tab it cannot read, so 0 means a tab that is there but hidden.
    for (int hidden : {iKmainBPl, iDisplayPl[6], iDisplayPl[13], iDisplayPl[10], iDisplayPl[9],
                       iDisplayPl[14], iDisplayPl[15]})
        EXPECT_EQ(TabInt(hidden, EASYTAB_ATTR_VISIBLE), 0) << ResourceIdOf(hidden);
    for (int shown : {iDisplayPl[0], iDisplayPl[5], iEobdPl, iDisplayPl[12]})
        EXPECT_EQ(TabInt(shown, EASYTAB_ATTR_VISIBLE), 1) << ResourceIdOf(shown);
    // Indices 0 to 14 here, the two separate handles and index 15 below make up the 18 pages.
    // Hidden tabs get their colour as well.
    for (int k = 0; k < 15; ++k)
        EXPECT_EQ(TabInt(iDisplayPl[k], EASYTAB_ATTR_TAB_COLOR), TAB_COMMON_COLOR) << k;
    EXPECT_EQ(TabInt(iKmainBPl, EASYTAB_ATTR_TAB_COLOR), TAB_COMMON_COLOR);
    EXPECT_EQ(TabInt(iEobdPl, EASYTAB_ATTR_TAB_COLOR), TAB_COMMON_COLOR);
    EXPECT_NE(TabInt(iDisplayPl[15], EASYTAB_ATTR_TAB_COLOR), TAB_COMMON_COLOR);
}

TEST_F(ShellStartUp, ObdPageGetsItsPortAndBankLists)
{
    Reset();
    ASSERT_EQ(StartUp(), 0);
    // index starts at -1 because 0 is an expected answer; a call that leaves it untouched would
    // otherwise look like a pass.
    int count = 0, value = 0, index = -1;
    GetNumListItems(iEobdPl, OBD_PORT, &count);
    EXPECT_EQ(count, 15);
    GetCtrlVal(iEobdPl, OBD_PORT, &value);
    EXPECT_EQ(value, 1);
    char label[32];
    GetLabelFromIndex(iEobdPl, OBD_PORT, 14, label);
    EXPECT_STREQ(label, "COM15");
    // Ports are listed from COM1, so an item's value is its index plus one: index 14 carries the
    // label COM15 and the value 15.
    GetValueFromIndex(iEobdPl, OBD_PORT, 14, &value);
    EXPECT_EQ(value, 15);
    GetNumListItems(iEobdPl, OBD_BANK, &count);
    EXPECT_EQ(count, 2);
    GetCtrlIndex(iEobdPl, OBD_BANK, &index);
    EXPECT_EQ(index, 0);
    // Reading the control gives the value of the chosen item and not its position: index 0 is
    // chosen and reads as 8.
    GetCtrlVal(iEobdPl, OBD_BANK, &value);
    EXPECT_EQ(value, 8);
    GetValueFromIndex(iEobdPl, OBD_BANK, 1, &value);
    EXPECT_EQ(value, 10);
}

TEST_F(ShellStartUp, BothTablesGetTheTwoChineseItemsBetweenSeparators)
{
    Reset();
    ASSERT_EQ(StartUp(), 0);
    for (auto [panel, table] : {std::pair{iDisplayPl[6], MAPRPM_TABLE}, {iDisplayPl[8], MAP_TABLE}}) {
        UiCtrlMenuEntry e[32];
        int n = UiViewGetCtrlMenuEntries(panel, table, e, 32);
        // Three separators and two items are the least that the comparison below can accept.
        ASSERT_GE(n, 5);
        std::vector<std::string> added;
        for (int i = 0; i < n; ++i) {
            // Entries with negative ids are not the program's additions and stay out of the list.
            // Of these, -2, -3 and -4 must be hidden.
            if (e[i].id < 0) {
                if (e[i].id >= -4 && e[i].id <= -2) {
                    EXPECT_TRUE(e[i].hidden) << e[i].id;
                }
                continue;
            }
            if (e[i].separator) {
                // A separator is recorded as a dash, so one comparison checks the labels, their
                // order and the separators around them.
                added.push_back("-");
            } else {
                char text[64];
                UiViewGetCtrlMenuLabel(panel, table, e[i].id, text, sizeof text);
                added.push_back(text);
            }
        }
        EXPECT_EQ(added, (std::vector<std::string>{"-", "绝对增加", "-", "相对增加", "-"}));
    }
    // The ids are those of the MAP table's items, the same as the MAPRPM table's.
    EXPECT_GT(sTPXtRpmTb.iAbsIncItem, 0);
    // The relative item is added after the absolute one and so has the higher id.
    EXPECT_GT(sTPXtRpmTb.iRelIncItem, sTPXtRpmTb.iAbsIncItem);
    char text[64];
    UiViewGetCtrlMenuLabel(iDisplayPl[8], MAP_TABLE, sTPXtRpmTb.iRelIncItem, text, sizeof text);
    EXPECT_STREQ(text, "相对增加");
}

TEST_F(ShellStartUp, PagesArePreparedAndTablesLimited)
{
    Reset();
    ASSERT_EQ(StartUp(), 0);
    EXPECT_EQ(CtrlInt(iDisplayPl[12], DIAG_CLEAR_SYSTEM_TIME, ATTR_VISIBLE), 0);
    EXPECT_EQ(CtrlInt(iDisplayPl[12], DIAG_SYSTEM_MINUTES, ATTR_LEFT), 144 + 90 / 2);
    EXPECT_EQ(CtrlInt(iDisplayPl[2], SENSORS_LEAK_ALARM, ATTR_VISIBLE), 0);
    for (int c : {GAS_PETROL_ACCELERATION, GAS_PETROL_ACCEL_CAPTION, GAS_PETROL_ACCEL_WORD,
                  GAS_PETROL_FRAME_ACCEL})
        EXPECT_EQ(CtrlInt(iDisplayPl[4], c, ATTR_VISIBLE), 1) << c;
    EXPECT_EQ(CtrlInt(iDisplayPl[4], GAS_PETROL_OLD_ACCEL, ATTR_VISIBLE), 0);
    // The correction cells of the TEMP tables stop at -100 and +100.
    for (int table : {TEMP_REDUCER_TABLE, TEMP_GAS_TABLE}) {
        // A refused value returns a negative status and an accepted one returns 0. Here 101 lies
        // just past the upper limit, and -100 lies exactly on the lower one, which must still be
        // allowed.
        EXPECT_LT(SetTableCellVal(iDisplayPl[7], table, MakePoint(3, 2), 101), 0);
        EXPECT_EQ(SetTableCellVal(iDisplayPl[7], table, MakePoint(3, 2), -100), 0);
    }
    // The MAP table's petrol-time axis from 1.0 to 100.0 ms.
    EXPECT_LT(SetTableCellVal(iDisplayPl[8], MAP_TABLE, MakePoint(1, 5), 0.5), 0);
    // 0.5 above is below the lower limit of 1.0 and is refused, while 99.5 is inside the range and
    // is taken.
    EXPECT_EQ(SetTableCellVal(iDisplayPl[8], MAP_TABLE, MakePoint(1, 5), 99.5), 0);
    // The ring builders of the settings pages have run.
    int count = 0;
    GetNumListItems(iDisplayPl[3], CHANGEOVER_CYLINDERS, &count);
    EXPECT_EQ(count, 4);
}

TEST_F(ShellStartUp, TheMainWindowStaysHiddenUntilTheStartupTimerTicksOnce)
{
    // Byte 2 in the language file selects Italian. A language other than the one Reset puts in
    // ucLanguage shows that the file was really read.
    Reset(1366, 768, "\x02");
    ASSERT_EQ(StartUp(), 0);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_VISIBLE), 0);
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_TIMER_STARTUP, ATTR_ENABLED), 1);
    // StartUp only arms the timer; its tick comes when events are served, which happens here.
    ASSERT_TRUE(RunUntilStarted());
    EXPECT_EQ(PanelInt(iMainPl, ATTR_VISIBLE), 1);
    // The tick discarded its timer: it runs once per run.
    EXPECT_EQ(CtrlInt(iMainPl, MAIN_TIMER_STARTUP, ATTR_ENABLED), -1000000);
    // The texts of the chosen language (Italian) were applied before.
    char label[64] = "";
    EasyTab_GetTabAttribute(iMainPl, iTabCtrl, iDisplayPl[0], EASYTAB_ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "Visualizzazione");
    // The port scan ran: no ECU on any port, so it said so.
    bool told = false;
    // The responder closed the message at once, so the record it kept is the only trace of it.
    for (const Popup &p : Popups()) told = told || p.kind == UI_POPUP_MESSAGE;
    EXPECT_TRUE(told);
    EXPECT_EQ(stTreadComScan.ucRun.load(), 0);
}

TEST_F(ShellStartUp, AFallbackToChineseKeepsTheMainWindowHidden)
{
    Reset(1366, 768, "");  // no language file
    ASSERT_EQ(StartUp(), 0);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_VISIBLE), 0);
    // Reset leaves ucLanguage at LANG_ENGLISH, so the Chinese found here was set by the start-up
    // itself.
    EXPECT_EQ(ucLanguage.load(), LANG_CHINESE);
}

struct LanguageCase {
    std::string file;       // bytes of the language file ("" none)
    unsigned char language; // in force after start-up
    std::string fileAfter;  // the file's bytes after start-up
    std::string notice;     // the status line's offline notice
};

// Takes the shutdown after each case from ShellStartUp and adds the parameter.
class ShellStartUpLanguage : public ShellStartUp,
                             public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ShellStartUpLanguage, InvalidCodesFallBackToChinese)
{
    const LanguageCase &c = GetParam();
    Reset(1366, 768, c.file);
    ASSERT_EQ(StartUp(), 0);
    EXPECT_EQ(ucLanguage.load(), c.language);
    // The file is checked as well as the variable: an invalid or missing code is replaced on disk
    // by the single byte 0, so the next start finds a valid one.
    EXPECT_EQ(ReadLanguageFile(), c.fileAfter);
    EXPECT_EQ(CtrlText(iMainPl, MAIN_STATUS_BOX), c.notice);
}

const std::string kChineseNotice = "软件工作在离线状态,所有通讯事件无效!";
const std::string kEnglishNotice =
    "Software worked under offline, all communication events are invalid!";

// The byte 0 is written as std::string(1, '\0') because the literal "\0" would become an empty
// string, which Reset takes as no file. The last case is the character 1, byte 49, and not the
// code 1, so it falls back to Chinese like 5, 12 and 255.
INSTANTIATE_TEST_SUITE_P(
    Codes, ShellStartUpLanguage,
    ::testing::Values(LanguageCase{"\x01", LANG_ENGLISH, "\x01", kEnglishNotice},
                      LanguageCase{std::string(1, '\0'), LANG_CHINESE, std::string(1, '\0'),
                                   kChineseNotice},
                      LanguageCase{"\x05", LANG_CHINESE, std::string(1, '\0'), kChineseNotice},
                      LanguageCase{"\x0c", LANG_CHINESE, std::string(1, '\0'), kChineseNotice},
                      LanguageCase{"\xff", LANG_CHINESE, std::string(1, '\0'), kChineseNotice},
                      LanguageCase{"", LANG_CHINESE, std::string(1, '\0'), kChineseNotice},
                      LanguageCase{"1", LANG_CHINESE, std::string(1, '\0'), kChineseNotice}));

TEST_F(ShellStartUp, WithTheEcuOnCom3TheScanStartsTheLink)
{
    Reset();
    zorvtest::FakeEcu ecu;
    // Started after Reset, which points all fifteen ports at a missing device and would override a
    // port set up before it.
    ASSERT_TRUE(ecu.start(3));
    ASSERT_EQ(StartUp(), 0);
    ASSERT_TRUE(RunUntilStarted());
    // A second wait is needed because RunUntilStarted returns once the scan is over, and the link
    // task may not be running yet at that moment.
    ASSERT_TRUE(RunUntil([] { return stTreadComTxRxTask.ucRun.load() == 1; }));
    EXPECT_EQ(stUart.iPort.load(), 3);
    EXPECT_TRUE(ecu.waitForCommand(CMD_READ_LIVE_DATA, 2, 10));
    // The fake ECU is a local and is gone before TearDown runs, so the program is ended here while
    // its peer still exists. TearDown then calls ShutDown a second time.
    ShutDown();
    ecu.stop();
}

TEST_F(ShellStartUp, TheMainPanelFillsTheMonitorBelowItsTopStrip)
{
    Reset(1024, 768);
    ASSERT_EQ(StartUp(), 0);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_WIDTH), 1024);
    // 768 less a strip of 30 at the top; the width is the monitor's full 1024. stScreen keeps the
    // whole monitor size, without the strip taken off.
    EXPECT_EQ(PanelInt(iMainPl, ATTR_HEIGHT), 738);
    EXPECT_EQ(stScreen.iScrWidth, 1024);
    EXPECT_EQ(stScreen.iScrHeight, 768);
}

}  // namespace
