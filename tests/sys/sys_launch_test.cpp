// Starting programs with an argument vector and opening documents.
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/sys.h"
#include "tests/sys/sys_test_support.h"

using systest::ReadText;
using systest::ScratchDir;
using systest::WriteText;
namespace fs = std::filesystem;

namespace {

// Reverses what the helper's args mode writes. Every argument ends with a zero byte, so empty ones
// survive: the bytes of "a", "" and "b" give three parts. Text after the last zero byte is
// dropped, so an unfinished argument is not reported as a whole one.
std::vector<std::string> SplitZeros(const std::string &text)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == '\0') {
            parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    return parts;
}

// Starts argv, waits for its end and returns its exit status (or a negative code).
int RunToEnd(const std::vector<std::string> &argv)
{
    int handle = 0;
    int status = LaunchExecutableEx(argv, kSysWindowNormal, &handle);
    if (status != kSysOk) return status;
    int exitStatus = -1;
    status = WaitForExecutable(handle, 60, &exitStatus);
    // The handle is given back whether or not the wait succeeded, so a timeout does not keep it in
    // use.
    RetireExecutableHandle(handle);
    // Exit statuses are never negative and the error codes are, so one number can carry both. A
    // program ended by a signal arrives as 128 plus the signal.
    return status == kSysOk ? exitStatus : status;
}

// Waits, with a generous bound, until path exists.
bool AppearsWithin(const std::string &path, double seconds)
{
    // The steady clock is used because a change of the system time must not shorten or lengthen
    // the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!fs::exists(path)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(Launch, MissingOrUnrunnableProgramIsAnError)
{
    ScratchDir dir;
    int handle = 12345;
    EXPECT_EQ(LaunchExecutableEx({"/nonexistent/tervane"}, kSysWindowNormal, &handle), kSysErrNotFound);
    // A name without a slash is searched for in PATH, while the line above names a file directly;
    // both must report the same status.
    EXPECT_EQ(LaunchExecutableEx({"zorv-no-such-program"}, kSysWindowNormal, &handle), kSysErrNotFound);
    WriteText(dir / "not-executable", "#!/bin/sh\n");
    chmod((dir / "not-executable").c_str(), 0644);
    // The file exists but has no execute permission, which has to be told apart from a missing
    // program.
    EXPECT_EQ(LaunchExecutableEx({dir / "not-executable"}, kSysWindowNormal, &handle), kSysErrStart);
    EXPECT_EQ(handle, 12345) << "no handle for a program that did not start";

    EXPECT_EQ(LaunchExecutableEx(std::vector<std::string>{}, kSysWindowNormal, &handle),
              kSysErrBadArgument);
    // This is the other form of the call, taking an array ended by a null pointer. With nothing
    // before the null there is no program to start.
    const char *empty[] = {nullptr};
    EXPECT_EQ(LaunchExecutableEx(empty, kSysWindowNormal, &handle), kSysErrBadArgument);
    // The program and its arguments are valid here, so only the window mode 9 can cause the
    // refusal.
    EXPECT_EQ(LaunchExecutableEx({SYS_HELPER, "exit", "0"}, 9, &handle), kSysErrBadArgument);
}

TEST(Launch, ArgumentsArriveVerbatimWithoutAShell)
{
    ScratchDir dir;
    const std::string out = dir / "args";
    // A shell would expand, split or run most of these, for example turn $HOME into a path or "two
    // words" into two arguments. The empty string must stay an argument of its own, and the line
    // break, quotes, backslashes and non-ASCII bytes must arrive unchanged.
    const std::vector<std::string> args = {
        "-i",          "COM3",        "two words",     "$HOME",        "; rm -rf /tmp/x",
        "`id`",        "$(id)",       "a\"b'c",        "*",            "",
        "back\\slash", "line\nbreak", "C:\\temp\\zorv-gas.hex",     "软件使用说明书V3.0-01.chm",
    };
    std::vector<std::string> argv = {SYS_HELPER, "args", out};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(RunToEnd(argv), 0);
    EXPECT_EQ(SplitZeros(ReadText(out)), args);
}

TEST(Launch, ExitStatusIsReadAndSignalsCountAs128Plus)
{
    EXPECT_EQ(RunToEnd({SYS_HELPER, "exit", "0"}), 0);
    EXPECT_EQ(RunToEnd({SYS_HELPER, "exit", "7"}), 7);
    // The helper raises SIGTERM, which is 15 on Linux, so the expected result is 143.
    EXPECT_EQ(RunToEnd({SYS_HELPER, "signal"}), 128 + SIGTERM);
}

// The programs ignore SIGXFSZ; what they start (Tervane, viewers, tools)
// gets its default action back.
TEST(Launch, AStartedProgramGetsTheFileSizeSignalBack)
{
    // An ignored signal stays ignored across exec, unlike one with a handler. The launcher
    // therefore has to restore the default in the child; otherwise the helper would survive its
    // own signal and end with 2.
    IgnoreFileSizeSignal();
    EXPECT_EQ(RunToEnd({SYS_HELPER, "xfsz"}), 128 + SIGXFSZ);
    // The setting belongs to the whole test process, so it is undone for the tests that follow.
    signal(SIGXFSZ, SIG_DFL);
}

TEST(Launch, WaitWithBoundReportsARunningProgram)
{
    int handle = 0;
    ASSERT_EQ(LaunchExecutableEx({"sleep", "1"}, kSysWindowNormal, &handle), kSysOk);
    EXPECT_EQ(ExecutableHasTerminated(handle), 0);
    int exitStatus = -1;
    // A bound of 0 only looks and returns at once. On a timeout the exit status is not written and
    // the handle stays usable.
    EXPECT_EQ(WaitForExecutable(handle, 0, &exitStatus), kSysErrTimeout);
    EXPECT_EQ(exitStatus, -1);
    // A bound of -1 waits without limit until the program has ended.
    EXPECT_EQ(WaitForExecutable(handle, -1, &exitStatus), kSysOk);
    EXPECT_EQ(exitStatus, 0);
    // The end of the program does not end the handle: it can still be asked until it is retired.
    // After that, every call with it reports a bad handle, including a second retirement.
    EXPECT_EQ(ExecutableHasTerminated(handle), 1);
    EXPECT_EQ(RetireExecutableHandle(handle), kSysOk);
    EXPECT_EQ(RetireExecutableHandle(handle), kSysErrBadHandle);
    EXPECT_EQ(WaitForExecutable(handle, 1, &exitStatus), kSysErrBadHandle);
    EXPECT_EQ(ExecutableHasTerminated(999999), kSysErrBadHandle);
}

TEST(Launch, OutputGoesIntoAFileAndInputIsEmpty)
{
    ScratchDir dir;
    // One log does not exist yet, and the other holds text longer than the new output, so a file
    // that was not emptied first would show its old tail.
    const std::string fresh = dir / "fresh.log", older = dir / "older.log";
    WriteText(older, "an older run's output, longer than the new one");
    for (const std::string &log : {fresh, older}) {
        int handle = 0;
        // Both streams share one file. Their order is fixed because the helper flushes standard
        // output before it writes to standard error.
        ASSERT_EQ(LaunchExecutableToFile({SYS_HELPER, "say", "to stdout\n", "to stderr\n"}, log,
                                         &handle),
                  kSysOk);
        int exitStatus = -1;
        ASSERT_EQ(WaitForExecutable(handle, 60, &exitStatus), kSysOk);
        RetireExecutableHandle(handle);
        EXPECT_EQ(exitStatus, 0) << "standard input was not at its end";
        EXPECT_EQ(ReadText(log), "to stdout\nto stderr\n") << log;
    }
    // A newly created log may be read and written by its owner only, whatever the usual default
    // mode would allow.
    EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    int handle = 0;
    // The link points to a name that does not exist. Opening it in the usual way would create that
    // file, so the launch must fail and the target must still be absent.
    fs::create_symlink(dir / "elsewhere", dir / "link.log");
    EXPECT_LT(LaunchExecutableToFile({SYS_HELPER, "exit", "0"}, dir / "link.log", &handle), 0);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    EXPECT_EQ(LaunchExecutableToFile({SYS_HELPER, "exit", "0"}, dir.path(), &handle),
              kSysErrNotRegular);
    EXPECT_EQ(LaunchExecutableToFile({"/nonexistent/tervane"}, fresh, &handle), kSysErrNotFound);
    // This call insists on a place for the handle, whereas LaunchExecutableEx accepts a null
    // pointer there.
    EXPECT_EQ(LaunchExecutableToFile({SYS_HELPER, "exit", "0"}, fresh, nullptr), kSysErrBadArgument);
}

TEST(Launch, TerminateEndsARunningProgram)
{
    int handle = 0;
    ASSERT_EQ(LaunchExecutableEx({"sleep", "600"}, kSysWindowNormal, &handle), kSysOk);
    EXPECT_EQ(TerminateExecutable(handle), kSysOk);
    int exitStatus = -1;
    ASSERT_EQ(WaitForExecutable(handle, 60, &exitStatus), kSysOk);
    // SIGKILL is 9, so the status is 137. Terminating only sends the end; the status still has to
    // be fetched by waiting.
    EXPECT_EQ(exitStatus, 128 + SIGKILL);
    // Terminating twice is harmless as long as the handle has not been retired; only then does it
    // become an error.
    EXPECT_EQ(TerminateExecutable(handle), kSysOk) << "a program that has ended";
    RetireExecutableHandle(handle);
    EXPECT_EQ(TerminateExecutable(handle), kSysErrBadHandle);
}

TEST(Launch, ChildInheritsNoDescriptorButTheStandardStreams)
{
    ScratchDir dir;
    // A descriptor opened without close-on-exec, as a careless caller might
    // hold a serial port.
    int leaky = open(dir.path().c_str(), O_RDONLY);
    // A number below 3 could not be told from a standard stream in the helper's list, so the test
    // would prove nothing.
    ASSERT_GE(leaky, 3);
    const std::string out = dir / "fds";
    ASSERT_EQ(RunToEnd({SYS_HELPER, "fds", out}), 0);
    close(leaky);
    std::string listed = ReadText(out);
    // Without this stop, the conversion below would throw on text that is not a number.
    ASSERT_NE(listed, "<missing>");
    // Each number in the list is followed by a blank, as in "0 1 2 ", so the search finds an end
    // every time and the position reaches the size after the last one.
    for (size_t pos = 0; pos < listed.size();) {
        size_t end = listed.find(' ', pos);
        int fd = std::stoi(listed.substr(pos, end - pos));
        EXPECT_LT(fd, 3) << "the child holds descriptor " << fd;
        pos = end + 1;
    }
}

TEST(Launch, UnfollowedProgramIsReaped)
{
    ScratchDir dir;
    const std::string marker = dir / "ran";
    // With no handle asked for, nobody will wait for this program, so the launcher itself has to
    // collect it when it ends.
    ASSERT_EQ(LaunchExecutableEx({SYS_HELPER, "touch", marker}, kSysWindowNormal, nullptr), kSysOk);
    ASSERT_TRUE(AppearsWithin(marker, 30));
    // No child of ours may stay a zombie.
    auto zombies = [] {
        int count = 0;
        std::string mine = std::to_string(getpid());
        DIR *d = opendir("/proc");
        while (struct dirent *e = readdir(d)) {
            std::string stat = ReadText(std::string("/proc/") + e->d_name + "/stat");
            // The line reads "pid (name) state parent ...", and the name may itself hold blanks
            // and brackets. Counting from the last bracket gives the state two characters on and
            // the parent's number four characters on.
            size_t close = stat.rfind(')');
            // Entries of /proc that are not processes have no such line and are passed over; the
            // length check keeps both offsets inside the text.
            if (close == std::string::npos || close + 4 > stat.size()) continue;
            char state = stat[close + 2];
            std::string rest = stat.substr(close + 4);
            if (state == 'Z' && rest.substr(0, rest.find(' ')) == mine) count++;
        }
        closedir(d);
        return count;
    };
    // The marker appears while the helper is still running, and between its end and its collection
    // it is briefly a zombie. The count is therefore polled until it falls to zero or the time is
    // up.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (zombies() > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(zombies(), 0);
}

// Puts a fake xdg-open (the helper under that name) first in PATH.
class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir_ / "bin");
        // The link's name is what matters: the helper looks at the last part of its own program
        // name to act as the viewer.
        fs::create_symlink(SYS_HELPER, dir_ / "bin/xdg-open");
        const char *path = getenv("PATH");
        oldPath_ = path ? path : "";
        // PATH holds this folder alone, so a real xdg-open on the machine cannot be started even
        // if the fake one is absent.
        setenv("PATH", (dir_ / "bin").c_str(), 1);
        // The output file is named through the environment because the arguments are what the
        // tests examine.
        setenv("SYS_TEST_OUT", out_.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", oldPath_.c_str(), 1);
        unsetenv("SYS_TEST_OUT");
    }
    // The arguments the fake viewer received, waiting for it with a bound.
    std::vector<std::string> Received()
    {
        // A viewer that never ran gives a marker text, so the caller's comparison fails with a
        // readable reason.
        if (!AppearsWithin(out_, 30)) return {"<viewer never ran>"};
        return SplitZeros(ReadText(out_));
    }
    // The folder is declared before out_, whose initial value is built from it; members are
    // initialised in the order of their declaration.
    ScratchDir dir_;
    std::string out_ = dir_ / "viewer-args";
    std::string oldPath_;
};

TEST_F(ViewerTest, DocumentPathIsPassedAsOneAbsoluteArgument)
{
    // Taken as it stands, this name would look like an option to the viewer, and the blanks and
    // semicolon would break it up in a shell. Made absolute, it starts with a slash and stays one
    // argument.
    WriteText(dir_ / "-rf Software Manual;V3.0.chm", "manual");
    const fs::path oldCwd = fs::current_path();
    fs::current_path(dir_.path());
    EXPECT_EQ(OpenDocumentInDefaultViewer("-rf Software Manual;V3.0.chm", kSysWindowMaximized), kSysOk);
    // The working directory belongs to the whole process, so it is put back before the comparison.
    fs::current_path(oldCwd);
    // The launcher may see the folder under its resolved name, so the expected path is resolved
    // too in case the scratch folder lies behind a link.
    EXPECT_EQ(Received(),
              std::vector<std::string>{fs::canonical(dir_.path()).string() + "/-rf Software Manual;V3.0.chm"});
}

TEST_F(ViewerTest, WebAddressIsPassedAsItStands)
{
    const char *address = "https://www.zorv-gas.example/a?b=1&c=$(id)";
    // An address is not looked up as a file, so there is no "not found" here, and the characters
    // special to a shell must arrive untouched.
    ASSERT_EQ(OpenDocumentInDefaultViewer(address, kSysWindowMaximized), kSysOk);
    EXPECT_EQ(Received(), std::vector<std::string>{address});
}

TEST_F(ViewerTest, MissingDocumentIsAnErrorAndStartsNothing)
{
    EXPECT_EQ(OpenDocumentInDefaultViewer((dir_ / "absent.chm").c_str(), kSysWindowMaximized),
              kSysErrNotFound);
    EXPECT_EQ(OpenDocumentInDefaultViewer("", kSysWindowMaximized), kSysErrBadArgument);
    EXPECT_EQ(OpenDocumentInDefaultViewer(nullptr, kSysWindowMaximized), kSysErrBadArgument);
    // The check comes before any start, so the viewer has not run at all.
    EXPECT_FALSE(fs::exists(out_));
}

// A viewer that cannot show the document is reported after the call has
// returned: the document as opened and xdg-open's status.
TEST_F(ViewerTest, AViewerThatFailsIsReportedOnceItHasEnded)
{
    // These are static so that the callback can use them without capturing anything, and so that
    // they still exist if a report comes after the test has given up waiting.
    static std::mutex mx;
    static std::condition_variable cv;
    static std::vector<std::pair<std::string, int>> ends;
    const std::string go = dir_ / "go";
    // The link has to go first: writing to it would follow it and overwrite the helper program
    // itself.
    fs::remove(dir_ / "bin/xdg-open");
    // The script stays alive until the go file exists and then ends with 4, so the test decides
    // when the viewer fails.
    WriteText(dir_ / "bin/xdg-open",
              "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do sleep 0.01; done\nexit 4\n");
    ASSERT_EQ(chmod((dir_ / "bin/xdg-open").c_str(), 0755), 0);
    WriteText(dir_ / "r.xls", "a recording");
    auto failed = [](const char *document, int status, void *) {
        std::lock_guard<std::mutex> lk(mx);
        ends.emplace_back(document, status);
        cv.notify_all();
    };
    ASSERT_EQ(OpenDocumentInDefaultViewer((dir_ / "r.xls").c_str(), kSysWindowMaximized, failed, nullptr),
              kSysOk);
    {
        std::lock_guard<std::mutex> lk(mx);
        EXPECT_TRUE(ends.empty()) << "reported before the viewer ended";
    }
    // Created only after the check above, so an earlier report cannot be blamed on the viewer
    // having ended.
    WriteText(go, "");
    std::unique_lock<std::mutex> lk(mx);
    // The condition also covers a report that arrived before this wait began, whose notification
    // would otherwise be missed.
    ASSERT_TRUE(cv.wait_for(lk, std::chrono::seconds(30), [] { return !ends.empty(); }));
    // Exactly one report is expected, with the absolute path of the document and the script's own
    // status.
    EXPECT_EQ(ends, (std::vector<std::pair<std::string, int>>{
                        {fs::canonical(dir_.path()).string() + "/r.xls", 4}}));
}

TEST_F(ViewerTest, MissingViewerIsAnError)
{
    // This folder is never created, so the search for xdg-open finds nothing. The document below
    // does exist, so the status can only refer to the viewer.
    setenv("PATH", (dir_ / "empty").c_str(), 1);
    WriteText(dir_ / "manual.chm", "manual");
    EXPECT_EQ(OpenDocumentInDefaultViewer((dir_ / "manual.chm").c_str(), kSysWindowNormal),
              kSysErrNotFound);
}

}  // namespace
