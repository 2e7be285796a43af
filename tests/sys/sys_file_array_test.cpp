// Arrays in files: the settings-file layout, the one-byte language file,
// tolerant reading, and refusal of numbers that do not fit.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/sys/sys.h"
#include "tests/sys/sys_test_support.h"

using systest::ReadText;
using systest::ScratchDir;
using systest::WriteText;

namespace {

// Builds the expected field without the writer's help: 257 at width 10 becomes seven blanks and
// "257". The subtraction runs only when width is larger, because an unsigned difference would
// otherwise wrap to a huge padding.
std::string RightAligned(uint32_t value, size_t width)
{
    std::string digits = std::to_string(value);
    return std::string(width > digits.size() ? width - digits.size() : 0, ' ') + digits;
}

TEST(FileToArray, SettingsLayoutIsTenLinesOfTwentySixFieldsOfWidthTen)
{
    ScratchDir dir;
    std::vector<uint32_t> values(260, 0);
    // Elements 254 to 259 stay zero, so the last six fields of the last line check that a zero is
    // written as nine blanks and "0".
    for (int i = 0; i < 254; i++) values[i] = static_cast<uint32_t>(i * 257);
    values[7] = 4294967295u;  // ten digits fill the whole field
    const std::string path = dir / "car.zorv_par";
    // 260 elements in 10 groups make 26 per group. With the groups together, group g holds
    // elements 26*g to 26*g+25, and the line layout gives each group its own line.
    ASSERT_EQ(ArrayToFile(path.c_str(), values.data(), kSysDataUInt, 260, 10, kSysGroupsTogether,
                          kSysGroupsAsLines, kSysSepBlank, 10, kSysAscii),
              kSysOk);

    std::string expected;
    for (int line = 0; line < 10; line++) {
        for (int field = 0; field < 26; field++) {
            // The separator stands between fields only, so a line is 26 * 10 + 25 = 285 characters
            // and a newline, with no trailing blank.
            if (field) expected += ' ';
            expected += RightAligned(values[line * 26 + field], 10);
        }
        expected += '\n';
    }
    EXPECT_EQ(ReadText(path), expected);

    // The fill value 77 is no multiple of 257 and so matches no written element. Asking for 1000
    // elements in one group also shows that line ends only separate numbers, and that a file with
    // fewer elements is still a success.
    std::vector<uint32_t> back(1000, 77);
    int count = 0;
    ASSERT_EQ(FileToArray(path.c_str(), back.data(), kSysDataUInt, 1000, 1, kSysGroupsTogether,
                          kSysGroupsAsLines, kSysAscii, &count),
              kSysOk);
    EXPECT_EQ(count, 260);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), back.begin()));
    EXPECT_EQ(back[260], 77u) << "elements beyond those read stay as they were";
}

TEST(FileToArray, LanguageByteRoundTripsAsExactlyOneRawByte)
{
    ScratchDir dir;
    const std::string path = dir / "language.ini";
    // The old text is longer than the new content, so any byte left over from it would show in the
    // comparison below.
    WriteText(path, "old content that is longer");
    unsigned char code = 0x0B;
    ASSERT_EQ(ArrayToFile(path.c_str(), &code, kSysDataUChar, 1, 1, 0, 0, 0, 0, kSysBinary), kSysOk);
    EXPECT_EQ(ReadText(path), std::string("\x0B", 1));

    // Each row gives the file's content, the expected status and the byte the buffer must hold
    // afterwards. The empty file expects 0xEE, the value set before the call, because nothing may
    // be stored when there is no element.
    struct Case {
        std::string content;
        int status;
        unsigned char byte;
    } cases[] = {
        {std::string("\x01", 1), kSysOk, 0x01},
        {"1", kSysOk, 0x31},  // a digit text is its byte, not its number
        {std::string("\x05\x01\x02", 3), kSysOk, 0x05},
        {"", kSysErrEmpty, 0xEE},
    };
    for (const Case &c : cases) {
        WriteText(path, c.content);
        // Set anew for each row, so that a byte read in an earlier row cannot make a later one
        // pass.
        unsigned char read = 0xEE;
        int count = -1;
        EXPECT_EQ(FileToArray(path.c_str(), &read, kSysDataUChar, 1, 1, 0, 0, kSysBinary, &count),
                  c.status);
        EXPECT_EQ(read, c.byte);
        // The count is compared only after a successful read; this test fixes no value for it when
        // the file is empty.
        if (c.status == kSysOk) {
            EXPECT_EQ(count, 1);
        }
    }
}

TEST(FileToArray, BinaryRoundTripOfSignedAndWideTypesIsLittleEndian)
{
    ScratchDir dir;
    const std::string path = dir / "image.bin";
    // Both limits of the type are here, and 258 is 0x0102, stored as 02 01, so a swapped byte
    // order would be noticed.
    int16_t shorts[] = {-32768, -1, 0, 258, 32767};
    ASSERT_EQ(ArrayToFile(path.c_str(), shorts, kSysDataShort, 5, 1, 0, 0, 0, 0, kSysBinary), kSysOk);
    // The length is given because the text holds zero bytes; without it the string would end
    // before its first byte.
    EXPECT_EQ(ReadText(path), std::string("\x00\x80\xFF\xFF\x00\x00\x02\x01\xFF\x7F", 10));
    int16_t back[5] = {};
    ASSERT_EQ(FileToArray(path.c_str(), back, kSysDataShort, 5, 1, 0, 0, kSysBinary), kSysOk);
    EXPECT_EQ(memcmp(back, shorts, sizeof shorts), 0);

    // A large block replaces the ten bytes written above. As 31 is odd, i * 31 runs through all
    // 256 byte values before it repeats, so bytes such as 0x0A, 0x0D and 0x00 must also pass
    // through unchanged.
    std::vector<uint8_t> image(800000);
    for (size_t i = 0; i < image.size(); i++) image[i] = static_cast<uint8_t>(i * 31);
    ASSERT_EQ(ArrayToFile(path.c_str(), image.data(), kSysDataUChar, 800000, 1, 0, 0, 0, 0, kSysBinary),
              kSysOk);
    std::vector<uint8_t> again(800000);
    int count = 0;
    ASSERT_EQ(FileToArray(path.c_str(), again.data(), kSysDataUChar, 800000, 1, 0, 0, kSysBinary, &count),
              kSysOk);
    EXPECT_EQ(count, 800000);
    EXPECT_EQ(again, image);
}

TEST(FileToArray, AsciiReadingToleratesCrLfBlanksTabsAndCommas)
{
    ScratchDir dir;
    const std::string path = dir / "dos.zorv_par";
    // The text starts with a UTF-8 byte order mark, and mixes CR LF, commas, tabs and an empty
    // line. The two commas after 4 must count as one separator: an empty field read as zero would
    // give a count of 7 instead of 6.
    WriteText(path, "\xEF\xBB\xBF  1\r\n2,3\t4 ,, 5\r\n\r\n\t 6\r\n");
    uint32_t values[10] = {};
    int count = 0;
    ASSERT_EQ(FileToArray(path.c_str(), values, kSysDataUInt, 10, 1, 0, 0, kSysAscii, &count), kSysOk);
    ASSERT_EQ(count, 6);
    for (int i = 0; i < 6; i++) EXPECT_EQ(values[i], static_cast<uint32_t>(i + 1));
}

TEST(FileToArray, ReadingStopsAtTheAskedCountAndReportsShortFiles)
{
    ScratchDir dir;
    const std::string path = dir / "numbers.txt";
    std::string text;
    // Each number equals its index, so finding 999 at index 999 shows that none was skipped or
    // read twice.
    for (int i = 0; i < 1005; i++) text += std::to_string(i) + " ";
    text += "not-a-number";  // beyond the asked count: never looked at
    WriteText(path, text);
    std::vector<uint32_t> values(1000);
    int count = 0;
    ASSERT_EQ(FileToArray(path.c_str(), values.data(), kSysDataUInt, 1000, 1, 0, 0, kSysAscii, &count),
              kSysOk);
    EXPECT_EQ(count, 1000);
    EXPECT_EQ(values[999], 999u);

    // A file with fewer numbers than asked for is no error. The caller learns how many elements
    // are valid from the count alone, since the rest of the buffer still holds the numbers of the
    // earlier read.
    text.clear();
    for (int i = 0; i < 253; i++) text += "9 ";
    WriteText(path, text);
    ASSERT_EQ(FileToArray(path.c_str(), values.data(), kSysDataUInt, 1000, 1, 0, 0, kSysAscii, &count),
              kSysOk);
    EXPECT_EQ(count, 253);
}

TEST(FileToArray, NumbersThatDoNotFitOrAreNotNumbersAreRefusedAndChangeNothing)
{
    ScratchDir dir;
    const std::string path = dir / "bad.txt";
    // All texts but the last begin with a valid 1, so a reader that stored numbers while parsing
    // would be caught by the check of values[0]. Most range rows lie one step past the limit of
    // their type, such as 256 for an unsigned char or -129 for a signed one; the 26-digit number
    // does not fit 64 bits either.
    struct Case {
        const char *text;
        int type;
        int status;
    } cases[] = {
        {"1 4294967296", kSysDataUInt, kSysErrRange},
        {"1 99999999999999999999999999", kSysDataUInt, kSysErrRange},
        {"1 -1", kSysDataUInt, kSysErrRange},
        {"1 256", kSysDataUChar, kSysErrRange},
        {"1 65536", kSysDataUShort, kSysErrRange},
        {"1 -129", kSysDataChar, kSysErrRange},
        {"1 2147483648", kSysDataInt, kSysErrRange},
        {"1 12a", kSysDataUInt, kSysErrFormat},
        {"1 1.5", kSysDataUInt, kSysErrFormat},
        {"1 0x10", kSysDataUInt, kSysErrFormat},
        {"1 -", kSysDataInt, kSysErrFormat},
        {"1 ;2", kSysDataUInt, kSysErrFormat},
        {" \r\n ", kSysDataUInt, kSysErrEmpty},
    };
    for (const Case &c : cases) {
        WriteText(path, c.text);
        // The buffer is made of 32-bit words whatever the row's type. Storing a single char or
        // short would still change part of the first word and fail the comparison.
        uint32_t values[4] = {0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA, 0xAAAAAAAA};
        // On every failure here the count must stay -1, so a caller may not take it as "elements
        // read" unless the status is kSysOk.
        int count = -1;
        EXPECT_EQ(FileToArray(path.c_str(), values, c.type, 2, 1, 0, 0, kSysAscii, &count), c.status)
            << c.text;
        EXPECT_EQ(values[0], 0xAAAAAAAAu) << c.text;
        EXPECT_EQ(count, -1) << c.text;
        // The same text from memory.
        EXPECT_EQ(TextToArray(c.text, strlen(c.text), values, c.type, 2, 1, 0, 0, &count),
                  c.status)
            << c.text;
        EXPECT_EQ(values[0], 0xAAAAAAAAu) << c.text;
        EXPECT_EQ(count, -1) << c.text;
    }

    // The first two numbers are the exact limits of a signed char. Only two elements are asked
    // for, so the 32-bit numbers after them, which would not fit, do not cause a refusal.
    WriteText(path, "-128 127 -2147483648 2147483647");
    int8_t bytes[2];
    ASSERT_EQ(FileToArray(path.c_str(), bytes, kSysDataChar, 2, 1, 0, 0, kSysAscii), kSysOk);
    EXPECT_EQ(bytes[0], -128);
    EXPECT_EQ(bytes[1], 127);
}

TEST(FileToArray, MissingFileFolderAndPipeAreErrors)
{
    ScratchDir dir;
    uint32_t value = 5;
    EXPECT_EQ(FileToArray((dir / "absent").c_str(), &value, kSysDataUInt, 1, 1, 0, 0, kSysAscii),
              kSysErrNotFound);
    // A folder exists, so it must be told apart from a missing file by its own status.
    EXPECT_EQ(FileToArray(dir.path().c_str(), &value, kSysDataUInt, 1, 1, 0, 0, kSysAscii),
              kSysErrNotRegular);
    // A pipe without a writer would block an open that waits.
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FileToArray(fifo.c_str(), &value, kSysDataUInt, 1, 1, 0, 0, kSysAscii),
              kSysErrNotRegular);
    // One check covers all three calls above, as none of them may write to the buffer.
    EXPECT_EQ(value, 5u);
}

TEST(ReadSmallFile, TakesARegularFileUpToItsLimitAndNothingElse)
{
    ScratchDir dir;
    const std::string path = dir / "small.txt";
    WriteText(path, "1 2 3\n");
    std::string content = "untouched";
    // The limit is inclusive: the text has six bytes, so a limit of 6 accepts it, and a limit of 5
    // refuses it instead of returning the first five.
    ASSERT_EQ(ReadSmallFile(path.c_str(), 6, &content), kSysOk);
    EXPECT_EQ(content, "1 2 3\n");
    // The marker is put back once and compared after the next five failures, so none of them may
    // clear or partly fill the string.
    content = "untouched";
    EXPECT_EQ(ReadSmallFile(path.c_str(), 5, &content), kSysErrTooLong);
    EXPECT_EQ(ReadSmallFile((dir / "absent").c_str(), 100, &content), kSysErrNotFound);
    EXPECT_EQ(ReadSmallFile(dir.path().c_str(), 100, &content), kSysErrNotRegular);
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadSmallFile(fifo.c_str(), 100, &content), kSysErrNotRegular);
    // This device delivers bytes without end, so it has to be refused by its kind and not by
    // reading until a limit.
    EXPECT_EQ(ReadSmallFile("/dev/zero", 100, &content), kSysErrNotRegular);
    EXPECT_EQ(content, "untouched");
    EXPECT_EQ(ReadSmallFile(path.c_str(), -1, &content), kSysErrBadArgument);
    EXPECT_EQ(ReadSmallFile(path.c_str(), 100, nullptr), kSysErrBadArgument);
}

TEST(FileToArray, GroupsAsColumnsAndInterleavedDataRoundTrip)
{
    ScratchDir dir;
    const std::string path = dir / "groups.txt";
    uint32_t together[6] = {1, 2, 3, 4, 5, 6};  // group 0: 1 2 3, group 1: 4 5 6
    // Each group becomes a column, so line i holds element i of group 0 and then of group 1. Width
    // 0 writes the numbers without padding.
    ASSERT_EQ(ArrayToFile(path.c_str(), together, kSysDataUInt, 6, 2, kSysGroupsTogether,
                          kSysGroupsAsColumns, kSysSepComma, 0, kSysAscii),
              kSysOk);
    EXPECT_EQ(ReadText(path), "1,4\n2,5\n3,6\n");
    uint32_t interleaved[6] = {};
    // Interleaved order puts element e of group g at index e * 2 + g, so the 4 that starts group 1
    // lands at index 1.
    ASSERT_EQ(FileToArray(path.c_str(), interleaved, kSysDataUInt, 6, 2, kSysDataInterleaved,
                          kSysGroupsAsColumns, kSysAscii),
              kSysOk);
    const uint32_t expected[6] = {1, 4, 2, 5, 3, 6};
    EXPECT_EQ(memcmp(interleaved, expected, sizeof expected), 0);
    // Now the layout on disk differs from the order in memory: the first line has to collect
    // indexes 0, 2 and 4. Width 2 gives each one-digit number a leading blank.
    ASSERT_EQ(ArrayToFile(path.c_str(), interleaved, kSysDataUInt, 6, 2, kSysDataInterleaved,
                          kSysGroupsAsLines, kSysSepTab, 2, kSysAscii),
              kSysOk);
    EXPECT_EQ(ReadText(path), " 1\t 2\t 3\n 4\t 5\t 6\n");
}

TEST(ArrayToFile, BadArgumentsTouchNoFile)
{
    ScratchDir dir;
    const std::string path = dir / "untouched";
    uint32_t values[8] = {};
    // Each row spoils one argument and keeps the others valid, so the refusal can come from that
    // argument alone. In the row with 3 groups, for example, both numbers are positive, but 8
    // elements cannot be divided evenly.
    struct Case {
        const char *name;
        const void *array;
        int type, elements, groups, order, layout, separator, width, fileType;
    } cases[] = {
        {nullptr, values, kSysDataUInt, 8, 1, 0, 0, 0, 10, kSysAscii},
        {"", values, kSysDataUInt, 8, 1, 0, 0, 0, 10, kSysAscii},
        {path.c_str(), nullptr, kSysDataUInt, 8, 1, 0, 0, 0, 10, kSysAscii},
        {path.c_str(), values, 0, 8, 1, 0, 0, 0, 10, kSysAscii},
        {path.c_str(), values, 7, 8, 1, 0, 0, 0, 10, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 0, 1, 0, 0, 0, 10, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 8, 0, 0, 0, 0, 10, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 8, 3, 0, 0, 0, 10, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 8, 1, 2, 0, 0, 10, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 8, 1, 0, 2, 0, 10, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 8, 1, 0, 0, 3, 10, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 8, 1, 0, 0, 0, 65, kSysAscii},
        {path.c_str(), values, kSysDataUInt, 8, 1, 0, 0, 0, 10, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ArrayToFile(c.name, c.array, c.type, c.elements, c.groups, c.order, c.layout,
                              c.separator, c.width, c.fileType),
                  kSysErrBadArgument);
    }
    EXPECT_FALSE(systest::fs::exists(path));
    // The folder must be empty as well, because a temporary file under another name would escape
    // the check of the path.
    EXPECT_TRUE(systest::fs::is_empty(dir.path()));
}

}  // namespace
