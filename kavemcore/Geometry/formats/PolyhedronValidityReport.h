#pragma once
// Counts what the face-set check finds and prints the non-zero counts, the
// smallest small area, a negative volume and the largest plane deviation
// on the engine terminal at the end of the check. A sound model prints
// nothing.

#include "Geometry/numeric/space/FaceChecks.h"
#include "KavemApi.h"

#include <cstdint>

class KAVEM_API PolyhedronValidityReport final : public FACE_SET_REPORTER {
public:
    // The check reports corners farther than tolerance from their face
    // plane and faces smaller than area.
    PolyhedronValidityReport(double tolerance, double area) : tolerance_(tolerance), areaThreshold_(area) {}

    void begin(int pointCount, int faceCount) override;
    double planeTolerance() override { return tolerance_; }
    double minArea() override { return areaThreshold_; }
    void smallArea(int face, double area) override;
    void vertexOffPlane(int face, int corner, double distance) override;
    void vertexNumIsTooSmall(int, int) override { ++nVertexNumIsTooSmall; }
    void vertexIndexIsTooBig(int, int) override { ++nVertexIndexIsTooBig; }
    void vertexIndexIsEqual(int, int) override { ++nVertexIndexIsEqual; }
    void vertexIndexIsDiffer(int, int, int) override { ++nVertexIndexIsDiffer; }
    void facetIndexIsUndef(int, int) override { ++nFacetIndexIsUndef; }
    void facetIndexIsTooBig(int, int, int) override { ++nFacetIndexIsTooBig; }
    void indexIndexIsUndef(int, int) override { ++nIndexIndexIsUndef; }
    void indexIndexIsTooBig(int, int, int, int) override { ++nIndexIndexIsTooBig; }
    void neighbourIsBad(int, int, int) override { ++nNeighbourIsBad; }
    void trianTestBad(int) override { ++nTrianTestBad; }
    void volumeNegative(double) override { volumeIsNegative = true; }
    void end() override;

    uint32_t nVertexNumIsTooSmall = 0;
    uint32_t nVertexIndexIsTooBig = 0;
    uint32_t nVertexIndexIsEqual = 0;
    uint32_t nVertexIndexIsDiffer = 0;
    uint32_t nFacetIndexIsUndef = 0;
    uint32_t nFacetIndexIsTooBig = 0;
    uint32_t nIndexIndexIsUndef = 0;
    uint32_t nIndexIndexIsTooBig = 0;
    uint32_t nNeighbourIsBad = 0;
    uint32_t nTrianTestBad = 0;
    uint32_t nMinArea = 0;
    uint32_t pointCount = 0;
    uint32_t faceCount = 0;
    // The signed deviation of largest magnitude; 0 when none.
    double maxDev = 0;
    double smallestArea = 0;
    bool volumeIsNegative = false;

private:
    double tolerance_;
    double areaThreshold_;
};
