// Every callback that the resource file binds by name and that the program
// has, registered before the first panel is loaded. A name the file binds
// that is missing here stands in the list of callbacks not built yet
// (platform/uir); each subsystem that builds one adds its row here, or
// registers its own and is called from ShellRegisterCallbacks.
#include "link/link.h"
#include "obd/obd.h"
#include "pages/pages.h"
#include "platform/uir/uir.h"
#include "shell/shell.h"
#include "texts/texts.h"
#include "update/update.h"
#include "wave/wave.h"

namespace {

struct ControlCallback {
    const char *pcName;
    CtrlCallbackPtr pfn;
};
struct PanelCallback {
    const char *pcName;
    PanelCallbackPtr pfn;
};
struct MenuCallback {
    const char *pcName;
    MenuCallbackPtr pfn;
};

constexpr ControlCallback kControlCallbacks[] = {
    {"PROSS_CALLBACK", PROSS_CALLBACK},
    {"TABCOLOR_CALLBACK", TABCOLOR_CALLBACK},
    {"ABOUT_CTR_CALLBACK", ABOUT_CTR_CALLBACK},
    {"DISPME_CALLBACK", DISPME_CALLBACK},
    {"GETPANNELT_CALLBACK", GETPANNELT_CALLBACK},
    {"SWITCH_CALLBACK", SWITCH_CALLBACK},
    {"ONLINE_PROGRAM_CALLBACK", ONLINE_PROGRAM_CALLBACK},
    {"OBD_TASK_CALLBACK", OBD_TASK_CALLBACK},
    {"WAVEDRAAW_CALLBACK", WAVEDRAAW_CALLBACK},
    {"SENSORS_CALLBACK", SENSORS_CALLBACK},
    {"LEVERTYPE_CALLBACK", LEVERTYPE_CALLBACK},
    {"SWTOGAS_CALLBACK", SWTOGAS_CALLBACK},
    {"MODERPMMIN_CALLBACK", MODERPMMIN_CALLBACK},
    {"TMPTB_CALLBACK", TMPTB_CALLBACK},
    {"PGASTB_CALLBACK", PGASTB_CALLBACK},
    {"INJECTORTB_CALLBACK", INJECTORTB_CALLBACK},
};

constexpr PanelCallback kPanelCallbacks[] = {
    {"MAINPL_CALLBACK", MAINPL_CALLBACK},
    {"ABOUT_PL_CALLBACK", ABOUT_PL_CALLBACK},
    {"STEPPL_CALLBACK", STEPPL_CALLBACK},
    // The resource file binds MPL_CALLBACK to the update dialog; its
    // alternative, which restarts the program, is registered all the same.
    {"MPL_CALLBACK", MPL_CALLBACK},
    {"MPL_CALLBACK_New", MPL_CALLBACK_New},
};

constexpr MenuCallback kMenuCallbacks[] = {
    {"EXIT_CALLBACK", EXIT_CALLBACK},
    {"NOTE_CALLBACK", NOTE_CALLBACK},
    {"WEB_CALLBACK", WEB_CALLBACK},
    {"ABOUTMENU_CALLBACK", ABOUTMENU_CALLBACK},
    {"TOOLS_CALLBACK", TOOLS_CALLBACK},
    {"COM_CALLBACK", COM_CALLBACK},
    {"LanguageCALLBACK", LanguageCALLBACK},
    {"UPDATE_CALLBACK", UPDATE_CALLBACK},
    {"FILE_CALLBACK", FILE_CALLBACK},
};

}  // namespace

void ShellRegisterCallbacks(void)
{
    for (const ControlCallback &c : kControlCallbacks) UirRegisterControlCallback(c.pcName, c.pfn);
    for (const PanelCallback &c : kPanelCallbacks) UirRegisterPanelCallback(c.pcName, c.pfn);
    for (const MenuCallback &c : kMenuCallbacks) UirRegisterMenuCallback(c.pcName, c.pfn);
    PagesRegisterCallbacks();
    UpdateSetExitRoutine(ExitAllCheck);
    ShellTellOfflineEdits();
}
