// Reading a written .xls back with python3-xlrd (tests/workbook/read_xls.py):
// the sheet as xlrd sees it, with every warning xlrd wrote.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace xlstest {

// mode "dump": "cells" holds every cell as [type, value] by row; mode
// "pattern": "bad" counts the cells that are not row * 256 + column. A file
// xlrd cannot read gives {"error": ...}.
nlohmann::json ReadXls(const std::string &path, const std::string &mode = "dump");

}  // namespace xlstest
