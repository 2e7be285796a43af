// The reply dispatcher: one case per reply code.
#include "decode/decode.h"

void CommandExplain(const EcuFrame *frame)
{
    if (frame == nullptr)
        return;
    switch (frame->ucCmd) {
    default:
        break;
    }
}
