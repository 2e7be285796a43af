// The resource file "Zorv-IV.uir": its loader and the callback registry.
//
// The file is JSON:
//   { "panels": [ panel, ... ] }
//   panel:   { "id": resource id (> 0, unique), "name": "PNL_MAIN", "title": "...",
//              "top", "left", "width", "height": pixels, "backColor": colour,
//              "centred": bool (a window loaded centred over the active window,
//              at "top", "left" when there is none),
//              "dimmed": bool, "callback": "NAME", "menuBar": menuBar,
//              "attributes": { "571": 0, ... }, "controls": [ control, ... ] }
//   menuBar: { "menus": [ menu, ... ] }
//   menu:    { "id", "name", "text", "dimmed", "items": [ item | menu, ... ] }
//   item:    { "id", "name", "text", "callback", "checked", "dimmed", "bold" }
//            | { "separator": true, "id" (optional) }
//   control: { "id" (> 0, unique in the panel), "name", "type", "dataType",
//              "top", "left", "width", "height", "label", "labelVisible",
//              "labelTop", "labelLeft" (default: the label stands above the control),
//              "value", "min", "max", "increment", "precision",
//              "range": "coerce" | "refuse", "mode": "normal" | "indicator" | "hot"
//              | "validate", "visible", "dimmed", "callback": "NAME",
//              "textColor", "textBgColor", "pointSize", "bold", "labelPointSize", "labelColor",
//              "onColor", "offColor", "color", "frameColor", "backColor",
//              "toolTip", "maxLength",
//              ring/list:   "items": [ { "label", "value" }, ... ]
//              text box:    "visibleLines"
//              timer:       "interval" (seconds), "enabled"
//              picture:     "image"
//              strip chart: "traces", "pointsPerScreen", "traceColors": [ colour, ... ],
//                           "xName", "yName" ("min"/"max": the y scale)
//              table:       "rows", "columns", "cellType": "numeric" | "string" (and the
//                           numeric keys "dataType", "min", "max", "range", "precision",
//                           "value" for every cell), "columnWidth", "rowHeight",
//                           "columnWidths": [..], "columnLabels": [..], "rowLabels": [..],
//                           "rowLabelsVisible", "columnLabelsVisible", "rowLabelsWidth",
//                           "columnLabelsHeight",
//                           "cells": [ { "row", "column", "rows", "columns", "cellType",
//                                        "dataType", "min", "max", "range", "precision",
//                                        "value", "mode" }, ... ]
//              "attributes": { "840": 1, ... } }
//   type:     "numeric", "string", "textMessage", "textBox", "commandButton",
//             "toggleButton", "radioButton", "checkBox", "roundLed", "squareLed",
//             "ring", "listBox", "table", "canvas", "stripChart", "picture", "timer",
//             "decoration", "progressBar"
//   dataType: "char", "unsigned char", "short", "unsigned short", "int",
//             "unsigned int", "float", "double", "string"
//   colour:   0xRRGGBB as a number, or "#RRGGBB"
// Numbered attributes are those that ui.h lists as stored.
//
// Callbacks are bound by name from the registry, which the program fills at
// start-up before it loads a panel. A name with no registered function is an
// error at load, unless it stands in the list of callbacks not yet built
// (UirPendingCallback*): such a name binds to nothing.
//
// Thread rules: every call may come from any thread. Errors are negative
// UirStatus codes; a bad argument changes nothing. The text of the last
// error of the calling thread, naming the file, panel, control and callback,
// is kept for UirGetLastError. Nothing here throws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

enum UirStatus {
    kUirOk = 0,
    kUirErrFile = -1,             // missing or unreadable file
    kUirErrSyntax = -2,           // not JSON
    kUirErrFormat = -3,           // a key of the wrong type, an unknown type or value
    kUirErrDuplicateId = -4,      // two panels, controls or menu entries with one id
    kUirErrUnknownCallback = -5,  // a bound name without a function and not pending
    kUirErrNoSuchPanel = -6,      // the file has no panel with that resource id
    kUirErrBadArgument = -7,      // null or empty name, null function
    kUirErrDuplicateName = -8,    // a name registered twice with different functions
    kUirErrWrongKind = -9,        // a control callback bound to a panel, and the like
};

// ---------------------------------------------------------------- registry

int UirRegisterControlCallback(const char *name, CtrlCallbackPtr fn);
int UirRegisterPanelCallback(const char *name, PanelCallbackPtr fn);
int UirRegisterMenuCallback(const char *name, MenuCallbackPtr fn);
// Tests: forgets every registration.
void UirClearCallbacks(void);

// The callbacks that the resource file binds and that are not built yet.
int UirPendingCallbackCount(void);
const char *UirPendingCallbackName(int index);  // null outside 0..count-1
int UirIsPendingCallback(const char *name);
// The whole list as one line ("A, B, C"), for the start-up notice.
std::string UirPendingCallbackList(void);
// Names that stand in the list yet have a function registered (the list
// must lose them); 0 when the list is honest.
int UirPendingNamesRegistered(std::vector<std::string> *names);

// ---------------------------------------------------------------- description

struct UirItem {
    std::string label;
    double num = 0;
    std::string str;
};
struct UirCells {  // a block of table cells and what they hold
    int row = 1, column = 1, rows = -1, columns = -1;  // -1: to the end
    int cellType = 0;                                  // 0: leave as is
    int dataType = 0;
    bool hasMin = false, hasMax = false;
    double min = 0, max = 0;
    int checkRange = 0;
    int precision = -1;
    int mode = 0;
    bool hasValue = false;
    double num = 0;
    std::string str;
};
struct UirAttr {
    int attribute;
    int value;
};
constexpr int kUirNoLabelPos = -1000000;
struct UirControl {
    int id = 0;
    std::string name;
    int style = 0;     // CTRL_
    int dataType = 0;  // 0: the kind's default
    int top = 0, left = 0, width = -1, height = -1;  // -1: the kind's default
    std::string label;
    bool labelVisible = true;
    int labelTop = kUirNoLabelPos, labelLeft = kUirNoLabelPos;  // default: above, at the left edge
    bool hasValue = false;
    double num = 0;
    std::string str;
    bool hasMin = false, hasMax = false;
    double min = 0, max = 0;
    double increment = 1;
    int precision = -1;
    int checkRange = 0;  // 0: default (refuse)
    int mode = 0;        // 0: default (normal)
    bool visible = true;
    bool dimmed = false;
    std::string callbackName;
    CtrlCallbackPtr callback = nullptr;  // null when unnamed or pending
    int textColor = -1, textBgColor = -1, pointSize = -1, bold = -1, labelPointSize = -1, labelColor = -1;
    int onColor = -1, offColor = -1, color = -1, frameColor = -1, backColor = -1;
    std::string toolTip;
    int maxLength = -1;
    std::vector<UirItem> items;
    int visibleLines = -1;
    double interval = 1.0;
    bool enabled = true;
    std::string image;
    int traces = 1, pointsPerScreen = 100;
    std::vector<int> traceColors;
    std::string xName, yName;
    int rows = 0, columns = 0;
    UirCells defaultCells;
    int columnWidth = -1, rowHeight = -1;
    std::vector<int> columnWidths;
    std::vector<std::string> columnLabels, rowLabels;
    int rowLabelsVisible = -1, columnLabelsVisible = -1, rowLabelsWidth = -1,
        columnLabelsHeight = -1;
    std::vector<UirCells> cells;
    std::vector<UirAttr> attributes;
};
struct UirMenuNode {
    int id = 0;
    int parent = 0;  // 0: a menu of the bar itself
    int kind = 0;    // UI_MENU_ of ui_view.h: 1 menu, 2 item, 3 separator
    std::string name, text;
    bool checked = false, dimmed = false, bold = false;
    std::string callbackName;
    MenuCallbackPtr callback = nullptr;
};
struct UirPanel {
    int id = 0;
    std::string name, title;
    int top = 0, left = 0, width = 400, height = 300;
    bool centred = false;
    int backColor = 0xF0F0F0;
    bool dimmed = false;
    std::string callbackName;
    PanelCallbackPtr callback = nullptr;
    bool hasMenuBar = false;
    std::vector<UirMenuNode> menu;  // display order, menus before their items
    std::vector<UirControl> controls;
    std::vector<UirAttr> attributes;
};

// ---------------------------------------------------------------- loading

// A relative file name lies beside the program (the folder of the running
// binary); an absolute one is taken as it is.
std::string UirResolvePath(const char *fileName);
// The panel resourceId of the file with its callbacks bound. The parsed file
// is cached until the file changes on disk.
int UirLoadPanel(const char *fileName, int resourceId, std::shared_ptr<const UirPanel> *panel);
// Checks the whole file: structure, ids, and every callback name bound.
int UirCheckFile(const char *fileName);
// Checks the text of a resource file as UirCheckFile checks a file, with no
// file and no cache; panels (may be null) gets every panel unbound.
int UirCheckText(const char *text, size_t size, std::vector<UirPanel> *panels);
// Resource ids and names of every panel in the file.
int UirListPanels(const char *fileName, std::vector<UirPanel> *panels);
// The last error of the calling thread ("" when none).
std::string UirGetLastError(void);
