// The preview's line pieces, categories, statistics, switching off and the
// burned-lines record and file.

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "LineTestSupport.h"
#include "Marking/lines/BurnPreview.h"
#include "Marking/lines/BurnedLines.h"
#include "Marking/lines/LineSets.h"
#include "Marking/solution/Marking.h"
#include "PrintCapture.h"
#include "TempFolder.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using line_test::ExpectNear;

// The beam direction and the surface normal differ on purpose, so a piece with the two swapped
// would be noticed.
BURN_LINE Line(const DEVORU& a, const DEVORU& b, uint32_t flags = 0)
{
    BURN_LINE line(a, b, DEVORU(1, 0, 0), DEVORU(0, 1, 0));
    line.flags = flags;
    return line;
}

// Planes z = c (normal up).
std::vector<PLANE> ZPlanes(std::initializer_list<double> zs)
{
    // A plane holds the points where normal * p + d = 0, so height z needs d = -z: the plane at 2
    // has d = -2.
    std::vector<PLANE> planes;
    for (double z : zs)
        planes.emplace_back(DEVORU(0, 0, 1), -z);
    return planes;
}

// Owns the lines that a cut puts into the array and frees them in its destructor, also when an
// ASSERT leaves the test early.
struct Pieces {
    PtrArray array;
    ~Pieces() { FreeLines(array); }
    int count() const { return array.getCount(); }
    const BURN_LINE& operator[](int i) const { return *static_cast<BURN_LINE*>(array.get(i)); }
};

TEST(BurnPreview, LineAcrossTwoPlanesBecomesThreePiecesInOrder)
{
    const std::vector<PLANE> planes = ZPlanes({0, 2});
    Pieces pieces;
    // The line from -1 to 3 crosses the planes at 0 and 2 and becomes -1..0, 0..2 and 2..3. The
    // pieces keep the direction of the line, each starts where the one before ends, and flags and
    // directions are passed on unchanged.
    CutLineAtPlanes(Line(DEVORU(0, 0, -1), DEVORU(0, 0, 3), 0x8), planes.data(), 2, pieces.array);
    ASSERT_EQ(pieces.count(), 3);
    const double expected[4] = {-1, 0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        ExpectNear(pieces[i].start, DEVORU(0, 0, expected[i]));
        ExpectNear(pieces[i].end, DEVORU(0, 0, expected[i + 1]));
        EXPECT_EQ(pieces[i].flags, 0x8u);
        ExpectNear(pieces[i].beamDirection, DEVORU(1, 0, 0));
        ExpectNear(pieces[i].surfaceNormal, DEVORU(0, 1, 0));
    }
}

TEST(BurnPreview, LineEndingOnAPlaneIsNotCut)
{
    const std::vector<PLANE> planes = ZPlanes({0, 2});
    // An end on the plane, or within 1e-9 of it on either side, counts as touching. Otherwise 2 +
    // 1e-9 would leave a second piece of almost no length.
    for (double end : {2.0, 2 + 1e-9, 2 - 1e-9}) {
        Pieces pieces;
        CutLineAtPlanes(Line(DEVORU(0, 0, 0.5), DEVORU(0, 0, end)), planes.data(), 2, pieces.array);
        ASSERT_EQ(pieces.count(), 1) << end;
        // The tolerance of 0 means that the end must stay exactly as given and not be moved onto
        // the plane.
        ExpectNear(pieces[0].end, DEVORU(0, 0, end), 0);
    }
}

TEST(BurnPreview, SidesRecordsPerPiece)
{
    PREVIEW_LINE_SET set("A");
    line_test::Lines lines;
    lines.add(DEVORU(0, 0, -1), DEVORU(0, 0, 3));
    // Each piece gets one record with two bits per plane, plane i at bit 2 * i: 1 for above, 2 for
    // below. The three pieces thus give 2 + 8 = 10, 1 + 8 = 9 and 1 + 4 = 5.
    set.addLines(lines.set.lines, ZPlanes({0, 2}));
    ASSERT_EQ(set.pieceCount(), 3);
    ASSERT_EQ(set.sides.size(), 3u);
    // Below both; above plane 0 and below plane 2; above both (ends on a
    // plane add nothing for it).
    EXPECT_EQ(set.sides[0], 2u | (2u << 2));
    EXPECT_EQ(set.sides[1], 1u | (2u << 2));
    EXPECT_EQ(set.sides[2], 1u | (1u << 2));
}

TEST(BurnPreview, CategoriesInTestOrder)
{
    // Most rows set two bits to fix which one wins. 0x404 holds the low accuracy bit 0x400 and
    // 0x4, and the device restriction wins; in 0x6 the bit 0x2 wins over 0x4. Likewise 0x20 goes
    // before 0x10, 0x10 before 0x40, and 0x40 before 0x8. Changing the order of the tests in
    // LineCategory breaks these rows.
    const struct {
        uint32_t flags;
        int category;
        const char* colour;
    } cases[] = {
        {0, LINE_REGULAR, "Green"},          {0x8, LINE_LOW_ACCURACY, "Dark Green"},
        {0x400, LINE_LOW_ACCURACY, "Dark Green"}, {0x404, LINE_DEVICE_RESTRICTED, "Orange"},
        {0x6, LINE_NEAR_POLISHED, "Red"},    {0x30, LINE_FACET_COVERED, "Magenta"},
        {0x50, LINE_SMALL_ANGLE, "Blue"},    {0x48, LINE_OPERATOR_OFF, "Yellow"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineCategory(c.flags), c.category) << c.flags;
        std::string name;
        LineCategoryColourName(c.flags, name);
        EXPECT_EQ(name, c.colour) << c.flags;
    }
    EXPECT_STREQ(LineCategoryText(LINE_DEVICE_RESTRICTED), "device restrictions (dead zone)");
    // The higher bits stay, the lowest byte is the palette index.
    const uint32_t coloured = LineCategoryColour(0x12345000u);
    EXPECT_EQ(coloured & ~0xFFu, 0x12345000u);
    EXPECT_EQ(coloured & 0xFFu, LineCategoryColour(0) & 0xFFu);
    EXPECT_NE(LineCategoryColour(0x2) & 0xFFu, LineCategoryColour(0) & 0xFFu);
}

TEST(BurnPreview, StatisticsFollowTheChosenSets)
{
    // Both sets get the same three lines, of lengths 2, 3 and 0.5. The empty plane list leaves
    // each line as one piece.
    PREVIEW_LINE_SET a("A");
    PREVIEW_LINE_SET b("B");
    line_test::Lines lines;
    lines.add(DEVORU(0, 0, 0), DEVORU(2, 0, 0));
    lines.add(DEVORU(0, 0, 0), DEVORU(0, 3, 0), 0x404);
    lines.add(DEVORU(0, 0, 0), DEVORU(0, 0, 0.5), 0x8);
    a.addLines(lines.set.lines, {});
    b.addLines(lines.set.lines, {});
    const std::vector<PREVIEW_LINE_SET*> sets = {&a, &b};

    // A new set has not been chosen yet, so neither set adds any length and no category is ticked.
    PREVIEW_STATISTICS none = PreviewStatistics(sets);
    EXPECT_EQ(none.drawn(), 0.0);
    EXPECT_EQ(none.blocked(), 0.0);
    for (int c = 0; c < LINE_CATEGORY_COUNT; ++c)
        EXPECT_FALSE(none.ticked(c));

    a.state = 1;
    PREVIEW_STATISTICS one = PreviewStatistics(sets);
    // Drawn is the regular line and the low accuracy one, 2 + 0.5. The device restricted line of
    // length 3 counts as blocked instead.
    EXPECT_NEAR(one.drawn(), 2.5, 1e-12);
    EXPECT_NEAR(one.blocked(), 3.0, 1e-12);
    EXPECT_TRUE(one.ticked(LINE_REGULAR));
    EXPECT_TRUE(one.ticked(LINE_LOW_ACCURACY));
    EXPECT_TRUE(one.ticked(LINE_DEVICE_RESTRICTED));
    EXPECT_FALSE(one.ticked(LINE_NEAR_POLISHED));
    b.state = 1;
    // With the second set chosen as well the drawn length doubles to 5.
    EXPECT_NEAR(PreviewStatistics(sets).drawn(), 5.0, 1e-12);
}

// Layers as (plane 1, plane 2) pairs: the slab lo <= z <= hi.
void AddLayer(std::vector<PLANE>& planes, double lo, double hi)
{
    // Both normals point up, so the inside of the slab is below the first plane and above the
    // second. The pair's order matters: for 0 to 3 it is d = -3, then d = 0.
    planes.emplace_back(DEVORU(0, 0, 1), -hi);
    planes.emplace_back(DEVORU(0, 0, 1), -lo);
}

// The layers divide the rough into cells by which of them contain a point. A piece is switched off
// only if it belongs to a chosen set and runs through cells that a diamond occupies, without
// touching a free one.
TEST(BurnPreview, SwitchingOffOnlyInHitCellsAndNoFreeOne)
{
    std::unique_ptr<POLYHEDRON> rough(MakeBoxPolyhedron(DEVORU(-5, -5, -5), DEVORU(5, 5, 5)));
    // The box spans z from 2.2 to 2.8, above layer A's top at 1, so the only cell it hits is the
    // one in B but not in A.
    std::unique_ptr<POLYHEDRON> diamond(MakeBoxPolyhedron(DEVORU(-1, -1, 2.2), DEVORU(1, 1, 2.8)));
    std::vector<PLANE> layers;
    AddLayer(layers, -1, 1);  // A
    AddLayer(layers, 0, 3);   // B overlaps A in 0..1; the diamond lies in B alone
    PREVIEW_LINE_SET chosen("chosen");
    PREVIEW_LINE_SET left("left out");
    line_test::Lines lines;
    lines.add(DEVORU(-2, 0, 0.5), DEVORU(2, 0, 0.5));   // in A and B: a free cell
    lines.add(DEVORU(-2, 0, 2), DEVORU(2, 0, 2));       // B only: hit
    lines.add(DEVORU(-2, 0, -0.5), DEVORU(2, 0, -0.5)); // A only: free
    lines.add(DEVORU(-2, 0, 4), DEVORU(2, 0, 4));       // in no layer
    lines.add(DEVORU(0, 0, 0.5), DEVORU(0, 0, 2));      // across two cells
    // No planes are passed, so the fifth line is not divided at z = 1. It remains one piece, half
    // in a free cell, and must therefore stay on.
    chosen.addLines(lines.set.lines, {});
    left.addLines(lines.set.lines, {});
    chosen.state = 1;
    const std::vector<PREVIEW_LINE_SET*> sets = {&chosen, &left};

    // One piece, not two: the set left out holds the same line at z = 2, but its state is 0 and it
    // is not touched.
    EXPECT_EQ(SwitchOffOverlappedLines(sets, *rough, layers, {diamond.get()}), 1);
    const uint32_t expected[5] = {0, BURN_LINE_OPERATOR_OFF, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(chosen.piece(i)->flags, expected[i]) << i;
        EXPECT_EQ(left.piece(i)->flags, 0u) << i;
    }
    // The piece switched off runs from x = -2 to 2, which gives the length of 4.
    EXPECT_NEAR(PreviewStatistics(sets).lengths[LINE_OPERATOR_OFF], 4.0, 1e-12);

    // Restoring clears the operator's flag, and since the lines started with no flags, each piece
    // returns to 0.
    RestoreSwitchedOffLines(sets);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chosen.piece(i)->flags, 0u) << i;
}

TEST(BurnPreview, DrawSetsLeaveSwitchedOffPiecesUnburned)
{
    PREVIEW_LINE_SET a("A");
    PREVIEW_LINE_SET b("B");
    line_test::Lines lines;
    lines.add(DEVORU(0, 0, 0), DEVORU(1, 0, 0));
    lines.add(DEVORU(0, 0, 0), DEVORU(0, 1, 0), BURN_LINE_OPERATOR_OFF);
    a.addLines(lines.set.lines, {});
    b.addLines(lines.set.lines, {});
    a.state = 1;
    LINE_SET_LIST list;
    // Only the chosen set is appended. Its switched-off piece is not dropped: the copy in the list
    // keeps its flag and gains bit 1, which leaves it unburned, while the piece shown in the row
    // must not change.
    AppendDrawSets({&a, &b}, list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.set(0)->storedStyleIndex(), -1);
    ASSERT_EQ(list.set(0)->lines.getCount(), 2);
    EXPECT_EQ(static_cast<BURN_LINE*>(list.set(0)->lines.get(0))->flags, 0u);
    EXPECT_EQ(static_cast<BURN_LINE*>(list.set(0)->lines.get(1))->flags, BURN_LINE_OPERATOR_OFF | 1u);
    // The row's own piece is unchanged.
    EXPECT_EQ(a.piece(1)->flags, BURN_LINE_OPERATOR_OFF);
}

// ---- The burned-lines record and file ----

struct Content {
    PREVIEW_LINE_SET first{"First set"};
    PREVIEW_LINE_SET second{"Second"};
    // The helper lists free their lines when the constructor ends, yet the pieces are read later,
    // so the sets need pieces of their own. With no planes given, the first set has two pieces and
    // the second has one.
    Content()
    {
        line_test::Lines lines;
        lines.add(DEVORU(0, 0, -1), DEVORU(0, 0, 3), 0x404);
        lines.add(DEVORU(1, 2, 3), DEVORU(4, 5, 6), 0x8);
        first.addLines(lines.set.lines, {});
        line_test::Lines one;
        one.add(DEVORU(0.125, 0, 0), DEVORU(0, 0.25, 0));
        second.addLines(one.set.lines, {});
    }
    // The record keeps pointers to these sets, so the Content has to outlive it: declare it before
    // the BURNED_LINES. The states are 1 for the first set and 0 for the second.
    void fill(BURNED_LINES& lines, int darkness)
    {
        PtrArray sets;
        sets.add(&first);
        sets.add(&second);
        lines.setContent(sets, {1, 0}, darkness);
    }
};

TEST(BurnedLines, StoredSizeFollowsTheSets)
{
    Content content;
    BURNED_LINES lines(0);
    content.fill(lines, 3);
    MEMORY_STREAM bytes(64);
    // Each set takes 4 bytes, its name without an end mark, 8 more bytes and 100 for each piece.
    // "First set" has 9 characters and two pieces, which makes 221; "Second" has 6 and one piece,
    // which makes 118. With the fixed 8 + 8 + 4 the total is 359.
    const int expected = 8 + 8 + (4 + 9 + 8 + 200) + (4 + 6 + 8 + 100) + 4;
    EXPECT_EQ(lines.getSize(bytes), expected);
    lines.write(bytes);
    EXPECT_EQ(static_cast<int>(bytes.size()), expected);
    // The length in the head leaves out the 8 bytes of the head itself: 359 - 8 = 351, stored low
    // byte first as 0x5F, 0x01.
    const int section = expected - 8;
    const unsigned char head[8] = {0x56, 0x32, 0x01, 0x00, static_cast<unsigned char>(section & 0xFF),
                                   static_cast<unsigned char>(section >> 8), 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), head, 8), 0);
}

TEST(BurnedLines, FileRoundTripKeepsSetsStatesDarknessAndMarking)
{
    vt_test::TempFolder folder;
    Content content;
    BURNED_LINES out(0);
    content.fill(out, 2);
    MARKING marking;
    auto* layer = new OBJECT_LAYER();
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), -2));
    layer->setPlane2(PLANE(DEVORU(0, 0, 1), 0));
    marking.addLayer(layer);
    out.setMarking(&marking);
    const std::string path = folder.file("lines.bdl");
    ASSERT_TRUE(WriteBurnedLinesFile(out, path.c_str()));

    BURNED_LINES in;
    ASSERT_TRUE(ReadBurnedLinesFile(path.c_str(), in));
    ASSERT_EQ(in.setCount(), 2);
    EXPECT_STREQ(in.set(0)->getName(), "First set");
    EXPECT_STREQ(in.set(1)->getName(), "Second");
    EXPECT_EQ(in.state(0), 1u);
    EXPECT_EQ(in.state(1), 0u);
    EXPECT_EQ(in.darkness(), 2);
    ASSERT_EQ(in.set(0)->pieceCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const BURN_LINE& a = *content.first.piece(i);
        const BURN_LINE& b = *in.set(0)->piece(i);
        // Tolerance 0 throughout: the numbers must come back from the file exactly, without
        // rounding.
        ExpectNear(b.start, a.start, 0);
        ExpectNear(b.end, a.end, 0);
        ExpectNear(b.beamDirection, a.beamDirection, 0);
        ExpectNear(b.surfaceNormal, a.surfaceNormal, 0);
        EXPECT_EQ(b.flags, a.flags);
    }
    ASSERT_NE(in.getMarking(), nullptr);
    ASSERT_EQ(in.getMarking()->layerCount(), 1);
    EXPECT_EQ(in.getMarking()->getLayer(0)->plane1.d, -2);

    // Saved again, the same bytes.
    const std::string again = folder.file("again.bdl");
    ASSERT_TRUE(WriteBurnedLinesFile(in, again.c_str()));
    // Compares the record of the object filled by hand with that of the one read from the file, so
    // a field lost in reading would show up here too.
    MEMORY_STREAM a(64);
    MEMORY_STREAM b(64);
    out.write(a);
    in.write(b);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0);
}

TEST(BurnedLines, EmptyAndWithoutMarking)
{
    vt_test::TempFolder folder;
    BURNED_LINES out(0);
    // No sets and no states are still a valid record, and the darkness is kept. Without a marking
    // the reader must give null, not an empty marking.
    out.setContent(PtrArray(), {}, 1);
    const std::string path = folder.file("empty.bdl");
    ASSERT_TRUE(WriteBurnedLinesFile(out, path.c_str()));
    BURNED_LINES in;
    ASSERT_TRUE(ReadBurnedLinesFile(path.c_str(), in));
    EXPECT_EQ(in.setCount(), 0);
    EXPECT_EQ(in.darkness(), 1);
    EXPECT_EQ(in.getMarking(), nullptr);
}

TEST(BurnedLines, UnnamedEmptySetsReadBack)
{
    // A set of no name and no piece is 12 bytes: three of them fit in 36.
    PREVIEW_LINE_SET sets[3];
    PtrArray list;
    for (PREVIEW_LINE_SET& s : sets)
        list.add(&s);
    BURNED_LINES out(0);
    out.setContent(list, {0, 1, 0}, -1);
    MEMORY_STREAM bytes(64);
    out.write(bytes);
    // With an empty name and no pieces only 4 + 8 bytes remain for a set, so the whole record is 8
    // + 8 + 36 + 4 = 56 bytes. A reader that expects more than 12 bytes for each set would refuse
    // it.
    ASSERT_EQ(bytes.size(), 8u + 8 + 3 * 12 + 4);
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    BURNED_LINES back;
    ASSERT_NO_THROW(back.read(in));
    EXPECT_EQ(back.setCount(), 3);
    EXPECT_EQ(back.state(1), 1u);
    // The darkness has to survive as a signed number.
    EXPECT_EQ(back.darkness(), -1);
}

TEST(BurnedLines, DamagedRecordThrowsAndKeepsTheObject)
{
    Content content;
    BURNED_LINES out(0);
    content.fill(out, 2);
    MEMORY_STREAM bytes(64);
    out.write(bytes);
    // The cuts fall inside the 8-byte head, just past the first 4 bytes of the first set, and
    // inside the last 4 bytes. The last one matters most: by then both sets have been read, and
    // the object must still be unchanged.
    for (size_t cut : {size_t(4), size_t(20), bytes.size() - 3}) {
        MEMORY_STREAM shortened(64);
        shortened.write(bytes.data(), static_cast<int>(cut));
        Content kept;
        BURNED_LINES in(0);
        kept.fill(in, 7);  // what the failed read must leave
        EXPECT_THROW(in.read(shortened), _ErrorState) << cut;
        EXPECT_EQ(in.setCount(), 2) << cut;
        // The very same set object is expected, not an equal one, so the reader may replace the
        // content only after the whole record has been read.
        EXPECT_EQ(in.set(0), &kept.first) << cut;
        EXPECT_EQ(in.darkness(), 7) << cut;
    }
}

TEST(BurnedLines, DamagedFileIsRefusedWithTheReason)
{
    vt_test::TempFolder folder;
    Content content;
    BURNED_LINES out(0);
    content.fill(out, 2);
    const std::string path = folder.file("lines.bdl");
    ASSERT_TRUE(WriteBurnedLinesFile(out, path.c_str()));
    const std::string junk = folder.write("junk.bdl", "not a project at all");

    // The capture is installed and emptied before the read, so the text found below can only come
    // from this call.
    SetPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    BURNED_LINES in;
    EXPECT_FALSE(ReadBurnedLinesFile(junk.c_str(), in));
    EXPECT_NE(vt_test::CapturedPrint().find("Load burned lines: cannot read"), std::string::npos);
    // Takes the capture out again so that later tests do not print into it.
    SetPrintFunction(nullptr);
}

}  // namespace
