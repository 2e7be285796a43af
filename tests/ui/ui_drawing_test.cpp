// What a canvas records, what a strip chart keeps, and pictures.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "tests/ui/ui_fixture.h"

using namespace uitest;

namespace {

// Checks that canvas drawings are recorded with their pen settings, that strip charts keep a
// limited run of points per trace, and that a picture control holds on to its file name when a
// load fails. SetUp loads two panels of the example resource; canvas and picture tests use the
// first, the chart test the second. Canvas results are read back through Ops, which copies the
// recorded operations out of the model.
class UiDrawing : public UiTest {
protected:
    void SetUp() override
    {
        // Must run first: it resets the model, and the panels have to be loaded into the fresh
        // one.
        UiTest::SetUp();
        main_ = Load(14);
        page_ = Load(3);
    }
    std::vector<UiCanvasOp> Ops()
    {
        int n = 0;
        // The count is asked first so the vector has room for exactly the operations then fetched.
        EXPECT_EQ(UiCanvasGetOpCount(main_, 16, &n), kUiOk);
        std::vector<UiCanvasOp> ops(static_cast<size_t>(n));
        EXPECT_EQ(UiCanvasGetOps(main_, 16, 0, ops.data(), n), n);
        return ops;
    }
    int main_ = 0, page_ = 0;
};

TEST_F(UiDrawing, CanvasRecordsEachDrawingWithThePenInForce)
{
    ASSERT_EQ(SetCtrlAttribute(main_, 16, ATTR_PEN_WIDTH, 5), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 16, ATTR_PEN_COLOR, VAL_BLUE), kUiOk);
    ASSERT_EQ(CanvasDrawLine(main_, 16, MakePoint(0, 300), MakePoint(0, 0)), kUiOk);
    // Changing the pen after the first line must not alter what that line recorded, so ops[0] is
    // expected to keep width 5 and blue.
    ASSERT_EQ(SetCtrlAttribute(main_, 16, ATTR_PEN_WIDTH, 7), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 16, ATTR_PEN_COLOR, VAL_RED), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 16, ATTR_PEN_STYLE, VAL_DOT), kUiOk);
    ASSERT_EQ(CanvasDrawLine(main_, 16, MakePoint(0, 300), MakePoint(400, 300)), kUiOk);
    ASSERT_EQ(SetCtrlAttribute(main_, 16, ATTR_PEN_FILL_COLOR, VAL_YELLOW), kUiOk);
    ASSERT_EQ(CanvasDrawOval(main_, 16, MakeRect(95, 195, 10, 10), VAL_DRAW_FRAME_AND_INTERIOR), kUiOk);
    std::vector<UiCanvasOp> ops = Ops();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].kind, UI_CANVAS_LINE);
    EXPECT_EQ(ops[0].penWidth, 5);
    EXPECT_EQ(ops[0].penColor, VAL_BLUE);
    EXPECT_EQ(ops[1].end.x, 400);
    EXPECT_EQ(ops[1].penStyle, VAL_DOT);
    EXPECT_EQ(ops[2].kind, UI_CANVAS_OVAL);
    EXPECT_EQ(ops[2].fillColor, VAL_YELLOW);
    EXPECT_EQ(ops[2].drawMode, VAL_DRAW_FRAME_AND_INTERIOR);
}

TEST_F(UiDrawing, AFilledRectangleDropsTheDrawingItHides)
{
    // One pass records a rectangle and nine lines at x 40 to 360, all inside it. Each new
    // rectangle drops the ten before it, so 10 operations remain instead of 10000.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(CanvasDrawRect(main_, 16, MakeRect(0, 0, 300, 400), VAL_DRAW_FRAME_AND_INTERIOR), kUiOk);
        for (int k = 1; k < 10; ++k)
            ASSERT_EQ(CanvasDrawLine(main_, 16, MakePoint(40 * k, 10), MakePoint(40 * k, 290)), kUiOk);
    }
    EXPECT_EQ(Ops().size(), 10u) << "a redraw over a full background keeps the record small";
    // This line runs to x = 600, past the rectangle's width of 400. The next rectangle drops the
    // older ten but not this line, leaving the line and itself: 2.
    ASSERT_EQ(CanvasDrawLine(main_, 16, MakePoint(0, 0), MakePoint(600, 10)), kUiOk);
    ASSERT_EQ(CanvasDrawRect(main_, 16, MakeRect(0, 0, 300, 400), VAL_DRAW_FRAME_AND_INTERIOR), kUiOk);
    EXPECT_EQ(Ops().size(), 2u) << "a line reaching outside the rectangle stays";
    ASSERT_EQ(CanvasClear(main_, 16, VAL_ENTIRE_OBJECT), kUiOk);
    EXPECT_TRUE(Ops().empty());
}

TEST_F(UiDrawing, CanvasCallsRejectBadArguments)
{
    EXPECT_EQ(CanvasDrawRect(main_, 16, MakeRect(0, 0, -1, 5), VAL_DRAW_FRAME), kUiErrBadArgument);
    EXPECT_EQ(CanvasDrawRect(main_, 16, MakeRect(0, 0, 5, 5), 9), kUiErrBadArgument);
    EXPECT_EQ(SetCtrlAttribute(main_, 16, ATTR_PEN_WIDTH, 0), kUiErrOutOfRange);
    EXPECT_EQ(CanvasDrawLine(main_, 5, MakePoint(0, 0), MakePoint(1, 1)), kUiErrBadControl);
    // A refused call must leave nothing behind in the record.
    EXPECT_TRUE(Ops().empty());
}

TEST_F(UiDrawing, StripChartKeepsTheLastScreenOfPointsPerTrace)
{
    for (unsigned k = 0; k < 7; ++k) {
        unsigned sample[8];
        // Trace numbers start at 1, so trace 3 is t = 2 and receives 20 to 26 over the seven
        // calls. The chart keeps the last five, 22 to 26.
        for (unsigned t = 0; t < 8; ++t) sample[t] = 10 * t + k;
        ASSERT_EQ(PlotStripChart(page_, 2, sample, 8, 0, 0), kUiOk);
    }
    double pts[10];
    int count = 0;
    ASSERT_EQ(UiStripChartGetPoints(page_, 2, 3, pts, 10, &count), 5);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(pts[0], 22);
    EXPECT_EQ(pts[4], 26);
    // Shrinking the screen keeps the newest points: trace 8 received 70 to 76, so 75 and 76 remain
    // and pts[1] is 76.
    ASSERT_EQ(SetCtrlAttribute(page_, 2, ATTR_POINTS_PER_SCREEN, 2), kUiOk);
    ASSERT_EQ(UiStripChartGetPoints(page_, 2, 8, pts, 10, &count), 2);
    EXPECT_EQ(pts[1], 76);
    unsigned seven[7] = {};
    EXPECT_EQ(PlotStripChart(page_, 2, seven, 7, 0, 0), kUiErrBadArgument) << "not one point per trace";
    int color;
    ASSERT_EQ(GetTraceAttribute(page_, 2, 2, ATTR_TRACE_COLOR, &color), kUiOk);
    EXPECT_EQ(color, VAL_GREEN);
    ASSERT_EQ(SetTraceAttribute(page_, 2, 8, ATTR_TRACE_COLOR, VAL_BLUE), kUiOk);
    EXPECT_EQ(SetTraceAttribute(page_, 2, 9, ATTR_TRACE_COLOR, VAL_BLUE), kUiErrBadArgument);
    ASSERT_EQ(ClearStripChart(page_, 2), kUiOk);
    EXPECT_EQ(UiStripChartGetPoints(page_, 2, 1, pts, 10, &count), 0);
}

TEST_F(UiDrawing, PictureShowsAReadableFileAndKeepsItsImageOtherwise)
{
    // mkstemp writes the real name over the X characters, so this must be a writable array and not
    // a pointer to a literal.
    char path[] = "/tmp/ui-picture-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "BM", 2), 2);
    close(fd);
    ASSERT_EQ(DisplayImageFile(main_, 21, path), kUiOk);
    // The failed load must leave the earlier file name in place, which the attribute read below
    // confirms.
    EXPECT_EQ(DisplayImageFile(main_, 21, "/tmp/no-such-picture.bmp"), kUiErrFile);
    char shown[64];
    ASSERT_EQ(GetCtrlAttribute(main_, 21, ATTR_IMAGE_FILE, shown), kUiOk);
    EXPECT_STREQ(shown, path);
    unlink(path);
}

}  // namespace
