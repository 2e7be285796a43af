// Shown value to word and back for every stored form, and the cell-to-word
// rules of the calibration tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "pages/pages.h"

namespace {

// Checks the conversion between the values shown in controls and the 16-bit words stored in the
// ECU, in both directions, and then the mapping of table cells onto word addresses.
// iEeWordFromShown scales, adds the form's offset and rounds, and it refuses what does not fit a
// word; fEeShownFromWord goes the other way. The two are tied together by sending every word
// through a float and back. iEeCellWord gives both the address and the form of a cell, so the last
// tests compare it with fixed corners and with the entries found by pstEeFind.
struct ToWord {
    EeForm form;
    float shown;  // the controls hold single precision
    unsigned word;
};

TEST(PagesStoredForms, ShownValueRoundsToTheNearestWord)
{
    const ToWord rows[] = {
        {EE_FORM_TENTHS, 2.3f, 23},            // truncation gave 22
        {EE_FORM_MS_X100, 2.30f, 230},         // truncation gave 229
        {EE_FORM_MS_X100, 2.50f, 250},
        {EE_FORM_MS_X100, 18.0f, 1800},
        {EE_FORM_PERCENT_X10, 115.0f, 1150},
        {EE_FORM_PERCENT_X10, 100.5f, 1005},
        {EE_FORM_TICKS_OFFSET, 1.5f, 10469},   // 10468.75
        {EE_FORM_TICKS_OFFSET, -1.5f, 9531},   // 9531.25, the offset added first
        {EE_FORM_TICKS_OFFSET, 0.0f, 10000},
        {EE_FORM_TICKS_OFFSET, -32.0f, 0},
        {EE_FORM_TICKS, 4.0f, 1250},
        {EE_FORM_TICKS, 1.3f, 406},            // 406.25
        {EE_FORM_TICKS, 1.4f, 438},            // 437.5 rounds up, as the ring does
        {EE_FORM_TICKS, 1.8f, 563},
        {EE_FORM_TICKS, 209.712f, 65535},
        {EE_FORM_CORRECTION, -100.0f, 0},
        {EE_FORM_CORRECTION, 100.0f, 200},
        {EE_FORM_CORRECTION, 0.0f, 100},
        {EE_FORM_CELSIUS, -20.0f, 0},
        {EE_FORM_CELSIUS, 100.0f, 120},
        {EE_FORM_ADC, 5.0f, 1023},
        {EE_FORM_ADC, 1.0f, 204},              // 204.6, cut as the converter does
        {EE_FORM_ADC, 1.3f, 265},              // 265.98
        {EE_FORM_ADC, 0.1f, 20},
        {EE_FORM_RAW, 65535.0f, 65535},
        {EE_FORM_RAW, 0.0f, 0},
        {EE_FORM_BIT_MASK, 255.0f, 255},
    };
    for (const ToWord &r : rows) {
        unsigned w = 99999;
        EXPECT_EQ(iEeWordFromShown(r.form, r.shown, &w), kEeOk) << r.form << " " << r.shown;
        EXPECT_EQ(w, r.word) << "form " << r.form << " shown " << r.shown;
    }
}

TEST(PagesStoredForms, ValueOutsideItsWordIsRefusedAndNothingWritten)
{
    // Many of these lie just past an edge once scaled: 209.72 ms is 65537.5 ticks, -32.01 ms with
    // the offset is about -3.1, and 655.36 ms in hundredths is 65536. Such values must be refused,
    // not wrapped or clamped. The very large 1e30 also counts as out of range.
    const std::pair<EeForm, double> rows[] = {
        {EE_FORM_RAW, 65536.0},        {EE_FORM_RAW, -1.0},
        {EE_FORM_BIT_MASK, 70000.0},   {EE_FORM_TICKS, -0.01},
        {EE_FORM_TICKS, 209.72},       {EE_FORM_TICKS_OFFSET, -32.01},
        {EE_FORM_TICKS_OFFSET, 180.0}, {EE_FORM_PERCENT_X10, -1.0},
        {EE_FORM_PERCENT_X10, 6553.6}, {EE_FORM_MS_X100, 655.36},
        {EE_FORM_CORRECTION, -101.0},  {EE_FORM_CELSIUS, -21.0},
        {EE_FORM_ADC, -0.1},           {EE_FORM_RAW, 1e30},
    };
    for (const auto &[form, shown] : rows) {
        unsigned w = 4242;
        EXPECT_EQ(iEeWordFromShown(form, shown, &w), kEeErrRange) << form << " " << shown;
        // The word given by the caller must survive a refusal.
        EXPECT_EQ(w, 4242u);
    }
    unsigned w = 4242;
    // A value that is not a finite number is a bad argument and not a range error, the same answer
    // as for an unknown form or a null result pointer.
    EXPECT_EQ(iEeWordFromShown(EE_FORM_RAW, std::nan(""), &w), kEeErrBadArgument);
    EXPECT_EQ(iEeWordFromShown(EE_FORM_RAW, std::numeric_limits<double>::infinity(), &w),
              kEeErrBadArgument);
    EXPECT_EQ(iEeWordFromShown(static_cast<EeForm>(99), 1.0, &w), kEeErrBadArgument);
    EXPECT_EQ(iEeWordFromShown(EE_FORM_RAW, 1.0, nullptr), kEeErrBadArgument);
    EXPECT_EQ(w, 4242u);
}

TEST(PagesStoredForms, HalfStepsRoundUpBelowHalfRoundsDown)
{
    unsigned w = 0;
    ASSERT_EQ(iEeWordFromShown(EE_FORM_RAW, 2.5, &w), kEeOk);
    EXPECT_EQ(w, 3u);
    ASSERT_EQ(iEeWordFromShown(EE_FORM_RAW, 2.49, &w), kEeOk);
    EXPECT_EQ(w, 2u);
    // Halves go up on the final word, after the offset, also for negative input: -0.0016 ms is
    // -0.5 tick, giving 9999.5 and so 10000. At -0.00161 ms the sum is about 9999.497 and goes
    // down to 9999.
    ASSERT_EQ(iEeWordFromShown(EE_FORM_TICKS_OFFSET, -0.0016, &w), kEeOk);
    EXPECT_EQ(w, 10000u);  // 9999.5
    ASSERT_EQ(iEeWordFromShown(EE_FORM_TICKS_OFFSET, -0.00161, &w), kEeOk);
    EXPECT_EQ(w, 9999u);
}

struct ToShown {
    EeForm form;
    unsigned word;
    double shown;
};

TEST(PagesStoredForms, WordGivesItsShownValue)
{
    const ToShown rows[] = {
        {EE_FORM_RAW, 605, 605.0},           {EE_FORM_TICKS, 1250, 4.0},
        {EE_FORM_TICKS, 313, 1.0016},        {EE_FORM_TICKS_OFFSET, 10000, 0.0},
        {EE_FORM_TICKS_OFFSET, 9531, -1.5008}, {EE_FORM_PERCENT_X10, 1155, 115.5},
        {EE_FORM_MS_X100, 250, 2.5},         {EE_FORM_CELSIUS, 0, -20.0},
        {EE_FORM_CELSIUS, 120, 100.0},       {EE_FORM_CORRECTION, 150, 50.0},
        {EE_FORM_CORRECTION, 0, -100.0},     {EE_FORM_ADC, 1023, 5.0},
        {EE_FORM_ADC, 204, 1.0},             {EE_FORM_ADC, 205, 1.002},
        {EE_FORM_TENTHS, 23, 2.3},           {EE_FORM_BIT_MASK, 255, 255.0},
    };
    for (const ToShown &r : rows)
        EXPECT_NEAR(fEeShownFromWord(r.form, r.word), r.shown, 1e-9)
            << "form " << r.form << " word " << r.word;
}

// A fitter who loads settings and saves them again must get the same words:
// every word, shown in a single-precision control and converted back, is itself.
TEST(PagesStoredForms, EveryWordSurvivesShowingAndStoringAgain)
{
    const EeForm forms[] = {EE_FORM_RAW,         EE_FORM_TICKS,    EE_FORM_TICKS_OFFSET,
                            EE_FORM_PERCENT_X10, EE_FORM_MS_X100,  EE_FORM_CELSIUS,
                            EE_FORM_CORRECTION,  EE_FORM_ADC,      EE_FORM_BIT_MASK,
                            EE_FORM_TENTHS};
    for (EeForm form : forms) {
        int bad = 0;
        for (unsigned word = 0; word <= 65535; ++word) {
            // The cast to float is the point of the test. Near 209.7 ms neighbouring floats lie
            // about 0.000015 apart, which is roughly 0.005 tick, so rounding to nearest still
            // finds the word, while cutting off the fraction could land one below.
            const float shown = static_cast<float>(fEeShownFromWord(form, word));
            unsigned back = 0;
            if (iEeWordFromShown(form, shown, &back) != kEeOk || back != word) {
                // Every mismatch is counted, but only the first three of a form are printed; a
                // broken form could otherwise report up to 65536 failures.
                if (++bad <= 3)
                    ADD_FAILURE() << "form " << form << " word " << word << " came back as " << back;
            }
        }
        EXPECT_EQ(bad, 0) << "form " << form;
    }
}

// Rows and columns count from 1, as in the table controls. The refusal test uses the same type but
// reads neither its address nor its form.
struct Cell {
    EeCellTable table;
    int row;
    int column;
    unsigned address;
    EeForm form;
};

TEST(PagesCells, CornersOfEachTableMapOntoTheirWords)
{
    // In EE_CELLS_MAP the body starts at cell (2, 2), with 12 bytes a row and 2 a column: row 3,
    // column 4 is 0xF162 + 12 + 4 = 0xF172. EE_CELLS_MAPRPM has twelve body columns, so a row
    // takes 24 bytes: row 4, column 3 is 0xF090 + 48 + 2 = 0xF0C2. In the two temperature tables
    // row 1 has eight words and row 2 has nine.
    const Cell rows[] = {
        {EE_CELLS_REDUCER_TEMP, 1, 1, 0xF0F4, EE_FORM_CELSIUS},
        {EE_CELLS_REDUCER_TEMP, 1, 8, 0xF102, EE_FORM_CELSIUS},
        {EE_CELLS_REDUCER_TEMP, 2, 1, 0xF104, EE_FORM_CORRECTION},
        {EE_CELLS_REDUCER_TEMP, 2, 9, 0xF114, EE_FORM_CORRECTION},
        {EE_CELLS_GAS_TEMP, 1, 1, 0xF118, EE_FORM_CELSIUS},
        {EE_CELLS_GAS_TEMP, 1, 8, 0xF126, EE_FORM_CELSIUS},
        {EE_CELLS_GAS_TEMP, 2, 1, 0xF128, EE_FORM_CORRECTION},
        {EE_CELLS_GAS_TEMP, 2, 9, 0xF138, EE_FORM_CORRECTION},
        {EE_CELLS_PRESSURE, 1, 1, 0xF210, EE_FORM_RAW},
        {EE_CELLS_PRESSURE, 1, 15, 0xF22C, EE_FORM_RAW},
        {EE_CELLS_PRESSURE, 2, 1, 0xF22E, EE_FORM_CORRECTION},
        {EE_CELLS_PRESSURE, 2, 15, 0xF24A, EE_FORM_CORRECTION},
        {EE_CELLS_INJECTOR, 1, 1, 0xF24E, EE_FORM_RAW},
        {EE_CELLS_INJECTOR, 1, 20, 0xF274, EE_FORM_RAW},
        {EE_CELLS_INJECTOR, 2, 1, 0xF276, EE_FORM_CORRECTION},
        {EE_CELLS_INJECTOR, 2, 20, 0xF29C, EE_FORM_CORRECTION},
        {EE_CELLS_MAP, 1, 2, 0xF156, EE_FORM_RAW},
        {EE_CELLS_MAP, 1, 7, 0xF160, EE_FORM_RAW},
        {EE_CELLS_MAP, 2, 1, 0xF13E, EE_FORM_MS_X100},
        {EE_CELLS_MAP, 13, 1, 0xF154, EE_FORM_MS_X100},
        {EE_CELLS_MAP, 2, 2, 0xF162, EE_FORM_RAW},
        {EE_CELLS_MAP, 2, 7, 0xF16C, EE_FORM_RAW},
        {EE_CELLS_MAP, 13, 2, 0xF1E6, EE_FORM_RAW},
        {EE_CELLS_MAP, 13, 7, 0xF1F0, EE_FORM_RAW},
        {EE_CELLS_MAP, 3, 4, 0xF172, EE_FORM_RAW},
        {EE_CELLS_MAP, 4, 4, 0xF17E, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 1, 2, 0xF078, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 1, 13, 0xF08E, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 2, 1, 0xF070, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 5, 1, 0xF076, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 2, 2, 0xF090, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 4, 3, 0xF0C2, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 5, 13, 0xF0EE, EE_FORM_RAW},
    };
    for (const Cell &c : rows) {
        unsigned a = 0;
        // None of the rows expects this form, so a call that leaves it unwritten is noticed.
        EeForm f = EE_FORM_TENTHS;
        ASSERT_EQ(iEeCellWord(c.table, c.row, c.column, &a, &f), kEeOk)
            << c.table << " r" << c.row << " c" << c.column;
        EXPECT_EQ(a, c.address) << c.table << " r" << c.row << " c" << c.column;
        EXPECT_EQ(f, c.form) << c.table << " r" << c.row << " c" << c.column;
    }
}

TEST(PagesCells, CellsWithoutAWordAreRefused)
{
    // Cell (1, 1) of the two map tables is where the axes meet and has no word. The others lie one
    // step outside a table or past the shorter first row of a temperature table.
    const Cell rows[] = {
        {EE_CELLS_REDUCER_TEMP, 1, 9, 0, EE_FORM_RAW},  {EE_CELLS_REDUCER_TEMP, 3, 1, 0, EE_FORM_RAW},
        {EE_CELLS_GAS_TEMP, 2, 10, 0, EE_FORM_RAW},     {EE_CELLS_PRESSURE, 1, 16, 0, EE_FORM_RAW},
        {EE_CELLS_INJECTOR, 0, 1, 0, EE_FORM_RAW},      {EE_CELLS_INJECTOR, 2, 21, 0, EE_FORM_RAW},
        {EE_CELLS_MAP, 1, 1, 0, EE_FORM_RAW},           {EE_CELLS_MAP, 14, 2, 0, EE_FORM_RAW},
        {EE_CELLS_MAP, 2, 8, 0, EE_FORM_RAW},           {EE_CELLS_MAPRPM, 1, 1, 0, EE_FORM_RAW},
        {EE_CELLS_MAPRPM, 6, 2, 0, EE_FORM_RAW},        {EE_CELLS_MAPRPM, 2, 14, 0, EE_FORM_RAW},
    };
    for (const Cell &c : rows) {
        unsigned a = 77;
        EeForm f = EE_FORM_TENTHS;
        EXPECT_EQ(iEeCellWord(c.table, c.row, c.column, &a, &f), kEeErrRange)
            << c.table << " r" << c.row << " c" << c.column;
        EXPECT_EQ(a, 77u);
    }
    unsigned a;
    EeForm f;
    // An unknown table or a null output is a bad argument, while a cell outside a known table is a
    // range error; callers can tell the two apart.
    EXPECT_EQ(iEeCellWord(static_cast<EeCellTable>(42), 1, 1, &a, &f), kEeErrBadArgument);
    EXPECT_EQ(iEeCellWord(EE_CELLS_MAP, 2, 2, nullptr, &f), kEeErrBadArgument);
    EXPECT_EQ(iEeCellWord(EE_CELLS_MAP, 2, 2, &a, nullptr), kEeErrBadArgument);
}

// Each table's cells reach each word of its runs exactly once, in the form the map gives.
TEST(PagesCells, EveryCellWordIsAWordOfItsTableInItsForm)
{
    // The counts are the sums of the runs: 8 + 9 for a temperature table, 2 * 15 for pressure, 2 *
    // 20 for the injector, 6 + 12 + 72 for the map and 12 + 4 + 48 for the rpm map.
    const std::pair<EeCellTable, int> tables[] = {
        {EE_CELLS_REDUCER_TEMP, 17}, {EE_CELLS_GAS_TEMP, 17}, {EE_CELLS_PRESSURE, 30},
        {EE_CELLS_INJECTOR, 40},     {EE_CELLS_MAP, 90},      {EE_CELLS_MAPRPM, 64}};
    for (const auto &[table, words] : tables) {
        std::set<unsigned> seen;
        // The sweep starts at 0 and goes beyond the largest table, 13 rows in one and 20 columns
        // in another, so a cell wrongly accepted next to a table adds to the count or repeats an
        // address.
        for (int r = 0; r <= 15; ++r) {
            for (int c = 0; c <= 22; ++c) {
                unsigned a;
                EeForm f;
                if (iEeCellWord(table, r, c, &a, &f) != kEeOk)
                    continue;
                // Fails when two cells lead to the same word, where writing one would overwrite
                // the other.
                EXPECT_TRUE(seen.insert(a).second) << std::hex << a;
                const EeEntry *e = pstEeFind(a);
                // Must stop the test, because the entry is read through this pointer in the next
                // check.
                ASSERT_NE(e, nullptr) << std::hex << a;
                EXPECT_EQ(e->eForm, f) << e->pcName;
            }
        }
        // Together with the check for repeated addresses, the exact count shows that no word of
        // the table is left without a cell.
        EXPECT_EQ(int(seen.size()), words) << table;
    }
}

}  // namespace
