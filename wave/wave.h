// The Graph page and the wave recording: the page's callback, the wave
// thread that plots the live values as eight strip-chart traces and appends
// them as rows of a workbook, and the exit's stop of both.
//
// Thread rules: WAVEDRAAW_CALLBACK and WaveExitStop run on the
// user-interface thread; fcTreadWave runs on the default thread pool and is
// scheduled only by the callback. The flags below are written by the
// callback (stTreadWave.ucRun also by the exit) and read by the wave thread;
// each is an atomic of its width, written whole. The recording's workbook
// has one lock: a row under way finishes before a stop saves the file, and
// nothing waits for the user-interface thread while it is held.
#pragma once

#include "decode/live_snapshot.h"
#include "link/link.h"

#include <atomic>
#include <ctime>
#include <string>

// The trace boxes, trace order (boxes 8, 2, 3, 4, 5, 6, 7, 13): 1 on, 0 off.
struct WaveSel {
    std::atomic<int> iOn[8] = {};
};
extern WaveSel stWave;
// 1 while at least one trace box is on: the wave thread plots.
extern std::atomic<unsigned char> ucDrawWave;
// 1 while a recording runs: the wave thread appends rows.
extern std::atomic<unsigned char> ucFreport;
// The wave thread's record (-1, 0 at start).
extern TreadCtl stTreadWave;

// Bound to the eight trace boxes, GRAPH_SELECT_ALL, GRAPH_SCAN_TIME and
// GRAPH_RECORD; acts on left clicks and value changes. Returns 0.
int WAVEDRAAW_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
// The wave thread: one sample per decoded live-data reply while its run
// flag is 1; releases its own thread-pool id when it ends on a flag of 0.
int fcTreadWave(void *data);

// The point that trace (1 to 8) plots for a snapshot: the source scaled and
// its fraction dropped (rpm / 100, K.Now x 0.5, injection times x 2.5, MAP
// and P.Gas / 4, lambdas x 20). A single-precision value counts as the
// decimal it shows (0.9 V is 0.9, not 0.89999998), so 0.9 V plots 18 and
// 2.8 ms plots 7. Below 0 plots 0; 0 for a trace outside 1..8.
unsigned uiWaveTracePoint(int trace, const LiveSnapshot &snapshot);

// The exit's step for the Graph page, also for the firmware update before
// it ends the program: the Graph page on show takes no further event, the
// wave thread stops (run flag 0, then a wait for it with events served; the
// thread releases its own id) and a running recording is saved (no viewer
// is opened; a failed save, and samples that could not be written, are
// told). Safe to repeat.
void WaveExitStop(void);

// The recording's file name for a stop at `when`: "zorv-gas_", then year,
// month, day, hour, minute and second without leading zeros, then ".xls".
std::string sWaveRecordName(const std::tm &when);

// For tests: the folder taken as the program's (null: the program's own),
// and the last sheet row a recording fills (2 .. WORKBOOK_MAX_ROWS; any
// other value: the sheet's last row).
void WaveRecordSetProgramDir(const char *dir);
void WaveRecordSetLastRow(int row);
