/*
 * Reads the marking panel's three model fields into a reference-counted holder and, once installed
 * as the outline source, copies the holder's figures out for the overlays. Each request makes a
 * fresh holder and releases it before returning.
 */
#include "Marking/panel/MarkingModelHolder.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "Photo/OutlineOverlay.h"
#include "document/Figures.h"

namespace {

constexpr const char* kModelFields[MARKING_MODEL_SLOTS] = {"simpleObject", "modelObject", "model3Object"};

bool HolderOutlineModels(OUTLINE_MODELS& out)
{
    MARKING_MODEL_HOLDER* holder = GetMarkingModelHolder();
    // Without an open marking panel the request answers false and leaves the output untouched.
    if (!holder)
        return false;
    for (int i = 0; i < MARKING_MODEL_SLOTS; ++i) {
        out.model[i] = holder->model(i);
        out.compared[i] = holder->compared(i);
    }
    holder->release();
    return true;
}

}  // namespace

OBJECT* MARKING_MODEL_HOLDER::model(int slot)
{
    return slot >= 0 && slot < MARKING_MODEL_SLOTS ? models[slot].get() : nullptr;
}

OBJECT* MARKING_MODEL_HOLDER::compared(int slot)
{
    return slot >= 0 && slot < MARKING_MODEL_SLOTS ? comparedModels[slot].get() : nullptr;
}

void MARKING_MODEL_HOLDER::release()
{
    // The count starts at 1, so a holder nobody retained is deleted by its first release.
    if (--references_ <= 0)
        delete this;
}

MARKING_MODEL_HOLDER* GetMarkingModelHolder()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return nullptr;
    auto* holder = new MARKING_MODEL_HOLDER;
    for (int i = 0; i < MARKING_MODEL_SLOTS; ++i) {
        OBJECT* object = panel->getFieldObject(kModelFields[i]);
        // A field object that is not a figure leaves the slot null.
        holder->models[i].set(IsFigure(object) ? object : nullptr);
    }
    return holder;
}

void InstallMarkingModelHolder()
{
    SetOutlineModelSource(&HolderOutlineModels);
}
