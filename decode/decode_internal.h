// What the decode cases share: the reader over a reply's data, the cases
// themselves, the page indexes and control ids they write, and their texts.
#pragma once

#include "common/common.h"
#include "common/page_ids.h"
#include "decode/decode.h"
#include "platform/ui/ui.h"

// Reads a reply's data in order: bytes, and words low byte first. The cursor
// is 8 bits wide and the data 256 bytes long, so it never leaves them.
struct ReplyReader {
    const unsigned char *pucData;
    unsigned char ucPos;
};
inline ReplyReader MakeReader(const EcuFrame *frame) { return ReplyReader{frame->aucData, 0}; }
inline unsigned char ucReadByte(ReplyReader *r) { return r->pucData[r->ucPos++]; }
inline unsigned uiReadWord(ReplyReader *r)
{
    unsigned char lo = ucReadByte(r);
    unsigned char hi = ucReadByte(r);
    return uiUCharTouInt(lo, hi);
}

// ---- The cases (link thread) ----
void DecodeEcuText(const EcuFrame *frame);
void DecodeLiveData(ReplyReader *r);
void DecodeLiveStatus(ReplyReader *r);
void DecodeEcuFlag(ReplyReader *r);
void DecodeSensorParams(ReplyReader *r);
void DecodeChangeoverParams(ReplyReader *r);
void DecodeGasPetrolParams(ReplyReader *r);
void DecodeKmainParams(ReplyReader *r);
void DecodeEepromPair(ReplyReader *r);
void DecodeMapRpmTable(ReplyReader *r);
void DecodeTempTables(ReplyReader *r);
void DecodePressureTable(ReplyReader *r);
void DecodeInjectorTable(ReplyReader *r);
void DecodeMapTable(ReplyReader *r);
void DecodeManageValues(ReplyReader *r);
void DecodeManageRecord(ReplyReader *r);
void DecodeRestoreDefaults(ReplyReader *r);
void DecodeBlockEcho(ReplyReader *r);
void DecodeFaults(ReplyReader *r);
void DecodeFaultsCleared(void);
void DecodeStudyStart(ReplyReader *r);
void DecodeStudyReady(ReplyReader *r);
void DecodeStudyPoll(ReplyReader *r);
void DecodeStudyExit(ReplyReader *r);

// ---- Helpers of the cases ----
// The handle of page index (-1 outside the table).
int iDecodePage(int index);
// Dims (1) or undims (0) the whole menu bar and the tab control.
void DecodeDimMenuBar(int dimmed);
void DecodeDimTabs(int dimmed);

// ---- Texts of the messages and prompt lines ----
enum DecodeText {
    DT_TITLE,               // title of the decoder's messages
    DT_DEFAULTS_RESTORED,
    DT_GAS_TIME_CLEARED,
    DT_SYSTEM_TIME_CLEARED,
    DT_STUDY_SEPARATOR,     // first and third line of a run's start
    DT_STUDY_HEADING,
    DT_STUDY_CHECK_1,       // start statuses 1 to 6
    DT_STUDY_CHECK_2,
    DT_STUDY_CHECK_3,
    DT_STUDY_CHECK_4,
    DT_STUDY_CHECK_5,
    DT_STUDY_CHECK_6,
    DT_STUDY_ALREADY,       // start status 0xFF
    DT_STUDY_INVALID,       // any other start status
    DT_STUDY_CONTINUE,
    DT_STUDY_EXITING,
    DT_STUDY_NOT_IN,
    DT_STUDY_STEP_1,
    DT_STUDY_STEP_2,
    DT_STUDY_STEP_4,
    DT_STUDY_WAIT,
    DT_STUDY_DONE_SEPARATOR,
    DT_STUDY_DONE,
    DT_STUDY_ABORTED,
    DT_TEXT_COUNT
};
// The text in the language of code language (1-4 and 6-11 their own, every
// other code Chinese); never null.
const char *pcDecodeText(DecodeText text, unsigned char language);
// The lines of the note shown when the learned scale had to be reduced: up
// to four lines; returns their number.
int iStudyNoteLines(unsigned char language, const char *lines[4]);
// The column of a language code in the text tables: 0 Chinese, 1 English,
// 2 Italian, 3 French, 4 Turkish, 5 German, 6 Spanish, 7 Portuguese,
// 8 Polish, 9 Czech, 10 Croatian.
int iDecodeLanguageColumn(unsigned char language);
