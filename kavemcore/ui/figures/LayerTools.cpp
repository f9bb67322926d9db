#include "ui/figures/LayerTools.h"

#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/desktop/ProjectState.h"
#include "ui/figures/StateUpdates.h"
#include "ui/desktop/UndoHistories.h"

#include <cstring>

const char* const LAYER_MENU_TEXTS[6] = {"Make small piece",    "Make large piece", "Cutting for 2 pieces",
                                         "Cutting for 1 piece", "Cutting layer",    "Revert"};

namespace {

// The command's layer when it still exists and has a figure.
OBJECT_LAYER* LiveLayer(void* data)
{
    OBJECT* target = static_cast<OBJECT_REF*>(data)->get();
    if (!IsLayer(target) || !FindOwnerFigure(target))
        return nullptr;
    return static_cast<OBJECT_LAYER*>(target);
}

void SmallPiece(void* data)
{
    if (OBJECT_LAYER* layer = LiveLayer(data))
        MakeLayerPiece(*layer, 1);
}

void LargePiece(void* data)
{
    if (OBJECT_LAYER* layer = LiveLayer(data))
        MakeLayerPiece(*layer, 2);
}

void TwoPieces(void* data)
{
    if (OBJECT_LAYER* layer = LiveLayer(data)) {
        NewLayerPiece(*layer, ClipFigureByPlanes(*layer, &layer->plane2, 1));
        const PLANE beyond = OppositePlane(layer->plane1);
        NewLayerPiece(*layer, ClipFigureByPlanes(*layer, &beyond, 1));
    }
}

void OnePiece(void* data)
{
    if (OBJECT_LAYER* layer = LiveLayer(data)) {
        const PLANE beyond = OppositePlane(layer->plane1);
        NewLayerPiece(*layer, ClipFigureByPlanes(*layer, &beyond, 1));
    }
}

void LayerPiece(void* data)
{
    if (OBJECT_LAYER* layer = LiveLayer(data)) {
        const PLANE planes[2] = {layer->plane1, OppositePlane(layer->plane2)};
        NewLayerPiece(*layer, ClipFigureByPlanes(*layer, planes, 2));
    }
}

// ---- Layer position -------------------------------------------------------------------

struct LAYER_POSITION {
    static constexpr const char* TEXT = "Layer position";

    LAYER_POSITION(OBJECT_LAYER* layer, const PLANE& p1, const PLANE& p2) : layer(layer), plane1(p1), plane2(p2) {}

    LAYER_POSITION* apply()
    {
        OBJECT* target = layer.get();
        if (!IsLayer(target))
            return nullptr;
        auto* live = static_cast<OBJECT_LAYER*>(target);
        auto* saved = new LAYER_POSITION(live, live->plane1, live->plane2);
        live->plane1 = plane1;
        live->plane2 = plane2;
        live->update();
        QueueLayerStateUpdate(live);
        return saved;
    }

    OBJECT_REF layer;
    PLANE plane1;
    PLANE plane2;
};

}  // namespace

int RunLayerMenuCommand(OBJECT_LAYER* layer, const char* text)
{
    static const DEFERRED_ROUTINE queued[5] = {&SmallPiece, &LargePiece, &TwoPieces, &OnePiece, &LayerPiece};
    if (!text)
        return 0;
    int command = -1;
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(text, LAYER_MENU_TEXTS[i]) == 0)
            command = i;
    if (command < 0)
        return 0;
    if (!layer || !FindOwnerFigure(layer))
        return 1;
    if (command == 5) {
        layer->flipAndUpdate();
        QueueLayerStateUpdate(layer);
    } else {
        PostCall(queued[command], nullptr, new OBJECT_REF(layer));
    }
    return 1;
}

int SetLayerPositionUndoable(OBJECT_LAYER* layer, const PLANE& plane1, const PLANE& plane2)
{
    if (!layer)
        return 0;
    LAYER_POSITION change(layer, plane1, plane2);
    return SWAP_STEPS<LAYER_POSITION>::record(change);
}

OBJECT_LAYER* AddLayerToFigure(OBJECT* figure)
{
    if (!IsFigure(figure))
        return nullptr;
    auto* layer = new OBJECT_LAYER(figure);
    layer->word = 1;
    RaiseObjectCreated(layer);
    RefreshColorPanels();
    SetProjectModified(1);
    return layer;
}

OBJECT_LAYER* AddInstrumentToFigure(OBJECT* figure)
{
    if (!IsFigure(figure))
        return nullptr;
    auto* instrument = new INSTRUMENT(figure);
    RaiseObjectCreated(instrument);
    return instrument;
}
