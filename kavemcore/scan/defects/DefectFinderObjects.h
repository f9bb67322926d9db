#pragma once
// The run-time objects of the photo-series defect finder: photos, the
// areas found on them, defects (also the links of a photo block), photo
// blocks, block sets, result bodies and the defect maker's working
// context. None is stored in project files. Lists hold one reference per
// element and release it with the list's owner.

#include "Device/MotorTargets.h"
#include "KavemApi.h"
#include "Photo/DefectRedraw.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "glue_vc/PtrArray.h"
#include "scan/defects/CountedObject.h"

#include <cstdint>

class POLYHEDRON;
class PROPERTY_SET;

enum : int { DF_OBJECT_TYPE = 5 };

// A polyhedron with a reference point and a placement.
class KAVEM_API DF_BODY : public COUNTED_OBJECT {
public:
    DF_BODY() = default;
    ~DF_BODY() override;
    // Deletes the current polyhedron when owned, then keeps the new one;
    // owned sets flag bit 0, the other bits stay.
    void set(POLYHEDRON* polyhedron, const DEVORU& point, const BASIS& placement, bool owned);

    uint32_t flags = 0;  // bit 0: the polyhedron is owned
    POLYHEDRON* polyhedron = nullptr;
    DEVORU point{0, 0, 0};
    BASIS placement;
};

// Positions of a photo taken by the station: {axis, position}.
using DF_POSITION = MotorTarget;

class KAVEM_API DF_PHOTO : public COUNTED_OBJECT {
public:
    enum : uint32_t {
        PROCESSED = 1,
        FROM_FILE = 2,
        WRITE_FILE = 4,
        FROM_SCENE = 8,
        FROM_STATION = 16,
    };
    DF_PHOTO() = default;
    // Releases every area.
    ~DF_PHOTO() override;
    void setFileName(const char* text);
    // Keeps a copy of the records; the array is reused for the same count.
    void setPositions(const DF_POSITION* records, int count);

    uint32_t flags = 0;
    PtrArray areas;  // DF_AREA
    BASIS camera;
    int32_t resolution = 4;
    char* fileName = nullptr;
    DF_POSITION* positions = nullptr;
    int32_t positionCount = 0;
};

class KAVEM_API DF_AREA : public COUNTED_OBJECT {
public:
    DF_AREA() = default;
    // Releases the bodies and frees the rectangle block (element 0).
    ~DF_AREA() override;

    uint32_t flags = 0;  // bit 0: body computed
    DF_BODY* body = nullptr;
    DEVORU direction{0, 0, 0};
    DEVORU surfacePoint{0, 0, 0};
    DEVORU facetNormal{0, 0, 0};
    PtrArray rectangles;  // Gr_box, one new[] block whose start is element 0
    double centreX = 0;
    double centreY = 0;
    int32_t pixelCount = 0;
    DF_BODY* enlargedBody = nullptr;
    int32_t colour = 0;
};

// Areas seen on several photos; areas[i] was found on photos[i].
class KAVEM_API DF_DEFECT : public COUNTED_OBJECT {
public:
    DF_DEFECT() = default;
    // Releases the result, every area and every photo.
    ~DF_DEFECT() override;
    void markChanged() { flags |= 2; }

    uint32_t flags = 0;  // bit 0 computed, bit 1 changed
    DF_BODY* result = nullptr;
    PtrArray areas;   // DF_AREA
    PtrArray photos;  // DF_PHOTO
};

class KAVEM_API DF_PHOTO_BLOCK : public COUNTED_OBJECT {
public:
    DF_PHOTO_BLOCK() = default;
    ~DF_PHOTO_BLOCK() override;

    uint32_t flags = 0;
    PtrArray defects;  // COUNTED_OBJECT
    PtrArray links;    // DF_DEFECT
    PtrArray photos;   // DF_PHOTO, in shooting order
};

class KAVEM_API DF_BLOCK_SET : public COUNTED_OBJECT {
public:
    enum : uint32_t {
        RUNNING = 1,  // a finder run works on the set (main thread only)
    };
    DF_BLOCK_SET() = default;
    ~DF_BLOCK_SET() override;

    uint32_t flags = 0;
    PtrArray extra;   // COUNTED_OBJECT
    PtrArray blocks;  // DF_PHOTO_BLOCK
};

// Releases every element of the list and empties it.
KAVEM_API void ReleaseCountedList(PtrArray& list);

// The defect maker's working context (type 5, not counted).
class KAVEM_API DF_OBJECT : public SCENE_REFRESH_OBJECT {
public:
    // A new defect and the eleven maker parameters, one reference each.
    DF_OBJECT();
    ~DF_OBJECT() override;
    int getType() const override;
    // Takes a reference on both and appends them to the defect's paired
    // lists; answers the number of photos. The defect is not marked.
    int addArea(DF_AREA* area, DF_PHOTO* photo);

    DF_DEFECT* defect;
    DF_PHOTO* currentPhoto = nullptr;
    DF_AREA* currentArea = nullptr;
    PROPERTY_SET* parameters;
    OBJECT_REF model;  // the figure whose surface the rays enter
};

// 1 for a DF_OBJECT, 0 otherwise and for null.
KAVEM_API int IsDFObject(const OBJECT* object);

// The blocks that addPhotoBlock made, one reference each; freed at exit.
KAVEM_API PtrArray& GlobalPhotoBlocks();

// `addPhotoBlock name [file1] [file2]...`: a block of photos read from
// the files (not opened here), appended to GlobalPhotoBlocks.
KAVEM_API int AddPhotoBlockCommand(int argc, char** argv);
