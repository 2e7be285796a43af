// The text catalogue and the word table: complete, in order, of the kinds
// and counts the windows need, every text held by the GBK code page, and the
// texts that the system fixes standing as they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/ids.h"
#include "tests/texts/gbk.h"
#include "texts/texts.h"

namespace {

// Language codes in column order.
constexpr unsigned char kCodes[TEXT_LANGUAGES] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
// An index into apcText and kCodes, not a language code. Here both are 2, but they part from
// column 5 on, which holds code 6.
constexpr int kItalian = 2;  // column

using textstest::FitsGbk;

TEST(TextCatalogue, SlotsRunFromOneInOrder)
{
    // Slot numbers start at 1 and array indexes at 0, so slot n sits at index n - 1. The lookup
    // must return the address of the table entry itself, not an equal copy.
    for (int i = 0; i < TEXT_SLOT_COUNT; ++i) {
        EXPECT_EQ(TextCatalogue[i].iSlot, i + 1);
        EXPECT_EQ(pstTextSlot(i + 1), &TextCatalogue[i]);
    }
    // The two numbers just outside the range, 0 and TEXT_SLOT_COUNT + 1, give null, and pcTextOf
    // passes that null on for a bad slot instead of reading through it.
    EXPECT_EQ(pstTextSlot(0), nullptr);
    EXPECT_EQ(pstTextSlot(TEXT_SLOT_COUNT + 1), nullptr);
    EXPECT_EQ(pcTextOf(-3, 1), nullptr);
}

TEST(TextCatalogue, KindsComeInTheirCounts)
{
    const std::map<TextKind, int> expected = {
        {TEXT_WINDOW_TITLE, 1}, {TEXT_MENU_TITLE, 6},  {TEXT_MENU_ITEM, 44},  {TEXT_META_FONT, 1},
        {TEXT_TAB_FONT, 1},     {TEXT_TAB_LABEL, 17},  {TEXT_CTRL_LABEL, 147}, {TEXT_CTRL_TEXT, 21},
        {TEXT_X_NAME, 1},       {TEXT_Y_NAME, 1},      {TEXT_TABLE_CELL, 3},  {TEXT_LIST_ITEM, 2},
        {TEXT_COLUMN_TITLE, 2}, {TEXT_TOOL_TIP, 78},
    };
    // A kind seen for the first time starts at zero. The whole maps are compared, so a kind absent
    // from the expected list fails the test just as a wrong count does.
    std::map<TextKind, int> counted;
    int texts = 0;
    for (const TextSlot &s : TextCatalogue) {
        ++counted[s.eKind];
        for (const char *t : s.apcText)
            texts += t != nullptr;
    }
    EXPECT_EQ(counted, expected);
    // The counts above add up to 325 slots, and 325 slots times 11 languages make 3575 texts. A
    // null text in any column lowers the sum, while an empty one still counts.
    EXPECT_EQ(texts, 3575);
}

TEST(TextCatalogue, SlotRangesHoldTheirKinds)
{
    struct Range {
        int first, last;
        std::set<TextKind> kinds;
    };
    // The ranges follow one another without a gap from 1 to 325, and their lengths agree with the
    // counts by kind: 3 to 52 is 50 slots, for 6 menu titles and 44 items. Adding a slot in the
    // middle shifts every later range, as well as the slot numbers used throughout these tests.
    const Range ranges[] = {
        {1, 1, {TEXT_WINDOW_TITLE}},
        {2, 2, {TEXT_CTRL_LABEL}},
        {3, 52, {TEXT_MENU_TITLE, TEXT_MENU_ITEM}},
        {53, 53, {TEXT_META_FONT}},
        {54, 54, {TEXT_TAB_FONT}},
        {55, 71, {TEXT_TAB_LABEL}},
        {72, 247, {TEXT_CTRL_LABEL, TEXT_CTRL_TEXT, TEXT_X_NAME, TEXT_Y_NAME, TEXT_TABLE_CELL,
                   TEXT_COLUMN_TITLE, TEXT_LIST_ITEM}},
        {248, 325, {TEXT_TOOL_TIP}},
    };
    for (const Range &r : ranges)
        for (int n = r.first; n <= r.last; ++n)
            EXPECT_TRUE(r.kinds.count(pstTextSlot(n)->eKind)) << "slot " << n;
    // The comparison works both ways: a listed slot must be a menu title, and any other slot from
    // 3 to 52 must not be one.
    const std::set<int> menuTitles = {3, 10, 23, 41, 44, 48};
    for (int n = 3; n <= 52; ++n)
        EXPECT_EQ(pstTextSlot(n)->eKind == TEXT_MENU_TITLE, menuTitles.count(n) == 1) << n;
}

TEST(TextCatalogue, TargetsOfTheMenusFontsAndTabs)
{
    struct Target {
        int slot, panel, target;
    };
    // What iTarget means depends on iPanel: with TEXT_MENU_BAR it is a menu number, while the tab
    // labels sampled here carry the panel of their own page and target 0. Slots 53 and 54 have the
    // same panel and target, so only their kind tells them apart.
    const Target cases[] = {
        {1, PNL_MAIN, 0},
        {3, TEXT_MENU_BAR, MENU_FILE},
        {11, TEXT_MENU_BAR, MENU_LANG_CHINESE},
        {12, TEXT_MENU_BAR, MENU_LANG_ENGLISH},
        {13, TEXT_MENU_BAR, MENU_LANG_ITALIAN},
        {16, TEXT_MENU_BAR, MENU_LANG_RUSSIAN},
        {27, TEXT_MENU_BAR, 33},
        {39, TEXT_MENU_BAR, 45},
        {40, TEXT_MENU_BAR, MENU_COM15},
        {49, TEXT_MENU_BAR, MENU_EQUIP_MANUAL},
        {52, TEXT_MENU_BAR, MENU_ABOUT},
        {53, PNL_MAIN, TEXT_TAB_CONTROL},
        {54, PNL_MAIN, TEXT_TAB_CONTROL},
        {55, PNL_DISPLAY, 0},
        {68, PNL_ADAPTIVE, 0},
        {69, PNL_PRESSURE, 0},
        {70, PNL_INJECTOR, 0},
        {71, PNL_OBD, 0},
        {184, PNL_TEMP, 2},
        {190, PNL_MAP, 7},
        {237, PNL_OBD, 15},
        {277, PNL_DISPLAY, 14},
        {325, PNL_GAS_PETROL, 13},
    };
    for (const Target &c : cases) {
        EXPECT_EQ(pstTextSlot(c.slot)->iPanel, c.panel) << "slot " << c.slot;
        EXPECT_EQ(pstTextSlot(c.slot)->iTarget, c.target) << "slot " << c.slot;
    }
    // The two arguments tell apart slots whose target alone is not enough: 237 and 238, the texts
    // ON and OFF, differ here by iArg1 being 1 and 0.
    EXPECT_EQ(pstTextSlot(184)->iArg1, 9);
    EXPECT_EQ(pstTextSlot(184)->iArg2, 1);
    EXPECT_EQ(pstTextSlot(190)->iArg1, 1);
    EXPECT_EQ(pstTextSlot(190)->iArg2, 1);
    EXPECT_EQ(pstTextSlot(214)->iArg1, 2);
    EXPECT_EQ(pstTextSlot(237)->iArg1, 1);
    EXPECT_EQ(pstTextSlot(238)->iArg1, 0);
}

TEST(TextCatalogue, OnlyTheItalianToolTipsAreEmpty)
{
    for (const TextSlot &s : TextCatalogue)
        for (int col = 0; col < TEXT_LANGUAGES; ++col) {
            // The assertion stops the test before the next line reads the first byte through a
            // null pointer. A text left out on purpose is stored as "", not as null.
            ASSERT_NE(s.apcText[col], nullptr) << "slot " << s.iSlot;
            const bool empty = s.apcText[col][0] == '\0';
            // Despite the name, this is a demand and not a permission, since the two flags are
            // compared for equality. An Italian tool tip other than slot 277 must be empty, and
            // every other text must not be. Filling in one of those tool tips therefore means
            // changing this condition too.
            const bool mayBeEmpty = s.eKind == TEXT_TOOL_TIP && col == kItalian && s.iSlot != 277;
            EXPECT_EQ(empty, mayBeEmpty) << "slot " << s.iSlot << " column " << col;
        }
}

TEST(TextCatalogue, EveryTextFitsTheGbkCodePage)
{
    // An empty text passes, as iconv has nothing to convert and leaves no input over. The word
    // table is a separate array with its own count and needs its own loop.
    for (const TextSlot &s : TextCatalogue)
        for (const char *t : s.apcText)
            EXPECT_TRUE(FitsGbk(t)) << "slot " << s.iSlot << ": " << t;
    for (int i = 0; i < iTextWordCount; ++i)
        for (const char *t : TextWords[i].apcText)
            EXPECT_TRUE(FitsGbk(t)) << t;
}

TEST(TextCatalogue, LettersGbkLacksStandAsQuestionMarks)
{
    // Words whose missing letters the catalogue shows as "?".
    const struct {
        // The second field is a language code and not a column, so 9 is Portuguese, which stands
        // in column 8. GBK does hold some accented letters: "Nápověda" keeps its á and ě, while
        // "Vybrat v?e" has lost one.
        int slot;
        unsigned char language;
        const char *text;
    } cases[] = {
        {14, 1, "Fran?ais"},          {19, 9, "Portugu?s"},        {9, 9, "Wyjd? "},
        {55, 8, "Exposi??o"},         {56, 6, "Grafik"},           {57, 4, "Sens?rler"},
        {58, 8, "Comuta??o"},         {48, 10, "Nápověda"},        {123, 6, "PWM-Tastverh?ltnis"},
        {95, 10, "Vybrat v?e"},       {216, 6, "L?schen"},
        {240, 11, "Omogu?i korekciju EOBD"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(pcTextOf(c.slot, c.language), c.text) << "slot " << c.slot;
}

TEST(TextCatalogue, TextsTheSystemFixesStandAsGiven)
{
    // slot, then the texts in column order.
    const std::vector<std::pair<int, std::vector<const char *>>> rows = {
        {3, {"文件", "File", "File", "Dossier", "Dosya ", "Datei", "Archivo", "Arquivo", "Plik",
             "Soubor", "Datoteka "}},
        {9, {"退出", "Exit", "Uscita", "Sortie", "Exit", "Ausgang", "Salida", "Saída", "Wyjd? ",
             "Exit", "Izlaz"}},
        {55, {"实时数据", "Display", "Visualizzazione", "étalage", "G?stermek ", "Anzeige",
              "Demostración", "Exposi??o", "Wy?wietla? ", "Displej", "Prikaz"}},
        {153, {"加速性能", "Acceleration", "Accelerazione", "Accélération", "H?zlanma ",
               "Beschleunigung", "Aceleración", "Acelera??o", "Przyspieszenie ", "Zrychlení ",
               "ubrzanje"}},
        {53, {"DEFAULT-FONT", "ENGLISH-FONT", "ITALIANO-FONT", "FRANCAIS-FONT", "TURKISH-FONT",
              "GERMAN-FONT", "SPANISH-FONT", "PORTUGUESE-FONT", "POLISH-FONT", "CZECH-FONT",
              " CROATIAN-FONT"}},
        {184, {"以上", "OVER", "Oltre", "OVER", "OVER", "OVER", "OVER", "OVER", "OVER", "OVER",
               "OVER"}},
        {190, {"Tinj.Petrol/RPM", "Tinj.Petrol/RPM", "T.Inj.Benz/Giri", "Tinj.Petrol/RPM",
               "Tinj.Petrol/RPM", "Tinj.Petrol/RPM", "Tinj. Gasolina/RPM", "Tinj.Petrol/RPM",
               "Tinj. Benzyna/RPM", "Tinj.Petrol/RPM", "Tinj.Petrol/RPM"}},
        {92, {"RPMx1000", "RPMx1000", "GIRIx1000", "RPMx1000", "RPMx1000", "RPMx1000", "RPMx1000",
              "RPMx1000", "RPMx1000", "RPMx1000", "RPMx1000"}},
        {237, {"开", "ON", "ON", "SUR", "SUR", "ON", "ON", "ON", "NA ", "ON", "ON"}},
        {238, {"关", "OFF", "OFF", "DE", "DE", "OFF", "OFF", "OFF", "OFF", "OFF", "OFF"}},
        {232, {"开  始", "Start", "Start", "Start", "Start", "Start", "Start", "Start", "Start",
               "Start", "Start"}},
        {183, {"减 压 器 温 度 标 定 表", "Reducer temperature calibration table",
               "Reducer temperature calibration table", "Reducer temperature calibration table",
               "Reducer temperature calibration table", "Reducer temperature calibration table",
               "Reducer temperature calibration table", "Reducer temperature calibration table",
               "Reducer temperature calibration table", "Reducer temperature calibration table",
               "Reducer temperature calibration table"}},
    };
    // The match is exact, so the space at the end of "Dosya " and the one before "CROATIAN-FONT"
    // count. A row must list all eleven texts, because the vector is indexed without a range
    // check.
    for (const auto &[slot, texts] : rows)
        for (int col = 0; col < TEXT_LANGUAGES; ++col)
            EXPECT_STREQ(pcTextOf(slot, kCodes[col]), texts[static_cast<size_t>(col)])
                << "slot " << slot << " column " << col;

    // These samples pick one language each and, unlike the rows above, name it by its code. They
    // go through the same lookup, so spaces and line breaks inside a text must match too.
    const struct {
        int slot;
        unsigned char language;
        const char *text;
    } single[] = {
        {1, 0, "Zorv-IV(V3.0-08)"},
        {2, 9, "Zorv-gas"},
        {4, 1, "Save to file"},
        {6, 0, "恢复参数默认值"},
        {24, 0, "离线浏览"},
        {43, 0, "ECU软件"},
        {69, 0, "燃气压力标定表"},
        {124, 0, "发动机参数"},
        {125, 0, "切换参数"},
        {185, 0, "燃 气 温 度 标 定 表"},
        {196, 0, "允许"},
        {197, 0, "禁止"},
        {211, 0, "禁止"},
        {233, 0, "继  续"},
        {234, 0, "退  出"},
        {235, 0, "清除提示"},
        {192, 1, "S w i t c h"},
        {301, 1, "Motore cilindrata(CC)"},
        {277, 0,
         "        转换开关按键\n1:鼠标左键单击 切换油/气模式,\n"
         "2:鼠标右键双击 切换强制燃气模式"},
        {277, 2,
         "Questo switch funziona come quello reale.\n1.\tPer cambiare da benzina a gas,clic tasto "
         "sx del mouse sul pulsante dello switch\n2.\tPer commutare a gas direttamente, doppio "
         "clic tasto dx del mouse sul pulsante dello switch."},
        {277, 1,
         "This switch's function is the same as the real one.\n1.To change over the petrol/gas "
         "mode,click the left mouse button on the switch.\n2.To change over the gas test "
         "mode,double click the right mouse button on the switch."},
        {252, 1, "The Reducer Temperature(℃)"},
    };
    for (const auto &c : single)
        EXPECT_STREQ(pcTextOf(c.slot, c.language), c.text) << "slot " << c.slot;
}

// ---- The fixed texts, slot by slot, from tests/texts/fixed_texts.txt ----

std::vector<std::string> SplitTabs(const std::string &line)
{
    // Empty fields are kept, so that the position of a field always tells its meaning: "a", tab,
    // tab, "b" gives three fields, and a line without a tab gives one.
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// A quoted text with its escapes undone; false for a field that is not one.
bool Unquote(const std::string &field, std::string *text)
{
    // The size test comes first because front and back need a non-empty string, and because a lone
    // quote would otherwise serve as both the opening and the closing one.
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return false;
    text->clear();
    // Starts after the opening quote and stops before the closing one, so a field of just two
    // quotes yields an empty text.
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        if (field[i] != '\\') {
            text->push_back(field[i]);
            continue;
        }
        // Steps over the backslash to the letter behind it. Only n and t turn into control
        // characters; any other letter stands for itself, which covers an escaped quote or
        // backslash. The six characters "a\nb" with their quotes become three: a, a line feed and
        // b.
        const char e = field[++i];
        text->push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
    }
    return true;
}

TEST(TextCatalogue, EveryFixedTextStandsInItsSlot)
{
    const std::map<std::string, TextKind> kinds = {
        {"title", TEXT_WINDOW_TITLE}, {"menu", TEXT_MENU_TITLE},   {"item", TEXT_MENU_ITEM},
        {"metafont", TEXT_META_FONT}, {"tabfont", TEXT_TAB_FONT},  {"tab", TEXT_TAB_LABEL},
        {"label", TEXT_CTRL_LABEL},   {"text", TEXT_CTRL_TEXT},    {"xname", TEXT_X_NAME},
        {"yname", TEXT_Y_NAME},       {"cell", TEXT_TABLE_CELL},   {"column", TEXT_COLUMN_TITLE},
        {"listitem", TEXT_LIST_ITEM}, {"tooltip", TEXT_TOOL_TIP},
    };
    // The page names as the text file spells them. A name that is not a key here ends the test at
    // the assertion before the lookup, so a new page in the file needs an entry.
    const std::map<std::string, int> pages = {
        {"main window", PNL_MAIN},     {"menu bar", TEXT_MENU_BAR},       {"Display", PNL_DISPLAY},
        {"Graph", PNL_GRAPH},          {"Sensors", PNL_SENSORS},          {"Change-over", PNL_CHANGEOVER},
        {"Gas/Petrol", PNL_GAS_PETROL}, {"Kmain A", PNL_KMAIN_A},         {"Kmain B", PNL_KMAIN_B},
        {"MAPRPM", PNL_MAPRPM},        {"TEMP", PNL_TEMP},                {"Pressure", PNL_PRESSURE},
        {"Injector", PNL_INJECTOR},    {"MAP", PNL_MAP},                  {"Injectors check", PNL_INJ_CHECK},
        {"Diagnosis", PNL_DIAGNOSIS},  {"Report", PNL_REPORT},            {"Adaptive", PNL_ADAPTIVE},
        {"OBD", PNL_OBD},
    };
    // The path is built from the source folder, so the test does not depend on the folder it is
    // started from.
    std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/tests/texts/fixed_texts.txt");
    ASSERT_TRUE(in.good());
    std::set<int> seen;
    std::string line;
    // The count goes up for skipped comment and blank lines too, so the trace names the true line
    // of the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        SCOPED_TRACE("fixed_texts.txt:" + std::to_string(number));
        const std::vector<std::string> f = SplitTabs(line);
        // Five leading fields (slot, kind, page, target, arguments) and one text per language make
        // 16. The fixed indexes below rely on this check.
        ASSERT_EQ(f.size(), 5u + TEXT_LANGUAGES);
        const int slot = std::stoi(f[0]);
        // insert reports false for a slot seen before. Together with the null check on the slot
        // and the size check after the loop, this proves that each slot from 1 to TEXT_SLOT_COUNT
        // has exactly one line.
        ASSERT_TRUE(seen.insert(slot).second) << "slot " << slot << " twice";
        const TextSlot *s = pstTextSlot(slot);
        ASSERT_NE(s, nullptr) << "slot " << slot;
        // at() throws for an unknown key, so these checks come first and name the word that was
        // not found.
        ASSERT_EQ(kinds.count(f[1]), 1u) << f[1];
        ASSERT_EQ(pages.count(f[2]), 1u) << f[2];
        EXPECT_EQ(s->eKind, kinds.at(f[1])) << "slot " << slot;
        EXPECT_EQ(s->iPanel, pages.at(f[2])) << "slot " << slot;
        // A dash stands for target 0 and "tab control" for its constant; anything else has to
        // begin with a number, or stoi throws and the test fails.
        const int target = f[3] == "-" ? 0 : f[3] == "tab control" ? TEXT_TAB_CONTROL : std::stoi(f[3]);
        EXPECT_EQ(s->iTarget, target) << "slot " << slot;
        int arg1 = 0, arg2 = 0;
        if (f[4] != "-") {
            // One number is enough, and the second argument then stays 0: "2" gives 2 and 0, "9,1"
            // gives 9 and 1. A dash leaves both at 0.
            ASSERT_GE(std::sscanf(f[4].c_str(), "%d,%d", &arg1, &arg2), 1) << f[4];
        }
        EXPECT_EQ(s->iArg1, arg1) << "slot " << slot;
        EXPECT_EQ(s->iArg2, arg2) << "slot " << slot;
        for (int col = 0; col < TEXT_LANGUAGES; ++col) {
            const std::string &field = f[5 + static_cast<size_t>(col)];
            // A bare dash means that the file fixes no text for this language, so nothing is
            // compared. A text that must be empty is written as two quotes instead.
            if (field == "-")
                continue;
            std::string text;
            ASSERT_TRUE(Unquote(field, &text)) << field;
            EXPECT_STREQ(pcTextOf(slot, kCodes[col]), text.c_str())
                << "slot " << slot << " language " << int(kCodes[col]);
        }
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(TEXT_SLOT_COUNT)) << "every slot has a fixed text";
}

TEST(TextCatalogue, FortyOneSlotsReadTheSameInEveryLanguage)
{
    std::set<int> uniform;
    for (const TextSlot &s : TextCatalogue) {
        // Comparing each text with the first column is enough, since texts equal to the same one
        // are equal to each other. After the first difference, strcmp is no longer called.
        bool same = true;
        for (const char *t : s.apcText)
            same = same && std::strcmp(t, s.apcText[0]) == 0;
        if (same)
            uniform.insert(s.iSlot);
    }
    // The 14 slots listed singly, the 12 from 11 to 22 and the 15 from 26 to 40 make 41. The size
    // check guards this list itself, so a slip here shows apart from a change in the catalogue.
    std::set<int> expected = {1, 2, 71, 73, 76, 77, 78, 79, 80, 81, 103, 105, 106, 182};
    for (int n = 11; n <= 22; ++n)
        expected.insert(n);
    for (int n = 26; n <= 40; ++n)
        expected.insert(n);
    EXPECT_EQ(expected.size(), 41u);
    EXPECT_EQ(uniform, expected);
}

TEST(TextCatalogue, CodesWithoutAColumnShowChinese)
{
    // Code 5 is the gap between 4 and 6 in kCodes, and 12 is the first one past the last code, 11.
    // Code 0 is Chinese itself, which is why the next loop starts at column 1.
    for (unsigned char code : {0, 5, 12, 13, 100, 255})
        EXPECT_EQ(iTextColumn(code), 0) << int(code);
    for (int col = 1; col < TEXT_LANGUAGES; ++col)
        EXPECT_EQ(iTextColumn(kCodes[col]), col);
    for (int n = 1; n <= TEXT_SLOT_COUNT; ++n) {
        // Both sides are char pointers, so this compares addresses: an unknown code must lead to
        // the very same stored text, not just to one that reads alike.
        EXPECT_EQ(pcTextOf(n, 5), pcTextOf(n, 0));
        EXPECT_EQ(pcTextOf(n, 200), pcTextOf(n, 0));
    }
}

TEST(TextCatalogue, TabLabelsFitTwentyTwoBytes)
{
    for (const TextSlot &s : TextCatalogue) {
        if (s.eKind != TEXT_TAB_LABEL)
            continue;
        for (const char *t : s.apcText) {
            // The limit counts GBK bytes, not UTF-8 ones: "实时数据" takes 8 bytes in GBK but 12 in
            // UTF-8. FitsGbk leaves the string empty on failure, and an empty string would pass
            // the size check, hence the assertion before it.
            std::string gbk;
            ASSERT_TRUE(FitsGbk(t, &gbk));
            EXPECT_LE(gbk.size(), 22u) << "slot " << s.iSlot << ": " << t;
        }
    }
}

TEST(TextWords, SampleRowsInEveryLanguage)
{
    struct Row {
        const char *absolute;  // Sensors 8, value 2
        const char *hour;      // Change-over 15: the word after the number
        const char *cylinder;  // Diagnosis 3, with {n}
    };
    // One row per column, in the order of kCodes. The spaces are part of the words: Turkish has
    // two before {n}, and the Italian hour begins with one because it follows a number.
    const Row rows[TEXT_LANGUAGES] = {
        {"绝对压力", "小时", "第 {n} 缸"},
        {"Absolute", "Hour", "Cylinder {n}"},
        {"Assoluto", " ore", "Cilindri {n}"},
        {"Absolu", "Heure", "Cylindre {n}"},
        {"Mutlak", "Saat ", "Silindir  {n}"},
        {"Absolut", "Stunde", "Zylinder {n}"},
        {"Absoluto", "Hora", "Cilindro {n}"},
        {"Absoluto", "Hora", "Cilindro {n}"},
        {"Absolute ", "Godzina ", "Cylinder {n}"},
        {"Absolutní ", "Hodina", "Válec  {n}"},
        {"Absolute", "Hour", "Cilindri  {n}"},
    };
    for (int col = 0; col < TEXT_LANGUAGES; ++col) {
        const unsigned char code = kCodes[col];
        EXPECT_STREQ(pcTextWord(TEXT_WORD_RING, PNL_SENSORS, 8, 2, code), rows[col].absolute);
        EXPECT_STREQ(pcTextWord(TEXT_WORD_HOUR, PNL_CHANGEOVER, 15, 0, code), rows[col].hour);
        EXPECT_STREQ(pcTextWord(TEXT_WORD_CYLINDER, PNL_DIAGNOSIS, 3, 0, code), rows[col].cylinder);
    }
    // Words belong to one control and one value, so the same idea may read differently: in French,
    // value 1 is "Enable" on control 18 but "Permettre" on control 16. Merging such entries would
    // change what is shown.
    EXPECT_STREQ(pcTextWord(TEXT_WORD_RING, PNL_CHANGEOVER, 18, 0, 3), "Rendre infirmes");
    EXPECT_STREQ(pcTextWord(TEXT_WORD_RING, PNL_CHANGEOVER, 18, 1, 3), "Enable");
    EXPECT_STREQ(pcTextWord(TEXT_WORD_RING, PNL_CHANGEOVER, 16, 0, 3), "Rendre infirmes");
    EXPECT_STREQ(pcTextWord(TEXT_WORD_RING, PNL_CHANGEOVER, 16, 1, 3), "Permettre");
    EXPECT_STREQ(pcTextWord(TEXT_WORD_RING, PNL_CHANGEOVER, 15, 0, 0), " 禁止提示 ");
    EXPECT_STREQ(pcTextWord(TEXT_WORD_RING, PNL_SENSORS, 10, 100, 0), "禁止报警");
    // Value 25 has no word on this control, and the answer is null rather than an empty text, so a
    // caller has to test for it.
    EXPECT_EQ(pcTextWord(TEXT_WORD_RING, PNL_SENSORS, 10, 25, 1), nullptr);
}

TEST(TextWords, EveryWordHasElevenTexts)
{
    for (int i = 0; i < iTextWordCount; ++i)
        for (const char *t : TextWords[i].apcText) {
            // The null check has to come before the first byte is read. No word may be empty,
            // unlike the catalogue, where most Italian tool tips are.
            ASSERT_NE(t, nullptr);
            EXPECT_NE(t[0], '\0') << "word " << i;
        }
}

TEST(TextWords, MessagesFillInThePath)
{
    EXPECT_EQ(TextMessage(TEXT_MSG_TITLE, 1, "x"), "System Information");
    // The title has no place for a path, so the argument leaves no trace in it, and null is
    // accepted there.
    EXPECT_EQ(TextMessage(TEXT_MSG_TITLE, 0, nullptr), "系统信息");
    const std::string m = TextMessage(TEXT_MSG_LANGUAGE_NOT_SAVED, 1, "/a/language.ini");
    // The path must stand on a line of its own, with a line break on both sides, and no {path}
    // mark may be left in the text.
    EXPECT_NE(m.find("\n/a/language.ini\n"), std::string::npos) << m;
    EXPECT_EQ(m.find("{path}"), std::string::npos);
    // An unknown message number gives an empty string, where the word lookup above answers with
    // null.
    EXPECT_EQ(TextMessage(99, 1, "x"), "");
}

}  // namespace
