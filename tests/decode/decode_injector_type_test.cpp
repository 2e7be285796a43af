// Injector type selection on the Sensors page, with the link thread sending
// to a pseudo-terminal: a change confirmed and declined, the rings of the
// type "Generic", and the follow-up that a restore of defaults arms.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "common/page_ids.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/decode/decode_support.h"
#include "tests/fakes/pty/fake_pty.h"
#include "tests/shell/shell_support.h"
#include "tests/texts/gbk.h"
#include "texts/texts.h"

using namespace decodetest;

namespace {

constexpr int SENSORS = 2;
// The pseudo-terminal and InitECUCom must be given the same number, or the two ends do not meet.
constexpr int kCom = 38;

Bytes WordFrame(unsigned address, unsigned value)
{
    // Address and value go low byte first, and the last byte is the sum of the seven before it,
    // modulo 256. WordFrame(0xF01A, 21) is F0 05 6A 1A F0 15 00 with the sum 0x27E, so it ends in
    // 7E.
    Bytes f = {0xF0, 0x05, 0x6A, uint8_t(address & 0xFF), uint8_t(address >> 8),
               uint8_t(value & 0xFF), uint8_t(value >> 8)};
    unsigned sum = 0;
    for (uint8_t b : f)
        sum += b;
    f.push_back(uint8_t(sum));
    return f;
}

// The default-table write: 12 body rows of 19 bytes, the speed axis (19) and
// the time axis (31).
constexpr size_t kDefaultTableBytes = 12 * 19 + 19 + 31;

// An item value of each Sensors ring, in the order of the Sensors reply.
int ItemValueForTest(int word)
{
    static constexpr int kRings[14] = {SENSORS_LAMBDA1,       SENSORS_LAMBDA2,
                                       SENSORS_REDUCER_TEMP,  SENSORS_GAS_TEMP,
                                       SENSORS_RPM_SOURCE,    SENSORS_MAP_SENSOR,
                                       SENSORS_PRESSURE_SENSOR, SENSORS_LEAK_DETECTOR,
                                       SENSORS_LEAK_ALARM,    SENSORS_LEVEL_SENSOR,
                                       SENSORS_LEVEL_1,       SENSORS_LEVEL_2,
                                       SENSORS_LEVEL_3,       SENSORS_LEVEL_4};
    int v = 0;
    // The first item is asked of the ring itself, so the simulated reply carries values the ring
    // really has, whatever the panel file lists. The Sensors panel must be loaded by then.
    GetValueFromIndex(iDisplayPl[SENSORS], kRings[word], 0, &v);
    return v;
}

// Runs the real link thread against a fresh pseudo-terminal for each test, while the windows are
// shared by the whole suite. What the callbacks queue for sending is then read back from the other
// end of the port.
class DecodeInjectorType : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartWindows(); }
    static void TearDownTestSuite() { StopWindows(); }
    void SetUp() override
    {
        ResetDecoder();
        pty = std::make_unique<zorvtest::FakePty>(kCom);
        // The port must exist before InitECUCom opens it, and be open before the thread that uses
        // it is scheduled.
        ASSERT_TRUE(pty->isOpen());
        ASSERT_EQ(InitECUCom(kCom), 0);
        // Set before scheduling, so the thread cannot start while the flag is still 0.
        stTreadComTxRxTask.ucRun.store(1);
        int id = -1;
        ASSERT_EQ(CmtScheduleThreadPoolFunction(DEFAULT_THREAD_POOL_HANDLE, fcTreadComTxRxTask,
                                                nullptr, &id),
                  0);
        stTreadComTxRxTask.iFunID.store(id);
        // Start each test with the "Generic" rings hidden, as the file has them.
        SetCtrlVal(Page(SENSORS), SENSORS_INJECTOR_TYPE, 1);
        InjRelateItmeCheckA();
        // Last in the set-up, because the tests count the popups from zero.
        shelltest::ClearPopups();
    }
    void TearDown() override
    {
        // The thread stops first, while the port it works on is still open; the pseudo-terminal
        // goes last.
        LinkStopThread();
        CloseECUCom();
        pty.reset();
    }
    static int Ring(int control) { return static_cast<int>(Num(Page(SENSORS), control)); }
    static int Items(int control)
    {
        // Stays -1 when the query writes nothing, so a failed call is not mistaken for an empty
        // ring.
        int n = -1;
        GetNumListItems(Page(SENSORS), control, &n);
        return n;
    }
    std::unique_ptr<zorvtest::FakePty> pty;
};

}  // namespace

TEST_F(DecodeInjectorType, AConfirmedGenericTypeWritesItsDefaultsAndTable)
{
    // The answer has to be in place before the callback runs, since the confirmation comes up
    // inside that call.
    shelltest::AnswerConfirm(1);
    SetCtrlVal(Page(SENSORS), SENSORS_INJECTOR_TYPE, 21);
    PTRPMTB_CALLBACK(Page(SENSORS), SENSORS_INJECTOR_TYPE, EVENT_VAL_CHANGED, nullptr, 0, 0);

    ASSERT_EQ(shelltest::Popups().size(), 1u);
    EXPECT_EQ(shelltest::Popups()[0].title, "System Information");
    EXPECT_EQ(shelltest::Popups()[0].message,
              "If you Select the wrong type, the hardware may be broken!\nAre you sure to change?");
    EXPECT_EQ(Attr(Page(SENSORS), SENSORS_PEAK_TIME, ATTR_VISIBLE), 1);
    EXPECT_EQ(Attr(Page(SENSORS), SENSORS_PWM_DUTY, ATTR_DIMMED), 0);
    EXPECT_EQ(Items(SENSORS_PEAK_TIME), 41);
    EXPECT_EQ(Items(SENSORS_PWM_DUTY), 16);
    EXPECT_EQ(Ring(SENSORS_PEAK_TIME), 300);
    EXPECT_EQ(Ring(SENSORS_PWM_DUTY), 35);
    char label[32] = "";
    GetLabelFromIndex(Page(SENSORS), SENSORS_PEAK_TIME, 40, label);
    EXPECT_STREQ(label, "6.0ms");

    // Three word frames of 8 bytes and the table of 278 make 302 bytes. The words are compared
    // byte by byte, the table only by its length.
    const Bytes sent = pty->readExact(24 + kDefaultTableBytes, 10);
    ASSERT_EQ(sent.size(), 24 + kDefaultTableBytes);
    Bytes words = WordFrame(0xF01A, 21);
    words = Cat(words, WordFrame(0xF01C, 300));
    words = Cat(words, WordFrame(0xF01E, 35));
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 24), words);
    int menuDimmed = -1;
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &menuDimmed);
    EXPECT_EQ(menuDimmed, 0) << "the screen is unlocked again";
}

TEST_F(DecodeInjectorType, ADeclinedChangePutsTheRingBackAndSendsNothing)
{
    // The type in stInf is what a declined change returns to: the ring shows 5 when the callback
    // starts and 3 when it ends.
    stInf.iInjectorType.store(3);
    shelltest::AnswerConfirm(0);
    SetCtrlVal(Page(SENSORS), SENSORS_INJECTOR_TYPE, 5);
    // The write position of the transmit queue is compared rather than the port, so there is no
    // need to wait for bytes that should not come.
    const unsigned char before = stUart.ucTxWr.load();
    PTRPMTB_CALLBACK(Page(SENSORS), SENSORS_INJECTOR_TYPE, EVENT_VAL_CHANGED, nullptr, 0, 0);
    EXPECT_EQ(Ring(SENSORS_INJECTOR_TYPE), 3);
    EXPECT_EQ(stUart.ucTxWr.load(), before);
    EXPECT_EQ(shelltest::Popups().size(), 1u);
}

TEST_F(DecodeInjectorType, TheConfirmationIsHeldByGbkInEveryLanguage)
{
    stInf.iInjectorType.store(3);
    for (unsigned char lang : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11}) {
        ucLanguage.store(lang);
        shelltest::ClearPopups();
        shelltest::AnswerConfirm(0);
        // Set again on each pass, because declining has put the ring back to 3.
        SetCtrlVal(Page(SENSORS), SENSORS_INJECTOR_TYPE, 5);
        PTRPMTB_CALLBACK(Page(SENSORS), SENSORS_INJECTOR_TYPE, EVENT_VAL_CHANGED, nullptr, 0, 0);
        const std::vector<shelltest::Popup> popups = shelltest::Popups();
        // Also keeps the loop below from passing with nothing to look at. It is an EXPECT, so a
        // failure in one language does not stop the others or skip the reset of the language at
        // the end.
        EXPECT_EQ(popups.size(), 1u) << int(lang);
        for (const shelltest::Popup &p : popups) {
            EXPECT_TRUE(textstest::FitsGbk(p.title.c_str())) << int(lang) << ": " << p.title;
            EXPECT_TRUE(textstest::FitsGbk(p.message.c_str())) << int(lang) << ": " << p.message;
        }
    }
    ucLanguage.store(LANG_ENGLISH);
}

TEST_F(DecodeInjectorType, AnotherTypeEmptiesHidesAndDimsTheGenericRings)
{
    SetCtrlVal(Page(SENSORS), SENSORS_INJECTOR_TYPE, 21);
    InjRelateItmeCheckA();
    ASSERT_EQ(Items(SENSORS_PEAK_TIME), 41);
    // A value other than the default of 300, so that filling the ring a second time would show as
    // a lost selection.
    SetCtrlVal(Page(SENSORS), SENSORS_PEAK_TIME, 450);
    InjRelateItmeCheckA();
    EXPECT_EQ(Ring(SENSORS_PEAK_TIME), 450) << "already filled: the items stay";
    shelltest::AnswerConfirm(1);
    SetCtrlVal(Page(SENSORS), SENSORS_INJECTOR_TYPE, 5);
    PTRPMTB_CALLBACK(Page(SENSORS), SENSORS_INJECTOR_TYPE, EVENT_VAL_CHANGED, nullptr, 0, 0);
    EXPECT_EQ(Items(SENSORS_PEAK_TIME), 0);
    EXPECT_EQ(Items(SENSORS_PWM_DUTY), 0);
    EXPECT_EQ(Attr(Page(SENSORS), SENSORS_PWM_DUTY, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(Page(SENSORS), SENSORS_PEAK_TIME, ATTR_DIMMED), 1);
    // A type other than "Generic" has no peak time or duty to send: one word frame and the table,
    // 8 + 278 = 286 bytes.
    const Bytes sent = pty->readExact(8 + kDefaultTableBytes, 10);
    ASSERT_EQ(sent.size(), 8 + kDefaultTableBytes);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 8), WordFrame(0xF01A, 5));
}

TEST_F(DecodeInjectorType, OnAnotherPageTheValueGoesToTheFuelWord)
{
    // The same callback serves this ring, but here it asks for no confirmation and writes a single
    // word to another address.
    PTRPMTB_CALLBACK(Page(3), CHANGEOVER_FUEL, EVENT_VAL_CHANGED, nullptr, 0, 0);
    const int fuel = static_cast<int>(Num(Page(3), CHANGEOVER_FUEL));
    EXPECT_EQ(pty->readExact(8, 5), WordFrame(0xF026, static_cast<unsigned>(fuel)));
    EXPECT_TRUE(shelltest::Popups().empty());
}

TEST_F(DecodeInjectorType, TheRestoreFollowUpRereadsTheSensorsAndRewritesTheType)
{
    // Cleared so that the 1 awaited below can only come from the reply to this request.
    ucSensorsReplied.store(0);
    // The ECU: answers the Sensors request with the type "Generic".
    std::thread ecu([this] {
        const Bytes request = pty->readExact(4, 10);
        // The last byte is again the sum: F0 + 01 + 11 = 0x102, so 02. On any other request the
        // thread sends nothing and the wait below runs out.
        if (request != Bytes{0xF0, 0x01, 0x11, 0x02})
            return;
        Bytes data;
        for (int k = 0; k < 14; ++k)
            data = Cat(data, Words({static_cast<unsigned>(ItemValueForTest(k))}));
        // After the 14 rings come type, peak time and duty, in the order in which their words are
        // written to the ECU.
        pty->write(Reply(0x11, Cat(data, Words({21, 300, 35}))));
    });
    TxMarkAsked(CMD_RESTORE_DEFAULTS);
    Decode(Reply(0x5A, {0}));
    ASSERT_TRUE(shelltest::RunUntil(
        [] {
            CtrlCallbackPtr fn = nullptr;
            GetCtrlAttribute(Page(SENSORS), iInjDefaultTimerID, ATTR_CALLBACK_FUNCTION_POINTER, &fn);
            // All three are needed: a disabled timer alone could be one that has not been armed
            // yet. Together they say that the follow-up was installed, the sensors were read and
            // the timer is off again.
            return fn == INJ_DEFAULT_CALLBACK_VOID && ucSensorsReplied.load() == 1 &&
                   Attr(Page(SENSORS), iInjDefaultTimerID, ATTR_ENABLED) == 0;
        },
        10));
    ecu.join();
    // The follow-up ran once: the type the ECU reported is written again.
    const Bytes sent = pty->readExact(24 + kDefaultTableBytes, 10);
    // The ECU thread has already taken the 4 request bytes, so the first byte here belongs to the
    // type's frame.
    ASSERT_EQ(sent.size(), 24 + kDefaultTableBytes);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 8), WordFrame(0xF01A, 21));
    EXPECT_EQ(Attr(Page(SENSORS), iInjDefaultTimerID, ATTR_DIMMED), 1);
    EXPECT_EQ(stInf.iInjectorType.load(), 21);
}
