/*
 * Hands a record's inclusions and textures to the renderer, and first builds a texture when the
 * record has photo regions but no texture items. The build chooses one region per inclusion key,
 * finds a power-of-two square that holds all their images, copies the pixels in, and projects each
 * mesh through its region's camera to get texture coordinates. Regions, sizes and placements in
 * the context are parallel lists, and a placement's index points into them. Keys tie everything
 * together: a geometry item's key matches a region's inclusionKey and a link's geometryKey. The
 * build has to come before the meshes are passed on, since it writes their coordinates.
 */
#include "rendering/inclusions/InclusionAtlas.h"

#include "gemrender/Geometry.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/scene/Scene.h"
#include "radiel/IInclusionTextureManager.h"
#include "rendering/Inclusion.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/inclusions/Projection.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <new>

namespace rendering {
namespace {

CInclusionExpGeomItem* geometryAt(const CInclusionsSerializer& s, int i)
{
    return static_cast<CInclusionExpGeomItem*>(s.ItemAt(CInclusionsSerializer::kGeometry, i));
}

CInclusionExpTextureItem* textureAt(const CInclusionsSerializer& s, int i)
{
    return static_cast<CInclusionExpTextureItem*>(s.ItemAt(CInclusionsSerializer::kTexture, i));
}

CInclusionExpInclTexRegItem* linkAt(const CInclusionsSerializer& s, int i)
{
    return static_cast<CInclusionExpInclTexRegItem*>(s.ItemAt(CInclusionsSerializer::kLink, i));
}

void resetCoordinates(TEXTURED_POLYHEDRON& mesh)
{
    // One coordinate pair per loop corner, so the lists always match the mesh's sides. Clearing
    // bit 0 of the flags marks the mesh as having no mapped texture; mapIntoAtlas sets it again.
    mesh.textureCoordinates.resize(mesh.sides.size());
    for (size_t s = 0; s < mesh.sides.size(); ++s)
        mesh.textureCoordinates[s].assign(mesh.sides[s].loop.size(), {0.0f, 0.0f});
    mesh.flags &= ~1u;
}

// Step 1 of the build: per inclusion key the region with the strictly
// greatest score, first one on a tie; ascending key order.
std::map<uint32_t, CInclusionExpRegionItem*> chooseRegions(const CInclusionsSerializer& s)
{
    std::map<uint32_t, std::pair<CInclusionExpRegionItem*, double>> best;
    for (int i = 0; i < s.RegionItemCount(); ++i) {
        CInclusionExpRegionItem* r = s.GetRegionItem(i);
        if (!r)
            continue;
        // Weighs how the region's view direction meets the facet normal by the size of its margin
        // rectangle. With a direction factor of 0.5, a 200 x 100 rectangle scores 10000 and loses
        // to a 120 x 100 one with factor 1, which scores 12000.
        const double score =
            (r->viewDirection | r->facetPlane.normal) * double(r->marginRect[2]) * double(r->marginRect[3]);
        const auto found = best.find(r->inclusionKey);
        if (found == best.end())
            best.emplace(r->inclusionKey, std::make_pair(r, score));
        else if (score > found->second.second)
            found->second = {r, score};
    }
    // The pointers are borrowed from the serializer; the build takes its own reference to those it
    // keeps.
    std::map<uint32_t, CInclusionExpRegionItem*> chosen;
    for (const auto& [key, entry] : best)
        chosen.emplace(key, entry.first);
    return chosen;
}

// Copies an RGB image (w x h, rows unpadded) into the atlas at (x, y),
// turned by a quarter turn clockwise when asked.
void blit(const uint8_t* src, uint32_t w, uint32_t h, uint8_t* atlas, uint32_t side, const Placement& p)
{
    for (uint32_t r = 0; r < h; ++r) {
        const uint8_t* row = src + size_t(r) * w * 3;
        if (!p.turned) {
            std::copy(row, row + size_t(w) * 3, atlas + (size_t(p.y + r) * side + p.x) * 3);
            continue;
        }
        // Source column c becomes the row and source row r becomes column h - 1 - r, so the image
        // covers h columns and w rows. In a 4 x 2 image, pixel (0, 0) lands at (1, 0) and pixel
        // (3, 1) at (0, 3).
        for (uint32_t c = 0; c < w; ++c)
            std::copy(row + size_t(c) * 3, row + size_t(c) * 3 + 3,
                      atlas + (size_t(p.y + c) * side + (p.x + h - 1 - r)) * 3);
    }
}

// The mesh's texture coordinates into the atlas through its region.
void mapIntoAtlas(CInclusionExpGeomItem& item, const CInclusionExpRegionItem& region, const Placement& placement,
                  uint32_t atlasWidth, uint32_t atlasHeight)
{
    TEXTURED_POLYHEDRON& mesh = item.mesh;
    gemrender::POLYHEDRON placed;
    // A mesh that cannot be converted keeps zero coordinates and a cleared flag, so the build
    // makes no link for it.
    if (!ToPolyhedron(mesh, placed)) {
        resetCoordinates(mesh);
        return;
    }
    // Only the converted copy is moved; the vertices of the item's own mesh stay where they are.
    TransformPolyhedron(placed, item.placement);
    // Combines the extra maps of the geometry and the region. The region's view direction and
    // facet are carried by d to meet the placed mesh, while the projection receives the opposite
    // map, toRegion.
    const CONFORM d = item.extraMap >> ~region.extraMap;
    DEVORU view = region.viewDirection;
    PLANE facet = region.facetPlane;
    CarryDirectionAndPlane(view, facet, d);
    const CONFORM toRegion = ~d;
    CameraMap camera;
    std::copy(region.cameraMap, region.cameraMap + 12, camera.m);
    // Dividing by side - 1 puts the last pixel at exactly 1: in a 1024 atlas, pixel 1023 gives
    // 1.0. A side of 1 divides by 1 instead of 0.
    const double w1 = atlasWidth > 1 ? atlasWidth - 1.0 : 1.0, h1 = atlasHeight > 1 ? atlasHeight - 1.0 : 1.0;
    const double regionW = region.regionRect[2], regionH = region.regionRect[3];
    resetCoordinates(mesh);
    std::vector<Point2> points;
    for (int s = 0; s < placed.SideCount(); ++s) {
        // Corners of a side that does not project stay at (0, 0).
        if (!ProjectSide(s, placed, view, facet, toRegion, camera, region.verticalScale, points))
            continue;
        auto& coords = mesh.textureCoordinates[size_t(s)];
        for (size_t i = 0; i < coords.size() && i < points.size(); ++i) {
            // Clamped to the region's own image, because a corner beyond its edge would otherwise
            // pick up pixels of a neighbouring image in the atlas.
            const double a = std::clamp(points[i].x + region.imageOffset[0] - region.regionRect[0], 0.0, regionW - 1);
            const double b = std::clamp(points[i].y + region.imageOffset[1] - region.regionRect[1], 0.0, regionH - 1);
            // Has to follow the same turn as blit. For a 4 x 2 region placed turned at (10, 20), a
            // = 3 and b = 1 give column 10 and row 23 before the division.
            if (placement.turned)
                coords[i] = {float((regionH - 1 - b + placement.x) / w1), float((a + placement.y) / h1)};
            else
                coords[i] = {float((a + placement.x) / w1), float((b + placement.y) / h1)};
        }
    }
    mesh.flags |= 1u;
}

}  // namespace

void AtlasContext::Clear()
{
    // Gives back the one reference held per region. The list is emptied afterwards, so a repeated
    // Clear, such as the destructor's, releases nothing twice.
    for (CInclusionExpRegionItem* r : regions)
        r->Release();
    regions.clear();
    sizes.clear();
    placements.clear();
}

bool BuildAtlasFromRegions(AtlasContext& context, CInclusionsSerializer& serializer)
{
    context.Clear();
    const std::map<uint32_t, CInclusionExpRegionItem*> chosen = chooseRegions(serializer);
    uint64_t total = 0, largestArea = 0;
    uint32_t largestSide = 0;
    std::vector<uint32_t> packSizes;
    for (const auto& [key, region] : chosen) {
        const CInclusionImage& image = region->photoImage;
        // The pixels are copied by the image's own size; a region whose
        // rectangle disagrees with its image takes no place.
        if (!image.IsValid() || image.width != region->regionRect[2] || image.height != region->regionRect[3])
            continue;
        // Keeps the region alive for as long as the context points to it; each exit below gives
        // the reference back through Clear.
        region->AddRef();
        context.regions.push_back(region);
        context.sizes.emplace_back(image.width, image.height);
        // Grows in step with context.regions, which is what makes a placement's index valid for
        // that list.
        packSizes.insert(packSizes.end(), {image.width, image.height});
        largestSide = std::max({largestSide, image.width, image.height});
        largestArea = std::max(largestArea, uint64_t(image.width) * image.height);
        total += uint64_t(image.width) * image.height;
    }
    if (context.regions.empty())
        return false;

    // The side can be no smaller than the root of the total area or the longest image side. Images
    // of 300 x 200 and 100 x 100 total 70000, whose root rounds up to 265; the longest side, 300,
    // is greater, so the search starts at k = 9, a side of 512.
    const double s = std::max(std::ceil(std::sqrt(double(total))), double(largestSide));
    int k = int(std::ceil(std::log2(s)));
    AtlasPacker packer;
    std::vector<std::vector<Placement>> bins;
    int32_t side = 0;
    // Doubles the side until everything fits in a single bin; a packing that needs two bins counts
    // as a miss. The test on k comes first and keeps the shift within int32_t.
    for (; k < 31 && (int32_t(1) << k) <= kMaxAtlasSide; ++k) {
        if (PackIntoBins(packSizes, packer, bins, int32_t(1) << k) && bins.size() == 1) {
            side = int32_t(1) << k;
            break;
        }
    }
    if (!side) {
        context.Clear();
        return false;
    }

    std::vector<uint8_t> atlas, scratch;
    // The largest atlas needs 4096 x 4096 x 3 bytes, 48 MiB, so running out of memory is answered
    // with false like any other failed build. Atlas pixels that no image covers stay zero.
    try {
        atlas.assign(size_t(side) * size_t(side) * 3, 0);
        scratch.resize(size_t(largestArea) * 3);
    } catch (const std::bad_alloc&) {
        context.Clear();
        return false;
    }
    // The bin lists images in packing order; this puts the placements back into the order of the
    // regions.
    context.placements.assign(context.regions.size(), Placement{});
    for (const Placement& p : bins[0]) {
        const CInclusionImage& image = context.regions[p.index]->photoImage;
        // A stride of width * 3 leaves the rows unpadded, as blit expects. The scratch buffer was
        // sized for the largest image and serves them all.
        if (!image.GetPixelsWithStride(scratch.data(), scratch.size(), CInclusionImage::kRgb, image.width * 3)) {
            context.Clear();
            return false;
        }
        blit(scratch.data(), image.width, image.height, atlas.data(), uint32_t(side), p);
        context.placements[p.index] = p;
    }

    CInclusionImage stored;
    if (!stored.SetPixels(atlas.data(), uint32_t(side), uint32_t(side), CInclusionImage::kRgb, uint32_t(side) * 3,
                          CInclusionImage::kJpegGrey, false)) {
        context.Clear();
        return false;
    }
    stored.scale = 1.0f;
    CInclusionExpTextureItem* texture = serializer.AddTextureItem();
    texture->image1 = stored;
    texture->textureKey = 0;
    texture->words[0] = texture->words[1] = 0;

    // Old links go only now, when the atlas is stored, and a single new link item collects the
    // pairs for all meshes.
    serializer.ClearTextureRegionLinks();
    CInclusionExpInclTexRegItem* links = serializer.AddTextureRegionLink();
    for (int g = 0; g < serializer.GeometryItemCount(); ++g) {
        CInclusionExpGeomItem* item = geometryAt(serializer, g);
        size_t found = context.regions.size();
        for (size_t i = 0; i < context.regions.size(); ++i)
            if (context.regions[i]->inclusionKey == item->key) {
                found = i;
                break;
            }
        // An inclusion without a chosen region loses any earlier coordinates, which would not
        // refer to this atlas.
        if (found == context.regions.size()) {
            resetCoordinates(item->mesh);
            continue;
        }
        mapIntoAtlas(*item, *context.regions[found], context.placements[found], texture->image1.width,
                     texture->image1.height);
        if (item->mesh.flags & 1u)
            links->links.push_back({item->key, texture->textureKey});
    }
    context.Clear();
    return true;
}

bool BuildInclusionAtlas(CInclusionsSerializer& serializer)
{
    serializer.ClearTextureItems();
    serializer.ClearTextureRegionLinks();
    AtlasContext context;
    return BuildAtlasFromRegions(context, serializer);
}

void ResetTextureCoordinates(CInclusionsSerializer& serializer)
{
    for (int g = 0; g < serializer.GeometryItemCount(); ++g)
        resetCoordinates(geometryAt(serializer, g)->mesh);
}

bool ApplyInclusionRecord(gemrender::IInclusionArray& array, IInclusionTextureManager* textures,
                          CInclusionsSerializer& serializer)
{
    if (textures)
        textures->Clear();
    array.Clear();
    // The array stays disabled while it is refilled and is enabled again as the last step.
    array.SetEnabled(0);
    bool built = false;
    // A record that already has texture items keeps them, and no atlas is built.
    if (serializer.RegionItemCount() > 0 && serializer.TextureItemCount() == 0)
        built = BuildInclusionAtlas(serializer);

    std::map<uint32_t, int32_t> inclusionOf, textureOf;
    for (int i = 0; i < serializer.GeometryItemCount(); ++i) {
        CInclusionExpGeomItem* item = geometryAt(serializer, i);
        if (CInclusion* made = array.AddFromRecord(item->mesh)) {
            made->ApplyMap(gemrender::renormalizedCopy(item->displayMap));
            made->SetMaterial(item->material);
        }
        // Recorded even when AddFromRecord returned null, so the numbers are positions in the
        // geometry list, matching the slot count set below. If a key occurs twice, the later item
        // wins.
        inclusionOf[item->key] = i;
    }
    if (textures) {
        textures->SetSlotCount(serializer.GeometryItemCount());
        textures->SetTextureCount(serializer.TextureItemCount());
        // Counts only textures that were handed over. If the second of three is skipped, the third
        // gets number 1, and textureOf translates its key to that number.
        int32_t next = 0;
        for (int t = 0; t < serializer.TextureItemCount(); ++t) {
            const CInclusionExpTextureItem* item = textureAt(serializer, t);
            const CInclusionImage& image = item->image1;
            const bool rgba = image.pixelKind == CInclusionImage::kRgba;
            // Every pixel kind other than RGBA is read out as RGB.
            const uint32_t kind = rgba ? CInclusionImage::kRgba : CInclusionImage::kRgb;
            const uint32_t bpp = CInclusionImage::BytesPerPixel(kind);
            const uint64_t bytes = uint64_t(image.width) * image.height * bpp;
            // The descriptor holds the byte count in 32 bits, so a larger image is passed over, as
            // is an invalid or empty one.
            if (!image.IsValid() || bytes == 0 || bytes > UINT32_MAX)
                continue;
            std::vector<uint8_t> pixels(size_t(bytes), 0);
            if (!image.GetPixelsWithStride(pixels.data(), bytes, kind, image.width * bpp))
                continue;
            // Points into the pixels buffer, which lasts until the end of this loop pass.
            const InclusionTextureDesc desc{2,      0x0DE1, bpp, image.width, image.height, image.scale,
                                            rgba ? 0x1908u : 0x1907u, 0x1401, uint32_t(bytes), pixels.data(),
                                            0.0f,   0,      0};
            textures->SetTexture(next, &desc);
            textureOf[item->textureKey] = next++;
        }
        for (int l = 0; l < serializer.TextureRegionLinkCount(); ++l)
            for (const TextureLink& link : linkAt(serializer, l)->links) {
                const auto g = inclusionOf.find(link.geometryKey);
                const auto t = textureOf.find(link.textureKey);
                // A link is dropped when its geometry key is unknown or its texture was skipped
                // above.
                if (g != inclusionOf.end() && t != textureOf.end())
                    textures->AssignTexture(g->second, t->second);
            }
    }
    // Takes the temporary atlas out of the record again. With no texture items left, the next call
    // for this record builds it anew.
    if (built) {
        serializer.ClearTextureItems();
        serializer.ClearTextureRegionLinks();
        ResetTextureCoordinates(serializer);
    }
    array.SetEnabled(1);
    return true;
}

}  // namespace rendering
