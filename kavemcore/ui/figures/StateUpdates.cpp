/*
 * Queues short state changes on figures, layers and defects: one callback sets the object's state
 * to 4 and its partner sets it back to 0. Each queue function hands PostCall such a pair with a
 * reference to the object, and the callbacks look the object up again when they run. A static
 * object also installs the figure version as the hook for two other modules.
 */
#include "ui/figures/StateUpdates.h"

#include "Device/ShapeFit.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "scan/RoughAlignment.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/ObjectEvents.h"

namespace {

FIGURE_ENTRY* FigureOf(void* data)
{
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    // The type is tested at the time of the call, so a reference that no longer yields a figure
    // makes the callback do nothing.
    return IsFigure(target) ? static_cast<FIGURE_ENTRY*>(target) : nullptr;
}

OBJECT_LAYER* LayerOf(void* data)
{
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    return IsLayer(target) ? static_cast<OBJECT_LAYER*>(target) : nullptr;
}

void MarkFigure(void* data)
{
    if (FIGURE_ENTRY* figure = FigureOf(data))
        figure->setBasisFlags(4);
}

void UnmarkFigure(void* data)
{
    if (FIGURE_ENTRY* figure = FigureOf(data))
        figure->setBasisFlags(0);
}

void MarkLayer(void* data)
{
    if (OBJECT_LAYER* layer = LayerOf(data)) {
        layer->setSectionState(4);
        // Layers and defects are announced here after being marked, while MarkFigure leaves it at
        // setBasisFlags. Going back to 0 raises no event for them.
        RaiseObjectChanged(layer);
    }
}

void UnmarkLayer(void* data)
{
    if (OBJECT_LAYER* layer = LayerOf(data))
        layer->setSectionState(0);
}

GROUP_DEFECT* DefectOf(void* data)
{
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    return IsGroupDefect(target) ? static_cast<GROUP_DEFECT*>(target) : nullptr;
}

// A defect's state word is the last word of its placement.
void MarkDefect(void* data)
{
    if (GROUP_DEFECT* defect = DefectOf(data)) {
        defect->placement.flags = 4;
        RaiseObjectChanged(defect);
    }
}

void UnmarkDefect(void* data)
{
    if (GROUP_DEFECT* defect = DefectOf(data))
        defect->placement.flags = 0;
}

}  // namespace

void QueueObjectStateUpdateAlias(OBJECT* figure) { QueueObjectStateUpdate(figure); }

void QueueDefectStateUpdate(GROUP_DEFECT* defect)
{
    if (defect)
        PostCall(&MarkDefect, &UnmarkDefect, new OBJECT_REF(defect));
}

void QueueObjectStateUpdate(OBJECT* figure)
{
    // Objects of another type are dropped before a reference is allocated.
    if (IsFigure(figure))
        PostCall(&MarkFigure, &UnmarkFigure, new OBJECT_REF(figure));
}

namespace {
// A figure the rough-model alignment moved gets its state update here.
struct AlignedFigureUpdateInstaller {
    // Runs during static initialisation; the object exists only for this constructor. Through the
    // hooks, the alignment and shape-fit code can queue updates without depending on this module.
    AlignedFigureUpdateInstaller()
    {
        SetAlignedFigureUpdateHook(&QueueObjectStateUpdate);
        SetShapeFitMovedHook(&QueueObjectStateUpdate);
    }
} gAlignedFigureUpdateInstaller;
}  // namespace

void QueueLayerStateUpdate(OBJECT_LAYER* layer)
{
    if (layer)
        PostCall(&MarkLayer, &UnmarkLayer, new OBJECT_REF(layer));
}

void RefreshColorPanels() { RefreshFiguresPanels(); }
