// The real program under a virtual display: its main window appears with the
// monitor's width and its height less thirty pixels, and a picture of it is saved
// (tests/shell_main_window.png) for a look.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

std::string RunProgram(const std::vector<std::string> &argv, int *status)
{
    int fds[2];
    if (pipe(fds) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, status, 0);
    return out;
}

void Copy(const std::string &from, const std::string &to, mode_t mode)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
    chmod(to.c_str(), mode);
}

TEST(ShellXvfb, TheMainWindowAppearsWithTheMonitorsWidthAndThirtyPixelsLess)
{
    if (access("/usr/bin/xvfb-run", X_OK) != 0 || access("/usr/bin/import", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run or ImageMagick's import is not installed";
    // The program runs from a folder of its own, as it ships, in English,
    // with every COM port pointing at nothing.
    char tmpl[] = "/tmp/zorv-shell-xvfb-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    const std::string stage = ZORV_STAGE_DIR;
    Copy(stage + "/Zorv-IV", dir + "/Zorv-IV", 0755);
    Copy(stage + "/Zorv-IV.uir", dir + "/Zorv-IV.uir", 0644);
    Copy(stage + "/Zorv-logo-Round.bmp", dir + "/Zorv-logo-Round.bmp", 0644);
    std::ofstream(dir + "/language.ini", std::ios::binary) << '\x01';
    for (int n = 1; n <= 15; ++n)
        setenv(("ZORV_COM" + std::to_string(n)).c_str(), (dir + "/no-such-port").c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");

    std::string picture = std::string(ZORV_STAGE_DIR) + "/../tests/shell_main_window.png";
    int status = 0;
    std::string out = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1366x768x24", "/bin/sh",
                           ZORV_SCREENSHOT_SCRIPT, dir + "/Zorv-IV", picture},
                          &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("size ([0-9]+)x([0-9]+)"))) << out;
    EXPECT_EQ(std::stoi(m[1]), 1366) << out;
    // The panel is 738 high, its menu bar inside that height.
    EXPECT_EQ(std::stoi(m[2]), 738) << out;
    struct stat st;
    ASSERT_EQ(stat(picture.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 10000);
}

}  // namespace
