// The callbacks that the resource file binds and whose code is not built
// yet. Each issue that builds one of them takes its name off this table;
// when the program is complete the table is empty.
#include "platform/uir/uir_internal.h"

namespace uir {

constexpr const char *kPendingCallbacks[] = {
    "CODE_CALLBACK",
    "ECUWORKT_CALLBACK",
    "GASOUT_CALLBACK",
    "KB_CALLBACK",
    "KB_CALLBACK_old",
    "KTMOVE_CALLBACK",
    "MANAGE_CALLBACK",
    "MAPRPMTB_CALLBACK",
    "MS_V_CALLBACK",
    "QSW_CALLBACK",
    "STUDY_CALLBACK",
    "TIMERSTUDAY_VS_CALLBACK",
    "TPETROLRPMTB_CALLBACK",
    "TPG_CH_CALLBACK",
    "TP_K_B_CALLBACK",
    nullptr,  // end of the table; keeps it well-formed when it is empty
};

int PendingCount()
{
    return static_cast<int>(sizeof kPendingCallbacks / sizeof kPendingCallbacks[0]) - 1;
}

const char *PendingName(int index)
{
    if (index < 0 || index >= PendingCount()) return nullptr;
    return kPendingCallbacks[index];
}

}  // namespace uir
