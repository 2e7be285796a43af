// The item builders: fill the rings of the Sensors, Change-over, Gas/Petrol
// and production-record pages once at start-up, and set the start values.
// User-interface thread, before the event loop.
#include "pages/pages.h"

#include "platform/ui/ui.h"

namespace {

struct RingStep {
    int iControl;
    RingList eRing;
};

// Change-over page, in the order the builder fills them.
constexpr int CHANGEOVER_CYLINDERS = 5;
constexpr RingStep astChangeoverRings[] = {
    {11, RING_DISPLACEMENT},    {CHANGEOVER_CYLINDERS, RING_CYLINDERS},
    {3, RING_FUEL},             {17, RING_SWITCH_RPM},
    {9, RING_SWITCH_REDUCER_TEMP}, {10, RING_OVERLAP_TIME},
    {19, RING_SWITCH_PGAS_MIN}};

// Sensors page; the thresholds 16, 15, 14, 13 are the lamps from 1/5 to 4/5.
constexpr RingStep astSensorsRings[] = {
    {2, RING_LAMBDA_TYPE},     {3, RING_LAMBDA_TYPE},     {4, RING_TEMP_SENSOR},
    {5, RING_TEMP_SENSOR},     {7, RING_MAP_SENSOR},      {9, RING_LEAK_DETECTOR},
    {11, RING_LEVEL_SENSOR},   {16, RING_LEVEL_THRESHOLD}, {15, RING_LEVEL_THRESHOLD},
    {14, RING_LEVEL_THRESHOLD}, {13, RING_LEVEL_THRESHOLD}, {12, RING_INJECTOR_TYPE}};
// Peak time and PWM duty: filled only for the "Generic" injector type.
constexpr int SENSORS_PEAK_TIME = 18;
constexpr int SENSORS_PWM_DUTY = 21;

// Gas/Petrol page.
constexpr int GAS_PETROL_IDLE_RPM = 14;
constexpr int GAS_PETROL_HIGH_RPM = 15;
constexpr int GAS_PETROL_HIGH_TINJ_MIN = 11;
constexpr int GAS_PETROL_LOW_SPEED_GAS = 8;
constexpr int GAS_PETROL_LOW_SPEED_RETURN = 9;
constexpr int GAS_PETROL_LOW_SPEED_PETROL = 10;
constexpr RingStep astGasPetrolRings[] = {{12, RING_RETURN_REDUCER_TEMP},
                                          {13, RING_RETURN_GAS_PRESSURE}};
// A display attribute of the three numerics known only by its number.
constexpr int ATTR_NUMERIC_840 = 840;

// Production-record page, and the start value of each ring.
struct ManageStep {
    int iControl;
    RingList eRing;
    int iStart;
};
constexpr ManageStep astManageRings[] = {
    {9, RING_YEAR, 9},  // 2009
    {3, RING_MONTH, 8},
    {2, RING_DAY, 26},
    {8, RING_MANAGE_CYLINDERS, 4},
    {5, RING_COUNT, 0},
    {4, RING_SERIAL_MODE, 0}};
constexpr int MANAGE_SERIAL_NUMBER = 22;

}  // namespace

int iRingFill(int panel, int control, RingList ring)
{
    const int n = iRingItemCount(ring);
    if (n < 0)
        return n;
    char label[RING_LABEL_SIZE];
    int value;
    for (int i = 0; i < n; ++i)
        if (iRingItem(ring, i, label, sizeof label, &value) != 0)
            return kEeErrBadArgument;

    int r = ClearListCtrl(panel, control);
    if (r < 0)
        return r;
    for (int i = 0; i < n; ++i) {
        iRingItem(ring, i, label, sizeof label, &value);
        r = InsertListItem(panel, control, -1, label, value);
        if (r < 0)
            return r;
    }
    return 0;
}

void SwtoGasItemAddOn(int changeoverPanel)
{
    for (const RingStep &s : astChangeoverRings) {
        iRingFill(changeoverPanel, s.iControl, s.eRing);
        if (s.iControl == CHANGEOVER_CYLINDERS)
            SetCtrlVal(changeoverPanel, CHANGEOVER_CYLINDERS, 15);  // "4"
    }
}

void SensorItemAddOn(int sensorsPanel)
{
    for (const RingStep &s : astSensorsRings)
        iRingFill(sensorsPanel, s.iControl, s.eRing);
    ClearListCtrl(sensorsPanel, SENSORS_PEAK_TIME);
    ClearListCtrl(sensorsPanel, SENSORS_PWM_DUTY);
}

void SwToPetrolItemAddOn(int gasPetrolPanel)
{
    SetCtrlVal(gasPetrolPanel, GAS_PETROL_IDLE_RPM, 800);
    SetCtrlVal(gasPetrolPanel, GAS_PETROL_LOW_SPEED_GAS, 1);
    SetCtrlVal(gasPetrolPanel, GAS_PETROL_LOW_SPEED_RETURN, 0);
    SetCtrlVal(gasPetrolPanel, GAS_PETROL_LOW_SPEED_PETROL, 0);
    SetCtrlVal(gasPetrolPanel, GAS_PETROL_HIGH_RPM, 3500);
    SetCtrlVal(gasPetrolPanel, GAS_PETROL_HIGH_TINJ_MIN, 5);
    for (int c : {GAS_PETROL_IDLE_RPM, GAS_PETROL_HIGH_RPM, GAS_PETROL_HIGH_TINJ_MIN})
        SetCtrlAttribute(gasPetrolPanel, c, ATTR_NUMERIC_840, 1);
    for (const RingStep &s : astGasPetrolRings)
        iRingFill(gasPetrolPanel, s.iControl, s.eRing);
}

void ManageItemAddOn(int managePanel)
{
    for (const ManageStep &s : astManageRings)
        iRingFill(managePanel, s.iControl, s.eRing);
    for (const ManageStep &s : astManageRings)
        SetCtrlVal(managePanel, s.iControl, s.iStart);
    SetCtrlVal(managePanel, MANAGE_SERIAL_NUMBER, 1);
}
