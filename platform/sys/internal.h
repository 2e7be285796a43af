// Internal helpers of the system services: errno to SysStatus, replacing a
// file atomically, the user's folders.
#pragma once

#include <cstddef>
#include <string>

struct SysAtomicFile {
    int fd = -1;
    std::string target;  // the file that the commit replaces
    std::string temp;    // the temporary file beside it
};

int SysStatusFromErrno(int error);
// Opens a temporary file beside path (a symbolic link is followed). mode < 0:
// the existing file's permissions, or 0666 less the umask for a new file.
// Fails with kSysErrAccess when the existing file or its folder is read-only.
int SysAtomicBegin(const char *path, int mode, SysAtomicFile *file);
int SysAtomicWriteAll(SysAtomicFile *file, const void *data, std::size_t size);
// Syncs the temporary file, renames it over the target and syncs the folder.
// On failure the temporary file is removed and the target is untouched.
int SysAtomicCommit(SysAtomicFile *file);
void SysAtomicAbort(SysAtomicFile *file);

// $XDG_CONFIG_HOME, else ~/.config; empty when there is no home folder.
std::string SysConfigHome(void);
