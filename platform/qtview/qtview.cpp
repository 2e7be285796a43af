/*
 * Shows an empty main window and returns the exit code of the Qt event loop.
 */
#include "platform/qtview/qtview.h"

#include <QApplication>
#include <QMainWindow>

int QtViewMain(int argc, char **argv, const char *windowTitle)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(windowTitle));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
