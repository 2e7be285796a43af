/*
 * Sets the link's globals by hand: ResetLinkState stores the start values one by one, and
 * StandInForTheLink then overrides just the port status and the thread's run flag. The stores are
 * separate steps, so a thread running meanwhile could see a half-reset state.
 */
#include "tests/link/link_state.h"

#include "mirror/mirror.h"
#include "link/link.h"
#include "platform/threads/threads.h"

namespace linktest {

void ResetLinkState()
{
    stUart.iStatus.store(-1);
    stUart.iPort.store(-1);
    stUart.iSetPort.store(0);
    stUart.ucScanFound.store(0);
    stUart.ucScanPort.store(0);
    stUart.iScanItem.store(0);
    stUart.ucTxLock.store(0);
    stUart.ucPageWait.store(0);
    stUart.ucPageCmd.store(0);
    stUart.ucRxWr = stUart.ucRxRd = 0;
    RxParserReset();
    stUart.ucTxWr.store(0);
    stUart.ucTxRd.store(0);
    stUart.uiTxRefused.store(0);
    stUart.ucPageShort.store(0);
    stUart.ucLost.store(0);
    TxTakeAsked(CMD_STUDY_START);
    TxTakeAsked(CMD_RESTORE_DEFAULTS);
    stTreadComTxRxTask.ucRun.store(0);
    stTreadComTxRxTask.iFunID.store(-1);
    stTreadComScan.ucRun.store(0);
    stTreadComScan.iFunID.store(-1);
    ucComTxRxTask_Wait.store(0);
    iServedPanel.store(-1);
    ucPageTries.store(0);
    ucPollPhase.store(0);
    ucTabAutoCheck.store(0);
    stInf.ucKbReadBack.store(0);
    // The exchange takes the id and leaves -1 in one step, so a second reset finds no timer and
    // discards nothing.
    int timer = iAutoGetDataAsyTimeID.exchange(-1);
    if (timer > 0)
        DiscardAsyncTimer(timer);
    ResumeAsyncTimerCallbacks();
    LinkSetOfflineHandler(nullptr);
}

void StandInForTheLink()
{
    stUart.iStatus.store(0);
    stTreadComTxRxTask.ucRun.store(1);
}

}  // namespace linktest
