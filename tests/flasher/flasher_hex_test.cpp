// Memory rows and the HEX reader: files made by objcopy and srec_cat from
// random images, damaged copies of them, and the rows' edge cases.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "flasher/flasher.h"
#include "tests/flasher/flasher_support.h"

using flashertest::ConsoleCapture;
using flashertest::HexRecord;
using flashertest::TempDir;

namespace {

// What one run of the reader left behind: its return value, the rows it filled and the text it
// printed.
struct Loaded {
    int status = 0;
    std::vector<MemRow> rows;
    std::string console;
};

// Loads a file into a fresh row set, so nothing carries over from an earlier load. Tests check
// status before they look at the rows.
Loaded LoadHexFile(const std::string &path, int family)
{
    Loaded loaded;
    loaded.rows = MakeRowSet(family);
    FILE *file = fopen(path.c_str(), "r");
    if (!file) {
        // The function returns a value, so a fatal assertion cannot be used here; this marks the
        // test as failed although status stays 0.
        ADD_FAILURE() << "cannot open " << path;
        return loaded;
    }
    ConsoleCapture console;
    loaded.status = ReadHexFile(file, loaded.rows, family);
    loaded.console = console.text();
    fclose(file);
    return loaded;
}

// Goes through a real file because ReadHexFile takes a FILE. The folder has to exist until the
// load is done; the result holds no reference to it.
Loaded LoadHexText(const std::string &text, int family)
{
    TempDir dir;
    flashertest::WriteText(dir.path("image.hex"), text);
    return LoadHexFile(dir.path("image.hex"), family);
}

// The HEX byte at byteAddress as the rows hold it.
int RowByte(std::vector<MemRow> &rows, int family, uint32_t byteAddress)
{
    // Two HEX bytes share one word address and the even byte is the high half: bytes 0x400 and
    // 0x401 are the high and low halves of word 0x200. Without a row the result is -1, which
    // equals no byte value.
    MemRow *row = FindRow(rows, family, byteAddress / 2);
    if (!row)
        return -1;
    const uint16_t word = row->RowData[byteAddress / 2 - row->RowAddress];
    return byteAddress % 2 == 0 ? word >> 8 : word & 0xFF;
}

// Counts rows that received data, which lets tests show that nothing landed in a row besides the
// expected ones.
size_t NonEmptyRows(const std::vector<MemRow> &rows)
{
    size_t n = 0;
    for (const MemRow &row : rows)
        n += row.bRowEmpty ? 0 : 1;
    return n;
}

// objcopy ends its lines with CR LF; the damaged copies keep that.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline removes the LF but leaves the CR, which would otherwise count as a character
        // when a test cuts or extends the line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The reverse of Lines: each line gets CR LF again, the last one too.
std::string Join(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

std::vector<uint8_t> RecordBytes(const std::string &line)
{
    std::vector<uint8_t> bytes;
    // Starts behind the colon and takes digits in pairs. A line of 43 characters gives 21 bytes:
    // count, two address bytes, type, 16 data bytes and the checksum.
    for (size_t i = 1; i + 1 < line.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The record's bytes changed by `change` (the checksum left out), written
// again with a checksum that fits them.
std::string Rewrite(const std::string &line, const std::function<void(std::vector<uint8_t> &)> &change)
{
    std::vector<uint8_t> bytes = RecordBytes(line);
    // The old checksum goes first, so change sees index 0 as the count, 1 and 2 as the address, 3
    // as the type, and data after that.
    bytes.pop_back();
    change(bytes);
    unsigned sum = 0;
    std::string record = ":";
    for (uint8_t b : bytes) {
        char two[3];
        snprintf(two, sizeof two, "%02X", b);
        record += two;
        sum += b;
    }
    char check[3];
    // The checksum is the low byte of the negated sum, so that all bytes of a record add up to 0
    // modulo 256: an end record sums to 1 and gets FF.
    snprintf(check, sizeof check, "%02X", static_cast<uint8_t>(-sum));
    return record + check;
}

// Checks what a tool wrote before the reader sees it, so that a record type the reader refuses is
// noticed here and not taken for a reader error.
bool OnlyReadableRecordTypes(const std::string &text)
{
    for (const std::string &line : Lines(text)) {
        // The type follows the colon, two count digits and four address digits. substr throws on a
        // line shorter than 7 characters, so the text must consist of records.
        const std::string type = line.substr(7, 2);
        if (type != "00" && type != "01" && type != "04")
            return false;
    }
    return true;
}

// One image, the tool that writes it, and the number of rows it should fill. byteAddress counts
// HEX bytes, twice the word address used by the rows.
struct ToolCase {
    const char *name;
    bool srecCat;
    int family;
    uint32_t byteAddress;
    size_t size;
    std::vector<std::string> extra;
    size_t rows;  // rows the image fills
};

// Writes a random image with an outside tool, reads it back and compares every byte. The row
// counts follow from HEX bytes per row: 128 for a family 0 program row, 2048 for the larger ones,
// 64 for EEPROM and 4 for configuration, so 0x3000 bytes fill 6 large rows and 28 configuration
// bytes fill 7.
TEST(FlasherHex, ReadsImagesThatRealToolsWrote)
{
    const ToolCase cases[] = {
        {"objcopy, family 0 program rows", false, FAMILY_ROW32, 0x000400, 0x2000, {}, 0x2000 / 128},
        {"objcopy, family 1 above 1 MiB", false, dsPIC33F, 0x100000, 0x3000, {}, 6},
        {"objcopy, EEPROM", false, FAMILY_ROW512_EE, 0xFFE000, 256, {}, 4},
        {"objcopy, configuration words", false, FAMILY_ROW32, 0x1F00000, 28, {}, 7},
        {"srec_cat, all family 0 program rows", true, FAMILY_ROW32, 0, 0x30000, {}, 1536},
        {"srec_cat, odd record lengths", true, PIC24H, 0x1000, 0x4000, {"-obs=13"}, 8},
        {"srec_cat, top of family 1 memory", true, dsPIC33F, 0x2F0000, 0x10000, {"-obs=32"}, 32},
    };
    for (const ToolCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string hex = dir.path("image.hex");
        const std::vector<uint8_t> image = flashertest::RandomImage(c.size, static_cast<uint32_t>(c.byteAddress + c.size));
        ASSERT_TRUE(c.srecCat ? flashertest::SrecCatHex(dir, image, c.byteAddress, hex, c.extra)
                              : flashertest::ObjcopyHex(dir, image, c.byteAddress, hex));
        ASSERT_TRUE(OnlyReadableRecordTypes(flashertest::ReadText(hex)));

        Loaded loaded = LoadHexFile(hex, c.family);
        ASSERT_EQ(loaded.status, 0) << loaded.console;
        EXPECT_EQ(loaded.console, "");
        EXPECT_EQ(NonEmptyRows(loaded.rows), c.rows);
        size_t wrong = 0;
        // Differences are counted instead of expected one by one, since an image can have 196608
        // bytes and a shifted one would flood the log.
        for (size_t i = 0; i < image.size(); ++i)
            wrong += RowByte(loaded.rows, c.family, c.byteAddress + static_cast<uint32_t>(i)) != image[i];
        EXPECT_EQ(wrong, 0u);
    }
}

// A change to the lines of a good file, the line number the reader must name, counted from 1, and
// the beginning of its report.
struct Damage {
    const char *name;
    std::function<void(std::vector<std::string> &)> apply;
    unsigned line;
    const char *report;
};

// Damages a good file in one place per case and expects a refusal that names the right line.
TEST(FlasherHex, DamagedCopiesAreRefusedWithTheirLineNumber)
{
    TempDir dir;
    const std::string hex = dir.path("good.hex");
    ASSERT_TRUE(flashertest::ObjcopyHex(dir, flashertest::RandomImage(0x100, 7), 0x0200, hex));
    const std::vector<std::string> good = Lines(flashertest::ReadText(hex));
    ASSERT_EQ(good.size(), 17u);  // 16 data records and the end record
    // The unchanged copy must load, or the refusals below would prove nothing about the damage.
    ASSERT_EQ(LoadHexText(Join(good), FAMILY_ROW32).status, 0);

    const Damage damages[] = {
        {"start code", [](auto &l) { l[2][0] = ';'; }, 3, "no start code ':'"},
        {"blank line", [](auto &l) { l.insert(l.begin() + 4, ""); }, 5, "no start code ':'"},
        {"checksum", [](auto &l) { l[5].back() = l[5].back() == '0' ? '1' : '0'; }, 6, "bad checksum"},
        {"byte count", [](auto &l) { l[1] = Rewrite(l[1], [](auto &b) { b[0] = 0x0F; }); }, 2,
         "byte count 15 does not match the line length 43"},
        {"record type", [](auto &l) { l[7] = Rewrite(l[7], [](auto &b) { b[3] = 0x02; }); }, 8,
         "Unknown hex record type 0x02"},
        {"start record", [](auto &l) { l.insert(l.end() - 1, HexRecord(5, 0, {0, 0, 2, 0}).substr(0, 19)); }, 17,
         "Unknown hex record type 0x05"},
        {"line cut short", [](auto &l) { l[9].pop_back(); }, 10, "line length 42 does not fit a record"},
        {"record too short", [](auto &l) { l[9] = ":000000"; }, 10, "line length 7 does not fit a record"},
        {"data lost from the line", [](auto &l) { l[9].erase(9, 2); }, 10, "byte count 16 does not match"},
        {"not a hex digit", [](auto &l) { l[3][12] = 'G'; }, 4, "character 13 is not a hex digit"},
        {"trailing blank", [](auto &l) { l[3] += " "; }, 4, "character 44 is not a hex digit"},
        {"line too long", [](auto &l) { l[11] += std::string(5000, '0'); }, 12, "line longer than 4096"},
        {"end record missing", [](auto &l) { l.pop_back(); }, 17, "no end-of-file record"},
        {"end record with data", [](auto &l) { l.back() = HexRecord(1, 0, {0}).substr(0, 13); }, 17,
         "end-of-file record with 1 data bytes"},
        {"record after the end", [](auto &l) { l.push_back(l[0]); }, 18, "a record after the end-of-file record"},
        {"extended address of 4 bytes",
         [](auto &l) { l.insert(l.begin(), HexRecord(4, 0, {0, 0, 0, 0}).substr(0, 19)); }, 1,
         "extended address record with 4 data bytes"},
        {"address beyond the rows",
         [](auto &l) {
             l.insert(l.begin() + 6, HexRecord(4, 0, {0x00, 0x03}).substr(0, 15));
         },
         8, "0x18130Address out of range"},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        // Each case starts from a fresh copy, so damages do not add up.
        std::vector<std::string> lines = good;
        d.apply(lines);
        Loaded loaded = LoadHexText(Join(lines), FAMILY_ROW32);
        EXPECT_EQ(loaded.status, kFlasherFailed);
        const std::string expected = "\nFailed: Bad Hex file: line " + std::to_string(d.line) + ": " + d.report;
        // rfind from position 0 matches at the start alone, so this is a prefix test: the table
        // may leave out the rest of a report.
        EXPECT_EQ(loaded.console.rfind(expected, 0), 0u) << loaded.console;
    }
}

// Accepts CR LF, lines of blanks after the end record, a last line without a line end, and
// lower-case digits. Blank lines are tolerated just behind the end record; between records the
// damage test above expects a refusal.
TEST(FlasherHex, LineEndsAndTrailingBlankLinesAreAccepted)
{
    const std::string data = HexRecord(0, 0, {1, 2, 3, 0});
    // Cuts the LF that HexRecord put at the end and puts CR LF in its place.
    const std::string crlf = data.substr(0, data.size() - 1) + "\r\n:00000001FF\r\n";
    EXPECT_EQ(LoadHexText(crlf, FAMILY_ROW32).status, 0);
    EXPECT_EQ(LoadHexText(data + ":00000001FF\n\n  \n", FAMILY_ROW32).status, 0);
    EXPECT_EQ(LoadHexText(data + ":00000001FF", FAMILY_ROW32).status, 0);
    EXPECT_EQ(LoadHexText(data + ":00000001ff\n", FAMILY_ROW32).status, 0);
}

// The device delivers zero bytes without end and without a line feed, so the length limit is what
// stops the reader.
TEST(FlasherHex, FileWithoutLineEndsIsNotReadForEver)
{
    std::vector<MemRow> rows = MakeRowSet(FAMILY_ROW32);
    FILE *zeros = fopen("/dev/zero", "r");
    ASSERT_NE(zeros, nullptr);
    ConsoleCapture console;
    EXPECT_EQ(ReadHexFile(zeros, rows, FAMILY_ROW32), kFlasherFailed);
    fclose(zeros);
    EXPECT_EQ(console.text(), "\nFailed: Bad Hex file: line 1: line longer than 4096 characters\n");
}

TEST(FlasherHex, EmptyOrUnreadableFileIsRefused)
{
    Loaded empty = LoadHexText("", FAMILY_ROW32);
    EXPECT_EQ(empty.status, kFlasherFailed);
    EXPECT_NE(empty.console.find("line 1: no end-of-file record"), std::string::npos);

    std::vector<MemRow> rows = MakeRowSet(FAMILY_ROW32);
    FILE *folder = fopen("/", "r");  // opens, but every read fails
    ASSERT_NE(folder, nullptr);
    ConsoleCapture console;
    EXPECT_EQ(ReadHexFile(folder, rows, FAMILY_ROW32), kFlasherFailed);
    fclose(folder);
    // A read error must be told apart from the end of the file, or it would be reported as a
    // missing end record.
    EXPECT_NE(console.text().find("Bad Hex file: the file could not be read"), std::string::npos);
}

// The end-of-file record that a file needs to be accepted: no data, type 01, checksum FF.
const std::string kEnd = ":00000001FF\n";

// Four HEX bytes make one instruction of two words, so 16 bytes fill 8 words. The first byte is
// the high half: 10 11 becomes 0x1011.
TEST(FlasherHex, SixteenBytesAtZeroFillInstructionsZeroToThree)
{
    Loaded loaded = LoadHexText(
        HexRecord(0, 0, {0x10, 0x11, 0x12, 0x13, 0x20, 0x21, 0x22, 0x23, 0x30, 0x31, 0x32, 0x33, 0x40, 0x41, 0x42, 0x43}) +
            kEnd,
        FAMILY_ROW32);
    ASSERT_EQ(loaded.status, 0);
    const MemRow &row = loaded.rows[0];
    EXPECT_EQ(row.bRowEmpty, 0);
    const uint16_t words[8] = {0x1011, 0x1213, 0x2021, 0x2223, 0x3031, 0x3233, 0x4041, 0x4243};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(row.RowData[i], words[i]) << i;
    // The first word that the file did not give keeps the fill value 0xFFFF.
    EXPECT_EQ(row.RowData[8], 0xFFFF);
    EXPECT_EQ(NonEmptyRows(loaded.rows), 1u);
}

// A file holding one word, and the row and word address where it must be found. The row set is
// ordered program, EEPROM, configuration, hence the sums in the row column.
struct LandingCase {
    const char *name;
    int family;
    std::string hex;
    size_t row;         // index in the row set
    uint32_t address;   // word address inside it
};

TEST(FlasherHex, ExtendedAddressesLandInTheirRows)
{
    // An extended address record gives the upper 16 bits of the byte address, which is halved to a
    // word address. 0x0001 leads to byte 0x10000 and word 0x8000: row 0x8000 / 64 = 512 on family
    // 0 but 0x8000 / 1024 = 32 on family 1. In the same way 0x01F0 leads to word 0xF80000.
    const std::string ext1 = HexRecord(4, 0, {0x00, 0x01});
    const std::string cfg = HexRecord(4, 0, {0x01, 0xF0});
    const std::string ee = HexRecord(4, 0, {0x00, 0xFF});
    const LandingCase cases[] = {
        {"word 0x8000 on family 0", FAMILY_ROW32, ext1 + HexRecord(0, 0, {1, 2}), 512, 0x8000},
        {"word 0x8000 on family 1", dsPIC33F, ext1 + HexRecord(0, 0, {1, 2}), 32, 0x8000},
        {"word 0x8000 on family 3", FAMILY_ROW512_EE, ext1 + HexRecord(0, 0, {1, 2}), 32, 0x8000},
        {"byte 0x1F00000: configuration row 0", FAMILY_ROW32, cfg + HexRecord(0, 0, {1, 2}), kProgramRows + kEepromRows,
         0xF80000},
        {"configuration row 6", FAMILY_ROW32, cfg + HexRecord(0, 0x18, {1, 2}), kProgramRows + kEepromRows + 6,
         0xF8000C},
        {"configuration row 7 on family 1", dsPIC33F, cfg + HexRecord(0, 0x1C, {1, 2}),
         kProgramRows + kEepromRows + 7, 0xF8000E},
        {"byte 0xFFE000: EEPROM row 0", FAMILY_ROW32, ee + HexRecord(0, 0xE000, {1, 2}), kProgramRows, 0x7FF000},
        {"last EEPROM row", FAMILY_ROW512_EE, ee + HexRecord(0, 0xFFFE, {1, 2}), kProgramRows + 127, 0x7FFFFF},
        {"last family 1 program word", dsPIC33F, HexRecord(4, 0, {0x00, 0x2F}) + HexRecord(0, 0xFFFE, {1, 2}), 1535,
         0x17FFFF},
    };
    for (const LandingCase &c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded = LoadHexText(c.hex + kEnd, c.family);
        ASSERT_EQ(loaded.status, 0) << loaded.console;
        // One row in the whole set may have changed, so a word stored twice or in a neighbour is
        // caught.
        EXPECT_EQ(NonEmptyRows(loaded.rows), 1u);
        const MemRow &row = loaded.rows[c.row];
        EXPECT_EQ(row.bRowEmpty, 0);
        EXPECT_EQ(row.RowData[c.address - row.RowAddress], 0x0102);
    }
}

// Like LandingCase, but for a word that no row takes; report is the full text after the common
// beginning.
struct RangeCase {
    const char *name;
    int family;
    std::string hex;
    const char *report;
};

TEST(FlasherHex, WordsOutsideTheDevicesRowsAreRefused)
{
    const RangeCase cases[] = {
        {"word 0x018000 on family 0", FAMILY_ROW32, HexRecord(4, 0, {0x00, 0x03}) + HexRecord(0, 0, {1, 2}),
         "line 2: 0x18000Address out of range"},
        {"word 0x180000 on family 1", dsPIC33F, HexRecord(4, 0, {0x00, 0x30}) + HexRecord(0, 0, {1, 2}),
         "line 2: 0x180000Address out of range"},
        {"record that runs past the rows", FAMILY_ROW32,
         HexRecord(4, 0, {0x00, 0x02}) + HexRecord(0, 0xFFFC, {1, 2, 3, 4, 5, 6}), "line 2: 0x18000Address out of range"},
        {"below the EEPROM", FAMILY_ROW32, HexRecord(4, 0, {0x00, 0xFF}) + HexRecord(0, 0xDFFE, {1, 2}),
         "line 2: 0x7fefffAddress out of range"},
        {"EEPROM on family 1", dsPIC33F, HexRecord(4, 0, {0x00, 0xFF}) + HexRecord(0, 0xE000, {1, 2}),
         "line 2: 0x7ff000Address out of range"},
        {"EEPROM on family 2", PIC24H, HexRecord(4, 0, {0x00, 0xFF}) + HexRecord(0, 0xE000, {1, 2}),
         "line 2: 0x7ff000Address out of range"},
        {"configuration word 7 on family 0", FAMILY_ROW32, HexRecord(4, 0, {0x01, 0xF0}) + HexRecord(0, 0x1C, {1, 2}),
         "line 2: 0xf8000eAddress out of range"},
        {"past configuration word 7", dsPIC33F, HexRecord(4, 0, {0x01, 0xF0}) + HexRecord(0, 0x20, {1, 2}),
         "line 2: 0xf80010Address out of range"},
        {"carry past 4 GiB", FAMILY_ROW32, HexRecord(4, 0, {0xFF, 0xFF}) + HexRecord(0, 0xFFFF, {1, 2}),
         "line 2: 0x7fffffffAddress out of range"},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Loaded loaded = LoadHexText(c.hex + kEnd, c.family);
        EXPECT_EQ(loaded.status, kFlasherFailed);
        // Compares the whole console text, so a second report after the first would fail the test.
        EXPECT_EQ(loaded.console, std::string("\nFailed: Bad Hex file: ") + c.report + "\n");
    }
}

TEST(FlasherHex, OddByteCountKeepsTheChecksumOutOfTheData)
{
    // Three bytes: the first word whole, then one high half; the checksum
    // digits never become data.
    Loaded loaded = LoadHexText(HexRecord(0, 0, {0xAB, 0xCD, 0xEF}) + kEnd, FAMILY_ROW32);
    ASSERT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.rows[0].RowData[0], 0xABCD);
    // The second word got its high half from the file, while the low half keeps the fill value FF.
    EXPECT_EQ(loaded.rows[0].RowData[1], 0xEFFF);
    // A later record may give the other half.
    loaded = LoadHexText(HexRecord(0, 0, {0xAB, 0xCD, 0xEF}) + HexRecord(0, 3, {0x00}) + kEnd, FAMILY_ROW32);
    ASSERT_EQ(loaded.status, 0);
    // Byte address 3 is odd, so the new byte replaces the low half of word 1 and EF must survive.
    EXPECT_EQ(loaded.rows[0].RowData[1], 0xEF00);
}

// A row begins at base + number * span, where a span is 64 or 1024 addresses for program rows, 32
// for EEPROM and 2 for configuration: row 1535 of family 3 begins at 1535 * 1024 = 0x17FC00. On
// the wire an instruction of two addresses takes 3 bytes, so 64 addresses need 96.
TEST(FlasherRows, EachKindTakesItsOwnAddresses)
{
    const struct {
        const char *name;
        RowType type;
        uint32_t base;
        uint32_t number;
        int family;
        uint32_t first;
        uint32_t end;  // first address after the row
        size_t wireBytes;
    } cases[] = {
        {"program row 1, family 0", MEM_PROGRAM, kProgramBase, 1, FAMILY_ROW32, 64, 128, 96},
        {"program row 1, family 1", MEM_PROGRAM, kProgramBase, 1, dsPIC33F, 1024, 2048, 1536},
        {"program row 1535, family 3", MEM_PROGRAM, kProgramBase, 1535, FAMILY_ROW512_EE, 0x17FC00, 0x180000, 1536},
        {"EEPROM row 2", MEM_EEPROM, kEepromBase, 2, FAMILY_ROW32, 0x7FF040, 0x7FF060, 32},
        {"configuration row 3", MEM_CONFIG, kConfigBase, 3, dsPIC33F, 0xF80006, 0xF80008, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemRow row(c.type, c.base, c.number, c.family);
        EXPECT_EQ(row.RowAddress, c.first);
        EXPECT_EQ(row.pRowBuffer.size(), c.wireBytes);
        EXPECT_EQ(row.bRowEmpty, 1);
        // The addresses next to both ends must be refused without marking the row as filled, while
        // the first and last address inside must be accepted.
        EXPECT_FALSE(row.InsertData(c.first - 1, "1234"));
        EXPECT_FALSE(row.InsertData(c.end, "1234"));
        EXPECT_EQ(row.bRowEmpty, 1);
        EXPECT_TRUE(row.InsertData(c.end - 1, "1234"));
        EXPECT_TRUE(row.InsertData(c.first, "abCD"));
        EXPECT_EQ(row.bRowEmpty, 0);
        EXPECT_EQ(row.RowData[0], 0xABCD);
        EXPECT_EQ(row.RowData[c.end - 1 - c.first], 0x1234);
    }
    // 1536 program rows, 128 EEPROM rows and 8 configuration rows.
    EXPECT_EQ(MakeRowSet(FAMILY_ROW32).size(), 1672u);
}

// FormatData turns the stored words into the bytes to send. Program and configuration rows drop
// the low half of every second word, so 1122 3344 goes out as 11 22 33.
TEST(FlasherRows, FormattingKeepsTheFileOrderOfEachKind)
{
    MemRow program(MEM_PROGRAM, kProgramBase, 0, FAMILY_ROW32);
    program.InsertData(0, "1122");
    program.InsertData(1, "3344");  // 44 is the unused top byte
    program.InsertData(2, "FFFF");
    program.FormatData();
    const std::vector<unsigned char> firstTwo(program.pRowBuffer.begin(), program.pRowBuffer.begin() + 6);
    EXPECT_EQ(firstTwo, (std::vector<unsigned char>{0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF}));
    // Words the file did not give go out as 0xFF.
    for (size_t i = 6; i < program.pRowBuffer.size(); ++i)
        ASSERT_EQ(program.pRowBuffer[i], 0xFF) << i;

    MemRow config(MEM_CONFIG, kConfigBase, 0, FAMILY_ROW32);
    config.InsertData(0xF80000, "A1B2");
    config.InsertData(0xF80001, "C3D4");
    config.FormatData();
    EXPECT_EQ(config.pRowBuffer, (std::vector<unsigned char>{0xA1, 0xB2, 0xC3}));

    // An EEPROM row takes 32 addresses: 16 words, each followed by its unused
    // half, and carries all 16 words.
    MemRow eeprom(MEM_EEPROM, kEepromBase, 0, FAMILY_ROW32);
    // Even addresses carry a word and odd ones EE filler: i = 4 stores 0282, which must come out
    // as bytes 4 and 5. An EE in the buffer would mean that an unused half was sent.
    for (uint32_t i = 0; i < 32; ++i) {
        char text[5];
        snprintf(text, sizeof text, "%02X%02X", i % 2 ? 0xEE : i / 2, i % 2 ? 0xEE : 0x80 + i / 2);
        eeprom.InsertData(kEepromBase + i, text);
    }
    eeprom.FormatData();
    for (unsigned i = 0; i < 16; ++i) {
        EXPECT_EQ(eeprom.pRowBuffer[2 * i], i);
        EXPECT_EQ(eeprom.pRowBuffer[2 * i + 1], 0x80 + i);
    }

    MemRow empty(MEM_PROGRAM, kProgramBase, 3, FAMILY_ROW32);
    // Formatting fills the buffer but must not make an empty row look filled.
    empty.FormatData();
    EXPECT_EQ(empty.bRowEmpty, 1);
}

// The port was never opened, so the single exact report shows that the unknown kind is refused
// before anything is written to it.
TEST(FlasherRows, RowOfAFourthKindIsNotSent)
{
    MemRow odd(static_cast<RowType>(3), 0, 0, FAMILY_ROW32);
    ComDevice notOpen;
    ConsoleCapture console;
    EXPECT_EQ(odd.SendData(&notOpen), kFlasherFailed);
    EXPECT_EQ(console.text(), "\nFailed: Unknown memory type\n");
}

} // namespace
