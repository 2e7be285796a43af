// The update dialog's texts: the language a code selects, rows as they stand,
// and that every text is held by the GBK code page.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/common.h"
#include "update/update_texts.h"

namespace {

// The conversion is strict: GBK is asked for without transliteration, so a character the code page
// lacks makes iconv return -1 instead of a substitute. Malformed UTF-8 gives false too, and so
// does a system whose iconv has no GBK converter, which then looks like a failing text.
bool FitsGbk(const char *text)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(text);
    // A GBK character takes at most two bytes and a UTF-8 one at least one, so twice the input
    // always suffices and a failure can't come from a full buffer.
    std::vector<char> out(in.size() * 2 + 16);
    char *src = in.data(), *dst = out.data();
    size_t srcLeft = in.size(), dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    return r != static_cast<size_t>(-1) && srcLeft == 0;
}

// The fields are listed by hand: a text added to UpdateTexts is checked by these tests only once
// it is added here. The steps follow as a whole array, so their number may change freely.
std::vector<const char *> All(const UpdateTexts &t)
{
    std::vector<const char *> all = {t.panelTitle,     t.fileToolTip,  t.fileLabel,
                                     t.changeLabel,    t.portLabel,    t.baudLabel,
                                     t.downloadLabel,  t.stepsHeading, t.fileSelectTitle,
                                     t.warningTitle,   t.resultTitle,  t.warning,
                                     t.done,           t.fileError,    t.noFlasher,
                                     t.noTempFolder,   t.flasherStatus,  t.flasherTimeout,
                                     t.flasherNotStarted, t.inBootloader, t.exitBusy};
    all.insert(all.end(), std::begin(t.steps), std::end(t.steps));
    return all;
}

// Code 5 is left out because it shows the same texts as 0, which would break the pairwise
// comparison of steps.
const unsigned char kLanguages[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

TEST(UpdateTexts, EveryLanguageHasEveryTextInGbk)
{
    for (unsigned char lang : kLanguages) {
        for (const char *text : All(UpdateTextsFor(lang))) {
            // An ASSERT, since strlen and the conversion below can't take a null pointer; the
            // EXPECTs let the remaining texts be checked.
            ASSERT_NE(text, nullptr) << int(lang);
            EXPECT_GT(std::strlen(text), 0u) << int(lang);
            EXPECT_TRUE(FitsGbk(text)) << int(lang) << ": " << text;
        }
    }
}

TEST(UpdateTexts, EachLanguageHasItsOwnSteps)
{
    for (unsigned char a : kLanguages) {
        for (unsigned char b : kLanguages) {
            // Takes each pair once and never a language with itself: 11 codes give 55 comparisons.
            if (a < b) {
                EXPECT_STRNE(UpdateTextsFor(a).steps[0], UpdateTextsFor(b).steps[0])
                    << int(a) << " " << int(b);
            }
        }
    }
}

TEST(UpdateTexts, FormatsTakeWhatTheDownloadGives)
{
    for (unsigned char lang : kLanguages) {
        const UpdateTexts &t = UpdateTextsFor(lang);
        EXPECT_NE(std::strstr(t.flasherStatus, "%d"), nullptr) << int(lang);
        EXPECT_NE(std::strstr(t.flasherNotStarted, "%s"), nullptr) << int(lang);
        EXPECT_NE(std::strstr(t.noTempFolder, "%s"), nullptr) << int(lang);
        for (const char *text : All(t)) {
            int conversions = 0;
            // Every percent sign counts, so an escaped "%%" would count as two and fail. With the
            // strstr checks above, a total of 1 means the expected conversion is the only one.
            for (const char *p = std::strchr(text, '%'); p; p = std::strchr(p + 1, '%'))
                ++conversions;
            // Compares pointers, not contents: All copies them out of the same t, so a field
            // matches itself.
            const bool takesOne =
                text == t.flasherStatus || text == t.flasherNotStarted || text == t.noTempFolder;
            EXPECT_EQ(conversions, takesOne ? 1 : 0)
                << int(lang) << ": " << text;
        }
    }
}

TEST(UpdateTexts, CodesOutsideTheTenLanguagesShowChinese)
{
    // Covers 0 itself, the gap at 5, the first code past 11 and the top of the byte range.
    for (unsigned char code : {0, 5, 12, 200, 255}) {
        const UpdateTexts &t = UpdateTextsFor(code);
        EXPECT_STREQ(t.changeLabel, "更改");
        EXPECT_STREQ(t.done, "已退出升级过程!");
        EXPECT_STREQ(t.steps[8], "推荐:");
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(std::string(t.panelTitle).rfind(std::string(16, ' ') + "ECU", 0), 0u);
    }
}

// Comparisons are exact, so trailing spaces and letter case count: "Online" and "OnLine" differ by
// language.
TEST(UpdateTexts, RowsAsTheyStand)
{
    const UpdateTexts &en = UpdateTextsFor(LANG_ENGLISH);
    EXPECT_STREQ(en.panelTitle, "        ECU Online Program Software V1.0(Zorv-gas)");
    EXPECT_STREQ(UpdateTextsFor(LANG_CZECH).panelTitle,
                 "        ECU OnLine Program Software V1.0(Zorv-gas)");
    EXPECT_STREQ(en.warning, "Warning:\nAfter this operation, the program of ECU will be covered,\n"
                             "If download the error program, it won't work.\nAre you sure to continue?");
    EXPECT_STREQ(en.steps[5], "6: click “update” “ECU software” “download” command and check the");
    EXPECT_STREQ(en.steps[9], "Suggestion: Repower The ECU, After download successful !");
    EXPECT_STREQ(en.fileError, "Processing encountered an error, please check to deal with the file! ");
    EXPECT_STREQ(UpdateTextsFor(LANG_POLISH).warningTitle, "Informacje o systemie");
    EXPECT_STREQ(UpdateTextsFor(LANG_POLISH).resultTitle, "Informacje o systemie ");
    EXPECT_STREQ(UpdateTextsFor(LANG_CROATIAN).resultTitle, "System Information ");
    EXPECT_STREQ(UpdateTextsFor(LANG_TURKISH).portLabel, "Port ");
    EXPECT_STREQ(UpdateTextsFor(LANG_GERMAN).changeLabel, "?nderung");
    EXPECT_STREQ(UpdateTextsFor(LANG_FRENCH).fileSelectTitle,
                 "Choisissez s'il vous pla?t le Dossier que vous Téléchargerez");
    EXPECT_STREQ(UpdateTextsFor(LANG_CHINESE).noFlasher, "缺少文件,请重试或重装调试软件！");
}

}  // namespace
