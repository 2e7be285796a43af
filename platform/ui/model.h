// Inside the user-interface model: the records and the helpers that the
// files of platform/ui share. Every function here expects the model's lock
// to be held unless it says otherwise.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/ui_test_driver.h"
#include "platform/ui/ui_view.h"

namespace ui {

using Clock = std::chrono::steady_clock;

struct AV;
struct AO;

// Attributes that the model knows by number only: stored and read back.
bool IsStoredControlAttr(int attribute);
bool IsStoredCellAttr(int attribute);
bool IsStoredPanelAttr(int attribute);

struct StoredAttrs {
    std::vector<std::pair<int, int>> v;
    bool Get(int attribute, int *value) const;
    void Set(int attribute, int value);
};

struct Item {
    std::string label;
    double num = 0;
    std::string str;
};

// A numeric or string value with its type, range and range check; used by
// numeric controls and table cells alike.
struct Value {
    int dataType = VAL_INTEGER;
    double num = 0;
    std::string str;
    double min = 0, max = 0;  // set from the data type unless narrowed
    int checkRange = VAL_IGNORE;
    int precision = 0;
    double incr = 1;
};

struct Cell {
    int type = VAL_CELL_NUMERIC;
    Value v;
    int textColor = VAL_BLACK;
    int bgColor = VAL_WHITE;
    int pointSize = 10;
    int bold = 0;
    int mode = VAL_NORMAL;
    int dimmed = 0;
    StoredAttrs extra;
};

struct RowCol {
    int size = 0;  // row height or column width
    std::string label;
    int useLabel = 0;
    StoredAttrs extra;
};

struct TableData {
    int rows = 0, cols = 0;
    std::vector<Cell> cells;  // row-major, rows * cols
    std::vector<RowCol> rowInfo, colInfo;
    Point active{1, 1};
    Rect selection{0, 0, 0, 0};
    int rowLabelsVisible = 1, colLabelsVisible = 1;
    int rowLabelsWidth = 40, colLabelsHeight = 20;
    int numVisibleRows = 0, numVisibleCols = 0;
    int defaultRowHeight = 20, defaultColWidth = 60;
    Cell &At(int row, int col) { return cells[static_cast<size_t>((row - 1) * cols + (col - 1))]; }
};

struct CanvasData {
    std::vector<UiCanvasOp> ops;
    int penColor = VAL_BLACK, fillColor = VAL_BLACK, penWidth = 1, penStyle = VAL_SOLID,
        penMode = VAL_COPY_MODE;
};

struct StripData {
    int traces = 1;
    int pointsPerScreen = 100;
    std::vector<std::deque<double>> points;
    std::vector<int> colors, visible;
    std::string xName, yName;
};

struct CtrlMenuItem {
    int id = 0;
    std::string label;
    bool separator = false;
    bool hidden = false;
    CtrlMenuCallbackPtr cb = nullptr;
    void *data = nullptr;
};

struct TabPage {
    int panel = 0;
    int row = 1;
    int visible = 1, dimmed = 0;
    std::string label;
    int color = 0;
};

struct TabData {
    std::vector<TabPage> pages;
    int active = 0;  // page panel handle, 0 when none
    int dimmed = 0;
    int rowOffset = 0;
    std::string labelFont;
};

struct Control {
    int id = 0;
    int style = 0;
    std::string constName;
    int top = 0, left = 0, width = 0, height = 0;
    int visible = 1, dimmed = 0, mode = VAL_NORMAL;
    // label
    std::string label;
    int labelVisible = 1, labelTop = 0, labelLeft = 0, labelPointSize = 10, labelBold = 0;
    int labelColor = VAL_BLACK;
    std::string labelFont = VAL_DIALOG_META_FONT;
    int labelWidth = 0, labelHeight = 0;
    // value (numeric kinds, binary kinds, rings, string kinds)
    Value v;
    double dfltNum = 0;
    std::string dfltStr;
    int maxEntry = -1;
    // look
    int textColor = VAL_BLACK, textBgColor = VAL_WHITE, pointSize = 10, bold = 0;
    std::string textFont = VAL_DIALOG_META_FONT;
    int onColor = VAL_GREEN, offColor = 0x404040, buttonColor = VAL_LT_GRAY,
        frameColor = VAL_LT_GRAY, backColor = VAL_WHITE;
    int sizeToText = 0;
    std::string toolTip;
    int toolTipEnabled = 1;
    // callback
    CtrlCallbackPtr cb = nullptr;
    void *cbData = nullptr;
    std::string cbName;
    // rings and lists
    std::vector<Item> items;
    int index = -1;
    // text box
    std::vector<std::string> lines;
    int firstVisible = 0, visibleLines = 5;
    // timer
    double interval = 1.0;
    int enabled = 0;
    Clock::time_point due{};
    bool tickPending = false;
    // picture
    std::string image;
    // extended mouse events
    int extMouse = 0;
    double minPeriod = 0;
    Clock::time_point lastMove{};
    // context menu
    std::vector<CtrlMenuItem> menu;
    int nextMenuId = 1;
    // kind-specific
    std::unique_ptr<TableData> table;
    std::unique_ptr<CanvasData> canvas;
    std::unique_ptr<StripData> strip;
    std::unique_ptr<TabData> tab;
    StoredAttrs extra;
    bool dirty = false;
};

struct Panel {
    int handle = 0;
    int parent = 0;
    int resId = 0;
    std::string constName;
    std::string title;
    int top = 0, left = 0, width = 400, height = 300;
    int backColor = 0xF0F0F0;
    int visible = 0, dimmed = 0;
    PanelCallbackPtr cb = nullptr;
    void *cbData = nullptr;
    std::string cbName;
    int menuBar = 0;
    int tabCtrl = 0;  // id of the tab control on the parent that shows this page; 0: none
    std::vector<int> children;
    std::vector<std::unique_ptr<Control>> ctrls;  // indexed by control id
    std::vector<int> order;                       // ids in creation order
    int nextId = 1;
    int activeCtrl = 0;
    StoredAttrs extra;
    bool dirty = false;
};

struct MenuNode {
    int id = 0;
    int parent = 0;
    int kind = UI_MENU_ITEM;
    std::string name, text;
    int checked = 0, dimmed = 0, bold = 0;
    bool removed = false;
    MenuCallbackPtr cb = nullptr;
    void *data = nullptr;
};

struct MenuBar {
    int handle = 0;
    int panel = 0;
    int dimmed = 0;  // item 0: the whole bar
    std::vector<MenuNode> nodes;
    bool dirty = false;
    MenuNode *Find(int id);
};

struct Event {
    enum Kind { kCtrl, kPanel, kMenu, kCtrlMenu, kMain, kDeferred, kTick, kToggle };
    Kind kind = kCtrl;
    int handle = 0;  // panel or menu bar
    int id = 0;      // control or menu item
    int item = 0;    // context-menu item
    int event = 0, e1 = 0, e2 = 0;
    DeferredCallbackPtr fn = nullptr;
    void *data = nullptr;
};

struct Font {
    std::string base;
    int pointSize = 10, bold = 0, italic = 0, underline = 0, strikeout = 0;
};

struct WaitingPopup {
    const UiPopupRequest *request = nullptr;
    UiPopupReply *reply = nullptr;
    bool done = false;
};

struct Model {
    std::recursive_mutex mu;
    std::vector<std::unique_ptr<Panel>> panels;  // indexed by handle
    std::vector<std::unique_ptr<MenuBar>> bars;  // indexed by handle
    int nextHandle = 1;                          // shared by panels and menu bars
    std::vector<int> panelOrder;                 // live panels in creation order
    std::deque<Event> queue;
    std::vector<std::pair<int, int>> timers;     // (panel, control) of timer controls
    std::vector<int> popups;                     // modal pop-up stack, bottom first
    int activePanel = 0;
    MainCallbackPtr mainCb = nullptr;
    void *mainData = nullptr;
    int mainIdle = 0;
    std::map<std::string, Font> fonts;
    std::map<int, int> systemAttrs, popupAttrs;
    int sleepPolicy = 0;
    int waitCursor = 0;
    int monitorWidth = 1024, monitorHeight = 768;
    // view
    bool viewOn = false;
    UiViewHooks hooks{};
    std::vector<UiChange> changes;
    bool overflow = false;
    bool globalDirty = false;
    UiPopupResponder responder = nullptr;
    void *responderCtx = nullptr;
    std::atomic<bool> noInteraction{false};  // UiEndInteraction: nobody answers
    // loop
    std::atomic<std::thread::id> uiThread{};
    std::atomic<bool> quit{false};
    std::atomic<int> quitCode{0};
    bool running = false;
    // carried-over pop-ups
    std::mutex popMu;
    std::condition_variable popCv;
    std::deque<WaitingPopup *> waiting;
    std::atomic<int> waitingCount{0};
    uint64_t popGeneration = 0;  // bumped by reset: answers every waiter as cancelled
    // waking the user-interface thread
    std::mutex waitMu;
    std::condition_variable waitCv;
    uint64_t wakeSeq = 0;
};

Model &M();
using Lock = std::lock_guard<std::recursive_mutex>;

// Starts the model once (installs the event hook of platform/threads).
void EnsureInit();
bool IsUiThread();
void Wake();

Panel *FindPanel(int handle);
Control *FindCtrl(Panel *p, int id);
MenuBar *FindBar(int handle);

// Change notifications (no cost without a view).
void MarkCtrl(Panel &p, Control &c);
void MarkPanel(Panel &p);
void MarkBar(MenuBar &b);
void MarkGlobal();
void PushGone(int kind, int handle, int id);

// Queueing events (any thread); wakes the user-interface thread.
void Post(const Event &e);

// Values.
bool IsNumericType(int dataType);
void TypeLimits(int dataType, double *lo, double *hi);
// Converts v for the value's type and range. Returns 0 and the stored form
// in *out, or kUiErrOutOfRange.
int CheckNumber(const Value &val, double v, double *out);
int SetValueNum(Value &val, double v, bool *changed);
int SetValueStr(Value &val, const char *s, bool *changed);
void ResetValueRange(Value &val);  // min/max to the data type's limits
int ReadNumber(const Value &val, double *out);          // kUiErrTypeMismatch for strings
int CopyText(const std::string &text, char *buffer, int bufferSize);
long long RoundToInt(double v);

// Control kinds.
bool HasNumericValue(const Control &c);
bool HasStringValue(const Control &c);
bool IsBinary(int style);
bool IsList(int style);
Control *CreateControl(Panel &p, int style, int id);
void MeasureLabel(Control &c);
void FitTextToSize(Control &c);
void Measure(const std::string &text, const std::string &font, int pointSize, int bold, int *w,
             int *h);
void RemoveControl(Panel &p, int id);
// The height of a panel's menu bar: the view's, else a fixed estimate. Lock held.
int MenuBarHeight();

// Values and attributes of one control, as code sets them (no event).
int SetNumLocked(Panel &p, Control &c, double v);
int SetStrLocked(Panel &p, Control &c, const char *s);
int GetNumLocked(const Control &c, double *v);
int GetStrLocked(const Control &c, std::string *s);
int SetCtrlAttrLocked(Panel &p, Control &c, int attr, const AV &a);
int GetCtrlAttrLocked(Panel &p, Control &c, int attr, const AO &o);
void RestartTimer(Control &c);

// Panels.
Panel *NewPanelLocked(int parent, const char *title, int top, int left, int height, int width);
void DiscardPanelLocked(int handle);
TabData *TabOf(Panel &page);  // the tab control showing this page, or null
bool InputAllowed(Panel *p, Control *c);  // the user may act on (p, c); c may be null
bool PanelShown(Panel *p);                // p and its parents visible

// Tables.
void TableResize(Control &c, int rows, int cols, int cellType);
void InitCell(Cell &cell, int type);

// Attribute values passed in and out, whatever the caller's C++ type.
struct AV {
    enum Kind { kInt, kDouble, kString, kCtrlCb, kPanelCb, kMenuCb, kPtr };
    Kind kind = kInt;
    long long i = 0;
    double d = 0;
    const char *s = nullptr;
    CtrlCallbackPtr ccb = nullptr;
    PanelCallbackPtr pcb = nullptr;
    MenuCallbackPtr mcb = nullptr;
    void *p = nullptr;
    static AV Int(long long v) { AV a; a.kind = kInt; a.i = v; return a; }
    static AV Dbl(double v) { AV a; a.kind = kDouble; a.d = v; return a; }
    static AV Str(const char *v) { AV a; a.kind = kString; a.s = v; return a; }
    static AV Ptr(void *v) { AV a; a.kind = kPtr; a.p = v; return a; }
};
// Reading an AV as the attribute needs it: false when the kind does not fit.
bool AsInt(const AV &a, long long *v);
bool AsDouble(const AV &a, double *v);
bool AsString(const AV &a, const char **v);
bool AsPtr(const AV &a, void **v);  // a pointer, or the integer 0

struct AO {
    enum Kind { kInt, kUnsigned, kDouble, kString, kCtrlCb, kPanelCb, kMenuCb, kPtr };
    Kind kind = kInt;
    int *i = nullptr;
    unsigned *u = nullptr;
    double *d = nullptr;
    char *buf = nullptr;
    int size = 0;
    CtrlCallbackPtr *ccb = nullptr;
    PanelCallbackPtr *pcb = nullptr;
    MenuCallbackPtr *mcb = nullptr;
    void **p = nullptr;
    bool Valid() const;
};
int PutInt(const AO &o, long long v);
int PutDouble(const AO &o, double v);
int PutString(const AO &o, const std::string &v);
int PutPtr(const AO &o, void *v);

// Loop and pop-ups.
int RunPopup(const UiPopupRequest &request, UiPopupReply *reply);
int ServePending(bool bounded);
double SecondsToNextTimer();
void CancelWaitingPopups();
void ResetLoopState();

}  // namespace ui
