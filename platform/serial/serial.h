// Serial ports on POSIX termios, addressed by COM number (the RS-232 calls)
// or, for the flash programmer, through SerialPort.
//
// Thread rules: every call may come from any thread; calls on one COM number
// are serialised by that port's own lock, except that a blocking read or wait
// does not hold the port against writers. A bad argument returns a negative
// code from ComStatus and changes nothing.
//
// Exclusive use: a device is opened with TIOCEXCL and an advisory flock, so no
// two programs drive one port. Inside one program a COM number is one port:
// opening it again reconfigures it.
//
// COM table: COM1-COM4 are /dev/ttyS0-3, COM5-COM10 /dev/ttyUSB0-5, COM11-COM15
// /dev/ttyACM0-4; ComTableSet (the settings file) and the environment variable
// ZORV_COMn=/path override any entry, the environment last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum ComStatus {
    kComOk = 0,
    kComErrBadPort = -2,       // COM number outside 1..99, or no device for it
    kComErrNotOpen = -3,       // the port is not open in this program
    kComErrNoDevice = -4,      // the device does not exist or cannot be opened
    kComErrInUse = -5,         // another program holds the device
    kComErrConfig = -6,        // the line settings were refused (not a serial device)
    kComErrTimeout = -7,       // nothing (or not everything) moved before the time-out
    kComErrIo = -8,            // the device failed or vanished (unplugged adapter)
    kComErrBadArgument = -9,   // null buffer, bad baud rate, parity, data or stop bits
};

// Short English text of a ComStatus code, for messages.
const char *ComErrorText(int status);

// ---- RS-232 calls by COM number ----
// deviceName: "" or null takes the COM table's device; otherwise a path.
// parity: 0 none, 1 odd, 2 even. dataBits 5..8, stopBits 1..2.
// Queue sizes are accepted and kept; the kernel's queues are used.
int OpenComConfig(int port, const char *deviceName, long baud, int parity, int dataBits,
                  int stopBits, int inQueueSize, int outQueueSize);
// 9600 baud, 8N1, 512-byte queues.
int OpenCom(int port, const char *deviceName);
// Closing a closed port returns kComErrNotOpen and is harmless.
int CloseCom(int port);

int GetInQLen(int port);   // bytes waiting to be read, or a negative code
int GetOutQLen(int port);  // bytes not yet sent, or a negative code
// One byte (0..255) within the port's time-out, or a negative code.
int ComRdByte(int port);
// Writes one byte; returns 1, or a negative code. Waits at most the time-out
// for the device to take it.
int ComWrtByte(int port, int byte);
// Reads up to count bytes, waiting at most the time-out for all of them;
// returns the number read (fewer on time-out) or a negative code.
int ComRd(int port, char *buffer, size_t count);
// Writes count bytes within the time-out; returns the number written or a
// negative code (kComErrTimeout when fewer went out).
int ComWrt(int port, const char *buffer, size_t count);
int FlushInQ(int port);
int FlushOutQ(int port);
#define LWRS_HWHANDSHAKE_OFF 0
#define LWRS_HWHANDSHAKE_CTS_RTS 1
int SetCTSMode(int port, int mode);
// Time-out of the reads and writes above, in seconds (>= 0).
int SetComTime(int port, double seconds);
// Sleeps until input is queued (returns its length > 0), the time passes (0),
// ComWakeWaiters is called for the port (0), or an error (negative).
int ComWaitInput(int port, double seconds);
// Makes every ComWaitInput on the port return at once.
int ComWakeWaiters(int port);

// ---- COM table ----
// The device path for a COM number, or "" when the number is outside 1..99.
std::string ComDevicePath(int port);
// Overrides one entry (empty path: back to the default).
int ComTableSet(int port, const std::string &path);

// ---- A single port object, for the flash programmer ----
// name: "COMn" (through the COM table) or a device path.
class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Raw 8N1 at baud, no flow control, DTR and RTS low, both queues purged.
    int open(const std::string &name, long baud);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Writes all bytes; waits for them to leave within writeTimeoutMs per byte
    // (0: no limit). Returns n or a negative code.
    int write(const uint8_t *data, size_t n, int writeTimeoutMsPerByte);
    // Returns at once with what is queued, at most max bytes (0 if none).
    int readAvailable(uint8_t *data, size_t max);
    // Sleeps until input is queued or seconds pass; returns queued length or 0.
    int waitInput(double seconds);
    int queued() const;
    int purge();
    int setLines(bool dtr, bool rts);

private:
    int fd_ = -1;
};
