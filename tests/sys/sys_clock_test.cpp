// Pauses, the monotonic clock and the date and time texts.
#include <cmath>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/sys/sys.h"

namespace {

TEST(Clock, DelaySleepsAtLeastTheAskedTimeOnTheMonotonicClock)
{
    double start = Timer();
    EXPECT_EQ(Delay(0.05), kSysOk);
    double slept = Timer() - start;
    // The lower bound is exact, while the upper one leaves a loaded machine plenty of room.
    EXPECT_GE(slept, 0.05);
    EXPECT_LT(slept, 5.0);
    EXPECT_EQ(Delay(0), kSysOk);
    EXPECT_EQ(Delay(-1), kSysErrBadArgument);
    // Comparisons with NaN are false, so a plain test for negative values would let it through.
    EXPECT_EQ(Delay(NAN), kSysErrBadArgument);
    EXPECT_EQ(Delay(INFINITY), kSysErrBadArgument);
}

TEST(Clock, DateAndTimeTextsHaveTheirFixedFormats)
{
    EXPECT_TRUE(std::regex_match(DateStr(), std::regex("(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}")))
        << DateStr();
    // The seconds may start with 6, because a leap second reads as 60.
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
        // The texts are read after the numbers, so a tick between them, say 12:00:59 against
        // 12:01:00, gives a mismatch. One full match ends the test as passed.
        if (date == std::string(DateStr()) && time == std::string(TimeStr())) return;
    }
    ADD_FAILURE() << "the numbers and the texts never agreed";
}

TEST(Clock, NullOutputsAreBadArguments)
{
    int a = 1, b = 2;
    EXPECT_EQ(CVI_GetSystemTime(&a, &b, nullptr), kSysErrBadArgument);
    EXPECT_EQ(GetSystemDate(nullptr, &a, &b), kSysErrBadArgument);
    // Both outputs keep their values, so the null check comes before the first store.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(Clock, TextsAreKeptPerThread)
{
    const char *mine = TimeStr();
    const char *theirs = nullptr;
    std::thread([&] { theirs = TimeStr(); }).join();
    // Just the addresses are compared; the other thread has ended, so its text must not be read.
    EXPECT_NE(mine, theirs);
}

TEST(Beep, NeverFails)
{
    Beep();
    EXPECT_EQ(StartPCSound(1000), kSysOk);
    EXPECT_EQ(StopPCSound(), kSysOk);
}

}  // namespace
