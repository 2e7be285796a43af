// Every page and dialog drawn by the real view: the program starts with the
// Qt view on a 1366 x 768 screen, and a picture of the main window is taken
// with each tab page in front, and one of each dialog. Each picture has the
// panel's own size, and the main window's pictures show the page's tab
// highlighted and the tab before it back in the common colour. With
// ZORV_SHELL_PICTURES=<folder> they are kept there (<language>/NN-name.bmp)
// for a look at the layout, for instance under
//   xvfb-run -s "-screen 0 1366x768x24" env -u QT_QPA_PLATFORM ZORV_SHELL_PICTURES=/tmp/p ./shell_pictures_test
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QWidget>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <string>
#include <vector>

#include "common/page_ids.h"
#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

using namespace shelltest;

namespace {

struct PictureCase {
    const char *dir;
    std::string languageFile;
};

class ShellPictures : public ::testing::TestWithParam<PictureCase> {
protected:
    void TearDown() override
    {
        ShutDown();
        QtViewDetach();
    }
};

constexpr int kScreenWidth = 1366, kScreenHeight = 768;
const QColor kHighlight(255, 255, 0);
const QColor kCommonTab(205, 181, 205);

// Without a window system the offscreen platform's one screen is 800 x 800;
// a file of its own gives it the size of a usual workshop monitor. Set before
// the view makes the Qt application.
void UseWorkshopScreen()
{
    const char *platform = getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || std::string(platform) != "offscreen") return;
    static const std::string config = [] {
        char tmpl[] = "/tmp/zorv-shell-screen-XXXXXX";
        std::string dir = mkdtemp(tmpl);
        std::string path = dir + "/screen.json";
        std::ofstream(path) << "{\"screens\": [{\"name\": \"workshop\", \"x\": 0, \"y\": 0, \"width\": "
                            << kScreenWidth << ", \"height\": " << kScreenHeight << "}]}\n";
        return path;
    }();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
}

// The picture of a panel, checked against the panel's own size (less its
// menu bar); null when it could not be made.
QImage Saved(int panel, const std::string &file)
{
    ProcessDrawEvents();
    if (SavePanelDisplayToFile(panel, 0, VAL_EMPTY_RECT, 0, 0, file.c_str()) < 0) return QImage();
    QImage img(QString::fromStdString(file));
    int width = 0, height = 0, menu = 0;
    GetPanelAttribute(panel, ATTR_WIDTH, &width);
    GetPanelAttribute(panel, ATTR_HEIGHT, &height);
    GetPanelAttribute(panel, ATTR_MENU_HEIGHT, &menu);
    EXPECT_EQ(img.width(), width) << file;
    EXPECT_EQ(img.height(), height - menu) << file;  // the part below the menu bar
    return img;
}

// A tab's rectangle on the main window's surface, as the picture shows it.
QRect TabOnMain(int page)
{
    int x, y, w, h;
    if (!QtViewTabRect(iMainPl, iTabCtrl, page, &x, &y, &w, &h)) return QRect();
    QWidget *tabs = QtViewControlWidget(iMainPl, iTabCtrl);
    QWidget *main = QtViewPanelWidget(iMainPl);
    QWidget *surface = main ? main->findChild<QWidget *>(QStringLiteral("zorv-surface-%1").arg(iMainPl)) : nullptr;
    if (tabs == nullptr || surface == nullptr) return QRect();
    return QRect(tabs->mapTo(surface, QPoint(x, y)), QSize(w, h));
}

// Share of a rectangle's pixels that have the colour.
double Share(const QImage &img, const QRect &r, const QColor &colour)
{
    int hits = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!img.rect().contains(x, y)) continue;
            ++all;
            hits += img.pixelColor(x, y) == colour;
        }
    return all == 0 ? 0.0 : static_cast<double>(hits) / all;
}

int TabColour(int page)
{
    int colour = -1;
    EasyTab_GetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_TAB_COLOR, &colour);
    return colour;
}

TEST_P(ShellPictures, EveryPageAndDialogCanBeSeen)
{
    UseWorkshopScreen();
    Reset(kScreenWidth, kScreenHeight, GetParam().languageFile);
    // With the view attached its pop-ups wait for a person: an ECU on COM1
    // keeps the port scan from asking anything, and shows live values.
    zorvtest::FakeEcu ecu;
    ASSERT_TRUE(ecu.start(1));
    ASSERT_EQ(StartUp(QtViewAttach), 0);
    ASSERT_TRUE(RunUntilStarted());
    UiTestRunUntilIdle(5);

    const char *keep = getenv("ZORV_SHELL_PICTURES");
    const bool kept = keep != nullptr && keep[0] != '\0';
    std::string root = kept ? keep : "";
    if (!kept) {
        char tmpl[] = "/tmp/zorv-shell-pictures-XXXXXX";
        root = mkdtemp(tmpl);
    }
    mkdir(root.c_str(), 0755);
    const std::string dir = root + "/" + GetParam().dir;
    mkdir(dir.c_str(), 0755);

    int pages[TAB_COUNT] = {};
    ASSERT_EQ(UiViewGetTabPages(iMainPl, iTabCtrl, pages, TAB_COUNT), TAB_COUNT);
    int width = 0;
    GetPanelAttribute(iMainPl, ATTR_WIDTH, &width);
    EXPECT_EQ(width, kScreenWidth) << "the main window fills the screen";
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        int page = pages[tab];
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_VISIBLE, 1);
        EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, page);
        char title[64] = "";
        GetPanelAttribute(page, ATTR_CONSTANT_NAME, title);
        char name[96];
        std::snprintf(name, sizeof name, "/%02d-%s.bmp", tab + 1, title);
        SCOPED_TRACE(name);
        // The page entry ends with its tab highlighted.
        static int want;
        want = page;
        UiTestRunUntil([](void *) { return TabColour(want) == TAB_HIGHLIGHT_COLOR ? 1 : 0; }, nullptr, 10);
        UiTestRunUntilIdle(2);
        QImage img = Saved(iMainPl, dir + name);
        ASSERT_FALSE(img.isNull());
        QRect own = TabOnMain(page);
        ASSERT_FALSE(own.isEmpty());
        EXPECT_GT(Share(img, own, kHighlight), 0.5) << "its tab is not highlighted";
        if (tab > 0) {
            QRect before = TabOnMain(pages[tab - 1]);
            EXPECT_GT(Share(img, before, kCommonTab), 0.3) << "the tab before it lost its colour";
            EXPECT_EQ(Share(img, before, kHighlight), 0.0) << "the tab before it kept the highlight";
        }
    }
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, pages[0]);

    InfPl(1);
    EXPECT_FALSE(Saved(iInfPl, dir + "/dialog-wait.bmp").isNull());
    InfPl(0);
    for (auto [id, file] : {std::pair{PNL_UPDATE, "/dialog-update.bmp"},
                            {PNL_SCAN, "/dialog-scan.bmp"}, {PNL_ABOUT, "/dialog-about.bmp"}}) {
        int p = LoadPanel(0, ZORV_UIR_FILE, id);
        ASSERT_GT(p, 0);
        DisplayPanel(p);
        EXPECT_FALSE(Saved(p, dir + file).isNull()) << file;
        DiscardPanel(p);
    }
    ABOUTMENU_CALLBACK(iMainMenuBar, MENU_ABOUT, nullptr, iMainPl);
    EXPECT_FALSE(Saved(iAboutPl, dir + "/dialog-about-open.bmp").isNull());
    ABOUT_PL_CALLBACK(iAboutPl, EVENT_CLOSE, nullptr, 0, 0);
    ShutDown();
    ecu.stop();
    if (!kept) {
        if (DIR *h = opendir(dir.c_str())) {
            while (dirent *e = readdir(h))
                if (e->d_name[0] != '.') std::remove((dir + "/" + e->d_name).c_str());
            closedir(h);
        }
        rmdir(dir.c_str());
        rmdir(root.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShellPictures,
                         ::testing::Values(PictureCase{"english", "\x01"},
                                           PictureCase{"chinese", std::string(1, '\0')}),
                         [](const auto &info) { return std::string(info.param.dir); });

}  // namespace
