// The settings file "Zorv-IV.ini": built-in defaults overlaid by the file.
#include "platform/sys/settings.h"

#include "platform/sys/internal.h"
#include "platform/sys/sys.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

// Common desktop programs for the Tools menu, in order of preference.
static const char *const kCalculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc",
                                           "xcalc"};
static const char *const kTextEditors[] = {"gnome-text-editor", "gedit", "mousepad", "kate",
                                           "pluma", "xed"};
static const char *const kPaintPrograms[] = {"kolourpaint", "pinta", "mtpaint", "gimp"};

// Accepts a regular file that the user may execute. An empty PATH element stands for the current
// folder, and without PATH nothing is found.
static bool SysInPath(const char *program)
{
    const char *path = getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    // The comparison includes the size so that a trailing colon yields one more, empty element.
    // For "/bin:" the second round starts at 5, equal to the size, and looks in the current
    // folder.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + program;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Returns a one-word argument vector. When no candidate is installed the first is returned anyway,
// so the vector is not empty and the first name in each list is both the favourite and the
// fallback.
template <std::size_t N>
static std::vector<std::string> SysFirstInstalled(const char *const (&candidates)[N])
{
    for (const char *program : candidates)
        if (SysInPath(program)) return {program};
    return {candidates[0]};
}

// Searches PATH for the three tools on each call, so the result depends on the environment at that
// moment.
ZorvSettings ZorvSettingsDefaults(void)
{
    ZorvSettings s;
    s.webAddress[0] = "https://www.zorv-gas.example/";
    s.webAddress[1] = "https://www.zorv-gas.example/support/";
    s.calculator = SysFirstInstalled(kCalculators);
    s.textEditor = SysFirstInstalled(kTextEditors);
    s.paint = SysFirstInstalled(kPaintPrograms);
    s.manualChinese = "软件使用说明书V3.0-01.chm";
    s.manualOther = "Software Manual V3.0-01.chm";
    s.firmwareMask = 0xA5;
    s.flasherBaud = 115200;
    return s;
}

static std::string SysTrim(const std::string &text)
{
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    std::size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// Removes one enclosing pair of quotes and leaves backslashes alone. A single quote character on
// its own is shorter than 2 and stays as it is.
static std::string SysUnquote(const std::string &value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Blanks separate words; "double quotes" keep blanks, with \" and \\ inside.
static bool SysSplitCommandLine(const std::string &text, std::vector<std::string> *argv)
{
    // Words are collected locally and handed over at the end, so argv keeps its old content when
    // the text is rejected.
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that a pair of quotes with nothing between them still
    // counts as an argument. The text gedit "my file" "" gives three words, the last one empty.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); i++) {
        char c = text[i];
        if (quoted) {
            // A backslash is special just before a quote or another backslash inside quotes;
            // elsewhere it is an ordinary character.
            if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                word.push_back(text[++i]);
            else if (c == '"') quoted = false;
            else word.push_back(c);
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            // A quote can open in the middle of a word and does not end it: my" "file becomes the
            // one word my file.
            if (c == '"') quoted = true;
            else word.push_back(c);
        }
    }
    if (quoted) return false;
    if (inWord) words.push_back(word);
    // The first word names the program, so it may not be empty, though later arguments may.
    if (words.empty() || words[0].empty()) return false;
    *argv = words;
    return true;
}

// A whole decimal (or, with allowHex, 0x hexadecimal) number within [min, max].
static bool SysParseNumber(const std::string &text, long min, long max, bool allowHex, long *out)
{
    // The length limit bounds the value before conversion; 12 characters are ample for the ranges
    // that callers ask for.
    if (text.empty() || text.size() > 12) return false;
    // A bare "0x" is not taken as hexadecimal and then fails on the x. Decimal text is converted
    // with base 10, so "010" means 10 and not octal 8.
    bool hex = allowHex && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // strtol by itself would accept leading blanks, a sign and trailing text. Checking each
    // character first rules these out, so negative numbers are refused as well.
    for (std::size_t i = hex ? 2 : 0; i < text.size(); i++)
        if (!(hex ? isxdigit(static_cast<unsigned char>(text[i]))
                  : isdigit(static_cast<unsigned char>(text[i]))))
            return false;
    // strtol sets errno on overflow but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    long value = strtol(text.c_str(), nullptr, hex ? 16 : 10);
    if (errno != 0 || value < min || value > max) return false;
    *out = value;
    return true;
}

// Applies one entry; returns the reason it cannot be used, or "" when used.
static std::string SysApplyEntry(ZorvSettings *s, const std::string &section,
                                 const std::string &key, const std::string &raw)
{
    // Most sections use the value without its outer quotes. The tools section splits raw instead,
    // because there the quotes mark words: stripping "a b" "c d" first would leave a b" "c d and
    // join the wrong parts.
    std::string value = SysUnquote(raw);
    if (section == "com") {
        long port;
        // The prefix may be in either case and the rest must be a number from 1 to
        // ZORV_SETTINGS_MAX_COM, so "com7" and "COM07" both mean port 7. The size test ensures at
        // least one character after the prefix.
        if (key.size() < 4 || strncasecmp(key.c_str(), "com", 3) != 0 ||
            !SysParseNumber(key.substr(3), 1, ZORV_SETTINGS_MAX_COM, false, &port))
            return "unknown entry '" + key + "' in [com] (COM1 to COM99)";
        if (value.empty() || value[0] != '/') return "the device of " + key + " must be an absolute path";
        // The port number is the index itself, with no shift by one. A repeated entry replaces the
        // earlier one.
        s->comDevice[port] = value;
        return "";
    }
    if (section == "web") {
        int which = strcasecmp(key.c_str(), "address1") == 0   ? 0
                    : strcasecmp(key.c_str(), "address2") == 0 ? 1
                                                               : -1;
        if (which < 0) return "unknown entry '" + key + "' in [web] (address1, address2)";
        // The comparison covers just the scheme and ignores case; the rest of the address is
        // stored as written.
        if (strncasecmp(value.c_str(), "http://", 7) != 0 &&
            strncasecmp(value.c_str(), "https://", 8) != 0)
            return "a web address must start with http:// or https://";
        s->webAddress[which] = value;
        return "";
    }
    if (section == "tools") {
        std::vector<std::string> *target = strcasecmp(key.c_str(), "calculator") == 0 ? &s->calculator
                                           : strcasecmp(key.c_str(), "text_editor") == 0 ? &s->textEditor
                                           : strcasecmp(key.c_str(), "paint") == 0       ? &s->paint
                                                                                         : nullptr;
        if (!target) return "unknown entry '" + key + "' in [tools] (calculator, text_editor, paint)";
        std::vector<std::string> argv;
        // Splitting into a local vector keeps the earlier program in place when the command line
        // is refused.
        if (!SysSplitCommandLine(raw, &argv)) return "no program, or a quote left open";
        *target = argv;
        return "";
    }
    if (section == "help") {
        std::string *target = strcasecmp(key.c_str(), "manual_chinese") == 0 ? &s->manualChinese
                              : strcasecmp(key.c_str(), "manual_other") == 0 ? &s->manualOther
                                                                             : nullptr;
        if (!target) return "unknown entry '" + key + "' in [help] (manual_chinese, manual_other)";
        if (value.empty()) return "empty file name";
        *target = value;
        return "";
    }
    if (section == "update") {
        long number;
        if (strcasecmp(key.c_str(), "firmware_mask") == 0) {
            if (!SysParseNumber(value, 0, 255, true, &number)) return "firmware_mask must be 0 to 255";
            // The range check above makes the cast to 8 bits lossless.
            s->firmwareMask = static_cast<uint8_t>(number);
            return "";
        }
        if (strcasecmp(key.c_str(), "flasher_baud") == 0) {
            if (!SysParseNumber(value, 50, 4000000, false, &number))
                return "flasher_baud must be a whole number from 50 to 4000000";
            s->flasherBaud = number;
            return "";
        }
        return "unknown entry '" + key + "' in [update] (firmware_mask, flasher_baud)";
    }
    return "unknown section";
}

// Sends the message to stderr and also keeps it in problems, in the form path:line: reason. The
// kept list reaches the caller only if the whole load succeeds, since s is a working copy until
// then.
static void SysReport(ZorvSettings *s, const std::string &path, int line, const std::string &why)
{
    std::string text = path + ":" + std::to_string(line) + ": " + why;
    fprintf(stderr, "%s\n", text.c_str());
    s->problems.push_back(text);
}

// Fills *out with the defaults before trying the file, so each failure except a null out leaves
// usable settings. Faulty lines are not failures: they are reported, the setting keeps its
// previous value, and the result is still kSysOk.
int ZorvSettingsLoadFrom(const std::string &path, ZorvSettings *out)
{
    if (!out) return kSysErrBadArgument;
    const ZorvSettings defaults = ZorvSettingsDefaults();
    *out = defaults;
    if (path.empty()) return kSysErrBadArgument;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SysStatusFromErrno(errno);
    struct stat st;
    // A folder can be opened for reading too, so the type is checked on the descriptor before a
    // stream is built on it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kSysErrNotRegular;
    }
    FILE *f = fdopen(fd, "r");
    if (!f) {
        close(fd);
        return kSysErrNoResources;
    }
    // Entries go into a separate copy, so a read error halfway through cannot leave *out partly
    // changed.
    ZorvSettings s = defaults;
    s.source = path;
    static const char *const kSections[] = {"com", "web", "tools", "help", "update"};
    std::string section;      // "" before the first header
    // Together with section this gives three cases: no section yet, where each entry is reported;
    // an unknown one, where the header alone is reported; and a known one, where entries are
    // applied.
    bool sectionKnown = false;
    char *line = nullptr;
    std::size_t capacity = 0;
    int number = 0;
    // getline allocates the buffer and enlarges it as needed, so lines have no fixed limit. The
    // same buffer serves every round and is freed once after the loop.
    while (getline(&line, &capacity, f) >= 0) {
        number++;
        std::string text = line;
        // Some editors start a text file with a byte-order mark. Left in place, it would hide a
        // header or comment sign on the first line.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        text = SysTrim(text);
        // Comments take a whole line. A ; or # after a value belongs to that value.
        if (text.empty() || text[0] == ';' || text[0] == '#') continue;
        if (text[0] == '[') {
            if (text.back() != ']') {
                SysReport(&s, path, number, "a section header must end with ']'");
                // Forgetting the previous section keeps the entries below a broken header from
                // being applied to it.
                section.clear();
                sectionKnown = false;
                continue;
            }
            // Blanks inside the brackets and letter case do not matter: "[ Web ]" becomes "web",
            // the form that SysApplyEntry compares with.
            section = SysTrim(text.substr(1, text.size() - 2));
            for (char &c : section) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            sectionKnown = false;
            for (const char *known : kSections) sectionKnown |= section == known;
            if (!sectionKnown) SysReport(&s, path, number, "unknown section [" + section + "]");
            continue;
        }
        // The first equals sign divides the line, so a value such as a web address with a query
        // may contain more of them.
        std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            SysReport(&s, path, number, "not a [section], name = value or comment line");
            continue;
        }
        std::string key = SysTrim(text.substr(0, equals));
        std::string value = SysTrim(text.substr(equals + 1));
        if (key.empty()) {
            SysReport(&s, path, number, "an entry needs a name before '='");
            continue;
        }
        if (section.empty()) {
            SysReport(&s, path, number, "entry '" + key + "' stands before any [section]");
            continue;
        }
        if (!sectionKnown) continue;  // its header was reported
        // The order of the file counts: entries take effect one by one, and a later valid entry
        // for the same name overrides an earlier one.
        std::string why = SysApplyEntry(&s, section, key, value);
        if (!why.empty()) SysReport(&s, path, number, why);
    }
    // getline returns -1 for a read error as well as for the end of the file. The error flag has
    // to be read before fclose ends the stream.
    bool failed = ferror(f);
    free(line);
    fclose(f);
    if (failed) return kSysErrIo;  // *out still holds the defaults
    *out = std::move(s);
    return kSysOk;
}

// Looks beside the program first and then in the user's configuration folder. The first file that
// loads supplies the settings, and the two are not merged.
static ZorvSettings SysLoadSettings(void)
{
    std::string beside = GetProjectDir();
    std::string candidates[2];
    if (!beside.empty()) candidates[0] = beside + "/" ZORV_SETTINGS_FILE_NAME;
    std::string config = SysConfigHome();
    if (!config.empty()) candidates[1] = config + "/zorv-iv/" ZORV_SETTINGS_FILE_NAME;
    ZorvSettings settings;
    for (const std::string &path : candidates) {
        // A candidate stays empty when its folder could not be determined.
        if (path.empty()) continue;
        int status = ZorvSettingsLoadFrom(path, &settings);
        if (status == kSysOk) return settings;
        // A missing file is normal and passes silently. Other failures are printed, and the search
        // goes on with the next candidate.
        if (status != kSysErrNotFound)
            fprintf(stderr, "%s: cannot be read (%s); using the built-in settings\n",
                    path.c_str(), SysErrorText(status));
    }
    return ZorvSettingsDefaults();
}

const ZorvSettings &ZorvSettingsGet(void)
{
    // A local static is initialised once, even when several threads make the first call together.
    // Later edits to the file therefore have no effect until the program restarts, and callers
    // share one constant object.
    static const ZorvSettings settings = SysLoadSettings();
    return settings;
}
