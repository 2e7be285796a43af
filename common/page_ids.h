// Control ids of the tab pages and dialogs of "Zorv-IV.uir", one constant
// per control, named by page. The panels, the tabs, the menu bar and the
// main window's controls are in common/ids.h. A test checks every constant
// of both headers against the resource file.
//
// Written by tests/shell/make_resource.py together with the resource file.
#pragma once

#include "common/ids.h"

// ---- PNL_DISPLAY ----
constexpr int DISPLAY_QUARTER_RPM = 2;
// An id means something only together with its own panel's handle: 3 is this control on the
// Display page, but GRAPH_BOX_TINJ_PETROL on the Graph page.
constexpr int DISPLAY_P_GAS = 3;
constexpr int DISPLAY_T_REDUCER = 4;
constexpr int DISPLAY_T_GAS = 5;
constexpr int DISPLAY_LAMBDA1 = 6;
constexpr int DISPLAY_LAMBDA2 = 7;
constexpr int DISPLAY_TINJ_PETROL = 8;
constexpr int DISPLAY_QUARTER_GAS = 9;
constexpr int DISPLAY_TINJ_GAS = 10;
// A bar's id can't be worked out from its value's id: this one is one above DISPLAY_TINJ_GAS, the
// RPM bar is one below DISPLAY_RPM, and the petrol bar is seven above DISPLAY_TINJ_PETROL.
constexpr int DISPLAY_TINJ_GAS_BAR = 11;
constexpr int DISPLAY_RPM_BAR = 12;
constexpr int DISPLAY_RPM = 13;
constexpr int DISPLAY_SWITCH = 14;
constexpr int DISPLAY_TINJ_PETROL_BAR = 15;
constexpr int DISPLAY_MAP = 16;
// The numbers jump from 16 to 18 here and from 19 to 26 below, so a loop from the first id to the
// last would also pass numbers that have no constant.
constexpr int DISPLAY_QUARTER_TINJ = 18;
constexpr int DISPLAY_SWITCH_PANEL = 19;
constexpr int DISPLAY_QUARTER_LAMBDA = 26;
constexpr int DISPLAY_SWITCH_FRAME = 27;
// The four level LEDs count down: level n is 32 - n, so level 4 is 28 and level 1 is 31. The rule
// stops at level 1, since level 0 would give 32, the petrol LED.
constexpr int DISPLAY_LED_LEVEL_4 = 28;
constexpr int DISPLAY_LED_LEVEL_3 = 29;
constexpr int DISPLAY_LED_LEVEL_2 = 30;
constexpr int DISPLAY_LED_LEVEL_1 = 31;
constexpr int DISPLAY_LED_PETROL = 32;
constexpr int DISPLAY_LED_GAS = 33;
// Stands apart from the numbered levels, after the petrol and gas LEDs, so code that walks the
// levels has to handle it by name.
constexpr int DISPLAY_LED_LEVEL_RESERVE = 34;
constexpr int DISPLAY_RPM_SCALE = 35;

// ---- PNL_GRAPH ----
constexpr int GRAPH_BOX_K_NOW = 2;
constexpr int GRAPH_BOX_TINJ_PETROL = 3;
constexpr int GRAPH_BOX_TINJ_GAS = 4;
constexpr int GRAPH_BOX_MAP = 5;
constexpr int GRAPH_BOX_P_GAS = 6;
constexpr int GRAPH_BOX_LAMBDA1 = 7;
constexpr int GRAPH_BOX_RPM = 8;
constexpr int GRAPH_BOX_FRAME = 9;
constexpr int GRAPH_SELECT_ALL = 10;
constexpr int GRAPH_SCAN_TIME = 11;
constexpr int GRAPH_RECORD = 12;
// Lies outside the run of the other value boxes, 2 to 8. A loop over that run misses it, and
// extending the loop to 13 would also reach the frame, the select-all control, the scan time and
// the record button.
constexpr int GRAPH_BOX_LAMBDA2 = 13;
constexpr int GRAPH_CHART = 25;
constexpr int GRAPH_RPM_UNIT = 26;

// ---- PNL_SENSORS ----
constexpr int SENSORS_LAMBDA1 = 2;
constexpr int SENSORS_LAMBDA2 = 3;
constexpr int SENSORS_GAS_TEMP = 4;
constexpr int SENSORS_REDUCER_TEMP = 5;
constexpr int SENSORS_RPM_SOURCE = 6;
constexpr int SENSORS_MAP_SENSOR = 7;
constexpr int SENSORS_PRESSURE_SENSOR = 8;
constexpr int SENSORS_LEAK_DETECTOR = 9;
constexpr int SENSORS_LEAK_ALARM = 10;
constexpr int SENSORS_LEVEL_SENSOR = 11;
constexpr int SENSORS_INJECTOR_TYPE = 12;
// Level n is 17 - n here, against 32 - n on the Display page, so the two pages can't share an
// offset. Level 3 is 14 on this page and 29 on that one.
constexpr int SENSORS_LEVEL_4 = 13;
constexpr int SENSORS_LEVEL_3 = 14;
constexpr int SENSORS_LEVEL_2 = 15;
constexpr int SENSORS_LEVEL_1 = 16;
constexpr int SENSORS_FRAME_INJECTOR = 17;
constexpr int SENSORS_PEAK_TIME = 18;
constexpr int SENSORS_FRAME_SENSORS = 19;
constexpr int SENSORS_FRAME_LEVEL = 20;
constexpr int SENSORS_PWM_DUTY = 21;

// ---- PNL_CHANGEOVER ----
constexpr int CHANGEOVER_FRAME_ENGINE = 2;
constexpr int CHANGEOVER_FUEL = 3;
constexpr int CHANGEOVER_MIN_IMPULSE = 4;
constexpr int CHANGEOVER_CYLINDERS = 5;
constexpr int CHANGEOVER_IGNITION = 6;
constexpr int CHANGEOVER_INJECTION = 7;
constexpr int CHANGEOVER_MODE = 8;
constexpr int CHANGEOVER_REDUCER_TEMP = 9;
constexpr int CHANGEOVER_OVERLAP = 10;
constexpr int CHANGEOVER_DISPLACEMENT = 11;
constexpr int CHANGEOVER_FRAME_SWITCH = 12;
constexpr int CHANGEOVER_SEQUENCE = 13;
constexpr int CHANGEOVER_USER_FUNCTION = 14;
constexpr int CHANGEOVER_CHECK_CAUTION = 15;
constexpr int CHANGEOVER_LESS_GAS = 16;
constexpr int CHANGEOVER_SWITCH_RPM = 17;
constexpr int CHANGEOVER_BUZZER = 18;
constexpr int CHANGEOVER_PGAS_MIN = 19;
// Captions and frames have no common offset: the engine caption is 20 for frame 2, the switch
// caption 21 for frame 12.
constexpr int CHANGEOVER_ENGINE_CAPTION = 20;
constexpr int CHANGEOVER_SWITCH_CAPTION = 21;

// ---- PNL_GAS_PETROL ----
constexpr int GAS_PETROL_FRAME_HIGH = 2;
constexpr int GAS_PETROL_FRAME_LOW = 3;
constexpr int GAS_PETROL_HIGH_GAS = 4;
constexpr int GAS_PETROL_ACCEL_WORD = 5;
constexpr int GAS_PETROL_HIGH_RETURN = 6;
constexpr int GAS_PETROL_HIGH_PETROL = 7;
// The high and low groups don't run in parallel: low gas is four above high gas (4 and 8), but low
// return and low petrol are three above theirs (6 and 9, 7 and 10).
constexpr int GAS_PETROL_LOW_GAS = 8;
constexpr int GAS_PETROL_LOW_RETURN = 9;
constexpr int GAS_PETROL_LOW_PETROL = 10;
constexpr int GAS_PETROL_HIGH_TINJ_MIN = 11;
constexpr int GAS_PETROL_RETURN_REDUCER_TEMP = 12;
constexpr int GAS_PETROL_RETURN_PRESSURE = 13;
constexpr int GAS_PETROL_IDLE_RPM = 14;
constexpr int GAS_PETROL_HIGH_RPM = 15;
constexpr int GAS_PETROL_FRAME_ACCEL = 16;
constexpr int GAS_PETROL_FRAME_RETURN = 17;
constexpr int GAS_PETROL_ACCELERATION = 19;
constexpr int GAS_PETROL_ACCEL_CAPTION = 20;
constexpr int GAS_PETROL_OLD_ACCEL = 21;

// ---- PNL_KMAIN_A ----
constexpr int KMAIN_A_CANVAS = 2;
constexpr int KMAIN_A_ALL_B_DOWN = 3;
constexpr int KMAIN_A_ALL_K_DOWN = 4;
constexpr int KMAIN_A_B_NOW = 5;
constexpr int KMAIN_A_SEGMENT_B = 6;
constexpr int KMAIN_A_WHOLE_B = 7;
constexpr int KMAIN_A_ALL_B_UP = 8;
// For the B and K steps, up is down plus 6 (9 and 15, 11 and 17). The ALL_ pairs break this: B is
// 3 and 8, K is 4 and 14, and for TINJ the up id, 16, is below the down id, 19.
constexpr int KMAIN_A_B_DOWN = 9;
constexpr int KMAIN_A_K_NOW = 10;
constexpr int KMAIN_A_K_DOWN = 11;
constexpr int KMAIN_A_SEGMENT_K = 12;
constexpr int KMAIN_A_WHOLE_K = 13;
constexpr int KMAIN_A_ALL_K_UP = 14;
constexpr int KMAIN_A_B_UP = 15;
constexpr int KMAIN_A_TINJ_UP = 16;
constexpr int KMAIN_A_K_UP = 17;
constexpr int KMAIN_A_RESET = 18;
constexpr int KMAIN_A_TINJ_DOWN = 19;
// The points are numbered backwards with Y before X: point n has Y at 31 - 2n and X at 32 - 2n.
// Point 5 is therefore 21 and 22, and point 1 is 29 and 30.
constexpr int KMAIN_A_POINT5_Y = 21;
constexpr int KMAIN_A_POINT5_X = 22;
constexpr int KMAIN_A_POINT4_Y = 23;
constexpr int KMAIN_A_POINT4_X = 24;
constexpr int KMAIN_A_POINT3_Y = 25;
constexpr int KMAIN_A_POINT3_X = 26;
constexpr int KMAIN_A_POINT2_Y = 27;
constexpr int KMAIN_A_POINT2_X = 28;
constexpr int KMAIN_A_POINT1_Y = 29;
constexpr int KMAIN_A_POINT1_X = 30;
constexpr int KMAIN_A_X_TITLE = 31;
constexpr int KMAIN_A_Y_TITLE = 32;
constexpr int KMAIN_A_SEGMENT_CAPTION = 34;
constexpr int KMAIN_A_Y_CAPTION = 35;
constexpr int KMAIN_A_X_CAPTION = 36;
constexpr int KMAIN_A_WHOLE_FRAME = 37;
constexpr int KMAIN_A_SEGMENT_FRAME = 38;
constexpr int KMAIN_A_WHOLE_CAPTION = 40;

// ---- PNL_KMAIN_B ----
constexpr int KMAIN_B_TINJ_PETROL_1 = 23;
// Five rows of three consecutive ids: row n starts at 20 + 3n with the petrol time, then K, then
// the offset. Going back, id 33 gives 33 - 23 = 10, which is row 10 / 3 + 1 = 4 with remainder 1,
// so K_MAIN_4.
constexpr int KMAIN_B_K_MAIN_1 = 24;
constexpr int KMAIN_B_T_OFFSET_1 = 25;
constexpr int KMAIN_B_TINJ_PETROL_2 = 26;
constexpr int KMAIN_B_K_MAIN_2 = 27;
constexpr int KMAIN_B_T_OFFSET_2 = 28;
constexpr int KMAIN_B_TINJ_PETROL_3 = 29;
constexpr int KMAIN_B_K_MAIN_3 = 30;
constexpr int KMAIN_B_T_OFFSET_3 = 31;
constexpr int KMAIN_B_TINJ_PETROL_4 = 32;
constexpr int KMAIN_B_K_MAIN_4 = 33;
constexpr int KMAIN_B_T_OFFSET_4 = 34;
constexpr int KMAIN_B_TINJ_PETROL_5 = 35;
constexpr int KMAIN_B_K_MAIN_5 = 36;
constexpr int KMAIN_B_T_OFFSET_5 = 37;

// ---- PNL_MAPRPM ----
constexpr int MAPRPM_TABLE = 2;

// ---- PNL_TEMP ----
constexpr int TEMP_REDUCER_TABLE = 2;
constexpr int TEMP_GAS_TABLE = 3;

// ---- PNL_PRESSURE ----
constexpr int PRESSURE_INTERVAL = 4;
// Interval and table come in the opposite order on the Injector page, where the table is 3 and the
// interval 4. Only the interval has the same id on both.
constexpr int PRESSURE_TABLE = 5;

// ---- PNL_INJECTOR ----
constexpr int INJECTOR_TABLE = 3;
constexpr int INJECTOR_INTERVAL = 4;

// ---- PNL_MAP ----
constexpr int MAP_PC_SWITCH = 2;
constexpr int MAP_PC_SWITCH_SHOW = 3;
// The marker LED and the hidden text of this page have no constants, as they are created at run
// time; their ids are in iBallID and iLocationID, which are -1 until then.
constexpr int MAP_TABLE = 7;

// ---- PNL_INJ_CHECK ----
constexpr int INJ_CHECK_ENABLE_1 = 2;
// Enable and disable alternate: injector n has 2n and 2n + 1, so injector 8 has 16 and 17. A ninth
// would give 18, which is already the first gas LED.
constexpr int INJ_CHECK_DISABLE_1 = 3;
constexpr int INJ_CHECK_ENABLE_2 = 4;
constexpr int INJ_CHECK_DISABLE_2 = 5;
constexpr int INJ_CHECK_ENABLE_3 = 6;
constexpr int INJ_CHECK_DISABLE_3 = 7;
constexpr int INJ_CHECK_ENABLE_4 = 8;
constexpr int INJ_CHECK_DISABLE_4 = 9;
constexpr int INJ_CHECK_ENABLE_5 = 10;
constexpr int INJ_CHECK_DISABLE_5 = 11;
constexpr int INJ_CHECK_ENABLE_6 = 12;
constexpr int INJ_CHECK_DISABLE_6 = 13;
constexpr int INJ_CHECK_ENABLE_7 = 14;
constexpr int INJ_CHECK_DISABLE_7 = 15;
constexpr int INJ_CHECK_ENABLE_8 = 16;
constexpr int INJ_CHECK_DISABLE_8 = 17;
// Gas LED n is 17 + n and petrol LED n is 25 + n, so the two LEDs of one injector are 8 apart:
// injector 3 has 20 and 28.
constexpr int INJ_CHECK_GAS_LED_1 = 18;
constexpr int INJ_CHECK_GAS_LED_2 = 19;
constexpr int INJ_CHECK_GAS_LED_3 = 20;
constexpr int INJ_CHECK_GAS_LED_4 = 21;
constexpr int INJ_CHECK_GAS_LED_5 = 22;
constexpr int INJ_CHECK_GAS_LED_6 = 23;
constexpr int INJ_CHECK_GAS_LED_7 = 24;
constexpr int INJ_CHECK_GAS_LED_8 = 25;
constexpr int INJ_CHECK_PETROL_LED_1 = 26;
constexpr int INJ_CHECK_PETROL_LED_2 = 27;
constexpr int INJ_CHECK_PETROL_LED_3 = 28;
constexpr int INJ_CHECK_PETROL_LED_4 = 29;
constexpr int INJ_CHECK_PETROL_LED_5 = 30;
constexpr int INJ_CHECK_PETROL_LED_6 = 31;
constexpr int INJ_CHECK_PETROL_LED_7 = 32;
constexpr int INJ_CHECK_PETROL_LED_8 = 33;
constexpr int INJ_CHECK_NOTE = 34;
constexpr int INJ_CHECK_PETROL_FRAME = 35;
constexpr int INJ_CHECK_GAS_FRAME = 36;
constexpr int INJ_CHECK_PETROL_CAPTION = 37;
constexpr int INJ_CHECK_GAS_CAPTION = 38;

// ---- PNL_DIAGNOSIS ----
constexpr int DIAG_SYSTEM_HOURS = 2;
// DIAG_SIGNAL_SELECT = 3 is in common/ids.h
constexpr int DIAG_GAS_MINUTES = 4;
// Hours and minutes aren't paired by number: the system time is 2 and 5, the gas time 6 and 4.
constexpr int DIAG_SYSTEM_MINUTES = 5;
constexpr int DIAG_GAS_HOURS = 6;
constexpr int DIAG_FAULT_TABLE = 7;
constexpr int DIAG_CLEAR_GAS_TIME = 8;
constexpr int DIAG_CLEAR_SYSTEM_TIME = 9;
constexpr int DIAG_CLEAR_FAULTS = 10;
// One above DIAG_CLEAR_FAULTS, so an id that is one too low addresses the clear control instead of
// the read one.
constexpr int DIAG_READ_FAULTS = 11;
// DIAG_TIMER_FAULTS = 12 is in common/ids.h
constexpr int DIAG_SYSTEM_CAPTION = 13;
constexpr int DIAG_ECU_TEXT = 14;
constexpr int DIAG_GAS_CAPTION = 15;
constexpr int DIAG_WORK_FRAME = 16;

// ---- PNL_REPORT ----
constexpr int REPORT_CAPTION = 2;
constexpr int REPORT_TICKS = 5;
constexpr int REPORT_MS = 6;

// ---- PNL_ADAPTIVE ----
constexpr int STUDY_BTN_START = 2;
constexpr int STUDY_BTN_CLEAR = 3;
constexpr int STUDY_BTN_VIEW = 4;
constexpr int STUDY_BTN_EXIT = 5;
constexpr int STUDY_BTN_READY = 6;
// Step n is 6 + n, giving 7 to 11 for the five steps.
constexpr int STUDY_STEP_1 = 7;
constexpr int STUDY_STEP_2 = 8;
constexpr int STUDY_STEP_3 = 9;
constexpr int STUDY_STEP_4 = 10;
constexpr int STUDY_STEP_5 = 11;
constexpr int STUDY_BUTTON_FRAME = 12;
constexpr int STUDY_TEXT_FRAME = 13;
constexpr int STUDY_TEXTBOX = 14;
constexpr int STUDY_NOW_STEP = 15;
// Three of the four timers are consecutive, 16 to 18, but STUDY_TIMER_SHOW is 33, so code that
// handles all of them must name it separately.
constexpr int STUDY_TIMER_WRITE = 16;
constexpr int STUDY_TIMER_EXIT = 17;
constexpr int STUDY_TIMER_POLL = 18;
// Counts down: R with number n is 22 - n, so 3 is 19 and 1 is 21.
constexpr int STUDY_R3 = 19;
constexpr int STUDY_R2 = 20;
constexpr int STUDY_R1 = 21;
// The letters of a step aren't in order or together: step 4 has C at 22 and B at 23, but A at 32.
constexpr int STUDY_STEP4_C = 22;
constexpr int STUDY_STEP4_B = 23;
constexpr int STUDY_STEP3_B = 24;
constexpr int STUDY_STEP3_A = 25;
constexpr int STUDY_B = 26;
constexpr int STUDY_K = 27;
constexpr int STUDY_STEP2_B = 28;
constexpr int STUDY_COLUMN = 29;
constexpr int STUDY_ROW = 30;
constexpr int STUDY_STEP2_A = 31;
constexpr int STUDY_STEP4_A = 32;
constexpr int STUDY_TIMER_SHOW = 33;

// ---- PNL_MANAGE ----
constexpr int MANAGE_DAY = 2;
constexpr int MANAGE_MONTH = 3;
constexpr int MANAGE_SERIAL_MODE = 4;
constexpr int MANAGE_COUNT = 5;
// The higher number comes first: 2 is id 6 and 1 is id 7.
constexpr int MANAGE_TEST_VOLTS_2 = 6;
constexpr int MANAGE_TEST_VOLTS_1 = 7;
constexpr int MANAGE_CYLINDERS = 8;
// The date isn't one run of ids: day and month are 2 and 3, the year is 9.
constexpr int MANAGE_YEAR = 9;
constexpr int MANAGE_READ = 10;
constexpr int MANAGE_READ_VALUES = 11;
constexpr int MANAGE_WRITE = 12;
constexpr int MANAGE_STATUS = 13;
constexpr int MANAGE_SERIAL = 22;
constexpr int MANAGE_TEST_WORD = 23;

// ---- PNL_OBD ----
constexpr int OBD_FUEL_TRIM_SHORT2 = 4;
constexpr int OBD_FUEL_TRIM_LONG1 = 5;
constexpr int OBD_FUEL_TRIM_LONG2 = 6;
constexpr int OBD_RPM = 7;
constexpr int OBD_ADVANCE = 8;
constexpr int OBD_MAP = 9;
// The four trims are scattered: the long ones are 5 and 6, but short 1 is 10 and short 2 is 4, so
// adding 1 leads from trim 1 to trim 2 only for the long pair.
constexpr int OBD_FUEL_TRIM_SHORT1 = 10;
constexpr int OBD_BANK = 13;
constexpr int OBD_PORT = 14;
constexpr int OBD_ENABLE = 15;
constexpr int OBD_CODE_BOX = 16;
constexpr int OBD_CORRECTION = 17;
constexpr int OBD_CLEAR_CODES = 18;
constexpr int OBD_READ_CODES = 19;
constexpr int OBD_TIMER_POLL = 20;
constexpr int OBD_MIL_LED = 21;
constexpr int OBD_LINK_FRAME = 22;
constexpr int OBD_BANK2_EXTRA = 23;

// ---- PNL_ABOUT ----
constexpr int ABOUT_OLD_TITLE = 2;
constexpr int ABOUT_OLD_LINE_1 = 3;
constexpr int ABOUT_OLD_LINE_2 = 4;
constexpr int ABOUT_OLD_LINE_3 = 5;
constexpr int ABOUT_OLD_LINE_4 = 6;
constexpr int ABOUT_OLD_LINE_5 = 7;
constexpr int ABOUT_OK = 8;
constexpr int ABOUT_OLD_FRAME = 9;
constexpr int ABOUT_TEXT = 10;

// ---- PNL_WAIT ----
constexpr int WAIT_TEXT = 3;

// ---- PNL_SCAN ----
// SCAN_PROGRESS_BAR = 3 is in common/ids.h

// ---- PNL_UPDATE ----
constexpr int UPDATE_FILE = 2;
constexpr int UPDATE_CHANGE = 3;
// Id 4 is skipped, so the port follows UPDATE_CHANGE by two. These ids go with the handle
// iOnlineProgramPl.
constexpr int UPDATE_PORT = 5;
constexpr int UPDATE_BAUD = 6;
constexpr int UPDATE_DOWNLOAD = 7;
constexpr int UPDATE_STEPS = 8;
