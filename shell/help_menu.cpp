// The Help and Tools menus, the About box and two small panel callbacks.
// User-interface thread; each returns at once. Where the manual, a web page
// or a program cannot be opened, the fitter is told why, also when the
// desktop's viewer fails after it has started.
#include <cstdio>
#include <string>
#include <vector>

#include "common/page_ids.h"
#include "platform/sys/settings.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"
#include "shell/shell_texts.h"

namespace {

// The About box controls of an older layout, removed before it shows.
constexpr int kAboutOldControls[] = {ABOUT_OLD_LINE_4, ABOUT_OLD_LINE_3, ABOUT_OLD_LINE_1,
                                     ABOUT_OLD_LINE_2, ABOUT_OLD_LINE_5};

// The message text is itself the printf format and what is its only argument, so a translation may
// hold one %s and no other conversion. A negative status adds the system's own error text on a
// second line; callers without such an error pass 0.
void TellFailure(ShellMessage message, const std::string &what, int status)
{
    unsigned char language = ucLanguage.load();
    // A longer message is cut at 1199 characters. The system error is appended to the string
    // afterwards, so a very long path cannot push it out.
    char text[1200];
    std::snprintf(text, sizeof text, pcShellMessage(message, language), what.c_str());
    std::string shown = text;
    if (status < 0) shown += std::string("\n(") + SysErrorText(status) + ")";
    MessagePopup(apcShellMessageTitle[iShellLanguageRow(language)], shown.c_str());
}

// The viewer ended without showing the manual or a web page (on the
// launcher's thread: the message is carried over to the user-interface
// thread).
void ManualNotShown(const char *document, int, void *)
{
    TellFailure(SHELL_MSG_NO_MANUAL, document, 0);
}

void WebPageNotShown(const char *address, int, void *)
{
    TellFailure(SHELL_MSG_NO_WEB_PAGE, address, 0);
}

// Turns a relative setting into a path in the program's folder: "a.pdf" with the folder "/opt/z"
// gives "/opt/z/a.pdf". An empty name stays empty instead of becoming the folder itself.
std::string BesideProgram(const std::string &name)
{
    if (name.empty() || name[0] == '/') return name;
    std::string dir = GetProjectDir();
    return dir.empty() ? name : dir + "/" + name;
}

// Shared by the panel's close event and its button. Resetting the handle to -1 is what lets the
// next menu choice load a new box.
void CloseAbout(void)
{
    if (iAboutPl != -1) DiscardPanel(iAboutPl);
    iAboutPl = -1;
    DisplayPanel(iMainPl);
}

}  // namespace

void NOTE_CALLBACK(int, int menuItem, void *, int)
{
    if (menuItem != MENU_SOFT_MANUAL) return;
    const ZorvSettings &s = ZorvSettingsGet();
    std::string manual = BesideProgram(ucLanguage.load() == LANG_CHINESE ? s.manualChinese
                                                                         : s.manualOther);
    int r = OpenDocumentInDefaultViewer(manual.c_str(), kSysWindowMaximized, ManualNotShown, nullptr);
    if (r < 0) TellFailure(SHELL_MSG_NO_MANUAL, manual, r);
}

void WEB_CALLBACK(int, int, void *, int)
{
    const ZorvSettings &s = ZorvSettingsGet();
    for (const std::string &address : s.webAddress) {
        if (address.empty()) continue;
        int r = OpenDocumentInDefaultViewer(address.c_str(), kSysWindowMaximized, WebPageNotShown, nullptr);
        if (r < 0) TellFailure(SHELL_MSG_NO_WEB_PAGE, address, r);
    }
}

void ABOUTMENU_CALLBACK(int, int, void *, int)
{
    if (iAboutPl != -1) {  // already open: bring it to the front
        DisplayPanel(iAboutPl);
        return;
    }
    iAboutPl = LoadPanel(0, ZORV_UIR_FILE, PNL_ABOUT);
    // An error code is folded into -1 because the other tests of this handle compare with exactly
    // -1; a different negative value would pass for an open box.
    if (iAboutPl < 0) {
        iAboutPl = -1;
        return;
    }
    const int p = iAboutPl;
    for (int c : {ABOUT_OLD_FRAME, ABOUT_OLD_TITLE}) {
        SetCtrlAttribute(p, c, ATTR_VISIBLE, 0);
        DiscardCtrl(p, c);
    }
    for (int c : kAboutOldControls) SetCtrlAttribute(p, c, ATTR_VISIBLE, 0);
    for (int c : kAboutOldControls) DiscardCtrl(p, c);
    ResetTextBox(p, ABOUT_TEXT, "");

    const ShellAboutTexts &t = ucLanguage.load() == LANG_CHINESE ? stAboutChinese : stAboutEnglish;
    SetPanelAttribute(p, ATTR_TITLE, t.pcTitle);
    SetCtrlAttribute(p, ABOUT_OK, ATTR_LABEL_TEXT, t.pcButton);
    const ZorvSettings &s = ZorvSettingsGet();
    InsertTextBoxLine(p, ABOUT_TEXT, -1, ZORV_PROGRAM_TITLE);
    // Each text line serves as a format with the first web address as its argument; a line without
    // %s is shown as it stands.
    for (const char *line : t.apcLines) {
        char text[600];
        std::snprintf(text, sizeof text, line, s.webAddress[0].c_str());
        InsertTextBoxLine(p, ABOUT_TEXT, -1, text);
    }
    SetCtrlAttribute(p, ABOUT_TEXT, ATTR_VISIBLE, 1);
    InstallPopup(p);
    DisplayPanel(p);
}

int ABOUT_PL_CALLBACK(int, int event, void *, int, int)
{
    if (event == EVENT_CLOSE) CloseAbout();
    return 0;
}

int ABOUT_CTR_CALLBACK(int, int, int event, void *, int, int)
{
    if (event == EVENT_LEFT_CLICK) CloseAbout();
    return 0;
}

void TOOLS_CALLBACK(int, int menuItem, void *, int)
{
    const ZorvSettings &s = ZorvSettingsGet();
    // The first element is the program to start and also the name shown on failure, hence the test
    // for an empty list before either use.
    const std::vector<std::string> *program = nullptr;
    switch (menuItem) {
    case MENU_CALCULATOR: program = &s.calculator; break;
    case MENU_TEXT: program = &s.textEditor; break;
    case MENU_DRAW: program = &s.paint; break;
    default: return;
    }
    if (program->empty()) {
        TellFailure(SHELL_MSG_NO_PROGRAM_SET, "", 0);
        return;
    }
    int r = LaunchExecutableEx(*program, kSysWindowNormal, nullptr);
    if (r < 0) TellFailure(SHELL_MSG_NO_PROGRAM, (*program)[0], r);
}

int DISPME_CALLBACK(int panel, int, int event, void *, int, int)
{
    if (event == EVENT_LEFT_CLICK) DisplayPanel(panel);
    return 0;
}

int STEPPL_CALLBACK(int panel, int event, void *, int, int)
{
    // The panel is hidden, not discarded, so its handle and contents remain valid for showing it
    // again.
    if (event == EVENT_CLOSE) HidePanel(panel);
    return 0;
}
