// The stored forms: a shown value to its word and back, for every form.
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "pages/pages.h"

namespace {

// word = shown x iNum / iDen + iOffset, rounded to the nearest step, or
// (bFloor) cut to the step below as a converter does.
struct FormScale {
    long long iNum;
    long long iDen;
    long long iOffset;
    bool bFloor = false;
};

bool FormScaleOf(EeForm form, FormScale *s)
{
    switch (form) {
    case EE_FORM_RAW:
    case EE_FORM_BIT_MASK: *s = {1, 1, 0}; return true;
    case EE_FORM_TICKS: *s = {625, 2, 0}; return true;
    case EE_FORM_TICKS_OFFSET: *s = {625, 2, 10000}; return true;
    case EE_FORM_PERCENT_X10:
    case EE_FORM_TENTHS: *s = {10, 1, 0}; return true;
    case EE_FORM_MS_X100: *s = {100, 1, 0}; return true;
    case EE_FORM_CELSIUS: *s = {1, 1, 20}; return true;
    case EE_FORM_CORRECTION: *s = {1, 1, 100}; return true;
    // The 10-bit count of a 5 V converter: floor(volts x 1023 / 5), the
    // words that the threshold rings carry (1.0 V is 204).
    case EE_FORM_ADC: *s = {1023, 5, 0, true}; return true;
    }
    return false;
}

// The decimal a value shows, as mantissa x 10^exponent: the shortest one that
// reads back as the same single-precision number when the value is one (the
// controls hold single precision), else the shortest for the double.
bool ShownDecimal(double v, long long *mantissa, int *exponent)
{
    char buf[64];
    std::to_chars_result r;
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) == v)
        r = std::to_chars(buf, buf + sizeof buf - 1, f, std::chars_format::scientific);
    else
        r = std::to_chars(buf, buf + sizeof buf - 1, v, std::chars_format::scientific);
    if (r.ec != std::errc())
        return false;
    *r.ptr = '\0';

    // d[.ddd]e[+-]xx
    const char *p = buf;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    long long m = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; *p != '\0' && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            return false;
        m = m * 10 + (*p - '0');
        if (inFraction)
            ++fractionDigits;
    }
    if (*p != 'e')
        return false;
    const int e = std::atoi(p + 1);
    *mantissa = negative ? -m : m;
    *exponent = e - fractionDigits;
    return true;
}

__int128 Pow10(int n)
{
    __int128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// floor(a / b) for b > 0
__int128 FloorDiv(__int128 a, __int128 b)
{
    __int128 q = a / b;
    if (a % b != 0 && a < 0)
        --q;
    return q;
}

}  // namespace

int iEeWordFromShown(EeForm form, double shown, unsigned *word)
{
    FormScale s;
    if (word == nullptr || !FormScaleOf(form, &s) || !std::isfinite(shown))
        return kEeErrBadArgument;
    // No form turns a value this large into a 16-bit word.
    if (std::fabs(shown) > 1.0e7)
        return kEeErrRange;

    // total / den = shown x num / den + offset, in exact integers
    __int128 total;
    __int128 den;
    if (std::fabs(shown) < 1.0e-9) {
        total = s.iOffset;
        den = 1;
    } else {
        long long m;
        int e;
        if (!ShownDecimal(shown, &m, &e))
            return kEeErrBadArgument;
        if (e >= 0) {
            total = static_cast<__int128>(m) * Pow10(e) * s.iNum;
            den = s.iDen;
        } else {
            total = static_cast<__int128>(m) * s.iNum;
            den = static_cast<__int128>(s.iDen) * Pow10(-e);
        }
        total += static_cast<__int128>(s.iOffset) * den;
    }
    // Round half up to the nearest step, or cut to the step below.
    const __int128 w = s.bFloor ? FloorDiv(total, den) : FloorDiv(2 * total + den, 2 * den);
    if (w < 0 || w > 65535)
        return kEeErrRange;
    *word = static_cast<unsigned>(w);
    return kEeOk;
}

double fEeShownFromWord(EeForm form, unsigned word)
{
    FormScale s;
    if (!FormScaleOf(form, &s))
        return word;
    if (s.bFloor) {
        // The shortest decimal whose word is this one: the volts of a ring
        // item for the item's word (204 shows 1.0), and a value that comes
        // back as its word through a single-precision control. The span of
        // one word is wider than a thousandth; the form has no offset.
        for (long long scale = 1; scale <= 1000; scale *= 10) {
            const long long lo = static_cast<long long>(word) * s.iDen * scale;
            const long long n = (lo + s.iNum - 1) / s.iNum;
            if (n * s.iNum < (static_cast<long long>(word) + 1) * s.iDen * scale)
                return static_cast<double>(n) / static_cast<double>(scale);
        }
    }
    return (static_cast<double>(word) - static_cast<double>(s.iOffset)) *
           static_cast<double>(s.iDen) / static_cast<double>(s.iNum);
}
