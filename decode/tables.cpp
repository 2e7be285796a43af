// The calibration table replies, the production-record replies and the two
// acknowledgements the program acts on (restore defaults, block writes).
#include "decode/decode_internal.h"

#include "common/common.h"
#include "pages/pages.h"

namespace {

// Reads count words into cells of one row (or one column) from first on.
void FillRow(ReplyReader *r, int panel, int table, int row, int firstColumn, int count,
             int (*shown)(unsigned word))
{
    // The words read here land in a fixed buffer, so count must not exceed 32; the largest row in
    // these replies has 20 cells.
    int values[32];
    for (int i = 0; i < count; ++i) {
        const unsigned w = uiReadWord(r);
        // A null shown keeps the raw word, as the axis rows need; otherwise the callback turns the
        // word into the displayed number.
        values[i] = shown != nullptr ? shown(w) : static_cast<int>(w);
    }
    SetTableCellRangeVals(panel, table, MakeRect(row, firstColumn, 1, count), values,
                          VAL_ROW_MAJOR);
}

void FillColumn(ReplyReader *r, int panel, int table, int column, int firstRow, int count)
{
    // Holds at most 16 words, so a longer column needs a larger buffer first.
    int values[16];
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<int>(uiReadWord(r));
    SetTableCellRangeVals(panel, table, MakeRect(firstRow, column, count, 1), values,
                          VAL_ROW_MAJOR);
}

// A temperature breakpoint: the low byte less 20, taken in 8 bits.
int TemperatureShown(unsigned word)
{
    // A low byte of 60 shows 40, and 0 wraps to 236, which the signed cast reads as -20. Bytes
    // from 148 up come out negative too, since 128 no longer fits a signed 8-bit value.
    return static_cast<signed char>(static_cast<unsigned char>((word & 0xFF) - 20));
}

// Gives the conversion the signature FillRow expects; the cast to int drops any fraction.
int CorrectionShown(unsigned word)
{
    return static_cast<int>(fEeShownFromWord(EE_FORM_CORRECTION, word));
}

}  // namespace

// Consumes 64 words in reply order: four row heads down column 1, then five rows of 12, of which
// row 1 is the column heads. The reader only moves forward, so the two fills cannot change places.
void DecodeMapRpmTable(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_MAPRPM);
    FillColumn(r, page, MAPRPM_TABLE, 1, 2, 4);
    ProcessDrawEvents();
    for (int row = 1; row <= 5; ++row) {
        FillRow(r, page, MAPRPM_TABLE, row, 2, 12, nullptr);
        ProcessDrawEvents();
    }
}

// Takes 34 words, the reducer table before the gas table. Each has 8 breakpoints but 9
// corrections, so the two rows of a table differ in length on purpose.
void DecodeTempTables(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_TEMP);
    FillRow(r, page, TEMP_REDUCER_TABLE, 1, 1, 8, TemperatureShown);
    FillRow(r, page, TEMP_REDUCER_TABLE, 2, 1, 9, CorrectionShown);
    FillRow(r, page, TEMP_GAS_TABLE, 1, 1, 8, TemperatureShown);
    FillRow(r, page, TEMP_GAS_TABLE, 2, 1, 9, CorrectionShown);
    ProcessDrawEvents();
}

void DecodePressureTable(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_PRESSURE);
    FillRow(r, page, PRESSURE_TABLE, 1, 1, 15, nullptr);
    FillRow(r, page, PRESSURE_TABLE, 2, 1, 15, CorrectionShown);
}

void DecodeInjectorTable(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_INJECTOR);
    FillRow(r, page, INJECTOR_TABLE, 1, 1, 20, nullptr);
    FillRow(r, page, INJECTOR_TABLE, 2, 1, 20, CorrectionShown);
}

// Takes 91 words: 12 petrol times for column 1, 13 rows of 6 for columns 2 to 7 with the heads in
// row 1, then the switch word.
void DecodeMapTable(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_MAP);
    // The times keep their fraction, so they go through a float array; FillColumn would store them
    // as whole numbers.
    float tinj[12];
    for (float &t : tinj)
        t = static_cast<float>(fEeShownFromWord(EE_FORM_MS_X100, uiReadWord(r)));
    SetTableCellRangeVals(page, MAP_TABLE, MakeRect(2, 1, 12, 1), tinj, VAL_ROW_MAJOR);
    for (int row = 1; row <= 13; ++row)
        FillRow(r, page, MAP_TABLE, row, 2, 6, nullptr);

    stInf.iPcSwitch.store(static_cast<int>(uiReadWord(r)));
    // The toggle's state and its colour both show the ECU's switch.
    if (stInf.iPcSwitch.load() == 0) SetCtrlAttribute(page, MAP_PC_SWITCH, ATTR_VISIBLE, 1);
    ShowPcSwitch(page, stInf.iPcSwitch.load());
}

void DecodeManageValues(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_MANAGE);
    const unsigned word = uiReadWord(r);
    // Separators after each digit, bit 15 first: '-' once or twice, ':', or none.
    static constexpr const char *kAfter[16] = {"-", "-", "-", "--", "", "", "", ":",
                                               "-", "-", "-", "--", "-", "-", "-", ""};
    // The 16 digits and 14 separators fill 30 characters, and the zeroed array supplies the
    // terminator. Longer separators must still fit in 40. For example, 0x8001 becomes
    // 1-0-0-0--0000:0-0-0-0--0-0-0-1.
    char text[40] = {};
    int n = 0;
    for (int k = 0; k < 16; ++k) {
        text[n++] = ((word >> (15 - k)) & 1) ? '1' : '0';
        for (const char *p = kAfter[k]; *p != '\0'; ++p)
            text[n++] = *p;
    }
    SetCtrlVal(page, MANAGE_TEST_WORD, text);
    // 204.8 counts make one volt, so 512 shows 2.5 and 1024 shows 5.0.
    SetCtrlVal(page, MANAGE_TEST_VOLTS_1, uiReadWord(r) / 204.8);
    SetCtrlVal(page, MANAGE_TEST_VOLTS_2, uiReadWord(r) / 204.8);
}

void DecodeManageRecord(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_MANAGE);
    // All three words are taken before any control is set, because the reply order (date, count,
    // serial) differs from the order of the controls. The date packs year, month and day as 4, 4
    // and 8 bits: 0x5A1F is year 5, month 10, day 31.
    const unsigned date = uiReadWord(r);
    const unsigned count = uiReadWord(r);
    const unsigned serial = uiReadWord(r);

    // The verdict rests on whether the controls accept their values. Using |= still sets the
    // remaining controls after one has refused.
    int failed = 0;
    failed |= SetCtrlVal(page, MANAGE_SERIAL, static_cast<int>(serial)) < 0;
    failed |= SetCtrlVal(page, MANAGE_COUNT, static_cast<int>(count & 0xFF)) < 0;
    // The count word carries two numbers: 0x0403 shows 4 cylinders and a count of 3.
    failed |= SetCtrlVal(page, MANAGE_CYLINDERS, static_cast<int>(count >> 8)) < 0;
    failed |= SetCtrlVal(page, MANAGE_DAY, static_cast<int>(date & 0xFF)) < 0;
    failed |= SetCtrlVal(page, MANAGE_MONTH, static_cast<int>((date & 0x0F00) >> 8)) < 0;
    failed |= SetCtrlVal(page, MANAGE_YEAR, static_cast<int>((date & 0xF000) >> 12)) < 0;

    // The verdicts read the same in every language.
    if (!failed) {
        SetCtrlVal(page, MANAGE_STATUS, "信息读取成功！");
        SetCtrlAttribute(page, MANAGE_STATUS, ATTR_TEXT_BGCOLOR, VAL_TRANSPARENT);
    } else if (count == 0xFFFF && date == 0xFFFF) {
        // Reached only after a control refused a value. Date and count both all ones then mean a
        // record never written; the serial plays no part in the choice.
        SetCtrlVal(page, MANAGE_STATUS, "尚未写入信息！");
        SetCtrlAttribute(page, MANAGE_STATUS, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    } else {
        SetCtrlVal(page, MANAGE_STATUS, "错误信息！");
        SetCtrlAttribute(page, MANAGE_STATUS, ATTR_TEXT_BGCOLOR, VAL_RED);
    }
}

void DecodeRestoreDefaults(ReplyReader *r)
{
    const unsigned char status = ucReadByte(r);
    if (status != 0) {
        // The ECU kept its settings: no default table goes after them.
        FileRestoreRefused();
        return;
    }
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, iDecodePage(PAGE_DISPLAY));
    ProcessDrawEvents();
    const unsigned char lang = ucLanguage.load();
    MessagePopup(pcDecodeText(DT_TITLE, lang), pcDecodeText(DT_DEFAULTS_RESTORED, lang));
    // The follow-up re-reads the Sensors page and rewrites the injector
    // defaults on the user-interface thread, once, after the message.
    const int sensors = iDecodePage(PAGE_SENSORS);
    // The timer is stopped before its interval and callback change and enabled last, so it cannot
    // fire half configured.
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_DIMMED, 1);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_ENABLED, 0);
    ResetTimer(sensors, iInjDefaultTimerID);
    // The interval is in seconds, so the callback comes about 20 ms after the timer is enabled.
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_INTERVAL, 0.02);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_CALLBACK_FUNCTION_POINTER,
                     INJ_DEFAULT_CALLBACK);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_CALLBACK_DATA, static_cast<void *>(nullptr));
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_DIMMED, 0);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_ENABLED, 1);
}

void DecodeBlockEcho(ReplyReader *r)
{
    // The read has to stay: it moves the reader past the count byte to the address.
    ucReadByte(r);  // the word count is not used
    const unsigned address = uiReadWord(r);
    const int page = iDecodePage(PAGE_DIAGNOSIS);
    const unsigned char lang = ucLanguage.load();
    // Just the two working-time counters get a response; an echo for another address changes
    // nothing on screen. The hours and minutes go to zero here, once the ECU has echoed the write,
    // and the button becomes usable again before the message appears.
    if (address == EE_GAS_WORK_TIME) {
        SetCtrlVal(page, DIAG_GAS_HOURS, 0);
        SetCtrlVal(page, DIAG_GAS_MINUTES, 0);
        SetCtrlAttribute(page, DIAG_CLEAR_GAS_TIME, ATTR_DIMMED, 0);
        MessagePopup(pcDecodeText(DT_TITLE, lang), pcDecodeText(DT_GAS_TIME_CLEARED, lang));
    } else if (address == EE_SYSTEM_WORK_TIME) {
        SetCtrlVal(page, DIAG_SYSTEM_HOURS, 0);
        SetCtrlVal(page, DIAG_SYSTEM_MINUTES, 0);
        SetCtrlAttribute(page, DIAG_CLEAR_SYSTEM_TIME, ATTR_DIMMED, 0);
        MessagePopup(pcDecodeText(DT_TITLE, lang), pcDecodeText(DT_SYSTEM_TIME_CLEARED, lang));
    }
}
