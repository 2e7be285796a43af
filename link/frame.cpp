// Byte conversion of the link: 16-bit values travel low byte first.
#include "link/link.h"

unsigned char ucUintTouCharBL(unsigned x)
{
    return static_cast<unsigned char>(x & 0xFFu);
}

unsigned char ucUintTouCharBH(unsigned x)
{
    return static_cast<unsigned char>((x >> 8) & 0xFFu);
}

unsigned uiUCharTouInt(unsigned char lo, unsigned char hi)
{
    return static_cast<unsigned>(lo) + 256u * static_cast<unsigned>(hi);
}
