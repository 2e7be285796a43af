// The program folder, the places where the program writes its own files, and
// the private temporary folder.
#include "platform/sys/internal.h"
#include "platform/sys/sys.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <mutex>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Finds the program's folder, chooses a writable place for its files and keeps one temporary
// folder per process. ZorvWritablePath prefers the program folder and turns to SysFallbackDir when
// that is not writable. Functions that return a string report failure as an empty one, which
// callers must test before joining a name to it. The temporary folder is made on first use and
// removed by an exit handler, with its path and owner held in static variables.
int GetProjectDir(char *dir, std::size_t size)
{
    if (!dir || size == 0) return kSysErrBadArgument;
    std::string path = GetProjectDir();
    if (path.empty()) return kSysErrNotFound;
    if (path.size() + 1 > size) return kSysErrTooLong;
    memcpy(dir, path.c_str(), path.size() + 1);
    return kSysOk;
}

std::string GetProjectDir(void)
{
    char exe[PATH_MAX];
    // readlink adds no terminating zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string();
    exe[n] = '\0';
    char *slash = strrchr(exe, '/');
    if (!slash) return std::string();
    if (slash == exe) return std::string("/");  // a program in the root folder
    *slash = '\0';
    return std::string(exe);
}

// A name must be a single path component, which keeps the joined path directly inside the chosen
// folder. An embedded zero byte would cut the path short once it is passed on as a C string.
static bool SysIsPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

static bool SysIsWritableDir(const std::string &dir)
{
    struct stat st;
    if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Creating a file in a folder needs both write and search permission, and AT_EACCESS tests
    // them for the effective user, as open does.
    return faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

static std::string SysHomeDir(void)
{
    const char *home = getenv("HOME");
    // A relative HOME would depend on the current folder, so it is passed over for the password
    // database.
    if (home && home[0] == '/') return home;
    struct passwd pw;
    struct passwd *found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// Makes every missing folder of path; the ones made get mode 0700.
static bool SysMakeDirs(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t slash = path.find_last_of('/');
    // Parents come first: for /a/b/c with just /a present, the recursion makes /a/b and then
    // /a/b/c. The test for slash > 0 ends it below the root.
    if (slash != std::string::npos && slash > 0 && !SysMakeDirs(path.substr(0, slash)))
        return false;
    // EEXIST can mean that another process made the folder in the meantime, so the result rests on
    // a second stat.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return false;
}

// XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs: a line of the form
// XDG_DOCUMENTS_DIR="$HOME/Documents" or with an absolute path.
static std::string SysUserDirsDocuments(const std::string &configHome, const std::string &home)
{
    std::string file = configHome + "/user-dirs.dirs";
    FILE *f = fopen(file.c_str(), "re");
    if (!f) return std::string();
    std::string result;
    char line[1024];
    while (fgets(line, sizeof line, f)) {
        const char *key = "XDG_DOCUMENTS_DIR=\"";
        const char *p = line;
        while (*p == ' ' || *p == '\t') p++;
        if (strncmp(p, key, strlen(key)) != 0) continue;
        p += strlen(key);
        const char *end = strchr(p, '"');
        if (!end) continue;
        std::string value(p, end);
        // Five is the length of "$HOME": with home /home/u, "$HOME/Documents" becomes
        // /home/u/Documents.
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // The loop goes on after a match, so the last usable line wins; a relative value is
        // ignored.
        if (!value.empty() && value[0] == '/') result = value;
    }
    fclose(f);
    return result;
}

std::string SysConfigHome(void)
{
    const char *xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home = SysHomeDir();
    if (home.empty()) return std::string();
    return home + "/.config";
}

static std::string SysFallbackDir(ZorvPlace place)
{
    std::string home = SysHomeDir();
    std::string configHome = SysConfigHome();
    if (place == kZorvPlaceConfig) {
        if (configHome.empty()) return std::string();
        std::string dir = configHome + "/zorv-iv";
        return SysMakeDirs(dir) ? dir : std::string();
    }
    const char *xdg = getenv("XDG_DOCUMENTS_DIR");
    std::string docs = (xdg && xdg[0] == '/') ? std::string(xdg) : std::string();
    if (docs.empty() && !configHome.empty()) docs = SysUserDirsDocuments(configHome, home);
    // A configured documents folder is created when missing, whereas ~/Documents is used only if
    // it already exists. The home folder itself is the last choice.
    if (!docs.empty() && SysMakeDirs(docs) && SysIsWritableDir(docs)) return docs;
    if (!home.empty() && SysIsWritableDir(home + "/Documents")) return home + "/Documents";
    if (SysIsWritableDir(home)) return home;
    return std::string();
}

std::string ZorvWritablePathFrom(const std::string &programDir, const std::string &name,
                                 ZorvPlace place)
{
    if (!SysIsPlainName(name)) return std::string();
    if (place != kZorvPlaceConfig && place != kZorvPlaceDocuments) return std::string();
    // The root folder already ends in a slash, so it is joined without a second one.
    if (SysIsWritableDir(programDir))
        return programDir == "/" ? "/" + name : programDir + "/" + name;
    std::string dir = SysFallbackDir(place);
    return dir.empty() ? std::string() : dir + "/" + name;
}

std::string ZorvWritablePath(const std::string &name, ZorvPlace place)
{
    return ZorvWritablePathFrom(GetProjectDir(), name, place);
}

// ---- The private temporary folder ----
//
// Each run holds an exclusive flock on its folder for as long as it lives;
// the kernel drops the lock however the run ends (SIGKILL included). A folder
// of ours that nobody holds locked is therefore a dead run's, and the next
// run removes it with what it holds (a plain firmware image of a killed
// download). A folder is made under another name, locked, and only then
// renamed to the name the sweep looks for, so no sweep ever finds a live
// run's folder unlocked.

static std::once_flag gTempOnce;
static char gTempDir[PATH_MAX];
static pid_t gTempOwner;
// Only folders of this name are ever swept: runs of older builds, which held
// no lock, made theirs without ".run".
static constexpr char kTempPrefix[] = "zorv-iv.run.";
static constexpr char kTempStaging[] = "zorv-iv.new.";
constexpr std::size_t kTempSuffix = 6;  // mkdtemp's XXXXXX

// Returning 0 even when remove fails keeps nftw going, so one stubborn entry does not save the
// others.
static int SysRemoveEntry(const char *path, const struct stat *, int, struct FTW *)
{
    remove(path);
    return 0;
}

static void SysRemoveTempDir(void)
{
    // A forked child that exits must not take the parent's folder with it.
    if (gTempDir[0] == '\0' || getpid() != gTempOwner) return;
    // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
    // FTW_PHYS removes symbolic links without entering what they point to.
    nftw(gTempDir, SysRemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The descriptor of the folder name in base, locked, when it is a dead run's:
// our own folder (not a link) that nobody holds locked; else -1. The lock
// keeps other sweeps off it until the descriptor is closed.
static int SysLockDeadRunsDir(int baseFd, const char *name)
{
    struct stat st, now;
    if (fstatat(baseFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid())
        return -1;
    int fd = openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    // Still the folder of that name, not one made anew under it meanwhile.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &st) == 0 &&
        fstatat(baseFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_ino == st.st_ino &&
        now.st_dev == st.st_dev)
        return fd;
    close(fd);
    return -1;
}

static void SysSweepDeadTempDirs(const char *base)
{
    DIR *d = opendir(base);
    if (!d) return;
    std::vector<std::string> dead;
    std::vector<int> locks;
    while (struct dirent *e = readdir(d)) {
        if (strncmp(e->d_name, kTempPrefix, sizeof kTempPrefix - 1) != 0 ||
            strlen(e->d_name) != sizeof kTempPrefix - 1 + kTempSuffix)
            continue;
        const int fd = SysLockDeadRunsDir(dirfd(d), e->d_name);
        if (fd < 0) continue;
        dead.push_back(std::string(base) + "/" + e->d_name);
        locks.push_back(fd);
    }
    closedir(d);
    for (const std::string &dir : dead) nftw(dir.c_str(), SysRemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    for (int fd : locks) close(fd);
}

std::string ZorvTempBase(void)
{
    const char *base = getenv("TMPDIR");
    return base != nullptr && base[0] == '/' ? base : "/tmp";
}

static void SysMakeTempDir(void)
{
    const std::string where = ZorvTempBase();
    const char *base = where.c_str();
    SysSweepDeadTempDirs(base);
    char staging[PATH_MAX], path[PATH_MAX];
    int n = snprintf(staging, sizeof staging, "%s/%sXXXXXX", base, kTempStaging);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof staging) return;
    if (!mkdtemp(staging)) return;  // mkdtemp makes it with mode 0700
    // The descriptor stays open for the life of the process: it holds the lock.
    int fd = open(staging, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) close(fd);
        rmdir(staging);
        return;
    }
    n = snprintf(path, sizeof path, "%s/%s%s", base, kTempPrefix, staging + n - kTempSuffix);
    // A name taken already, or a file system without RENAME_NOREPLACE: the
    // folder keeps its first name, which no sweep looks at.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path ||
        renameat2(AT_FDCWD, staging, AT_FDCWD, path, RENAME_NOREPLACE) != 0) {
        memcpy(path, staging, sizeof staging);
        n = static_cast<int>(strlen(path));
    }
    memcpy(gTempDir, path, static_cast<std::size_t>(n) + 1);
    gTempOwner = getpid();
    atexit(SysRemoveTempDir);
}

std::string ZorvTempDir(void)
{
    // The attempt is made once per process. If it fails, later calls return an empty string too,
    // even if TMPDIR has changed since.
    std::call_once(gTempOnce, SysMakeTempDir);
    return std::string(gTempDir);
}

std::string ZorvTempPath(const std::string &name)
{
    if (!SysIsPlainName(name)) return std::string();
    std::string dir = ZorvTempDir();
    return dir.empty() ? std::string() : dir + "/" + name;
}
