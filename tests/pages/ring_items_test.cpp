// Ring contents: item counts, labels and value codings.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pages/pages.h"

namespace {

// Checks the ring contents without any panel, straight from iRingItemCount and iRingItem. Counts
// come first, then chosen items with label and code, then properties that must hold across whole
// rings: no code twice, and codes that agree with the conversions used for stored words. The last
// test covers refused calls, which must leave the caller's buffers alone. Labels of
// language-dependent items are not in the ring data, and iRingItem reports them by returning 1
// with an empty label.
TEST(PagesRingItems, EachRingHoldsItsNumberOfItems)
{
    const std::pair<RingList, int> rows[] = {
        {RING_LAMBDA_TYPE, 4},          {RING_TEMP_SENSOR, 6},         {RING_MAP_SENSOR, 1},
        {RING_LEAK_DETECTOR, 2},        {RING_LEVEL_SENSOR, 8},        {RING_LEVEL_THRESHOLD, 50},
        {RING_INJECTOR_TYPE, 7},        {RING_DISPLACEMENT, 53},       {RING_CYLINDERS, 4},
        {RING_FUEL, 2},                 {RING_SWITCH_RPM, 30},         {RING_SWITCH_REDUCER_TEMP, 81},
        {RING_OVERLAP_TIME, 42},        {RING_SWITCH_PGAS_MIN, 45},    {RING_RETURN_REDUCER_TEMP, 101},
        {RING_RETURN_GAS_PRESSURE, 45}, {RING_YEAR, 16},               {RING_MONTH, 12},
        {RING_DAY, 31},                 {RING_MANAGE_CYLINDERS, 4},    {RING_COUNT, 11},
        {RING_SERIAL_MODE, 2},          {RING_RPM_SOURCE, 3},          {RING_PRESSURE_SENSOR, 2},
        {RING_LEAK_ALARM, 5},           {RING_INJECTION_TYPE, 2},      {RING_SWITCH_MODE, 2},
        {RING_SEQUENCE, 2},             {RING_BUZZER, 2},              {RING_CHECK_CAUTION, 15},
        {RING_USER_FUNCTION, 2},        {RING_MIN_IMPULSE, 32},        {RING_LESS_GAS_CAUTION, 2},
        {RING_IGNITION_TYPE, 2},
    };
    // A ring added to the enumeration without a row here stops the test at this point.
    ASSERT_EQ(int(sizeof rows / sizeof rows[0]), int(RING_LIST_COUNT));
    for (const auto &[ring, count] : rows)
        EXPECT_EQ(iRingItemCount(ring), count) << "ring " << ring;
    // The first number past the rings gives an error code and not a count of 0, so an unknown ring
    // differs from an empty one.
    EXPECT_EQ(iRingItemCount(RING_LIST_COUNT), kEeErrBadArgument);
}

struct Item {
    RingList ring;
    int index;
    const char *label;  // "" with word: the label comes from the text catalogue
    int value;
    // The expected return value of iRingItem: 0 when the label was filled in, 1 when it has to
    // come from the text catalogue.
    int word;
};

// The code often cannot be worked out from the index. In RING_OVERLAP_TIME, items 1 to 19 run from
// 10 to 100 ms, items 20 to 29 from 110 to 200 and items 30 to 41 from 250 to 800, so the step
// grows along the ring.
TEST(PagesRingItems, ItemsCarryTheEcuCodeAsValue)
{
    // Two codings round differently. A threshold is volts * 1023 / 5 rounded down: 1.3 V is 265.98
    // and becomes 265, 4.9 V is 1002.54 and becomes 1002. A minimal impulse is milliseconds *
    // 312.5 rounded to nearest with halves up: 1.0 ms is 312.5 and becomes 313, 1.3 ms is 406.25
    // and becomes 406. Reducer temperatures are degrees plus 20, and cylinders are a mask with one
    // bit each, so 4 is 15 and 8 is 255.
    const Item rows[] = {
        {RING_LAMBDA_TYPE, 3, "5.0 - 0.0V", 4, 0},
        {RING_TEMP_SENSOR, 0, "10.0K ohm", 0, 0},
        {RING_TEMP_SENSOR, 1, " 8.5K ohm", 605, 0},
        {RING_TEMP_SENSOR, 5, " 2.0K ohm", 242, 0},
        {RING_LEVEL_SENSOR, 2, "90-0 ohm", 21, 0},
        {RING_LEVEL_SENSOR, 7, "Generic", 19, 0},
        {RING_LEVEL_THRESHOLD, 0, "0.1V", 20, 0},
        {RING_LEVEL_THRESHOLD, 2, "0.3V", 61, 0},
        {RING_LEVEL_THRESHOLD, 9, "1.0V", 204, 0},
        {RING_LEVEL_THRESHOLD, 12, "1.3V", 265, 0},  // floor, not 266
        {RING_LEVEL_THRESHOLD, 19, "2.0V", 409, 0},
        {RING_LEVEL_THRESHOLD, 29, "3.0V", 613, 0},
        {RING_LEVEL_THRESHOLD, 39, "4.0V", 818, 0},
        {RING_LEVEL_THRESHOLD, 48, "4.9V", 1002, 0},
        {RING_LEVEL_THRESHOLD, 49, "5.0V", 1023, 0},
        {RING_INJECTOR_TYPE, 6, "Generic", 21, 0},
        {RING_DISPLACEMENT, 0, "800CC", 800, 0},
        {RING_DISPLACEMENT, 52, "6000CC", 6000, 0},
        {RING_CYLINDERS, 1, "4", 15, 0},
        {RING_CYLINDERS, 3, "8", 255, 0},
        {RING_FUEL, 1, "LPG", 2, 0},
        {RING_SWITCH_RPM, 0, "600", 600, 0},
        {RING_SWITCH_RPM, 29, "3500", 3500, 0},
        {RING_SWITCH_REDUCER_TEMP, 0, "20\u2103", 40, 0},
        {RING_SWITCH_REDUCER_TEMP, 80, "100\u2103", 120, 0},
        {RING_OVERLAP_TIME, 0, "0ms", 0, 0},
        {RING_OVERLAP_TIME, 1, "10ms", 10, 0},
        {RING_OVERLAP_TIME, 19, "100ms", 100, 0},
        {RING_OVERLAP_TIME, 20, "110ms", 110, 0},
        {RING_OVERLAP_TIME, 29, "200ms", 200, 0},
        {RING_OVERLAP_TIME, 30, "250ms", 250, 0},
        {RING_OVERLAP_TIME, 41, "800ms", 800, 0},
        {RING_SWITCH_PGAS_MIN, 44, "220KPa", 220, 0},
        {RING_RETURN_REDUCER_TEMP, 0, "0\u2103", 20, 0},
        {RING_RETURN_REDUCER_TEMP, 100, "100\u2103", 120, 0},
        {RING_RETURN_GAS_PRESSURE, 1, "5KPa", 5, 0},
        {RING_YEAR, 0, "2009", 9, 0},
        {RING_YEAR, 15, "2024", 24, 0},
        {RING_MONTH, 0, "\u4E00\u6708", 1, 0},
        {RING_MONTH, 11, "\u5341\u4E8C\u6708", 12, 0},
        {RING_DAY, 25, "26\u53F7", 26, 0},
        {RING_MANAGE_CYLINDERS, 2, "6\u7F38", 5, 0},
        {RING_MANAGE_CYLINDERS, 3, "8\u7F38", 6, 0},
        {RING_COUNT, 10, "10\u6B21", 10, 0},
        {RING_SERIAL_MODE, 1, "\u81EA\u52A8\u589E\u52A0", 1, 0},
        {RING_MIN_IMPULSE, 0, "0.0", 0, 0},
        {RING_MIN_IMPULSE, 1, "1.0ms", 313, 0},
        {RING_MIN_IMPULSE, 2, "1.1ms", 344, 0},
        {RING_MIN_IMPULSE, 4, "1.3ms", 406, 0},
        {RING_MIN_IMPULSE, 5, "1.4ms", 438, 0},
        {RING_MIN_IMPULSE, 31, "4.0ms", 1250, 0},
        {RING_RPM_SOURCE, 0, "", 2, 1},
        {RING_RPM_SOURCE, 2, "", 1, 1},
        {RING_LEAK_ALARM, 0, "", 0, 1},
        {RING_LEAK_ALARM, 1, "25%", 25, 0},
        {RING_LEAK_ALARM, 4, "", 100, 1},
        {RING_INJECTION_TYPE, 0, "", 11, 1},
        {RING_SEQUENCE, 0, "", 2, 1},
        {RING_CHECK_CAUTION, 0, "", 0, 1},
        {RING_CHECK_CAUTION, 5, "", 500, 1},
        {RING_CHECK_CAUTION, 6, "", 1000, 1},
        {RING_CHECK_CAUTION, 14, "", 5000, 1},
        {RING_USER_FUNCTION, 1, "1", 1, 0},
        {RING_IGNITION_TYPE, 0, "", 4, 1},
    };
    for (const Item &it : rows) {
        // Starts as text, so that an empty label must really have been written to match.
        char label[RING_LABEL_SIZE] = "x";
        int value = -999;
        EXPECT_EQ(iRingItem(it.ring, it.index, label, sizeof label, &value), it.word)
            << "ring " << it.ring << " item " << it.index;
        EXPECT_STREQ(label, it.label) << "ring " << it.ring << " item " << it.index;
        EXPECT_EQ(value, it.value) << "ring " << it.ring << " item " << it.index;
    }
}

TEST(PagesRingItems, ValuesAreUniqueWithinEachRing)
{
    for (int r = 0; r < RING_LIST_COUNT; ++r) {
        // A fresh set for each ring: the same code may occur in different rings, but within one
        // ring a repeated code would leave SetCtrlVal unable to tell two items apart.
        std::set<int> values;
        for (int i = 0; i < iRingItemCount(RingList(r)); ++i) {
            char label[RING_LABEL_SIZE];
            int value;
            // Both 0 and 1 are successes here; errors are negative.
            ASSERT_GE(iRingItem(RingList(r), i, label, sizeof label, &value), 0);
            // The second part of the result of insert is false when the value was already in the
            // set.
            EXPECT_TRUE(values.insert(value).second) << "ring " << r << " item " << i;
        }
    }
}

// The minimal impulse ring codes milliseconds in ticks exactly as the stored form does.
TEST(PagesRingItems, MinimalImpulseItemsAreTheirLabelInTicks)
{
    // Starts at 1, so the item labelled 0.0 with code 0 is not part of this check.
    for (int i = 1; i < iRingItemCount(RING_MIN_IMPULSE); ++i) {
        char label[RING_LABEL_SIZE];
        int value;
        ASSERT_EQ(iRingItem(RING_MIN_IMPULSE, i, label, sizeof label, &value), 0);
        unsigned word = 0;
        // std::stof reads the number and stops at the letters, so "1.4ms" gives 1.4. In single
        // precision that is slightly less than 1.4 and the product slightly less than 437.5, yet
        // the word must be 438 as in the ring.
        ASSERT_EQ(iEeWordFromShown(EE_FORM_TICKS, std::stof(label), &word), kEeOk);
        EXPECT_EQ(int(word), value) << label;
    }
}

// The ADC stored form and the threshold ring agree on every item: its volts
// are the item's word, and the word shows as the item's volts.
TEST(PagesRingItems, ThresholdItemsAreTheirVoltsInTheAdcForm)
{
    for (int i = 0; i < iRingItemCount(RING_LEVEL_THRESHOLD); ++i) {
        char label[RING_LABEL_SIZE];
        int value;
        ASSERT_EQ(iRingItem(RING_LEVEL_THRESHOLD, i, label, sizeof label, &value), 0);
        unsigned word = 0;
        ASSERT_EQ(iEeWordFromShown(EE_FORM_ADC, std::stof(label), &word), kEeOk);
        EXPECT_EQ(int(word), value) << label;
        EXPECT_EQ(float(fEeShownFromWord(EE_FORM_ADC, unsigned(value))), std::stof(label))
            << label;
    }
}

TEST(PagesRingItems, BadArgumentsWriteNothing)
{
    // Both outputs start with known contents, which the last two checks expect to find unchanged
    // after the refused calls.
    char label[RING_LABEL_SIZE] = "keep";
    int value = 7;
    // The fuel ring has two items, so index 2 is the first one past its end.
    EXPECT_LT(iRingItem(RING_FUEL, 2, label, sizeof label, &value), 0);
    EXPECT_LT(iRingItem(RING_FUEL, -1, label, sizeof label, &value), 0);
    EXPECT_LT(iRingItem(RING_LIST_COUNT, 0, label, sizeof label, &value), 0);
    EXPECT_LT(iRingItem(RING_FUEL, 0, nullptr, 8, &value), 0);
    EXPECT_LT(iRingItem(RING_FUEL, 0, label, sizeof label, nullptr), 0);
    // The buffer itself has room; the size passed in is what must be respected. Six characters and
    // the terminating zero need 7, and a label that does not fit is refused rather than cut short.
    EXPECT_LT(iRingItem(RING_DISPLACEMENT, 52, label, 6, &value), 0);  // "6000CC" needs 7
    EXPECT_STREQ(label, "keep");
    EXPECT_EQ(value, 7);
}

}  // namespace
