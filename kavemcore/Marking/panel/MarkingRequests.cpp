/*
 * Carries marking requests between the panel and the station hooks. A request offers a model,
 * flags and a plane, and keeps what comes back through setMarking, setFirst and setSecond.
 * InstallMarkingRequestHooks registers the runner, the object picker and the contour maker, so it
 * has to run before those hooks are used.
 */
#include "Marking/panel/MarkingRequests.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/solution/Marking.h"
#include "document/Contour.h"
#include "devoru/Devoru.h"

MARKING_REQUEST::~MARKING_REQUEST() { delete marking_; }

OBJECT* MARKING_REQUEST::model() { return model_; }
int MARKING_REQUEST::flag1() { return 0; }
int MARKING_REQUEST::flag2() { return 0; }
int MARKING_REQUEST::flag3() { return 0; }
int MARKING_REQUEST::flag4() { return 0; }
int MARKING_REQUEST::flag5() { return 0; }
const PLANE* MARKING_REQUEST::plane() { return DefaultRequestPlane(); }
int MARKING_REQUEST::flag6() { return 0; }
int MARKING_REQUEST::flag7() { return 0; }
int MARKING_REQUEST::flag8() { return 0; }

MARKING_REQUEST* MARKING_REQUEST::owner() { return this; }

// The copy is made before the old marking is deleted, so passing the request its own held marking
// works.
void MARKING_REQUEST::setMarking(const MARKING* marking) {
    MARKING* copy = marking ? marking->clone() : nullptr;
    delete marking_;
    marking_ = copy;
}

void MARKING_REQUEST::setFirst(int32_t value) { first_ = value; }
void MARKING_REQUEST::setSecond(int32_t value) { second_ = value; }

// The first field with an object wins and ends the search; otherwise model_ stays null.
MARKING_MODEL_REQUEST::MARKING_MODEL_REQUEST() {
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel) return;
    for (const char* name : {"model3Object", "modelObject", "simpleObject"})
        if ((model_ = panel->getFieldObject(name))) return;
}

int MARKING_MODEL_REQUEST::flag1() { return 1; }

// Built on the first call and shared by later ones; callers must not delete it.
const PLANE* DefaultRequestPlane() {
    static const PLANE plane(DEVORU(0, 0, 1), 0);
    return &plane;
}

int RunMarkingRequest(MARKING_RECEIVER*) { return 2; }

namespace {

MARKING_REQUEST* PickCurrentModel() { return new MARKING_MODEL_REQUEST(); }

}  // namespace

void InstallMarkingRequestHooks() {
    SetMarkingRequestRunner(&RunMarkingRequest);
    SetMenuExtensionHooks(MENU_EXTENSION_HOOKS());
    SetStationObjectPicker(&PickCurrentModel);
    SetMarkingContourMaker([](SCENE_PANEL* scene) -> OBJECT* { return BuildMarkingPanelContour(0, scene); });
}
