// Thread pools and asynchronous timers.
//
// Thread rules: every call may come from any thread. No call busy-waits; a
// waiting thread sleeps. Bad arguments return a negative code from the enum
// below and change nothing.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum CmtStatus {
    kCmtOk = 0,
    kCmtErrBadPool = -1,      // no such pool handle
    kCmtErrBadFunctionId = -2, // no such function id (never issued, or released)
    kCmtErrBadArgument = -3,   // null pointer, bad option or size
    kCmtErrNoResources = -4,   // a thread could not be started
    kCmtErrBusy = -5,          // pool still runs functions (discard)
};

typedef int CmtThreadPoolHandle;
typedef int CmtThreadFunctionID;
typedef int (*ThreadFunctionPtr)(void *functionData);

// The default pool exists from the start and is never discarded. It has no
// thread limit: a function that finds no free thread gets a new one, so a
// function that runs for the program's whole life never holds others back.
#define DEFAULT_THREAD_POOL_HANDLE 1

// Options of CmtWaitForThreadPoolFunctionCompletion.
#define OPT_TP_PROCESS_EVENTS_WHILE_WAITING 1

// A pool of its own; maxThreads <= 0 means "as many as there are processors".
// At most maxThreads of its functions run at once; the others queue and start
// in the order they were scheduled. Pool handles are never reused.
// Errors: kCmtErrBadArgument (null pool).
int CmtNewThreadPool(int maxThreads, CmtThreadPoolHandle *pool);
// Waits for the pool's running and queued functions to end, then discards it
// with every id it issued. Errors: kCmtErrBadPool (unknown or already being
// discarded), kCmtErrBadArgument (the default pool), kCmtErrBusy (called from
// a function of that pool, which would wait for itself).
int CmtDiscardThreadPool(CmtThreadPoolHandle pool);

// Runs fn(data) on a thread of the pool; *id (may be null) receives the id.
// The id is written before fn starts, so fn may read and release its own id.
// Ids are unique over all pools. When fn returns, PlatformWakeEventWaiters is
// called. Errors: kCmtErrBadArgument (null fn), kCmtErrBadPool,
// kCmtErrNoResources (no thread could be started; *id is not written).
int CmtScheduleThreadPoolFunction(CmtThreadPoolHandle pool, ThreadFunctionPtr fn,
                                  void *data, CmtThreadFunctionID *id);
// Blocks until the function has returned. With OPT_TP_PROCESS_EVENTS_WHILE_WAITING
// on the user-interface thread, user-interface events are served while waiting
// (see PlatformSetEventHook); elsewhere, or without the option or a hook, the
// caller sleeps. Returns at once for a function that has returned. Waiting for
// a released id fails with kCmtErrBadFunctionId once its function has
// returned; a function that released its own id and still runs is waited for.
// Errors: kCmtErrBadPool, kCmtErrBadFunctionId (never issued by that pool, or
// released and returned), kCmtErrBadArgument (unknown option bits, or one's
// own id, which would never complete).
int CmtWaitForThreadPoolFunctionCompletion(CmtThreadPoolHandle pool, CmtThreadFunctionID id,
                                           int options);
// Releases an id once; a function may release its own id while it runs. A
// second release fails with kCmtErrBadFunctionId. Ids are never reused.
// Errors: kCmtErrBadPool, kCmtErrBadFunctionId.
int CmtReleaseThreadPoolFunctionID(CmtThreadPoolHandle pool, CmtThreadFunctionID id);
// The number of online processors (at least 1). Errors: kCmtErrBadArgument (null).
int CmtGetNumProcessors(int *count);

// Sleeps for seconds while serving user-interface events (on the
// user-interface thread with a hook installed; elsewhere it only sleeps).
// Zero, negative or NaN seconds return at once.
void DelayWithEventProcessing(double seconds);

// The user-interface model fills this hook. serveUntil runs on the
// user-interface thread: it serves pending events and sleeps between them
// until done(ctx) returns non-zero or maxSeconds pass (maxSeconds < 0: no
// limit). wake may be called from any thread to make serveUntil look at done()
// again. isUiThread says whether the caller is the user-interface thread.
typedef int (*PlatformDonePredicate)(void *ctx);
typedef struct PlatformEventHook {
    void (*serveUntil)(PlatformDonePredicate done, void *ctx, double maxSeconds);
    void (*wake)(void);
    int (*isUiThread)(void);
} PlatformEventHook;
// Installs (or, with null, removes) the hook. The hook struct must outlive its use.
void PlatformSetEventHook(const PlatformEventHook *hook);
// Called by the threads library itself whenever a function completes.
void PlatformWakeEventWaiters(void);

// ---- Asynchronous timers ----

#define EVENT_TIMER_TICK 15
#define EVENT_DISCARD 16

#define ASYNC_ATTR_ENABLED 1   // int 0 / 1
#define ASYNC_ATTR_INTERVAL 2  // seconds, > 0

typedef int (*AsyncTimerCallbackPtr)(int reserved, int timerId, int event, void *callbackData,
                                     int eventData1, int eventData2);

// Returns the new timer's id (> 0, never reused) or a negative code. count < 0:
// without end; otherwise the timer disables itself after count ticks (count 0:
// it never ticks), and enabling it again starts a new run of count ticks.
// Ticks fall due every interval from creation. They run one at a time on the
// one timer thread, as callback(0, timerId, EVENT_TIMER_TICK, callbackData, 0, 0);
// the return value is ignored. A tick that falls due while the timer is
// disabled, while callbacks are suspended, or while the previous tick of that
// timer still runs, is dropped, not delayed: the next tick is the next one due
// after that. Errors: kCmtErrBadArgument (interval not in (0, 1e9] seconds,
// null callback), kCmtErrNoResources (the timer thread could not start).
int NewAsyncTimer(double intervalSeconds, int count, int initialState,
                  AsyncTimerCallbackPtr callback, void *callbackData);
// Safe with a stale id (returns kCmtErrBadFunctionId) and from inside the
// timer's own tick; after return from another thread no tick of it runs (a
// tick under way is waited for). No callback is made for the discard.
int DiscardAsyncTimer(int timerId);
#ifdef __cplusplus
}
// Enabled (int) and interval (seconds) attributes; from any thread, also
// from inside a tick. An int value for the interval is taken as seconds.
// Enabled: 0 off, any other value on; enabling an enabled timer changes
// nothing. Interval: takes effect from now (the next tick is due one new
// interval after the call). Errors: kCmtErrBadFunctionId (stale id),
// kCmtErrBadArgument (unknown attribute, interval not in (0, 1e9] seconds,
// null value).
int SetAsyncTimerAttribute(int timerId, int attribute, int value);
int SetAsyncTimerAttribute(int timerId, int attribute, double value);
int GetAsyncTimerAttribute(int timerId, int attribute, double *value);
extern "C" {
#endif
// One global switch, not a count: any resume ends every suspension. A tick
// under way when callbacks are suspended runs to its end. Both return kCmtOk.
int SuspendAsyncTimerCallbacks(void);
int ResumeAsyncTimerCallbacks(void);
#ifdef __cplusplus
}
#endif
