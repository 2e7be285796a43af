// What the dialog's files share inside the firmware update.
#pragma once

#include "update/update_texts.h"

// Heading and the ten instruction lines of the language into UPDATE_STEPS.
void UpdateShowSteps(int panel, const UpdateTexts &t);

// The download of the Download button (user-interface thread). While it
// runs, UpdateDownloadRunning is 1 and a second call returns at once.
void UpdateDownload(int panel);

// The COM number a port text names: one or two decimal digits giving 1..99;
// 0 for every other text.
int iUpdatePortNumber(const char *text);
