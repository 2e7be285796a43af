// The Qt view of the user-interface model (platform/ui): the only part of the
// program that includes Qt. It shows every panel of the model as a window or
// a child widget, mirrors every change of the model on screen and turns the
// user's input into the model's input calls (ui_view.h). It owns no state of
// its own: what it shows is read from the model.
//
// Thread rules
// - QtViewAttach is called on the thread that will run RunUserInterface; that
//   thread becomes the Qt thread and the user-interface thread. Everything
//   else of the view then runs there; the model's hooks that may come from
//   other threads only post to it.
// - Model changes made on any thread reach the screen within one frame and
//   never block the thread that made them.
// - SIGINT, SIGTERM and SIGHUP, and the desktop session ending, become the
//   model's end-of-task input (the main callback's EVENT_END_TASK): a signal
//   and a session end that allows no interaction with END_TASK_NO_ASKING, a
//   session end that allows it with END_TASK_MAY_ASK. With no main callback
//   installed they end the event loop. A second signal takes its default
//   action at once.
//
// Errors: negative UiStatus codes; nothing here throws.
#pragma once

// Creates the Qt application if there is none (with argc/argv; argv must
// outlive the view), attaches the view to the model and installs the
// end-of-task handlers. Attaching again drops every widget and starts from
// the whole model. Returns 0, kUiErrBadArgument for a null argv with
// argc > 0, or the model's code.
int QtViewAttach(int argc, char **argv);

// Detaches the view from the model, drops every window and restores the
// signal handlers. The Qt application stays until the process ends.
void QtViewDetach(void);

// On the user-interface thread: applies every recorded model change to the
// widgets now and lets them paint (ProcessDrawEvents does the same).
void QtViewSync(void);
