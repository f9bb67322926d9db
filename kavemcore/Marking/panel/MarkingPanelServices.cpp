/*
 * Connects the marking panel to code that holds no pointer to it. The install function registers
 * hooks, and these, like the free functions further down, look the panel up when called and have a
 * fixed answer for when there is none. Choices in the panel's object fields flow the other way: a
 * combo callback publishes the object by name and then updates the crystal price, the model and
 * the program selectors. A remote object carries numbered requests to the main thread and performs
 * them on the panel there.
 */
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/panel/MarkingFileDialogs.h"
#include "Marking/panel/MarkingRoughReport.h"
#include "Photo/PhotoSeries.h"
#include "Marking/panel/StandardMethods.h"
#include "Marking/process/ScanSettings.h"
#include "Marking/tuning/PhotoTaker.h"
#include "scan/ContourPrism.h"
#include "scan/ModelBuildSettings.h"

#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingModelHolder.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/BrightnessSampler.h"
#include "Marking/process/PreviousObjectsDialog.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/RunChecks.h"
#include "Marking/process/RunContext.h"
#include "document/Bag.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/settings/SystemSettings.h"
#include "document/Figures.h"
#include "ui/toolkit/Widgets.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PhotoScenePanel.h"
#include "scan/PhotoTransformRef.h"
#include "Device/EngineDevice.h"
#include "Device/StationCurrent.h"
#include "Marking/process/ProcessValues.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "scan/ContourStation.h"
#include "scan/HolderContours.h"
#include "ui/toolkit/ValueFields.h"
#include "scan/LargeObjectScan.h"
#include "ui/contours/ContourList.h"
#include "ui/station/PhotoContourMaker.h"
#include "ui/station/PixelRatioCalibration.h"
#include "document/PropertySet.h"
#include "ui/scene/SceneHostPanel.h"

#include <memory>

namespace {

// Clicks the box instead of setting its state, so its own click handling runs. A click toggles, so
// a box already in the wanted state is left alone; a name that finds no toggle button is ignored.
void ServicesSetBox(MarkingOutPanel* panel, const char* name, bool on)
{
    auto* box = dynamic_cast<TOGGLE_BUTTON*>(panel->findControl(name));
    if (box && box->isChecked() != on)
        box->click();
}

void ServicesStartRun(MarkingOutPanel* panel, RUN_OBSERVER* owner)
{
    // The observer is set first, so it is already in place when the run starts.
    SetRunObserver(panel, owner);
    StartProcessRun(panel);
}

// Arguments of one remote request. It lives on the stack of request(), so it may be read only
// until request() returns.
struct SERVICES_REMOTE_CALL {
    MARKING_PANEL_REMOTE* remote;
    int kind;
    OBJECT* object;
};

void ServicesRemoteCall(void* argument)
{
    auto* call = static_cast<SERVICES_REMOTE_CALL*>(argument);
    call->remote->perform(call->kind, call->object);
}

struct SERVICES_FIELD {
    const char* field;
    const char* published;
};
// The order matters, because ServicesFieldChosen tests the index: 2 and above means modelObject or
// model3Object, and 3 means model3Object alone. The loop in InstallMarkingFieldCallbacks uses the
// same count of 4.
constexpr SERVICES_FIELD kServicesFields[4] = {{"optimizeProgram", "Program: Full optimization"},
                                               {"simpleObject", "Model1"},
                                               {"modelObject", "Model2"},
                                               {"model3Object", "Model3"}};

// Publishes the choice; the rough model is also the marking model's
// parent figure, and a new fragment or rough model brings its crystal price
// and program selectors.
void ServicesFieldChosen(void* argument, OBJECT* object)
{
    // The argument is the address of an entry in the panel's own fieldChoices_, so it is valid
    // only as long as the panel is.
    const auto* choice = static_cast<const MarkingOutPanel::FIELD_CHOICE*>(argument);
    MarkingOutPanel* panel = choice->panel;
    SetNamedObject(kServicesFields[choice->field].published, object);
    // The crystal price's mass follows the figure's current mass.
    if (auto* figure = choice->field >= 2 && IsFigure(object) ? dynamic_cast<FIGURE_ENTRY*>(object) : nullptr) {
        int32_t index = 0;
        double mass = 0, price = 0;
        GetCrystalPrice(figure, &index, &mass, &price);
        // Index and price are written back as they were read and only the mass is replaced. For
        // example, index 2, mass 1.5, price 900 with a placed mass of 1.2 becomes 2, 1.2, 900. A
        // figure with nothing placed keeps its stored values.
        if (figure->placed)
            SetCrystalPrice(figure, index, figure->placed->mass, price);
    }
    // An object that is not a figure clears the parent, so the model does not keep the figure of
    // the previous choice.
    if (choice->field == 3 && panel->markingModel())
        panel->markingModel()->setFigure(MODEL_FIGURE_PARENT, 0, IsFigure(object) ? object : nullptr);
    // Unlike the price update, this also runs when the chosen object is not a figure.
    if (choice->field >= 2)
        panel->loadProgramSelectors();
}

CONTOUR* ServicesTraceContour(OBJECT* panel, OBJECT* photo)
{
    // The test must come before the static_cast, since the tracer hook passes a plain OBJECT.
    return IsMarkingPanel(panel) ? BuildContourFromImage(static_cast<MarkingOutPanel*>(panel), photo, false)
                                 : nullptr;
}

// The contour station's camera: the photo device and the panel's contour
// level (100 without the field).
bool ServicesStationCamera(STATION_CAMERA* camera)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel || !camera)
        return false;
    // The device is passed on as GetPhotoDevice returns it, so a result of true means that the
    // panel was found, not that a device is present.
    camera->device = GetPhotoDevice();
    auto* level = dynamic_cast<INT_SLIDER*>(panel->findValueField("contourLevel"));
    camera->level = level ? level->getValue() : 100;
    return true;
}

}  // namespace

CONTOUR_THRESHOLD* MakeContourExtractor(double offset)
{
    return MakeMarkingPanelBrightnessSampler(0, offset);
}

// The hooks with bodies in this function store no panel pointer; they ask for the panel on each
// call, so it can be created or closed after the installation.
void InstallMarkingPanelServices()
{
    InstallMarkingModelHolder();
    SetContourExtractorMaker(&MakeContourExtractor);
    SetPanelContourTracer(&ServicesTraceContour);
    // The transform is written before the settings are read and whatever their result is; it is
    // null when the panel's photo transform is off.
    SetModelBuildSettingsSource([](MODEL_BUILD_SETTINGS& settings, DISTORTION_MAP** transform) {
        *transform = GetMarkingPanelPhotoTransform();
        return GetModelBuildSettings(settings);
    });
    SetStationCameraHook(&ServicesStationCamera);
    InstallTunePhotoHooks();
    SetPhotoContourMaker([](SCENE_PANEL* view) { return BuildMarkingPanelContour(0, view); });
    SetGridContourMaker(&BuildMarkingPanelGridContours);
    SetContourPhotoTransform(&GetMarkingPanelPhotoTransform);
    // A result of false means x and y are unchanged; true means they were rewritten in place.
    SetPhotoSceneCorrection([](double& x, double& y) {
        DISTORTION_MAP* map = GetMarkingPanelPhotoTransform();
        if (!map)
            return false;
        TransformPhotoPoint(map, x, y);
        return true;
    });
    SetPhotoSeriesCommand(&LoadPhotoSeriesCommand);
    SetSceneRoughReportPrinter(&ShowMarkingRoughReport);
    SetStationCurrentPanelFinder([]() -> CALLBACK_LIST* {
        MarkingOutPanel* panel = GetMarkingPanel();
        return panel ? panel->processValues() : nullptr;
    });
    SetMotorSyncTest([](int axis, double factor, double interval) {
        return EngineSupportsSyncScan(axis, factor, interval);
    });
}

void InstallMarkingFieldCallbacks(MarkingOutPanel* panel)
{
    if (!panel)
        return;
    for (int i = 0; i < 4; ++i) {
        // The entry must be filled before its address goes to the combo, and must stay at that
        // address while the combo can call back. An entry whose combo is not found is filled but
        // not handed out.
        panel->fieldChoices_[i] = {panel, i};
        if (OBJECT_COMBO* combo = panel->fieldCombo(kServicesFields[i].field))
            combo->setSelectCallback(&ServicesFieldChosen, &panel->fieldChoices_[i]);
    }
}

OPTIMIZATION_ENVIRONMENT* GetMarkingPanelEnvironment()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return nullptr;
    // The result is dropped; the call is made for its effect on the cache, ahead of the build.
    panel->getOptimizationEnvironmentCache(false);
    return panel->buildOptimizationEnvironment();
}

void UpdateMarkingPanelEnvironmentCache(bool rebuild)
{
    if (MarkingOutPanel* panel = GetMarkingPanel())
        panel->updateOptimizationEnvironmentCache(rebuild);
}

void AddContoursToMarkingPanel(PtrArray* contours)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel || !contours)
        return;
    // Null entries are skipped, and the array itself is neither changed nor freed here.
    for (int i = 0; i < contours->getCount(); ++i)
        if (auto* object = static_cast<OBJECT*>(contours->get(i)))
            AddContourRow(panel, object, 1);
}

void MarkingPanelHardwareNotice(void*) {}

void LoadMarkingPanelBackground(const char* file)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return;
    PHOTO_IMAGE* background = ProcessPageOf(panel)->background.get();
    // A null name or a failed read shrinks the image to 0 by 0, so nothing of the earlier picture
    // stays; passing null is thus the way to clear the background. The image object is reused, so
    // pointers from GetMarkingPanelBackground still refer to it.
    if (!file || !ReadPhotoBitmapEx(file, background))
        background->resize(0, 0);
    UpdateBackgroundIndicator(panel, true);
}

PHOTO_IMAGE* GetMarkingPanelBackground()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    // A panel can exist without a process page, so both are tested.
    return panel && panel->processPage ? panel->processPage->background.get() : nullptr;
}

// Code 256 delivers one solution and returns 0, even without a panel. Every other code returns 1,
// whether or not it was handled, and without a panel the data is not touched.
int OnMarkingPanelResult(int code, void*, void* data)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return code == 256 ? 0 : 1;
    if (code == 256) {
        // The row goes in first, so that the table update, the renaming and the list refresh all
        // take it into account.
        panel->addSolutionRow(static_cast<OBJECT*>(data), false);
        panel->updateSolutionTable();
        panel->renameSolutions();
        panel->refreshSolutionList(false);
        return 0;
    }
    if (code == 257 && data) {
        auto* bag = static_cast<BAG*>(data);
        for (int i = 0; i < bag->count(); ++i)
            if (OBJECT* member = bag->object(i))
                panel->addToEnvironment(member, bag->value(i), false);
        // Members are added with false, and this one call with a null object and true ends the
        // batch. A bag of three non-null objects makes four calls, followed by a single cache
        // update.
        panel->addToEnvironment(nullptr, 0, true);
        panel->updateOptimizationEnvironmentCache(false);
    }
    return 1;
}

CONTOUR* BuildMarkingPanelContour(int named, SCENE_PANEL* view)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    return panel ? BuildContourFromPhoto(panel, view, named != 0) : nullptr;
}

CONTOUR* BuildMarkingPanelGridContours(SCENE_PANEL* view, std::vector<CONTOUR*>& list)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    return panel ? BuildGridContoursFromPhoto(panel, view, list) : nullptr;
}

// Uses the same builder as BuildMarkingPanelContour, but with no view, naming switched on and the
// caller's contour as the target.
CONTOUR* BuildMarkingPanelContourFrom(CONTOUR* target)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    return panel ? BuildContourFromPhoto(panel, nullptr, true, target) : nullptr;
}

PANEL_CONTOUR_REQUEST* MakeMarkingPanelContourRequest(int first, int second)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    // Nothing here keeps the request, so the caller owns it.
    return panel ? new PANEL_CONTOUR_REQUEST(panel, first, second) : nullptr;
}

bool RunVoDedirForMarkingPanel()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    return panel && RunVoDedirModelStep(panel, GetMarkingPanelModel());
}

DISTORTION_MAP* GetMarkingPanelPhotoTransform()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    int on = 0;
    // getValue returns 0 on success. A missing panel, an unreadable value 90 and a value of 0 all
    // give null, which the scene correction hook takes as no correction.
    if (!panel || panel->processValues()->getValue(90, PROPERTY_INT, &on) != 0 || !on)
        return nullptr;
    return GetCurrentPhotoTransform();
}

OBJECT* GetMarkingPanelModel()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return nullptr;
    // The order is a priority: with modelObject empty and both other fields filled, model3Object
    // wins and simpleObject is not looked at.
    for (const char* name : {"modelObject", "model3Object", "simpleObject"})
        if (OBJECT* object = panel->getFieldObject(name))
            return object;
    return nullptr;
}

int FillRunContextFromMarkingPanel(HashTable* context, OBJECT* holder)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel) {
        // The context is left as it was in this case, and the 0 lets LoadMarkingEnvironment stop
        // before its own insert.
        GetErrorPrintFunction()("Cannot find initialization data (Marking panel).\n");
        return 0;
    }
    FillRunContext(context, panel, holder);
    return 1;
}

int LoadMarkingEnvironment(HashTable* environment, OBJECT* group)
{
    if (!FillRunContextFromMarkingPanel(environment, group))
        return 0;
    // The table takes integer-sized keys and values, hence the casts. The key is the address of a
    // string literal, which lives as long as the program; the value is 0 when optimizeProgram
    // holds no object.
    if (MarkingOutPanel* panel = GetMarkingPanel())
        environment->insert(reinterpret_cast<uintptr_t>("MainProgram"),
                            reinterpret_cast<uintptr_t>(panel->getFieldObject("optimizeProgram")));
    return 1;
}

void RefreshMarkingPanelSolutions(MarkingOutPanel* panel)
{
    if (!panel)
        return;
    // Renaming comes before the refresh so that the list is rebuilt with the new names.
    panel->renameSolutions();
    panel->refreshSolutionList(true);
}

int StartMarkingPanelRun(RUN_OBSERVER* owner)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    // A start is refused both during a run and while its checks are pending, before
    // ServicesStartRun could replace the observer of that run.
    if (!panel || ProcessRunning(panel) || RunChecksPending(panel))
        return 0;
    ServicesStartRun(panel, owner);
    return 1;
}

int StopMarkingPanelRun()
{
    if (MarkingOutPanel* panel = GetMarkingPanel())
        StopProcessRun(panel);
    // The result is 0 in every case, so it does not tell whether a run was stopped.
    return 0;
}

void ForEachProgramRowMethod(MARKING_OBJECT_VISITOR* visitor, int kind)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel || !visitor || kind < 0 || kind > 8)
        return;
    // The panel keeps the layer rows as L->L+D1+D2, L->D1, L->D2.
    static const int kServicesRow[8] = {0, 1, 2, 3, 4, 6, 7, 5};
    // Kinds 0 to 4 use the row of the same number, while 5, 6 and 7 use rows 6, 7 and 5. Kind 8
    // lies outside the table, so it must be tested before the lookup and takes the optimizeProgram
    // field.
    OBJECT_COMBO* combo = kind < 8 ? panel->programSelector(kServicesRow[kind]) : panel->fieldCombo("optimizeProgram");
    if (!combo)
        return;
    // Visits the objects in the combo's history, not just its current choice.
    for (OBJECT* object : combo->history())
        if (object)
            visitor->visit(object);
}

// ---- The remote -----------------------------------------------------------------------------

MARKING_PANEL_REMOTE::MARKING_PANEL_REMOTE(MarkingOutPanel* panel, RUN_OBSERVER* owner)
    : panel_(std::make_unique<OBJECT_REF>(panel)), owner_(owner)
{
}

MARKING_PANEL_REMOTE::~MARKING_PANEL_REMOTE() = default;

// The remote must stay alive until the main thread has performed the call, because the call holds
// a plain pointer to it.
void MARKING_PANEL_REMOTE::request(int kind, OBJECT* object)
{
    SERVICES_REMOTE_CALL call{this, kind, object};
    RunOnMainThread(&ServicesRemoteCall, &call);
}

void MARKING_PANEL_REMOTE::perform(int kind, OBJECT* object)
{
    // The panel is fetched through the reference and tested on each request, as it may have gone
    // since the remote was made; the request is then dropped silently.
    OBJECT* target = panel_->get();
    if (!IsMarkingPanel(target))
        return;
    auto* panel = static_cast<MarkingOutPanel*>(target);
    // A kind without a case, such as 10, does nothing.
    switch (kind) {
    case 0:
        ServicesStartRun(panel, owner_);
        break;
    case 1: {
        std::vector<MARKING*> solutions;
        panel->collectSolutions(solutions, false);
        auto holder = std::make_unique<OBJECT>();
        // The list was collected beforehand, so removing a solution from the panel does not
        // disturb this loop. A solution the panel declines to remove is not linked to the holder
        // and so stays out of the deletion.
        for (MARKING* marking : solutions)
            if (panel->removeSolution(marking))
                LinkObjects(holder.get(), marking);
        DeleteObject(holder.get());
        panel->refreshSolutionList(false);
        break;
    }
    case 2:
        if (MARKING_MODEL* model = panel->markingModel()) {
            MARKING empty;
            empty.updateName();
            model->setMarking(empty);
        }
        break;
    case 3:
        // The object serves only as a flag: non-null clears AUTO_DELETE_NO_DIALOG and null sets
        // it, with the other option bits kept. The event follows the change, so its listeners read
        // the new options.
        SetAutoDeleteOptions(object ? AutoDeleteOptions() & ~AUTO_DELETE_NO_DIALOG
                                    : AutoDeleteOptions() | AUTO_DELETE_NO_DIALOG);
        RaiseEvent(0x1F11, nullptr);
        break;
    case 4:
        ChooseFieldObject(panel, "optimizeProgram", object);
        break;
    case 5:
        for (const char* name : {"simpleObject", "modelObject", "model3Object"})
            ChooseFieldObject(panel, name, object);
        break;
    case 6:
        ChooseFieldObject(panel, "simpleObject", object);
        break;
    case 7:
        ChooseFieldObject(panel, "modelObject", object);
        break;
    case 8:
        ChooseFieldObject(panel, "model3Object", object);
        break;
    case 9:
        // The four boxes are set before the start so that only useProcessOptimize is on for this
        // run. Nothing here restores them afterwards.
        ServicesSetBox(panel, "useProcessPCM", false);
        ServicesSetBox(panel, "useProcessModel", false);
        ServicesSetBox(panel, "useProcessOptimize", true);
        ServicesSetBox(panel, "useProcessLine", false);
        ServicesStartRun(panel, owner_);
        break;
    case 11:
        LoadDefaultStandardMethods(panel);
        break;
    default:
        break;
    }
}

MARKING_PANEL_REMOTE* MakeMarkingPanelRemote(RUN_OBSERVER* owner)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    // The caller owns the remote. The observer is kept for kinds 0 and 9, so it must live as long
    // as such requests can be made.
    return panel ? new MARKING_PANEL_REMOTE(panel, owner) : nullptr;
}
