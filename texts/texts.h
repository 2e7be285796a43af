// User-interface texts: the catalogue of every text of the windows in eleven
// languages, the language choice and its file "language.ini", the text pass
// that puts the chosen language on every window, menu, tab and tool tip, and
// the refill of the rings whose items are words.
//
// Thread rules: the catalogue and the word tables are constant and may be
// read from any thread. The language file, the menu callback, the text pass,
// the fitting routines and the ring refills run on the user-interface thread
// only. ucLanguage (common/common.h) is the one language byte; other threads
// read it without a lock.
//
// The texts are UTF-8, as the toolkit shows them; every one of them is held
// by the GBK code page, a letter that GBK lacks standing as "?".
#pragma once

#include "common/common.h"

#include <atomic>
#include <string>

// ---- The catalogue ----

// Languages have one column each, in code order 0, 1, 2, 3, 4, 6, 7, 8, 9,
// 10, 11 (Chinese, English, Italian, French, Turkish, German, Spanish,
// Portuguese, Polish, Czech, Croatian).
constexpr int TEXT_LANGUAGES = 11;
constexpr int TEXT_SLOT_COUNT = 325;

// The column of a language code: 1-4 and 6-11 their own, every other code
// (0, the never-active 5, anything above 11) the Chinese column 0.
int iTextColumn(unsigned char language);

enum TextKind : unsigned char {
    TEXT_WINDOW_TITLE = 1,  // title of the main window
    TEXT_MENU_TITLE,        // a menu of the main menu bar
    TEXT_MENU_ITEM,         // an item of the main menu bar
    TEXT_META_FONT,         // the name of the font made for the tab labels
    TEXT_TAB_FONT,          // the tab control's label font (that name)
    TEXT_TAB_LABEL,         // the tab of a page
    TEXT_CTRL_LABEL,        // a control's label (a button's caption)
    TEXT_CTRL_TEXT,         // a text control's caption, or its text value
    TEXT_X_NAME,            // a strip chart's x-axis name
    TEXT_Y_NAME,            // a strip chart's y-axis name
    TEXT_TABLE_CELL,        // a table cell's text
    TEXT_COLUMN_TITLE,      // a table column's title
    TEXT_LIST_ITEM,         // a ring item (its label; the value is iArg1)
    TEXT_TOOL_TIP,          // a control's tool tip; an empty text removes it
};

constexpr int TEXT_MENU_BAR = 0;      // iPanel of menu slots: the main window's menu bar
constexpr int TEXT_TAB_CONTROL = -1;  // iTarget of the font slots: the main window's tab control

// One slot of the catalogue.
struct TextSlot {
    int iSlot;       // 1 .. TEXT_SLOT_COUNT, the order in which the text pass applies them
    TextKind eKind;
    int iPanel;      // resource id of the panel (PNL_); for a tab, its page; TEXT_MENU_BAR
    int iTarget;     // control id, MENU_ id or TEXT_TAB_CONTROL; 0 for the title and tabs
    int iArg1;       // cell: column; column title: column; list item: value; else 0
    int iArg2;       // cell: row; else 0
    const char *apcText[TEXT_LANGUAGES];  // by column
};

// Slot n is TextCatalogue[n - 1].
extern const TextSlot TextCatalogue[TEXT_SLOT_COUNT];

// The slot numbered slot, or null outside 1 .. TEXT_SLOT_COUNT.
const TextSlot *pstTextSlot(int slot);
// The text of a slot in a language (see iTextColumn); null for a bad slot.
const char *pcTextOf(int slot, unsigned char language);

// ---- Words of the rings and messages ----

enum TextWordKind : unsigned char {
    TEXT_WORD_RING,      // the label of the item iValue of ring iControl on iPanel
    TEXT_WORD_HOUR,      // the word after the number of every hour item of the ring
    TEXT_WORD_CYLINDER,  // the label of every cylinder item, "{n}" for the number
    TEXT_WORD_MESSAGE,   // message iValue (TEXT_MSG_)
};
constexpr int TEXT_MSG_TITLE = 1;                // title of the pop-ups of this subsystem
constexpr int TEXT_MSG_LANGUAGE_NOT_SAVED = 2;   // "{path}" for the language file's path

struct TextWord {
    TextWordKind eKind;
    int iPanel;    // resource id (PNL_), 0 for messages
    int iControl;  // 0 for messages
    int iValue;    // the item's value or the message number; 0 for hour and cylinder words
    const char *apcText[TEXT_LANGUAGES];
};
extern const TextWord TextWords[];
extern const int iTextWordCount;

// The word of that kind, panel, control and value in a language; null when
// the table has none.
const char *pcTextWord(TextWordKind kind, int panel, int control, int value,
                       unsigned char language);
// A message in a language with "{path}" (when it has one) replaced by path.
std::string TextMessage(int message, unsigned char language, const char *path);

// ---- Language choice and language file ----

// The language file's path: "language.ini" beside the program when the
// program's folder is writable, else in the XDG config folder
// ($XDG_CONFIG_HOME/zorv-iv, made when needed). It is read and written there.
// Empty when no such place can be had.
std::string LanguageFilePath(void);
// Tests and tools: take programDir as the program's folder (null or empty:
// the folder of the running binary again).
void LanguageFileUseProgramDir(const char *programDir);

// The language code stored in the file: its first byte. A missing, empty or
// unreadable file gives 255 (not a valid code). Never writes the file.
unsigned char ucLanguageSettingLoad(void);

// The Language menu's callback (also called by start-up as
// LanguageCALLBACK(0, MENU_LANG_CHINESE, 0, 0)); only menuItem is read. A
// code that differs from ucLanguage is stored, written to the language file
// (one raw byte) and applied with LanguageUsefulInfAdd; a failed write is
// told in a pop-up and the new language stays for this run. Choosing the
// language in force writes nothing and applies nothing. In both cases the
// offline notice is rewritten when MENU_OFFLINE is checked.
void LanguageCALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
// The language code of a Language menu item (any other item: LANG_CHINESE).
unsigned char ucLanguageOfMenuItem(int menuItem);

// The language step of start-up, after the pages are loaded: ucLanguage :=
// the stored code; for 5, a code above 11 or no readable file,
// LanguageCALLBACK(0, MENU_LANG_CHINESE, 0, 0), which stores Chinese, writes
// the file and applies the Chinese texts; in every case the status line then
// shows the offline notice (FlashStateInf(255)).
void LanguageStartUp(void);

// ---- The text pass ----

// Puts the texts of ucLanguage on the main window, its menu bar, the tab
// control and every page, fits the labels to their places, refills the
// word rings and, on its first call, creates the marker, the hidden text
// control and the parked timer below. Returns the result of displaying the
// main window (0, or the toolkit's negative code).
int LanguageUsefulInfAdd(void);

// The ids of what the first pass creates (iBallID, iLocationID,
// iInjDefaultTimerID) are in common/common.h; the pass leaves the level
// thresholds alone once ucSensorsReplied (mirror/mirror.h) is set.

// Fits ctrl's label into the gap between the reference edge (refCtrl's left
// edge, or its right edge when afterRef is not 0) and ctrl's left edge,
// shrinking the label from pointSize by one point at a time, and centres it
// there. 0 placed; 1 when it does not fit even at 1 point (or pointSize is
// not positive): the label keeps the last size tried and its place.
int SetLeftLocation(int panel, int refCtrl, int afterRef, int ctrl, int pointSize);
// Shrinks text control ctrl from pointSize until it is no wider than the
// span from leftCtrl's left edge to rightCtrl's right edge (1 point at the
// least) and centres it over that span.
void SetLeftBetween(int panel, int ctrl, int leftCtrl, int rightCtrl, int pointSize);
// Shrinks ctrl's label from pointSize by one point at a time until, centred
// over ctrl, it keeps within its neighbours: half the gap to leftCtrl and
// to rightCtrl, or the inside of either when it is the frame around ctrl.
// 0 when it fits; 1 when it does not even at 1 point (or pointSize is not
// positive): the label keeps the last size tried. It is not moved.
int SetTopBetween(int panel, int ctrl, int leftCtrl, int rightCtrl, int pointSize);
// Puts ctrl's label directly above ctrl.
void SetTopLocation(int panel, int ctrl);

// ---- Ring refill ----
// Each rebuilds its page's word rings in the language of ucLanguage and sets
// each ring back to the value it held; a ring that held no item shows its
// first. Nothing is sent to the ECU.
void SensorItmeUpdate(void);   // Sensors rings 6, 8, 10
void SwtoGasItmeUpdate(void);  // Change-over rings 7, 8, 13, 18, 15, 14, 4, 16, 6
void DiagrpItmeUpdte(void);    // Diagnosis ring 3 (cylinder 1 when it held none)
