// What the files of the link share among themselves and nobody else uses.
#pragma once

#include "link/link.h"

// Empties the transmit ring (both indexes 0); staged batches are kept.
void TxRingReset(void);
// Drops every byte not yet sent (the ring becomes empty), counts the frames
// among them in uiTxRefused and returns the number of EEPROM writes among
// them, one cut short by the drop included. Wakes TxBufWaitEmpty.
int TxDropUnsent(void);
// Called by the link thread after it has advanced ucTxRd: wakes TxBufWaitEmpty.
void TxNotifySent(void);
// True on the link thread.
bool LinkOnLinkThread(void);
void LinkMarkLinkThread(bool on);
// Tells the fitter that a frame to the ECU was refused because the transmit
// ring was full (status line, current language). Any thread.
void LinkReportTxRefused(void);
// Tells the fitter that the link on COM port was lost and, when writes is
// not 0, that that many EEPROM writes were not sent (status line). Any thread.
void LinkReportLost(int port, unsigned writes);
// Tells the fitter that that many EEPROM writes were not sent (status line);
// nothing when writes is 0. Any thread.
void LinkReportNotSent(unsigned writes);
// True on the scan thread while its probe reopens a port through
// COM_CALLBACK: that call only reopens, it checks and starts nothing.
bool LinkScanReopen(void);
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
// Opens COM port for the link (8N1, both queues of queueSize) once the serial
// layer's record of holders gives it to the link; a port another part of the
// program holds is refused with kComErrInUse and left alone. A failed open
// gives the port back.
int LinkOpenPort(int port, long baud, int queueSize);
// Closes COM port and gives it back when the link holds it; a port the link
// does not hold is left alone (kComErrInUse when another part holds it,
// kComErrNotOpen when no one does).
int LinkClosePort(int port);
