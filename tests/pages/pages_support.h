// Support of the suites of the settings pages and the File menu: the program
// started from the real resource file and connected to the fake ECU on COM1,
// pop-ups answered from a script, settings files written and read in a
// scratch folder, and the EEPROM-write frames the fake received.
#pragma once

#include "platform/ui/ui_view.h"
#include "common/common.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pagestest {

using Bytes = std::vector<uint8_t>;

// What a pop-up of a kind (UI_POPUP_CONFIRM, _GENERIC, _FILE, _DIRECTORY)
// answers: the result, and the text typed or the path chosen.
struct Answer {
    int kind;
    int result;
    std::string text;
};
struct Shown {
    int kind;
    std::string title, message;
    std::vector<std::string> buttons;
};
// The next pop-ups take these answers in order. A message is answered at
// once and takes none; a pop-up of another kind than the next answer is
// answered as cancelled and counted as unexpected.
void Script(const std::vector<Answer> &answers);
std::vector<Shown> ShownPopups();
void ClearShown();
// Pop-ups that did not match the script, and answers left unused.
int Unexpected();
size_t AnswersLeft();
// The text of the last message pop-up, "" when none came.
std::string LastMessage();

// The frames that write EEPROM words (0x6A, 0x6C) in the fake's log from
// index `from` on, in order.
std::vector<zorvtest::FakeEcuFrame> Writes(const zorvtest::FakeEcu &ecu, size_t from = 0);
// The frame WriteEEPROMOne(address, value) queues.
Bytes WordFrame(unsigned address, unsigned value);
// The frame WriteEEPROMOneByOne queues for values from address on.
Bytes RunFrame(unsigned address, const std::vector<unsigned> &values);

// Serves events until pred holds; false after seconds.
bool RunUntil(const std::function<bool()> &pred, double seconds = 10);
// Serves events until the fake has received a frame equal to frame after
// log index from; false after seconds.
bool RunUntilReceived(const zorvtest::FakeEcu &ecu, size_t from, const Bytes &frame,
                      double seconds = 10);

// A settings file's numbers in file order, with its lines; "" text for a
// missing file.
std::string ReadText(const std::string &path);
void WriteText(const std::string &path, const std::string &text);
std::vector<std::vector<unsigned long long>> FileLines(const std::string &path);
// A settings file of values (10 lines of 26, width 10).
std::string SettingsText(const std::vector<unsigned long long> &values);

// The address of settings-record index i.
unsigned RecordAddress(int index);

// The eleven bursts of a load as the ECU must see them: single words (file
// index, address) and runs (first index, count, address), burst by burst;
// and the pause that must follow each burst before the next one.
struct LoadStep {
    int first, count;
    unsigned address;
    bool run;
};
extern const std::vector<std::vector<LoadStep>> kLoadBursts;
extern const std::vector<double> kLoadPauses;
// The frames of burst (from 0) for the values of a settings file.
std::vector<Bytes> LoadBurstFrames(size_t burst, const std::vector<unsigned long long> &file);

// A folder of its own, removed with its content at the end.
class Scratch {
public:
    Scratch();
    ~Scratch();
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }
    std::vector<std::string> Names() const;  // the entries, sorted

private:
    std::string path_;
};

// The program with the fake ECU on COM1: started, scanned, linked, English.
class LinkedProgram : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Makes a tab page active as the fitter would (showing a hidden tab
    // first) and waits until the ECU has answered its page request.
    void EnterPage(int pageIndex, unsigned char replyCmd);
    zorvtest::FakeEcu ecu_;
    Scratch dir_;
};

}  // namespace pagestest
