// The programmer's main flow: options, port, identification, then a dump or
// the programming of a HEX file.
#include "flasher/flasher.h"

#include <cctype>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

// unique_ptr skips its deleter for a null pointer, so fclose gets only an open file, on each
// return path of TervaneMain.
struct FileCloser {
    void operator()(FILE *file) const { fclose(file); }
};
using HexFilePtr = std::unique_ptr<FILE, FileCloser>;

// A dump address must read "0x" and six hex digits; the report names the
// first character that fails.
int CheckDumpAddress(const char *address, const char *name)
{
    // The && stops at the first mismatch, so an empty string is not read past its terminator. Only
    // a lower-case x passes: "0X001000" is refused.
    if (!(address[0] == '0' && address[1] == 'x'))
        return FailureReport("%s[0] == '0' && %s[1] =='x'", name, name);
    // A short address fails at its terminator, which is no hex digit: "0x12" stops at i = 4,
    // before anything behind the string is read.
    for (int i = 2; i < 8; ++i) {
        // isxdigit is undefined for negative values, which a plain char above 0x7F can have; hence
        // the cast.
        if (!isxdigit(static_cast<unsigned char>(address[i])))
            return FailureReport("isxdigit(%s[%d])", name, i);
    }
    return 0;
}

// Anything after the six digits would be cut off unseen: the address is then
// not the one the fitter meant.
bool DumpAddressEnds(const char *address)
{
    return address[8] == '\0';
}

// fopen reads a directory without complaint; it is no HEX file.
FILE *OpenHexFile(const char *name)
{
    FILE *file = fopen(name, "r");
    struct stat st;
    // fstat asks about the file already open, so the name cannot change its meaning between check
    // and use. If the type cannot be read, the file is refused too.
    if (file && (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode))) {
        fclose(file);
        return nullptr;
    }
    return file;
}

int Usage(const char *format, char option, const char *argument = "")
{
    ConsolePrint(format, option, argument);
    PrintUsage();
    return kTervaneUsage;
}

// A dump is its output: one that could not be written whole is a failure,
// told on standard error, as the console is what failed.
bool DumpWritten()
{
    const int error = ConsoleWriteError();
    if (error == 0)
        return true;
    fprintf(stderr, "\nFailed: the dump could not be written: %s\n", strerror(error));
    return false;
}

constexpr const char *kLongAddress = "\n-%c address must be 0x and six hex digits: %s\n";

} // namespace

int TervaneMain(int argc, char *argv[])
{
    (void)argc;
    // A console redirected into a file past `ulimit -f` must not end the
    // programming half way: its writes fail (EFBIG) and the run goes on.
    signal(SIGXFSZ, SIG_IGN);
    OptionParser ProgCommand(argv, "i:b:p:e:");
    const char *pInterfaceName = nullptr;
    const char *pBaudRate = "115200";
    const char *pReadPMAddress = nullptr;
    const char *pReadEEAddress = nullptr;
    HexFilePtr hexFile;
    ComDevice ComDev;

    char option;
    while ((option = ProgCommand.NextOption()) != 0) {
        char *argument = ProgCommand.GetArgument();
        switch (option) {
        case '.': {
            hexFile.reset(OpenHexFile(argument));
            if (!hexFile) {
                ConsolePrint("\nCan't open file: %s\n", argument);
                return kTervaneFailed;
            }
            break;
        }
        case 'i':
        case 'b':
        case 'p':
        case 'e':
            if (!argument)
                return Usage("\n-%c requires argument\n", option);
            if (option == 'i') {
                pInterfaceName = argument;
            } else if (option == 'b') {
                pBaudRate = argument;
            } else if (option == 'p') {
                if (CheckDumpAddress(argument, "pReadPMAddress") < 0)
                    return kTervaneFailed;
                if (!DumpAddressEnds(argument))
                    return Usage(kLongAddress, option, argument);
                pReadPMAddress = argument;
            } else {
                if (CheckDumpAddress(argument, "pReadEEAddress") < 0)
                    return kTervaneFailed;
                if (!DumpAddressEnds(argument))
                    return Usage(kLongAddress, option, argument);
                pReadEEAddress = argument;
            }
            break;
        default:
            return Usage("\nUnknown option `%c'\n", option);
        }
    }

    if (!pInterfaceName) {
        ConsolePrint("\nPlease use -i option to specify interface name: COM1, COM2, etc...\n");
        PrintUsage();
        return kTervaneUsage;
    }
    long baud = 0;
    if (!ParseBaudRate(pBaudRate, &baud)) {
        ConsolePrint("\nBad baud rate: %s (a decimal number from %ld to %ld, such as 115200)\n", pBaudRate,
                     kComMinBaud, kComMaxBaud);
        PrintUsage();
        return kTervaneUsage;
    }
    ApplyComSettings();
    int status = OpenConnection(&ComDev, pInterfaceName, pBaudRate);
    if (status != kComOk) {
        FailureReport("OpenConnection(&ComDev, pInterfaceName, pBaudRate) != NULL (%s: %s)", pInterfaceName,
                      ComErrorText(status));
        return kTervaneFailed;
    }

    const int family = ReadDeviceId(&ComDev);
    if (family < 0)
        return kTervaneFailed;
    if (pReadPMAddress || pReadEEAddress) {
        ConsoleWriteError();
        const int read = pReadPMAddress ? ReadPM(&ComDev, pReadPMAddress, family)
                                        : ReadEE(&ComDev, pReadEEAddress, family);
        if (read < 0)
            return kTervaneFailed;
        return DumpWritten() ? kTervaneOk : kTervaneFailed;
    }
    if (hexFile) {
        if (WriteHexFile(&ComDev, hexFile.get(), family) < 0)
            return kTervaneFailed;
        CloseConnection(&ComDev);
        return kTervaneOk;
    }
    ConsolePrint("\nPlease provide HEX file name to read\n");
    PrintUsage();
    return kTervaneUsage;
}
