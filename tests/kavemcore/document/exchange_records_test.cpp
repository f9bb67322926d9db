// Optimiser exchange records, report options, the expert list and scan
// options, the exchange polyhedron chunk, the crown parameter conversion
// and the object queue.

#include "Diamond/CrownParameter.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Diamond/ExchangePolyhedron.h"
#include "document/MemoryStream.h"
#include "document/ObjectQueue.h"
#include "document/OptimiserExchange.h"
#include "document/RecordScrambler.h"
#include "document/ScanOptions.h"
#include "document/StreamFields.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace exchange_records_test {

// Copies the stream's whole content from its start, so later writes to the stream do not change
// the bytes under test.
std::vector<unsigned char> Bytes(const MEMORY_STREAM& s)
{
    return std::vector<unsigned char>(s.data(), s.data() + s.size());
}

// Reads a little-endian word: the bytes 1, 2, 0, 0 give 513. Each byte is widened before its
// shift, so a high byte of 0x80 or more never lands in a signed int's sign bit. There is no range
// check: at + 3 must lie inside b, which is why callers assert the size first.
uint32_t U32At(const std::vector<unsigned char>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Unit cube: vertex i at (bit 0, bit 1, bit 2) of i; loops counter-clockwise
// from outside, each closed by its first index.
const uint16_t kCubeLoops[6][5] = {{0, 2, 3, 1, 0}, {4, 5, 7, 6, 4}, {0, 1, 5, 4, 0},
                                   {2, 6, 7, 3, 2}, {0, 4, 6, 2, 0}, {1, 3, 7, 5, 1}};

// Gives 24 doubles in the order x, y, z per vertex. Vertex 6, binary 110, becomes (0, 1, 1).
std::vector<double> CubeVertices()
{
    std::vector<double> v;
    for (int i = 0; i < 8; ++i) {
        v.push_back(i & 1);
        v.push_back((i >> 1) & 1);
        v.push_back((i >> 2) & 1);
    }
    return v;
}

// The closing index stays in the copies, so a quadrilateral is passed on as five entries.
std::vector<std::vector<uint16_t>> CubeLoops()
{
    std::vector<std::vector<uint16_t>> loops;
    for (const auto& l : kCubeLoops)
        loops.emplace_back(l, l + 5);
    return loops;
}

// Bone i joins i and i + 1, which are not the cube's real edges; with n = 12 the indices even run
// past its eight vertices. Only the number of bones matters to the layout tests, so do not use
// these where the topology is evaluated.
std::vector<GA_BONE> SomeBones(int n)
{
    std::vector<GA_BONE> bones;
    for (int i = 0; i < n; ++i)
        bones.push_back({{uint16_t(i), uint16_t(i + 1)}, {0, 1}});
    return bones;
}

// A fresh stream per call makes the stream's size equal to this one record.
int WrittenSize(OBJECT& object)
{
    MEMORY_STREAM s(64);
    object.write(s);
    return static_cast<int>(s.size());
}

// ---------------------------------------------------------------------------

TEST(GaDiamond, WithoutSidesWritesFrameVerticesAndBonesOnly)
{
    for (int nv : {0, 1, 5}) {
        for (int nb : {0, 3}) {
            GA_DIAMOND d;
            // A vertex is three doubles, hence 24 bytes, and a bone is four 16-bit values, hence
            // 8. With 5 vertices and 3 bones the record has 74 + 120 + 24 = 218 bytes; with none
            // of either the fixed 74 remain.
            d.setPolyhedron(std::vector<double>(3 * nv, 2.5), SomeBones(nb), {});
            MEMORY_STREAM probe(8);
            EXPECT_EQ(WrittenSize(d), 74 + 24 * nv + 8 * nb) << nv << " " << nb;
            EXPECT_EQ(d.getSize(probe), 74 + 24 * nv + 8 * nb);
        }
    }
}

// The length L counts the closing index. A side is stored as its length and L - 1 indices, each in
// two bytes, which makes 2L. For L = 5 one side adds 4 + 10 bytes and two sides add 4 + 20.
TEST(GaDiamond, SideLoopOfLengthLTakesTwoLBytes)
{
    GA_DIAMOND base;
    base.setPolyhedron(CubeVertices(), SomeBones(2), {});
    const int without = WrittenSize(base);
    for (int length : {4, 5, 9}) {
        // Length 9 visits vertices 0 to 7 before closing, the longest loop the cube's eight
        // vertices allow without a repeat.
        std::vector<uint16_t> loop;
        for (int i = 0; i < length - 1; ++i)
            loop.push_back(uint16_t(i));
        loop.push_back(0);
        GA_DIAMOND one;
        one.setPolyhedron(CubeVertices(), SomeBones(2), {loop});
        GA_DIAMOND two;
        two.setPolyhedron(CubeVertices(), SomeBones(2), {loop, loop});
        // The first side also brings the u32 0 after the bones.
        EXPECT_EQ(WrittenSize(one), without + 4 + 2 * length);
        // The extra word is counted once, however many sides follow it.
        EXPECT_EQ(WrittenSize(two), without + 4 + 4 * length);
    }
}

TEST(GaDiamond, CubeRecordLayout)
{
    GA_DIAMOND d;
    d.setPolyhedron(CubeVertices(), SomeBones(12), CubeLoops());
    MEMORY_STREAM s(64);
    d.write(s);
    const auto b = Bytes(s);
    // The fixed 74 bytes, 192 for the vertices, 96 for the bones, the word 0 and six loops of 10
    // bytes make 426. The assert has to come before the fixed offsets below, which would otherwise
    // read outside the vector.
    ASSERT_EQ(b.size(), 426u);
    MEMORY_STREAM probe(8);
    EXPECT_EQ(d.getSize(probe), 426);
    EXPECT_EQ(d.getType(), GA_DIAMOND_TYPE);
    EXPECT_EQ(U32At(b, 0), 416u);
    EXPECT_EQ(U32At(b, 4), 1u);
    EXPECT_EQ(std::memcmp(&b[8], "CUT2", 4), 0);
    EXPECT_EQ(U32At(b, 12), d.bodyLength());
    EXPECT_EQ(d.bodyLength(), 426u - 68u);
    // The three counts start two bytes apart, and just the low byte of each is compared, which is
    // enough for values below 256.
    EXPECT_EQ(b[16], 8);
    EXPECT_EQ(b[18], 12);
    EXPECT_EQ(b[20], 6);
    // Vertices start at byte 22 and bones follow them, so the word before the loops is at 22 + 192
    // + 96 = 310 and the first loop at 314.
    const size_t loopsAt = 22 + 24 * 8 + 8 * 12;
    EXPECT_EQ(U32At(b, loopsAt), 0u);
    // First loop: length 5, then 0, 2, 3, 1 (the closing 0 is not written).
    const uint16_t first[5] = {5, 0, 2, 3, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(b[loopsAt + 4 + 2 * i] | b[loopsAt + 5 + 2 * i] << 8, first[i]);
    // The six loops end at 314 + 60 = 374, which is also 426 - 52, so this tag follows the last
    // loop without a gap.
    EXPECT_EQ(std::memcmp(&b[426 - 52], "POL1", 4), 0);
    EXPECT_EQ(std::memcmp(&b[426 - 8], "APD1", 4), 0);
    EXPECT_EQ(U32At(b, 426 - 4), 0u);
}

// Two objects with the same geometry differ only in the constructor flag, so a difference between
// their records comes from the encoding. The first 8 bytes have to match, and the rest has to
// differ until it is unscrambled.
TEST(GaDiamond, EncodedRecordKeepsHeaderPlainAndUnscramblesToPlain)
{
    GA_DIAMOND plain;
    plain.setPolyhedron(CubeVertices(), SomeBones(12), CubeLoops());
    GA_DIAMOND encoded(true);
    encoded.setPolyhedron(CubeVertices(), SomeBones(12), CubeLoops());
    EXPECT_EQ(encoded.getType(), GA_DIAMOND_ENCODED_TYPE);
    MEMORY_STREAM ps(64), es(64);
    plain.write(ps);
    encoded.write(es);
    const auto p = Bytes(ps);
    const auto e = Bytes(es);
    ASSERT_EQ(e.size(), p.size());
    EXPECT_EQ(std::vector<unsigned char>(e.begin(), e.begin() + 8), std::vector<unsigned char>(p.begin(), p.begin() + 8));
    EXPECT_NE(std::vector<unsigned char>(e.begin() + 8, e.end()), std::vector<unsigned char>(p.begin() + 8, p.end()));

    // The scrambled part goes into a stream of its own, so that unscrambling starts at its first
    // byte, not at the plain header. Its length is 426 - 8 = 418 bytes.
    MEMORY_STREAM in(64);
    in.write(e.data() + 8, static_cast<int>(e.size() - 8));
    RecordScrambler unscramble(in, static_cast<int64_t>(e.size() - 8));
    std::vector<unsigned char> back(e.size() - 8);
    unscramble.read(back.data(), static_cast<int>(back.size()));
    EXPECT_EQ(back, std::vector<unsigned char>(p.begin() + 8, p.end()));
}

// A name is set and a foreign word is offered to read() before writing. Neither may show up in the
// eight words, so the record does not depend on the object's state.
TEST(GaOptions, AlwaysWritesTheFixedWords)
{
    GA_OPTIONS options;
    options.setName("ignored");
    MEMORY_STREAM in(8);
    WriteU32(in, 99);
    options.read(in);
    EXPECT_EQ(in.readPosition(), 0u) << "reading reads nothing";
    MEMORY_STREAM s(8);
    options.write(s);
    const auto b = Bytes(s);
    ASSERT_EQ(b.size(), 32u);
    EXPECT_EQ(options.getSize(s), 32);
    const uint32_t words[8] = {1, 28, 0, 0, 304, 304, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(U32At(b, 4 * i), words[i]);
}

// ---------------------------------------------------------------------------

class ReportOptions : public ::testing::Test {
protected:
    // The flags and choices are global and outlive a test, so they are cleared on both sides of
    // it. The listener is added last, which keeps raised_ at 0 even if clearing raises the event.
    void SetUp() override
    {
        REPORT_OPTION_FLAGS = 0;
        ClearReportChoices();
        raised_ = 0;
        AddEventListener(EVENT_REPORT_OPTIONS, this, &ReportOptions::count);
    }
    // The listener is removed first because its key is this fixture, which is destroyed after the
    // test; an event raised later would otherwise reach a dead object.
    void TearDown() override
    {
        RemoveEventListener(EVENT_REPORT_OPTIONS, this);
        REPORT_OPTION_FLAGS = 0;
        ClearReportChoices();
    }
    // The listener is a plain function, so the fixture comes back through the key it was
    // registered with.
    static void count(void* key, void*) { ++static_cast<ReportOptions*>(key)->raised_; }
    int raised_ = 0;
};

TEST_F(ReportOptions, BitNineLeavesBitEight)
{
    // Run with bit 8 clear and set: from 256, setting option 9 gives 768 and clearing it returns
    // to 256.
    for (uint32_t start : {0u, 1u << 8}) {
        REPORT_OPTION_FLAGS = start;
        SetReportOption(9);
        EXPECT_EQ(REPORT_OPTION_FLAGS, start | (1u << 9));
        ClearReportOption(9);
        EXPECT_EQ(REPORT_OPTION_FLAGS, start);
    }
    // Two starts with one set and one clear each raise the event four times.
    EXPECT_EQ(raised_, 4);
}

TEST_F(ReportOptions, ChoiceReplacesItsKeyAndZeroRemoves)
{
    ChooseReportOption(5, 7, "a", "b", 2);
    ChooseReportOption(5, 8, "c", nullptr, 1);
    ChooseReportOption(5, 7, "x", "y", 3);
    // Choosing key 7 again drops its old entry and appends the new one, so key 8 moves to the
    // front. The list is fetched anew after the next change instead of being read through this
    // reference.
    const auto& list = GetReportChoices(5);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].key, 8);
    EXPECT_EQ(list[1].first, "x");
    EXPECT_EQ(list[1].value, 3);
    // A value of 0 takes key 8 out and adds nothing, leaving key 7 alone.
    ChooseReportOption(5, 8, "c", "", 0);
    ASSERT_EQ(GetReportChoices(5).size(), 1u);
    EXPECT_TRUE(GetReportChoices(2).empty());
    // Kinds outside 2..6 share the default list.
    ChooseReportOption(9, 1, "d", "e", 4);
    EXPECT_EQ(GetReportChoices(0).size(), 1u);
    // Every one of the five ChooseReportOption calls raises the event, the removing one included.
    EXPECT_EQ(raised_, 5);
}

// ---------------------------------------------------------------------------

TEST(ExpertList, CommandReplacesTheListAndResetsTheIndex)
{
    // The lookup goes by name through the console's table, so this also proves that the command
    // was registered without any set-up in the test.
    const CONSOLE_COMMAND* command = FindConsoleCommand("SetExpertList");
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->handler, &SetExpertListCommand) << "bound while the library loads";
    EXPECT_EQ(command->minimumArgs, 1);
    // The arguments are arrays, not literals, because the handler takes writable char pointers.
    char c0[] = "SetExpertList", a[] = "A", b[] = "B", c[] = "C", d[] = "D", e[] = "E";
    char* five[] = {c0, a, b, c, d, e};
    // The count includes the command's own name, so 6 arguments carry five experts.
    DispatchCommand(6, five);
    ASSERT_EQ(GetExpertList().size(), 5u);
    // Index 3 would lie outside the next list of two names, which is why replacing the list has to
    // return the index to 0.
    SetCurrentExpert(3);
    char x[] = "Smith", y[] = "Jones";
    char* two[] = {c0, x, y};
    DispatchCommand(3, two);
    EXPECT_EQ(GetExpertList(), (std::vector<std::string>{"Smith", "Jones"}));
    EXPECT_EQ(GetCurrentExpert(), 0);
    char* none[] = {c0};
    // The name alone satisfies the minimum of 1, so the handler still runs and leaves an empty
    // list.
    DispatchCommand(1, none);
    EXPECT_TRUE(GetExpertList().empty());
}

TEST(ScanOptions, LevelReadsBackAndKeepsOtherBits)
{
    // Bits 0, 7 and 9 do not belong to the level. Bit 9 sits between level bits 8 and 10, so a
    // level written as one contiguous field would damage it.
    const int others = (1 << 7) | (1 << 9) | 1;
    for (int level : {-2, -1, 0, 1, 2}) {
        // Bits 8 and 11 are left over from an earlier level; setting a new one has to clear them
        // and not merely add its own.
        SetScanOptions(others | (1 << 8) | (1 << 11));
        SetScanOptionLevel(level);
        EXPECT_EQ(ScanOptionLevel(), level);
        EXPECT_EQ(GetScanOptions() & others, others);
        EXPECT_EQ(ScanOptionBit7(), 1);
        EXPECT_EQ(ScanOptionBit9(), 1);
    }
    // The stored bits can express -3 although the loop above sets only -2 to 2.
    SetScanOptions((1 << 8) | (1 << 10) | (1 << 11));
    EXPECT_EQ(ScanOptionLevel(), -3);
    EXPECT_EQ(ScanOptionBit7(), 0);
    SetScanOptions(0);
    EXPECT_DOUBLE_EQ(ScanOptionValue(), 75.0);
}

// ---------------------------------------------------------------------------

std::unique_ptr<POLYHEDRON> Cube()
{
    std::vector<uint16_t> list;
    for (const auto& l : kCubeLoops)
        list.insert(list.end(), l, l + 5);
    list.push_back(0xFFFF);
    auto p = std::make_unique<POLYHEDRON>(list.data());
    const auto v = CubeVertices();
    for (int i = 0; i < 8; ++i)
        p->vertices[i] = DEVORU{v[3 * i], v[3 * i + 1], v[3 * i + 2]};
    p->computeSidePlanes();
    return p;
}

TEST(ExchangePolyhedron, CubeRoundTrip)
{
    auto cube = Cube();
    MEMORY_STREAM s(64);
    WriteExchangePolyhedron(s, *cube);
    // A side is stored as a count of 4 and four 32-bit indices, without the closing one: 4 + 192 +
    // 4 + 120 = 320 bytes.
    EXPECT_EQ(s.size(), 4u + 8 * 24 + 4 + 6 * (4 + 4 * 4));
    std::unique_ptr<POLYHEDRON> back(ReadExchangePolyhedron(s));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->vertexCount, 8);
    EXPECT_EQ(back->sideCount, 6);
    // The chunk holds no bones, so the reader derives them: six sides with four edges, every edge
    // shared by two sides, make 12.
    EXPECT_EQ(back->boneCount, 12);
    // The fifth entry is not in the chunk; the reader has to close the loop again.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(back->sides[j].loop[i], kCubeLoops[j][i]);
    EXPECT_NEAR(back->volume(), 1.0, 1e-9);
    EXPECT_EQ(back->containsPoint(DEVORU{0.5, 0.5, 0.5}), 1);
}

// A chunk: nv vertices at zero, then the loops as given.
MEMORY_STREAM* Chunk(uint32_t nv, const std::vector<std::vector<uint32_t>>& loops)
{
    // The caller owns the stream. Nothing is validated, so impossible counts and indices can be
    // written, but the counts do match the data that follows.
    auto* s = new MEMORY_STREAM(64);
    WriteU32(*s, nv);
    for (uint32_t i = 0; i < 3 * nv; ++i)
        WriteF64(*s, 0.0);
    WriteU32(*s, static_cast<uint32_t>(loops.size()));
    for (const auto& loop : loops) {
        WriteU32(*s, static_cast<uint32_t>(loop.size()));
        for (uint32_t index : loop)
            WriteU32(*s, index);
    }
    return s;
}

// These chunks are complete, so reading does not run out of data and the content itself is refused
// with null. Four vertices allow indices 0 to 3. The index 0x10001 has the low half 1, so it must
// be checked before it is narrowed to 16 bits.
TEST(ExchangePolyhedron, BadChunksGiveNull)
{
    const std::vector<uint32_t> tri = {0, 1, 2};
    struct Case {
        const char* what;
        uint32_t nv;
        std::vector<std::vector<uint32_t>> loops;
    } cases[] = {
        {"no vertices", 0, {tri, tri, tri}},
        {"no sides", 4, {}},
        {"loop of two", 4, {tri, {0, 1}, tri}},
        {"index past the vertices", 4, {tri, {0, 1, 4}, tri}},
        {"index whose low half fits", 4, {tri, {0, 1, 0x10001}, tri}},
        {"65535 vertices and 3 sides", 65535, {tri, tri, tri}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MEMORY_STREAM> s(Chunk(c.nv, c.loops));
        std::unique_ptr<POLYHEDRON> p(ReadExchangePolyhedron(*s));
        EXPECT_EQ(p, nullptr) << c.what;
    }
}

// Here a count promises more than the stream holds, which ends in a stream error and not in null.
// The passes put the excessive value in the vertex count, the side count and the length of the
// first loop.
TEST(ExchangePolyhedron, CountsPastTheChunkThrowBeforeAllocating)
{
    for (uint32_t which : {0u, 1u, 2u}) {
        MEMORY_STREAM s(64);
        WriteU32(s, which == 0 ? 0xFFFFu : 3u);
        if (which > 0) {
            // Nine doubles are the three promised vertices, so the reader gets past them to the
            // count under test.
            for (int i = 0; i < 9; ++i)
                WriteF64(s, 0.0);
            WriteU32(s, which == 1 ? 0xFFFFu : 1u);
            if (which == 2)
                WriteU32(s, 0xFFFFFFu);
        }
        try {
            std::unique_ptr<POLYHEDRON> p(ReadExchangePolyhedron(s));
            ADD_FAILURE() << "no stream error " << which;
        } catch (const _ErrorState&) {
        }
    }
}

// ---------------------------------------------------------------------------

TEST(CrownParameter, NewFormRoundTripsAndOldFormConverts)
{
    // d = p7 (1 + sqrt 2) / 2 at or above 1 - p7: both forms scale by g / (d - p7).
    for (double p7 : {0.6, 0.8}) {
        // For p7 = 0.6, d is about 0.724 and g about 0.324, so the factor g / (d - p7) is about
        // 2.61. The stored value must differ from v, or a conversion that did nothing would pass
        // the round trip.
        for (double v : {-0.3, -0.01}) {
            const double stored = ConvertNewCrownParameter(v, p7);
            EXPECT_NE(stored, v);
            EXPECT_NEAR(ConvertOldCrownParameter(stored, p7, true), v, 1e-12);
            EXPECT_NEAR(ConvertOldCrownParameter(stored, p7, false), v, 1e-12);
        }
    }
    // Below it only the old form converts.
    const double p7 = 0.3;
    // The constant is (1 + sqrt 2) / 2. With p7 = 0.3, d is about 0.362 and g about -0.338, so the
    // old form turns -0.2 into about +0.106: the sign changes.
    const double d = p7 * 1.2071067811865475;
    const double g = d - (1 - p7);
    EXPECT_DOUBLE_EQ(ConvertOldCrownParameter(-0.2, p7, false), -0.2 * g / (1 - d));
    EXPECT_DOUBLE_EQ(ConvertOldCrownParameter(-0.2, p7, true), -0.2);
    EXPECT_DOUBLE_EQ(ConvertNewCrownParameter(-0.2, p7), -0.2);
    // Non-negative values and p7 of 0 pass unchanged.
    EXPECT_DOUBLE_EQ(ConvertOldCrownParameter(0.25, 0.5, false), 0.25);
    // For p7 = 0 the formula would give d = 0 and g = -1 and turn -0.25 into +0.25, so this case
    // has to be caught before the scaling.
    EXPECT_DOUBLE_EQ(ConvertOldCrownParameter(-0.25, 0.0, false), -0.25);
    EXPECT_DOUBLE_EQ(ConvertNewCrownParameter(0.25, 0.5), 0.25);
}

// Asking an empty queue for its first object is allowed and gives null.
TEST(ObjectQueue, NewQueueIsEmpty)
{
    OBJECT_QUEUE queue;
    EXPECT_EQ(queue.count(), 0);
    EXPECT_EQ(queue.first(), nullptr);
    EXPECT_EQ(queue.getType(), 0);
}

}  // namespace exchange_records_test
