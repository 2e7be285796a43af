// Label fitting with text widths fixed by the test: every character is half
// the point size wide, a line the point size high.
#include "texts_support.h"

#include "platform/ui/ui.h"
#include "texts/texts.h"

namespace {

using namespace textstest;

constexpr const char *kTenLetters = "ABCDEFGHIJ";

int Attr(int panel, int ctrl, int attribute)
{
    int v = -12345;
    EXPECT_GE(GetCtrlAttribute(panel, ctrl, attribute, &v), 0);
    return v;
}

class LabelFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTestReset();
        view = std::make_unique<FixedWidthView>();
        panel = NewPanel(0, "fit", 0, 0, 400, 600);
        ASSERT_GT(panel, 0);
    }
    void TearDown() override { view.reset(); }

    // A control at left with width, its label at labelLeft and 10 points.
    int Control(int style, int left, int width, const char *label = "")
    {
        const int c = NewCtrl(panel, style, label, 100, left);
        EXPECT_GT(c, 0);
        SetCtrlAttribute(panel, c, ATTR_WIDTH, width);
        SetCtrlAttribute(panel, c, ATTR_LABEL_POINT_SIZE, 10);
        SetCtrlAttribute(panel, c, ATTR_LABEL_LEFT, 7);
        return c;
    }

    std::unique_ptr<FixedWidthView> view;
    int panel = 0;
};

TEST_F(LabelFit, LeftLocationShrinksUntilTheLabelFitsAndCentresIt)
{
    struct Case {
        const char *name;
        int ctrlLeft;
        int afterRef;
        int pointSize;
        int result;
        int size;       // label point size afterwards
        int labelLeft;  // afterwards
    };
    // The reference control spans 10 .. 50; the label has ten letters.
    const Case cases[] = {
        // Gap 50 .. 150 is exactly as wide as the label at 20 points: it fills the gap.
        {"exact gap", 150, 1, 20, 0, 20, 50},
        // From the left edge 10 the gap is 140 wide: centred, (140 - 100) / 2 = 20.
        {"left edge", 150, 0, 20, 0, 20, 30},
        // 110 wide at 22 points does not fit a gap of 100; 21 points (105) neither; 20 does.
        {"shrinks", 150, 1, 22, 0, 20, 50},
        // A gap of 5: only 1 point (5 wide) fits.
        {"one point", 55, 1, 20, 0, 1, 50},
        // A gap of 4: not even 1 point fits; the label stays at 1 point, unplaced.
        {"no fit", 54, 1, 20, 1, 1, 7},
        // A start size of 0 changes nothing.
        {"size 0", 150, 1, 0, 1, 10, 7},
        {"negative size", 150, 1, -3, 1, 10, 7},
    };
    for (const Case &c : cases) {
        const int ref = Control(CTRL_NUMERIC, 10, 40);
        const int ctrl = Control(CTRL_RING, c.ctrlLeft, 60, kTenLetters);
        EXPECT_EQ(SetLeftLocation(panel, ref, c.afterRef, ctrl, c.pointSize), c.result) << c.name;
        EXPECT_EQ(Attr(panel, ctrl, ATTR_LABEL_POINT_SIZE), c.size) << c.name;
        EXPECT_EQ(Attr(panel, ctrl, ATTR_LABEL_LEFT), c.labelLeft) << c.name;
    }
}

TEST_F(LabelFit, LeftBetweenCentresACaptionOverTheSpan)
{
    struct Case {
        const char *name;
        int leftLeft, leftWidth, rightLeft, rightWidth;
        int pointSize;
        int size, width, left;  // of the caption afterwards
    };
    const Case cases[] = {
        // Span 100 .. 200: 24 points give 120, 20 points 100, which fits.
        {"shrinks to fit", 100, 20, 180, 20, 24, 20, 100, 100},
        // Span 100: 16 points give 80, centred with 10 on either side.
        {"fits at once", 100, 20, 180, 20, 16, 16, 80, 110},
        // Span 3: even 1 point (5 wide) is too wide; it overhangs 1 on either side.
        {"too narrow", 100, 1, 100, 3, 20, 1, 5, 99},
    };
    for (const Case &c : cases) {
        const int left = Control(CTRL_NUMERIC, c.leftLeft, c.leftWidth);
        const int right = Control(CTRL_NUMERIC, c.rightLeft, c.rightWidth);
        const int caption = NewCtrl(panel, CTRL_TEXT_MSG, "", 20, 0);
        SetCtrlVal(panel, caption, kTenLetters);
        SetLeftBetween(panel, caption, left, right, c.pointSize);
        EXPECT_EQ(Attr(panel, caption, ATTR_TEXT_POINT_SIZE), c.size) << c.name;
        EXPECT_EQ(Attr(panel, caption, ATTR_WIDTH), c.width) << c.name;
        EXPECT_EQ(Attr(panel, caption, ATTR_LEFT), c.left) << c.name;
    }
}

TEST_F(LabelFit, TopBetweenShrinksTheLabelToTheRoomBetweenItsNeighbours)
{
    struct Case {
        const char *name;
        int leftLeft, leftWidth;    // the neighbour (or frame) to the left
        int rightLeft, rightWidth;  // to the right
        int pointSize;
        int result, size;  // label point size afterwards
    };
    // The control spans 200 .. 300; the label has ten letters (5 a point).
    const Case cases[] = {
        // Gaps of 20 each side: room 100 + 2 * 10 = 120, 24 points.
        {"half the gaps", 100, 80, 320, 50, 30, 0, 24},
        // Room at once: the start size stays.
        {"fits at once", 100, 80, 320, 50, 20, 0, 20},
        // The nearer neighbour counts: 4 on the left leaves 100 + 2 * 2 = 104.
        {"nearer side", 100, 96, 320, 50, 30, 0, 20},
        // A frame from 150 to 400 around it: 2 from its edges, 200 - 152 = 48
        // to the left, 398 - 300 = 98 to the right: room 100 + 2 * 48 = 196.
        {"inside a frame", 150, 250, 150, 250, 50, 0, 39},
        // Control and neighbour touch: room 100, 20 points.
        {"no gap", 100, 100, 300, 50, 30, 0, 20},
        // A start size of 0 changes nothing.
        {"size 0", 100, 80, 320, 50, 0, 1, 10},
    };
    for (const Case &c : cases) {
        const int left = Control(CTRL_NUMERIC, c.leftLeft, c.leftWidth);
        const int right = Control(CTRL_NUMERIC, c.rightLeft, c.rightWidth);
        const int ctrl = Control(CTRL_RING, 200, 100, kTenLetters);
        const int labelLeft = Attr(panel, ctrl, ATTR_LABEL_LEFT);
        EXPECT_EQ(SetTopBetween(panel, ctrl, left, right, c.pointSize), c.result) << c.name;
        EXPECT_EQ(Attr(panel, ctrl, ATTR_LABEL_POINT_SIZE), c.size) << c.name;
        EXPECT_EQ(Attr(panel, ctrl, ATTR_LABEL_LEFT), labelLeft) << c.name << ": not moved";
    }
    // Too narrow even at 1 point: a label of 1000 letters keeps 1 point.
    const int left = Control(CTRL_NUMERIC, 100, 80);
    const int right = Control(CTRL_NUMERIC, 320, 50);
    const int ctrl = Control(CTRL_RING, 200, 100, std::string(1000, 'A').c_str());
    EXPECT_EQ(SetTopBetween(panel, ctrl, left, right, 20), 1);
    EXPECT_EQ(Attr(panel, ctrl, ATTR_LABEL_POINT_SIZE), 1);
}

TEST_F(LabelFit, TopLocationPutsTheLabelRightAboveItsControl)
{
    const int ctrl = Control(CTRL_RING, 50, 60, kTenLetters);
    SetCtrlAttribute(panel, ctrl, ATTR_LABEL_POINT_SIZE, 22);
    SetTopLocation(panel, ctrl);
    EXPECT_EQ(Attr(panel, ctrl, ATTR_LABEL_TOP), 100 - 22);
}

}  // namespace
