// Pictures and prints of a panel: .bmp and .jpg files that an outside image
// reader opens at the panel's size, a PDF print, and failures reported.
#include <QFile>
#include <QImageReader>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "tests/qtview/qtview_fixture.h"

namespace qvtest {
namespace {

// Width and height as ImageMagick's identify reads them; QImageReader when
// identify is not installed.
bool ImageSize(const std::string &path, int *width, int *height)
{
    // The format ends in a space so that the sizes of a file with several images stay apart; the
    // scan below reads just the first pair.
    std::string cmd = "identify -format '%w %h' '" + path + "' 2>/dev/null";
    if (FILE *f = popen(cmd.c_str(), "r")) {
        int n = std::fscanf(f, "%d %d", width, height);
        int rc = pclose(f);
        // popen succeeds as long as a shell starts, even if identify is not there. Its absence
        // shows here instead, as no numbers read and a non-zero exit status, and Qt's reader takes
        // over.
        if (n == 2 && rc == 0) return true;
    }
    QImageReader reader(QString::fromStdString(path));
    QSize s = reader.size();
    *width = s.width();
    *height = s.height();
    // An unreadable file gives an invalid QSize, so both outputs are then -1 and the result is
    // false.
    return s.isValid() && reader.canRead();
}

std::string Temp(const char *name) { return PrivateDir() + name; }

class OutputTest : public ViewTest {};

TEST_F(OutputTest, SavesBmpAndJpgByExtensionAtThePanelsSize)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    struct Case {
        const char *file;
        const char *magic;
    } cases[] = {
        {"qtview_panel.bmp", "BM"},
        {"qtview_panel.jpg", "\xFF\xD8"},
        {"qtview_panel.JPEG", "\xFF\xD8"},
    };
    int menu = 0;
    ASSERT_EQ(GetPanelAttribute(p, ATTR_MENU_HEIGHT, &menu), 0);
    EXPECT_GT(menu, 0);
    for (const Case &c : cases) {
        std::string path = Temp(c.file);
        // A picture left by an earlier run would pass the checks below even if this save wrote
        // nothing.
        std::remove(path.c_str());
        ASSERT_EQ(SavePanelDisplayToFile(p, 0, VAL_EMPTY_RECT, -1, -1, path.c_str()), 0) << c.file;
        std::ifstream in(path, std::ios::binary);
        char head[2] = {0, 0};
        in.read(head, 2);
        // Both strings get an explicit length because head has no terminating null. A file shorter
        // than two bytes leaves zeros in head and fails here.
        EXPECT_EQ(std::string(head, 2), std::string(c.magic, 2)) << c.file;
        int w = 0, h = 0;
        ASSERT_TRUE(ImageSize(path, &w, &h)) << c.file;
        EXPECT_EQ(w, 640) << c.file;
        // With a menu bar 25 pixels high, for example, the picture must be 455 high.
        EXPECT_EQ(h, 480 - menu) << c.file << ": the controls' part, below the menu bar";
    }
}

TEST_F(OutputTest, HiddenPanelAndTabPagesArePicturedToo)
{
    int t = Load(kPnlTabs);
    int tab = EasyTab_ConvertFromCanvas(t, 2);
    int a = 0, b = 0;
    EasyTab_LoadPanels(t, tab, 1, kViewUir.c_str(), nullptr, {{kPnlPageA, &a}, {kPnlPageB, &b}});
    std::string path = Temp("qtview_tabs.bmp");
    ASSERT_EQ(SavePanelDisplayToFile(t, 0, VAL_EMPTY_RECT, -1, -1, path.c_str()), 0);
    QImage img(QString::fromStdString(path));
    // Stops here on a file that did not load, since a null image has no pixel to ask for below.
    ASSERT_EQ(img.size(), QSize(500, 400));
    // The active page's background shows under the tabs.
    EXPECT_EQ(img.pixelColor(250, 200), QColor(0xCD, 0xB5, 0xCD));
}

TEST_F(OutputTest, SaveFromWorkerThreadIsCarriedToTheQtThread)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    std::string path = Temp("qtview_worker.jpg");
    // 1 means not finished yet: the save is expected to give 0, and the failures tested in this
    // file are negative.
    std::atomic<int> result{1};
    std::thread worker([&] { result = SavePanelDisplayToFile(p, 0, VAL_EMPTY_RECT, -1, -1, path.c_str()); });
    // The loop has to run before the join. Joining first would block this thread, which is the one
    // that carries out the worker's save.
    EXPECT_TRUE(RunUntil([&] { return result.load() != 1; }));
    worker.join();
    EXPECT_EQ(result.load(), 0);
    int w = 0, h = 0;
    EXPECT_TRUE(ImageSize(path, &w, &h));
    EXPECT_EQ(w, 640);
}

TEST_F(OutputTest, FailuresAreReportedToTheCaller)
{
    int p = Load(kPnlView);
    EXPECT_LT(SavePanelDisplayToFile(p, 0, VAL_EMPTY_RECT, -1, -1, Temp("qtview_panel.gif").c_str()), 0)
        << "no such format";
    EXPECT_LT(SavePanelDisplayToFile(p, 0, VAL_EMPTY_RECT, -1, -1, "/nonexistent-dir/x.bmp"), 0);
    // The offset makes a handle that belongs to no loaded panel.
    EXPECT_EQ(SavePanelDisplayToFile(p + 1000, 0, VAL_EMPTY_RECT, -1, -1, Temp("x.bmp").c_str()), kUiErrBadPanel);
    EXPECT_LT(PrintPanel(p, "/nonexistent-dir/x.pdf", 1, 0, 0), 0);
}

TEST_F(OutputTest, PrintsIntoAPdfFile)
{
    int p = Load(kPnlView);
    ASSERT_TRUE(Show(p));
    std::string path = Temp("qtview_print.pdf");
    // Removed first, so that the file read below is the one this print wrote.
    std::remove(path.c_str());
    ASSERT_EQ(PrintPanel(p, path.c_str(), 1, 0, 0), 0);
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray all = f.readAll();
    EXPECT_TRUE(all.startsWith("%PDF-"));
    EXPECT_TRUE(all.contains("%%EOF"));
    EXPECT_GT(all.size(), 1000);
}

}  // namespace
}  // namespace qvtest
