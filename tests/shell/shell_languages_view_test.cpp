// The program in each of its eleven languages, drawn by the real view
// (offscreen, a 1366 x 768 screen, the view's own fonts): it starts in
// Chinese, the default, and the fitter picks every language from the
// Language menu in turn. In each, the menu bar shows every title inside the
// bar, none behind its overflow button, and no label or caption of the
// Sensors, Gas/Petrol and Graph pages overlaps another control or text, or
// passes the frame (or page) it stands in, nor sits on a chart's plot frame;
// the section captions of the Kmain A page stand as clear of the buttons
// under them as in the Latin languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QRawFont>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/page_ids.h"
#include "pages/pages.h"
#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "platform/ui/ui_view.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"
#include "texts/texts.h"

using namespace shelltest;

namespace {

constexpr int kScreenWidth = 1366, kScreenHeight = 768;

struct Language {
    const char *name;
    unsigned char code;
    int menuItem;
};
const Language kLanguages[] = {
    {"Chinese", LANG_CHINESE, MENU_LANG_CHINESE},
    {"English", LANG_ENGLISH, MENU_LANG_ENGLISH},
    {"Italian", LANG_ITALIAN, MENU_LANG_ITALIAN},
    {"French", LANG_FRENCH, MENU_LANG_FRENCH},
    {"Turkish", LANG_TURKISH, MENU_LANG_TURKISH},
    {"German", LANG_GERMAN, MENU_LANG_GERMAN},
    {"Spanish", LANG_SPANISH, MENU_LANG_SPANISH},
    {"Portuguese", LANG_PORTUGUESE, MENU_LANG_PORTUGUESE},
    {"Polish", LANG_POLISH, MENU_LANG_POLISH},
    {"Czech", LANG_CZECH, MENU_LANG_CZECH},
    {"Croatian", LANG_CROATIAN, MENU_LANG_CROATIAN},
};

// The offscreen platform's one screen gets the size of a workshop monitor;
// set before the view makes the Qt application. Its file goes when the
// suite ends.
void UseWorkshopScreen()
{
    struct ScreenFile {
        const std::string path = "/tmp/zorv-languages-screen-" + std::to_string(getpid()) + ".json";
        ScreenFile()
        {
            std::ofstream(path) << "{\"screens\": [{\"name\": \"workshop\", \"x\": 0, \"y\": 0, \"width\": "
                                << kScreenWidth << ", \"height\": " << kScreenHeight
                                << ", \"logicalDpi\": 96, \"dpr\": 1}]}\n";
        }
        ~ScreenFile() { std::remove(path.c_str()); }
    };
    static const ScreenFile config;
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.path).c_str(), 1);
}

QWidget *Surface(int panel)
{
    QWidget *w = QtViewPanelWidget(panel);
    return w != nullptr ? w->findChild<QWidget *>(QStringLiteral("zorv-surface-%1").arg(panel)) : nullptr;
}

// One control of a page as drawn, in the page's pixels.
struct Drawn {
    int id, style;
    QRect rect;
};

// A text drawn on a page: a control's label, or a caption (text message).
struct Text {
    int owner;  // the control it belongs to
    QString text;
    QRect rect;
};

bool Container(int style) { return style == CTRL_DECORATION || style == CTRL_STRIP_CHART; }

std::string Name(const Text &t)
{
    return "control " + std::to_string(t.owner) + " \"" + t.text.toStdString() + "\"";
}

std::string Where(const QRect &r)
{
    std::ostringstream s;
    s << r.left() << "," << r.top() << " " << r.width() << "x" << r.height();
    return s.str();
}

// Every label and caption of the page that the fitter sees, each inside
// the innermost frame around its control, clear of every other control and
// text. Returns what is wrong, one line each.
std::vector<std::string> TextsThatDoNotFit(int page)
{
    std::vector<std::string> wrong;
    QWidget *surface = Surface(page);
    if (surface == nullptr) return {"no page widget"};
    int ids[256];
    int n = UiViewGetControls(page, ids, 256);
    std::vector<Drawn> controls;
    std::vector<Text> texts;
    for (int i = 0; i < n && i < 256; ++i) {
        QWidget *w = QtViewControlWidget(page, ids[i]);
        int style = CtrlInt(page, ids[i], ATTR_CTRL_STYLE);
        if (w == nullptr || !w->isVisibleTo(surface) || w->width() <= 0 || w->height() <= 0) continue;
        controls.push_back({ids[i], style, w->geometry()});
        if (style == CTRL_TEXT_MSG) {
            auto *caption = qobject_cast<QLabel *>(w);
            if (caption != nullptr && !caption->text().isEmpty()) texts.push_back({ids[i], caption->text(), w->geometry()});
        }
        auto *label = surface->findChild<QLabel *>(QStringLiteral("zorv-label-%1-%2").arg(page).arg(ids[i]));
        if (label != nullptr && label->isVisibleTo(surface) && !label->text().isEmpty())
            texts.push_back({ids[i], label->text(), label->geometry()});
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        const Text &t = texts[i];
        QRect own;
        for (const Drawn &c : controls)
            if (c.id == t.owner) own = c.rect;
        // The innermost frame that holds the control holds its texts too.
        QRect frame = surface->rect();
        for (const Drawn &c : controls)
            if (Container(c.style) && c.id != t.owner && c.rect.contains(own) &&
                c.rect.width() * c.rect.height() < frame.width() * frame.height())
                frame = c.rect;
        if (!frame.adjusted(1, 1, -1, -1).contains(t.rect))
            wrong.push_back(Name(t) + " at " + Where(t.rect) + " passes its frame " + Where(frame));
        // In a strip chart's corner, clear of the plot's frame lines.
        for (const Drawn &c : controls) {
            int x, y, w, h;
            if (c.style != CTRL_STRIP_CHART || !c.rect.contains(own) || !QtViewPlotRect(page, c.id, &x, &y, &w, &h))
                continue;
            QRect plot(c.rect.topLeft() + QPoint(x, y), QSize(w, h));
            if (plot.intersects(t.rect) && !plot.adjusted(1, 1, -1, -1).contains(t.rect))
                wrong.push_back(Name(t) + " at " + Where(t.rect) + " sits on the plot's frame " + Where(plot));
        }
        for (const Drawn &c : controls) {
            if (Container(c.style) || (c.id == t.owner && c.style == CTRL_TEXT_MSG)) continue;
            if (c.rect.intersects(t.rect))
                wrong.push_back(Name(t) + " at " + Where(t.rect) + " overlaps control " + std::to_string(c.id) +
                                " at " + Where(c.rect));
        }
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (texts[j].rect.intersects(t.rect))
                wrong.push_back(Name(t) + " at " + Where(t.rect) + " overlaps " + Name(texts[j]) + " at " +
                                Where(texts[j].rect));
    }
    return wrong;
}

// The last row of a widget's drawing that holds ink (anything but its
// background, the colour most of it shows); -1 when it draws nothing.
int LastInkRow(QWidget *w)
{
    QImage img = w->grab().toImage();
    std::map<QRgb, int> count;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) ++count[img.pixel(x, y)];
    if (count.empty()) return -1;
    QRgb back = std::max_element(count.begin(), count.end(), [](const auto &a, const auto &b) {
                    return a.second < b.second;
                })->first;
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != back) return y;
    return -1;
}

// The titles of the menu bar that are not shown whole inside it.
std::vector<std::string> TitlesNotInTheBar(QMenuBar *bar)
{
    std::vector<std::string> wrong;
    for (QAction *a : bar->actions()) {
        if (!a->isVisible()) continue;
        QRect r = bar->actionGeometry(a);
        if (r.isEmpty() || !bar->rect().contains(r))
            wrong.push_back("\"" + a->text().toStdString() + "\" at " + Where(r) + " outside the bar " +
                            Where(bar->rect()));
    }
    auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_menubar_ext_button"));
    if (more != nullptr && more->isVisible()) wrong.push_back("the overflow button is shown");
    return wrong;
}

class ShellLanguagesView : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UseWorkshopScreen();
        // No language file: the program starts in Chinese.
        Reset(kScreenWidth, kScreenHeight, "");
        ecu = new zorvtest::FakeEcu();
        // Its injector is of the "Generic" type, for which the Sensors page
        // shows the peak time and PWM duty rings too.
        ecu->setEeprom(EE_INJECTOR_TYPE, 21);
        ASSERT_TRUE(ecu->start(1));
        static char arg0[] = "Zorv-IV";
        static char *argv[] = {arg0, nullptr};
        ASSERT_EQ(ShellStartUp(1, argv, QtViewAttach), 0);
        ASSERT_TRUE(RunUntilStarted());
        UiTestRunUntilIdle(5);
        ASSERT_EQ(ucLanguage.load(), LANG_CHINESE) << "the default language";
    }
    static void TearDownTestSuite()
    {
        ShutDown();
        QtViewDetach();
        if (ecu != nullptr) ecu->stop();
        delete ecu;
        ecu = nullptr;
    }
    static void Pick(const Language &l)
    {
        UiInputPickMenuItem(iMainMenuBar, l.menuItem);
        ASSERT_TRUE(RunUntil([&] { return ucLanguage.load() == l.code; }));
        UiTestRunUntilIdle(5);
        QtViewSync();
    }
    static void Show(int page)
    {
        EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, page);
        UiTestRunUntilIdle(5);
        QtViewSync();
    }
    static zorvtest::FakeEcu *ecu;
};
zorvtest::FakeEcu *ShellLanguagesView::ecu = nullptr;

// What the layout was drawn for: the classic metrics of the view's family
// for Latin text, the simplified-Chinese face for Chinese; both installed by
// scripts/deps, so the other checks depend on no font of this machine only.
TEST_F(ShellLanguagesView, LatinIsDrawnInTheViewsFamilyAndChineseInTheSimplifiedFace)
{
    QWidget *label = QtViewPanelWidget(iDisplayPl[PAGE_SENSORS]);
    ASSERT_NE(label, nullptr);
    label = label->findChild<QLabel *>(QStringLiteral("zorv-label-%1-%2").arg(iDisplayPl[PAGE_SENSORS]).arg(SENSORS_LAMBDA1));
    ASSERT_NE(label, nullptr);
    for (const QFont &font : {QApplication::font(), label->font()}) {
        QTextLayout layout(QStringLiteral("File \u6587\u4EF6"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        std::set<std::string> faces;
        for (const QGlyphRun &run : layout.glyphRuns()) faces.insert(run.rawFont().familyName().toStdString());
        EXPECT_EQ(faces, (std::set<std::string>{"Liberation Sans", "Noto Sans CJK SC"}));
    }
}

TEST_F(ShellLanguagesView, EveryMenuTitleIsInsideTheBarInEveryLanguage)
{
    QWidget *window = QtViewPanelWidget(iMainPl);
    ASSERT_NE(window, nullptr);
    auto *bar = window->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    for (const Language &l : kLanguages) {
        SCOPED_TRACE(l.name);
        Pick(l);
        std::vector<std::string> wrong = TitlesNotInTheBar(bar);
        for (const std::string &w : wrong) ADD_FAILURE() << w;
        EXPECT_EQ(bar->actions().size(), 6);
        EXPECT_GE(PanelInt(iMainPl, ATTR_MENU_HEIGHT), bar->sizeHint().height()) << "the bar has its own height";
    }
}

TEST_F(ShellLanguagesView, LabelsOfTheSensorsGasPetrolAndGraphPagesFitInEveryLanguage)
{
    for (const Language &l : kLanguages) {
        SCOPED_TRACE(l.name);
        Pick(l);
        for (int page : {iDisplayPl[PAGE_SENSORS], iDisplayPl[PAGE_GAS_PETROL], iDisplayPl[PAGE_GRAPH]}) {
            char name[64] = "";
            GetPanelAttribute(page, ATTR_CONSTANT_NAME, name);
            SCOPED_TRACE(name);
            Show(page);
            if (page == iDisplayPl[PAGE_SENSORS]) {
                ASSERT_TRUE(RunUntil([page] { return CtrlInt(page, SENSORS_PWM_DUTY, ATTR_VISIBLE) == 1; }));
                QtViewSync();
            }
            for (const std::string &w : TextsThatDoNotFit(page)) ADD_FAILURE() << w;
        }
    }
}

// The room that "The whole section" leaves above its buttons in the Latin
// languages, from the last row of its letters to the buttons' top.
constexpr int kCaptionRoom = 12;

TEST_F(ShellLanguagesView, KmainACaptionsStandClearOfTheButtonsUnderThemInEveryLanguage)
{
    const int page = iDisplayPl[PAGE_KMAIN_A];
    const struct {
        int caption, left, right;
    } sections[] = {{KMAIN_A_WHOLE_CAPTION, KMAIN_A_ALL_K_UP, KMAIN_A_ALL_B_UP},
                    {KMAIN_A_SEGMENT_CAPTION, KMAIN_A_K_UP, KMAIN_A_B_UP}};
    for (const Language &l : kLanguages) {
        SCOPED_TRACE(l.name);
        Pick(l);
        Show(page);
        for (const auto &s : sections) {
            QWidget *caption = QtViewControlWidget(page, s.caption);
            ASSERT_NE(caption, nullptr);
            int ink = LastInkRow(caption);
            ASSERT_GE(ink, 0) << "caption " << s.caption << " draws nothing";
            int foot = caption->geometry().top() + ink;
            for (int button : {s.left, s.right})
                EXPECT_GE(QtViewControlWidget(page, button)->geometry().top() - foot, kCaptionRoom)
                    << "caption " << s.caption << " \"" << CtrlText(page, s.caption) << "\" over button " << button;
        }
        for (const std::string &w : TextsThatDoNotFit(page))
            for (int caption : {KMAIN_A_WHOLE_CAPTION, KMAIN_A_SEGMENT_CAPTION})
                if (w.rfind("control " + std::to_string(caption) + " ", 0) == 0) ADD_FAILURE() << w;
    }
}

}  // namespace
