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

// The default pool exists from the start and is never discarded.
#define DEFAULT_THREAD_POOL_HANDLE 1

// Options of CmtWaitForThreadPoolFunctionCompletion.
#define OPT_TP_PROCESS_EVENTS_WHILE_WAITING 1

// A pool of its own; maxThreads <= 0 means "as many as there are processors".
int CmtNewThreadPool(int maxThreads, CmtThreadPoolHandle *pool);
// Waits for the pool's running functions to end, then discards it.
int CmtDiscardThreadPool(CmtThreadPoolHandle pool);

// Runs fn(data) on a thread of the pool; *id (may be null) receives the id.
// The id is written before fn starts, so fn may read and release its own id.
int CmtScheduleThreadPoolFunction(CmtThreadPoolHandle pool, ThreadFunctionPtr fn,
                                  void *data, CmtThreadFunctionID *id);
// Blocks until the function has returned. With OPT_TP_PROCESS_EVENTS_WHILE_WAITING
// on the user-interface thread, user-interface events are served while waiting
// (see PlatformSetEventHook). Waiting for a released id fails with
// kCmtErrBadFunctionId; waiting for one's own id fails with kCmtErrBadArgument.
int CmtWaitForThreadPoolFunctionCompletion(CmtThreadPoolHandle pool, CmtThreadFunctionID id,
                                           int options);
// Releases an id once; a function may release its own id while it runs. A
// second release fails with kCmtErrBadFunctionId. Ids are never reused.
int CmtReleaseThreadPoolFunctionID(CmtThreadPoolHandle pool, CmtThreadFunctionID id);
int CmtGetNumProcessors(int *count);

// Sleeps for seconds while serving user-interface events (on the
// user-interface thread; elsewhere it only sleeps).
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

// Returns the new timer's id (> 0) or a negative code. count < 0: without end;
// otherwise the timer disables itself after count ticks. Ticks run one at a
// time on the timer thread; a tick that falls due while the timer is disabled,
// while callbacks are suspended, or while the previous tick still runs, is
// dropped, not delayed.
int NewAsyncTimer(double intervalSeconds, int count, int initialState,
                  AsyncTimerCallbackPtr callback, void *callbackData);
// Safe with a stale id (returns kCmtErrBadFunctionId) and from inside the
// timer's own tick; after return from another thread no tick of it runs.
int DiscardAsyncTimer(int timerId);
#ifdef __cplusplus
}
// Enabled (int) and interval (seconds) attributes; from any thread, also
// from inside a tick. An int value for the interval is taken as seconds.
int SetAsyncTimerAttribute(int timerId, int attribute, int value);
int SetAsyncTimerAttribute(int timerId, int attribute, double value);
int GetAsyncTimerAttribute(int timerId, int attribute, double *value);
extern "C" {
#endif
// One global switch, not a count: any resume ends every suspension.
int SuspendAsyncTimerCallbacks(void);
int ResumeAsyncTimerCallbacks(void);
#ifdef __cplusplus
}
#endif
