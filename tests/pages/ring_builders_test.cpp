// The item builders on pages loaded from a test resource file.
#include <gtest/gtest.h>

#include <string>

#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"

namespace {

// Runs the page builders on panels loaded from a test resource and checks what a user would find
// in each ring: the number of items, the selected value, and some labels and codes. Each test
// loads its own panel after a reset, calls one builder and reads the controls back through the
// small helpers of the fixture. The value of an item is its code and not its position, so value
// and index are read by separate helpers.
const char *const kUir = ZORV_SOURCE_DIR "/tests/pages/pages_test.uir";

class PagesRingBuilders : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(UiTestReset(), 0); }

    int Load(int resourceId)
    {
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failure the caller goes on with the bad handle.
        int panel = LoadPanel(0, kUir, resourceId);
        EXPECT_GT(panel, 0) << UirGetLastError();
        return panel;
    }

    static int Count(int panel, int control)
    {
        int n = -1;
        EXPECT_EQ(GetNumListItems(panel, control, &n), 0) << "control " << control;
        return n;
    }
    static int Value(int panel, int control)
    {
        // An unlikely start value, so that a failed read is not taken for a real code such as 0 or
        // -1.
        int v = -12345;
        EXPECT_EQ(GetCtrlVal(panel, control, &v), 0) << "control " << control;
        return v;
    }
    static std::string Label(int panel, int control, int index)
    {
        char buf[64] = "";
        EXPECT_EQ(GetLabelFromIndex(panel, control, index, buf), 0) << "control " << control;
        return buf;
    }
    static int ValueAt(int panel, int control, int index)
    {
        int v = -12345;
        EXPECT_EQ(GetValueFromIndex(panel, control, index, &v), 0) << "control " << control;
        return v;
    }
};

struct RingShown {
    int control;
    int count;
    int value;  // shown before any reply
};

TEST_F(PagesRingBuilders, SensorsRingsHoldTheirCodedItemsAndGenericRingsAreEmptied)
{
    const int p = Load(21);
    SensorItemAddOn(p);
    // Each row gives control, number of items and selected value. The value need not be that of
    // the first item: the four threshold rings start at 20, the code of 0.1V, and the ring with a
    // single item at 1.
    const RingShown rows[] = {{2, 4, 1},  {3, 4, 1},   {4, 6, 0},   {5, 6, 0},  {7, 1, 1},
                              {9, 2, 1},  {11, 8, 1},  {16, 50, 20}, {15, 50, 20}, {14, 50, 20},
                              {13, 50, 20}, {12, 7, 1}};
    for (const RingShown &r : rows) {
        EXPECT_EQ(Count(p, r.control), r.count) << "control " << r.control;
        EXPECT_EQ(Value(p, r.control), r.value) << "control " << r.control;
    }
    EXPECT_EQ(Label(p, 4, 1), " 8.5K ohm");
    EXPECT_EQ(ValueAt(p, 4, 1), 605);
    EXPECT_EQ(Label(p, 16, 12), "1.3V");
    EXPECT_EQ(ValueAt(p, 16, 12), 265);
    EXPECT_EQ(ValueAt(p, 13, 49), 1023);
    EXPECT_EQ(Label(p, 12, 6), "Generic");
    EXPECT_EQ(ValueAt(p, 12, 6), 21);
    // The old item of the resource file is gone.
    EXPECT_LT(SetCtrlVal(p, 12, 99), 0);
    EXPECT_EQ(Count(p, 18), 0);
    EXPECT_EQ(Count(p, 21), 0);
    // The language rings stay for the language pass.
    EXPECT_EQ(Count(p, 6), 0);
    EXPECT_EQ(Count(p, 8), 0);
    EXPECT_EQ(Count(p, 10), 0);
}

TEST_F(PagesRingBuilders, ChangeOverRingsStartAtFourCylindersAndTheirFirstItems)
{
    const int p = Load(25);
    SwtoGasItemAddOn(p);
    // Value 15 in control 5 is the code for four cylinders, not a count. The displacement ring
    // runs from 800 to 6000 in steps of 100, which makes 53 items.
    const RingShown rows[] = {{11, 53, 800}, {5, 4, 15},  {3, 2, 1},   {17, 30, 600},
                              {9, 81, 40},   {10, 42, 0}, {19, 45, 0}};
    for (const RingShown &r : rows) {
        EXPECT_EQ(Count(p, r.control), r.count) << "control " << r.control;
        EXPECT_EQ(Value(p, r.control), r.value) << "control " << r.control;
    }
    EXPECT_EQ(Label(p, 9, 0), "20\u2103");
    EXPECT_EQ(Label(p, 10, 41), "800ms");
    // A displacement no item carries leaves the ring as it was.
    EXPECT_LT(SetCtrlVal(p, 11, 850), 0);
    EXPECT_EQ(Value(p, 11), 800);
    // Building again does not add items twice.
    SwtoGasItemAddOn(p);
    // Had the second build appended to the ring, the count would be 106.
    EXPECT_EQ(Count(p, 11), 53);
}

TEST_F(PagesRingBuilders, GasPetrolPageGetsItsStartValues)
{
    const int p = Load(27);
    SwToPetrolItemAddOn(p);
    EXPECT_EQ(Value(p, 14), 800);
    EXPECT_EQ(Value(p, 15), 3500);
    EXPECT_EQ(Value(p, 11), 5);
    EXPECT_EQ(Value(p, 8), 1);
    EXPECT_EQ(Value(p, 9), 0);
    EXPECT_EQ(Value(p, 10), 0);
    for (int c : {14, 15, 11}) {
        int a = -1;
        EXPECT_EQ(GetCtrlAttribute(p, c, 840, &a), 0);
        EXPECT_EQ(a, 1) << "control " << c;
    }
    // One item for each degree from 0 to 100, coded as the temperature plus 20, so the first item
    // has the value 20.
    EXPECT_EQ(Count(p, 12), 101);
    EXPECT_EQ(Value(p, 12), 20);  // 0 degrees
    EXPECT_EQ(Label(p, 12, 100), "100\u2103");
    EXPECT_EQ(Count(p, 13), 45);
    // The last of 45 items in steps of 5 from 0: 44 * 5 = 220.
    EXPECT_EQ(ValueAt(p, 13, 44), 220);
}

TEST_F(PagesRingBuilders, ProductionRecordStartsAtItsValuesAndCodesCylinders)
{
    const int p = Load(15);
    ManageItemAddOn(p);
    // Years are coded by their last two digits, so 9 stands for 2009; months and days are coded by
    // their own number.
    const RingShown rows[] = {{9, 16, 9}, {3, 12, 8}, {2, 31, 26}, {8, 4, 4}, {5, 11, 0}, {4, 2, 0}};
    for (const RingShown &r : rows) {
        EXPECT_EQ(Count(p, r.control), r.count) << "control " << r.control;
        EXPECT_EQ(Value(p, r.control), r.value) << "control " << r.control;
    }
    EXPECT_EQ(Value(p, 22), 1);
    EXPECT_EQ(Label(p, 9, 0), "2009");
    EXPECT_EQ(Label(p, 3, 7), "\u516B\u6708");
    // Selected by position, since the code differs from the label: eight cylinders are 6 here and
    // six cylinders are 5.
    ASSERT_EQ(SetCtrlIndex(p, 8, 3), 0);  // "8缸"
    EXPECT_EQ(Value(p, 8), 6);
    ASSERT_EQ(SetCtrlIndex(p, 8, 2), 0);  // "6缸"
    EXPECT_EQ(Value(p, 8), 5);
}

TEST_F(PagesRingBuilders, LanguageRingsAreNotFilledHere)
{
    const int p = Load(21);
    // The item is put in first so that a refused fill can be told from one that clears the ring:
    // the count must stay 1.
    ASSERT_EQ(InsertListItem(p, 6, -1, "Coil standard", 2), 0);
    EXPECT_EQ(iRingFill(p, 6, RING_RPM_SOURCE), kEeErrBadArgument);
    EXPECT_EQ(Count(p, 6), 1);
    // RING_LIST_COUNT is one past the last ring and must be refused like a language ring.
    EXPECT_EQ(iRingFill(p, 6, RING_LIST_COUNT), kEeErrBadArgument);
    EXPECT_LT(iRingFill(p, 99, RING_FUEL), 0);  // no such control
}

}  // namespace
