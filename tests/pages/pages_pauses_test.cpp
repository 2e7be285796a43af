// The pauses and the order of what goes to the ECU, in one table: the ECU
// writes its EEPROM while the program waits, so each action's frames must
// come in their order and no sooner than their pauses allow. Everything is
// read from the time stamps of the fake ECU's log; the fault poll's interval
// from its timer's own setting. A pause is checked from below (at least the
// pause, less kSlack) and from above only loosely: this is no speed test.
#include "tests/pages/pages_support.h"

#include "common/page_ids.h"
#include "decode/decode.h"
#include "link/link.h"
#include "mirror/mirror.h"
#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"

#include <functional>
#include <set>

using namespace pagestest;

namespace {

// The fake stamps a frame when its serving thread has read it: a stamp can
// be late by a scheduler slice, which shortens the gap after it.
constexpr double kSlack = 0.02;
// What a loaded machine may add to a gap; past it the program hangs.
constexpr double kLoose = 2.0;

Bytes Short(uint8_t cmd)
{
    return {0xF0, 0x01, cmd, static_cast<uint8_t>(0xF0 + 0x01 + cmd)};
}

// Frames as "time:bytes", for the report of a failure.
std::string Described(const std::vector<zorvtest::FakeEcuFrame> &frames)
{
    std::string text;
    for (const zorvtest::FakeEcuFrame &f : frames) {
        char part[16];
        snprintf(part, sizeof part, "%.3f:", f.t);
        text += part;
        for (uint8_t b : f.bytes) {
            snprintf(part, sizeof part, "%02X", b);
            text += part;
        }
        text += " ";
    }
    return text;
}

// One frame of an action and the least time since the one before it.
struct Due {
    Bytes frame;
    double pause;
};

class Pauses : public LinkedProgram {
protected:
    void Serve() { ASSERT_TRUE(RunUntil([] { return UiTestPendingCount() == 0; })); }
    // Frames with command cmd in the log from index from on.
    size_t CountSince(size_t from, uint8_t cmd) const
    {
        size_t n = 0;
        const std::vector<zorvtest::FakeEcuFrame> log = ecu_.received();
        for (size_t i = from; i < log.size(); ++i)
            n += log[i].cmd() == cmd;
        return n;
    }
    // The log from index from up to a marker write queued now: every frame
    // that the action queued before it has arrived.
    std::vector<zorvtest::FakeEcuFrame> LogUntilMarker(size_t from)
    {
        const Bytes marker = WordFrame(EE_BUZZER, 7);
        NormPushTxBuf();
        WriteEEPROMOne(EE_BUZZER, 7);
        NormPopTxBuf();
        EXPECT_TRUE(RunUntilReceived(ecu_, from, marker, 30));
        std::vector<zorvtest::FakeEcuFrame> log = ecu_.received(), out;
        for (size_t i = from; i < log.size() && log[i].bytes != marker; ++i)
            out.push_back(log[i]);
        return out;
    }
};

struct PauseCase {
    const char *what;
    int page;            // the tab page entered before the action
    uint8_t pageReply;   // and the reply that shows it served
    std::set<uint8_t> commands;  // the action's frames; the poll's others left out
    bool alone;          // no frame of those commands but the due ones
    std::vector<Due> due;
    std::function<void(size_t from)> act;  // what the fitter does, until it is done
};

std::vector<Due> LoadDue(const std::vector<unsigned long long> &file)
{
    std::vector<Due> due;
    for (size_t b = 0; b < kLoadBursts.size(); ++b) {
        const std::vector<Bytes> frames = LoadBurstFrames(b, file);
        for (size_t k = 0; k < frames.size(); ++k)
            due.push_back({frames[k], k == 0 && b > 0 ? kLoadPauses[b - 1] : 0});
    }
    return due;
}

std::vector<Due> BlockDue()
{
    std::vector<Due> due;
    for (unsigned r = 0; r < 12; ++r)
        due.push_back({RunFrame(EE_MAP_K_BODY + 12 * r, std::vector<unsigned>(6, 9)), r == 0 ? 0 : 0.05});
    return due;
}

TEST_F(Pauses, EveryActionKeepsItsOrderAndItsPauses)
{
    std::vector<unsigned long long> file(260, 0);
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        file[i] = (static_cast<unsigned long long>(i) * 97 + 5) % 65536;
    const std::string settings = dir_ / "pauses.zorv_par";
    WriteText(settings, SettingsText(file));
    const std::set<uint8_t> writes = {CMD_WRITE_EEPROM_WORD, CMD_WRITE_EEPROM_BLOCK};
    const Bytes pair = {0xF0, 0x05, CMD_READ_EEPROM_PAIR, 0xF6, 0xF1, 0x24, 0xF0,
                        static_cast<uint8_t>(0xF0 + 0x05 + CMD_READ_EEPROM_PAIR + 0xF6 + 0xF1 + 0x24 + 0xF0)};

    const PauseCase cases[] = {
        // The save asks the pages in this order; each request waits for the
        // reply to the one before (at most 1.2 s) instead of a fixed 1.2 s.
        {"save: the page requests, then the pair", PAGE_DISPLAY, CMD_READ_LIVE_DATA,
         {0x2A, 0x28, 0x27, 0x24, 0x1A, 0x17, 0x14, 0x11, CMD_READ_EEPROM_PAIR}, true,
         {{Short(0x2A), 0}, {Short(0x28), 0}, {Short(0x27), 0}, {Short(0x24), 0}, {Short(0x1A), 0},
          {Short(0x17), 0}, {Short(0x14), 0}, {Short(0x11), 0}, {pair, 0}},
         [&](size_t) {
             Script({{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_DIRECTORY, 1, dir_.path()},
                     {UI_POPUP_GENERIC, 1, "saved"}});
             FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
             EXPECT_NE(LastMessage().find("Saving the data finished!"), std::string::npos);
         }},
        {"load: eleven bursts, 1.1 s after bursts 1-3, 1.2 s after 4-9, 1.8 s after the tenth",
         PAGE_DISPLAY, CMD_READ_LIVE_DATA, writes, true, LoadDue(file),
         [&](size_t) {
             Script({{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_FILE, VAL_EXISTING_FILE_SELECTED, settings}});
             FILE_CALLBACK(iMainMenuBar, MENU_LOAD_PARAMS, nullptr, iMainPl);
             EXPECT_NE(LastMessage().find("Loading the data finished!"), std::string::npos);
         }},
        {"acceleration edit: 0.5 s before the next write", PAGE_GAS_PETROL,
         CMD_READ_GAS_PETROL_PARAMS, writes, true,
         {{WordFrame(EE_ACCELERATION, 37), 0}, {WordFrame(EE_IDLE_RPM, 950), 0.5}},
         [&](size_t) {
             const int panel = iDisplayPl[PAGE_GAS_PETROL];
             SetCtrlAttribute(panel, GAS_PETROL_ACCELERATION, ATTR_VISIBLE, 1);
             ASSERT_EQ(UiInputSetVal(panel, GAS_PETROL_ACCELERATION, 3.7), kUiOk);
             ASSERT_EQ(UiInputSetVal(panel, GAS_PETROL_IDLE_RPM, 950.0), kUiOk);
             Serve();
         }},
        {"block edit: the rows top to bottom, 0.05 s apart", PAGE_MAP, CMD_READ_MAP_TABLE, writes,
         true, BlockDue(),
         [&](size_t) {
             const int panel = iDisplayPl[PAGE_MAP];
             const Rect body = MakeRect(2, 2, 12, 6);
             FillTableCellRange(panel, MAP_TABLE, body, 100);
             ASSERT_EQ(UiInputSelectTableRange(panel, MAP_TABLE, body), kUiOk);
             Script({{UI_POPUP_GENERIC, 1, "9"}});
             ASSERT_EQ(UiInputMouseUp(panel, MAP_TABLE, UI_MOUSE_LEFT, 100, 100), kUiOk);
             Serve();
         }},
        // A click on a read-out selects its segment and writes nothing; it
        // redraws only when the selection changes.
        {"read-out clicks of the selected segment: nothing goes out, no redraw", PAGE_KMAIN_A,
         CMD_READ_KMAIN_PARAMS, {CMD_WRITE_EEPROM_WORD, CMD_WRITE_EEPROM_BLOCK, CMD_READ_KMAIN_PARAMS},
         true, {},
         [&](size_t) {
             const int panel = iDisplayPl[PAGE_KMAIN_A];
             const int before = stTreadReDraw.iFunID.load();
             const bool onThree = stXY.ucSelect.load() == 3;
             ASSERT_EQ(UiInputClick(panel, onThree ? KMAIN_A_POINT2_X : KMAIN_A_POINT3_X), kUiOk);
             Serve();
             ASSERT_TRUE(RunUntil([] { return stTreadReDraw.ucRun.load() == 0; }));
             const int drawn = stTreadReDraw.iFunID.load();
             EXPECT_NE(drawn, before) << "a new selection redraws";
             for (int i = 0; i < 3; ++i) {
                 ASSERT_EQ(UiInputClick(panel, onThree ? KMAIN_A_POINT2_Y : KMAIN_A_POINT3_Y), kUiOk);
                 Serve();
             }
             EXPECT_EQ(stTreadReDraw.iFunID.load(), drawn) << "no redraw for the same selection";
             EXPECT_EQ(stTreadReDraw.ucRun.load(), 0);
             EXPECT_EQ(stInf.ucKbReadBack.load(), 0) << "no read-back asked";
         }},
        // Request at t, the end tick at t + 0.35 s, the steady cycle from its
        // start 0.1 s later.
        {"page entry: the page request, then 01 01 02 from the cycle's start", PAGE_DISPLAY,
         CMD_READ_LIVE_DATA, {CMD_READ_LIVE_DATA, CMD_READ_LIVE_STATUS, CMD_READ_TEMP_TABLES}, false,
         {{Short(CMD_READ_TEMP_TABLES), 0}, {Short(CMD_READ_LIVE_DATA), 0.45},
          {Short(CMD_READ_LIVE_DATA), 0.1}, {Short(CMD_READ_LIVE_STATUS), 0.1}},
         [&](size_t from) {
             EnterPage(PAGE_TEMP, CMD_READ_TEMP_TABLES);
             ASSERT_TRUE(RunUntil([&] {
                 const std::vector<zorvtest::FakeEcuFrame> log = ecu_.received();
                 bool page = false;
                 for (size_t i = from; i < log.size(); ++i) {
                     page = page || log[i].cmd() == CMD_READ_TEMP_TABLES;
                     if (page && log[i].cmd() == CMD_READ_LIVE_STATUS) return true;
                 }
                 return false;
             }));
         }},
        // The fault poll is armed at 1.005 s by the page entry and then
        // polls every 60.005 s, by its own interval, while the page stays.
        {"diagnosis: the text, the faults, the faults again at 1.005 s", PAGE_DISPLAY,
         CMD_READ_LIVE_DATA, {CMD_READ_ECU_TEXT, CMD_READ_FAULTS}, true,
         {{Short(CMD_READ_ECU_TEXT), 0}, {Short(CMD_READ_FAULTS), 0}, {Short(CMD_READ_FAULTS), 1.005}},
         [&](size_t from) {
             EnterPage(PAGE_DIAGNOSIS, CMD_READ_FAULTS);
             ASSERT_TRUE(RunUntil([&] { return CountSince(from, CMD_READ_FAULTS) >= 2; }, 10));
             double interval = 0;
             int enabled = 0;
             GetCtrlAttribute(iDisplayPl[PAGE_DIAGNOSIS], DIAG_TIMER_FAULTS, ATTR_INTERVAL, &interval);
             GetCtrlAttribute(iDisplayPl[PAGE_DIAGNOSIS], DIAG_TIMER_FAULTS, ATTR_ENABLED, &enabled);
             EXPECT_DOUBLE_EQ(interval, 60.005);
             EXPECT_EQ(enabled, 1);
         }},
    };

    for (const PauseCase &c : cases) {
        SCOPED_TRACE(c.what);
        EnterPage(c.page, c.pageReply);
        ASSERT_TRUE(RunUntil([] { return stInf.ucKbReadBack.load() == 0; }));
        const size_t from = ecu_.receivedCount();
        c.act(from);
        EXPECT_EQ(Unexpected(), 0);
        EXPECT_EQ(AnswersLeft(), 0u);

        std::vector<zorvtest::FakeEcuFrame> frames;
        for (const zorvtest::FakeEcuFrame &f : LogUntilMarker(from))
            if (c.commands.count(f.cmd())) frames.push_back(f);
        size_t start = 0;
        if (!c.due.empty()) {
            while (start < frames.size() && frames[start].bytes != c.due[0].frame)
                ++start;
        }
        SCOPED_TRACE(Described(frames));
        if (c.alone) {
            EXPECT_EQ(start, 0u) << "frames before the first one due";
            ASSERT_EQ(frames.size(), c.due.size());
        } else {
            ASSERT_GE(frames.size(), start + c.due.size());
        }
        for (size_t k = 0; k < c.due.size(); ++k) {
            const zorvtest::FakeEcuFrame &f = frames[start + k];
            EXPECT_EQ(f.bytes, c.due[k].frame) << "frame " << k;
            if (k == 0) continue;
            const double gap = f.t - frames[start + k - 1].t;
            EXPECT_GE(gap, c.due[k].pause - kSlack) << "frame " << k;
            EXPECT_LT(gap, c.due[k].pause + kLoose) << "frame " << k;
        }
    }
}

}  // namespace
