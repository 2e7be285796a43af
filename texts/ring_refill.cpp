// Refill of the rings whose items are words: the items are rebuilt in the
// language of ucLanguage, with the values of the settings pages' ring lists,
// and every ring gets back the value it held. User-interface thread.
//
// The reply decoder sets these rings from the link thread. Each page's
// refill holds the user-interface model's lock from the first read to the
// last set, so a reply lands wholly before or after it and is never lost or
// undone; nothing inside waits.
#include "texts/texts.h"

#include <cstdio>

#include "common/common.h"
#include "pages/pages.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_view.h"

namespace {

constexpr int DIAG_CYLINDERS = 8;

struct WordRing {
    int iControl;
    RingList eRing;
};

// Read, emptied and set back in this order ...
constexpr WordRing astSensorsRead[] = {
    {6, RING_RPM_SOURCE}, {8, RING_PRESSURE_SENSOR}, {10, RING_LEAK_ALARM}};
constexpr WordRing astChangeoverRead[] = {
    {7, RING_INJECTION_TYPE}, {8, RING_SWITCH_MODE},       {18, RING_BUZZER},
    {15, RING_CHECK_CAUTION}, {16, RING_LESS_GAS_CAUTION}, {13, RING_SEQUENCE},
    {4, RING_MIN_IMPULSE},    {6, RING_IGNITION_TYPE},     {14, RING_USER_FUNCTION}};
// ... and filled in this one.
constexpr WordRing astSensorsFill[] = {
    {6, RING_RPM_SOURCE}, {8, RING_PRESSURE_SENSOR}, {10, RING_LEAK_ALARM}};
constexpr WordRing astChangeoverFill[] = {
    {7, RING_INJECTION_TYPE}, {8, RING_SWITCH_MODE},   {13, RING_SEQUENCE},
    {18, RING_BUZZER},        {15, RING_CHECK_CAUTION}, {14, RING_USER_FUNCTION},
    {4, RING_MIN_IMPULSE},    {16, RING_LESS_GAS_CAUTION}, {6, RING_IGNITION_TYPE}};

// Holds the model's lock for one page's refill.
struct ModelHold {
    ModelHold() { UiViewLock(); }
    ~ModelHold() { UiViewUnlock(); }
    ModelHold(const ModelHold &) = delete;
    ModelHold &operator=(const ModelHold &) = delete;
};

// The label of item index of ring on the page's control in language.
void ItemLabel(int resourceId, const WordRing &r, int index, unsigned char language, char *label,
               int size, int *value)
{
    label[0] = '\0';
    *value = 0;
    if (iRingItem(r.eRing, index, label, size, value) != 1)
        return;  // a number or a unit: the same in every language
    const char *word = pcTextWord(TEXT_WORD_RING, resourceId, r.iControl, *value, language);
    if (word != nullptr) {
        std::snprintf(label, static_cast<size_t>(size), "%s", word);
        return;
    }
    const char *hour = pcTextWord(TEXT_WORD_HOUR, resourceId, r.iControl, 0, language);
    std::snprintf(label, static_cast<size_t>(size), "%d%s", *value, hour ? hour : "");
}

template <size_t N, size_t M>
void RefillPage(int panel, int resourceId, const WordRing (&read)[N], const WordRing (&fill)[M])
{
    static_assert(N == M, "every ring is read and filled once");
    const unsigned char language = ucLanguage.load();
    int values[N];
    bool held[N];
    ModelHold hold;
    for (size_t i = 0; i < N; ++i)
        held[i] = GetCtrlVal(panel, read[i].iControl, &values[i]) >= 0;
    for (size_t i = 0; i < N; ++i)
        ClearListCtrl(panel, read[i].iControl);
    for (const WordRing &r : fill) {
        const int count = iRingItemCount(r.eRing);
        for (int k = 0; k < count; ++k) {
            char label[64];
            int value;
            ItemLabel(resourceId, r, k, language, label, sizeof label, &value);
            InsertListItem(panel, r.iControl, -1, label, value);
        }
    }
    for (size_t i = 0; i < N; ++i)
        if (held[i])
            SetCtrlVal(panel, read[i].iControl, values[i]);
}

}  // namespace

void SensorItmeUpdate(void)
{
    RefillPage(iDisplayPl[PAGE_SENSORS], PNL_SENSORS, astSensorsRead, astSensorsFill);
}

void SwtoGasItmeUpdate(void)
{
    RefillPage(iDisplayPl[PAGE_CHANGEOVER], PNL_CHANGEOVER, astChangeoverRead, astChangeoverFill);
}

void DiagrpItmeUpdte(void)
{
    const int panel = iDisplayPl[PAGE_DIAGNOSIS];
    const char *pattern =
        pcTextWord(TEXT_WORD_CYLINDER, PNL_DIAGNOSIS, DIAG_SIGNAL_SELECT, 0, ucLanguage.load());
    // The word with "{n}" split out: prefix, number, suffix.
    const std::string word = pattern ? pattern : "{n}";
    const std::string::size_type at = word.find("{n}");
    const std::string prefix = word.substr(0, at);
    const std::string suffix = at == std::string::npos ? "" : word.substr(at + 3);

    ModelHold hold;
    int value = 0;
    const bool held = GetCtrlVal(panel, DIAG_SIGNAL_SELECT, &value) >= 0;
    ClearListCtrl(panel, DIAG_SIGNAL_SELECT);
    for (int n = 1; n <= DIAG_CYLINDERS; ++n) {
        const std::string label = prefix + std::to_string(n) + suffix;
        InsertListItem(panel, DIAG_SIGNAL_SELECT, -1, label.c_str(), n);
    }
    SetCtrlVal(panel, DIAG_SIGNAL_SELECT, held ? value : 1);
}
