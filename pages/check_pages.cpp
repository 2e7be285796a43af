// The Injectors check page (gas on or off per cylinder, one mask word) and
// the Diagnosis page (faults read and cleared, the work times reset, the
// fault poll, the signal channel).
#include "pages/pages.h"
#include "pages/work_pages.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "link/link.h"
#include "platform/ui/ui.h"

namespace {

// Whether the ECU has sent the pair that carries the gas-out mask since the
// link started; when not, the status line says so.
bool GasOutKnown()
{
    unsigned short words[2] = {};
    // Both words must decode and the first must be the mask's address, so a pair read from another
    // address does not count.
    if (DecodeReplyWords(CMD_READ_EEPROM_PAIR, words, 2, nullptr) == 2 &&
        words[0] == EE_GAS_OUT_MASK)
        return true;
    WorkStatusLine(WT_NOT_READ_YET);
    return false;
}

// The two words of a work time set to 0, in one frame.
void ClearWorkTime(unsigned address)
{
    const int zeros[2] = {0, 0};
    WorkWriteRun(address, zeros, 2);
}

}  // namespace

// The ECU takes the eight cylinders as one word, so a click on one cylinder rewrites them all from
// stGasOut. That is why GasOutKnown comes first: without the ECU's own mask, the other seven bits
// could be wrong.
int GASOUT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_LEFT_CLICK)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    if (GasOutKnown()) {
        if (control >= INJ_CHECK_ENABLE_1 && control <= INJ_CHECK_DISABLE_8) {
            // The ids run in pairs, enable (even) before disable (odd): control 6 is cylinder 3
            // on, control 7 is cylinder 3 off. Renumbering them breaks this arithmetic.
            const int k = control / 2;  // cylinder 1..8
            const int on = control % 2 == 0 ? 1 : 0;
            stGasOut[k - 1].store(on);
            SetCtrlVal(panel, INJ_CHECK_GAS_LED_1 + k - 1, on);
        }
        // Cylinder k is bit k - 1, so gas on for cylinders 1 and 3 alone gives 1 + 4 = 5.
        unsigned mask = 0;
        for (int k = 1; k <= 8; ++k)
            if (stGasOut[k - 1].load() != 0)
                mask |= 1u << (k - 1);
        WorkWriteWord(EE_GAS_OUT_MASK, mask);
    }
    // Reached whether or not a mask was written, so a refused click does not leave the button
    // dimmed.
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    SetActiveCtrl(panel, control);
    return 0;
}

int CODE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_LEFT_CLICK)
        return 0;
    switch (control) {
    case DIAG_READ_FAULTS:
        SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
        WorkQueueShort(CMD_READ_FAULTS);
        SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
        break;
    case DIAG_CLEAR_FAULTS:
        // Only an answer of 1 goes on; clearing and both resets ask first, while reading the
        // faults does not.
        if (ConfirmPopup(pcWorkText(WT_DIAG_TITLE), pcWorkText(WT_DIAG_CLEAR_FAULTS)) == 1) {
            SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
            WorkQueueShort(CMD_CLEAR_FAULTS);
            SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
        }
        break;
    case DIAG_CLEAR_GAS_TIME:
        if (ConfirmPopup(pcWorkText(WT_DIAG_TITLE), pcWorkText(WT_DIAG_RESET_GAS_TIME)) == 1) {
            ClearWorkTime(EE_GAS_WORK_TIME);
            SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
        }
        break;
    case DIAG_CLEAR_SYSTEM_TIME:
        if (ConfirmPopup(pcWorkText(WT_DIAG_TITLE), pcWorkText(WT_DIAG_RESET_SYSTEM_TIME)) == 1) {
            ClearWorkTime(EE_SYSTEM_WORK_TIME);
            SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
        }
        break;
    default: break;
    }
    return 0;
}

// Each tick queues a fault read before looking at the active page, so one more read goes out on
// the tick that finds the Diagnosis page left.
int ECUWORKT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_TIMER_TICK)
        return 0;
    WorkQueueShort(CMD_READ_FAULTS);
    int page = 0;
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &page);
    if (page == iDisplayPl[PAGE_DIAGNOSIS]) {
        // The interval is in seconds, so an open Diagnosis page is polled about once a minute.
        SetCtrlAttribute(panel, control, ATTR_INTERVAL, 60.005);
        SetCtrlAttribute(panel, control, ATTR_ENABLED, 1);
    } else {
        // The timer stops itself here and gets no further tick, so it must be enabled from
        // elsewhere when the page opens again.
        SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    }
    return 0;
}

int TPG_CH_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    int value = 0;
    // A negative result means the control could not be read; nothing is written then, or the
    // initial 0 would go out as the channel.
    if (GetCtrlVal(panel, control, &value) >= 0)
        WorkWriteWord(EE_TPG_CHANNEL, static_cast<unsigned>(value));
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    return 0;
}
