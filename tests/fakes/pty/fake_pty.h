// A pseudo-terminal pair for the test suites: the program under test opens
// the slave side (by path, or as COMn through ZORV_COMn), the test plays the
// device on the master side.
//
// The fake keeps a slave descriptor of its own open in raw mode, so the
// program may close and reopen the port without the master seeing a hang-up.
// Thread rules: create and destroy fakes while no other thread reads the
// environment (setenv is not thread-safe); the byte helpers may be used from
// one thread at a time, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zorvtest {

class FakePty {
public:
    // Opens the pair; comNumber 1..99 also sets ZORV_COM<n> to the slave path
    // (0: no environment change). isOpen() says whether it worked.
    explicit FakePty(int comNumber = 0);
    // Closes both sides and gives ZORV_COM<n> back its earlier value.
    ~FakePty();
    FakePty(const FakePty &) = delete;
    FakePty &operator=(const FakePty &) = delete;

    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    const std::string &slavePath() const { return slavePath_; }
    int comNumber() const { return comNumber_; }

    // Bytes the program will read. False when not all of them went in within 5 s.
    bool write(const void *data, size_t n);
    bool write(std::initializer_list<uint8_t> bytes);
    bool write(const std::vector<uint8_t> &bytes);
    bool write(std::string_view text);

    // Bytes the program wrote: exactly n, waiting at most seconds in all;
    // fewer when the time ran out or the master is closed.
    std::vector<uint8_t> readExact(size_t n, double seconds);
    // Whatever has arrived, without waiting.
    std::vector<uint8_t> readAvailable();
    // Sleeps until the program has written something (true) or seconds pass.
    bool waitReadable(double seconds);
    // Closes the master: to the program the port has vanished.
    void hangUp();
    // Makes path a symbolic link to the slave (an existing symbolic link
    // there is replaced, anything else refused), removed again with the fake.
    bool linkAs(const std::string &path);

private:
    int master_ = -1;
    int slave_ = -1;
    int comNumber_ = 0;
    std::string slavePath_;
    std::string linkPath_;
    std::string envName_;
    bool hadEnv_ = false;
    std::string oldEnv_;
};

} // namespace zorvtest
