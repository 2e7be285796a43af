#include "tests/fakes/pty/fake_pty.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace zorvtest {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineAfter(double seconds) {
    return Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

// Milliseconds left until deadline, for poll(); 0 once it has passed.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Under one millisecond left counts as 0, so PollUntil polls without sleeping until the
    // deadline itself has passed.
    if (left.count() <= 0)
        return 0;
    // The cast rounds down, so 2.7 ms becomes 2 and the added 1 makes poll wait 3 instead of
    // waking early; the cap keeps the value within an int.
    return left.count() > 60000 ? 60000 : static_cast<int>(left.count()) + 1;
}

// Waits for events on fd until deadline; true when they came.
bool PollUntil(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, MsLeft(deadline));
        // A hang-up or error also ends the wait with true, so that the caller's next read or write
        // meets the real error.
        if (r > 0)
            return (p.revents & events) != 0 || (p.revents & (POLLHUP | POLLERR)) != 0;
        if (r < 0 && errno == EINTR)
            continue;
        // A time-out may come before the deadline, because one wait is capped at 60 s.
        if (r == 0 && Clock::now() < deadline)
            continue;
        return false;
    }
}

} // namespace

FakePty::FakePty(int comNumber) {
    char name[128] = {};
    termios raw{};
    // Raw mode keeps the terminal layer from echoing or translating binary bytes such as 0x0D or
    // 0x03.
    cfmakeraw(&raw);
    cfsetspeed(&raw, B19200);
    raw.c_cflag |= CLOCAL | CREAD;
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Without O_NONBLOCK a read or write could block for good and the deadlines would have no
    // effect.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    slavePath_ = name;
    if (comNumber >= 1 && comNumber <= 99) {
        comNumber_ = comNumber;
        envName_ = "ZORV_COM" + std::to_string(comNumber);
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        if (const char *old = std::getenv(envName_.c_str())) {
            hadEnv_ = true;
            oldEnv_ = old;
        }
        setenv(envName_.c_str(), slavePath_.c_str(), 1);
    }
}

FakePty::~FakePty() {
    hangUp();
    if (slave_ >= 0)
        ::close(slave_);
    if (!linkPath_.empty())
        unlink(linkPath_.c_str());
    if (!envName_.empty()) {
        if (hadEnv_)
            setenv(envName_.c_str(), oldEnv_.c_str(), 1);
        else
            unsetenv(envName_.c_str());
    }
}

bool FakePty::write(const void *data, size_t n) {
    auto deadline = DeadlineAfter(5.0);
    const auto *p = static_cast<const uint8_t *>(data);
    while (n > 0 && master_ >= 0) {
        ssize_t w = ::write(master_, p, n);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            // The 5 s cover the whole buffer; progress does not extend them.
            if (!PollUntil(master_, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    // Zero bytes count as written, even after hangUp.
    return n == 0;
}

bool FakePty::write(std::initializer_list<uint8_t> bytes) {
    return write(bytes.begin(), bytes.size());
}

bool FakePty::write(const std::vector<uint8_t> &bytes) {
    return write(bytes.data(), bytes.size());
}

bool FakePty::write(std::string_view text) {
    return write(text.data(), text.size());
}

std::vector<uint8_t> FakePty::readExact(size_t n, double seconds) {
    std::vector<uint8_t> out;
    auto deadline = DeadlineAfter(seconds);
    while (out.size() < n && master_ >= 0) {
        uint8_t buf[512];
        // Asking for no more than is still missing leaves later bytes queued for the next call.
        size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
        ssize_t r = ::read(master_, buf, want);
        if (r > 0) {
            out.insert(out.end(), buf, buf + r);
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else if (r < 0 && errno == EAGAIN) {
            if (!PollUntil(master_, POLLIN, deadline))
                break;
        } else {
            // EIO: no slave descriptor is open (cannot happen while we hold ours).
            break;
        }
    }
    return out;
}

std::vector<uint8_t> FakePty::readAvailable() {
    std::vector<uint8_t> out;
    while (master_ >= 0) {
        uint8_t buf[512];
        ssize_t r = ::read(master_, buf, sizeof buf);
        if (r > 0)
            out.insert(out.end(), buf, buf + r);
        else if (r < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return out;
}

bool FakePty::waitReadable(double seconds) {
    return master_ >= 0 && PollUntil(master_, POLLIN, DeadlineAfter(seconds));
}

bool FakePty::linkAs(const std::string &path) {
    if (slavePath_.empty() || !linkPath_.empty())
        return false;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && (!S_ISLNK(st.st_mode) || unlink(path.c_str()) != 0))
        return false;
    if (symlink(slavePath_.c_str(), path.c_str()) != 0)
        return false;
    linkPath_ = path;
    return true;
}

void FakePty::hangUp() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

} // namespace zorvtest
