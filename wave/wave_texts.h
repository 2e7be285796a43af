// The texts that the Graph page and the recording show: the two buttons'
// texts, the workbook's title row and the recording's messages. Data only;
// every text is chosen by the language code when it is shown (1-4 and 6-11
// their own, every other code Chinese).
#pragma once

enum WaveButtonText {
    WAVE_SELECT_NONE,   // GRAPH_SELECT_ALL after a click that turned every box on
    WAVE_SELECT_ALL,    // GRAPH_SELECT_ALL after a click that turned every box off
    WAVE_STOP_RECORD,   // GRAPH_RECORD while recording
    WAVE_EXCEL_RECORD,  // GRAPH_RECORD after a stop
    WAVE_BUTTON_TEXTS
};
const char *pcWaveButtonText(WaveButtonText text, unsigned char language);

// The workbook's twelve columns: their titles, column 1 to 12.
constexpr int WAVE_COLUMNS = 12;
const char *pcWaveTitle(int column, unsigned char language);

// The recording's messages; the "%" fields stand in the order given.
enum WaveMessage {
    WAVE_MSG_TITLE,             // title of the messages
    WAVE_MSG_START_FAILED,      // %s why
    WAVE_MSG_SAVE_FAILED,       // %s file, %s why; the recording goes on
    WAVE_MSG_EXIT_SAVE_FAILED,  // %s file, %s why; the program is ending
    WAVE_MSG_LAST_ROW,          // %d records, %s file
    WAVE_MSG_WRITE_STOPPED,     // %d last record, %s why, %s file
    WAVE_MSG_SAVED,             // %s file (told with the samples lost)
    WAVE_MSG_LAST_ROW_SAVE_FAILED,  // %d records, %s file, %s why; it takes no more rows
    WAVE_MSG_ROWS_LOST,         // %d samples, %s why: a line before another message
    WAVE_MSG_NOT_SHOWN,         // %s file: saved, but no viewer could open it
    WAVE_MSG_COUNT
};
const char *pcWaveMessage(WaveMessage message, unsigned char language);

// Why a recording could not start or be saved.
enum WaveReason {
    WAVE_WHY_NO_FOLDER,
    WAVE_WHY_NO_TEMP,
    WAVE_WHY_ACCESS,
    WAVE_WHY_NO_SPACE,
    WAVE_WHY_NOT_FOUND,
    WAVE_WHY_IO,
    WAVE_WHY_NAMES_TAKEN,
    WAVE_WHY_COUNT
};
const char *pcWaveReason(WaveReason reason, unsigned char language);
