// Thread pools: the default pool and pools of one's own, function ids, waits.
//
// One lock guards every pool and every function record. A pool starts a
// worker when a function finds no free one (up to the pool's maximum; the
// default pool has none), and workers stay until their pool is discarded.
#include "platform/threads/event_wait.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

struct PoolFunction {
    CmtThreadFunctionID id = 0;
    CmtThreadPoolHandle pool = 0;
    ThreadFunctionPtr fn = nullptr;
    void *data = nullptr;
    std::atomic<int> done{0};  // read by the event hook's predicate without the lock
    bool released = false;
};
using FunctionRef = std::shared_ptr<PoolFunction>;

struct Pool {
    CmtThreadPoolHandle handle = 0;
    int maxThreads = 0;  // 0: no limit
    int idle = 0;        // workers waiting for work
    bool closing = false;
    std::deque<FunctionRef> queue;
    std::condition_variable work;
    std::vector<std::thread> workers;
};

struct PoolState {
    std::mutex lock;
    std::condition_variable finished;  // some function has returned
    std::map<CmtThreadPoolHandle, std::unique_ptr<Pool>> pools;
    // Issued ids until they are both released and returned.
    std::map<CmtThreadFunctionID, FunctionRef> functions;
    CmtThreadPoolHandle nextPool = DEFAULT_THREAD_POOL_HANDLE + 1;
    CmtThreadFunctionID nextId = 1;
};

// Never destroyed: workers of the default pool live until the process ends.
PoolState &Pools()
{
    static PoolState *state = [] {
        auto *s = new PoolState;
        auto pool = std::make_unique<Pool>();
        pool->handle = DEFAULT_THREAD_POOL_HANDLE;
        s->pools.emplace(DEFAULT_THREAD_POOL_HANDLE, std::move(pool));
        return s;
    }();
    return *state;
}

thread_local const Pool *tPool = nullptr;          // pool of the calling worker
thread_local CmtThreadFunctionID tFunctionId = 0;  // function the caller runs in

// The pool behind a handle; null for a handle never issued or discarded.
// With the lock held.
Pool *FindPool(PoolState &s, CmtThreadPoolHandle handle)
{
    auto it = s.pools.find(handle);
    return it == s.pools.end() ? nullptr : it->second.get();
}

// The function record of id in pool; null when the id is unknown there.
// With the lock held.
FunctionRef FindFunction(PoolState &s, CmtThreadPoolHandle pool, CmtThreadFunctionID id)
{
    auto it = s.functions.find(id);
    if (it == s.functions.end() || it->second->pool != pool)
        return nullptr;
    return it->second;
}

int FunctionDone(void *ctx)
{
    return static_cast<PoolFunction *>(ctx)->done.load();
}

// A worker: runs the pool's queued functions until the pool closes.
void WorkerLoop(Pool *pool)
{
    PoolState &s = Pools();
    tPool = pool;
    std::unique_lock<std::mutex> lk(s.lock);
    for (;;) {
        if (pool->queue.empty()) {
            if (pool->closing)
                break;
            ++pool->idle;
            pool->work.wait(lk, [pool] { return !pool->queue.empty() || pool->closing; });
            --pool->idle;
            continue;
        }
        FunctionRef f = std::move(pool->queue.front());
        pool->queue.pop_front();
        tFunctionId = f->id;
        lk.unlock();
        f->fn(f->data);
        lk.lock();
        tFunctionId = 0;
        f->done.store(1);
        if (f->released)
            s.functions.erase(f->id);
        s.finished.notify_all();
        lk.unlock();
        PlatformWakeEventWaiters();
        lk.lock();
    }
}

}  // namespace

int CmtNewThreadPool(int maxThreads, CmtThreadPoolHandle *pool)
{
    if (pool == nullptr)
        return kCmtErrBadArgument;
    if (maxThreads <= 0)
        CmtGetNumProcessors(&maxThreads);
    PoolState &s = Pools();
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.nextPool == INT_MAX)
        return kCmtErrNoResources;
    try {
        auto p = std::make_unique<Pool>();
        p->handle = s.nextPool;
        p->maxThreads = maxThreads;
        s.pools.emplace(p->handle, std::move(p));
    } catch (const std::bad_alloc &) {
        return kCmtErrNoResources;
    }
    *pool = s.nextPool++;
    return kCmtOk;
}

int CmtDiscardThreadPool(CmtThreadPoolHandle pool)
{
    if (pool == DEFAULT_THREAD_POOL_HANDLE)
        return kCmtErrBadArgument;
    PoolState &s = Pools();
    std::unique_lock<std::mutex> lk(s.lock);
    Pool *p = FindPool(s, pool);
    if (p == nullptr || p->closing)
        return kCmtErrBadPool;
    if (tPool == p)
        return kCmtErrBusy;  // waiting for ourselves would never end
    p->closing = true;
    p->work.notify_all();
    std::vector<std::thread> workers = std::move(p->workers);
    lk.unlock();
    // Workers run what is queued, then end.
    for (std::thread &w : workers)
        w.join();
    lk.lock();
    for (auto it = s.functions.begin(); it != s.functions.end();) {
        if (it->second->pool == pool)
            it = s.functions.erase(it);
        else
            ++it;
    }
    s.pools.erase(pool);
    return kCmtOk;
}

int CmtScheduleThreadPoolFunction(CmtThreadPoolHandle pool, ThreadFunctionPtr fn, void *data,
                                  CmtThreadFunctionID *id)
{
    if (fn == nullptr)
        return kCmtErrBadArgument;
    PoolState &s = Pools();
    std::lock_guard<std::mutex> lk(s.lock);
    Pool *p = FindPool(s, pool);
    if (p == nullptr || p->closing)
        return kCmtErrBadPool;
    if (s.nextId == INT_MAX)
        return kCmtErrNoResources;
    FunctionRef f;
    try {
        f = std::make_shared<PoolFunction>();
        f->id = s.nextId;
        f->pool = pool;
        f->fn = fn;
        f->data = data;
        bool noFreeWorker = p->idle <= static_cast<int>(p->queue.size());
        bool mayStart = p->maxThreads == 0 || static_cast<int>(p->workers.size()) < p->maxThreads;
        if (noFreeWorker && mayStart) {
            // The new worker waits for the lock, so it sees the queued function.
            p->workers.emplace_back(WorkerLoop, p);
        }
        s.functions.emplace(f->id, f);
    } catch (const std::exception &) {
        return kCmtErrNoResources;
    }
    ++s.nextId;
    // Written under the lock that the worker takes before it runs fn.
    if (id != nullptr)
        *id = f->id;
    p->queue.push_back(std::move(f));
    p->work.notify_one();
    return kCmtOk;
}

int CmtWaitForThreadPoolFunctionCompletion(CmtThreadPoolHandle pool, CmtThreadFunctionID id,
                                           int options)
{
    if ((options & ~OPT_TP_PROCESS_EVENTS_WHILE_WAITING) != 0)
        return kCmtErrBadArgument;
    PoolState &s = Pools();
    std::unique_lock<std::mutex> lk(s.lock);
    if (FindPool(s, pool) == nullptr)
        return kCmtErrBadPool;
    FunctionRef f = FindFunction(s, pool, id);
    if (f == nullptr)
        return kCmtErrBadFunctionId;
    if (f->id == tFunctionId)
        return kCmtErrBadArgument;
    if (f->done.load())
        return kCmtOk;
    if ((options & OPT_TP_PROCESS_EVENTS_WHILE_WAITING) != 0) {
        lk.unlock();
        if (ThrServeUntilDone(FunctionDone, f.get()))
            return kCmtOk;
        lk.lock();
    }
    s.finished.wait(lk, [&f] { return f->done.load() != 0; });
    return kCmtOk;
}

int CmtReleaseThreadPoolFunctionID(CmtThreadPoolHandle pool, CmtThreadFunctionID id)
{
    PoolState &s = Pools();
    std::lock_guard<std::mutex> lk(s.lock);
    if (FindPool(s, pool) == nullptr)
        return kCmtErrBadPool;
    FunctionRef f = FindFunction(s, pool, id);
    if (f == nullptr || f->released)
        return kCmtErrBadFunctionId;
    f->released = true;
    if (f->done.load())
        s.functions.erase(id);
    return kCmtOk;
}

int CmtGetNumProcessors(int *count)
{
    if (count == nullptr)
        return kCmtErrBadArgument;
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    *count = n >= 1 && n <= INT_MAX ? static_cast<int>(n) : 1;
    return kCmtOk;
}
