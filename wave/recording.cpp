// The workbook recording: its start with the title row, one row per taken
// sample, and the save at its end under a name that no file has yet. The
// workbook and its row counter are held under one lock; the stop takes it,
// so a row under way is written whole before the file is saved.
#include "wave/wave_internal.h"
#include "wave/wave_texts.h"

#include "platform/sys/sys.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "platform/workbook/workbook.h"
#include "common/page_ids.h"
#include "common/common.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

constexpr int kMaxNameTries = 999;  // "_2" .. "_999" after a name that exists

std::mutex gRecordMx;
int iExcelWorkbook = 0;  // the open recording's workbook, 0 when none
int iExcelRow = 0;       // the sheet row last written: 1 after the title row
// The recorder takes no further row: the sheet is full, or a row could not
// be written and the page has not tried to save the recording since.
bool bRecordEnded = false;
bool bRecordLastRow = false;
// A save after rows that could not be written has failed: the recording goes
// on, and rows that still cannot be written are only counted.
bool bRecordGoesOn = false;
int iRowsLost = 0;     // samples whose row could not be written, not told yet
int iLostStatus = 0;   // why the last of them could not be written
unsigned uiRecordNumber = 0;
unsigned char ucRecordLamp = 0;  // 0: the next row paints the button green

std::mutex gPlaceMx;
std::string sProgramDir;  // empty: the program's own folder
std::atomic<int> iLastRow{WORKBOOK_MAX_ROWS};

std::string ProgramDir()
{
    std::lock_guard<std::mutex> lk(gPlaceMx);
    return sProgramDir.empty() ? GetProjectDir() : sProgramDir;
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Where recordings go: beside the program when it may write there, else
// the documents folder; empty when neither can be had. fallback: the
// documents folder alone.
std::string RecordFolder(bool fallback)
{
    const std::string probe = sWaveRecordName(std::tm{});
    return FolderOf(ZorvWritablePathFrom(fallback ? std::string() : ProgramDir(), probe,
                                         kZorvPlaceDocuments));
}

const char *Text(WaveMessage m)
{
    return pcWaveMessage(m, ucLanguage.load());
}

WaveReason ReasonOf(int status)
{
    switch (status) {
    case kWbErrAccess: return WAVE_WHY_ACCESS;
    case kWbErrNoSpace: return WAVE_WHY_NO_SPACE;
    case kWbErrNotFound: return WAVE_WHY_NOT_FOUND;
    case kWbErrExists: return WAVE_WHY_NAMES_TAKEN;
    case kWbErrNoResources: return WAVE_WHY_NO_TEMP;
    default: return WAVE_WHY_IO;
    }
}

const char *Why(int status)
{
    return pcWaveReason(ReasonOf(status), ucLanguage.load());
}

// Any thread: from a worker the message is carried over to the
// user-interface thread.
void Tell(const std::string &message)
{
    MessagePopup(Text(WAVE_MSG_TITLE), message.c_str());
}

template <typename... A>
std::string Format(const char *format, A... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::vector<char> text(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
    std::snprintf(text.data(), text.size(), format, args...);
    return std::string(text.data());
}

// Characters a title takes on screen: Chinese letters count twice.
int TitleWidth(const char *title)
{
    int width = 0;
    for (const auto *p = reinterpret_cast<const unsigned char *>(title); *p != 0; ++p) {
        if ((*p & 0xC0) == 0x80) continue;
        width += *p >= 0xE0 ? 2 : 1;
    }
    return width;
}

// A number cell; a value the sheet cannot hold (not finite) leaves the cell empty.
int Number(int row, int column, double value)
{
    if (!std::isfinite(value)) return kWbOk;
    return WorkbookSetCellNumber(iExcelWorkbook, row, column, value);
}

void PaintLamp(int colour)
{
    const int graph = iDisplayPl[PAGE_GRAPH];
    if (graph != -1) SetCtrlAttribute(graph, GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR, colour);
}

// The desktop's viewer could not open a saved recording: the fitter learns
// where it is. On the launcher's thread.
void ViewerFailed(const char *document, int, void *)
{
    Tell(Format(Text(WAVE_MSG_NOT_SHOWN), document));
}

// Saves into folder under the first free name of base; kWbErrExists when
// every name is taken.
int SaveFree(const std::string &folder, const std::string &base, std::string *path)
{
    int status = kWbErrExists;
    for (int n = 1; n <= kMaxNameTries && status == kWbErrExists; ++n) {
        const std::string name = n == 1 ? base + ".xls" : base + "_" + std::to_string(n) + ".xls";
        *path = (folder == "/" ? "" : folder) + "/" + name;
        status = WorkbookSaveAs(iExcelWorkbook, path->c_str());
    }
    return status;
}

}  // namespace

std::string sWaveRecordName(const std::tm &when)
{
    return Format("zorv-gas_%d%d%d%d%d%d", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday,
                  when.tm_hour, when.tm_min, when.tm_sec);
}

void WaveRecordSetProgramDir(const char *dir)
{
    std::lock_guard<std::mutex> lk(gPlaceMx);
    sProgramDir = dir != nullptr ? dir : "";
}

void WaveRecordSetLastRow(int row)
{
    iLastRow.store(row >= 2 && row <= WORKBOOK_MAX_ROWS ? row : WORKBOOK_MAX_ROWS);
}

bool bWaveRecordEndPending(unsigned number)
{
    std::lock_guard<std::mutex> lk(gRecordMx);
    return iExcelWorkbook > 0 && number == uiRecordNumber && bRecordEnded;
}

int iWaveRecordStart(void)
{
    const unsigned char language = ucLanguage.load();
    if (RecordFolder(false).empty()) {
        Tell(Format(Text(WAVE_MSG_START_FAILED), pcWaveReason(WAVE_WHY_NO_FOLDER, language)));
        return -1;
    }
    int workbook = 0;
    int status = WorkbookNew(&workbook);
    for (int c = 1; c <= WAVE_COLUMNS && status == kWbOk; ++c) {
        const char *title = pcWaveTitle(c, language);
        status = WorkbookSetCellText(workbook, 1, c, title);
        const int width = TitleWidth(title) + 2;
        if (status == kWbOk) status = WorkbookSetColumnWidth(workbook, c, width < 12 ? 12 : width);
    }
    if (status != kWbOk) {
        if (workbook > 0) WorkbookClose(workbook);
        Tell(Format(Text(WAVE_MSG_START_FAILED), Why(status == kWbErrNoSpace ? status : kWbErrNoResources)));
        return -1;
    }
    std::lock_guard<std::mutex> lk(gRecordMx);
    if (iExcelWorkbook > 0) {
        // A recording that was not saved yet goes on; it is never dropped.
        WorkbookClose(workbook);
        return 0;
    }
    iExcelWorkbook = workbook;
    iExcelRow = 1;
    bRecordEnded = false;
    bRecordLastRow = false;
    bRecordGoesOn = false;
    iRowsLost = 0;
    iLostStatus = 0;
    ++uiRecordNumber;
    return 0;
}

void WaveRecordRow(const LiveSnapshot &s)
{
    std::lock_guard<std::mutex> lk(gRecordMx);
    if (iExcelWorkbook <= 0 || bRecordEnded) return;
    const int r = iExcelRow + 1;
    // Date and time from one reading of the clock.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char when[40];
    std::snprintf(when, sizeof when, "%02d-%02d-%04d %02d:%02d:%02d", t.tm_mon + 1, t.tm_mday,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);

    int status = WorkbookSetCellNumber(iExcelWorkbook, r, 1, r - 1);
    if (status == kWbOk) status = WorkbookSetCellText(iExcelWorkbook, r, 2, when);
    const double values[10] = {static_cast<double>(s.uiRpm), dWaveDecimal(s.fTinjPetrol),
                               dWaveDecimal(s.fTinjGas),      static_cast<double>(s.iTReducer),
                               static_cast<double>(s.iTGas),  static_cast<double>(s.iMap),
                               static_cast<double>(s.iPGas),  dWaveDecimal(s.fLambda1),
                               dWaveDecimal(s.fLambda2),      dWaveDecimal(s.fPower)};
    for (int c = 3; c <= WAVE_COLUMNS && status == kWbOk; ++c) status = Number(r, c, values[c - 3]);
    if (status != kWbOk) {
        // The sample is lost (the workbook keeps every row before it). The
        // first such row ends the recording, so that what it holds is saved
        // at once; after a save that failed it goes on, counting them.
        ++iRowsLost;
        iLostStatus = status;
        if (!bRecordGoesOn) {
            bRecordEnded = true;
            PostDeferredCall(WaveRecordEnded, reinterpret_cast<void *>(static_cast<uintptr_t>(uiRecordNumber)));
        }
        return;
    }
    iExcelRow = r;
    // The lamp is painted under the lock, so a stop's own colour comes last.
    if (ucRecordLamp == 0) {
        ucRecordLamp = 1;
        PaintLamp(VAL_GREEN);
    } else {
        ucRecordLamp = 0;
        PaintLamp(VAL_RED);
    }
    if (r >= iLastRow.load()) {
        bRecordEnded = true;
        bRecordLastRow = true;
        PostDeferredCall(WaveRecordEnded, reinterpret_cast<void *>(static_cast<uintptr_t>(uiRecordNumber)));
    }
}

int iWaveRecordRowsLost(void)
{
    std::lock_guard<std::mutex> lk(gRecordMx);
    return iRowsLost;
}

WaveSaveResult stWaveRecordSave(WaveEnd how)
{
    WaveSaveResult r;
    std::lock_guard<std::mutex> lk(gRecordMx);
    if (iExcelWorkbook <= 0) return r;
    r.bOpen = true;
    r.iRecords = iExcelRow - 1;
    r.bLastRow = bRecordLastRow;
    r.bEndedOnWrite = bRecordEnded && !bRecordLastRow;
    // The rows lost so far are told with this result.
    r.iRowsLost = iRowsLost;
    r.iLostStatus = iLostStatus;
    iRowsLost = 0;
    iLostStatus = 0;

    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const std::string base = sWaveRecordName(t);
    const std::string folder = RecordFolder(false);
    r.sPath = ProgramDir() + "/" + base + ".xls";  // where it would go, for the message
    r.iStatus = folder.empty() ? kWbErrNotFound : SaveFree(folder, base, &r.sPath);
    if (r.iStatus != kWbOk && r.iStatus != kWbErrExists) {
        const std::string documents = RecordFolder(true);
        if (!documents.empty() && documents != folder) r.iStatus = SaveFree(documents, base, &r.sPath);
    }
    r.bSaved = r.iStatus == kWbOk;
    if (r.bSaved || how == WAVE_END_EXIT) {
        WorkbookClose(iExcelWorkbook);
        iExcelWorkbook = 0;
        iExcelRow = 0;
    } else if (!bRecordLastRow) {
        // Not saved: rows are taken again, as the fitter is told.
        bRecordEnded = false;
        if (r.iRowsLost > 0) bRecordGoesOn = true;
    }
    return r;
}

void WaveRecordTell(const WaveSaveResult &r, WaveEnd how)
{
    if (!r.bOpen) return;
    std::string text;
    bool lostTold = false;
    if (!r.bSaved) {
        if (how == WAVE_END_EXIT)
            text = Format(Text(WAVE_MSG_EXIT_SAVE_FAILED), r.sPath.c_str(), Why(r.iStatus));
        else if (r.bLastRow)
            text = Format(Text(WAVE_MSG_LAST_ROW_SAVE_FAILED), r.iRecords, r.sPath.c_str(), Why(r.iStatus));
        else
            text = Format(Text(WAVE_MSG_SAVE_FAILED), r.sPath.c_str(), Why(r.iStatus));
    } else if (how == WAVE_END_EXIT) {
        if (r.iRowsLost == 0) return;
        text = Format(Text(WAVE_MSG_SAVED), r.sPath.c_str());
    } else if (r.bLastRow) {
        text = Format(Text(WAVE_MSG_LAST_ROW), r.iRecords, r.sPath.c_str());
    } else if (r.bEndedOnWrite && r.iRowsLost == 1) {
        text = Format(Text(WAVE_MSG_WRITE_STOPPED), r.iRecords, Why(r.iLostStatus), r.sPath.c_str());
        lostTold = true;
    } else {
        if (OpenDocumentInDefaultViewer(r.sPath.c_str(), kSysWindowMaximized, ViewerFailed, nullptr) != kSysOk)
            text = Format(Text(WAVE_MSG_NOT_SHOWN), r.sPath.c_str());
        else if (r.iRowsLost > 0)
            text = Format(Text(WAVE_MSG_SAVED), r.sPath.c_str());
        else
            return;
    }
    if (r.iRowsLost > 0 && !lostTold)
        text = Format(Text(WAVE_MSG_ROWS_LOST), r.iRowsLost, Why(r.iLostStatus)) + "\n" + text;
    Tell(text);
}
