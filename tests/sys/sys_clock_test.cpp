// Pauses, the monotonic clock and the date and time texts.
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sys/sys.h"

namespace {

// Checks the clock calls directly where they return quickly, and in forked children where they
// would sleep for ages or write to the standard streams. The parent then judges from outside: by
// whether the child is still alive after a short wait, or by its exit status and the bytes left in
// a Sink. Children leave through _exit, so they never run the rest of the test program.
TEST(Clock, DelaySleepsAtLeastTheAskedTimeOnTheMonotonicClock)
{
    double start = Timer();
    EXPECT_EQ(Delay(0.05), kSysOk);
    double slept = Timer() - start;
    EXPECT_GE(slept, 0.05);
    EXPECT_LT(slept, 5.0);
    EXPECT_EQ(Delay(0), kSysOk);
    EXPECT_EQ(Delay(-1), kSysErrBadArgument);
    // NaN compares false with everything, so a plain test for less than zero would let it through.
    EXPECT_EQ(Delay(NAN), kSysErrBadArgument);
    EXPECT_EQ(Delay(INFINITY), kSysErrBadArgument);
}

// A time beyond what the clock can count is cut to the longest pause, not
// turned into a deadline in the past: the caller sleeps.
TEST(Clock, DelayOfAHugeTimeSleeps)
{
    // 1e10 seconds is 1e19 nanoseconds, just above the signed 64-bit limit of about 9.22e18; the
    // other two are far beyond any integer type.
    for (double seconds : {1e10, 1e300, DBL_MAX}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Delay(seconds);
            _exit(0);
        }
        int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
        ASSERT_GE(pidfd, 0);
        pollfd p{pidfd, POLLIN, 0};
        // A pidfd becomes readable when its process ends, so 0 after 300 ms means the child is
        // still asleep.
        EXPECT_EQ(poll(&p, 1, 300), 0) << seconds << " s: the pause ended at once";
        close(pidfd);
        // The child would not end by itself in any useful time, so it must be killed before
        // waitpid, which would otherwise block.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

TEST(Clock, DateAndTimeTextsHaveTheirFixedFormats)
{
    EXPECT_TRUE(std::regex_match(DateStr(), std::regex("(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}")))
        << DateStr();
    // The seconds pattern lets 60 through, which a leap second can give.
    EXPECT_TRUE(std::regex_match(TimeStr(), std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9]")))
        << TimeStr();
}

TEST(Clock, NumbersAgreeWithTheTexts)
{
    // Retry if the second turns between the reads.
    for (int attempt = 0; attempt < 5; attempt++) {
        int h, m, s, month, day, year;
        ASSERT_EQ(CVI_GetSystemTime(&h, &m, &s), kSysOk);
        ASSERT_EQ(GetSystemDate(&month, &day, &year), kSysOk);
        char date[16], time[16];
        snprintf(date, sizeof date, "%02d-%02d-%04d", month, day, year);
        snprintf(time, sizeof time, "%02d:%02d:%02d", h, m, s);
        // Wrapping one side in std::string compares the characters, not the addresses. The first
        // agreement ends the test as passed.
        if (date == std::string(DateStr()) && time == std::string(TimeStr())) return;
    }
    ADD_FAILURE() << "the numbers and the texts never agreed";
}

TEST(Clock, NullOutputsAreBadArguments)
{
    int a = 1, b = 2;
    EXPECT_EQ(CVI_GetSystemTime(&a, &b, nullptr), kSysErrBadArgument);
    EXPECT_EQ(GetSystemDate(nullptr, &a, &b), kSysErrBadArgument);
    // The known starting values show that a refused call wrote nothing, not even to the outputs
    // that were valid.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(Clock, TextsAreKeptPerThread)
{
    const char *mine = TimeStr();
    const char *theirs = nullptr;
    std::thread([&] { theirs = TimeStr(); }).join();
    // Only the addresses are compared. The other thread has ended, so its text must not be read
    // here.
    EXPECT_NE(mine, theirs);
}

// One end of a pseudo-terminal, or of a pipe: what the child writes there.
struct Sink {
    int read = -1, write = -1;
    bool open(bool terminal)
    {
        if (!terminal) {
            int fds[2];
            if (pipe(fds) != 0) return false;
            read = fds[0];
            write = fds[1];
            return true;
        }
        read = posix_openpt(O_RDWR | O_NOCTTY);
        // The other end of a pseudo-terminal can be opened only after grantpt and unlockpt. On
        // failure the descriptor already open is left to the destructor.
        if (read < 0 || grantpt(read) != 0 || unlockpt(read) != 0) return false;
        write = ::open(ptsname(read), O_RDWR | O_NOCTTY);
        return write >= 0;
    }
    std::string take()
    {
        // This object still holds the write end, so a blocking read would never see the end of the
        // data. Call it after the writer has been waited for, or late output is missed.
        fcntl(read, F_SETFL, fcntl(read, F_GETFL) | O_NONBLOCK);
        std::string out;
        char buf[64];
        ssize_t n;
        while ((n = ::read(read, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        return out;
    }
    ~Sink()
    {
        if (read >= 0) close(read);
        if (write >= 0) close(write);
    }
};

// The bell rings on the first of standard output and standard error that is
// a terminal, once per call, and nothing is written where there is none.
TEST(Beep, RingsTheFirstTerminalOnce)
{
    // The child makes three sound calls, and two bells in all are expected on the chosen stream.
    const struct {
        bool outTerminal, errTerminal;
        const char *out, *err;
    } cases[] = {
        {true, true, "\a\a", ""},
        {false, true, "", "\a\a"},
        {true, false, "\a\a", ""},
        {false, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("stdout ") + (c.outTerminal ? "terminal" : "pipe") + ", stderr " +
                     (c.errTerminal ? "terminal" : "pipe"));
        Sink out, err;
        ASSERT_TRUE(out.open(c.outTerminal));
        ASSERT_TRUE(err.open(c.errTerminal));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out.write, STDOUT_FILENO);
            dup2(err.write, STDERR_FILENO);
            Beep();
            int started = StartPCSound(1000);
            int stopped = StopPCSound();
            // The results travel in the exit status, as a failed expectation in the child would
            // not reach the parent.
            _exit(started == kSysOk && stopped == kSysOk ? 0 : 1);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(out.take(), c.out);
        EXPECT_EQ(err.take(), c.err);
    }
}

}  // namespace
