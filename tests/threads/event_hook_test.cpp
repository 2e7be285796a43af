// Waiting while user-interface events are served, through a fake event hook.
#include "platform/threads/threads.h"
#include "tests/threads/sync_helpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using threads_test::Counter;
using threads_test::Gate;
using Clock = std::chrono::steady_clock;

// A stand-in for the user-interface model: an event queue served by
// serveUntil on the thread that counts as the user-interface thread.
struct FakeUi {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::function<void()>> events;
    unsigned generation = 0;  // raised by every post and wake
    int serveCalls = 0;
    int served = 0;
    Counter wakes;
    std::thread::id uiThread;
};

// The hook functions and Post reach the model through this pointer, since their signatures carry
// none. It is set between SetUp and TearDown and null otherwise, so none of them may run outside
// that span.
FakeUi *gUi = nullptr;

// Repeats three steps: ask done, run one queued event, or sleep until the generation moves. Since
// done is asked before the queue is looked at, events still queued when it turns true stay
// unserved.
void FakeServeUntil(PlatformDonePredicate done, void *ctx, double maxSeconds)
{
    FakeUi &ui = *gUi;
    // A negative limit means no deadline, held as the largest time point; 0.3 gives a deadline 300
    // ms from now.
    Clock::time_point deadline = maxSeconds < 0
        ? Clock::time_point::max()
        : Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(maxSeconds));
    std::unique_lock<std::mutex> lk(ui.m);
    ++ui.serveCalls;
    for (;;) {
        // Read before done is asked: a wake that lands between that answer and the sleep makes
        // generation differ from seen, so the wait ends at once. Read after done, such a wake
        // could be missed and the wait would sleep on.
        unsigned seen = ui.generation;
        lk.unlock();
        bool finished = done(ctx) != 0;
        lk.lock();
        if (finished)
            return;
        if (!ui.events.empty()) {
            std::function<void()> event = std::move(ui.events.front());
            ui.events.pop_front();
            // The event runs without m, which is not recursive, so it may itself call Post or
            // FakeWake.
            lk.unlock();
            event();
            lk.lock();
            ++ui.served;
            continue;
        }
        auto changed = [&] { return ui.generation != seen; };
        // The wait without a deadline is kept apart, so the largest time point never reaches
        // wait_until. The timed wait gives false only when the deadline passes with generation
        // unchanged; a change seen at the deadline goes round once more.
        if (deadline == Clock::time_point::max())
            ui.cv.wait(lk, changed);
        else if (!ui.cv.wait_until(lk, deadline, changed))
            return;
    }
}

void FakeWake()
{
    {
        // Generation changes under m, so a waiter cannot find it unchanged and then fall asleep
        // after the notify has already gone out.
        std::lock_guard<std::mutex> lk(gUi->m);
        ++gUi->generation;
        gUi->cv.notify_all();
    }
    gUi->wakes.Add();
}

int FakeIsUiThread()
{
    std::lock_guard<std::mutex> lk(gUi->m);
    return std::this_thread::get_id() == gUi->uiThread ? 1 : 0;
}

void Post(std::function<void()> event)
{
    std::lock_guard<std::mutex> lk(gUi->m);
    gUi->events.push_back(std::move(event));
    ++gUi->generation;
    gUi->cv.notify_all();
}

const PlatformEventHook kFakeHook = {FakeServeUntil, FakeWake, FakeIsUiThread};

class EventHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gUi is set before the hook goes in because the hook functions dereference it; TearDown
        // undoes the two in the opposite order. The thread that runs the test becomes the
        // user-interface thread.
        gUi = &ui_;
        ui_.uiThread = std::this_thread::get_id();
        PlatformSetEventHook(&kFakeHook);
    }
    void TearDown() override
    {
        PlatformSetEventHook(nullptr);
        gUi = nullptr;
    }
    int ServeCalls()
    {
        std::lock_guard<std::mutex> lk(ui_.m);
        return ui_.serveCalls;
    }
    int Served()
    {
        std::lock_guard<std::mutex> lk(ui_.m);
        return ui_.served;
    }

    FakeUi ui_;
};

// Posts an event to the user-interface thread and returns once it was served:
// it ends only if the waiter serves events.
struct NeedsUi {
    Gate served;
    bool sawServed = false;
};

int PostAndAwaitUi(void *data)
{
    auto *n = static_cast<NeedsUi *>(data);
    Post([n] { n->served.Open(); });
    // Gives up after kBound seconds, so if nothing serves the event the function still returns,
    // sawServed stays false and the test fails instead of hanging.
    n->sawServed = n->served.Wait();
    return 0;
}

TEST_F(EventHook, WaitOnUiThreadServesEventsUntilTheFunctionReturns)
{
    NeedsUi n;
    CmtThreadFunctionID id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, PostAndAwaitUi, &n, &id), kCmtOk);
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                                     OPT_TP_PROCESS_EVENTS_WHILE_WAITING),
              kCmtOk);
    EXPECT_TRUE(n.sawServed);
    EXPECT_GE(ServeCalls(), 1);
    EXPECT_EQ(Served(), 1);
    // The completion woke the hook.
    EXPECT_TRUE(ui_.wakes.WaitAtLeast(1));
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
}

int WaitForGate(void *data)
{
    static_cast<Gate *>(data)->Wait();
    return 0;
}

TEST_F(EventHook, WaitWithoutTheOptionServesNothing)
{
    // The queued event gives a wrongly made serve something to count; with an empty queue Served
    // would be 0 either way.
    Post([] {});
    Gate gate;
    CmtThreadFunctionID id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, WaitForGate, &gate, &id), kCmtOk);
    std::thread opener([&] { gate.Open(); });
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtOk);
    opener.join();
    EXPECT_EQ(ServeCalls(), 0);
    EXPECT_EQ(Served(), 0);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
}

TEST_F(EventHook, WaitOffTheUiThreadOnlySleeps)
{
    Post([] {});
    Gate gate;
    CmtThreadFunctionID id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, WaitForGate, &gate, &id), kCmtOk);
    int rc = 1;
    std::thread waiter([&] {
        rc = CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                                    OPT_TP_PROCESS_EVENTS_WHILE_WAITING);
    });
    gate.Open();
    waiter.join();
    EXPECT_EQ(rc, kCmtOk);
    EXPECT_EQ(ServeCalls(), 0);
    EXPECT_EQ(Served(), 0);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
}

TEST_F(EventHook, WaitWithoutAHookOnlySleeps)
{
    // Takes out the hook that SetUp installed. gUi stays set, so ServeCalls can still show that
    // the old hook was not called.
    PlatformSetEventHook(nullptr);
    Gate gate;
    CmtThreadFunctionID id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, WaitForGate, &gate, &id), kCmtOk);
    std::thread opener([&] { gate.Open(); });
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                                     OPT_TP_PROCESS_EVENTS_WHILE_WAITING),
              kCmtOk);
    opener.join();
    EXPECT_EQ(ServeCalls(), 0);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
}

TEST_F(EventHook, EveryCompletionWakesTheHook)
{
    for (int i = 1; i <= 3; ++i) {
        CmtThreadFunctionID id = -1;
        ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, [](void *) { return 0; }, nullptr, &id),
                  kCmtOk);
        // The count adds up over the rounds, so round 2 needs a second wake. It is checked before
        // the wait below, so the wake must come without a waiter.
        EXPECT_TRUE(ui_.wakes.WaitAtLeast(i));
        EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtOk);
        EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
    }
}

TEST_F(EventHook, DelayOnUiThreadServesEventsForItsWholeLength)
{
    Post([] {});
    auto start = Clock::now();
    // The event posted above is served during the delay, yet the full 0.3 s must still pass:
    // serving an event does not cut the delay short.
    DelayWithEventProcessing(0.3);
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(took, 0.3);
    EXPECT_GE(ServeCalls(), 1);
    EXPECT_EQ(Served(), 1);
}

TEST_F(EventHook, DelayOffTheUiThreadOnlySleeps)
{
    Post([] {});
    double took = 0;
    std::thread other([&] {
        auto start = Clock::now();
        DelayWithEventProcessing(0.05);
        took = std::chrono::duration<double>(Clock::now() - start).count();
    });
    other.join();
    EXPECT_GE(took, 0.05);
    EXPECT_EQ(ServeCalls(), 0);
    EXPECT_EQ(Served(), 0);
}

TEST_F(EventHook, DelayWithoutPositiveTimeReturnsAtOnce)
{
    // FakeServeUntil takes a negative limit as no deadline, so -1.0 must be turned away before it
    // reaches the hook; ServeCalls staying 0 shows that none of the three values gets there.
    const double cases[] = {0.0, -1.0, NAN};
    for (double seconds : cases) {
        auto start = Clock::now();
        DelayWithEventProcessing(seconds);
        double took = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_LT(took, threads_test::kBound) << seconds;
    }
    EXPECT_EQ(ServeCalls(), 0);
}

}  // namespace
