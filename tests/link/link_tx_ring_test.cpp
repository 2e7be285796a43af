// The frame writers' bytes, and the transmit ring with its guard. No link
// thread runs here: the test reads the ring as the link thread would.
#include "tests/link/link_state.h"
#include "tests/link/link_support.h"

#include "link/link.h"
#include "platform/sys/sys.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// What waits in the ring, taken out as the link thread would send it.
Bytes TakeRing()
{
    // ucTxRd is the index of the last byte taken and ucTxWr that of the last byte queued, so the
    // read index steps before each fetch and equal indexes mean an empty ring. Both are unsigned
    // char and wrap from 255 to 0 without a mask.
    Bytes out;
    unsigned char rd = stUart.ucTxRd.load();
    unsigned char wr = stUart.ucTxWr.load();
    while (rd != wr) {
        ++rd;
        out.push_back(stUart.ucTxBuf[rd]);
    }
    // Only this store frees the space. Tests that queue again after a call here count on starting
    // from an empty ring.
    stUart.ucTxRd.store(rd);
    return out;
}

class TxRing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests below compare indexes and the refusal count with absolute values, so nothing may
        // carry over from the test before.
        linktest::ResetLink();
        linktest::StandInForTheLink();
    }
    void TearDown() override { linktest::ResetLink(); }
};

struct WriteCase {
    const char *name;
    // A plain function pointer: the lambdas in the table capture nothing and reach the arrays
    // above only because those have static storage.
    void (*write)();
    Bytes expected;
};

const int kFive1000[5] = {1000, 1000, 1000, 1000, 1000};
const int kFive10000[5] = {10000, 10000, 10000, 10000, 10000};
const int kTwoZeros[2] = {0, 0};
const int kOne[1] = {1};

// Each frame is F0, a length, the body and a checksum, with addresses and words low byte first.
// The length counts the bytes between itself and the checksum, which is the low byte of the sum of
// everything before it. In WordWrite, F0+05+6A+04+F0+01+00 is 0x254, so the frame ends in 54.
// IntLowByteFirst has no frame around it, just the low 16 bits.
const WriteCase kWriteCases[] = {
    {"WordWrite", [] { WriteEEPROMOne(0xF004, 1); }, {0xF0, 0x05, 0x6A, 0x04, 0xF0, 0x01, 0x00, 0x54}},
    {"BlockOfNone", [] { WriteEEPROMOneByOne(0, 0xF004, kOne); }, {}},
    {"BlockOfOne", [] { WriteEEPROMOneByOne(1, 0xF004, kOne); },
     {0xF0, 0x06, 0x6C, 0x01, 0x04, 0xF0, 0x01, 0x00, 0x58}},
    {"BlockOfTwoZeros", [] { WriteEEPROMOneByOne(2, 0xF1FE, kTwoZeros); },
     {0xF0, 0x08, 0x6C, 0x02, 0xFE, 0xF1, 0x00, 0x00, 0x00, 0x00, 0x55}},
    {"KbDefaultK", [] { WriteEEPROMOneByOne(5, 0xF050, kFive1000); },
     {0xF0, 0x0E, 0x6C, 0x05, 0x50, 0xF0, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8, 0x03, 0xE8,
      0x03, 0x46}},
    {"KbDefaultOffset", [] { WriteEEPROMOneByOne(5, 0xF05A, kFive10000); },
     {0xF0, 0x0E, 0x6C, 0x05, 0x5A, 0xF0, 0x10, 0x27, 0x10, 0x27, 0x10, 0x27, 0x10, 0x27, 0x10,
      0x27, 0xCC}},
    {"GlobalK", [] { WriteEEPROMOne(0xF20A, 1000); }, {0xF0, 0x05, 0x6A, 0x0A, 0xF2, 0xE8, 0x03, 0x46}},
    {"GlobalB", [] { WriteEEPROMOne(0xF20C, 10000); }, {0xF0, 0x05, 0x6A, 0x0C, 0xF2, 0x10, 0x27, 0x94}},
    {"HighBitsDropped", [] { WriteEEPROMOne(0x1F004, 0x10001); },
     {0xF0, 0x05, 0x6A, 0x04, 0xF0, 0x01, 0x00, 0x54}},
    {"IntLowByteFirst", [] { WriteIntToTxBuf(0x12345); }, {0x45, 0x23}},
};

TEST_F(TxRing, WritersProduceTheFrameBytes)
{
    for (const WriteCase &c : kWriteCases) {
        SCOPED_TRACE(c.name);
        NormPushTxBuf();
        c.write();
        NormPopTxBuf();
        // Draining here also empties the ring for the next case; the indexes are not reset and
        // simply move on.
        EXPECT_EQ(TakeRing(), c.expected);
    }
}

// With no link to send them, the frames that change the ECU are not queued
// to be dropped later: a batch that holds one is refused whole at its
// release and told once. Reads and the poll's requests are queued as ever.
TEST_F(TxRing, WithNoLinkABatchThatChangesTheEcuIsRefusedAndTold)
{
    // Static so that the captureless handler can reach it, and therefore set to zero by hand in
    // case the test runs more than once in one process.
    static std::atomic<int> told{0};
    told.store(0);
    LinkSetOfflineHandler([] { told.fetch_add(1); });
    const Bytes word = {0xF0, 0x05, 0x6A, 0x04, 0xF0, 0x01, 0x00, 0x54};
    const Bytes clearFaults = linktest::ShortRequest(CMD_CLEAR_FAULTS);
    const Bytes readFaults = linktest::ShortRequest(CMD_READ_FAULTS);
    const struct {
        const char *name;
        bool poll;
        std::vector<Bytes> frames;
        bool refused;
    } cases[] = {
        {"an EEPROM write", false, {word}, true},
        {"a fault clear", false, {clearFaults}, true},
        {"a read with a write", false, {readFaults, word}, true},
        {"a read", false, {readFaults}, false},
        {"the poll's request", true, {linktest::ShortRequest(CMD_READ_LIVE_DATA)}, false},
    };
    stTreadComTxRxTask.ucRun.store(0);  // Off line: the link thread stopped
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int toldBefore = told.load();
        // Both counts keep growing from case to case, so each case checks only the difference.
        const unsigned refusedBefore = stUart.uiTxRefused.load();
        c.poll ? StaticAPushTxBuf() : NormPushTxBuf();
        Bytes all;
        for (const Bytes &f : c.frames) {
            for (uint8_t b : f)
                WriteCharToTxBuf(b);
            all.insert(all.end(), f.begin(), f.end());
        }
        c.poll ? StaticAPopTxBuf() : NormPopTxBuf();
        EXPECT_EQ(TakeRing(), c.refused ? Bytes{} : all);
        EXPECT_EQ(told.load() - toldBefore, c.refused ? 1 : 0);
        // The count goes up by frames, the notice by batches: the read queued with a write is lost
        // as well, giving 2 refused but 1 told.
        EXPECT_EQ(stUart.uiTxRefused.load() - refusedBefore, c.refused ? c.frames.size() : 0u);
        EXPECT_EQ(stUart.ucTxLock.load(), 0);
    }
}

TEST_F(TxRing, BlockOf72WordsIs151Bytes)
{
    int words[72];
    for (int &w : words)
        w = 110;
    NormPushTxBuf();
    WriteEEPROMOneByOne(72, 0xF162, words);
    NormPopTxBuf();
    Bytes ring = TakeRing();
    // A block of n words takes 7 + 2n bytes: 7 + 144 = 151. Its length byte is 4 + 2n = 148, or
    // 0x94.
    ASSERT_EQ(ring.size(), 151u);
    EXPECT_EQ(Bytes(ring.begin(), ring.begin() + 8),
              (Bytes{0xF0, 0x94, 0x6C, 0x48, 0x62, 0xF1, 0x6E, 0x00}));
    EXPECT_EQ(ring.back(), 0x7B);
}

TEST_F(TxRing, BlockOf124WordsFillsTheEmptyRing)
{
    int words[124];
    for (int &w : words)
        w = 0xFFFF;
    NormPushTxBuf();
    WriteEEPROMOneByOne(124, 0xF004, words);
    NormPopTxBuf();
    Bytes ring = TakeRing();
    // 7 + 248 = 255 is the most the 256 indexes can hold, since a 256th byte would make the write
    // index equal the read index and look like an empty ring.
    ASSERT_EQ(ring.size(), 255u);
    EXPECT_EQ(Bytes(ring.begin(), ring.begin() + 6), (Bytes{0xF0, 0xFC, 0x6C, 0x7C, 0x04, 0xF0}));
    EXPECT_EQ(ring.back(), 0xD0);
    EXPECT_EQ(stUart.uiTxRefused.load(), 0u);
}

TEST_F(TxRing, BlockOf125WordsIsRefused)
{
    // 7 + 250 = 257 bytes. The length byte, 254, would still fit, so it is the ring's room that
    // sets the limit.
    int words[125] = {};
    NormPushTxBuf();
    WriteEEPROMOneByOne(125, 0xF004, words);
    NormPopTxBuf();
    EXPECT_TRUE(TakeRing().empty());
    EXPECT_EQ(stUart.uiTxRefused.load(), 1u);
}

TEST_F(TxRing, FirstFrameLandsAtIndexOneAndTheIndexWraps)
{
    NormPushTxBuf();
    for (uint8_t b : linktest::ShortRequest(0x01))
        WriteCharToTxBuf(b);
    NormPopTxBuf();
    EXPECT_EQ(stUart.ucTxWr.load(), 4);
    EXPECT_EQ(stUart.ucTxBuf[1], 0xF0);
    EXPECT_EQ(stUart.ucTxBuf[4], 0xF2);
    TakeRing();
    // With the frame above this makes 64 frames of 4 bytes, 256 in all, which brings the write
    // index back to 0. Each is drained at once so that the next one fits.
    for (int i = 1; i < 64; ++i) {
        NormPushTxBuf();
        for (uint8_t b : linktest::ShortRequest(0x01))
            WriteCharToTxBuf(b);
        NormPopTxBuf();
        TakeRing();
    }
    EXPECT_EQ(stUart.ucTxWr.load(), 0);
}

TEST_F(TxRing, FullRingRefusesAFrameWholeAndKeepsWhatWaits)
{
    for (int i = 0; i < 63; ++i) {  // 252 bytes
        NormPushTxBuf();
        // A different command byte in each frame, 0x80 to 0xBE, shows below that no waiting frame
        // was lost, moved or overwritten.
        for (uint8_t b : linktest::ShortRequest(static_cast<uint8_t>(0x80 + i)))
            WriteCharToTxBuf(b);
        NormPopTxBuf();
    }
    unsigned char wr = stUart.ucTxWr.load();
    NormPushTxBuf();
    WriteEEPROMOne(0xF004, 7);  // 8 bytes, 3 free
    NormPopTxBuf();
    EXPECT_EQ(stUart.ucTxWr.load(), wr);
    EXPECT_EQ(stUart.uiTxRefused.load(), 1u);
    Bytes ring = TakeRing();
    ASSERT_EQ(ring.size(), 252u);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(ring[4 * i + 2], 0x80 + i);
}

TEST_F(TxRing, BatchIsRefusedFromTheFirstFrameThatDoesNotFit)
{
    int words[72] = {};
    NormPushTxBuf();
    WriteEEPROMOneByOne(72, 0xF162, words);  // 151
    WriteEEPROMOne(0xF004, 1);               // 159
    WriteEEPROMOneByOne(72, 0xF162, words);  // 310: refused
    WriteEEPROMOne(0xF006, 2);               // after a refusal: refused too
    NormPopTxBuf();
    // The two frames before the refusal stay queued, unlike a batch refused for want of a link.
    // The last write would have fitted, 159 + 8 = 167, but is dropped so that no frame goes out
    // after a gap.
    EXPECT_EQ(TakeRing().size(), 159u);
    EXPECT_EQ(stUart.uiTxRefused.load(), 2u);
}

TEST_F(TxRing, NothingIsVisibleBeforeTheOutermostRelease)
{
    NormPushTxBuf();
    NormPushTxBuf();
    WriteEEPROMOne(0xF004, 1);
    NormPopTxBuf();
    // The 8 bytes are written but the write index has not moved, so a reader still sees an empty
    // ring.
    EXPECT_EQ(stUart.ucTxWr.load(), 0);
    EXPECT_EQ(stUart.ucTxLock.load(), 1);
    NormPopTxBuf();
    EXPECT_EQ(stUart.ucTxWr.load(), 8);
    EXPECT_EQ(stUart.ucTxLock.load(), 0);
}

TEST_F(TxRing, StuckGuardIsTakenOverAfterASecondWithoutMixingFrames)
{
    // 1 means the thread holds the guard with half a frame written; 2 lets it go on after the
    // takeover.
    std::atomic<int> stage{0};
    std::thread stuck([&] {
        NormPushTxBuf();
        WriteCharToTxBuf(0xF0);
        WriteCharToTxBuf(0x05);
        WriteCharToTxBuf(0x6A);  // half a frame, then held
        stage.store(1);
        while (stage.load() != 2)
            Delay(0.001);
        for (uint8_t b : {0x04, 0xF0, 0x01, 0x00, 0x54})
            WriteCharToTxBuf(b);
        NormPopTxBuf();
    });
    while (stage.load() != 1)
        Delay(0.001);
    double t0 = Timer();
    NormPushTxBuf();
    double waited = Timer() - t0;
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 3.0);
    EXPECT_EQ(stUart.ucTxLock.load(), 1);
    for (uint8_t b : linktest::ShortRequest(0x01))
        WriteCharToTxBuf(b);
    NormPopTxBuf();
    // The three bytes of the held frame must not show up here, ahead of or inside this one.
    EXPECT_EQ(TakeRing(), linktest::ShortRequest(0x01));
    stage.store(2);
    // Joined before the ring is read, so the late frame is complete. It arrives whole, its first
    // three bytes included, although its writer had lost the guard in between.
    stuck.join();
    EXPECT_EQ(TakeRing(), (Bytes{0xF0, 0x05, 0x6A, 0x04, 0xF0, 0x01, 0x00, 0x54}));
    EXPECT_EQ(stUart.ucTxLock.load(), 0);
}

TEST_F(TxRing, TakenOverWriterDoesNotReleaseTheNewHoldersGuard)
{
    std::atomic<int> stage{0};
    std::thread first([&] {
        NormPushTxBuf();
        stage.store(1);
        while (stage.load() != 2)
            Delay(0.001);
        NormPopTxBuf();
        stage.store(3);
    });
    while (stage.load() != 1)
        Delay(0.001);
    NormPushTxBuf();  // takes over after a second
    stage.store(2);
    // The check must come after the late release has returned; earlier it would pass without
    // testing anything.
    while (stage.load() != 3)
        Delay(0.001);
    // Were the guard cleared by the first thread, another writer could enter while this one still
    // holds it.
    EXPECT_EQ(stUart.ucTxLock.load(), 1);
    NormPopTxBuf();
    EXPECT_EQ(stUart.ucTxLock.load(), 0);
    first.join();
}

TEST_F(TxRing, WaitEmptyReturnsAtOnceOnAnEmptyRing)
{
    double t0 = Timer();
    EXPECT_EQ(TxBufWaitEmpty(), 1);
    EXPECT_LT(Timer() - t0, 0.05);
}

TEST_F(TxRing, WaitEmptyWakesWhenTheRingDrains)
{
    // Queued without an outer guard; the write is visible to a reader as soon as the call returns.
    WriteEEPROMOne(0xF004, 1);
    std::thread drainer([] {
        Delay(0.1);
        stUart.ucTxRd.store(stUart.ucTxWr.load());
    });
    double t0 = Timer();
    EXPECT_EQ(TxBufWaitEmpty(), 1);
    // Far below the full wait of about 3.7 seconds, so a pass means the drain was noticed and not
    // that time ran out.
    EXPECT_LT(Timer() - t0, 1.0);
    drainer.join();
}

TEST_F(TxRing, WaitEmptyGivesUpAfterAbout3Point7Seconds)
{
    WriteEEPROMOne(0xF004, 1);
    double t0 = Timer();
    // Nothing reads the ring here, so the frame stays queued and the result is 0.
    EXPECT_EQ(TxBufWaitEmpty(), 0);
    double waited = Timer() - t0;
    EXPECT_GE(waited, 3.6);
    EXPECT_LT(waited, 6.0);
}

}  // namespace
