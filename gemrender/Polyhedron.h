// The renderer's compact polyhedron: vertices, bones (edges) and sides in
// arrays with 16-bit indices. A side's loop lists its vertices
// counter-clockwise seen from outside and repeats the first at the end;
// side planes have unit outward normals (normal | p + d > 0 outside).
#pragma once

#include "devoru/Devoru.h"
#include "radiel/GemRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gemrender {

class Archive;

class POLYHEDRON : public PolyhedronArrays {
public:
    // Arrays for the counts (none for a count of 0 or less, at most 65535
    // each); vertices zero, loops empty. The bone count is the capacity
    // makeBones may fill.
    explicit POLYHEDRON(int vertexCount = 0, int boneCount = 0, int sideCount = 0);
    virtual ~POLYHEDRON() = default;

    int VertexCount() const { return int(vertices.size()); }
    int BoneCount() const { return int(bones.size()); }
    int SideCount() const { return int(sides.size()); }

    // A deep copy of the geometry into target.
    void copyTo(POLYHEDRON& target) const;
    // Every side plane from its loop; answers the side count.
    int computeSidePlanes();
    // Bones from the side loops within the bone array's capacity: their
    // count, or -1 (bones unchanged) when more are needed.
    int makeBones();
    // From the stored side planes; 0 without sides.
    double volume() const;

    // The "POL1" record. The reader replaces this polyhedron only when the
    // whole record was good; otherwise it answers false with a message.
    bool read(Archive& archive, std::string& error);
    void write(Archive& archive) const;
};

// The plane of a loop of distinct vertices (closing index excluded from n):
// normal from the area sum, or across the first edge when the area is 0,
// through the centroid.
PLANE ComputeSidePlane(const std::vector<DEVORU>& vertices, const uint16_t* loop, int n);

}  // namespace gemrender
