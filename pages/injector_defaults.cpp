// Default injector tables: the body of the injector type and fuel shown goes
// into the MAP page's table with the default axes, and into the ECU's MAP
// table words in three bursts.
#include "pages/pages.h"

#include "common/page_ids.h"
#include "link/link.h"
#include "platform/sys/sys.h"
#include "platform/ui/ui.h"

TreadCtl stTreadPtRpmTB;

namespace {

// Body rows 0-4, 5-8 and 9-11 go out in the three bursts; each burst stays
// well below the transmit ring (95, 76 and 107 bytes).
constexpr int BURST_LAST_ROW[3] = {4, 8, 11};
constexpr double BURST_PAUSE[3] = {0.3, 0.3, 0.5};

void QueueRun(unsigned address, const unsigned *values, int count)
{
    int words[INJ_BODY_ROWS];
    for (int i = 0; i < count; ++i)
        words[i] = static_cast<int>(values[i]);
    WriteEEPROMOneByOne(static_cast<unsigned char>(count), address, words);
}

// Shows half in the table's body and the axes in row 1 and column 1, and
// queues them. The link thread sends each burst while this thread waits.
void LoadAndQueue(int mapPanel, const unsigned *half)
{
    for (int r = 2; r <= 13; ++r)
        for (int c = 2; c <= 7; ++c)
            SetTableCellVal(mapPanel, MAP_TABLE, MakePoint(c, r),
                            static_cast<int>(half[INJ_BODY_COLUMNS * (r - 2) + (c - 2)]));

    int row = 0;
    for (int burst = 0; burst < 3; ++burst) {
        NormPushTxBuf();
        for (; row <= BURST_LAST_ROW[burst]; ++row)
            QueueRun(EE_MAP_K_BODY + 12u * row, half + INJ_BODY_COLUMNS * row, INJ_BODY_COLUMNS);
        if (burst == 2) {
            for (int c = 2; c <= 7; ++c)
                SetTableCellVal(mapPanel, MAP_TABLE, MakePoint(c, 1), static_cast<int>(uiRPM[c - 2]));
            QueueRun(EE_MAP_RPM_AXIS, uiRPM, INJ_BODY_COLUMNS);
            for (int r = 2; r <= 13; ++r)
                SetTableCellVal(mapPanel, MAP_TABLE, MakePoint(1, r), uiTPETROL[r - 2] / 100.0);
            QueueRun(EE_MAP_TINJ_AXIS, uiTPETROL, INJ_BODY_ROWS);
        }
        NormPopTxBuf();
        Delay(BURST_PAUSE[burst]);
    }
}

}  // namespace

void InjDefaultTableDatasOn(int sensorsPanel, int changeoverPanel, int mapPanel,
                            const unsigned *(*choose)(int injectorType))
{
    // A ring that cannot be read counts as an unknown type or fuel.
    int type = 0;
    int fuel = 0;
    if (GetCtrlVal(sensorsPanel, SENSORS_INJECTOR_TYPE, &type) < 0)
        type = 0;
    if (GetCtrlVal(changeoverPanel, CHANGEOVER_FUEL, &fuel) < 0)
        fuel = 0;
    const unsigned *body = (choose != nullptr ? choose : uiPtrInjDefaultBody)(type);
    LoadAndQueue(mapPanel, uiPtrInjBodyHalf(body, fuel));
}
