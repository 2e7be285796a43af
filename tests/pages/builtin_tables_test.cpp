// Default axes and K bodies, and the choice of body by injector type and fuel.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pages/pages.h"

namespace {

// Checks the built-in injector tables in steps: the axis numbers, the body chosen by type, the
// half chosen by fuel, and the values in the rows. A body is one flat array of 144 entries, the
// CNG half first and the LPG half from entry 72, each with twelve rows of six. Choices are
// compared by address and contents by value, for which Row copies one row out of the half it is
// given. The two lookups by type disagree for some numbers, so each has its own list of cases.
std::vector<unsigned> Row(const unsigned *half, int row)
{
    return {half + INJ_BODY_COLUMNS * row, half + INJ_BODY_COLUMNS * (row + 1)};
}

TEST(PagesBuiltinTables, AxesHoldTheirBreakpoints)
{
    EXPECT_EQ(std::vector<unsigned>(uiRPM, uiRPM + 6),
              (std::vector<unsigned>{1000, 2000, 3000, 4000, 5000, 6000}));
    EXPECT_EQ(std::vector<unsigned>(uiTPETROL, uiTPETROL + 12),
              (std::vector<unsigned>{200, 250, 300, 350, 450, 600, 800, 1000, 1200, 1400, 1600, 1800}));
}

struct Choice {
    int type;
    const unsigned *body;
};

TEST(PagesBuiltinTables, ConfirmedInjectorTypeChoosesItsBody)
{
    // Types 2 and 4 share one body here, as do 3 and 74. Numbers with no body of their own, among
    // them 0, -1 and 1000, must fall back to uiZorvInjCNGLPG and not to a null pointer.
    const Choice rows[] = {
        {1, uiZorvInjCNGLPG},       {2, uiTartariniInjCNGLPG}, {4, uiTartariniInjCNGLPG},
        {3, uiEVO07InjCNGLPG},      {74, uiEVO07InjCNGLPG},    {84, uiEVO08InjCNGLPG},
        {5, uiZorvInjCNGLPG},       {6, uiZorvInjCNGLPG},      {8, uiZorvInjCNGLPG},
        {21, uiZorvInjCNGLPG},      {0, uiZorvInjCNGLPG},      {-1, uiZorvInjCNGLPG},
        {1000, uiZorvInjCNGLPG},
    };
    for (const Choice &c : rows)
        EXPECT_EQ(uiPtrInjDefaultBody(c.type), c.body) << "type " << c.type;
}

TEST(PagesBuiltinTables, TypeNumberChoosesBodyForThreadAndAdaptiveResult)
{
    // The same number can mean another body here: 4 gives uiEVO08InjCNGLPG, not
    // uiTartariniInjCNGLPG, while 74 and 84 take the fallback.
    const Choice rows[] = {
        {1, uiZorvInjCNGLPG},  {2, uiTartariniInjCNGLPG}, {3, uiEVO07InjCNGLPG},
        {4, uiEVO08InjCNGLPG}, {74, uiZorvInjCNGLPG},     {84, uiZorvInjCNGLPG},
        {21, uiZorvInjCNGLPG}, {0, uiZorvInjCNGLPG},
    };
    for (const Choice &c : rows)
        EXPECT_EQ(uiPtrInjBodyOfType(c.type), c.body) << "type " << c.type;
}

TEST(PagesBuiltinTables, OnlyFuelTwoSelectsTheLpgHalf)
{
    // Twelve rows of six make 72 entries, so the LPG half starts at entry 72.
    EXPECT_EQ(uiPtrInjBodyHalf(uiZorvInjCNGLPG, FUEL_LPG), uiZorvInjCNGLPG + 72);
    for (int fuel : {FUEL_CNG, 0, 3, -1, 255})
        EXPECT_EQ(uiPtrInjBodyHalf(uiZorvInjCNGLPG, fuel), uiZorvInjCNGLPG) << fuel;
    // A null body comes back as null, without the offset of 72 being added.
    EXPECT_EQ(uiPtrInjBodyHalf(nullptr, FUEL_LPG), nullptr);
}

TEST(PagesBuiltinTables, BodiesHoldTheirRows)
{
    using V = std::vector<unsigned>;
    // Type 2 on LPG takes the own injector's CNG half.
    const unsigned *t2lpg = uiPtrInjBodyHalf(uiPtrInjDefaultBody(2), FUEL_LPG);
    EXPECT_EQ(Row(t2lpg, 0), (V{102, 105, 107, 112, 114, 115}));
    const unsigned *t1lpg = uiPtrInjBodyHalf(uiPtrInjDefaultBody(1), FUEL_LPG);
    EXPECT_EQ(Row(t1lpg, 0), (V{108, 111, 113, 118, 120, 122}));
    EXPECT_EQ(Row(t1lpg, 11), (V{102, 105, 108, 111, 113, 115}));
    EXPECT_EQ(Row(uiZorvInjCNGLPG, 11), (V{96, 99, 102, 105, 107, 109}));
    EXPECT_EQ(Row(uiZorvInjCNGLPG + 72, 4), (V{130, 136, 138, 141, 142, 144}));
    EXPECT_EQ(Row(uiEVO07InjCNGLPG, 0), (V{115, 116, 120, 122, 123, 124}));
    EXPECT_EQ(Row(uiEVO07InjCNGLPG, 4), (V{145, 148, 150, 157, 158, 162}));
    EXPECT_EQ(Row(uiEVO07InjCNGLPG, 11), (V{125, 126, 130, 132, 133, 134}));
    EXPECT_EQ(Row(uiEVO08InjCNGLPG, 0), (V{110, 112, 115, 120, 124, 126}));
    EXPECT_EQ(Row(uiEVO08InjCNGLPG, 5), (V{140, 141, 145, 155, 160, 163}));
    EXPECT_EQ(Row(uiEVO08InjCNGLPG, 11), (V{114, 116, 120, 125, 130, 132}));
}

TEST(PagesBuiltinTables, HalvesAreSharedAsTheFamiliesDefine)
{
    // Copies a half, so that halves at different addresses are compared by their numbers.
    auto half = [](const unsigned *p) { return std::vector<unsigned>(p, p + INJ_HALF_ENTRIES); };
    EXPECT_NE(half(uiZorvInjCNGLPG), half(uiZorvInjCNGLPG + 72));
    EXPECT_EQ(half(uiTartariniInjCNGLPG), half(uiZorvInjCNGLPG));
    EXPECT_EQ(half(uiTartariniInjCNGLPG + 72), half(uiZorvInjCNGLPG));
    EXPECT_EQ(half(uiEVO07InjCNGLPG), half(uiEVO07InjCNGLPG + 72));
    EXPECT_EQ(half(uiEVO08InjCNGLPG), half(uiEVO08InjCNGLPG + 72));
    EXPECT_TRUE(std::equal(uiUnKnownInjCNGLPG, uiUnKnownInjCNGLPG + 144, uiZorvInjCNGLPG));
    for (const unsigned *b : {uiZorvInjCNGLPG, uiTartariniInjCNGLPG, uiEVO07InjCNGLPG,
                              uiEVO08InjCNGLPG, uiUnKnownInjCNGLPG})
        EXPECT_TRUE(std::all_of(b, b + 144, [](unsigned v) { return v >= 90 && v <= 255; }));
}

}  // namespace
