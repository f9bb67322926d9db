#include "viewer/gem/ModelChunks.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "viewer/automation/VitrelModelFace.h"
#include "viewer/gem/MemFile.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/shell/ShellMessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A polyhedron's record bytes; empty for none without vertices unless the
// empty record (V = S = 0) is asked for.
std::vector<uint8_t> PolyhedronBytes(const POLYHEDRON* polyhedron, bool keepEmpty = false)
{
    if ((!polyhedron || polyhedron->vertexCount == 0) && !keepEmpty)
        return {};
    CMemFile file;
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    WritePolyhedronRecord(polyhedron, &stream);
    return file.bytes();
}

// The polyhedron of a store's byte block; null when absent or unreadable.
POLYHEDRON* BlockPolyhedron(IExDataSerializer* store, int id)
{
    const void* data = nullptr;
    int size = 0;
    if (!store->GetBlob(id, &data, &size) || size <= 0)
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    CMemFile file(std::vector<uint8_t>(bytes, bytes + size));
    CVitrelStream stream(file, 0);
    try {
        return ReadPolyhedron(&stream);
    } catch (const CVitrelStreamException&) {
        return nullptr;
    }
}

void StoreBlock(IExDataSerializer* store, int id, const POLYHEDRON* polyhedron, bool keepEmpty = false)
{
    const std::vector<uint8_t> bytes = PolyhedronBytes(polyhedron, keepEmpty);
    if (!bytes.empty())
        store->SetBlob(id, bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

std::array<uint8_t, 16> MiscVersionRecord(uint32_t packedVersion, uint16_t build)
{
    std::array<uint8_t, 16> record{};
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<uint8_t>(packedVersion >> (8 * i));
    record[4] = static_cast<uint8_t>(build);
    record[5] = static_cast<uint8_t>(build >> 8);
    record[6] = 0x01;
    record[7] = 0x01;
    return record;
}

// ---- Common frame ---------------------------------------------------------------

ExDataChunkSerializer::ExDataChunkSerializer(bool reading) : store_(CreateExData()), reading_(reading) {}

ExDataChunkSerializer::~ExDataChunkSerializer()
{
    store_->Release();
}

std::vector<uint8_t> ExDataChunkSerializer::Blob()
{
    int size = 0;
    store_->Save(nullptr, &size);
    std::vector<uint8_t> blob(static_cast<size_t>(std::max(size, 0)));
    if (size > 0 && !store_->Save(blob.data(), &size))
        blob.clear();
    return blob;
}

int ExDataChunkSerializer::GetSize(IWriteStream* stream)
{
    return stream->SizeOfVersion(1) + 4 + static_cast<int>(Blob().size());
}

void ExDataChunkSerializer::Write(IWriteStream* stream)
{
    const std::vector<uint8_t> blob = Blob();
    const int32_t length = static_cast<int32_t>(blob.size());
    const int sizes[1] = {4 + length};
    stream->WriteVersion(1, sizes);
    stream->RawWrite(&length, 4);
    if (length > 0)
        stream->RawWrite(blob.data(), length);
}

bool ExDataChunkSerializer::ReadStore(IReadStream* stream)
{
    int sections = 0;
    stream->ReadVersion(sections, 1);
    int32_t length = 0;
    stream->RawRead(&length, 4);
    if (length == 0)
        return false;
    if (length < 0 || length > stream->Available()) {
        char line[96];
        std::snprintf(line, sizeof line, "chunk 0x%X: store length %d does not fit the chunk; record dropped",
                      GetType(), length);
        GemLog(line);
        return false;
    }
    buffer_.assign(static_cast<size_t>(length), 0);
    stream->RawRead(buffer_.data(), length);
    store_->Clear();
    if (!store_->Load(buffer_.data(), length))
        return false;
    // The entries outlive the buffer, which goes with the read.
    store_->MakeOwnCopy();
    buffer_.clear();
    buffer_.shrink_to_fit();
    return true;
}

// ---- Version and placement ----------------------------------------------------

CMiscInfoSerializer::CMiscInfoSerializer(IVitrelModel* model, bool reading)
    : ExDataChunkSerializer(reading), model_(model)
{
    const std::array<uint8_t, 16> version = MiscVersionRecord(0, MISC_BUILD_NUMBER);
    store_->SetGuid(MISC_VERSION, version.data());
    if (model_)
        store_->SetConform(MISC_PLACEMENT, static_cast<const CONFORM&>(model_->GetPlacement()));
    store_->SetWord1(MISC_PRODUCT, MISC_PRODUCT_ID);
}

void CMiscInfoSerializer::Read(IReadStream* stream)
{
    if (!ReadStore(stream))
        return;
    uint8_t version[16];
    if (store_->GetGuid(MISC_VERSION, version)) {
        uint32_t packed = 0;
        std::memcpy(&packed, version, 4);
        const int build = version[4] | (version[5] << 8);
        char line[128];
        std::snprintf(line, sizeof line, "Project File have vitrel version information:\nVersion %u.%u.%u build %d\n",
                      (packed >> 18) & 0xFF, (packed >> 10) & 0xFF, (packed >> 2) & 0xFF, build);
        GemLog(line);
    }
    int product = 0;
    if (store_->GetWord1(MISC_PRODUCT, product)) {
        char line[64];
        std::snprintf(line, sizeof line, "Project File have vitrel product ID: %X\n", static_cast<unsigned>(product));
        GemLog(line);
    }
    BASIS placement;
    if (model_ && store_->GetConform(MISC_PLACEMENT, placement)) {
        placement.flags = 0;
        model_->SetPlacement(placement);
    }
}

// ---- Auxiliary polyhedra ---------------------------------------------------------

CAuxModelSerializer::CAuxModelSerializer(IVitrelModel* model, bool reading)
    : ExDataChunkSerializer(reading), model_(model)
{
    if (reading_)
        return;
    if (!model_) {
        ShowInternalError("AMS-001");
        return;
    }
    for (int i = 0; i < AUX_POLYHEDRA; ++i)
        StoreBlock(store_, i, model_->GetAuxModel(i));
}

CAuxModelSerializer::~CAuxModelSerializer()
{
    for (POLYHEDRON* polyhedron : read_)
        delete polyhedron;
}

void CAuxModelSerializer::Read(IReadStream* stream)
{
    if (!ReadStore(stream))
        return;
    for (int i = 0; i < AUX_POLYHEDRA; ++i) {
        delete read_[static_cast<size_t>(i)];
        read_[static_cast<size_t>(i)] = BlockPolyhedron(store_, i);
    }
}

void CAuxModelSerializer::Apply()
{
    if (!model_)
        return;
    bool any = false;
    for (POLYHEDRON* polyhedron : read_)
        any = any || polyhedron;
    if (!any)
        return;
    model_->SetAuxModels(read_.data());
    read_.fill(nullptr);
}

// ---- Immersion bodies -------------------------------------------------------------

CImmersionDataSerializer::CImmersionDataSerializer(IVitrelModel* model, bool reading)
    : ExDataChunkSerializer(reading), model_(model)
{
    if (reading_ || !model_)
        return;
    for (int i = 1; i < model_->GetBodyCount(); ++i) {
        const int id = IMMERSION_ID_STEP * i;
        // Readers stop at the first body without block 10i: a body without
        // a polyhedron stores the empty record, so the ones after it stay.
        StoreBlock(store_, id, model_->GetBodyPolyhedron(i), true);
        store_->SetDouble(id + 1, model_->GetBodyRefractiveIndex(i));
        const char* name = model_->GetBodyName(i);
        store_->SetText(id + 2, name ? name : "");
    }
}

CImmersionDataSerializer::~CImmersionDataSerializer()
{
    for (Item& item : items_)
        delete item.polyhedron;
}

void CImmersionDataSerializer::Read(IReadStream* stream)
{
    if (!ReadStore(stream))
        return;
    for (int i = 1; store_->Has(IMMERSION_ID_STEP * i); ++i) {
        const int id = IMMERSION_ID_STEP * i;
        Item item;
        store_->GetDouble(id + 1, item.refractiveIndex);
        const char* name = nullptr;
        if (store_->GetText(id + 2, &name) && name)
            item.name = name;
        item.polyhedron = BlockPolyhedron(store_, id);
        items_.push_back(std::move(item));
    }
}

void CImmersionDataSerializer::AfterRead()
{
    if (!model_)
        return;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        model_->SetBody(static_cast<uint32_t>(i + 1), item.polyhedron, item.refractiveIndex, item.name.c_str());
    }
}
