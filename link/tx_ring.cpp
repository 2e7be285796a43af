// The transmit ring, its guard and the frame writers.
//
// A writer that holds the guard appends into a batch of its own thread; the
// outermost release publishes the batch into the ring, frame by frame, under
// the ring lock. So a frame is never seen half written, two writers' frames
// never interleave (also after the 1 s take-over of a stuck guard: the stuck
// writer's batch stays its own), and the link thread, which sends nothing
// while the guard is taken, never has to make room for a writer that holds
// it: a frame that does not fit is refused whole instead.
#include "link/link_internal.h"

#include "platform/threads/threads.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

constexpr auto kGuardWait = std::chrono::milliseconds(1000);  // 1000 x 1 ms, then take over
constexpr int kDrainSlices = 249;                             // 249 x 15 ms
constexpr auto kDrainSlice = std::chrono::milliseconds(15);
constexpr int kBatchMax = 1024;
constexpr int kRingRoom = 255;
constexpr int kBlockMaxWords = 124;

std::mutex gGuardMx;
std::condition_variable gGuardCv;
unsigned gGuardOwner = 0;  // ticket of the current holder, 0 none (under gGuardMx)
unsigned gGuardTicket = 0;

std::mutex gRingMx;  // publishing into the ring and resetting it
// Beside each ring byte: whether it starts a unit, and whether its unit is an
// EEPROM write (so that a lost port can say how many writes did not go).
constexpr unsigned char kUnitStart = 1, kUnitWrite = 2;
unsigned char gTxMark[256] = {};  // under gRingMx, like the bytes

// Replies that change the ECU act only this long after their request.
constexpr double kAskedSeconds = 5.0;
std::atomic<double> gStudyStartAsked{-1.0};  // time of the last request, -1 none
std::atomic<double> gRestoreAsked{-1.0};
std::mutex gDrainMx;
std::condition_variable gDrainCv;

struct TxBatch {
    unsigned ticket = 0;
    int depth = 0;
    bool poll = false;
    int len = 0;
    bool overflow = false;
    unsigned char bytes[kBatchMax];
};
thread_local TxBatch tBatch;

int RingPending()
{
    return static_cast<unsigned char>(stUart.ucTxWr.load() - stUart.ucTxRd.load());
}

// Length of the unit that starts at bytes[0]: a whole frame when the bytes
// begin with a header and a length byte, else the single byte. A frame may
// claim more bytes than there are (a batch cut short).
int UnitLength(const unsigned char *bytes, int len)
{
    if (len >= 2 && (bytes[0] == ucMasterHeader || bytes[0] == HDR_BOOT_ALT))
        return bytes[1] + 3;
    return 1;
}

std::atomic<double> *AskedStamp(unsigned char cmd)
{
    switch (cmd) {
    case CMD_STUDY_START: return &gStudyStartAsked;
    case CMD_RESTORE_DEFAULTS: return &gRestoreAsked;
    default: return nullptr;
    }
}

// The command of a unit that is a frame of the PC, else -1.
int UnitCommand(const unsigned char *bytes, int unit)
{
    return unit >= 4 && bytes[0] == ucMasterHeader ? bytes[2] : -1;
}

std::atomic<TxOfflineHandler> gOfflineHandler{nullptr};

// Whether a unit (a frame, or bytes published as they stand) changes the
// ECU: an EEPROM write or one of the commands that act on it.
bool UnitChangesEcu(const unsigned char *bytes, int unit)
{
    switch (UnitCommand(bytes, unit)) {
    case CMD_WRITE_EEPROM_WORD:
    case CMD_WRITE_EEPROM_BLOCK:
    case CMD_SWITCH:
    case CMD_CLEAR_FAULTS:
    case CMD_STUDY_START:
    case CMD_STUDY_READY:
    case CMD_STUDY_EXIT:
    case CMD_RESTORE_DEFAULTS: return true;
    default: return false;
    }
}

// The units of bytes, and whether one of them changes the ECU.
int UnitsOf(const unsigned char *bytes, int len, bool framed, bool *changesEcu)
{
    int units = 0;
    *changesEcu = false;
    for (int pos = 0; pos < len;) {
        int unit = framed ? UnitLength(bytes + pos, len - pos) : len;
        if (pos + unit > len)
            unit = len - pos;
        if (UnitChangesEcu(bytes + pos, unit))
            *changesEcu = true;
        ++units;
        pos += unit;
    }
    return units;
}

// A writer's bytes that change the ECU while no link can send them are not
// queued: they would only wait to be dropped. Returns the units refused (0:
// the bytes go into the ring).
int TxRefuseOffline(const unsigned char *bytes, int len, bool framed)
{
    if (len <= 0 || LinkCanSend() == 1)
        return 0;
    bool changesEcu = false;
    const int units = UnitsOf(bytes, len, framed, &changesEcu);
    if (!changesEcu)
        return 0;
    stUart.uiTxRefused.fetch_add(static_cast<unsigned>(units));
    return units;
}

void TellOffline()
{
    if (TxOfflineHandler handler = gOfflineHandler.load())
        handler();
}

// Publishes bytes into the ring in whole units (the frames of a batch, or
// all of them as one unit); the first unit that does not fit is refused with
// every unit after it. Returns the number refused.
int TxPublish(const unsigned char *bytes, int len, bool framed)
{
    int refused = 0;
    std::lock_guard<std::mutex> lk(gRingMx);
    int pos = 0;
    while (pos < len) {
        int unit = framed ? UnitLength(bytes + pos, len - pos) : len;
        if (refused > 0 || pos + unit > len || unit > kRingRoom - RingPending()) {
            ++refused;
        } else {
            const int cmd = UnitCommand(bytes + pos, unit);
            const bool write = cmd == CMD_WRITE_EEPROM_WORD || cmd == CMD_WRITE_EEPROM_BLOCK;
            if (cmd >= 0)
                TxMarkAsked(static_cast<unsigned char>(cmd));
            unsigned char wr = stUart.ucTxWr.load();
            for (int i = 0; i < unit; ++i) {
                ++wr;
                stUart.ucTxBuf[wr] = bytes[pos + i];
                gTxMark[wr] = static_cast<unsigned char>((i == 0 ? kUnitStart : 0) |
                                                         (write ? kUnitWrite : 0));
            }
            stUart.ucTxWr.store(wr);
        }
        if (pos + unit > len)
            break;
        pos += unit;
    }
    return refused;
}

void TxRefused(int count, bool poll)
{
    if (count <= 0)
        return;
    stUart.uiTxRefused.fetch_add(static_cast<unsigned>(count));
    if (!poll)
        LinkReportTxRefused();
}

void GuardTake(bool poll)
{
    if (tBatch.depth > 0) {
        ++tBatch.depth;
        SuspendAsyncTimerCallbacks();
        return;
    }
    {
        std::unique_lock<std::mutex> lk(gGuardMx);
        gGuardCv.wait_for(lk, kGuardWait, [] { return stUart.ucTxLock.load() == 0; });
        // Free, or held for the whole wait: take it over either way.
        stUart.ucTxLock.store(1);
        gGuardOwner = ++gGuardTicket;
        if (gGuardOwner == 0)
            gGuardOwner = ++gGuardTicket;
        tBatch.ticket = gGuardOwner;
    }
    tBatch.depth = 1;
    tBatch.poll = poll;
    tBatch.len = 0;
    tBatch.overflow = false;
    SuspendAsyncTimerCallbacks();
}

void GuardRelease()
{
    if (tBatch.depth > 1) {
        --tBatch.depth;
        return;
    }
    bool offline = false;
    if (tBatch.depth == 1) {
        tBatch.depth = 0;
        offline = !tBatch.poll && TxRefuseOffline(tBatch.bytes, tBatch.len, true) > 0;
        if (!offline) {
            int refused = TxPublish(tBatch.bytes, tBatch.len, true);
            if (tBatch.overflow && refused == 0)
                ++refused;
            TxRefused(refused, tBatch.poll);
        }
        tBatch.len = 0;
        std::lock_guard<std::mutex> lk(gGuardMx);
        // A writer that was taken over leaves the guard to its new holder.
        if (gGuardOwner == tBatch.ticket) {
            gGuardOwner = 0;
            stUart.ucTxLock.store(0);
        }
    } else {
        // Released without being held: free it, as a plain clear would.
        std::lock_guard<std::mutex> lk(gGuardMx);
        gGuardOwner = 0;
        stUart.ucTxLock.store(0);
    }
    gGuardCv.notify_all();
    LinkWake();
    ResumeAsyncTimerCallbacks();
    if (offline)
        TellOffline();
}

}  // namespace

void NormPushTxBuf(void)
{
    GuardTake(false);
}

void NormPopTxBuf(void)
{
    GuardRelease();
}

void StaticAPushTxBuf(void)
{
    GuardTake(true);
}

void StaticAPopTxBuf(void)
{
    GuardRelease();
}

namespace {

// Appends bytes to the batch of the guard this thread holds; without the
// guard they are published at once as they stand.
void TxAppend(const unsigned char *bytes, int len)
{
    if (tBatch.depth == 0) {
        if (TxRefuseOffline(bytes, len, false) > 0) {
            TellOffline();
            return;
        }
        TxRefused(TxPublish(bytes, len, false), false);
        LinkWake();
        return;
    }
    for (int i = 0; i < len; ++i) {
        if (tBatch.len < kBatchMax)
            tBatch.bytes[tBatch.len++] = bytes[i];
        else
            tBatch.overflow = true;
    }
}

}  // namespace

void WriteCharToTxBuf(unsigned char c)
{
    TxAppend(&c, 1);
}

void WriteIntToTxBuf(unsigned v)
{
    unsigned char bytes[2] = {ucUintTouCharBL(v), ucUintTouCharBH(v)};
    TxAppend(bytes, 2);
}

void WriteEEPROMOne(unsigned addr, unsigned value)
{
    unsigned char frame[8] = {ucMasterHeader, 0x05, CMD_WRITE_EEPROM_WORD, ucUintTouCharBL(addr),
                              ucUintTouCharBH(addr), ucUintTouCharBL(value),
                              ucUintTouCharBH(value), 0};
    unsigned sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += frame[i];
    frame[7] = static_cast<unsigned char>(sum);
    TxAppend(frame, 8);
}

void WriteEEPROMOneByOne(unsigned char n, unsigned addr, const int *words)
{
    if (n == 0)
        return;
    if (n > kBlockMaxWords || words == nullptr) {
        // 2n + 7 bytes cannot fit the ring (and the length byte would wrap).
        TxRefused(1, tBatch.depth > 0 && tBatch.poll);
        return;
    }
    unsigned char frame[2 * kBlockMaxWords + 7];
    int len = 0;
    frame[len++] = ucMasterHeader;
    frame[len++] = static_cast<unsigned char>(2 * n + 4);
    frame[len++] = CMD_WRITE_EEPROM_BLOCK;
    frame[len++] = n;
    frame[len++] = ucUintTouCharBL(addr);
    frame[len++] = ucUintTouCharBH(addr);
    for (int i = 0; i < n; ++i) {
        unsigned v = static_cast<unsigned>(words[i]);
        frame[len++] = ucUintTouCharBL(v);
        frame[len++] = ucUintTouCharBH(v);
    }
    unsigned sum = 0;
    for (int i = 0; i < len; ++i)
        sum += frame[i];
    frame[len] = static_cast<unsigned char>(sum);
    TxAppend(frame, len + 1);
}

unsigned char TxBufWaitEmpty(void)
{
    auto empty = [] { return stUart.ucTxRd.load() == stUart.ucTxWr.load(); };
    if (empty())
        return 1;
    if (LinkOnLinkThread())
        return 0;  // only this thread drains the ring
    std::unique_lock<std::mutex> lk(gDrainMx);
    for (int i = 0; i < kDrainSlices && !empty(); ++i)
        gDrainCv.wait_for(lk, kDrainSlice, empty);
    return empty() ? 1 : 0;
}

void TxNotifySent(void)
{
    { std::lock_guard<std::mutex> lk(gDrainMx); }
    gDrainCv.notify_all();
}

void TxMarkAsked(unsigned char cmd)
{
    if (std::atomic<double> *stamp = AskedStamp(cmd))
        stamp->store(LinkNowSec());
}

int TxTakeAsked(unsigned char cmd)
{
    std::atomic<double> *stamp = AskedStamp(cmd);
    if (stamp == nullptr)
        return 0;
    const double asked = stamp->exchange(-1.0);
    return asked >= 0 && LinkNowSec() - asked <= kAskedSeconds ? 1 : 0;
}

int TxAskedUnanswered(unsigned char cmd, double *secondsLeft)
{
    std::atomic<double> *stamp = AskedStamp(cmd);
    if (stamp == nullptr)
        return 0;
    double asked = stamp->load();
    for (;;) {
        if (asked < 0)
            return 0;
        const double left = asked + kAskedSeconds - LinkNowSec();
        if (left >= 0) {
            if (secondsLeft != nullptr)
                *secondsLeft = left;
            return -1;
        }
        // Against a reply taken at this moment: only one of the two clears it.
        if (stamp->compare_exchange_weak(asked, -1.0))
            return 1;
    }
}

int TxDropUnsent(void)
{
    int frames = 0, writes = 0;
    {
        std::lock_guard<std::mutex> lk(gRingMx);
        const unsigned char wr = stUart.ucTxWr.load();
        unsigned char i = stUart.ucTxRd.load();
        bool first = true;
        while (i != wr) {
            ++i;
            const unsigned char mark = gTxMark[i];
            // A frame whose first bytes already went counts as not sent.
            if ((mark & kUnitStart) != 0 || first) {
                ++frames;
                if ((mark & kUnitWrite) != 0)
                    ++writes;
            }
            first = false;
        }
        stUart.ucTxRd.store(wr);
    }
    stUart.uiTxRefused.fetch_add(static_cast<unsigned>(frames));
    TxNotifySent();
    return writes;
}

void TxRingReset(void)
{
    {
        std::lock_guard<std::mutex> lk(gRingMx);
        stUart.ucTxWr.store(0);
        stUart.ucTxRd.store(0);
    }
    TxNotifySent();
}

int LinkCanSend(void)
{
    return stUart.iStatus.load() == 0 && stTreadComTxRxTask.ucRun.load() == 1 &&
                   stUart.ucLost.load() == 0
               ? 1
               : 0;
}

void LinkSetOfflineHandler(TxOfflineHandler handler)
{
    gOfflineHandler.store(handler);
}
