// Inside the workbook writer: the buffered file sink, the BIFF8 records and
// the compound file around the workbook stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wb {

// ---- Sink: sequential writes onto a file descriptor, buffered ----
// The first failure sticks in status (a WorkbookStatus); later puts do
// nothing.
struct Sink {
    int fd = -1;
    int status = 0;
    uint64_t written = 0;  // bytes put, buffered or not
    std::size_t used = 0;
    unsigned char buf[1 << 16];
};
void Put(Sink &s, const void *data, std::size_t n);
void PutZeros(Sink &s, uint64_t n);
void PutU16(Sink &s, unsigned v);
void PutU32(Sink &s, uint32_t v);
// Writes what is buffered; returns the sink's status.
int Flush(Sink &s);
// A write of all n bytes at the descriptor's position; 0 or a WorkbookStatus.
int WriteAll(int fd, const void *data, std::size_t n);
int StatusFromErrno(int error);

// ---- BIFF8 records ----
// Little-endian helpers for record bodies.
void AddU8(std::string &out, unsigned v);
void AddU16(std::string &out, unsigned v);
void AddU32(std::string &out, uint32_t v);
// One record: id, body length, body (at most 8224 bytes).
void AddRecord(std::string &out, unsigned id, const std::string &body);

// Cell records; row and column count from 0. The text is UTF-8 of at most
// WORKBOOK_MAX_TEXT UTF-16 units; false (nothing added) when it is not.
void AddNumberCell(std::string &out, int row, int column, double value);
bool AddTextCell(std::string &out, int row, int column, const char *utf8);

// What the sheet's head needs to know: the cells' extent (from 0; empty when
// no cell was set) and the column widths (in 1/256 of a character, 0 for the
// default), one per column.
struct SheetShape {
    bool empty = true;
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    const uint16_t *columnWidths = nullptr;
};
// The workbook globals, with the sheet's stream offset (right after them)
// filled in.
std::string GlobalsSubstream(void);
// The sheet's records before its cells, and after them.
std::string SheetHead(const SheetShape &shape);
std::string SheetTail(void);

// ---- Compound file ----
// Largest stream the compound file (version 3, 512-byte sectors) is asked
// to carry: well inside its 32-bit sizes and the sheet's 32-bit offsets.
constexpr uint64_t kMaxStreamBytes = 0x7F000000;
// Writes a compound file that holds one stream named "Workbook" of size
// bytes; produce(ctx, sink) must put exactly those bytes. A stream under
// 4096 bytes lives in the mini stream, as the format requires. Past 109 FAT
// sectors (about 6.8 MB) the FAT's sectors are listed in DIFAT sectors.
void WriteCompoundFile(Sink &s, uint64_t size, void (*produce)(void *ctx, Sink &s), void *ctx);

}  // namespace wb
