// The programmer's console: progress, dumps and failure reports, and the fixed
// pauses of the programming sequence.
#include "flasher/flasher.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <thread>

FILE *pFlasherConsole = stdout;

static void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

FlasherTiming stFlasherTiming = {kDefaultReplyMarginMs, SleepMs};

static int iConsoleErrno = 0;

// Each print is flushed: the dots are the fitter's progress display.
void ConsolePrint(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const bool written = vfprintf(pFlasherConsole, format, args) >= 0;
    va_end(args);
    if ((fflush(pFlasherConsole) != 0 || !written) && iConsoleErrno == 0)
        iConsoleErrno = errno != 0 ? errno : EIO;
}

int ConsoleWriteError(void)
{
    const int error = iConsoleErrno;
    iConsoleErrno = 0;
    return error;
}

int FailureReport(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == '\n')
        text[--n] = '\0';
    ConsolePrint("\nFailed: %s\n", text);
    return kFlasherFailed;
}
