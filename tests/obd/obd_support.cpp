/*
 * Brings the running program to a known state for the OBD tests and reads back what its pages
 * show. StartProgram and StopProgram enclose a suite, and ResetObd is the step between tests that
 * both of them use too. The state it restores is global: the port record, the poll flags, the
 * controls and the folder searched for trouble codes. Since ResetObd selects a folder without a
 * code file, a test has to choose its fixture after the reset.
 */
#include "tests/obd/obd_support.h"

#include "common/common.h"
#include "common/page_ids.h"
#include "obd/obd.h"
#include "obd/obd_internal.h"
#include "platform/serial/serial.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"
#include "tests/shell/shell_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace obdtest {

namespace {

// A folder inside the process's private folder, which goes at exit.
std::string NewDir()
{
    // mkdtemp replaces the six X characters in place, so it needs this writable string and not a
    // literal.
    std::string tmpl = ZorvTempDir() + "/codes-XXXXXX";
    const char *d = mkdtemp(tmpl.data());
    EXPECT_NE(d, nullptr);
    return d != nullptr ? d : ZorvTempDir();
}

}  // namespace

void StartProgram()
{
    shelltest::Reset();
    ASSERT_EQ(shelltest::StartUp(), 0);
    ASSERT_TRUE(shelltest::RunUntilStarted());
    ucLanguage.store(LANG_ENGLISH);
    EasyTab_SetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, iEobdPl);
    ResetObd();
}

void StopProgram()
{
    ResetObd();
    shelltest::ShutDown();
}

void ResetObd()
{
    // The port number is read from stOBDCOM, so the port is closed before that record is
    // initialised again.
    if (stOBDCOM.iObdPort > 0)
        iCloseOBDCOM(stOBDCOM.iObdPort);
    InitOBDCOMBuf();
    stObdPoll = ObdPoll();
    if (iEobdPl > 0) {
        SetCtrlAttribute(iEobdPl, OBD_TIMER_POLL, ATTR_ENABLED, 0);
        SetCtrlAttribute(iEobdPl, OBD_PORT, ATTR_DIMMED, 0);
        SetCtrlVal(iEobdPl, OBD_ENABLE, 0);
        ResetTextBox(iEobdPl, OBD_CODE_BOX, "");
        MainItmeShow(1);
    }
    UseNoCodeFile();
    // Pop-ups are cleared last, so that one raised by the steps above is not counted against the
    // next test.
    shelltest::ClearPopups();
}

std::string UseCodeFileBytes(const std::string &bytes)
{
    std::string dir = NewDir();
    // The unnamed stream is destroyed at the end of this statement, so the file is complete before
    // the reader is sent to it.
    std::ofstream(dir + "/OBD_ERRORCOD.txt", std::ios::binary) << bytes;
    CodeFileUseDir(dir.c_str());
    return dir;
}

std::string UseCodeFile(const std::string &fixture)
{
    std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/tests/obd/fixtures/" + fixture,
                     std::ios::binary);
    EXPECT_TRUE(in.good()) << fixture;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return UseCodeFileBytes(bytes.str());
}

void UseNoCodeFile()
{
    // One empty folder is made on the first call and shared by later ones.
    static const std::string empty = NewDir();
    CodeFileUseDir(empty.c_str());
}

double Num(int panel, int control)
{
    // The start value stands out in a failed comparison if the control could not be read.
    double v = -12345;
    GetCtrlVal(panel, control, &v);
    return v;
}

std::vector<std::string> CodeBoxLines()
{
    std::vector<std::string> lines;
    int n = 0;
    GetNumTextBoxLines(iEobdPl, OBD_CODE_BOX, &n);
    for (int i = 0; i < n; ++i) {
        char line[1024] = "";
        GetTextBoxLine(iEobdPl, OBD_CODE_BOX, i, line);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> PopupMessages()
{
    std::vector<std::string> out;
    for (const shelltest::Popup &p : shelltest::Popups())
        out.push_back(p.message);
    return out;
}

}  // namespace obdtest
