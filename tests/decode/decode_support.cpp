/*
 * Builds reply frames, feeds them to the decoder and reads back what it left in the controls,
 * tables and transmit queue. StartWindows brings the user interface up once and ResetDecoder
 * returns the shared globals to their initial state between tests. Frames go either through the
 * receive parser with Feed or straight to CommandExplain with Decode. The readers turn a failed
 * call into a value no test expects, so an error shows up as a failed comparison.
 */
#include "tests/decode/decode_support.h"

#include "common/page_ids.h"
#include "link/link.h"
#include "pages/pages.h"
#include "platform/ui/ui_test_driver.h"
#include "shell/shell.h"
#include "tests/shell/shell_support.h"
#include "texts/texts.h"

#include <gtest/gtest.h>

#include <new>

namespace decodetest {

void ResetDecoder()
{
    // Nothing else runs while a test resets these.
    stInf.~EcuInf();
    // The members are atomics, which cannot be copied, so the object is destroyed and built again
    // in place. Its address stays the same for code that refers to the global.
    new (&stInf) EcuInf();
    stStudy.~StudyInf();
    new (&stStudy) StudyInf();
    stSpeedPuls.store(0);
    stDisplay.store(0);
    for (unsigned char &s : stSensor)
        s = 0;
    for (auto &g : stGasOut)
        g.store(0);
    ucWaveUpDate.store(0);
    iInjCheckCylinders.store(0xFFFF);
    DecodeInitMirror();
    DecodeReplyRecordClear();
    stUart.ucTxRd.store(stUart.ucTxWr.load());
    RxParserReset();
    // No request left outstanding by an earlier test.
    TxTakeAsked(CMD_STUDY_START);
    TxTakeAsked(CMD_RESTORE_DEFAULTS);
}

void StartWindows()
{
    // The callbacks are registered before start-up, and the decoder is reset once the windows are
    // running. Popups are cleared last, so those raised on the way do not count against a test.
    shelltest::Reset();
    PagesRegisterCallbacks();
    ASSERT_EQ(shelltest::StartUp(), 0);
    ASSERT_TRUE(shelltest::RunUntilStarted());
    ResetDecoder();
    DrawXY(Page(5), KMAIN_A_CANVAS, 1);
    ASSERT_EQ(iTabBallInit(Page(8), MAP_TABLE, iBallID), 0);
    SetCtrlAttribute(Page(2), iInjDefaultTimerID, ATTR_CALLBACK_FUNCTION_POINTER,
                     INJ_DEFAULT_CALLBACK_VOID);
    // The prompts and messages in English unless a test picks another language.
    ucLanguage.store(LANG_ENGLISH);
    shelltest::ClearPopups();
}

void StopWindows()
{
    shelltest::ShutDown();
}

Bytes Reply(uint8_t code, const Bytes &data)
{
    // The length counts the code as well as the data, and the checksum is the low byte of the sum
    // of all bytes before it. Reply(0x41, {0}) gives 0F 02 41 00 52. More than 254 data bytes
    // would overflow the length.
    Bytes f = {0x0F, uint8_t(data.size() + 1), code};
    f.insert(f.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : f)
        sum += b;
    f.push_back(uint8_t(sum));
    return f;
}

// Low byte first: 1000 becomes E8 03. Bits above the lower 16 are dropped.
Bytes Words(std::initializer_list<unsigned> words)
{
    Bytes b;
    for (unsigned w : words) {
        b.push_back(uint8_t(w & 0xFF));
        b.push_back(uint8_t((w >> 8) & 0xFF));
    }
    return b;
}

Bytes Cat(const Bytes &a, const Bytes &b)
{
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

// Puts junk bytes of 0x55 ahead of the frame and hands the whole over in pieces of chunk bytes, so
// a frame may be split across calls. chunk must be above zero, or the loop never advances.
void Feed(const Bytes &frame, int junk, int chunk)
{
    Bytes all(static_cast<size_t>(junk), 0x55);
    all.insert(all.end(), frame.begin(), frame.end());
    for (size_t pos = 0; pos < all.size(); pos += static_cast<size_t>(chunk)) {
        const size_t n = std::min(all.size() - pos, static_cast<size_t>(chunk));
        RxParserFeed(all.data() + pos, static_cast<int>(n),
                     [](const EcuFrame *f) { CommandExplain(f); });
    }
}

// Goes round the parser, so length and checksum are passed on as they stand. The frame needs at
// least its three leading bytes and the checksum.
void Decode(const Bytes &frame)
{
    EcuFrame f = {};
    f.ucHeader = frame[0];
    f.ucLen = frame[1];
    f.ucCmd = frame[2];
    for (size_t i = 3; i + 1 < frame.size(); ++i)
        f.aucData[i - 3] = frame[i];
    f.ucSum = frame.back();
    CommandExplain(&f);
}

Bytes OneByteShort(const Bytes &frame)
{
    // Leaves out the last data byte and the old checksum; the frame must have at least one data
    // byte.
    Bytes data(frame.begin() + 3, frame.end() - 2);
    return Reply(frame[2], data);
}

Bytes LayoutShort(const Bytes &frame)
{
    // The length a command needs can depend on its first data byte, so that byte is passed along,
    // or 0 if there is none. One byte less than this is kept.
    const int need = iDecodeLayoutBytes(frame[2], frame.size() > 4 ? frame[3] : 0);
    Bytes data(frame.begin() + 3, frame.begin() + 3 + (need > 0 ? need - 1 : 0));
    return Reply(frame[2], data);
}

Bytes TxPending()
{
    Bytes b;
    unsigned char rd = stUart.ucTxRd.load();
    const unsigned char wr = stUart.ucTxWr.load();
    while (rd != wr) {
        // The index moves before the read because ucTxRd names the last byte already taken. As an
        // unsigned char it wraps from 255 to 0 with the ring, and working on a copy leaves the
        // queue untouched.
        ++rd;
        b.push_back(stUart.ucTxBuf[rd]);
    }
    return b;
}

// Makes the link look open and its task running for as long as the object lives. The destructor
// sets fixed closed values, not the ones found here.
LinkStandIn::LinkStandIn()
{
    stUart.iStatus.store(0);
    stTreadComTxRxTask.ucRun.store(1);
}

LinkStandIn::~LinkStandIn()
{
    stUart.iStatus.store(-1);
    stTreadComTxRxTask.ucRun.store(0);
}

int Page(int index)
{
    return iDisplayPl[index];
}

double Num(int panel, int control)
{
    double v = -1e9;
    if (GetCtrlVal(panel, control, &v) < 0)
        return -1e9;
    return v;
}

std::string Text(int panel, int control)
{
    char buf[1024] = "";
    if (GetCtrlVal(panel, control, buf) < 0)
        return "<error>";
    return buf;
}

int Attr(int panel, int control, int attribute)
{
    int v = -1000000;
    if (GetCtrlAttribute(panel, control, attribute, &v) < 0)
        return -1000000;
    return v;
}

double Cell(int panel, int table, int column, int row)
{
    // The point takes the column first, then the row.
    double v = -1e9;
    if (GetTableCellVal(panel, table, MakePoint(column, row), &v) < 0)
        return -1e9;
    return v;
}

std::string CellText(int panel, int table, int column, int row)
{
    char buf[1024] = "";
    if (GetTableCellVal(panel, table, MakePoint(column, row), buf) < 0)
        return "<error>";
    return buf;
}

int CellAttr(int panel, int table, int column, int row, int attribute)
{
    int v = -1000000;
    if (GetTableCellAttribute(panel, table, MakePoint(column, row), attribute, &v) < 0)
        return -1000000;
    return v;
}

std::vector<std::string> TextBoxLines(int panel, int control)
{
    std::vector<std::string> lines;
    int n = 0;
    if (GetNumTextBoxLines(panel, control, &n) < 0)
        return lines;
    for (int i = 0; i < n; ++i) {
        char buf[1024] = "";
        GetTextBoxLine(panel, control, i, buf);
        lines.emplace_back(buf);
    }
    return lines;
}

}  // namespace decodetest
