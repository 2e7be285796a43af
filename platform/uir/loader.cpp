// Reading the resource file: JSON into panel descriptions, cached per file,
// with the callbacks bound by name at each load.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/ui/ui_view.h"
#include "platform/uir/uir_internal.h"

using nlohmann::json;

namespace uir {
namespace {

// One text per thread: a failing load on another thread cannot replace the message that this
// thread is about to fetch with UirGetLastError.
thread_local std::string tLastError;

// Parse failures travel as this inside the library only.
struct Fail {
    // Becomes the return value of the public call that catches it; the text goes to SetLastError.
    int code;
    std::string text;
};

// Being noreturn, it can end a function that returns a value (GetBool, ColourOf) without a dummy
// return after it. Fail does not derive from std::exception, so the public calls catch it in a
// handler of its own.
[[noreturn]] void Throw(int code, const std::string &text) { throw Fail{code, text}; }

// Shared between the cache and its users and not changed after Parse: a caller may go on reading
// it while another thread puts a newer version into the cache. Its panels carry callback names
// only; Bind fills in the pointers on copies.
struct ParsedFile {
    std::vector<UirPanel> panels;
    // Resource id to index in panels. An index stays right while the vector grows, a pointer would
    // not.
    std::map<int, size_t> byId;
};

// An entry is used only while both the modification time and the size still match the file on
// disk.
struct CacheEntry {
    long long mtimeNs = 0;
    // No file has this size, so an entry left at its defaults matches nothing.
    long long size = -1;
    std::shared_ptr<const ParsedFile> file;
};

// Guards gCache for the lookup and for the store, but is not held while a file is read and parsed.
// Two threads that miss at the same moment both parse, and the later store wins.
std::mutex gCacheMu;
// Keyed by the resolved path. An entry is replaced when its file changes and otherwise stays until
// the process ends.
std::map<std::string, CacheEntry> gCache;

// Builds the start of an error message, for example: main.uir: panel 2 key "top". With a null key
// it is the context alone.
std::string Where(const std::string &ctx, const char *key)
{
    return ctx + (key ? std::string(" key \"") + key + "\"" : std::string());
}

// The pointer refers into the JSON document and lives no longer than that. A key that is present
// with the value null is found, so the readers below report a wrong type for it instead of taking
// the default.
const json *Find(const json &obj, const char *key)
{
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The default is returned unchecked, which lets callers pass -1 for "not given". Accepts true and
// false as 1 and 0, and a number written as 5.0; 5.5 is an error.
int GetInt(const json &obj, const char *key, int dflt, const std::string &ctx)
{
    const json *v = Find(obj, key);
    if (v == nullptr) return dflt;
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (!v->is_number()) Throw(kUirErrFormat, Where(ctx, key) + ": a number is expected");
    double d = v->get<double>();
    // The range has to be tested before the cast, because converting a double that does not fit an
    // int is undefined. Both limits are exact as doubles, so INT_MAX itself passes and INT_MAX + 1
    // does not.
    if (!std::isfinite(d) || d != std::floor(d) || d < INT_MIN || d > INT_MAX)
        Throw(kUirErrFormat, Where(ctx, key) + ": an integer is expected");
    return static_cast<int>(d);
}

double GetDouble(const json &obj, const char *key, double dflt, const std::string &ctx)
{
    const json *v = Find(obj, key);
    if (v == nullptr) return dflt;
    if (!v->is_number()) Throw(kUirErrFormat, Where(ctx, key) + ": a number is expected");
    double d = v->get<double>();
    if (!std::isfinite(d)) Throw(kUirErrFormat, Where(ctx, key) + ": a finite number is expected");
    return d;
}

// Whole numbers count as well, non-zero meaning true. 1.0 is stored as a floating-point number and
// is refused.
bool GetBool(const json &obj, const char *key, bool dflt, const std::string &ctx)
{
    const json *v = Find(obj, key);
    if (v == nullptr) return dflt;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_integer()) return v->get<long long>() != 0;
    Throw(kUirErrFormat, Where(ctx, key) + ": true or false is expected");
}

std::string GetString(const json &obj, const char *key, const std::string &dflt,
                      const std::string &ctx)
{
    const json *v = Find(obj, key);
    if (v == nullptr) return dflt;
    if (!v->is_string()) Throw(kUirErrFormat, Where(ctx, key) + ": a string is expected");
    return v->get<std::string>();
}

// Takes the two notations a resource file may use; GetColour and the entries of "traceColors" both
// come through here.
int ColourOf(const json &v, const std::string &ctx)
{
    if (v.is_number_integer()) {
        long long c = v.get<long long>();
        // The upper limit is inclusive: 0x1000000, one above the largest 24-bit colour, passes as
        // a number.
        if (c < 0 || c > 0x1000000) Throw(kUirErrFormat, ctx + ": colour out of range");
        return static_cast<int>(c);
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        // Seven characters are the # and six digits: "#FF8000" gives 0xFF8000, the same as the
        // number 16744448. Short forms such as "#F80" end in the error below.
        if (s.size() == 7 && s[0] == '#') {
            char *end = nullptr;
            long c = std::strtol(s.c_str() + 1, &end, 16);
            // strtol stops at the first character it cannot use, so "#12345G" leaves end before
            // the terminator and is refused.
            if (end != nullptr && *end == '\0') return static_cast<int>(c);
        }
    }
    Throw(kUirErrFormat, ctx + ": a colour (0xRRGGBB or \"#RRGGBB\") is expected");
}

// A missing key returns dflt without the range check, so -1 can mark a colour that was not given.
int GetColour(const json &obj, const char *key, int dflt, const std::string &ctx)
{
    const json *v = Find(obj, key);
    return v == nullptr ? dflt : ColourOf(*v, Where(ctx, key));
}

// Names must match exactly, including case and the single space. The table is built on the first
// call, which C++ makes safe when several threads arrive together.
int DataTypeOf(const std::string &s, const std::string &ctx)
{
    static const std::map<std::string, int> kTypes = {
        {"char", VAL_CHAR},
        {"unsigned char", VAL_UNSIGNED_CHAR},
        {"short", VAL_SHORT_INTEGER},
        {"unsigned short", VAL_UNSIGNED_SHORT_INTEGER},
        {"int", VAL_INTEGER},
        {"unsigned int", VAL_UNSIGNED_INTEGER},
        {"float", VAL_FLOAT},
        {"double", VAL_DOUBLE},
        {"string", VAL_STRING},
    };
    auto it = kTypes.find(s);
    if (it == kTypes.end()) Throw(kUirErrFormat, ctx + ": unknown data type \"" + s + "\"");
    return it->second;
}

// The style chosen here steers the later checks: the timer interval, the default cells of a table,
// and the kind of value CheckValueKinds demands.
int StyleOf(const std::string &s, const std::string &ctx)
{
    static const std::map<std::string, int> kStyles = {
        {"numeric", CTRL_NUMERIC},         {"string", CTRL_STRING},
        {"textMessage", CTRL_TEXT_MSG},    {"textBox", CTRL_TEXT_BOX},
        {"commandButton", CTRL_COMMAND_BUTTON}, {"toggleButton", CTRL_TOGGLE_BUTTON},
        {"radioButton", CTRL_RADIO_BUTTON}, {"checkBox", CTRL_CHECK_BOX},
        {"roundLed", CTRL_ROUND_LED},      {"squareLed", CTRL_SQUARE_LED},
        {"ring", CTRL_RING},               {"listBox", CTRL_LIST_BOX},
        {"table", CTRL_TABLE},             {"canvas", CTRL_CANVAS},
        {"stripChart", CTRL_STRIP_CHART},  {"picture", CTRL_PICTURE},
        {"timer", CTRL_TIMER},             {"decoration", CTRL_DECORATION},
        {"progressBar", CTRL_PROGRESS_BAR},
    };
    auto it = kStyles.find(s);
    if (it == kStyles.end()) Throw(kUirErrFormat, ctx + ": unknown control type \"" + s + "\"");
    return it->second;
}

// A missing or empty key gives 0; a misspelt word is an error, so it cannot pass for "no range
// check".
int RangeOf(const json &obj, const std::string &ctx)
{
    std::string r = GetString(obj, "range", "", ctx);
    if (r.empty()) return 0;
    if (r == "coerce") return VAL_COERCE;
    if (r == "refuse") return VAL_IGNORE;
    Throw(kUirErrFormat, Where(ctx, "range") + ": \"coerce\" or \"refuse\" is expected");
}

// Like RangeOf: 0 when the key is missing or empty, an error for an unknown word.
int ModeOf(const json &obj, const std::string &ctx)
{
    std::string m = GetString(obj, "mode", "", ctx);
    if (m.empty()) return 0;
    if (m == "normal") return VAL_NORMAL;
    if (m == "indicator") return VAL_INDICATOR;
    if (m == "hot") return VAL_HOT;
    if (m == "validate") return VAL_VALIDATE;
    Throw(kUirErrFormat, Where(ctx, "mode") + ": unknown mode \"" + m + "\"");
}

int CellTypeOf(const json &obj, const std::string &ctx)
{
    std::string t = GetString(obj, "cellType", "", ctx);
    if (t.empty()) return 0;
    if (t == "numeric") return VAL_CELL_NUMERIC;
    if (t == "string") return VAL_CELL_STRING;
    Throw(kUirErrFormat, Where(ctx, "cellType") + ": \"numeric\" or \"string\" is expected");
}

// A value key: a number or a string, as the key holds it.
bool GetValue(const json &obj, double *num, std::string *str, const std::string &ctx)
{
    const json *v = Find(obj, "value");
    // Neither output is touched in this case. Callers keep the result as hasValue, which tells a
    // value of 0 or "" from no value.
    if (v == nullptr) return false;
    // Only one of *num and *str is written, and the result does not say which. That is why
    // CheckValueKinds later looks at the JSON again.
    if (v->is_number()) {
        *num = v->get<double>();
        if (!std::isfinite(*num)) Throw(kUirErrFormat, Where(ctx, "value") + ": not finite");
    } else if (v->is_boolean()) {
        *num = v->get<bool>() ? 1 : 0;
    } else if (v->is_string()) {
        *str = v->get<std::string>();
    } else {
        Throw(kUirErrFormat, Where(ctx, "value") + ": a number or a string is expected");
    }
    return true;
}

// JSON keys are strings, so the attribute number is written as text: {"1200": true} becomes number
// 1200 with value 1. The library keeps object keys sorted as text, so the result is in that order
// and not in file order: "1000" comes before "200".
std::vector<UirAttr> GetAttributes(const json &obj, const std::string &ctx)
{
    std::vector<UirAttr> out;
    const json *a = Find(obj, "attributes");
    if (a == nullptr) return out;
    if (!a->is_object()) Throw(kUirErrFormat, Where(ctx, "attributes") + ": an object is expected");
    for (auto it = a->begin(); it != a->end(); ++it) {
        char *end = nullptr;
        long n = std::strtol(it.key().c_str(), &end, 10);
        // An empty key reads as 0 and fails n <= 0, "12a" leaves end on the a, and a number too
        // long for strtol comes back as its largest value, above INT_MAX.
        if (end == nullptr || *end != '\0' || n <= 0 || n > INT_MAX)
            Throw(kUirErrFormat, Where(ctx, "attributes") + ": \"" + it.key() +
                                     "\" is not an attribute number");
        if (!it->is_number_integer() && !it->is_boolean())
            Throw(kUirErrFormat, Where(ctx, "attributes") + ": value of " + it.key() +
                                     " must be an integer");
        out.push_back({static_cast<int>(n),
                       it->is_boolean() ? (it->get<bool>() ? 1 : 0)
                                        : static_cast<int>(it->get<long long>())});
    }
    return out;
}

// Serves both a table's default cells, read from the control's own object, and the entries of
// "cells". It leaves the block's position and extent alone; ParseControl sets those.
void ParseCells(const json &obj, UirCells *c, const std::string &ctx)
{
    c->cellType = CellTypeOf(obj, ctx);
    // Without the key the field keeps the initial value from UirCells.
    if (Find(obj, "dataType")) c->dataType = DataTypeOf(GetString(obj, "dataType", "", ctx), ctx);
    // The flag is needed because 0 is a valid limit: min 0 and no min must stay different.
    if (Find(obj, "min")) { c->hasMin = true; c->min = GetDouble(obj, "min", 0, ctx); }
    if (Find(obj, "max")) { c->hasMax = true; c->max = GetDouble(obj, "max", 0, ctx); }
    c->checkRange = RangeOf(obj, ctx);
    c->precision = GetInt(obj, "precision", -1, ctx);
    c->mode = ModeOf(obj, ctx);
    c->hasValue = GetValue(obj, &c->num, &c->str, ctx);
}

// A missing key gives an empty list, the same as an empty array. One entry that is not a string
// fails the whole load.
std::vector<std::string> GetStrings(const json &obj, const char *key, const std::string &ctx)
{
    std::vector<std::string> out;
    const json *a = Find(obj, key);
    if (a == nullptr) return out;
    if (!a->is_array()) Throw(kUirErrFormat, Where(ctx, key) + ": an array is expected");
    for (const json &e : *a) {
        if (!e.is_string()) Throw(kUirErrFormat, Where(ctx, key) + ": strings are expected");
        out.push_back(e.get<std::string>());
    }
    return out;
}

// The value and the items must be of the kind the control holds.
void CheckValueKinds(const json &c, const UirControl &d, const std::string &ctx)
{
    // Rings and list boxes can hold either kind; their dataType decides, while for the other
    // styles the style itself does.
    bool list = d.style == CTRL_RING || d.style == CTRL_LIST_BOX;
    bool textKind = d.style == CTRL_STRING || d.style == CTRL_TEXT_MSG || d.style == CTRL_TEXT_BOX;
    // A dataType of 0 counts as not given and is accepted.
    if (textKind && d.dataType != 0 && d.dataType != VAL_STRING)
        Throw(kUirErrFormat, ctx + ": a text control holds strings");
    if (!textKind && !list && d.dataType == VAL_STRING)
        Throw(kUirErrFormat, ctx + ": only text controls and rings hold strings");
    // A ring without a dataType therefore needs numbers, and one with "string" needs strings, for
    // its own value and for each item.
    bool wantString = textKind || (list && d.dataType == VAL_STRING);
    const json *v = Find(c, "value");
    // A table is exempt: its "value" belongs to the default cells, which may be text or numeric.
    if (v != nullptr && d.style != CTRL_TABLE && v->is_string() != wantString)
        Throw(kUirErrFormat, Where(ctx, "value") + (wantString ? ": a string is expected" : ": a number is expected"));
    // ParseControl has already made sure that items is an array of objects that each have a value,
    // so this must run after it.
    if (const json *items = Find(c, "items"))
        for (const json &it : *items) {
            const json *iv = Find(it, "value");
            if (iv != nullptr && iv->is_string() != wantString)
                Throw(kUirErrFormat, Where(ctx, "items") + (wantString ? ": string values are expected"
                                                                      : ": numeric values are expected"));
        }
}

// Reads the keys in a fixed order and stops at the first error. Most keys are read and checked
// whatever the style, so a wrong "traces" fails even on a button. Optional sizes, colours and
// flags use -1 for "not given".
UirControl ParseControl(const json &c, const std::string &pctx)
{
    if (!c.is_object()) Throw(kUirErrFormat, pctx + ": a control must be an object");
    UirControl d;
    // A missing id reads as 0 and is refused just below, with "control 0" in the message.
    d.id = GetInt(c, "id", 0, pctx);
    std::string ctx = pctx + ", control " + std::to_string(d.id);
    if (d.id <= 0) Throw(kUirErrFormat, ctx + ": \"id\" must be a positive integer");
    d.name = GetString(c, "name", "", ctx);
    // From here on messages name the control too, for example: main.uir: panel 1 (MAIN), control 3
    // (START).
    if (!d.name.empty()) ctx += " (" + d.name + ")";
    // Tested separately, since StyleOf would otherwise report an unknown control type "".
    if (!Find(c, "type")) Throw(kUirErrFormat, ctx + ": \"type\" is missing");
    d.style = StyleOf(GetString(c, "type", "", ctx), ctx);
    if (Find(c, "dataType")) d.dataType = DataTypeOf(GetString(c, "dataType", "", ctx), ctx);
    d.top = GetInt(c, "top", 0, ctx);
    d.left = GetInt(c, "left", 0, ctx);
    d.width = GetInt(c, "width", -1, ctx);
    d.height = GetInt(c, "height", -1, ctx);
    d.label = GetString(c, "label", "", ctx);
    d.labelVisible = GetBool(c, "labelVisible", true, ctx);
    // Set only when the key exists: 0 is a real position, so it cannot stand for "not given".
    if (Find(c, "labelTop")) d.labelTop = GetInt(c, "labelTop", 0, ctx);
    if (Find(c, "labelLeft")) d.labelLeft = GetInt(c, "labelLeft", 0, ctx);
    d.hasValue = GetValue(c, &d.num, &d.str, ctx);
    if (Find(c, "min")) { d.hasMin = true; d.min = GetDouble(c, "min", 0, ctx); }
    if (Find(c, "max")) { d.hasMax = true; d.max = GetDouble(c, "max", 0, ctx); }
    d.increment = GetDouble(c, "increment", 1, ctx);
    d.precision = GetInt(c, "precision", -1, ctx);
    d.checkRange = RangeOf(c, ctx);
    d.mode = ModeOf(c, ctx);
    d.visible = GetBool(c, "visible", true, ctx);
    d.dimmed = GetBool(c, "dimmed", false, ctx);
    d.callbackName = GetString(c, "callback", "", ctx);
    d.textColor = GetColour(c, "textColor", -1, ctx);
    d.textBgColor = GetColour(c, "textBgColor", -1, ctx);
    d.pointSize = GetInt(c, "pointSize", -1, ctx);
    // Three states: 1 bold, 0 not bold, -1 not given.
    d.bold = Find(c, "bold") ? (GetBool(c, "bold", false, ctx) ? 1 : 0) : -1;
    d.labelPointSize = GetInt(c, "labelPointSize", -1, ctx);
    d.labelColor = GetColour(c, "labelColor", -1, ctx);
    d.onColor = GetColour(c, "onColor", -1, ctx);
    d.offColor = GetColour(c, "offColor", -1, ctx);
    d.color = GetColour(c, "color", -1, ctx);
    d.frameColor = GetColour(c, "frameColor", -1, ctx);
    d.backColor = GetColour(c, "backColor", -1, ctx);
    d.toolTip = GetString(c, "toolTip", "", ctx);
    d.maxLength = GetInt(c, "maxLength", -1, ctx);
    if (const json *items = Find(c, "items")) {
        if (!items->is_array()) Throw(kUirErrFormat, Where(ctx, "items") + ": an array is expected");
        for (const json &it : *items) {
            if (!it.is_object()) Throw(kUirErrFormat, Where(ctx, "items") + ": objects expected");
            UirItem item;
            item.label = GetString(it, "label", "", ctx);
            // An item without a value is refused, while one without a label is accepted with an
            // empty label.
            if (!GetValue(it, &item.num, &item.str, ctx + " item \"" + item.label + "\""))
                Throw(kUirErrFormat, ctx + ": item \"" + item.label + "\" has no value");
            d.items.push_back(item);
        }
    }
    d.visibleLines = GetInt(c, "visibleLines", -1, ctx);
    d.interval = GetDouble(c, "interval", 1.0, ctx);
    // Only timers are held to this; the default of 1.0 passes, so a timer may leave the key out.
    if (d.style == CTRL_TIMER && !(d.interval > 0))
        Throw(kUirErrFormat, Where(ctx, "interval") + ": must be above 0");
    d.enabled = GetBool(c, "enabled", true, ctx);
    d.image = GetString(c, "image", "", ctx);
    d.traces = GetInt(c, "traces", 1, ctx);
    d.pointsPerScreen = GetInt(c, "pointsPerScreen", 100, ctx);
    // Applies to each style, but the defaults 1 and 100 are within the limits, so controls that
    // omit the keys are not affected.
    if (d.traces < 1 || d.traces > 64) Throw(kUirErrFormat, Where(ctx, "traces") + ": 1 to 64");
    if (d.pointsPerScreen < 1 || d.pointsPerScreen > 100000)
        Throw(kUirErrFormat, Where(ctx, "pointsPerScreen") + ": 1 to 100000");
    if (const json *tc = Find(c, "traceColors")) {
        if (!tc->is_array()) Throw(kUirErrFormat, Where(ctx, "traceColors") + ": an array");
        for (const json &e : *tc) d.traceColors.push_back(ColourOf(e, Where(ctx, "traceColors")));
    }
    d.xName = GetString(c, "xName", "", ctx);
    d.yName = GetString(c, "yName", "", ctx);
    d.rows = GetInt(c, "rows", 0, ctx);
    d.columns = GetInt(c, "columns", 0, ctx);
    // Bounds a table to 10000 by 1000, ten million cells. 0 is allowed, which is also what
    // controls without these keys get.
    if (d.rows < 0 || d.rows > 10000 || d.columns < 0 || d.columns > 1000)
        Throw(kUirErrFormat, ctx + ": rows or columns out of range");
    // A table's own keys double as the description of its default cells, so "min", "max",
    // "precision", "mode" and "value" end up both in d and in defaultCells.
    if (d.style == CTRL_TABLE) ParseCells(c, &d.defaultCells, ctx);
    d.columnWidth = GetInt(c, "columnWidth", -1, ctx);
    d.rowHeight = GetInt(c, "rowHeight", -1, ctx);
    if (const json *cw = Find(c, "columnWidths")) {
        if (!cw->is_array()) Throw(kUirErrFormat, Where(ctx, "columnWidths") + ": an array");
        for (const json &e : *cw) {
            // Stricter than GetInt: 80.0 is refused here, as are true and false.
            if (!e.is_number_integer()) Throw(kUirErrFormat, Where(ctx, "columnWidths") + ": integers");
            d.columnWidths.push_back(static_cast<int>(e.get<long long>()));
        }
    }
    d.columnLabels = GetStrings(c, "columnLabels", ctx);
    d.rowLabels = GetStrings(c, "rowLabels", ctx);
    // Three states again, so that "not given" (-1) can be told from an explicit false (0).
    d.rowLabelsVisible = Find(c, "rowLabelsVisible") ? GetBool(c, "rowLabelsVisible", true, ctx) : -1;
    d.columnLabelsVisible =
        Find(c, "columnLabelsVisible") ? GetBool(c, "columnLabelsVisible", true, ctx) : -1;
    d.rowLabelsWidth = GetInt(c, "rowLabelsWidth", -1, ctx);
    d.columnLabelsHeight = GetInt(c, "columnLabelsHeight", -1, ctx);
    if (const json *cells = Find(c, "cells")) {
        if (!cells->is_array()) Throw(kUirErrFormat, Where(ctx, "cells") + ": an array");
        for (const json &e : *cells) {
            if (!e.is_object()) Throw(kUirErrFormat, Where(ctx, "cells") + ": objects expected");
            // Describes rows by columns cells starting at (row, column). With the defaults an
            // entry is the single cell at row 1, column 1. Blocks keep their file order.
            UirCells block;
            block.row = GetInt(e, "row", 1, ctx);
            block.column = GetInt(e, "column", 1, ctx);
            block.rows = GetInt(e, "rows", 1, ctx);
            block.columns = GetInt(e, "columns", 1, ctx);
            ParseCells(e, &block, ctx + " cells");
            d.cells.push_back(block);
        }
    }
    d.attributes = GetAttributes(c, ctx);
    // Comes last because it relies on the style, the data type and the already checked items.
    CheckValueKinds(c, d, ctx);
    return d;
}

// Flattens the menu tree depth first, each menu before its entries and tied to them by parent. A
// menu 1 holding items 2 and 3 gives (id 1, parent 0), (2, 1), (3, 1).
void ParseMenu(const json &m, int parent, std::vector<UirMenuNode> *out, const std::string &ctx)
{
    if (!m.is_object()) Throw(kUirErrFormat, ctx + ": a menu entry must be an object");
    UirMenuNode n;
    n.parent = parent;
    n.id = GetInt(m, "id", 0, ctx);
    // Handled before the general id check because a separator may lack an id. It then keeps 0, and
    // ParsePanel numbers it.
    if (GetBool(m, "separator", false, ctx)) {
        n.kind = UI_MENU_SEPARATOR;
        if (n.id < 0) Throw(kUirErrFormat, ctx + ": a separator's id must be positive");
        out->push_back(n);
        return;
    }
    if (n.id <= 0) Throw(kUirErrFormat, ctx + ": a menu entry needs a positive \"id\"");
    std::string ectx = ctx + ", menu entry " + std::to_string(n.id);
    n.name = GetString(m, "name", "", ectx);
    n.text = GetString(m, "text", "", ectx);
    n.dimmed = GetBool(m, "dimmed", false, ectx);
    const json *items = Find(m, "items");
    // The presence of "items" makes the entry a menu, even with an empty array. "checked", "bold"
    // and "callback" are not read for a menu.
    if (items != nullptr) {
        n.kind = UI_MENU_MENU;
        if (!items->is_array()) Throw(kUirErrFormat, Where(ectx, "items") + ": an array");
        // Must precede the recursion, so that a parent stands before its children in the list.
        out->push_back(n);
        for (const json &e : *items) ParseMenu(e, n.id, out, ectx);
        return;
    }
    n.kind = UI_MENU_ITEM;
    n.checked = GetBool(m, "checked", false, ectx);
    n.bold = GetBool(m, "bold", false, ectx);
    n.callbackName = GetString(m, "callback", "", ectx);
    out->push_back(n);
}

// Works like ParseControl: the id comes first, then the name joins the context for later messages.
// Callbacks stay names here.
UirPanel ParsePanel(const json &p, const std::string &fctx)
{
    if (!p.is_object()) Throw(kUirErrFormat, fctx + ": a panel must be an object");
    UirPanel d;
    d.id = GetInt(p, "id", 0, fctx);
    std::string ctx = fctx + ": panel " + std::to_string(d.id);
    if (d.id <= 0) Throw(kUirErrFormat, ctx + ": \"id\" must be a positive integer");
    d.name = GetString(p, "name", "", ctx);
    if (!d.name.empty()) ctx += " (" + d.name + ")";
    d.title = GetString(p, "title", "", ctx);
    d.top = GetInt(p, "top", 0, ctx);
    d.left = GetInt(p, "left", 0, ctx);
    d.width = GetInt(p, "width", 400, ctx);
    d.height = GetInt(p, "height", 300, ctx);
    // Unlike for a control, -1 does not mean "not given" here; a missing size has already become
    // 400 or 300.
    if (d.width < 0 || d.height < 0) Throw(kUirErrFormat, ctx + ": negative size");
    d.centred = GetBool(p, "centred", false, ctx);
    d.backColor = GetColour(p, "backColor", 0xF0F0F0, ctx);
    d.dimmed = GetBool(p, "dimmed", false, ctx);
    d.callbackName = GetString(p, "callback", "", ctx);
    d.attributes = GetAttributes(p, ctx);
    if (const json *mb = Find(p, "menuBar")) {
        if (!mb->is_object()) Throw(kUirErrFormat, Where(ctx, "menuBar") + ": an object");
        // Set even when "menus" is missing or empty: such a panel has a menu bar without entries.
        d.hasMenuBar = true;
        const json *menus = Find(*mb, "menus");
        if (menus != nullptr) {
            if (!menus->is_array()) Throw(kUirErrFormat, ctx + ": \"menus\" must be an array");
            for (const json &m : *menus) ParseMenu(m, 0, &d.menu, ctx + " menu bar");
        }
        // Ids must be unique across the whole bar, submenus included. The first pass collects the
        // given ids and their maximum, and only then does the second number the separators, so a
        // new id cannot meet one that appears later. Ids 1, 0, 5, 0 become 1, 6, 5, 7.
        std::set<int> ids;
        int maxId = 0;
        for (const UirMenuNode &n : d.menu) {
            // Several separators without an id are not duplicates of each other.
            if (n.id == 0) continue;
            if (!ids.insert(n.id).second)
                Throw(kUirErrDuplicateId, ctx + ": menu id " + std::to_string(n.id) + " twice");
            maxId = std::max(maxId, n.id);
        }
        for (UirMenuNode &n : d.menu)
            if (n.id == 0) n.id = ++maxId;  // separators without an id of their own
    }
    if (const json *cs = Find(p, "controls")) {
        if (!cs->is_array()) Throw(kUirErrFormat, ctx + ": \"controls\" must be an array");
        // Control ids need to be unique within one panel only; another panel may use the same
        // ones.
        std::set<int> ids;
        for (const json &c : *cs) {
            UirControl ctl = ParseControl(c, ctx);
            if (!ids.insert(ctl.id).second)
                Throw(kUirErrDuplicateId, ctx + ": control id " + std::to_string(ctl.id) + " twice");
            d.controls.push_back(std::move(ctl));
        }
    }
    return d;
}

// Turns text into panels without touching the cache or the callbacks, so Get and UirCheckText can
// share it. The result holds copies of what it needs, and the JSON document is gone on return.
std::shared_ptr<const ParsedFile> Parse(const std::string &text, const std::string &fileName)
{
    // The false turns off the parser's exceptions. A syntax error gives a discarded value instead
    // and is reported as kUirErrSyntax; as an exception it would reach the general handler and
    // come out as kUirErrFormat.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) Throw(kUirErrSyntax, fileName + ": not a JSON document");
    if (!doc.is_object()) Throw(kUirErrFormat, fileName + ": the document must be an object");
    const json *panels = Find(doc, "panels");
    if (panels == nullptr || !panels->is_array())
        Throw(kUirErrFormat, fileName + ": \"panels\" must be an array");
    auto file = std::make_shared<ParsedFile>();
    for (const json &p : *panels) {
        UirPanel d = ParsePanel(p, fileName);
        if (file->byId.count(d.id) != 0)
            Throw(kUirErrDuplicateId, fileName + ": panel id " + std::to_string(d.id) + " twice");
        // The size before push_back is the index the panel is about to get.
        file->byId[d.id] = file->panels.size();
        file->panels.push_back(std::move(d));
    }
    return file;
}

// Shortens the name for messages: /opt/app/main.uir gives main.uir, and a name without a slash is
// returned whole.
std::string BaseName(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The parsed file, from the cache while the file is unchanged on disk.
std::shared_ptr<const ParsedFile> Get(const char *fileName)
{
    if (fileName == nullptr || fileName[0] == '\0') Throw(kUirErrBadArgument, "no file name");
    // The resolved path is also the cache key, so a relative name and the matching absolute path
    // share one entry when they resolve to the same text.
    std::string path = UirResolvePath(fileName);
    std::string shown = BaseName(path);
    // The file is examined on each call, a cache hit included; that is how an edited file is
    // noticed while the program runs.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        Throw(kUirErrFile, shown + ": " + std::strerror(errno) + " (" + path + ")");
    // Refuses directories, devices and pipes before they are opened.
    if (!S_ISREG(st.st_mode)) Throw(kUirErrFile, shown + ": not a regular file (" + path + ")");
    // Nanoseconds since the epoch, so two saves within the same second can still be told apart:
    // 1.5 s is 1500000000.
    long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    {
        // The lock ends with this block, before the slow reading and parsing.
        std::lock_guard<std::mutex> lock(gCacheMu);
        auto it = gCache.find(path);
        if (it != gCache.end() && it->second.mtimeNs == mtime && it->second.size == st.st_size)
            return it->second.file;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) Throw(kUirErrFile, shown + ": cannot be read (" + path + ")");
    std::ostringstream buf;
    // An empty file sets the fail state of buf, not of in. It passes the check below as empty
    // text, and Parse then reports it as a syntax error.
    buf << in.rdbuf();
    if (in.bad()) Throw(kUirErrFile, shown + ": read error (" + path + ")");
    // When this throws, nothing is stored, so a broken file is read again at the next call.
    std::shared_ptr<const ParsedFile> file = Parse(buf.str(), shown);
    std::lock_guard<std::mutex> lock(gCacheMu);
    // Stored with the time and size taken before the reading. If the file is written to after
    // that, its new time no longer matches and the next call reads it again.
    gCache[path] = CacheEntry{mtime, static_cast<long long>(st.st_size), file};
    return file;
}

// Looks up one name and checks that it is of the wanted kind. *out is cleared first, so a caller
// can reuse one Bound for many names without keeping an earlier result.
void BindName(const std::string &name, CallbackKind want, const std::string &ctx, Bound *out)
{
    *out = Bound{};
    // No name means no callback, which is not an error.
    if (name.empty()) return;
    Bound b = Lookup(name);
    if (b.kind == kKindNone) {
        // A name that Lookup does not find but that is listed as pending is accepted and left
        // unbound.
        if (UirIsPendingCallback(name.c_str())) return;
        Throw(kUirErrUnknownCallback, ctx + ": unknown callback \"" + name + "\"");
    }
    if (b.kind != want) {
        // Indexed by the CallbackKind values, so these texts must keep the order of that
        // enumeration.
        static const char *kKinds[] = {"", "control", "panel", "menu"};
        Throw(kUirErrWrongKind, ctx + ": callback \"" + name + "\" is a " + kKinds[b.kind] +
                                    " callback, bound as a " + kKinds[want] + " callback");
    }
    *out = b;
}

// Writes into the panel passed in, which has to be a private copy: the cached panels are shared.
// The first name that fails stops it by throwing, with the rest still unbound.
void Bind(UirPanel *p, const std::string &fileName)
{
    std::string ctx = fileName + ": panel " + std::to_string(p->id) +
                      (p->name.empty() ? "" : " (" + p->name + ")");
    Bound b;
    BindName(p->callbackName, kKindPanel, ctx, &b);
    p->callback = b.panel;
    for (UirMenuNode &n : p->menu) {
        // ParseMenu stores a callback name for items only, so menus and separators have nothing to
        // bind.
        if (n.kind != UI_MENU_ITEM) continue;
        BindName(n.callbackName, kKindMenu,
                 ctx + ", menu item " + std::to_string(n.id) + (n.name.empty() ? "" : " (" + n.name + ")"),
                 &b);
        n.callback = b.menu;
    }
    for (UirControl &c : p->controls) {
        BindName(c.callbackName, kKindControl,
                 ctx + ", control " + std::to_string(c.id) + (c.name.empty() ? "" : " (" + c.name + ")"),
                 &b);
        c.callback = b.control;
    }
}

}  // namespace

// Replaces the text of the calling thread; successful calls pass "" to clear an older message.
void SetLastError(const std::string &text) { tLastError = text; }

}  // namespace uir

using namespace uir;

// A relative name is taken from the folder of the running program, not from the current directory.
// With the program at /opt/app/bin/tool, main.uir becomes /opt/app/bin/main.uir. A null name gives
// an empty string.
std::string UirResolvePath(const char *fileName)
{
    if (fileName == nullptr) return std::string();
    if (fileName[0] == '/') return fileName;
    char exe[PATH_MAX];
    // readlink adds no terminator, so one byte is kept free for the one written below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Without a usable link the name is returned as given, and the system then takes it from the
    // current directory.
    if (n <= 0) return fileName;
    exe[n] = '\0';
    char *slash = std::strrchr(exe, '/');
    if (slash == nullptr) return fileName;
    // Cuts behind the last slash, so the name can be appended directly.
    slash[1] = '\0';
    return std::string(exe) + fileName;
}

// Finds the panel in the cached file and hands out a bound copy of its own. On failure *panel is
// left as it was and the last error says why.
int UirLoadPanel(const char *fileName, int resourceId, std::shared_ptr<const UirPanel> *panel)
{
    if (panel == nullptr) {
        SetLastError("no output for the panel");
        return kUirErrBadArgument;
    }
    try {
        std::shared_ptr<const ParsedFile> file = Get(fileName);
        std::string shown = BaseName(UirResolvePath(fileName));
        auto it = file->byId.find(resourceId);
        if (it == file->byId.end())
            Throw(kUirErrNoSuchPanel, shown + ": no panel with resource id " + std::to_string(resourceId));
        // A copy is needed because the cached panel is const and shared. It also means that names
        // are looked up anew at each load, so callbacks registered since the last load are found.
        auto copy = std::make_shared<UirPanel>(file->panels[it->second]);
        Bind(copy.get(), shown);
        *panel = copy;
        SetLastError("");
        return kUirOk;
    } catch (const Fail &f) {
        SetLastError(f.text);
        return f.code;
    } catch (const std::exception &e) {
        // Exceptions from the standard and JSON libraries, running out of memory included, end
        // here as a format error instead of leaving the call.
        SetLastError(std::string("resource file: ") + e.what());
        return kUirErrFormat;
    }
}

namespace {

// Binds every panel of a parsed file (parse: the parsed file, shown: its
// name in messages); the result code, the last error set.
int CheckParsed(const std::function<std::shared_ptr<const ParsedFile>(std::string *shown)> &parse,
                std::vector<UirPanel> *panels)
{
    // Stops at the first panel that fails, so one run reports one error.
    try {
        std::string shown;
        std::shared_ptr<const ParsedFile> file = parse(&shown);
        for (const UirPanel &p : file->panels) {
            // The bound copy is thrown away; only whether Bind throws matters.
            UirPanel copy = p;
            Bind(&copy, shown);
        }
        // Filled only after each panel has bound, and from the parsed file, so the callbacks in it
        // are still names.
        if (panels != nullptr) *panels = file->panels;
        SetLastError("");
        return kUirOk;
    } catch (const Fail &f) {
        SetLastError(f.text);
        return f.code;
    } catch (const std::exception &e) {
        SetLastError(std::string("resource file: ") + e.what());
        return kUirErrFormat;
    }
}

}  // namespace

// Reads through the cache like a load does, but the binding is checked each time: a callback
// registered after a failed check is found by the next one, even if the file did not change.
int UirCheckFile(const char *fileName)
{
    return CheckParsed(
        [fileName](std::string *shown) {
            // Runs inside CheckParsed's try block, so failures to find or read the file become
            // result codes there.
            std::shared_ptr<const ParsedFile> file = Get(fileName);
            *shown = BaseName(UirResolvePath(fileName));
            return file;
        },
        nullptr);
}

int UirCheckText(const char *text, size_t size, std::vector<UirPanel> *panels)
{
    // Null with size 0 passes as empty text and is then refused by Parse as a syntax error.
    if (text == nullptr && size > 0) {
        SetLastError("no text");
        return kUirErrBadArgument;
    }
    return CheckParsed(
        [text, size](std::string *shown) {
            *shown = "resource text";
            // The length is given explicitly, so the caller's text needs no terminator. The text
            // is not cached.
            return Parse(std::string(text ? text : "", size), *shown);
        },
        panels);
}

// Does not bind, so the panels can be listed even when their callbacks are unknown to this
// program. The caller gets its own copies.
int UirListPanels(const char *fileName, std::vector<UirPanel> *panels)
{
    if (panels == nullptr) return kUirErrBadArgument;
    try {
        std::shared_ptr<const ParsedFile> file = Get(fileName);
        *panels = file->panels;
        SetLastError("");
        return kUirOk;
    } catch (const Fail &f) {
        SetLastError(f.text);
        return f.code;
    } catch (const std::exception &e) {
        SetLastError(std::string("resource file: ") + e.what());
        return kUirErrFormat;
    }
}

// Returned as a copy, so the text stays valid after later calls change the stored one.
std::string UirGetLastError(void) { return tLastError; }
