// The on-screen change-over switch of the Display page.
#include "link/link_internal.h"

#include "platform/ui/ui.h"

int SWITCH_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    unsigned word;
    if (event == EVENT_LEFT_CLICK)
        word = 0x0050;  // petrol / gas
    else if (event == EVENT_RIGHT_DOUBLE_CLICK)
        word = 0x3500;  // gas test mode
    else
        return 0;
    // Other events have returned already, so the control is dimmed only while a command is queued.
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    NormPushTxBuf();
    unsigned char lo = ucUintTouCharBL(word), hi = ucUintTouCharBH(word);
    WriteCharToTxBuf(ucMasterHeader);
    // The length counts the command and both data bytes.
    WriteCharToTxBuf(0x03);
    WriteCharToTxBuf(CMD_SWITCH);
    WriteCharToTxBuf(lo);
    WriteCharToTxBuf(hi);
    // The cast keeps the sum mod 256: a left click gives 0xF0 + 0x03 + 0x31 + 0x50 + 0x00 = 0x174,
    // sent as 0x74.
    WriteCharToTxBuf(static_cast<unsigned char>(ucMasterHeader + 0x03 + CMD_SWITCH + lo + hi));
    NormPopTxBuf();
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    return 0;
}
