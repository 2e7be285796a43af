// Soak of the link under faults: the program's windows, link and reply
// decoder against the fake ECU at wire speed for SECONDS (default 600), while
// the fake in turn sends noise before its replies, cuts them short, spoils
// their checksums, goes silent for seconds and is unplugged (the program then
// reopens the port, as the fitter does from the Communication menu). A fitter
// thread queues single-word and block EEPROM writes the whole time through the
// link's writers, one after the other, each with values of its own.
//
// Checked at the end (exit status 1 when one fails): every write that the
// program took and sent arrived in the fake's EEPROM with its values; every
// write that did not arrive was reported (a refusal counted and shown on the
// status line while it was under way); no EEPROM word changed but those
// written, each holding what was last written there; after every fault the
// decoder had live data again within 2 s of the ECU answering again.
//
//   link_soak [SECONDS]
#include "common/common.h"
#include "common/ids.h"
#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using zorvtest::FakeEcu;

namespace {

constexpr int kCom = 1;
constexpr unsigned kEeFirst = 0xF004;
constexpr unsigned kEeLast = 0xF2BE;
// The words the fitter writes: settings of the pages, away from the
// production record and the self-learning table.
constexpr unsigned kWriteFirst = 0xF1C0;
constexpr unsigned kWriteWords = 64;
constexpr double kRecoveryLimit = 2.0;
constexpr double kArrivalWait = 3.0;  // a write sent reaches the fake within this

std::atomic<double> gLiveAt{0};     // when the decoder last took live data
std::atomic<bool> gDone{false};
std::atomic<int> gReconnect{0};     // 1 asked, 0 done (user-interface thread)
std::atomic<double> gReconnectedAt{0};

int SoakReply(const EcuFrame *frame)
{
    const int r = CommandExplain(frame);
    if (r == 0 && frame->ucCmd == CMD_READ_LIVE_DATA)
        gLiveAt.store(FakeEcu::Now());
    return r;
}

struct Write {
    unsigned addr;
    std::vector<uint16_t> words;  // one: a single-word write
};

std::vector<uint8_t> FrameOf(const Write &w)
{
    std::vector<uint8_t> data;
    auto push = [&](unsigned v) {
        data.push_back(static_cast<uint8_t>(v & 0xFF));
        data.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    };
    if (w.words.size() == 1) {
        push(w.addr);
        push(w.words[0]);
        return FakeEcu::Frame(ucMasterHeader, CMD_WRITE_EEPROM_WORD, data);
    }
    data.push_back(static_cast<uint8_t>(w.words.size()));
    push(w.addr);
    for (uint16_t v : w.words)
        push(v);
    return FakeEcu::Frame(ucMasterHeader, CMD_WRITE_EEPROM_BLOCK, data);
}

struct Tally {
    unsigned queued = 0, sent = 0, refusedAtQueue = 0, droppedReported = 0, lost = 0;
    unsigned single = 0, block = 0, wrongValue = 0;
};

// The fitter: writes one after the other until gDone, each waited for until it
// arrived or was reported.
void Fitter(FakeEcu &ecu, std::mutex &mx, std::multiset<std::vector<uint8_t>> &arrived,
            std::vector<Write> &applied, Tally &t)
{
    uint32_t rng = 0x9E3779B9u;
    auto next = [&] {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return rng;
    };
    unsigned seq = 0;
    while (!gDone.load()) {
        Write w;
        const bool block = next() % 3 == 0;
        const unsigned n = block ? 2 + next() % 15 : 1;
        const unsigned first = next() % (kWriteWords - n + 1);
        w.addr = kWriteFirst + 2 * first;
        for (unsigned i = 0; i < n; ++i)
            w.words.push_back(static_cast<uint16_t>((++seq * 40503u) >> 3));
        const std::vector<uint8_t> frame = FrameOf(w);

        const unsigned before = stUart.uiTxRefused.load();
        NormPushTxBuf();
        if (block) {
            std::vector<int> v(w.words.begin(), w.words.end());
            WriteEEPROMOneByOne(static_cast<unsigned char>(n), w.addr, v.data());
        } else {
            WriteEEPROMOne(w.addr, w.words[0]);
        }
        NormPopTxBuf();
        ++t.queued;
        ++(block ? t.block : t.single);
        if (stUart.uiTxRefused.load() != before) {
            ++t.refusedAtQueue;
            continue;
        }
        TxBufWaitEmpty();
        const double until = FakeEcu::Now() + kArrivalWait;
        bool came = false;
        while (!came && FakeEcu::Now() < until) {
            {
                std::lock_guard<std::mutex> lk(mx);
                auto it = arrived.find(frame);
                if (it != arrived.end()) {
                    arrived.erase(it);
                    came = true;
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (!came) {
            if (stUart.uiTxRefused.load() != before) {
                ++t.droppedReported;
            } else {
                ++t.lost;
                fprintf(stderr, "lost: write of %zu word(s) at 0x%04X, nothing reported\n",
                        w.words.size(), w.addr);
            }
            continue;
        }
        ++t.sent;
        applied.push_back(w);
        // The fake stores a write just after its listener has seen it; this
        // thread is the only writer, so the words hold its values until its
        // next write.
        auto holds = [&] {
            for (size_t i = 0; i < w.words.size(); ++i)
                if (ecu.eeprom(w.addr + 2 * static_cast<unsigned>(i)) != w.words[i])
                    return false;
            return true;
        };
        const double stored = FakeEcu::Now() + 1.0;
        while (!holds() && FakeEcu::Now() < stored)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!holds()) {
            ++t.wrongValue;
            fprintf(stderr, "wrong value in the write at 0x%04X after it arrived\n", w.addr);
        }
        // A fitter's pace: the next value edited a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 + next() % 90));
    }
}

struct Recovery {
    std::string fault;
    double seconds;  // -1: live data did not come back
};

// Waits for the decoder's first live data after since; seconds it took, -1
// when none came within 10 s.
double LiveAgainAfter(double since)
{
    const double until = since + 10.0;
    while (FakeEcu::Now() < until && !gDone.load()) {
        if (gLiveAt.load() > since)
            return gLiveAt.load() - since;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

void Sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The faults in turn, each followed by the wait for live data.
void Faults(FakeEcu &ecu, double endAt, std::vector<Recovery> &out)
{
    int turn = 0;
    while (FakeEcu::Now() < endAt) {
        Sleep(3.0);
        std::string name;
        double answering = 0;
        // A knob of the fake held on for a while.
        auto hold = [&](const char *fault, void (FakeEcu::*knob)(bool), double held) {
            name = fault;
            (ecu.*knob)(true);
            Sleep(held);
            (ecu.*knob)(false);
        };
        switch (turn++ % 5) {
        case 0: hold("noise", &FakeEcu::setNoise, 4.0); break;
        case 1: hold("truncated", &FakeEcu::setTruncate, 4.0); break;
        case 2: hold("bad checksum", &FakeEcu::setBadChecksum, 4.0); break;
        case 3: hold("silence", &FakeEcu::setSilent, 3.0); break;
        default:
            name = "unplug";
            if (!ecu.unplug(2.0) || !ecu.waitPlugged(10.0)) {
                out.push_back({name, -1});
                continue;
            }
            Sleep(0.5);  // the fitter notices and picks the port again
            gReconnect.store(1);
            while (gReconnect.load() != 0)
                Sleep(0.01);
            answering = gReconnectedAt.load();
            break;
        }
        if (answering == 0)
            answering = FakeEcu::Now();
        out.push_back({name, LiveAgainAfter(answering)});
    }
}

}  // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? atof(argv[1]) : 600.0;
    if (!(seconds > 0)) {
        fprintf(stderr, "usage: link_soak [SECONDS]\n");
        return 2;
    }
    shelltest::Reset();
    FakeEcu ecu;
    ecu.setPace(true);
    if (!ecu.start(kCom)) {
        fprintf(stderr, "link_soak: cannot start the fake ECU\n");
        return 1;
    }
    PagesRegisterCallbacks();
    if (shelltest::StartUp() != 0 || !shelltest::RunUntilStarted() ||
        !shelltest::RunUntil([] { return stTreadComTxRxTask.ucRun.load() == 1; }, 20)) {
        fprintf(stderr, "link_soak: the link did not start against the fake ECU\n");
        shelltest::ShutDown();
        ecu.stop();
        return 1;
    }
    LinkSetReplyHandler(SoakReply);

    std::vector<uint16_t> initial;
    for (unsigned a = kEeFirst; a <= kEeLast; a += 2)
        initial.push_back(ecu.eeprom(a));

    std::mutex mx;
    std::multiset<std::vector<uint8_t>> arrived;
    ecu.setListener([&](const zorvtest::FakeEcuFrame &f) {
        if (!f.good || f.bytes.size() < 3 || f.bytes[0] != ucMasterHeader)
            return;
        if (f.cmd() != CMD_WRITE_EEPROM_WORD && f.cmd() != CMD_WRITE_EEPROM_BLOCK)
            return;
        std::lock_guard<std::mutex> lk(mx);
        arrived.insert(f.bytes);
    });

    const double startAt = FakeEcu::Now();
    const double endAt = startAt + seconds;
    Tally tally;
    std::vector<Write> applied;
    std::vector<Recovery> recoveries;
    std::thread fitter([&] { Fitter(ecu, mx, arrived, applied, tally); });
    std::thread faults([&] {
        Faults(ecu, endAt, recoveries);
        gDone.store(true);
    });
    while (!gDone.load()) {
        shelltest::RunUntil([] { return gDone.load() || gReconnect.load() == 1; }, 1.0);
        if (gReconnect.load() == 1) {
            CloseECUCom();
            if (InitECUCom(kCom) == 0)
                LinkStart();
            gReconnectedAt.store(FakeEcu::Now());
            gReconnect.store(0);
        }
    }
    faults.join();
    fitter.join();
    const double ran = FakeEcu::Now() - startAt;

    // Every word as the writes that arrived leave it; the rest untouched.
    std::vector<uint16_t> expect = initial;
    std::set<unsigned> written;
    for (const Write &w : applied)
        for (size_t i = 0; i < w.words.size(); ++i) {
            const unsigned a = w.addr + 2 * static_cast<unsigned>(i);
            expect[(a - kEeFirst) / 2] = w.words[i];
            written.insert(a);
        }
    unsigned otherChanged = 0, writtenWrong = 0;
    for (unsigned a = kEeFirst; a <= kEeLast; a += 2) {
        if (ecu.eeprom(a) == expect[(a - kEeFirst) / 2])
            continue;
        if (written.count(a) != 0) {
            ++writtenWrong;
        } else {
            ++otherChanged;
            fprintf(stderr, "word 0x%04X changed without a write\n", a);
        }
    }
    ecu.setListener(nullptr);
    shelltest::ShutDown();
    ecu.stop();

    std::map<std::string, std::vector<double>> byFault;
    unsigned late = 0;
    for (const Recovery &r : recoveries) {
        byFault[r.fault].push_back(r.seconds);
        if (r.seconds < 0 || r.seconds > kRecoveryLimit)
            ++late;
    }
    printf("ran %.0f s: writes queued %u (single %u, block %u), sent and in the EEPROM %u, "
           "refused at once %u, dropped and reported %u, lost %u\n",
           ran, tally.queued, tally.single, tally.block, tally.sent, tally.refusedAtQueue,
           tally.droppedReported, tally.lost);
    printf("EEPROM: %zu words written, %u hold a wrong value, %u others changed; "
           "%u writes read back wrong\n",
           written.size(), writtenWrong, otherChanged, tally.wrongValue);
    for (const auto &[name, times] : byFault) {
        double worst = 0, sum = 0;
        unsigned missing = 0;
        for (double s : times) {
            if (s < 0) {
                ++missing;
                continue;
            }
            worst = std::max(worst, s);
            sum += s;
        }
        const size_t got = times.size() - missing;
        printf("recovery after %-13s %2zu times: mean %.3f s, max %.3f s%s\n", name.c_str(),
               times.size(), got ? sum / static_cast<double>(got) : 0.0, worst,
               missing ? " (some never came back)" : "");
    }
    const bool ok = tally.lost == 0 && tally.wrongValue == 0 && writtenWrong == 0 &&
                    otherChanged == 0 && late == 0 && tally.sent > 0 && !recoveries.empty();
    printf("%s\n", ok ? "soak passed" : "soak FAILED");
    return ok ? 0 : 1;
}
