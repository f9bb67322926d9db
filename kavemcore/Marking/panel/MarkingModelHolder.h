#pragma once
// The marking panel's model holder: its three model fields ("simpleObject",
// "modelObject", "model3Object") as slots 0-2, each a model figure with
// the figure compared with it. A holder is taken with a reference and
// released after use; it follows the figures (one deleted reads null).
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

enum : int { MARKING_MODEL_SLOTS = 3 };

class KAVEM_API MARKING_MODEL_HOLDER : public OBJECT {
public:
    MARKING_MODEL_HOLDER() = default;
    // The slot's figure, null out of range or when there is none.
    OBJECT* model(int slot);
    OBJECT* compared(int slot);
    void retain() { ++references_; }
    // The last release deletes the holder.
    void release();

    OBJECT_REF models[MARKING_MODEL_SLOTS];
    OBJECT_REF comparedModels[MARKING_MODEL_SLOTS];

private:
    ~MARKING_MODEL_HOLDER() override = default;
    int references_ = 1;
};

// The open marking panel's holder with a reference taken, or null without
// the panel. A slot holds its field's object when that is a figure.
KAVEM_API MARKING_MODEL_HOLDER* GetMarkingModelHolder();
// Start-up: the scene panels' outline overlays read their figures from it.
KAVEM_API void InstallMarkingModelHolder();
