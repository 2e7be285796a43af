// The OBD page: connecting and disconnecting the adapter, the bank choice,
// Read and Clear, and the poll on the page's timer. One request is under way
// at a time: the next goes out once the adapter's prompt has ended the answer
// (the answer may come in pieces over several ticks) or the request's wait
// has run out; a character sent before the prompt would make the adapter
// abort its answer. A port that fails (an unplugged adapter) ends the link
// and is told. User-interface thread.
#include "obd/obd_internal.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "platform/serial/serial.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

#include <cstring>

ObdPoll stObdPoll;

namespace {

constexpr int kObdBaud = 38400;
constexpr double kPollSeconds = 0.33;
constexpr double kReopenPause = 0.2;
constexpr double kConnectPause = 3.0;
constexpr int kBankUnreadable = 9;

// The port failed: the device went away (an unplugged adapter).
bool ObdPortGone(int status)
{
    return status == kComErrIo;
}

// Appends what the adapter has sent to the answer under way; false when the
// port failed.
bool ObdCollect(void)
{
    ObdPoll &s = stObdPoll;
    const int port = stOBDCOM.iObdPort;
    for (;;) {
        int queued = GetInQLen(port);
        if (queued <= 0) {
            if (ObdPortGone(queued))
                return false;
            break;
        }
        char chunk[256];
        int r = ComRd(port, chunk, static_cast<size_t>(queued < 256 ? queued : 256));
        if (ObdPortGone(r))
            return false;
        if (r <= 0)
            break;
        for (int i = 0; i < r; ++i) {
            if (chunk[i] == '>')
                s.ucObdPrompt = 1;
            if (chunk[i] != '\0' && s.iObdRxLen < kObdRxMax)
                s.szObdRx[s.iObdRxLen++] = chunk[i];
        }
    }
    s.szObdRx[s.iObdRxLen] = '\0';
    return true;
}

// Sends entry index; false when the port failed.
bool ObdSend(unsigned char index)
{
    ObdPoll &s = stObdPoll;
    s.ucObdCmdIndex = index;
    s.iObdRxLen = 0;
    s.szObdRx[0] = '\0';
    s.ucObdPrompt = 0;
    if (index == 0) {
        s.uiObdCodesBefore = s.uiObdCodeLines;
        s.ucObdListTold = 0;
        s.ucObdListDue = 0;
    }
    const bool sent = iSendUersBuf(stOBDPIDMOD01CMD.szCmd[index]) != -2;
    s.dObdSentAt = Timer();
    // Until data came the adapter may still have its protocol to find.
    s.dObdWait = s.ucObdDataSeen ? kObdAnswerWait : kObdFirstAnswerWait;
    s.ucObdWaiting = 1;
    return sent;
}

// The request after the last one: codes to read or clear first, then the
// status once, then the poll list from entry 3 to the bank's last entry.
bool ObdSendNext(int panel)
{
    ObdPoll &s = stObdPoll;
    unsigned char index;
    if (s.ucObdReadCodes) {
        index = 0;
        s.ucObdStatusAgain = 1;
    } else if (s.ucObdClearCodes) {
        index = 1;
        s.ucObdStatusAgain = 1;
    } else if (s.ucObdStatusAgain) {
        s.ucObdStatusAgain = 0;
        index = 2;
    } else {
        int last = 0;
        if (GetCtrlVal(panel, OBD_BANK, &last) < 0)
            last = kBankUnreadable;
        if (s.ucObdCmdIndex >= last || s.ucObdCmdIndex < 3)
            index = 3;
        else
            index = static_cast<unsigned char>(s.ucObdCmdIndex + 1);
    }
    return ObdSend(index);
}

// The prompt has not come: the request is still given time while its wait
// lasts, and while the adapter says it is searching for the car's protocol.
bool ObdStillDue(void)
{
    const ObdPoll &s = stObdPoll;
    const double waited = Timer() - s.dObdSentAt;
    return waited < s.dObdWait ||
           (waited < kObdSearchWait && std::strstr(s.szObdRx, "SEARCHING") != nullptr);
}

// The request under way has ended, answered or given up.
void ObdRequestEnded(void)
{
    ObdPoll &s = stObdPoll;
    s.ucObdWaiting = 0;
    // A read or clear is not retried.
    if (s.ucObdCmdIndex == 0) {
        s.ucObdReadCodes = 0;
        s.ucObdListDue = s.uiObdCodeLines == s.uiObdCodesBefore && !s.ucObdListTold;
    }
    if (s.ucObdCmdIndex == 1)
        s.ucObdClearCodes = 0;
    if (s.ucObdCmdIndex == 2 && s.ucObdListDue) {
        // A count beside a list that did not come.
        s.ucObdListDue = 0;
        if (s.iObdBoxCount > 0)
            MessagePopup(kObdTitle, kObdCodesUnreadable);
    }
}

// One tick of the poll; false when the port failed.
bool ObdTick(int panel)
{
    ObdPoll &s = stObdPoll;
    if (s.ucObdWaiting) {
        if (!ObdCollect())
            return false;
        if (s.ucObdPrompt) {
            if (iOBDRxData(s.szObdRx, s.ucObdCmdIndex) == 1)
                s.ucObdDataSeen = 1;
        } else if (ObdStillDue()) {
            return true;
        }
        ObdRequestEnded();
    }
    return ObdSendNext(panel);
}

// What an earlier user of the line left in the adapter's line buffer (the
// ECU port scan's probe) would join the first request: an empty line ends
// it, and its answer is read up to the prompt and dropped. False when the
// port failed.
bool ObdClearLine(void)
{
    ObdPoll &s = stObdPoll;
    const int port = stOBDCOM.iObdPort;
    s.iObdRxLen = 0;
    s.ucObdPrompt = 0;
    if (iSendUersBuf("") == -2)
        return false;
    const double until = Timer() + kObdAnswerWait;
    for (double left = kObdAnswerWait; left > 0 && !s.ucObdPrompt; left = until - Timer()) {
        if (ObdPortGone(ComWaitInput(port, left)) || !ObdCollect())
            return false;
    }
    // The request that follows starts its answer afresh.
    return true;
}

bool HeldByOther(int port)
{
    const int holder = ComPortHolder(port);
    return holder != 0 && holder != kComHolderObdReader;
}

void ObdDisconnect(int panel)
{
    SetCtrlAttribute(panel, OBD_TIMER_POLL, ATTR_ENABLED, 0);
    SetCtrlAttribute(panel, OBD_PORT, ATTR_DIMMED, 0);
    SetCtrlAttribute(panel, OBD_READ_CODES, ATTR_DIMMED, 1);
    SetCtrlAttribute(panel, OBD_CLEAR_CODES, ATTR_DIMMED, 1);
    if (stOBDCOM.iObdPort > 0) {
        stOBDCOM.ucObdOpen = 0;
        iCloseOBDCOM(stOBDCOM.iObdPort);
        InitOBDCOMBuf();
    }
    stObdPoll.ucObdWaiting = 0;
    stObdPoll.ucObdListDue = 0;
    MainItmeShow(1);
}

// The adapter's port failed: closed, the page as before the connect, the
// fitter told once.
void ObdLose(int panel)
{
    ObdDisconnect(panel);
    SetCtrlVal(panel, OBD_ENABLE, 0);
    SetCtrlVal(panel, OBD_MIL_LED, 0);
    MessagePopup(kObdTitle, kObdPortNotOpened);
}

void ObdConnect(int panel)
{
    SetCtrlAttribute(panel, OBD_TIMER_POLL, ATTR_ENABLED, 0);
    int port = 0;
    GetCtrlVal(panel, OBD_PORT, &port);
    // A link still open (connect again after a language change) starts afresh;
    // the ECU link's port (or one it is probing) is not ours to open or close.
    if (!HeldByOther(port)) {
        const int open = stOBDCOM.iObdPort;
        if (open > 0 && open != port)
            iCloseOBDCOM(open);
        iCloseOBDCOM(port);
        stObdPoll.ucObdWaiting = 0;
        Delay(kReopenPause);
    }
    if (HeldByOther(port) || iInitOBDCOM(port, kObdBaud) != 0) {
        SetCtrlVal(panel, OBD_ENABLE, 0);
        MessagePopup(kObdTitle, kObdPortNotOpened);
        return;
    }
    stObdPoll.ucObdDataSeen = 0;
    if (!ObdClearLine() || !ObdSend(2)) {
        ObdLose(panel);
        return;
    }
    ResetTimer(panel, OBD_TIMER_POLL);
    SetCtrlAttribute(panel, OBD_TIMER_POLL, ATTR_INTERVAL, kPollSeconds);
    ResetTimer(panel, OBD_TIMER_POLL);
    SetCtrlAttribute(panel, OBD_TIMER_POLL, ATTR_ENABLED, 1);
    SetCtrlAttribute(panel, OBD_PORT, ATTR_DIMMED, 1);
    SetCtrlAttribute(panel, OBD_READ_CODES, ATTR_DIMMED, 0);
    SetCtrlAttribute(panel, OBD_CLEAR_CODES, ATTR_DIMMED, 0);
    MainItmeShow(0);
    ProcessDrawEvents();
    Delay(kConnectPause);
}

void ObdBankChosen(int panel)
{
    int value = 0, first = 0;
    GetCtrlVal(panel, OBD_BANK, &value);
    GetValueFromIndex(panel, OBD_BANK, 0, &first);
    const int dim = static_cast<unsigned char>(value) == static_cast<unsigned char>(first) ? 1 : 0;
    for (int control : {OBD_BANK2_EXTRA, OBD_FUEL_TRIM_SHORT2, OBD_FUEL_TRIM_LONG2})
        SetCtrlAttribute(panel, control, ATTR_DIMMED, dim);
}

}  // namespace

int OBD_TASK_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    switch (control) {
    case OBD_ENABLE:
        if (event == EVENT_VAL_CHANGED) {
            int on = 0;
            GetCtrlVal(panel, OBD_ENABLE, &on);
            if (on == 1)
                ObdConnect(panel);
            else
                ObdDisconnect(panel);
        }
        break;
    case OBD_BANK:
        if (event == EVENT_VAL_CHANGED)
            ObdBankChosen(panel);
        break;
    case OBD_READ_CODES:
    case OBD_CLEAR_CODES:
        if (event == EVENT_LEFT_CLICK) {
            if (control == OBD_READ_CODES)
                stObdPoll.ucObdReadCodes = 1;
            else
                stObdPoll.ucObdClearCodes = 1;
            ResetTextBox(panel, OBD_CODE_BOX, "");
            stObdPoll.iObdBoxCount = -1;
        }
        break;
    case OBD_TIMER_POLL:
        if (event == EVENT_TIMER_TICK) {
            SetCtrlAttribute(panel, OBD_TIMER_POLL, ATTR_ENABLED, 0);
            if (stOBDCOM.ucObdOpen == 1 && !ObdTick(panel)) {
                ObdLose(panel);
                break;
            }
            ResetTimer(panel, OBD_TIMER_POLL);
            SetCtrlAttribute(panel, OBD_TIMER_POLL, ATTR_ENABLED, 1);
        }
        break;
    default:
        break;
    }
    return 0;
}

void MainItmeShow(int show)
{
    const int lambdas = show == 1 ? 1 : 0;
    SetCtrlAttribute(iMainPl, MAIN_LAMBDA1, ATTR_VISIBLE, lambdas);
    SetCtrlAttribute(iMainPl, MAIN_LAMBDA2, ATTR_VISIBLE, lambdas);
    SetCtrlAttribute(iMainPl, MAIN_FUEL_TRIM_SHORT, ATTR_VISIBLE, 1 - lambdas);
    SetCtrlAttribute(iMainPl, MAIN_FUEL_TRIM_LONG, ATTR_VISIBLE, 1 - lambdas);
}
