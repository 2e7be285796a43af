// SerialPort: one port driven by one thread, on the same device layer as the
// COM calls (so it is exclusive against them too).
#include "platform/serial/serial.h"

#include "platform/serial/serial_device.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// "COMn" (any case, n 1..99) gives n; anything else 0.
int ComNumberOf(const std::string &name) {
    if (name.size() < 4 || name.size() > 5)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    }
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 99 && name[3] != '0' ? n : 0;
}

} // namespace

SerialPort::~SerialPort() {
    close();
}

int SerialPort::open(const std::string &name, long baud) {
    SerialLine line;
    line.baud = baud;
    if (SerialCheckLine(line) != kComOk)
        return kComErrBadArgument;
    std::string path = name;
    if (int com = ComNumberOf(name); com != 0)
        path = ComDevicePath(com);
    if (path.empty())
        return kComErrBadPort;

    close();
    int fd = -1;
    int r = SerialOpenDevice(path, &fd);
    if (r != kComOk)
        return r;
    r = SerialApplyLine(fd, line);
    if (r == kComOk)
        r = SerialSetModemLines(fd, false, false);
    if (r == kComOk)
        r = SerialFlush(fd, TCIOFLUSH);
    if (r != kComOk) {
        SerialCloseDevice(fd);
        return r;
    }
    fd_ = fd;
    return kComOk;
}

void SerialPort::close() {
    if (fd_ < 0)
        return;
    // Writes have drained already; flushing the output here would throw away
    // bytes the peer has not read yet (a pseudo-terminal keeps them for it).
    SerialFlush(fd_, TCIFLUSH);
    SerialCloseDevice(fd_);
    fd_ = -1;
}

int SerialPort::write(const uint8_t *data, size_t n, int writeTimeoutMsPerByte) {
    if ((!data && n > 0) || n > INT_MAX || writeTimeoutMsPerByte < 0)
        return kComErrBadArgument;
    if (fd_ < 0)
        return kComErrNotOpen;
    long long deadline = -1;
    if (writeTimeoutMsPerByte > 0)
        deadline = SerialNowMs() + static_cast<long long>(n) * writeTimeoutMsPerByte;
    size_t sent = 0;
    while (sent < n) {
        int r = SerialWriteSome(fd_, data + sent, n - sent);
        if (r < 0)
            return r;
        sent += static_cast<size_t>(r);
        if (sent == n)
            break;
        int w = SerialPoll(fd_, POLLOUT, nullptr, 0, deadline);
        if (w == 0)
            return kComErrTimeout;
        if (w < 0)
            return w;
    }
    // The drain counts against the same deadline: an adapter that stops
    // sending ends the write with a time-out instead of holding it for good.
    for (;;) {
        int q = SerialOutQLen(fd_);
        if (q < 0)
            return q;
        if (q == 0)
            return static_cast<int>(n);
        if (deadline >= 0 && SerialNowMs() >= deadline)
            return kComErrTimeout;
        SerialSleepMs(1);
    }
}

int SerialPort::readAvailable(uint8_t *data, size_t max) {
    if (!data && max > 0)
        return kComErrBadArgument;
    if (fd_ < 0)
        return kComErrNotOpen;
    if (max == 0) {
        int q = SerialInQLen(fd_);
        return q < 0 ? q : 0;
    }
    return SerialReadSome(fd_, data, max);
}

int SerialPort::waitInput(double seconds) {
    if (std::isnan(seconds))
        return kComErrBadArgument;
    if (fd_ < 0)
        return kComErrNotOpen;
    long long deadline = -1;
    if (seconds >= 0)
        deadline = SerialNowMs() + static_cast<long long>(std::llround(std::fmin(seconds, 1e7) * 1000.0));
    for (;;) {
        int q = SerialInQLen(fd_);
        if (q != 0)
            return q;
        int w = SerialPoll(fd_, POLLIN, nullptr, 0, deadline);
        if (w <= 0)
            return w;
    }
}

int SerialPort::queued() const {
    if (fd_ < 0)
        return kComErrNotOpen;
    return SerialInQLen(fd_);
}

int SerialPort::purge() {
    if (fd_ < 0)
        return kComErrNotOpen;
    return SerialFlush(fd_, TCIOFLUSH);
}

int SerialPort::setLines(bool dtr, bool rts) {
    if (fd_ < 0)
        return kComErrNotOpen;
    return SerialSetModemLines(fd_, dtr, rts);
}
