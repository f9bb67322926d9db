/*
 * Keeps a reference-counted set of photo regions per inclusion, keyed by instance id, and moves
 * those regions between the inclusions' custom data, the photos and an export record. Host event 0
 * acquires the interfaces and loads the stored regions, event 1 gives both up, and events 257, 769
 * and 771 drop the computed regions and set the dirty flag. The recomputation itself waits until
 * SaveRegions or ExportInclusions finds that flag set. SetAutomation has to come before
 * AcquireInterfaces, because both interfaces are obtained from the root it stores. Loading,
 * recomputing, saving and exporting return false off the thread that made the manager.
 */
#include "rendering/inclusions/RegionManager.h"

#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/AtlasPacker.h"
#include "viewer/gem/EnginePolyhedron.h"
#include "rendering/inclusions/InclusionAtlas.h"
#include "rendering/inclusions/VitrelStreamLt.h"
#include "viewer/automation/VitrelSolutionContract.h"
#include "viewer/gem/MemFile.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

namespace rendering {
namespace {

// The key under which regions are both written and read. With another value, blocks already saved
// in projects would no longer be found.
constexpr GUID kRegionDataId = MakeGuid("{EEE1AB32-ADB5-40D5-BC48-8E483DF8A2A3}");
// Inclusions of this kind get neither regions nor exported geometry.
constexpr int kIgnoredKind = 4;

KindIdentifier identifierOf(const GUID* id)
{
    // Zero-filled first, so that a null id gives a defined value instead of a read through null.
    KindIdentifier out{};
    if (id)
        std::memcpy(out.data(), id, out.size());
    return out;
}

// The type id is mapped to its canonical form before the lookup, so KindOf is asked about the
// canonical id and not the raw one.
int kindOf(IAutomation3DInclusion& inclusion)
{
    CGUIDLibrary& library = GetGUIDLibrary();
    return library.KindOf(library.Canonical(identifierOf(inclusion.GetTypeId())));
}

// True for kinds 0, 1, 2, 3 and 5; a negative kind is rejected too.
bool isTextured(int kind) { return kind >= 0 && kind <= 5 && kind != kIgnoredKind; }

// Checks the pointer, both arrays and both counts, because an intersection may hand back a
// polyhedron with nothing in it.
bool hasContent(const ::POLYHEDRON* p) { return p && p->vertices && p->sides && p->vertexCount > 0 && p->sideCount > 0; }

// Releases a counted face on every path.
template <typename T>
struct Held {
    // One count, taken over from the call that returned the face. The struct must not be copied,
    // since each copy would release that same count.
    T* face;
    ~Held()
    {
        if (face)
            face->Release();
    }
};

// The counterpart of Held for polyhedron handles, which are given back with Destroy instead of
// Release.
struct PolyhedronHold {
    IPolyhedronPtr* handle;
    ~PolyhedronHold()
    {
        if (handle)
            handle->Destroy();
    }
};

}  // namespace

const std::array<CInclusionMaterial, 6>& GetDefaultMaterials()
{
    // Built once, on the first call, and shared from then on; callers copy an entry before
    // changing it, as exportGeometry does.
    static const std::array<CInclusionMaterial, 6> materials = [] {
        std::array<CInclusionMaterial, 6> m;
        // Every entry starts from the Reset values; entries 0, 1 and 2 keep them unchanged.
        for (CInclusionMaterial& r : m)
            r.Reset();
        m[3].surfaceFactor = 1.0;
        m[3].splitFactor = 0.35;
        m[4].lastWord = 1;
        m[4].lastValue = 0.6;
        for (double& c : m[5].colour)
            c = 0.5;
        return m;
    }();
    return materials;
}

namespace {

// Status 2: allocated outside the stone, cut away. An inclusion that was
// never allocated (3, as a loaded project's are) lies in the stone.
bool CutAway(int status) { return status == 2; }

}  // namespace

void SetVisibilityTriple(CInclusionMaterial& material, int state)
{
    // One row per state. State 2 gives 1, 0, 0, while a state outside 0 to 2, such as 3 or -1,
    // gives 1, 1, 1.
    static const double triples[3][3] = {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 3; ++i)
        material.display[i] = state >= 0 && state <= 2 ? triples[state][i] : 1.0;
}

CInclusionTextureRegionManager::CInclusionTextureRegionManager() : owner_(std::this_thread::get_id()) {}

CInclusionTextureRegionManager::~CInclusionTextureRegionManager()
{
    ClearRegionSets();
    ReleaseInterfaces();
    if (automation_)
        automation_->Release();
}

const GUID& CInclusionTextureRegionManager::RegionDataId() { return kRegionDataId; }

bool CInclusionTextureRegionManager::onOwnerThread() const
{
    if (std::this_thread::get_id() == owner_)
        return true;
    // Written before the assertion, so the line appears even where the assertion ends the process;
    // with assertions disabled the caller gets false.
    std::fputs("Inclusion Texture Region Manager used off the GUI thread\n", stderr);
    assert(!"Inclusion Texture Region Manager used off the GUI thread");
    return false;
}

bool CInclusionTextureRegionManager::HasAutomation() const { return automation_ != nullptr; }

bool CInclusionTextureRegionManager::SetAutomation(IVitrelAutomation* automation)
{
    if (!onOwnerThread())
        return false;
    // The new root is counted before the old one is released. If both are the same object, the
    // reverse order could destroy it in between.
    if (automation)
        automation->AddRef();
    if (automation_)
        automation_->Release();
    automation_ = automation;
    // The photo and inclusion interfaces are not refreshed here; AcquireInterfaces has to be
    // called to get them from the new root.
    return automation != nullptr;
}

bool CInclusionTextureRegionManager::HasAllInterfaces() const { return automation_ && photos_ && inclusions_; }

bool CInclusionTextureRegionManager::AcquireInterfaces()
{
    if (!onOwnerThread())
        return false;
    // Gives up the earlier pair first, so a repeated call does not lose their counts, and a
    // failure below leaves no pointer from the previous root.
    ReleaseInterfaces();
    if (!automation_)
        return false;
    void* face = nullptr;
    if (automation_->GetInterface(IID_IVitrelPhotoCollection, &face) && face) {
        photos_ = static_cast<IVitrelPhotoCollection*>(face);
        photos_->AddRef();
    } else {
        // A missing photo collection does not end the method: the inclusion interface is still
        // tried, and it alone is enough for LoadStoredRegions.
        ShowMessage("Inclusion Texture Region Manager:\nQueryInterface for IVitrelPhotoCollection failed");
    }
    face = nullptr;
    if (automation_->GetInterface(IID_IVitrelInclusionAutomation, &face) && face) {
        inclusions_ = static_cast<IVitrelInclusionAutomation*>(face);
        inclusions_->AddRef();
    } else {
        ShowMessage("Inclusion Texture Region Manager:\nQueryInterface for IVitrelInclusionAutomation failed");
        return false;
    }
    return photos_ != nullptr;
}

void CInclusionTextureRegionManager::ReleaseInterfaces()
{
    if (inclusions_)
        inclusions_->Release();
    if (photos_)
        photos_->Release();
    // Nulling both pointers makes a second call harmless and lets HasAllInterfaces report the
    // loss.
    inclusions_ = nullptr;
    photos_ = nullptr;
}

void CInclusionTextureRegionManager::ClearRegionSets()
{
    std::map<KindIdentifier, CInclusionRegionsSet*, GuidLess> sets;
    // The map is emptied before any set is released, so FindSet cannot return a set that is being
    // destroyed.
    sets.swap(sets_);
    for (auto& entry : sets)
        entry.second->Release();
}

CInclusionRegionsSet* CInclusionTextureRegionManager::FindSet(const KindIdentifier& inclusionId) const
{
    // The pointer is lent without an extra count; it is valid as long as the map keeps the set.
    const auto it = sets_.find(inclusionId);
    return it == sets_.end() ? nullptr : it->second;
}

// Works as a pair with keepSet: every set obtained here must be handed to keepSet with the same id
// and flag, or the count of a new set is lost.
CInclusionRegionsSet* CInclusionTextureRegionManager::setFor(const KindIdentifier& id, bool& isNew)
{
    if (CInclusionRegionsSet* set = FindSet(id)) {
        isNew = false;
        return set;
    }
    isNew = true;
    auto* set = new CInclusionRegionsSet;
    // This count belongs to the caller until keepSet passes it to the map or releases it.
    set->AddRef();
    return set;
}

void CInclusionTextureRegionManager::keepSet(const KindIdentifier& id, CInclusionRegionsSet* set, bool isNew)
{
    if (!isNew)
        return;
    // An empty new set never enters the map. For a stored one the count from setFor simply becomes
    // the map's, without another AddRef.
    if (set->RecordCount() > 0)
        sets_.emplace(id, set);
    else
        set->Release();
}

// The caller must have checked inclusions_. Each face is released right after its visit, so a
// visitor that wants to keep it needs its own count. The number of inclusions is read once, so a
// visit must not add or remove any.
void CInclusionTextureRegionManager::forEachInclusion(const std::function<void(IAutomation3DInclusion&)>& visit) const
{
    const int count = inclusions_->GetInclusionCount();
    for (int i = 0; i < count; ++i) {
        Held<IAutomation3DInclusion> inclusion{inclusions_->GetInclusion(i)};
        if (inclusion.face)
            visit(*inclusion.face);
    }
}

bool CInclusionTextureRegionManager::LoadStoredRegions()
{
    if (!onOwnerThread())
        return false;
    if (!inclusions_)
        return false;
    forEachInclusion([this](IAutomation3DInclusion& inclusion) {
        uint32_t size = 0;
        // A first call without a buffer asks for the size. Failure or size 0 means that this
        // inclusion has no stored regions, which is not an error.
        if (!inclusion.GetCustomParameter(&kRegionDataId, nullptr, &size) || size == 0)
            return;
        std::vector<uint8_t> bytes;
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc&) {
            return;
        }
        uint32_t filled = size;
        // The second call must deliver exactly the announced number of bytes; a shorter or longer
        // block is not parsed.
        if (!inclusion.GetCustomParameter(&kRegionDataId, bytes.data(), &filled) || filled != size)
            return;
        CMemFile file(std::move(bytes));
        CInclusionsSerializer record;
        try {
            CVitrelStreamLt stream(file, 0);
            record.Read(&stream);
        } catch (...) {
            // The record has shown its messages; this inclusion gets no
            // regions.
            return;
        }
        // Checked before setFor, so a record that failed to read adds nothing to the sets, not
        // even a part of its regions.
        if (!record.ReadSucceeded() || record.RegionItemCount() == 0)
            return;
        const KindIdentifier id = identifierOf(inclusion.GetInstanceId());
        bool isNew = false;
        CInclusionRegionsSet* set = setFor(id, isNew);
        for (int r = 0; r < record.RegionItemCount(); ++r) {
            CInclusionRegionRecord* entry = set->AddNewRecord();
            // SetRegion takes its own count, which keeps the region alive after the local record
            // is destroyed at the end of this visit.
            entry->SetRegion(record.GetRegionItem(r));
            // Marks the region as read from the project, which is what spares it in
            // DropComputedRegions.
            entry->loaded = 1;
        }
        keepSet(id, set, isNew);
    });
    return true;
}

void CInclusionTextureRegionManager::DropComputedRegions()
{
    if (!onOwnerThread())
        return;
    for (auto it = sets_.begin(); it != sets_.end();) {
        // Loaded records survive this, so a set can stay in the map with part of its records.
        it->second->DropComputedRecords();
        if (it->second->RecordCount() == 0) {
            it->second->Release();
            // erase returns the next valid iterator; advancing the erased one would be undefined.
            it = sets_.erase(it);
        } else {
            ++it;
        }
    }
}

void CInclusionTextureRegionManager::MarkDirty() { dirty_ = true; }

bool CInclusionTextureRegionManager::IsDirty() const { return dirty_; }

// Walks the tree depth first and collects the descendants. The starting inclusion is not inserted
// unless some descendant lists it as a child.
void CInclusionTextureRegionManager::collectChildInclusions(IAutomation3DInclusion& inclusion,
                                                            std::set<KindIdentifier, GuidLess>& children) const
{
    const int count = inclusion.GetChildCount();
    for (int c = 0; c < count; ++c) {
        Held<IAutomation3DInclusion> child{inclusion.GetChild(c)};
        if (!child.face)
            continue;
        // A child seen before (a damaged project's cycle) is not walked
        // again.
        if (children.insert(identifierOf(child.face->GetInstanceId())).second)
            collectChildInclusions(*child.face, children);
    }
}

// RecomputeRegions and ExportInclusions skip every id in this set, so child inclusions get no
// regions or geometry of their own.
std::set<KindIdentifier, GuidLess> CInclusionTextureRegionManager::collectChildren() const
{
    std::set<KindIdentifier, GuidLess> children;
    forEachInclusion([&](IAutomation3DInclusion& inclusion) {
        if (inclusion.GetChildCount() != 0)
            collectChildInclusions(inclusion, children);
    });
    return children;
}

bool CInclusionTextureRegionManager::RecomputeRegions()
{
    if (!onOwnerThread())
        return false;
    if (!HasAllInterfaces())
        return false;
    const ::POLYHEDRON* stone = inclusions_->GetStonePolyhedron();
    if (!stone)
        return false;
    const double refractiveIndex = inclusions_->GetRefractiveIndex();
    const int count = inclusions_->GetInclusionCount();
    // A stone without inclusions is a success with nothing to do, unlike a missing stone or
    // interface.
    if (count <= 0)
        return true;
    const std::set<KindIdentifier, GuidLess> children = collectChildren();
    for (int i = 0; i < count; ++i) {
        Held<IAutomation3DInclusion> inclusion{inclusions_->GetInclusion(i)};
        if (!inclusion.face)
            continue;
        const int kind = kindOf(*inclusion.face);
        const int status = inclusion.face->GetAllocationStatus();
        const KindIdentifier id = identifierOf(inclusion.face->GetInstanceId());
        if (kind == kIgnoredKind || CutAway(status) || children.count(id))
            continue;
        // The inclusion polyhedron is preferred and the plain one is the fallback;
        // ExportInclusions asks in the opposite order.
        const ::POLYHEDRON* own = inclusion.face->GetInclusionPolyhedron();
        if (!own)
            own = inclusion.face->GetPolyhedron();
        if (!hasContent(own) || !isTextured(kind))
            continue;
        gemrender::POLYHEDRON polyhedron;
        if (!CopyFromEngine(*own, polyhedron))
            continue;
        bool isNew = false;
        // An existing set keeps its loaded records. ComputeRegionsForInclusion adds regions just
        // for photo numbers that the set does not cover yet.
        CInclusionRegionsSet* set = setFor(id, isNew);
        ComputeRegionsForInclusion(*stone, *inclusion.face, *photos_, *set, polyhedron, refractiveIndex);
        keepSet(id, set, isNew);
    }
    return true;
}

bool CInclusionTextureRegionManager::saveInclusion(IAutomation3DInclusion& inclusion)
{
    const CInclusionRegionsSet* set = FindSet(identifierOf(inclusion.GetInstanceId()));
    CInclusionsSerializer record;
    // An inclusion without a set leaves the record empty and takes the same path as one whose set
    // has no regions.
    if (set)
        for (int r = 0; r < set->RecordCount(); ++r)
            record.AppendRegionItem(set->Record(r)->GetRegion());
    if (record.RegionItemCount() == 0)
        return inclusion.SetCustomParameter(&kRegionDataId, nullptr, 0);
    try {
        CMemFile sizing;
        CVitrelStreamLt sizeStream(sizing, 1);
        const int size = record.GetSize(&sizeStream);
        CMemFile file;
        CVitrelStreamLt stream(file, 1);
        record.Write(&stream);
        // The size pass and the real write must agree. On a mismatch nothing is handed to the
        // inclusion, so a truncated or overlong record cannot replace the stored block.
        if (size <= 0 || file.GetLength() != size)
            return false;
        return inclusion.SetCustomParameter(&kRegionDataId, file.bytes().data(), uint32_t(file.bytes().size()));
    } catch (...) {
        return false;
    }
}

bool CInclusionTextureRegionManager::SaveRegions()
{
    if (!onOwnerThread())
        return false;
    if (dirty_) {
        // The flag is cleared before the recomputation, whose result is not examined: the regions
        // held at that point, loaded ones included, are what gets saved.
        dirty_ = false;
        RecomputeRegions();
    }
    if (!inclusions_)
        return false;
    forEachInclusion([this](IAutomation3DInclusion& inclusion) {
        // A failed write keeps the block stored before: its regions may no
        // longer be computable.
        if (!saveInclusion(inclusion)) {
            const char* name = inclusion.GetName();
            GemLog(std::string("Inclusion Texture Region Manager: the regions of inclusion \"") + (name ? name : "") +
                   "\" could not be saved; its stored regions are kept");
        }
    });
    return true;
}

void CInclusionTextureRegionManager::exportGeometry(CInclusionsSerializer& serializer, const ::POLYHEDRON& model,
                                                    IAutomation3DInclusion& inclusion,
                                                    const ::POLYHEDRON& polyhedron, const CONFORM& toDiamond,
                                                    const CONFORM& fromDiamond, int kind, uint32_t& geometryCounter,
                                                    uint32_t& regionCounter, uint32_t flags, bool severalBodies)
{
    gemrender::POLYHEDRON moved;
    if (!CopyFromEngine(polyhedron, moved))
        return;
    // The intersection is made in the diamond's own frame, so the body is moved there first.
    TransformPolyhedron(moved, toDiamond);
    ::POLYHEDRON* copy = MakeEnginePolyhedron(moved);
    if (!copy)
        return;
    PolyhedronHold clipped{inclusions_->IntersectPolyhedra(&model, copy)};
    // The engine copy is needed just for the intersection; freeing it before the null check covers
    // both outcomes.
    delete copy;
    if (!clipped.handle)
        return;
    const ::POLYHEDRON* result = clipped.handle->Get();
    gemrender::POLYHEDRON mesh;
    // A body that lies wholly outside the model ends here, before an item is added, and uses up no
    // geometry number.
    if (!hasContent(result) || !CopyFromEngine(*result, mesh))
        return;
    CInclusionExpGeomItem* item = serializer.AddGeometryItem();
    if ((flags & (kKeepRegions | kPackTextures)) && isTextured(kind))
        if (const CInclusionRegionsSet* set = FindSet(identifierOf(inclusion.GetInstanceId()))) {
            // The regions are projected in the frame the body came from, so a copy of the clipped
            // mesh is moved back. The item itself keeps the mesh in the diamond's frame, with
            // fromDiamond as its placement.
            gemrender::POLYHEDRON placed = mesh;
            TransformPolyhedron(placed, fromDiamond);
            ExportRegionSet(*set, inclusion, serializer, placed, geometryCounter, regionCounter);
        }
    // The regions exported just above received this same number as their key, which ties them to
    // this geometry; hence the increment comes last.
    item->key = geometryCounter;
    const char* name = inclusion.GetName();
    const char* comment = inclusion.GetAppraisalText();
    item->SetName(name ? name : "");
    item->SetDescription(comment ? comment : "");
    item->placement = fromDiamond;
    item->SetMeshFromPolyhedron(mesh);
    // Kinds 1 to 3 use the entry of their own number, kind 5 uses entry 5 or 4 depending on
    // severalBodies, and the rest use entry 0.
    const int materialIndex = kind == 1 || kind == 2 || kind == 3 ? kind : kind == 5 ? (severalBodies ? 5 : 4) : 0;
    item->material = GetDefaultMaterials()[size_t(materialIndex)];
    // Has to follow the material assignment, which would otherwise overwrite the display triple.
    SetVisibilityTriple(item->material, inclusion.GetGeometryState());
    item->sourceValue = uint32_t(inclusion.GetAllocationStatus());
    item->inclusionId = identifierOf(inclusion.GetInstanceId());
    item->classId = identifierOf(inclusion.GetTypeId());
    item->extraMap = InclusionPlacement(inclusion);
    ++geometryCounter;
}

bool CInclusionTextureRegionManager::ExportInclusions(CInclusionsSerializer* serializer,
                                                      IVitrelDiamondAutomation* diamond, uint32_t flags)
{
    if (!onOwnerThread())
        return false;
    // Done before the arguments are checked, so pending regions are recomputed even if the export
    // is then refused.
    if (dirty_) {
        dirty_ = false;
        RecomputeRegions();
    }
    if (!serializer || !diamond || !HasAllInterfaces())
        return false;
    PolyhedronHold holder{diamond->GetPolyhedron()};
    const ::POLYHEDRON* model = holder.handle ? holder.handle->Get() : nullptr;
    const CONFORM* placement = diamond->GetPlacement();
    if (!model || !inclusions_->GetStonePolyhedron() || !placement)
        return false;
    const CONFORM fromDiamond = *placement;
    // The inverse of the placement, so that the two maps undo each other.
    const CONFORM toDiamond = ~fromDiamond;
    const int count = inclusions_->GetInclusionCount();
    if (count > 0) {
        const std::set<KindIdentifier, GuidLess> children = collectChildren();
        // Both counters run on across all inclusions, so the numbers are unique within one export.
        uint32_t geometryCounter = 0, regionCounter = 0;
        for (int i = 0; i < count; ++i) {
            Held<IAutomation3DInclusion> inclusion{inclusions_->GetInclusion(i)};
            if (!inclusion.face)
                continue;
            IAutomation3DInclusion& inc = *inclusion.face;
            const int kind = kindOf(inc);
            const int status = inc.GetAllocationStatus();
            // A hidden inclusion is drawn in no scene, the rendered one too.
            if (kind == kIgnoredKind || CutAway(status) || children.count(identifierOf(inc.GetInstanceId())) ||
                inc.IsHidden())
                continue;
            bool bodiesDone = false;
            POLYHEDRON** bodies = nullptr;
            int bodyCount = 0;
            // GetPolyhedra is asked only from interface version 14 on; older inclusions go
            // straight to the single polyhedron below.
            if (inc.GetVersion() >= 14 && inc.GetPolyhedra(&bodies, &bodyCount) && bodies && bodyCount > 0) {
                for (int b = 0; b < bodyCount; ++b) {
                    if (!bodies[b])
                        continue;
                    // Set for any non-null body, even one whose intersection turns out empty, so
                    // the single polyhedron is not exported on top of the list.
                    bodiesDone = true;
                    exportGeometry(*serializer, *model, inc, *bodies[b], toDiamond, fromDiamond, kind,
                                   geometryCounter, regionCounter, flags, kind == 5);
                }
            }
            if (bodiesDone)
                continue;
            const ::POLYHEDRON* single = inc.GetPolyhedron();
            if (!single)
                single = inc.GetInclusionPolyhedron();
            if (single)
                exportGeometry(*serializer, *model, inc, *single, toDiamond, fromDiamond, kind, geometryCounter,
                               regionCounter, flags, false);
        }
    }
    // The atlas is built from the region items, so it must come before they are cleared. With
    // flags 2 alone the regions are exported, packed and then removed; with flags 1 they stay and
    // no atlas is built.
    if (flags & kPackTextures)
        BuildInclusionAtlas(*serializer);
    if (!(flags & kKeepRegions))
        serializer->ClearRegionItems();
    return true;
}

void CInclusionTextureRegionManager::OnHostEvent(int code)
{
    switch (code) {
    case 0:
        // The order matters: loading needs the inclusion interface, and the old sets must go first
        // or their regions would be joined by a second copy.
        AcquireInterfaces();
        ClearRegionSets();
        LoadStoredRegions();
        break;
    case 1:
        ClearRegionSets();
        ReleaseInterfaces();
        break;
    case 9:
        SaveRegions();
        break;
    case 257:
    case 769:
    case 771:
        // Only the computed regions go at once. Their replacements are made at the next save or
        // export, so several such events in a row cost one recomputation.
        DropComputedRegions();
        MarkDirty();
        break;
    default:
        break;
    }
}

CInclusionTextureRegionManager& GetInclusionTextureRegionManager()
{
    // Never destroyed: the host may still be tearing down its tools when
    // the process's exit handlers run.
    static CInclusionTextureRegionManager* manager = new CInclusionTextureRegionManager();
    return *manager;
}

}  // namespace rendering
