// The wave thread: waits on the decoder's hand-over (a timed wait, so a
// stop is seen within one slice), takes one snapshot per live-data reply,
// plots its eight traces and appends its workbook row. One loop at most: a
// start while the loop is still ending lets that loop go on.
#include "wave/wave_internal.h"

#include "decode/decode.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "common/page_ids.h"
#include "common/common.h"

#include <charconv>
#include <mutex>

WaveSel stWave;
std::atomic<unsigned char> ucDrawWave{0};
std::atomic<unsigned char> ucFreport{0};
TreadCtl stTreadWave;

namespace {

// The longest the thread sleeps between two looks at its run flag.
constexpr double kWaitSlice = 0.02;

std::mutex gLoopMx;       // a start, and the loop's end
bool bLoopAlive = false;  // a loop runs or is ending (under gLoopMx)
std::atomic<int> iLoops{0};

enum WaveSource { SRC_RPM, SRC_K_NOW, SRC_TINJ_PETROL, SRC_TINJ_GAS, SRC_MAP, SRC_P_GAS,
                  SRC_LAMBDA1, SRC_LAMBDA2 };
enum WaveScale {
    SCALE_DIVIDE,       // integer division
    SCALE_SHIFT_RIGHT,  // a right shift by the given bits
    SCALE_TIMES,        // a product in double precision, fraction dropped
};
struct TraceScale {
    WaveSource eSource;
    WaveScale eScale;
    double dBy;
};

// Trace order: the source of each trace and how it is scaled to its point.
constexpr TraceScale kTraces[8] = {
    {SRC_RPM, SCALE_DIVIDE, 100},        {SRC_K_NOW, SCALE_TIMES, 0.5},
    {SRC_TINJ_PETROL, SCALE_TIMES, 2.5}, {SRC_TINJ_GAS, SCALE_TIMES, 2.5},
    {SRC_MAP, SCALE_SHIFT_RIGHT, 2},     {SRC_P_GAS, SCALE_SHIFT_RIGHT, 2},
    {SRC_LAMBDA1, SCALE_TIMES, 20},      {SRC_LAMBDA2, SCALE_TIMES, 20},
};

double Source(WaveSource source, const LiveSnapshot &s)
{
    switch (source) {
    case SRC_RPM: return s.uiRpm;
    case SRC_K_NOW: return dWaveDecimal(s.fKNow);
    case SRC_TINJ_PETROL: return dWaveDecimal(s.fTinjPetrol);
    case SRC_TINJ_GAS: return dWaveDecimal(s.fTinjGas);
    case SRC_MAP: return static_cast<unsigned>(s.iMap);
    case SRC_P_GAS: return static_cast<unsigned>(s.iPGas);
    case SRC_LAMBDA1: return dWaveDecimal(s.fLambda1);
    case SRC_LAMBDA2: return dWaveDecimal(s.fLambda2);
    }
    return 0;
}

// Fraction dropped; a value below 0 (or not a number) is 0, one past the
// 32-bit range its largest value, rather than an undefined conversion.
unsigned Whole(double v)
{
    if (!(v > 0)) return 0;
    if (v >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned>(v);
}

void TakeSample(const LiveSnapshot &s)
{
    // The plot and the row take their flags from the same sample.
    const bool draw = ucDrawWave.load() == 1;
    const bool record = ucFreport.load() == 1;
    if (draw) {
        unsigned points[8];
        for (int k = 0; k < 8; ++k) points[k] = stWave.iOn[k].load() == 1 ? uiWaveTracePoint(k + 1, s) : 0;
        PlotStripChart(iDisplayPl[PAGE_GRAPH], GRAPH_CHART, points, 8, 0, 0);
    }
    if (record) WaveRecordRow(s);
}

}  // namespace

double dWaveDecimal(float value)
{
    char text[32];
    const auto shown = std::to_chars(text, text + sizeof text, value);
    double d = 0;
    std::from_chars(text, shown.ptr, d);
    return d;
}

unsigned uiWaveTracePoint(int trace, const LiveSnapshot &s)
{
    if (trace < 1 || trace > 8) return 0;
    const TraceScale &t = kTraces[trace - 1];
    const double v = Source(t.eSource, s);
    switch (t.eScale) {
    case SCALE_DIVIDE: return Whole(v) / static_cast<unsigned>(t.dBy);
    case SCALE_SHIFT_RIGHT: return Whole(v) >> static_cast<unsigned>(t.dBy);
    case SCALE_TIMES: return Whole(v * t.dBy);
    }
    return 0;
}

int iWaveThreadStart(void)
{
    std::lock_guard<std::mutex> lk(gLoopMx);
    stTreadWave.ucRun.store(1);
    if (bLoopAlive) return 0;
    int id = -1;
    const int r = CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fcTreadWave, nullptr, &id);
    if (r < 0) {
        // Nothing runs: a later start tries again.
        stTreadWave.ucRun.store(0);
        return r;
    }
    stTreadWave.iFunID.store(id);
    bLoopAlive = true;
    return 0;
}

int iWaveLoopCount(void)
{
    return iLoops.load();
}

int fcTreadWave(void *data)
{
    (void)data;
    // Only replies decoded from now on count: a flag left from before (a
    // reply before a link drop) gives no sample.
    ucWaveUpDate.store(0);
    LiveSnapshot s;
    LiveSnapshotGet(&s);
    unsigned taken = s.uiSeq;
    iLoops.fetch_add(1);
    for (;;) {
        while (stTreadWave.ucRun.load() == 1) {
            if (ucWaveUpDate.exchange(0) != 1) {
                iLiveSnapshotWait(kWaitSlice);
                continue;
            }
            LiveSnapshotGet(&s);
            if (s.uiSeq == taken) continue;  // its flag came after the copy was taken
            taken = s.uiSeq;
            TakeSample(s);
        }
        std::lock_guard<std::mutex> lk(gLoopMx);
        // Started again while ending: this loop serves the new start.
        if (stTreadWave.ucRun.load() == 1) continue;
        bLoopAlive = false;
        iLoops.fetch_sub(1);
        if (stTreadWave.ucRun.load() == 0)
            CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, stTreadWave.iFunID.load());
        return 0;
    }
}

void WaveExitStop(void)
{
    WavePageRetire();
    int id = -1;
    {
        std::lock_guard<std::mutex> lk(gLoopMx);
        if (stTreadWave.ucRun.load() != 0) stTreadWave.ucRun.store(0);
        if (bLoopAlive) id = stTreadWave.iFunID.load();
    }
    // Also a loop whose flag was already 0 is waited for: it may still be
    // finishing its sample. A loop that has released its id and returned
    // ends the wait at once.
    if (id > 0) CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, OPT_TP_PROCESS_EVENTS_WHILE_WAITING);
    ucDrawWave.store(0);
    ucFreport.store(0);
    WaveRecordTell(stWaveRecordSave(WAVE_END_EXIT), WAVE_END_EXIT);
}
