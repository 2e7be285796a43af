// The port scan: on a pool thread, tries COM1 to COM15, probes each port that
// opens with the identification request until one answers like an ECU, keeps
// that port as the ECU port and starts the link; marks the Communication menu
// on the way (bold: opens, dimmed: does not, checked: the ECU's port, or Off
// line when none answered).
#include "link/link_internal.h"
#include "link/link_texts.h"

#include "common/common.h"
#include "platform/serial/serial.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"

#include <cstdio>
#include <mutex>

TreadCtl stTreadComScan;

namespace {

constexpr int kPorts = 15;
constexpr int kPauseRounds = 31;
constexpr double kPauseRound = 0.12;
constexpr double kMissingPortPause = 0.12;
constexpr double kPresentPortPause = 0.05;
constexpr double kListenSeconds = 0.4;   // 400 rounds of 1 ms
constexpr double kQuietSeconds = 0.02;   // a drained line stays this long without a byte
constexpr double kDrainLimit = 0.5;

std::atomic<int> gScanActive{0};
std::mutex gScanStartMx;  // the start stores the scan's id before the scan may release it
thread_local bool tScanReopen = false;  // the probe's call of COM_CALLBACK runs

// The run flag stays 1 from the start to the end steps; a stopper (the exit)
// clears it, and a scan told to stop probes no further port and starts
// nothing: no link, no poll timer, no message, no tab timer.
bool ScanToRun()
{
    return stTreadComScan.ucRun.load() == 1;
}

void MenuMark(int item, int attribute, int value)
{
    SetMenuBarAttribute(iMainMenuBar, item, attribute, value);
}

// Asks a running link thread to pause and waits for its answer, at most 31
// rounds of 0.12 s; goes on without it.
void ScanPauseLink()
{
    if (stTreadComTxRxTask.ucRun.load() != 1)
        return;
    for (int round = 0; round < kPauseRounds && ucComTxRxTask_Wait.load() != 2 && ScanToRun();
         ++round) {
        ucComTxRxTask_Wait.store(1);
        LinkWake();
        LinkPauseAckWait(kPauseRound);
    }
}

// Reads up to want bytes that arrive before deadline.
int ScanRead(int port, unsigned char *bytes, int want, double deadline)
{
    int got = 0;
    while (got < want) {
        double left = deadline - LinkNowSec();
        if (left <= 0)
            break;
        int queued = GetInQLen(port);
        if (queued < 0)
            break;
        if (queued == 0) {
            if (ComWaitInput(port, left) < 0)
                break;
            continue;
        }
        int n = queued < want - got ? queued : want - got;
        char buf[256];
        if (n > static_cast<int>(sizeof buf))
            n = static_cast<int>(sizeof buf);
        int r = ComRd(port, buf, static_cast<size_t>(n));
        if (r <= 0)
            break;
        for (int i = 0; i < r; ++i)
            bytes[got++] = static_cast<unsigned char>(buf[i]);
    }
    return got;
}

// Listens until deadline for the head of an identification reply: the ECU's
// header, a length that is not 0 and the code of the request. Whatever comes
// before it is hunted through byte by byte, as the receive parser does: a
// header whose length or code is wrong is given up and the hunt goes on with
// the byte after it. Returns the length byte, or 0 when no head came.
int ScanHuntReply(int port, double deadline)
{
    unsigned char head[3];
    int held = 0;  // bytes of a candidate head, head[0] is a header
    while (held < 3) {
        unsigned char b;
        if (ScanRead(port, &b, 1, deadline) != 1)
            return 0;
        head[held++] = b;
        if (head[0] != ucSlaveHeader || (held >= 2 && head[1] == 0) ||
            (held == 3 && head[2] != CMD_READ_ECU_TEXT)) {
            // Hunt again from the byte after the header given up.
            int keep = 0;
            for (int i = 1; i < held; ++i)
                if (keep > 0 || head[i] == ucSlaveHeader)
                    head[keep++] = head[i];
            held = keep;
        }
    }
    return head[1];
}

// Throws away the rest of the identification reply and whatever follows it
// until the line has been quiet for a moment, so none of it reaches the
// link thread's parser.
void ScanDrain(int port, int rest)
{
    double start = LinkNowSec();
    unsigned char sink[256];
    // At 19200 baud a byte takes about 0.52 ms.
    ScanRead(port, sink, rest, start + 0.1 + rest * 0.001);
    FlushOutQ(port);
    FlushInQ(port);
    while (LinkNowSec() - start < kDrainLimit && ComWaitInput(port, kQuietSeconds) > 0)
        FlushInQ(port);
}

// Probes COM n, opened as the ECU port; true when it answers like an ECU.
bool ScanProbe(int n)
{
    tScanReopen = true;
    COM_CALLBACK(0, LinkComItem(n), nullptr, 0);
    tScanReopen = false;
    if (stUart.iStatus.load() != 0 || stUart.iPort.load() != n)
        return false;
    int port = n;
    FlushInQ(port);
    FlushOutQ(port);
    const unsigned char probe[4] = {ucMasterHeader, 0x01, CMD_READ_ECU_TEXT,
                                    static_cast<unsigned char>(ucMasterHeader + 0x01 + 0x00)};
    for (unsigned char b : probe)
        ComWrtByte(port, b);
    const int length = ScanHuntReply(port, LinkNowSec() + kListenSeconds);
    if (length == 0)
        return false;
    LinkSleep(0.005);
    ScanDrain(port, length);
    return true;
}

void ScanTitle(const char *text)
{
    SetPanelAttribute(iComScanPl, ATTR_TITLE, text);
}

void ScanEnableTimers()
{
    int timer = iAutoGetDataAsyTimeID.load();
    if (timer > 0)
        SetAsyncTimerAttribute(timer, ASYNC_ATTR_ENABLED, 1);
    ResumeAsyncTimerCallbacks();
    SetWaitCursor(0);
}

void ScanReleaseOwnId()
{
    std::lock_guard<std::mutex> lk(gScanStartMx);
    CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, stTreadComScan.iFunID.load());
}

void ScanReleasePause()
{
    ucComTxRxTask_Wait.store(0);
    LinkWake();
}

// One mark when the scan ends: the ECU's port, or Off line when none answered
// (also when a stop cut the pass short before the items were passed).
void ScanFinalMarks(int foundItem)
{
    for (int n = 1; n <= kPorts; ++n)
        if (LinkComItem(n) != foundItem)
            MenuMark(LinkComItem(n), ATTR_CHECKED, 0);
    MenuMark(MENU_OFFLINE, ATTR_CHECKED, foundItem == 0 ? 1 : 0);
}

}  // namespace

bool LinkScanReopen(void)
{
    return tScanReopen;
}

int ComScanActive(void)
{
    return gScanActive.load();
}

int ComScanStart(void)
{
    int idle = 0;
    if (!gScanActive.compare_exchange_strong(idle, 1))
        return -1;
    std::lock_guard<std::mutex> lk(gScanStartMx);
    stTreadComScan.ucRun.store(1);
    int id = -1;
    int r = CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fcTreadComScan, nullptr, &id);
    if (r < 0) {
        stTreadComScan.ucRun.store(0);
        gScanActive.store(0);
        return r;
    }
    stTreadComScan.iFunID.store(id);
    return 0;
}

int fcTreadComScan(void *data)
{
    (void)data;
    gScanActive.store(1);
    const LinkTexts &t = LinkTextsFor(ucLanguage.load());
    bool found = false;

    if (stTreadComScan.ucRun.load() != 0) {
        ScanPauseLink();
        int timer = iAutoGetDataAsyTimeID.load();
        if (timer > 0)
            SetAsyncTimerAttribute(timer, ASYNC_ATTR_ENABLED, 0);
        SuspendAsyncTimerCallbacks();
        SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, 0);
        SetWaitCursor(1);

        if (iComScanPl < 0) {
            int pl = LoadPanel(0, "Zorv-IV.uir", PNL_SCAN);
            if (pl < 0) {
                // Nothing locked yet and no port touched: give back what was held.
                stTreadComScan.ucRun.store(0);
                ScanEnableTimers();
                ScanReleasePause();
                ScanReleaseOwnId();
                gScanActive.store(0);
                return -1;
            }
            iComScanPl = pl;
        }
        // An ECU port left open (Auto connection keeps it) is closed here, so
        // no pass leaves a stale port open behind it.
        CloseECUCom();

        ScreenLock(1);
        stUart.ucScanFound.store(0);
        stUart.iScanItem.store(0);
        MenuMark(MENU_OFFLINE, ATTR_CHECKED, 0);
        MenuMark(MENU_AUTO_CONNECT, ATTR_CHECKED, 0);
        HidePanel(iComScanPl);
        ScanTitle(t.scanStart);

        for (int n = 1; n <= kPorts && ScanToRun(); ++n) {
            stUart.ucScanPort.store(static_cast<unsigned char>(n));
            char title[256];
            std::snprintf(title, sizeof title, " COM%d: %s", n, t.scanPort);
            ScanTitle(title);
            SetCtrlVal(iComScanPl, SCAN_PROGRESS_BAR, n);
            int item = LinkComItem(n);
            MenuMark(item, ATTR_DIMMED, 0);
            MenuMark(item, ATTR_CHECKED, 0);
            if (LinkOpenPort(n, 9600, 512) != 0) {  // a port the OBD reader holds too
                MenuMark(item, ATTR_BOLD, 0);
                MenuMark(item, ATTR_DIMMED, 1);
                LinkSleep(kMissingPortPause);
                continue;
            }
            MenuMark(item, ATTR_BOLD, 1);
            if (stUart.ucScanFound.load() != 0) {
                LinkClosePort(n);
                LinkSleep(kPresentPortPause);
                continue;
            }
            if (ScanProbe(n)) {
                stUart.ucScanFound.store(1);
                stUart.iScanItem.store(item);
                MenuMark(item, ATTR_CHECKED, 1);
            } else if (stUart.iStatus.load() == 0 && stUart.iPort.load() == n) {
                CloseECUCom();
            } else {
                LinkClosePort(n);
            }
        }
        found = stUart.ucScanFound.load() != 0;
    }

    ScanTitle(t.scanStop);
    ScreenLock(0);
    HidePanel(iComScanPl);
    ProcessDrawEvents();
    DisplayPanel(iMainPl);
    SetActivePanel(iMainPl);
    ScanFinalMarks(found ? stUart.iScanItem.load() : 0);
    if (found) {
        // A stop that comes after this test finds the link started: its
        // stopper ends it after the scan.
        if (ScanToRun()) {
            if (stTreadComTxRxTask.ucRun.load() != 1)
                LinkStart();
            SetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, 0);
        }
    } else {
        // The pass is over before the message: a stopper need not wait for
        // the fitter to close it, and one that came first gets no message.
        unsigned char run = 1;
        if (stTreadComScan.ucRun.compare_exchange_strong(run, 0)) {
            MessagePopup(t.popupTitle, t.noEcu);
            SetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, 1);
        }
    }
    stTreadComScan.ucRun.store(0);
    ScanReleaseOwnId();
    ScanEnableTimers();
    ScanReleasePause();
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, iDisplayPl[0]);
    HidePanel(iComScanPl);
    ProcessDrawEvents();
    gScanActive.store(0);
    return 0;
}
