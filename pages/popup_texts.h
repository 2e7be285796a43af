// The texts of the pop-ups of the settings pages and the File menu, one set
// per language (UTF-8). A "?" stands for a letter that the GBK code page
// cannot hold; it is shown as it stands.
#pragma once

struct PagesTexts {
    const char *pcTitle;  // title of the messages and questions

    // The warning before a save or a load: a heading line (lead blanks, tabs,
    // blanks, the heading, trailing blanks), an empty line, a rule of "=",
    // the question, a second rule and a line end.
    int iWarnLeadBlanks;
    int iWarnLeadTabs;
    int iWarnLeadBlanks2;
    const char *pcWarnHeading;
    int iWarnTrailBlanks;
    int iWarnRule;
    const char *pcWarnQuestion;

    // Save.
    const char *pcSaveDirTitle;
    const char *pcNameTitle;
    const char *pcNamePrompt;
    const char *pcNameOk;
    const char *pcNameCancel;
    const char *pcSaveDone;    // "\n..." after the path and its rule
    const char *pcSaveFailed;
    // Load.
    const char *pcLoadDone;
    const char *pcLoadFailed;
    // Restore defaults.
    const char *pcRestoreQuestion;
    // Screen picture.
    const char *pcScreenDirTitle;
    const char *pcScreenTitle;
    const char *pcScreenPrompt;
    const char *pcScreenBmp;
    const char *pcScreenJpg;
    const char *pcScreenCancel;

    // What went wrong, and questions the fitter must answer.
    const char *pcSaveNoReply;    // a reply of the ECU is missing: no file written
    const char *pcNotConnected;   // no running link: nothing sent
    const char *pcBadName;        // a typed name that cannot name a file
    const char *pcOverwrite;      // the file exists: replace it?
    const char *pcFileUnreadable; // the settings file cannot be read
    const char *pcFileInvalid;    // the settings file does not hold 254 settings
    const char *pcPartialLoad;    // the ECU may hold part of the file
    const char *pcPictureFailed;
    const char *pcPrintFailed;
    const char *pcExitBusy;       // close asked while a save or load runs
    const char *pcTempTooLow;     // a temperature below what its word holds
    const char *pcRestoreUnconfirmed;  // no reply to the restore of the defaults came
    const char *pcLongName;       // a typed name too long for a file (%d: the characters that fit)
    const char *pcRestoreRefused; // the ECU refused the restore of its defaults
};

// The set of a language code: 1-4 and 6-11 their own, every other Chinese.
const PagesTexts &PagesTextsFor(unsigned char language);

// Texts that read the same in every language.
inline constexpr const char *PAGES_TITLE_CHINESE = "系统信息";
inline constexpr const char *PAGES_BAD_MODE = "缺少函数参数设置!";
