// The orderly exit and the three ways the fitter or the system asks for it.
#include <atomic>
#include <cstring>
#include <string>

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

// How often an end that the system asked for looks whether it may go on.
constexpr double kEndWatchSeconds = 0.1;

// A settings save or load, or a firmware download, that an exit must not cut.
bool WorkHoldsExit(void)
{
    return iFileOperationBusy() != 0 || UpdateDownloadRunning() != 0;
}

// Adds the line that the program ends once that work is over to what the
// status box shows, unless it shows it already (the link rewrites the box).
void TellEndAfterWork(void)
{
    const char *line = pcShellMessage(SHELL_MSG_EXIT_AFTER_WORK, ucLanguage.load());
    char shown[4096] = "";
    const int got = GetCtrlVal(iMainPl, MAIN_STATUS_BOX, shown);
    if (got < 0 && got != kUiErrTruncated) return;
    if (std::strstr(shown, line) != nullptr) return;
    const std::string text = shown[0] == '\0' ? std::string(line) : std::string(shown) + "\n" + line;
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, text.c_str());
}

// The watch of an end that the system asked for: once no work holds it
// off and no pass runs (a question the fitter had open is gone by then),
// the exit runs as if confirmed.
int EndWatchTick(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK) return 0;
    if (WorkHoldsExit()) {
        TellEndAfterWork();
        return 0;
    }
    if (ucExitBusy.load() != 0) return 0;
    DiscardCtrl(panel, control);
    ExitAllCheck(1);
    return 0;
}

// The system asks the program to end and nobody may be there to answer: no
// question, and no pop-up waits for an answer any more. The exit runs now,
// or as soon as the work that holds it off is over.
void EndWithoutAsking(void)
{
    UiEndInteraction();
    if (!WorkHoldsExit() && ucExitBusy.load() == 0) {
        ExitAllCheck(1);
        return;
    }
    if (iMainPl == -1) return;
    if (WorkHoldsExit()) TellEndAfterWork();
    const int timer = NewCtrl(iMainPl, CTRL_TIMER, "", 0, 0);
    if (timer < 0) return;
    SetCtrlAttribute(iMainPl, timer, ATTR_CALLBACK_FUNCTION_POINTER, EndWatchTick);
    SetCtrlAttribute(iMainPl, timer, ATTR_INTERVAL, kEndWatchSeconds);
    SetCtrlAttribute(iMainPl, timer, ATTR_ENABLED, 1);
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

int MainCallBack(int, int, int event, void *, int eventData1, int)
{
    if (event != EVENT_END_TASK) return 0;
    if (eventData1 == END_TASK_NO_ASKING)
        EndWithoutAsking();
    else
        ExitAllCheck(0);
    return 0;
}
