// The settings file and the File menu against the fake ECU: what a save
// writes and when it writes nothing, which files a load refuses before it
// sends anything, the names the fitter types, restoring the defaults, the
// exit held off during a save, the screen picture and the print, and the
// texts in every language.
#include "tests/pages/pages_support.h"

#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "pages/popup_texts.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "shell/shell_texts.h"
#include "common/page_ids.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

using namespace pagestest;

namespace {

// ---- The reader and the names, without a program ----

std::vector<unsigned long long> GoodValues(size_t n = 260)
{
    // Places past the first 254 stay 0, which lets a test change them alone. With the default of
    // 260 that is indexes 254 to 259, the part of the file after the record.
    std::vector<unsigned long long> v(n, 0);
    // The values rise by 257 from 11, so no two places hold the same number and a shifted read
    // shows at once. Index 253 gives 253 * 257 + 11 = 65032, still under 65536, so the remainder
    // changes nothing here.
    for (size_t i = 0; i < n && i < 254; ++i)
        v[i] = (i * 257 + 11) % 65536;
    return v;
}

// Each case goes to its own path and is read into an array with known contents. A success has to
// give the expected count and record end, while a refusal has to leave both the array and the
// count as they were.
TEST(SettingsFileRead, ChecksTheWholeFileAndLeavesTheArrayAloneOnAFailure)
{
    Scratch dir;
    // Swaps one number of an otherwise good file, so the outcome of such a case depends on that
    // number alone.
    auto with = [](size_t index, unsigned long long value) {
        std::vector<unsigned long long> v = GoodValues();
        v[index] = value;
        return SettingsText(v);
    };
    // The large numbers sit on the edges of what is accepted: 4294967276 is 2^32 - 20 and reads as
    // -20, 4294934528 is 2^32 - 32768, the lowest negative taken, and 4294934527 is one below it
    // and refused. On the positive side 65536 is the first number refused. In the case with
    // commas, 3 numbers come before 251 generated ones, so index 253 holds generated number 250:
    // 250 * 257 + 11 = 64261.
    struct Case {
        const char *name;
        std::string text;  // the file's content; "" with kind != 0: no regular file
        int kind;          // 0 a file, 1 a folder, 2 a pipe, 3 missing
        int want;
        int count;
        unsigned last;  // index 253 read
    } cases[] = {
        {"a saved file", SettingsText(GoodValues()), 0, kSetFileOk, 260, 65032},
        {"1005 numbers: the first 1000 are read", SettingsText(GoodValues(1005)), 0, kSetFileOk,
         1000, 65032},
        {"254 numbers, commas and CR LF", "1,2,3\r\n" + SettingsText(GoodValues(251)), 0,
         kSetFileOk, 254, (250 * 257 + 11) % 65536},
        {"a negative word as its 32-bit two's complement", with(58, 4294967276ULL), 0,
         kSetFileOk, 260, 65032},
        {"-32768 as its two's complement", with(70, 4294934528ULL), 0, kSetFileOk, 260, 65032},
        {"253 numbers", SettingsText(GoodValues(253)), 0, kSetFileInvalid, 0, 0},
        {"70000 and 2^32 - 1 after the record are not judged",
         [&] {
             // Only indexes 0 to 253 are the record. The same 70000 that is refused at index 100
             // or 253 is taken at 254, and 4294967295 at 259 does no harm either.
             std::vector<unsigned long long> v = GoodValues();
             v[254] = 70000;
             v[259] = 4294967295ULL;
             return SettingsText(v);
         }(),
         0, kSetFileOk, 260, 65032},
        {"70000", with(100, 70000), 0, kSetFileInvalid, 0, 0},
        {"70000 as the record's last value", with(253, 70000), 0, kSetFileInvalid, 0, 0},
        {"65536", with(3, 65536), 0, kSetFileInvalid, 0, 0},
        {"below -32768", with(70, 4294934527ULL), 0, kSetFileInvalid, 0, 0},
        {"above 32 bits", with(9, 4294967296ULL), 0, kSetFileInvalid, 0, 0},
        {"a word", SettingsText(GoodValues()) + " abc\n", 0, kSetFileInvalid, 0, 0},
        {"a minus sign", "-20 " + SettingsText(GoodValues()), 0, kSetFileInvalid, 0, 0},
        {"empty", "", 0, kSetFileInvalid, 0, 0},
        {"blanks only", "   \n\n", 0, kSetFileInvalid, 0, 0},
        {"a folder", "", 1, kSetFileUnreadable, 0, 0},
        {"a pipe", "", 2, kSetFileUnreadable, 0, 0},
        {"missing", "", 3, kSetFileUnreadable, 0, 0},
        {"2 MiB", SettingsText(GoodValues()) + std::string(2 << 20, ' '), 0,
         kSetFileUnreadable, 0, 0},
    };
    // The counter gives every case a fresh path, so a folder or pipe made by one case is never in
    // the way of the next. For kind 3 nothing is created at all.
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / ("case" + std::to_string(k++));
        if (c.kind == 0) {
            WriteText(path, c.text);
        } else if (c.kind == 1) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        } else if (c.kind == 2) {
            // Opening a pipe for reading normally blocks until someone opens it for writing, and
            // nobody does here. A reader that opened it that way would hang the test instead of
            // returning kSetFileUnreadable.
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        // 77 marks places nobody has written. It does not occur among the generated values, so any
        // change made before a refusal would be seen.
        std::vector<unsigned> buf(EE_FILE_ARRAY, 77);
        int count = -1;
        EXPECT_EQ(iSettingsFileRead(path.c_str(), buf.data(), EE_FILE_ARRAY, &count), c.want);
        if (c.want == kSetFileOk) {
            EXPECT_EQ(count, c.count);
            // Index 253 is the last value of the record, so a number lost or added anywhere before
            // it would put a different value here.
            EXPECT_EQ(buf[253], c.last);
        } else {
            // The count keeps its starting -1 as well: a refused file must not report how far the
            // reading got.
            EXPECT_EQ(count, -1);
            EXPECT_EQ(buf, std::vector<unsigned>(EE_FILE_ARRAY, 77));
        }
    }
}

// The fuzzer's seeds are settings files too: good_ ones are taken, bad_ ones
// refused, from the file and from its text alike.
TEST(SettingsFileRead, TheFuzzSeedsReadAsTheirNamesSay)
{
    // The seeds are taken from the source tree, so the test needs ZORV_SOURCE_DIR to point at it
    // when it runs.
    const std::string seeds = std::string(ZORV_SOURCE_DIR) + "/tests/fuzz/seeds/settings_file";
    DIR *d = opendir(seeds.c_str());
    ASSERT_NE(d, nullptr) << seeds;
    int good = 0, bad = 0;
    while (const dirent *e = readdir(d)) {
        const std::string name = e->d_name;
        // Skips the entries "." and ".." along with hidden files, which would otherwise fail the
        // check of the prefix below.
        if (name[0] == '.')
            continue;
        SCOPED_TRACE(name);
        const bool taken = name.rfind("good_", 0) == 0;
        // A seed named neither good_ nor bad_ stops the test, since there would be no expected
        // result to hold it against.
        ASSERT_TRUE(taken || name.rfind("bad_", 0) == 0);
        (taken ? good : bad) += 1;
        const std::string path = seeds + "/" + name;
        // Both arrays start with the same mark, so the comparison below also covers refused seeds:
        // two untouched arrays are equal, and one that was partly filled is not.
        std::vector<unsigned> fromFile(EE_FILE_ARRAY, 77), fromText(EE_FILE_ARRAY, 77);
        int fileCount = -1, textCount = -1;
        EXPECT_EQ(iSettingsFileRead(path.c_str(), fromFile.data(), EE_FILE_ARRAY, &fileCount),
                  taken ? kSetFileOk : kSetFileInvalid);
        const std::string text = ReadText(path);
        // Reads the same bytes without going through a path. The two functions must agree on the
        // result, the values and the count, so a seed that behaves differently in one of them
        // fails here.
        EXPECT_EQ(iSettingsTextRead(text.data(), text.size(), fromText.data(), EE_FILE_ARRAY,
                                    &textCount),
                  taken ? kSetFileOk : kSetFileInvalid);
        EXPECT_EQ(fromFile, fromText);
        EXPECT_EQ(fileCount, textCount);
    }
    closedir(d);
    // With an empty seed folder the loop would check nothing and still pass, so at least one seed
    // of each sort is required.
    EXPECT_GT(good, 0);
    EXPECT_GT(bad, 0);
}

TEST(SettingsFileWrite, TenLinesOfTwentySixNumbersInFieldsOfTen)
{
    Scratch dir;
    // The 9 marks everything past the record. The file is filled up to 260 numbers, and because
    // those last places must read 0, a writer that simply ran on through the array would put 9
    // there and be caught.
    std::vector<unsigned> buf(EE_FILE_ARRAY, 9);
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        buf[i] = static_cast<unsigned>(i * 250);
    // The 32-bit form of -20 is the widest sort of number in a file. Its ten digits fill a field
    // of ten completely, so the separators between fields are needed to keep neighbours apart.
    buf[58] = 4294967276u;
    const std::string path = dir / "car.zorv_par";
    ASSERT_EQ(iSettingsFileWrite(path.c_str(), buf.data(), EE_RECORD_VALUES), kSetFileOk);
    const std::string text = ReadText(path);
    size_t lines = 0;
    for (size_t start = 0; start < text.size(); ++lines) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        // 26 fields of 10 characters with 25 separators between them make 285 characters, the line
        // feed not counted.
        EXPECT_EQ(end - start, 26u * 10 + 25) << "line " << lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 10u);
    const auto values = FileLines(path);
    // Row and column give the index as row * 26 + column: [2][6] is 58, [9][19] is 253, the last
    // of the record, and [9][20] and [9][25] are 254 and 259, the first and last filler.
    EXPECT_EQ(values[2][6], 4294967276ULL);
    EXPECT_EQ(values[9][25], 0u);
    EXPECT_EQ(values[9][20], 0u);
    EXPECT_EQ(values[9][19], 253u * 250);
    // A count of 0 is refused as unwritable, and reading the path afterwards yields no text.
    EXPECT_EQ(iSettingsFileWrite((dir / "none").c_str(), buf.data(), 0), kSetFileUnwritable);
    EXPECT_EQ(ReadText(dir / "none"), "");
}

// Repeats the bytes of the text, so for characters outside ASCII the length in bytes grows faster
// than the count: "车" takes 3 bytes in UTF-8 and "é" takes 2.
std::string Times(const std::string &s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST(SettingsFileNames, TypedNamesBecomePathsOrAreRefused)
{
    // A file name takes 255 bytes: 82 Chinese characters and ".zorv_par".
    const std::string fits = Times("车", 82), over = Times("车", 83), accents = Times("é", 50);
    // The limit counts bytes of the name together with its ending: 82 * 3 + 9 = 255 just fits, and
    // 83 * 3 + 9 = 258 does not. The folder is not counted, so the path of the first case is
    // longer than 255 bytes and still accepted.
    const std::string fitsPath = "/data/" + fits + ".zorv_par", accentsPath = "/data/" + accents + ".zorv_par";
    struct Case {
        const char *dir, *name, *want;  // want null: refused
    } cases[] = {
        {"/data", fits.c_str(), fitsPath.c_str()},
        {"/data", accents.c_str(), accentsPath.c_str()},
        {"/data", over.c_str(), nullptr},
        {"/data", "car", "/data/car.zorv_par"},
        {"/data/", "car", "/data/car.zorv_par"},
        {"/", "car", "/car.zorv_par"},
        {"/data", "car.zorv_par", "/data/car.zorv_par"},
        {"/data", "Golf 1.6 LPG", "/data/Golf 1.6 LPG.zorv_par"},
        {"/data", "参数", "/data/参数.zorv_par"},
        {"/data", " a ", "/data/ a .zorv_par"},
        {"/data", "", nullptr},
        {"/data", "   ", nullptr},
        {"/data", ".", nullptr},
        {"/data", "..", nullptr},
        {"/data", "a/b", nullptr},
        {"/data", "../car", nullptr},
        {"/data", "a\\b", nullptr},
        {"/data", "a\tb", nullptr},
        {"/data", "a\x7f", nullptr},
        {"/data", "\xE5\x8F", nullptr},          // a cut character
        {"/data", "\xC0\xAF", nullptr},          // an overlong "/"
        {"/data", "\xED\xA0\x80", nullptr},      // a surrogate
        {"", "car", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char path[512] = "untouched";
        // The ending is added only when the typed name lacks it, and a folder that already ends in
        // a slash gets no second one. Spaces around a name are kept, yet a name of nothing but
        // spaces is refused.
        const int r = iSettingsFilePath(c.dir, c.name, path, sizeof path);
        if (c.want == nullptr) {
            EXPECT_EQ(r, -1);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_STREQ(path, c.want);
        }
    }
    // "/data/car.zorv_par" needs 19 bytes with its terminator. In 8 it must be refused rather than
    // cut, because a cut path would name a different file.
    char small[8];
    EXPECT_EQ(iSettingsFilePath("/data", "car", small, sizeof small), -1);
}

// Tells whether a UTF-8 text can be written in GBK without loss of a character, by converting it
// and looking only at the outcome. It also gives false when the system has no such converter, so
// the test of the texts then fails rather than skipping the check.
bool Gbk(const char *text)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // iconv moves the input pointer and takes it as non-const, so the conversion works on a copy
    // of the text.
    std::string in = text;
    char out[4096];
    char *ip = in.data();
    char *op = out;
    size_t il = in.size(), ol = sizeof out;
    // iconv returns (size_t)-1 for a character the target cannot hold, for a sequence cut short
    // and for a full output buffer. The test of the remaining length demands that the whole input
    // was consumed too.
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
    iconv_close(cd);
    return ok;
}

TEST(PagesTexts, EveryLanguageHasEveryTextAndGbkHoldsIt)
{
    // Lists the codes that have texts of their own. 5 is left out on purpose: it is checked below
    // among the codes that fall back to code 0.
    const unsigned char codes[] = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
    for (unsigned char code : codes) {
        SCOPED_TRACE(int(code));
        const PagesTexts &t = PagesTextsFor(code);
        // A text added to PagesTexts has to be added here as well, otherwise a language that lacks
        // it goes unnoticed.
        const char *const texts[] = {
            t.pcTitle, t.pcWarnHeading, t.pcWarnQuestion, t.pcSaveDirTitle, t.pcNameTitle,
            t.pcNamePrompt, t.pcNameOk, t.pcNameCancel, t.pcSaveDone, t.pcSaveFailed,
            t.pcLoadDone, t.pcLoadFailed, t.pcRestoreQuestion, t.pcScreenDirTitle,
            t.pcScreenTitle, t.pcScreenPrompt, t.pcScreenBmp, t.pcScreenJpg, t.pcScreenCancel,
            t.pcSaveNoReply, t.pcNotConnected, t.pcBadName, t.pcOverwrite, t.pcFileUnreadable,
            t.pcFileInvalid, t.pcPartialLoad, t.pcPictureFailed, t.pcPrintFailed, t.pcExitBusy,
            t.pcTempTooLow, t.pcRestoreUnconfirmed, t.pcLongName, t.pcRestoreRefused};
        for (const char *text : texts) {
            ASSERT_NE(text, nullptr);
            EXPECT_GT(std::strlen(text), 0u);
            EXPECT_TRUE(Gbk(text)) << text;
        }
        // A language must not simply repeat the text of code 1 here. Code 1 would be compared with
        // itself, and code 0 is not compared.
        if (code != 0 && code != 1) {
            EXPECT_STRNE(t.pcExitBusy, PagesTextsFor(1).pcExitBusy);
        }
        // The one number of the too-long text: how many characters fit.
        const std::string longName = t.pcLongName;
        // The first "%d" must also be the last percent sign, so no further conversion can follow
        // it and ask for an argument. Without any percent sign both searches return npos and
        // compare equal, which is why the next check is needed.
        EXPECT_EQ(longName.find("%d"), longName.rfind("%"));
        EXPECT_NE(longName.find("%d"), std::string::npos);
    }
    // Codes without a language of their own show the Chinese texts.
    for (unsigned char code : {5, 12, 255})
        EXPECT_EQ(&PagesTextsFor(code), &PagesTextsFor(0));
    EXPECT_STREQ(PagesTextsFor(LANG_ITALIAN).pcSaveDone, "\nSaving the data is finished!");
    EXPECT_STREQ(PagesTextsFor(LANG_ITALIAN).pcWarnQuestion, PagesTextsFor(LANG_ENGLISH).pcWarnQuestion);
    EXPECT_STREQ(PagesTextsFor(LANG_POLISH).pcWarnHeading, "Ostrze?enie");
}

// ---- With the program and the fake ECU ----

class FileMenu : public LinkedProgram {
protected:
    // Runs a whole save through the menu callback. The answers are laid out before the call
    // because the dialogs run inside it: yes to the warning, the folder, the name and, with
    // overwrite, yes to replacing the file. Pass overwrite exactly when the file exists, since a
    // missing answer or one left over fails the checks at the end.
    void Save(const std::string &name, bool overwrite = false)
    {
        std::vector<Answer> a = {{UI_POPUP_CONFIRM, 1, ""},
                                 {UI_POPUP_DIRECTORY, 1, dir_.path()},
                                 {UI_POPUP_GENERIC, 1, name}};
        if (overwrite)
            a.push_back({UI_POPUP_CONFIRM, 1, ""});
        Script(a);
        FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
        EXPECT_EQ(AnswersLeft(), 0u);
        EXPECT_EQ(Unexpected(), 0);
    }
    // Answers the warning and picks the path, then leaves the outcome to the caller. Unlike Save
    // it does not check that every answer was used.
    void Load(const std::string &path)
    {
        Script({{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_FILE, VAL_EXISTING_FILE_SELECTED, path}});
        FILE_CALLBACK(iMainMenuBar, MENU_LOAD_PARAMS, nullptr, iMainPl);
        EXPECT_EQ(Unexpected(), 0);
    }
};

// Compares the file with the memory of the fake ECU word for word, not with what the pages
// display, so a value that was rounded or converted on its way through a control would differ.
TEST_F(FileMenu, ASaveWritesTheWordsTheEcuKeeps)
{
    // Values that a display would round or cut: K.Main with its tenth, an
    // acceleration of 2.3, a temperature of -20 degrees C, full words.
    ecu_.setEeprom(EE_KB_K_MAIN, 1155);
    ecu_.setEeprom(EE_ACCELERATION, 23);
    ecu_.setEeprom(EE_REDUCER_TEMP_AXIS, 0);
    ecu_.setEeprom(EE_PRESSURE_AXIS, 65535);
    ecu_.setEeprom(EE_MAP_K_BODY + 70, 255);
    ecu_.setEeprom(EE_INJ_PEAK_TIME, 250);
    ecu_.setEeprom(EE_INJ_PWM_DUTY, 40);
    // With the type "Generic" the peak time and PWM duty are kept; with any
    // other type their lists are empty and the file keeps 0.
    for (unsigned type : {21u, 1u}) {
        SCOPED_TRACE(type);
        ecu_.setEeprom(EE_INJECTOR_TYPE, static_cast<uint16_t>(type));
        // Each type saves under its own name. The second save would otherwise meet the first file
        // and ask a question for which no answer is laid out.
        const std::string name = "car" + std::to_string(type);
        ClearShown();
        Save(name);
        const std::string path = dir_ / (name + ".zorv_par");
        EXPECT_EQ(LastMessage(), path + "\n" + std::string(73, '=') + "\nSaving the data finished!");
        const auto lines = FileLines(path);
        ASSERT_EQ(lines.size(), 10u);
        std::vector<unsigned long long> values;
        for (const auto &l : lines) {
            EXPECT_EQ(l.size(), 26u);
            values.insert(values.end(), l.begin(), l.end());
        }
        ASSERT_EQ(values.size(), 260u);
        for (int i = 0; i < EE_RECORD_VALUES; ++i) {
            // RecordAddress turns a place in the file into the address of that word in the ECU, so
            // the expected value comes straight from the source of the data.
            unsigned long long want = ecu_.eeprom(RecordAddress(i));
            // With type 1 the ECU still holds 250 and 40 for these two, yet the file has to say 0
            // at indexes 15 and 16.
            if (type != 21 && (i == 15 || i == 16))
                want = 0;
            EXPECT_EQ(values[i], want) << "index " << i;
        }
        for (int i = EE_RECORD_VALUES; i < 260; ++i)
            EXPECT_EQ(values[i], 0u);
        // Pins one place by hand: K.Main set to 1155 above must be at index 46. The loop alone
        // would not notice if RecordAddress and the save were wrong in the same way.
        EXPECT_EQ(values[46], 1155u);
    }
}

TEST_F(FileMenu, ANameOfFortyChineseCharactersIsSavedWhole)
{
    const std::string name = Times("车", 40);
    ucLanguage.store(LANG_CHINESE);
    ClearShown();
    Save(name);
    // The name takes 40 * 3 + 9 = 129 bytes. Comparing the whole listing shows that it was not cut
    // and that no other file was left beside it.
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{name + ".zorv_par"}));
    EXPECT_EQ(LastMessage(), (dir_ / (name + ".zorv_par")) + "\n" + std::string(73, '=') + "\n参数文件保存完成!");
}

TEST_F(FileMenu, ASaveWithoutEveryReplyWritesNoFileAndKeepsTheOldOne)
{
    struct Case {
        const char *name;
        std::function<void(zorvtest::FakeEcu &)> misbehave;
    } cases[] = {
        {"the ECU is silent", [](zorvtest::FakeEcu &e) { e.setSilent(true); }},
        {"the TEMP reply comes after its pause",
         [](zorvtest::FakeEcu &e) {
             // The fake ECU calls the listener before it answers, so sleeping here delays the
             // reply. Only the TEMP request is held up: the other pages are answered, and a single
             // late one must still stop the file from being written.
             e.setListener([](const zorvtest::FakeEcuFrame &f) {
                 if (f.cmd() == CMD_READ_TEMP_TABLES)
                     std::this_thread::sleep_for(std::chrono::milliseconds(1600));
             });
         }},
    };
    const std::string old = "the settings of yesterday\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ / "car.zorv_par";
        WriteText(path, old);
        c.misbehave(ecu_);
        ClearShown();
        // The old file is there, so the save asks about replacing it and gets a yes. Even with
        // that permission the old content has to survive when replies are missing.
        Save("car", true);
        EXPECT_EQ(ReadText(path), old);
        EXPECT_EQ(LastMessage(), path + "\n" + std::string(73, '=') +
                                     "\nSaving the data failed!\nThe ECU did not answer: the "
                                     "file was not written.");
        ClearShown();
        Save("new");
        // A save under a new name must leave nothing behind, neither an empty file nor a partial
        // one under another name.
        EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"car.zorv_par"}));
        // Both disturbances are taken back before the wait, so that requests still queued can go
        // out to an ECU that answers and do not run into the next case.
        ecu_.setSilent(false);
        ecu_.setListener(nullptr);
        ASSERT_TRUE(RunUntil([] { return TxBufWaitEmpty() == 1; }));
    }
}

TEST_F(FileMenu, SavingOntoAFileAsksFirstAndNoKeepsIt)
{
    const std::string path = dir_ / "car.zorv_par";
    WriteText(path, "keep\n");
    Script({{UI_POPUP_CONFIRM, 1, ""},
            {UI_POPUP_DIRECTORY, 1, dir_.path()},
            {UI_POPUP_GENERIC, 1, "car.zorv_par"},
            {UI_POPUP_CONFIRM, 0, ""}});
    // Remembers how many frames had arrived before the save. Only later ones are examined below,
    // as earlier ones may well contain page requests.
    const size_t sent = ecu_.receivedCount();
    FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
    EXPECT_EQ(AnswersLeft(), 0u);
    EXPECT_EQ(ReadText(path), "keep\n");
    const std::vector<Shown> shown = ShownPopups();
    ASSERT_EQ(shown.size(), 4u);
    // The question about replacing is the fourth pop-up, after the warning, the folder and the
    // name. It comes before any reading, so a No costs no traffic with the ECU.
    EXPECT_EQ(shown[3].message, path + "\nThis file exists already. Do you want to replace it?");
    // No page was asked for.
    const auto log = ecu_.received();
    for (size_t i = sent; i < log.size(); ++i)
        EXPECT_NE(log[i].cmd(), CMD_READ_MAP_TABLE);
}

TEST_F(FileMenu, TheDialogsOfASaveAndTheirAnswers)
{
    // The count includes the closing message: a refused name shows three dialogs and then the
    // message, 4 in all, while a cancelled step shows nothing further. A null message means that
    // the text is not compared in that case.
    struct Case {
        const char *name;
        std::vector<Answer> answers;
        int popups;  // shown in all
        const char *message;  // the last message, "" none
    } cases[] = {
        {"No to the warning", {{UI_POPUP_CONFIRM, 0, ""}}, 1, ""},
        {"no folder", {{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_DIRECTORY, 0, ""}}, 2, ""},
        {"Cancel to the name",
         {{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_DIRECTORY, 1, "/tmp"}, {UI_POPUP_GENERIC, 2, "x"}},
         3, ""},
        {"a name with a slash",
         {{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_DIRECTORY, 1, "/tmp"}, {UI_POPUP_GENERIC, 1, "a/b"}},
         4,
         "This name cannot be used for a file: type a name that is not empty and holds no / or \\ "
         "and no control character."},
        {"a blank name",
         {{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_DIRECTORY, 1, "/tmp"}, {UI_POPUP_GENERIC, 1, "  "}},
         4, nullptr},
        // The line takes 99 of them, and 99 do not fit a file's name.
        {"100 Chinese characters",
         {{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_DIRECTORY, 1, "/tmp"},
          {UI_POPUP_GENERIC, 1, Times("车", 100)}},
         4, "This name is too long for a file: shorten it to 82 characters or fewer."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearShown();
        Script(c.answers);
        FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
        // Each dialog must be reached in its order, and the save must stop at the refusal: an
        // answer left over means it stopped too early, an unexpected pop-up that it went on.
        EXPECT_EQ(AnswersLeft(), 0u);
        EXPECT_EQ(Unexpected(), 0);
        EXPECT_EQ(ShownPopups().size(), size_t(c.popups));
        if (c.message != nullptr) {
            EXPECT_EQ(LastMessage(), c.message);
        }
    }
    // The warning, the folder and the name as the Part of the window says.
    const std::vector<Shown> shown = ShownPopups();
    // These are the pop-ups of the last case, because each round clears the list first. That case
    // gets as far as the name, so the first three dialogs are all present.
    ASSERT_GE(shown.size(), 3u);
    const std::string rule(117, '=');
    EXPECT_EQ(shown[0].title, "System Information");
    EXPECT_EQ(shown[0].message, std::string(19, ' ') + std::string(17, '\t') + std::string(35, ' ') +
                                    "Warning\n\n" + rule +
                                    "\nThe fuction of Save/Load parameter document should be used "
                                    "when connecting with ECU normally.Do you want to continue?\n" +
                                    rule + "\n");
    EXPECT_EQ(shown[1].title, "Please Select Directory");
    EXPECT_EQ(shown[2].title, "System Information");
    EXPECT_EQ(shown[2].message, "Please input the file name");
    EXPECT_EQ(shown[2].buttons, (std::vector<std::string>{"OK", "Cancel"}));

    ucLanguage.store(LANG_CHINESE);
    ClearShown();
    // The limit in the message follows from the bytes: (255 - 9) / 3 = 82 Chinese characters. The
    // Chinese text has to name the same number as the English one.
    Script({{UI_POPUP_CONFIRM, 1, ""}, {UI_POPUP_DIRECTORY, 1, "/tmp"}, {UI_POPUP_GENERIC, 1, Times("车", 100)}});
    FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
    EXPECT_EQ(AnswersLeft(), 0u);
    EXPECT_EQ(LastMessage(), "该文件名太长:请缩短到82个字符以内!");
    ClearShown();
    Script({{UI_POPUP_CONFIRM, 0, ""}});
    FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
    const std::string cn(61, '=');
    ASSERT_EQ(ShownPopups().size(), 1u);
    EXPECT_EQ(ShownPopups()[0].title, "系统信息");
    EXPECT_EQ(ShownPopups()[0].message,
              std::string(25, ' ') + "重 要 提 示" + std::string(26, ' ') + "\n\n" + cn +
                  "\n保存/加载参数文件功能 只能在与ECU正常联机的时候使用，要继续吗?\n" + cn + "\n");
}

TEST_F(FileMenu, ALoadRefusesABadFileBeforeSendingAnything)
{
    std::vector<unsigned long long> good = GoodValues();
    // Index 200 used below lies inside the record of 254, so the bad value there is judged and the
    // whole file refused, although the other numbers are good.
    auto with = [&](size_t index, unsigned long long value) {
        std::vector<unsigned long long> v = good;
        v[index] = value;
        return SettingsText(v);
    };
    struct Case {
        const char *name;
        std::string text;
        bool folder;
        const char *reason;
    } cases[] = {
        {"253 numbers", SettingsText(GoodValues(253)), false, "The file does not hold 254 valid settings: nothing was sent to the ECU."},
        {"70000", with(200, 70000), false, "The file does not hold 254 valid settings: nothing was sent to the ECU."},
        {"a word", "abc " + SettingsText(good), false, "The file does not hold 254 valid settings: nothing was sent to the ECU."},
        {"empty", "", false, "The file does not hold 254 valid settings: nothing was sent to the ECU."},
        {"a folder", "", true, "The file cannot be read: nothing was sent to the ECU."},
    };
    int k = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ / ("bad" + std::to_string(k++) + ".zorv_par");
        if (c.folder) {
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        } else {
            WriteText(path, c.text);
        }
        // Taken after the file is in place and before the load, so that only frames caused by this
        // load are looked at.
        const size_t from = ecu_.receivedCount();
        ClearShown();
        Load(path);
        EXPECT_EQ(LastMessage(), path + "\n" + std::string(73, '=') + "\nLoading the data failed!\n" +
                                     c.reason);
        // Waits until the transmit queue has drained. Checked earlier, a write that was queued but
        // not yet sent would be missed and the test would pass wrongly.
        ASSERT_TRUE(RunUntil([] { return TxBufWaitEmpty() == 1; }));
        EXPECT_TRUE(Writes(ecu_, from).empty());
    }
}

TEST_F(FileMenu, OffLineALoadReadsNoFileAndRestoreDefaultsSendsNothing)
{
    CloseECUCom();
    const std::string path = dir_ / "car.zorv_par";
    // The file is a good one, so the refusal below can only come from the missing connection.
    WriteText(path, SettingsText(GoodValues()));
    ClearShown();
    // Only the warning has an answer. The load has to stop right after it, which makes two
    // pop-ups: the warning and the message.
    Script({{UI_POPUP_CONFIRM, 1, ""}});
    FILE_CALLBACK(iMainMenuBar, MENU_LOAD_PARAMS, nullptr, iMainPl);
    EXPECT_EQ(LastMessage(), "The ECU is not connected: nothing was sent to it.");
    EXPECT_EQ(ShownPopups().size(), 2u) << "no file pop-up";

    ClearShown();
    Script({});
    // The write index of the transmit queue moves when a request is queued. Finding it unchanged
    // afterwards shows that nothing was left waiting to go out on a later connection.
    const unsigned char wr = stUart.ucTxWr.load();
    FILE_CALLBACK(iMainMenuBar, MENU_RESET_DEFAULTS, nullptr, iMainPl);
    EXPECT_EQ(LastMessage(), "The ECU is not connected: nothing was sent to it.");
    EXPECT_EQ(ShownPopups().size(), 1u) << "no question";
    EXPECT_EQ(stUart.ucTxWr.load(), wr);

    ClearShown();
    // A save differs from the other two when off line: it still goes through all its dialogs and
    // fails only when no reply comes, so three answers are needed.
    Script({{UI_POPUP_CONFIRM, 1, ""},
            {UI_POPUP_DIRECTORY, 1, dir_.path()},
            {UI_POPUP_GENERIC, 1, "offline"}});
    FILE_CALLBACK(iMainMenuBar, MENU_SAVE_PARAMS, nullptr, iMainPl);
    EXPECT_EQ(ReadText(dir_ / "offline.zorv_par"), "");
    EXPECT_NE(LastMessage().find("The ECU did not answer"), std::string::npos);
}

TEST_F(FileMenu, RestoreDefaultsAsksAndThenSendsItsRequest)
{
    const Bytes request = {0xF0, 0x01, 0x5A, 0x4B};
    ecu_.setRestoreStatus(1);  // refused: the ECU keeps its settings
    Script({{UI_POPUP_CONFIRM, 0, ""}});
    size_t from = ecu_.receivedCount();
    FILE_CALLBACK(iMainMenuBar, MENU_RESET_DEFAULTS, nullptr, iMainPl);
    ASSERT_EQ(ShownPopups().size(), 1u);
    EXPECT_EQ(ShownPopups()[0].message,
              "After this operation, all parameters will be set to be default! \n" +
                  std::string(57, ' ') + "\n" + std::string(18, ' ') + "Are you sure to operate?");
    // Lets anything queued reach the ECU first, otherwise a request sent in spite of the No could
    // arrive after the check of the log.
    ASSERT_TRUE(RunUntil([] { return TxBufWaitEmpty() == 1; }));
    for (const auto &f : ecu_.received())
        EXPECT_NE(f.cmd(), CMD_RESTORE_DEFAULTS);

    Script({{UI_POPUP_CONFIRM, 1, ""}});
    from = ecu_.receivedCount();
    FILE_CALLBACK(iMainMenuBar, MENU_RESET_DEFAULTS, nullptr, iMainPl);
    EXPECT_TRUE(RunUntilReceived(ecu_, from, request));
    // Waits for the reply to be decoded as well. The ECU refuses the restore here, and that
    // refusal still counts as a reply.
    ASSERT_TRUE(RunUntil([] { return DecodeReplyCount(CMD_RESTORE_DEFAULTS) == 1; }));
}

TEST_F(FileMenu, RestoreDefaultsWhoseReplyIsLostSaysWhatTheEcuMayHold)
{
    const Bytes request = {0xF0, 0x01, 0x5A, 0x4B};
    // The ECU restores its defaults, but its reply never arrives.
    ecu_.setLostReply(CMD_RESTORE_DEFAULTS);
    const struct {
        unsigned char language;
        std::string message;
    } cases[] = {
        {LANG_CHINESE,
         "ECU没有确认恢复默认值:ECU中可能已是默认参数,也可能仍是原来的参数,喷嘴类型的默认表格没有"
         "重新写入。请进入各页面查看ECU中的参数,或再次恢复默认值!"},
        {LANG_ENGLISH,
         "The ECU did not confirm the restore of its defaults: it may now hold its defaults or its "
         "earlier settings, and the default tables of its injector type were not written again. "
         "Enter the pages to see what it holds, or restore the defaults again."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.language));
        ucLanguage.store(c.language);
        // A mark for the restore: the fake ECU overwrites this word when it restores. It is set
        // anew in each round because the round before has already changed it.
        ecu_.setEeprom(0xF004, 1234);
        ClearShown();
        Script({{UI_POPUP_CONFIRM, 1, ""}});
        const size_t from = ecu_.receivedCount();
        FILE_CALLBACK(iMainMenuBar, MENU_RESET_DEFAULTS, nullptr, iMainPl);
        ASSERT_TRUE(RunUntilReceived(ecu_, from, request));
        // The callback does not have to show the message itself: it may come later, once the
        // program has given up waiting for the reply, so the test keeps the program running until
        // the second pop-up is there.
        ASSERT_TRUE(RunUntil([] { return ShownPopups().size() == 2; }, 30));
        EXPECT_EQ(ShownPopups()[1].kind, UI_POPUP_MESSAGE);
        EXPECT_EQ(ShownPopups()[1].title, PagesTextsFor(c.language).pcTitle);
        EXPECT_EQ(LastMessage(), c.message);
        EXPECT_NE(ecu_.eeprom(0xF004), 1234) << "the ECU did restore";
    }
}

TEST_F(FileMenu, TheWindowDoesNotCloseInTheMiddleOfASave)
{
    // While the save waits for its first page, the fitter closes the window
    // and the system asks the program to end.
    std::atomic<int> asked{0};
    ecu_.setListener([&](const zorvtest::FakeEcuFrame &f) {
        // The command is tested first, so other frames leave the flag alone. The exchange returns
        // 0 just once, which limits the two requests to the first page although many more are
        // read.
        if (f.cmd() == CMD_READ_MAP_TABLE && asked.exchange(1) == 0) {
            UiInputClosePanel(iMainPl);
            UiInputEndTask();
            // Holds back the reply so that the program handles both requests while the save is
            // still waiting for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });
    Save("during");
    EXPECT_EQ(asked.load(), 1);
    int refusals = 0;
    for (const Shown &s : ShownPopups())
        if (s.message == "Settings are being saved or loaded. Close the program when this has finished.")
            ++refusals;
    // One refusal answers the closing of the window and one the request to end. Neither may be
    // dropped or merged, and neither may disturb the save.
    EXPECT_EQ(refusals, 2);
    EXPECT_EQ(LastMessage(), dir_ / "during.zorv_par" + "\n" + std::string(73, '=') +
                                 "\nSaving the data finished!");
    EXPECT_TRUE(shelltest::PanelExists(iMainPl));
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    EXPECT_EQ(stUart.iStatus.load(), 0);
    // Afterwards the window closes as ever (after its question).
    ClearShown();
    // Answering No keeps the window open. That the question appears at all shows that the refusal
    // ended together with the save.
    Script({{UI_POPUP_CONFIRM, 0, ""}});
    ASSERT_EQ(UiInputClosePanel(iMainPl), kUiOk);
    ASSERT_TRUE(RunUntil([] { return AnswersLeft() == 0; }));
    EXPECT_EQ(ShownPopups().size(), 1u);
}

// While the save waits for its first page, the system asks the program to
// end and allows no question (a signal, a shutdown): the status box says
// that the program ends once the save is over, the save is written whole,
// and then the program ends as after a yes, without a pop-up waiting for
// anyone.
TEST_F(FileMenu, AnEndThatMayNotAskWaitsForTheSaveAndThenEndsTheProgram)
{
    const std::string told = pcShellMessage(SHELL_MSG_EXIT_AFTER_WORK, LANG_ENGLISH);
    std::atomic<int> asked{0};
    std::mutex shownMx;
    std::string shown;
    ecu_.setListener([&](const zorvtest::FakeEcuFrame &f) {
        // Acts on the first page request only. Every later frame returns at once and is answered
        // without delay.
        if (f.cmd() != CMD_READ_MAP_TABLE || asked.exchange(1) != 0)
            return;
        UiInputEndTask(END_TASK_NO_ASKING);
        // The ECU answers once the box has told it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::string box;
        // Polls the status box every 5 ms while the reply is held back, so the save cannot finish
        // before the notice appears. After 10 seconds it gives up and lets the ECU answer, and the
        // text last seen is then printed by the failing check.
        while (std::chrono::steady_clock::now() < until &&
               (box = shelltest::CtrlText(iMainPl, MAIN_STATUS_BOX)).find(told) == std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The text is written in the listener and read by the test body, so both sides take the
        // lock.
        std::lock_guard<std::mutex> lk(shownMx);
        shown = box;
    });
    // Empties the list so that the count of pop-ups at the end covers this save alone.
    ClearShown();
    Save("during");
    EXPECT_EQ(asked.load(), 1);
    {
        std::lock_guard<std::mutex> lk(shownMx);
        EXPECT_NE(shown.find(told), std::string::npos) << shown;
    }
    EXPECT_EQ(FileLines(dir_ / "during.zorv_par").size(), 10u) << "the save was written whole";
    // iMainPl falls to -1 when the program has ended. This happens only while the program is kept
    // running, after Save has returned.
    ASSERT_TRUE(RunUntil([] { return iMainPl == -1; }, 30)) << "the program ended after the save";
    EXPECT_EQ(ExitAllCheckBusy(), 0);
    EXPECT_NE(stTreadComTxRxTask.ucRun.load(), 1);
    // An open link has status 0 and a closed one -1, so the end has to close the link too and not
    // just the window.
    EXPECT_EQ(stUart.iStatus.load(), -1);
    // The save's own three, and nothing after the end was asked for.
    EXPECT_EQ(ShownPopups().size(), 3u) << LastMessage();
}

// A view that takes pictures and prints, or fails to.
struct OutputView {
    // The state is static because the hooks are plain functions and cannot carry captured
    // variables. One flag makes both of them fail, and the counters tell the test whether they
    // were called at all.
    static std::atomic<int> fail;
    static std::atomic<int> pictures;
    static std::atomic<int> prints;
    static int Picture(void *, int, int, Rect, int, int, const char *fileName)
    {
        // Counted before the flag is looked at, so a failed attempt counts as well.
        ++pictures;
        if (fail.load())
            return -1;
        // Writes to whatever path the program hands over. A failing call writes nothing, so a file
        // that changes then was changed by the program and not by the view.
        WriteText(fileName, "picture");
        return 0;
    }
    static int Print(void *, int, const char *, int, int, int)
    {
        ++prints;
        return fail.load() ? -1 : 0;
    }
};
std::atomic<int> OutputView::fail{0};
std::atomic<int> OutputView::pictures{0};
std::atomic<int> OutputView::prints{0};

TEST_F(FileMenu, TheScreenPictureIsNamedAfterTheTabAndReplacesAFileWhole)
{
    UiViewHooks hooks = {};
    hooks.savePanelPicture = OutputView::Picture;
    hooks.printPanel = OutputView::Print;
    ASSERT_EQ(UiAttachView(&hooks), kUiOk);
    // The name of the picture depends on the tab in front, so a known one is chosen first.
    ASSERT_EQ(EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL,
                                   iDisplayPl[PAGE_GAS_PETROL]),
              kUiOk);
    char label[64] = "";
    EasyTab_GetTabAttribute(iMainPl, iTabCtrl, iDisplayPl[PAGE_GAS_PETROL], EASYTAB_ATTR_LABEL_TEXT,
                            label);
    ASSERT_STREQ(label, "Gas/Petrol");
    // The label "Gas/Petrol" cannot go into a file name as it is, so its slash becomes a dash:
    // "shot" turns into "shot_Gas-Petrol.bmp".
    const std::string bmp = dir_ / "shot_Gas-Petrol.bmp";
    const std::string jpg = dir_ / "shot_Gas-Petrol.jpg";
    // Takes one picture named "shot". The button chooses the format: 1 for bmp, 2 for jpg, 3 to
    // cancel. When the file exists already, the answer to the question about replacing it has to
    // come in more.
    auto shoot = [&](int button, std::vector<Answer> more = {}) {
        std::vector<Answer> a = {{UI_POPUP_DIRECTORY, 1, dir_.path()},
                                 {UI_POPUP_GENERIC, button, "shot"}};
        a.insert(a.end(), more.begin(), more.end());
        ClearShown();
        Script(a);
        FILE_CALLBACK(iMainMenuBar, MENU_SAVE_SCREEN, nullptr, iMainPl);
        EXPECT_EQ(AnswersLeft(), 0u);
        EXPECT_EQ(Unexpected(), 0);
    };

    shoot(1);
    EXPECT_EQ(ReadText(bmp), "picture");
    // A picture that succeeds is not announced, unlike a finished save of the settings.
    EXPECT_EQ(LastMessage(), "");
    const std::vector<Shown> shown = ShownPopups();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].title, "Save Screen to File");
    EXPECT_EQ(shown[1].buttons,
              (std::vector<std::string>{"Save as bmp Photo", "Save as jpg Photo", "Cancel"}));
    shoot(2);
    EXPECT_EQ(ReadText(jpg), "picture");
    // The line takes 90 characters: 90 Chinese ones with "_Gas-Petrol.bmp" pass
    // the 255 bytes of a file's name, and the fitter is told how many fit.
    ClearShown();
    Script({{UI_POPUP_DIRECTORY, 1, dir_.path()}, {UI_POPUP_GENERIC, 1, Times("车", 100)}});
    FILE_CALLBACK(iMainMenuBar, MENU_SAVE_SCREEN, nullptr, iMainPl);
    EXPECT_EQ(AnswersLeft(), 0u);
    // The label and the ending use up 15 bytes, so (255 - 15) / 3 = 80 Chinese characters fit, two
    // fewer than for a settings file.
    EXPECT_EQ(LastMessage(), "This name is too long for a file: shorten it to 80 characters or fewer.");
    shoot(3);  // Cancel
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"shot_Gas-Petrol.bmp", "shot_Gas-Petrol.jpg"}));

    // An existing picture: No keeps it; a failed picture keeps it too and is told.
    WriteText(bmp, "old");
    const int taken = OutputView::pictures.load();
    shoot(1, {{UI_POPUP_CONFIRM, 0, ""}});
    // After a No the view must not even be asked for a picture, so the counter stands where it
    // was.
    EXPECT_EQ(OutputView::pictures.load(), taken);
    EXPECT_EQ(ReadText(bmp), "old");
    OutputView::fail = 1;
    shoot(1, {{UI_POPUP_CONFIRM, 1, ""}});
    // The fitter agreed to replace the file, but it may be replaced only once the new picture
    // exists. Removing or emptying it beforehand would lose the old picture here.
    EXPECT_EQ(ReadText(bmp), "old");
    EXPECT_EQ(LastMessage(), bmp + "\nThe picture of the window could not be saved.");
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"shot_Gas-Petrol.bmp", "shot_Gas-Petrol.jpg"}));

    // Printing: a failure is told, a print is not.
    ClearShown();
    FILE_CALLBACK(iMainMenuBar, MENU_PRINT_SCREEN, nullptr, iMainPl);
    EXPECT_EQ(LastMessage(), "The window could not be printed.");
    OutputView::fail = 0;
    ClearShown();
    FILE_CALLBACK(iMainMenuBar, MENU_PRINT_SCREEN, nullptr, iMainPl);
    EXPECT_EQ(ShownPopups().size(), 0u);
    // Both the failed print and the good one reached the view.
    EXPECT_GE(OutputView::prints.load(), 2);
    // The flag is back at 0 by now, so the failure reported below comes from the missing view and
    // not from the hook.
    UiDetachView();

    // Without a view there is no picture and no print, and the fitter is told.
    ClearShown();
    FILE_CALLBACK(iMainMenuBar, MENU_PRINT_SCREEN, nullptr, iMainPl);
    EXPECT_EQ(LastMessage(), "The window could not be printed.");
}

}  // namespace
