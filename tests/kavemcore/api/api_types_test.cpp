// The API value types and the filling of geometric models, as a host
// program sees them.

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemTypes.h"
#include "api/ModelFill.h"
#include "mainlib/EventLog.h"
#include "mainlib/Bitmap8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <type_traits>

namespace {

using Kavem::GeometricModel;
using Kavem::PHBone;
using Kavem::PHSide;
using Kavem::PHStructure;

TEST(ApiString, EmptyBeforeInitAndStableOnOwnText)
{
    Kavem::String text;
    const char* empty = text;
    // Converting a String that was never initialised must give a readable empty text, not a null
    // pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");

    text.initFrom("Model 7");
    // The source is the string's own buffer. An initFrom that freed or cleared the old text before
    // copying would lose it.
    text.initFrom(static_cast<const char*>(text));
    EXPECT_STREQ(static_cast<const char*>(text), "Model 7");

    // A null source is allowed and resets the string to empty.
    text.initFrom(nullptr);
    EXPECT_STREQ(static_cast<const char*>(text), "");

    // Checked when the file is compiled: code that copies one of these types by value must not
    // build.
    static_assert(!std::is_copy_constructible_v<Kavem::String>);
    static_assert(!std::is_copy_assignable_v<Kavem::String>);
    static_assert(!std::is_copy_constructible_v<Kavem::ContourSet>);
}

// Builds a side facing +z. The offset lands in plane.d, which the tests read back to tell sides
// apart.
PHSide MakeSide(double offset, std::initializer_list<int32_t> indices)
{
    PHSide side;
    side.plane = PLANE(DEVORU(0, 0, 1), offset);
    side.vertices.assign(indices);
    return side;
}

TEST(ApiPHSide, SelfAssignmentKeepsPlaneAndIndices)
{
    PHSide side = MakeSide(-2.5, {3, 5, 9, 11});
    PHSide& alias = side;
    // Source and target are one object here, so an assignment that emptied the target first would
    // lose all four indices.
    side = alias;
    EXPECT_EQ(side.plane.normal.z, 1.0);
    EXPECT_EQ(side.plane.d, -2.5);
    EXPECT_EQ(side.vertices, (std::vector<int32_t>{3, 5, 9, 11}));
}

// The target goes from two indices to five and back to two. Comparing whole vectors also catches
// stale indices left over after shrinking.
TEST(ApiPHSide, AssignmentIntoShorterAndLongerStorage)
{
    PHSide longer = MakeSide(1, {1, 2, 3, 4, 5});
    PHSide shorter = MakeSide(2, {7, 8});
    PHSide target = shorter;
    target = longer;
    EXPECT_EQ(target.vertices, longer.vertices);
    EXPECT_EQ(target.plane.d, 1.0);
    target = shorter;
    EXPECT_EQ(target.vertices, shorter.vertices);
    EXPECT_EQ(target.plane.d, 2.0);
}

// A small structure with known contents: three vertices, one bone from vertex 0 to vertex 2
// between sides 0 and 1, and two sides running round the same triangle in opposite orders.
PHStructure MakeStructure()
{
    PHStructure s;
    s.vertices = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)};
    PHBone bone;
    bone.side0 = 0;
    bone.side1 = 1;
    bone.vertex0 = 0;
    bone.vertex1 = 2;
    s.bones.push_back(bone);
    s.sides.push_back(MakeSide(0.5, {0, 1, 2}));
    s.sides.push_back(MakeSide(-0.5, {2, 1, 0}));
    return s;
}

// Compares values exactly, which suits plain copies. A size mismatch ends this helper before it
// indexes out of range, but the calling test goes on. For the planes only d is compared, not the
// normal.
void ExpectSameStructure(const PHStructure& a, const PHStructure& b)
{
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_EQ(a.vertices[i].x, b.vertices[i].x);
        EXPECT_EQ(a.vertices[i].y, b.vertices[i].y);
        EXPECT_EQ(a.vertices[i].z, b.vertices[i].z);
    }
    ASSERT_EQ(a.bones.size(), b.bones.size());
    for (size_t i = 0; i < a.bones.size(); ++i) {
        EXPECT_EQ(a.bones[i].side0, b.bones[i].side0);
        EXPECT_EQ(a.bones[i].side1, b.bones[i].side1);
        EXPECT_EQ(a.bones[i].vertex0, b.bones[i].vertex0);
        EXPECT_EQ(a.bones[i].vertex1, b.bones[i].vertex1);
    }
    ASSERT_EQ(a.sides.size(), b.sides.size());
    for (size_t i = 0; i < a.sides.size(); ++i) {
        EXPECT_EQ(a.sides[i].plane.d, b.sides[i].plane.d);
        EXPECT_EQ(a.sides[i].vertices, b.sides[i].vertices);
    }
}

TEST(ApiStructures, PHStructureCopiesAndAssigns)
{
    const PHStructure source = MakeStructure();
    PHStructure copy(source);
    ExpectSameStructure(copy, source);

    PHStructure assigned;
    // The target starts with a longer side of its own, so the assignment must replace the old
    // contents rather than add to them.
    assigned.sides.push_back(MakeSide(9, {1, 2, 3, 4, 5, 6}));
    assigned = source;
    ExpectSameStructure(assigned, source);

    // The copy is deep: changing it leaves the source alone.
    copy.sides[0].vertices[0] = 42;
    EXPECT_EQ(source.sides[0].vertices[0], 0);

    // Self-assignment again, now of the whole structure with its nested index vectors.
    PHStructure& alias = assigned;
    assigned = alias;
    ExpectSameStructure(assigned, source);
}

TEST(ApiStructures, GeometricModelStartsAsIdentityAndCopiesPlacement)
{
    const GeometricModel fresh;
    EXPECT_TRUE(fresh.vertices.empty() && fresh.bones.empty() && fresh.sides.empty());
    // An untouched model has to leave points where they are: identity matrix, zero shift, and
    // colour 0.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(fresh.transform.m[i][j], i == j ? 1.0 : 0.0);
    EXPECT_EQ(fresh.shift.x, 0.0);
    EXPECT_EQ(fresh.shift.y, 0.0);
    EXPECT_EQ(fresh.shift.z, 0.0);
    EXPECT_EQ(fresh.colour, 0u);

    GeometricModel source;
    // Assigns through the base class, so only vertices, bones and sides change; transform, shift
    // and colour are set separately below.
    static_cast<PHStructure&>(source) = MakeStructure();
    // The arguments run row by row: the second one, -2, is read back as m[0][1] and the fourth, 2,
    // as m[1][0].
    source.transform = MATRIX(0, -2, 0, 2, 0, 0, 0, 0, 2);
    source.shift = DEVORU(1, 2, 3);
    source.colour = 0x0A141E;

    GeometricModel copy(source);
    ExpectSameStructure(copy, source);
    EXPECT_EQ(copy.transform.m[0][1], -2.0);
    EXPECT_EQ(copy.shift.z, 3.0);
    EXPECT_EQ(copy.colour, 0x0A141Eu);

    GeometricModel assigned;
    assigned = source;
    ExpectSameStructure(assigned, source);
    EXPECT_EQ(assigned.transform.m[1][0], 2.0);
    EXPECT_EQ(assigned.shift.y, 2.0);
    EXPECT_EQ(assigned.colour, 0x0A141Eu);
}

TEST(ApiValues, PointBoneAndStoneCopies)
{
    Kavem::Point p;
    // The arrow reaches the point's own coordinates: what is written through it is read back below
    // with a plain dot.
    p->x = 1.5;
    p->y = -2;
    p->z = 3;
    Kavem::Point q(p);
    EXPECT_EQ(q.x, 1.5);
    Kavem::Point r;
    r = p;
    EXPECT_EQ(r.y, -2.0);
    EXPECT_EQ(r.z, 3.0);

    // The order is side0, side1, vertex0, vertex1, so the last value, 7, is vertex1. POLY_BONE in
    // the fill test lists its vertices first.
    PHBone a{1, 2, 4, 7};
    PHBone b{0, 0, 0, 0};
    b = a;
    EXPECT_EQ(b.side0, 1);
    EXPECT_EQ(b.vertex1, 7);

    Kavem::RealStone s{5};
    Kavem::RealStone t{0};
    t = s;
    EXPECT_EQ(t.value, 5);
}

// A two-sided flat polyhedron: one triangle 3, 5, 9 seen from both sides,
// its first bone stored as vertex0 4, vertex1 7, side0 1, side1 2.
TEST(ApiModelFill, FillsVerticesSidesAndBonesByName)
{
    // Ten vertices with two sides and two bones; the sizes checked after the fill are these.
    POLYHEDRON polyhedron(10, 2, 2);
    for (int i = 0; i < 10; ++i)
        polyhedron.vertices[i] = DEVORU(i, 2.0 * i, 0);
    // A loop is stored closed, with its first index repeated at the end: four entries for three
    // corners. The fill must drop the repeat and give 3, 5, 9.
    static uint16_t front[] = {3, 5, 9, 3};
    static uint16_t back[] = {9, 5, 3, 9};
    polyhedron.sides[0].loop = new uint16_t[4];
    std::memcpy(polyhedron.sides[0].loop, front, sizeof front);
    polyhedron.sides[0].plane = PLANE(DEVORU(0, 0, 1), 0);
    polyhedron.sides[1].loop = new uint16_t[4];
    std::memcpy(polyhedron.sides[1].loop, back, sizeof back);
    polyhedron.sides[1].plane = PLANE(DEVORU(0, 0, -1), 0);
    // Four different numbers, so a mix-up of vertices and sides would show. They need not fit the
    // triangles, as the fill copies them as they are.
    polyhedron.bones[0] = POLY_BONE{4, 7, 1, 2};
    polyhedron.bones[1] = POLY_BONE{3, 5, 0, 1};

    GeometricModel model;
    // Old contents that the fill has to replace: afterwards there must be two sides, not three,
    // and no trace of the seven indices.
    model.sides.push_back(MakeSide(0, {1, 1, 1, 1, 1, 1, 1}));
    model.colour = 0x123456;
    Kavem::FillModelGeometry(model, polyhedron);

    ASSERT_EQ(model.vertices.size(), 10u);
    // Vertex 9 was placed at y = 2 * 9 = 18.
    EXPECT_EQ(model.vertices[9].y, 18.0);
    ASSERT_EQ(model.sides.size(), 2u);
    EXPECT_EQ(model.sides[0].vertices, (std::vector<int32_t>{3, 5, 9}));
    EXPECT_EQ(model.sides[1].vertices, (std::vector<int32_t>{9, 5, 3}));
    EXPECT_EQ(model.sides[1].plane.normal.z, -1.0);
    ASSERT_EQ(model.bones.size(), 2u);
    const PHBone& bone = model.bones[0];
    EXPECT_EQ(bone.side0, 1);
    EXPECT_EQ(bone.side1, 2);
    EXPECT_EQ(bone.vertex0, 4);
    EXPECT_EQ(bone.vertex1, 7);
    EXPECT_EQ(model.colour, 0x123456u);  // filling the geometry keeps the colour

    Kavem::ClearModelGeometry(model);
    EXPECT_TRUE(model.vertices.empty() && model.bones.empty() && model.sides.empty());
}

TEST(ApiModelFill, PlacementGivesScaledRotationAndShift)
{
    GeometricModel model;
    // A quarter turn about z, scale 2.
    const CONFORM placement(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(1, -1, 4), 2.0);
    Kavem::SetModelPlacement(model, placement);
    // Applies the matrix alone. The quarter turn takes x to y and the scale doubles it, giving (0,
    // 2, 0); the shift stays in its own field and does not enter.
    const DEVORU image = model.transform | DEVORU(1, 0, 0);
    // A tolerance is needed because the cosine of M_PI / 2 does not come out as exactly zero.
    EXPECT_NEAR(image.x, 0.0, 1e-12);
    EXPECT_NEAR(image.y, 2.0, 1e-12);
    EXPECT_NEAR(image.z, 0.0, 1e-12);
    EXPECT_EQ(model.shift.z, 4.0);
}

TEST(ApiModelFill, PaletteEntryBytesGiveRedLowColour)
{
    const unsigned char entry[3] = {10, 20, 30};
    // The first byte goes highest: 10 is 0x0A, 20 is 0x14 and 30 is 0x1E, which makes 0x0A141E.
    EXPECT_EQ(Kavem::PaletteEntryColour(entry), 0x0A141Eu);
    const unsigned char white[3] = {255, 255, 255};
    EXPECT_EQ(Kavem::PaletteEntryColour(white), 0xFFFFFFu);

    // The engine palette's entries, blue, green, red, come out red-low.
    for (int i = 0; i < 256; ++i) {
        const unsigned char* e = ENGINE_PALETTE[i];
        EXPECT_EQ(Kavem::PaletteIndexColour(i), static_cast<uint32_t>(e[2] | e[1] << 8 | e[0] << 16)) << i;
    }
    // An index past the table wraps round: 263 gives the colour of entry 7.
    EXPECT_EQ(Kavem::PaletteIndexColour(256 + 7), Kavem::PaletteIndexColour(7));
}

}  // namespace

// The engine's start-up, run when the library loaded, opened the event log.
TEST(EngineStartup, TheEventLogBeginsWithTheStartUpEvent)
{
    // An unset and an empty TMPDIR both fall back to /tmp.
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/startup-events.txt";
    ASSERT_GE(GetEventCount(), 1);
    ASSERT_EQ(WriteEventList(path.c_str(), EVENT_LIST_FILE_TYPE), 0);
    // Opened as binary so that the carriage return looked for below reaches the test on platforms
    // that translate line ends.
    std::ifstream in(path, std::ios::binary);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(first.rfind("All event count ", 0), 0u) << first;
    // getline strips the line feed but leaves the carriage return, so finding it right after the
    // text shows that nothing else follows the event.
    EXPECT_NE(second.find(") In the beginning...\r"), std::string::npos) << second;
}
