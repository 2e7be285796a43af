// Workbooks by handle: the row being filled in memory, the finished rows'
// cell records in an unlinked temporary file, and the save that assembles
// globals, sheet head, cells and sheet tail into a compound file written
// under a hidden name and then given its own, never over another file.
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_internal.h"

#include "platform/sys/sys.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Room the globals, the sheet's head and its tail take beside the cells.
constexpr uint64_t kFrameBytes = 16384;
// At most, 256 column-width records of 16 bytes (4096 bytes) go into the head, so the 16384 bytes
// set aside cover them together with the fixed records.
constexpr uint64_t kMaxCellBytes = wb::kMaxStreamBytes - kFrameBytes;

// The record is complete, with its header, row and column, so writing a row is plain
// concatenation. The separate column serves sorting and the search for a cell set twice.
struct PendingCell {
    int column;  // from 0
    std::string record;
};

// State of one workbook, guarded by mu. The map and each running call share ownership, so a Book
// outlives its removal from the map until the last call using it returns. That is what closed is
// for: a call that found the book before the close sees the flag once it gets mu.
struct Book {
    std::mutex mu;
    bool closed = false;
    int fd = -1;             // finished rows' cell records, in row order
    uint64_t cellBytes = 0;  // bytes of them in the file
    int row = 0;             // the row being filled (from 1); 0 before the first cell
    std::vector<PendingCell> pending;  // its cells, one per column
    // Sum of the record sizes in pending, kept up to date by SetCell so the capacity check need
    // not add them up.
    uint64_t pendingBytes = 0;
    // Its columnWidths pointer is filled in on the copy that a save makes.
    wb::SheetShape shape;    // extent of every cell taken, from 0
    // In 1/256 of a character; 0 means no width was set, and SheetHead then writes no record for
    // that column.
    uint16_t widths[WORKBOOK_MAX_COLUMNS] = {};
};

// Guards gBooks and gNextHandle. It is released before a book's mu is taken, so a long save on one
// workbook does not hold up calls on others.
std::mutex gBooksMx;
std::map<int, std::shared_ptr<Book>> gBooks;
int gNextHandle = 1;
// Numbers both the cell files and the hidden save names. Atomic, because saves of different
// workbooks draw from it under different locks.
std::atomic<unsigned> gFileCounter{0};

// Returns a shared owner, or null for an unknown handle. The book may be closed between this
// return and the caller's lock on mu, so callers check closed after locking.
std::shared_ptr<Book> Find(int handle)
{
    std::lock_guard<std::mutex> lk(gBooksMx);
    auto it = gBooks.find(handle);
    return it == gBooks.end() ? nullptr : it->second;
}

// Appends the row being filled to the temporary file, cells in column
// order. On failure the file is cut back to its last whole row and the row
// stays pending.
int FlushRow(Book &b)
{
    if (b.pending.empty()) return kWbOk;
    // Cells of a row may be set in any order: columns 3, 1, 2 are written as 1, 2, 3.
    std::sort(b.pending.begin(), b.pending.end(),
              [](const PendingCell &x, const PendingCell &y) { return x.column < y.column; });
    std::string bytes;
    bytes.reserve(b.pendingBytes);
    for (const PendingCell &c : b.pending) bytes += c.record;
    // A failed write leaves the file offset past the last whole row, so each flush seeks to
    // cellBytes first.
    if (lseek(b.fd, static_cast<off_t>(b.cellBytes), SEEK_SET) < 0) return wb::StatusFromErrno(errno);
    const int status = wb::WriteAll(b.fd, bytes.data(), bytes.size());
    if (status != kWbOk) {
        // The result can be ignored: saves read only cellBytes bytes, and the next flush starts
        // writing there, over any remainder.
        int ignored = ftruncate(b.fd, static_cast<off_t>(b.cellBytes));
        (void)ignored;
        return status;
    }
    // Advances only after the whole row is written, so cellBytes always ends on a row boundary.
    b.cellBytes += bytes.size();
    b.pending.clear();
    b.pendingBytes = 0;
    return kWbOk;
}

// Takes a finished record; row and column count from 1. A later row is reached only after the
// current one is flushed, and the new cell is stored only after the capacity check.
int SetCell(int handle, int row, int column, const std::string &record)
{
    std::shared_ptr<Book> book = Find(handle);
    if (!book) return kWbErrBadHandle;
    std::lock_guard<std::mutex> lk(book->mu);
    Book &b = *book;
    if (b.closed) return kWbErrBadHandle;
    if (row < b.row) return kWbErrRowOrder;
    if (row > b.row) {
        const int status = FlushRow(b);
        if (status != kWbOk) return status;
        b.row = row;
    }
    auto same = std::find_if(b.pending.begin(), b.pending.end(),
                             [&](const PendingCell &c) { return c.column == column - 1; });
    // A replaced cell gives its bytes back. A number record takes 18 bytes and the text "Hi" 15,
    // so putting "Hi" over a number changes pendingBytes by -18 + 15. The old size is already part
    // of pendingBytes, so the unsigned subtraction cannot go below zero.
    const uint64_t replaced = same == b.pending.end() ? 0 : same->record.size();
    if (b.cellBytes + b.pendingBytes - replaced + record.size() > kMaxCellBytes) return kWbErrFull;
    if (same != b.pending.end()) {
        same->record = record;
    } else {
        b.pending.push_back(PendingCell{column - 1, record});
    }
    b.pendingBytes = b.pendingBytes - replaced + record.size();

    wb::SheetShape &s = b.shape;
    if (s.empty) {
        s.empty = false;
        // firstRow is set only here: rows never go back up, so the first cell taken has the lowest
        // row.
        s.firstRow = s.lastRow = row - 1;
        s.firstColumn = s.lastColumn = column - 1;
    } else {
        s.lastRow = std::max(s.lastRow, row - 1);
        s.firstColumn = std::min(s.firstColumn, column - 1);
        s.lastColumn = std::max(s.lastColumn, column - 1);
    }
    return kWbOk;
}

// Must pass before a record is built: the record keeps 16 bits of each index, so row 65537 (index
// 65536) would be stored as row 0.
bool CellInSheet(int row, int column)
{
    return row >= 1 && row <= WORKBOOK_MAX_ROWS && column >= 1 && column <= WORKBOOK_MAX_COLUMNS;
}

// What a save puts into the workbook stream, in order.
struct StreamParts {
    std::string head;     // globals and the sheet's head
    int cellsFd = -1;
    uint64_t cellBytes = 0;
    std::string pending;  // the row being filled, in column order
    std::string tail;
    // Must equal the bytes ProduceStream delivers. The sector layout is computed from it before
    // any data is written, and WriteCompoundFile reports kWbErrIo on a difference.
    uint64_t Size() const { return head.size() + cellBytes + pending.size() + tail.size(); }
};

// Called by WriteCompoundFile while the save holds the book's mu, so the cell file and its length
// stay fixed during the copy. Errors are reported through the sink's status.
void ProduceStream(void *ctx, wb::Sink &s)
{
    const StreamParts &p = *static_cast<const StreamParts *>(ctx);
    wb::Put(s, p.head.data(), p.head.size());
    std::vector<unsigned char> chunk(1 << 16);
    uint64_t at = 0;
    while (at < p.cellBytes && s.status == kWbOk) {
        const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(chunk.size(), p.cellBytes - at));
        // pread takes its own position and may return less than asked; the loop goes on from what
        // arrived.
        const ssize_t n = pread(p.cellsFd, chunk.data(), want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        // Zero here means the file ends before cellBytes, which counts as an I/O error because
        // errno holds nothing for it.
        if (n <= 0) {
            s.status = n < 0 ? wb::StatusFromErrno(errno) : kWbErrIo;
            return;
        }
        wb::Put(s, chunk.data(), static_cast<std::size_t>(n));
        at += static_cast<uint64_t>(n);
    }
    wb::Put(s, p.pending.data(), p.pending.size());
    wb::Put(s, p.tail.data(), p.tail.size());
}

// "out.xls" gives ".", "/out.xls" gives "/", and "/a/out.xls" gives "/a".
std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Gives the finished file its name unless that name exists.
int NameWithoutReplacing(const std::string &temp, const std::string &path)
{
    // The kernel checks for the name and renames in one step, so a file that appears during the
    // save is reported as EEXIST and kept.
    if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return kWbOk;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return wb::StatusFromErrno(errno);
    // A file system without that kind of rename: a second link fails just
    // as surely on an existing name.
    if (link(temp.c_str(), path.c_str()) != 0) return wb::StatusFromErrno(errno);
    // After the link both names refer to the same file; only the hidden one is dropped.
    unlink(temp.c_str());
    return kWbOk;
}

// The caller holds b.mu. The pending row is copied rather than flushed, so a save leaves the book
// unchanged and that row can still take cells.
int SaveLocked(Book &b, const std::string &path)
{
    struct stat st;
    // An early refusal that spares writing the whole file; the final naming step still decides.
    // lstat makes a dangling symbolic link count as an existing name.
    if (lstat(path.c_str(), &st) == 0) return kWbErrExists;
    // ENOENT also covers a missing folder, which the open below then reports as kWbErrNotFound.
    if (errno != ENOENT) return wb::StatusFromErrno(errno);

    StreamParts parts;
    parts.head = wb::GlobalsSubstream();
    wb::SheetShape shape = b.shape;
    shape.columnWidths = b.widths;
    parts.head += wb::SheetHead(shape);
    parts.cellsFd = b.fd;
    parts.cellBytes = b.cellBytes;
    // Sorts pointers, leaving the order of b.pending alone.
    std::vector<const PendingCell *> cells;
    for (const PendingCell &c : b.pending) cells.push_back(&c);
    std::sort(cells.begin(), cells.end(),
              [](const PendingCell *x, const PendingCell *y) { return x->column < y->column; });
    for (const PendingCell *c : cells) parts.pending += c->record;
    parts.tail = wb::SheetTail();

    const std::size_t slash = path.find_last_of('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = FolderOf(path);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.part", static_cast<long>(getpid()), gFileCounter.fetch_add(1));
    // For "/data/out.xls", process 41 and counter 7 this is "/data/.out.xls.41.7.part". Being in
    // the target's folder lets the final step be a rename rather than a copy. The root folder is
    // replaced by "" to avoid a double slash.
    const std::string temp = (folder == "/" ? "" : folder) + "/." + base + suffix;
    // The user's umask applies to the new file, as to any file a program makes.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return wb::StatusFromErrno(errno);

    auto sink = std::make_unique<wb::Sink>();
    sink->fd = fd;
    wb::WriteCompoundFile(*sink, parts.Size(), ProduceStream, &parts);
    // Writes the last, partly filled buffer and returns the first error met anywhere in the file.
    int status = wb::Flush(*sink);
    // Synced before it is named, so that the final name does not appear ahead of the file's
    // contents.
    if (status == kWbOk && fsync(fd) != 0) status = wb::StatusFromErrno(errno);
    // close runs whatever the status, but its error does not hide an earlier one.
    if (close(fd) != 0 && status == kWbOk) status = wb::StatusFromErrno(errno);
    if (status == kWbOk) status = NameWithoutReplacing(temp, path);
    if (status != kWbOk) {
        unlink(temp.c_str());
        return status;
    }
    // Syncs the folder so that the new name itself reaches the disk. A failure here is not
    // reported, as the file is already complete under its name.
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return kWbOk;
}

}  // namespace

namespace wb {

int StatusFromErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return kWbErrNoSpace;
    case EACCES:
    case EPERM:
    case EROFS: return kWbErrAccess;
    case ENOENT:
    case ENOTDIR: return kWbErrNotFound;
    case EEXIST: return kWbErrExists;
    case ENOMEM:
    case EMFILE:
    case ENFILE: return kWbErrNoResources;
    case ENAMETOOLONG: return kWbErrBadArgument;
    default: return kWbErrIo;
    }
}

// Loops because write may take only part of the data. A result of zero is returned as an error,
// since retrying it could loop forever.
int WriteAll(int fd, const void *data, std::size_t n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    while (n > 0) {
        const ssize_t done = write(fd, p, n);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return done < 0 ? StatusFromErrno(errno) : kWbErrIo;
        p += done;
        n -= static_cast<std::size_t>(done);
    }
    return kWbOk;
}

void Put(Sink &s, const void *data, std::size_t n)
{
    const auto *p = static_cast<const unsigned char *>(data);
    // Counts every byte offered, even once the sink has failed and drops them.
    s.written += n;
    while (n > 0 && s.status == kWbOk) {
        const std::size_t room = sizeof s.buf - s.used;
        const std::size_t take = std::min(room, n);
        std::memcpy(s.buf + s.used, p, take);
        s.used += take;
        p += take;
        n -= take;
        // Emptying a full buffer at once guarantees room above zero on the next pass.
        if (s.used == sizeof s.buf) Flush(s);
    }
}

void PutZeros(Sink &s, uint64_t n)
{
    static const unsigned char kZeros[512] = {};
    while (n > 0) {
        const std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(n, sizeof kZeros));
        Put(s, kZeros, take);
        n -= take;
    }
}

void PutU16(Sink &s, unsigned v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Put(s, b, 2);
}

void PutU32(Sink &s, uint32_t v)
{
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}

// The first error sticks: later flushes write nothing and return it. The buffer is emptied even
// then, so Put never finds it full.
int Flush(Sink &s)
{
    if (s.status == kWbOk && s.used > 0) s.status = WriteAll(s.fd, s.buf, s.used);
    s.used = 0;
    return s.status;
}

}  // namespace wb

const char *WorkbookErrorText(int status)
{
    switch (status) {
    case kWbOk: return "no error";
    case kWbErrBadArgument: return "bad argument";
    case kWbErrBadHandle: return "no such workbook";
    case kWbErrRowOrder: return "row above the one being filled";
    case kWbErrExists: return "file exists";
    case kWbErrNotFound: return "folder not found";
    case kWbErrAccess: return "permission denied";
    case kWbErrNoSpace: return "disk full";
    case kWbErrIo: return "input/output error";
    case kWbErrNoResources: return "out of resources";
    case kWbErrFull: return "workbook full";
    default: return "unknown error";
    }
}

int WorkbookNew(int *workbook)
{
    if (workbook == nullptr) return kWbErrBadArgument;
    const std::string dir = ZorvTempDir();
    if (dir.empty()) return kWbErrNoResources;
    char name[64];
    // The counter keeps names distinct within the process; O_EXCL makes an already existing file a
    // failure instead of sharing it.
    std::snprintf(name, sizeof name, "/workbook-%u.cells", gFileCounter.fetch_add(1));
    const std::string path = dir + name;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == ENOSPC || errno == EDQUOT ? kWbErrNoSpace : kWbErrNoResources;
    // Unlinked at once: the rows vanish with the workbook, even after a crash.
    unlink(path.c_str());
    auto book = std::make_shared<Book>();
    book->fd = fd;
    std::lock_guard<std::mutex> lk(gBooksMx);
    const int handle = gNextHandle++;
    gBooks[handle] = book;
    *workbook = handle;
    return kWbOk;
}

int WorkbookSetCellText(int workbook, int row, int column, const char *text)
{
    if (text == nullptr || !CellInSheet(row, column)) return kWbErrBadArgument;
    std::string record;
    // Records count rows and columns from 0. Building the record before the handle lookup means a
    // bad text fails without touching any workbook.
    if (!wb::AddTextCell(record, row - 1, column - 1, text)) return kWbErrBadArgument;
    return SetCell(workbook, row, column, record);
}

int WorkbookSetCellNumber(int workbook, int row, int column, double value)
{
    if (!std::isfinite(value) || !CellInSheet(row, column)) return kWbErrBadArgument;
    std::string record;
    wb::AddNumberCell(record, row - 1, column - 1, value);
    return SetCell(workbook, row, column, record);
}

int WorkbookSetColumnWidth(int workbook, int column, double characters)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (column < 1 || column > WORKBOOK_MAX_COLUMNS || !(characters >= 0.5 && characters <= 255))
        return kWbErrBadArgument;
    std::shared_ptr<Book> book = Find(workbook);
    if (!book) return kWbErrBadHandle;
    std::lock_guard<std::mutex> lk(book->mu);
    if (book->closed) return kWbErrBadHandle;
    // 8.5 characters become 2176. The limits give 128 and 65280, which fit 16 bits and never yield
    // the 0 that means unset.
    book->widths[column - 1] = static_cast<uint16_t>(std::lround(characters * 256));
    return kWbOk;
}

int WorkbookSaveAs(int workbook, const char *path)
{
    if (path == nullptr || path[0] == '\0') return kWbErrBadArgument;
    std::shared_ptr<Book> book = Find(workbook);
    if (!book) return kWbErrBadHandle;
    std::lock_guard<std::mutex> lk(book->mu);
    if (book->closed) return kWbErrBadHandle;
    return SaveLocked(*book, path);
}

// Removing the handle first stops new calls from finding the book; taking mu then waits for a call
// in progress, such as a save, before the file is closed.
int WorkbookClose(int workbook)
{
    std::shared_ptr<Book> book;
    {
        std::lock_guard<std::mutex> lk(gBooksMx);
        auto it = gBooks.find(workbook);
        if (it == gBooks.end()) return kWbErrBadHandle;
        book = it->second;
        gBooks.erase(it);
    }
    std::lock_guard<std::mutex> lk(book->mu);
    book->closed = true;
    // The file has no name any more, so closing its descriptor also frees its disk space.
    close(book->fd);
    book->fd = -1;
    book->pending.clear();
    return kWbOk;
}
