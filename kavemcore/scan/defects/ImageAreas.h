#pragma once
// The areas found on one photo (IMAGE_AREA), the set of them with the
// camera placement that took the photo (AREA_SET) and the chain of one set
// per photo that shows the same defect (AREA_LINK): plain named objects
// that are not stored in project files. Their conversions to and from the
// area lists of the geometry library, with the mask axes (axis 1 is x).

#include "Device/MotorTargets.h"
#include "Geometry/AreaLists.h"
#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/ObjectNames.h"
#include "glue_vc/PtrArray.h"

#include <cstdint>
#include <vector>

struct Gr_box;

enum : int {
    IMAGE_AREA_TYPE = 0x2500,
    AREA_SET_TYPE = 0x2501,
    AREA_LINK_TYPE = 0x2502,
    MOTOR_POSITIONS_TYPE = 0x2503,
};

class KAVEM_API IMAGE_AREA : public NAMED_OBJECT {
public:
    IMAGE_AREA() = default;
    // Frees every box.
    ~IMAGE_AREA() override;
    int getType() const override;
    // Appends a copy of the box.
    void addBox(const Gr_box& box);
    const Gr_box* box(int i) const;
    int boxCount() const { return boxes.getCount(); }

    PtrArray boxes;  // Gr_box, inclusive photo pixels, owned
    double centreX = 0;
    double centreY = 0;
    int32_t pixels = 0;
    int32_t reserved = 0;
};

class KAVEM_API AREA_SET : public NAMED_OBJECT {
public:
    AREA_SET() = default;
    // Deletes every area.
    ~AREA_SET() override;
    int getType() const override;
    // Takes the area over.
    void addArea(IMAGE_AREA* area) { areas.add(area); }
    IMAGE_AREA* area(int i) const { return static_cast<IMAGE_AREA*>(areas.get(i)); }
    int areaCount() const { return areas.getCount(); }

    PtrArray areas;  // IMAGE_AREA, owned
    BASIS camera;    // the camera's placement when it took the photo
    int32_t resolution = 4;
    uint32_t flags = 0;
};

class KAVEM_API AREA_LINK : public NAMED_OBJECT {
public:
    AREA_LINK() = default;
    // Deletes every set.
    ~AREA_LINK() override;
    int getType() const override;
    // Takes the set over.
    void addSet(AREA_SET* set) { sets.add(set); }
    AREA_SET* set(int i) const { return static_cast<AREA_SET*>(sets.get(i)); }
    int setCount() const { return sets.getCount(); }

    PtrArray sets;  // AREA_SET, owned
    uint32_t flags = 0;
};

// The motor positions at which a photo is to be taken.
class KAVEM_API MOTOR_POSITIONS : public NAMED_OBJECT {
public:
    // Copies the records (none for a count below 1).
    MOTOR_POSITIONS(const MotorTarget* records, int count);
    ~MOTOR_POSITIONS() override;
    int getType() const override;
    // "<count>:" then per record " <motor> <position>" with one decimal,
    // a comma before all but the first; a motor outside 0-15 is "n/a".
    void updateName();

    MotorTarget* records = nullptr;
    int32_t count = 0;
};

// 1 for an object of the type, 0 otherwise and for null.
KAVEM_API int IsImageArea(const OBJECT* object);
KAVEM_API int IsAreaSet(const OBJECT* object);
KAVEM_API int IsAreaLink(const OBJECT* object);
KAVEM_API int IsMotorPositions(const OBJECT* object);

// Deep copies with the source's name.
KAVEM_API IMAGE_AREA* CopyImageArea(const IMAGE_AREA& area);
KAVEM_API AREA_SET* CopyAreaSet(const AREA_SET& set);
KAVEM_API AREA_LINK* CopyAreaLink(const AREA_LINK& link);

// An area as an IMAGE_AREA: its rectangles as boxes, its centroid and
// count, named "<pixels> <<x>; <y>> (<boxes>)".
KAVEM_API IMAGE_AREA* ImageAreaFromArea(const AREA& area);
// An IMAGE_AREA as an area: the centre truncated as its integer centroid.
KAVEM_API AREA* AreaFromImageArea(const IMAGE_AREA& area);
// A set's areas as an area list; null for a set without areas.
KAVEM_API AREA_LIST* AreaListFromSet(const AREA_SET& set);

// The areas of the mask rectangle (as FindMaskAreaList) as a new set;
// null when there is none.
KAVEM_API AREA_SET* FindMaskAreaObjects(const uint32_t* mask, int x0, int y0, int width, int height, int offsetX,
                                        int offsetY, int stride);
// Tracks areas through the sets in order, stopping at the first without
// areas. Every track becomes an AREA_LINK added to links (the caller owns
// them) holding, per photo, a copy of that photo's set (name, camera,
// resolution and flags) with the one tracked area. Answers the tracks.
KAVEM_API int TrackAreaObjects(PtrArray& links, const std::vector<const AREA_SET*>& sets, double maxDistance,
                               int maxShift1, int maxShift2, int maxPixels);
// The same tracking, exported as the tracker exports it.
KAVEM_API int TrackAreaObjectsToArrays(std::vector<AREA_TRACK_OUT>& out,
                                       const std::vector<const AREA_SET*>& sets, double maxDistance, int maxShift1,
                                       int maxShift2, int maxPixels);

// The list through the debug print: per area its index, centroids and
// count, then its rectangles; then the number of areas.
KAVEM_API void PrintAreaList(const AREA_LIST* list);
