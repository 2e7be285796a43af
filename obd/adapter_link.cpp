// The adapter link: the adapter port, the table of request texts, sending one
// request, and finding the answers to the last request in the text received.
// User-interface thread only.
#include "obd/obd_internal.h"

#include "platform/serial/serial.h"
#include "platform/sys/sys.h"

#include <cstring>
#include <strings.h>

ObdCom stOBDCOM = {0, 0, 0};

const ObdPidCmdTable stOBDPIDMOD01CMD = {{
    "03",   "04",   "0101", "0106", "0107", "010C", "010B", "010E",
    "0108", "0109", "010C", "010E", "010F", "010D", "010E", "010F",
    "0110", "0111", "0112", "0113", "0114", "0115", "0116", "0117",
    "0118", "0119", "011A", "011B", "011C", "011D", "011E", "011F",
}};

namespace {

constexpr int kLockWaits = 500;
constexpr int kMaxRequestChars = 4;

bool EndsLine(char c)
{
    return c == '\r' || c == '\n' || c == '>' || c == '\0';
}

// True when the answer at pos stands at the start of its line: the text's
// start, after CR, LF or '>', or right after the echo of the request. Hex
// digits count in either case.
bool AtLineStart(const char *rx, int pos, const char *request)
{
    int start = pos;
    while (start > 0 && !EndsLine(rx[start - 1]))
        --start;
    if (start == pos)
        return true;
    size_t echo = std::strlen(request);
    return static_cast<size_t>(pos - start) == echo && strncasecmp(rx + start, request, echo) == 0;
}

}  // namespace

int iObdPattern(unsigned char index, char out[8])
{
    std::memset(out, 0, 8);
    const char *cmd = stOBDPIDMOD01CMD.szCmd[index % kObdCmdCount];
    out[0] = '4';
    out[1] = cmd[1];
    if (index < 2)
        return 2;
    out[2] = ' ';
    out[3] = cmd[2];
    out[4] = cmd[3];
    return 5;
}

int iInitOBDCOM(int port, int baud)
{
    if (ComHoldPort(port, kComHolderObdReader) != kComOk)
        return -1;
    if (OpenComConfig(port, "", baud, 0, 8, 1, 2048, 2048) != kComOk) {
        ComReleasePort(port, kComHolderObdReader);
        return -1;
    }
    FlushInQ(port);
    FlushOutQ(port);
    InitOBDCOMBuf();
    stOBDCOM.iObdPort = port;
    stOBDCOM.ucObdOpen = 1;
    return 0;
}

int iCloseOBDCOM(int port)
{
    if (ComPortHolder(port) != kComHolderObdReader)
        return -1;
    int r = CloseCom(port);
    ComReleasePort(port, kComHolderObdReader);
    return r < 0 ? -1 : 0;
}

void InitOBDCOMBuf(void)
{
    stOBDCOM.ucObdOpen = 0;
    stOBDCOM.iObdPort = 0;
    stOBDCOM.ucObdTxBusy = 0;
}

int iPushOBDCOMTxBuf(void)
{
    int r = 0;
    for (int i = 0; stOBDCOM.ucObdTxBusy == 1; ++i) {
        if (i == kLockWaits) {
            r = -1;
            break;
        }
        Delay(0.001);
    }
    stOBDCOM.ucObdTxBusy = 1;
    return r;
}

void PopCOMTxBuf(void)
{
    stOBDCOM.ucObdTxBusy = 0;
}

int iSendUersBuf(const char *cmd)
{
    if (cmd == nullptr)
        return -1;
    iPushOBDCOMTxBuf();
    const int port = stOBDCOM.iObdPort;
    // A late answer to an earlier request never reaches this one.
    FlushOutQ(port);
    FlushInQ(port);
    size_t n = std::strlen(cmd);
    if (n > kMaxRequestChars)
        n = kMaxRequestChars;
    ComWrt(port, cmd, n);
    ComWrtByte(port, '\r');
    ComWrtByte(port, '\n');
    PopCOMTxBuf();
    return 0;
}

int iOBDRxData(const char *rx, unsigned char index)
{
    if (rx == nullptr || index >= kObdCmdCount)
        return -1;
    if (std::strchr(rx, '>') == nullptr)
        return -2;
    char pattern[8];
    const int patternLen = iObdPattern(index, pattern);
    const char *request = stOBDPIDMOD01CMD.szCmd[index];
    int found = 0;
    for (int pos = 0; rx[pos] != '\0'; ++pos) {
        if (strncasecmp(rx + pos, pattern, patternLen) != 0)
            continue;
        char next = rx[pos + patternLen];
        if ((next != ' ' && !EndsLine(next)) || !AtLineStart(rx, pos, request))
            continue;
        iOBDCommandExplain(rx + pos);
        ++found;
        if (index == 1)
            break;  // every control unit that cleared says the same
        pos += patternLen - 1;
    }
    return found > 0 ? 1 : -3;
}
