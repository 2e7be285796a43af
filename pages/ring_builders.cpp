// The item builders: fill the rings of the Sensors, Change-over, Gas/Petrol
// and production-record pages once at start-up, and set the start values.
// User-interface thread, before the event loop.
#include "pages/pages.h"

#include "common/page_ids.h"
#include "platform/ui/ui.h"

namespace {

struct RingStep {
    int iControl;
    RingList eRing;
};

// Change-over page, in the order the builder fills them.
constexpr RingStep astChangeoverRings[] = {
    {CHANGEOVER_DISPLACEMENT, RING_DISPLACEMENT}, {CHANGEOVER_CYLINDERS, RING_CYLINDERS},
    {CHANGEOVER_FUEL, RING_FUEL},                 {CHANGEOVER_SWITCH_RPM, RING_SWITCH_RPM},
    {CHANGEOVER_REDUCER_TEMP, RING_SWITCH_REDUCER_TEMP},
    {CHANGEOVER_OVERLAP, RING_OVERLAP_TIME},      {CHANGEOVER_PGAS_MIN, RING_SWITCH_PGAS_MIN}};

// Sensors page; the thresholds are the lamps from 1/5 to 4/5. Peak time and
// PWM duty are filled only for the "Generic" injector type.
constexpr RingStep astSensorsRings[] = {
    {2, RING_LAMBDA_TYPE},     {3, RING_LAMBDA_TYPE},     {4, RING_TEMP_SENSOR},
    {SENSORS_REDUCER_TEMP, RING_TEMP_SENSOR},            {SENSORS_MAP_SENSOR, RING_MAP_SENSOR},
    {SENSORS_LEAK_DETECTOR, RING_LEAK_DETECTOR},         {SENSORS_LEVEL_SENSOR, RING_LEVEL_SENSOR},
    {SENSORS_LEVEL_1, RING_LEVEL_THRESHOLD}, {SENSORS_LEVEL_2, RING_LEVEL_THRESHOLD},
    {SENSORS_LEVEL_3, RING_LEVEL_THRESHOLD}, {SENSORS_LEVEL_4, RING_LEVEL_THRESHOLD},
    {SENSORS_INJECTOR_TYPE, RING_INJECTOR_TYPE}};

// Gas/Petrol page.
constexpr int GAS_PETROL_LOW_SPEED_GAS = GAS_PETROL_LOW_GAS;
constexpr int GAS_PETROL_LOW_SPEED_RETURN = GAS_PETROL_LOW_RETURN;
constexpr int GAS_PETROL_LOW_SPEED_PETROL = GAS_PETROL_LOW_PETROL;
constexpr RingStep astGasPetrolRings[] = {
    {GAS_PETROL_RETURN_REDUCER_TEMP, RING_RETURN_REDUCER_TEMP},
    {GAS_PETROL_RETURN_PRESSURE, RING_RETURN_GAS_PRESSURE}};
// A display attribute of the three numerics known only by its number.
constexpr int ATTR_NUMERIC_840 = 840;

// Production-record page, and the start value of each ring.
struct ManageStep {
    int iControl;
    RingList eRing;
    int iStart;
};
constexpr ManageStep astManageRings[] = {
    {MANAGE_YEAR, RING_YEAR, 9},  // 2009
    {MANAGE_MONTH, RING_MONTH, 8},
    {MANAGE_DAY, RING_DAY, 26},
    {MANAGE_CYLINDERS, RING_MANAGE_CYLINDERS, 4},
    {MANAGE_COUNT, RING_COUNT, 0},
    {MANAGE_SERIAL_MODE, RING_SERIAL_MODE, 0}};
constexpr int MANAGE_SERIAL_NUMBER = MANAGE_SERIAL;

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
