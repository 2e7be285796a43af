// The edits of the Sensors, Change-over and Gas/Petrol pages and of the
// TEMP, Pressure and Injector tables, made as the fitter makes them, against
// the fake ECU: each edit's frame and the word it leaves in the ECU.
#include "tests/pages/pages_support.h"

#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"
#include "common/page_ids.h"

using namespace pagestest;

namespace {

// Each test takes ecu_.receivedCount() before its edit and passes it on as from, so the helpers
// look only at frames that came after it. If the count were taken after the edit, a quick frame
// could already lie before it and be missed.
class PageEdits : public LinkedProgram {
protected:
    // Waits for the frame of an edit and checks the word the ECU now holds.
    void ExpectWrite(size_t from, unsigned address, unsigned word)
    {
        EXPECT_TRUE(RunUntilReceived(ecu_, from, WordFrame(address, word)))
            << std::hex << address << " := " << std::dec << word;
        // The frame shows what was sent and this word shows that the fake ECU stored it at that
        // address.
        EXPECT_EQ(ecu_.eeprom(address), word);
    }
    // Serves the edit's events, then checks that it wrote nothing: a
    // marker write queued after it comes first.
    void ExpectNoWrite(size_t from)
    {
        // The edit's events have to be served before the marker is queued. Otherwise a late write
        // would come after the marker and go unnoticed.
        ASSERT_TRUE(RunUntil([] { return UiTestPendingCount() == 0; }));
        NormPushTxBuf();
        WriteEEPROMOne(EE_BUZZER, 1);
        NormPopTxBuf();
        ASSERT_TRUE(RunUntilReceived(ecu_, from, WordFrame(EE_BUZZER, 1)));
        const std::vector<zorvtest::FakeEcuFrame> writes = Writes(ecu_, from);
        // Frames arrive in the order they were queued, so a write made by the edit would be
        // counted beside the marker, giving two.
        ASSERT_EQ(writes.size(), 1u);
    }
};

// A ring edit: the fitter picks another item; its value is the word. (The
// MAP sensor ring has one item only: it cannot change.)
struct RingCase {
    // The reply is the command whose answer fills the page; EnterPage gets it together with the
    // page number.
    int page;
    unsigned char reply;
    int control;
    unsigned address;
};

TEST_F(PageEdits, EveryRingWritesTheValueOfTheItemPicked)
{
    // The type is stored before the Sensors page is entered, so that the page already reads 21
    // when it loads.
    ecu_.setEeprom(EE_INJECTOR_TYPE, 21);  // the peak time and PWM duty rings show
    const RingCase cases[] = {
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LAMBDA1, 0xF004},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LAMBDA2, 0xF006},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_GAS_TEMP, 0xF008},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_REDUCER_TEMP, 0xF00A},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_RPM_SOURCE, 0xF2AC},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_PRESSURE_SENSOR, 0xF2A2},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LEAK_DETECTOR, 0xF00C},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LEAK_ALARM, 0xF00E},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LEVEL_1, 0xF012},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LEVEL_2, 0xF014},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LEVEL_3, 0xF016},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_LEVEL_4, 0xF018},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_PEAK_TIME, 0xF01C},
        {PAGE_SENSORS, CMD_READ_SENSOR_PARAMS, SENSORS_PWM_DUTY, 0xF01E},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_FUEL, 0xF026},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_MIN_IMPULSE, 0xF2B0},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_CYLINDERS, 0xF024},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_IGNITION, 0xF2B2},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_INJECTION, 0xF028},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_MODE, 0xF030},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_REDUCER_TEMP, 0xF02C},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_OVERLAP, 0xF032},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_DISPLACEMENT, 0xF022},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_SEQUENCE, 0xF2AE},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_CHECK_CAUTION, 0xF2A6},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_LESS_GAS, 0xF2A8},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_USER_FUNCTION, 0xF2BE},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_SWITCH_RPM, 0xF02A},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_BUZZER, 0xF034},
        {PAGE_CHANGEOVER, CMD_READ_CHANGEOVER_PARAMS, CHANGEOVER_PGAS_MIN, 0xF02E},
        {PAGE_GAS_PETROL, CMD_READ_GAS_PETROL_PARAMS, GAS_PETROL_RETURN_REDUCER_TEMP, 0xF040},
        {PAGE_GAS_PETROL, CMD_READ_GAS_PETROL_PARAMS, GAS_PETROL_RETURN_PRESSURE, 0xF042},
    };
    int entered = -1;
    for (const RingCase &c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control));
        // The rows are grouped by page, so a page is entered once and its later edits are made on
        // the page as the earlier ones left it.
        if (c.page != entered) {
            EnterPage(c.page, c.reply);
            entered = c.page;
        }
        const int panel = iDisplayPl[c.page];
        // The leak alarm and the user function are hidden at start; their
        // edits are served when they show.
        SetCtrlAttribute(panel, c.control, ATTR_VISIBLE, 1);
        int index = -1, count = 0, value = 0;
        ASSERT_EQ(GetCtrlIndex(panel, c.control, &index), kUiOk);
        ASSERT_EQ(GetNumListItems(panel, c.control, &count), kUiOk);
        ASSERT_GE(count, 2);
        // The pick has to differ from the current item, or there would be no change to write. Of
        // four items the last, 3, is taken, unless it is the current one; then item 0 is. This is
        // why at least two items are required.
        const int pick = index == count - 1 ? 0 : count - 1;
        // The word is the item's value, not its position, so it is asked from the ring itself.
        ASSERT_EQ(GetValueFromIndex(panel, c.control, pick, &value), kUiOk);
        const size_t from = ecu_.receivedCount();
        ASSERT_EQ(UiInputSetIndex(panel, c.control, pick), kUiOk);
        ExpectWrite(from, c.address, static_cast<unsigned>(value));
    }
}

TEST_F(PageEdits, TheGasPetrolPageWritesItsNumbersRadioButtonsAndAcceleration)
{
    EnterPage(PAGE_GAS_PETROL, CMD_READ_GAS_PETROL_PARAMS);
    const int panel = iDisplayPl[PAGE_GAS_PETROL];
    // The acceleration control is made visible first so that the typed values below are served.
    SetCtrlAttribute(panel, GAS_PETROL_ACCELERATION, ATTR_VISIBLE, 1);
    // The radio buttons of a group share one word: 1 for gas, 2 for return, 3 for petrol. The
    // low-speed clicks go 2, 3, 1, so each after the first moves the choice. For these rows the
    // value column is unused.
    struct Case {
        int control;
        double value;  // the value typed; radio buttons are clicked
        unsigned address, word;
    } cases[] = {
        {GAS_PETROL_IDLE_RPM, 950, 0xF038, 950},
        {GAS_PETROL_HIGH_RPM, 4200, 0xF03C, 4200},
        {GAS_PETROL_HIGH_TINJ_MIN, 7, 0xF03E, 7},
        {GAS_PETROL_LOW_RETURN, 0, 0xF03A, 2},
        {GAS_PETROL_LOW_PETROL, 0, 0xF03A, 3},
        {GAS_PETROL_LOW_GAS, 0, 0xF03A, 1},
        {GAS_PETROL_HIGH_PETROL, 0, 0xF2B4, 3},
        {GAS_PETROL_HIGH_RETURN, 0, 0xF2B4, 2},
        // The shown tenths become the word by rounding: 2.3 is 23, not 22.
        {GAS_PETROL_ACCELERATION, 2.3, 0xF2BC, 23},
        {GAS_PETROL_ACCELERATION, 2.5, 0xF2BC, 25},
        {GAS_PETROL_ACCELERATION, 0.7, 0xF2BC, 7},
    };
    const int lows[3] = {GAS_PETROL_LOW_GAS, GAS_PETROL_LOW_RETURN, GAS_PETROL_LOW_PETROL};
    const int highs[3] = {GAS_PETROL_HIGH_GAS, GAS_PETROL_HIGH_RETURN, GAS_PETROL_HIGH_PETROL};
    for (const Case &c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control) + " value " + std::to_string(c.value));
        const size_t from = ecu_.receivedCount();
        int style = 0;
        // The control's own style decides between a click and a typed value, so the table needs no
        // column for it.
        GetCtrlAttribute(panel, c.control, ATTR_CTRL_STYLE, &style);
        if (style == CTRL_RADIO_BUTTON)
            ASSERT_EQ(UiInputClick(panel, c.control), kUiOk);
        else
            ASSERT_EQ(UiInputSetVal(panel, c.control, c.value), kUiOk);
        ExpectWrite(from, c.address, c.word);
        if (style == CTRL_RADIO_BUTTON) {
            // The address tells which group was clicked: the low-speed buttons write
            // EE_LOW_SPEED_MODE, the high-speed ones 0xF2B4.
            const int *group = c.address == EE_LOW_SPEED_MODE ? lows : highs;
            // One button of the three may be lit. With word 3 the test k + 1 == word holds for k =
            // 2 alone, so the petrol button must show 1 and the other two 0.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(shelltest::CtrlInt(panel, group[k], ATTR_CTRL_VAL),
                          unsigned(k + 1) == c.word ? 1 : 0);
        }
        // The page has a second control that shows the word itself, so after 2.3 is typed it must
        // read 23.
        if (c.control == GAS_PETROL_ACCELERATION) {
            int shown = -1;
            GetCtrlVal(panel, GAS_PETROL_ACCEL_WORD, &shown);
            EXPECT_EQ(shown, int(c.word));
        }
    }
}

TEST_F(PageEdits, TheLevelSenderWritesItsThresholdsInOneFrame)
{
    EnterPage(PAGE_SENSORS, CMD_READ_SENSOR_PARAMS);
    const int panel = iDisplayPl[PAGE_SENSORS];
    // The counts are listed from threshold 1 to 4 and may fall or rise: sender 21 gives 368 down
    // to 81, and sender 2 the same numbers upwards. Senders 19 and 1 share their thresholds, so
    // the last row changes the sender's word alone and must still send the full frame.
    struct Case {
        int sender;
        std::vector<unsigned> counts;  // controls 16, 15, 14, 13
    } cases[] = {
        {21, {368, 265, 184, 81}}, {2, {81, 184, 265, 368}},   {3, {102, 204, 306, 409}},
        {41, {409, 306, 204, 102}}, {19, {204, 409, 613, 818}}, {1, {204, 409, 613, 818}},
    };
    const int levels[4] = {SENSORS_LEVEL_1, SENSORS_LEVEL_2, SENSORS_LEVEL_3, SENSORS_LEVEL_4};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sender);
        const size_t from = ecu_.receivedCount();
        ASSERT_EQ(UiInputSetVal(panel, SENSORS_LEVEL_SENSOR, c.sender), kUiOk);
        // The frame carries five consecutive words, the sender first and then its four thresholds.
        std::vector<unsigned> words = {unsigned(c.sender)};
        words.insert(words.end(), c.counts.begin(), c.counts.end());
        ASSERT_TRUE(RunUntilReceived(ecu_, from, RunFrame(EE_LEVEL_SENSOR, words)));
        for (int k = 0; k < 4; ++k) {
            // Words are two bytes apart, so threshold k + 1 lies 2 * (k + 1) bytes after the
            // sender; the first one is at EE_LEVEL_SENSOR + 2.
            EXPECT_EQ(ecu_.eeprom(EE_LEVEL_SENSOR + 2 * (k + 1)), c.counts[k]);
            EXPECT_EQ(shelltest::CtrlInt(panel, levels[k], ATTR_CTRL_VAL), int(c.counts[k]));
        }
        // Setting the threshold rings wrote nothing more.
        ASSERT_TRUE(RunUntil([] { return UiTestPendingCount() == 0; }));
        // The threshold rings write words of their own when the fitter changes them. A count of 1
        // shows that setting them from the sender does not set off those writes.
        EXPECT_EQ(Writes(ecu_, from).size(), 1u);
    }
}

TEST_F(PageEdits, ControlsWithoutAWordWriteNothing)
{
    EnterPage(PAGE_SENSORS, CMD_READ_SENSOR_PARAMS);
    size_t from = ecu_.receivedCount();
    // The callbacks are called directly, with the arguments a changed value would bring, so these
    // controls need no input from the fitter.
    SENSORS_CALLBACK(iDisplayPl[PAGE_SENSORS], SENSORS_INJECTOR_TYPE, EVENT_VAL_CHANGED, nullptr, 0, 0);
    SWTOGAS_CALLBACK(iDisplayPl[PAGE_CHANGEOVER], CHANGEOVER_FRAME_SWITCH, EVENT_VAL_CHANGED, nullptr, 0, 0);
    MODERPMMIN_CALLBACK(iDisplayPl[PAGE_GAS_PETROL], GAS_PETROL_ACCEL_WORD, EVENT_VAL_CHANGED, nullptr, 0, 0);
    // Events other than a changed value do nothing either.
    SENSORS_CALLBACK(iDisplayPl[PAGE_SENSORS], SENSORS_LAMBDA1, EVENT_COMMIT, nullptr, 0, 0);
    // One check covers all four calls: they share the same starting count, and a write by any of
    // them would arrive before the marker.
    ExpectNoWrite(from);
}

TEST_F(PageEdits, TableCellsWriteTheCellTheEventNames)
{
    // This has to be in the ECU before the Pressure page is entered, since the page shows what it
    // reads then.
    ecu_.setEeprom(0xF24A, 130);  // so that a correction of 0 is a change
    // Some rows are stored with an offset, so that negative entries fit. Row 1 of the temperature
    // tables adds 20, so -20 is stored as 0 and 127 as 147. Row 2 adds 100, as it does in the
    // Pressure and Injector tables: -100 gives 0 and 100 gives 200. Row 1 of those two is stored
    // unchanged. In the Injector table a row has 20 words, so row 2 starts 40 bytes after 0xF24E,
    // at 0xF276.
    struct Case {
        int page;
        unsigned char reply;
        int table;
        int row, column;
        int value;
        unsigned address, word;
    } cases[] = {
        {PAGE_TEMP, CMD_READ_TEMP_TABLES, TEMP_REDUCER_TABLE, 1, 3, -20, 0xF0F8, 0},
        {PAGE_TEMP, CMD_READ_TEMP_TABLES, TEMP_REDUCER_TABLE, 1, 8, 127, 0xF102, 147},
        {PAGE_TEMP, CMD_READ_TEMP_TABLES, TEMP_REDUCER_TABLE, 2, 1, -100, 0xF104, 0},
        {PAGE_TEMP, CMD_READ_TEMP_TABLES, TEMP_GAS_TABLE, 2, 9, -5, 0xF138, 95},
        {PAGE_TEMP, CMD_READ_TEMP_TABLES, TEMP_GAS_TABLE, 1, 1, 35, 0xF118, 55},
        {PAGE_PRESSURE, CMD_READ_PRESSURE_TABLE, PRESSURE_TABLE, 2, 15, 0, 0xF24A, 100},
        {PAGE_PRESSURE, CMD_READ_PRESSURE_TABLE, PRESSURE_TABLE, 1, 2, 180, 0xF212, 180},
        {PAGE_INJECTOR, CMD_READ_INJECTOR_TABLE, INJECTOR_TABLE, 1, 20, 1234, 0xF274, 1234},
        {PAGE_INJECTOR, CMD_READ_INJECTOR_TABLE, INJECTOR_TABLE, 2, 1, 100, 0xF276, 200},
    };
    int entered = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
        if (c.page != entered) {
            EnterPage(c.page, c.reply);
            entered = c.page;
        }
        const int panel = iDisplayPl[c.page];
        const size_t from = ecu_.receivedCount();
        ASSERT_EQ(UiInputSetTableCellVal(panel, c.table, MakePoint(c.column, c.row), c.value), kUiOk);
        // The active cell moves on before the edit's event is served.
        ASSERT_EQ(UiInputSetActiveTableCell(panel, c.table, MakePoint(c.column == 1 ? 2 : 1, 3 - c.row)),
                  kUiOk);
        ExpectWrite(from, c.address, c.word);
        EXPECT_EQ(Writes(ecu_, from).size(), 1u);
    }
}

TEST_F(PageEdits, ATemperatureBelowWhatItsWordHoldsIsRefused)
{
    EnterPage(PAGE_TEMP, CMD_READ_TEMP_TABLES);
    const int panel = iDisplayPl[PAGE_TEMP];
    // The word in column 2 of row 1 is the temperature plus 20, so -21 would need the word -1,
    // which an unsigned word cannot hold.
    const int ecuShows = static_cast<int>(ecu_.eeprom(0xF0F6)) - 20;
    // Earlier messages are cleared before the edit, so that LastMessage can only return one that
    // came after it.
    ClearShown();
    const size_t from = ecu_.receivedCount();
    ASSERT_EQ(UiInputSetTableCellVal(panel, TEMP_REDUCER_TABLE, MakePoint(2, 1), -21), kUiOk);
    ExpectNoWrite(from);
    int shown = 0;
    GetTableCellVal(panel, TEMP_REDUCER_TABLE, MakePoint(2, 1), &shown);
    // The refused entry must not stay in the table: the cell goes back to the temperature the ECU
    // still holds.
    EXPECT_EQ(shown, ecuShows);
    EXPECT_EQ(LastMessage(), "Temperatures below -20 °C cannot be stored: the ECU keeps its value.");
    EXPECT_EQ(ecu_.eeprom(0xF0F6), ecuShows + 20);
}

}  // namespace
