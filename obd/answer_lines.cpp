// The adapter's reply text as the answers to one request. A line's bytes are
// taken where they begin, behind the echo, adapter words or line noise, but
// never inside the bytes of another answer; the headers that CAN and the
// older protocols put before an answer are taken off (with the older
// protocols' check byte: a frame it does not check is line noise), and a CAN
// message spread over several lines (a byte count, then numbered lines, or
// first and consecutive frames with headers on) is put back together.
// User-interface thread.
#include "obd/obd_internal.h"

#include <cstring>
#include <string_view>
#include <strings.h>

namespace {

using Words = std::vector<std::string_view>;

// Adapter texts that neither carry an answer nor stand for a lost one.
constexpr const char *kQuietTexts[] = {"SEARCHING...", "BUS INIT: ...OK", "NO DATA"};

bool IsHex(char c)
{
    return iAscii_To_UChar(c, nullptr) == 1;
}

bool AllHex(std::string_view s)
{
    for (char c : s)
        if (!IsHex(c))
            return false;
    return !s.empty();
}

bool IsHexWord(std::string_view w, size_t digits)
{
    return w.size() == digits && AllHex(w);
}

// A byte as the decoder reads it: two characters, the second a hex digit; the
// first may be what a trouble code's first digit turns out to be.
bool IsByteWord(std::string_view w)
{
    return w.size() == 2 && IsHex(w[1]);
}

unsigned HexValue(std::string_view w)
{
    unsigned v = 0;
    for (char c : w) {
        unsigned char d = 0;
        iAscii_To_UChar(c, &d);
        v = v * 16 + d;
    }
    return v;
}

bool Same(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

Words Split(std::string_view s)
{
    Words words;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = s.find(' ', i);
        if (end == std::string_view::npos)
            end = s.size();
        words.push_back(s.substr(i, end - i));
        i = end;
    }
    return words;
}

std::string Upper(std::string_view s)
{
    std::string u(s);
    for (char &c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// The last byte of a frame of the older protocols checks the bytes before
// it: their sum (ISO 9141, KWP) or their CRC (J1850).
bool CheckByteRight(const Words &frame)
{
    unsigned sum = 0, crc = 0xFF;
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        if (!IsHexWord(frame[i], 2))
            return false;
        const unsigned b = HexValue(frame[i]);
        sum += b;
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) != 0 ? ((crc << 1) ^ 0x1D) & 0xFF : (crc << 1) & 0xFF;
    }
    const Words::value_type last = frame.back();
    if (!IsHexWord(last, 2))
        return false;
    const unsigned check = HexValue(last);
    return check == (sum & 0xFF) || check == (crc ^ 0xFF);
}

class AnswerScan {
public:
    explicit AnswerScan(unsigned char index) : request_(stOBDPIDMOD01CMD.szCmd[index])
    {
        patternLen_ = static_cast<size_t>(iObdPattern(index, pattern_));
    }

    void Line(std::string_view line);
    ObdAnswerScan Finish()
    {
        if (!open_.empty())
            result_.unreadable = true;  // the reply ended inside a message
        return result_;
    }

private:
    // A message over several lines: its unit's header (empty for numbered
    // lines), the bytes it announced, the number of its next line.
    struct Message {
        std::string unit;
        size_t size = 0;
        unsigned next = 0;
        std::vector<std::string> bytes;
    };

    bool StartsBytes(std::string_view line, size_t pos) const;
    bool Frame(std::string_view from);
    bool CanFrame(std::string_view unit, unsigned pci, const Words &rest);
    void Answer(std::string_view unit, const Words &words);
    void Open(std::string_view unit, size_t size, const Words &words);
    void Continue(std::string_view unit, unsigned number, const Words &words);
    void Add(size_t m, const Words &words);
    bool IsPattern(const Words &words) const;

    std::string_view request_;
    char pattern_[8];
    size_t patternLen_ = 0;
    std::vector<Message> open_;
    ObdAnswerScan result_;
};

void AnswerScan::Line(std::string_view line)
{
    const std::string_view t = Trim(line);
    if (t.empty() || Same(t, request_))
        return;
    for (const char *quiet : kQuietTexts)
        if (Same(t, quiet))
            return;
    // A numbered line: one hex digit and ':', maybe behind line noise.
    const size_t colon = t.find(':');
    if (colon != std::string_view::npos && colon >= 1 && IsHex(t[colon - 1]) &&
        (colon == 1 || !IsHex(t[colon - 2]))) {
        Continue("", HexValue(t.substr(colon - 1, 1)), Split(t.substr(colon + 1)));
        return;
    }
    for (size_t pos = 0; pos < line.size(); ++pos)
        if (StartsBytes(line, pos) && Frame(line.substr(pos)))
            return;
    result_.unreadable = true;
}

// True where a run of hex words begins: at the line's start, right behind the
// echo, or behind text that is not itself hex bytes, so that a 41 or 43 among
// another answer's bytes never starts one.
bool AnswerScan::StartsBytes(std::string_view line, size_t pos) const
{
    if (!IsHex(line[pos]))
        return false;
    if (pos == 0)
        return true;
    if (line.size() > request_.size() && Same(line.substr(0, request_.size()), request_)) {
        size_t after = request_.size();
        while (after < line.size() && line[after] == ' ')
            ++after;
        if (pos == after)
            return true;
    }
    const char before = line[pos - 1];
    if (IsHex(before))
        return false;
    if (before != ' ')
        return true;
    size_t end = pos - 1;
    while (end > 0 && line[end - 1] == ' ')
        --end;
    size_t start = end;
    while (start > 0 && line[start - 1] != ' ')
        --start;
    return !AllHex(line.substr(start, end - start));
}

bool AnswerScan::IsPattern(const Words &words) const
{
    std::string head;
    for (size_t i = 0; i < words.size() && head.size() < patternLen_; ++i)
        head += std::string(words[i]) + (i + 1 < words.size() ? " " : "");
    return head.size() >= patternLen_ && strncasecmp(head.data(), pattern_, patternLen_) == 0 &&
           (head.size() == patternLen_ || head[patternLen_] == ' ');
}

// Reads the bytes that begin at from: a byte count, an answer without
// headers, a CAN frame (an 11-bit or 29-bit identifier, then the frame's first
// byte) or a frame of the older protocols (three header bytes addressed to
// the tester, the answer, a checksum). False when from begins none of them.
bool AnswerScan::Frame(std::string_view from)
{
    const Words words = Split(from);
    if (words.size() == 1 && IsHexWord(words[0], 3)) {
        Open("", HexValue(words[0]), {});  // the byte count before numbered lines
        return true;
    }
    if (IsPattern(words)) {
        Answer("", words);
        return true;
    }
    size_t id = 0;
    if (words.size() >= 2 && IsHexWord(words[0], 3))
        id = 1;
    else if (words.size() >= 5 && Same(words[0], "18") && Same(words[1], "DA") &&
             Same(words[2], "F1") && IsHexWord(words[3], 2))
        id = 4;
    if (id > 0 && IsHexWord(words[id], 2)) {
        std::string unit;
        for (size_t i = 0; i < id; ++i)
            unit += std::string(words[i]) + (i + 1 < id ? " " : "");
        return CanFrame(unit, HexValue(words[id]), Words(words.begin() + id + 1, words.end()));
    }
    if (words.size() >= 5 && IsHexWord(words[0], 2) && IsHexWord(words[2], 2) &&
        (Same(words[1], "6B") || Same(words[1], "F1"))) {
        const Words data(words.begin() + 3, words.end() - 1);
        if (!IsPattern(data) || !CheckByteRight(words))
            return false;
        Answer(std::string(words[0]) + " " + std::string(words[1]) + " " + std::string(words[2]),
               data);
        return true;
    }
    return false;
}

bool AnswerScan::CanFrame(std::string_view unit, unsigned pci, const Words &rest)
{
    const unsigned low = pci & 0x0F;
    switch (pci >> 4) {
    case 0:  // single frame: its length, then the bytes (padding after them)
        if (low == 0 || rest.size() < low)
            result_.unreadable = true;
        else
            Answer(unit, Words(rest.begin(), rest.begin() + low));
        return true;
    case 1:  // first frame: twelve bits of length, then the first bytes
        if (rest.empty() || !IsHexWord(rest[0], 2))
            result_.unreadable = true;
        else
            Open(unit, (low << 8) | HexValue(rest[0]), Words(rest.begin() + 1, rest.end()));
        return true;
    case 2:  // consecutive frame: its number modulo 16
        Continue(unit, low, rest);
        return true;
    default:
        result_.unreadable = true;
        return true;
    }
}

void AnswerScan::Answer(std::string_view unit, const Words &words)
{
    if (!IsPattern(words)) {
        result_.unreadable = true;  // a reply to another request
        return;
    }
    ObdAnswer a;
    a.unit = Upper(unit);
    const size_t patternWords = patternLen_ > 2 ? 2 : 1;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i >= patternWords && !IsByteWord(words[i]))
            result_.unreadable = true;
        a.text += std::string(words[i]) + (i + 1 < words.size() ? " " : "");
    }
    result_.answers.push_back(std::move(a));
}

// A byte count line opens a message with no bytes yet, a first frame with its
// own: the number of the next line follows from that.
void AnswerScan::Open(std::string_view unit, size_t size, const Words &words)
{
    const std::string u = Upper(unit);
    for (size_t m = 0; m < open_.size(); ++m) {
        if (open_[m].unit == u) {
            result_.unreadable = true;  // the one before never ended
            open_.erase(open_.begin() + static_cast<long>(m));
            break;
        }
    }
    Message msg;
    msg.unit = u;
    msg.size = size;
    open_.push_back(std::move(msg));
    Add(open_.size() - 1, words);
}

void AnswerScan::Continue(std::string_view unit, unsigned number, const Words &words)
{
    const std::string u = Upper(unit);
    for (size_t m = 0; m < open_.size(); ++m) {
        if (open_[m].unit != u)
            continue;
        if (open_[m].next == number) {
            Add(m, words);
            return;
        }
        open_.erase(open_.begin() + static_cast<long>(m));
        break;
    }
    result_.unreadable = true;  // a line missing, or one without its start
}

void AnswerScan::Add(size_t m, const Words &words)
{
    Message &msg = open_[m];
    for (std::string_view w : words) {
        if (!IsByteWord(w)) {
            result_.unreadable = true;
            open_.erase(open_.begin() + static_cast<long>(m));
            return;
        }
        msg.bytes.emplace_back(w);
    }
    if (!words.empty())
        msg.next = (msg.next + 1) & 0x0F;
    if (msg.bytes.size() < msg.size)
        return;
    // The last line is padded up to its full length.
    const Words bytes(msg.bytes.begin(), msg.bytes.begin() + static_cast<long>(msg.size));
    const std::string unit = msg.unit;
    Answer(unit, bytes);
    open_.erase(open_.begin() + static_cast<long>(m));
}

}  // namespace

ObdAnswerScan ObdFindAnswers(const char *rx, unsigned char index)
{
    AnswerScan scan(index % kObdCmdCount);
    // Only what the last prompt closed is complete.
    const char *end = rx != nullptr ? std::strrchr(rx, '>') : nullptr;
    for (const char *p = rx; end != nullptr && p < end;) {
        const size_t n = std::strcspn(p, "\r\n>");
        scan.Line(std::string_view(p, n));
        p += n + 1;
    }
    return scan.Finish();
}
