// Definitions of the globals that every subsystem shares (common/common.h).
#include "common/common.h"

// Defines the handles and ids shared across the program, which start at -1 as not loaded or
// created, and the two atomics that several threads use.
int iMainPl = -1;
int iMainMenuBar = -1;
int iTabCtrl = -1;
// All sixteen values are written out because a shorter list would leave the remaining entries 0
// instead of -1.
int iDisplayPl[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int iKmainBPl = -1;
int iEobdPl = -1;
int iAboutPl = -1;
int iInfPl = -1;
int iOnlineProgramPl = -1;
int iComScanPl = -1;
int iStudyTableID = -1;
int iBallID = -1;
int iLocationID = -1;
int iInjDefaultTimerID = -1;

std::atomic<int> NowActivePanel{-1};
std::atomic<unsigned char> ucLanguage{LANG_ENGLISH};
