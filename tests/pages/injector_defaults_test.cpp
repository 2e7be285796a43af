// Writing the default injector tables: what the MAP table shows and the frames
// that reach the ECU's port, through the real link thread on a pseudo-terminal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/common.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"
#include "tests/fakes/pty/fake_pty.h"

namespace {

const char *const kUir = ZORV_SOURCE_DIR "/tests/pages/pages_test.uir";
constexpr int kCom = 37;
using Bytes = std::vector<uint8_t>;

// The block-write frame of count words from address, built here byte by byte.
Bytes BlockFrame(unsigned address, const std::vector<unsigned> &words)
{
    // The length byte counts the command, the word count, the two address bytes and the data, but
    // not 0xF0, itself or the checksum. Six words give 2 * 6 + 4 = 16, in a frame of 19 bytes.
    Bytes f = {0xF0, uint8_t(2 * words.size() + 4), 0x6C, uint8_t(words.size()),
               uint8_t(address & 0xFF), uint8_t(address >> 8)};
    for (unsigned w : words) {
        f.push_back(uint8_t(w & 0xFF));
        f.push_back(uint8_t(w >> 8));
    }
    unsigned sum = 0;
    for (uint8_t b : f)
        sum += b;
    // The sum covers all bytes so far, 0xF0 included, and the cast keeps its low eight bits.
    f.push_back(uint8_t(sum));
    return f;
}

// The frames of a default-table write for one half of a body.
Bytes ExpectedWrite(const unsigned *half)
{
    Bytes all;
    for (int i = 0; i < 12; ++i) {
        // A half is 72 words, 12 rows of 6. A row takes 12 bytes, so the second one starts at
        // 0xF16E and the last at 0xF1E6.
        Bytes f = BlockFrame(0xF162 + 12 * i, {half + 6 * i, half + 6 * i + 6});
        all.insert(all.end(), f.begin(), f.end());
    }
    // The axes follow the body, and the byte-for-byte comparison makes this order part of the
    // test. The injection times are in hundredths: 250 is the 2.5 the table shows.
    Bytes rpm = BlockFrame(0xF156, {1000, 2000, 3000, 4000, 5000, 6000});
    Bytes tinj = BlockFrame(0xF13E, {200, 250, 300, 350, 450, 600, 800, 1000, 1200, 1400, 1600, 1800});
    all.insert(all.end(), rpm.begin(), rpm.end());
    all.insert(all.end(), tinj.begin(), tinj.end());
    return all;
}

class PagesInjectorDefaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(UiTestReset(), 0);
        sensors = LoadPanel(0, kUir, 21);
        changeover = LoadPanel(0, kUir, 25);
        map = LoadPanel(0, kUir, 29);
        ASSERT_GT(sensors, 0) << UirGetLastError();
        ASSERT_GT(changeover, 0) << UirGetLastError();
        ASSERT_GT(map, 0) << UirGetLastError();
        SensorItemAddOn(sensors);
        SwtoGasItemAddOn(changeover);

        // The pseudo-terminal must exist before InitECUCom opens the port on it.
        pty = std::make_unique<zorvtest::FakePty>(kCom);
        ASSERT_TRUE(pty->isOpen());
        ASSERT_EQ(InitECUCom(kCom), 0);
        // The run flag is raised before the thread is scheduled, so that the thread finds it set
        // however early it starts.
        stTreadComTxRxTask.ucRun.store(1);
        int id = -1;
        ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fcTreadComTxRxTask,
                                                nullptr, &id),
                  0);
        stTreadComTxRxTask.iFunID.store(id);
    }
    void TearDown() override
    {
        // The thread is stopped before its port is closed, and the pseudo-terminal goes last, so
        // neither is taken away while still in use.
        LinkStopThread();
        CloseECUCom();
        pty.reset();
        for (int &h : iDisplayPl)
            h = -1;
    }

    // Control 12 of the Sensors page is the injector type ring and control 3 of the Change-over
    // page the fuel ring. A type without a ring item has to be inserted before it can be set.
    void Show(int type, int fuel)
    {
        ASSERT_EQ(SetCtrlVal(sensors, 12, type), 0);
        ASSERT_EQ(SetCtrlVal(changeover, 3, fuel), 0);
    }

    // What reached the port, waiting for as many bytes as expected.
    Bytes Sent(size_t n) { return pty->readExact(n, 15.0); }

    int Cell(int column, int row)
    {
        int v = -1;
        EXPECT_EQ(GetTableCellVal(map, 7, MakePoint(column, row), &v), 0);
        return v;
    }

    int sensors = -1;
    int changeover = -1;
    int map = -1;
    std::unique_ptr<zorvtest::FakePty> pty;
};

TEST_F(PagesInjectorDefaults, TypeTwoOnLpgWritesTheOwnCngHalfWithTheAxes)
{
    Show(2, FUEL_LPG);
    InjDefaultTableDatasOn(sensors, changeover, map, nullptr);
    const Bytes expected = ExpectedWrite(uiZorvInjCNGLPG);
    // The body is 12 frames of 19 bytes, 228 in all; the speed axis adds 19 and the time axis,
    // with 12 words, 31. That makes 278, the sum written here.
    EXPECT_EQ(expected.size(), 95u + 76u + 107u);
    EXPECT_EQ(Sent(expected.size()), expected);
    // Row 1 of the body: 102, 105, 107, 112, 114, 115 at 0xF162..0xF16C.
    EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 19),
              BlockFrame(0xF162, {102, 105, 107, 112, 114, 115}));
    // Nothing may follow the expected bytes, so a table sent twice would fail here.
    EXPECT_TRUE(pty->readAvailable().empty());
}

TEST_F(PagesInjectorDefaults, MapTableShowsWhatWasQueued)
{
    Show(1, FUEL_LPG);
    InjDefaultTableDatasOn(sensors, changeover, map, nullptr);
    // The second half of a body starts 72 words in. Type 1 on LPG takes that half, unlike type 2
    // in the test above, which takes the first half on the same fuel.
    const unsigned *half = uiZorvInjCNGLPG + 72;
    EXPECT_EQ(Sent(ExpectedWrite(half).size()), ExpectedWrite(half));
    for (int r = 2; r <= 13; ++r)
        for (int c = 2; c <= 7; ++c)
            EXPECT_EQ(Cell(c, r), int(half[6 * (r - 2) + (c - 2)])) << "r" << r << " c" << c;
    EXPECT_EQ(Cell(2, 2), 108);
    EXPECT_EQ(Cell(7, 13), 115);
    for (int c = 2; c <= 7; ++c)
        EXPECT_EQ(Cell(c, 1), 1000 * (c - 1));
    // The time axis is read as float, the other cells as int; the variable passed has to match the
    // cell's type.
    const float ms[12] = {2, 2.5f, 3, 3.5f, 4.5f, 6, 8, 10, 12, 14, 16, 18};
    for (int r = 2; r <= 13; ++r) {
        float v = 0;
        ASSERT_EQ(GetTableCellVal(map, 7, MakePoint(1, r), &v), 0);
        EXPECT_FLOAT_EQ(v, ms[r - 2]) << "row " << r;
    }
}

struct BodyCase {
    int type;
    int fuel;
    const unsigned *half;
};

TEST_F(PagesInjectorDefaults, TypeAndFuelChooseTheBodyWritten)
{
    const BodyCase cases[] = {
        {84, FUEL_CNG, uiEVO08InjCNGLPG},
        {74, FUEL_LPG, uiEVO07InjCNGLPG + 72},
        {21, FUEL_LPG, uiZorvInjCNGLPG + 72},
    };
    // 74 and 84 have no ring item; the ring holds them as any value it is given here.
    ASSERT_EQ(InsertListItem(sensors, 12, -1, "74", 74), 0);
    ASSERT_EQ(InsertListItem(sensors, 12, -1, "84", 84), 0);
    for (const BodyCase &c : cases) {
        Show(c.type, c.fuel);
        InjDefaultTableDatasOn(sensors, changeover, map, nullptr);
        const Bytes expected = ExpectedWrite(c.half);
        EXPECT_EQ(Sent(expected.size()), expected) << "type " << c.type << " fuel " << c.fuel;
    }
}

TEST_F(PagesInjectorDefaults, UnreadableRingsFallBackToTheOwnCngHalf)
{
    // With their lists emptied the rings have no item to give a value, so the writer has to use
    // its defaults.
    ASSERT_EQ(ClearListCtrl(sensors, 12), 0);
    ASSERT_EQ(ClearListCtrl(changeover, 3), 0);
    InjDefaultTableDatasOn(sensors, changeover, map, nullptr);
    const Bytes expected = ExpectedWrite(uiZorvInjCNGLPG);
    EXPECT_EQ(Sent(expected.size()), expected);
}

TEST_F(PagesInjectorDefaults, ProgramPagesAreUsedByTheNamedWriter)
{
    // upDateInjDefaultTableDatas takes no panels and finds them through iDisplayPl. For type 2 on
    // LPG it writes the second Tartarini half, where InjDefaultTableDatasOn, given the same rings,
    // writes the first own half.
    iDisplayPl[2] = sensors;
    iDisplayPl[3] = changeover;
    iDisplayPl[8] = map;
    Show(2, FUEL_LPG);
    upDateInjDefaultTableDatas();
    const Bytes expected = ExpectedWrite(uiTartariniInjCNGLPG + 72);
    EXPECT_EQ(Sent(expected.size()), expected);
}

TEST_F(PagesInjectorDefaults, ThreadVariantWritesOnceWithItsOwnChoiceAndClearsItsFlag)
{
    iDisplayPl[2] = sensors;
    iDisplayPl[3] = changeover;
    iDisplayPl[8] = map;
    ASSERT_EQ(InsertListItem(sensors, 12, -1, "4", 4), 0);
    Show(4, FUEL_CNG);  // the thread takes the EVO08 body for 4, the confirmed type the own one
    // The flag goes up before scheduling, because fcTreadPtRpmTB returns at once without queuing
    // anything when it finds the flag down.
    stTreadPtRpmTB.ucRun.store(1);
    int id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fcTreadPtRpmTB, nullptr, &id), 0);
    stTreadPtRpmTB.iFunID.store(id);
    const Bytes expected = ExpectedWrite(uiEVO08InjCNGLPG);
    EXPECT_EQ(Sent(expected.size()), expected);
    // The bytes can arrive before the function has returned, so the flag is read only after its
    // completion.
    ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), 0);
    CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id);
    EXPECT_EQ(stTreadPtRpmTB.ucRun.load(), 0);

    // Not asked to run: it returns at once and queues nothing.
    EXPECT_EQ(fcTreadPtRpmTB(nullptr), 0);
    // Equal write and read positions mean that the transmit queue is empty.
    EXPECT_EQ(stUart.ucTxWr.load(), stUart.ucTxRd.load());
}

}  // namespace
