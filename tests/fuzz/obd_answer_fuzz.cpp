// libFuzzer target for the OBD reader's parsers of outside input: the
// program's windows started once from the real resource file; an input whose
// first byte is even is the adapter's text for the request of entry
// (byte / 2) % 32; an odd one is the trouble-code file, in which a few codes
// are looked up.
#include "obd/obd.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/shell/shell_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string gDir;

void StartOnce()
{
    if (!gDir.empty()) return;
    shelltest::Reset();
    if (shelltest::StartUp() != 0 || !shelltest::RunUntilStarted()) {
        fprintf(stderr, "obd_answer_fuzz: the windows did not start\n");
        abort();
    }
    gDir = ZorvTempDir();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    StartOnce();
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    if ((data[0] & 1) == 0) {
        iOBDRxData(text.c_str(), static_cast<unsigned char>((data[0] / 2) % 32));
    } else {
        std::ofstream(gDir + "/OBD_ERRORCOD.txt", std::ios::binary | std::ios::trunc) << text;
        CodeFileUseDir(gDir.c_str());
        for (const char *code : {"P0133", "B2123", "U0010", "C0000"}) {
            char out[64];
            iFindCodeExplain(code, out, sizeof out);
        }
    }
    UiTestRunUntilIdle(1);
    shelltest::ClearPopups();
    return 0;
}
