/*
 * Cuts an inclusion's regions out of the photos, cuts them again for export, and implements the
 * reference-counted records and sets that hold them. ComputeRegionsForInclusion goes through the
 * inclusion's contour references, finds the photo for each, and lets ComputePhotoRegion project
 * the inclusion into it and store a grey crop with the camera, view and facet data.
 * ExportRegionSet later has CropRegionForExport project a polyhedron with that stored data, so the
 * photo is not needed again. Rectangles and offsets are kept in pixels of the whole photo and are
 * shifted by the crop's origin for work inside a crop.
 */
#include "rendering/inclusions/RegionSets.h"

#include "rendering/InclusionsSerializer.h"
#include "rendering/inclusions/GUIDLibrary.h"
#include "rendering/inclusions/Projection.h"
#include "rendering/inclusions/RegionBrightness.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/photo/IPhotoItem.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace rendering {
namespace {

// Stands for no placement, both for older inclusions and where a projection needs no correction.
CONFORM identity() { return CONFORM(getIdentityBasis()); }

// The outline's points; it stays the caller's.
std::vector<Point2> outlinePoints(IPolygon2d& outline)
{
    std::vector<Point2> points;
    const int n = outline.GetCount();
    for (int j = 0; j < n; ++j) {
        const double* p = outline.GetPoint(j);
        points.push_back({p[0], p[1]});
    }
    return points;
}

// Releases an outline face on every path.
struct OutlineHold {
    IPolygon2d* outline;
    ~OutlineHold()
    {
        if (outline)
            outline->Release();
    }
};

int canonicalKind(IAutomation3DInclusion& inclusion)
{
    const GUID* id = inclusion.GetTypeId();
    // An inclusion without a type id gives -1, which matches no kind, so its regions are not
    // normalised.
    if (!id)
        return -1;
    KindIdentifier kind;
    std::memcpy(kind.data(), id, kind.size());
    CGUIDLibrary& library = GetGUIDLibrary();
    return library.KindOf(library.Canonical(kind));
}

CameraMap cameraOf(const double (&m)[12])
{
    CameraMap camera;
    std::copy(m, m + 12, camera.m);
    return camera;
}

}  // namespace

void CInclusionRegionRecord::SetRegion(CInclusionExpRegionItem* region)
{
    // Counted before the old region is released, so setting the region already held does not
    // destroy it.
    if (region)
        region->AddRef();
    if (region_)
        region_->Release();
    region_ = region;
}

CInclusionRegionRecord::~CInclusionRegionRecord()
{
    if (region_)
        region_->Release();
}

// The returned record is lent: the set holds the count, and the pointer lasts until the set drops
// the record or is destroyed.
CInclusionRegionRecord* CInclusionRegionsSet::AddNewRecord()
{
    auto* record = new CInclusionRegionRecord;
    AddRecord(record);
    return record;
}

bool CInclusionRegionsSet::AddRecord(CInclusionRegionRecord* record)
{
    if (!record)
        return false;
    record->AddRef();
    records_.push_back(record);
    return true;
}

// Releases the records whose loaded field is 0 and keeps the others in their order.
void CInclusionRegionsSet::DropComputedRecords()
{
    std::vector<CInclusionRegionRecord*> kept;
    for (CInclusionRegionRecord* r : records_) {
        if (r->loaded == 0)
            r->Release();
        else
            kept.push_back(r);
    }
    records_.swap(kept);
}

CInclusionRegionsSet::~CInclusionRegionsSet()
{
    for (CInclusionRegionRecord* r : records_)
        r->Release();
}

// A 16-bit checksum, so different photos can share a number; FindMatchingPhoto therefore compares
// the pose as well.
uint16_t PhotoNumber(IPhotoItem& photo) { return photo.GetCrc(); }

bool PhotoIsValid(IPhotoItem& photo) { return !photo.IsEmpty(); }

CONFORM InclusionPlacement(IAutomation3DInclusion& inclusion)
{
    // GetConform is called only from interface version 15 on; an older inclusion, or one without a
    // placement, counts as unmoved.
    if (inclusion.GetVersion() >= 15)
        if (const CONFORM* placement = inclusion.GetConform())
            return *placement;
    return identity();
}

// Returns the first photo, set by set, whose number and pose both match the contour's and which is
// not empty. The callers here do not release it.
IPhotoItem* FindMatchingPhoto(IVitrelPhotoCollection& photos, IAutomation3DInclusion& inclusion, int reference)
{
    // Narrowed to the 16 bits of PhotoNumber, so both sides of the comparison have the same width.
    const uint16_t number = uint16_t(inclusion.GetContourPhotoNumber(reference));
    const CONFORM* pose = inclusion.GetContourTransform(reference);
    if (!pose)
        return nullptr;
    const int sets = photos.GetSetCount();
    for (int s = 0; s < sets; ++s) {
        const int count = photos.GetPhotoCount(s);
        for (int j = 0; j < count; ++j) {
            IPhotoItem* photo = photos.GetPhoto(j, s);
            if (photo && PhotoNumber(*photo) == number && PhotoIsValid(*photo) &&
                ConformsEqual(photo->GetPosition(), *pose))
                return photo;
        }
    }
    return nullptr;
}

bool ComputePhotoRegion(const ::POLYHEDRON& stone, IAutomation3DInclusion& inclusion, IPolygon2d& referenceOutline,
                        IPhotoItem& photo, int facet, double refractiveIndex, CInclusionRegionsSet& set,
                        const gemrender::POLYHEDRON& inclusionPolyhedron)
{
    const int w = photo.GetWidth(), h = photo.GetHeight();
    // The facet index comes from the inclusion and is checked against this stone before it is used
    // to index the sides.
    if (w <= 0 || h <= 0 || facet < 0 || facet >= stone.sideCount || !stone.sides)
        return false;
    const uint32_t width = uint32_t(w), height = uint32_t(h);
    int status = 0;
    OutlineHold own{inclusion.ProjectWithCamera(&photo, facet, &status, true)};
    // A nonzero status or fewer than three points leaves no area whose centre could be compared.
    if (!own.outline || status != 0 || own.outline->GetCount() < 3)
        return false;
    Point2 referenceCentre, ownCentre;
    if (!PolygonCentroid(outlinePoints(referenceOutline), referenceCentre) ||
        !PolygonCentroid(outlinePoints(*own.outline), ownCentre))
        return false;
    // Maps projected coordinates to photo pixels: the shift between the two outline centres plus
    // half the photo size. With centres (10, -5) and (4, 1) in a 640 x 480 photo the offset is
    // (326, 234), so a projected x of -50 lands on pixel 276.
    const double offset[2] = {referenceCentre.x - ownCentre.x + width / 2.0,
                              referenceCentre.y - ownCentre.y + height / 2.0};

    const CONFORM pose = photo.GetPosition();
    // The camera map is the inverse of the photo's pose, stored as nine matrix values row by row,
    // followed by the shift in 9 to 11.
    const SIMILARITY back(~pose);
    CameraMap camera;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            camera.m[3 * r + c] = back.matrix.m[r][c];
    camera.m[9] = back.shift.x;
    camera.m[10] = back.shift.y;
    camera.m[11] = back.shift.z;
    // The pose turns the direction (-1, 0, 0) into the sight line; the view is that line refracted
    // at the facet, with its sign reversed.
    const DEVORU sight = pose.spin(DEVORU(-1, 0, 0));
    const PLANE facetPlane = stone.sides[facet].plane;
    const DEVORU view = -RefractDirection(sight, facetPlane.normal, refractiveIndex);
    const double verticalScale = photo.GetVerticalScale();
    double box[4];
    if (!ProjectedBounds(inclusionPolyhedron, view, facetPlane, identity(), camera, verticalScale, false, box))
        return false;
    RegionRect rect;
    // The box is still in projected coordinates, so the offset is added here to bring it into
    // photo pixels.
    if (!RectFromBox(box[0] + offset[0], box[1] + offset[1], box[2] + offset[0], box[3] + offset[1], width, height,
                     rect))
        return false;
    const RegionRect margin = AddMargin(rect, kRegionMargin, width, height);
    // The aligned crop is what gets cut; the margin rectangle before alignment is stored beside
    // it.
    const RegionRect crop = AlignCrop(margin, width, height);

    auto* region = new CInclusionExpRegionItem;
    // Added after the geometric checks, so a failure above leaves the set unchanged. From here on
    // the record stays in the set whatever the crop returns.
    CInclusionRegionRecord* record = set.AddNewRecord();
    record->SetRegion(region);
    const bool filled = CropPhotoToGrey(
        width, height, [&photo](uint8_t* buffer) { return photo.GetBits24(buffer); }, crop, region->photoImage);
    // Both numbers are given at export, by CropRegionForExport.
    region->word = 0;
    region->inclusionKey = 0;
    region->photoImage.scale = 1.0f;
    region->shortWord = PhotoNumber(photo);
    const PhotoUuid uuid = photo.GetUuid();
    std::copy(uuid.bytes.begin(), uuid.bytes.end(), region->identifier.begin());
    region->photoPlacement = pose;
    std::copy(camera.m, camera.m + 12, region->cameraMap);
    // Holds the unrefracted sight direction, not a position.
    region->referencePoint = sight;
    region->viewDirection = view;
    region->facetPlane = facetPlane;
    region->valueA = refractiveIndex;
    region->verticalScale = verticalScale;
    const uint32_t marginWords[4] = {margin.left, margin.top, margin.width, margin.height};
    const uint32_t cropWords[4] = {crop.left, crop.top, crop.width, crop.height};
    std::copy(marginWords, marginWords + 4, region->marginRect);
    std::copy(cropWords, cropWords + 4, region->regionRect);
    // Relative to the whole photo, not to the crop; the export subtracts the crop's origin itself.
    region->imageOffset[0] = offset[0];
    region->imageOffset[1] = offset[1];
    // A zero in words[1] is what makes ExportRegionSet normalise the region's brightness.
    std::fill(region->words, region->words + 3, 0u);
    // The placement at the time of cutting, from which the export works out how far the inclusion
    // has moved since.
    region->extraMap = InclusionPlacement(inclusion);
    std::vector<std::pair<double, double>> outline;
    for (const Point2& p : outlinePoints(referenceOutline))
        outline.emplace_back(p.x, p.y);
    if (CUserContour* contour = region->Contours().AddContour())
        contour->SetFromOutline(&outline, width / 2.0, height / 2.0);
    return filled;
}

void ComputeRegionsForInclusion(const ::POLYHEDRON& stone, IAutomation3DInclusion& inclusion,
                                IVitrelPhotoCollection& photos, CInclusionRegionsSet& set,
                                const gemrender::POLYHEDRON& inclusionPolyhedron, double refractiveIndex)
{
    // Photo numbers already cut, whether loaded or computed.
    std::map<uint16_t, std::pair<CONFORM, Identifier>> covered;
    for (int i = 0; i < set.RecordCount(); ++i)
        if (const CInclusionExpRegionItem* region = set.Record(i)->GetRegion())
            covered.emplace(region->shortWord, std::make_pair(region->photoPlacement, region->identifier));

    const int references = inclusion.GetContourCount();
    for (int i = 0; i < references; ++i) {
        const int facet = inclusion.GetContourFacet(i);
        if (facet < 0)
            continue;
        OutlineHold reference{inclusion.GetContourPolygon(i)};
        if (!reference.outline || reference.outline->GetCount() <= 2)
            continue;
        IPhotoItem* photo = FindMatchingPhoto(photos, inclusion, i);
        // Several references to one photo give a single region, and a photo that already has a
        // loaded region is not cut again.
        if (!photo || covered.count(PhotoNumber(*photo)))
            continue;
        ComputePhotoRegion(stone, inclusion, *reference.outline, *photo, facet, refractiveIndex, set,
                           inclusionPolyhedron);
        Identifier id;
        const PhotoUuid uuid = photo->GetUuid();
        std::copy(uuid.bytes.begin(), uuid.bytes.end(), id.begin());
        // Entered whatever the cut returned, so a later reference to the same photo is not tried
        // in this pass.
        covered.emplace(PhotoNumber(*photo), std::make_pair(photo->GetPosition(), id));
    }
}

void ExportRegionSet(const CInclusionRegionsSet& set, IAutomation3DInclusion& inclusion,
                     CInclusionsSerializer& serializer, const gemrender::POLYHEDRON& polyhedron, uint32_t geometryKey,
                     uint32_t& regionCounter)
{
    // Brightness normalisation applies to kind 3 alone.
    const bool normalise = canonicalKind(inclusion) == 3;
    const CONFORM placement = InclusionPlacement(inclusion);
    for (int i = 0; i < set.RecordCount(); ++i) {
        CInclusionExpRegionItem* region = set.Record(i)->GetRegion();
        if (!region)
            continue;
        // Works on the set's own region, so a successful analysis is kept for later exports and
        // saves and is not repeated.
        if (normalise && region->words[1] == 0)
            NormaliseRegionBrightness(*region, 1);
        // The movement since the region was cut. For an inclusion that has not moved, placement
        // and extraMap cancel out and the correction is the identity.
        const CONFORM correction = placement >> ~region->extraMap;
        CropRegionForExport(*region, polyhedron, serializer, correction, ~correction, geometryKey, regionCounter);
    }
}

bool CropRegionForExport(const CInclusionExpRegionItem& region, const gemrender::POLYHEDRON& polyhedron,
                         CInclusionsSerializer& serializer, const CONFORM& correction,
                         const CONFORM& correctionInverse, uint32_t geometryKey, uint32_t& regionCounter)
{
    if (!region.photoImage.IsValid())
        return false;
    // Local copies are carried along with the inclusion; the stored view and facet stay as they
    // were cut.
    DEVORU view = region.viewDirection;
    PLANE facet = region.facetPlane;
    CarryDirectionAndPlane(view, facet, correction);
    double box[4];
    // The correction and its inverse must belong together, as ExportRegionSet passes them.
    if (!ProjectedBounds(polyhedron, view, facet, correctionInverse, cameraOf(region.cameraMap),
                         region.verticalScale, false, box))
        return false;
    const uint32_t cropLeft = region.regionRect[0], cropTop = region.regionRect[1];
    const uint32_t cropWidth = region.regionRect[2], cropHeight = region.regionRect[3];
    // Moves the offset from the whole photo to the stored crop. With an offset of 326 and a crop
    // starting at 200, dx is 126, and a projected x of -50 becomes column 76 of the crop.
    const double dx = region.imageOffset[0] - cropLeft, dy = region.imageOffset[1] - cropTop;
    RegionRect rect;
    if (!RectFromBox(box[0] + dx, box[1] + dy, box[2] + dx, box[3] + dy, cropWidth, cropHeight, rect))
        return false;
    const RegionRect margin = AddMargin(rect, kExportMargin, cropWidth, cropHeight);
    const RegionRect crop = AlignCrop(margin, cropWidth, cropHeight);

    auto* item = new CInclusionExpRegionItem;
    // Holds the item while it is being filled, so the Release on the failure path frees it.
    item->AddRef();
    if (!RecropRegionImage(region.photoImage, crop, item->photoImage)) {
        item->Release();
        return false;
    }
    item->photoImage.scale = region.photoImage.scale;
    // The counter advances only after a success, so the exported regions are numbered without
    // gaps.
    item->word = regionCounter;
    item->inclusionKey = geometryKey;
    item->shortWord = region.shortWord;
    item->identifier = region.identifier;
    item->photoPlacement = region.photoPlacement;
    std::copy(region.cameraMap, region.cameraMap + 12, item->cameraMap);
    item->referencePoint = region.referencePoint;
    item->viewDirection = region.viewDirection;
    item->facetPlane = region.facetPlane;
    item->valueA = region.valueA;
    item->verticalScale = region.verticalScale;
    // Back to whole-photo pixels: a left edge of 60 inside a crop that starts at 200 is stored as
    // 260. The image offset can therefore be copied unchanged below.
    const uint32_t marginWords[4] = {margin.left + cropLeft, margin.top + cropTop, margin.width, margin.height};
    const uint32_t cropWords[4] = {crop.left + cropLeft, crop.top + cropTop, crop.width, crop.height};
    std::copy(marginWords, marginWords + 4, item->marginRect);
    std::copy(cropWords, cropWords + 4, item->regionRect);
    item->imageOffset[0] = region.imageOffset[0];
    item->imageOffset[1] = region.imageOffset[1];
    std::copy(region.words, region.words + 3, item->words);
    item->extraMap = region.extraMap;
    serializer.AppendRegionItem(item);
    // Gives up this function's own count once the item has been handed to the record.
    item->Release();
    ++regionCounter;
    return true;
}

}  // namespace rendering
