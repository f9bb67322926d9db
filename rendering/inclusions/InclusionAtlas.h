// The inclusion texture atlas: the best photo region of every inclusion
// packed into one square texture, the meshes' texture coordinates into it,
// and the upload of a record's inclusions and textures to the renderer.
#pragma once

#include "rendering/inclusions/AtlasPacker.h"

#include <cstdint>
#include <utility>
#include <vector>

class IInclusionTextureManager;

namespace gemrender {
class IInclusionArray;
}

namespace rendering {

class CInclusionExpRegionItem;
class CInclusionsSerializer;

// One atlas build: the chosen regions (one reference each), their image
// sizes and one placement per chosen region.
struct AtlasContext {
    AtlasContext() = default;
    AtlasContext(const AtlasContext&) = delete;
    AtlasContext& operator=(const AtlasContext&) = delete;
    ~AtlasContext() { Clear(); }
    void Clear();

    std::vector<CInclusionExpRegionItem*> regions;
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    std::vector<Placement> placements;
};

// The largest atlas side tried; a larger one is never allocated.
constexpr int32_t kMaxAtlasSide = 4096;

// Builds the atlas from the serializer's region items, appends it as a
// texture item, and sets the meshes' texture coordinates and one link
// item. True when the atlas was stored.
bool BuildAtlasFromRegions(AtlasContext& context, CInclusionsSerializer& serializer);
// Empties the texture and link lists, then builds with a fresh context.
bool BuildInclusionAtlas(CInclusionsSerializer& serializer);
// Every geometry item's texture coordinates to (0, 0), flag cleared.
void ResetTextureCoordinates(CInclusionsSerializer& serializer);

// Hands the record's inclusions, materials and textures to the renderer's
// inclusion array and texture set (which may be absent). An atlas built
// here is dropped again afterwards. Always true.
bool ApplyInclusionRecord(gemrender::IInclusionArray& array, IInclusionTextureManager* textures,
                          CInclusionsSerializer& serializer);

}  // namespace rendering
