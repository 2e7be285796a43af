// Inside the Graph page: the recording's sequences, the start of the wave
// thread and the single-precision reading.
#pragma once

#include "wave/wave.h"

#include <string>

// A single-precision value as the decimal it shows: the shortest decimal
// that reads back as the same float, in double precision.
double dWaveDecimal(float value);

// Starts the wave thread unless its loop runs; a loop that is still ending
// goes on instead of a second one. 0, or the thread pool's negative code
// (the run flag is then 0 again).
int iWaveThreadStart(void);
// Loops of fcTreadWave that take samples at this moment (never above 1);
// a loop counts once it has set aside the replies from before its start.
int iWaveLoopCount(void);
// The page's own flags back to their start values (for tests, which start
// the program's windows many times in one process).
void WavePageReset(void);
// The exit has begun: events of the Graph page now on show, and the
// recorder's end posted for it, are ignored, so that nothing the exit's
// waits serve starts the wave thread again. A page loaded later is served.
void WavePageRetire(void);

// ---- The recording ----

// User-interface thread: a new workbook with the title row of the current
// language. 0 when the recording may start; otherwise the fitter has been
// told why, and nothing changed.
int iWaveRecordStart(void);
// Wave thread: one row from the snapshot, then the lamp. At the last row
// of the sheet, or when a row cannot be written, the recording ends: no
// further row is taken and WaveRecordEnded is posted to the user-interface
// thread. A row that cannot be written is a lost sample, counted and told
// with the next save; after a save that failed with such rows the
// recording goes on and does not end again for them.
void WaveRecordRow(const LiveSnapshot &snapshot);

enum WaveEnd {
    WAVE_END_BUTTON,  // the fitter stopped it
    WAVE_END_AUTO,    // the recorder ended it (last row, or a row it could not write)
    WAVE_END_EXIT,    // the program is ending
};
struct WaveSaveResult {
    bool bOpen = false;   // a recording was open
    bool bSaved = false;
    std::string sPath;    // the file saved, or the last one tried
    int iStatus = 0;      // why it was not saved (a WorkbookStatus)
    int iRecords = 0;     // records in it
    bool bLastRow = false;      // the recorder ended it at the sheet's last row
    bool bEndedOnWrite = false; // the recorder ended it on a row it could not write
    int iRowsLost = 0;          // samples not written since the last save
    int iLostStatus = 0;        // why the last of them was not (a WorkbookStatus)
};
// User-interface thread: waits for a row under way, saves the recording
// beside the program (else in the documents folder) under a name that no
// file has, and closes it when saved or when the program ends. A recording
// that is not saved otherwise stays open and, unless its sheet is full,
// takes rows again.
WaveSaveResult stWaveRecordSave(WaveEnd how);
// User-interface thread, after the button and the flags are set: shows the
// saved file in the desktop's viewer (a stop by the fitter; when the viewer
// cannot open it, the fitter is told where it is, also after the viewer has
// ended) and tells the fitter what happened, the samples lost among it.
void WaveRecordTell(const WaveSaveResult &result, WaveEnd how);
// Samples whose row could not be written since the last save: what the
// next save tells. Any thread.
int iWaveRecordRowsLost(void);
// Whether the recording numbered `number` is open and its recorder has
// ended it (the sheet full, or a row it could not write) with no save since.
bool bWaveRecordEndPending(unsigned number);

// Graph page (user-interface thread, posted by the recorder): ends the
// recording numbered `number` as a stop does, unless it has ended already.
void WaveRecordEnded(void *number);
