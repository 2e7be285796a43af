// The small helpers of the working pages.
#include "pages/pages.h"
#include "pages/work_pages.h"

#include "common/common.h"
#include "mirror/mirror.h"
#include "link/link.h"

void WorkQueueShort(unsigned char cmd)
{
    NormPushTxBuf();
    WriteCharToTxBuf(ucMasterHeader);
    WriteCharToTxBuf(0x01);
    WriteCharToTxBuf(cmd);
    // The sum byte keeps only the low eight bits: with header F0 and cmd 0x10 the total is 0x101,
    // and 0x01 goes out.
    WriteCharToTxBuf(static_cast<unsigned char>(ucMasterHeader + 0x01 + cmd));
    NormPopTxBuf();
}

namespace {

constexpr int kNumberDigits = 6;  // more than any prompt of the pages takes

}  // namespace

bool WorkParseNumber(const char *text, int *value)
{
    if (text == nullptr || value == nullptr)
        return false;
    const bool negative = text[0] == '-';
    const char *p = negative ? text + 1 : text;
    // Refuses "" and a lone "-", which the loop below would pass with no digit read, giving 0.
    if (*p < '0' || *p > '9')
        return false;
    int v = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        // The seventh digit is refused before it is added, so v stays at 999999 or less and cannot
        // overflow. Leading zeros count as digits too.
        if (digits == kNumberDigits)
            return false;
        v = v * 10 + (*p - '0');
    }
    if (*p != '\0')
        return false;
    *value = negative ? -v : v;
    return true;
}

void WorkWriteWord(unsigned address, unsigned value)
{
    NormPushTxBuf();
    WriteEEPROMOne(address, value);
    NormPopTxBuf();
}

void WorkWriteRun(unsigned address, const int *words, int n)
{
    NormPushTxBuf();
    WriteEEPROMOneByOne(static_cast<unsigned char>(n), address, words);
    NormPopTxBuf();
}

bool WorkWordsFit(const long *values, int n)
{
    for (int i = 0; i < n; ++i) {
        // The first misfit ends the check, so the status line is set once. With n of 0 the answer
        // is true.
        if (values[i] < 0 || values[i] > 65535) {
            WorkStatusLine(WT_STEP_OUT_OF_RANGE);
            return false;
        }
    }
    return true;
}
