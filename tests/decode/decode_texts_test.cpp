// The decoder's texts: the language a code selects, rows that stand word for word,
// and that every text is held by the GBK code page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/common.h"
#include "decode/decode.h"
#include "decode/decode_internal.h"
#include "tests/texts/gbk.h"

namespace {

using textstest::FitsGbk;

const unsigned char kLanguages[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

}  // namespace

TEST(DecodeTexts, EveryTextIsHeldByGbk)
{
    for (unsigned char lang : kLanguages) {
        for (int row = 0; row <= 35; ++row) {
            EXPECT_TRUE(FitsGbk(pcFaultTitle(row, lang))) << int(lang) << " row " << row;
            EXPECT_TRUE(FitsGbk(pcFaultDetail(row, lang))) << int(lang) << " row " << row;
        }
        for (int t = 0; t < DT_TEXT_COUNT; ++t)
            EXPECT_TRUE(FitsGbk(pcDecodeText(static_cast<DecodeText>(t), lang)))
                << int(lang) << " text " << t;
        const char *lines[4];
        const int n = iStudyNoteLines(lang, lines);
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(FitsGbk(lines[i])) << int(lang);
    }
}

TEST(DecodeTexts, CodesOutsideTheTenLanguagesShowChinese)
{
    for (unsigned char code : {0, 5, 12, 200, 255}) {
        EXPECT_STREQ(pcFaultTitle(6, code), "燃气压力过低");
        EXPECT_STREQ(pcDecodeText(DT_TITLE, code), "系统信息");
        EXPECT_STREQ(pcDecodeText(DT_DEFAULTS_RESTORED, code), "所有参数已成功恢复到默认值!");
    }
}

TEST(DecodeTexts, FaultRowsByItemAndStatus)
{
    struct Row {
        int index;
        unsigned char status;
        int row;
    };
    const Row rows[] = {{0, 1, 1},  {0, 2, 2},   {0, 3, 0},   {1, 2, 0},  {2, 1, 4},  {2, 2, 0},
                        {3, 2, 6},  {4, 2, 8},   {5, 1, 9},   {6, 3, 13}, {6, 4, 0},  {9, 1, 20},
                        {10, 1, 23}, {10, 200, 23}, {10, 0, 0}, {11, 1, 24}, {14, 3, 35}, {14, 0, 0}};
    for (const Row &r : rows)
        EXPECT_EQ(iFaultRow(r.index, r.status), r.row) << r.index << "/" << int(r.status);
}

TEST(DecodeTexts, RowsTheLanguagesShare)
{
    // Injectors E to H are English in every language; German injector B's
    // first two details are English; Croatian keeps English titles 7 to 22.
    for (unsigned char lang : kLanguages) {
        if (lang == 0)
            continue;
        EXPECT_STREQ(pcFaultDetail(28, lang), "Gas Injector-F And DC12V May be Short-circuit!");
    }
    EXPECT_STREQ(pcFaultTitle(14, LANG_GERMAN), "Gasinjektor-Schuld");
    EXPECT_STREQ(pcFaultDetail(14, LANG_GERMAN), "Gas Injector-B hasn't been connected or broken down!");
    EXPECT_STREQ(pcFaultTitle(7, LANG_CROATIAN), "12VDC Power fault");
    EXPECT_STREQ(pcFaultTitle(17, LANG_CROATIAN), "Gas Injector fault");
    EXPECT_STREQ(pcFaultDetail(17, LANG_CROATIAN), "Gas Injector-C nije povezan ili kvaru! ");
    EXPECT_STREQ(pcFaultDetail(17, LANG_ITALIAN), "Iniettore 3 non connesso o danneggiato!");
    EXPECT_STREQ(pcFaultDetail(23, LANG_ITALIAN),
                 "The Switch del riduttore non è stato connesso o è danneggiato!");
    EXPECT_STREQ(pcFaultTitle(1, LANG_TURKISH), "Redükt?r s?cakl?k sens?rü hatas?");
    EXPECT_STREQ(pcFaultTitle(23, LANG_POLISH), "Winy Switch ");
    EXPECT_STREQ(pcFaultDetail(17, LANG_CZECH), "Plyn Injektor-C nebyl p?ipojen nebo ?leněné! ");
    EXPECT_STREQ(pcFaultTitle(0, LANG_TURKISH), "Sistem iyi ?al???yor ");
    EXPECT_STREQ(pcFaultDetail(0, LANG_CROATIAN), "Je '?ek kvara jo?! ");
}

TEST(DecodeTexts, StudySeparatorsByLanguage)
{
    EXPECT_EQ(std::strlen(pcDecodeText(DT_STUDY_SEPARATOR, LANG_CHINESE)), 49u);
    EXPECT_EQ(std::strlen(pcDecodeText(DT_STUDY_SEPARATOR, LANG_ITALIAN)), 50u);
    EXPECT_EQ(std::strlen(pcDecodeText(DT_STUDY_SEPARATOR, LANG_POLISH)), 55u);
    EXPECT_EQ(std::strlen(pcDecodeText(DT_STUDY_DONE_SEPARATOR, LANG_CHINESE)), 18u);
    EXPECT_EQ(std::strlen(pcDecodeText(DT_STUDY_DONE_SEPARATOR, LANG_ITALIAN)), 54u);
    EXPECT_EQ(std::strlen(pcDecodeText(DT_STUDY_DONE_SEPARATOR, LANG_CZECH)), 37u);
    EXPECT_STREQ(pcDecodeText(DT_STUDY_HEADING, LANG_FRENCH), pcDecodeText(DT_STUDY_HEADING, LANG_ENGLISH));
    EXPECT_STREQ(pcDecodeText(DT_STUDY_STEP_4, LANG_CHINESE), pcDecodeText(DT_STUDY_STEP_1, LANG_CHINESE));
    for (unsigned char lang : kLanguages)
        EXPECT_STREQ(pcDecodeText(DT_STUDY_INVALID, lang), "数据无效!");
    const char *lines[4];
    EXPECT_EQ(iStudyNoteLines(LANG_CHINESE, lines), 4);
    EXPECT_EQ(std::strlen(lines[0]), 72u);
    EXPECT_EQ(iStudyNoteLines(LANG_TURKISH, lines), 2);
    EXPECT_STREQ(lines[1], "Gas pressure, nozzle aperture ratio maybe not appropriate, you can try to\n "
                           "adjust or reset five paragraphs Kmain and Toffset later,then try again.");
}
