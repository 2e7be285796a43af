// zorv-fake-obd: serves a fake OBD-II adapter on a pseudo-terminal until it
// is stopped (SIGINT or SIGTERM), so that the OBD page can be tried without a
// car:
//
//   zorv-fake-obd --pty-link /path/to/link [--log FILE|-] [knobs]
//   ZORV_COM5=/path/to/link Zorv-IV
//
// Knobs: --silent --no-echo --delay-ms N --search-ms N --pieces N --gap-ms N
// --ecus N --turns --can --headers --noise TEXT --noise-every N --codes P0133,B2123
#include "tests/fakes/obd/fake_obd.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sstream>
#include <atomic>
#include <thread>
#include <vector>
#include <string>
#include <unistd.h>

namespace {

void Usage()
{
    std::fprintf(stderr,
                 "usage: zorv-fake-obd --pty-link PATH [--log FILE|-] [--silent] [--no-echo]\n"
                 "       [--delay-ms N] [--search-ms N] [--pieces N] [--gap-ms N] [--ecus N]\n"
                 "       [--turns] [--can] [--headers] [--noise TEXT] [--noise-every N]\n"
                 "       [--codes P0133,B2123]\n");
}

}  // namespace

int main(int argc, char **argv)
{
    std::string link, logPath;
    zorvtest::FakeObd obd;
    int pieces = 1, gapMs = 0, noiseEvery = 1;
    std::string noise;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--pty-link" && more) {
            link = argv[++i];
        } else if (a == "--log" && more) {
            logPath = argv[++i];
        } else if (a == "--silent") {
            obd.setSilent(true);
        } else if (a == "--no-echo") {
            obd.setEcho(false);
        } else if (a == "--delay-ms" && more) {
            obd.setReplyDelayMs(std::atoi(argv[++i]));
        } else if (a == "--search-ms" && more) {
            obd.setSearchMs(std::atoi(argv[++i]));
        } else if (a == "--pieces" && more) {
            pieces = std::atoi(argv[++i]);
        } else if (a == "--gap-ms" && more) {
            gapMs = std::atoi(argv[++i]);
        } else if (a == "--ecus" && more) {
            obd.setEcus(std::atoi(argv[++i]));
        } else if (a == "--turns") {
            obd.setTakeTurns(true);
        } else if (a == "--can") {
            obd.setCanForm(true);
        } else if (a == "--headers") {
            obd.setHeaders(true);
        } else if (a == "--noise" && more) {
            noise = argv[++i];
        } else if (a == "--noise-every" && more) {
            noiseEvery = std::atoi(argv[++i]);
        } else if (a == "--codes" && more) {
            std::vector<uint16_t> codes;
            std::stringstream list(argv[++i]);
            for (std::string code; std::getline(list, code, ',');) {
                uint16_t c = zorvtest::FakeObd::Code(code);
                if (c == 0) {
                    std::fprintf(stderr, "zorv-fake-obd: not a trouble code: %s\n", code.c_str());
                    return 2;
                }
                codes.push_back(c);
            }
            obd.setCodes(codes);
        } else {
            Usage();
            return 2;
        }
    }
    if (link.empty()) {
        Usage();
        return 2;
    }
    obd.setPieces(pieces, gapMs);
    obd.setNoise(noise, noiseEvery);

    FILE *log = nullptr;
    if (logPath == "-") {
        log = stdout;
    } else if (!logPath.empty()) {
        int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        log = fd >= 0 ? fdopen(fd, "a") : nullptr;
        if (log == nullptr) {
            std::fprintf(stderr, "zorv-fake-obd: cannot open %s: %s\n", logPath.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    // The signals are taken by sigwait below, not by the serving thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!obd.start(0, link)) {
        std::fprintf(stderr, "zorv-fake-obd: cannot serve a pseudo-terminal at %s\n", link.c_str());
        return 1;
    }
    std::fprintf(stderr, "zorv-fake-obd: serving %s (%s)\n", link.c_str(), obd.slavePath().c_str());
    // The log follows the requests from a thread of its own.
    std::atomic<bool> done{false};
    std::thread logger;
    if (log != nullptr) {
        logger = std::thread([&] {
            size_t shown = 0;
            const double t0 = zorvtest::FakeObd::Now();
            while (!done.load()) {
                obd.waitFor([&](const std::vector<zorvtest::FakeObdRequest> &r) {
                    return r.size() > shown || done.load();
                }, 0.5);
                std::vector<zorvtest::FakeObdRequest> requests = obd.received();
                for (; shown < requests.size(); ++shown)
                    std::fprintf(log, "%10.3f %s\n", requests[shown].t - t0,
                                 requests[shown].text.c_str());
                std::fflush(log);
            }
        });
    }
    int sig = 0;
    sigwait(&stopSignals, &sig);
    done.store(true);
    if (logger.joinable())
        logger.join();
    obd.stop();
    if (log != nullptr && log != stdout)
        std::fclose(log);
    return 0;
}
