// libFuzzer target for the OBD reader's answer search and decoder: the
// program's windows started once from the real resource file and a small
// trouble-code text held in memory; each input is the adapter's text for the
// request of entry data[0] % 32, the rest of the input (seeds:
// tests/fuzz/seeds/obd_answer, '@' + n standing for entry n).
#include "common/common.h"
#include "common/page_ids.h"
#include "obd/obd_internal.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/shell/shell_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kCodeText[] =
    "P0133 \xD1\xF5\xB4\xAB\xB8\xD0\xC6\xF7\r\n"  // GBK
    "P1000 OBD\r\n"
    "B2123 车身控制模块故障\n"
    "U0010 CAN";

void StartOnce()
{
    static bool started = false;
    if (started) return;
    started = true;
    shelltest::Reset();
    if (shelltest::StartUp() != 0 || !shelltest::RunUntilStarted()) {
        fprintf(stderr, "obd_answer_fuzz: the windows did not start\n");
        abort();
    }
    ObdCodeTextLoad(kCodeText, sizeof kCodeText - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    StartOnce();
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    iOBDRxData(text.c_str(), static_cast<unsigned char>(data[0] % kObdCmdCount));
    UiTestRunUntilIdle(1);
    shelltest::ClearPopups();
    ResetTextBox(iEobdPl, OBD_CODE_BOX, "");  // lines would pile up over the runs
    return 0;
}
