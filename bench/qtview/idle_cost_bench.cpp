// CPU that the view costs: the shipped main window with its tab pages (or
// a panel of every control kind) shown by the real view while a worker
// changes a few values ten times a second, as the live-data poll does; and
// the same with a worker's message left open in front of it, as the port
// scan's "no ECU" message stays when nobody is at the bench.
// Reports the process's CPU time as a percentage of one core.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise;
// ZORV_BENCH_SECONDS sets the length of each run (default 10).
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QWidget>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/qtview/qtview.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"

#include "bench/qtview/shipped_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kViewUir = std::string(ZORV_SOURCE_DIR) + "/tests/qtview/view.uir";

using benchview::RegisterStubs;

double CpuSeconds()
{
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double RunSeconds()
{
    const char *s = std::getenv("ZORV_BENCH_SECONDS");
    double v = s != nullptr ? std::atof(s) : 10.0;
    return v > 0 ? v : 10.0;
}

struct Target {
    int panel;
    int control;
    bool real;  // a numeric of real type
};

struct Load {
    bool drawRequests = false;  // each round ends with ProcessDrawEvents, as the live data's does
    bool workersPopup = false;  // a worker's message stays open for the whole run
};

// Runs the event loop for the run's length while a worker sets the targets
// ten times a second; returns the CPU percentage of one core.
double Measure(const std::vector<Target> &targets, int stripPanel, int stripChart, double seconds,
               Load load = {})
{
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        Clock::time_point next = Clock::now();
        unsigned tick = 0;
        while (!stop.load()) {
            next += std::chrono::milliseconds(100);
            ++tick;
            for (const Target &t : targets) {
                if (t.real) {
                    SetCtrlVal(t.panel, t.control, 1.0 + (tick % 50) * 0.1);
                } else {
                    SetCtrlVal(t.panel, t.control, static_cast<int>(800 + tick % 100));
                }
            }
            if (stripChart > 0) {
                double values[8];
                for (int i = 0; i < 8; ++i) values[i] = (tick * (i + 1)) % 100;
                PlotStripChart(stripPanel, stripChart, values, 8, 0, 0);
            }
            if (load.drawRequests) ProcessDrawEvents();
            std::this_thread::sleep_until(next);
        }
    });
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        // The message is answered on the window's thread, then the loop ends.
        QMetaObject::invokeMethod(qApp, [] {
            if (QWidget *w = QApplication::activeModalWidget()) w->close();
        });
        QuitUserInterface(0);
    });
    // Let the first drawing of the windows settle before measuring.
    UiTestRunFor(0.5);
    // Raised now, so that the main loop shows it.
    std::thread asker;
    if (load.workersPopup) asker = std::thread([] { MessagePopup("System Information", "Can't detect the ECU!"); });
    double cpu0 = CpuSeconds();
    Clock::time_point t0 = Clock::now();
    RunUserInterface();
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    double cpu = CpuSeconds() - cpu0;
    stopper.join();
    worker.join();
    if (asker.joinable()) asker.join();
    return wall > 0 ? 100.0 * cpu / wall : 0;
}

void Attach()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiTestReset();
    static char name[] = "qtview_bench";
    static char *argv[] = {name, nullptr};
    QtViewAttach(1, argv);
}

// The main window with its 18 tab pages shown; the handle of the Graph page
// in *graph. 0 when it could not be loaded.
int ShowMainWindow(benchmark::State &state, int *graph)
{
    Attach();
    int tab = 0;
    std::vector<int> handles;
    int main = benchview::LoadMainWindow(&tab, &handles);
    if (main < 0) {
        state.SkipWithError(("main panel: " + UirGetLastError()).c_str());
        return 0;
    }
    DisplayPanel(main);
    *graph = handles[1];
    return main;
}

// The ten live values of the main window's top strip.
std::vector<Target> LiveValues(int main)
{
    std::vector<Target> targets;
    for (int id : {2, 3, 4, 5, 7, 8, 9, 10, 12, 13}) {
        int type = 0;
        GetCtrlAttribute(main, id, ATTR_DATA_TYPE, &type);
        targets.push_back(Target{main, id, type == VAL_FLOAT || type == VAL_DOUBLE});
    }
    return targets;
}

// The main window and the ten live values of its top strip, as the program
// shows them while polling.
void BM_MainWindowWithLiveValues(benchmark::State &state)
{
    bool live = state.range(0) != 0;
    int graph = 0;
    int main = ShowMainWindow(state, &graph);
    if (main <= 0) return;
    std::vector<Target> targets = live ? LiveValues(main) : std::vector<Target>{};
    // The Graph page's chart takes a sample of its eight traces per tick.
    double seconds = RunSeconds();
    for (auto _ : state) {
        double percent = Measure(targets, live ? graph : 0, 25, seconds);
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_one_core"] = percent;
    }
    QtViewDetach();
    UiTestReset();
}
// Argument 0: nothing changes (the cost of the loop alone); 1: live values.
BENCHMARK(BM_MainWindowWithLiveValues)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The main window with live values and their draw requests, with or without
// a worker's message open in front of it: the two should cost the same.
void BM_MainWindowWithAWorkersPopup(benchmark::State &state)
{
    Load load;
    load.drawRequests = true;
    load.workersPopup = state.range(0) != 0;
    int graph = 0;
    int main = ShowMainWindow(state, &graph);
    if (main <= 0) return;
    std::vector<Target> targets = LiveValues(main);
    double seconds = RunSeconds();
    for (auto _ : state) {
        double percent = Measure(targets, graph, 25, seconds, load);
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_one_core"] = percent;
    }
    QtViewDetach();
    UiTestReset();
}
// Argument 0: no pop-up; 1: a worker's message open for the whole run.
BENCHMARK(BM_MainWindowWithAWorkersPopup)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A panel of every control kind, four values and a strip chart (four points
// a trace) changing ten times a second.
void BM_EveryKindWithStripChart(benchmark::State &state)
{
    Attach();
    UirClearCallbacks();
    RegisterStubs(kViewUir);
    int p = LoadPanel(0, kViewUir.c_str(), 1);
    if (p < 0) {
        state.SkipWithError("view panel");
        return;
    }
    DisplayPanel(p);
    std::vector<Target> targets = {{p, 2, false}, {p, 3, false}, {p, 4, true}, {p, 21, false}};
    SetCtrlAttribute(p, 17, ATTR_POINTS_PER_SCREEN, 100);
    double seconds = RunSeconds();
    for (auto _ : state) {
        double percent = Measure(targets, p, 17, seconds);
        state.SetIterationTime(seconds);
        state.counters["cpu_percent_of_one_core"] = percent;
    }
    QtViewDetach();
    UiTestReset();
}
BENCHMARK(BM_EveryKindWithStripChart)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
