// The K-B curve of the Kmain A page: the geometry for a few canvas sizes, the
// axis labels made once, the points and markers of the curve, the selection's
// read-outs, and a pass of the redraw thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/page_ids.h"
#include "pages/pages.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"
#include "shell/shell.h"
#include "tests/decode/decode_support.h"
#include "tests/shell/shell_support.h"

using namespace decodetest;

namespace {

constexpr int KMAIN_A = 5;

class DecodeKbCurve : public ::testing::Test {
protected:
    // The windows last for the whole suite, so a canvas width set by one test can still be there
    // in the next. Tests that depend on pixels set the width themselves.
    static void SetUpTestSuite() { StartWindows(); }
    static void TearDownTestSuite() { StopWindows(); }
    void SetUp() override { ResetDecoder(); }
    static int Canvas() { return KMAIN_A_CANVAS; }
    static std::vector<UiCanvasOp> Ops()
    {
        // The count is asked first to size the buffer, and an empty list skips the copy. The two
        // calls are separate, so nothing else should be drawing on the canvas meanwhile.
        int n = 0;
        UiCanvasGetOpCount(Page(KMAIN_A), Canvas(), &n);
        std::vector<UiCanvasOp> ops(static_cast<size_t>(n));
        if (n > 0)
            UiCanvasGetOps(Page(KMAIN_A), Canvas(), 0, ops.data(), n);
        return ops;
    }
    static int ControlCount()
    {
        UiViewLock();
        // With no buffer the call only returns the number of controls; the lock is held around it.
        const int n = UiViewGetControls(Page(KMAIN_A), nullptr, 0);
        UiViewUnlock();
        return n;
    }
    // The reset values of the table: 4 to 20 ms, K 115.0 %, offsets 1.5008 ms.
    static void ResetValuesReply()
    {
        // Five times, five K values and five offsets, then two more words. A time word T stands
        // for 0.0032 T ms, so 1250 is 4 ms and 6250 is 20 ms; a K word of 1150 is 115.0 %.
        Feed(Reply(0x1A, Words({1250, 2500, 3750, 5000, 6250, 1150, 1150, 1150, 1150, 1150, 10469,
                                10469, 10469, 10469, 10469, 1000, 10000})));
    }
};

// The contrast ratio of two colours (1 to 21) by their relative luminance.
double Contrast(int a, int b)
{
    auto luminance = [](int rgb) {
        // Turns an 8-bit channel into linear light, as the weights below apply to linear values
        // and not to the stored ones.
        auto channel = [](int v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
               0.0722 * channel(rgb & 0xFF);
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, two equal colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

TEST_F(DecodeKbCurve, GeometryFollowsTheCanvasWidth)
{
    struct Row {
        int width, height, keptWidth, keptHeight, colStep, rowStep;
    };
    // The height is three quarters of the width: 404 gives 303. The steps agree with a tenth of
    // the width and a fifteenth of the height in whole pixels, so 404 still has 40 and 20, like
    // 400.
    const Row rows[] = {{400, 300, 400, 300, 40, 20}, {404, 303, 403, 302, 40, 20},
                        {560, 420, 560, 420, 56, 28}};
    for (const Row &r : rows) {
        SetCtrlAttribute(Page(KMAIN_A), Canvas(), ATTR_WIDTH, r.width);
        // Anything but 1, so that the check at the end of the loop shows that the drawing itself
        // reset the selection.
        stXY.ucSelect.store(3);
        DrawXY(Page(KMAIN_A), Canvas(), 1);
        EXPECT_EQ(Attr(Page(KMAIN_A), Canvas(), ATTR_HEIGHT), r.height) << r.width;
        EXPECT_EQ(stXY.iWidth, r.keptWidth) << r.width;
        EXPECT_EQ(stXY.iHeight, r.keptHeight) << r.width;
        EXPECT_EQ(stXY.iColStep, r.colStep);
        EXPECT_EQ(stXY.iRowStep, r.rowStep);
        EXPECT_EQ(stXY.ucSelect.load(), 1) << "a full drawing selects segment 1";
    }
}

TEST_F(DecodeKbCurve, TheAxisLabelsAreMadeOnce)
{
    std::shared_ptr<const UirPanel> file;
    ASSERT_EQ(UirLoadPanel(ZORV_UIR_FILE, PNL_KMAIN_A, &file), 0);
    // Counted from the panel file, so that adding a control there does not upset the expected
    // total.
    const int inFile = static_cast<int>(file->controls.size());
    EXPECT_EQ(ControlCount(), inFile + 27) << "11 labels under the canvas, 16 beside it";
    // A full drawing, a partial one and a table reply each pass through the drawing code, and none
    // may add another set of labels.
    DrawXY(Page(KMAIN_A), Canvas(), 1);
    DrawXY(Page(KMAIN_A), Canvas(), 0);
    ResetValuesReply();
    EXPECT_EQ(ControlCount(), inFile + 27);
}

TEST_F(DecodeKbCurve, TheCurveHasSixMarkersAndItsLines)
{
    SetCtrlAttribute(Page(KMAIN_A), Canvas(), ATTR_WIDTH, 400);
    DrawXY(Page(KMAIN_A), Canvas(), 1);
    // Must follow the full drawing, which sets the selection back to 1.
    stXY.ucSelect.store(2);
    ResetValuesReply();
    // Read-outs: point p at x = 0.0032 T ms, y = x K / 1000 + offset.
    EXPECT_FLOAT_EQ(static_cast<float>(Num(Page(KMAIN_A), KMAIN_A_POINT1_X)), 4.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(Num(Page(KMAIN_A), KMAIN_A_POINT5_X)), 20.0f);
    // For the last point 20 x 1.15 + 1.5008 = 24.5008.
    EXPECT_NEAR(Num(Page(KMAIN_A), KMAIN_A_POINT5_Y), 20.0 * 1.15 + 1.5008, 1e-4);

    // With all offsets above 0 the origin stands above the horizontal axis.
    EXPECT_EQ(stXY.iDotX[0], 0);
    // Pixel rows count downwards, so a smaller value is higher on the canvas.
    EXPECT_LT(stXY.iDotY[0], stXY.iHeight);
    // The last point lies at 20 ms, 200 x fXScale, a little right of the last grid line.
    EXPECT_EQ(stXY.iDotX[5], static_cast<int>(10.0f * (0.0032f * 6250) * stXY.fXScale));
    EXPECT_GE(stXY.iDotX[5], stXY.iColStep * (stXY.iCols - 1));

    // The operations are told apart by kind, pen and fill. The six ovals are the origin and five
    // points, and the five solid blue lines of width 2 are the curve; the width keeps other blue
    // lines out of the count.
    int ovals = 0, yellowFill = 0, silverFill = 0, dashed = 0, solidBlue = 0;
    for (const UiCanvasOp &op : Ops()) {
        if (op.kind == UI_CANVAS_OVAL) {
            ++ovals;
            yellowFill += op.fillColor == VAL_YELLOW;
            silverFill += op.fillColor == 0xC0C0C0;
        }
        if (op.kind == UI_CANVAS_LINE && op.penStyle == VAL_DASH && op.penColor == VAL_YELLOW)
            ++dashed;
        if (op.kind == UI_CANVAS_LINE && op.penStyle == VAL_SOLID && op.penColor == VAL_BLUE &&
            op.penWidth == 2)
            ++solidBlue;
    }
    EXPECT_EQ(ovals, 6);
    EXPECT_EQ(yellowFill, 1) << "the selected point";
    EXPECT_EQ(silverFill, 1) << "the origin";
    EXPECT_EQ(dashed, 1);
    EXPECT_EQ(solidBlue, 5);
}

TEST_F(DecodeKbCurve, ASelectionChangeRecoloursTheReadOutsOnce)
{
    ResetValuesReply();
    // Taken before point 4 is selected, as the reference for the colour it must return to.
    const int readOutText = Attr(Page(KMAIN_A), KMAIN_A_POINT4_Y, ATTR_TEXT_COLOR);
    stXY.ucSelect.store(4);
    DrawMarKB(Page(KMAIN_A), Canvas());
    EXPECT_EQ(Attr(Page(KMAIN_A), KMAIN_A_POINT4_Y, ATTR_TEXT_BGCOLOR), VAL_BLUE);
    EXPECT_EQ(Attr(Page(KMAIN_A), KMAIN_A_POINT4_X, ATTR_TEXT_BGCOLOR), VAL_RED);
    for (int readOut : {KMAIN_A_POINT4_Y, KMAIN_A_POINT4_X}) {
        // The text must stand out from both marking colours. On blue, black text would reach only
        // about 2.4 and fail, while white reaches about 8.6.
        EXPECT_GE(Contrast(Attr(Page(KMAIN_A), readOut, ATTR_TEXT_COLOR),
                           Attr(Page(KMAIN_A), readOut, ATTR_TEXT_BGCOLOR)),
                  3.0)
            << readOut << ": the marked value can be read";
    }
    EXPECT_EQ(Num(Page(KMAIN_A), KMAIN_A_SEGMENT_K), 115) << "whole percent";
    EXPECT_NEAR(Num(Page(KMAIN_A), KMAIN_A_SEGMENT_B), 1.5008, 1e-9);

    stXY.ucSelect.store(1);
    // The move from 4 to 1 has to undo the marking of the old point as well as mark the new one.
    DrawMarKB(Page(KMAIN_A), Canvas());
    EXPECT_EQ(Attr(Page(KMAIN_A), KMAIN_A_POINT4_Y, ATTR_TEXT_BGCOLOR), VAL_WHITE);
    EXPECT_EQ(Attr(Page(KMAIN_A), KMAIN_A_POINT4_Y, ATTR_TEXT_COLOR), readOutText)
        << "an unmarked read-out has the text colour of the others";
    EXPECT_EQ(Attr(Page(KMAIN_A), KMAIN_A_POINT1_X, ATTR_TEXT_BGCOLOR), VAL_RED);

    // The same selection again recolours nothing and leaves 12 and 6 alone.
    SetCtrlAttribute(Page(KMAIN_A), KMAIN_A_POINT1_X, ATTR_TEXT_BGCOLOR, VAL_GREEN);
    // Neither green nor 7 is something the marking would write here, so both survive only if the
    // second call leaves the controls alone.
    SetCtrlVal(Page(KMAIN_A), KMAIN_A_SEGMENT_K, 7.0);
    DrawMarKB(Page(KMAIN_A), Canvas());
    EXPECT_EQ(Attr(Page(KMAIN_A), KMAIN_A_POINT1_X, ATTR_TEXT_BGCOLOR), VAL_GREEN);
    EXPECT_EQ(Num(Page(KMAIN_A), KMAIN_A_SEGMENT_K), 7);
}

TEST_F(DecodeKbCurve, TheRedrawThreadDrawsOncePerStartAndReleasesItsId)
{
    ResetValuesReply();
    // Wipes what the reply has drawn, so that the operations found afterwards come from the
    // thread.
    CanvasClear(Page(KMAIN_A), Canvas(), VAL_ENTIRE_OBJECT);
    stXY.ucSelect.store(5);
    ASSERT_EQ(KbRedrawStart(), 0);
    // Kept in a local variable because the wait below needs this pass's id even after the pass has
    // ended.
    const int id = stTreadReDraw.iFunID.load();
    ASSERT_TRUE(shelltest::RunUntil([] { return stTreadReDraw.ucRun.load() == 0; }, 10));
    // Its id is released by the pass itself once it has returned.
    ASSERT_TRUE(shelltest::RunUntil(
        [id] {
            // The run flag can fall a moment before the thread function returns, so this is polled
            // too. The pool answers with a bad id only once the id has been released; a timeout of
            // 0 keeps each poll from blocking.
            return CmtWaitForThreadPoolFunctionCompletion(iPoolhandleSecond, id, 0) ==
                   kCmtErrBadFunctionId;
        },
        10));
    EXPECT_FALSE(Ops().empty());
    // The marking of point 5 shows that the pass also took over the selection, not just the curve.
    EXPECT_EQ(Attr(Page(KMAIN_A), KMAIN_A_POINT5_Y, ATTR_TEXT_BGCOLOR), VAL_BLUE);
    // A second start runs a new pass on the same pool.
    ASSERT_EQ(KbRedrawStart(), 0);
    ASSERT_TRUE(shelltest::RunUntil([] { return stTreadReDraw.ucRun.load() == 0; }, 10));
}
