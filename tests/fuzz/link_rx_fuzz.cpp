// libFuzzer target for the link's receive parser: arbitrary bytes from the
// ECU port, fed in pieces whose size the first byte picks. Every frame the
// parser hands on must be whole: a known header, a length of at least one,
// its checksum right and zeros behind its data.
#include "link/link.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CheckFrame(const EcuFrame *f)
{
    if (f->ucHeader != ucSlaveHeader && f->ucHeader != HDR_SLAVE_ALT) abort();
    if (f->ucLen < 1) abort();
    unsigned sum = f->ucHeader + f->ucLen + f->ucCmd;
    for (int i = 0; i < f->ucLen - 1; ++i)
        sum += f->aucData[i];
    if (static_cast<unsigned char>(sum) != f->ucSum) abort();
    for (int i = f->ucLen - 1; i < 256; ++i)
        if (f->aucData[i] != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const size_t chunk = 1 + data[0] % 64;
    ++data;
    --size;
    RxParserReset();
    for (size_t pos = 0; pos < size; pos += chunk) {
        const size_t n = size - pos < chunk ? size - pos : chunk;
        RxParserFeed(data + pos, static_cast<int>(n), CheckFrame);
    }
    return 0;
}
