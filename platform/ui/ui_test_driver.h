// The test driver of the user-interface model: runs the event loop for a
// while or until idle, answers pop-ups with a responder, and injects user
// input (the UiInput calls of ui_view.h).
#pragma once

#include "platform/ui/ui_view.h"

// Discards every panel and menu bar, drops queued events, answers waiting
// pop-ups as cancelled, detaches any view and responder, and restores the
// defaults (monitor, system attributes, fonts, main callback). The calling
// thread becomes the user-interface thread. Handles are still never reused.
int UiTestReset(void);

// Answers pop-ups while no view is attached. Runs on the user-interface
// thread, with no lock held; returns 0, or a negative code to answer as
// cancelled. Null removes it.
typedef int (*UiPopupResponder)(void *ctx, const UiPopupRequest *request, UiPopupReply *reply);
int UiTestSetPopupResponder(UiPopupResponder responder, void *ctx);

// On the user-interface thread: serve events, timers and pop-ups...
// ...for that long (returns 0, or early with 0 after QuitUserInterface);
int UiTestRunFor(double seconds);
// ...until nothing is queued (events, deferred calls, carried-over pop-ups);
// 0, or kUiErrTimeout;
int UiTestRunUntilIdle(double maxSeconds);
// ...until done(ctx) is non-zero (looked at after every event and at least
// every 10 ms); 0, or kUiErrTimeout.
int UiTestRunUntil(int (*done)(void *ctx), void *ctx, double maxSeconds);

// Queued events, deferred calls and carried-over pop-ups.
int UiTestPendingCount(void);
// Pop-ups from other threads that wait for the user-interface thread.
int UiTestWaitingPopupCount(void);

// The monitor that GetMonitorAttribute and GetScreenSize report without a view.
int UiTestSetMonitorSize(int width, int height);
