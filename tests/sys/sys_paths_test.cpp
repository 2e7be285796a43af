// The program folder, the writable-place rule and the private temporary folder.
#include <cstdlib>
#include <cstring>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/sys/sys.h"
#include "tests/sys/sys_test_support.h"

using systest::ReadText;
using systest::RunUnprivileged;
using systest::ScratchDir;
namespace fs = std::filesystem;

namespace {

// Checks where the program puts its files: beside the binary when that folder takes writes,
// otherwise in the user's configuration or documents folder, plus a private temporary folder that
// is removed at exit. The read-only cases run in a forked child without root rights. A gtest
// failure raised there would not reach the parent, so the child joins the texts of Expect into one
// string, which RunInChild compares with "" in the parent. Environment changes end with the child.
// The exit and clean-up cases start a helper program with its own TMPDIR and read the folder name
// it reports in a file.
std::string Expect(const std::string &got, const std::string &want)
{
    return got == want ? "" : "got '" + got + "', want '" + want + "'; ";
}

std::string ModeOf(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "missing";
    char text[8];
    // The mask drops the file type and the setuid, setgid and sticky bits, so at most three octal
    // digits remain: a folder of mode 0700 gives "700".
    snprintf(text, sizeof text, "%o", st.st_mode & 0777);
    return text;
}

TEST(ProjectDir, IsTheFolderOfTheRunningBinaryWithoutFinalSlash)
{
    const std::string expected = fs::canonical(SYS_TEST_BIN_DIR).string();
    EXPECT_EQ(GetProjectDir(), expected);
    char buffer[300];
    ASSERT_EQ(GetProjectDir(buffer), kSysOk);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_NE(expected.back(), '/');

    // Four bytes cannot hold the path. The known letters show that a refused call leaves the
    // buffer untouched instead of handing back a cut path.
    char tiny[4] = {'x', 'y', 'z', '\0'};
    EXPECT_EQ(GetProjectDir(tiny), kSysErrTooLong);
    EXPECT_STREQ(tiny, "xyz");
    EXPECT_EQ(GetProjectDir(nullptr, 10), kSysErrBadArgument);
}

TEST(WritablePath, BesideTheProgramWhenItsFolderIsWritable)
{
    ScratchDir dir;
    EXPECT_EQ(ZorvWritablePathFrom(dir.path(), "language.ini", kZorvPlaceConfig),
              dir / "language.ini");
    EXPECT_EQ(ZorvWritablePathFrom(dir.path(), "zorv-gas_2009351479.xls", kZorvPlaceDocuments),
              dir / "zorv-gas_2009351479.xls");
    EXPECT_EQ(ZorvWritablePath("language.ini"),
              ZorvWritablePathFrom(GetProjectDir(), "language.ini", kZorvPlaceConfig));
}

TEST(WritablePath, BadNamesAreRefused)
{
    ScratchDir dir;
    // A name must be one plain path component: empty, the two dot entries and anything with a
    // slash give "".
    for (const char *name : {"", ".", "..", "a/b", "/etc/passwd"})
        EXPECT_EQ(ZorvWritablePathFrom(dir.path(), name, kZorvPlaceConfig), "") << name;
    EXPECT_EQ(ZorvWritablePathFrom(dir.path(), "a", static_cast<ZorvPlace>(7)), "");
}

TEST(WritablePath, ReadOnlyProgramFolderFallsBackToTheConfigFolder)
{
    ScratchDir dir;
    const std::string program = dir / "program";
    systest::MakeReadOnlyDir(program);
    const std::string home = dir / "home";
    const std::string xdg = dir / "xdg";
    // When the suite runs as root, both folders are handed to nobody, because the child has to
    // create zorv-iv inside them.
    systest::MakeUserDir(home);
    systest::MakeUserDir(xdg);
    RunUnprivileged([&] {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
        std::string r = Expect(ZorvWritablePathFrom(program, "language.ini", kZorvPlaceConfig),
                               xdg + "/zorv-iv/language.ini");
        r += Expect(ModeOf(xdg + "/zorv-iv"), "700");
        // Home has no .config yet, so this step also needs the missing parent folder to be
        // created.
        unsetenv("XDG_CONFIG_HOME");
        r += Expect(ZorvWritablePathFrom(program, "language.ini", kZorvPlaceConfig),
                    home + "/.config/zorv-iv/language.ini");
        r += Expect(ModeOf(home + "/.config/zorv-iv"), "700");
        return r;
    });
}

TEST(WritablePath, ReadOnlyProgramFolderSendsRecordingsToTheDocumentsFolder)
{
    ScratchDir dir;
    const std::string program = dir / "program";
    systest::MakeReadOnlyDir(program);
    const std::string home = dir / "home";
    systest::MakeUserDir(home);
    RunUnprivileged([&] {
        const std::string name = "zorv-gas_20093514709.xls";
        setenv("HOME", home.c_str(), 1);
        // Values inherited from the parent's environment would otherwise decide the place. With
        // neither a Documents folder nor user-dirs.dirs present, the home folder itself is
        // expected.
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        std::string r = Expect(ZorvWritablePathFrom(program, name, kZorvPlaceDocuments),
                               home + "/" + name);
        mkdir((home + "/Documents").c_str(), 0700);
        r += Expect(ZorvWritablePathFrom(program, name, kZorvPlaceDocuments),
                    home + "/Documents/" + name);
        mkdir((home + "/.config").c_str(), 0700);
        FILE *f = fopen((home + "/.config/user-dirs.dirs").c_str(), "w");
        // The explicit std::string gives both returns of the lambda the same type, as return type
        // deduction requires.
        if (!f) return std::string("cannot write user-dirs.dirs");
        fputs("# written by a test\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", f);
        fclose(f);
        // The entry in user-dirs.dirs wins over the existing Documents folder, and Dokumente,
        // which does not exist yet, is created with mode 700.
        r += Expect(ZorvWritablePathFrom(program, name, kZorvPlaceDocuments),
                    home + "/Dokumente/" + name);
        r += Expect(ModeOf(home + "/Dokumente"), "700");
        // The file still names Dokumente, so this shows that the environment variable comes before
        // it.
        setenv("XDG_DOCUMENTS_DIR", (home + "/Docs").c_str(), 1);
        r += Expect(ZorvWritablePathFrom(program, name, kZorvPlaceDocuments),
                    home + "/Docs/" + name);
        return r;
    });
}

TEST(TempDir, IsPrivateStableAndUnderTmpdir)
{
    const std::string dir = ZorvTempDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(ZorvTempDir(), dir);
    EXPECT_EQ(ModeOf(dir), "700");
    const char *base = getenv("TMPDIR");
    // rfind from position 0 can match only at the start, which makes it a prefix test. A TMPDIR
    // that is unset or not absolute counts as /tmp.
    EXPECT_EQ(dir.rfind(std::string(base && base[0] == '/' ? base : "/tmp") + "/zorv-iv.", 0), 0u)
        << dir;
    EXPECT_EQ(ZorvTempPath("zorv-gas.hex"), dir + "/zorv-gas.hex");
    EXPECT_EQ(ZorvTempPath("../x"), "");
}

TEST(TempDir, IsRemovedWithItsContentWhenTheProgramExits)
{
    ScratchDir dir;
    const std::string report = dir / "tempdir.txt";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("TMPDIR", dir.path().c_str(), 1);
        execl(SYS_HELPER, SYS_HELPER, "tempdir", report.c_str(), static_cast<char *>(nullptr));
        // Reached only when execl fails: 127 fails the status check below, and _exit skips the
        // exit handlers copied from the parent.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string made = ReadText(report);
    // ReadText gives "<missing>" for an absent report. The prefix test catches that, where the
    // existence test alone would pass.
    EXPECT_EQ(made.rfind(dir.path() + "/zorv-iv.", 0), 0u) << made;
    EXPECT_FALSE(fs::exists(made)) << made;
}

// Starts the helper in a mode with TMPDIR at base; its pid.
pid_t StartHelper(const char *mode, const std::string &base, const std::string &report)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("TMPDIR", base.c_str(), 1);
        execl(SYS_HELPER, SYS_HELPER, mode, report.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

// The folder a helper reported, once it has.
std::string ReportedDir(const std::string &report)
{
    // The helper runs on its own, so its report is polled up to 6000 times at 5 ms, about 30
    // seconds.
    for (int i = 0; i < 6000 && !fs::exists(report); ++i) usleep(5000);
    return ReadText(report);
}

TEST(TempDir, TheNextStartRemovesWhatAKilledRunLeftAndNothingElse)
{
    ScratchDir base;
    const pid_t killed = StartHelper("tempdir-stay", base.path(), base / "killed.txt");
    const pid_t alive = StartHelper("tempdir-stay", base.path(), base / "alive.txt");
    ASSERT_GT(killed, 0);
    ASSERT_GT(alive, 0);
    const std::string killedDir = ReportedDir(base / "killed.txt");
    const std::string aliveDir = ReportedDir(base / "alive.txt");
    ASSERT_FALSE(killedDir.empty());
    ASSERT_FALSE(aliveDir.empty());
    // SIGKILL cannot be caught, so no exit clean-up runs. The wait makes sure the process has
    // ended before the next helper looks at its folder.
    kill(killed, SIGKILL);
    ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
    ASSERT_TRUE(fs::exists(killedDir + "/zorv-gas.hex")) << "a killed run cannot clear up";
    // A folder as runs of older builds, which held no lock, named theirs.
    const std::string unlocked = base / "zorv-iv.Ab12Cd";
    fs::create_directory(unlocked);
    systest::WriteText(unlocked + "/zorv-gas.hex", "image");

    const pid_t next = StartHelper("tempdir", base.path(), base / "next.txt");
    int status = 0;
    ASSERT_EQ(waitpid(next, &status, 0), next);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(killedDir)) << "the killed run's folder with its image";
    EXPECT_TRUE(fs::exists(aliveDir + "/zorv-gas.hex")) << "a live run's folder is not touched";
    EXPECT_TRUE(fs::exists(unlocked + "/zorv-gas.hex")) << "nothing proves its run dead";

    // This helper leaves its folder behind as well; it goes with base at the end of the test.
    kill(alive, SIGKILL);
    waitpid(alive, nullptr, 0);
}

}  // namespace
