// libFuzzer target for the flasher's Intel HEX reader: the first byte picks
// the device family, the rest is the file, read from memory as a stream.
#include "flasher/flasher.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) return 0;
    static const int kFamilies[] = {FAMILY_ROW32, dsPIC33F, PIC24H, FAMILY_ROW512_EE};
    const unsigned pick = data[0] % 4;
    static FILE *quiet = [] {
        FILE *f = fopen("/dev/null", "w");
        if (f) pFlasherConsole = f;  // the reader's fault reports go nowhere
        return f;
    }();
    (void)quiet;
    // One row set per family, made once; after each file only the rows it
    // touched are put back (a whole copy costs megabytes every run).
    static std::vector<MemRow> blank[4], rows[4];
    if (blank[pick].empty()) {
        blank[pick] = MakeRowSet(kFamilies[pick]);
        rows[pick] = blank[pick];
    }
    FILE *f = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
    if (!f) return 0;
    ReadHexFile(f, rows[pick], kFamilies[pick]);
    fclose(f);
    for (size_t i = 0; i < rows[pick].size(); ++i)
        if (!rows[pick][i].bRowEmpty) rows[pick][i] = blank[pick][i];
    return 0;
}
