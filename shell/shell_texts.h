// The texts that the shell shows itself: the exit question, the wait panel,
// the About box and the messages of the Help and Tools menus. Data only;
// every text is chosen by the language code when it is shown.
#pragma once

struct ShellTitledText {
    const char *pcTitle;
    const char *pcText;
};

// Index of a language code in the tables below: 0 Chinese (also 5 and every
// code above 11), then 1 English, 2 Italian, 3 French, 4 Turkish, 5 German,
// 6 Spanish, 7 Portuguese, 8 Polish, 9 Czech, 10 Croatian.
int iShellLanguageRow(unsigned char language);
constexpr int SHELL_LANGUAGE_ROWS = 11;

// The question before the exit.
extern const ShellTitledText astExitQuestion[SHELL_LANGUAGE_ROWS];
// The title of the shell's messages.
extern const char *const apcShellMessageTitle[SHELL_LANGUAGE_ROWS];

// The About box: title, button, and the five lines about the maker after the
// program's title. Chinese for language code 0, English for every other code.
struct ShellAboutTexts {
    const char *pcTitle;
    const char *pcButton;
    const char *apcLines[5];  // rights, company, hot line, e-mail, web site ("%s": the address)
};
extern const ShellAboutTexts stAboutChinese;
extern const ShellAboutTexts stAboutEnglish;

// Messages when the manual, a web page or a Tools program cannot be opened
// ("%s" stands for the file, address or program), and the status line of an
// end that the system asked for while a settings save or load or a firmware
// download holds it off. One text per language.
enum ShellMessage {
    SHELL_MSG_NO_MANUAL,
    SHELL_MSG_NO_WEB_PAGE,
    SHELL_MSG_NO_PROGRAM,
    SHELL_MSG_NO_PROGRAM_SET,
    SHELL_MSG_EXIT_AFTER_WORK,
    SHELL_MSG_COUNT
};
const char *pcShellMessage(ShellMessage message, unsigned char language);
