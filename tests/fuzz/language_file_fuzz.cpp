// libFuzzer target for the language file: its bytes read from memory as the
// language step reads the file (the first byte is the code), then the code
// used as the windows use it: every slot's text and every message must be
// there for any code. The same bytes also go through the text form of the
// array reader (decimal numbers of the type the first byte picks).
#include "platform/sys/sys.h"
#include "texts/texts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!f) return 0;
    unsigned char code = 255;
    int read = 0;
    if (StreamToArray(f, &code, kSysDataUChar, 1, 1, kSysGroupsTogether, kSysGroupsAsLines,
                      kSysBinary, &read) != 0 ||
        read != 1)
        code = 255;
    fclose(f);
    if (iTextColumn(code) < 0 || iTextColumn(code) >= TEXT_LANGUAGES) abort();
    for (int slot = 1; slot <= TEXT_SLOT_COUNT; ++slot)
        if (pcTextOf(slot, code) == nullptr) abort();
    TextMessage(TEXT_MSG_TITLE, code, nullptr);
    TextMessage(TEXT_MSG_LANGUAGE_NOT_SAVED, code, "/a/b/language.ini");

    // The text form: up to 64 numbers in 4 groups laid out as lines or columns.
    static const int kTypes[] = {kSysDataChar, kSysDataUChar, kSysDataShort,
                                 kSysDataUShort, kSysDataInt, kSysDataUInt};
    const int type = kTypes[data[0] % 6];
    const int layout = (data[0] >> 3) & 1 ? kSysGroupsAsColumns : kSysGroupsAsLines;
    const int order = (data[0] >> 4) & 1 ? kSysDataInterleaved : kSysGroupsTogether;
    if (size < 2) return 0;
    f = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "rb");
    if (!f) return 0;
    int values[64];
    StreamToArray(f, values, type, 64, 4, order, layout, kSysAscii, &read);
    fclose(f);
    return 0;
}
