// The download: the firmware file into a plain HEX file in the private
// temporary folder, the bootloader entry on the dialog's COM number, Tervane
// on the same device with its output into a file, the wait for Tervane's end
// with the dialog showing its latest lines, and the outcome, which Tervane's
// exit status decides. The HEX file and the output file are removed on every
// outcome. The click's callback waits for it on the user-interface thread,
// serving events; the steps themselves run on a worker thread (see
// UpdateDownload).
#include "update/update.h"
#include "update/update_internal.h"

#include "link/link.h"
#include "platform/serial/serial.h"
#include "platform/sys/settings.h"
#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "common/page_ids.h"
#include "common/common.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kHexName = "zorv-gas.hex";
constexpr const char *kLogName = "tervane.log";
constexpr double kEntryPause = 0.35;         // bootloader entry to Tervane's start
constexpr double kFlasherLimit = 600.0;      // a download takes a minute or two
constexpr double kWaitSlice = 0.05;
constexpr double kShowEvery = 0.25;
constexpr long kLogTail = 4096;              // bytes of Tervane's output looked at
constexpr int kShownLines = 9;
constexpr size_t kLineWidth = 100;
constexpr size_t kMinDots = 20;              // room for the dots of a progress line

// Set on the user-interface thread when a download starts, cleared by its
// worker when it ends; read by the dialog's callbacks and the exit.
std::atomic<int> iDownloadBusy{0};

// The lines of the end of Tervane's output, empty lines left out.
std::vector<std::string> OutputTail(const std::string &logPath)
{
    std::vector<std::string> lines;
    FILE *f = std::fopen(logPath.c_str(), "rb");
    if (f == nullptr) return lines;
    std::string text;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        long from = size > kLogTail ? size - kLogTail : 0;
        if (size > 0 && std::fseek(f, from, SEEK_SET) == 0) {
            text.resize(static_cast<size_t>(size - from));
            text.resize(std::fread(text.data(), 1, text.size(), f));
        }
    }
    std::fclose(f);
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!line.empty()) lines.push_back(line);
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A line wider than the box. A text with a row of progress dots behind it
// keeps its text, and the dots fill the rest of the width and start again,
// so that the line moves for as long as Tervane writes. Any other long line
// keeps its end.
std::string Fitted(const std::string &line)
{
    if (line.size() <= kLineWidth) return line;
    const size_t text = line.find_last_not_of('.') + 1;  // 0 for dots alone
    const size_t dots = line.size() - text;
    if (dots > 0 && text + kMinDots <= kLineWidth) {
        const size_t room = kLineWidth - text;
        return line.substr(0, text) + std::string((dots - 1) % room + 1, '.');
    }
    return "..." + line.substr(line.size() - kLineWidth);
}

void ShowLatestLines(int panel, const std::string &logPath, std::string *shown)
{
    std::vector<std::string> lines = OutputTail(logPath);
    std::string text;
    size_t first = lines.size() > kShownLines ? lines.size() - kShownLines : 0;
    for (size_t i = first; i < lines.size(); ++i) {
        if (!text.empty()) text += "\n";
        text += Fitted(lines[i]);
    }
    if (text == *shown) return;
    *shown = text;
    ResetTextBox(panel, UPDATE_STEPS, text.c_str());
}

// Tervane's last line that says more than progress dots.
std::string LastReportLine(const std::string &logPath)
{
    std::vector<std::string> lines = OutputTail(logPath);
    for (size_t i = lines.size(); i-- > 0;) {
        size_t start = lines[i].find_first_not_of(". \t");
        if (start != std::string::npos) return Fitted(lines[i].substr(start));
    }
    return "";
}

std::string Failure(const char *why, const std::string &lastLine, const UpdateTexts &t)
{
    std::string text = why;
    if (!lastLine.empty()) text += "\n" + lastLine;
    return text + "\n" + t.inBootloader;
}

// The private temporary folder could not be made: where it was to be, for
// the fitter to mend.
std::string NoTempFolder(const UpdateTexts &t)
{
    const std::string base = ZorvTempBase();
    std::vector<char> text(std::strlen(t.noTempFolder) + base.size() + 1);
    std::snprintf(text.data(), text.size(), t.noTempFolder, base.c_str());
    return text.data();
}

// Runs Tervane on the COM number's device and waits for its end, serving
// events; the outcome's message.
std::string RunFlasher(int panel, const std::string &flasher, int port, const std::string &hexPath,
                       const std::string &logPath, const UpdateTexts &t)
{
    const std::vector<std::string> argv = {flasher, "-i", ComDevicePath(port), "-b",
                                           std::to_string(ZorvSettingsGet().flasherBaud), hexPath};
    char why[512];
    int handle = 0;
    int r = LaunchExecutableToFile(argv, logPath, &handle);
    if (r != kSysOk) {
        std::snprintf(why, sizeof why, t.flasherNotStarted, SysErrorText(r));
        return Failure(why, "", t);
    }

    const double deadline = Timer() + kFlasherLimit;
    double nextShow = 0;
    std::string shown;
    int status = -1;
    bool timedOut = false;
    while ((r = WaitForExecutable(handle, 0, &status)) == kSysErrTimeout) {
        if (Timer() >= deadline) {
            TerminateExecutable(handle);
            WaitForExecutable(handle, -1, nullptr);
            timedOut = true;
            break;
        }
        if (Timer() >= nextShow) {
            ShowLatestLines(panel, logPath, &shown);
            nextShow = Timer() + kShowEvery;
        }
        DelayWithEventProcessing(kWaitSlice);
    }
    RetireExecutableHandle(handle);

    if (timedOut) return Failure(t.flasherTimeout, LastReportLine(logPath), t);
    if (r == kSysOk && status == 0) return t.done;
    std::snprintf(why, sizeof why, t.flasherStatus, r == kSysOk ? status : -1);
    return Failure(why, LastReportLine(logPath), t);
}

// The steps of a download up to its outcome's message; empty when the
// bootloader entry has shown its own.
std::string Download(int panel, const std::string &hexPath, const std::string &logPath,
                     const UpdateTexts &t)
{
    if (hexPath.empty() || logPath.empty()) return NoTempFolder(t);
    char firmware[1024] = "";
    if (GetCtrlVal(panel, UPDATE_FILE, firmware) != 0 ||
        iFirmwareToHexFile(firmware, ZorvSettingsGet().firmwareMask, hexPath.c_str()) !=
            UPDATE_RESULT_DONE)
        return t.fileError;

    // Tervane must be there and runnable before the ECU leaves its program.
    const std::string flasher = GetProjectDir() + "/tervane";
    long size = 0;
    if (GetFileSize(flasher.c_str(), &size) != 0 || access(flasher.c_str(), X_OK) != 0)
        return t.noFlasher;

    char portText[16] = "";
    GetCtrlVal(panel, UPDATE_PORT, portText);
    // A text that is no COM number gives 0, which the entry refuses with its
    // invalid-port message before any byte goes out.
    const int port = iUpdatePortNumber(portText);
    if (BooLoaderPCSelfStart(port, 19200) != 0) return "";
    DelayWithEventProcessing(kEntryPause);
    return RunFlasher(panel, flasher, port, hexPath, logPath, t);
}

void DimButtons(int panel, int dimmed)
{
    SetCtrlAttribute(panel, UPDATE_CHANGE, ATTR_DIMMED, dimmed);
    SetCtrlAttribute(panel, UPDATE_DOWNLOAD, ATTR_DIMMED, dimmed);
}

struct DownloadJob {
    int panel;
    const UpdateTexts *texts;
};

// The download from the HEX file to its outcome's message, the clean-up and
// the dialog given back. Runs on a worker thread: the wait for Tervane goes
// on whatever the user-interface thread meets meanwhile, for its waits hold
// it under every modal pop-up that an event served there opens (the refusal
// of an end of task among them). The lines and the outcome reach the screen
// from here as from any worker, the outcome over such a pop-up.
int DownloadSteps(void *data)
{
    const DownloadJob &job = *static_cast<const DownloadJob *>(data);
    const UpdateTexts &t = *job.texts;
    const std::string hexPath = ZorvTempPath(kHexName), logPath = ZorvTempPath(kLogName);
    const std::string message = Download(job.panel, hexPath, logPath, t);
    if (!hexPath.empty()) DeleteFile(hexPath.c_str());
    if (!logPath.empty()) DeleteFile(logPath.c_str());

    SetWaitCursor(0);
    UpdateShowSteps(job.panel, t);
    if (!message.empty()) MessagePopup(t.resultTitle, message.c_str());
    DimButtons(job.panel, 0);
    iDownloadBusy.store(0);
    return 0;
}

}  // namespace

int UpdateDownloadRunning(void)
{
    return iDownloadBusy.load();
}

int UpdateRefusesExit(void)
{
    if (!iDownloadBusy.load()) return 0;
    const UpdateTexts &t = UpdateTextsFor(ucLanguage.load());
    MessagePopup(t.resultTitle, t.exitBusy);
    return 1;
}

void UpdateDownload(int panel)
{
    int idle = 0;
    if (!iDownloadBusy.compare_exchange_strong(idle, 1)) return;
    const UpdateTexts &t = UpdateTextsFor(ucLanguage.load());
    if (ucDownloadWarned == 0) {
        if (ConfirmPopup(t.warningTitle, t.warning) != 1) {
            iDownloadBusy.store(0);
            return;
        }
        ucDownloadWarned = 1;
    }
    DimButtons(panel, 1);
    SetWaitCursor(1);

    DownloadJob job{panel, &t};
    int id = 0;
    if (CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, DownloadSteps, &job, &id) != kCmtOk) {
        DownloadSteps(&job);  // no thread to be had: here, as the wait was before
        return;
    }
    CmtWaitForThreadPoolFunctionCompletion(DEFAULT_THREAD_POOL_HANDLE, id,
                                           OPT_TP_PROCESS_EVENTS_WHILE_WAITING);
    CmtReleaseThreadPoolFunctionID(DEFAULT_THREAD_POOL_HANDLE, id);
}
