// Arrays of integers in files: decimal text in groups, or raw bytes.
#include "platform/sys/internal.h"
#include "platform/sys/sys.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Moves integer arrays between memory and files, with long long as the common form for every
// element type. Writing builds the whole file content in memory and hands it to the
// atomic-replacement functions. Reading goes the other way: a text or binary reader fills a
// vector, and SysStoreAll copies that into the caller's array only after the whole read has
// succeeded. Both directions use SysArrayIndex for text, so a file written with one arrangement
// reads back with the same one. ReadSmallFile stands apart and fetches raw bytes up to a limit.
struct SysTypeInfo {
    // Bytes per element, in memory and in a binary file alike.
    int size;
    // Used by the binary reader alone, to decide whether the top bit is a sign.
    bool isSigned;
    // The limits that text input is checked against; long long holds those of the unsigned types
    // too.
    long long min;
    long long max;
};

// Indexed by SysDataType.
static constexpr SysTypeInfo kSysTypes[] = {
    {0, false, 0, 0},
    {1, true, INT8_MIN, INT8_MAX},
    {1, false, 0, UINT8_MAX},
    {2, true, INT16_MIN, INT16_MAX},
    {2, false, 0, UINT16_MAX},
    {4, true, INT32_MIN, INT32_MAX},
    {4, false, 0, UINT32_MAX},
};

// The data type is itself the table index, so the rows must keep the order of the enumeration. An
// unknown type gives null, which the public functions report as kSysErrBadArgument.
static const SysTypeInfo *SysType(int dataType)
{
    if (dataType < kSysDataChar || dataType > kSysDataUInt) return nullptr;
    return &kSysTypes[dataType];
}

// Widens one element without changing its value. The default case takes whatever is left as
// unsigned int, so dataType must have passed SysType first.
static long long SysLoad(const void *array, int dataType, long index)
{
    switch (dataType) {
    case kSysDataChar: return static_cast<const int8_t *>(array)[index];
    case kSysDataUChar: return static_cast<const uint8_t *>(array)[index];
    case kSysDataShort: return static_cast<const int16_t *>(array)[index];
    case kSysDataUShort: return static_cast<const uint16_t *>(array)[index];
    case kSysDataInt: return static_cast<const int32_t *>(array)[index];
    default: return static_cast<const uint32_t *>(array)[index];
    }
}

// The casts narrow without a check, so the value must already fit: the text reader has compared it
// with min and max, and the binary reader builds it from no more bytes than the type has.
static void SysStore(void *array, int dataType, long index, long long value)
{
    switch (dataType) {
    case kSysDataChar: static_cast<int8_t *>(array)[index] = static_cast<int8_t>(value); break;
    case kSysDataUChar: static_cast<uint8_t *>(array)[index] = static_cast<uint8_t>(value); break;
    case kSysDataShort: static_cast<int16_t *>(array)[index] = static_cast<int16_t>(value); break;
    case kSysDataUShort: static_cast<uint16_t *>(array)[index] = static_cast<uint16_t>(value); break;
    case kSysDataInt: static_cast<int32_t *>(array)[index] = static_cast<int32_t>(value); break;
    default: static_cast<uint32_t *>(array)[index] = static_cast<uint32_t>(value); break;
    }
}

// The array index of the k-th number in file order (line by line).
static long SysArrayIndex(long k, long elements, long groups, int order, int layout)
{
    // With 6 elements in 2 groups, perGroup is 3. For groups as columns, k = 3 is the second
    // number of the second line: group 3 % 2 = 1, element 3 / 2 = 1. The index is then 1 * 3 + 1 =
    // 4 with groups together, or 1 * 2 + 1 = 3 when interleaved.
    long perGroup = elements / groups;
    long group = layout == kSysGroupsAsLines ? k / perGroup : k % groups;
    long element = layout == kSysGroupsAsLines ? k % perGroup : k / groups;
    return order == kSysGroupsTogether ? group * perGroup + element : element * groups + group;
}

static bool SysAsciiShapeOk(int numberOfElements, int numberOfGroups, int order, int layout)
{
    // The test for at least one group must come first, as it keeps the remainder from dividing by
    // zero. Equal groups also mean that SysArrayIndex covers each index exactly once.
    return numberOfGroups >= 1 && numberOfElements % numberOfGroups == 0 &&
           (order == kSysGroupsTogether || order == kSysDataInterleaved) &&
           (layout == kSysGroupsAsLines || layout == kSysGroupsAsColumns);
}

int ArrayToFile(const char *fileName, const void *array, int dataType, int numberOfElements,
                int numberOfGroups, int arrayDataOrder, int fileLayout, int separator,
                int fieldWidth, int fileType)
{
    const SysTypeInfo *type = SysType(dataType);
    if (!fileName || !fileName[0] || !array || !type || numberOfElements < 1)
        return kSysErrBadArgument;
    std::string content;
    if (fileType == kSysBinary) {
        content.reserve(static_cast<std::size_t>(numberOfElements) * type->size);
        for (long i = 0; i < numberOfElements; i++) {
            // A negative value is sign-extended to 64 bits, so its low bytes are the two's
            // complement form. They go out lowest first on any machine: a short of -2 becomes FE
            // FF.
            uint64_t bits = static_cast<uint64_t>(SysLoad(array, dataType, i));
            for (int b = 0; b < type->size; b++)
                content.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
        }
    } else if (fileType == kSysAscii) {
        if (!SysAsciiShapeOk(numberOfElements, numberOfGroups, arrayDataOrder, fileLayout) ||
            separator < kSysSepBlank || separator > kSysSepTab || fieldWidth < 0 ||
            fieldWidth > 64)
            return kSysErrBadArgument;
        static constexpr char kSeparators[] = {' ', ',', '\t'};
        // 6 elements in 2 groups make lines of 3 numbers with groups as lines, and lines of 2 with
        // groups as columns.
        long perLine = fileLayout == kSysGroupsAsLines ? numberOfElements / numberOfGroups
                                                       : numberOfGroups;
        char field[96];
        for (long k = 0; k < numberOfElements; k++) {
            long index = SysArrayIndex(k, numberOfElements, numberOfGroups, arrayDataOrder,
                                       fileLayout);
            // fieldWidth is a minimum, so a longer number is written in full, not cut. The limit
            // of 64 keeps the padded text within field.
            snprintf(field, sizeof field, "%*lld", fieldWidth, SysLoad(array, dataType, index));
            content += field;
            // The last number of a line is followed by a newline in place of a separator; with 3
            // per line that is k = 2, 5 and so on.
            content.push_back(k % perLine == perLine - 1 ? '\n' : kSeparators[separator]);
        }
    } else {
        return kSysErrBadArgument;
    }
    SysAtomicFile file;
    // Bad arguments have been refused by now, so they leave an existing file alone. When this call
    // fails there is no temporary file yet and nothing to abort.
    int status = SysAtomicBegin(fileName, -1, &file);
    if (status != kSysOk) return status;
    status = SysAtomicWriteAll(&file, content.data(), content.size());
    if (status != kSysOk) {
        SysAtomicAbort(&file);
        return status;
    }
    return SysAtomicCommit(&file);
}

// Line ends count like blanks and commas, so the reader takes no notice of how the numbers are
// split into lines. A run of separators acts as one: "1,,2" holds two numbers, not three.
static bool SysIsSeparator(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == ',';
}

// Reads up to max numbers of the type, in text order, into values. next()
// gives the next byte of the text, or EOF at its end.
template <typename Next>
static int SysParseAscii(Next next, const SysTypeInfo *type, long max,
                         std::vector<long long> *values)
{
    // c is always the next byte not yet dealt with, so the end of one number is also the start of
    // the search for the next.
    int c = next();
    // A byte-order mark that some editors put at the start of a text file.
    if (c == 0xEF) {
        if (next() != 0xBB || next() != 0xBF) return kSysErrFormat;
        c = next();
    }
    // Stops once max numbers are in, so later text is not looked at and cannot cause an error.
    while (static_cast<long>(values->size()) < max) {
        while (c != EOF && SysIsSeparator(c)) c = next();
        if (c == EOF) break;
        bool negative = false;
        if (c == '-' || c == '+') {
            negative = c == '-';
            c = next();
        }
        unsigned long long magnitude = 0;
        bool digits = false;
        bool huge = false;
        while (c >= '0' && c <= '9') {
            digits = true;
            // Stops the sum long before it could overflow, at a size beyond the range of every
            // type in the table. The remaining digits are still consumed, so "99999999999999x" is
            // reported as a format error and not as a range error.
            if (magnitude > 1000000000000ULL) huge = true;
            else magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
            c = next();
        }
        // Refuses a lone sign as well as "12x" and "1.5", where a number runs into something other
        // than a separator. The end of the text may follow a number directly.
        if (!digits || (c != EOF && !SysIsSeparator(c))) return kSysErrFormat;
        long long value = negative ? -static_cast<long long>(magnitude)
                                   : static_cast<long long>(magnitude);
        if (huge || value < type->min || value > type->max) return kSysErrRange;
        values->push_back(value);
    }
    return kSysOk;
}

static int SysReadAscii(FILE *f, const SysTypeInfo *type, long max, std::vector<long long> *values)
{
    const int status = SysParseAscii([f] { return getc_unlocked(f); }, type, max, values);
    // getc returns EOF for a read error too, which the parser takes for the end of the text. The
    // error therefore overrides the parser's status.
    if (ferror(f)) return SysStatusFromErrno(errno);
    return status;
}

static int SysReadBinary(FILE *f, const SysTypeInfo *type, long max, std::vector<long long> *values)
{
    // Sized for the full request, even when the file turns out to be shorter.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(max) * type->size);
    std::size_t got = fread(bytes.data(), 1, bytes.size(), f);
    if (ferror(f)) return SysStatusFromErrno(errno);
    // The division drops an incomplete element at the end: 7 bytes of a 2-byte type give 3
    // numbers.
    std::size_t count = got / static_cast<std::size_t>(type->size);
    values->reserve(count);
    for (std::size_t i = 0; i < count; i++) {
        uint64_t bits = 0;
        for (int b = 0; b < type->size; b++)
            bits |= static_cast<uint64_t>(bytes[i * type->size + b]) << (8 * b);
        long long value = static_cast<long long>(bits);
        // Restores the sign from the top bit of the type. The single byte FF gives 255, bit 7 is
        // set, and 255 - 256 = -1.
        if (type->isSigned && (bits >> (8 * type->size - 1)) & 1)
            value -= 1LL << (8 * type->size);
        values->push_back(value);
    }
    return kSysOk;
}

// What the readers check of their arguments before they read anything.
static bool SysReadArgsOk(const SysTypeInfo *type, void *array, int numberOfElements,
                          int numberOfGroups, int arrayDataOrder, int fileLayout, int fileType)
{
    if (!array || !type || numberOfElements < 1) return false;
    if (fileType != kSysBinary && fileType != kSysAscii) return false;
    // Groups, order and layout are checked for text only; binary data ignores them.
    return fileType != kSysAscii ||
           SysAsciiShapeOk(numberOfElements, numberOfGroups, arrayDataOrder, fileLayout);
}

// Opens a regular file for reading, without waiting, so that a pipe or a
// device is refused at once instead of blocking the open; a regular file
// reads as ever.
static int SysOpenRegular(const char *fileName, int *fd, struct stat *st)
{
    *fd = open(fileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (*fd < 0) return SysStatusFromErrno(errno);
    if (fstat(*fd, st) != 0 || !S_ISREG(st->st_mode)) {
        close(*fd);
        *fd = -1;
        return kSysErrNotRegular;
    }
    // O_NONBLOCK was wanted for the open alone. From here the descriptor belongs to the caller,
    // who must close it.
    fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
    return kSysOk;
}

// Stores the numbers read into array in the arrangement of the call (text
// in file order, binary in array order).
static int SysStoreAll(const std::vector<long long> &values, void *array, int dataType,
                       int numberOfElements, int numberOfGroups, int arrayDataOrder,
                       int fileLayout, bool text, int *elementsRead)
{
    // A source without a single number is an error, and elementsRead keeps its old value, as it
    // does on every failure.
    if (values.empty()) return kSysErrEmpty;
    for (long k = 0; k < static_cast<long>(values.size()); k++) {
        // Positions follow the requested shape, not the amount read. If 6 elements in 2 groups,
        // together in the array and as columns in the text, get only 4 numbers, these fill indexes
        // 0, 3, 1 and 4, while 2 and 5 keep what they had.
        long index = text ? SysArrayIndex(k, numberOfElements, numberOfGroups, arrayDataOrder,
                                          fileLayout)
                          : k;
        SysStore(array, dataType, index, values[k]);
    }
    if (elementsRead) *elementsRead = static_cast<int>(values.size());
    return kSysOk;
}

// Reads from the current position and leaves the stream open for its owner. On an error the array
// is unchanged, though the stream has moved on.
int StreamToArray(FILE *stream, void *array, int dataType, int numberOfElements,
                  int numberOfGroups, int arrayDataOrder, int fileLayout, int fileType,
                  int *elementsRead)
{
    const SysTypeInfo *type = SysType(dataType);
    if (!stream || !SysReadArgsOk(type, array, numberOfElements, numberOfGroups, arrayDataOrder,
                                  fileLayout, fileType))
        return kSysErrBadArgument;
    std::vector<long long> values;
    int status = fileType == kSysAscii ? SysReadAscii(stream, type, numberOfElements, &values)
                                       : SysReadBinary(stream, type, numberOfElements, &values);
    if (status != kSysOk) return status;
    return SysStoreAll(values, array, dataType, numberOfElements, numberOfGroups, arrayDataOrder,
                       fileLayout, fileType == kSysAscii, elementsRead);
}

int FileToArray(const char *fileName, void *array, int dataType, int numberOfElements,
                int numberOfGroups, int arrayDataOrder, int fileLayout, int fileType,
                int *elementsRead)
{
    // Checked before the open, so that a bad argument is reported as such even when the file is
    // missing too.
    if (!fileName || !fileName[0] ||
        !SysReadArgsOk(SysType(dataType), array, numberOfElements, numberOfGroups,
                       arrayDataOrder, fileLayout, fileType))
        return kSysErrBadArgument;

    int fd = -1;
    struct stat st;
    int opened = SysOpenRegular(fileName, &fd, &st);
    if (opened != kSysOk) return opened;
    FILE *f = fdopen(fd, "r");
    if (!f) {
        // fdopen takes over the descriptor only when it succeeds; after that fclose closes both.
        close(fd);
        return kSysErrNoResources;
    }
    int status = StreamToArray(f, array, dataType, numberOfElements, numberOfGroups,
                               arrayDataOrder, fileLayout, fileType, elementsRead);
    fclose(f);
    return status;
}

int TextToArray(const char *text, std::size_t length, void *array, int dataType,
                int numberOfElements, int numberOfGroups, int arrayDataOrder, int fileLayout,
                int *elementsRead)
{
    const SysTypeInfo *type = SysType(dataType);
    if ((!text && length > 0) || !SysReadArgsOk(type, array, numberOfElements, numberOfGroups,
                                                arrayDataOrder, fileLayout, kSysAscii))
        return kSysErrBadArgument;
    std::size_t at = 0;
    auto next = [text, length, &at] {
        // Without the cast a byte FF could be negative and pass for EOF, and the byte-order mark
        // would not be recognised. The length alone ends the text, so a zero byte inside it is a
        // format error.
        return at < length ? static_cast<unsigned char>(text[at++]) : EOF;
    };
    std::vector<long long> values;
    const int status = SysParseAscii(next, type, numberOfElements, &values);
    if (status != kSysOk) return status;
    return SysStoreAll(values, array, dataType, numberOfElements, numberOfGroups, arrayDataOrder,
                       fileLayout, true, elementsRead);
}

int ReadSmallFile(const char *fileName, long maxBytes, std::string *content)
{
    if (!fileName || !fileName[0] || maxBytes < 0 || !content) return kSysErrBadArgument;
    int fd = -1;
    struct stat st;
    int status = SysOpenRegular(fileName, &fd, &st);
    if (status != kSysOk) return status;
    // Refuses a file known to be too large before reading any of it; one of exactly maxBytes is
    // accepted.
    if (st.st_size > maxBytes) {
        close(fd);
        return kSysErrTooLong;
    }
    std::string text;
    char buffer[65536];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            status = SysStatusFromErrno(errno);
            break;
        }
        if (n == 0) break;
        // The file may have grown since its size was read.
        if (static_cast<long>(text.size()) + n > maxBytes) {
            status = kSysErrTooLong;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (status != kSysOk) return status;
    // The caller's string changes only here, after a complete read, so a failure leaves its old
    // content.
    content->swap(text);
    return kSysOk;
}
