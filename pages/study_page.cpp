// The self-learning page: start, ready and exit of a run, the poll of its
// steps, the write of the learned values, and the watch over an exit that
// the ECU leaves unanswered. The replies (the decoder) move the run along
// by starting and stopping the page's three timers.
#include "pages/pages.h"
#include "pages/work_pages.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

namespace {

// What the page knows of the run under way. User-interface thread.
struct StudyRun {
    unsigned uiStartCount = 0;   // start replies before the last Start sent
    bool bLearnedWritten = false;
    bool bWriteFailed = false;   // the learned values wait for another try (Ready)
    bool bCancelWrite = false;   // a confirmed Exit: no learned write in this run
    bool bExitWaiting = false;   // an exit is out and the exit timer watches for its reply
    unsigned uiExitCount = 0;    // exit replies before it
};
StudyRun gRun;

int Adaptive()
{
    return iDisplayPl[PAGE_ADAPTIVE];
}

void Dim(int control, int dimmed)
{
    SetCtrlAttribute(Adaptive(), control, ATTR_DIMMED, dimmed);
}

void TimerOn(int timer, int on)
{
    if (on)
        ResetTimer(Adaptive(), timer);
    SetCtrlAttribute(Adaptive(), timer, ATTR_ENABLED, on);
}

void Say(WorkText text)
{
    InsertTextBoxLine(Adaptive(), STUDY_TEXTBOX, -1, pcWorkText(text));
    MessagePopup(pcWorkText(WT_STUDY_EXIT_TITLE), pcWorkText(text));
}

// Whether the ECU accepted the last Start of this page (status 0), so that
// its start set the K-B correction to neutral.
bool RunStarted()
{
    return DecodeReplyCount(CMD_STUDY_START) > gRun.uiStartCount &&
           stStudy.ucStartStatus.load() == 0;
}

// A run that ends before its learned values went out leaves the neutral
// K-B table of its start in the ECU: the fitter is told.
void WarnIfNeutral()
{
    if (RunStarted() && !gRun.bLearnedWritten)
        Say(WT_STUDY_NEUTRAL_KB);
}

// Sends the exit and lets the exit timer watch for its reply.
void QueueExit()
{
    gRun.bExitWaiting = true;
    gRun.uiExitCount = DecodeReplyCount(CMD_STUDY_EXIT);
    WorkQueueShort(CMD_STUDY_EXIT);
    TimerOn(STUDY_TIMER_EXIT, 1);
}

// The ECU left the exit unanswered: the page ends the run itself.
void EndUnanswered()
{
    gRun.bExitWaiting = false;
    for (int timer : {STUDY_TIMER_POLL, STUDY_TIMER_WRITE, STUDY_TIMER_EXIT})
        TimerOn(timer, 0);
    for (int button : {STUDY_BTN_START, STUDY_BTN_EXIT, STUDY_BTN_READY})
        Dim(button, 0);
    SetCtrlVal(Adaptive(), STUDY_NOW_STEP, 0);
    StudyDimOtherTabs(0);
    SetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, 0);
    WorkStatusLine(WT_STUDY_EXIT_UNANSWERED);
    Say(WT_STUDY_EXIT_UNANSWERED);
    WarnIfNeutral();
}

void SwitchView()
{
    const int page = Adaptive();
    int tableShown = 0;
    GetCtrlAttribute(page, iStudyTableID, ATTR_VISIBLE, &tableShown);
    const int text = tableShown ? 1 : 0;
    for (int c : {STUDY_NOW_STEP, STUDY_STEP_1, STUDY_STEP_2, STUDY_STEP_3, STUDY_STEP_4,
                  STUDY_STEP_5, STUDY_TEXTBOX})
        SetCtrlAttribute(page, c, ATTR_VISIBLE, text);
    SetCtrlAttribute(page, iStudyTableID, ATTR_VISIBLE, 1 - text);
    for (int c : {STUDY_STEP4_A, STUDY_STEP4_B, STUDY_STEP4_C, STUDY_R1, STUDY_R2, STUDY_R3,
                  STUDY_STEP2_A, STUDY_STEP2_B, STUDY_ROW, STUDY_STEP3_B, STUDY_STEP3_A, STUDY_K,
                  STUDY_B, STUDY_COLUMN})
        SetCtrlAttribute(page, c, ATTR_VISIBLE, 1 - text);
}

void Click(int control)
{
    const int page = Adaptive();
    Dim(control, 1);
    switch (control) {
    case STUDY_BTN_START:
        if (ConfirmPopup(pcWorkText(WT_STUDY_START_TITLE), pcWorkText(WT_STUDY_START_TEXT)) == 1) {
            gRun = StudyRun{};
            gRun.uiStartCount = DecodeReplyCount(CMD_STUDY_START);
            // Undimmed first: the reply dims it, however fast it comes.
            Dim(control, 0);
            // Its reply acts only while the request is outstanding.
            TxMarkAsked(CMD_STUDY_START);
            WorkQueueShort(CMD_STUDY_START);
            return;
        }
        break;
    case STUDY_BTN_CLEAR: ResetTextBox(page, STUDY_TEXTBOX, pcWorkText(WT_STUDY_CLEARED)); break;
    case STUDY_BTN_VIEW: SwitchView(); break;
    case STUDY_BTN_EXIT:
        if (ConfirmPopup(pcWorkText(WT_STUDY_EXIT_TITLE), pcWorkText(WT_STUDY_EXIT_TEXT)) == 1) {
            gRun.bCancelWrite = true;
            gRun.bWriteFailed = false;
            TimerOn(STUDY_TIMER_WRITE, 0);
            Dim(control, 0);
            QueueExit();
            WarnIfNeutral();
            return;
        }
        break;
    case STUDY_BTN_READY:
        Dim(control, 0);
        if (gRun.bWriteFailed) {
            // Another try of the learned values that did not all go out.
            gRun.bWriteFailed = false;
            TimerOn(STUDY_TIMER_WRITE, 1);
        } else {
            WorkQueueShort(CMD_STUDY_READY);
        }
        return;
    default: break;
    }
    Dim(control, 0);
}

// One burst under the guard; false when the ring refused a frame of it.
template <typename Fn>
bool Burst(Fn queue)
{
    const unsigned refused = stUart.uiTxRefused.load();
    NormPushTxBuf();
    queue();
    NormPopTxBuf();
    return stUart.uiTxRefused.load() == refused;
}

// The learned K and B into the five segments, then the learned K table
// twice, with the ECU's programming pauses between. Stops at the first
// burst that the ring refused or that the link did not send in time.
bool WriteLearned()
{
    const int k = stStudy.iStudyK.load();
    const int b = stStudy.iStudyB.load();
    if (TxBufWaitEmpty() != 1)
        return false;
    if (!Burst([&] {
            for (int i = 0; i < 5; ++i)
                WriteEEPROMOne(EE_KB_K_MAIN + 2u * unsigned(i), static_cast<unsigned>(k));
            for (int i = 0; i < 5; ++i)
                WriteEEPROMOne(EE_KB_T_OFFSET + 2u * unsigned(i), static_cast<unsigned>(b));
        }))
        return false;
    if (TxBufWaitEmpty() != 1)
        return false;
    Delay(1.8);
    int cells[INJ_HALF_ENTRIES] = {};
    if (GetTableCellRangeVals(iDisplayPl[PAGE_MAP], MAP_TABLE,
                              MakeRect(2, 2, INJ_BODY_ROWS, INJ_BODY_COLUMNS), cells,
                              VAL_ROW_MAJOR) < 0)
        return false;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            Delay(0.8);
        if (TxBufWaitEmpty() != 1)
            return false;
        if (!Burst([&] { WriteEEPROMOneByOne(INJ_HALF_ENTRIES, EE_MAP_K_BODY, cells); }))
            return false;
        if (TxBufWaitEmpty() != 1)
            return false;
    }
    return true;
}

void WriteTick(int panel, int control)
{
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    if (gRun.bCancelWrite)
        return;
    Dim(STUDY_BTN_START, 1);
    Dim(STUDY_BTN_READY, 1);
    Dim(STUDY_BTN_EXIT, 1);
    // No poll request, page request or watchdog re-request among the
    // writes, also in the ECU's programming pauses.
    LinkPollHold();
    int watchdog = 0;
    GetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, &watchdog);
    SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, 0);
    InfPl(1);
    ProcessDrawEvents();

    const bool written = WriteLearned();

    InfPl(0);
    ProcessDrawEvents();
    if (written) {
        gRun.bLearnedWritten = true;
        gRun.bExitWaiting = false;
        Dim(STUDY_BTN_READY, 1);
        TimerOn(STUDY_TIMER_EXIT, 1);
        TimerOn(STUDY_TIMER_POLL, 1);
    } else {
        gRun.bWriteFailed = true;
        Dim(STUDY_BTN_READY, 0);
        Dim(STUDY_BTN_EXIT, 0);
    }
    LinkPollRelease();
    ResetTimer(iMainPl, MAIN_TIMER_LINK);
    SetCtrlAttribute(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED, watchdog);
    if (!written)
        Say(WT_STUDY_WRITE_FAILED);
}

void ExitTick(int panel, int control)
{
    if (gRun.bExitWaiting) {
        SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
        if (DecodeReplyCount(CMD_STUDY_EXIT) > gRun.uiExitCount)
            gRun.bExitWaiting = false;
        else
            EndUnanswered();
        return;
    }
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, Adaptive(), EASYTAB_ATTR_DIMMED, 1);
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    QueueExit();
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, Adaptive(), EASYTAB_ATTR_DIMMED, 0);
}

}  // namespace

void StudyDimOtherTabs(int dimmed)
{
    const int adaptive = Adaptive();
    for (int page : iDisplayPl)
        if (page != adaptive)
            EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_DIMMED, dimmed);
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, iKmainBPl, EASYTAB_ATTR_DIMMED, dimmed);
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, iEobdPl, EASYTAB_ATTR_DIMMED, dimmed);
    if (dimmed == 0)
        EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, 0);
}

int STUDY_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == EVENT_LEFT_CLICK && control >= STUDY_BTN_START && control <= STUDY_BTN_READY) {
        Click(control);
        return 0;
    }
    if (event != EVENT_TIMER_TICK)
        return 0;
    // A tick queued before its timer was stopped is not acted on.
    int enabled = 0;
    GetCtrlAttribute(panel, control, ATTR_ENABLED, &enabled);
    if (!enabled)
        return 0;
    // With the link gone nothing of the run can reach the ECU: the run ends
    // here, as when the ECU leaves its exit unanswered.
    if (LinkCanSend() != 1) {
        EndUnanswered();
        return 0;
    }
    switch (control) {
    case STUDY_TIMER_WRITE: WriteTick(panel, control); break;
    case STUDY_TIMER_EXIT: ExitTick(panel, control); break;
    case STUDY_TIMER_POLL: WorkQueueShort(CMD_STUDY_POLL); break;
    default: break;
    }
    return 0;
}

int TIMERSTUDAY_VS_CALLBACK(int panel, int control, int event, void *callbackData,
                            int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_TIMER_TICK)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, Adaptive(), EASYTAB_ATTR_VISIBLE, 1);
    SetMenuBarAttribute(iMainMenuBar, MENU_SAVE_PARAMS, ATTR_DIMMED, 0);
    SetMenuBarAttribute(iMainMenuBar, MENU_LOAD_PARAMS, ATTR_DIMMED, 0);
    return 0;
}
