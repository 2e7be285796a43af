// Values and attributes of controls: typed conversion, refused values,
// rings, text boxes, labels and stale handles.
#include <cmath>
#include <cstring>

#include "tests/ui/ui_fixture.h"

using namespace uitest;

namespace {

// Drives the calls that set and read controls, panels, menus and fonts, and compares both the
// status returned and the value read back. SetUp loads panel 14 afresh for each test and keeps its
// handle in main_, so a test may change or discard that panel without touching the next one. The
// control ids and start values expected here come from the example resource file, so an edit there
// has to be carried over into these tests. Where a set is refused, the tests read the value again
// to show that the old one stayed.
class UiValues : public UiTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so that main_ is a handle from the state it leaves and not
        // from before it.
        UiTest::SetUp();
        main_ = Load(14);
    }
    int main_ = 0;
};

TEST_F(UiValues, LoadedPanelCarriesTheResourceFilesSettings)
{
    char buf[64];
    ASSERT_EQ(GetPanelAttribute(main_, ATTR_TITLE, buf), kUiOk);
    EXPECT_STREQ(buf, "Example main window");
    int v;
    EXPECT_EQ(GetPanelAttribute(main_, ATTR_VISIBLE, &v), kUiOk);
    EXPECT_EQ(v, 0) << "a loaded panel starts hidden";
    EXPECT_EQ(GetPanelAttribute(main_, ATTR_BACKCOLOR, &v), kUiOk);
    EXPECT_EQ(v, 0xCDB5CD);
    EXPECT_EQ(GetPanelAttribute(main_, ATTR_RESOURCE_ID, &v), kUiOk);
    EXPECT_EQ(v, 14);
    // An attribute without a name here is read by its bare number, through the same call as the
    // named ones.
    EXPECT_EQ(GetPanelAttribute(main_, 618, &v), kUiOk);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(GetCtrlAttribute(main_, 2, ATTR_DATA_TYPE, &v), kUiOk);
    EXPECT_EQ(v, VAL_UNSIGNED_INTEGER);
    EXPECT_EQ(GetCtrlAttribute(main_, 2, ATTR_CTRL_MODE, &v), kUiOk);
    EXPECT_EQ(v, VAL_INDICATOR);
    EXPECT_EQ(GetCtrlAttribute(main_, 2, ATTR_CONSTANT_NAME, buf), kUiOk);
    EXPECT_STREQ(buf, "MAIN_RPM");
    EXPECT_EQ(GetCtrlAttribute(main_, 20, ATTR_CALLBACK_NAME, buf), kUiOk);
    EXPECT_STREQ(buf, "MS_V_CALLBACK");
    // The interval is read through a double and the flags and colours through an int: the pointer
    // has to suit the attribute. 0.5 is exact in binary, so nothing is lost in the round trip.
    double interval;
    EXPECT_EQ(GetCtrlAttribute(main_, 20, ATTR_INTERVAL, &interval), kUiOk);
    EXPECT_DOUBLE_EQ(interval, 0.5);
    EXPECT_EQ(GetCtrlAttribute(main_, 11, 920, &v), kUiOk);
    EXPECT_EQ(v, 0xFF0000);
    // Control 4 holds a char, as the number cases below show. Read through an int it must keep its
    // sign: -20, not 236.
    int temp;
    EXPECT_EQ(GetCtrlVal(main_, 4, &temp), kUiOk);
    EXPECT_EQ(temp, -20);
}

// One set followed by one read. readBack is what the control holds afterwards whether or not the
// set was taken, so a refused row repeats the value that stood before it.
struct NumberCase {
    const char *what;
    int control;
    double set;
    int status;
    double readBack;
};

TEST_F(UiValues, NumbersConvertToTheControlsDataTypeOrAreRefused)
{
    // The rows run in order on one panel, so later ones lean on earlier ones: control 2 is still
    // 3000 after 10001 and -1 are refused, and control 5 is still 0 after NAN because the row
    // before coerced -3 to 0. Moving or removing a row changes what the next rows for that control
    // must expect. Control 2 refuses what lies outside its range, while control 5 pulls it to the
    // nearest limit, 250 to 100. No row sets control 23 successfully, so its 1 is the value it was
    // loaded with.
    const NumberCase cases[] = {
        {"unsigned int takes an int", 2, 3000, kUiOk, 3000},
        {"unsigned int rounds a double", 2, 2999.6, kUiOk, 3000},
        {"refused above the range", 2, 10001, kUiErrOutOfRange, 3000},
        {"refused below the type", 2, -1, kUiErrOutOfRange, 3000},
        {"float keeps single precision", 3, 2.3, kUiOk, static_cast<double>(2.3f)},
        {"char takes -76", 4, -76, kUiOk, -76},
        {"char refuses 200", 4, 200, kUiErrOutOfRange, -76},
        {"coerced into the range", 5, 250, kUiOk, 100},
        {"coerced from below", 5, -3, kUiOk, 0},
        {"not a number", 5, NAN, kUiErrOutOfRange, 0},
        {"progress bar range", 23, 16, kUiErrOutOfRange, 1},
    };
    for (const NumberCase &c : cases) {
        EXPECT_EQ(SetCtrlVal(main_, c.control, c.set), c.status) << c.what;
        double got;
        // Fatal on failure, because got has no value of its own to compare if the read did not
        // write one.
        ASSERT_EQ(GetCtrlVal(main_, c.control, &got), kUiOk) << c.what;
        // Exact comparison is meant: the expected numbers are what the control's own type can
        // hold. The float row therefore expects 2.3f widened to double, about 2.29999995, and not
        // 2.3.
        EXPECT_EQ(got, c.readBack) << c.what;
    }
}

TEST_F(UiValues, SinglePrecisionReadOutTimesHundredTruncatesBelowTheDecimal)
{
    ASSERT_EQ(SetCtrlVal(main_, 3, 2.30), kUiOk);
    float f;
    ASSERT_EQ(GetCtrlVal(main_, 3, &f), kUiOk);
    // The widening to double before the multiplication matters: in float arithmetic the product
    // would round up to 230 and hide the loss.
    EXPECT_EQ(static_cast<unsigned>(static_cast<double>(f) * 100.0), 229u);
    ASSERT_EQ(SetCtrlVal(main_, 3, 2.50), kUiOk);
    ASSERT_EQ(GetCtrlVal(main_, 3, &f), kUiOk);
    EXPECT_EQ(static_cast<unsigned>(static_cast<double>(f) * 100.0), 250u);
}

TEST_F(UiValues, StringsAndNumbersDoNotMix)
{
    // Digits in a text are not parsed: the kind of the argument decides, not whether it could be
    // converted.
    EXPECT_EQ(SetCtrlVal(main_, 5, "12"), kUiErrTypeMismatch);
    EXPECT_EQ(SetCtrlVal(main_, 6, 12), kUiErrTypeMismatch);
    int v;
    EXPECT_EQ(GetCtrlVal(main_, 5, &v), kUiOk);
    // 50 is the start value from the file, so the refused text left the control as it was.
    EXPECT_EQ(v, 50);
    char buf[32];
    // Reading is as strict as writing: a number is not formatted into a text buffer.
    EXPECT_EQ(GetCtrlVal(main_, 5, buf), kUiErrTypeMismatch);
    EXPECT_EQ(GetCtrlVal(main_, 6, buf), kUiOk);
    EXPECT_STREQ(buf, "Zorv");
    EXPECT_EQ(SetCtrlVal(main_, 8, 1), kUiErrBadAttribute) << "a command button has no value";
}

TEST_F(UiValues, ATextTooLongForTheBufferIsCutAndReported)
{
    ASSERT_EQ(SetCtrlVal(main_, 6, "abcdefghij"), kUiOk);
    // No length is passed with this array, yet the text is cut to fit it: five bytes hold four
    // characters and the terminating zero, so "abcdefghij" comes back as "abcd" together with a
    // status that tells of the cut.
    char small[5];
    EXPECT_EQ(GetCtrlVal(main_, 6, small), kUiErrTruncated);
    EXPECT_STREQ(small, "abcd");
    // A size of zero leaves no room even for the terminator, so it counts as a bad argument and
    // not as a cut text.
    EXPECT_EQ(GetCtrlVal(main_, 6, small, 0), kUiErrBadArgument);
}

// Ring 13 has the value 1 at index 0 and the value 2, labelled LPG, at index 1. As value and index
// differ by one, a call that mixed them up would show here.
TEST_F(UiValues, RingIsSetByValueAndRefusesAValueNoItemCarries)
{
    int v;
    ASSERT_EQ(GetCtrlVal(main_, 13, &v), kUiOk);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(SetCtrlVal(main_, 13, 1), kUiOk);
    EXPECT_EQ(SetCtrlVal(main_, 13, 7), kUiErrNoSuchItem);
    ASSERT_EQ(GetCtrlVal(main_, 13, &v), kUiOk);
    EXPECT_EQ(v, 1) << "a refused value keeps the old one";
    int index;
    ASSERT_EQ(GetCtrlIndex(main_, 13, &index), kUiOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(SetCtrlIndex(main_, 13, 1), kUiOk);
    // Indexes start at zero, so with items at 0 and 1 the index 2 is already past the end.
    EXPECT_EQ(SetCtrlIndex(main_, 13, 2), kUiErrNoSuchItem);
    char label[16];
    ASSERT_EQ(GetLabelFromIndex(main_, 13, 1, label), kUiOk);
    EXPECT_STREQ(label, "LPG");
    ASSERT_EQ(GetValueFromIndex(main_, 13, 0, &v), kUiOk);
    EXPECT_EQ(v, 1);
    // Here the output pointer stands before the value looked up, whereas GetValueFromIndex takes
    // its output last.
    ASSERT_EQ(GetIndexFromValue(main_, 13, &index, 2), kUiOk);
    EXPECT_EQ(index, 1);
}

TEST_F(UiValues, AnEmptyRingFailsToReadAndTakesItsFirstItemWhenFilled)
{
    // 99 and -1 are marks that no call here should return, so a write on a failed read would be
    // seen.
    int v = 99, n = -1;
    EXPECT_EQ(GetCtrlVal(main_, 15, &v), kUiErrNoSuchItem);
    EXPECT_EQ(v, 99) << "nothing written on failure";
    EXPECT_EQ(GetCtrlIndex(main_, 15, &v), kUiErrNoSuchItem);
    // Position -1 appends. k runs from 20 to 60, which makes 41 items with the values 200 to 600
    // in steps of 10.
    for (int k = 20; k <= 60; ++k)
        ASSERT_EQ(InsertListItem(main_, 15, -1, (std::to_string(k / 10.0) + "ms").c_str(), k * 10), kUiOk);
    ASSERT_EQ(GetNumListItems(main_, 15, &n), kUiOk);
    EXPECT_EQ(n, 41);
    ASSERT_EQ(GetCtrlVal(main_, 15, &v), kUiOk);
    // No value was set after the filling, so the ring stands on its first item: k = 20 gives 200.
    EXPECT_EQ(v, 200);
    ASSERT_EQ(SetCtrlVal(main_, 15, 300), kUiOk);
    // Removes the five items 200 to 240. The item 300 moves from index 10 to index 5, so the ring
    // must follow the item and not keep the old index.
    ASSERT_EQ(DeleteListItem(main_, 15, 0, 5), kUiOk);
    ASSERT_EQ(GetCtrlVal(main_, 15, &v), kUiOk);
    EXPECT_EQ(v, 300) << "deleting items before the current one keeps it";
    ASSERT_EQ(ClearListCtrl(main_, 15), kUiOk);
    // Clearing leaves no current item, and reading fails again just as it did before the ring was
    // filled.
    EXPECT_EQ(GetCtrlVal(main_, 15, &v), kUiErrNoSuchItem);
    EXPECT_EQ(InsertListItem(main_, 15, 3, "x", 1), kUiErrNoSuchItem) << "past the end";
    // Position -1 is valid, so it is the text given as an item value that is refused: this ring's
    // items carry numbers.
    EXPECT_EQ(InsertListItem(main_, 15, -1, "x", "text"), kUiErrTypeMismatch);
}

TEST_F(UiValues, BinaryControlsHoldZeroOrOne)
{
    int v;
    // 0x40 has its lowest bit clear, so a control that merely kept that bit would read 0. It has
    // to read 1.
    ASSERT_EQ(SetCtrlVal(main_, 12, 0x40), kUiOk);
    ASSERT_EQ(GetCtrlVal(main_, 12, &v), kUiOk);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(SetCtrlVal(main_, 12, 0), kUiOk);
    ASSERT_EQ(GetCtrlVal(main_, 12, &v), kUiOk);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(GetCtrlVal(main_, 10, &v), kUiOk);
    EXPECT_EQ(v, 1) << "the file's start value";
}

TEST_F(UiValues, TextBoxLinesAreReplacedAppendedAndScrolled)
{
    int n;
    ASSERT_EQ(GetNumTextBoxLines(main_, 14, &n), kUiOk);
    EXPECT_EQ(n, 2);
    // Replaces the two lines from the file by a single one, which the count of 25 below builds on:
    // 1 + 24 appended.
    ASSERT_EQ(ResetTextBox(main_, 14, "Request 'TEMP' Screen Information, Please Wait..."), kUiOk);
    ASSERT_EQ(GetNumTextBoxLines(main_, 14, &n), kUiOk);
    EXPECT_EQ(n, 1);
    for (int i = 0; i < 24; ++i) ASSERT_EQ(InsertTextBoxLine(main_, 14, -1, "line"), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 14, ATTR_TOTAL_LINES, &n), kUiOk);
    EXPECT_EQ(n, 25);
    ASSERT_EQ(SetCtrlAttribute(main_, 14, ATTR_FIRST_VISIBLE_LINE, 15), kUiOk);
    int first;
    ASSERT_EQ(GetCtrlAttribute(main_, 14, ATTR_FIRST_VISIBLE_LINE, &first), kUiOk);
    EXPECT_EQ(first, 15);
    char buf[128];
    // The first line must still be the one set by the reset, which shows that position -1 added
    // the others after it.
    ASSERT_EQ(GetTextBoxLine(main_, 14, 0, buf), kUiOk);
    EXPECT_STREQ(buf, "Request 'TEMP' Screen Information, Please Wait...");
    ASSERT_EQ(SetCtrlVal(main_, 14, ""), kUiOk);
    ASSERT_EQ(GetNumTextBoxLines(main_, 14, &n), kUiOk);
    EXPECT_EQ(n, 0) << "setting the value replaces the text";
}

TEST_F(UiValues, DefaultCtrlRestoresTheResourceFilesValue)
{
    ASSERT_EQ(SetCtrlVal(main_, 7, "Bitte warten"), kUiOk);
    // The value to restore is not passed in. It comes from what the resource file gave control 7,
    // not from the value before the last set.
    ASSERT_EQ(DefaultCtrl(main_, 7), kUiOk);
    char buf[32];
    ASSERT_EQ(GetCtrlVal(main_, 7, buf), kUiOk);
    EXPECT_STREQ(buf, "Please wait....");
}

TEST_F(UiValues, StaleHandlesAndIdsFailAndAreNeverReused)
{
    int id = NewCtrl(main_, CTRL_NUMERIC, "new", 0, 0);
    // 23 is taken as the highest control id in the example panel, so a control made at run time
    // gets an id beyond those of the file.
    ASSERT_GT(id, 23);
    ASSERT_EQ(DiscardCtrl(main_, id), kUiOk);
    EXPECT_EQ(SetCtrlVal(main_, id, 1), kUiErrBadControl);
    EXPECT_EQ(DiscardCtrl(main_, id), kUiErrBadControl);
    int id2 = NewCtrl(main_, CTRL_NUMERIC, "again", 0, 0);
    // The id just discarded is free, yet it must not be handed out again: code still holding it
    // would otherwise reach the new control.
    EXPECT_NE(id2, id);
    ASSERT_EQ(DiscardPanel(main_), kUiOk);
    // Control 5 went with its panel, and the status names the panel: the handle is judged before
    // the control id.
    EXPECT_EQ(SetCtrlVal(main_, 5, 1), kUiErrBadPanel);
    EXPECT_EQ(DiscardPanel(main_), kUiErrBadPanel);
    EXPECT_EQ(GetPanelMenuBar(main_), kUiErrBadPanel);
    int again = Load(14);
    EXPECT_NE(again, main_);
    EXPECT_EQ(SetCtrlVal(0, 5, 1), kUiErrBadPanel);
    // With a live panel the unknown id is what fails, so the status now names the control.
    EXPECT_EQ(SetCtrlVal(again, 999, 1), kUiErrBadControl);
}

TEST_F(UiValues, BadAttributesAndValuesChangeNothing)
{
    int v;
    EXPECT_EQ(SetCtrlAttribute(main_, 5, 99999, 1), kUiErrBadAttribute);
    // The attribute exists, but control 5 is of a type that has none. For timer 17 in the next
    // check the same attribute is known and the value 0.0 is what is refused.
    EXPECT_EQ(SetCtrlAttribute(main_, 5, ATTR_INTERVAL, 1.0), kUiErrBadAttribute) << "not a timer";
    EXPECT_EQ(SetCtrlAttribute(main_, 17, ATTR_INTERVAL, 0.0), kUiErrOutOfRange);
    EXPECT_EQ(SetCtrlAttribute(main_, 5, ATTR_WIDTH, -4), kUiErrOutOfRange);
    // Reads the width back to show that the refused -4 did not replace the file's 80.
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_WIDTH, &v), kUiOk);
    EXPECT_EQ(v, 80);
    EXPECT_EQ(SetCtrlAttribute(main_, 5, ATTR_LABEL_TEXT, 3), kUiErrTypeMismatch);
    EXPECT_EQ(SetCtrlAttribute(main_, 5, ATTR_TEXT_FONT, "NoSuchFont"), kUiErrOutOfRange);
    // The cast makes the null an int pointer, the kind the width was read through above. It has to
    // be refused and not written through.
    EXPECT_EQ(GetCtrlAttribute(main_, 5, ATTR_WIDTH, static_cast<int *>(nullptr)), kUiErrBadArgument);
}

TEST_F(UiValues, NumberedAttributesAreStoredAndReadBack)
{
    // Starts at -1, so neither the 1 nor the 0 expected below can be a leftover.
    int v = -1;
    ASSERT_EQ(SetCtrlAttribute(main_, 5, 840, 1), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 5, 840, &v), kUiOk);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(SetPanelAttribute(main_, 571, 0), kUiOk);
    ASSERT_EQ(GetPanelAttribute(main_, 571, &v), kUiOk);
    EXPECT_EQ(v, 0);
    ASSERT_EQ(SetSystemAttribute(1420, 1), kUiOk);
    ASSERT_EQ(GetSystemAttribute(1420, &v), kUiOk);
    EXPECT_EQ(v, 1);
    for (int a : {581, 1850, 602}) EXPECT_EQ(SetSystemPopupsAttribute(a, 1), kUiOk);
    // 582 stands right beside the accepted 581 and is still refused, so the number is checked and
    // not simply stored.
    EXPECT_EQ(SetSystemPopupsAttribute(582, 1), kUiErrBadAttribute);
}

TEST_F(UiValues, LabelsMoveWithTheirControlAndCentreOnIt)
{
    int left, top, lw, lh, lleft, ltop;
    ASSERT_EQ(SetCtrlAttribute(main_, 5, ATTR_LABEL_TEXT, "A longer label"), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_WIDTH, &lw), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_HEIGHT, &lh), kUiOk);
    EXPECT_GT(lw, 0);
    ASSERT_EQ(SetCtrlAttribute(main_, 5, ATTR_LABEL_POINT_SIZE, 20), kUiOk);
    int lw20;
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_WIDTH, &lw20), kUiOk);
    EXPECT_GT(lw20, lw) << "a larger size measures wider";
    // Read after the point size has changed, since a wider label may stand elsewhere. This is the
    // position the move below is measured from.
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_LEFT, &lleft), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 5, ATTR_LEFT, 300), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_LEFT, &left), kUiOk);
    // The control moves to 300, and the label is expected to move by the same distance. The 80
    // therefore rests on control 5 starting at left 220 in the file.
    EXPECT_EQ(left, lleft + 80);
    ASSERT_EQ(SetCtrlAttribute(main_, 5, ATTR_LABEL_CENTERING, VAL_LABEL_CENTER_VERTICAL), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_TOP, &top), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_TOP, &ltop), kUiOk);
    // Read again because the earlier height was taken before the point size went to 20.
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_HEIGHT, &lh), kUiOk);
    // 20 is the height of control 5. A label taller than that stands out above it: with lh = 26,
    // (20 - 26) / 2 = -3 puts it 3 above the control's top.
    EXPECT_EQ(ltop, top + (20 - lh) / 2);
    ASSERT_EQ(GetCtrlAttribute(main_, 5, ATTR_LABEL_LEFT, &left), kUiOk);
    EXPECT_EQ(left, lleft + 80) << "vertical centring leaves the left alone";
}

TEST_F(UiValues, ATextMessageTakesTheWidthOfItsText)
{
    int w1, w2;
    ASSERT_EQ(GetCtrlAttribute(main_, 7, ATTR_WIDTH, &w1), kUiOk);
    // No width is set anywhere in this test: a smaller type size alone has to narrow the control.
    ASSERT_EQ(SetCtrlAttribute(main_, 7, ATTR_TEXT_POINT_SIZE, 6), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(main_, 7, ATTR_WIDTH, &w2), kUiOk);
    EXPECT_LT(w2, w1);
    int h, w;
    // Measures the file's text of control 7 in the dialog font at the same 6 points, so the two
    // widths agree only while the control uses that font. The height comes before the width in the
    // output arguments.
    ASSERT_EQ(GetTextDisplaySize("Please wait....", VAL_DIALOG_META_FONT, 6, 0, &h, &w), kUiOk);
    EXPECT_EQ(w, w2);
}

TEST_F(UiValues, MetaFontsDeriveFromTheApplicationFont)
{
    EXPECT_EQ(CreateMetaFont("ENGLISH-FONT", VAL_APP_META_FONT, 12, 1, 0, 0, 0), kUiOk);
    // Making the same font a second time is no error, so set-up code may run twice.
    EXPECT_EQ(CreateMetaFont("ENGLISH-FONT", VAL_APP_META_FONT, 12, 1, 0, 0, 0), kUiOk);
    EXPECT_EQ(CreateMetaFont("X", "NoSuchFont", 12, 0, 0, 0, 0), kUiErrBadArgument);
    // Once made, the name serves as a font like a built-in one, whereas a name never made is
    // refused for a control.
    EXPECT_EQ(SetCtrlAttribute(main_, 5, ATTR_LABEL_FONT, "ENGLISH-FONT"), kUiOk);
}

TEST_F(UiValues, ToolTipsAreSetAndRemovedByAnEmptyText)
{
    char buf[32];
    ASSERT_EQ(SetCtrlToolTipAttribute(main_, 5, CTRL_TOOLTIP_ATTR_TEXT, "Level of the tank"), kUiOk);
    ASSERT_EQ(GetCtrlToolTipAttribute(main_, 5, CTRL_TOOLTIP_ATTR_TEXT, buf, sizeof buf), kUiOk);
    EXPECT_STREQ(buf, "Level of the tank");
    ASSERT_EQ(SetCtrlToolTipAttribute(main_, 5, CTRL_TOOLTIP_ATTR_TEXT, ""), kUiOk);
    ASSERT_EQ(GetCtrlToolTipAttribute(main_, 5, CTRL_TOOLTIP_ATTR_TEXT, buf, sizeof buf), kUiOk);
    EXPECT_STREQ(buf, "");
}

TEST_F(UiValues, MonitorSizeComesFromTheTestWithoutAView)
{
    int mon, w, h;
    ASSERT_EQ(GetMonitorFromPanel(main_, &mon), kUiOk);
    ASSERT_EQ(GetMonitorAttribute(mon, ATTR_WIDTH, &w), kUiOk);
    EXPECT_EQ(w, 1024);
    ASSERT_EQ(UiTestSetMonitorSize(1280, 1024), kUiOk);
    ASSERT_EQ(GetScreenSize(&h, &w), kUiOk);
    // The new height equals the old width of 1024, so checking both numbers tells a changed size
    // from swapped outputs: the size is set width first and read height first.
    EXPECT_EQ(h, 1024);
    EXPECT_EQ(w, 1280);
    // A known attribute, but not one that a monitor has.
    EXPECT_EQ(GetMonitorAttribute(mon, ATTR_CTRL_VAL, &w), kUiErrBadAttribute);
}

TEST_F(UiValues, PanelPicturesNeedAView)
{
    // Saving and printing both need a drawn panel. With no view attached they report that they are
    // not supported.
    EXPECT_EQ(SavePanelDisplayToFile(main_, 0, VAL_EMPTY_RECT, -1, -1, "/tmp/x.bmp"), kUiErrNotSupported);
    EXPECT_EQ(PrintPanel(main_, "", 0, 0, 0), kUiErrNotSupported);
}

TEST_F(UiValues, MenuMarksAreSetAndItemZeroStandsForTheWholeBar)
{
    int bar = GetPanelMenuBar(main_);
    ASSERT_GT(bar, 0);
    int v;
    ASSERT_EQ(GetMenuBarAttribute(bar, 7, ATTR_CHECKED, &v), kUiOk);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(GetMenuBarAttribute(bar, 8, ATTR_BOLD, &v), kUiOk);
    EXPECT_EQ(v, 1);
    ASSERT_EQ(SetMenuBarAttribute(bar, 8, ATTR_DIMMED, 1), kUiOk);
    ASSERT_EQ(SetMenuBarAttribute(bar, 0, ATTR_DIMMED, 1), kUiOk);
    ASSERT_EQ(GetMenuBarAttribute(bar, 0, ATTR_DIMMED, &v), kUiOk);
    EXPECT_EQ(v, 1);
    // The bar as a whole can be dimmed but not ticked, so item 0 takes a smaller set of attributes
    // than a real item.
    EXPECT_EQ(SetMenuBarAttribute(bar, 0, ATTR_CHECKED, 1), kUiErrBadAttribute);
    ASSERT_EQ(SetMenuBarAttribute(bar, 3, ATTR_ITEM_NAME, "Save to file"), kUiOk);
    ASSERT_EQ(SetMenuBarAttribute(bar, 2, ATTR_MENU_NAME, "File"), kUiOk);
    // Id 2 is a menu and id 3 an item in it. Each takes its name through its own attribute, and
    // the item's attribute is refused for the menu.
    EXPECT_EQ(SetMenuBarAttribute(bar, 2, ATTR_ITEM_NAME, "File"), kUiErrBadAttribute);
    ASSERT_EQ(DiscardMenuItem(bar, 8), kUiOk);
    EXPECT_EQ(SetMenuBarAttribute(bar, 8, ATTR_ITEM_NAME, "COM1"), kUiErrBadMenu);
    EXPECT_EQ(DiscardMenuItem(bar, 8), kUiErrBadMenu);
    // Discarding a menu takes its items with it, so item 3 is unknown from here on.
    ASSERT_EQ(DiscardMenuItem(bar, 2), kUiOk);
    EXPECT_EQ(GetMenuBarAttribute(bar, 3, ATTR_CHECKED, &v), kUiErrBadMenu) << "gone with its menu";
    EXPECT_EQ(SetMenuBarAttribute(bar + 1000, 3, ATTR_CHECKED, 1), kUiErrBadMenu);
}

TEST_F(UiValues, ASplashPanelIsMadeAtRunTimeAndShownAsAModalPopup)
{
    int splash = NewPanel(0, "", 159, 281, 450, 462);
    // A panel made later gets a higher handle than one made before it.
    ASSERT_GT(splash, main_);
    ASSERT_EQ(SetPanelAttribute(splash, 571, 0), kUiOk);
    int picture = NewCtrl(splash, CTRL_PICTURE, "", 0, 0);
    ASSERT_GT(picture, 0);
    ASSERT_EQ(SetCtrlAttribute(splash, picture, 1290, 0), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(splash, picture, ATTR_HEIGHT, 450), kUiOk);
    // The failed load is reported but does not spoil the control or its panel: the steps below go
    // on with both.
    EXPECT_EQ(DisplayImageFile(splash, picture, "no-such-picture.bmp"), kUiErrFile);
    ASSERT_EQ(SetPanelAttribute(splash, ATTR_BACKCOLOR, 0xFFFFFF), kUiOk);
    ASSERT_EQ(DisplayPanel(splash), kUiOk);
    ASSERT_EQ(InstallPopup(splash), kUiOk);
    EXPECT_EQ(GetActivePanel(), splash);
    int stack[4];
    EXPECT_EQ(UiViewGetPopupStack(stack, 4), 1);
    ASSERT_EQ(DiscardPanel(splash), kUiOk);
    // Discarding the panel also takes it off the pop-up stack. Left there, a panel that no longer
    // exists would stay the modal one.
    EXPECT_EQ(UiViewGetPopupStack(stack, 4), 0);
    // main_ is loaded but still hidden, so nothing is left to become active until it is displayed.
    EXPECT_EQ(GetActivePanel(), 0);
    ASSERT_EQ(DisplayPanel(main_), kUiOk);
    EXPECT_EQ(GetActivePanel(), main_);
}

TEST_F(UiValues, AFolderIsNoResourceFile)
{
    // The path exists, so the failure has to come from its being a folder and not from a missing
    // name.
    EXPECT_EQ(LoadPanel(0, "/tmp", 14), kUiErrFile);
    EXPECT_EQ(LoadPanel(main_ + 1000, kExample.c_str(), 14), kUiErrBadPanel) << "no such parent";
    EXPECT_EQ(LoadPanel(0, nullptr, 14), kUiErrBadArgument);
}

}  // namespace
