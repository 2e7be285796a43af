// The receive parser, fed byte by byte and in random chunks.
#include "tests/link/link_support.h"

#include "link/link.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One reported frame, kept by value. len counts the command byte too, so data holds len - 1 bytes.
struct Got {
    uint8_t header, len, cmd;
    Bytes data;
    bool operator==(const Got &o) const
    {
        return header == o.header && len == o.len && cmd == o.cmd && data == o.data;
    }
};

std::vector<Got> gGot;
bool gTailZero = true;

void Record(const EcuFrame *f)
{
    // Needs a length of at least 1, or the range would end before it starts. With length 2, data
    // is one byte and indexes 1 to 255 must be zero.
    Got g{f->ucHeader, f->ucLen, f->ucCmd, Bytes(f->aucData, f->aucData + f->ucLen - 1)};
    for (int i = f->ucLen - 1; i < 256; ++i)
        if (f->aucData[i] != 0)
            gTailZero = false;
    gGot.push_back(g);
}

// The length byte also counts the command, so data may hold at most 254 bytes. The checksum is the
// low byte of the sum from the header on: 0F 03 01 AA BB adds up to 0x178, giving 78.
Bytes Frame(uint8_t header, uint8_t cmd, const Bytes &data)
{
    Bytes f{header, static_cast<uint8_t>(data.size() + 1), cmd};
    f.insert(f.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : f)
        sum += b;
    f.push_back(static_cast<uint8_t>(sum));
    return f;
}

Got G(uint8_t header, uint8_t cmd, const Bytes &data)
{
    return Got{header, static_cast<uint8_t>(data.size() + 1), cmd, data};
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Values wrap past 0xFF: Seq(0x40, 254) ends at 0x3D and so has the header value 0x0F inside its
// data.
Bytes Seq(uint8_t first, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.push_back(static_cast<uint8_t>(first + i));
    return out;
}

Bytes LiveData(int i)
{
    Bytes d(22, 0);
    d[0] = static_cast<uint8_t>(0x20 + i);  // engine speed 800 + i
    d[1] = 0x03;
    return d;
}

struct ParseCase {
    const char *name;
    Bytes input;
    std::vector<Got> expected;
};

std::vector<ParseCase> Cases()
{
    std::vector<ParseCase> c;
    c.push_back({"GoodFrame", {0x0F, 0x03, 0x01, 0xAA, 0xBB, 0x78}, {G(0x0F, 0x01, {0xAA, 0xBB})}});
    c.push_back({"BadChecksum", {0x0F, 0x03, 0x01, 0xAA, 0xBB, 0x79}, {}});
    // 0F 00 cannot be a frame, as the length must count the command; the next 0F has to be taken
    // as a header.
    c.push_back({"ZeroLengthThenGood", {0x0F, 0x00, 0x0F, 0x01, 0x05, 0x15}, {G(0x0F, 0x05, {})}});
    c.push_back({"NoiseBeforeHeader",
                 {0x55, 0xAA, 0x0F, 0x03, 0x01, 0xAA, 0xBB, 0x78},
                 {G(0x0F, 0x01, {0xAA, 0xBB})}});
    c.push_back({"AltHeaderFrame", {0xF3, 0x02, 0x32, 0x00, 0x27}, {G(0xF3, 0x32, {0x00})}});
    c.push_back({"BadChecksumThenGood",
                 {0x0F, 0x03, 0x01, 0xAA, 0xBB, 0x79, 0x0F, 0x03, 0x01, 0xAA, 0xBB, 0x78},
                 {G(0x0F, 0x01, {0xAA, 0xBB})}});
    // The cut frame claims 8 bytes in all, so it takes in the first four of the next frame.
    // Finding that one means searching again within bytes already taken.
    c.push_back({"TruncatedThenGood",
                 Cat({{0x0F, 0x05, 0x01, 0xAA}, Frame(0x0F, 0x02, Seq(1, 10)),
                      Frame(0x0F, 0x01, LiveData(1))}),
                 {G(0x0F, 0x02, Seq(1, 10)), G(0x0F, 0x01, LiveData(1))}});
    {
        // A header and a large length in the garbage swallow the frames
        // behind it until its length has passed; they are found all the same.
        Bytes in{0x0F, 0xFF, 0x12};
        std::vector<Got> want;
        // Length 0xFF claims 258 bytes in all. Twelve frames of 26 bytes make 312, enough to
        // complete the false frame and force a fresh search.
        for (int i = 0; i < 12; ++i) {
            Bytes f = Frame(0x0F, 0x01, LiveData(i));
            in.insert(in.end(), f.begin(), f.end());
            want.push_back(G(0x0F, 0x01, LiveData(i)));
        }
        c.push_back({"LargeLengthGarbageThenFrames", in, want});
    }
    {
        // Several false starts overlap here: F3 FE claims 257 bytes, 0F F3 claims 246, and the
        // last F3 would take the first frame's 0F as its length.
        Bytes in{0xF3, 0xFE, 0x0F, 0xF3};
        std::vector<Got> want;
        for (int i = 0; i < 12; ++i) {
            Bytes f = Frame(0x0F, 0x01, LiveData(i));
            in.insert(in.end(), f.begin(), f.end());
            want.push_back(G(0x0F, 0x01, LiveData(i)));
        }
        c.push_back({"AltHeaderGarbageThenFrames", in, want});
    }
    c.push_back({"LongReplyThenMore",
                 Cat({Frame(0x0F, 0x2A, Seq(0, 182)), Frame(0x0F, 0x01, LiveData(2))}),
                 {G(0x0F, 0x2A, Seq(0, 182)), G(0x0F, 0x01, LiveData(2))}});
    c.push_back({"Length254", Frame(0x0F, 0x00, Seq(0x30, 253)), {G(0x0F, 0x00, Seq(0x30, 253))}});
    // 254 data bytes give the largest length one byte can hold.
    c.push_back({"Length255ThenMore",
                 Cat({Frame(0x0F, 0x00, Seq(0x40, 254)), Frame(0x0F, 0x01, LiveData(3))}),
                 {G(0x0F, 0x00, Seq(0x40, 254)), G(0x0F, 0x01, LiveData(3))}});
    return c;
}

class Parser : public ::testing::Test {
protected:
    void SetUp() override
    {
        linktest::ResetLink();
        gGot.clear();
        gTailZero = true;
    }
};

TEST_F(Parser, FedByteByByte)
{
    for (const ParseCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        // Keeps bytes of a rejected or unfinished case from joining the next one.
        RxParserReset();
        gGot.clear();
        for (uint8_t b : c.input)
            RxParserFeed(&b, 1, Record);
        EXPECT_EQ(gGot, c.expected);
    }
}

TEST_F(Parser, FedInRandomChunks)
{
    // The fixed seed makes a failing split repeatable; the generator runs on across rounds, so
    // each draws new chunk sizes.
    std::mt19937 rng(1234);
    for (const ParseCase &c : Cases()) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            RxParserReset();
            gGot.clear();
            size_t pos = 0;
            while (pos < c.input.size()) {
                size_t n = 1 + rng() % 40;
                if (n > c.input.size() - pos)
                    n = c.input.size() - pos;
                RxParserFeed(c.input.data() + pos, static_cast<int>(n), Record);
                pos += n;
            }
            EXPECT_EQ(gGot, c.expected);
        }
    }
}

TEST_F(Parser, CopyHoldsZerosAfterTheData)
{
    // The long frame comes first so that its nonzero bytes would show behind the second frame's
    // single data byte if they were left in the copy.
    Bytes in = Cat({Frame(0x0F, 0x2A, Seq(1, 182)), Frame(0x0F, 0x01, {0x05})});
    RxParserFeed(in.data(), static_cast<int>(in.size()), Record);
    ASSERT_EQ(gGot.size(), 2u);
    EXPECT_TRUE(gTailZero);
}

TEST_F(Parser, FrameAssembledOverSeveralFeedsKeepsItsBytes)
{
    // 128 data bytes make a 132-byte frame, so the first feed ends inside the data and 32 bytes
    // remain for the second.
    Bytes f = Frame(0x0F, 0x21, Seq(0x10, 128));
    RxParserFeed(f.data(), 100, Record);
    EXPECT_TRUE(gGot.empty());
    RxParserFeed(f.data() + 100, static_cast<int>(f.size()) - 100, Record);
    ASSERT_EQ(gGot.size(), 1u);
    EXPECT_EQ(gGot[0], G(0x0F, 0x21, Seq(0x10, 128)));
}

}  // namespace
