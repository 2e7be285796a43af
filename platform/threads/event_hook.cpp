// The user-interface event hook, and the delay that serves events.
#include "platform/threads/event_wait.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<const PlatformEventHook *> gHook{nullptr};

// The hook, when the calling thread is the user-interface thread.
const PlatformEventHook *UiHook()
{
    const PlatformEventHook *hook = gHook.load();
    if (hook == nullptr || hook->serveUntil == nullptr || hook->isUiThread == nullptr)
        return nullptr;
    return hook->isUiThread() ? hook : nullptr;
}

int DeadlinePassed(void *ctx)
{
    return Clock::now() >= *static_cast<const Clock::time_point *>(ctx) ? 1 : 0;
}

}  // namespace

void PlatformSetEventHook(const PlatformEventHook *hook)
{
    gHook.store(hook);
}

void PlatformWakeEventWaiters(void)
{
    const PlatformEventHook *hook = gHook.load();
    if (hook != nullptr && hook->wake != nullptr)
        hook->wake();
}

bool ThrServeUntilDone(PlatformDonePredicate done, void *ctx)
{
    const PlatformEventHook *hook = UiHook();
    if (hook == nullptr)
        return false;
    // serveUntil returns only once done() holds; the loop guards against a
    // hook that returns early.
    while (!done(ctx))
        hook->serveUntil(done, ctx, -1.0);
    return true;
}

void DelayWithEventProcessing(double seconds)
{
    // Not positive, or NaN: no delay. A year is far beyond any caller and
    // keeps the conversion to clock ticks in range.
    if (!(seconds > 0.0))
        return;
    seconds = std::fmin(seconds, 365.0 * 24 * 3600);
    Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    const PlatformEventHook *hook = UiHook();
    if (hook == nullptr) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    Clock::time_point now;
    while ((now = Clock::now()) < deadline) {
        double left = std::chrono::duration<double>(deadline - now).count();
        hook->serveUntil(DeadlinePassed, &deadline, left);
    }
}
