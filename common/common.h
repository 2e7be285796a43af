// What every subsystem of Zorv-IV shares, below all of them: the handles of
// the loaded panels and pages and of the controls made at start-up, the
// active tab page, the language code, and the busy screen. The resource ids
// are in common/ids.h and common/page_ids.h.
//
// Thread rules: the panel handles are written by main on the user-interface
// thread before any worker thread or timer starts, and only read afterwards
// (the dialogs' handles only on the user-interface thread). NowActivePanel and
// ucLanguage are read and written from several threads and are atomic.
#pragma once

#include "common/ids.h"

#include <atomic>

// Panel handles: -1 until the panel is loaded.
extern int iMainPl;           // PNL_MAIN
extern int iMainMenuBar;      // menu bar of PNL_MAIN
extern int iTabCtrl;          // the tab control made from MAIN_TAB_CANVAS
extern int iDisplayPl[16];    // 16 tab pages, by page index (not tab order)
// Page indexes of iDisplayPl.
constexpr int PAGE_DISPLAY = 0, PAGE_GRAPH = 1, PAGE_SENSORS = 2, PAGE_CHANGEOVER = 3,
              PAGE_GAS_PETROL = 4, PAGE_KMAIN_A = 5, PAGE_MAPRPM = 6, PAGE_TEMP = 7, PAGE_MAP = 8,
              PAGE_PRESSURE = 9, PAGE_INJECTOR = 10, PAGE_INJ_CHECK = 11, PAGE_DIAGNOSIS = 12,
              PAGE_REPORT = 13, PAGE_ADAPTIVE = 14, PAGE_MANAGE = 15;
extern int iKmainBPl;         // PNL_KMAIN_B (TAB_KMAIN_B)
extern int iEobdPl;           // PNL_OBD (TAB_OBD)
extern int iAboutPl;          // PNL_ABOUT
extern int iInfPl;            // PNL_WAIT
extern int iOnlineProgramPl;  // PNL_UPDATE
extern int iComScanPl;        // PNL_SCAN, loaded by the first port scan, never discarded

// Id of the study table that the layout creates on the Adaptive page, -1 before.
extern int iStudyTableID;

// Controls that the first text pass creates, -1 before; written once before
// the link starts and only read afterwards.
extern int iBallID;             // the round marker LED on the MAP page
extern int iLocationID;         // a hidden text control on the MAP page
extern int iInjDefaultTimerID;  // the parked timer on the Sensors page

// Handle of the tab page that was active when it was last read, -1 at start.
// Written by the poll scheduler (timer thread) and the busy screen; read by
// the link thread.
extern std::atomic<int> NowActivePanel;

// Language code of the user interface (LANG_ codes; 1 at start). Every text is
// picked by it at the moment it is shown: 1-4 and 6-11 their language, every
// other value Chinese.
extern std::atomic<unsigned char> ucLanguage;
constexpr unsigned char LANG_CHINESE = 0;
constexpr unsigned char LANG_ENGLISH = 1;
constexpr unsigned char LANG_ITALIAN = 2;
constexpr unsigned char LANG_FRENCH = 3;
constexpr unsigned char LANG_TURKISH = 4;
constexpr unsigned char LANG_GERMAN = 6;
constexpr unsigned char LANG_SPANISH = 7;
constexpr unsigned char LANG_PORTUGUESE = 8;
constexpr unsigned char LANG_POLISH = 9;
constexpr unsigned char LANG_CZECH = 10;
constexpr unsigned char LANG_CROATIAN = 11;

// The busy screen: on non-zero dims the active tab, the tab control and the
// menu bar, shows the wait cursor and suspends the asynchronous timer
// callbacks; 0 undoes all of it. Callable from any thread.
void ScreenLock(unsigned char on);
// The wait panel beside the busy screen: 1 loads PNL_WAIT once and shows it
// with pcWaitText (Chinese: the resource file's own text), 0 discards it.
// User-interface thread.
void InfPl(unsigned char show);
// The wait panel's text in every language but Chinese.
extern const char *const pcWaitText;
