// The program's exit under the real view (offscreen): the system's end of
// task (SIGTERM) arrives while the port scan's "no ECU" message is open, and
// the fitter answers Yes: the program ends its loop, every window goes, and
// nothing touches the message after its owner window was discarded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "link/link.h"
#include "link/link_texts.h"
#include "platform/qtview/qtview.h"
#include "platform/qtview/qtview_probe.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/shell/shell_support.h"

using namespace shelltest;

namespace {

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
    }
};

TEST_F(ShellViewExit, EndOfTaskConfirmedWhileTheScansMessageIsOpenEndsTheProgram)
{
    Reset(1366, 768, "\x01");
    ASSERT_EQ(StartUp(QtViewAttach), 0);
    QPointer<QWidget> window = QtViewPanelWidget(iMainPl);
    ASSERT_FALSE(window.isNull());

    // Played from the loops that the pop-ups run.
    const QString noEcu = QString::fromUtf8(LinkTextsFor(LANG_ENGLISH).noEcu);
    enum { kMessage, kQuestion, kAnswered } stage = kMessage;
    auto started = std::chrono::steady_clock::now();
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, &script, [&] {
        QWidget *w = FrontDialog();
        if (stage == kMessage && MessageOf(w) == noEcu) {
            kill(getpid(), SIGTERM);
            stage = kQuestion;
        } else if (stage == kQuestion && MessageOf(w) == QStringLiteral("Are you sure to exit?")) {
            w->findChild<QPushButton *>(QStringLiteral("zorv-popup-button-1"))->click();
            stage = kAnswered;
            script.stop();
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
    ExitAllCheck(1);
    EXPECT_EQ(stage, kAnswered);
    EXPECT_EQ(iMainPl, -1);
    EXPECT_TRUE(RunUntil([] { return ComScanActive() == 0; }, 30)) << "the scan ends after its message";
    EXPECT_TRUE(RunUntil([&] { return window.isNull() && FrontDialog() == nullptr; }, 10))
        << "no window and no pop-up are left";
}

}  // namespace
