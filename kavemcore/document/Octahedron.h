#pragma once
// OCTAHEDRON: an octahedral crystal, the polyhedron bounded by the eight
// planes s . x = sqrt(3) d[k], s the sign vector of face k (bit 0: -x,
// bit 1: -y, bit 2: -z). The eight face distances describe the shape; an
// apex where the four planes do not meet in one point splits into two
// vertices joined by an extra bone.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"

class KAVEM_API OCTAHEDRON : public POLYHEDRON {
public:
    // Room for 12 vertices, 18 bones and 8 sides; built from the distances.
    explicit OCTAHEDRON(const double* distances);

    // Faces 0, 3, 5, 6 at size / 4; faces 7, 1, 2, 4 at a, b, c, d less
    // size / 4; then rebuild.
    void setFaceDistances(double a, double b, double c, double d, double size);
    // Restores the 12 / 18 capacities and the loop buffers, builds again
    // and drops the cached derived data.
    void rebuild();
    // Vertices, bones, loops and planes from the face distances.
    void buildVertices();
    // The polyhedron's raw record followed by the eight distances
    // (little-endian doubles). A short read, a distance that is not finite
    // or distances whose build is not sound throw the stream error and
    // change nothing.
    void readFile(int fd) override;

    const double* faceDistances() const { return faceDistances_; }
    // Whether the last build put every vertex inside all eight half-spaces
    // (within 1e-9 times the largest distance); false when a face plane no
    // longer meets the crystal.
    bool sound() const { return sound_; }
    // Whether the distances are finite and build a sound octahedron.
    static bool DistancesSound(const double* distances);

private:
    void prepareTopology();

    double faceDistances_[8];
    bool sound_ = false;
};
