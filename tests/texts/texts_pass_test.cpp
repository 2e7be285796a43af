// The text pass over the program's own windows from "Zorv-IV.uir": every
// slot finds its target, every language lands on it, and the pass's own
// steps (marks, created controls, the OBD ring, the level thresholds).
#include "texts_support.h"

#include <filesystem>
#include <map>
#include <set>

#include "mirror/mirror.h"
#include "pages/pages.h"
#include "platform/ui/ui.h"
#include "platform/uir/uir.h"
#include "shell/shell.h"
#include "texts/texts.h"

namespace {

using namespace textstest;

const std::string kUir = std::string(ZORV_SOURCE_DIR) + "/resources/Zorv-IV.uir";
// The size comes from TEXT_LANGUAGES, so raising that without adding a code here compiles: the
// last element becomes 0 and code 0 is tested twice.
constexpr unsigned char kCodes[TEXT_LANGUAGES] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

// Controls that the pass names besides the slots' targets: references of the
// fitting, anchors of captions, LEDs it centres, controls it hides or sets.
const std::map<int, std::vector<int>> kNamedControls = {
    {PNL_MAIN, {MAIN_STATUS_BOX}},
    {PNL_GRAPH, {2, 3, 4, 5, 6, 7, 8, 11, 13, 25}},
    {PNL_SENSORS, {13, 14, 15, 16, 19, 20}},
    {PNL_CHANGEOVER, {2, 4, 5, 9, 11, 12, 14, 15, 17, 18}},
    {PNL_GAS_PETROL, {5, 16, 19, 20}},
    {PNL_KMAIN_A, {5, 8, 10, 14, 15, 17, 34, 40}},
    {PNL_INJ_CHECK,
     {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38}},
    {PNL_DIAGNOSIS, {3}},
    {PNL_OBD, {15}},
};
// The pass handles menu items by id as well as through slots: it removes some and undims others.
// Listing them here makes a renumbered menu in the resource file fail a test.
const int kNamedMenuItems[] = {MENU_UPDATE_ECU, MENU_EQUIP_MANUAL, MENU_SOFT_MANUAL,
                               MENU_LANG_RUSSIAN, MENU_LANG_SPARE, MENU_OFFLINE};

// Lets the tests skip rather than fail where the resource file is absent.
bool HaveUir()
{
    return std::filesystem::exists(kUir);
}

// ---- The file itself ----

const UirControl *FindCtrl(const UirPanel &p, int id)
{
    for (const UirControl &c : p.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

TEST(TextTargets, TheResourceFileHoldsEveryTargetOfTheCatalogue)
{
    if (!HaveUir())
        GTEST_SKIP() << kUir << " is not there";
    ShellRegisterCallbacks();
    std::vector<UirPanel> panels;
    ASSERT_EQ(UirListPanels(kUir.c_str(), &panels), kUirOk) << UirGetLastError();
    // The map points into the vector, so panels must not grow or be reassigned after this loop.
    std::map<int, const UirPanel *> byId;
    for (const UirPanel &p : panels)
        byId[p.id] = &p;
    ASSERT_TRUE(byId.count(PNL_MAIN));
    std::map<int, int> menuKinds;  // id -> UI_MENU_
    for (const UirMenuNode &m : byId[PNL_MAIN]->menu)
        menuKinds[m.id] = m.kind;

    // Kinds missing from this map, such as labels and tool tips, are not tied to one control
    // style; for them it is enough that the control exists.
    const std::map<TextKind, int> styleOf = {
        {TEXT_CTRL_TEXT, CTRL_TEXT_MSG}, {TEXT_X_NAME, CTRL_STRIP_CHART},
        {TEXT_Y_NAME, CTRL_STRIP_CHART}, {TEXT_TABLE_CELL, CTRL_TABLE},
        {TEXT_COLUMN_TITLE, CTRL_TABLE}, {TEXT_LIST_ITEM, CTRL_RING},
    };
    for (const TextSlot &s : TextCatalogue) {
        // A menu slot's target is a menu id, not a control id, so it is looked up in the main
        // panel's menu and the control checks are skipped.
        if (s.iPanel == TEXT_MENU_BAR) {
            ASSERT_TRUE(menuKinds.count(s.iTarget)) << "slot " << s.iSlot;
            const int kind = s.eKind == TEXT_MENU_TITLE ? UI_MENU_MENU : UI_MENU_ITEM;
            EXPECT_EQ(menuKinds[s.iTarget], kind) << "slot " << s.iSlot;
            continue;
        }
        ASSERT_TRUE(byId.count(s.iPanel)) << "slot " << s.iSlot << " panel " << s.iPanel;
        // These targets are not looked up among the file's controls, so finding the panel is
        // enough.
        if (s.iTarget == 0 || s.iTarget == TEXT_TAB_CONTROL)
            continue;
        const UirControl *c = FindCtrl(*byId[s.iPanel], s.iTarget);
        ASSERT_NE(c, nullptr) << "slot " << s.iSlot << ": no control " << s.iTarget << " on "
                              << byId[s.iPanel]->name;
        auto style = styleOf.find(s.eKind);
        if (style != styleOf.end()) {
            EXPECT_EQ(c->style, style->second) << "slot " << s.iSlot;
        }
        // iArg1 is the column and iArg2 the row, the order in which Shown passes them to
        // MakePoint. Both count from 1, so a table of 3 columns accepts 3 but not 4.
        if (s.eKind == TEXT_TABLE_CELL) {
            EXPECT_LE(s.iArg1, c->columns) << "slot " << s.iSlot;
            EXPECT_LE(s.iArg2, c->rows) << "slot " << s.iSlot;
        }
        if (s.eKind == TEXT_COLUMN_TITLE) {
            EXPECT_LE(s.iArg1, c->columns) << "slot " << s.iSlot;
        }
    }
    for (const auto &[panel, ids] : kNamedControls) {
        ASSERT_TRUE(byId.count(panel)) << panel;
        for (int id : ids)
            EXPECT_NE(FindCtrl(*byId[panel], id), nullptr) << byId[panel]->name << " " << id;
    }
    for (int item : kNamedMenuItems)
        EXPECT_TRUE(menuKinds.count(item)) << item;
}

// ---- The pass over the loaded windows ----

class TextPass : public ::testing::Test {
protected:
    // Builds the program's windows as the pass expects them. The order matters: UiTestReset would
    // remove the pop-up responder, so it comes before Install, and the tab control must exist
    // before pages are loaded into it. A skip here also skips the test body.
    void SetUp() override
    {
        if (!HaveUir())
            GTEST_SKIP() << kUir << " is not there";
        UiTestReset();
        popups.Install();
        // With each handle at -1, the checks below can only succeed on handles that this load has
        // filled, not on leftovers of an earlier test.
        ForgetPanels();
        LanguageFileUseProgramDir(dir.path().c_str());
        ucSensorsReplied.store(0);
        ShellRegisterCallbacks();
        iMainPl = LoadPanel(0, kUir.c_str(), PNL_MAIN);
        ASSERT_GT(iMainPl, 0) << UirGetLastError();
        iTabCtrl = EasyTab_ConvertFromCanvas(iMainPl, MAIN_TAB_CANVAS);
        ASSERT_GT(iTabCtrl, 0);
        // Each entry names its own index because the list does not follow index order: PNL_MAP
        // goes to iDisplayPl[8] but is listed after 9 and 10. PanelOf repeats this assignment, so
        // change both together.
        EasyTab_LoadPanels(iMainPl, iTabCtrl, 1, kUir.c_str(), nullptr,
                           {{PNL_DISPLAY, &iDisplayPl[0]},   {PNL_GRAPH, &iDisplayPl[1]},
                            {PNL_SENSORS, &iDisplayPl[2]},   {PNL_CHANGEOVER, &iDisplayPl[3]},
                            {PNL_GAS_PETROL, &iDisplayPl[4]}, {PNL_KMAIN_A, &iDisplayPl[5]},
                            {PNL_KMAIN_B, &iKmainBPl},       {PNL_MAPRPM, &iDisplayPl[6]},
                            {PNL_TEMP, &iDisplayPl[7]},      {PNL_PRESSURE, &iDisplayPl[9]},
                            {PNL_INJECTOR, &iDisplayPl[10]}, {PNL_MAP, &iDisplayPl[8]},
                            {PNL_INJ_CHECK, &iDisplayPl[11]}, {PNL_DIAGNOSIS, &iDisplayPl[12]},
                            {PNL_REPORT, &iDisplayPl[13]},   {PNL_ADAPTIVE, &iDisplayPl[14]},
                            {PNL_MANAGE, &iDisplayPl[15]},   {PNL_OBD, &iEobdPl}});
        // A page dropped from the list above still has its -1 and stops the test here.
        for (int p : iDisplayPl)
            ASSERT_GT(p, 0) << UirGetLastError();
        ASSERT_GT(iKmainBPl, 0);
        ASSERT_GT(iEobdPl, 0);
        // List items are looked up by value, so the rings need their entries before the first pass
        // runs.
        SwtoGasItemAdd();
        SensorItemAdd();
        SwToPetrolItemAdd();
        ManageItemAdd();
        iMainMenuBar = GetPanelMenuBar(iMainPl);
        ASSERT_GT(iMainMenuBar, 0);
    }
    // These globals outlive the fixture, so they are put back for the next test. It also runs
    // after a skipped SetUp and therefore touches no window. The scratch folder is let go here,
    // before the dir member deletes it.
    void TearDown() override
    {
        LanguageFileUseProgramDir(nullptr);
        ucSensorsReplied.store(0);
        ucLanguage.store(LANG_ENGLISH);
    }

    // Turns a panel's resource id into the handle it was loaded under. An id that is not in the
    // table makes at() throw, which fails the test instead of reading some other page.
    static int PanelOf(int resourceId)
    {
        static const std::map<int, int> pages = {
            {PNL_DISPLAY, 0}, {PNL_GRAPH, 1},     {PNL_SENSORS, 2},   {PNL_CHANGEOVER, 3},
            {PNL_GAS_PETROL, 4}, {PNL_KMAIN_A, 5}, {PNL_MAPRPM, 6},   {PNL_TEMP, 7},
            {PNL_MAP, 8},     {PNL_PRESSURE, 9},  {PNL_INJECTOR, 10}, {PNL_INJ_CHECK, 11},
            {PNL_DIAGNOSIS, 12}, {PNL_REPORT, 13}, {PNL_ADAPTIVE, 14}, {PNL_MANAGE, 15}};
        if (resourceId == PNL_MAIN)
            return iMainPl;
        if (resourceId == PNL_KMAIN_B)
            return iKmainBPl;
        if (resourceId == PNL_OBD)
            return iEobdPl;
        return iDisplayPl[pages.at(resourceId)];
    }

    // What the windows show for slot s now, or "<unreadable: code>".
    static std::string Shown(const TextSlot &s)
    {
        char text[1024] = "";
        // Menu slots carry no panel id of their own. The main panel stands in so that PanelOf
        // finds a handle, which the menu cases then ignore.
        const int panel = PanelOf(s.iPanel == TEXT_MENU_BAR ? PNL_MAIN : s.iPanel);
        // Starts as an error, so a kind that no case handles is reported as unreadable and not as
        // an empty text.
        int r = kUiErrBadArgument;
        switch (s.eKind) {
        case TEXT_WINDOW_TITLE: r = GetPanelAttribute(panel, ATTR_TITLE, text); break;
        case TEXT_MENU_TITLE:
            r = GetMenuBarAttribute(iMainMenuBar, s.iTarget, ATTR_MENU_NAME, text);
            break;
        case TEXT_MENU_ITEM:
            r = GetMenuBarAttribute(iMainMenuBar, s.iTarget, ATTR_ITEM_NAME, text);
            break;
        // Both font kinds read the same attribute of the tab control, so slots of the two kinds
        // can only pass together if they hold the same font name.
        case TEXT_META_FONT:
        case TEXT_TAB_FONT:
            r = EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_LABEL_FONT, text, sizeof text);
            break;
        case TEXT_TAB_LABEL:
            r = EasyTab_GetTabAttribute(iMainPl, iTabCtrl, panel, EASYTAB_ATTR_LABEL_TEXT, text);
            break;
        case TEXT_CTRL_LABEL: r = GetCtrlAttribute(panel, s.iTarget, ATTR_LABEL_TEXT, text); break;
        case TEXT_CTRL_TEXT: r = GetCtrlVal(panel, s.iTarget, text); break;
        case TEXT_X_NAME: r = GetCtrlAttribute(panel, s.iTarget, ATTR_XNAME, text); break;
        case TEXT_Y_NAME: r = GetCtrlAttribute(panel, s.iTarget, ATTR_YNAME, text); break;
        case TEXT_TABLE_CELL:
            r = GetTableCellVal(panel, s.iTarget, MakePoint(s.iArg1, s.iArg2), text);
            break;
        case TEXT_COLUMN_TITLE:
            r = GetTableColumnAttribute(panel, s.iTarget, s.iArg1, ATTR_LABEL_TEXT, text,
                                        sizeof text);
            break;
        case TEXT_LIST_ITEM: {
            // The label is read only when the value is found; otherwise r keeps the lookup's error
            // code for the result below.
            int index = -1;
            r = GetIndexFromValue(panel, s.iTarget, &index, s.iArg1);
            if (r >= 0)
                r = GetLabelFromIndex(panel, s.iTarget, index, text);
            break;
        }
        case TEXT_TOOL_TIP:
            r = GetCtrlToolTipAttribute(panel, s.iTarget, CTRL_TOOLTIP_ATTR_TEXT, text,
                                        sizeof text);
            break;
        }
        if (r < 0)
            return "<unreadable: " + std::to_string(r) + ">";
        return text;
    }

    // A failed read leaves -1000000, a value that no test expects, so it shows up as a mismatch.
    // MenuInt and Value work the same way.
    static int CtrlInt(int panel, int ctrl, int attribute)
    {
        int v = -1000000;
        GetCtrlAttribute(panel, ctrl, attribute, &v);
        return v;
    }
    static int MenuInt(int item, int attribute)
    {
        int v = -1000000;
        GetMenuBarAttribute(iMainMenuBar, item, attribute, &v);
        return v;
    }
    static int Value(int panel, int ctrl)
    {
        int v = -1000000;
        GetCtrlVal(panel, ctrl, &v);
        return v;
    }

    ScratchDir dir;
    PopupLog popups;
};

TEST_F(TextPass, EveryLanguageLandsOnEveryTarget)
{
    // The items that the pass removes keep no text to read.
    const std::set<int> removed = {16, 49};
    // All languages are applied in turn to the same windows, so a text that one pass fails to
    // write still shows the previous language and is caught.
    for (unsigned char code : kCodes) {
        ucLanguage.store(code);
        EXPECT_EQ(LanguageUsefulInfAdd(), 0) << int(code);
        for (const TextSlot &s : TextCatalogue) {
            if (removed.count(s.iSlot))
                continue;
            EXPECT_EQ(Shown(s), pcTextOf(s.iSlot, code))
                << "language " << int(code) << " slot " << s.iSlot;
        }
        // The Russian item is left out because the pass removes it, which leaves no attributes to
        // read.
        for (int item = MENU_LANG_CHINESE; item <= MENU_LANG_CROATIAN; ++item) {
            if (item == MENU_LANG_RUSSIAN)
                continue;
            // Is 1 for the current language's item and 0 for the others, so the mark of the
            // language before must also have been cleared.
            const int own = ucLanguageOfMenuItem(item) == code;
            EXPECT_EQ(MenuInt(item, ATTR_CHECKED), own) << int(code) << " item " << item;
            EXPECT_EQ(MenuInt(item, ATTR_BOLD), own) << int(code) << " item " << item;
        }
    }
    // No pop-up may appear during any of the passes.
    EXPECT_TRUE(popups.Take().empty());
}

TEST_F(TextPass, CodesWithoutTextsOfTheirOwnApplyChinese)
{
    // 5 is the gap within the codes, 12 lies just past the last one and 255 is the largest value
    // an unsigned char holds.
    for (unsigned char code : {5, 12, 255}) {
        ucLanguage.store(code);
        LanguageUsefulInfAdd();
        EXPECT_EQ(Shown(TextCatalogue[2]), "文件") << int(code);
        EXPECT_EQ(MenuInt(MENU_LANG_CHINESE, ATTR_CHECKED), 1) << int(code);
        EXPECT_EQ(MenuInt(MENU_LANG_CHINESE, ATTR_BOLD), 1) << int(code);
        EXPECT_EQ(MenuInt(MENU_LANG_ENGLISH, ATTR_CHECKED), 0) << int(code);
    }
}

TEST_F(TextPass, MenusOfferElevenLanguagesAndOneManual)
{
    // Dimmed by hand first, so that the zeros checked at the end must come from the pass and not
    // from the resource file.
    SetMenuBarAttribute(iMainMenuBar, MENU_UPDATE_ECU, ATTR_DIMMED, 1);
    SetMenuBarAttribute(iMainMenuBar, MENU_SOFT_MANUAL, ATTR_DIMMED, 1);
    LanguageUsefulInfAdd();
    LanguageUsefulInfAdd();  // the removals find nothing the second time
    std::set<int> present;
    UiMenuEntry entries[128];
    const int n = UiViewGetMenuEntries(iMainMenuBar, entries, 128);
    // Bounded by both the returned count and the array size, in case the count is larger than what
    // fits.
    for (int i = 0; i < n && i < 128; ++i)
        present.insert(entries[i].id);
    for (int gone : {MENU_EQUIP_MANUAL, MENU_LANG_RUSSIAN, MENU_LANG_SPARE})
        EXPECT_FALSE(present.count(gone)) << gone;
    int languages = 0;
    // count() on a set gives 0 or 1, so the sum is the number of different language items left;
    // the removed ones add 0.
    for (int item = MENU_LANG_CHINESE; item <= MENU_LANG_SPARE; ++item)
        languages += static_cast<int>(present.count(item));
    EXPECT_EQ(languages, 11);
    EXPECT_EQ(MenuInt(MENU_UPDATE_ECU, ATTR_DIMMED), 0);
    EXPECT_EQ(MenuInt(MENU_SOFT_MANUAL, ATTR_DIMMED), 0);
}

TEST_F(TextPass, TheFirstPassMakesItsControlsOnce)
{
    const int map = iDisplayPl[PAGE_MAP];
    const int sensors = iDisplayPl[PAGE_SENSORS];
    // With no array and a capacity of 0 the call serves only to count the controls.
    const int mapBefore = UiViewGetControls(map, nullptr, 0);
    const int sensorsBefore = UiViewGetControls(sensors, nullptr, 0);
    LanguageUsefulInfAdd();
    const int ball = iBallID, location = iLocationID, timer = iInjDefaultTimerID;
    ASSERT_GT(ball, 0);
    ASSERT_GT(location, 0);
    ASSERT_GT(timer, 0);
    LanguageUsefulInfAdd();
    EXPECT_EQ(iBallID, ball);
    EXPECT_EQ(iLocationID, location);
    EXPECT_EQ(iInjDefaultTimerID, timer);
    // The marker and the location control are new on the map page, the timer on the sensors page.
    // Had the second pass made them again, the counts would be up by 4 and 2.
    EXPECT_EQ(UiViewGetControls(map, nullptr, 0), mapBefore + 2);
    EXPECT_EQ(UiViewGetControls(sensors, nullptr, 0), sensorsBefore + 1);

    EXPECT_EQ(CtrlInt(map, ball, ATTR_CTRL_STYLE), CTRL_ROUND_LED);
    EXPECT_EQ(CtrlInt(map, ball, ATTR_ON_COLOR), VAL_RED);
    EXPECT_EQ(CtrlInt(map, ball, ATTR_OFF_COLOR), VAL_RED);
    EXPECT_EQ(CtrlInt(map, ball, ATTR_VISIBLE), 1);
    // Starts as "x" so that a read that fails cannot pass for an empty label.
    char label[16] = "x";
    GetCtrlAttribute(map, ball, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "");

    EXPECT_EQ(CtrlInt(map, location, ATTR_VISIBLE), 0);
    EXPECT_EQ(CtrlInt(map, location, ATTR_TOP), 112);
    EXPECT_EQ(CtrlInt(map, location, ATTR_LEFT), 8);
    EXPECT_EQ(CtrlInt(map, location, ATTR_WIDTH), 50);

    // The timer is made idle, dimmed and not enabled, but with its callback already in place.
    EXPECT_EQ(CtrlInt(sensors, timer, ATTR_CTRL_STYLE), CTRL_TIMER);
    EXPECT_EQ(CtrlInt(sensors, timer, ATTR_DIMMED), 1);
    EXPECT_EQ(CtrlInt(sensors, timer, ATTR_ENABLED), 0);
    // The attribute is written through an untyped pointer, so the variable must have the
    // attribute's own type: a double here and a function pointer below, which is why CtrlInt does
    // not serve.
    double interval = 0;
    GetCtrlAttribute(sensors, timer, ATTR_INTERVAL, &interval);
    EXPECT_EQ(interval, 1000000.0);
    CtrlCallbackPtr callback = nullptr;
    GetCtrlAttribute(sensors, timer, ATTR_CALLBACK_FUNCTION_POINTER, &callback);
    EXPECT_EQ(callback, INJ_DEFAULT_CALLBACK_VOID);

    // The marker is laid out over the MAP table once: its size is the table layout's.
    EXPECT_EQ(CtrlInt(map, ball, ATTR_WIDTH), 24);
    EXPECT_EQ(CtrlInt(map, ball, ATTR_HEIGHT), 24);
}

// The pass treats the two kinds of value differently: the OBD ring keeps what was chosen, while
// the thresholds go back to their defaults as long as ucSensorsReplied is 0.
TEST_F(TextPass, ASecondPassKeepsTheObdRingAndResetsTheDefaultThresholds)
{
    ucLanguage.store(LANG_GERMAN);
    LanguageUsefulInfAdd();
    SetCtrlVal(iEobdPl, 15, 1);
    const int sensors = iDisplayPl[PAGE_SENSORS];
    // None of the four defaults is 102, so each control must be rewritten for the checks to hold.
    for (int c : {16, 15, 14, 13})
        SetCtrlVal(sensors, c, 102);  // 0.5V
    LanguageUsefulInfAdd();
    EXPECT_EQ(Value(iEobdPl, 15), 1);
    // On the scale where 102 is 0.5 V these are about 1, 2, 3 and 4 V. They rise while the control
    // ids fall from 16 to 13, so both lists must keep their order.
    const int volts[] = {204, 409, 613, 818};
    int i = 0;
    for (int c : {16, 15, 14, 13})
        EXPECT_EQ(Value(sensors, c), volts[i++]) << c;
    // A second pass in the same language must leave the texts in place. Slots 16 and 49 belong to
    // removed items and cannot be read.
    for (const TextSlot &s : TextCatalogue) {
        if (s.iSlot != 16 && s.iSlot != 49) {
            EXPECT_EQ(Shown(s), pcTextOf(s.iSlot, LANG_GERMAN)) << s.iSlot;
        }
    }
}

TEST_F(TextPass, ThresholdsTheEcuReportedStay)
{
    // The first pass runs with the flag still 0 and sets the defaults. The values are then
    // replaced, and the flag must be 1 before the next pass, or that pass would reset them.
    LanguageUsefulInfAdd();
    const int sensors = iDisplayPl[PAGE_SENSORS];
    // Each value differs from the default of its control, 163 against 204 for instance, so a reset
    // cannot go unnoticed.
    const int ecu[] = {163, 347, 552, 757};  // 0.8, 1.7, 2.7, 3.7 V
    int i = 0;
    for (int c : {16, 15, 14, 13})
        SetCtrlVal(sensors, c, ecu[i++]);
    ucSensorsReplied.store(1);
    ucLanguage.store(LANG_CZECH);
    LanguageUsefulInfAdd();
    i = 0;
    for (int c : {16, 15, 14, 13})
        EXPECT_EQ(Value(sensors, c), ecu[i++]) << c;
}

TEST_F(TextPass, LevelThresholdsAreShownAndUsable)
{
    const int sensors = iDisplayPl[PAGE_SENSORS];
    // Hidden and dimmed beforehand, so that only the pass can have made them visible and usable
    // again.
    for (int c : {16, 15, 14, 13}) {
        SetCtrlAttribute(sensors, c, ATTR_VISIBLE, 0);
        SetCtrlAttribute(sensors, c, ATTR_DIMMED, 1);
    }
    LanguageUsefulInfAdd();
    for (int c : {16, 15, 14, 13}) {
        EXPECT_EQ(CtrlInt(sensors, c, ATTR_VISIBLE), 1);
        EXPECT_EQ(CtrlInt(sensors, c, ATTR_DIMMED), 0);
    }
}

TEST_F(TextPass, HiddenControlsStayHidden)
{
    LanguageUsefulInfAdd();
    // CtrlInt gives -1000000 when a read fails, so a control that is missing does not count as
    // hidden.
    EXPECT_EQ(CtrlInt(iDisplayPl[1], 2, ATTR_VISIBLE), 0);   // Graph: K.Now trace
    EXPECT_EQ(CtrlInt(iDisplayPl[5], 10, ATTR_VISIBLE), 0);  // Kmain A: K.Now
    EXPECT_EQ(CtrlInt(iDisplayPl[5], 5, ATTR_VISIBLE), 0);   // Kmain A: B.Now
    EXPECT_EQ(CtrlInt(iDisplayPl[3], 14, ATTR_VISIBLE), 0);  // Change-over: user function
}

}  // namespace
