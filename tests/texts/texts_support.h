// Shared by the text suites: scratch folders, files as bytes, a pop-up log,
// text widths fixed by the test, and small stand-in windows for the parts of
// the text pass that do not need the program's own resource file.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/common.h"
#include "platform/ui/ui_test_driver.h"

namespace textstest {

namespace fs = std::filesystem;

class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (fs::temp_directory_path() / "texts-test.XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        path_ = pattern;
        fs::permissions(path_, fs::perms(0755));
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteBytes(const std::string &path, const std::string &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The file's bytes, or "<missing>".
inline std::string ReadBytes(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return "<missing>";
    std::string s;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

// Pop-ups shown while it is installed, answered at once. UiTestReset
// removes it: install it after.
struct PopupLog {
    struct Shown {
        std::string title, message;
    };
    std::mutex mu;
    std::vector<Shown> shown;

    void Install() { UiTestSetPopupResponder(&Answer, this); }
    ~PopupLog() { UiTestSetPopupResponder(nullptr, nullptr); }
    std::vector<Shown> Take()
    {
        std::lock_guard<std::mutex> lock(mu);
        std::vector<Shown> out;
        out.swap(shown);
        return out;
    }

private:
    static int Answer(void *ctx, const UiPopupRequest *request, UiPopupReply *reply)
    {
        auto *log = static_cast<PopupLog *>(ctx);
        std::lock_guard<std::mutex> lock(log->mu);
        log->shown.push_back({request->title, request->message});
        reply->result = 0;
        reply->text[0] = '\0';
        return 0;
    }
};

// Text widths fixed by the test: every character (a UTF-8 sequence) is half
// the point size wide, rounded down over the whole line; a line is the point
// size high.
inline int FixedWidth(const char *text, int pointSize)
{
    int chars = 0;
    for (const char *s = text; *s; ++s)
        chars += (static_cast<unsigned char>(*s) & 0xC0) != 0x80;
    return chars * pointSize / 2;
}

class FixedWidthView {
public:
    FixedWidthView()
    {
        UiViewHooks hooks{};
        hooks.measureText = &Measure;
        UiAttachView(&hooks);
    }
    ~FixedWidthView() { UiDetachView(); }

private:
    static int Measure(void *, const char *text, const char *, int pointSize, int, int *width,
                       int *height)
    {
        *width = FixedWidth(text, pointSize);
        *height = pointSize;
        return 0;
    }
};

// A panel whose controls 1 .. count are of kind style, made in id order.
inline int PanelOfControls(int style, int count)
{
    const int panel = NewPanel(0, "page", 0, 0, 600, 800);
    EXPECT_GT(panel, 0);
    for (int id = 1; id <= count; ++id)
        EXPECT_EQ(NewCtrl(panel, style, "", 10 * id, 10), id);
    return panel;
}

// Forgets the program's panel handles (the suites make their own).
inline void ForgetPanels()
{
    iMainPl = -1;
    iMainMenuBar = -1;
    iTabCtrl = -1;
    for (int &p : iDisplayPl)
        p = -1;
    iKmainBPl = -1;
    iEobdPl = -1;
}

}  // namespace textstest
