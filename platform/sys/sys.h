// System services: pauses and clocks, the program folder and the places the
// program may write, arrays in files, file helpers, starting programs and
// documents, and the beep.
//
// Thread rules: every call may come from any thread and is complete when it
// returns. Calls that wait (Delay, WaitForExecutable) sleep; none busy-waits.
// Nothing here serves user-interface events: on the user-interface thread use
// DelayWithEventProcessing (platform/threads) where the window must stay alive.
//
// Errors: calls return 0 (or a documented count or handle) on success and a
// negative SysStatus on failure. A bad argument (null pointer, unknown option,
// count out of range) returns kSysErrBadArgument and changes nothing: no file
// is touched and no output parameter is written. No call throws.
//
// File descriptors opened here are close-on-exec, and a started program
// inherits no descriptor but standard input, output and error, so children
// never keep our serial ports or files open.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

enum SysStatus {
    kSysOk = 0,
    kSysErrBadArgument = -1,  // null pointer, unknown option, bad count or width
    kSysErrNotFound = -2,     // no such file, folder or program
    kSysErrAccess = -3,       // permission denied, read-only file or folder
    kSysErrExists = -4,       // the target of a rename already exists
    kSysErrIo = -5,           // a read, write or sync failed (disk full, device gone)
    kSysErrFormat = -6,       // text that is not a number of the asked type
    kSysErrRange = -7,        // a number that does not fit the asked type
    kSysErrEmpty = -8,        // the file holds no element at all
    kSysErrTooLong = -9,      // the result does not fit the caller's buffer
    kSysErrStart = -10,       // the program was found but could not be started
    kSysErrNoResources = -11, // out of memory, descriptors or processes
    kSysErrTimeout = -12,     // the waited-for program is still running
    kSysErrBadHandle = -13,   // no such process handle (never issued, or retired)
    kSysErrNotRegular = -14,  // a folder or device where a regular file is needed
};

// Short English text of a SysStatus code, for messages and logs.
const char *SysErrorText(int status);

// ---- Pauses and clocks ----

// Sleeps for the given time (a plain sleep, no events served), at most a year,
// as DelayWithEventProcessing. Returns 0, or kSysErrBadArgument for a negative
// or non-finite time (and does not sleep).
int Delay(double seconds);
// Monotonic seconds since an arbitrary start; unaffected by clock changes.
double Timer(void);
// Local wall-clock time and date. Null pointers: kSysErrBadArgument.
int CVI_GetSystemTime(int *hours, int *minutes, int *seconds);
int GetSystemDate(int *month, int *day, int *year);  // year with four digits
// "MM-DD-YYYY" and "HH:MM:SS" of the local time now. The text lives in a
// buffer of the calling thread, valid until that thread's next call.
const char *DateStr(void);
const char *TimeStr(void);

// ---- The program folder and where the program writes ----

// The folder of the running binary (from /proc/self/exe), without a final
// slash. Fills dir (size bytes, text and its terminating zero) and returns 0,
// or returns kSysErrTooLong when it does not fit (dir unchanged).
int GetProjectDir(char *dir, std::size_t size);
template <std::size_t N>
inline int GetProjectDir(char (&dir)[N]) { return GetProjectDir(dir, N); }
// The same as a string; empty when it cannot be found.
std::string GetProjectDir(void);

enum ZorvPlace {
    kZorvPlaceConfig = 0,    // files like the language file: $XDG_CONFIG_HOME/zorv-iv
    kZorvPlaceDocuments = 1, // recordings: the user's documents folder
};
// Where the program writes a file of its own named name (a plain file name,
// no slash): beside the program when that folder is writable; otherwise, for
// kZorvPlaceConfig, $XDG_CONFIG_HOME/zorv-iv (default ~/.config/zorv-iv),
// and for kZorvPlaceDocuments $XDG_DOCUMENTS_DIR (the environment, then
// ~/.config/user-dirs.dirs), else ~/Documents when it exists, else the home
// folder. A folder that has to be made is made with mode 0700. Returns the
// full path, or an empty string for a bad name or when no folder can be had.
std::string ZorvWritablePath(const std::string &name, ZorvPlace place = kZorvPlaceConfig);
// The same rule with the program folder given (for tests and tools).
std::string ZorvWritablePathFrom(const std::string &programDir, const std::string &name,
                                 ZorvPlace place);

// A private folder of this process (mode 0700, made once with mkdtemp under
// $TMPDIR or /tmp), removed with its content when the process exits. Empty
// when it cannot be made. The process holds a flock on the folder while it
// lives; the first call removes the folders that dead runs of ours left
// (killed, so that their exit could not): those that nobody holds locked.
// Folders of live runs, of other users and of older builds are left alone.
std::string ZorvTempDir(void);
// The folder ZorvTempDir makes its folder in: $TMPDIR when it is an absolute
// path, else /tmp.
std::string ZorvTempBase(void);
// ZorvTempDir() + "/" + name for a plain file name; empty on a bad name.
std::string ZorvTempPath(const std::string &name);

// ---- Arrays in files ----

enum SysDataType {
    kSysDataChar = 1,    // signed 8-bit
    kSysDataUChar = 2,   // unsigned 8-bit
    kSysDataShort = 3,   // signed 16-bit
    kSysDataUShort = 4,  // unsigned 16-bit
    kSysDataInt = 5,     // signed 32-bit
    kSysDataUInt = 6,    // unsigned 32-bit
};
enum SysDataOrder {
    kSysGroupsTogether = 0,  // the array holds group 0, then group 1, ...
    kSysDataInterleaved = 1, // the array holds element 0 of every group, then 1, ...
};
enum SysFileLayout {
    kSysGroupsAsLines = 0,   // one text line per group
    kSysGroupsAsColumns = 1, // one text line per element index, a column per group
};
enum SysSeparator {
    kSysSepBlank = 0,  // one blank between fields
    kSysSepComma = 1,
    kSysSepTab = 2,
};
enum SysFileType {
    kSysAscii = 0,   // decimal text
    kSysBinary = 1,  // the elements' bytes, little-endian, in array order
};

// Writes numberOfElements elements of array (numberOfGroups groups of equal
// size; numberOfElements must be a multiple of numberOfGroups) to fileName,
// replacing its content. The file is replaced atomically: the new content is
// written to a temporary file in the same folder, synced and renamed over the
// old one, so a failure or a crash leaves the old file whole. An existing
// file keeps its permissions; a symbolic link is followed.
// ASCII: each number is right-aligned in a field of fieldWidth characters
// (0..64; a longer number widens its field), fields are joined by one
// separator character and every line ends with "\n"; a separator always
// stands between two numbers, so they never run together. Binary: groups,
// order, layout, separator and width are not used.
// Returns 0 or a negative SysStatus (kSysErrAccess for a read-only file or
// folder, kSysErrIo for a failed write).
int ArrayToFile(const char *fileName, const void *array, int dataType, int numberOfElements,
                int numberOfGroups, int arrayDataOrder, int fileLayout, int separator,
                int fieldWidth, int fileType);

// Reads up to numberOfElements elements from fileName into array, in the
// arrangement ArrayToFile writes. ASCII: decimal integers in file order,
// separated by any run of blanks, tabs, commas and line ends (CR LF too); a
// leading '-' only for signed types. Reading stops after numberOfElements
// numbers; what follows is not looked at. Binary: the file's bytes as
// elements, a trailing partial element ignored.
// On success returns 0 and stores the number of elements read in
// *elementsRead (may be null). A file that holds no element is kSysErrEmpty;
// text that is not a number is kSysErrFormat; a number outside the type's
// range is kSysErrRange, never wrapped. On any failure array is unchanged.
int FileToArray(const char *fileName, void *array, int dataType, int numberOfElements,
                int numberOfGroups, int arrayDataOrder, int fileLayout, int fileType,
                int *elementsRead = nullptr);
// The ASCII reading of FileToArray from length bytes of text in memory, with
// the same results (an empty text is kSysErrEmpty).
int TextToArray(const char *text, std::size_t length, void *array, int dataType,
                int numberOfElements, int numberOfGroups, int arrayDataOrder, int fileLayout,
                int *elementsRead = nullptr);

// FileToArray on an open stream (a file, or memory through fmemopen): the
// same reading and results; the stream stays open.
int StreamToArray(FILE *stream, void *array, int dataType, int numberOfElements,
                  int numberOfGroups, int arrayDataOrder, int fileLayout, int fileType,
                  int *elementsRead = nullptr);

// ---- File helpers ----

// Size in bytes of a regular file.
int GetFileSize(const char *fileName, long *size);
// Reads the whole of a regular file of at most maxBytes into *content. A
// folder, a pipe or a device is kSysErrNotRegular and is never waited for; a
// larger file is kSysErrTooLong. On failure *content is unchanged.
int ReadSmallFile(const char *fileName, long maxBytes, std::string *content);
// Copies a regular file's content to target, replacing target atomically as
// ArrayToFile does; target takes the source's permission bits.
int CopyFile(const char *source, const char *target);
// Renames a file; fails with kSysErrExists when newName already exists (the
// existing file is never replaced).
int RenameFile(const char *oldName, const char *newName);
// Deletes a file; a missing file is kSysErrNotFound, a folder kSysErrNotRegular.
int DeleteFile(const char *fileName);
// Makes a write past the file-size limit (RLIMIT_FSIZE, `ulimit -f`) fail
// with EFBIG, reported as kSysErrIo as a full disk is, instead of ending the
// whole process with SIGXFSZ. Called once at start; programs started from
// here get the signal's default action back.
void IgnoreFileSizeSignal(void);

// ---- Starting programs and documents ----

// Window states asked for a started program. The desktop decides how windows
// appear, so they are accepted and have no effect.
enum SysWindowState {
    kSysWindowHidden = 0,
    kSysWindowNormal = 1,
    kSysWindowMinimized = 2,
    kSysWindowMaximized = 3,
};

// Starts a program with an argument vector (argv[0] is the program: a path,
// or a name looked up in PATH; the vector ends with a null pointer). No shell
// is involved: every argument reaches the program verbatim. The child gets
// our environment, working folder and standard streams, no other descriptor,
// and the default action of the signals a program may have changed (SIGXFSZ,
// SIGPIPE, SIGTERM, ...). Returns 0, kSysErrNotFound when the program does
// not exist, kSysErrStart when it cannot be run (not executable, bad format).
// With handle null the program is not followed (it is reaped when it ends);
// otherwise *handle receives a handle (> 0, never reused) for the calls
// below, which the caller must retire.
int LaunchExecutableEx(const char *const argv[], int windowState, int *handle);
int LaunchExecutableEx(const std::vector<std::string> &argv, int windowState, int *handle);
// The same with the program's standard output and standard error going into
// outputFile (made with mode 0600, or emptied; a symbolic link or a
// non-regular file is refused) and its standard input from /dev/null. The
// program is always followed: handle must not be null.
int LaunchExecutableToFile(const char *const argv[], const char *outputFile, int *handle);
int LaunchExecutableToFile(const std::vector<std::string> &argv, const std::string &outputFile,
                           int *handle);
// 1 when the program has ended, 0 while it runs, or a negative code.
int ExecutableHasTerminated(int handle);
// Sleeps until the program ends or timeoutSeconds pass (negative: no limit).
// Returns 0 with *exitStatus (may be null) = its exit code 0..255, or 128 +
// the signal number when a signal ended it; kSysErrTimeout while it still runs.
int WaitForExecutable(int handle, double timeoutSeconds, int *exitStatus);
// Ends a followed program at once (SIGKILL); its end is then awaited as any
// other. 0 also when it had ended already; kSysErrBadHandle for no such handle.
int TerminateExecutable(int handle);
// Releases a handle. A program still running goes on, unfollowed.
int RetireExecutableHandle(int handle);

// Opens a document in the desktop's default viewer through xdg-open, with
// the document as its one argument. document is a path (made absolute; a
// missing file is kSysErrNotFound and nothing starts) or an http:// or
// https:// address. windowState is accepted and has no effect. Returns 0
// once xdg-open has started, or a negative code (kSysErrNotFound also when
// xdg-open is not installed); it never waits for the viewer.
// With onFailure null the viewer is not followed. Otherwise, when xdg-open
// ends with a status other than 0 (no program of the desktop takes the
// document, or the one it ran failed), onFailure(document, status, data)
// runs once, on a thread of the launcher's own, with the document as
// opened (the absolute path) and xdg-open's status (128 + the signal when a
// signal ended it). It may block, for a pop-up carried over to the
// user-interface thread; it is never called when the start itself failed.
typedef void (*SysViewerFailedPtr)(const char *document, int status, void *data);
int OpenDocumentInDefaultViewer(const char *document, int windowState,
                                SysViewerFailedPtr onFailure = nullptr, void *data = nullptr);

// ---- The beep ----

// A short signal: the terminal bell where standard output or standard error
// is a terminal, else nothing. Never fails.
void Beep(void);
// Frequency is not used: the bell has one tone. StartPCSound rings once,
// StopPCSound does nothing; both return 0.
int StartPCSound(unsigned int frequency);
int StopPCSound(void);
