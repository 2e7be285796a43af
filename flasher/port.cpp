// The serial port of the programmer: open, close, block writes with a progress
// dot, and reads with a deadline.
#include "flasher/flasher.h"

#include "platform/sys/settings.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBitsPerByte = 10;  // 8N1: start, eight data bits, stop

} // namespace

bool ParseBaudRate(const char *text, long *baud)
{
    if (!text || !*text)
        return false;
    long value = 0;
    for (const char *c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        value = value * 10 + (*c - '0');
        if (value > kComMaxBaud)
            return false;
    }
    if (value < kComMinBaud)
        return false;
    *baud = value;
    return true;
}

int WriteTimeoutMsPerByte(long baud)
{
    if (baud <= 0)
        return 1;
    long ms = 19200 / baud;
    long wireMs = (kBitsPerByte * 1000 + baud - 1) / baud;
    if (ms < wireMs)
        ms = wireMs;
    return ms < 1 ? 1 : static_cast<int>(ms);
}

int ReplyTimeoutMs(long baud, unsigned n)
{
    if (baud <= 0)
        baud = 1;
    // Rounds up to whole milliseconds: 4 bytes at 9600 baud take 4.17 ms, counted as 5, so the
    // default margin gives 2010 ms in all.
    long long wireMs = (static_cast<long long>(n) * kBitsPerByte * 1000 + baud - 1) / baud;
    long long ms = 2 * wireMs + stFlasherTiming.iReplyMarginMs;
    return ms > 0x7fffffff ? 0x7fffffff : static_cast<int>(ms);
}

void ApplyComSettings()
{
    const ZorvSettings &settings = ZorvSettingsGet();
    for (int n = 1; n <= ZORV_SETTINGS_MAX_COM; ++n)
        if (!settings.comDevice[n].empty())
            ComTableSet(n, settings.comDevice[n]);
}

int OpenConnection(ComDevice *pComDev, const char *pInterfaceName, const char *pBaudRate)
{
    long baud = 0;
    if (!pComDev || !pInterfaceName || !*pInterfaceName || !ParseBaudRate(pBaudRate, &baud))
        return kComErrBadArgument;
    int status = pComDev->port.open(pInterfaceName, baud);
    if (status != kComOk)
        return status;
    pComDev->lBaud = baud;
    pComDev->iWriteMsPerByte = WriteTimeoutMsPerByte(baud);
    pComDev->uiUnansweredBytes = 0;
    return kComOk;
}

void CloseConnection(ComDevice *ComDev)
{
    if (!ComDev->port.isOpen())
        return;
    ComDev->port.purge();
    ComDev->port.close();
}

int WriteSerial(ComDevice *ComDev, const unsigned char *buf, int n)
{
    ConsolePrint(".");
    if (n <= 0)
        return 0;
    int written = ComDev->port.write(buf, static_cast<size_t>(n), ComDev->iWriteMsPerByte);
    // A short count is reported as a time-out, while a negative one is itself the error code.
    if (written != n)
        return FailureReport("GetLastError() == ERROR_IO_PENDING (writing %d bytes: %s)", n,
                             ComErrorText(written < 0 ? written : kComErrTimeout));
    ComDev->uiUnansweredBytes += static_cast<unsigned>(n);
    return 0;
}

int ReadSerial(ComDevice *ComDev, unsigned char *buf, int max)
{
    if (max <= 0)
        return 0;
    int got = ComDev->port.readAvailable(buf, static_cast<size_t>(max));
    if (got < 0)
        return FailureReport("ErrorFlags == 0 (reading: %s)", ComErrorText(got));
    return got;
}

// Sleeps in the port's wait between pieces of the reply; never reads more
// than n, so the next reply stays queued.
int ReadBytes(ComDevice *ComDev, unsigned char *buf, int n, const char *what)
{
    if (n <= 0)
        return 0;
    // Has to be computed before the count is cleared: after a 4-byte header, a 96-byte reply gets
    // the time for 100 bytes.
    int timeoutMs = ReplyTimeoutMs(ComDev->lBaud, ComDev->uiUnansweredBytes + static_cast<unsigned>(n));
    ComDev->uiUnansweredBytes = 0;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int got = 0;
    for (;;) {
        int r = ReadSerial(ComDev, buf + got, n - got);
        if (r < 0)
            return r;
        got += r;
        // Tested before the deadline, so a reply completed by this read is accepted even if time
        // has just run out.
        if (got == n)
            return 0;
        auto left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0)
            return FailureReport("no reply from the device: %s (%d of %d bytes within %d ms)", what,
                                 got, n, timeoutMs);
        // A result that is not negative just loops: the next read collects what came, and the
        // deadline decides when to stop.
        int waited = ComDev->port.waitInput(left);
        if (waited < 0)
            return FailureReport("ErrorFlags == 0 (waiting for %s: %s)", what, ComErrorText(waited));
    }
}
