// The update dialog in the running program: opening and closing it around
// the ECU link, and downloads through the real dialog against the fake
// bootloader on a pseudo-terminal with the real Tervane beside the program.
// This suite runs from a folder of its own that holds the resource file,
// Tervane, a Zorv-IV.ini (firmware_mask 0x3C, flasher_baud 57600) and a
// stand-in for Zorv-IV that notes when the dialog starts the program again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "flasher/flasher.h"
#include "link/link.h"
#include "platform/sys/settings.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "common/page_ids.h"
#include "tests/fakes/bootloader/fake_bootloader.h"
#include "tests/fakes/ecu/fake_ecu.h"
#include "tests/flasher/flasher_support.h"
#include "tests/shell/shell_support.h"
#include "tests/workbook/xls_read.h"
#include "update/update.h"
#include "wave/wave.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using flashertest::TempDir;
using zorvtest::FakeBootloader;

namespace {

constexpr int kBootCom = 20;  // outside the port scan's COM1 to COM15
constexpr uint32_t kImageAddress = 0x0800;
const char *const kInvalidPort = "无效的COM!";

// ---- pop-ups: confirmations answered yes, file pop-ups with a path ----

struct Seen {
    int kind;
    std::string title, message;
};
std::mutex gMx;
std::vector<Seen> gSeen;
std::string gFileAnswer;

int Responder(void *, const UiPopupRequest *request, UiPopupReply *reply)
{
    std::lock_guard<std::mutex> lk(gMx);
    gSeen.push_back({request->kind, request->title, request->message});
    reply->text[0] = '\0';
    reply->result = 0;
    if (request->kind == UI_POPUP_CONFIRM) reply->result = 1;
    if (request->kind == UI_POPUP_FILE && !gFileAnswer.empty()) {
        std::snprintf(reply->text, sizeof reply->text, "%s", gFileAnswer.c_str());
        reply->result = VAL_EXISTING_FILE_SELECTED;
    }
    return 0;
}

std::vector<Seen> SeenPopups()
{
    std::lock_guard<std::mutex> lk(gMx);
    return gSeen;
}

size_t SeenCount(int kind)
{
    size_t n = 0;
    for (const Seen &s : SeenPopups()) n += s.kind == kind;
    return n;
}

// ---- firmware files ----

Bytes Scramble(const std::string &image, uint8_t mask, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes key(FW_KEY_SIZE);
    for (uint8_t &b : key) b = static_cast<uint8_t>(random());
    Bytes file;
    for (size_t i = 0; i < image.size(); ++i)
        file.push_back(static_cast<uint8_t>(image[i]) ^ key[i % FW_KEY_SIZE] ^ mask);
    file.insert(file.end(), key.begin(), key.end());
    return file;
}

// Everything in the program's private temporary folder.
std::vector<std::string> TempFiles()
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto &e : fs::directory_iterator(ZorvTempDir(), ignored))
        names.push_back(e.path().filename().string());
    return names;
}

std::string TextBoxLine(int panel, int line)
{
    char text[512] = "";
    return GetTextBoxLine(panel, UPDATE_STEPS, line, text) >= 0 ? text : "<none>";
}

bool WaitFor(const std::function<bool()> &done, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class UpdateDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        shelltest::Reset();
        UiTestSetPopupResponder(Responder, nullptr);
        {
            std::lock_guard<std::mutex> lk(gMx);
            gSeen.clear();
            gFileAnswer.clear();
        }
        ucDownloadWarned = 0;
        ASSERT_EQ(ZorvSettingsGet().firmwareMask, 0x3C) << "the suite's Zorv-IV.ini is not in force";
        ASSERT_EQ(ZorvSettingsGet().flasherBaud, 57600);
    }
    void TearDown() override { shelltest::ShutDown(); }

    void StartProgram()
    {
        ASSERT_EQ(shelltest::StartUp(), 0);
        ASSERT_TRUE(shelltest::RunUntilStarted());
    }

    void OpenDialog()
    {
        ASSERT_EQ(UiInputPickMenuItem(iMainMenuBar, MENU_UPDATE_ECU), 0);
        ASSERT_TRUE(shelltest::RunUntil([] {
            return iOnlineProgramPl > 0 && shelltest::PanelInt(iOnlineProgramPl, ATTR_VISIBLE) == 1;
        }));
        dlg_ = iOnlineProgramPl;
    }

    // A firmware file from a random image through srec_cat, scrambled with
    // the mask in force; srec_cat's own binary of that HEX file is what the
    // device must hold afterwards.
    std::string MakeFirmware(size_t imageBytes, uint8_t mask, Bytes *expected = nullptr)
    {
        const std::string hex = dir_.path("made.hex"), bin = dir_.path("made.bin");
        EXPECT_TRUE(flashertest::SrecCatHex(dir_, flashertest::RandomImage(imageBytes, 7),
                                            kImageAddress, hex));
        if (expected) {
            EXPECT_EQ(flashertest::RunTool({"srec_cat", hex, "-intel", "-offset",
                                            "-" + std::to_string(kImageAddress), "-o", bin,
                                            "-binary"})
                          .status,
                      0);
            const std::string b = flashertest::ReadText(bin);
            expected->assign(b.begin(), b.end());
        }
        const std::string path = dir_.path("ecu.zorv-men");
        flashertest::WriteFile(path, Scramble(flashertest::ReadText(hex), mask, 11));
        return path;
    }

    void ChooseFile(const std::string &path)
    {
        {
            std::lock_guard<std::mutex> lk(gMx);
            gFileAnswer = path;
        }
        ASSERT_EQ(UiInputClick(dlg_, UPDATE_CHANGE), 0);
        ASSERT_TRUE(shelltest::RunUntil([&] { return shelltest::CtrlText(dlg_, UPDATE_FILE) == path; }));
    }

    // Clicks Download and serves events until its outcome's message comes.
    Seen Download(double seconds = 120)
    {
        const size_t before = SeenCount(UI_POPUP_MESSAGE);
        EXPECT_EQ(UiInputClick(dlg_, UPDATE_DOWNLOAD), 0);
        EXPECT_TRUE(shelltest::RunUntil([&] { return SeenCount(UI_POPUP_MESSAGE) > before; }, seconds));
        shelltest::RunUntil([&] { return UpdateAtRest(); }, 10);
        for (const Seen &s : SeenPopups())
            if (s.kind == UI_POPUP_MESSAGE) last_ = s;
        return last_;
    }

    bool UpdateAtRest()
    {
        return shelltest::CtrlInt(dlg_, UPDATE_DOWNLOAD, ATTR_DIMMED) == 0 &&
               shelltest::CtrlInt(dlg_, UPDATE_CHANGE, ATTR_DIMMED) == 0 && GetWaitCursorState() == 0;
    }

    void ExpectDialogLive()
    {
        EXPECT_EQ(shelltest::PanelInt(dlg_, ATTR_VISIBLE), 1);
        EXPECT_TRUE(UpdateAtRest());
        EXPECT_EQ(TextBoxLine(dlg_, 0), "Follow the Steps as following:");
        EXPECT_EQ(TempFiles(), std::vector<std::string>{}) << "nothing of the download is left";
    }

    TempDir dir_;
    int dlg_ = -1;
    Seen last_;
};

TEST_F(UpdateDialog, ADownloadProgramsTheImageAndReportsDone)
{
    FakeBootloader fake(dsPIC33F, 0x00C1, 0x30, kBootCom);
    fake.setInstruction(0, 0x040200);
    ASSERT_TRUE(fake.start());
    StartProgram();
    OpenDialog();
    EXPECT_EQ(shelltest::CtrlText(dlg_, UPDATE_PORT), "") << "no ECU was found";
    Bytes expected;
    ChooseFile(MakeFirmware(0x1000, 0x3C, &expected));
    ASSERT_EQ(expected.size(), 0x1000u);
    ASSERT_EQ(UiInputSetVal(dlg_, UPDATE_PORT, std::to_string(kBootCom).c_str()), 0);

    const Seen done = Download();
    ASSERT_EQ(SeenCount(UI_POPUP_CONFIRM), 1u) << "the overwrite warning";
    EXPECT_EQ(done.title, "System Information");
    EXPECT_EQ(done.message, "ECU has completed the update!");

    EXPECT_EQ(fake.entryBaud(), 19200);
    const auto commands = fake.commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front().code, BL_READ_ID);
    for (const auto &c : commands) EXPECT_EQ(c.lineBaud, 57600) << "flasher_baud of Zorv-IV.ini";
    EXPECT_EQ(fake.resets(), 1);
    EXPECT_EQ(fake.instruction(0), 0x040200u) << "the device's own reset vector stays";
    for (const auto &[address, value] : flashertest::ExpectedInstructions(expected, kImageAddress))
        ASSERT_EQ(fake.instruction(address), value) << address;
    ExpectDialogLive();

    // A second download in the same run asks no more.
    Download();
    EXPECT_EQ(SeenCount(UI_POPUP_CONFIRM), 1u);
    EXPECT_EQ(last_.message, "ECU has completed the update!");
    EXPECT_EQ(fake.resets(), 2);
}

// During the wait for a silent device: the dialog shows Tervane's lines, a
// second click and a close do nothing, the wait cursor shows; then the
// failure names Tervane's status and its last report, and the dialog stays.
TEST_F(UpdateDialog, ASilentDeviceGivesTheFailureAndTheDialogStaysLive)
{
    FakeBootloader fake(dsPIC33F, 0x00C1, 0x30, kBootCom);
    fake.setSilentAfter(0);
    ASSERT_TRUE(fake.start());
    StartProgram();
    OpenDialog();
    ChooseFile(MakeFirmware(0x400, 0x3C));
    SetCtrlVal(dlg_, UPDATE_PORT, "20");

    struct Probe {
        std::atomic<int> ran{0};
        int downloadDimmed = -1, changeDimmed = -1, cursor = -1, visibleAfter = -1;
        size_t popupsBefore = 0, popupsAfter = 0;
        uint64_t bytesBefore = 0, bytesAfter = 0;
        int clickDownload = 0, clickChange = 0, close = 0;
        int mainAfterExit = -1;
        std::string exitMessage;
        bool linesShown = false;
        FakeBootloader *fake;
        int dlg;
    } probe;
    probe.fake = &fake;
    probe.dlg = dlg_;
    std::thread watcher([&probe] {
        // Tervane runs once the device has its first command; its lines reach the dialog.
        probe.linesShown = WaitFor([&] { return !probe.fake->commands().empty(); }, 60) &&
                           WaitFor([&] {
                               char line[512] = "";
                               for (int i = 0; i < 12; ++i)
                                   if (GetTextBoxLine(probe.dlg, UPDATE_STEPS, i, line) >= 0 &&
                                       std::string(line).find("Reading Target Device ID") !=
                                           std::string::npos)
                                       return true;
                               return false;
                           }, 30);
        probe.clickDownload = UiInputClick(probe.dlg, UPDATE_DOWNLOAD);
        probe.clickChange = UiInputClick(probe.dlg, UPDATE_CHANGE);
        probe.close = UiInputClosePanel(probe.dlg);
        PostDeferredCall(
            [](void *data) {
                Probe &p = *static_cast<Probe *>(data);
                p.downloadDimmed = shelltest::CtrlInt(p.dlg, UPDATE_DOWNLOAD, ATTR_DIMMED);
                p.changeDimmed = shelltest::CtrlInt(p.dlg, UPDATE_CHANGE, ATTR_DIMMED);
                p.cursor = GetWaitCursorState();
                p.popupsBefore = SeenPopups().size();
                p.bytesBefore = p.fake->bytesReceived();
                // A click or a close that reached the callbacks anyway.
                ONLINE_PROGRAM_CALLBACK(p.dlg, UPDATE_DOWNLOAD, EVENT_LEFT_CLICK, nullptr, 0, 0);
                ONLINE_PROGRAM_CALLBACK(p.dlg, UPDATE_CHANGE, EVENT_LEFT_CLICK, nullptr, 0, 0);
                MPL_CALLBACK(p.dlg, EVENT_CLOSE, nullptr, 0, 0);
                p.popupsAfter = SeenPopups().size();
                p.bytesAfter = p.fake->bytesReceived();
                p.visibleAfter = shelltest::PanelInt(p.dlg, ATTR_VISIBLE);
                // An end of task confirmed meanwhile must not close under Tervane.
                ExitAllCheck(1);
                p.mainAfterExit = iMainPl;
                if (SeenPopups().size() > p.popupsAfter) p.exitMessage = SeenPopups().back().message;
                p.ran.store(1);
            },
            &probe);
    });
    const Seen failed = Download();
    watcher.join();
    UiTestRunUntilIdle(5);  // a probe that came too late still runs before it is checked

    EXPECT_TRUE(probe.linesShown) << "Tervane's lines during the wait";
    ASSERT_EQ(probe.ran.load(), 1) << "events were served during the wait";
    EXPECT_EQ(probe.clickDownload, kUiErrBlocked);
    EXPECT_EQ(probe.clickChange, kUiErrBlocked);
    EXPECT_EQ(probe.close, 0) << "the close was queued, and then ignored";
    EXPECT_EQ(probe.downloadDimmed, 1);
    EXPECT_EQ(probe.changeDimmed, 1);
    EXPECT_EQ(probe.cursor, 1);
    EXPECT_EQ(probe.popupsAfter, probe.popupsBefore) << "no second download, no file pop-up";
    EXPECT_EQ(probe.bytesAfter, probe.bytesBefore) << "no second bootloader entry";
    EXPECT_EQ(probe.visibleAfter, 1);
    EXPECT_NE(probe.mainAfterExit, -1) << "the exit was refused during the download";
    EXPECT_EQ(probe.exitMessage,
              "A firmware download is running. Close the program when it has finished.");

    EXPECT_EQ(failed.message.find("The ECU update failed: Tervane ended with status 1."), 0u)
        << failed.message;
    EXPECT_NE(failed.message.find("\nFailed: no reply from the device"), std::string::npos)
        << failed.message;
    EXPECT_NE(failed.message.find("The ECU stays in its bootloader"), std::string::npos);
    EXPECT_EQ(fake.resets(), 0);
    ExpectDialogLive();
    EXPECT_EQ(shelltest::PanelInt(dlg_, ATTR_VISIBLE), 1);
    EXPECT_EQ(UiInputClick(dlg_, UPDATE_CHANGE), 0) << "the dialog takes input again";
    EXPECT_TRUE(shelltest::RunUntil([] { return SeenCount(UI_POPUP_FILE) == 2; }));
}

// A download long enough for Tervane's progress dots to pass the width of the
// box: the progress line keeps its text and goes on moving; Change and
// Download stay dimmed until the download has ended.
TEST_F(UpdateDialog, TheProgressLineKeepsMovingPastTheWidthOfTheBox)
{
    FakeBootloader fake(FAMILY_ROW32, 0x00C1, 0x10, kBootCom);  // rows of 32 instructions
    fake.setReplyDelayMs(50);  // about 5 s for the 97 rows of the image
    ASSERT_TRUE(fake.start());
    StartProgram();
    OpenDialog();
    ChooseFile(MakeFirmware(0x3000, 0x3C));
    SetCtrlVal(dlg_, UPDATE_PORT, "20");

    struct Probe {
        std::vector<std::string> shown;  // the box's last line, each change
        int dimmedSamples = 0, undimmedSamples = 0;
        FakeBootloader *fake;
        int dlg;
    } probe;
    probe.fake = &fake;
    probe.dlg = dlg_;
    auto rowsWritten = [&fake] {
        int n = 0;
        for (const auto &c : fake.commands()) n += c.code == BL_WRITE_PM;
        return n;
    };
    std::thread watcher([&] {
        // Two dots a row: from row 55 on the line holds well over 100 dots.
        if (!WaitFor([&] { return rowsWritten() >= 55 || fake.resets() > 0; }, 60)) return;
        while (rowsWritten() < 90 && fake.resets() == 0) {
            int lines = 0;
            char line[512] = "";
            if (GetNumTextBoxLines(probe.dlg, UPDATE_STEPS, &lines) >= 0 && lines > 0 &&
                GetTextBoxLine(probe.dlg, UPDATE_STEPS, lines - 1, line) >= 0 &&
                (probe.shown.empty() || probe.shown.back() != line))
                probe.shown.push_back(line);
            const bool dimmed = shelltest::CtrlInt(probe.dlg, UPDATE_DOWNLOAD, ATTR_DIMMED) == 1 &&
                                shelltest::CtrlInt(probe.dlg, UPDATE_CHANGE, ATTR_DIMMED) == 1;
            ++(dimmed ? probe.dimmedSamples : probe.undimmedSamples);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const Seen done = Download();
    watcher.join();

    EXPECT_EQ(done.message, "ECU has completed the update!");
    EXPECT_GE(probe.shown.size(), 2u) << "the line stood still";
    for (const std::string &line : probe.shown) {
        EXPECT_EQ(line.rfind("Update Program start...", 0), 0u) << line;
        EXPECT_LE(line.size(), 100u) << line;
    }
    EXPECT_GT(probe.dimmedSamples, 0);
    EXPECT_EQ(probe.undimmedSamples, 0) << "Change or Download undimmed during the download";
    ExpectDialogLive();
}

// The system asks the program to end while Tervane writes: the refusal
// stays open (nobody is at the bench), and the download goes on under it:
// its outcome comes when Tervane ends, over the refusal, and the exit stays
// refused.
struct HeldRefusal {
    std::atomic<int> shown{0};
    bool outcomeWhileOpen = false;
};

int HoldTheRefusal(void *ctx, const UiPopupRequest *request, UiPopupReply *reply)
{
    HeldRefusal &held = *static_cast<HeldRefusal *>(ctx);
    Responder(nullptr, request, reply);
    if (std::string(request->message) !=
        "A firmware download is running. Close the program when it has finished.")
        return 0;
    held.shown.store(1);
    const size_t before = SeenCount(UI_POPUP_MESSAGE);
    // As the pop-up's own loop does while it waits for the fitter.
    held.outcomeWhileOpen = shelltest::RunUntil([&] { return SeenCount(UI_POPUP_MESSAGE) > before; }, 60);
    return 0;
}

TEST_F(UpdateDialog, AnEndOfTaskRefusedDuringTheDownloadHoldsNeitherItsWaitNorItsOutcome)
{
    FakeBootloader fake(dsPIC33F, 0x00C1, 0x30, kBootCom);
    ASSERT_TRUE(fake.start());
    StartProgram();
    OpenDialog();
    ChooseFile(MakeFirmware(0x2000, 0x3C));
    ASSERT_EQ(UiInputSetVal(dlg_, UPDATE_PORT, std::to_string(kBootCom).c_str()), 0);
    HeldRefusal held;
    UiTestSetPopupResponder(HoldTheRefusal, &held);

    std::atomic<int> asked{-100};
    std::thread system([&] {
        if (WaitFor([&] { return !fake.commands().empty(); }, 60)) asked = UiInputEndTask();
    });
    const Seen done = Download();
    system.join();

    ASSERT_EQ(asked.load(), 0) << "the end of task was queued while Tervane ran";
    EXPECT_EQ(held.shown.load(), 1) << "the exit was refused";
    EXPECT_TRUE(held.outcomeWhileOpen) << "the outcome waited for the refusal to be dismissed";
    EXPECT_EQ(done.message, "ECU has completed the update!");
    EXPECT_EQ(fake.resets(), 1);
    EXPECT_NE(iMainPl, -1) << "the program did not end under the download";
    ExpectDialogLive();
}

// Texts that are no COM number 1..99, and COM21, which has no device: the
// bootloader entry's invalid-port message, and Tervane is not started.
TEST_F(UpdateDialog, APortTextThatIsNoComNumberSendsNoByte)
{
    FakeBootloader fake(dsPIC33F, 0x00C1, 0x30, kBootCom);
    ASSERT_TRUE(fake.start());
    StartProgram();
    OpenDialog();
    ChooseFile(MakeFirmware(0x400, 0x3C));
    for (const char *text : {"", "a", "0", "100", "-7", "21"}) {
        SetCtrlVal(dlg_, UPDATE_PORT, text);
        const Seen s = Download(30);
        EXPECT_EQ(s.title, "系统信息") << text;
        EXPECT_EQ(s.message, kInvalidPort) << text;
        EXPECT_EQ(fake.bytesReceived(), 0u) << text;
        EXPECT_TRUE(fake.commands().empty()) << text;
        ExpectDialogLive();
    }
}

TEST_F(UpdateDialog, AFaultyFileOrAMissingFlasherTouchesNoEcu)
{
    FakeBootloader fake(dsPIC33F, 0x00C1, 0x30, kBootCom);
    ASSERT_TRUE(fake.start());
    StartProgram();
    OpenDialog();
    SetCtrlVal(dlg_, UPDATE_PORT, "20");
    const std::string defaultMask = dir_.path("default-mask.zorv-men");
    fs::copy_file(MakeFirmware(0x400, 0xA5), defaultMask);
    const std::string good = MakeFirmware(0x400, 0x3C);
    flashertest::WriteFile(dir_.path("short.zorv-men"), Bytes(1000, 0x3C));
    // objcopy's image, damaged at its middle record, and cut before its end
    // record: both start as good HEX, which the ECU once entered its
    // bootloader for.
    const std::string made = dir_.path("objcopy.hex");
    ASSERT_TRUE(flashertest::ObjcopyHex(dir_, flashertest::RandomImage(0x2000, 9), kImageAddress, made));
    std::string hex = flashertest::ReadText(made);
    const size_t endRecord = hex.rfind(":00000001FF");
    ASSERT_NE(endRecord, std::string::npos);
    flashertest::WriteFile(dir_.path("cut.zorv-men"), Scramble(hex.substr(0, endRecord), 0x3C, 12));
    const size_t middle = hex.find('\n', hex.size() / 2) + 1;
    hex[middle + 9] = hex[middle + 9] == '0' ? '1' : '0';  // a data digit: the checksum no longer fits
    flashertest::WriteFile(dir_.path("damaged.zorv-men"), Scramble(hex, 0x3C, 13));
    const struct {
        std::string file;
        const char *message;
    } cases[] = {
        {dir_.path("missing.zorv-men"), "Processing encountered an error, please check to deal with the file! "},
        {dir_.path("short.zorv-men"), "Processing encountered an error, please check to deal with the file! "},
        {defaultMask, "Processing encountered an error, please check to deal with the file! "},
        {dir_.path("damaged.zorv-men"), "Processing encountered an error, please check to deal with the file! "},
        {dir_.path("cut.zorv-men"), "Processing encountered an error, please check to deal with the file! "},
        {dir_.path(""), "Processing encountered an error, please check to deal with the file! "},
    };
    for (const auto &c : cases) {
        SetCtrlVal(dlg_, UPDATE_FILE, c.file.c_str());
        EXPECT_EQ(Download(30).message, c.message) << c.file;
        EXPECT_EQ(fake.bytesReceived(), 0u) << c.file;
        ExpectDialogLive();
    }

    // Tervane missing, or there without its run bit: found before the ECU
    // is put into its bootloader.
    const std::string flasher = GetProjectDir() + "/tervane";
    const auto runBits = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const struct {
        const char *what;
        std::function<void()> away, back;
    } flasherFaults[] = {
        {"missing", [&] { fs::rename(flasher, flasher + ".away"); },
         [&] { fs::rename(flasher + ".away", flasher); }},
        {"not runnable", [&] { fs::permissions(flasher, runBits, fs::perm_options::remove); },
         [&] { fs::permissions(flasher, runBits, fs::perm_options::add); }},
    };
    SetCtrlVal(dlg_, UPDATE_FILE, good.c_str());
    for (const auto &f : flasherFaults) {
        f.away();
        const Seen s = Download(30);
        f.back();
        EXPECT_EQ(s.message, "Missing file, please try again or reload debugging software! ") << f.what;
        EXPECT_EQ(fake.bytesReceived(), 0u) << f.what;
        EXPECT_FALSE(fake.inBootloader()) << f.what;
        ExpectDialogLive();
    }
}

// Runs in a process of its own (ctest's update_dialog_missing_tmpdir_test),
// where the program makes its temporary folder first, under a TMPDIR that
// does not exist.
TEST_F(UpdateDialog, ATemporaryFolderThatCannotBeMadeIsToldAndTouchesNoEcu)
{
    const char *missing = std::getenv("ZORV_TEST_MISSING_TMPDIR");
    if (missing == nullptr) GTEST_SKIP() << "runs as update_dialog_missing_tmpdir_test";
    FakeBootloader fake(dsPIC33F, 0x00C1, 0x30, kBootCom);
    ASSERT_TRUE(fake.start());
    const std::string firmware = MakeFirmware(0x400, 0x3C);
    setenv("TMPDIR", missing, 1);
    StartProgram();
    ASSERT_EQ(ZorvTempDir(), "") << "the temporary folder was made before TMPDIR was set";
    OpenDialog();
    ChooseFile(firmware);
    SetCtrlVal(dlg_, UPDATE_PORT, "20");
    EXPECT_EQ(Download(30).message, "No temporary folder for the download could be made in " +
                                        std::string(missing) +
                                        ": check that this folder exists and can be written.");
    EXPECT_EQ(fake.bytesReceived(), 0u);
    EXPECT_TRUE(UpdateAtRest());
}

TEST_F(UpdateDialog, TheDialogSpeaksTheLanguageOfTheProgram)
{
    StartProgram();
    ucLanguage.store(LANG_GERMAN);
    OpenDialog();
    char title[256] = "";
    GetPanelAttribute(dlg_, ATTR_TITLE, title);
    EXPECT_STREQ(title, "        ECU OnLine Program Software V1.0(Zorv-gas)");
    char label[128] = "";
    GetCtrlAttribute(dlg_, UPDATE_CHANGE, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "?nderung");
    GetCtrlAttribute(dlg_, UPDATE_PORT, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "Hafen");
    char tip[256] = "";
    GetCtrlToolTipAttribute(dlg_, UPDATE_FILE, CTRL_TOOLTIP_ATTR_TEXT, tip);
    EXPECT_STREQ(tip, "W?hlen Sie bitte Die Programm-Datei aus ");
    int lines = 0;
    GetNumTextBoxLines(dlg_, UPDATE_STEPS, &lines);
    EXPECT_EQ(lines, 11);
    EXPECT_EQ(TextBoxLine(dlg_, 0), "Folgen Sie daraus, dass Das Geht");
    EXPECT_EQ(shelltest::CtrlInt(dlg_, UPDATE_BAUD, ATTR_VISIBLE), 0);
    EXPECT_EQ(UiInputSetVal(dlg_, UPDATE_FILE, "/typed/path"), kUiErrBlocked)
        << "the file is chosen, not typed";

    UiInputClosePanel(dlg_);
    ASSERT_TRUE(shelltest::RunUntil([] { return ComScanActive() == 0; }, 30));
    ucLanguage.store(5);
    OpenDialog();
    GetCtrlAttribute(dlg_, UPDATE_DOWNLOAD, ATTR_LABEL_TEXT, label);
    EXPECT_STREQ(label, "立即下载");
    EXPECT_EQ(TextBoxLine(dlg_, 10), "下载成功后,重新对ECU上电并确认下载后ECU的运行情况。");
}

TEST_F(UpdateDialog, NoDialogWhileAPortScanRuns)
{
    StartProgram();
    ASSERT_EQ(ComScanStart(), 0);
    UPDATE_CALLBACK(iMainMenuBar, MENU_UPDATE_ECU, nullptr, iMainPl);
    EXPECT_EQ(iOnlineProgramPl, -1);
    UPDATE_CALLBACK(iMainMenuBar, MENU_UPDATE_PC, nullptr, iMainPl);
    EXPECT_EQ(iOnlineProgramPl, -1);
    ASSERT_TRUE(shelltest::RunUntil([] { return ComScanActive() == 0; }, 30));
}

TEST_F(UpdateDialog, RestartingRunsTheExitAndStartsTheProgramAgain)
{
    const std::string note = dir_.path("restarted");
    setenv("ZORV_TEST_RESTART_NOTE", note.c_str(), 1);
    StartProgram();
    OpenDialog();
    MPL_CALLBACK_New(dlg_, EVENT_CLOSE, nullptr, 0, 0);
    EXPECT_EQ(iMainPl, -1) << "the orderly exit ran";
    EXPECT_EQ(iOnlineProgramPl, -1);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(note); }, 30)) << "the program was started again";
    EXPECT_EQ(flashertest::ReadText(note), GetProjectDir() + "/Zorv-IV\n");
    unsetenv("ZORV_TEST_RESTART_NOTE");
}

// The dialog's close served while an exit is under way (during its
// question, which the fitter then answers No): the restart's exit is refused,
// so no second copy starts beside this one, which goes on with the dialog.
int dClosedDuringTheQuestion = -1;

int CloseTheDialogDuringTheQuestion(void *, const UiPopupRequest *request, UiPopupReply *reply)
{
    Responder(nullptr, request, reply);
    if (request->kind == UI_POPUP_CONFIRM && std::string(request->message) == "Are you sure to exit?") {
        MPL_CALLBACK_New(dClosedDuringTheQuestion, EVENT_CLOSE, nullptr, 0, 0);
        reply->result = 0;
    }
    return 0;
}

TEST_F(UpdateDialog, ARestartWhoseExitIsRefusedStartsNoSecondCopy)
{
    const std::string refused = dir_.path("refused"), restarted = dir_.path("restarted");
    StartProgram();
    OpenDialog();
    dClosedDuringTheQuestion = dlg_;
    UiTestSetPopupResponder(CloseTheDialogDuringTheQuestion, nullptr);
    setenv("ZORV_TEST_RESTART_NOTE", refused.c_str(), 1);
    ExitAllCheck(0);
    EXPECT_EQ(SeenCount(UI_POPUP_CONFIRM), 1u);
    EXPECT_NE(iMainPl, -1) << "the program goes on";
    EXPECT_EQ(iOnlineProgramPl, dlg_);
    EXPECT_EQ(shelltest::PanelInt(dlg_, ATTR_VISIBLE), 1) << "the dialog is back";
    EXPECT_EQ(GetActivePanel(), dlg_);

    // Closed again with nothing in the way: one copy, and none from before.
    UiTestSetPopupResponder(Responder, nullptr);
    setenv("ZORV_TEST_RESTART_NOTE", restarted.c_str(), 1);
    MPL_CALLBACK_New(dlg_, EVENT_CLOSE, nullptr, 0, 0);
    EXPECT_EQ(iMainPl, -1);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(restarted); }, 30)) << "the program was started again";
    EXPECT_FALSE(fs::exists(refused)) << "a copy was started while this one went on";
    unsetenv("ZORV_TEST_RESTART_NOTE");
}

// With a live link: the dialog stops it and shows its COM number; closing
// the dialog brings the link back through a port scan; a dialog that cannot
// be loaded leaves the link and its poll running.
class UpdateDialogLinked : public UpdateDialog {
protected:
    void SetUp() override
    {
        UpdateDialog::SetUp();
        ASSERT_TRUE(ecu_.start(1));
        StartProgram();
        ASSERT_TRUE(shelltest::RunUntil([] { return stTreadComTxRxTask.ucRun.load() == 1; }));
    }
    void TearDown() override
    {
        UpdateDialog::TearDown();
        ecu_.stop();
    }
    bool PollGoesOn()
    {
        const size_t seen = ecu_.receivedCount();
        return shelltest::RunUntil([&] { return ecu_.receivedCount() >= seen + 5; }, 10);
    }
    zorvtest::FakeEcu ecu_;
};

TEST_F(UpdateDialogLinked, TheDialogStopsTheLinkAndItsCloseBringsItBack)
{
    OpenDialog();
    EXPECT_EQ(shelltest::CtrlText(dlg_, UPDATE_PORT), "1");
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 0);
    EXPECT_EQ(stUart.iStatus.load(), -1) << "the ECU port is closed";
    int dimmed = 0;
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 1);

    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, iDisplayPl[PAGE_SENSORS]);
    ASSERT_EQ(UiInputClosePanel(dlg_), 0);
    ASSERT_TRUE(shelltest::RunUntil([&] { return shelltest::PanelInt(dlg_, ATTR_VISIBLE) == 0; }));
    int active = 0;
    EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &active);
    EXPECT_EQ(active, iDisplayPl[PAGE_DISPLAY]);
    // The port scan that the close starts holds the menu bar and the link
    // watchdog off while it runs: the menu bar is back when it has found the
    // ECU, the watchdog with the link's first frames.
    ASSERT_TRUE(shelltest::RunUntil(
        [] { return ComScanActive() == 0 && stTreadComTxRxTask.ucRun.load() == 1; }, 30))
        << "the port scan found the ECU again";
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_EQ(stUart.iPort.load(), 1);
    EXPECT_TRUE(PollGoesOn());
    EXPECT_TRUE(shelltest::RunUntil([] { return shelltest::CtrlInt(iMainPl, MAIN_TIMER_LINK, ATTR_ENABLED) == 1; }));
}

TEST_F(UpdateDialogLinked, ADialogThatCannotBeLoadedLeavesTheMainWindowAsItWas)
{
    const std::string uir = GetProjectDir() + "/Zorv-IV.uir";
    fs::rename(uir, uir + ".away");
    UiInputPickMenuItem(iMainMenuBar, MENU_UPDATE_ECU);
    shelltest::RunUntil([] { return SeenCount(UI_POPUP_MESSAGE) > 0; });
    fs::rename(uir + ".away", uir);
    EXPECT_EQ(iOnlineProgramPl, -1);
    ASSERT_EQ(SeenCount(UI_POPUP_MESSAGE), 1u);
    EXPECT_EQ(SeenPopups().back().message, "Missing file, please try again or reload debugging software! ");
    EXPECT_EQ(stTreadComTxRxTask.ucRun.load(), 1);
    int dimmed = 1;
    GetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(dimmed, 0);
    EXPECT_TRUE(PollGoesOn()) << "the poll timer and the timer callbacks run again";
}

TEST_F(UpdateDialogLinked, ARestartWhileRecordingSavesTheRecordingFirst)
{
    const std::string program = dir_.path("program"), note = dir_.path("restarted");
    fs::create_directories(program);
    WaveRecordSetProgramDir(program.c_str());
    setenv("ZORV_TEST_RESTART_NOTE", note.c_str(), 1);
    const int graph = iDisplayPl[PAGE_GRAPH];
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, graph);
    ASSERT_EQ(UiInputClick(graph, GRAPH_RECORD), 0);
    ASSERT_TRUE(shelltest::RunUntil([] { return ucFreport.load() == 1; }));
    // The lamp turns green, then red: two rows are in.
    for (int colour : {VAL_GREEN, VAL_RED})
        ASSERT_TRUE(shelltest::RunUntil(
            [&] { return shelltest::CtrlInt(graph, GRAPH_RECORD, ATTR_CMD_BUTTON_COLOR) == colour; }));
    OpenDialog();
    MPL_CALLBACK_New(dlg_, EVENT_CLOSE, nullptr, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return fs::exists(note); }, 30)) << "the program was started again";
    unsetenv("ZORV_TEST_RESTART_NOTE");
    WaveRecordSetProgramDir(nullptr);
    EXPECT_EQ(ucFreport.load(), 0);
    EXPECT_EQ(stTreadWave.ucRun.load(), 0);

    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(program)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".xls");
    const nlohmann::json j = xlstest::ReadXls(files[0]);
    ASSERT_FALSE(j.contains("error")) << j.dump().substr(0, 2000);
    EXPECT_EQ(j["warnings"], "");
    ASSERT_GE(j["nrows"].get<int>(), 3);
    EXPECT_EQ(j["cells"][0][0][1], "Record Number");
    for (int r = 1; r < j["nrows"].get<int>(); ++r) EXPECT_EQ(j["cells"][r][0][1], r);
    for (const Seen &s : SeenPopups()) EXPECT_NE(s.kind, UI_POPUP_MESSAGE) << s.message;
}

}  // namespace
