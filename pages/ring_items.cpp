// Ring contents of the settings pages: fixed item lists and the rules that
// generate the long rings. An item's value is the ECU's code of the setting.
#include <cstdio>
#include <cstring>

#include "pages/pages.h"

namespace {

// A fixed item; a null label is a word of the text catalogue.
struct FixedItem {
    const char *pcLabel;
    int iValue;
};

// How a generated item's label and value follow from its number n.
enum RunLabel {
    LABEL_NUMBER,  // n, then the suffix
    LABEL_TENTHS,  // n / 10 with one decimal, then the suffix
    LABEL_WORD,    // a word of the text catalogue
};
enum RunValue {
    VALUE_N,              // n
    VALUE_N_PLUS_20,      // degrees + 20
    VALUE_N_MINUS_2000,   // year - 2000
    VALUE_ADC_OF_TENTHS,  // floor(n x 1023 / 50): n tenths of a volt at a 5 V reference
    VALUE_TICKS_OF_TENTHS // floor((125 n + 2) / 4) = floor(n/10 ms x 312.5 + 0.5)
};

// Items n = iFirst, iFirst + iStep, ... (iCount of them).
struct ItemRun {
    int iFirst;
    int iStep;
    int iCount;
    RunLabel eLabel;
    const char *pcSuffix;
    RunValue eValue;
};

// A ring: its fixed items first, then its runs.
struct RingDef {
    const FixedItem *pstFixed;
    int iFixed;
    const ItemRun *pstRuns;
    int iRuns;
};

constexpr FixedItem astLambda[] = {
    {"0.0 - 0.8V", 1}, {"0.8 - 1.6V", 2}, {"0.0 - 5.0V", 3}, {"5.0 - 0.0V", 4}};
// Start index of the sensor's 121-point curve, listed by falling resistance.
constexpr FixedItem astTempSensor[] = {{"10.0K ohm", 0}, {" 8.5K ohm", 605}, {" 5.0K ohm", 121},
                                       {" 4.7K ohm", 484}, {" 2.2K ohm", 363}, {" 2.0K ohm", 242}};
constexpr FixedItem astMapSensor[] = {{"0-250KPa", 1}};
constexpr FixedItem astLeakDetector[] = {{"Type 1", 1}, {"Type 2", 2}};
// 21, 31 and 41 are the reversed senders of 2, 3 and 4.
constexpr FixedItem astLevelSensor[] = {{"Zorv-gas", 1},   {"0-90 ohm", 2},     {"90-0 ohm", 21},
                                        {"0-110 ohm", 3},  {"110-0 ohm", 31},   {"100-10K ohm", 4},
                                        {"10K-100 ohm", 41}, {"Generic", 19}};
constexpr ItemRun astLevelThreshold[] = {{1, 1, 50, LABEL_TENTHS, "V", VALUE_ADC_OF_TENTHS}};
constexpr FixedItem astInjectorType[] = {{"Zorv-gas", 1}, {"Matrix-XJ", 2}, {"Matrix-HD", 3},
                                         {"Keihin", 5},   {"3 ohm", 6},     {"1 ohm", 8},
                                         {"Generic", 21}};

constexpr ItemRun astDisplacement[] = {{800, 100, 53, LABEL_NUMBER, "CC", VALUE_N}};
// A mask with one bit per cylinder.
constexpr FixedItem astCylinders[] = {{"3", 7}, {"4", 15}, {"6", 63}, {"8", 255}};
constexpr FixedItem astFuel[] = {{"CNG", FUEL_CNG}, {"LPG", FUEL_LPG}};
constexpr ItemRun astSwitchRpm[] = {{600, 100, 30, LABEL_NUMBER, "", VALUE_N}};
constexpr ItemRun astSwitchReducerTemp[] = {{20, 1, 81, LABEL_NUMBER, "\u2103", VALUE_N_PLUS_20}};
// There is no "5ms".
constexpr ItemRun astOverlapTime[] = {{0, 0, 1, LABEL_NUMBER, "ms", VALUE_N},
                                      {10, 5, 19, LABEL_NUMBER, "ms", VALUE_N},
                                      {110, 10, 10, LABEL_NUMBER, "ms", VALUE_N},
                                      {250, 50, 12, LABEL_NUMBER, "ms", VALUE_N}};
constexpr ItemRun astPressureKpa[] = {{0, 5, 45, LABEL_NUMBER, "KPa", VALUE_N}};

constexpr ItemRun astReturnReducerTemp[] = {{0, 1, 101, LABEL_NUMBER, "\u2103", VALUE_N_PLUS_20}};

constexpr ItemRun astYear[] = {{2009, 1, 16, LABEL_NUMBER, "", VALUE_N_MINUS_2000}};
constexpr FixedItem astMonth[] = {
    {"\u4E00\u6708", 1},       {"\u4E8C\u6708", 2},       {"\u4E09\u6708", 3},
    {"\u56DB\u6708", 4},       {"\u4E94\u6708", 5},       {"\u516D\u6708", 6},
    {"\u4E03\u6708", 7},       {"\u516B\u6708", 8},       {"\u4E5D\u6708", 9},
    {"\u5341\u6708", 10},      {"\u5341\u4E00\u6708", 11}, {"\u5341\u4E8C\u6708", 12}};
constexpr ItemRun astDay[] = {{1, 1, 31, LABEL_NUMBER, "\u53F7", VALUE_N}};
// The codes run on by one: six cylinders are 5, eight are 6.
constexpr FixedItem astManageCylinders[] = {
    {"3\u7F38", 3}, {"4\u7F38", 4}, {"6\u7F38", 5}, {"8\u7F38", 6}};
constexpr ItemRun astCount[] = {{0, 1, 11, LABEL_NUMBER, "\u6B21", VALUE_N}};
// Rewrite by hand, increase automatically.
constexpr FixedItem astSerialMode[] = {{"\u624B\u52A8\u6539\u5199", 0},
                                       {"\u81EA\u52A8\u589E\u52A0", 1}};

constexpr FixedItem astRpmSource[] = {{nullptr, 2}, {nullptr, 3}, {nullptr, 1}};
constexpr FixedItem astPressureSensor[] = {{nullptr, 1}, {nullptr, 2}};
constexpr FixedItem astLeakAlarm[] = {
    {nullptr, 0}, {"25%", 25}, {"50%", 50}, {"75%", 75}, {nullptr, 100}};
constexpr FixedItem astInjectionType[] = {{nullptr, 11}, {nullptr, 10}};
constexpr FixedItem astSwitchMode[] = {{nullptr, 1}, {nullptr, 2}};
constexpr FixedItem astSequence[] = {{nullptr, 2}, {nullptr, 1}};
constexpr FixedItem astDisableEnable[] = {{nullptr, 0}, {nullptr, 1}};
constexpr FixedItem astDisable[] = {{nullptr, 0}};
// The hour items: the number and the language's hour word.
constexpr ItemRun astCheckCaution[] = {{100, 100, 5, LABEL_WORD, "", VALUE_N},
                                       {1000, 500, 9, LABEL_WORD, "", VALUE_N}};
constexpr FixedItem astUserFunction[] = {{nullptr, 0}, {"1", 1}};
constexpr FixedItem astMinImpulseOff[] = {{"0.0", 0}};
constexpr ItemRun astMinImpulse[] = {{10, 1, 31, LABEL_TENTHS, "ms", VALUE_TICKS_OF_TENTHS}};
constexpr FixedItem astIgnitionType[] = {{nullptr, 4}, {nullptr, 2}};

#define FIXED(a) a, int(sizeof a / sizeof a[0])
#define RUNS(a) a, int(sizeof a / sizeof a[0])

constexpr RingDef astRings[RING_LIST_COUNT] = {
    /* RING_LAMBDA_TYPE */ {FIXED(astLambda), nullptr, 0},
    /* RING_TEMP_SENSOR */ {FIXED(astTempSensor), nullptr, 0},
    /* RING_MAP_SENSOR */ {FIXED(astMapSensor), nullptr, 0},
    /* RING_LEAK_DETECTOR */ {FIXED(astLeakDetector), nullptr, 0},
    /* RING_LEVEL_SENSOR */ {FIXED(astLevelSensor), nullptr, 0},
    /* RING_LEVEL_THRESHOLD */ {nullptr, 0, RUNS(astLevelThreshold)},
    /* RING_INJECTOR_TYPE */ {FIXED(astInjectorType), nullptr, 0},
    /* RING_DISPLACEMENT */ {nullptr, 0, RUNS(astDisplacement)},
    /* RING_CYLINDERS */ {FIXED(astCylinders), nullptr, 0},
    /* RING_FUEL */ {FIXED(astFuel), nullptr, 0},
    /* RING_SWITCH_RPM */ {nullptr, 0, RUNS(astSwitchRpm)},
    /* RING_SWITCH_REDUCER_TEMP */ {nullptr, 0, RUNS(astSwitchReducerTemp)},
    /* RING_OVERLAP_TIME */ {nullptr, 0, RUNS(astOverlapTime)},
    /* RING_SWITCH_PGAS_MIN */ {nullptr, 0, RUNS(astPressureKpa)},
    /* RING_RETURN_REDUCER_TEMP */ {nullptr, 0, RUNS(astReturnReducerTemp)},
    /* RING_RETURN_GAS_PRESSURE */ {nullptr, 0, RUNS(astPressureKpa)},
    /* RING_YEAR */ {nullptr, 0, RUNS(astYear)},
    /* RING_MONTH */ {FIXED(astMonth), nullptr, 0},
    /* RING_DAY */ {nullptr, 0, RUNS(astDay)},
    /* RING_MANAGE_CYLINDERS */ {FIXED(astManageCylinders), nullptr, 0},
    /* RING_COUNT */ {nullptr, 0, RUNS(astCount)},
    /* RING_SERIAL_MODE */ {FIXED(astSerialMode), nullptr, 0},
    /* RING_RPM_SOURCE */ {FIXED(astRpmSource), nullptr, 0},
    /* RING_PRESSURE_SENSOR */ {FIXED(astPressureSensor), nullptr, 0},
    /* RING_LEAK_ALARM */ {FIXED(astLeakAlarm), nullptr, 0},
    /* RING_INJECTION_TYPE */ {FIXED(astInjectionType), nullptr, 0},
    /* RING_SWITCH_MODE */ {FIXED(astSwitchMode), nullptr, 0},
    /* RING_SEQUENCE */ {FIXED(astSequence), nullptr, 0},
    /* RING_BUZZER */ {FIXED(astDisableEnable), nullptr, 0},
    /* RING_CHECK_CAUTION */ {FIXED(astDisable), RUNS(astCheckCaution)},
    /* RING_USER_FUNCTION */ {FIXED(astUserFunction), nullptr, 0},
    /* RING_MIN_IMPULSE */ {FIXED(astMinImpulseOff), RUNS(astMinImpulse)},
    /* RING_LESS_GAS_CAUTION */ {FIXED(astDisableEnable), nullptr, 0},
    /* RING_IGNITION_TYPE */ {FIXED(astIgnitionType), nullptr, 0},
};

#undef FIXED
#undef RUNS

int RunValueOf(RunValue rule, int n)
{
    switch (rule) {
    case VALUE_N: return n;
    case VALUE_N_PLUS_20: return n + 20;
    case VALUE_N_MINUS_2000: return n - 2000;
    case VALUE_ADC_OF_TENTHS: return n * 1023 / 50;
    case VALUE_TICKS_OF_TENTHS: return (125 * n + 2) / 4;
    }
    return n;
}

bool ValidRing(RingList ring)
{
    return ring >= 0 && ring < RING_LIST_COUNT;
}

}  // namespace

int iRingItemCount(RingList ring)
{
    if (!ValidRing(ring))
        return kEeErrBadArgument;
    const RingDef &d = astRings[ring];
    int n = d.iFixed;
    for (int i = 0; i < d.iRuns; ++i)
        n += d.pstRuns[i].iCount;
    return n;
}

int iRingItem(RingList ring, int index, char *label, int size, int *value)
{
    if (!ValidRing(ring) || label == nullptr || value == nullptr || size <= 0 || index < 0)
        return kEeErrBadArgument;
    const RingDef &d = astRings[ring];
    char text[RING_LABEL_SIZE];
    int v;
    bool word = false;

    if (index < d.iFixed) {
        const FixedItem &f = d.pstFixed[index];
        word = f.pcLabel == nullptr;
        std::snprintf(text, sizeof text, "%s", word ? "" : f.pcLabel);
        v = f.iValue;
    } else {
        int k = index - d.iFixed;
        int r = 0;
        while (r < d.iRuns && k >= d.pstRuns[r].iCount)
            k -= d.pstRuns[r++].iCount;
        if (r == d.iRuns)
            return kEeErrBadArgument;
        const ItemRun &run = d.pstRuns[r];
        const int n = run.iFirst + k * run.iStep;
        switch (run.eLabel) {
        case LABEL_NUMBER: std::snprintf(text, sizeof text, "%d%s", n, run.pcSuffix); break;
        case LABEL_TENTHS:
            std::snprintf(text, sizeof text, "%d.%d%s", n / 10, n % 10, run.pcSuffix);
            break;
        case LABEL_WORD:
            text[0] = '\0';
            word = true;
            break;
        }
        v = RunValueOf(run.eValue, n);
    }
    if (static_cast<int>(std::strlen(text)) >= size)
        return kEeErrRange;
    std::memcpy(label, text, std::strlen(text) + 1);
    *value = v;
    return word ? 1 : 0;
}
