// The memory rows of one programming run: each keeps its words, formats its
// bootloader command and sends itself until the device acknowledges it.
#include "flasher/flasher.h"

#include <cstring>

// Holds one block of device memory per MemRow and turns it into bootloader write commands.
// MakeRowSet builds the rows in a fixed order, and FindRow relies on that order to turn an address
// into an index. InsertByte or InsertData fills RowData, FormatData packs it into pRowBuffer, and
// SendData transmits from that buffer, so formatting has to follow the last insert and precede
// sending. The inserts clear bRowEmpty, which formatting and sending then consult.
MemRow::MemRow(::RowType type, uint32_t base, uint32_t rowNumber, int family)
    : RowAddress(base), RowType(type), RowNumber(rowNumber), Family(family), RowSize(0)
{
    switch (type) {
    case MEM_PROGRAM:
        RowSize = FamilyRowSize(family);
        // With 512 instructions a row spans 1024 addresses, so row 3 starts at base + 3072, and
        // its buffer takes 1536 bytes.
        RowAddress = base + rowNumber * RowSize * 2;
        pRowBuffer.assign(RowSize * 3, 0xFF);
        break;
    case MEM_EEPROM:
        RowSize = kEepromRowWords;
        RowAddress = base + rowNumber * 32;
        pRowBuffer.assign(kEepromBlockBytes, 0xFF);
        break;
    case MEM_CONFIG:
        RowSize = 1;
        RowAddress = base + rowNumber * 2;
        pRowBuffer.assign(3, 0xFF);
        break;
    }
    // Words that no record touches keep 0xFFFF, so the gaps in a partly filled row go out as 0xFF.
    RowData.fill(0xFFFF);
}

bool MemRow::Holds(uint32_t address) const
{
    if (address < RowAddress)
        return false;
    switch (RowType) {
    case MEM_PROGRAM:
    case MEM_EEPROM:
        // The span is at most 1024 addresses, the size of RowData, so the inserts can index with
        // the offset of any address accepted here.
        return address - RowAddress < RowSize * 2;
    case MEM_CONFIG:
        return address - RowAddress < 2;
    }
    return false;
}

static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool MemRow::InsertData(uint32_t address, const char *text)
{
    if (!Holds(address))
        return false;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
        int digit = HexValue(text[i]);
        // A bad character, including the terminator of a short text, returns before anything is
        // stored, so the row is unchanged.
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<unsigned>(digit);
    }
    RowData[address - RowAddress] = static_cast<uint16_t>(value);
    bRowEmpty = 0;
    return true;
}

bool MemRow::InsertByte(uint32_t byteAddress, uint8_t value)
{
    const uint32_t address = byteAddress / 2;
    if (!Holds(address))
        return false;
    uint16_t &word = RowData[address - RowAddress];
    // The other half is preserved: starting from 0xFFFF, 0x12 at the even address gives 0x12FF,
    // then 0x34 at the odd one gives 0x1234. A repeated address overwrites the earlier byte.
    if (byteAddress % 2 == 0)
        word = static_cast<uint16_t>((word & 0x00FF) | value << 8);
    else
        word = static_cast<uint16_t>((word & 0xFF00) | value);
    bRowEmpty = 0;
    return true;
}

void MemRow::FormatData()
{
    // An empty row keeps the constructor's 0xFF fill, which SendData still transmits for a
    // configuration group.
    if (bRowEmpty)
        return;
    unsigned char *b = pRowBuffer.data();
    switch (RowType) {
    case MEM_PROGRAM:
        // Two words become three wire bytes, dropping the low half of the second word. HEX bytes
        // 11 22 33 00 are stored as 0x1122 and 0x3300 and go out as 11 22 33.
        for (unsigned i = 0; i < RowSize; ++i) {
            b[3 * i] = static_cast<unsigned char>(RowData[2 * i] >> 8);
            b[3 * i + 1] = static_cast<unsigned char>(RowData[2 * i]);
            b[3 * i + 2] = static_cast<unsigned char>(RowData[2 * i + 1] >> 8);
        }
        break;
    case MEM_CONFIG:
        b[0] = static_cast<unsigned char>(RowData[0] >> 8);
        b[1] = static_cast<unsigned char>(RowData[0]);
        b[2] = static_cast<unsigned char>(RowData[1] >> 8);
        break;
    case MEM_EEPROM:
        // An EEPROM word spans two addresses like an instruction: its two
        // bytes, then two unused ones. All 16 words of the row go out.
        for (unsigned i = 0; i < kEepromRowWords; ++i) {
            b[2 * i] = static_cast<unsigned char>(RowData[2 * i] >> 8);
            b[2 * i + 1] = static_cast<unsigned char>(RowData[2 * i]);
        }
        break;
    }
}

int MemRow::SendData(ComDevice *ComDev)
{
    unsigned char header[4];
    const unsigned char *data = nullptr;
    int headerBytes = 0;
    int dataBytes = 0;
    char what[64];
    switch (RowType) {
    case MEM_PROGRAM:
    case MEM_EEPROM: {
        if (bRowEmpty)
            return 0;
        const bool program = RowType == MEM_PROGRAM;
        header[0] = program ? BL_WRITE_PM : BL_WRITE_EE;
        header[1] = static_cast<unsigned char>(RowAddress);
        header[2] = static_cast<unsigned char>(RowAddress >> 8);
        header[3] = static_cast<unsigned char>(RowAddress >> 16);
        headerBytes = 4;
        data = pRowBuffer.data();
        dataBytes = static_cast<int>(pRowBuffer.size());
        snprintf(what, sizeof what, "%s row 0x%06x (%s)", program ? "program" : "EEPROM", RowAddress,
                 program ? "BL_WRITE_PM" : "BL_WRITE_EE");
        break;
    }
    case MEM_CONFIG:
        if (RowNumber >= FamilyConfigGroups(Family))
            return 0;
        // Only group 0 carries the command code, making its message four bytes and the later ones
        // three, so group 0 has to be sent first.
        if (RowNumber == 0)
            header[headerBytes++] = BL_WRITE_CFG;
        header[headerBytes++] = bRowEmpty;
        header[headerBytes++] = pRowBuffer[0];
        header[headerBytes++] = pRowBuffer[1];
        snprintf(what, sizeof what, "configuration group %u (BL_WRITE_CFG)", RowNumber);
        break;
    default:
        return FailureReport("Unknown memory type");
    }

    unsigned char reply = 0;
    // Any reply other than BL_ACK causes the whole command to be sent again; a write error or a
    // missing reply ends the attempts at once.
    for (int send = 0; send < kMaxRowSends; ++send) {
        if (WriteSerial(ComDev, header, headerBytes) < 0)
            return kFlasherFailed;
        // Configuration bytes already sit in the header and leave dataBytes at 0. Skipping the
        // call also avoids an extra progress dot, which WriteSerial prints even for no data.
        if (dataBytes > 0 && WriteSerial(ComDev, data, dataBytes) < 0)
            return kFlasherFailed;
        if (ReadBytes(ComDev, &reply, 1, what) < 0)
            return kFlasherFailed;
        if (reply == BL_ACK)
            return 0;
    }
    return FailureReport("%s refused %d times, last reply 0x%02x", what, kMaxRowSends, reply);
}

std::vector<MemRow> MakeRowSet(int family)
{
    std::vector<MemRow> rows;
    rows.reserve(kRowCount);
    // FindRow depends on this layout: program rows at 0 to 1535, EEPROM rows at 1536 to 1663,
    // configuration rows at 1664 to 1671.
    for (uint32_t n = 0; n < kProgramRows; ++n)
        rows.emplace_back(MEM_PROGRAM, kProgramBase, n, family);
    for (uint32_t n = 0; n < kEepromRows; ++n)
        rows.emplace_back(MEM_EEPROM, kEepromBase, n, family);
    for (uint32_t n = 0; n < kConfigRows; ++n)
        rows.emplace_back(MEM_CONFIG, kConfigBase, n, family);
    return rows;
}

MemRow *FindRow(std::vector<MemRow> &rows, int family, uint32_t address)
{
    const int index = FamilyRowIndex(family, address);
    return rows.size() == kRowCount && index >= 0 ? &rows[static_cast<size_t>(index)] : nullptr;
}
