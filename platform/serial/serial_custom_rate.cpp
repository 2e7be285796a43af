// Rates without a termios constant, through the kernel's termios2 (BOTHER).
// A file of its own: the kernel's termios header clashes with the C library's.
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

#include "platform/serial/serial.h"
#include "platform/serial/serial_device.h"

int SerialSetCustomRate(int fd, long baud) {
    struct termios2 t;
    if (ioctl(fd, TCGETS2, &t) != 0)
        return errno == EIO ? kComErrIo : kComErrConfig;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    t.c_cflag |= BOTHER;
    t.c_ispeed = static_cast<speed_t>(baud);
    t.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &t) != 0)
        return errno == EIO ? kComErrIo : kComErrConfig;
    return kComOk;
}
