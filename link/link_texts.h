// The texts that the link shows, one set per language (UTF-8).
#pragma once

struct LinkTexts {
    const char *statusPrefix;       // status line: prefix + tab label + suffix
    const char *statusSuffix[4];    // 0 request sent, 1 reply came, 2 no reply, 3 reply incomplete
    const char *statusOffline;      // state 255, alone
    const char *popupTitle;         // title of the link's pop-ups
    const char *scanStart;          // scan panel title at the start of a pass
    const char *scanStop;           // and at its end
    const char *scanPort;           // per-port text after " COMn: "
    const char *noEcu;              // no ECU found on COM1 - COM15
    const char *offline;            // Off line chosen
    const char *autoConnect;        // Auto connection chosen
    const char *portNotOpened;      // printf format with the COM number (%d)
    const char *txRefused;          // a frame did not fit the transmit ring
    const char *linkLost;           // printf format with the COM number (%d): the port vanished
    const char *writesNotSent;      // printf format with a count (%u), follows linkLost
};

// The set of a language code: 1-4 and 6-11 their own, every other Chinese.
const LinkTexts &LinkTextsFor(unsigned char language);
