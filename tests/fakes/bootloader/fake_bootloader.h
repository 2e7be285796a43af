// A fake of the microcontroller's bootloader on a pseudo-terminal, for the
// flash programmer's suites and benchmarks.
//
// Until it sees the 16-byte entry sequence (F0 01 5B 4C twice, FA 01 5B 56
// twice) it behaves as the running application and ignores every byte; then it
// answers the bootloader commands: read id (8 bytes), read and write a program
// row, read and write 32 EEPROM bytes, the configuration groups, reset (which
// returns it to the application). Each write is answered by one byte, BL_ACK
// (0x01) or a scripted refusal.
//
// Byte order: a written instruction arrives low, middle, high; a read reply
// carries each instruction high, middle, low. EEPROM bytes are kept and read
// back in the order they arrived. Program memory is addressed as the device
// does it: two address units per instruction.
//
// Pacing: kLineBaud times both directions at the wire time of 10 bits per
// byte at the baud rate the program has set on the line; kFixedBaud at a given
// rate; kOff answers at once.
//
// Thread rules: the fake serves the line on a thread of its own; every public
// call may come from any thread. Construct and destroy it while no other thread
// reads the environment (a COM number sets ZORV_COMn).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/fakes/pty/fake_pty.h"

namespace zorvtest {

class FakeBootloader {
public:
    enum class Pacing { kOff, kLineBaud, kFixedBaud };

    struct Command {
        uint8_t code;
        uint32_t address;  // 0 for commands without one
        long lineBaud;     // the line's rate when the command arrived
        bool answered;
    };
    struct ConfigWrite {
        unsigned group;
        uint8_t flag;
        uint8_t first;
        uint8_t second;
        bool accepted;
    };

    // family 0..3 gives the geometry: 32-instruction rows and 7 configuration
    // groups for family 0, 512 and 8 for the others; EEPROM for families 0
    // and 3. The id reply carries deviceId (low byte first) and idByte5 (the
    // processor id in its upper four bits).
    FakeBootloader(int family, uint16_t deviceId, uint8_t idByte5, int comNumber = 0);
    ~FakeBootloader();
    FakeBootloader(const FakeBootloader &) = delete;
    FakeBootloader &operator=(const FakeBootloader &) = delete;

    // Before start().
    void setWaitForEntry(bool wait);
    void setPacing(Pacing pacing, long fixedBaud = 0);

    bool start();
    void stop();
    bool isOpen() const { return pty_.isOpen(); }
    const std::string &devicePath() const { return pty_.slavePath(); }
    int rowSize() const { return rowSize_; }

    // Script, at any time.
    // The next `times` writes of `command` at `address` (a configuration group
    // number for BL_WRITE_CFG) are answered with `reply` and not stored.
    void refuse(uint8_t command, uint32_t address, int times, uint8_t reply = 0x00);
    // Every write of `command`, at any address, is refused.
    void refuseAll(uint8_t command, uint8_t reply = 0x00);
    // After `answers` more replies the device falls silent (-1: never).
    void setSilentAfter(int answers);
    void setReplyDelayMs(int ms);
    // Replies go out in pieces of pieceBytes with gapMs between them.
    void setSplitReplies(size_t pieceBytes, int gapMs);

    // Memory.
    void setInstruction(uint32_t address, uint32_t value);
    uint32_t instruction(uint32_t address) const;
    // All of program memory, instruction n at address 2n.
    std::vector<uint32_t> programMemory() const;
    void setEeprom(uint32_t address, const std::vector<uint8_t> &bytes);
    std::vector<uint8_t> eeprom(uint32_t address, size_t n) const;

    // What happened.
    std::vector<Command> commands() const;
    std::vector<ConfigWrite> configWrites() const;
    std::vector<std::string> protocolErrors() const;
    bool inBootloader() const;
    long entryBaud() const;   // the line's rate when the entry sequence came
    int resets() const;
    uint64_t bytesReceived() const;
    uint64_t bytesSent() const;
    bool waitForBootloader(double seconds) const;
    bool waitForResets(int n, double seconds) const;

private:
    using Clock = std::chrono::steady_clock;
    enum class State { kApplication, kCommand, kConfig };

    void serve();
    long lineBaud() const;
    Clock::duration byteTime(long baud) const;
    // Takes one received byte; may leave a reply in reply_.
    void feed(uint8_t byte, long baud);
    void runCommand(long baud);
    bool takeRefusal(uint8_t command, uint32_t address, uint8_t *reply);
    void answer(std::vector<uint8_t> bytes);
    void sendReply(Clock::time_point readyAt, long baud);

    FakePty pty_;
    int wakeFds_[2] = {-1, -1};
    std::thread thread_;
    const int rowSize_;
    const unsigned configGroups_;
    const bool hasEeprom_;
    uint8_t idReply_[8];

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool waitForEntry_ = true;
    Pacing pacing_ = Pacing::kOff;
    long fixedBaud_ = 0;

    struct Refusal {
        uint8_t command;
        uint32_t address;
        bool anyAddress;
        int times;
        uint8_t reply;
    };
    std::vector<Refusal> refusals_;
    int silentAfter_ = -1;
    int replyDelayMs_ = 0;
    size_t splitPiece_ = 0;
    int splitGapMs_ = 0;

    std::vector<uint32_t> program_;
    std::vector<uint8_t> eeprom_;
    std::vector<Command> commands_;
    std::vector<ConfigWrite> configWrites_;
    std::vector<std::string> errors_;
    State state_ = State::kApplication;
    std::vector<uint8_t> window_;   // last bytes seen by the application
    std::vector<uint8_t> pending_;  // bytes of the command being received
    unsigned configGroup_ = 0;
    long entryBaud_ = 0;
    int resets_ = 0;
    uint64_t received_ = 0;
    uint64_t sent_ = 0;
    std::vector<uint8_t> reply_;
    Clock::time_point lastArrival_{};
};

} // namespace zorvtest
