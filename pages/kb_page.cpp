// The K-B pages: the numeric form on Kmain B, written word by word as it
// changes, and the graphical form on Kmain A with its segment selection,
// steps and reset, each click read back once by the poll.
#include "pages/pages.h"
#include "pages/work_pages.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "link/link.h"
#include "platform/ui/ui.h"

namespace {

// The K-B words in the order of the K-B reply: five petrol times, five K,
// five offsets, the whole-map K and B.
constexpr int kKbWords = 17;
constexpr int KB_T = 0;
constexpr int KB_K = 5;
constexpr int KB_B = 10;
constexpr int KB_GK = 15;
constexpr int KB_GB = 16;

constexpr unsigned kKbAddress[3] = {EE_KB_TINJ_PETROL, EE_KB_K_MAIN, EE_KB_T_OFFSET};

constexpr int kResetT[5] = {1250, 2500, 3750, 5000, 6250};
constexpr int kResetK[5] = {1150, 1150, 1150, 1150, 1150};
constexpr int kResetB[5] = {10469, 10469, 10469, 10469, 10469};

// Words sent since the K-B reply that last carried them. A sent word stands
// for the ECU's until a reply shows it, or until two replies have come
// since (one of them may have been asked for before the write).
struct KbSent {
    bool bSet[kKbWords] = {};
    unsigned short usWord[kKbWords] = {};
    unsigned uiCount[kKbWords] = {};
};
KbSent gSent;

void NoteSent(int index, long word)
{
    gSent.bSet[index] = true;
    gSent.usWord[index] = static_cast<unsigned short>(word);
    gSent.uiCount[index] = DecodeReplyCount(CMD_READ_KMAIN_PARAMS);
}

// The words the next step builds on: the last K-B reply with the words sent
// since. False, with the status line saying so, before any K-B reply.
bool KbBase(long base[kKbWords])
{
    unsigned short words[kKbWords] = {};
    unsigned count = 0;
    if (DecodeReplyWords(CMD_READ_KMAIN_PARAMS, words, kKbWords, &count) < kKbWords) {
        WorkStatusLine(WT_NOT_READ_YET);
        return false;
    }
    for (int i = 0; i < kKbWords; ++i) {
        // A count below the one at the send: the link has started again since.
        if (gSent.bSet[i] && (words[i] == gSent.usWord[i] || count >= gSent.uiCount[i] + 2 ||
                              count < gSent.uiCount[i]))
            gSent.bSet[i] = false;
        base[i] = gSent.bSet[i] ? gSent.usWord[i] : words[i];
    }
    return true;
}

// A shown value of form as its word; -1 when no word holds it.
long WordOf(EeForm form, double shown)
{
    unsigned word = 0;
    return iEeWordFromShown(form, shown, &word) == kEeOk ? static_cast<long>(word) : -1;
}

// Writes words from index first on (one word alone, else a run), after
// every one has been checked. Returns whether they went out.
bool SendWords(int first, const long *words, int n)
{
    if (!WorkWordsFit(words, n))
        return false;
    const unsigned address = first == KB_GK   ? EE_KB_GLOBAL_K
                             : first == KB_GB ? EE_KB_GLOBAL_B
                                              : kKbAddress[first / 5] + 2u * unsigned(first % 5);
    if (n == 1) {
        WorkWriteWord(address, static_cast<unsigned>(words[0]));
    } else {
        int run[5] = {};
        for (int i = 0; i < n; ++i)
            run[i] = static_cast<int>(words[i]);
        WorkWriteRun(address, run, n);
    }
    for (int i = 0; i < n; ++i)
        NoteSent(first + i, words[i]);
    return true;
}

// All five K (or offsets) and the whole-map word stepped together, in one
// burst. Nothing goes out when one of the six leaves its word.
bool StepAll(int first, int whole, long step)
{
    long base[kKbWords];
    if (!KbBase(base))
        return false;
    long words[6];
    for (int i = 0; i < 5; ++i)
        words[i] = base[first + i] + step;
    words[5] = base[whole] + step;
    if (!WorkWordsFit(words, 6))
        return false;
    int run[5];
    for (int i = 0; i < 5; ++i)
        run[i] = static_cast<int>(words[i]);
    NormPushTxBuf();
    WriteEEPROMOneByOne(5, kKbAddress[first / 5], run);
    WriteEEPROMOne(whole == KB_GK ? EE_KB_GLOBAL_K : EE_KB_GLOBAL_B,
                   static_cast<unsigned>(words[5]));
    NormPopTxBuf();
    for (int i = 0; i < 5; ++i)
        NoteSent(first + i, words[i]);
    NoteSent(whole, words[5]);
    return true;
}

void Reset()
{
    WorkWriteRun(EE_KB_TINJ_PETROL, kResetT, 5);
    WorkWriteRun(EE_KB_K_MAIN, kResetK, 5);
    WorkWriteRun(EE_KB_T_OFFSET, kResetB, 5);
    NormPushTxBuf();
    WriteEEPROMOne(EE_KB_GLOBAL_K, 1000);
    WriteEEPROMOne(EE_KB_GLOBAL_B, 10000);
    NormPopTxBuf();
    for (int i = 0; i < 5; ++i) {
        NoteSent(KB_T + i, kResetT[i]);
        NoteSent(KB_K + i, kResetK[i]);
        NoteSent(KB_B + i, kResetB[i]);
    }
    NoteSent(KB_GK, 1000);
    NoteSent(KB_GB, 10000);
}

// One segment's word stepped: petrol time and offset by 0.1 ms as shown,
// K by one whole percent as shown.
bool StepSegment(int index, int sign)
{
    long base[kKbWords];
    if (!KbBase(base))
        return false;
    const long w = base[index];
    long word;
    if (index >= KB_K && index < KB_B)
        word = (w / 10 + sign) * 10;
    else if (index < KB_K)
        word = WordOf(EE_FORM_TICKS, fEeShownFromWord(EE_FORM_TICKS, unsigned(w)) + 0.1 * sign);
    else
        word = WordOf(EE_FORM_TICKS_OFFSET,
                      fEeShownFromWord(EE_FORM_TICKS_OFFSET, unsigned(w)) + 0.1 * sign);
    return SendWords(index, &word, 1);
}

// The older handler's segment steps: the mirror's word by a fixed amount,
// and the offsets from "T.Offset 1" into the first segment's word.
bool StepSegmentOld(int index, long step)
{
    long base[kKbWords];
    if (!KbBase(base))
        return false;
    long word = base[index] + step;
    if (index >= KB_B) {
        double shown = 0;
        GetCtrlVal(iKmainBPl, KMAIN_B_T_OFFSET_1, &shown);
        index = KB_B;
        word = WordOf(EE_FORM_TICKS_OFFSET, shown + (step > 0 ? 0.1 : -0.1));
    }
    return SendWords(index, &word, 1);
}

int SegmentOfReadout(int control)
{
    if (control < KMAIN_A_POINT5_Y || control > KMAIN_A_POINT1_X)
        return 0;
    return 5 - (control - KMAIN_A_POINT5_Y) / 2;
}

// The edit of a Kmain A control; old selects the older handler's steps.
// Returns whether anything was written.
bool KbEdit(int control, bool old)
{
    const int sel = stXY.ucSelect.load();
    if (sel < 1 || sel > 5)
        return false;
    const int s = sel - 1;
    switch (control) {
    case KMAIN_A_TINJ_UP: return old ? StepSegmentOld(KB_T + s, 32) : StepSegment(KB_T + s, 1);
    case KMAIN_A_TINJ_DOWN: return old ? StepSegmentOld(KB_T + s, -32) : StepSegment(KB_T + s, -1);
    case KMAIN_A_K_UP: return old ? StepSegmentOld(KB_K + s, 10) : StepSegment(KB_K + s, 1);
    case KMAIN_A_K_DOWN: return old ? StepSegmentOld(KB_K + s, -10) : StepSegment(KB_K + s, -1);
    case KMAIN_A_B_UP: return old ? StepSegmentOld(KB_B + s, 1) : StepSegment(KB_B + s, 1);
    case KMAIN_A_B_DOWN: return old ? StepSegmentOld(KB_B + s, -1) : StepSegment(KB_B + s, -1);
    case KMAIN_A_ALL_K_UP: return StepAll(KB_K, KB_GK, 10);
    case KMAIN_A_ALL_K_DOWN: return StepAll(KB_K, KB_GK, -10);
    case KMAIN_A_ALL_B_UP: return StepAll(KB_B, KB_GB, 32);
    case KMAIN_A_ALL_B_DOWN: return StepAll(KB_B, KB_GB, -32);
    case KMAIN_A_RESET: Reset(); return true;
    default: return false;
    }
}

void KbClick(int panel, int control, bool old)
{
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    bool redraw = false;
    const int n = SegmentOfReadout(control);
    if (n != 0 && n != stXY.ucSelect.load()) {
        stXY.ucSelect.store(static_cast<unsigned char>(n));
        redraw = true;
    }
    if (KbEdit(control, old))
        stInf.ucKbReadBack.fetch_add(1);
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    if (!old)
        SetActiveCtrl(panel, control);
    if (redraw)
        KbRedrawStart();
}

}  // namespace

int TP_K_B_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_VAL_CHANGED || control < KMAIN_B_TINJ_PETROL_1 ||
        control > KMAIN_B_T_OFFSET_5)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    const int s = (control - KMAIN_B_TINJ_PETROL_1) / 3;
    const int kind = (control - KMAIN_B_TINJ_PETROL_1) % 3;
    double shown = 0;
    if (GetCtrlVal(panel, control, &shown) >= 0) {
        static constexpr EeForm kForm[3] = {EE_FORM_TICKS, EE_FORM_PERCENT_X10,
                                            EE_FORM_TICKS_OFFSET};
        const long word = WordOf(kForm[kind], shown);
        SendWords(5 * kind + s, &word, 1);
    }
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    SetActiveCtrl(panel, control);
    return 0;
}

int KB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == EVENT_LEFT_CLICK)
        KbClick(panel, control, false);
    return 0;
}

int KB_CALLBACK_old(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == EVENT_LEFT_CLICK || event == EVENT_VAL_CHANGED)
        KbClick(panel, control, true);
    return 0;
}

int KTMOVE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)panel;
    (void)control;
    (void)event;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    return 0;
}

