/*
 * Stands in for the reporter of a face-set check and turns each defect callback into one string,
 * so a test can compare kinds, positions and order. The check asks it for its limits, which a test
 * can change through the public fields beforehand. Nothing clears calls, so reusing a reporter
 * adds to the earlier entries.
 */
#pragma once
// A face-set check reporter for tests that records every defect reported.

#include "Geometry/numeric/space/FaceChecks.h"

#include <string>
#include <vector>

// Records every call after begin as "name face value".
class RecordingReporter : public FACE_SET_REPORTER {
public:
    std::vector<std::string> calls;
    bool begun = false, ended = false;
    double tolerance = 1e-9;
    double smallest = 1e-9;

    void add(const std::string& name, double a = 0, double b = 0)
    {
        // std::to_string prints six decimals, so smallArea for face 2 with area 0.5 reads
        // "smallArea 2.000000 0.500000", and an area of 1e-9 shows as 0.000000.
        calls.push_back(name + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void begin(int, int) override { begun = true; }
    double planeTolerance() override { return tolerance; }
    double minArea() override { return smallest; }
    void smallArea(int f, double a) override { add("smallArea", f, a); }
    // The unnamed last argument is left out of the entry, so tests can't compare it.
    void vertexOffPlane(int f, int j, double) override { add("vertexOffPlane", f, j); }
    void vertexNumIsTooSmall(int f, int c) override { add("vertexNumIsTooSmall", f, c); }
    void vertexIndexIsTooBig(int f, int j) override { add("vertexIndexIsTooBig", f, j); }
    void vertexIndexIsEqual(int f, int j) override { add("vertexIndexIsEqual", f, j); }
    void vertexIndexIsDiffer(int f, int a, int) override { add("vertexIndexIsDiffer", f, a); }
    void facetIndexIsUndef(int f, int pos) override { add("facetIndexIsUndef", f, pos); }
    void facetIndexIsTooBig(int f, int pos, int) override { add("facetIndexIsTooBig", f, pos); }
    void indexIndexIsUndef(int f, int pos) override { add("indexIndexIsUndef", f, pos); }
    void indexIndexIsTooBig(int f, int pos, int, int) override { add("indexIndexIsTooBig", f, pos); }
    void neighbourIsBad(int f, int pos, int) override { add("neighbourIsBad", f, pos); }
    void trianTestBad(int f) override { add("trianTestBad", f); }
    // With no face to name, the volume takes the first place and the second stays 0.
    void volumeNegative(double v) override { add("volumeNegative", v); }
    void end() override { ended = true; }
};
