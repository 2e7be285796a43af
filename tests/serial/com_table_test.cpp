/*
 * Checks how a COM number becomes a device path: a ZORV_COM variable in the environment wins over
 * a path given to ComTableSet, which wins over the built-in default. Both overrides are
 * process-wide state, so the fixture undoes them after each test to keep one case from leaking
 * into the next. The error text suite at the end touches neither and needs no fixture.
 */
#include "platform/serial/serial.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

class ComTableTest : public ::testing::Test {
protected:
    // A variable inherited from the calling shell would hide the default under test. A test that
    // looks up a further port needs that port added to this list.
    void SetUp() override {
        for (int port : {0, 1, 3, 4, 5, 10, 11, 15, 16, 42, 99, 100})
            unsetenv(("ZORV_COM" + std::to_string(port)).c_str());
    }
    void TearDown() override {
        // An empty path removes the setting, so ports 1 to 99 fall back to their defaults.
        for (int port = 1; port <= 99; ++port)
            ComTableSet(port, "");
        SetUp();
    }
};

struct DefaultCase {
    int port;
    const char *path;
};

TEST_F(ComTableTest, DefaultsCoverSerialUsbAndAcmDevices) {
    // The device number restarts at zero in each group: COM5 is ttyUSB0, so COM10 is ttyUSB5, and
    // COM11 begins again at ttyACM0.
    const DefaultCase cases[] = {
        {1, "/dev/ttyS0"},    {4, "/dev/ttyS3"},    {5, "/dev/ttyUSB0"}, {10, "/dev/ttyUSB5"},
        {11, "/dev/ttyACM0"}, {15, "/dev/ttyACM4"}, {16, ""},            {99, ""},
        {0, ""},              {100, ""},            {-1, ""},
    };
    for (const DefaultCase &c : cases)
        EXPECT_EQ(ComDevicePath(c.port), c.path) << "COM" << c.port;
}

TEST_F(ComTableTest, SettingsOverrideAndEnvironmentOverridesSettings) {
    ASSERT_EQ(ComTableSet(3, "/dev/ttyAMA0"), kComOk);
    EXPECT_EQ(ComDevicePath(3), "/dev/ttyAMA0");

    setenv("ZORV_COM3", "/dev/pts/77", 1);
    EXPECT_EQ(ComDevicePath(3), "/dev/pts/77");
    setenv("ZORV_COM3", "", 1);  // empty counts as unset
    EXPECT_EQ(ComDevicePath(3), "/dev/ttyAMA0");
    unsetenv("ZORV_COM3");
    EXPECT_EQ(ComDevicePath(3), "/dev/ttyAMA0");

    ASSERT_EQ(ComTableSet(3, ""), kComOk);
    EXPECT_EQ(ComDevicePath(3), "/dev/ttyS2");
}

TEST_F(ComTableTest, NumbersWithoutDefaultGetDeviceOnlyByOverride) {
    ASSERT_EQ(ComTableSet(42, "/dev/ttyUSB9"), kComOk);
    EXPECT_EQ(ComDevicePath(42), "/dev/ttyUSB9");
    setenv("ZORV_COM99", "/dev/pts/3", 1);
    EXPECT_EQ(ComDevicePath(99), "/dev/pts/3");
    // 100 is outside the COM range, so even a variable set for it is ignored.
    setenv("ZORV_COM100", "/dev/pts/4", 1);
    EXPECT_EQ(ComDevicePath(100), "");
}

TEST_F(ComTableTest, OverrideOutsideComRangeIsRefused) {
    EXPECT_EQ(ComTableSet(0, "/dev/x"), kComErrBadPort);
    EXPECT_EQ(ComTableSet(100, "/dev/x"), kComErrBadPort);
    EXPECT_EQ(ComDevicePath(0), "");
}

TEST(ComErrorTextTest, EveryCodeHasItsOwnText) {
    const int codes[] = {kComOk,        kComErrBadPort, kComErrNotOpen, kComErrNoDevice,
                         kComErrInUse,  kComErrConfig,  kComErrTimeout, kComErrIo,
                         kComErrBadArgument};
    // -1000 is in no entry of the list, so its text serves as the fallback that a listed code must
    // not share.
    const std::string unknown = ComErrorText(-1000);
    for (int a : codes) {
        std::string text = ComErrorText(a);
        EXPECT_FALSE(text.empty());
        EXPECT_NE(text, unknown) << a;
        for (int b : codes) {
            if (a != b) {
                EXPECT_NE(text, ComErrorText(b)) << a << " " << b;
            }
        }
    }
}

} // namespace
