// Hexadecimal and decimal digits of the adapter's text.
#include "obd/obd.h"

#include <cstring>

// Converts the adapter's text digits to byte values and bytes to decimal text, without shared
// state; the pair readers rest on the single-digit one.
int iAscii_To_UChar(char ch, unsigned char *out)
{
    unsigned char v;
    if (ch >= '0' && ch <= '9')
        v = static_cast<unsigned char>(ch - '0');
    else if (ch >= 'a' && ch <= 'f')
        v = static_cast<unsigned char>(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F')
        v = static_cast<unsigned char>(ch - 'A' + 10);
    else {
        if (out != nullptr)
            *out = 0;
        return -1;
    }
    if (out != nullptr)
        *out = v;
    return 1;
}

int iTwoAsciiToUchar(const char *s, unsigned char *out)
{
    if (s == nullptr || out == nullptr || strnlen(s, 2) < 2)
        return -1;
    unsigned char hi, lo;
    iAscii_To_UChar(s[0], &hi);
    // A bad digit goes unreported: "4G" gives 16 * 4 + 0 = 64 and still returns 1.
    iAscii_To_UChar(s[1], &lo);
    *out = static_cast<unsigned char>(16 * hi + lo);
    return 1;
}

int iGetOneByte(const char *s, unsigned char *out)
{
    if (s == nullptr || strnlen(s, 2) < 2)
        return -1;
    // The length is already checked, so 0 can only mean a null out.
    return iTwoAsciiToUchar(s, out) == 1 ? 1 : 0;
}

unsigned char ucChar_Group(unsigned char hi, unsigned char lo)
{
    // High nibbles are dropped: 0x1A and 0x2B give 0xAB.
    return static_cast<unsigned char>(((hi & 0x0F) << 4) + (lo & 0x0F));
}

void Char_To_Acsii(unsigned char b, char *out)
{
    out[0] = static_cast<char>('0' + b / 100);
    // For 207: 20 % 10 = 0, the middle digit.
    out[1] = static_cast<char>('0' + b / 10 % 10);
    out[2] = static_cast<char>('0' + b % 10);
}
