// Look-ups in the address map and the cell-to-word rules of the tables.
#include <cstring>

#include "pages/pages.h"

// Scans the map in order and returns the first entry whose words include the address, so an inner
// word finds its whole block. With uiAddress 100 and iCount 3 an entry answers to 100, 102 and
// 104, while 101 and 106 give nullptr.
const EeEntry *pstEeFind(unsigned address)
{
    for (int i = 0; i < iEeMapCount; ++i) {
        const EeEntry &e = astEeMap[i];
        if (address >= e.uiAddress && address < e.uiAddress + 2u * unsigned(e.iCount) &&
            (address - e.uiAddress) % 2 == 0)
            return &e;
    }
    return nullptr;
}

// Exact, case-sensitive match; a null or unknown name gives nullptr.
const EeEntry *pstEeByName(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (int i = 0; i < iEeMapCount; ++i)
        if (std::strcmp(astEeMap[i].pcName, name) == 0)
            return &astEeMap[i];
    return nullptr;
}

// An entry takes iCount consecutive file indexes from iFileIndex on: with iFileIndex 10 and iCount
// 4, index 12 gives uiAddress + 4. On an error *address keeps its old value.
int iEeFileAddress(int index, unsigned *address)
{
    if (address == nullptr)
        return kEeErrBadArgument;
    for (int i = 0; i < iEeMapCount; ++i) {
        const EeEntry &e = astEeMap[i];
        if (e.iFileIndex != EE_NOT_IN_FILE && index >= e.iFileIndex &&
            index < e.iFileIndex + e.iCount) {
            *address = e.uiAddress + 2u * unsigned(index - e.iFileIndex);
            return kEeOk;
        }
    }
    return kEeErrRange;
}

namespace {

// One rectangle of a table's cells that maps onto a run of words:
// rows r0..r1, columns c0..c1; word = base + rowStride(r - r0) + 2(c - c0).
struct CellRun {
    EeCellTable eTable;
    int iRow0, iRow1, iCol0, iCol1;
    unsigned uiBase;
    unsigned uiRowStride;
    EeForm eForm;
};

// The runs of one table do not overlap, so their order does not matter. A body's stride is two
// bytes per column, 12 for six columns and 24 for twelve; single-row runs use 0. Cell (1,1) of
// both MAP tables lies in no run.
constexpr CellRun astCellRuns[] = {
    {EE_CELLS_REDUCER_TEMP, 1, 1, 1, 8, EE_REDUCER_TEMP_AXIS, 0, EE_FORM_CELSIUS},
    {EE_CELLS_REDUCER_TEMP, 2, 2, 1, 9, EE_REDUCER_TEMP_CORR, 0, EE_FORM_CORRECTION},
    {EE_CELLS_GAS_TEMP, 1, 1, 1, 8, EE_GAS_TEMP_AXIS, 0, EE_FORM_CELSIUS},
    {EE_CELLS_GAS_TEMP, 2, 2, 1, 9, EE_GAS_TEMP_CORR, 0, EE_FORM_CORRECTION},
    {EE_CELLS_PRESSURE, 1, 1, 1, 15, EE_PRESSURE_AXIS, 0, EE_FORM_RAW},
    {EE_CELLS_PRESSURE, 2, 2, 1, 15, EE_PRESSURE_CORR, 0, EE_FORM_CORRECTION},
    {EE_CELLS_INJECTOR, 1, 1, 1, 20, EE_INJECTOR_AXIS, 0, EE_FORM_RAW},
    {EE_CELLS_INJECTOR, 2, 2, 1, 20, EE_INJECTOR_CORR, 0, EE_FORM_CORRECTION},
    // MAP: row 1 the speed axis, column 1 the petrol-time axis in ms.
    {EE_CELLS_MAP, 1, 1, 2, 7, EE_MAP_RPM_AXIS, 0, EE_FORM_RAW},
    {EE_CELLS_MAP, 2, 13, 1, 1, EE_MAP_TINJ_AXIS, 2, EE_FORM_MS_X100},
    {EE_CELLS_MAP, 2, 13, 2, 7, EE_MAP_K_BODY, 12, EE_FORM_RAW},
    {EE_CELLS_MAPRPM, 1, 1, 2, 13, EE_MAPRPM_RPM_AXIS, 0, EE_FORM_RAW},
    {EE_CELLS_MAPRPM, 2, 5, 1, 1, EE_MAPRPM_MAP_AXIS, 2, EE_FORM_RAW},
    {EE_CELLS_MAPRPM, 2, 5, 2, 13, EE_MAPRPM_BODY, 24, EE_FORM_RAW},
};

}  // namespace

// Row 3, column 4 of EE_CELLS_MAP falls in the body run: 12 * (3 - 2) + 2 * (4 - 2) = 16, so the
// word is EE_MAP_K_BODY + 16. A cell without a word gives kEeErrRange and leaves both outputs
// unchanged.
int iEeCellWord(EeCellTable table, int row, int column, unsigned *address, EeForm *form)
{
    if (address == nullptr || form == nullptr || table < EE_CELLS_REDUCER_TEMP ||
        table > EE_CELLS_MAPRPM)
        return kEeErrBadArgument;
    for (const CellRun &c : astCellRuns) {
        if (c.eTable == table && row >= c.iRow0 && row <= c.iRow1 && column >= c.iCol0 &&
            column <= c.iCol1) {
            *address = c.uiBase + c.uiRowStride * unsigned(row - c.iRow0) +
                       2u * unsigned(column - c.iCol0);
            *form = c.eForm;
            return kEeOk;
        }
    }
    return kEeErrRange;
}
