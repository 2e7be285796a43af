// Every panel of the resource file that ships with Zorv-IV is shown by the
// view with a widget for each of its controls.
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

#include "tests/qtview/qtview_fixture.h"

namespace qvtest {
namespace {

const std::string kShipped = std::string(ZORV_SOURCE_DIR) + "/resources/Zorv-IV.uir";

// Binds every callback name of the file to a recorder of the right kind.
void RegisterAll(const nlohmann::json &file)
{
    // Gives an empty string for a key that is absent or not a string, such as null, so callers
    // need only one test.
    auto named = [](const nlohmann::json &j, const char *key) -> std::string {
        return j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
    };
    // A std::function, because the lambda calls itself for nested items and one declared with auto
    // could not name itself.
    std::function<void(const nlohmann::json &)> menus = [&](const nlohmann::json &items) {
        for (const auto &it : items) {
            std::string cb = named(it, "callback");
            // Names that UirIsPendingCallback accepts are left as they are; the panel and control
            // callbacks below follow the same rule.
            if (!cb.empty() && !UirIsPendingCallback(cb.c_str())) UirRegisterMenuCallback(cb.c_str(), MenuCb);
            if (it.contains("items")) menus(it["items"]);
        }
    };
    for (const auto &p : file["panels"]) {
        std::string cb = named(p, "callback");
        if (!cb.empty() && !UirIsPendingCallback(cb.c_str())) UirRegisterPanelCallback(cb.c_str(), PanelCb);
        if (p.contains("menuBar")) menus(p["menuBar"]["menus"]);
        if (!p.contains("controls")) continue;
        for (const auto &c : p["controls"]) {
            std::string ccb = named(c, "callback");
            // Controls of every style get CtrlCb, so a timer bound here is recorded as 'c' and not
            // as 't'.
            if (!ccb.empty() && !UirIsPendingCallback(ccb.c_str())) UirRegisterControlCallback(ccb.c_str(), CtrlCb);
        }
    }
}

TEST_F(ViewTest, EveryPanelOfTheShippedResourceFileIsShown)
{
    std::ifstream in(kShipped);
    ASSERT_TRUE(in.good()) << kShipped;
    // With exceptions turned off a syntax error gives a discarded value, which the next line turns
    // into a test failure in place of a throw.
    nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(file.is_discarded());
    RegisterAll(file);
    std::vector<int> panels;
    for (const auto &p : file["panels"]) {
        int id = p["id"].get<int>();
        int h = LoadPanel(0, kShipped.c_str(), id);
        ASSERT_GT(h, 0) << "panel " << id << ": " << UirGetLastError();
        DisplayPanel(h);
        panels.push_back(h);
    }
    // All panels are requested first and then share one wait, so the default limit of 10 seconds
    // covers the whole set.
    ASSERT_TRUE(RunUntil([&] {
        for (int h : panels)
            if (QtViewPanelWidget(h) == nullptr || !QtViewPanelWidget(h)->isVisible()) return false;
        return true;
    }));
    for (int h : panels) {
        int ids[512];
        int n = UiViewGetControls(h, ids, 512);
        // Bounded by the array as well as by n, so a count above 512 cannot lead to a read past
        // ids.
        for (int i = 0; i < n && i < 512; ++i) {
            int style = 0;
            GetCtrlAttribute(h, ids[i], ATTR_CTRL_STYLE, &style);
            if (style == CTRL_TIMER) continue;
            EXPECT_NE(QtViewControlWidget(h, ids[i]), nullptr) << "panel " << h << " control " << ids[i];
        }
    }
}

}  // namespace
}  // namespace qvtest
