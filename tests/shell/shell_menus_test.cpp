// The Help and Tools menus, the About box, the busy screen, the wait panel
// and the tab highlight, on the program's own windows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/page_ids.h"
#include "link/link.h"
#include "platform/sys/settings.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "shell/shell_texts.h"
#include "tests/shell/shell_support.h"

using namespace shelltest;

namespace {

// Calls the menu callbacks directly, as a click would, and checks what the user gets: a panel, a
// message or a started program. The started programs are small shell scripts that append to logs
// in gDir, a temporary folder filled before the first test; they run on their own, so the tests
// poll the logs until the lines are there. The ShellMenus tests start the whole shell and shut it
// down again, while the message texts at the end are checked without it.
std::string gDir;

// A file that does not exist yet reads as an empty string, which lets the polling loops start
// before a program has written its log.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is closed at the end of its statement, so the text is on file before the mode
// is set. Scripts need 0755 to be started; chmod sets it whatever the umask is.
void WriteFile(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

// The settings are read once per process: the Tools programs write into a
// log of the test, and a stand-in viewer records what it was asked to open.
class ShellMenusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so this has to be an array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/zorv-shell-menus-XXXXXX";
        gDir = mkdtemp(tmpl);
        mkdir((gDir + "/zorv-iv").c_str(), 0700);
        mkdir((gDir + "/bin").c_str(), 0700);
        // Both working entries append one line per start. The text editor names a file that is
        // never made, for the test of a missing program.
        WriteFile(gDir + "/zorv-iv/Zorv-IV.ini",
                  "[tools]\n"
                  "calculator = /bin/sh -c \"echo calculator >> " + gDir + "/tools.log\"\n"
                  "text_editor = " + gDir + "/no-such-editor\n"
                  "paint = /bin/sh -c \"echo paint >> " + gDir + "/tools.log\"\n");
        // Runs even when PATH holds nothing but this folder, because /bin/sh is given in full and
        // echo is built into the shell.
        WriteFile(gDir + "/bin/xdg-open", "#!/bin/sh\necho \"$1\" >> " + gDir + "/opened.log\n",
                  0755);
        // Has to be set before the first ZorvSettingsGet, here on the next line; a later change
        // would not be seen.
        setenv("XDG_CONFIG_HOME", gDir.c_str(), 1);
        ASSERT_NE(ZorvSettingsGet().source, "") << "the test's settings file was not read";
    }
};
// Registered while globals are initialised, so before main runs the tests. The framework owns the
// object and deletes it; the constant merely gives the call a place to run.
const ::testing::Environment *const kEnv =
    ::testing::AddGlobalTestEnvironment(new ShellMenusEnvironment);

class ShellMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset(1366, 768, "\x01");
        ASSERT_EQ(StartUp(), 0);
        ucLanguage.store(LANG_ENGLISH);
    }
    // Putting PATH back matters because UseViewer changes it for the whole process, and the next
    // test takes its path_ from there.
    void TearDown() override
    {
        ShutDown();
        setenv("PATH", path_.c_str(), 1);
    }
    // PATH is cut down to one folder, so a viewer installed on the machine cannot be picked by
    // mistake. The folder "none" is never made, so nothing is found there.
    void UseViewer(bool installed)
    {
        setenv("PATH", installed ? (gDir + "/bin").c_str() : (gDir + "/none").c_str(), 1);
    }
    // The first message in the list, or an empty string when there is none; a search for a text in
    // it then fails the test.
    std::string MessageText()
    {
        for (const Popup &p : Popups())
            if (p.kind == UI_POPUP_MESSAGE) return p.message;
        return "";
    }
    // Taken when the fixture is built, before SetUp and the test can change PATH. It is a copy,
    // since setenv may invalidate the pointer getenv returned.
    std::string path_ = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
};

std::vector<std::string> Lines(int panel, int control)
{
    int n = 0;
    GetNumTextBoxLines(panel, control, &n);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        char line[512] = "";
        GetTextBoxLine(panel, control, i, line, sizeof line);
        out.push_back(line);
    }
    return out;
}

TEST_F(ShellMenus, TheAboutBoxShowsSixLinesInTheLanguageAndClosesByButtonOrCloseBox)
{
    // German stands for the languages without an About text of their own: it gets the English
    // title and button.
    for (unsigned char language : {LANG_ENGLISH, LANG_CHINESE, LANG_GERMAN}) {
        ucLanguage.store(language);
        for (bool byButton : {true, false}) {
            ABOUTMENU_CALLBACK(iMainMenuBar, MENU_ABOUT, nullptr, iMainPl);
            ASSERT_GT(iAboutPl, 0);
            std::vector<std::string> lines = Lines(iAboutPl, ABOUT_TEXT);
            ASSERT_EQ(lines.size(), 6u);
            EXPECT_EQ(lines[0], "Zorv-IV(V3.0-08)");
            char title[64] = "", button[64] = "";
            GetPanelAttribute(iAboutPl, ATTR_TITLE, title);
            GetCtrlAttribute(iAboutPl, ABOUT_OK, ATTR_LABEL_TEXT, button);
            bool chinese = language == LANG_CHINESE;
            EXPECT_STREQ(title, chinese ? "关于软件" : "About");
            EXPECT_STREQ(button, chinese ? "确 定" : "OK");
            EXPECT_EQ(CtrlInt(iAboutPl, ABOUT_TEXT, ATTR_VISIBLE), 1);
            EXPECT_EQ(CtrlInt(iAboutPl, ABOUT_OLD_LINE_1, ATTR_VISIBLE), -1000000);  // gone
            // Closing sets iAboutPl to -1, so the handle is kept here to ask afterwards whether
            // the panel is gone.
            int about = iAboutPl;
            if (byButton)
                UiInputClick(about, ABOUT_OK);
            else
                UiInputClosePanel(about);
            UiTestRunUntilIdle(5);
            EXPECT_EQ(iAboutPl, -1);
            EXPECT_FALSE(PanelExists(about));
            EXPECT_EQ(PanelInt(iMainPl, ATTR_VISIBLE), 1);
        }
    }
}

struct ManualCase {
    unsigned char language;
    const char *manual;
};
class ShellMenusManual : public ShellMenus, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ShellMenusManual, TheSoftwareManualFollowsTheLanguageAndAMissingOneIsTold)
{
    ucLanguage.store(GetParam().language);
    // With a viewer in place, the message must come from the missing manual and not from a missing
    // viewer.
    UseViewer(true);
    NOTE_CALLBACK(iMainMenuBar, MENU_SOFT_MANUAL, nullptr, iMainPl);
    std::string told = MessageText();
    EXPECT_NE(told.find(GetParam().manual), std::string::npos) << told;
    ClearPopups();
    NOTE_CALLBACK(iMainMenuBar, MENU_EQUIP_MANUAL, nullptr, iMainPl);
    // The equipment manual entry stays silent; the pop-ups were cleared above, so a message from
    // the first call cannot hide this.
    EXPECT_TRUE(Popups().empty());
}

// Chinese has its own manual; the other languages tried here share the English one.
INSTANTIATE_TEST_SUITE_P(Languages, ShellMenusManual,
                         ::testing::Values(ManualCase{LANG_CHINESE, "软件使用说明书V3.0-01.chm"},
                                           ManualCase{LANG_ENGLISH, "Software Manual V3.0-01.chm"},
                                           ManualCase{LANG_ITALIAN, "Software Manual V3.0-01.chm"},
                                           ManualCase{LANG_CROATIAN, "Software Manual V3.0-01.chm"}));

// The two viewers run side by side, so the order in which they write their
// lines is theirs: the log is compared line by line as a set.
static std::vector<std::string> SortedLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(ShellMenus, WebOpensBothPagesOrTellsWhyNot)
{
    // The log is compared as a whole, so lines left from an earlier run would fail the test.
    std::remove((gDir + "/opened.log").c_str());
    UseViewer(true);
    WEB_CALLBACK(iMainMenuBar, MENU_WEB, nullptr, iMainPl);
    const ZorvSettings &s = ZorvSettingsGet();
    const std::vector<std::string> expected = SortedLines(s.webAddress[0] + "\n" + s.webAddress[1] + "\n");
    // Waits at most about five seconds, 200 times 25 ms, and stops as soon as both lines are
    // there. The check after the loop reports a timeout.
    for (int i = 0; i < 200 && SortedLines(ReadFile(gDir + "/opened.log")) != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(SortedLines(ReadFile(gDir + "/opened.log")), expected);
    EXPECT_TRUE(Popups().empty());
    UseViewer(false);
    // A viewer that cannot be found is told within the call, so no waiting is needed here.
    WEB_CALLBACK(iMainMenuBar, MENU_WEB, nullptr, iMainPl);
    EXPECT_NE(MessageText().find(s.webAddress[0]), std::string::npos) << MessageText();

    // A viewer that starts and then fails (no browser on the desktop): each
    // page is told once the viewer has ended.
    ClearPopups();
    const std::string failing = gDir + "/failing";
    mkdir(failing.c_str(), 0700);
    WriteFile(failing + "/xdg-open", "#!/bin/sh\nexit 3\n", 0755);
    setenv("PATH", failing.c_str(), 1);
    WEB_CALLBACK(iMainMenuBar, MENU_WEB, nullptr, iMainPl);
    std::vector<std::string> told;
    ASSERT_TRUE(RunUntil([&] {
        // The condition is evaluated again and again over the same pop-up list; without clearing,
        // one message would be counted twice and end the wait too early.
        told.clear();
        for (const Popup &p : Popups())
            if (p.kind == UI_POPUP_MESSAGE) told.push_back(p.message);
        return told.size() >= 2;
    }, 30));
    std::vector<std::string> pages = {"The web page cannot be opened:\n" + s.webAddress[0],
                                      "The web page cannot be opened:\n" + s.webAddress[1]};
    std::sort(told.begin(), told.end());
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(told, pages) << "one message a page";
}

TEST_F(ShellMenus, EachToolsClickStartsOneProgramAndAMissingOneIsTold)
{
    std::remove((gDir + "/tools.log").c_str());
    // Two clicks in a row must give two runs: a calculator already started does not block the
    // next.
    TOOLS_CALLBACK(iMainMenuBar, MENU_CALCULATOR, nullptr, iMainPl);
    TOOLS_CALLBACK(iMainMenuBar, MENU_CALCULATOR, nullptr, iMainPl);
    TOOLS_CALLBACK(iMainMenuBar, MENU_DRAW, nullptr, iMainPl);
    // Counts line ends, so a line still being written does not count as finished.
    auto lines = [] {
        std::string log = ReadFile(gDir + "/tools.log");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    };
    for (int i = 0; i < 200 && lines() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::string log = ReadFile(gDir + "/tools.log");
    std::istringstream in(log);
    int calculators = 0;
    for (std::string line; std::getline(in, line);) calculators += line == "calculator";
    EXPECT_EQ(calculators, 2);
    EXPECT_NE(log.find("paint\n"), std::string::npos);
    // Exactly three, so a click that started its program twice would show.
    EXPECT_EQ(lines(), 3);
    EXPECT_TRUE(Popups().empty());
    TOOLS_CALLBACK(iMainMenuBar, MENU_TEXT, nullptr, iMainPl);
    EXPECT_NE(MessageText().find("no-such-editor"), std::string::npos) << MessageText();
}

TEST_F(ShellMenus, TheBusyScreenDimsTabsAndMenusAndHoldsTimerTicksBack)
{
    // The timer callback is a plain function and cannot capture, so the count is static; it is
    // atomic because ticks arrive while the test thread reads it, and set to 0 again for repeated
    // runs.
    static std::atomic<int> ticks{0};
    ticks = 0;
    int timer = NewAsyncTimer(0.01, -1, 1, [](int, int, int, void *, int, int) {
        ++ticks;
        return 0;
    }, nullptr);
    ASSERT_GT(timer, 0);
    // Counts from the moment of the call and gives up after about two seconds, so a stopped timer
    // yields false instead of hanging the test.
    auto waitTicks = [](int more) {
        int start = ticks.load();
        for (int i = 0; i < 400 && ticks.load() < start + more; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return ticks.load() >= start + more;
    };
    // Shows that the timer runs before the lock; otherwise a count that stands still later would
    // prove nothing.
    ASSERT_TRUE(waitTicks(2));

    std::thread worker([] { ScreenLock(1); });  // the port scan locks from its own thread
    // The lock must be complete before its effects are read.
    worker.join();
    int active = 0;
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
    EXPECT_EQ(NowActivePanel.load(), active);
    EXPECT_EQ(TabInt(active, EASYTAB_ATTR_DIMMED), 1);
    int dimmed = 0;
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(GetWaitCursorState(), 1);
    int before = ticks.load();
    // At 0.01 s a tick, a running timer would add about ten in this time, well above the one
    // allowed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(ticks.load(), before + 1);  // a tick under way may finish

    ScreenLock(0);
    EXPECT_EQ(TabInt(active, EASYTAB_ATTR_DIMMED), 0);
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(GetWaitCursorState(), 0);
    EXPECT_TRUE(waitTicks(2));

    // One release ends a suspension made before the lock, too.
    SuspendAsyncTimerCallbacks();
    ScreenLock(1);
    ScreenLock(0);
    EXPECT_TRUE(waitTicks(2));
    DiscardAsyncTimer(timer);
}

TEST_F(ShellMenus, TheWaitPanelSaysPleaseWaitInEnglishAndKeepsItsOwnChineseText)
{
    ucLanguage.store(LANG_ITALIAN);
    InfPl(1);
    ASSERT_GT(iInfPl, 0);
    EXPECT_EQ(PanelInt(iInfPl, ATTR_VISIBLE), 1);
    EXPECT_EQ(CtrlText(iInfPl, WAIT_TEXT), "Please wait....");
    ucLanguage.store(LANG_CHINESE);
    InfPl(1);
    EXPECT_EQ(CtrlText(iInfPl, WAIT_TEXT), "请稍候....");
    // InfPl(0) sets iInfPl to -1, so the handle is kept to check that the panel itself is gone
    // too.
    int wait = iInfPl;
    // Closing it by its close box hides it; a click brings it back.
    UiInputClosePanel(wait);
    UiTestRunUntilIdle(5);
    // Hidden, not discarded: the handle still answers, and InfPl(0) can still remove the panel.
    EXPECT_EQ(PanelInt(wait, ATTR_VISIBLE), 0);
    InfPl(0);
    EXPECT_EQ(iInfPl, -1);
    EXPECT_FALSE(PanelExists(wait));
    InfPl(0);  // none loaded: loads, sets the text, discards; nothing shows
    EXPECT_EQ(iInfPl, -1);
}

TEST_F(ShellMenus, TheTabHighlightFollowsTheActiveTab)
{
    const int timer = MAIN_TIMER_TAB;
    // With the flag at 0 the timer is left running after a paint; with 1, below, one tick paints,
    // switches the timer off and clears the flag.
    ucTabAutoCheck.store(0);
    TABCOLOR_CALLBACK(iMainPl, timer, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_EQ(TabInt(iDisplayPl[0], EASYTAB_ATTR_TAB_COLOR), TAB_HIGHLIGHT_COLOR);
    EXPECT_EQ(TabInt(iDisplayPl[1], EASYTAB_ATTR_TAB_COLOR), TAB_COMMON_COLOR);
    EXPECT_EQ(CtrlInt(iMainPl, timer, ATTR_ENABLED), 1);  // offline: it keeps ticking

    // A page entry asks for one paint: the timer stays off after it.
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, iDisplayPl[7]);
    ucTabAutoCheck.store(1);
    TABCOLOR_CALLBACK(iMainPl, timer, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_EQ(TabInt(iDisplayPl[0], EASYTAB_ATTR_TAB_COLOR), TAB_COMMON_COLOR);
    EXPECT_EQ(TabInt(iDisplayPl[7], EASYTAB_ATTR_TAB_COLOR), TAB_HIGHLIGHT_COLOR);
    EXPECT_EQ(CtrlInt(iMainPl, timer, ATTR_ENABLED), 0);
    EXPECT_EQ(ucTabAutoCheck.load(), 0);
    // Other events do nothing.
    SetCtrlAttribute(iMainPl, timer, ATTR_ENABLED, 1);
    TABCOLOR_CALLBACK(iMainPl, timer, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(CtrlInt(iMainPl, timer, ATTR_ENABLED), 1);
}

}  // namespace

TEST(ShellMessages, EveryLanguageHasItsOwnTextWithTheSamePlaceholders)
{
    // Code 5 is left out because it has no text of its own; the last check shows it gets the text
    // of code 0.
    const unsigned char codes[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    for (int m = 0; m < SHELL_MSG_COUNT; ++m) {
        const std::string english = pcShellMessage(static_cast<ShellMessage>(m), 1);
        const size_t holes = english.find("%s") == std::string::npos ? 0 : 1;
        for (unsigned char code : codes) {
            const std::string text = pcShellMessage(static_cast<ShellMessage>(m), code);
            SCOPED_TRACE(testing::Message() << "message " << m << ", language " << int(code));
            ASSERT_FALSE(text.empty());
            EXPECT_EQ(text.find("%s") == std::string::npos ? 0u : 1u, holes);
            // With "%s" at position 5 the search goes on from 6, past its percent sign. Without a
            // placeholder, npos + 1 wraps to 0, so the whole text is searched and may hold no
            // percent sign at all.
            EXPECT_EQ(text.find('%', text.find("%s") + 1), std::string::npos) << "one placeholder only";
            if (code != 1) {
                EXPECT_NE(text, english) << "a text of its own";
            }
        }
    }
    EXPECT_STREQ(pcShellMessage(SHELL_MSG_NO_WEB_PAGE, 5), pcShellMessage(SHELL_MSG_NO_WEB_PAGE, 0));
}
