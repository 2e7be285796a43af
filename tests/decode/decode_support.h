// Support of the decoder suites: the program's windows started from the real
// resource file (no ECU on any port), the decoder's state put back to its
// start values, reply frames built byte by byte and fed through the link's
// receive parser, and short readers of what the pages show.
#pragma once

#include "decode/decode.h"
#include "platform/ui/ui.h"

#include <cstdint>
#include <string>
#include <vector>

namespace decodetest {

using Bytes = std::vector<uint8_t>;

// Starts the program's windows the way start-up does and finishes what the
// start-up still leaves to its neighbours: the decoder's start values, the
// first K-B drawing, the marker layout and the parked Sensors timer.
void StartWindows();
void StopWindows();
// The mirror, the decoder's other outputs, its record of replies and the
// curve's selection back to their start values; the transmit ring emptied.
void ResetDecoder();

// A reply frame: header 0x0F, length 1 + data, the code, data, checksum.
Bytes Reply(uint8_t code, const Bytes &data);
// Words low byte first.
Bytes Words(std::initializer_list<unsigned> words);
Bytes Cat(const Bytes &a, const Bytes &b);
// Feeds frame through the receive parser after `junk` bytes that are no
// header, in pieces of `chunk` bytes, with the decoder as the frame's taker.
void Feed(const Bytes &frame, int junk = 0, int chunk = 1000);
// Hands frame to the decoder as the link thread does, without the parser
// (for tests where the link thread runs and owns the parser).
void Decode(const Bytes &frame);
// The frame with its last data byte cut off (length and checksum adjusted).
Bytes OneByteShort(const Bytes &frame);
// The frame cut to one data byte less than its case reads.
Bytes LayoutShort(const Bytes &frame);

// Bytes waiting in the transmit ring, oldest first.
Bytes TxPending();
// While one lives, the ECU's port counts open and the link thread's run flag
// is up, with no thread: the test feeds the decoder as a running link does,
// so that what a reply case writes to the ECU is queued.
class LinkStandIn {
public:
    LinkStandIn();
    ~LinkStandIn();
    LinkStandIn(const LinkStandIn &) = delete;
    LinkStandIn &operator=(const LinkStandIn &) = delete;
};

// Page handles by iDisplayPl index.
int Page(int index);

double Num(int panel, int control);
std::string Text(int panel, int control);
int Attr(int panel, int control, int attribute);
double Cell(int panel, int table, int column, int row);
std::string CellText(int panel, int table, int column, int row);
int CellAttr(int panel, int table, int column, int row, int attribute);
std::vector<std::string> TextBoxLines(int panel, int control);

}  // namespace decodetest
