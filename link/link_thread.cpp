// The link thread: takes the ECU's bytes into the receive ring, assembles and
// checks frames, hands each good reply to the reply dispatcher, completes the
// page handshake, restarts the watchdog, sends what the transmit ring holds
// and answers the port scan's pause request; a port that vanishes ends the
// link as lost (see link.h). Between passes with nothing to
// do it sleeps on the port, woken by input, by a writer that queued bytes and
// by every stopper; a short time-out also catches flags that others clear
// without waking it.
#include "link/link_internal.h"

#include "common/common.h"
#include "mirror/mirror.h"
#include "platform/serial/serial.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

UartLink stUart;
TreadCtl stTreadComTxRxTask;
std::atomic<unsigned char> ucComTxRxTask_Wait{0};

namespace {

std::atomic<EcuReplyHandler> gReplyHandler{nullptr};

constexpr int kRxPerPass = 201;            // bytes taken in per pass
constexpr double kStallSeconds = 3.0;      // a pass held up this long drops the frame under way
constexpr double kIdleSeconds = 0.02;      // longest sleep between passes
constexpr auto kPauseSlice = std::chrono::milliseconds(20);
constexpr int kTxBurst = 4;                // bytes between the 1 ms pauses

thread_local bool tOnLinkThread = false;

std::mutex gWakeMx;
std::condition_variable gWakeCv;  // idle sleep without a port, pause handshake
unsigned gWakeCount = 0;          // under gWakeMx
std::mutex gStartMx;              // a start stores the thread's id before a stopper reads it

bool LinkRunning()
{
    return stTreadComTxRxTask.ucRun.load() == 1;
}

// Sleeps up to seconds or until LinkWake; for when the port cannot be waited on.
void LinkWaitWake(double seconds)
{
    std::unique_lock<std::mutex> lk(gWakeMx);
    unsigned seen = gWakeCount;
    gWakeCv.wait_for(lk, std::chrono::duration<double>(seconds),
                     [seen] { return gWakeCount != seen; });
}

bool TxPending()
{
    return stUart.ucTxRd.load() != stUart.ucTxWr.load();
}

void LinkGoodFrame(const EcuFrame *frame)
{
    int timer = iAutoGetDataAsyTimeID.load();
    SetAsyncTimerAttribute(timer, ASYNC_ATTR_ENABLED, 0);
    EcuReplyHandler handler = gReplyHandler.load();
    bool decoded = false;
    if (frame->ucHeader == ucSlaveHeader && handler != nullptr)
        decoded = handler(frame) == 0;
    SetAsyncTimerAttribute(timer, ASYNC_ATTR_ENABLED, 1);
    if (stUart.ucPageWait.load() != 0 && frame->ucCmd == stUart.ucPageCmd.load()) {
        // Only a decoded reply has put the page's values on the page.
        if (decoded) {
            stUart.ucPageWait.store(0);
            DisplayPanel(NowActivePanel.load());
        } else {
            stUart.ucPageShort.store(1);
        }
    }
    ResetTimer(iMainPl, MAIN_TIMER_LINK);
    SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, 1);
}

// The port vanished (unplugged adapter): no later call on it can succeed.
bool LinkPortGone(int status)
{
    return status == kComErrIo;
}

unsigned gLostWrites = 0;  // EEPROM writes dropped since the link was lost (link thread)

// Ends the link as lost; once lost, drops and reports what writers queued
// since.
void LinkLose(int port)
{
    if (stUart.ucLost.exchange(1) == 0) {
        // No poll tick may write the status line after the report below.
        int timer = iAutoGetDataAsyTimeID.exchange(-1);
        if (timer > 0)
            DiscardAsyncTimer(timer);
        SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, 0);
        // Offline now: no page entry asks for the tab highlight any more, so
        // it follows the fitter's tab at every tick, as when he goes offline.
        ucTabAutoCheck.store(0);
        SetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, 1);
        RxParserReset();
        stUart.ucRxRd = stUart.ucRxWr;
        gLostWrites = static_cast<unsigned>(TxDropUnsent());
        LinkReportLost(port, gLostWrites);
        return;
    }
    if (!TxPending())
        return;
    const int writes = TxDropUnsent();
    if (writes > 0) {
        gLostWrites += static_cast<unsigned>(writes);
        LinkReportLost(port, gLostWrites);
    }
}

// Takes at most kRxPerPass waiting bytes into the receive ring; true when any came.
bool LinkReceive(int port)
{
    int waiting = GetInQLen(port);
    if (waiting <= 0) {
        if (LinkPortGone(waiting))
            LinkLose(port);
        return false;
    }
    if (waiting > kRxPerPass)
        waiting = kRxPerPass;
    char bytes[kRxPerPass];
    int got = ComRd(port, bytes, static_cast<size_t>(waiting));
    if (LinkPortGone(got))
        LinkLose(port);
    for (int i = 0; i < got; ++i) {
        ++stUart.ucRxWr;
        stUart.ucRxBuf[stUart.ucRxWr] = static_cast<unsigned char>(bytes[i]);
    }
    return got > 0;
}

// A frame under way when a pass was held up for kStallSeconds is dropped with
// every received byte not yet parsed; the queued transmit bytes stay.
void LinkStallCheck()
{
    if (stUart.ucRxState == 0)
        return;
    double now = LinkNowSec();
    if (now - stUart.dRxStampSec >= kStallSeconds) {
        RxParserReset();
        stUart.ucRxRd = stUart.ucRxWr;
    }
    stUart.dRxStampSec = now;
}

void LinkParse()
{
    unsigned char bytes[256];
    int n = 0;
    while (stUart.ucRxRd != stUart.ucRxWr) {
        ++stUart.ucRxRd;
        bytes[n++] = stUart.ucRxBuf[stUart.ucRxRd];
    }
    if (n > 0)
        RxParserFeed(bytes, n, LinkGoodFrame);
}

// Sends the queued bytes one by one, pausing 1 ms after every kTxBurst, while
// no writer holds the guard and the thread is to run on. A byte the port did
// not take stays queued: after a time-out it is tried again on the next
// pass; a port that vanished ends the link; a port that refuses the write
// otherwise has what is queued dropped and told.
void LinkTransmit(int port)
{
    bool sent = false;
    int burst = 0;
    while (TxPending() && stUart.ucLost.load() == 0) {
        if (stUart.ucTxLock.load() != 0 || !LinkRunning())
            break;
        unsigned char rd = stUart.ucTxRd.load();
        const unsigned char next = static_cast<unsigned char>(rd + 1);
        const int r = ComWrtByte(port, stUart.ucTxBuf[next]);
        if (r != 1) {
            if (LinkPortGone(r))
                LinkLose(port);
            else if (r != kComErrTimeout)
                // The port refuses writes (closed under the link): nothing
                // queued can go out.
                LinkReportNotSent(static_cast<unsigned>(TxDropUnsent()));
            break;
        }
        // A reset or a drop meanwhile (InitECUCom, exit) keeps its indexes.
        stUart.ucTxRd.compare_exchange_strong(rd, next);
        sent = true;
        // The pause paces the bursts; after the last one nothing needs pacing,
        // and the reply may already be on its way.
        if (++burst == kTxBurst) {
            burst = 0;
            if (TxPending())
                LinkSleep(0.001);
        }
    }
    if (sent)
        TxNotifySent();
}

void LinkPauseHandshake()
{
    if (ucComTxRxTask_Wait.load() != 1)
        return;
    ucComTxRxTask_Wait.store(2);
    LinkWake();  // the requester waits for the acknowledgement
    std::unique_lock<std::mutex> lk(gWakeMx);
    while (ucComTxRxTask_Wait.load() != 0 && LinkRunning())
        gWakeCv.wait_for(lk, kPauseSlice);
}

void LinkIdle(int port)
{
    if (!LinkRunning() || ucComTxRxTask_Wait.load() == 1)
        return;
    const int r = ComWaitInput(port, kIdleSeconds);
    if (LinkPortGone(r))
        LinkLose(port);
    else if (r < 0)
        LinkWaitWake(kIdleSeconds);
}

// A lost link touches the port no more: it drops what writers still queue,
// answers the pause handshake and waits for its stopper.
void LinkParkLost(int port)
{
    LinkLose(port);
    LinkPauseHandshake();
    if (LinkRunning() && ucComTxRxTask_Wait.load() != 1 && !TxPending())
        LinkWaitWake(kIdleSeconds);
}

}  // namespace

bool LinkOnLinkThread(void)
{
    return tOnLinkThread;
}

void LinkMarkLinkThread(bool on)
{
    tOnLinkThread = on;
}

double LinkNowSec(void)
{
    return Timer();
}

void LinkSleep(double seconds)
{
    Delay(seconds);
}

void LinkWake(void)
{
    {
        std::lock_guard<std::mutex> lk(gWakeMx);
        ++gWakeCount;
    }
    gWakeCv.notify_all();
    int port = stUart.iPort.load();
    if (port >= 1)
        ComWakeWaiters(port);
}

void LinkPauseAckWait(double seconds)
{
    std::unique_lock<std::mutex> lk(gWakeMx);
    gWakeCv.wait_for(lk, std::chrono::duration<double>(seconds),
                     [] { return ucComTxRxTask_Wait.load() == 2; });
}

int fcTreadComTxRxTask(void *data)
{
    (void)data;
    LinkMarkLinkThread(true);
    while (LinkRunning()) {
        int port = stUart.iPort.load();
        if (stUart.ucLost.load() != 0) {
            LinkParkLost(port);
            continue;
        }
        bool input = LinkReceive(port);
        LinkStallCheck();
        LinkParse();
        LinkTransmit(port);
        LinkPauseHandshake();
        bool canSend = TxPending() && stUart.ucTxLock.load() == 0;
        if (!input && !canSend)
            LinkIdle(port);
    }
    LinkMarkLinkThread(false);
    return 0;
}

int LinkThreadId(void)
{
    std::lock_guard<std::mutex> lk(gStartMx);
    return stTreadComTxRxTask.iFunID.load();
}

void LinkSetReplyHandler(EcuReplyHandler handler)
{
    gReplyHandler.store(handler);
}

int LinkStart(void)
{
    std::lock_guard<std::mutex> lk(gStartMx);
    unsigned char run = stTreadComTxRxTask.ucRun.load();
    if (run == 1 || !stTreadComTxRxTask.ucRun.compare_exchange_strong(run, 1))
        return 1;
    // What the ECU reported over an earlier start counts no more.
    DecodeReplyRecordClear();
    int id = -1;
    int r = CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fcTreadComTxRxTask, nullptr,
                                          &id);
    if (r < 0) {
        stTreadComTxRxTask.ucRun.store(0);
        return r;
    }
    stTreadComTxRxTask.iFunID.store(id);
    // A new link enters the active page afresh: its request and answer
    // replace whatever the status line told of the link before.
    ucPageTries.store(0);
    iServedPanel.store(-1);
    int old = iAutoGetDataAsyTimeID.exchange(-1);
    if (old > 0)
        DiscardAsyncTimer(old);
    int timer = NewAsyncTimer(0.1, -1, 1, AsyTimeAutoGetDatasCallback, nullptr);
    iAutoGetDataAsyTimeID.store(timer > 0 ? timer : -1);
    return 0;
}

void LinkStopThread(void)
{
    unsigned char running = 1;
    if (stTreadComTxRxTask.ucRun.compare_exchange_strong(running, 0)) {
        LinkWake();
        int id = LinkThreadId();
        CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                               OPT_TP_PROCESS_EVENTS_WHILE_WAITING);
        CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id);
    }
    stTreadComTxRxTask.ucRun.store(0);
}
