// The page parameter replies: the Sensors, Change-over, Gas/Petrol and K-B
// settings, and the gas-enable and cylinder words of the Injectors check
// page. Each word goes into the mirror and then into its control.
#include "decode/decode_internal.h"

#include "common/common.h"
#include "pages/pages.h"

namespace {

// Pairs a mirror field with the control that shows it. The loops below read one word per row, so
// the order of a table is the word order of the reply, and moving a row would send words to the
// wrong settings.
struct WordTarget {
    std::atomic<int> EcuInf::*field;
    int control;
};

// Mirror and control both get the plain word, so this suits only settings shown unscaled. Those
// that need converting or a radio group are stored and shown separately.
void StoreAndShow(int panel, std::atomic<int> &field, int control, unsigned word)
{
    field.store(static_cast<int>(word));
    SetCtrlVal(panel, control, static_cast<int>(word));
}

// A radio group: the button of the value 1, 2 or 3 is set, the others
// cleared; any other value leaves the group as it is.
void ShowRadioGroup(int panel, const int (&buttons)[3], unsigned value)
{
    if (value < 1 || value > 3)
        return;
    // Button k stands for the value k + 1: a value of 2 sets the second button and clears the
    // first and third.
    for (int k = 0; k < 3; ++k)
        SetCtrlVal(panel, buttons[k], static_cast<unsigned>(k + 1) == value ? 1 : 0);
}

}  // namespace

// Reads 17 words, the 34 bytes of its layout: ten settings, four level thresholds, the injector
// type and the two injector timings. Like the other cases here it takes its words strictly in
// reply order. DecodeShowLastReplies also runs it, on the user-interface thread, with recorded
// words.
void DecodeSensorParams(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_SENSORS);
    static constexpr WordTarget kFirst[10] = {
        {&EcuInf::iLambda1Type, SENSORS_LAMBDA1},
        {&EcuInf::iLambda2Type, SENSORS_LAMBDA2},
        {&EcuInf::iReducerTempSensor, SENSORS_REDUCER_TEMP},
        {&EcuInf::iGasTempSensor, SENSORS_GAS_TEMP},
        {&EcuInf::iRpmSource, SENSORS_RPM_SOURCE},
        {&EcuInf::iMapSensorType, SENSORS_MAP_SENSOR},
        {&EcuInf::iPressureSensorType, SENSORS_PRESSURE_SENSOR},
        {&EcuInf::iLeakDetector, SENSORS_LEAK_DETECTOR},
        {&EcuInf::iLeakAlarm, SENSORS_LEAK_ALARM},
        {&EcuInf::iLevelSensor, SENSORS_LEVEL_SENSOR},
    };
    for (const WordTarget &t : kFirst)
        StoreAndShow(page, stInf.*t.field, t.control, uiReadWord(r));
    // The thresholds run backwards over the controls: 1/5 to control 16.
    static constexpr int kThresholds[4] = {SENSORS_LEVEL_1, SENSORS_LEVEL_2, SENSORS_LEVEL_3,
                                           SENSORS_LEVEL_4};
    // Read before the lock is taken, so the model is held only while the thresholds are stored and
    // shown.
    unsigned thresholds[4];
    for (unsigned &w : thresholds)
        w = uiReadWord(r);
    // Under the model's lock, as the text pass tests the flag and writes its
    // defaults: the ECU's thresholds never give way to those.
    UiLockModel();
    for (int k = 0; k < 4; ++k)
        StoreAndShow(page, stInf.iLevelThreshold[k], kThresholds[k], thresholds[k]);
    // Set in the same locked stretch as the thresholds. The text pass therefore either finds the
    // flag set and all four values in place, or has finished before, and then its defaults have
    // just been overwritten.
    ucSensorsReplied.store(1);
    UiUnlockModel();

    // This is word 14, counting from 0; the two ring selections that follow are words 15 and 16.
    StoreAndShow(page, stInf.iInjectorType, SENSORS_INJECTOR_TYPE, uiReadWord(r));
    // The two injector rings must hold their items before words 15 and 16
    // select one.
    InjRelateItmeCheckA();
    StoreAndShow(page, stInf.iInjPeakTime, SENSORS_PEAK_TIME, uiReadWord(r));
    StoreAndShow(page, stInf.iInjPwmDuty, SENSORS_PWM_DUTY, uiReadWord(r));
}

// Sixteen plain words, one per row of the table. The cylinder ring is written here but
// iInjCheckCylinders is not, which is why DecodeEepromPair compares its value with both.
void DecodeChangeoverParams(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_CHANGEOVER);
    static constexpr WordTarget kWords[16] = {
        {&EcuInf::iDisplacement, CHANGEOVER_DISPLACEMENT},
        {&EcuInf::iCylinders, CHANGEOVER_CYLINDERS},
        {&EcuInf::iFuel, CHANGEOVER_FUEL},
        {&EcuInf::iInjectionType, CHANGEOVER_INJECTION},
        {&EcuInf::iSwitchRpm, CHANGEOVER_SWITCH_RPM},
        {&EcuInf::iSwitchMode, CHANGEOVER_MODE},
        {&EcuInf::iSwitchReducerTemp, CHANGEOVER_REDUCER_TEMP},
        {&EcuInf::iSwitchPGasMin, CHANGEOVER_PGAS_MIN},
        {&EcuInf::iOverlapTime, CHANGEOVER_OVERLAP},
        {&EcuInf::iBuzzer, CHANGEOVER_BUZZER},
        {&EcuInf::iCheckCaution, CHANGEOVER_CHECK_CAUTION},
        {&EcuInf::iLessGasCaution, CHANGEOVER_LESS_GAS},
        {&EcuInf::iSequence, CHANGEOVER_SEQUENCE},
        {&EcuInf::iMinImpulse, CHANGEOVER_MIN_IMPULSE},
        {&EcuInf::iIgnitionType, CHANGEOVER_IGNITION},
        {&EcuInf::iUserFunction, CHANGEOVER_USER_FUNCTION},
    };
    for (const WordTarget &t : kWords)
        StoreAndShow(page, stInf.*t.field, t.control, uiReadWord(r));
}

// Reads eight words in reply order. The two mode words drive radio groups and the last one fills
// two controls, so this case has no table.
void DecodeGasPetrolParams(ReplyReader *r)
{
    const int page = iDecodePage(PAGE_GAS_PETROL);
    static constexpr int kLowSpeed[3] = {GAS_PETROL_LOW_GAS, GAS_PETROL_LOW_RETURN,
                                         GAS_PETROL_LOW_PETROL};
    static constexpr int kHighSpeed[3] = {GAS_PETROL_HIGH_GAS, GAS_PETROL_HIGH_RETURN,
                                          GAS_PETROL_HIGH_PETROL};

    StoreAndShow(page, stInf.iIdleRpm, GAS_PETROL_IDLE_RPM, uiReadWord(r));
    const unsigned low = uiReadWord(r);
    // The mirror takes the word whatever its value, while the buttons follow only 1 to 3. After
    // any other value the group still shows the earlier choice.
    stInf.iLowSpeedMode.store(static_cast<int>(low));
    ShowRadioGroup(page, kLowSpeed, low);
    StoreAndShow(page, stInf.iHighRpm, GAS_PETROL_HIGH_RPM, uiReadWord(r));
    StoreAndShow(page, stInf.iHighTinjPetrolMin, GAS_PETROL_HIGH_TINJ_MIN, uiReadWord(r));
    StoreAndShow(page, stInf.iReturnReducerTemp, GAS_PETROL_RETURN_REDUCER_TEMP, uiReadWord(r));
    StoreAndShow(page, stInf.iReturnGasPressure, GAS_PETROL_RETURN_PRESSURE, uiReadWord(r));
    const unsigned high = uiReadWord(r);
    stInf.iHighSpeedMode.store(static_cast<int>(high));
    ShowRadioGroup(page, kHighSpeed, high);
    const unsigned accel = uiReadWord(r);
    stInf.iAcceleration.store(static_cast<int>(accel));
    // One word feeds two controls: this one shows it converted, the next shows the word as
    // received.
    SetCtrlVal(page, GAS_PETROL_ACCELERATION, fEeShownFromWord(EE_FORM_TENTHS, accel));
    SetCtrlVal(page, GAS_PETROL_ACCEL_WORD, static_cast<int>(accel));
}

// Reads 17 words: five petrol times, five K values, five offsets, then the global K and the global
// offset. The values are grouped by kind, not by segment, so all are read before the segments are
// put together.
void DecodeKmainParams(ReplyReader *r)
{
    unsigned w[17];
    for (unsigned &v : w)
        v = uiReadWord(r);
    const int kmainA = iDecodePage(PAGE_KMAIN_A);

    // Segments count from 1, and element 0 of the mirror arrays is not written here. Segment 1
    // takes words 0, 5 and 10; segment 5 takes words 4, 9 and 14.
    for (int s = 1; s <= 5; ++s) {
        const unsigned tinj = w[s - 1];
        const unsigned k = w[s + 4];
        const unsigned offset = w[s + 9];
        stInf.iKbTinjPetrol[s].store(static_cast<int>(tinj));
        // Each segment owns three consecutive control ids: time, K and offset. Segment 2 uses the
        // first id plus 3, 4 and 5, so the ids on that panel must keep this order.
        SetCtrlVal(iKmainBPl, KMAIN_B_TINJ_PETROL_1 + 3 * (s - 1), fEeShownFromWord(EE_FORM_TICKS, tinj));
        // The mirror keeps the tenths that the control drops: 1256 is stored as it is and shown as
        // 125.
        stInf.iKbKMain[s].store(static_cast<int>(k));
        // Whole percent: the tenth is dropped.
        SetCtrlVal(iKmainBPl, KMAIN_B_TINJ_PETROL_1 + 3 * (s - 1) + 1, static_cast<int>(k / 10));
        stInf.iKbTOffset[s].store(static_cast<int>(offset));
        SetCtrlVal(iKmainBPl, KMAIN_B_TINJ_PETROL_1 + 3 * (s - 1) + 2,
                   fEeShownFromWord(EE_FORM_TICKS_OFFSET, offset));
    }
    stInf.iKbGlobalK.store(static_cast<int>(w[15]));
    SetCtrlVal(kmainA, KMAIN_A_WHOLE_K, fEeShownFromWord(EE_FORM_PERCENT_X10, w[15]));
    stInf.iKbGlobalB.store(static_cast<int>(w[16]));
    SetCtrlVal(kmainA, KMAIN_A_WHOLE_B, fEeShownFromWord(EE_FORM_TICKS_OFFSET, w[16]));

    // The selected segment's read-outs are refreshed only for a selection of 1 to 5. Any other
    // value has no segment in the mirror arrays, so they keep what they show.
    const unsigned char s = stXY.ucSelect.load();
    if (s >= 1 && s <= 5) {
        // The division is done in integers before the conversion to double, so 1256 gives 125.0,
        // in step with the segment's own control.
        SetCtrlVal(kmainA, KMAIN_A_SEGMENT_K,
                   static_cast<double>(static_cast<unsigned>(stInf.iKbKMain[s].load()) / 10));
        SetCtrlVal(kmainA, KMAIN_A_SEGMENT_B,
                   fEeShownFromWord(EE_FORM_TICKS_OFFSET,
                                    static_cast<unsigned>(stInf.iKbTOffset[s].load())));
    }
    // Comes last, when the mirror and the controls hold all the words of this reply.
    KbDrawPass(kmainA, KMAIN_A_CANVAS);
}

// The reply is two pairs of address and value. The cylinder word is recognised only in the second
// pair and the gas-enable word only in the first; a pair with another address is ignored, and each
// is tested independently of the other.
void DecodeEepromPair(ReplyReader *r)
{
    const unsigned addrA = uiReadWord(r);
    const unsigned valueA = uiReadWord(r);
    const unsigned addrB = uiReadWord(r);
    const unsigned valueB = uiReadWord(r);
    const int check = iDecodePage(PAGE_INJ_CHECK);

    if (addrB == EE_CYLINDERS) {
        const int changeover = iDecodePage(PAGE_CHANGEOVER);
        // A word is never negative, so -1 differs from every possible value, and a ring that
        // cannot be read leads to a full refresh.
        int ring = -1;
        if (GetCtrlVal(changeover, CHANGEOVER_CYLINDERS, &ring) < 0)
            ring = -1;
        // Skips the work only when both the remembered value and the ring already agree with the
        // reply, since the ring can change without iInjCheckCylinders.
        if (static_cast<int>(valueB) != iInjCheckCylinders.load() ||
            ring != static_cast<int>(valueB)) {
            iInjCheckCylinders.store(static_cast<int>(valueB));
            SetCtrlVal(changeover, CHANGEOVER_CYLINDERS, static_cast<int>(valueB));
            // Bit i shows or hides everything belonging to injector i + 1: a value of 0x0F shows
            // the first four sets and hides the last four.
            for (int i = 0; i < 8; ++i) {
                const int shown = (valueB >> i) & 1;
                SetCtrlAttribute(check, INJ_CHECK_PETROL_LED_1 + i, ATTR_VISIBLE, shown);
                SetCtrlAttribute(check, INJ_CHECK_GAS_LED_1 + i, ATTR_VISIBLE, shown);
                // Enable and disable ids alternate, hence the step of 2, while the lamp ids are
                // consecutive.
                SetCtrlAttribute(check, INJ_CHECK_ENABLE_1 + 2 * i, ATTR_VISIBLE, shown);
                SetCtrlAttribute(check, INJ_CHECK_DISABLE_1 + 2 * i, ATTR_VISIBLE, shown);
            }
        }
    }
    if (addrA == EE_GAS_OUT_MASK) {
        // The mirror keeps the whole mask and stGasOut one bit per output: 0x05 sets elements 0
        // and 2 and clears the others. The lamps are then set from stGasOut, the hidden ones too.
        stInf.iGasOutMask.store(static_cast<int>(valueA));
        for (int i = 0; i < 8; ++i)
            stGasOut[i].store((valueA >> i) & 1);
        for (int i = 0; i < 8; ++i)
            SetCtrlVal(check, INJ_CHECK_GAS_LED_1 + i, stGasOut[i].load());
    }
}
