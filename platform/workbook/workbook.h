// The spreadsheet stand-in: writes Excel 97-2003 workbooks (".xls": a BIFF8
// workbook stream in an OLE2 compound file) of one sheet, "Sheet1", that
// holds text and number cells.
//
// A workbook is made empty (no template), filled cell by cell and saved under
// a name. Rows are written down the sheet: the row being filled stays in
// memory until a cell of a later row is set, then goes to a private
// temporary file, so a workbook of many rows costs no more memory than one
// of a few; the file is assembled from that temporary file at each save.
//
// Thread rules: every call may come from any thread and is complete when it
// returns. Calls on one workbook are served one at a time in the order they
// arrive; calls on different workbooks do not wait for each other. A save
// takes as long as writing the file does; nothing here waits for anything
// else, and nothing calls back.
//
// Errors: calls return 0 on success and a negative WorkbookStatus on
// failure. A bad argument (null pointer, row or column outside the sheet, a
// text that is not UTF-8 or is too long, a number that is not finite)
// returns kWbErrBadArgument and changes nothing. A handle that was never
// issued or is closed returns kWbErrBadHandle. Handles are never reused. No
// call throws.
#pragma once

enum WorkbookStatus {
    kWbOk = 0,
    kWbErrBadArgument = -1,  // null pointer, cell outside the sheet, bad text or number
    kWbErrBadHandle = -2,    // no such workbook (never issued, or closed)
    kWbErrRowOrder = -3,     // a cell above the row being filled: rows are written downwards
    kWbErrExists = -4,       // save: a file of that name exists (it is never replaced)
    kWbErrNotFound = -5,     // save: the folder does not exist
    kWbErrAccess = -6,       // permission denied, read-only folder or disk
    kWbErrNoSpace = -7,      // the disk (or the user's quota) is full
    kWbErrIo = -8,           // another read or write failed (device gone)
    kWbErrNoResources = -9,  // no temporary folder, out of memory or descriptors
    kWbErrFull = -10,        // the workbook holds as much as the file format can
};

// Short English text of a WorkbookStatus code.
const char *WorkbookErrorText(int status);

// The sheet's size: rows 1..65536, columns 1..256 (A..IV). A text cell holds
// at most 255 characters (UTF-16 code units).
constexpr int WORKBOOK_MAX_ROWS = 65536;
constexpr int WORKBOOK_MAX_COLUMNS = 256;
constexpr int WORKBOOK_MAX_TEXT = 255;

// A new, empty workbook; *workbook receives its handle (> 0). Fails with
// kWbErrNoResources when its temporary file cannot be made.
int WorkbookNew(int *workbook);

// Sets the cell at row, column (both from 1) to a text (UTF-8) or a number.
// Setting a cell of the row being filled again replaces its value. A cell of
// a later row first moves the row being filled to the temporary file; when
// that write fails (kWbErrNoSpace, kWbErrIo) the row stays in memory, the
// new cell is not taken, and the workbook keeps every row it held: a save
// still writes them all. A cell above the row being filled is
// kWbErrRowOrder.
int WorkbookSetCellText(int workbook, int row, int column, const char *text);
int WorkbookSetCellNumber(int workbook, int row, int column, double value);

// The width of a column (from 1) in characters of the default font, 0.5 to
// 255; the default width is that of about 8 characters.
int WorkbookSetColumnWidth(int workbook, int column, double characters);

// Writes the workbook as it stands into a new file path. An existing file
// of that name is never replaced (kWbErrExists, the file untouched), not even
// one that appears while the save runs. The file is written beside its name
// under a hidden temporary name, synced and then given its name, so a failed
// save leaves no file behind. The workbook stays open and may be filled and
// saved again.
int WorkbookSaveAs(int workbook, const char *path);

// Discards the workbook and its temporary file. The handle is retired.
int WorkbookClose(int workbook);
