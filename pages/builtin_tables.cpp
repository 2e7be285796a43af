// Built-in tables: the default axes of the MAP table and the default K bodies
// of each injector family (a CNG half, then an LPG half; rows are petrol time,
// columns engine speed, values the K factor in percent).
#include "pages/pages.h"

constexpr unsigned uiRPM[INJ_BODY_COLUMNS] = {1000, 2000, 3000, 4000, 5000, 6000};

// Hundredths of a millisecond, 250 being 2.50 ms: LoadAndQueue divides by 100 for the table cell
// but queues the whole numbers. The order must match the body rows.
constexpr unsigned uiTPETROL[INJ_BODY_ROWS] = {200, 250, 300, 350, 450, 600,
                                               800, 1000, 1200, 1400, 1600, 1800};

// The halves are macros so that two of them can be joined in one array initialiser. Each is 12
// rows of 6 values, row by row; leaving one out still compiles, but shifts all values after it and
// leaves a zero at the end of the body.
#define ZORV_CNG_HALF                    \
    102, 105, 107, 112, 114, 115, /*  2.00 ms */ \
    104, 107, 109, 114, 115, 117, /*  2.50 ms */ \
    114, 117, 118, 123, 125, 127, /*  3.00 ms */ \
    119, 124, 126, 131, 133, 133, /*  3.50 ms */ \
    123, 129, 131, 133, 134, 136, /*  4.50 ms */ \
    122, 127, 129, 133, 133, 135, /*  6.00 ms */ \
    117, 122, 124, 129, 131, 133, /*  8.00 ms */ \
    108, 112, 114, 118, 119, 121, /* 10.00 ms */ \
    101, 104, 106, 110, 112, 114, /* 12.00 ms */ \
     98, 101, 104, 108, 109, 112, /* 14.00 ms */ \
     98, 101, 103, 107, 109, 110, /* 16.00 ms */ \
     96,  99, 102, 105, 107, 109  /* 18.00 ms */

// Same layout as the CNG half, each value 6 to 8 higher: the first cell goes from 102 to 108.
#define ZORV_LPG_HALF                    \
    108, 111, 113, 118, 120, 122, \
    110, 113, 115, 120, 122, 124, \
    120, 124, 125, 130, 132, 134, \
    126, 131, 133, 138, 140, 141, \
    130, 136, 138, 141, 142, 144, \
    129, 134, 136, 140, 141, 143, \
    124, 129, 131, 136, 138, 140, \
    114, 118, 120, 125, 126, 128, \
    107, 110, 112, 116, 118, 120, \
    104, 107, 110, 114, 115, 118, \
    104, 107, 109, 113, 115, 116, \
    102, 105, 108, 111, 113, 115

#define EVO07_HALF                       \
    115, 116, 120, 122, 123, 124, \
    123, 126, 128, 130, 133, 136, \
    132, 137, 138, 139, 141, 146, \
    140, 144, 146, 148, 149, 152, \
    145, 148, 150, 157, 158, 162, \
    145, 148, 150, 152, 155, 160, \
    142, 145, 147, 150, 153, 157, \
    142, 144, 146, 148, 151, 154, \
    139, 141, 143, 145, 146, 149, \
    135, 137, 139, 141, 142, 146, \
    129, 132, 134, 135, 137, 140, \
    125, 126, 130, 132, 133, 134

#define EVO08_HALF                       \
    110, 112, 115, 120, 124, 126, \
    120, 121, 124, 129, 132, 136, \
    130, 131, 134, 139, 142, 145, \
    135, 137, 140, 145, 150, 153, \
    138, 139, 143, 152, 158, 160, \
    140, 141, 145, 155, 160, 163, \
    135, 136, 140, 150, 155, 158, \
    127, 128, 131, 138, 145, 150, \
    124, 125, 128, 134, 140, 145, \
    120, 122, 125, 132, 138, 140, \
    116, 118, 121, 128, 133, 135, \
    114, 116, 120, 125, 130, 132

constexpr unsigned uiZorvInjCNGLPG[INJ_BODY_ENTRIES] = {ZORV_CNG_HALF, ZORV_LPG_HALF};
// The own injector's CNG half serves both fuels.
constexpr unsigned uiTartariniInjCNGLPG[INJ_BODY_ENTRIES] = {ZORV_CNG_HALF, ZORV_CNG_HALF};
// The half is stored twice because uiPtrInjBodyHalf steps over the first one for LPG; the fuel
// therefore makes no difference to the values.
constexpr unsigned uiEVO07InjCNGLPG[INJ_BODY_ENTRIES] = {EVO07_HALF, EVO07_HALF};
constexpr unsigned uiEVO08InjCNGLPG[INJ_BODY_ENTRIES] = {EVO08_HALF, EVO08_HALF};
// Kept beside the others; no type chooses it.
constexpr unsigned uiUnKnownInjCNGLPG[INJ_BODY_ENTRIES] = {ZORV_CNG_HALF, ZORV_LPG_HALF};

#undef ZORV_CNG_HALF
#undef ZORV_LPG_HALF
#undef EVO07_HALF
#undef EVO08_HALF

// The fallback of InjDefaultTableDatasOn when it is given no chooser. Its numbering is not that of
// uiPtrInjBodyOfType: type 4 gives the Tartarini body here and the EVO08 body there, and 74 and 84
// have a case only here. Unlisted types get the Zorv body, so the result is never null.
const unsigned *uiPtrInjDefaultBody(int injectorType)
{
    switch (injectorType) {
    case 2:
    case 4: return uiTartariniInjCNGLPG;
    case 3:
    case 74: return uiEVO07InjCNGLPG;
    case 84: return uiEVO08InjCNGLPG;
    default: return uiZorvInjCNGLPG;
    }
}

const unsigned *uiPtrInjBodyOfType(int injectorType)
{
    switch (injectorType) {
    case 2: return uiTartariniInjCNGLPG;
    case 3: return uiEVO07InjCNGLPG;
    case 4: return uiEVO08InjCNGLPG;
    default: return uiZorvInjCNGLPG;
    }
}

// Returns a pointer into the body, not a copy; entry INJ_BODY_COLUMNS * r + c of it is row r,
// column c, both from 0. Any fuel other than FUEL_LPG gets the first half.
const unsigned *uiPtrInjBodyHalf(const unsigned *body, int fuel)
{
    if (body == nullptr)
        return nullptr;
    return fuel == FUEL_LPG ? body + INJ_HALF_ENTRIES : body;
}

void upDateGTDataPtr(int type)
{
    (void)type;
}
