// The workbook recording through the Graph page and the wave thread, read
// back with python3-xlrd: one sample per row and per point, the title row,
// record numbers and dates, names that are never reused, the folder, the
// start and save that fail, the exit while recording and the sheet's last
// row.
#include "tests/wave/wave_support.h"
#include "tests/workbook/xls_read.h"

#include "platform/threads/threads.h"
#include "platform/workbook/workbook.h"
#include "shell/shell.h"
#include "texts/texts.h"
#include "wave/wave_texts.h"

#include <atomic>
#include <csignal>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace wavetest;
using nlohmann::json;

namespace {

namespace fs = std::filesystem;

class WaveRecord : public WaveTest {
protected:
    void StartRecording()
    {
        Click(GRAPH_RECORD);
        ASSERT_EQ(ucFreport.load(), 1);
        ASSERT_EQ(ButtonText(GRAPH_RECORD), pcWaveButtonText(WAVE_STOP_RECORD, ucLanguage.load()));
    }
    // The one recording in folder, read back; its name in *name.
    json OnlyRecording(std::string *name = nullptr, const std::string &folder = "")
    {
        const std::vector<std::string> files = Recordings(folder);
        if (files.size() != 1) return {{"error", "recordings: " + std::to_string(files.size())}};
        if (name != nullptr) *name = files[0];
        return xlstest::ReadXls((folder.empty() ? ProgramFolder() : folder) + "/" + files[0]);
    }
};

json Titles(unsigned char language)
{
    json row = json::array();
    for (int c = 1; c <= 12; ++c) row.push_back(json::array({"text", pcWaveTitle(c, language)}));
    return row;
}

std::time_t ParseWhen(const std::string &text)
{
    std::tm t{};
    if (strptime(text.c_str(), "%m-%d-%Y %H:%M:%S", &t) == nullptr) return -1;
    t.tm_isdst = -1;
    return mktime(&t);
}

// Every data row: its record number, a date between from and to, and the
// values of one counter in every column; counters rise from row to row.
void ExpectRowsOfOneCounter(const json &cells, std::time_t from, std::time_t to)
{
    double last = 0;
    for (std::size_t r = 1; r < cells.size(); ++r) {
        const json &row = cells[r];
        ASSERT_EQ(row.size(), 12u);
        EXPECT_EQ(row[0][1], static_cast<double>(r)) << "record number of row " << r + 1;
        const std::time_t when = ParseWhen(row[1][1]);
        EXPECT_TRUE(when >= from - 1 && when <= to + 1) << row[1][1];
        const double rpm = row[2][1];
        const unsigned c = static_cast<unsigned>(rpm / 100);
        EXPECT_EQ(rpm, 100.0 * c) << "row " << r + 1;
        EXPECT_GT(c, last) << "row " << r + 1 << " repeats or goes back";
        last = c;
        EXPECT_NEAR(row[3][1].get<double>(), 0.4 * c, 1e-6) << "petrol time, row " << r + 1;
        EXPECT_NEAR(row[4][1].get<double>(), 0.4 * c, 1e-6) << "gas time, row " << r + 1;
        EXPECT_EQ(row[7][1], 4.0 * c) << "MAP, row " << r + 1;
        EXPECT_EQ(row[8][1], 4.0 * c) << "P.Gas, row " << r + 1;
        EXPECT_EQ(row[9][1], LambdaVolts(c)) << "lambda 1, row " << r + 1;
        EXPECT_EQ(row[10][1], LambdaVolts(c)) << "lambda 2, row " << r + 1;
        for (int col : {5, 6, 11}) EXPECT_EQ(row[col][0], "number");
    }
}

TEST_F(WaveRecord, RepliesFedBackToBackGiveRowsAndPointsOfOneReplyEach)
{
    UiInputSetVal(Graph(), GRAPH_SCAN_TIME, 2000);
    Click(GRAPH_SELECT_ALL);
    const std::time_t from = std::time(nullptr);
    StartRecording();
    for (unsigned c = 1; c <= 600; ++c) LiveReply(c);
    ASSERT_TRUE(Sample(601));
    Click(GRAPH_RECORD);
    const std::time_t to = std::time(nullptr);
    EXPECT_EQ(ucFreport.load(), 0);
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "Excel Record");
    EXPECT_EQ(shelltest::CtrlInt(Graph(), GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR),
              shelltest::CtrlInt(Graph(), GRAPH_SELECT_ALL, ATTR_CMD_BUTTON_COLOR));
    // Tracing goes on after the stop.
    EXPECT_EQ(stTreadWave.ucRun.load(), 1);

    std::string name;
    const json j = OnlyRecording(&name);
    ASSERT_FALSE(j.contains("error")) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["warnings"], "");
    ASSERT_GE(j["nrows"].get<int>(), 3);
    EXPECT_EQ(j["cells"][0], Titles(LANG_ENGLISH));
    ExpectRowsOfOneCounter(j["cells"], from, to);
    EXPECT_EQ(j["cells"].back()[2][1], 60100.0);
    ASSERT_TRUE(shelltest::RunUntil([&] { return !Viewed().empty(); }));
    EXPECT_EQ(Viewed(), std::vector<std::string>{ProgramFolder() + "/" + name});
    EXPECT_TRUE(Messages().empty());

    // Every point of the chart belongs to one reply as well.
    std::vector<std::vector<double>> t(9);
    for (int k = 1; k <= 8; ++k) t[k] = Trace(k);
    ASSERT_GE(t[1].size(), 3u);
    for (std::size_t i = 0; i < t[1].size(); ++i) {
        const double c = t[1][i];
        if (i > 0) {
            EXPECT_GT(c, t[1][i - 1]) << "point " << i;
        }
        for (int k = 2; k <= 6; ++k) EXPECT_EQ(t[k][i], c) << "trace " << k << ", point " << i;
        for (int k = 7; k <= 8; ++k)
            EXPECT_EQ(t[k][i], std::floor(LambdaVolts(static_cast<unsigned>(c)) * 20)) << "trace " << k;
    }
}

TEST_F(WaveRecord, AStartAfterALinkDropWritesNoRowOfOldValues)
{
    // A reply decoded while no wave thread ran: its flag stays set.
    LiveReply(7);
    // The temperatures and the supply voltage of the last live-status reply.
    using decodetest::Cat;
    decodetest::Decode(decodetest::Reply(CMD_READ_LIVE_STATUS,
                                         Cat(decodetest::Words({55, 15, 1000}), decodetest::Bytes{0xFF, 0})));
    StartRecording();
    ASSERT_TRUE(Sample(9));
    Click(GRAPH_RECORD);
    // With no box on, the stop has ended the thread.
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    const json j = OnlyRecording();
    ASSERT_EQ(j["nrows"], 2) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["cells"][1][2][1], 900.0);
    EXPECT_EQ(j["cells"][1][5][1], 35.0) << "T.Reducer";
    EXPECT_EQ(j["cells"][1][6][1], -5.0) << "T.Gas";
    EXPECT_EQ(j["cells"][1][11][1], dWaveDecimal(static_cast<float>(1000 * 3.10203208556 / 204.6))) << "Battery";
}

TEST_F(WaveRecord, ANameThatExistsIsKeptByteForByte)
{
    // Every name that a stop within the next half minute could take.
    std::vector<std::string> earlier;
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 2; t <= now + 30; ++t) {
        std::tm when{};
        localtime_r(&t, &when);
        const std::string name = sWaveRecordName(when) + ".xls";
        systest::WriteText(ProgramFolder() + "/" + name, "recording of " + name);
        earlier.push_back(name);
    }
    StartRecording();
    ASSERT_TRUE(Sample(3));
    Click(GRAPH_RECORD);
    std::vector<std::string> added;
    for (const std::string &f : Recordings())
        if (std::find(earlier.begin(), earlier.end(), f) == earlier.end()) added.push_back(f);
    ASSERT_EQ(added.size(), 1u);
    const std::string stem = added[0].substr(0, added[0].size() - 6);
    EXPECT_EQ(added[0].substr(added[0].size() - 6), "_2.xls");
    EXPECT_NE(std::find(earlier.begin(), earlier.end(), stem + ".xls"), earlier.end()) << added[0];
    for (const std::string &name : earlier)
        EXPECT_EQ(systest::ReadText(ProgramFolder() + "/" + name), "recording of " + name);
    EXPECT_EQ(xlstest::ReadXls(ProgramFolder() + "/" + added[0])["nrows"], 2);
}

TEST(WaveRecordName, DigitsWithoutLeadingZerosOrSeparators)
{
    const struct {
        int year, month, day, hour, minute, second;
        const char *name;
    } cases[] = {
        {2009, 3, 5, 14, 7, 9, "zorv-gas_2009351479"},
        {2024, 11, 1, 0, 0, 0, "zorv-gas_2024111000"},
        {2024, 1, 11, 0, 0, 0, "zorv-gas_2024111000"},  // the same digits: "_2" keeps both
        {2030, 12, 31, 23, 59, 59, "zorv-gas_20301231235959"},
    };
    for (const auto &c : cases) {
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(sWaveRecordName(t), c.name);
    }
}

TEST_F(WaveRecord, WithTheProgramFolderReadOnlyTheRecordingGoesToTheDocuments)
{
    const std::string docs = dir_ / "documents";
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    WaveRecordSetProgramDir((dir_ / "no-such-program-folder").c_str());
    StartRecording();
    ASSERT_TRUE(Sample(2));
    Click(GRAPH_RECORD);
    unsetenv("XDG_DOCUMENTS_DIR");
    const json j = OnlyRecording(nullptr, docs);
    EXPECT_EQ(j["nrows"], 2) << j.dump().substr(0, 2000);
}

TEST_F(WaveRecord, AStartThatCannotMakeItsFileSaysWhyAndStaysIdle)
{
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", (dir_ / "no-home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "no-home/.config").c_str(), 1);
    WaveRecordSetProgramDir((dir_ / "no-such-program-folder").c_str());
    Click(GRAPH_RECORD);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ucFreport.load(), 0);
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "Excel Record");
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "System Information");
    EXPECT_EQ(Messages()[0].message, "The recording cannot start: there is no folder where it can be saved.");
}

TEST_F(WaveRecord, ASaveThatFailsSaysWhereAndWhyAndTheRecordingGoesOn)
{
    StartRecording();
    ASSERT_TRUE(Sample(1));
    // The program folder is gone and the documents folder cannot be made.
    fs::remove_all(ProgramFolder());
    systest::WriteText(dir_ / "plain", "a file, not a folder");
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", (dir_ / "plain/home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir_ / "plain/documents").c_str(), 1);
    Click(GRAPH_RECORD);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(ucFreport.load(), 1);
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "Stop Record");
    ASSERT_EQ(Messages().size(), 1u);
    const std::string m = Messages()[0].message;
    EXPECT_EQ(m.rfind("The recording could not be saved as " + ProgramFolder() + "/zorv-gas_", 0), 0u) << m;
    EXPECT_NE(m.find(".xls: the folder does not exist.\nIt goes on; stop it again to save it."), std::string::npos)
        << m;

    // With the folder back the next stop saves every row, those since included.
    ASSERT_TRUE(Sample(2));
    fs::create_directories(ProgramFolder());
    Click(GRAPH_RECORD);
    EXPECT_EQ(ucFreport.load(), 0);
    const json j = OnlyRecording();
    ASSERT_EQ(j["nrows"], 3) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["cells"][1][2][1], 100.0);
    EXPECT_EQ(j["cells"][2][2][1], 200.0);
}

// A row that cannot leave memory ends the recording; its save fails as
// well. The page and the recorder then agree that it goes on: the next
// replies make rows, the lost sample has been told, and the next stop saves
// every row but that one. In Chinese, the fitter's language.
TEST_F(WaveRecord, ARowAndASaveThatBothFailGoOnAndTellTheSampleLost)
{
    ucLanguage.store(LANG_CHINESE);
    // No documents folder can be had: the program folder is the only place.
    systest::WriteText(dir_ / "plain", "a file, not a folder");
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", (dir_ / "plain/home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir_ / "plain/documents").c_str(), 1);
    StartRecording();
    for (unsigned c = 1; c <= 3; ++c) ASSERT_TRUE(Sample(c));

    // No file may grow now: the next row cannot leave memory, nor can a save be written.
    systest::FileSizeLimit none(1);
    LiveReply(4);
    const bool told = shelltest::RunUntil([this] { return !Messages().empty(); }, 30);
    none.Lift();
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    ASSERT_TRUE(told);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "系统信息");
    const std::string m = Messages()[0].message;
    const std::string head = "有 1 个采样无法写入（磁盘写入失败），记录中缺少这些采样。\n记录无法保存为 " +
                             ProgramFolder() + "/zorv-gas_";
    const std::string tail = ".xls：磁盘写入失败。\n记录继续进行；请再次停止记录以保存。";
    EXPECT_EQ(m.rfind(head, 0), 0u) << m;
    EXPECT_TRUE(m.size() > tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0) << m;
    EXPECT_EQ(ucFreport.load(), 1);
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "停止记录");
    EXPECT_TRUE(Recordings().empty());

    // It does go on: each reply lights the lamp and makes its row.
    ASSERT_TRUE(Sample(5));
    ASSERT_TRUE(Sample(6));
    Click(GRAPH_RECORD);
    EXPECT_EQ(ucFreport.load(), 0);
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "Excel记录");
    std::string name;
    const json j = OnlyRecording(&name);
    ASSERT_EQ(j["nrows"], 6) << j.dump().substr(0, 2000);
    const double rpm[] = {100, 200, 300, 500, 600};
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(j["cells"][r][0][1], static_cast<double>(r)) << "record number, row " << r + 1;
        EXPECT_EQ(j["cells"][r][2][1], rpm[r - 1]) << "row " << r + 1;
    }
    // The loss was told once; this stop shows the file as any other.
    ASSERT_TRUE(shelltest::RunUntil([&] { return !Viewed().empty(); }));
    EXPECT_EQ(Viewed(), std::vector<std::string>{ProgramFolder() + "/" + name});
    EXPECT_EQ(Messages().size(), 1u);
}

// After a failed save rows that still cannot be written are only counted: a
// full disk brings one message, not one a reply, and the save that succeeds
// at last tells every sample lost since.
TEST_F(WaveRecord, RowsStillUnwritableAfterAFailedSaveAreCountedAndToldWithTheNextSave)
{
    // The chart shows each sample taken, its row written or not.
    Click(GRAPH_BOX_RPM);
    systest::WriteText(dir_ / "plain", "a file, not a folder");
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", (dir_ / "plain/home").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir_ / "plain/documents").c_str(), 1);
    StartRecording();
    for (unsigned c = 1; c <= 2; ++c) ASSERT_TRUE(Sample(c));

    systest::FileSizeLimit none(1);
    ASSERT_TRUE(Sample(3));
    const bool told = shelltest::RunUntil([this] { return !Messages().empty(); }, 30);
    bool taken = told;
    for (unsigned c = 4; c <= 8 && taken; ++c) taken = Sample(c);
    // A sample is plotted before its row is tried: the last one's row is
    // tried under the limit too.
    shelltest::RunUntil([this] { return iWaveRecordRowsLost() == 5 || Messages().size() > 1; });
    UiTestRunUntilIdle(10);
    none.Lift();
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    ASSERT_TRUE(told);
    ASSERT_TRUE(taken);
    EXPECT_EQ(Messages().size(), 1u) << Messages().back().message;
    EXPECT_EQ(ucFreport.load(), 1);

    ASSERT_TRUE(Sample(9));
    Click(GRAPH_RECORD);
    EXPECT_EQ(ucFreport.load(), 0);
    const json j = OnlyRecording();
    ASSERT_EQ(j["nrows"], 4) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["cells"][3][2][1], 900.0);
    ASSERT_EQ(Messages().size(), 2u);
    const std::string m = Messages()[1].message;
    EXPECT_EQ(m.rfind("5 sample(s) could not be written (", 0), 0u) << m;
    EXPECT_NE(m.find("\nThe recording was saved as " + ProgramFolder() + "/zorv-gas_"), std::string::npos) << m;
}

// A stop whose save fails leaves no gap: a reply taken while the save runs
// makes its row. The save looks the documents folder up in a pipe, where it
// waits until that reply has been taken.
TEST_F(WaveRecord, AReplyTakenWhileAFailingSaveRunsMakesItsRow)
{
    Click(GRAPH_BOX_RPM);
    StartRecording();
    ASSERT_TRUE(Sample(1));
    fs::remove_all(ProgramFolder());
    systest::WriteText(dir_ / "plain", "a file, not a folder");
    fs::create_directories(dir_ / "config");
    const std::string lookup = dir_ / "config/user-dirs.dirs";
    ASSERT_EQ(mkfifo(lookup.c_str(), 0600), 0) << strerror(errno);
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", (dir_ / "plain/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    std::atomic<bool> stopped{false}, taken{false};
    // Answers every look-up with an empty file; the first once reply 2 is on the chart.
    std::thread lookups([&] {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!stopped.load() && std::chrono::steady_clock::now() < bound) {
            const int fd = open(lookup.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (!taken.load()) {
                LiveReply(2);
                while (!taken.load() && std::chrono::steady_clock::now() < bound) {
                    const std::vector<double> points = Trace(1);
                    taken.store(!points.empty() && points.back() == 2);
                    if (!taken.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            close(fd);
        }
    });
    Click(GRAPH_RECORD);
    stopped.store(true);
    lookups.join();
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(taken.load());
    EXPECT_EQ(ucFreport.load(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].message.rfind("The recording could not be saved as ", 0), 0u) << Messages()[0].message;

    fs::create_directories(ProgramFolder());
    ASSERT_TRUE(Sample(3));
    Click(GRAPH_RECORD);
    EXPECT_EQ(ucFreport.load(), 0);
    const json j = OnlyRecording();
    ASSERT_EQ(j["nrows"], 4) << j.dump().substr(0, 2000);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(j["cells"][r][2][1], 100.0 * r) << "row " << r + 1;
}

// The program's start-up with SIGXFSZ at its default action, as a shell or a
// service manager leaves it, and then a recording past the file-size limit
// (`ulimit -f`): the program lives on, says what failed, and no part file is
// left beside it nor in the documents folder.
class WaveRecordDeathTest : public WaveRecord {
protected:
    void SetUp() override
    {
        std::signal(SIGXFSZ, SIG_DFL);
        const char *home = getenv("HOME");
        home_ = home != nullptr ? home : "";
        setenv("HOME", (dir_ / "home").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (dir_ / "documents").c_str(), 1);
        fs::create_directories(dir_ / "documents");
        WaveRecord::SetUp();
    }
    void TearDown() override
    {
        WaveRecord::TearDown();
        setenv("HOME", home_.c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
    }
    // In the child: the recording under the limit; its status says what went wrong.
    [[noreturn]] void RecordPastTheLimit()
    {
        StartRecording();
        for (unsigned c = 1; c <= 3; ++c)
            if (!Sample(c)) Fail("no row for sample " + std::to_string(c));
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 1024;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) Fail("setrlimit");
        // Rows until the one that no longer fits, and the save that follows it.
        auto lamp = [this] { return shelltest::CtrlInt(Graph(), GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR); };
        for (unsigned c = 4; c < 1000 && Messages().empty(); ++c) {
            const int before = lamp();
            LiveReply(c);
            if (!shelltest::RunUntil([&] { return !Messages().empty() || lamp() != before; }, 30))
                Fail("sample " + std::to_string(c) + " made no row and nothing was told");
        }
        if (Messages().empty()) Fail("nothing was told");
        const std::string m = Messages()[0].message;
        if (m.find("The recording could not be saved as ") == std::string::npos ||
            m.find(".xls: the disk could not be written.\nIt goes on") == std::string::npos)
            Fail("told: " + m);
        for (const std::string &folder : {ProgramFolder(), std::string(dir_ / "documents")})
            for (const std::string &name : Recordings(folder)) Fail("left in " + folder + ": " + name);
        std::_Exit(0);
    }
    [[noreturn]] static void Fail(const std::string &why)
    {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::_Exit(1);
    }
    std::string home_;
};

TEST_F(WaveRecordDeathTest, ARecordingPastTheFileSizeLimitIsToldAndLeavesNoPartFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RecordPastTheLimit(), ::testing::ExitedWithCode(0), "^$");
}

// With no program for the file on the desktop, xdg-open ends in failure
// after the stop has returned; the fitter then learns where the file is.
TEST_F(WaveRecord, ARecordingThatNoViewerOpensIsToldWhereItIs)
{
    const std::string go = dir_ / "go";
    systest::WriteText(dir_ / "bin/xdg-open", "#!/bin/sh\necho \"$1\" >> " + (dir_ / "viewed.log") +
                                                  "\nwhile [ ! -e '" + go + "' ]; do /bin/sleep 0.01; done\nexit 4\n");
    StartRecording();
    ASSERT_TRUE(Sample(1));
    Click(GRAPH_RECORD);
    // The window is not held while the viewer runs.
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "Excel Record");
    ASSERT_TRUE(shelltest::RunUntil([&] { return !Viewed().empty(); }));
    EXPECT_TRUE(Messages().empty());
    systest::WriteText(go, "");
    ASSERT_TRUE(shelltest::RunUntil([&] { return !Messages().empty(); }, 30));
    ASSERT_EQ(Recordings().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "System Information");
    EXPECT_EQ(Messages()[0].message, "The recording was saved as " + ProgramFolder() + "/" + Recordings()[0] +
                                         ", but no program of the desktop could open it.");
}

TEST_F(WaveRecord, AnExitWhileRecordingLeavesACompleteFile)
{
    Click(GRAPH_BOX_RPM);
    const std::time_t from = std::time(nullptr);
    StartRecording();
    ASSERT_TRUE(Sample(1));
    // Replies keep coming from a link thread, which the exit stops after the
    // wave thread and before the windows go, as it stops the real one.
    static std::atomic<unsigned> fed{0};
    fed.store(0);
    // A reply a millisecond, up to counter 600 (100c rpm fits its word up to 655).
    auto link = [](void *) -> int {
        for (unsigned c = 2; stTreadComTxRxTask.ucRun.load() == 1;) {
            if (c < 600) {
                LiveReply(c++);
                fed.store(c);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    };
    int id = -1;
    stTreadComTxRxTask.ucRun.store(1);
    ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, link, nullptr, &id), 0);
    stTreadComTxRxTask.iFunID.store(id);
    ASSERT_TRUE(shelltest::RunUntil([] { return fed.load() > 20; }));
    ExitAllCheck(1);
    const std::time_t to = std::time(nullptr);
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 0);
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    EXPECT_EQ(iWaveLoopCount(), 0);
    const json j = OnlyRecording();
    ASSERT_FALSE(j.contains("error")) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["warnings"], "");
    EXPECT_EQ(j["cells"][0], Titles(LANG_ENGLISH));
    ExpectRowsOfOneCounter(j["cells"], from, to);
    // The exit shows no viewer and says nothing when the save succeeds.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WaveRecord, TheSheetsLastRowSavesTheRecordingAndTellsTheFitter)
{
    WaveRecordSetLastRow(6);
    // Titles in the language of the start, whatever the language at the end.
    ucLanguage.store(LANG_ITALIAN);
    StartRecording();
    ucLanguage.store(LANG_ENGLISH);
    for (unsigned c = 1; c <= 5; ++c) ASSERT_TRUE(Sample(c));
    // The fifth record filled row 6: the recording has ended by itself.
    ASSERT_TRUE(shelltest::RunUntil([] { return ucFreport.load() == 0; }));
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "Excel Record");
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    std::string name;
    const json j = OnlyRecording(&name);
    EXPECT_EQ(j["nrows"], 6);
    EXPECT_EQ(j["cells"][0], Titles(LANG_ITALIAN));
    EXPECT_EQ(j["cells"][5][0][1], 5.0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].message, "The recording has filled the last row of its sheet (5 records) and was saved as " +
                                         ProgramFolder() + "/" + name + ".");
    EXPECT_TRUE(Viewed().empty());
    // Later replies make no row and no file.
    LiveReply(6);
    UiTestRunUntilIdle(1);
    EXPECT_EQ(Recordings().size(), 1u);
}

// The text pass puts the buttons back to "Select all" and "Excel Record"
// while every box is on and a recording runs; the next clicks still go by
// the flags: they stop the recording and turn the boxes off.
TEST_F(WaveRecord, AfterALanguageChangeTheButtonsStillActOnTheirFlags)
{
    Click(GRAPH_SELECT_ALL);
    StartRecording();
    ASSERT_TRUE(Sample(4));
    ucLanguage.store(LANG_GERMAN);
    LanguageUsefulInfAdd();
    UiTestRunUntilIdle(10);
    EXPECT_EQ(ButtonText(GRAPH_SELECT_ALL), "Alle ausw?hlen");
    EXPECT_EQ(ButtonText(GRAPH_RECORD), "Excel-Aufzeichnung");

    Click(GRAPH_RECORD);
    EXPECT_EQ(ucFreport.load(), 0);
    EXPECT_EQ(ButtonText(GRAPH_RECORD), pcWaveButtonText(WAVE_EXCEL_RECORD, LANG_GERMAN));
    const json j = OnlyRecording();
    ASSERT_EQ(j["nrows"], 2) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["cells"][0], Titles(LANG_ENGLISH));
    EXPECT_EQ(stTreadWave.ucRun.load(), 1);

    Click(GRAPH_SELECT_ALL);
    EXPECT_EQ(shelltest::CtrlInt(Graph(), GRAPH_BOX_K_NOW, ATTR_CTRL_VAL), 0);
    EXPECT_EQ(ButtonText(GRAPH_SELECT_ALL), pcWaveButtonText(WAVE_SELECT_ALL, LANG_GERMAN));
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    EXPECT_TRUE(shelltest::RunUntil([] { return iWaveLoopCount() == 0; }));
}

// The row that fills the sheet posts the recording's end; an exit that
// begins before it is served neither starts the thread again nor loses the
// rows, and a click during the exit starts nothing either.
TEST_F(WaveRecord, AnExitAsTheSheetFillsStartsNothingAgain)
{
    WaveRecordSetLastRow(3);
    Click(GRAPH_BOX_MAP);
    StartRecording();
    auto lamp = [this] { return shelltest::CtrlInt(Graph(), GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR); };
    const int unlit = lamp();
    ASSERT_TRUE(Sample(1));
    // The trace can show the sample before its row has painted the lamp.
    ASSERT_TRUE(shelltest::RunUntil([&] { return lamp() != unlit; }));
    const int green = lamp();
    LiveReply(2);
    // Events are not served meanwhile: the posted end waits for the exit.
    for (int i = 0; i < 2000 && shelltest::CtrlInt(Graph(), GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR) == green; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(shelltest::CtrlInt(Graph(), GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR), green);
    const int graph = Graph();
    WaveExitStop();
    EXPECT_EQ(UiInputClick(graph, GRAPH_BOX_RPM), kUiOk);
    UiTestRunUntilIdle(10);
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);
    EXPECT_EQ(iWaveLoopCount(), 0);
    const json j = OnlyRecording();
    ASSERT_EQ(j["nrows"], 3) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["cells"][2][0][1], 2.0);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
