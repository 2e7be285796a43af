// The reply decoder: every good reply frame from the ECU into the settings
// mirror and the panels.
//
// Thread rules: CommandExplain runs on the link thread only, one frame at a
// time, on a stable copy of the frame.
#pragma once

#include <atomic>

#include "link/link.h"

// The mirror of what the ECU last reported.
struct EcuInf {
    // K-B read-back requests still to send (the poll scheduler counts it down).
    std::atomic<unsigned char> ucKbReadBack{0};
};
extern EcuInf stInf;

// Decodes one good reply frame (header 0x0F) by its command code.
void CommandExplain(const EcuFrame *frame);
