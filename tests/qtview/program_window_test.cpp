// The real Zorv-IV from the stage folder, started on a display of its own
// (Xvfb), shows a top-level window; found with xwininfo.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

bool OnPath(const char *tool)
{
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

pid_t Spawn(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv,
            const posix_spawn_file_actions_t *actions)
{
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char **e = environ; *e != nullptr; ++e) {
        std::string kv = *e;
        bool replaced = false;
        for (const std::string &x : extraEnv)
            if (kv.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) replaced = true;
        if (!replaced) envStore.push_back(kv);
    }
    for (const std::string &x : extraEnv) envStore.push_back(x);
    std::vector<char *> envp;
    for (std::string &kv : envStore) envp.push_back(kv.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL when it is still there after a while.
void Stop(pid_t pid, std::chrono::seconds grace)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    Clock::time_point until = Clock::now() + grace;
    int status;
    while (Clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        struct timespec ts = {0, 20 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

std::string Capture(const std::string &cmd)
{
    std::string out;
    if (FILE *f = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        pclose(f);
    }
    return out;
}

// A viewable top-level window whose class is the program's: its xwininfo
// line. titled: only a window with a title of its own (the splash has none,
// so it carries the program's name).
std::string FindProgramWindow(const std::string &display, bool titled)
{
    std::string tree = Capture("xwininfo -display " + display + " -root -children 2>/dev/null");
    std::regex line(R"re(^\s*(0x[0-9a-fA-F]+) (.*)\("([^"]*)" "([^"]*)"\)\s+(\d+)x(\d+))re");
    std::istringstream in(tree);
    std::string l;
    while (std::getline(in, l)) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) continue;
        if (m[3] != "Zorv-IV" && m[4] != "Zorv-IV") continue;
        if (titled && (m[2] == "\"Zorv-IV\": " || m[2] == "(has no name): ")) continue;
        if (std::stoi(m[5]) < 100 || std::stoi(m[6]) < 100) continue;
        std::string info = Capture("xwininfo -display " + display + " -id " + m[1].str() + " 2>/dev/null");
        if (info.find("IsViewable") != std::string::npos) return l;
    }
    return std::string();
}

TEST(ProgramWindow, ZorvIvShowsATopLevelWindowOnItsOwnDisplay)
{
    std::string binary = std::string(ZORV_STAGE_DIR) + "/Zorv-IV";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary;
    if (!OnPath("Xvfb") || !OnPath("xwininfo")) GTEST_SKIP() << "Xvfb or xwininfo (x11-utils) missing";

    // Xvfb picks a free display and writes its number into the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                        "-nolisten", "tcp"},
                       {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    ASSERT_GT(xvfb, 0);
    std::string number;
    Clock::time_point until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until && number.find('\n') == std::string::npos) {
        struct pollfd pfd = {fds[0], POLLIN, 0};
        if (poll(&pfd, 1, 200) <= 0) continue;
        char buf[32];
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        Stop(xvfb, std::chrono::seconds(5));
        FAIL() << "Xvfb gave no display number";
    }
    std::string display = ":" + number.substr(0, number.find('\n'));

    // A copy of the program in a folder of its own, as it ships, so that
    // what it writes beside itself stays out of the stage folder; every COM
    // number points at nothing, so no real port of the machine is probed.
    char home[] = "/tmp/qtview-program-XXXXXX";
    ASSERT_NE(mkdtemp(home), nullptr);
    const std::string stage = ZORV_STAGE_DIR;
    for (const char *file : {"Zorv-IV", "Zorv-IV.uir", "Zorv-logo-Round.bmp"}) {
        std::error_code error;
        std::filesystem::copy_file(stage + "/" + file, std::string(home) + "/" + file, error);
        ASSERT_FALSE(error) << file << ": " << error.message();
    }
    binary = std::string(home) + "/Zorv-IV";
    std::vector<std::string> env = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                    std::string("HOME=") + home,
                                    std::string("XDG_CONFIG_HOME=") + home, "XDG_SESSION_TYPE=x11"};
    for (int n = 1; n <= 15; ++n)
        env.push_back("ZORV_COM" + std::to_string(n) + "=" + home + "/no-such-port");
    pid_t program = Spawn({binary}, env, nullptr);
    ASSERT_GT(program, 0);

    // First any window (the splash), then the main window with its title.
    std::string found, main;
    bool exited = false;
    until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until && main.empty()) {
        int status;
        if (waitpid(program, &status, WNOHANG) == program) {
            exited = true;
            break;
        }
        if (found.empty()) found = FindProgramWindow(display, false);
        if (!found.empty()) main = FindProgramWindow(display, true);
        if (main.empty()) {
            struct timespec ts = {0, 100 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
    }
    if (!exited) Stop(program, std::chrono::seconds(5));
    Stop(xvfb, std::chrono::seconds(5));
    Capture(std::string("rm -rf '") + home + "'");
    EXPECT_FALSE(exited) << "Zorv-IV ended before its windows appeared";
    EXPECT_FALSE(found.empty()) << "no viewable Zorv-IV window within 60 s";
    EXPECT_FALSE(main.empty()) << "no titled Zorv-IV main window within 60 s";
    if (!found.empty()) std::printf("first window: %s\n", found.c_str());
    if (!main.empty()) std::printf("main window: %s\n", main.c_str());
}

}  // namespace
