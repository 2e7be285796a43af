// Start-up of Zorv-IV: the main window and its 18 tab pages, their first
// preparation, the splash picture, the event loop, and the start-up timer's
// tick that shows the main window and starts the port scan.
#include <cstdio>
#include <string>
#include <utility>

#include "common/page_ids.h"
#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/serial/serial.h"
#include "platform/sys/settings.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "platform/uir/uir.h"
#include "shell/shell.h"
#include "texts/texts.h"


namespace {

// Attributes that only carry a number in our toolkit.
constexpr int ATTR_POPUPS_581 = 581;
constexpr int ATTR_POPUPS_602 = 602;
constexpr int ATTR_POPUPS_1850 = 1850;
constexpr int ATTR_TABLE_1523 = 1523;
constexpr int ATTR_TABLE_1524 = 1524;
constexpr int ATTR_CELLS_737 = 737;
constexpr int ATTR_CTRL_840 = 840;
constexpr int ATTR_CTRL_974 = 974;
constexpr int ATTR_CTRL_660 = 660;
constexpr int ATTR_PANEL_571 = 571;
constexpr int ATTR_PICTURE_1290 = 1290;
constexpr int ATTR_PICTURE_1292 = 1292;
constexpr int ATTR_CANVAS_1370 = 1370;
constexpr int ATTR_CANVAS_1373 = 1373;

// Largest size of the splash picture; ShowSplash reduces either side to the monitor's when the
// monitor is smaller.
constexpr int kSplashWidth = 462;
constexpr int kSplashHeight = 450;
double dSplashSeconds = 3.0;


// Writes to standard error, so it also works before the user-interface engine runs.
void Fail(const char *what)
{
    std::fprintf(stderr, "Zorv-IV: %s\n", what);
}

// Reads an attribute whose value is an int. A failed read counts as 0, so sums built on it go on
// without that part.
int Attr(int panel, int control, int attribute)
{
    int v = 0;
    if (GetCtrlAttribute(panel, control, attribute, &v) < 0) return 0;
    return v;
}

// Takes the page's panel handle, such as iDisplayPl[5], not its PAGE_ index.
void ShowTab(int page, int visible)
{
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_VISIBLE, visible);
}

// Each pair names a panel and the variable that receives its handle, so the slot does not depend
// on the position in the list: PNL_MAP stands after PNL_INJECTOR yet fills slot 8. KMAIN_B and OBD
// have variables of their own outside iDisplayPl. The tab control must exist before this runs.
void LoadPages(void)
{
    EasyTab_LoadPanels(iMainPl, iTabCtrl, 1, ZORV_UIR_FILE, nullptr,
                       {{PNL_DISPLAY, &iDisplayPl[0]},   {PNL_GRAPH, &iDisplayPl[1]},
                        {PNL_SENSORS, &iDisplayPl[2]},   {PNL_CHANGEOVER, &iDisplayPl[3]},
                        {PNL_GAS_PETROL, &iDisplayPl[4]}, {PNL_KMAIN_A, &iDisplayPl[5]},
                        {PNL_KMAIN_B, &iKmainBPl},       {PNL_MAPRPM, &iDisplayPl[6]},
                        {PNL_TEMP, &iDisplayPl[7]},      {PNL_PRESSURE, &iDisplayPl[9]},
                        {PNL_INJECTOR, &iDisplayPl[10]}, {PNL_MAP, &iDisplayPl[8]},
                        {PNL_INJ_CHECK, &iDisplayPl[11]}, {PNL_DIAGNOSIS, &iDisplayPl[12]},
                        {PNL_REPORT, &iDisplayPl[13]},   {PNL_ADAPTIVE, &iDisplayPl[14]},
                        {PNL_MANAGE, &iDisplayPl[15]},   {PNL_OBD, &iEobdPl}});
}

void PreparePages(void)
{
    ShowTab(iDisplayPl[5], 1);
    for (int page : {iKmainBPl, iDisplayPl[6], iDisplayPl[13], iDisplayPl[10], iDisplayPl[9],
                     iDisplayPl[14], iDisplayPl[15]})
        ShowTab(page, 0);

    const int diag = iDisplayPl[PAGE_DIAGNOSIS];
    // Moves the minutes right by half the width of the button that is hidden next: with left 200
    // and width 80 they land at 240. The shift starts from the current position, so a second run
    // would move them again.
    SetCtrlAttribute(diag, DIAG_SYSTEM_MINUTES, ATTR_LEFT,
                     Attr(diag, DIAG_SYSTEM_MINUTES, ATTR_LEFT) +
                         Attr(diag, DIAG_CLEAR_SYSTEM_TIME, ATTR_WIDTH) / 2);
    SetCtrlAttribute(diag, DIAG_CLEAR_SYSTEM_TIME, ATTR_VISIBLE, 0);

    // Emptied first so that the list holds just these entries. Each item's value is its port
    // number, which lets the SetCtrlVal below select COM1 by value.
    ClearListCtrl(iEobdPl, OBD_PORT);
    for (int port = 1; port <= 15; ++port) {
        char label[8];
        std::snprintf(label, sizeof label, "COM%d", port);
        InsertListItem(iEobdPl, OBD_PORT, -1, label, port);
    }
    SetCtrlVal(iEobdPl, OBD_PORT, 1);
    ClearListCtrl(iEobdPl, OBD_BANK);
    InsertListItem(iEobdPl, OBD_BANK, -1, "Bank1", 8);
    InsertListItem(iEobdPl, OBD_BANK, -1, "Bank1/2", 10);
    // Selects by position, unlike the port list: index 0 is "Bank1", whose value is 8.
    SetCtrlIndex(iEobdPl, OBD_BANK, 0);
    ShowTab(iEobdPl, 1);

    for (int page : {iDisplayPl[0], iDisplayPl[1], iDisplayPl[2], iDisplayPl[3], iDisplayPl[4],
                     iDisplayPl[5], iKmainBPl, iDisplayPl[6], iDisplayPl[7], iDisplayPl[9],
                     iDisplayPl[10], iDisplayPl[8], iDisplayPl[11], iDisplayPl[12],
                     iDisplayPl[13], iDisplayPl[14], iEobdPl})
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_TAB_COLOR, TAB_COMMON_COLOR);

    SetCtrlAttribute(iDisplayPl[PAGE_SENSORS], SENSORS_LEAK_ALARM, ATTR_VISIBLE, 0);
    const int gp = iDisplayPl[PAGE_GAS_PETROL];
    for (int c : {GAS_PETROL_ACCELERATION, GAS_PETROL_ACCEL_CAPTION, GAS_PETROL_ACCEL_WORD,
                  GAS_PETROL_FRAME_ACCEL})
        SetCtrlAttribute(gp, c, ATTR_VISIBLE, 1);
    SetCtrlAttribute(gp, GAS_PETROL_ACCELERATION, ATTR_CTRL_974, 0);
    SetCtrlAttribute(gp, GAS_PETROL_OLD_ACCEL, ATTR_VISIBLE, 0);
    SetCtrlAttribute(gp, GAS_PETROL_ACCEL_WORD, ATTR_CTRL_660, 0);
}

// The two items that the table edits of the settings pages add to a table's
// context menu, each between separators; their texts are Chinese in every
// language.
void AddTableMenu(int panel, int table)
{
    for (int builtIn : {-2, -3, -4}) HideBuiltInCtrlMenuItem(panel, table, builtIn);
    InsertCtrlMenuSeparator(panel, table, -1);
    sTPXtRpmTb.iAbsIncItem = NewCtrlMenuItem(panel, table, "绝对增加", -1, TableMenuCallback, nullptr);
    InsertCtrlMenuSeparator(panel, table, -1);
    sTPXtRpmTb.iRelIncItem = NewCtrlMenuItem(panel, table, "相对增加", -1, TableMenuCallback, nullptr);
    InsertCtrlMenuSeparator(panel, table, -1);
}

// The double parameter matters: integer literals such as 1 are converted before they reach the
// attribute call. Limits does the same for its bounds.
void Steps(int panel, int table, Rect range, double step)
{
    SetTableCellRangeAttribute(panel, table, range, ATTR_INCR_VALUE, step);
}

void Limits(int panel, int table, Rect range, double lo, double hi)
{
    SetTableCellRangeAttribute(panel, table, range, ATTR_MAX_VALUE, hi);
    SetTableCellRangeAttribute(panel, table, range, ATTR_MIN_VALUE, lo);
}

void PrepareTables(void)
{
    EnableExtendedMouseEvents(iDisplayPl[PAGE_MAPRPM], MAPRPM_TABLE, 0.2);
    EnableExtendedMouseEvents(iDisplayPl[PAGE_MAP], MAP_TABLE, 0.2);
    AddTableMenu(iDisplayPl[PAGE_MAPRPM], MAPRPM_TABLE);
    AddTableMenu(iDisplayPl[PAGE_MAP], MAP_TABLE);

    auto noAutoEdit = [](int panel, int table) {
        SetCtrlAttribute(panel, table, ATTR_TABLE_1523, 0);
        SetCtrlAttribute(panel, table, ATTR_TABLE_1524, 0);
    };
    // The arguments are top, left, height and width, with -1 reaching to the table's edge. Body
    // starts at row 2, column 2; the axes are row 1 and column 1 without the corner cell, which
    // belongs to none of the three.
    const Rect body = MakeRect(2, 2, -1, -1), rpmAxis = MakeRect(1, 2, 1, -1),
               rowAxis = MakeRect(2, 1, -1, 1);

    const int mr = iDisplayPl[PAGE_MAPRPM];
    noAutoEdit(mr, MAPRPM_TABLE);
    // The steps differ by region: 1 in the body, 100 along the top row and 5 down the first
    // column. The MAP table below uses 1 for its first column.
    for (auto [range, step] : {std::pair{body, 1.0}, {rpmAxis, 100.0}, {rowAxis, 5.0}}) {
        Steps(mr, MAPRPM_TABLE, range, step);
        SetTableCellRangeAttribute(mr, MAPRPM_TABLE, range, ATTR_CELLS_737, 1);
    }

    const int t = iDisplayPl[PAGE_TEMP];
    // Both temperature tables get the same steps; row 2 also gets bounds of -100 to 100 in columns
    // 1 to 8.
    for (int table : {TEMP_REDUCER_TABLE, TEMP_GAS_TABLE}) {
        noAutoEdit(t, table);
        Steps(t, table, MakeRect(1, 1, 1, 8), 1);
        Steps(t, table, MakeRect(2, 1, 1, 9), 1);
        Limits(t, table, MakeRect(2, 1, 1, 8), -100, 100);
    }
    SetCtrlAttribute(t, TEMP_GAS_TABLE, ATTR_CTRL_840, 1);

    const int m = iDisplayPl[PAGE_MAP];
    noAutoEdit(m, MAP_TABLE);
    for (auto [range, step] : {std::pair{body, 1.0}, {rpmAxis, 100.0}, {rowAxis, 1.0}}) {
        SetTableCellRangeAttribute(m, MAP_TABLE, range, ATTR_CELLS_737, 1);
        Steps(m, MAP_TABLE, range, step);
    }
    // These ranges have fixed sizes, unlike the steps above: height 12 from row 2 ends at row 13,
    // and width 6 from column 2 ends at column 7. A table that grows needs larger ranges here.
    Limits(m, MAP_TABLE, MakeRect(2, 1, 12, 1), 1.0, 100.0);
    Limits(m, MAP_TABLE, MakeRect(1, 2, 1, 6), 0, 10000);
    Limits(m, MAP_TABLE, MakeRect(2, 2, 12, 6), 0, 255);

    noAutoEdit(iDisplayPl[PAGE_DIAGNOSIS], DIAG_FAULT_TABLE);
}

// The splash picture, centred on the whole monitor, for three seconds. A
// picture that cannot be loaded leaves the white panel.
void ShowSplash(void)
{
    // Each direction is handled alone. On a 1024 by 768 monitor left is (1024 - 462) / 2 = 281 and
    // top is (768 - 450) / 2 = 159; a monitor no larger than the picture gives offset 0 and its
    // own size.
    int left = 0, top = 0, width = kSplashWidth, height = kSplashHeight;
    if (stScreen.iScrWidth > kSplashWidth)
        left = (stScreen.iScrWidth - kSplashWidth) / 2;
    else
        width = stScreen.iScrWidth;
    if (stScreen.iScrHeight > kSplashHeight)
        top = (stScreen.iScrHeight - kSplashHeight) / 2;
    else
        height = stScreen.iScrHeight;
    int splash = NewPanel(0, "", top, left, height, width);
    // Without a splash panel the start-up simply goes on, with no wait.
    if (splash < 0) return;
    SetPanelAttribute(splash, ATTR_PANEL_571, 0);
    int picture = NewCtrl(splash, CTRL_PICTURE, "", 0, 0);
    SetCtrlAttribute(splash, picture, ATTR_HEIGHT, height);
    SetCtrlAttribute(splash, picture, ATTR_WIDTH, width);
    SetCtrlAttribute(splash, picture, ATTR_PICTURE_1290, 0);
    SetCtrlAttribute(splash, picture, ATTR_PICTURE_1292, 0);
    DisplayImageFile(splash, picture, ZORV_SPLASH_FILE);

    // The panel now grows to the whole monitor, so the picture needs the centring offsets that the
    // panel had before. Width and height never exceed the monitor's, so the offsets cannot be
    // negative.
    SetPanelAttribute(splash, ATTR_LEFT, 0);
    SetPanelAttribute(splash, ATTR_TOP, 0);
    SetPanelAttribute(splash, ATTR_HEIGHT, stScreen.iScrHeight);
    SetPanelAttribute(splash, ATTR_WIDTH, stScreen.iScrWidth);
    SetPanelAttribute(splash, ATTR_BACKCOLOR, VAL_WHITE);
    SetCtrlAttribute(splash, picture, ATTR_TOP, (stScreen.iScrHeight - height) / 2);
    SetCtrlAttribute(splash, picture, ATTR_LEFT, (stScreen.iScrWidth - width) / 2);

    // The window system draws the picture only while events are served, so
    // the wait serves them; the splash takes all input meanwhile, and the
    // start-up timer keeps still until its interval is started afresh below.
    SetCtrlAttribute(iMainPl, MAIN_TIMER_STARTUP, ATTR_ENABLED, 0);
    DisplayPanel(splash);
    InstallPopup(splash);
    ProcessDrawEvents();
    DelayWithEventProcessing(dSplashSeconds);
    DiscardPanel(splash);
}

}  // namespace

// Takes effect only if called before ShellStartUp reaches the splash. Zero is accepted and means
// no waiting time; a negative value keeps the former one.
void ShellSetSplashSeconds(double seconds)
{
    if (seconds >= 0) dSplashSeconds = seconds;
}

int ZorvMain(int argc, char **argv, ZorvViewStarter startView)
{
    if (ShellStartUp(argc, argv, startView) < 0) return -1;
    // An exit confirmed while the start-up served events (an end of task
    // during the splash) has discarded the main window already: a loop now
    // would keep a process without windows.
    if (iMainPl != -1) RunUserInterface();
    ExitAllCheck(1);
    return 0;
}

int ShellStartUp(int argc, char **argv, ZorvViewStarter startView)
{
    // A recording or a settings file past `ulimit -f` fails and is told,
    // rather than ending the program with everything unsaved.
    IgnoreFileSizeSignal();
    // Start values that the replies compare against (0xFF: no interval and
    // no temperature shown yet).
    DecodeInitMirror();
    // The link lies below the decoder: it is given the decoder's entry.
    LinkSetReplyHandler(CommandExplain);

    // The private temporary folder is made now: making it clears what runs
    // that were killed left behind (a download's plain firmware image).
    ZorvTempDir();

    // Zorv-IV.ini may point COM numbers at other devices (ZORV_COMn still wins).
    const ZorvSettings &settings = ZorvSettingsGet();
    for (int n = 1; n <= ZORV_SETTINGS_MAX_COM; ++n)
        if (!settings.comDevice[n].empty()) ComTableSet(n, settings.comDevice[n]);

    // What the resource file binds but this program does not have yet, named once.
    if (UirPendingCallbackCount() > 0)
        std::fprintf(stderr, "Zorv-IV: callbacks not built yet: %s\n", UirPendingCallbackList().c_str());

    int processors = 1;
    CmtGetNumProcessors(&processors);
    SetSleepPolicy(processors > 1 ? 3 : 2);
    SetSystemPopupsAttribute(ATTR_POPUPS_581, 1);
    SetSystemPopupsAttribute(ATTR_POPUPS_1850, 0);
    SetSystemPopupsAttribute(ATTR_POPUPS_602, 1);

    ShellRegisterCallbacks();
    if (InitRunTimeEngine(argc, argv) == 0) {
        Fail("the user-interface engine cannot be started");
        return -1;
    }
    if (startView != nullptr && startView(argc, argv) < 0) {
        Fail("no window can be opened (is a display there?)");
        return -1;
    }
    iMainPl = LoadPanel(0, ZORV_UIR_FILE, PNL_MAIN);
    if (iMainPl < 0) {
        std::string why = UirGetLastError();
        std::fprintf(stderr, "Zorv-IV: the main window cannot be loaded from %s: %s\n",
                     UirResolvePath(ZORV_UIR_FILE).c_str(),
                     why.empty() ? UiErrorText(iMainPl) : why.c_str());
        iMainPl = -1;
        return -1;
    }
    InstallMainCallback(MainCallBack, nullptr, 0);
    HidePanel(iMainPl);
    MainScreenSizeSet();
    iTabCtrl = EasyTab_ConvertFromCanvas(iMainPl, MAIN_TAB_CANVAS);
    LoadPages();
    FitPagesToTabArea();
    PreparePages();

    LanguageStartUp();
    // A language that had to fall back to Chinese was applied at once, and
    // the pass ends by showing the main window; it stays hidden until the
    // start-up timer's tick.
    HidePanel(iMainPl);

    DisplayScreenSizeSet();
    OtherScreenSizeSet();
    int monitor = 1;
    GetMonitorFromPanel(iMainPl, &monitor);
    GetMonitorAttribute(monitor, ATTR_HEIGHT, &stScreen.iScrHeight);
    GetMonitorAttribute(monitor, ATTR_WIDTH, &stScreen.iScrWidth);

    PrepareTables();
    SwtoGasItemAdd();
    SensorItemAdd();
    SwToPetrolItemAdd();
    ManageItemAdd();
    iMainMenuBar = GetPanelMenuBar(iMainPl);
    SetCtrlAttribute(iDisplayPl[PAGE_PRESSURE], PRESSURE_TABLE, ATTR_CTRL_840, 1);
    SetCtrlAttribute(iDisplayPl[PAGE_INJECTOR], INJECTOR_TABLE, ATTR_CTRL_840, 1);

    ShowSplash();

    for (int c = KMAIN_B_TINJ_PETROL_1; c <= KMAIN_B_T_OFFSET_5; ++c)
        SetCtrlAttribute(iKmainBPl, c, ATTR_CTRL_840, 1);
    SetCtrlAttribute(iMainPl, MAIN_TIMER_STARTUP, ATTR_ENABLED, 0);
    SetCtrlAttribute(iMainPl, MAIN_TIMER_STARTUP, ATTR_ENABLED, 1);
    return 0;
}

int PROSS_CALLBACK(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK) return 0;
    // The timer is removed before the longer work, so the steps below run once and no second tick
    // can start them again while events are processed.
    SetCtrlAttribute(panel, control, ATTR_ENABLED, 0);
    DiscardCtrl(panel, control);

    LanguageUsefulInfAdd();
    ProcessDrawEvents();
    KmainAGridLayout();
    SetCtrlAttribute(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_CANVAS, ATTR_CANVAS_1370, 1);
    SetCtrlAttribute(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_CANVAS, ATTR_CANVAS_1373, 2);
    // Drawn while the main window is still hidden, so the grid is in place when the window
    // appears.
    DrawXY(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_CANVAS, 1);

    DisplayPanel(iMainPl);
    ProcessDrawEvents();
    ProcessDrawEvents();
    // Comes last, after the window has been displayed and its draw events served.
    ComScanStart();
    return 0;
}
