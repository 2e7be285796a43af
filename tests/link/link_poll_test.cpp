// The poll scheduler, the page handshake, the status line and the watchdog,
// with the link running against the fake ECU and the window in the model.
#include "tests/link/link_state.h"
#include "tests/link/link_support.h"

#include "common/common.h"
#include "decode/decode.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/fakes/ecu/fake_ecu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// Every test here that opens a port uses this one number. It lies above COM1 to COM15, the range a
// port scan walks, and the expected lost-link texts are built from it.
constexpr int kCom = 62;

// WaitUntil takes a plain function, which cannot capture the wanted text, so WaitStatus leaves it
// here before it waits. The whole line must be equal; a status line that merely contains the text
// does not count.
std::string gWant;
bool StatusIs(void *) { return linktest::StatusText() == gWant; }

// Making a page active is all a test does to get its data requested: the running link notices the
// change and starts the handshake for that page.
void SelectPage(int panel)
{
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, panel);
}

// Reduces the log to its command bytes in order of arrival, for the tests that check the sequence
// of requests and not their contents.
std::vector<uint8_t> Commands(const std::vector<zorvtest::FakeEcuFrame> &log)
{
    std::vector<uint8_t> cmds;
    for (const zorvtest::FakeEcuFrame &f : log)
        cmds.push_back(f.cmd());
    return cmds;
}

class Poll : public ::testing::Test {
protected:
    // The language is set before any link runs because StartLink waits for an English text. The
    // fake ECU has to be up before StartLink opens the port.
    void SetUp() override
    {
        linktest::ResetLink();
        linktest::LoadWindow();
        ucLanguage.store(LANG_ENGLISH);
        ASSERT_TRUE(ecu.start(kCom));
    }
    // The port is closed and the thread stopped before the ECU goes away; the other way round the
    // link would see a hang-up and end as lost, with its own status text and handler call. The
    // language is put back because some tests change it.
    void TearDown() override
    {
        CloseECUCom();
        LinkStopThread();
        ecu.stop();
        linktest::ResetLink();
        linktest::UnloadWindow();
        ucLanguage.store(LANG_ENGLISH);
    }
    // Opens the port and starts the link with its poll timer; waits until the
    // first page (Display) has been served.
    void StartLink()
    {
        // A failed ASSERT in a helper leaves only the helper, so the calling test would still run
        // on after it.
        ASSERT_EQ(InitECUCom(kCom), 0);
        ASSERT_EQ(LinkStart(), 0);
        WaitStatus("Request 'Display' Screen Information Successful!");
    }
    void WaitStatus(const std::string &text, double seconds = 5.0)
    {
        // Set before the wait starts, as StatusIs compares against it on each check. A timeout is
        // reported with the text that stood there instead, and the test goes on.
        gWant = text;
        EXPECT_TRUE(linktest::WaitUntil(StatusIs, nullptr, seconds))
            << "status line: " << linktest::StatusText();
    }
    // Serves events until the ECU has seen count frames (from now on).
    std::vector<zorvtest::FakeEcuFrame> Collect(size_t count, double seconds = 5.0)
    {
        // The count is compared with the ECU's counter as it stands, not with its growth during
        // the call. With 10 frames already counted, a caller that wants three more has to ask for
        // 13; after clearLog the plain number will do.
        struct Ctx {
            zorvtest::FakeEcu *ecu;
            size_t count;
        } ctx{&ecu, count};
        // The result of the wait is dropped, so after a timeout the returned log can be shorter
        // than count. Callers that index into it check its size first.
        linktest::WaitUntil(
            [](void *p) {
                auto *c = static_cast<Ctx *>(p);
                return c->ecu->receivedCount() >= c->count;
            },
            &ctx, seconds);
        return ecu.received();
    }
    zorvtest::FakeEcu ecu;
};

TEST_F(Poll, SteadyCycleIsLiveLiveStatus)
{
    StartLink();
    ecu.clearLog();
    std::vector<uint8_t> cmds = Commands(Collect(12));
    ASSERT_GE(cmds.size(), 12u);
    // The log may begin anywhere in the cycle of three, so the check first looks for a status
    // request, which must turn up among the first three frames.
    size_t first = 0;
    while (first < cmds.size() && cmds[first] != CMD_READ_LIVE_STATUS)
        ++first;
    ASSERT_LT(first, 3u);
    // Steps through whole groups only. With 12 frames and the first status at index 1, groups
    // start at 2, 5 and 8; index 11 would begin an incomplete group and is left out.
    for (size_t i = first + 1; i + 3 <= cmds.size(); i += 3) {
        EXPECT_EQ(cmds[i], CMD_READ_LIVE_DATA);
        EXPECT_EQ(cmds[i + 1], CMD_READ_LIVE_DATA);
        EXPECT_EQ(cmds[i + 2], CMD_READ_LIVE_STATUS);
    }
}

TEST_F(Poll, PageEntryWithReplySendsOneRequestAndReportsSuccess)
{
    StartLink();
    ecu.clearLog();
    // The page is selected after clearLog, so its request is sure to be in the log that is counted
    // below.
    SelectPage(iDisplayPl[7]);  // TEMP
    WaitStatus("Request 'TEMP' Screen Information, Please Wait...");
    WaitStatus("Request 'TEMP' Screen Information Successful!");
    std::vector<zorvtest::FakeEcuFrame> log = Collect(8);
    int requests = 0;
    size_t at = 0;
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].cmd() == CMD_READ_TEMP_TABLES) {
            ++requests;
            at = i;
            // Header, length 1 for the command alone, command, checksum: 0xF0 + 0x01 + 0x24 is
            // 0x115, of which 0x15 is sent.
            EXPECT_EQ(log[i].bytes, (Bytes{0xF0, 0x01, 0x24, 0x15}));
        }
    EXPECT_EQ(requests, 1);
    // Guards the three reads behind the request. They show that the cycle starts over after a page
    // request, with two live-data requests before the next status request.
    ASSERT_GE(log.size(), at + 4);
    EXPECT_EQ(log[at + 1].cmd(), CMD_READ_LIVE_DATA);
    EXPECT_EQ(log[at + 2].cmd(), CMD_READ_LIVE_DATA);
    EXPECT_EQ(log[at + 3].cmd(), CMD_READ_LIVE_STATUS);
}

// The page requests whose sum passes 0xFF carry it cut to a byte, as the ECU
// checks it: each request on the wire is the frame below, and the fake ECU
// finds every frame's checksum good.
TEST_F(Poll, ShortRequestChecksumsWrap)
{
    StartLink();
    // The Kmain B page sends the same frame as entry 5. Clearing the log before each page keeps
    // the earlier request from passing for the later one.
    const struct {
        int page;  // entry of iDisplayPl; -1 the Kmain B page
        Bytes request;
    } pages[] = {
        {2, {0xF0, 0x01, 0x11, 0x02}},  {3, {0xF0, 0x01, 0x14, 0x05}},  {4, {0xF0, 0x01, 0x17, 0x08}},
        {5, {0xF0, 0x01, 0x1A, 0x0B}},  {6, {0xF0, 0x01, 0x21, 0x12}},  {8, {0xF0, 0x01, 0x2A, 0x1B}},
        {9, {0xF0, 0x01, 0x27, 0x18}},  {10, {0xF0, 0x01, 0x28, 0x19}}, {12, {0xF0, 0x01, 0x32, 0x23}},
        {-1, {0xF0, 0x01, 0x1A, 0x0B}},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.page);
        ecu.clearLog();
        SelectPage(p.page < 0 ? iKmainBPl : iDisplayPl[p.page]);
        // Byte 2 of a request is its command, so the wait ends once this page's request has
        // arrived, whatever polls came before it.
        ASSERT_TRUE(ecu.waitForCommand(p.request[2], 1, 5.0));
        // Steady polls may be in the log too. Their checksums are checked as well, but only frames
        // with the page's command are compared byte for byte.
        for (const zorvtest::FakeEcuFrame &f : ecu.received()) {
            EXPECT_TRUE(f.good);
            if (f.cmd() == p.request[2]) {
                EXPECT_EQ(f.bytes, p.request);
            }
        }
    }
}

TEST_F(Poll, PageEntryWithSilentEcuAsksThreeTimesThenReportsFailure)
{
    StartLink();
    // Silenced only now, because StartLink needs answers to get the first page served.
    ecu.setSilent(true);
    ecu.clearLog();
    SelectPage(iDisplayPl[2]);  // Sensors
    WaitStatus("Request 'Sensors' Screen Information Failed!", 8.0);
    std::vector<zorvtest::FakeEcuFrame> log = ecu.received();
    std::vector<double> times;
    for (const zorvtest::FakeEcuFrame &f : log)
        if (f.cmd() == CMD_READ_SENSOR_PARAMS) {
            EXPECT_EQ(f.bytes, (Bytes{0xF0, 0x01, 0x11, 0x02}));
            times.push_back(f.t);
        }
    // Three requests and no fourth by the time the failure is shown. The gaps may lie between 0.20
    // and 0.50 s, which leaves room for the poll timer's steps.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 0.35, 0.15);
    EXPECT_NEAR(times[2] - times[1], 0.35, 0.15);
    // Giving up on the page must not stop the polling, even though the ECU still answers nothing.
    size_t before = ecu.receivedCount();
    Collect(before + 3);  // the steady requests go on
    EXPECT_GE(ecu.receivedCount(), before + 3);
}

TEST_F(Poll, DiagnosisEntryAsksForTheTextThenTheFaultsAndArmsTheFaultTimer)
{
    StartLink();
    ecu.clearLog();
    SelectPage(iDisplayPl[12]);
    WaitStatus("Request 'Diagnosis' Screen Information Successful!");
    std::vector<uint8_t> cmds = Commands(ecu.received());
    size_t i = 0;
    while (i < cmds.size() && cmds[i] != CMD_READ_ECU_TEXT)
        ++i;
    // Fails both when the text request is missing, as i then equals the size, and when nothing
    // follows it, so the read of cmds[i + 1] stays in range.
    ASSERT_LT(i + 1, cmds.size());
    EXPECT_EQ(cmds[i + 1], CMD_READ_FAULTS);
    // Entering the page must also have set the fault timer going; both its period and its enabled
    // state are checked.
    double interval = 0;
    int enabled = 0;
    GetCtrlAttribute(iDisplayPl[12], DIAG_TIMER_FAULTS, ATTR_INTERVAL, &interval);
    GetCtrlAttribute(iDisplayPl[12], DIAG_TIMER_FAULTS, ATTR_ENABLED, &enabled);
    EXPECT_DOUBLE_EQ(interval, 1.005);
    EXPECT_EQ(enabled, 1);
}

TEST_F(Poll, InjectorsCheckEntryReadsTheEepromPair)
{
    StartLink();
    ecu.clearLog();
    SelectPage(iDisplayPl[11]);
    WaitStatus("Request 'Injectors check' Screen Information Successful!");
    bool seen = false;
    for (const zorvtest::FakeEcuFrame &f : ecu.received())
        if (f.cmd() == CMD_READ_EEPROM_PAIR) {
            // Length 5 covers the command and four data bytes. The sum of the first seven bytes is
            // 0x458, sent as 0x58.
            EXPECT_EQ(f.bytes, (Bytes{0xF0, 0x05, 0x68, 0xF6, 0xF1, 0x24, 0xF0, 0x58}));
            seen = true;
        }
    EXPECT_TRUE(seen);
}

TEST_F(Poll, KbReadBacksTakeTheirTicksWithoutMovingTheCycle)
{
    StartLink();
    ecu.clearLog();
    // Asks for three read-backs. Each takes one poll tick and counts the value down, so it must
    // stand at 0 once three have gone out.
    stInf.ucKbReadBack.store(3);
    std::vector<uint8_t> cmds = Commands(Collect(10));
    int kb = 0;
    for (uint8_t c : cmds)
        if (c == CMD_READ_KMAIN_PARAMS)
            ++kb;
    EXPECT_EQ(kb, 3);
    EXPECT_EQ(stInf.ucKbReadBack.load(), 0);
    // With the read-backs taken out, the rest must read as an unbroken cycle: data, read-back,
    // read-back, read-back, data, status becomes data, data, status. A read-back that used up a
    // step of the cycle would show as a missing request.
    std::vector<uint8_t> cycle;
    for (uint8_t c : cmds)
        if (c != CMD_READ_KMAIN_PARAMS)
            cycle.push_back(c);
    int statuses = 0;
    for (size_t i = 0; i < cycle.size(); ++i)
        if (cycle[i] == CMD_READ_LIVE_STATUS) {
            ++statuses;
            // A status request at index 0 or 1 has too little log before it to check both
            // predecessors.
            if (i >= 2) {
                EXPECT_EQ(cycle[i - 1], CMD_READ_LIVE_DATA);
                EXPECT_EQ(cycle[i - 2], CMD_READ_LIVE_DATA);
            }
        }
    // Ten frames less three read-backs leave at least seven, and seven in a row of a cycle of
    // three hold two status requests or more.
    EXPECT_GE(statuses, 2);
}

TEST_F(Poll, WatchdogRestartsTheHandshakeWhenTheEcuFallsSilent)
{
    // The watchdog does its work in this callback, so it is tied to the timer before the link
    // starts.
    SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_CALLBACK_FUNCTION_POINTER,
                     static_cast<CtrlCallbackPtr>(GETPANNELT_CALLBACK));
    StartLink();
    // Any value other than 1 would do: the restart must set the selection back to 1, which is
    // checked below.
    SetCtrlVal(iDisplayPl[12], DIAG_SIGNAL_SELECT, 7);
    ecu.setSilent(true);
    double t0 = Timer();
    WaitStatus("Request 'Display' Screen Information, Please Wait...", 5.0);
    EXPECT_GE(Timer() - t0, 1.0);  // not before the watchdog's 1.5 s, less the last poll period
    int signal = 0;
    GetCtrlVal(iDisplayPl[12], DIAG_SIGNAL_SELECT, &signal);
    EXPECT_EQ(signal, 1);
    // The three tries, about 0.35 s apart, run out within one watchdog period of 1.5 s, so the
    // failure shows before the next tick starts the handshake again. This repeats until the ECU
    // answers.
    WaitStatus("Request 'Display' Screen Information Failed!", 5.0);
    WaitStatus("Request 'Display' Screen Information, Please Wait...", 5.0);  // again
    ecu.setSilent(false);
    WaitStatus("Request 'Display' Screen Information Successful!", 5.0);
}

TEST_F(Poll, WatchdogTickSetsTheHandshakeBack)
{
    // No link runs here. The values are those of a page in mid-handshake, each different from what
    // the tick must leave behind.
    iServedPanel.store(iDisplayPl[0]);
    ucPageTries.store(2);
    stUart.ucPageWait.store(0);
    // The callback is also called for other events; these must leave the state alone.
    EXPECT_EQ(GETPANNELT_CALLBACK(iMainPl, MAIN_TIMER_LINK, EVENT_COMMIT, nullptr, 0, 0), 0);
    EXPECT_EQ(iServedPanel.load(), iDisplayPl[0]);
    EXPECT_EQ(GETPANNELT_CALLBACK(iMainPl, MAIN_TIMER_LINK, EVENT_TIMER_TICK, nullptr, 0, 0), 0);
    EXPECT_EQ(iServedPanel.load(), -1);
    EXPECT_EQ(ucPageTries.load(), 0);
    EXPECT_EQ(stUart.ucPageWait.load(), 1);
    double interval = 0;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_INTERVAL, &interval);
    EXPECT_DOUBLE_EQ(interval, 1.5);
}

// One call of FlashStateInf and the line it must give. States 0 to 3 are waiting, success, failure
// and incomplete; 255 is offline, whose text carries no page label.
struct StatusCase {
    unsigned char language;
    int page;  // iDisplayPl index
    unsigned char state;
    const char *text;
};

// Codes 5 and 12 have no texts of their own and get the Chinese ones. Texts are compared whole,
// down to the blank that ends the Polish one.
const StatusCase kStatusCases[] = {
    {LANG_ENGLISH, 7, 0, "Request 'TEMP' Screen Information, Please Wait..."},
    {LANG_ENGLISH, 0, 1, "Request 'Display' Screen Information Successful!"},
    {LANG_ENGLISH, 0, 2, "Request 'Display' Screen Information Failed!"},
    {LANG_ENGLISH, 0, 3, "Request 'Display' Screen Information Incomplete!"},
    {LANG_CHINESE, 0, 2, "请求 [Display] 界面信息失败！"},
    {LANG_CHINESE, 0, 3, "请求 [Display] 界面信息不完整！"},
    {5, 0, 0, "请求 [Display] 界面信息,请稍侯..."},
    {12, 0, 1, "请求 [Display] 界面信息成功！"},
    {LANG_SPANISH, 0, 2, "Petición'Display' ?Proteja Infomation Fracasado!"},
    {LANG_POLISH, 0, 1, "??danie  'Display' Ekran informacji o pomy?lnie! "},
    {LANG_ENGLISH, 7, 255,
     "Software worked under offline, all communication events are invalid!"},
    {LANG_CHINESE, 7, 255, "软件工作在离线状态,所有通讯事件无效!"},
    {LANG_GERMAN, 7, 255,
     "Software wird unter indirekt gearbeitet, alle Nachrichtenereignisse sind ungültig!"},
};

TEST_F(Poll, StatusLineCarriesTheActivePagesLabelInTheLanguage)
{
    for (const StatusCase &c : kStatusCases) {
        SCOPED_TRACE(c.text);
        ucLanguage.store(c.language);
        SelectPage(iDisplayPl[c.page]);
        // The page label comes from the active tab, so the page has to be selected before this
        // call. With no link running, no handshake writes over the line.
        FlashStateInf(c.state);
        EXPECT_EQ(linktest::StatusText(), c.text);
    }
}

TEST_F(Poll, RefusedWriteIsReportedOnTheStatusLineButARefusedPollIsNot)
{
    linktest::StandInForTheLink();
    // A marker text: if it is still there later, nothing was written to the line.
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, "before");
    int words[72] = {};
    // The first write fits and stays in the ring, as no link thread takes it out. Each write is
    // 151 bytes and ring positions are single bytes, so a second one cannot fit beside it.
    NormPushTxBuf();
    WriteEEPROMOneByOne(72, 0xF162, words);
    NormPopTxBuf();
    StaticAPushTxBuf();
    WriteEEPROMOneByOne(72, 0xF162, words);  // 302 bytes would wait: refused
    StaticAPopTxBuf();
    EXPECT_EQ(stUart.uiTxRefused.load(), 1u);
    EXPECT_EQ(linktest::StatusText(), "before");
    // The same refusal again, now through the Norm pair, which user settings go through here: it
    // is counted like the other and also told.
    NormPushTxBuf();
    WriteEEPROMOneByOne(72, 0xF162, words);
    NormPopTxBuf();
    EXPECT_EQ(stUart.uiTxRefused.load(), 2u);
    EXPECT_EQ(linktest::StatusText(),
              "The ECU link is busy: a setting was not sent, please try again!");
}

// Writes dropped unsent at a reopen of the port are told with their number;
// a dropped request alone is only counted, as a refused poll is.
TEST_F(Poll, WritesDroppedAtAReopenAreToldOnTheStatusLine)
{
    // Queues one live-data request and, if asked, two EEPROM writes before it, so the calls below
    // leave three frames or one in the ring.
    auto queue = [](bool writes) {
        NormPushTxBuf();
        if (writes) {
            WriteEEPROMOne(0xF034, 1);
            WriteEEPROMOne(0xF2A6, 500);
        }
        for (uint8_t b : linktest::ShortRequest(CMD_READ_LIVE_DATA))
            WriteCharToTxBuf(b);
        NormPopTxBuf();
    };
    // Queued while a link runs that has not sent them yet.
    linktest::StandInForTheLink();
    // Opening the port drops all three frames and the counter goes from 0 to 3, but the status
    // line speaks of the two writes only.
    queue(true);
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, "before");
    ASSERT_EQ(InitECUCom(kCom), 0);
    EXPECT_EQ(linktest::StatusText(), "2 queued setting changes were not sent to the ECU!");
    EXPECT_EQ(stUart.uiTxRefused.load(), 3u);

    // One request and no write: the counter goes from 3 to 4 and the marker text stays.
    queue(false);
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, "before");
    CloseECUCom();
    ASSERT_EQ(InitECUCom(kCom), 0);
    EXPECT_EQ(linktest::StatusText(), "before");
    EXPECT_EQ(stUart.uiTxRefused.load(), 4u);
}

// The adapter is unplugged under a running link: the link ends as lost, says
// so on the status line with the EEPROM writes that did not go, and keeps
// saying it (no poll tick or watchdog writes over it) until it is stopped; a
// write made afterwards is refused at once and told.
TEST_F(Poll, APortThatHangsUpEndsTheLinkAsLost)
{
    // Static, so that the handler can reach it without a capture and it outlives the test body. It
    // is set to 0 by hand because a repeated run would find the old count.
    static std::atomic<int> told{0};
    told.store(0);
    LinkSetOfflineHandler([] { told.fetch_add(1); });
    StartLink();
    // The link is held, as a port scan holds it, while the writes wait in
    // the ring; the port vanishes before it goes on.
    ucComTxRxTask_Wait.store(1);
    // The link thread answers the hold by turning 1 into 2. Queuing before that could let it send
    // the writes while the ECU is still there, and none would be left to report.
    ASSERT_TRUE(linktest::WaitUntil([](void *) { return ucComTxRxTask_Wait.load() == 2; },
                                    nullptr, 5));
    NormPushTxBuf();
    WriteEEPROMOne(0xF034, 1);
    WriteEEPROMOne(0xF2A6, 500);
    WriteCharToTxBuf(0xF0);  // a live-data request beside them is no write
    WriteCharToTxBuf(0x01);
    WriteCharToTxBuf(0x01);
    WriteCharToTxBuf(0xF2);
    NormPopTxBuf();
    // The port must be gone before the hold is lifted, or the queued frames would still be sent.
    ecu.stop();
    ucComTxRxTask_Wait.store(0);
    LinkWake();
    const std::string lost = "Connection to the ECU on COM" + std::to_string(kCom) + " lost!";
    WaitStatus(lost + " 2 queued setting changes were not sent to the ECU!");
    EXPECT_EQ(stUart.ucLost.load(), 1);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 1) << "held until its stopper ends it";
    EXPECT_EQ(iAutoGetDataAsyTimeID.load(), -1);
    // The watchdog must be off, because its tick would restart the handshake and put a waiting
    // text over the lost message.
    int watchdog = -1;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, &watchdog);
    EXPECT_EQ(watchdog, 0);
    int highlight = -1;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, &highlight);
    EXPECT_EQ(highlight, 1) << "offline: the tab highlight follows the tabs";
    EXPECT_EQ(ucTabAutoCheck.load(), 0);
    EXPECT_EQ(TxBufWaitEmpty(), 1);

    // A write made afterwards never enters the ring: it is refused and told.
    const unsigned refused = stUart.uiTxRefused.load();
    NormPushTxBuf();
    WriteEEPROMOne(0xF004, 3);
    NormPopTxBuf();
    EXPECT_EQ(stUart.uiTxRefused.load(), refused + 1);
    // The handler ran once, for the loss itself; the refused write does not call it again, and the
    // equal ring positions show that nothing was queued.
    EXPECT_EQ(told.load(), 1);
    EXPECT_EQ(stUart.ucTxRd.load(), stUart.ucTxWr.load());
    WaitStatus(lost + " 2 queued setting changes were not sent to the ECU!");

    CloseECUCom();
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 255);
    EXPECT_EQ(stUart.iStatus.load(), -1);
}

TEST_F(Poll, AHangUpWithNothingQueuedOnlyTellsTheLinkIsLost)
{
    StartLink();
    // Changed only after StartLink, which waits for an English text. The exact match also shows
    // that no sentence about unsent settings is added when no write was waiting.
    ucLanguage.store(LANG_CHINESE);
    ecu.stop();
    WaitStatus("COM" + std::to_string(kCom) + "上的ECU通讯已中断!");
    EXPECT_EQ(stUart.ucLost.load(), 1);
}

TEST_F(Poll, ChangeOverSwitchSendsItsWordForTheTwoGestures)
{
    struct Case {
        int event;
        Bytes bytes;
    } cases[] = {
        {EVENT_LEFT_CLICK, {0xF0, 0x03, 0x31, 0x50, 0x00, 0x74}},
        {EVENT_RIGHT_DOUBLE_CLICK, {0xF0, 0x03, 0x31, 0x00, 0x35, 0x59}},
        {EVENT_LEFT_DOUBLE_CLICK, {}},
        {EVENT_RIGHT_CLICK, {}},
        {EVENT_COMMIT, {}},
    };
    linktest::StandInForTheLink();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(SWITCH_CALLBACK(iDisplayPl[0], 14, c.event, nullptr, 0, 0), 0);
        Bytes ring;
        // The read position names the last byte taken, hence the increment before the read. As an
        // unsigned char it goes from 255 to 0 at the end of the ring.
        unsigned char rd = stUart.ucTxRd.load();
        while (rd != stUart.ucTxWr.load())
            ring.push_back(stUart.ucTxBuf[++rd]);
        // Marks the bytes as taken, so the next case starts with an empty ring.
        stUart.ucTxRd.store(rd);
        EXPECT_EQ(ring, c.bytes);
    }
}

}  // namespace
