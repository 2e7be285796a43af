// Internal: the termios device layer shared by the COM calls and SerialPort.
// Not part of the public face; include only from platform/serial/*.cpp.
#pragma once

#include <string>
#include <sys/types.h>

struct SerialLine {
    long baud = 9600;
    int parity = 0;   // 0 none, 1 odd, 2 even
    int dataBits = 8;
    int stopBits = 1;
    bool ctsRts = false;
};

// kComOk when the settings are ones the device layer can apply.
int SerialCheckLine(const SerialLine &line);

// Opens path for exclusive use: O_NOCTTY|O_NONBLOCK, a character device,
// flock(LOCK_EX|LOCK_NB) and TIOCEXCL. *fd gets the descriptor on kComOk.
int SerialOpenDevice(const std::string &path, int *fd);
// Gives up the exclusive hold and closes fd.
void SerialCloseDevice(int fd);
// Whether path names the device that fd has open.
bool SerialSameDevice(int fd, const std::string &path);

// Raw mode with the line settings, CLOCAL|CREAD, no software flow control.
int SerialApplyLine(int fd, const SerialLine &line);
// Sets a rate that has no termios constant (serial_custom_rate.cpp).
int SerialSetCustomRate(int fd, long baud);
int SerialSetHandshake(int fd, bool ctsRts);
// Drives DTR and RTS; devices without modem lines (ptys) are not an error.
int SerialSetModemLines(int fd, bool dtr, bool rts);

// Bytes waiting in the input queue, or kComErrIo when the device vanished.
int SerialInQLen(int fd);
int SerialOutQLen(int fd);
// queue: TCIFLUSH, TCOFLUSH or TCIOFLUSH.
int SerialFlush(int fd, int queue);

// Reads what is queued, at most max bytes: the count (0 if none) or kComErrIo.
int SerialReadSome(int fd, unsigned char *buf, size_t max);
// Writes what the device takes now: the count (0 if it is full) or kComErrIo.
int SerialWriteSome(int fd, const unsigned char *buf, size_t n);

// Monotonic milliseconds, for deadlines.
long long SerialNowMs();
void SerialSleepMs(int ms);
// Sleeps until fd shows events (POLLIN or POLLOUT), one of the extra
// descriptors becomes readable, or deadlineMs passes (< 0: no limit).
// Returns 1 for fd ready, 2 + i for extra[i] readable, 0 on time-out,
// kComErrIo when fd hung up or failed.
int SerialPoll(int fd, short events, const int *extra, int extraCount, long long deadlineMs);
