// The Graph page's texts: every language has every text, the texts given
// for the buttons and the title row stand as given, and GBK holds them all.
#include "wave/wave_texts.h"

#include "common/common.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// Number 5 is left out here; GivenTextsStandAsGiven covers it as a number without texts of its
// own.
constexpr unsigned char kLanguages[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

bool InGbk(const char *text)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in = text;
    char out[4096];
    char *ip = in.data(), *op = out;
    size_t il = in.size(), ol = sizeof out;
    // A character that GBK lacks makes iconv return -1. A text whose converted form outgrows the
    // 4096 bytes fails the same way, so it is reported and not cut.
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
    iconv_close(cd);
    return ok;
}

TEST(WaveTexts, EveryTextOfEveryLanguageIsThereAndHeldByGbk)
{
    for (unsigned char l : kLanguages) {
        for (int t = 0; t < WAVE_BUTTON_TEXTS; ++t) {
            const char *s = pcWaveButtonText(static_cast<WaveButtonText>(t), l);
            EXPECT_GT(std::strlen(s), 0u);
            EXPECT_TRUE(InGbk(s)) << s;
        }
        // Columns count from 1, unlike the buttons and messages, which count from 0.
        for (int c = 1; c <= WAVE_COLUMNS; ++c) {
            EXPECT_GT(std::strlen(pcWaveTitle(c, l)), 0u);
            EXPECT_TRUE(InGbk(pcWaveTitle(c, l))) << pcWaveTitle(c, l);
        }
        for (int m = 0; m < WAVE_MSG_COUNT; ++m) {
            const char *s = pcWaveMessage(static_cast<WaveMessage>(m), l);
            EXPECT_GT(std::strlen(s), 0u);
            EXPECT_TRUE(InGbk(s)) << s;
            // Every language keeps the English message's fields, in order.
            std::string fields, english;
            // Gathers the character after each percent sign, so "%s: %d" gives "sd". Equal strings
            // mean the same fields in the same order, which a translation must keep to take the
            // same arguments. At the end of the text p[1] is the terminator, still inside the
            // string.
            for (const char *p = s; *p; ++p)
                if (*p == '%') fields += p[1];
            for (const char *p = pcWaveMessage(static_cast<WaveMessage>(m), 1); *p; ++p)
                if (*p == '%') english += p[1];
            EXPECT_EQ(fields, english) << s;
        }
        // A reason may be empty, so only its encoding is checked.
        for (int r = 0; r < WAVE_WHY_COUNT; ++r) EXPECT_TRUE(InGbk(pcWaveReason(static_cast<WaveReason>(r), l)));
    }
}

TEST(WaveTexts, GivenTextsStandAsGiven)
{
    // The comparison is exact, so question marks and trailing blanks in the wanted texts count.
    // The table also pins the fallbacks: numbers 5 and 200 give the Chinese text, and title 13,
    // past the last column, is empty.
    struct Case {
        const char *got, *want;
    } cases[] = {
        {pcWaveButtonText(WAVE_SELECT_NONE, LANG_CHINESE), "全部取消"},
        {pcWaveButtonText(WAVE_SELECT_ALL, LANG_TURKISH), "Tümünü se? "},
        {pcWaveButtonText(WAVE_STOP_RECORD, LANG_GERMAN), "H?ren Sie Aufzeichnung auf"},
        {pcWaveButtonText(WAVE_EXCEL_RECORD, LANG_CZECH), "Excel Záznam "},
        {pcWaveButtonText(WAVE_SELECT_ALL, LANG_CROATIAN), "Select all"},
        {pcWaveButtonText(WAVE_EXCEL_RECORD, 5), "Excel记录"},
        {pcWaveButtonText(WAVE_SELECT_NONE, 200), "全部取消"},
        {pcWaveTitle(1, LANG_TURKISH), "Kay?t Numaras? "},
        {pcWaveTitle(2, LANG_ENGLISH), "Record TIME"},
        {pcWaveTitle(4, LANG_PORTUGUESE), "Tinj. óleo Diesel"},
        {pcWaveTitle(12, LANG_CHINESE), "总电源电压"},
        {pcWaveTitle(12, LANG_CROATIAN), "Battery"},
        {pcWaveTitle(1, LANG_CZECH), "?íslo záznamu "},
        {pcWaveTitle(13, LANG_ENGLISH), ""},
    };
    for (const Case &c : cases) EXPECT_STREQ(c.got, c.want);
}

}  // namespace
