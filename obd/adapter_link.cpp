// The adapter link: the adapter port, the table of request texts, sending one
// request, and finding the answers to the last request in the text received.
// User-interface thread only.
#include "obd/obd_internal.h"

#include "platform/serial/serial.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

#include <cstring>
#include <string>
#include <vector>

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

// The control unit whose live values are shown, by PID: of the units that
// answered with a header since the port was opened, the engine's, which has
// the lowest identifier, so that values do not swap between units whose
// answers come in either order.
std::string gLiveUnit[kObdCmdCount];

// Where a unit stands in that order: a CAN identifier by its value, the
// older protocols' three header bytes by the source address, the last.
unsigned long UnitRank(const std::string &unit)
{
    const std::string id = unit.size() == 8 ? unit.substr(6) : unit;
    unsigned long rank = 0;
    for (char c : id) {
        unsigned char digit = 0;
        if (iAscii_To_UChar(c, &digit) == 1)
            rank = rank * 16 + digit;
    }
    return rank;
}

// The answers of a reply that are decoded: every one for the codes and the
// status, the first for a clear (every unit that cleared says the same), one
// unit's for a live value.
std::vector<const ObdAnswer *> ChooseAnswers(const std::vector<ObdAnswer> &answers,
                                             unsigned char index)
{
    std::vector<const ObdAnswer *> chosen;
    if (answers.empty())
        return chosen;
    if (index == 0 || index == 2) {
        for (const ObdAnswer &a : answers)
            chosen.push_back(&a);
        return chosen;
    }
    if (index == 1) {
        chosen.push_back(&answers.front());
        return chosen;
    }
    unsigned char hi = 0, lo = 0;
    iAscii_To_UChar(stOBDPIDMOD01CMD.szCmd[index][2], &hi);
    iAscii_To_UChar(stOBDPIDMOD01CMD.szCmd[index][3], &lo);
    std::string &unit = gLiveUnit[ucChar_Group(hi, lo) % kObdCmdCount];
    // Without headers the units cannot be told apart: the first answer counts.
    if (unit.empty())
        unit = answers.front().unit;
    for (const ObdAnswer &a : answers)
        if (!a.unit.empty() && UnitRank(a.unit) < UnitRank(unit))
            unit = a.unit;
    for (const ObdAnswer &a : answers) {
        if (a.unit == unit) {
            chosen.push_back(&a);
            break;
        }
    }
    return chosen;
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
    for (std::string &unit : gLiveUnit)
        unit.clear();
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
    bool gone = FlushOutQ(port) == kComErrIo;
    gone = FlushInQ(port) == kComErrIo || gone;
    size_t n = std::strlen(cmd);
    if (n > kMaxRequestChars)
        n = kMaxRequestChars;
    gone = ComWrt(port, cmd, n) == kComErrIo || gone;
    gone = ComWrtByte(port, '\r') == kComErrIo || gone;
    gone = ComWrtByte(port, '\n') == kComErrIo || gone;
    PopCOMTxBuf();
    return gone ? -2 : 0;
}

int iOBDRxData(const char *rx, unsigned char index)
{
    if (rx == nullptr || index >= kObdCmdCount)
        return -1;
    if (std::strchr(rx, '>') == nullptr)
        return -2;
    const ObdAnswerScan scan = ObdFindAnswers(rx, index);
    const std::vector<const ObdAnswer *> chosen = ChooseAnswers(scan.answers, index);
    // The decoder reads an answer to its line's end and wants a prompt after it.
    std::string text;
    std::vector<size_t> starts;
    for (const ObdAnswer *a : chosen) {
        starts.push_back(text.size());
        text += a->text + "\r";
    }
    text += '>';
    ObdReplyBegin();
    for (size_t start : starts)
        iOBDCommandExplain(text.c_str() + start);
    ObdReplyEnd();
    // Read is not repeated by itself: a list with a gap is not shown as whole.
    if (index == 0 && scan.unreadable) {
        stObdPoll.ucObdListTold = 1;
        MessagePopup(kObdTitle, kObdCodesUnreadable);
    }
    return chosen.empty() ? -3 : 1;
}
