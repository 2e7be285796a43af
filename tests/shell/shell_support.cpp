/*
 * Runs the program inside a test process and brings it back to a known state between tests. Reset
 * has to come before StartUp, because it installs the pop-up responder, points the ports at
 * nothing and writes the language file that the start-up reads. After that the RunUntil functions
 * serve events until a condition holds, and ShutDown ends the run. Pop-ups are recorded and
 * answered by Responder, which shares its list, answer and hook with the test's calls under one
 * mutex.
 */
#include "tests/shell/shell_support.h"
#include "tests/link/link_state.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "decode/decode.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "texts/texts.h"

namespace shelltest {
namespace {

std::mutex gMx;
std::vector<Popup> gPopups;
int gConfirmYes = 0;
void (*gConfirmHook)(void) = nullptr;
std::string gDir;

// Answers a pop-up without a user. Confirmations get the answer set by AnswerConfirm, other kinds
// get 0.
int Responder(void *, const UiPopupRequest *request, UiPopupReply *reply)
{
    int yes;
    void (*hook)(void);
    {
        std::lock_guard<std::mutex> lk(gMx);
        gPopups.push_back({request->kind, request->title, request->message});
        // Answer and hook are copied under the lock and used after it is released: a hook may call
        // Popups or AnswerConfirm, which take the same mutex and would deadlock. An answer set
        // inside the hook therefore counts from the next confirmation on.
        yes = gConfirmYes;
        hook = gConfirmHook;
    }
    reply->text[0] = '\0';
    reply->result = 0;
    if (request->kind == UI_POPUP_CONFIRM) {
        if (hook != nullptr) hook();
        reply->result = yes;
    }
    return 0;
}

const std::string &PrivateDir()
{
    if (gDir.empty()) {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char tmpl[] = "/tmp/zorv-shell-test-XXXXXX";
        const char *d = mkdtemp(tmpl);
        gDir = d != nullptr ? d : "/tmp";
    }
    return gDir;
}

void ResetShellGlobals()
{
    iMainPl = iMainMenuBar = iTabCtrl = -1;
    for (int &p : iDisplayPl) p = -1;
    iKmainBPl = iEobdPl = iAboutPl = iInfPl = iOnlineProgramPl = iComScanPl = -1;
    iStudyTableID = -1;
    NowActivePanel.store(-1);
    ucLanguage.store(LANG_ENGLISH);
}

}  // namespace

void AnswerConfirm(int yes)
{
    std::lock_guard<std::mutex> lk(gMx);
    gConfirmYes = yes;
}

void SetConfirmHook(void (*hook)(void))
{
    std::lock_guard<std::mutex> lk(gMx);
    gConfirmHook = hook;
}

// Returns a copy, so a test can walk through it while further pop-ups are recorded.
std::vector<Popup> Popups()
{
    std::lock_guard<std::mutex> lk(gMx);
    return gPopups;
}

void ClearPopups()
{
    std::lock_guard<std::mutex> lk(gMx);
    gPopups.clear();
}

std::string LanguageFile()
{
    return PrivateDir() + "/language.ini";
}

std::string ReadLanguageFile()
{
    std::ifstream in(LanguageFile(), std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Reset(int monitorWidth, int monitorHeight, const std::string &languageFile)
{
    UiTestReset();
    UiTestSetMonitorSize(monitorWidth, monitorHeight);
    UiTestSetPopupResponder(Responder, nullptr);
    ResetShellGlobals();
    linktest::ResetLinkState();
    AnswerConfirm(0);
    SetConfirmHook(nullptr);
    ClearPopups();
    for (int n = 1; n <= 15; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "ZORV_COM%d", n);
        // The last argument 1 overwrites a value left by an earlier test.
        setenv(name, (PrivateDir() + "/no-such-port").c_str(), 1);
    }
    LanguageFileUseProgramDir(PrivateDir().c_str());
    // Removed even when a new file follows; otherwise "" would leave the previous test's file in
    // place.
    std::remove(LanguageFile().c_str());
    if (!languageFile.empty()) {
        std::ofstream out(LanguageFile(), std::ios::binary);
        out << languageFile;
    }
    ShellSetSplashSeconds(0);
}

int StartUp(int (*startView)(int argc, char **argv))
{
    // Static, because a QApplication made by the view needs its arguments for as long as it lives.
    static char arg0[] = "Zorv-IV";
    static char *argv[] = {arg0, nullptr};
    return ShellStartUp(1, argv, startView);
}

bool RunUntil(const std::function<bool(void)> &pred, double seconds)
{
    auto call = [](void *ctx) -> int {
        return (*static_cast<const std::function<bool(void)> *>(ctx))() ? 1 : 0;
    };
    return UiTestRunUntil(call, const_cast<std::function<bool(void)> *>(&pred), seconds) == 0;
}

bool RunUntilStarted(double seconds)
{
    return RunUntil(
        [] {
            int visible = 0;
            // Visibility is tested first: before the timer's tick no scan is active either, and
            // the wait would end too early.
            if (GetPanelAttribute(iMainPl, ATTR_VISIBLE, &visible) < 0 || !visible) return false;
            return ComScanActive() == 0;
        },
        seconds);
}

void ShutDown()
{
    // A scan still running is given up to 30 s to finish before the exit routine takes its windows
    // away.
    if (ComScanActive()) RunUntil([] { return ComScanActive() == 0; }, 30);
    ExitAllCheck(1);
    UiTestRunUntilIdle(2);
}

int CtrlInt(int panel, int control, int attribute)
{
    int v = 0;
    return GetCtrlAttribute(panel, control, attribute, &v) < 0 ? -1000000 : v;
}

int PanelInt(int panel, int attribute)
{
    int v = 0;
    return GetPanelAttribute(panel, attribute, &v) < 0 ? -1000000 : v;
}

int TabInt(int page, int attribute)
{
    int v = 0;
    return EasyTab_GetTabAttribute(iMainPl, iTabCtrl, page, attribute, &v) < 0 ? -1000000 : v;
}

std::string CtrlText(int panel, int control)
{
    char buf[4096] = "";
    // The marker keeps a failed read apart from a control whose text is empty.
    if (GetCtrlVal(panel, control, buf) < 0) return "<none>";
    return buf;
}

bool PanelExists(int panel)
{
    int v = 0;
    // Only the success of the read counts, not the value, so a hidden panel exists too.
    return GetPanelAttribute(panel, ATTR_VISIBLE, &v) >= 0;
}

}  // namespace shelltest
