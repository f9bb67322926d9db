// The renderer's list-based polyhedron: vertices, bones and sides in three
// intrusive lists. A side is a list of references to its bones; its info
// value is its tag.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Tarl.h"

namespace gemrender {

class Vert : public TarlItem {
public:
    explicit Vert(const DEVORU& p = DEVORU(0, 0, 0)) : point(p) {}
    DEVORU point;
};

class Bone : public TarlItem {
public:
    Bone(Vert* a = nullptr, Vert* b = nullptr) : from(a), to(b) {}
    Vert* from;
    Vert* to;
};

// A reference to a bone of the same body; never deletes it.
class BonePtr : public TarlItem {
public:
    explicit BonePtr(Bone* b = nullptr) : bone(b) {}
    Bone* bone;
};

class Side : public List<BonePtr> {};

class Body : public TarlItem {
public:
    Body() = default;
    // Sides first, then bones, then vertices: the references go before
    // what they refer to.
    ~Body() override
    {
        sides.Clear();
        bones.Clear();
        vertices.Clear();
    }

    List<Vert> vertices;
    List<Bone> bones;
    List<Side> sides;
};

}  // namespace gemrender
