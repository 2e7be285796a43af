// Cost of writing the model from a worker thread while a view listens: one
// SetCtrlVal of an unchanged and of a changed value, and a 13 x 7 table
// written cell by cell and row by row. Counts heap allocations per write.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "platform/ui/ui_test_driver.h"

namespace {

// Counts operator new calls from every thread of the process, so the view thread's and the
// benchmark library's own allocations are included.
std::atomic<long long> gAllocs{0};

}  // namespace

// Stands outside the unnamed namespace because a replacement of the global operator new needs
// external linkage. The default array form forwards here, so new[] is counted too.
void *operator new(std::size_t n)
{
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be mistaken for exhaustion; asking for one byte keeps
    // a zero-size new valid.
    if (void *p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

// A view that drains the changes on a thread of its own, as the real view
// does on its thread.
struct DrainingView {
    std::mutex mu;
    std::condition_variable cv;
    bool pending = false, stop = false;
    std::atomic<long long> drained{0};
    std::thread thread;

    // Runs on whichever thread reports a change and only raises a flag, so several reports before
    // the view wakes merge into one drain.
    static void Changed(void *ctx)
    {
        auto *v = static_cast<DrainingView *>(ctx);
        std::lock_guard<std::mutex> lock(v->mu);
        v->pending = true;
        v->cv.notify_one();
    }
    void Run()
    {
        UiChange buf[512];
        std::unique_lock<std::mutex> lock(mu);
        while (!stop) {
            cv.wait(lock, [&] { return pending || stop; });
            // Cleared before draining: a change that arrives during the drain raises it again and
            // causes another round instead of being lost. The lock is released meanwhile so that
            // Changed does not hold up the writer.
            pending = false;
            lock.unlock();
            int n;
            while ((n = UiViewTakeChanges(buf, 512, nullptr)) > 0) drained += n;
            lock.lock();
        }
    }
};

struct Setup {
    DrainingView view;
    std::thread ui;
    int panel = 0, control = 0, table = 0;

    Setup()
    {
        std::mutex m;
        std::condition_variable cv;
        bool ready = false;
        ui = std::thread([&] {
            UiTestReset();
            panel = NewPanel(0, "bench", 0, 0, 600, 800);
            control = NewCtrl(panel, CTRL_NUMERIC, "RPM", 10, 10);
            // Puts the limit above 65535, the largest value the changed-value run writes.
            SetCtrlAttribute(panel, control, ATTR_MAX_VALUE, 1e6);
            table = NewCtrl(panel, CTRL_TABLE, "MAP", 50, 10);
            InsertTableColumns(panel, table, -1, 7, VAL_CELL_NUMERIC);
            InsertTableRows(panel, table, -1, 13, VAL_CELL_NUMERIC);
            UiViewHooks hooks{};
            hooks.ctx = &view;
            hooks.changed = DrainingView::Changed;
            UiAttachView(&hooks);
            // Changes reported before this thread first waits are not missed, since the wait tests
            // pending before it sleeps.
            view.thread = std::thread([this] { view.Run(); });
            {
                std::lock_guard<std::mutex> lock(m);
                ready = true;
            }
            cv.notify_one();
            RunUserInterface();
        });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return ready; });
    }
    // The event loop ends first, then the view thread; both must be joined before their
    // std::thread members are destroyed, or the program terminates. Detaching comes while view
    // still exists, because the hooks hold its address.
    ~Setup()
    {
        QuitUserInterface(0);
        ui.join();
        {
            std::lock_guard<std::mutex> lock(view.mu);
            view.stop = true;
            view.cv.notify_one();
        }
        view.thread.join();
        UiDetachView();
    }
};

// Built on the first call and shared by all four benchmarks. Each calls it before reading gAllocs,
// so construction is not counted.
Setup &S()
{
    static Setup s;
    return s;
}

// Averages over iterations: 200 allocations in 100 iterations give 2. For the table runs one
// iteration is the whole table of 91 cells, not one cell.
void CountAllocs(benchmark::State &state, long long before)
{
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(gAllocs.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_SetCtrlValUnchanged(benchmark::State &state)
{
    Setup &s = S();
    // Stores the value beforehand so that even the first timed write finds it unchanged.
    SetCtrlVal(s.panel, s.control, 3000);
    long long before = gAllocs.load();
    for (auto _ : state) benchmark::DoNotOptimize(SetCtrlVal(s.panel, s.control, 3000));
    CountAllocs(state, before);
}
BENCHMARK(BM_SetCtrlValUnchanged);

void BM_SetCtrlValChanged(benchmark::State &state)
{
    Setup &s = S();
    int v = 0;
    long long before = gAllocs.load();
    // Successive values always differ, also at the wrap from 65535 to 0.
    for (auto _ : state) benchmark::DoNotOptimize(SetCtrlVal(s.panel, s.control, ++v & 0xFFFF));
    CountAllocs(state, before);
}
BENCHMARK(BM_SetCtrlValChanged);

void BM_WriteTable13x7CellByCell(benchmark::State &state)
{
    Setup &s = S();
    int v = 0;
    long long before = gAllocs.load();
    for (auto _ : state) {
        ++v;
        // Raising v by one changes every cell on each pass: row 2, column 3 gets 7 when v is 1 and
        // 8 when v is 2. The point takes the column first.
        for (int r = 1; r <= 13; ++r)
            for (int c = 1; c <= 7; ++c) SetTableCellVal(s.panel, s.table, MakePoint(c, r), (v + r * c) & 0xFF);
    }
    CountAllocs(state, before);
}
BENCHMARK(BM_WriteTable13x7CellByCell);

void BM_WriteTable13x7RowByRow(benchmark::State &state)
{
    Setup &s = S();
    int row[7];
    int v = 0;
    long long before = gAllocs.load();
    for (auto _ : state) {
        ++v;
        for (int r = 1; r <= 13; ++r) {
            // The column counts from 0 here, so the numbers differ from the cell-by-cell run, but
            // every cell still changes on each pass. The rectangle is row r from column 1, one row
            // high and seven columns wide.
            for (int c = 0; c < 7; ++c) row[c] = (v + r * c) & 0xFF;
            SetTableCellRangeVals(s.panel, s.table, MakeRect(r, 1, 1, 7), row, VAL_ROW_MAJOR);
        }
    }
    CountAllocs(state, before);
}
BENCHMARK(BM_WriteTable13x7RowByRow);

}  // namespace

BENCHMARK_MAIN();
