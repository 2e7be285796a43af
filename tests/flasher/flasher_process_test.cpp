// The installed program as the main program starts it: a process with the
// port, the rate and the HEX file on its command line, and its exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "flasher/flasher.h"
#include "tests/fakes/bootloader/fake_bootloader.h"
#include "tests/flasher/flasher_support.h"

using flashertest::RunTool;
using flashertest::TempDir;
using zorvtest::FakeBootloader;

namespace {

const std::string kTervane = std::string(ZORV_STAGE_DIR) + "/tervane";

TEST(FlasherProcess, CommandLineFaultsGiveNonZeroStatus)
{
    const struct {
        std::vector<std::string> words;
        int status;
        const char *message;
    } cases[] = {
        {{}, kTervaneUsage, "Please use -i option"},
        {{"-i", "COM1", "-q"}, kTervaneUsage, "Unknown option `q'"},
        {{"-i", "/nonexistent/tty", "-b", "0"}, kTervaneUsage, "Bad baud rate: 0"},
        {{"-i", "COM1", "/nonexistent/zorv-gas.hex"}, kTervaneFailed, "Can't open file: /nonexistent/zorv-gas.hex"},
        {{"-i", "/nonexistent/tty"}, kTervaneFailed, "OpenConnection(&ComDev, pInterfaceName, pBaudRate) != NULL"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {kTervane};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        const auto result = RunTool(argv, 30);
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

TEST(FlasherProcess, SilentBootloaderEndsWithTimeOutAndNonZeroStatus)
{
    FakeBootloader fake(FAMILY_ROW32, 0x00C1, 0x10, 9);
    fake.setWaitForEntry(true);  // the entry never came: the device does not answer
    ASSERT_TRUE(fake.start());
    const auto result = RunTool({kTervane, "-i", "COM9", "-b", "115200", "/dev/null"}, 30);
    EXPECT_EQ(result.status, kTervaneFailed) << result.output;
    EXPECT_NE(result.output.find("\nFailed: no reply from the device: the device id (BL_READ_ID)"), std::string::npos)
        << result.output;
}

// A dump into a file past the file-size limit (`ulimit -f`), with SIGXFSZ at
// its default action as a shell leaves it: Tervane does not die of the
// signal; the dump fails, and standard error says why.
TEST(FlasherProcess, ADumpPastTheFileSizeLimitFailsAndSaysWhy)
{
    FakeBootloader fake(FAMILY_ROW32, 0x00C1, 0x10, 9);
    fake.setWaitForEntry(false);
    ASSERT_TRUE(fake.start());
    TempDir dir;
    const std::string dump = dir.path("dump.txt");
    const char *dumpPath = dump.c_str();
    const char *program = kTervane.c_str();
    int err[2];
    ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        const int out = open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out < 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0 || signal(SIGXFSZ, SIG_DFL) == SIG_ERR ||
            dup2(out, 1) < 0 || dup2(err[1], 2) < 0)
            _exit(126);
        execl(program, program, "-i", "COM9", "-p", "0x000000", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(err[1]);
    std::string said;
    char buf[512];
    for (;;) {
        pollfd p{err[0], POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(err[0], buf, sizeof buf);
        if (n <= 0)
            break;
        said.append(buf, static_cast<size_t>(n));
    }
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kTervaneFailed);
    EXPECT_EQ(said, "\nFailed: the dump could not be written: File too large\n");
}

// COM7 goes where Zorv-IV would send it: the [com] section of Zorv-IV.ini
// beside the program, else in the XDG folder, and ZORV_COM7 above both.
TEST(FlasherProcess, ComNameResolvesThroughTheSettingsFileAndTheEnvironment)
{
    FakeBootloader fake(FAMILY_ROW32, 0x00C1, 0x10, 0);
    fake.setWaitForEntry(false);
    ASSERT_TRUE(fake.start());
    TempDir beside, config;
    const std::string program = beside.path("tervane");
    std::filesystem::copy_file(kTervane, program);
    std::filesystem::create_directories(config.path("zorv-iv"));
    const std::string besideIni = beside.path("Zorv-IV.ini");
    const std::string configIni = config.path("zorv-iv/Zorv-IV.ini");
    const std::string toFake = "[com]\nCOM7 = " + fake.devicePath() + "\n";
    const std::string toNothing = "[com]\nCOM7 = /nonexistent/tty7\n";

    const struct {
        const char *name;
        const char *besideText;  // null: no file
        const char *configText;
        bool environment;        // ZORV_COM7 names the fake
        bool found;
    } cases[] = {
        {"file beside the program", toFake.c_str(), nullptr, false, true},
        {"file in the XDG folder", nullptr, toFake.c_str(), false, true},
        {"the file beside the program comes first", toFake.c_str(), toNothing.c_str(), false, true},
        {"the environment wins", toNothing.c_str(), nullptr, true, true},
        {"no file: the built-in device", nullptr, nullptr, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(besideIni);
        std::filesystem::remove(configIni);
        if (c.besideText)
            flashertest::WriteText(besideIni, c.besideText);
        if (c.configText)
            flashertest::WriteText(configIni, c.configText);
        std::vector<std::string> set = {"XDG_CONFIG_HOME=" + config.path("")};
        if (c.environment)
            set.push_back("ZORV_COM7=" + fake.devicePath());
        const auto result = RunTool({program, "-i", "COM7", "-p", "0x000000"}, 30,
                                    flashertest::EnvironmentWith(set, {"ZORV_COM7"}));
        if (c.found) {
            EXPECT_EQ(result.status, kTervaneOk) << result.output;
            EXPECT_NE(result.output.find("Found IC (ID: 0x0008)"), std::string::npos) << result.output;
        } else {
            EXPECT_EQ(result.status, kTervaneFailed) << result.output;
            EXPECT_NE(result.output.find("OpenConnection(&ComDev, pInterfaceName, pBaudRate) != NULL"),
                      std::string::npos)
                << result.output;
        }
    }
}

// As the firmware update does it: the entry frames at 19200 baud, then the
// programmer on the same COM number with "-i", "-b" and the HEX file.
TEST(FlasherProcess, UpdateAsTheMainProgramRunsItEndsWithStatusZero)
{
    TempDir dir;
    FakeBootloader fake(dsPIC33F, 0x00C1, 0x30, 9);
    fake.setInstruction(0, 0x040200);
    ASSERT_TRUE(fake.start());
    {
        SerialPort entry;
        ASSERT_EQ(entry.open("COM9", 19200), kComOk);
        const auto &bytes = flashertest::kBootloaderEntry;
        ASSERT_EQ(entry.write(bytes.data(), bytes.size(), 1), static_cast<int>(bytes.size()));
        ASSERT_TRUE(fake.waitForBootloader(5));
    }
    const std::vector<uint8_t> image = flashertest::RandomImage(0x1000, 99);
    const std::string hex = dir.path("zorv-gas.hex");
    ASSERT_TRUE(flashertest::SrecCatHex(dir, image, 0x0800, hex));

    const auto result = RunTool({kTervane, "-i", "COM9", "-b", "115200", hex}, 60);
    EXPECT_EQ(result.status, kTervaneOk) << result.output;
    EXPECT_NE(result.output.find("Update Program Successful!"), std::string::npos) << result.output;
    EXPECT_EQ(fake.entryBaud(), 19200);
    EXPECT_TRUE(fake.waitForResets(1, 5));
    EXPECT_EQ(fake.instruction(0), 0x040200u);
    for (const auto &[address, value] : flashertest::ExpectedInstructions(image, 0x0800))
        ASSERT_EQ(fake.instruction(address), value) << address;
    for (const auto &command : fake.commands())
        EXPECT_EQ(command.lineBaud, 115200);
}

} // namespace
