/*
 * Copies the polyhedron first and sizes the per-side arrays from the copy, so one side index fits
 * them all.
 */
#include "viewer/gem/PolishedSideTable.h"

#include "Geometry/polyhedron/Polyhedron.h"

PolishedSideTable::PolishedSideTable(POLYHEDRON* polyhedron)
    : source_(polyhedron ? polyhedron : new POLYHEDRON()), copy_(new POLYHEDRON())
{
    source_->copyTo(*copy_);
    const size_t sides = copy_->sideCount;
    flags_.assign(sides, 0);
    points_.assign(sides, DEVORU(0, 0, 0));
    first_.assign(sides, 0.0);
    second_.assign(sides, 0.0);
}

// Defined here because unique_ptr needs the complete POLYHEDRON to delete it.
PolishedSideTable::~PolishedSideTable() = default;
