// libFuzzer target for the settings-file reader: the input is the file's
// text. A text that is taken holds at least 254 numbers, the first 254 each
// one a settings file may hold; a text that is refused leaves the array as it was. Seeds:
// tests/fuzz/seeds/settings_file, which the pages suite reads as well.
#include "pages/pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr unsigned kUntouched = 0xA5A5A5A5u;
    static unsigned buf[EE_FILE_ARRAY];
    for (unsigned &v : buf) v = kUntouched;
    int count = -1;
    const int r = iSettingsTextRead(reinterpret_cast<const char *>(data), size, buf,
                                    EE_FILE_ARRAY, &count);
    if (r == kSetFileOk) {
        if (count < EE_RECORD_VALUES || count > EE_FILE_ARRAY) abort();
        for (int i = 0; i < EE_RECORD_VALUES; ++i)
            if (buf[i] > 0xFFFFu && buf[i] < 0xFFFF8000u) abort();
    } else {
        if (r != kSetFileInvalid || count != -1) abort();
        for (unsigned v : buf)
            if (v != kUntouched) abort();
    }
    return 0;
}
