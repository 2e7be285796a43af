/*
 * Plays the ECU's end of a serial line on a pseudo-terminal. A serving thread sleeps in poll() on
 * the line and two eventfds, one for stop and one for unplug; bytes read are gathered into frames,
 * logged, shown to the listener and answered according to the command byte. Answers come from the
 * EEPROM image, the learning state or a computed engine, and pass through one reply routine that
 * applies the misbehaviour knobs. Shared state is under mx_, writing to the line under wmx_ and
 * the plug state under plugMx_. The thread starts only once line, link and environment are in
 * place, and is joined before they are taken down.
 */
#include "tests/fakes/ecu/fake_ecu.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace zorvtest {

namespace {

constexpr unsigned kEepromFirst = 0xF000;
constexpr unsigned kEepromLast = 0xF2BE;
// Both ends are stored, so this is (0xF2BE - 0xF000) / 2 + 1 = 352 words.
constexpr int kEepromWords = (kEepromLast - kEepromFirst) / 2 + 1;

// Each addr must be even and within the EEPROM range, because resetEeprom() uses the result of
// Index() without checking it.
struct DefaultWord {
    unsigned addr;
    uint16_t value;
};

// Settings of a freshly programmed ECU for a four-cylinder LPG car.
constexpr DefaultWord kDefaults[] = {
    {0xF004, 1},    {0xF006, 1},    {0xF008, 1},    {0xF00A, 1},    {0xF00C, 0},
    {0xF00E, 0},    {0xF010, 1},    {0xF012, 204},  {0xF014, 409},  {0xF016, 613},
    {0xF018, 818},  {0xF01A, 1},    {0xF01C, 300},  {0xF01E, 35},   {0xF022, 1600},
    {0xF024, 15},   {0xF026, 2},    {0xF028, 1},    {0xF02A, 1800}, {0xF02C, 55},
    {0xF02E, 50},   {0xF030, 1},    {0xF032, 3},    {0xF034, 1},    {0xF038, 900},
    {0xF03A, 1},    {0xF03C, 6000}, {0xF03E, 1500}, {0xF040, 40},   {0xF042, 40},
    {0xF046, 625},  {0xF048, 1250}, {0xF04A, 1875}, {0xF04C, 2500}, {0xF04E, 3125},
    {0xF050, 1000}, {0xF052, 1000}, {0xF054, 1000}, {0xF056, 1000}, {0xF058, 1000},
    {0xF05A, 10000}, {0xF05C, 10000}, {0xF05E, 10000}, {0xF060, 10000}, {0xF062, 10000},
    {0xF1F6, 15},   {0xF1FA, 12},   {0xF1FC, 345},  {0xF1FE, 40},   {0xF200, 210},
    {0xF20A, 1000}, {0xF20C, 10000}, {0xF2A0, 1},   {0xF2A2, 1},    {0xF2A4, 255},
    {0xF2A6, 0},    {0xF2A8, 1},    {0xF2AC, 1},    {0xF2AE, 1},    {0xF2B0, 0},
    {0xF2B2, 1},    {0xF2B4, 1},    {0xF2B6, 0x7C15}, {0xF2B8, 0x0401}, {0xF2BA, 4711},
    {0xF2BC, 25},   {0xF2BE, 0},
};

// Axes and bodies of the tables, as runs of consecutive words.
struct TableRun {
    // Word i of the run lies at first + 2 * i and holds start + step * i; a step of 0 fills the
    // run with one value.
    unsigned first;
    int count;
    int start;
    int step;
};

// The twelve words at 0xF13E are not listed since their steps are uneven; kMapTinjAxis supplies
// them. They end just before the run at 0xF156, so that command 0x2A can read both axes and the
// body in one sweep.
constexpr TableRun kTables[] = {
    {0xF070, 4, 30, 20},      // MAPRPM pressure axis, kPa
    {0xF078, 12, 500, 500},   // MAPRPM speed axis
    {0xF090, 48, 100, 0},     // MAPRPM body
    {0xF0F4, 8, 20, 12},      // reducer temperature axis, degC + 20
    {0xF104, 9, 100, 0},      // reducer temperature corrections + 100
    {0xF118, 8, 20, 10},      // gas temperature axis
    {0xF128, 9, 100, 0},      // gas temperature corrections
    {0xF156, 6, 1000, 1000},  // MAP speed axis
    {0xF162, 72, 110, 0},     // MAP K body, percent
    {0xF210, 15, 50, 20},     // pressure axis
    {0xF22E, 15, 100, 0},     // pressure corrections
    {0xF24E, 20, 100, 100},   // injector axis
    {0xF276, 20, 100, 0},     // injector corrections
};

// MAP petrol-time axis, 0.01 ms.
constexpr uint16_t kMapTinjAxis[12] = {200, 250, 300, 350, 450, 600, 800, 1000, 1200, 1400, 1600, 1800};

constexpr double kPi = 3.14159265358979323846;

// One byte on the link's wire: start bit, eight data bits, stop bit at 19200 baud.
constexpr double kByteSeconds = 10.0 / 19200;

// Turns an EEPROM byte address into a word index: 0xF004 gives 2. Odd addresses and those outside
// the range give -1.
int Index(unsigned addr)
{
    if (addr < kEepromFirst || addr > kEepromLast || (addr & 1) != 0)
        return -1;
    return static_cast<int>((addr - kEepromFirst) / 2);
}

// Low byte first, so 0x1234 goes out as 34 12. Bits above the sixteenth are dropped.
void PushWord(std::vector<uint8_t> &out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

int MsLeft(double deadline)
{
    double left = deadline - FakeEcu::Now();
    if (left <= 0)
        return 0;
    // The added millisecond rounds up, so that 0.4 ms left does not become a zero timeout and a
    // busy loop. The cap keeps a distant deadline within int.
    return left > 60 ? 60000 : static_cast<int>(left * 1000) + 1;
}

// Self-learning: the sub-codes the ECU reports in order; a code marked
// ready waits for CMD_STUDY_READY before the run goes on.
struct StudyStep {
    uint8_t code;
    bool ready;
};
// studyIndex_ walks this table from the top. A ready entry is left only through command 0x42, the
// others by being polled once; the last entry has no successor, so the run stays there until
// command 0x44.
constexpr StudyStep kStudySteps[] = {
    {1, true},   {2, false},  {3, false},  {11, true},  {12, false}, {13, false},
    {21, false}, {22, false}, {23, false}, {24, false}, {31, true},  {32, false},
    {33, false}, {41, false},
};
constexpr int kStudyStepCount = sizeof kStudySteps / sizeof kStudySteps[0];

}  // namespace

double FakeEcu::Now()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The length byte counts the command and the data, and the checksum is the low byte of the sum of
// everything before it, header included. Frame(0x0F, 0x41, {0}) gives 0F 02 41 00 52. The length
// must fit one byte, so data may hold at most 254 bytes.
std::vector<uint8_t> FakeEcu::Frame(uint8_t header, uint8_t cmd, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> f;
    f.push_back(header);
    f.push_back(static_cast<uint8_t>(data.size() + 1));
    f.push_back(cmd);
    f.insert(f.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : f)
        sum += b;
    f.push_back(static_cast<uint8_t>(sum));
    return f;
}

FakeEcu::FakeEcu()
{
    const char text[] = "ZORV-IV LPG ECU V3.0 (fake)";
    // The terminating zero of the literal is left out of the reply.
    identText_.assign(text, text + sizeof text - 1);
    resetEeprom();
}

void FakeEcu::setIdentText(const std::vector<uint8_t> &text)
{
    std::lock_guard<std::mutex> lk(mx_);
    identText_ = text;
}

FakeEcu::~FakeEcu()
{
    stop();
}

// Overwrites master_ and slave_ without closing them, so both must be -1 or already closed on
// entry. Does not touch the link; the caller runs pointLink() afterwards.
bool FakeEcu::openLine()
{
    char name[128] = {};
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B19200);
    raw.c_cflag |= CLOCAL | CREAD;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, name, &raw, nullptr) != 0)
        return false;
    // Keeps both ends out of programs the test executes; an inherited slave descriptor would hold
    // the line open past a hang-up.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // takeInput() is called until nothing is left and writeAll() waits for room with its own
    // deadline; both need a master that returns EAGAIN instead of blocking.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    std::lock_guard<std::mutex> lk(wmx_);
    master_ = master;
    slave_ = slave;
    slavePath_ = name;
    lineFree_ = 0;
    return true;
}

// symlink() refuses an existing name, so the new link is made beside the old one and renamed over
// it. Whoever opens the path finds either the old target or the new one, never a gap. Needs
// slavePath_ from openLine(). Without a link path there is nothing to do, which counts as success.
bool FakeEcu::pointLink()
{
    if (linkPath_.empty())
        return true;
    const std::string fresh = linkPath_ + ".new";
    unlink(fresh.c_str());
    return symlink(slavePath_.c_str(), fresh.c_str()) == 0 && rename(fresh.c_str(), linkPath_.c_str()) == 0;
}

bool FakeEcu::start(int comNumber, const std::string &linkPath)
{
    // A second start while running succeeds and ignores its arguments.
    if (running_.load())
        return true;
    if (!openLine())
        return false;
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    knobFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (!linkPath.empty()) {
        struct stat st;
        // lstat() looks at the link itself, even a dangling one. linkPath_ is still empty here, so
        // the stop() below cannot delete the caller's file.
        if (lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            stop();
            return false;
        }
        linkPath_ = linkPath;
    } else if (comNumber >= 1 && comNumber <= 99) {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/zorv-fake-ecu-XXXXXX";
        // mkdtemp() replaces the X's in place, so pattern holds the real folder name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            stop();
            return false;
        }
        ownDir_ = pattern;
        linkPath_ = ownDir_ + "/line";
    }
    if (!pointLink()) {
        stop();
        return false;
    }
    if (comNumber >= 1 && comNumber <= 99) {
        comNumber_ = comNumber;
        std::string env = "ZORV_COM" + std::to_string(comNumber);
        // The old value is copied before setenv() replaces it; stop() puts it back, or removes the
        // variable if there was none.
        if (const char *old = std::getenv(env.c_str())) {
            hadEnv_ = true;
            oldEnv_ = old;
        }
        setenv(env.c_str(), linkPath_.c_str(), 1);
    }
    // Zero point of the simulated engine; the warm-up and the rev cycle count from here, and an
    // unplug does not reset it.
    t0_ = Now();
    // Both flags are raised before the thread exists, so a caller may unplug as soon as start()
    // returns.
    plugged_ = true;
    running_ = true;
    thread_ = std::thread([this] { serve(); });
    return true;
}

// Also undoes a start() that failed half way, which is why each part is released only if it is
// there. EEPROM, faults, log and knobs are kept for a later start.
void FakeEcu::stop()
{
    if (thread_.joinable()) {
        uint64_t one = 1;
        (void)::write(stopFd_, &one, sizeof one);
        // The descriptors may be closed only after the join, since the thread polls them.
        thread_.join();
    }
    running_ = false;
    // Setting each one to -1 keeps a repeated stop() from closing a number the process has reused.
    for (int *fd : {&stopFd_, &knobFd_, &master_, &slave_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    plugged_ = false;
    plugCv_.notify_all();
    if (!linkPath_.empty()) {
        unlink(linkPath_.c_str());
        linkPath_.clear();
    }
    // rmdir() removes only an empty folder, so the link inside has to go first.
    if (!ownDir_.empty()) {
        rmdir(ownDir_.c_str());
        ownDir_.clear();
    }
    if (comNumber_ != 0) {
        std::string env = "ZORV_COM" + std::to_string(comNumber_);
        if (hadEnv_)
            setenv(env.c_str(), oldEnv_.c_str(), 1);
        else
            unsetenv(env.c_str());
        comNumber_ = 0;
        hadEnv_ = false;
    }
}

bool FakeEcu::unplug(double seconds)
{
    if (!running_.load() || linkPath_.empty() || !plugged_.load())
        return false;
    // The pause is stored before the eventfd is raised, because the serving thread reads it on
    // waking. Zero and negative times become 0, as -1 stands for no request.
    unplugMs_ = seconds <= 0 ? 0 : static_cast<int>(seconds * 1000);
    uint64_t one = 1;
    (void)::write(knobFd_, &one, sizeof one);
    std::unique_lock<std::mutex> lk(plugMx_);
    // The serving thread does the work. This waits up to 5 s for it to finish a reply it may be
    // busy with, and gives false if the line is still up then.
    return plugCv_.wait_for(lk, std::chrono::seconds(5), [this] { return !plugged_.load(); });
}

bool FakeEcu::waitPlugged(double seconds) const
{
    std::unique_lock<std::mutex> lk(plugMx_);
    // stop() ends the wait early as well; the second look at plugged_ then makes the result false.
    return plugCv_.wait_for(lk, std::chrono::microseconds(static_cast<long long>(seconds * 1e6)),
                            [this] { return plugged_.load() || !running_.load(); }) &&
           plugged_.load();
}

// Closing the master hangs the line up for every slave descriptor: the
// program's reads see the end at once.
void FakeEcu::hangUp()
{
    // What the program wrote before the unplug was on the wire: it arrives.
    while (takeInput()) {
    }
    {
        // A sendRaw() on another thread either finishes first or finds master_ at -1; it cannot
        // write to a closed descriptor.
        std::lock_guard<std::mutex> lk(wmx_);
        ::close(master_);
        ::close(slave_);
        master_ = slave_ = -1;
    }
    unlink(linkPath_.c_str());
    // Half a request from before the unplug must not be joined to the first bytes on the new line.
    rx_.clear();
    {
        // Changing the flag under the waiters' mutex keeps the notify from falling between a
        // waiter's check and its sleep.
        std::lock_guard<std::mutex> lk(plugMx_);
        plugged_ = false;
    }
    plugCv_.notify_all();
}

bool FakeEcu::replug(double seconds)
{
    pollfd p{stopFd_, POLLIN, 0};
    // This poll is the unplugged pause itself: 0 means the whole time passed, while a raised
    // stopFd_ cuts it short.
    if (poll(&p, 1, static_cast<int>(seconds * 1000)) != 0)
        return false;  // stopped meanwhile (or poll failed): stay unplugged
    // The order matters, as pointLink() uses the slave path that openLine() has just stored. A
    // failure here ends the serving thread.
    if (!openLine() || !pointLink())
        return false;
    {
        std::lock_guard<std::mutex> lk(plugMx_);
        plugged_ = true;
    }
    plugCv_.notify_all();
    return true;
}

// Takes mx_, which is not recursive, so neither this nor words(), wordRange() and setEeprom() may
// be called with it held. Addresses that Index() rejects read as 0.
uint16_t FakeEcu::eeprom(unsigned addr) const
{
    std::lock_guard<std::mutex> lk(mx_);
    int i = Index(addr);
    return i < 0 ? 0 : eeprom_[i];
}

void FakeEcu::setEeprom(unsigned addr, uint16_t value)
{
    std::lock_guard<std::mutex> lk(mx_);
    int i = Index(addr);
    // Writes to odd or outside addresses are dropped silently.
    if (i >= 0)
        eeprom_[i] = value;
}

void FakeEcu::resetEeprom()
{
    std::lock_guard<std::mutex> lk(mx_);
    // Words that no table names stay 0.
    eeprom_.assign(kEepromWords, 0);
    for (const DefaultWord &d : kDefaults)
        eeprom_[Index(d.addr)] = d.value;
    // For the run {0xF070, 4, 30, 20} this stores 30, 50, 70 and 90 at 0xF070 to 0xF076.
    for (const TableRun &t : kTables)
        for (int i = 0; i < t.count; ++i)
            eeprom_[Index(t.first + 2 * i)] = static_cast<uint16_t>(t.start + t.step * i);
    for (int i = 0; i < 12; ++i)
        eeprom_[Index(0xF13E + 2 * i)] = kMapTinjAxis[i];
}

void FakeEcu::setFaultStatus(int statusByte, uint8_t value)
{
    std::lock_guard<std::mutex> lk(mx_);
    if (statusByte >= 0 && statusByte < 15)
        faults_[statusByte] = value;
}

// The code last reported by a poll, or the one command 0x42 has moved on to; 0 after command 0x44.
uint8_t FakeEcu::studyStep() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return studyCode_;
}

bool FakeEcu::gasMode() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return gas_;
}

std::vector<FakeEcuFrame> FakeEcu::received() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return log_;
}

size_t FakeEcu::receivedCount() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return log_.size();
}

std::vector<double> FakeEcu::liveReplyTimes() const
{
    std::lock_guard<std::mutex> lk(mx_);
    return liveTimes_;
}

void FakeEcu::clearLog()
{
    std::lock_guard<std::mutex> lk(mx_);
    log_.clear();
}

bool FakeEcu::waitFor(const std::function<bool(const std::vector<FakeEcuFrame> &)> &pred,
                      double seconds) const
{
    std::unique_lock<std::mutex> lk(mx_);
    auto until = std::chrono::steady_clock::now() +
                 std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    // pred runs with mx_ held, so it must judge by the log it is given and not call methods that
    // lock mx_. onFrame() wakes this wait for each frame, broken ones included.
    return logCv_.wait_until(lk, until, [&] { return pred(log_); });
}

bool FakeEcu::waitForCommand(uint8_t cmd, size_t count, double seconds) const
{
    return waitFor(
        [&](const std::vector<FakeEcuFrame> &log) {
            size_t n = 0;
            for (const FakeEcuFrame &f : log)
                if (f.good && f.cmd() == cmd)
                    ++n;
            return n >= count;
        },
        seconds);
}

void FakeEcu::setListener(std::function<void(const FakeEcuFrame &)> fn)
{
    std::lock_guard<std::mutex> lk(mx_);
    listener_ = std::move(fn);
}

// Returns true once all bytes are in the pseudo-terminal. The 5 s deadline matters only when its
// buffer is full because the program does not read.
bool FakeEcu::writeAll(const uint8_t *data, size_t n)
{
    double deadline = Now() + 5.0;
    // Paced, byte i of this write may leave only when the line has had the
    // time to carry it after the bytes before it.
    const bool paced = pace_.load();
    // Starting no earlier than lineFree_ lets consecutive writes share one line, so the pieces of
    // a reply together keep to the wire's rate.
    const double start = std::max(lineFree_, Now());
    size_t sent = 0;
    while (sent < n) {
        size_t chunk = n - sent;
        if (paced) {
            double now = Now();
            // Whole bytes the wire could have carried by now: 2 ms after start that is 3, since
            // each takes about 0.52 ms. With 1 sent, up to 2 more may go.
            size_t due = static_cast<size_t>((now - start) / kByteSeconds);
            if (due <= sent) {
                // Sleeps until the next byte has had its full time on the wire.
                std::this_thread::sleep_for(
                    std::chrono::duration<double>(start + (sent + 1) * kByteSeconds - now));
                continue;
            }
            chunk = std::min(chunk, due - sent);
        }
        ssize_t w = ::write(master_, data + sent, chunk);
        if (w > 0) {
            sent += static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd p{master_, POLLOUT, 0};
            if (poll(&p, 1, MsLeft(deadline)) <= 0 && Now() >= deadline)
                return false;
        } else {
            return false;
        }
    }
    if (paced)
        lineFree_ = start + n * kByteSeconds;
    return true;
}

bool FakeEcu::sendRaw(const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lk(wmx_);  // one writer at a time
    // Checked under the lock, since an unplug sets master_ to -1 under it. The bytes go out as
    // given, without frame or checksum; of the knobs only the pace applies.
    if (master_ < 0)
        return false;
    return writeAll(bytes.data(), bytes.size());
}

void FakeEcu::serve()
{
    for (;;) {
        // Built anew on each round because a replug changes master_.
        pollfd p[3] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}, {knobFd_, POLLIN, 0}};
        int r = poll(p, 3, -1);
        if (r < 0 && errno == EINTR)
            continue;
        // Stop is looked at first, so pending input or an unplug request cannot delay it.
        if (r < 0 || (p[1].revents & POLLIN) != 0)
            return;
        if ((p[2].revents & POLLIN) != 0) {
            // Reading resets the eventfd; otherwise poll() would return at once for ever.
            uint64_t count;
            (void)::read(knobFd_, &count, sizeof count);
            // Takes the request and clears it in one step, so it is carried out once.
            int ms = unplugMs_.exchange(-1);
            if (ms >= 0) {
                hangUp();
                if (!replug(ms / 1000.0))
                    return;
            }
            continue;
        }
        if ((p[0].revents & POLLIN) == 0)
            continue;
        takeInput();
    }
}

// Requests may arrive in any pieces: rx_ keeps an unfinished one between calls, and one read may
// complete several.
bool FakeEcu::takeInput()
{
    uint8_t buf[512];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0)
        return false;
    for (ssize_t i = 0; i < n; ++i) {
        uint8_t b = buf[i];
        // Between frames, bytes that are not a request header are skipped.
        if (rx_.empty()) {
            if (b != 0xF0 && b != 0xFA)
                continue;
        }
        rx_.push_back(b);
        // A length of 0 leaves no room for a command byte, so the start is dropped and the search
        // for a header begins again.
        if (rx_.size() >= 2 && rx_[1] == 0) {
            rx_.clear();
            continue;
        }
        // Header, length byte and checksum come on top of the length: F0 01 00 F1 is complete at 1
        // + 3 = 4 bytes.
        if (rx_.size() >= 2 && rx_.size() == static_cast<size_t>(rx_[1]) + 3) {
            std::vector<uint8_t> frame;
            // Empties rx_ for the next request before this one is handled.
            frame.swap(rx_);
            onFrame(frame);
        }
    }
    return true;
}

void FakeEcu::onFrame(const std::vector<uint8_t> &frame)
{
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < frame.size(); ++i)
        sum += frame[i];
    FakeEcuFrame rec;
    rec.t = Now();
    rec.bytes = frame;
    rec.good = static_cast<uint8_t>(sum) == frame.back();
    std::function<void(const FakeEcuFrame &)> listener;
    {
        std::lock_guard<std::mutex> lk(mx_);
        log_.push_back(rec);
        // Copied so that it runs without mx_ and may query or change the fake. It must not call
        // stop() or unplug(), which wait for the very thread it runs on.
        listener = listener_;
    }
    logCv_.notify_all();
    if (listener)
        listener(rec);
    if (!rec.good || frame[0] != 0xF0)
        return;  // the bootloader entry (0xFA) and broken frames get no answer

    uint8_t cmd = frame[2];
    std::vector<uint8_t> data(frame.begin() + 3, frame.end() - 1);
    // Reads a low-byte-first word at byte offset i of the request; one that is not wholly there
    // counts as 0.
    auto word = [&](size_t i) -> unsigned {
        return i + 1 < data.size() ? data[i] | (data[i + 1] << 8) : 0;
    };
    std::vector<uint8_t> out;
    switch (cmd) {
    case 0x00: {
        {
            std::lock_guard<std::mutex> lk(mx_);
            out = identText_;
        }
        reply(cmd, out, identHeader_.load());
        return;
    }
    case 0x01:
        reply(cmd, liveData());
        return;
    case 0x02:
        reply(cmd, liveStatus());
        return;
    case 0x04:
        PushWord(out, 0x1234);
        PushWord(out, 1024);
        PushWord(out, 512);
        break;
    case 0x11:
        // The order of the list is the order in the reply and differs from address order in
        // places, so it must not be sorted.
        out = words({0xF004, 0xF006, 0xF00A, 0xF008, 0xF2AC, 0xF2A0, 0xF2A2, 0xF00C, 0xF00E,
                     0xF010, 0xF012, 0xF014, 0xF016, 0xF018, 0xF01A, 0xF01C, 0xF01E});
        break;
    case 0x14:
        out = words({0xF022, 0xF024, 0xF026, 0xF028, 0xF02A, 0xF030, 0xF02C, 0xF02E, 0xF032,
                     0xF034, 0xF2A6, 0xF2A8, 0xF2AE, 0xF2B0, 0xF2B2, 0xF2BE});
        break;
    case 0x17:
        out = words({0xF038, 0xF03A, 0xF03C, 0xF03E, 0xF040, 0xF042, 0xF2B4, 0xF2BC});
        break;
    case 0x1A:
        out = wordRange(0xF046, 15);
        for (uint8_t b : words({0xF20A, 0xF20C}))
            out.push_back(b);
        break;
    case 0x21:
        // 4 + 12 + 48 words: both axes and the body lie back to back.
        out = wordRange(0xF070, 64);
        break;
    case 0x24:
        // Four separate runs, because the EEPROM has other words between them that the reply
        // leaves out.
        out = wordRange(0xF0F4, 8);
        for (uint8_t b : wordRange(0xF104, 9))
            out.push_back(b);
        for (uint8_t b : wordRange(0xF118, 8))
            out.push_back(b);
        for (uint8_t b : wordRange(0xF128, 9))
            out.push_back(b);
        break;
    case 0x27:
        out = wordRange(0xF210, 30);
        break;
    case 0x28:
        out = wordRange(0xF24E, 40);
        break;
    case 0x2A:
        // 12 + 6 + 72 words: petrol-time axis, speed axis and body.
        out = wordRange(0xF13E, 90);
        for (uint8_t b : words({0xF2A4}))
            out.push_back(b);
        break;
    case 0x2D:
        out = words({0xF2B6, 0xF2B8, 0xF2BA});
        break;
    case 0x31: {
        // These requests toggle, so sending one twice restores the earlier state. Other words
        // change nothing and are still echoed.
        std::lock_guard<std::mutex> lk(mx_);
        if (word(0) == 0x0050)
            gas_ = !gas_;
        else if (word(0) == 0x3500)
            gasTest_ = !gasTest_;
        out = data;
        break;
    }
    case 0x32: {
        // Must come before the lock, as words() takes mx_ itself.
        out = words({0xF1FA, 0xF1FC, 0xF1FE, 0xF200});
        std::lock_guard<std::mutex> lk(mx_);
        out.insert(out.end(), faults_, faults_ + 15);
        break;
    }
    case 0x33: {
        std::lock_guard<std::mutex> lk(mx_);
        for (uint8_t &f : faults_)
            f = 0;
        out.push_back(0);
        break;
    }
    case 0x41: {
        uint8_t s = studyStartStatus_.load();
        std::lock_guard<std::mutex> lk(mx_);
        // A run under way answers 0xFF whatever the knob says. Otherwise the knob's value is the
        // answer, and only 0 starts a run.
        if (studying_) {
            s = 0xFF;
        } else if (s == 0) {
            studying_ = true;
            studyIndex_ = 0;
            studyWaitReady_ = false;
            studyCode_ = kStudySteps[0].code;
        }
        out.push_back(s);
        break;
    }
    case 0x42: {
        std::lock_guard<std::mutex> lk(mx_);
        // Has to be worked out before the flag is cleared below. 0 means the ready was expected:
        // after code 1 has been polled, this answers 0 and moves on to code 2. At other times it
        // answers 1 and changes nothing.
        out.push_back(studying_ && studyWaitReady_ ? 0 : 1);
        if (studying_ && studyWaitReady_) {
            studyWaitReady_ = false;
            if (studyIndex_ + 1 < kStudyStepCount)
                studyCode_ = kStudySteps[++studyIndex_].code;
        }
        break;
    }
    case 0x43:
        out = studyPoll();
        break;
    case 0x44: {
        std::lock_guard<std::mutex> lk(mx_);
        // 0 if there was a run to end, 0xFF if not. Later polls report code 0.
        out.push_back(studying_ ? 0 : 0xFF);
        studying_ = false;
        studyCode_ = 0;
        break;
    }
    case 0x5A:
        // A non-zero status from the knob leaves the settings untouched.
        if (restoreStatus_.load() == 0)
            resetEeprom();
        out.push_back(restoreStatus_.load());
        break;
    case 0x68: {
        // Each address is returned with its value, so the program can match them. A request with
        // one address gets 0 and 0 for the second pair.
        unsigned a = word(0), b = word(2);
        PushWord(out, a);
        PushWord(out, eeprom(a));
        PushWord(out, b);
        PushWord(out, eeprom(b));
        break;
    }
    case 0x6A:
        // Data too short for an address and a value writes nothing, though it is echoed all the
        // same.
        if (data.size() >= 4)
            setEeprom(word(0), static_cast<uint16_t>(word(2)));
        out = data;
        break;
    case 0x6C: {
        if (data.empty())
            return;
        unsigned n = data[0];
        unsigned addr = data.size() >= 3 ? data[1] | (data[2] << 8) : 0;
        // The second condition stops at the last whole word present, whatever count the request
        // claims. 02 04 F0 05 00 07 00 stores 5 at 0xF004 and 7 at 0xF006, and the reply is 02 04
        // F0.
        for (unsigned i = 0; i < n && 3 + 2 * i + 1 < data.size(); ++i)
            setEeprom(addr + 2 * i, static_cast<uint16_t>(data[3 + 2 * i] | (data[4 + 2 * i] << 8)));
        out.assign(data.begin(), data.begin() + (data.size() < 3 ? data.size() : 3));
        break;
    }
    default:
        return;  // the ECU does not answer codes it does not know
    }
    reply(cmd, out);
}

// Last stop for every answer. The command has already taken effect by now, so a knob here spoils
// only what the program hears. Runs on the serving thread, whose sleeps also hold up the requests
// that follow.
void FakeEcu::reply(uint8_t cmd, const std::vector<uint8_t> &data, uint8_t header)
{
    if (silent_.load() || lostCmd_.load() == cmd)
        return;
    if (delayMs_.load() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
    if (altHeader_.load())
        header = 0xF3;
    std::vector<uint8_t> f = Frame(header, cmd, data);
    // Framed anew so that length and checksum agree with the shortened data; only the amount of
    // data is wrong.
    if (shortCmd_.load() == cmd && !data.empty())
        f = Frame(header, cmd, std::vector<uint8_t>(data.begin(), data.end() - 1));
    // Comes after the last framing, which would otherwise put the right checksum back. 0xFF wraps
    // to 0.
    if (badSum_.load())
        f.back() = static_cast<uint8_t>(f.back() + 1);
    std::vector<uint8_t> junk;
    if (noise_.load()) {
        // Garbage with header bytes and large lengths in it.
        std::lock_guard<std::mutex> lk(mx_);
        // 3 to 8 bytes. The generator starts from a fixed seed and runs on from reply to reply, so
        // the same sequence of noisy replies gets the same garbage. The first two bytes look like
        // a frame start of length 240.
        int n = 3 + static_cast<int>(rng_ % 6);
        for (int i = 0; i < n; ++i) {
            rng_ = rng_ * 1664525u + 1013904223u;
            uint8_t b = static_cast<uint8_t>(rng_ >> 24);
            if (i == 0)
                b = (rng_ & 0x100) != 0 ? 0x0F : 0xF3;
            else if (i == 1)
                b = 0xF0;
            junk.push_back(b);
        }
    }
    // Held over garbage and both halves, so that a sendRaw() cannot slip its bytes in between. mx_
    // is taken inside it further down; code holding mx_ must therefore not go on to take wmx_.
    std::lock_guard<std::mutex> wlk(wmx_);
    if (!junk.empty())
        writeAll(junk.data(), junk.size());
    size_t len = truncate_.load() ? f.size() / 2 : f.size();
    if (split_.load() && len > 2) {
        size_t cut = len / 2;
        writeAll(f.data(), cut);
        std::this_thread::sleep_for(std::chrono::milliseconds(splitGapMs_.load()));
        writeAll(f.data() + cut, len - cut);
    } else {
        writeAll(f.data(), len);
    }
    // Truncated replies are not counted; short ones and those with a wrong checksum are.
    if (cmd == 0x01 && len == f.size()) {
        double t = Now();
        lastLiveAt_.store(t);
        liveReplies_.fetch_add(1);
        std::lock_guard<std::mutex> lk(mx_);
        liveTimes_.push_back(t);
    }
}

std::vector<uint8_t> FakeEcu::words(std::initializer_list<unsigned> addrs) const
{
    std::vector<uint8_t> out;
    for (unsigned a : addrs)
        PushWord(out, eeprom(a));
    return out;
}

// Each word is locked on its own, so a setEeprom() from another thread may fall in the middle of a
// range.
std::vector<uint8_t> FakeEcu::wordRange(unsigned first, int count) const
{
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i)
        PushWord(out, eeprom(first + 2 * i));
    return out;
}

// Live data of an engine that idles and revs up for 3 s of every 12.
std::vector<uint8_t> FakeEcu::liveData()
{
    // Frozen, t is 0 and all the sines below rest: the speed reads 820 each time.
    double t = frozen_.load() ? 0.0 : Now() - t0_;
    double phase = std::fmod(t, 12.0);
    // Half a sine over seconds 9 to 12 of the cycle: at t = 10.5 rev is 1 and the speed about
    // 3420, give or take the wobble.
    double rev = phase < 9.0 ? 0.0 : std::sin((phase - 9.0) / 3.0 * kPi);
    double wobble = std::sin(t * 7.3) * 15.0;
    unsigned rpm = static_cast<unsigned>(820 + wobble + rev * 2600);
    unsigned tinjPetrol = static_cast<unsigned>(280 + rev * 420 + std::sin(t * 3.1) * 6);
    bool gas;
    {
        std::lock_guard<std::mutex> lk(mx_);
        gas = gas_;
    }
    // 12 percent longer than on petrol, in whole numbers: 280 gives 313. 0 while on petrol.
    unsigned tinjGas = gas ? tinjPetrol * 112 / 100 : 0;
    unsigned map = static_cast<unsigned>(34 + rev * 45);
    unsigned pgas = static_cast<unsigned>(108 + std::sin(t * 0.7) * 3);
    unsigned lambda1 = static_cast<unsigned>(100 + std::sin(t * 2.0) * 80);
    unsigned lambda2 = static_cast<unsigned>(100 + std::sin(t * 2.0 + 1.0) * 80);
    unsigned kNow = 1000 + static_cast<unsigned>(rev * 80);
    unsigned bNow = 10000;
    unsigned reducerCell = 5, gasCell = 3;
    unsigned pressureCell = 4, injectorCell = rev > 0.3 ? 9 : 3;
    std::vector<uint8_t> out;
    // The order is the reply's layout. The last two words pack two cells each: 5 and 3 become
    // 0x53, and 4 with 3 becomes 0x0304, sent as 04 03.
    for (unsigned v : {rpm, tinjPetrol, tinjGas, map, pgas, lambda1, lambda2, kNow, bNow,
                       (reducerCell << 4) | gasCell, pressureCell | (injectorCell << 8)})
        PushWord(out, v);
    return out;
}

// Reducer warming up from 20 to 75 degC over the first minute, 13.8 V supply.
std::vector<uint8_t> FakeEcu::liveStatus()
{
    double t = Now() - t0_;
    // The second 20 is the offset that keeps temperatures positive on the wire. After 30 s this is
    // 40 + 27 = 67, meaning 47 degC.
    unsigned reducer = 20 + 20 + static_cast<unsigned>(t < 60 ? t * 55 / 60 : 55);
    unsigned gasTemp = 30 + 20;
    unsigned power = static_cast<unsigned>(13.8 * 204.6 / 3.10203208556);
    bool gas;
    {
        std::lock_guard<std::mutex> lk(mx_);
        gas = gas_;
    }
    // A lamp is lit when its bit is 0: gas or petrol mode, level above 3/5.
    uint8_t status = 0x80 | (gas ? 0x40 : 0x20) | 0x10 | 0x01;
    uint8_t injectors = 0x0F;
    std::vector<uint8_t> out;
    PushWord(out, reducer);
    PushWord(out, gasTemp);
    PushWord(out, power);
    // 0xD1 on gas and 0xB1 on petrol: the two modes swap which of bits 0x20 and 0x40 is 0.
    out.push_back(status);
    out.push_back(injectors);
    PushWord(out, 0);
    return out;
}

std::vector<uint8_t> FakeEcu::studyPoll()
{
    std::lock_guard<std::mutex> lk(mx_);
    std::vector<uint8_t> out;
    // Without a run the reply is the single code byte.
    if (!studying_) {
        out.push_back(studyCode_);
        return out;
    }
    const StudyStep &step = kStudySteps[studyIndex_];
    studyCode_ = step.code;
    out.push_back(step.code);
    // Adds 64 words, or 128 bytes; with base 800 the speeds run from 800 to 1575 and the times
    // from 900 to 993. The longest reply, for code 41, has 143 data bytes and so fits the one-byte
    // length.
    auto rows = [&](unsigned base) {
        for (int i = 0; i < 32; ++i)
            PushWord(out, base + 25 * i);  // engine speed row
        for (int i = 0; i < 32; ++i)
            PushWord(out, 900 + 3 * i);    // petrol time row, ticks
    };
    switch (step.code) {
    case 11:
        PushWord(out, 820);
        PushWord(out, 905);
        rows(800);
        break;
    case 21:
        PushWord(out, 830);
        PushWord(out, 930);
        rows(810);
        break;
    case 31:
        PushWord(out, 825);
        PushWord(out, 915);
        PushWord(out, 1012);
        rows(805);
        break;
    case 41:
        for (unsigned v : {2u, 1u, 1000u, 10000u, 600u, 1500u, 900u})
            PushWord(out, v);
        rows(815);
        break;
    default:
        break;
    }
    // The move comes after the reply is built, so each code is reported at least once. A ready
    // step repeats on every poll until command 0x42, which is accepted only after this flag is
    // set, that is, after the step has been polled.
    if (step.ready)
        studyWaitReady_ = true;
    else if (studyIndex_ + 1 < kStudyStepCount)
        ++studyIndex_;
    return out;
}

}  // namespace zorvtest
