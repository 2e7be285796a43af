// Speed of live data from the wire into the window model.
//
// LiveDataToModelLatency: the program's windows from the real resource file,
// the real link and reply decoder against the fake ECU. Each live-data
// request is answered with an engine speed that differs from the last one;
// the time runs from the reply's last byte on the wire to the moment
// GetCtrlVal on the main window's speed control gives the new value.
// Counters p50_ms, p99_ms, max_ms (the check for the value sleeps 20 us
// between looks, which bounds the resolution).
#include "common/common.h"
#include "common/ids.h"
#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kCom = 1;
constexpr size_t kSamples = 130;
constexpr unsigned kFirstRpm = 5000;  // outside what the fake's own engine reaches

void PushWord(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

std::vector<uint8_t> LiveReply(unsigned rpm)
{
    std::vector<uint8_t> data;
    for (unsigned v : {rpm, 280u, 313u, 34u, 108u, 100u, 100u, 1000u, 10000u, (5u << 4) | 3u,
                       4u | (3u << 8)})
        PushWord(data, v);
    return zorvtest::FakeEcu::Frame(ucSlaveHeader, CMD_READ_LIVE_DATA, data);
}

// Sleeps in short steps until the main window shows rpm; seconds it took, or
// a negative number when it did not come within the bound.
double WaitForRpm(unsigned rpm, double sentAt)
{
    const double deadline = sentAt + 2.0;
    for (;;) {
        int shown = -1;
        if (GetCtrlVal(iMainPl, MAIN_RPM, &shown) >= 0 && shown == static_cast<int>(rpm))
            return zorvtest::FakeEcu::Now() - sentAt;
        if (zorvtest::FakeEcu::Now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

void LiveDataToModelLatency(benchmark::State &state)
{
    shelltest::Reset();
    zorvtest::FakeEcu ecu;
    if (!ecu.start(kCom)) {
        state.SkipWithError("cannot start the fake ECU");
        return;
    }
    PagesRegisterCallbacks();
    if (shelltest::StartUp() != 0 || !shelltest::RunUntilStarted() ||
        !shelltest::RunUntil([] { return stTreadComTxRxTask.ucRun.load() == 1; }, 20)) {
        state.SkipWithError("the link did not start against the fake ECU");
        shelltest::ShutDown();
        ecu.stop();
        return;
    }

    std::mutex mx;
    std::vector<double> ms;
    size_t lost = 0;
    unsigned next = kFirstRpm;
    // The listener runs on the fake's serving thread before the fake's own
    // reply: live-data requests get ours (the fake stays silent for them),
    // every other request the fake's.
    ecu.setListener([&](const zorvtest::FakeEcuFrame &f) {
        const bool live = f.good && f.bytes.size() > 2 && f.bytes[0] == ucMasterHeader &&
                          f.cmd() == CMD_READ_LIVE_DATA;
        ecu.setSilent(live);
        if (!live)
            return;
        const unsigned rpm = next++;
        if (!ecu.sendRaw(LiveReply(rpm)))
            return;
        const double sentAt = zorvtest::FakeEcu::Now();
        const double took = WaitForRpm(rpm, sentAt);
        std::lock_guard<std::mutex> lk(mx);
        if (took < 0)
            ++lost;
        else
            ms.push_back(took * 1000.0);
    });

    for (auto _ : state) {
        shelltest::RunUntil(
            [&] {
                std::lock_guard<std::mutex> lk(mx);
                return ms.size() + lost >= kSamples;
            },
            60);
    }
    ecu.setListener(nullptr);
    ecu.setSilent(false);

    std::vector<double> sorted;
    size_t missed;
    {
        std::lock_guard<std::mutex> lk(mx);
        sorted = ms;
        missed = lost;
    }
    shelltest::ShutDown();
    ecu.stop();
    if (sorted.empty()) {
        state.SkipWithError("no live data reached the model");
        return;
    }
    std::sort(sorted.begin(), sorted.end());
    state.counters["samples"] = static_cast<double>(sorted.size());
    state.counters["lost"] = static_cast<double>(missed);
    state.counters["p50_ms"] = sorted[sorted.size() / 2];
    state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["max_ms"] = sorted.back();
}
BENCHMARK(LiveDataToModelLatency)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
