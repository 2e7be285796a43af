// Injector type selection on the Sensors page: the confirmed change of the
// type with its defaults and default K table, the "Peak time" and "PWM duty"
// rings of the type "Generic", and the one-shot follow-up after the ECU has
// restored its defaults.
#include "pages/pages.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"
#include "platform/uir/uir.h"

#include <cstdio>
#include <mutex>

namespace {

constexpr int INJECTOR_GENERIC = 21;
// The two defaults must be values that FillGenericRings inserts, since WriteRingValue selects them
// in the rings: 300 lies on the steps of 10 from 200 to 600, and 35 on the steps of 5 from 5 to
// 80.
constexpr int GENERIC_PEAK_TIME = 300;  // the item "3.0ms"
constexpr int GENERIC_PWM_DUTY = 35;    // the item "35%"

// The two rings change state on the link thread (Sensors reply) and on the
// user-interface thread; each check and change is one step.
std::mutex gRingsMx;

// One row of the confirmation table. The texts are string literals, so the pointers stay valid for
// the whole run.
struct ConfirmText {
    unsigned char ucLanguage;
    const char *pcTitle;
    const char *pcMessage;
};
// Codes without a row show the Chinese text (the last row).
constexpr ConfirmText kConfirm[] = {
    {LANG_ENGLISH, "System Information",
     "If you Select the wrong type, the hardware may be broken!\nAre you sure to change?"},
    {LANG_ITALIAN, "Informazioni Sistema",
     "Se selezionate il tipo errato, l'hardware potrebbe danneggiarsi in modo "
     "irreversibile!\nSiete sicuri di cambiare?"},
    {LANG_FRENCH, "System Information",
     "Si vous Choisissez le type faux, le matériel peut être cassé!\nêtes-vous s?rs de changer?"},
    {LANG_TURKISH, "Sistem Bilgileri",
     "Se?erseniz yanl?? tipi, donan?m k?r?lm?? olabilir !\nDe?i?tirmek emin misiniz?"},
    {LANG_GERMAN, "System-Information",
     "Wenn Sie den falschen Typ Ausw?hlen, kann die Hardware gebrochen werden! \nAre Sie sicher "
     "sich zu ?ndern?"},
    {LANG_SPANISH, "Información de Sistema",
     "?Si usted Selecciona el tipo incorrecto, el hardware puede estar roto! ?\nAre usted seguro "
     "cambiarse?"},
    {LANG_PORTUGUESE, "Informa??o sobre Sistema",
     "Se você Selecionar o tipo incorreto, o hardware pode ser quebrado! \nAre você seguro de "
     "modificar-se?"},
    {LANG_POLISH, "Informacje o systemie ",
     "W przypadku wybrania nieprawid?owego typu, sprz?t mo?e zosta? z?amana! \nCzy na pewno "
     "chcesz zmieni?? "},
    {LANG_CZECH, "Systémové informace",
     "Pokud zvolíte nevhodny typ, m??e byt rozbito hardware! \nJste si jisti, ?e ke změně? "},
    {LANG_CROATIAN, "System Information ",
     "Ako ste odabrali pogre?an tip, hardver svibanj biti razbijen! \nJeste li sigurni da to "
     "promijeniti? "},
    {LANG_CHINESE, "系统信息", "如果您选择错误的喷轨类型,可能会造成ECU硬件永久性损坏!确定要更改吗?"},
};

// Finds the popup texts by a linear search that stops before the last row and returns that row
// when nothing matched. With the 11 rows here, i runs from 0 to 9 and row 10 is the fallback, so a
// new language has to go in above the last row.
const ConfirmText &ConfirmOf(unsigned char language)
{
    constexpr int n = sizeof kConfirm / sizeof kConfirm[0];
    for (int i = 0; i < n - 1; ++i)
        if (kConfirm[i].ucLanguage == language)
            return kConfirm[i];
    return kConfirm[n - 1];
}

int Sensors()
{
    return iDisplayPl[PAGE_SENSORS];
}

// The rings of the type "Generic": peak times 2.0 to 6.0 ms (value ms x 100)
// and PWM duties 5 to 80 %.
void FillGenericRings(int panel)
{
    // Emptied first because the inserts below append (index -1); a second fill would otherwise
    // double the items.
    ClearListCtrl(panel, SENSORS_PEAK_TIME);
    for (int v = 200; v <= 600; v += 10) {
        char label[16];
        // Whole and tenth parts come from integer arithmetic: v = 250 gives 250 / 100 = 2 and 25 %
        // 10 = 5, hence "2.5ms". The loop yields 41 items.
        std::snprintf(label, sizeof label, "%d.%dms", v / 100, (v / 10) % 10);
        InsertListItem(panel, SENSORS_PEAK_TIME, -1, label, v);
    }
    ClearListCtrl(panel, SENSORS_PWM_DUTY);
    for (int v = 5; v <= 80; v += 5) {
        char label[16];
        std::snprintf(label, sizeof label, "%d%%", v);
        InsertListItem(panel, SENSORS_PWM_DUTY, -1, label, v);
    }
}

// Sets a ring and writes the value it then holds; nothing when it holds none.
void WriteRingValue(int panel, int ring, int value, unsigned address)
{
    SetCtrlVal(panel, ring, value);
    // Read back instead of reusing the argument, so that the word sent to the ECU is what the page
    // shows. The rings must have been filled before this point.
    int held = 0;
    if (GetCtrlVal(panel, ring, &held) >= 0)
        WriteEEPROMOne(address, static_cast<unsigned>(held));
}

}  // namespace

// Stops a timer and leaves it with an interval of 1000000 s, more than 11 days, so that enabling
// it alone brings no early tick. Whoever starts it again must set the interval as well. The
// callback is left as it is.
void InjTimerPark(int panel, int timer)
{
    SetCtrlAttribute(panel, timer, ATTR_DIMMED, 1);
    SetCtrlAttribute(panel, timer, ATTR_ENABLED, 0);
    ResetTimer(panel, timer);
    SetCtrlAttribute(panel, timer, ATTR_INTERVAL, 1000000.0);
}

// Brings the two rings in line with the selected type and acts only on a transition. Called again
// with the type unchanged it does nothing, so a choice already made in the rings survives repeated
// calls. It takes gRingsMx itself, which is not recursive, so a caller must not hold it.
void InjRelateItmeCheckA(void)
{
    std::lock_guard<std::mutex> lk(gRingsMx);
    const int panel = Sensors();
    int type = 0;
    if (GetCtrlVal(panel, SENSORS_INJECTOR_TYPE, &type) < 0)
        type = 0;
    int dimmed = 0;
    // The dimmed flag of the peak time ring stands for the state of both rings, so the two have to
    // be switched together. If it cannot be read, the state is unknown and nothing is touched.
    if (GetCtrlAttribute(panel, SENSORS_PEAK_TIME, ATTR_DIMMED, &dimmed) < 0)
        return;
    // Dimmed means hidden and empty.
    if (type != INJECTOR_GENERIC) {
        if (dimmed)
            return;
        ClearListCtrl(panel, SENSORS_PEAK_TIME);
        ClearListCtrl(panel, SENSORS_PWM_DUTY);
        SetCtrlAttribute(panel, SENSORS_PEAK_TIME, ATTR_VISIBLE, 0);
        SetCtrlAttribute(panel, SENSORS_PWM_DUTY, ATTR_VISIBLE, 0);
        SetCtrlAttribute(panel, SENSORS_PEAK_TIME, ATTR_DIMMED, 1);
        SetCtrlAttribute(panel, SENSORS_PWM_DUTY, ATTR_DIMMED, 1);
        return;
    }
    if (!dimmed)
        return;
    SetCtrlAttribute(panel, SENSORS_PEAK_TIME, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panel, SENSORS_PWM_DUTY, ATTR_VISIBLE, 1);
    SetCtrlAttribute(panel, SENSORS_PEAK_TIME, ATTR_DIMMED, 0);
    SetCtrlAttribute(panel, SENSORS_PWM_DUTY, ATTR_DIMMED, 0);
    // Runs with gRingsMx still held, so the other thread cannot hide and clear the rings while
    // they are being filled.
    FillGenericRings(panel);
}

// Queues the selected type, for the type "Generic" its two defaults too, and then has the default
// table loaded. A nonzero keepLocked leaves the screen locked on return, for a caller that has
// more to do and unlocks it itself, as INJ_DEFAULT_CALLBACK does.
void InjectorDataUpdata(unsigned char keepLocked)
{
    const int panel = Sensors();
    int type = 0;
    const bool known = GetCtrlVal(panel, SENSORS_INJECTOR_TYPE, &type) >= 0;
    // Has to come before the ring writes below: when the type has just become "Generic" the rings
    // are still empty, and the defaults could not be selected.
    InjRelateItmeCheckA();
    ScreenLock(1);
    // A ring that holds no type writes nothing, not a stale word.
    if (known) {
        NormPushTxBuf();
        WriteEEPROMOne(EE_INJECTOR_TYPE, static_cast<unsigned>(type));
        if (type == INJECTOR_GENERIC) {
            WriteRingValue(panel, SENSORS_PEAK_TIME, GENERIC_PEAK_TIME, EE_INJ_PEAK_TIME);
            WriteRingValue(panel, SENSORS_PWM_DUTY, GENERIC_PWM_DUTY, EE_INJ_PWM_DUTY);
        }
        NormPopTxBuf();
        upDateInjDefaultTableDatas();
    }
    if (keepLocked == 0)
        ScreenLock(0);
}

// Serves rings on more than one page, and the panel tells them apart: on the Sensors page a change
// is confirmed first, on another panel the value is written directly as the fuel word.
int PTRPMTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    int value = 0;
    if (GetCtrlVal(panel, control, &value) < 0)
        return 0;
    if (panel == Sensors()) {
        const ConfirmText &text = ConfirmOf(ucLanguage.load());
        // The ring already shows the new type when the question appears. A refusal therefore has
        // to put back the type held in the mirror, and nothing is queued for the ECU.
        if (ConfirmPopup(text.pcTitle, text.pcMessage) == 1)
            InjectorDataUpdata(0);
        else
            SetCtrlVal(panel, control, stInf.iInjectorType.load());
        return 0;
    }
    NormPushTxBuf();
    WriteEEPROMOne(EE_FUEL, static_cast<unsigned>(value));
    NormPopTxBuf();
    return 0;
}

// Timer follow-up after a restore: asks the ECU for its Sensors settings, waits for them to reach
// the page, then queues the defaults for the type found there. Without the wait,
// InjectorDataUpdata would work from the type the ring held before the restore.
int INJ_DEFAULT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_TIMER_TICK)
        return 0;
    // The lock spans the whole follow-up, waits included; InjectorDataUpdata is called with 1 so
    // that it does not end the lock early.
    ScreenLock(1);
    ProcessDrawEvents();
    // Parked again at once: the follow-up runs once per restore.
    InjTimerPark(panel, control);
    // A further tick now lands in the callback that only parks the timer, so it cannot start a
    // second follow-up. Using the timer again requires setting the callback back too.
    SetCtrlAttribute(panel, control, ATTR_CALLBACK_FUNCTION_POINTER, INJ_DEFAULT_CALLBACK_VOID);

    NormPushTxBuf();
    WriteCharToTxBuf(ucMasterHeader);
    WriteCharToTxBuf(0x01);
    WriteCharToTxBuf(CMD_READ_SENSOR_PARAMS);
    // The last byte is the checksum, the low eight bits of the sum of the three bytes before it: a
    // sum of 0x1F3 would go out as 0xF3. Changing a byte above means changing this sum too.
    WriteCharToTxBuf(static_cast<unsigned char>(ucMasterHeader + 0x01 + CMD_READ_SENSOR_PARAMS));
    NormPopTxBuf();
    // Meanwhile the link thread puts the ECU's restored Sensors settings,
    // the injector type among them, into the page.
    Delay(0.5);
    ProcessDrawEvents();
    InjectorDataUpdata(1);
    Delay(0.5);
    ScreenLock(0);
    return 0;
}

// Stand-by callback of the timer once the follow-up has begun; a stray tick just parks the timer
// again.
int INJ_DEFAULT_CALLBACK_VOID(int panel, int control, int event, void *callbackData,
                              int eventData1, int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == EVENT_TIMER_TICK)
        InjTimerPark(panel, control);
    return 0;
}

// Ties callback names to functions. The string is the key for the lookup, so a renamed function
// still needs its old string here as long as a panel refers to it by that name.
void PagesRegisterCallbacks(void)
{
    UirRegisterControlCallback("PTRPMTB_CALLBACK", PTRPMTB_CALLBACK);
    UirRegisterControlCallback("INJ_DEFAULT_CALLBACK", INJ_DEFAULT_CALLBACK);
    UirRegisterControlCallback("INJ_DEFAULT_CALLBACK_VOID", INJ_DEFAULT_CALLBACK_VOID);
    UirRegisterControlCallback("TP_K_B_CALLBACK", TP_K_B_CALLBACK);
    UirRegisterControlCallback("KB_CALLBACK", KB_CALLBACK);
    UirRegisterControlCallback("KB_CALLBACK_old", KB_CALLBACK_old);
    UirRegisterControlCallback("KTMOVE_CALLBACK", KTMOVE_CALLBACK);
    UirRegisterControlCallback("STUDY_CALLBACK", STUDY_CALLBACK);
    UirRegisterControlCallback("TIMERSTUDAY_VS_CALLBACK", TIMERSTUDAY_VS_CALLBACK);
    UirRegisterControlCallback("MANAGE_CALLBACK", MANAGE_CALLBACK);
    UirRegisterControlCallback("QSW_CALLBACK", QSW_CALLBACK);
    UirRegisterControlCallback("MS_V_CALLBACK", MS_V_CALLBACK);
    UirRegisterControlCallback("MAPRPMTB_CALLBACK", MAPRPMTB_CALLBACK);
    UirRegisterControlCallback("TPETROLRPMTB_CALLBACK", TPETROLRPMTB_CALLBACK);
    UirRegisterControlCallback("GASOUT_CALLBACK", GASOUT_CALLBACK);
    UirRegisterControlCallback("CODE_CALLBACK", CODE_CALLBACK);
    UirRegisterControlCallback("ECUWORKT_CALLBACK", ECUWORKT_CALLBACK);
    UirRegisterControlCallback("TPG_CH_CALLBACK", TPG_CH_CALLBACK);
}
