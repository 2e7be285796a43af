/*
 * Serves a make-believe OBD-II adapter on the master side of a pseudo-terminal. One thread runs
 * serve, which passes each incoming byte to onByte; a CR hands the collected line to onRequest,
 * which logs it, builds the text through answer and the mode functions, and queues it in out_ with
 * due times. serve writes those chunks when they fall due, so a non-empty out_ means an answer is
 * still under way and a new character aborts it. Knobs that are plain flags or numbers are
 * atomics; the log, codes, PID data and per-request counters are shared under mx_, which order and
 * message expect to be held already.
 */
#include "tests/fakes/obd/fake_obd.h"

#include "tests/fakes/pty/fake_pty.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zorvtest {

namespace {

constexpr size_t kLineMax = 64;
constexpr int kMaxEcus = 4;

// Turns a due time into a poll timeout. The added millisecond makes up for the cut fraction, so
// poll does not wake just before the chunk is due and spin; 0.0105 s left gives 11 ms. Longer
// waits are cut to 60 s, after which serve simply computes the timeout again.
int MsUntil(double at)
{
    double left = at - FakeObd::Now();
    if (left <= 0)
        return 0;
    return left > 60 ? 60000 : static_cast<int>(left * 1000) + 1;
}

std::string Hex(uint8_t b)
{
    char s[4];
    std::snprintf(s, sizeof s, "%02X ", b);
    return s;
}

// The 11-bit CAN identifier of a unit's answers, as the adapter shows it.
std::string CanId(int ecu)
{
    char s[8];
    std::snprintf(s, sizeof s, "%03X ", 0x7E8 + ecu);
    return s;
}

// True for an empty string as well, so callers check the length themselves.
bool AllHex(const std::string &s)
{
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// A request the adapter passes to the car (blanks taken out, upper case).
bool ToCar(const std::string &request)
{
    // Looks at the leading mode digits only, so 010C0D counts as a request to the car and sets off
    // the search, although answer gives it "NO DATA".
    return request.size() >= 2 && request.size() % 2 == 0 && AllHex(request) &&
           (request.rfind("01", 0) == 0 || request.rfind("03", 0) == 0 ||
            request.rfind("04", 0) == 0);
}

}  // namespace

double FakeObd::Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Packs the letter's index into the top two bits, the first digit into the next two and the three
// hex digits into the low twelve. For B2123: 2 << 14 is 0x8000, 2 << 12 is 0x2000, and with 0x123
// that makes 0xA123. A first digit above 3 is refused because it would spill into the letter's
// bits.
uint16_t FakeObd::Code(const std::string &text)
{
    static const std::string kLetters = "PCBU";
    if (text.size() != 5)
        return 0;
    size_t letter = kLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
    if (letter == std::string::npos || text[1] < '0' || text[1] > '3' || !AllHex(text.substr(2)))
        return 0;
    unsigned rest = static_cast<unsigned>(std::strtoul(text.substr(2).c_str(), nullptr, 16));
    return static_cast<uint16_t>((letter << 14) | (static_cast<unsigned>(text[1] - '0') << 12) | rest);
}

FakeObd::FakeObd()
{
    // An idling petrol engine; a second unit (the gearbox) knows the speed only.
    pids_[0] = {{0x01, {0x00, 0x07, 0x65, 0x04}}, {0x06, {0x80}}, {0x07, {0x84}},
                {0x08, {0x7C}},  {0x09, {0x82}}, {0x0B, {0x21}}, {0x0C, {0x1A, 0xF8}},
                {0x0D, {0x00}},  {0x0E, {0x94}}, {0x0F, {0x46}}};
    for (int e = 1; e < kMaxEcus; ++e)
        pids_[e] = {{0x01, {0x00, 0x04, 0x00, 0x00}}, {0x0C, {0x1A, 0xF0}}};
}

FakeObd::~FakeObd()
{
    stop();
}

void FakeObd::setEcus(int n)
{
    std::lock_guard<std::mutex> lk(mx_);
    // Clamped because order hands out indices below ecus_ and pids_ has four entries; it also
    // keeps the modulo in order away from zero.
    ecus_ = n < 1 ? 1 : n > kMaxEcus ? kMaxEcus : n;
}

void FakeObd::setNoise(const std::string &text, int every)
{
    std::lock_guard<std::mutex> lk(mx_);
    noise_ = text;
    noiseEvery_ = every < 1 ? 1 : every;
}

void FakeObd::setPid(uint8_t pid, const std::vector<uint8_t> &bytes, int ecu)
{
    std::lock_guard<std::mutex> lk(mx_);
    if (ecu >= 0 && ecu < kMaxEcus)
        pids_[ecu][pid] = bytes;
}

void FakeObd::setCodes(const std::vector<uint16_t> &codes)
{
    std::lock_guard<std::mutex> lk(mx_);
    codes_ = codes;
}

std::vector<uint16_t> FakeObd::codes() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return codes_;
}

// On a fake that already runs this returns true at once: the arguments are ignored and nothing is
// reset.
bool FakeObd::start(int comNumber, const std::string &linkPath)
{
    if (pty_ != nullptr)
        return true;
    {
        std::lock_guard<std::mutex> lk(mx_);
        log_.clear();
        raw_.clear();
        counts_.clear();
        turns_.clear();
        messages_ = 0;
    }
    // Resetting vanish_ also drops a vanishMidAnswer asked for before the start. line_ and out_
    // belong to the serving thread and may be touched here only because it has not been started
    // yet.
    searched_ = false;
    vanish_ = false;
    vanished_ = false;
    answersDone_ = 0;
    answersStopped_ = 0;
    line_.clear();
    out_.clear();
    pty_ = std::make_unique<FakePty>(comNumber);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!pty_->isOpen() || stopFd_ < 0 || (!linkPath.empty() && !pty_->linkAs(linkPath))) {
        // stop copes with a half-built state: no thread to join, perhaps no descriptor. It also
        // clears pty_, so a later start tries again instead of reporting success.
        stop();
        return false;
    }
    thread_ = std::thread([this] { serve(); });
    return true;
}

void FakeObd::stop()
{
    // The write wakes poll in serve, whatever its timeout. The join must come before the
    // descriptor is closed and pty_ is reset, since the thread uses both.
    if (thread_.joinable()) {
        uint64_t one = 1;
        (void)::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    if (stopFd_ >= 0)
        ::close(stopFd_);
    stopFd_ = -1;
    pty_.reset();
}

const std::string &FakeObd::slavePath() const
{
    static const std::string none;
    return pty_ != nullptr ? pty_->slavePath() : none;
}

std::vector<FakeObdRequest> FakeObd::received() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return log_;
}

std::vector<uint8_t> FakeObd::rawReceived() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return raw_;
}

void FakeObd::clearLog()
{
    std::lock_guard<std::mutex> lk(mx_);
    log_.clear();
    raw_.clear();
}

bool FakeObd::waitFor(const std::function<bool(const std::vector<FakeObdRequest> &)> &pred,
                      double seconds) const
{
    std::unique_lock<std::mutex> lk(mx_);
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    // pred runs with mx_ held, so it must not call received, codes or other methods that lock it.
    // It is tried again when a request arrives or is marked as stopped.
    return logCv_.wait_until(lk, until, [&] { return pred(log_); });
}

bool FakeObd::waitForRequest(const std::string &text, size_t count, double seconds) const
{
    return waitFor(
        [&](const std::vector<FakeObdRequest> &log) {
            size_t n = 0;
            for (const FakeObdRequest &r : log)
                if (r.text == text)
                    ++n;
            return n >= count;
        },
        seconds);
}

void FakeObd::writeAll(const std::string &bytes)
{
    pty_->write(std::string_view(bytes));
}

void FakeObd::schedule(const std::string &text, double at, bool whole)
{
    int pieces = whole ? 1 : pieces_.load();
    if (pieces < 1)
        pieces = 1;
    // Rounded up, so there are never more pieces than asked for, though there may be fewer: 10
    // characters in 3 pieces go as 4, 4 and 2, but 4 characters in 3 pieces go as 2 and 2.
    const size_t size = (text.size() + pieces - 1) / pieces;
    for (size_t from = 0, k = 0; from < text.size(); from += size, ++k) {
        std::string part = text.substr(from, size);
        out_.push_back({at + k * gapMs_.load() / 1000.0, part, false});
    }
}

std::vector<int> FakeObd::order(unsigned request)
{
    std::vector<int> units;
    // The turn is kept per request, so 010C and 010D rotate independently. With three units the
    // first answer to a request runs 0, 1, 2, the next 1, 2, 0. The reversal below applies to the
    // rotated order.
    const int first =
        takeTurns_ ? static_cast<int>(turns_[request]++ % static_cast<unsigned>(ecus_)) : 0;
    for (int k = 0; k < ecus_; ++k)
        units.push_back((first + k) % ecus_);
    if (lastFirst_)
        std::reverse(units.begin(), units.end());
    return units;
}

std::string FakeObd::message(int ecu, const std::vector<uint8_t> &bytes)
{
    std::string text;
    const bool headers = headers_.load();
    const size_t size = bytes.size();
    if (!canForm_) {
        // Priority, the tester's address, the unit's; the bytes; their sum.
        std::vector<uint8_t> frame;
        if (headers)
            frame = {0x48, 0x6B, static_cast<uint8_t>(0x10 + ecu)};
        frame.insert(frame.end(), bytes.begin(), bytes.end());
        // The checksum covers the header too, modulo 256. Unit 0 answering 41 0C 1A F8 gives 48 6B
        // 10 41 0C 1A F8 and the sum 22.
        uint8_t sum = 0;
        for (uint8_t b : frame) {
            text += Hex(b);
            sum = static_cast<uint8_t>(sum + b);
        }
        if (headers)
            text += Hex(sum);
        text += "\r";
    } else if (size <= 7) {
        if (headers)
            text += CanId(ecu) + Hex(static_cast<uint8_t>(size));
        for (uint8_t b : bytes)
            text += Hex(b);
        text += "\r";
    } else {
        // Six bytes in the first frame, seven in each after it, the last padded.
        char line[32];
        if (!headers) {
            std::snprintf(line, sizeof line, "%03zX\r", size);
            text += line;
        }
        // Eight bytes without headers become "008", then "0:" with six bytes and "1:" with two
        // bytes and five zeros. With headers the lines begin 7E8 10 08 and 7E8 21 instead. The
        // line number is one hex digit and wraps after F.
        for (size_t i = 0, k = 0; i < size; ++k) {
            if (headers) {
                text += CanId(ecu);
                text += k == 0 ? Hex(static_cast<uint8_t>(0x10 | size >> 8)) +
                                     Hex(static_cast<uint8_t>(size))
                               : Hex(static_cast<uint8_t>(0x20 | (k & 0x0F)));
            } else {
                std::snprintf(line, sizeof line, "%zX: ", k & 0x0F);
                text += line;
            }
            for (size_t j = 0; j < (k == 0 ? 6u : 7u); ++j, ++i)
                text += Hex(i < size ? bytes[i] : 0);
            text += "\r";
        }
    }
    // messages_ advances only while noise is set, and runs on across units and requests: with
    // every at 3, the third and sixth messages get it.
    if (!noise_.empty() && ++messages_ % static_cast<unsigned>(noiseEvery_) == 0)
        text.insert(0, noise_);
    return text;
}

std::string FakeObd::mode01(uint8_t pid)
{
    std::lock_guard<std::mutex> lk(mx_);
    std::string text;
    unsigned count = 0;
    // Counted once per request, before the units are asked, so all units answering it show the
    // same number.
    if (countingPid_.load() == pid)
        count = ++counts_[pid];
    for (int e : order(0x0100u | pid)) {
        auto it = pids_[e].find(pid);
        if (it == pids_[e].end() || it->second.empty())
            continue;
        std::vector<uint8_t> bytes = it->second;
        if (pid == 0x01 && e == 0) {
            // The low seven bits carry the number of codes, hence the cap at 127, and the top bit
            // is set when there is at least one: two codes give 0x82. A counting PID of 01
            // overwrites this byte just below.
            size_t n = codes_.size() < 127 ? codes_.size() : 127;
            bytes[0] = static_cast<uint8_t>((n > 0 ? 0x80 : 0) | n);
        }
        if (count > 0)
            bytes[0] = static_cast<uint8_t>(count);
        bytes.insert(bytes.begin(), {0x41, pid});
        text += message(e, bytes);
    }
    return text.empty() ? "NO DATA\r" : text;
}

std::string FakeObd::mode03()
{
    std::lock_guard<std::mutex> lk(mx_);
    std::string text;
    for (int e : order(0x0300u)) {
        const std::vector<uint16_t> none;
        const std::vector<uint16_t> &codes = e == 0 ? codes_ : none;
        std::vector<uint8_t> bytes = {0x43};
        if (canForm_) {
            bytes.push_back(static_cast<uint8_t>(codes.size()));
            for (uint16_t c : codes)
                bytes.insert(bytes.end(), {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
            text += message(e, bytes);
            continue;
        }
        size_t i = 0;
        // Runs at least once, so a unit without codes still answers 43 and six zero bytes. Four
        // codes make two messages, the second filled up with two zero codes.
        do {
            bytes.resize(1);
            for (size_t k = 0; k < 3; ++k, ++i) {
                uint16_t c = i < codes.size() ? codes[i] : 0;
                bytes.insert(bytes.end(), {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
            }
            text += message(e, bytes);
        } while (i < codes.size());
    }
    return text;
}

std::string FakeObd::mode04()
{
    std::lock_guard<std::mutex> lk(mx_);
    codes_.clear();
    std::string text;
    for (int e : order(0x0400u))
        text += message(e, {0x44});
    return text;
}

std::string FakeObd::answer(const std::string &request)
{
    // Tested before the hex check, which would turn adapter commands into "?".
    if (request.rfind("AT", 0) == 0)
        return "OK\r";
    if (request.size() < 2 || request.size() % 2 != 0 || !AllHex(request))
        return "?\r";
    const std::string mode = request.substr(0, 2);
    if (mode == "01" && request.size() == 4)
        return mode01(static_cast<uint8_t>(std::strtoul(request.substr(2).c_str(), nullptr, 16)));
    if (mode == "03" && request.size() == 2)
        return mode03();
    if (mode == "04" && request.size() == 2)
        return mode04();
    return "NO DATA\r";
}

void FakeObd::onRequest(const std::string &line, double now)
{
    {
        // The lock is released before answer runs, because the mode functions take mx_ again and
        // it is not recursive.
        std::lock_guard<std::mutex> lk(mx_);
        log_.push_back({now, line, false});
    }
    logCv_.notify_all();
    // A silent fake still logs the request, but leaves a pending search or vanish for the first
    // request it does answer.
    if (silent_)
        return;
    std::string request;
    for (char c : line)
        if (c != ' ')
            request += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (request.empty()) {
        schedule(">", now, true);
        return;
    }
    // The body's last line already ends in CR, so this second one makes the empty line before the
    // prompt.
    const std::string body = answer(request) + "\r>";
    double at = now + delayMs_.load() / 1000.0;
    // The order of the tests matters: searched_ is set only by a request that really searches, so
    // AT commands beforehand do not use it up.
    if (searchMs_.load() > 0 && ToCar(request) && !searched_.exchange(true)) {
        schedule("SEARCHING...\r", now, true);
        at += searchMs_.load() / 1000.0;
    }
    if (vanish_.exchange(false)) {
        schedule(body.substr(0, body.size() / 2), at, true);
        // The hang-up is queued behind the half answer with the same due time, so that text is
        // written first. No chunk is marked last, and answersDone does not count this answer.
        out_.push_back({at, "", false, true});
        return;
    }
    schedule(body, at, false);
    out_.back().last = true;
}

void FakeObd::onByte(uint8_t b, double now)
{
    {
        std::lock_guard<std::mutex> lk(mx_);
        raw_.push_back(b);
    }
    // Skipped before the abort test below, so the LF of a CR LF pair does not stop the answer its
    // CR has just started.
    if (b == '\n')
        return;
    if (!out_.empty()) {
        // The adapter stops at any character before its prompt and drops it.
        out_.clear();
        // The character that aborts is lost, even a CR, and does not begin the next request.
        writeAll("STOPPED\r\r>");
        answersStopped_.fetch_add(1);
        {
            std::lock_guard<std::mutex> lk(mx_);
            // The answer under way belongs to the newest entry, as no request is logged while out_
            // holds something. clearLog may have emptied the log meanwhile.
            if (!log_.empty())
                log_.back().stopped = true;
        }
        logCv_.notify_all();
        return;
    }
    if (echo_ && !silent_)
        writeAll(std::string(1, static_cast<char>(b)));
    if (b == '\r') {
        std::string line;
        line.swap(line_);
        // line_ was emptied by the swap, so the next request starts clean.
        onRequest(line, now);
    } else if (line_.size() < kLineMax) {
        line_ += static_cast<char>(b);
    }
}

void FakeObd::serve()
{
    for (;;) {
        // Built anew on each pass with revents at zero, so after an interrupted poll the tests
        // below see no events.
        pollfd fds[2] = {{pty_->masterFd(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        int timeout = out_.empty() ? -1 : MsUntil(out_.front().at);
        int r = poll(fds, 2, timeout);
        if (r < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if (r > 0 && (fds[0].revents & POLLIN) != 0) {
            uint8_t buf[256];
            ssize_t n = ::read(pty_->masterFd(), buf, sizeof buf);
            double now = Now();
            // The whole read is handled before anything queued is written, so characters behind a
            // CR in the same read abort that request's answer even with no delay set.
            for (ssize_t i = 0; i < n; ++i)
                onByte(buf[i], now);
        }
        while (!out_.empty() && out_.front().at <= Now()) {
            Chunk c = out_.front();
            out_.erase(out_.begin());
            if (c.hangUp) {
                // Nothing more comes or goes: the master is closed for good.
                out_.clear();
                pty_->hangUp();
                // Set after the hang-up, so whoever sees vanished() true finds the line already
                // gone. The thread stays in its loop until stop wakes it.
                vanished_ = true;
                break;
            }
            writeAll(c.bytes);
            if (c.last)
                answersDone_.fetch_add(1);
        }
    }
}

}  // namespace zorvtest
