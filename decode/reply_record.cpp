// The record of the replies decoded since the link last started: per reply
// code, how many came and the words of the last one. The decoder writes it
// on the link thread; the pages read it on the user-interface thread before
// they write a value that one of these replies carried.
#include "decode/mirror.h"

#include <mutex>

namespace {

// A frame carries at most 254 data bytes.
constexpr int kWordsMax = 127;

struct ReplyEntry {
    unsigned uiCount = 0;
    int iWords = 0;
    unsigned short ausWords[kWordsMax] = {};
};

std::mutex gRecordMx;
ReplyEntry gRecord[256];

}  // namespace

void DecodeReplyRecord(unsigned char cmd, const unsigned char *data, int len)
{
    if (len < 0 || (len > 0 && data == nullptr))
        return;
    std::lock_guard<std::mutex> lk(gRecordMx);
    ReplyEntry &e = gRecord[cmd];
    int n = 0;
    for (int i = 0; i < len && n < kWordsMax; i += 2) {
        const unsigned hi = i + 1 < len ? data[i + 1] : 0u;
        e.ausWords[n++] = static_cast<unsigned short>(data[i] | (hi << 8));
    }
    e.iWords = n;
    ++e.uiCount;
}

void DecodeReplyRecordClear(void)
{
    std::lock_guard<std::mutex> lk(gRecordMx);
    for (ReplyEntry &e : gRecord) {
        e.uiCount = 0;
        e.iWords = 0;
    }
}

unsigned DecodeReplyCount(unsigned char cmd)
{
    std::lock_guard<std::mutex> lk(gRecordMx);
    return gRecord[cmd].uiCount;
}

int DecodeReplyWords(unsigned char cmd, unsigned short *words, int maxWords, unsigned *count)
{
    if (maxWords < 0 || (maxWords > 0 && words == nullptr))
        return -1;
    std::lock_guard<std::mutex> lk(gRecordMx);
    const ReplyEntry &e = gRecord[cmd];
    const int n = e.iWords < maxWords ? e.iWords : maxWords;
    for (int i = 0; i < n; ++i)
        words[i] = e.ausWords[i];
    if (count != nullptr)
        *count = e.uiCount;
    return n;
}
