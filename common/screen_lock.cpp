// The busy screen and the wait panel.
#include "common/common.h"
#include "common/page_ids.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"

// Any thread: the port scan locks from its own thread around the whole scan.
// There is no count; one release undoes any number of locks.
void ScreenLock(unsigned char on)
{
    if (on != 0) {
        SuspendAsyncTimerCallbacks();
        int page = -1;
        if (EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &page) >= 0)
            NowActivePanel.store(page);
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, NowActivePanel.load(), EASYTAB_ATTR_DIMMED, 1);
        EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, 1);
        SetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, 1);
        SetWaitCursor(1);
        ProcessDrawEvents();
        return;
    }
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, NowActivePanel.load(), EASYTAB_ATTR_DIMMED, 0);
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, 0);
    SetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, 0);
    ResumeAsyncTimerCallbacks();
    SetWaitCursor(0);
    ProcessDrawEvents();
}

const char *const pcWaitText = "Please wait....";

void InfPl(unsigned char show)
{
    if (iInfPl == -1) iInfPl = LoadPanel(0, ZORV_UIR_FILE, PNL_WAIT);
    const unsigned char language = ucLanguage.load();
    const bool chinese = language == LANG_CHINESE || language == 5 || language > LANG_CROATIAN;
    if (!chinese)
        SetCtrlVal(iInfPl, WAIT_TEXT, pcWaitText);
    else
        DefaultCtrl(iInfPl, WAIT_TEXT);  // the resource file's own (Chinese) text
    if (show != 0) {
        DisplayPanel(iInfPl);
        return;
    }
    DiscardPanel(iInfPl);
    iInfPl = -1;
}
