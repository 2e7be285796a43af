// The settings file: defaults, overrides, unusable lines, where it is looked up.
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/settings.h"
#include "platform/sys/sys.h"
#include "tests/sys/sys_test_support.h"

using systest::ReadText;
using systest::ScratchDir;
using systest::WriteText;
namespace fs = std::filesystem;

namespace {

using Argv = std::vector<std::string>;

TEST(Settings, MissingFileGivesTheBuiltInDefaults)
{
    ScratchDir dir;
    ZorvSettings s;
    // The error code and the filled structure go together: a caller may carry on with the defaults
    // after kSysErrNotFound.
    EXPECT_EQ(ZorvSettingsLoadFrom(dir / "Zorv-IV.ini", &s), kSysErrNotFound);
    EXPECT_EQ(s.firmwareMask, 0xA5);
    EXPECT_EQ(s.flasherBaud, 115200);
    EXPECT_EQ(s.manualChinese, "软件使用说明书V3.0-01.chm");
    EXPECT_EQ(s.manualOther, "Software Manual V3.0-01.chm");
    EXPECT_EQ(s.webAddress[0].rfind("https://", 0), 0u);
    EXPECT_EQ(s.webAddress[1].rfind("https://", 0), 0u);
    EXPECT_EQ(s.calculator.size(), 1u);
    EXPECT_EQ(s.textEditor.size(), 1u);
    EXPECT_EQ(s.paint.size(), 1u);
    // The COM number itself is the index, so the bound is included. An empty string means that no
    // device is set for that number.
    for (int n = 0; n <= ZORV_SETTINGS_MAX_COM; n++) EXPECT_EQ(s.comDevice[n], "") << n;
    // An empty source is how a caller tells built-in values from those of a file.
    EXPECT_EQ(s.source, "");
    EXPECT_TRUE(s.problems.empty());
    EXPECT_EQ(ZorvSettingsLoadFrom(dir / "x", nullptr), kSysErrBadArgument);
}

TEST(Settings, EveryEntryOverridesItsDefault)
{
    ScratchDir dir;
    const std::string path = dir / "Zorv-IV.ini";
    // Mixes what the reader must accept: both line endings, both comment signs, upper and lower
    // case in section and entry names, and equals signs with or without spaces.
    WriteText(path,
              "; workshop PC\r\n"
              "[COM]\r\n"
              "COM1 = /dev/ttyUSB3\r\n"
              "com99=/dev/serial/by-id/usb-adapter-port0\r\n"
              "\r\n"
              "[web]\n"
              "address1 = https://one.example/\n"
              "address2 = \"http://two.example/x y\"\n"
              "[tools]\n"
              "calculator = xcalc -geometry 200x300\n"
              "text_editor = \"/opt/my editor/bin/edit\" --new-window \"a \\\"b\\\"\"\n"
              "paint = gimp\n"
              "[help]\n"
              "manual_chinese = 手册.chm\n"
              "manual_other = /usr/share/doc/zorv/manual.pdf\n"
              "# firmware\n"
              "[update]\n"
              "firmware_mask = 0x3C\n"
              "flasher_baud = 57600\n");
    ZorvSettings s;
    ASSERT_EQ(ZorvSettingsLoadFrom(path, &s), kSysOk);
    // The message is built only on failure, when there is at least one problem, so index 0 exists
    // whenever it is read.
    EXPECT_TRUE(s.problems.empty()) << s.problems[0];
    EXPECT_EQ(s.source, path);
    // This line ended in "\r\n". An exact match shows that the "\r" has not become part of the
    // device name.
    EXPECT_EQ(s.comDevice[1], "/dev/ttyUSB3");
    EXPECT_EQ(s.comDevice[99], "/dev/serial/by-id/usb-adapter-port0");
    EXPECT_EQ(s.comDevice[2], "");
    EXPECT_EQ(s.webAddress[0], "https://one.example/");
    // The outer quotes are removed and the space between them is kept.
    EXPECT_EQ(s.webAddress[1], "http://two.example/x y");
    EXPECT_EQ(s.calculator, (Argv{"xcalc", "-geometry", "200x300"}));
    // Commands are split into arguments when read. Quotes hold words together and \" stands for a
    // quote, so this line gives three arguments, the last being a "b".
    EXPECT_EQ(s.textEditor, (Argv{"/opt/my editor/bin/edit", "--new-window", "a \"b\""}));
    EXPECT_EQ(s.paint, (Argv{"gimp"}));
    EXPECT_EQ(s.manualChinese, "手册.chm");
    EXPECT_EQ(s.manualOther, "/usr/share/doc/zorv/manual.pdf");
    // The mask may be written in hexadecimal. The baud rate may not: the next test expects 0x1C200
    // to be reported.
    EXPECT_EQ(s.firmwareMask, 0x3C);
    EXPECT_EQ(s.flasherBaud, 57600);
}

TEST(Settings, UnusableLinesAreReportedWithTheirLineAndIgnored)
{
    ScratchDir dir;
    const std::string path = dir / "Zorv-IV.ini";
    // Each entry is one line of the file, and its place in the table gives its line number.
    // Inserting an entry therefore shifts the expected numbers by itself.
    struct Line {
        const char *text;
        bool reported;
    } lines[] = {
        {"stray = 1", true},               // before any section
        {"[update]", false},
        {"firmware_mask = 256", true},
        {"firmware_mask = -1", true},
        {"flasher_baud = fast", true},
        {"flasher_baud = 0x1C200", true},
        {"flasher_baud = 38400", false},
        {"colour = red", true},
        {"just some words", true},
        {"= 5", true},
        {"[com", true},
        {"[com]", false},
        {"COM0 = /dev/ttyS0", true},
        {"COM100 = /dev/ttyS0", true},
        {"COMx = /dev/ttyS0", true},
        {"COM2 = ttyS1", true},
        {"COM3 = /dev/ttyS2", false},
        {"[web]", false},
        {"address1 = ftp://old.example/", true},
        {"address3 = https://x.example/", true},
        {"[tools]", false},
        {"paint = \"unclosed", true},
        {"calculator =", true},
        {"[help]", false},
        {"manual_other = ", true},
        {"[printer]", true},
        {"model = any", false},            // inside the unknown section, reported once
    };
    std::string text;
    for (const Line &line : lines) text += std::string(line.text) + "\n";
    WriteText(path, text);

    ZorvSettings s;
    ASSERT_EQ(ZorvSettingsLoadFrom(path, &s), kSysOk);
    std::vector<std::string> expected;
    int number = 0;
    for (const Line &line : lines) {
        number++;
        // For "firmware_mask = 256", the third entry, this gives the path followed by ":3:". Only
        // this beginning is compared, so the wording after it is free.
        if (line.reported) expected.push_back(path + ":" + std::to_string(number) + ":");
    }
    // Stops the test on a difference in count, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(s.problems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(s.problems[i].rfind(expected[i], 0), 0u) << s.problems[i];

    const ZorvSettings defaults = ZorvSettingsDefaults();
    EXPECT_EQ(s.firmwareMask, defaults.firmwareMask);
    // The two unusable baud rates before it do not block the entry: the later valid line still
    // takes effect.
    EXPECT_EQ(s.flasherBaud, 38400);
    EXPECT_EQ(s.comDevice[3], "/dev/ttyS2");
    // "ttyS1" was reported for lacking a full device path, and nothing of it may be stored.
    EXPECT_EQ(s.comDevice[2], "");
    EXPECT_EQ(s.webAddress[0], defaults.webAddress[0]);
    EXPECT_EQ(s.paint, defaults.paint);
    EXPECT_EQ(s.calculator, defaults.calculator);
    EXPECT_EQ(s.manualOther, defaults.manualOther);
}

// Runs a copy of the helper from programDir with the given config home and
// returns what it found: the settings' source and firmware mask.
std::string SettingsSeenFrom(const std::string &programDir, const std::string &configHome,
                             const std::string &report)
{
    const std::string program = programDir + "/sys_helper";
    // A real copy is needed because the program's folder is that of the running binary, and a link
    // would lead back to the original. The copy must keep its execute permission, or execl fails.
    // Later calls with the same folder copy over the file already there.
    if (CopyFile(SYS_HELPER, program.c_str()) != kSysOk) return "<cannot copy helper>";
    pid_t pid = fork();
    if (pid == 0) {
        // Set after the fork, so only the helper sees this config folder. Each call starts a new
        // process, which looks for its settings from the beginning.
        setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        execl(program.c_str(), program.c_str(), "settings", report.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Covers a failed start (127), a helper that could not write its report (2) and an end through
    // a signal. The texts in angle brackets match no expected result.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<helper failed>";
    return ReadText(report);
}

TEST(Settings, FileBesideTheProgramComesBeforeTheConfigFolder)
{
    ScratchDir dir;
    const std::string program = dir / "program";
    const std::string config = dir / "config";
    fs::create_directories(program);
    fs::create_directories(config + "/zorv-iv");

    // The helper writes the source, a line break and the mask in decimal. Without a file the
    // source is empty and the mask is 0xA5, which is 165.
    EXPECT_EQ(SettingsSeenFrom(program, config, dir / "r1"), "\n165") << "no file: defaults";

    // The masks 17 and 99 differ from each other and from the default, so the number alone shows
    // which file was read.
    WriteText(config + "/zorv-iv/Zorv-IV.ini", "[update]\nfirmware_mask = 17\n");
    EXPECT_EQ(SettingsSeenFrom(program, config, dir / "r2"),
              config + "/zorv-iv/Zorv-IV.ini\n17");

    // The file in the config folder stays in place, so this step tests precedence and not just
    // another place to look.
    WriteText(program + "/Zorv-IV.ini", "[update]\nfirmware_mask = 99\n");
    EXPECT_EQ(SettingsSeenFrom(program, config, dir / "r3"), program + "/Zorv-IV.ini\n99");
}

}  // namespace
