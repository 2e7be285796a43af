// Programming speed: a whole image at 115200 baud against the fake bootloader
// pacing every byte at its wire time. The run should take at most 10 % longer
// than the wire time of the bytes that crossed the line plus the fixed pauses
// of the sequence (100 ms, 100 ms and 3000 ms); the ratio is the counter
// "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "flasher/flasher.h"
#include "tests/fakes/bootloader/fake_bootloader.h"
#include "tests/flasher/flasher_support.h"

namespace {

constexpr long kBaud = 115200;
constexpr double kFixedPausesS = 3.2;

struct BenchDevice {
    int family;
    uint16_t deviceId;
    uint8_t byte5;
};
constexpr BenchDevice kDevices[] = {
    {FAMILY_ROW32, 0x00C1, 0x10},
    {dsPIC33F, 0x00C1, 0x30},
};

// state.range(0): device; state.range(1): image bytes from address 0.
void BM_ProgramImageAt115200(benchmark::State &state)
{
    const BenchDevice &device = kDevices[state.range(0)];
    const size_t imageBytes = static_cast<size_t>(state.range(1));
    flashertest::TempDir dir;
    const std::string hex = dir.path("image.hex");
    if (!flashertest::SrecCatHex(dir, flashertest::RandomImage(imageBytes, 5), 0, hex)) {
        state.SkipWithError("srec_cat failed");
        return;
    }
    FILE *console = fopen("/dev/null", "w");
    FILE *previous = pFlasherConsole;
    pFlasherConsole = console;

    double ratio = 0, wire = 0, elapsed = 0;
    for (auto _ : state) {
        zorvtest::FakeBootloader fake(device.family, device.deviceId, device.byte5);
        fake.setWaitForEntry(false);
        fake.setPacing(zorvtest::FakeBootloader::Pacing::kLineBaud);
        if (!fake.start()) {
            state.SkipWithError("no pseudo-terminal");
            break;
        }
        flashertest::Args args({"-i", fake.devicePath(), "-b", std::to_string(kBaud), hex});
        const auto start = std::chrono::steady_clock::now();
        const int status = TervaneMain(args.argc(), args.argv());
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != kTervaneOk || !fake.waitForResets(1, 10)) {
            state.SkipWithError("programming failed");
            break;
        }
        state.SetIterationTime(elapsed);
        const double bytes = static_cast<double>(fake.bytesReceived() + fake.bytesSent());
        wire = bytes * 10 / kBaud;
        ratio = elapsed / (wire + kFixedPausesS);
    }
    pFlasherConsole = previous;
    fclose(console);
    state.counters["wire_s"] = wire;
    state.counters["pauses_s"] = kFixedPausesS;
    state.counters["elapsed_s"] = elapsed;
    state.counters["ratio"] = ratio;
}

// Every program row of a 32-instruction-row device, and 16 rows of a
// 512-instruction-row device.
BENCHMARK(BM_ProgramImageAt115200)
    ->Args({0, 0x30000})
    ->Args({1, 0x8000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
