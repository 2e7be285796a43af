// The poll scheduler: the callback of the 0.1 s poll timer, on the
// asynchronous-timer thread. A steady tick queues one request (live data on
// two ticks of three, live status on the third, a K-B read-back while one is
// owed); when the active tab page has changed, handshake ticks send the
// page's own request up to three times 0.35 s apart (again after a reply
// that could not be decoded) and report it on the status line.
#include "link/link_internal.h"

#include "common/common.h"
#include "mirror/mirror.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"

#include <chrono>
#include <thread>

std::atomic<int> iAutoGetDataAsyTimeID{-1};
std::atomic<unsigned char> ucTabAutoCheck{0};
std::atomic<int> iServedPanel{-1};
std::atomic<unsigned char> ucPageTries{0};
std::atomic<unsigned char> ucPollPhase{0};

namespace {
std::atomic<int> iPollHolds{0};
std::atomic<int> iPollTicking{0};  // 1 while a tick runs past its hold check
}  // namespace

// A tick already under way finishes before the hold counts as kept.
void LinkPollHold(void)
{
    iPollHolds.fetch_add(1);
    while (iPollTicking.load() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LinkPollRelease(void)
{
    int held = iPollHolds.load();
    while (held > 0 && !iPollHolds.compare_exchange_weak(held, held - 1)) {
    }
}

namespace {

constexpr double kPollInterval = 0.1;
constexpr double kPageRetryInterval = 0.35;
constexpr int kPageTries = 3;
constexpr double kFaultPollFirst = 1.005;

// The page request of each page that has one, in the order the handles are
// compared; -1 stands for the Kmain B page. Every other page asks for live data.
struct PageRequest {
    int page;
    unsigned char cmd;
};
constexpr PageRequest kPageRequests[] = {
    {0, CMD_READ_LIVE_DATA},         {1, CMD_READ_LIVE_DATA},
    {2, CMD_READ_SENSOR_PARAMS},     {3, CMD_READ_CHANGEOVER_PARAMS},
    {4, CMD_READ_GAS_PETROL_PARAMS}, {5, CMD_READ_KMAIN_PARAMS},
    {6, CMD_READ_MAPRPM_TABLE},      {7, CMD_READ_TEMP_TABLES},
    {9, CMD_READ_PRESSURE_TABLE},    {10, CMD_READ_INJECTOR_TABLE},
    {8, CMD_READ_MAP_TABLE},         {11, CMD_READ_EEPROM_PAIR},
    {12, CMD_READ_FAULTS},           {13, CMD_READ_FAULTS},
    {-1, CMD_READ_KMAIN_PARAMS},
};
constexpr int kDiagnosisPage = 12;

unsigned char PageCommand(int panel)
{
    for (const PageRequest &r : kPageRequests) {
        int handle = r.page < 0 ? iKmainBPl : iDisplayPl[r.page];
        if (handle == panel)
            return r.cmd;
    }
    return CMD_READ_LIVE_DATA;
}

// Queues a short request under the poll's guard.
void PollQueueShort(unsigned char cmd)
{
    StaticAPushTxBuf();
    WriteCharToTxBuf(ucMasterHeader);
    WriteCharToTxBuf(0x01);
    WriteCharToTxBuf(cmd);
    WriteCharToTxBuf(static_cast<unsigned char>(ucMasterHeader + 0x01 + cmd));
    StaticAPopTxBuf();
}

int ActivePage()
{
    int page = 0;
    if (EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &page) < 0)
        return -1;
    return page > 0 ? page : -1;
}

// Takes one K-B read-back if any is owed (the page callbacks raise the count
// from the user-interface thread meanwhile).
bool TakeKbReadBack()
{
    unsigned char owed = stInf.ucKbReadBack.load();
    while (owed != 0) {
        if (stInf.ucKbReadBack.compare_exchange_weak(owed, static_cast<unsigned char>(owed - 1)))
            return true;
    }
    return false;
}

void PollSteadyTick()
{
    if (ucPageTries.load() != 0) {
        // The first steady tick after a handshake.
        ucPageTries.store(0);
        ucPollPhase.store(0);
        DisplayPanel(NowActivePanel.load());
    }
    if (TakeKbReadBack()) {
        PollQueueShort(CMD_READ_KMAIN_PARAMS);
    } else {
        unsigned char phase = static_cast<unsigned char>(ucPollPhase.load() + 1);
        if (phase >= 3) {
            ucPollPhase.store(0);
            PollQueueShort(CMD_READ_LIVE_STATUS);
        } else {
            ucPollPhase.store(phase);
            PollQueueShort(CMD_READ_LIVE_DATA);
        }
    }
    stUart.ucPageWait.store(0);
    NowActivePanel.store(ActivePage());
}

void PollHandshakeTick()
{
    if (ucPageTries.load() == 0) {
        stUart.ucPageShort.store(0);
        stUart.ucPageWait.store(1);
        ucTabAutoCheck.store(1);
        SetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, 1);
    }
    unsigned char tries = static_cast<unsigned char>(ucPageTries.load() + 1);
    ucPageTries.store(tries);
    int panel = NowActivePanel.load();
    if (stUart.ucPageWait.load() != 0 && tries <= kPageTries) {
        EcuFrame req{};
        req.ucHeader = ucMasterHeader;
        req.ucLen = 1;
        req.ucCmd = PageCommand(panel);
        if (req.ucCmd == CMD_READ_EEPROM_PAIR) {
            req.ucLen = 5;
            req.aucData[0] = ucUintTouCharBL(EE_GAS_OUT_MASK);
            req.aucData[1] = ucUintTouCharBH(EE_GAS_OUT_MASK);
            req.aucData[2] = ucUintTouCharBL(EE_CYLINDERS);
            req.aucData[3] = ucUintTouCharBH(EE_CYLINDERS);
        } else if (req.ucCmd == CMD_READ_FAULTS && panel == iDisplayPl[kDiagnosisPage]) {
            PollQueueShort(CMD_READ_ECU_TEXT);
            SetCtrlAttribute(panel, DIAG_TIMER_FAULTS, ATTR_INTERVAL, kFaultPollFirst);
            SetCtrlAttribute(panel, DIAG_TIMER_FAULTS, ATTR_ENABLED, 1);
        }
        stUart.ucPageCmd.store(req.ucCmd);
        unsigned sum = req.ucHeader + req.ucLen + req.ucCmd;
        StaticAPushTxBuf();
        WriteCharToTxBuf(req.ucHeader);
        WriteCharToTxBuf(req.ucLen);
        WriteCharToTxBuf(req.ucCmd);
        for (int i = 0; i + 1 < req.ucLen; ++i) {
            sum += req.aucData[i];
            WriteCharToTxBuf(req.aucData[i]);
        }
        WriteCharToTxBuf(static_cast<unsigned char>(sum));
        StaticAPopTxBuf();
        SetAsyncTimerAttribute(iAutoGetDataAsyTimeID.load(), ASYNC_ATTR_INTERVAL,
                               kPageRetryInterval);
        FlashStateInf(0);
    } else {
        // The end tick.
        iServedPanel.store(panel);
        SetAsyncTimerAttribute(iAutoGetDataAsyTimeID.load(), ASYNC_ATTR_INTERVAL, kPollInterval);
        // A reply that came but could not be decoded left the page's values
        // as they were: that is not a success.
        unsigned char state = 1;
        if (stUart.ucPageWait.load() != 0)
            state = stUart.ucPageShort.load() != 0 ? 3 : 2;
        FlashStateInf(state);
    }
}

}  // namespace

int AsyTimeAutoGetDatasCallback(int reserved, int timerId, int event, void *callbackData,
                                int eventData1, int eventData2)
{
    (void)reserved;
    (void)event;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    iPollTicking.store(1);
    if (iPollHolds.load() > 0) {
        iPollTicking.store(0);
        return 0;
    }
    SetAsyncTimerAttribute(timerId, ASYNC_ATTR_ENABLED, 0);
    if (iServedPanel.load() == NowActivePanel.load())
        PollSteadyTick();
    else
        PollHandshakeTick();
    SetAsyncTimerAttribute(timerId, ASYNC_ATTR_ENABLED, 1);
    iPollTicking.store(0);
    return 0;
}
