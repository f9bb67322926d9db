/*
 * Measures a photographed grid and offers the resulting 2D transformation as the current photo
 * correction. run works off the main thread but sends the scene work to RunFinderOnMain, with a
 * GridCall on its stack carrying the results back for the messages. The found contours are shown
 * in the scene and held by reference until deleteContours. When the user goes on, runStep installs
 * a copy of the transformation and saves the measured photo, or skips both, depending on the check
 * box.
 */
#include "ui/station/GridPage.h"

#include "Device/MarkingPanelView.h"
#include "Geometry/ImageTracer.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/DeleteObjects.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "platform/Paths.h"
#include "scan/GridPhotoTransform.h"
#include "scan/PhotoTransformRef.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/BackgroundSteps.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kGridDegreesPerRadian = 57.29577951308232;
// These three tables run in parallel; the same index selects GridCall::contourFound and the page's
// contours.
const int kGridContourIds[3] = {GRID_SOURCE_CONTOUR, GRID_CORRECTED_CONTOUR, GRID_CENTRE_CONTOUR};
const char* const kGridContourNames[3] = {"Source contour", "Transformation contour", "Center"};
const char* const kGridMissing[3] = {"Cannot create Source contour.", "Cannot create Transformation contour.",
                                 "Cannot create Center contour."};

int GridBoxToggled(void* page)
{
    auto* p = static_cast<GRID_PAGE*>(page);
    // nextText depends on the box, so a toggle is reported to the page's listener.
    p->link.notify(p);
    return 0;
}

double GridOutputValue(PROPERTY_SET& set, int id)
{
    double v = 0;
    // getValue answers 0 on success; an output that cannot be read counts as 0.0.
    return set.getValue(id, PROPERTY_DOUBLE, &v) == 0 ? v : 0.0;
}

// The grid run's part on the main thread: the scene and its photo found,
// the finder run, the contours taken into the scene.
struct GridCall {
    GRID_PAGE* page;
    bool photoFound = false;
    std::unique_ptr<PhotoTransformRef> transform{};
    double values[9] = {};
    bool contourFound[3] = {};
};

void RunFinderOnMain(void* argument)
{
    auto* call = static_cast<GridCall*>(argument);
    GRID_PAGE* page = call->page;
    // The contours of an earlier run go first, so that repeated runs do not pile them up in the
    // scene.
    page->deleteContours();
    PostCallEx(nullptr, nullptr, nullptr, 0);
    SCENE_PANEL* scene = CurrentScene();
    PHOTO_IMAGE* photo = CurrentScenePhoto();
    if (!scene || !photo)
        return;
    call->photoFound = true;
    PROPERTY_SET set;
    // The levels are handed over as a raw pointer, so they are held until the transformation has
    // been built.
    std::unique_ptr<CONTOUR_THRESHOLD> levels(MakeMarkingPanelBackgroundLevels());
    FillGridPhotoParameters(set, scene, photo, levels.get());
    call->transform.reset(BuildGridPhotoTransform(set));
    levels.reset();
    // A copy is kept because runStep saves it later, when the scene may show another photo.
    // Without pixels a 1 by 1 image takes its place.
    if (photo->getPixels())
        CopyPhotoImage(&page->photo, photo);
    else
        page->photo.resize(1, 1);
    for (int k = 0; k < 3; ++k) {
        void* contour = nullptr;
        if (set.getValue(kGridContourIds[k], PROPERTY_POINTER, &contour) != 0 || !contour)
            continue;
        auto* object = static_cast<OBJECT*>(contour);
        object->setName(kGridContourNames[k]);
        scene->addObject(object);
        page->contours[k].set(object);
        call->contourFound[k] = true;
    }
    // The order is the one run reads by index: the first step's x is at 3 and its y at 5, the
    // second step's x at 6 and its y at 4.
    const int ids[9] = {GRID_AFTER,         GRID_AFTER + 1,         GRID_AFTER + 2,
                        GRID_FIRST_STEP_X,  GRID_SECOND_STEP_X + 1, GRID_FIRST_STEP_X + 1,
                        GRID_SECOND_STEP_X, GRID_AFTER + 3,         GRID_AFTER + 4};
    for (int i = 0; i < 9; ++i)
        call->values[i] = GridOutputValue(set, ids[i]);
    scene->refresh();
}

}  // namespace

GRID_PAGE::GRID_PAGE(TUNE_TASK_ITEM* taskEntry) : WIZARD_PAGE(7, taskEntry) {}

GRID_PAGE::~GRID_PAGE()
{
    // The run works on this page's members, so it is stopped before they go.
    stopRun();
    delete box;
}

void GRID_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &GridBoxToggled, &GridBoxToggled, this,
                        "Set the obtained 2D transformation.");
    box->setState(WIDGET_PRESSED);
    group.addControl(box, 24, 140);
}

bool GRID_PAGE::checked() const
{
    return box && box->isChecked();
}

const char* GRID_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return checked() ? "Set" : "Skip";
}

void GRID_PAGE::deleteContours()
{
    // The contours are linked to a temporary owner, whose deletion takes them all along in one go.
    // Each reference is emptied beforehand, so a second call finds nothing to delete.
    OBJECT owner;
    for (OBJECT_REF& ref : contours)
        if (OBJECT* c = ref.get()) {
            ref.set(nullptr);
            LinkObjects(&owner, c);
        }
    DeleteObject(&owner);
}

WIZARD_STEP* GRID_PAGE::onBack()
{
    deleteContours();
    return backPage.get();
}

void GRID_PAGE::run()
{
    setResultText(nullptr);
    GridCall call{this};
    RunOnMainThread(&RunFinderOnMain, &call);
    if (!call.photoFound) {
        setMessageLine(-1, "Not found active scene or unknown photo format.");
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        // A failed build moves a null in, which also replaces the result of an earlier run.
        transform = std::move(call.transform);
    }
    for (int k = 0; k < 3; ++k)
        if (!call.contourFound[k])
            setMessageLine(-1, kGridMissing[k]);
    char text[160];
    if (transform) {
        const double* v = call.values;  // square, x, y, hx, vy, hy, vx, xmax, ymax
        // The grid may lie askew, so a step is the length of its vector: a first step of (30, 40)
        // pixels gives a step of 50 and an angle of 53.130 degrees.
        const double stepX = std::hypot(v[3], v[5]), stepY = std::hypot(v[6], v[4]);
        const double angle = std::atan2(v[5], v[3]) * kGridDegreesPerRadian;
        setMessageLine(-1, "Transformations results:");
        std::snprintf(text, sizeof text, "    Deviation (X,Y), pixel: %.3f %.3f", v[1], v[2]);
        setMessageLine(-1, text);
        std::snprintf(text, sizeof text, "    Maximum deviation (X,Y), pixel: %.3f %.3f", v[7], v[8]);
        setMessageLine(-1, text);
        std::snprintf(text, sizeof text, "    Grid step (X,Y), pixel: %.3f %.3f", stepX, stepY);
        setMessageLine(-1, text);
        std::snprintf(text, sizeof text, "    Grid angle, degrees: %.3f ", angle);
        setMessageLine(-1, text);
        const PRINT_FUNCTION print = GetPrintFunction();
        print("Find 2D-transformation\n");
        print("\tDeviation (X,Y), pixel: %.3f %.3f\n", v[1], v[2]);
        print("\tMaximum deviation (X,Y), pixel: %.3f %.3f\n", v[7], v[8]);
        print("\tGrid step (X,Y), pixel: %.3f %.3f\n", stepX, stepY);
        print("\tGrid angle, degrees: %.3f\n", angle);
        std::snprintf(text, sizeof text, "Set 2D-transformation: %.3f %.3f.", v[1], v[2]);
        setResultText(text);
    } else {
        setMessageLine(-1, "");
        setMessageLine(-1, "2D-transformations was not build.");
        // Having no transformation is a result as well: done is still raised below, and with the
        // box checked runStep installs null.
        setResultText("Set Null 2D-transformation.");
    }
    // The scene belongs to the main thread, so even this redraw is sent there.
    RunOnMainThread(
        [](void*) {
            if (SCENE_PANEL* scene = CurrentScene())
                scene->refresh();
            PostCallEx(nullptr, nullptr, nullptr, 0);
        },
        nullptr);
    // Raised last, so that whoever sees it finds the transformation and the texts complete.
    done.store(1);
}

WIZARD_STEP* GRID_PAGE::runStep()
{
    if (isRunning())
        return WIZARD_PAGE::runStep();  // the stop request
    if (done.load()) {
        if (checked()) {
            DISTORTION_MAP* copy = nullptr;
            if (transform) {
                // The parameters are copied into doubles, which keeps the buffer aligned, and the
                // size is rounded up: 20 bytes take three doubles. The page keeps its own
                // transform, and release hands the rebuilt map on.
                std::vector<double> record((transform->parameterSize() + sizeof(double) - 1) / sizeof(double));
                transform->getParameters(record.data());
                std::unique_ptr<PhotoTransformRef> made(
                    MakePhotoTransformRef(record.data(), static_cast<size_t>(transform->parameterSize())));
                copy = made ? made->release() : nullptr;
            }
            SetCurrentPhotoTransform(copy);
            int index = 1;
            // The zoom index names the image, so each zoom keeps its own: index 2 gives
            // _GridZoom2.bmp. A failed read falls back to 1.
            if (ZOOM_REFERENCE().read(ZOOM_VALUE_ZOOM, PROPERTY_INT, &index) != 0)
                index = 1;
            char name[64];
            std::snprintf(name, sizeof name, "System\\_GridZoom%i.bmp", index);
            // A failed save is only printed; the transformation stays set and the wizard goes on.
            if (!WritePhotoBitmap(platform::outputFilePath(name).c_str(), &photo))
                GetPrintFunction()("Could not save grid image %s.\n", name);
        } else {
            // Skipping withdraws the result text, as nothing was set.
            setResultText(nullptr);
        }
        // The contours served only to show the result, so they go whether it was set or skipped.
        deleteContours();
    }
    return WIZARD_PAGE::runStep();
}
