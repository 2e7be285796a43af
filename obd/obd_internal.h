// What the files of the OBD reader share among themselves (and the tests).
#pragma once

#include "obd/obd.h"

// ---- Poll state (OBD page callback) ----

// Text kept of the answer to the request under way; bytes beyond it are
// dropped, a '>' among them still counts.
constexpr int kObdRxMax = 1024;
// Wait for the prompt of a request, and of the first one after a connect,
// which may have to wait for the adapter's protocol search.
constexpr double kObdAnswerWait = 1.0;
constexpr double kObdFirstAnswerWait = 10.0;

struct ObdPoll {
    unsigned char ucObdReadCodes = 1;    // a mode 03 request is due
    unsigned char ucObdClearCodes = 0;   // a mode 04 request is due
    unsigned char ucObdStatusAgain = 1;  // "0101" once before the list goes on
    unsigned char ucObdCmdIndex = 0;     // entry of the last request sent
    unsigned char ucObdWaiting = 0;      // 1 until that request's prompt came or its wait ran out
    unsigned char ucObdPrompt = 0;       // its '>' came
    double dObdSentAt = 0;               // Timer() when it went out
    double dObdWait = kObdAnswerWait;    // how long its answer may take
    int iObdRxLen = 0;
    char szObdRx[kObdRxMax + 1] = {};    // its answer so far, zero-terminated
};
// Keeps its values for the whole run: connecting and disconnecting do not
// reset the flags, so the codes are read at once only on the first connect.
extern ObdPoll stObdPoll;

// ---- Answers ----

// Reply pattern of entry index (below 32) without its trailing blank: "43",
// "44", or "41 " and the PID's two digits. Returns its length.
int iObdPattern(unsigned char index, char out[8]);
// Length of the line that starts at text: up to CR, LF, '>' or the end.
int iObdLineLen(const char *text);
// The byte whose two hex digits stand at pos of a line of lineLen
// characters, preceded by a blank (pos 0 excepted) and followed by a blank
// or the line's end: 1 with *out, else 0.
int iObdLineByte(const char *line, int lineLen, int pos, unsigned char *out);

// ---- Texts (one set per language, UTF-8) ----

struct ObdTexts {
    const char *title;           // title of every pop-up of the reader
    const char *portNotOpened;   // the adapter port does not open
    const char *portOfEcu;       // the port is the ECU link's
    const char *codeFileFailed;  // the trouble-code file cannot be loaded
    const char *codesCleared;    // a mode 04 answer
    const char *systemGood;      // PID 01: no trouble code
    const char *codeCountHead;   // PID 01: head + three digits + tail
    const char *codeCountTail;
    const char *codeUndefined;   // appended to a code that the file does not explain
};
// The set of a language code: 1-4 and 6-11 their own, every other Chinese.
const ObdTexts &ObdTextsFor(unsigned char language);
// The set of the language chosen now.
const ObdTexts &ObdTextsNow(void);
