/*
 * Turns the panel's settings into a queued three-stage process and carries its messages back to
 * the panel. RunOldDefectProcess fills one parameter set, hands it to the photo set, area link and
 * locate stages, and posts the process built from them. A single OBJECT_REF to the panel links the
 * parts: it is the "Owner" in the environment, the key of the message handler and the data of the
 * completion callback. It must therefore live until OldDefectRunDone, which unregisters and
 * deletes it.
 */
#include "Marking/programs/OldDefectRun.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/programs/MethodProcess.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/ProcessEnvironment.h"
#include "scan/CallbackMethod.h"
#include "scan/defects/DefectProcessParameters.h"
#include "scan/defects/ImageAreas.h"
#include "scan/defects/OldDefectStages.h"
#include "ui/toolkit/TaskScheduler.h"

#include <cstring>
#include <strings.h>

namespace {

// The key is the reference, not the panel, so the panel is looked up afresh for every preview. The
// cast goes sideways from OBJECT to an unrelated base and needs dynamic_cast; it gives null when
// there is no object or it is no view.
OLD_DEFECT_VIEW* RunView(void* key)
{
    return dynamic_cast<OLD_DEFECT_VIEW*>(static_cast<OBJECT_REF*>(key)->get());
}

void HandleOldDefectMessage(void* key, const char* eventName, void* data)
{
    if (!eventName)
        return;
    if (strcasecmp(eventName, "message") == 0) {
        terminal_printf("Message: %s\n", data ? static_cast<const char*>(data) : "");
    } else if (std::strcmp(eventName, "photoSetPreview") == 0) {
        OLD_DEFECT_VIEW* view = RunView(key);
        // The view is asked before the copy is made, so a switched-off preview costs no copy. The
        // data stays with the sender; the view owns what it is given.
        if (view && data && view->previewsSets())
            view->addSetPreview(CopyAreaSet(*static_cast<const AREA_SET*>(data)));
    } else if (std::strcmp(eventName, "photoLinkPreview") == 0) {
        OLD_DEFECT_VIEW* view = RunView(key);
        if (view && data && view->previewsLinks())
            view->addLinkPreview(CopyAreaLink(*static_cast<const AREA_LINK*>(data)));
    }
}

void OldDefectRunDone(HashTable* environment, PtrArray*, void* data)
{
    if (void* owner = FindEnvironmentObject(environment, "Owner"))
        SendMainThreadMessage(owner, "Process complete");
    // The reference is the handler's key, so it has to leave the handler map before it is deleted.
    UnregisterMainThreadHandler(data);
    delete static_cast<OBJECT_REF*>(data);
}

void SetInt(PROPERTY_SET* p, int id, int value)
{
    p->setValue(id, PROPERTY_INT, &value);
}

void SetNumber(PROPERTY_SET* p, int id, const std::optional<double>& value)
{
    // An empty field leaves the property as MakeDefectProcessParameters set it. The integer
    // settings have no such case: a missing slider is written as -1.
    if (value)
        p->setValue(id, PROPERTY_DOUBLE, &*value);
}

void WriteSettings(PROPERTY_SET* p, const OLD_DEFECT_SETTINGS& s)
{
    SetInt(p, OLD_DEFECT_LEVEL_FROM, s.levelFrom);
    SetInt(p, OLD_DEFECT_LEVEL_TO, s.levelTo);
    SetInt(p, OLD_DEFECT_OBJECT_FROM, s.objectFrom);
    SetInt(p, OLD_DEFECT_OBJECT_TO, s.objectTo);
    SetInt(p, OLD_DEFECT_CONVERT_PHOTO, s.convertPhoto);
    SetInt(p, OLD_DEFECT_SAVE_PHOTO, s.savePhoto);
    SetInt(p, OLD_DEFECT_MAKE_DEFECT, s.makeDefect);
    SetInt(p, OLD_DEFECT_MAKE_OLD_LINK, s.makeOldLink);
    SetInt(p, OLD_DEFECT_MAKE_NEW_LINK, s.makeNewLink);
    SetInt(p, OLD_DEFECT_SQUARE_FROM, s.squareFrom);
    SetInt(p, OLD_DEFECT_SQUARE_TO, s.squareTo);
    SetInt(p, OLD_DEFECT_OFFSET_X, s.offsetX);
    SetInt(p, OLD_DEFECT_OFFSET_Y, s.offsetY);
    SetNumber(p, OLD_DEFECT_SQUARE_EQUAL, s.squareEqual);
    SetNumber(p, OLD_DEFECT_LINEAR_EQUAL, s.linearEqual);
    SetNumber(p, OLD_DEFECT_POLYGON_MAGN, s.polygonMagn);
    SetNumber(p, OLD_DEFECT_POLYGON_OFFSET, s.polygonOffset);
    SetNumber(p, OLD_DEFECT_SINUS_POWER, s.sinusPower);
    SetNumber(p, OLD_DEFECT_RAY_ANGLE, s.rayAngle);
    SetNumber(p, OLD_DEFECT_POLYGON_DELTA, s.polygonDelta);
    SetNumber(p, OLD_DEFECT_SIDE_EPSILON, s.sideEpsilon);
    SetNumber(p, OLD_DEFECT_SIDE_SQUARE, s.sideSquare);
    SetInt(p, OLD_DEFECT_USE_SINUS, s.useSinus);
}

}  // namespace

TASK* RunOldDefectProcess(OBJECT* panel, const OLD_DEFECT_SETTINGS& settings, OBJECT* model, const PtrArray* inputs)
{
    DEFECT_PROCESS_PARAMETERS* parameters = MakeDefectProcessParameters();
    WriteSettings(parameters, settings);
    // This local is destroyed on return while the posted process runs on, so the process must not
    // keep a pointer to it.
    FULL_OPTIMIZATION_METHOD method;
    for (CALLBACK_METHOD_ROUTINE factory : {&MakePhotoSetMethod, &MakeAreaLinkMethod, &MakeLocateMethod}) {
        auto* stage = new CALLBACK_METHOD;
        stage->setCallback(factory, 0);
        stage->setParameters(parameters);
        method.addStep(stage);
    }
    // Released after the loop, because every setParameters call still needs the object.
    parameters->release();

    auto* environment = new HashTable;
    if (model)
        environment->insert(reinterpret_cast<uintptr_t>("Model"), reinterpret_cast<uintptr_t>(model));
    auto* reference = new OBJECT_REF(panel);
    environment->insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(reference));
    TASK* process = BuildMethodProcess(environment, inputs, &method, nullptr, &OldDefectRunDone, reference);
    // Nothing is registered or posted yet, so deleting these two objects undoes the setup.
    if (!process) {
        delete reference;
        delete environment;
        return nullptr;
    }
    // Registered before posting, since the task may send messages as soon as it is queued. After
    // PostTask the reference must not be touched here: OldDefectRunDone may already have deleted
    // it.
    RegisterMainThreadHandler(reference, &HandleOldDefectMessage);
    PostTask(process);
    return process;
}
