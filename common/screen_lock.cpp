// The busy screen.
#include "common/common.h"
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
