// The Graph page's traces: the scaling of each source, the page's buttons
// and boxes, and the wave thread: one loop at most, asleep while no reply
// comes, started and stopped by the boxes.
#include "tests/wave/wave_support.h"

#include "platform/threads/threads.h"
#include "wave/wave_texts.h"

#include <chrono>
#include <ctime>
#include <thread>

using namespace wavetest;

namespace {

constexpr int kBoxes[8] = {GRAPH_BOX_RPM,     GRAPH_BOX_K_NOW, GRAPH_BOX_TINJ_PETROL,
                           GRAPH_BOX_TINJ_GAS, GRAPH_BOX_MAP,   GRAPH_BOX_P_GAS,
                           GRAPH_BOX_LAMBDA1,  GRAPH_BOX_LAMBDA2};

struct ScaleCase {
    const char *what;
    int trace;
    LiveSnapshot s;
    unsigned point;
};

LiveSnapshot With(void (*set)(LiveSnapshot &))
{
    LiveSnapshot s;
    set(s);
    return s;
}

// The single-precision examples are read as the decimals the controls show
// (0.9 V is 0.9, 2.8 ms is 2.8): 0.9 V plots 18 and 2.8 ms plots 7, where
// the float itself (0.89999998 V, 2.79999995 ms) would give 17 and 6.
TEST(WaveScale, EachTraceScalesItsSourceAndDropsTheFraction)
{
    const ScaleCase cases[] = {
        {"3000 rpm", 1, With([](LiveSnapshot &s) { s.uiRpm = 3000; }), 30},
        {"99 rpm", 1, With([](LiveSnapshot &s) { s.uiRpm = 99; }), 0},
        {"K.Now 100 %", 2, With([](LiveSnapshot &s) { s.fKNow = 100.0f; }), 50},
        {"K.Now below 0", 2, With([](LiveSnapshot &s) { s.fKNow = -12.5f; }), 0},
        {"petrol 10 ms", 3, With([](LiveSnapshot &s) { s.fTinjPetrol = 10.0f; }), 25},
        {"petrol 9.99 ms", 3, With([](LiveSnapshot &s) { s.fTinjPetrol = 9.99f; }), 24},
        {"petrol 2.8 ms", 3, With([](LiveSnapshot &s) { s.fTinjPetrol = 2.8f; }), 7},
        {"gas 2.8 ms", 4, With([](LiveSnapshot &s) { s.fTinjGas = 2.8f; }), 7},
        {"MAP 100 kPa", 5, With([](LiveSnapshot &s) { s.iMap = 100; }), 25},
        {"MAP 255 kPa", 5, With([](LiveSnapshot &s) { s.iMap = 255; }), 63},
        {"P.Gas 255 kPa", 6, With([](LiveSnapshot &s) { s.iPGas = 255; }), 63},
        {"lambda 1 0.9 V", 7, With([](LiveSnapshot &s) { s.fLambda1 = 0.9f; }), 18},
        {"lambda 2 0.9 V", 8, With([](LiveSnapshot &s) { s.fLambda2 = 0.9f; }), 18},
        {"lambda 2 0.04 V", 8, With([](LiveSnapshot &s) { s.fLambda2 = 0.04f; }), 0},
        {"no trace 9", 9, With([](LiveSnapshot &s) { s.uiRpm = 3000; }), 0},
    };
    for (const ScaleCase &c : cases) EXPECT_EQ(uiWaveTracePoint(c.trace, c.s), c.point) << c.what;
}

class WaveTrace : public WaveTest {};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

TEST_F(WaveTrace, ThreadSleepsWhileNoReplyComes)
{
    Click(GRAPH_BOX_RPM);
    ASSERT_TRUE(shelltest::RunUntil([] { return iWaveLoopCount() == 1; }));
    // A thread that tests its flag without pausing would use the whole second.
    const double before = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(ProcessCpuSeconds() - before, 0.2);
    EXPECT_EQ(Points(), 0);
}

TEST_F(WaveTrace, OneBoxStartsTheThreadAndTurningItOffEndsIt)
{
    Click(GRAPH_BOX_MAP);
    EXPECT_EQ(stTreadWave.ucRun.load(), 1);
    EXPECT_EQ(ucDrawWave.load(), 1);
    ASSERT_TRUE(Sample(5));
    // Only the MAP trace is on: the others plot 0.
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(Trace(k), std::vector<double>{k == 5 ? 5.0 : 0.0}) << k;

    const int id = stTreadWave.iFunID.load();
    Click(GRAPH_BOX_MAP);
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    EXPECT_EQ(ucDrawWave.load(), 0);
    ASSERT_TRUE(shelltest::RunUntil([] { return iWaveLoopCount() == 0; }));
    // The thread has released its own id.
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtErrBadFunctionId);
    LiveReply(6);
    UiTestRunUntilIdle(1);
    EXPECT_EQ(Points(), 1);
}

TEST_F(WaveTrace, StopAndStartInsideOneSliceLeaveOneLoop)
{
    Click(GRAPH_BOX_RPM);
    ASSERT_TRUE(shelltest::RunUntil([] { return iWaveLoopCount() == 1; }));
    for (int round = 0; round < 20; ++round) {
        UiInputClick(Graph(), GRAPH_BOX_RPM);  // off: run flag 0
        UiInputClick(Graph(), GRAPH_BOX_RPM);  // on again before the loop has seen it
        UiTestRunUntilIdle(10);
        EXPECT_EQ(stTreadWave.ucRun.load(), 1);
        ASSERT_TRUE(Sample(round + 1));
        EXPECT_EQ(iWaveLoopCount(), 1) << "round " << round;
    }
    EXPECT_EQ(Points(), 20);
    Click(GRAPH_BOX_RPM);
    EXPECT_TRUE(shelltest::RunUntil([] { return iWaveLoopCount() == 0; }));
}

TEST_F(WaveTrace, SelectAllTurnsEveryBoxOnThenOff)
{
    // A box already on by hand does not change what the first click does.
    SetCtrlVal(Graph(), GRAPH_BOX_MAP, 1);
    Click(GRAPH_SELECT_ALL);
    for (int box : kBoxes) EXPECT_EQ(shelltest::CtrlInt(Graph(), box, ATTR_CTRL_VAL), 1) << box;
    EXPECT_EQ(ButtonText(GRAPH_SELECT_ALL), "Select none");
    ASSERT_TRUE(Sample(3));
    // The hidden K.Now box is on too: its trace plots.
    EXPECT_EQ(Trace(2), std::vector<double>{3});

    Click(GRAPH_SELECT_ALL);
    for (int box : kBoxes) EXPECT_EQ(shelltest::CtrlInt(Graph(), box, ATTR_CTRL_VAL), 0) << box;
    EXPECT_EQ(ButtonText(GRAPH_SELECT_ALL), "Select all");
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    EXPECT_TRUE(shelltest::RunUntil([] { return iWaveLoopCount() == 0; }));

    // The texts are those of the language at the click.
    ucLanguage.store(LANG_GERMAN);
    Click(GRAPH_SELECT_ALL);
    EXPECT_EQ(ButtonText(GRAPH_SELECT_ALL), "W?hlen Sie niemanden aus");
    ucLanguage.store(LANG_CHINESE);
    Click(GRAPH_SELECT_ALL);
    EXPECT_EQ(ButtonText(GRAPH_SELECT_ALL), "全部选择");
}

TEST_F(WaveTrace, ScanTimeBecomesTheChartsPointsPerScreen)
{
    for (int value : {2000, 2000, 10, 350}) {
        UiInputSetVal(Graph(), GRAPH_SCAN_TIME, value);
        UiTestRunUntilIdle(10);
        EXPECT_EQ(shelltest::CtrlInt(Graph(), GRAPH_CHART, ATTR_POINTS_PER_SCREEN), value);
    }
    // No box is on: the change starts no thread.
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
}

// A box that the resource file or the code turned on counts only from the
// next event of a bound control.
TEST_F(WaveTrace, ABoxOnBeforeAnyEventIsNotPlotted)
{
    SetCtrlVal(Graph(), GRAPH_BOX_P_GAS, 1);
    LiveReply(4);
    UiTestRunUntilIdle(1);
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    Click(GRAPH_BOX_RPM);
    ASSERT_TRUE(Sample(8));
    EXPECT_EQ(Trace(1), std::vector<double>{8});
    EXPECT_EQ(Trace(6), std::vector<double>{8});
}

}  // namespace
