#pragma once
// One face of a face set: its plane, its ring of point indices and, once
// the set is linked, the neighbour across every edge.

#include "Geometry/Arrays.h"

struct FACE {
    PLANE plane{DEVORU(0, 0, 0), 0};
    // Number n of vertices in the ring.
    int count = 0;
    // 3n + 1 entries: the ring, its first entry again, the neighbour face
    // across each edge and the edge's position in that face (-1 for none).
    INDEX_ARRAY indices;
    int key = KEY_UNSET;
};

// Faces in one counted block: every face is constructed and destroyed with
// the block.
typedef FIXED_ARRAY<FACE> FACE_ARRAY;
