// Which library may call which: the layers of Zorv-IV, bottom to top, and the
// flasher beside them over the platform alone. A file includes only headers of
// its own layer and those below; a library or program links only libraries of
// those layers. Every folder of code and every library has a place.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A path belongs to the layer with the longest prefix that matches it.
struct Layer {
    // Used only for the failure messages; the place of a layer is its index in kOrder.
    const char *name;
    // Each ends in a slash, so "link/" matches "link/link.h" but not a folder whose name merely
    // starts with "link".
    std::vector<std::string> prefixes;
};

// Bottom to top; each may use those before it.
const std::vector<Layer> kOrder = {
    {"platform", {"platform/"}},
    {"common", {"common/"}},
    {"mirror", {"mirror/"}},
    {"link", {"link/"}},
    {"pages", {"pages/"}},
    {"decode", {"decode/"}},
    {"texts", {"texts/"}},
    {"wave", {"wave/"}},
    {"obd", {"obd/"}},
    {"update", {"update/"}},
    {"shell", {"shell/"}},
};
// Tervane: uses the platform and nothing of Zorv-IV.
const Layer kFlasher = {"flasher", {"flasher/"}};
// Folders that hold no code of the programs.
const char *const kNotCode[] = {"tests", "bench", "cmake", "resources", "scripts", "docs"};

// Paths are made relative to this before they are matched, because the prefixes are relative to
// the source root.
const fs::path kRoot = ZORV_SOURCE_DIR;

// Index into kOrder, kFlasherIndex, or -1 when no layer matches.
constexpr int kFlasherIndex = 1000;
int LayerOf(const std::string &path)
{
    // Tries each prefix of each layer and keeps the longest match, so a deeper prefix such as
    // "link/x/" could be given to another layer than "link/" without regard to the order of the
    // table. On equal length the earlier layer stays. "link/link.h" gives 3, the index of "link"
    // in kOrder; "tests/a.h" gives -1.
    int best = -1;
    size_t bestLength = 0;
    auto consider = [&](const Layer &layer, int index) {
        for (const std::string &p : layer.prefixes)
            if (path.compare(0, p.size(), p) == 0 && p.size() > bestLength) {
                best = index;
                bestLength = p.size();
            }
    };
    for (size_t i = 0; i < kOrder.size(); ++i)
        consider(kOrder[i], static_cast<int>(i));
    consider(kFlasher, kFlasherIndex);
    return best;
}

std::string NameOf(int layer)
{
    if (layer == kFlasherIndex) return kFlasher.name;
    // Covers both -1, a path without a layer, and the -2 that LibrariesLinkDown uses for a foreign
    // target.
    if (layer < 0) return "(none)";
    return kOrder[static_cast<size_t>(layer)].name;
}

bool MayUse(int from, int to)
{
    // The flasher needs its own rule: its index of 1000 is above all the others, so the comparison
    // below would let it use every layer. Index 0 is the platform, which therefore has to stay
    // first in kOrder.
    if (from == kFlasherIndex) return to == kFlasherIndex || to == 0;
    if (to == kFlasherIndex) return false;
    // The same layer is allowed. A negative "to" would pass here as well, so callers check that
    // the target has a layer before they ask.
    return to <= from;
}

std::string Relative(const fs::path &p)
{
    // generic_string gives forward slashes on every platform, as the prefixes have them. A folder
    // comes back without a trailing slash, which callers add before LayerOf.
    return fs::relative(p, kRoot).generic_string();
}

std::string ReadFile(const fs::path &p)
{
    // A file that cannot be opened reads as an empty string, and so has no includes and no calls.
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The top-level folders that hold code of the programs.
std::vector<fs::path> CodeFolders()
{
    std::vector<fs::path> folders;
    for (const auto &entry : fs::directory_iterator(kRoot)) {
        const std::string name = entry.path().filename().string();
        // Only the start of the name is compared with "build", so "build-debug" is left out along
        // with "build".
        if (!entry.is_directory() || name.empty() || name[0] == '.' || name.rfind("build", 0) == 0)
            continue;
        bool skip = false;
        for (const char *n : kNotCode)
            skip = skip || name == n;
        // Whatever is not excluded counts as code, so a new top-level folder fails
        // EveryFolderOfCodeHasAPlace until it is entered in a layer or in kNotCode.
        if (!skip) folders.push_back(entry.path());
    }
    return folders;
}

std::vector<fs::path> FilesOf(const char *const *endings, size_t count)
{
    std::vector<fs::path> files;
    for (const fs::path &folder : CodeFolders())
        for (const auto &entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string name = entry.path().filename().string();
            for (size_t i = 0; i < count; ++i) {
                const std::string e = endings[i];
                // The size test comes first because the subtraction would wrap for a name shorter
                // than the ending. A name equal to the ending matches too, which is how
                // "CMakeLists.txt" is found.
                if (name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
                    files.push_back(entry.path());
            }
        }
    return files;
}

// A CMake call's name and its words, e.g. zorv_library(zorv_link SOURCES ... LIBS ...).
struct Call {
    std::string command;
    std::vector<std::string> words;
};

std::vector<Call> CallsIn(const std::string &text, const std::regex &command)
{
    // The expression must capture the command's name in group 1 and end with the opening
    // parenthesis, since the words are read from where the match ends. "zorv_library(a SOURCES
    // b.cpp LIBS c)" gives the command "zorv_library" and the words a, SOURCES, b.cpp, LIBS, c.
    std::vector<Call> calls;
    std::string clean;
    std::istringstream lines(text);
    // Comments are cut before the search, so a call that is commented out does not count. The
    // newline put back keeps words of neighbouring lines apart.
    for (std::string line; std::getline(lines, line);)
        clean += line.substr(0, line.find('#')) + "\n";
    for (std::sregex_iterator it(clean.begin(), clean.end(), command), end; it != end; ++it) {
        const size_t open = static_cast<size_t>(it->position(0) + it->length(0));
        const size_t close = clean.find(')', open);
        std::istringstream words(clean.substr(open, close - open));
        Call c{(*it)[1].str(), {}};
        for (std::string w; words >> w;)
            c.words.push_back(w);
        calls.push_back(c);
    }
    return calls;
}

}  // namespace

TEST(Layers, EveryFolderOfCodeHasAPlace)
{
    for (const fs::path &folder : CodeFolders())
        EXPECT_GE(LayerOf(Relative(folder) + "/"), 0)
            << Relative(folder) << "/ has no place in the order of the layers";
}

TEST(Layers, IncludesPointDown)
{
    const char *const endings[] = {".h", ".cpp"};
    // Only includes in quotes are captured; headers in angle brackets are not checked.
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    int files = 0;
    for (const fs::path &file : FilesOf(endings, 2)) {
        const std::string from = Relative(file);
        const int fromLayer = LayerOf(from);
        std::istringstream lines(ReadFile(file));
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string to = m[1].str();
            // An include may be written relative to its own file: "link.h" in link/link.cpp
            // becomes "link/link.h". Left as it is, it would match no prefix and fail.
            if (fs::exists(file.parent_path() / to)) to = Relative(file.parent_path() / to);
            const int toLayer = LayerOf(to);
            EXPECT_TRUE(toLayer >= 0 && MayUse(fromLayer, toLayer))
                << from << " (" << NameOf(fromLayer) << ") includes " << to << " ("
                << NameOf(toLayer) << ")";
        }
        ++files;
    }
    // Without this the test would pass when the walk finds no files at all.
    EXPECT_GT(files, 0);
}

TEST(Layers, LibrariesLinkDown)
{
    const char *const endings[] = {"CMakeLists.txt"};
    const std::vector<fs::path> lists = FilesOf(endings, 1);
    // zorv_library stands in both expressions because one call both defines a target and names its
    // libraries.
    const std::regex define(R"(\b(zorv_library|add_library|add_executable)\s*\()");
    const std::regex link(R"(\b(zorv_library|target_link_libraries)\s*\()");

    // Each target's layer: that of its first source named literally, else its folder's.
    std::vector<std::pair<std::string, int>> targets;
    // All targets are collected before any link is checked, as a list may link a library that a
    // later list defines.
    for (const fs::path &list : lists) {
        const std::string folder = Relative(list.parent_path()) + "/";
        for (const Call &c : CallsIn(ReadFile(list), define)) {
            if (c.words.empty()) continue;
            int layer = LayerOf(folder);
            for (size_t i = 1; i < c.words.size(); ++i) {
                const std::string &w = c.words[i];
                // A word counts as a source when it has a dot and no variable, which passes over
                // keywords such as SOURCES.
                if (w.find("${") != std::string::npos || w.find('.') == std::string::npos) continue;
                layer = LayerOf(folder + w);
                break;
            }
            targets.emplace_back(c.words[0], layer);
        }
    }
    auto layerOfTarget = [&](const std::string &name) {
        for (const auto &t : targets)
            if (t.first == name) return t.second;
        // Kept apart from -1, which marks a target of ours without a layer: -1 fails the check,
        // while a linked name with -2 is skipped.
        return -2;  // not ours (Qt, Threads, util)
    };

    int checked = 0;
    for (const fs::path &list : lists) {
        for (const Call &c : CallsIn(ReadFile(list), link)) {
            if (c.words.empty()) continue;
            const int fromLayer = layerOfTarget(c.words[0]);
            // In target_link_libraries the words after the target are taken as libraries from the
            // start, and keywords drop out as unknown targets. In zorv_library they count only
            // after LIBS or PUBLIC_LIBS, until SOURCES turns that off.
            bool inLibs = c.command == "target_link_libraries";
            for (size_t i = 1; i < c.words.size(); ++i) {
                const std::string &w = c.words[i];
                if (c.command == "zorv_library" && (w == "SOURCES" || w == "LIBS" || w == "PUBLIC_LIBS")) {
                    inLibs = w != "SOURCES";
                    continue;
                }
                if (!inLibs) continue;
                const int toLayer = layerOfTarget(w);
                if (toLayer == -2) continue;
                EXPECT_TRUE(fromLayer >= 0 && toLayer >= 0 && MayUse(fromLayer, toLayer))
                    << Relative(list) << ": " << c.words[0] << " (" << NameOf(fromLayer)
                    << ") links " << w << " (" << NameOf(toLayer) << ")";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}
