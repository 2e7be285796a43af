// The program's exit under the real view (offscreen) when the system asks it
// to end with a signal and nobody is there to answer: no question, and the
// program ends through its own main. A signal while the port scan's "no ECU"
// message is open ends it, and nothing touches the message after its owner
// window was discarded; a signal during a recording against the fake ECU
// leaves the recording saved and readable, and the main returns 0.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "common/page_ids.h"
#include "link/link.h"
#include "link/link_texts.h"
#include "mirror/mirror.h"
#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"
#include "tests/workbook/xls_read.h"
#include "wave/wave.h"

using namespace shelltest;

namespace {

namespace fs = std::filesystem;

QWidget *FrontDialog()
{
    QWidget *w = QApplication::activeModalWidget();
    return w != nullptr && w->isVisible() ? w : nullptr;
}

QString MessageOf(QWidget *w)
{
    auto *label = w != nullptr ? w->findChild<QLabel *>(QStringLiteral("zorv-popup-message")) : nullptr;
    return label != nullptr ? label->text() : QString();
}

class ShellViewExit : public ::testing::Test {
protected:
    void TearDown() override
    {
        ShutDown();
        QtViewDetach();
        ecu_.stop();
        WaveRecordSetProgramDir(nullptr);
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }
    zorvtest::FakeEcu ecu_;
    std::string dir_;
};

TEST_F(ShellViewExit, ASignalWhileTheScansMessageIsOpenEndsTheProgramWithoutAQuestion)
{
    Reset(1366, 768, "\x01");
    ASSERT_EQ(StartUp(QtViewAttach), 0);
    QPointer<QWidget> window = QtViewPanelWidget(iMainPl);
    ASSERT_FALSE(window.isNull());

    // Played from the loops that the pop-ups run.
    const QString noEcu = QString::fromUtf8(LinkTextsFor(LANG_ENGLISH).noEcu);
    enum { kMessage, kSignalled } stage = kMessage;
    bool asked = false;
    auto started = std::chrono::steady_clock::now();
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, &script, [&] {
        QWidget *w = FrontDialog();
        if (stage == kMessage && MessageOf(w) == noEcu) {
            kill(getpid(), SIGTERM);
            stage = kSignalled;
        } else if (stage == kSignalled && MessageOf(w) == QStringLiteral("Are you sure to exit?")) {
            asked = true;
            w->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-1"))->click();
        } else if (std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
            ADD_FAILURE() << "stage " << stage << " not left within 60 s";
            while (QWidget *open = FrontDialog()) open->close();
            QuitUserInterface(0);
            script.stop();
        }
    });
    script.start(10);

    // What the program's main does.
    EXPECT_EQ(RunUserInterface(), 0);
    script.stop();
    ExitAllCheck(1);
    EXPECT_EQ(stage, kSignalled);
    EXPECT_FALSE(asked) << "nobody is there to answer a question";
    EXPECT_EQ(iMainPl, -1);
    EXPECT_TRUE(RunUntil([] { return ComScanActive() == 0; }, 30)) << "the scan ends after its message";
    EXPECT_TRUE(RunUntil([&] { return window.isNull() && FrontDialog() == nullptr; }, 10))
        << "no window and no pop-up are left";
}

TEST_F(ShellViewExit, ASignalDuringARecordingSavesItAndTheMainReturnsZero)
{
    // In Chinese, the fitter's language; the recordings go to a folder of the test's.
    Reset(1366, 768, "");
    char tmpl[] = "/tmp/zorv-shell-record-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    WaveRecordSetProgramDir(dir_.c_str());
    ASSERT_TRUE(ecu_.start(1));
    static char arg0[] = "Zorv-IV";
    static char *argv[] = {arg0, nullptr};
    static int argc = 1;
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);

    // Played from the program's own loop: Excel Record on the Graph page,
    // a few rows, then the system's SIGTERM.
    enum { kStarting, kRecording, kSignalled } stage = kStarting;
    unsigned liveBefore = 0;
    bool asked = false, timedOut = false;
    auto started = std::chrono::steady_clock::now();
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, &script, [&] {
        if (QWidget *w = FrontDialog()) {
            asked = true;
            w->close();
        }
        const int graph = iMainPl != -1 ? iDisplayPl[PAGE_GRAPH] : -1;
        if (stage == kStarting && graph != -1 && PanelInt(iMainPl, ATTR_VISIBLE) == 1 &&
            stTreadComTxRxTask.ucRun.load() == 1 && DecodeReplyCount(CMD_READ_LIVE_DATA) > 0) {
            UiInputSelectTab(iMainPl, iTabCtrl, graph);
            if (UiInputClick(graph, GRAPH_RECORD) == kUiOk) {
                liveBefore = DecodeReplyCount(CMD_READ_LIVE_DATA);
                stage = kRecording;
            }
        } else if (stage == kRecording && DecodeReplyCount(CMD_READ_LIVE_DATA) >= liveBefore + 5) {
            kill(getpid(), SIGTERM);
            stage = kSignalled;
        } else if (std::chrono::steady_clock::now() - started > std::chrono::seconds(90)) {
            timedOut = true;
            QuitUserInterface(0);
            script.stop();
        }
    });
    script.start(10);

    EXPECT_EQ(ZorvMain(argc, argv, QtViewAttach), 0);
    script.stop();
    EXPECT_EQ(stage, kSignalled);
    EXPECT_FALSE(timedOut) << "the program did not end by itself within 90 s";
    EXPECT_FALSE(asked) << "nobody is there to answer a question";
    EXPECT_EQ(iMainPl, -1);
    EXPECT_NE(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(stUart.iStatus.load(), -1) << "the ECU's port is closed";

    std::vector<std::string> recordings;
    for (const auto &e : fs::directory_iterator(dir_)) recordings.push_back(e.path().filename());
    ASSERT_EQ(recordings.size(), 1u) << "one recording and nothing beside it";
    EXPECT_EQ(recordings[0].rfind("zorv-gas_", 0), 0u) << recordings[0];
    const nlohmann::json j = xlstest::ReadXls(dir_ + "/" + recordings[0]);
    ASSERT_FALSE(j.contains("error")) << j.dump();
    EXPECT_GE(j["nrows"].get<int>(), 3) << "the title row and the rows before the signal";
}

}  // namespace
