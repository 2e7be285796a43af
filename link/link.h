// The ECU link: the frame and its command codes, the ECU port, the transmit
// ring with its guard and the frame writers, the link thread with its receive
// parser, the 0.1 s poll scheduler with the page handshake, the status line,
// the port scan, the Communication menu and the link watchdog.
//
// Threads: the writers are called from the user-interface thread, the
// asynchronous-timer thread (poll) and the link thread (reply cases); the link
// thread and the port scan run on the default thread pool. Every field below
// that two threads share is an atomic of its width; the receive ring and the
// parser state belong to the link thread alone (and to InitECUCom while no
// link thread runs).
#pragma once

#include <atomic>

// ---- Frame ----

constexpr unsigned char ucMasterHeader = 0xF0;  // every frame the PC sends
constexpr unsigned char ucSlaveHeader = 0x0F;   // every reply of the ECU
constexpr unsigned char HDR_SLAVE_ALT = 0xF3;   // accepted from the ECU, checked, never decoded
constexpr unsigned char HDR_BOOT_ALT = 0xFA;    // second pair of bootloader-entry frames

enum EcuCommand : unsigned char {
    CMD_READ_ECU_TEXT = 0x00,
    CMD_READ_LIVE_DATA = 0x01,
    CMD_READ_LIVE_STATUS = 0x02,
    CMD_ECU_FLAG = 0x03,
    CMD_READ_MANAGE_VALUES = 0x04,
    CMD_READ_SENSOR_PARAMS = 0x11,
    CMD_READ_CHANGEOVER_PARAMS = 0x14,
    CMD_READ_GAS_PETROL_PARAMS = 0x17,
    CMD_READ_KMAIN_PARAMS = 0x1A,
    CMD_READ_MAPRPM_TABLE = 0x21,
    CMD_READ_TEMP_TABLES = 0x24,
    CMD_READ_PRESSURE_TABLE = 0x27,
    CMD_READ_INJECTOR_TABLE = 0x28,
    CMD_READ_MAP_TABLE = 0x2A,
    CMD_READ_MANAGE_RECORD = 0x2D,
    CMD_SWITCH = 0x31,
    CMD_READ_FAULTS = 0x32,
    CMD_CLEAR_FAULTS = 0x33,
    CMD_STUDY_START = 0x41,
    CMD_STUDY_READY = 0x42,
    CMD_STUDY_POLL = 0x43,
    CMD_STUDY_EXIT = 0x44,
    CMD_RESTORE_DEFAULTS = 0x5A,
    CMD_ENTER_BOOTLOADER = 0x5B,
    CMD_READ_EEPROM_PAIR = 0x68,
    CMD_WRITE_EEPROM_WORD = 0x6A,
    CMD_WRITE_EEPROM_BLOCK = 0x6C,
};

// Words of the settings that the link itself names.
constexpr unsigned EE_CYLINDERS = 0xF024;
constexpr unsigned EE_GAS_OUT_MASK = 0xF1F6;

// A frame as it stands on the wire: header, length (1 + data bytes), command,
// data, checksum (sum of every preceding byte mod 256). The link thread hands
// the reply dispatcher a copy of each good frame in this form; aucData holds
// ucLen - 1 bytes and zeros after them, and is 256 long so that an 8-bit read
// cursor never leaves it.
struct EcuFrame {
    unsigned char ucHeader;
    unsigned char ucLen;
    unsigned char ucCmd;
    unsigned char aucData[256];
    unsigned char ucSum;
};

constexpr int kEcuFrameMax = 258;  // a length byte of 255: 255 + 3 bytes

// ---- Link state ----

struct UartLink {
    std::atomic<int> iStatus{-1};  // -1 closed, 0 open
    std::atomic<int> iPort{-1};    // COM number InitECUCom last opened
    std::atomic<int> iSetPort{0};  // COM number to open as the ECU port
    std::atomic<unsigned char> ucScanFound{0};
    std::atomic<unsigned char> ucScanPort{0};
    std::atomic<int> iScanItem{0};  // menu item where the last scan found the ECU, 0 none
    std::atomic<unsigned char> ucTxLock{0};   // transmit guard: 1 taken
    std::atomic<unsigned char> ucPageWait{0}; // 1 while a page request awaits its reply
    std::atomic<unsigned char> ucPageCmd{0};  // code of the awaited page reply
    std::atomic<unsigned char> ucPageShort{0}; // 1: a reply with that code came but was not decoded

    // Receive ring and frame parser (link thread).
    unsigned char ucRxWr = 0;
    unsigned char ucRxRd = 0;
    unsigned char ucRxBuf[256] = {};
    unsigned char ucRxState = 0;  // 0 hunt, 1 length, 2 command, 3 data, 4 checksum
    unsigned char ucRxLeft = 0;
    unsigned char ucRxDataLen = 0;
    unsigned char ucRxSum = 0;
    unsigned char ucRxFrame[kEcuFrameMax] = {};  // the bytes of the frame under way
    int iRxFrameLen = 0;
    double dRxStampSec = 0;  // monotonic time of the last stall check or header

    // Transmit ring: ucTxWr is the last byte appended, ucTxRd the last byte
    // sent; empty when equal; at most 255 bytes wait.
    std::atomic<unsigned char> ucTxWr{0};
    std::atomic<unsigned char> ucTxRd{0};
    unsigned char ucTxBuf[256] = {};
    // Frames not sent, each one told to the fitter (a poll request only
    // counted): refused at a full ring, or dropped unsent (see the writers).
    std::atomic<unsigned> uiTxRefused{0};
    // 1 once the ECU port vanished under the link thread (unplugged adapter);
    // InitECUCom clears it.
    std::atomic<unsigned char> ucLost{0};
};
extern UartLink stUart;

// A worker thread's record: thread-pool function id and run flag (1 runs;
// the link thread's flag is 0 or 255 when stopped).
struct TreadCtl {
    std::atomic<int> iFunID{-1};
    std::atomic<unsigned char> ucRun{0};
};
extern TreadCtl stTreadComTxRxTask;  // the link thread
extern TreadCtl stTreadComScan;      // the port scan

// Pause handshake with the link thread: 0 run, 1 pause asked, 2 paused.
extern std::atomic<unsigned char> ucComTxRxTask_Wait;
// Id of the 0.1 s poll timer, -1 while none exists.
extern std::atomic<int> iAutoGetDataAsyTimeID;
// Set when a page entry begins; the tab highlight paints once and clears it.
extern std::atomic<unsigned char> ucTabAutoCheck;
// Poll scheduler state: the page whose handshake has ended (-1: none), the
// handshake ticks of the page being entered, the place in the steady cycle.
extern std::atomic<int> iServedPanel;
extern std::atomic<unsigned char> ucPageTries;
extern std::atomic<unsigned char> ucPollPhase;

// ---- Byte conversion ----
unsigned char ucUintTouCharBL(unsigned x);              // low byte
unsigned char ucUintTouCharBH(unsigned x);              // high byte of the 16-bit value
unsigned uiUCharTouInt(unsigned char lo, unsigned char hi);  // lo + 256 * hi

// ---- ECU port (user-interface or scan thread) ----
// Opens COM port (1..99) at 19200 8N1 as the ECU port and empties both rings;
// what the transmit ring still held for the port closed before is dropped as
// refused, its EEPROM writes told on the status line.
// Returns 0, -1 for a port outside 1..99 (nothing changed), or the serial
// library's negative code (the port then counts as closed).
int InitECUCom(int port);
// Stops a running link thread (run flag 255, waits with events served) and
// closes the ECU port. Returns -1 when the port was not open (then does
// nothing), else the result of the close.
int CloseECUCom(void);

// ---- Transmit ring and its guard ----
// A writer takes the guard, appends whole frames, releases it. What a writer
// appends while it holds the guard becomes visible to the link thread, whole
// and in order, when it releases it; two writers' frames never interleave,
// even when the 1 s wait for a stuck guard runs out and the next writer takes
// over. A frame that does not fit the ring when it is released is refused
// whole (with the frames after it in that batch): the ring never overwrites
// unsent bytes. Refusals are counted in uiTxRefused and, for the Norm
// writers, reported on the status line. Frames still queued that cannot go
// out are dropped and counted there too, the status line telling how many
// EEPROM writes among them were not sent: when the port is opened anew, when
// the port refuses a write (not open, not a time-out), and when the link is
// lost (below). Taking the guard suspends the asynchronous timer callbacks;
// releasing it resumes them. A thread that already holds the guard may take
// it again (nested); only the outermost release publishes.
// Frames that change the ECU (EEPROM writes, and the switch, fault-clear,
// self-learning and restore commands) are refused while no link can send
// them (LinkCanSend 0), rather than queued to be dropped later: a writer's
// whole batch that holds one is dropped at its release (its frames counted
// in uiTxRefused), and the offline handler is called on the writer's
// thread once the guard is free. Requests that only read are queued as ever.
void NormPushTxBuf(void);
void NormPopTxBuf(void);
// The same for the poll callback, its only caller; its refusals (a poll
// request, repeated on the next tick) are counted but not reported.
void StaticAPushTxBuf(void);
void StaticAPopTxBuf(void);
// 1 while the ECU port is open and the link thread runs over it (the port
// not lost under it), else 0. Any thread.
int LinkCanSend(void);
// Where a batch refused for want of a link is told: the shell installs what
// tells the fitter (the link lies below the pages). Until one is installed
// nothing is told.
typedef void (*TxOfflineHandler)(void);
void LinkSetOfflineHandler(TxOfflineHandler handler);
// Appending (the caller holds the guard; without it a byte goes out alone).
void WriteCharToTxBuf(unsigned char c);
void WriteIntToTxBuf(unsigned v);  // low byte, then high byte
// The 8-byte frame that writes value into the EEPROM word at addr.
void WriteEEPROMOne(unsigned addr, unsigned value);
// The frame that writes n words (low 16 bits of each int) from addr on.
// n = 0 appends nothing; n > 124 cannot fit the ring and is refused.
void WriteEEPROMOneByOne(unsigned char n, unsigned addr, const int *words);
// Sleeps until the link thread has sent everything in the ring, at most about
// 3.7 s; 1 when the ring is empty, 0 when the time ran out. Must be called
// without holding the guard; on the link thread it does not wait. Bytes that
// a lost port dropped count as gone.
unsigned char TxBufWaitEmpty(void);

// Replies that change the ECU's state (CMD_STUDY_START, CMD_RESTORE_DEFAULTS)
// act only while their request is outstanding: once, and at most 5 s after
// the request was queued; the decoder drops any other such reply.
// TxMarkAsked(cmd) marks the request of cmd outstanding from now: the
// restore-defaults request and the self-learning start call it when they
// queue their frame (a second mark only restarts the 5 s). A frame of either
// code that enters the ring through a writer's guard is marked as it enters,
// so a request queued that way counts even without the call. TxTakeAsked
// returns 1 and clears the mark when the request of cmd is outstanding, else
// 0 (the decoder's test). Other codes are never marked. Any thread.
void TxMarkAsked(unsigned char cmd);
int TxTakeAsked(unsigned char cmd);
// Whether the request of cmd went unanswered: 1 once its 5 s have passed
// with no reply taken (the mark is cleared, so a reply that comes later is
// dropped); 0 when its reply was taken or nothing was asked; -1 while its
// 5 s still run, with *secondsLeft (may be null) the time that remains.
// Any thread.
int TxAskedUnanswered(unsigned char cmd, double *secondsLeft);

// Sends the bootloader-entry frames straight to COM port (always at 19200).
// Returns 0 when they went out; -1, after the invalid-port message and with
// no byte sent, for a port outside 1..99 or one that does not open.
int BooLoaderPCSelfStart(int port, int baud);
// The on-screen change-over switch: left click (3) sends CMD_SWITCH 0x0050,
// right double click (6) 0x3500; other events nothing.
int SWITCH_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

// ---- Link thread ----
int fcTreadComTxRxTask(void *data);
// Starts the link thread on the default pool and replaces the poll timer by a
// new one (at most one exists). Returns 0; 1 when the link thread already runs
// (nothing done); a negative code when it could not be scheduled (nothing runs).
int LinkStart(void);
// Stops the link thread with run flag 0: if it runs, waits for it while
// serving events and releases its id; in every case the flag ends at 0.
void LinkStopThread(void);
// Wakes the link thread from its sleep (new bytes queued, a flag changed).
void LinkWake(void);
// Where the link thread hands each good frame with header 0x0F: the reply
// decoder's CommandExplain, which the shell installs at start-up (the link
// lies below the decoder). It returns 0 when it decoded the frame, -1 when it
// dropped it; only a decoded reply completes the page handshake. Until one is
// installed the replies are dropped.
typedef int (*EcuReplyHandler)(const EcuFrame *frame);
void LinkSetReplyHandler(EcuReplyHandler handler);

// When the ECU port vanishes under it, the link thread ends the link as lost:
// ucLost 1, the poll timer discarded, the watchdog off, every unsent byte
// dropped (its frames counted in uiTxRefused) and the status line telling the
// fitter so, with the number of EEPROM writes that were not sent. It then
// touches the port no more and drops (and reports) whatever is queued after,
// until a stopper ends it. A byte the port did not take in its time-out (a
// full device) stays queued and is tried again.

// The receive parser, as the link thread runs it on stUart: feeds n bytes,
// calls onFrame with a stable copy of each good frame (0x0F and 0xF3
// headers alike). A frame that fails (length 0, bad checksum) is hunted again
// from the byte after its header, so a good frame behind a broken one is not
// lost.
void RxParserReset(void);
void RxParserFeed(const unsigned char *bytes, int n, void (*onFrame)(const EcuFrame *frame));

// ---- Poll scheduler, status line, watchdog ----
int AsyTimeAutoGetDatasCallback(int reserved, int timerId, int event, void *callbackData,
                                int eventData1, int eventData2);
// Holds the poll scheduler: while a hold is kept its ticks queue nothing, not
// even a page request, whatever enables the poll timer meanwhile (the link
// thread does after each reply). For a writer whose sequence must not be
// interleaved with polls, also across its pauses. Taking a hold waits for a
// tick under way to end. Holds nest; any thread but the poll's own; each
// hold is released by its keeper.
void LinkPollHold(void);
void LinkPollRelease(void);
// Status line: 0 request sent, 1 reply came, 2 no reply, 3 the reply came but
// its data were incomplete, 255 off line.
void FlashStateInf(unsigned char state);
int GETPANNELT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// ---- Port scan and Communication menu ----
int fcTreadComScan(void *data);
// Starts a port scan unless one is still under way (end steps and pop-up
// included). Returns 0 when started, -1 when a scan runs, or a negative
// thread-pool code.
int ComScanStart(void);
// 1 from ComScanStart until the scan thread has finished its last step.
int ComScanActive(void);
void COM_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
