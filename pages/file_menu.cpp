// The File menu of the main window: save the ECU's settings to a settings
// file, load one into the ECU, restore the ECU's defaults, save a picture of
// the window and print it. Everything runs on the user-interface thread.
#include "pages/pages.h"

#include "link/link.h"
#include "pages/popup_texts.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"
#include "common/common.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kSettingsSuffix = ".zorv_par";
constexpr int kSettingsNameMax = 99;
constexpr int kPictureNameMax = 90;
constexpr int kResultRule = 73;  // "=" under the path in the result message
// The look at the restore's reply comes this long after its time is up.
constexpr double kRestoreCheckMargin = 0.05;

// 1 while a save or a load holds the link and the window.
std::atomic<unsigned char> ucFileBusy{0};

const PagesTexts &Texts()
{
    return PagesTextsFor(ucLanguage.load());
}

// Where the folder and file pop-ups start.
const char *StartFolder()
{
    const char *home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? home : "/";
}

std::string Joined(const std::string &dir, const std::string &file)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + file;
    return dir + "/" + file;
}

bool FileExists(const std::string &path)
{
    long size = 0;
    return GetFileSize(path.c_str(), &size) != kSysErrNotFound;
}

// The path, its rule and the result line(s) of a save or a load.
std::string ResultText(const std::string &path, const char *line, const char *reason = nullptr)
{
    std::string text = path + "\n" + std::string(kResultRule, '=') + line;
    if (reason != nullptr)
        text += std::string("\n") + reason;
    return text;
}

// Saving onto an existing file asks first.
bool MayWrite(const std::string &path)
{
    if (!FileExists(path))
        return true;
    const PagesTexts &t = Texts();
    return ConfirmPopup(t.pcTitle, (path + "\n" + t.pcOverwrite).c_str()) == 1;
}

// Holds off the exit and locks the window for a save or a load.
void BusyBegin()
{
    ucFileBusy.store(1);
    ScreenLock(1);
    InfPl(1);
    ProcessDrawEvents();
}

void BusyEnd()
{
    InfPl(0);
    DisplayPanel(iMainPl);
    ScreenLock(0);
    ucFileBusy.store(0);
}

// The length of the UTF-8 sequence that starts at s (0 when it is none: a
// cut, overlong or surrogate sequence, or a code above U+10FFFF).
int Utf8Length(const unsigned char *s)
{
    const unsigned c = s[0];
    int n;
    unsigned min;
    unsigned code;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, code = c & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (s[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

// The settings file's name for a typed name: the name and ".zorv_par"
// (unless the name ends with it).
std::string SettingsFileName(const std::string &name)
{
    const size_t suffix = std::strlen(kSettingsSuffix);
    if (name.size() >= suffix && name.compare(name.size() - suffix, suffix, kSettingsSuffix) == 0)
        return name;
    return name + kSettingsSuffix;
}

// Why a typed name cannot name a file once an ending of so many bytes is
// added to it, for the fitter: a character no file name takes, or more than
// the file system takes in one name (NAME_MAX bytes, which UTF-8 reaches in
// fewer characters the wider they are; the text says how many of this
// name's characters fit). "" when it can.
std::string NameRefusal(const char *name, size_t ending)
{
    const PagesTexts &t = Texts();
    if (iFileNameUsable(name) != 1)
        return t.pcBadName;
    if (std::strlen(name) + ending <= NAME_MAX)
        return "";
    int fit = 0;
    size_t used = ending;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p != '\0';) {
        const size_t n = static_cast<size_t>(Utf8Length(p));
        if (used + n > NAME_MAX)
            break;
        used += n;
        ++fit;
        p += n;
    }
    char text[512];
    std::snprintf(text, sizeof text, t.pcLongName, fit);
    return text;
}

// A tab label as a part of a file name: the folder separators become "-".
std::string LabelForName(const char *label)
{
    std::string out;
    for (const char *p = label; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        out += (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) ? '-' : static_cast<char>(c);
    }
    return out;
}

void FileSave()
{
    const PagesTexts &t = Texts();
    if (iFileSaveOrLoadInf(0) != 1)
        return;
    char dir[4096] = "";
    if (DirSelectPopup(StartFolder(), t.pcSaveDirTitle, 1, 1, dir) != 1 || dir[0] == '\0')
        return;
    char name[UI_RESPONSE_SIZE(kSettingsNameMax)] = "";
    if (GenericMessagePopup(t.pcNameTitle, t.pcNamePrompt, t.pcNameOk, t.pcNameCancel, nullptr,
                            name, kSettingsNameMax,
                            VAL_GENERIC_POPUP_INPUT_STRING | VAL_GENERIC_POPUP_INPUT_FOCUS, 1,
                            2) != 1)
        return;
    char path[sizeof dir + NAME_MAX + 1];
    if (iSettingsFilePath(dir, name, path, sizeof path) != 0) {
        const std::string why = NameRefusal(name, SettingsFileName(name).size() - std::strlen(name));
        MessagePopup(t.pcTitle, why.empty() ? t.pcBadName : why.c_str());
        return;
    }
    if (!MayWrite(path))
        return;

    BusyBegin();
    std::vector<unsigned> buf(EE_FILE_ARRAY, 0);
    const bool answered = iSettingsPagesRequest() == 0;
    int n = 0;
    if (answered)
        n = static_cast<int>(uiPtrLoadOrSetParameters(buf.data(), 1) - buf.data());
    const bool written = n > 0 && iSettingsFileWrite(path, buf.data(), n) == kSetFileOk;
    BusyEnd();

    if (written)
        MessagePopup(t.pcTitle, ResultText(path, t.pcSaveDone).c_str());
    else
        MessagePopup(t.pcTitle,
                     ResultText(path, t.pcSaveFailed, n > 0 ? nullptr : t.pcSaveNoReply).c_str());
}

// True when the ECU now reports every word of the record as buf holds it.
bool EcuHoldsRecord(const unsigned *buf)
{
    unsigned record[EE_RECORD_VALUES];
    if (iSettingsPagesRequest() != 0 || iSettingsRecordFromReplies(record) != kEeOk)
        return false;
    for (int i = 0; i < EE_RECORD_VALUES; ++i)
        if (record[i] != (buf[i] & 0xFFFF))
            return false;
    return true;
}

void FileLoad()
{
    const PagesTexts &t = Texts();
    if (iFileSaveOrLoadInf(0) != 1)
        return;
    // Only a running link can take the file; nothing is read otherwise.
    if (LinkCanSend() != 1) {
        PagesTellNotConnected();
        return;
    }
    char path[4096] = "";
    const int chosen = FileSelectPopup(StartFolder(), "*.zorv_par", "*.zorv_par", PAGES_TITLE_CHINESE,
                                       VAL_LOAD_BUTTON, 0, 1, 1, 1, path);
    if (chosen == VAL_NO_FILE_SELECTED || path[0] == '\0')
        return;

    std::vector<unsigned> buf(EE_FILE_ARRAY, 0);
    const int read = iSettingsFileRead(path, buf.data(), EE_FILE_ARRAY, nullptr);
    if (read != kSetFileOk) {
        MessagePopup(t.pcTitle,
                     ResultText(path, t.pcLoadFailed,
                                read == kSetFileInvalid ? t.pcFileInvalid : t.pcFileUnreadable)
                         .c_str());
        return;
    }
    if (LinkCanSend() != 1) {
        MessagePopup(t.pcTitle, ResultText(path, t.pcLoadFailed, t.pcNotConnected).c_str());
        return;
    }

    BusyBegin();
    const bool written = uiPtrLoadOrSetParameters(buf.data(), 2) != buf.data();
    const bool held = written && EcuHoldsRecord(buf.data());
    BusyEnd();
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, iDisplayPl[PAGE_DISPLAY]);
    DisplayPanel(iMainPl);

    if (held)
        MessagePopup(t.pcTitle, ResultText(path, t.pcLoadDone).c_str());
    else
        MessagePopup(t.pcTitle, ResultText(path, t.pcLoadFailed, t.pcPartialLoad).c_str());
}

// The restore request's own timer, on the main window: when no reply came
// in its time the fitter learns that the ECU may or may not hold its
// defaults now, and that the follow-up of a reply did not run.
int RestoreRepliedTick(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK)
        return 0;
    double left = 0;
    const int unanswered = TxAskedUnanswered(CMD_RESTORE_DEFAULTS, &left);
    if (unanswered == -1) {
        // A second restore started the time afresh.
        SetCtrlAttribute(panel, control, ATTR_INTERVAL, left + kRestoreCheckMargin);
        return 0;
    }
    DiscardCtrl(panel, control);
    if (unanswered == 1) {
        const PagesTexts &t = Texts();
        MessagePopup(t.pcTitle, t.pcRestoreUnconfirmed);
    }
    return 0;
}

void FileRestoreDefaults()
{
    const PagesTexts &t = Texts();
    if (LinkCanSend() != 1) {
        PagesTellNotConnected();
        return;
    }
    if (ConfirmPopup(t.pcTitle, t.pcRestoreQuestion) != 1)
        return;
    NormPushTxBuf();
    WriteCharToTxBuf(ucMasterHeader);
    WriteCharToTxBuf(0x01);
    WriteCharToTxBuf(CMD_RESTORE_DEFAULTS);
    WriteCharToTxBuf(static_cast<unsigned char>(ucMasterHeader + 0x01 + CMD_RESTORE_DEFAULTS));
    NormPopTxBuf();
    // Only the reply to this request may act.
    TxMarkAsked(CMD_RESTORE_DEFAULTS);
    // Once the reply's time is up, a timer of its own says whether it came.
    double left = 0;
    if (TxAskedUnanswered(CMD_RESTORE_DEFAULTS, &left) != -1)
        return;
    const int timer = NewCtrl(iMainPl, CTRL_TIMER, "", 0, 0);
    if (timer < 0)
        return;
    SetCtrlAttribute(iMainPl, timer, ATTR_CALLBACK_FUNCTION_POINTER, RestoreRepliedTick);
    SetCtrlAttribute(iMainPl, timer, ATTR_INTERVAL, left + kRestoreCheckMargin);
    SetCtrlAttribute(iMainPl, timer, ATTR_ENABLED, 1);
}

void FileSaveScreen()
{
    const PagesTexts &t = Texts();
    char dir[4096] = "";
    if (DirSelectPopup(StartFolder(), t.pcScreenDirTitle, 1, 1, dir) != 1 || dir[0] == '\0')
        return;
    char name[UI_RESPONSE_SIZE(kPictureNameMax)] = "";
    const int button = GenericMessagePopup(
        t.pcScreenTitle, t.pcScreenPrompt, t.pcScreenBmp, t.pcScreenJpg, t.pcScreenCancel, name,
        kPictureNameMax, VAL_GENERIC_POPUP_INPUT_STRING | VAL_GENERIC_POPUP_INPUT_FOCUS, 1, 3);
    if (button != 1 && button != 2)
        return;
    int page = 0;
    char label[256] = "";
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &page);
    EasyTab_GetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_LABEL_TEXT, label);
    const char *extension = button == 1 ? ".bmp" : ".jpg";
    const std::string ending = "_" + LabelForName(label) + extension;
    const std::string why = NameRefusal(name, ending.size());
    if (!why.empty()) {
        MessagePopup(t.pcTitle, why.c_str());
        return;
    }
    const std::string path = Joined(dir, name + ending);
    if (!MayWrite(path))
        return;

    // The picture is taken into a private file first and then replaces the
    // target whole, so a failure never leaves half a picture.
    const std::string temp = ZorvTempPath(std::string("screen") + extension);
    bool saved = !temp.empty() &&
                 SavePanelDisplayToFile(iMainPl, 0, VAL_EMPTY_RECT, -1, -1, temp.c_str()) == kUiOk &&
                 CopyFile(temp.c_str(), path.c_str()) == kSysOk;
    if (!temp.empty())
        DeleteFile(temp.c_str());
    if (!saved)
        MessagePopup(t.pcTitle, (path + "\n" + t.pcPictureFailed).c_str());
}

void FilePrintScreen()
{
    const PagesTexts &t = Texts();
    if (PrintPanel(iMainPl, "", 1, 1, 1) < 0)
        MessagePopup(t.pcTitle, t.pcPrintFailed);
}

}  // namespace

int iFileNameUsable(const char *name)
{
    if (name == nullptr || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return 0;
    bool blank = true;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(name);
    while (*p != '\0') {
        const int n = Utf8Length(p);
        if (n == 0)
            return 0;
        if (n == 1) {
            if (*p < 0x20 || *p == 0x7F || *p == '/' || *p == '\\')
                return 0;
            if (*p != ' ')
                blank = false;
        } else {
            blank = false;
        }
        p += n;
    }
    return blank ? 0 : 1;
}

int iSettingsFilePath(const char *dir, const char *name, char *path, int size)
{
    if (dir == nullptr || dir[0] == '\0' || path == nullptr || size <= 0 ||
        iFileNameUsable(name) != 1)
        return -1;
    const std::string file = SettingsFileName(name);
    if (file.size() > NAME_MAX)
        return -1;
    const std::string full = Joined(dir, file);
    if (full.size() + 1 > static_cast<size_t>(size))
        return -1;
    std::memcpy(path, full.c_str(), full.size() + 1);
    return 0;
}

int iFileSaveOrLoadInf(int unused)
{
    (void)unused;
    const PagesTexts &t = Texts();
    const std::string rule(static_cast<size_t>(t.iWarnRule), '=');
    const std::string text = std::string(static_cast<size_t>(t.iWarnLeadBlanks), ' ') +
                             std::string(static_cast<size_t>(t.iWarnLeadTabs), '\t') +
                             std::string(static_cast<size_t>(t.iWarnLeadBlanks2), ' ') +
                             t.pcWarnHeading +
                             std::string(static_cast<size_t>(t.iWarnTrailBlanks), ' ') + "\n\n" +
                             rule + "\n" + t.pcWarnQuestion + "\n" + rule + "\n";
    return ConfirmPopup(t.pcTitle, text.c_str()) == 1 ? 1 : 0;
}

int iFileOperationBusy(void)
{
    return ucFileBusy.load();
}

int FileMenuRefusesExit(void)
{
    if (ucFileBusy.load() == 0)
        return 0;
    const PagesTexts &t = Texts();
    MessagePopup(t.pcTitle, t.pcExitBusy);
    return 1;
}

void PagesTellNotConnected(void)
{
    const PagesTexts &t = Texts();
    MessagePopup(t.pcTitle, t.pcNotConnected);
}

void FileRestoreRefused(void)
{
    const PagesTexts &t = Texts();
    MessagePopup(t.pcTitle, t.pcRestoreRefused);
}

void FILE_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar;
    (void)callbackData;
    (void)panel;
    if (ucFileBusy.load() != 0)
        return;
    switch (menuItem) {
    case MENU_SAVE_PARAMS: FileSave(); break;
    case MENU_LOAD_PARAMS: FileLoad(); break;
    case MENU_RESET_DEFAULTS: FileRestoreDefaults(); break;
    case MENU_SAVE_SCREEN: FileSaveScreen(); break;
    case MENU_PRINT_SCREEN: FilePrintScreen(); break;
    default: break;
    }
}
