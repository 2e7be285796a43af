// Every page and dialog drawn by the real view: the program starts with the
// Qt view, and a picture of the main window is taken with each tab page in
// front, and one of each dialog. The test checks that each picture was made;
// with ZORV_SHELL_PICTURES=<folder> they are kept there (<language>/NN-name.bmp)
// for a look at the layout, for instance under
//   xvfb-run -s "-screen 0 1366x768x24" env -u QT_QPA_PLATFORM ZORV_SHELL_PICTURES=/tmp/p ./shell_pictures_test
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "common/page_ids.h"
#include "platform/qtview/qtview.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/app.h"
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

bool Saved(int panel, const std::string &file)
{
    ProcessDrawEvents();
    if (SavePanelDisplayToFile(panel, 0, VAL_EMPTY_RECT, 0, 0, file.c_str()) < 0) return false;
    struct stat st;
    return stat(file.c_str(), &st) == 0 && st.st_size > 1000;
}

TEST_P(ShellPictures, EveryPageAndDialogCanBeSeen)
{
    Reset(1366, 768, GetParam().languageFile);
    // With the view attached its pop-ups wait for a person: an ECU on COM1
    // keeps the port scan from asking anything, and shows live values.
    zorvtest::FakeEcu ecu;
    ASSERT_TRUE(ecu.start(1));
    static char arg0[] = "Zorv-IV";
    static char *argv[] = {arg0, nullptr};
    ASSERT_EQ(ShellStartUp(1, argv, QtViewAttach), 0);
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
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        int page = pages[tab];
        EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_VISIBLE, 1);
        EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, page);
        char title[64] = "";
        GetPanelAttribute(page, ATTR_CONSTANT_NAME, title);
        char name[96];
        std::snprintf(name, sizeof name, "/%02d-%s.bmp", tab + 1, title);
        UiTestRunUntilIdle(2);
        EXPECT_TRUE(Saved(iMainPl, dir + name)) << name;
    }
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, pages[0]);

    InfPl(1);
    EXPECT_TRUE(Saved(iInfPl, dir + "/dialog-wait.bmp"));
    InfPl(0);
    for (auto [id, file] : {std::pair{PNL_UPDATE, "/dialog-update.bmp"},
                            {PNL_SCAN, "/dialog-scan.bmp"}, {PNL_ABOUT, "/dialog-about.bmp"}}) {
        int p = LoadPanel(0, ZORV_UIR_FILE, id);
        ASSERT_GT(p, 0);
        DisplayPanel(p);
        EXPECT_TRUE(Saved(p, dir + file)) << file;
        DiscardPanel(p);
    }
    ABOUTMENU_CALLBACK(iMainMenuBar, MENU_ABOUT, nullptr, iMainPl);
    EXPECT_TRUE(Saved(iAboutPl, dir + "/dialog-about-open.bmp"));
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
