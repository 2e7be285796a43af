// The firmware file: read whole, descrambled with its key block and the mask
// byte, checked whole by the HEX reader that Tervane reads it with, and
// written as the plain HEX file. A wrong mask or key fails the first line.
#include "update/update.h"

#include "platform/hex/hex.h"
#include "platform/sys/sys.h"

#include <vector>

namespace {

// Refuses a byte at an address where no device family has memory: such a
// file cannot be written whatever the ECU's microcontroller is.
bool SomeFamilyTakes(void *, uint64_t byteAddress, uint8_t)
{
    return byteAddress / 2 <= UINT32_MAX && AnyFamilyTakes(static_cast<uint32_t>(byteAddress / 2));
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
    HexFault fault;
    return n > 0 && HexReadText(buffer, static_cast<size_t>(n), SomeFamilyTakes, nullptr, &fault) == kHexOk
               ? n
               : -1;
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
