#pragma once
// Polyhedra from the engine's geometric models, and the rule that picks an
// engine object's geometric model by kind.

#include <cstdint>

class POLYHEDRON;
namespace Kavem {
class GeometricModel;
class IQueryGuid;
}

// True for null or a model without vertices.
bool IsEmptyGeometricModel(const Kavem::GeometricModel* model);
// A copy in the model's own space, or placed by its placement. Null for
// null, a model without vertices, or one with more than 65535 vertices,
// edges or sides (logged): the polyhedron's 16-bit indices cannot hold it.
POLYHEDRON* MakePolyhedronFromGeometricModel(const Kavem::GeometricModel* model, bool placed);
// Turned half a turn about the x axis, its placement ignored; a model
// without vertices gives an empty polyhedron.
POLYHEDRON* MakeTurnedPolyhedron(const Kavem::GeometricModel* model);
POLYHEDRON* MakeModelPolyhedron(const Kavem::GeometricModel* model, bool turned);
POLYHEDRON* MakePlacedPolyhedron(const Kavem::GeometricModel* model);

// The geometric model of kind 0-6 of an engine model, scanned model,
// diamond, layer or inclusion: 0 and 3
// take kind 3, else 2, else 1, the first with vertices; 2 takes 2, else 1;
// 1, 4, 5, 6 that kind; others null.
const Kavem::GeometricModel* GetObjectGeometricModel(Kavem::IQueryGuid* object, uint32_t kind);
