// The engine's polyhedron, which the viewer's faces hand out, beside the
// renderer's, which the texture code projects: copies both ways.
#pragma once

#include "gemrender/Polyhedron.h"

class POLYHEDRON;

namespace rendering {

// Vertices, side loops, side planes and bones of the engine polyhedron.
// False (out emptied) when a loop names a vertex it does not have or never
// closes, or a bone names a vertex or side it does not have.
bool CopyFromEngine(const ::POLYHEDRON& engine, gemrender::POLYHEDRON& out);

// A new engine polyhedron with the same vertices, loops and planes, owned
// by the caller; null when it cannot be built.
::POLYHEDRON* MakeEnginePolyhedron(const gemrender::POLYHEDRON& polyhedron);

}  // namespace rendering
