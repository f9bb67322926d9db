/*
 * Stores and restores the inclusions of a stone as four lists of counted items, one list per kind.
 * An item class describes its data in three parts that must agree: KnownBlocks gives the block
 * sizes, WriteBlock produces the bytes, and ReadBlock takes them back in the same field order. A
 * field added to one of them therefore has to be added to the others. Write builds the items in
 * memory and compares them with their promised sizes before the first byte goes to the real
 * stream. Read empties the lists, checks the header, lets readBlocks create and fill items through
 * addNew, and sets readOk_ only once the end marker matches.
 */
#include "rendering/InclusionsSerializer.h"

#include "gemrender/Polyhedron.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/VitrelStreamLt.h"

#include <cstring>

namespace rendering {

namespace {

// The reader accepts these two numbers only by exact match. Raising the record version makes Read
// refuse records stored before; raising the block version makes readBlocks skip older blocks with
// a message and carry on.
constexpr uint32_t kRecordVersion = 2;
constexpr uint32_t kBlockVersion = 1;
constexpr char kEndMarker[4] = {'I', 'O', 'E', '\0'};

// Indexed by kind - 1, so the order must follow kGeometry, kRegion, kTexture, kLink.
const char* const kItemFailure[4] = {
    "An error occurred while reading an object from the inclusions record, code G2.",
    "An error occurred while reading an object from the inclusions record, code R2.",
    "An error occurred while reading an object from the inclusions record, code T2.",
    "An error occurred while reading an object from the inclusions record, code X1.",
};

}  // namespace

// --- Items -------------------------------------------------------------------

namespace {

// The bytes go out as they are, with no length in front. Block 2 of the geometry item consists of
// one identifier and declares 16 bytes, so the fixed sizes in KnownBlocks depend on the
// identifier's length.
void putId(IWriteStream* s, const Identifier& id)
{
    s->RawWrite(id.data(), int(id.size()));
}

bool getId(IReadStream* s, Identifier& id)
{
    return GetBytes(s, id.data(), id.size());
}

// Block 1 of the geometry and region items: a map and two words.
bool putExtraBlock(IWriteStream* s, const CONFORM& map, uint32_t word1, uint32_t word2)
{
    PutConform(s, map);
    PutU32(s, word1);
    PutU32(s, word2);
    return true;
}

// Reads in the order putExtraBlock writes. The first failure stops the chain, so the remaining
// outputs keep their former values.
bool getExtraBlock(IReadStream* s, CONFORM& map, uint32_t& word1, uint32_t& word2)
{
    return GetConform(s, map) && GetU32(s, word1) && GetU32(s, word2);
}

// Bit i set for each valid image.
uint32_t imageFlags(const CInclusionImage& a, const CInclusionImage& b)
{
    return (a.IsValid() ? 1u : 0u) | (b.IsValid() ? 2u : 0u);
}

// Must count exactly the images that imageFlags announces and writeImages writes, or the block
// size promised by KnownBlocks no longer matches the bytes.
uint32_t imageSizes(const CInclusionImage& a, const CInclusionImage& b, IWriteStream* s)
{
    return (a.IsValid() ? uint32_t(a.SectionSize(s)) : 0) + (b.IsValid() ? uint32_t(b.SectionSize(s)) : 0);
}

// An image that cannot be stored (its compression failed) fails the item:
// its flag would promise a section that is not there.
bool writeImages(const CInclusionImage& a, const CInclusionImage& b, IWriteStream* s)
{
    // The first image always precedes the second, as readImages expects. A failure can leave the
    // first section already written; CInclusionsSerializer::Write copes with that because it
    // writes items into memory and drops the whole record.
    for (const CInclusionImage* image : {&a, &b})
        if (image->IsValid() && (!image->CanBeStored() || !image->WriteSection(s)))
            return false;
    return true;
}

// Each image whose flag is set is read (and must be valid); the others are
// emptied.
bool readImages(uint32_t flags, CInclusionImage& a, CInclusionImage& b, IReadStream* s)
{
    // With flags 2, for example, the first image is emptied and the second is read. Bits other
    // than 1 and 2 are ignored. When the first image fails, the second is left as it was.
    for (auto [bit, image] : {std::pair<uint32_t, CInclusionImage*>{1, &a}, {2, &b}}) {
        if (!(flags & bit)) {
            image->Reset();
        } else if (!image->ReadSection(s)) {
            image->Reset();
            return false;
        }
    }
    return true;
}

}  // namespace

CInclusionExpGeomItem::CInclusionExpGeomItem()
    : placement(IdentityPlacement()), displayMap(IdentityPlacement()), extraMap(IdentityPlacement())
{
    material.Reset();
}

void CInclusionExpGeomItem::SetMeshFromPolyhedron(const gemrender::POLYHEDRON& polyhedron)
{
    BuildFromPolyhedron(mesh, polyhedron, IdentityPlacement());
}

// Gives the fields of blocks 1 and 2 their defaults, so that a section lacking those blocks does
// not keep values from an earlier read. The members of block 0 need no reset here, because a
// successful readBlock0 assigns them all, the second mesh included.
void CInclusionExpGeomItem::StartRead()
{
    extraMap = IdentityPlacement();
    extraWord1 = extraWord2 = 0;
    classId = {};
}

std::vector<std::pair<uint32_t, uint32_t>> CInclusionExpGeomItem::KnownBlocks(IWriteStream* s) const
{
    // The 184 fixed bytes include 16 for the four leading words, 128 for two maps of 64, 16 for
    // the identifier and 4 for the second-mesh flag; the remaining 20 belong to the material
    // section, on top of what MaterialFieldSize adds for its mask. Empty strings are measured as
    // null because WriteBlock writes them as null.
    uint64_t block0 = 184 + uint64_t(s->SizeOfString(name.empty() ? nullptr : name.c_str())) +
                      uint64_t(s->SizeOfString(description.empty() ? nullptr : description.c_str())) +
                      uint64_t(MeshSectionSize(mesh)) + MaterialFieldSize(material.mask) +
                      (IsValid(secondMesh) ? uint64_t(MeshSectionSize(secondMesh)) : 0);
    return {{0, uint32_t(block0)}, {1, 72}, {2, 16}};
}

bool CInclusionExpGeomItem::WriteBlock(uint32_t type, IWriteStream* s) const
{
    switch (type) {
    case 0:
        for (uint32_t v : {key, word1, word2, sourceValue})
            PutU32(s, v);
        s->WriteString(name.empty() ? nullptr : name.c_str());
        s->WriteString(description.empty() ? nullptr : description.c_str());
        PutConform(s, placement);
        PutConform(s, displayMap);
        WriteMaterialSection(s, material);
        putId(s, inclusionId);
        // The flag and the second mesh section rest on the same IsValid test that KnownBlocks uses
        // for the size. A second mesh that is not valid is left out, and reading the item back
        // gives an empty one.
        PutU32(s, IsValid(secondMesh) ? 1 : 0);
        return WriteMeshSection(s, mesh) && (!IsValid(secondMesh) || WriteMeshSection(s, secondMesh));
    case 1:
        return putExtraBlock(s, extraMap, extraWord1, extraWord2);
    case 2:
        putId(s, classId);
        return true;
    default:
        return false;
    }
}

bool CInclusionExpGeomItem::readBlock0(IReadStream* s)
{
    uint32_t flag = 0;
    if (!GetU32(s, key) || !GetU32(s, word1) || !GetU32(s, word2) || !GetU32(s, sourceValue) ||
        !GetText(s, name) || !GetText(s, description) || !GetConform(s, placement) || !GetConform(s, displayMap) ||
        !ReadMaterialSection(s, material) || !getId(s, inclusionId) || !GetU32(s, flag) ||
        !ReadMeshSection(s, mesh))
        return false;
    // Only bit 0 decides. Clearing matters when the item is read into again, since a second mesh
    // from before would otherwise survive.
    if (!(flag & 1)) {
        Clear(secondMesh);
        return true;
    }
    return ReadMeshSection(s, secondMesh);
}

// The return value tells whether the type is known, and ok whether its contents could be read. A
// damaged known block thus returns true with ok false, while an unknown type returns false and
// leaves ok alone.
bool CInclusionExpGeomItem::ReadBlock(uint32_t type, uint32_t, IReadStream* s, bool& ok)
{
    switch (type) {
    case 0: ok = readBlock0(s); return true;
    case 1: ok = getExtraBlock(s, extraMap, extraWord1, extraWord2); return true;
    case 2: ok = getId(s, classId); return true;
    default: return false;
    }
}

CInclusionExpRegionItem::CInclusionExpRegionItem()
    : photoPlacement(IdentityPlacement()), extraMap(IdentityPlacement()), contours_(new CUserContourContainer)
{
    // The container must exist and be held before Reset, which clears it. This is the reference
    // that the destructor gives back.
    contours_->AddRef();
    Reset();
}

CInclusionExpRegionItem::~CInclusionExpRegionItem()
{
    contours_->Release();
}

// Serves both the constructor and StartRead, so a section that lacks block 1 or 2 ends up with
// default values there. The contour container is emptied, not replaced, so references obtained
// from Contours() stay usable.
void CInclusionExpRegionItem::Reset()
{
    objectWord = word = inclusionKey = 0;
    shortWord = 0;
    identifier = {};
    photoPlacement = IdentityPlacement();
    // Three unit triples followed by a zero triple: the identity with no shift.
    const double camera[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::copy(camera, camera + 12, cameraMap);
    referencePoint = viewDirection = DEVORU(0, 0, 0);
    facetPlane = PLANE(DEVORU(0, 0, 0), 0);
    valueA = verticalScale = 1.0;
    std::fill(marginRect, marginRect + 4, 0u);
    std::fill(regionRect, regionRect + 4, 0u);
    imageOffset[0] = imageOffset[1] = 0;
    std::fill(words, words + 3, 0u);
    photoImage.Reset();
    secondImage.Reset();
    extraMap = IdentityPlacement();
    extraWord1 = extraWord2 = 0;
    contours_->Clear();
}

void CInclusionExpRegionItem::GetView(DEVORU& referencePointOut, DEVORU& viewDirectionOut, PLANE& facetPlaneOut,
                                      double& valueAOut) const
{
    referencePointOut = referencePoint;
    viewDirectionOut = viewDirection;
    facetPlaneOut = facetPlane;
    valueAOut = valueA;
}

std::vector<std::pair<uint32_t, uint32_t>> CInclusionExpRegionItem::KnownBlocks(IWriteStream* s) const
{
    // The 346 bytes are 10 for the two words and the short word, 16 for the identifier, 64 for the
    // map, 96 for the twelve camera numbers, 48 for two vectors, 32 for the plane, 16 for the two
    // scalars, 32 for both rectangles, 16 for the image offset, 12 for the three words and 4 for
    // the image flags. Image sections come on top.
    return {{0, 346 + imageSizes(photoImage, secondImage, s)}, {1, 72}, {2, uint32_t(contours_->SectionSize(s))}};
}

bool CInclusionExpRegionItem::WriteBlock(uint32_t type, IWriteStream* s) const
{
    switch (type) {
    case 0:
        PutU32(s, word);
        PutU32(s, inclusionKey);
        PutU16(s, shortWord);
        putId(s, identifier);
        PutConform(s, photoPlacement);
        for (double v : cameraMap)
            PutF64(s, v);
        PutDevoru(s, referencePoint);
        PutDevoru(s, viewDirection);
        PutPlane(s, facetPlane);
        PutF64(s, valueA);
        PutF64(s, verticalScale);
        for (uint32_t v : marginRect)
            PutU32(s, v);
        for (uint32_t v : regionRect)
            PutU32(s, v);
        PutF64(s, imageOffset[0]);
        PutF64(s, imageOffset[1]);
        for (uint32_t v : words)
            PutU32(s, v);
        // The flags have to precede the image sections, because readImages learns from them which
        // sections follow.
        PutU32(s, imageFlags(photoImage, secondImage));
        return writeImages(photoImage, secondImage, s);
    case 1:
        return putExtraBlock(s, extraMap, extraWord1, extraWord2);
    case 2:
        return contours_->WriteSection(s);
    default:
        return false;
    }
}

bool CInclusionExpRegionItem::readBlock0(IReadStream* s)
{
    bool ok = GetU32(s, word) && GetU32(s, inclusionKey) && GetU16(s, shortWord) && getId(s, identifier) &&
              GetConform(s, photoPlacement);
    // Once a read has failed, ok short-circuits the calls in this loop and the later ones, so they
    // run through without touching the stream or the remaining members.
    for (double& v : cameraMap)
        ok = ok && GetF64(s, v);
    ok = ok && GetDevoru(s, referencePoint) && GetDevoru(s, viewDirection) && GetPlane(s, facetPlane) &&
         GetF64(s, valueA) && GetF64(s, verticalScale);
    for (uint32_t& v : marginRect)
        ok = ok && GetU32(s, v);
    for (uint32_t& v : regionRect)
        ok = ok && GetU32(s, v);
    ok = ok && GetF64(s, imageOffset[0]) && GetF64(s, imageOffset[1]);
    for (uint32_t& v : words)
        ok = ok && GetU32(s, v);
    uint32_t flags = 0;
    return ok && GetU32(s, flags) && readImages(flags, photoImage, secondImage, s);
}

bool CInclusionExpRegionItem::ReadBlock(uint32_t type, uint32_t, IReadStream* s, bool& ok)
{
    switch (type) {
    case 0: ok = readBlock0(s); return true;
    case 1: ok = getExtraBlock(s, extraMap, extraWord1, extraWord2); return true;
    case 2: ok = contours_->ReadSection(s); return true;
    default: return false;
    }
}

CInclusionExpTextureItem::CInclusionExpTextureItem() = default;

std::vector<std::pair<uint32_t, uint32_t>> CInclusionExpTextureItem::KnownBlocks(IWriteStream* s) const
{
    // 4 bytes for the key, 24 for the six words and 4 for the image flags make 32.
    return {{0, 32 + imageSizes(image1, image2, s)}};
}

bool CInclusionExpTextureItem::WriteBlock(uint32_t type, IWriteStream* s) const
{
    if (type != 0)
        return false;
    PutU32(s, textureKey);
    for (uint32_t v : words)
        PutU32(s, v);
    PutU32(s, imageFlags(image1, image2));
    return writeImages(image1, image2, s);
}

bool CInclusionExpTextureItem::ReadBlock(uint32_t type, uint32_t, IReadStream* s, bool& ok)
{
    if (type != 0)
        return false;
    ok = GetU32(s, textureKey);
    for (uint32_t& v : words)
        ok = ok && GetU32(s, v);
    uint32_t flags = 0;
    ok = ok && GetU32(s, flags) && readImages(flags, image1, image2, s);
    return true;
}

std::vector<std::pair<uint32_t, uint32_t>> CInclusionExpInclTexRegItem::KnownBlocks(IWriteStream*) const
{
    // Three words and the count take 16 bytes, and a link takes 16 more, half of it reserved.
    // Three links give 16 + 48 = 64.
    return {{0, uint32_t(16 + 16 * links.size())}};
}

bool CInclusionExpInclTexRegItem::WriteBlock(uint32_t type, IWriteStream* s) const
{
    if (type != 0)
        return false;
    for (uint32_t v : words)
        PutU32(s, v);
    PutU32(s, uint32_t(links.size()));
    for (const TextureLink& l : links)
        for (uint32_t v : {l.geometryKey, l.textureKey, 0u, 0u})
            PutU32(s, v);
    return true;
}

// Appends to links without clearing them; StartBlocks has to empty the list before the blocks are
// read, or a repeated read would add to the old links.
bool CInclusionExpInclTexRegItem::ReadBlock(uint32_t type, uint32_t, IReadStream* s, bool& ok)
{
    if (type != 0)
        return false;
    uint32_t count = 0;
    // The count comes from the stream, so it is held against Fits, at 16 bytes a link, before the
    // loop relies on it.
    ok = GetU32(s, words[0]) && GetU32(s, words[1]) && GetU32(s, words[2]) && GetU32(s, count) &&
         Fits(s, count, 16);
    for (uint32_t i = 0; ok && i < count; ++i) {
        TextureLink l;
        uint32_t reserved[2];
        ok = GetU32(s, l.geometryKey) && GetU32(s, l.textureKey) && GetU32(s, reserved[0]) && GetU32(s, reserved[1]);
        // A link is kept only when its reserved words were read as well, so a truncated entry is
        // not listed. The values of those words are dropped.
        if (ok)
            links.push_back(l);
    }
    return true;
}

// --- The record --------------------------------------------------------------

CInclusionsSerializer::~CInclusionsSerializer() { clearAll(); }

// Takes a list index from 0 to 3, one less than the kind. The list is swapped out first, so it is
// already empty while the items are being released. Borrowed pointers to these items must not be
// used afterwards unless their holder has a reference of its own.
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

// The kind must be 1 to 4, since kind - 1 indexes lists_; the default branch makes a link item and
// does not reject bad values. The item is listed before the caller fills it, so the list owns it
// even if reading it fails or throws.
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

// The same item may be listed more than once: each entry takes its own reference, and clear
// releases once per entry.
void CInclusionsSerializer::AppendRegionItem(CInclusionExpRegionItem* item)
{
    if (!item)
        return;
    item->AddRef();
    lists_[1].push_back(item);
}

CInclusionExpRegionItem* CInclusionsSerializer::GetRegionItem(int index) const
{
    // The cast holds because list 1 receives only region items, from addNew and AppendRegionItem.
    // A null from ItemAt stays null.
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
    // 16 bytes of record header plus 4 of end marker; the 20 added per item is its block header.
    // Items of 100 and 50 bytes give 20 + 120 + 70 = 210.
    int size = 20;
    for (const auto& list : lists_)
        for (const CInclusionExpItem* item : list)
            size += item->DataSize(stream) + 20;
    return size;
}

void CInclusionsSerializer::Write(IWriteStream* stream)
{
    // Every item is written into memory first and must give the size it
    // promised; otherwise nothing is written, so no record that promises
    // more than follows is ever stored.
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> blocks;
    uint64_t body = 0;
    for (uint32_t kind = 1; kind <= 4; ++kind)
        for (const CInclusionExpItem* item : lists_[kind - 1]) {
            CMemFile file;
            CVitrelStreamLt memory(file, CVitrelStream::STATE_WRITE);
            const int size = item->DataSize(&memory);
            if (!item->WriteData(&memory) || int64_t(file.bytes().size()) != size) {
                GemLog("inclusion record: an item could not be written; the record is not stored");
                return;
            }
            // Counts the block headers but not the record header or the end marker. Items of 100
            // and 50 bytes give a body of 190.
            body += uint64_t(size) + 20;
            blocks.emplace_back(kind, file.bytes());
        }
    // The 20 bytes are the record header and the end marker. The limit applies to the whole
    // record, because GetSize reports that total as an int.
    if (body + 20 > uint64_t(INT32_MAX)) {
        GemLog("inclusion record: the record is too large to be stored");
        return;
    }
    PutU32(stream, kRecordVersion);
    PutU32(stream, uint32_t(body));
    PutU32(stream, uint32_t(blocks.size()));
    PutU32(stream, 0);
    for (const auto& [kind, bytes] : blocks) {
        // Kind, block version, data size, item count and a reserved zero. The writer puts one item
        // in a block, while readBlocks accepts several.
        for (uint32_t v : {kind, kBlockVersion, uint32_t(bytes.size()), 1u, 0u})
            PutU32(stream, v);
        stream->RawWrite(bytes.data(), int(bytes.size()));
    }
    stream->RawWrite(kEndMarker, 4);
}

bool CInclusionsSerializer::readBlocks(IReadStream* stream, uint32_t count)
{
    // Each kind of version message is shown at most once per record, however many blocks it
    // concerns. Such blocks are skipped and do not make the record fail.
    bool toldObsolete = false, toldNewer = false;
    for (uint32_t b = 0; b < count; ++b) {
        uint32_t kind, version, size, items, reserved;
        if (!GetU32(stream, kind) || !GetU32(stream, version) || !GetU32(stream, size) || !GetU32(stream, items) ||
            !GetU32(stream, reserved))
            return false;
        // Tested before the version, so a block of an unknown kind is passed over silently,
        // whatever its version. The test also keeps kind - 1 within lists_ and kItemFailure.
        if (kind < 1 || kind > 4) {
            if (!SkipBytes(stream, size))
                return false;
            continue;
        }
        if (version != kBlockVersion) {
            bool& told = version == 0 ? toldObsolete : toldNewer;
            if (!told)
                ShowMessage(version == 0
                                      ? "The file contains an obsolete inclusion-related record which can not be read."
                                      : "The file contains an unknown (newer) inclusion-related record which can not "
                                        "be read.");
            told = true;
            if (!SkipBytes(stream, size))
                return false;
            continue;
        }
        const int64_t before = stream->Available();
        for (uint32_t i = 0; i < items; ++i) {
            // Every item takes at least its 16-byte section head.
            if (stream->Available() < 16 || !addNew(kind)->ReadData(stream)) {
                ShowMessage(kItemFailure[kind - 1]);
                return false;
            }
        }
        // The next block starts at this one's start plus its size; items
        // that read past it fail the record.
        const int64_t used = before - stream->Available();
        if (used > int64_t(size)) {
            ShowMessage(kItemFailure[kind - 1]);
            return false;
        }
        // Steps over data the items did not consume: with size 120 and 100 bytes used, 20 are
        // skipped. The check above must come first, because the unsigned difference would wrap if
        // more had been used than declared.
        if (!SkipBytes(stream, uint64_t(size) - uint64_t(used)))
            return false;
    }
    return true;
}

void CInclusionsSerializer::Read(IReadStream* stream)
{
    // A read replaces the former contents even when it fails later. readOk_ is lowered before
    // anything is read, so an exception passing through also leaves it false.
    clearAll();
    readOk_ = false;
    uint32_t header[4];
    for (uint32_t& v : header)
        if (!GetU32(stream, v)) {
            ShowMessage("An error occurred while reading inclusions data record.");
            return;
        }
    if (header[0] < kRecordVersion) {
        ShowMessage("The file contains an obsolete inclusions data record which can not be read.");
        return;
    }
    if (header[0] > kRecordVersion) {
        ShowMessage("The file contains an unknown (newer) version of inclusions data record which can not be read.");
        return;
    }
    // The block count in header[2] drives the loop. A failing item has already shown its own
    // message by now, and this general one follows it.
    if (!readBlocks(stream, header[2])) {
        ShowMessage("An error occurred while reading inclusions data record.");
        return;
    }
    char marker[4];
    // Compared as four raw bytes, since the zero at the end is part of the marker. A mismatch
    // means the blocks did not end where the record does; the items stay listed, but readOk_
    // remains false.
    if (stream->RawRead(marker, 4) != 4 || std::memcmp(marker, kEndMarker, 4) != 0) {
        ShowMessage("Inclusions data record may have not been read properly (record boundaries check failed).");
        return;
    }
    readOk_ = true;
}

}  // namespace rendering
