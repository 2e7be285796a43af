// The trouble-code file "OBD_ERRORCOD.txt" beside the program: one line per
// code, the code first, then its explanation. Loaded whole at the first
// lookup and kept; lines are shown as UTF-8, a line that is not valid UTF-8
// being read as GBK (the code page of the files in the field). User-interface
// thread.
#include "obd/obd_internal.h"

#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char *kCodeFileName = "OBD_ERRORCOD.txt";

std::string szCodeText;
unsigned char ucCodeFileLoaded = 0;
std::string gCodeFileDir;  // empty: the program folder

bool IsAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of the UTF-8 character at s (n bytes left), 0 when it is not one.
size_t Utf8CharLen(const unsigned char *s, size_t n)
{
    if (s[0] < 0x80)
        return 1;
    size_t len;
    unsigned min;
    unsigned cp;
    if ((s[0] & 0xE0) == 0xC0) {
        len = 2, min = 0x80, cp = s[0] & 0x1F;
    } else if ((s[0] & 0xF0) == 0xE0) {
        len = 3, min = 0x800, cp = s[0] & 0x0F;
    } else if ((s[0] & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, cp = s[0] & 0x07;
    } else {
        return 0;
    }
    if (n < len)
        return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool IsUtf8(const char *s, size_t n)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s);
    for (size_t i = 0; i < n;) {
        size_t len = Utf8CharLen(u + i, n - i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

// Copies whole UTF-8 characters of s while they fit outSize - 1 bytes.
void CopyUtf8(const char *s, size_t n, char *out, size_t outSize)
{
    const auto *u = reinterpret_cast<const unsigned char *>(s);
    size_t used = 0;
    for (size_t i = 0; i < n;) {
        size_t len = Utf8CharLen(u + i, n - i);
        if (used + len > outSize - 1)
            break;
        std::memcpy(out + used, s + i, len);
        used += len;
        i += len;
    }
    out[used] = '\0';
}

// GBK to UTF-8 through iconv; a byte that starts no GBK character becomes
// "?". Stops at the last whole character that fits outSize - 1 bytes.
void CopyFromGbk(const char *s, size_t n, char *out, size_t outSize)
{
    char *dst = out;
    size_t dstLeft = outSize - 1;
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: ASCII as it stands, every other byte "?".
        for (size_t i = 0; i < n && dstLeft > 0; ++i, --dstLeft)
            *dst++ = static_cast<unsigned char>(s[i]) < 0x80 ? s[i] : '?';
        *dst = '\0';
        return;
    }
    char *src = const_cast<char *>(s);
    size_t srcLeft = n;
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG || dstLeft == 0)
            break;
        // EILSEQ, or EINVAL for a lead byte cut off at the line's end.
        *dst++ = '?';
        --dstLeft;
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    *dst = '\0';
}

}  // namespace

int ObdFindCodeIn(const char *text, size_t size, const char *code, char *out, size_t outSize)
{
    if (text == nullptr || code == nullptr || *code == '\0' || out == nullptr || outSize == 0)
        return 0;
    const size_t codeLen = std::strlen(code);
    size_t start = size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;  // UTF-8 mark
    while (start < size) {
        const char *lf = static_cast<const char *>(std::memchr(text + start, '\n', size - start));
        const size_t end = lf != nullptr ? static_cast<size_t>(lf - text) : size;
        const size_t after = start + codeLen;
        if (after <= end && std::memcmp(text + start, code, codeLen) == 0 &&
            (after == end || !IsAlnum(text[after]))) {
            size_t lineEnd = end;
            if (lineEnd > start && text[lineEnd - 1] == '\r')
                --lineEnd;
            const char *line = text + start;
            const size_t n = lineEnd - start;
            if (IsUtf8(line, n))
                CopyUtf8(line, n, out, outSize);
            else
                CopyFromGbk(line, n, out, outSize);
            return 1;
        }
        start = end + 1;
    }
    return 0;
}

int ObdCodeTextLoad(const char *bytes, size_t size)
{
    szCodeText.clear();
    ucCodeFileLoaded = 0;
    if (bytes == nullptr || size > kCodeFileMax)
        return bytes == nullptr ? -1 : -2;
    szCodeText.assign(bytes, size);
    ucCodeFileLoaded = 1;
    return 0;
}

void CodeFileUseDir(const char *dir)
{
    gCodeFileDir = dir != nullptr ? dir : "";
    szCodeText.clear();
    szCodeText.shrink_to_fit();
    ucCodeFileLoaded = 0;
}

int iInitCodeExplainInf(void)
{
    szCodeText.clear();
    ucCodeFileLoaded = 0;
    const std::string dir = gCodeFileDir.empty() ? GetProjectDir() : gCodeFileDir;
    if (dir.empty())
        return -1;
    const std::string path = dir + "/" + kCodeFileName;
    std::FILE *f = std::fopen(path.c_str(), "rbe");
    if (f == nullptr)
        return -1;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return -1;
    }
    if (static_cast<unsigned long long>(st.st_size) > kCodeFileMax) {
        std::fclose(f);
        return -2;
    }
    // One byte past the cap tells a file that grew while being read.
    std::string bytes;
    char chunk[65536];
    size_t got;
    while (bytes.size() <= kCodeFileMax && (got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.append(chunk, got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return -1;
    return ObdCodeTextLoad(bytes.data(), bytes.size());
}

int iFindCodeExplain(const char *code, char *out, size_t outSize)
{
    return ObdLookupCode(code, out, outSize, true);
}

int ObdLookupCode(const char *code, char *out, size_t outSize, bool tell)
{
    if (ucCodeFileLoaded == 0 && iInitCodeExplainInf() != 0 && tell)
        MessagePopup(kObdTitle, kObdCodeFileFailed);
    if (ucCodeFileLoaded == 0)
        return -1;
    return ObdFindCodeIn(szCodeText.data(), szCodeText.size(), code, out, outSize);
}
