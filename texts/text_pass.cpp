// The text pass: puts the texts of the language in ucLanguage on the main
// window, its menu bar, the tab control and the pages, slot by slot in
// catalogue order, fitting and centring labels as it goes. User-interface
// thread only; it takes no lock. No step checks the toolkit's result: a
// removed menu item or a label that does not fit leaves the rest untouched.
#include "texts/texts.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "mirror/mirror.h"
#include "pages/pages.h"
#include "platform/ui/ui.h"

namespace {


// The handle of a panel named by its resource id, -1 when it has none.
int PanelOf(int resourceId)
{
    // The handles are read afresh on each call, so a page that was made again is reached through
    // its new handle.
    switch (resourceId) {
    case PNL_MAIN: return iMainPl;
    case PNL_DISPLAY: return iDisplayPl[PAGE_DISPLAY];
    case PNL_GRAPH: return iDisplayPl[PAGE_GRAPH];
    case PNL_SENSORS: return iDisplayPl[PAGE_SENSORS];
    case PNL_CHANGEOVER: return iDisplayPl[PAGE_CHANGEOVER];
    case PNL_GAS_PETROL: return iDisplayPl[PAGE_GAS_PETROL];
    case PNL_KMAIN_A: return iDisplayPl[PAGE_KMAIN_A];
    case PNL_MAPRPM: return iDisplayPl[PAGE_MAPRPM];
    case PNL_TEMP: return iDisplayPl[PAGE_TEMP];
    case PNL_MAP: return iDisplayPl[PAGE_MAP];
    case PNL_PRESSURE: return iDisplayPl[PAGE_PRESSURE];
    case PNL_INJECTOR: return iDisplayPl[PAGE_INJECTOR];
    case PNL_INJ_CHECK: return iDisplayPl[PAGE_INJ_CHECK];
    case PNL_DIAGNOSIS: return iDisplayPl[PAGE_DIAGNOSIS];
    case PNL_REPORT: return iDisplayPl[PAGE_REPORT];
    case PNL_ADAPTIVE: return iDisplayPl[PAGE_ADAPTIVE];
    case PNL_MANAGE: return iDisplayPl[PAGE_MANAGE];
    case PNL_KMAIN_B: return iKmainBPl;
    case PNL_OBD: return iEobdPl;
    default: return -1;
    }
}

// What a language sets besides its texts.
struct LanguageLook {
    // Copied into Pass in place of the raw setting, so a code without a column of its own is
    // treated as Chinese throughout the pass.
    unsigned char ucCode;
    int iMenuItem;  // checked and set bold
    int iBase;      // base point size B
};
// Indexed by iTextColumn, so the rows must stand in the order of the text columns, not of the menu
// ids. Row 0 also serves codes that have no column, such as 255.
constexpr LanguageLook astLooks[TEXT_LANGUAGES] = {
    {LANG_CHINESE, MENU_LANG_CHINESE, 20},       {LANG_ENGLISH, MENU_LANG_ENGLISH, 22},
    {LANG_ITALIAN, MENU_LANG_ITALIAN, 20},       {LANG_FRENCH, MENU_LANG_FRENCH, 20},
    {LANG_TURKISH, MENU_LANG_TURKISH, 20},       {LANG_GERMAN, MENU_LANG_GERMAN, 20},
    {LANG_SPANISH, MENU_LANG_SPANISH, 20},       {LANG_PORTUGUESE, MENU_LANG_PORTUGUESE, 20},
    {LANG_POLISH, MENU_LANG_POLISH, 20},         {LANG_CZECH, MENU_LANG_CZECH, 20},
    {LANG_CROATIAN, MENU_LANG_CROATIAN, 20},
};

// The Language menu's items in the order the pass clears their marks.
constexpr int aiLanguageItems[] = {14, 16, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};

// Level thresholds of the Sensors page (1/5 .. 4/5) and the values of
// their 1.0, 2.0, 3.0 and 4.0 V items.
constexpr int aiThresholdCtrls[] = {SENSORS_LEVEL_1, SENSORS_LEVEL_2, SENSORS_LEVEL_3,
                                     SENSORS_LEVEL_4};
// The values agree with volts * 1023 / 5 rounded down: 2.0 V gives 409.2, hence 409. Entry i
// belongs to entry i of aiThresholdCtrls, so both arrays must keep the same order.
constexpr int aiThresholdVolts[] = {204, 409, 613, 818};

// Controls that the pass names by their place (the others by their slot).
constexpr int aiGraphTraces[] = {8, 2, 3, 4, 5, 6, 7, 13};
constexpr int STATUS_BOX_POINTS = 16, STATUS_BOX_LINES = 7;

// A label fitted into the gap left of its control.
struct LeftFit {
    int iSlot;
    int iRef;
    int iAfterRef;  // 1: the gap starts at the reference's right edge
};

// The pages on which the pass made its controls. Handles are never reused,
// so "not made on this page yet" is "the first pass over this page".
int sMarkersPage = 0;
// Kept apart from sMarkersPage because the two pages can get new handles independently, and each
// helper control belongs to its own page.
int sTimerPage = 0;

// State of one pass.
struct Pass {
    unsigned char ucLanguage;
    bool bChinese;
    int iBase;
};

// Slots count from 1 and the array from 0, so slot 107 is element 106. The caller must pass 1 to
// TEXT_SLOT_COUNT; pstTextSlot is the variant that checks the range.
const TextSlot &Slot(int n)
{
    return TextCatalogue[n - 1];
}

const char *TextIn(const Pass &p, int n)
{
    return Slot(n).apcText[iTextColumn(p.ucLanguage)];
}

int PanelOfSlot(int n)
{
    return PanelOf(Slot(n).iPanel);
}

// Puts slot n's text on its target.
void Apply(const Pass &p, int n)
{
    const TextSlot &s = Slot(n);
    const char *t = TextIn(p, n);
    const int panel = PanelOf(s.iPanel);
    // The target is read according to the kind: a menu item id, a control id, or nothing for
    // titles and fonts. A tab label is addressed by the page's panel handle instead. For the font
    // kinds the text is a font name, not words to show.
    switch (s.eKind) {
    case TEXT_WINDOW_TITLE: SetPanelAttribute(panel, ATTR_TITLE, t); break;
    case TEXT_MENU_TITLE: SetMenuBarAttribute(iMainMenuBar, s.iTarget, ATTR_MENU_NAME, t); break;
    case TEXT_MENU_ITEM: SetMenuBarAttribute(iMainMenuBar, s.iTarget, ATTR_ITEM_NAME, t); break;
    case TEXT_META_FONT: CreateMetaFont(t, VAL_APP_META_FONT, 12, 1, 0, 0, 0); break;
    case TEXT_TAB_FONT: EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_LABEL_FONT, t); break;
    case TEXT_TAB_LABEL:
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, panel, EASYTAB_ATTR_LABEL_TEXT, t);
        break;
    case TEXT_CTRL_LABEL: SetCtrlAttribute(panel, s.iTarget, ATTR_LABEL_TEXT, t); break;
    case TEXT_CTRL_TEXT: SetCtrlVal(panel, s.iTarget, t); break;
    case TEXT_X_NAME: SetCtrlAttribute(panel, s.iTarget, ATTR_XNAME, t); break;
    case TEXT_Y_NAME: SetCtrlAttribute(panel, s.iTarget, ATTR_YNAME, t); break;
    case TEXT_TABLE_CELL: SetTableCellVal(panel, s.iTarget, MakePoint(s.iArg1, s.iArg2), t); break;
    case TEXT_COLUMN_TITLE:
        SetTableColumnAttribute(panel, s.iTarget, s.iArg1, ATTR_LABEL_TEXT, t);
        break;
    // Position -1 appends, so the list has to be emptied before its item slots are applied, or a
    // second pass would add the items again.
    case TEXT_LIST_ITEM: InsertListItem(panel, s.iTarget, -1, t, s.iArg1); break;
    case TEXT_TOOL_TIP:
        SetCtrlToolTipAttribute(panel, s.iTarget, CTRL_TOOLTIP_ATTR_TEXT, t);
        break;
    }
}

void Centre(int panel, int ctrl, int direction)
{
    SetCtrlAttribute(panel, ctrl, ATTR_LABEL_CENTERING, direction);
}

// Applies slot n (a label) and centres it on its control.
void ApplyCentred(const Pass &p, int n, int direction)
{
    Apply(p, n);
    Centre(PanelOfSlot(n), Slot(n).iTarget, direction);
}

void ApplyRange(const Pass &p, int first, int last)
{
    for (int n = first; n <= last; ++n)
        Apply(p, n);
}

void ApplyRangeCentred(const Pass &p, int first, int last, int direction)
{
    for (int n = first; n <= last; ++n)
        ApplyCentred(p, n, direction);
}

int Attr(int panel, int ctrl, int attribute)
{
    // Starts at 0 so that the sums built on it stay defined even if the call writes nothing.
    int v = 0;
    GetCtrlAttribute(panel, ctrl, attribute, &v);
    return v;
}

// Labels fitted into the gaps left of their controls, each centred vertically.
template <size_t N>
void ApplyLeftFits(const Pass &p, int panel, const LeftFit (&fits)[N])
{
    // The gap runs from the reference control to the labelled one. With a gap start of 100, a
    // label 60 wide and the control at 200, the label goes to 100 + (200 - 100 - 60) / 2 = 120.
    // SetLeftLocation tries sizes from iBase downwards; if even size 1 is too wide it leaves the
    // label's left position alone, and its result is ignored here.
    for (const LeftFit &f : fits) {
        const int ctrl = Slot(f.iSlot).iTarget;
        // Control ids repeat from page to page, so the id alone would not single out this control;
        // the panel is compared as well.
        if (ctrl == CHANGEOVER_USER_FUNCTION && Slot(f.iSlot).iPanel == PNL_CHANGEOVER)
            SetCtrlAttribute(panel, ctrl, ATTR_VISIBLE, 0);
        // The text must be in place before SetLeftLocation, which measures the label's width.
        Apply(p, f.iSlot);
        SetLeftLocation(panel, f.iRef, f.iAfterRef, ctrl, p.iBase);
        Centre(panel, ctrl, VAL_LABEL_CENTER_VERTICAL);
    }
}

// A caption centred over another control: left := its left + (its width -
// the caption's width) / 2.
void CentreOver(int panel, int caption, int under)
{
    // The caption needs its final text and point size by now, since its width enters the sum. A
    // caption 60 wide over a control at 200 that is 100 wide lands at 200 + (100 - 60) / 2 = 220.
    SetCtrlAttribute(panel, caption, ATTR_LEFT,
                     Attr(panel, under, ATTR_LEFT) +
                         (Attr(panel, under, ATTR_WIDTH) - Attr(panel, caption, ATTR_WIDTH)) / 2);
}

// ---- Steps that only the first pass takes ----

void CreateMarkers(void)
{
    const int map = iDisplayPl[PAGE_MAP];
    iBallID = NewCtrl(map, CTRL_ROUND_LED, "", 0, 0);
    // The marker shows pure red whether lit or not.
    SetCtrlAttribute(map, iBallID, ATTR_ON_COLOR, VAL_RED);
    SetCtrlAttribute(map, iBallID, ATTR_OFF_COLOR, VAL_RED);
    iLocationID = NewCtrl(map, CTRL_STRING, "", 112, 8);
    SetCtrlAttribute(map, iLocationID, ATTR_WIDTH, 50);
}

void CreateParkedTimer(void)
{
    const int sensors = iDisplayPl[PAGE_SENSORS];
    iInjDefaultTimerID = NewCtrl(sensors, CTRL_TIMER, "", 0, 0);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_DIMMED, 1);
    // Switched off before the callback is attached, and nothing in the pass enables it again, so
    // the timer stays parked.
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_ENABLED, 0);
    ResetTimer(sensors, iInjDefaultTimerID);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_INTERVAL, 1000000.0);
    SetCtrlAttribute(sensors, iInjDefaultTimerID, ATTR_CALLBACK_FUNCTION_POINTER,
                     INJ_DEFAULT_CALLBACK_VOID);
}

// ---- The pass ----

void Prologue(void)
{
    SetMenuBarAttribute(iMainMenuBar, MENU_UPDATE_ECU, ATTR_DIMMED, 0);
    SetCtrlAttribute(iDisplayPl[PAGE_GRAPH], GRAPH_BOX_K_NOW, ATTR_VISIBLE, 0);
    SetCtrlAttribute(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_K_NOW, ATTR_VISIBLE, 0);
    SetCtrlAttribute(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_B_NOW, ATTR_VISIBLE, 0);
    // Remembered in a variable because sMarkersPage is updated at once, while the question comes
    // up again further down, after the marker has been made visible.
    const bool firstOnMap = sMarkersPage != iDisplayPl[PAGE_MAP];
    if (firstOnMap) {
        sMarkersPage = iDisplayPl[PAGE_MAP];
        CreateMarkers();
    }
    // Done on every pass, not just the first: a language change shows the ball and hides the
    // location text whatever their state was.
    SetCtrlAttribute(iDisplayPl[PAGE_MAP], iBallID, ATTR_VISIBLE, 1);
    SetCtrlAttribute(iDisplayPl[PAGE_MAP], iLocationID, ATTR_VISIBLE, 0);
    if (firstOnMap)
        iTabBallInit(iDisplayPl[PAGE_MAP], MAP_TABLE, iBallID);
    if (sTimerPage != iDisplayPl[PAGE_SENSORS]) {
        sTimerPage = iDisplayPl[PAGE_SENSORS];
        CreateParkedTimer();
    }

    SetMenuBarAttribute(iMainMenuBar, MENU_EQUIP_MANUAL, ATTR_DIMMED, 1);
    // On later passes the item is already gone and the call has nothing to remove; the results are
    // ignored for that reason.
    DiscardMenuItem(iMainMenuBar, MENU_EQUIP_MANUAL);
    SetMenuBarAttribute(iMainMenuBar, MENU_SOFT_MANUAL, ATTR_DIMMED, 0);
    DiscardMenuItem(iMainMenuBar, MENU_LANG_RUSSIAN);
    DiscardMenuItem(iMainMenuBar, MENU_LANG_SPARE);
    // Every mark is cleared before WindowMenusAndTabs sets the one for the chosen language. In the
    // other order the new mark would be wiped out, and without the clearing the previous language
    // would stay checked.
    for (int item : aiLanguageItems)
        SetMenuBarAttribute(iMainMenuBar, item, ATTR_CHECKED, 0);
    for (int item : aiLanguageItems)
        SetMenuBarAttribute(iMainMenuBar, item, ATTR_BOLD, 0);

    for (int c : aiThresholdCtrls) {
        SetCtrlAttribute(iDisplayPl[PAGE_SENSORS], c, ATTR_VISIBLE, 1);
        SetCtrlAttribute(iDisplayPl[PAGE_SENSORS], c, ATTR_DIMMED, 0);
    }
}

// Slot 53 does not go through Apply, because Apply drops the result of CreateMetaFont and that
// result decides whether slot 54, the tab font, is applied.
void WindowMenusAndTabs(const Pass &p, const LanguageLook &look)
{
    Apply(p, 1);
    Apply(p, 2);
    SetMenuBarAttribute(iMainMenuBar, look.iMenuItem, ATTR_CHECKED, 1);
    SetMenuBarAttribute(iMainMenuBar, look.iMenuItem, ATTR_BOLD, 1);
    ApplyRange(p, 3, 52);
    // The tab font only when it could be made; else the old one stays.
    if (CreateMetaFont(TextIn(p, 53), VAL_APP_META_FONT, 12, 1, 0, 0, 0) >= 0) {
        Apply(p, 54);
        EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ROW_OFFSET, 2);
    }
    ApplyRange(p, 55, 71);
}

void MainDisplayGraph(const Pass &p)
{
    ApplyRangeCentred(p, 72, 81, VAL_LABEL_CENTER_VERTICAL);
    SetCtrlAttribute(iMainPl, MAIN_STATUS_BOX, ATTR_TEXT_POINT_SIZE, STATUS_BOX_POINTS);
    SetCtrlAttribute(iMainPl, MAIN_STATUS_BOX, ATTR_VISIBLE_LINES, STATUS_BOX_LINES);

    ApplyRangeCentred(p, 82, 89, VAL_LABEL_CENTER_HORIZONTAL);
    ApplyRange(p, 90, 92);

    const int graph = iDisplayPl[PAGE_GRAPH];
    for (int c : aiGraphTraces)
        Centre(graph, c, VAL_LABEL_CENTER_HORIZONTAL);
    ApplyCentred(p, 93, VAL_LABEL_CENTER_VERTICAL);
    ApplyRange(p, 94, 98);
    ApplyRangeCentred(p, 99, 106, VAL_LABEL_CENTER_HORIZONTAL);
    // The scan time goes to the chart's lower right corner, its label left of it.
    const int left = Attr(graph, GRAPH_CHART, ATTR_LEFT) + Attr(graph, GRAPH_CHART, ATTR_WIDTH) -
                     Attr(graph, GRAPH_SCAN_TIME, ATTR_WIDTH) - 5;
    const int top = Attr(graph, GRAPH_CHART, ATTR_TOP) + Attr(graph, GRAPH_CHART, ATTR_HEIGHT) -
                    Attr(graph, GRAPH_SCAN_TIME, ATTR_HEIGHT) - 5;
    SetCtrlAttribute(graph, GRAPH_SCAN_TIME, ATTR_LEFT, left);
    SetCtrlAttribute(graph, GRAPH_SCAN_TIME, ATTR_TOP, top);
    // Uses the left just computed. With a chart at 50 that is 600 wide and a scan time 80 wide,
    // left is 50 + 600 - 80 - 5 = 565; a label 70 wide then starts at 565 - 70 - 5 = 490.
    SetCtrlAttribute(graph, GRAPH_SCAN_TIME, ATTR_LABEL_LEFT,
                     left - Attr(graph, GRAPH_SCAN_TIME, ATTR_LABEL_WIDTH) - 5);
}

void SensorsPage(const Pass &p)
{
    SensorItmeUpdate();
    const int sensors = iDisplayPl[PAGE_SENSORS];
    constexpr LeftFit fits[] = {
        {107, 19, 0}, {108, 2, 1},   {109, 19, 0}, {110, 4, 1},   {111, 19, 0},
        {112, 19, 0}, {113, 7, 1},   {114, 19, 0}, {115, 9, 1},   {116, 20, 0},
        {117, 20, 0}, {118, 20, 0},  {119, 20, 0}, {120, 20, 0},
    };
    ApplyLeftFits(p, sensors, fits);
    // The injector's three rings stand in a row in their frame; a label
    // that is too long for its ring at size B shrinks until it keeps clear
    // of its neighbours' labels and the frame.
    constexpr int aiRow[] = {SENSORS_FRAME_INJECTOR, SENSORS_INJECTOR_TYPE, SENSORS_PEAK_TIME,
                             SENSORS_PWM_DUTY, SENSORS_FRAME_INJECTOR};
    for (int n = 121; n <= 123; ++n) {
        const int ctrl = Slot(n).iTarget;
        Apply(p, n);
        SetCtrlAttribute(sensors, ctrl, ATTR_LABEL_POINT_SIZE, p.iBase);
        for (int i = 1; i <= 3; ++i)
            if (aiRow[i] == ctrl)
                SetTopBetween(sensors, ctrl, aiRow[i - 1], aiRow[i + 1], p.iBase);
        SetTopLocation(sensors, ctrl);
        Centre(sensors, ctrl, VAL_LABEL_CENTER_HORIZONTAL);
    }
}

void ChangeoverPage(const Pass &p)
{
    SwtoGasItmeUpdate();
    const int page = iDisplayPl[PAGE_CHANGEOVER];
    // Gives 20 points for Chinese, 24 for English (22 + 2) and 22 for the others.
    const int captionSize = p.bChinese ? p.iBase : p.iBase + 2;
    for (int n : {124, 125}) {
        Apply(p, n);
        SetCtrlAttribute(page, Slot(n).iTarget, ATTR_TEXT_POINT_SIZE, captionSize);
    }
    constexpr LeftFit fits[] = {
        {126, 2, 0},  {127, 11, 1}, {128, 2, 0},  {129, 5, 1},   {130, 2, 0},  {131, 4, 1},
        {132, 12, 0}, {133, 17, 1}, {134, 12, 0}, {135, 9, 1},   {136, 12, 0}, {137, 18, 1},
        {138, 12, 0}, {139, 12, 0}, {140, 12, 0}, {141, 15, 1},
    };
    ApplyLeftFits(p, page, fits);
}

void GasPetrolPage(const Pass &p)
{
    const int page = iDisplayPl[PAGE_GAS_PETROL];
    ApplyRangeCentred(p, 142, 152, VAL_LABEL_CENTER_HORIZONTAL);
    Centre(page, 19, VAL_LABEL_CENTER_VERTICAL);
    Centre(page, 5, VAL_LABEL_CENTER_VERTICAL);
    // Size and text both come before the caption is placed, as its height is read below. The sizes
    // are 30 for Chinese, 28 for English and 26 for the rest.
    SetCtrlAttribute(page, GAS_PETROL_ACCEL_CAPTION, ATTR_TEXT_POINT_SIZE,
                     p.bChinese ? p.iBase + 10 : p.iBase + 6);
    Apply(p, 153);
    // Centred vertically in the frame, then moved down a little. A caption 40 high in a frame at
    // 100 that is 60 high gives 100 + 10, plus 4 for Chinese or 6 otherwise, so 114 or 116.
    SetCtrlAttribute(page, GAS_PETROL_ACCEL_CAPTION, ATTR_TOP,
                     Attr(page, GAS_PETROL_FRAME_ACCEL, ATTR_TOP) +
                         (Attr(page, GAS_PETROL_FRAME_ACCEL, ATTR_HEIGHT) -
                          Attr(page, GAS_PETROL_ACCEL_CAPTION, ATTR_HEIGHT)) / 2 +
                         (p.bChinese ? 4 : 6));
}

void KmainPages(const Pass &p)
{
    const int page = iDisplayPl[PAGE_KMAIN_A];
    // Only the first size tried: 24 for Chinese, 22 for English, 20 for the others. SetLeftBetween
    // lowers it a point at a time until the caption fits.
    const int startSize = p.bChinese ? p.iBase + 4 : p.iBase;
    ApplyRange(p, 154, 158);
    // The span goes from the left edge of control 14 to the right edge of control 8. If those are
    // 100 and 350, a caption 210 wide is placed at 100 + (250 - 210) / 2 = 120.
    SetLeftBetween(page, 40, 14, 8, startSize);
    if (p.bChinese)
        Centre(page, 40, VAL_LABEL_CENTER_HORIZONTAL);
    ApplyRangeCentred(p, 159, 161, VAL_LABEL_CENTER_HORIZONTAL);
    Apply(p, 162);
    SetLeftBetween(page, 34, 17, 15, startSize);
    ApplyRangeCentred(p, 163, 166, VAL_LABEL_CENTER_HORIZONTAL);

    ApplyRangeCentred(p, 167, 181, VAL_LABEL_CENTER_HORIZONTAL);
}

void TablePages(const Pass &p)
{
    ApplyCentred(p, 182, VAL_LABEL_CENTER_HORIZONTAL);
    const int temp = iDisplayPl[PAGE_TEMP];
    const int overSize = p.bChinese ? p.iBase + 16 : p.iBase + 10;
    // The slots come in pairs, a label and then the table cell that follows it: 183 with 184, 185
    // with 186. The cell's style is written through the Temp page's handle, so slots 184 and 186
    // must stay cells of a table on that page.
    for (int n : {183, 185}) {
        ApplyCentred(p, n, VAL_LABEL_CENTER_HORIZONTAL);
        const TextSlot &cell = Slot(n + 1);
        // The two arguments are column and row, in the order the catalogue's cell rows give them.
        const Point at = MakePoint(cell.iArg1, cell.iArg2);
        SetTableCellAttribute(temp, cell.iTarget, at, ATTR_TEXT_POINT_SIZE, overSize);
        SetTableCellAttribute(temp, cell.iTarget, at, ATTR_TEXT_BOLD, 1);
        Apply(p, n + 1);
    }
    ApplyRangeCentred(p, 187, 189, VAL_LABEL_CENTER_HORIZONTAL);
    Apply(p, 190);
    // For Chinese only the text is written and the centring is left as it is.
    for (int n : {191, 192}) {
        if (p.bChinese)
            Apply(p, n);
        else
            ApplyCentred(p, n, VAL_LABEL_CENTER_HORIZONTAL);
    }
}

void InjectorsCheckPage(const Pass &p)
{
    const int page = iDisplayPl[PAGE_INJ_CHECK];
    const int captionSize = p.iBase + 6;
    Apply(p, 193);
    // The larger size widens the caption, so it has to be set before CentreOver reads the width.
    SetCtrlAttribute(page, 37, ATTR_TEXT_POINT_SIZE, captionSize);
    CentreOver(page, 37, 35);
    Apply(p, 194);
    Apply(p, 195);
    SetCtrlAttribute(page, 38, ATTR_TEXT_POINT_SIZE, captionSize);
    CentreOver(page, 38, 36);
    ApplyRange(p, 196, 211);
    for (int led = 26; led <= 33; ++led)
        Centre(page, led, VAL_LABEL_CENTER_HORIZONTAL);
    for (int led = 18; led <= 25; ++led)
        Centre(page, led, VAL_LABEL_CENTER_HORIZONTAL);
}

void DiagnosisAdaptiveObd(const Pass &p)
{
    ApplyCentred(p, 212, VAL_LABEL_CENTER_HORIZONTAL);
    ApplyRange(p, 213, 214);
    DiagrpItmeUpdte();
    ApplyRange(p, 215, 222);
    ApplyCentred(p, 223, VAL_LABEL_CENTER_HORIZONTAL);
    ApplyRange(p, 224, 225);

    ApplyCentred(p, 226, VAL_LABEL_CENTER_HORIZONTAL);
    ApplyRange(p, 227, 235);

    // The ring shows whether the OBD reader is connected: it keeps its value.
    ApplyCentred(p, 236, VAL_LABEL_CENTER_VERTICAL);
    int obdOn = 0;
    if (GetCtrlVal(iEobdPl, OBD_ENABLE, &obdOn) < 0 || obdOn != 1)
        obdOn = 0;
    ClearListCtrl(iEobdPl, OBD_ENABLE);
    ApplyRange(p, 237, 238);
    SetCtrlVal(iEobdPl, OBD_ENABLE, obdOn);
    Apply(p, 239);
    ApplyRangeCentred(p, 240, 244, VAL_LABEL_CENTER_VERTICAL);
    ApplyCentred(p, 245, VAL_LABEL_CENTER_HORIZONTAL);
    ApplyRange(p, 246, 247);
}

}  // namespace

int LanguageUsefulInfAdd(void)
{
    Prologue();

    const LanguageLook &look = astLooks[iTextColumn(ucLanguage.load())];
    const Pass p{look.ucCode, look.ucCode == LANG_CHINESE, look.iBase};

    WindowMenusAndTabs(p, look);
    MainDisplayGraph(p);
    SensorsPage(p);
    ChangeoverPage(p);
    GasPetrolPage(p);
    KmainPages(p);
    TablePages(p);
    InjectorsCheckPage(p);
    DiagnosisAdaptiveObd(p);
    ApplyRange(p, 248, 325);

    // The thresholds show 1.0 .. 4.0 V until the ECU has reported its own;
    // the decoder writes those and the flag under the same lock.
    UiLockModel();
    if (ucSensorsReplied.load() == 0)
        for (int i = 0; i < 4; ++i)
            SetCtrlVal(iDisplayPl[PAGE_SENSORS], aiThresholdCtrls[i], aiThresholdVolts[i]);
    UiUnlockModel();
    return DisplayPanel(iMainPl);
}
