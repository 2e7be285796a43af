// libFuzzer target for the firmware file: the first byte is the mask, the
// rest an image, scrambled with a key block into a firmware file in memory;
// the file is then descrambled and checked as a download does. Whatever
// passes must be the image again.
#include "update/update.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size - 1 > static_cast<size_t>(FW_MAX_SIZE - FW_KEY_SIZE)) return 0;
    const unsigned char mask = data[0];
    const uint8_t *image = data + 1;
    const int n = static_cast<int>(size - 1);
    static std::vector<unsigned char> key = [] {
        std::vector<unsigned char> k(FW_KEY_SIZE);
        uint32_t x = 0x2545F491u;
        for (unsigned char &b : k) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<unsigned char>(x);
        }
        return k;
    }();
    std::vector<unsigned char> file(static_cast<size_t>(n) + FW_KEY_SIZE);
    for (int i = 0; i < n; ++i)
        file[static_cast<size_t>(i)] = image[i] ^ key[static_cast<size_t>(i % FW_KEY_SIZE)] ^ mask;
    memcpy(file.data() + n, key.data(), FW_KEY_SIZE);
    const int got = iFirmwareImage(file.data(), static_cast<int>(file.size()), mask);
    if (got >= 0 && (got != n || memcmp(file.data(), image, static_cast<size_t>(n)) != 0)) abort();
    if (got < 0 && image[0] == ':' && n >= 11) {
        // Refused: then the first record is not whole, so the check must refuse
        // it also without the scrambling.
        std::vector<unsigned char> plain(image, image + n);
        plain.insert(plain.end(), FW_KEY_SIZE, 0);
        if (iFirmwareImage(plain.data(), static_cast<int>(plain.size()), 0) >= 0) abort();
    }
    return 0;
}
