#include "Toy/RecognizedBodies.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "scan/recognition/StoneRecognition.h"

void ColourRecognizedSides(PLACED_POLYHEDRON& placed, int sideColour, int baseColour)
{
    placed.resetColours(baseColour);
    const POLYHEDRON* p = placed.polyhedron;
    if (!p)
        return;
    for (int i = 0; i < p->sideCount; ++i) {
        const uint16_t* loop = p->sides[i].loop;
        if (loop && SideLoopLength(loop) >= 2 && loop[0] > loop[1])
            placed.setSideColour(i, sideColour);
    }
}

POLYHEDRON_ENTRY* ShowRecognizedBody(BODY& body)
{
    POLYHEDRON* polyhedron = NormalizeSideLoops(body);
    if (!polyhedron)
        return nullptr;
    auto* figure = new POLYHEDRON_ENTRY(polyhedron);
    ColourRecognizedSides(*figure->placed, 254, 219);
    figure->update();
    return figure;
}
