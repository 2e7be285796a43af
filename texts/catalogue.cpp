// Look-ups in the text catalogue and the word table.
#include "texts/texts.h"

#include <cstring>

// Finds stored texts by slot number or by word key, each narrowed to one language column. Codes 1
// to 4 and 6 to 11 become columns 1 to 10, so 6 gives 5, while 0, 5 and 255 fall back to column 0.
int iTextColumn(unsigned char language)
{
    if (language >= 1 && language <= 4)
        return language;
    if (language >= 6 && language <= 11)
        return language - 1;
    return 0;
}

const TextSlot *pstTextSlot(int slot)
{
    if (slot < 1 || slot > TEXT_SLOT_COUNT)
        return nullptr;
    return &TextCatalogue[slot - 1];
}

const char *pcTextOf(int slot, unsigned char language)
{
    const TextSlot *s = pstTextSlot(slot);
    return s ? s->apcText[iTextColumn(language)] : nullptr;
}

const char *pcTextWord(TextWordKind kind, int panel, int control, int value,
                       unsigned char language)
{
    for (int i = 0; i < iTextWordCount; ++i) {
        const TextWord &w = TextWords[i];
        if (w.eKind == kind && w.iPanel == panel && w.iControl == control && w.iValue == value)
            return w.apcText[iTextColumn(language)];
    }
    return nullptr;
}

std::string TextMessage(int message, unsigned char language, const char *path)
{
    // A word that is not in the table becomes an empty message. Only the first "{path}" is
    // replaced, and a null path simply removes the mark.
    const char *text = pcTextWord(TEXT_WORD_MESSAGE, 0, 0, message, language);
    std::string s = text ? text : "";
    const std::string mark = "{path}";
    std::string::size_type at = s.find(mark);
    if (at != std::string::npos)
        s.replace(at, mark.size(), path ? path : "");
    return s;
}
