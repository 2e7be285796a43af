// The compound file (version 3, 512-byte sectors) around the workbook
// stream. The file is written front to back in one pass:
//   header | the stream's sectors (or the mini stream that holds it) |
//   directory | mini FAT | FAT | DIFAT
// so the stream's bytes go straight from their source to the file.
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_internal.h"

#include <algorithm>

namespace wb {

namespace {

constexpr uint32_t kFreeSect = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kDifSect = 0xFFFFFFFC;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr uint32_t kSector = 512;
constexpr uint32_t kMiniSector = 64;
constexpr uint32_t kMiniCutoff = 4096;
constexpr uint32_t kIdsPerSector = kSector / 4;
constexpr uint32_t kHeaderDifat = 109;
constexpr uint32_t kIdsPerDifat = kIdsPerSector - 1;  // the last id chains to the next

uint32_t CeilDiv(uint64_t a, uint64_t b)
{
    return static_cast<uint32_t>((a + b - 1) / b);
}

// Where every sector of the file lies, by sector index (the header is not
// a sector).
struct Layout {
    bool mini = false;
    uint32_t dataSectors = 0;  // the stream's own sectors, or the mini stream's
    uint32_t miniSectors = 0;  // mini sectors of the stream (mini only)
    uint32_t dirSector = 0;
    uint32_t miniFatSector = kEndOfChain;  // kEndOfChain: none
    uint32_t fatFirst = 0, fatCount = 0;
    uint32_t difatFirst = 0, difatCount = 0;
};

Layout Plan(uint64_t size)
{
    Layout l;
    l.mini = size < kMiniCutoff;
    if (l.mini) {
        l.miniSectors = CeilDiv(size, kMiniSector);
        l.dataSectors = CeilDiv(uint64_t{l.miniSectors} * kMiniSector, kSector);
    } else {
        l.dataSectors = CeilDiv(size, kSector);
    }
    l.dirSector = l.dataSectors;
    uint32_t next = l.dirSector + 1;
    if (l.miniSectors > 0) l.miniFatSector = next++;
    // The FAT maps its own sectors and the DIFAT's too: grow both until
    // they cover every sector.
    uint32_t fat = 1, difat = 0;
    for (;;) {
        const uint32_t total = next + fat + difat;
        const uint32_t needFat = CeilDiv(total, kIdsPerSector);
        const uint32_t needDifat = needFat > kHeaderDifat ? CeilDiv(needFat - kHeaderDifat, kIdsPerDifat) : 0;
        if (needFat <= fat && needDifat <= difat) break;
        fat = std::max(fat, needFat);
        difat = std::max(difat, needDifat);
    }
    l.fatFirst = next;
    l.fatCount = fat;
    l.difatFirst = next + fat;
    l.difatCount = difat;
    return l;
}

uint32_t FatEntry(const Layout &l, uint32_t i)
{
    if (i < l.dataSectors) return i + 1 < l.dataSectors ? i + 1 : kEndOfChain;
    if (i == l.dirSector || i == l.miniFatSector) return kEndOfChain;
    if (i >= l.fatFirst && i < l.fatFirst + l.fatCount) return kFatSect;
    if (i >= l.difatFirst && i < l.difatFirst + l.difatCount) return kDifSect;
    return kFreeSect;
}

uint32_t FatSectorId(const Layout &l, uint32_t k)
{
    return k < l.fatCount ? l.fatFirst + k : kFreeSect;
}

void PutHeader(Sink &s, const Layout &l)
{
    static constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    Put(s, kSignature, sizeof kSignature);
    PutZeros(s, 16);      // class id
    PutU16(s, 0x003E);    // minor version
    PutU16(s, 0x0003);    // major version: 512-byte sectors
    PutU16(s, 0xFFFE);    // little-endian
    PutU16(s, 9);         // sector size 2^9
    PutU16(s, 6);         // mini sector size 2^6
    PutZeros(s, 6);
    PutU32(s, 0);         // directory sectors: always 0 in version 3
    PutU32(s, l.fatCount);
    PutU32(s, l.dirSector);
    PutU32(s, 0);         // transactions: none
    PutU32(s, kMiniCutoff);
    PutU32(s, l.miniFatSector);
    PutU32(s, l.miniFatSector == kEndOfChain ? 0 : 1);
    PutU32(s, l.difatCount > 0 ? l.difatFirst : kEndOfChain);
    PutU32(s, l.difatCount);
    for (uint32_t k = 0; k < kHeaderDifat; ++k) PutU32(s, FatSectorId(l, k));
}

// One 128-byte directory entry; name null: an unused entry.
void PutEntry(Sink &s, const char *name, unsigned type, uint32_t child, uint32_t start, uint64_t size)
{
    std::size_t n = 0;
    if (name != nullptr) {
        for (; name[n] != '\0'; ++n) PutU16(s, static_cast<unsigned char>(name[n]));
        PutU16(s, 0);
        PutZeros(s, 64 - 2 * (n + 1));
        PutU16(s, static_cast<unsigned>(2 * (n + 1)));
    } else {
        PutZeros(s, 66);
    }
    const unsigned char typeAndColour[2] = {static_cast<unsigned char>(type),
                                            static_cast<unsigned char>(name != nullptr ? 1 : 0)};
    Put(s, typeAndColour, 2);  // colour 1: black (a one-node tree)
    PutU32(s, kNoStream);      // left sibling
    PutU32(s, kNoStream);      // right sibling
    PutU32(s, child);
    PutZeros(s, 16 + 4 + 8 + 8);  // class id, state bits, creation and modification times
    PutU32(s, start);
    PutU32(s, static_cast<uint32_t>(size));
    PutU32(s, static_cast<uint32_t>(size >> 32));
}

}  // namespace

void WriteCompoundFile(Sink &s, uint64_t size, void (*produce)(void *ctx, Sink &s), void *ctx)
{
    const Layout l = Plan(size);
    PutHeader(s, l);

    const uint64_t before = s.written;
    produce(ctx, s);
    if (s.status == kWbOk && s.written - before != size) s.status = kWbErrIo;
    PutZeros(s, uint64_t{l.dataSectors} * kSector - size);

    const uint32_t dataStart = l.dataSectors > 0 ? 0 : kEndOfChain;
    if (l.mini) {
        PutEntry(s, "Root Entry", 5, 1, dataStart, uint64_t{l.miniSectors} * kMiniSector);
        PutEntry(s, "Workbook", 2, kNoStream, l.miniSectors > 0 ? 0 : kEndOfChain, size);
    } else {
        PutEntry(s, "Root Entry", 5, 1, kEndOfChain, 0);
        PutEntry(s, "Workbook", 2, kNoStream, dataStart, size);
    }
    PutEntry(s, nullptr, 0, kNoStream, 0, 0);
    PutEntry(s, nullptr, 0, kNoStream, 0, 0);

    if (l.miniFatSector != kEndOfChain) {
        for (uint32_t i = 0; i < kIdsPerSector; ++i)
            PutU32(s, i < l.miniSectors ? (i + 1 < l.miniSectors ? i + 1 : kEndOfChain) : kFreeSect);
    }
    for (uint32_t i = 0; i < l.fatCount * kIdsPerSector; ++i) PutU32(s, FatEntry(l, i));
    for (uint32_t d = 0; d < l.difatCount; ++d) {
        for (uint32_t j = 0; j < kIdsPerDifat; ++j) PutU32(s, FatSectorId(l, kHeaderDifat + d * kIdsPerDifat + j));
        PutU32(s, d + 1 < l.difatCount ? l.difatFirst + d + 1 : kEndOfChain);
    }
}

}  // namespace wb
