#pragma once
// Small cut models for the tests of the fixed-form diamond, the diamond
// forms and the figure pomarel: fixed loops whose unit vertices are scaled
// by half the size parameter, with the side planes as an optional plane
// table (query kinds 14 and 13).

#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"

#include <vector>

namespace shape_cuts {

class ShapeCut : public DIAMOND_PRICE {
public:
    ShapeCut(const std::vector<uint16_t>& loops, std::vector<DEVORU> unit, bool planeTable, const char* name)
        : DIAMOND_PRICE(loops.data()), unit_(std::move(unit)), planeTable_(planeTable)
    {
        setCutting(GUID{}, name);
        recalculate();
    }
    int initVertex() override
    {
        for (size_t i = 0; i < unit_.size() && i < vertexCount; ++i)
            vertices[i] = unit_[i] * (size() / 2);
        return 1;
    }
    int cutKind() override { return 77; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    const GUID* originalCuttingGuid() override
    {
        return userClass ? &UserDiamondCuttingGuid : DIAMOND_PRICE::originalCuttingGuid();
    }
    int query(void* out, int kind) override
    {
        if (planeTable_ && kind == 14) {
            *static_cast<int*>(out) = sideCount;
            return 0;
        }
        if (planeTable_ && kind == 13) {
            for (int j = 0; j < sideCount; ++j)
                static_cast<PLANE*>(out)[j] = sides[j].plane;
            return 0;
        }
        return DIAMOND_PRICE::query(out, kind);
    }

    bool userClass = false;

private:
    std::vector<DEVORU> unit_;
    bool planeTable_;
};

inline std::vector<DEVORU> UnitCube()
{
    return {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
}

// The cube of side `size`: sides bottom, top, front, right, back, left.
inline ShapeCut* Box(bool planeTable, const char* name = "Box")
{
    return new ShapeCut({0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7, 3,
                         0xFFFF},
                        UnitCube(), planeTable, name);
}

// The cube with vertex 8 in the middle of the bottom front edge, on the
// bottom and front sides only.
inline ShapeCut* BoxWithEdgeVertex(bool planeTable)
{
    std::vector<DEVORU> unit = UnitCube();
    unit.push_back({0, -1, -1});
    return new ShapeCut({0, 3, 2, 1, 8, 0, 4, 5, 6, 7, 4, 0, 8, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7,
                         3, 0xFFFF},
                        unit, planeTable, "Box");
}

// A cube with a pyramid roof: vertices on three heights (-1, 1, 2).
inline ShapeCut* House(const char* name = "House")
{
    std::vector<DEVORU> unit = UnitCube();
    unit.push_back({0, 0, 2});
    return new ShapeCut({0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7, 3,
                         4, 5, 8, 4, 5, 6, 8, 5, 6, 7, 8, 6, 7, 4, 8, 7, 0xFFFF},
                        unit, false, name);
}

}  // namespace shape_cuts
