// The language choice: the code kept in "language.ini" and the Language menu.
// User-interface thread only.
#include "texts/texts.h"

#include "common/common.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

namespace {

constexpr const char *kLanguageFileName = "language.ini";
// Not a language code: what a missing or unreadable file gives.
constexpr unsigned char kNoLanguage = 255;

// The program folder that tests put in place of the binary's; empty: none.
std::string sProgramDir;

struct MenuLanguage {
    int iMenuItem;
    unsigned char ucCode;
};
// The item ids do not follow the codes: 15 is Italian, 16 English.
constexpr MenuLanguage astMenuLanguages[] = {
    {MENU_LANG_CHINESE, LANG_CHINESE},     {MENU_LANG_ITALIAN, LANG_ITALIAN},
    {MENU_LANG_ENGLISH, LANG_ENGLISH},     {MENU_LANG_FRENCH, LANG_FRENCH},
    {MENU_LANG_TURKISH, LANG_TURKISH},     {MENU_LANG_GERMAN, LANG_GERMAN},
    {MENU_LANG_SPANISH, LANG_SPANISH},     {MENU_LANG_PORTUGUESE, LANG_PORTUGUESE},
    {MENU_LANG_POLISH, LANG_POLISH},       {MENU_LANG_CZECH, LANG_CZECH},
    {MENU_LANG_CROATIAN, LANG_CROATIAN},
};

// Replaces the file with the one byte code. On failure returns the path it
// tried (or the bare name when there is no place at all), else "".
std::string LanguageFileWrite(unsigned char code)
{
    const std::string path = LanguageFilePath();
    if (path.empty())
        return kLanguageFileName;
    const int r = ArrayToFile(path.c_str(), &code, kSysDataUChar, 1, 1, kSysGroupsTogether,
                              kSysGroupsAsLines, kSysSepBlank, 0, kSysBinary);
    return r < 0 ? path : std::string();
}

}  // namespace

std::string LanguageFilePath(void)
{
    if (!sProgramDir.empty())
        return ZorvWritablePathFrom(sProgramDir, kLanguageFileName, kZorvPlaceConfig);
    return ZorvWritablePath(kLanguageFileName, kZorvPlaceConfig);
}

void LanguageFileUseProgramDir(const char *programDir)
{
    sProgramDir = programDir ? programDir : "";
}

unsigned char ucLanguageSettingLoad(void)
{
    const std::string path = LanguageFilePath();
    unsigned char code = kNoLanguage;
    int read = 0;
    if (path.empty() ||
        FileToArray(path.c_str(), &code, kSysDataUChar, 1, 1, kSysGroupsTogether,
                    kSysGroupsAsLines, kSysBinary, &read) < 0 ||
        read != 1)
        return kNoLanguage;
    return code;
}

unsigned char ucLanguageOfMenuItem(int menuItem)
{
    for (const MenuLanguage &m : astMenuLanguages)
        if (m.iMenuItem == menuItem)
            return m.ucCode;
    return LANG_CHINESE;
}

void LanguageCALLBACK(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar;
    (void)callbackData;
    (void)panel;
    const unsigned char code = ucLanguageOfMenuItem(menuItem);
    if (code != ucLanguage.load()) {
        ucLanguage.store(code);
        const std::string failed = LanguageFileWrite(code);
        LanguageUsefulInfAdd();
        // Told once the windows speak the new language; the choice stays for this run.
        if (!failed.empty())
            MessagePopup(TextMessage(TEXT_MSG_TITLE, code, nullptr).c_str(),
                         TextMessage(TEXT_MSG_LANGUAGE_NOT_SAVED, code, failed.c_str()).c_str());
    }
    int offline = 0;
    if (GetMenuBarAttribute(iMainMenuBar, MENU_OFFLINE, ATTR_CHECKED, &offline) >= 0 && offline)
        FlashStateInf(255);
}

void LanguageStartUp(void)
{
    const unsigned char code = ucLanguageSettingLoad();
    ucLanguage.store(code);
    if (iTextColumn(code) == 0 && code != LANG_CHINESE)
        LanguageCALLBACK(0, MENU_LANG_CHINESE, nullptr, 0);
    FlashStateInf(255);
}
