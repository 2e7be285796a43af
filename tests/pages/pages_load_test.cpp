// Loading a settings file into the fake ECU: the eleven bursts frame by
// frame, what the ECU holds afterwards, the round trip through a save, and
// a load that the ECU does not take whole.
#include "tests/pages/pages_support.h"

#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "common/page_ids.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace pagestest;

namespace {

// A car's settings unlike the fake's own: the type "Generic", K.Main with
// its tenth, full words, and the six zeros.
std::vector<unsigned long long> CarFile()
{
    std::vector<unsigned long long> v(260, 0);
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        v[i] = (static_cast<unsigned long long>(i) * 263 + 17) % 65536;
    v[0] = 0;
    v[1] = 65535;
    v[14] = 21;
    v[15] = 250;
    v[16] = 40;
    v[46] = 1155;
    return v;
}

class SettingsLoad : public LinkedProgram {
protected:
    void Load(const std::string &path)
    {
        Script({{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_FILE, VAL_EXISTING_FILE_SELECTED, path}});
        FILE_CALLBACK(iMainMenuBar, MENU_LOAD_PARAMS, nullptr, iMainPl);
        EXPECT_EQ(AnswersLeft(), 0u);
        EXPECT_EQ(Unexpected(), 0);
    }
    std::map<unsigned, uint16_t> Image() const
    {
        std::map<unsigned, uint16_t> image;
        for (unsigned a = 0xF000; a <= 0xF2BE; a += 2)
            image[a] = ecu_.eeprom(a);
        return image;
    }
};

TEST_F(SettingsLoad, AGoodFileGoesInAsTheBurstsAndComesBackByASave)
{
    const std::vector<unsigned long long> car = CarFile();
    const std::string a = dir_ / "a.zorv_par";
    WriteText(a, SettingsText(car));
    const std::map<unsigned, uint16_t> before = Image();
    const size_t from = ecu_.receivedCount();

    Load(a);
    EXPECT_EQ(LastMessage(), a + "\n" + std::string(73, '=') + "\nLoading the data finished!");
    int active = 0;
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, iDisplayPl[PAGE_DISPLAY]);

    // Frame by frame, burst by burst, with the pauses between the bursts.
    const std::vector<zorvtest::FakeEcuFrame> writes = Writes(ecu_, from);
    size_t at = 0;
    double lastOfBurst = 0;
    for (size_t b = 0; b < kLoadBursts.size(); ++b) {
        SCOPED_TRACE("burst " + std::to_string(b + 1));
        const std::vector<Bytes> frames = LoadBurstFrames(b, car);
        ASSERT_LE(at + frames.size(), writes.size());
        if (b > 0) {
            EXPECT_GE(writes[at].t - lastOfBurst, 1.0) << "the pause before it";
        }
        for (size_t k = 0; k < frames.size(); ++k, ++at) {
            EXPECT_EQ(writes[at].bytes, frames[k]) << "frame " << k;
            EXPECT_LT(writes[at].t - writes[at - k].t, 0.5) << "frame " << k << " in its burst";
        }
        lastOfBurst = writes[at - 1].t;
    }
    EXPECT_EQ(at, writes.size()) << "no other write";

    // The ECU holds the file at all 254 addresses and nothing else changed.
    std::map<unsigned, uint16_t> want = before;
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        want[RecordAddress(i)] = static_cast<uint16_t>(car[i]);
    EXPECT_EQ(Image(), want);
    EXPECT_EQ(ecu_.eeprom(EE_MAPRPM_BODY + 46), before.at(EE_MAPRPM_BODY + 46));
    EXPECT_EQ(ecu_.eeprom(EE_SYSTEM_WORK_TIME + 2), 345u);
    EXPECT_EQ(ecu_.eeprom(EE_MANAGE_RECORD + 4), 4711u);

    // Saved again, the file is the same.
    Script({{UI_POPUP_CONFIRM, 1, ""},
            {UI_POPUP_DIRECTORY, 1, dir_.path()},
            {UI_POPUP_GENERIC, 1, "b"}});
    FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
    EXPECT_EQ(ReadText(dir_ / "b.zorv_par"), ReadText(a));
}

TEST_F(SettingsLoad, AFileTheEcuDoesNotTakeWholeEndsWithThePartialLoad)
{
    const std::vector<unsigned long long> car = CarFile();
    const std::string a = dir_ / "a.zorv_par";
    WriteText(a, SettingsText(car));
    const Bytes lastOfBurst3 = WordFrame(0xF2BC, static_cast<unsigned>(car[40]));
    struct Case {
        const char *name;
        bool pauseLink;  // else the ECU falls silent
    } cases[] = {{"the ECU falls silent after the third burst", false},
                 {"the link stops sending after the third burst", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> hit{0};
        ecu_.setListener([&](const zorvtest::FakeEcuFrame &f) {
            if (f.bytes != lastOfBurst3 || hit.exchange(1) != 0)
                return;
            if (c.pauseLink)
                ucComTxRxTask_Wait.store(1);
            else
                ecu_.setSilent(true);
        });
        const size_t from = ecu_.receivedCount();
        ClearShown();
        Load(a);
        EXPECT_EQ(hit.load(), 1);
        EXPECT_EQ(LastMessage(),
                  a + "\n" + std::string(73, '=') +
                      "\nLoading the data failed!\nThe ECU did not take the whole file: it may now "
                      "hold part of it. Load the file again.");
        if (c.pauseLink) {
            // The load stopped at the first burst the link did not send in
            // time: what went out is the bursts up to it, nothing after it.
            ecu_.setListener(nullptr);
            ucComTxRxTask_Wait.store(0);
            ASSERT_TRUE(RunUntil([] { return TxBufWaitEmpty() == 1; }));
            ASSERT_TRUE(RunUntil([&] { return ecu_.receivedCount() > from; }));
            std::vector<Bytes> expected;
            size_t upTo3 = 0;
            for (size_t b = 0; b < 4; ++b) {
                for (const Bytes &f : LoadBurstFrames(b, car))
                    expected.push_back(f);
                if (b == 2)
                    upTo3 = expected.size();
            }
            std::vector<Bytes> got;
            for (const zorvtest::FakeEcuFrame &f : Writes(ecu_, from))
                got.push_back(f.bytes);
            EXPECT_TRUE(got.size() == upTo3 || got.size() == expected.size()) << got.size();
            expected.resize(std::min(expected.size(), got.size()));
            EXPECT_EQ(got, expected);
        }
        ecu_.setListener(nullptr);
        ecu_.setSilent(false);
        ucComTxRxTask_Wait.store(0);
    }
}

}  // namespace

// The adapter is unplugged after the third burst: the load stops there and
// queues no burst into the lost link, so the link has no setting change to
// report as unsent; the fitter is told that the ECU may hold part of the file.
TEST_F(SettingsLoad, APortLostInTheMiddleOfALoadEndsItThere)
{
    const std::vector<unsigned long long> car = CarFile();
    const std::string a = dir_ / "a.zorv_par";
    WriteText(a, SettingsText(car));
    const Bytes lastOfBurst3 = WordFrame(0xF2BC, static_cast<unsigned>(car[40]));
    // 1 once the fake has the last frame of the third burst; 2 when the load
    // ended without it.
    std::atomic<int> hit{0};
    ecu_.setListener([&](const zorvtest::FakeEcuFrame &f) {
        if (f.bytes == lastOfBurst3)
            hit.store(1);
    });
    // The fake cannot stop itself from its own thread.
    std::thread unplug([&] {
        while (hit.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (hit.load() == 1)
            ecu_.stop();
    });
    Load(a);
    int none = 0;
    hit.compare_exchange_strong(none, 2);
    unplug.join();
    ASSERT_EQ(hit.load(), 1);
    EXPECT_EQ(LastMessage(),
              a + "\n" + std::string(73, '=') +
                  "\nLoading the data failed!\nThe ECU did not take the whole file: it may now "
                  "hold part of it. Load the file again.");
    EXPECT_EQ(stUart.ucLost.load(), 1);
    EXPECT_EQ(shelltest::CtrlText(iMainPl, MAIN_STATUS_BOX), "Connection to the ECU on COM1 lost!");
}
