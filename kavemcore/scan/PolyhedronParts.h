#pragma once
// The connected parts of a polyhedron, each handed on as a polyhedron of
// its own (sides joined through shared edges).

#include "KavemApi.h"

class POLYHEDRON;

// Receives the parts one by one and owns each (a part whose conversion
// failed comes as null); answers true to ask for the next part.
class KAVEM_API PART_VISITOR {
public:
    virtual bool visit(POLYHEDRON* part) = 0;

protected:
    ~PART_VISITOR() = default;
};

// Hands each connected part to the visitor in the order of its first side,
// stopping after the first part it answers false to; a polyhedron of one
// part (or fewer than two sides) comes whole, as one new polyhedron.
// Answers the number of parts handed on; 0 for a null polyhedron or
// visitor.
KAVEM_API int ForEachPolyhedronPart(const POLYHEDRON* polyhedron, PART_VISITOR* visitor);

class FACE_SET;

// Fills box with the smallest box along the model's principal axes that
// holds every point, touching the extreme ones; false (box untouched) when
// the axes cannot be found.
KAVEM_API bool PrincipalBoxFaceSet(const FACE_SET& model, FACE_SET& box);
// The same for a polyhedron: a new one (the caller's), null when the axes
// fail.
KAVEM_API POLYHEDRON* PrincipalBoxPolyhedron(const POLYHEDRON& polyhedron);
