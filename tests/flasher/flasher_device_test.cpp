// The device table, identification through the bootloader, and the -p and -e
// dumps against the fake bootloader.
#include <gtest/gtest.h>

#include <cstring>

#include "flasher/flasher.h"
#include "tests/fakes/bootloader/fake_bootloader.h"
#include "tests/flasher/flasher_support.h"

using flashertest::Args;
using flashertest::ConsoleCapture;
using flashertest::MainRun;
using flashertest::QuickTiming;
using flashertest::RunMain;
using zorvtest::FakeBootloader;

namespace {

// What a successful identification prints, without a line end, so that later output follows
// directly on the closing bracket.
const char kIdentified[] = "\nWelcome everyone!\n\nReading Target Device ID.......Found IC (ID: 0x%04x)";

std::string Identified(unsigned printId)
{
    char text[128];
    snprintf(text, sizeof text, kIdentified, printId);
    return text;
}

// Walks the table up to the row without a name and checks its order and numbering, then looks up
// ids that FindDevice must tell apart or refuse.
TEST(FlasherDevices, TableHoldsEveryFamilyBlockInOrder)
{
    size_t rows = 0;
    size_t perFamily[4] = {};
    uint32_t lastFamily = 0;
    for (const DeviceInfo *row = DeviceTable; row->pDeviceName; ++row, ++rows) {
        EXPECT_STREQ(row->pDeviceName, "IC");
        // An assertion, not an expectation, because the value indexes perFamily on the next lines
        // and 4 or more would write outside it.
        ASSERT_LT(row->Family, 4u);
        EXPECT_GE(row->Family, lastFamily) << "families stand in blocks";
        lastFamily = row->Family;
        ++perFamily[row->Family];
        EXPECT_EQ(row->ProcessorId, row->Family == FAMILY_ROW32 ? 1 : 3);
        const unsigned number = static_cast<unsigned>(rows + 1);
        // PrintId spells the decimal row number, counted from 1, in hex digits: row 29 gives 2 <<
        // 4 | 9 = 0x29, which prints as 0029.
        EXPECT_EQ(row->PrintId, (number / 10) << 4 | number % 10) << "row " << number;
    }
    EXPECT_EQ(rows, 77u);
    EXPECT_EQ(perFamily[0], 28u);
    EXPECT_EQ(perFamily[1], 27u);
    EXPECT_EQ(perFamily[2], 13u);
    EXPECT_EQ(perFamily[3], 9u);
    // Device id 0x00C1 stands in two families, so a lookup by device id alone would be ambiguous;
    // the processor id decides.
    ASSERT_NE(FindDevice(0x00C1, 1), nullptr);
    ASSERT_NE(FindDevice(0x00C1, 3), nullptr);
    EXPECT_EQ(FindDevice(0x00C1, 1)->Family, uint32_t{FAMILY_ROW32});
    EXPECT_EQ(FindDevice(0x00C1, 3)->Family, uint32_t{dsPIC33F});
    // 0x0040 belongs to a row with processor id 1, so asking for it with 3 must find nothing.
    EXPECT_EQ(FindDevice(0x0040, 3), nullptr);
}

// One simulated chip and the outcome expected from ReadDeviceId. The upper half of byte5 is the
// processor id, so 0x3F means 3 and 0x1F means 1; printId is not used when the result is a
// failure.
struct IdCase {
    const char *name;
    uint16_t deviceId;
    uint8_t byte5;
    int family;  // the fake's geometry
    int result;  // the family found, or kFlasherFailed
    unsigned printId;
};

// Runs ReadDeviceId against a new fake for each case, so that no reply left over from one case can
// reach the next.
TEST(FlasherDevices, IdentificationFindsTheFamilyByBothIds)
{
    QuickTiming timing;
    const IdCase cases[] = {
        {"0x00C1 with processor 1", 0x00C1, 0x10, FAMILY_ROW32, FAMILY_ROW32, 0x0008},
        {"0x00C1 with processor 3", 0x00C1, 0x3F, dsPIC33F, dsPIC33F, 0x0029},
        {"low bits of byte 5 ignored", 0x00C1, 0x1F, FAMILY_ROW32, FAMILY_ROW32, 0x0008},
        {"first family 2 row", 0x0041, 0x3A, PIC24H, PIC24H, 0x0056},
        {"last row", 0x040D, 0x30, FAMILY_ROW512_EE, FAMILY_ROW512_EE, 0x0077},
        {"family 0 id with processor 3", 0x0040, 0x30, FAMILY_ROW32, kFlasherFailed, 0},
        {"id not in the table", 0x1234, 0x10, FAMILY_ROW32, kFlasherFailed, 0},
    };
    for (const IdCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBootloader fake(c.family, c.deviceId, c.byte5);
        fake.setWaitForEntry(false);
        ASSERT_TRUE(fake.start());
        ComDevice port;
        ASSERT_EQ(OpenConnection(&port, fake.devicePath().c_str(), "115200"), kComOk);
        // Capturing begins after the port is open, so the exact comparisons below cover the output
        // of ReadDeviceId alone.
        ConsoleCapture console;
        EXPECT_EQ(ReadDeviceId(&port), c.result);
        if (c.result >= 0) {
            EXPECT_EQ(console.text(), Identified(c.printId));
        } else {
            char report[128];
            snprintf(report, sizeof report, "\nFailed: bDeviceFound == TRUE (device id 0x%04x, processor id %u)\n",
                     c.deviceId, c.byte5 >> 4);
            // On failure the report takes the place of the "Found IC" text and repeats both ids as
            // received: for 0x1234 with byte 0x10 it names device id 0x1234 and processor id 1.
            EXPECT_EQ(console.text(), "\nWelcome everyone!\n\nReading Target Device ID......." + std::string(report));
        }
    }
}

// Queues two requests before reading anything. The first read must gather a whole 8-byte reply
// from its pieces and stop there; taking even one byte of the second reply would leave the second
// read short.
TEST(FlasherDevices, RepliesInPiecesAreJoinedAndTheNextStaysQueued)
{
    QuickTiming timing;
    FakeBootloader fake(FAMILY_ROW32, 0x0040, 0x10);
    fake.setWaitForEntry(false);
    fake.setSplitReplies(3, 20);
    fake.setReplyDelayMs(100);
    ASSERT_TRUE(fake.start());
    ComDevice port;
    ASSERT_EQ(OpenConnection(&port, fake.devicePath().c_str(), "115200"), kComOk);
    ConsoleCapture console;
    const unsigned char readId = BL_READ_ID;
    ASSERT_EQ(WriteSerial(&port, &readId, 1), 0);
    ASSERT_EQ(WriteSerial(&port, &readId, 1), 0);
    unsigned char first[8] = {}, second[8] = {};
    ASSERT_EQ(ReadBytes(&port, first, 8, "the first id"), 0);
    ASSERT_EQ(ReadBytes(&port, second, 8, "the second id"), 0);
    // The device id comes low byte first, so 0x0040 arrives as 40 00, and the byte at index 5 is
    // the 0x10 given to the fake.
    const unsigned char expected[8] = {0x40, 0x00, 0x5A, 0x5A, 0x5A, 0x10, 0x5A, 0x5A};
    EXPECT_EQ(memcmp(first, expected, 8), 0);
    EXPECT_EQ(memcmp(second, expected, 8), 0);
    // The two exchanges print two dots in all; waiting for further pieces must not add output.
    EXPECT_EQ(console.text(), "..");
}

// Opens the port while the line is alive and then hangs it up, so the failures come from the read
// and the write themselves and not from opening. The searches look for part of the text because
// both reports collect in one capture.
TEST(FlasherDevices, VanishedPortEndsReadsAndWritesWithTheirReports)
{
    QuickTiming timing;
    zorvtest::FakePty line;
    ComDevice port;
    ASSERT_EQ(OpenConnection(&port, line.slavePath().c_str(), "115200"), kComOk);
    line.hangUp();
    ConsoleCapture console;
    unsigned char reply[8];
    EXPECT_EQ(ReadBytes(&port, reply, 8, "the device id"), kFlasherFailed);
    EXPECT_NE(console.text().find("\nFailed: ErrorFlags == 0"), std::string::npos) << console.text();
    const unsigned char readId = BL_READ_ID;
    EXPECT_EQ(WriteSerial(&port, &readId, 1), kFlasherFailed);
    EXPECT_NE(console.text().find(".\nFailed: GetLastError() == ERROR_IO_PENDING"), std::string::npos)
        << console.text();
}

// A device that answers nothing must end the run with an error instead of hanging it. The dump
// asked for with -p is not reached, since the device id is read first, and the report tells how
// many bytes had arrived.
TEST(FlasherDevices, SilentDeviceEndsWithATimeOutReport)
{
    QuickTiming timing(200);
    FakeBootloader fake(FAMILY_ROW32, 0x0040, 0x10);
    fake.setWaitForEntry(false);
    fake.setSilentAfter(0);
    ASSERT_TRUE(fake.start());
    const MainRun run = RunMain({"-i", fake.devicePath(), "-p", "0x000000"});
    EXPECT_EQ(run.status, kTervaneFailed);
    EXPECT_NE(run.console.find("\nFailed: no reply from the device: the device id (BL_READ_ID) (0 of 8 bytes "
                               "within 202 ms)\n"),
              std::string::npos)
        << run.console;
}

// The fake is never started and the time limit is a minute, so a read of zero bytes that waited
// for anything would show up as a long stall. It must succeed without printing.
TEST(FlasherDevices, ReadBytesOfNothingReturnsAtOnce)
{
    QuickTiming timing(60000);
    FakeBootloader fake(FAMILY_ROW32, 0x0040, 0x10);
    ComDevice port;
    ASSERT_EQ(OpenConnection(&port, fake.devicePath().c_str(), "115200"), kComOk);
    unsigned char byte = 0;
    ConsoleCapture console;
    EXPECT_EQ(ReadBytes(&port, &byte, 0, "nothing"), 0);
    EXPECT_EQ(console.text(), "");
}

// Instruction k of the dumped row carries 0x10000 * k + 0x0100 + k, so every
// printed byte says where it came from.
void FillRow(FakeBootloader &fake, uint32_t address, int instructions)
{
    // Instructions lie two addresses apart. Number 3 goes to address + 6 as 0x030103; the values
    // repeat after 256 instructions, so in a 512-instruction row number 256 carries 0x000100
    // again, like number 0.
    for (int k = 0; k < instructions; ++k)
        fake.setInstruction(address + 2 * static_cast<uint32_t>(k), static_cast<uint32_t>(0x10000 * (k % 256) + 0x0100 + k % 256));
}

// Builds the dump text from the same pattern that FillRow stores, four instructions to a line. For
// address 0x000100 the first line is "0x000100: 000100 010101 020102 030103" and the second begins
// with 0x000108.
std::string ExpectedProgramDump(uint32_t address, int instructions)
{
    std::string text;
    char piece[32];
    for (int k = 0; k < instructions; ++k) {
        if (k % 4 == 0) {
            snprintf(piece, sizeof piece, "0x%06x: ", address + 2 * static_cast<uint32_t>(k));
            text += piece;
        }
        // The fixed 01 is the middle byte of the pattern; every fourth instruction ends the line,
        // so no blank is left before the line end.
        snprintf(piece, sizeof piece, "%02x01%02x%s", k % 256, k % 256, k % 4 == 3 ? "\n" : " ");
        text += piece;
    }
    return text;
}

// A chip, the address given on the command line, and in from the start of the row that holds this
// address.
struct DumpCase {
    const char *name;
    int family;
    uint16_t deviceId;
    uint8_t byte5;
    unsigned printId;
    const char *address;
    uint32_t from;
};

// The address given may lie anywhere in a row, and the whole row is dumped. With 32 instructions a
// row spans 64 addresses, so 0x000123 falls to 0x000100; with 512 it spans 1024, so the same
// address falls to 0 and 0x0007ff to 0x000400.
TEST(FlasherDevices, ProgramDumpPrintsTheRowByteForByte)
{
    QuickTiming timing;
    const DumpCase cases[] = {
        {"32-instruction row", FAMILY_ROW32, 0x00C1, 0x10, 0x0008, "0x000123", 0x000100},
        {"512-instruction row", dsPIC33F, 0x00C1, 0x30, 0x0029, "0x000123", 0x000000},
        {"512-instruction row further up", FAMILY_ROW512_EE, 0x0405, 0x30, 0x0069, "0x0007ff", 0x000400},
    };
    for (const DumpCase &c : cases) {
        SCOPED_TRACE(c.name);
        FakeBootloader fake(c.family, c.deviceId, c.byte5);
        fake.setWaitForEntry(false);
        ASSERT_TRUE(fake.start());
        // The memory must be filled before RunMain, which does the whole identification and dump
        // in one call.
        FillRow(fake, c.from, fake.rowSize());
        const MainRun run = RunMain({"-i", fake.devicePath(), "-p", c.address});
        EXPECT_EQ(run.status, kTervaneOk);
        EXPECT_EQ(run.console, Identified(c.printId) + "." + ExpectedProgramDump(c.from, fake.rowSize()));
        // Exactly two commands may reach the device, the id request and one row read; the size is
        // asserted first because the next lines index the second command.
        ASSERT_EQ(fake.commands().size(), 2u);
        EXPECT_EQ(fake.commands()[1].code, BL_READ_PM);
        EXPECT_EQ(fake.commands()[1].address, c.from);
    }
}

// Address 0x7FFC13 is rounded down to a multiple of 32, giving 0x7FFC00. Each word takes two
// addresses, so the 16 bytes of one printed line also span 16 addresses and the second line starts
// at 0x7ffc10.
TEST(FlasherDevices, EepromDumpPrintsThirtyTwoBytes)
{
    QuickTiming timing;
    for (int family : {FAMILY_ROW32, FAMILY_ROW512_EE}) {
        SCOPED_TRACE(family);
        // Id and processor byte must match a table row of the family, or the run would end at
        // identification; here they lead to rows 1 and 69.
        FakeBootloader fake(family, family == FAMILY_ROW32 ? 0x0040 : 0x0405, family == FAMILY_ROW32 ? 0x10 : 0x30);
        fake.setWaitForEntry(false);
        ASSERT_TRUE(fake.start());
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 32; ++i)
            bytes.push_back(static_cast<uint8_t>(0xA0 + i));
        fake.setEeprom(0x7FFC00, bytes);
        const MainRun run = RunMain({"-i", fake.devicePath(), "-e", "0x7FFC13"});
        EXPECT_EQ(run.status, kTervaneOk);
        EXPECT_EQ(run.console, Identified(family == FAMILY_ROW32 ? 0x0001 : 0x0069) +
                                   ".0x7ffc00: a0a1 a2a3 a4a5 a6a7 a8a9 aaab acad aeaf\n"
                                   "0x7ffc10: b0b1 b2b3 b4b5 b6b7 b8b9 babb bcbd bebf\n");
        ASSERT_EQ(fake.commands().size(), 2u);
        EXPECT_EQ(fake.commands()[1].address, 0x7FFC00u);
    }
}

// Identification succeeds on these chips and the refusal comes after it, because the family must
// be known before the tool can tell that there is no EEPROM.
TEST(FlasherDevices, EepromDumpIsRefusedOnFamiliesWithoutEeprom)
{
    QuickTiming timing;
    const struct {
        int family;
        uint16_t deviceId;
        const char *report;
    } cases[] = {
        {dsPIC33F, 0x00C1, "\nFailed: Family != dsPIC33F\n"},
        {PIC24H, 0x0041, "\nFailed: Family != PIC24H\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        FakeBootloader fake(c.family, c.deviceId, 0x30);
        fake.setWaitForEntry(false);
        ASSERT_TRUE(fake.start());
        const MainRun run = RunMain({"-i", fake.devicePath(), "-e", "0x7FFC00"});
        EXPECT_EQ(run.status, kTervaneFailed);
        EXPECT_NE(run.console.find(c.report), std::string::npos) << run.console;
        // Just the id request was sent: the refusal comes before any read command goes out.
        EXPECT_EQ(fake.commands().size(), 1u);
    }
}

} // namespace
