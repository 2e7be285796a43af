#include "tests/fakes/bootloader/fake_bootloader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace zorvtest {

namespace {

constexpr uint8_t kEntrySequence[16] = {0xF0, 0x01, 0x5B, 0x4C, 0xF0, 0x01, 0x5B, 0x4C,
                                        0xFA, 0x01, 0x5B, 0x56, 0xFA, 0x01, 0x5B, 0x56};
constexpr uint8_t kAck = 0x01;
constexpr uint8_t kReadPm = 0x02, kWritePm = 0x03, kReadEe = 0x04, kWriteEe = 0x05;
constexpr uint8_t kWriteCfg = 0x07, kReset = 0x08, kReadId = 0x09;
constexpr uint32_t kEepromBase = 0x7FF000;
constexpr size_t kEepromBytes = 4096;
constexpr size_t kEepromBlock = 32;
constexpr unsigned kProgramRows = 1536;

struct SpeedEntry {
    speed_t speed;
    long baud;
};
constexpr SpeedEntry kSpeeds[] = {
    {B50, 50},           {B75, 75},           {B110, 110},         {B134, 134},
    {B150, 150},         {B200, 200},         {B300, 300},         {B600, 600},
    {B1200, 1200},       {B1800, 1800},       {B2400, 2400},       {B4800, 4800},
    {B9600, 9600},       {B19200, 19200},     {B38400, 38400},     {B57600, 57600},
    {B115200, 115200},   {B230400, 230400},   {B460800, 460800},   {B500000, 500000},
    {B576000, 576000},   {B921600, 921600},   {B1000000, 1000000}, {B1152000, 1152000},
    {B1500000, 1500000}, {B2000000, 2000000}, {B2500000, 2500000}, {B3000000, 3000000},
    {B3500000, 3500000}, {B4000000, 4000000},
};

uint32_t Address(const std::vector<uint8_t> &command)
{
    return static_cast<uint32_t>(command[1] | command[2] << 8 | command[3] << 16);
}

} // namespace

FakeBootloader::FakeBootloader(int family, uint16_t deviceId, uint8_t idByte5, int comNumber)
    : pty_(comNumber), rowSize_(family == 0 ? 32 : 512),
      configGroups_(family == 0 ? 7 : 8), hasEeprom_(family == 0 || family == 3)
{
    // The bytes the programmer does not read carry a filler, so that a reader
    // that looked at them would notice.
    const uint8_t reply[8] = {static_cast<uint8_t>(deviceId), static_cast<uint8_t>(deviceId >> 8),
                              0x5A, 0x5A, 0x5A, idByte5, 0x5A, 0x5A};
    std::copy(reply, reply + 8, idReply_);
    program_.assign(static_cast<size_t>(kProgramRows) * static_cast<size_t>(rowSize_), 0xFFFFFF);
    eeprom_.assign(kEepromBytes, 0xFF);
}

FakeBootloader::~FakeBootloader()
{
    stop();
}

void FakeBootloader::setWaitForEntry(bool wait)
{
    std::lock_guard<std::mutex> hold(lock_);
    waitForEntry_ = wait;
    state_ = wait ? State::kApplication : State::kCommand;
}

void FakeBootloader::setPacing(Pacing pacing, long fixedBaud)
{
    std::lock_guard<std::mutex> hold(lock_);
    pacing_ = pacing;
    fixedBaud_ = fixedBaud;
}

bool FakeBootloader::start()
{
    if (!pty_.isOpen() || thread_.joinable())
        return false;
    if (pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    thread_ = std::thread([this] { serve(); });
    return true;
}

void FakeBootloader::stop()
{
    if (thread_.joinable()) {
        const char stopByte = 1;
        while (write(wakeFds_[1], &stopByte, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
    }
    for (int &fd : wakeFds_) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void FakeBootloader::refuse(uint8_t command, uint32_t address, int times, uint8_t reply)
{
    std::lock_guard<std::mutex> hold(lock_);
    refusals_.push_back({command, address, false, times, reply});
}

void FakeBootloader::refuseAll(uint8_t command, uint8_t reply)
{
    std::lock_guard<std::mutex> hold(lock_);
    refusals_.push_back({command, 0, true, INT_MAX, reply});
}

void FakeBootloader::setSilentAfter(int answers)
{
    std::lock_guard<std::mutex> hold(lock_);
    silentAfter_ = answers;
}

void FakeBootloader::setReplyDelayMs(int ms)
{
    std::lock_guard<std::mutex> hold(lock_);
    replyDelayMs_ = ms;
}

void FakeBootloader::setSplitReplies(size_t pieceBytes, int gapMs)
{
    std::lock_guard<std::mutex> hold(lock_);
    splitPiece_ = pieceBytes;
    splitGapMs_ = gapMs;
}

void FakeBootloader::setInstruction(uint32_t address, uint32_t value)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (address / 2 < program_.size())
        program_[address / 2] = value & 0xFFFFFF;
}

uint32_t FakeBootloader::instruction(uint32_t address) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return address / 2 < program_.size() ? program_[address / 2] : 0xFFFFFF;
}

std::vector<uint32_t> FakeBootloader::programMemory() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return program_;
}

void FakeBootloader::setEeprom(uint32_t address, const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const size_t at = address - kEepromBase + i;
        if (address >= kEepromBase && at < eeprom_.size())
            eeprom_[at] = bytes[i];
    }
}

std::vector<uint8_t> FakeBootloader::eeprom(uint32_t address, size_t n) const
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<uint8_t> out;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = address - kEepromBase + i;
        out.push_back(address >= kEepromBase && at < eeprom_.size() ? eeprom_[at] : 0xFF);
    }
    return out;
}

std::vector<FakeBootloader::Command> FakeBootloader::commands() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return commands_;
}

std::vector<FakeBootloader::ConfigWrite> FakeBootloader::configWrites() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return configWrites_;
}

std::vector<std::string> FakeBootloader::protocolErrors() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return errors_;
}

bool FakeBootloader::inBootloader() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return state_ != State::kApplication;
}

long FakeBootloader::entryBaud() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return entryBaud_;
}

int FakeBootloader::resets() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return resets_;
}

uint64_t FakeBootloader::bytesReceived() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
}

uint64_t FakeBootloader::bytesSent() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return sent_;
}

bool FakeBootloader::waitForBootloader(double seconds) const
{
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::duration<double>(seconds),
                             [this] { return state_ != State::kApplication; });
}

bool FakeBootloader::waitForResets(int n, double seconds) const
{
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::duration<double>(seconds), [this, n] { return resets_ >= n; });
}

// The rate the program set on the line: a pseudo-terminal's master reads the
// settings of its slave.
long FakeBootloader::lineBaud() const
{
    termios t;
    if (tcgetattr(pty_.masterFd(), &t) != 0)
        return 0;
    const speed_t speed = cfgetospeed(&t);
    for (const SpeedEntry &e : kSpeeds) {
        if (e.speed == speed)
            return e.baud;
    }
    return 0;
}

// Caller holds lock_.
FakeBootloader::Clock::duration FakeBootloader::byteTime(long baud) const
{
    const long rate = pacing_ == Pacing::kFixedBaud ? fixedBaud_ : baud;
    if (pacing_ == Pacing::kOff || rate <= 0)
        return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(10'000'000'000LL / rate));
}

void FakeBootloader::serve()
{
    // Wire times are short (87 us a byte at 115200): sleep without the
    // default 50 us slack.
    prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);
    std::vector<uint8_t> chunk(4096);
    for (;;) {
        pollfd p[2] = {{pty_.masterFd(), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (p[1].revents)
            return;
        if (p[0].revents & POLLNVAL)
            return;
        const ssize_t got = read(pty_.masterFd(), chunk.data(), chunk.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return;
        const long baud = lineBaud();
        const Clock::time_point now = Clock::now();
        std::unique_lock<std::mutex> hold(lock_);
        for (ssize_t i = 0; i < got; ++i) {
            // A byte has arrived once its wire time after the one before it
            // (or after its own write) has passed.
            lastArrival_ = std::max(now, lastArrival_) + byteTime(baud);
            feed(chunk[static_cast<size_t>(i)], baud);
            if (!reply_.empty()) {
                const Clock::time_point readyAt = lastArrival_;
                hold.unlock();
                sendReply(readyAt, baud);
                hold.lock();
            }
        }
        changed_.notify_all();
    }
}

// Caller holds lock_.
void FakeBootloader::feed(uint8_t byte, long baud)
{
    ++received_;
    switch (state_) {
    case State::kApplication:
        window_.push_back(byte);
        if (window_.size() > sizeof kEntrySequence)
            window_.erase(window_.begin());
        if (window_.size() == sizeof kEntrySequence &&
            std::equal(window_.begin(), window_.end(), kEntrySequence)) {
            state_ = State::kCommand;
            entryBaud_ = baud;
            window_.clear();
            pending_.clear();
            changed_.notify_all();
        }
        return;
    case State::kConfig: {
        pending_.push_back(byte);
        if (pending_.size() < 3)
            return;
        ConfigWrite write{configGroup_, pending_[0], pending_[1], pending_[2], true};
        pending_.clear();
        uint8_t refusal = 0;
        if (takeRefusal(kWriteCfg, configGroup_, &refusal)) {
            write.accepted = false;
            configWrites_.push_back(write);
            // The first group comes again behind its command code, the
            // others alone.
            if (configGroup_ == 0)
                state_ = State::kCommand;
            answer({refusal});
            return;
        }
        configWrites_.push_back(write);
        if (++configGroup_ == configGroups_)
            state_ = State::kCommand;
        answer({kAck});
        return;
    }
    case State::kCommand:
        pending_.push_back(byte);
        runCommand(baud);
        return;
    }
}

// Runs the command in pending_ once all its bytes are in. Caller holds lock_.
void FakeBootloader::runCommand(long baud)
{
    const uint8_t code = pending_[0];
    size_t length = 0;
    switch (code) {
    case kReadId:
    case kReset:
    case kWriteCfg:
        length = 1;
        break;
    case kReadPm:
    case kReadEe:
        length = 4;
        break;
    case kWritePm:
        length = 4 + 3 * static_cast<size_t>(rowSize_);
        break;
    case kWriteEe:
        length = 4 + kEepromBlock;
        break;
    default: {
        char text[64];
        snprintf(text, sizeof text, "unknown command 0x%02x", code);
        errors_.push_back(text);
        pending_.clear();
        return;
    }
    }
    if (pending_.size() < length)
        return;
    const std::vector<uint8_t> command = std::move(pending_);
    pending_.clear();
    const uint32_t address = length >= 4 ? Address(command) : 0;
    commands_.push_back({code, address, baud, false});
    uint8_t refusal = 0;
    switch (code) {
    case kReadId:
        answer(std::vector<uint8_t>(idReply_, idReply_ + 8));
        break;
    case kReset:
        ++resets_;
        state_ = State::kApplication;
        window_.clear();
        changed_.notify_all();
        break;
    case kWriteCfg:
        state_ = State::kConfig;
        configGroup_ = 0;
        break;
    case kReadPm: {
        std::vector<uint8_t> row;
        for (int i = 0; i < rowSize_; ++i) {
            const size_t at = address / 2 + static_cast<size_t>(i);
            const uint32_t value = at < program_.size() ? program_[at] : 0xFFFFFF;
            row.push_back(static_cast<uint8_t>(value >> 16));
            row.push_back(static_cast<uint8_t>(value >> 8));
            row.push_back(static_cast<uint8_t>(value));
        }
        answer(std::move(row));
        break;
    }
    case kWritePm: {
        const uint32_t span = 2 * static_cast<uint32_t>(rowSize_);
        if (address % span != 0 || address / 2 >= program_.size()) {
            char text[64];
            snprintf(text, sizeof text, "program row write at 0x%06x", address);
            errors_.push_back(text);
            answer({0x00});
            break;
        }
        if (takeRefusal(kWritePm, address, &refusal)) {
            answer({refusal});
            break;
        }
        for (int i = 0; i < rowSize_; ++i) {
            const uint8_t *b = &command[4 + 3 * static_cast<size_t>(i)];
            program_[address / 2 + static_cast<size_t>(i)] = static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16);
        }
        answer({kAck});
        break;
    }
    case kReadEe:
    case kWriteEe: {
        const bool inRange = address >= kEepromBase && address - kEepromBase + kEepromBlock <= eeprom_.size();
        if (!hasEeprom_ || !inRange) {
            char text[64];
            snprintf(text, sizeof text, "EEPROM command 0x%02x at 0x%06x", code, address);
            errors_.push_back(text);
            break;
        }
        const size_t at = address - kEepromBase;
        if (code == kReadEe) {
            answer(std::vector<uint8_t>(eeprom_.begin() + static_cast<long>(at),
                                        eeprom_.begin() + static_cast<long>(at + kEepromBlock)));
            break;
        }
        if (takeRefusal(kWriteEe, address, &refusal)) {
            answer({refusal});
            break;
        }
        std::copy(command.begin() + 4, command.end(), eeprom_.begin() + static_cast<long>(at));
        answer({kAck});
        break;
    }
    }
}

// Caller holds lock_.
bool FakeBootloader::takeRefusal(uint8_t command, uint32_t address, uint8_t *reply)
{
    for (Refusal &r : refusals_) {
        if (r.command != command || r.times <= 0 || (!r.anyAddress && r.address != address))
            continue;
        if (r.times != INT_MAX)
            --r.times;
        *reply = r.reply;
        return true;
    }
    return false;
}

// Queues a reply unless the device has fallen silent. Caller holds lock_.
void FakeBootloader::answer(std::vector<uint8_t> bytes)
{
    if (silentAfter_ == 0)
        return;
    if (silentAfter_ > 0)
        --silentAfter_;
    if (!commands_.empty())
        commands_.back().answered = true;
    reply_ = std::move(bytes);
}

// Sends reply_ at the wire pace, after the scripted delay and in the scripted
// pieces. Runs on the fake's thread without lock_.
void FakeBootloader::sendReply(Clock::time_point readyAt, long baud)
{
    std::vector<uint8_t> bytes;
    Clock::duration perByte;
    size_t piece;
    int gapMs;
    {
        std::lock_guard<std::mutex> hold(lock_);
        bytes = std::move(reply_);
        reply_.clear();
        perByte = byteTime(baud);
        piece = splitPiece_;
        gapMs = splitGapMs_;
        readyAt += std::chrono::milliseconds(replyDelayMs_);
    }
    // Paced bytes go out in groups of about a millisecond each; the last byte
    // of a group leaves at its own wire time, counted from the end of the
    // command (a late wake-up here does not push the reply further back).
    size_t group = bytes.size();
    if (perByte > Clock::duration::zero())
        group = std::max<size_t>(1, static_cast<size_t>(std::chrono::milliseconds(1) / perByte));
    else
        std::this_thread::sleep_until(readyAt);
    if (piece > 0)
        group = std::min(group, piece);
    Clock::time_point start = readyAt;
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t n = std::min(group, bytes.size() - done);
        if (perByte > Clock::duration::zero())
            std::this_thread::sleep_until(start + perByte * static_cast<long>(done + n));
        if (!pty_.write(bytes.data() + done, n))
            break;
        done += n;
        if (piece > 0 && done % piece == 0 && done < bytes.size() && gapMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            start += std::chrono::milliseconds(gapMs);
        }
    }
    std::lock_guard<std::mutex> hold(lock_);
    sent_ += done;
}

} // namespace zorvtest
