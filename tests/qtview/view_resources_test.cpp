// Every panel of the resource file that ships with Zorv-IV is shown by the
// view with a widget for each of its controls, its texts readable as drawn.
#include <nlohmann/json.hpp>

#include <QLabel>

#include <fstream>
#include <set>

#include "tests/qtview/contrast.h"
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

nlohmann::json ReadShipped()
{
    std::ifstream in(kShipped);
    EXPECT_TRUE(in.good()) << kShipped;
    return nlohmann::json::parse(in, nullptr, false);
}

// The resource id of a panel, or the id of one of its controls, by name; 0
// when the file has none.
int IdOf(const nlohmann::json &file, const std::string &panel, const std::string &control = "")
{
    for (const auto &p : file["panels"]) {
        if (p.value("name", "") != panel) continue;
        if (control.empty()) return p["id"].get<int>();
        for (const auto &c : p["controls"])
            if (c.value("name", "") == control) return c["id"].get<int>();
    }
    return 0;
}

// Loads and shows one panel of the shipped file, its callbacks bound.
int ShowShipped(const nlohmann::json &file, const std::string &panel)
{
    RegisterAll(file);
    int h = LoadPanel(0, kShipped.c_str(), IdOf(file, panel));
    EXPECT_GT(h, 0) << panel << ": " << UirGetLastError();
    if (h <= 0) return h;
    DisplayPanel(h);
    EXPECT_TRUE(RunUntil([h] { return QtViewPanelWidget(h) != nullptr && QtViewPanelWidget(h)->isVisible(); }))
        << panel;
    return h;
}

TEST_F(ViewTest, EveryPanelOfTheShippedResourceFileIsShown)
{
    nlohmann::json file = ReadShipped();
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
    ASSERT_TRUE(RunUntil([&] {
        for (int h : panels)
            if (QtViewPanelWidget(h) == nullptr || !QtViewPanelWidget(h)->isVisible()) return false;
        return true;
    }));
    for (int h : panels) {
        int ids[512];
        int n = UiViewGetControls(h, ids, 512);
        for (int i = 0; i < n && i < 512; ++i) {
            int style = 0;
            GetCtrlAttribute(h, ids[i], ATTR_CTRL_STYLE, &style);
            if (style == CTRL_TIMER) continue;
            EXPECT_NE(QtViewControlWidget(h, ids[i]), nullptr) << "panel " << h << " control " << ids[i];
        }
    }
}

// The OBD page's buttons are dimmed until the reader's link is up, then
// active: drawn faded first, then at the full contrast of their text.
TEST_F(ViewTest, ShippedObdButtonsDrawTheirTextAtFullContrastOnceActive)
{
    nlohmann::json file = ReadShipped();
    ASSERT_FALSE(file.is_discarded());
    int p = ShowShipped(file, "PNL_OBD");
    ASSERT_GT(p, 0);
    for (const char *name : {"OBD_READ_CODES", "OBD_CLEAR_CODES"}) {
        SCOPED_TRACE(name);
        int id = IdOf(file, "PNL_OBD", name);
        QWidget *button = QtViewControlWidget(p, id);
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->isEnabled()) << "dimmed as loaded";
        DrawnText dimmed = ButtonText(button->grab().toImage());
        SetCtrlAttribute(p, id, ATTR_DIMMED, 0);
        ASSERT_TRUE(RunUntil([&] { return button->isEnabled(); }));
        DrawnText active = ButtonText(button->grab().toImage());
        int text = 0;
        GetCtrlAttribute(p, id, ATTR_TEXT_COLOR, &text);
        const double full = Contrast(QColor::fromRgb(static_cast<QRgb>(text)), active.back);
        EXPECT_GE(active.contrast, full * 0.75) << active.text.name().toStdString() << " on "
                                                << active.back.name().toStdString();
        EXPECT_LT(dimmed.contrast, active.contrast / 2);
    }
}

// The labels of the Display page's switch panel stand on its dark face:
// drawn in a colour that reads on it as well as body text must.
TEST_F(ViewTest, ShippedSwitchPanelLabelsReadOnTheDarkPanel)
{
    nlohmann::json file = ReadShipped();
    ASSERT_FALSE(file.is_discarded());
    int p = ShowShipped(file, "PNL_DISPLAY");
    ASSERT_GT(p, 0);
    QWidget *window = QtViewPanelWidget(p);
    ASSERT_NE(window, nullptr);
    QWidget *surface = window->findChild<QWidget *>(QStringLiteral("zorv-surface-%1").arg(p));
    ASSERT_NE(surface, nullptr);
    QImage page = surface->grab().toImage();
    for (const char *name : {"DISPLAY_LED_LEVEL_RESERVE", "DISPLAY_LED_LEVEL_1", "DISPLAY_LED_LEVEL_2",
                             "DISPLAY_LED_LEVEL_3", "DISPLAY_LED_LEVEL_4", "DISPLAY_LED_PETROL",
                             "DISPLAY_LED_GAS"}) {
        SCOPED_TRACE(name);
        auto *label = surface->findChild<QLabel *>(
            QStringLiteral("zorv-label-%1-%2").arg(p).arg(IdOf(file, "PNL_DISPLAY", name)));
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->isVisible());
        DrawnText drawn = TextIn(page, label->geometry());
        QColor text = label->palette().color(QPalette::WindowText);
        EXPECT_GE(Contrast(text, drawn.back), 4.5)
            << text.name().toStdString() << " on " << drawn.back.name().toStdString();
        EXPECT_GE(drawn.contrast, 4.5) << "as drawn: " << drawn.text.name().toStdString();
    }
}

}  // namespace
}  // namespace qvtest
