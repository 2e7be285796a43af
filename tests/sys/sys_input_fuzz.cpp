// libFuzzer target for the readers of outside files: the settings file and
// number arrays in text and binary form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sys/settings.h"
#include "platform/sys/sys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = ZorvTempPath("fuzz-input");
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    ZorvSettings settings;
    ZorvSettingsLoadFrom(path, &settings);
    static uint32_t numbers[1000];
    int count = 0;
    FileToArray(path.c_str(), numbers, kSysDataUInt, 1000, 1, kSysGroupsTogether, kSysGroupsAsLines,
                kSysAscii, &count);
    static int16_t columns[12];
    FileToArray(path.c_str(), columns, kSysDataShort, 12, 3, kSysDataInterleaved, kSysGroupsAsColumns,
                kSysAscii, &count);
    unsigned char byte;
    FileToArray(path.c_str(), &byte, kSysDataUChar, 1, 1, 0, 0, kSysBinary, &count);
    return 0;
}
