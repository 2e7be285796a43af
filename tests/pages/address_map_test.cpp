// Integrity of the settings address map and its look-ups.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "pages/pages.h"

namespace {

// Counts the map entries that cover an address, not just whether one does, so an overlap shows up
// as 2. A word takes two bytes and the end is exclusive: four words from 0xF012 cover 0xF012 up
// to, but not including, 0xF01A.
int NamedCover(unsigned address)
{
    int n = 0;
    for (int i = 0; i < iEeMapCount; ++i) {
        const EeEntry &e = astEeMap[i];
        if (address >= e.uiAddress && address < e.uiAddress + 2u * e.iCount)
            ++n;
    }
    return n;
}

// The same count over the runs known to be unused; added to NamedCover it gives the total number
// of claims on an address.
int UnusedCover(unsigned address)
{
    int n = 0;
    for (int i = 0; i < iEeUnusedCount; ++i) {
        const EeRun &r = astEeUnused[i];
        if (address >= r.uiAddress && address < r.uiAddress + 2u * r.iCount)
            ++n;
    }
    return n;
}

TEST(PagesAddressMap, EveryWordOfTheRangeIsNamedOnceOrKnownUnused)
{
    // The sum must be exactly 1: 0 would be a word nobody accounts for, 2 a word claimed twice, be
    // it by two entries or by an entry and an unused run.
    for (unsigned a = EE_FIRST_WORD; a <= EE_LAST_WORD; a += 2)
        EXPECT_EQ(NamedCover(a) + UnusedCover(a), 1) << std::hex << a;
    // The loop above looks only at even addresses within the range, so an odd or outlying entry
    // needs this check of its own.
    for (int i = 0; i < iEeMapCount; ++i) {
        const EeEntry &e = astEeMap[i];
        EXPECT_EQ(e.uiAddress % 2, 0u) << e.pcName;
        EXPECT_GE(e.uiAddress, EE_FIRST_WORD) << e.pcName;
        // The last word starts 2 * (iCount - 1) bytes after the first, and that start may equal
        // EE_LAST_WORD.
        EXPECT_LE(e.uiAddress + 2u * (e.iCount - 1), EE_LAST_WORD) << e.pcName;
    }
}

TEST(PagesAddressMap, EveryRecordIndexAppearsOnceInPageOrder)
{
    std::vector<int> seen(EE_RECORD_VALUES, 0);
    // Starting at -1 lets the first entry have record index 0.
    int last = -1;
    for (int i = 0; i < iEeMapCount; ++i) {
        const EeEntry &e = astEeMap[i];
        if (e.iFileIndex == EE_NOT_IN_FILE)
            continue;
        EXPECT_GT(e.iFileIndex, last) << e.pcName << " breaks the page order";
        // An entry takes iCount indexes in a row: four values from index 10 end at 13, so the next
        // entry in the record must start at 14 or later.
        last = e.iFileIndex + e.iCount - 1;
        for (int k = 0; k < e.iCount; ++k) {
            // A fatal check, because the next line would otherwise write past the end of the
            // vector.
            ASSERT_LT(e.iFileIndex + k, EE_RECORD_VALUES) << e.pcName;
            ++seen[e.iFileIndex + k];
        }
    }
    // Rising order alone would let a gap pass; counting each index finds it.
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        EXPECT_EQ(seen[i], 1) << "record index " << i;
}

TEST(PagesAddressMap, PageRepliesCarryTheirWordsWithoutGapsInRecordOrder)
{
    // reply code -> words the reply carries
    const std::map<int, int> replyWords = {
        {0x11, 17}, {0x14, 16}, {0x17, 8},  {0x1A, 17}, {0x21, 64},
        {0x24, 34}, {0x27, 30}, {0x28, 40}, {0x2A, 91}, {0x2D, 3}, {0x32, 4}};
    std::map<int, std::vector<int>> covered;
    std::map<int, int> lastFile;
    for (int i = 0; i < iEeMapCount; ++i) {
        const EeEntry &e = astEeMap[i];
        // Reply 0x68 isn't in the table above, and at() below would throw for it.
        if (e.iReplyCmd == EE_NO_REPLY || e.iReplyCmd == 0x68)
            continue;
        auto &v = covered[e.iReplyCmd];
        // The first entry of a reply creates its counters at zero; for later entries the size is
        // already right and the counts stay. A reply code missing from the table makes at() throw
        // and fails the test.
        v.resize(replyWords.at(e.iReplyCmd), 0);
        for (int k = 0; k < e.iCount; ++k) {
            ASSERT_LT(e.iReplyWord + k, int(v.size())) << e.pcName;
            ++v[e.iReplyWord + k];
        }
        // Words of a reply stand in the order of their record indexes.
        if (e.iFileIndex != EE_NOT_IN_FILE) {
            // The first entry of a reply has nothing to be compared with. Entries outside the
            // record, such as EE_MAPRPM_BODY, still count for coverage but take no part in the
            // order.
            if (lastFile.count(e.iReplyCmd)) {
                EXPECT_GT(e.iFileIndex, lastFile[e.iReplyCmd]) << e.pcName;
            }
            lastFile[e.iReplyCmd] = e.iFileIndex;
        }
    }
    for (const auto &[cmd, n] : replyWords) {
        ASSERT_TRUE(covered.count(cmd)) << std::hex << cmd;
        // Each word must be claimed once; 0 is a gap in the reply, 2 means two entries read the
        // same word.
        for (int w = 0; w < n; ++w)
            EXPECT_EQ(covered[cmd][w], 1) << "reply " << std::hex << cmd << std::dec << " word " << w;
    }
}

TEST(PagesAddressMap, GroupsNameWholeRunsOfNamedWords)
{
    const std::map<std::string, std::pair<unsigned, int>> expected = {
        {"EE_KB_TABLE", {0xF046, 15}},          {"EE_MAPRPM_TABLE", {0xF070, 64}},
        {"EE_REDUCER_TEMP_TABLE", {0xF0F4, 17}}, {"EE_GAS_TEMP_TABLE", {0xF118, 17}},
        {"EE_MAP_TABLE", {0xF13E, 90}},         {"EE_PRESSURE_TABLE", {0xF210, 30}},
        {"EE_INJECTOR_TABLE", {0xF24E, 40}}};
    ASSERT_EQ(iEeGroupCount, int(expected.size()));
    for (int i = 0; i < iEeGroupCount; ++i) {
        const EeRun &g = astEeGroups[i];
        // This has to stop the test, since at() below would throw for an unknown group name.
        ASSERT_TRUE(expected.count(g.pcName)) << g.pcName;
        EXPECT_EQ(g.uiAddress, expected.at(g.pcName).first) << g.pcName;
        EXPECT_EQ(g.iCount, expected.at(g.pcName).second) << g.pcName;
        // A group must not run into unused words: EE_KB_TABLE has 15 words from 0xF046 and ends at
        // 0xF062, just before the unused 0xF064.
        for (int k = 0; k < g.iCount; ++k)
            EXPECT_NE(pstEeFind(g.uiAddress + 2u * k), nullptr) << g.pcName << " word " << k;
    }
}

// One expected entry. The replyWord is compared only when the entry has a reply.
struct MapRow {
    const char *name;
    unsigned address;
    int count;
    EeForm form;
    int reply;
    int replyWord;
    int file;
};

TEST(PagesAddressMap, EntriesCarryTheirAddressFormReplyAndRecordIndex)
{
    // A sample with the different forms and the irregular places: EE_REDUCER_TEMP_SENSOR at 0xF00A
    // comes before EE_GAS_TEMP_SENSOR at 0xF008 in both reply and record, so addresses can't be
    // worked out from record indexes.
    const MapRow rows[] = {
        {"EE_LAMBDA1_TYPE", 0xF004, 1, EE_FORM_RAW, 0x11, 0, 0},
        {"EE_REDUCER_TEMP_SENSOR", 0xF00A, 1, EE_FORM_RAW, 0x11, 2, 2},
        {"EE_GAS_TEMP_SENSOR", 0xF008, 1, EE_FORM_RAW, 0x11, 3, 3},
        {"EE_RPM_SOURCE", 0xF2AC, 1, EE_FORM_RAW, 0x11, 4, 4},
        {"EE_LEVEL_THRESHOLDS", 0xF012, 4, EE_FORM_ADC, 0x11, 10, 10},
        {"EE_INJ_PEAK_TIME", 0xF01C, 1, EE_FORM_MS_X100, 0x11, 15, 15},
        {"EE_CYLINDERS", 0xF024, 1, EE_FORM_BIT_MASK, 0x14, 1, 18},
        {"EE_SWITCH_MODE", 0xF030, 1, EE_FORM_RAW, 0x14, 5, 22},
        {"EE_SWITCH_REDUCER_TEMP", 0xF02C, 1, EE_FORM_CELSIUS, 0x14, 6, 23},
        {"EE_MIN_IMPULSE", 0xF2B0, 1, EE_FORM_TICKS, 0x14, 13, 30},
        {"EE_USER_FUNCTION", 0xF2BE, 1, EE_FORM_RAW, 0x14, 15, 32},
        {"EE_ACCELERATION", 0xF2BC, 1, EE_FORM_TENTHS, 0x17, 7, 40},
        {"EE_KB_TINJ_PETROL", 0xF046, 5, EE_FORM_TICKS, 0x1A, 0, 41},
        {"EE_KB_K_MAIN", 0xF050, 5, EE_FORM_PERCENT_X10, 0x1A, 5, 46},
        {"EE_KB_T_OFFSET", 0xF05A, 5, EE_FORM_TICKS_OFFSET, 0x1A, 10, 51},
        {"EE_KB_GLOBAL_B", 0xF20C, 1, EE_FORM_TICKS_OFFSET, 0x1A, 16, 57},
        {"EE_MAPRPM_BODY", 0xF090, 48, EE_FORM_RAW, 0x21, 16, EE_NOT_IN_FILE},
        {"EE_GAS_TEMP_CORR", 0xF128, 9, EE_FORM_CORRECTION, 0x24, 25, 83},
        {"EE_INJECTOR_CORR", 0xF276, 20, EE_FORM_CORRECTION, 0x28, 20, 142},
        {"EE_MAP_TINJ_AXIS", 0xF13E, 12, EE_FORM_MS_X100, 0x2A, 0, 162},
        {"EE_MAP_K_BODY", 0xF162, 72, EE_FORM_RAW, 0x2A, 18, 180},
        {"EE_PC_SWITCH", 0xF2A4, 1, EE_FORM_RAW, 0x2A, 90, 252},
        {"EE_GAS_OUT_MASK", 0xF1F6, 1, EE_FORM_BIT_MASK, 0x68, 0, 253},
        {"EE_TPG_CHANNEL", 0xF208, 1, EE_FORM_RAW, EE_NO_REPLY, 0, EE_NOT_IN_FILE},
        {"EE_MANAGE_RECORD", 0xF2B6, 3, EE_FORM_RAW, 0x2D, 0, EE_NOT_IN_FILE},
    };
    for (const MapRow &r : rows) {
        const EeEntry *e = pstEeByName(r.name);
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->uiAddress, r.address) << r.name;
        EXPECT_EQ(e->iCount, r.count) << r.name;
        EXPECT_EQ(e->eForm, r.form) << r.name;
        EXPECT_EQ(e->iReplyCmd, r.reply) << r.name;
        if (r.reply != EE_NO_REPLY) {
            EXPECT_EQ(e->iReplyWord, r.replyWord) << r.name;
        }
        EXPECT_EQ(e->iFileIndex, r.file) << r.name;
    }
    std::set<std::string> names;
    // The look-up by name returns a single entry, so a second one with the same name could not be
    // told apart. insert reports false for a repeat.
    for (int i = 0; i < iEeMapCount; ++i)
        EXPECT_TRUE(names.insert(astEeMap[i].pcName).second) << astEeMap[i].pcName;
    EXPECT_EQ(pstEeByName("EE_NO_SUCH_WORD"), nullptr);
    EXPECT_EQ(pstEeByName(nullptr), nullptr);
}

TEST(PagesAddressMap, FindGivesTheEntryCoveringAWord)
{
    // An address inside a run finds the run: 0xF014 is the second of the four words from 0xF012,
    // and 0xF1F0 is the last of the 72 from 0xF162.
    EXPECT_STREQ(pstEeFind(0xF014)->pcName, "EE_LEVEL_THRESHOLDS");
    EXPECT_STREQ(pstEeFind(0xF1F0)->pcName, "EE_MAP_K_BODY");
    EXPECT_STREQ(pstEeFind(0xF200)->pcName, "EE_GAS_WORK_TIME");
    EXPECT_EQ(pstEeFind(0xF064), nullptr);  // unused
    EXPECT_EQ(pstEeFind(0xF005), nullptr);  // odd
    EXPECT_EQ(pstEeFind(0xF2C0), nullptr);  // beyond the range
}

TEST(PagesAddressMap, RecordIndexGivesTheWordItIsLoadedInto)
{
    // Some indexes fall inside a run: 45 is the fifth value of the run that starts at index 41 and
    // 0xF046, so it gives 0xF046 + 2 * 4 = 0xF04E.
    const std::pair<int, unsigned> rows[] = {
        {0, 0xF004},   {2, 0xF00A},   {3, 0xF008},   {4, 0xF2AC},   {7, 0xF00C},
        {16, 0xF01E},  {22, 0xF030},  {23, 0xF02C},  {39, 0xF2B4},  {40, 0xF2BC},
        {45, 0xF04E},  {56, 0xF20A},  {74, 0xF114},  {92, 0xF210},  {161, 0xF29C},
        {173, 0xF154}, {179, 0xF160}, {180, 0xF162}, {251, 0xF1F0}, {252, 0xF2A4},
        {253, 0xF1F6}};
    for (const auto &[index, address] : rows) {
        unsigned a = 0;
        ASSERT_EQ(iEeFileAddress(index, &a), kEeOk) << index;
        EXPECT_EQ(a, address) << index;
    }
    // 7 is a marker: a failed look-up must leave the caller's variable as it was. The last valid
    // index is 253, so 254 is the first one beyond the record.
    unsigned a = 7;
    EXPECT_EQ(iEeFileAddress(254, &a), kEeErrRange);
    EXPECT_EQ(iEeFileAddress(-1, &a), kEeErrRange);
    EXPECT_EQ(a, 7u);
    EXPECT_EQ(iEeFileAddress(0, nullptr), kEeErrBadArgument);
}

}  // namespace
