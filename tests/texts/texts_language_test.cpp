// The language choice: the one-byte file "language.ini", the start-up check
// of the stored code and the Language menu.
#include "texts_support.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/sys.h"
#include "platform/ui/ui.h"
#include "platform/uir/uir.h"
#include "texts/texts.h"

namespace {

using namespace textstest;

// A main window with the menus the language choice touches.
const char *const kMiniWindow = R"({ "panels": [ {
  "id": 14, "name": "PNL_MAIN", "title": "untouched", "width": 800, "height": 600,
  "menuBar": { "menus": [
    { "id": 2, "name": "MENU_FILE", "text": "untouched", "items": [
        { "id": 3, "name": "MENU_SAVE_PARAMS", "text": "untouched" } ] },
    { "id": 13, "name": "MENU_LANGUAGE", "text": "Language", "items": [
        { "id": 14, "name": "MENU_LANG_CHINESE", "text": "x" },
        { "id": 15, "name": "MENU_LANG_ITALIAN", "text": "x" },
        { "id": 16, "name": "MENU_LANG_ENGLISH", "text": "x" },
        { "id": 17, "name": "MENU_LANG_FRENCH", "text": "x" },
        { "id": 18, "name": "MENU_LANG_TURKISH", "text": "x" },
        { "id": 19, "name": "MENU_LANG_RUSSIAN", "text": "x" },
        { "id": 20, "name": "MENU_LANG_GERMAN", "text": "x" },
        { "id": 21, "name": "MENU_LANG_SPANISH", "text": "x" },
        { "id": 22, "name": "MENU_LANG_PORTUGUESE", "text": "x" },
        { "id": 23, "name": "MENU_LANG_POLISH", "text": "x" },
        { "id": 24, "name": "MENU_LANG_CZECH", "text": "x" },
        { "id": 25, "name": "MENU_LANG_CROATIAN", "text": "x" },
        { "id": 26, "name": "MENU_LANG_SPARE", "text": "" } ] },
    { "id": 27, "name": "MENU_COMM", "text": "Communication", "items": [
        { "id": 28, "name": "MENU_OFFLINE", "text": "Off line", "checked": true } ] } ] },
  "controls": [
    { "id": 14, "name": "MAIN_STATUS_BOX", "type": "textBox", "top": 500, "left": 10,
      "width": 600, "height": 40 } ] } ] })";

// Each test gets its own scratch folder as the program folder, so "language.ini" starts out
// missing and a test writes just the bytes it needs. The language starts as English because
// start-up falls back to Chinese: a fallback then shows as a change.
class LanguageFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTestReset();
        popups.Install();
        ForgetPanels();
        LanguageFileUseProgramDir(dir.path().c_str());
        file = dir / "language.ini";
        ucLanguage.store(LANG_ENGLISH);
    }
    // The folder setting belongs to the process and outlives the fixture, so it is taken back
    // here. Otherwise tests that run later would still be pointed at this test's scratch folder.
    void TearDown() override { LanguageFileUseProgramDir(nullptr); }

    // Writes the small window to disk and loads it, leaving its handles in the globals iMainPl and
    // iMainMenuBar, which the callback tests pass on and the helpers below read. Call it before
    // MenuText, Status or MenuAttr.
    void LoadMiniWindow()
    {
        const std::string uir = dir / "mini.uir";
        WriteBytes(uir, kMiniWindow);
        iMainPl = LoadPanel(0, uir.c_str(), 14);
        ASSERT_GT(iMainPl, 0) << UirGetLastError();
        iMainMenuBar = GetPanelMenuBar(iMainPl);
        ASSERT_GT(iMainMenuBar, 0);
    }

    // Reads ATTR_MENU_NAME, so the id must be that of a menu such as MENU_FILE. Items inside a
    // menu keep their text under ATTR_ITEM_NAME.
    std::string MenuText(int item)
    {
        char text[64] = "";
        GetMenuBarAttribute(iMainMenuBar, item, ATTR_MENU_NAME, text);
        return text;
    }
    std::string Status()
    {
        char text[512] = "";
        GetCtrlVal(iMainPl, MAIN_STATUS_BOX, text);
        return text;
    }
    int MenuAttr(int item, int attribute)
    {
        // Neither 0 nor 1, so a read that stores nothing fails an expectation of either state.
        int v = -1;
        GetMenuBarAttribute(iMainMenuBar, item, attribute, &v);
        return v;
    }

    ScratchDir dir;
    std::string file;
    PopupLog popups;
};

TEST_F(LanguageFile, LivesBesideTheProgramWhenItsFolderIsWritable)
{
    EXPECT_EQ(LanguageFilePath(), file);
    // Without a program folder the path falls back to the writable configuration folder.
    LanguageFileUseProgramDir(nullptr);
    EXPECT_EQ(LanguageFilePath(), ZorvWritablePath("language.ini"));
}

// The first byte alone decides. With 07 01 02 stored, 7 is valid, so Spanish is taken and the file
// keeps all three bytes. With the text "1" the byte is 49, which is no code, so Chinese is taken
// and the file is rewritten as one zero byte.
TEST_F(LanguageFile, StartUpKeepsAValidCodeAndReplacesAnyOtherByChinese)
{
    struct Case {
        const char *name;
        bool present;
        std::string stored;
        unsigned char language;  // after start-up
        std::string after;       // the file after start-up
    };
    // The expected zero byte is built with a count and a character, because a string made from the
    // literal "\0" would be empty and could not be told from an empty file.
    std::vector<Case> cases = {
        {"no file", false, "", LANG_CHINESE, std::string(1, '\0')},
        {"empty file", true, "", LANG_CHINESE, std::string(1, '\0')},
        {"the never-active 5", true, "\x05", LANG_CHINESE, std::string(1, '\0')},
        {"12", true, "\x0c", LANG_CHINESE, std::string(1, '\0')},
        {"255", true, "\xff", LANG_CHINESE, std::string(1, '\0')},
        {"the text \"1\"", true, "1", LANG_CHINESE, std::string(1, '\0')},
        {"several bytes", true, "\x07\x01\x02", LANG_SPANISH, "\x07\x01\x02"},
    };
    // Code 5 is left out of this list, since it stands among the rejected cases above. A valid
    // code must come back as it was stored, with the file unchanged.
    for (unsigned char code : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11})
        cases.push_back({"a valid code", true, std::string(1, static_cast<char>(code)), code,
                         std::string(1, static_cast<char>(code))});
    for (const Case &c : cases) {
        // Clears what the case before left behind, so that "no file" really means none. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(file);
        if (c.present)
            WriteBytes(file, c.stored);
        ucLanguage.store(LANG_ENGLISH);
        LanguageStartUp();
        EXPECT_EQ(int(ucLanguage.load()), int(c.language)) << c.name;
        EXPECT_EQ(ReadBytes(file), c.after) << c.name;
    }
    // Replacing a bad code is silent as long as the write succeeds.
    // AFailedWriteIsToldAndTheNewLanguageStays covers the other outcome.
    EXPECT_TRUE(popups.Take().empty());
}

TEST_F(LanguageFile, LoadingReadsTheFirstByteAndNeverWrites)
{
    // A missing file loads as 255, one of the codes that start-up replaces by Chinese. Loading
    // itself must not create the file; that is left to start-up.
    EXPECT_EQ(ucLanguageSettingLoad(), 255);
    EXPECT_EQ(ReadBytes(file), "<missing>");
    WriteBytes(file, "\x0a\x03");
    EXPECT_EQ(ucLanguageSettingLoad(), 10);
    EXPECT_EQ(ReadBytes(file), "\x0a\x03");
}

// Needs no window and no file, so it runs without the fixture. Ids that are not a language on
// offer, among them 0, a negative id and an item of another menu, give Chinese, as do the Russian
// and spare items.
TEST(LanguageMenu, ItemsMapToTheirCodes)
{
    const struct {
        int item;
        unsigned char code;
    } cases[] = {
        {MENU_LANG_CHINESE, LANG_CHINESE},  {MENU_LANG_ITALIAN, LANG_ITALIAN},
        {MENU_LANG_ENGLISH, LANG_ENGLISH},  {MENU_LANG_FRENCH, LANG_FRENCH},
        {MENU_LANG_TURKISH, LANG_TURKISH},  {MENU_LANG_RUSSIAN, LANG_CHINESE},
        {MENU_LANG_GERMAN, LANG_GERMAN},    {MENU_LANG_SPANISH, LANG_SPANISH},
        {MENU_LANG_PORTUGUESE, LANG_PORTUGUESE}, {MENU_LANG_POLISH, LANG_POLISH},
        {MENU_LANG_CZECH, LANG_CZECH},      {MENU_LANG_CROATIAN, LANG_CROATIAN},
        {MENU_LANG_SPARE, LANG_CHINESE},    {0, LANG_CHINESE},
        {MENU_OFFLINE, LANG_CHINESE},       {-5, LANG_CHINESE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(int(ucLanguageOfMenuItem(c.item)), int(c.code)) << c.item;
}

TEST_F(LanguageFile, ChoosingTheLanguageInForceWritesAndAppliesNothing)
{
    LoadMiniWindow();
    // Two bytes are stored because a write leaves exactly one. Even writing the same code again
    // would therefore show as a shorter file.
    WriteBytes(file, "\x03\x03");
    ucLanguage.store(LANG_FRENCH);
    LanguageCALLBACK(iMainMenuBar, MENU_LANG_FRENCH, nullptr, iMainPl);
    EXPECT_EQ(ReadBytes(file), "\x03\x03");
    EXPECT_EQ(MenuText(MENU_FILE), "untouched");
    EXPECT_EQ(MenuAttr(MENU_LANG_FRENCH, ATTR_CHECKED), 0);
}

TEST_F(LanguageFile, ChangingTheLanguageWritesOneByteAndAppliesItsTexts)
{
    LoadMiniWindow();
    // Three bytes go in and one must come out: the write replaces the old content instead of
    // overwriting its first byte.
    WriteBytes(file, "\x01\x02\x03");
    ucLanguage.store(LANG_ENGLISH);
    LanguageCALLBACK(iMainMenuBar, MENU_LANG_GERMAN, nullptr, iMainPl);
    EXPECT_EQ(int(ucLanguage.load()), int(LANG_GERMAN));
    EXPECT_EQ(ReadBytes(file), "\x06");
    EXPECT_EQ(MenuText(MENU_FILE), "Datei");
    EXPECT_EQ(MenuAttr(MENU_LANG_GERMAN, ATTR_CHECKED), 1);
    EXPECT_EQ(MenuAttr(MENU_LANG_GERMAN, ATTR_BOLD), 1);
    EXPECT_EQ(MenuAttr(MENU_LANG_ENGLISH, ATTR_CHECKED), 0);

    // The removed items are gone from the Language menu.
    UiMenuEntry entries[64];
    // The mini window has 18 entries before the removals, 3 menus and 15 items, so 64 places are
    // enough. The loop is bounded by the array as well as by the count returned.
    const int n = UiViewGetMenuEntries(iMainMenuBar, entries, 64);
    for (int i = 0; i < n && i < 64; ++i) {
        EXPECT_NE(entries[i].id, MENU_LANG_RUSSIAN);
        EXPECT_NE(entries[i].id, MENU_LANG_SPARE);
    }
    EXPECT_TRUE(popups.Take().empty());
}

// The mini window loads with MENU_OFFLINE checked, and the notice depends on that mark, not on a
// change of language. Choosing English while English is in force still replaces the "x", and
// choosing Chinese replaces it again.
TEST_F(LanguageFile, OfflineNoticeIsRewrittenInTheLanguageNowInForce)
{
    LoadMiniWindow();
    ucLanguage.store(LANG_ENGLISH);
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, "x");
    LanguageCALLBACK(iMainMenuBar, MENU_LANG_ENGLISH, nullptr, iMainPl);  // no change of language
    const std::string english = Status();
    EXPECT_NE(english, "x");
    LanguageCALLBACK(iMainMenuBar, MENU_LANG_CHINESE, nullptr, iMainPl);
    const std::string chinese = Status();
    EXPECT_NE(chinese, english);
    EXPECT_NE(chinese.find("离线"), std::string::npos) << chinese;

    // With the mark gone the language does change, from Chinese to English, yet the status box
    // must keep its "x".
    SetMenuBarAttribute(iMainMenuBar, MENU_OFFLINE, ATTR_CHECKED, 0);
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, "x");
    LanguageCALLBACK(iMainMenuBar, MENU_LANG_ENGLISH, nullptr, iMainPl);
    EXPECT_EQ(Status(), "x");
}

TEST_F(LanguageFile, AFailedWriteIsToldAndTheNewLanguageStays)
{
    // A folder of that name makes opening the file for writing fail, whatever rights the test runs
    // with.
    std::filesystem::create_directory(file);  // a folder where the file belongs
    ucLanguage.store(LANG_CHINESE);
    LanguageCALLBACK(0, MENU_LANG_ENGLISH, nullptr, 0);
    EXPECT_EQ(int(ucLanguage.load()), int(LANG_ENGLISH));
    // Take also empties the log, so the count after the start-up check below is again that of one
    // new message.
    const auto shown = popups.Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "System Information");
    EXPECT_NE(shown[0].message.find(file), std::string::npos) << shown[0].message;

    // At start the fallback to Chinese is told the same way.
    ucLanguage.store(LANG_ENGLISH);
    // The folder yields no valid code either, so start-up falls back to Chinese, tries to store it
    // and fails, which gives exactly one message.
    LanguageStartUp();
    EXPECT_EQ(int(ucLanguage.load()), int(LANG_CHINESE));
    ASSERT_EQ(popups.Take().size(), 1u);
}

TEST_F(LanguageFile, ReadOnlyProgramFolderKeepsTheFileInTheConfigFolder)
{
    const std::string program = dir / "program";
    const std::string home = dir / "home";
    const std::string xdg = dir / "xdg";
    std::filesystem::create_directory(program);
    std::filesystem::create_directory(home);
    std::filesystem::create_directory(xdg);
    // Mode 0555 does not hold back root, and the chown calls below need root's rights. That is why
    // the check itself runs in a child process that gives those rights up.
    chmod(program.c_str(), 0555);
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(xdg.c_str(), kNobody, kNobody), 0);

    // Dropping the user id cannot be undone, so it happens in a child and the remaining tests keep
    // their rights. The child reports through its exit code: 10 for rights not dropped, 11 for a
    // wrong path, 12 for a code that did not read back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As an unprivileged user, for whom the program folder is read-only.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            _exit(10);
        // Set after the fork, so the parent's environment stays as it was.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
        LanguageFileUseProgramDir(program.c_str());
        if (LanguageFilePath() != xdg + "/zorv-iv/language.ini")
            _exit(11);
        ucLanguage.store(LANG_ENGLISH);
        LanguageCALLBACK(0, MENU_LANG_CZECH, nullptr, 0);
        if (ucLanguageSettingLoad() != LANG_CZECH)
            _exit(12);
        // _exit skips destructors and exit handlers. The fixture and the test report belong to the
        // parent, and the child must not tidy up or report a second time.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so a normal exit is established before the code
    // is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(xdg + "/zorv-iv/language.ini"), "\x0a");
    EXPECT_EQ(ReadBytes(program + "/language.ini"), "<missing>");
}

}  // namespace
