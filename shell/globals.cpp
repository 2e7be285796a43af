// Definitions of the shell's globals (declared in shell/shell.h).
#include "shell/shell.h"

// Start-up state of the shell: panel, menu and control handles hold -1 until loaded, which lets
// the exit and the About box skip absent ones.
int iMainPl = -1;
int iMainMenuBar = -1;
int iTabCtrl = -1;
int iDisplayPl[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int iKmainBPl = -1;
int iEobdPl = -1;
int iAboutPl = -1;
int iInfPl = -1;
int iOnlineProgramPl = -1;
int iComScanPl = -1;
int iStudyTableID = -1;

std::atomic<int> NowActivePanel{-1};
std::atomic<unsigned char> ucLanguage{LANG_ENGLISH};
