// The Intel HEX reader: line by line from a file or from memory, every record
// checked whole before its data goes to the sink.
#include "platform/hex/hex.h"

#include <cstdarg>
#include <string>

namespace {

enum : unsigned {
    kRecordData = 0x00,
    kRecordEnd = 0x01,
    kRecordExtendedLinear = 0x04,
};

// Where the characters come from: a file, or n bytes of memory.
struct HexSource {
    FILE *file;
    const unsigned char *text;
    size_t n;
    size_t at;

    int next()
    {
        if (file) return getc(file);
        return at < n ? text[at++] : EOF;
    }
    bool failed() const { return file && ferror(file); }
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int Fault(HexFault *fault, unsigned line, const char *format, ...) __attribute__((format(printf, 3, 4)));

int Fault(HexFault *fault, unsigned line, const char *format, ...)
{
    fault->uiLine = line;
    va_list args;
    va_start(args, format);
    vsnprintf(fault->acText, sizeof fault->acText, format, args);
    va_end(args);
    return kHexErrRecord;
}

// One line without its line end; false at the end of the source. Reading
// stops at a line longer than HEX_MAX_LINE and flags it.
bool ReadLine(HexSource *source, std::string *line, bool *tooLong)
{
    line->clear();
    *tooLong = false;
    int c;
    bool any = false;
    while ((c = source->next()) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line->size() == HEX_MAX_LINE) {
            *tooLong = true;
            return true;
        }
        line->push_back(static_cast<char>(c));
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return any;
}

bool IsBlank(const std::string &line)
{
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

int HexRead(HexSource *source, HexByteSink sink, void *context, HexFault *fault)
{
    if (!sink || !fault) return kHexErrBadArgument;
    fault->uiLine = 0;
    fault->acText[0] = '\0';
    std::string line;
    bool tooLong = false;
    unsigned lineNumber = 0;
    uint32_t ExtAddr = 0;
    bool endSeen = false;
    unsigned char bytes[(HEX_MAX_LINE - 1) / 2];

    while (ReadLine(source, &line, &tooLong)) {
        ++lineNumber;
        if (endSeen) {
            if (!IsBlank(line) || tooLong)
                return Fault(fault, lineNumber, "a record after the end-of-file record");
            continue;
        }
        if (tooLong) return Fault(fault, lineNumber, "line longer than %zu characters", HEX_MAX_LINE);
        if (line.empty() || line[0] != ':') return Fault(fault, lineNumber, "no start code ':'");
        for (size_t i = 1; i < line.size(); ++i)
            if (HexDigit(line[i]) < 0)
                return Fault(fault, lineNumber, "character %zu is not a hex digit", i + 1);
        if (line.size() < 11 || (line.size() - 1) % 2 != 0)
            return Fault(fault, lineNumber, "line length %zu does not fit a record", line.size());
        const size_t count = (line.size() - 1) / 2;
        unsigned sum = 0;
        for (size_t i = 0; i < count; ++i) {
            bytes[i] = static_cast<unsigned char>(HexDigit(line[1 + 2 * i]) << 4 | HexDigit(line[2 + 2 * i]));
            sum += bytes[i];
        }
        const unsigned ByteCount = bytes[0];
        if (count != ByteCount + 5u)
            return Fault(fault, lineNumber, "byte count %u does not match the line length %zu", ByteCount,
                         line.size());
        if (sum % 256 != 0)
            return Fault(fault, lineNumber, "bad checksum 0x%02x (the record sums to 0x%02x)",
                         bytes[count - 1], (sum - bytes[count - 1]) % 256);
        const uint32_t address = static_cast<uint32_t>(bytes[1] << 8 | bytes[2]);
        const unsigned RecordType = bytes[3];
        const unsigned char *data = &bytes[4];

        switch (RecordType) {
        case kRecordData:
            for (unsigned i = 0; i < ByteCount; ++i) {
                const uint64_t byteAddress = uint64_t{ExtAddr} + address + i;
                if (!sink(context, byteAddress, data[i]))
                    return Fault(fault, lineNumber, "0x%xAddress out of range",
                                 static_cast<uint32_t>(byteAddress / 2));
            }
            break;
        case kRecordEnd:
            if (ByteCount != 0)
                return Fault(fault, lineNumber, "end-of-file record with %u data bytes", ByteCount);
            endSeen = true;
            break;
        case kRecordExtendedLinear:
            if (ByteCount != 2)
                return Fault(fault, lineNumber, "extended address record with %u data bytes", ByteCount);
            ExtAddr = static_cast<uint32_t>(data[0] << 8 | data[1]) << 16;
            break;
        default:
            return Fault(fault, lineNumber, "Unknown hex record type 0x%02x", RecordType);
        }
    }
    if (source->failed()) {
        fault->uiLine = lineNumber;
        snprintf(fault->acText, sizeof fault->acText, "the file could not be read");
        return kHexErrRead;
    }
    if (!endSeen) return Fault(fault, lineNumber + 1, "no end-of-file record");
    return kHexOk;
}

}  // namespace

int HexReadFile(FILE *file, HexByteSink sink, void *context, HexFault *fault)
{
    if (!file) return kHexErrBadArgument;
    HexSource source{file, nullptr, 0, 0};
    return HexRead(&source, sink, context, fault);
}

int HexReadText(const unsigned char *text, size_t n, HexByteSink sink, void *context, HexFault *fault)
{
    if (!text && n > 0) return kHexErrBadArgument;
    HexSource source{nullptr, text, n, 0};
    return HexRead(&source, sink, context, fault);
}
