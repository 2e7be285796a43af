// Asynchronous timers: ticks, dropped ticks, the suspend switch, discards.
//
// Timing checks only bound from the safe side: a tick of a timer falls on a
// grid point of its interval, so over a span of t seconds without catch-up at
// most t / interval + 1 ticks can come, whatever the load; a burst of
// catch-up ticks would exceed that by far.
#include "platform/threads/threads.h"
#include "tests/threads/sync_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using threads_test::Counter;
using threads_test::Gate;
using Clock = std::chrono::steady_clock;

// Runs asynchronous timers in real time and checks when their callbacks come, on which thread, and
// what discarding or changing a timer does. A test creates timers with a log or counter as
// callback data, waits on counters that the timer thread raises, then discards the timers before
// that data goes out of scope. LogTick raises entered at its start and ticks at its end, so a test
// can tell a tick that has begun from one that is over. Suspending acts on all timers at once, so
// the fixture resumes them after every test.
double SecondsSince(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Most ticks that can fall on a grid of interval within seconds.
int MostTicksWithin(double seconds, double interval)
{
    // The extra one covers a span that begins just before a grid point. With 0.05 s and an
    // interval of 0.02, floor(2.5) + 1 gives 3, as for ticks at 0.01, 0.03 and 0.05.
    return static_cast<int>(std::floor(seconds / interval)) + 1;
}

// What the callbacks saw.
struct TickLog {
    // Raised at the end of the callback, so it trails entered by one while a tick is held.
    Counter ticks;
    // Guards the three vectors and oddCalls. The counters are used without it.
    std::mutex m;
    std::vector<int> timerIds;
    std::vector<std::thread::id> threads;
    std::vector<Clock::time_point> times;
    int oddCalls = 0;  // wrong reserved word, event or event data
    // Read by the timer thread without the lock, so it must be set before the timer is created.
    Gate *hold = nullptr;  // the first tick waits here when set
    Counter entered;
};

// Records the call, then announces it through entered, then may wait, and raises ticks last. Tests
// rely on this order.
int LogTick(int reserved, int timerId, int event, void *data, int eventData1, int eventData2)
{
    auto *log = static_cast<TickLog *>(data);
    {
        // The scope ends before the wait below, so a held tick does not block a test that wants to
        // read the log.
        std::lock_guard<std::mutex> lk(log->m);
        log->timerIds.push_back(timerId);
        log->threads.push_back(std::this_thread::get_id());
        log->times.push_back(Clock::now());
        if (reserved != 0 || event != EVENT_TIMER_TICK || eventData1 != 0 || eventData2 != 0)
            ++log->oddCalls;
    }
    log->entered.Add();
    // Since callbacks run one at a time, a count of 1 right after the increment means this is the
    // first tick.
    if (log->hold != nullptr && log->entered.Get() == 1)
        log->hold->Wait();
    log->ticks.Add();
    return 0;
}

// Every attribute is read as a double, the enabled switch too, which comes back as 0.0 or 1.0.
double Attribute(int timer, int attribute)
{
    double value = -1;
    EXPECT_EQ(GetAsyncTimerAttribute(timer, attribute, &value), kCmtOk);
    return value;
}

class AsyncTimer : public ::testing::Test {
protected:
    // A failed assertion can leave a test between suspend and resume; without this the later tests
    // would get no ticks. Resuming when nothing is suspended is harmless.
    void TearDown() override
    {
        ResumeAsyncTimerCallbacks();
    }
};

TEST_F(AsyncTimer, TicksRunOnOneTimerThreadWithTheTickEvent)
{
    TickLog a, b;
    int ta = NewAsyncTimer(0.01, -1, 1, LogTick, &a);
    int tb = NewAsyncTimer(0.01, -1, 1, LogTick, &b);
    ASSERT_GT(ta, 0);
    // Ids grow with each new timer.
    ASSERT_GT(tb, ta);
    ASSERT_TRUE(a.ticks.WaitAtLeast(3));
    ASSERT_TRUE(b.ticks.WaitAtLeast(3));
    EXPECT_EQ(DiscardAsyncTimer(ta), kCmtOk);
    EXPECT_EQ(DiscardAsyncTimer(tb), kCmtOk);
    // Both timers are discarded by now, and a discard waits for a running tick, so the logs no
    // longer change.
    std::lock_guard<std::mutex> la(a.m), lb(b.m);
    EXPECT_EQ(a.oddCalls, 0);
    EXPECT_EQ(b.oddCalls, 0);
    for (int id : a.timerIds)
        EXPECT_EQ(id, ta);
    for (int id : b.timerIds)
        EXPECT_EQ(id, tb);
    // The waits above guarantee at least three entries. The first thread of a is the reference for
    // all ticks of both timers.
    std::thread::id timerThread = a.threads.front();
    EXPECT_NE(timerThread, std::this_thread::get_id());
    for (const std::vector<std::thread::id> *seen : {&a.threads, &b.threads})
        for (std::thread::id t : *seen)
            EXPECT_EQ(t, timerThread);
}

std::atomic<int> gInside{0};
std::atomic<int> gOverlaps{0};

int OverlapTick(int, int, int, void *data, int, int)
{
    // fetch_add gives the value before the addition: 0 means no other callback was inside,
    // anything else is an overlap.
    if (gInside.fetch_add(1) != 0)
        gOverlaps.fetch_add(1);
    // Gives another thread a chance to run while gInside is still raised, which makes an overlap
    // easier to see.
    std::this_thread::yield();
    gInside.fetch_sub(1);
    static_cast<Counter *>(data)->Add();
    return 0;
}

TEST_F(AsyncTimer, CallbacksRunOneAtATime)
{
    Counter counts[3];
    int ids[3];
    for (int i = 0; i < 3; ++i)
        ids[i] = NewAsyncTimer(0.002, -1, 1, OverlapTick, &counts[i]);
    for (Counter &c : counts)
        EXPECT_TRUE(c.WaitAtLeast(20));
    for (int id : ids)
        EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);
    EXPECT_EQ(gOverlaps.load(), 0);
}

TEST_F(AsyncTimer, CountedTimerDisablesItselfAfterCountTicks)
{
    TickLog log;
    int id = NewAsyncTimer(0.005, 3, 1, LogTick, &log);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(log.ticks.WaitAtLeast(3));
    // Read as soon as the third callback has raised ticks, so the timer has to be disabled by then
    // and not only after the callback returns.
    EXPECT_EQ(Attribute(id, ASYNC_ATTR_ENABLED), 0.0);
    // 0.1 s is twenty intervals, ample for a fourth tick to show up if the timer went on.
    EXPECT_FALSE(log.ticks.WaitAtLeast(4, 0.1));
    // Enabled again, it runs another count of ticks.
    EXPECT_EQ(SetAsyncTimerAttribute(id, ASYNC_ATTR_ENABLED, 1), kCmtOk);
    ASSERT_TRUE(log.ticks.WaitAtLeast(6));
    EXPECT_FALSE(log.ticks.WaitAtLeast(7, 0.1));
    EXPECT_EQ(Attribute(id, ASYNC_ATTR_ENABLED), 0.0);
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);

    TickLog never;
    // A count of 0 still gives a valid id, but the timer starts disabled although enabled is
    // passed as 1.
    int none = NewAsyncTimer(0.005, 0, 1, LogTick, &never);
    ASSERT_GT(none, 0);
    EXPECT_EQ(Attribute(none, ASYNC_ATTR_ENABLED), 0.0);
    EXPECT_FALSE(never.ticks.WaitAtLeast(1, 0.1));
    EXPECT_EQ(DiscardAsyncTimer(none), kCmtOk);
}

TEST_F(AsyncTimer, TicksWhileDisabledAreDropped)
{
    const double interval = 0.02;
    TickLog log;
    int id = NewAsyncTimer(interval, -1, 0, LogTick, &log);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Attribute(id, ASYNC_ATTR_ENABLED), 0.0);
    // Fifteen intervals pass while disabled. If they were made up for later, they would break the
    // bound below.
    EXPECT_FALSE(log.ticks.WaitAtLeast(1, 0.3));
    // Taken before the switch is set, so the span covers the whole time the timer was enabled.
    Clock::time_point enabled = Clock::now();
    ASSERT_EQ(SetAsyncTimerAttribute(id, ASYNC_ATTR_ENABLED, 1), kCmtOk);
    ASSERT_TRUE(log.ticks.WaitAtLeast(3));
    double span = SecondsSince(enabled);
    EXPECT_LE(log.ticks.Get(), MostTicksWithin(span, interval));
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);
}

TEST_F(AsyncTimer, TicksWhileSuspendedAreDropped)
{
    const double interval = 0.02;
    TickLog log;
    int id = NewAsyncTimer(interval, -1, 1, LogTick, &log);
    ASSERT_TRUE(log.ticks.WaitAtLeast(1));
    ASSERT_EQ(SuspendAsyncTimerCallbacks(), kCmtOk);
    // A tick under way when the switch flips may still end.
    int before = log.entered.Get();
    // Waits for two more entries, not one, because a tick already under way may still raise
    // entered once.
    EXPECT_FALSE(log.entered.WaitAtLeast(before + 2, 0.3));
    int atResume = log.ticks.Get();
    Clock::time_point resumed = Clock::now();
    ASSERT_EQ(ResumeAsyncTimerCallbacks(), kCmtOk);
    ASSERT_TRUE(log.ticks.WaitAtLeast(atResume + 3));
    double span = SecondsSince(resumed);
    // Only ticks since the resume count. A span of 0.07 s allows floor(3.5) + 1 = 4, far fewer
    // than the fifteen or so missed during the suspension.
    EXPECT_LE(log.ticks.Get() - atResume, MostTicksWithin(span, interval));
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);
}

TEST_F(AsyncTimer, SuspendIsOneSwitchNotACount)
{
    TickLog log;
    int id = NewAsyncTimer(0.01, -1, 1, LogTick, &log);
    ASSERT_TRUE(log.ticks.WaitAtLeast(1));
    SuspendAsyncTimerCallbacks();
    // The second suspend must not need a second resume: if calls were counted, the single resume
    // below would leave the timers silent and the wait after it would fail.
    SuspendAsyncTimerCallbacks();
    int before = log.entered.Get();
    EXPECT_FALSE(log.entered.WaitAtLeast(before + 2, 0.2));
    int atResume = log.entered.Get();
    ResumeAsyncTimerCallbacks();
    EXPECT_TRUE(log.entered.WaitAtLeast(atResume + 2));
    // Resuming what is not suspended changes nothing.
    EXPECT_EQ(ResumeAsyncTimerCallbacks(), kCmtOk);
    EXPECT_TRUE(log.entered.WaitAtLeast(atResume + 4));
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);
}

TEST_F(AsyncTimer, TicksDueDuringASlowTickAreDropped)
{
    const double interval = 0.01;
    Gate hold;
    TickLog log;
    // Set before the timer exists, as the first tick reads it.
    log.hold = &hold;
    int id = NewAsyncTimer(interval, -1, 1, LogTick, &log);
    ASSERT_TRUE(log.entered.WaitAtLeast(1));
    // About thirty ticks fall due while the first one is held; none may start beside it.
    EXPECT_FALSE(log.entered.WaitAtLeast(2, 0.3));
    Clock::time_point released = Clock::now();
    hold.Open();
    ASSERT_TRUE(log.ticks.WaitAtLeast(4));
    double span = SecondsSince(released);
    // The held tick began before the release but raises ticks only after it, so it is taken off
    // the count.
    EXPECT_LE(log.ticks.Get() - 1, MostTicksWithin(span, interval));
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);
}

TEST_F(AsyncTimer, IntervalChangeTakesEffectFromNow)
{
    TickLog log;
    int id = NewAsyncTimer(0.4, -1, 0, LogTick, &log);
    ASSERT_GT(id, 0);
    // Lets half an interval go by. If the interval still ran from the creation of the timer, a
    // tick would come about 0.2 s after the change and fail the 0.4 s check below.
    EXPECT_FALSE(log.ticks.WaitAtLeast(1, 0.2));
    Clock::time_point changed = Clock::now();
    // The value is the same as before: setting it is enough to start the interval afresh.
    ASSERT_EQ(SetAsyncTimerAttribute(id, ASYNC_ATTR_INTERVAL, 0.4), kCmtOk);
    ASSERT_EQ(SetAsyncTimerAttribute(id, ASYNC_ATTR_ENABLED, 1), kCmtOk);
    ASSERT_TRUE(log.ticks.WaitAtLeast(1));
    {
        // The timer is still running and may be adding to times.
        std::lock_guard<std::mutex> lk(log.m);
        EXPECT_GE(std::chrono::duration<double>(log.times.front() - changed).count(), 0.4);
    }
    // Shorter: ticks come quickly.
    ASSERT_EQ(SetAsyncTimerAttribute(id, ASYNC_ATTR_INTERVAL, 0.01), kCmtOk);
    EXPECT_EQ(Attribute(id, ASYNC_ATTR_INTERVAL), 0.01);
    EXPECT_TRUE(log.ticks.WaitAtLeast(4));
    // An int is taken as seconds; a long interval stops the ticks.
    ASSERT_EQ(SetAsyncTimerAttribute(id, ASYNC_ATTR_INTERVAL, 1000), kCmtOk);
    EXPECT_EQ(Attribute(id, ASYNC_ATTR_INTERVAL), 1000.0);
    // The timer stays enabled; it is the long interval alone that keeps further ticks away.
    EXPECT_EQ(Attribute(id, ASYNC_ATTR_ENABLED), 1.0);
    int before = log.entered.Get();
    EXPECT_FALSE(log.entered.WaitAtLeast(before + 2, 0.2));
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);
}

// A tick that switches itself off, shortens its interval and switches itself
// on again, as the poll does.
std::atomic<int> gAttributeFailures{0};

// Runs on the timer thread while its own tick is in progress, so a setter that waited for the
// running tick would never return. Failures are counted in an atomic, and the test looks at the
// count after the discard.
int ReshapeTick(int, int timerId, int, void *data, int, int)
{
    if (SetAsyncTimerAttribute(timerId, ASYNC_ATTR_ENABLED, 0) != kCmtOk)
        gAttributeFailures.fetch_add(1);
    if (SetAsyncTimerAttribute(timerId, ASYNC_ATTR_INTERVAL, 0.005) != kCmtOk)
        gAttributeFailures.fetch_add(1);
    if (SetAsyncTimerAttribute(timerId, ASYNC_ATTR_ENABLED, 1) != kCmtOk)
        gAttributeFailures.fetch_add(1);
    static_cast<Counter *>(data)->Add();
    return 0;
}

TEST_F(AsyncTimer, TickMaySetItsOwnAttributes)
{
    Counter ticks;
    int id = NewAsyncTimer(0.01, -1, 1, ReshapeTick, &ticks);
    EXPECT_TRUE(ticks.WaitAtLeast(5));
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtOk);
    EXPECT_EQ(gAttributeFailures.load(), 0);
}

// The result is stored before ticks is raised, so a test that has seen one tick can read it.
struct SelfDiscard {
    Counter ticks;
    std::atomic<int> result{1};
};

int DiscardOwnTimer(int, int timerId, int, void *data, int, int)
{
    auto *s = static_cast<SelfDiscard *>(data);
    // Here the discard cannot wait for the running tick, because it is called from that very tick.
    s->result = DiscardAsyncTimer(timerId);
    s->ticks.Add();
    return 0;
}

TEST_F(AsyncTimer, DiscardInsideItsOwnTickEndsTheTimer)
{
    SelfDiscard s;
    int id = NewAsyncTimer(0.01, -1, 1, DiscardOwnTimer, &s);
    ASSERT_TRUE(s.ticks.WaitAtLeast(1));
    EXPECT_EQ(s.result.load(), kCmtOk);
    // Twenty intervals without a second tick show that the timer ended with the tick that
    // discarded it.
    EXPECT_FALSE(s.ticks.WaitAtLeast(2, 0.2));
    // The id is already dead after the discard in the callback, so a second discard is refused.
    EXPECT_EQ(DiscardAsyncTimer(id), kCmtErrBadFunctionId);
}

TEST_F(AsyncTimer, DiscardFromAnotherThreadWaitsForTheRunningTick)
{
    Gate hold;
    TickLog log;
    log.hold = &hold;
    int id = NewAsyncTimer(0.01, -1, 1, LogTick, &log);
    ASSERT_TRUE(log.entered.WaitAtLeast(1));
    Counter returned;
    // Plain ints written by the discarder thread; they are compared only after the join.
    int rc = 1;
    int ticksAtReturn = -1;
    std::thread discarder([&] {
        rc = DiscardAsyncTimer(id);
        // Sampled right after the discard returns: 1 if the held tick had ended by then, 0 if the
        // discard came back early.
        ticksAtReturn = log.ticks.Get();
        returned.Add();
    });
    // While the gate is closed the tick cannot end, so the discard has to be blocked still.
    EXPECT_FALSE(returned.WaitAtLeast(1, 0.1));
    hold.Open();
    ASSERT_TRUE(returned.WaitAtLeast(1));
    discarder.join();
    EXPECT_EQ(rc, kCmtOk);
    EXPECT_EQ(ticksAtReturn, 1);  // the held tick had ended
    EXPECT_FALSE(log.entered.WaitAtLeast(2, 0.2));
}

int Ignore(int, int, int, void *, int, int)
{
    return 0;
}

TEST_F(AsyncTimer, StaleIdsAndBadArgumentsAreRefused)
{
    int stale = NewAsyncTimer(10.0, -1, 0, Ignore, nullptr);
    ASSERT_GT(stale, 0);
    ASSERT_EQ(DiscardAsyncTimer(stale), kCmtOk);
    int live = NewAsyncTimer(10.0, -1, 0, Ignore, nullptr);
    // A discarded id is not handed out again at once, so the calls with the stale id below cannot
    // reach the live timer.
    ASSERT_GT(live, stale);
    double value = -1;

    // The calls run while the array is being filled, in the order written. By the time the loop
    // compares results, all of them have had their effect on value and on the live timer.
    struct Case {
        const char *what;
        int got;
        int want;
    } cases[] = {
        {"zero interval", NewAsyncTimer(0.0, -1, 1, Ignore, nullptr), kCmtErrBadArgument},
        {"negative interval", NewAsyncTimer(-1.0, -1, 1, Ignore, nullptr), kCmtErrBadArgument},
        {"NaN interval", NewAsyncTimer(NAN, -1, 1, Ignore, nullptr), kCmtErrBadArgument},
        {"endless interval", NewAsyncTimer(INFINITY, -1, 1, Ignore, nullptr), kCmtErrBadArgument},
        {"null callback", NewAsyncTimer(0.1, -1, 1, nullptr, nullptr), kCmtErrBadArgument},
        {"discard stale id", DiscardAsyncTimer(stale), kCmtErrBadFunctionId},
        {"discard id never issued", DiscardAsyncTimer(0x7fff0000), kCmtErrBadFunctionId},
        {"set on stale id", SetAsyncTimerAttribute(stale, ASYNC_ATTR_ENABLED, 1), kCmtErrBadFunctionId},
        {"get on stale id", GetAsyncTimerAttribute(stale, ASYNC_ATTR_ENABLED, &value), kCmtErrBadFunctionId},
        {"set unknown attribute", SetAsyncTimerAttribute(live, 99, 1), kCmtErrBadArgument},
        {"get unknown attribute", GetAsyncTimerAttribute(live, 99, &value), kCmtErrBadArgument},
        {"zero interval attribute", SetAsyncTimerAttribute(live, ASYNC_ATTR_INTERVAL, 0), kCmtErrBadArgument},
        {"negative interval attribute", SetAsyncTimerAttribute(live, ASYNC_ATTR_INTERVAL, -0.5), kCmtErrBadArgument},
        {"get without value", GetAsyncTimerAttribute(live, ASYNC_ATTR_INTERVAL, nullptr), kCmtErrBadArgument},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    // The refused reads must leave the output as it was.
    EXPECT_EQ(value, -1);

    // The live timer kept its attributes.
    EXPECT_EQ(Attribute(live, ASYNC_ATTR_INTERVAL), 10.0);
    // Still off, so the attempt to enable the stale id did not touch this timer.
    EXPECT_EQ(Attribute(live, ASYNC_ATTR_ENABLED), 0.0);
    EXPECT_EQ(DiscardAsyncTimer(live), kCmtOk);
}

}  // namespace
