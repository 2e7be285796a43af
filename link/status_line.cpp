// The status line of the main window: which page's values are being asked
// for and whether they came, or that the program works off line. Called on
// the user-interface thread and on the timer thread; shares nothing but the
// text box.
#include "link/link_internal.h"
#include "link/link_texts.h"

#include "common/common.h"
#include "platform/ui/ui.h"

#include <cstdio>
#include <cstring>

void FlashStateInf(unsigned char state)
{
    // The label of the page active now, whatever page the request was for.
    char label[64] = "";
    int page = 0;
    if (EasyTab_GetAttribute(iMainPl, iTabCtrl, EASYTAB_ATTR_ACTIVE_PANEL, &page) < 0 || page <= 0)
        page = 0;
    if (page > 0) {
        int r = EasyTab_GetTabAttribute(iMainPl, iTabCtrl, page, EASYTAB_ATTR_LABEL_TEXT, label);
        if (r < 0 && r != kUiErrTruncated)
            label[0] = '\0';
    }
    const LinkTexts &t = LinkTextsFor(ucLanguage.load());
    char message[200];
    if (state == 255)
        std::snprintf(message, sizeof message, "%s", t.statusOffline);
    else if (state <= 3)
        std::snprintf(message, sizeof message, "%s%s%s", t.statusPrefix, label,
                      t.statusSuffix[state]);
    else
        return;
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, message);
}

void LinkReportTxRefused(void)
{
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, LinkTextsFor(ucLanguage.load()).txRefused);
}

void LinkReportLost(int port, unsigned writes)
{
    const LinkTexts &t = LinkTextsFor(ucLanguage.load());
    char message[400];
    int n = std::snprintf(message, sizeof message, t.linkLost, port);
    if (writes != 0 && n > 0 && n < static_cast<int>(sizeof message))
        std::snprintf(message + n, sizeof message - static_cast<size_t>(n), t.writesNotSent, writes);
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, message);
}

void LinkReportNotSent(unsigned writes)
{
    if (writes == 0)
        return;
    // The text follows the lost-link one; alone it starts without its blank.
    const char *format = LinkTextsFor(ucLanguage.load()).writesNotSent;
    while (*format == ' ')
        ++format;
    char message[200];
    std::snprintf(message, sizeof message, format, writes);
    ResetTextBox(iMainPl, MAIN_STATUS_BOX, message);
}
