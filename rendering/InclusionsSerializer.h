// The inclusion record of one stone: four ordered lists of counted items
// (inclusion geometry, photo regions, textures, inclusion-texture links),
// sized, written and read over the viewer container's streams.
//
// Record: a 16-byte header {version 2, body size, block count, 0}, one
// block per item (a 20-byte header {kind, 1, data size, 1, 0} and the
// item's data), then the end marker "IOE\0". Each item's data is a section:
// its tag, an object word, "00CV", a directory of (block type, size) pairs
// and the blocks; blocks of unknown types are skipped by their size.
#pragma once

#include "rendering/Inclusion.h"
#include "rendering/InclusionMesh.h"
#include "rendering/common/VitrelAutoImpl.h"
#include "rendering/inclusions/InclusionImage.h"
#include "rendering/inclusions/Sections.h"
#include "rendering/inclusions/UserContours.h"
#include "kavemcore/Geometry/numeric/streams/Serializable.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rendering {

// The part of every item that the record sees: a counted object whose data
// is one section.
class CInclusionExpItem : public CVitrelAutoImpl, public CSection {
public:
    int DataSize(IWriteStream* stream) const { return SectionSize(stream); }
    bool WriteData(IWriteStream* stream) const { return WriteSection(stream); }
    // Throws SectionTagMismatch before anything else when the tag differs.
    bool ReadData(IReadStream* stream) { return ReadSection(stream); }

protected:
    ~CInclusionExpItem() override = default;
};

using Identifier = std::array<uint8_t, kIdentifierBytes>;

class CInclusionExpGeomItem : public CInclusionExpItem {
public:
    CInclusionExpGeomItem();
    const char* SectionTag() const override { return "0IGI"; }

    // The mesh from a polyhedron under the identity map.
    void SetMeshFromPolyhedron(const gemrender::POLYHEDRON& polyhedron);
    void SetName(const std::string& text) { name = text; }
    void SetDescription(const std::string& text) { description = text; }

    uint32_t key = 0, word1 = 0, word2 = 0, sourceValue = 0;
    std::string name, description;
    CONFORM placement, displayMap;
    TEXTURED_POLYHEDRON mesh, secondMesh;
    CInclusionMaterial material;
    Identifier inclusionId{};
    CONFORM extraMap;
    uint32_t extraWord1 = 0, extraWord2 = 0;
    Identifier classId{};

protected:
    std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const override;
    bool WriteBlock(uint32_t type, IWriteStream* stream) const override;
    bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok) override;
    void StartRead() override;

private:
    bool readBlock0(IReadStream* stream);
};

class CInclusionExpRegionItem : public CInclusionExpItem {
public:
    CInclusionExpRegionItem();
    const char* SectionTag() const override { return "0IRI"; }

    void GetView(DEVORU& referencePointOut, DEVORU& viewDirectionOut, PLANE& facetPlaneOut,
                 double& valueAOut) const;
    // Every member to its first value, both images emptied, contours
    // cleared.
    void Reset();
    CUserContourContainer& Contours() { return *contours_; }

    uint32_t word = 0, inclusionKey = 0;
    uint16_t shortWord = 0;
    Identifier identifier{};
    CONFORM photoPlacement;
    double cameraMap[12];
    DEVORU referencePoint{0, 0, 0}, viewDirection{0, 0, 0};
    PLANE facetPlane;
    double valueA = 1.0, verticalScale = 1.0;
    uint32_t marginRect[4] = {0, 0, 0, 0};
    uint32_t regionRect[4] = {0, 0, 0, 0};
    double imageOffset[2] = {0, 0};
    uint32_t words[3] = {0, 0, 0};
    CInclusionImage photoImage, secondImage;
    CONFORM extraMap;
    uint32_t extraWord1 = 0, extraWord2 = 0;

protected:
    ~CInclusionExpRegionItem() override;
    std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const override;
    bool WriteBlock(uint32_t type, IWriteStream* stream) const override;
    bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok) override;
    void StartRead() override { Reset(); }

private:
    bool readBlock0(IReadStream* stream);
    CUserContourContainer* contours_;
};

class CInclusionExpTextureItem : public CInclusionExpItem {
public:
    CInclusionExpTextureItem();
    const char* SectionTag() const override { return "0ITI"; }

    uint32_t textureKey = 0;
    uint32_t words[6] = {0, 0, 0, 0, 0, 0};
    CInclusionImage image1, image2;

protected:
    std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const override;
    bool WriteBlock(uint32_t type, IWriteStream* stream) const override;
    bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok) override;
};

struct TextureLink {
    uint32_t geometryKey = 0, textureKey = 0;
    bool operator==(const TextureLink&) const = default;
};

class CInclusionExpInclTexRegItem : public CInclusionExpItem {
public:
    const char* SectionTag() const override { return "0IXI"; }

    uint32_t words[3] = {0, 0, 0};
    std::vector<TextureLink> links;

protected:
    std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const override;
    bool WriteBlock(uint32_t type, IWriteStream* stream) const override;
    bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok) override;
    void StartBlocks(uint32_t entries) override
    {
        if (entries > 0)
            links.clear();
    }
};

class CInclusionsSerializer : public ISerializable {
public:
    enum : int { kChunkType = 10005 };
    enum : uint32_t { kGeometry = 1, kRegion = 2, kTexture = 3, kLink = 4 };

    CInclusionsSerializer() = default;
    CInclusionsSerializer(const CInclusionsSerializer&) = delete;
    CInclusionsSerializer& operator=(const CInclusionsSerializer&) = delete;
    ~CInclusionsSerializer() override;

    int GetType() override { return kChunkType; }
    int GetSize(IWriteStream* stream) override;
    void Write(IWriteStream* stream) override;
    // Messages go to ShowMessage. A section tag mismatch of an item leaves
    // as SectionTagMismatch; the items read before it stay.
    void Read(IReadStream* stream) override;
    // Whether the last Read took the whole record, end marker included
    // (false when it showed a message or raised).
    bool ReadSucceeded() const { return readOk_; }
    void AfterRead() override {}
    void* GetKey() override { return nullptr; }
    void Release() override { delete this; }

    // New items, listed with one reference; the pointers are borrowed.
    CInclusionExpGeomItem* AddGeometryItem();
    CInclusionExpRegionItem* AddRegionItem();
    CInclusionExpTextureItem* AddTextureItem();
    CInclusionExpInclTexRegItem* AddTextureRegionLink();
    // Lists an existing region item with a reference of its own; null is
    // ignored.
    void AppendRegionItem(CInclusionExpRegionItem* item);
    CInclusionExpRegionItem* GetRegionItem(int index) const;

    int GeometryItemCount() const { return int(lists_[0].size()); }
    int RegionItemCount() const { return int(lists_[1].size()); }
    int TextureItemCount() const { return int(lists_[2].size()); }
    int TextureRegionLinkCount() const { return int(lists_[3].size()); }
    // Item i of kind 1-4, or null.
    CInclusionExpItem* ItemAt(uint32_t kind, int index) const;

    void ClearGeometryItems() { clear(0); }
    void ClearRegionItems() { clear(1); }
    void ClearTextureItems() { clear(2); }
    void ClearTextureRegionLinks() { clear(3); }

private:
    void clear(int list);
    void clearAll();
    CInclusionExpItem* addNew(uint32_t kind);
    // False when the block loop fails.
    bool readBlocks(IReadStream* stream, uint32_t count);

    std::array<std::vector<CInclusionExpItem*>, 4> lists_;
    bool readOk_ = false;
};

}  // namespace rendering
