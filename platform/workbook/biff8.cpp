// The BIFF8 records of a one-sheet workbook: the globals (code page,
// window, fonts, cell formats, the Normal style, the sheet's entry), the
// sheet's head and tail, and the two cell records, NUMBER and LABEL. Every
// cell uses the default cell format (XF 15: General, the first font).
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_internal.h"

#include <bit>
#include <cstring>

namespace wb {

namespace {

enum RecordId : unsigned {
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kColInfo = 0x007D,
    kBoundSheet = 0x0085,
    kXf = 0x00E0,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kWindow2 = 0x023E,
    kStyle = 0x0293,
    kBof = 0x0809,
};

constexpr unsigned kCellXf = 15;  // the first cell format, after the 15 style formats

void AddBof(std::string &out, unsigned substream)
{
    std::string b;
    AddU16(b, 0x0600);  // BIFF8
    AddU16(b, substream);
    AddU16(b, 0x0DBB);  // build
    AddU16(b, 0x07CC);  // year
    AddU32(b, 0);       // file history
    AddU32(b, 6);       // lowest version that reads every record: BIFF8
    AddRecord(out, kBof, b);
}

void AddFont(std::string &out)
{
    std::string b;
    AddU16(b, 200);     // 10 points, in twentieths
    AddU16(b, 0);       // plain
    AddU16(b, 0x7FFF);  // automatic colour
    AddU16(b, 400);     // normal weight
    AddU16(b, 0);       // no super- or subscript
    AddU8(b, 0);        // no underline
    AddU8(b, 0);        // family
    AddU8(b, 0);        // character set
    AddU8(b, 0);
    static constexpr char kName[] = "Arial";
    AddU8(b, sizeof kName - 1);
    AddU8(b, 0);        // 8-bit characters
    b.append(kName, sizeof kName - 1);
    AddRecord(out, kFont, b);
}

// A style format (the Normal style when normal, else one that its cells
// ignore) or the cell format that inherits everything from Normal.
void AddXf(std::string &out, bool style, bool normal)
{
    std::string b;
    AddU16(b, 0);                         // font 0
    AddU16(b, 0);                         // number format 0: General
    AddU16(b, style ? 0xFFF5 : 0x0001);   // locked; style: no parent (0xFFF) | style bit
    AddU8(b, 0x20);                       // horizontal General, vertical bottom
    AddU8(b, 0);                          // no rotation
    AddU8(b, 0);                          // no indent
    AddU8(b, style && !normal ? 0xF4 : 0x00);  // which groups of attributes count
    AddU32(b, 0);                         // no borders
    AddU32(b, 0);
    AddU16(b, 0x20C0);                    // pattern colours: automatic (64, 65)
    AddRecord(out, kXf, b);
}

// UTF-8 into UTF-16 units; false for a text that is not UTF-8.
bool Utf16(const char *utf8, std::u16string &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    out.clear();
    while (*p != 0) {
        uint32_t c = *p++;
        int more = 0;
        uint32_t least = 0;
        if (c < 0x80) {
            more = 0;
        } else if ((c & 0xE0) == 0xC0) {
            c &= 0x1F;
            more = 1;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F;
            more = 2;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            c &= 0x07;
            more = 3;
            least = 0x10000;
        } else {
            return false;
        }
        for (int i = 0; i < more; ++i) {
            if ((*p & 0xC0) != 0x80) return false;
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return true;
}

void AddCellHead(std::string &b, int row, int column)
{
    AddU16(b, static_cast<unsigned>(row));
    AddU16(b, static_cast<unsigned>(column));
    AddU16(b, kCellXf);
}

}  // namespace

void AddU8(std::string &out, unsigned v)
{
    out.push_back(static_cast<char>(v & 0xFF));
}

void AddU16(std::string &out, unsigned v)
{
    AddU8(out, v);
    AddU8(out, v >> 8);
}

void AddU32(std::string &out, uint32_t v)
{
    AddU16(out, v & 0xFFFF);
    AddU16(out, v >> 16);
}

void AddRecord(std::string &out, unsigned id, const std::string &body)
{
    AddU16(out, id);
    AddU16(out, static_cast<unsigned>(body.size()));
    out += body;
}

void AddNumberCell(std::string &out, int row, int column, double value)
{
    std::string b;
    AddCellHead(b, row, column);
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    AddU32(b, static_cast<uint32_t>(bits));
    AddU32(b, static_cast<uint32_t>(bits >> 32));
    AddRecord(out, kNumber, b);
}

bool AddTextCell(std::string &out, int row, int column, const char *utf8)
{
    std::u16string units;
    if (!Utf16(utf8, units) || units.size() > static_cast<std::size_t>(WORKBOOK_MAX_TEXT)) return false;
    bool wide = false;
    for (char16_t u : units) wide = wide || u > 0xFF;
    std::string b;
    AddCellHead(b, row, column);
    AddU16(b, static_cast<unsigned>(units.size()));
    AddU8(b, wide ? 1 : 0);  // 1: UTF-16, 0: the low bytes only
    for (char16_t u : units) {
        if (wide)
            AddU16(b, u);
        else
            AddU8(b, u);
    }
    AddRecord(out, kLabel, b);
    return true;
}

std::string GlobalsSubstream(void)
{
    std::string g;
    AddBof(g, 0x0005);
    std::string b;
    AddU16(b, 1200);  // UTF-16 code page
    AddRecord(g, kCodePage, b);

    b.clear();
    AddU16(b, 0);       // window position and size, in twips
    AddU16(b, 0);
    AddU16(b, 0x4000);
    AddU16(b, 0x2400);
    AddU16(b, 0x0038);  // scroll bars and sheet tabs shown
    AddU16(b, 0);       // sheet shown: the first
    AddU16(b, 0);       // first tab shown
    AddU16(b, 1);       // sheets selected
    AddU16(b, 600);     // tab bar width, in thousandths of the window
    AddRecord(g, kWindow1, b);

    b.clear();
    AddU16(b, 0);  // dates count from 1900
    AddRecord(g, kDateMode, b);

    // Fonts 0 to 3 (index 4 is never used in this format).
    for (int i = 0; i < 4; ++i) AddFont(g);
    for (int i = 0; i < 15; ++i) AddXf(g, true, i == 0);
    AddXf(g, false, false);

    b.clear();
    AddU16(b, 0x8000);  // built-in style on XF 0
    AddU8(b, 0);        // Normal
    AddU8(b, 0xFF);
    AddRecord(g, kStyle, b);

    b.clear();
    AddU32(b, 0);  // the sheet's offset, filled in below
    AddU8(b, 0);   // visible
    AddU8(b, 0);   // worksheet
    static constexpr char kSheet[] = "Sheet1";
    AddU8(b, sizeof kSheet - 1);
    AddU8(b, 0);
    b.append(kSheet, sizeof kSheet - 1);
    const std::size_t offsetAt = g.size() + 4;
    AddRecord(g, kBoundSheet, b);
    AddRecord(g, kEof, std::string());

    const uint32_t sheetAt = static_cast<uint32_t>(g.size());
    for (int i = 0; i < 4; ++i) g[offsetAt + i] = static_cast<char>((sheetAt >> (8 * i)) & 0xFF);
    return g;
}

std::string SheetHead(const SheetShape &shape)
{
    std::string h;
    AddBof(h, 0x0010);
    std::string b;
    for (int c = 0; c < WORKBOOK_MAX_COLUMNS; ++c) {
        if (shape.columnWidths == nullptr || shape.columnWidths[c] == 0) continue;
        b.clear();
        AddU16(b, static_cast<unsigned>(c));
        AddU16(b, static_cast<unsigned>(c));
        AddU16(b, shape.columnWidths[c]);
        AddU16(b, kCellXf);
        AddU16(b, 0);  // shown, no outline
        AddU16(b, 0);
        AddRecord(h, kColInfo, b);
    }
    b.clear();
    if (shape.empty) {
        AddU32(b, 0);
        AddU32(b, 0);
        AddU16(b, 0);
        AddU16(b, 0);
    } else {
        AddU32(b, static_cast<uint32_t>(shape.firstRow));
        AddU32(b, static_cast<uint32_t>(shape.lastRow + 1));
        AddU16(b, static_cast<unsigned>(shape.firstColumn));
        AddU16(b, static_cast<unsigned>(shape.lastColumn + 1));
    }
    AddU16(b, 0);
    AddRecord(h, kDimensions, b);
    return h;
}

std::string SheetTail(void)
{
    std::string t;
    std::string b;
    // Grid, headers, zeros, automatic grid colour, outline symbols; the
    // sheet selected and shown.
    AddU16(b, 0x06B6);
    AddU16(b, 0);     // first row shown
    AddU16(b, 0);     // first column shown
    AddU16(b, 0x40);  // grid colour: automatic
    AddU16(b, 0);
    AddU16(b, 0);     // zoom of the page break preview: default
    AddU16(b, 0);     // zoom: default
    AddU32(b, 0);
    AddRecord(t, kWindow2, b);
    AddRecord(t, kEof, std::string());
    return t;
}

}  // namespace wb
