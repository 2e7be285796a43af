// Every reply layout decoded into the mirror and the pages of the real
// windows: one table of cases, each fed through the receive parser behind
// different amounts of other bytes and in different pieces, and each first
// sent one byte short, which must change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/page_ids.h"
#include "link/link.h"
#include "pages/pages.h"
#include "shell/shell.h"
#include "tests/decode/decode_support.h"
#include "tests/shell/shell_support.h"
#include "texts/texts.h"

using namespace decodetest;

namespace {

// Indexes that the cases use to name a page. The values up to 15 are handed on to Page(), while
// MAIN and KMAIN_B lie well above them because those two windows have handles of their own and
// Handle() has to tell them apart.
enum PageIndex { DISPLAY = 0, SENSORS = 2, CHANGEOVER = 3, GAS_PETROL = 4, KMAIN_A = 5,
                 MAPRPM = 6, TEMP = 7, MAP = 8, PRESSURE = 9, INJECTOR = 10, INJ_CHECK = 11,
                 DIAGNOSIS = 12, MANAGE = 15, MAIN = 100, KMAIN_B = 101 };

// Turns a page index into a panel handle at the moment of the call. The getters below call it when
// they run, so a case holds plain indexes and no handle.
int Handle(int page)
{
    if (page == MAIN)
        return iMainPl;
    if (page == KMAIN_B)
        return iKmainBPl;
    return Page(page);
}

// Both the value read and the value wanted pass through this format, so they are compared as text
// with six significant digits. That hides the float noise of the controls: 4.2f widened to double
// is 4.19999981, and both it and 4.2 print as "4.2".
std::string Fmt(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// One observable value: a label for the failure message, a getter and the wanted text. The getter
// is stored rather than its result because the same entry is read several times, before and after
// the short reply and again after the whole one.
struct Expect {
    std::string what;
    std::function<std::string()> get;
    std::string want;
};

// Expects a number in a control. The indexes are captured by value, since the lambda outlives this
// call, and the wanted double is formatted here by the same Fmt() as the reading.
Expect N(int page, int control, double want)
{
    return {"control " + std::to_string(control) + " of page " + std::to_string(page),
            [=] { return Fmt(Num(Handle(page), control)); }, Fmt(want)};
}
Expect T(int page, int control, const std::string &want)
{
    return {"text " + std::to_string(control), [=] { return Text(Handle(page), control); }, want};
}
// Expects an integer attribute of a control, such as its visibility, dimming or colour.
Expect A(int page, int control, int attribute, int want)
{
    return {"attribute " + std::to_string(attribute) + " of control " + std::to_string(control),
            [=] { return std::to_string(Attr(Handle(page), control, attribute)); },
            std::to_string(want)};
}
// Expects a number in a table cell. The column comes before the row, and both count from 1 with
// the headings included, so the first data cell of a table with headings on both sides is 2,2.
Expect C(int page, int table, int column, int row, double want)
{
    return {"cell " + std::to_string(column) + "," + std::to_string(row),
            [=] { return Fmt(Cell(Handle(page), table, column, row)); }, Fmt(want)};
}
Expect CT(int page, int table, int column, int row, const std::string &want)
{
    return {"cell text " + std::to_string(column) + "," + std::to_string(row),
            [=] { return CellText(Handle(page), table, column, row); }, want};
}
// Expects an attribute of a single cell, used mostly for the background that marks the current
// interval and for the colour of fault texts.
Expect CA(int page, int table, int column, int row, int attribute, int want)
{
    return {"cell " + std::to_string(column) + "," + std::to_string(row) + " attribute " +
                std::to_string(attribute),
            [=] { return std::to_string(CellAttr(Handle(page), table, column, row, attribute)); },
            std::to_string(want)};
}
// Expects a value that is not in a control, usually a field of the mirror. The caller supplies the
// read as a function, so that it sees the value at check time and not when the table is built.
Expect M(const std::string &what, std::function<long()> get, long want)
{
    return {what, [get] { return std::to_string(get()); }, std::to_string(want)};
}

// One reply and what it must leave behind. Member order matters, because the cases are written as
// aggregate initialisers: name, frame, expectations and then the optional preparation.
struct Case {
    std::string name;
    std::function<Bytes()> frame;  // built once the windows exist (ring values)
    std::vector<Expect> expect;
    std::function<void()> before = nullptr;  // optional state the case starts from
};

// The value of a ring's item, so that a reply names items the ring has.
int ItemValue(int page, int control, int index)
{
    // A negative return from the lookup means that the ring has no item at that index, and item 0
    // is taken instead. The start value -1 makes a failed lookup recognisable if nothing was
    // stored.
    int v = -1;
    if (GetValueFromIndex(Handle(page), control, index, &v) < 0)
        GetValueFromIndex(Handle(page), control, 0, &v);  // a ring of one item
    return v;
}

// Collects one word per ring, all taken from the same item index. The words come out in the order
// of the list, so the list must follow the order of the words in the reply.
std::vector<unsigned> ItemWords(int page, const std::vector<int> &controls, int index)
{
    std::vector<unsigned> w;
    for (int c : controls)
        w.push_back(static_cast<unsigned>(ItemValue(page, c, index)));
    return w;
}

// Splits each word into two bytes, low byte first, as the replies carry them: 300 is 0x012C and
// becomes 0x2C, 0x01. Bits above the sixteenth are dropped by the cast.
Bytes WordsOf(const std::vector<unsigned> &w)
{
    Bytes b;
    for (unsigned v : w) {
        b.push_back(uint8_t(v & 0xFF));
        b.push_back(uint8_t(v >> 8));
    }
    return b;
}

// The order is that of the first fourteen words of reply 0x11. Both the frame and the expectations
// are built from this list, and Resolve() pairs them by position, so an entry moved here changes
// which control gets which word.
const std::vector<int> kSensorRings = {SENSORS_LAMBDA1,      SENSORS_LAMBDA2,
                                       SENSORS_REDUCER_TEMP, SENSORS_GAS_TEMP,
                                       SENSORS_RPM_SOURCE,   SENSORS_MAP_SENSOR,
                                       SENSORS_PRESSURE_SENSOR, SENSORS_LEAK_DETECTOR,
                                       SENSORS_LEAK_ALARM,   SENSORS_LEVEL_SENSOR,
                                       SENSORS_LEVEL_1,      SENSORS_LEVEL_2,
                                       SENSORS_LEVEL_3,      SENSORS_LEVEL_4};
// The sixteen words of reply 0x14 in their order. CHANGEOVER_CYLINDERS must stay second, because
// Resolve() takes the expected iCylinders from the second word of the frame.
const std::vector<int> kChangeoverRings = {
    CHANGEOVER_DISPLACEMENT, CHANGEOVER_CYLINDERS,   CHANGEOVER_FUEL,
    CHANGEOVER_INJECTION,    CHANGEOVER_SWITCH_RPM,  CHANGEOVER_MODE,
    CHANGEOVER_REDUCER_TEMP, CHANGEOVER_PGAS_MIN,    CHANGEOVER_OVERLAP,
    CHANGEOVER_BUZZER,       CHANGEOVER_CHECK_CAUTION, CHANGEOVER_LESS_GAS,
    CHANGEOVER_SEQUENCE,     CHANGEOVER_MIN_IMPULSE, CHANGEOVER_IGNITION,
    CHANGEOVER_USER_FUNCTION};

// Builds the table anew for each call. Frames are lambdas, as several of them ask the rings for
// their item values; the preparation of a case runs before each of its rounds.
std::vector<Case> Cases()
{
    std::vector<Case> cases;

    // The data bytes are plain characters: 0x41, 0x42 and 0x43 must appear as "ABC".
    cases.push_back({"IdentificationText", [] { return Reply(0x00, {0x41, 0x42, 0x43}); },
                     {T(DIAGNOSIS, DIAG_ECU_TEXT, "ABC")}});

    cases.push_back(
        {"LiveData",
         [] {
             // Scalings to check by hand: 350 and 420 are hundredths, giving 3.5 and 4.2; 1155 is
             // tenths, giving 115.5; 9375 is (9375 - 10000) / 312.5 = -2. In 0x35 the high digit 3
             // is the reducer interval and the low digit 5 the gas one; in 0x0704 the low byte 4
             // is the pressure interval and the high byte 7 the injector one. An interval n here
             // marks columns n and n + 1.
             return Reply(0x01, Words({2500, 350, 420, 60, 120, 409, 0, 1155, 9375, 0x35,
                                       0x0704}));
         },
         {N(MAIN, MAIN_RPM, 2500), N(DISPLAY, DISPLAY_RPM, 2500), N(DISPLAY, DISPLAY_RPM_BAR, 2.5),
          N(MAIN, MAIN_TINJ_PETROL, 3.5f), N(DISPLAY, DISPLAY_TINJ_PETROL, 3.5f),
          N(DISPLAY, DISPLAY_TINJ_PETROL_BAR, 3.5f), N(MAIN, MAIN_TINJ_GAS, 4.2f),
          N(DISPLAY, DISPLAY_TINJ_GAS, 4.2f), N(MAIN, MAIN_MAP, 60), N(DISPLAY, DISPLAY_MAP, 60),
          N(MAIN, MAIN_P_GAS, 120), N(DISPLAY, DISPLAY_P_GAS, 120),
          N(MAIN, MAIN_LAMBDA1, static_cast<float>(409 / 204.6)),
          N(DISPLAY, DISPLAY_LAMBDA1, static_cast<float>(409 / 204.6)),
          N(KMAIN_A, KMAIN_A_K_NOW, 115.5f), N(KMAIN_A, KMAIN_A_B_NOW, -2.0),
          CA(TEMP, TEMP_REDUCER_TABLE, 3, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          CA(TEMP, TEMP_REDUCER_TABLE, 4, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          CA(TEMP, TEMP_GAS_TABLE, 5, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          CA(TEMP, TEMP_GAS_TABLE, 6, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          N(PRESSURE, PRESSURE_INTERVAL, 4),
          CA(PRESSURE, PRESSURE_TABLE, 4, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          CA(PRESSURE, PRESSURE_TABLE, 5, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          N(INJECTOR, INJECTOR_INTERVAL, 7),
          CA(INJECTOR, INJECTOR_TABLE, 7, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          CA(INJECTOR, INJECTOR_TABLE, 8, 2, ATTR_TEXT_BGCOLOR, VAL_GREEN),
          M("stSpeedPuls", [] { return stSpeedPuls.load(); }, 2500),
          M("iTinjPetrol", [] { return stInf.iTinjPetrol.load(); }, 350),
          M("iBNow", [] { return stInf.iBNow.load(); }, 9375),
          M("ucReducerTempCell", [] { return stInf.ucReducerTempCell.load(); }, 3),
          M("ucGasTempCell", [] { return stInf.ucGasTempCell.load(); }, 5),
          M("ucInjectorCell", [] { return stInf.ucInjectorCell.load(); }, 7),
          M("ucWaveUpDate", [] { return ucWaveUpDate.load(); }, 1)}});

    cases.push_back(
        {"LiveStatus",
         [] {
             // A temperature is the low byte minus 20, wrapped to a signed byte: 0x0114 gives 0x14
             // - 20 = 0, and 200 gives 180, which wraps to -76. In 0x9F bits 5 and 6 are clear,
             // and the petrol and gas lamps are the ones expected lit. The injector byte 0x05
             // works the other way round: its set bits 0 and 2 light lamps 1 and 3.
             return Reply(0x02, Cat(Words({0x0114, 200, 1000}), {0x9F, 0x05, 0x12, 0x34}));
         },
         {N(MAIN, MAIN_T_REDUCER, 0), N(DISPLAY, DISPLAY_T_REDUCER, 0), N(MAIN, MAIN_T_GAS, -76),
          N(DISPLAY, DISPLAY_T_GAS, -76),
          N(MAIN, MAIN_POWER, static_cast<float>(1000 * 3.10203208556 / 204.6)),
          N(DISPLAY, DISPLAY_LED_PETROL, 1), N(DISPLAY, DISPLAY_LED_GAS, 1),
          N(DISPLAY, DISPLAY_LED_LEVEL_4, 0), N(DISPLAY, DISPLAY_LED_LEVEL_1, 0),
          N(DISPLAY, DISPLAY_LED_LEVEL_RESERVE, 0), N(INJ_CHECK, INJ_CHECK_PETROL_LED_1, 1),
          N(INJ_CHECK, INJ_CHECK_PETROL_LED_2, 0), N(INJ_CHECK, INJ_CHECK_PETROL_LED_3, 1),
          N(INJ_CHECK, INJ_CHECK_PETROL_LED_8, 0),
          M("stDisplay", [] { return stDisplay.load(); }, 0x9F),
          M("ucInjectorState", [] { return stInf.ucInjectorState.load(); }, 5)}});

    // The last of the five data bytes is the flag; the four before it differ from it, so taking
    // the wrong byte would show.
    cases.push_back({"EcuFlag", [] { return Reply(0x03, {1, 2, 3, 4, 0x77}); },
                     {M("ucEcuFlag", [] { return stInf.ucEcuFlag.load(); }, 0x77)}});

    // The test word is shown bit by bit from the top: 0x1234 is 0001 0010 0011 0100, with the
    // separators exactly as the text has them. The two voltages scale by 5 / 1024, so 1024 is 5.0
    // and 512 is 2.5.
    cases.push_back({"ManageValues", [] { return Reply(0x04, Words({0x1234, 1024, 512})); },
                     {T(MANAGE, MANAGE_TEST_WORD, "0-0-0-1--0010:0-0-1-1--0-1-0-0"),
                      N(MANAGE, MANAGE_TEST_VOLTS_1, 5.0), N(MANAGE, MANAGE_TEST_VOLTS_2, 2.5)}});

    {
        // Injector type 21 is the one for which peak time and PWM duty are shown and can be used.
        // The next case sends type 1, for which both are dimmed.
        Case c{"SensorParamsGenericInjector",
               [] {
                   // Fourteen ring words come first, then the injector type, the peak time and the
                   // PWM duty. Item 1 is used here and item 0 in the next case, so the rings are
                   // seen at different items where they have more than one.
                   std::vector<unsigned> w = ItemWords(SENSORS, kSensorRings, 1);
                   w.push_back(21);
                   w.push_back(300);
                   w.push_back(35);
                   return Reply(0x11, WordsOf(w));
               },
               {},
               nullptr};
        // These ring entries must be pushed before the others, because Resolve() uses the position
        // in the list as the word number. The empty wanted text marks an entry whose value is not
        // known until the frame exists.
        for (int k = 0; k < 14; ++k) {
            const int control = kSensorRings[k];
            c.expect.push_back({"Sensors ring " + std::to_string(control),
                                [control] {
                                    return Fmt(Num(Handle(SENSORS), control));
                                },
                                ""});
        }
        c.expect.push_back(N(SENSORS, SENSORS_INJECTOR_TYPE, 21));
        c.expect.push_back(A(SENSORS, SENSORS_PEAK_TIME, ATTR_VISIBLE, 1));
        c.expect.push_back(A(SENSORS, SENSORS_PEAK_TIME, ATTR_DIMMED, 0));
        c.expect.push_back(A(SENSORS, SENSORS_PWM_DUTY, ATTR_VISIBLE, 1));
        c.expect.push_back(N(SENSORS, SENSORS_PEAK_TIME, 300));
        c.expect.push_back(N(SENSORS, SENSORS_PWM_DUTY, 35));
        c.expect.push_back(M("iInjPwmDuty", [] { return stInf.iInjPwmDuty.load(); }, 35));
        cases.push_back(c);
    }

    cases.push_back({"SensorParamsOtherInjector",
                     [] {
                         // With type 1 the peak time ring is hidden and its list emptied, yet the
                         // words 250 and 40 must still reach the mirror. The windows and the
                         // mirror are therefore expected to differ in this case.
                         std::vector<unsigned> w = ItemWords(SENSORS, kSensorRings, 0);
                         w.push_back(1);
                         w.push_back(250);
                         w.push_back(40);
                         return Reply(0x11, WordsOf(w));
                     },
                     {N(SENSORS, SENSORS_INJECTOR_TYPE, 1),
                      A(SENSORS, SENSORS_PEAK_TIME, ATTR_VISIBLE, 0),
                      A(SENSORS, SENSORS_PEAK_TIME, ATTR_DIMMED, 1),
                      A(SENSORS, SENSORS_PWM_DUTY, ATTR_DIMMED, 1),
                      M("ring 18 items",
                        [] {
                            // The start value -1 keeps a failed call from being mistaken for an
                            // empty ring, which is the expected result 0.
                            int n = -1;
                            GetNumListItems(Handle(SENSORS), SENSORS_PEAK_TIME, &n);
                            return n;
                        },
                        0),
                      M("iInjPeakTime", [] { return stInf.iInjPeakTime.load(); }, 250),
                      M("iInjPwmDuty", [] { return stInf.iInjPwmDuty.load(); }, 40)}});

    {
        Case c{"ChangeoverParams",
               [] { return Reply(0x14, WordsOf(ItemWords(CHANGEOVER, kChangeoverRings, 1))); },
               {},
               nullptr};
        // One entry for each word, in word order and with an empty wanted text, as in the sensor
        // case.
        for (int control : kChangeoverRings)
            c.expect.push_back({"Change-over ring " + std::to_string(control), [control] {
                                    return Fmt(Num(Handle(CHANGEOVER), control));
                                }, ""});
        // The -2 is a placeholder that is not empty, so the loop in Resolve() passes over it.
        // Resolve() then overwrites the last entry of the list, so this one has to stay last.
        c.expect.push_back(M("iCylinders", [] { return stInf.iCylinders.load(); },
                             -2));  // filled in below
        cases.push_back(c);
    }

    cases.push_back(
        {"GasPetrolParams",
         [] {
             // Mode 2 must switch on the middle button of the low-speed group and switch off its
             // neighbours; mode 3 does the same for the third button of the high-speed group. The
             // last word 25 appears twice, as 2.5 in one control and unscaled in another. The two
             // words taken from controls 12 and 13 have to be values these rings hold.
             return Reply(0x17, WordsOf({900, 2, 4500, 3,
                                         static_cast<unsigned>(ItemValue(GAS_PETROL, 12, 1)),
                                         static_cast<unsigned>(ItemValue(GAS_PETROL, 13, 1)), 3,
                                         25}));
         },
         {N(GAS_PETROL, GAS_PETROL_IDLE_RPM, 900), N(GAS_PETROL, GAS_PETROL_LOW_GAS, 0),
          N(GAS_PETROL, GAS_PETROL_LOW_RETURN, 1), N(GAS_PETROL, GAS_PETROL_LOW_PETROL, 0),
          N(GAS_PETROL, GAS_PETROL_HIGH_GAS, 0), N(GAS_PETROL, GAS_PETROL_HIGH_RETURN, 0),
          N(GAS_PETROL, GAS_PETROL_HIGH_PETROL, 1), N(GAS_PETROL, GAS_PETROL_ACCELERATION, 2.5),
          N(GAS_PETROL, GAS_PETROL_ACCEL_WORD, 25),
          M("iLowSpeedMode", [] { return stInf.iLowSpeedMode.load(); }, 2),
          M("iHighSpeedMode", [] { return stInf.iHighSpeedMode.load(); }, 3),
          M("iAcceleration", [] { return stInf.iAcceleration.load(); }, 25)}});

    cases.push_back(
        {"GasPetrolModeOutsideTheGroupsLeavesTheButtons",
         [] {
             // A low-speed mode of 0 names none of the three buttons. The button set beforehand
             // must stay on, while the mirror still takes the 0 as it came.
             return Reply(0x17, WordsOf({900, 0, 4500, 3,
                                         static_cast<unsigned>(ItemValue(GAS_PETROL, 12, 1)),
                                         static_cast<unsigned>(ItemValue(GAS_PETROL, 13, 1)), 7,
                                         25}));
         },
         {N(GAS_PETROL, GAS_PETROL_LOW_RETURN, 1), N(GAS_PETROL, GAS_PETROL_HIGH_PETROL, 1),
          M("iLowSpeedMode", [] { return stInf.iLowSpeedMode.load(); }, 0)},
         [] {
             // Without this preparation a button that was left alone could not be told from one
             // that was off anyway.
             SetCtrlVal(Handle(GAS_PETROL), GAS_PETROL_LOW_RETURN, 1);
             SetCtrlVal(Handle(GAS_PETROL), GAS_PETROL_HIGH_PETROL, 1);
         }});

    cases.push_back(
        {"KmainParams",
         [] {
             // Five times, five K values, five offsets, then the global K and the global offset.
             // Times are divided by 312.5, so 1250 is 4.0 and 6250 is 20.0; K is in tenths, and
             // offsets are counted from 10000, so 10469 is 469 / 312.5 = 1.5008. The mirror arrays
             // count from 1: the second K word, 1155, lands in iKbKMain[2], and element 0 of the
             // times stays 0. With segment 3 selected, the segment fields show the third pair,
             // 1000 and 10469.
             return Reply(0x1A, Words({1250, 2500, 3750, 5000, 6250, 1000, 1155, 1000, 1000, 1000,
                                       10000, 9375, 10469, 10000, 10000, 1155, 10469}));
         },
         {N(KMAIN_B, KMAIN_B_TINJ_PETROL_1, 4.0), N(KMAIN_B, KMAIN_B_K_MAIN_1, 100),
          N(KMAIN_B, KMAIN_B_K_MAIN_2, 115), N(KMAIN_B, KMAIN_B_T_OFFSET_1, 0),
          N(KMAIN_B, KMAIN_B_T_OFFSET_2, -2.0f), N(KMAIN_B, KMAIN_B_T_OFFSET_3, 1.5008f),
          N(KMAIN_B, KMAIN_B_TINJ_PETROL_5, 20.0f), N(KMAIN_A, KMAIN_A_WHOLE_K, 115.5),
          N(KMAIN_A, KMAIN_A_WHOLE_B, 1.5008), N(KMAIN_A, KMAIN_A_SEGMENT_K, 100),
          N(KMAIN_A, KMAIN_A_SEGMENT_B, 1.5008), N(KMAIN_A, KMAIN_A_POINT1_X, 4.0f),
          N(KMAIN_A, KMAIN_A_POINT1_Y, 4.0f),
          M("iKbKMain[2]", [] { return stInf.iKbKMain[2].load(); }, 1155),
          M("iKbGlobalB", [] { return stInf.iKbGlobalB.load(); }, 10469),
          M("iKbTinjPetrol[0]", [] { return stInf.iKbTinjPetrol[0].load(); }, 0)},
         [] { stXY.ucSelect.store(3); }});

    // The reply holds two pairs of address and value. Value 5 at 0xF1F6 has bits 0 and 2 set and
    // lights gas lamps 1 and 3; value 15 at 0xF024 has four bits set, so the controls of cylinders
    // 1 to 4 are shown and those of 5 to 8 hidden. stGasOut counts from 0, so bit 2 is
    // stGasOut[2].
    cases.push_back(
        {"EepromPairLaysOutFourCylinders",
         [] { return Reply(0x68, Words({0xF1F6, 5, 0xF024, 15})); },
         {N(CHANGEOVER, CHANGEOVER_CYLINDERS, 15), A(INJ_CHECK, INJ_CHECK_PETROL_LED_1, ATTR_VISIBLE, 1),
          A(INJ_CHECK, INJ_CHECK_ENABLE_4, ATTR_VISIBLE, 1),
          A(INJ_CHECK, INJ_CHECK_DISABLE_4, ATTR_VISIBLE, 1),
          A(INJ_CHECK, INJ_CHECK_GAS_LED_5, ATTR_VISIBLE, 0),
          A(INJ_CHECK, INJ_CHECK_PETROL_LED_8, ATTR_VISIBLE, 0),
          A(INJ_CHECK, INJ_CHECK_ENABLE_8, ATTR_VISIBLE, 0), N(INJ_CHECK, INJ_CHECK_GAS_LED_1, 1),
          N(INJ_CHECK, INJ_CHECK_GAS_LED_2, 0), N(INJ_CHECK, INJ_CHECK_GAS_LED_3, 1),
          N(INJ_CHECK, INJ_CHECK_GAS_LED_4, 0),
          M("iGasOutMask", [] { return stInf.iGasOutMask.load(); }, 5),
          M("stGasOut[2]", [] { return stGasOut[2].load(); }, 1),
          M("iInjCheckCylinders", [] { return iInjCheckCylinders.load(); }, 15)}});

    cases.push_back(
        {"MapRpmTable",
         [] {
             // Four row headings, twelve column headings from 500 to 6000, then 48 cells in rows
             // of twelve. The cells count up from 100, so the value tells the place: column 13 of
             // the first data row is 100 + 11 = 111, and the last cell is 100 + 47 = 147.
             Bytes d = Words({20, 40, 60, 80});
             for (int i = 0; i < 12; ++i)
                 d = Cat(d, Words({500u * (i + 1)}));
             for (int i = 0; i < 48; ++i)
                 d = Cat(d, Words({static_cast<unsigned>(100 + i)}));
             return Reply(0x21, d);
         },
         {C(MAPRPM, MAPRPM_TABLE, 1, 2, 20), C(MAPRPM, MAPRPM_TABLE, 1, 5, 80),
          C(MAPRPM, MAPRPM_TABLE, 2, 1, 500), C(MAPRPM, MAPRPM_TABLE, 13, 1, 6000),
          C(MAPRPM, MAPRPM_TABLE, 2, 2, 100), C(MAPRPM, MAPRPM_TABLE, 13, 2, 111),
          C(MAPRPM, MAPRPM_TABLE, 13, 5, 147)}});

    cases.push_back(
        {"TempTables",
         [] {
             // Each table has eight headings and nine cells, so the ninth column has no heading
             // value and shows "OVER". Headings are low byte minus 20 in a signed byte: 0x0178
             // gives 120 - 20 = 100, and 148 gives 128, which wraps to -128. Cells are stored with
             // 100 added, so 0 is -100 and 150 is 50. The gas table follows with other numbers,
             // which would expose a mix-up of the two.
             Bytes d = Words({0, 120, 0x0178, 148, 20, 40, 60, 80});
             d = Cat(d, Words({100, 0, 150, 100, 100, 100, 100, 100, 200}));
             d = Cat(d, Words({10, 30, 50, 70, 90, 110, 130, 140}));
             d = Cat(d, Words({101, 102, 103, 104, 105, 106, 107, 108, 109}));
             return Reply(0x24, d);
         },
         {C(TEMP, TEMP_REDUCER_TABLE, 1, 1, -20), C(TEMP, TEMP_REDUCER_TABLE, 2, 1, 100),
          C(TEMP, TEMP_REDUCER_TABLE, 3, 1, 100), C(TEMP, TEMP_REDUCER_TABLE, 4, 1, -128),
          CT(TEMP, TEMP_REDUCER_TABLE, 9, 1, "OVER"), C(TEMP, TEMP_REDUCER_TABLE, 1, 2, 0),
          C(TEMP, TEMP_REDUCER_TABLE, 2, 2, -100), C(TEMP, TEMP_REDUCER_TABLE, 3, 2, 50),
          C(TEMP, TEMP_REDUCER_TABLE, 9, 2, 100), C(TEMP, TEMP_GAS_TABLE, 8, 1, 120),
          C(TEMP, TEMP_GAS_TABLE, 9, 2, 9)}});

    cases.push_back({"PressureTable",
                     [] {
                         // Fifteen headings taken as they are, then fifteen corrections with 100
                         // added: 90 is shown as -10 and 104 as 4, so both signs occur.
                         Bytes d;
                         for (int i = 0; i < 15; ++i)
                             d = Cat(d, Words({static_cast<unsigned>(10 * (i + 1))}));
                         for (int i = 0; i < 15; ++i)
                             d = Cat(d, Words({static_cast<unsigned>(90 + i)}));
                         return Reply(0x27, d);
                     },
                     {C(PRESSURE, PRESSURE_TABLE, 1, 1, 10), C(PRESSURE, PRESSURE_TABLE, 15, 1, 150),
                      C(PRESSURE, PRESSURE_TABLE, 1, 2, -10),
                      C(PRESSURE, PRESSURE_TABLE, 15, 2, 4)}});

    cases.push_back({"InjectorTable",
                     [] {
                         // Twenty headings, then twenty corrections with the same added 100. They
                         // fall from 150 to 131, which must be shown as 50 to 31.
                         Bytes d;
                         for (int i = 0; i < 20; ++i)
                             d = Cat(d, Words({static_cast<unsigned>(100 * (i + 1))}));
                         for (int i = 0; i < 20; ++i)
                             d = Cat(d, Words({static_cast<unsigned>(150 - i)}));
                         return Reply(0x28, d);
                     },
                     {C(INJECTOR, INJECTOR_TABLE, 1, 1, 100), C(INJECTOR, INJECTOR_TABLE, 20, 1, 2000),
                      C(INJECTOR, INJECTOR_TABLE, 1, 2, 50),
                      C(INJECTOR, INJECTOR_TABLE, 20, 2, 31)}});

    // Builds the longest reply of the table: twelve time headings in hundredths, six speed
    // headings, 72 cells and the switch word. That makes 91 words, so the switch, being last, is
    // also what a wrong count would miss first.
    auto mapFrame = [](unsigned pcSwitch) {
        Bytes d = Words({250, 300, 350, 400, 450, 600, 800, 1000, 1200, 1400, 1600, 1800});
        d = Cat(d, Words({1000, 2000, 3000, 4000, 5000, 6000}));
        for (int i = 0; i < 72; ++i)
            d = Cat(d, Words({static_cast<unsigned>(100 + i)}));
        return Reply(0x2A, Cat(d, Words({pcSwitch})));
    };
    // With the switch word 0 the button is expected visible and red.
    cases.push_back({"MapTablePcSwitchOff", [=] { return mapFrame(0); },
                     {C(MAP, MAP_TABLE, 1, 2, 2.5), C(MAP, MAP_TABLE, 1, 13, 18),
                      C(MAP, MAP_TABLE, 2, 1, 1000), C(MAP, MAP_TABLE, 7, 1, 6000),
                      C(MAP, MAP_TABLE, 2, 2, 100), C(MAP, MAP_TABLE, 7, 13, 171),
                      A(MAP, MAP_PC_SWITCH, ATTR_VISIBLE, 1),
                      A(MAP, MAP_PC_SWITCH, ATTR_CMD_BUTTON_COLOR, VAL_RED),
                      M("iPcSwitch", [] { return stInf.iPcSwitch.load(); }, 0)}});
    // The word 255 must turn the button green but leave it hidden, as the preparation set it; so
    // this value may change the colour and not the visibility.
    cases.push_back({"MapTablePcSwitchOnKeepsVisibility", [=] { return mapFrame(255); },
                     {A(MAP, MAP_PC_SWITCH, ATTR_VISIBLE, 0),
                      A(MAP, MAP_PC_SWITCH, ATTR_ON_COLOR, VAL_GREEN),
                      M("iPcSwitch", [] { return stInf.iPcSwitch.load(); }, 255)},
                     [] { SetCtrlAttribute(Handle(MAP), MAP_PC_SWITCH, ATTR_VISIBLE, 0); }});

    // Three words of 0xFFFF count as a record that was not written yet, which is no error: the
    // status is green. The status texts of this page are expected in Chinese although SetUp()
    // selects English.
    cases.push_back({"ErasedManageRecord", [] { return Reply(0x2D, Words({0xFFFF, 0xFFFF, 0xFFFF})); },
                     {T(MANAGE, MANAGE_STATUS, "尚未写入信息！"),
                      A(MANAGE, MANAGE_STATUS, ATTR_TEXT_BGCOLOR, VAL_GREEN)}});
    cases.push_back(
        {"FittingManageRecord",
         [] {
             // The numbers are taken from the rings themselves so that the record can be shown by
             // them. The first word packs the year into the top four bits, the month into the next
             // four and the day into the low byte, so year 2, month 3 and day 4 would be 0x2304.
             // The second word has the cylinders in the high byte and the count in the low one.
             const unsigned year = ItemValue(MANAGE, MANAGE_YEAR, 1);
             const unsigned month = ItemValue(MANAGE, MANAGE_MONTH, 1);
             const unsigned day = ItemValue(MANAGE, MANAGE_DAY, 1);
             const unsigned cyl = ItemValue(MANAGE, MANAGE_CYLINDERS, 1);
             const unsigned count = ItemValue(MANAGE, MANAGE_COUNT, 1);
             return Reply(0x2D, Words({(year << 12) | (month << 8) | day, (cyl << 8) | count, 1234}));
         },
         {T(MANAGE, MANAGE_STATUS, "信息读取成功！"),
          A(MANAGE, MANAGE_STATUS, ATTR_TEXT_BGCOLOR, VAL_TRANSPARENT),
          N(MANAGE, MANAGE_SERIAL, 1234)}});
    // 0x0FFF unpacks to year 0, month 15 and day 255. A record like this must be reported in red
    // and not be taken for an erased one.
    cases.push_back({"ManageRecordThatDoesNotFit",
                     [] { return Reply(0x2D, Words({0x0FFF, 0x0101, 7})); },
                     {T(MANAGE, MANAGE_STATUS, "错误信息！"),
                      A(MANAGE, MANAGE_STATUS, ATTR_TEXT_BGCOLOR, VAL_RED)}});

    // After the leading 2 come the bytes of address 0xF1FE, low byte first; the address decides
    // which clock was cleared. The preparation sets the hours to 12 and dims the button, so the
    // case sees both being undone.
    cases.push_back(
        {"BlockEchoOfTheGasWorkTimeClear", [] { return Reply(0x6C, {2, 0xFE, 0xF1}); },
         {N(DIAGNOSIS, DIAG_GAS_HOURS, 0), N(DIAGNOSIS, DIAG_GAS_MINUTES, 0),
          A(DIAGNOSIS, DIAG_CLEAR_GAS_TIME, ATTR_DIMMED, 0),
          {"message", [] {
               // The getter also runs before the reply, when no popup exists, and back() on an
               // empty list would be undefined. An empty text stands for no message.
               auto p = shelltest::Popups();
               return p.empty() ? std::string() : p.back().title + "|" + p.back().message;
           }, "System Information|The gas work time is cleared successfully!"}},
         [] {
             SetCtrlVal(Handle(DIAGNOSIS), DIAG_GAS_HOURS, 12);
             SetCtrlAttribute(Handle(DIAGNOSIS), DIAG_CLEAR_GAS_TIME, ATTR_DIMMED, 1);
         }});
    // The same echo with address 0xF1FA belongs to the system clock. Here the minutes are preset
    // instead of the hours, so the two cases together cover both fields.
    cases.push_back(
        {"BlockEchoOfTheSystemWorkTimeClear", [] { return Reply(0x6C, {2, 0xFA, 0xF1}); },
         {N(DIAGNOSIS, DIAG_SYSTEM_HOURS, 0), N(DIAGNOSIS, DIAG_SYSTEM_MINUTES, 0),
          A(DIAGNOSIS, DIAG_CLEAR_SYSTEM_TIME, ATTR_DIMMED, 0),
          {"message", [] {
               auto p = shelltest::Popups();
               return p.empty() ? std::string() : p.back().message;
           }, "The total work time of system is cleared successfully!"}},
         [] {
             SetCtrlVal(Handle(DIAGNOSIS), DIAG_SYSTEM_MINUTES, 33);
             SetCtrlAttribute(Handle(DIAGNOSIS), DIAG_CLEAR_SYSTEM_TIME, ATTR_DIMMED, 1);
         }});

    cases.push_back(
        {"FaultsWithTwoItems",
         [] {
             // Four words of time come first, low byte first: 0x003B is 59 minutes and 0x2710 is
             // 10000 hours. Fifteen state bytes follow, one per item, with 0 for no fault. The
             // first and the fifth are 2, and their rows must stand directly under each other in
             // rows 1 and 2, with the rest of the table blanked.
             return Reply(0x32, Cat(Bytes{0x3B, 0x00, 0x10, 0x27, 5, 0, 7, 0},
                                    Bytes{2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
         },
         {N(DIAGNOSIS, DIAG_SYSTEM_MINUTES, 59), N(DIAGNOSIS, DIAG_SYSTEM_HOURS, 10000),
          N(DIAGNOSIS, DIAG_GAS_MINUTES, 5), N(DIAGNOSIS, DIAG_GAS_HOURS, 7),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 1, "Reducer temperature too low"),
          CA(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 1, ATTR_TEXT_COLOR, VAL_RED),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 2, "12VDC Power fault"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 2, "12VDC Power voltage too high!"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 3, ""),
          CA(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 3, ATTR_TEXT_COLOR, VAL_WHITE),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 10, ""),
          M("stSensor[5]", [] { return stSensor[5]; }, 2)}});

    // Twenty-three zero bytes are the eight time bytes and fifteen states without a fault. Row 1
    // then carries the message that the system works well.
    cases.push_back({"FaultsNoneAtFault",
                     [] { return Reply(0x32, Bytes(23, 0)); },
                     {CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 1, "The system works well"),
                      CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 1, "Hasn't checked the fault yet!"),
                      CA(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 1, ATTR_TEXT_COLOR, VAL_GREEN),
                      CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 2, ""),
                      CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 10, ""),
                      CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 15, "")},
                     [] {
                         // Old text in each row shows that the decoder clears the rows it does not
                         // use, down to the last one.
                         for (int r = 1; r <= 15; ++r)
                             SetTableCellVal(Handle(DIAGNOSIS), DIAG_FAULT_TABLE, MakePoint(1, r), "old");
                     }});

    cases.push_back(
        {"FaultsSwitchStandsAfterInjectorD",
         [] {
             // On the wire the switch is the eleventh state, between injectors D and E, but in the
             // mirror its byte 200 lands in stSensor[4]. That is why the fifth state byte of the
             // earlier case was found in stSensor[5]. The rows follow the wire order, and a state
             // as high as 200 still gets a text.
             return Reply(0x32, Cat(Bytes(8, 0),
                                    Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 200, 1, 0, 0, 0}));
         },
         {CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 1, "Gas Injector-D unKnown fault!"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 2, "Switch fault"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 2, "The Switch hasn't been connected or damaged!"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 3, "Gas Injector-E hasn't been connected or broken down!"),
          M("stSensor[4]", [] { return stSensor[4]; }, 200)}});

    // Fifteen faults need all fifteen rows. Row 11 must be the switch and row 12 injector E, so
    // neither the insertion nor the end of the table may drop an item.
    cases.push_back(
        {"FaultsOfEveryItemAreAllShown",
         [] { return Reply(0x32, Cat(Bytes(8, 0), Bytes(15, 1))); },
         {CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 1, "Reducer temperature sensor fault"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 10, "Gas Injector-D hasn't been connected or broken down!"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 11, "Switch fault"),
          CA(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 11, ATTR_TEXT_COLOR, VAL_RED),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 12, "Gas Injector-E hasn't been connected or broken down!"),
          CT(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 15, "Gas Injector-H hasn't been connected or broken down!")}});

    // This reply has no data. It resets the fault table but must leave the work time and the
    // stored states as they were, hence the presets 321 and 9.
    cases.push_back({"FaultsCleared", [] { return Reply(0x33, {}); },
                     {CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 1, "The system works well"),
                      CA(DIAGNOSIS, DIAG_FAULT_TABLE, 2, 1, ATTR_TEXT_COLOR, VAL_GREEN),
                      CT(DIAGNOSIS, DIAG_FAULT_TABLE, 1, 2, ""),
                      N(DIAGNOSIS, DIAG_SYSTEM_HOURS, 321),
                      M("stSensor[0]", [] { return stSensor[0]; }, 9)},
                     [] {
                         SetTableCellVal(Handle(DIAGNOSIS), DIAG_FAULT_TABLE, MakePoint(1, 2), "old");
                         SetCtrlVal(Handle(DIAGNOSIS), DIAG_SYSTEM_HOURS, 321);
                         stSensor[0] = 9;
                     }});
    return cases;
}

// The windows are created once for the suite, while the decoder, the language and the recorded
// popups are reset before each test. A test that changes timers or their callbacks puts them back
// itself.
class DecodeReplies : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartWindows(); }
    static void TearDownTestSuite() { StopWindows(); }
    void SetUp() override
    {
        ResetDecoder();
        // Set after the reset, because the expected fault and popup texts in the table are the
        // English ones.
        ucLanguage.store(LANG_ENGLISH);
        shelltest::ClearPopups();
    }
};

// Fills in the expectations that come from the windows themselves: a ring
// case expects each ring at the word the frame gave it.
void Resolve(Case &c, const Bytes &frame)
{
    if (c.name == "SensorParamsGenericInjector" || c.name == "ChangeoverParams") {
        for (size_t k = 0; k < c.expect.size(); ++k) {
            // The data begin at frame[3], so word k is at 3 + 2k with its low byte first; for k =
            // 1 these are frame[5] and frame[6]. Entries that already have a wanted text are left
            // alone.
            if (c.expect[k].want.empty())
                c.expect[k].want = Fmt(frame[3 + 2 * k] + 256 * frame[4 + 2 * k]);
        }
        // The last entry is iCylinders, which must equal the second word of the reply.
        if (c.name == "ChangeoverParams")
            c.expect.back().want = std::to_string(frame[5] + 256 * frame[6]);
    }
}

// Reads each expected value as it stands now. Two snapshots are compared around a short reply, so
// a change counts as a failure even if it leads to a value that is wrong in both rounds.
std::vector<std::string> Snapshot(const Case &c)
{
    std::vector<std::string> s;
    for (const Expect &e : c.expect)
        s.push_back(e.get());
    return s;
}

}  // namespace

TEST_F(DecodeReplies, EveryLayoutAtSeveralRingPositionsAndNothingWhenOneByteShort)
{
    struct Position {
        // The number of other bytes fed ahead of the frame, and the size of the pieces in which
        // everything is handed to the parser.
        int junk, chunk;
    };
    // The amounts of junk move the start of the frame to different places in the receive buffer.
    // The longest reply has 182 data bytes, so a piece of 1000 delivers a frame at once, while
    // pieces of 1 and 7 split it between its header, its words and its end.
    const Position positions[] = {{0, 1000}, {37, 7}, {250, 1}, {511, 64}};
    for (Case c : Cases()) {
        SCOPED_TRACE(c.name);
        // Built once per case and used at all positions, so the expectations have to be resolved a
        // single time. Resolve() changes the case, which is why the loop works on a copy.
        const Bytes frame = c.frame();
        Resolve(c, frame);
        for (const Position &p : positions) {
            SCOPED_TRACE("junk " + std::to_string(p.junk) + ", pieces of " +
                         std::to_string(p.chunk));
            // Without the reset, values left by the previous position could satisfy the checks of
            // this one. The preparation must come after it, so that its presets are what the reply
            // meets.
            ResetDecoder();
            shelltest::ClearPopups();
            if (c.before)
                c.before();
            // frame[2] is the code and frame[3] the first data byte, which is passed as well
            // because the length of a layout may depend on it. A layout that needs no data cannot
            // be a byte short and skips this round.
            const int need = iDecodeLayoutBytes(frame[2], frame[3]);
            if (need > 0) {
                // Taken after the preparation and directly before the short reply, so the two
                // snapshots differ by nothing but that reply.
                const std::vector<std::string> before = Snapshot(c);
                Feed(LayoutShort(frame), p.junk, p.chunk);
                EXPECT_EQ(Snapshot(c), before) << "a reply one byte short changed something";
                EXPECT_TRUE(shelltest::Popups().empty());
            }
            // The whole reply follows the short one without a reset in between, so it also shows
            // that the parser finds the next frame after one that was refused.
            Feed(frame, p.junk, p.chunk);
            for (const Expect &e : c.expect)
                EXPECT_EQ(e.get(), e.want) << e.what;
        }
    }
    // The restore-defaults follow-up must not run in this suite.
    InjTimerPark(Page(SENSORS), iInjDefaultTimerID);
}

TEST_F(DecodeReplies, CodesWithoutACaseChangeNothing)
{
    // A known state to compare with: 800 in the mirror and in the speed control.
    Feed(Reply(0x01, Words({800, 250, 300, 40, 90, 300, 310, 1000, 10000, 0x11, 0x0202})));
    const double rpm = Num(iMainPl, MAIN_RPM);
    // Each code is sent with eleven words, as many as live data has, and with 2000 in front. If
    // one of them were treated as live data, the speed would change from 800.
    for (uint8_t code : {0x31, 0x6A, 0x5B, 0x7F, 0x05}) {
        Feed(Reply(code, Words({2000, 999, 999, 999, 999, 999, 999, 999, 999, 0, 0})));
        EXPECT_EQ(stSpeedPuls.load(), 800) << int(code);
        EXPECT_EQ(Num(iMainPl, MAIN_RPM), rpm);
    }
}

TEST_F(DecodeReplies, TheReplyRecordKeepsCountAndLastWordsOfDecodedRepliesSinceTheLinkStarted)
{
    // The count starts at 99 so that the 0 checked below must have been written by the call. No
    // reply has been decoded yet, so no words are returned either.
    unsigned short w[8] = {};
    unsigned count = 99;
    EXPECT_EQ(DecodeReplyWords(CMD_READ_GAS_PETROL_PARAMS, w, 8, &count), 0);
    EXPECT_EQ(count, 0u);
    // The two replies differ in each of their eight words, so the check further down can tell the
    // latest from the first and from a mixture.
    const Bytes first = Reply(0x17, Words({900, 1, 6000, 15, 40, 40, 2, 25}));
    const Bytes second = Reply(0x17, Words({950, 2, 5000, 14, 41, 42, 3, 23}));
    Feed(first);
    Feed(second);
    // Not decoded: too short for the case, an echo without a case.
    Feed(LayoutShort(Reply(0x17, Words({1, 1, 1, 1, 1, 1, 1, 1}))));
    // A well-formed frame, but its code has no decoding, so it must not be counted under either
    // command.
    Feed(Reply(0x6A, Words({0xF038, 1000})));
    EXPECT_EQ(DecodeReplyCount(CMD_READ_GAS_PETROL_PARAMS), 2u);
    EXPECT_EQ(DecodeReplyCount(CMD_WRITE_EEPROM_WORD), 0u);
    ASSERT_EQ(DecodeReplyWords(CMD_READ_GAS_PETROL_PARAMS, w, 8, &count), 8);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::vector<unsigned short>(w, w + 8),
              (std::vector<unsigned short>{950, 2, 5000, 14, 41, 42, 3, 23}));
    // A smaller buffer gets as many words as it has room for, and the count pointer may be null. A
    // null buffer with a size of 3 is refused with -1.
    EXPECT_EQ(DecodeReplyWords(CMD_READ_GAS_PETROL_PARAMS, w, 3, nullptr), 3);
    EXPECT_EQ(DecodeReplyWords(CMD_READ_GAS_PETROL_PARAMS, nullptr, 3, nullptr), -1);

    DecodeReplyRecordClear();  // what LinkStart does for a new port
    EXPECT_EQ(DecodeReplyCount(CMD_READ_GAS_PETROL_PARAMS), 0u);
    EXPECT_EQ(DecodeReplyWords(CMD_READ_GAS_PETROL_PARAMS, w, 8, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(DecodeReplies, IdenticalLiveDataWritesNoControlButMovesTheMarkerAndFlagsTheWave)
{
    // Fed twice unchanged. The first time fills the controls, and the second time the values are
    // the same as those already shown.
    const Bytes live = Reply(0x01, Words({2000, 450, 500, 50, 100, 200, 210, 1000, 10000, 0x22, 0x0303}));
    Feed(live);
    SetCtrlVal(iMainPl, MAIN_RPM, 1);  // a write of the same reply would put 2000 back
    // The marker is moved away by hand and the wave flag cleared, so that what is seen afterwards
    // can come from the second reply alone. The check needs an operating point whose marker
    // position is not 0.
    SetCtrlAttribute(Page(8), iBallID, ATTR_LEFT, 0);
    ucWaveUpDate.store(0);
    Feed(live);
    EXPECT_EQ(Num(iMainPl, MAIN_RPM), 1);
    EXPECT_EQ(ucWaveUpDate.load(), 1);
    EXPECT_NE(Attr(Page(8), iBallID, ATTR_LEFT), 0);
}

// The highlights depend on the previous interval as well as on the new one, so the steps build on
// each other and their order must be kept.
TEST_F(DecodeReplies, IntervalHighlightsMoveByTheirRules)
{
    const int temp = Page(7);
    const int pressure = Page(9);
    // Nine zero words, then the two interval words. In w9 the high digit is the reducer interval
    // and the low digit the gas one; the low byte of w10 is the pressure interval.
    auto live = [](unsigned w9, unsigned w10) {
        Feed(Reply(0x01, Words({0, 0, 0, 0, 0, 0, 0, 0, 0, w9, w10})));
    };
    auto bg = [](int panel, int table, int column) {
        return CellAttr(panel, table, column, 2, ATTR_TEXT_BGCOLOR);
    };
    // All zero after start: column 1 of both temperature tables, no pressure mark.
    live(0, 0);
    EXPECT_EQ(bg(temp, TEMP_REDUCER_TABLE, 1), VAL_GREEN);
    EXPECT_EQ(bg(temp, TEMP_GAS_TABLE, 1), VAL_GREEN);
    EXPECT_NE(bg(pressure, PRESSURE_TABLE, 1), VAL_GREEN);
    // Index 8 marks column 9 alone; 9 to 15 mark nothing.
    live(0x80, 3);
    // 0x80 is reducer interval 8. The old mark on column 1 must go, and column 8 must stay white
    // although lower intervals mark a pair of columns.
    EXPECT_EQ(bg(temp, TEMP_REDUCER_TABLE, 1), VAL_WHITE);
    EXPECT_EQ(bg(temp, TEMP_REDUCER_TABLE, 9), VAL_GREEN);
    EXPECT_EQ(bg(temp, TEMP_REDUCER_TABLE, 8), VAL_WHITE);
    // 0xA0 is reducer interval 10, which clears column 9 and marks nothing new. The same call
    // moves the pressure interval from 3 to 4 for the checks that follow.
    live(0xA0, 4);
    EXPECT_EQ(bg(temp, TEMP_REDUCER_TABLE, 9), VAL_WHITE);
    // Pressure 3 to 4: 3 and 4 white, then 4 and 5 green; 4 to 0: column 1; 15 and above: 15.
    EXPECT_EQ(bg(pressure, PRESSURE_TABLE, 3), VAL_WHITE);
    EXPECT_EQ(bg(pressure, PRESSURE_TABLE, 4), VAL_GREEN);
    EXPECT_EQ(bg(pressure, PRESSURE_TABLE, 5), VAL_GREEN);
    // Interval 0 marks column 1 this time because it is a change from 4; in the first call above
    // it was no change and left the pressure table unmarked.
    live(0xA0, 0);
    EXPECT_EQ(bg(pressure, PRESSURE_TABLE, 4), VAL_WHITE);
    EXPECT_EQ(bg(pressure, PRESSURE_TABLE, 5), VAL_WHITE);
    EXPECT_EQ(bg(pressure, PRESSURE_TABLE, 1), VAL_GREEN);
    // 20 lies past the fifteen columns, so the mark stops at the last one while the interval
    // control still shows the number received.
    live(0xA0, 20);
    EXPECT_EQ(bg(pressure, PRESSURE_TABLE, 15), VAL_GREEN);
    EXPECT_EQ(Num(pressure, PRESSURE_INTERVAL), 20);
}

TEST_F(DecodeReplies, OffsetNowAndTemperaturesFollowTheirScalings)
{
    struct Row {
        unsigned offset;
        double ms;
        unsigned temperature;
        int celsius;
    };
    // Offsets are (raw - 10000) / 312.5, so 10625 is 2.0 and a single step below 10000 is -0.0032.
    // Temperatures are the low byte minus 20: 0x0114 shows that the high byte is ignored, 147
    // gives 127, the largest signed byte, and 200 has already wrapped to -76.
    const Row rows[] = {{9375, -2.0, 20, 0}, {10000, 0.0, 0x0114, 0}, {10625, 2.0, 200, -76},
                        {9999, -0.0032, 147, 127}};
    for (const Row &r : rows) {
        Feed(Reply(0x01, Words({1, 1, 1, 1, 1, 1, 1, 1, r.offset, 0, 0})));
        // Both sides are narrowed to float, so that a control value stored with less precision
        // than the literal still compares equal.
        EXPECT_FLOAT_EQ(static_cast<float>(Num(Page(5), KMAIN_A_B_NOW)), static_cast<float>(r.ms));
        Feed(Reply(0x02, Cat(Words({r.temperature, 0, 0}), {0, 0, 0, 0})));
        EXPECT_EQ(Num(iMainPl, MAIN_T_REDUCER), r.celsius);
        ResetDecoder();
    }
}

TEST_F(DecodeReplies, StatusLampsLightWhenTheirBitIsZero)
{
    // The lamp byte is the first one after the three words. With all its bits set, the lamps
    // listed must be dark; with all clear, the second half expects seven lit, levels 2 and 3
    // included.
    Feed(Reply(0x02, Cat(Words({0, 0, 0}), {0xFF, 0, 0, 0})));
    for (int lamp : {DISPLAY_LED_PETROL, DISPLAY_LED_GAS, DISPLAY_LED_LEVEL_4, DISPLAY_LED_LEVEL_1,
                     DISPLAY_LED_LEVEL_RESERVE})
        EXPECT_EQ(Num(Page(0), lamp), 0) << lamp;
    Feed(Reply(0x02, Cat(Words({0, 0, 0}), {0x00, 0, 0, 0})));
    for (int lamp : {DISPLAY_LED_PETROL, DISPLAY_LED_GAS, DISPLAY_LED_LEVEL_4, DISPLAY_LED_LEVEL_3,
                     DISPLAY_LED_LEVEL_2, DISPLAY_LED_LEVEL_1, DISPLAY_LED_LEVEL_RESERVE})
        EXPECT_EQ(Num(Page(0), lamp), 1) << lamp;
}

TEST_F(DecodeReplies, EepromPairLaysThePageOutOnlyWhenTheCylindersChange)
{
    const int check = Page(11);
    // Lays the page out for four cylinders. Mask 15 is then the known one, and hiding a lamp by
    // hand afterwards serves as a marker: if it becomes visible again, a layout has run.
    Feed(Reply(0x68, Words({0xF1F6, 5, 0xF024, 15})));
    SetCtrlAttribute(check, INJ_CHECK_PETROL_LED_1, ATTR_VISIBLE, 0);
    // The same cylinders with gas mask 1 instead of 5. Bit 2 is now clear, so gas lamp 3 goes dark
    // although no layout takes place.
    Feed(Reply(0x68, Words({0xF1F6, 1, 0xF024, 15})));
    EXPECT_EQ(Attr(check, INJ_CHECK_PETROL_LED_1, ATTR_VISIBLE), 0) << "no layout for the same mask";
    EXPECT_EQ(Num(check, INJ_CHECK_GAS_LED_3), 0) << "the gas part runs every time";
    // The ring showing another mask brings the layout back.
    SetCtrlVal(Page(3), CHANGEOVER_CYLINDERS, 63);
    Feed(Reply(0x68, Words({0xF1F6, 1, 0xF024, 15})));
    EXPECT_EQ(Num(Page(3), CHANGEOVER_CYLINDERS), 15);
    EXPECT_EQ(Attr(check, INJ_CHECK_PETROL_LED_1, ATTR_VISIBLE), 1);
    // Another first address leaves the gas part alone.
    Feed(Reply(0x68, Words({0xF000, 0xFF, 0xF024, 15})));
    EXPECT_EQ(stInf.iGasOutMask.load(), 1);
}

TEST_F(DecodeReplies, RestoreDefaultsConfirmsAndArmsTheFollowUpOnce)
{
    const int sensors = Page(2);
    // Starting from the diagnosis page makes the jump to page 0 visible.
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, Page(12));
    // The reply acts on an outstanding request alone, so one has to be marked first. The first
    // reply uses the mark up, which is why it is set again before the refusal.
    TxMarkAsked(CMD_RESTORE_DEFAULTS);
    Feed(Reply(0x5A, {0}));
    int active = 0;
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, Page(0));
    ASSERT_EQ(shelltest::Popups().size(), 1u);
    EXPECT_EQ(shelltest::Popups()[0].message, "All parameters have been set to default successfully!");
    // The follow-up is armed when its timer is enabled and not dimmed, has the short interval of
    // 0.02 seconds and has the real callback in place. The callback is not run here.
    EXPECT_EQ(Attr(sensors, iInjDefaultTimerID, ATTR_ENABLED), 1);
    EXPECT_EQ(Attr(sensors, iInjDefaultTimerID, ATTR_DIMMED), 0);
    double interval = 0;
    GetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_INTERVAL, &interval);
    EXPECT_DOUBLE_EQ(interval, 0.02);
    CtrlCallbackPtr fn = nullptr;
    GetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_CALLBACK_FUNCTION_POINTER, &fn);
    EXPECT_EQ(fn, INJ_DEFAULT_CALLBACK);

    // Another status: the ECU refused; the fitter is told, the tab stays and
    // no default table follows.
    InjTimerPark(sensors, iInjDefaultTimerID);
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, Page(12));
    shelltest::ClearPopups();
    // Language code 5 makes the expected title and message Chinese.
    ucLanguage.store(5);
    TxMarkAsked(CMD_RESTORE_DEFAULTS);
    Feed(Reply(0x5A, {1}));
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, Page(12));
    ASSERT_EQ(shelltest::Popups().size(), 1u);
    EXPECT_EQ(shelltest::Popups()[0].title, "系统信息");
    EXPECT_EQ(shelltest::Popups()[0].message, "ECU拒绝恢复默认值,喷嘴类型的默认表格没有写入!");
    EXPECT_EQ(Attr(sensors, iInjDefaultTimerID, ATTR_ENABLED), 0);
    // The windows are shared with the tests that follow, so the timer is parked and given its idle
    // callback again.
    InjTimerPark(sensors, iInjDefaultTimerID);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_CALLBACK_FUNCTION_POINTER,
                     INJ_DEFAULT_CALLBACK_VOID);
}

// Garbage that passes as a restore-defaults or self-learning start reply
// must not change the ECU's settings or the windows: those replies act only
// on a request that is outstanding, and only once.
TEST_F(DecodeReplies, RestoreAndLearningStartActOnlyWhenAskedFor)
{
    const LinkStandIn link;
    const int sensors = Page(SENSORS);
    const int adaptive = Page(14);
    ResetTextBox(adaptive, STUDY_TEXTBOX, "");
    // Lists the traces that either reply would leave: another active page, a popup, a running
    // timer, queued bytes or lines in the learning text box. It is used both before any request
    // and after the requests were answered.
    auto unchanged = [&](const char *when) {
        SCOPED_TRACE(when);
        int active = 0;
        EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
        EXPECT_EQ(active, Page(DIAGNOSIS));
        EXPECT_TRUE(shelltest::Popups().empty());
        EXPECT_EQ(Attr(sensors, iInjDefaultTimerID, ATTR_ENABLED), 0);
        EXPECT_TRUE(TxPending().empty()) << "no K-B words queued";
        EXPECT_TRUE(TextBoxLines(adaptive, STUDY_TEXTBOX).empty());
        EXPECT_EQ(Attr(adaptive, STUDY_TIMER_POLL, ATTR_ENABLED), 0);
    };
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, Page(DIAGNOSIS));
    Feed(Reply(0x5A, {0}));
    Feed(Reply(0x41, {0}));
    unchanged("nothing asked");

    // Queued by a writer, each request lets one reply act.
    NormPushTxBuf();
    // Two requests of four bytes each, ending with the low byte of their sum: 0xF0 + 0x01 + 0x5A
    // is 0x14B, so 0x4B, and with 0x41 it is 0x132, so 0x32. Writing them through the normal queue
    // is what marks them as asked.
    for (uint8_t b : {0xF0, 0x01, 0x5A, 0x4B, 0xF0, 0x01, 0x41, 0x32})
        WriteCharToTxBuf(b);
    NormPopTxBuf();
    // Moving the read position up to the write position empties the queue as if the bytes had been
    // sent. What is pending after the replies was then queued by the replies.
    stUart.ucTxRd.store(stUart.ucTxWr.load());
    Feed(Reply(0x5A, {0}));
    Feed(Reply(0x41, {0}));
    EXPECT_EQ(shelltest::Popups().size(), 1u);
    EXPECT_EQ(Attr(sensors, iInjDefaultTimerID, ATTR_ENABLED), 1);
    EXPECT_FALSE(TxPending().empty());

    // Undoes what the accepted replies did to timers, menu, tabs, text box, queue and popups.
    // Otherwise the second round of checks would find the traces of the first.
    InjTimerPark(sensors, iInjDefaultTimerID);
    SetCtrlAttribute(adaptive, STUDY_TIMER_POLL, ATTR_ENABLED, 0);
    SetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, 0);
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, 0);
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, Page(DIAGNOSIS));
    ResetTextBox(adaptive, STUDY_TEXTBOX, "");
    stUart.ucTxRd.store(stUart.ucTxWr.load());
    shelltest::ClearPopups();
    // The same two replies again, without new requests. Each request was used up by its first
    // answer, so nothing may happen now.
    Feed(Reply(0x5A, {0}));
    Feed(Reply(0x41, {0}));
    unchanged("answered already");
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_CALLBACK_FUNCTION_POINTER,
                     INJ_DEFAULT_CALLBACK_VOID);
}

TEST_F(DecodeReplies, EchoOfAnotherBlockIsIgnored)
{
    SetCtrlVal(Page(12), DIAG_GAS_HOURS, 12);
    // Another leading byte and address 0xF010, which is neither of the two work times: the hours
    // keep their 12 and no message appears.
    Feed(Reply(0x6C, {4, 0x10, 0xF0}));
    EXPECT_EQ(Num(Page(12), DIAG_GAS_HOURS), 12);
    EXPECT_TRUE(shelltest::Popups().empty());
}

TEST_F(DecodeReplies, FaultRowsUseTheLanguageOfTheMoment)
{
    // The fourth state is the gas pressure, and 2 means too low.
    const Bytes pressureLow = Reply(0x32, Cat(Bytes(8, 0), Bytes{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // These four codes are all expected to give the Chinese texts, including 200, so a code
    // without texts of its own still yields a readable row.
    for (unsigned char code : {0, 5, 12, 200}) {
        ucLanguage.store(code);
        Feed(pressureLow);
        EXPECT_EQ(CellText(Page(12), DIAG_FAULT_TABLE, 1, 1), "燃气压力过低");
        EXPECT_EQ(CellText(Page(12), DIAG_FAULT_TABLE, 2, 1),
                  "当前燃气压力低于气转油的燃气压力设定值!(气路是否接通或没气了)");
    }
    ucLanguage.store(LANG_ITALIAN);
    // The eighth state is the second gas injector, one place after the first; state 1 is the text
    // for not connected or damaged.
    Feed(Reply(0x32, Cat(Bytes(8, 0), Bytes{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(CellText(Page(12), DIAG_FAULT_TABLE, 1, 1), "Errore iniezione gas");
    EXPECT_EQ(CellText(Page(12), DIAG_FAULT_TABLE, 2, 1), "Iniettore 2 non connesso o danneggiato!");
    ucLanguage.store(LANG_GERMAN);
    // The thirteenth state is injector F, since the switch takes the place between D and E. With
    // German selected, the expected fault texts are the English ones.
    Feed(Reply(0x32, Cat(Bytes(8, 0), Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0})));
    EXPECT_EQ(CellText(Page(12), DIAG_FAULT_TABLE, 1, 1), "Gas Injector fault");
    EXPECT_EQ(CellText(Page(12), DIAG_FAULT_TABLE, 2, 1), "Gas Injector-F And DC12V May be Short-circuit!");
}
