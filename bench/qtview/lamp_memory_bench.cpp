// Resident memory while the record lamp changes on a shown page: the shipped
// main window with the Graph page in front, the record button's colour
// flipped between green and red as every recorded row does, each change
// drawn and its events served before the next. Reports the resident set
// before and after, and its growth over the second half of the changes (the
// first settles caches).
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise;
// ZORV_BENCH_CHANGES sets the number of lamp changes (default 100000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/qtview/qtview.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"

#include "bench/qtview/shipped_windows.h"

namespace {

constexpr int kGraphRecord = 12;
constexpr int kGreen = 0x00FF00, kRed = 0xFF0000;

// Resident set size in kB, from /proc.
double ResidentKb()
{
    long pages = 0, resident = 0;
    std::FILE *f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

long Changes()
{
    const char *s = std::getenv("ZORV_BENCH_CHANGES");
    long v = s != nullptr ? std::atol(s) : 100000;
    return v > 1 ? v : 100000;
}

void BM_RecordLampOnTheShownGraphPage(benchmark::State &state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiTestReset();
    static char name[] = "lamp_memory_bench";
    static char *argv[] = {name, nullptr};
    QtViewAttach(1, argv);
    int tab = 0;
    std::vector<int> handles;
    int main = benchview::LoadMainWindow(&tab, &handles);
    if (main < 0) {
        state.SkipWithError(("main panel: " + UirGetLastError()).c_str());
        return;
    }
    const int graph = handles[1];
    EasyTab_SetAttribute(main, tab, EASYTAB_ATTR_ACTIVE_PANEL, graph);
    DisplayPanel(main);
    QtViewSync();
    UiTestRunFor(0.5);

    const long changes = Changes();
    for (auto _ : state) {
        double before = ResidentKb(), half = before;
        for (long i = 0; i < changes; ++i) {
            SetCtrlAttribute(graph, kGraphRecord, ATTR_CMD_BUTTON_COLOR, i % 2 == 0 ? kGreen : kRed);
            QtViewSync();
            QCoreApplication::processEvents();
            if (i == changes / 2) half = ResidentKb();
        }
        double after = ResidentKb();
        state.counters["resident_kb_before"] = before;
        state.counters["resident_kb_after"] = after;
        state.counters["growth_kb_second_half"] = after - half;
        state.counters["growth_bytes_per_change"] = (after - half) * 1024.0 / static_cast<double>(changes - changes / 2);
    }
    QtViewDetach();
    UiTestReset();
}
BENCHMARK(BM_RecordLampOnTheShownGraphPage)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
