/*
 * Pop-ups, serial frames, settings files and program start-up are brought here into a form that a
 * test can script and compare. Responder is hooked into the UI test driver, records the pop-ups it
 * is handed and answers them from the queue that Script fills; the query functions read that state
 * back under one mutex. WordFrame and RunFrame build the bytes that tests look for in the fake
 * ECU's log through Writes and RunUntilReceived. EnterPage needs a finished SetUp, because it
 * waits for a decoded reply from the running ECU.
 */
#include "tests/pages/pages_support.h"

#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/shell/shell_support.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace pagestest {
namespace {

// Guards the queue, the history and the counter below. std::mutex is not recursive, so a function
// holding it must not call another one here that locks it.
std::mutex gMx;
std::deque<Answer> gAnswers;
std::vector<Shown> gShown;
int gUnexpected = 0;

int Responder(void *, const UiPopupRequest *rq, UiPopupReply *reply)
{
    std::lock_guard<std::mutex> lk(gMx);
    Shown s{rq->kind, rq->title, rq->message, {}};
    for (const char *b : rq->buttons)
        if (b != nullptr)
            s.buttons.emplace_back(b);
    gShown.push_back(s);
    // Result 0 with empty text is the reply for messages and for pop-ups that do not match the
    // script, so it is set before both early returns.
    reply->result = 0;
    reply->text[0] = '\0';
    if (rq->kind == UI_POPUP_MESSAGE)
        return 0;
    // A mismatch leaves the front answer queued: with a file answer waiting, a confirm pop-up gets
    // result 0, raises gUnexpected, and AnswersLeft stays at 1.
    if (gAnswers.empty() || gAnswers.front().kind != rq->kind) {
        ++gUnexpected;
        return 0;
    }
    const Answer a = gAnswers.front();
    gAnswers.pop_front();
    reply->result = a.result;
    std::snprintf(reply->text, sizeof reply->text, "%s", a.text.c_str());
    return 0;
}

}  // namespace

void Script(const std::vector<Answer> &answers)
{
    std::lock_guard<std::mutex> lk(gMx);
    // Leftover answers are replaced, not appended to; the history and the unexpected count stay
    // until ClearShown.
    gAnswers.assign(answers.begin(), answers.end());
}

std::vector<Shown> ShownPopups()
{
    std::lock_guard<std::mutex> lk(gMx);
    return gShown;
}

void ClearShown()
{
    std::lock_guard<std::mutex> lk(gMx);
    gShown.clear();
    gUnexpected = 0;
}

int Unexpected()
{
    std::lock_guard<std::mutex> lk(gMx);
    return gUnexpected;
}

size_t AnswersLeft()
{
    std::lock_guard<std::mutex> lk(gMx);
    return gAnswers.size();
}

std::string LastMessage()
{
    std::lock_guard<std::mutex> lk(gMx);
    for (auto it = gShown.rbegin(); it != gShown.rend(); ++it)
        if (it->kind == UI_POPUP_MESSAGE)
            return it->message;
    return "";
}

std::vector<zorvtest::FakeEcuFrame> Writes(const zorvtest::FakeEcu &ecu, size_t from)
{
    std::vector<zorvtest::FakeEcuFrame> out;
    const std::vector<zorvtest::FakeEcuFrame> log = ecu.received();
    for (size_t i = from; i < log.size(); ++i)
        if (log[i].cmd() == CMD_WRITE_EEPROM_WORD || log[i].cmd() == CMD_WRITE_EEPROM_BLOCK)
            out.push_back(log[i]);
    return out;
}

namespace {

// Appends the low byte of the sum of the bytes so far. F0 01 2D adds up to 0x11E, so 1E is
// appended.
Bytes Framed(Bytes f)
{
    unsigned sum = 0;
    for (uint8_t b : f)
        sum += b;
    f.push_back(static_cast<uint8_t>(sum));
    return f;
}

}  // namespace

// Address and value go low byte first, and the 05 counts the command and the four bytes after it.
// Value 3781 (0x0EC5) at 0xF04A gives F0 05 6A 4A F0 C5 0E with checksum 6C.
Bytes WordFrame(unsigned address, unsigned value)
{
    return Framed({0xF0, 0x05, 0x6A, uint8_t(address), uint8_t(address >> 8), uint8_t(value),
                   uint8_t(value >> 8)});
}

// The length byte covers the command, the word count, the two address bytes and two bytes per
// value. It has to fit in one byte, so a run can hold at most 125 values; the longest run in
// kLoadBursts has 72 and gives 148.
Bytes RunFrame(unsigned address, const std::vector<unsigned> &values)
{
    Bytes f = {0xF0, uint8_t(2 * values.size() + 4), 0x6C, uint8_t(values.size()),
               uint8_t(address), uint8_t(address >> 8)};
    for (unsigned v : values) {
        f.push_back(uint8_t(v));
        f.push_back(uint8_t(v >> 8));
    }
    return Framed(f);
}

bool RunUntil(const std::function<bool()> &pred, double seconds)
{
    return shelltest::RunUntil(pred, seconds);
}

bool RunUntilReceived(const zorvtest::FakeEcu &ecu, size_t from, const Bytes &frame,
                      double seconds)
{
    return RunUntil(
        [&] {
            const std::vector<zorvtest::FakeEcuFrame> log = ecu.received();
            for (size_t i = from; i < log.size(); ++i)
                if (log[i].bytes == frame)
                    return true;
            return false;
        },
        seconds);
}

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::vector<unsigned long long>> FileLines(const std::string &path)
{
    std::vector<std::vector<unsigned long long>> lines;
    std::istringstream in(ReadText(path));
    std::string line;
    // A blank line yields an empty entry, so line counts stay true. Within a line, reading stops
    // at the first word that is not a number.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<unsigned long long> values;
        unsigned long long v;
        while (words >> v)
            values.push_back(v);
        lines.push_back(values);
    }
    return lines;
}

std::string SettingsText(const std::vector<unsigned long long> &values)
{
    std::string text;
    char field[32];
    for (size_t i = 0; i < values.size(); ++i) {
        std::snprintf(field, sizeof field, "%10llu", values[i]);
        text += field;
        // The line ends after indexes 25, 51 and so on, and after the last value even when its
        // line is short.
        text += (i % 26 == 25 || i + 1 == values.size()) ? "\n" : " ";
    }
    return text;
}

unsigned RecordAddress(int index)
{
    unsigned address = 0;
    // EXPECT_EQ is used because a fatal assertion cannot stand in a function that returns a value;
    // after a failure the caller still gets an address.
    EXPECT_EQ(iEeFileAddress(index, &address), kEeOk) << index;
    return address;
}

Scratch::Scratch()
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zorv-pages-test-XXXXXX";
    const char *d = mkdtemp(pattern);
    path_ = d != nullptr ? d : "/tmp";
}

Scratch::~Scratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> Scratch::Names() const
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto &e : std::filesystem::directory_iterator(path_, ignored))
        names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order; sorting lets tests compare against a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

void LinkedProgram::SetUp()
{
    shelltest::Reset(1366, 768, "\x01");
    // The responder and an empty script are in place before StartUp, so a pop-up during start-up
    // is answered instead of waiting for a user.
    UiTestSetPopupResponder(Responder, nullptr);
    Script({});
    ClearShown();
    ASSERT_TRUE(ecu_.start(1));
    ASSERT_EQ(shelltest::StartUp(), 0);
    ASSERT_TRUE(shelltest::RunUntilStarted());
    ASSERT_TRUE(RunUntil([] { return stTreadComTxRxTask.ucRun.load() == 1; }));
    ucLanguage.store(LANG_ENGLISH);
    // Drops what start-up showed or counted as unexpected, so a test sees its own pop-ups.
    ClearShown();
}

void LinkedProgram::TearDown()
{
    ecu_.setListener(nullptr);
    ucComTxRxTask_Wait.store(0);
    shelltest::ShutDown();
    // The responder goes after ShutDown, which may still show pop-ups, and the ECU stops last,
    // once the program has ended.
    UiTestSetPopupResponder(nullptr, nullptr);
    ecu_.stop();
}

void LinkedProgram::EnterPage(int pageIndex, unsigned char replyCmd)
{
    const int page = iDisplayPl[pageIndex];
    // Taken before the tab is selected; read later, it could already include the reply, and the
    // wait below would time out.
    const unsigned before = DecodeReplyCount(replyCmd);
    EasyTab_SetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_VISIBLE, 1);
    ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, page), kUiOk);
    ASSERT_TRUE(RunUntil([&] { return DecodeReplyCount(replyCmd) > before; }))
        << "no page reply " << int(replyCmd);
    // The poll's handshake of the page has ended: no page request follows.
    ASSERT_TRUE(RunUntil([] { return stUart.ucPageWait.load() == 0; }));
}

// The steps cover file indexes 0 to 253 once each. Addresses do not always follow file order:
// index 2 goes to 0xF00A and index 3 to 0xF008. In a run they rise by 2 per value, so {46, 5,
// 0xF050, true} puts indexes 46 to 50 at 0xF050 to 0xF058.
const std::vector<std::vector<LoadStep>> kLoadBursts = {
    {{0, 1, 0xF004, false}, {1, 1, 0xF006, false}, {2, 1, 0xF00A, false}, {3, 1, 0xF008, false},
     {4, 1, 0xF2AC, false}, {5, 1, 0xF2A0, false}, {6, 1, 0xF2A2, false}, {7, 1, 0xF00C, false},
     {8, 1, 0xF00E, false}, {9, 1, 0xF010, false}, {10, 1, 0xF012, false}, {11, 1, 0xF014, false},
     {12, 1, 0xF016, false}, {13, 1, 0xF018, false}, {14, 1, 0xF01A, false}, {15, 1, 0xF01C, false},
     {16, 1, 0xF01E, false}},
    {{17, 1, 0xF022, false}, {18, 1, 0xF024, false}, {19, 1, 0xF026, false}, {20, 1, 0xF028, false},
     {21, 1, 0xF02A, false}, {22, 1, 0xF030, false}, {23, 1, 0xF02C, false}, {24, 1, 0xF02E, false},
     {25, 1, 0xF032, false}, {26, 1, 0xF034, false}, {27, 1, 0xF2A6, false}, {28, 1, 0xF2A8, false},
     {29, 1, 0xF2AE, false}, {30, 1, 0xF2B0, false}, {31, 1, 0xF2B2, false}, {32, 1, 0xF2BE, false}},
    {{33, 1, 0xF038, false}, {34, 1, 0xF03A, false}, {35, 1, 0xF03C, false}, {36, 1, 0xF03E, false},
     {37, 1, 0xF040, false}, {38, 1, 0xF042, false}, {39, 1, 0xF2B4, false}, {40, 1, 0xF2BC, false}},
    {{41, 5, 0xF046, true}, {46, 5, 0xF050, true}, {51, 5, 0xF05A, true}, {56, 1, 0xF20A, false},
     {57, 1, 0xF20C, false}},
    {{58, 8, 0xF0F4, true}, {66, 9, 0xF104, true}},
    {{75, 8, 0xF118, true}, {83, 9, 0xF128, true}},
    {{92, 15, 0xF210, true}, {107, 15, 0xF22E, true}},
    {{122, 20, 0xF24E, true}, {142, 20, 0xF276, true}},
    {{162, 12, 0xF13E, true}, {174, 6, 0xF156, true}},
    {{180, 72, 0xF162, true}},
    {{252, 1, 0xF2A4, false}, {253, 1, 0xF1F6, false}},
};
// Seconds, one entry per burst of kLoadBursts, so the two lists must keep the same length. The
// last is 0 because no burst follows.
const std::vector<double> kLoadPauses = {1.1, 1.1, 1.1, 1.2, 1.2, 1.2, 1.2, 1.2, 1.2, 1.8, 0};

// The file must hold a value for each index the burst names, since indexing is unchecked. Values
// are cut to their low 16 bits, the size of an EEPROM word. Burst 9 gives a single frame with
// values 180 to 251.
std::vector<Bytes> LoadBurstFrames(size_t burst, const std::vector<unsigned long long> &file)
{
    std::vector<Bytes> frames;
    for (const LoadStep &s : kLoadBursts[burst]) {
        if (!s.run) {
            frames.push_back(WordFrame(s.address, static_cast<unsigned>(file[s.first] & 0xFFFF)));
            continue;
        }
        std::vector<unsigned> values;
        for (int k = 0; k < s.count; ++k)
            values.push_back(static_cast<unsigned>(file[s.first + k] & 0xFFFF));
        frames.push_back(RunFrame(s.address, values));
    }
    return frames;
}

}  // namespace pagestest
