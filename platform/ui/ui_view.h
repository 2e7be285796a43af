// Attaching a view to the user-interface model, and the input a view (or a
// test) feeds into it.
//
// A view mirrors the model and owns no state of its own:
// - It registers its hooks with UiAttachView. From then on RunUserInterface
//   runs the view's loop (runLoop) on the user-interface thread, and every
//   wait there that processes events lets the view process its own events
//   (waitEvents).
// - The model tells it what changed: the first change after a drain calls
//   changed() once; the view then drains UiViewTakeChanges on its thread.
//   Each panel, control or menu bar appears once per drain however often it
//   changed. With no view attached nothing is recorded.
// - It reads state with the ordinary Get calls of ui.h and the accessors
//   below; UiViewLock / UiViewUnlock hold the model's lock across several
//   reads so that they see one state (never hold it while waiting).
// - When woken (wakeLoop) it calls UiViewServe on the user-interface thread,
//   which runs queued events, carried-over pop-ups and due timer ticks, and
//   re-arms a timer of its own for the returned number of seconds.
// - User input goes through the UiInput calls: they check that the user may
//   act (not dimmed, hidden, indicator, or behind a modal pop-up), set the
//   value and queue the events the user's action raises.
//
// Hooks run as follows. runLoop, waitEvents, presentPopup, savePanelPicture,
// printPanel and drawNow: on the user-interface thread, no model lock held;
// they may call into the model. wakeLoop, quitLoop, changed and closePopups:
// on any thread, possibly with the model's lock held: they must only post to
// the view's loop and never call the model. monitorRect, measureText and
// menuBarHeight: on any thread with the model's lock held; they must not call
// the model. A null hook means "not offered".
#pragma once

#include "platform/ui/ui.h"

// ---------------------------------------------------------------- pop-ups

#define UI_POPUP_MESSAGE 1   // MessagePopup: result 0
#define UI_POPUP_CONFIRM 2   // ConfirmPopup: result 1 yes, 0 no
#define UI_POPUP_PROMPT 3    // PromptPopup: result 1 entered (text), 0 cancelled
#define UI_POPUP_GENERIC 4   // GenericMessagePopup: result button 1..3 or 0 (text if input)
#define UI_POPUP_FILE 5      // FileSelectPopup: VAL_*_FILE_SELECTED (text = path)
#define UI_POPUP_DIRECTORY 6 // DirSelectPopup: 1 chosen (text = path), 0 not

struct UiPopupRequest {
    int kind;                     // UI_POPUP_
    const char *title;            // never null
    const char *message;          // never null (empty for file and folder pop-ups)
    const char *buttons[3];       // generic: labels, null when absent
    int enterButton;              // generic: button pressed by Enter (0 none)
    int escapeButton;             // generic: button pressed by Escape (0 none)
    int inputFlags;               // generic: VAL_GENERIC_POPUP_ flags
    int maxResponseLength;        // prompt/generic input: characters the user may type
    const char *defaultDirectory; // file/folder
    const char *defaultFileSpec;  // file
    const char *fileTypeList;     // file
    int buttonLabel;              // file: VAL_LOAD_BUTTON, ...
    int restrictDirectory;        // file
    int restrictExtension;        // file
    int allowCancel;              // file/folder
    int allowMakeDirectory;       // file/folder
};
struct UiPopupReply {
    int result;       // as listed at UI_POPUP_
    char text[4096];  // typed text or chosen path, zero-terminated
};

// ---------------------------------------------------------------- hooks

struct UiViewHooks {
    void *ctx;
    int (*runLoop)(void *ctx);                 // returns the code given to quitLoop
    void (*quitLoop)(void *ctx, int code);
    void (*wakeLoop)(void *ctx);
    void (*waitEvents)(void *ctx, double maxSeconds);  // returns early when woken
    void (*changed)(void *ctx);
    int (*presentPopup)(void *ctx, const UiPopupRequest *request, UiPopupReply *reply);
    int (*monitorRect)(void *ctx, int panel, int *top, int *left, int *width, int *height);
    int (*measureText)(void *ctx, const char *text, const char *font, int pointSize, int bold,
                       int *width, int *height);
    int (*savePanelPicture)(void *ctx, int panel, int scope, Rect area, int maxWidth,
                            int maxHeight, const char *fileName);
    int (*printPanel)(void *ctx, int panel, const char *fileName, int scope, int area,
                      int interactive);
    void (*drawNow)(void *ctx);
    // The run-time engine closes: every pop-up shown at this time ends as if
    // cancelled (its presentPopup returns the cancel answer).
    void (*closePopups)(void *ctx);
    // Pixels that a panel's menu bar takes at the top of the panel.
    int (*menuBarHeight)(void *ctx);
};

// Attaches (copies the hooks) or, with null, detaches the view. Attaching
// marks every panel changed, so the view starts from the whole model.
int UiAttachView(const UiViewHooks *hooks);
int UiDetachView(void);

// On the user-interface thread: serves what is pending; *secondsToNextTimer
// (may be null) gets the time until the next timer tick falls due, or -1.
int UiViewServe(double *secondsToNextTimer);

// ---------------------------------------------------------------- changes

#define UI_CHANGE_PANEL 1     // handle = panel: its own attributes, visibility, pop-up state;
                              // also sent when the panel was discarded (GetPanelAttribute fails)
#define UI_CHANGE_CONTROL 2   // handle = panel, id = control: value, attributes, items,
                              // cells, drawing, points; or the control was discarded
#define UI_CHANGE_MENU_BAR 3  // handle = menu bar: any item
#define UI_CHANGE_GLOBAL 4    // wait cursor, pop-up stack, active panel, fonts

struct UiChange {
    int kind;
    int handle;
    int id;
};
// Moves up to max recorded changes into out and returns their number.
// *overflowed (may be null) becomes 1 when changes were lost because the
// view did not drain in time: the view must then refresh everything.
int UiViewTakeChanges(UiChange *out, int max, int *overflowed);

// ---------------------------------------------------------------- reading

void UiViewLock(void);
void UiViewUnlock(void);

// Each returns the total number (which may exceed max) and fills up to max.
int UiViewGetPanels(int *handles, int max);          // every panel, parents before children
int UiViewGetControls(int panel, int *ids, int max); // in creation order (drawing order)
int UiViewGetPopupStack(int *handles, int max);      // bottom first
int UiViewGetTabPages(int panel, int tabCtrl, int *pages, int max);
// A meta font's description (base "" for the application's and the dialog
// font family). kUiErrBadArgument for a null name or no such meta font.
int UiViewGetMetaFont(const char *name, char *baseFont, int baseFontSize, int *pointSize,
                      int *bold, int *italic, int *underline, int *strikeout);

#define UI_CANVAS_LINE 1
#define UI_CANVAS_RECT 2
#define UI_CANVAS_OVAL 3
#define UI_CANVAS_POINT 4
#define UI_CANVAS_CLEAR 5  // rect painted with the canvas's background colour

struct UiCanvasOp {
    int kind;        // UI_CANVAS_
    Point start;     // line: from; point: the point
    Point end;       // line: to
    Rect rect;       // rect, oval, clear
    int drawMode;    // rect, oval: VAL_DRAW_
    int penColor;
    int fillColor;
    int penWidth;
    int penStyle;
    int penMode;
};
// The record of a canvas, oldest first. A filled rectangle drawn over
// earlier drawing drops the drawing it hides; the record keeps at most
// 65536 operations (the oldest go first).
int UiCanvasGetOpCount(int panel, int control, int *count);
int UiCanvasGetOps(int panel, int control, int first, UiCanvasOp *ops, int max);  // count copied

// Points of one trace (from 1), oldest first; *count gets their number.
int UiStripChartGetPoints(int panel, int control, int trace, double *values, int max, int *count);

#define UI_MENU_MENU 1
#define UI_MENU_ITEM 2
#define UI_MENU_SEPARATOR 3
struct UiMenuEntry {
    int id;
    int parent;  // id of the menu holding it, 0 for the bar's own menus
    int kind;    // UI_MENU_
    int checked;
    int dimmed;
    int bold;
};
// Entries in display order (removed ones left out); texts through
// GetMenuBarAttribute (ATTR_MENU_NAME, ATTR_ITEM_NAME).
int UiViewGetMenuEntries(int menuBar, UiMenuEntry *entries, int max);

struct UiCtrlMenuEntry {
    int id;         // built-in items are negative
    int separator;
    int hidden;
};
int UiViewGetCtrlMenuEntries(int panel, int control, UiCtrlMenuEntry *entries, int max);
int UiViewGetCtrlMenuLabel(int panel, int control, int item, char *buffer, int bufferSize);

// ---------------------------------------------------------------- input
// Any thread; the events run on the user-interface thread. kUiErrBlocked
// when the user could not act: the control, its panel or a parent is
// dimmed or hidden, a modal pop-up covers it, or the value is an indicator's.

// A left click: command button: EVENT_LEFT_CLICK, EVENT_COMMIT; check box,
// toggle and radio button: EVENT_LEFT_CLICK, the value toggles (radio: set),
// EVENT_VAL_CHANGED, EVENT_COMMIT; any other control: EVENT_LEFT_CLICK.
int UiInputClick(int panel, int control);
int UiInputRightClick(int panel, int control);
int UiInputRightDoubleClick(int panel, int control);
int UiInputCommit(int panel, int control);
// The user changes the value: it is set at once; EVENT_VAL_CHANGED when it
// differs from the old value, then EVENT_COMMIT. A value the control
// refuses changes nothing and queues nothing.
int UiInputSetVal(int panel, int control, int value);
int UiInputSetVal(int panel, int control, double value);
int UiInputSetVal(int panel, int control, const char *value);
int UiInputSetIndex(int panel, int control, int index);
// A cell edit: the cell becomes the active cell, takes the value; then
// EVENT_VAL_CHANGED (when changed) and EVENT_COMMIT with (row, column).
int UiInputSetTableCellVal(int panel, int control, Point cell, int value);
int UiInputSetTableCellVal(int panel, int control, Point cell, double value);
int UiInputSetTableCellVal(int panel, int control, Point cell, const char *value);
int UiInputSetActiveTableCell(int panel, int control, Point cell);  // no event
int UiInputSelectTableRange(int panel, int control, Rect selection);  // no event
// Extended mouse events (EnableExtendedMouseEvents); else kUiErrBlocked.
#define UI_MOUSE_LEFT 1
#define UI_MOUSE_RIGHT 2
int UiInputMouseUp(int panel, int control, int button, int x, int y);
int UiInputMouseMove(int panel, int control, int x, int y);
int UiInputSelectTab(int panel, int tabCtrl, int page);
// Panel events: EVENT_CLOSE; the user moving or sizing the panel (geometry
// set first) raises EVENT_PANEL_MOVE / EVENT_PANEL_SIZE.
int UiInputClosePanel(int panel);
int UiInputMovePanel(int panel, int top, int left);
int UiInputResizePanel(int panel, int height, int width);
int UiInputPickMenuItem(int menuBar, int menuItem);
int UiInputPickCtrlMenuItem(int panel, int control, int menuItem);
// Queues end of task for the main callback, how (END_TASK_MAY_ASK or
// END_TASK_NO_ASKING) as its eventData1; kUiErrNoSuchItem (and nothing
// queued) when no main callback is installed.
int UiInputEndTask(int how = END_TASK_MAY_ASK);
