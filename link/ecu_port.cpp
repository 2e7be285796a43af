// The ECU port: opening it with the link's line settings, and closing it
// after the link thread has stopped. Every port the link opens is first taken
// in the serial layer's record of holders, so a port that the OBD reader holds
// is never opened, probed or closed by the link.
#include "link/link_internal.h"

#include "platform/serial/serial.h"
#include "platform/threads/threads.h"

int LinkOpenPort(int port, long baud, int queueSize)
{
    if (int r = ComHoldPort(port, kComHolderEcuLink); r != kComOk)
        return r;
    int r = OpenComConfig(port, "", baud, 0, 8, 1, queueSize, queueSize);
    if (r != kComOk)
        ComReleasePort(port, kComHolderEcuLink);
    return r;
}

int LinkClosePort(int port)
{
    int holder = ComPortHolder(port);
    if (holder != kComHolderEcuLink)
        return holder == 0 ? kComErrNotOpen : kComErrInUse;
    int r = CloseCom(port);
    ComReleasePort(port, kComHolderEcuLink);
    return r;
}

int InitECUCom(int port)
{
    if (port < 1 || port > 99)
        return -1;
    stUart.iStatus.store(-1);
    int r = LinkOpenPort(port, 19200, 2048);
    if (r != 0)
        return r < 0 ? r : -1;
    stUart.iPort.store(port);
    stUart.iSetPort.store(port);
    stUart.iStatus.store(0);
    SetCTSMode(port, LWRS_HWHANDSHAKE_OFF);
    SetComTime(port, 5.0);
    FlushInQ(port);
    FlushOutQ(port);
    // No link thread runs here (the callers close first), so the receive side
    // is this thread's to reset.
    stUart.ucRxWr = 0;
    stUart.ucRxRd = 0;
    RxParserReset();
    // What was queued for the port closed before does not go out now.
    LinkReportNotSent(static_cast<unsigned>(TxDropUnsent()));
    TxRingReset();
    stUart.ucLost.store(0);
    return 0;
}

int CloseECUCom(void)
{
    if (stUart.iStatus.load() != 0)
        return -1;
    unsigned char running = 1;
    if (stTreadComTxRxTask.ucRun.compare_exchange_strong(running, 255)) {
        LinkWake();
        int id = LinkThreadId();
        CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                               OPT_TP_PROCESS_EVENTS_WHILE_WAITING);
        CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id);
    }
    int r = LinkClosePort(stUart.iPort.load());
    stUart.iStatus.store(-1);
    return r;
}
