// Settings of the program on this machine: the INI file "Zorv-IV.ini".
//
// The file is looked up beside the program, then in $XDG_CONFIG_HOME/zorv-iv
// (default ~/.config/zorv-iv); the first one found is used whole. Every entry
// has a built-in default, and a missing file is not an error. A line that
// cannot be used is reported on standard error as "file:line: reason" and
// ignored; the entry keeps its default.
//
// Format (UTF-8; blanks around names and values are ignored; lines starting
// with ';' or '#' are comments; names are not case-sensitive):
//   [com]     COM1 = /dev/ttyUSB0         ... COM99; an absolute device path
//   [web]     address1 = https://...      and address2
//   [tools]   calculator = gnome-calculator
//             text_editor = gedit --new-window
//             paint = pinta                 program and arguments, split at
//                                           blanks; "double quotes" keep blanks,
//                                           \" and \\ inside them
//   [help]    manual_chinese = ...chm     manual_other = ...chm
//   [update]  firmware_mask = 0xA5        0..255, decimal or 0x hex
//             flasher_baud = 115200
//
// Thread rules: ZorvSettingsGet loads once, on first use, from any thread;
// the record is never changed afterwards. ZorvSettingsLoadFrom is reentrant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define ZORV_SETTINGS_FILE_NAME "Zorv-IV.ini"
#define ZORV_SETTINGS_MAX_COM 99

struct ZorvSettings {
    // [com]: comDevice[n] is the device path of COM n (1..99); empty means
    // "not set here" (the serial layer's own table applies).
    std::string comDevice[ZORV_SETTINGS_MAX_COM + 1];
    // [web]: the two web pages of the Help menu, opened in this order.
    std::string webAddress[2];
    // [tools]: argument vectors of the Tools menu's programs. The defaults are
    // the first of a few common desktop programs that is found in PATH.
    std::vector<std::string> calculator;
    std::vector<std::string> textEditor;
    std::vector<std::string> paint;
    // [help]: manual file names, in the program folder unless absolute.
    std::string manualChinese;
    std::string manualOther;
    // [update]
    uint8_t firmwareMask;
    long flasherBaud;
    // Where the entries came from: the file's path, or empty for the defaults.
    std::string source;
    // The reports of unusable lines, as printed ("file:line: reason").
    std::vector<std::string> problems;
};

// The settings in force, loaded on first use from the file the rule above
// finds (or the defaults).
const ZorvSettings &ZorvSettingsGet(void);
// The built-in defaults.
ZorvSettings ZorvSettingsDefaults(void);
// Fills *out with the defaults overlaid by the file at path. Returns 0 when
// the file was read, kSysErrNotFound when it does not exist (*out holds the
// defaults; not an error for the program), another negative SysStatus when
// it cannot be read (defaults too), kSysErrBadArgument for a null out.
int ZorvSettingsLoadFrom(const std::string &path, ZorvSettings *out);
