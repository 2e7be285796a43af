// Pauses, the monotonic clock and the local date and time.
#include "platform/sys/sys.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

// The longest pause, as DelayWithEventProcessing has it: far beyond any
// caller, and within what a time_t holds.
static constexpr double kSysMaxDelaySeconds = 365.0 * 24 * 3600;

int Delay(double seconds)
{
    // isfinite also turns away NaN, which the test for negative values would let through.
    if (!std::isfinite(seconds) || seconds < 0) return kSysErrBadArgument;
    seconds = std::fmin(seconds, kSysMaxDelaySeconds);
    // Sleep against an absolute deadline so that signals do not stretch the pause.
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    double whole = std::floor(seconds);
    until.tv_sec += static_cast<time_t>(whole);
    until.tv_nsec += static_cast<long>((seconds - whole) * 1e9);
    // tv_nsec must stay below one second or clock_nanosleep refuses the time. A pause of 2.75 s
    // from a tv_nsec of 400000000 gives 1150000000, which becomes one more second and 150000000.
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    // The error comes back as the return value, not in errno. After a signal the same deadline is
    // used again, so the time already slept counts.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    return kSysOk;
}

// Seconds from an arbitrary start, so only the difference of two calls means anything; setting the
// wall clock does not make it jump.
double Timer(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

static void SysLocalNow(struct tm *out)
{
    time_t now = time(nullptr);
    localtime_r(&now, out);
}

int CVI_GetSystemTime(int *hours, int *minutes, int *seconds)
{
    if (!hours || !minutes || !seconds) return kSysErrBadArgument;
    struct tm now;
    SysLocalNow(&now);
    *hours = now.tm_hour;
    *minutes = now.tm_min;
    *seconds = now.tm_sec;
    return kSysOk;
}

// tm_mon counts from 0 and tm_year from 1900, so a raw 0 and 125 come out as month 1 of 2025.
int GetSystemDate(int *month, int *day, int *year)
{
    if (!month || !day || !year) return kSysErrBadArgument;
    struct tm now;
    SysLocalNow(&now);
    *month = now.tm_mon + 1;
    *day = now.tm_mday;
    *year = now.tm_year + 1900;
    return kSysOk;
}

// The buffer belongs to the calling thread and the next call there overwrites it, so copy a text
// that must last.
const char *DateStr(void)
{
    thread_local char text[40];
    struct tm now;
    SysLocalNow(&now);
    snprintf(text, sizeof text, "%02d-%02d-%04d", now.tm_mon + 1, now.tm_mday,
             now.tm_year + 1900);
    return text;
}

const char *TimeStr(void)
{
    thread_local char text[40];
    struct tm now;
    SysLocalNow(&now);
    snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

// The texts are string literals: the caller must neither free nor change them. A status without a
// case still gives a printable text, not null.
const char *SysErrorText(int status)
{
    switch (status) {
    case kSysOk: return "no error";
    case kSysErrBadArgument: return "bad argument";
    case kSysErrNotFound: return "not found";
    case kSysErrAccess: return "permission denied";
    case kSysErrExists: return "target already exists";
    case kSysErrIo: return "input/output error";
    case kSysErrFormat: return "not a number";
    case kSysErrRange: return "number out of range";
    case kSysErrEmpty: return "file holds no data";
    case kSysErrTooLong: return "buffer too small";
    case kSysErrStart: return "program could not be started";
    case kSysErrNoResources: return "out of resources";
    case kSysErrTimeout: return "still running";
    case kSysErrBadHandle: return "no such process handle";
    case kSysErrNotRegular: return "not a regular file";
    default: return "unknown error";
    }
}
