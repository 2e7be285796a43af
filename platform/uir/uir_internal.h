// Inside the resource-file library: the pending table and the registry's
// lookup, shared by the loader.
#pragma once

#include <string>

#include "platform/uir/uir.h"

namespace uir {

int PendingCount();
const char *PendingName(int index);

enum CallbackKind { kKindNone = 0, kKindControl = 1, kKindPanel = 2, kKindMenu = 3 };
struct Bound {
    CallbackKind kind = kKindNone;
    CtrlCallbackPtr control = nullptr;
    PanelCallbackPtr panel = nullptr;
    MenuCallbackPtr menu = nullptr;
};
// The function registered under name; kind kKindNone when there is none.
Bound Lookup(const std::string &name);

void SetLastError(const std::string &text);

}  // namespace uir
