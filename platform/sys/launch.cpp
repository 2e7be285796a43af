// Starting programs with an argument vector (never through a shell), and
// opening documents in the desktop's default viewer.
//
// Each started program has a waiter thread that sleeps in waitpid until the
// program ends and records its status, so no program is left a zombie and no
// one polls. The waiter is made before the program starts, so running out of
// threads never leaves a program without one.
#include "platform/sys/internal.h"
#include "platform/sys/sys.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

struct SysChild {
    pid_t pid = 0;           // 0 until started
    bool cancelled = false;  // the start failed; the waiter ends
    bool done = false;
    bool lost = false;       // the status was taken by someone else (ECHILD)
    int status = 0;          // exit code, or 128 + signal
    // Called by the waiter, with no lock held, once the status is known.
    std::function<void(int status)> onEnd;
};

// Never destroyed: waiter threads may outlive static destruction at exit.
struct SysChildTable {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<int, std::shared_ptr<SysChild>> byHandle;
    int nextHandle = 1;
};

SysChildTable &Children()
{
    static SysChildTable *table = new SysChildTable;
    return *table;
}

void SysWaitChild(std::shared_ptr<SysChild> child)
{
    SysChildTable &t = Children();
    pid_t pid;
    {
        std::unique_lock<std::mutex> lock(t.mutex);
        t.changed.wait(lock, [&] { return child->pid != 0 || child->cancelled; });
        if (child->cancelled) return;
        pid = child->pid;
    }
    // Waits for the end without reaping, so that the pid stays the child's
    // (a zombie) until the table records the end: TerminateExecutable never
    // signals a pid that the system has given to another process.
    siginfo_t info;
    int waited;
    do {
        waited = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    } while (waited < 0 && errno == EINTR);
    {
        std::lock_guard<std::mutex> lock(t.mutex);
        int raw = 0;
        pid_t got;
        do {
            got = waitpid(pid, &raw, 0);
        } while (got < 0 && errno == EINTR);
        child->done = true;
        if (got < 0) child->lost = true;
        else if (WIFEXITED(raw)) child->status = WEXITSTATUS(raw);
        else if (WIFSIGNALED(raw)) child->status = 128 + WTERMSIG(raw);
        t.changed.notify_all();
    }
    // Nothing changes the record once done is set.
    if (child->onEnd && !child->lost) child->onEnd(child->status);
}

bool SysFileInPath(const char *name)
{
    const char *path = getenv("PATH");
    std::string dirs = path ? path : "/bin:/usr/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return true;
        start = end + 1;
    }
    return false;
}

// outputFd >= 0: the child's standard output and error go there and its
// standard input comes from /dev/null.
int SysSpawn(const char *const argv[], pid_t *pid, int outputFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return kSysErrNoResources;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return kSysErrNoResources;
    }
    if (outputFd >= 0) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
        posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
    }
    // Only the standard streams pass to the child, whatever our other
    // descriptors say about close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The child starts with no blocked signals and default actions, whatever
    // the calling thread has set up.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGCHLD, SIGUSR1,
                    SIGUSR2, SIGXFSZ, SIGTTOU, SIGTTIN, SIGTSTP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    int error = posix_spawnp(pid, argv[0], &actions, &attr, const_cast<char *const *>(argv),
                             environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // A PATH search meets EACCES at any folder it may not enter; that is a
    // missing program unless a file of that name is there to be refused.
    if (error == EACCES && !strchr(argv[0], '/') && !SysFileInPath(argv[0])) error = ENOENT;
    switch (error) {
    case 0: return kSysOk;
    case ENOENT:
    case ENOTDIR: return kSysErrNotFound;
    case ENOMEM:
    case EAGAIN: return kSysErrNoResources;
    default: return kSysErrStart;
    }
}

}  // namespace

namespace {

int SysLaunch(const char *const argv[], int outputFd, int *handle,
              std::function<void(int)> onEnd = nullptr)
{
    SysChildTable &t = Children();
    auto child = std::make_shared<SysChild>();
    child->onEnd = std::move(onEnd);
    try {
        std::thread(SysWaitChild, child).detach();
    } catch (...) {
        return kSysErrNoResources;
    }
    pid_t pid = 0;
    int status = SysSpawn(argv, &pid, outputFd);
    std::lock_guard<std::mutex> lock(t.mutex);
    if (status != kSysOk) child->cancelled = true;
    else child->pid = pid;
    t.changed.notify_all();
    if (status != kSysOk) return status;
    if (handle) {
        *handle = t.nextHandle++;
        t.byHandle[*handle] = child;
    }
    return kSysOk;
}

}  // namespace

int LaunchExecutableEx(const char *const argv[], int windowState, int *handle)
{
    if (!argv || !argv[0] || !argv[0][0]) return kSysErrBadArgument;
    if (windowState < kSysWindowHidden || windowState > kSysWindowMaximized)
        return kSysErrBadArgument;
    return SysLaunch(argv, -1, handle);
}

int LaunchExecutableToFile(const char *const argv[], const char *outputFile, int *handle)
{
    if (!argv || !argv[0] || !argv[0][0] || !outputFile || !outputFile[0] || !handle)
        return kSysErrBadArgument;
    int fd = open(outputFile, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return SysStatusFromErrno(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kSysErrNotRegular;
    }
    int status = SysLaunch(argv, fd, handle);
    close(fd);
    return status;
}

namespace {

// The vector as a null-terminated array of pointers into it.
std::vector<const char *> SysArgPointers(const std::vector<std::string> &argv)
{
    std::vector<const char *> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string &arg : argv) pointers.push_back(arg.c_str());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

int LaunchExecutableToFile(const std::vector<std::string> &argv, const std::string &outputFile,
                           int *handle)
{
    if (argv.empty()) return kSysErrBadArgument;
    return LaunchExecutableToFile(SysArgPointers(argv).data(), outputFile.c_str(), handle);
}

int LaunchExecutableEx(const std::vector<std::string> &argv, int windowState, int *handle)
{
    if (argv.empty()) return kSysErrBadArgument;
    return LaunchExecutableEx(SysArgPointers(argv).data(), windowState, handle);
}

int ExecutableHasTerminated(int handle)
{
    SysChildTable &t = Children();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end()) return kSysErrBadHandle;
    return it->second->done ? 1 : 0;
}

int WaitForExecutable(int handle, double timeoutSeconds, int *exitStatus)
{
    if (std::isnan(timeoutSeconds)) return kSysErrBadArgument;
    SysChildTable &t = Children();
    std::unique_lock<std::mutex> lock(t.mutex);
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end()) return kSysErrBadHandle;
    std::shared_ptr<SysChild> child = it->second;
    auto ended = [&] { return child->done; };
    if (timeoutSeconds < 0 || std::isinf(timeoutSeconds)) {
        t.changed.wait(lock, ended);
    } else {
        auto bound = std::chrono::duration<double>(std::min(timeoutSeconds, 1e9));
        if (!t.changed.wait_for(lock, bound, ended)) return kSysErrTimeout;
    }
    if (child->lost) return kSysErrIo;
    if (exitStatus) *exitStatus = child->status;
    return kSysOk;
}

int TerminateExecutable(int handle)
{
    SysChildTable &t = Children();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.byHandle.find(handle);
    if (it == t.byHandle.end()) return kSysErrBadHandle;
    // Under the lock the waiter has not reaped the child yet, so the pid is still its own.
    if (!it->second->done && kill(it->second->pid, SIGKILL) != 0 && errno != ESRCH)
        return SysStatusFromErrno(errno);
    return kSysOk;
}

int RetireExecutableHandle(int handle)
{
    SysChildTable &t = Children();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The waiter keeps the record alive and reaps the program when it ends.
    return t.byHandle.erase(handle) ? kSysOk : kSysErrBadHandle;
}

int OpenDocumentInDefaultViewer(const char *document, int windowState,
                                SysViewerFailedPtr onFailure, void *data)
{
    if (!document || !document[0]) return kSysErrBadArgument;
    if (windowState < kSysWindowHidden || windowState > kSysWindowMaximized)
        return kSysErrBadArgument;
    std::string target;
    if (strncasecmp(document, "http://", 7) == 0 || strncasecmp(document, "https://", 8) == 0) {
        target = document;
    } else {
        // An absolute path also keeps a name that starts with '-' from being
        // read as an option.
        char resolved[PATH_MAX];
        if (!realpath(document, resolved)) return SysStatusFromErrno(errno);
        target = resolved;
    }
    const char *argv[] = {"xdg-open", target.c_str(), nullptr};
    if (onFailure == nullptr) return LaunchExecutableEx(argv, windowState, nullptr);
    // xdg-open ends with 0 once a program has the document, with another
    // status when none could be found or the one it ran failed.
    auto onEnd = [target, onFailure, data](int status) {
        if (status != 0) onFailure(target.c_str(), status, data);
    };
    return SysLaunch(argv, -1, nullptr, onEnd);
}
