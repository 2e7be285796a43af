// The settings record and the settings file: the record packed from the
// ECU's own replies, written into the ECU in eleven bursts, and the file of
// 260 numbers that keeps it.
#include "pages/pages.h"

#include "mirror/mirror.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "common/page_ids.h"
#include "common/common.h"
#include "pages/popup_texts.h"

#include <string>
#include <vector>

namespace {

// ---- The replies that carry the record ----

// A page request and the longest the ECU is given to answer it.
struct PageRequest {
    unsigned char ucCmd;
    double dSeconds;
};
constexpr PageRequest kPageRequests[] = {
    {CMD_READ_MAP_TABLE, 1.2},        {CMD_READ_INJECTOR_TABLE, 1.2},
    {CMD_READ_PRESSURE_TABLE, 1.2},   {CMD_READ_TEMP_TABLES, 1.2},
    {CMD_READ_KMAIN_PARAMS, 1.2},     {CMD_READ_GAS_PETROL_PARAMS, 1.2},
    {CMD_READ_CHANGEOVER_PARAMS, 1.2}, {CMD_READ_SENSOR_PARAMS, 1.2},
};
constexpr double kPairSeconds = 0.3;
constexpr double kReplyPollSeconds = 0.01;

// Words of the longest reply (a length byte of 255: 254 data bytes).
constexpr int kReplyWords = 127;
using ReplyWords = std::vector<unsigned short>;

// Waits, serving events, until a reply of code cmd beyond `before` has come,
// at most seconds. True when it came.
bool AwaitReply(unsigned char cmd, unsigned before, double seconds)
{
    const double deadline = Timer() + seconds;
    while (DecodeReplyCount(cmd) == before) {
        if (Timer() >= deadline)
            return false;
        DelayWithEventProcessing(kReplyPollSeconds);
    }
    return true;
}

// Queues bytes as one batch under the guard once the ring has drained, lets
// the link send them and waits for the reply of code cmd.
bool AskAndAwait(const unsigned char *bytes, int n, unsigned char cmd, double seconds)
{
    TxBufWaitEmpty();
    const unsigned before = DecodeReplyCount(cmd);
    const unsigned refusedBefore = stUart.uiTxRefused.load();
    NormPushTxBuf();
    for (int i = 0; i < n; ++i)
        WriteCharToTxBuf(bytes[i]);
    NormPopTxBuf();
    if (stUart.uiTxRefused.load() != refusedBefore || TxBufWaitEmpty() == 0)
        return false;
    return AwaitReply(cmd, before, seconds);
}

// The word the record keeps at file index i, from the last replies: the
// reply word of its entry in the address map. The pair reply carries an
// address before each value; the address must be the entry's.
bool RecordWord(const EeEntry &e, int k, const ReplyWords &words, unsigned *value)
{
    const int n = static_cast<int>(words.size());
    int at = e.iReplyWord + k;
    if (e.iReplyCmd == CMD_READ_EEPROM_PAIR) {
        const int addressAt = 2 * (e.iReplyWord + k);
        if (n <= addressAt + 1 || words[addressAt] != e.uiAddress + 2u * unsigned(k))
            return false;
        at = addressAt + 1;
    }
    if (at >= n)
        return false;
    *value = words[at];
    return true;
}

// ---- Writing the record into the ECU ----

// Frames of a burst: count values from file index first, each its own
// one-word frame, or all in one run frame.
struct BurstStep {
    int iFirst;
    int iCount;
    bool bRun;
};
struct Burst {
    BurstStep astSteps[4];
    int iSteps;
    double dPause;  // after the burst
};
constexpr Burst kBursts[] = {
    {{{0, 17, false}}, 1, 1.1},
    {{{17, 16, false}}, 1, 1.1},
    {{{33, 8, false}}, 1, 1.1},
    {{{41, 5, true}, {46, 5, true}, {51, 5, true}, {56, 2, false}}, 4, 1.2},
    {{{58, 8, true}, {66, 9, true}}, 2, 1.2},
    {{{75, 8, true}, {83, 9, true}}, 2, 1.2},
    {{{92, 15, true}, {107, 15, true}}, 2, 1.2},
    {{{122, 20, true}, {142, 20, true}}, 2, 1.2},
    {{{162, 12, true}, {174, 6, true}}, 2, 1.2},
    {{{180, 72, true}}, 1, 1.8},
    {{{252, 2, false}}, 1, 0.0},
};
constexpr int kBurstCount = sizeof kBursts / sizeof kBursts[0];
// After this burst the ring is awaited twice.
constexpr int kBurstWaitTwice = 8;

// Queues one burst; the caller holds the guard. False when a file index has
// no word in the map (no frame of that step is queued).
bool QueueBurst(const Burst &b, const unsigned *buf)
{
    for (int s = 0; s < b.iSteps; ++s) {
        const BurstStep &step = b.astSteps[s];
        unsigned address = 0;
        if (iEeFileAddress(step.iFirst, &address) != kEeOk)
            return false;
        if (step.bRun) {
            int words[EE_RECORD_VALUES];
            for (int k = 0; k < step.iCount; ++k)
                words[k] = static_cast<int>(buf[step.iFirst + k] & 0xFFFF);
            WriteEEPROMOneByOne(static_cast<unsigned char>(step.iCount), address, words);
            continue;
        }
        for (int k = 0; k < step.iCount; ++k) {
            if (iEeFileAddress(step.iFirst + k, &address) != kEeOk)
                return false;
            WriteEEPROMOne(address, buf[step.iFirst + k] & 0xFFFF);
        }
    }
    return true;
}

// Writes buf[0..253] into the ECU. False at the first burst that was
// refused by the ring or that the link did not send in time, or once the
// port is lost (its unsent bytes are dropped): the bursts after it are not
// queued.
bool WriteRecord(const unsigned *buf)
{
    TxBufWaitEmpty();
    for (int i = 0; i < kBurstCount; ++i) {
        if (LinkCanSend() != 1)
            return false;
        const unsigned refusedBefore = stUart.uiTxRefused.load();
        NormPushTxBuf();
        const bool queued = QueueBurst(kBursts[i], buf);
        NormPopTxBuf();
        if (!queued || stUart.uiTxRefused.load() != refusedBefore || TxBufWaitEmpty() == 0)
            return false;
        DelayWithEventProcessing(kBursts[i].dPause);
        if (i + 1 < kBurstCount && TxBufWaitEmpty() == 0)
            return false;
        if (i == kBurstWaitTwice && TxBufWaitEmpty() == 0)
            return false;
    }
    return true;
}

// A value of a settings file: a word, or a negative one as its 32-bit two's
// complement (from -32768 on); its low 16 bits are what the ECU takes.
bool FileValueUsable(unsigned v)
{
    return v <= 0xFFFFu || v >= 0xFFFF8000u;
}

// A settings file is small: 260 numbers of at most 10 digits each.
constexpr long kSettingsFileMaxBytes = 1L << 20;

}  // namespace

int iSettingsPagesRequest(void)
{
    if (LinkCanSend() != 1)
        return -1;
    for (const PageRequest &p : kPageRequests) {
        const unsigned char frame[4] = {ucMasterHeader, 0x01, p.ucCmd,
                                        static_cast<unsigned char>(ucMasterHeader + 0x01 + p.ucCmd)};
        if (!AskAndAwait(frame, 4, p.ucCmd, p.dSeconds))
            return -1;
    }
    unsigned char pair[8] = {ucMasterHeader,
                             0x05,
                             CMD_READ_EEPROM_PAIR,
                             ucUintTouCharBL(EE_GAS_OUT_MASK),
                             ucUintTouCharBH(EE_GAS_OUT_MASK),
                             ucUintTouCharBL(EE_CYLINDERS),
                             ucUintTouCharBH(EE_CYLINDERS),
                             0};
    unsigned sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += pair[i];
    pair[7] = static_cast<unsigned char>(sum);
    const bool answered = AskAndAwait(pair, 8, CMD_READ_EEPROM_PAIR, kPairSeconds);
    ProcessDrawEvents();
    return answered ? 0 : -1;
}

int iSettingsRecordFromReplies(unsigned *record)
{
    if (record == nullptr)
        return kEeErrBadArgument;
    // Each reply is taken once, so that all words of one page come from
    // one reply.
    ReplyWords words[256];
    unsigned out[EE_RECORD_VALUES];
    bool filled[EE_RECORD_VALUES] = {};
    for (int i = 0; i < iEeMapCount; ++i) {
        const EeEntry &e = astEeMap[i];
        if (e.iFileIndex == EE_NOT_IN_FILE)
            continue;
        if (e.iReplyCmd < 0 || e.iReplyCmd > 255)
            return kEeErrRange;
        ReplyWords &w = words[e.iReplyCmd];
        if (w.empty()) {
            w.resize(kReplyWords);
            const int n = DecodeReplyWords(static_cast<unsigned char>(e.iReplyCmd), w.data(),
                                           kReplyWords, nullptr);
            if (n <= 0)
                return kEeErrRange;
            w.resize(static_cast<size_t>(n));
        }
        for (int k = 0; k < e.iCount; ++k) {
            if (!RecordWord(e, k, w, &out[e.iFileIndex + k]))
                return kEeErrRange;
            filled[e.iFileIndex + k] = true;
        }
    }
    for (bool f : filled)
        if (!f)
            return kEeErrRange;
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        record[i] = out[i];
    return kEeOk;
}

int iEcuWordAt(unsigned address, unsigned *word)
{
    const EeEntry *e = pstEeFind(address);
    if (word == nullptr || e == nullptr || e->iReplyCmd < 0 || e->iReplyCmd > 255)
        return kEeErrRange;
    ReplyWords w(kReplyWords);
    const int n = DecodeReplyWords(static_cast<unsigned char>(e->iReplyCmd), w.data(), kReplyWords,
                                   nullptr);
    if (n <= 0)
        return kEeErrRange;
    w.resize(static_cast<size_t>(n));
    unsigned value = 0;
    if (!RecordWord(*e, static_cast<int>((address - e->uiAddress) / 2), w, &value))
        return kEeErrRange;
    *word = value;
    return kEeOk;
}

unsigned *uiPtrLoadOrSetParameters(unsigned *buf, unsigned char mode)
{
    if (buf == nullptr)
        return buf;
    if (mode == 1) {
        unsigned record[EE_RECORD_VALUES];
        if (iSettingsRecordFromReplies(record) != kEeOk)
            return buf;
        // The peak time and PWM duty count only where their lists hold a
        // value (the injector type "Generic"), as the page shows them.
        const int sensors = iDisplayPl[PAGE_SENSORS];
        int shown = 0;
        if (GetCtrlVal(sensors, SENSORS_PEAK_TIME, &shown) < 0)
            record[15] = 0;
        if (GetCtrlVal(sensors, SENSORS_PWM_DUTY, &shown) < 0)
            record[16] = 0;
        for (int i = 0; i < EE_RECORD_VALUES; ++i)
            buf[i] = record[i];
        return buf + EE_RECORD_VALUES;
    }
    if (mode == 2)
        return WriteRecord(buf) ? buf + EE_RECORD_VALUES : buf;
    MessagePopup(PAGES_TITLE_CHINESE, PAGES_BAD_MODE);
    return buf;
}

int iSettingsFileWrite(const char *path, unsigned *buf, int count)
{
    if (path == nullptr || buf == nullptr || count <= 0 || count > EE_FILE_ARRAY)
        return kSetFileUnwritable;
    const int padded = (count + 9) / 10 * 10;
    for (int i = count; i < padded; ++i)
        buf[i] = 0;
    const int r = ArrayToFile(path, buf, kSysDataUInt, padded, 10, kSysGroupsTogether,
                              kSysGroupsAsLines, kSysSepBlank, 10, kSysAscii);
    return r == kSysOk ? kSetFileOk : kSetFileUnwritable;
}

int iSettingsTextRead(const char *text, size_t length, unsigned *buf, int size, int *count)
{
    if ((text == nullptr && length > 0) || buf == nullptr || size < EE_RECORD_VALUES)
        return kSetFileInvalid;
    std::vector<unsigned> values(static_cast<size_t>(size), 0);
    int n = 0;
    if (TextToArray(text, length, values.data(), kSysDataUInt, size, 1, kSysGroupsTogether,
                    kSysGroupsAsLines, &n) != kSysOk ||
        n < EE_RECORD_VALUES)
        return kSetFileInvalid;
    // Only the record's values reach the ECU; the numbers after them are
    // read (and must be numbers) but their values play no part.
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        if (!FileValueUsable(values[static_cast<size_t>(i)]))
            return kSetFileInvalid;
    for (int i = 0; i < size; ++i)
        buf[i] = values[static_cast<size_t>(i)];
    if (count != nullptr)
        *count = n;
    return kSetFileOk;
}

int iSettingsFileRead(const char *path, unsigned *buf, int size, int *count)
{
    if (path == nullptr || buf == nullptr || size < EE_RECORD_VALUES)
        return kSetFileUnreadable;
    // Only a regular file of a settings file's size: never a folder, a pipe,
    // a device, or a file too large to be one.
    std::string text;
    if (ReadSmallFile(path, kSettingsFileMaxBytes, &text) != kSysOk)
        return kSetFileUnreadable;
    return iSettingsTextRead(text.data(), text.size(), buf, size, count);
}
