// The callbacks that the resource file binds and whose code is not built
// yet. Each issue that builds one of them takes its name off this table;
// when the program is complete the table is empty.
#include "platform/uir/uir_internal.h"

namespace uir {

constexpr const char *kPendingCallbacks[] = {
    "ABOUTMENU_CALLBACK",
    "ABOUT_CTR_CALLBACK",
    "ABOUT_PL_CALLBACK",
    "CODE_CALLBACK",
    "COM_CALLBACK",
    "DISPME_CALLBACK",
    "ECUWORKT_CALLBACK",
    "EXIT_CALLBACK",
    "FILE_CALLBACK",
    "GASOUT_CALLBACK",
    "GETPANNELT_CALLBACK",
    "INJECTORTB_CALLBACK",
    "KB_CALLBACK",
    "KB_CALLBACK_old",
    "KTMOVE_CALLBACK",
    "LEVERTYPE_CALLBACK",
    "LanguageCALLBACK",
    "MAINPL_CALLBACK",
    "MANAGE_CALLBACK",
    "MAPRPMTB_CALLBACK",
    "MODERPMMIN_CALLBACK",
    "MPL_CALLBACK",
    "MPL_CALLBACK_New",
    "MS_V_CALLBACK",
    "NOTE_CALLBACK",
    "OBD_TASK_CALLBACK",
    "ONLINE_PROGRAM_CALLBACK",
    "PGASTB_CALLBACK",
    "PROSS_CALLBACK",
    "PTRPMTB_CALLBACK",
    "QSW_CALLBACK",
    "SENSORS_CALLBACK",
    "STEPPL_CALLBACK",
    "STUDY_CALLBACK",
    "SWITCH_CALLBACK",
    "SWTOGAS_CALLBACK",
    "TABCOLOR_CALLBACK",
    "TIMERSTUDAY_VS_CALLBACK",
    "TMPTB_CALLBACK",
    "TOOLS_CALLBACK",
    "TPETROLRPMTB_CALLBACK",
    "TPG_CH_CALLBACK",
    "TP_K_B_CALLBACK",
    "UPDATE_CALLBACK",
    "WAVEDRAAW_CALLBACK",
    "WEB_CALLBACK",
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
