// Writes the seed corpora of the fuzz targets into DIR/<target>/: the fake
// ECU's replies to every request the program sends (as they come off the
// line, and as the frames the decoder is handed), Intel HEX images of program
// words, EEPROM and configuration, the resource files of the program and the
// tests (whole, and each panel alone), language files, firmware images, the
// trouble-code files of the OBD suites.
//
//   fuzz_seeds DIR
#include "link/link.h"
#include "tests/fakes/ecu/fake_ecu.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Bytes = std::vector<uint8_t>;
using zorvtest::FakeEcu;

// Set once by main before any seed is written; Put builds every path from it.
std::string gDir;

bool Put(const std::string &target, const std::string &name, const Bytes &bytes)
{
    const std::string dir = gDir + "/" + target;
    // The result is not checked because the folder already exists from the second seed of a target
    // on. mkdir makes one level, so gDir must be there first.
    mkdir(dir.c_str(), 0700);
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

Bytes Read(const std::string &path)
{
    // A file that cannot be opened reads as empty, which the callers take as a reason to skip it.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    return Bytes(text.begin(), text.end());
}

Bytes Words(std::initializer_list<unsigned> words)
{
    Bytes b;
    for (unsigned w : words) {
        // Low byte first: 0xF1C0 becomes C0 F1. Values must fit in 16 bits.
        b.push_back(static_cast<uint8_t>(w & 0xFF));
        b.push_back(static_cast<uint8_t>(w >> 8));
    }
    return b;
}

// What the fake sends back to one request, until the line has been quiet a while.
Bytes Exchange(int fd, const Bytes &request)
{
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
        return {};
    Bytes got;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Each piece that arrives starts the 300 ms wait afresh, so a reply sent in parts is
        // gathered whole. A request without an answer yields an empty result after one wait.
        if (poll(&p, 1, 300) <= 0)
            return got;
        uint8_t buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return got;
        got.insert(got.end(), buf, buf + n);
    }
}

// The frames of a reply stream (good ones only), each as code + data.
std::vector<Bytes> Frames(const Bytes &s)
{
    std::vector<Bytes> out;
    for (size_t i = 0; i + 3 < s.size();) {
        const size_t len = s[i + 1];
        // A frame is header, length, then length bytes of code and data, then one checksum byte:
        // length 5 takes 8 bytes. Where none can start, the scan moves on a single byte to find
        // the next header.
        if (s[i] != ucSlaveHeader || len == 0 || i + len + 3 > s.size()) {
            ++i;
            continue;
        }
        // Header, length and checksum are left off because decode_reply_fuzz builds them itself
        // around the code and data.
        out.emplace_back(s.begin() + static_cast<long>(i) + 2,
                         s.begin() + static_cast<long>(i + len) + 2);
        i += len + 3;
    }
    return out;
}

void EcuSeeds()
{
    FakeEcu ecu;
    // Without the fake the two reply corpora are not written, but main still goes on to the file
    // seeds.
    if (!ecu.start()) {
        fprintf(stderr, "fuzz_seeds: the fake ECU does not start\n");
        return;
    }
    const int fd = open(ecu.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        ecu.stop();
        return;
    }
    termios t;
    // Raw mode is needed for binary frames: a terminal's default settings hold input back until a
    // line ends, translate carriage returns and echo what arrives.
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    const std::vector<std::pair<uint8_t, Bytes>> requests = {
        {CMD_READ_ECU_TEXT, {}},          {CMD_READ_LIVE_DATA, {}},
        {CMD_READ_LIVE_STATUS, {}},       {CMD_ECU_FLAG, {}},
        {CMD_READ_MANAGE_VALUES, {}},     {CMD_READ_SENSOR_PARAMS, {}},
        {CMD_READ_CHANGEOVER_PARAMS, {}}, {CMD_READ_GAS_PETROL_PARAMS, {}},
        {CMD_READ_KMAIN_PARAMS, {}},      {CMD_READ_MAPRPM_TABLE, {}},
        {CMD_READ_TEMP_TABLES, {}},       {CMD_READ_PRESSURE_TABLE, {}},
        {CMD_READ_INJECTOR_TABLE, {}},    {CMD_READ_MAP_TABLE, {}},
        {CMD_READ_MANAGE_RECORD, {}},     {CMD_READ_FAULTS, {}},
        {CMD_CLEAR_FAULTS, {}},           {CMD_SWITCH, Words({0x0050})},
        {CMD_STUDY_START, {}},            {CMD_STUDY_READY, {}},
        {CMD_STUDY_POLL, {}},             {CMD_STUDY_EXIT, {}},
        {CMD_READ_EEPROM_PAIR, Words({0xF024, 0xF1F6})},
        {CMD_WRITE_EEPROM_WORD, Words({0xF1C0, 0x1234})},
        {CMD_WRITE_EEPROM_BLOCK, [] {
             // A count of 3, then 0xF1C0 and three words, nine bytes in all: 03 C0 F1 01 00 02 00
             // 03 00.
             Bytes b{3};
             Bytes w = Words({0xF1C0, 1, 2, 3});
             b.insert(b.end(), w.begin(), w.end());
             return b;
         }()},
        {CMD_RESTORE_DEFAULTS, {}},
    };
    Bytes all;
    int n = 0;
    for (const auto &[cmd, data] : requests) {
        const Bytes reply = Exchange(fd, FakeEcu::Frame(ucMasterHeader, cmd, data));
        if (reply.empty())
            continue;
        char name[32];
        snprintf(name, sizeof name, "reply-%02x", cmd);
        // n advances only for requests that were answered, so successive seeds get different piece
        // sizes, from 0 up.
        Bytes stream{static_cast<uint8_t>(n++ % 64)};  // the size of the pieces fed
        stream.insert(stream.end(), reply.begin(), reply.end());
        Put("link_rx_fuzz", name, stream);
        all.insert(all.end(), reply.begin(), reply.end());
        int k = 0;
        for (const Bytes &frame : Frames(reply))
            Put("decode_reply_fuzz", std::string(name) + "-" + std::to_string(k++), frame);
    }
    // The size byte goes in last because the buffer has been gathering bare replies; 63 is the
    // largest value the remainder above can give.
    all.insert(all.begin(), 63);
    Put("link_rx_fuzz", "every-reply", all);
    close(fd);
    ecu.stop();
}

std::string HexRecord(unsigned type, unsigned address, const Bytes &data)
{
    char text[16];
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    std::string line;
    snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
    line = text;
    for (uint8_t b : data) {
        snprintf(text, sizeof text, "%02X", b);
        line += text;
        sum += b;
    }
    // The outer mask matters when the sum's low byte is 0, where 0x100 would print three digits.
    // For type 4 with data 00 FF the sum is 0x105, so the checksum is FB.
    snprintf(text, sizeof text, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + text;
}

// Program words at 0, EEPROM words and a configuration word: byte addresses
// are twice the word addresses.
std::string HexImage()
{
    std::string hex;
    hex += HexRecord(0x04, 0, {0x00, 0x00});
    hex += HexRecord(0x00, 0x0000, {0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3C, 0xE0,
                                   0x22, 0x00, 0x00, 0x00, 0x00, 0x00});
    // A type 4 record supplies the upper 16 address bits for the data after it: 00FF with E000
    // gives byte address 0xFFE000, word address 0x7FF000.
    hex += HexRecord(0x04, 0, {0x00, 0xFF});
    hex += HexRecord(0x00, 0xE000, {0x01, 0x00, 0x34, 0x12});
    hex += HexRecord(0x04, 0, {0x01, 0xF0});
    hex += HexRecord(0x00, 0x0000, {0xCF, 0x00});
    hex += HexRecord(0x01, 0, {});
    return hex;
}

void FileSeeds()
{
    const std::string hex = HexImage();
    // The first byte runs through 0 to 3 to match the remainder by 4 with which hex_file_fuzz
    // picks its family.
    for (uint8_t family = 0; family < 4; ++family) {
        Bytes b{family};
        b.insert(b.end(), hex.begin(), hex.end());
        Put("hex_file_fuzz", "image-" + std::to_string(family), b);
        // For the firmware target the first byte is the mask instead, so the same image is
        // scrambled with four different masks, 5A to 5D.
        Bytes fw{static_cast<uint8_t>(0x5A + family)};
        fw.insert(fw.end(), hex.begin(), hex.end());
        Put("firmware_file_fuzz", "image-" + std::to_string(family), fw);
    }
    const std::string src = ZORV_SOURCE_DIR;
    for (const char *file : {"resources/Zorv-IV.uir", "tests/uir/example.uir",
                             "tests/pages/pages_test.uir", "tests/qtview/view.uir"}) {
        const Bytes text = Read(src + "/" + file);
        std::string name = file;
        // Slashes would name folders that Put does not make, so tests/uir/example.uir becomes
        // tests-uir-example.uir.
        for (char &c : name)
            if (c == '/')
                c = '-';
        if (text.empty())
            continue;
        Put("uir_file_fuzz", name, text);
        // Each panel also as a file of its own: small inputs run fast.
        const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        // Parsing without exceptions returns a discarded value for bad text, which is no object.
        // The whole file has been stored by then and only the split is skipped.
        if (!doc.is_object() || !doc.contains("panels") || !doc["panels"].is_array())
            continue;
        int k = 0;
        for (const nlohmann::json &panel : doc["panels"]) {
            // The panel is wrapped in a one-element array under the same key, so the small file
            // keeps the outline of the full one.
            const std::string one = nlohmann::json{{"panels", nlohmann::json::array({panel})}}.dump(1);
            Put("uir_file_fuzz", name + "-panel-" + std::to_string(k++), Bytes(one.begin(), one.end()));
        }
    }
    for (const char *file : {"codes_gbk_crlf.txt", "codes_utf8_crlf.txt", "codes_utf8_lf.txt"}) {
        const Bytes text = Read(src + "/tests/obd/fixtures/" + file);
        if (!text.empty())
            Put("obd_code_file_fuzz", file, text);
    }
    // A one-byte seed exercises only the language code, as the target returns before its number
    // reader when nothing follows the first byte.
    for (uint8_t code = 0; code <= 12; ++code)
        Put("language_file_fuzz", "code-" + std::to_string(code), {code});
    // The leading '1' (49) also serves as the selector: 49 % 6 = 1 picks unsigned char, bit 3
    // clear means lines and bit 4 set means interleaved. Reading then starts at the comma, and -4
    // and 70000 lie outside that type's range.
    const std::string numbers = "1, 2, 3\r\n-4 5 6\n70000 8\n";
    Put("language_file_fuzz", "numbers", Bytes(numbers.begin(), numbers.end()));
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    gDir = argv[1];
    // A folder left by an earlier run is kept, and seeds with the same names are overwritten. The
    // parent folder must exist.
    mkdir(gDir.c_str(), 0700);
    EcuSeeds();
    FileSeeds();
    return 0;
}
