// The texts of the firmware update dialog and its pop-ups, one set per
// language (UTF-8). A "?" stands where the code page of the texts has no
// letter; it is shown as it stands.
#pragma once

constexpr int kUpdateStepLines = 10;

struct UpdateTexts {
    const char *panelTitle;
    const char *fileToolTip;
    const char *fileLabel;
    const char *changeLabel;
    const char *portLabel;
    const char *baudLabel;
    const char *downloadLabel;
    const char *stepsHeading;
    const char *steps[kUpdateStepLines];
    const char *fileSelectTitle;
    const char *warningTitle;
    const char *resultTitle;
    const char *warning;      // asked once per run before the first download
    const char *done;         // UPDATE_RESULT_DONE
    const char *fileError;    // UPDATE_RESULT_FILE_ERROR
    const char *noFlasher;    // UPDATE_RESULT_NO_FLASHER
    // printf format with the folder (%s) in which the download's temporary
    // folder could not be made; nothing went to the ECU.
    const char *noTempFolder;
    // After the bootloader entry: why the download did not end well, then
    // (after Tervane's last report line, when there is one) inBootloader.
    const char *flasherStatus;      // printf format with Tervane's exit status (%d)
    const char *flasherTimeout;     // no end within the wait's bound; Tervane was stopped
    const char *flasherNotStarted;  // printf format with the reason (%s)
    const char *inBootloader;
    const char *exitBusy;  // the program's close asked while a download runs
};

// The set of a language code: 1-4 and 6-11 their own, every other Chinese.
const UpdateTexts &UpdateTextsFor(unsigned char language);
