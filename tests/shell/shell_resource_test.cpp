// The resource file against the headers that name its ids, and its
// callback bindings against what the program registers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/page_ids.h"
#include "platform/uir/uir.h"
#include "shell/shell.h"

namespace {

const std::string kFile = std::string(ZORV_SOURCE_DIR) + "/resources/Zorv-IV.uir";

struct Constant {
    std::string name;
    int value;
};

// Reads a header as text and returns its integer constants in file order. A line such as constexpr
// int MAP_TABLE = 7; gives {"MAP_TABLE", 7}. A header that cannot be opened gives an empty list
// and no error, so a caller that loops over the result has to check its size.
std::vector<Constant> ConstantsOf(const char *header)
{
    std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/" + header);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<Constant> out;
    // Only decimal literals in exactly this spacing match. A constant in hexadecimal, one computed
    // from another, or one whose name has a small letter is passed over silently.
    std::regex re(R"(constexpr int ([A-Z][A-Z0-9_]*) = (-?[0-9]+);)");
    // A named string, because the regex iterators point into it; they would dangle on a temporary.
    std::string s = text.str();
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[1], std::stoi((*it)[2])});
    return out;
}

// One place where a control or menu name stands. The panel is kept for the failure messages.
struct Named {
    std::string panel;
    int id;
};

class ShellResource : public ::testing::Test {
protected:
    // Reads the file anew for each test and indexes it by name. A fatal failure here keeps the
    // test body from running on half-filled maps.
    void SetUp() override
    {
        ASSERT_EQ(UirListPanels(kFile.c_str(), &panels_), kUirOk) << UirGetLastError();
        for (const UirPanel &p : panels_) {
            // emplace keeps the first panel of a name and reports a second one, so duplicate panel
            // names fail here. Duplicate control and menu names are collected in the vectors below
            // and judged by the test that needs them to be unique.
            EXPECT_TRUE(panelByName_.emplace(p.name, p.id).second) << p.name;
            for (const UirControl &c : p.controls)
                if (!c.name.empty()) controls_[c.name].push_back({p.name, c.id});
            for (const UirMenuNode &n : p.menu)
                if (!n.name.empty()) menus_[n.name].push_back({p.name, n.id});
        }
    }
    std::vector<UirPanel> panels_;
    std::map<std::string, int> panelByName_;
    std::map<std::string, std::vector<Named>> controls_, menus_;
};

TEST_F(ShellResource, EveryConstantOfBothHeadersNamesItsIdInTheFile)
{
    std::vector<Constant> all = ConstantsOf("common/ids.h");
    // The two size checks keep the loop from passing on nothing when a header is not found or its
    // constants no longer match the pattern.
    ASSERT_GT(all.size(), 100u);
    std::vector<Constant> pages = ConstantsOf("common/page_ids.h");
    ASSERT_GT(pages.size(), 250u);
    all.insert(all.end(), pages.begin(), pages.end());
    for (const Constant &c : all) {
        if (c.name.rfind("TAB_", 0) == 0) continue;  // tab order, checked by the start-up suite
        if (c.name.rfind("PNL_", 0) == 0) {
            // Must be fatal and come before the lookup below: operator[] would insert a missing
            // name with id 0.
            ASSERT_TRUE(panelByName_.count(c.name)) << c.name << " is not a panel of the file";
            EXPECT_EQ(panelByName_[c.name], c.value) << c.name;
            continue;
        }
        // The prefix alone chooses the map, so a menu constant has to begin with MENU_; other
        // names are looked for among the controls.
        const auto &where = c.name.rfind("MENU_", 0) == 0 ? menus_ : controls_;
        auto it = where.find(c.name);
        ASSERT_NE(it, where.end()) << c.name << " is not in the file";
        // With exactly one place, element 0 is the only id that the constant can mean.
        ASSERT_EQ(it->second.size(), 1u) << c.name << " stands in the file more than once";
        EXPECT_EQ(it->second[0].id, c.value) << c.name << " on " << it->second[0].panel;
    }
}

// The opposite direction to the test above. Only names are compared, since that test already
// compares the values; an empty constant list fails here by itself, so no size check is needed.
TEST_F(ShellResource, EveryNamedEntryOfTheFileHasItsConstant)
{
    std::set<std::string> names;
    for (const char *h : {"common/ids.h", "common/page_ids.h"})
        for (const Constant &c : ConstantsOf(h)) names.insert(c.name);
    for (const auto &[name, id] : panelByName_) EXPECT_TRUE(names.count(name)) << name;
    for (const auto &[name, where] : controls_) EXPECT_TRUE(names.count(name)) << name;
    for (const auto &[name, where] : menus_) EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(ShellResource, ThePartsNamedIdsStandWhereTheCodeExpectsThem)
{
    // A few the compiler sees, so that a header and the file cannot drift
    // together.
    EXPECT_EQ(DIAG_FAULT_TABLE, 7);
    EXPECT_EQ(STUDY_NOW_STEP, 15);
    EXPECT_EQ(GRAPH_CHART, 25);
    EXPECT_EQ(OBD_TIMER_POLL, 20);
    EXPECT_EQ(KMAIN_A_CANVAS, 2);
    EXPECT_EQ(UPDATE_BAUD, 6);
    EXPECT_EQ(MAP_TABLE, 7);
    EXPECT_EQ(INJ_CHECK_PETROL_LED_8, 33);
    EXPECT_EQ(KMAIN_B_T_OFFSET_5, 37);
}

TEST_F(ShellResource, EveryBoundCallbackIsRegisteredOrStillToBeBuilt)
{
    // Cleared first, so that the result rests on what ShellRegisterCallbacks registers and not on
    // registrations left by an earlier test in the same process.
    UirClearCallbacks();
    ShellRegisterCallbacks();
    EXPECT_EQ(UirCheckFile(kFile.c_str()), kUirOk) << UirGetLastError();
    // And nothing of the file is left unbound by a typing error: each name
    // bound is registered or stands in the list of callbacks not built yet.
    for (const UirPanel &p : panels_) {
        // panels_ was listed in SetUp, before the registration, so each panel is loaded again to
        // get its function pointers.
        std::shared_ptr<const UirPanel> bound;
        ASSERT_EQ(UirLoadPanel(kFile.c_str(), p.id, &bound), kUirOk) << UirGetLastError();
        // Collects the names whose pointer stayed null. Entries that bind no callback have an
        // empty name and are not counted.
        std::vector<std::string> unbound;
        if (!bound->callbackName.empty() && bound->callback == nullptr)
            unbound.push_back(bound->callbackName);
        for (const UirControl &c : bound->controls)
            if (!c.callbackName.empty() && c.callback == nullptr) unbound.push_back(c.callbackName);
        for (const UirMenuNode &n : bound->menu)
            if (!n.callbackName.empty() && n.callback == nullptr) unbound.push_back(n.callbackName);
        for (const std::string &name : unbound)
            EXPECT_TRUE(UirIsPendingCallback(name.c_str())) << p.name << ": " << name;
    }
}

TEST_F(ShellResource, TheShellsCallbacksAreBoundByTheFile)
{
    std::set<std::string> bound;
    for (const UirPanel &p : panels_) {
        // Entries without a callback add the empty string, which does no harm because the names
        // looked up below are not empty.
        bound.insert(p.callbackName);
        for (const UirControl &c : p.controls) bound.insert(c.callbackName);
        for (const UirMenuNode &n : p.menu) bound.insert(n.callbackName);
    }
    for (const char *name :
         {"PROSS_CALLBACK", "MAINPL_CALLBACK", "EXIT_CALLBACK", "TABCOLOR_CALLBACK",
          "NOTE_CALLBACK", "WEB_CALLBACK", "ABOUTMENU_CALLBACK", "ABOUT_PL_CALLBACK",
          "ABOUT_CTR_CALLBACK", "TOOLS_CALLBACK", "DISPME_CALLBACK", "STEPPL_CALLBACK"})
        EXPECT_TRUE(bound.count(name)) << name;
}

TEST_F(ShellResource, TheTwentyThreePanelsOfTheProgramAreThere)
{
    EXPECT_EQ(panels_.size(), 23u);
    for (const UirPanel &p : panels_) {
        EXPECT_GT(p.width, 0) << p.name;
        EXPECT_GT(p.height, 0) << p.name;
    }
}

TEST_F(ShellResource, PagesFitTheTabAreaOfTheSmallestMonitor)
{
    // 1024 x 768: the tab area is 1024 x 550 less the row of tabs.
    for (const UirPanel &p : panels_) {
        // These five are not tab pages: 23 panels less 5 leaves the 18 pages that the start-up
        // suite lists in tab order.
        if (p.name == "PNL_MAIN" || p.name == "PNL_ABOUT" || p.name == "PNL_WAIT" ||
            p.name == "PNL_SCAN" || p.name == "PNL_UPDATE")
            continue;
        EXPECT_LE(p.width, 1020) << p.name;
        EXPECT_LE(p.height, 516) << p.name;
        for (const UirControl &c : p.controls) {
            if (c.style == CTRL_TIMER || c.style == CTRL_TEXT_MSG) continue;
            // A negative size counts as 0, so that it cannot pull the edge back inside. On a page
            // 1020 wide, left 1030 with width -20 is judged as 1030 and fails, not as 1010.
            EXPECT_LE(c.left + std::max(c.width, 0), p.width) << p.name << " " << c.name;
            EXPECT_LE(c.top + std::max(c.height, 0), p.height) << p.name << " " << c.name;
            EXPECT_GE(c.left, 0) << p.name << " " << c.name;
            EXPECT_GE(c.top, 0) << p.name << " " << c.name;
        }
    }
}

}  // namespace
