// The Graph page's callback: the select-all button, the record button with
// its start and stop, the chart's points per screen, and the trace flags
// that start and stop the wave thread.
#include "wave/wave_internal.h"
#include "wave/wave_texts.h"

#include "platform/ui/ui.h"
#include "common/page_ids.h"
#include "common/common.h"

#include <cstdint>

namespace {

// The trace boxes in trace order.
constexpr int kBoxes[8] = {GRAPH_BOX_RPM,     GRAPH_BOX_K_NOW, GRAPH_BOX_TINJ_PETROL,
                           GRAPH_BOX_TINJ_GAS, GRAPH_BOX_MAP,   GRAPH_BOX_P_GAS,
                           GRAPH_BOX_LAMBDA1,  GRAPH_BOX_LAMBDA2};

// 0: the next click on GRAPH_SELECT_ALL turns every box on; 1: off.
unsigned char ucSelectAll = 0;
// The Graph page that the exit has retired (-1: none); user-interface thread.
int iRetiredPage = -1;

void ButtonText(int panel, int control, WaveButtonText text)
{
    SetCtrlAttribute(panel, control, ATTR_LABEL_TEXT, pcWaveButtonText(text, ucLanguage.load()));
}

void SelectAll(int panel)
{
    ucSelectAll = ucSelectAll == 0 ? 1 : 0;
    for (int box : kBoxes) SetCtrlVal(panel, box, static_cast<int>(ucSelectAll));
    ButtonText(panel, GRAPH_SELECT_ALL, ucSelectAll == 1 ? WAVE_SELECT_NONE : WAVE_SELECT_ALL);
}

void RecordStart(int panel)
{
    // A start that cannot make its workbook has said why and stays idle.
    if (iWaveRecordStart() != 0) return;
    ButtonText(panel, GRAPH_RECORD, WAVE_STOP_RECORD);
    ucFreport.store(1);
}

// The stop. Rows go on being handed to the recorder while it saves: a row
// under way is written first, and a recording that could not be saved goes
// on without a gap (once saved it takes no row).
void RecordStop(int panel, WaveEnd how)
{
    const WaveSaveResult saved = stWaveRecordSave(how);
    if (!saved.bOpen || saved.bSaved) {
        ucFreport.store(0);
        int colour = 0;
        if (GetCtrlAttribute(panel, GRAPH_SELECT_ALL, ATTR_CMD_BUTTON_COLOR, &colour) == kUiOk)
            SetCtrlAttribute(panel, GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR, colour);
        ButtonText(panel, GRAPH_RECORD, WAVE_EXCEL_RECORD);
    }
    WaveRecordTell(saved, how);
}

// The chart's points per screen follow the control; the write is made at
// most twice (the second time only when the chart held another value).
void ScanTime(int panel)
{
    for (int pass = 0; pass < 2; ++pass) {
        int wanted = 0, held = 0;
        if (GetCtrlVal(panel, GRAPH_SCAN_TIME, &wanted) != kUiOk) return;
        GetCtrlAttribute(panel, GRAPH_CHART, ATTR_POINTS_PER_SCREEN, &held);
        SetCtrlAttribute(panel, GRAPH_CHART, ATTR_POINTS_PER_SCREEN, wanted);
        if (held == wanted) return;
    }
}

// Reads the boxes into stWave and starts or stops the wave thread. The
// thread is never waited for here.
void TraceFlags(int panel)
{
    bool any = false;
    for (int k = 0; k < 8; ++k) {
        int on = 0;
        if (GetCtrlVal(panel, kBoxes[k], &on) != kUiOk) on = 0;
        stWave.iOn[k].store(on == 1 ? 1 : 0);
        any = any || on == 1;
    }
    if (any) {
        ucDrawWave.store(1);
        if (stTreadWave.ucRun.load() != 1) iWaveThreadStart();
    } else if (ucFreport.load() == 1) {
        ucDrawWave.store(0);
        if (stTreadWave.ucRun.load() != 1) iWaveThreadStart();
    } else {
        ucDrawWave.store(0);
        stTreadWave.ucRun.store(0);
    }
}

}  // namespace

int WAVEDRAAW_CALLBACK(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_LEFT_CLICK && event != EVENT_VAL_CHANGED) return 0;
    if (panel == iRetiredPage) return 0;
    if (event == EVENT_LEFT_CLICK && control == GRAPH_SELECT_ALL) SelectAll(panel);
    if (event == EVENT_LEFT_CLICK && control == GRAPH_RECORD) {
        if (ucFreport.load() == 0)
            RecordStart(panel);
        else
            RecordStop(panel, WAVE_END_BUTTON);
    }
    if (event == EVENT_VAL_CHANGED && control == GRAPH_SCAN_TIME) ScanTime(panel);
    TraceFlags(panel);
    return 0;
}

void WavePageReset(void)
{
    ucSelectAll = 0;
    for (auto &on : stWave.iOn) on.store(0);
    ucDrawWave.store(0);
    ucFreport.store(0);
}

void WavePageRetire(void)
{
    iRetiredPage = iDisplayPl[PAGE_GRAPH];
}

void WaveRecordEnded(void *number)
{
    const int graph = iDisplayPl[PAGE_GRAPH];
    if (graph == -1 || graph == iRetiredPage || ucFreport.load() != 1) return;
    if (!bWaveRecordEndPending(static_cast<unsigned>(reinterpret_cast<uintptr_t>(number)))) return;
    RecordStop(graph, WAVE_END_AUTO);
    TraceFlags(graph);
}
