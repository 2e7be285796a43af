// The self-learning poll reply: the ECU's current step, the data recorded in
// the step before, and at step 5 the learned K and offset with the operating
// point, from which a new K table for the MAP page is derived from the
// built-in body of the injector type and fuel.
#include "decode/decode_internal.h"

#include "common/common.h"
#include "pages/pages.h"

namespace {

constexpr int kStudyColumns = 32;

int Adaptive()
{
    return iDecodePage(PAGE_ADAPTIVE);
}

void AppendText(DecodeText text)
{
    InsertTextBoxLine(Adaptive(), STUDY_TEXTBOX, -1, pcDecodeText(text, ucLanguage.load()));
}

void SetNowStep(int step)
{
    SetCtrlVal(Adaptive(), STUDY_NOW_STEP, step);
}

// Sets the step indicator only when it shows another step.
void SetNowStepUnlessAlready(int step)
{
    int shown = -1;
    if (GetCtrlVal(Adaptive(), STUDY_NOW_STEP, &shown) < 0 || shown != step)
        SetNowStep(step);
}

void ReadyPrompt()
{
    SetCtrlAttribute(Adaptive(), STUDY_BTN_READY, ATTR_DIMMED, 0);
    SetActiveCtrl(Adaptive(), STUDY_BTN_READY);
}

void ShowWord(int control, unsigned word)
{
    SetCtrlVal(Adaptive(), control, word);
}

// Reads 32 words into row (1..8) of the study table.
void ReadStudyRow(ReplyReader *r, int row)
{
    unsigned values[kStudyColumns];
    for (unsigned &v : values)
        v = uiReadWord(r);
    SetTableCellRangeVals(Adaptive(), iStudyTableID, MakeRect(row, 1, 1, kStudyColumns), values,
                          VAL_ROW_MAJOR);
}

void SetTimerOn(int timer, int on)
{
    SetCtrlAttribute(Adaptive(), timer, ATTR_ENABLED, on);
}

// The body a learned table starts from: by the injector type the ring shows.
const unsigned *StudyBody(int injectorType)
{
    switch (injectorType) {
    case 2: return uiTartariniInjCNGLPG;
    case 3: return uiEVO07InjCNGLPG;
    default: return uiZorvInjCNGLPG;
    }
}

// Sets a ring to value and reads back what it then holds (a value without an
// item leaves the ring as it was); -1 when the ring cannot be read.
int SetAndReadRing(int panel, int control, int value)
{
    SetCtrlVal(panel, control, value);
    int shown = -1;
    if (GetCtrlVal(panel, control, &shown) < 0)
        return -1;
    return shown;
}

void LearnedTable(ReplyReader *r)
{
    const int page = Adaptive();
    stInf.iFuel.store(static_cast<int>(uiReadWord(r)));
    stInf.iInjectorType.store(static_cast<int>(uiReadWord(r)));
    stStudy.iStudyK.store(static_cast<int>(uiReadWord(r)));
    stStudy.iStudyB.store(static_cast<int>(uiReadWord(r)));
    ShowWord(STUDY_K, static_cast<unsigned>(stStudy.iStudyK.load()));
    ShowWord(STUDY_B, static_cast<unsigned>(stStudy.iStudyB.load()));
    stStudy.iStudyR1.store(static_cast<int>(uiReadWord(r)));
    stStudy.iStudyR2.store(static_cast<int>(uiReadWord(r)));
    stStudy.iStudyR3.store(static_cast<int>(uiReadWord(r)));
    const unsigned r1 = static_cast<unsigned>(stStudy.iStudyR1.load());
    const unsigned r2 = static_cast<unsigned>(stStudy.iStudyR2.load());
    const unsigned r3 = static_cast<unsigned>(stStudy.iStudyR3.load());
    ShowWord(STUDY_R1, r1);
    ShowWord(STUDY_R2, r2);
    ShowWord(STUDY_R3, r3);
    ReadStudyRow(r, 7);
    ReadStudyRow(r, 8);
    AppendText(DT_STUDY_WAIT);
    SetNowStep(45);

    const int type = SetAndReadRing(iDecodePage(PAGE_SENSORS), SENSORS_INJECTOR_TYPE,
                                    stInf.iInjectorType.load());
    const int fuel =
        SetAndReadRing(iDecodePage(PAGE_CHANGEOVER), CHANGEOVER_FUEL, stInf.iFuel.load());
    const unsigned *half = uiPtrInjBodyHalf(StudyBody(type), fuel);

    const int map = iDecodePage(PAGE_MAP);
    for (int row = 2; row <= 13; ++row)
        for (int col = 2; col <= 7; ++col)
            SetTableCellVal(map, MAP_TABLE, MakePoint(col, row),
                            half[INJ_BODY_COLUMNS * (row - 2) + (col - 2)]);
    ShowWord(STUDY_R1, r1);
    ShowWord(STUDY_R2, r2);
    ShowWord(STUDY_R3, r3);

    // The operating point: the first breakpoint not below the value (petrol
    // times in ticks of 3.2 us, the default axis cut to whole ticks).
    int i = 0;
    while (i < INJ_BODY_COLUMNS && uiRPM[i] < r2)
        ++i;
    const int column = 2 + (i < INJ_BODY_COLUMNS ? i : INJ_BODY_COLUMNS - 1);
    int j = 0;
    while (j < INJ_BODY_ROWS && uiTPETROL[j] * 25 / 8 < r3)
        ++j;
    const int row = 2 + (j < INJ_BODY_ROWS ? j : INJ_BODY_ROWS - 1);
    ShowWord(STUDY_COLUMN, static_cast<unsigned>(column));
    ShowWord(STUDY_ROW, static_cast<unsigned>(row));

    // The cell there, as written above: a value of the built-in body, never 0.
    const unsigned c0 = half[INJ_BODY_COLUMNS * (row - 2) + (column - 2)];

    unsigned t = 2 * r1;
    if (t > static_cast<unsigned>(stStudy.iStudyK.load())) {
        t -= static_cast<unsigned>(stStudy.iStudyK.load());
    } else {
        // R1 replaces the K: the read-out shows the K that will be written.
        stStudy.iStudyK.store(static_cast<int>(r1));
        ShowWord(STUDY_K, r1);
        t = r1;
    }
    float f = static_cast<float>(static_cast<double>(t) / (10.0 * c0));

    // Fit the scale so that no scaled cell exceeds 255.
    bool reduced = false;
    for (int k = 0; k < INJ_HALF_ENTRIES; ++k) {
        while (static_cast<unsigned>(half[k] * static_cast<double>(f)) > 255) {
            f = static_cast<float>(f * 0.996);
            reduced = true;
        }
    }
    if (reduced) {
        const char *lines[4];
        const int n = iStudyNoteLines(ucLanguage.load(), lines);
        for (int k = 0; k < n; ++k)
            InsertTextBoxLine(page, STUDY_TEXTBOX, -1, lines[k]);
    }
    SetNowStep(45);

    for (int rr = 2; rr <= 13; ++rr) {
        for (int cc = 2; cc <= 7; ++cc) {
            const unsigned v = half[INJ_BODY_COLUMNS * (rr - 2) + (cc - 2)];
            const unsigned w = static_cast<unsigned>(v * static_cast<double>(f));
            SetTableCellVal(map, MAP_TABLE, MakePoint(cc, rr), w > 60 ? w - 60 : 0u);
        }
    }

    SetTimerOn(STUDY_TIMER_POLL, 0);
    ResetTimer(page, STUDY_TIMER_WRITE);
    SetTimerOn(STUDY_TIMER_WRITE, 1);
    SetCtrlAttribute(page, STUDY_BTN_READY, ATTR_DIMMED, 1);
}

void RunEnded()
{
    const int page = Adaptive();
    SetTimerOn(STUDY_TIMER_POLL, 0);
    SetNowStep(0);
    SetCtrlAttribute(page, STUDY_BTN_START, ATTR_DIMMED, 0);
    SetCtrlAttribute(page, STUDY_BTN_EXIT, ATTR_DIMMED, 0);
    SetCtrlAttribute(page, STUDY_BTN_READY, ATTR_DIMMED, 0);
    AppendText(DT_STUDY_DONE_SEPARATOR);
    AppendText(DT_STUDY_DONE);
    AppendText(DT_STUDY_DONE_SEPARATOR);
    DecodeDimMenuBar(0);
    DecodeDimTabs(0);
}

}  // namespace

void DecodeStudyPoll(ReplyReader *r)
{
    const unsigned char code = ucReadByte(r);
    // The ECU answers every poll with its current step: each sub-code is
    // acted on once, in the first reply that carries it.
    if (code == stStudy.ucStep.load())
        return;
    stStudy.ucStep.store(code);

    switch (code) {
    case 1:
        AppendText(DT_STUDY_STEP_1);
        SetNowStep(5);
        ReadyPrompt();
        break;
    case 2:
    case 3: SetNowStepUnlessAlready(5); break;
    case 11:
        ShowWord(STUDY_STEP2_A, uiReadWord(r));
        ShowWord(STUDY_STEP2_B, uiReadWord(r));
        ReadStudyRow(r, 1);
        ReadStudyRow(r, 2);
        AppendText(DT_STUDY_STEP_2);
        SetNowStep(15);
        ReadyPrompt();
        break;
    case 12:
    case 13: SetNowStepUnlessAlready(15); break;
    case 21:
        ShowWord(STUDY_STEP3_A, uiReadWord(r));
        ShowWord(STUDY_STEP3_B, uiReadWord(r));
        ReadStudyRow(r, 3);
        ReadStudyRow(r, 4);
        SetNowStepUnlessAlready(25);
        break;
    case 22:
    case 23:
    case 24: SetNowStepUnlessAlready(25); break;
    case 31:
        ShowWord(STUDY_STEP4_A, uiReadWord(r));
        ShowWord(STUDY_STEP4_B, uiReadWord(r));
        ShowWord(STUDY_STEP4_C, uiReadWord(r));
        ReadStudyRow(r, 5);
        ReadStudyRow(r, 6);
        SetNowStep(35);
        ReadyPrompt();
        AppendText(DT_STUDY_STEP_4);
        break;
    case 32:
    case 33: SetNowStepUnlessAlready(35); break;
    case 41: LearnedTable(r); break;
    case 0:
        SetTimerOn(STUDY_TIMER_WRITE, 0);
        SetTimerOn(STUDY_TIMER_EXIT, 0);
        RunEnded();
        break;
    case 0xFF: RunEnded(); break;
    default: AppendText(DT_STUDY_ABORTED); break;
    }
    upDateStudyInfLine();
}
