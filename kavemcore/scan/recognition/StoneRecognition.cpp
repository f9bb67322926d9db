/*
 * Builds a stone's polyhedron from scanned contours in one of three ways, chosen by the shape
 * number in the parameter bag: fitting a sample model, a rough build, or the polished recognition.
 * The holder plane must be in the bag beforehand, or the result is null. Each way gathers contour
 * data, lets a Call function fill a BODY and converts that into a new polyhedron, which the caller
 * then owns; one without sides counts as a failure. The bag is input and output at once: the
 * sample and polished ways put their start time into it and fill the report bag it may point to,
 * while the rough way does not get the bag at all.
 */
#include "scan/recognition/StoneRecognition.h"

#include "Device/SimplifierBridge.h"
#include "Device/StationState.h"
#include "Geometry/Body.h"
#include "Geometry/CutKindImages.h"
#include "Geometry/base/Arrays.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Contour.h"
#include "document/ParameterBag.h"
#include "document/ReportData.h"
#include "glue_vc/Clock.h"
#include "mainlib/LinkList.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourPolyline.h"
#include "scan/ContourPrism.h"
#include "scan/ContourStretch.h"
#include "scan/ModelBuildSettings.h"
#include "scan/ReconSets.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/RecognitionReport.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double kRoughSimplification = 0.025;

QUELLAR_CAMERA_FRAME StoneRecognitionFrame(const CAMERA_FRAME& frame)
{
    // The values are matched by position, so their order must follow the fields of
    // QUELLAR_CAMERA_FRAME.
    return {frame.width,  frame.height, {frame.origin.x, frame.origin.y, frame.origin.z},
            {frame.axis.x, frame.axis.y, frame.axis.z}, frame.distance};
}

// The report shape of parameter 0 (absent: 1): 1-20 as they are, else 0.
int StoneRecognitionReportShape(PARAMETER_BAG& bag)
{
    int shape = 1;
    GetIntParameter(bag, shape, RECOGNITION_SHAPE);
    return shape >= 1 && shape <= 20 ? shape : 0;
}

// The report bag of parameter 34; null when there is none (an int there
// is never taken for one).
PARAMETER_BAG* StoneRecognitionReportBag(PARAMETER_BAG& bag)
{
    void* address = nullptr;
    if (!bag.getAddress(PARAMETER_REPORT_BAG, &address))
        return nullptr;
    // The address carries no type, so whoever sets the parameter must store a PARAMETER_BAG there.
    return static_cast<PARAMETER_BAG*>(address);
}

// Turns every vertex and side plane of the body about the origin.
void StoneRecognitionRotate(BODY& body, const SPIN& spin)
{
    for (LIST_ITEM* v = body.vertices.fPtr; v; v = v->nextPtr) {
        auto* vertex = static_cast<BODY_VERTEX*>(v);
        vertex->position = spin(vertex->position);
    }
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        auto* side = static_cast<BODY_SIDE*>(s);
        // Only the normal changes: a turn about the origin keeps each plane's distance from it.
        side->plane.normal = spin(side->plane.normal);
    }
}

// Lays the body on its largest side (the first of equal ones): the
// shortest turn of that side's normal to -z, applied; answers the turn.
SPIN StoneRecognitionTableDown(BODY& body)
{
    const BODY_SIDE* largest = nullptr;
    double best = 0;
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr) {
        const auto* side = static_cast<const BODY_SIDE*>(s);
        const double area = SideArea(*side);
        // Strictly greater keeps the first of equals: areas 4, 7, 7 choose the second side. The
        // null test lets a first side of area 0 be taken.
        if (!largest || area > best) {
            largest = side;
            best = area;
        }
    }
    // The identity stands for a body without sides, which is then left as it is.
    SPIN spin;
    spin.setIdentity();
    if (largest)
        spin.setRotation(largest->plane.normal, DEVORU(0, 0, -1));
    StoneRecognitionRotate(body, spin);
    return spin;
}

// The name of contour index i of the list; null outside it.
const char* StoneRecognitionContourName(const LinkList* contours, int i)
{
    if (!contours || i < 0 || i >= contours->getCount())
        return nullptr;
    const OBJECT* o = contours->get(i);
    return o ? o->getName() : nullptr;
}

void StoneRecognitionPrintContour(const char* word, const LinkList* contours, int i)
{
    if (const char* name = StoneRecognitionContourName(contours, i))
        terminal_printf("%s %s \n", word, name);
}

// A polyhedron that is a stone, or null (deleted) for one without sides.
POLYHEDRON* StoneRecognitionModel(POLYHEDRON* model)
{
    // Takes over the pointer: after the call only the returned one may be used.
    if (model && model->sideCount > 0)
        return model;
    delete model;
    return nullptr;
}

// Rotates every loop until its first index is not greater (larger: not
// smaller) than its second.
void StoneRecognitionStartLoop(uint16_t* loop, bool larger)
{
    // A loop ends with a repeat of its first index, so n is the number of corners.
    const int n = SideLoopLength(loop) - 1;
    // Stops after one full round at the latest. For 5, 3, 7 the smaller start turns once to 3, 7,
    // 5, while the larger start stops at once, as 5 is above 3.
    for (int turns = 0; turns < n; ++turns) {
        if (larger ? loop[0] >= loop[1] : loop[0] <= loop[1])
            return;
        RotateSideLoop(loop);
    }
}

POLYHEDRON* RunSampleRecognition(const LinkList* contours, PARAMETER_BAG& bag, const PLANE& holder)
{
    void* address = nullptr;
    if (!bag.getAddress(PARAMETER_SAMPLE_MODEL, &address) || !address) {
        terminal_printf("Error: need sample !!!\n");
        return nullptr;
    }
    const POLYHEDRON& sample = *static_cast<const POLYHEDRON*>(address);
    SetDoubleParameter(bag, GetPerformanceSeconds(), RECOGNITION_START_TIME);

    const int count = contours ? contours->getCount() : 0;
    // Sized once, before the loop: ranges keeps addresses into these arrays, which must stay in
    // place until the fit is done.
    std::vector<DEVORU2_ARRAY> points(static_cast<size_t>(count));
    std::vector<QUELLAR_POINT_RANGE> ranges;
    std::vector<QUELLAR_CAMERA_FRAME> frames;
    const QUELLAR_CAMERA_FRAME camera = StoneRecognitionFrame(CurrentCameraFrame());
    for (int i = 0; i < count; ++i) {
        OBJECT* o = contours->get(i);
        // One unusable contour ends the whole run. Skipping it would shift the ranges against the
        // list, and the contour numbers in result would then name the wrong contours.
        if (!IsContour(o))
            return nullptr;
        int first = 0, last = 0, start = 0;
        DEVORU2_ARRAY& stretch = points[static_cast<size_t>(i)];
        if (!contourStretchBeyondPlaneMapped(*static_cast<CONTOUR*>(o), holder, stretch, first, last, start) ||
            first < 0 || first >= last || last >= stretch.count)
            return nullptr;
        // Both ends belong to the stretch: first 2 and last 9 give 8 points. The test above has
        // made sure that there are at least two and that they lie inside the array.
        ranges.push_back({&stretch.data[first].x, last - first + 1});
        frames.push_back(camera);
    }

    BODY body;
    // The fit works on a copy, so the sample model in the bag stays unchanged.
    PolyhedronToBody(sample, body);
    StoneRecognitionTableDown(body);
    double tolerance = 0.001;
    GetDoubleParameter(bag, tolerance, RECOGNITION_SAMPLE_TOLERANCE);
    HEART_FIT_RESULT result;
    const bool fitted = CallMakeNonConvexHeart(ranges.data(), count, frames.data(), 0, tolerance, 2, body, result);
    // Looked at before fitted, so the operator gets the advice even when the fit failed.
    if (result.wrongStart) {
        char text[160];
        // The sign picks the direction and the text shows the size: -30 reads "left on 30 degree".
        const double angle = result.turnAngle;
        std::snprintf(text, sizeof text,
                      angle >= 0 ? "Incorrect starting stone position.\n Please turn motor right on %.0f degree and rescan. \n"
                                 : "Incorrect starting stone position.\n Please turn motor left on %.0f degree and rescan. \n",
                      angle >= 0 ? angle : -angle);
        ShowRecognitionMessage("Warning !", text);
    }
    if (!fitted)
        return nullptr;
    if (result.firstContourSet)
        StoneRecognitionPrintContour("select1:", contours, result.firstContour);
    if (result.secondContourSet)
        StoneRecognitionPrintContour("select2:", contours, result.secondContour);
    for (int cut : result.cutContours)
        StoneRecognitionPrintContour("cut", contours, cut);
    if (body.sides.listSize <= 8)
        return nullptr;
    // The fit has changed the body, so it is laid down anew for the report. The turn is kept to be
    // undone below, which gives the model the position the fit found.
    const SPIN turn = StoneRecognitionTableDown(body);
    if (PARAMETER_BAG* report = StoneRecognitionReportBag(bag)) {
        const int shape = StoneRecognitionReportShape(bag);
        // Old keys are cleared first, so the classes start from zero.
        body.sides.setAllKeys(0);
        ClassifyBodyFacets(RecognizeBodyCutKind(body), body);
        CReportDataImplCalcReport data(report);
        FillRecognitionReport(shape, bag, body, data);
    }
    // Set only after a successful fit; the earlier exits leave these four as they were.
    for (int id : {39, 38, 81, 80})
        SetIntParameter(bag, 0, id);
    StoneRecognitionRotate(body, turn.inverted());
    return StoneRecognitionModel(BodyToPolyhedron(body));
}

POLYHEDRON* RunRoughRecognition(const LinkList* contours, const PLANE& holder)
{
    MODEL_BUILD_SETTINGS settings;
    DISTORTION_MAP* transform = nullptr;
    if (!ReadModelBuildSettings(settings, &transform))
        return nullptr;
    CAMERA_FRAME frame;
    InitCameraFrame(frame);
    const CONTOUR_CORRECTION correction = GetContourCorrection();
    const double offsets[3] = {correction.width, correction.shiftX, correction.shiftY};
    const bool findHolder = StationSettingInt("findHolder", 0) != 0;
    std::vector<std::unique_ptr<CONTOUR_POLYGON>> polygons;
    std::vector<QUELLAR_ROUGH_ITEM> items;
    // Runs from the last contour to the first; a missing list starts at -1 and gives no items.
    for (int i = contours ? contours->getCount() - 1 : -1; i >= 0; --i) {
        OBJECT* o = contours->get(i);
        // Unlike in the sample way, contours may be skipped here, as no contour numbers come back
        // from the build.
        if (!IsContour(o) || static_cast<CONTOUR*>(o)->status != 1)
            continue;
        const CONTOUR& contour = *static_cast<CONTOUR*>(o);
        CONTOUR_BODY_PARAMS params;
        FillContourBodyParams(params, 0.8, 1000.0, offsets, &frame, 10, 0.5, settings.flags, 0, contour,
                              settings.levelDeviation, transform);
        // The setting governs only the polygon building; CallMakeRoughPYH gets the holder in any
        // case.
        if (findHolder)
            params.holderPlane = &holder;
        // Each polygon has its own heap block, because items points into it and polygons may move
        // its elements as it grows.
        auto polygon = std::make_unique<CONTOUR_POLYGON>();
        BuildContourPolygon(*polygon, contour, params);
        // An empty polygon has no first point to take the address of, so it goes in as null with
        // count 0.
        const double* data = polygon->count > 0 ? &polygon->points[0].x : nullptr;
        items.push_back({StoneRecognitionFrame(frame), data, polygon->count});
        polygons.push_back(std::move(polygon));
    }
    BODY body;
    const bool built = CallMakeRoughPYH(items.data(), static_cast<int>(items.size()), holder, body);
    // From here on the data pointers in items are dead; they served only the call above.
    polygons.clear();
    if (!built)
        return nullptr;
    POLYHEDRON* model = StoneRecognitionModel(BodyToPolyhedron(body));
    if (!model)
        return nullptr;
    POLYHEDRON simplified;
    // The simplified stone is taken only if it still has sides; otherwise the unsimplified model
    // is kept.
    if (SimplifyPolyhedronInto(*model, kRoughSimplification, simplified) && simplified.sideCount > 0)
        simplified.copyTo(*model);
    // Comes after the simplification, which may replace the loops.
    for (int s = 0; s < model->sideCount; ++s)
        StoneRecognitionStartLoop(model->sides[s].loop, false);
    return model;
}

}  // namespace

bool ReadHolderPlane(PARAMETER_BAG& bag, double plane[4])
{
    // The four numbers lie under consecutive parameter ids. A missing one ends the reading with
    // the earlier ones already written, so plane must not be used after false.
    for (int k = 0; k < 4; ++k)
        if (!GetDoubleParameter(bag, plane[k], RECOGNITION_HOLDER_PLANE + k))
            return false;
    return true;
}

void RotateSideLoop(uint16_t* loop)
{
    const int n = SideLoopLength(loop) - 1;
    if (n < 2)
        return;
    // The closing repeat has to be renewed as well: 4, 7, 9, 4 becomes 7, 9, 4, 7.
    const uint16_t first = loop[0];
    for (int k = 0; k + 1 < n; ++k)
        loop[k] = loop[k + 1];
    loop[n - 1] = first;
    loop[n] = loop[0];
}

POLYHEDRON* NormalizeSideLoops(BODY& body)
{
    std::vector<int> classes;
    // The class is the low byte of the side's key: 0x10A gives 10. It is collected in list order,
    // to be matched with the polyhedron's sides by index.
    for (LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        classes.push_back(s->key & 0xFF);
    POLYHEDRON* model = StoneRecognitionModel(BodyToPolyhedron(body));
    // With a different number of sides the classes can no longer be matched by index, so the model
    // is returned with its loops as they are.
    if (!model || model->sideCount != static_cast<int>(classes.size()))
        return model;
    for (int s = 0; s < model->sideCount; ++s) {
        // Sides of class 0, 9, 10 or 11 start where the first index is not smaller than the
        // second, the others where it is not greater.
        const int c = classes[static_cast<size_t>(s)];
        StoneRecognitionStartLoop(model->sides[s].loop, c == 0 || c == 9 || c == 10 || c == 11);
    }
    return model;
}

bool RunPolishedRecognition(PROJECTION_SET& projections, PARAMETER_BAG& bag, BODY& result)
{
    // Set before the call, so that the time is in the bag while the recognition works.
    SetDoubleParameter(bag, GetPerformanceSeconds(), RECOGNITION_START_TIME);
    if (!CallQuellarRecognition(projections, bag, result))
        return false;
    // The report is filled only after a success; a failed recognition leaves it alone.
    if (PARAMETER_BAG* report = StoneRecognitionReportBag(bag)) {
        CReportDataImplCalcReport data(report);
        FillRecognitionReport(StoneRecognitionReportShape(bag), bag, result, data);
    }
    return true;
}

POLYHEDRON* RecognizeStone(const LinkList* contours, PARAMETER_BAG& bag)
{
    double h[4];
    if (!ReadHolderPlane(bag, h))
        return nullptr;
    const PLANE holder(DEVORU(h[0], h[1], h[2]), h[3]);
    int shape = 0;
    // Without the parameter shape stays 0 here, whereas the report takes 1 in that case.
    GetIntParameter(bag, shape, RECOGNITION_SHAPE);
    if (shape == RECOGNITION_SHAPE_SAMPLE)
        return RunSampleRecognition(contours, bag, holder);
    if (shape == RECOGNITION_SHAPE_ROUGH)
        return RunRoughRecognition(contours, holder);
    SCAN_PROJECTION_SET projections(contours, holder.d, holder, 0, 0, 0);
    BODY body;
    if (!RunPolishedRecognition(projections, bag, body))
        return nullptr;
    return NormalizeSideLoops(body);
}
