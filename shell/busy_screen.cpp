// The highlight of the active tab (the busy screen and the wait panel are in
// common/screen_lock.cpp).
#include "common/page_ids.h"
#include "link/link.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"
#include "shell/shell_texts.h"

int TABCOLOR_CALLBACK(int panel, int control, int event, void *, int, int)
{
    static int iHighlightedTab = -1;
    if (event != EVENT_TIMER_TICK) return 0;
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    if (iHighlightedTab != -1)
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, iHighlightedTab, EASYTAB_ATTR_TAB_COLOR,
                                TAB_COMMON_COLOR);
    int page = -1;
    if (EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &page) >= 0) {
        iHighlightedTab = page;
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_TAB_COLOR,
                                TAB_HIGHLIGHT_COLOR);
    }
    // A tick asked for by a page entry paints once; otherwise the highlight
    // follows the active tab at every tick.
    if (ucTabAutoCheck.load() != 1) SetCtrlAttribute(panel, control, ATTR_ENABLED, 1);
    ucTabAutoCheck.store(0);
    return 0;
}
