// The link's and the shell's messages and the pages' ring labels are held by
// the GBK code page in every language, a letter that GBK lacks standing as "?".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common.h"
#include "link/link_texts.h"
#include "pages/pages.h"
#include "shell/shell_texts.h"
#include "tests/texts/gbk.h"

namespace {

using textstest::FitsGbk;

// Codes run from 0 to 11 without 5, which has no texts of its own, so a loop over this array takes
// each language once.
const unsigned char kLanguages[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};

// Flattens one language's texts into a list so that a single loop can check them. A field added to
// LinkTexts stays unchecked until it is named here too.
std::vector<const char *> LinkTextsOf(unsigned char language)
{
    const LinkTexts &t = LinkTextsFor(language);
    return {t.statusPrefix, t.statusSuffix[0], t.statusSuffix[1], t.statusSuffix[2],
            t.statusOffline, t.popupTitle, t.scanStart, t.scanStop, t.scanPort, t.noEcu,
            t.offline, t.autoConnect, t.portNotOpened, t.txRefused};
}

}  // namespace

TEST(SubsystemTexts, TheLinksTextsAreHeldByGbk)
{
    for (unsigned char lang : kLanguages)
        for (const char *t : LinkTextsOf(lang)) {
            ASSERT_NE(t, nullptr) << int(lang);
            EXPECT_TRUE(FitsGbk(t)) << int(lang) << ": " << t;
        }
}

TEST(SubsystemTexts, TheLinksMissingLettersStandAsQuestionMarks)
{
    // Only the letters that GBK lacks are replaced: in "N?o é possível" one letter is lost while é
    // and í stay. The %d is still unfilled, as these are format strings.
    const struct {
        unsigned char language;
        const char *text;
    } cases[] = {
        {4, "COM%d a??lam?yor!"},
        {6, "COM%d kann nicht ge?ffnet werden!"},
        {7, "?No se puede abrir COM%d!"},
        {8, "N?o é possível abrir COM%d!"},
        {9, "Nie mo?na otworzy? COM%d!"},
        {10, "COM%d nelze otev?ít!"},
        {11, "COM%d se ne mo?e otvoriti!"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(LinkTextsFor(c.language).portNotOpened, c.text) << int(c.language);
}

TEST(SubsystemTexts, TheShellsTextsAreHeldByGbk)
{
    std::vector<const char *> all = {pcWaitText};
    // Exit questions and titles are stored by row, so they are walked by row; the shell messages
    // below are looked up by language code instead.
    for (int row = 0; row < SHELL_LANGUAGE_ROWS; ++row) {
        all.push_back(astExitQuestion[row].pcTitle);
        all.push_back(astExitQuestion[row].pcText);
        all.push_back(apcShellMessageTitle[row]);
    }
    for (const ShellAboutTexts *about : {&stAboutChinese, &stAboutEnglish}) {
        all.push_back(about->pcTitle);
        all.push_back(about->pcButton);
        for (const char *line : about->apcLines)
            all.push_back(line);
    }
    for (unsigned char lang : kLanguages)
        for (int m = 0; m < SHELL_MSG_COUNT; ++m)
            all.push_back(pcShellMessage(static_cast<ShellMessage>(m), lang));
    for (const char *t : all) {
        // Stops the test at a null entry, which must reach neither FitsGbk nor the failure text.
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(FitsGbk(t)) << t;
    }
}

TEST(SubsystemTexts, ThePagesRingLabelsAreHeldByGbk)
{
    for (int r = 0; r < RING_LIST_COUNT; ++r) {
        const RingList ring = static_cast<RingList>(r);
        const int n = iRingItemCount(ring);
        // An empty ring would skip the inner loop and pass without a single label checked.
        ASSERT_GT(n, 0) << r;
        for (int i = 0; i < n; ++i) {
            char label[RING_LABEL_SIZE] = "";
            int value = 0;
            const int got = iRingItem(ring, i, label, sizeof label, &value);
            ASSERT_GE(got, 0) << r << "/" << i;
            // A negative result has already ended the test. A positive one is accepted, but its
            // label is not checked.
            if (got == 0) {
                EXPECT_TRUE(FitsGbk(label)) << r << "/" << i << ": " << label;
            }
        }
    }
}
