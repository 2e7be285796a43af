// The OBD page of the real program against the fake adapter on a
// pseudo-terminal: connect, the order of the requests, answers that come in
// pieces or late, line noise, CAN lines and several control units, Read and
// Clear, an adapter that stays silent or vanishes, a change of language, and
// disconnect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/page_ids.h"
#include "obd/obd_internal.h"
#include "platform/serial/serial.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/fakes/obd/fake_obd.h"
#include "tests/obd/obd_support.h"
#include "tests/shell/shell_support.h"

using namespace obdtest;
using zorvtest::FakeObd;
using zorvtest::FakeObdRequest;

namespace {

constexpr int kObdCom = 5;
const char kP0133[] = "P0133 氧传感器电路响应缓慢(第1排传感器1)";
const char kB2123[] = "B2123 车身控制模块故障";
const char kOne[] = "系统有:001个故障码!";
const char kGood[] = "系统良好,尚未检测到故障码！";

class ObdAdapter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartProgram(); }
    static void TearDownTestSuite() { StopProgram(); }
    void SetUp() override
    {
        ResetObd();
        UseCodeFile("codes_gbk_crlf.txt");
    }
    void TearDown() override
    {
        ResetObd();
        obd.stop();
    }

    void StartAdapter() { ASSERT_TRUE(obd.start(kObdCom)); }

    // The fitter picks the port and switches the reader on.
    void Connect(int port)
    {
        ASSERT_EQ(UiInputSetVal(iEobdPl, OBD_PORT, port), 0);
        ASSERT_EQ(UiInputSetVal(iEobdPl, OBD_ENABLE, 1), 0);
        ASSERT_EQ(UiTestRunUntilIdle(20), 0);
    }
    void Disconnect()
    {
        ASSERT_EQ(UiInputSetVal(iEobdPl, OBD_ENABLE, 0), 0);
        ASSERT_EQ(UiTestRunUntilIdle(20), 0);
    }
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> texts;
        for (const FakeObdRequest &r : obd.received())
            texts.push_back(r.text);
        return texts;
    }
    // Serves the program until the adapter has had count requests.
    bool RunUntilRequests(size_t count, double seconds = 20)
    {
        return shelltest::RunUntil([&] { return obd.received().size() >= count; }, seconds);
    }
    // Serves the program until the adapter has answered n requests for text
    // and the program has sent the one after the last of them (so it has
    // read that answer); records each value control (OBD_MAP unless named)
    // took meanwhile.
    bool RunUntilAnswered(const std::string &text, size_t n, std::vector<double> *seen,
                          int control = OBD_MAP)
    {
        return shelltest::RunUntil(
            [&] {
                double value = Num(iEobdPl, control);
                if (seen != nullptr && (seen->empty() || seen->back() != value))
                    seen->push_back(value);
                std::vector<std::string> r = Requests();
                size_t seen = 0;
                for (size_t i = 0; i < r.size(); ++i)
                    if (r[i] == text && ++seen == n)
                        return i + 1 < r.size();
                return false;
            },
            30);
    }

    FakeObd obd;
};

int Dimmed(int panel, int control)
{
    return shelltest::CtrlInt(panel, control, ATTR_DIMMED);
}

int Visible(int control)
{
    return shelltest::CtrlInt(iMainPl, control, ATTR_VISIBLE);
}

TEST_F(ObdAdapter, ConnectPollsInOrderAndDisconnectCloses)
{
    obd.setSearchMs(1500);
    obd.setCodes({FakeObd::Code("P0133")});
    obd.setPid(0x0E, {});  // this car does not report the advance: NO DATA
    StartAdapter();
    SetCtrlVal(iEobdPl, OBD_ADVANCE, 7.5);
    Connect(kObdCom);

    EXPECT_EQ(ComPortHolder(kObdCom), kComHolderObdReader);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_PORT), 1);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_READ_CODES), 0);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_CLEAR_CODES), 0);
    EXPECT_EQ(Visible(MAIN_FUEL_TRIM_SHORT), 1);
    EXPECT_EQ(Visible(MAIN_FUEL_TRIM_LONG), 1);
    EXPECT_EQ(Visible(MAIN_LAMBDA1), 0);
    EXPECT_EQ(Visible(MAIN_LAMBDA2), 0);

    // An empty line clears the adapter's line; status, the codes (first
    // connection of the run), status again, then the list of "Bank1" from
    // entry 3 to entry 8, round again.
    ASSERT_TRUE(RunUntilRequests(12));
    const std::vector<std::string> order = {"",     "0101", "03",   "0101", "0106", "0107",
                                            "010C", "010B", "010E", "0108", "0106", "0107"};
    std::vector<std::string> sent = Requests();
    sent.resize(order.size());
    EXPECT_EQ(sent, order);
    EXPECT_EQ(obd.answersStopped(), 0u);

    int rpm = 0, mil = 0;
    GetCtrlVal(iEobdPl, OBD_RPM, &rpm);
    GetCtrlVal(iEobdPl, OBD_MIL_LED, &mil);
    EXPECT_EQ(rpm, 1726);
    EXPECT_EQ(mil, 1);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_MAP), 33);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_FUEL_TRIM_SHORT1), 0);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_FUEL_TRIM_LONG1), 3.125);
    EXPECT_DOUBLE_EQ(Num(iMainPl, MAIN_FUEL_TRIM_LONG), 3.125);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_FUEL_TRIM_SHORT2), -3.125);
    EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_ADVANCE), 7.5);
    EXPECT_EQ(CodeBoxLines(), (std::vector<std::string>{kOne, "", kP0133, kOne, ""}));
    // NO DATA ends its request at once: the next one follows on the next ticks.
    std::vector<FakeObdRequest> log = obd.received();
    EXPECT_LT(log[9].t - log[8].t, kObdAnswerWait);

    Disconnect();
    EXPECT_EQ(ComPortHolder(kObdCom), 0);
    EXPECT_EQ(GetInQLen(kObdCom), kComErrNotOpen);
    EXPECT_EQ(stOBDCOM.ucObdOpen, 0);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_PORT), 0);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_READ_CODES), 1);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_CLEAR_CODES), 1);
    EXPECT_EQ(Visible(MAIN_LAMBDA1), 1);
    EXPECT_EQ(Visible(MAIN_FUEL_TRIM_SHORT), 0);
    const size_t before = obd.received().size();
    UiTestRunFor(1.0);
    EXPECT_EQ(obd.received().size(), before);

    // A later connection goes straight from the status to the list; with
    // "Bank1/2" the list runs to entry 10 and asks for the speed twice.
    obd.clearLog();
    ASSERT_EQ(UiInputSetIndex(iEobdPl, OBD_BANK, 1), 0);
    Connect(kObdCom);
    const std::vector<std::string> both = {"",     "0101", "0106", "0107", "010C", "010B",
                                           "010E", "0108", "0109", "010C", "0106"};
    ASSERT_TRUE(RunUntilRequests(both.size()));
    sent = Requests();
    sent.resize(both.size());
    EXPECT_EQ(sent, both);
    SetCtrlIndex(iEobdPl, OBD_BANK, 0);
}

TEST_F(ObdAdapter, AnswersInPiecesOrLateAreEachDecodedOnce)
{
    struct Pace {
        const char *name;
        int pieces, gapMs, delayMs;
    };
    const Pace paces[] = {
        {"in pieces across ticks", 4, 150, 0},      // each answer spread over 0.45 s
        {"0.3 s after the next tick", 1, 0, 330 + 300},
    };
    const char kTwo[] = "系统有:002个故障码!";
    for (const Pace &p : paces) {
        SCOPED_TRACE(p.name);
        ResetObd();
        UseCodeFile("codes_gbk_crlf.txt");
        obd.stop();
        obd.setPieces(p.pieces, p.gapMs);
        obd.setReplyDelayMs(p.delayMs);
        obd.setCodes({FakeObd::Code("P0133"), FakeObd::Code("B2123")});
        obd.setCountingPid(0x0B);
        StartAdapter();
        SetCtrlVal(iEobdPl, OBD_MAP, 0.0);
        Connect(kObdCom);
        std::vector<double> mapSeen;
        ASSERT_TRUE(RunUntilAnswered("010B", 2, &mapSeen));
        EXPECT_EQ(mapSeen, (std::vector<double>{0, 1, 2}));
        EXPECT_EQ(obd.answersStopped(), 0u);
        EXPECT_EQ(CodeBoxLines(), (std::vector<std::string>{kTwo, "", kP0133, kB2123, kTwo, ""}));
    }
}

TEST_F(ObdAdapter, ClearIsReportedOnceAndTheStatusFollows)
{
    obd.setEcus(2);
    obd.setCodes({FakeObd::Code("P0133")});
    StartAdapter();
    Connect(kObdCom);
    ASSERT_TRUE(RunUntilAnswered("0106", 1, nullptr));
    EXPECT_TRUE(PopupMessages().empty());

    ASSERT_EQ(UiInputClick(iEobdPl, OBD_CLEAR_CODES), 0);
    ASSERT_TRUE(RunUntilAnswered("04", 1, nullptr));
    ASSERT_TRUE(RunUntilAnswered("0101", 3, nullptr));
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{"故障码清除成功!"}));
    EXPECT_TRUE(obd.codes().empty());
    // The click emptied the box; the status of both control units follows, told once.
    EXPECT_EQ(CodeBoxLines(), (std::vector<std::string>{kGood, ""}));
    int mil = 1;
    GetCtrlVal(iEobdPl, OBD_MIL_LED, &mil);
    EXPECT_EQ(mil, 0);

    // Read asks for the codes again; none are left.
    ASSERT_EQ(UiInputClick(iEobdPl, OBD_READ_CODES), 0);
    ASSERT_TRUE(RunUntilAnswered("03", 2, nullptr));
    ASSERT_TRUE(RunUntilAnswered("0101", 4, nullptr));
    EXPECT_EQ(CodeBoxLines(), (std::vector<std::string>{kGood, ""}));
}

TEST_F(ObdAdapter, EveryCodeAndTheLampReachThePageWhateverFormTheCarAnswersIn)
{
    struct Car {
        const char *name;
        std::function<void(FakeObd &)> set;
    };
    const Car cars[] = {
        {"line noise before half of the answers", [](FakeObd &o) { o.setNoise("Z\xffG\xfe", 2); }},
        {"CAN, the codes over numbered lines", [](FakeObd &o) { o.setCanForm(true); }},
        {"two units taking turns, CAN with headers",
         [](FakeObd &o) {
             o.setCanForm(true);
             o.setHeaders(true);
             o.setEcus(2);
             o.setTakeTurns(true);
         }},
    };
    const char kFiveCodes[] = "系统有:005个故障码!";
    const std::vector<std::string> lines = {
        kFiveCodes, "", kP0133, "P1000 OBD系统准备测试未完成", "P0420 催化器效率低于阈值(第1排)",
        kB2123, "U0010 CAN总线故障", kFiveCodes, ""};
    for (const Car &car : cars) {
        SCOPED_TRACE(car.name);
        ResetObd();
        UseCodeFile("codes_gbk_crlf.txt");
        obd.stop();
        obd.setNoise("", 1);
        obd.setCanForm(false);
        obd.setHeaders(false);
        obd.setEcus(1);
        obd.setTakeTurns(false);
        car.set(obd);
        obd.setCodes({FakeObd::Code("P0133"), FakeObd::Code("P1000"), FakeObd::Code("P0420"),
                      FakeObd::Code("B2123"), FakeObd::Code("U0010")});
        StartAdapter();
        SetCtrlVal(iEobdPl, OBD_RPM, 0);
        Connect(kObdCom);
        std::vector<double> rpmSeen;
        ASSERT_TRUE(RunUntilAnswered("010C", 3, &rpmSeen, OBD_RPM));
        EXPECT_EQ(CodeBoxLines(), lines);
        int mil = 0;
        GetCtrlVal(iEobdPl, OBD_MIL_LED, &mil);
        EXPECT_EQ(mil, 1);
        EXPECT_TRUE(PopupMessages().empty());
        // The engine's speed; the gearbox's (1724) never takes its place.
        EXPECT_EQ(rpmSeen, (std::vector<double>{0, 1726}));
        EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_MAP), 33);
    }
}

TEST_F(ObdAdapter, EngineValuesAreShownWhenTheGearboxAnswersFirst)
{
    struct Form {
        const char *name;
        bool can;
    };
    for (const Form &f : {Form{"CAN, 7E9 before 7E8", true},
                          Form{"older protocols, source 11 before 10", false}}) {
        SCOPED_TRACE(f.name);
        ResetObd();
        obd.stop();
        obd.setCanForm(f.can);
        obd.setHeaders(true);
        obd.setEcus(2);
        obd.setLastUnitFirst(true);
        obd.setPid(0x0B, {0x40}, 1);
        obd.setPid(0x0E, {0xA0}, 1);
        StartAdapter();
        SetCtrlVal(iEobdPl, OBD_RPM, 0);
        Connect(kObdCom);
        std::vector<double> rpmSeen;
        ASSERT_TRUE(RunUntilAnswered("010C", 2, &rpmSeen, OBD_RPM));
        ASSERT_TRUE(RunUntilAnswered("010E", 2, nullptr));
        // The gearbox's 1724 rpm, 64 kPa and 16 degrees never show.
        EXPECT_EQ(rpmSeen, (std::vector<double>{0, 1726}));
        EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_MAP), 33);
        EXPECT_DOUBLE_EQ(Num(iEobdPl, OBD_ADVANCE), 10);
    }
}

TEST_F(ObdAdapter, ACountBesideAnEmptyListIsTold)
{
    // The second unit counts three codes that its list does not give.
    obd.setEcus(2);
    obd.setPid(0x01, {0x83, 0x07, 0x65, 0x04}, 1);
    StartAdapter();
    Connect(kObdCom);
    ASSERT_TRUE(RunUntilAnswered("0101", 2, nullptr));
    const char kThree[] = "系统有:003个故障码!";
    EXPECT_EQ(CodeBoxLines(), (std::vector<std::string>{kThree, "", kThree, ""}));
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{"故障码读取失败!"}));
}

TEST_F(ObdAdapter, AdapterThatVanishesIsToldOnceAndThePageGoesBack)
{
    obd.setCodes({FakeObd::Code("P0133")});
    StartAdapter();
    Connect(kObdCom);
    ASSERT_TRUE(RunUntilAnswered("0106", 1, nullptr));
    int mil = 0;
    GetCtrlVal(iEobdPl, OBD_MIL_LED, &mil);
    ASSERT_EQ(mil, 1);

    obd.vanishMidAnswer();
    ASSERT_TRUE(shelltest::RunUntil([&] { return !PopupMessages().empty(); }, 20));
    ASSERT_TRUE(obd.vanished());
    UiTestRunFor(1.0);
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{"端口打开失败,请选择正确的端口!"}));
    int on = -1;
    GetCtrlVal(iEobdPl, OBD_ENABLE, &on);
    GetCtrlVal(iEobdPl, OBD_MIL_LED, &mil);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(mil, 0);
    EXPECT_EQ(stOBDCOM.ucObdOpen, 0);
    EXPECT_EQ(ComPortHolder(kObdCom), 0);
    EXPECT_EQ(GetInQLen(kObdCom), kComErrNotOpen);
    EXPECT_EQ(shelltest::CtrlInt(iEobdPl, OBD_TIMER_POLL, ATTR_ENABLED), 0);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_PORT), 0);
    EXPECT_EQ(Dimmed(iEobdPl, OBD_READ_CODES), 1);
    EXPECT_EQ(Visible(MAIN_LAMBDA1), 1);
    EXPECT_EQ(Visible(MAIN_FUEL_TRIM_SHORT), 0);
}

TEST_F(ObdAdapter, EnableRingFollowsTheLinkThroughALanguageChange)
{
    StartAdapter();
    Connect(kObdCom);
    ASSERT_TRUE(RunUntilAnswered("0106", 1, nullptr));
    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_LANG_GERMAN), 0);
    ASSERT_EQ(UiTestRunUntilIdle(20), 0);
    int on = -1;
    GetCtrlVal(iEobdPl, OBD_ENABLE, &on);
    EXPECT_EQ(on, 1);

    // OFF closes the link at once.
    Disconnect();
    EXPECT_EQ(stOBDCOM.ucObdOpen, 0);
    EXPECT_EQ(ComPortHolder(kObdCom), 0);
    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_LANG_ENGLISH), 0);
    ASSERT_EQ(UiTestRunUntilIdle(20), 0);
    GetCtrlVal(iEobdPl, OBD_ENABLE, &on);
    EXPECT_EQ(on, 0);
    EXPECT_TRUE(PopupMessages().empty());
}

TEST_F(ObdAdapter, SilentAdapterIsGivenUpAfterEachWait)
{
    obd.setSilent(true);
    StartAdapter();
    Connect(kObdCom);
    ASSERT_TRUE(RunUntilRequests(4, 40));
    std::vector<FakeObdRequest> log = obd.received();
    ASSERT_GE(log.size(), 4u);
    // The empty line that clears the adapter's line waits about a second for
    // its prompt; until an answer with data has come, every request allows
    // for the protocol search. The codes are not asked for again.
    EXPECT_EQ(log[0].text, "");
    EXPECT_EQ(log[1].text, "0101");
    EXPECT_EQ(log[2].text, "03");
    EXPECT_EQ(log[3].text, "0101");
    EXPECT_GE(log[1].t - log[0].t, kObdAnswerWait - 0.05);
    EXPECT_LT(log[1].t - log[0].t, kObdAnswerWait + 1.0);
    for (int i = 2; i <= 3; ++i)
        EXPECT_GE(log[i].t - log[i - 1].t, kObdFirstAnswerWait - 0.05) << i;
}

TEST_F(ObdAdapter, PortThatDoesNotOpenIsReported)
{
    Connect(7);
    EXPECT_EQ(PopupMessages(),
              (std::vector<std::string>{"端口打开失败,请选择正确的端口!"}));
    int on = -1;
    GetCtrlVal(iEobdPl, OBD_ENABLE, &on);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(shelltest::CtrlInt(iEobdPl, OBD_TIMER_POLL, ATTR_ENABLED), 0);
    EXPECT_EQ(ComPortHolder(7), 0);
    EXPECT_EQ(stOBDCOM.ucObdOpen, 0);
}

}  // namespace
