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

#include "rendering/common/VitrelAutoImpl.h"
#include "viewer/gem/Serializable.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rendering {

// A section that begins with another section's tag.
class SectionTagMismatch : public std::runtime_error {
public:
    SectionTagMismatch() : std::runtime_error("An unknown error occurred while accessing a section ID check routine.") {}
};

// The part of every item that the record sees.
class CInclusionExpItem : public CVitrelAutoImpl {
public:
    // The section tag as stored, e.g. "0IGI".
    virtual const char* SectionTag() const = 0;
    int DataSize(IWriteStream* stream) const;
    bool WriteData(IWriteStream* stream) const;
    // Throws SectionTagMismatch before anything else when the tag differs;
    // false for a damaged directory or a block that is not all there.
    bool ReadData(IReadStream* stream);

    uint32_t objectWord = 0;

protected:
    // The blocks this kind knows, in ascending type order, with their sizes
    // (0: not written).
    virtual std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const;
    virtual bool WriteBlock(uint32_t type, IWriteStream* stream) const;
    // False when the type is not known; the caller then skips it.
    virtual bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok);
};

class CInclusionExpGeomItem : public CInclusionExpItem {
public:
    const char* SectionTag() const override { return "0IGI"; }
};

class CInclusionExpRegionItem : public CInclusionExpItem {
public:
    const char* SectionTag() const override { return "0IRI"; }
};

class CInclusionExpTextureItem : public CInclusionExpItem {
public:
    const char* SectionTag() const override { return "0ITI"; }
};

class CInclusionExpInclTexRegItem : public CInclusionExpItem {
public:
    const char* SectionTag() const override { return "0IXI"; }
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
    // Messages go to gemrender::Notify. A section tag mismatch of an item
    // leaves as SectionTagMismatch; the items read before it stay.
    void Read(IReadStream* stream) override;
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
};

}  // namespace rendering
