// The firmware file: descrambling with the key block and the mask byte, the
// limits of its size, and the checks before a HEX file is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/flasher/flasher_support.h"
#include "update/update.h"

using flashertest::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes out(n);
    for (uint8_t &b : out) b = static_cast<uint8_t>(random());
    return out;
}

// A firmware file as the maker scrambles it: image XOR key XOR mask, then the key.
Bytes Scramble(const Bytes &image, const Bytes &key, uint8_t mask)
{
    Bytes file(image.size());
    for (size_t i = 0; i < image.size(); ++i) file[i] = image[i] ^ key[i % key.size()] ^ mask;
    file.insert(file.end(), key.begin(), key.end());
    return file;
}

Bytes AsBytes(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

std::string ReadAll(const std::string &path)
{
    return flashertest::ReadText(path);
}

constexpr uint8_t kMask = 0x5A;

TEST(FirmwareDescramble, AKeyOfZerosLeavesEveryByteXorTheMask)
{
    Bytes file = RandomBytes(3000, 1);
    std::fill(file.end() - FW_KEY_SIZE, file.end(), 0);
    const Bytes original = file;
    ASSERT_EQ(iFirmwareDescramble(file.data(), static_cast<int>(file.size()), kMask), 2000);
    for (size_t i = 0; i < 2000; ++i) ASSERT_EQ(file[i], original[i] ^ kMask) << i;
    EXPECT_TRUE(std::equal(file.begin() + 2000, file.end(), original.begin() + 2000))
        << "the key block is not part of the image";
}

TEST(FirmwareDescramble, PositionsAThousandApartShareTheirKeyByte)
{
    Bytes file(3500, 0);  // an image of zeros shows the key (and mask) itself
    const Bytes key = RandomBytes(FW_KEY_SIZE, 2);
    std::copy(key.begin(), key.end(), file.end() - FW_KEY_SIZE);
    ASSERT_EQ(iFirmwareDescramble(file.data(), 3500, kMask), 2500);
    for (size_t i = 0; i + 1000 < 2500; ++i) {
        ASSERT_EQ(file[i], file[i + 1000]) << i;
        ASSERT_EQ(file[i], key[i % 1000] ^ kMask) << i;
    }
}

TEST(FirmwareDescramble, TheMakersScramblingComesUndone)
{
    const Bytes image = RandomBytes(4321, 3), key = RandomBytes(FW_KEY_SIZE, 4);
    Bytes file = Scramble(image, key, kMask);
    ASSERT_EQ(iFirmwareDescramble(file.data(), static_cast<int>(file.size()), kMask), 4321);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin()));
}

TEST(FirmwareDescramble, SizesAtTheLimits)
{
    const struct {
        int size;
        int image;  // -1: refused
    } cases[] = {{999, -1}, {1000, 0}, {1001, 1}, {FW_MAX_SIZE, FW_MAX_SIZE - 1000},
                 {FW_MAX_SIZE + 1, -1}, {0, -1}};
    for (const auto &c : cases) {
        Bytes file(static_cast<size_t>(c.size) + 1, 0x77);
        const Bytes before = file;
        EXPECT_EQ(iFirmwareDescramble(file.data(), c.size, kMask), c.image) << c.size;
        if (c.image < 0) {
            EXPECT_EQ(file, before) << "a refused size changes nothing";
        }
    }
    EXPECT_EQ(iFirmwareDescramble(nullptr, 2000, kMask), -1);
}

// A HEX image: its records, then blank lines as padding.
std::string HexImage(size_t size)
{
    std::string text = flashertest::HexRecord(0x04, 0, {0x00, 0x00}) +
                       flashertest::HexRecord(0x00, 0x0800, {1, 2, 3, 0}) +
                       flashertest::HexRecord(0x01, 0, {});
    if (text.size() < size) text += std::string(size - text.size(), '\n');
    return text;
}

class FirmwareFile : public ::testing::Test {
protected:
    std::string Write(const Bytes &bytes, const char *name = "ecu.zorv-men")
    {
        const std::string path = dir_.path(name);
        flashertest::WriteFile(path, bytes);
        return path;
    }
    TempDir dir_;
    const std::string hex_ = dir_.path("zorv-gas.hex");
    const Bytes key_ = RandomBytes(FW_KEY_SIZE, 5);
};

TEST_F(FirmwareFile, AGoodFileBecomesThePlainHexFile)
{
    for (size_t size : {size_t{1}, size_t{4000}, size_t{FW_MAX_SIZE - FW_KEY_SIZE}}) {
        const std::string image = HexImage(size);
        const std::string path = Write(Scramble(AsBytes(image), key_, kMask));
        ASSERT_EQ(iFirmwareToHexFile(path.c_str(), kMask, hex_.c_str()), UPDATE_RESULT_DONE)
            << size;
        EXPECT_EQ(ReadAll(hex_), image) << size;
    }
}

TEST_F(FirmwareFile, EveryFaultIsAFileErrorAndWritesNothing)
{
    const std::string hexText = HexImage(40);
    Bytes otherKey = Scramble(AsBytes(hexText), key_, kMask);
    const Bytes key2 = RandomBytes(FW_KEY_SIZE, 6);
    std::copy(key2.begin(), key2.end(), otherKey.end() - FW_KEY_SIZE);
    std::string badSum = hexText;
    badSum[badSum.find('\n') - 1] ^= 1;  // last checksum digit of the first record
    const struct {
        const char *what;
        Bytes file;
    } cases[] = {
        {"999 bytes", Bytes(999, 0)},
        {"exactly the key block: no image", Scramble({}, key_, kMask)},
        {"one byte of image", Scramble(AsBytes(":"), key_, kMask)},
        {"another mask", Scramble(AsBytes(hexText), key_, kMask ^ 0x81)},
        {"a key block other than the one it was scrambled with", otherKey},
        {"not a HEX image", Scramble(AsBytes("Hello, this is no HEX file at all\n"), key_, kMask)},
        {"bad checksum in the first record", Scramble(AsBytes(badSum), key_, kMask)},
        {"larger than the limit", Scramble(AsBytes(HexImage(FW_MAX_SIZE - FW_KEY_SIZE + 1)), key_, kMask)},
    };
    for (const auto &c : cases) {
        flashertest::WriteText(hex_, "an older image");
        const std::string path = Write(c.file);
        EXPECT_EQ(iFirmwareToHexFile(path.c_str(), kMask, hex_.c_str()), UPDATE_RESULT_FILE_ERROR)
            << c.what;
        EXPECT_EQ(ReadAll(hex_), "an older image") << c.what;
    }
    for (const std::string &path : {dir_.path("missing.zorv-men"), dir_.path("")})
        EXPECT_EQ(iFirmwareToHexFile(path.c_str(), kMask, hex_.c_str()), UPDATE_RESULT_FILE_ERROR)
            << path;
    EXPECT_EQ(iFirmwareToHexFile("", kMask, hex_.c_str()), UPDATE_RESULT_FILE_ERROR);
}

// Faults past the first record, in a file that objcopy wrote: each is found
// before the HEX file is written, so the ECU is never touched for it.
TEST_F(FirmwareFile, EveryRecordIsCheckedNotOnlyTheFirst)
{
    const std::string made = dir_.path("made.hex");
    ASSERT_TRUE(flashertest::ObjcopyHex(dir_, flashertest::RandomImage(0x4000, 8), 0x0800, made));
    const std::string good = ReadAll(made);
    std::vector<std::string> lines;
    for (size_t at = 0; at < good.size();) {
        const size_t end = good.find('\n', at);
        lines.push_back(good.substr(at, end + 1 - at));
        at = end + 1;
    }
    ASSERT_GT(lines.size(), 1000u);
    ASSERT_EQ(lines.back().substr(0, 11), ":00000001FF");
    auto joined = [&](size_t from, size_t to) {
        std::string text;
        for (size_t i = from; i < to; ++i) text += lines[i];
        return text;
    };
    const size_t middle = lines.size() / 2;
    std::string badSum = good;
    const size_t sumAt = good.find('\r', good.find(lines[middle])) - 1;  // last checksum digit
    badSum[sumAt] = badSum[sumAt] == '0' ? '1' : '0';
    const struct {
        const char *what;
        std::string image;
    } cases[] = {
        {"a bad checksum in the middle record", badSum},
        {"cut before the end record", joined(0, lines.size() - 1)},
        {"cut in the middle of a record", good.substr(0, good.find(lines[middle]) + 20)},
        {"a record type no reader knows", joined(0, middle) + flashertest::HexRecord(0x03, 0, {0, 0, 8, 0}) +
                                              joined(middle, lines.size())},
        {"data where no family has memory",
         joined(0, middle) + flashertest::HexRecord(0x04, 0, {0x00, 0x40}) +
             flashertest::HexRecord(0x00, 0, {1, 2, 3, 0}) + joined(middle, lines.size())},
        {"a record after the end record", good + lines[1]},
    };
    ASSERT_EQ(iFirmwareToHexFile(Write(Scramble(AsBytes(good), key_, kMask)).c_str(), kMask, hex_.c_str()),
              UPDATE_RESULT_DONE);
    for (const auto &c : cases) {
        flashertest::WriteText(hex_, "an older image");
        EXPECT_EQ(iFirmwareToHexFile(Write(Scramble(AsBytes(c.image), key_, kMask)).c_str(), kMask,
                                     hex_.c_str()),
                  UPDATE_RESULT_FILE_ERROR)
            << c.what;
        EXPECT_EQ(ReadAll(hex_), "an older image") << c.what;
    }
}

// Every address some family has memory at passes; the family's own limits
// are Tervane's to judge once it knows the device.
TEST_F(FirmwareFile, AddressesOfAnyFamilyPass)
{
    const struct {
        const char *what;
        std::vector<uint8_t> extended;
        unsigned address;
        bool passes;
    } cases[] = {
        {"last program word of the 512-instruction families", {0x00, 0x2F}, 0xFFFE, true},
        {"first word past them", {0x00, 0x30}, 0x0000, false},
        {"EEPROM", {0x00, 0xFF}, 0xE000, true},
        {"below the EEPROM", {0x00, 0xFF}, 0xDFFE, false},
        {"configuration word 7", {0x01, 0xF0}, 0x001C, true},
        {"past configuration word 7", {0x01, 0xF0}, 0x0020, false},
    };
    for (const auto &c : cases) {
        const std::string image = flashertest::HexRecord(0x04, 0, c.extended) +
                                  flashertest::HexRecord(0x00, c.address, {1, 2}) +
                                  flashertest::HexRecord(0x01, 0, {});
        EXPECT_EQ(iFirmwareToHexFile(Write(Scramble(AsBytes(image), key_, kMask)).c_str(), kMask,
                                     hex_.c_str()),
                  c.passes ? UPDATE_RESULT_DONE : UPDATE_RESULT_FILE_ERROR)
            << c.what;
    }
}

TEST_F(FirmwareFile, AHexFileThatCannotBeWrittenIsAFileError)
{
    const std::string path = Write(Scramble(AsBytes(HexImage(100)), key_, kMask));
    EXPECT_EQ(iFirmwareToHexFile(path.c_str(), kMask, dir_.path("no-such-folder/zorv-gas.hex").c_str()),
              UPDATE_RESULT_FILE_ERROR);
    std::filesystem::create_directory(dir_.path("a-folder"));
    EXPECT_EQ(iFirmwareToHexFile(path.c_str(), kMask, dir_.path("a-folder").c_str()),
              UPDATE_RESULT_FILE_ERROR);
}

}  // namespace
