/*
 * Checks the scene side of the renderer: the array of inclusions, the HDR data attached to a
 * document, and the built-in binary container. Inclusion tests read the position of one mesh
 * vertex to see which placements were applied. HDR tests follow reference counts as environments
 * are exchanged, and read values back from the document's scene. The last test walks the
 * container's table of entries and checks each body against it.
 */
#include "gemrender/Crystal.h"
#include "gemrender/RenderBody.h"
#include "rendering/scene/BuiltInBlob.h"
#include "rendering/scene/HDRData.h"
#include "rendering/scene/InclusionArray.h"
#include "rendering/scene/SceneDoc.h"
#include "gemrender/scene/Scene.h"
#include "radiel/Environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace plugin_test {

using namespace gemrender;

namespace {

// One triangle in the plane z = 0. Vertex 1 lies at x = 1, so after placement its x is 1 plus the
// total shift, which the tests read.
TEXTURED_POLYHEDRON tinyMesh()
{
    TEXTURED_POLYHEDRON m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.bones = {{0, 1, 0, 0}};
    m.sides = {{{0, 1, 2, 0}, {0, 0, 1}, 0}};
    m.textureCoordinates = {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}};
    return m;
}

// An identity placement apart from a shift along x, so composing two of them simply adds the
// shifts.
CONFORM shiftBy(double x)
{
    CONFORM c = IdentityPlacement();
    c.shift = DEVORU(x, 0, 0);
    return c;
}

// Counts how many inclusions are alive.
int liveMeshes(CInclusionArray& a)
{
    // An item counts only if it has a mesh. One made by AddNew has none, although it takes a place
    // in the array.
    int n = 0;
    for (int i = 0; i < a.Count(); ++i)
        n += a.GetAt(i)->GetMesh() != nullptr;
    return n;
}

}  // namespace

TEST(InclusionArrayTest, AddGetAndBounds)
{
    CInclusionArray a;
    EXPECT_EQ(a.IsEnabled(), 0);
    a.SetPlacement(shiftBy(5));
    CInclusion* first = a.AddFromRecord(tinyMesh());
    CInclusion* second = a.AddNew();
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.GetAt(0), first);
    EXPECT_EQ(a.GetAt2(1), second);
    // An index outside the array, at either end, gives null.
    EXPECT_EQ(a.GetAt(a.Count()), nullptr);
    EXPECT_EQ(a.GetAt(-1), nullptr);
    // The record is placed under the array's placement.
    EXPECT_EQ(first->GetPlacedMesh()->vertices[1].x, 6);
    EXPECT_EQ(liveMeshes(a), 1);
}

TEST(InclusionArrayTest, MoveAllComposesPlaceAllKeepsPlacements)
{
    CInclusionArray a;
    CInclusion* inc = a.AddFromRecord(tinyMesh());
    // Both calls compose with the inclusion's own placement: 0 + 1 + 1 = 2.
    a.MoveAll(shiftBy(1));
    a.MoveAll2(shiftBy(1));
    EXPECT_EQ(inc->GetPlacement().shift.x, 2);
    // The array's placement acts on top of the inclusion's own, which stays 2: the vertex ends at
    // 1 + 2 + 10 = 13.
    a.PlaceAll(shiftBy(10));
    EXPECT_EQ(inc->GetPlacement().shift.x, 2);
    EXPECT_EQ(inc->GetPlacedMesh()->vertices[1].x, 13);
}

TEST(InclusionArrayTest, ClearDestroysItemsAndResetsPlacement)
{
    // Clearing twice and refilling must not leak (checked under ASan).
    CInclusionArray a;
    a.SetPlacement(shiftBy(3));
    for (int round = 0; round < 2; ++round) {
        a.AddFromRecord(tinyMesh());
        a.AddNew();
        a.Clear();
        EXPECT_EQ(a.Count(), 0);
        // Clear also resets the shift of 3 that was set before the loop, so the second round fills
        // an array with no shift.
        EXPECT_EQ(a.Placement().shift.x, 0);
    }
}

namespace {

// A document without the HDR library.
class Document : public CSceneDoc {
public:
    // The base class is constructed before the members, so GetScene can already be called for
    // scene.
    Document() : CSceneDoc(nullptr), scene(GetScene()) {}
    Scene* scene;
};

}  // namespace

TEST(HDRDataTest, ConstructionAndValues)
{
    Document doc;
    CHDRData data(&doc, Radiel());
    EXPECT_EQ(data.GetVersion(), 31);
    EXPECT_EQ(data.GetKind(), 1);
    EXPECT_EQ(data.GetFlag(), 1);
    EXPECT_EQ(data.ValueC(), 1.0);
    ASSERT_NE(data.GetHDRExData(), nullptr);
    // The data holds the one and only reference to this object.
    EXPECT_EQ(dynamic_cast<qvl::SmartObject*>(data.GetHDRExData())->count, 1);
    EXPECT_EQ(data.GetViewA()->scale, 1.0);
    EXPECT_EQ(data.GetEnvironment(), nullptr);
    data.SetValueB(42);  // no environment: only stored
    EXPECT_EQ(data.GetValueB(), 42);
    EXPECT_EQ(data.GetPolyhedron(), nullptr);  // no stone
    EXPECT_EQ(data.GetStereoMode(), 0);
}

TEST(HDRDataTest, EnvironmentIsCountedAttachedAndDetached)
{
    Document doc;
    auto* first = new EnvironmentImpl();
    auto* second = new EnvironmentImpl();
    // Keeps the first environment alive after the data lets go of it, so that its count and source
    // can still be examined.
    qvl::SmartPtr<EnvironmentImpl> keepFirst(first);
    {
        CHDRData data(&doc, Radiel());
        data.SetEnvironment(first);
        // One reference from keepFirst and one from the data.
        EXPECT_EQ(first->count, 2);
        EXPECT_EQ(first->GetIlluminationSource(), &doc);
        // With an environment attached, the value is passed on as the focus distance of its
        // panorama options.
        data.SetValueB(250);
        EXPECT_EQ(first->GetPanoramaOptions()->GetFocusDistance(), 250);

        data.SetEnvironment(second);  // count 0 handed over: kept alive by the data
        EXPECT_EQ(first->count, 1);
        EXPECT_EQ(first->GetIlluminationSource(), nullptr);
        EXPECT_EQ(second->count, 1);
        EXPECT_EQ(data.GetEnvironment(), second);
        // The data holds the only reference. Releasing the old pointer before taking the new one
        // would bring the count to 0 and destroy the object being set.
        data.SetEnvironment(second);  // the same one again stays alive
        EXPECT_EQ(second->count, 1);
    }
    // The data released the second environment on destruction (ASan).
    EXPECT_EQ(first->count, 1);
}

TEST(HDRDataTest, StoneAndCameraComeFromTheDocumentScene)
{
    Document doc;
    gemrender::POLYHEDRON cube(0, 0, 0);
    CIsotropicCrystal diamond;
    RenderBody body(IdentityPlacement(), &cube, &diamond);
    // The scene is given pointers to locals of this test. The body in turn was built from cube and
    // diamond, which are declared before it and so destroyed after it.
    doc.scene->SetRenderBody(&body);
    Camera camera{500, 0.02, 2};
    doc.scene->SetCamera(&camera);
    CHDRData data(&doc, nullptr);
    EXPECT_EQ(data.GetHDRExData(), nullptr);
    // The addresses are compared: the data hands out the body's current polyhedron itself and not
    // a copy.
    EXPECT_EQ(data.GetPolyhedron(), &body.Current());
    EXPECT_EQ(data.CallCrystalOperation(), diamond.GetRefractiveIndex(0, true));
    EXPECT_EQ(data.GetStereoMode(), 2);
    EXPECT_EQ(data.GetCameraShift(), CameraShift(camera));
}

namespace {

// Puts a little-endian number together byte by byte, so neither alignment nor the host's byte
// order matters. Each byte is widened first, since shifting a promoted int by 24 could reach the
// sign bit.
uint32_t u32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Copies the bytes because p need not be aligned for a double. The value is taken in the host's
// byte order, and 8 bytes must be readable.
double f64(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

}  // namespace

TEST(BuiltInBlobTest, DefaultContainerLayout)
{
    std::size_t size = 0;
    const unsigned char* data = nullptr;
    ASSERT_TRUE(FindBuiltInBlob(1, size, data));
    ASSERT_NE(data, nullptr);
    // Makes sure that the header read below lies within the blob.
    ASSERT_GE(size, 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 8), "TITLE 02");
    const uint32_t count = u32(data + 8);
    // The loop uses i as an index into the six types, so a different count has to end the test
    // here.
    ASSERT_EQ(count, 6u);
    const uint32_t types[6] = {0x2703, 0x2706, 0x2709, 0x2704, 0x2713, 0x2715};
    // The header takes 16 bytes and each table entry another 16, so the first body starts at 16 +
    // 16 * 6 = 112. Bodies follow one another without gaps, which is why the offset grows by each
    // length.
    std::size_t expectedOffset = 16 + 16 * count;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* e = data + 16 + 16 * i;
        // Within an entry the offset is at byte 0, the type at 8 and the length at 12.
        const uint32_t offset = u32(e), type = u32(e + 8), length = u32(e + 12);
        EXPECT_EQ(type, types[i]);
        EXPECT_EQ(offset, expectedOffset) << i;
        // Must hold before the body is copied, or the string would read past the end.
        ASSERT_LE(std::size_t(offset) + length, size) << i;
        const std::string body(reinterpret_cast<const char*>(data + offset), length);
        switch (type) {
        case 0x2703:
            // rfind with position 0 matches only at the start, so this is a prefix test.
            EXPECT_EQ(body.rfind("lighting 4\n", 0), 0u);
            EXPECT_NE(body.find(" 1.600000 10 75.000000 605.000000 "), std::string::npos);
            break;
        case 0x2706:
            // An 8-character tag and three doubles: 8 + 3 * 8 = 32 bytes.
            ASSERT_EQ(length, 32u);
            EXPECT_EQ(body.substr(0, 8), "Obsrver0");
            EXPECT_EQ(f64(data + offset + 8), 150.0);
            EXPECT_EQ(f64(data + offset + 16), 7.121102);
            EXPECT_EQ(f64(data + offset + 24), 600.0);
            break;
        case 0x2709: EXPECT_EQ(body.rfind("CRYST", 0), 0u); break;
        case 0x2704: EXPECT_EQ(body.substr(0, 8), "Simulat2"); break;
        case 0x2713: EXPECT_NE(body.find("version=\"10\""), std::string::npos); break;
        case 0x2715:
            ASSERT_EQ(length, 20u);
            EXPECT_EQ(u32(data + offset), 2u);
            EXPECT_EQ(body.substr(16, 3), "IOE");
            break;
        }
        expectedOffset += length;
    }
    // The last body ends exactly at the end of the blob, with no bytes left over.
    EXPECT_EQ(expectedOffset, size);

    for (uint32_t id : {0u, 2u, 0xFFFFFFFFu}) {
        // Both outputs start with other values, so the checks show that a failed lookup clears
        // them.
        std::size_t s = 7;
        const unsigned char* d = data;
        EXPECT_FALSE(FindBuiltInBlob(id, s, d));
        EXPECT_EQ(s, 0u);
        EXPECT_EQ(d, nullptr);
    }
}

}  // namespace plugin_test
