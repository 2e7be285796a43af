// Shared by the view's benchmarks: the shipped resource file's callbacks
// bound to stubs, and its main window loaded with its 18 tab pages.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/uir/uir.h"

namespace benchview {

inline const std::string kShipped = std::string(ZORV_SOURCE_DIR) + "/resources/Zorv-IV.uir";

inline int CtrlStub(int, int, int, void *, int, int) { return 0; }
inline int PanelStub(int, int, void *, int, int) { return 0; }
inline void MenuStub(int, int, void *, int) {}

// Binds every callback that the resource file names to a stub.
inline void RegisterStubs(const std::string &file)
{
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return;
    std::function<void(const nlohmann::json &)> menus = [&](const nlohmann::json &items) {
        for (const auto &it : items) {
            if (it.contains("callback")) UirRegisterMenuCallback(it["callback"].get<std::string>().c_str(), MenuStub);
            if (it.contains("items")) menus(it["items"]);
        }
    };
    for (const auto &p : j["panels"]) {
        if (p.contains("callback")) UirRegisterPanelCallback(p["callback"].get<std::string>().c_str(), PanelStub);
        if (p.contains("menuBar")) menus(p["menuBar"]["menus"]);
        if (p.contains("controls"))
            for (const auto &c : p["controls"])
                if (c.contains("callback"))
                    UirRegisterControlCallback(c["callback"].get<std::string>().c_str(), CtrlStub);
    }
}

// The shipped main window (not shown yet) with its tab control and the 18
// pages in tab order; the main panel's handle, or the load's negative code.
inline int LoadMainWindow(int *tab, std::vector<int> *pages)
{
    UirClearCallbacks();
    RegisterStubs(kShipped);
    int main = LoadPanel(0, kShipped.c_str(), 14);
    if (main < 0) return main;
    *tab = EasyTab_ConvertFromCanvas(main, 16);
    const int ids[] = {3, 30, 21, 25, 27, 12, 10, 16, 28, 18, 9, 29, 20, 2, 19, 23, 15, 4};
    pages->assign(18, 0);
    std::vector<EasyTabPage> list;
    for (int i = 0; i < 18; ++i) list.push_back(EasyTabPage{ids[i], &(*pages)[static_cast<size_t>(i)]});
    EasyTab_LoadPanels(main, *tab, 1, kShipped.c_str(), nullptr, list.data(), 18);
    return main;
}

}  // namespace benchview
