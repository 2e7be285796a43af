// The beep: the terminal bell where there is a terminal to ring.
#include "platform/sys/sys.h"

#include <unistd.h>

void Beep(void)
{
    // One terminal is enough: stdout and stderr are often the same one.
    int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
    if (fd < 0) return;
    ssize_t ignored = write(fd, "\a", 1);
    (void)ignored;
}

int StartPCSound(unsigned int frequency)
{
    (void)frequency;
    Beep();
    return kSysOk;
}

int StopPCSound(void)
{
    return kSysOk;
}
