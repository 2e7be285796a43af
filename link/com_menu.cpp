// The Communication menu: Off line, Auto connection, COM1 to COM15. Runs on
// the user-interface thread for a pick, and on the scan thread for each port
// the scan probes (then it only reopens the port).
#include "link/link_internal.h"
#include "link/link_texts.h"

#include "common/common.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

#include <cstdio>

namespace {

std::atomic<int> iLastComItem{0};  // item of the previous pick, check mark taken off at the next

void MenuCheck(int item, int on)
{
    SetMenuBarAttribute(iMainMenuBar, item, ATTR_CHECKED, on);
}

// Off line as the menu leaves it, after the link has been closed.
void ComGoOffline()
{
    MenuCheck(MENU_OFFLINE, 1);
    FlashStateInf(255);
}

}  // namespace

void COM_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar;
    (void)callbackData;
    (void)panel;
    const LinkTexts &t = LinkTextsFor(ucLanguage.load());
    MenuCheck(MENU_OFFLINE, 0);
    if (menuItem == MENU_OFFLINE) {
        StartPCSound(1000);
        LinkSleep(0.15);
        StopPCSound();
        MenuCheck(MENU_OFFLINE, 1);
        MessagePopup(t.popupTitle, t.offline);
        FlashStateInf(255);
        CloseECUCom();
        LinkStopThread();
    } else if (menuItem == MENU_AUTO_CONNECT) {
        MessagePopup(t.popupTitle, t.autoConnect);
        LinkStopThread();
        ComScanStart();  // refused while a scan is still under way
        return;
    } else if (menuItem >= MENU_COM1 && menuItem <= MENU_COM15) {
        stUart.iSetPort.store(menuItem - 31);
    } else {
        return;
    }

    int scanItem = stUart.iScanItem.load();
    if (scanItem != 0)
        MenuCheck(scanItem, 0);
    int last = iLastComItem.exchange(menuItem);
    if (last != 0)
        MenuCheck(last, 0);

    if (menuItem == MENU_OFFLINE) {
        SetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, 1);
        return;
    }

    CloseECUCom();
    int port = stUart.iSetPort.load();
    int opened = InitECUCom(port);
    if (LinkScanReopen())
        return;  // the scan's own call: it probes the port itself

    if (opened != 0) {
        // The fitter learns that the port did not open; no link thread and no
        // poll timer start on a port that is not there.
        char message[160];
        std::snprintf(message, sizeof message, t.portNotOpened, port);
        MessagePopup(t.popupTitle, message);
        LinkStopThread();
        ComGoOffline();
        SetCtrlAttribute(iMainPl, MAIN_TIMER_TAB, ATTR_ENABLED, 1);
        return;
    }
    MenuCheck(menuItem, 1);
    if (stTreadComTxRxTask.ucRun.load() == 1)
        return;
    LinkStart();
}
