// The Qt view: the only part of the program that includes Qt.
#pragma once

// Starts the view and runs its event loop on the calling thread, which becomes
// the user-interface thread. Returns the exit code of the loop.
int QtViewMain(int argc, char **argv, const char *windowTitle);
