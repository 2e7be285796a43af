// Speed of the ECU link against the fake ECU.
//
// LinkPollingCpu: the link (thread, 0.1 s poll, status line, window model)
// polls the zorv-fake-ecu program, a process of its own, for 30 s; the
// counter cpu_percent is this process's CPU time in percent of one core.
//
// LiveDataLatency: from the fake ECU's last byte of a live-data reply to the
// frame's arrival at the reply dispatcher; counters p50_ms, p99_ms, max_ms.
#include "tests/link/link_support.h"

#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/fakes/ecu/fake_ecu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCom = 1;

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6 + ru.ru_stime.tv_sec +
           ru.ru_stime.tv_usec * 1e-6;
}

void StopLink()
{
    CloseECUCom();
    LinkStopThread();
    linktest::ResetLink();
    linktest::UnloadWindow();
}

void LinkPollingCpu(benchmark::State &state)
{
    std::string link = ZorvTempPath("bench-ecu");
    const std::string program = ZORV_FAKE_ECU_PROGRAM;
    pid_t child = fork();
    if (child == 0) {
        execl(program.c_str(), program.c_str(), "--pty-link", link.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 200 && access(link.c_str(), F_OK) != 0; ++i)
        Delay(0.01);
    setenv("ZORV_COM1", link.c_str(), 1);
    linktest::ResetLink();
    linktest::LoadWindow();
    if (InitECUCom(kCom) != 0) {
        state.SkipWithError("cannot open the fake ECU");
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return;
    }
    LinkStart();
    UiTestRunFor(1.0);  // past the first page entry
    for (auto _ : state) {
        double cpu0 = CpuSeconds(), t0 = Timer();
        UiTestRunFor(30.0);
        double cpu = CpuSeconds() - cpu0, wall = Timer() - t0;
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["frames"] = static_cast<double>(linktest::DecodedFrames().size());
    }
    StopLink();
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    unsetenv("ZORV_COM1");
}
BENCHMARK(LinkPollingCpu)->Iterations(1)->Unit(benchmark::kSecond);

void LiveDataLatency(benchmark::State &state)
{
    zorvtest::FakeEcu ecu;
    ecu.start(kCom);
    linktest::ResetLink();
    linktest::LoadWindow();
    if (InitECUCom(kCom) != 0) {
        state.SkipWithError("cannot open the fake ECU");
        return;
    }
    LinkStart();
    for (auto _ : state) {
        UiTestRunFor(20.0);
        std::vector<double> sent = ecu.liveReplyTimes();
        std::vector<double> got;
        for (const linktest::Decoded &d : linktest::DecodedFrames())
            if (d.frame.ucCmd == CMD_READ_LIVE_DATA)
                got.push_back(d.t);
        size_t n = std::min(sent.size(), got.size());
        std::vector<double> ms;
        for (size_t i = 0; i < n; ++i)
            ms.push_back((got[i] - sent[i]) * 1000.0);
        std::sort(ms.begin(), ms.end());
        if (ms.empty()) {
            state.SkipWithError("no live data arrived");
            break;
        }
        state.counters["samples"] = static_cast<double>(ms.size());
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
    }
    StopLink();
    ecu.stop();
}
BENCHMARK(LiveDataLatency)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
