// A program for the system-service suites. Modes (first argument):
//   args OUT a b ...   writes a, b, ... to OUT, each ended by a zero byte
//   fds OUT            writes the numbers of its open descriptors to OUT
//   exit N             ends with status N
//   signal             ends through SIGTERM
//   xfsz               raises SIGXFSZ as it found it (ends with 2 when ignored)
//   touch OUT          creates OUT
//   tempdir OUT        makes the private temporary folder, puts a file in it,
//                      writes the folder's path to OUT and exits normally
//   tempdir-stay OUT   the same, then waits until it is killed
//   settings OUT       writes the settings' source and firmware mask to OUT
//   say OUT ERR        prints OUT on standard output and ERR on standard error,
//                      then ends with 0 when standard input is at its end, 3
//                      when it holds anything
// Started under the name "xdg-open" it writes its arguments to $SYS_TEST_OUT.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <string>
#include <unistd.h>

#include "platform/sys/settings.h"
#include "platform/sys/sys.h"

// Writes a file that appears whole: the tests wait for it to exist.
static int WriteAll(const char *path, const std::string &text)
{
    std::string part = std::string(path) + ".part";
    FILE *f = fopen(part.c_str(), "wb");
    if (!f) return 2;
    fwrite(text.data(), 1, text.size(), f);
    if (fclose(f) != 0) return 2;
    return rename(part.c_str(), path) == 0 ? 0 : 2;
}

static int WriteArgs(const char *path, int argc, char **argv, int first)
{
    std::string text;
    for (int i = first; i < argc; i++) {
        text += argv[i];
        text.push_back('\0');
    }
    return WriteAll(path, text);
}

int main(int argc, char **argv)
{
    const char *slash = strrchr(argv[0], '/');
    const char *name = slash ? slash + 1 : argv[0];
    if (strcmp(name, "xdg-open") == 0) {
        const char *out = getenv("SYS_TEST_OUT");
        return out ? WriteArgs(out, argc, argv, 1) : 2;
    }
    if (argc < 2) return 2;
    std::string mode = argv[1];
    if (mode == "args" && argc >= 3) return WriteArgs(argv[2], argc, argv, 3);
    if (mode == "exit" && argc >= 3) return atoi(argv[2]);
    if (mode == "signal") {
        signal(SIGTERM, SIG_DFL);
        raise(SIGTERM);
        return 2;
    }
    if (mode == "xfsz") {
        raise(SIGXFSZ);
        return 2;
    }
    if (mode == "say" && argc >= 4) {
        fputs(argv[2], stdout);
        fflush(stdout);
        fputs(argv[3], stderr);
        char c;
        return read(0, &c, 1) == 0 ? 0 : 3;
    }
    if (mode == "touch" && argc >= 3) return WriteAll(argv[2], "");
    if (mode == "fds" && argc >= 3) {
        DIR *d = opendir("/proc/self/fd");
        if (!d) return 2;
        std::string text;
        while (struct dirent *e = readdir(d)) {
            if (e->d_name[0] == '.' || atoi(e->d_name) == dirfd(d)) continue;
            text += std::string(e->d_name) + " ";
        }
        closedir(d);
        return WriteAll(argv[2], text);
    }
    if ((mode == "tempdir" || mode == "tempdir-stay") && argc >= 3) {
        std::string dir = ZorvTempDir();
        if (dir.empty() || WriteAll(ZorvTempPath("zorv-gas.hex").c_str(), "image") != 0) return 2;
        if (WriteAll(argv[2], dir) != 0) return 2;
        while (mode == "tempdir-stay") pause();
        return 0;
    }
    if (mode == "settings" && argc >= 3) {
        const ZorvSettings &s = ZorvSettingsGet();
        return WriteAll(argv[2], s.source + "\n" + std::to_string(s.firmwareMask));
    }
    return 2;
}
