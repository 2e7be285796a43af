// Edits made while no link runs: the link refuses their frames, and the
// fitter is told once the callback that made them has returned, with the
// pages showing the ECU's values again. The link tells from the writer's
// thread; the telling runs on the user-interface thread.
#include <atomic>
#include <cstdint>

#include "decode/decode.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace {

// The last refusal told: one edit may have several batches refused (a reset
// of the K-B table writes four), and only the last one's call tells.
std::atomic<uintptr_t> gLastRefusal{0};

void TellRefused(void *data)
{
    if (reinterpret_cast<uintptr_t>(data) != gLastRefusal.load())
        return;
    DecodeShowLastReplies();
    PagesTellNotConnected();
}

void Refused(void)
{
    const uintptr_t refusal = gLastRefusal.fetch_add(1) + 1;
    PostDeferredCall(TellRefused, reinterpret_cast<void *>(refusal));
}

}  // namespace

void ShellTellOfflineEdits(void)
{
    LinkSetOfflineHandler(Refused);
}
