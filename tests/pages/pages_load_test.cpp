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

// The bursts as the ECU must see them: single words (index, address) and
// runs (first index, count, address), burst by burst.
struct Step {
    int first, count;
    unsigned address;
    bool run;
};
const std::vector<std::vector<Step>> kBursts = {
    {{0, 1, 0xF004, false}, {1, 1, 0xF006, false}, {2, 1, 0xF00A, false}, {3, 1, 0xF008, false},
     {4, 1, 0xF2AC, false}, {5, 1, 0xF2A0, false}, {6, 1, 0xF2A2, false}, {7, 1, 0xF00C, false},
     {8, 1, 0xF00E, false}, {9, 1, 0xF010, false}, {10, 1, 0xF012, false}, {11, 1, 0xF014, false},
     {12, 1, 0xF016, false}, {13, 1, 0xF018, false}, {14, 1, 0xF01A, false}, {15, 1, 0xF01C, false},
     {16, 1, 0xF01E, false}},
    {{17, 1, 0xF022, false}, {18, 1, 0xF024, false}, {19, 1, 0xF026, false}, {20, 1, 0xF028, false},
     {21, 1, 0xF02A, false}, {22, 1, 0xF030, false}, {23, 1, 0xF02C, false}, {24, 1, 0xF02E, false},
     {25, 1, 0xF032, false}, {26, 1, 0xF034, false}, {27, 1, 0xF2A6, false}, {28, 1, 0xF2A8, false},
     {29, 1, 0xF2AE, false}, {30, 1, 0xF2B0, false}, {31, 1, 0xF2B2, false}, {32, 1, 0xF2BE, false}},
    {{33, 1, 0xF038, false}, {34, 1, 0xF03A, false}, {35, 1, 0xF03C, false}, {36, 1, 0xF03E, false},
     {37, 1, 0xF040, false}, {38, 1, 0xF042, false}, {39, 1, 0xF2B4, false}, {40, 1, 0xF2BC, false}},
    {{41, 5, 0xF046, true}, {46, 5, 0xF050, true}, {51, 5, 0xF05A, true}, {56, 1, 0xF20A, false},
     {57, 1, 0xF20C, false}},
    {{58, 8, 0xF0F4, true}, {66, 9, 0xF104, true}},
    {{75, 8, 0xF118, true}, {83, 9, 0xF128, true}},
    {{92, 15, 0xF210, true}, {107, 15, 0xF22E, true}},
    {{122, 20, 0xF24E, true}, {142, 20, 0xF276, true}},
    {{162, 12, 0xF13E, true}, {174, 6, 0xF156, true}},
    {{180, 72, 0xF162, true}},
    {{252, 1, 0xF2A4, false}, {253, 1, 0xF1F6, false}},
};

std::vector<Bytes> BurstFrames(size_t burst, const std::vector<unsigned long long> &file)
{
    std::vector<Bytes> frames;
    for (const Step &s : kBursts[burst]) {
        if (!s.run) {
            frames.push_back(WordFrame(s.address, static_cast<unsigned>(file[s.first] & 0xFFFF)));
            continue;
        }
        std::vector<unsigned> values;
        for (int k = 0; k < s.count; ++k)
            values.push_back(static_cast<unsigned>(file[s.first + k] & 0xFFFF));
        frames.push_back(RunFrame(s.address, values));
    }
    return frames;
}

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
    for (size_t b = 0; b < kBursts.size(); ++b) {
        SCOPED_TRACE("burst " + std::to_string(b + 1));
        const std::vector<Bytes> frames = BurstFrames(b, car);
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
                for (const Bytes &f : BurstFrames(b, car))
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
