// A fake ASCII OBD-II adapter on a pseudo-terminal: it takes requests as
// hexadecimal text ending in CR (LF ignored), echoes them, and answers mode
// 01, 03 and 04 for one or several control units of a car, each byte as two
// upper-case digits and a blank, every answer ended by an empty line and the
// prompt ">"; with CAN or the older protocols' forms, headers on or off, and
// line noise before its messages if asked. Its first request to the car
// searches the protocol ("SEARCHING..."); unsupported PIDs give "NO DATA",
// unknown requests "?". What arrives before a CR is one request, stray bytes
// included (they make it unknown). A character that arrives before the
// prompt aborts the answer under way ("STOPPED"), as real adapters do. Knobs
// make it late, silent, write its answers in pieces or vanish in the middle
// of one; the car's trouble codes are a list that mode 04 clears.
//
// The program opens the slave side (by path, as COMn through ZORV_COMn, or
// through a symbolic link); the fake serves the master side on a thread of
// its own and keeps a slave descriptor open, so the program may close and
// reopen the port.
//
// Thread rules: start and stop from one thread while no other thread reads
// the environment (setenv); every other call may come from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorvtest {

class FakePty;

struct FakeObdRequest {
    double t = 0;       // FakeObd::Now() when its CR arrived
    std::string text;   // as received, without CR and LF
    bool stopped = false;  // its answer was aborted by a character before the prompt
};

class FakeObd {
public:
    FakeObd();
    ~FakeObd();
    FakeObd(const FakeObd &) = delete;
    FakeObd &operator=(const FakeObd &) = delete;

    // Opens the pseudo-terminal and starts serving it afresh (log, counters
    // and the protocol search; the knobs and codes stay). comNumber 1..99 sets
    // ZORV_COM<n> to the slave path (given back at stop); linkPath, when not
    // empty, becomes a symbolic link to the slave (an existing symbolic link
    // there is replaced, anything else refused). False on failure.
    bool start(int comNumber = 0, const std::string &linkPath = "");
    void stop();
    bool running() const { return pty_ != nullptr; }
    const std::string &slavePath() const;

    // ---- Knobs ----
    void setEcho(bool on) { echo_ = on; }               // default on
    void setSilent(bool on) { silent_ = on; }           // no echo, no answer
    void setReplyDelayMs(int ms) { delayMs_ = ms; }     // before each answer
    // The first request to the car (a mode 01, 03 or 04 request) after start
    // (or resetSearch) writes "SEARCHING..." and answers searchMs later; 0:
    // no search.
    void setSearchMs(int ms) { searchMs_ = ms; }
    void resetSearch() { searched_ = false; }
    // Each answer in pieces of about equal length, gapMs apart (1: whole).
    void setPieces(int pieces, int gapMs) { pieces_ = pieces; gapMs_ = gapMs; }
    // Number of control units that answer (1..4, default 1); the trouble
    // codes belong to the first, which answers first unless they take turns
    // (each answer to a request then starts one unit further on than the
    // last answer to it).
    void setEcus(int n);
    void setTakeTurns(bool on) { takeTurns_ = on; }
    // The units answer from the last to the first (the gearbox before the engine).
    void setLastUnitFirst(bool on) { lastFirst_ = on; }
    // The next answer stops halfway and the master side closes: to the
    // program the port has vanished (an unplugged adapter).
    void vanishMidAnswer() { vanish_ = true; }
    bool vanished() const { return vanished_.load(); }
    // CAN: mode 03 with a count byte after 43, and a message of more than
    // seven bytes over several lines (a byte count, then lines "0:", "1:"
    // ..., the last padded). Else the older protocols: mode 03 in six-byte
    // answers, three codes each.
    void setCanForm(bool on) { canForm_ = on; }
    // Headers on: each CAN frame begins with its unit's identifier (7E8 on)
    // and its first byte (single frame with its length, or first and
    // consecutive frames in place of the numbered lines); each answer of the
    // older protocols with 48 6B 10+unit and ends with a checksum.
    void setHeaders(bool on) { headers_ = on; }
    // Line noise or adapter text written right before every every-th
    // message's first line; "" none.
    void setNoise(const std::string &text, int every = 1);
    // Data bytes of a mode 01 PID for one control unit; an empty list makes
    // that unit give no answer to it ("NO DATA" when none answers).
    void setPid(uint8_t pid, const std::vector<uint8_t> &bytes, int ecu = 0);
    // The first data byte of pid counts the answers given to it (1, 2, ...).
    void setCountingPid(uint8_t pid) { countingPid_ = pid; }
    // Stored trouble codes (two bytes each, as in mode 03); see Code().
    void setCodes(const std::vector<uint16_t> &codes);
    std::vector<uint16_t> codes() const;

    // ---- Log ----
    std::vector<FakeObdRequest> received() const;
    std::vector<uint8_t> rawReceived() const;  // every byte the program wrote
    void clearLog();
    // Answers written up to their prompt, and answers aborted.
    uint64_t answersDone() const { return answersDone_.load(); }
    uint64_t answersStopped() const { return answersStopped_.load(); }
    // Sleeps until pred(requests) holds or seconds pass; returns pred's last value.
    bool waitFor(const std::function<bool(const std::vector<FakeObdRequest> &)> &pred,
                 double seconds) const;
    // Sleeps until at least count requests with this text have arrived.
    bool waitForRequest(const std::string &text, size_t count, double seconds) const;

    // Monotonic seconds (steady clock), the clock of every time stamp here.
    static double Now();
    // "P0133" -> 0x0133, "B2123" -> 0xA123; 0 for a malformed code.
    static uint16_t Code(const std::string &text);

private:
    struct Chunk {
        double at;
        std::string bytes;
        bool last;  // the prompt: the answer is complete
        bool hangUp = false;  // the line goes away here
    };
    void serve();
    void onByte(uint8_t b, double now);
    void onRequest(const std::string &line, double now);
    std::string answer(const std::string &request);
    // The units in the order they answer request (mode << 8 | PID) this
    // time. mx_ held.
    std::vector<int> order(unsigned request);
    // The lines of one message of unit ecu, as the adapter shows them. mx_ held.
    std::string message(int ecu, const std::vector<uint8_t> &bytes);
    std::string mode01(uint8_t pid);
    std::string mode03();
    std::string mode04();
    void schedule(const std::string &text, double at, bool whole);
    void writeAll(const std::string &bytes);

    std::unique_ptr<FakePty> pty_;
    int stopFd_ = -1;
    std::thread thread_;

    std::atomic<bool> echo_{true};
    std::atomic<bool> silent_{false};
    std::atomic<int> delayMs_{0};
    std::atomic<int> searchMs_{0};
    std::atomic<bool> searched_{false};
    std::atomic<int> pieces_{1};
    std::atomic<int> gapMs_{0};
    std::atomic<bool> canForm_{false};
    std::atomic<bool> headers_{false};
    std::atomic<bool> takeTurns_{false};
    std::atomic<bool> lastFirst_{false};
    std::atomic<bool> vanish_{false};
    std::atomic<bool> vanished_{false};
    std::atomic<int> countingPid_{-1};
    std::atomic<uint64_t> answersDone_{0};
    std::atomic<uint64_t> answersStopped_{0};

    mutable std::mutex mx_;  // everything below
    mutable std::condition_variable logCv_;
    int ecus_ = 1;
    std::map<unsigned, unsigned> turns_;  // answers given to each request
    std::string noise_;
    int noiseEvery_ = 1;
    unsigned messages_ = 0;
    std::map<uint8_t, std::vector<uint8_t>> pids_[4];
    std::map<uint8_t, unsigned> counts_;
    std::vector<uint16_t> codes_;
    std::vector<FakeObdRequest> log_;
    std::vector<uint8_t> raw_;
    // Serving thread only.
    std::string line_;
    std::vector<Chunk> out_;  // the answer under way, in order
};

}  // namespace zorvtest
