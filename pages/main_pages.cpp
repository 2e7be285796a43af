// The builders and the default-table writers on the program's own pages.
#include "pages/pages.h"

#include "common/common.h"

// Binds the shared page routines to this program's panels: each wrapper passes on handles from
// iDisplayPl, and the two table fills differ in their source body.
void SwtoGasItemAdd(void)
{
    SwtoGasItemAddOn(iDisplayPl[PAGE_CHANGEOVER]);
}

void SensorItemAdd(void)
{
    SensorItemAddOn(iDisplayPl[PAGE_SENSORS]);
}

void SwToPetrolItemAdd(void)
{
    SwToPetrolItemAddOn(iDisplayPl[PAGE_GAS_PETROL]);
}

void ManageItemAdd(void)
{
    ManageItemAddOn(iDisplayPl[PAGE_MANAGE]);
}

void upDateInjDefaultTableDatas(void)
{
    InjDefaultTableDatasOn(iDisplayPl[PAGE_SENSORS], iDisplayPl[PAGE_CHANGEOVER],
                           iDisplayPl[PAGE_MAP], uiPtrInjDefaultBody);
}

int fcTreadPtRpmTB(void *data)
{
    (void)data;
    // Clearing the flag after the fill ends the loop; started with ucRun other than 1, the
    // function returns without touching the pages.
    while (stTreadPtRpmTB.ucRun.load() == 1) {
        InjDefaultTableDatasOn(iDisplayPl[PAGE_SENSORS], iDisplayPl[PAGE_CHANGEOVER],
                               iDisplayPl[PAGE_MAP], uiPtrInjBodyOfType);
        stTreadPtRpmTB.ucRun.store(0);
    }
    return 0;
}
