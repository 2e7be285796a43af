// The workbook recording as the wave thread drives it: rows of live values
// through the real row step, in blocks, then the save. Reports the CPU per
// row of the first and the last block, the process's resident memory after
// each, the save's time and the file's size: rows must cost the same and
// memory must not grow however long the recording runs.
//
// Rows are taken as fast as the recorder takes them (at the poll rate an
// hour of rows would take an hour); the CPU per row is what a row costs at
// any rate. No windows are loaded, so the lamp is not painted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/sys.h"
#include "wave/wave_internal.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBlock = 2000;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char *field)
{
    std::ifstream in("/proc/self/status");
    const std::string key = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return -1;
}

LiveSnapshot Sample(unsigned n)
{
    LiveSnapshot s;
    s.uiSeq = n;
    s.uiRpm = 800 + n % 5000;
    s.fTinjPetrol = 2.0f + static_cast<float>(n % 100) * 0.05f;
    s.fTinjGas = 2.4f + static_cast<float>(n % 100) * 0.06f;
    s.iMap = static_cast<int>(20 + n % 80);
    s.iPGas = static_cast<int>(100 + n % 60);
    s.fLambda1 = static_cast<float>(n % 90) * 0.01f;
    s.fLambda2 = static_cast<float>(n % 85) * 0.01f;
    s.iTReducer = static_cast<int>(n % 70) - 10;
    s.iTGas = static_cast<int>(n % 50) - 5;
    s.fPower = 12.0f + static_cast<float>(n % 30) * 0.1f;
    return s;
}

void BM_RecordingRows(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/wave-bench.XXXXXX";
    const char *dir = mkdtemp(pattern);
    if (dir == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    WaveRecordSetProgramDir(dir);
    double firstCpu = 0, lastCpu = 0, saveMs = 0, fileMb = 0;
    long firstRss = 0, lastRss = 0;
    for (auto _ : state) {
        if (iWaveRecordStart() != 0) {
            state.SkipWithError("the recording did not start");
            break;
        }
        for (int done = 0; done < rows;) {
            const int n = rows - done < kBlock ? rows - done : kBlock;
            const double cpu0 = ThreadCpuSeconds();
            for (int i = 0; i < n; ++i) WaveRecordRow(Sample(static_cast<unsigned>(done + i + 1)));
            const double perRow = (ThreadCpuSeconds() - cpu0) / n * 1e6;
            const long rss = StatusKb("VmRSS");
            if (done == 0) {
                firstCpu = perRow;
                firstRss = rss;
            }
            lastCpu = perRow;
            lastRss = rss;
            done += n;
        }
        const double t0 = WallSeconds();
        const WaveSaveResult saved = stWaveRecordSave(WAVE_END_EXIT);
        saveMs = (WallSeconds() - t0) * 1e3;
        if (!saved.bSaved || saved.iRecords != rows) {
            state.SkipWithError("the recording was not saved whole");
            break;
        }
        fileMb = static_cast<double>(fs::file_size(saved.sPath)) / 1e6;
        if (std::getenv("ZORV_BENCH_KEEP") == nullptr) fs::remove(saved.sPath);
        else std::printf("recording kept: %s\n", saved.sPath.c_str());
    }
    WaveRecordSetProgramDir(nullptr);
    if (std::getenv("ZORV_BENCH_KEEP") == nullptr) fs::remove_all(dir);
    state.counters["us_per_row_first"] = firstCpu;
    state.counters["us_per_row_last"] = lastCpu;
    state.counters["rss_kb_first"] = static_cast<double>(firstRss);
    state.counters["rss_kb_last"] = static_cast<double>(lastRss);
    state.counters["rss_kb_peak"] = static_cast<double>(StatusKb("VmHWM"));
    state.counters["save_ms"] = saveMs;
    state.counters["file_mb"] = fileMb;
}

}  // namespace

// An hour of rows at the poll rate, and a whole sheet.
BENCHMARK(BM_RecordingRows)->Arg(20000)->Arg(65535)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
