// The programming sequence against the fake bootloader: whole images, the
// device's own reset vector, configuration groups, refusals, silence, the
// reset, and the bootloader entry that comes first.
#include <gtest/gtest.h>

#include <map>

#include "flasher/flasher.h"
#include "tests/fakes/bootloader/fake_bootloader.h"
#include "tests/flasher/flasher_support.h"

using flashertest::HexRecord;
using flashertest::MainRun;
using flashertest::QuickTiming;
using flashertest::RunMain;
using flashertest::TempDir;
using zorvtest::FakeBootloader;

namespace {

// The device's own first two instructions (a jump to its start-up code).
constexpr uint32_t kOwnFirst = 0x040123;
// Image bytes for addresses 0 and 2 must never replace these two values. MakeDevice plants them at
// 0 and 2, as instruction addresses go up by two.
constexpr uint32_t kOwnSecond = 0x000045;

// A device to imitate and the id that the programmer should print for it. The id depends on more
// than deviceId: kRow32 and kDsPic share 0x00C1 and differ in byte5, yet print 0x0008 and 0x0029.
struct Device {
    int family;
    uint16_t deviceId;
    uint8_t byte5;
    unsigned printId;
};
constexpr Device kRow32{FAMILY_ROW32, 0x00C1, 0x10, 0x0008};
constexpr Device kDsPic{dsPIC33F, 0x00C1, 0x30, 0x0029};
constexpr Device kPic24{PIC24H, 0x0041, 0x30, 0x0056};
constexpr Device kRow512Ee{FAMILY_ROW512_EE, 0x0405, 0x30, 0x0069};

// Common ground for the programming tests: a prepared but not yet started device, HEX files in a
// temporary folder, and shortened waits.
class FlasherProgram : public ::testing::Test {
protected:
    // The device is returned before start(), so that a test can first add instructions, refusals
    // or silence. By default it answers at once; with waitForEntry it needs the entry frames
    // first.
    std::unique_ptr<FakeBootloader> MakeDevice(const Device &device, bool waitForEntry = false)
    {
        auto fake = std::make_unique<FakeBootloader>(device.family, device.deviceId, device.byte5);
        fake->setWaitForEntry(waitForEntry);
        fake->setInstruction(0, kOwnFirst);
        fake->setInstruction(2, kOwnSecond);
        return fake;
    }

    std::string WriteHex(const std::string &text)
    {
        // The running number gives every file of a test its own name, so a later file does not
        // overwrite an earlier one.
        const std::string path = dir.path("image" + std::to_string(files++) + ".hex");
        flashertest::WriteText(path, text);
        return path;
    }

    // The reset byte is the last the programmer sends; the pause after it is
    // where the test waits for the device to have taken it.
    static void ResetSeenAtItsPause(FakeBootloader &fake)
    {
        // The hook keeps a reference to the fake, so it may run only while that device exists. It
        // has to be set before RunMain, which is where the pauses happen.
        QuickTiming::onPause([&fake](size_t index, int) {
            if (index == 1)
                fake.waitForResets(1, 10);
        });
    }

    QuickTiming timing;
    TempDir dir;
    int files = 0;
};

// Program memory as the device should hold it: instructions of the image in
// the rows the image touches, 0xFFFFFF for the rest of those rows, the device's
// own first two instructions, everything else as it was.
std::vector<uint32_t> ExpectedMemory(const std::vector<uint32_t> &before, int family,
                                     const std::map<uint32_t, uint32_t> &image)
{
    // The vector has one element per instruction while addresses go by two, so the index is
    // address / 2. Starting from a copy keeps all rows that are not touched.
    std::vector<uint32_t> memory = before;
    const uint32_t rowInstructions = FamilyRowSize(family);
    auto clearRow = [&](uint32_t address) {
        // Rounds down to the first instruction of the row. With rows of 64 instructions, address
        // 0x86 is instruction 67, and 67 / 64 * 64 gives 64, so elements 64 to 127 are cleared.
        const uint32_t first = address / 2 / rowInstructions * rowInstructions;
        for (uint32_t i = first; i < first + rowInstructions; ++i)
            memory[i] = 0xFFFFFF;
    };
    // Row 0 is rewritten in every programming run, even when the image has nothing there, because
    // it carries the device's own first two instructions.
    clearRow(0);
    // All rows are cleared before any value is stored. In a single loop, the second instruction of
    // a row would wipe out the first.
    for (const auto &[address, value] : image) {
        (void)value;
        clearRow(address);
    }
    for (const auto &[address, value] : image)
        memory[address / 2] = value;
    // Stored last, so that they win over whatever the image holds for addresses 0 and 2.
    memory[0] = kOwnFirst;
    memory[1] = kOwnSecond;
    return memory;
}

// Counts the differing elements and adds one if the lengths differ. A failure then prints one
// number and not two whole program memories.
size_t Mismatches(const std::vector<uint32_t> &actual, const std::vector<uint32_t> &expected)
{
    size_t n = 0;
    for (size_t i = 0; i < actual.size() && i < expected.size(); ++i)
        n += actual[i] != expected[i];
    return n + (actual.size() != expected.size() ? 1 : 0);
}

std::vector<uint8_t> Codes(const std::vector<FakeBootloader::Command> &commands)
{
    std::vector<uint8_t> codes;
    for (const auto &c : commands)
        codes.push_back(c.code);
    return codes;
}

// An image by its place and size in the HEX file. srecCat selects which of the two helpers writes
// that file.
struct ImageCase {
    const char *name;
    Device device;
    bool srecCat;
    uint32_t byteAddress;
    size_t size;
};

TEST_F(FlasherProgram, WholeImageLandsInTheDeviceWhichKeepsItsResetVector)
{
    // The file spends four bytes on an instruction and the device two address units, so a file
    // address is twice the device address. Byte address 0x100000 therefore lands at 0x80000, and
    // 0x2FE000 at 0x17F000.
    const ImageCase cases[] = {
        {"every family 0 program row", kRow32, true, 0, 0x30000},
        {"family 1 image above 1 MiB", kDsPic, false, 0x100000, 0x6000},
        {"family 2 image from the start", kPic24, true, 0, 0x5000},
        {"family 3 image at the top", kRow512Ee, true, 0x2FE000, 0x2000},
    };
    for (const ImageCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto fake = MakeDevice(c.device);
        // Memory outside the image stays as the device had it.
        fake->setInstruction(0x7FC0, 0x123456);
        ASSERT_TRUE(fake->start());
        // Taken before the run, as the expected memory is built from what the device held at this
        // point.
        const std::vector<uint32_t> before = fake->programMemory();
        // The size doubles as the seed, so a failing case comes back with the same bytes.
        const std::vector<uint8_t> image = flashertest::RandomImage(c.size, static_cast<uint32_t>(c.size));
        const std::string hex = dir.path(std::string("image-") + std::to_string(c.byteAddress) + ".hex");
        ASSERT_TRUE(c.srecCat ? flashertest::SrecCatHex(dir, image, c.byteAddress, hex)
                              : flashertest::ObjcopyHex(dir, image, c.byteAddress, hex));

        // Each case gets its own timing object, since the check of the pauses further down expects
        // those of this run alone. The hook is set after it for the same reason.
        QuickTiming runTiming;
        ResetSeenAtItsPause(*fake);
        const MainRun run = RunMain({"-i", fake->devicePath(), hex});
        ASSERT_EQ(run.status, kTervaneOk) << run.console;
        // The device works on its own beside the programmer, so its memory and command list are
        // read only once it has taken the reset.
        ASSERT_TRUE(fake->waitForResets(1, 10));

        const auto expected = ExpectedMemory(before, c.device.family, flashertest::ExpectedInstructions(image, c.byteAddress));
        EXPECT_EQ(Mismatches(fake->programMemory(), expected), 0u);
        EXPECT_EQ(fake->instruction(0), kOwnFirst);
        EXPECT_EQ(fake->instruction(2), kOwnSecond);
        EXPECT_EQ(fake->protocolErrors(), std::vector<std::string>{});

        const auto commands = fake->commands();
        // The shortest complete run has five commands: id request, read of row 0, one row write,
        // configuration and reset. This also keeps the size() - 2 below from wrapping round.
        ASSERT_GE(commands.size(), 5u);
        EXPECT_EQ(commands[0].code, BL_READ_ID);
        EXPECT_EQ(commands[1].code, BL_READ_PM);
        EXPECT_EQ(commands[1].address, 0u);
        uint32_t last = 0;
        size_t rows = 0;
        // Everything between the two reads at the front and the two closing commands has to be a
        // row write.
        for (size_t i = 2; i < commands.size() - 2; ++i) {
            ASSERT_EQ(commands[i].code, BL_WRITE_PM);
            // The first write has no predecessor to compare with. It may well be row 0, which
            // would fail a strict comparison with the initial 0.
            if (rows++ > 0) {
                EXPECT_GT(commands[i].address, last) << "rows go by ascending address";
            }
            last = commands[i].address;
        }
        EXPECT_EQ(commands[commands.size() - 2].code, BL_WRITE_CFG);
        EXPECT_EQ(commands.back().code, BL_RESET);
        EXPECT_EQ(QuickTiming::pauses(), (std::vector<int>{100, 100, 3000}));

        char found[64];
        snprintf(found, sizeof found, "Found IC (ID: 0x%04x)", c.device.printId);
        const unsigned groups = FamilyConfigGroups(c.device.family);
        // Two dots per row write, one per configuration group and one for the reset: a single row
        // and eight groups would give 2 + 8 + 1 = 11. Comparing the whole text also shows that no
        // row was sent twice.
        const std::string expectedConsole = std::string("\nWelcome everyone!\n\nReading Target Device ID.......") +
                                            found + ".\nReading some system information,please wait..." +
                                            "\nUpdate Program start..." + std::string(2 * rows + groups + 1, '.') +
                                            "Update Program Successful!";
        EXPECT_EQ(run.console, expectedConsole);
    }
}

TEST_F(FlasherProgram, HexWithoutDataWritesRowZeroAndEveryGroupFlaggedEmpty)
{
    for (const Device &device : {kRow32, kDsPic}) {
        SCOPED_TRACE(device.family);
        auto fake = MakeDevice(device);
        fake->setInstruction(4, 0x111111);  // instruction 2: erased by the rewrite of row 0
        ASSERT_TRUE(fake->start());
        ResetSeenAtItsPause(*fake);
        // The file consists of the end record alone, which is valid input and no error.
        const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(":00000001FF\n")});
        ASSERT_EQ(run.status, kTervaneOk) << run.console;
        ASSERT_TRUE(fake->waitForResets(1, 10));
        // One row write is still expected. It is row 0, which puts the two saved instructions back
        // and leaves the rest of the row erased.
        EXPECT_EQ(Codes(fake->commands()),
                  (std::vector<uint8_t>{BL_READ_ID, BL_READ_PM, BL_WRITE_PM, BL_WRITE_CFG, BL_RESET}));
        EXPECT_EQ(fake->instruction(0), kOwnFirst);
        EXPECT_EQ(fake->instruction(2), kOwnSecond);
        EXPECT_EQ(fake->instruction(4), 0xFFFFFFu);
        const auto groups = fake->configWrites();
        ASSERT_EQ(groups.size(), FamilyConfigGroups(device.family));
        for (unsigned g = 0; g < groups.size(); ++g) {
            EXPECT_EQ(groups[g].group, g);
            // Flag 1 marks a group for which the file has no value; its two data bytes are then
            // sent as 0xFF.
            EXPECT_EQ(groups[g].flag, 1);
            EXPECT_EQ(groups[g].first, 0xFF);
            EXPECT_EQ(groups[g].second, 0xFF);
        }
    }
}

TEST_F(FlasherProgram, ConfigurationGroupsCarryTheirFlagsAndFileBytes)
{
    auto fake = MakeDevice(kDsPic);
    ASSERT_TRUE(fake->start());
    // Configuration words 0, 5 and 7 in the file, each with its unused upper half.
    const std::string hex = HexRecord(4, 0, {0x01, 0xF0}) + HexRecord(0, 0x0000, {0xA1, 0xB2, 0x00, 0x00}) +
                            HexRecord(0, 0x0014, {0xC3, 0xD4, 0x00, 0x00}) +
                            HexRecord(0, 0x001C, {0xE5, 0xF6, 0x00, 0x00}) + ":00000001FF\n";
    const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(hex)});
    ASSERT_EQ(run.status, kTervaneOk) << run.console;
    const auto groups = fake->configWrites();
    ASSERT_EQ(groups.size(), 8u);
    for (unsigned g = 0; g < 8; ++g) {
        SCOPED_TRACE(g);
        const bool given = g == 0 || g == 5 || g == 7;
        // Groups missing from the file are still sent, flagged 1, so the position in the list
        // always equals the group number.
        EXPECT_EQ(groups[g].flag, given ? 0 : 1);
        if (g == 0) {
            EXPECT_EQ(groups[g].first, 0xA1);
            EXPECT_EQ(groups[g].second, 0xB2);
        }
        if (g == 5) {
            EXPECT_EQ(groups[g].first, 0xC3);
            EXPECT_EQ(groups[g].second, 0xD4);
        }
        if (g == 7) {
            EXPECT_EQ(groups[g].first, 0xE5);
            EXPECT_EQ(groups[g].second, 0xF6);
        }
    }
}

TEST_F(FlasherProgram, EepromRowsCarryEveryWordInFileOrder)
{
    auto fake = MakeDevice(kRow512Ee);
    ASSERT_TRUE(fake->start());
    // A whole EEPROM row as the HEX file holds it: each word's two bytes, then
    // its two unused bytes.
    std::vector<uint8_t> image, words;
    // Every word gets different bytes, 0x30 0xC0 for the first and 0x3F 0xCF for the last, so a
    // swapped or skipped word would show. Only the two used bytes go into the expected list.
    for (int k = 0; k < 16; ++k) {
        const std::vector<uint8_t> word = {static_cast<uint8_t>(0x30 + k), static_cast<uint8_t>(0xC0 + k), 0, 0};
        image.insert(image.end(), word.begin(), word.end());
        words.insert(words.end(), word.begin(), word.begin() + 2);
    }
    const std::string hex = dir.path("eeprom.hex");
    ASSERT_TRUE(flashertest::ObjcopyHex(dir, image, 0xFFE040, hex));
    ResetSeenAtItsPause(*fake);
    const MainRun run = RunMain({"-i", fake->devicePath(), hex});
    ASSERT_EQ(run.status, kTervaneOk) << run.console;
    EXPECT_EQ(Codes(fake->commands()),
              (std::vector<uint8_t>{BL_READ_ID, BL_READ_PM, BL_WRITE_PM, BL_WRITE_EE, BL_WRITE_CFG, BL_RESET}));
    // File address 0xFFE040 halved is 0x7FF020. The row spans 32 device bytes, which are 64 bytes
    // in the file.
    EXPECT_EQ(fake->commands()[3].address, 0x7FF020u);
    EXPECT_EQ(fake->eeprom(0x7FF020, 32), words);
    // The row just before it must still be erased, which shows that the write did not land one row
    // too low.
    EXPECT_EQ(fake->eeprom(0x7FF000, 32), std::vector<uint8_t>(32, 0xFF));
}

TEST_F(FlasherProgram, RefusedRowsAndGroupsAreSentAgainInFull)
{
    auto fake = MakeDevice(kRow32);
    // Three refusals mean four sends of row 0x40, and one refusal means two sends of row 0. Two
    // different reply bytes are used, as both have to count as a refusal.
    fake->refuse(BL_WRITE_PM, 0x000040, 3, 0x00);
    fake->refuse(BL_WRITE_PM, 0x000000, 1, 0xFF);
    fake->refuse(BL_WRITE_CFG, 0, 1);
    fake->refuse(BL_WRITE_CFG, 2, 2);
    ASSERT_TRUE(fake->start());
    ResetSeenAtItsPause(*fake);
    std::vector<uint8_t> instruction = {0x11, 0x22, 0x33, 0x00};
    const std::string hex = HexRecord(0, 0x0080, instruction) + ":00000001FF\n";
    const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(hex)});
    ASSERT_EQ(run.status, kTervaneOk) << run.console;
    ASSERT_TRUE(fake->waitForResets(1, 10));
    // The lowest byte comes first in the file, so 0x11 0x22 0x33 becomes 0x332211, and file
    // address 0x0080 becomes device address 0x40.
    EXPECT_EQ(fake->instruction(0x40), 0x332211u);
    EXPECT_EQ(fake->instruction(0), kOwnFirst);

    size_t row0 = 0, row1 = 0;
    for (const auto &c : fake->commands()) {
        // The comparison adds 1 or 0, so refused sends are counted along with the accepted one.
        row0 += c.code == BL_WRITE_PM && c.address == 0;
        row1 += c.code == BL_WRITE_PM && c.address == 0x40;
    }
    EXPECT_EQ(row0, 2u);
    EXPECT_EQ(row1, 4u);
    std::vector<unsigned> groups;
    size_t cfgCommands = 0;
    for (const auto &w : fake->configWrites())
        groups.push_back(w.group);
    for (const auto &c : fake->commands())
        cfgCommands += c.code == BL_WRITE_CFG;
    // Group 0 goes again behind its command code, later groups alone.
    EXPECT_EQ(groups, (std::vector<unsigned>{0, 0, 1, 2, 2, 2, 3, 4, 5, 6}));
    // One command code for the first try and one for the repeat of group 0. The two repeats of
    // group 2 add none.
    EXPECT_EQ(cfgCommands, 2u);
    // Two dots per row write, one per group, one for the reset.
    const size_t dots = std::count(run.console.begin(), run.console.end(), '.');
    // Six in the identification line, the id request, the first row read,
    // three each in "wait..." and "start...".
    const size_t fixedDots = 6 + 1 + 1 + 3 + 3;
    // Six row writes (two of row 0, four of row 0x40) and ten group sends give 14 + 12 + 10 + 1 =
    // 37 dots.
    EXPECT_EQ(dots, fixedDots + 2 * 6 + 10 + 1) << run.console;
}

TEST_F(FlasherProgram, RowRefusedAgainAndAgainEndsTheRunWithoutReset)
{
    auto fake = MakeDevice(kRow32);
    fake->refuseAll(BL_WRITE_PM, 0x55);
    ASSERT_TRUE(fake->start());
    const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(":00000001FF\n")});
    EXPECT_EQ(run.status, kTervaneFailed);
    EXPECT_NE(run.console.find("\nFailed: program row 0x000000 (BL_WRITE_PM) refused 10 times, last reply 0x55\n"),
              std::string::npos)
        << run.console;
    const auto codes = Codes(fake->commands());
    // The first send counts towards the limit: the row goes out kMaxRowSends times in all, not
    // once plus that many repeats.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), BL_WRITE_PM), kMaxRowSends);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), BL_RESET), 0);
    EXPECT_EQ(run.console.find("Successful"), std::string::npos);
}

TEST_F(FlasherProgram, GroupRefusedAgainAndAgainEndsTheRun)
{
    auto fake = MakeDevice(kRow32);
    // A thousand refusals are far more than the programmer will try, so the run can end only
    // through its own limit of ten.
    fake->refuse(BL_WRITE_CFG, 4, 1000);
    ASSERT_TRUE(fake->start());
    const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(":00000001FF\n")});
    EXPECT_EQ(run.status, kTervaneFailed);
    EXPECT_NE(run.console.find("\nFailed: configuration group 4 (BL_WRITE_CFG) refused 10 times, last reply 0x00\n"),
              std::string::npos)
        << run.console;
    EXPECT_EQ(fake->resets(), 0);
}

TEST_F(FlasherProgram, DeviceFallingSilentEndsTheRunWithATimeOut)
{
    QuickTiming quick(150);
    auto fake = MakeDevice(kRow32);
    // Identification, the first row read and two row writes are answered.
    fake->setSilentAfter(4);
    ASSERT_TRUE(fake->start());
    const std::string hex = HexRecord(0, 0x0080, {1, 2, 3, 0}) + HexRecord(0, 0x0100, {1, 2, 3, 0}) + ":00000001FF\n";
    const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(hex)});
    EXPECT_EQ(run.status, kTervaneFailed);
    EXPECT_NE(run.console.find("\nFailed: no reply from the device: program row 0x000080 (BL_WRITE_PM) (0 of 1 bytes"),
              std::string::npos)
        << run.console;
    EXPECT_EQ(fake->resets(), 0);
}

TEST_F(FlasherProgram, FaultInTheHexFileSendsNothingButTheIdRequest)
{
    auto fake = MakeDevice(kRow32);
    ASSERT_TRUE(fake->start());
    // The bytes of the second record add up to 0x1A, so its checksum would be 0xE6 and E7 is one
    // too high. The first record is sound, yet it must not be programmed either.
    const std::string hex = HexRecord(0, 0, {1, 2, 3, 0}) + ":0400100001020300E7\n" + ":00000001FF\n";
    const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(hex)});
    EXPECT_EQ(run.status, kTervaneFailed);
    EXPECT_NE(run.console.find("\nFailed: Bad Hex file: line 2: bad checksum"), std::string::npos) << run.console;
    EXPECT_EQ(Codes(fake->commands()), (std::vector<uint8_t>{BL_READ_ID}));
}

TEST_F(FlasherProgram, UnknownDeviceEndsBeforeAnyWrite)
{
    // Family and byte5 are those of kRow32; only the device id 0x0999 is unknown. The run has to
    // stop on that before it even reads row 0.
    auto fake = MakeDevice({FAMILY_ROW32, 0x0999, 0x10, 0});
    ASSERT_TRUE(fake->start());
    const MainRun run = RunMain({"-i", fake->devicePath(), WriteHex(":00000001FF\n")});
    EXPECT_EQ(run.status, kTervaneFailed);
    EXPECT_NE(run.console.find("\nFailed: bDeviceFound == TRUE"), std::string::npos) << run.console;
    EXPECT_EQ(Codes(fake->commands()), (std::vector<uint8_t>{BL_READ_ID}));
}

TEST_F(FlasherProgram, EntryComesAt19200ThenCommandsAtTheFlashersRate)
{
    auto fake = MakeDevice(kRow32, true);
    ASSERT_TRUE(fake->start());
    {
        // Traffic of the running application first: the device stays in it.
        // The port stays open until the device has the bytes, as closing
        // discards what a pseudo-terminal's peer has not read yet.
        SerialPort mainProgram;
        ASSERT_EQ(mainProgram.open(fake->devicePath(), 19200), kComOk);
        // The stream contains the byte BL_READ_ID ahead of the entry frames. A device still in its
        // application must not take it for a command, which the count of five further down
        // confirms.
        std::vector<uint8_t> bytes = {0xF0, 0x01, 0x00, 0xF1, BL_READ_ID};
        bytes.insert(bytes.end(), flashertest::kBootloaderEntry.begin(), flashertest::kBootloaderEntry.end());
        ASSERT_EQ(mainProgram.write(bytes.data(), bytes.size(), 1), static_cast<int>(bytes.size()));
        ASSERT_TRUE(fake->waitForBootloader(5));
    }
    EXPECT_EQ(fake->entryBaud(), 19200);
    ResetSeenAtItsPause(*fake);
    // The block above has closed its port by now, so the programmer opens the same path anew, at
    // its own rate.
    const MainRun run = RunMain({"-i", fake->devicePath(), "-b", "57600", WriteHex(":00000001FF\n")});
    ASSERT_EQ(run.status, kTervaneOk) << run.console;
    ASSERT_TRUE(fake->waitForResets(1, 10));
    const auto commands = fake->commands();
    // Identification, read of row 0, write of row 0, configuration and reset; the earlier traffic
    // has added nothing.
    ASSERT_EQ(commands.size(), 5u);
    for (const auto &c : commands)
        EXPECT_EQ(c.lineBaud, 57600);
    EXPECT_FALSE(fake->inBootloader()) << "the reset leaves the bootloader";
}

} // namespace
