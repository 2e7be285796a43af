// The RS-232 calls by COM number. Each COM number is one port record with its
// own lock. Blocking calls hold the port by a use count, not by the lock, and
// sleep in poll() on the device and on the port's abort eventfd, raised while
// the device is being closed so that no call is left polling a descriptor
// that goes away. A ComWaitInput also sleeps on an eventfd of its own thread,
// which ComWakeWaiters raises for each waiter asleep at that moment; so a
// waiter that comes after a wake never finds a descriptor raised for others.
#include "platform/serial/serial.h"

#include "platform/serial/serial_device.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kMaxCom = 99;
constexpr long long kDefaultTimeoutMs = 10000;
constexpr double kMaxSeconds = 1e7;  // longer waits are cut to this (115 days)

// A ComWaitInput under way: its thread's wake descriptor, and whether a wake
// has raised it.
struct Sleeper {
    int fd;
    bool raised = false;
};

struct ComPort {
    std::mutex lock;
    std::condition_variable idle;  // uses ended, or a retire finished
    int fd = -1;
    int abortFd = -1;
    SerialLine line;
    int inQueueSize = 0;
    int outQueueSize = 0;
    long long timeoutMs = kDefaultTimeoutMs;
    int users = 0;  // blocking calls under way
    bool retiring = false;
    uint64_t wakeCount = 0;  // ComWakeWaiters calls so far
    uint64_t wakeSeen = 0;   // wakes that a waiter has returned on
    std::vector<Sleeper *> sleepers;  // the ComWaitInput calls under way
};

ComPort gPorts[kMaxCom + 1];

using Lock = std::unique_lock<std::mutex>;

bool ValidPort(int port) {
    return port >= 1 && port <= kMaxCom;
}

void RaiseFd(int efd) {
    uint64_t one = 1;
    while (::write(efd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void LowerFd(int efd) {
    uint64_t count;
    while (::read(efd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

// The calling thread's wake descriptor, made on its first wait and closed
// when the thread ends; -1 when none can be made.
int ThreadWakeFd() {
    struct Holder {
        int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ~Holder() {
            if (fd >= 0)
                ::close(fd);
        }
    };
    thread_local Holder holder;
    return holder.fd;
}

long long SecondsToMs(double seconds) {
    if (seconds > kMaxSeconds)
        seconds = kMaxSeconds;
    return static_cast<long long>(std::llround(seconds * 1000.0));
}

bool IsOpen(const ComPort &p) {
    return p.fd >= 0 && !p.retiring;
}

// Lock held, port open. Cuts short every blocking call, waits until they have
// left, then closes the device (outside the lock: a close may wait for the
// last output to leave).
void RetireDevice(ComPort &p, Lock &lk) {
    p.retiring = true;
    RaiseFd(p.abortFd);
    p.idle.wait(lk, [&] { return p.users == 0; });
    int fd = p.fd;
    p.fd = -1;
    lk.unlock();
    SerialCloseDevice(fd);
    lk.lock();
    LowerFd(p.abortFd);
    p.retiring = false;
    p.idle.notify_all();
}

// Lock held, port open: closes the device and the port's eventfd.
void ClosePort(ComPort &p, Lock &lk) {
    RetireDevice(p, lk);
    ::close(p.abortFd);
    p.abortFd = -1;
    p.wakeCount = p.wakeSeen = 0;
}

// Lock held. Registers a blocking call; its descriptors stay valid until EndUse.
int BeginUse(ComPort &p) {
    if (!IsOpen(p))
        return kComErrNotOpen;
    ++p.users;
    return kComOk;
}

void EndUse(ComPort &p) {
    if (--p.users == 0)
        p.idle.notify_all();
}

// Reads up to count bytes before the port's time-out; for ComRd and ComRdByte.
int ReadWithTimeout(int port, unsigned char *buf, size_t count) {
    ComPort &p = gPorts[port];
    Lock lk(p.lock);
    if (int r = BeginUse(p); r != kComOk)
        return r;
    int fd = p.fd;
    int abortFd = p.abortFd;
    long long deadline = SerialNowMs() + p.timeoutMs;
    lk.unlock();

    size_t got = 0;
    int status = kComOk;
    while (got < count) {
        int r = SerialReadSome(fd, buf + got, count - got);
        if (r < 0) {
            status = r;
            break;
        }
        got += static_cast<size_t>(r);
        if (got == count)
            break;
        int w = SerialPoll(fd, POLLIN, &abortFd, 1, deadline);
        if (w == 0)
            break;
        if (w < 0 || w == 2) {
            status = w < 0 ? w : kComErrNotOpen;
            break;
        }
    }

    lk.lock();
    EndUse(p);
    return got > 0 ? static_cast<int>(got) : status;
}

// Writes count bytes before the port's time-out: count, or a negative code.
int WriteWithTimeout(int port, const unsigned char *buf, size_t count) {
    ComPort &p = gPorts[port];
    Lock lk(p.lock);
    if (int r = BeginUse(p); r != kComOk)
        return r;
    int fd = p.fd;
    int abortFd = p.abortFd;
    long long deadline = SerialNowMs() + p.timeoutMs;
    lk.unlock();

    size_t sent = 0;
    int status = kComOk;
    while (sent < count) {
        int r = SerialWriteSome(fd, buf + sent, count - sent);
        if (r < 0) {
            status = r;
            break;
        }
        sent += static_cast<size_t>(r);
        if (sent == count)
            break;
        int w = SerialPoll(fd, POLLOUT, &abortFd, 1, deadline);
        if (w == 0 || w < 0 || w == 2) {
            status = w == 0 ? kComErrTimeout : w < 0 ? w : kComErrNotOpen;
            break;
        }
    }

    lk.lock();
    EndUse(p);
    return sent == count ? static_cast<int>(count) : status;
}

// A short call on an open port under its lock: fn(port record).
template <typename Fn>
int WithOpenPort(int port, Fn fn) {
    if (!ValidPort(port))
        return kComErrBadPort;
    ComPort &p = gPorts[port];
    Lock lk(p.lock);
    if (!IsOpen(p))
        return kComErrNotOpen;
    return fn(p);
}

} // namespace

const char *ComErrorText(int status) {
    switch (status) {
    case kComOk:
        return "no error";
    case kComErrBadPort:
        return "no such COM port";
    case kComErrNotOpen:
        return "port not open";
    case kComErrNoDevice:
        return "device not found or cannot be opened";
    case kComErrInUse:
        return "port in use by another program";
    case kComErrConfig:
        return "line settings refused (not a serial device)";
    case kComErrTimeout:
        return "time-out";
    case kComErrIo:
        return "device failed or was removed";
    case kComErrBadArgument:
        return "bad argument";
    default:
        return "unknown serial error";
    }
}

int OpenComConfig(int port, const char *deviceName, long baud, int parity, int dataBits,
                  int stopBits, int inQueueSize, int outQueueSize) {
    if (!ValidPort(port))
        return kComErrBadPort;
    SerialLine line;
    line.baud = baud;
    line.parity = parity;
    line.dataBits = dataBits;
    line.stopBits = stopBits;
    if (SerialCheckLine(line) != kComOk || inQueueSize < 0 || outQueueSize < 0)
        return kComErrBadArgument;
    std::string path = deviceName && *deviceName ? std::string(deviceName) : ComDevicePath(port);
    if (path.empty())
        return kComErrBadPort;

    ComPort &p = gPorts[port];
    Lock lk(p.lock);
    p.idle.wait(lk, [&] { return !p.retiring; });

    // A failed open leaves the COM number closed, whatever it held before.
    if (p.fd >= 0 && SerialSameDevice(p.fd, path)) {
        if (int r = SerialApplyLine(p.fd, line); r != kComOk) {
            ClosePort(p, lk);
            return r;
        }
    } else {
        int fd = -1;
        int r = SerialOpenDevice(path, &fd);
        if (r == kComOk) {
            r = SerialApplyLine(fd, line);
            if (r != kComOk)
                SerialCloseDevice(fd);
        }
        if (r == kComOk && p.abortFd < 0) {
            p.abortFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
            if (p.abortFd < 0) {
                SerialCloseDevice(fd);
                r = kComErrIo;
            }
        }
        if (r != kComOk) {
            if (p.fd >= 0)
                ClosePort(p, lk);
            return r;
        }
        if (p.fd >= 0)
            RetireDevice(p, lk);
        p.fd = fd;
    }
    p.line = line;
    p.inQueueSize = inQueueSize;
    p.outQueueSize = outQueueSize;
    p.timeoutMs = kDefaultTimeoutMs;
    return kComOk;
}

int OpenCom(int port, const char *deviceName) {
    return OpenComConfig(port, deviceName, 9600, 0, 8, 1, 512, 512);
}

int CloseCom(int port) {
    if (!ValidPort(port))
        return kComErrBadPort;
    ComPort &p = gPorts[port];
    Lock lk(p.lock);
    p.idle.wait(lk, [&] { return !p.retiring; });
    if (p.fd < 0)
        return kComErrNotOpen;
    ClosePort(p, lk);
    return kComOk;
}

int GetInQLen(int port) {
    return WithOpenPort(port, [](ComPort &p) { return SerialInQLen(p.fd); });
}

int GetOutQLen(int port) {
    return WithOpenPort(port, [](ComPort &p) { return SerialOutQLen(p.fd); });
}

int ComRdByte(int port) {
    if (!ValidPort(port))
        return kComErrBadPort;
    unsigned char byte = 0;
    int r = ReadWithTimeout(port, &byte, 1);
    if (r == 1)
        return byte;
    return r == 0 ? kComErrTimeout : r;
}

int ComWrtByte(int port, int byte) {
    if (!ValidPort(port))
        return kComErrBadPort;
    unsigned char b = static_cast<unsigned char>(byte & 0xFF);
    return WriteWithTimeout(port, &b, 1);
}

int ComRd(int port, char *buffer, size_t count) {
    if (!ValidPort(port))
        return kComErrBadPort;
    if ((!buffer && count > 0) || count > INT_MAX)
        return kComErrBadArgument;
    return ReadWithTimeout(port, reinterpret_cast<unsigned char *>(buffer), count);
}

int ComWrt(int port, const char *buffer, size_t count) {
    if (!ValidPort(port))
        return kComErrBadPort;
    if ((!buffer && count > 0) || count > INT_MAX)
        return kComErrBadArgument;
    return WriteWithTimeout(port, reinterpret_cast<const unsigned char *>(buffer), count);
}

int FlushInQ(int port) {
    return WithOpenPort(port, [](ComPort &p) { return SerialFlush(p.fd, TCIFLUSH); });
}

int FlushOutQ(int port) {
    return WithOpenPort(port, [](ComPort &p) { return SerialFlush(p.fd, TCOFLUSH); });
}

int SetCTSMode(int port, int mode) {
    if (!ValidPort(port))
        return kComErrBadPort;
    if (mode != LWRS_HWHANDSHAKE_OFF && mode != LWRS_HWHANDSHAKE_CTS_RTS)
        return kComErrBadArgument;
    return WithOpenPort(port, [mode](ComPort &p) {
        bool on = mode == LWRS_HWHANDSHAKE_CTS_RTS;
        int r = SerialSetHandshake(p.fd, on);
        if (r == kComOk)
            p.line.ctsRts = on;
        return r;
    });
}

int SetComTime(int port, double seconds) {
    if (!ValidPort(port))
        return kComErrBadPort;
    if (!(seconds >= 0.0))  // also refuses NaN
        return kComErrBadArgument;
    long long ms = SecondsToMs(seconds);
    return WithOpenPort(port, [ms](ComPort &p) {
        p.timeoutMs = ms;
        return kComOk;
    });
}

int ComWaitInput(int port, double seconds) {
    if (!ValidPort(port))
        return kComErrBadPort;
    if (!(seconds >= 0.0))
        return kComErrBadArgument;
    Sleeper me{ThreadWakeFd()};
    if (me.fd < 0)
        return kComErrIo;
    ComPort &p = gPorts[port];
    Lock lk(p.lock);
    if (int r = BeginUse(p); r != kComOk)
        return r;
    p.sleepers.push_back(&me);
    const int fd = p.fd;
    const int extra[2] = {me.fd, p.abortFd};
    const uint64_t start = p.wakeSeen;
    const long long deadline = SerialNowMs() + SecondsToMs(seconds);

    int result;
    for (;;) {
        if (p.retiring) {
            result = kComErrNotOpen;
            break;
        }
        if (p.wakeCount > start) {
            p.wakeSeen = p.wakeCount;
            result = 0;
            break;
        }
        int queued = SerialInQLen(fd);
        if (queued != 0) {
            result = queued;
            break;
        }
        lk.unlock();
        int w = SerialPoll(fd, POLLIN, extra, 2, deadline);
        lk.lock();
        if (w <= 0) {
            result = w;
            break;
        }
    }

    std::erase(p.sleepers, &me);
    if (me.raised)
        LowerFd(me.fd);  // clean for the thread's next wait
    EndUse(p);
    return result;
}

int ComWakeWaiters(int port) {
    return WithOpenPort(port, [](ComPort &p) {
        ++p.wakeCount;
        for (Sleeper *s : p.sleepers) {
            if (!s->raised) {
                RaiseFd(s->fd);
                s->raised = true;
            }
        }
        return kComOk;
    });
}
