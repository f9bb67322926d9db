/*
 * Holds the installed callbacks through which scene views reach a marking chooser, a menu
 * extension, an object picker and a contour maker. Each Set function overwrites one global, and
 * the matching call forwards to it or gives a fixed answer while none is set. The menu hooks
 * differ: their gaps are filled when they are stored, so users call them without null tests.
 */
#include "Photo/MarkingHooks.h"

#include "glue_vc/HookTable.h"

MARKING_RECEIVER::~MARKING_RECEIVER() = default;
void MARKING_RECEIVER::setMarking(const MARKING*) {}
void MARKING_RECEIVER::setFirst(int32_t) {}
void MARKING_RECEIVER::setSecond(int32_t) {}
void MARKING_RECEIVER::notify(intptr_t) {}
void MARKING_RECEIVER::notifyBegin() {}
void MARKING_RECEIVER::notifyEnd() {}
void MARKING_RECEIVER::notifyChange(intptr_t) {}
void MARKING_RECEIVER::notifyPair(intptr_t, intptr_t) {}

namespace {

MARKING_REQUEST_RUNNER gRunner = nullptr;
bool gMenuHooksSet = false;
STATION_OBJECT_PICKER gPicker = nullptr;

void* NoHandle(void*) { return nullptr; }
void* NoGroup(void*, int, intptr_t) { return nullptr; }
int NotTaken(void*, MARKING_REQUEST*) { return 0; }
bool NothingAdded(void*, void*) { return false; }
void NoNotice(void*) {}
void NoFlush() {}
int NoOpen(intptr_t, intptr_t) { return 0; }

// Every absent hook answers as an extension that adds nothing.
MENU_EXTENSION_HOOKS Completed(MENU_EXTENSION_HOOKS hooks) {
    if (!hooks.begin) hooks.begin = &NoHandle;
    if (!hooks.group) hooks.group = &NoGroup;
    if (!hooks.offer) hooks.offer = &NotTaken;
    if (!hooks.end) hooks.end = &NothingAdded;
    if (!hooks.notify) hooks.notify = &NoNotice;
    if (!hooks.flush) hooks.flush = &NoFlush;
    if (!hooks.open) hooks.open = &NoOpen;
    return hooks;
}

MENU_EXTENSION_HOOKS gMenuHooks = Completed(MENU_EXTENSION_HOOKS());

// Each entry pairs a name with a test of whether its hook is set. The menu hooks need a flag of
// their own, since their pointers are filled in even before anything is installed.
const HookEntry kMarkingExtensionHook("MarkingExtensionHook", [] { return gRunner != nullptr; });
const HookEntry kMenuExtensionHook("MenuExtensionHook", [] { return gMenuHooksSet; });
const HookEntry kStationObjectPicker("StationObjectPicker", [] { return gPicker != nullptr; });

}  // namespace

void SetMarkingRequestRunner(MARKING_REQUEST_RUNNER run) { gRunner = run; }

int RunMarkingRequestHook(MARKING_RECEIVER* receiver) { return gRunner ? gRunner(receiver) : 2; }

void SetMenuExtensionHooks(const MENU_EXTENSION_HOOKS& hooks) {
    // The whole set is replaced: a member left null falls back to its do-nothing function, not to
    // the hook installed before.
    gMenuHooks = Completed(hooks);
    gMenuHooksSet = true;
}

// This refers to the global itself, so a reference kept by a caller shows later installations too.
const MENU_EXTENSION_HOOKS& MenuExtensionHooks() { return gMenuHooks; }

void SetStationObjectPicker(STATION_OBJECT_PICKER pick) { gPicker = pick; }

MARKING_REQUEST* PickStationObject() { return gPicker ? gPicker() : nullptr; }

namespace {

MARKING_CONTOUR_MAKER gContourMaker = nullptr;

}  // namespace

void SetMarkingContourMaker(MARKING_CONTOUR_MAKER make)
{
    gContourMaker = make;
}

OBJECT* MakeMarkingContourFromScene(SCENE_PANEL* scene)
{
    return gContourMaker ? gContourMaker(scene) : nullptr;
}
