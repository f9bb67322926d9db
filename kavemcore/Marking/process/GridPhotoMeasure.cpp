/*
 * Measures a calibration grid in the current photo and installs the resulting transformation. One
 * property set carries the work: it is filled with the inputs and a brightness sampler, the
 * transformation is built from it, and the contours and figures are then read back from the same
 * set. The contours go to the scene view, the figures to the print function. The console command
 * wraps the measurement and adds a message when it comes to nothing.
 */
#include "Marking/process/GridPhotoMeasure.h"

#include "Marking/process/BrightnessSampler.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "scan/GridPhotoTransform.h"
#include "scan/PhotoTransformRef.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cmath>
#include <memory>

namespace {

// An output that cannot be read counts as 0, so it prints as 0 and not as missing.
double GridOutput(PROPERTY_SET& set, int id)
{
    double v = 0;
    return set.getValue(id, PROPERTY_DOUBLE, &v) == 0 ? v : 0.0;
}

void DeleteGridLevels(void* levels) { delete static_cast<BRIGHTNESS_SAMPLER*>(levels); }

}  // namespace

void FillPhotoTransformationParameters(PROPERTY_SET& set, OBJECT* scene, OBJECT* photo)
{
    FillGridPhotoParameters(set, scene, photo, MakeMarkingPanelBrightnessSampler(0, 0));
}

void PrintPhotoTransformationResults(PROPERTY_SET& set)
{
    // The Y part of a step has the id after its X part. A step of (3, 4) has the length 5 and the
    // angle 53.13 degrees.
    const double hx = GridOutput(set, GRID_FIRST_STEP_X), hy = GridOutput(set, GRID_FIRST_STEP_X + 1);
    const double vx = GridOutput(set, GRID_SECOND_STEP_X), vy = GridOutput(set, GRID_SECOND_STEP_X + 1);
    const double horizontal = std::hypot(hx, hy), vertical = std::hypot(vy, vx);
    const double angle = std::atan2(hy, hx) * 57.29577951308232;
    GetPrintFunction()("Transformations results\n\tDeviation: X %.3f, Y %.3f (max %.3f, %.3f),Square %.3f. Steps "
                       "(%.3f, %.3f). Angle %.3f.\n",
                       GridOutput(set, GRID_AFTER + 1), GridOutput(set, GRID_AFTER + 2),
                       GridOutput(set, GRID_AFTER + 3), GridOutput(set, GRID_AFTER + 4), GridOutput(set, GRID_AFTER),
                       horizontal, vertical, angle);
    GetPrintFunction()("\tMagnifier: %.6f (1mm grid) divided on (C.Zoom * Grid.Step). %.6f (0.5mm grid) %.6f "
                       "(0.25mm grid) \n",
                       horizontal, 2 * horizontal, 4 * horizontal);
}

namespace {

// The photo (a PHOTO_IMAGE) shown by the current object; null when none.
OBJECT* CurrentGridPhoto()
{
    OBJECT* photo = GetCurrentObject() ? CurrentCameraPhoto() : nullptr;
    return photo && photo->getType() == PHOTO_IMAGE_TYPE ? photo : nullptr;
}

}  // namespace

int MeasurePhotoTransformation(void*)
{
    OBJECT* active = GetCurrentObject();
    OBJECT* photo = CurrentGridPhoto();
    if (!photo)
        return 0;
    PROPERTY_SET parameters;
    PROPERTY_SET* set = &parameters;
    FillPhotoTransformationParameters(*set, active, photo);
    void* levels = nullptr;
    set->getValue(GRID_LEVELS, PROPERTY_POINTER, &levels);
    std::unique_ptr<PhotoTransformRef> transform(BuildGridPhotoTransform(*set));
    // The sampler is kept until the transformation is built; its destructor also stores its
    // brightness factor for the next one. GRID_LEVELS must not be read from the set after this.
    DeleteGridLevels(levels);

    SCENE_PANEL* view = AsScenePanel(active);
    // The three tables run in parallel: entry k stands for the same contour in each.
    static const int kIds[3] = {GRID_SOURCE_CONTOUR, GRID_CORRECTED_CONTOUR, GRID_CENTRE_CONTOUR};
    static const char* const kNames[3] = {"Source contour", "Transformation contour", "Center"};
    static const char* const kMissing[3] = {"Source contour", "Transformation contour", "Center contour"};
    for (int k = 0; k < 3; ++k) {
        void* contour = nullptr;
        if (set->getValue(kIds[k], PROPERTY_POINTER, &contour) == 0 && contour) {
            auto* object = static_cast<OBJECT*>(contour);
            object->setName(kNames[k]);
            // Without a scene view nothing else would hold the contour, so it is deleted here.
            if (view)
                view->addObject(object);
            else
                delete object;
        } else {
            message_printf("Cannot create %s\n", kMissing[k]);
        }
    }
    PrintPhotoTransformationResults(*set);
    if (view)
        view->refresh();
    PostCall(nullptr, nullptr, nullptr);
    const bool made = transform != nullptr;
    SetCurrentPhotoTransform(transform ? transform->release() : nullptr);
    return made ? 1 : 0;
}

namespace {

int MakePhotoTransformationCommand(int, char**)
{
    // Tested first because the measurement answers 0 for a missing photo as well as for a failed
    // grid, and the messages differ.
    if (!CurrentGridPhoto()) {
        GetPrintFunction()("MakePhotoTransformation: the current object shows no photo\n");
        return 0;
    }
    // The reference is given back at once; below, zoom only tells whether there was a zoom system
    // and is not dereferenced.
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (zoom)
        zoom->release();
    if (!MeasurePhotoTransformation(nullptr))
        GetPrintFunction()("MakePhotoTransformation: the grid photo gave no transformation; the current zoom has "
                           "none now\n");
    else if (!zoom)
        GetPrintFunction()("MakePhotoTransformation: no zoom system keeps the transformation\n");
    return 0;
}

CommandBinding gGridPhotoMeasureBindings[] = {
    {"MakePhotoTransformation", &MakePhotoTransformationCommand},
};

}  // namespace
