// The ECU port: opening it with the link's line settings, and closing it
// after the link thread has stopped.
#include "link/link_internal.h"

#include "platform/serial/serial.h"
#include "platform/threads/threads.h"

int InitECUCom(int port)
{
    if (port < 1 || port > 99)
        return -1;
    stUart.iStatus.store(-1);
    int r = OpenComConfig(port, "", 19200, 0, 8, 1, 2048, 2048);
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
    TxDropUnsent();  // frames queued for the port closed before are reported
    TxRingReset();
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
    int r = CloseCom(stUart.iPort.load());
    stUart.iStatus.store(-1);
    return r;
}
