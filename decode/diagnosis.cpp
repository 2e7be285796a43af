// The diagnosis replies: the two work-time counters and one row of the fault
// table per item at fault, in the language of the moment; the all-well row
// when nothing is at fault and when the ECU has cleared its faults.
#include "decode/decode_internal.h"

#include "common/common.h"

namespace {

// One row for each diagnosed item, so that a reply never has more faults
// than the table has rows.
constexpr int kTableRows = 15;

// The index in stSensor of each status byte of the reply: the change-over
// switch, status byte 10, is kept at index 4.
constexpr int kSensorIndex[15] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 4, 11, 12, 13, 14};

void WriteRow(int page, int row, const char *title, const char *detail, int colour)
{
    SetTableCellVal(page, DIAG_FAULT_TABLE, MakePoint(1, row), title);
    SetTableCellVal(page, DIAG_FAULT_TABLE, MakePoint(2, row), detail);
    SetTableCellAttribute(page, DIAG_FAULT_TABLE, MakePoint(1, row), ATTR_TEXT_COLOR, colour);
    SetTableCellAttribute(page, DIAG_FAULT_TABLE, MakePoint(2, row), ATTR_TEXT_COLOR, colour);
}

// Row 1 all-well, the other rows blank.
void WriteAllWell(int page, unsigned char language)
{
    WriteRow(page, 1, pcFaultTitle(0, language), pcFaultDetail(0, language), VAL_GREEN);
    for (int row = 2; row <= kTableRows; ++row)
        WriteRow(page, row, "", "", VAL_WHITE);
}

}  // namespace

int iFaultRow(int statusIndex, unsigned char status)
{
    switch (statusIndex) {
    case 0: return status == 1 ? 1 : status == 2 ? 2 : 0;
    case 1: return status == 1 ? 3 : 0;
    case 2: return status == 1 ? 4 : 0;
    case 3: return status == 1 ? 5 : status == 2 ? 6 : 0;
    case 4: return status == 1 ? 7 : status == 2 ? 8 : 0;
    case 5: return status == 1 ? 9 : status == 2 ? 10 : 0;
    case 6:
    case 7:
    case 8:
    case 9: return status >= 1 && status <= 3 ? 11 + 3 * (statusIndex - 6) + (status - 1) : 0;
    case 10: return status != 0 ? 23 : 0;
    case 11:
    case 12:
    case 13:
    case 14: return status >= 1 && status <= 3 ? 24 + 3 * (statusIndex - 11) + (status - 1) : 0;
    default: return 0;
    }
}

void DecodeFaults(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_DIAGNOSIS);
    SetCtrlVal(page, DIAG_SYSTEM_MINUTES, uiReadWord(r));
    SetCtrlVal(page, DIAG_SYSTEM_HOURS, uiReadWord(r));
    SetCtrlVal(page, DIAG_GAS_MINUTES, uiReadWord(r));
    SetCtrlVal(page, DIAG_GAS_HOURS, uiReadWord(r));
    unsigned char status[15];
    for (int k = 0; k < 15; ++k) {
        status[k] = ucReadByte(r);
        stSensor[kSensorIndex[k]] = status[k];
    }

    const unsigned char language = ucLanguage.load();
    int row = 1;
    for (int k = 0; k < 15 && row <= kTableRows; ++k) {
        const int fault = iFaultRow(k, status[k]);
        if (fault == 0)
            continue;
        WriteRow(page, row, pcFaultTitle(fault, language), pcFaultDetail(fault, language), VAL_RED);
        ++row;
    }
    if (row == 1) {
        WriteAllWell(page, language);
        return;
    }
    for (; row <= kTableRows; ++row)
        WriteRow(page, row, "", "", VAL_WHITE);
}

void DecodeFaultsCleared(void)
{
    WriteAllWell(iDecodePage(PAGE_DIAGNOSIS), ucLanguage.load());
}
