// The replies the fitter watches while the engine runs: the identification
// text, the live data, the live status and the flag byte. Live values reach
// their controls only when they changed; the mirror is stored first.
#include "decode/decode_internal.h"
#include "decode/live_snapshot.h"

#include "common/common.h"
#include "pages/pages.h"

namespace {

// Stores v in field when it differs; true when it did.
template <typename T>
bool Changed(std::atomic<T> &field, T v)
{
    // A value equal to the one already held, the field's start value included, returns false, so
    // the caller leaves its controls alone.
    if (field.load() == v)
        return false;
    field.store(v);
    return true;
}

// Rounds to float precision and hands the result back as a double, so the control holds a number
// that a float can carry exactly. LiveSnapshotPublish reads these controls as float. For example
// 12.34 becomes about 12.34000015.
double Single(double v)
{
    return static_cast<double>(static_cast<float>(v));
}

// Colours one cell of row 2. A column below 1 is skipped, so MoveIntervalMark can pass index 0
// without testing it first.
void SetRow2Background(int panel, int table, int column, int colour)
{
    if (column >= 1)
        SetTableCellAttribute(panel, table, MakePoint(column, 2), ATTR_TEXT_BGCOLOR, colour);
}

// Whitens the cells of the old interval index and colours those of the new
// one green. limit is the index from which only the last cell is marked
// (column limit + 1 for the temperature tables, which have a ninth column
// for that; the last column for the others).
void MoveIntervalMark(int panel, int table, unsigned char oldIndex, unsigned char newIndex,
                      int limit, int lastColumn)
{
    // Both cells of the old mark are whitened before the new ones are coloured, because
    // neighbouring intervals share a column. Going from 3 to 4 whitens columns 3 and 4, then
    // colours 4 and 5; in the reverse order column 4 would end up white.
    SetRow2Background(panel, table, oldIndex, VAL_WHITE);
    SetRow2Background(panel, table, oldIndex + 1, VAL_WHITE);
    // Index 0 lies before the first column, so it has no left neighbour and marks column 1 alone.
    if (newIndex == 0) {
        SetRow2Background(panel, table, 1, VAL_GREEN);
    } else if (newIndex < limit) {
        // An inner interval lies between two columns and marks both: index 5 colours columns 5 and
        // 6.
        SetRow2Background(panel, table, newIndex, VAL_GREEN);
        SetRow2Background(panel, table, newIndex + 1, VAL_GREEN);
    } else {
        // A negative lastColumn selects the ninth-column rule, so index 8 of a temperature table
        // marks column 9. With lastColumn 15, index 15 marks column 15.
        SetRow2Background(panel, table, lastColumn < 0 ? newIndex + 1 : lastColumn, VAL_GREEN);
    }
}

// Stores the raw word and shows the converted degrees on the main window and the Display page. The
// whole word is compared, so a change in the high byte alone also rewrites the controls, although
// only the low byte is shown.
void ShowTemperature(std::atomic<int> &field, unsigned word, int mainCtrl, int displayCtrl)
{
    if (!Changed(field, static_cast<int>(word)))
        return;
    // Degrees C + 20 in the low byte, taken in 8 bits: low bytes above 147 wrap.
    const int shown = static_cast<signed char>(static_cast<unsigned char>((word & 0xFF) + 0xEC));
    // Adding 0xEC in 8 bits is the same as subtracting 20: a low byte of 100 gives 80, and a low
    // byte of 10 gives 246, which reads as -10 when signed.
    SetCtrlVal(iMainPl, mainCtrl, shown);
    SetCtrlVal(iDecodePage(PAGE_DISPLAY), displayCtrl, shown);
}

}  // namespace

// Accepts a reply of any length, as its layout asks for no bytes; one without data blanks the text
// box. CommandExplain has already dropped a frame with ucLen 0, so n is not negative here.
void DecodeEcuText(const EcuFrame *frame)
{
    char text[256] = {};
    const int n = frame->ucLen - 1;
    // Stopping at 255 keeps the last byte of the zeroed buffer as the terminator.
    for (int i = 0; i < n && i < 255; ++i)
        text[i] = static_cast<char>(frame->aucData[i]);
    SetCtrlVal(iDecodePage(PAGE_DIAGNOSIS), DIAG_ECU_TEXT, text);
}

// Takes the whole reply first, then updates each value that changed, moves the ball, marks the
// intervals and publishes the snapshot. Publishing must stay last, because it reads the values
// back from the controls written here.
void DecodeLiveData(ReplyReader *r)
{
    unsigned w[11];
    // Eleven words are exactly the 22 bytes the layout demands. Reading them all up front keeps
    // the cursor independent of which values changed.
    for (unsigned &v : w)
        v = uiReadWord(r);
    const int display = iDecodePage(PAGE_DISPLAY);
    const int kmainA = iDecodePage(PAGE_KMAIN_A);

    // The bar is scaled in thousands, so 3500 rpm sets it to 3.5.
    if (Changed(stSpeedPuls, static_cast<int>(w[0]))) {
        const int rpm = stSpeedPuls.load();
        SetCtrlVal(iMainPl, MAIN_RPM, rpm);
        SetCtrlVal(display, DISPLAY_RPM, rpm);
        SetCtrlVal(display, DISPLAY_RPM_BAR, rpm / 1000.0);
    }
    // Injection times arrive in hundredths of a millisecond: 1234 is shown as 12.34. The mirror
    // keeps the raw word.
    if (Changed(stInf.iTinjPetrol, static_cast<int>(w[1]))) {
        const double ms = Single(stInf.iTinjPetrol.load() / 100.0);
        SetCtrlVal(iMainPl, MAIN_TINJ_PETROL, ms);
        SetCtrlVal(display, DISPLAY_TINJ_PETROL, ms);
        SetCtrlVal(display, DISPLAY_TINJ_PETROL_BAR, ms);
    }
    if (Changed(stInf.iTinjGas, static_cast<int>(w[2]))) {
        const double ms = Single(stInf.iTinjGas.load() / 100.0);
        SetCtrlVal(iMainPl, MAIN_TINJ_GAS, ms);
        SetCtrlVal(display, DISPLAY_TINJ_GAS, ms);
        SetCtrlVal(display, DISPLAY_TINJ_GAS_BAR, ms);
    }
    if (Changed(stInf.iMap, static_cast<int>(w[3]))) {
        SetCtrlVal(iMainPl, MAIN_MAP, stInf.iMap.load());
        SetCtrlVal(display, DISPLAY_MAP, stInf.iMap.load());
    }
    if (Changed(stInf.iPGas, static_cast<int>(w[4]))) {
        SetCtrlVal(iMainPl, MAIN_P_GAS, stInf.iPGas.load());
        SetCtrlVal(display, DISPLAY_P_GAS, stInf.iPGas.load());
    }
    // The word counts 204.6 to the volt, so 1023 is shown as 5.0 V.
    if (Changed(stInf.iLambda1, static_cast<int>(w[5]))) {
        const double volts = Single(stInf.iLambda1.load() / 204.6);
        SetCtrlVal(iMainPl, MAIN_LAMBDA1, volts);
        SetCtrlVal(display, DISPLAY_LAMBDA1, volts);
    }
    if (Changed(stInf.iLambda2, static_cast<int>(w[6]))) {
        const double volts = Single(stInf.iLambda2.load() / 204.6);
        SetCtrlVal(iMainPl, MAIN_LAMBDA2, volts);
        SetCtrlVal(display, DISPLAY_LAMBDA2, volts);
    }
    if (Changed(stInf.iKNow, static_cast<int>(w[7])))
        SetCtrlVal(kmainA, KMAIN_A_K_NOW, Single(fEeShownFromWord(EE_FORM_PERCENT_X10, w[7])));
    if (Changed(stInf.iBNow, static_cast<int>(w[8])))
        SetCtrlVal(kmainA, KMAIN_A_B_NOW, Single(fEeShownFromWord(EE_FORM_TICKS_OFFSET, w[8])));

    const int temp = iDecodePage(PAGE_TEMP);
    // One byte carries both temperature intervals, the reducer's in the high four bits and the gas
    // one in the low four. 0x53 means reducer interval 5 and gas interval 3; the word's high byte
    // is not used.
    const unsigned char reducerCell = static_cast<unsigned char>((w[9] >> 4) & 0x0F);
    const unsigned char oldReducer = stInf.ucReducerTempCell.load();
    // Changed is not used for the interval indexes, because the old index is still needed to
    // whiten the previous mark.
    if (reducerCell != oldReducer) {
        stInf.ucReducerTempCell.store(reducerCell);
        MoveIntervalMark(temp, TEMP_REDUCER_TABLE, oldReducer, reducerCell, 8, -1);
    }
    const unsigned char gasCell = static_cast<unsigned char>(w[9] & 0x0F);
    const unsigned char oldGas = stInf.ucGasTempCell.load();
    if (gasCell != oldGas) {
        stInf.ucGasTempCell.store(gasCell);
        MoveIntervalMark(temp, TEMP_GAS_TABLE, oldGas, gasCell, 8, -1);
    }

    // iBallMove needs somewhere to put the cell, but nothing here uses it afterwards.
    unsigned char col = 0;
    unsigned char row = 0;
    // Runs for every reply, changed or not, and takes speed and petrol time from the mirror, which
    // by now holds this reply's words.
    iBallMove(iDecodePage(PAGE_MAP), MAP_TABLE, iBallID, static_cast<unsigned>(stSpeedPuls.load()),
              static_cast<unsigned>(stInf.iTinjPetrol.load()), &col, &row);
    ProcessDrawEvents();

    // The last word packs two indexes: 0x0C07 is pressure interval 7 in the low byte and injector
    // interval 12 in the high byte.
    const unsigned char pressureCell = static_cast<unsigned char>(w[10] & 0xFF);
    const unsigned char oldPressure = stInf.ucPressureCell.load();
    if (pressureCell != oldPressure) {
        const int pressure = iDecodePage(PAGE_PRESSURE);
        SetCtrlVal(pressure, PRESSURE_INTERVAL, static_cast<int>(pressureCell));
        stInf.ucPressureCell.store(pressureCell);
        MoveIntervalMark(pressure, PRESSURE_TABLE, oldPressure, pressureCell, 15, 15);
    }
    const unsigned char injectorCell = static_cast<unsigned char>(w[10] >> 8);
    const unsigned char oldInjector = stInf.ucInjectorCell.load();
    if (injectorCell != oldInjector) {
        const int injector = iDecodePage(PAGE_INJECTOR);
        SetCtrlVal(injector, INJECTOR_INTERVAL, static_cast<int>(injectorCell));
        stInf.ucInjectorCell.store(injectorCell);
        MoveIntervalMark(injector, INJECTOR_TABLE, oldInjector, injectorCell, 20, 20);
    }

    // The values of this reply as one numbered copy; it also sets ucWaveUpDate.
    LiveSnapshotPublish();
}

// Publishes no snapshot of its own: the temperatures and supply voltage shown here enter a
// snapshot when the next live-data reply is decoded.
void DecodeLiveStatus(ReplyReader *r)
{
    const unsigned reducer = uiReadWord(r);
    const unsigned gas = uiReadWord(r);
    const unsigned power = uiReadWord(r);
    const unsigned char status = ucReadByte(r);
    const unsigned char injectors = ucReadByte(r);

    ShowTemperature(stInf.iReducerTemp, reducer, MAIN_T_REDUCER, DISPLAY_T_REDUCER);
    ShowTemperature(stInf.iGasTemp, gas, MAIN_T_GAS, DISPLAY_T_GAS);
    // The factor 3.10203208556 scales the measured volts up to the supply voltage: a word of 792
    // shows about 12.0 V.
    if (Changed(stInf.iPower, static_cast<int>(power)))
        SetCtrlVal(iMainPl, MAIN_POWER, Single(stInf.iPower.load() * 3.10203208556 / 204.6));

    if (Changed(stDisplay, status)) {
        // A lamp is lit when its bit is 0.
        static constexpr int kLamps[7] = {DISPLAY_LED_PETROL,  DISPLAY_LED_GAS,
                                          DISPLAY_LED_LEVEL_4, DISPLAY_LED_LEVEL_3,
                                          DISPLAY_LED_LEVEL_2, DISPLAY_LED_LEVEL_1,
                                          DISPLAY_LED_LEVEL_RESERVE};
        const unsigned char lit = static_cast<unsigned char>(~status);
        // The lamps run from bit 6 down to bit 0 in table order, so a status of 0xBF lights the
        // petrol lamp alone. Bit 7 has no lamp. The value passed is the masked bit itself, 0x40
        // down to 0x01, not 1.
        for (int k = 0; k < 7; ++k)
            SetCtrlVal(iDecodePage(PAGE_DISPLAY), kLamps[k], lit & (0x40 >> k));
    }
    if (Changed(stInf.ucInjectorState, injectors)) {
        // Here a set bit lights the lamp, unlike the status byte above: 0x05 lights lamps 1 and 3.
        // The eight control ids must be consecutive.
        for (int i = 0; i < 8; ++i)
            SetCtrlVal(iDecodePage(PAGE_INJ_CHECK), INJ_CHECK_PETROL_LED_1 + i,
                       (injectors >> i) & 1);
    }
}

void DecodeEcuFlag(ReplyReader *r)
{
    // Steps over four bytes that this case does not use; the layout length of 5 guarantees that
    // the flag byte after them belongs to the reply.
    r->ucPos = static_cast<unsigned char>(r->ucPos + 4);
    stInf.ucEcuFlag.store(ucReadByte(r));
}
