// A fake ECU on a pseudo-terminal: it answers the PC's frames as the gas
// injection ECU does, from an EEPROM image of its own settings (0xF004 to
// 0xF2BE) that the write frames change, with live values of an idling engine
// that revs now and then, faults, the production record, restore of the
// defaults and the self-learning steps. Knobs make it misbehave (silence,
// delay, bad checksums, noise, split, truncated, short and lost replies, 0xF3
// headers, a wrong identification header), it can send at the pace of the
// link's wire (19200 baud, 8N1) and be unplugged and plugged in again, and it
// keeps a time-stamped log of every frame it received.
//
// The program opens the slave side (by path, as COMn through ZORV_COMn, or
// through a symbolic link); the fake serves the master side on a thread of
// its own and keeps a slave descriptor open in raw mode, so the program may
// close and reopen the port. ZORV_COMn names a symbolic link of the fake's
// own (in a private folder) rather than the slave, so that after an unplug
// the program finds the new pseudo-terminal at the same path.
//
// Thread rules: start and stop from one thread while no other thread reads
// the environment (setenv); every other call may come from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorvtest {

struct FakeEcuFrame {
    double t = 0;               // FakeEcu::Now() when its last byte arrived
    std::vector<uint8_t> bytes; // header to checksum
    bool good = true;           // checksum matched
    uint8_t cmd() const { return bytes.size() > 2 ? bytes[2] : 0xFF; }
};

class FakeEcu {
public:
    FakeEcu();
    ~FakeEcu();
    FakeEcu(const FakeEcu &) = delete;
    FakeEcu &operator=(const FakeEcu &) = delete;

    // Opens the pseudo-terminal and starts serving it. linkPath, when not
    // empty, becomes a symbolic link to the slave (an existing symbolic link
    // there is replaced, anything else refused). comNumber 1..99 sets
    // ZORV_COM<n> (given back at stop) to linkPath, or to a link of the
    // fake's own. False on failure.
    bool start(int comNumber = 0, const std::string &linkPath = "");
    void stop();
    bool running() const { return running_.load(); }
    // The slave of the pseudo-terminal now served (it changes at an unplug);
    // call from the thread that started the fake.
    const std::string &slavePath() const { return slavePath_; }
    // The stable path of the line: linkPath, or the link that ZORV_COM<n>
    // names; empty when there is neither.
    const std::string &linePath() const { return linkPath_; }

    // ---- Knobs ----
    void setSilent(bool on) { silent_ = on; }            // answers nothing
    void setReplyDelayMs(int ms) { delayMs_ = ms; }      // waits before each reply
    void setBadChecksum(bool on) { badSum_ = on; }       // every reply's checksum off by one
    void setNoise(bool on) { noise_ = on; }              // garbage before every reply
    void setFrozen(bool on) { frozen_ = on; }            // live values stand still
    // Replies in two pieces, gapMs apart.
    void setSplit(bool on, int gapMs = 3) { split_ = on; splitGapMs_ = gapMs; }
    void setTruncate(bool on) { truncate_ = on; }        // only the first half of each reply
    // Replies to cmd one data byte short, with length and checksum to match
    // (-1: none).
    void setShortReply(int cmd) { shortCmd_ = cmd; }
    // Acts on cmd as ever, but its replies are lost on the way (-1: none).
    void setLostReply(int cmd) { lostCmd_ = cmd; }
    void setAltHeader(bool on) { altHeader_ = on; }      // replies with header 0xF3
    void setIdentHeader(uint8_t h) { identHeader_ = h; } // header of the identification reply
    void setIdentText(const std::vector<uint8_t> &text);  // data of the identification reply
    void setStudyStartStatus(uint8_t s) { studyStartStatus_ = s; }
    void setRestoreStatus(uint8_t s) { restoreStatus_ = s; }
    // Bytes leave no faster than the link's wire carries them: 10 bits each
    // at 19200 baud, as from the ECU's own serial port.
    void setPace(bool on) { pace_ = on; }
    // Unplugs the line now: the bytes the program has written so far arrive
    // (they were on the wire), then the pseudo-terminal hangs up, so the
    // program's reads, writes and waits on it fail, and the line path leads
    // nowhere. After
    // `seconds` a new pseudo-terminal comes back at the same line path, with
    // the ECU's state as it was. Returns once the line is down; false when
    // the fake does not run or has no line path.
    bool unplug(double seconds);
    bool plugged() const { return plugged_.load(); }
    // Sleeps until the line is plugged in again (true) or seconds pass.
    bool waitPlugged(double seconds) const;

    // ---- State ----
    uint16_t eeprom(unsigned addr) const;
    void setEeprom(unsigned addr, uint16_t value);
    void resetEeprom();                       // the defaults
    void setFaultStatus(int statusByte, uint8_t value);  // 0..14, in reply order
    uint8_t studyStep() const;
    bool gasMode() const;

    // ---- Log of received frames ----
    std::vector<FakeEcuFrame> received() const;
    size_t receivedCount() const;
    void clearLog();
    // Sleeps until pred(log) holds or seconds pass; returns pred's last value.
    bool waitFor(const std::function<bool(const std::vector<FakeEcuFrame> &)> &pred,
                 double seconds) const;
    // Sleeps until at least count frames with command cmd have arrived.
    bool waitForCommand(uint8_t cmd, size_t count, double seconds) const;
    // Called on the serving thread for every frame received (before the reply).
    void setListener(std::function<void(const FakeEcuFrame &)> fn);

    // Writes raw bytes to the program.
    bool sendRaw(const std::vector<uint8_t> &bytes);
    // Now() when the last byte of the last live-data reply was written; 0 none.
    double lastLiveReplyAt() const { return lastLiveAt_.load(); }
    uint64_t liveReplies() const { return liveReplies_.load(); }
    // Now() after the last byte of every whole live-data reply, in order.
    std::vector<double> liveReplyTimes() const;

    // Monotonic seconds (steady clock), the clock of every time stamp here.
    static double Now();
    // A frame: header, 1 + data length, cmd, data, checksum.
    static std::vector<uint8_t> Frame(uint8_t header, uint8_t cmd,
                                      const std::vector<uint8_t> &data);

private:
    void serve();
    void onFrame(const std::vector<uint8_t> &frame);
    void reply(uint8_t cmd, const std::vector<uint8_t> &data, uint8_t header = 0x0F);
    bool writeAll(const uint8_t *data, size_t n);  // wmx_ held
    bool openLine();    // a new pseudo-terminal, raw at 19200, and the link to it
    bool pointLink();   // linkPath_ -> slavePath_, replaced at once
    bool takeInput();   // reads what the master has, frames to onFrame; false when none
    void hangUp();      // on the serving thread; takes what was sent before it
    bool replug(double seconds);  // on the serving thread; false when stopped
    std::vector<uint8_t> liveData();
    std::vector<uint8_t> liveStatus();
    std::vector<uint8_t> words(std::initializer_list<unsigned> addrs) const;
    std::vector<uint8_t> wordRange(unsigned first, int count) const;
    std::vector<uint8_t> studyPoll();

    int master_ = -1;  // -1 while unplugged; changed under wmx_ on the serving thread
    int slave_ = -1;
    int stopFd_ = -1;
    int knobFd_ = -1;  // raised by unplug()
    std::thread thread_;
    std::string slavePath_;
    std::string linkPath_;
    std::string ownDir_;  // the private folder of the fake's own link
    int comNumber_ = 0;
    bool hadEnv_ = false;
    std::string oldEnv_;
    double t0_ = 0;

    std::atomic<bool> silent_{false};
    std::atomic<int> delayMs_{0};
    std::atomic<bool> badSum_{false};
    std::atomic<bool> noise_{false};
    std::atomic<bool> frozen_{false};
    std::atomic<bool> split_{false};
    std::atomic<int> splitGapMs_{3};
    std::atomic<bool> truncate_{false};
    std::atomic<int> shortCmd_{-1};
    std::atomic<int> lostCmd_{-1};
    std::atomic<bool> altHeader_{false};
    std::atomic<uint8_t> identHeader_{0x0F};
    std::atomic<uint8_t> studyStartStatus_{0};
    std::atomic<uint8_t> restoreStatus_{0};
    std::atomic<double> lastLiveAt_{0};
    std::atomic<uint64_t> liveReplies_{0};
    std::atomic<bool> pace_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> plugged_{false};
    std::atomic<int> unplugMs_{-1};  // the pause unplug() asks for

    std::mutex wmx_;     // one writer on the line at a time; master_ changes
    double lineFree_ = 0;  // under wmx_: when the paced line has sent its last byte
    mutable std::mutex plugMx_;
    mutable std::condition_variable plugCv_;

    mutable std::mutex mx_;  // everything below
    mutable std::condition_variable logCv_;
    std::vector<FakeEcuFrame> log_;
    std::function<void(const FakeEcuFrame &)> listener_;
    std::vector<uint16_t> eeprom_;
    uint8_t faults_[15] = {};
    bool gas_ = true;
    bool gasTest_ = false;
    bool studying_ = false;
    int studyIndex_ = 0;
    bool studyWaitReady_ = false;
    uint8_t studyCode_ = 0;
    uint32_t rng_ = 0x2545F491u;
    std::vector<uint8_t> rx_;  // bytes of the request under way
    std::vector<double> liveTimes_;
    std::vector<uint8_t> identText_;
};

}  // namespace zorvtest
