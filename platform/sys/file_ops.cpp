// File size, copy, rename and delete.
#include "platform/sys/internal.h"
#include "platform/sys/sys.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Reports the size of a file and copies, renames or deletes it, with failures returned as status
// codes. Copying streams through the atomic-replacement functions, so the target changes only at
// the commit. Renaming refuses an existing target, whereas copying replaces one. Renaming and
// deleting look at a symbolic link itself, while size and copy follow it.
int GetFileSize(const char *fileName, long *size)
{
    if (!fileName || !fileName[0] || !size) return kSysErrBadArgument;
    struct stat st;
    if (stat(fileName, &st) != 0) return SysStatusFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return kSysErrNotRegular;
    *size = static_cast<long>(st.st_size);
    return kSysOk;
}

int CopyFile(const char *source, const char *target)
{
    if (!source || !source[0] || !target || !target[0]) return kSysErrBadArgument;
    int in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) return SysStatusFromErrno(errno);
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return kSysErrNotRegular;
    }
    SysAtomicFile file;
    // The target gets the source's permission bits even when it already exists; the set-user-ID,
    // set-group-ID and sticky bits are masked off.
    int status = SysAtomicBegin(target, static_cast<int>(st.st_mode & 0777), &file);
    char buffer[65536];
    while (status == kSysOk) {
        ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) status = SysStatusFromErrno(errno);
        if (n <= 0) break;
        status = SysAtomicWriteAll(&file, buffer, static_cast<std::size_t>(n));
    }
    close(in);
    if (status != kSysOk) {
        // The descriptor is still -1 when SysAtomicBegin failed, and then there is no temporary
        // file to remove.
        if (file.fd >= 0) SysAtomicAbort(&file);
        return status;
    }
    return SysAtomicCommit(&file);
}

int RenameFile(const char *oldName, const char *newName)
{
    if (!oldName || !oldName[0] || !newName || !newName[0]) return kSysErrBadArgument;
    struct stat st;
    if (lstat(oldName, &st) != 0) return SysStatusFromErrno(errno);
    if (renameat2(AT_FDCWD, oldName, AT_FDCWD, newName, RENAME_NOREPLACE) == 0) return kSysOk;
    if (errno != EINVAL && errno != ENOSYS) return SysStatusFromErrno(errno);
    // A file system without RENAME_NOREPLACE: a hard link cannot replace
    // either, so link and unlink keep the same guarantee for files.
    if (!S_ISREG(st.st_mode)) return kSysErrNotRegular;
    if (link(oldName, newName) != 0) return SysStatusFromErrno(errno);
    if (unlink(oldName) != 0) {
        int status = SysStatusFromErrno(errno);
        // Takes back the new name, so that a failed rename does not leave the file under both.
        unlink(newName);
        return status;
    }
    return kSysOk;
}

int DeleteFile(const char *fileName)
{
    if (!fileName || !fileName[0]) return kSysErrBadArgument;
    struct stat st;
    if (lstat(fileName, &st) != 0) return SysStatusFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return kSysErrNotRegular;
    if (unlink(fileName) != 0) return SysStatusFromErrno(errno);
    return kSysOk;
}

// By default this signal ends the process when a write passes the file size limit. Once it is
// ignored, for the whole process, the write fails with EFBIG instead, which SysStatusFromErrno
// turns into kSysErrIo.
void IgnoreFileSizeSignal(void)
{
    std::signal(SIGXFSZ, SIG_IGN);
}
