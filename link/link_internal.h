// What the files of the link share among themselves and nobody else uses.
#pragma once

#include "link/link.h"

// Empties the transmit ring (both indexes 0); staged batches are kept.
void TxRingReset(void);
// Drops what the ring holds unsent (the port failed, or is reopened): each
// frame counts as refused and is reported to the fitter. Wakes TxBufWaitEmpty.
void TxDropUnsent(void);
// Called by the link thread after it has advanced ucTxRd: wakes TxBufWaitEmpty.
void TxNotifySent(void);
// True on the link thread.
bool LinkOnLinkThread(void);
void LinkMarkLinkThread(bool on);
// Tells the fitter that a frame to the ECU was not sent: the transmit ring
// was full or the port failed (status line, current language). Any thread.
void LinkReportTxRefused(void);
// Monotonic seconds.
double LinkNowSec(void);
// Sleeps seconds (no events served).
void LinkSleep(double seconds);
// The link thread's pool id, once its start has stored it.
int LinkThreadId(void);
// Wakes whoever waits for the link thread's pause acknowledgement.
void LinkPauseAckWait(double seconds);
// The COM number's menu item.
constexpr int LinkComItem(int port)
{
    return 31 + port;
}
