// Support of the OBD suites: the program's windows started from the real
// resource file (no ECU, no adapter unless a test starts one), the reader's
// state put back to its start values, the trouble-code fixtures in a private
// folder, and short readers of what the pages show.
#pragma once

#include <string>
#include <vector>

namespace obdtest {

// Starts the program as start-up does, the OBD tab active, the language
// English (the reader's own texts stand in one form whatever the language).
void StartProgram();
void StopProgram();
// Adapter port closed and given back, the poll's flags as at program start,
// the code box empty, pop-ups forgotten.
void ResetObd();
// Copies the fixture tests/obd/fixtures/<name> into a private folder as
// "OBD_ERRORCOD.txt" and makes the reader look there; returns the folder.
std::string UseCodeFile(const std::string &fixture);
// A private folder with the given bytes as "OBD_ERRORCOD.txt".
std::string UseCodeFileBytes(const std::string &bytes);
// The reader looks for its file in a folder without one.
void UseNoCodeFile();

double Num(int panel, int control);
std::vector<std::string> CodeBoxLines();
// Messages of the pop-ups shown since the last ResetObd.
std::vector<std::string> PopupMessages();

}  // namespace obdtest
