// The online-program dialog: opening it from the Update menu (the ECU link
// stops, the main window is dimmed), its texts, choosing the firmware file,
// and closing it (the link comes back through a port scan, or the program
// starts again). User-interface thread.
#include "update/update.h"
#include "update/update_internal.h"

#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "common/page_ids.h"
#include "common/common.h"
#include "wave/wave.h"

#include <cstdio>
#include <cstdlib>
#include <string>

unsigned char ucDownloadWarned = 0;

namespace {

constexpr const char *kResourceFile = "Zorv-IV.uir";
constexpr const char *kFirmwarePattern = "*.zorv-men";

void (*pExitAll)(unsigned char force) = nullptr;
int iDimmedPage = -1;  // the tab page dimmed while the dialog shows

void SetPollTimer(int enabled)
{
    int timer = iAutoGetDataAsyTimeID.load();
    if (timer > 0) SetAsyncTimerAttribute(timer, ASYNC_ATTR_ENABLED, enabled);
}

int PollTimerEnabled(void)
{
    double enabled = 0;
    int timer = iAutoGetDataAsyTimeID.load();
    return timer > 0 && GetAsyncTimerAttribute(timer, ASYNC_ATTR_ENABLED, &enabled) >= 0 &&
           enabled != 0;
}

void FillTexts(int panel, const UpdateTexts &t)
{
    SetPanelAttribute(panel, ATTR_TITLE, t.panelTitle);
    SetCtrlToolTipAttribute(panel, UPDATE_FILE, CTRL_TOOLTIP_ATTR_TEXT, t.fileToolTip);
    const struct {
        int control;
        const char *label;
        bool centred;
    } labels[] = {{UPDATE_FILE, t.fileLabel, true},     {UPDATE_CHANGE, t.changeLabel, false},
                  {UPDATE_PORT, t.portLabel, true},     {UPDATE_BAUD, t.baudLabel, true},
                  {UPDATE_DOWNLOAD, t.downloadLabel, false}};
    for (const auto &l : labels) {
        SetCtrlAttribute(panel, l.control, ATTR_LABEL_TEXT, l.label);
        if (l.centred)
            SetCtrlAttribute(panel, l.control, ATTR_LABEL_CENTERING, VAL_LABEL_CENTER_HORIZONTAL);
    }
    UpdateShowSteps(panel, t);
}

// The main window's tab page, tab control and menu bar: dimmed while the
// dialog shows.
void DimMainWindow(int dimmed)
{
    if (dimmed) EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &iDimmedPage);
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, iDimmedPage, EASYTAB_ATTR_DIMMED, dimmed);
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, dimmed);
    SetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, dimmed);
}

void ChooseFile(int panel)
{
    const UpdateTexts &t = UpdateTextsFor(ucLanguage.load());
    const char *home = std::getenv("HOME");
    char path[1024] = "";
    int chosen = FileSelectPopup(home != nullptr ? home : "", kFirmwarePattern, kFirmwarePattern,
                                 t.fileSelectTitle, VAL_LOAD_BUTTON, 0, 1, 1, 0, path);
    if (chosen == VAL_EXISTING_FILE_SELECTED || chosen == VAL_NEW_FILE_SELECTED)
        SetCtrlVal(panel, UPDATE_FILE, path);
}

}  // namespace

void UpdateSetExitRoutine(void (*exitAll)(unsigned char force))
{
    pExitAll = exitAll;
}

void UpdateShowSteps(int panel, const UpdateTexts &t)
{
    ResetTextBox(panel, UPDATE_STEPS, t.stepsHeading);
    for (const char *line : t.steps) InsertTextBoxLine(panel, UPDATE_STEPS, -1, line);
}

int iUpdatePortNumber(const char *text)
{
    if (text == nullptr) return 0;
    int port = 0, digits = 0;
    for (const char *c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || ++digits > 2) return 0;
        port = port * 10 + (*c - '0');
    }
    return port >= 1 && port <= 99 ? port : 0;
}

void UPDATE_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar;
    (void)callbackData;
    (void)panel;
    if (menuItem != MENU_UPDATE_ECU) return;
    // The scan holds the ports and the main window; the dialog waits for it.
    if (ComScanActive()) return;
    int shown = 0;
    if (iOnlineProgramPl > 0 && GetPanelAttribute(iOnlineProgramPl, ATTR_VISIBLE, &shown) >= 0 &&
        shown)
        return;

    const int pollWasEnabled = PollTimerEnabled();
    SetPollTimer(0);
    SuspendAsyncTimerCallbacks();
    if (iOnlineProgramPl <= 0) {
        int pl = LoadPanel(0, kResourceFile, PNL_UPDATE);
        if (pl < 0) {
            // Nothing else is touched yet: the main window goes on as it was.
            SetPollTimer(pollWasEnabled);
            ResumeAsyncTimerCallbacks();
            const UpdateTexts &t = UpdateTextsFor(ucLanguage.load());
            MessagePopup(t.resultTitle, t.noFlasher);
            return;
        }
        iOnlineProgramPl = pl;
        SetCtrlAttribute(pl, UPDATE_BAUD, ATTR_VISIBLE, 0);
        SetCtrlAttribute(pl, UPDATE_FILE, ATTR_CTRL_MODE, VAL_INDICATOR);
        SetCtrlAttribute(pl, UPDATE_STEPS, ATTR_CTRL_MODE, VAL_INDICATOR);
    }
    const int pl = iOnlineProgramPl;
    FillTexts(pl, UpdateTextsFor(ucLanguage.load()));

    // The COM number of the open ECU port, which the fitter may change;
    // empty when the program works off line (no ECU was found).
    int port = stUart.iStatus.load() == 0 ? stUart.iPort.load() : 0;
    SetCtrlVal(pl, UPDATE_PORT, port >= 1 && port <= 99 ? std::to_string(port).c_str() : "");

    LinkStopThread();
    CloseECUCom();

    DimMainWindow(1);
    DisplayPanel(pl);
    InstallPopup(pl);
    SetActivePanel(pl);
}

int ONLINE_PROGRAM_CALLBACK(int panel, int control, int event, void *callbackData,
                            int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_LEFT_CLICK || UpdateDownloadRunning()) return 0;
    if (control == UPDATE_CHANGE)
        ChooseFile(panel);
    else if (control == UPDATE_DOWNLOAD)
        UpdateDownload(panel);
    return 0;
}

int MPL_CALLBACK(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_CLOSE || UpdateDownloadRunning()) return 0;
    CloseECUCom();
    stUart.iPort.store(0);
    HidePanel(panel);

    DimMainWindow(0);
    SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, 1);
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, iDisplayPl[PAGE_DISPLAY]);
    DisplayPanel(iMainPl);

    // The timers come back before the scan starts: the scan holds them off
    // itself while it runs, and a resume after its start would undo that.
    SetPollTimer(1);
    ResumeAsyncTimerCallbacks();
    ComScanStart();
    return 0;
}

int MPL_CALLBACK_New(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_CLOSE || UpdateDownloadRunning()) return 0;
    CloseECUCom();
    HidePanel(panel);
    // Without the orderly exit a second copy would run beside this one.
    if (pExitAll == nullptr) return 0;
    // The Graph page's thread ends and a running recording is saved before
    // anything else of the program goes.
    WaveExitStop();
    pExitAll(1);
    // The exit may not have happened: a settings save or load refused it, or
    // an exit already under way (this close served during its waits) left it
    // to that one. Its pass always discards the main window; while that
    // stands this copy goes on, and a second one would share its port: none
    // is started, and the dialog is given back.
    if (iMainPl != -1) {
        InstallPopup(panel);
        return 0;
    }
    Delay(0.1);
    const std::string program = GetProjectDir() + "/Zorv-IV";
    int r = LaunchExecutableEx({program}, kSysWindowMaximized, nullptr);
    if (r != kSysOk)
        std::fprintf(stderr, "Zorv-IV: %s cannot be started again: %s\n", program.c_str(),
                     SysErrorText(r));
    return 0;
}
