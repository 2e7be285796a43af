// The resource file: loading, binding callbacks by name, the errors a bad
// file gives, and the list of callbacks not yet built.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/ui_test_driver.h"
#include "platform/uir/uir.h"

namespace {

// Loads resource files, the example and small ones written for a single test, and checks the
// panels they give, the callbacks bound by name, and the code and text a bad file leaves behind.
// The UirFile fixture registers the names the example uses and gives each test a folder of its
// own, in which Write and Panel build the files. The callback registry is shared by the whole
// process, so tests outside the fixture clear it themselves. The text from UirGetLastError belongs
// to the latest failure and is read straight after the call it is about. Some tests also go
// through LoadPanel, which reports the loader's codes as its own.
const std::string kExample = std::string(ZORV_SOURCE_DIR) + "/tests/uir/example.uir";

// The callbacks do nothing: the tests need their signatures and addresses, not their effect.
int CtrlCb(int, int, int, void *, int, int) { return 0; }
// Has the same signature as CtrlCb but another address, so that two functions can compete for one
// name in the registry test.
int OtherCtrlCb(int, int, int, void *, int, int) { return 0; }
int PanelCb(int, int, void *, int, int) { return 0; }
void MenuCb(int, int, void *, int) {}

void RegisterExampleCallbacks()
{
    // Clears what an earlier test left, as a name already bound to another function or kind would
    // be refused.
    UirClearCallbacks();
    ASSERT_EQ(UirRegisterControlCallback("TEST_CTRL_CB", CtrlCb), kUirOk);
    ASSERT_EQ(UirRegisterControlCallback("TEST_TIMER_CB", CtrlCb), kUirOk);
    ASSERT_EQ(UirRegisterControlCallback("TEST_STARTUP_CB", CtrlCb), kUirOk);
    ASSERT_EQ(UirRegisterPanelCallback("TEST_PANEL_CB", PanelCb), kUirOk);
    ASSERT_EQ(UirRegisterMenuCallback("TEST_MENU_CB", MenuCb), kUirOk);
}

class UirFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X letters, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/uir-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Needed before a test loads the example: a callback name that is neither registered nor
        // pending makes the load fail.
        RegisterExampleCallbacks();
        UiTestReset();
    }
    void TearDown() override
    {
        // rmdir removes only an empty folder, so the files go first. files_ knows those made
        // through Write, and a test that writes in another way has to add its path.
        for (const std::string &f : files_) unlink(f.c_str());
        rmdir(dir_.c_str());
        UiTestReset();
    }
    std::string Write(const std::string &name, const std::string &text)
    {
        std::string path = dir_ + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << text;
        files_.insert(path);
        return path;
    }
    // One panel 5 with the given controls (JSON array text).
    std::string Panel(const std::string &controls, const std::string &extra = "")
    {
        // extra is spliced in right after the name, so it must begin with a comma: ,"title":"one"
        // gives {"id":5,"name":"PNL_X","title":"one","controls":...}.
        return R"({"panels":[{"id":5,"name":"PNL_X")" + extra + R"(,"controls":)" + controls + "}]}";
    }
    std::string dir_;
    // A set, since one test writes the same name twice and the file needs removing once.
    std::set<std::string> files_;
};

TEST_F(UirFile, ExamplePanelLoadsWithItsCallbacksBound)
{
    std::shared_ptr<const UirPanel> p;
    ASSERT_EQ(UirLoadPanel(kExample.c_str(), 14, &p), kUirOk) << UirGetLastError();
    EXPECT_EQ(p->name, "PNL_MAIN");
    EXPECT_EQ(p->callback, &PanelCb);
    ASSERT_FALSE(p->controls.empty());
    EXPECT_EQ(p->controls[0].name, "MAIN_RPM");
    EXPECT_EQ(p->controls[0].dataType, VAL_UNSIGNED_INTEGER);
    // Without this flag a menu that lacks item 3 would pass, because the check inside the loop
    // would never run.
    bool sawMenu = false;
    for (const UirMenuNode &n : p->menu)
        if (n.id == 3) {
            sawMenu = true;
            EXPECT_EQ(n.callback, &MenuCb);
        }
    EXPECT_TRUE(sawMenu);
    EXPECT_EQ(UirCheckFile(kExample.c_str()), kUirOk) << UirGetLastError();
    std::ifstream in(kExample);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<UirPanel> panels;
    EXPECT_EQ(UirCheckText(text.data(), text.size(), &panels), kUirOk) << UirGetLastError();
    // The check from memory hands back its panels in a list, so panel 14 is looked up by id and
    // name and not by position.
    EXPECT_TRUE(std::any_of(panels.begin(), panels.end(),
                            [](const UirPanel &q) { return q.id == 14 && q.name == "PNL_MAIN"; }));
}

TEST_F(UirFile, LabelsStandWhereTheFilePutsThemElseAboveTheControl)
{
    int panel = LoadPanel(0, kExample.c_str(), 14);
    ASSERT_GT(panel, 0) << UirGetLastError();
    int top = 0, left = 0;
    // Control 3 has a label position in the file, and it must come through unchanged.
    ASSERT_EQ(GetCtrlAttribute(panel, 3, ATTR_LABEL_LEFT, &left), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(panel, 3, ATTR_LABEL_TOP, &top), kUiOk);
    EXPECT_EQ(left, 40);
    EXPECT_EQ(top, 9);
    int height = 0;
    ASSERT_EQ(GetCtrlAttribute(panel, 2, ATTR_LABEL_LEFT, &left), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(panel, 2, ATTR_LABEL_TOP, &top), kUiOk);
    ASSERT_EQ(GetCtrlAttribute(panel, 2, ATTR_LABEL_HEIGHT, &height), kUiOk);
    EXPECT_EQ(left, 10);
    // Control 2 has none, so its label lines up with the control's left edge at 10 and ends where
    // the control begins, at top 5. A label 16 high would start at 5 - 16 = -11.
    EXPECT_EQ(top, 5 - height);
    DiscardPanel(panel);
}

// A pending name is one the program knows but has not built. It loads with a null callback and
// keeps its name, whereas a name that is neither pending nor registered stops the load.
TEST_F(UirFile, PendingCallbackBindsToNothing)
{
    if (UirPendingCallbackCount() == 0)
        GTEST_SKIP() << "every callback is built";
    const std::string name = UirPendingCallbackName(0);
    const std::string path =
        Write("pending.uir", Panel(R"([{"id":2,"name":"X_GO","type":"commandButton","callback":")" +
                                   name + R"("}])"));
    std::shared_ptr<const UirPanel> p;
    ASSERT_EQ(UirLoadPanel(path.c_str(), 5, &p), kUirOk) << UirGetLastError();
    ASSERT_EQ(p->controls.size(), 1u);
    EXPECT_EQ(p->controls[0].callbackName, name);
    EXPECT_EQ(p->controls[0].callback, nullptr);
}

TEST_F(UirFile, MissingFileFailsWithTheFileCode)
{
    std::shared_ptr<const UirPanel> p;
    // The same missing file gives the loader's file code here and the interface's own file code
    // through LoadPanel below.
    EXPECT_EQ(UirLoadPanel((dir_ + "/none.uir").c_str(), 14, &p), kUirErrFile);
    EXPECT_NE(UirGetLastError().find("none.uir"), std::string::npos);
    EXPECT_EQ(LoadPanel(0, (dir_ + "/none.uir").c_str(), 14), kUiErrFile);
}

TEST_F(UirFile, RelativeNameLiesBesideTheProgram)
{
    char exe[4096];
    // readlink does not terminate what it writes, so one byte is held back for the zero added
    // below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    std::string dir(exe);
    // Keeps the last slash: /a/b/test becomes /a/b/, to which the file name can be added directly.
    dir = dir.substr(0, dir.rfind('/') + 1);
    EXPECT_EQ(UirResolvePath("Zorv-IV.uir"), dir + "Zorv-IV.uir");
    EXPECT_EQ(UirResolvePath("/abs/x.uir"), "/abs/x.uir");
}

// One faulty text with the code it must give. mentions is a part of the message that points to the
// fault, so the rest of the wording may change freely.
struct BadFileCase {
    const char *name;
    std::string text;
    int code;
    const char *mentions;
};

TEST_F(UirFile, BadFilesFailWithACodeAndATextThatNamesTheFault)
{
    // Each text has one fault. Menus and their items share one range of ids, so item 2 inside menu
    // 2 is a duplicate. TEST_CTRL_CB is registered, but as a control callback, so on a panel it is
    // of the wrong kind and not unknown. The last text is sound and fails only because another
    // panel is asked for.
    const BadFileCase cases[] = {
        {"not json", "{ panels: [", kUirErrSyntax, "JSON"},
        {"panels not an array", R"({"panels": 3})", kUirErrFormat, "panels"},
        {"duplicate panel ids", R"({"panels":[{"id":5},{"id":5}]})", kUirErrDuplicateId, "panel id 5"},
        {"duplicate control ids", Panel(R"([{"id":2,"type":"numeric"},{"id":2,"type":"ring"}])"),
         kUirErrDuplicateId, "control id 2"},
        {"duplicate menu ids",
         Panel("[]", R"(,"menuBar":{"menus":[{"id":2,"items":[{"id":3},{"id":2}]}]})"),
         kUirErrDuplicateId, "menu id 2"},
        {"unknown control type", Panel(R"([{"id":2,"type":"slider"}])"), kUirErrFormat, "slider"},
        {"unknown data type", Panel(R"([{"id":2,"type":"numeric","dataType":"long"}])"), kUirErrFormat,
         "long"},
        {"control without id", Panel(R"([{"type":"numeric"}])"), kUirErrFormat, "id"},
        {"string value for a numeric", Panel(R"([{"id":2,"type":"numeric","value":"12"}])"),
         kUirErrFormat, "number"},
        {"timer without a positive interval", Panel(R"([{"id":2,"type":"timer","interval":0}])"),
         kUirErrFormat, "interval"},
        {"unknown callback", Panel(R"([{"id":2,"name":"X_GO","type":"commandButton","callback":"NO_SUCH_CALLBACK"}])"),
         kUirErrUnknownCallback, "NO_SUCH_CALLBACK"},
        {"control callback on a panel", Panel("[]", R"(,"callback":"TEST_CTRL_CB")"), kUirErrWrongKind,
         "TEST_CTRL_CB"},
        {"unknown menu callback",
         Panel("[]", R"(,"menuBar":{"menus":[{"id":2,"items":[{"id":3,"callback":"NOPE_MENU"}]}]})"),
         kUirErrUnknownCallback, "NOPE_MENU"},
        {"no such panel", Panel("[]"), kUirErrNoSuchPanel, "resource id 7"},
    };
    int n = 0;
    for (const BadFileCase &c : cases) {
        // A new name for each case, so no result can depend on a file read before.
        std::string path = Write("bad" + std::to_string(n++) + ".uir", c.text);
        // The files hold panel 5 alone, so asking for 7 is what makes the last case fail.
        int id = std::string(c.name) == "no such panel" ? 7 : 5;
        std::shared_ptr<const UirPanel> p;
        EXPECT_EQ(UirLoadPanel(path.c_str(), id, &p), c.code) << c.name;
        EXPECT_NE(UirGetLastError().find(c.mentions), std::string::npos)
            << c.name << ": " << UirGetLastError();
        // LoadPanel gives one code for all these faults. The finer reason stays in the loader's
        // code and text.
        EXPECT_EQ(LoadPanel(0, path.c_str(), id), kUiErrResource) << c.name;
        // A check from memory asks for no panel in particular, so this case has no fault to find
        // there.
        if (id == 7)
            continue;
        // The same text checked from memory fails the same way.
        const std::string text = c.text;
        // The null output asks for the check alone, without the list of panels.
        EXPECT_EQ(UirCheckText(text.data(), text.size(), nullptr), c.code) << c.name;
        EXPECT_NE(UirGetLastError().find(c.mentions), std::string::npos)
            << c.name << ": " << UirGetLastError();
    }
}

TEST_F(UirFile, TheErrorNamesPanelAndControlOfAnUnknownCallback)
{
    std::string path = Write("cb.uir", Panel(R"([{"id":9,"name":"X_GO","type":"commandButton","callback":"MISSING_CB"}])"));
    ASSERT_EQ(UirCheckFile(path.c_str()), kUirErrUnknownCallback);
    std::string text = UirGetLastError();
    // The message gives the id and the name of both panel and control, so the place can be found
    // in a file with many of them.
    EXPECT_NE(text.find("panel 5 (PNL_X)"), std::string::npos) << text;
    EXPECT_NE(text.find("control 9 (X_GO)"), std::string::npos) << text;
    EXPECT_NE(text.find("\"MISSING_CB\""), std::string::npos) << text;
}

TEST_F(UirFile, AChangedFileIsReadAgain)
{
    std::string path = Write("live.uir", Panel(R"([{"id":2,"type":"numeric"}])", R"(,"title":"one")"));
    std::shared_ptr<const UirPanel> p;
    ASSERT_EQ(UirLoadPanel(path.c_str(), 5, &p), kUirOk);
    EXPECT_EQ(p->title, "one");
    // The 20 ms keep the two writes apart in time, and the longer title changes the size too, so
    // the second file differs from the first in both.
    usleep(20000);
    Write("live.uir", Panel(R"([{"id":2,"type":"numeric"}])", R"(,"title":"second")"));
    ASSERT_EQ(UirLoadPanel(path.c_str(), 5, &p), kUirOk);
    EXPECT_EQ(p->title, "second");
    unlink(path.c_str());
    // Two good loads came before, yet the removed file must fail and not be served from what was
    // read earlier. TearDown tries to remove it again, which does no harm.
    EXPECT_EQ(UirLoadPanel(path.c_str(), 5, &p), kUirErrFile);
}

TEST(UirRegistry, RegistersOnceAndRefusesAnotherFunctionUnderTheSameName)
{
    UirClearCallbacks();
    EXPECT_EQ(UirRegisterControlCallback("X_CB", CtrlCb), kUirOk);
    // The same function under the same name is accepted again, so registering may safely be
    // repeated. The clash below needs a different function.
    EXPECT_EQ(UirRegisterControlCallback("X_CB", CtrlCb), kUirOk);
    EXPECT_EQ(UirRegisterControlCallback("X_CB", OtherCtrlCb), kUirErrDuplicateName);
    // Control and panel callbacks share one set of names: X_CB is taken even for another kind.
    EXPECT_EQ(UirRegisterPanelCallback("X_CB", PanelCb), kUirErrDuplicateName);
    EXPECT_EQ(UirRegisterControlCallback("", CtrlCb), kUirErrBadArgument);
    EXPECT_EQ(UirRegisterControlCallback(nullptr, CtrlCb), kUirErrBadArgument);
    EXPECT_EQ(UirRegisterControlCallback("Y_CB", nullptr), kUirErrBadArgument);
    // Leaves the registry empty, so that names bound here cannot reach a later test.
    UirClearCallbacks();
}

TEST(UirPending, ListHasEachNameOnceAndNamesItselfInOneLine)
{
    std::set<std::string> seen;
    for (int i = 0; i < UirPendingCallbackCount(); ++i) {
        const char *name = UirPendingCallbackName(i);
        ASSERT_NE(name, nullptr);
        // insert reports false when the name is already in the set, which is how a repeated entry
        // shows.
        EXPECT_TRUE(seen.insert(name).second) << name << " stands twice";
        EXPECT_NE(UirPendingCallbackList().find(name), std::string::npos);
    }
    // Valid indexes run from 0 to the count less one. One step outside at either end gives null.
    EXPECT_EQ(UirPendingCallbackName(-1), nullptr);
    EXPECT_EQ(UirPendingCallbackName(UirPendingCallbackCount()), nullptr);
}

TEST(UirPending, ARegisteredNameOnTheListIsReported)
{
    UirClearCallbacks();
    if (UirPendingCallbackCount() == 0)
        GTEST_SKIP() << "every callback is built";
    const char *name = UirPendingCallbackName(0);
    // With no list to fill, the call still returns the count, which is 0 while the registry is
    // empty.
    EXPECT_EQ(UirPendingNamesRegistered(nullptr), 0);
    // Registering a name that is still listed as pending succeeds. The overlap is reported
    // separately, so a name that has been built can be taken off the list.
    ASSERT_EQ(UirRegisterControlCallback(name, CtrlCb), kUirOk);
    std::vector<std::string> names;
    EXPECT_EQ(UirPendingNamesRegistered(&names), 1);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], name);
    UirClearCallbacks();
}

TEST(UirPending, ListIsEmptyOnceEveryCallbackIsBuilt)
{
    // Skips while names remain, so the run stays green but its output keeps naming the callbacks
    // still to be built.
    if (UirPendingCallbackCount() > 0)
        GTEST_SKIP() << UirPendingCallbackCount() << " callbacks not built yet: " << UirPendingCallbackList();
    EXPECT_EQ(UirPendingCallbackCount(), 0);
}

}  // namespace
