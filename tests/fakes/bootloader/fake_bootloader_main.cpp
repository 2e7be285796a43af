// fake_bootloader: a bootloader on a pseudo-terminal, to try the programmer by
// hand. Prints the device path, serves until its input ends, then prints what
// it was asked.
//   fake_bootloader [-f family] [-d deviceId] [-5 idByte5] [-b pace-baud | -l] [-n]
// -l paces at the line's rate, -b at a fixed one; -n starts in the bootloader
// without waiting for the entry sequence.
#include "tests/fakes/bootloader/fake_bootloader.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    int family = 0;
    long deviceId = 0x00C1;
    long byte5 = 0x10;
    long paceBaud = 0;
    bool lineRate = false;
    bool waitForEntry = true;
    int c;
    while ((c = getopt(argc, argv, "f:d:5:b:ln")) != -1) {
        switch (c) {
        case 'f': family = atoi(optarg); break;
        case 'd': deviceId = strtol(optarg, nullptr, 0); break;
        case '5': byte5 = strtol(optarg, nullptr, 0); break;
        case 'b': paceBaud = strtol(optarg, nullptr, 0); break;
        case 'l': lineRate = true; break;
        case 'n': waitForEntry = false; break;
        default:
            fprintf(stderr, "usage: %s [-f family] [-d deviceId] [-5 idByte5] [-b baud | -l] [-n]\n", argv[0]);
            return 2;
        }
    }
    if (family < 0 || family > 3) {
        fprintf(stderr, "family must be 0 to 3\n");
        return 2;
    }
    zorvtest::FakeBootloader fake(family, static_cast<uint16_t>(deviceId), static_cast<uint8_t>(byte5));
    fake.setWaitForEntry(waitForEntry);
    if (lineRate)
        fake.setPacing(zorvtest::FakeBootloader::Pacing::kLineBaud);
    else if (paceBaud > 0)
        fake.setPacing(zorvtest::FakeBootloader::Pacing::kFixedBaud, paceBaud);
    if (!fake.start()) {
        fprintf(stderr, "no pseudo-terminal\n");
        return 1;
    }
    printf("%s\n", fake.devicePath().c_str());
    fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    fake.stop();
    for (const auto &command : fake.commands())
        printf("command 0x%02x address 0x%06x at %ld baud%s\n", command.code, command.address, command.lineBaud,
               command.answered ? "" : " (not answered)");
    for (const auto &error : fake.protocolErrors())
        printf("protocol error: %s\n", error.c_str());
    printf("%zu bytes in, %zu bytes out, %d resets\n", static_cast<size_t>(fake.bytesReceived()),
           static_cast<size_t>(fake.bytesSent()), fake.resets());
    return 0;
}
