// The OBD reader and the ECU link in one program, each on its own port: the
// port scan, the Communication menu and the bootloader entry leave the
// reader's port alone (not probed, not closed), and the reader refuses the
// ECU's port while the link goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/common.h"
#include "common/page_ids.h"
#include "link/link.h"
#include "obd/obd_internal.h"
#include "platform/serial/serial.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/fakes/obd/fake_obd.h"
#include "tests/obd/obd_support.h"
#include "tests/shell/shell_support.h"

using namespace obdtest;
using zorvtest::FakeEcu;
using zorvtest::FakeEcuFrame;
using zorvtest::FakeObd;

namespace {

constexpr int kEcuCom = 3;
constexpr int kObdCom = 5;

size_t EcuFrames(const FakeEcu &ecu, uint8_t cmd)
{
    size_t n = 0;
    for (const FakeEcuFrame &f : ecu.received())
        if (f.good && f.cmd() == cmd)
            ++n;
    return n;
}

int MenuMark(int port, int attribute)
{
    int v = -1;
    GetMenuBarAttribute(iMainMenuBar, MENU_COM1 + port - 1, attribute, &v);
    return v;
}

bool OnlyAdapterText(const std::vector<uint8_t> &bytes)
{
    for (uint8_t b : bytes)
        if (!((b >= '0' && b <= '9') || (b >= 'A' && b <= 'F') || b == '\r' || b == '\n'))
            return false;
    return !bytes.empty();
}

class SideBySide : public ::testing::Test {
protected:
    void SetUp() override { StartBoth(kEcuCom); }
    // The fakes on their ports, then the program, whose scan finds the ECU.
    void StartBoth(int ecuCom)
    {
        shelltest::Reset();
        ASSERT_TRUE(ecu.start(ecuCom));
        ASSERT_TRUE(obd.start(kObdCom));
        ASSERT_EQ(shelltest::StartUp(), 0);
        ASSERT_TRUE(shelltest::RunUntilStarted());
        ASSERT_EQ(stUart.iPort.load(), ecuCom);
        ucLanguage.store(LANG_ENGLISH);
        ResetObd();
        ASSERT_EQ(UiInputSelectTab(iMainPl, iTabCtrl, iEobdPl), 0);
        ASSERT_EQ(UiTestRunUntilIdle(5), 0);
    }
    void TearDown() override
    {
        ResetObd();
        shelltest::ShutDown();
        obd.stop();
        ecu.stop();
    }
    void SetObd(int port, int on)
    {
        if (on == 1) {
            ASSERT_EQ(UiInputSetVal(iEobdPl, OBD_PORT, port), 0);
        }
        ASSERT_EQ(UiInputSetVal(iEobdPl, OBD_ENABLE, on), 0);
        ASSERT_EQ(UiTestRunUntilIdle(20), 0);
    }
    // Serves the program until both peers have had more traffic.
    bool BothGoOn()
    {
        const size_t live = EcuFrames(ecu, CMD_READ_LIVE_DATA);
        const size_t requests = obd.received().size();
        return shelltest::RunUntil(
            [&] {
                return EcuFrames(ecu, CMD_READ_LIVE_DATA) >= live + 5 &&
                       obd.received().size() >= requests + 3;
            },
            20);
    }

    FakeEcu ecu;
    FakeObd obd;
};

TEST_F(SideBySide, PortScanLeavesTheReadersPortAlone)
{
    SetObd(kObdCom, 1);
    ASSERT_TRUE(BothGoOn());
    const size_t probes = EcuFrames(ecu, CMD_READ_ECU_TEXT);

    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_AUTO_CONNECT), 0);
    ASSERT_TRUE(shelltest::RunUntil(
        [&] { return EcuFrames(ecu, CMD_READ_ECU_TEXT) > probes && ComScanActive() == 0; }, 30));

    // Not probed, not reopened: the adapter saw only the reader's requests,
    // and the menu shows the port as one the scan could not open.
    EXPECT_TRUE(OnlyAdapterText(obd.rawReceived()));
    EXPECT_EQ(MenuMark(kObdCom, ATTR_DIMMED), 1);
    EXPECT_EQ(MenuMark(kObdCom, ATTR_BOLD), 0);
    EXPECT_EQ(MenuMark(kEcuCom, ATTR_CHECKED), 1);
    EXPECT_EQ(ComPortHolder(kObdCom), kComHolderObdReader);
    EXPECT_EQ(ComPortHolder(kEcuCom), kComHolderEcuLink);
    EXPECT_EQ(stUart.iPort.load(), kEcuCom);
    ASSERT_TRUE(BothGoOn());
    EXPECT_EQ(obd.answersStopped(), 0u);
}

TEST_F(SideBySide, CommunicationMenuAndBootloaderEntryCannotTakeTheReadersPort)
{
    SetObd(kObdCom, 1);
    ASSERT_TRUE(BothGoOn());
    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_COM1 + kObdCom - 1), 0);
    ASSERT_EQ(UiTestRunUntilIdle(10), 0);
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{"COM5 cannot be opened!"}));
    EXPECT_EQ(ComPortHolder(kObdCom), kComHolderObdReader);
    const size_t requests = obd.received().size();
    ASSERT_TRUE(shelltest::RunUntil([&] { return obd.received().size() >= requests + 3; }, 20));
    EXPECT_TRUE(OnlyAdapterText(obd.rawReceived()));

    // The bootloader entry of a firmware update cannot take it either.
    shelltest::ClearPopups();
    EXPECT_EQ(BooLoaderPCSelfStart(kObdCom, 19200), -1);
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{"无效的COM!"}));
    EXPECT_EQ(ComPortHolder(kObdCom), kComHolderObdReader);
    ASSERT_TRUE(shelltest::RunUntil([&] { return obd.received().size() >= requests + 6; }, 20));
    EXPECT_TRUE(OnlyAdapterText(obd.rawReceived()));

    // Back to the ECU's own port: both run again.
    ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_COM1 + kEcuCom - 1), 0);
    ASSERT_TRUE(BothGoOn());
}

TEST_F(SideBySide, ReaderRefusesTheEcuPortAndTheLinkGoesOn)
{
    SetObd(kEcuCom, 1);
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{
                                   "端口打开失败,请选择正确的端口!"}));
    int on = -1;
    GetCtrlVal(iEobdPl, OBD_ENABLE, &on);
    EXPECT_EQ(on, 0);
    EXPECT_EQ(stOBDCOM.ucObdOpen, 0);
    EXPECT_EQ(ComPortHolder(kEcuCom), kComHolderEcuLink);
    EXPECT_EQ(stUart.iStatus.load(), 0);
    const size_t live = EcuFrames(ecu, CMD_READ_LIVE_DATA);
    ASSERT_TRUE(shelltest::RunUntil([&] { return EcuFrames(ecu, CMD_READ_LIVE_DATA) >= live + 5; }, 10));

    // The reader never closes a port it does not hold.
    EXPECT_EQ(iCloseOBDCOM(kEcuCom), -1);
    EXPECT_EQ(ComPortHolder(kEcuCom), kComHolderEcuLink);
    EXPECT_GE(GetInQLen(kEcuCom), 0);

    // The reader's own port still works beside it.
    SetObd(kObdCom, 1);
    ASSERT_TRUE(BothGoOn());
}

// The ECU on a higher COM number than the adapter: the scan probes the
// adapter's port first and leaves its probe on the adapter's line.
class AdapterScannedFirst : public SideBySide {
protected:
    void SetUp() override {}
};

bool Holds(const std::vector<uint8_t> &bytes, const std::vector<uint8_t> &part)
{
    return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

TEST_F(AdapterScannedFirst, FirstConnectShowsEveryCodeAndWaitsForEverySearch)
{
    // A protocol search longer than an answer's wait, answers in pieces.
    obd.setSearchMs(2500);
    obd.setPieces(3, 100);
    obd.setCodes({FakeObd::Code("P0133"), FakeObd::Code("P0420"), FakeObd::Code("B2123"),
                  FakeObd::Code("U0010")});
    StartBoth(kEcuCom + 4);
    ASSERT_TRUE(Holds(obd.rawReceived(), {ucMasterHeader, 0x01, CMD_READ_ECU_TEXT, 0xF1}));
    UseCodeFile("codes_gbk_crlf.txt");

    SetObd(kObdCom, 1);
    // The list goes on once the status after the codes has been shown.
    ASSERT_TRUE(shelltest::RunUntil([&] { return obd.waitForRequest("0106", 1, 0); }, 30));
    const char kFour[] = "系统有:004个故障码!";
    EXPECT_EQ(CodeBoxLines(),
              (std::vector<std::string>{kFour, "", "P0133 氧传感器电路响应缓慢(第1排传感器1)",
                                        "P0420 催化器效率低于阈值(第1排)", "B2123 车身控制模块故障",
                                        "U0010 CAN总线故障", kFour, ""}));
    int mil = 0;
    GetCtrlVal(iEobdPl, OBD_MIL_LED, &mil);
    EXPECT_EQ(mil, 1);
    EXPECT_TRUE(PopupMessages().empty());
    EXPECT_EQ(obd.answersStopped(), 0u);

    // The adapter searches again later (the car's bus lost and found): that
    // answer is waited for as well.
    obd.resetSearch();
    const uint64_t done = obd.answersDone();
    ASSERT_TRUE(shelltest::RunUntil([&] { return obd.answersDone() >= done + 3; }, 30));
    EXPECT_EQ(obd.answersStopped(), 0u);
    ASSERT_TRUE(BothGoOn());
}

}  // namespace
