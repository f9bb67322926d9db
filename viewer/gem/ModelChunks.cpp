/*
 * Carries the open model's side data between the live program and project chunks. The three
 * store-backed serializers share one frame: a constructor or ReadStore fills store_, and the base
 * class turns it into a length-prefixed blob and back. CPositionSerializer has no store and
 * streams its fields directly, so its Write and Read must keep the same order. Restoring is
 * staged: Read parses, then AfterRead, Apply or SelectStoredItem hands over what was kept, and
 * does nothing if Read kept nothing.
 */
#include "viewer/gem/ModelChunks.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/automation/VitrelModelFace.h"
#include "viewer/gem/MemFile.h"
#include "viewer/gem/PolyhedronRecord.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/WorkSpace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Both numbers go in low byte first, so build 1341 (0x053D) becomes 0x3D, 0x05 at bytes 4 and 5;
// bytes 8 to 15 stay zero. CMiscInfoSerializer::Read relies on the same offsets.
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

// Save is called twice, first without a buffer to learn the size. If the second call fails the
// blob is empty, which Write sends as length 0 and ReadStore takes for no store.
std::vector<uint8_t> ExDataChunkSerializer::Blob()
{
    int size = 0;
    store_->Save(nullptr, &size);
    std::vector<uint8_t> blob(static_cast<size_t>(std::max(size, 0)));
    if (size > 0 && !store_->Save(blob.data(), &size))
        blob.clear();
    return blob;
}

// Counts what Write sends: header, four length bytes and the blob. Each call builds the blob
// afresh, so the store must not change between GetSize and Write.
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
    // Checked before the buffer is sized, so a damaged length neither causes a huge allocation nor
    // reads past the chunk.
    if (length < 0 || length > stream->Available()) {
        char line[96];
        std::snprintf(line, sizeof line, "chunk 0x%X: store length %d does not fit the chunk; record dropped",
                      GetType(), length);
        GemLog(line);
        return false;
    }
    buffer_.assign(static_cast<size_t>(length), 0);
    stream->RawRead(buffer_.data(), length);
    // A constructor may already have filled the store, as CMiscInfoSerializer's does even for
    // reading; clearing keeps those defaults from passing for values found in the chunk.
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
    // The packed version is written as 0, which Read logs as 0.0.0 beside build 1341.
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
        // Bits 18 to 25, 10 to 17 and 2 to 9 hold the three version parts, and the lowest two bits
        // are not shown: a packed value of 264204 prints as 1.2.3.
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
        StorePolyhedronBlob(store_, i, model_->GetAuxModel(i));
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
        read_[static_cast<size_t>(i)] = PolyhedronFromBlob(store_, i);
    }
}

void CAuxModelSerializer::Apply()
{
    if (!model_)
        return;
    bool any = false;
    for (POLYHEDRON* polyhedron : read_)
        any = any || polyhedron;
    // With nothing read, the model's present polyhedra stay. One non-null slot is enough to pass
    // all three, nulls included.
    if (!any)
        return;
    model_->SetAuxModels(read_.data());
    // The model owns them now; slots left filled would be deleted again by the destructor.
    read_.fill(nullptr);
}

// ---- Immersion bodies -------------------------------------------------------------

CImmersionDataSerializer::CImmersionDataSerializer(IVitrelModel* model, bool reading)
    : ExDataChunkSerializer(reading), model_(model)
{
    if (reading_ || !model_)
        return;
    // Body 0 is left out, so ids below 10 stay unused; body 2 takes 20, 21 and 22.
    for (int i = 1; i < model_->GetBodyCount(); ++i) {
        const int id = IMMERSION_ID_STEP * i;
        // Readers stop at the first body without block 10i: a body without
        // a polyhedron stores the empty record, so the ones after it stay.
        StorePolyhedronBlob(store_, id, model_->GetBodyPolyhedron(i), true);
        store_->SetDouble(id + 1, model_->GetBodyRefractiveIndex(i));
        const char* name = model_->GetBodyName(i);
        store_->SetText(id + 2, name ? name : "");
    }
}

CImmersionDataSerializer::~CImmersionDataSerializer() = default;

void CImmersionDataSerializer::Read(IReadStream* stream)
{
    if (!ReadStore(stream))
        return;
    // No count is stored, so bodies are found by probing ids 10, 20, 30 and so on: blocks 10 and
    // 30 without 20 give one item.
    for (int i = 1; store_->Has(IMMERSION_ID_STEP * i); ++i) {
        const int id = IMMERSION_ID_STEP * i;
        Item item;
        store_->GetDouble(id + 1, item.refractiveIndex);
        const char* name = nullptr;
        if (store_->GetText(id + 2, &name) && name)
            item.name = name;
        item.polyhedron.reset(PolyhedronFromBlob(store_, id));
        items_.push_back(std::move(item));
    }
}

// Item 0 becomes body 1, mirroring the writer. items_ keeps ownership of the polyhedra, so the
// pointers passed hold only as long as this serializer lives.
void CImmersionDataSerializer::AfterRead()
{
    if (!model_)
        return;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        model_->SetBody(static_cast<uint32_t>(i + 1), item.polyhedron.get(), item.refractiveIndex, item.name.c_str());
    }
}

// ---- Cameras, selection and work mode -----------------------------------------

namespace {

constexpr int CONFORM_BYTES = 64;

void WriteConform(IWriteStream* stream, const CONFORM& c)
{
    const double values[8] = {c.spin.w, c.spin.x, c.spin.y, c.spin.z, c.shift.x, c.shift.y, c.shift.z, c.scale};
    stream->RawWrite(values, CONFORM_BYTES);
}

CONFORM ReadConform(IReadStream* stream)
{
    double v[8] = {1, 0, 0, 0, 0, 0, 0, 1};
    stream->RawRead(v, CONFORM_BYTES);
    CONFORM c = BASIS();
    c.spin.w = v[0];
    c.spin.x = v[1];
    c.spin.y = v[2];
    c.spin.z = v[3];
    c.shift = DEVORU(v[4], v[5], v[6]);
    c.scale = v[7];
    return c;
}

// Traversal callback: each selected item overwrites the result, so with several selected the one
// visited last wins, and with none the caller's null stays.
void LastSelected(TreeItem* item, void* data)
{
    if (item->IsSelected())
        *static_cast<TreeItem**>(data) = item;
}

void UpdateItem(TreeItem* item)
{
    MessageUpdateTreeItem update(item);
    item->UpdateAllObservers(nullptr, &update);
}

}  // namespace

CPositionSerializer::CPositionSerializer(SceneManager* scenes) : scenes_(scenes) {}

TreeModel* CPositionSerializer::Tree() const
{
    WorkSpace* workspace = scenes_ ? scenes_->GetWorkSpace() : nullptr;
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    return document ? document->GetTreeModel() : nullptr;
}

// A selected diamond or layer stands for the solution above it; an item of another kind fails the
// last cast and gives null. Write stores the pointer as a chunk reference.
void* CPositionSerializer::SelectedSolution() const
{
    TreeModel* tree = Tree();
    if (!tree || !tree->GetRootItem())
        return nullptr;
    TreeItem* selected = nullptr;
    TraverseTreeItems(&LastSelected, tree->GetRootItem(), &selected);
    if (selected && (dynamic_cast<DiamondTreeItem*>(selected) || dynamic_cast<LayerTreeItem*>(selected)))
        selected = selected->GetParent();
    auto* solution = dynamic_cast<SolutionTreeItem*>(selected);
    return solution ? solution->GetSolution() : nullptr;
}

// Empty when there is no workspace, no current mode, or the mode cannot be written as text; Read
// then falls back on the stored index.
std::string CPositionSerializer::Description() const
{
    WorkSpace* workspace = scenes_ ? scenes_->GetWorkSpace() : nullptr;
    if (!workspace)
        return {};
    CWorkModeDescriptor* mode = workspace->GetWorkMode(workspace->GetCurrentWorkMode());
    std::string text;
    if (!mode || !WriteWorkModeText(text, *mode))
        return {};
    return text;
}

// Must follow Write field by field. With two scenes and 100 bytes of text the parts are 4 + 128 +
// 48 + 12 + 100 = 292, plus the version header and the chunk reference.
int CPositionSerializer::GetSize(IWriteStream* stream)
{
    const int scenes = scenes_ ? scenes_->GetSceneCount() : 0;
    return stream->SizeOfVersion(1) + 4 + CONFORM_BYTES * scenes + 48 + stream->SizeOfChunkRef() + 4 + 4 + 4 +
           static_cast<int>(Description().size());
}

void CPositionSerializer::Write(IWriteStream* stream)
{
    const int32_t scenes = scenes_ ? scenes_->GetSceneCount() : 0;
    const int sizes[1] = {GetSize(stream) - stream->SizeOfVersion(1)};
    stream->WriteVersion(1, sizes);
    stream->RawWrite(&scenes, 4);
    for (int i = 0; i < scenes; ++i) {
        // A scene without a camera still writes 64 bytes, a default BASIS, because the count
        // promises one record per scene.
        SceneCamera* camera = scenes_->GetScene(i)->GetCamera();
        WriteConform(stream, camera ? camera->GetConform() : static_cast<const CONFORM&>(BASIS()));
    }
    double colours[6] = {0.2, 0.2, 0.2, 1, 1, 1};
    if (scenes > 0)
        if (SceneCamera* first = scenes_->GetScene(0)->GetCamera()) {
            std::copy(first->backgroundColour, first->backgroundColour + 3, colours);
            colours[3] = first->solidBrightness;
            colours[4] = first->transparentBrightness;
            colours[5] = first->brightness;
        }
    stream->RawWrite(colours, sizeof colours);
    stream->WriteChunkRef(SelectedSolution());
    const int32_t word = 0;
    stream->RawWrite(&word, 4);
    WorkSpace* workspace = scenes_ ? scenes_->GetWorkSpace() : nullptr;
    int32_t index = workspace ? workspace->GetCurrentWorkMode() : -1;
    // When the project's own mode is active the index is stored as -1 and the text describes the
    // mode instead. Index 0 is exempt and is written as it is.
    if (workspace && index > 0 && index == workspace->GetProjectWorkMode())
        index = -1;
    stream->RawWrite(&index, 4);
    const std::string text = Description();
    const int32_t length = static_cast<int32_t>(text.size());
    stream->RawWrite(&length, 4);
    stream->RawWrite(text.data(), length);
}

void CPositionSerializer::Read(IReadStream* stream)
{
    if (!scenes_)
        return;
    int sections = 0;
    stream->ReadVersion(sections, 1);
    int32_t count = 0;
    stream->RawRead(&count, 4);
    if (count < 1)
        return;
    // Dividing the space avoids an overflow, since 40 million cameras times 64 would exceed a
    // 32-bit int. With 200 bytes left, 3 cameras fit and 4 are refused.
    if (count > stream->Available() / CONFORM_BYTES) {
        GemLog("position record: camera count " + std::to_string(count) + " does not fit the chunk; record dropped");
        return;
    }
    // Cameras wait in a local list because the work-mode length further on can still reject the
    // record.
    std::vector<CONFORM> cameras;
    cameras.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        cameras.push_back(ReadConform(stream));
    // Read to move the stream past its 48 bytes; the values are not applied to a camera.
    double colours[6];
    stream->RawRead(colours, sizeof colours);
    void* key = nullptr;
    stream->ReadChunkRef(key);
    int32_t word = 0;
    stream->RawRead(&word, 4);
    int32_t index = -1, length = 0;
    stream->RawRead(&index, 4);
    stream->RawRead(&length, 4);
    if (length < 0 || length > stream->Available()) {
        GemLog("position record: work-mode length " + std::to_string(length) + " does not fit the chunk; record dropped");
        return;
    }
    CWorkModeDescriptor mode;
    bool haveMode = false;
    if (length > 0) {
        std::string text(static_cast<size_t>(length), '\0');
        stream->RawRead(text.data(), length);
        haveMode = ReadWorkModeText(text, mode);
        if (!haveMode)
            GemLog("position record: the work-mode description cannot be read");
    }

    storedKey_ = key;
    storedWord_ = word;
    camerasRead_ = count;
    // Stops at the shorter of the two: four stored cameras and two scenes set the first two, while
    // scenes beyond the stored count keep their cameras.
    for (int i = 0; i < count && i < scenes_->GetSceneCount(); ++i)
        if (SceneCamera* camera = scenes_->GetScene(i)->GetCamera())
            camera->SetConform(cameras[static_cast<size_t>(i)]);
    WorkSpace* workspace = scenes_->GetWorkSpace();
    if (!workspace)
        return;
    // The text takes precedence over the index, which counts only when no text was stored. Text
    // that could not be parsed changes nothing, so the current mode stays.
    if (length < 1) {
        if (index != -1)
            workspace->SetWorkMode(index);
    } else if (haveMode) {
        workspace->AddProjectWorkMode(mode);
    }
}

// Needs Read to have run and the tree to hold its solutions, since the stored key is compared with
// their engine solution pointers.
void CPositionSerializer::SelectStoredItem()
{
    TreeModel* tree = Tree();
    if (!storedKey_ || !scenes_ || !tree)
        return;
    ModelTreeItem* top = tree->GetTopItem();
    SolutionsTreeItem* solutions = top ? top->GetSolutions() : nullptr;
    if (!solutions)
        return;
    // The loop goes on after a match because the other solution items must be hidden. A key that
    // matches none of them therefore hides them all.
    for (SolutionsGroupTreeItem* group : solutions->Groups())
        for (SolutionTreeItem* item : group->Items()) {
            if (item->GetSolution() == storedKey_) {
                MessageExpandTreeItem expand(item, 1);
                item->UpdateAllObservers(nullptr, &expand);
                top->SetSelected(true);
                top->SetSelected(false);
                item->SetSelected(true);
                // Here 0 shows an item and 1 hides it.
                scenes_->SetVisibility(item, nullptr, 0);
                const std::vector<TreeItem*> children = item->GetChildren();
                if (!children.empty()) {
                    children.front()->SetStateFlag(true);
                    // Sent after the flag is set, so observers that look at the item find the
                    // mark.
                    UpdateItem(children.front());
                }
            } else {
                scenes_->SetVisibility(item, nullptr, 1);
                UpdateItem(item);
                for (TreeItem* child : item->GetChildren())
                    UpdateItem(child);
            }
        }
}
