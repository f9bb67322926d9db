// The inclusion texture atlas: region choice, side, packing into the
// image, texture coordinates, and the upload to the renderer's inclusion
// array and texture set.
#include "gemrender/Geometry.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/scene/Scene.h"
#include "radiel/IInclusionTextureManager.h"
#include "rendering/Inclusion.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/inclusions/InclusionAtlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace rendering;

namespace {

// A region of grey-valued RGB pixels (value = pixel(c, r)) at the given
// rectangle; score from its margin.
CInclusionExpRegionItem* addRegion(CInclusionsSerializer& s, uint32_t key, uint32_t w, uint32_t h,
                                   uint8_t (*pixel)(uint32_t, uint32_t), uint32_t margin = 10)
{
    // Only the width and height of regionRect are set here, and they agree with the image. A test
    // that needs another origin, a camera map or a mismatch changes the returned item, which stays
    // in s.
    CInclusionExpRegionItem* r = s.AddRegionItem();
    r->inclusionKey = key;
    r->viewDirection = DEVORU(1, 0, 0);
    r->facetPlane = PLANE(DEVORU(1, 0, 0), 0);
    r->marginRect[2] = r->marginRect[3] = margin;
    r->regionRect[2] = w;
    r->regionRect[3] = h;
    // Each pixel gets three equal bytes, so its average is the value pixel() gave. A grey atlas
    // byte can then be compared with that value directly.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            std::fill_n(rgb.begin() + std::ptrdiff_t((size_t(y) * w + x) * 3), 3, pixel(x, y));
    // EXPECT is used because the plain return inside ASSERT would not compile in a function that
    // returns a pointer.
    EXPECT_TRUE(r->photoImage.SetPixels(rgb.data(), w, h, CInclusionImage::kRgb, w * 3, CInclusionImage::kRawRgb, false));
    return r;
}

uint8_t flat50(uint32_t, uint32_t) { return 50; }
uint8_t flat90(uint32_t, uint32_t) { return 90; }
// Neighbouring pixels differ by 1 along a row and by 20 down a column, so a swapped or mirrored
// copy shows up. The leading 1 keeps pixel (0, 0) apart from the black background. Values wrap at
// 256: column 5, row 49 gives 986, stored as 218.
uint8_t coded(uint32_t c, uint32_t r) { return uint8_t(1 + c + 20 * r); }

// A 1 x 2 x 3 box scaled by 1/256, so that a camera map flipping z gives
// pixel positions (y, z) in box units.
gemrender::POLYHEDRON smallBox()
{
    gemrender::POLYHEDRON p(8, 0, 6);
    // The bits of i choose the corner: bit 0 sets x, bit 1 sets y and bit 2 sets z. Corner 6 is
    // (0, 2, 3) / 256.
    for (int i = 0; i < 8; ++i)
        p.vertices[size_t(i)] = DEVORU(i & 1 ? 1 : 0, i & 2 ? 2 : 0, i & 4 ? 3 : 0) / 256.0;
    // Each loop is closed by repeating its first vertex. The first one, 0 4 6 2 0, is the face x =
    // 0.
    const std::vector<std::vector<uint16_t>> loops = {{0, 4, 6, 2, 0}, {1, 3, 7, 5, 1}, {0, 1, 5, 4, 0},
                                                      {2, 6, 7, 3, 2}, {0, 2, 3, 1, 0}, {4, 5, 7, 6, 4}};
    for (size_t s = 0; s < 6; ++s)
        p.sides[s].loop = loops[s];
    // The planes are derived from the vertices and loops, so this has to follow both assignments.
    p.computeSidePlanes();
    return p;
}

CInclusionExpGeomItem* addGeometry(CInclusionsSerializer& s, uint32_t key)
{
    // The key ties the geometry to the regions with the same inclusionKey. The order in which
    // geometries are added matters too, as it gives the slot numbers that the upload tests expect.
    CInclusionExpGeomItem* g = s.AddGeometryItem();
    g->key = key;
    BuildFromPolyhedron(g->mesh, smallBox(), IdentityPlacement());
    return g;
}

const CInclusionExpTextureItem& textureItem(const CInclusionsSerializer& s, int i)
{
    // The cast is unchecked: it holds only because the kind passed to ItemAt matches the type.
    // Callers make sure first that item i exists.
    return *static_cast<const CInclusionExpTextureItem*>(s.ItemAt(CInclusionsSerializer::kTexture, i));
}

const CInclusionExpInclTexRegItem& linkItem(const CInclusionsSerializer& s, int i)
{
    return *static_cast<const CInclusionExpInclTexRegItem*>(s.ItemAt(CInclusionsSerializer::kLink, i));
}

uint8_t atlasPixel(const CInclusionsSerializer& s, uint32_t x, uint32_t y)
{
    // The index counts one byte per pixel, which fits the grey atlas image but would be wrong for
    // a colour image. It reads the first texture item, so an atlas must have been built.
    const CInclusionImage& image = textureItem(s, 0).image1;
    return image.pixels[size_t(y) * image.width + x];
}

// Stands in for the renderer's texture set and records what it is told. Only clear, slots and
// textures go into calls, so their relative order can be checked; uploads and bindings keep an
// order of their own in separate lists.
struct RecordingTextures : IInclusionTextureManager {
    struct Upload {
        int32_t index;
        InclusionTextureDesc desc;
        std::vector<uint8_t> pixels;
    };
    std::vector<std::string> calls;
    std::vector<Upload> uploads;
    std::vector<std::pair<int32_t, int32_t>> bindings;
    // -1 marks a count that was never set, which a count of 0 would hide.
    int32_t slots = -1, textures = -1;

    int32_t GetVersion() override { return 3; }
    int32_t Clear() override
    {
        calls.push_back("clear");
        return 0;
    }
    void SetTextureCount(int32_t n) override
    {
        calls.push_back("textures");
        textures = n;
    }
    void SetSlotCount(int32_t n) override
    {
        calls.push_back("slots");
        slots = n;
    }
    bool SetTexture(int32_t index, const InclusionTextureDesc* d) override
    {
        // The pixels are copied during the call because the descriptor only points at them. Tests
        // compare this copy and never follow the pointer kept in desc, which may have gone stale
        // by then.
        const auto* p = static_cast<const uint8_t*>(d->pixels);
        uploads.push_back({index, *d, std::vector<uint8_t>(p, p + d->byteCount)});
        return true;
    }
    bool AssignTexture(int32_t slot, int32_t texture) override
    {
        bindings.emplace_back(slot, texture);
        return true;
    }
    void Upload() override {}
    bool HasTexture(int32_t) override { return false; }
    IInclusionTextureManager* ForgetBinding() override { return this; }
    void BindForSlot(int32_t) override {}
    void Unbind() override {}
    void FreePixelData() override {}
};

// Stands in for the renderer's inclusion array. It owns its inclusions and remembers every clear
// and every change of the enabled state, so a test can check the sequence as well as the final
// state.
struct RecordingArray : gemrender::IInclusionArray {
    std::vector<std::unique_ptr<CInclusion>> items;
    std::vector<int> enabledHistory;
    int clears = 0;

    int Count() const override { return int(items.size()); }
    // at() throws for an index outside the array, so a wrong count fails the test instead of
    // reading beyond the items.
    CInclusion* GetAt(int i) override { return items.at(size_t(i)).get(); }
    CInclusion* GetAt2(int i) override { return GetAt(i); }
    void Clear() override
    {
        ++clears;
        items.clear();
    }
    CInclusion* AddFromRecord(const TEXTURED_POLYHEDRON& record) override
    {
        // Each inclusion is created at the identity placement, so any other placement seen later
        // was set by the code under test.
        items.push_back(std::make_unique<CInclusion>(IdentityPlacement(), record));
        return items.back().get();
    }
    // Gives nothing, so an inclusion can reach items only through AddFromRecord.
    CInclusion* AddNew() override { return nullptr; }
    // Reports the last state set, or 0 if none was set yet.
    uint8_t IsEnabled() const override { return enabledHistory.empty() ? 0 : uint8_t(enabledHistory.back()); }
    void SetEnabled(uint8_t e) override { enabledHistory.push_back(e); }
    void MoveAll(const CONFORM&) override {}
    void MoveAll2(const CONFORM&) override {}
    void PlaceAll(const CONFORM&) override {}
};

}  // namespace

TEST(InclusionAtlas, ChoosesTheFirstOfEqualScoresAndAStrictlyBetterLaterOne)
{
    struct Case {
        uint32_t secondMargin;
        uint8_t expected;
    };
    // The first region always has margin 10 and value 50. An equal margin keeps it, 11 replaces it
    // with the region of value 90, and 9 leaves it in place. Both regions share key 5, so only one
    // is packed and the side stays 4.
    for (const Case& c : {Case{10, 50}, Case{11, 90}, Case{9, 50}}) {
        CInclusionsSerializer s;
        addRegion(s, 5, 4, 4, flat50, 10);
        addRegion(s, 5, 4, 4, flat90, c.secondMargin);
        ASSERT_TRUE(BuildInclusionAtlas(s));
        ASSERT_EQ(s.TextureItemCount(), 1);
        EXPECT_EQ(textureItem(s, 0).image1.width, 4u);
        EXPECT_EQ(atlasPixel(s, 3, 3), c.expected) << c.secondMargin;
    }
}

// The first side tried comes from the total area. For 100 x 60 the square root of 6000 rounds up
// to 78, the widest image raises that to 100, and the next power of two is 128. Three 65 x 65
// images start at 113, so also at 128, but two of them side by side need 130; the side doubles to
// 256.
TEST(InclusionAtlas, SideStartsAtTheLargestImageAndGrowsUntilOneBinHoldsAll)
{
    struct Case {
        std::vector<std::pair<uint32_t, uint32_t>> images;
        uint32_t side;  // 0: no atlas
    };
    const Case cases[] = {
        {{{100, 60}}, 128},                        // s = 78, raised to 100
        {{{65, 65}, {65, 65}, {65, 65}}, 256},     // 128 holds one per row
        {{{4097, 1}}, 0},                          // beyond the largest side
        {{{1, 1}}, 1},
    };
    for (const Case& c : cases) {
        CInclusionsSerializer s;
        uint32_t key = 0;
        for (auto [w, h] : c.images)
            addRegion(s, key++, w, h, flat50);
        AtlasContext context;
        EXPECT_EQ(BuildAtlasFromRegions(context, s), c.side != 0);
        // The working list is emptied whether or not an atlas was built, so nothing is carried
        // over into another run with the same context.
        EXPECT_TRUE(context.regions.empty());
        if (c.side) {
            const CInclusionImage& image = textureItem(s, 0).image1;
            EXPECT_EQ(image.width, c.side);
            EXPECT_EQ(image.height, c.side);
            EXPECT_EQ(image.storageType, CInclusionImage::kJpegGrey);
            EXPECT_FLOAT_EQ(image.scale, 1.0f);
            EXPECT_EQ(textureItem(s, 0).textureKey, 0u);
        } else {
            EXPECT_EQ(s.TextureItemCount(), 0);
        }
    }
}

// The areas add up to 2200, so the side starts at 47, is raised to 60 and becomes 64. Below the
// first region 44 rows are left: the second is 50 high and fits there only when turned to 50 x 20.
TEST(InclusionAtlas, RegionsAreCopiedInPlaceAndTurned)
{
    CInclusionsSerializer s;
    addRegion(s, 1, 60, 20, flat50);
    addRegion(s, 2, 20, 50, coded);  // placed turned at (0, 20)
    ASSERT_TRUE(BuildInclusionAtlas(s));
    ASSERT_EQ(textureItem(s, 0).image1.width, 64u);
    // This is the last pixel of the first region; the next check looks one column past its edge.
    EXPECT_EQ(atlasPixel(s, 59, 19), 50);
    EXPECT_EQ(atlasPixel(s, 60, 0), 0);  // cleared to black
    // Source (column c, row r) lands at column 0 + 50 - 1 - r, row 20 + c.
    for (auto [c, r] : {std::pair{0u, 0u}, std::pair{1u, 0u}, std::pair{19u, 0u}, std::pair{3u, 7u}, std::pair{5u, 49u}})
        EXPECT_EQ(atlasPixel(s, 49 - r, 20 + c), coded(c, r)) << c << ", " << r;
}

TEST(InclusionAtlas, TurnedTwoByOneImageLandsInTheFirstColumn)
{
    // Beside a 3 x 4 block in a side of 4 the 2 x 1 image fits only turned,
    // at (3, 0): source (column 1, row 0) goes to column 3 + 1 - 1 - 0, row 1.
    CInclusionsSerializer s;
    addRegion(s, 1, 3, 4, flat90);
    addRegion(s, 2, 2, 1, coded);
    ASSERT_TRUE(BuildInclusionAtlas(s));
    ASSERT_EQ(textureItem(s, 0).image1.width, 4u);
    // The 3 x 4 block takes columns 0-2; the 2 x 1 image stands turned in column 3.
    EXPECT_EQ(atlasPixel(s, 3, 0), coded(0, 0));
    // The value 2 below the value 1 shows the direction of the turn; turned the other way, the two
    // would be swapped.
    EXPECT_EQ(atlasPixel(s, 3, 1), coded(1, 0));
}

TEST(InclusionAtlas, RegionWhoseRectangleDisagreesWithItsImageTakesNoPlace)
{
    CInclusionsSerializer s;
    CInclusionExpRegionItem* bad = addRegion(s, 1, 8, 8, flat90);
    bad->regionRect[2] = 200;  // a damaged record: the copy would overrun
    // The only region is left out, so there is nothing to pack and the build reports failure.
    EXPECT_FALSE(BuildInclusionAtlas(s));
    addRegion(s, 2, 4, 4, flat50);
    ASSERT_TRUE(BuildInclusionAtlas(s));
    // A side of 4 shows that the rejected region had no part in the size either; its 8 x 8 image
    // would have made the side at least 8.
    EXPECT_EQ(textureItem(s, 0).image1.width, 4u);
}

TEST(InclusionAtlas, TextureCoordinatesFollowThePlacement)
{
    CInclusionsSerializer s;
    addRegion(s, 1, 40, 60, flat50);                      // (0, 0)
    CInclusionExpRegionItem* r = addRegion(s, 2, 20, 30, flat90);  // (40, 0), not turned
    // The box projects to columns 0 to 2, far left of 100, so each point is clamped to the
    // region's first column. That makes u the same everywhere: atlas column 40 over side - 1, or
    // 40 / 63.
    r->regionRect[0] = 100;  // every projected point lies left of the region
    // The negated z turns height in the box into rows counted downwards. Its corners lie at z = 0
    // and z = 3, so v can only be 0 or 3 / 63.
    const double flipZ[12] = {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0};
    std::copy(flipZ, flipZ + 12, r->cameraMap);
    CInclusionExpGeomItem* g = addGeometry(s, 2);
    CInclusionExpGeomItem* other = addGeometry(s, 7);
    // The flag is set beforehand to prove that the build clears it for a geometry whose key has no
    // region.
    other->mesh.flags = 1;
    ASSERT_TRUE(BuildInclusionAtlas(s));
    ASSERT_EQ(textureItem(s, 0).image1.width, 64u);

    EXPECT_EQ(g->mesh.flags & 1u, 1u);
    bool sawLowerRow = false;
    for (const auto& side : g->mesh.textureCoordinates) {
        ASSERT_FALSE(side.empty());
        for (auto [u, v] : side) {
            EXPECT_FLOAT_EQ(u, 40.0f / 63);
            EXPECT_TRUE(v == 0.0f || v == float(3.0 / 63)) << v;
            sawLowerRow |= v > 0;
        }
    }
    // Without this the loop would also pass if every v were 0.
    EXPECT_TRUE(sawLowerRow);
    EXPECT_EQ(other->mesh.flags & 1u, 0u);
    for (const auto& side : other->mesh.textureCoordinates)
        for (auto [u, v] : side)
            EXPECT_EQ(u + v, 0.0f);
    // Key 1 has a region but no geometry, and key 7 a geometry but no region, so only key 2 gets a
    // link, to the atlas with texture key 0.
    ASSERT_EQ(s.TextureRegionLinkCount(), 1);
    EXPECT_EQ(linkItem(s, 0).links, (std::vector<TextureLink>{{2, 0}}));

    ResetTextureCoordinates(s);
    EXPECT_EQ(g->mesh.flags & 1u, 0u);
    EXPECT_EQ(g->mesh.textureCoordinates[0][0].first, 0.0f);
}

TEST(InclusionUpload, AtlasBuiltForTheUploadIsDroppedAfterwards)
{
    CInclusionsSerializer s;
    addRegion(s, 3, 4, 4, flat90);
    // The geometry without a region comes first, so the one that gets the texture sits in slot 1.
    // A mix-up of slot and texture numbers would then show.
    addGeometry(s, 8);
    addGeometry(s, 3);
    RecordingTextures textures;
    RecordingArray array;
    ASSERT_TRUE(ApplyInclusionRecord(array, &textures, s));
    EXPECT_EQ(textures.calls, (std::vector<std::string>{"clear", "slots", "textures"}));
    EXPECT_EQ(textures.slots, 2);
    EXPECT_EQ(textures.textures, 1);
    ASSERT_EQ(textures.uploads.size(), 1u);
    const InclusionTextureDesc& d = textures.uploads[0].desc;
    // The byte count is 4 x 4 pixels x 3 components = 48: the grey atlas goes up expanded to three
    // components.
    EXPECT_EQ((std::vector<uint32_t>{d.kind, d.target, d.components, d.width, d.height, d.format, d.type, d.byteCount,
                                     d.reserved1, d.reserved2}),
              (std::vector<uint32_t>{2, 0x0DE1, 3, 4, 4, 0x1907, 0x1401, 48, 0, 0}));
    EXPECT_FLOAT_EQ(d.scale, 1.0f);
    EXPECT_EQ(d.reserved0, 0.0f);
    EXPECT_EQ(textures.uploads[0].pixels, std::vector<uint8_t>(48, 90));
    EXPECT_EQ(textures.bindings, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}}));
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array.clears, 1);
    // The array is switched off once and then on once, and ends enabled.
    EXPECT_EQ(array.enabledHistory, (std::vector<int>{0, 1}));
    // The record is as before, apart from the coordinates being reset.
    EXPECT_EQ(s.TextureItemCount(), 0);
    EXPECT_EQ(s.TextureRegionLinkCount(), 0);
    EXPECT_EQ(s.RegionItemCount(), 1);
    const auto* g = static_cast<const CInclusionExpGeomItem*>(s.ItemAt(CInclusionsSerializer::kGeometry, 1));
    EXPECT_EQ(g->mesh.flags & 1u, 0u);
    // The inclusion drawn got the mesh with the coordinates into the atlas.
    EXPECT_EQ(array.GetAt(1)->GetMesh()->flags & 1u, 1u);
}

TEST(InclusionUpload, StoredTexturesAndLinksDecideTheBindings)
{
    CInclusionsSerializer s;
    addRegion(s, 5, 4, 4, flat90);  // ignored: textures are present
    // Slots follow the order of the geometries: key 4 gets slot 0 and key 5 gets slot 1.
    CInclusionExpGeomItem* g0 = addGeometry(s, 4);
    CInclusionExpGeomItem* g1 = addGeometry(s, 5);
    g1->material.surfaceFactor = 0.25;
    g1->displayMap = CONFORM(gemrender::makeSpin(2, 0, 0, 0), DEVORU(1, 2, 3), 1.0);  // spin renormalised
    (void)g0;
    const uint8_t rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t grey[1] = {77};
    CInclusionExpTextureItem* t10 = s.AddTextureItem();
    t10->textureKey = 10;
    ASSERT_TRUE(t10->image1.SetPixels(rgba, 2, 1, CInclusionImage::kRgba, 8, CInclusionImage::kRawRgba, false));
    t10->image1.scale = 0.5f;
    s.AddTextureItem()->textureKey = 20;  // no image: skipped, takes no index
    CInclusionExpTextureItem* t30 = s.AddTextureItem();
    t30->textureKey = 30;
    ASSERT_TRUE(t30->image1.SetPixels(grey, 1, 1, CInclusionImage::kGrey, 1, CInclusionImage::kRawGrey, false));
    // Link by link: geometry 5 with texture 30 binds slot 1 to index 1. Texture 20 was skipped and
    // geometry 99 does not exist, so neither link binds anything. Geometry 4 with texture 10 binds
    // slot 0 to index 0.
    s.AddTextureRegionLink()->links = {{5, 30}, {5, 20}, {99, 10}, {4, 10}};

    RecordingTextures textures;
    RecordingArray array;
    ASSERT_TRUE(ApplyInclusionRecord(array, &textures, s));
    // The count covers all three stored items, including the one without an image, although only
    // two are uploaded.
    EXPECT_EQ(textures.textures, 3);
    ASSERT_EQ(textures.uploads.size(), 2u);
    EXPECT_EQ(textures.uploads[0].index, 0);
    EXPECT_EQ(textures.uploads[0].desc.components, 4u);
    EXPECT_EQ(textures.uploads[0].desc.format, 0x1908u);
    EXPECT_FLOAT_EQ(textures.uploads[0].desc.scale, 0.5f);
    EXPECT_EQ(textures.uploads[0].pixels, std::vector<uint8_t>(rgba, rgba + 8));
    EXPECT_EQ(textures.uploads[1].index, 1);
    // The one grey byte is repeated for three components, while the RGBA image above keeps its
    // four.
    EXPECT_EQ(textures.uploads[1].pixels, (std::vector<uint8_t>{77, 77, 77}));
    EXPECT_EQ(textures.bindings, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {0, 0}}));
    EXPECT_EQ(s.TextureItemCount(), 3);
    EXPECT_EQ(s.TextureRegionLinkCount(), 1);
    EXPECT_EQ(array.GetAt(1)->GetMaterial().surfaceFactor, 0.25);
    EXPECT_NEAR(array.GetAt(1)->GetPlacement().spin.w, 1.0, 1e-12);
}

TEST(InclusionUpload, WorksWithoutATextureSet)
{
    CInclusionsSerializer s;
    addGeometry(s, 1);
    RecordingArray array;
    // A null texture set is allowed: the geometry is still added and the array still ends enabled.
    EXPECT_TRUE(ApplyInclusionRecord(array, nullptr, s));
    EXPECT_EQ(array.Count(), 1);
    EXPECT_EQ(array.IsEnabled(), 1);
}
