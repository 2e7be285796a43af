// The bootloader entry: four frames straight to the port, nothing read back.
// Runs on the firmware download's worker thread, after the ECU link has been
// closed; its pop-up is carried over to the user-interface thread.
#include "link/link_internal.h"

#include "platform/serial/serial.h"
#include "platform/ui/ui.h"

namespace {

void SendShort(int port, unsigned char header, unsigned char cmd)
{
    unsigned char frame[4] = {header, 0x01, cmd,
                              static_cast<unsigned char>(header + 0x01 + cmd)};
    for (unsigned char b : frame)
        ComWrtByte(port, b);
    LinkSleep(0.010);
}

}  // namespace

int BooLoaderPCSelfStart(int port, int baud)
{
    (void)baud;  // the bootloader listens at 19200 only
    if (port < 1 || port > 99) {
        MessagePopup("系统信息", "无效的COM!");
        return -1;
    }
    LinkClosePort(port);
    LinkSleep(0.020);
    if (LinkOpenPort(port, 19200, 1024) != 0) {
        MessagePopup("系统信息", "无效的COM!");
        return -1;
    }
    FlushInQ(port);
    FlushOutQ(port);
    SendShort(port, ucMasterHeader, CMD_ENTER_BOOTLOADER);
    SendShort(port, ucMasterHeader, CMD_ENTER_BOOTLOADER);
    SendShort(port, HDR_BOOT_ALT, CMD_ENTER_BOOTLOADER);
    SendShort(port, HDR_BOOT_ALT, CMD_ENTER_BOOTLOADER);
    LinkClosePort(port);
    return 0;
}
