// libFuzzer target for the reply decoder: the program's windows started once
// from the real resource file (no ECU on any port), then every input becomes
// one good frame (first byte the code, the rest its data) handed to
// CommandExplain as the link thread hands it on.
#include "common/common.h"
#include "common/page_ids.h"
#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_test_driver.h"
#include "tests/shell/shell_support.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void StartOnce()
{
    static bool started = false;
    if (started) return;
    started = true;
    shelltest::Reset();
    PagesRegisterCallbacks();
    if (shelltest::StartUp() != 0 || !shelltest::RunUntilStarted()) {
        fprintf(stderr, "decode_reply_fuzz: the windows did not start\n");
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    StartOnce();
    EcuFrame f;
    memset(&f, 0, sizeof f);
    const size_t n = size - 1 < 254 ? size - 1 : 254;
    f.ucHeader = ucSlaveHeader;
    f.ucLen = static_cast<unsigned char>(n + 1);
    f.ucCmd = data[0];
    memcpy(f.aucData, data + 1, n);
    unsigned sum = f.ucHeader + f.ucLen + f.ucCmd;
    for (size_t i = 0; i < n; ++i)
        sum += f.aucData[i];
    f.ucSum = static_cast<unsigned char>(sum);
    TxMarkAsked(f.ucCmd);  // every case is reached, also those that act only when asked
    CommandExplain(&f);
    UiTestRunUntilIdle(1);
    stUart.ucTxRd.store(stUart.ucTxWr.load());  // requests the reply queued go nowhere
    stUart.ucPageWait.store(0);
    shelltest::ClearPopups();
    // Curves of odd values fall outside the canvas, where no repaint erases
    // them: without a clear each run would draw over all the runs before.
    CanvasClear(iDisplayPl[PAGE_KMAIN_A], KMAIN_A_CANVAS, VAL_ENTIRE_OBJECT);
    return 0;
}
