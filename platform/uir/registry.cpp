// The callback registry: names of the resource file to functions.
#include <cstring>
#include <map>
#include <mutex>

#include "platform/uir/uir_internal.h"

namespace uir {
namespace {

// Every access to byName holds mu, since registration and lookup may come from different threads.
struct Registry {
    std::mutex mu;
    std::map<std::string, Bound> byName;
};

Registry &Reg()
{
    // Built on the first call, so a registration made during static initialisation already finds a
    // constructed map.
    static Registry r;
    return r;
}

int Register(const char *name, const Bound &fn)
{
    if (name == nullptr || name[0] == '\0') return kUirErrBadArgument;
    Registry &r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.byName.find(name);
    if (it != r.byName.end()) {
        const Bound &old = it->second;
        // Repeating a registration with the same kind and function succeeds, which lets
        // ShellRegisterCallbacks run twice. A different function or kind under a known name is
        // refused and the first entry stays.
        bool same = old.kind == fn.kind && old.control == fn.control && old.panel == fn.panel &&
                    old.menu == fn.menu;
        return same ? kUirOk : kUirErrDuplicateName;
    }
    r.byName.emplace(name, fn);
    return kUirOk;
}

}  // namespace

// Returns a copy made under the lock, so the result stays valid after a later UirClearCallbacks.
Bound Lookup(const std::string &name)
{
    Registry &r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? Bound{} : it->second;
}

}  // namespace uir

using namespace uir;

int UirRegisterControlCallback(const char *name, CtrlCallbackPtr fn)
{
    if (fn == nullptr) return kUirErrBadArgument;
    // The pointers of the other kinds stay null; Register compares all of them.
    Bound b;
    b.kind = kKindControl;
    b.control = fn;
    return Register(name, b);
}

int UirRegisterPanelCallback(const char *name, PanelCallbackPtr fn)
{
    if (fn == nullptr) return kUirErrBadArgument;
    Bound b;
    b.kind = kKindPanel;
    b.panel = fn;
    return Register(name, b);
}

int UirRegisterMenuCallback(const char *name, MenuCallbackPtr fn)
{
    if (fn == nullptr) return kUirErrBadArgument;
    Bound b;
    b.kind = kKindMenu;
    b.menu = fn;
    return Register(name, b);
}

void UirClearCallbacks(void)
{
    Registry &r = Reg();
    std::lock_guard<std::mutex> lock(r.mu);
    r.byName.clear();
}

int UirPendingCallbackCount(void) { return PendingCount(); }

const char *UirPendingCallbackName(int index) { return PendingName(index); }

int UirIsPendingCallback(const char *name)
{
    if (name == nullptr) return 0;
    // PendingCount leaves out the closing nullptr, so strcmp never receives a null name.
    for (int i = 0; i < PendingCount(); ++i)
        if (std::strcmp(PendingName(i), name) == 0) return 1;
    return 0;
}

std::string UirPendingCallbackList(void)
{
    std::string list;
    for (int i = 0; i < PendingCount(); ++i) {
        if (i > 0) list += ", ";
        list += PendingName(i);
    }
    return list;
}

// Appends to names without clearing it first; pass null to get the count alone.
int UirPendingNamesRegistered(std::vector<std::string> *names)
{
    int n = 0;
    for (int i = 0; i < PendingCount(); ++i) {
        // Each Lookup locks separately, so a registration made meanwhile on another thread may or
        // may not be counted.
        if (Lookup(PendingName(i)).kind == kKindNone) continue;
        ++n;
        if (names != nullptr) names->push_back(PendingName(i));
    }
    return n;
}
