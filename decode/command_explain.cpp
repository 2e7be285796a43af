// The reply dispatcher. Each case decodes one reply code by its fixed layout;
// a reply too short for its layout is dropped before any case runs, and so is
// a reply that changes the ECU when nothing asked for it.
#include "decode/decode_internal.h"

#include "common/common.h"
#include "pages/pages.h"

// Must stay in step with the switch in CommandExplain: a code handled there but absent here yields
// -1 and is dropped before its decoder is reached.
int iDecodeLayoutBytes(unsigned char code, unsigned char subCode)
{
    switch (code) {
    case CMD_READ_ECU_TEXT: return 0;
    // Eleven words of two bytes.
    case CMD_READ_LIVE_DATA: return 22;
    case CMD_READ_LIVE_STATUS: return 8;  // its last word is not read
    case CMD_ECU_FLAG: return 5;
    case CMD_READ_MANAGE_VALUES: return 6;
    case CMD_READ_SENSOR_PARAMS: return 34;
    case CMD_READ_CHANGEOVER_PARAMS: return 32;
    case CMD_READ_GAS_PETROL_PARAMS: return 16;
    case CMD_READ_KMAIN_PARAMS: return 34;
    case CMD_READ_MAPRPM_TABLE: return 128;
    case CMD_READ_TEMP_TABLES: return 68;
    case CMD_READ_PRESSURE_TABLE: return 60;
    case CMD_READ_INJECTOR_TABLE: return 80;
    case CMD_READ_MAP_TABLE: return 182;
    case CMD_READ_MANAGE_RECORD: return 6;
    case CMD_READ_FAULTS: return 23;
    case CMD_CLEAR_FAULTS: return 0;
    case CMD_STUDY_START:
    case CMD_STUDY_READY:
    case CMD_STUDY_EXIT:
    case CMD_RESTORE_DEFAULTS: return 1;
    // The length depends on the sub-code, which is itself the first data byte and is included: 133
    // means the sub-code and 132 bytes after it. Other sub-codes need only that byte.
    case CMD_STUDY_POLL:
        switch (subCode) {
        case 11:
        case 21: return 133;
        case 31: return 135;
        case 41: return 143;
        default: return 1;
        }
    case CMD_READ_EEPROM_PAIR: return 8;
    case CMD_WRITE_EEPROM_BLOCK: return 3;  // the count byte, then the address
    default: return -1;
    }
}

int iDecodePage(int index)
{
    // An index outside 0 to 15 gives -1 instead of reading past the panel table.
    return index >= 0 && index < 16 ? iDisplayPl[index] : -1;
}

void DecodeDimMenuBar(int dimmed)
{
    SetMenuBarAttribute(iMainMenuBar, 0, ATTR_DIMMED, dimmed);
}

void DecodeDimTabs(int dimmed)
{
    StudyDimOtherTabs(dimmed);
}

namespace {

// The replies that fill the settings pages and their cases, in the order a
// save asks for them (the gas-out pair last).
struct PageReply {
    unsigned char ucCmd;
    void (*pfnDecode)(ReplyReader *r);
};
constexpr PageReply kPageReplies[] = {
    {CMD_READ_MAP_TABLE, DecodeMapTable},
    {CMD_READ_INJECTOR_TABLE, DecodeInjectorTable},
    {CMD_READ_PRESSURE_TABLE, DecodePressureTable},
    {CMD_READ_TEMP_TABLES, DecodeTempTables},
    {CMD_READ_MAPRPM_TABLE, DecodeMapRpmTable},
    {CMD_READ_KMAIN_PARAMS, DecodeKmainParams},
    {CMD_READ_GAS_PETROL_PARAMS, DecodeGasPetrolParams},
    {CMD_READ_CHANGEOVER_PARAMS, DecodeChangeoverParams},
    {CMD_READ_SENSOR_PARAMS, DecodeSensorParams},
    {CMD_READ_EEPROM_PAIR, DecodeEepromPair},
};

// The case of a settings page's reply; -1 for any other code.
int DecodePageReply(unsigned char cmd, ReplyReader *r)
{
    for (const PageReply &p : kPageReplies) {
        if (p.ucCmd == cmd) {
            p.pfnDecode(r);
            return 0;
        }
    }
    return -1;
}

}  // namespace

void DecodeShowLastReplies(void)
{
    for (const PageReply &p : kPageReplies) {
        unsigned short words[128];
        const int n = DecodeReplyWords(p.ucCmd, words, 128, nullptr);
        if (n <= 0)
            continue;
        unsigned char data[256] = {};
        for (int i = 0; i < n; ++i) {
            data[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
            data[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
        }
        ReplyReader r{data, 0};
        p.pfnDecode(&r);
    }
}

int CommandExplain(const EcuFrame *frame)
{
    if (frame == nullptr || frame->ucLen == 0)
        return -1;
    const int dataLen = frame->ucLen - 1;
    const int need = iDecodeLayoutBytes(frame->ucCmd, frame->aucData[0]);
    if (need < 0 || dataLen < need)
        return -1;
    // A frame that garbage makes look like one of these must not act.
    if ((frame->ucCmd == CMD_STUDY_START || frame->ucCmd == CMD_RESTORE_DEFAULTS) &&
        TxTakeAsked(frame->ucCmd) == 0)
        return -1;

    ReplyReader r = MakeReader(frame);
    if (DecodePageReply(frame->ucCmd, &r) == 0) {
        DecodeReplyRecord(frame->ucCmd, frame->aucData, dataLen);
        return 0;
    }
    switch (frame->ucCmd) {
    case CMD_READ_ECU_TEXT: DecodeEcuText(frame); break;
    case CMD_READ_LIVE_DATA: DecodeLiveData(&r); break;
    case CMD_READ_LIVE_STATUS: DecodeLiveStatus(&r); break;
    case CMD_ECU_FLAG: DecodeEcuFlag(&r); break;
    case CMD_READ_MANAGE_VALUES: DecodeManageValues(&r); break;
    case CMD_READ_MANAGE_RECORD: DecodeManageRecord(&r); break;
    case CMD_READ_FAULTS: DecodeFaults(&r); break;
    case CMD_CLEAR_FAULTS: DecodeFaultsCleared(); break;
    case CMD_STUDY_START: DecodeStudyStart(&r); break;
    case CMD_STUDY_READY: DecodeStudyReady(&r); break;
    case CMD_STUDY_POLL: DecodeStudyPoll(&r); break;
    case CMD_STUDY_EXIT: DecodeStudyExit(&r); break;
    case CMD_RESTORE_DEFAULTS: DecodeRestoreDefaults(&r); break;
    case CMD_WRITE_EEPROM_BLOCK: DecodeBlockEcho(&r); break;
    default: return -1;
    }
    DecodeReplyRecord(frame->ucCmd, frame->aucData, dataLen);
    return 0;
}
