// The command line: the option reader, the messages of main, the exit status,
// the baud-rate text and the port's write time-out.
#include <gtest/gtest.h>

#include "flasher/flasher.h"
#include "tests/fakes/bootloader/fake_bootloader.h"
#include "tests/flasher/flasher_support.h"

using flashertest::Args;
using flashertest::ConsoleCapture;
using flashertest::QuickTiming;
using zorvtest::FakeBootloader;

namespace {

// One expected result of NextOption, with the argument that GetArgument should then hold.
struct Step {
    char option;
    const char *argument;  // null: no argument
};

// A command line and the full series of results the parser should give for it. The order of steps
// is part of the check.
struct ParserCase {
    const char *name;
    std::vector<std::string> words;
    std::vector<Step> steps;
};

// Each case reads its words to the end and compares option by option. A bare word is reported as
// '.', a lone dash as '-', and an unknown letter as itself, so the caller can name it in its
// message.
TEST(FlasherOptions, ParserReadsEveryFormOfWord)
{
    const ParserCase cases[] = {
        {"empty", {}, {}},
        {"bare word", {"image.hex"}, {{'.', "image.hex"}}},
        {"dash alone", {"-"}, {{'-', nullptr}}},
        {"separate argument", {"-i", "COM1"}, {{'i', "COM1"}}},
        {"joined argument", {"-iCOM3"}, {{'i', "COM3"}}},
        {"argument missing at the end", {"-i"}, {{'i', nullptr}}},
        {"dash word is the next option", {"-i", "-b", "9600"}, {{'i', nullptr}, {'b', "9600"}}},
        {"unknown letter is stepped over", {"-x", "a.hex"}, {{'x', nullptr}, {'.', "a.hex"}}},
        {"colon is no option", {"-:"}, {{':', nullptr}}},
        {"any order, repeated",
         {"a.hex", "-b", "9600", "-i", "COM2", "-b19200"},
         {{'.', "a.hex"}, {'b', "9600"}, {'i', "COM2"}, {'b', "19200"}}},
    };
    // Every case gets its own Args and parser, as a parser carries its position and last argument
    // from one call to the next.
    for (const ParserCase &c : cases) {
        SCOPED_TRACE(c.name);
        Args args(c.words);
        // In the option string a colon after a letter means that the option takes an argument. The
        // case "-:" shows that the colon itself is still handed back as an ordinary unknown
        // letter.
        OptionParser parser(args.argv(), "i:b:p:e:");
        for (const Step &step : c.steps) {
            // Fatal on a mismatch, because the steps after it would be compared with the wrong
            // words. GetOption must then repeat the same letter without moving on.
            ASSERT_EQ(parser.NextOption(), step.option);
            EXPECT_EQ(parser.GetOption(), step.option);
            // Words of other kinds leave the argument as it was.
            if (step.option == 'i' || step.option == 'b' || step.option == '.') {
                // EXPECT_STREQ takes two null pointers as equal but null and "" as different, so a
                // missing argument has to be null and not an empty string.
                EXPECT_STREQ(parser.GetArgument(), step.argument);
            }
        }
        // Asked twice, since the end has to be stable: a further call after the last word must
        // give 0 again and not start over or run past the list.
        EXPECT_EQ(parser.NextOption(), 0);
        EXPECT_EQ(parser.NextOption(), 0);
    }
}

TEST(FlasherOptions, UsageTextNamesTheProgramAndTheDefaultRate)
{
    ConsoleCapture console;
    PrintUsage();
    const std::string text = console.text();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: nothing may be printed before the usage text.
    EXPECT_EQ(text.rfind("\nUsage: \"tervane\" -i interface [-bpe] hexfile\n\nOptions:\n\n  -i\n", 0), 0u);
    EXPECT_NE(text.find("  -b\n       "), std::string::npos);
    EXPECT_NE(text.find("115200"), std::string::npos);
    EXPECT_NE(text.find("  -p\n       read program flash. Must provide address to read in HEX format: "
                        "-p 0x000100\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("  -e\n       read EEPROM. Must provide address to read in HEX format: "
                        "-e 0x7FFC00\n\n"),
              std::string::npos);
}

// A run of TervaneMain that has to stop early, with its exit status and the output that explains
// it.
struct MainCase {
    const char *name;
    std::vector<std::string> words;
    int status;
    const char *message;  // must stand in the output
    bool usage;           // the usage text follows
};

// None of these touches a port: the case with -i names one that does not exist.
TEST(FlasherOptions, CommandLineFaultsEndWithMessageAndNonZeroStatus)
{
    const MainCase cases[] = {
        {"no arguments", {}, kTervaneUsage,
         "\nPlease use -i option to specify interface name: COM1, COM2, etc...\n", true},
        {"unknown option", {"-x"}, kTervaneUsage, "\nUnknown option `x'\n", true},
        {"dash alone", {"-"}, kTervaneUsage, "\nUnknown option `-'\n", true},
        {"-i last", {"-i"}, kTervaneUsage, "\n-i requires argument\n", true},
        {"-i before an option", {"-i", "-b", "9600"}, kTervaneUsage, "\n-i requires argument\n", true},
        {"-b last", {"-i", "COM1", "-b"}, kTervaneUsage, "\n-b requires argument\n", true},
        {"-p last", {"-i", "COM1", "-p"}, kTervaneUsage, "\n-p requires argument\n", true},
        {"-e last", {"-i", "COM1", "-e"}, kTervaneUsage, "\n-e requires argument\n", true},
        {"baud not a number", {"-i", "/nonexistent/tty", "-b", "fast"}, kTervaneUsage, "Bad baud rate: fast", true},
        {"baud zero", {"-i", "/nonexistent/tty", "-b", "0"}, kTervaneUsage, "Bad baud rate: 0", true},
        {"baud below what the port takes", {"-i", "/nonexistent/tty", "-b", "49"}, kTervaneUsage,
         "Bad baud rate: 49", true},
        {"baud above what the port takes", {"-i", "/nonexistent/tty", "-b", "4000001"}, kTervaneUsage,
         "Bad baud rate: 4000001", true},
        {"baud with a sign", {"-i", "/nonexistent/tty", "-b", "-9600"}, kTervaneUsage, "\n-b requires argument\n",
         true},
        {"baud with trailing text", {"-i", "/nonexistent/tty", "-b", "9600x"}, kTervaneUsage,
         "Bad baud rate: 9600x", true},
        {"hex file missing", {"-i", "COM1", "/nonexistent/image.hex"}, kTervaneFailed,
         "\nCan't open file: /nonexistent/image.hex\n", false},
        {"hex file is a folder", {"-i", "COM1", "/tmp"}, kTervaneFailed, "\nCan't open file: /tmp\n", false},
        {"port that names no device", {"-i", "/nonexistent/tty"}, kTervaneFailed,
         "\nFailed: OpenConnection(&ComDev, pInterfaceName, pBaudRate) != NULL", false},
        // The device is opened and refuses the line settings, the rate among them.
        {"device that takes no line settings", {"-i", "/dev/null", "-b", "12345"}, kTervaneFailed,
         "\nFailed: OpenConnection(&ComDev, pInterfaceName, pBaudRate) != NULL (/dev/null: line settings "
         "refused", false},
        {"-p address longer than six digits", {"-p", "0x0001000", "-i", "/nonexistent/tty"}, kTervaneUsage,
         "\n-p address must be 0x and six hex digits: 0x0001000\n", true},
        {"-e address with more after the digits", {"-i", "/nonexistent/tty", "-e", "0x7FFC00 "}, kTervaneUsage,
         "\n-e address must be 0x and six hex digits: 0x7FFC00 \n", true},
    };
    for (const MainCase &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        Args args(c.words);
        EXPECT_EQ(TervaneMain(args.argc(), args.argv()), c.status);
        const std::string text = console.text();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(text.find("\nUsage: ") != std::string::npos, c.usage) << text;
        EXPECT_EQ(text.find("Welcome"), std::string::npos) << text;
    }
}

// A dump option with a malformed address, and the condition the failure message should quote.
struct AddressCase {
    const char *option;
    const char *address;
    const char *report;
};

TEST(FlasherOptions, MalformedDumpAddressNamesTheFirstBadCharacter)
{
    // The index in the report is that of the first character that does not fit. "0x00010" has
    // seven characters, 0 to 6, so index 7 is the terminating zero, which is no hex digit; "0x"
    // fails in the same way at index 2.
    const AddressCase cases[] = {
        {"-p", "0X000100", "pReadPMAddress[0] == '0' && pReadPMAddress[1] =='x'"},
        {"-p", "000100", "pReadPMAddress[0] == '0' && pReadPMAddress[1] =='x'"},
        {"-p", "0x00010", "isxdigit(pReadPMAddress[7])"},
        {"-p", "0xg00100", "isxdigit(pReadPMAddress[2])"},
        {"-p", "0x0001z0", "isxdigit(pReadPMAddress[6])"},
        {"-p", "0x", "isxdigit(pReadPMAddress[2])"},
        {"-e", "0X7FFC00", "pReadEEAddress[0] == '0' && pReadEEAddress[1] =='x'"},
        {"-e", "0x7FFC0", "isxdigit(pReadEEAddress[7])"},
        {"-e", "0x7F-C00", "isxdigit(pReadEEAddress[4])"},
    };
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.address);
        ConsoleCapture console;
        // The address is judged as soon as its option is read, before -i.
        Args args({c.option, c.address, "-i", "/nonexistent/tty"});
        EXPECT_EQ(TervaneMain(args.argc(), args.argv()), kTervaneFailed);
        // The whole output is compared, so neither a usage text nor a complaint about the missing
        // port may follow the report.
        EXPECT_EQ(console.text(), std::string("\nFailed: ") + c.report + "\n");
    }
}

TEST(FlasherOptions, BaudRateTextAndWriteTimeOut)
{
    const struct {
        const char *text;
        bool valid;
        long baud;
    } texts[] = {
        {"115200", true, 115200}, {"9600", true, 9600}, {"4000000", true, 4000000}, {"0", false, 0},
        {"50", true, 50},         {"49", false, 0},     {"1", false, 0},
        {"", false, 0},           {"-1", false, 0},     {"12ab", false, 0},         {"4000001", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const auto &t : texts) {
        SCOPED_TRACE(t.text);
        long baud = -1;
        EXPECT_EQ(ParseBaudRate(t.text, &baud), t.valid);
        EXPECT_EQ(baud, t.valid ? t.baud : -1);
    }
    EXPECT_FALSE(ParseBaudRate(nullptr, nullptr));

    EXPECT_EQ(WriteTimeoutMsPerByte(9600), 2);
    EXPECT_EQ(WriteTimeoutMsPerByte(19200), 1);
    // Above 19200 the bound stays at 1 ms per byte rather than none.
    EXPECT_EQ(WriteTimeoutMsPerByte(115200), 1);
    EXPECT_EQ(WriteTimeoutMsPerByte(1200), 16);
    // Never below a byte's wire time (10 bits): a write's drain fits its bound.
    EXPECT_EQ(WriteTimeoutMsPerByte(9700), 2);
    EXPECT_EQ(WriteTimeoutMsPerByte(50), 384);
}

// With a device on the line: what main does after identification.
class FlasherMainWithDevice : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test talks to a device that
    // did not start. With the wait for entry turned off, the device answers commands from the
    // beginning.
    void SetUp() override
    {
        ASSERT_TRUE(fake.isOpen());
        fake.setWaitForEntry(false);
        ASSERT_TRUE(fake.start());
    }
    QuickTiming timing;
    // The last argument is the number under which the device is reached, here COM7. Declared after
    // timing, the fake is destroyed before it.
    FakeBootloader fake{FAMILY_ROW32, 0x00C1, 0x10, 7};
};

// The missing HEX file is noticed only after the device has answered, so the output holds the
// identification first and the run still ends with the usage status.
TEST_F(FlasherMainWithDevice, PortAloneIdentifiesThenAsksForTheHexFile)
{
    ConsoleCapture console;
    Args args({"-i", "COM7"});
    EXPECT_EQ(TervaneMain(args.argc(), args.argv()), kTervaneUsage);
    EXPECT_EQ(console.text().rfind("\nWelcome everyone!\n\nReading Target Device ID.......Found IC (ID: 0x0008)"
                                   "\nPlease provide HEX file name to read\n\nUsage: ",
                                   0),
              0u)
        << console.text();
}

TEST_F(FlasherMainWithDevice, JoinedPortArgumentWorksLikeASeparateOne)
{
    ConsoleCapture console;
    // The dump option lets the run finish with kTervaneOk without a HEX file.
    Args args({"-iCOM7", "-p", "0x000000"});
    EXPECT_EQ(TervaneMain(args.argc(), args.argv()), kTervaneOk);
    EXPECT_NE(console.text().find("Found IC (ID: 0x0008)"), std::string::npos);
}

TEST_F(FlasherMainWithDevice, DevicePathIsAcceptedAsPortName)
{
    ConsoleCapture console;
    Args args({"-i", fake.devicePath(), "-b", "57600", "-p", "0x000000"});
    EXPECT_EQ(TervaneMain(args.argc(), args.argv()), kTervaneOk);
    // Two commands are expected, the id request and the memory read. Looking at the second one
    // shows that the rate from -b still holds after identification.
    ASSERT_EQ(fake.commands().size(), 2u);
    EXPECT_EQ(fake.commands()[1].lineBaud, 57600);
}

// When several jobs are named, -p wins over -e and either wins over a HEX file, whatever their
// order on the line.
TEST_F(FlasherMainWithDevice, DumpOptionsTakePrecedenceAndProgramNothing)
{
    flashertest::TempDir dir;
    const std::string hex = dir.path("image.hex");
    // The file is well formed and holds data, so a run that chose it by mistake would send write
    // commands and be noticed.
    flashertest::WriteText(hex, flashertest::HexRecord(0, 0x0100, {1, 2, 3, 0}) + ":00000001FF\n");
    const std::vector<std::vector<std::string>> lines = {
        {"-i", "COM7", "-e", "0x7FF000", "-p", "0x000040"},
        {"-i", "COM7", "-p", "0x000040", hex},
        {"-i", "COM7", hex, "-e", "0x7FF000"},
    };
    // Two commands per run, in the order of the lines above: the first two runs read program
    // memory, the third reads EEPROM. All runs use the same fake, whose command list keeps
    // growing.
    const uint8_t expected[] = {BL_READ_ID, BL_READ_PM, BL_READ_ID, BL_READ_PM, BL_READ_ID, BL_READ_EE};
    for (const auto &words : lines) {
        ConsoleCapture console;
        Args args(words);
        EXPECT_EQ(TervaneMain(args.argc(), args.argv()), kTervaneOk) << console.text();
    }
    const auto commands = fake.commands();
    // The equal length has to be certain before the loop indexes both lists.
    ASSERT_EQ(commands.size(), std::size(expected));
    for (size_t i = 0; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].code, expected[i]) << i;
    EXPECT_EQ(fake.resets(), 0);
}

} // namespace
