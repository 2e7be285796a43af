#include "platform/serial/serial.h"
#include "tests/fakes/pty/fake_pty.h"
#include "tests/serial/line_rate.h"
#include "tests/serial/wait_until.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <fstream>
#include <pthread.h>
#include <sys/syscall.h>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using serialtest::Clock;
using serialtest::SecondsSince;
using serialtest::WaitUntil;
using zorvtest::FakePty;

// The next number up must stay free as well, since some tests open kCom + 1 with an explicit path.
constexpr int kCom = 21;

class ComPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty_.isOpen()); }
    // Results are ignored because most numbers are not open. Without this, a port left open by one
    // test would break those that expect kComErrNotOpen at their start.
    void TearDown() override {
        for (int port = 1; port <= 99; ++port)
            CloseCom(port);
    }
    // Polls, because bytes written to the master need not be in the port's queue yet when write
    // returns. The match is exact: a queue already longer than n never satisfies it.
    bool WaitInQLen(int port, int n) {
        return WaitUntil([&] { return GetInQLen(port) == n; });
    }
    // Built anew for each test and destroyed only after TearDown, so the ports are closed while
    // their device still exists.
    FakePty pty_{kCom};
};

// Whether a thread of this process sleeps in the kernel (state S).
bool Sleeping(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'S';
}

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Holds one thread inside a signal handler until released: the thread stays
// in whatever call the signal interrupted.
class Holder {
public:
    Holder() {
        struct sigaction sa {};
        sa.sa_handler = [](int) {
            gHeld = true;
            while (!gRelease) {
                timespec ms{0, 1000000};
                nanosleep(&ms, nullptr);
            }
        };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGUSR1, &sa, &old_);
    }
    ~Holder() {
        release();
        sigaction(SIGUSR1, &old_, nullptr);
    }
    void hold(pthread_t thread) {
        gHeld = false;
        gRelease = false;
        pthread_kill(thread, SIGUSR1);
        EXPECT_TRUE(WaitUntil([] { return gHeld.load(); }));
    }
    void release() { gRelease = true; }

private:
    static inline std::atomic<bool> gHeld{false};
    static inline std::atomic<bool> gRelease{false};
    struct sigaction old_ {};
};

// Runs fn in a child process and returns its exit status.
int InChild(const std::function<int()> &fn) {
    // The child gets copies of memory and descriptors. It leaves through _exit, so no destructors
    // or exit handlers of the test program run twice, and only the exit status reaches the parent.
    pid_t pid = fork();
    if (pid == 0)
        _exit(fn());
    // The value -1 does not decode as a normal exit, so a failed waitpid gives -1 just as death by
    // a signal does.
    int status = -1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ComPortTest, OpensComNumberThroughEnvironmentAndMovesBytes) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_EQ(ComWrt(kCom, "abc", 3), 3);
    ASSERT_EQ(ComWrtByte(kCom, 0x1F5), 1);  // low 8 bits
    EXPECT_EQ(pty_.readExact(4, 5.0), (std::vector<uint8_t>{'a', 'b', 'c', 0xF5}));

    ASSERT_TRUE(pty_.write({0x0F, 0xA5}));
    EXPECT_EQ(ComRdByte(kCom), 0x0F);
    // 0xA5 is 165. Passed through a signed char it would come back as -91 and look like an error
    // code.
    EXPECT_EQ(ComRdByte(kCom), 0xA5);
}

TEST_F(ComPortTest, OpenAppliesLineSettings) {
    // An empty path behaves like a null one: the settings show up on the device belonging to the
    // number.
    ASSERT_EQ(OpenComConfig(kCom, "", 19200, 0, 8, 1, 2048, 2048), kComOk);
    termios t{};
    ASSERT_EQ(tcgetattr(pty_.masterFd(), &t), 0);  // a master reports its slave's settings
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    // With ICANON bytes would be held back until a line end, and with ECHO input would be sent
    // back to the device. With IXON or IXOFF, the bytes 0x11 and 0x13 would act as flow control
    // instead of data.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);

    // Switched on first, because the flag is already clear after opening and the later check for
    // off would otherwise prove nothing.
    ASSERT_EQ(SetCTSMode(kCom, LWRS_HWHANDSHAKE_CTS_RTS), kComOk);
    ASSERT_EQ(tcgetattr(pty_.masterFd(), &t), 0);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    ASSERT_EQ(SetCTSMode(kCom, LWRS_HWHANDSHAKE_OFF), kComOk);
    ASSERT_EQ(tcgetattr(pty_.masterFd(), &t), 0);
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
}

TEST_F(ComPortTest, ReopeningOpenComNumberReconfiguresIt) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    // The device stays open: a second open of it would meet our own lock.
    // A pseudo-terminal keeps 8 data bits without parity whatever it is told,
    // so only the rate and the stop bits show.
    ASSERT_EQ(OpenComConfig(kCom, nullptr, 38400, 2, 7, 2, 1024, 1024), kComOk);
    termios t{};
    ASSERT_EQ(tcgetattr(pty_.masterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B38400);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);

    ASSERT_TRUE(pty_.write({0x42}));
    EXPECT_EQ(ComRdByte(kCom), 0x42);
}

TEST_F(ComPortTest, ReopeningOnOtherDeviceMovesComNumberAndReleasesOldDevice) {
    FakePty other;
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_EQ(OpenCom(kCom, other.slavePath().c_str()), kComOk);
    ASSERT_EQ(ComWrt(kCom, "xy", 2), 2);
    EXPECT_EQ(other.readExact(2, 5.0), (std::vector<uint8_t>{'x', 'y'}));
    EXPECT_TRUE(pty_.readAvailable().empty());

    // A second open of a held device is refused even within this program, so success here shows
    // that the move released the old one.
    SerialPort first;
    EXPECT_EQ(first.open(pty_.slavePath(), 9600), kComOk);
}

TEST_F(ComPortTest, DeviceHeldByAnotherProgramIsInUse) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    std::string path = pty_.slavePath();
    // The child turns the expected refusal into 0 and any other result into 1. A crash gives -1
    // and fails too.
    EXPECT_EQ(InChild([&] {
                  SerialPort port;
                  return port.open(path, 9600) == kComErrInUse ? 0 : 1;
              }),
              0);
    // Must come before the second fork, or the child's open would be refused because of this
    // program's own hold.
    ASSERT_EQ(CloseCom(kCom), kComOk);

    // And the other way round: another program holds it, this one cannot open it.
    int toChild[2], fromChild[2];
    // One pipe reports that the child has tried its open, the other tells it when to quit. Without
    // this handshake the parent could try the device before the child holds it.
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t pid = fork();
    if (pid == 0) {
        SerialPort port;
        char held = port.open(path, 9600) == kComOk ? 'y' : 'n';
        (void)!write(fromChild[1], &held, 1);
        char done;
        (void)!read(toChild[0], &done, 1);
        // No destructor runs here. The kernel closes the child's descriptors at exit, and that
        // frees the device.
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(read(fromChild[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(OpenCom(kCom, nullptr), kComErrInUse);
    EXPECT_EQ(GetInQLen(kCom), kComErrNotOpen);
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    // The device is free only once the child has ended, so the reopening below has to wait for it.
    waitpid(pid, nullptr, 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        close(fd);
    EXPECT_EQ(OpenCom(kCom, nullptr), kComOk);
}

TEST_F(ComPortTest, DeviceHeldInThisProgramIsInUseForOtherOpens) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    SerialPort port;
    EXPECT_EQ(port.open("COM" + std::to_string(kCom), 9600), kComErrInUse);
    // The hold belongs to the device, not to the COM number: another number with the same path is
    // refused as well.
    EXPECT_EQ(OpenCom(kCom + 1, pty_.slavePath().c_str()), kComErrInUse);
    ASSERT_EQ(CloseCom(kCom), kComOk);
    EXPECT_EQ(port.open("COM" + std::to_string(kCom), 9600), kComOk);
}

TEST_F(ComPortTest, ReadByteOnSilenceTimesOutAfterSetTime) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_EQ(SetComTime(kCom, 0.3), kComOk);
    auto start = Clock::now();
    EXPECT_EQ(ComRdByte(kCom), kComErrTimeout);
    double took = SecondsSince(start);
    // The lower bound sits slightly under 0.3 to allow for timer rounding. The upper one leaves
    // room for a busy machine but stays well below the default of 10 s, so it shows that the set
    // time was used.
    EXPECT_GE(took, 0.28);
    EXPECT_LT(took, 3.0);
}

TEST_F(ComPortTest, ZeroTimeOutTakesWhatIsThereWithoutWaiting) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_EQ(SetComTime(kCom, 0.0), kComOk);
    auto start = Clock::now();
    EXPECT_EQ(ComRdByte(kCom), kComErrTimeout);
    char buf[4];
    // With nothing to read, the block read returns a count of 0, while the single-byte read above
    // has no count to give and reports a time-out.
    EXPECT_EQ(ComRd(kCom, buf, sizeof buf), 0);
    EXPECT_LT(SecondsSince(start), 1.0);
}

TEST_F(ComPortTest, ReadReturnsFewerBytesOnTimeOut) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_EQ(SetComTime(kCom, 0.2), kComOk);
    ASSERT_TRUE(pty_.write({1, 2}));
    char buf[5] = {};
    EXPECT_EQ(ComRd(kCom, buf, sizeof buf), 2);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 2);
}

TEST_F(ComPortTest, ReadJoinsBytesArrivingInPieces) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    // Far longer than the 50 ms pause below, so the gap between the two pieces cannot end the read
    // with only 2 of 4 bytes.
    ASSERT_EQ(SetComTime(kCom, 10.0), kComOk);
    ASSERT_TRUE(pty_.write({'a', 'b'}));
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pty_.write({'c', 'd'});
    });
    char buf[4] = {};
    EXPECT_EQ(ComRd(kCom, buf, sizeof buf), 4);
    late.join();
    EXPECT_EQ(std::string(buf, 4), "abcd");
}

TEST_F(ComPortTest, WriteTimesOutWhenDeviceStopsTaking) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_EQ(SetComTime(kCom, 0.3), kComOk);
    std::vector<char> big(1 << 20, 'z');  // far beyond what a pseudo-terminal buffers
    auto start = Clock::now();
    // Nobody reads the master, so its buffer fills and the write stalls. Unlike ComRd, which
    // returns a short count, an incomplete write is reported as an error.
    EXPECT_EQ(ComWrt(kCom, big.data(), big.size()), kComErrTimeout);
    double took = SecondsSince(start);
    EXPECT_GE(took, 0.28);
    EXPECT_LT(took, 3.0);
    EXPECT_GE(GetOutQLen(kCom), 0);
}

TEST_F(ComPortTest, VanishedDeviceGivesIoErrors) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    pty_.hangUp();
    auto start = Clock::now();
    EXPECT_EQ(GetInQLen(kCom), kComErrIo);
    EXPECT_EQ(ComRdByte(kCom), kComErrIo);
    char buf[3];
    EXPECT_EQ(ComRd(kCom, buf, sizeof buf), kComErrIo);
    EXPECT_EQ(ComWrtByte(kCom, 0x55), kComErrIo);
    // The 5 s limit exceeds the 3 s bound below, so a wait that merely ran out would be noticed.
    EXPECT_EQ(ComWaitInput(kCom, 5.0), kComErrIo);
    EXPECT_LT(SecondsSince(start), 3.0);  // at once, not after the 10 s time-out
    EXPECT_EQ(CloseCom(kCom), kComOk);
}

TEST_F(ComPortTest, DeviceVanishingDuringBlockedReadEndsIt) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    std::atomic<int> result{1};
    auto start = Clock::now();
    std::thread reader([&] { result = ComRdByte(kCom); });
    // Gives the reader time to block. The default time-out is longer than the 5 s bound, so only
    // the hang-up can end the read early enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty_.hangUp();
    reader.join();
    EXPECT_EQ(result.load(), kComErrIo);
    EXPECT_LT(SecondsSince(start), 5.0);
}

TEST_F(ComPortTest, InputQueueLengthCountsAndFlushDrops) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    EXPECT_EQ(GetInQLen(kCom), 0);
    ASSERT_TRUE(pty_.write({1, 2, 3, 4, 5}));
    ASSERT_TRUE(WaitInQLen(kCom, 5));
    char two[2];
    ASSERT_EQ(ComRd(kCom, two, 2), 2);
    // Of 5 bytes 2 were taken, so 3 remain for the flush to drop.
    EXPECT_EQ(GetInQLen(kCom), 3);

    ASSERT_EQ(FlushInQ(kCom), kComOk);
    EXPECT_EQ(GetInQLen(kCom), 0);
    ASSERT_EQ(SetComTime(kCom, 0.1), kComOk);
    EXPECT_EQ(ComRdByte(kCom), kComErrTimeout);
    EXPECT_EQ(FlushOutQ(kCom), kComOk);
    EXPECT_EQ(GetOutQLen(kCom), 0);
}

TEST_F(ComPortTest, WaitInputWakesOnData) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    std::atomic<int> result{-100};
    auto start = Clock::now();
    std::thread waiter([&] { result = ComWaitInput(kCom, 10.0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(pty_.write({7, 8, 9}));
    waiter.join();
    // The waiter may wake on the first byte, so the count can be below 3.
    EXPECT_GT(result.load(), 0);
    EXPECT_LT(SecondsSince(start), 5.0);
}

// Two waiters, one of which stays inside its wait after the wake (held in a
// signal handler): the other returns at once, and when it waits again it
// sleeps until its own time-out, using no CPU, instead of spinning on a wake
// that was meant for the one still leaving.
TEST_F(ComPortTest, WaitInputWakesOnWakeWaiters) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    Holder holder;
    std::atomic<pid_t> heldTid{0}, otherTid{0};
    std::atomic<int> heldResult{-100};
    std::thread held([&] {
        heldTid = static_cast<pid_t>(syscall(SYS_gettid));
        heldResult = ComWaitInput(kCom, 20.0);
    });
    ASSERT_TRUE(WaitUntil([&] { return heldTid != 0 && Sleeping(heldTid); }));
    holder.hold(held.native_handle());

    std::atomic<int> first{-100}, again{-100};
    std::atomic<double> againSeconds{0}, againCpu{-1};
    std::thread other([&] {
        otherTid = static_cast<pid_t>(syscall(SYS_gettid));
        first = ComWaitInput(kCom, 20.0);
        auto start = Clock::now();
        double cpu = ThreadCpuSeconds();
        again = ComWaitInput(kCom, 1.0);
        againCpu = ThreadCpuSeconds() - cpu;
        againSeconds = SecondsSince(start);
    });
    ASSERT_TRUE(WaitUntil([&] { return otherTid != 0 && Sleeping(otherTid); }));
    auto woken = Clock::now();
    ASSERT_EQ(ComWakeWaiters(kCom), kComOk);
    // A wait that spins on a wake it has already had may never see its
    // time-out: a byte ends it, so that the test fails instead of hanging.
    if (!WaitUntil([&] { return again != -100; }, 5.0)) {
        ASSERT_TRUE(pty_.write({0x55}));
    }
    other.join();
    EXPECT_EQ(first.load(), 0);
    EXPECT_EQ(again.load(), 0);
    EXPECT_GE(againSeconds.load(), 0.9) << "the second wait was not its own time-out";
    EXPECT_LT(againCpu.load(), 0.2) << "the second wait spun";

    holder.release();
    held.join();
    EXPECT_EQ(heldResult.load(), 0) << "the held waiter saw its wake when it went on";
    EXPECT_LT(SecondsSince(woken), 10.0);
}

TEST_F(ComPortTest, WakeWithoutWaiterIsKeptForNextWaitOnly) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_EQ(ComWakeWaiters(kCom), kComOk);
    auto start = Clock::now();
    EXPECT_EQ(ComWaitInput(kCom, 10.0), 0);
    EXPECT_LT(SecondsSince(start), 1.0);
    start = Clock::now();
    // The first wait used up the stored wake, so this one must run its full 0.2 s.
    EXPECT_EQ(ComWaitInput(kCom, 0.2), 0);
    EXPECT_GE(SecondsSince(start), 0.18);
}

TEST_F(ComPortTest, WaitInputTimesOut) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    auto start = Clock::now();
    EXPECT_EQ(ComWaitInput(kCom, 0.3), 0);
    double took = SecondsSince(start);
    EXPECT_GE(took, 0.28);
    EXPECT_LT(took, 3.0);
    // A negative time is refused, not taken as waiting forever.
    EXPECT_EQ(ComWaitInput(kCom, -1.0), kComErrBadArgument);
}

TEST_F(ComPortTest, LinkThreadSleepsOnPortWhileOtherThreadsWriteAndWake) {
    ASSERT_EQ(OpenComConfig(kCom, nullptr, 19200, 0, 8, 1, 2048, 2048), kComOk);
    ASSERT_EQ(SetComTime(kCom, 5.0), kComOk);
    // Below 256, so each byte value occurs once and a lost, doubled or swapped byte shows in the
    // final comparison.
    constexpr int kBytes = 200;
    // Not locked: the link thread alone touches it until join, and the main thread reads it
    // afterwards.
    std::vector<uint8_t> got;
    std::atomic<int> wakes{0};
    std::thread link([&] {
        auto start = Clock::now();
        while (got.size() < kBytes && SecondsSince(start) < 20.0) {
            int n = ComWaitInput(kCom, 1.0);
            if (n < 0)
                break;
            if (n == 0) {
                ++wakes;
                continue;
            }
            // A positive result is the number of bytes waiting. No other thread reads this port,
            // so ComRd finds them all there and need not wait for more.
            std::vector<char> buf(static_cast<size_t>(n));
            int r = ComRd(kCom, buf.data(), buf.size());
            if (r < 0)
                break;
            got.insert(got.end(), buf.begin(), buf.begin() + r);
            ComWrtByte(kCom, r);  // answers on the same port while others write
        }
    });
    std::thread writer([&] {
        for (int i = 0; i < 50; ++i) {
            ComWrt(kCom, "ping", 4);
            ComWakeWaiters(kCom);
        }
    });
    for (int i = 0; i < kBytes; ++i) {
        uint8_t b = static_cast<uint8_t>(i);
        ASSERT_TRUE(pty_.write(&b, 1));
        // Drains the pings and answers at i = 0, 20, 40 and so on. Left unread they could fill the
        // pseudo-terminal's buffer and stall the writing threads until their 5 s time-out.
        if (i % 20 == 0)
            pty_.readAvailable();
    }
    writer.join();
    link.join();
    ASSERT_EQ(got.size(), static_cast<size_t>(kBytes));
    for (int i = 0; i < kBytes; ++i)
        EXPECT_EQ(got[static_cast<size_t>(i)], static_cast<uint8_t>(i));
}

TEST_F(ComPortTest, CloseCutsShortBlockedReadAndWait) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    std::atomic<int> read{-100}, wait{-100};
    auto start = Clock::now();
    std::thread reader([&] { read = ComRdByte(kCom); });
    std::thread waiter([&] { wait = ComWaitInput(kCom, 10.0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(CloseCom(kCom), kComOk);
    reader.join();
    waiter.join();
    // A call cut short by closing reports kComErrNotOpen, which keeps it distinct from a time-out
    // or a lost device.
    EXPECT_EQ(read.load(), kComErrNotOpen);
    EXPECT_EQ(wait.load(), kComErrNotOpen);
    EXPECT_LT(SecondsSince(start), 5.0);
}

TEST_F(ComPortTest, CloseTwiceIsHarmless) {
    EXPECT_EQ(CloseCom(kCom), kComErrNotOpen);
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    EXPECT_EQ(CloseCom(kCom), kComOk);
    EXPECT_EQ(CloseCom(kCom), kComErrNotOpen);
    EXPECT_EQ(OpenCom(kCom, nullptr), kComOk);
}

TEST_F(ComPortTest, EveryCallRefusesComNumbersOutsideRange) {
    char buf[1];
    // The neighbours of the valid range 1 to 99, and a negative number. The other arguments are
    // valid, so the number alone causes the refusal.
    for (int port : {0, 100, -5}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(OpenComConfig(port, pty_.slavePath().c_str(), 9600, 0, 8, 1, 512, 512),
                  kComErrBadPort);
        EXPECT_EQ(OpenCom(port, nullptr), kComErrBadPort);
        EXPECT_EQ(CloseCom(port), kComErrBadPort);
        EXPECT_EQ(GetInQLen(port), kComErrBadPort);
        EXPECT_EQ(GetOutQLen(port), kComErrBadPort);
        EXPECT_EQ(ComRdByte(port), kComErrBadPort);
        EXPECT_EQ(ComWrtByte(port, 0), kComErrBadPort);
        EXPECT_EQ(ComRd(port, buf, 1), kComErrBadPort);
        EXPECT_EQ(ComWrt(port, buf, 1), kComErrBadPort);
        EXPECT_EQ(FlushInQ(port), kComErrBadPort);
        EXPECT_EQ(FlushOutQ(port), kComErrBadPort);
        EXPECT_EQ(SetCTSMode(port, LWRS_HWHANDSHAKE_OFF), kComErrBadPort);
        EXPECT_EQ(SetComTime(port, 1.0), kComErrBadPort);
        EXPECT_EQ(ComWaitInput(port, 0.0), kComErrBadPort);
        EXPECT_EQ(ComWakeWaiters(port), kComErrBadPort);
    }
    EXPECT_EQ(OpenCom(42, nullptr), kComErrBadPort);  // in range, but no device
}

TEST_F(ComPortTest, CallsOnClosedPortReportNotOpen) {
    char buf[1];
    EXPECT_EQ(GetInQLen(kCom), kComErrNotOpen);
    EXPECT_EQ(GetOutQLen(kCom), kComErrNotOpen);
    EXPECT_EQ(ComRdByte(kCom), kComErrNotOpen);
    EXPECT_EQ(ComWrtByte(kCom, 0), kComErrNotOpen);
    EXPECT_EQ(ComRd(kCom, buf, 1), kComErrNotOpen);
    EXPECT_EQ(ComWrt(kCom, buf, 1), kComErrNotOpen);
    EXPECT_EQ(FlushInQ(kCom), kComErrNotOpen);
    EXPECT_EQ(FlushOutQ(kCom), kComErrNotOpen);
    EXPECT_EQ(SetCTSMode(kCom, LWRS_HWHANDSHAKE_OFF), kComErrNotOpen);
    EXPECT_EQ(SetComTime(kCom, 1.0), kComErrNotOpen);
    EXPECT_EQ(ComWaitInput(kCom, 0.0), kComErrNotOpen);
    EXPECT_EQ(ComWakeWaiters(kCom), kComErrNotOpen);
}

// The fields follow the argument order of OpenComConfig from the rate onwards.
struct BadLine {
    long baud;
    int parity, dataBits, stopBits, inQ, outQ;
};

TEST_F(ComPortTest, BadLineSettingsAreRefusedAndChangeNothing) {
    ASSERT_EQ(OpenComConfig(kCom, nullptr, 19200, 0, 8, 1, 512, 512), kComOk);
    // Each row has one value out of range, often just past the edge: 4000001 is refused while
    // another test sets 4000000. Most rows ask for 9600 on a port running at 19200, so a row
    // applied in part would show in the rate read back below.
    const BadLine cases[] = {
        {49, 0, 8, 1, 512, 512},    {0, 0, 8, 1, 512, 512},     {-9600, 0, 8, 1, 512, 512},
        {4000001, 0, 8, 1, 512, 512},
        {9600, 3, 8, 1, 512, 512},  {9600, -1, 8, 1, 512, 512}, {9600, 0, 4, 1, 512, 512},
        {9600, 0, 9, 1, 512, 512},  {9600, 0, 8, 0, 512, 512},  {9600, 0, 8, 3, 512, 512},
        {9600, 0, 8, 1, -1, 512},
    };
    for (const BadLine &c : cases) {
        EXPECT_EQ(OpenComConfig(kCom, nullptr, c.baud, c.parity, c.dataBits, c.stopBits, c.inQ,
                                c.outQ),
                  kComErrBadArgument)
            << c.baud << " " << c.parity << " " << c.dataBits << " " << c.stopBits;
    }
    termios t{};
    ASSERT_EQ(tcgetattr(pty_.masterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(GetInQLen(kCom), 0);  // still open

    EXPECT_EQ(SetComTime(kCom, -1.0), kComErrBadArgument);
    EXPECT_EQ(SetCTSMode(kCom, 7), kComErrBadArgument);
    EXPECT_EQ(ComRd(kCom, nullptr, 4), kComErrBadArgument);
    EXPECT_EQ(ComWrt(kCom, nullptr, 4), kComErrBadArgument);
}

TEST_F(ComPortTest, UsualAndCustomRatesAreSet) {
    // 250000 and 10400 have no termios speed constant, so the rate is compared as a plain number
    // through LineRate instead of cfgetospeed.
    for (long baud : {1200L, 9600L, 19200L, 38400L, 57600L, 115200L, 230400L, 921600L, 250000L,
                      10400L, 4000000L}) {
        EXPECT_EQ(OpenComConfig(kCom, nullptr, baud, 0, 8, 1, 512, 512), kComOk) << baud;
        EXPECT_EQ(LineRate(pty_.masterFd()), baud);
    }
    ASSERT_EQ(OpenComConfig(kCom, nullptr, 250000, 0, 8, 1, 512, 512), kComOk);
    ASSERT_EQ(SetCTSMode(kCom, LWRS_HWHANDSHAKE_CTS_RTS), kComOk);
    EXPECT_EQ(LineRate(pty_.masterFd()), 250000);  // a later change keeps the custom rate
}

struct NoSerialCase {
    const char *path;
    int expected;
};

TEST_F(ComPortTest, PathsThatAreNoSerialDeviceAreRefused) {
    // A writable array, because mkstemp replaces the X characters in place. The table below then
    // holds the finished name.
    char file[] = "/tmp/serial-test-XXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    close(fd);
    // Paths that cannot be opened as a device, missing or a directory, give kComErrNoDevice. Those
    // that exist but are no terminal give kComErrConfig.
    const NoSerialCase cases[] = {
        {"/nonexistent/ttyS9", kComErrNoDevice},
        {"/dev/null", kComErrConfig},
        {file, kComErrConfig},
        {"/tmp", kComErrNoDevice},
    };
    for (const NoSerialCase &c : cases) {
        EXPECT_EQ(OpenCom(kCom + 1, c.path), c.expected) << c.path;
        EXPECT_EQ(GetInQLen(kCom + 1), kComErrNotOpen) << c.path;
    }
    unlink(file);
}

TEST_F(ComPortTest, FailedReopenLeavesComNumberClosed) {
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    // The old device is given up even though the new one fails, so the number ends up closed.
    // Refused line settings differ: they leave the port open as it was.
    EXPECT_EQ(OpenCom(kCom, "/nonexistent/ttyS9"), kComErrNoDevice);
    EXPECT_EQ(GetInQLen(kCom), kComErrNotOpen);
    SerialPort port;
    EXPECT_EQ(port.open(pty_.slavePath(), 9600), kComOk);  // released
}

} // namespace
