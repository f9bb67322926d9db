/*
 * Holds what a preview shows and releases it in two ways: geometries through destroy(), polyhedra
 * through their unique_ptr when the list empties.
 */
#include "scan/SandwichPreview.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Inclusion.h"

SandwichPreview::SandwichPreview() : OBJECT(0) {}

SandwichPreview::~SandwichPreview()
{
    clear();
}

int SandwichPreview::getType() const
{
    return SANDWICH_PREVIEW_TYPE;
}

const char* SandwichPreview::getTypeName() const
{
    return "SANDWICH_PREVIEW";
}

void SandwichPreview::clear()
{
    for (IInclusion* g : geometries)
        if (g)
            g->destroy();
    geometries.clear();
    polyhedra.clear();
    positions.clear();
    radii.clear();
}

// Add a pointer only once: clear() calls destroy() on each list entry.
void SandwichPreview::addGeometry(IInclusion* geometry)
{
    if (geometry)
        geometries.push_back(geometry);
}

void SandwichPreview::addPolyhedron(POLYHEDRON* polyhedron)
{
    if (polyhedron)
        polyhedra.emplace_back(polyhedron);
}

// The two lists grow together, so positions[i] and radii[i] describe one ring.
void SandwichPreview::addRing(double position, double radius)
{
    positions.push_back(position);
    radii.push_back(radius);
}

int IsSandwichPreview(const OBJECT* object)
{
    return object && object->getType() == SANDWICH_PREVIEW_TYPE ? 1 : 0;
}
