// The command line: the option reader and the usage text.
#include "flasher/flasher.h"

#include <cstring>

OptionParser::OptionParser(char **argv, const char *optionString)
    : ppArgCursor(argv[0] ? argv + 1 : argv), pOptionString(optionString)
{
}

// An option letter not in the string is still stepped over, so a caller that
// goes on reading never sees the same word twice.
char OptionParser::NextOption()
{
    char *word = *ppArgCursor;
    if (!word) {
        CurrentOption = 0;
        return 0;
    }
    ++ppArgCursor;
    if (word[0] != '-') {
        pOptionArgument = word;
        CurrentOption = '.';
        return CurrentOption;
    }
    if (word[1] == '\0') {
        CurrentOption = '-';
        return CurrentOption;
    }
    CurrentOption = word[1];
    // ':' marks arguments in the option string; it is no option itself.
    const char *known = CurrentOption == ':' ? nullptr : strchr(pOptionString, CurrentOption);
    if (!known || known[1] != ':')
        return CurrentOption;
    if (word[2] != '\0') {
        pOptionArgument = word + 2;
    } else if (*ppArgCursor && (*ppArgCursor)[0] != '-') {
        pOptionArgument = *ppArgCursor;
        ++ppArgCursor;
    } else {
        pOptionArgument = nullptr;
    }
    return CurrentOption;
}

void PrintUsage()
{
    ConsolePrint("\nUsage: \"tervane\" -i interface [-bpe] hexfile\n\n");
    ConsolePrint("Options:\n\n");
    ConsolePrint("  -i\n");
    ConsolePrint("       specifies serial interface name such as COM1, COM2, etc\n\n");
    ConsolePrint("  -b\n");
    ConsolePrint("       specifies the baud rate of the serial interface; the default is 115200\n\n");
    ConsolePrint("  -p\n");
    ConsolePrint("       read program flash. Must provide address to read in HEX format: -p 0x000100\n\n");
    ConsolePrint("  -e\n");
    ConsolePrint("       read EEPROM. Must provide address to read in HEX format: -e 0x7FFC00\n\n");
}
