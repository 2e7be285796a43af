// The receive parser: assembles ECU frames byte by byte in stUart, checks
// length and checksum, and hands each good frame on as a copy of its own
// bytes. A frame that fails is hunted again from the byte after its header,
// so the bytes it swallowed (a good frame behind a truncated one) are looked
// at once more. Runs on the link thread only.
#include "link/link_internal.h"

#include <cstring>

namespace {

// Bytes still to be parsed again after a failed frame: at most the failed
// frame less its header, plus what was still waiting before it.
constexpr int kReplayMax = 2 * kEcuFrameMax;

void RxGood(void (*onFrame)(const EcuFrame *))
{
    EcuFrame frame;
    std::memset(&frame, 0, sizeof frame);
    frame.ucHeader = stUart.ucRxFrame[0];
    frame.ucLen = stUart.ucRxFrame[1];
    frame.ucCmd = stUart.ucRxFrame[2];
    std::memcpy(frame.aucData, stUart.ucRxFrame + 3, stUart.ucRxDataLen);
    frame.ucSum = stUart.ucRxFrame[stUart.iRxFrameLen - 1];
    stUart.ucRxState = 0;
    stUart.iRxFrameLen = 0;
    if (onFrame != nullptr)
        onFrame(&frame);
}

}  // namespace

void RxParserReset(void)
{
    stUart.ucRxState = 0;
    stUart.ucRxLeft = 0;
    stUart.ucRxDataLen = 0;
    stUart.ucRxSum = 0;
    stUart.iRxFrameLen = 0;
}

void RxParserFeed(const unsigned char *bytes, int n, void (*onFrame)(const EcuFrame *frame))
{
    unsigned char replay[kReplayMax];
    int replayPos = 0;
    int replayLen = 0;
    int in = 0;
    for (;;) {
        unsigned char b;
        if (replayPos < replayLen)
            b = replay[replayPos++];
        else if (bytes != nullptr && in < n)
            b = bytes[in++];
        else
            break;

        bool failed = false;
        switch (stUart.ucRxState) {
        case 0:
            if (b == ucSlaveHeader || b == HDR_SLAVE_ALT) {
                stUart.ucRxFrame[0] = b;
                stUart.iRxFrameLen = 1;
                stUart.ucRxSum = b;
                stUart.ucRxState = 1;
                stUart.dRxStampSec = LinkNowSec();
            }
            break;
        case 1:
            stUart.ucRxFrame[stUart.iRxFrameLen++] = b;
            if (b == 0) {
                failed = true;
            } else {
                stUart.ucRxSum = static_cast<unsigned char>(stUart.ucRxSum + b);
                stUart.ucRxLeft = b;
                stUart.ucRxState = 2;
            }
            break;
        case 2:
            stUart.ucRxFrame[stUart.iRxFrameLen++] = b;
            stUart.ucRxSum = static_cast<unsigned char>(stUart.ucRxSum + b);
            stUart.ucRxLeft = static_cast<unsigned char>(stUart.ucRxLeft - 1);
            stUart.ucRxDataLen = stUart.ucRxLeft;
            stUart.ucRxState = stUart.ucRxLeft != 0 ? 3 : 4;
            break;
        case 3:
            stUart.ucRxFrame[stUart.iRxFrameLen++] = b;
            stUart.ucRxSum = static_cast<unsigned char>(stUart.ucRxSum + b);
            stUart.ucRxLeft = static_cast<unsigned char>(stUart.ucRxLeft - 1);
            if (stUart.ucRxLeft == 0)
                stUart.ucRxState = 4;
            break;
        default:
            stUart.ucRxFrame[stUart.iRxFrameLen++] = b;
            if (b == stUart.ucRxSum)
                RxGood(onFrame);
            else
                failed = true;
            break;
        }

        if (failed) {
            // Hunt again from the byte after the header: the frame's own bytes
            // first, then whatever was still waiting for replay.
            unsigned char rest[kReplayMax];
            int restLen = 0;
            for (int i = 1; i < stUart.iRxFrameLen; ++i)
                rest[restLen++] = stUart.ucRxFrame[i];
            for (int i = replayPos; i < replayLen && restLen < kReplayMax; ++i)
                rest[restLen++] = replay[i];
            std::memcpy(replay, rest, static_cast<size_t>(restLen));
            replayPos = 0;
            replayLen = restLen;
            stUart.ucRxState = 0;
            stUart.iRxFrameLen = 0;
        }
    }
}
