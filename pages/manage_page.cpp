// The production-record page (the record read, its test values, a new record
// written with the serial number counted on), the MAP page's "Switch from
// PC" and the ms-to-ticks converter.
#include "pages/pages.h"
#include "pages/work_pages.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "link/link.h"
#include "platform/ui/ui.h"

namespace {

// Serves the record page, the PC switch and a small converter. Record clicks either queue a read
// command or pack the fields into three words and write them as one run, after which
// iManageAutoInc, set by the mode control, advances the serial shown. The switch keeps its state
// in stInf.iPcSwitch; a path that changes it writes the word, stores the state and then redraws
// the toggle. The converter only reads and sets panel values.
int iManageAutoInc = 0;

constexpr int kPcSwitchWord = 90;  // of the MAP reply

void ManageMessage(WorkText text)
{
    MessagePopup(pcWorkText(WT_MANAGE_TITLE), pcWorkText(text));
}

// Packs the record shown on panel into its three words; false, with a
// message, when a field does not fit its place.
bool PackRecord(int panel, int words[3])
{
    int year = 0, month = 0, day = 0, cylinders = 0, count = 0;
    unsigned serial = 0;
    GetCtrlVal(panel, MANAGE_YEAR, &year);
    GetCtrlVal(panel, MANAGE_MONTH, &month);
    GetCtrlVal(panel, MANAGE_DAY, &day);
    GetCtrlVal(panel, MANAGE_CYLINDERS, &cylinders);
    GetCtrlVal(panel, MANAGE_COUNT, &count);
    GetCtrlVal(panel, MANAGE_SERIAL, &serial);
    // Tested first so that a late year gets its own message; the year has four bits, so 15 is the
    // largest that fits.
    if (year > 15) {
        ManageMessage(WT_MANAGE_YEAR_TOO_LATE);
        return false;
    }
    // These are mostly field widths, not calendar checks: four bits for the month, eight each for
    // cylinders and count, sixteen for the serial. A negative value would set high bits and spoil
    // the neighbouring fields.
    if (year < 0 || month < 0 || month > 15 || day < 0 || day > 31 || cylinders < 0 ||
        cylinders > 255 || count < 0 || count > 255 || serial > 65535) {
        ManageMessage(WT_MANAGE_FIELD_TOO_WIDE);
        return false;
    }
    // Year 15, month 6, day 20 pack to 61440 + 1536 + 20 = 62996; 4 cylinders and count 2 pack to
    // 1026.
    words[0] = (year << 12) | (month << 8) | day;
    words[1] = (cylinders << 8) | count;
    words[2] = static_cast<int>(serial);
    return true;
}

void WriteRecord(int panel)
{
    // The fields are read only after the confirmation, and any answer but 1 leaves without a
    // write.
    if (ConfirmPopup(pcWorkText(WT_MANAGE_TITLE), pcWorkText(WT_MANAGE_CONFIRM)) != 1)
        return;
    int words[3];
    if (!PackRecord(panel, words))
        return;
    WorkWriteRun(EE_MANAGE_RECORD, words, 3);
    if (iManageAutoInc == 0)
        return;
    // The record has already gone out here. After serial 65535 the next would need a seventeenth
    // bit, so the message appears and the shown serial stays.
    if (words[2] + iManageAutoInc > 65535) {
        ManageMessage(WT_MANAGE_SERIAL_LAST);
        return;
    }
    SetCtrlVal(panel, MANAGE_SERIAL, static_cast<unsigned>(words[2] + iManageAutoInc));
}

}  // namespace

// Shows the switch state on the MAP page: the toggle's value and the colour
// of the face it shows in that state, green while on (255), red while off (0).
void ShowPcSwitch(int map, int state)
{
    SetCtrlVal(map, MAP_PC_SWITCH, state != 0 ? 1 : 0);
    if (state != 0)
        SetCtrlAttribute(map, MAP_PC_SWITCH, ATTR_ON_COLOR, VAL_GREEN);
    else
        SetCtrlAttribute(map, MAP_PC_SWITCH, ATTR_CMD_BUTTON_COLOR, VAL_RED);
}

int MANAGE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event == EVENT_LEFT_CLICK) {
        switch (control) {
        case MANAGE_READ:
            SetCtrlAttribute(panel, MANAGE_STATUS, ATTR_TEXT_BGCOLOR, VAL_YELLOW);
            SetCtrlVal(panel, MANAGE_STATUS, WT_MANAGE_WAITING);
            WorkQueueShort(CMD_READ_MANAGE_RECORD);
            break;
        case MANAGE_READ_VALUES:
            // Back to defaults before the request, so values from an earlier read do not pass for
            // the new reply.
            DefaultCtrl(panel, MANAGE_TEST_WORD);
            DefaultCtrl(panel, MANAGE_TEST_VOLTS_1);
            DefaultCtrl(panel, MANAGE_TEST_VOLTS_2);
            WorkQueueShort(CMD_READ_MANAGE_VALUES);
            break;
        case MANAGE_WRITE: WriteRecord(panel); break;
        default: break;
        }
        return 0;
    }
    if (control == MANAGE_SERIAL_MODE) {
        int mode = 0;
        GetCtrlVal(panel, control, &mode);
        // Reached on any event but a left click; the mode is read afresh, so repeated events
        // settle on the same state. While counting on, the serial is an indicator: the user cannot
        // type in it, but WriteRecord still sets it.
        iManageAutoInc = mode == 0 ? 0 : 1;
        SetCtrlAttribute(panel, MANAGE_SERIAL, ATTR_CTRL_MODE,
                         mode == 0 ? VAL_NORMAL : VAL_INDICATOR);
    }
    return 0;
}

int QSW_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2)
{
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    // The toggle changes its own value after the click: it goes back to
    // showing the state.
    if (event == EVENT_VAL_CHANGED && control == MAP_PC_SWITCH)
        ShowPcSwitch(iDisplayPl[PAGE_MAP], stInf.iPcSwitch.load());
    if (event != EVENT_LEFT_CLICK)
        return 0;
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 1);
    const int map = iDisplayPl[PAGE_MAP];
    if (control == MAP_PC_SWITCH_SHOW) {
        int visible = 0;
        GetCtrlAttribute(panel, MAP_PC_SWITCH, ATTR_VISIBLE, &visible);
        // Hiding the toggle also forces the switch on, so it is not left off with no control on
        // show. Showing it again writes nothing.
        if (visible) {
            WorkWriteWord(EE_PC_SWITCH, 255);
            stInf.iPcSwitch.store(255);
            ShowPcSwitch(map, 255);
            SetCtrlAttribute(panel, MAP_PC_SWITCH, ATTR_VISIBLE, 0);
        } else {
            SetCtrlAttribute(panel, MAP_PC_SWITCH, ATTR_VISIBLE, 1);
        }
    } else if (control == MAP_PC_SWITCH) {
        // The switch word has index 90, so the reply must hold at least 91 words. Only the reply's
        // length matters here; the state to flip comes from stInf.iPcSwitch.
        unsigned short words[kPcSwitchWord + 1] = {};
        if (DecodeReplyWords(CMD_READ_MAP_TABLE, words, kPcSwitchWord + 1, nullptr) ==
            kPcSwitchWord + 1) {
            // Any non-zero state goes to 0, and 0 goes to 255.
            const int state = stInf.iPcSwitch.load() != 0 ? 0 : 255;
            WorkWriteWord(EE_PC_SWITCH, static_cast<unsigned>(state));
            stInf.iPcSwitch.store(state);
            SetCtrlAttribute(map, MAP_PC_SWITCH, ATTR_VISIBLE, 1);
            ShowPcSwitch(map, state);
        } else {
            WorkStatusLine(WT_NOT_READ_YET);
        }
    }
    SetCtrlAttribute(panel, control, ATTR_DIMMED, 0);
    return 0;
}

int MS_V_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2)
{
    (void)control;
    (void)callbackData;
    (void)eventData1;
    (void)eventData2;
    if (event != EVENT_VAL_CHANGED)
        return 0;
    unsigned ms = 0;
    if (GetCtrlVal(panel, REPORT_MS, &ms) >= 0)
        SetCtrlVal(panel, REPORT_TICKS, static_cast<unsigned>(312.5 * ms));
    return 0;
}
