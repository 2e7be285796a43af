/*
 * Runs SerialPort against a pseudo-terminal: the tests play the device on the master side while
 * the port opens the slave side, by path or as a COM name. Bytes written to the master become
 * readable a little later, so tests poll the queue length with WaitUntil before they rely on it.
 * Calls that return a count or a state give zero or more on success and a distinct error code
 * otherwise. Two tests also use OpenCom on the same device, to queue input beforehand and to
 * compete for it.
 */
#include "platform/serial/serial.h"
#include "tests/fakes/pty/fake_pty.h"
#include "tests/serial/line_rate.h"
#include "tests/serial/wait_until.h"

#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <vector>

namespace {

using serialtest::Clock;
using serialtest::SecondsSince;
using serialtest::WaitUntil;
using zorvtest::FakePty;

// The COM number the pseudo-terminal is created with. The literal names COM23 and com23 below have
// to change along with it.
constexpr int kCom = 23;

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty_.isOpen()); }
    FakePty pty_{kCom};
    // Declared after pty_ and therefore destroyed first, while the pseudo-terminal still exists.
    SerialPort port_;
};

TEST_F(SerialPortTest, OpensByPathAndByComName) {
    // The lower-case name shows that the COM prefix is matched without regard to case.
    for (std::string name : {pty_.slavePath(), std::string("COM23"), std::string("com23")}) {
        EXPECT_EQ(port_.open(name, 115200), kComOk) << name;
        EXPECT_TRUE(port_.isOpen());
        port_.close();
        EXPECT_FALSE(port_.isOpen());
    }
}

struct BadName {
    const char *name;
    int expected;
};

TEST_F(SerialPortTest, NamesWithoutDeviceAreRefused) {
    // The expected code tells how far open() got: no path found for the name, no device behind the
    // path, or a device that opened but, like /dev/null, is no terminal and takes no line
    // settings.
    const BadName cases[] = {
        {"COM42", kComErrBadPort},         // in range, no device
        {"", kComErrBadPort},
        {"COM0", kComErrNoDevice},         // not a COM name: taken as a path
        {"/dev/no-such-tty", kComErrNoDevice},
        {"/dev/null", kComErrConfig},
    };
    for (const BadName &c : cases) {
        EXPECT_EQ(port_.open(c.name, 9600), c.expected) << c.name;
        EXPECT_FALSE(port_.isOpen()) << c.name;
    }
}

TEST_F(SerialPortTest, OpenSetsRaw8N1AtBaudWithoutFlowControl) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    termios t{};
    // Both ends of a pseudo-terminal share one set of settings, so the master shows what open()
    // applied to the slave.
    ASSERT_EQ(tcgetattr(pty_.masterFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B115200);
    EXPECT_EQ(cfgetispeed(&t), B115200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(port_.setLines(false, false), kComOk);  // a pty has no modem lines

    // The port is still open here, so this also shows that open() can be called again without
    // close(). The rate is read back with LineRate because cfgetospeed only knows the predefined
    // constants.
    ASSERT_EQ(port_.open(pty_.slavePath(), 250000), kComOk);  // no termios constant
    EXPECT_EQ(LineRate(pty_.masterFd()), 250000);
}

TEST_F(SerialPortTest, BadBaudRatesAreRefused) {
    // Zero, a negative rate, one just too low and one just too high.
    for (long baud : {0L, -9600L, 49L, 4000001L}) {
        EXPECT_EQ(port_.open(pty_.slavePath(), baud), kComErrBadArgument) << baud;
        EXPECT_FALSE(port_.isOpen());
    }
}

TEST_F(SerialPortTest, OpenPurgesInputQueuedBefore) {
    // Something must hold the slave open while the bytes arrive, so that they are queued before
    // port_ opens it.
    ASSERT_EQ(OpenCom(kCom, nullptr), kComOk);
    ASSERT_TRUE(pty_.write({1, 2, 3}));
    // Without this wait the bytes could arrive after the purge in open() and the final check would
    // fail at random.
    ASSERT_TRUE(WaitUntil([] { return GetInQLen(kCom) == 3; }));
    // The device has to be released first, or the next open would report it as in use.
    ASSERT_EQ(CloseCom(kCom), kComOk);

    ASSERT_EQ(port_.open("COM23", 9600), kComOk);
    EXPECT_EQ(port_.queued(), 0);
}

TEST_F(SerialPortTest, WriteReturnsCountOnceBytesAreOut) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    const uint8_t cmd[] = {0x00, 0x02, 0x55, 0xAA};
    EXPECT_EQ(port_.write(cmd, sizeof cmd, 0), 4);
    EXPECT_EQ(port_.write(cmd, sizeof cmd, 2), 4);
    EXPECT_EQ(pty_.readExact(8, 5.0),
              (std::vector<uint8_t>{0x00, 0x02, 0x55, 0xAA, 0x00, 0x02, 0x55, 0xAA}));
    // A null buffer is fine when there is nothing to send, but not with a length of 3. A negative
    // time per byte is refused too.
    EXPECT_EQ(port_.write(nullptr, 0, 0), 0);
    EXPECT_EQ(port_.write(nullptr, 3, 0), kComErrBadArgument);
    EXPECT_EQ(port_.write(cmd, 1, -1), kComErrBadArgument);
}

TEST_F(SerialPortTest, WriteGivesUpWhenDeviceStopsTaking) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    // The master never reads: chunks fit until the pseudo-terminal is full,
    // then one has to wait out its 1 ms per byte.
    std::vector<uint8_t> chunk(1000, 0x33);
    int result = 0;
    double took = 0;
    // Stops at the first error; took then holds the time of that failing write alone, since each
    // pass overwrites it.
    for (int i = 0; i < 200 && result >= 0; ++i) {
        auto start = Clock::now();
        result = port_.write(chunk.data(), chunk.size(), 1);
        took = SecondsSince(start);
    }
    EXPECT_EQ(result, kComErrTimeout);
    // 1000 bytes at 1 ms each allow about 1 s; the lower limit leaves some slack for timing.
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 5.0);
}

TEST_F(SerialPortTest, ReadAvailableReturnsWhatIsQueuedAtMostMax) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    uint8_t buf[16] = {};
    EXPECT_EQ(port_.readAvailable(buf, sizeof buf), 0);
    ASSERT_TRUE(pty_.write({10, 11, 12, 13, 14, 15}));
    ASSERT_TRUE(WaitUntil([&] { return port_.queued() == 6; }));
    // Six bytes are queued and four asked for, so two stay behind for the next read, which offers
    // room for twelve and gets just those two.
    EXPECT_EQ(port_.readAvailable(buf, 4), 4);
    EXPECT_EQ(port_.queued(), 2);
    EXPECT_EQ(port_.readAvailable(buf + 4, sizeof buf - 4), 2);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + 6), (std::vector<uint8_t>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(port_.readAvailable(buf, sizeof buf), 0);
}

TEST_F(SerialPortTest, WaitInputSleepsUntilDataOrTime) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    auto start = Clock::now();
    // Running out of time is reported as 0, not as an error.
    EXPECT_EQ(port_.waitInput(0.2), 0);
    EXPECT_GE(SecondsSince(start), 0.18);

    ASSERT_TRUE(pty_.write({0x79}));
    start = Clock::now();
    EXPECT_GT(port_.waitInput(10.0), 0);
    // The limit lies far below the 10 s allowed, so sleeping out the full time despite waiting
    // data would fail.
    EXPECT_LT(SecondsSince(start), 5.0);
}

TEST_F(SerialPortTest, PurgeDropsQueuedInput) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    ASSERT_TRUE(pty_.write({1, 2, 3}));
    ASSERT_TRUE(WaitUntil([&] { return port_.queued() == 3; }));
    EXPECT_EQ(port_.purge(), kComOk);
    EXPECT_EQ(port_.queued(), 0);
}

TEST_F(SerialPortTest, VanishedDeviceGivesIoErrors) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    pty_.hangUp();
    uint8_t buf[4];
    // The code is kComErrIo and not kComErrNotOpen: after the device is gone the port still counts
    // as open until close() is called.
    EXPECT_EQ(port_.queued(), kComErrIo);
    EXPECT_EQ(port_.readAvailable(buf, sizeof buf), kComErrIo);
    EXPECT_EQ(port_.waitInput(5.0), kComErrIo);
    EXPECT_EQ(port_.write(buf, sizeof buf, 0), kComErrIo);
    port_.close();
    EXPECT_FALSE(port_.isOpen());
}

TEST_F(SerialPortTest, SecondOpenOfSameDeviceIsInUse) {
    ASSERT_EQ(port_.open(pty_.slavePath(), 115200), kComOk);
    SerialPort other;
    EXPECT_EQ(other.open(pty_.slavePath(), 115200), kComErrInUse);
    // The claim on the device also holds against the OpenCom interface, and close() gives it up.
    EXPECT_EQ(OpenCom(kCom, nullptr), kComErrInUse);
    port_.close();
    EXPECT_EQ(other.open(pty_.slavePath(), 115200), kComOk);
}

TEST_F(SerialPortTest, ClosedPortReportsNotOpen) {
    uint8_t buf[1] = {};
    EXPECT_EQ(port_.write(buf, 1, 0), kComErrNotOpen);
    EXPECT_EQ(port_.readAvailable(buf, 1), kComErrNotOpen);
    EXPECT_EQ(port_.waitInput(0.0), kComErrNotOpen);
    EXPECT_EQ(port_.queued(), kComErrNotOpen);
    EXPECT_EQ(port_.purge(), kComErrNotOpen);
    EXPECT_EQ(port_.setLines(true, true), kComErrNotOpen);
    port_.close();
    // Closing a port that is not open, even repeatedly, has no effect.
    port_.close();
}

} // namespace
