// Build step: turns the text catalogue (catalogue.txt) and the ring words
// (words.txt) into one C++ source with their constant tables. It refuses a
// file whose rows are malformed, whose slots do not run 1, 2, 3, ..., or
// whose texts are not UTF-8 that the GBK code page can hold; the build then
// stops with the file, line and reason.
//
//   texts_catalogue_gen catalogue.txt words.txt out.cpp
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLanguages = 11;

struct Failure {
    std::string where;
    std::string why;
};

std::vector<std::string> SplitTabs(const std::string &line)
{
    std::vector<std::string> out;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type tab = line.find('\t', start);
        const std::string::size_type n = tab == std::string::npos ? std::string::npos : tab - start;
        out.push_back(line.substr(start, n));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// A quoted text with its escapes undone.
bool Unquote(const std::string &field, std::string *text, std::string *why)
{
    if (field.size() < 2 || field.front() != '"' || field.back() != '"') {
        *why = "a text must stand in double quotes: " + field;
        return false;
    }
    text->clear();
    for (std::string::size_type i = 1; i + 1 < field.size(); ++i) {
        char c = field[i];
        if (c == '"') {
            *why = "an unescaped double quote inside a text: " + field;
            return false;
        }
        if (c != '\\') {
            text->push_back(c);
            continue;
        }
        if (i + 2 >= field.size()) {
            *why = "a backslash at the end of a text: " + field;
            return false;
        }
        char e = field[++i];
        switch (e) {
        case 'n': text->push_back('\n'); break;
        case 't': text->push_back('\t'); break;
        case '"': text->push_back('"'); break;
        case '\\': text->push_back('\\'); break;
        default: *why = std::string("unknown escape \\") + e + " in " + field; return false;
        }
    }
    return true;
}

// True when text is UTF-8 that converts to GBK without loss.
bool FitsGbk(const std::string &text)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = text;
    std::vector<char> out(in.size() * 2 + 16);
    char *ip = in.data();
    size_t il = in.size();
    char *op = out.data();
    size_t ol = out.size();
    bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
    iconv_close(cd);
    return ok;
}

// The text as a C++ string literal: UTF-8 bytes as they are, escapes for the
// rest ("?" too, so that no pair of them is read as anything else).
std::string Literal(const std::string &text)
{
    std::string s = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '\n': s += "\\n"; break;
        case '\t': s += "\\t"; break;
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case '?': s += "\\?"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                s += buf;
            } else {
                s += static_cast<char>(c);
            }
        }
    }
    return s + "\"";
}

bool IsNumber(const std::string &s)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsName(const std::string &s, const char *prefix)
{
    if (s.rfind(prefix, 0) != 0 || s.size() == std::strlen(prefix))
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// The eleven texts of fields[first..], or a reason.
bool Texts(const std::vector<std::string> &fields, size_t first, std::vector<std::string> *texts,
           std::string *why)
{
    texts->clear();
    for (size_t i = first; i < fields.size(); ++i) {
        std::string t;
        if (!Unquote(fields[i], &t, why))
            return false;
        if (!FitsGbk(t)) {
            *why = "text " + std::to_string(i - first + 1) +
                   " is not UTF-8 that GBK can hold (a missing letter is \"?\"): " + fields[i];
            return false;
        }
        texts->push_back(t);
    }
    return true;
}

const std::map<std::string, const char *> kSlotKinds = {
    {"title", "TEXT_WINDOW_TITLE"}, {"menu", "TEXT_MENU_TITLE"},   {"item", "TEXT_MENU_ITEM"},
    {"metafont", "TEXT_META_FONT"}, {"tabfont", "TEXT_TAB_FONT"},  {"tab", "TEXT_TAB_LABEL"},
    {"label", "TEXT_CTRL_LABEL"},   {"text", "TEXT_CTRL_TEXT"},    {"xname", "TEXT_X_NAME"},
    {"yname", "TEXT_Y_NAME"},       {"cell", "TEXT_TABLE_CELL"},   {"listitem", "TEXT_LIST_ITEM"},
    {"column", "TEXT_COLUMN_TITLE"}, {"tooltip", "TEXT_TOOL_TIP"},
};
const std::map<std::string, const char *> kWordKinds = {
    {"ring", "TEXT_WORD_RING"},
    {"hour", "TEXT_WORD_HOUR"},
    {"cylinder", "TEXT_WORD_CYLINDER"},
    {"message", "TEXT_WORD_MESSAGE"},
};

std::string TextList(const std::vector<std::string> &texts)
{
    std::string s = "{";
    for (size_t i = 0; i < texts.size(); ++i)
        s += (i ? ",\n      " : "") + Literal(texts[i]);
    return s + "}";
}

// One catalogue row as a TextSlot initialiser.
bool SlotRow(const std::vector<std::string> &f, int expectedSlot, std::string *out,
             std::string *why)
{
    if (f.size() != 5 + kLanguages) {
        *why = "a slot row has 5 fields and 11 texts, this one " + std::to_string(f.size()) +
               " fields";
        return false;
    }
    if (!IsNumber(f[0]) || std::stoi(f[0]) != expectedSlot) {
        *why = "slot " + f[0] + " where slot " + std::to_string(expectedSlot) + " belongs";
        return false;
    }
    auto kind = kSlotKinds.find(f[1]);
    if (kind == kSlotKinds.end()) {
        *why = "unknown kind " + f[1];
        return false;
    }
    std::string panel;
    if (f[2] == "MENUBAR")
        panel = "TEXT_MENU_BAR";
    else if (IsName(f[2], "PNL_"))
        panel = f[2];
    else {
        *why = "unknown panel " + f[2];
        return false;
    }
    std::string target;
    if (f[3] == "-")
        target = "0";
    else if (f[3] == "TABCTRL")
        target = "TEXT_TAB_CONTROL";
    else if (IsNumber(f[3]) || IsName(f[3], "MENU_"))
        target = f[3];
    else {
        *why = "unknown target " + f[3];
        return false;
    }
    std::string arg1 = "0", arg2 = "0";
    const std::string &a = f[4];
    if (f[1] == "cell") {
        std::string::size_type comma = a.find(',');
        if (comma == std::string::npos || !IsNumber(a.substr(0, comma)) ||
            !IsNumber(a.substr(comma + 1))) {
            *why = "a cell needs column,row: " + a;
            return false;
        }
        arg1 = a.substr(0, comma);
        arg2 = a.substr(comma + 1);
    } else if (f[1] == "column" || f[1] == "listitem") {
        if (!IsNumber(a)) {
            *why = "a " + f[1] + " needs a number: " + a;
            return false;
        }
        arg1 = a;
    } else if (a != "-") {
        *why = "a " + f[1] + " takes no argument: " + a;
        return false;
    }
    std::vector<std::string> texts;
    if (!Texts(f, 5, &texts, why))
        return false;
    *out = "    {" + f[0] + ", " + kind->second + ", " + panel + ", " + target + ", " + arg1 +
           ", " + arg2 + ",\n     " + TextList(texts) + "},\n";
    return true;
}

bool WordRow(const std::vector<std::string> &f, std::string *out, std::string *why)
{
    if (f.size() != 4 + kLanguages) {
        *why = "a word row has 4 fields and 11 texts, this one " + std::to_string(f.size()) +
               " fields";
        return false;
    }
    auto kind = kWordKinds.find(f[0]);
    if (kind == kWordKinds.end()) {
        *why = "unknown kind " + f[0];
        return false;
    }
    std::string panel = f[1] == "-" ? "0" : f[1];
    if (f[1] != "-" && !IsName(f[1], "PNL_")) {
        *why = "unknown panel " + f[1];
        return false;
    }
    std::string control = f[2] == "-" ? "0" : f[2];
    std::string value = f[3] == "-" ? "0" : f[3];
    if ((f[2] != "-" && !IsNumber(f[2])) || (f[3] != "-" && !IsNumber(f[3]))) {
        *why = "control and value are numbers or -";
        return false;
    }
    std::vector<std::string> texts;
    if (!Texts(f, 4, &texts, why))
        return false;
    *out = "    {" + std::string(kind->second) + ", " + panel + ", " + control + ", " + value +
           ",\n     " + TextList(texts) + "},\n";
    return true;
}

// Reads the rows of a data file (comment lines start with "#").
bool ReadRows(const char *path, std::vector<std::pair<int, std::string>> *rows, Failure *fail)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *fail = {path, std::strerror(errno)};
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            *fail = {std::string(path) + ":" + std::to_string(number), "CR LF line end"};
            return false;
        }
        if (line.empty() || line[0] == '#')
            continue;
        rows->emplace_back(number, line);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: texts_catalogue_gen catalogue.txt words.txt out.cpp\n";
        return 2;
    }
    Failure fail;
    std::vector<std::pair<int, std::string>> slots, words;
    if (!ReadRows(argv[1], &slots, &fail) || !ReadRows(argv[2], &words, &fail)) {
        std::cerr << fail.where << ": " << fail.why << "\n";
        return 1;
    }

    std::ostringstream src;
    src << "// Generated from texts/catalogue.txt and texts/words.txt. Do not edit.\n"
           "#include \"texts/texts.h\"\n\n#include \"common/ids.h\"\n\n"
           "constexpr TextSlot TextCatalogue[TEXT_SLOT_COUNT] = {\n";
    int slot = 0;
    for (const auto &[number, line] : slots) {
        std::string row, why;
        if (!SlotRow(SplitTabs(line), ++slot, &row, &why)) {
            std::cerr << argv[1] << ":" << number << ": " << why << "\n";
            return 1;
        }
        src << row;
    }
    src << "};\nstatic_assert(TEXT_SLOT_COUNT == " << slot
        << ", \"the catalogue file holds TEXT_SLOT_COUNT slots\");\n\n";
    src << "constexpr TextWord TextWords[] = {\n";
    for (const auto &[number, line] : words) {
        std::string row, why;
        if (!WordRow(SplitTabs(line), &row, &why)) {
            std::cerr << argv[2] << ":" << number << ": " << why << "\n";
            return 1;
        }
        src << row;
    }
    src << "};\nconstexpr int iTextWordCount = " << words.size() << ";\n";

    const std::string tmp = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << src.str();
        if (!out.flush()) {
            std::cerr << tmp << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) {
        std::cerr << argv[3] << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    return 0;
}
