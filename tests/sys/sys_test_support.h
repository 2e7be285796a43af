// Shared pieces of the system-service suites: scratch folders, whole-file
// reads and writes, a limit on file sizes, and running a check as an
// unprivileged user.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace systest {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// A scratch folder, removed with its content at the end of the test. It is
// searchable by everyone so that an unprivileged child can reach inside.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (fs::temp_directory_path() / "sys-test.XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp: " << strerror(errno);
        path_ = pattern;
        chmod(path_.c_str(), 0755);
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        // Undo any read-only folders inside so that removal works for any user.
        for (auto it = fs::recursive_directory_iterator(path_, ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored)) chmod(it->path().c_str(), 0755);
        fs::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

inline std::string ReadText(const std::string &path)
{
    std::string text;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return "<missing>";
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
    return text;
}

// While it lives, no file of the process grows past `bytes` (RLIMIT_FSIZE,
// for every thread): a write beyond fails with EFBIG, as on a disk that has
// no room for it, once SIGXFSZ is ignored as the programs' start-up does
// (IgnoreFileSizeSignal, which a suite without that start-up calls itself).
// Lift() ends it early.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &old_) != 0) ADD_FAILURE() << "getrlimit: " << strerror(errno);
        struct rlimit limit = old_;
        limit.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "setrlimit: " << strerror(errno);
    }
    ~FileSizeLimit() { Lift(); }
    void Lift()
    {
        if (lifted_) return;
        lifted_ = true;
        setrlimit(RLIMIT_FSIZE, &old_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    struct rlimit old_ {};
    bool lifted_ = false;
};

// Makes a folder that the unprivileged user of RunUnprivileged may write.
inline void MakeUserDir(const std::string &path)
{
    fs::create_directories(path);
    chmod(path.c_str(), 0700);
    if (geteuid() == 0) {
        int ignored = chown(path.c_str(), kNobody, kNobody);
        (void)ignored;
    }
}

// Makes a folder that the unprivileged user may read but not write.
inline void MakeReadOnlyDir(const std::string &path)
{
    fs::create_directories(path);
    chmod(path.c_str(), 0555);
}

// Runs check in a forked child; with unprivileged, a child that is not root
// (as root it becomes the user nobody, since root writes into read-only
// folders). check returns "" on success or a description of what failed.
inline void RunInChild(const std::function<std::string()> &check, bool unprivileged)
{
    int pipefd[2];
    ASSERT_EQ(pipe2(pipefd, O_CLOEXEC), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipefd[0]);
        std::string result;
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            result = "cannot drop privileges";
        else
            result = check();
        ssize_t ignored = write(pipefd[1], result.data(), result.size());
        (void)ignored;
        _exit(0);
    }
    close(pipefd[1]);
    std::string result;
    char buf[512];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended badly";
    EXPECT_EQ(result, "");
}

inline void RunUnprivileged(const std::function<std::string()> &check)
{
    RunInChild(check, true);
}

}  // namespace systest
