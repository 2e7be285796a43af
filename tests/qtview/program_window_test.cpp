// The real Zorv-IV from the stage folder, started on a display of its own
// (Xvfb): it shows a top-level window (found with xwininfo), and a SIGTERM
// during its splash picture ends it without a question, with status 0.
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
std::string FindProgramWindow(const std::string &display, bool titled, const std::string &title = "")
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
        if (!title.empty() && m[2] != "\"" + title + "\": ") continue;
        if (title.empty() && (std::stoi(m[5]) < 100 || std::stoi(m[6]) < 100)) continue;
        std::string info = Capture("xwininfo -display " + display + " -id " + m[1].str() + " 2>/dev/null");
        if (info.find("IsViewable") != std::string::npos) return l;
    }
    return std::string();
}

bool Exited(pid_t pid, int *status)
{
    return waitpid(pid, status, WNOHANG) == pid;
}

void Pause()
{
    struct timespec ts = {0, 100 * 1000 * 1000};
    nanosleep(&ts, nullptr);
}

// Xvfb on a free display, and a copy of the program in a folder of its own,
// as it ships, so that what it writes beside itself stays out of the stage
// folder; every COM number points at nothing, so no real port of the
// machine is probed, and the texts are English.
class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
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
        xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                       "-nolisten", "tcp"},
                      {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        ASSERT_GT(xvfb_, 0);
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
        ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb gave no display number";
        display_ = ":" + number.substr(0, number.find('\n'));

        char home[] = "/tmp/qtview-program-XXXXXX";
        ASSERT_NE(mkdtemp(home), nullptr);
        home_ = home;
        const std::string stage = ZORV_STAGE_DIR;
        for (const char *file : {"Zorv-IV", "Zorv-IV.uir", "Zorv-logo-Round.bmp"}) {
            std::error_code error;
            std::filesystem::copy_file(stage + "/" + file, home_ + "/" + file, error);
            ASSERT_FALSE(error) << file << ": " << error.message();
        }
        std::FILE *language = std::fopen((home_ + "/language.ini").c_str(), "wb");
        ASSERT_NE(language, nullptr);
        std::fputc(1, language);
        std::fclose(language);
    }
    void TearDown() override
    {
        if (program_ > 0) Stop(program_, std::chrono::seconds(5));
        if (xvfb_ > 0) Stop(xvfb_, std::chrono::seconds(5));
        if (!home_.empty()) Capture("rm -rf '" + home_ + "'");
    }
    void Start()
    {
        std::vector<std::string> env = {"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb", "HOME=" + home_,
                                        "XDG_CONFIG_HOME=" + home_, "XDG_SESSION_TYPE=x11"};
        for (int n = 1; n <= 15; ++n)
            env.push_back("ZORV_COM" + std::to_string(n) + "=" + home_ + "/no-such-port");
        program_ = Spawn({home_ + "/Zorv-IV"}, env, nullptr);
        ASSERT_GT(program_, 0);
    }
    // The program has ended by itself: its wait status is kept in status_.
    bool Ended()
    {
        if (program_ > 0 && Exited(program_, &status_)) program_ = -1;
        return program_ <= 0;
    }

    pid_t xvfb_ = -1, program_ = -1;
    int status_ = 0;
    std::string display_, home_;
};

TEST_F(ProgramWindow, ZorvIvShowsATopLevelWindowOnItsOwnDisplay)
{
    Start();
    // First any window (the splash), then the main window with its title.
    std::string found, main;
    Clock::time_point until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until && main.empty() && !Ended()) {
        if (found.empty()) found = FindProgramWindow(display_, false);
        if (!found.empty()) main = FindProgramWindow(display_, true);
        if (main.empty()) Pause();
    }
    EXPECT_FALSE(Ended()) << "Zorv-IV ended before its windows appeared";
    EXPECT_FALSE(found.empty()) << "no viewable Zorv-IV window within 60 s";
    EXPECT_FALSE(main.empty()) << "no titled Zorv-IV main window within 60 s";
    if (!found.empty()) std::printf("first window: %s\n", found.c_str());
    if (!main.empty()) std::printf("main window: %s\n", main.c_str());
}

TEST_F(ProgramWindow, ASignalDuringTheSplashEndsTheProgramWithoutAQuestion)
{
    Start();
    // The splash is the first window; the system asks the program to end.
    std::string splash;
    Clock::time_point until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until && splash.empty() && !Ended()) {
        splash = FindProgramWindow(display_, false);
        if (splash.empty()) Pause();
    }
    ASSERT_FALSE(splash.empty()) << "no splash within 60 s";
    ASSERT_TRUE(FindProgramWindow(display_, true).empty()) << "the main window came before the end of task";
    ASSERT_EQ(kill(program_, SIGTERM), 0);

    // Nobody answers: it ends by itself, and asks nothing on the way.
    bool asked = false;
    until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until && !Ended()) {
        if (!FindProgramWindow(display_, false, "System Information").empty()) asked = true;
        Pause();
    }
    ASSERT_TRUE(Ended()) << "Zorv-IV still runs 30 s after the signal";
    EXPECT_FALSE(asked) << "a question came up";
    EXPECT_TRUE(WIFEXITED(status_) && WEXITSTATUS(status_) == 0) << "wait status " << status_;
}

}  // namespace
