// The adapter's answers as the reader finds and decodes them, into the real
// OBD page and main window: one table of received texts for mode 01 and 04,
// one for mode 03 with a trouble-code file, and the text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common.h"
#include "common/page_ids.h"
#include "obd/obd_internal.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/obd/obd_support.h"

using namespace obdtest;

namespace {

// The suite starts the program once, because the tests need its real panels but not a fresh copy
// of them. State therefore carries over from test to test, and SetUp has to put back whatever a
// test reads.
class ObdDecode : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartProgram(); }
    static void TearDownTestSuite() { StopProgram(); }
    void SetUp() override
    {
        ResetObd();
        // These marks are written after the reset and differ from any reading a row decodes. An
        // ignored answer then leaves 4321 or 12.5 standing, which cannot be mistaken for a decoded
        // 0.
        SetCtrlVal(iEobdPl, OBD_RPM, 4321);
        for (int c : {OBD_FUEL_TRIM_SHORT1, OBD_FUEL_TRIM_LONG1, OBD_FUEL_TRIM_SHORT2,
                      OBD_FUEL_TRIM_LONG2})
            SetCtrlVal(iEobdPl, c, 12.5);
        SetCtrlVal(iEobdPl, OBD_MAP, 77.0);
        SetCtrlVal(iEobdPl, OBD_ADVANCE, 5.0);
        // The lamp starts lit, so the row with status byte 00 proves that it is put out. Where a
        // row expects 1, the count text in the code box is what shows that the status was decoded.
        SetCtrlVal(iEobdPl, OBD_MIL_LED, 1);
        SetCtrlVal(iMainPl, MAIN_FUEL_TRIM_SHORT, 12.5);
        SetCtrlVal(iMainPl, MAIN_FUEL_TRIM_LONG, 12.5);
    }
};

// What the page shows after a text; the defaults are the values set before.
struct Shown {
    // The defaults here and in the two lines below must stay equal to what SetUp writes. If one
    // side changes alone, the rows that expect an untouched page fail.
    int rpm = 4321;
    double map = 77, short1 = 12.5, long1 = 12.5, short2 = 12.5, long2 = 12.5, advance = 5;
    double mainShort = 12.5, mainLong = 12.5;
    int mil = 1;
    // A status answer leaves two entries, its text and an empty line after it, hence the "" in the
    // rows.
    std::vector<std::string> lines = {};
    size_t popups = 0;
};

struct Case {
    const char *name;
    // The index selects the request the text is taken to answer: 1 is 04, 2 is 0101, 3 and 4 are
    // 0106 and 0107, 5 is 010C, 6 is 010B, 7 is 010E, 8 and 9 are 0108 and 0109.
    unsigned char index;
    const char *rx;
    // 1 means the answer was found, even if it is too short to give a value: "41 0C 1A" returns 1
    // and the speed stays 4321. -2 means no '>' has come yet, -3 a finished text without the
    // wanted answer, -1 an index or pointer that is refused.
    int result;
    Shown shown;
};

// This text ends in a full-width exclamation mark and the count texts in an ASCII one. The
// comparison is exact, so the two must not be made alike.
const char kGood[] = "系统良好,尚未检测到故障码！";

// Speed is the two bytes over 4: 0x1AF8 is 6904, giving 1726. In a status byte 0x80 is the lamp
// and the rest the count, so 85, 02 and 00 from three units give a lit lamp and 5 + 2 + 0 = 7
// codes. A trim is (byte - 128) * 100 / 128, so 0x40 gives -50; advance is byte / 2 - 64. The
// check byte 3D is the J1850 CRC of its message, while in the refused row 00 is not even the plain
// sum, 0x30.
const Case kMode01[] = {
    {"echo before the answer", 5, "010C\r41 0C 1A F8 \r\r>", 1, {.rpm = 1726}},
    {"echo run into the answer", 5, "010C41 0C 1A F8 \r\r>", 1, {.rpm = 1726}},
    {"protocol search first", 2, "0101\rSEARCHING...\r41 01 83 07 65 04 \r\r>", 1,
     {.mil = 1, .lines = {"系统有:003个故障码!", ""}}},
    {"no trouble code", 2, "41 01 00 07 65 04 \r\r>", 1, {.mil = 0, .lines = {kGood, ""}}},
    {"NO DATA", 6, "010B\rNO DATA\r\r>", -3, {}},
    {"unknown request", 6, "010B\r?\r\r>", -3, {}},
    {"adapter text run into the answer", 5, "010C\r#~41 0C 1A F8 \r\r>", 1, {.rpm = 1726}},
    {"bus init run into the answer", 5, "010C\rBUS INIT: ...OK41 0C 1A F8 \r\r>", 1,
     {.rpm = 1726}},
    {"CAN header", 5, "7E8 04 41 0C 1A F8 \r\r>", 1, {.rpm = 1726}},
    {"CAN 29-bit header", 5, "18 DA F1 10 04 41 0C 1A F8 \r\r>", 1, {.rpm = 1726}},
    {"three-byte header whose first byte is 41", 5, "41 6B 10 41 0C 1A F8 3D \r\r>", 1,
     {.rpm = 1726}},
    {"three-byte header, wrong check byte", 5, "48 6B 10 41 0C 20 00 00 \r\r>", -3, {}},
    {"control units: the lamp of any, the codes of all", 2,
     "41 01 85 07 65 04 \r41 01 02 07 65 04 \r41 01 00 04 00 00 \r\r>", 1,
     {.mil = 1, .lines = {"系统有:007个故障码!", ""}}},
    {"two control units, the first one's speed", 5, "41 0C 1A F8 \r41 0C 0F A0 \r\r>", 1,
     {.rpm = 1726}},
    {"speed without its second byte", 5, "41 0C 1A \r\r>", 1, {}},
    {"trim without its byte", 3, "41 06 \r\r>", 1, {}},
    {"line cut short, next line not read", 5, "41 0C 1A\r0F A0 \r\r>", 1, {}},
    {"status cut short, next line not read", 2, "41 01\r83 \r\r>", 1, {}},
    {"half a byte", 5, "41 0C 1A F\r\r>", 1, {}},
    {"lower-case digits", 5, "41 0c 1a f8 \r\r>", 1, {.rpm = 1726}},
    {"no prompt yet", 5, "41 0C 1A F8 \r", -2, {}},
    {"late answer of another PID before", 5, "41 0B 21 \r41 0C 1A F8 \r\r>", 1, {.rpm = 1726}},
    {"pattern inside the data is no answer", 6, "41 0C 41 0B \r\r>", -3, {}},
    {"short trim 0 %", 3, "41 06 80 \r\r>", 1, {.short1 = 0, .mainShort = 0}},
    {"long trim at the top", 4, "41 07 FF \r\r>", 1, {.long1 = 99.21875, .mainLong = 99.21875}},
    {"long trim at the bottom", 4, "41 07 00 \r\r>", 1, {.long1 = -100, .mainLong = -100}},
    {"bank-2 trims at the bottom", 8, "41 08 00 \r\r>", 1, {.short2 = -100}},
    {"bank-2 long trim at the bottom", 9, "41 09 00 \r\r>", 1, {.long2 = -100}},
    {"bank-2 trims", 8, "41 08 40 \r\r>", 1, {.short2 = -50}},
    {"bank-2 long trim", 9, "41 09 C0 \r\r>", 1, {.long2 = 50}},
    {"manifold pressure", 6, "41 0B 21 \r\r>", 1, {.map = 33}},
    {"advance 0", 7, "41 0E 80 \r\r>", 1, {.advance = 0}},
    {"advance at the bottom", 7, "41 0E 00 \r\r>", 1, {.advance = -64}},
    {"codes cleared by two units, told once", 1, "04\r44 \r44 \r\r>", 1, {.popups = 1}},
    {"clear answered without the blank", 1, "04\r44\r\r>", 1, {.popups = 1}},
    {"index 32", 32, "41 0C 1A F8 \r\r>", -1, {}},
};

void ExpectShown(const Shown &want)
{
    // The lamp starts from -1, which no row expects, so a failed read cannot pass. All controls
    // are compared for each row, so an answer written to the wrong one shows up as well.
    int rpm = 0, mil = -1;
    GetCtrlVal(iEobdPl, OBD_RPM, &rpm);
    GetCtrlVal(iEobdPl, OBD_MIL_LED, &mil);
    EXPECT_EQ(rpm, want.rpm);
    EXPECT_EQ(mil, want.mil);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_MAP), want.map);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_FUEL_TRIM_SHORT1), want.short1);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_FUEL_TRIM_LONG1), want.long1);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_FUEL_TRIM_SHORT2), want.short2);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_FUEL_TRIM_LONG2), want.long2);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_ADVANCE), want.advance);
    EXPECT_DOUBLE_EQ(Num(iMainPl, MAIN_FUEL_TRIM_SHORT), want.mainShort);
    EXPECT_DOUBLE_EQ(Num(iMainPl, MAIN_FUEL_TRIM_LONG), want.mainLong);
    EXPECT_EQ(CodeBoxLines(), want.lines);
    EXPECT_EQ(PopupMessages().size(), want.popups);
}

TEST_F(ObdDecode, Mode01And04AnswersAreReadWhereTheyStand)
{
    for (const Case &c : kMode01) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once per test, not per row. Without this call a row would
        // inherit the readings, code box and pop-ups of the one before.
        SetUp();
        EXPECT_EQ(iOBDRxData(c.rx, c.index), c.result);
        ExpectShown(c.shown);
    }
    EXPECT_EQ(iOBDRxData(nullptr, 5), -1);
}

// The top two bits of a code's first byte choose its letter from P, C, B and U, and the next two
// its first digit. A1 23 begins with bits 10 and 10, so it is B2123; C0 10 begins with 11 and 00,
// so it is U0010.
const char kP0133[] = "P0133 氧传感器电路响应缓慢(第1排传感器1)";
const char kP1000[] = "P1000 OBD系统准备测试未完成";
const char kB2123[] = "B2123 车身控制模块故障";
const char kU0010[] = "U0010 CAN总线故障";

struct CodesCase {
    const char *name;
    // A literal with a hex escape is split before a following hex digit. Joined up, "\xfe" and
    // "43" would be read as one overlong escape.
    const char *rx;
    std::vector<std::string> lines;
    std::vector<std::string> popups = {};
};

const char kP0301[] = "P0301 第1缸检测到失火";
const char kP0420[] = "P0420 催化器效率低于阈值(第1排)";
// kFive and kUnreadable are copied into the table below while the program initialises its globals,
// which happens in the order of definition. They must stay above kMode03.
const std::vector<std::string> kFive = {kP0133, kP1000, kP0420, kB2123, kU0010};
const std::vector<std::string> kUnreadable = {"故障码读取失败!"};

const CodesCase kMode03[] = {
    {"one code", "03\r43 01 33 00 00 00 00 \r\r>", {kP0133}},
    {"three codes, each its own letter", "43 01 33 A1 23 C0 10 \r\r>", {kP0133, kB2123, kU0010}},
    {"a code ending in 000 is a code", "43 10 00 01 33 00 00 \r\r>", {kP1000, kP0133}},
    {"a data byte 0x43 is no second answer", "43 01 43 01 33 00 00 \r\r>",
     {"P0143:====>未定义故障解析!", kP0133}},
    {"lower-case digits", "43 01 33 a1 23 c0 10 \r\r>", {kP0133, kB2123, kU0010}},
    {"two control units", "43 01 33 00 00 00 00 \r43 00 00 00 00 00 00 \r\r>", {kP0133}},
    {"more codes on a second line", "43 01 33 A1 23 C0 10 \r43 10 00 00 00 00 00 \r\r>",
     {kP0133, kB2123, kU0010, kP1000}},
    {"a code cut short", "43 01 33 A1 2\r\r>", {kP0133}, kUnreadable},
    {"line noise before the answer", "03\rZ\xffG\xfe" "43 01 33 10 00 04 20 \r43 A1 23 C0 10 00 00 \r\r>",
     kFive},
    {"a first digit that is no hex digit", "43 G1 33 01 33 00 00 \r\r>",
     {"No Define error code:133:====>未定义故障解析!", kP0133}},
    {"three-byte header, checksum dropped", "48 6B 10 43 03 01 01 33 00 00 3E \r\r>",
     {kP0301, kP0133}},
    {"CAN header", "7E8 06 43 02 01 33 10 00 \r\r>", {kP0133, kP1000}},
    {"CAN over numbered lines", "03\r00C \r0: 43 05 01 33 10 00 \r1: 04 20 A1 23 C0 10 00 \r\r>",
     kFive},
    {"line noise before a numbered line", "00C \r0: 43 05 01 33 10 00 \r#~1: 04 20 A1 23 C0 10 00 \r\r>",
     kFive},
    {"CAN frames with headers, another unit between them",
     "7E8 10 0C 43 05 01 33 10 00 \r7E9 02 43 00 \r7E8 21 04 20 A1 23 C0 10 00 \r\r>", kFive},
    {"a numbered line missing", "00C \r0: 43 05 01 33 10 00 \r\r>", {}, kUnreadable},
    {"the car has no list to give", "03\rNO DATA\r\r>", {}},
    {"CAN form, one code", "43 01 01 33 \r\r>", {kP0133}},
    {"CAN form, two codes", "43 02 10 00 01 33 \r\r>", {kP1000, kP0133}},
    {"CAN form, no code", "43 00 \r\r>", {}},
    {"no code", "43 00 00 00 00 00 00 \r\r>", {}},
    {"no prompt yet", "43 01 33 00 00 00 00 \r", {}},
};

TEST_F(ObdDecode, Mode03CodesAreExplainedFromTheFileAndAGapIsTold)
{
    for (const CodesCase &c : kMode03) {
        SCOPED_TRACE(c.name);
        ResetObd();
        // This must follow ResetObd, which ends by pointing the reader at a folder without a code
        // file.
        UseCodeFile("codes_gbk_crlf.txt");
        iOBDRxData(c.rx, 0);
        EXPECT_EQ(CodeBoxLines(), c.lines);
        EXPECT_EQ(PopupMessages(), c.popups);
    }
}

TEST_F(ObdDecode, CodesAreCollectedInTheCallersBuffer)
{
    UseCodeFile("codes_utf8_lf.txt");
    char out[64] = "";
    EXPECT_EQ(iCodeExplain("01 33 A1 23 C0 10 \r\r>", 3, out, sizeof out), 1);
    EXPECT_STREQ(out, "P0133 B2123 U0010");
    // Four bytes hold three characters and the terminator, so the text is cut to "P01" and the
    // call still returns 1.
    char small[4] = "";
    EXPECT_EQ(iCodeExplain("01 33 \r>", 1, small, sizeof small), 1);
    EXPECT_STREQ(small, "P01");
    EXPECT_EQ(iCodeExplain(nullptr, 3, out, sizeof out), -1);
}

TEST_F(ObdDecode, BankChoiceDimsTheSecondBank)
{
    // Item 1 comes first so that the later choice of item 0 is a real change and has to dim the
    // controls again.
    for (int index : {1, 0}) {
        ASSERT_EQ(UiInputSetIndex(iEobdPl, OBD_BANK, index), 0);
        ASSERT_EQ(UiTestRunUntilIdle(5), 0);
        for (int c : {OBD_BANK2_EXTRA, OBD_FUEL_TRIM_SHORT2, OBD_FUEL_TRIM_LONG2}) {
            int dimmed = -1;
            GetCtrlAttribute(iEobdPl, c, ATTR_DIMMED, &dimmed);
            EXPECT_EQ(dimmed, index == 0 ? 1 : 0) << "item " << index << ", control " << c;
        }
    }
}

// These helpers are called directly, without the fixture and its panels.
TEST(ObdText, ConversionHelpers)
{
    EXPECT_FLOAT_EQ(fShortLong(0), -100.0f);
    EXPECT_FLOAT_EQ(fShortLong(128), 0.0f);
    EXPECT_FLOAT_EQ(fShortLong(255), 99.21875f);
    struct Digit {
        char ch;
        int result;
        unsigned char value;
    };
    for (Digit d : {Digit{'0', 1, 0}, Digit{'9', 1, 9}, Digit{'a', 1, 10}, Digit{'F', 1, 15},
                    Digit{'g', -1, 0}, Digit{' ', -1, 0}}) {
        // The 99 shows that a refused character still writes its output: 'g' and ' ' return -1 and
        // leave 0.
        unsigned char v = 99;
        EXPECT_EQ(iAscii_To_UChar(d.ch, &v), d.result) << d.ch;
        EXPECT_EQ(v, d.value) << d.ch;
    }
    unsigned char b = 0;
    EXPECT_EQ(iTwoAsciiToUchar("1", &b), -1);
    EXPECT_EQ(iTwoAsciiToUchar("1A", nullptr), -1);
    // A character that is no hex digit counts as 0 here and the call returns 1. This agrees with
    // the mode 03 row in which "G1 33" is listed as 133.
    EXPECT_EQ(iTwoAsciiToUchar("G5", &b), 1);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(iGetOneByte("", &b), -1);
    EXPECT_EQ(iGetOneByte("f8", &b), 1);
    EXPECT_EQ(b, 0xF8);
    // The low halves of the two bytes are joined: A from 0x1A and B from 0x2B.
    EXPECT_EQ(ucChar_Group(0x1A, 0x2B), 0xAB);
    // Three digits and the terminator fill the four bytes exactly; 7 is padded with zeros to
    // "007".
    char digits[4] = {};
    Char_To_Acsii(7, digits);
    EXPECT_STREQ(digits, "007");
    Char_To_Acsii(255, digits);
    EXPECT_STREQ(digits, "255");
}

}  // namespace
