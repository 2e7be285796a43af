// Entry point of Zorv-IV.
#include "platform/qtview/qtview.h"

int main(int argc, char **argv)
{
    return QtViewMain(argc, argv, "Zorv-IV");
}
