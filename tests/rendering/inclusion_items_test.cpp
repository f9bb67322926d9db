// The inclusion record's item contents: images (raw and JPEG), meshes,
// materials, contours, the four item kinds and hostile data inside them.
#include "gemrender/FacetOptics.h"
#include "gemrender/Polyhedron.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/VitrelStreamLt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace rendering;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs write on a stream over an empty memory file and returns the bytes it produced. The second
// stream argument is 1 for writing and 0 for reading throughout these tests.
Bytes writtenBy(const std::function<void(IWriteStream*)>& write)
{
    CMemFile file;
    CVitrelStreamLt s(file, 1);
    write(&s);
    return file.bytes();
}

uint32_t u32At(const Bytes& b, size_t at)
{
    // memcpy is used because a field may start at any address, and a cast pointer could be
    // misaligned. There is no bounds check, so at + 4 must not pass the end of the bytes.
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

void setU32(Bytes& b, size_t at, uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// The sizes in a section's directory.
std::vector<uint32_t> directorySizes(const Bytes& section)
{
    // The word at 12 holds the number of blocks, and 8-byte entries follow from 16 with the size
    // in their second word. Block 0 therefore starts at 16 + 8 x count: at 24 for one block and at
    // 40 for three.
    std::vector<uint32_t> sizes;
    for (uint32_t i = 0; i < u32At(section, 12); ++i)
        sizes.push_back(u32At(section, 16 + 8 * i + 4));
    return sizes;
}

// A tetrahedron: 4 vertices, 6 bones, 4 triangles.
TEXTURED_POLYHEDRON tetrahedron(bool uv)
{
    TEXTURED_POLYHEDRON m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int loops[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    for (int k = 0; k < 4; ++k) {
        InclusionSide s;
        // The loop repeats its first vertex at the end, so a triangle has four entries.
        s.loop = {loops[k][0], loops[k][1], loops[k][2], loops[k][0]};
        // Normals and offsets are marker values that differ from side to side, not the real planes
        // of the faces. They only have to come back unchanged.
        s.normal = DEVORU(k, 1, 0);
        s.offset = 0.5 * k;
        m.sides.push_back(s);
        std::vector<std::pair<float, float>> tc;
        // There is one coordinate pair per loop entry. i % 3 gives the closing entry the pair of
        // the first corner, as a reader that closes the loop again has to do.
        for (int i = 0; i < 4; ++i)
            tc.emplace_back(uv ? 0.25f * float(loops[k][i % 3]) : 0.0f, uv ? float(k) : 0.0f);
        m.textureCoordinates.push_back(tc);
    }
    // Each bone holds its two vertices and then the two sides that meet there. Vertices 0 and 1,
    // for example, are joined in sides 0 and 1.
    m.bones = {{0, 1, 0, 1}, {1, 2, 0, 3}, {2, 0, 0, 2}, {0, 3, 1, 2}, {1, 3, 1, 3}, {2, 3, 2, 3}};
    m.flags = uv ? 1 : 0;
    return m;
}

template <class Reader>
bool readBack(const Bytes& bytes, Reader read)
{
    // The file and the stream live only during this call, so read must leave its result in an
    // object of the caller.
    CMemFile file(bytes);
    CVitrelStreamLt s(file, 0);
    return read(&s);
}

// ---- Images --------------------------------------------------------------

TEST(InclusionImage, PixelConversions)
{
    struct Case {
        Bytes from;
        uint32_t fromKind, toKind;
        Bytes to;
    };
    // Kinds 1, 2 and 3 are grey, RGB and RGBA. Grey is the plain average: 10 + 20 + 31 = 61, and a
    // third of that gives 20. The last case sums to 765, which would go wrong in an 8-bit sum.
    // Alpha is ignored on the way to grey and set to 255 when it is added.
    const Case cases[] = {
        {{10, 20, 31}, 2, 1, {20}},
        {{10, 20, 31, 7}, 3, 1, {20}},
        {{9}, 1, 2, {9, 9, 9}},
        {{9}, 1, 3, {9, 9, 9, 255}},
        {{1, 2, 3}, 2, 3, {1, 2, 3, 255}},
        {{1, 2, 3, 4}, 3, 2, {1, 2, 3}},
        {{255, 255, 255}, 2, 1, {255}},
    };
    for (const Case& c : cases) {
        Bytes out(c.to.size());
        CInclusionImage::ConvertPixel(c.from.data(), c.fromKind, out.data(), c.toKind);
        EXPECT_EQ(out, c.to) << c.fromKind << "->" << c.toKind;
    }
}

TEST(InclusionImage, SetAndGetPixelsWithRowsAndAlignment)
{
    // Two rows of 3 RGBA pixels with 4 bytes of row padding, stored grey
    // bottom-up.
    Bytes src(2 * 16, 0);
    for (int x = 0; x < 3; ++x) {
        // The temporary Bytes lives until the end of the full expression, so its data is still
        // valid while memcpy reads it. Alpha is 0 here, which must not change the grey result.
        std::memcpy(&src[size_t(x) * 4], Bytes{30, 30, 30, 0}.data(), 4);
        std::memcpy(&src[16 + size_t(x) * 4], Bytes{90, 90, 90, 0}.data(), 4);
    }
    CInclusionImage image;
    // The last argument reverses the rows: the source starts with the row of 30s, but the row of
    // 90s is stored first.
    ASSERT_TRUE(image.SetPixels(src.data(), 3, 2, 3, 16, CInclusionImage::kRawGrey, true));
    EXPECT_EQ(image.pixels, (Bytes{90, 90, 90, 30, 30, 30}));
    EXPECT_TRUE(image.IsValid());

    // The 0xEE filling makes it visible if GetPixels writes to the 3 padding bytes at the end of
    // each row.
    Bytes rgb(2 * 12, 0xEE);  // rows of 9 bytes aligned to 4: 12
    ASSERT_TRUE(image.GetPixels(rgb.data(), rgb.size(), 2, 4));
    EXPECT_EQ(rgb[0], 90);
    EXPECT_EQ(rgb[9], 0xEE) << "padding untouched";
    EXPECT_EQ(rgb[12], 30);
    // 23 bytes would still hold all the pixels, as the last row ends at byte 21. The padding of
    // the last row counts as part of the required size nevertheless.
    EXPECT_FALSE(image.GetPixels(rgb.data(), rgb.size() - 1, 2, 4)) << "buffer one byte short";
    EXPECT_FALSE(image.GetPixels(rgb.data(), rgb.size(), 2, 0));
    EXPECT_FALSE(image.GetPixelsWithStride(rgb.data(), rgb.size(), 2, 8)) << "stride below the row";

    // Valid storage types run from 1 to 5, so these are the nearest values on either side. The
    // image was valid before, which lets the next check show that a refused set clears it.
    for (uint32_t storage : {0u, 6u})
        EXPECT_FALSE(image.SetPixels(src.data(), 3, 2, 3, 16, storage, false));
    EXPECT_FALSE(image.IsValid()) << "a failed set leaves the image reset";
    EXPECT_FALSE(image.SetPixels(nullptr, 3, 2, 3, 16, 1, false));
    // Five RGBA pixels need 20 bytes, more than the stride of 16.
    EXPECT_FALSE(image.SetPixels(src.data(), 5, 2, 3, 16, 1, false)) << "rows shorter than the width";
}

TEST(InclusionImage, RawRgbSectionLayoutAndRoundTrip)
{
    const Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    CInclusionImage image;
    ASSERT_TRUE(image.SetPixels(px.data(), 3, 2, 2, 9, CInclusionImage::kRawRgb, false));
    const Bytes section = writtenBy([&](IWriteStream* s) { image.WriteSection(s); });
    // The block has 28 bytes of fields up to and including the length, then the 4-byte pixel kind,
    // then 18 bytes of pixels: 50 in all. The 24 bytes before it are the section header and one
    // directory entry.
    EXPECT_EQ(directorySizes(section), std::vector<uint32_t>{50});
    EXPECT_EQ(section.size(), 50u + 24u);
    // The length covers the pixel kind as well as the pixels: 4 + 3 x 2 x 3 = 22.
    EXPECT_EQ(u32At(section, 24 + 24), 22u) << "length";
    EXPECT_EQ(u32At(section, 24 + 28), 2u) << "pixel kind";
    EXPECT_EQ(Bytes(section.begin() + 24 + 32, section.end()), px);

    CInclusionImage back;
    EXPECT_TRUE(readBack(section, [&](IReadStream* s) { return back.ReadSection(s); }));
    EXPECT_EQ(back.pixels, px);
    EXPECT_EQ(back.storageType, 2u);

    // A length that does not match width x height x 3 + 4 fails and leaves
    // the image empty.
    Bytes bad = section;
    // back still holds the image from the good read, so finding it empty afterwards shows that a
    // failed read leaves no old pixels behind.
    setU32(bad, 24 + 24, 21);
    EXPECT_FALSE(readBack(bad, [&](IReadStream* s) { return back.ReadSection(s); }));
    EXPECT_FALSE(back.IsValid());
    EXPECT_TRUE(back.pixels.empty());
    // A storage type outside 1-5, and a length of 0.
    for (auto [at, value] : {std::pair<size_t, uint32_t>{24 + 8, 6}, {24 + 24, 0}}) {
        Bytes b = section;
        setU32(b, at, value);
        EXPECT_FALSE(readBack(b, [&](IReadStream* s) { return back.ReadSection(s); })) << at;
    }
}

TEST(InclusionImage, JpegImagesAreCompressedOnceAndCheckedOnRead)
{
    Bytes px(16 * 8 * 3);
    // The values climb by 5 and wrap at 256, which gives sharp jumps. JPEG loses some of that
    // detail, so the decoded pixels differ from the originals and a second compression gives other
    // bytes.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i * 5);
    CInclusionImage image;
    ASSERT_TRUE(image.SetPixels(px.data(), 16, 8, 2, 48, CInclusionImage::kJpegColour, false));
    const Bytes first = writtenBy([&](IWriteStream* s) { image.WriteSection(s); });
    // Writing the section has filled the compressed bytes; SetPixels alone was the only step
    // before it.
    ASSERT_FALSE(image.Compressed().empty());
    // The block is the JPEG data plus the 28 bytes of fields. Compared with a raw image, the
    // separate pixel kind is absent.
    EXPECT_EQ(directorySizes(first), std::vector<uint32_t>{uint32_t(image.Compressed().size()) + 28});

    // Read back and written again: the stored JPEG bytes, not a new
    // compression of the decoded pixels.
    CInclusionImage back;
    ASSERT_TRUE(readBack(first, [&](IReadStream* s) { return back.ReadSection(s); }));
    EXPECT_EQ(back.pixelKind, 2u);
    EXPECT_EQ(back.pixels.size(), px.size());
    const Bytes again = writtenBy([&](IWriteStream* s) { back.WriteSection(s); });
    EXPECT_EQ(again, first);
    // The copy is compressed, so back keeps the stored bytes to compare with. The difference
    // proves that the equality above comes from reusing the stored JPEG and not from a compression
    // that happens to repeat itself.
    CInclusionImage recompressed = back;
    ASSERT_TRUE(recompressed.Compress());
    EXPECT_NE(recompressed.Compressed(), back.Compressed()) << "a second compression would differ";

    // The same JPEG stored as grey: its 3 components fail the read.
    Bytes grey = first;
    // Offset 8 in the block holds the storage type and offset 0 the width. Only the field is
    // changed; the JPEG data stays intact, so the failure comes from the comparison of the two.
    setU32(grey, 24 + 8, CInclusionImage::kJpegGrey);
    EXPECT_FALSE(readBack(grey, [&](IReadStream* s) { return back.ReadSection(s); }));
    EXPECT_FALSE(back.IsValid());
    // A stored width other than the JPEG's fails as well.
    Bytes wide = first;
    setU32(wide, 24 + 0, 17);
    EXPECT_FALSE(readBack(wide, [&](IReadStream* s) { return back.ReadSection(s); }));
}

// ---- Meshes, materials, contours -------------------------------------------

TEST(InclusionMeshSection, SizesAndRoundTrip)
{
    for (bool uv : {false, true}) {
        const TEXTURED_POLYHEDRON mesh = tetrahedron(uv);
        const Bytes section = writtenBy([&](IWriteStream* s) { WriteMeshSection(s, mesh); });
        // Without coordinates the block has 16 bytes for flags and counts, 4 x 24 for vertices, 6
        // x 16 for bones and 4 x 48 for sides, together 400. With them each of the 12 triangle
        // corners adds two floats, 96 bytes more.
        EXPECT_EQ(directorySizes(section), std::vector<uint32_t>{uv ? 496u : 400u});
        EXPECT_EQ(section.size(), uv ? 520u : 424u);
        // The size function counts the 24 bytes of header and directory too, so it can be compared
        // with the whole section.
        EXPECT_EQ(MeshSectionSize(mesh), int(section.size()));
        TEXTURED_POLYHEDRON back;
        ASSERT_TRUE(readBack(section, [&](IReadStream* s) { return ReadMeshSection(s, back); }));
        EXPECT_EQ(back.vertices.size(), 4u);
        EXPECT_EQ(back.bones, mesh.bones);
        ASSERT_EQ(back.sides.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            // The closing vertex is not stored: a triangle takes three indexes in the file, and
            // the reader appends the first one again.
            EXPECT_EQ(back.sides[k].loop, mesh.sides[k].loop) << "closed again";
            EXPECT_EQ(back.sides[k].offset, mesh.sides[k].offset);
            EXPECT_EQ(back.textureCoordinates[k], mesh.textureCoordinates[k]);
        }
    }
}

TEST(InclusionMeshSection, HostileCountsAndIndexesFailWithoutAllocating)
{
    const Bytes good = writtenBy([&](IWriteStream* s) { WriteMeshSection(s, tetrahedron(false)); });
    // Offsets inside block 0: flags 24, counts 28/32/36, vertices from 40,
    // bones from 136, the first side from 232.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Valid vertex indexes are 0 to 3, so 4 is the first bad one. The large counts are chosen to
    // break 32-bit size sums: 0x40000000 x 4 is 2 to the 32nd, which wraps to 0, and 0x20000000 x
    // 4 no longer fits a signed int. A check that multiplies before it compares would let them
    // through.
    const Case cases[] = {
        {"negative vertex count", 28, 0xFFFFFFFF},
        {"huge bone count", 32, 0x7FFFFFFF},
        {"huge side count", 36, 0x40000000},
        {"bone vertex at the vertex count", 136, 4},
        {"bone side beyond the sides", 136 + 8, 9},
        {"loop index at the vertex count", 232 + 4, 4},
        {"negative loop index", 232 + 8, 0xFFFFFFFF},
        {"huge loop length", 232, 0x20000000},
        {"empty loop", 232, 0},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        setU32(bad, c.at, c.value);
        // back starts as a complete mesh, so the empty vertex list below shows that a failed read
        // clears the target.
        TEXTURED_POLYHEDRON back = tetrahedron(true);
        EXPECT_FALSE(readBack(bad, [&](IReadStream* s) { return ReadMeshSection(s, back); })) << c.what;
        EXPECT_TRUE(back.vertices.empty()) << c.what;
    }
    // The cuts fall inside the directory, inside the block data and one byte before the end.
    for (size_t cut : {size_t(20), good.size() / 2, good.size() - 1}) {
        TEXTURED_POLYHEDRON back;
        const Bytes part(good.begin(), good.begin() + long(cut));
        EXPECT_FALSE(readBack(part, [&](IReadStream* s) { return ReadMeshSection(s, back); })) << cut;
    }
}

TEST(InclusionMeshSection, PolyhedronConversionRefusesWhatSixteenBitsCannotHold)
{
    gemrender::POLYHEDRON p;
    ASSERT_TRUE(ToPolyhedron(tetrahedron(false), p));
    EXPECT_EQ(p.VertexCount(), 4);
    // Polyhedron loops use 16-bit indexes and stay closed, just like the loops of the mesh.
    EXPECT_EQ(p.sides[3].loop, (std::vector<uint16_t>{1, 2, 3, 1}));

    TEXTURED_POLYHEDRON back;
    CONFORM shift = IdentityPlacement();
    shift.shift = DEVORU(1, 2, 3);
    BuildFromPolyhedron(back, p, shift);
    // The placement is applied while converting: vertex 1 at x = 1 moves by the shift of 1 to x =
    // 2. The new mesh has its coordinate flag clear and zero pairs for every corner checked.
    EXPECT_EQ(back.vertices[1].x, 2.0);
    EXPECT_EQ(back.flags, 0u);
    EXPECT_EQ(back.textureCoordinates[0][0], (std::pair<float, float>(0, 0)));

    TEXTURED_POLYHEDRON big = tetrahedron(false);
    // 65535 is the largest value that 16 bits hold, so 65536 vertices is the first count to be
    // refused. The sides stay valid, which leaves the count as the only reason.
    big.vertices.resize(65536, DEVORU(0, 0, 0));
    gemrender::POLYHEDRON untouched;
    EXPECT_FALSE(ToPolyhedron(big, untouched));
    // A refused conversion leaves the target as it was, here still without vertices.
    EXPECT_EQ(untouched.VertexCount(), 0);
    TEXTURED_POLYHEDRON badIndex = tetrahedron(false);
    badIndex.sides[0].loop[1] = 4;
    EXPECT_FALSE(ToPolyhedron(badIndex, untouched));
}

TEST(InclusionMaterialSection, FieldsByMaskAndFieldSizes)
{
    CInclusionMaterial m;
    m.Reset();
    // With mask 3 the colour and the refractive index are stored, in 32 bytes after a 20-byte
    // header. The word at 16 announces those 32 bytes.
    m.mask = 0x03;
    m.colour[0] = 0.25;
    m.refractiveIndex = 1.6;
    m.splitFactor = 0.5;  // not stored under this mask
    const Bytes section = writtenBy([&](IWriteStream* s) { WriteMaterialSection(s, m); });
    ASSERT_EQ(section.size(), 20u + 32u);
    EXPECT_EQ(u32At(section, 16), 32u);
    CInclusionMaterial back;
    // Three different values tell the outcomes apart: 0.5 would mean that the field was stored
    // after all, 7 that the old value survived, and 1.0 that the reader reset the material first.
    back.splitFactor = 7;
    ASSERT_TRUE(readBack(section, [&](IReadStream* s) { return ReadMaterialSection(s, back); }));
    EXPECT_EQ(back.colour[0], 0.25);
    EXPECT_EQ(back.refractiveIndex, 1.6);
    EXPECT_EQ(back.splitFactor, 1.0) << "reset to its default";

    // A larger field size: the rest is skipped, the next bytes read after it.
    Bytes larger = section;
    // The announced 40 bytes are the 32 known ones plus the filler 1 to 8. The marker 0xAB comes
    // directly after them, so reading it next proves that the stream stands exactly at the end of
    // the section.
    setU32(larger, 16, 40);
    larger.insert(larger.end(), {1, 2, 3, 4, 5, 6, 7, 8, 0xAB});
    CMemFile file(larger);
    CVitrelStreamLt s(file, 0);
    ASSERT_TRUE(ReadMaterialSection(&s, back));
    EXPECT_EQ(back.refractiveIndex, 1.6);
    uint8_t next = 0;
    s.RawRead(&next, 1);
    EXPECT_EQ(next, 0xAB);

    // A smaller field size: skipped whole, defaults kept.
    Bytes smaller = section;
    // Eight bytes cannot hold the fields of this mask. The read still succeeds, and the old 1.6
    // gives way to the default.
    setU32(smaller, 16, 8);
    smaller.resize(20 + 8);
    ASSERT_TRUE(readBack(smaller, [&](IReadStream* st) { return ReadMaterialSection(st, back); }));
    EXPECT_EQ(back.refractiveIndex, 1.000293);
    // A field size beyond the data fails.
    Bytes beyond = section;
    setU32(beyond, 16, 4000);
    EXPECT_FALSE(readBack(beyond, [&](IReadStream* st) { return ReadMaterialSection(st, back); }));
}

TEST(UserContours, EmptyContainerAndRoundTrip)
{
    // The container is reference counted. The test takes one reference after new and gives it back
    // with Release at the end, so it never deletes the object itself.
    auto* container = new CUserContourContainer;
    container->AddRef();
    Bytes section = writtenBy([&](IWriteStream* s) { container->WriteSection(s); });
    EXPECT_EQ(directorySizes(section), std::vector<uint32_t>{12});
    EXPECT_EQ(section.size(), 36u);

    const std::vector<std::pair<double, double>> outline = {{1, 2}, {3.5, 4}};
    CUserContour* c = container->AddContour();
    // The two numbers are added to every point: (3.5, 4) becomes (13.5, 24). The result is stored
    // as floats.
    EXPECT_TRUE(c->SetFromOutline(&outline, 10, 20));
    EXPECT_EQ(c->points[1], (std::pair<float, float>(13.5f, 24.0f)));
    // A null outline is refused, but the new contour stays in the container without points. That
    // is why the container read back has two contours. c is used again after this call, so growing
    // the container must not move earlier contours.
    EXPECT_FALSE(container->AddContour()->SetFromOutline(nullptr, 0, 0));
    container->wordB = 9;
    section = writtenBy([&](IWriteStream* s) { container->WriteSection(s); });
    // These are the 12 bytes of the container, 12 for the first contour with 2 points of 8 bytes
    // each, and 12 for the empty contour.
    EXPECT_EQ(directorySizes(section), std::vector<uint32_t>{12 + 12 + 16 + 12});

    auto* back = new CUserContourContainer;
    back->AddRef();
    // This contour must disappear: a count of 2 after the read, not 3, shows that reading replaces
    // the contents.
    back->AddContour();
    ASSERT_TRUE(readBack(section, [&](IReadStream* s) { return back->ReadSection(s); }));
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->At(0)->points, c->points);
    EXPECT_EQ(back->wordB, 9u);

    // A point count beyond the data fails.
    setU32(section, 24 + 12 + 8, 1000000);
    EXPECT_FALSE(readBack(section, [&](IReadStream* s) { return back->ReadSection(s); }));
    back->Release();
    container->Release();
}

TEST(InclusionSurface, ResponseAtNormalIncidenceAndUnderTotalReflection)
{
    CInclusionMaterial m;
    m.Reset();
    m.refractiveIndex = 1.5;
    m.absorbedShare = 0.1;
    m.splitFactor = 0.25;
    m.surfaceFactor = 0.8;
    m.baseReflectance = 0.05;
    const DEVORU down(0, 0, -1), up(0, 0, 1);
    {
        // The third argument from the start is the material; the 2.0 after it scales values 1 and
        // 2 but not value 0. Those two share what is left after absorption, 2.0 x 0.9 = 1.8, in
        // the ratio of splitFactor: 1.35 and 0.45.
        const InclusionResponse r = InclusionSurfaceResponse(down, up, m, 2.0, 2.4);
        const double eta = 2.4 / 1.5;
        const double r1 = gemrender::FresnelReflectance(1, eta);
        // The refracted ray goes straight on: normal . t = -1.
        const double r2 = gemrender::FresnelReflectance(-1, eta);
        // The factor 0.95 is 1 - baseReflectance and the outer 0.9 is 1 - absorbedShare. The part
        // that passes the surface twice is reduced by both reflectances, r1 and r2.
        EXPECT_NEAR(r.values[0], (0.05 + (1 - r2) * (1 - r1) * 0.8 * 0.95) * 0.9, 1e-15);
        EXPECT_NEAR(r.values[1], 0.9 * 0.75 * 2.0, 1e-15);
        EXPECT_NEAR(r.values[2], 2.0 * 0.25 * 0.9, 1e-15);
        EXPECT_NEAR(r.reflected.z, 1, 1e-15);
    }
    {
        // At 60 degrees from a denser stone into the inclusion: |t| > 1, t
        // keeps only its tangential part.
        const DEVORU d(std::sin(M_PI / 3), 0, -std::cos(M_PI / 3));
        // The sine of 60 degrees times 1.6 is about 1.39, so no refracted direction exists. The
        // tangential part is perpendicular to the normal, which is why the second reflectance is
        // taken at a cosine of 0.
        const InclusionResponse r = InclusionSurfaceResponse(d, up, m, 1.0, 2.4);
        const double c = std::cos(M_PI / 3), eta = 1.6;
        const double r1 = gemrender::FresnelReflectance(c, eta);
        const double r2 = gemrender::FresnelReflectance(0, eta);
        EXPECT_NEAR(r.values[0], (0.05 + (1 - r2) * (1 - r1) * 0.8 * 0.95) * 0.9, 1e-15);
        // Mirroring at a surface with normal z keeps x and changes the sign of z: (0.866, 0, -0.5)
        // leaves as (0.866, 0, 0.5).
        EXPECT_NEAR(r.reflected.x, d.x, 1e-15);
        EXPECT_NEAR(r.reflected.z, -d.z, 1e-15);
    }
}

// ---- Items inside the record -------------------------------------------------

struct Record : ::testing::Test {
    void SetUp() override
    {
        SetMessagePresenter([this](const std::string& text) { told.push_back(text); });
    }
    // The presenter captures this, so it has to be removed before the fixture is destroyed; a
    // later message would otherwise reach a dead object.
    void TearDown() override { SetMessagePresenter({}); }

    static Bytes write(CInclusionsSerializer& s)
    {
        CMemFile file;
        CVitrelStreamLt stream(file, 1);
        // The size is asked for before anything is written, and it must match the bytes that Write
        // then produces. Every record written through this helper is checked that way.
        const int size = s.GetSize(&stream);
        s.Write(&stream);
        EXPECT_EQ(size, int(file.bytes().size()));
        return file.bytes();
    }
    static void read(CInclusionsSerializer& s, const Bytes& bytes)
    {
        CMemFile file(bytes);
        CVitrelStreamLt stream(file, 0);
        s.Read(&stream);
    }
    std::vector<std::string> told;
};

TEST_F(Record, ARegionItemWithoutImagesHasAFixedBlock)
{
    CInclusionsSerializer s;
    CInclusionExpRegionItem* r = s.AddRegionItem();
    r->valueA = 2.4;
    const Bytes record = write(s);
    // Record header 16, block header 20: the section starts at 36.
    const Bytes section(record.begin() + 36, record.end() - 4);
    // The last block has the same 36 bytes as the section of an empty contour container.
    EXPECT_EQ(directorySizes(section), (std::vector<uint32_t>{346, 72, 36}));
    // The image flags are the last word of block 0 (after the directory).
    EXPECT_EQ(u32At(section, 16 + 24 + 342), 0u);
    CInclusionsSerializer back;
    read(back, record);
    EXPECT_TRUE(told.empty());
    ASSERT_EQ(back.RegionItemCount(), 1);
    EXPECT_FALSE(back.GetRegionItem(0)->photoImage.IsValid());
    EXPECT_FALSE(back.GetRegionItem(0)->secondImage.IsValid());
    EXPECT_EQ(back.GetRegionItem(0)->valueA, 2.4);
}

TEST_F(Record, ItemsOfAllFourKindsRoundTripWithTheirContents)
{
    CInclusionsSerializer s;
    CInclusionExpGeomItem* g = s.AddGeometryItem();
    g->key = 3;
    g->SetName("Feather \xC3\xA9");
    g->SetDescription("crown");
    g->mesh = tetrahedron(true);
    // Optional parts appear both present and absent: this geometry has a second mesh and the next
    // has none, the region has only its second image, and the texture only its first.
    g->secondMesh = tetrahedron(false);
    g->material.refractiveIndex = 1.9;
    g->inclusionId[5] = 0x55;
    g->classId[0] = 7;
    g->placement.shift = DEVORU(0.5, 0, 0);
    CInclusionExpGeomItem* plain = s.AddGeometryItem();
    plain->key = 4;

    CInclusionExpRegionItem* r = s.AddRegionItem();
    r->shortWord = 0xBEEF;
    r->regionRect[2] = 64;
    const Bytes grey(6 * 4, 77);
    ASSERT_TRUE(r->secondImage.SetPixels(grey.data(), 6, 4, 1, 6, CInclusionImage::kRawGrey, false));
    const std::vector<std::pair<double, double>> outline = {{0, 0}, {5, 0}, {5, 3}};
    r->Contours().AddContour()->SetFromOutline(&outline, 0, 0);

    CInclusionExpTextureItem* t = s.AddTextureItem();
    t->textureKey = 11;
    Bytes rgb(8 * 8 * 3, 128);
    ASSERT_TRUE(t->image1.SetPixels(rgb.data(), 8, 8, 2, 24, CInclusionImage::kJpegColour, true));

    CInclusionExpInclTexRegItem* l = s.AddTextureRegionLink();
    l->links = {{3, 11}, {4, 11}};

    const Bytes record = write(s);
    CInclusionsSerializer back;
    read(back, record);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(told.empty()) << told.front();
    ASSERT_EQ(back.GeometryItemCount(), 2);
    // The first argument of ItemAt is the kind: 1 for geometry, 3 for texture and 4 for links
    // here. It has to match the type in the cast.
    auto* bg = static_cast<CInclusionExpGeomItem*>(back.ItemAt(1, 0));
    EXPECT_EQ(bg->key, 3u);
    EXPECT_EQ(bg->name, "Feather \xC3\xA9");
    EXPECT_EQ(bg->description, "crown");
    EXPECT_EQ(bg->mesh.sides.size(), 4u);
    EXPECT_EQ(bg->secondMesh.vertices.size(), 4u);
    EXPECT_EQ(bg->material.refractiveIndex, 1.9);
    EXPECT_EQ(bg->inclusionId[5], 0x55);
    EXPECT_EQ(bg->classId[0], 7);
    EXPECT_EQ(bg->placement.shift.x, 0.5);
    auto* bp = static_cast<CInclusionExpGeomItem*>(back.ItemAt(1, 1));
    EXPECT_EQ(bp->key, 4u);
    EXPECT_TRUE(bp->secondMesh.vertices.empty());

    CInclusionExpRegionItem* br = back.GetRegionItem(0);
    EXPECT_EQ(br->shortWord, 0xBEEF);
    EXPECT_EQ(br->regionRect[2], 64u);
    EXPECT_FALSE(br->photoImage.IsValid());
    EXPECT_EQ(br->secondImage.pixels, grey);
    ASSERT_EQ(br->Contours().Count(), 1);
    EXPECT_EQ(br->Contours().At(0)->points.size(), 3u);

    auto* bt = static_cast<CInclusionExpTextureItem*>(back.ItemAt(3, 0));
    EXPECT_EQ(bt->textureKey, 11u);
    EXPECT_TRUE(bt->image1.IsValid());
    EXPECT_FALSE(bt->image2.IsValid());
    auto* bl = static_cast<CInclusionExpInclTexRegItem*>(back.ItemAt(4, 0));
    EXPECT_EQ(bl->links, (std::vector<TextureLink>{{3, 11}, {4, 11}}));

    // This also covers the JPEG texture, whose bytes could change if it were compressed again.
    EXPECT_EQ(write(back), record) << "a record read back writes the same bytes";
}

TEST_F(Record, BlocksAreTakenAtTheirStartPlusTheirSize)
{
    CInclusionsSerializer s;
    s.AddTextureRegionLink()->links = {{1, 2}};
    s.AddTextureRegionLink()->links = {{5, 6}};
    const Bytes record = write(s);
    // The record header takes 16 bytes, and the block's size is the word at 8 in the 20-byte block
    // header after it. The item's data therefore starts at 36.
    const uint32_t size = u32At(record, 16 + 8);

    // The first block grown by 8 padding bytes: the second is still read.
    Bytes padded(record.begin(), record.begin() + 36 + long(size));
    padded.insert(padded.end(), 8, 0xCC);
    padded.insert(padded.end(), record.begin() + 36 + long(size), record.end());
    setU32(padded, 16 + 8, size + 8);
    // The total at offset 4 has to grow together with the block size. A reader that went on from
    // where the item stopped would take the 0xCC bytes for the next block header.
    setU32(padded, 4, u32At(record, 4) + 8);
    CInclusionsSerializer back;
    read(back, padded);
    EXPECT_TRUE(told.empty());
    ASSERT_EQ(back.TextureRegionLinkCount(), 2);
    EXPECT_EQ(static_cast<CInclusionExpInclTexRegItem*>(back.ItemAt(4, 1))->links[0].geometryKey, 5u);

    // A block that claims less than its item reads fails the record.
    Bytes shrunk = record;
    // The data is complete and only the claimed size is 4 too small, so the failure comes from
    // comparing the size with what the item read. The item's message appears first and the
    // record's second.
    setU32(shrunk, 16 + 8, size - 4);
    read(back, shrunk);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "An error occurred while reading an object from the inclusions record, code X1.",
                        "An error occurred while reading inclusions data record."}));
}

TEST_F(Record, DamagedItemsFailTheRecordWithTheirKindsMessage)
{
    CInclusionsSerializer s;
    s.AddGeometryItem()->mesh = tetrahedron(false);
    const Bytes record = write(s);
    // Find the mesh section's vertex count: after its tag "00TP".
    size_t tp = 0;
    // The search runs to the end and keeps the last match.
    for (size_t i = 0; i + 4 <= record.size(); ++i)
        if (std::memcmp(&record[i], "00TP", 4) == 0)
            tp = i;
    ASSERT_GT(tp, 0u);
    Bytes bad = record;
    // The section's block starts 24 bytes after the tag, and its first 4 bytes are the flags, so
    // the vertex count is at 28.
    setU32(bad, tp + 24 + 4, 0x7FFFFFFF);
    CInclusionsSerializer back;
    read(back, bad);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "An error occurred while reading an object from the inclusions record, code G2.",
                        "An error occurred while reading inclusions data record."}));

    // The cuts fall just after the first block header, in the middle, and one byte before the last
    // 4 bytes of the record. Each must give at least one message; which one is left open.
    for (size_t cut : {size_t(40), record.size() / 2, record.size() - 5}) {
        told.clear();
        read(back, Bytes(record.begin(), record.begin() + long(cut)));
        EXPECT_FALSE(told.empty()) << cut;
    }
}

TEST_F(Record, AnItemThatCannotBeWrittenStoresNoRecordAtAll)
{
    CInclusionsSerializer s;
    // This item could be written on its own and comes first, so an empty file shows that nothing
    // is kept from a record that fails later.
    s.AddTextureRegionLink()->links = {{1, 2}};
    // Too wide for a JPEG: its compression fails.
    const Bytes row(70000, 50);
    // Setting the pixels succeeds because they are compressed only when written. JPEG stores its
    // width in 16 bits, at most 65535, and 70000 is beyond that.
    ASSERT_TRUE(s.AddTextureItem()->image1.SetPixels(row.data(), 70000, 1, 1, 70000, CInclusionImage::kJpegGrey,
                                                     false));
    CMemFile file;
    CVitrelStreamLt stream(file, 1);
    s.Write(&stream);
    EXPECT_TRUE(file.bytes().empty());
    // In a container the chunk's size check then refuses the file.
    CMemFile container;
    CVitrelStreamLt c(container, 1);
    // The container gets the address of s, so s has to exist until WriteFile has run.
    c.AddChunk(&s);
    EXPECT_THROW(c.WriteFile(), rendering::CVitrelStreamException);
}

TEST(RenderingMessages, WithoutAPresenterTheyGoToTheLog)
{
    std::string logged;
    SetGemLogSink([&](const std::string& line) { logged += line; });
    ShowMessage("An error occurred while reading inclusions data record.");
    // The sink refers to the local string, so it is removed before logged goes out of scope.
    SetGemLogSink({});
    // The search allows for other text around the message in the log line.
    EXPECT_NE(logged.find("An error occurred while reading inclusions data record."), std::string::npos);
}

}  // namespace
