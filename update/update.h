// The firmware update: the online-program dialog, the firmware file with its
// descrambling into a plain Intel HEX image, the bootloader entry and the
// download through Tervane, which ships beside Zorv-IV.
//
// Thread rules: everything here runs on the user-interface thread, except the
// firmware-file functions, which touch nothing but their arguments and files.
// The callbacks keep the names under which the resource file binds them.
#pragma once

// ---- Firmware file ----
//
// A firmware file of S bytes holds the scrambled image (S - FW_KEY_SIZE
// bytes) and then the key block. Image byte i = file byte i XOR key byte
// (i mod FW_KEY_SIZE) XOR the mask byte of the settings (firmware_mask).

constexpr int FW_KEY_SIZE = 1000;
constexpr int FW_MAX_SIZE = 800000;

// Descrambles the image part of a firmware file of size bytes in place and
// returns its length n = size - FW_KEY_SIZE (the key block behind it stays
// as it was). -1, with nothing changed, for a size below FW_KEY_SIZE or
// above FW_MAX_SIZE.
int iFirmwareDescramble(unsigned char *buffer, int size, unsigned char mask);

// The bytes of a firmware file of size bytes descrambled in place: the
// image's length when the file is more than its key block and the image is
// Intel HEX that Tervane can read (platform/hex: every record whole with a
// good checksum and a known type, one end-of-file record, every data byte
// at an address that some device family has), else -1.
int iFirmwareImage(unsigned char *buffer, int size, unsigned char mask);

// Outcomes of a download (and of turning a firmware file into a HEX file).
enum UpdateResult {
    UPDATE_RESULT_DONE = 0,
    UPDATE_RESULT_FILE_ERROR = 1,
    UPDATE_RESULT_NO_FLASHER = 2,
};

// Reads the firmware file at firmwarePath whole (more than FW_KEY_SIZE and
// at most FW_MAX_SIZE bytes), descrambles it with mask and, when the image
// passes the check of iFirmwareImage, writes it to hexPath (replaced whole,
// or left as it was); the download does this before anything goes to the
// ECU. UPDATE_RESULT_DONE, or
// UPDATE_RESULT_FILE_ERROR for any fault, with hexPath untouched.
int iFirmwareToHexFile(const char *firmwarePath, unsigned char mask, const char *hexPath);

// ---- The dialog ----

// 1 once the fitter has confirmed the overwrite warning; asked once per run.
extern unsigned char ucDownloadWarned;

// The Update menu: "ECU software" (MENU_UPDATE_ECU) stops the ECU link and
// opens the dialog; "PC software" does nothing. Refused while a port scan
// runs.
void UPDATE_CALLBACK(int menuBar, int menuItem, void *callbackData, int panel);
// The dialog's buttons: Change picks the firmware file, Download runs the
// download (the file, the bootloader entry on the dialog's COM number,
// Tervane on the same port) and reports its outcome. Ignored while a
// download runs.
int ONLINE_PROGRAM_CALLBACK(int panel, int control, int event, void *callbackData,
                            int eventData1, int eventData2);
// Closing the dialog (ignored while a download runs): MPL_CALLBACK gives the
// main window back and starts a port scan; MPL_CALLBACK_New runs the orderly
// exit and starts the program again.
int MPL_CALLBACK(int panel, int event, void *callbackData, int eventData1, int eventData2);
int MPL_CALLBACK_New(int panel, int event, void *callbackData, int eventData1, int eventData2);

// 1, after telling the fitter, while a download runs: the program must not
// close under Tervane, which would leave the ECU half written. 0 otherwise.
int UpdateRefusesExit(void);
// 1 while a download runs (from the Download button until its outcome has
// been told), 0 otherwise; tells nothing.
int UpdateDownloadRunning(void);

// The orderly exit that MPL_CALLBACK_New runs before the new start (the
// shell's ExitAllCheck); the shell sets it when it registers the callbacks.
void UpdateSetExitRoutine(void (*exitAll)(unsigned char force));
