// Serial ports on POSIX termios, addressed by COM number (the RS-232 calls)
// or, for the flash programmer, through SerialPort.
//
// Thread rules: every call may come from any thread; calls on one COM number
// are serialised by that port's own lock, except that a blocking read or wait
// does not hold the port against writers. CloseCom (or an OpenComConfig that
// moves the COM number to another device) cuts short the reads, writes and
// waits under way on the port; they return what they had, or kComErrNotOpen.
// A bad argument returns a negative code from ComStatus and changes nothing.
//
// A device that vanishes (unplugged adapter, closed pseudo-terminal master)
// gives kComErrIo from reads, writes, waits and GetInQLen.
//
// Exclusive use: a device is opened with TIOCEXCL and an advisory flock, so no
// two programs drive one port. Inside one program a COM number is one port:
// opening it again reconfigures it (the same device stays open; another device
// is opened first, then the old one closed). An open that gets as far as the
// device and fails there leaves the COM number closed.
//
// COM table: COM1-COM4 are /dev/ttyS0-3, COM5-COM10 /dev/ttyUSB0-5, COM11-COM15
// /dev/ttyACM0-4; ComTableSet (the settings file) and the environment variable
// ZORV_COMn=/path override any entry, the environment last; COM16-COM99 have
// no device unless overridden. The environment is read at every open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum ComStatus {
    kComOk = 0,
    kComErrBadPort = -2,       // COM number outside 1..99, or no device for it
    kComErrNotOpen = -3,       // the port is not open in this program
    kComErrNoDevice = -4,      // the device does not exist or cannot be opened
    kComErrInUse = -5,         // another program (or another open in this one) holds the device
    kComErrConfig = -6,        // the line settings were refused (not a serial device)
    kComErrTimeout = -7,       // nothing (or not everything) moved before the time-out
    kComErrIo = -8,            // the device failed or vanished (unplugged adapter)
    kComErrBadArgument = -9,   // null buffer, bad baud rate, parity, data or stop bits
};

// Short English text of a ComStatus code, for messages.
const char *ComErrorText(int status);

// The baud rates a port can be opened at.
constexpr long kComMinBaud = 50;
constexpr long kComMaxBaud = 4000000;

// ---- RS-232 calls by COM number ----
// deviceName: "" or null takes the COM table's device; otherwise a path.
// parity: 0 none, 1 odd, 2 even. dataBits 5..8, stopBits 1..2.
// Queue sizes (>= 0) are accepted and kept; the kernel's queues are used.
// Baud rates 50 .. 4000000: the usual ones (9600 .. 115200, 230400, ...)
// through termios, others as a custom rate, which a device may refuse
// (kComErrConfig); outside that range kComErrBadArgument.
// Every open sets the time-out back to 10 s and the handshake off.
int OpenComConfig(int port, const char *deviceName, long baud, int parity, int dataBits,
                  int stopBits, int inQueueSize, int outQueueSize);
// 9600 baud, 8N1, 512-byte queues.
int OpenCom(int port, const char *deviceName);
// Closing a closed port returns kComErrNotOpen and is harmless.
int CloseCom(int port);

int GetInQLen(int port);   // bytes waiting to be read, or a negative code
int GetOutQLen(int port);  // bytes not yet sent, or a negative code
// One byte (0..255) within the port's time-out, or a negative code
// (kComErrTimeout when none came).
int ComRdByte(int port);
// Writes the low 8 bits of byte; returns 1, or a negative code. Waits at most
// the time-out for the device to take it.
int ComWrtByte(int port, int byte);
// Reads up to count bytes, waiting at most the time-out for all of them;
// returns the number read (fewer on time-out) or a negative code.
int ComRd(int port, char *buffer, size_t count);
// Writes count bytes within the time-out; returns the number written or a
// negative code (kComErrTimeout when fewer went out). "Written" means taken by
// the kernel; GetOutQLen tells what has not left yet.
int ComWrt(int port, const char *buffer, size_t count);
int FlushInQ(int port);
int FlushOutQ(int port);
#define LWRS_HWHANDSHAKE_OFF 0
#define LWRS_HWHANDSHAKE_CTS_RTS 1
int SetCTSMode(int port, int mode);
// Time-out of the reads and writes above, in seconds (>= 0; 0: take what is
// there and do not wait). Default 10 s.
int SetComTime(int port, double seconds);
// Sleeps until input is queued (returns its length > 0), the time passes (0),
// ComWakeWaiters is called for the port (0), or an error (negative).
// seconds >= 0. Does not hold the port lock while it sleeps. Any number of
// threads may wait on one port; each sleeps until its own wake, so a waiter
// that comes after a wake sleeps even while others are still leaving theirs.
int ComWaitInput(int port, double seconds);
// Makes every ComWaitInput on the port return at once. A wake while no one
// waits is kept: the next ComWaitInput returns 0 at once (so a wake between a
// waiter's last look at its work and its wait is never lost).
int ComWakeWaiters(int port);

// ---- Holders: which part of this program drives a COM number ----
// Two parts of Zorv-IV drive ports (the ECU link and the OBD reader). Each
// takes a COM number here before it opens it and gives it back once it has
// closed it; neither opens, probes or closes a port that the other holds.
// A holder is a positive tag, one per part (below). The record is advisory:
// the RS-232 calls above do not look at it.
enum ComHolderTag { kComHolderEcuLink = 1, kComHolderObdReader = 2 };
// Takes port for holder: kComOk when it was free or holder has it already,
// kComErrInUse (nothing changed) when another holder has it.
int ComHoldPort(int port, int holder);
// Gives port back: kComOk; kComErrInUse when another holder has it and
// kComErrNotOpen when no one does (nothing changed either way).
int ComReleasePort(int port, int holder);
// The holder of port: 0 when none or for a COM number outside 1..99.
int ComPortHolder(int port);

// ---- COM table ----
// The device path for a COM number, or "" when the number is outside 1..99
// or has no device.
std::string ComDevicePath(int port);
// Overrides one entry (empty path: back to the default).
int ComTableSet(int port, const std::string &path);

// ---- A single port object, for the flash programmer ----
// name: "COMn" (any case, through the COM table) or a device path.
// One thread drives a SerialPort. It is exclusive like the COM calls: it
// cannot open a device that a COM number (or another program) holds.
// Calls on a closed port return kComErrNotOpen; a vanished device kComErrIo.
class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Raw 8N1 at baud (as for OpenComConfig), no flow control, DTR and RTS low (ignored by devices
    // without modem lines), both queues purged. Closes a port already open.
    int open(const std::string &name, long baud);
    // Drops unread input and closes (written bytes have drained); harmless when closed.
    void close();
    bool isOpen() const { return fd_ >= 0; }
    // Writes all bytes and waits until they have left the line (the output
    // queue is empty), all within n times writeTimeoutMsPerByte ms (0: no
    // limit). Returns n or a negative code (kComErrTimeout).
    int write(const uint8_t *data, size_t n, int writeTimeoutMsPerByte);
    // Returns at once with what is queued, at most max bytes (0 if none), or a
    // negative code.
    int readAvailable(uint8_t *data, size_t max);
    // Sleeps until input is queued or seconds pass (< 0: no limit); returns the
    // queued length, 0, or a negative code.
    int waitInput(double seconds);
    int queued() const;  // bytes waiting, or a negative code
    int purge();         // drops both queues
    // Drives DTR and RTS; kComOk also on devices without modem lines.
    int setLines(bool dtr, bool rts);

private:
    int fd_ = -1;
};
