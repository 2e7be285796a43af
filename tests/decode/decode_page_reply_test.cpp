// A page entered with the link running against the fake ECU and the real
// decoder: a page reply that the decoder cannot take whole (one byte short)
// is no success. The page keeps its values, the request is sent again, and
// the status line says that the page's data were incomplete.
#include <gtest/gtest.h>

#include <string>

#include "link/link.h"
#include "platform/threads/threads.h"
#include "common/page_ids.h"
#include "common/common.h"
#include "tests/decode/decode_support.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/shell/shell_support.h"

using namespace decodetest;

namespace {

constexpr int SENSORS = 2;
constexpr int kCom = 39;

std::string Status()
{
    return Text(iMainPl, MAIN_STATUS_BOX);
}

std::string TabLabel(int page)
{
    char label[64] = "";
    EasyTab_GetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_LABEL_TEXT, label);
    return label;
}

class DecodePageReply : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartWindows(); }
    static void TearDownTestSuite() { StopWindows(); }
    void SetUp() override
    {
        ResetDecoder();
        ASSERT_TRUE(ecu.start(kCom));
        ASSERT_EQ(InitECUCom(kCom), 0);
        ASSERT_EQ(LinkStart(), 0);
    }
    void TearDown() override
    {
        CloseECUCom();
        LinkStopThread();
        int timer = iAutoGetDataAsyTimeID.exchange(-1);
        if (timer > 0)
            DiscardAsyncTimer(timer);
        ecu.stop();
    }
    bool WaitStatus(const std::string &text)
    {
        want = text;
        return shelltest::RunUntil([this] { return Status() == want; }, 10);
    }
    zorvtest::FakeEcu ecu;
    std::string want;
};

}  // namespace

TEST_F(DecodePageReply, AShortReplyLeavesThePageAndIsReportedAsIncomplete)
{
    ASSERT_TRUE(WaitStatus("Request '" + TabLabel(Page(0)) + "' Screen Information Successful!"))
        << Status();
    const int sensors = Page(SENSORS);
    ASSERT_EQ(SetCtrlVal(sensors, SENSORS_LEVEL_1, 409), 0);
    ecu.setEeprom(0xF012, 1023);  // what a whole reply would show
    ecu.setShortReply(CMD_READ_SENSOR_PARAMS);
    ecu.clearLog();
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, sensors);
    const std::string label = TabLabel(sensors);

    EXPECT_TRUE(WaitStatus("Request '" + label + "' Screen Information Incomplete!")) << Status();
    EXPECT_EQ(Num(sensors, SENSORS_LEVEL_1), 409);
    EXPECT_EQ(stInf.iLevelThreshold[0].load(), 0);
    size_t asked = 0;
    for (const zorvtest::FakeEcuFrame &f : ecu.received())
        asked += f.cmd() == CMD_READ_SENSOR_PARAMS;
    EXPECT_EQ(asked, 3u) << "each short reply is asked for again";

    // The whole reply, when the watchdog starts the page again, is a success.
    ecu.setShortReply(-1);
    GETPANNELT_CALLBACK(iMainPl, MAIN_TIMER_LINK, EVENT_TIMER_TICK, nullptr, 0, 0);
    EXPECT_TRUE(WaitStatus("Request '" + label + "' Screen Information Successful!")) << Status();
    EXPECT_EQ(Num(sensors, SENSORS_LEVEL_1), 1023);
}
