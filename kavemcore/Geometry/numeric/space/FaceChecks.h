#pragma once
// Consistency checks of face sets, their split into edge-connected
// components and the signed distance of a point to the surface.
#include "Geometry/base/Face.h"

// Receives the defects found by FACE_SET::check. face is a face number,
// pos a position in the face's index array.
class FACE_SET_REPORTER {
public:
    virtual ~FACE_SET_REPORTER() = default;
    virtual void begin(int pointCount, int faceCount) = 0;
    // Largest allowed distance of a corner from its face plane.
    virtual double planeTolerance() = 0;
    // Smallest allowed face area.
    virtual double minArea() = 0;
    virtual void smallArea(int face, double area) = 0;
    virtual void vertexOffPlane(int face, int corner, double distance) = 0;
    virtual void vertexNumIsTooSmall(int face, int cornerCount) = 0;
    // A point number that is negative or not below the point count.
    virtual void vertexIndexIsTooBig(int face, int corner) = 0;
    virtual void vertexIndexIsEqual(int face, int corner) = 0;
    virtual void vertexIndexIsDiffer(int face, int first, int closing) = 0;
    virtual void facetIndexIsUndef(int face, int pos) = 0;
    // A neighbour face number that is negative (not -1) or not below the
    // face count.
    virtual void facetIndexIsTooBig(int face, int pos, int neighbour) = 0;
    virtual void indexIndexIsUndef(int face, int pos) = 0;
    // A neighbour edge number that is negative (not -1) or not below the
    // neighbour's corner count.
    virtual void indexIndexIsTooBig(int face, int pos, int edge, int neighbourCount) = 0;
    virtual void neighbourIsBad(int face, int pos, int edge) = 0;
    virtual void trianTestBad(int face) = 0;
    virtual void volumeNegative(double volume) = 0;
    virtual void end() = 0;
};

// A list item owning one face set.
class FACE_SET_ITEM : public LIST_ITEM {
public:
    FACE_SET faceSet;
};
