// The record of the replies the decoder has acted on since the link thread
// last started: per reply code a count and the data of the last reply.
// Written on the link thread, read from any thread; one small lock keeps
// each reply whole.
#include "mirror/mirror.h"

#include <mutex>

namespace {

struct ReplySlot {
    unsigned uiCount;
    int iBytes;
    unsigned char aucData[255];
};

std::mutex gMx;
ReplySlot gSlots[256];  // by reply code, under gMx

}  // namespace

void DecodeReplyRecordClear(void)
{
    std::lock_guard<std::mutex> lk(gMx);
    for (ReplySlot &s : gSlots) {
        s.uiCount = 0;
        s.iBytes = 0;
    }
}

void DecodeReplyRecord(unsigned char cmd, const unsigned char *data, int bytes)
{
    if (bytes < 0 || bytes > 255 || (data == nullptr && bytes > 0))
        return;
    std::lock_guard<std::mutex> lk(gMx);
    ReplySlot &s = gSlots[cmd];
    s.iBytes = bytes;
    for (int i = 0; i < bytes; ++i)
        s.aucData[i] = data[i];
    ++s.uiCount;
}

unsigned DecodeReplyCount(unsigned char cmd)
{
    std::lock_guard<std::mutex> lk(gMx);
    return gSlots[cmd].uiCount;
}

int DecodeReplyWords(unsigned char cmd, unsigned short *words, int maxWords, unsigned *count)
{
    if (maxWords < 0 || (words == nullptr && maxWords > 0))
        return -1;
    std::lock_guard<std::mutex> lk(gMx);
    const ReplySlot &s = gSlots[cmd];
    if (count != nullptr)
        *count = s.uiCount;
    int n = s.uiCount == 0 ? 0 : s.iBytes / 2;
    if (n > maxWords)
        n = maxWords;
    for (int i = 0; i < n; ++i)
        words[i] = static_cast<unsigned short>(s.aucData[2 * i] | (s.aucData[2 * i + 1] << 8));
    return n;
}
