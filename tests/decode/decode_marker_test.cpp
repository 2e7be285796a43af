// The operating-point marker over the MAP table: with cells of 60 x 20 pixels
// and the default axes, the marker's centre for speeds and times around and
// beyond the breakpoints; axes that give no position leave it where it is.
#include <gtest/gtest.h>

#include "common/page_ids.h"
#include "pages/pages.h"
#include "tests/decode/decode_support.h"
#include "texts/texts.h"

using namespace decodetest;

namespace {

constexpr int MAP = 8;

class DecodeMarker : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StartWindows();
        for (int c = 2; c <= 7; ++c)
            SetTableColumnAttribute(Page(MAP), MAP_TABLE, c, ATTR_COLUMN_WIDTH, 60);
        for (int r = 2; r <= 13; ++r)
            SetTableRowAttribute(Page(MAP), MAP_TABLE, r, ATTR_ROW_HEIGHT, 20);
        ASSERT_EQ(iTabBallInit(Page(MAP), MAP_TABLE, iBallID), 0);
    }
    static void TearDownTestSuite() { StopWindows(); }
    void SetUp() override { DefaultAxes(); }
    static void DefaultAxes()
    {
        for (int c = 2; c <= 7; ++c)
            SetTableCellVal(Page(MAP), MAP_TABLE, MakePoint(c, 1), static_cast<int>(uiRPM[c - 2]));
        for (int r = 2; r <= 13; ++r)
            SetTableCellVal(Page(MAP), MAP_TABLE, MakePoint(1, r), uiTPETROL[r - 2] / 100.0);
    }
    // The marker's centre relative to the data area's corner.
    static int X() { return Attr(Page(MAP), iBallID, ATTR_LEFT) + 12 - stTabBall.iX0; }
    static int Y() { return Attr(Page(MAP), iBallID, ATTR_TOP) + 12 - stTabBall.iY0; }
    static void Move(unsigned rpm, unsigned tinj, unsigned char *col = nullptr,
                     unsigned char *row = nullptr)
    {
        unsigned char c = 0, r = 0;
        EXPECT_EQ(iBallMove(Page(MAP), MAP_TABLE, iBallID, rpm, tinj, &c, &r), 0);
        if (col != nullptr)
            *col = c;
        if (row != nullptr)
            *row = r;
    }
};

}  // namespace

TEST_F(DecodeMarker, LayoutOfTheDataArea)
{
    EXPECT_EQ(stTabBall.iCellWidth, 60);
    EXPECT_EQ(stTabBall.iCellHeight, 20);
    EXPECT_EQ(stTabBall.iXMax - stTabBall.iX0, 360);
    EXPECT_EQ(stTabBall.iYMax - stTabBall.iY0, 240);
    EXPECT_EQ(Attr(Page(MAP), iBallID, ATTR_WIDTH), 24);
    EXPECT_EQ(Attr(Page(MAP), iBallID, ATTR_HEIGHT), 24);
}

TEST_F(DecodeMarker, PositionsAroundTheBreakpoints)
{
    struct Row {
        unsigned rpm, tinj;
        int x, y;
        int col, row;
    };
    const Row rows[] = {
        {2000, 200, 90, 10, 1, 0},    // on a breakpoint: the centre of its cell
        {1500, 225, 60, 20, 1, 1},    // halfway between the first two centres
        {800, 100, 18, 5, 0, 0},      // below the first breakpoints
        {0, 0, 0, 0, 0, 0},           // clamped to the corner
        {7000, 2000, 360, 240, 6, 12}, // beyond the last: clamped to the far edges
        {6500, 1900, 360, 240, 6, 12},
    };
    for (const Row &r : rows) {
        unsigned char col = 99, row = 99;
        Move(r.rpm, r.tinj, &col, &row);
        EXPECT_EQ(X(), r.x) << r.rpm;
        EXPECT_EQ(Y(), r.y) << r.tinj;
        EXPECT_EQ(col, r.col) << r.rpm;
        EXPECT_EQ(row, r.row) << r.tinj;
    }
}

TEST_F(DecodeMarker, AShownTimeOf2Point30CountsAs229)
{
    SetTableCellVal(Page(MAP), MAP_TABLE, MakePoint(1, 2), 2.30);
    unsigned char row = 0;
    Move(1000, 230, nullptr, &row);
    EXPECT_EQ(row, 1) << "229 is below 230";
}

TEST_F(DecodeMarker, AxesThatGiveNoPositionLeaveTheMarkerWhereItIs)
{
    Move(3000, 600);
    const int x = X(), y = Y();
    // All zero, as before the first table reply.
    for (int c = 2; c <= 7; ++c)
        SetTableCellVal(Page(MAP), MAP_TABLE, MakePoint(c, 1), 0);
    for (int r = 2; r <= 13; ++r)
        SetTableCellVal(Page(MAP), MAP_TABLE, MakePoint(1, r), 0.0);
    Move(0, 0);
    EXPECT_EQ(X(), x);
    EXPECT_EQ(Y(), y);
    // The second speed breakpoint three times the first: no room below the first.
    DefaultAxes();
    SetTableCellVal(Page(MAP), MAP_TABLE, MakePoint(3, 1), 3000);
    Move(500, 600);
    EXPECT_EQ(X(), x);
    // Descending speeds.
    for (int c = 2; c <= 7; ++c)
        SetTableCellVal(Page(MAP), MAP_TABLE, MakePoint(c, 1), 7000 - 1000 * (c - 1));
    Move(500, 600);
    EXPECT_EQ(X(), x);
}
