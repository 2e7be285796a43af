// Which part of the program holds each COM number: one atomic tag per port,
// taken and given back by compare-and-swap, so two parts that race for one
// port never both get it.
#include "platform/serial/serial.h"

#include <atomic>

namespace {

constexpr int kMaxCom = 99;

std::atomic<int> gHolder[kMaxCom + 1];

bool ValidPort(int port)
{
    return port >= 1 && port <= kMaxCom;
}

}  // namespace

int ComHoldPort(int port, int holder)
{
    if (!ValidPort(port))
        return kComErrBadPort;
    if (holder <= 0)
        return kComErrBadArgument;
    int free = 0;
    if (gHolder[port].compare_exchange_strong(free, holder) || free == holder)
        return kComOk;
    return kComErrInUse;
}

int ComReleasePort(int port, int holder)
{
    if (!ValidPort(port))
        return kComErrBadPort;
    if (holder <= 0)
        return kComErrBadArgument;
    int held = holder;
    if (gHolder[port].compare_exchange_strong(held, 0))
        return kComOk;
    return held == 0 ? kComErrNotOpen : kComErrInUse;
}

int ComPortHolder(int port)
{
    return ValidPort(port) ? gHolder[port].load() : 0;
}
