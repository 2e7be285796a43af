// The cell edits of the TEMP, Pressure and Injector tables: each changed
// cell is written into its ECU word at once, one frame per cell.
#include "pages/pages.h"

#include "link/link.h"
#include "pages/popup_texts.h"
#include "platform/ui/ui.h"
#include "common/page_ids.h"
#include "common/common.h"

namespace {

// What a cell shows of its word, as the page replies show it: a
// temperature as the signed byte of the low byte less 20.
double CellShown(EeForm form, unsigned word)
{
    if (form == EE_FORM_CELSIUS)
        return static_cast<signed char>(static_cast<unsigned char>((word & 0xFF) - 20));
    return fEeShownFromWord(form, word);
}

// Writes the cell that the event names (row, column from 1) into its word.
// A cell without a word writes nothing. A value its word cannot hold (a
// temperature below -20 degrees C) writes nothing: the cell shows the ECU's
// value again, or the lowest it can hold when the ECU has not reported it.
void EditCell(int panel, int control, EeCellTable table, int row, int column)
{
    unsigned address = 0;
    EeForm form = EE_FORM_RAW;
    if (iEeCellWord(table, row, column, &address, &form) != kEeOk)
        return;
    const Point cell = MakePoint(column, row);
    double shown = 0;
    if (GetTableCellVal(panel, control, cell, &shown) < 0)
        return;
    unsigned word = 0;
    if (iEeWordFromShown(form, shown, &word) == kEeOk) {
        NormPushTxBuf();
        WriteEEPROMOne(address, word);
        NormPopTxBuf();
        return;
    }
    if (iEcuWordAt(address, &word) != kEeOk)
        word = 0;
    SetTableCellVal(panel, control, cell, CellShown(form, word));
    if (form == EE_FORM_CELSIUS) {
        const PagesTexts &t = PagesTextsFor(ucLanguage.load());
        MessagePopup(t.pcTitle, t.pcTempTooLow);
    }
}

void EditTable(int panel, int control, EeCellTable table, int row, int column)
{
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    EditCell(panel, control, table, row, column);
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
}

}  // namespace

int TMPTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2)
{
    (void)callbackData;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    if (control != TEMP_REDUCER_TABLE && control != TEMP_GAS_TABLE)
        return 0;
    EditTable(panel, control, control == TEMP_REDUCER_TABLE ? EE_CELLS_REDUCER_TEMP : EE_CELLS_GAS_TEMP,
              eventData1, eventData2);
    SetActiveCtrl(panel, control);
    return 0;
}

int PGASTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)callbackData;
    if (event == EVENT_VAL_CHANGED && control == PRESSURE_TABLE)
        EditTable(panel, control, EE_CELLS_PRESSURE, eventData1, eventData2);
    return 0;
}

int INJECTORTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2)
{
    (void)callbackData;
    if (event == EVENT_VAL_CHANGED && control == INJECTOR_TABLE)
        EditTable(panel, control, EE_CELLS_INJECTOR, eventData1, eventData2);
    return 0;
}
