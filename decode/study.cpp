// The self-learning replies to start, ready and exit, and the scrolling of
// the Adaptive page's prompt box. A run's state is which of the page's three
// timers run and which controls are dimmed.
#include "decode/decode_internal.h"

#include "common/common.h"
#include "pages/pages.h"
#include "platform/threads/threads.h"

namespace {

int Adaptive()
{
    return iDecodePage(PAGE_ADAPTIVE);
}

void AppendLine(const char *text)
{
    InsertTextBoxLine(Adaptive(), STUDY_TEXTBOX, -1, text);
}

void AppendText(DecodeText text)
{
    AppendLine(pcDecodeText(text, ucLanguage.load()));
}

void SetTimerOn(int timer, int on)
{
    SetCtrlAttribute(Adaptive(), timer, ATTR_ENABLED, on);
}

// Puts the whole K-B correction back to neutral: K 100 %, offset 0 ms, for
// the five segments and the whole map. The frames go out after the decoder
// has returned; no echo is awaited.
void QueueNeutralKb()
{
    const int k[5] = {1000, 1000, 1000, 1000, 1000};
    const int b[5] = {10000, 10000, 10000, 10000, 10000};
    SuspendAsyncTimerCallbacks();
    NormPushTxBuf();
    WriteEEPROMOneByOne(5, EE_KB_K_MAIN, k);
    NormPopTxBuf();
    NormPushTxBuf();
    WriteEEPROMOneByOne(5, EE_KB_T_OFFSET, b);
    NormPopTxBuf();
    NormPushTxBuf();
    WriteEEPROMOne(EE_KB_GLOBAL_K, 1000);
    WriteEEPROMOne(EE_KB_GLOBAL_B, 10000);
    NormPopTxBuf();
    ResumeAsyncTimerCallbacks();
}

}  // namespace

void upDateStudyInfLine(void)
{
    int lines = 0;
    if (GetNumTextBoxLines(Adaptive(), STUDY_TEXTBOX, &lines) < 0)
        return;
    if (lines > 10)
        SetCtrlAttribute(Adaptive(), STUDY_TEXTBOX, ATTR_FIRST_VISIBLE_LINE, lines - 10);
}

void DecodeStudyStart(ReplyReader *r)
{
    const unsigned char status = ucReadByte(r);
    const int page = Adaptive();
    if (status == 0) {
        QueueNeutralKb();
        SetTimerOn(STUDY_TIMER_POLL, 0);
        SetTimerOn(STUDY_TIMER_WRITE, 0);
        SetTimerOn(STUDY_TIMER_EXIT, 0);
        SetCtrlAttribute(page, STUDY_BTN_START, ATTR_DIMMED, 1);
        SetCtrlAttribute(page, STUDY_BTN_READY, ATTR_DIMMED, 1);
        SetCtrlVal(iDecodePage(PAGE_DIAGNOSIS), DIAG_SIGNAL_SELECT, 1);
        const unsigned char lang = ucLanguage.load();
        ResetTextBox(page, STUDY_TEXTBOX, pcDecodeText(DT_STUDY_SEPARATOR, lang));
        AppendText(DT_STUDY_HEADING);
        AppendText(DT_STUDY_SEPARATOR);
        // A new run starts from its first step, also when the previous run
        // ended early on a step the ECU will report again.
        stStudy.ucStep.store(0xFF);
        DecodeDimMenuBar(1);
        DecodeDimTabs(1);
        ResetTimer(page, STUDY_TIMER_POLL);
        SetTimerOn(STUDY_TIMER_POLL, 1);
    } else if (status >= 1 && status <= 6) {
        AppendText(static_cast<DecodeText>(DT_STUDY_CHECK_1 + (status - 1)));
    } else if (status == 0xFF) {
        AppendText(DT_STUDY_ALREADY);
    } else {
        AppendText(DT_STUDY_INVALID);
    }
    upDateStudyInfLine();
}

void DecodeStudyReady(ReplyReader *r)
{
    if (ucReadByte(r) == 0)
        AppendText(DT_STUDY_CONTINUE);
    upDateStudyInfLine();
    SetCtrlAttribute(Adaptive(), STUDY_BTN_READY, ATTR_DIMMED, 1);
    // The next poll follows one whole interval after this reply.
    SetTimerOn(STUDY_TIMER_POLL, 0);
    ResetTimer(Adaptive(), STUDY_TIMER_POLL);
    SetTimerOn(STUDY_TIMER_POLL, 1);
}

void DecodeStudyExit(ReplyReader *r)
{
    const unsigned char status = ucReadByte(r);
    const int page = Adaptive();
    if (status == 0) {
        SetCtrlAttribute(page, STUDY_BTN_START, ATTR_DIMMED, 0);
        SetCtrlAttribute(page, STUDY_BTN_EXIT, ATTR_DIMMED, 0);
        SetCtrlAttribute(page, STUDY_BTN_READY, ATTR_DIMMED, 0);
        SetTimerOn(STUDY_TIMER_POLL, 0);
        SetTimerOn(STUDY_TIMER_EXIT, 0);
        SetCtrlVal(page, STUDY_NOW_STEP, 0);
        AppendText(DT_STUDY_EXITING);
    } else if (status == 0xFF) {
        AppendLine("");
        AppendText(DT_STUDY_NOT_IN);
        AppendLine("");
    }
    DecodeDimTabs(0);
    DecodeDimMenuBar(0);
    upDateStudyInfLine();
}
