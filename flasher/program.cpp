// The programming sequence: image into rows, the device's reset vector kept,
// every row with data and all configuration groups written, the device reset.
#include "flasher/flasher.h"

int WriteHexFile(ComDevice *ComDev, FILE *hexFile, int family)
{
    std::vector<MemRow> rows = MakeRowSet(family);
    if (ReadHexFile(hexFile, rows, family) < 0)
        return kFlasherFailed;

    const unsigned rowSize = FamilyRowSize(family);
    if (SendCommand(ComDev, BL_READ_PM, 0) < 0)
        return kFlasherFailed;
    stFlasherTiming.pPause(100);
    ConsolePrint("\nReading some system information,please wait...");
    std::vector<unsigned char> first(rowSize * 3);
    if (ReadBytes(ComDev, first.data(), static_cast<int>(first.size()),
                  "the device's first program row (BL_READ_PM)") < 0)
        return kFlasherFailed;

    // The read reply carries each instruction high byte first; written back
    // reversed, the device's own first two instructions stay as they were.
    const unsigned char *r = first.data();
    char resetVector[17];
    snprintf(resetVector, sizeof resetVector, "%02x%02x%02x00%02x%02x%02x00", r[2], r[1], r[0], r[5],
             r[4], r[3]);
    for (uint32_t word = 0; word < 4; ++word)
        rows[0].InsertData(word, resetVector + 4 * word);

    for (MemRow &row : rows)
        row.FormatData();
    ConsolePrint("\nUpdate Program start...");
    for (MemRow &row : rows) {
        if (row.SendData(ComDev) < 0)
            return kFlasherFailed;
    }

    const unsigned char reset = BL_RESET;
    if (WriteSerial(ComDev, &reset, 1) < 0)
        return kFlasherFailed;
    stFlasherTiming.pPause(100);
    ConsolePrint("Update Program Successful!");
    stFlasherTiming.pPause(3000);
    return 0;
}
