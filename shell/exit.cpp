// The orderly exit and the three ways the fitter or the system asks for it.
#include <atomic>

#include "common/page_ids.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"
#include "shell/shell_texts.h"
#include "update/update.h"
#include "wave/wave.h"

namespace {

// 1 while a pass runs: it waits with events processed, and a close or an
// end-of-task request served meanwhile must not start a second pass.
std::atomic<unsigned char> ucExitBusy{0};

// Queued EEPROM writes get this long to leave the transmit ring before the
// link thread is stopped.
constexpr double kTxDrainSeconds = 3.0;
constexpr double kTxDrainSlice = 0.02;

// Stops a worker whose run flag meets the test: flag 0, then its end is
// awaited with events processed. releaseHere: the thread does not release
// its own id when it ends.
void StopWorker(TreadCtl &t, bool running, CmtThreadPoolHandle pool, bool releaseHere)
{
    if (!running) return;
    t.ucRun.store(0);
    int id = t.iFunID.load();
    CmtWaitForThreadPoolFunctionCompletion(pool, id, OPT_TP_PROCESS_EVENTS_WHILE_WAITING);
    if (releaseHere) CmtReleaseThreadPoolFunctionID(pool, id);
}

bool TxRingEmpty(void)
{
    return stUart.ucTxRd.load() == stUart.ucTxWr.load();
}

// Lets the link thread send what the ring still holds (EEPROM writes of the
// last edits among it), serving events meanwhile, for a few seconds at most.
void DrainTxRing(void)
{
    if (stTreadComTxRxTask.ucRun.load() != 1 || stUart.iStatus.load() != 0) return;
    LinkWake();
    double deadline = Timer() + kTxDrainSeconds;
    while (!TxRingEmpty() && Timer() < deadline) DelayWithEventProcessing(kTxDrainSlice);
}

void DiscardPollTimer(void)
{
    int poll = iAutoGetDataAsyTimeID.exchange(-1);
    if (poll > 0) {
        SetAsyncTimerAttribute(poll, ASYNC_ATTR_ENABLED, 0);
        DiscardAsyncTimer(poll);
    }
}

void DiscardIfLoaded(int *handle)
{
    if (*handle == -1) return;
    DiscardPanel(*handle);
    *handle = -1;
}

void SwitchOff(int panel, int control)
{
    if (panel != -1) SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
}

}  // namespace

int ExitAllCheckBusy(void)
{
    return ucExitBusy.load();
}

void ExitAllCheck(unsigned char force)
{
    // A settings save or load must not lose its port in the middle, nor a
    // firmware download its ECU.
    if (FileMenuRefusesExit() || UpdateRefusesExit()) return;
    unsigned char idle = 0;
    if (!ucExitBusy.compare_exchange_strong(idle, 1)) return;

    if (force != 1) {
        const ShellTitledText &q = astExitQuestion[iShellLanguageRow(ucLanguage.load())];
        force = ConfirmPopup(q.pcTitle, q.pcText) == 1 ? 1 : 0;
        if (force != 1) {
            ucExitBusy.store(0);
            return;
        }
    }

    SuspendAsyncTimerCallbacks();
    DiscardPollTimer();

    SwitchOff(iMainPl, MAIN_TIMER_LINK);
    SwitchOff(iMainPl, MAIN_TIMER_TAB);
    SwitchOff(iMainPl, MAIN_TIMER_AUX);
    SwitchOff(iDisplayPl[12], DIAG_TIMER_FAULTS);
    SwitchOff(iDisplayPl[14], STUDY_TIMER_POLL);
    SwitchOff(iDisplayPl[14], STUDY_TIMER_WRITE);
    SwitchOff(iDisplayPl[14], STUDY_TIMER_EXIT);

    StopWorker(stTreadPtRpmTB, stTreadPtRpmTB.ucRun.load() != 0, DEFAULT_THREAD_POOL_HANDLE, true);
    // The wave thread ends (it releases its own id) and a running recording is saved.
    WaveExitStop();
    // The K-B redraw runs on a pool of its own and releases its own id.
    StopWorker(stTreadReDraw, stTreadReDraw.ucRun.load() != 0, iPoolhandleSecond, false);
    StopWorker(stTreadComScan, stTreadComScan.ucRun.load() == 1, DEFAULT_THREAD_POOL_HANDLE, false);

    ucComTxRxTask_Wait.store(0);
    DrainTxRing();

    if (stTreadComTxRxTask.ucRun.load() == 1) {
        // Clearing the guard and the pause flag frees the link thread from
        // any wait it may be in, so that it reaches its loop test and ends.
        for (int i = 0; i < 10; ++i) {
            stTreadComTxRxTask.ucRun.store(0);
            stUart.ucTxLock.store(0);
            ucComTxRxTask_Wait.store(0);
            stUart.ucTxRd.store(stUart.ucTxWr.load());
        }
        LinkWake();
        int id = stTreadComTxRxTask.iFunID.load();
        CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                               OPT_TP_PROCESS_EVENTS_WHILE_WAITING);
        CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id);
    }
    // A link that a scan started while the waits above served events brought
    // a poll timer of its own.
    DiscardPollTimer();
    CloseECUCom();

    DiscardIfLoaded(&iInfPl);
    DiscardIfLoaded(&iAboutPl);
    if (iMainPl != -1) {
        DiscardPanel(iMainPl);
        // Its menu bar, tab control and pages went with it.
        iMainPl = -1;
        iMainMenuBar = -1;
        iTabCtrl = -1;
        for (int &page : iDisplayPl) page = -1;
        iKmainBPl = -1;
        iEobdPl = -1;
        iStudyTableID = -1;
    }
    DiscardIfLoaded(&iOnlineProgramPl);

    QuitUserInterface(0);
    CloseRunTimeEngine();
    ucExitBusy.store(0);
}

int MAINPL_CALLBACK(int panel, int event, void *, int, int)
{
    switch (event) {
    case EVENT_CLOSE: ExitAllCheck(0); break;
    case EVENT_PANEL_SIZE:
    case EVENT_PANEL_MOVE: DisplayPanel(panel); break;
    default: break;
    }
    return 0;
}

void EXIT_CALLBACK(int, int, void *, int)
{
    ExitAllCheck(0);
}

int MainCallBack(int, int, int event, void *, int, int)
{
    if (event == EVENT_END_TASK) ExitAllCheck(0);
    return 0;
}
