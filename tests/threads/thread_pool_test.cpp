// Thread pools: scheduling, waiting, releasing ids, pools of one's own.
#include "platform/threads/threads.h"
#include "tests/threads/sync_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

using threads_test::Counter;
using threads_test::Gate;

// Tests scheduling, waiting, releasing ids and creating or discarding pools, on the default pool
// and on pools a test makes itself. Tests hand a pool function a pointer to data on their own
// stack, so the function must have finished, through a wait or a discard, before that data goes
// away. Functions held at a closed gate let a test see how many run together, and short timed
// waits check that something does not happen. Results written on a pool thread are read after a
// wait or a counter has put the two threads in order.
int Noop(void *)
{
    return 0;
}

// Blocks until its gate opens; counts how many run at once.
struct Blocker {
    Gate gate;
    Counter started;
    Counter ended;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
};

// Records its arrival, holds its pool thread until the gate opens, then records its end. The gate
// wait is bounded by kBound, so a test that never opens the gate still gets its threads back.
int RunBlocker(void *data)
{
    auto *b = static_cast<Blocker *>(data);
    // fetch_add returns the count before this function joined, so one more is the number running
    // now, this one included.
    int now = b->running.fetch_add(1) + 1;
    int most = b->mostAtOnce.load();
    // Raises the maximum without losing a larger value stored by another thread. A failed exchange
    // reloads most: with now at 2 and most read as 1, if another thread stores 3 first, most
    // becomes 3 and the loop ends.
    while (now > most && !b->mostAtOnce.compare_exchange_weak(most, now)) {
    }
    // Comes after the maximum is updated, so a test that has seen n starts also sees the peak
    // those n produced.
    b->started.Add();
    b->gate.Wait();
    // Running is lowered before ended is raised, so once ended shows all functions, none of them
    // still counts as running.
    b->running.fetch_sub(1);
    b->ended.Add();
    return 0;
}

TEST(ThreadPool, WaitReturnsOnlyAfterTheFunctionReturned)
{
    Blocker b;
    CmtThreadFunctionID id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, RunBlocker, &b, &id), kCmtOk);
    ASSERT_TRUE(b.started.WaitAtLeast(1));
    std::atomic<bool> waited{false};
    std::thread waiter([&] {
        EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtOk);
        // The function's last step happened before the wait ended.
        EXPECT_EQ(b.ended.Get(), 1);
        waited = true;
    });
    // These two checks need the gate shut: for 0.1 s neither the function nor the waiter may
    // finish. The function is known to be running by then, since started was awaited above.
    EXPECT_FALSE(b.ended.WaitAtLeast(1, 0.1));
    EXPECT_FALSE(waited.load());
    b.gate.Open();
    waiter.join();
    EXPECT_TRUE(waited.load());
    // A finished, unreleased function is waited for at once.
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtOk);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
}

// The function reads its id from the caller's variable and releases it.
struct SelfRelease {
    CmtThreadFunctionID id = -1;
    CmtThreadFunctionID seen = 0;
    int releaseResult = 1;
    int secondRelease = 1;
    Counter done;
};

// Schedule receives the address of s->id as its out parameter, so this works only if the id is
// stored before the function starts. The second release must fail because the first already gave
// the id up.
int ReleaseOwnId(void *data)
{
    auto *s = static_cast<SelfRelease *>(data);
    s->seen = s->id;
    s->releaseResult = CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, s->id);
    s->secondRelease = CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, s->id);
    // Raised last: the test reads the other fields after waiting on done, and the counter's mutex
    // makes the earlier writes visible to it.
    s->done.Add();
    return 0;
}

TEST(ThreadPool, FunctionReadsAndReleasesItsOwnId)
{
    for (int round = 0; round < 50; ++round) {
        SelfRelease s;
        ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, ReleaseOwnId, &s, &s.id), kCmtOk);
        ASSERT_TRUE(s.done.WaitAtLeast(1));
        // Released while running: waited for if still running, unknown once returned.
        int rc = CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, s.id, 0);
        EXPECT_TRUE(rc == kCmtOk || rc == kCmtErrBadFunctionId) << rc;
        // Whichever result the first wait gave, the function has returned by now, so the id must
        // be unknown. That also lets s be destroyed at the end of the round.
        EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, s.id, 0),
                  kCmtErrBadFunctionId);
        EXPECT_EQ(s.seen, s.id);
        EXPECT_EQ(s.releaseResult, kCmtOk);
        EXPECT_EQ(s.secondRelease, kCmtErrBadFunctionId);
    }
}

// A waiter that started before a self-release keeps waiting for the return.
TEST(ThreadPool, WaitOutlastsSelfReleaseOfARunningFunction)
{
    struct Data {
        CmtThreadFunctionID id = -1;
        Gate released;
        Gate finish;
        Counter ended;
    } d;
    auto fn = [](void *p) -> int {
        auto *d = static_cast<Data *>(p);
        // Releases the id while the function still runs. The released gate opens only afterwards,
        // so the main thread starts its wait on an id that has already been given up.
        CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, d->id);
        d->released.Open();
        d->finish.Wait();
        d->ended.Add();
        return 0;
    };
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fn, &d, &d.id), kCmtOk);
    ASSERT_TRUE(d.released.Wait());
    // Runs beside the main thread's wait below: it first checks for 0.1 s that the function does
    // not end, then lets it finish. If the wait returned early, the ended count read after it
    // would be 0 instead of 1.
    std::thread opener([&] {
        EXPECT_FALSE(d.ended.WaitAtLeast(1, 0.1));
        d.finish.Open();
    });
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, d.id, 0), kCmtOk);
    EXPECT_EQ(d.ended.Get(), 1);
    opener.join();
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, d.id, 0),
              kCmtErrBadFunctionId);
}

TEST(ThreadPool, IdIsReleasedOnceAndThenUnknown)
{
    CmtThreadFunctionID id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, Noop, nullptr, &id), kCmtOk);
    ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtOk);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtErrBadFunctionId);
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0),
              kCmtErrBadFunctionId);
    // The event option must not change the answer for an unknown id.
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                                     OPT_TP_PROCESS_EVENTS_WHILE_WAITING),
              kCmtErrBadFunctionId);
}

TEST(ThreadPool, IdsAreNeverReused)
{
    std::vector<CmtThreadFunctionID> ids;
    for (int i = 0; i < 200; ++i) {
        CmtThreadFunctionID id = -1;
        ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, Noop, nullptr, &id), kCmtOk);
        ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtOk);
        ASSERT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
        ids.push_back(id);
    }
    std::set<CmtThreadFunctionID> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    // Ids must rise strictly, which is stronger than being distinct. With the first above 0, all
    // 200 are positive, so the initial -1 cannot be mistaken for an issued id.
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_GT(ids[i], ids[i - 1]);
    EXPECT_GT(ids.front(), 0);
}

TEST(ThreadPool, WaitingForOwnIdFails)
{
    struct Data {
        CmtThreadFunctionID id = -1;
        int rc = 1;
    } d;
    auto fn = [](void *p) -> int {
        auto *d = static_cast<Data *>(p);
        // Waiting here for its own return could never end, so the call must refuse with an error.
        // The function then returns normally and its id stays valid for the wait and the release
        // below.
        d->rc = CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, d->id, 0);
        return 0;
    };
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fn, &d, &d.id), kCmtOk);
    ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, d.id, 0), kCmtOk);
    EXPECT_EQ(d.rc, kCmtErrBadArgument);
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, d.id), kCmtOk);
}

TEST(ThreadPool, BadArgumentsAreRefused)
{
    // Finished but not released, so the id is still known to the default pool. Cases that use it
    // therefore fail for the reason they name, not because the id is gone.
    CmtThreadFunctionID issued = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, Noop, nullptr, &issued), kCmtOk);
    ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, issued, 0), kCmtOk);
    // A second real pool, needed to tell an id of another pool (kCmtErrBadFunctionId) from an
    // unknown pool (kCmtErrBadPool).
    CmtThreadPoolHandle own = 0;
    ASSERT_EQ(CmtNewThreadPool(1, &own), kCmtOk);
    const int kNoPool = 0x7fff0000;
    const int kNoId = 0x7fff0000;

    // The calls are made while this table is being filled, in the order written; the loop below
    // only compares the stored results. A new case must leave issued and own in place for the
    // cases and the checks that follow.
    struct Case {
        const char *what;
        int got;
        int want;
    } cases[] = {
        {"schedule null function", CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, nullptr, nullptr, nullptr),
         kCmtErrBadArgument},
        {"schedule on unknown pool", CmtScheduleThreadPoolFunction(kNoPool, Noop, nullptr, nullptr), kCmtErrBadPool},
        {"wait with unknown option", CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, issued, 2),
         kCmtErrBadArgument},
        {"wait on unknown pool", CmtWaitForThreadPoolFunctionCompletion(kNoPool, issued, 0), kCmtErrBadPool},
        {"wait for id never issued", CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, kNoId, 0),
         kCmtErrBadFunctionId},
        {"wait for id of another pool", CmtWaitForThreadPoolFunctionCompletion(own, issued, 0), kCmtErrBadFunctionId},
        {"release id never issued", CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, kNoId),
         kCmtErrBadFunctionId},
        {"release id of another pool", CmtReleaseThreadPoolFunctionID(own, issued), kCmtErrBadFunctionId},
        {"release on unknown pool", CmtReleaseThreadPoolFunctionID(kNoPool, issued), kCmtErrBadPool},
        {"new pool without handle", CmtNewThreadPool(2, nullptr), kCmtErrBadArgument},
        {"processors without count", CmtGetNumProcessors(nullptr), kCmtErrBadArgument},
        {"discard default pool", CmtDiscardThreadPool(DEFAULT_THREAD_POOL_HANDLE), kCmtErrBadArgument},
        {"discard unknown pool", CmtDiscardThreadPool(kNoPool), kCmtErrBadPool},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    // Nothing changed: the issued id is still there to release, once.
    EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, issued), kCmtOk);
    EXPECT_EQ(CmtDiscardThreadPool(own), kCmtOk);
}

TEST(ThreadPool, ProcessorCountIsPositive)
{
    int n = 0;
    ASSERT_EQ(CmtGetNumProcessors(&n), kCmtOk);
    EXPECT_GE(n, 1);
}

TEST(ThreadPool, OwnPoolQueuesFunctionsBeyondItsThreads)
{
    CmtThreadPoolHandle pool = 0;
    ASSERT_EQ(CmtNewThreadPool(2, &pool), kCmtOk);
    EXPECT_NE(pool, DEFAULT_THREAD_POOL_HANDLE);
    Blocker b;
    // Five functions on two threads: two start and hold both threads at the gate, three stay
    // queued.
    std::vector<CmtThreadFunctionID> ids(5, -1);
    for (CmtThreadFunctionID &id : ids)
        ASSERT_EQ(CmtScheduleThreadPoolFunction(pool, RunBlocker, &b, &id), kCmtOk);
    ASSERT_TRUE(b.started.WaitAtLeast(2));
    // A third start within 0.2 s would mean the limit of 2 was passed. Once open, the gate stays
    // open, so the queued functions then run straight through.
    EXPECT_FALSE(b.started.WaitAtLeast(3, 0.2));
    b.gate.Open();
    for (CmtThreadFunctionID id : ids) {
        EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(pool, id, 0), kCmtOk);
        EXPECT_EQ(CmtReleaseThreadPoolFunctionID(pool, id), kCmtOk);
    }
    EXPECT_EQ(b.ended.Get(), 5);
    EXPECT_EQ(b.mostAtOnce.load(), 2);
    EXPECT_EQ(CmtDiscardThreadPool(pool), kCmtOk);
}

TEST(ThreadPool, DefaultPoolGrowsBeyondTheProcessorCount)
{
    int processors = 0;
    ASSERT_EQ(CmtGetNumProcessors(&processors), kCmtOk);
    // More blockers than processors: with 8 processors, 12 are scheduled. They hold their threads
    // until the gate opens, so started reaches 12 only if the default pool runs all 12 together.
    const int n = processors + 4;
    Blocker b;
    std::vector<CmtThreadFunctionID> ids(n, -1);
    for (CmtThreadFunctionID &id : ids)
        ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, RunBlocker, &b, &id), kCmtOk);
    // All run at once: none waits for another to end.
    EXPECT_TRUE(b.started.WaitAtLeast(n));
    b.gate.Open();
    for (CmtThreadFunctionID id : ids) {
        EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id, 0), kCmtOk);
        EXPECT_EQ(CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id), kCmtOk);
    }
}

TEST(ThreadPool, DiscardWaitsForRunningAndQueuedFunctions)
{
    CmtThreadPoolHandle pool = 0;
    ASSERT_EQ(CmtNewThreadPool(1, &pool), kCmtOk);
    Blocker b;
    CmtThreadFunctionID first = -1, second = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(pool, RunBlocker, &b, &first), kCmtOk);
    // The pool has one thread, held by the first blocker, so this one is still queued when the
    // discard begins.
    ASSERT_EQ(CmtScheduleThreadPoolFunction(pool, RunBlocker, &b, &second), kCmtOk);
    ASSERT_TRUE(b.started.WaitAtLeast(1));
    Counter discarded;
    int rc = 1;
    std::thread discarder([&] {
        rc = CmtDiscardThreadPool(pool);
        discarded.Add();
    });
    // The discard must not return while the gate is shut, as one function is running and one is
    // waiting its turn.
    EXPECT_FALSE(discarded.WaitAtLeast(1, 0.1));
    b.gate.Open();
    ASSERT_TRUE(discarded.WaitAtLeast(1));
    discarder.join();
    EXPECT_EQ(rc, kCmtOk);
    // A count of 2 shows that the queued function was run and not dropped. The ids were never
    // released, which does not stop the discard.
    EXPECT_EQ(b.ended.Get(), 2);
    EXPECT_EQ(CmtScheduleThreadPoolFunction(pool, Noop, nullptr, nullptr), kCmtErrBadPool);
    EXPECT_EQ(CmtWaitForThreadPoolFunctionCompletion(pool, first, 0), kCmtErrBadPool);
    EXPECT_EQ(CmtDiscardThreadPool(pool), kCmtErrBadPool);
}

TEST(ThreadPool, DiscardFromInsideThePoolIsBusy)
{
    struct Data {
        CmtThreadPoolHandle pool = 0;
        int rc = 1;
    } d;
    ASSERT_EQ(CmtNewThreadPool(1, &d.pool), kCmtOk);
    auto fn = [](void *p) -> int {
        auto *d = static_cast<Data *>(p);
        // Discard waits for running functions, so from inside the pool it would wait for its own
        // caller. It must answer busy and leave the pool usable, as the later discard from outside
        // shows.
        d->rc = CmtDiscardThreadPool(d->pool);
        return 0;
    };
    CmtThreadFunctionID id = -1;
    ASSERT_EQ(CmtScheduleThreadPoolFunction(d.pool, fn, &d, &id), kCmtOk);
    ASSERT_EQ(CmtWaitForThreadPoolFunctionCompletion(d.pool, id, 0), kCmtOk);
    EXPECT_EQ(d.rc, kCmtErrBusy);
    EXPECT_EQ(CmtDiscardThreadPool(d.pool), kCmtOk);
}

TEST(ThreadPool, NewPoolWithoutLimitUsesTheProcessorCount)
{
    int processors = 0;
    ASSERT_EQ(CmtGetNumProcessors(&processors), kCmtOk);
    CmtThreadPoolHandle pool = 0;
    ASSERT_EQ(CmtNewThreadPool(0, &pool), kCmtOk);
    Blocker b;
    // One more than the expected thread count: with 4 processors, 5 are scheduled, 4 start and the
    // fifth waits for the gate.
    std::vector<CmtThreadFunctionID> ids(processors + 1, -1);
    for (CmtThreadFunctionID &id : ids)
        ASSERT_EQ(CmtScheduleThreadPoolFunction(pool, RunBlocker, &b, &id), kCmtOk);
    ASSERT_TRUE(b.started.WaitAtLeast(processors));
    EXPECT_FALSE(b.started.WaitAtLeast(processors + 1, 0.2));
    b.gate.Open();
    // The discard stands in for waiting on each id: it returns after all the functions have ended,
    // so the counts below are final and b can be destroyed.
    EXPECT_EQ(CmtDiscardThreadPool(pool), kCmtOk);
    EXPECT_EQ(b.ended.Get(), processors + 1);
    EXPECT_EQ(b.mostAtOnce.load(), processors);
}

}  // namespace
