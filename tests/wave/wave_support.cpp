/*
 * Drives the Graph page as a user and a device would, and reads back what it shows. SetUp starts
 * the windows, points the recorder at a program folder in the scratch directory and puts a logging
 * script where the viewer is looked up; TearDown resets that process-wide state. In between, a
 * test clicks a control, feeds counters one by one and waits for the page to take each before it
 * reads points, files or popups.
 */
#include "tests/wave/wave_support.h"

#include "link/link.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>

namespace wavetest {

namespace fs = std::filesystem;

void LiveReply(unsigned c)
{
    using decodetest::Reply;
    using decodetest::Words;
    decodetest::Decode(Reply(CMD_READ_LIVE_DATA,
                             Words({100 * c, 40 * c, 40 * c, 4 * c, 4 * c, 11 * c, 11 * c, 20 * c, 10000, 0, 0})));
}

double LambdaVolts(unsigned c)
{
    return dWaveDecimal(static_cast<float>(11.0 * c / 204.6));
}

void WaveTest::SetUp()
{
    decodetest::StartWindows();
    // The fitter clicks on the Graph page, so it is the page on show.
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, Graph());
    WavePageReset();
    WaveRecordSetLastRow(0);
    fs::create_directories(ProgramFolder());
    WaveRecordSetProgramDir(ProgramFolder().c_str());
    fs::create_directories(dir_ / "bin");
    systest::WriteText(dir_ / "bin/xdg-open", "#!/bin/sh\necho \"$1\" >> " + (dir_ / "viewed.log") + "\n");
    chmod((dir_ / "bin/xdg-open").c_str(), 0755);
    const char *path = getenv("PATH");
    path_ = path != nullptr ? path : "/usr/bin:/bin";
    // PATH holds this one folder, so a program looked up by name can only be the script. The old
    // value waits in path_ for TearDown.
    setenv("PATH", (dir_ / "bin").c_str(), 1);
}

void WaveTest::TearDown()
{
    decodetest::StopWindows();
    WaveRecordSetProgramDir(nullptr);
    WaveRecordSetLastRow(0);
    setenv("PATH", path_.c_str(), 1);
}

void WaveTest::Click(int control)
{
    ASSERT_EQ(UiInputClick(Graph(), control), kUiOk);
    UiTestRunUntilIdle(10);
}

std::vector<double> WaveTest::Trace(int k)
{
    std::vector<double> points(4096);
    int count = 0;
    const int n = UiStripChartGetPoints(Graph(), GRAPH_CHART, k, points.data(),
                                        static_cast<int>(points.size()), &count);
    // An error or an empty chart gives an empty vector, so callers must test empty() before
    // back().
    points.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return points;
}

bool WaveTest::Sample(unsigned c)
{
    // A reply decoded before the loop has begun is one from before its start.
    if (!shelltest::RunUntil([] { return iWaveLoopCount() == 1; })) return false;
    if (ucDrawWave.load() == 1) {
        // Traces 1 to 6 plot c, which no earlier reply of a test repeats.
        int k = 1;
        while (k < 6 && stWave.iOn[k - 1].load() != 1) ++k;
        LiveReply(c);
        return shelltest::RunUntil([&] {
            // The last point must differ from c beforehand, or the wait ends before this reply is
            // plotted.
            const std::vector<double> points = Trace(k);
            return !points.empty() && points.back() == c;
        });
    }
    auto lamp = [&] { return shelltest::CtrlInt(Graph(), GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR); };
    // Read before the reply goes out; read later, the colour might already have changed and the
    // wait would time out.
    const int before = lamp();
    LiveReply(c);
    return shelltest::RunUntil([&] { return lamp() != before; });
}

std::vector<std::string> WaveTest::Recordings(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder.empty() ? ProgramFolder() : folder))
        names.push_back(e.path().filename());
    // A directory iterator gives no fixed order, and tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> WaveTest::Viewed()
{
    std::istringstream in(systest::ReadText(dir_ / "viewed.log"));
    std::vector<std::string> lines;
    // The marker line is dropped, so a viewer that was never called gives an empty list.
    for (std::string line; std::getline(in, line);)
        if (line != "<missing>") lines.push_back(line);
    return lines;
}

std::vector<shelltest::Popup> WaveTest::Messages()
{
    std::vector<shelltest::Popup> m;
    for (const shelltest::Popup &p : shelltest::Popups())
        if (p.kind == UI_POPUP_MESSAGE) m.push_back(p);
    return m;
}

std::string WaveTest::ButtonText(int control)
{
    char text[256] = "";
    if (GetCtrlAttribute(Graph(), control, ATTR_LABEL_TEXT, text) < 0) return "<none>";
    return text;
}

}  // namespace wavetest
