#pragma once
// The links of a photo block: chains of areas, one per photo, that show
// the same defect from successive camera positions. Two areas of
// neighbouring photos are linked when their grown prisms overlap enough
// across the plane of the two viewing directions and share enough volume.
//
// The rays of the areas are in model coordinates, their prisms in world
// coordinates: the directions are turned by the model's placement before
// the prisms are measured along them, and pixel offsets are taken in world
// units from the photo's camera.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Task.h"

#include <vector>

class COUNTED_CALLBACK_LIST;
class DF_AREA;
class DF_DEFECT;
class DF_PHOTO;
class DF_PHOTO_BLOCK;
class FIGURE_ENTRY;
class PROPERTY_SET;

// What TestAreaPair reports as it goes: kind 2 at the start, 3 with the
// linear ratio, 4 after the body intersection, 5 with the volume ratio and
// 1 with the final result; value is null for kinds 1, 2 and 4.
using AREA_PAIR_REPORT = void (*)(int kind, int result, const double* value, void* data);

// 1 when the two areas' grown prisms may be linked, else 0; parameters 19
// "Linear eps" and 20 "Volume eps". offset (world units) bounds the shift
// of A's prism towards B's across the two directions; placement is the
// model's. report may be null.
KAVEM_API int TestAreaPair(const DF_AREA* a, const DF_AREA* b, COUNTED_CALLBACK_LIST* parameters,
                           AREA_PAIR_REPORT report, void* data, double offset, const BASIS& placement);
// Fills target with the source's pixels grown by radius pixels on every
// side, as one-pixel rectangles row by row, with their count and centre.
// A source without rectangles, a negative radius or a grid beyond a whole
// photo's worth of pixels leave the target untouched.
KAVEM_API void GrowArea(DF_AREA* target, const DF_AREA& source, int radius);
// Parameter 29 (pixels, 0 when missing) in world units at the photo's
// camera scale.
KAVEM_API double DefectPixelOffset(const DF_PHOTO& photo, COUNTED_CALLBACK_LIST* parameters);
// A new defect (count 0) holding the chain's photos and areas in order.
KAVEM_API DF_DEFECT* CopyDefectChain(const DF_DEFECT& chain);

// The link task: one area or one area pair per step; the chains, named
// "Link 0", "Link 1", ..., go to the block's links at the end. Photos
// without areas leave the block.
class KAVEM_API LINK_TASK : public TASK {
public:
    // Holds the block and the parameters; the model is borrowed.
    LINK_TASK(DF_PHOTO_BLOCK* block, FIGURE_ENTRY* model, PROPERTY_SET* parameters);
    // Releases the chains not yet handed to the block.
    ~LINK_TASK() override;

    // 1 when the links are in the block.
    int step() override;

    struct PAIR {
        int later;    // area of the later photo
        int earlier;  // area of the earlier photo
        double linearRatio;
        double volumeRatio;
    };
    struct PHOTO_PAIR {
        std::vector<PAIR> pairs;
        int later;
        int earlier;
    };

    int state = 1;  // 1 photos, 2 walking back, 11 prisms, 12 valid areas, 13-15 pairs, 300 naming
    int photoCounter = 0;
    int areaCounter = 0;
    DF_PHOTO* currentPhoto = nullptr;
    DF_AREA* currentArea = nullptr;
    FIGURE_ENTRY* model;
    std::vector<int> candidates;  // A: areas of the current photo, then the chains' earliest areas
    int compacted = 0;
    std::vector<int> previous;  // B: linkable areas of the previous photo
    int pairCursor = 0;
    std::vector<PAIR> pairs;
    int squareMin;
    int squareMax;
    double sideCos;
    std::vector<PHOTO_PAIR> records;
    PtrArray chains;  // DF_DEFECT, one reference each
    int growRadius;
    DF_PHOTO_BLOCK* block;
    PROPERTY_SET* parameters;

private:
    double pixelOffset(const DF_PHOTO& photo) const;
    void startChains();
    void walkBack();
    void prepareArea(DF_AREA* area);
    void collectValidAreas();
    void testPair();
    void nameChains();
};

// Null when memory runs out.
KAVEM_API LINK_TASK* MakeLinkTask(DF_PHOTO_BLOCK* block, FIGURE_ENTRY* model, PROPERTY_SET* parameters);
