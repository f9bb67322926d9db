#include "rendering/InclusionsSerializer.h"

#include "gemrender/GraphicInterface.h"

#include <cstring>

namespace rendering {

namespace {

constexpr uint32_t kRecordVersion = 2;
constexpr uint32_t kBlockVersion = 1;
constexpr char kEndMarker[4] = {'I', 'O', 'E', '\0'};
constexpr char kDirectoryTag[4] = {'0', '0', 'C', 'V'};
// A directory longer than this is damaged: no item kind has more blocks.
constexpr uint32_t kMaxDirectoryEntries = 1024;

void putU32(IWriteStream* s, uint32_t v)
{
    unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    s->RawWrite(b, 4);
}

bool getU32(IReadStream* s, uint32_t& v)
{
    unsigned char b[4];
    if (s->RawRead(b, 4) != 4)
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Skips size bytes; false when they are not all there.
bool skipBytes(IReadStream* s, uint32_t size)
{
    if (size == 0)
        return true;
    if (size > uint32_t(INT32_MAX))
        return false;
    try {
        return s->Skip(int(size)) == int(size);
    } catch (const CVitrelStreamException&) {
        return false;
    }
}

const char* const kItemFailure[4] = {
    "An error occurred while reading an object from the inclusions record, code G2.",
    "An error occurred while reading an object from the inclusions record, code R2.",
    "An error occurred while reading an object from the inclusions record, code T2.",
    "An error occurred while reading an object from the inclusions record, code X1.",
};

}  // namespace

// --- Items -------------------------------------------------------------------

std::vector<std::pair<uint32_t, uint32_t>> CInclusionExpItem::KnownBlocks(IWriteStream*) const { return {}; }

bool CInclusionExpItem::WriteBlock(uint32_t, IWriteStream*) const { return false; }

bool CInclusionExpItem::ReadBlock(uint32_t, uint32_t, IReadStream*, bool&) { return false; }

int CInclusionExpItem::DataSize(IWriteStream* stream) const
{
    int size = 16;
    for (const auto& [type, bytes] : KnownBlocks(stream))
        if (bytes)
            size += 8 + int(bytes);
    return size;
}

bool CInclusionExpItem::WriteData(IWriteStream* stream) const
{
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (const auto& block : KnownBlocks(stream))
        if (block.second)
            blocks.push_back(block);
    stream->RawWrite(SectionTag(), 4);
    putU32(stream, objectWord);
    stream->RawWrite(kDirectoryTag, 4);
    putU32(stream, uint32_t(blocks.size()));
    for (const auto& [type, size] : blocks) {
        putU32(stream, type);
        putU32(stream, size);
    }
    for (const auto& block : blocks)
        if (!WriteBlock(block.first, stream))
            return false;
    return true;
}

bool CInclusionExpItem::ReadData(IReadStream* stream)
{
    char tag[4];
    if (stream->RawRead(tag, 4) != 4 || std::memcmp(tag, SectionTag(), 4) != 0)
        throw SectionTagMismatch();
    uint32_t word = 0, count = 0;
    char directory[4];
    if (!getU32(stream, word) || stream->RawRead(directory, 4) != 4 ||
        std::memcmp(directory, kDirectoryTag, 4) != 0 || !getU32(stream, count))
        return false;
    if (count > kMaxDirectoryEntries || int64_t(count) * 8 > stream->Available())
        return false;
    std::vector<std::pair<uint32_t, uint32_t>> entries(count);
    for (auto& [type, size] : entries)
        if (!getU32(stream, type) || !getU32(stream, size))
            return false;
    for (const auto& [type, size] : entries) {
        bool ok = true;
        if (ReadBlock(type, size, stream, ok)) {
            if (!ok)
                return false;
        } else if (!skipBytes(stream, size)) {
            return false;
        }
    }
    return true;
}

// --- The record --------------------------------------------------------------

CInclusionsSerializer::~CInclusionsSerializer() { clearAll(); }

void CInclusionsSerializer::clear(int list)
{
    std::vector<CInclusionExpItem*> items;
    items.swap(lists_[list]);
    for (CInclusionExpItem* item : items)
        item->Release();
}

void CInclusionsSerializer::clearAll()
{
    for (int i = 0; i < 4; ++i)
        clear(i);
}

CInclusionExpItem* CInclusionsSerializer::addNew(uint32_t kind)
{
    CInclusionExpItem* item = nullptr;
    switch (kind) {
    case kGeometry: item = new CInclusionExpGeomItem(); break;
    case kRegion: item = new CInclusionExpRegionItem(); break;
    case kTexture: item = new CInclusionExpTextureItem(); break;
    default: item = new CInclusionExpInclTexRegItem(); break;
    }
    item->AddRef();
    lists_[kind - 1].push_back(item);
    return item;
}

CInclusionExpGeomItem* CInclusionsSerializer::AddGeometryItem()
{
    return static_cast<CInclusionExpGeomItem*>(addNew(kGeometry));
}

CInclusionExpRegionItem* CInclusionsSerializer::AddRegionItem()
{
    return static_cast<CInclusionExpRegionItem*>(addNew(kRegion));
}

CInclusionExpTextureItem* CInclusionsSerializer::AddTextureItem()
{
    return static_cast<CInclusionExpTextureItem*>(addNew(kTexture));
}

CInclusionExpInclTexRegItem* CInclusionsSerializer::AddTextureRegionLink()
{
    return static_cast<CInclusionExpInclTexRegItem*>(addNew(kLink));
}

void CInclusionsSerializer::AppendRegionItem(CInclusionExpRegionItem* item)
{
    if (!item)
        return;
    item->AddRef();
    lists_[1].push_back(item);
}

CInclusionExpRegionItem* CInclusionsSerializer::GetRegionItem(int index) const
{
    return static_cast<CInclusionExpRegionItem*>(ItemAt(kRegion, index));
}

CInclusionExpItem* CInclusionsSerializer::ItemAt(uint32_t kind, int index) const
{
    if (kind < 1 || kind > 4 || index < 0 || index >= int(lists_[kind - 1].size()))
        return nullptr;
    return lists_[kind - 1][index];
}

int CInclusionsSerializer::GetSize(IWriteStream* stream)
{
    int size = 20;
    for (const auto& list : lists_)
        for (const CInclusionExpItem* item : list)
            size += item->DataSize(stream) + 20;
    return size;
}

void CInclusionsSerializer::Write(IWriteStream* stream)
{
    uint32_t count = 0;
    for (const auto& list : lists_)
        count += uint32_t(list.size());
    putU32(stream, kRecordVersion);
    putU32(stream, uint32_t(GetSize(stream) - 20));
    putU32(stream, count);
    putU32(stream, 0);
    bool ok = true;
    for (uint32_t kind = 1; kind <= 4 && ok; ++kind)
        for (const CInclusionExpItem* item : lists_[kind - 1]) {
            for (uint32_t v : {kind, kBlockVersion, uint32_t(item->DataSize(stream)), 1u, 0u})
                putU32(stream, v);
            if (!item->WriteData(stream)) {
                ok = false;
                break;
            }
        }
    stream->RawWrite(kEndMarker, 4);
}

bool CInclusionsSerializer::readBlocks(IReadStream* stream, uint32_t count)
{
    bool toldObsolete = false, toldNewer = false;
    for (uint32_t b = 0; b < count; ++b) {
        uint32_t kind, version, size, items, reserved;
        if (!getU32(stream, kind) || !getU32(stream, version) || !getU32(stream, size) || !getU32(stream, items) ||
            !getU32(stream, reserved))
            return false;
        if (kind < 1 || kind > 4) {
            if (!skipBytes(stream, size))
                return false;
            continue;
        }
        if (version != kBlockVersion) {
            bool& told = version == 0 ? toldObsolete : toldNewer;
            if (!told)
                gemrender::Notify(version == 0
                                      ? "The file contains an obsolete inclusion-related record which can not be read."
                                      : "The file contains an unknown (newer) inclusion-related record which can not "
                                        "be read.");
            told = true;
            if (!skipBytes(stream, size))
                return false;
            continue;
        }
        for (uint32_t i = 0; i < items; ++i) {
            // Every item takes at least its 16-byte section head.
            if (stream->Available() < 16) {
                gemrender::Notify(kItemFailure[kind - 1]);
                return false;
            }
            if (!addNew(kind)->ReadData(stream)) {
                gemrender::Notify(kItemFailure[kind - 1]);
                return false;
            }
        }
    }
    return true;
}

void CInclusionsSerializer::Read(IReadStream* stream)
{
    clearAll();
    uint32_t header[4];
    for (uint32_t& v : header)
        if (!getU32(stream, v)) {
            gemrender::Notify("An error occurred while reading inclusions data record.");
            return;
        }
    if (header[0] < kRecordVersion) {
        gemrender::Notify("The file contains an obsolete inclusions data record which can not be read.");
        return;
    }
    if (header[0] > kRecordVersion) {
        gemrender::Notify("The file contains an unknown (newer) version of inclusions data record which can not be read.");
        return;
    }
    if (!readBlocks(stream, header[2])) {
        gemrender::Notify("An error occurred while reading inclusions data record.");
        return;
    }
    char marker[4];
    if (stream->RawRead(marker, 4) != 4 || std::memcmp(marker, kEndMarker, 4) != 0)
        gemrender::Notify("Inclusions data record may have not been read properly (record boundaries check failed).");
}

}  // namespace rendering
