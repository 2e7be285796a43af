// tervane: programs the ECU's microcontroller through its bootloader.
#include "flasher/flasher.h"

int main(int argc, char *argv[])
{
    return TervaneMain(argc, argv);
}
