// The application shell of Zorv-IV, on top of every subsystem: the start-up
// and its timer (which calls the others' builders and installs the decoder
// as the link's reply handler), the orderly exit, fitting the panels to the
// monitor, the wait panel and the tab highlight, and the Help and Tools
// menus. What the subsystems share with it (panel handles, language code,
// busy screen) is in common/common.h.
//
// Thread rules: everything here runs on the user-interface thread. The
// callbacks keep the names under which the resource file binds them.
#pragma once

#include "common/common.h"

// ---- Start-up ----

// The splash picture, beside the program.
#define ZORV_SPLASH_FILE "Zorv-logo-Round.bmp"

// Attaches a view to the user-interface model once the run-time engine runs;
// 0 on success, a negative code when no view could be had.
typedef int (*ZorvViewStarter)(int argc, char **argv);

// The body of the program's main: registers the callbacks, starts the
// engine (and the view, when startView is not null), loads the main window
// and its pages, prepares them, shows the splash picture, runs the event
// loop (not when an exit was confirmed during the start-up) and exits in
// order. Returns 0 after the event loop has ended, -1 when the engine, the
// view or the main panel cannot be had (the reason goes to standard error).
int ZorvMain(int argc, char **argv, ZorvViewStarter startView);
// The start-up of ZorvMain up to the event loop: 0, or -1 as above. Tests run
// the loop themselves after it.
int ShellStartUp(int argc, char **argv, ZorvViewStarter startView);
// How long the splash picture stays (3 s unless a test shortens it).
void ShellSetSplashSeconds(double seconds);

// Registers every callback that the resource file binds and that exists in
// the program. Safe to call again.
void ShellRegisterCallbacks(void);
// Installs what tells the fitter of an edit that the link refused for want of
// a connection: once the callback that made it has returned, the pages show
// the ECU's last reported values again and the File menu's message says that
// nothing was sent, once for all the frames of that callback.
void ShellTellOfflineEdits(void);

// The start-up timer's tick: applies the texts, lays out the Kmain A page,
// shows the main window and starts the port scan, once per run.
int PROSS_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);

// The monitor that shows the main panel, read by MainScreenSizeSet and main.
struct ScreenSize {
    int iScrHeight;
    int iScrWidth;
};
extern ScreenSize stScreen;


// ---- Exit ----

// The one orderly way out. force 1 exits without asking; any other value
// asks first and returns unchanged on No. It lets queued EEPROM writes go
// out (at most a few seconds), stops the timers and the worker threads, the
// link thread last, closes the ECU port, discards the panels and ends the
// event loop. A second pass releases nothing twice; a call made while a pass
// waits for a thread returns at once.
void ExitAllCheck(unsigned char force);
// 1 while a pass of ExitAllCheck runs (it waits with events processed).
int ExitAllCheckBusy(void);
int MAINPL_CALLBACK(int panel, int event, void *callbackData, int eventData1, int eventData2);
void EXIT_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
// The system's end of task: with END_TASK_NO_ASKING (a signal, a session end
// that allows no interaction) the exit runs without the question and no
// pop-up waits for an answer any more; a settings save or load or a firmware
// download under way holds it off until it is over, which the status box
// tells. Otherwise the exit asks, as the window's close does.
int MainCallBack(int handle, int control, int event, void *callbackData, int eventData1,
                 int eventData2);

// ---- Fitting the panels to the monitor ----

void MainScreenSizeSet(void);
// Gives every tab page the tab control's room below its row of tabs (called
// by main once the pages are loaded).
void FitPagesToTabArea(void);
void DisplayScreenSizeSet(void);
void OtherScreenSizeSet(void);
// The button grid of the Kmain A page (run by PROSS_CALLBACK).
void KmainAGridLayout(void);

// ---- Busy screen, wait panel, tab highlight ----

int TABCOLOR_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);

// Colour of every tab but the production record's, and of the active one.
constexpr int TAB_COMMON_COLOR = 0xCDB5CD;
constexpr int TAB_HIGHLIGHT_COLOR = 0xFFFF00;

// ---- Help, about, tools ----

void NOTE_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
void WEB_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
void ABOUTMENU_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
int ABOUT_PL_CALLBACK(int panel, int event, void *callbackData, int eventData1, int eventData2);
int ABOUT_CTR_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
void TOOLS_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
int DISPME_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int STEPPL_CALLBACK(int panel, int event, void *callbackData, int eventData1, int eventData2);

// The program's title and version, the first line of the About box.
#define ZORV_PROGRAM_TITLE "Zorv-IV(V3.0-08)"
