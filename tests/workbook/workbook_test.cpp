// The workbook writer against python3-xlrd: cells read back as written,
// small and large files (the mini stream, the FAT, the DIFAT), saves that
// never replace a file, a row write that fails, and arguments refused; and,
// where LibreOffice is installed, the same cells as Calc reads them.
#include "platform/sys/sys.h"
#include "platform/workbook/workbook.h"
#include "tests/sys/sys_test_support.h"
#include "tests/workbook/xls_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using systest::ScratchDir;

// Gives each test a new workbook and a scratch folder. TearDown runs before the members are
// destroyed, so the workbook is closed while dir_ still exists. A test that needs a second
// workbook must close that one itself.
class Workbook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(WorkbookNew(&wb_), kWbOk); }
    void TearDown() override { WorkbookClose(wb_); }

    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        // Every entry is listed, whatever its name, so a temporary file left behind by a save
        // shows up in the comparisons.
        for (const auto &e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Fills rows first..rows, columns 1..columns with row * 256 + column (from 0).
    void FillPattern(int rows, int columns, int first = 1)
    {
        // Row 3, column 2 gets 2 * 256 + 1 = 513. A sheet has at most 256 columns, so no two cells
        // share a value and a misplaced cell is noticed. Rows must go upwards, as the writer
        // refuses a row above the current one. A failed ASSERT leaves only this helper, not the
        // test that called it.
        for (int r = first; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                ASSERT_EQ(WorkbookSetCellNumber(wb_, r, c, (r - 1) * 256.0 + (c - 1)), kWbOk);
    }

    ScratchDir dir_;
    int wb_ = 0;
};

// These three build a cell in the form ReadXls reports it, a pair of kind and value. An empty text
// and an unset cell therefore stay distinct: ["text", ""] against ["empty", ""].
json Text(const std::string &s) { return json::array({"text", s}); }
json Number(double v) { return json::array({"number", v}); }
json Empty() { return json::array({"empty", ""}); }

TEST_F(Workbook, TextAndNumberCellsReadBackCellForCell)
{
    // The fifth text is empty on purpose: it must come back as a text cell, not as an unset one.
    const char *texts[] = {"Record Number", "记录序号", "Número de Registro", "Kay?t Numaras? ", "",
                           "03-05-2009 14:07:09"};
    for (int c = 0; c < 6; ++c) ASSERT_EQ(WorkbookSetCellText(wb_, 1, c + 1, texts[c]), kWbOk);
    // 0.1 + 0.2 is not the double 0.3, so it reads back equal only if the full precision is
    // stored.
    const double numbers[] = {1, 2.8, -40, 1e-300, 65535, 0.1 + 0.2};
    for (int c = 0; c < 6; ++c) ASSERT_EQ(WorkbookSetCellNumber(wb_, 2, c + 1, numbers[c]), kWbOk);
    // Row 3 stays empty; row 4 is set out of column order, one cell twice.
    ASSERT_EQ(WorkbookSetCellText(wb_, 4, 3, "first"), kWbOk);
    ASSERT_EQ(WorkbookSetCellNumber(wb_, 4, 1, 7), kWbOk);
    // The second write to this cell replaces the first: row 4 must read back with this text.
    ASSERT_EQ(WorkbookSetCellText(wb_, 4, 3, "Ωmega"), kWbOk);
    ASSERT_EQ(WorkbookSetColumnWidth(wb_, 2, 20), kWbOk);
    const std::string file = dir_ / "cells.xls";
    ASSERT_EQ(WorkbookSaveAs(wb_, file.c_str()), kWbOk);

    const json j = xlstest::ReadXls(file);
    ASSERT_FALSE(j.contains("error")) << j.dump();
    EXPECT_EQ(j["warnings"], "");
    // xlrd reports BIFF8 as 80.
    EXPECT_EQ(j["biff"], 80);
    EXPECT_EQ(j["sheets"], json::array({"Sheet1"}));
    EXPECT_EQ(j["nrows"], 4);
    EXPECT_EQ(j["ncols"], 6);
    json row1 = json::array(), row2 = json::array();
    for (const char *t : texts) row1.push_back(Text(t));
    for (double v : numbers) row2.push_back(Number(v));
    EXPECT_EQ(j["cells"][0], row1);
    EXPECT_EQ(j["cells"][1], row2);
    // A row without cells still counts, and the reader pads it to the sheet's six columns.
    EXPECT_EQ(j["cells"][2], json::array({Empty(), Empty(), Empty(), Empty(), Empty(), Empty()}));
    EXPECT_EQ(j["cells"][3], json::array({Number(7), Empty(), Text("Ωmega"), Empty(), Empty(), Empty()}));
    EXPECT_EQ(Files(), std::vector<std::string>{"cells.xls"});
}

struct SizeCase {
    const char *name;
    int rows, columns;
    bool mini;   // the workbook stream lives in the mini stream (under 4096 bytes)
    bool difat;  // more FAT sectors than the header lists (a file past about 6.8 MB)
};

// Takes a SizeCase as parameter on top of the fixture, so each size starts with a fresh workbook.
class WorkbookSize : public Workbook, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WorkbookSize, EveryCellReadsBackAtEverySize)
{
    const SizeCase &c = GetParam();
    FillPattern(c.rows, c.columns);
    const std::string file = dir_ / "pattern.xls";
    ASSERT_EQ(WorkbookSaveAs(wb_, file.c_str()), kWbOk);
    // With "pattern" the reader checks the cells against FillPattern's formula itself and returns
    // the number of mismatches as "bad".
    const json j = xlstest::ReadXls(file, "pattern");
    ASSERT_FALSE(j.contains("error")) << j.dump();
    EXPECT_EQ(j["warnings"], "");
    EXPECT_EQ(j["nrows"], c.rows);
    EXPECT_EQ(j["ncols"], c.columns);
    EXPECT_EQ(j["bad"], 0);
    // Compared as booleans, so a case also fails when a file uses the mini stream or DIFAT sectors
    // without expecting to.
    EXPECT_EQ(j["stream_size"].get<long>() < 4096, c.mini) << j["stream_size"];
    EXPECT_EQ(j["difat_sectors"].get<long>() > 0, c.difat) << j["fat_sectors"];
    // A compound file is made of whole 512-byte sectors.
    EXPECT_EQ(j["file_size"].get<long>() % 512, 0);
}

// The header lists 109 FAT sectors of 128 entries, each entry for one 512-byte sector: 109 * 128 *
// 512 = 7143424 bytes, about 6.8 MB. The last case, with 440000 cells, must pass that limit, and
// the 240000 cells of the third must not. The names become parts of test names, so they may hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(Sizes, WorkbookSize,
                         ::testing::Values(SizeCase{"OneCell", 1, 1, true, false},
                                           SizeCase{"AFewRows", 10, 12, true, false},
                                           SizeCase{"AnHourOfRows", 20000, 12, false, false},
                                           SizeCase{"PastTheHeadersFat", 11000, 40, false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Workbook, SaveNeverReplacesAFileAndLeavesNothingBehind)
{
    FillPattern(3, 3);
    const std::string file = dir_ / "zorv-gas_20093514709.xls";
    systest::WriteText(file, "an earlier recording");
    // The refusal must leave the old content as it was and add no other file to the folder, which
    // the next two checks establish.
    EXPECT_EQ(WorkbookSaveAs(wb_, file.c_str()), kWbErrExists);
    EXPECT_EQ(systest::ReadText(file), "an earlier recording");
    EXPECT_EQ(Files(), std::vector<std::string>{"zorv-gas_20093514709.xls"});
    // The workbook is still whole: it saves under another name.
    const std::string other = dir_ / "zorv-gas_20093514709_2.xls";
    ASSERT_EQ(WorkbookSaveAs(wb_, other.c_str()), kWbOk);
    EXPECT_EQ(xlstest::ReadXls(other, "pattern")["bad"], 0);
}

TEST_F(Workbook, SaveThatCannotWriteSaysWhyAndLeavesNoFile)
{
    FillPattern(2, 2);
    // A plain file used as a folder must give the same status as a folder that does not exist.
    systest::WriteText(dir_ / "plain", "x");
    EXPECT_EQ(WorkbookSaveAs(wb_, (dir_ / "missing/r.xls").c_str()), kWbErrNotFound);
    EXPECT_EQ(WorkbookSaveAs(wb_, (dir_ / "plain/r.xls").c_str()), kWbErrNotFound);
    systest::MakeReadOnlyDir(dir_ / "read-only");
    const std::string locked = dir_ / "read-only/r.xls";
    const int wb = wb_;
    // Root ignores the permission bits of a folder, so the save has to run without privileges to
    // be refused. The callback reports success as an empty string and a wrong status as its text.
    systest::RunUnprivileged([&]() -> std::string {
        const int r = WorkbookSaveAs(wb, locked.c_str());
        return r == kWbErrAccess ? "" : std::string("status ") + WorkbookErrorText(r);
    });
    // The failed save must not leave a temporary file beside the target either.
    EXPECT_TRUE(fs::is_empty(dir_ / "read-only"));
    EXPECT_EQ(Files(), (std::vector<std::string>{"plain", "read-only"}));
}

// A row whose write to the temporary file fails stays in memory; the next
// cell is refused, and a save still has every row.
TEST_F(Workbook, RowThatCannotBeWrittenIsKeptAndSaved)
{
    // By default the signal for passing the file size limit ends the process; once it is ignored,
    // the write fails with an error that the writer can report.
    IgnoreFileSizeSignal();  // as the programs do at start
    systest::FileSizeLimit small(4096);
    int rows = 0, refused = kWbOk;
    // Writes until a cell is refused. The 1000 rows only bound the loop: if none is refused, the
    // check for kWbErrIo fails.
    for (int r = 1; r <= 1000 && refused == kWbOk; ++r) {
        for (int c = 1; c <= 12 && refused == kWbOk; ++c)
            refused = WorkbookSetCellNumber(wb_, r, c, (r - 1) * 256.0 + (c - 1));
        // Counts a row only when all 12 cells were accepted, so rows is the last complete row.
        if (refused == kWbOk) rows = r;
    }
    // The limit must go before the save, which writes a file too and would run into it again.
    small.Lift();
    EXPECT_EQ(refused, kWbErrIo);
    ASSERT_GT(rows, 1);

    const std::string file = dir_ / "kept.xls";
    ASSERT_EQ(WorkbookSaveAs(wb_, file.c_str()), kWbOk);
    json j = xlstest::ReadXls(file, "pattern");
    // Exactly the accepted rows are there: the row whose write failed is not lost, and the refused
    // cell has started no new one.
    EXPECT_EQ(j["nrows"], rows);
    EXPECT_EQ(j["bad"], 0);
    // With room again the refused row goes on where it stopped.
    FillPattern(rows + 1, 12, rows + 1);
    // The first save did not end the workbook: it takes another row and saves again under a new
    // name.
    const std::string again = dir_ / "again.xls";
    ASSERT_EQ(WorkbookSaveAs(wb_, again.c_str()), kWbOk);
    j = xlstest::ReadXls(again, "pattern");
    EXPECT_EQ(j["nrows"], rows + 1);
    EXPECT_EQ(j["bad"], 0);
}

TEST_F(Workbook, BadArgumentsAndHandlesChangeNothing)
{
    // Makes row 2 the current row, which the "row above" case needs.
    ASSERT_EQ(WorkbookSetCellNumber(wb_, 2, 1, 1), kWbOk);
    const std::string long256(256, 'x');
    // The calls run in order while the table is built; the loop below only compares their results.
    // The two broken texts are a lead byte without its continuation byte and a two-byte form of a
    // character that fits in one.
    struct Case {
        const char *what;
        int result, expected;
    } cases[] = {
        {"row 0", WorkbookSetCellNumber(wb_, 0, 1, 1), kWbErrBadArgument},
        {"row past the sheet", WorkbookSetCellNumber(wb_, 65537, 1, 1), kWbErrBadArgument},
        {"column 0", WorkbookSetCellText(wb_, 2, 0, "x"), kWbErrBadArgument},
        {"column past IV", WorkbookSetCellText(wb_, 2, 257, "x"), kWbErrBadArgument},
        {"null text", WorkbookSetCellText(wb_, 2, 2, nullptr), kWbErrBadArgument},
        {"broken UTF-8", WorkbookSetCellText(wb_, 2, 2, "\xC3\x28"), kWbErrBadArgument},
        {"overlong UTF-8", WorkbookSetCellText(wb_, 2, 2, "\xC0\xAF"), kWbErrBadArgument},
        {"256 characters", WorkbookSetCellText(wb_, 2, 2, long256.c_str()), kWbErrBadArgument},
        {"not a number", WorkbookSetCellNumber(wb_, 2, 2, std::nan("")), kWbErrBadArgument},
        {"infinite", WorkbookSetCellNumber(wb_, 2, 2, HUGE_VAL), kWbErrBadArgument},
        {"row above", WorkbookSetCellNumber(wb_, 1, 1, 1), kWbErrRowOrder},
        {"width 0", WorkbookSetColumnWidth(wb_, 1, 0), kWbErrBadArgument},
        {"unknown handle", WorkbookSetCellNumber(wb_ + 1000, 2, 2, 1), kWbErrBadHandle},
        {"null path", WorkbookSaveAs(wb_, nullptr), kWbErrBadArgument},
        {"null handle pointer", WorkbookNew(nullptr), kWbErrBadArgument},
    };
    for (const Case &c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    // 255 characters is the longest text accepted, one fewer than the refused case. It goes into
    // the cell that most refused calls aimed at.
    EXPECT_EQ(WorkbookSetCellText(wb_, 2, 2, std::string(255, 'y').c_str()), kWbOk);

    const std::string file = dir_ / "good.xls";
    ASSERT_EQ(WorkbookSaveAs(wb_, file.c_str()), kWbOk);
    const json j = xlstest::ReadXls(file);
    // Only the two accepted cells are there. Row 1 is empty, so the refused writes to it left
    // nothing behind.
    EXPECT_EQ(j["cells"], json::array({json::array({Empty(), Empty()}),
                                       json::array({Number(1), Text(std::string(255, 'y'))})}));

    int other = 0;
    ASSERT_EQ(WorkbookNew(&other), kWbOk);
    EXPECT_NE(other, wb_);
    ASSERT_EQ(WorkbookClose(other), kWbOk);
    // A closed handle is refused by each later call, a second close included, while wb_ is a
    // different handle and not affected.
    EXPECT_EQ(WorkbookClose(other), kWbErrBadHandle);
    EXPECT_EQ(WorkbookSetCellNumber(other, 1, 1, 1), kWbErrBadHandle);
    EXPECT_EQ(WorkbookSaveAs(other, (dir_ / "closed.xls").c_str()), kWbErrBadHandle);
}

// The program of that name on PATH, or empty.
std::string OnPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        // An empty PATH element, which a shell takes as the current folder, is skipped.
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

// The rows of a CSV file that Calc wrote (comma, quotes around text, no
// line breaks inside a field), each field unquoted.
std::vector<std::vector<std::string>> ReadCsv(const std::string &path)
{
    // Reads character by character with one state, whether the position is inside quotes. The line
    // "a ""b"", c",5 gives two fields: a "b", c and 5.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(systest::ReadText(path));
    for (std::string line; std::getline(in, line);) {
        // Starts with one field, so a line without commas still yields one, and a trailing comma
        // yields an empty last field.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char ch = line[i];
            // Must come before the plain quote case: a doubled quote inside quotes stands for one
            // quote, and the extra step skips its second half.
            if (ch == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (ch == '"') {
                quoted = !quoted;
            } else if (ch == ',' && !quoted) {
                // A comma inside quotes falls through to the last branch and stays part of the
                // text.
                fields.emplace_back();
            } else {
                fields.back() += ch;
            }
        }
        rows.push_back(fields);
    }
    return rows;
}

// A recording's shape (a title row in Chinese and in a Latin language,
// dates as text, record numbers, decimals and negative numbers), of a few
// rows and past the size at which the FAT needs DIFAT sectors. Calc must
// open each and show every cell as written. Skipped where LibreOffice is
// not installed (package libreoffice-calc-nogui).
TEST_F(Workbook, LibreOfficeCalcReadsEveryCellAsWritten)
{
    const std::string soffice = OnPath("soffice");
    if (soffice.empty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    const char *titles[] = {"记录序号", "Número de Registro", "Kay?t Numaras? ", "T. Redükt?r"};
    for (int c = 0; c < 4; ++c) ASSERT_EQ(WorkbookSetCellText(wb_, 1, c + 1, titles[c]), kWbOk);
    const int rows = 60000, columns = 12;
    // Quarters are exact in binary, so a value read back from its decimal text can be compared
    // with ==. Column 4 supplies the negative numbers: row 2 gives -2, and row 41 gives 0.
    auto number = [](int r, int c) { return c == 4 ? -(r % 41) : r * 0.25 + c; };
    for (int r = 2; r <= rows; ++r) {
        ASSERT_EQ(WorkbookSetCellNumber(wb_, r, 1, r - 1), kWbOk);
        char when[32];
        // Has a fixed length of 19 characters with the year at offset 6, which the check of the
        // large file relies on. Row 2 gives 01-03-2027 00:00:02.
        std::snprintf(when, sizeof when, "01-%02d-2027 %02d:%02d:%02d", r % 28 + 1, r / 3600 % 24, r / 60 % 60,
                      r % 60);
        ASSERT_EQ(WorkbookSetCellText(wb_, r, 2, when), kWbOk);
        for (int c = 3; c <= columns; ++c) ASSERT_EQ(WorkbookSetCellNumber(wb_, r, c, number(r, c)), kWbOk);
    }
    const std::string small = dir_ / "small.xls", large = dir_ / "large.xls";
    // The small file: the first rows only, in a workbook of their own.
    int few = 0;
    ASSERT_EQ(WorkbookNew(&few), kWbOk);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(WorkbookSetCellText(few, 1, c + 1, titles[c]), kWbOk);
    // Column 1 follows the formula here, not the record number, so the row starts with 1.5.
    for (int c = 1; c <= columns; ++c) ASSERT_EQ(WorkbookSetCellNumber(few, 2, c, number(2, c)), kWbOk);
    ASSERT_EQ(WorkbookSaveAs(few, small.c_str()), kWbOk);
    WorkbookClose(few);
    ASSERT_EQ(WorkbookSaveAs(wb_, large.c_str()), kWbOk);
    // Stops the test if the large file has no DIFAT sectors, since Calc's reading of them is what
    // it is there to show.
    ASSERT_GT(xlstest::ReadXls(large, "pattern")["difat_sectors"].get<long>(), 0);

    // Its own profile, so that no other run of Calc is disturbed; fields
    // as stored (full precision), UTF-8.
    const std::string profile = "file://" + (dir_ / "profile");
    int handle = 0;
    // 44 and 34 are the codes of the comma and the double quote, the separators that ReadCsv
    // understands, and 76 selects UTF-8.
    ASSERT_EQ(LaunchExecutableEx({soffice, "-env:UserInstallation=" + profile, "--headless", "--norestore",
                                  "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false",
                                  "--outdir", dir_ / "csv", small, large},
                                 kSysWindowHidden, &handle),
              kSysOk);
    // Starts at -1, so a wait that fails without setting it is not taken for a successful exit.
    int status = -1;
    EXPECT_EQ(WaitForExecutable(handle, 600, &status), kSysOk);
    RetireExecutableHandle(handle);
    EXPECT_EQ(status, 0);

    const auto a = ReadCsv(dir_ / "csv/small.csv");
    // ASSERT, because the lines after it index both rows.
    ASSERT_EQ(a.size(), 2u);
    // Only four titles were written, but Calc fills each line up to the widest row, so eight empty
    // fields follow.
    EXPECT_EQ(a[0], (std::vector<std::string>{titles[0], titles[1], titles[2], titles[3], "", "", "", "", "",
                                              "", "", ""}));
    // Row 2 by the formula: 2 * 0.25 + 1 = 1.5 in column 1, -(2 % 41) = -2 in column 4 and 12.5 in
    // column 12.
    EXPECT_EQ(a[1], (std::vector<std::string>{"1.5", "2.5", "3.5", "-2", "5.5", "6.5", "7.5", "8.5", "9.5", "10.5",
                                              "11.5", "12.5"}));
    const auto b = ReadCsv(dir_ / "csv/large.csv");
    ASSERT_EQ(b.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(b[0][0], titles[0]);
    // Bad rows are counted and checked once, so a broken file gives one failure and not up to
    // 59999.
    int bad = 0;
    for (int r = 2; r <= rows; ++r) {
        const std::vector<std::string> &f = b[static_cast<std::size_t>(r - 1)];
        // The size test comes first and guards the indexing after it. Sheet row r is element r - 1
        // and carries record number r - 1, as row 1 holds the titles.
        bool ok = f.size() == static_cast<std::size_t>(columns) && f[0] == std::to_string(r - 1) &&
                  f[1].size() == 19 && f[1].compare(6, 4, "2027") == 0;
        // The test for an empty field is needed because strtod turns an empty text into 0, which
        // is the right value in column 4 for rows such as 41.
        for (int c = 3; ok && c <= columns; ++c)
            ok = !f[c - 1].empty() && std::strtod(f[c - 1].c_str(), nullptr) == number(r, c);
        bad += ok ? 0 : 1;
    }
    EXPECT_EQ(bad, 0);
}

}  // namespace
