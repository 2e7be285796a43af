// Settings pages: the ECU settings address map with its stored forms, the
// built-in tables and default injector bodies, and the ring contents.
//
// Thread rules: the map, the conversions, the tables and the ring data are
// constant and may be used from any thread. The ring builders and the
// default-table writers run on the user-interface thread (the thread variant
// on a pool thread) and call the user-interface model and the link's
// transmit writers. Functions report a bad argument or a value that does not
// fit with a negative code and change nothing.
#pragma once

#include "link/link.h"

#include <cstddef>

// ---- ECU settings address map ----
// EEPROM word addresses; a run is named by its first word. EE_CYLINDERS and
// EE_GAS_OUT_MASK come with the link, which names them for its own request.
static_assert(EE_CYLINDERS == 0xF024 && EE_GAS_OUT_MASK == 0xF1F6);

// Sensors page, read back by the Sensors reply.
inline constexpr unsigned EE_LAMBDA1_TYPE = 0xF004;
inline constexpr unsigned EE_LAMBDA2_TYPE = 0xF006;
inline constexpr unsigned EE_GAS_TEMP_SENSOR = 0xF008;
inline constexpr unsigned EE_REDUCER_TEMP_SENSOR = 0xF00A;
inline constexpr unsigned EE_LEAK_DETECTOR = 0xF00C;
inline constexpr unsigned EE_LEAK_ALARM = 0xF00E;
inline constexpr unsigned EE_LEVEL_SENSOR = 0xF010;
inline constexpr unsigned EE_LEVEL_THRESHOLDS = 0xF012;  // 4 words, lowest lamp first
inline constexpr unsigned EE_INJECTOR_TYPE = 0xF01A;
inline constexpr unsigned EE_INJ_PEAK_TIME = 0xF01C;
inline constexpr unsigned EE_INJ_PWM_DUTY = 0xF01E;
inline constexpr unsigned EE_MAP_SENSOR_TYPE = 0xF2A0;
inline constexpr unsigned EE_PRESSURE_SENSOR_TYPE = 0xF2A2;
inline constexpr unsigned EE_RPM_SOURCE = 0xF2AC;

// Change-over page.
inline constexpr unsigned EE_DISPLACEMENT = 0xF022;
inline constexpr unsigned EE_FUEL = 0xF026;
inline constexpr unsigned EE_INJECTION_TYPE = 0xF028;
inline constexpr unsigned EE_SWITCH_RPM = 0xF02A;
inline constexpr unsigned EE_SWITCH_REDUCER_TEMP = 0xF02C;
inline constexpr unsigned EE_SWITCH_PGAS_MIN = 0xF02E;
inline constexpr unsigned EE_SWITCH_MODE = 0xF030;
inline constexpr unsigned EE_OVERLAP_TIME = 0xF032;
inline constexpr unsigned EE_BUZZER = 0xF034;
inline constexpr unsigned EE_CHECK_CAUTION = 0xF2A6;
inline constexpr unsigned EE_LESS_GAS_CAUTION = 0xF2A8;
inline constexpr unsigned EE_SEQUENCE = 0xF2AE;
inline constexpr unsigned EE_MIN_IMPULSE = 0xF2B0;
inline constexpr unsigned EE_IGNITION_TYPE = 0xF2B2;
inline constexpr unsigned EE_USER_FUNCTION = 0xF2BE;

// Gas/Petrol page.
inline constexpr unsigned EE_IDLE_RPM = 0xF038;
inline constexpr unsigned EE_LOW_SPEED_MODE = 0xF03A;
inline constexpr unsigned EE_HIGH_RPM = 0xF03C;
inline constexpr unsigned EE_HIGH_TINJ_PETROL_MIN = 0xF03E;
inline constexpr unsigned EE_RETURN_REDUCER_TEMP = 0xF040;
inline constexpr unsigned EE_RETURN_GAS_PRESSURE = 0xF042;
inline constexpr unsigned EE_HIGH_SPEED_MODE = 0xF2B4;
inline constexpr unsigned EE_ACCELERATION = 0xF2BC;

// Kmain pages: the K-B table.
inline constexpr unsigned EE_KB_TINJ_PETROL = 0xF046;  // 5 words
inline constexpr unsigned EE_KB_K_MAIN = 0xF050;       // 5 words
inline constexpr unsigned EE_KB_T_OFFSET = 0xF05A;     // 5 words
inline constexpr unsigned EE_KB_GLOBAL_K = 0xF20A;
inline constexpr unsigned EE_KB_GLOBAL_B = 0xF20C;

// MAPRPM page.
inline constexpr unsigned EE_MAPRPM_MAP_AXIS = 0xF070;  // 4 words
inline constexpr unsigned EE_MAPRPM_RPM_AXIS = 0xF078;  // 12 words
inline constexpr unsigned EE_MAPRPM_BODY = 0xF090;      // 48 words, 12 a row

// TEMP page.
inline constexpr unsigned EE_REDUCER_TEMP_AXIS = 0xF0F4;  // 8 words
inline constexpr unsigned EE_REDUCER_TEMP_CORR = 0xF104;  // 9 words
inline constexpr unsigned EE_GAS_TEMP_AXIS = 0xF118;      // 8 words
inline constexpr unsigned EE_GAS_TEMP_CORR = 0xF128;      // 9 words

// Pressure and Injector pages.
inline constexpr unsigned EE_PRESSURE_AXIS = 0xF210;  // 15 words
inline constexpr unsigned EE_PRESSURE_CORR = 0xF22E;  // 15 words
inline constexpr unsigned EE_INJECTOR_AXIS = 0xF24E;  // 20 words
inline constexpr unsigned EE_INJECTOR_CORR = 0xF276;  // 20 words

// MAP page.
inline constexpr unsigned EE_MAP_TINJ_AXIS = 0xF13E;  // 12 words
inline constexpr unsigned EE_MAP_RPM_AXIS = 0xF156;   // 6 words
inline constexpr unsigned EE_MAP_K_BODY = 0xF162;     // 72 words, 6 a row
inline constexpr unsigned EE_PC_SWITCH = 0xF2A4;

// Words outside the page replies.
inline constexpr unsigned EE_SYSTEM_WORK_TIME = 0xF1FA;  // 2 words
inline constexpr unsigned EE_GAS_WORK_TIME = 0xF1FE;     // 2 words
inline constexpr unsigned EE_TPG_CHANNEL = 0xF208;
inline constexpr unsigned EE_MANAGE_RECORD = 0xF2B6;     // 3 words

// Table groups: runs above named as wholes.
inline constexpr unsigned EE_KB_TABLE = 0xF046;           // 15 words
inline constexpr unsigned EE_MAPRPM_TABLE = 0xF070;       // 64 words
inline constexpr unsigned EE_REDUCER_TEMP_TABLE = 0xF0F4; // 17 words
inline constexpr unsigned EE_GAS_TEMP_TABLE = 0xF118;     // 17 words
inline constexpr unsigned EE_MAP_TABLE = 0xF13E;          // 90 words
inline constexpr unsigned EE_PRESSURE_TABLE = 0xF210;     // 30 words
inline constexpr unsigned EE_INJECTOR_TABLE = 0xF24E;     // 40 words

// The range the map covers, first and last word.
inline constexpr unsigned EE_FIRST_WORD = 0xF004;
inline constexpr unsigned EE_LAST_WORD = 0xF2BE;

// Values of the settings record (and of the settings file before its padding).
inline constexpr int EE_RECORD_VALUES = 254;

// Stored forms: how a shown value becomes its word.
enum EeForm {
    EE_FORM_RAW,          // the integer as shown; for a ring, the item's value
    EE_FORM_TICKS,        // ms x 312.5: ECU ticks of 3.2 us
    EE_FORM_TICKS_OFFSET, // ms x 312.5 + 10000: signed offset, 10000 is 0 ms
    EE_FORM_PERCENT_X10,  // % x 10: 1000 is 100 %
    EE_FORM_MS_X100,      // ms x 100: hundredths of a millisecond
    EE_FORM_CELSIUS,      // degrees Celsius + 20
    EE_FORM_CORRECTION,   // value + 100: -100..+100 stored as 0..200
    EE_FORM_ADC,          // volts as 10-bit counts at 5 V full scale
    EE_FORM_BIT_MASK,     // bit i stands for cylinder i + 1
    EE_FORM_TENTHS,       // value x 10
};

// Error codes of the conversions and look-ups.
enum EeStatus {
    kEeOk = 0,
    kEeErrBadArgument = -1, // null pointer, unknown form or table, not a number
    kEeErrRange = -2,       // the value does not fit its word, or the cell has no word
};

// No command code: the word is never read back.
inline constexpr int EE_NO_REPLY = -1;
// Not in the settings record.
inline constexpr int EE_NOT_IN_FILE = -1;

// One setting or table of the map. A run of iCount words covers uiAddress,
// uiAddress + 2, ...; its words stand in the reply from iReplyWord on and in
// the settings record from iFileIndex on, in address order.
struct EeEntry {
    const char *pcName;
    unsigned uiAddress;
    int iCount;
    EeForm eForm;
    const char *pcUnit;  // "" for codes without a unit
    int iReplyCmd;       // command code of the reply that reads it back, or EE_NO_REPLY
    int iReplyWord;      // word index of its first word in that reply
    int iFileIndex;      // settings-record index of its first word, or EE_NOT_IN_FILE
};

// A named run of words: the table groups and the words the PC leaves alone.
struct EeRun {
    const char *pcName;  // null for the unused words
    unsigned uiAddress;
    int iCount;
};

// The map in the order of the page replies and the settings record.
extern const EeEntry astEeMap[];
extern const int iEeMapCount;
extern const EeRun astEeGroups[];
extern const int iEeGroupCount;
// Words of the range that no frame of the system names.
extern const EeRun astEeUnused[];
extern const int iEeUnusedCount;

// The entry whose run covers the word at address, or null.
const EeEntry *pstEeFind(unsigned address);
// The entry of that name, or null.
const EeEntry *pstEeByName(const char *name);
// The address of the word that the settings record keeps at index
// (0..EE_RECORD_VALUES-1); kEeErrRange for another index.
int iEeFileAddress(int index, unsigned *address);

// Shown value to word: scale and offset of the form, rounded half up to the
// nearest step; ADC counts are cut to the step below, as the converter and
// the threshold rings count them (1.0 V gives 204). A shown single-precision
// value is taken as the decimal it shows (2.3 ms gives 230, 1.4 ms in ticks
// 438). A result outside 0..65535 is refused with kEeErrRange and *word is
// left alone.
int iEeWordFromShown(EeForm form, double shown, unsigned *word);
// Word to shown value: the inverse of the form (word x 0.0032 ms, word - 20, ...);
// for ADC counts the shortest decimal whose count is the word (204 gives 1.0).
// An unknown form gives the word unchanged.
double fEeShownFromWord(EeForm form, unsigned word);

// Calibration tables whose cells map onto words (row and column from 1, as
// the table controls count them).
enum EeCellTable {
    EE_CELLS_REDUCER_TEMP,  // TEMP page, table 2
    EE_CELLS_GAS_TEMP,      // TEMP page, table 3
    EE_CELLS_PRESSURE,      // Pressure page, table 5
    EE_CELLS_INJECTOR,      // Injector page, table 3
    EE_CELLS_MAP,           // MAP page, table 7
    EE_CELLS_MAPRPM,        // MAPRPM page, table 2
};
// The word and stored form of a cell; kEeErrRange for a cell without a word
// (the corner of the MAP tables, a cell outside the table).
int iEeCellWord(EeCellTable table, int row, int column, unsigned *address, EeForm *form);

// ---- Built-in tables ----

inline constexpr int INJ_BODY_ENTRIES = 144;   // a CNG half and an LPG half
inline constexpr int INJ_HALF_ENTRIES = 72;    // 12 rows of petrol time by 6 columns of speed
inline constexpr int INJ_BODY_ROWS = 12;
inline constexpr int INJ_BODY_COLUMNS = 6;

// Values of the fuel ring (EE_FUEL).
inline constexpr int FUEL_CNG = 1;
inline constexpr int FUEL_LPG = 2;

// Default axes of the MAP table: engine speed in rpm, petrol time in 0.01 ms.
extern const unsigned uiRPM[INJ_BODY_COLUMNS];
extern const unsigned uiTPETROL[INJ_BODY_ROWS];
// Default K bodies in percent; entry 6i + j of a half is row i, column j.
extern const unsigned uiZorvInjCNGLPG[INJ_BODY_ENTRIES];
extern const unsigned uiTartariniInjCNGLPG[INJ_BODY_ENTRIES];
extern const unsigned uiEVO07InjCNGLPG[INJ_BODY_ENTRIES];
extern const unsigned uiEVO08InjCNGLPG[INJ_BODY_ENTRIES];
extern const unsigned uiUnKnownInjCNGLPG[INJ_BODY_ENTRIES];

// The body that a confirmed injector type loads (1 own, 2 and 4, 3 and 74,
// 84; every other type the own body).
const unsigned *uiPtrInjDefaultBody(int injectorType);
// The body chosen by type 1 to 4 (the thread variant and the adaptive result);
// every other type the own body.
const unsigned *uiPtrInjBodyOfType(int injectorType);
// The half of a body for the fuel: FUEL_LPG the LPG half, any other value the CNG half.
const unsigned *uiPtrInjBodyHalf(const unsigned *body, int fuel);

// Has nothing to do: no code chooses a gas-temperature curve.
void upDateGTDataPtr(int type);

// ---- Ring contents ----

// Every ring of the Sensors, Change-over, Gas/Petrol and production-record
// pages. An item's value is the ECU's code of the setting, never its index.
enum RingList {
    RING_LAMBDA_TYPE,         // Sensors 2, 3
    RING_TEMP_SENSOR,         // Sensors 4, 5
    RING_MAP_SENSOR,          // Sensors 7
    RING_LEAK_DETECTOR,       // Sensors 9
    RING_LEVEL_SENSOR,        // Sensors 11
    RING_LEVEL_THRESHOLD,     // Sensors 16, 15, 14, 13
    RING_INJECTOR_TYPE,       // Sensors 12
    RING_DISPLACEMENT,        // Change-over 11
    RING_CYLINDERS,           // Change-over 5
    RING_FUEL,                // Change-over 3
    RING_SWITCH_RPM,          // Change-over 17
    RING_SWITCH_REDUCER_TEMP, // Change-over 9
    RING_OVERLAP_TIME,        // Change-over 10
    RING_SWITCH_PGAS_MIN,     // Change-over 19
    RING_RETURN_REDUCER_TEMP, // Gas/Petrol 12
    RING_RETURN_GAS_PRESSURE, // Gas/Petrol 13
    RING_YEAR,                // production record 9
    RING_MONTH,               // production record 3
    RING_DAY,                 // production record 2
    RING_MANAGE_CYLINDERS,    // production record 8
    RING_COUNT,               // production record 5
    RING_SERIAL_MODE,         // production record 4
    // Rings that the language pass fills; labels in words come from the text
    // catalogue, the values are the same in every language.
    RING_RPM_SOURCE,          // Sensors 6
    RING_PRESSURE_SENSOR,     // Sensors 8
    RING_LEAK_ALARM,          // Sensors 10
    RING_INJECTION_TYPE,      // Change-over 7
    RING_SWITCH_MODE,         // Change-over 8
    RING_SEQUENCE,            // Change-over 13
    RING_BUZZER,              // Change-over 18
    RING_CHECK_CAUTION,       // Change-over 15
    RING_USER_FUNCTION,       // Change-over 14
    RING_MIN_IMPULSE,         // Change-over 4
    RING_LESS_GAS_CAUTION,    // Change-over 16
    RING_IGNITION_TYPE,       // Change-over 6
    RING_LIST_COUNT
};

// Room for the longest label, with its terminating zero.
inline constexpr int RING_LABEL_SIZE = 32;

// Number of items of a ring; kEeErrBadArgument for an unknown ring.
int iRingItemCount(RingList ring);
// Item index (0 = first shown) of a ring: its value, and its label (UTF-8)
// into label[size]. Returns 0, or 1 when the label is a word of the text
// catalogue (label is then ""), or a negative code (bad ring, index, pointer,
// or a label that does not fit: nothing written).
int iRingItem(RingList ring, int index, char *label, int size, int *value);

// ---- Filling the rings (user-interface thread, at start-up) ----

// Empties a ring and appends the items of list in display order. Rings whose
// labels are words of the text catalogue are left to the language pass:
// kEeErrBadArgument. Returns 0 or the first failing platform code.
int iRingFill(int panel, int control, RingList ring);

// The item builders, each on one page: Change-over, Sensors, Gas/Petrol (with
// its start values) and production record (with its start values). The
// ...On forms take the page's handle; the others work on the program's
// pages (iDisplayPl). Platform codes are not reported, as at start-up
// nothing could be done about them.
void SwtoGasItemAddOn(int changeoverPanel);
void SensorItemAddOn(int sensorsPanel);
void SwToPetrolItemAddOn(int gasPetrolPanel);
void ManageItemAddOn(int managePanel);
void SwtoGasItemAdd(void);
void SensorItemAdd(void);
void SwToPetrolItemAdd(void);
void ManageItemAdd(void);

// ---- Default injector tables ----

// Loads the default K body of the injector type shown on the Sensors page,
// the half of the fuel shown on the Change-over page, into the MAP page's
// table with the default axes, and queues all three to the ECU's MAP table
// words in three bursts of one guard each, 0.3 s, 0.3 s and 0.5 s apart.
// User-interface thread; the caller must not hold the transmit guard. Takes
// about 1.1 s.
void upDateInjDefaultTableDatas(void);
// The same on the given pages, with the body chosen by choose (null:
// uiPtrInjDefaultBody).
void InjDefaultTableDatasOn(int sensorsPanel, int changeoverPanel, int mapPanel,
                            const unsigned *(*choose)(int injectorType));

// The thread variant: while stTreadPtRpmTB.ucRun is 1 it loads and queues the
// tables once, the body chosen by uiPtrInjBodyOfType, then clears ucRun and
// returns 0. Nothing starts it; the exit routine stops and waits for it like
// every worker.
int fcTreadPtRpmTB(void *data);
extern TreadCtl stTreadPtRpmTB;

// ---- K-B correction curve (Kmain A page) ----
//
// Drawn from three threads: the user-interface thread (start-up), the link
// thread (the K-B reply) and the redraw thread. One drawing lock serialises
// the passes: DrawXY and DrawMarKB each hold it, and KbDrawPass holds it
// over the pair, so no pass interleaves with another. ucSelect is written by
// the Kmain A page and read by the others.

struct KbGraph {
    int iHeight = 0;    // drawing height, pixels
    int iWidth = 0;     // drawing width, pixels
    int iTop = 0;       // canvas top on the page
    int iLeft = 0;      // canvas left on the page
    int iXUnits = 200;  // horizontal range in 0.1 ms (0 to 20 ms)
    int iYUnits = 300;  // vertical range in 0.1 ms (0 to 30 ms)
    float fXScale = 0;  // pixels per horizontal unit
    float fYScale = 0;  // pixels per vertical unit
    int iPoints = 6;    // the origin and the five segment points
    int iDotSize = 10;  // marker diameter
    int iDotX[10] = {};
    int iDotY[10] = {};
    int iDotRadius = 5;
    int iFontSize = 10;  // axis labels
    int iRows = 15;      // horizontal grid divisions (2 ms each)
    int iCols = 10;      // vertical grid divisions (2 ms each)
    int iRowStep = 0;
    int iColStep = 0;
    std::atomic<unsigned char> ucSelect{3};  // selected segment 1 to 5
};
extern KbGraph stXY;

// Grid, axes and (on the first call) the axis labels of the K-B canvas. With
// full not 0, or on the very first call, it first clears the canvas, sets
// its height to 3/4 of its width and fixes the geometry; the selection then
// becomes segment 1.
void DrawXY(int panel, int canvas, unsigned char full);
// The six points of the curve with their markers and lines, the ten point
// read-outs, and on a changed selection the selected segment's K and offset.
// Uses the geometry of the last geometry pass.
void DrawMarKB(int panel, int canvas);
// DrawXY(panel, canvas, 0) and DrawMarKB under one hold of the drawing lock.
void KbDrawPass(int panel, int canvas);

// The one-pass redraw on the K-B redraw pool (made on first use and kept).
// KbRedrawStart starts a pass on the program's Kmain A page; a start while
// a pass runs makes that pass draw once more instead. The pass clears
// ucRun of stTreadReDraw and releases its own function id when it ends.
int fcTreadReDraw(void *data);
int KbRedrawStart(void);
extern TreadCtl stTreadReDraw;
extern int iPoolhandleSecond;  // the K-B redraw pool, 0 until made

// ---- Operating-point marker (MAP page) ----

struct TabBall {
    int iBallWidth = 0;
    int iBallHeight = 0;
    int iX0 = 0;  // left of the data area (column 2), page pixels
    int iY0 = 0;  // top of the data area (row 2)
    int iXMax = 0;
    int iYMax = 0;
    int iCol1Width = 0;
    int iRow1Height = 0;
    int iCellWidth = 0;
    int iCellHeight = 0;
};
extern TabBall stTabBall;

// Lays the MAP table out (13 rows, 7 columns, equal data cells) and sizes
// and places the marker. User-interface thread, once, before the link
// starts. 0, or -1 when a platform call failed.
int iTabBallInit(int panel, int table, int ball);
// Centres the marker on (x, y) clamped to the data area. 0, or -1.
int iBallLocationSet(int panel, int ball, int x, int y);
// Moves the marker to the operating point (rpm, petrol time in 0.01 ms),
// interpolated between the table's own breakpoints, which it reads each
// time. col and row receive the index of the first breakpoint not below the
// value (6 or 12 above all). Where the breakpoints give no position (all
// zero, equal, or descending around the value) the marker stays. Any
// thread; returns 0.
int iBallMove(int panel, int table, int ball, unsigned rpm, unsigned tinj, unsigned char *col,
              unsigned char *row);

// ---- Injector type selection (Sensors page) ----

// Shows, undims and fills the "Peak time" and "PWM duty" rings for the type
// "Generic" (21), or empties, hides and dims them for any other type, as the
// injector ring shows it; does nothing when they are already so. Any thread.
void InjRelateItmeCheckA(void);
// Writes the type the injector ring shows, its defaults for the type 21, and
// its default K table. The screen stays locked when keepLocked is 1.
// User-interface thread; the caller must not hold the transmit guard.
void InjectorDataUpdata(unsigned char keepLocked);
// The injector ring's callback: a changed type is confirmed first; on a
// refusal the ring goes back to the type the ECU reported. On any other page
// the value is written to EE_FUEL.
int PTRPMTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
// Tick of the Sensors page's one-shot timer after a restore of defaults: re-reads
// the Sensors page and rewrites the injector type with its defaults.
int INJ_DEFAULT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                         int eventData2);
// Tick that keeps the same timer parked.
int INJ_DEFAULT_CALLBACK_VOID(int panel, int control, int event, void *callbackData,
                              int eventData1, int eventData2);
// Parks a timer control: dimmed, disabled, reset, interval 1,000,000 s.
void InjTimerPark(int panel, int timer);

// Registers the callbacks of this folder that the resource file binds.
void PagesRegisterCallbacks(void);

// ---- Settings record and settings file ----
//
// The record holds, at index i, the word of the settings that the address
// map gives file index i, in its stored form. It is packed from the ECU's own
// replies (the decoder's record of replies), never from what the pages show,
// so a value reaches the file as the ECU keeps it. User-interface thread.

// A settings file: the record and six zeros, in 10 lines of 26 numbers.
inline constexpr int EE_FILE_VALUES = 260;
// The array a save or a load works in.
inline constexpr int EE_FILE_ARRAY = 1000;

enum SettingsFileStatus {
    kSetFileOk = 0,
    kSetFileUnreadable = -1,  // no such regular file of a settings file's size, or unreadable
    kSetFileInvalid = -2,     // fewer than 254 numbers, or one that is no settings value
    kSetFileUnwritable = -3,  // nothing to write, or the file could not be written
};

// Mode 1 packs buf[0..253] from the last replies of the eight settings pages
// and the gas-out pair, and returns buf + 254; when one of them has not come
// since the link started it returns buf and leaves buf alone. Indexes 15 and
// 16 (peak time, PWM duty) are 0 while the page's lists for them are empty.
// Mode 2 writes buf[0..253] (the low 16 bits of each) into the ECU in eleven
// bursts with their pauses (about 11 s, events served) and returns buf + 254,
// or buf at the first burst that the ring refused or the link did not send
// in time: no burst after it is queued. Any other mode shows a message and
// returns buf. The caller must not hold the transmit guard.
unsigned *uiPtrLoadOrSetParameters(unsigned *buf, unsigned char mode);
// Asks the ECU for the eight settings pages and the gas-out pair, one
// request at a time, and waits for each reply (1.2 s at most for a page,
// 0.3 s for the pair), serving events. 0 when every reply came, -1 at the
// first that did not (or when no link runs); the requests after it are not
// sent.
int iSettingsPagesRequest(void);
// The record as the last replies carry it, without the rule for indexes 15
// and 16. kEeOk, or kEeErrRange when a reply is missing or too short.
int iSettingsRecordFromReplies(unsigned *record);
// Writes count values of buf (buf has room for count raised to a multiple of
// 10; the added values are set to 0) as a settings file, replacing path
// atomically. kSetFileOk or kSetFileUnwritable.
int iSettingsFileWrite(const char *path, unsigned *buf, int count);
// Reads a settings file into buf[0..size-1] (size at least 254). The whole
// file is checked first: a regular file of at most 1 MiB, decimal numbers
// (up to size of them, each at most 4294967295) separated by blanks, tabs,
// commas or line ends, at least 254 of them. The first 254, the record that
// a load sends, must each be a word (0..65535) or a negative value from
// -32768 as its 32-bit two's complement; the values after them are not
// judged. On success *count (may be null) gets the number read; on failure
// buf is left alone.
int iSettingsFileRead(const char *path, unsigned *buf, int size, int *count);
// The same check and reading of the text of a settings file, length bytes
// in memory (the file's path plays no part). kSetFileOk or kSetFileInvalid.
int iSettingsTextRead(const char *text, size_t length, unsigned *buf, int size, int *count);
// The word at address as the ECU's last reply of its page carried it, since
// the link started. kEeOk, or kEeErrRange when no such reply came (or the
// word is in none).
int iEcuWordAt(unsigned address, unsigned *word);

// ---- File menu (user-interface thread) ----

// Save, load, restore defaults, screen picture and print (items 3, 4, 6,
// 8, 10). A save or a load locks the window for its 1 to 12 s.
void FILE_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
// The warning before a save or a load: 1 for Yes, 0 for No.
int iFileSaveOrLoadInf(int unused);
// 1 when name may name a file in a folder: whole UTF-8, not empty or blank,
// not "." or "..", no "/", "\\" or control character. 0 otherwise.
int iFileNameUsable(const char *name);
// The settings file of a typed name in dir: dir, "/" (unless dir ends with
// one), the name and ".zorv_par" (unless the name ends with it), into
// path[size]. 0, or -1 for a name iFileNameUsable refuses, a file name
// longer than the file system takes (NAME_MAX bytes) or a path that does
// not fit.
int iSettingsFilePath(const char *dir, const char *name, char *path, int size);
// 1 while a save or a load runs.
int iFileOperationBusy(void);
// For the exit: while a save or a load runs, tells the fitter to wait and
// returns 1; otherwise returns 0 and shows nothing.
int FileMenuRefusesExit(void);
// Tells the fitter that the ECU is not connected and that nothing was sent to
// it, in the current language: the File menu's message, also told for an
// edit that found no link. Any thread; returns when the message is closed.
void PagesTellNotConnected(void);
// Tells the fitter that the ECU refused to restore its defaults (a status
// other than 0 in its reply), in the current language. Any thread; returns
// when the message is closed.
void FileRestoreRefused(void);

// ---- Edits of the settings pages and tables (user-interface thread) ----
// Each acts on EVENT_VAL_CHANGED alone and queues one EEPROM write per
// change; a value its word cannot hold is not written.

// Sensors page: rings 2 to 10, the level thresholds 16 to 13, peak time 18
// and PWM duty 21.
int SENSORS_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
// Sensors page, the level sender (11): the sender and its four default
// thresholds in one frame, shown in the threshold rings.
int LEVERTYPE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                       int eventData2);
// Change-over page: rings 3 to 11 and 13 to 19.
int SWTOGAS_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                     int eventData2);
// Gas/Petrol page: speeds, times, the two radio groups and the acceleration
// (its word shown in control 5).
int MODERPMMIN_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);
// The TEMP tables (2, 3), the Pressure table (5) and the Injector table (3):
// the cell the event names (eventData1 row, eventData2 column) is written.
int TMPTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
int PGASTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
int INJECTORTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                        int eventData2);

// ---- The working pages (user-interface thread) ----
// K-B pages, self-learning, production record, MAP and MAPRPM table editing,
// injectors check and diagnosis. A write that builds on a value the ECU
// reports waits for the reply that carries it (since the link started), and
// a click whose words would leave 0..65535 sends nothing; both say so in
// the status line.

// Kmain B: a changed petrol time, K or offset is written into its word.
int TP_K_B_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// Kmain A, left click: segment selection (the read-outs), the steps of the
// selected segment and of all five, and Reset; each click that writes asks
// for one K-B read-back. Steps build on the last K-B reply and on what was
// sent since.
int KB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                int eventData2);
// The older handler of the same controls: value changes too, fixed steps of
// the reported words, and the offset steps from "T.Offset 1" into segment 1.
int KB_CALLBACK_old(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// Does nothing.
int KTMOVE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);

// Adaptive page: Start, Clear, the view switch, Exit and Ready, and the ticks
// of its write, exit and poll timers. The write of the learned values keeps
// the poll on hold for its whole sequence and stops at the first burst that
// does not go out; an exit the ECU leaves unanswered for one exit-timer
// interval ends the run on the page.
int STUDY_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                   int eventData2);
// A run keeps the fitter on the Adaptive page: the tabs of every other page
// are dimmed (1) or undimmed with the tab control (0); the page's own
// buttons stay usable. Any thread.
void StudyDimOtherTabs(int dimmed);
// Its tick shows the Adaptive tab and undims the settings-file items.
int TIMERSTUDAY_VS_CALLBACK(int panel, int control, int event, void *callbackData,
                            int eventData1, int eventData2);

// Production record: read, test values, write (a record whose fields do not
// fit their bits is refused), and the serial-number mode.
int MANAGE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// MAP page: "Switch from PC" and the switch toggle.
// Shows the switch state on the MAP page (map): the toggle's value and the
// colour of the face it shows in that state, green while on (255), red while
// off (0).
void ShowPcSwitch(int map, int state);
int QSW_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                 int eventData2);
// Report page: ms into ECU ticks.
int MS_V_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);

// MAPRPM (2) and MAP (7) tables: a changed cell (eventData1 row, eventData2
// column) is written; the release of the left button edits the selected
// body cells by a typed number.
int MAPRPMTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int TPETROLRPMTB_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                          int eventData2);
int AbsOrRelativeIncOrDec(int panel, int control, int event, int eventData1, int eventData2);
// The two context-menu items of both tables: the active body cell set or
// shifted by a typed number, kept in its range and written.
void TableMenuCallback(int panel, int control, int menuItem, void *callbackData);
// The ids of those two items as NewCtrlMenuItem returned them (the same on
// both tables); main fills them.
struct TableMenuItems {
    int iAbsIncItem;
    int iRelIncItem;
};
extern TableMenuItems sTPXtRpmTb;

// Injectors check: Enable and Disable of each cylinder write the gas-out mask.
int GASOUT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
// Diagnosis: read and clear the faults, reset the work times; the fault
// poll's tick; the signal channel.
int CODE_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                  int eventData2);
int ECUWORKT_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                      int eventData2);
int TPG_CH_CALLBACK(int panel, int control, int event, void *callbackData, int eventData1,
                    int eventData2);
