#pragma once
// The three stages of the old defect process, each a process step made by
// a CALLBACK_METHOD from the run's parameter record: the photo set stage
// takes (or reads) a photo per input and posts its areas as an AREA_SET;
// the area link stage collects the sets and, at the end of input, links
// their areas into AREA_LINKs; the locate stage finds each link's defect
// point inside the model and builds its body. Previews go to the listener
// of the environment's "Owner" (CallOnMainThread): "photoSetPreview" with
// an AREA_SET, "photoLinkPreview" with an AREA_LINK.

#include "KavemApi.h"
#include "crystal/StoneRays.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"
#include "optimise/ProcessNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AREA_LINK;
class AREA_SET;
class COUNTED_CALLBACK_LIST;
class FIGURE_ENTRY;
class GetObjectTask;
class OBJECT;
class PHOTO_IMAGE;
class PHOTO_SOURCE_TASK;
class POLYHEDRON;
class PROPERTY_SET;
struct DEFECT_RAYS;

// The base of the three: one reference on the parameters, the input poll
// and a start done before the first poll.
class KAVEM_API OLD_DEFECT_STAGE : public ProcessNode {
public:
    explicit OLD_DEFECT_STAGE(PROPERTY_SET* parameters);
    ~OLD_DEFECT_STAGE() override;

    PROPERTY_SET* parameters;
    OBJECT* input = nullptr;
    int status = PROCESS_WAIT;
    int state = 1;  // 1 ask for input, 2 input handed over (3: the photo set's photo taken)
    GetObjectTask* child = nullptr;

protected:
    // The poll's first half (state 1 -> 2); 0.
    int poll();
    // The poll's second half: the child gone, state 1, the input resolved
    // through an object reference; true when it has ended.
    bool received();
    // The first model of the environment: "Model", "Model3", "Model2",
    // "Model1"; null when none is a figure with a polyhedron.
    FIGURE_ENTRY* environmentModel() const;
    // The listener key of the environment's "Owner"; null without one.
    void* owner() const;
};

class KAVEM_API PHOTO_SET_METHOD : public OLD_DEFECT_STAGE {
public:
    explicit PHOTO_SET_METHOD(PROPERTY_SET* parameters);
    ~PHOTO_SET_METHOD() override;

    int step() override;
    // Resolution, window, buffers, name template and the motors' start
    // positions; 1.
    int start();

    PHOTO_SOURCE_TASK* source = nullptr;
    int photoCounter = 0;
    std::string nameTemplate;
    std::unique_ptr<PHOTO_IMAGE> image;
    int left = 0;  // the analysed window, inclusive photo pixels
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::vector<int32_t> levels;
    std::vector<int32_t> mask;
    int previews = 0;
    double startPositions[2] = {0, 0};  // motors 1 and 2
    bool startKnown = false;
    bool started = false;

private:
    void takePhoto();
    void analyse();
};

class KAVEM_API AREA_LINK_METHOD : public OLD_DEFECT_STAGE {
public:
    explicit AREA_LINK_METHOD(PROPERTY_SET* parameters);
    int step() override;

    std::vector<const AREA_SET*> sets;  // arrival order, the process's

private:
    void link();
};

class KAVEM_API LOCATE_METHOD : public OLD_DEFECT_STAGE {
public:
    explicit LOCATE_METHOD(PROPERTY_SET* parameters);
    int step() override;
    // The model and the candidate directions (steep facet clusters, which
    // it paints); 0 without a model, and then no link is located.
    int start();

    FIGURE_ENTRY* model = nullptr;
    std::vector<DEVORU> directions;
    bool started = false;

private:
    void locate(const AREA_LINK& link);
};

// The factories of the run's CALLBACK_METHODs; null for null parameters.
KAVEM_API ProcessNode* MakePhotoSetMethod(PROPERTY_SET* parameters, intptr_t argument);
KAVEM_API ProcessNode* MakeAreaLinkMethod(PROPERTY_SET* parameters, intptr_t argument);
KAVEM_API ProcessNode* MakeLocateMethod(PROPERTY_SET* parameters, intptr_t argument);

// The point nearest to the refracted rays (NearestPointToRefractedRays,
// which fills the rays' refracted lines, planes and use flags); with
// parameter 18 useSinus the mean of the crossings of every pair of rays in
// use, each weighted by the sine of their angle to the power of parameter
// 19 sinusPower (1 when negative). 1 and the point, or 0.
KAVEM_API int LocateBySinusWeights(DEVORU& out, POLYHEDRON& stone, DEFECT_RAYS& rays,
                                   COUNTED_CALLBACK_LIST* parameters);

// The least |cos| of a usable viewing angle at the entry side: that of
// parameter 20 rayAngle (degrees); -1 (any angle) without it.
KAVEM_API double AreaLinkCosineLimit(COUNTED_CALLBACK_LIST* parameters);

// A printf pattern for one photo number: literal text with exactly one
// integer conversion (%d or %i with flags and width; %% is literal).
KAVEM_API bool IsPhotoNameTemplate(const char* text);
// The name of photo n from a checked template, bounded to twice its
// length plus 16 bytes.
KAVEM_API std::string PhotoFileName(const std::string& nameTemplate, int n);

// The analysed window of a photo: margins (left, right, top, bottom) in
// pixels of the 512-pixel frame scaled by the resolution's scale k: left =
// rnd(left k), right = rnd((511 - right) k), top and bottom alike, then
// clamped into the photo of size pixels.
KAVEM_API void PhotoSetWindow(const int margins[4], double k, int size, int* left, int* top, int* right,
                              int* bottom);
