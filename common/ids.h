// Resource ids of the user-interface file "Zorv-IV.uir": panels (PNL_), the
// tab pages in tab-control order (TAB_), the items of the main menu bar
// (MENU_) and the controls of the main window (MAIN_). The ids are those the
// file carries; a test checks them against it.
#pragma once

// The resource file that every panel comes from, beside the program.
#define ZORV_UIR_FILE "Zorv-IV.uir"

// ---- Panels ----
constexpr int PNL_ABOUT = 1;
constexpr int PNL_DIAGNOSIS = 2;
constexpr int PNL_DISPLAY = 3;
constexpr int PNL_OBD = 4;
constexpr int PNL_WAIT = 8;
constexpr int PNL_INJECTOR = 9;
constexpr int PNL_KMAIN_B = 10;
constexpr int PNL_KMAIN_A = 12;
constexpr int PNL_MAIN = 14;
constexpr int PNL_MANAGE = 15;
constexpr int PNL_MAPRPM = 16;
constexpr int PNL_UPDATE = 17;
constexpr int PNL_PRESSURE = 18;
constexpr int PNL_REPORT = 19;
constexpr int PNL_INJ_CHECK = 20;
constexpr int PNL_SENSORS = 21;
constexpr int PNL_SCAN = 22;
constexpr int PNL_ADAPTIVE = 23;
constexpr int PNL_CHANGEOVER = 25;
constexpr int PNL_GAS_PETROL = 27;
constexpr int PNL_TEMP = 28;
constexpr int PNL_MAP = 29;
constexpr int PNL_GRAPH = 30;

// ---- Tab pages of the main window, in tab-control order (from 1) ----
constexpr int TAB_DISPLAY = 1;
constexpr int TAB_GRAPH = 2;
constexpr int TAB_SENSORS = 3;
constexpr int TAB_CHANGEOVER = 4;
constexpr int TAB_GAS_PETROL = 5;
constexpr int TAB_KMAIN_A = 6;
constexpr int TAB_KMAIN_B = 7;
constexpr int TAB_MAPRPM = 8;
constexpr int TAB_TEMP = 9;
constexpr int TAB_PRESSURE = 10;
constexpr int TAB_INJECTOR = 11;
constexpr int TAB_MAP = 12;
constexpr int TAB_INJ_CHECK = 13;
constexpr int TAB_DIAGNOSIS = 14;
constexpr int TAB_REPORT = 15;
constexpr int TAB_ADAPTIVE = 16;
constexpr int TAB_MANAGE = 17;
constexpr int TAB_OBD = 18;
constexpr int TAB_COUNT = 18;

// ---- Menu bar of the main window ----
constexpr int MENU_FILE = 2;
constexpr int MENU_SAVE_PARAMS = 3;
constexpr int MENU_LOAD_PARAMS = 4;
constexpr int MENU_RESET_DEFAULTS = 6;
constexpr int MENU_SAVE_SCREEN = 8;
constexpr int MENU_PRINT_SCREEN = 10;
constexpr int MENU_EXIT = 12;
constexpr int MENU_LANGUAGE = 13;
constexpr int MENU_LANG_CHINESE = 14;
constexpr int MENU_LANG_ITALIAN = 15;
constexpr int MENU_LANG_ENGLISH = 16;
constexpr int MENU_LANG_FRENCH = 17;
constexpr int MENU_LANG_TURKISH = 18;
constexpr int MENU_LANG_RUSSIAN = 19;
constexpr int MENU_LANG_GERMAN = 20;
constexpr int MENU_LANG_SPANISH = 21;
constexpr int MENU_LANG_PORTUGUESE = 22;
constexpr int MENU_LANG_POLISH = 23;
constexpr int MENU_LANG_CZECH = 24;
constexpr int MENU_LANG_CROATIAN = 25;
constexpr int MENU_LANG_SPARE = 26;
constexpr int MENU_COMM = 27;
constexpr int MENU_OFFLINE = 28;
constexpr int MENU_AUTO_CONNECT = 30;
constexpr int MENU_COM1 = 32;  // the item of COM n is 31 + n
constexpr int MENU_COM2 = 33;
constexpr int MENU_COM3 = 34;
constexpr int MENU_COM4 = 35;
constexpr int MENU_COM5 = 36;
constexpr int MENU_COM6 = 37;
constexpr int MENU_COM7 = 38;
constexpr int MENU_COM8 = 39;
constexpr int MENU_COM9 = 40;
constexpr int MENU_COM10 = 41;
constexpr int MENU_COM11 = 42;
constexpr int MENU_COM12 = 43;
constexpr int MENU_COM13 = 44;
constexpr int MENU_COM14 = 45;
constexpr int MENU_COM15 = 46;
constexpr int MENU_UPDATE = 48;
constexpr int MENU_UPDATE_PC = 49;
constexpr int MENU_UPDATE_ECU = 51;
constexpr int MENU_TOOLS = 52;
constexpr int MENU_CALCULATOR = 53;
constexpr int MENU_TEXT = 54;
constexpr int MENU_DRAW = 55;
constexpr int MENU_HELP = 56;
constexpr int MENU_EQUIP_MANUAL = 57;
constexpr int MENU_SOFT_MANUAL = 58;
constexpr int MENU_WEB = 60;
constexpr int MENU_ABOUT = 62;

// ---- Controls of the main window PNL_MAIN ----
constexpr int MAIN_RPM = 2;
constexpr int MAIN_TINJ_PETROL = 3;
constexpr int MAIN_T_REDUCER = 4;
constexpr int MAIN_MAP = 5;
constexpr int MAIN_FUEL_TRIM_SHORT = 6;
constexpr int MAIN_LAMBDA1 = 7;
constexpr int MAIN_POWER = 8;
constexpr int MAIN_TINJ_GAS = 9;
constexpr int MAIN_T_GAS = 10;
constexpr int MAIN_FUEL_TRIM_LONG = 11;
constexpr int MAIN_P_GAS = 12;
constexpr int MAIN_LAMBDA2 = 13;
constexpr int MAIN_STATUS_BOX = 14;
constexpr int MAIN_BOTTOM_LEFT = 15;
constexpr int MAIN_TAB_CANVAS = 16;
constexpr int MAIN_TIMER_AUX = 17;
constexpr int MAIN_TIMER_TAB = 18;
constexpr int MAIN_TIMER_LINK = 19;
constexpr int MAIN_TIMER_STARTUP = 20;

// ---- Controls of other panels that the link uses ----
constexpr int SCAN_PROGRESS_BAR = 3;    // PNL_SCAN
constexpr int DIAG_SIGNAL_SELECT = 3;   // PNL_DIAGNOSIS
constexpr int DIAG_TIMER_FAULTS = 12;   // PNL_DIAGNOSIS
