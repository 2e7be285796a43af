// libFuzzer target for the trouble-code file reader: each input is the bytes
// of a whole file, taken from memory as the loaded file, in which a few codes
// and the first word of the input are looked up into a roomy and a tight
// buffer (seeds: the code-file fixtures of tests/obd/fixtures).
#include "obd/obd_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    if (ObdCodeTextLoad(bytes, size) != 0) return 0;
    size_t word = 0;
    while (word < size && word < 8 && bytes[word] != ' ' && bytes[word] != '\r' &&
           bytes[word] != '\n' && bytes[word] != '\0')
        ++word;
    const std::string first(bytes, word);
    for (const char *code : {"P0133", "P0420", "U0100", first.c_str()}) {
        char roomy[500];
        char tight[8];
        iFindCodeExplain(code, roomy, sizeof roomy);
        iFindCodeExplain(code, tight, sizeof tight);
    }
    return 0;
}
