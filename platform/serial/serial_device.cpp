// The termios device layer: open for exclusive use, line settings, queues,
// non-blocking reads and writes and the deadline wait behind every blocking
// call of the COM layer and of SerialPort.
#include "platform/serial/serial_device.h"

#include "platform/serial/serial.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

struct BaudEntry {
    long rate;
    speed_t speed;
};

// The rates termios has constants for; others go through SerialSetCustomRate.
constexpr BaudEntry kBaudTable[] = {
    {50, B50},         {75, B75},           {110, B110},         {134, B134},
    {150, B150},       {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},     {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000}, {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// A linear search that writes *speed only on a match. On a miss the variable stays unset, so the
// caller must fill it before use.
bool BaudSpeed(long rate, speed_t *speed) {
    for (const BaudEntry &e : kBaudTable) {
        if (e.rate == rate) {
            *speed = e.speed;
            return true;
        }
    }
    return false;
}

// A termios call that failed: EIO means the device went away, anything
// else that the device is not a serial line we can drive.
int TermiosError() {
    return errno == EIO || errno == ENXIO || errno == ENODEV ? kComErrIo : kComErrConfig;
}

// Polls with a zero time-out, so it never sleeps. The kernel reports hang-up and error flags
// whatever events are asked for; plain readable data does not count. This tells an empty queue
// from a device that is gone. A failed poll counts as not hung up.
bool HungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do {
        r = poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace

// SerialApplyLine indexes its size table by dataBits - 5, so the 5 to 8 range here also keeps that
// index within 0 to 3.
int SerialCheckLine(const SerialLine &line) {
    if (line.baud < kComMinBaud || line.baud > kComMaxBaud)
        return kComErrBadArgument;
    if (line.parity < 0 || line.parity > 2)
        return kComErrBadArgument;
    if (line.dataBits < 5 || line.dataBits > 8)
        return kComErrBadArgument;
    if (line.stopBits < 1 || line.stopBits > 2)
        return kComErrBadArgument;
    return kComOk;
}

// *fd is written only on success; each failure after the open closes the descriptor first. Line
// settings are left alone, so callers follow up with SerialApplyLine.
int SerialOpenDevice(const std::string &path, int *fd) {
    if (path.empty())
        return kComErrNoDevice;
    int d;
    do {
        // Without O_NONBLOCK the open itself could wait for carrier, and later reads and writes
        // could block past the caller's deadline.
        d = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (d < 0 && errno == EINTR);
    if (d < 0)
        return errno == EBUSY ? kComErrInUse : kComErrNoDevice;

    struct stat st;
    if (fstat(d, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(d);
        return kComErrConfig;
    }
    termios t;
    if (tcgetattr(d, &t) != 0) {
        // Taken before close, which may overwrite errno.
        int r = TermiosError();
        ::close(d);
        return r;
    }
    // The advisory lock holds against every other open file description,
    // also a second open inside this program; TIOCEXCL keeps out programs
    // that do not look at locks (it does not bind root).
    if (flock(d, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(d);
        return kComErrInUse;
    }
    // From here on another open of this terminal fails with EBUSY, which the open above turns into
    // kComErrInUse.
    ioctl(d, TIOCEXCL);
    *fd = d;
    return kComOk;
}

void SerialCloseDevice(int fd) {
    if (fd < 0)
        return;
    // The exclusive mark belongs to the terminal, not to this descriptor, so it is lifted while fd
    // is still open.
    ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool SerialSameDevice(int fd, const std::string &path) {
    struct stat open, named;
    if (fstat(fd, &open) != 0 || stat(path.c_str(), &named) != 0)
        return false;
    // Compares device numbers, not names, so a symbolic link to the open device matches too.
    // OpenComConfig relies on this to change settings in place, as a second open would run into
    // the port's own lock.
    return S_ISCHR(named.st_mode) && open.st_rdev == named.st_rdev;
}

int SerialApplyLine(int fd, const SerialLine &line) {
    if (SerialCheckLine(line) != kComOk)
        return kComErrBadArgument;
    speed_t speed;
    bool standard = BaudSpeed(line.baud, &speed);
    if (!standard)
        speed = B38400;  // replaced below
    termios t;
    if (tcgetattr(fd, &t) != 0)
        return TermiosError();
    // Raw mode leaves IXOFF, IXANY, INPCK, CSTOPB and CRTSCTS as the previous user set them, hence
    // the explicit clearing that follows.
    cfmakeraw(&t);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    // Indexed from five bits up: 7 data bits give kSize[2], which is CS7.
    static constexpr tcflag_t kSize[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSize[line.dataBits - 5] | CLOCAL | CREAD;
    if (line.parity != 0) {
        t.c_cflag |= PARENB;
        t.c_iflag |= INPCK;
        if (line.parity == 1)
            t.c_cflag |= PARODD;
    }
    if (line.stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (line.ctsRts)
        t.c_cflag |= CRTSCTS;
    // With both at zero a read returns at once with what is queued; all waiting is left to
    // SerialPoll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        return TermiosError();
    // The custom rate must come last: it reads the settings back and changes only the speed, so an
    // earlier call would be undone by tcsetattr.
    return standard ? kComOk : SerialSetCustomRate(fd, line.baud);
}

int SerialSetHandshake(int fd, bool ctsRts) {
    termios t;
    if (tcgetattr(fd, &t) != 0)
        return TermiosError();
    if (ctsRts)
        t.c_cflag |= CRTSCTS;
    else
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    if (tcsetattr(fd, TCSANOW, &t) != 0)
        return TermiosError();
    return kComOk;
}

int SerialSetModemLines(int fd, bool dtr, bool rts) {
    int set = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
    // Each line lands in exactly one mask: dtr true and rts false give set = TIOCM_DTR and clear =
    // TIOCM_RTS. With both true, clear is 0 and its request is skipped.
    int clear = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
    for (auto [request, bits] : {std::pair<unsigned long, int>{TIOCMBIS, set}, {TIOCMBIC, clear}}) {
        if (bits == 0 || ioctl(fd, request, &bits) == 0)
            continue;
        if (errno == EIO || errno == ENXIO || errno == ENODEV)
            return kComErrIo;
        // ENOTTY or EINVAL: the device has no modem lines (a pseudo-terminal).
    }
    return kComOk;
}

int SerialInQLen(int fd) {
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0)
        return kComErrIo;
    // Checked only on an empty queue, so bytes that arrived before a hang-up are still counted.
    if (n == 0 && HungUp(fd))
        return kComErrIo;
    return n;
}

int SerialOutQLen(int fd) {
    int n = 0;
    if (ioctl(fd, TIOCOUTQ, &n) != 0)
        return kComErrIo;
    return n;
}

int SerialFlush(int fd, int queue) {
    if (tcflush(fd, queue) != 0)
        return TermiosError();
    return kComOk;
}

int SerialReadSome(int fd, unsigned char *buf, size_t max) {
    if (max == 0)
        return 0;
    if (max > INT_MAX)
        max = INT_MAX;
    for (;;) {
        ssize_t r = ::read(fd, buf, max);
        if (r > 0)
            return static_cast<int>(r);
        if (r == 0)  // no data in raw mode, or end of file: the terminal hung up
            return HungUp(fd) ? kComErrIo : 0;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            return 0;
        return kComErrIo;
    }
}

int SerialWriteSome(int fd, const unsigned char *buf, size_t n) {
    if (n == 0)
        return 0;
    if (n > INT_MAX)
        n = INT_MAX;
    for (;;) {
        ssize_t r = ::write(fd, buf, n);
        // May be fewer than n; callers advance by the count and poll for POLLOUT before trying
        // again.
        if (r >= 0)
            return static_cast<int>(r);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN)
            return 0;
        return kComErrIo;
    }
}

long long SerialNowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SerialSleepMs(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep writes the time left back into ts, so a signal does not lengthen the sleep.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The deadline is an absolute SerialNowMs value, so signals and repeated calls do not extend it.
// When several descriptors are ready, fd wins over the extras, and a lower extra index over a
// higher one.
int SerialPoll(int fd, short events, const int *extra, int extraCount, long long deadlineMs) {
    pollfd p[4];
    if (extraCount < 0 || extraCount > 3)
        return kComErrBadArgument;
    for (;;) {
        p[0] = {fd, events, 0};
        for (int i = 0; i < extraCount; ++i)
            p[1 + i] = {extra[i], POLLIN, 0};
        int waitMs = -1;
        if (deadlineMs >= 0) {
            long long left = deadlineMs - SerialNowMs();
            // A deadline already past still polls once without sleeping, so a ready fd beats the
            // time-out. Waits beyond INT_MAX milliseconds, about 24.8 days, are slept in pieces.
            waitMs = left <= 0 ? 0 : left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        int r = poll(p, static_cast<nfds_t>(1 + extraCount), waitMs);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return kComErrIo;
        }
        // Tested before the requested events, so a hang-up is reported even when POLLIN is set
        // with it.
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            return kComErrIo;
        if (p[0].revents & events)
            return 1;
        for (int i = 0; i < extraCount; ++i) {
            if (p[1 + i].revents)
                return 2 + i;
        }
        // After a shortened wait the deadline is still ahead, and the loop polls again.
        if (deadlineMs >= 0 && SerialNowMs() >= deadlineMs)
            return 0;
    }
}
