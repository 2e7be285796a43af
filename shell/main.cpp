// Entry point of Zorv-IV: the shell's start-up with the Qt view.
#include "platform/qtview/qtview.h"
#include "shell/shell.h"

int main(int argc, char **argv)
{
    return ZorvMain(argc, argv, QtViewAttach);
}
