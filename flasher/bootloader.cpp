// Bootloader commands that are not row writes: identification and the -p and
// -e dumps.
#include "flasher/flasher.h"

#include <cctype>

const DeviceInfo *FindDevice(uint16_t deviceId, uint16_t processorId)
{
    // Both ids must match, since the device id alone does not select a row.
    for (const DeviceInfo *row = DeviceTable; row->pDeviceName; ++row) {
        if (row->DeviceId == deviceId && row->ProcessorId == processorId)
            return row;
    }
    return nullptr;
}

int SendCommand(ComDevice *ComDev, uint8_t code, uint32_t address)
{
    // Bits above 23 are dropped. BL_READ_PM at 0x001200 goes out as 02 00 12 00.
    const unsigned char header[4] = {code, static_cast<unsigned char>(address),
                                     static_cast<unsigned char>(address >> 8),
                                     static_cast<unsigned char>(address >> 16)};
    return WriteSerial(ComDev, header, sizeof header);
}

int ReadDeviceId(ComDevice *ComDev)
{
    ConsolePrint("\nWelcome everyone!\n");
    ConsolePrint("\nReading Target Device ID......");
    // This command is a single byte without an address, so it bypasses SendCommand.
    const unsigned char command = BL_READ_ID;
    if (WriteSerial(ComDev, &command, 1) < 0)
        return kFlasherFailed;
    unsigned char reply[kReadIdReplyBytes];
    if (ReadBytes(ComDev, reply, sizeof reply, "the device id (BL_READ_ID)") < 0)
        return kFlasherFailed;
    // The device id arrives low byte first and the processor id is the upper half of byte 5: 34 12
    // at the start and 30 in byte 5 give 0x1234 and 3. The other bytes go unused but must be read,
    // or they would be taken for the start of the next reply.
    const uint16_t deviceId = static_cast<uint16_t>(reply[0] | reply[1] << 8);
    const uint16_t processorId = reply[5] >> 4;
    const DeviceInfo *device = FindDevice(deviceId, processorId);
    bool bDeviceFound = device != nullptr;
    if (!bDeviceFound)
        return FailureReport("bDeviceFound == TRUE (device id 0x%04x, processor id %u)", deviceId,
                             processorId);
    ConsolePrint("Found %s (ID: 0x%04x)", device->pDeviceName, device->PrintId);
    return static_cast<int>(device->Family);
}

uint32_t ReadAddress(const char *text)
{
    // The prefix is optional and recognised with a small x only.
    if (text[0] == '0' && text[1] == 'x')
        text += 2;
    uint32_t address = 0;
    // Stops at the first character that is not a hex digit, so text without digits gives 0. Six
    // digits keep the result within the 24 bits SendCommand transmits.
    for (int i = 0; i < 6 && isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        const char c = static_cast<char>(tolower(static_cast<unsigned char>(text[i])));
        address = address << 4 | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return address;
}

int ReadPM(ComDevice *ComDev, const char *pReadPMAddress, int family)
{
    const unsigned rowSize = FamilyRowSize(family);
    // Rounds down to the start of the row, at two addresses per instruction; the mask needs a
    // power of two. With 64 instructions, 0x001234 becomes 0x001200.
    uint32_t address = ReadAddress(pReadPMAddress) & ~(rowSize * 2 - 1);
    if (SendCommand(ComDev, BL_READ_PM, address) < 0)
        return kFlasherFailed;
    std::vector<unsigned char> row(rowSize * 3);
    if (ReadBytes(ComDev, row.data(), static_cast<int>(row.size()), "the program row (BL_READ_PM)") < 0)
        return kFlasherFailed;
    // One line shows four instructions: 12 reply bytes, but 8 addresses. The bytes print as
    // received, high byte first, so each group reads as one 24-bit number.
    for (unsigned i = 0; i < row.size(); i += 12, address += 8) {
        const unsigned char *b = &row[i];
        ConsolePrint("0x%06x: ", address);
        ConsolePrint("%02x%02x%02x %02x%02x%02x %02x%02x%02x ", b[0], b[1], b[2], b[3], b[4], b[5],
                     b[6], b[7], b[8]);
        ConsolePrint("%02x%02x%02x\n", b[9], b[10], b[11]);
    }
    return 0;
}

int ReadEE(ComDevice *ComDev, const char *pReadEEAddress, int family)
{
    // Both families are refused before anything is sent to the device.
    if (family == dsPIC33F)
        return FailureReport("Family != dsPIC33F");
    if (family == PIC24H)
        return FailureReport("Family != PIC24H");
    // Rounds down to a 32-byte block: 0x7FFC2A becomes 0x7FFC20.
    uint32_t address = ReadAddress(pReadEEAddress) & ~uint32_t{kEepromBlockBytes - 1};
    if (SendCommand(ComDev, BL_READ_EE, address) < 0)
        return kFlasherFailed;
    unsigned char bytes[kEepromBlockBytes];
    if (ReadBytes(ComDev, bytes, sizeof bytes, "the EEPROM bytes (BL_READ_EE)") < 0)
        return kFlasherFailed;
    // Two bytes take two addresses here, so 16 bytes advance the address by 16, unlike in ReadPM.
    for (unsigned line = 0; line < 2; ++line, address += 16) {
        const unsigned char *b = &bytes[line * 16];
        ConsolePrint("0x%06x: ", address);
        for (unsigned pair = 0; pair < 7; ++pair)
            ConsolePrint("%02x%02x ", b[2 * pair], b[2 * pair + 1]);
        ConsolePrint("%02x%02x\n", b[14], b[15]);
    }
    return 0;
}
