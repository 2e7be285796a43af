// The link watchdog: MAIN_TIMER_LINK, restarted by the link thread on every
// good frame; when it ticks (1.5 s without one) the poll scheduler runs the
// page handshake for the active page again. User-interface thread.
#include "link/link_internal.h"

#include "common/common.h"
#include "platform/ui/ui.h"

int GETPANNELT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2)
{
    (void)panel;
    (void)control;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_TIMER_TICK)
        return 0;
    ResetTimer(iMainPl, MAIN_TIMER_LINK);
    SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_INTERVAL, 1.5);
    stUart.ucPageWait.store(1);
    ucPageTries.store(0);
    iServedPanel.store(-1);
    SetCtrlVal(iDisplayPl[12], DIAG_SIGNAL_SELECT, 1);
    return 0;
}
