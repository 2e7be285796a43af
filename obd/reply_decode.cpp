// Decoding of the adapter's answers: mode 01 values into the OBD page and the
// main window, mode 03 trouble codes into the code box, mode 04 as a message.
// Scalings of SAE J1979, code letters of SAE J2012. User-interface thread.
#include "obd/obd_internal.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "platform/ui/ui.h"

#include <cstdio>
#include <cstring>

namespace {

// By the high nibble of a code's first byte.
constexpr const char *kCodePrefix[16] = {
    "P0", "P1", "P2", "P3", "C0", "C1", "C2", "C3",
    "B0", "B1", "B2", "B3", "U0", "U1", "U2", "U3",
};

constexpr const char kCodeUndefinedPrefix[] = "No Define error code:";
constexpr int kExplainLine = 500;

void ShowValue(int panel, int control, double value)
{
    SetCtrlVal(panel, control, value);
}

void AppendLine(const char *text)
{
    InsertTextBoxLine(iEobdPl, OBD_CODE_BOX, -1, text);
}

// The answers of one reply (see ObdReplyBegin).
struct Reply {
    bool open = false;
    bool status = false;    // a PID 01 answer came
    bool lamp = false;      // one of them lit the lamp
    unsigned count = 0;     // the codes they count together
    bool fileTold = false;  // the trouble-code file was reported missing
};
Reply gReply;

void ShowStatus(bool lamp, unsigned count)
{
    SetCtrlVal(iEobdPl, OBD_MIL_LED, lamp ? 1 : 0);
    stObdPoll.iObdBoxCount = static_cast<int>(count);
    if (count == 0) {
        AppendLine(kObdSystemGood);
    } else {
        char line[256];
        std::snprintf(line, sizeof line, "%s%03u%s", kObdCodeCountHead, count < 999 ? count : 999,
                      kObdCodeCountTail);
        AppendLine(line);
    }
    AppendLine("");
}

// Of several control units the lamp is lit when any of them lights it, and
// the codes are those of them all: a unit without codes does not hide the
// codes of another.
void ShowMonitorStatus(unsigned char a)
{
    const bool lamp = (a & 0x80) != 0;
    const unsigned count = a & 0x7F;
    if (!gReply.open) {
        ShowStatus(lamp, count);
        return;
    }
    gReply.status = true;
    gReply.lamp = gReply.lamp || lamp;
    gReply.count += count;
}

int ExplainMode01(const char *text, int len)
{
    unsigned char hi = 0, lo = 0;
    if (len < 5 || text[2] != ' ' || iAscii_To_UChar(text[3], &hi) != 1 ||
        iAscii_To_UChar(text[4], &lo) != 1 || (len > 5 && text[5] != ' '))
        return -1;
    const unsigned char pid = ucChar_Group(hi, lo);
    unsigned char a = 0, b = 0;
    const bool hasA = iObdLineByte(text, len, 6, &a) == 1;
    const bool hasB = hasA && iObdLineByte(text, len, 9, &b) == 1;
    if (!hasA)
        return 1;
    switch (pid) {
    case 0x01:
        ShowMonitorStatus(a);
        break;
    case 0x06:
        ShowValue(iEobdPl, OBD_FUEL_TRIM_SHORT1, fShortLong(a));
        ShowValue(iMainPl, MAIN_FUEL_TRIM_SHORT, fShortLong(a));
        break;
    case 0x07:
        ShowValue(iEobdPl, OBD_FUEL_TRIM_LONG1, fShortLong(a));
        ShowValue(iMainPl, MAIN_FUEL_TRIM_LONG, fShortLong(a));
        break;
    case 0x08:
        ShowValue(iEobdPl, OBD_FUEL_TRIM_SHORT2, fShortLong(a));
        break;
    case 0x09:
        ShowValue(iEobdPl, OBD_FUEL_TRIM_LONG2, fShortLong(a));
        break;
    case 0x0B:
        ShowValue(iEobdPl, OBD_MAP, a);
        break;
    case 0x0C:
        if (hasB)
            SetCtrlVal(iEobdPl, OBD_RPM, (256 * a + b) / 4);
        break;
    case 0x0E:
        ShowValue(iEobdPl, OBD_ADVANCE, (a - 128) * 0.5);
        break;
    default:
        break;
    }
    return 1;
}

// A code's first byte: two characters framed by blanks, the second a hex
// digit; the first is the code's own first digit, whatever it is.
bool CodeFirstByte(const char *line, int lineLen, int pos)
{
    if (pos < 0 || pos + 2 > lineLen || (pos > 0 && line[pos - 1] != ' '))
        return false;
    if (pos + 2 < lineLen && line[pos + 2] != ' ')
        return false;
    unsigned char lo;
    return line[pos] != ' ' && iAscii_To_UChar(line[pos + 1], &lo) == 1;
}

// The data bytes that stand whole on the line from pos 3 on.
int CountLineBytes(const char *text, int len)
{
    int n = 0;
    while (CodeFirstByte(text, len, 3 + 3 * n))
        ++n;
    return n;
}

bool OnlyBlanksAfter(const char *text, int len, int pos)
{
    for (int i = pos; i < len; ++i)
        if (text[i] != ' ')
            return false;
    return true;
}

void ExplainMode03(const char *text, int len)
{
    char scratch[256] = {};
    const int n = CountLineBytes(text, len);
    unsigned char count = 0;
    if (n % 2 == 1 && iObdLineByte(text, len, 3, &count) == 1 && n == 1 + 2 * count &&
        OnlyBlanksAfter(text, len, 3 * n + 2)) {
        // CAN: a count byte, then that many codes.
        iCodeExplain(text + 6, count, scratch, sizeof scratch);
        return;
    }
    // Pairs of code bytes, three to a six-byte answer; a pair cut short ends them.
    iCodeExplain(text + 3, n / 2, scratch, sizeof scratch);
}

void Append(char *out, size_t outSize, const char *code)
{
    if (out == nullptr || outSize == 0)
        return;
    size_t used = strnlen(out, outSize - 1);
    std::snprintf(out + used, outSize - used, "%s%s", used > 0 ? " " : "", code);
}

}  // namespace

int iObdLineLen(const char *text)
{
    return static_cast<int>(std::strcspn(text, "\r\n>"));
}

int iObdLineByte(const char *line, int lineLen, int pos, unsigned char *out)
{
    if (pos < 0 || pos + 2 > lineLen || (pos > 0 && line[pos - 1] != ' '))
        return 0;
    if (pos + 2 < lineLen && line[pos + 2] != ' ')
        return 0;
    unsigned char hi, lo;
    if (iAscii_To_UChar(line[pos], &hi) != 1 || iAscii_To_UChar(line[pos + 1], &lo) != 1)
        return 0;
    *out = ucChar_Group(hi, lo);
    return 1;
}

float fShortLong(unsigned char a)
{
    return (static_cast<float>(a) - 128.0f) * 100.0f / 128.0f;
}

int iOBDCommandExplain(const char *text)
{
    if (text == nullptr || text[0] != '4' || std::strchr(text, '>') == nullptr)
        return -1;
    const int len = iObdLineLen(text);
    if (len < 2 || (len > 2 && text[2] != ' '))
        return -1;
    switch (text[1]) {
    case '1':
        return ExplainMode01(text, len);
    case '3':
        ExplainMode03(text, len);
        return -1;
    case '4':
        MessagePopup(kObdTitle, kObdCodesCleared);
        return -1;
    default:
        return -1;
    }
}

int iCodeExplain(const char *codes, int maxCodes, char *out, size_t outSize)
{
    if (codes == nullptr)
        return -1;
    const int len = iObdLineLen(codes);
    for (int i = 0; i < maxCodes; ++i) {
        unsigned char first = 0, second = 0;
        if (!CodeFirstByte(codes, len, 6 * i) || iObdLineByte(codes, len, 6 * i + 3, &second) != 1)
            break;
        char code[32];
        if (iAscii_To_UChar(codes[6 * i], nullptr) == 1) {
            iObdLineByte(codes, len, 6 * i, &first);
            if (first == 0 && second == 0)
                break;  // the end of the list (P0000 is no code)
            std::snprintf(code, sizeof code, "%s%X%02X", kCodePrefix[first >> 4], first & 0x0F,
                          second);
        } else {
            // A first digit that names no code letter; the codes after it still count.
            unsigned char lo = 0;
            iAscii_To_UChar(codes[6 * i + 1], &lo);
            std::snprintf(code, sizeof code, "%s%X%02X", kCodeUndefinedPrefix, lo, second);
        }
        Append(out, outSize, code);
        char line[kExplainLine];
        // One read tells of a missing file once, not once per code.
        const bool tell = !(gReply.open && gReply.fileTold);
        const int found = ObdLookupCode(code, line, sizeof line, tell);
        if (found == -1 && gReply.open)
            gReply.fileTold = true;
        if (found == 1) {
            AppendLine(line);
        } else {
            char undefined[kExplainLine];
            std::snprintf(undefined, sizeof undefined, "%s%s", code, kObdCodeUndefined);
            AppendLine(undefined);
        }
        ++stObdPoll.uiObdCodeLines;
    }
    return 1;
}

void ObdReplyBegin(void)
{
    gReply = Reply();
    gReply.open = true;
}

void ObdReplyEnd(void)
{
    const Reply done = gReply;
    gReply = Reply();
    if (done.status)
        ShowStatus(done.lamp, done.count);
}
