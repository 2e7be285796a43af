// The memory of the device families: row size, data EEPROM and configuration
// groups of each, and where a word address lands among the rows.
#include "platform/hex/hex.h"

namespace {

struct FamilyMemory {
    unsigned uiRowSize;  // instructions per program row
    bool bEeprom;
    unsigned uiConfigGroups;
};

// By DeviceFamily value.
constexpr FamilyMemory kFamilies[kFamilyCount] = {
    {32, true, kConfigRows - 1},  // FAMILY_ROW32
    {512, false, kConfigRows},    // dsPIC33F
    {512, false, kConfigRows},    // PIC24H
    {512, true, kConfigRows},     // FAMILY_ROW512_EE
};

const FamilyMemory *Family(int family)
{
    return family >= 0 && family < kFamilyCount ? &kFamilies[family] : nullptr;
}

}  // namespace

unsigned FamilyRowSize(int family)
{
    const FamilyMemory *f = Family(family);
    return f ? f->uiRowSize : 0;
}

bool FamilyHasEeprom(int family)
{
    const FamilyMemory *f = Family(family);
    return f && f->bEeprom;
}

unsigned FamilyConfigGroups(int family)
{
    const FamilyMemory *f = Family(family);
    return f ? f->uiConfigGroups : 0;
}

// The rows do not overlap, so the row is found by arithmetic rather than by
// asking each row.
int FamilyRowIndex(int family, uint32_t address)
{
    const FamilyMemory *f = Family(family);
    if (!f) return -1;
    const uint32_t programSpan = f->uiRowSize * 2;
    if (address >= kProgramBase && address - kProgramBase < kProgramRows * programSpan)
        return static_cast<int>((address - kProgramBase) / programSpan);
    if (address >= kEepromBase && address - kEepromBase < kEepromRows * 32)
        return f->bEeprom ? static_cast<int>(kProgramRows + (address - kEepromBase) / 32) : -1;
    if (address >= kConfigBase && address - kConfigBase < kConfigRows * 2) {
        const uint32_t n = (address - kConfigBase) / 2;
        return n < f->uiConfigGroups ? static_cast<int>(kProgramRows + kEepromRows + n) : -1;
    }
    return -1;
}

bool AnyFamilyTakes(uint32_t address)
{
    for (int family = 0; family < kFamilyCount; ++family)
        if (FamilyRowIndex(family, address) >= 0) return true;
    return false;
}
