/*
 * Lets a test run the programmer inside its own process and judge what it did. ConsoleCapture and
 * QuickTiming replace the programmer's global console and timing while they live and then put the
 * old values back, so nested objects of one kind must end in reverse order. RunTool sends an
 * outside program's output to a file in a TempDir, and both HEX makers are built on it. RunMain
 * joins a capture and an Args around TervaneMain.
 */
#include "tests/flasher/flasher_support.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace flashertest {

namespace {

// The log and the action are file-wide because RecordPause has no object to reach; making another
// QuickTiming clears both.
std::vector<int> gPauses;
std::function<void(size_t, int)> gPauseAction;

void RecordPause(int ms)
{
    // Logged before the action runs, so the first pause gets index 0 and an action that reads
    // pauses() finds its own pause there.
    gPauses.push_back(ms);
    if (gPauseAction)
        gPauseAction(gPauses.size() - 1, ms);
}

} // namespace

ConsoleCapture::ConsoleCapture()
{
    file_ = open_memstream(&buffer_, &size_);
    previous_ = pFlasherConsole;
    pFlasherConsole = file_;
}

ConsoleCapture::~ConsoleCapture()
{
    // The global pointer goes back first, so it never names a closed stream. The buffer is freed
    // last because fclose may still write to it or move it.
    pFlasherConsole = previous_;
    fclose(file_);
    free(buffer_);
}

std::string ConsoleCapture::text()
{
    // open_memstream brings buffer_ and size_ up to date only on a flush or close. The stream
    // stays open, so a later call returns the whole text again, grown.
    fflush(file_);
    return std::string(buffer_, size_);
}

QuickTiming::QuickTiming(int replyMarginMs) : previous_(stFlasherTiming)
{
    gPauses.clear();
    gPauseAction = nullptr;
    stFlasherTiming = {replyMarginMs, RecordPause};
}

QuickTiming::~QuickTiming()
{
    stFlasherTiming = previous_;
    // The action may refer to locals of the test, so it must not outlive this object. The log
    // stays readable until the next QuickTiming or onPause.
    gPauseAction = nullptr;
}

void QuickTiming::onPause(std::function<void(size_t index, int ms)> action)
{
    gPauses.clear();
    gPauseAction = std::move(action);
}

std::vector<int> QuickTiming::pauses()
{
    return gPauses;
}

TempDir::TempDir()
{
    std::string pattern = std::filesystem::temp_directory_path() / "tervane-test-XXXXXX";
    // mkdtemp writes the final name over the X's in place. If it fails, dir_ stays empty and the
    // destructor removes nothing.
    if (mkdtemp(pattern.data()))
        dir_ = pattern;
}

TempDir::~TempDir()
{
    if (!dir_.empty()) {
        // With an error code remove_all reports failures instead of throwing them out of the
        // destructor, which would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string> &set,
                                         const std::vector<std::string> &unset)
{
    auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> out;
    for (char **e = environ; *e; ++e) {
        const std::string name = nameOf(*e);
        bool replaced = false;
        for (const std::string &s : set)
            replaced = replaced || nameOf(s) == name;
        for (const std::string &u : unset)
            replaced = replaced || u == name;
        if (!replaced)
            out.push_back(*e);
    }
    // Added after the filter, so a name in both lists keeps its value from set. With HOME=/a
    // inherited and HOME=/b in set, only HOME=/b remains.
    out.insert(out.end(), set.begin(), set.end());
    return out;
}

ToolResult RunTool(const std::vector<std::string> &argv, double seconds,
                   const std::vector<std::string> &environment)
{
    ToolResult result;
    TempDir dir;
    const std::string outPath = dir.path("output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in order: descriptor 1 must be open before it is copied to 2. Sharing one
    // file position keeps the two outputs from overwriting each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // These pointers borrow the strings of argv, which must stay unchanged until the spawn call
    // returns.
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char *> env;
    for (const std::string &e : environment)
        env.push_back(const_cast<char *>(e.c_str()));
    env.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(),
                                     environment.empty() ? environ : env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;

    // Wait on the process's descriptor, with a bound, rather than sleeping.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        int r;
        do {
            r = poll(&p, 1, static_cast<int>(seconds * 1000));
        } while (r < 0 && errno == EINTR);
        // Zero from poll means the time ran out. The killed process then ends by a signal, so
        // WIFEXITED is false and status stays -1.
        if (r == 0)
            kill(pid, SIGKILL);
        close(pidfd);
    }
    int status = 0;
    // The process must be reaped even after poll has seen it end, or it would remain as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.output = ReadText(outPath);
    return result;
}

std::vector<uint8_t> RandomImage(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> image(n);
    for (uint8_t &b : image)
        b = static_cast<uint8_t>(random());
    return image;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

static std::string Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof text, "0x%x", value);
    return text;
}

bool ObjcopyHex(const TempDir &dir, const std::vector<uint8_t> &image, uint32_t byteAddress,
                const std::string &hexPath)
{
    const std::string bin = dir.path("image.bin");
    WriteFile(bin, image);
    // Moving the section, not the start address, keeps start records out.
    return RunTool({"objcopy", "-I", "binary", "-O", "ihex", "--change-section-address",
                    ".data=" + Hex(byteAddress), bin, hexPath})
               .status == 0;
}

bool SrecCatHex(const TempDir &dir, const std::vector<uint8_t> &image, uint32_t byteAddress,
                const std::string &hexPath, const std::vector<std::string> &extra)
{
    const std::string bin = dir.path("image.bin");
    WriteFile(bin, image);
    std::vector<std::string> argv = {"srec_cat", bin, "-binary", "-offset", Hex(byteAddress),
                                     "-o", hexPath, "-intel", "-address-length=4"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return RunTool(argv).status == 0;
}

std::string HexRecord(unsigned type, unsigned address, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                                  static_cast<uint8_t>(address), static_cast<uint8_t>(type)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    // The checksum brings the sum of all bytes to 0 modulo 256. An end record (type 1, address 0,
    // no data) sums to 1, giving FF and the line :00000001FF.
    bytes.push_back(static_cast<uint8_t>(-sum));
    std::string line = ":";
    for (uint8_t b : bytes) {
        char two[3];
        snprintf(two, sizeof two, "%02X", b);
        line += two;
    }
    return line + "\n";
}

std::map<uint32_t, uint32_t> ExpectedInstructions(const std::vector<uint8_t> &image, uint32_t byteAddress)
{
    std::map<uint32_t, uint32_t> out;
    // Four file bytes make one instruction and advance the program address by 2: with byteAddress
    // 0x1000, i = 4 lands at 0x802. Bytes 11 22 33 44 give 0x332211; an incomplete group at the
    // end is left out.
    for (size_t i = 0; i + 3 < image.size(); i += 4)
        out[static_cast<uint32_t>((byteAddress + i) / 2)] =
            static_cast<uint32_t>(image[i] | image[i + 1] << 8 | image[i + 2] << 16);
    return out;
}

Args::Args(std::vector<std::string> words)
{
    words_.push_back("tervane");
    words_.insert(words_.end(), words.begin(), words.end());
    // Pointers are taken only once words_ is complete, since its growth would move the strings and
    // leave them dangling.
    for (std::string &w : words_)
        pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
}

MainRun RunMain(const std::vector<std::string> &words)
{
    ConsoleCapture console;
    Args args(words);
    const int status = TervaneMain(args.argc(), args.argv());
    return {status, console.text()};
}

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be visible here only.
const std::vector<uint8_t> kBootloaderEntry = {0xF0, 0x01, 0x5B, 0x4C, 0xF0, 0x01, 0x5B, 0x4C,
                                               0xFA, 0x01, 0x5B, 0x56, 0xFA, 0x01, 0x5B, 0x56};

} // namespace flashertest
