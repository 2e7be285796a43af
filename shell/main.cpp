// Entry point of Zorv-IV: the shell's start-up with the Qt view.
#include "platform/qtview/qtview.h"
#include "shell/app.h"

int main(int argc, char **argv)
{
    return ZorvMain(argc, argv, QtViewAttach);
}
