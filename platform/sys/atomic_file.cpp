// Replacing a file atomically: write a temporary file in the same folder,
// sync it, rename it over the old one, sync the folder. A failure or a crash
// at any point leaves either the old file or the new one, never a mix.
#include "platform/sys/internal.h"

#include "platform/sys/sys.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Turns errno values into SysStatus codes and carries one file replacement through a SysAtomicFile
// that the steps share. SysAtomicBegin settles the real target and fills in the descriptor and
// both names; SysAtomicWriteAll may then run as often as needed. SysAtomicCommit ends the work and
// cleans up after itself when it fails, while a failed write leaves that to the caller, who must
// call SysAtomicAbort. An errno without a case of its own becomes kSysErrIo.
int SysStatusFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return kSysErrNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return kSysErrAccess;
    case EEXIST:
    case ENOTEMPTY: return kSysErrExists;
    case EISDIR: return kSysErrNotRegular;
    case ENOMEM:
    case EMFILE:
    case ENFILE:
    case EAGAIN: return kSysErrNoResources;
    case ENAMETOOLONG:
    case EINVAL: return kSysErrBadArgument;
    default: return kSysErrIo;
    }
}

// The umask without changing it (umask() itself would race other threads).
static mode_t SysCurrentUmask(void)
{
    FILE *f = fopen("/proc/self/status", "re");
    // Stands when the file cannot be opened or has no Umask line; a new file then gets 0666 & ~022
    // = 0644.
    mode_t mask = 022;
    if (!f) return mask;
    char line[256];
    while (fgets(line, sizeof line, f)) {
        unsigned value;
        if (sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    }
    fclose(f);
    return mask;
}

int SysAtomicBegin(const char *path, int mode, SysAtomicFile *file)
{
    if (!path || !path[0] || !file) return kSysErrBadArgument;
    std::string target = path;
    struct stat st;
    bool exists = false;
    // Renaming over a symbolic link would replace the link itself, so the work moves to the file
    // it points to. A link whose target is missing fails here.
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path, resolved)) return SysStatusFromErrno(errno);
        target = resolved;
    }
    if (stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return kSysErrNotRegular;
        // rename() needs write permission on the folder only, so without this test a read-only
        // file would be replaced.
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return SysStatusFromErrno(errno);
        exists = true;
    } else if (errno != ENOENT) {
        return SysStatusFromErrno(errno);
    }
    if (!target.empty() && target.back() == '/') return kSysErrNotRegular;

    std::size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    // The temporary file shares the target's folder because rename() cannot cross file systems.
    // For /etc/app.conf the template is /etc/.app.conf.XXXXXX, for a bare name x it is
    // ./.x.XXXXXX.
    std::string temp = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
    std::string buffer = temp;
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) return SysStatusFromErrno(errno);

    mode_t want = mode >= 0 ? static_cast<mode_t>(mode)
                  : exists  ? (st.st_mode & 07777)
                            : (0666 & ~SysCurrentUmask());
    if (exists && geteuid() == 0) {
        // Root editing someone's file leaves it theirs.
        int ignored = fchown(fd, st.st_uid, st.st_gid);
        (void)ignored;
    }
    // Comes after fchown, since a change of owner can clear the set-user-ID and set-group-ID bits.
    // It also replaces the 0600 that mkostemp gives.
    fchmod(fd, want);
    file->fd = fd;
    file->target = target;
    file->temp = buffer;
    return kSysOk;
}

int SysAtomicWriteAll(SysAtomicFile *file, const void *data, std::size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = write(file->fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SysStatusFromErrno(errno);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return kSysOk;
}

void SysAtomicAbort(SysAtomicFile *file)
{
    if (file->fd >= 0) close(file->fd);
    file->fd = -1;
    if (!file->temp.empty()) unlink(file->temp.c_str());
    file->temp.clear();
}

int SysAtomicCommit(SysAtomicFile *file)
{
    int status = kSysOk;
    if (fsync(file->fd) != 0) status = SysStatusFromErrno(errno);
    int fd = file->fd;
    // Cleared first so that SysAtomicAbort below does not close the same number again, when
    // another thread may already have it.
    file->fd = -1;
    if (close(fd) != 0 && status == kSysOk) status = SysStatusFromErrno(errno);
    if (status == kSysOk && rename(file->temp.c_str(), file->target.c_str()) != 0)
        status = SysStatusFromErrno(errno);
    if (status != kSysOk) {
        SysAtomicAbort(file);
        return status == kSysErrNotFound ? kSysErrIo : status;
    }
    file->temp.clear();
    std::size_t slash = file->target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file->target.substr(0, slash);
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // The new file is already in place, so a failure to open or sync the folder does not
        // change the result.
        fsync(dfd);
        close(dfd);
    }
    return kSysOk;
}
