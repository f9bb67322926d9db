/*
 * Looks up the polyhedron of a placed figure and prints it through the engine's print function,
 * carrying vertices and side planes into the scene with one and the same placement.
 */
#include "scan/defects/PolyhedronDump.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"

int DumpFigurePolyhedron(OBJECT* object)
{
    PRINT_FUNCTION print = GetPrintFunction();
    auto* figure = IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
    POLYHEDRON* poly = figure && figure->placed ? figure->placed->polyhedron : nullptr;
    if (!poly) {
        print("Not found model\n");
        return 0;
    }
    BASIS placement;
    figure->getBasis(placement);
    const MATRIX m = placement.scale * MATRIX(placement.spin);
    const char* name = figure->getName();
    print("; Polyhedron %s (%i %i %i)\n", name ? name : "", poly->sideCount, poly->boneCount, poly->vertexCount);
    print("%i\n", poly->vertexCount);
    for (int i = 0; i < poly->vertexCount; ++i) {
        const DEVORU v = (m | poly->vertices[i]) + placement.shift;
        print("%.4f %.4f %.4f\n", v.x, v.y, v.z);
    }
    print("%i\n", poly->boneCount);
    for (int i = 0; i < poly->boneCount; ++i)
        print("%i %i\n", poly->bones[i].first, poly->bones[i].second);
    print("%i\n", poly->sideCount);
    for (int s = 0; s < poly->sideCount; ++s) {
        const POLY_SIDE& side = poly->sides[s];
        // The loop ends by repeating its first index; a loop without the
        // repeat stops at the vertex count.
        for (int k = 0; side.loop && k < poly->vertexCount + 1; ++k) {
            if (k > 0 && side.loop[k] == side.loop[0])
                break;
            print("%i ", side.loop[k]);
        }
        // A scene point is x' = s R x + T, so n . x + d = 0 becomes n' . x' + (s d - n' . T) = 0.
        // With s = 2, no rotation, T = (5, 0, 0) and the plane x = 3 (d = -3), d' is -6 - 5 = -11:
        // the plane x = 11, where 2 * 3 + 5 puts its points.
        const DEVORU n = placement.spin(side.plane.normal);
        // The leading line break ends the row of loop indices; a side without a loop leaves that
        // row empty.
        print("\n%.4f %.4f %.4f %.4f\n", n.x, n.y, n.z, placement.scale * side.plane.d - (n | placement.shift));
    }
    return 1;
}
