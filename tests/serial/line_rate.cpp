// A file of its own: the kernel's termios header clashes with the C library's.
#include "tests/serial/line_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

long LineRate(int fd) {
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return -1;
    return static_cast<long>(t.c_ospeed);
}
