/*
 * Makes a context object and sets its model before announcing it, so listeners to the creation
 * already find it.
 */
#include "ui/defects/DefectFinderObject.h"

#include "scan/defects/DefectFinderObjects.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/settings/SystemSettings.h"

DF_OBJECT* MakeDFObject()
{
    auto* object = new DF_OBJECT;
    SetObjectName(object, "DFObject");
    if (OBJECT* model = FindNamedObject("Model2"))
        object->model.set(model);
    RaiseObjectCreated(object);
    return object;
}
