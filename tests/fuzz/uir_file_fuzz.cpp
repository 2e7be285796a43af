// libFuzzer target for the resource-file parser: the input is the file's
// text, checked from memory as the loader checks a file (structure, ids, the
// callback names bound).
#include "platform/uir/uir.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<UirPanel> panels;
    UirCheckText(reinterpret_cast<const char *>(data), size, &panels);
    return 0;
}
