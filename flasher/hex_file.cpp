// Reading the Intel HEX image into the memory rows. The whole file is checked
// here, before the programming sequence sends anything: a fault ends the run
// with its line number and nothing reaches the device.
#include "flasher/flasher.h"

namespace {

struct RowTarget {
    std::vector<MemRow> *rows;
    int family;
};

bool StoreByte(void *context, uint64_t byteAddress, uint8_t value)
{
    RowTarget *target = static_cast<RowTarget *>(context);
    // Byte addresses reach 33 bits; their word addresses still fit 32, and
    // those past 4 GiB fit no row.
    MemRow *row = FindRow(*target->rows, target->family, static_cast<uint32_t>(byteAddress / 2));
    return row && row->InsertByte(static_cast<uint32_t>(byteAddress), value);
}

} // namespace

int ReadHexFile(FILE *hexFile, std::vector<MemRow> &rows, int family)
{
    RowTarget target{&rows, family};
    HexFault fault;
    switch (HexReadFile(hexFile, StoreByte, &target, &fault)) {
    case kHexOk:
        return 0;
    case kHexErrRead:
        return FailureReport("Bad Hex file: the file could not be read after line %u", fault.uiLine);
    default:
        return FailureReport("Bad Hex file: line %u: %s", fault.uiLine, fault.acText);
    }
}
