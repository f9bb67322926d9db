// The inclusion texture region manager: the photo regions of every
// inclusion of the open stone, loaded from and saved into each inclusion's
// named data, recomputed from the photos when the model or the photos
// change, and exported with the inclusions into an inclusion record.
// One object of the viewer's GUI thread.
#pragma once

#include "rendering/Inclusion.h"
#include "rendering/inclusions/GUIDLibrary.h"
#include "rendering/inclusions/RegionSets.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <thread>

class IAutomation3DInclusion;
class IVitrelAutomation;
class IVitrelDiamondAutomation;
class IVitrelInclusionAutomation;
class IVitrelPhotoCollection;

namespace rendering {

class CInclusionsSerializer;

// Export flags.
enum : uint32_t { kKeepRegions = 1, kPackTextures = 2 };

// The six default materials: 0 any other kind, 1-3 kinds 1-3, 4 kind 5 of
// one body, 5 kind 5 of several bodies.
const std::array<CInclusionMaterial, 6>& GetDefaultMaterials();

// The display triple of an inclusion's visibility state.
void SetVisibilityTriple(CInclusionMaterial& material, int state);

class CInclusionTextureRegionManager {
public:
    CInclusionTextureRegionManager();
    CInclusionTextureRegionManager(const CInclusionTextureRegionManager&) = delete;
    CInclusionTextureRegionManager& operator=(const CInclusionTextureRegionManager&) = delete;
    ~CInclusionTextureRegionManager();

    bool HasAutomation() const;
    // Releases the held root; holds the new one (false for null).
    bool SetAutomation(IVitrelAutomation* automation);
    bool HasAllInterfaces() const;
    // Asks the root for the photo collection and the inclusion automation;
    // each failure shows its message. True when both were obtained.
    bool AcquireInterfaces();
    void ReleaseInterfaces();

    void ClearRegionSets();
    bool LoadStoredRegions();
    // Releases the computed records; emptied sets leave the map.
    void DropComputedRegions();
    void MarkDirty();
    bool IsDirty() const;
    bool RecomputeRegions();
    bool SaveRegions();
    // Flags: kKeepRegions keeps the region items in the record,
    // kPackTextures builds the atlas texture items from them.
    bool ExportInclusions(CInclusionsSerializer* serializer, IVitrelDiamondAutomation* diamond, uint32_t flags);

    // The steps of a host event (0, 1, 9, 257, 769, 771); others are
    // ignored.
    void OnHostEvent(int code);

    // The inclusion's set, or null.
    CInclusionRegionsSet* FindSet(const KindIdentifier& inclusionId) const;
    int SetCount() const { return int(sets_.size()); }

    // The named data block that holds an inclusion's regions.
    static const GUID& RegionDataId();

private:
    // False (with a line on standard error; an assertion in debug builds)
    // on any thread but the one that made the manager.
    bool onOwnerThread() const;
    // Identifiers of every inclusion that is a child of another; each is
    // visited once.
    std::set<KindIdentifier, GuidLess> collectChildren() const;
    void forEachInclusion(const std::function<void(IAutomation3DInclusion&)>& visit) const;
    void collectChildInclusions(IAutomation3DInclusion& inclusion, std::set<KindIdentifier, GuidLess>& children) const;
    // The set of the inclusion, made when missing (returned with one count
    // for the caller when it is new and not yet in the map).
    CInclusionRegionsSet* setFor(const KindIdentifier& id, bool& isNew);
    void keepSet(const KindIdentifier& id, CInclusionRegionsSet* set, bool isNew);
    bool saveInclusion(IAutomation3DInclusion& inclusion);
    void exportGeometry(CInclusionsSerializer& serializer, const ::POLYHEDRON& model,
                        IAutomation3DInclusion& inclusion, const ::POLYHEDRON& polyhedron, const CONFORM& toDiamond,
                        const CONFORM& fromDiamond, int kind, uint32_t& geometryCounter, uint32_t& regionCounter,
                        uint32_t flags, bool severalBodies);

    std::map<KindIdentifier, CInclusionRegionsSet*, GuidLess> sets_;
    IVitrelAutomation* automation_ = nullptr;
    IVitrelPhotoCollection* photos_ = nullptr;
    IVitrelInclusionAutomation* inclusions_ = nullptr;
    bool dirty_ = false;
    std::thread::id owner_;
};

// The plug-in's one manager, made on first call, destroyed at exit.
CInclusionTextureRegionManager& GetInclusionTextureRegionManager();

}  // namespace rendering
