// Asynchronous timers: one timer thread runs every timer's ticks, one at a time.
//
// A timer's ticks fall due on a grid of its interval. The thread sleeps until
// the earliest due tick of an enabled timer; a tick that falls due while its
// timer is disabled, while callbacks are suspended or while the timer's
// previous tick still runs is skipped, and the timer waits for the next grid
// point after now.
#include "platform/threads/threads.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMaxIntervalSeconds = 1e9;

struct AsyncTimer {
    double interval = 0;          // seconds, as set
    Clock::duration period{};     // the interval in clock ticks, at least 1 µs
    int count = -1;               // ticks of one run; < 0 without end
    int left = 0;                 // ticks left in the current run
    bool enabled = false;
    AsyncTimerCallbackPtr callback = nullptr;
    void *data = nullptr;
    Clock::time_point due;
};

struct TimerState {
    std::mutex lock;
    std::condition_variable changed;    // wakes the timer thread
    std::condition_variable tickEnded;  // wakes discarders waiting for a tick
    std::map<int, AsyncTimer> timers;
    bool suspended = false;
    bool threadStarted = false;
    std::thread::id threadId;
    int running = 0;  // id of the timer whose tick runs, 0 for none
    int nextId = 1;
};

// Never destroyed: the timer thread lives until the process ends.
TimerState &Timers()
{
    static TimerState *state = new TimerState;
    return *state;
}

bool IntervalValid(double seconds)
{
    return seconds > 0.0 && seconds <= kMaxIntervalSeconds;  // false for NaN
}

Clock::duration PeriodOf(double seconds)
{
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return std::max<Clock::duration>(period, std::chrono::microseconds(1));
}

// Moves a due time that has passed to the first grid point after now: the
// ticks in between are dropped.
void SkipPast(AsyncTimer &t, Clock::time_point now)
{
    if (t.due > now)
        return;
    auto late = (now - t.due) / t.period;
    t.due += (late + 1) * t.period;
}

void SetEnabled(TimerState &s, AsyncTimer &t, bool on)
{
    if (on == t.enabled)
        return;
    t.enabled = on;
    if (!on)
        return;
    if (t.count >= 0 && t.left == 0) {
        t.left = t.count;
        if (t.left == 0) {
            t.enabled = false;
            return;
        }
    }
    SkipPast(t, Clock::now());
    s.changed.notify_one();
}

void SetInterval(TimerState &s, AsyncTimer &t, double seconds)
{
    t.interval = seconds;
    t.period = PeriodOf(seconds);
    t.due = Clock::now() + t.period;
    s.changed.notify_one();
}

void TimerThread()
{
    TimerState &s = Timers();
    std::unique_lock<std::mutex> lk(s.lock);
    for (;;) {
        Clock::time_point now = Clock::now();
        int dueId = 0;
        Clock::time_point dueAt = Clock::time_point::max();
        Clock::time_point wakeAt = Clock::time_point::max();
        if (!s.suspended) {
            for (auto &[id, t] : s.timers) {
                if (!t.enabled)
                    continue;
                if (t.due <= now) {
                    if (t.due < dueAt) {
                        dueAt = t.due;
                        dueId = id;
                    }
                } else if (t.due < wakeAt) {
                    wakeAt = t.due;
                }
            }
        }
        if (dueId == 0) {
            if (wakeAt == Clock::time_point::max())
                s.changed.wait(lk);
            else
                s.changed.wait_until(lk, wakeAt);
            continue;
        }
        AsyncTimer &t = s.timers[dueId];
        SkipPast(t, now);
        if (t.left > 0 && --t.left == 0)
            t.enabled = false;
        AsyncTimerCallbackPtr callback = t.callback;
        void *data = t.data;
        s.running = dueId;
        lk.unlock();
        callback(0, dueId, EVENT_TIMER_TICK, data, 0, 0);
        lk.lock();
        s.running = 0;
        // Ticks that fell due while this one ran are dropped.
        auto it = s.timers.find(dueId);
        if (it != s.timers.end())
            SkipPast(it->second, Clock::now());
        s.tickEnded.notify_all();
    }
}

// The timer behind id, or null. With the lock held.
AsyncTimer *FindTimer(TimerState &s, int timerId)
{
    auto it = s.timers.find(timerId);
    return it == s.timers.end() ? nullptr : &it->second;
}

int SetAttribute(int timerId, int attribute, double value)
{
    TimerState &s = Timers();
    std::lock_guard<std::mutex> lk(s.lock);
    AsyncTimer *t = FindTimer(s, timerId);
    if (t == nullptr)
        return kCmtErrBadFunctionId;
    switch (attribute) {
    case ASYNC_ATTR_ENABLED:
        if (std::isnan(value))
            return kCmtErrBadArgument;
        SetEnabled(s, *t, value != 0.0);
        return kCmtOk;
    case ASYNC_ATTR_INTERVAL:
        if (!IntervalValid(value))
            return kCmtErrBadArgument;
        SetInterval(s, *t, value);
        return kCmtOk;
    default:
        return kCmtErrBadArgument;
    }
}

}  // namespace

int NewAsyncTimer(double intervalSeconds, int count, int initialState, AsyncTimerCallbackPtr callback,
                  void *callbackData)
{
    if (!IntervalValid(intervalSeconds) || callback == nullptr)
        return kCmtErrBadArgument;
    TimerState &s = Timers();
    std::lock_guard<std::mutex> lk(s.lock);
    if (s.nextId == INT_MAX)
        return kCmtErrNoResources;
    if (!s.threadStarted) {
        try {
            std::thread th(TimerThread);
            s.threadId = th.get_id();
            th.detach();
        } catch (const std::system_error &) {
            return kCmtErrNoResources;
        }
        s.threadStarted = true;
    }
    AsyncTimer t;
    t.interval = intervalSeconds;
    t.period = PeriodOf(intervalSeconds);
    t.count = count < 0 ? -1 : count;
    t.left = count < 0 ? 0 : count;
    t.enabled = initialState != 0 && count != 0;
    t.callback = callback;
    t.data = callbackData;
    t.due = Clock::now() + t.period;
    int id = s.nextId++;
    s.timers.emplace(id, t);
    s.changed.notify_one();
    return id;
}

int DiscardAsyncTimer(int timerId)
{
    TimerState &s = Timers();
    std::unique_lock<std::mutex> lk(s.lock);
    auto it = s.timers.find(timerId);
    if (it == s.timers.end())
        return kCmtErrBadFunctionId;
    s.timers.erase(it);
    // Inside the timer thread (its own tick or another timer's) nothing of
    // this timer runs concurrently; elsewhere let a running tick finish.
    if (std::this_thread::get_id() != s.threadId)
        s.tickEnded.wait(lk, [&s, timerId] { return s.running != timerId; });
    return kCmtOk;
}

int SetAsyncTimerAttribute(int timerId, int attribute, int value)
{
    return SetAttribute(timerId, attribute, static_cast<double>(value));
}

int SetAsyncTimerAttribute(int timerId, int attribute, double value)
{
    return SetAttribute(timerId, attribute, value);
}

int GetAsyncTimerAttribute(int timerId, int attribute, double *value)
{
    if (value == nullptr)
        return kCmtErrBadArgument;
    TimerState &s = Timers();
    std::lock_guard<std::mutex> lk(s.lock);
    AsyncTimer *t = FindTimer(s, timerId);
    if (t == nullptr)
        return kCmtErrBadFunctionId;
    switch (attribute) {
    case ASYNC_ATTR_ENABLED:
        *value = t->enabled ? 1.0 : 0.0;
        return kCmtOk;
    case ASYNC_ATTR_INTERVAL:
        *value = t->interval;
        return kCmtOk;
    default:
        return kCmtErrBadArgument;
    }
}

int SuspendAsyncTimerCallbacks(void)
{
    TimerState &s = Timers();
    std::lock_guard<std::mutex> lk(s.lock);
    s.suspended = true;
    return kCmtOk;
}

int ResumeAsyncTimerCallbacks(void)
{
    TimerState &s = Timers();
    std::lock_guard<std::mutex> lk(s.lock);
    if (!s.suspended)
        return kCmtOk;
    s.suspended = false;
    Clock::time_point now = Clock::now();
    for (auto &[id, t] : s.timers)
        SkipPast(t, now);
    s.changed.notify_one();
    return kCmtOk;
}
