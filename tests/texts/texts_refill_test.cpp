// The refill of the word rings: items in the current language with the
// values of the settings pages, and every ring keeping its setting.
#include "texts_support.h"

#include <atomic>
#include <thread>

#include "pages/pages.h"
#include "platform/ui/ui.h"
#include "texts/texts.h"

namespace {

using namespace textstest;

constexpr unsigned char kCodes[TEXT_LANGUAGES] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

// Ties a ring on a page to the item list it is filled from. The page is kept as an index because
// the panel handle behind it changes with each SetUp.
struct Ring {
    int page;      // index of iDisplayPl
    int resource;  // PNL_
    int control;
    RingList list;
};
// Control ids must stay within the 21 controls SetUp makes per page; the highest here is 18. The
// cylinder ring of the diagnosis page is not in the table, so the tests check it by itself.
const Ring kRings[] = {
    {PAGE_SENSORS, PNL_SENSORS, 6, RING_RPM_SOURCE},
    {PAGE_SENSORS, PNL_SENSORS, 8, RING_PRESSURE_SENSOR},
    {PAGE_SENSORS, PNL_SENSORS, 10, RING_LEAK_ALARM},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 7, RING_INJECTION_TYPE},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 8, RING_SWITCH_MODE},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 13, RING_SEQUENCE},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 18, RING_BUZZER},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 15, RING_CHECK_CAUTION},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 14, RING_USER_FUNCTION},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 4, RING_MIN_IMPULSE},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 16, RING_LESS_GAS_CAUTION},
    {PAGE_CHANGEOVER, PNL_CHANGEOVER, 6, RING_IGNITION_TYPE},
};

class RingRefill : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTestReset();
        // Must come before the panels are made: it sets every entry of iDisplayPl to -1 and would
        // wipe the new handles.
        ForgetPanels();
        iDisplayPl[PAGE_SENSORS] = PanelOfControls(CTRL_RING, 21);
        iDisplayPl[PAGE_CHANGEOVER] = PanelOfControls(CTRL_RING, 21);
        iDisplayPl[PAGE_DIAGNOSIS] = PanelOfControls(CTRL_RING, 12);
        ucLanguage.store(LANG_ENGLISH);
    }
    void RefillAll()
    {
        SensorItmeUpdate();
        SwtoGasItmeUpdate();
        DiagrpItmeUpdte();
    }
    // A failed read marks the test as failed with the control id but still returns, giving -1 if
    // nothing was written.
    static int Value(int page, int control)
    {
        int v = -1;
        EXPECT_GE(GetCtrlVal(iDisplayPl[page], control, &v), 0) << control;
        return v;
    }
    // Goes from the selected index to its label, so it gives the text of the current selection,
    // not of a fixed item.
    static std::string Shown(int page, int control)
    {
        int index = -1;
        char label[128] = "";
        GetCtrlIndex(iDisplayPl[page], control, &index);
        GetLabelFromIndex(iDisplayPl[page], control, index, label);
        return label;
    }
    // Label and value pairs in ring order. If the count cannot be read, n stays 0 and the list is
    // empty, which the size checks of the callers catch.
    static std::vector<std::pair<std::string, int>> Items(int page, int control)
    {
        std::vector<std::pair<std::string, int>> items;
        int n = 0;
        GetNumListItems(iDisplayPl[page], control, &n);
        for (int i = 0; i < n; ++i) {
            char label[128] = "";
            int v = 0;
            GetLabelFromIndex(iDisplayPl[page], control, i, label);
            GetValueFromIndex(iDisplayPl[page], control, i, &v);
            items.emplace_back(label, v);
        }
        return items;
    }
};

TEST_F(RingRefill, EmptyRingsGetTheirItemsAndShowTheFirst)
{
    RefillAll();
    for (const Ring &r : kRings) {
        const auto items = Items(r.page, r.control);
        // An assertion that stops the test, since items is indexed right after it.
        ASSERT_EQ(static_cast<int>(items.size()), iRingItemCount(r.list)) << r.control;
        EXPECT_EQ(Value(r.page, r.control), items[0].second) << r.control;
    }
    EXPECT_EQ(Value(PAGE_DIAGNOSIS, DIAG_SIGNAL_SELECT), 1);
    EXPECT_EQ(Shown(PAGE_DIAGNOSIS, DIAG_SIGNAL_SELECT), "Cylinder 1");
    const auto caution = Items(PAGE_CHANGEOVER, 15);
    EXPECT_EQ(caution[0], std::make_pair(std::string("Disable"), 0));
    EXPECT_EQ(caution[1], std::make_pair(std::string("100Hour"), 100));
    EXPECT_EQ(caution[14], std::make_pair(std::string("5000Hour"), 5000));
    // Value and label need not carry the same number: the item labelled 1.3ms has the value 406.
    const auto impulse = Items(PAGE_CHANGEOVER, 4);
    EXPECT_EQ(impulse[0], std::make_pair(std::string("0.0"), 0));
    EXPECT_EQ(impulse[4], std::make_pair(std::string("1.3ms"), 406));
}

TEST_F(RingRefill, EveryLanguageHasAWordForEveryItemAndTheSameValues)
{
    // The rings are not emptied between languages. From the second code on, a refill that appended
    // instead of replacing would fail the count check.
    for (unsigned char code : kCodes) {
        ucLanguage.store(code);
        RefillAll();
        for (const Ring &r : kRings) {
            const auto items = Items(r.page, r.control);
            ASSERT_EQ(static_cast<int>(items.size()), iRingItemCount(r.list));
            for (int i = 0; i < static_cast<int>(items.size()); ++i) {
                char label[64];
                int value;
                // A result of 1 marks an item whose label is a word of the language; only presence
                // is checked for it. For other items the label written here is the exact text
                // expected.
                const int word = iRingItem(r.list, i, label, sizeof label, &value);
                EXPECT_EQ(items[static_cast<size_t>(i)].second, value);
                if (word == 1) {
                    // A word: present, and not just the number.
                    EXPECT_NE(items[static_cast<size_t>(i)].first, "") << r.control << " " << value;
                    // For the value 1500 a bare "1500" fails, while a label such as "1500 ore"
                    // passes.
                    EXPECT_NE(items[static_cast<size_t>(i)].first, std::to_string(value))
                        << "language " << int(code) << " ring " << r.control;
                } else {
                    EXPECT_EQ(items[static_cast<size_t>(i)].first, label);
                }
            }
        }
        const auto cylinders = Items(PAGE_DIAGNOSIS, DIAG_SIGNAL_SELECT);
        ASSERT_EQ(cylinders.size(), 8u);
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(cylinders[static_cast<size_t>(n - 1)].second, n);
    }
}

TEST_F(RingRefill, SettingsStayAcrossAChangeOfLanguage)
{
    RefillAll();
    // The values 406, 1500 and 5 are not those of the first items (0, 0 and 1), so a refill that
    // fell back to the first item would be noticed.
    SetCtrlVal(iDisplayPl[PAGE_SENSORS], 8, 2);       // Absolute
    SetCtrlVal(iDisplayPl[PAGE_CHANGEOVER], 4, 406);  // 1.3ms
    SetCtrlVal(iDisplayPl[PAGE_CHANGEOVER], 15, 1500);
    SetCtrlVal(iDisplayPl[PAGE_CHANGEOVER], 6, 2);    // Group
    SetCtrlVal(iDisplayPl[PAGE_DIAGNOSIS], DIAG_SIGNAL_SELECT, 5);

    ucLanguage.store(LANG_ITALIAN);
    RefillAll();
    EXPECT_EQ(Value(PAGE_SENSORS, 8), 2);
    EXPECT_EQ(Shown(PAGE_SENSORS, 8), "Assoluto");
    EXPECT_EQ(Value(PAGE_CHANGEOVER, 4), 406);
    EXPECT_EQ(Shown(PAGE_CHANGEOVER, 4), "1.3ms");
    EXPECT_EQ(Value(PAGE_CHANGEOVER, 15), 1500);
    EXPECT_EQ(Shown(PAGE_CHANGEOVER, 15), "1500 ore");
    EXPECT_EQ(Value(PAGE_CHANGEOVER, 6), 2);
    EXPECT_EQ(Value(PAGE_DIAGNOSIS, DIAG_SIGNAL_SELECT), 5);
    EXPECT_EQ(Shown(PAGE_DIAGNOSIS, DIAG_SIGNAL_SELECT), "Cilindri 5");

    ucLanguage.store(LANG_CZECH);
    RefillAll();
    // The trailing space here and the double space in the next label are part of the expected
    // text.
    EXPECT_EQ(Shown(PAGE_SENSORS, 8), "Absolutní ");
    EXPECT_EQ(Shown(PAGE_DIAGNOSIS, DIAG_SIGNAL_SELECT), "Válec  5");
}

TEST_F(RingRefill, CodesWithoutTextsOfTheirOwnGetTheChineseLabels)
{
    // 5 is the gap inside kCodes, 12 is the first code past its end and 200 lies far beyond.
    for (unsigned char code : {5, 12, 200}) {
        ucLanguage.store(code);
        RefillAll();
        SetCtrlVal(iDisplayPl[PAGE_SENSORS], 8, 2);
        EXPECT_EQ(Shown(PAGE_SENSORS, 8), "绝对压力") << int(code);
        EXPECT_EQ(Shown(PAGE_DIAGNOSIS, DIAG_SIGNAL_SELECT), "第 1 缸") << int(code);
        SetCtrlVal(iDisplayPl[PAGE_CHANGEOVER], 15, 0);
        EXPECT_EQ(Shown(PAGE_CHANGEOVER, 15), " 禁止提示 ");
    }
}

TEST_F(RingRefill, FrenchBuzzerAndLessGasRingsDiffer)
{
    ucLanguage.store(LANG_FRENCH);
    RefillAll();
    const auto buzzer = Items(PAGE_CHANGEOVER, 18);
    const auto lessGas = Items(PAGE_CHANGEOVER, 16);
    EXPECT_EQ(buzzer[0].first, "Rendre infirmes");
    // The two rings share their first French label but not the second, so filling both from one
    // list would fail here.
    EXPECT_EQ(buzzer[1].first, "Enable");
    EXPECT_EQ(lessGas[0].first, "Rendre infirmes");
    EXPECT_EQ(lessGas[1].first, "Permettre");
}

// A page reply that sets a ring from another thread while refills run is
// never undone: the last value written is the value shown afterwards.
TEST_F(RingRefill, AReplyDuringARefillIsKept)
{
    // The items must exist before the thread starts selecting the values 1 and 2.
    RefillAll();
    std::atomic<bool> done{false};
    std::thread reply([&] {
        for (int i = 0; i < 200; ++i)
            SetCtrlVal(iDisplayPl[PAGE_SENSORS], 8, i % 2 == 0 ? 1 : 2);
        done.store(true);
    });
    int passes = 0;
    // Runs until the writer has finished, and at least 10 times even if the writer is quicker than
    // that.
    while (!done.load() || passes < 10) {
        SensorItmeUpdate();
        ++passes;
    }
    // Joining first puts the last write before the final refill, which then has to keep it.
    reply.join();
    SensorItmeUpdate();
    EXPECT_EQ(Value(PAGE_SENSORS, 8), 2);  // the last write: i = 199
}

}  // namespace
