// The user-interface model: panels, controls, menus, tables, canvas, strip
// chart, tab control, timer controls, pop-ups and the event loop. Headless;
// a view (platform/ui/ui_view.h) may attach to show it, a test drives it
// through platform/ui/ui_test_driver.h.
//
// Thread rules
// - Every call may come from any thread. A call takes the model's lock, is
//   complete and visible to every thread when it returns, and calls made by
//   one thread take effect in their order.
// - Setting a value or an attribute from code never raises an event.
// - Events reach callbacks only on the user-interface thread, from the event
//   loop (RunUserInterface, ProcessSystemEvents, or any wait of
//   platform/threads that processes events), with no lock held. A callback
//   may call anything here, also discard its own panel or control.
// - The user-interface thread is the thread that called InitRunTimeEngine,
//   RunUserInterface or (tests) UiTestReset, whichever came last.
// - Timer controls tick on the user-interface thread. A tick that falls due
//   while the previous tick of the same timer is still queued or running is
//   dropped, not delayed. A timer ticks only while enabled and not dimmed.
// - Pop-ups block their caller until answered. Called from a worker thread
//   they are carried over to the user-interface thread and answered there by
//   every loop or wait that processes events, so no wait deadlocks.
//
// Errors
// - Calls return 0 (or a documented count, handle, id or answer) on success
//   and a negative UiStatus on failure. A bad panel handle, control id, cell,
//   attribute or value returns a negative code and changes nothing; output
//   parameters are not written. Handles and control ids are never reused, so a
//   stale one fails.
// - A value that a control refuses (outside its range when its range check
//   refuses, a ring value that no item carries, a string for a numeric)
//   keeps the old value and returns an error.
// - String reads take the buffer's size; a text that does not fit is cut,
//   terminated and reported as kUiErrTruncated. The array overloads deduce
//   the size.
// - Nothing here throws.
//
// Values are typed. The overloads for int, unsigned, long, double, const
// char* (and the matching pointer types for reads) convert numbers to the
// control's data type: to an integer type by rounding to the nearest
// (halves away from zero), to float by rounding to single precision. A
// number outside the data type's range is out of range. A string for a
// numeric control, or a number for a string control, is kUiErrTypeMismatch.
#pragma once

#include <cstddef>
#include <initializer_list>

// ---------------------------------------------------------------- status

enum UiStatus {
    kUiOk = 0,
    kUiErrBadPanel = -1,       // no such panel handle (never issued or discarded)
    kUiErrBadControl = -2,     // no such control on that panel
    kUiErrBadAttribute = -3,   // attribute unknown or not valid for that object
    kUiErrTypeMismatch = -4,   // value of the wrong kind (string vs number)
    kUiErrOutOfRange = -5,     // value refused by the control's range or data type
    kUiErrNoSuchItem = -6,     // ring/list: no item of that value or index; empty list
    kUiErrBadArgument = -7,    // null pointer, bad count, bad option
    kUiErrBadMenu = -8,        // no such menu bar, menu or item
    kUiErrBadCell = -9,        // cell, row, column or range outside the table
    kUiErrFile = -10,          // file missing or unreadable
    kUiErrResource = -11,      // resource file wrong: format, id, callback (see UirGetLastError)
    kUiErrBlocked = -12,       // input refused: dimmed, hidden, indicator, behind a pop-up
    kUiErrNotSupported = -13,  // needs a view (panel picture, print) and none is attached
    kUiErrTruncated = -14,     // text cut to the caller's buffer
    kUiErrBusy = -15,          // the event loop already runs
    kUiErrTimeout = -16,       // test driver: the awaited state did not come in time
};

// Short English text of a UiStatus code.
const char *UiErrorText(int status);

// ---------------------------------------------------------------- callbacks

typedef int (*CtrlCallbackPtr)(int panel, int control, int event, void *callbackData,
                               int eventData1, int eventData2);
typedef int (*PanelCallbackPtr)(int panel, int event, void *callbackData, int eventData1,
                                int eventData2);
typedef void (*MenuCallbackPtr)(int menuBar, int menuItem, void *callbackData, int panel);
typedef void (*CtrlMenuCallbackPtr)(int panel, int control, int menuItem, void *callbackData);
typedef int (*MainCallbackPtr)(int handle, int control, int event, void *callbackData,
                               int eventData1, int eventData2);
typedef void (*DeferredCallbackPtr)(void *callbackData);

// ---------------------------------------------------------------- events

#define EVENT_NONE 0
#define EVENT_COMMIT 1
#define EVENT_VAL_CHANGED 2
#define EVENT_LEFT_CLICK 3       // eventData1 = y, eventData2 = x (panel pixels)
#define EVENT_LEFT_DOUBLE_CLICK 4
#define EVENT_RIGHT_CLICK 5
#define EVENT_RIGHT_DOUBLE_CLICK 6
#define EVENT_CLOSE 11           // panel callback: the user closes the panel
#define EVENT_PANEL_SIZE 12      // panel callback: resized by the user
#define EVENT_PANEL_MOVE 13      // panel callback: moved by the user
#define EVENT_END_TASK 14        // main callback: the system asks the program to end;
                                 // eventData1 = END_TASK_MAY_ASK or END_TASK_NO_ASKING
#ifndef EVENT_TIMER_TICK
#define EVENT_TIMER_TICK 15      // timer control tick
#endif
#ifndef EVENT_DISCARD
#define EVENT_DISCARD 16
#endif
#define EVENT_ACTIVE_TAB_CHANGE 20  // tab control (to the canvas's callback): eventData1 = new page
#define EVENT_LEFT_CLICK_UP 21      // extended mouse events only: eventData1 = y, eventData2 = x
#define EVENT_RIGHT_CLICK_UP 22     // extended mouse events only
#define EVENT_MOUSE_POINTER_MOVE 23 // extended mouse events only, at most once per minimum period

// Whether the user may still be asked before the program ends: a session
// end that allows interaction may ask; a signal or a session end that
// allows none may not (nobody would answer).
#define END_TASK_MAY_ASK 0
#define END_TASK_NO_ASKING 1

// Table events carry the cell: eventData1 = row, eventData2 = column (from 1)
// for EVENT_VAL_CHANGED and EVENT_COMMIT of a cell edit.

// ---------------------------------------------------------------- geometry

struct Point {
    int x;  // column of a table cell, or horizontal pixel
    int y;  // row of a table cell, or vertical pixel
};
struct Rect {
    int top;     // first row, or top pixel
    int left;    // first column, or left pixel
    int height;  // rows or pixels; -1: to the end (table ranges)
    int width;   // columns or pixels; -1: to the end (table ranges)
};
inline Point MakePoint(int x, int y) { return Point{x, y}; }
inline Rect MakeRect(int top, int left, int height, int width) { return Rect{top, left, height, width}; }

#define VAL_TABLE_ENTIRE_RANGE MakeRect(1, 1, -1, -1)
#define VAL_TABLE_ROW_RANGE(r) MakeRect((r), 1, 1, -1)
#define VAL_TABLE_COLUMN_RANGE(c) MakeRect(1, (c), -1, 1)
#define VAL_TABLE_SINGLE_CELL_RANGE(r, c) MakeRect((r), (c), 1, 1)
#define VAL_EMPTY_RECT MakeRect(0, 0, 0, 0)
#define VAL_ENTIRE_OBJECT MakeRect(0, 0, -1, -1)  // canvas: the whole drawing area

// ---------------------------------------------------------------- constants

// Control kinds (NewCtrl style, ATTR_CTRL_STYLE).
#define CTRL_NUMERIC 1
#define CTRL_STRING 2
#define CTRL_TEXT_MSG 3          // text message: a caption; its value is its text
#define CTRL_TEXT_BOX 4          // multi-line text
#define CTRL_COMMAND_BUTTON 5
#define CTRL_TOGGLE_BUTTON 6
#define CTRL_RADIO_BUTTON 7
#define CTRL_CHECK_BOX 8
#define CTRL_ROUND_LED 9
#define CTRL_SQUARE_LED 10
#define CTRL_RING 11
#define CTRL_LIST_BOX 12
#define CTRL_TABLE 13
#define CTRL_CANVAS 14
#define CTRL_STRIP_CHART 15
#define CTRL_PICTURE 16
#define CTRL_TIMER 17
#define CTRL_DECORATION 18
#define CTRL_PROGRESS_BAR 19     // numeric indicator drawn as a bar
#define CTRL_TAB 20              // a canvas made into a tab control (EasyTab_ConvertFromCanvas)

// Data types (ATTR_DATA_TYPE).
#define VAL_CHAR 1               // signed 8-bit
#define VAL_UNSIGNED_CHAR 2
#define VAL_SHORT_INTEGER 3
#define VAL_UNSIGNED_SHORT_INTEGER 4
#define VAL_INTEGER 5
#define VAL_UNSIGNED_INTEGER 6
#define VAL_FLOAT 7
#define VAL_DOUBLE 8
#define VAL_STRING 9

// Range check (ATTR_CHECK_RANGE): what a value outside [min, max] does.
#define VAL_COERCE 1             // the value is clamped into the range and taken
#define VAL_IGNORE 2             // the value is refused: old value kept, kUiErrOutOfRange

// Control modes (ATTR_CTRL_MODE).
#define VAL_NORMAL 1
#define VAL_INDICATOR 2          // the user cannot change the value
#define VAL_HOT 3
#define VAL_VALIDATE 4

// Table cell types (ATTR_CELL_TYPE).
#define VAL_CELL_NUMERIC 1
#define VAL_CELL_STRING 2

// Range array order (Set/GetTableCellRangeVals).
#define VAL_ROW_MAJOR 1
#define VAL_COLUMN_MAJOR 2

// Canvas draw modes, pen styles and pen modes.
#define VAL_DRAW_FRAME 1
#define VAL_DRAW_INTERIOR 2
#define VAL_DRAW_FRAME_AND_INTERIOR 3
#define VAL_SOLID 1
#define VAL_DASH 2
#define VAL_DOT 3
#define VAL_COPY_MODE 1
#define VAL_XOR_MODE 2

// Label centring (ATTR_LABEL_CENTERING): a one-shot placement of the label.
#define VAL_LABEL_CENTER_HORIZONTAL 1  // label above the control, centred over its width
#define VAL_LABEL_CENTER_VERTICAL 2    // label centred on the control's height; its left stays

// Colours are 0xRRGGBB.
#define VAL_RED 0xFF0000
#define VAL_GREEN 0x00FF00
#define VAL_BLUE 0x0000FF
#define VAL_YELLOW 0xFFFF00
#define VAL_WHITE 0xFFFFFF
#define VAL_BLACK 0x000000
#define VAL_LT_GRAY 0xC0C0C0
#define VAL_TRANSPARENT 0x1000000

// The application's default font; CreateMetaFont derives named fonts from it.
#define VAL_APP_META_FONT "AppMetaFont"
#define VAL_DIALOG_META_FONT "DialogMetaFont"

// ---------------------------------------------------------------- attributes
//
// Our attribute numbers start at 3000. Attributes known only by number (the
// numbers below 3000 listed here) have no role in this model: they are
// stored per object and read back as int, and a view may give them one.
//   system:        1420 (SetSystemAttribute)
//   system pop-ups: 581, 602, 1850 (SetSystemPopupsAttribute)
//   panels:        571, 618
//   controls:      660, 670, 671, 790, 840, 920, 974, 1156, 1290, 1292, 1370,
//                  1373, 1521, 1522, 1523, 1524
//   cells, rows, columns and cell ranges: 710, 735, 737, 840
// Attribute 920 of a check box is its colour (a strip chart trace takes it).

// Value.
#define ATTR_CTRL_VAL 3000            // same as Set/GetCtrlVal; cells: the cell value
#define ATTR_DFLT_VALUE 3001          // default value (DefaultCtrl restores it)
#define ATTR_DATA_TYPE 3002           // read-only for controls; cells: settable
#define ATTR_CTRL_STYLE 3003          // read-only: CTRL_ kind
#define ATTR_MIN_VALUE 3004           // double or int; also the strip chart's y minimum
#define ATTR_MAX_VALUE 3005
#define ATTR_INCR_VALUE 3006
#define ATTR_CHECK_RANGE 3007         // VAL_COERCE or VAL_IGNORE
#define ATTR_PRECISION 3008           // digits after the point shown
#define ATTR_CTRL_MODE 3009           // VAL_NORMAL, VAL_INDICATOR, VAL_HOT, VAL_VALIDATE
#define ATTR_MAX_ENTRY_LENGTH 3010    // string control: characters the user may type (-1 none)
#define ATTR_STRING_TEXT_LENGTH 3011  // read-only: length of the text value in bytes
#define ATTR_CTRL_INDEX 3012          // ring/list: index of the current item (-1 when empty)
// Geometry and look (controls and panels).
#define ATTR_TOP 3020
#define ATTR_LEFT 3021
#define ATTR_WIDTH 3022
#define ATTR_HEIGHT 3023
#define ATTR_VISIBLE 3024
#define ATTR_DIMMED 3025
#define ATTR_BACKCOLOR 3026           // panel, canvas background
#define ATTR_TEXT_COLOR 3027
#define ATTR_TEXT_BGCOLOR 3028
#define ATTR_TEXT_POINT_SIZE 3029
#define ATTR_TEXT_BOLD 3030
#define ATTR_TEXT_FONT 3031           // string: font name
#define ATTR_ON_COLOR 3032            // LED, toggle: lit colour
#define ATTR_OFF_COLOR 3033
#define ATTR_CMD_BUTTON_COLOR 3034    // button face colour
#define ATTR_FRAME_COLOR 3035
#define ATTR_SIZE_TO_TEXT 3036        // text message: its size follows its text (default 1)
#define ATTR_IMAGE_FILE 3037          // read-only string: picture control's image path
#define ATTR_TITLE 3038               // panel title (string)
#define ATTR_ACTIVE 3039              // read-only: panel is the active panel
#define ATTR_PANEL_PARENT 3040        // read-only: parent panel (0 for top-level)
#define ATTR_PANEL_MENU_BAR 3041      // read-only: menu bar handle (0 when none)
#define ATTR_RESOURCE_ID 3042         // read-only: panel's resource id (0 when made by NewPanel)
#define ATTR_CONSTANT_NAME 3043       // read-only string: name given in the resource file
// read-only: the pixels the panel's menu bar takes at the top of the panel's
// height (0 without one). Controls stand below it: their top 0 is the bar's
// bottom edge, so they have the panel's height less this.
#define ATTR_MENU_HEIGHT 3044
// Label.
#define ATTR_LABEL_TEXT 3050          // control label; button caption; table row/column label
#define ATTR_LABEL_VISIBLE 3051
#define ATTR_LABEL_TOP 3052
#define ATTR_LABEL_LEFT 3053
#define ATTR_LABEL_WIDTH 3054         // read-only: measured at the label's size
#define ATTR_LABEL_HEIGHT 3055        // read-only
#define ATTR_LABEL_POINT_SIZE 3056
#define ATTR_LABEL_BOLD 3057
#define ATTR_LABEL_COLOR 3058
#define ATTR_LABEL_FONT 3059          // string
#define ATTR_LABEL_CENTERING 3060     // set only: VAL_LABEL_CENTER_HORIZONTAL / _VERTICAL
#define ATTR_USE_LABEL_TEXT 3061      // table row/column: show ATTR_LABEL_TEXT instead of the number
// Callbacks (controls, panels, menu items).
#define ATTR_CALLBACK_FUNCTION_POINTER 3070  // CtrlCallbackPtr / PanelCallbackPtr / MenuCallbackPtr
#define ATTR_CALLBACK_DATA 3071              // void*
#define ATTR_CALLBACK_NAME 3072              // read-only string: name bound by the resource file
// Timer controls.
#define ATTR_INTERVAL 3080            // seconds (double), > 0; setting it restarts the interval
#define ATTR_ENABLED 3081             // 0/1; enabling restarts the interval
// Text boxes.
#define ATTR_TOTAL_LINES 3090         // read-only
#define ATTR_FIRST_VISIBLE_LINE 3091  // from 0, clamped to the lines there are
#define ATTR_VISIBLE_LINES 3092
// Tables (on the table control).
#define ATTR_NUM_ROWS 3100            // read-only
#define ATTR_NUM_COLUMNS 3101         // read-only
#define ATTR_NUM_VISIBLE_ROWS 3102
#define ATTR_NUM_VISIBLE_COLUMNS 3103
#define ATTR_ROW_LABELS_VISIBLE 3104
#define ATTR_COLUMN_LABELS_VISIBLE 3105
#define ATTR_ROW_LABELS_WIDTH 3106    // pixels (0 when the row labels are hidden on read)
#define ATTR_COLUMN_LABELS_HEIGHT 3107
// Table cells (Set/GetTableCellAttribute, SetTableCellRangeAttribute):
// ATTR_CTRL_VAL, ATTR_DATA_TYPE, ATTR_CELL_TYPE, ATTR_MIN_VALUE,
// ATTR_MAX_VALUE, ATTR_INCR_VALUE, ATTR_CHECK_RANGE, ATTR_PRECISION,
// ATTR_TEXT_COLOR, ATTR_TEXT_BGCOLOR, ATTR_TEXT_POINT_SIZE, ATTR_TEXT_BOLD,
// ATTR_CELL_MODE, ATTR_CELL_DIMMED and the numbered ones.
#define ATTR_CELL_TYPE 3110           // VAL_CELL_NUMERIC / VAL_CELL_STRING; changing it resets the value
#define ATTR_CELL_MODE 3111           // VAL_NORMAL / VAL_INDICATOR
#define ATTR_CELL_DIMMED 3112
// Table rows and columns (Set/GetTableRowAttribute, ...ColumnAttribute):
// ATTR_LABEL_TEXT, ATTR_USE_LABEL_TEXT, and:
#define ATTR_ROW_HEIGHT 3120
#define ATTR_ROW_ACTUAL_HEIGHT 3121   // read-only
#define ATTR_COLUMN_WIDTH 3122
#define ATTR_COLUMN_ACTUAL_WIDTH 3123 // read-only
// Strip charts.
#define ATTR_POINTS_PER_SCREEN 3130   // > 0; the chart keeps that many points per trace
#define ATTR_NUM_TRACES 3131          // read-only
#define ATTR_XNAME 3132               // string
#define ATTR_YNAME 3133               // string
#define ATTR_TRACE_COLOR 3134         // SetTraceAttribute
#define ATTR_TRACE_VISIBLE 3135       // SetTraceAttribute
// Canvas pen.
#define ATTR_PEN_COLOR 3140
#define ATTR_PEN_FILL_COLOR 3141
#define ATTR_PEN_WIDTH 3142
#define ATTR_PEN_STYLE 3143           // VAL_SOLID / VAL_DASH / VAL_DOT
#define ATTR_PEN_MODE 3144            // VAL_COPY_MODE / VAL_XOR_MODE
// Menus (SetMenuBarAttribute): ATTR_DIMMED, ATTR_CALLBACK_FUNCTION_POINTER,
// ATTR_CALLBACK_DATA, ATTR_CONSTANT_NAME and:
#define ATTR_CHECKED 3150
#define ATTR_BOLD 3151
#define ATTR_ITEM_NAME 3152           // text of a menu item
#define ATTR_MENU_NAME 3153           // title of a menu
// Monitors (GetMonitorAttribute): ATTR_TOP, ATTR_LEFT, ATTR_WIDTH, ATTR_HEIGHT.

// Tool tips (SetCtrlToolTipAttribute).
#define CTRL_TOOLTIP_ATTR_TEXT 1      // string; an empty text removes the tool tip
#define CTRL_TOOLTIP_ATTR_ENABLE 2    // int

// ---------------------------------------------------------------- engine

// Starts the model; the calling thread becomes the user-interface thread.
// Returns 1 (success) or 0. Safe to call again.
int InitRunTimeEngine(int argc, char **argv);
// Ends the model: discards every panel and menu bar, answers waiting
// pop-ups with cancel and ends those on screen as cancelled. The event loop,
// if running, ends.
void CloseRunTimeEngine(void);

// Event loop. RunUserInterface serves events on the calling thread (which
// becomes the user-interface thread) until QuitUserInterface; with a view
// attached it runs the view's loop. Returns the code given to
// QuitUserInterface, or kUiErrBusy when a loop already runs.
int RunUserInterface(void);
// Ends the running loop once the current callback has returned. Any thread.
int QuitUserInterface(int returnCode);
// On the user-interface thread: runs every queued event, deferred call,
// carried-over pop-up and due timer tick, then returns. Elsewhere: nothing.
int ProcessSystemEvents(void);
// Lets an attached view draw what changed now. Without a view: nothing.
int ProcessDrawEvents(void);
// Queues fn(data) to run on the user-interface thread from the loop. Any thread.
int PostDeferredCall(DeferredCallbackPtr fn, void *callbackData);
// The main callback gets EVENT_END_TASK. idleEvents is stored (no idle events are sent).
int InstallMainCallback(MainCallbackPtr fn, void *callbackData, int idleEvents);
int SetSleepPolicy(int policy);  // stored
int GetSleepPolicy(void);

int SetSystemAttribute(int attribute, int value);  // numbered, stored
int GetSystemAttribute(int attribute, int *value);
int SetSystemPopupsAttribute(int attribute, int value);  // numbered, stored
int GetSystemPopupsAttribute(int attribute, int *value);

int SetWaitCursor(int on);
int GetWaitCursorState(void);

// Holds the model's lock across several calls of the calling thread, so that
// every other thread's call comes before or after all of them (a test of a
// value and the write that depends on it). The calls in between work as
// always; pairs nest. While it holds the lock the thread must not show a
// pop-up, serve events or wait for another thread that calls the model.
void UiLockModel(void);
void UiUnlockModel(void);

// Monitors: one monitor (1) unless a view reports otherwise; without a view
// 1024 x 768 at (0, 0), or what a test set.
int GetMonitorFromPanel(int panel, int *monitor);
int GetMonitorAttribute(int monitor, int attribute, int *value);
int GetScreenSize(int *height, int *width);

// Fonts: a meta font is a named (base font, size, style). Creating an
// existing name replaces it. existingFont must be VAL_APP_META_FONT,
// VAL_DIALOG_META_FONT or a meta font made before.
int CreateMetaFont(const char *newFontName, const char *existingFont, int pointSize, int bold,
                   int italic, int underline, int strikeout);
// Width and height in pixels of a text in a font at a size (the view's
// measure when attached, else a fixed estimate).
int GetTextDisplaySize(const char *text, const char *font, int pointSize, int bold, int *height,
                       int *width);

// ---------------------------------------------------------------- panels

// Loads panel resourceId of a resource file ("Zorv-IV.uir"; a relative name
// lies beside the program). parent 0: top-level, else a child panel of
// parent. The panel starts hidden. Returns the handle (> 0), kUiErrFile when
// the file is missing or unreadable, kUiErrResource when it is malformed,
// lacks the id, or binds an unknown callback (UirGetLastError names it).
int LoadPanel(int parent, const char *fileName, int resourceId);
int NewPanel(int parent, const char *title, int top, int left, int height, int width);
// Shows the panel and brings it to the front (a tab page: refreshes it; the
// tab control decides which page shows).
int DisplayPanel(int panel);
int HidePanel(int panel);
// Discards the panel with its child panels, controls and menu bar. Queued
// events for them are dropped. Allowed inside the panel's own callbacks.
int DiscardPanel(int panel);
// Shows the panel as a modal pop-up: until it is hidden, removed or
// discarded only it (and its child panels) take user input.
int InstallPopup(int panel);
int RemovePopup(int all);  // 0: the top pop-up, 1: every pop-up
int SetActivePanel(int panel);
int GetActivePanel(void);  // 0 when none
int GetPanelMenuBar(int panel);  // menu bar handle, 0 when none, or negative
int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, double value);
int SetPanelAttribute(int panel, int attribute, const char *value);
int SetPanelAttribute(int panel, int attribute, PanelCallbackPtr value);
int SetPanelAttribute(int panel, int attribute, void *value);
int GetPanelAttribute(int panel, int attribute, int *value);
int GetPanelAttribute(int panel, int attribute, char *buffer, int bufferSize);
int GetPanelAttribute(int panel, int attribute, PanelCallbackPtr *value);
int GetPanelAttribute(int panel, int attribute, void **value);
template <std::size_t N>
inline int GetPanelAttribute(int panel, int attribute, char (&buffer)[N]) {
    return GetPanelAttribute(panel, attribute, buffer, static_cast<int>(N));
}
// A picture of the panel as shown (scope/area/max sizes are passed to the
// view), format by the extension (.bmp, .jpg). Needs a view: else
// kUiErrNotSupported.
int SavePanelDisplayToFile(int panel, int scope, Rect area, int maxWidth, int maxHeight,
                           const char *fileName);
int PrintPanel(int panel, const char *fileName, int scope, int area, int interactive);

// ---------------------------------------------------------------- controls

// A new control of kind style (CTRL_NUMERIC .. CTRL_PROGRESS_BAR) with its
// body at (top, left) and its label above it; returns its id (> 0).
int NewCtrl(int panel, int style, const char *label, int top, int left);
int DiscardCtrl(int panel, int control);  // allowed inside the control's own callback
int DefaultCtrl(int panel, int control);  // back to its default value
int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel, int *control);

int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, unsigned value);
int SetCtrlVal(int panel, int control, long value);
int SetCtrlVal(int panel, int control, unsigned long value);
int SetCtrlVal(int panel, int control, long long value);
int SetCtrlVal(int panel, int control, unsigned long long value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char *value);
int GetCtrlVal(int panel, int control, int *value);
int GetCtrlVal(int panel, int control, unsigned *value);
int GetCtrlVal(int panel, int control, short *value);
int GetCtrlVal(int panel, int control, unsigned short *value);
int GetCtrlVal(int panel, int control, signed char *value);
int GetCtrlVal(int panel, int control, unsigned char *value);
int GetCtrlVal(int panel, int control, long long *value);
int GetCtrlVal(int panel, int control, double *value);
int GetCtrlVal(int panel, int control, float *value);
int GetCtrlVal(int panel, int control, char *buffer, int bufferSize);
template <std::size_t N>
inline int GetCtrlVal(int panel, int control, char (&buffer)[N]) {
    return GetCtrlVal(panel, control, buffer, static_cast<int>(N));
}

int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, unsigned value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const char *value);
int SetCtrlAttribute(int panel, int control, int attribute, CtrlCallbackPtr value);
int SetCtrlAttribute(int panel, int control, int attribute, void *value);
int GetCtrlAttribute(int panel, int control, int attribute, int *value);
int GetCtrlAttribute(int panel, int control, int attribute, unsigned *value);
int GetCtrlAttribute(int panel, int control, int attribute, double *value);
int GetCtrlAttribute(int panel, int control, int attribute, char *buffer, int bufferSize);
int GetCtrlAttribute(int panel, int control, int attribute, CtrlCallbackPtr *value);
int GetCtrlAttribute(int panel, int control, int attribute, void **value);
template <std::size_t N>
inline int GetCtrlAttribute(int panel, int control, int attribute, char (&buffer)[N]) {
    return GetCtrlAttribute(panel, control, attribute, buffer, static_cast<int>(N));
}
int SetCtrlToolTipAttribute(int panel, int control, int attribute, const char *value);
int SetCtrlToolTipAttribute(int panel, int control, int attribute, int value);
int GetCtrlToolTipAttribute(int panel, int control, int attribute, char *buffer, int bufferSize);
int GetCtrlToolTipAttribute(int panel, int control, int attribute, int *value);
template <std::size_t N>
inline int GetCtrlToolTipAttribute(int panel, int control, int attribute, char (&buffer)[N]) {
    return GetCtrlToolTipAttribute(panel, control, attribute, buffer, static_cast<int>(N));
}

// Timer controls: restart the interval. control 0: every timer of the panel.
int ResetTimer(int panel, int control);

// ---------------------------------------------------------------- rings and lists
// Items carry a label and a value of the control's data type. Setting the
// value selects the first item of that value; a value no item carries is
// refused. Reading the value or index of an empty ring fails
// (kUiErrNoSuchItem). Filling an empty ring selects its first item.

int InsertListItem(int panel, int control, int index, const char *label, int value);
int InsertListItem(int panel, int control, int index, const char *label, unsigned value);
int InsertListItem(int panel, int control, int index, const char *label, double value);
int InsertListItem(int panel, int control, int index, const char *label, const char *value);
int DeleteListItem(int panel, int control, int index, int count);  // count -1: to the end
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int *count);
int SetCtrlIndex(int panel, int control, int index);
int GetCtrlIndex(int panel, int control, int *index);
int GetLabelFromIndex(int panel, int control, int index, char *buffer, int bufferSize);
template <std::size_t N>
inline int GetLabelFromIndex(int panel, int control, int index, char (&buffer)[N]) {
    return GetLabelFromIndex(panel, control, index, buffer, static_cast<int>(N));
}
int GetValueFromIndex(int panel, int control, int index, int *value);
int GetValueFromIndex(int panel, int control, int index, double *value);
int GetValueFromIndex(int panel, int control, int index, char *buffer, int bufferSize);
int GetIndexFromValue(int panel, int control, int *index, int value);
int GetIndexFromValue(int panel, int control, int *index, double value);
int GetIndexFromValue(int panel, int control, int *index, const char *value);

// ---------------------------------------------------------------- text boxes

// Replaces the whole text (a "\n" starts a new line). SetCtrlVal on a text
// box does the same.
int ResetTextBox(int panel, int control, const char *text);
// Inserts one line before line index (from 0); -1 appends.
int InsertTextBoxLine(int panel, int control, int index, const char *text);
int DeleteTextBoxLine(int panel, int control, int index);
int GetNumTextBoxLines(int panel, int control, int *count);
int GetTextBoxLine(int panel, int control, int index, char *buffer, int bufferSize);
template <std::size_t N>
inline int GetTextBoxLine(int panel, int control, int index, char (&buffer)[N]) {
    return GetTextBoxLine(panel, control, index, buffer, static_cast<int>(N));
}

// ---------------------------------------------------------------- tables
// Cells are Point{column, row}, counted from 1. A numeric cell has a data
// type, range and range check like a numeric control; a string cell holds
// text. Range calls: a range outside the table changes nothing; inside it
// each cell takes or refuses its own value, and the call returns the first
// refusal's code.

int SetTableCellVal(int panel, int control, Point cell, int value);
int SetTableCellVal(int panel, int control, Point cell, unsigned value);
int SetTableCellVal(int panel, int control, Point cell, double value);
int SetTableCellVal(int panel, int control, Point cell, const char *value);
int GetTableCellVal(int panel, int control, Point cell, int *value);
int GetTableCellVal(int panel, int control, Point cell, unsigned *value);
int GetTableCellVal(int panel, int control, Point cell, signed char *value);
int GetTableCellVal(int panel, int control, Point cell, unsigned char *value);
int GetTableCellVal(int panel, int control, Point cell, short *value);
int GetTableCellVal(int panel, int control, Point cell, unsigned short *value);
int GetTableCellVal(int panel, int control, Point cell, double *value);
int GetTableCellVal(int panel, int control, Point cell, float *value);
int GetTableCellVal(int panel, int control, Point cell, char *buffer, int bufferSize);
template <std::size_t N>
inline int GetTableCellVal(int panel, int control, Point cell, char (&buffer)[N]) {
    return GetTableCellVal(panel, control, cell, buffer, static_cast<int>(N));
}
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value);
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, unsigned value);
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, double value);
int SetTableCellAttribute(int panel, int control, Point cell, int attribute, const char *value);
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int *value);
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, double *value);
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, char *buffer,
                          int bufferSize);
template <std::size_t N>
inline int GetTableCellAttribute(int panel, int control, Point cell, int attribute, char (&buffer)[N]) {
    return GetTableCellAttribute(panel, control, cell, attribute, buffer, static_cast<int>(N));
}
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute, int value);
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute, double value);
int SetTableCellRangeAttribute(int panel, int control, Rect range, int attribute,
                               const char *value);
// values holds height x width elements in the given order (VAL_ROW_MAJOR:
// the first row left to right, then the next).
int SetTableCellRangeVals(int panel, int control, Rect range, const int *values, int order);
int SetTableCellRangeVals(int panel, int control, Rect range, const unsigned *values, int order);
int SetTableCellRangeVals(int panel, int control, Rect range, const double *values, int order);
int SetTableCellRangeVals(int panel, int control, Rect range, const float *values, int order);
int GetTableCellRangeVals(int panel, int control, Rect range, int *values, int order);
int GetTableCellRangeVals(int panel, int control, Rect range, unsigned *values, int order);
int GetTableCellRangeVals(int panel, int control, Rect range, double *values, int order);
int GetTableCellRangeVals(int panel, int control, Rect range, float *values, int order);
int FillTableCellRange(int panel, int control, Rect range, int value);
int FillTableCellRange(int panel, int control, Rect range, double value);
int FillTableCellRange(int panel, int control, Rect range, const char *value);
// Rows and columns: index from 1; -1 appends. New cells are of cellType
// (numeric cells: VAL_INTEGER, full range).
int InsertTableRows(int panel, int control, int index, int count, int cellType);
int InsertTableColumns(int panel, int control, int index, int count, int cellType);
int DeleteTableRows(int panel, int control, int index, int count);     // count -1: to the end
int DeleteTableColumns(int panel, int control, int index, int count);  // count -1: to the end
int GetNumTableRows(int panel, int control, int *count);
int GetNumTableColumns(int panel, int control, int *count);
int SetTableRowAttribute(int panel, int control, int row, int attribute, int value);  // row -1: all
int SetTableRowAttribute(int panel, int control, int row, int attribute, const char *value);
int GetTableRowAttribute(int panel, int control, int row, int attribute, int *value);
int GetTableRowAttribute(int panel, int control, int row, int attribute, char *buffer,
                         int bufferSize);
int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value);  // -1: all
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const char *value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int *value);
int GetTableColumnAttribute(int panel, int control, int column, int attribute, char *buffer,
                            int bufferSize);
// The active cell; setting it ends the selection.
int SetActiveTableCell(int panel, int control, Point cell);
int GetActiveTableCell(int panel, int control, Point *cell);
// The selected block; an empty Rect (height or width 0) when none.
int SetTableSelection(int panel, int control, Rect selection);
int GetTableSelection(int panel, int control, Rect *selection);

// ---------------------------------------------------------------- canvas
// The canvas records what is drawn (see ui_view.h: UiCanvasGetOps), with the
// pen attributes in force at each call. Coordinates are canvas pixels,
// (0, 0) top left. CanvasClear with VAL_ENTIRE_OBJECT empties the record.

int CanvasDrawLine(int panel, int control, Point start, Point end);
int CanvasDrawRect(int panel, int control, Rect rect, int drawMode);
int CanvasDrawOval(int panel, int control, Rect rect, int drawMode);
int CanvasDrawPoint(int panel, int control, Point point);
int CanvasClear(int panel, int control, Rect rect);

// ---------------------------------------------------------------- strip chart
// Appends numPoints values, taken from values[start], values[start + 1 +
// skip], ...; value k goes to trace (k mod number of traces) + 1, so
// numPoints must be a multiple of the number of traces. The chart keeps the
// last ATTR_POINTS_PER_SCREEN points of each trace.

int PlotStripChart(int panel, int control, const unsigned *values, int numPoints, int start,
                   int skip);
int PlotStripChart(int panel, int control, const int *values, int numPoints, int start, int skip);
int PlotStripChart(int panel, int control, const double *values, int numPoints, int start,
                   int skip);
int PlotStripChart(int panel, int control, const float *values, int numPoints, int start,
                   int skip);
int ClearStripChart(int panel, int control);
int SetTraceAttribute(int panel, int control, int trace, int attribute, int value);  // trace from 1
int GetTraceAttribute(int panel, int control, int trace, int attribute, int *value);

// ---------------------------------------------------------------- picture

// Shows an image file in a picture control (a relative name lies beside the
// program). A missing or unreadable file: kUiErrFile, the old image stays.
int DisplayImageFile(int panel, int control, const char *fileName);

// ---------------------------------------------------------------- mouse

// The control reports EVENT_LEFT_CLICK_UP, EVENT_RIGHT_CLICK_UP and
// EVENT_MOUSE_POINTER_MOVE (pointer moves at most once per minPeriod seconds).
int EnableExtendedMouseEvents(int panel, int control, double minPeriod);
int DisableExtendedMouseEvents(int panel, int control);

// ---------------------------------------------------------------- menus
// Menu bars come with their panel from the resource file. Menus and items of
// one bar share one id space; item 0 stands for the whole bar (ATTR_DIMMED
// only). A dimmed item, or an item in a dimmed menu or bar, cannot be chosen.

int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char *value);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, MenuCallbackPtr value);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, void *value);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int *value);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, char *buffer, int bufferSize);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, MenuCallbackPtr *value);
template <std::size_t N>
inline int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, char (&buffer)[N]) {
    return GetMenuBarAttribute(menuBar, menuOrItem, attribute, buffer, static_cast<int>(N));
}
// Removes an item (or a whole menu) from the bar; its id stays unused.
int DiscardMenuItem(int menuBar, int menuItem);

// Context menus of controls (tables have built-in items -2, -3 and -4).
// NewCtrlMenuItem appends (beforeItem -1) or inserts an item and returns
// its id (> 0); the callback receives that id exactly as returned.
int NewCtrlMenuItem(int panel, int control, const char *itemLabel, int beforeItem,
                    CtrlMenuCallbackPtr callback, void *callbackData);
int InsertCtrlMenuSeparator(int panel, int control, int beforeItem);  // returns its id
int HideBuiltInCtrlMenuItem(int panel, int control, int builtInItem);
int DiscardCtrlMenuItem(int panel, int control, int menuItem);

// ---------------------------------------------------------------- pop-ups
// Each blocks its caller until answered (see the thread rules). Answered by
// the attached view, else by the test responder (ui_test_driver.h); with
// neither, at once as cancelled (0, "No", no file).

// Nobody is left to answer (the system ends the program and allows no
// question): every pop-up on screen ends as if cancelled, and from now on
// every pop-up is answered at once as cancelled without being shown, its
// title and message written to standard error instead. Any thread.
int UiEndInteraction(void);

int MessagePopup(const char *title, const char *message);  // 0
int ConfirmPopup(const char *title, const char *message);  // 1 yes, 0 no
// Input lines count characters (UTF-8 code points), not bytes: a response of
// at most n characters holds UI_RESPONSE_SIZE(n) bytes, and n may be at most
// UI_RESPONSE_MAX. An answer is never cut inside a character.
#define UI_RESPONSE_SIZE(n) (4 * (n) + 1)
#define UI_RESPONSE_MAX 1023
// One input line of at most maxResponseLength characters (response holds
// UI_RESPONSE_SIZE(maxResponseLength) bytes). Returns 1 when entered, 0 when
// cancelled.
int PromptPopup(const char *title, const char *message, char *response, int maxResponseLength);

#define VAL_GENERIC_POPUP_NO_CTRL 0
#define VAL_GENERIC_POPUP_INPUT_STRING 1   // show an input line
#define VAL_GENERIC_POPUP_INPUT_FOCUS 2    // the input line has the focus (with _STRING)
#define VAL_GENERIC_POPUP_NO_BTN 0         // enterButton/escapeButton: none
// Up to three buttons (a null or empty label: no button). Returns the
// button pressed (1 to 3), or 0 when closed without one. With an input line
// the text typed (at most maxResponseLength characters) lands in response
// (UI_RESPONSE_SIZE(maxResponseLength) bytes).
int GenericMessagePopup(const char *title, const char *message, const char *button1,
                        const char *button2, const char *button3, char *response,
                        int maxResponseLength, int flags, int enterButton, int escapeButton);

#define VAL_NO_FILE_SELECTED 0
#define VAL_EXISTING_FILE_SELECTED 1
#define VAL_NEW_FILE_SELECTED 2
#define VAL_LOAD_BUTTON 1
#define VAL_SAVE_BUTTON 2
#define VAL_SELECT_BUTTON 3
#define VAL_OK_BUTTON 4
// fileTypeList: patterns separated by ";" ("*.zorv_par"). The chosen path
// lands in pathName (pathSize bytes). Returns one of the three results.
int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec,
                    const char *fileTypeList, const char *title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char *pathName, int pathSize);
template <std::size_t N>
inline int FileSelectPopup(const char *defaultDirectory, const char *defaultFileSpec,
                           const char *fileTypeList, const char *title, int buttonLabel,
                           int restrictDirectory, int restrictExtension, int allowCancel,
                           int allowMakeDirectory, char (&pathName)[N]) {
    return FileSelectPopup(defaultDirectory, defaultFileSpec, fileTypeList, title, buttonLabel,
                           restrictDirectory, restrictExtension, allowCancel, allowMakeDirectory,
                           pathName, static_cast<int>(N));
}
// Returns 1 when a folder was chosen (its path in pathName), 0 when not.
int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel,
                   int allowMakeDirectory, char *pathName, int pathSize);
template <std::size_t N>
inline int DirSelectPopup(const char *defaultDirectory, const char *title, int allowCancel,
                          int allowMakeDirectory, char (&pathName)[N]) {
    return DirSelectPopup(defaultDirectory, title, allowCancel, allowMakeDirectory, pathName,
                          static_cast<int>(N));
}

// ---------------------------------------------------------------- tab control
// A canvas becomes a tab control; each page is a child panel of the tab
// control's panel. Exactly one visible page is active (when any is visible);
// only the active page shows. Setting the active page from code raises no
// event; a user's change sends EVENT_ACTIVE_TAB_CHANGE to the canvas's
// callback. A tab's colour starts as its page's background colour.

#define EASYTAB_ATTR_ACTIVE_PANEL 1   // tab control: handle of the active page (0 when none)
#define EASYTAB_ATTR_DIMMED 2         // tab control or one tab
#define EASYTAB_ATTR_ROW_OFFSET 3     // tab control: shift between rows of tabs
#define EASYTAB_ATTR_LABEL_FONT 4     // tab control: font name of the tab labels (string)
#define EASYTAB_ATTR_VISIBLE 5        // one tab
#define EASYTAB_ATTR_LABEL_TEXT 6     // one tab (string); starts as the page's title
#define EASYTAB_ATTR_TAB_COLOR 7      // one tab
#define EASYTAB_ATTR_ROW 8            // one tab: its row (read-only)

struct EasyTabPage {
    int resourceId;  // panel of the resource file
    int *handle;     // receives the page's handle, or the negative code of its load
};
// Returns the tab control's id (the canvas's own id) or a negative code.
int EasyTab_ConvertFromCanvas(int panel, int canvas);
// Loads the pages in tab order into row `row`, each as a child panel of panel.
// A page that fails to load is left out (its handle gets the code); the call
// returns 0, or the first failure's code.
int EasyTab_LoadPanels(int panel, int tabCtrl, int row, const char *fileName, void *instance,
                       const EasyTabPage *pages, int count);
int EasyTab_LoadPanels(int panel, int tabCtrl, int row, const char *fileName, void *instance,
                       std::initializer_list<EasyTabPage> pages);
// Adds panels already loaded (children of panel) as pages.
int EasyTab_AddPanels(int panel, int tabCtrl, int row, const int *pagePanels, int count);
int EasyTab_SetAttribute(int panel, int tabCtrl, int attribute, int value);
int EasyTab_SetAttribute(int panel, int tabCtrl, int attribute, const char *value);
int EasyTab_GetAttribute(int panel, int tabCtrl, int attribute, int *value);
int EasyTab_GetAttribute(int panel, int tabCtrl, int attribute, char *buffer, int bufferSize);
int EasyTab_SetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute, int value);
int EasyTab_SetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute,
                            const char *value);
int EasyTab_GetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute, int *value);
int EasyTab_GetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute, char *buffer,
                            int bufferSize);
template <std::size_t N>
inline int EasyTab_GetTabAttribute(int panel, int tabCtrl, int tabPanel, int attribute,
                                   char (&buffer)[N]) {
    return EasyTab_GetTabAttribute(panel, tabCtrl, tabPanel, attribute, buffer,
                                   static_cast<int>(N));
}
