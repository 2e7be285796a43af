// The port scan and the Communication menu over pseudo-terminals: COM1 to
// COM15 are pointed at fake ECUs, silent or wrong devices, or at nothing. A
// scan stopped at any step starts nothing; stray bytes before the ECU's
// answer do not hide it.
#include "tests/link/link_support.h"

#include "common/common.h"
#include "link/link.h"
#include "platform/serial/serial.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/fakes/pty/fake_pty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The scan runs beside the test, so its end is awaited through this condition while WaitUntil
// serves the window's events.
bool ScanDone(void *) { return ComScanActive() == 0; }

class Scan : public ::testing::Test {
protected:
    // Points all fifteen ports at paths that do not exist, so that a scan cannot open a real
    // serial port of the machine. A test then brings up the ports it needs, through Ecu or a
    // pseudo-terminal.
    void SetUp() override
    {
        linktest::ResetLink();
        linktest::LoadWindow();
        ucLanguage.store(LANG_ENGLISH);
        for (int n = 1; n <= 15; ++n) {
            std::string env = "ZORV_COM" + std::to_string(n);
            setenv(env.c_str(), ("/nonexistent/zorv-com" + std::to_string(n)).c_str(), 1);
        }
    }
    // A failed ASSERT can leave a scan running, and that scan could still start a link. Its end is
    // therefore awaited first; then the link is closed, and only after that do the ECUs behind the
    // ports go away.
    void TearDown() override
    {
        linktest::WaitUntil(ScanDone, nullptr, 30.0);
        CloseECUCom();
        LinkStopThread();
        // Slots of ports that the test did not use are empty.
        for (auto &e : ecus)
            if (e)
                e->stop();
        for (int n = 1; n <= 15; ++n)
            unsetenv(("ZORV_COM" + std::to_string(n)).c_str());
        linktest::ResetLink();
        linktest::UnloadWindow();
    }
    // The fixture owns the ECU and the reference holds until the fixture ends. A second call for
    // the same port would destroy the first ECU and leave its reference dangling.
    zorvtest::FakeEcu &Ecu(int port)
    {
        ecus[port] = std::make_unique<zorvtest::FakeEcu>();
        EXPECT_TRUE(ecus[port]->start(port));
        return *ecus[port];
    }
    void RunScan()
    {
        // Returns once the scan is over, with the link already running if an ECU was found. A
        // failed ASSERT leaves only this helper, so tests check the outcome themselves.
        ASSERT_EQ(ComScanStart(), 0);
        ASSERT_TRUE(linktest::WaitUntil(ScanDone, nullptr, 30.0));
    }
    // Indexed by port number; slot 0 stays empty.
    std::unique_ptr<zorvtest::FakeEcu> ecus[16];
};

TEST_F(Scan, FindsTheEcuAndMarksEveryPort)
{
    zorvtest::FakeEcu &silent = Ecu(1);
    silent.setSilent(true);
    zorvtest::FakeEcu &wrong = Ecu(2);
    // This device answers, but under 0x0E where the identification reply has 0x0F, so its port
    // must count as present without being taken for the ECU.
    wrong.setIdentHeader(0x0E);
    zorvtest::FakeEcu &ecu = Ecu(3);
    zorvtest::FakeEcu &later = Ecu(4);
    RunScan();

    // The ports are tried in rising order with one request each, and the probing ends at the first
    // ECU.
    EXPECT_EQ(silent.received().size(), 1u);  // probed, no answer
    EXPECT_EQ(wrong.received().size(), 1u);   // probed, wrong header
    EXPECT_EQ(later.received().size(), 0u);   // after the ECU: present only
    // Bold stands for a port that is there and dimmed for one that is not; the check mark belongs
    // to the connected port alone.
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        linktest::Marks m = linktest::ComMarks(n);
        EXPECT_EQ(m.bold, 1);
        EXPECT_EQ(m.dimmed, 0);
        EXPECT_EQ(m.checked, n == 3 ? 1 : 0);
    }
    for (int n = 5; n <= 15; ++n) {
        SCOPED_TRACE(n);
        linktest::Marks m = linktest::ComMarks(n);
        EXPECT_EQ(m.bold, 0);
        EXPECT_EQ(m.dimmed, 1);
        EXPECT_EQ(m.checked, 0);
    }
    EXPECT_EQ(linktest::MenuChecked(MENU_OFFLINE), 0);
    EXPECT_EQ(linktest::MenuChecked(MENU_AUTO_CONNECT), 0);
    EXPECT_EQ(stUart.iPort.load(), 3);
    EXPECT_EQ(stUart.iStatus.load(), 0);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_GT(iAutoGetDataAsyTimeID.load(), 0);
    int active = 0;
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, iDisplayPl[0]);
    // The screen is locked once and released once, in that order.
    EXPECT_EQ(linktest::ScreenLockCalls(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(linktest::Popups().empty());

    // The link polls the ECU; the rest of the identification reply never
    // reached the parser.
    EXPECT_TRUE(ecu.waitForCommand(CMD_READ_LIVE_DATA, 3, 5.0));
    ASSERT_TRUE(linktest::WaitDecoded(2, 5.0));
    for (const linktest::Decoded &d : linktest::DecodedFrames())
        EXPECT_NE(d.frame.ucCmd, CMD_READ_ECU_TEXT);
}

TEST_F(Scan, RestOfTheIdentificationReplyNeverReachesTheParser)
{
    // A text that holds a whole frame, sent in two pieces: what the probe
    // leaves unread would be decoded if it reached the link thread.
    std::vector<uint8_t> text(40, 'x');
    // Seven bytes with a good checksum, which makes the text 67 bytes long. Command 0x7E serves as
    // a marker: its frame can reach the parser only out of this text.
    for (uint8_t b : zorvtest::FakeEcu::Frame(0x0F, 0x7E, {1, 2, 3}))
        text.push_back(b);
    text.insert(text.end(), 20, 'y');
    zorvtest::FakeEcu &ecu = Ecu(1);
    ecu.setIdentText(text);
    ecu.setSplit(true, 30);  // longer than any fixed pause before a flush
    RunScan();
    ASSERT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    // Later answers come in one piece again. Three decoded frames show that the parser has been at
    // work, so leftover bytes would have been seen by then.
    ecu.setSplit(false);
    EXPECT_TRUE(linktest::WaitDecoded(3, 5.0));
    for (const linktest::Decoded &d : linktest::DecodedFrames())
        EXPECT_NE(d.frame.ucCmd, 0x7E);
}

TEST_F(Scan, WithoutAnEcuGoesOfflineAndClosesWhatItOpened)
{
    Ecu(2).setSilent(true);
    // A reply under 0xF3, which the stray cases below call the alt header, does not identify the
    // ECU either.
    Ecu(5).setIdentHeader(0xF3);
    RunScan();
    EXPECT_EQ(linktest::MenuChecked(MENU_OFFLINE), 1);
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(linktest::ComMarks(n).checked, 0);
    EXPECT_EQ(linktest::ComMarks(2).bold, 1);
    EXPECT_EQ(linktest::ComMarks(5).bold, 1);
    ASSERT_EQ(linktest::Popups().size(), 1u);
    EXPECT_EQ(linktest::Popups()[0].title, "System Information");
    EXPECT_EQ(linktest::Popups()[0].message,
              "Software can't detect the ECU communication on COM1 - COM15, \nSoftware will work "
              "under offline, all communication events are invalid!");
    int tabTimer = 0;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, &tabTimer);
    EXPECT_EQ(tabTimer, 1);
    // Compared with 1 and not with 0, since the run flag of a link that is not running can hold
    // other values, such as 255 after a lost link is closed.
    EXPECT_NE(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(stUart.iStatus.load(), -1);
    // Port 5 was opened for its probe, so this shows that the scan closed it again.
    EXPECT_EQ(GetInQLen(5), kComErrNotOpen);  // no stale port left open
}

TEST_F(Scan, SecondScanCannotStartWhileOneRuns)
{
    Ecu(3);
    ASSERT_EQ(ComScanStart(), 0);
    // The refused start must not disturb the scan under way, which still finds the ECU and starts
    // the link.
    EXPECT_EQ(ComScanStart(), -1);
    ASSERT_TRUE(linktest::WaitUntil(ScanDone, nullptr, 30.0));
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
}

TEST_F(Scan, AutoConnectionWhileALinkRunsFindsTheEcuAgainWithOnePollTimer)
{
    zorvtest::FakeEcu &ecu = Ecu(3);
    // A picked port is opened within the call, with no scan, so the run flag can be checked right
    // behind it.
    COM_CALLBACK(iMainMenuBar, MENU_COM3, nullptr, iMainPl);
    ASSERT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(linktest::ComMarks(3).checked, 1);
    // Kept to prove below that the first link's timer is gone. Were it still alive beside the new
    // one, the ECU would be polled twice as often.
    int firstTimer = iAutoGetDataAsyTimeID.load();
    ASSERT_TRUE(ecu.waitForCommand(CMD_READ_LIVE_DATA, 2, 5.0));

    COM_CALLBACK(iMainMenuBar, MENU_AUTO_CONNECT, nullptr, iMainPl);
    ASSERT_TRUE(linktest::WaitUntil(ScanDone, nullptr, 30.0));
    ASSERT_GE(linktest::Popups().size(), 1u);
    EXPECT_EQ(linktest::Popups()[0].message,
              "The function of COM auto scanning will be started immediately!");
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(stUart.iPort.load(), 3);
    EXPECT_EQ(linktest::ComMarks(3).checked, 1);
    int timer = iAutoGetDataAsyTimeID.load();
    EXPECT_GT(timer, 0);
    EXPECT_NE(timer, firstTimer);
    EXPECT_EQ(SetAsyncTimerAttribute(firstTimer, ASYNC_ATTR_ENABLED, 1), kCmtErrBadFunctionId);
    // The library no longer knows the old id, so the timer was discarded and not merely paused.
    size_t before = ecu.receivedCount();
    // The log has to grow by three from here, as the frames of the first link are still in it.
    EXPECT_TRUE(ecu.waitFor(
        [before](const std::vector<zorvtest::FakeEcuFrame> &log) {
            return log.size() >= before + 3;
        },
        5.0));
}

TEST_F(Scan, PickedPortThatDoesNotOpenIsReportedAndStartsNothing)
{
    // COM7 still has its path to nowhere from SetUp, so the open fails. The menu must then show
    // offline and no check mark at the port that was picked.
    COM_CALLBACK(iMainMenuBar, MENU_COM7, nullptr, iMainPl);
    ASSERT_EQ(linktest::Popups().size(), 1u);
    EXPECT_EQ(linktest::Popups()[0].message, "COM7 cannot be opened!");
    EXPECT_NE(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(iAutoGetDataAsyTimeID.load(), -1);
    EXPECT_EQ(linktest::ComMarks(7).checked, 0);
    EXPECT_EQ(linktest::MenuChecked(MENU_OFFLINE), 1);
    EXPECT_EQ(linktest::StatusText(),
              "Software worked under offline, all communication events are invalid!");
}

TEST_F(Scan, PickingAnotherPortMovesTheLink)
{
    Ecu(3);
    zorvtest::FakeEcu &five = Ecu(5);
    COM_CALLBACK(iMainMenuBar, MENU_COM3, nullptr, iMainPl);
    int firstTimer = iAutoGetDataAsyTimeID.load();
    COM_CALLBACK(iMainMenuBar, MENU_COM5, nullptr, iMainPl);
    EXPECT_EQ(linktest::ComMarks(3).checked, 0);
    EXPECT_EQ(linktest::ComMarks(5).checked, 1);
    EXPECT_EQ(stUart.iPort.load(), 5);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_NE(iAutoGetDataAsyTimeID.load(), firstTimer);
    // The old port must have been closed in the move, not just left without a check mark.
    EXPECT_EQ(GetInQLen(3), kComErrNotOpen);
    EXPECT_TRUE(five.waitForCommand(CMD_READ_LIVE_DATA, 2, 5.0));
}

TEST_F(Scan, OffLineClosesTheLink)
{
    Ecu(3);
    COM_CALLBACK(iMainMenuBar, MENU_COM3, nullptr, iMainPl);
    ASSERT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    COM_CALLBACK(iMainMenuBar, MENU_OFFLINE, nullptr, iMainPl);
    EXPECT_EQ(linktest::MenuChecked(MENU_OFFLINE), 1);
    EXPECT_EQ(linktest::ComMarks(3).checked, 0);
    // The thread has ended by the time the menu call returns; nothing is awaited here.
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 0);
    EXPECT_EQ(stUart.iStatus.load(), -1);
    ASSERT_EQ(linktest::Popups().size(), 1u);
    EXPECT_EQ(linktest::Popups()[0].message,
              "Software will be worked under offline, all communication events are invalid!");
    EXPECT_EQ(linktest::StatusText(),
              "Software worked under offline, all communication events are invalid!");
    int tabTimer = 0;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, &tabTimer);
    EXPECT_EQ(tabTimer, 1);
}

TEST_F(Scan, ChineseTextsForCodesWithoutALanguage)
{
    // Code 5 has no texts of its own and falls back to Chinese. No ECU is brought up, so the scan
    // ends with the offline message.
    ucLanguage.store(5);
    RunScan();
    ASSERT_EQ(linktest::Popups().size(), 1u);
    EXPECT_EQ(linktest::Popups()[0].title, "系统信息");
    EXPECT_EQ(linktest::Popups()[0].message,
              "软件在COM1-COM15通讯口未检测到可通讯的ECU,\n软件将工作在离线状态,所有通讯事件无效!");
}


// ---- A scan told to stop (as the exit tells it) at each of its steps ----

enum class StopAt { Start, Lock, FirstProbe, EcuProbe, EndSteps };

// One moment to stop the scan at, with or without an ECU that answers on COM3. The last field
// decides whether COM3 or the offline item must end up checked.
struct StopCase {
    const char *name;
    StopAt at;
    bool ecuAnswers;
    bool found;  // the scan found the ECU before the stop
};

// A stop during the ECU's own probe does not cut that probe short: the reply is still taken and
// COM3 gets its mark, but no link starts. Stops before that probe end with the offline item
// checked.
const StopCase kStopCases[] = {
    {"AtTheStart", StopAt::Start, true, false},
    {"WhenTheScreenLocks", StopAt::Lock, true, false},
    {"DuringTheFirstProbe", StopAt::FirstProbe, true, false},
    {"DuringTheEcusProbe", StopAt::EcuProbe, true, true},
    {"InTheEndSteps", StopAt::EndSteps, true, true},
    {"AtTheStartWithoutAnEcu", StopAt::Start, false, false},
    {"WhenTheScreenLocksWithoutAnEcu", StopAt::Lock, false, false},
    {"DuringTheFirstProbeWithoutAnEcu", StopAt::FirstProbe, false, false},
    {"DuringTheLastProbeWithoutAnEcu", StopAt::EcuProbe, false, false},
    {"InTheEndStepsWithoutAnEcu", StopAt::EndSteps, false, false},
};

// GoogleTest finds this by the argument's type and prints the case name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

// Only clears the run flag and does not wait. The scan notices it by itself, so this may be called
// from a hook or from the fake ECU's listener.
void StopTheScan()
{
    stTreadComScan.ucRun.store(0);
}

class ScanStop : public Scan, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ScanStop, StartsNothingAndLeavesOneCheckedItem)
{
    const StopCase &c = GetParam();
    zorvtest::FakeEcu &first = Ecu(1);
    first.setSilent(true);
    zorvtest::FakeEcu &ecu = Ecu(3);
    ecu.setSilent(!c.ecuAnswers);
    // A stopped scan must leave the tab timer as it was, whatever that is, so its state is read
    // first.
    int tabTimer = -1;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, &tabTimer);
    switch (c.at) {
    case StopAt::Lock:
        // The hook gets 1 when the screen is locked and 0 when it is released. The release belongs
        // to the end steps, which is why StopAt::EndSteps uses the same hook with the test turned
        // round.
        linktest::SetScreenLockHook([](int on) { if (on) StopTheScan(); });
        break;
    case StopAt::EndSteps:
        linktest::SetScreenLockHook([](int on) { if (!on) StopTheScan(); });
        break;
    // A listener runs when a request arrives, so the stop falls between the request and the end of
    // that probe. It works for a silent ECU too.
    case StopAt::FirstProbe:
        first.setListener([](const zorvtest::FakeEcuFrame &) { StopTheScan(); });
        break;
    case StopAt::EcuProbe:
        ecu.setListener([](const zorvtest::FakeEcuFrame &) { StopTheScan(); });
        break;
    case StopAt::Start:
        break;
    }
    ASSERT_EQ(ComScanStart(), 0);
    // Done after the start, as before it there is no running scan to stop.
    if (c.at == StopAt::Start)
        StopTheScan();
    ASSERT_TRUE(linktest::WaitUntil(ScanDone, nullptr, 30.0));
    linktest::SetScreenLockHook(nullptr);

    EXPECT_NE(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(iAutoGetDataAsyTimeID.load(), -1);
    EXPECT_TRUE(linktest::Popups().empty());
    int tabTimerAfter = -1;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, &tabTimerAfter);
    EXPECT_EQ(tabTimerAfter, tabTimer);
    // Adds up the marks of the offline item and the 15 ports. With the ECU found it is 0 + 1,
    // otherwise 1 + 0; a sum of 0 or 2 would mean a menu that shows no state or two.
    int checked = linktest::MenuChecked(MENU_OFFLINE);
    for (int n = 1; n <= 15; ++n)
        checked += linktest::ComMarks(n).checked;
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(linktest::ComMarks(3).checked, c.found ? 1 : 0);
    EXPECT_EQ(linktest::MenuChecked(MENU_OFFLINE), c.found ? 0 : 1);
    // No port probed after the stop.
    if (c.at == StopAt::FirstProbe) {
        // COM1 is probed first, so after a stop there the ECU on COM3 must not have been asked at
        // all.
        EXPECT_EQ(ecu.receivedCount(), 0u);
    }
}

// The case name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Steps, ScanStop, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase> &i) { return i.param.name; });

// ---- Stray bytes before the identification reply ----

struct StrayCase {
    const char *name;
    std::vector<uint8_t> stray;
    bool reply;  // the reply follows the stray bytes
};

// Several cases hold 0x0F before the real reply. In 0x0F 0x05 0x01 the five promised bytes would
// run into the reply, so a search that trusted the first header would swallow the true one. The
// last case has headers but no reply and must not pass for an ECU.
const StrayCase kStrayCases[] = {
    {"None", {}, true},
    {"AHeaderAlone", {0x0F}, true},
    {"AHeaderWithLengthZero", {0x0F, 0x00}, true},
    {"TheHeadOfAnotherReply", {0x0F, 0x05, 0x01}, true},
    {"AnAltHeaderFrameEndingInAHeader", {0xF3, 0x02, 0x00, 0x0F}, true},
    {"NoiseEndingInAHeader", {0x55, 0x0F, 0x05, 0x01, 0x0F}, true},
    {"SixBytes", {0xAA, 0x0F, 0x00, 0x0F, 0x07, 0x01}, true},
    {"StrayBytesAndNoReply", {0x0F, 0x00, 0x0F, 0x05, 0x01, 0xF3}, false},
};

void PrintTo(const StrayCase &c, std::ostream *os)
{
    *os << c.name;
}

// Uses a bare pseudo-terminal in place of the fake ECU, because the answer has to be an exact
// string of bytes.
class ScanStray : public Scan, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(ScanStray, FindsTheReplyBehindThem)
{
    const StrayCase &c = GetParam();
    zorvtest::FakePty pty(2);
    ASSERT_TRUE(pty.isOpen());
    std::vector<uint8_t> answer = c.stray;
    if (c.reply) {
        const std::vector<uint8_t> text(27, 'T');
        for (uint8_t b : zorvtest::FakeEcu::Frame(0x0F, CMD_READ_ECU_TEXT, text))
            answer.push_back(b);
    }
    // Needs its own thread, as RunScan blocks the test's. It answers only after the exact
    // four-byte identification request, and the 10 s limit lets the join return even if no request
    // comes.
    std::thread ecu([&pty, &answer] {
        if (pty.readExact(4, 10.0) == linktest::ShortRequest(CMD_READ_ECU_TEXT))
            pty.write(answer);
    });
    RunScan();
    // Reached even when RunScan fails, since its ASSERT leaves only the helper. A thread still
    // joinable at its destruction would end the whole program.
    ecu.join();
    EXPECT_EQ(linktest::ComMarks(2).checked, c.reply ? 1 : 0);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load() == 1, c.reply);
    // The one popup is the offline message of a scan that found nothing.
    EXPECT_EQ(linktest::Popups().size(), c.reply ? 0u : 1u);
    if (c.reply) {
        // The link runs on the port, and the rest of the reply was not left to its parser.
        EXPECT_TRUE(pty.waitReadable(5.0));
        for (const linktest::Decoded &d : linktest::DecodedFrames())
            EXPECT_NE(d.frame.ucCmd, CMD_READ_ECU_TEXT);
    }
    // The pseudo-terminal is local and goes away at the end of this body, before TearDown runs, so
    // the link must let go of it here.
    CloseECUCom();
    LinkStopThread();
}

INSTANTIATE_TEST_SUITE_P(Bytes, ScanStray, ::testing::ValuesIn(kStrayCases),
                         [](const ::testing::TestParamInfo<StrayCase> &i) { return i.param.name; });

}  // namespace
