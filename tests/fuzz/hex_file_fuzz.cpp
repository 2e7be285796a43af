// libFuzzer target for the flasher's Intel HEX reader: the first byte picks
// the device family, the rest is the file.
#include "flasher/flasher.h"
#include "platform/sys/sys.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    static const int kFamilies[] = {FAMILY_ROW32, dsPIC33F, PIC24H, FAMILY_ROW512_EE};
    const int family = kFamilies[data[0] % 4];
    static const std::string path = ZorvTempPath("fuzz-image.hex");
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    // The empty row sets, made once: a copy is much cheaper than a new set.
    static std::vector<MemRow> blank[4];
    std::vector<MemRow> &proto = blank[data[0] % 4];
    if (proto.empty()) proto = MakeRowSet(family);
    std::vector<MemRow> rows = proto;
    ReadHexFile(f, rows, family);
    fclose(f);
    return 0;
}
