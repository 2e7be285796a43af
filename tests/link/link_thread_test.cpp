// The link thread against the fake ECU on a pseudo-terminal: frames queued by
// several writers arrive whole and in order, replies reach the dispatcher as
// stable copies, the pause handshake holds the thread, the stall check drops
// the frame under way but not the queued writes, frames that cannot go out
// are reported, and every stop ends it.
#include "tests/link/link_support.h"

#include "link/link.h"
#include "platform/serial/serial.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/fakes/pty/fake_pty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// The fake ECU's pseudo-terminal and InitECUCom must use the same COM number. It has to lie inside
// the range InitECUCom accepts, and differ from 98, which one test needs without a device.
constexpr int kCom = 61;

// The link thread alone, without a poll timer.
void StartLinkThread()
{
    stTreadComTxRxTask.ucRun.store(1);
    int id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fcTreadComTxRxTask,
                                            nullptr, &id),
              0);
    stTreadComTxRxTask.iFunID.store(id);
}

class LinkThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        linktest::ResetLink();
        ASSERT_TRUE(ecu.start(kCom));
        ASSERT_EQ(InitECUCom(kCom), 0);
    }
    void TearDown() override
    {
        CloseECUCom();
        LinkStopThread();
        ecu.stop();
        linktest::ResetLink();
    }
    static void StartThread() { StartLinkThread(); }
    zorvtest::FakeEcu ecu;
};

TEST_F(LinkThread, QueuedRequestReachesTheEcuAndItsReplyTheDispatcher)
{
    StartThread();
    // The bytes stay invisible to the link thread until the matching NormPopTxBuf, so it can't
    // send half a request.
    NormPushTxBuf();
    for (uint8_t b : linktest::ShortRequest(CMD_READ_LIVE_DATA))
        WriteCharToTxBuf(b);
    NormPopTxBuf();
    ASSERT_TRUE(ecu.waitForCommand(CMD_READ_LIVE_DATA, 1, 5.0));
    EXPECT_EQ(ecu.received()[0].bytes, linktest::ShortRequest(CMD_READ_LIVE_DATA));
    ASSERT_TRUE(linktest::WaitDecoded(1, 5.0));
    EcuFrame f = linktest::DecodedFrames()[0].frame;
    EXPECT_EQ(f.ucHeader, 0x0F);
    EXPECT_EQ(f.ucCmd, CMD_READ_LIVE_DATA);
    // The length counts the command byte plus the data: 1 + 22 = 23.
    EXPECT_EQ(f.ucLen, 23);
}

TEST_F(LinkThread, ThreeWritersFramesArriveWholeAndInOrder)
{
    StartThread();
    constexpr int kEach = 40;
    auto shortWriter = [] {
        for (int i = 0; i < kEach; ++i) {
            TxBufWaitEmpty();
            NormPushTxBuf();
            uint8_t cmd = static_cast<uint8_t>(0x80 + i);
            for (uint8_t b : linktest::ShortRequest(cmd))  // 4 bytes
                WriteCharToTxBuf(b);
            NormPopTxBuf();
        }
    };
    auto wordWriter = [] {
        for (int i = 0; i < kEach; ++i) {
            TxBufWaitEmpty();
            NormPushTxBuf();
            WriteEEPROMOne(0xE000 + 2 * i, static_cast<unsigned>(i));  // 8 bytes
            NormPopTxBuf();
        }
    };
    auto blockWriter = [] {
        int words[72];
        for (int i = 0; i < kEach; ++i) {
            for (int &w : words)
                w = i;
            TxBufWaitEmpty();
            NormPushTxBuf();
            WriteEEPROMOneByOne(72, 0xE100, words);  // 151 bytes
            NormPopTxBuf();
        }
    };
    std::thread a(shortWriter), b(wordWriter), c(blockWriter);
    a.join();
    b.join();
    c.join();
    // Each writer waits for the ring to empty before its next frame, so at
    // most one frame of each (163 bytes) waits at a time: nothing may be
    // refused, and every frame of every writer arrives, in its order.
    EXPECT_EQ(stUart.uiTxRefused.load(), 0u);
    EXPECT_TRUE(ecu.waitFor(
        [](const std::vector<zorvtest::FakeEcuFrame> &log) { return log.size() >= 3 * kEach; }, 20.0));
    std::vector<zorvtest::FakeEcuFrame> log = ecu.received();
    EXPECT_EQ(log.size(), 3u * kEach);
    int nextShort = 0, nextWord = 0, nextBlock = 0;
    for (const zorvtest::FakeEcuFrame &f : log) {
        ASSERT_TRUE(f.good);
        if (f.bytes.size() == 4) {
            EXPECT_EQ(f.cmd() - 0x80, nextShort++);
        } else if (f.bytes.size() == 8) {
            ASSERT_EQ(f.cmd(), CMD_WRITE_EEPROM_WORD);
            EXPECT_EQ(f.bytes[5], nextWord++);
        } else {
            ASSERT_EQ(f.bytes.size(), 151u);
            for (int k = 0; k < 72; ++k)
                ASSERT_EQ(f.bytes[6 + 2 * k], nextBlock);
            ++nextBlock;
        }
    }
    EXPECT_EQ(nextShort, kEach);
    EXPECT_EQ(nextWord, kEach);
    EXPECT_EQ(nextBlock, kEach);
}

TEST_F(LinkThread, LongestRepliesReachTheDispatcherWhole)
{
    StartThread();
    // 253 and 254 data bytes give lengths 254 and 255, the latter the most a one-byte length can
    // say. With header, length, command and checksum the frames take 257 and 258 bytes, so a
    // one-byte index over a whole frame would wrap.
    Bytes text254, text255;
    for (int i = 0; i < 253; ++i)
        text254.push_back(static_cast<uint8_t>('A' + i % 26));
    for (int i = 0; i < 254; ++i)
        text255.push_back(static_cast<uint8_t>('a' + i % 26));
    Bytes both = zorvtest::FakeEcu::Frame(0x0F, 0x00, text254);
    Bytes second = zorvtest::FakeEcu::Frame(0x0F, 0x00, text255);
    both.insert(both.end(), second.begin(), second.end());
    // A short frame directly behind the longest one shows that the parser stopped at the right
    // byte; one byte too many or too few would cost it this header.
    Bytes live = zorvtest::FakeEcu::Frame(0x0F, 0x01, Bytes(22, 0x11));
    both.insert(both.end(), live.begin(), live.end());
    ASSERT_TRUE(ecu.sendRaw(both));
    ASSERT_TRUE(linktest::WaitDecoded(3, 5.0));
    std::vector<linktest::Decoded> d = linktest::DecodedFrames();
    EXPECT_EQ(d[0].frame.ucLen, 254);
    EXPECT_EQ(Bytes(d[0].frame.aucData, d[0].frame.aucData + 253), text254);
    EXPECT_EQ(d[1].frame.ucLen, 255);
    EXPECT_EQ(Bytes(d[1].frame.aucData, d[1].frame.aucData + 254), text255);
    EXPECT_EQ(d[2].frame.ucCmd, 0x01);
}

// Checked but not decoded: it fills no page, so it completes no page
// handshake (the poll then reports the page's data as incomplete).
TEST_F(LinkThread, AltHeaderFrameIsCheckedButNotDecoded)
{
    StartThread();
    stUart.ucPageCmd.store(0x32);
    stUart.ucPageWait.store(1);
    ASSERT_TRUE(ecu.sendRaw({0xF3, 0x02, 0x32, 0x00, 0x27}));
    struct Ctx {} ctx;
    EXPECT_TRUE(linktest::WaitUntil(
        [](void *) { return stUart.ucPageShort.load() == 1; }, &ctx, 5.0));
    EXPECT_EQ(stUart.ucPageWait.load(), 1);
    EXPECT_TRUE(linktest::DecodedFrames().empty());
}

TEST_F(LinkThread, PauseHoldsTheThreadUntilReleased)
{
    StartThread();
    // The handshake has three values: 1 asks for the pause, the thread answers 2 once it holds,
    // and 0 lets it go on. LinkWake follows each request so that an idle thread notices it.
    ucComTxRxTask_Wait.store(1);
    LinkWake();
    struct Ctx {} ctx;
    // Before the 2 appears the thread may still be in the middle of a pass, and what is sent below
    // could get through.
    ASSERT_TRUE(linktest::WaitUntil(
        [](void *) { return ucComTxRxTask_Wait.load() == 2; }, &ctx, 5.0));
    ASSERT_TRUE(ecu.sendRaw(zorvtest::FakeEcu::Frame(0x0F, 0x01, Bytes(22, 1))));
    NormPushTxBuf();
    WriteEEPROMOne(0xF004, 3);
    NormPopTxBuf();
    EXPECT_FALSE(linktest::WaitDecoded(1, 0.3));  // held: nothing read or sent
    EXPECT_EQ(ecu.receivedCount(), 0u);
    // Nothing is sent again after the release: the reply waiting in the terminal and the write
    // waiting in the ring must both have outlived the pause.
    ucComTxRxTask_Wait.store(0);
    LinkWake();
    EXPECT_TRUE(linktest::WaitDecoded(1, 5.0));
    EXPECT_TRUE(ecu.waitForCommand(CMD_WRITE_EEPROM_WORD, 1, 5.0));
}

TEST_F(LinkThread, CloseEndsAPausedThreadWithFlag255)
{
    StartThread();
    ucComTxRxTask_Wait.store(1);
    LinkWake();
    struct Ctx {} ctx;
    ASSERT_TRUE(linktest::WaitUntil(
        [](void *) { return ucComTxRxTask_Wait.load() == 2; }, &ctx, 5.0));
    // The pause is never released here, so a close that waited for the release would run past the
    // limit.
    double t0 = Timer();
    EXPECT_EQ(CloseECUCom(), 0);
    EXPECT_LT(Timer() - t0, 2.0);
    // The run flag tells the two ways of stopping apart: CloseECUCom leaves 255, LinkStopThread
    // leaves 0.
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 255);
    EXPECT_EQ(stUart.iStatus.load(), -1);
    EXPECT_EQ(CloseECUCom(), -1);
    ucComTxRxTask_Wait.store(0);
}

TEST_F(LinkThread, StopWithZeroEndsTheThreadWhileAWriterHoldsTheGuard)
{
    StartThread();
    NormPushTxBuf();
    WriteEEPROMOne(0xF004, 1);
    double t0 = Timer();
    LinkStopThread();
    EXPECT_LT(Timer() - t0, 2.0);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 0);
    // The guard is released only after the thread has ended; the frame this publishes is cleared
    // away by the reset in TearDown.
    NormPopTxBuf();
}

TEST_F(LinkThread, HeldUpPassDropsTheFrameUnderWayButNotTheQueuedWrites)
{
    StartThread();
    // A good frame and half of the next in one piece: once the first is
    // decoded the half is in the parser.
    Bytes next = zorvtest::FakeEcu::Frame(0x0F, 0x01, Bytes(22, 7));
    Bytes first = zorvtest::FakeEcu::Frame(0x0F, 0x02, Bytes(10, 2));
    // The second frame has 26 bytes: 10 travel with the first frame, and the other 16 are sent
    // during the hold.
    first.insert(first.end(), next.begin(), next.begin() + 10);
    ASSERT_TRUE(ecu.sendRaw(first));
    ASSERT_TRUE(linktest::WaitDecoded(1, 5.0));

    ucComTxRxTask_Wait.store(1);
    LinkWake();
    struct Ctx {} ctx;
    ASSERT_TRUE(linktest::WaitUntil(
        [](void *) { return ucComTxRxTask_Wait.load() == 2; }, &ctx, 5.0));
    NormPushTxBuf();
    WriteEEPROMOne(0xF006, 9);  // the fitter's write, queued while the thread is held
    NormPopTxBuf();
    // These bytes would complete the half frame. If the parser kept its half over the stall, the
    // live-data count at the end would be 1.
    ASSERT_TRUE(ecu.sendRaw(Bytes(next.begin() + 10, next.end())));
    // The hold has to outlast the thread's stall limit; a shorter one would leave the half frame
    // valid and the test would fail.
    Delay(3.2);  // the hold-up under test
    ucComTxRxTask_Wait.store(0);
    LinkWake();

    EXPECT_TRUE(ecu.waitForCommand(CMD_WRITE_EEPROM_WORD, 1, 5.0));
    // The leftover 16 bytes are fifteen 0x07 and the checksum 0xC1. None is a header, so they
    // can't swallow this frame.
    ASSERT_TRUE(ecu.sendRaw(zorvtest::FakeEcu::Frame(0x0F, 0x03, Bytes(5, 3))));
    struct Done {} done;
    // Replies are handled in order, so once this one is decoded, anything sent earlier has had its
    // chance and a count of zero means something.
    EXPECT_TRUE(linktest::WaitUntil(
        [](void *) {
            for (const linktest::Decoded &d : linktest::DecodedFrames())
                if (d.frame.ucCmd == 0x03)
                    return true;
            return false;
        },
        &done, 5.0));
    int live = 0;
    for (const linktest::Decoded &d : linktest::DecodedFrames())
        if (d.frame.ucCmd == CMD_READ_LIVE_DATA)
            ++live;
    EXPECT_EQ(live, 0);  // the frame under way was dropped
}

// A write that cannot go out is never dropped in silence: the frames queued
// when the port is opened anew, is closed under the link or vanishes
// (unplugged, the link then lost) count as refused, and none reaches the ECU.
TEST_F(LinkThread, FramesThatCannotGoOutAreReportedNotLost)
{
    int block[20] = {};
    auto queue = [&block] {
        NormPushTxBuf();
        WriteEEPROMOne(0xF1C0, 0x1234);
        WriteEEPROMOneByOne(20, 0xF1D0, block);
        WriteEEPROMOne(0xF1C2, 0x5678);
        NormPopTxBuf();
    };
    auto dropped = [this](unsigned refused, unsigned char lost) {
        EXPECT_EQ(TxBufWaitEmpty(), 1);
        EXPECT_EQ(stUart.uiTxRefused.load(), refused);
        EXPECT_EQ(stUart.ucTxRd.load(), stUart.ucTxWr.load());
        EXPECT_EQ(stUart.ucLost.load(), lost);
        EXPECT_EQ(ecu.receivedCount(), 0u);
    };
    // Opened anew with the frames still queued (no thread sent them).
    queue();
    ASSERT_EQ(InitECUCom(kCom), 0);
    dropped(3, 0);

    // Closed under the running link: its writes are refused.
    StartThread();
    CloseCom(kCom);
    queue();
    dropped(6, 0);
    CloseECUCom();

    // Queued after an unplug: the link is lost.
    ASSERT_EQ(InitECUCom(kCom), 0);
    StartThread();
    ASSERT_TRUE(ecu.unplug(2.0));
    queue();
    dropped(9, 1);
    ecu.waitPlugged(10.0);
}

TEST_F(LinkThread, ReplySplitAcrossReadsWithMoreBehindIsAssembled)
{
    StartThread();
    ecu.setSplit(true);
    NormPushTxBuf();
    for (uint8_t b : linktest::ShortRequest(CMD_READ_MAP_TABLE))
        WriteCharToTxBuf(b);
    // Both requests go out under one guard, so the second reply comes close behind the pieces of
    // the first.
    for (uint8_t b : linktest::ShortRequest(CMD_READ_LIVE_DATA))
        WriteCharToTxBuf(b);
    NormPopTxBuf();
    ASSERT_TRUE(linktest::WaitDecoded(2, 5.0));
    std::vector<linktest::Decoded> d = linktest::DecodedFrames();
    EXPECT_EQ(d[0].frame.ucCmd, CMD_READ_MAP_TABLE);
    // One command byte and 91 words of two bytes: 1 + 182 = 183.
    EXPECT_EQ(d[0].frame.ucLen, 183);
    EXPECT_EQ(d[0].frame.aucData[180], 0xFF);  // the PC switch, word 90
    EXPECT_EQ(d[1].frame.ucCmd, CMD_READ_LIVE_DATA);
}

struct KnobCase {
    const char *name;
    void (*set)(zorvtest::FakeEcu &);
    // Bounds, not an exact count, because under noise the number of frames that get through isn't
    // fixed.
    size_t minDecoded, maxDecoded;  // of 20 live-data requests
};

const KnobCase kKnobCases[] = {
    {"Plain", [](zorvtest::FakeEcu &) {}, 20, 20},
    {"Silent", [](zorvtest::FakeEcu &e) { e.setSilent(true); }, 0, 0},
    {"Delayed", [](zorvtest::FakeEcu &e) { e.setReplyDelayMs(30); }, 20, 20},
    {"BadChecksum", [](zorvtest::FakeEcu &e) { e.setBadChecksum(true); }, 0, 0},
    {"Split", [](zorvtest::FakeEcu &e) { e.setSplit(true); }, 20, 20},
    {"Truncated", [](zorvtest::FakeEcu &e) { e.setTruncate(true); }, 0, 0},
    {"AltHeader", [](zorvtest::FakeEcu &e) { e.setAltHeader(true); }, 0, 0},
    // Garbage with headers and large lengths holds frames back until enough
    // bytes have come; those behind the last garbage may still be pending.
    // The live values stand still so that the byte stream is the same at
    // every run: with a one-byte checksum, garbage spanning moving values
    // would now and then pass as a frame.
    {"Noise", [](zorvtest::FakeEcu &e) { e.setFrozen(true); e.setNoise(true); }, 8, 20},
};

TEST_F(LinkThread, FaultKnobsOfTheFakeEcu)
{
    StartThread();
    // All rows share one thread and one ECU, so each row must leave the knobs off and the parser
    // empty for the next.
    for (const KnobCase &c : kKnobCases) {
        SCOPED_TRACE(c.name);
        c.set(ecu);
        linktest::ClearDecoded();
        ecu.clearLog();
        for (int i = 0; i < 20; ++i) {
            NormPushTxBuf();
            for (uint8_t b : linktest::ShortRequest(CMD_READ_LIVE_DATA))
                WriteCharToTxBuf(b);
            NormPopTxBuf();
            // The wait is for the request, not the reply, since several knobs suppress or spoil
            // the reply. The log was cleared for this row, so i + 1 counts this row's requests.
            ASSERT_TRUE(ecu.waitForCommand(CMD_READ_LIVE_DATA, static_cast<size_t>(i + 1), 5.0));
        }
        // The result is ignored because a row may pass with fewer than its maximum; the bounds
        // below decide.
        linktest::WaitDecoded(c.maxDecoded, c.maxDecoded == 0 ? 0.3 : 3.0);
        std::vector<linktest::Decoded> d = linktest::DecodedFrames();
        EXPECT_GE(d.size(), c.minDecoded);
        EXPECT_LE(d.size(), c.maxDecoded);
        for (const linktest::Decoded &f : d) {
            EXPECT_EQ(f.frame.ucCmd, CMD_READ_LIVE_DATA);
            EXPECT_EQ(f.frame.ucLen, 23);
        }
        ecu.setSilent(false);
        ecu.setReplyDelayMs(0);
        ecu.setBadChecksum(false);
        ecu.setSplit(false);
        ecu.setTruncate(false);
        ecu.setAltHeader(false);
        ecu.setFrozen(false);
        ecu.setNoise(false);
        // What a knob left half parsed is flushed out by a burst of garbage.
        ecu.sendRaw(std::vector<uint8_t>(300, 0x55));
        // A thousand frames won't come, so this is a pause of 0.2 s for the burst to be read.
        // Anything decoded meanwhile is dropped by ClearDecoded at the next row.
        linktest::WaitDecoded(1000, 0.2);
    }
}

TEST_F(LinkThread, InitEcuComRefusesPortsOutsideTheRange)
{
    CloseECUCom();
    // 7 and 8 are markers: a refused call must return before it touches either port field.
    stUart.iPort.store(7);
    stUart.iSetPort.store(8);
    EXPECT_EQ(InitECUCom(0), -1);
    EXPECT_EQ(InitECUCom(100), -1);
    EXPECT_EQ(stUart.iStatus.load(), -1);
    EXPECT_EQ(stUart.iPort.load(), 7);
    EXPECT_EQ(stUart.iSetPort.load(), 8);
}

TEST_F(LinkThread, FailedOpenLeavesThePortClosed)
{
    CloseECUCom();
    // 98 is inside the accepted range, so the call gets as far as the open. Any negative result
    // will do, but the status must be back at -1.
    EXPECT_LT(InitECUCom(98), 0);  // COM98 has no device
    EXPECT_EQ(stUart.iStatus.load(), -1);
    EXPECT_EQ(CloseECUCom(), -1);
}

TEST_F(LinkThread, BootloaderEntrySendsItsSixteenBytes)
{
    CloseECUCom();
    EXPECT_EQ(BooLoaderPCSelfStart(kCom, 115200), 0);
    EXPECT_TRUE(ecu.waitFor(
        [](const std::vector<zorvtest::FakeEcuFrame> &log) { return log.size() >= 4; }, 5.0));
    std::vector<zorvtest::FakeEcuFrame> log = ecu.received();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].bytes, (Bytes{0xF0, 0x01, 0x5B, 0x4C}));
    EXPECT_EQ(log[1].bytes, (Bytes{0xF0, 0x01, 0x5B, 0x4C}));
    EXPECT_EQ(log[2].bytes, (Bytes{0xFA, 0x01, 0x5B, 0x56}));
    EXPECT_EQ(log[3].bytes, (Bytes{0xFA, 0x01, 0x5B, 0x56}));
}

TEST_F(LinkThread, BootloaderEntryOnAPortThatDoesNotOpenReportsFailure)
{
    CloseECUCom();
    for (int port : {0, 98, 100})
        EXPECT_EQ(BooLoaderPCSelfStart(port, 19200), -1) << port;
}

// A device that takes no more bytes (its buffer full): a byte the port did not
// take stays queued, and when the device reads again every queued byte
// arrives once, in order, after what filled it.
TEST(LinkThreadWrites, BytesThePortDidNotTakeStayQueued)
{
    linktest::ResetLink();
    constexpr int kPort = 62;
    zorvtest::FakePty pty(kPort);
    ASSERT_TRUE(pty.isOpen());
    ASSERT_EQ(InitECUCom(kPort), 0);
    SetComTime(kPort, 0.2);
    // Fill the line until the device takes nothing more.
    const std::vector<char> fill(4096, 0);
    int rounds = 0;
    while (ComWrt(kPort, fill.data(), fill.size()) == static_cast<int>(fill.size()))
        ASSERT_LT(++rounds, 1000);

    StartLinkThread();
    NormPushTxBuf();
    WriteEEPROMOne(0xF034, 0x1234);
    for (uint8_t b : linktest::ShortRequest(CMD_READ_LIVE_DATA))
        WriteCharToTxBuf(b);
    NormPopTxBuf();
    EXPECT_EQ(TxBufWaitEmpty(), 0) << "the device took nothing, so nothing was sent";
    EXPECT_NE(stUart.ucTxRd.load(), stUart.ucTxWr.load());

    // The device reads again.
    std::vector<uint8_t> got;
    for (int quiet = 0; quiet < 3;) {
        std::vector<uint8_t> more = pty.readAvailable();
        got.insert(got.end(), more.begin(), more.end());
        quiet = more.empty() ? quiet + 1 : 0;
        if (!pty.waitReadable(1.0))
            ++quiet;
    }
    EXPECT_EQ(TxBufWaitEmpty(), 1);
    auto sent = std::find_if(got.begin(), got.end(), [](uint8_t b) { return b != 0; });
    Bytes want = {0xF0, 0x05, CMD_WRITE_EEPROM_WORD, 0x34, 0xF0, 0x34, 0x12};
    uint8_t sum = 0;
    for (uint8_t b : want)
        sum = static_cast<uint8_t>(sum + b);
    want.push_back(sum);
    for (uint8_t b : linktest::ShortRequest(CMD_READ_LIVE_DATA))
        want.push_back(b);
    EXPECT_EQ(Bytes(sent, got.end()), want);
    CloseECUCom();
    LinkStopThread();
    linktest::ResetLink();
}

}  // namespace
