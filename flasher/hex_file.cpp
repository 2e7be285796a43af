// Reading the Intel HEX image into the memory rows. The whole file is checked
// here, before the programming sequence sends anything: a fault ends the run
// with its line number and nothing reaches the device.
#include "flasher/flasher.h"

#include <cstdarg>
#include <string>

namespace {

// Parses Intel HEX text line by line and stores each data byte in the memory row that owns its
// address. ReadHexFile takes a line from ReadLine, validates its shape and checksum, and only then
// acts on the record type; ExtAddr and endSeen carry state from one record to the next. Data bytes
// go through FindRow to InsertByte, while HexFault adds the line number to a fault and returns the
// failure code. Rows filled before a fault stay filled.
constexpr size_t kMaxLine = 4096;

enum : unsigned {
    kRecordData = 0x00,
    kRecordEnd = 0x01,
    kRecordExtendedLinear = 0x04,
};

int HexFault(unsigned lineNumber, const char *format, ...) __attribute__((format(printf, 2, 3)));

int HexFault(unsigned lineNumber, const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return FailureReport("Bad Hex file: line %u: %s", lineNumber, text);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One line without its line end; false at the end of the file. Reading stops
// at a line longer than kMaxLine and flags it (a file with no line ends, such
// as a device, is not read for ever).
bool ReadLine(FILE *file, std::string *line, bool *tooLong)
{
    line->clear();
    *tooLong = false;
    int c;
    bool any = false;
    while ((c = getc(file)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        // Tested before the append, so 4096 characters still pass, a carriage return included, and
        // the next one sets the flag. The rest of that line stays unread, so the caller has to
        // stop.
        if (line->size() == kMaxLine) {
            *tooLong = true;
            return true;
        }
        line->push_back(static_cast<char>(c));
    }
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    // Tells an empty line from the end of the file, and lets a last line without a newline still
    // be processed.
    return any;
}

bool IsBlank(const std::string &line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

} // namespace

int ReadHexFile(FILE *hexFile, std::vector<MemRow> &rows, int family)
{
    std::string line;
    bool tooLong = false;
    unsigned lineNumber = 0;
    uint32_t ExtAddr = 0;
    bool endSeen = false;
    // Fits the longest accepted line: 4096 characters less the colon hold at most 2047 pairs.
    unsigned char bytes[(kMaxLine - 1) / 2];

    while (ReadLine(hexFile, &line, &tooLong)) {
        ++lineNumber;
        if (endSeen) {
            if (!IsBlank(line) || tooLong)
                return HexFault(lineNumber, "a record after the end-of-file record");
            continue;
        }
        if (tooLong)
            return HexFault(lineNumber, "line longer than %zu characters", kMaxLine);
        if (line.empty() || line[0] != ':')
            return HexFault(lineNumber, "no start code ':'");
        for (size_t i = 1; i < line.size(); ++i) {
            if (HexDigit(line[i]) < 0)
                return HexFault(lineNumber, "character %zu is not a hex digit", i + 1);
        }
        // The shortest record is the colon and five pairs (count, two address bytes, type,
        // checksum), 11 characters. An even length would leave half a byte over.
        if (line.size() < 11 || (line.size() - 1) % 2 != 0)
            return HexFault(lineNumber, "line length %zu does not fit a record", line.size());
        const size_t count = (line.size() - 1) / 2;
        unsigned sum = 0;
        for (size_t i = 0; i < count; ++i) {
            bytes[i] = static_cast<unsigned char>(HexDigit(line[1 + 2 * i]) << 4 | HexDigit(line[2 + 2 * i]));
            sum += bytes[i];
        }
        const unsigned ByteCount = bytes[0];
        if (count != ByteCount + 5u)
            return HexFault(lineNumber, "byte count %u does not match the line length %zu", ByteCount,
                            line.size());
        // The checksum byte brings the record to a multiple of 256: for :00000001FF the sum is
        // 0x01 + 0xFF = 0x100.
        if (sum % 256 != 0)
            return HexFault(lineNumber, "bad checksum 0x%02x (the record sums to 0x%02x)",
                            bytes[count - 1], (sum - bytes[count - 1]) % 256);
        const uint32_t address = static_cast<uint32_t>(bytes[1] << 8 | bytes[2]);
        const unsigned RecordType = bytes[3];
        const unsigned char *data = &bytes[4];

        switch (RecordType) {
        case kRecordData:
            for (unsigned i = 0; i < ByteCount; ++i) {
                // No wrap at 4 GiB: a carry out of the extended address is out of range.
                const uint64_t byteAddress = uint64_t{ExtAddr} + address + i;
                // Two HEX bytes share a word address: 0x200 and 0x201 both belong to word 0x100. A
                // byte address past 32 bits halves to at least 0x80000000, where FindRow has no
                // row, so the narrowing cast below never sees one.
                const uint32_t wordAddress = static_cast<uint32_t>(byteAddress / 2);
                MemRow *row = FindRow(rows, family, wordAddress);
                if (!row || !row->InsertByte(static_cast<uint32_t>(byteAddress), data[i]))
                    return HexFault(lineNumber, "0x%xAddress out of range", wordAddress);
            }
            break;
        case kRecordEnd:
            if (ByteCount != 0)
                return HexFault(lineNumber, "end-of-file record with %u data bytes", ByteCount);
            endSeen = true;
            break;
        case kRecordExtendedLinear:
            if (ByteCount != 2)
                return HexFault(lineNumber, "extended address record with %u data bytes", ByteCount);
            // Becomes the upper half of the address for later data records: 01 F0 gives
            // 0x01F00000, which is word address 0xF80000, the configuration base.
            ExtAddr = static_cast<uint32_t>(data[0] << 8 | data[1]) << 16;
            break;
        default:
            return HexFault(lineNumber, "Unknown hex record type 0x%02x", RecordType);
        }
    }
    // ReadLine also ends on a read error, so this is tested before the missing end record is
    // reported.
    if (ferror(hexFile))
        return FailureReport("Bad Hex file: the file could not be read after line %u", lineNumber);
    if (!endSeen)
        return HexFault(lineNumber + 1, "no end-of-file record");
    return 0;
}
