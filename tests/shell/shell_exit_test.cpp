// The orderly exit by each of its paths, with and without the fitter's yes,
// twice, and with the port scan or the link thread running or paused.
#include <gtest/gtest.h>

#include <string>

#include "common/page_ids.h"
#include "link/link.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

using namespace shelltest;

namespace {

// Each test starts the program itself, as they differ in language and in the moment of the exit.
// ShutDown still follows every test, also where the exit has already closed the main panel.
class ShellExit : public ::testing::Test {
protected:
    void TearDown() override { ShutDown(); }

    // The language is given as a raw byte, not a digit: "\x03" brings up the Italian question
    // further down. Popups are cleared last, so whatever showed during the start is not counted by
    // the test.
    void Start(const std::string &language = "\x01")
    {
        Reset(1366, 768, language);
        ASSERT_EQ(StartUp(), 0);
        ASSERT_TRUE(RunUntilStarted());
        ClearPopups();
    }

    // Counts only questions, and only those since the last ClearPopups; other kinds of popup add
    // 0.
    int Confirmations()
    {
        int n = 0;
        for (const Popup &p : Popups()) n += p.kind == UI_POPUP_CONFIRM;
        return n;
    }
};

enum class Path { Close, MenuExit, EndTask };

// Runs the event loop after the input, so callers can check the outcome as soon as this returns.
void Ask(Path path)
{
    switch (path) {
    case Path::Close: UiInputClosePanel(iMainPl); break;
    case Path::MenuExit: UiInputPickMenuItem(iMainMenuBar, MENU_EXIT); break;
    case Path::EndTask: UiInputEndTask(); break;
    }
    UiTestRunUntilIdle(10);
}

class ShellExitPath : public ShellExit, public ::testing::WithParamInterface<Path> {};

TEST_P(ShellExitPath, NoLeavesTheProgramAsItWas)
{
    Start();
    // The answer has to be set before Ask, because the question comes up and is answered inside
    // it.
    AnswerConfirm(0);
    // The handle is kept to prove that the same panel survives, not a newly made one.
    int main = iMainPl;
    Ask(GetParam());
    EXPECT_EQ(Confirmations(), 1);
    EXPECT_EQ(iMainPl, main);
    EXPECT_EQ(PanelInt(main, ATTR_VISIBLE), 1);
    EXPECT_EQ(CtrlInt(main, MAIN_TIMER_TAB, ATTR_ENABLED), 1);
}

TEST_P(ShellExitPath, YesEndsTheProgramAndASecondPassDoesNothing)
{
    Start();
    AnswerConfirm(1);
    // Taken before the exit, which sets iMainPl to -1; without the copies there would be no handle
    // left to look up.
    int main = iMainPl, page = iDisplayPl[0];
    Ask(GetParam());
    // Must stop the test on failure, as back() on an empty list is undefined.
    ASSERT_EQ(Confirmations(), 1);
    const Popup q = Popups().back();
    EXPECT_EQ(q.title, "System Information");
    EXPECT_EQ(q.message, "Are you sure to exit?");
    EXPECT_EQ(iMainPl, -1);
    EXPECT_FALSE(PanelExists(main));
    EXPECT_FALSE(PanelExists(page));
    EXPECT_EQ(iAutoGetDataAsyTimeID.load(), -1);
    EXPECT_EQ(stTreadComScan.ucRun.load(), 0);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 0);
    // main's second pass after the event loop.
    ClearPopups();
    // With the first question cleared away, a count of 0 speaks for this second pass alone.
    ExitAllCheck(1);
    EXPECT_EQ(Confirmations(), 0);
    EXPECT_EQ(ExitAllCheckBusy(), 0);
    EXPECT_EQ(iMainPl, -1);
}

INSTANTIATE_TEST_SUITE_P(Paths, ShellExitPath,
                         ::testing::Values(Path::Close, Path::MenuExit, Path::EndTask));

TEST_F(ShellExit, TheQuestionIsAskedInTheCurrentLanguage)
{
    Start("\x03");
    AnswerConfirm(0);
    Ask(Path::Close);
    ASSERT_EQ(Confirmations(), 1);
    EXPECT_EQ(Popups().back().title, "System Information");
    EXPECT_EQ(Popups().back().message, "Sei sicuro di voler uscire?");
    ClearPopups();
    // Set directly, without the Language menu, so the text has to be chosen when the question is
    // asked. The "no" given above serves this second question too.
    ucLanguage.store(LANG_CHINESE);
    Ask(Path::Close);
    EXPECT_EQ(Popups().back().title, "系统信息");
    EXPECT_EQ(Popups().back().message, "确认退出程序吗?");
}

// Runs as the confirm hook, while the first question is still open, and asks again both by a
// direct call and by closing the window.
void AskAgainWhileAsking(void)
{
    ExitAllCheck(0);
    UiInputClosePanel(iMainPl);
}

TEST_F(ShellExit, AnExitAskedForWhileOneRunsIsNotStartedAgain)
{
    Start();
    AnswerConfirm(1);
    SetConfirmHook(AskAgainWhileAsking);
    Ask(Path::Close);
    SetConfirmHook(nullptr);
    EXPECT_EQ(Confirmations(), 1);
    EXPECT_EQ(iMainPl, -1);
}

TEST_F(ShellExit, MovingOrSizingTheMainWindowOnlyShowsItAgain)
{
    Start();
    UiInputMovePanel(iMainPl, 40, 10);
    UiInputResizePanel(iMainPl, 700, 900);
    UiTestRunUntilIdle(5);
    EXPECT_EQ(Confirmations(), 0);
    EXPECT_EQ(PanelInt(iMainPl, ATTR_VISIBLE), 1);
}

// Does not use Start, which would wait for the whole start-up: the exit has to fall while the scan
// is active. The request to stop shows at once as ucRun 0, while the scan itself gets some time to
// end.
TEST_F(ShellExit, AnExitDuringThePortScanWaitsForTheScanToEnd)
{
    Reset();
    ASSERT_EQ(StartUp(), 0);
    ASSERT_TRUE(RunUntil([] { return PanelInt(iMainPl, ATTR_VISIBLE) == 1; }));
    ASSERT_EQ(ComScanActive(), 1);
    ExitAllCheck(1);
    EXPECT_EQ(stTreadComScan.ucRun.load(), 0);
    EXPECT_EQ(iMainPl, -1);
    EXPECT_TRUE(RunUntil([] { return ComScanActive() == 0; }, 10));
}

// The fitter's end of task, answered yes, while the scan probes the ECU's
// port (COM2; an answering ECU or a silent device): the scan that was told to
// stop starts no link and no poll timer and shows no message, now or later.
class ShellExitDuringProbe : public ShellExit, public ::testing::WithParamInterface<bool> {
protected:
    // The program goes first, so the ECU is still there for as long as the link or scan may use
    // its port.
    void TearDown() override
    {
        ShutDown();
        ecu_.stop();
    }
    zorvtest::FakeEcu ecu_;
};

TEST_P(ShellExitDuringProbe, StartsNothingAfterwards)
{
    Reset();
    ASSERT_TRUE(ecu_.start(2));
    // Set before the start, so that even the first probe meets a silent device when the parameter
    // is false.
    ecu_.setSilent(!GetParam());
    ASSERT_EQ(StartUp(), 0);
    // One received frame proves that the probe is under way; a silent ECU counts it as well.
    ASSERT_TRUE(RunUntil([this] { return ecu_.receivedCount() >= 1; }, 20));
    ClearPopups();
    AnswerConfirm(1);
    Ask(Path::EndTask);
    EXPECT_EQ(iMainPl, -1);
    EXPECT_EQ(ComScanActive(), 0) << "the exit waited for the scan";
    // The link was never started here, so the check asks only that it is not running.
    EXPECT_NE(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(iAutoGetDataAsyTimeID.load(), -1);
    // The list must hold exactly the one question, so a message of any other kind fails the test
    // too.
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].kind, UI_POPUP_CONFIRM);
    EXPECT_EQ(stUart.iStatus.load(), -1);
}

INSTANTIATE_TEST_SUITE_P(Ecu, ShellExitDuringProbe, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "Answering" : "Silent";
                         });

class ShellExitLinked : public ShellExit {
protected:
    void SetUp() override
    {
        Reset(1366, 768, "\x01");
        ASSERT_TRUE(ecu_.start(1));
        ASSERT_EQ(StartUp(), 0);
        ASSERT_TRUE(RunUntilStarted());
        ASSERT_TRUE(RunUntil([] { return stTreadComTxRxTask.ucRun.load() == 1; }));
    }
    void TearDown() override
    {
        ShutDown();
        ecu_.stop();
    }
    zorvtest::FakeEcu ecu_;
};

// Looks for a good 8-byte write frame with address and value low byte first in bytes 3 to 6. For
// 0xF2A6 and 500 (0x01F4) these are A6 F2 F4 01.
bool WroteWord(const std::vector<zorvtest::FakeEcuFrame> &log, unsigned addr, unsigned value)
{
    for (const auto &f : log)
        if (f.good && f.cmd() == CMD_WRITE_EEPROM_WORD && f.bytes.size() == 8 &&
            f.bytes[3] == (addr & 0xFF) && f.bytes[4] == (addr >> 8) &&
            f.bytes[5] == (value & 0xFF) && f.bytes[6] == (value >> 8))
            return true;
    return false;
}

TEST_F(ShellExitLinked, QueuedEepromWritesGoOutBeforeTheLinkStops)
{
    NormPushTxBuf();
    WriteEEPROMOne(0xF034, 1);
    WriteEEPROMOne(0xF2A6, 500);
    NormPopTxBuf();
    ExitAllCheck(1);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 0);
    EXPECT_EQ(stUart.iStatus.load(), -1);
    // Waits for the write queued last; the earlier one is then checked without a wait, which
    // relies on writes going out in order.
    EXPECT_TRUE(ecu_.waitFor([](const auto &log) { return WroteWord(log, 0xF2A6, 500); }, 5));
    EXPECT_TRUE(WroteWord(ecu_.received(), 0xF034, 1));
}

TEST_F(ShellExitLinked, APausedLinkThreadStillEndsAndSendsWhatWasQueued)
{
    // 1 asks the thread to pause and 2 is its reply. Only after the 2 is the write queued, so it
    // is the exit that has to get the thread going again, send the frame and bring the flag back
    // to 0.
    ucComTxRxTask_Wait.store(1);
    ASSERT_TRUE(RunUntil([] { return ucComTxRxTask_Wait.load() == 2; }, 5));
    NormPushTxBuf();
    WriteEEPROMOne(0xF034, 1);
    NormPopTxBuf();
    ExitAllCheck(1);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 0);
    EXPECT_EQ(ucComTxRxTask_Wait.load(), 0);
    EXPECT_TRUE(ecu_.waitFor([](const auto &log) { return WroteWord(log, 0xF034, 1); }, 5));
}

}  // namespace
