// The trouble-code file as the field's files are (GBK, CR LF) and in UTF-8
// with CR LF or LF alone: every fixture gives the same lines; a code counts
// only at a line's start; a file that cannot be loaded, or is too large, is
// reported at each lookup (once in a read of the codes) and never read in part.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "obd/obd_internal.h"
#include "tests/obd/obd_support.h"

using namespace obdtest;

namespace {

class CodeFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartProgram(); }
    static void TearDownTestSuite() { StopProgram(); }
    void SetUp() override { ResetObd(); }
};

struct Lookup {
    const char *code;
    int result;
    const char *line;
};

const Lookup kLookups[] = {
    {"P0133", 1, "P0133 氧传感器电路响应缓慢(第1排传感器1)"},
    // Its own line, not the mention in P0300's explanation before it.
    {"P0301", 1, "P0301 第1缸检测到失火"},
    // Not the line of the longer code P04201 before it.
    {"P0420", 1, "P0420 催化器效率低于阈值(第1排)"},
    {"P0300", 1, "P0300 检测到随机失火,另见P0301"},
    // The last line has no line end; the whole of it is shown.
    {"U0100", 1, "U0100 与ECM/PCM失去通讯"},
    {"P0134", 0, ""},
    {"P013", 0, ""},
    {"p0133", 0, ""},
};

TEST_F(CodeFile, EveryFixtureGivesTheSameLines)
{
    for (const char *fixture : {"codes_gbk_crlf.txt", "codes_utf8_crlf.txt", "codes_utf8_lf.txt"}) {
        SCOPED_TRACE(fixture);
        UseCodeFile(fixture);
        for (const Lookup &l : kLookups) {
            SCOPED_TRACE(l.code);
            char out[500] = "";
            EXPECT_EQ(iFindCodeExplain(l.code, out, sizeof out), l.result);
            EXPECT_STREQ(out, l.line);
        }
        EXPECT_TRUE(PopupMessages().empty());
    }
}

TEST_F(CodeFile, LinesAreCutAtACharacterToTheBuffer)
{
    for (const char *fixture : {"codes_gbk_crlf.txt", "codes_utf8_lf.txt"}) {
        SCOPED_TRACE(fixture);
        UseCodeFile(fixture);
        // "P0133 " and two letters of three bytes each fit 13 bytes with the terminator.
        char out[13];
        EXPECT_EQ(iFindCodeExplain("P0133", out, sizeof out), 1);
        EXPECT_STREQ(out, "P0133 氧传");
    }
}

TEST_F(CodeFile, BytesThatAreNoGbkShowAsQuestionMarks)
{
    // A GBK lead byte before a digit, and a byte that starts no GBK character.
    UseCodeFileBytes("P0133 \xD1\xF5\xB4\x30x\xFFy\r\nP0134 ok\r\n");
    char out[64] = "";
    EXPECT_EQ(iFindCodeExplain("P0133", out, sizeof out), 1);
    EXPECT_STREQ(out, "P0133 氧?0x?y");
}

TEST_F(CodeFile, AMissingFileIsReportedAtEveryLookupAndOncePerRead)
{
    UseNoCodeFile();
    char out[64] = "unchanged";
    EXPECT_EQ(iFindCodeExplain("P0133", out, sizeof out), -1);
    EXPECT_EQ(iFindCodeExplain("P0133", out, sizeof out), -1);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>(2, "PID解析库加载失败!")));

    // A read still shows each code, with the ending of an unexplained one, and
    // tells of the file once however many codes and lines it has.
    ResetObd();
    const char kRead[] = "43 01 33 A1 23 C0 10 \r43 10 00 00 00 00 00 \r\r>";
    iOBDRxData(kRead, 0);
    EXPECT_EQ(CodeBoxLines(), (std::vector<std::string>{
                                  "P0133:====>未定义故障解析!", "B2123:====>未定义故障解析!",
                                  "U0010:====>未定义故障解析!", "P1000:====>未定义故障解析!"}));
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{"PID解析库加载失败!"}));
    iOBDRxData(kRead, 0);
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>(2, "PID解析库加载失败!")));
}

TEST_F(CodeFile, AFileOverTheCapIsNotLoadedAtAll)
{
    // The codes stand at the very end, where a cut-off read would lose them.
    const std::string tail = "\r\nP0133 at the end";
    std::string bytes(kCodeFileMax - tail.size(), 'x');
    bytes += tail;
    UseCodeFileBytes(bytes);
    char out[64] = "";
    EXPECT_EQ(iFindCodeExplain("P0133", out, sizeof out), 1);
    EXPECT_STREQ(out, "P0133 at the end");

    UseCodeFileBytes(bytes + "!");
    char kept[64] = "kept";
    EXPECT_EQ(iInitCodeExplainInf(), -2);
    EXPECT_EQ(iFindCodeExplain("P0133", kept, sizeof kept), -1);
    EXPECT_STREQ(kept, "kept");
    EXPECT_EQ(PopupMessages(), (std::vector<std::string>{"PID解析库加载失败!"}));
}

TEST_F(CodeFile, LoadedOnceAndKept)
{
    std::string dir = UseCodeFile("codes_utf8_crlf.txt");
    char out[64] = "";
    EXPECT_EQ(iFindCodeExplain("U0010", out, sizeof out), 1);
    std::remove((dir + "/OBD_ERRORCOD.txt").c_str());
    EXPECT_EQ(iFindCodeExplain("B2123", out, sizeof out), 1);
    EXPECT_STREQ(out, "B2123 车身控制模块故障");
}

}  // namespace
