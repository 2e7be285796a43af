// The programmer's console: progress, dumps and failure reports, and the fixed
// pauses of the programming sequence.
#include "flasher/flasher.h"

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

// Each print is flushed: the dots are the fitter's progress display.
void ConsolePrint(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(pFlasherConsole, format, args);
    va_end(args);
    fflush(pFlasherConsole);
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
