// The cut records of the user diamond: "CUT6" written and read, the older
// records, records of later versions, and bad input.

#include "UserDiamondTestSupport.h"

#include "Geometry/QualityCodes.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "mainlib/EngineError.h"

#include <algorithm>
#include <functional>

using namespace udtest;

namespace {

// A user diamond with something unlike the defaults in every stored part.
void FillRichModel(USERDIAMOND& m)
{
    SetBoxStone(m, true);
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        // Each entry gets its own value, 0.11, 0.21, 0.31 and so on, so a reader that swaps two
        // entries or fills one from a default is caught.
        m.transformation()[i] = 0.11 + 0.1 * i;
    }
    STORED_STONE& s = m.stone();
    s.crownGirdleZ = -0.5;
    s.pavilionGirdleZ = 0.25;
    s.relativeCrownHeight = 0.16;
    s.relativePavilionDepth = 0.43;
    s.relativeGirdle = 0.035;
    // The four values differ so that a mix-up shows. Only the first three survive a write and
    // read: the round trip test expects reserved4 back as 0, not 4.
    s.reserved1 = 1;
    s.reserved2 = 2;
    s.reserved3 = 3;
    s.reserved4 = 4;
    s.hasCuttingType = true;
    s.cuttingType = 14;
    s.hasReferenceAzimuth = true;
    s.referenceAzimuth = 0.3;
    s.diameterRatio = 1.07;
    s.tableFlags = 1;
    s.originalTable = 0.56;
    s.originalTableOffsetX = 0.01;
    s.originalTableOffsetY = -0.015;
    s.tableScale = 1.1;
    s.tableProfileHeights = {0, -0.3};
    s.tableProfileHalfWidths = {1.0, 0.56};
    // The ids are out of order and the last recipe has no steps, so the list has to keep its order
    // and its empty entries. A rotate step carries its number in the second field, a value step a
    // recipe id in the third.
    s.recipes = {{2, {{RECIPE_GLOBAL_MIN, 0, 0}}},
                 {7, {{RECIPE_GLOBAL_MIN, 0, 0}, {RECIPE_ROTATE, 120, 0}, {RECIPE_LOCAL_MIN, 0, 0}}},
                 {3, {{RECIPE_VALUE, 0, 2}, {RECIPE_PERPENDICULAR, 0, 0}}},
                 {9, {}}};
    // Names are kept as bytes: a code-page letter, an embedded zero.
    s.sideNames = {"P", std::string("G\0x", 3), "\xC0\xE1", "", "G4", "Table"};
    // The fourth class is 0, where the box in the hand-made records has 1, so classes that are
    // rebuilt or left over can be told from classes that were read.
    s.sideClasses = {3, 1, 1, 0, 1, 2};
    s.design.setVersion(5.5);
    s.design.setGear(96);
    s.design.setReverse(true);
    s.design.setIndexOffset(1.5);
    s.design.setSymmetry(4);
    s.design.setMirror(true);
    s.design.setRefractiveIndex(1.76);
    // Each list has one entry per side of the box, and the three are non-zero at different sides,
    // so lists read in the wrong order would not compare equal.
    m.offsetCorrections() = {0.001, 0, 0, 0, 0, -0.002};
    m.inclinationCorrections() = {0, 0.01, 0, 0, 0, 0};
    m.azimuthCorrections() = {0, 0, 0, 0.02, 0, 0};
    m.command(9, nullptr, 0);
    // The value comes first, then the parameter id. The id is not the bit number in the mask: id 7
    // sets bit 0 and id 4 sets bit 2, as the overrides test shows.
    m.overrides().set(0.57, 7);
    m.overrides().set(0.031, 37);
    m.setSizeSingle(3.5f);
    m.setCuttingName("Rich cut");
    // These numbers do not fit the heights above. A successful read computes both arrays anew, and
    // a failed one has to leave the 9s and 8s standing.
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        m.measured()[i] = 9;
        m.target()[i] = 8;
    }
}

// Kept apart from FillRichModel so that a test can choose whether the value table at the end of
// the record is empty. The round trip test finds this grade again with findValue(12) and reads the
// 4 back.
void AttachCutGrade(DIAMOND_PRICE& m)
{
    QUALITY_CODES* cut = MakeGradeRecord(GRADE_RECORD_CUT);
    const int32_t values[2] = {4, 12};
    cut->setValues(values);
    m.attachValue(cut);
}

// What a reader must leave alone on failure: everything it would store.
std::vector<unsigned char> Snapshot(USERDIAMOND& m)
{
    // The written record already covers the stored stone, its sections and the values, so
    // comparing bytes spares a field by field comparison. What follows adds state that the record
    // cannot show.
    std::vector<unsigned char> bytes = RecordOf(m);
    // The measured and target arrays do not influence the record: in the round trip test the
    // source holds 9s and 8s, the copy holds computed proportions, and both write the same bytes.
    // They are appended as raw bytes, which compares them exactly.
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(&m.measured()[i]);
        bytes.insert(bytes.end(), p, p + 8);
        p = reinterpret_cast<const unsigned char*>(&m.target()[i]);
        bytes.insert(bytes.end(), p, p + 8);
    }
    for (int i = USER_STRETCH_X; i < USER_TRANSFORMATION_COUNT; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(&m.transformation()[i]);
        bytes.insert(bytes.end(), p, p + 8);
    }
    // The writer leaves reserved4 out, so it needs its own byte here. The cast drops any fraction,
    // which is enough to tell the 4 of FillRichModel from a reset to 0.
    bytes.push_back(static_cast<unsigned char>(m.stone().reserved4));
    return bytes;
}

// Splits a written "CUT6" record: the tag and the six sizes, then each
// section, then the rest from the body size on.
struct SplitRecord {
    std::vector<uint32_t> sizes;  // newest first
    std::vector<std::vector<unsigned char>> sections;  // newest first
    std::vector<unsigned char> rest;

    explicit SplitRecord(const std::vector<unsigned char>& r)
    {
        // The word after the tag holds the number of sections in its upper half: 0x63256 gives 6.
        // The sizes then start at offset 8, four bytes each, and the first section follows the
        // last size, at offset 32 for six sections.
        const int n = static_cast<int>(LoadLE32(&r[4]) >> 16);
        size_t at = 8;
        for (int i = 0; i < n; ++i, at += 4) {
            sizes.push_back(LoadLE32(&r[at]));
        }
        for (uint32_t size : sizes) {
            // Sizes are not compared with the length of the record, so the constructor needs a
            // complete record such as the writer produces.
            sections.emplace_back(r.begin() + static_cast<long>(at), r.begin() + static_cast<long>(at + size));
            at += size;
        }
        rest.assign(r.begin() + static_cast<long>(at), r.end());
    }
    // A "CUT6" record of these sections (sizes as stored) and rest.
    std::vector<unsigned char> join() const
    {
        Bytes b;
        // The section count comes from sizes, not from sections. A test that adds or removes a
        // section has to change both lists at the same position, or the sizes no longer describe
        // the bytes behind them.
        b.text("CUT6").u32((static_cast<uint32_t>(sizes.size()) << 16) + 0x3256);
        for (uint32_t size : sizes) {
            b.u32(size);
        }
        for (const auto& section : sections) {
            b.raw(section.data(), section.size());
        }
        b.raw(rest.data(), rest.size());
        return b.bytes();
    }
};

}  // namespace

// ---------------------------------------------------------------------------

TEST(UserDiamondRecords, WrittenLayoutMatchesTheRecordByHand)
{
    // The untouched Cut6Parts describe this box at size 2, so the first comparison checks the
    // basic layout. After that the model and the matching parts are changed together and compared
    // again.
    USERDIAMOND m;
    SetBoxStone(m);
    m.setSizeSingle(2.0f);
    Cut6Parts parts;
    EXPECT_EQ(RecordOf(m), parts.cut6());

    // Reserved3 is written twice, reserved4 never; a Value step stores the
    // recipe id and four zero bytes; overrides with the bits above 5 store
    // 0.0 for them.
    m.stone().reserved3 = 7.5;
    m.stone().reserved4 = 8.5;
    m.stone().recipes = {{3, {{RECIPE_VALUE, 0, 2}, {RECIPE_ROTATE, -120, 0}}}};
    m.command(9, nullptr, 0);
    m.overrides().set(0.57, 7);
    m.overrides().mask |= 1u << 7;
    m.stone().tableProfileHeights = {0, -0.25};
    m.stone().tableProfileHalfWidths = {1, 0.5};
    parts.measures = Bytes();
    for (double v : {2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 7.5, 7.5}) {
        parts.measures.f64(v);
    }
    // One recipe with id 3 and two steps. Code 4 is followed by recipe id 2 and four zero bytes,
    // code 6 by the double -120, so either step takes eight bytes after its code.
    parts.sections[4] = Bytes().u32(1).i32(3).u32(2).i32(4).i32(2).u32(0).i32(6).f64(-120);
    // A byte tells that overrides follow. Their record has its own header with one section, then
    // the size 20, which is 4 for the mask and 16 for two doubles. Mask 0x81 is bit 0 for the 0.57
    // and bit 7 for the zero.
    parts.sections[5] = Bytes().u8(1).u32(0x13256).u32(4 + 16).u32(0x81).f64(0.57).f64(0.0);
    // A single count, 2, serves both profile lists: first the heights 0 and -0.25, then the half
    // widths 1 and 0.5. The two lists therefore need the same length.
    parts.sections[6] = Bytes().u32(0).f64(0).f64(0).f64(0).f64(1.0).u32(2).f64(0).f64(-0.25).f64(1).f64(0.5);
    EXPECT_EQ(RecordOf(m), parts.cut6());
    // The 28 bytes are header word 4, size word 4 and contents 20. The leading flag byte of
    // section 5 is not part of it.
    EXPECT_EQ(m.overrides().storedSize(), 28);
}

// The size functions must agree with the bytes really written, both for a plain model and for one
// with every part filled, since the body size is stored in front of the body and readers step by
// it.
TEST(UserDiamondRecords, SizesOfTheRecordAndItsBody)
{
    for (bool rich : {false, true}) {
        USERDIAMOND m;
        if (rich) {
            FillRichModel(m);
            AttachCutGrade(m);
        }
        MEMORY_STREAM s(0);
        EXPECT_EQ(m.writeCut(s), 1);
        EXPECT_EQ(static_cast<size_t>(m.getCutSize(s)), s.size()) << rich;
        const std::vector<unsigned char> bytes = Written(s);
        const SplitRecord split(bytes);
        ASSERT_EQ(split.sizes.size(), 6u);
        // Sizes run from the newest section to the oldest, so entry i belongs to section 6 - i.
        // Sections 3 and 2 have the same size for the plain and the rich model.
        EXPECT_EQ(split.sizes[3], 13u);  // section 3
        EXPECT_EQ(split.sizes[4], 32u);  // section 2
        EXPECT_EQ(LoadLE32(split.rest.data()), static_cast<uint32_t>(m.stoneBodySize(s))) << rich;
        // Body size, body, size, values.
        EXPECT_EQ(split.rest.size(), 4u + m.stoneBodySize(s) + 8u + m.valueTableSize()) << rich;
    }
    USERDIAMOND empty;
    MEMORY_STREAM s(0);
    // With all lists empty only fixed fields and counts remain. The 34 is the design header and
    // the 12 are the counts of the three correction lists; the sum is 223.
    EXPECT_EQ(empty.stoneBodySize(s), 145 + 24 + 4 + 4 + 34 + 12);
    // Tag 4; header word and six sizes 28; the sections from 6 down to 1, together 108; the body
    // size word 4; the body 223; the size as a double 8; an empty value table 8. The 18 of section
    // 1 is a length word and the 14 letters of the default cutting name.
    EXPECT_EQ(empty.getCutSize(s), 4 + 28 + (40 + 1 + 4 + 13 + 32 + 18) + 4 + 223 + 8 + 8);
}

TEST(UserDiamondRecords, Cut6RoundTripKeepsTheStone)
{
    // The engine's diamond services, which make the values read, live
    // beside the appraiser registry.
    ASSERT_EQ(CurrentDiamondAppraiser(), nullptr);
    ASSERT_NE(InstalledDiamondServices(), nullptr);
    USERDIAMOND source;
    FillRichModel(source);
    AttachCutGrade(source);
    const std::vector<unsigned char> written = RecordOf(source);

    USERDIAMOND m;
    auto s = StreamOf(written);
    m.readCut(*s);
    EXPECT_EQ(s->readPosition(), s->size());

    const STORED_STONE& a = source.stone();
    const STORED_STONE& b = m.stone();
    EXPECT_EQ(b.vertices.size(), 8u);
    for (size_t i = 0; i < b.vertices.size(); ++i) {
        // Doubles are stored bit for bit, so exact comparison is right here and in the checks
        // below; a tolerance would hide a value that went through a narrower type.
        EXPECT_EQ(b.vertices[i].x, a.vertices[i].x);
        EXPECT_EQ(b.vertices[i].y, a.vertices[i].y);
        EXPECT_EQ(b.vertices[i].z, a.vertices[i].z);
    }
    EXPECT_EQ(b.loops, a.loops);
    EXPECT_EQ(b.crownSides, a.crownSides);
    EXPECT_EQ(b.pavilionSides, a.pavilionSides);
    EXPECT_EQ(b.girdleSides, a.girdleSides);
    EXPECT_EQ(b.crownVertices, a.crownVertices);
    EXPECT_EQ(b.pavilionVertices, a.pavilionVertices);
    EXPECT_EQ(b.girdleVertices, a.girdleVertices);
    EXPECT_EQ(b.sideClasses, a.sideClasses);
    EXPECT_EQ(b.sideNames, a.sideNames);
    EXPECT_EQ(b.sideNames[1].size(), 3u);
    ASSERT_EQ(b.recipes.size(), a.recipes.size());
    for (size_t i = 0; i < b.recipes.size(); ++i) {
        EXPECT_EQ(b.recipes[i].id, a.recipes[i].id);
        ASSERT_EQ(b.recipes[i].steps.size(), a.recipes[i].steps.size());
        for (size_t k = 0; k < b.recipes[i].steps.size(); ++k) {
            EXPECT_EQ(b.recipes[i].steps[k].code, a.recipes[i].steps[k].code);
            EXPECT_EQ(b.recipes[i].steps[k].value, a.recipes[i].steps[k].value);
            EXPECT_EQ(b.recipes[i].steps[k].reference, a.recipes[i].steps[k].reference);
        }
    }
    EXPECT_TRUE(m.hasOverrides());
    EXPECT_EQ(m.overrides().mask, source.overrides().mask);
    double v = 0;
    EXPECT_TRUE(m.overrides().get(&v, 37));
    EXPECT_EQ(v, 0.031);
    EXPECT_EQ(b.tableFlags, 1u);
    EXPECT_EQ(b.originalTable, 0.56);
    EXPECT_EQ(b.originalTableOffsetX, 0.01);
    EXPECT_EQ(b.originalTableOffsetY, -0.015);
    EXPECT_EQ(b.tableScale, 1.1);
    EXPECT_EQ(b.tableProfileHeights, a.tableProfileHeights);
    EXPECT_EQ(b.tableProfileHalfWidths, a.tableProfileHalfWidths);
    EXPECT_TRUE(b.hasCuttingType && b.hasReferenceAzimuth);
    EXPECT_EQ(b.cuttingType, 14);
    EXPECT_EQ(b.referenceAzimuth, 0.3);
    EXPECT_EQ(b.diameterRatio, 1.07);
    EXPECT_TRUE(b.adjustable);
    EXPECT_EQ(b.crownGirdleZ, -0.5);
    EXPECT_EQ(b.relativeGirdle, 0.035);
    EXPECT_EQ(b.reserved1, 1.0);
    EXPECT_EQ(b.reserved2, 2.0);
    EXPECT_EQ(b.reserved3, 3.0);
    // The source holds 4, but the record has no place for it.
    EXPECT_EQ(b.reserved4, 0.0);
    EXPECT_EQ(b.design.version(), 5.5);
    EXPECT_EQ(b.design.gear(), 96);
    EXPECT_TRUE(b.design.reverse());
    EXPECT_EQ(b.design.indexOffset(), 1.5);
    EXPECT_EQ(b.design.symmetry(), 4);
    EXPECT_TRUE(b.design.mirror());
    EXPECT_EQ(b.design.refractiveIndex(), 1.76);
    EXPECT_EQ(m.offsetCorrections(), source.offsetCorrections());
    EXPECT_EQ(m.inclinationCorrections(), source.inclinationCorrections());
    EXPECT_EQ(m.azimuthCorrections(), source.azimuthCorrections());
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        EXPECT_EQ(m.transformation()[i], source.transformation()[i]) << i;
    }
    EXPECT_EQ(m.size(), 3.5);
    EXPECT_STREQ(m.cuttingName(), "Rich cut");
    ASSERT_NE(m.findValue(12), nullptr);
    EXPECT_EQ(m.findValue(12)->values()[0], 4);

    // The seven proportions come from the three heights.
    const double* t = m.transformation();
    // With heights 0.11, 0.21 and 0.31 this expects two of each and then the total 0.63. The
    // comparison is exact, so the reader has to add the heights in this order or the last bit may
    // differ.
    const double expected[USER_PROPORTION_COUNT] = {t[0], t[0], t[1], t[1], t[2], t[2], t[0] + t[1] + t[2]};
    for (int i = 0; i < USER_PROPORTION_COUNT; ++i) {
        EXPECT_EQ(m.measured()[i], expected[i]) << i;
        EXPECT_EQ(m.target()[i], expected[i]) << i;
    }
    // Read and written again, nothing changes.
    EXPECT_EQ(RecordOf(m), written);
}

// The model read into already holds the same four recipes. Reading has to replace the list;
// appending would give eight and a longer record.
TEST(UserDiamondRecords, ReadingTwiceKeepsOneListOfRecipes)
{
    USERDIAMOND source;
    FillRichModel(source);
    const std::vector<unsigned char> written = RecordOf(source);
    source.readCut(*StreamOf(written));
    EXPECT_EQ(source.stone().recipes.size(), 4u);
    EXPECT_EQ(RecordOf(source), written);
}

TEST(UserDiamondRecords, NewerSectionsAreSkippedBySize)
{
    USERDIAMOND source;
    FillRichModel(source);
    const std::vector<unsigned char> written = RecordOf(source);
    SplitRecord split(written);
    // The new sizes go in front because the newest section comes first: the five bytes become
    // section 8 and the three bytes section 7. The reader has to step over both by size to reach
    // section 6.
    split.sizes.insert(split.sizes.begin(), {5, 3});
    split.sections.insert(split.sections.begin(), {{1, 2, 3, 4, 5}, {6, 7, 8}});
    const std::vector<unsigned char> eight = split.join();
    // The growth is two size words of four bytes, then 5 + 3 bytes of contents.
    ASSERT_EQ(eight.size(), written.size() + 8 + 8);

    USERDIAMOND m;
    auto s = StreamOf(eight);
    m.readCut(*s);
    EXPECT_EQ(s->readPosition(), s->size());
    EXPECT_EQ(RecordOf(m), written);
}

// A reader that knows only the start of a section or of the body must continue at the end given by
// the size, not where its last known field ended. Otherwise the extra bytes would be taken for the
// next part.
TEST(UserDiamondRecords, LongerSectionsAndBodyAreReadWithinTheirSizes)
{
    USERDIAMOND source;
    FillRichModel(source);
    const std::vector<unsigned char> written = RecordOf(source);
    SplitRecord split(written);
    // Every section and the body grow by a few bytes of a later version.
    for (size_t i = 0; i < split.sections.size(); ++i) {
        // Size and contents grow together; section 3, for example, goes from 13 to 16 bytes.
        split.sizes[i] += 3;
        split.sections[i].insert(split.sections[i].end(), {0xEE, 0xEE, 0xEE});
    }
    // The old size is kept in a variable because the word is overwritten next, and the insertion
    // point is still 4 + the old size: right behind the body and before the double with the
    // stone's size.
    const uint32_t body = LoadLE32(split.rest.data());
    StoreLE32(split.rest.data(), body + 5);
    split.rest.insert(split.rest.begin() + 4 + body, {1, 2, 3, 4, 5});

    USERDIAMOND m;
    auto s = StreamOf(split.join());
    m.readCut(*s);
    EXPECT_EQ(s->readPosition(), s->size());
    EXPECT_EQ(RecordOf(m), written);
}

TEST(UserDiamondRecords, FewerSectionsResetTheTableModelAndOverrides)
{
    USERDIAMOND source;
    FillRichModel(source);
    SplitRecord split(RecordOf(source));
    // Sections 4 to 1 only.
    split.sizes.erase(split.sizes.begin(), split.sizes.begin() + 2);
    split.sections.erase(split.sections.begin(), split.sections.begin() + 2);

    USERDIAMOND m;
    // The target starts with other values in the parts that are absent from the record, so the
    // checks below show that reading puts defaults there and does not keep what was there before.
    FillRichModel(m);
    m.readCut(*StreamOf(split.join()));
    EXPECT_FALSE(m.hasOverrides());
    EXPECT_EQ(m.overrides().mask, 0u);
    EXPECT_EQ(m.stone().tableFlags, 0u);
    EXPECT_EQ(m.stone().originalTable, 0.5);
    EXPECT_EQ(m.stone().originalTableOffsetX, 0.0);
    EXPECT_EQ(m.stone().tableScale, 1.0);
    EXPECT_TRUE(m.stone().tableProfileHeights.empty());
    EXPECT_TRUE(m.stone().tableProfileHalfWidths.empty());
    EXPECT_EQ(m.stone().recipes.size(), 4u);
    EXPECT_EQ(m.stone().cuttingType, 14);
}

TEST(UserDiamondRecords, OverridesRecordPassesOverHigherBits)
{
    PARAMETER_OVERRIDES o;
    o.set(0.57, 7);
    o.set(0.7, 4);
    // These bits are raised directly, without a value from set(). The mask becomes 0x80000085:
    // bits 0, 2, 7 and 31.
    o.mask |= 1u << 7 | 1u << 31;
    MEMORY_STREAM s(0);
    o.write(s);
    // Bits 0, 2 and 7 store a value; bit 31 none.
    EXPECT_EQ(Written(s), Bytes()
                              .u32(0x13256)
                              .u32(4 + 24)
                              .u32(0x80000085)
                              .f64(0.57)
                              .f64(0.7)
                              .f64(0.0)
                              .bytes());
    EXPECT_EQ(static_cast<size_t>(o.storedSize()), s.size());

    // A value in bit 7's place is passed over.
    auto in = StreamOf(Bytes().u32(0x13256).u32(4 + 16).u32(0x81).f64(0.57).f64(99.0).text("NEXT").bytes());
    PARAMETER_OVERRIDES r;
    r.read(*in);
    EXPECT_EQ(in->readPosition(), 28u);
    EXPECT_EQ(r.mask, 0x81u);
    double v = 0;
    EXPECT_TRUE(r.get(&v, 7));
    EXPECT_EQ(v, 0.57);
    for (double value : r.values) {
        EXPECT_NE(value, 99.0);
    }

    // A record of two sections reads the older one.
    auto two = StreamOf(Bytes().u32(0x23256).u32(2).u32(12).u8(1).u8(2).u32(1).f64(0.3).bytes());
    PARAMETER_OVERRIDES t;
    t.read(*two);
    EXPECT_EQ(t.mask, 1u);
    EXPECT_EQ(t.values[0], 0.3);
}

TEST(UserDiamondRecords, Cut5HasNoSections)
{
    Cut6Parts parts;
    // The lists have 6, 0 and 1 entries. Each is stored with its own count and comes back at that
    // length, without being filled up to the number of sides.
    parts.corrections = Bytes().doubles({1, 2, 3, 4, 5, 6}).doubles({}).doubles({0.5});
    USERDIAMOND m;
    m.readCut(*StreamOf(parts.cut5()));
    EXPECT_EQ(m.stone().loops, BoxLoops());
    EXPECT_EQ(m.stone().sideNames[5], "T");
    EXPECT_EQ(m.offsetCorrections(), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(m.inclinationCorrections().empty());
    EXPECT_EQ(m.azimuthCorrections(), std::vector<double>{0.5});
    EXPECT_EQ(m.size(), 2.0);
    // The cutting name is stored in section 1, which this form lacks, so the default name is
    // expected.
    EXPECT_STREQ(m.cuttingName(), "_User_Diamond_");
    EXPECT_FALSE(m.stone().adjustable);
}

TEST(UserDiamondRecords, Cut4HasNoCorrections)
{
    Cut6Parts parts;
    // Seven doubles are stored. The last three transformation entries are not in this form and are
    // expected as 1.
    parts.transformation = Bytes().f64(0.15).f64(0.43).f64(0.03).f64(0.01).f64(0.02).f64(0.03).f64(0.04);
    parts.design = Bytes().f64(4.5).i32(64).u8(1).f64(2.0).i32(8).u8(1).f64(1.54);
    USERDIAMOND m;
    // Two stale entries, so that the six zeros expected below, one per side, can only come from
    // the read.
    m.offsetCorrections() = {7, 7};
    auto s = StreamOf(parts.cut4());
    m.readCut(*s);
    EXPECT_EQ(s->readPosition(), s->size());
    EXPECT_EQ(m.offsetCorrections(), std::vector<double>(6, 0.0));
    EXPECT_EQ(m.inclinationCorrections(), std::vector<double>(6, 0.0));
    EXPECT_EQ(m.azimuthCorrections(), std::vector<double>(6, 0.0));
    const double transformation[USER_TRANSFORMATION_COUNT] = {0.15, 0.43, 0.03, 0.01, 0.02, 0.03, 0.04, 1, 1, 1};
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        EXPECT_EQ(m.transformation()[i], transformation[i]) << i;
    }
    // The sum 0.15 + 0.43 + 0.03 may differ from the literal 0.61 in the last bits, hence the
    // comparison with a small tolerance.
    EXPECT_DOUBLE_EQ(m.measured()[USER_MEASURED_TOTAL_DEPTH], 0.61);
    EXPECT_EQ(m.stone().sideClasses, (std::vector<int>{3, 1, 1, 1, 1, 2}));
    EXPECT_EQ(m.stone().design.gear(), 64);
    EXPECT_TRUE(m.stone().design.reverse());
    EXPECT_EQ(m.stone().design.symmetry(), 8);
    EXPECT_EQ(m.stone().design.refractiveIndex(), 1.54);
}

TEST(UserDiamondRecords, Cut3TakesClassesFromTheSideLists)
{
    const Cut6Parts parts;
    Bytes r;
    // This form stores only the three heights; the four entries after them become 0 and the last
    // three 1. Six measures follow instead of the ten of the newest form, so reserved2 has to be
    // cleared by the reader.
    r.text("CUT3").u32(0).f64(0.15).f64(0.43).f64(0.03).u8(1);
    for (double v : {2.0, -0.3, 0.03, 0.15, 0.43, 0.03}) {
        r.f64(v);
    }
    // Side 4 in no list; side 3 both a pavilion and a girdle side.
    r.add(parts.vertices).add(parts.loops);
    // The lists are crown, pavilion and girdle. Side 5 gets class 2, side 0 class 3 and sides 1 to
    // 3 class 1: for side 3 the girdle wins over the pavilion. Side 4 stays 0.
    r.ints({5}).ints({0, 3}).ints({1, 2, 3});
    r.add(parts.crownVertices).add(parts.pavilionVertices).add(parts.girdleVertices);
    r.f64(2.5).text("APD1").u32(0);

    USERDIAMOND m;
    // Seven old classes for a stone of six sides: neither a 9 nor the extra entry may remain after
    // the read.
    m.stone().sideClasses = {9, 9, 9, 9, 9, 9, 9};
    m.stone().reserved2 = 5;
    m.stone().sideNames = {"old"};
    auto s = StreamOf(r.bytes());
    m.readCut(*s);
    EXPECT_EQ(s->readPosition(), s->size());
    EXPECT_EQ(m.stone().sideClasses, (std::vector<int>{3, 1, 1, 1, 0, 2}));
    // Names are not stored in this form either, so each side gets an empty one and the old list
    // goes.
    EXPECT_EQ(m.stone().sideNames, std::vector<std::string>(6));
    EXPECT_EQ(m.offsetCorrections(), std::vector<double>(6, 0.0));
    EXPECT_EQ(m.inclinationCorrections(), std::vector<double>(6, 0.0));
    EXPECT_EQ(m.azimuthCorrections(), std::vector<double>(6, 0.0));
    const double transformation[USER_TRANSFORMATION_COUNT] = {0.15, 0.43, 0.03, 0, 0, 0, 0, 1, 1, 1};
    for (int i = 0; i < USER_TRANSFORMATION_COUNT; ++i) {
        EXPECT_EQ(m.transformation()[i], transformation[i]) << i;
    }
    EXPECT_EQ(m.stone().crownGirdleZ, -0.3);
    EXPECT_EQ(m.stone().reserved2, 0.0);
    EXPECT_TRUE(m.stone().adjustable);
    EXPECT_EQ(m.size(), 2.5);
    EXPECT_EQ(m.stone().girdleVertices.size(), 8u);
}

// Reading alone only fills the stored stone; recalculate() builds the sides from it. The stored
// name at index 5 is "T", yet the generated stone has it first, so the two orders must not be
// mixed up.
TEST(UserDiamondRecords, ReadRecordGeneratesTheFixedStone)
{
    USERDIAMOND m;
    m.readCut(*StreamOf(Cut6Parts().cut6()));
    m.recalculate();
    ASSERT_EQ(m.sideCount, 6);
    EXPECT_EQ(m.sideNames()[0], "T");
    EXPECT_NEAR(m.volume(), 8.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Bad input.

TEST(UserDiamondRecords, EveryShortRecordFailsAndChangesNothing)
{
    USERDIAMOND source;
    FillRichModel(source);
    AttachCutGrade(source);
    const std::vector<unsigned char> good = RecordOf(source);
    USERDIAMOND m;
    SetBoxStone(m);
    m.setCuttingName("kept");
    const std::vector<unsigned char> before = Snapshot(m);
    // Cuts the record after every possible byte, from an empty stream to one byte short, so each
    // field is once the place where the data ends. The attached grade extends this to the value
    // table. Since even the last cut must change nothing, the reader may store only after
    // everything has been read.
    for (size_t n = 0; n < good.size(); ++n) {
        auto s = StreamOf(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_THROW(m.readCut(*s), _ErrorState) << n << " bytes";
    }
    EXPECT_EQ(Snapshot(m), before);
    EXPECT_EQ(m.findValue(12), nullptr);
}

TEST(UserDiamondRecords, HostileRecordsFailAndChangeNothing)
{
    enum Form { CUT6, CUT5, CUT4 };
    struct Case {
        const char* what;
        std::function<void(Cut6Parts&)> change;
        Form form = CUT6;
    };
    // As a signed 32-bit number this is -16, and multiplied by an element size it no longer fits
    // in 32 bits. A count has to be checked against the remaining bytes before it is used for an
    // allocation or a product.
    const uint32_t huge = 0xFFFFFFF0;
    // The box's loops with the first one replaced.
    auto firstLoop = [](std::initializer_list<int> loop) {
        Bytes b;
        // Loops are stored closed, with the first corner repeated at the end: a count of 5 and 4,
        // 5, 6, 7, 4 describe four corners. The vertices are numbered 0 to 7, so index 8 is the
        // first one outside.
        b.u32(6).ints(loop);
        for (size_t j = 1; j < BoxLoops().size(); ++j) {
            b.u32(static_cast<uint32_t>(BoxLoops()[j].size()));
            for (int i : BoxLoops()[j]) {
                b.i32(i);
            }
        }
        return b;
    };
    // Each case changes one part of a record that otherwise reads. Examples are header 0x63257,
    // whose lower half is wrong, and overrides that claim 4 bytes while mask 1 needs 4 + 8.
    const Case cases[] = {
        {"huge vertex count", [&](Cut6Parts& p) { p.vertices = Bytes().u32(huge); }},
        {"vertex count beyond the body", [](Cut6Parts& p) {
             Bytes more;
             // This count is small enough to pass as a number, but 65536 vertices of 24 bytes need
             // 1572864 bytes and only 192 follow.
             more.u32(0x10000);
             for (int i = 0; i < 8; ++i) {
                 more.f64(1).f64(2).f64(3);
             }
             p.vertices = more;
         }},
        {"huge loop count", [&](Cut6Parts& p) { p.loops = Bytes().u32(huge); }},
        {"huge loop length", [&](Cut6Parts& p) { p.loops = Bytes().u32(6).u32(huge); }},
        {"loop index beyond the vertices", [&](Cut6Parts& p) { p.loops = firstLoop({4, 5, 8, 7, 4}); }},
        {"negative loop index", [&](Cut6Parts& p) { p.loops = firstLoop({4, 5, -1, 7, 4}); }},
        {"open loop", [&](Cut6Parts& p) { p.loops = firstLoop({4, 5, 6, 7, 5}); }},
        {"loop of two corners", [&](Cut6Parts& p) { p.loops = firstLoop({4, 5, 4}); }},
        {"loop closing twice", [&](Cut6Parts& p) { p.loops = firstLoop({4, 5, 4, 6, 4}); }},
        {"crown side beyond the loops", [](Cut6Parts& p) { p.crownSides = Bytes().ints({6}); }},
        {"girdle side negative", [](Cut6Parts& p) { p.girdleSides = Bytes().ints({1, -2}); }},
        {"pavilion vertex beyond the vertices", [](Cut6Parts& p) { p.pavilionVertices = Bytes().ints({4, 8}); }},
        {"girdle vertex negative", [](Cut6Parts& p) { p.girdleVertices = Bytes().ints({-1}); }},
        {"huge class count", [&](Cut6Parts& p) { p.classes = Bytes().u32(huge); }},
        {"huge name count", [&](Cut6Parts& p) { p.names = Bytes().u32(huge); }},
        {"huge name length", [&](Cut6Parts& p) { p.names = Bytes().u32(1).u32(huge); }},
        {"huge correction count", [&](Cut6Parts& p) { p.corrections = Bytes().u32(huge); }},
        {"body size too small", [](Cut6Parts& p) {
             p.customBodySize = true;
             // One byte less than the body really needs, so its last field would cross the
             // declared end although the stream still has data there.
             p.bodySize = static_cast<uint32_t>(p.body().size() - 1);
         }},
        {"huge body size", [&](Cut6Parts& p) {
             p.customBodySize = true;
             p.bodySize = huge;
         }},
        {"huge recipe count", [&](Cut6Parts& p) { p.sections[4] = Bytes().u32(huge); }},
        {"huge step count", [&](Cut6Parts& p) { p.sections[4] = Bytes().u32(1).i32(2).u32(huge); }},
        {"huge profile count",
         [&](Cut6Parts& p) { p.sections[6] = Bytes().u32(1).f64(0.5).f64(0).f64(0).f64(1).u32(huge); }},
        {"section 3 cut short", [](Cut6Parts& p) { p.sections[3] = Bytes().u8(1).i32(4); }},
        {"name beyond section 1", [](Cut6Parts& p) { p.sections[1] = Bytes().u32(20).text("short"); }},
        {"overrides with a bad header", [](Cut6Parts& p) { p.sections[5] = Bytes().u8(1).u32(0x13257).u32(4).u32(0); }},
        {"overrides beyond their size", [](Cut6Parts& p) { p.sections[5] = Bytes().u8(1).u32(0x13256).u32(4).u32(1); }},
        {"bad section header", [](Cut6Parts& p) { p.headerWord = 0x63257; }},
        {"huge section count", [](Cut6Parts& p) { p.headerWord = 0xFFFF3256; }},
        {"wrong value table tag", [](Cut6Parts& p) { p.tail = Bytes().text("APD2").u32(0); }},
        {"CUT5 with a huge vertex count", [&](Cut6Parts& p) { p.vertices = Bytes().u32(huge); }, CUT5},
        {"CUT4 with a huge vertex count", [&](Cut6Parts& p) { p.vertices = Bytes().u32(huge); }, CUT4},
        {"CUT4 with a huge name length", [&](Cut6Parts& p) { p.names = Bytes().u32(1).u32(huge); }, CUT4},
        {"CUT4 with an open loop", [&](Cut6Parts& p) { p.loops = firstLoop({4, 5, 6, 7, 5}); }, CUT4},
    };
    for (const Case& c : cases) {
        Cut6Parts parts;
        c.change(parts);
        USERDIAMOND m;
        // A filled model shows both kinds of damage: values taken from the bad record and values
        // reset to defaults before the failure.
        FillRichModel(m);
        const std::vector<unsigned char> before = Snapshot(m);
        auto s = StreamOf(c.form == CUT6 ? parts.cut6() : c.form == CUT5 ? parts.cut5() : parts.cut4());
        EXPECT_THROW(m.readCut(*s), _ErrorState) << c.what;
        EXPECT_EQ(Snapshot(m), before) << c.what;
    }
    // The unchanged parts read in every form.
    for (Form form : {CUT6, CUT5, CUT4}) {
        // Without this control the cases above could pass because the hand-made parts themselves
        // were unreadable.
        const Cut6Parts parts;
        USERDIAMOND m;
        m.readCut(*StreamOf(form == CUT6 ? parts.cut6() : form == CUT5 ? parts.cut5() : parts.cut4()));
        EXPECT_EQ(m.stone().loops, BoxLoops()) << form;
    }
}

// Everything behind the tag is a valid newest record, so only the tag can cause the failure. The
// comparison is case sensitive, and numbers below 3 are refused as well as those above 6.
TEST(UserDiamondRecords, TagsOtherThanCut3ToCut6AreRefused)
{
    for (const char* tag : {"CUT7", "CUT0", "cut6", "APD1", "XXXX", "CUT1", "CUT2"}) {
        std::vector<unsigned char> bytes = Cut6Parts().cut6();
        std::copy(tag, tag + 4, bytes.begin());
        USERDIAMOND m;
        FillRichModel(m);
        const std::vector<unsigned char> before = Snapshot(m);
        auto s = StreamOf(bytes);
        EXPECT_THROW(m.readCut(*s), _ErrorState) << tag;
        EXPECT_EQ(Snapshot(m), before) << tag;
    }
}

// ---------------------------------------------------------------------------
// Text lists and the design header.

TEST(UserDiamondRecords, TextListsKeepBytes)
{
    // The explicit length keeps the text behind the embedded zero. Each text is stored as a length
    // word and its bytes, so the list takes 4 + 9 + 4 + 7 + 7 = 31 bytes.
    const std::vector<std::string> texts = {"Table", "", std::string("a\0b", 3), "\xD1\x80\xFF"};
    MEMORY_STREAM s(0);
    WriteTextList(s, texts);
    EXPECT_EQ(Written(s), Bytes().u32(4).str("Table").str("").str(std::string("a\0b", 3)).str("\xD1\x80\xFF").bytes());
    EXPECT_EQ(static_cast<size_t>(TextListSize(texts)), s.size());
    std::vector<std::string> read = {"old"};
    ReadTextList(s, read);
    EXPECT_EQ(read, texts);

    // A list cut short leaves the texts alone.
    std::vector<unsigned char> bytes = Bytes().u32(3).str("one").str("two").bytes();
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::string> kept = {"kept"};
        auto in = StreamOf(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
        EXPECT_THROW(ReadTextList(*in, kept), _ErrorState) << n;
        EXPECT_EQ(kept, std::vector<std::string>{"kept"});
    }
    std::vector<std::string> kept = {"kept"};
    EXPECT_THROW(ReadTextList(*StreamOf(Bytes().u32(1).u32(0xFFFFFFFF).bytes()), kept), _ErrorState);
    EXPECT_EQ(TextListSize({}), 4);
}

TEST(UserDiamondRecords, DesignHeaderIsThirtyFourBytes)
{
    GEMCAD_DESIGN d;
    // The fields take 8 + 4 + 1 + 8 + 4 + 1 + 8 bytes, without padding between them.
    EXPECT_EQ(GEMCAD_DESIGN::headerSize(), 34);
    d.setVersion(4.25);
    d.setGear(-96);
    d.setReverse(true);
    d.setIndexOffset(0.5);
    d.setSymmetry(3);
    d.setMirror(true);
    d.setRefractiveIndex(1.54);
    MEMORY_STREAM s(0);
    d.writeHeader(s);
    EXPECT_EQ(Written(s), Bytes().f64(4.25).i32(-96).u8(1).f64(0.5).i32(3).u8(1).f64(1.54).bytes());

    GEMCAD_DESIGN r;
    // The stream is read from its start without a rewind, so writing does not move the read
    // position.
    r.readHeader(s);
    EXPECT_EQ(r.version(), 4.25);
    EXPECT_EQ(r.gear(), -96);
    EXPECT_TRUE(r.reverse());
    EXPECT_EQ(r.indexOffset(), 0.5);
    EXPECT_EQ(r.symmetry(), 3);
    EXPECT_TRUE(r.mirror());
    EXPECT_EQ(r.refractiveIndex(), 1.54);

    GEMCAD_DESIGN kept;
    const std::vector<unsigned char> header = Written(s);
    // Only the last byte of the refractive index is absent. All earlier fields could be read, yet
    // version and gear must keep their defaults, so nothing may be assigned until the header is
    // complete.
    auto shortHeader = StreamOf(std::vector<unsigned char>(header.begin(), header.begin() + 33));
    EXPECT_THROW(kept.readHeader(*shortHeader), _ErrorState);
    EXPECT_EQ(kept.version(), 5.0);
    EXPECT_EQ(kept.gear(), 360);
}

// Tiers own their facets and the design owns its text lists. A change made through a copy, even in
// a nested facet name, must not reach the design it was copied from.
TEST(UserDiamondRecords, DesignCopiesAreDeep)
{
    GEMCAD_DESIGN d;
    d.setHeadings({"first", "second"});
    d.setFootnotes({"foot"});
    GEMCAD_TIER tier;
    tier.elevation = 0.7;
    tier.distance = 0.9;
    tier.instructions = " cut last";
    tier.facets = {{3, "a"}, {9, "b"}};
    d.tiers().push_back(tier);
    EXPECT_EQ(GEMCAD_TIER().elevation, std::numbers::pi / 2);
    EXPECT_EQ(GEMCAD_TIER().distance, 1.0);

    GEMCAD_DESIGN copy = d;
    copy.tiers()[0].facets[0].name = "changed";
    copy.setHeadings({});
    // A vector of its own, not a reference, so the added heading stays local.
    std::vector<std::string> headings = d.headings();
    headings.push_back("local");
    EXPECT_EQ(d.tiers()[0].facets[0].name, "a");
    EXPECT_EQ(d.headings(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(d.footnotes(), std::vector<std::string>{"foot"});
    EXPECT_TRUE(copy.headings().empty());
}
