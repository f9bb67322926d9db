/*
 * Copies a figure's placed polyhedron together with its geometry and installs such copies in
 * fragments. A PLACED_POLYHEDRON does not delete its polyhedron, so the two are handled as a pair
 * here, with the fragment's model and placed->polyhedron kept the same object.
 */
#include "document/FigureCopies.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"

#include <algorithm>

PLACED_POLYHEDRON* CopyPlacedPolyhedron(const PLACED_POLYHEDRON& placed)
{
    auto* polyhedron = new POLYHEDRON();
    if (placed.polyhedron) {
        placed.polyhedron->copyTo(*polyhedron);
        polyhedron->computeSidePlanes();
    }
    auto* copy = new PLACED_POLYHEDRON(polyhedron, placed.placement);
    copy->mass = placed.mass;
    copy->defaultColour = placed.defaultColour;
    const int sides = placed.sideCount();
    if (placed.sideColours && sides > 0) {
        copy->sideColours = new uint16_t[sides];
        std::copy(placed.sideColours, placed.sideColours + sides, copy->sideColours);
    }
    const int bones = placed.boneCount();
    if (placed.boneMarks && bones > 0) {
        copy->boneMarks = new int16_t[bones];
        std::copy(placed.boneMarks, placed.boneMarks + bones, copy->boneMarks);
    }
    return copy;
}

void ReplaceFragmentModel(POLYHEDRON_ENTRY& fragment, PLACED_POLYHEDRON* placed)
{
    fragment.dropPull();
    delete fragment.placed;
    // When the new placed polyhedron wraps the fragment's present model, deleting that model would
    // leave both pointers dangling.
    if (fragment.model != placed->polyhedron)
        delete fragment.model;
    fragment.placed = placed;
    fragment.model = placed->polyhedron;
}

POLYHEDRON_ENTRY* MakePolyhedronEntryCopy(const FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron)
        return nullptr;
    PLACED_POLYHEDRON* placed = CopyPlacedPolyhedron(*figure->placed);
    auto* entry = new POLYHEDRON_ENTRY(placed->polyhedron);
    // The constructor made a plain placement; it is replaced by the copy, which carries colours,
    // marks and mass.
    delete entry->placed;
    entry->placed = placed;
    return entry;
}
