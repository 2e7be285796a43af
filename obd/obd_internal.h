// What the files of the OBD reader share among themselves (and the tests).
#pragma once

#include "obd/obd.h"

#include <string>
#include <vector>

// ---- Poll state (OBD page callback) ----

// Text kept of the answer to the request under way; bytes beyond it are
// dropped, a '>' among them still counts.
constexpr int kObdRxMax = 1024;
// Wait for the prompt of a request; until the adapter has answered one with
// data after a connect, the longer wait, for its protocol search; and while
// it says it is searching, the search's own bound.
constexpr double kObdAnswerWait = 1.0;
constexpr double kObdFirstAnswerWait = 10.0;
constexpr double kObdSearchWait = 30.0;

struct ObdPoll {
    unsigned char ucObdReadCodes = 1;    // a mode 03 request is due
    unsigned char ucObdClearCodes = 0;   // a mode 04 request is due
    unsigned char ucObdStatusAgain = 1;  // "0101" once before the list goes on
    unsigned char ucObdCmdIndex = 0;     // entry of the last request sent
    unsigned char ucObdWaiting = 0;      // 1 until that request's prompt came or its wait ran out
    unsigned char ucObdPrompt = 0;       // its '>' came
    double dObdSentAt = 0;               // Timer() when it went out
    double dObdWait = kObdAnswerWait;    // how long its answer may take
    unsigned char ucObdDataSeen = 0;     // an answer with data came since the connect
    int iObdRxLen = 0;
    char szObdRx[kObdRxMax + 1] = {};    // its answer so far, zero-terminated
    // A status that counts codes is not left beside an empty list untold.
    int iObdBoxCount = -1;               // codes counted by the last status in the box, -1 none
    unsigned uiObdCodeLines = 0;         // code lines shown so far
    unsigned uiObdCodesBefore = 0;       // ... when the last read went out
    unsigned char ucObdListTold = 0;     // that read's list was told unreadable
    unsigned char ucObdListDue = 0;      // that read showed no code: look at the next status
};
// Keeps its values for the whole run: connecting and disconnecting do not
// reset the flags, so the codes are read at once only on the first connect.
extern ObdPoll stObdPoll;

// ---- Answers ----

struct ObdAnswer {
    std::string text;  // its bytes from the reply pattern on, blank-separated
    std::string unit;  // the header of the control unit that sent it; empty without headers
};
struct ObdAnswerScan {
    std::vector<ObdAnswer> answers;  // in the order they were completed
    // A line, or a message over several lines, that could not be read, or
    // that answered another request.
    bool unreadable = false;
};
// The answers to entry index in the lines of rx that its last '>' closes.
ObdAnswerScan ObdFindAnswers(const char *rx, unsigned char index);
// Between these, the answers handed to the decoder are one reply of one or
// several control units: their status (PID 01) is shown once for them all at
// the end, and a trouble-code file that cannot be loaded is told once.
void ObdReplyBegin(void);
void ObdReplyEnd(void);

// Reply pattern of entry index (below 32) without its trailing blank: "43",
// "44", or "41 " and the PID's two digits. Returns its length.
int iObdPattern(unsigned char index, char out[8]);
// Length of the line that starts at text: up to CR, LF, '>' or the end.
int iObdLineLen(const char *text);
// The byte whose two hex digits stand at pos of a line of lineLen
// characters, preceded by a blank (pos 0 excepted) and followed by a blank
// or the line's end: 1 with *out, else 0.
int iObdLineByte(const char *line, int lineLen, int pos, unsigned char *out);

// ---- Trouble-code text ----

// The lookup of iFindCodeExplain in the bytes of a trouble-code file held in
// memory: 1 with the line in out, 0 when the code has no line.
int ObdFindCodeIn(const char *text, size_t size, const char *code, char *out, size_t outSize);
// iFindCodeExplain, the message of a file that cannot be loaded shown only
// when tell is true.
int ObdLookupCode(const char *code, char *out, size_t outSize, bool tell);
// Takes the bytes of a trouble-code file as the loaded file: 0, -2 when they
// are more than kCodeFileMax (then no file is loaded), -1 for null bytes.
int ObdCodeTextLoad(const char *bytes, size_t size);

// ---- Texts ----

// The reader's messages and code-box lines stand in this one form whatever
// the language.
constexpr const char kObdTitle[] = "系统信息";
constexpr const char kObdPortNotOpened[] = "端口打开失败,请选择正确的端口!";
constexpr const char kObdCodeFileFailed[] = "PID解析库加载失败!";
constexpr const char kObdCodesCleared[] = "故障码清除成功!";
constexpr const char kObdCodesUnreadable[] = "故障码读取失败!";
constexpr const char kObdSystemGood[] = "系统良好,尚未检测到故障码！";
constexpr const char kObdCodeCountHead[] = "系统有:";  // + three digits
constexpr const char kObdCodeCountTail[] = "个故障码!";
constexpr const char kObdCodeUndefined[] = ":====>未定义故障解析!";  // after the code
