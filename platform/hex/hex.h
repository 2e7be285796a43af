// Intel HEX images for the ECU's microcontroller: the one reader of HEX text,
// which Tervane reads its image with and the firmware update checks a
// firmware file with before the ECU is touched, and the memory of the device
// families (which word addresses a family's rows take).
//
// The reader judges every line: start code, hex digits, line length against
// the byte count, checksum, record type (00 data, 01 end of file, 04 extended
// linear address only), one end-of-file record with nothing but blank lines
// after it. Every data byte goes, in file order, to a sink that the caller
// gives; the sink may refuse a byte (an address the device has no memory
// at), which ends the reading. A line of more than HEX_MAX_LINE characters is
// a fault, so a file without line ends (a device) is not read for ever.
//
// Thread rules: every function touches only its arguments and the file it is
// given; any thread.
//
// Errors: HexReadFile and HexReadText return kHexOk or a negative HexStatus
// and then fill the fault record: a null sink or fault returns
// kHexErrBadArgument and reads nothing. Bytes that went to the sink before a
// fault stay with the caller, who must not use them. No call throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum HexStatus {
    kHexOk = 0,
    kHexErrRecord = -1,       // a line that is no good record, a refused byte, no end record
    kHexErrRead = -2,         // the file could not be read (the fault names the lines read)
    kHexErrBadArgument = -3,  // null sink or fault record
};

constexpr size_t HEX_MAX_LINE = 4096;

struct HexFault {
    // The line at fault, counted from 1; for a missing end record the line
    // after the last, for kHexErrRead the number of lines read.
    unsigned uiLine;
    // What is wrong with it, as "bad checksum 0x12 (the record sums to 0x34)";
    // a refused byte gives "0x<word address>Address out of range".
    char acText[128];
};

// Takes one data byte at its byte address (the extended address included; no
// wrap at 4 GiB). False refuses the byte.
typedef bool (*HexByteSink)(void *context, uint64_t byteAddress, uint8_t value);

// Reads HEX text from the file's position to its end.
int HexReadFile(FILE *file, HexByteSink sink, void *context, HexFault *fault);
// Reads the n bytes of text (a HEX file held in memory).
int HexReadText(const unsigned char *text, size_t n, HexByteSink sink, void *context,
                HexFault *fault);

// ---- memory of the device families ----
//
// A word address is a HEX byte address divided by 2: an instruction takes
// two word addresses (four HEX bytes, the last unused), and so do an EEPROM
// word and a configuration word. The rows of every family, in the order in
// which words are offered and rows are sent: kProgramRows program rows from
// kProgramBase (row size x 2 word addresses each), kEepromRows EEPROM rows
// from kEepromBase (32 each), kConfigRows configuration rows from kConfigBase
// (2 each).

enum DeviceFamily : int {
    FAMILY_ROW32 = 0,
    dsPIC33F = 1,
    PIC24H = 2,
    FAMILY_ROW512_EE = 3,
};
constexpr int kFamilyCount = 4;

constexpr unsigned kProgramRows = 1536;
constexpr unsigned kEepromRows = 128;
constexpr unsigned kConfigRows = 8;
constexpr unsigned kRowCount = kProgramRows + kEepromRows + kConfigRows;
constexpr uint32_t kProgramBase = 0x000000;
constexpr uint32_t kEepromBase = 0x7FF000;
constexpr uint32_t kConfigBase = 0xF80000;
constexpr unsigned kEepromRowWords = 16;

// Instructions per program row; 0 for a value that names no family.
unsigned FamilyRowSize(int family);
// False for the families without data EEPROM, and for no family.
bool FamilyHasEeprom(int family);
// Configuration groups written: 7 on FAMILY_ROW32 (word 7 is skipped), else 8;
// 0 for no family.
unsigned FamilyConfigGroups(int family);

// The index, in the row order above, of the row that takes the word address
// on the family; -1 when none does (outside every row, EEPROM on a family
// without it, configuration word 7 on FAMILY_ROW32, no family).
int FamilyRowIndex(int family, uint32_t wordAddress);
// True when some family has memory at the word address.
bool AnyFamilyTakes(uint32_t wordAddress);
