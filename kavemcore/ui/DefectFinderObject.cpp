/*
 * Creates a defect finder object, gives it the object named Model2 if found, and only then
 * announces it.
 */
#include "ui/DefectFinderObject.h"

#include "scan/defects/DefectFinderObjects.h"
#include "ui/ObjectEvents.h"
#include "ui/SystemSettings.h"

DF_OBJECT* MakeDFObject()
{
    auto* object = new DF_OBJECT;
    SetObjectName(object, "DFObject");
    if (OBJECT* model = FindNamedObject("Model2"))
        object->model.set(model);
    RaiseObjectCreated(object);
    return object;
}
