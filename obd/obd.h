// The OBD reader: a second serial port to an ASCII OBD-II adapter, the table
// of its requests, the poll on the OBD page's timer, the decoding of mode 01,
// 03 and 04 answers into the OBD page and the main window, and the
// explanation of trouble codes from the text file "OBD_ERRORCOD.txt".
//
// Threads: everything here runs on the user-interface thread, from the OBD
// page's callback (tests call the decoder from their own user-interface
// thread); nothing else touches the adapter port or these records.
//
// Ports: the reader takes its COM number in the serial layer's record of
// holders; it never opens, probes or closes a port that the ECU link holds,
// and the link leaves the reader's port alone in the same way.
#pragma once

#include <cstddef>

// ---- Adapter link ----

struct ObdCom {
    unsigned char ucObdOpen;    // 1 while the adapter port is open
    int iObdPort;               // COM number of the open adapter port, 0 none
    unsigned char ucObdTxBusy;  // 1 while a request is being written
};
extern ObdCom stOBDCOM;

constexpr int kObdCmdCount = 32;
struct ObdPidCmdTable {
    char szCmd[kObdCmdCount][8];
};
// The request texts by index; the index is what the poll sends and what the
// answer search expects. Never written.
extern const ObdPidCmdTable stOBDPIDMOD01CMD;

// Opens COM port (8N1, 2048-byte queues, no handshake) as the adapter port.
// 0, or -1 when the port does not open or another part of the program holds
// it (stOBDCOM then unchanged).
int iInitOBDCOM(int port, int baud);
// Closes COM port when the reader holds it and gives it back: 0, or -1 when
// the close failed or the reader does not hold the port (then untouched).
int iCloseOBDCOM(int port);
void InitOBDCOMBuf(void);
// The send lock: waits up to 500 ms for it; 0 when it was free, -1 when the
// wait ran out (taken anyway).
int iPushOBDCOMTxBuf(void);
void PopCOMTxBuf(void);
// Sends one request: its first four characters at most, then CR LF, after
// throwing away what waits in both queues. -1 for a null text, -2 when the
// port failed (the device went away), else 0.
int iSendUersBuf(const char *cmd);
// Decodes the answers to entry index in rx, each found where its bytes begin
// on its line (behind the echo, adapter text or line noise, never inside
// another answer's bytes), with or without headers, a CAN message over
// several lines put back together. Every answer to the codes and to the
// status is decoded (the status of several control units shown once for them
// all); of a clear only the first; of a live value one unit's: with headers
// the engine's, the unit of the lowest identifier or source address (the
// same unit each time), without them the first that answered. A frame of the
// older protocols whose check byte is wrong is line noise. A code list that
// could not be read whole is told with a message. 1 when an answer was
// decoded, -1 for a null rx or an index of 32 or more, -2 when rx holds no
// '>', -3 when none was.
int iOBDRxData(const char *rx, unsigned char index);

// ---- Page ----

// The OBD page's callback: ON/OFF (connect, disconnect), bank, Read and
// Clear, and the poll timer's tick. Always 0.
int OBD_TASK_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
// 1: the main window shows the lambda read-outs; any other value: the OBD
// fuel trims in their places.
void MainItmeShow(int show);

// ---- Reply decoding ----

// Decodes the answer at text, whose line ends at CR, LF, '>' or the end; a
// '>' must follow somewhere. 1 after a mode 01 answer with a valid PID, -1
// otherwise. A byte counts only when it stands whole on the answer's line; a
// value whose bytes are missing is not shown.
int iOBDCommandExplain(const char *text);
// Explains at most maxCodes trouble codes whose bytes stand at codes (two
// bytes of two hex digits each, blank-separated, on codes' line; a first
// digit that is no hex digit gives "No Define error code:" and the code's
// three other digits); the list ends at a code 00 00. Each code gets one line
// in the OBD page's code box and its text ("P0133") is appended,
// blank-separated, to out (outSize bytes with the terminator). -1 for a null
// codes, else 1.
int iCodeExplain(const char *codes, int maxCodes, char *out, size_t outSize);
// (a - 128) * 100 / 128, percent.
float fShortLong(unsigned char a);

// ---- Trouble-code file ----

// Loads "OBD_ERRORCOD.txt" from the program folder (or the folder that
// CodeFileUseDir named): 0, -1 when it cannot be opened or read, -2 when it
// is larger than kCodeFileMax bytes (then nothing is kept).
constexpr size_t kCodeFileMax = 8u << 20;
int iInitCodeExplainInf(void);
// Looks code up ("P0133") at the start of a line, followed by a character
// that is not a letter or digit; out gets that whole line (UTF-8: a line that
// is not valid UTF-8 is read as GBK), cut to outSize - 1 bytes at a character
// boundary. 1 found, 0 not found, -1 the file cannot be loaded (then out
// unchanged; the message is shown at each such lookup).
int iFindCodeExplain(const char *code, char *out, size_t outSize);
// Reads the file from dir from now on and forgets the file loaded so far
// (tests and tools; null or "": the program folder again).
void CodeFileUseDir(const char *dir);

// ---- Text conversion ----

// '0'-'9', 'a'-'f', 'A'-'F': the digit's value, 1; else 0 and -1.
int iAscii_To_UChar(char ch, unsigned char *out);
// -1 for fewer than two characters or a null out; else out := the two digits'
// value (a bad digit counts as 0), 1.
int iTwoAsciiToUchar(const char *s, unsigned char *out);
// -1 for fewer than two characters; 1 when iTwoAsciiToUchar gave 1, else 0.
int iGetOneByte(const char *s, unsigned char *out);
unsigned char ucChar_Group(unsigned char hi, unsigned char lo);  // (hi & 15) << 4 | (lo & 15)
// Three digits of b, leading zeros kept, no terminator.
void Char_To_Acsii(unsigned char b, char *out);
