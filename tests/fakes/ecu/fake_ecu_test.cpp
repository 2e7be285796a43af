// The fake ECU's wire: paced replies leave no faster than 19200 baud carries
// them, and an unplugged line delivers what was written before it, fails the
// program's waits and reads, then comes back at the same path. The program's
// side is the serial layer, as the link drives it.
#include "tests/fakes/ecu/fake_ecu.h"

#include "platform/serial/serial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using zorvtest::FakeEcu;

constexpr int kCom = 71;
constexpr double kByteSeconds = 10.0 / 19200;

class FakeEcuLine : public ::testing::Test {
protected:
    void TearDown() override
    {
        CloseCom(kCom);
        ecu.stop();
    }
    void Open()
    {
        ASSERT_EQ(OpenComConfig(kCom, nullptr, 19200, 0, 8, 1, 512, 512), kComOk);
        ASSERT_EQ(SetComTime(kCom, 5.0), kComOk);
    }
    // Sends a request and reads n reply bytes, noting when each piece came.
    std::vector<std::pair<double, size_t>> Exchange(const std::vector<uint8_t> &request, size_t n,
                                                   std::vector<uint8_t> *reply)
    {
        std::vector<std::pair<double, size_t>> seen;
        const double t0 = FakeEcu::Now();
        ComWrt(kCom, reinterpret_cast<const char *>(request.data()), request.size());
        while (reply->size() < n && FakeEcu::Now() - t0 < 10.0) {
            if (ComWaitInput(kCom, 1.0) < 0)
                break;
            char buf[512];
            int got = ComRd(kCom, buf, std::min(sizeof buf, n - reply->size()));
            if (got < 0)
                break;
            reply->insert(reply->end(), buf, buf + got);
            seen.emplace_back(FakeEcu::Now() - t0, reply->size());
        }
        return seen;
    }
    FakeEcu ecu;
};

// The count of bytes that have arrived by any moment is never above what the
// wire could carry since the request went out.
TEST_F(FakeEcuLine, PacedRepliesLeaveNoFasterThanTheWire)
{
    ecu.setPace(true);
    ASSERT_TRUE(ecu.start(kCom));
    Open();
    const std::vector<uint8_t> mapRpm = {0xF0, 0x01, 0x21, 0x12};  // a 132-byte reply
    std::vector<uint8_t> reply;
    const auto seen = Exchange(mapRpm, 132, &reply);
    ASSERT_EQ(reply.size(), 132u);
    EXPECT_EQ(reply, FakeEcu::Frame(0x0F, 0x21, std::vector<uint8_t>(reply.begin() + 3, reply.end() - 1)));
    for (const auto &[t, count] : seen)
        EXPECT_LE(count, t / kByteSeconds + 1) << count << " bytes after " << t << " s";
    EXPECT_GE(seen.back().first, 131 * kByteSeconds);
}

TEST_F(FakeEcuLine, UnplugHangsUpThenTheLineComesBackAtTheSamePath)
{
    ASSERT_TRUE(ecu.start(kCom));
    const std::string path = ecu.linePath();
    ASSERT_FALSE(path.empty());
    Open();
    const std::vector<uint8_t> live = {0xF0, 0x01, 0x01, 0xF2};
    std::vector<uint8_t> reply;
    Exchange(live, 26, &reply);
    ASSERT_EQ(reply.size(), 26u);

    // A wait under way when the line goes sees it at once.
    std::atomic<int> waited{1};
    std::thread waiter([&] { waited = ComWaitInput(kCom, 10.0); });
    const double unplugged = FakeEcu::Now();
    ASSERT_TRUE(ecu.unplug(2.0));
    waiter.join();
    EXPECT_EQ(waited.load(), kComErrIo);
    EXPECT_LT(FakeEcu::Now() - unplugged, 5.0);
    char byte;
    EXPECT_EQ(ComRd(kCom, &byte, 1), kComErrIo);
    CloseCom(kCom);
    EXPECT_FALSE(ecu.plugged());
    EXPECT_EQ(OpenCom(kCom, nullptr), kComErrNoDevice) << "the path leads nowhere while unplugged";

    ASSERT_TRUE(ecu.waitPlugged(10.0));
    EXPECT_GE(FakeEcu::Now() - unplugged, 1.9);
    EXPECT_EQ(ecu.linePath(), path);
    Open();
    ecu.clearLog();
    reply.clear();
    Exchange(live, 26, &reply);
    ASSERT_EQ(reply.size(), 26u);
    EXPECT_EQ(reply[2], 0x01);
    EXPECT_TRUE(ecu.waitForCommand(0x01, 1, 5.0));
}

// What the program wrote before the unplug was on the wire: it arrives, even
// when the fake is busy with an earlier frame at that moment.
TEST_F(FakeEcuLine, WhatWasWrittenBeforeAnUnplugArrives)
{
    ASSERT_TRUE(ecu.start(kCom));
    Open();
    std::mutex mx;
    std::condition_variable cv;
    bool release = false;
    ecu.setListener([&](const zorvtest::FakeEcuFrame &f) {
        if (f.cmd() != 0x01)
            return;
        std::unique_lock<std::mutex> lk(mx);
        cv.wait(lk, [&] { return release; });
    });
    const std::vector<uint8_t> live = {0xF0, 0x01, 0x01, 0xF2};
    const std::vector<uint8_t> write = FakeEcu::Frame(0xF0, 0x6A, {0xC0, 0xF1, 0x34, 0x12});
    ASSERT_EQ(ComWrt(kCom, reinterpret_cast<const char *>(live.data()), live.size()), 4);
    ASSERT_TRUE(ecu.waitForCommand(0x01, 1, 5.0));  // the fake now waits in the listener
    ASSERT_EQ(ComWrt(kCom, reinterpret_cast<const char *>(write.data()), write.size()), 8);
    std::thread unplug([&] { EXPECT_TRUE(ecu.unplug(1.0)); });
    // The unplug is asked before the fake goes back to its line.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        std::lock_guard<std::mutex> lk(mx);
        release = true;
    }
    cv.notify_all();
    unplug.join();
    EXPECT_TRUE(ecu.waitForCommand(0x6A, 1, 5.0));
    EXPECT_EQ(ecu.eeprom(0xF1C0), 0x1234);
    ecu.setListener(nullptr);
    ecu.waitPlugged(10.0);
}

}  // namespace
