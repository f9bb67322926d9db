// Photo texture regions of the viewer's inclusions: the counted records
// and sets that keep them, the regions computed from the document's photos
// and their export into an inclusion record, re-cropped to each
// inclusion's current projection.
#pragma once

#include "rendering/common/VitrelAutoImpl.h"
#include "rendering/inclusions/PhotoRegions.h"

#include <cstdint>
#include <vector>

class IAutomation3DInclusion;
class IPhotoItem;
class IPolygon2d;
class IVitrelPhotoCollection;
class POLYHEDRON;

namespace gemrender {
class POLYHEDRON;
}

namespace rendering {

class CInclusionExpRegionItem;
class CInclusionsSerializer;

// One region: read from stored data (loaded 1) or computed from a photo
// since the document was opened (0). Holds one count on its region item.
class CInclusionRegionRecord : public CVitrelAutoImpl {
public:
    int32_t loaded = 0;
    CInclusionExpRegionItem* GetRegion() const { return region_; }
    // Counts the new item, then releases the old one.
    void SetRegion(CInclusionExpRegionItem* region);

private:
    ~CInclusionRegionRecord() override;
    CInclusionExpRegionItem* region_ = nullptr;
};

// The regions of one inclusion in insertion order, one count on each.
class CInclusionRegionsSet : public CVitrelAutoImpl {
public:
    // A new computed record without region, appended; borrowed.
    CInclusionRegionRecord* AddNewRecord();
    // False for null.
    bool AddRecord(CInclusionRegionRecord* record);
    // Releases every record with loaded 0.
    void DropComputedRecords();
    int RecordCount() const { return int(records_.size()); }
    CInclusionRegionRecord* Record(int index) const { return records_[size_t(index)]; }

private:
    ~CInclusionRegionsSet() override;
    std::vector<CInclusionRegionRecord*> records_;
};

// The margin around a computed region and around an exported re-crop.
constexpr uint32_t kRegionMargin = 24;
constexpr uint32_t kExportMargin = 1;

// The photo's 16-bit number and validity as regions match them.
uint16_t PhotoNumber(IPhotoItem& photo);
bool PhotoIsValid(IPhotoItem& photo);
// The inclusion's placement (version 15 on), else the identity.
CONFORM InclusionPlacement(IAutomation3DInclusion& inclusion);

// The first photo, sets and photos in order, with the reference's number,
// valid, and with the reference's pose; null when none.
IPhotoItem* FindMatchingPhoto(IVitrelPhotoCollection& photos, IAutomation3DInclusion& inclusion, int reference);

// One region cut from the photo around the inclusion's projection through
// the stone's facet, appended to the set as a computed record (also when
// its image could not be filled). True when the image was filled.
bool ComputePhotoRegion(const ::POLYHEDRON& stone, IAutomation3DInclusion& inclusion, IPolygon2d& referenceOutline,
                        IPhotoItem& photo, int facet, double refractiveIndex, CInclusionRegionsSet& set,
                        const gemrender::POLYHEDRON& inclusionPolyhedron);

// Regions for the inclusion's photo references whose photo number the set
// does not cover yet.
void ComputeRegionsForInclusion(const ::POLYHEDRON& stone, IAutomation3DInclusion& inclusion,
                                IVitrelPhotoCollection& photos, CInclusionRegionsSet& set,
                                const gemrender::POLYHEDRON& inclusionPolyhedron, double refractiveIndex);

// Adds a re-cropped copy of each of the set's regions to the record
// (brightness-normalising kind-3 regions once first); regionCounter
// numbers them.
void ExportRegionSet(const CInclusionRegionsSet& set, IAutomation3DInclusion& inclusion,
                     CInclusionsSerializer& serializer, const gemrender::POLYHEDRON& polyhedron, uint32_t geometryKey,
                     uint32_t& regionCounter);

// The region cropped again to the polyhedron's projection under the
// correction (a 1-pixel margin, 8-aligned), added to the record. False
// when nothing was added.
bool CropRegionForExport(const CInclusionExpRegionItem& region, const gemrender::POLYHEDRON& polyhedron,
                         CInclusionsSerializer& serializer, const CONFORM& correction,
                         const CONFORM& correctionInverse, uint32_t geometryKey, uint32_t& regionCounter);

}  // namespace rendering
