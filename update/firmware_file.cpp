// The firmware file: read whole, descrambled with its key block and the mask
// byte, checked to start as Intel HEX and written as the plain HEX file that
// Tervane reads.
#include "update/update.h"

#include "platform/sys/sys.h"

#include <vector>

namespace {

int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The byte written as two hex digits at text[at], or -1.
int HexByte(const unsigned char *text, int n, int at)
{
    if (at + 1 >= n) return -1;
    int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// True when the image opens with one whole Intel HEX record: ':', byte
// count, address, type 00..05, data and a checksum that sums to zero, then a
// line end or the image's end. A wrong mask or key cannot pass this.
bool StartsAsIntelHex(const unsigned char *image, int n)
{
    if (n < 11 || image[0] != ':') return false;
    int count = HexByte(image, n, 1);
    if (count < 0) return false;
    int sum = 0;
    for (int i = 0; i < count + 5; ++i) {
        int b = HexByte(image, n, 1 + 2 * i);
        if (b < 0) return false;
        if (i == 3 && b > 5) return false;
        sum += b;
    }
    if ((sum & 0xFF) != 0) return false;
    int end = 1 + 2 * (count + 5);
    return end == n || image[end] == '\r' || image[end] == '\n';
}

}  // namespace

int iFirmwareDescramble(unsigned char *buffer, int size, unsigned char mask)
{
    if (buffer == nullptr || size < FW_KEY_SIZE || size > FW_MAX_SIZE) return -1;
    const int n = size - FW_KEY_SIZE;
    unsigned char key[FW_KEY_SIZE];
    for (int i = 0; i < FW_KEY_SIZE; ++i) key[i] = buffer[n + i];
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<unsigned char>(buffer[i] ^ key[i % FW_KEY_SIZE] ^ mask);
    return n;
}

int iFirmwareImage(unsigned char *buffer, int size, unsigned char mask)
{
    if (size <= FW_KEY_SIZE) return -1;
    const int n = iFirmwareDescramble(buffer, size, mask);
    return n > 0 && StartsAsIntelHex(buffer, n) ? n : -1;
}

int iFirmwareToHexFile(const char *firmwarePath, unsigned char mask, const char *hexPath)
{
    if (firmwarePath == nullptr || firmwarePath[0] == '\0' || hexPath == nullptr)
        return UPDATE_RESULT_FILE_ERROR;
    long size = 0;
    if (GetFileSize(firmwarePath, &size) != 0 || size <= FW_KEY_SIZE || size > FW_MAX_SIZE)
        return UPDATE_RESULT_FILE_ERROR;
    std::vector<unsigned char> buffer(static_cast<size_t>(size));
    int read = 0;
    if (FileToArray(firmwarePath, buffer.data(), kSysDataUChar, static_cast<int>(size), 1,
                    kSysGroupsTogether, kSysGroupsAsLines, kSysBinary, &read) != 0 ||
        read != size)
        return UPDATE_RESULT_FILE_ERROR;
    const int n = iFirmwareImage(buffer.data(), static_cast<int>(size), mask);
    if (n <= 0) return UPDATE_RESULT_FILE_ERROR;
    if (ArrayToFile(hexPath, buffer.data(), kSysDataUChar, n, 1, kSysGroupsTogether,
                    kSysGroupsAsLines, kSysSepBlank, 0, kSysBinary) != 0)
        return UPDATE_RESULT_FILE_ERROR;
    return UPDATE_RESULT_DONE;
}
