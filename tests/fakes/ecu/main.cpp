// zorv-fake-ecu: serves a fake ECU on a pseudo-terminal until it is stopped
// (SIGINT or SIGTERM), so that Zorv-IV can be run without a car:
//
//   zorv-fake-ecu --pty-link /path/to/link [--log FILE] [knobs]
//   ZORV_COM1=/path/to/link Zorv-IV
//
// Knobs: --silent --delay-ms N --bad-checksum --noise --split --truncate
// --alt-header --pace (19200 baud on the wire). --log - writes the received
// frames to standard output. SIGUSR1 unplugs the line for --unplug-ms N
// milliseconds (default 2000), then it comes back at the same path.
#include "tests/fakes/ecu/fake_ecu.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace {

void Usage()
{
    std::fprintf(stderr,
                 "usage: zorv-fake-ecu --pty-link PATH [--log FILE|-] [--silent] [--delay-ms N]\n"
                 "       [--bad-checksum] [--noise] [--split] [--truncate] [--alt-header] [--pace]\n"
                 "       [--unplug-ms N]\n");
}

}  // namespace

int main(int argc, char **argv)
{
    std::string link, logPath;
    int unplugMs = 2000;
    zorvtest::FakeEcu ecu;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--pty-link" && i + 1 < argc) {
            link = argv[++i];
        } else if (a == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else if (a == "--silent") {
            ecu.setSilent(true);
        } else if (a == "--delay-ms" && i + 1 < argc) {
            ecu.setReplyDelayMs(std::atoi(argv[++i]));
        } else if (a == "--bad-checksum") {
            ecu.setBadChecksum(true);
        } else if (a == "--noise") {
            ecu.setNoise(true);
        } else if (a == "--split") {
            ecu.setSplit(true);
        } else if (a == "--truncate") {
            ecu.setTruncate(true);
        } else if (a == "--alt-header") {
            ecu.setAltHeader(true);
        } else if (a == "--pace") {
            ecu.setPace(true);
        } else if (a == "--unplug-ms" && i + 1 < argc) {
            unplugMs = std::atoi(argv[++i]);
        } else {
            Usage();
            return 2;
        }
    }
    if (link.empty()) {
        Usage();
        return 2;
    }

    FILE *log = nullptr;
    if (logPath == "-") {
        log = stdout;
    } else if (!logPath.empty()) {
        int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        log = fd >= 0 ? fdopen(fd, "a") : nullptr;
        if (log == nullptr) {
            std::fprintf(stderr, "zorv-fake-ecu: cannot open %s: %s\n", logPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    if (log != nullptr) {
        double t0 = zorvtest::FakeEcu::Now();
        ecu.setListener([log, t0](const zorvtest::FakeEcuFrame &f) {
            std::fprintf(log, "%10.3f %s", f.t - t0, f.good ? "  " : "! ");
            for (uint8_t b : f.bytes)
                std::fprintf(log, " %02X", b);
            std::fprintf(log, "\n");
            std::fflush(log);
        });
    }

    // The signals are taken by sigwait below, not by the serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!ecu.start(0, link)) {
        std::fprintf(stderr, "zorv-fake-ecu: cannot serve a pseudo-terminal at %s\n", link.c_str());
        return 1;
    }
    std::fprintf(stderr, "zorv-fake-ecu: serving %s (%s)\n", link.c_str(), ecu.slavePath().c_str());
    int sig = 0;
    while (sigwait(&stopSignals, &sig) == 0 && sig == SIGUSR1) {
        if (ecu.unplug(unplugMs / 1000.0))
            std::fprintf(stderr, "zorv-fake-ecu: unplugged for %d ms\n", unplugMs);
    }
    ecu.stop();
    if (log != nullptr && log != stdout)
        std::fclose(log);
    return 0;
}
