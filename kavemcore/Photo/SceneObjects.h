#pragma once
// Scene objects: one per engine object shown in a scene, made by the
// factory registered for it, with the drawer that draws it into the scene
// view. Factories are registered at engine start-up; the later
// registration wins. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

class CANVAS;

// Draws a shown object. The view placement maps a model point P to
// Q = scale R(P) + shift; the screen point is (c + a Q.y, d - b Q.z).
class KAVEM_API SCENE_DRAWER {
public:
    SCENE_DRAWER() = default;
    SCENE_DRAWER(const SCENE_DRAWER&) = delete;
    SCENE_DRAWER& operator=(const SCENE_DRAWER&) = delete;

    // Answers 0.
    virtual int query(int id, void** out);
    virtual void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) = 0;
    // Answers 0.
    virtual int queryMore(int id, void** out);
    virtual ~SCENE_DRAWER();
    virtual void reserved();
};

class KAVEM_API SCENE_OBJECT : public OBJECT {
public:
    SCENE_OBJECT() = default;

    // The scene-object type code; each kind has its own.
    int getType() const override = 0;
    // The drawer to add to the scene view: the object's own, or a new one
    // owned by the caller; an existing drawer passed in comes back as it
    // is. Null for an object that draws nothing.
    virtual SCENE_DRAWER* drawer(SCENE_DRAWER* existing);

    OBJECT* shown = nullptr;  // the engine object shown; not owned
};

using SCENE_OBJECT_CREATOR = SCENE_OBJECT* (*)();
using SCENE_OBJECT_ACCEPTS = int (*)(const OBJECT* object);

// Appends a factory record.
KAVEM_API void RegisterSceneObjectFactory(SCENE_OBJECT_CREATOR create, int typeCode, SCENE_OBJECT_ACCEPTS accepts);
// The scene object of the last factory whose test accepts the object, with
// the object as its shown one; null when none accepts.
KAVEM_API SCENE_OBJECT* CreateSceneObjectFor(OBJECT* object);
// The object of the last factory of the type code; null when none has it.
KAVEM_API SCENE_OBJECT* CreateSceneObjectByType(int typeCode);
KAVEM_API bool CanShowInScene(const OBJECT* object);
