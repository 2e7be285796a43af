/*
 * Runs the Python reader as a child process and returns the JSON it prints, or an "error" object
 * when it cannot start, fails or prints something else.
 */
#include "tests/workbook/xls_read.h"

#include <cstdio>
#include <sys/wait.h>

namespace xlstest {

nlohmann::json ReadXls(const std::string &path, const std::string &mode)
{
    // The paths are the tests' own scratch files: quoting keeps them whole.
    const std::string command = std::string("'") + ZORV_PYTHON3 + "' '" + ZORV_READ_XLS + "' " + mode +
                                " '" + path + "' 2>&1";
    FILE *p = popen(command.c_str(), "r");
    if (p == nullptr) return {{"error", "popen failed"}};
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    // A child killed by a signal has no exit code, so WIFEXITED comes first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {{"error", out}};
    // With exceptions off, bad JSON gives a discarded value; stderr text mixed into out also ends
    // there.
    nlohmann::json j = nlohmann::json::parse(out, nullptr, false);
    if (j.is_discarded()) return {{"error", out}};
    return j;
}

}  // namespace xlstest
