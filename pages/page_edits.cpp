// The edits of the Sensors, Change-over and Gas/Petrol pages: each changed
// setting is written into its ECU word at once, one frame per change.
#include "pages/pages.h"

#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"
#include "common/page_ids.h"

namespace {

// Turns a changed control on three settings pages into an EEPROM write, queued between a push and
// a pop of the link's transmit guard. The callbacks act on value changes alone. Plain settings are
// looked up by control id in the page's table, and the address found there goes through
// WriteShownValue, which converts before it writes. The level sender, the acceleration and the
// radio groups take paths of their own, because they write several words, use another stored form
// or set sibling buttons.
struct ControlWord {
    int iControl;
    unsigned uiAddress;
};

// The value of each of these controls is the word itself.
constexpr ControlWord kSensorsWords[] = {
    {SENSORS_LAMBDA1, EE_LAMBDA1_TYPE},
    {SENSORS_LAMBDA2, EE_LAMBDA2_TYPE},
    {SENSORS_GAS_TEMP, EE_GAS_TEMP_SENSOR},
    {SENSORS_REDUCER_TEMP, EE_REDUCER_TEMP_SENSOR},
    {SENSORS_RPM_SOURCE, EE_RPM_SOURCE},
    {SENSORS_MAP_SENSOR, EE_MAP_SENSOR_TYPE},
    {SENSORS_PRESSURE_SENSOR, EE_PRESSURE_SENSOR_TYPE},
    {SENSORS_LEAK_DETECTOR, EE_LEAK_DETECTOR},
    {SENSORS_LEAK_ALARM, EE_LEAK_ALARM},
    {SENSORS_LEVEL_1, EE_LEVEL_THRESHOLDS},
    {SENSORS_LEVEL_2, EE_LEVEL_THRESHOLDS + 2},
    {SENSORS_LEVEL_3, EE_LEVEL_THRESHOLDS + 4},
    {SENSORS_LEVEL_4, EE_LEVEL_THRESHOLDS + 6},
    {SENSORS_PEAK_TIME, EE_INJ_PEAK_TIME},
    {SENSORS_PWM_DUTY, EE_INJ_PWM_DUTY},
};

// Control ids repeat between pages: 9 is the leak detector on Sensors but the reducer temperature
// here. Each callback must therefore search its own page's table.
constexpr ControlWord kChangeoverWords[] = {
    {CHANGEOVER_FUEL, EE_FUEL},
    {CHANGEOVER_MIN_IMPULSE, EE_MIN_IMPULSE},
    {CHANGEOVER_CYLINDERS, EE_CYLINDERS},
    {CHANGEOVER_IGNITION, EE_IGNITION_TYPE},
    {CHANGEOVER_INJECTION, EE_INJECTION_TYPE},
    {CHANGEOVER_MODE, EE_SWITCH_MODE},
    {CHANGEOVER_REDUCER_TEMP, EE_SWITCH_REDUCER_TEMP},
    {CHANGEOVER_OVERLAP, EE_OVERLAP_TIME},
    {CHANGEOVER_DISPLACEMENT, EE_DISPLACEMENT},
    {CHANGEOVER_SEQUENCE, EE_SEQUENCE},
    {CHANGEOVER_USER_FUNCTION, EE_USER_FUNCTION},
    {CHANGEOVER_CHECK_CAUTION, EE_CHECK_CAUTION},
    {CHANGEOVER_LESS_GAS, EE_LESS_GAS_CAUTION},
    {CHANGEOVER_SWITCH_RPM, EE_SWITCH_RPM},
    {CHANGEOVER_BUZZER, EE_BUZZER},
    {CHANGEOVER_PGAS_MIN, EE_SWITCH_PGAS_MIN},
};

// The acceleration and the radio buttons must stay out of this table, because MODERPMMIN_CALLBACK
// reaches their branches only when the look-up finds nothing.
constexpr ControlWord kGasPetrolWords[] = {
    {GAS_PETROL_IDLE_RPM, EE_IDLE_RPM},
    {GAS_PETROL_HIGH_RPM, EE_HIGH_RPM},
    {GAS_PETROL_HIGH_TINJ_MIN, EE_HIGH_TINJ_PETROL_MIN},
    {GAS_PETROL_RETURN_REDUCER_TEMP, EE_RETURN_REDUCER_TEMP},
    {GAS_PETROL_RETURN_PRESSURE, EE_RETURN_GAS_PRESSURE},
};

// A radio group of the Gas/Petrol page: its buttons write 1, 2, 3.
struct RadioGroup {
    // The position decides the code written: index 0 gives 1, index 2 gives 3.
    int aiButtons[3];
    unsigned uiAddress;
};
constexpr RadioGroup kRadioGroups[] = {
    {{GAS_PETROL_LOW_GAS, GAS_PETROL_LOW_RETURN, GAS_PETROL_LOW_PETROL}, EE_LOW_SPEED_MODE},
    {{GAS_PETROL_HIGH_GAS, GAS_PETROL_HIGH_RETURN, GAS_PETROL_HIGH_PETROL}, EE_HIGH_SPEED_MODE},
};

// The level lamps' thresholds (ADC counts) of each sender, controls 16,
// 15, 14, 13; the own sender's for every type not listed.
struct LevelThresholds {
    int iSender;
    // Entry k belongs to kLevelControls[k] and to the word at EE_LEVEL_THRESHOLDS + 2k, so the
    // order matters.
    unsigned auiCounts[4];
};
// Types 21, 31 and 41 hold the counts of 2, 3 and 4 in reverse order.
constexpr LevelThresholds kLevelThresholds[] = {
    {2, {81, 184, 265, 368}},  {21, {368, 265, 184, 81}}, {3, {102, 204, 306, 409}},
    {4, {102, 204, 306, 409}}, {31, {409, 306, 204, 102}}, {41, {409, 306, 204, 102}},
};
// These are 1, 2, 3 and 4 V as 10-bit counts at 5 V full scale, cut down: 3 V is 613.8 and gives
// 613.
constexpr unsigned kOwnSenderCounts[4] = {204, 409, 613, 818};
constexpr int kLevelControls[4] = {SENSORS_LEVEL_1, SENSORS_LEVEL_2, SENSORS_LEVEL_3,
                                   SENSORS_LEVEL_4};

const ControlWord *FindControl(const ControlWord *table, int n, int control)
{
    for (int i = 0; i < n; ++i)
        if (table[i].iControl == control)
            return &table[i];
    return nullptr;
}

// Takes the length from the array itself, so a row added to a table is searched without another
// change.
template <int N>
const ControlWord *FindControl(const ControlWord (&table)[N], int control)
{
    return FindControl(table, N, control);
}

// The push and the pop must stay paired: a return added between them would leave the guard held.
void WriteWord(unsigned address, unsigned word)
{
    NormPushTxBuf();
    WriteEEPROMOne(address, word);
    NormPopTxBuf();
}

// The control shows the word the ECU last reported again; nothing when
// none is known.
void ShowEcuValue(int panel, int control, unsigned address, EeForm form)
{
    unsigned word = 0;
    if (iEcuWordAt(address, &word) == kEeOk)
        SetCtrlVal(panel, control, fEeShownFromWord(form, word));
}

// Writes the value the control shows into its word. A value the word
// cannot hold writes nothing: the control shows the ECU's value again.
// Returns the word written, or -1.
long WriteShownValue(int panel, int control, unsigned address, EeForm form)
{
    double shown = 0;
    if (GetCtrlVal(panel, control, &shown) < 0)
        return -1;
    unsigned word = 0;
    // The range check comes before any write. A raw 70000 exceeds 65535 and is refused; in tenths,
    // 2.3 gives 23.
    if (iEeWordFromShown(form, shown, &word) != kEeOk) {
        ShowEcuValue(panel, control, address, form);
        return -1;
    }
    WriteWord(address, word);
    // Zero is a valid word, so callers must test for a negative result to detect that nothing was
    // written.
    return static_cast<long>(word);
}

// Dims the control, writes it, undims it.
void EditControl(int panel, int control, const ControlWord *entry)
{
    // A control without a table row is left as it is, neither dimmed nor written.
    if (entry == nullptr)
        return;
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    WriteShownValue(panel, control, entry->uiAddress, EE_FORM_RAW);
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
}

}  // namespace

int SENSORS_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == EVENT_VAL_CHANGED)
        EditControl(panel, control, FindControl(kSensorsWords, control));
    return 0;
}

int SWTOGAS_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == EVENT_VAL_CHANGED)
        EditControl(panel, control, FindControl(kChangeoverWords, control));
    return 0;
}

int LEVERTYPE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    int sender = 0;
    if (GetCtrlVal(panel, control, &sender) < 0) {
        SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
        return 0;
    }
    // The own sender's counts are the default; a matching row replaces them, so an unlisted type
    // still gets four thresholds.
    const unsigned *counts = kOwnSenderCounts;
    for (const LevelThresholds &l : kLevelThresholds)
        if (l.iSender == sender)
            counts = l.auiCounts;
    // The sender and its four thresholds in one frame from EE_LEVEL_SENSOR on.
    const int words[5] = {sender, static_cast<int>(counts[0]), static_cast<int>(counts[1]),
                          static_cast<int>(counts[2]), static_cast<int>(counts[3])};
    NormPushTxBuf();
    // The thresholds directly follow the sender word, from 0xF012 to 0xF018, which lets one run
    // cover all five. Sender 3 sends 3, 102, 204, 306, 409.
    WriteEEPROMOneByOne(5, EE_LEVEL_SENSOR, words);
    NormPopTxBuf();
    for (int k = 0; k < 4; ++k) {
        SetCtrlVal(panel, kLevelControls[k], counts[k]);
        SetCtrlAttribute(panel, kLevelControls[k], ATTR_VISIBLE, 1);
        SetCtrlAttribute(panel, kLevelControls[k], ATTR_DIMMED, 0);
    }
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    return 0;
}

int MODERPMMIN_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    if (const ControlWord *entry = FindControl(kGasPetrolWords, control)) {
        WriteShownValue(panel, control, entry->uiAddress, EE_FORM_RAW);
    } else if (control == GAS_PETROL_ACCELERATION) {
        const long word = WriteShownValue(panel, control, EE_ACCELERATION, EE_FORM_TENTHS);
        // After a refused value the read-out keeps its previous word.
        if (word >= 0)
            SetCtrlVal(panel, GAS_PETROL_ACCEL_WORD, static_cast<int>(word));
        // Draws the dimmed control and the new word now, before the ten delays hold this callback
        // for about 0.5 s.
        ProcessDrawEvents();
        for (int i = 0; i < 10; ++i)
            Delay(0.05);
    } else {
        for (const RadioGroup &g : kRadioGroups) {
            for (int k = 0; k < 3; ++k) {
                if (g.aiButtons[k] != control)
                    continue;
                // Sets all three buttons, so exactly one is on even when the fitter clicks the one
                // already selected.
                for (int j = 0; j < 3; ++j)
                    SetCtrlVal(panel, g.aiButtons[j], j == k ? 1 : 0);
                // GAS_PETROL_HIGH_RETURN has k = 1 in the second group, so 2 goes to
                // EE_HIGH_SPEED_MODE.
                WriteWord(g.uiAddress, static_cast<unsigned>(k + 1));
            }
        }
    }
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    // The focus returns to the edited control once it is undimmed and usable again.
    SetActiveCtrl(panel, control);
    return 0;
}
