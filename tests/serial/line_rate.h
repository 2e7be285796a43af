// The line rate a terminal is set to, as the kernel holds it (also rates that
// have no termios constant). On a pseudo-terminal master: the slave's rate.
#pragma once

long LineRate(int fd);
