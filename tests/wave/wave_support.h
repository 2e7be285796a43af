// Support of the Graph page suites: the program's windows from the real
// resource file, live-data replies whose words all carry one counter, the
// strip chart's points, the recordings in a scratch folder beside a stand-in
// program folder, and a fake desktop viewer that logs what it is given.
#pragma once

#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "common/page_ids.h"
#include "common/common.h"
#include "tests/decode/decode_support.h"
#include "tests/shell/shell_support.h"
#include "tests/sys/sys_test_support.h"
#include "wave/wave_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wavetest {

// The words of a live-data reply for counter c: 100c rpm, 0.4c ms of petrol
// and gas time, 4c kPa of MAP and gas pressure, 11c counts on both lambdas,
// K.Now 2c %. Every trace then plots c, the lambdas about 1.075c.
void LiveReply(unsigned c);
// The lambda trace's point and the lambda voltage of counter c, as the
// decimals that a value of 11c / 204.6 V shows.
double LambdaVolts(unsigned c);

class WaveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int Graph() const { return iDisplayPl[PAGE_GRAPH]; }
    // A click on a Graph page control, its events served.
    void Click(int control);
    // Points of trace k (1..8), oldest first.
    std::vector<double> Trace(int k);
    int Points() { return static_cast<int>(Trace(1).size()); }
    // Once the wave loop runs, sends a reply and serves events until the
    // loop has taken it (its chart point, or with no trace on, its row's
    // lamp); false on timeout.
    bool Sample(unsigned c);
    // The recordings in the program folder, by name.
    std::vector<std::string> Recordings(const std::string &folder = "");
    std::string ProgramFolder() const { return dir_ / "program"; }
    // What the fake viewer was asked to show.
    std::vector<std::string> Viewed();
    std::vector<shelltest::Popup> Messages();
    std::string ButtonText(int control);

    systest::ScratchDir dir_;
    std::string path_;
};

}  // namespace wavetest
