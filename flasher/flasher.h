// Tervane, the flash programmer: the host side of the microcontroller's
// bootloader on one serial port. It identifies the device, dumps a program row
// or 32 EEPROM bytes, or programs an Intel HEX image row by row while keeping
// the device's own first two instructions (its reset vector), then resets it.
//
// One thread. Every operation that can fail prints its failure report on the
// console and returns kFlasherFailed; the caller stops at once and TervaneMain
// ends with a non-zero status. Nothing here calls exit().
//
// Byte order on the wire, per 24-bit instruction (low, middle, high byte of the
// instruction word; the HEX file holds them in that order, then a zero byte):
//   BL_WRITE_PM data   low, middle, high   (the HEX file's first three bytes)
//   BL_READ_PM reply   high, middle, low
// The programming sequence writes the device's own first two instructions back
// as r2 r1 r0 and r5 r4 r3 of the read reply r0..r5, so they come back
// unchanged only because the read reply carries each instruction high byte
// first. An EEPROM word and a configuration word take two addresses each, as
// an instruction does: two bytes, then two unused ones in the HEX file. EEPROM
// bytes travel in HEX-file order both ways; a configuration group is [flag,
// first HEX byte, second HEX byte].
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/hex/hex.h"
#include "platform/serial/serial.h"

// ---- console, reports and timing ----

// Where progress, dumps and reports go: stdout unless a test points it elsewhere.
extern FILE *pFlasherConsole;

// Returned by every operation that printed a failure report.
constexpr int kFlasherFailed = -1;

// Exit statuses of TervaneMain.
constexpr int kTervaneOk = 0;
constexpr int kTervaneFailed = 1;  // a failure report ended the run
constexpr int kTervaneUsage = 2;   // the command line was not usable

void ConsolePrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The errno of the first console write that failed since the last call (a
// full disk, a file past `ulimit -f`), 0 when none did; starts afresh.
int ConsoleWriteError(void);
// Prints "\nFailed: <text>\n" naming the check that failed; returns kFlasherFailed.
int FailureReport(const char *format, ...) __attribute__((format(printf, 1, 2)));

struct FlasherTiming {
    // Slack on top of twice the wire time of the bytes a reply waits for
    // (the command just sent and the reply itself); then the read gives up.
    int iReplyMarginMs;
    // The fixed pauses of the programming sequence; sleeps by default.
    void (*pPause)(int ms);
};
extern FlasherTiming stFlasherTiming;
constexpr int kDefaultReplyMarginMs = 2000;

// How often a refused row or configuration group is sent in all before the
// run ends with a failure report.
constexpr int kMaxRowSends = 10;

// ---- command line ----

class OptionParser {
public:
    OptionParser(char **argv, const char *optionString);
    // Reads the next word: 0 when none is left, '.' for a bare word (the
    // argument is the word), '-' for "-" alone, otherwise the option letter.
    // A letter followed by ':' in the option string takes the rest of the word
    // or, failing that, the next word unless it starts with '-' (then the
    // argument is null and that word is read as the next option).
    char NextOption();
    char GetOption() const { return CurrentOption; }
    char *GetArgument() const { return pOptionArgument; }

private:
    char CurrentOption = 0;
    char *pOptionArgument = nullptr;
    char **ppArgCursor;
    const char *pOptionString;
};

void PrintUsage();

// The whole program: options, port, identification, then dump or programming.
// Returns the exit status.
int TervaneMain(int argc, char *argv[]);

// ---- serial port ----

// The open port (`ComDev`): main owns it and passes its address on.
struct ComDevice {
    SerialPort port;
    long lBaud = 0;
    int iWriteMsPerByte = 1;
    // Bytes written since the last reply was read: they are still on the wire
    // when the reply's wait begins.
    unsigned uiUnansweredBytes = 0;
};

// A -b text: decimal digits only, a rate the serial layer takes (kComMinBaud
// to kComMaxBaud). False for anything else.
bool ParseBaudRate(const char *text, long *baud);
// Write time-out per byte: 19200 / baud whole milliseconds, but at least the
// wire time of a byte and at least 1, so that a write (its drain included)
// to a port that stops taking bytes ends, and one that drains does not.
int WriteTimeoutMsPerByte(long baud);
// Milliseconds a read waits for n bytes: twice their wire time at baud plus
// the reply margin.
int ReplyTimeoutMs(long baud, unsigned n);

// Points COM numbers at the devices that the [com] section of Zorv-IV.ini
// names (beside the program, else in the XDG folder), as Zorv-IV does; the
// environment (ZORV_COMn) still wins.
void ApplyComSettings();
// Opens pInterfaceName ("COMn" through the COM table, or a device path) raw 8N1
// at the rate of pBaudRate with both queues purged. Returns kComOk or the
// ComStatus of the failure, and prints nothing: main reports it.
int OpenConnection(ComDevice *pComDev, const char *pInterfaceName, const char *pBaudRate);
void CloseConnection(ComDevice *ComDev);
// Prints one progress dot, then writes the n bytes. 0, or kFlasherFailed.
int WriteSerial(ComDevice *ComDev, const unsigned char *buf, int n);
// Whatever is queued, at most max bytes, without waiting: the count, or
// kFlasherFailed when the port failed.
int ReadSerial(ComDevice *ComDev, unsigned char *buf, int max);
// Exactly n bytes within ReplyTimeoutMs; `what` names the reply in the
// time-out report. 0, or kFlasherFailed.
int ReadBytes(ComDevice *ComDev, unsigned char *buf, int n, const char *what);

// ---- bootloader protocol and devices ----

enum BootloaderCode : uint8_t {
    BL_ACK = 0x01,
    BL_READ_PM = 0x02,
    BL_WRITE_PM = 0x03,
    BL_READ_EE = 0x04,
    BL_WRITE_EE = 0x05,
    BL_WRITE_CFG = 0x07,
    BL_RESET = 0x08,
    BL_READ_ID = 0x09,
};
constexpr int kReadIdReplyBytes = 8;
constexpr int kEepromBlockBytes = 32;

// The families (DeviceFamily) and what each means for rows and configuration
// groups live with the HEX reader (platform/hex/hex.h), which the firmware
// update of Zorv-IV shares.

struct DeviceInfo {
    const char *pDeviceName;
    uint16_t DeviceId;
    uint16_t ProcessorId;
    uint32_t Family;
    uint16_t PrintId;
};
// Ended by a row whose name is null.
extern const DeviceInfo DeviceTable[];
// The first row with both ids, or null.
const DeviceInfo *FindDevice(uint16_t deviceId, uint16_t processorId);

// Sends the 4-byte header of a command: code, then the address lowest byte first.
int SendCommand(ComDevice *ComDev, uint8_t code, uint32_t address);
// Prints the welcome and identification lines, reads the id: the family, or
// kFlasherFailed (no reply, or a device that is not in the table).
int ReadDeviceId(ComDevice *ComDev);
// The -p dump of one program row and the -e dump of 32 EEPROM bytes.
int ReadPM(ComDevice *ComDev, const char *pReadPMAddress, int family);
int ReadEE(ComDevice *ComDev, const char *pReadEEAddress, int family);
// A dump address: "0x" then six hex digits (main refuses anything after them).
uint32_t ReadAddress(const char *text);

// ---- memory rows ----

enum RowType : uint32_t {
    MEM_PROGRAM = 0,
    MEM_EEPROM = 1,
    MEM_CONFIG = 2,
};

// One row of the image: its words by word address (HEX byte address / 2), and
// the bytes its bootloader command carries.
class MemRow {
public:
    MemRow(::RowType type, uint32_t base, uint32_t rowNumber, int family);

    // Stores the first four hex characters of text as the word at address;
    // false when the address lies outside the row.
    bool InsertData(uint32_t address, const char *text);
    // Stores one HEX byte: the first byte of a word is its high half.
    bool InsertByte(uint32_t byteAddress, uint8_t value);
    bool Holds(uint32_t address) const;
    // Fills the wire bytes from the words; nothing for an empty row.
    void FormatData();
    // Sends the row and reads its acknowledgement, resending a refused row up
    // to kMaxRowSends times in all. Empty program and EEPROM rows send nothing;
    // configuration rows always go (row 7 not on FAMILY_ROW32). 0 or kFlasherFailed.
    int SendData(ComDevice *ComDev);

    std::vector<unsigned char> pRowBuffer;
    uint32_t RowAddress;
    unsigned char bRowEmpty = 1;
    uint32_t RowType;  // a ::RowType
    std::array<uint16_t, 1024> RowData;
    uint32_t RowNumber;
    int Family;
    uint32_t RowSize;
};

// The 1672 rows in the order in which words are offered and rows are sent:
// program rows from kProgramBase, EEPROM rows from kEepromBase, configuration
// rows from kConfigBase.
std::vector<MemRow> MakeRowSet(int family);
// The row of the set that takes the word address on this family, or null: none
// of the rows, EEPROM rows on a family without EEPROM, configuration word 7 on
// FAMILY_ROW32.
MemRow *FindRow(std::vector<MemRow> &rows, int family, uint32_t address);

// Reads and checks the whole HEX file into the rows with the shared reader
// (HexReadFile: every record whole, one end-of-file record), every data byte
// inside a row of this device. A fault is reported with its line number.
// 0 or kFlasherFailed; on failure the rows are not to be sent.
int ReadHexFile(FILE *hexFile, std::vector<MemRow> &rows, int family);

// ---- programming sequence ----

// Loads the image, keeps the device's reset vector, writes every row that holds
// data and all configuration groups, resets the device. 0 or kFlasherFailed.
int WriteHexFile(ComDevice *ComDev, FILE *hexFile, int family);
