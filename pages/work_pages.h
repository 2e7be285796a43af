// What the page callbacks of this folder share and nobody else uses: the
// texts of the working pages (K-B, self-learning, production record, MAP and
// MAPRPM tables, injectors check, diagnosis), one wording per language, and
// a few small helpers, the guarded writes among them. User-interface thread.
#pragma once

enum WorkText {
    WT_STUDY_START_TITLE,
    WT_STUDY_START_TEXT,       // the safety tips before a self-learning run
    WT_STUDY_EXIT_TITLE,
    WT_STUDY_EXIT_TEXT,
    WT_STUDY_CLEARED,          // the prompt box after Clear
    WT_MANAGE_TITLE,
    WT_MANAGE_CONFIRM,
    WT_BLOCK_TITLE,
    WT_BLOCK_TEXT,             // the block edit's prompt and its three buttons
    WT_BLOCK_ABSOLUTE,
    WT_BLOCK_LINEAR,
    WT_BLOCK_PERCENT,
    WT_FORMAT_TITLE,
    WT_FORMAT_ERROR,
    WT_MENU_TITLE,
    WT_MENU_TEXT,              // the context menu's prompt and its two buttons
    WT_MENU_OK,
    WT_MENU_CANCEL,
    WT_DIAG_TITLE,
    WT_DIAG_CLEAR_FAULTS,
    WT_DIAG_RESET_GAS_TIME,
    WT_DIAG_RESET_SYSTEM_TIME,
    WT_NOT_READ_YET,           // status line: a click on values the ECU has not sent
    WT_STEP_OUT_OF_RANGE,      // status line: a click whose words leave 0..65535
    WT_STUDY_WRITE_FAILED,
    WT_STUDY_EXIT_UNANSWERED,
    WT_STUDY_NEUTRAL_KB,       // a run that ended before its learned values were written
    WT_MANAGE_YEAR_TOO_LATE,
    WT_MANAGE_FIELD_TOO_WIDE,
    WT_MANAGE_SERIAL_LAST,
    WT_COUNT
};

// The text in the language of code language: 1-4 and 6-11 their own, every
// other code Chinese. Never null.
const char *pcWorkText(WorkText text, unsigned char language);
// The same in the current language (ucLanguage).
const char *pcWorkText(WorkText text);

// The production record's waiting text, the same (Chinese) in every language.
inline constexpr const char *WT_MANAGE_WAITING = "等待读取数据！";

// Shows text in the main window's status line.
void WorkStatusLine(WorkText text);

// Queues the short request of cmd (F0 01 cmd sum) under the transmit guard.
void WorkQueueShort(unsigned char cmd);
// A number typed into a prompt: one to six digits, "-" before them or not,
// and nothing else. False, *value unchanged, for anything else ("7x", " 7",
// "-", "", seven digits).
bool WorkParseNumber(const char *text, int *value);

// One guarded burst of one word, or of a run of n words from address on.
void WorkWriteWord(unsigned address, unsigned value);
void WorkWriteRun(unsigned address, const int *words, int n);
// Whether every value lies in 0..65535; when not, the status line says that
// nothing was written.
bool WorkWordsFit(const long *values, int n);
