// The COM table: which device a COM number names. Defaults come from the
// ranges below; the settings file (ComTableSet) and ZORV_COMn override them,
// the environment last. The environment is read at every look-up.
#include "platform/serial/serial.h"

#include <cstdlib>
#include <mutex>

namespace {

struct ComRange {
    int first;   // first COM number of the range
    int count;
    const char *prefix;  // device path without its trailing index
};

constexpr ComRange kComDefaults[] = {
    {1, 4, "/dev/ttyS"},
    {5, 6, "/dev/ttyUSB"},
    {11, 5, "/dev/ttyACM"},
};

constexpr int kMaxCom = 99;

std::mutex gTableLock;
std::string gOverride[kMaxCom + 1];  // by COM number; "" = the default

std::string DefaultPath(int port) {
    for (const ComRange &r : kComDefaults) {
        if (port >= r.first && port < r.first + r.count)
            return r.prefix + std::to_string(port - r.first);
    }
    return "";
}

} // namespace

std::string ComDevicePath(int port) {
    if (port < 1 || port > kMaxCom)
        return "";
    std::string name = "ZORV_COM" + std::to_string(port);
    if (const char *env = std::getenv(name.c_str()); env && *env)
        return env;
    {
        std::lock_guard<std::mutex> hold(gTableLock);
        if (!gOverride[port].empty())
            return gOverride[port];
    }
    return DefaultPath(port);
}

int ComTableSet(int port, const std::string &path) {
    if (port < 1 || port > kMaxCom)
        return kComErrBadPort;
    std::lock_guard<std::mutex> hold(gTableLock);
    gOverride[port] = path;
    return kComOk;
}
