// The 3D inclusion document object: its values, its record in memory and
// through project files, and bad records.

#include "document/InclusionTestSupport.h"
#include "LoopTestSupport.h"

#include "document/TypeRegistry.h"
#include "document/MemoryStream.h"
#include "document/RecordInput.h"
#include "TempFolder.h"
#include "PrintCapture.h"
#include "document/SystemRegistry.h"
#include "document/VersionObjects.h"
#include "document/FigureTypes.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Project.h"
#include "document/StreamFields.h"
#include "scan/BodySplit.h"
#include "document/DeleteObjects.h"
#include "glue_vc/Print.h"
#include "OutputThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace inclusion3d_test {

using namespace inctest;

namespace {

using Bytes = std::vector<unsigned char>;

// A reference to the shared capture buffer, so text printed by the code under test can be shown
// when a project fails to save or load.
std::string& gPrinted = vt_test::CapturedPrint();

Bytes Record(OBJECT& object)
{
    MEMORY_STREAM out(64);
    // The size is asked for before writing, as a container has to announce it ahead of the data.
    // Comparing it with the bytes written catches a getSize that has drifted from write. The 64
    // above is a starting capacity, not a limit.
    const int size = object.getSize(out);
    object.write(out);
    EXPECT_EQ(static_cast<int>(out.size()), size);
    return Bytes(out.data(), out.data() + out.size());
}

// Reads the bytes into object; answers the bytes left unread.
int64_t ReadInto(OBJECT& object, const Bytes& bytes)
{
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    object.read(in);
    // Zero means that the record was consumed to its end. If read throws, the exception passes
    // through to the test.
    return static_cast<int64_t>(in.size() - in.readPosition());
}

void PutU32(Bytes& b, uint32_t v)
{
    // The lowest byte goes first, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i, v >>= 8)
        b.push_back(static_cast<unsigned char>(v));
}

void PutF64(Bytes& b, double v)
{
    unsigned char d[8];
    StoreLEDouble(d, v);
    b.insert(b.end(), d, d + 8);
}

// A record of the given sections (section 1 first), written newest first
// under a header of that many sections.
Bytes Sections(const std::vector<Bytes>& sections)
{
    Bytes out;
    // The count sits in the upper 16 bits: five sections give 0x00053256. The table of sizes
    // follows, then the bodies in the same order.
    PutU32(out, static_cast<uint32_t>(sections.size()) << 16 | SECTION_HEADER_MAGIC);
    // The test comes before the decrement, so the unsigned index stops after 0 without wrapping:
    // two sections are visited as 1, 0.
    for (size_t i = sections.size(); i-- > 0;)
        PutU32(out, static_cast<uint32_t>(sections[i].size()));
    for (size_t i = sections.size(); i-- > 0;)
        out.insert(out.end(), sections[i].begin(), sections[i].end());
    return out;
}

// Section 1: the name "N", the identity placement and a stored tree.
Bytes GeometrySection(int kind, const Bytes& content, uint32_t storedSize)
{
    // Laid out as name length, name, placement, tree kind, tree size and content. storedSize is
    // passed separately so that a test can announce a size that the content does not have.
    Bytes s;
    PutU32(s, 1);
    s.push_back('N');
    unsigned char basis[BASIS_RECORD_SIZE];
    StoreBasisRecord(basis, BASIS());
    s.insert(s.end(), basis, basis + BASIS_RECORD_SIZE);
    PutU32(s, static_cast<uint32_t>(kind));
    PutU32(s, storedSize);
    s.insert(s.end(), content.begin(), content.end());
    return s;
}

Bytes GeometrySection(int kind, const Bytes& content)
{
    // The announced size matches the content here; damaged sizes go through the overload above.
    return GeometrySection(kind, content, static_cast<uint32_t>(content.size()));
}

// The content of a polyhedral node: vertices along x, sides as loops.
Bytes PolyhedralContent(int vertices, const std::vector<std::vector<uint32_t>>& sides)
{
    // After the 4-byte count, vertex i starts at byte 4 + 24 * i, which the tests with non-finite
    // coordinates use to reach one number. The indexes are written as given, without a closing
    // entry and unchecked.
    Bytes c;
    PutU32(c, static_cast<uint32_t>(vertices));
    for (int i = 0; i < vertices; ++i) {
        PutF64(c, i);
        PutF64(c, i % 2);
        PutF64(c, i / 2);
    }
    PutU32(c, static_cast<uint32_t>(sides.size()));
    for (const auto& side : sides) {
        PutU32(c, static_cast<uint32_t>(side.size()));
        for (uint32_t index : side)
            PutU32(c, index);
    }
    return c;
}

// A group nested depth levels deep (the root is level 1), the innermost
// empty.
Bytes NestedGroups(int depth)
{
    Bytes c;
    // An enclosing group writes its count of 1, then the kind and size of its child, 12 bytes
    // altogether. For depth 3 the sizes are 16 and 4, and the zero count ends it: 28 bytes. The
    // loop keeps the builder itself free of recursion at a depth of 100000.
    for (int level = 1; level < depth; ++level) {
        PutU32(c, 1);
        PutU32(c, INCLUSION_GROUP);
        PutU32(c, static_cast<uint32_t>(4 + 12 * (depth - level - 1)));
    }
    PutU32(c, 0);
    return c;
}

class Inclusion3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The type list outlives a test, so it is emptied before the registrations; loading a
        // project needs the types in place to create its objects.
        ClearObjectTypes();
        CreateProgramVersions();
        RegisterModuleObjectTypes();
        RegisterFigureTypes();
        RegisterInclusionType();
        gPrinted.clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        // New inclusions link themselves under FiguresRoot, so deleting what hangs on the roots
        // frees those that a test made with new and did not delete.
        for (OBJECT* root : {&FiguresRoot, &MethodsRoot, &ProcessObjectsRoot, &SaveLoadPanelRoot})
            DeleteObject(root);
        SetPrintFunction(nullptr);
    }

    // A filled inclusion: name, grade, colour, placement, custom data and
    // the sample tree.
    static INCLUSION_3D* Filled()
    {
        auto* inclusion = new INCLUSION_3D();
        inclusion->setName("VS1 3D-inclusion");
        inclusion->setGradeText("VS1");
        inclusion->setColour1(0x04030201);
        inclusion->setPlacement(BASIS(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 1.5, 3));
        // The zero in the middle would end a copy that treated the data as a string after one
        // byte.
        const unsigned char data[] = {9, 0, 8, 7};
        inclusion->setCustomData(data, sizeof data);
        inclusion->setGeometry(SampleTree());
        return inclusion;
    }

    // The sample tree as Filled() gives it.
    static void ExpectSampleTree(IInclusion* tree)
    {
        InclusionGroup* root = AsInclusionGroup(tree);
        ASSERT_NE(root, nullptr);
        // A failed ASSERT ends this helper and not the calling test; it guards the child accesses
        // below.
        ASSERT_EQ(root->getCount(), 3);
        DEVORU p(0, 0, 0);
        double size = 0;
        ASSERT_TRUE(AsPointInclusion(root->getChild(2))->getPositionAndSize(&p, &size));
        EXPECT_EQ(p.x, 2);
        EXPECT_EQ(size, 0.5);
        InclusionGroup* inner = AsInclusionGroup(root->getChild(1));
        ASSERT_NE(inner, nullptr);
        ASSERT_EQ(inner->getCount(), 2);
        POLYHEDRON* box = nullptr;
        ASSERT_TRUE(AsPolyhedronInclusion(inner->getChild(0))->getPolyhedron(&box));
        EXPECT_EQ(inner->getChild(0)->getKind(), INCLUSION_CONVEX);
        EXPECT_EQ(box->vertexCount, 8);
        EXPECT_EQ(box->sideCount, 6);
        // The file form holds vertices and loops but no planes, so a right volume shows that the
        // planes were worked out again on reading.
        EXPECT_NEAR(box->volume(), 1.0, 1e-12);  // planes recomputed
        EXPECT_EQ(inner->getChild(1)->getKind(), INCLUSION_NON_CONVEX);
        // This body has no polyhedron. It must come back as an incomplete node and not vanish, or
        // the child indexes would shift.
        EXPECT_FALSE(inner->getChild(1)->isComplete());
    }

    // Everything but the tree, equal to Filled()'s.
    static void ExpectFilledValues(const INCLUSION_3D& inclusion)
    {
        EXPECT_STREQ(inclusion.getName(), "VS1 3D-inclusion");
        EXPECT_STREQ(inclusion.gradeText(), "VS1");
        uint32_t c1 = 0, c2 = 0;
        inclusion.colours(&c1, &c2);
        EXPECT_EQ(c1, 0x04030201u);
        // Filled() sets the first colour alone, so the second still has its default.
        EXPECT_EQ(c2, 0x000000FFu);
        const void* data = nullptr;
        uint32_t size = 0;
        ASSERT_TRUE(inclusion.customData(&data, &size));
        ASSERT_EQ(size, 4u);
        EXPECT_EQ(std::memcmp(data, "\x09\x00\x08\x07", 4), 0);
        EXPECT_EQ(inclusion.placement().shift.y, 2);
        EXPECT_EQ(inclusion.placement().scale, 1.5);
        EXPECT_EQ(inclusion.placement().flags, 3);
        // The spin is a quaternion and holds the sine of half the angle: a turn of 0.5 about z
        // gives sin(0.25).
        EXPECT_DOUBLE_EQ(inclusion.placement().spin.z, std::sin(0.25));
    }
};

}  // namespace

TEST_F(Inclusion3D, NewObjectDefaults)
{
    auto* inclusion = new INCLUSION_3D();
    EXPECT_EQ(inclusion->getType(), 0x0E02);
    EXPECT_EQ(IsInclusion3D(inclusion), 1);
    EXPECT_EQ(IsInclusion3D(nullptr), 0);
    EXPECT_EQ(IsInclusion3D(&FiguresRoot), 0);
    // The object's own type name differs from the registered one, which is looked up by type
    // number at the end of this test.
    EXPECT_STREQ(inclusion->getTypeName(), "OBJECT");
    EXPECT_NE(FindLinkTo(&FiguresRoot, inclusion), nullptr);
    EXPECT_EQ(inclusion->geometry(), nullptr);
    EXPECT_EQ(inclusion->gradeText(), nullptr);
    EXPECT_EQ(inclusion->parts(), nullptr);
    uint32_t c1 = 0, c2 = 0;
    inclusion->colours(&c1, &c2);
    EXPECT_EQ(c1, 0x00FFFF00u);  // bytes 0, 255, 255, 0
    EXPECT_EQ(c2, 0x000000FFu);  // bytes 255, 0, 0, 0
    const BASIS& b = inclusion->placement();
    EXPECT_EQ(b.spin.w, 1);
    EXPECT_EQ(b.scale, 1);
    EXPECT_EQ(b.flags, 0);
    const void* data = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(inclusion->customData(&data, &size));
    EXPECT_FALSE(inclusion->placementApplied());
    inclusion->setPlacementApplied(true);
    EXPECT_TRUE(inclusion->placementApplied());
    EXPECT_STREQ(GetTypeName(INCLUSION_3D_TYPE), "Inclusion");
}

TEST_F(Inclusion3D, CustomDataIsCopiedAndZeroClears)
{
    INCLUSION_3D inclusion;
    unsigned char source[3] = {1, 2, 3};
    inclusion.setCustomData(source, 3);
    // Changing the source after the call proves that the inclusion holds its own bytes.
    source[0] = 77;
    const void* data = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(inclusion.customData(&data, &size));
    EXPECT_NE(data, source);
    EXPECT_EQ(static_cast<const unsigned char*>(data)[0], 1);
    // The size decides: a zero size clears the data even though the pointer is not null.
    inclusion.setCustomData(source, 0);
    EXPECT_FALSE(inclusion.customData(&data, &size));
}

TEST_F(Inclusion3D, RecordRoundTripInMemory)
{
    std::unique_ptr<INCLUSION_3D> source(Filled());
    auto* parts = new INCLUSION_PARTS();
    parts->value = -7;
    parts->setTree(Point(5, 0.125));
    auto part = std::make_unique<INCLUSION_PART>();
    part->position = DEVORU(1, 1, 2);
    part->value = 0.5;
    part->planes = {PLANE(DEVORU(0, 0, 1), -0.25), PLANE(DEVORU(1, 0, 0), 2)};
    parts->parts.push_back(std::move(part));
    // The inclusion takes over the parts from here; the test does not free them.
    source->setParts(parts);

    const Bytes bytes = Record(*source);
    // Header of five sections; the newest (parts) first.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(LoadLE32(bytes.data()), 0x00053256u);
    // One flag byte, the value, the tree's kind and size, the point's 32 bytes and two counts make
    // 53. The single part adds 104, of which 64 are its two planes of four doubles: 157 in total.
    EXPECT_EQ(LoadLE32(bytes.data() + 4), 1 + 4 + 8 + 32 + 4 + 4 + (4 + 32 + 4 + 64u));  // parts
    // A length word of 4 and the 4 data bytes. The grade below follows the same pattern: 4 and the
    // three letters of VS1 make 7.
    EXPECT_EQ(LoadLE32(bytes.data() + 8), 8u);                                        // custom
    EXPECT_EQ(LoadLE32(bytes.data() + 12), 4u);                                       // colour
    EXPECT_EQ(LoadLE32(bytes.data() + 16), 7u);                                       // grade
    // The header word and five sizes take 4 + 5 * 4 = 24 bytes, so the first body, that of the
    // parts, starts here.
    EXPECT_EQ(bytes[24], 1);                                                          // has parts

    INCLUSION_3D copy;
    EXPECT_EQ(ReadInto(copy, bytes), 0);
    ExpectFilledValues(copy);
    ExpectSampleTree(copy.geometry());
    ASSERT_NE(copy.parts(), nullptr);
    EXPECT_EQ(copy.parts()->value, -7);
    ASSERT_NE(AsPointInclusion(copy.parts()->tree()), nullptr);
    ASSERT_EQ(copy.parts()->parts.size(), 1u);
    const INCLUSION_PART& p = *copy.parts()->parts[0];
    EXPECT_EQ(p.position.z, 2);
    EXPECT_EQ(p.value, 0.5);
    ASSERT_EQ(p.planes.size(), 2u);
    EXPECT_EQ(p.planes[0].d, -0.25);
    EXPECT_EQ(p.planes[1].normal.x, 1);

    // Written again: the same bytes, each side loop in its stored order.
    const Bytes again = Record(copy);
    // Comparing bytes covers what the value checks leave out, such as the linked count and the
    // order of the loops.
    EXPECT_EQ(again, bytes);
    INCLUSION_3D third;
    EXPECT_EQ(ReadInto(third, again), 0);
    ExpectFilledValues(third);
    ExpectSampleTree(third.geometry());
}

TEST_F(Inclusion3D, TreeContentLayout)
{
    // A polyhedral node without polyhedron is 8 zero bytes; a point 32.
    Tree empty(MakeConvexInclusion());
    MEMORY_STREAM out(16);
    WriteInclusionTree(empty.get(), out);
    // The eight bytes are a vertex count and a side count, both zero.
    EXPECT_EQ(Bytes(out.data(), out.data() + out.size()), Bytes(8, 0));
    EXPECT_EQ(InclusionTreeSize(empty.get()), 8);
    Tree point(Point(1, 2));
    EXPECT_EQ(InclusionTreeSize(point.get()), 32);

    // A box: 8 + 24 * 8 + 6 sides of 4 + 4 * 4.
    std::unique_ptr<POLYHEDRON> box(MakeBox());
    Tree body(Body(INCLUSION_CONVEX, box.get()));
    EXPECT_EQ(InclusionTreeSize(body.get()), 8 + 192 + 6 * 20);
    MEMORY_STREAM boxOut(16);
    WriteInclusionTree(body.get(), boxOut);
    ASSERT_EQ(boxOut.size(), 320u);
    // The side count follows the vertices: 4 + 8 * 24 = 196.
    EXPECT_EQ(LoadLE32(boxOut.data() + 196), 6u);  // side count
    EXPECT_EQ(LoadLE32(boxOut.data() + 200), 4u);  // m of the first side
    // Its closed loop 0, 3, 2, 1, 0 goes without its first entry, which the
    // reader puts back in front: 3, 2, 1, 0.
    EXPECT_EQ(LoadLE32(boxOut.data() + 204), 3u);
    EXPECT_EQ(LoadLE32(boxOut.data() + 208), 2u);
    EXPECT_EQ(LoadLE32(boxOut.data() + 216), 0u);

    // A group: count, then kind, size and content per child.
    Tree group(MakeInclusionGroup());
    AsInclusionGroup(group.get())->insertChild(Point(1, 2), -1);
    // The count of 4 bytes, the child's kind and size of 8, and the point's three coordinates and
    // size as 32 bytes: 44.
    EXPECT_EQ(InclusionTreeSize(group.get()), 4 + 8 + 32);
    MEMORY_STREAM groupOut(16);
    WriteInclusionTree(group.get(), groupOut);
    EXPECT_EQ(LoadLE32(groupOut.data()), 1u);
    EXPECT_EQ(LoadLE32(groupOut.data() + 4), 1u);
    EXPECT_EQ(LoadLE32(groupOut.data() + 8), 32u);
}

TEST_F(Inclusion3D, OlderRecordWithOnlyGeometryKeepsDefaults)
{
    Bytes point;
    PutF64(point, 1);
    PutF64(point, 2);
    PutF64(point, 3);
    PutF64(point, 0.25);
    INCLUSION_3D inclusion;
    // A header of one section stands for a record that ends with the geometry. Values from the
    // other sections must stay as the constructor set them, which the checks below go through.
    EXPECT_EQ(ReadInto(inclusion, Sections({GeometrySection(INCLUSION_POINT, point)})), 0);
    EXPECT_STREQ(inclusion.getName(), "N");
    EXPECT_EQ(inclusion.gradeText(), nullptr);
    uint32_t c1 = 0;
    // Either colour can be left out by passing null.
    inclusion.colours(&c1, nullptr);
    EXPECT_EQ(c1, 0x00FFFF00u);
    const void* data = nullptr;
    uint32_t size = 0;
    EXPECT_FALSE(inclusion.customData(&data, &size));
    EXPECT_EQ(inclusion.parts(), nullptr);
    DEVORU p(0, 0, 0);
    double radius = 0;
    ASSERT_TRUE(AsPointInclusion(inclusion.geometry())->getPositionAndSize(&p, &radius));
    EXPECT_EQ(p.z, 3);
    EXPECT_EQ(radius, 0.25);
}

TEST_F(Inclusion3D, NewerSectionsArePassedOver)
{
    std::unique_ptr<INCLUSION_3D> source(Filled());
    const Bytes five = Record(*source);
    // Six sections: a sixth of 3 bytes before the five known ones.
    Bytes six;
    // The record is rebuilt piece by piece: a header for six sections, the new size ahead of the
    // five old ones from bytes 4 to 23, then the new body ahead of the old bodies. Size and body
    // must both come first, as the newest section leads in both places.
    PutU32(six, 6u << 16 | SECTION_HEADER_MAGIC);
    PutU32(six, 3);
    six.insert(six.end(), five.begin() + 4, five.begin() + 24);
    six.insert(six.end(), {0xAA, 0xBB, 0xCC});
    six.insert(six.end(), five.begin() + 24, five.end());
    INCLUSION_3D copy;
    // Nothing may be left unread: the three unknown bytes have to be skipped by their announced
    // size, or the known sections would be read three bytes too early.
    EXPECT_EQ(ReadInto(copy, six), 0);
    ExpectFilledValues(copy);
    ExpectSampleTree(copy.geometry());
}

TEST_F(Inclusion3D, TruncatedRecordThrowsAndChangesNothing)
{
    std::unique_ptr<INCLUSION_3D> source(Filled());
    const Bytes bytes = Record(*source);
    std::unique_ptr<INCLUSION_3D> target(Filled());
    IInclusion* tree = target->geometry();
    // The cuts run from the empty record to one byte short of the whole, so they fall inside the
    // header, the size table and the section bodies.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(ReadInto(*target, cut), _ErrorState) << "length " << n;
    }
    ExpectFilledValues(*target);
    // The target started with the same values as the record, so equal values would not reveal a
    // replaced tree. The unchanged pointer does.
    EXPECT_EQ(target->geometry(), tree);
}

TEST_F(Inclusion3D, SectionNotFilledExactlyIsAnError)
{
    std::unique_ptr<INCLUSION_3D> source(Filled());
    Bytes bytes = Record(*source);
    // The colour section announced as 5 bytes.
    StoreLE32(bytes.data() + 12, 5);
    INCLUSION_3D target;
    EXPECT_THROW(ReadInto(target, bytes), _ErrorState);
    // The name is still null after the failed read: no part of the record reaches the object
    // unless the whole of it can be read.
    EXPECT_EQ(target.getName(), nullptr);

    // Sizes far beyond the data: custom data, then the grade text.
    bytes = Record(*source);
    // Without parts that section is a single byte, so the custom data start at 24 + 1 = 25. The
    // offsets written below rest on this.
    ASSERT_EQ(LoadLE32(bytes.data() + 4), 1u);  // no parts
    StoreLE32(bytes.data() + 8, 0x7FFFFFF0u);
    // 0x7FFFFFEC is the announced section size less the 4 bytes of the length word, so the two
    // agree with each other. The reader has to compare them with the bytes that are present,
    // before making room for 2 GB.
    StoreLE32(bytes.data() + 25, 0x7FFFFFECu);
    EXPECT_THROW(ReadInto(target, bytes), _ErrorState);
    bytes = Record(*source);
    StoreLE32(bytes.data() + 16, 0x7FFFFFF0u);
    // The grade text comes after 8 bytes of custom data and 4 of colour: 25 + 8 + 4 = 37.
    StoreLE32(bytes.data() + 25 + 8 + 4, 0x7FFFFFECu);
    EXPECT_THROW(ReadInto(target, bytes), _ErrorState);
    EXPECT_EQ(target.getName(), nullptr);

    // A header word without the magic.
    bytes = Record(*source);
    // Flipping the lowest bit damages the magic and leaves the section count as it was.
    bytes[0] ^= 1;
    EXPECT_THROW(ReadInto(target, bytes), _ErrorState);
}

// Stored trees: what is kept, skipped, dropped or refused.
TEST_F(Inclusion3D, StoredTreeCases)
{
    const std::vector<std::vector<uint32_t>> tetra = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    Bytes unknownChild;  // a group with a child of kind 9, then a point
    PutU32(unknownChild, 2);
    PutU32(unknownChild, 9);
    PutU32(unknownChild, 5);
    // The five bytes mean nothing to the reader; the announced size of 5 is what lets it step over
    // them to the point that follows.
    unknownChild.insert(unknownChild.end(), {1, 2, 3, 4, 5});
    PutU32(unknownChild, INCLUSION_POINT);
    PutU32(unknownChild, 32);
    for (int i = 0; i < 4; ++i)
        PutF64(unknownChild, 1);

    // The five doubles are present, but a point takes 32 bytes, so 8 of the announced 40 are left
    // over. It is the mismatch that counts here, not a lack of data.
    Bytes shortChild;  // a point child announcing 40 bytes
    PutU32(shortChild, 1);
    PutU32(shortChild, INCLUSION_POINT);
    PutU32(shortChild, 40);
    for (int i = 0; i < 5; ++i)
        PutF64(shortChild, 1);

    Bytes hugeCount;  // a group of 2^31 children in 4 bytes
    PutU32(hugeCount, 0x80000000u);

    // A tetrahedron whose vertex 2 has a coordinate that is not finite.
    Bytes nanVertex = PolyhedralContent(4, tetra);
    Bytes infVertex = nanVertex;
    // The offset leads to y of vertex 2: the count, two vertices of 24 bytes and one double.
    // infVertex was copied before this store, so it has just its own bad value, x of vertex 3.
    StoreLEDouble(nanVertex.data() + 4 + 2 * 24 + 8, std::nan(""));
    StoreLEDouble(infVertex.data() + 4 + 3 * 24, -HUGE_VAL);

    struct Case {
        const char* what;
        int kind;
        Bytes content;
        bool throws;
        int nodes;       // nodes of the tree read (0: none)
        int vertices;    // of the polyhedron read, -1 for none
    };
    // Three outcomes are told apart: a body that keeps its node but loses its polyhedron, an
    // unknown root kind that reads as no tree, and damage that throws. Index 0x10000 has to throw
    // because cut to 16 bits it would turn into 0.
    const std::vector<Case> cases = {
        {"tetrahedron", INCLUSION_NON_CONVEX, PolyhedralContent(4, tetra), false, 1, 4},
        {"extra vertices are dropped", INCLUSION_CONVEX, PolyhedralContent(5, tetra), false, 1, 4},
        {"fewer vertices than the loops use", INCLUSION_CONVEX, PolyhedralContent(3, tetra), false, 1, -1},
        {"no polyhedron", INCLUSION_CONVEX, PolyhedralContent(0, {}), false, 1, -1},
        {"unknown child skipped", INCLUSION_GROUP, unknownChild, false, 2, -1},
        {"unknown root kind", 7, Bytes(12, 0), false, 0, -1},
        {"index beyond 16 bits", INCLUSION_CONVEX, PolyhedralContent(4, {{0, 1, 0x10000}}), true, 0, -1},
        {"side of no vertices", INCLUSION_CONVEX, PolyhedralContent(4, {{}}), true, 0, -1},
        {"child not filling its size", INCLUSION_GROUP, shortChild, true, 0, -1},
        {"count beyond the bytes", INCLUSION_GROUP, hugeCount, true, 0, -1},
        {"vertex not finite", INCLUSION_CONVEX, nanVertex, true, 0, -1},
        {"vertex infinite", INCLUSION_CONVEX, infVertex, true, 0, -1},
        {"groups at the depth limit", INCLUSION_GROUP, NestedGroups(INCLUSION_TREE_DEPTH_LIMIT), false,
         INCLUSION_TREE_DEPTH_LIMIT, -1},
        {"groups one level deeper", INCLUSION_GROUP, NestedGroups(INCLUSION_TREE_DEPTH_LIMIT + 1), true, 0, -1},
        {"groups a hundred thousand deep", INCLUSION_GROUP, NestedGroups(100000), true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INCLUSION_3D inclusion;
        const Bytes record = Sections({GeometrySection(c.kind, c.content)});
        if (c.throws) {
            EXPECT_THROW(ReadInto(inclusion, record), _ErrorState);
            // The failed read must leave no partly built tree behind.
            EXPECT_EQ(inclusion.geometry(), nullptr);
            continue;
        }
        EXPECT_EQ(ReadInto(inclusion, record), 0);
        // Called without a visitor, this counts the nodes, the root included, and gives 0 for no
        // tree. The group with the unknown child gives 2: the group and the point.
        EXPECT_EQ(VisitInclusions(inclusion.geometry(), nullptr, nullptr), c.nodes);
        POLYHEDRON* p = nullptr;
        // Groups, missing trees and bodies without a polyhedron all end in the else branch, where
        // the table must say -1.
        if (auto* body = AsPolyhedronInclusion(inclusion.geometry()); body && body->getPolyhedron(&p))
            EXPECT_EQ(p->vertexCount, c.vertices);
        else
            EXPECT_EQ(c.vertices, -1);
    }

    // A tree's stored size larger than its section is refused.
    INCLUSION_3D inclusion;
    // The content has 32 bytes and the tree claims 33, so trusting the claim would read one byte
    // beyond the section.
    EXPECT_THROW(ReadInto(inclusion, Sections({GeometrySection(INCLUSION_POINT, Bytes(32, 0), 33)})),
                 _ErrorState);
}

// Trees are corrected on every read; the geometry's findings are printed.
TEST_F(Inclusion3D, InsideOutGeometryIsStoredBackCorrected)
{
    SetEngineMainThread();
    const vt_test::OutputThreadHere output;
    ClearTerminal();
    // The hooks are global and stay set after the test's objects are gone, so the end of this test
    // has to take them out again.
    InstallInclusionGeometry();
    std::unique_ptr<POLYHEDRON> box(InsideOutBox());
    INCLUSION_3D source;
    source.setName("Dark");
    source.setGeometry(Body(INCLUSION_CONVEX, box.get()));
    auto* parts = new INCLUSION_PARTS();
    parts->setTree(Body(INCLUSION_CONVEX, box.get()));
    source.setParts(parts);

    INCLUSION_3D first;
    EXPECT_EQ(ReadInto(first, Record(source)), 0);
    // The geometry and the tree of the parts are both inside out, yet a single line is expected:
    // the finding is printed once per inclusion.
    EXPECT_EQ(loop_test::TerminalTexts(),
              std::vector<std::string>{"Correction for inclusion Dark or it parts: Negative volume"});
    for (IInclusion* tree : {first.geometry(), first.parts()->tree()}) {
        POLYHEDRON* p = nullptr;
        ASSERT_TRUE(AsPolyhedronInclusion(tree)->getPolyhedron(&p));
        // Volume 8 with a positive sign: the body was turned the right way and not dropped.
        EXPECT_NEAR(p->volume(), 8.0, 1e-12);
    }

    ClearTerminal();
    INCLUSION_3D second;
    EXPECT_EQ(ReadInto(second, Record(first)), 0);
    // A silent second read shows that the first one kept the corrected tree, so its record has
    // nothing left to correct.
    EXPECT_TRUE(loop_test::TerminalTexts().empty());

    // An empty body: the inclusion reads without geometry.
    POLYHEDRON bare(4, 0, 0);
    source.setGeometry(Body(INCLUSION_CONVEX, &bare));
    source.setParts(nullptr);
    INCLUSION_3D third;
    EXPECT_EQ(ReadInto(third, Record(source)), 0);
    EXPECT_EQ(third.geometry(), nullptr);
    EXPECT_EQ(third.pointCloud(), nullptr);
    EXPECT_EQ(loop_test::TerminalTexts(),
              std::vector<std::string>{"Correction for inclusion Dark or it parts: Empty polyhedron"});
    ClearTerminal();
    SetInclusionGeometryHooks(nullptr, nullptr);
}

TEST_F(Inclusion3D, ProjectFileKeepsInclusionsAndPartReferences)
{
    vt_test::TempFolder tmp;
    INCLUSION_3D* first = Filled();
    auto* second = new INCLUSION_3D();
    second->setName("Second");
    auto* parts = new INCLUSION_PARTS();
    // The second inclusion points at the first in two ways, through the linked list and through a
    // part's target; both must be restored.
    parts->linked.push_back(std::make_unique<OBJECT_REF>(first));
    auto part = std::make_unique<INCLUSION_PART>();
    part->target.set(first);
    parts->parts.push_back(std::move(part));
    second->setParts(parts);

    const std::string path = tmp.file("inclusions.mmd");
    ASSERT_TRUE(SaveProject(path.c_str(), 0, 1)) << gPrinted;
    // Emptying the project makes sure that what is found later came from the file. first and
    // second point to deleted objects from here on and must not be used.
    ClearProject();
    DeleteObject(&FiguresRoot);
    ASSERT_EQ(FindLinked(&FiguresRoot, &IsInclusion3D), nullptr);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1) << gPrinted;

    INCLUSION_3D* loadedFirst = nullptr;
    INCLUSION_3D* loadedSecond = nullptr;
    for (OBJECT_LINK* link = FindLinked(&FiguresRoot, &IsInclusion3D); link;
         link = FindNextLinked(&IsInclusion3D, link)) {
        // Telling the two apart by name keeps the test independent of the order in which they were
        // loaded.
        auto* inclusion = static_cast<INCLUSION_3D*>(link->target());
        (std::strcmp(inclusion->getName(), "Second") == 0 ? loadedSecond : loadedFirst) = inclusion;
    }
    ASSERT_NE(loadedFirst, nullptr);
    ASSERT_NE(loadedSecond, nullptr);
    ExpectFilledValues(*loadedFirst);
    ExpectSampleTree(loadedFirst->geometry());
    ASSERT_NE(loadedSecond->parts(), nullptr);
    ASSERT_EQ(loadedSecond->parts()->linked.size(), 1u);
    // The reference has to lead to the newly loaded object itself; an equal copy or the old
    // address would fail here.
    EXPECT_EQ(loadedSecond->parts()->linked[0]->get(), loadedFirst);
    ASSERT_EQ(loadedSecond->parts()->parts.size(), 1u);
    EXPECT_EQ(loadedSecond->parts()->parts[0]->target.get(), loadedFirst);
}

}  // namespace inclusion3d_test
