#pragma once
// What the scene views ask of a marking chooser and of a menu extension.
// A view hands a request's receiver face to RunMarkingRequestHook and
// offers requests to its context menus' extension; the marking area
// installs the answers at start-up. Until then the calls answer as an
// absent chooser does: 2 (not filled), nothing added.

#include "KavemApi.h"

#include <cstdint>

class MARKING;
class MARKING_REQUEST;
class OBJECT;

// The receiver face of a marking request: a chooser gives back a marking
// and two numbers through it. Every operation but owner does nothing here.
class KAVEM_API MARKING_RECEIVER {
public:
    virtual ~MARKING_RECEIVER();
    virtual MARKING_REQUEST* owner() = 0;
    virtual void setMarking(const MARKING* marking);
    virtual void setFirst(int32_t value);
    virtual void setSecond(int32_t value);
    virtual void notify(intptr_t argument);
    virtual void notifyBegin();
    virtual void notifyEnd();
    virtual void notifyChange(intptr_t argument);
    virtual void notifyPair(intptr_t first, intptr_t second);
};

// The chooser (1: filled, then read the request; 2: not filled).
typedef int (*MARKING_REQUEST_RUNNER)(MARKING_RECEIVER* receiver);
KAVEM_API void SetMarkingRequestRunner(MARKING_REQUEST_RUNNER run);
KAVEM_API int RunMarkingRequestHook(MARKING_RECEIVER* receiver);

// The context-menu extension: begin on a menu being built, groups and
// offers under its handle, end (true: items were added, the view adds a
// separator).
struct KAVEM_API MENU_EXTENSION_HOOKS {
    void* (*begin)(void* menu) = nullptr;
    void* (*group)(void* handle, int zero, intptr_t value) = nullptr;
    int (*offer)(void* handle, MARKING_REQUEST* request) = nullptr;
    bool (*end)(void* handle, void* menu) = nullptr;
    void (*notify)(void* handle) = nullptr;
    void (*flush)() = nullptr;
    int (*open)(intptr_t first, intptr_t second) = nullptr;
};
KAVEM_API void SetMenuExtensionHooks(const MENU_EXTENSION_HOOKS& hooks);
// The installed hooks, every one present (an absent one answers 0, false
// or nothing).
KAVEM_API const MENU_EXTENSION_HOOKS& MenuExtensionHooks();

// The station's current-object picker: a new request about the current
// model (null when none can be made); the caller deletes it.
typedef MARKING_REQUEST* (*STATION_OBJECT_PICKER)();
KAVEM_API void SetStationObjectPicker(STATION_OBJECT_PICKER pick);
KAVEM_API MARKING_REQUEST* PickStationObject();

class SCENE_PANEL;
// The marking panel's contour of a scene's photo inside photo frame 1, a
// new object the caller owns; null without a marking panel. The marking
// area installs the maker at start-up; until then null.
typedef OBJECT* (*MARKING_CONTOUR_MAKER)(SCENE_PANEL* scene);
KAVEM_API void SetMarkingContourMaker(MARKING_CONTOUR_MAKER make);
KAVEM_API OBJECT* MakeMarkingContourFromScene(SCENE_PANEL* scene);
