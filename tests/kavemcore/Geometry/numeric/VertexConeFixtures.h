/*
 * Builds six-dimensional cones by hand, reads linked lists back into vectors, and stands in for
 * the objective and the constraints of a cone search. A test fills a list with AddCone and gives a
 * LinearValue and a HalfSpaceOracle to the code under test. Both keep records of their calls,
 * which the test can compare afterwards together with the list's order.
 */
#pragma once
// Small cones, objectives and oracles for the vertex-cone tests.

#include "Geometry/numeric/VertexCones.h"

#include <cmath>
#include <memory>
#include <vector>

namespace vertex_cone_fixtures {

inline DEVORU6 Axis(int k, double sign = 1)
{
    DEVORU6 e(0.0);
    e.v[k] = sign;
    return e;
}

inline double Dot(const DEVORU6& a, const DEVORU6& b)
{
    double s = 0;
    for (int k = 0; k < 6; ++k)
        s += a.v[k] * b.v[k];
    return s;
}

// d is a copy, so scaling leaves the caller's vector alone. It must not be zero, as the factor
// would be infinite.
inline DEVORU6 Unit(DEVORU6 d) { return d.scale(1 / std::sqrt(Dot(d, d))); }

// A cone at apex with the given edges (the rest the positive axes of their
// index), added at the end of list.
inline VERTEX_CONE* AddCone(VERTEX_CONE_LIST& list, const DEVORU6& apex, std::vector<DEVORU6> edges = {},
                            double value = 0)
{
    auto* cone = new VERTEX_CONE;
    cone->apex = apex;
    cone->value = value;
    // Edges replace axes by position, not by direction: passing only Axis(3) puts it at index 0
    // and again at index 3. Entries after the sixth are ignored.
    for (int k = 0; k < 6; ++k)
        cone->edges[k] = k < static_cast<int>(edges.size()) ? edges[k] : Axis(k);
    list.addLast(cone);
    return cone;
}

inline std::vector<VERTEX_CONE*> Cones(const VERTEX_CONE_LIST& list)
{
    std::vector<VERTEX_CONE*> out;
    for (LIST_ITEM* item = list.fPtr; item; item = item->nextPtr)
        out.push_back(static_cast<VERTEX_CONE*>(item));
    return out;
}

// The cast is unchecked, so each item of the list must be a CUT_PLANE6.
inline std::vector<CUT_PLANE6*> Planes(const LIST& list)
{
    std::vector<CUT_PLANE6*> out;
    for (LIST_ITEM* item = list.fPtr; item; item = item->nextPtr)
        out.push_back(static_cast<CUT_PLANE6*>(item));
    return out;
}

// Equal neighbours pass, as do lists of no or one cone: 5, 5, 3 is descending, 5, 3, 4 fails at
// the last pair.
inline bool Descending(const VERTEX_CONE_LIST& list)
{
    const auto cones = Cones(list);
    for (size_t k = 1; k < cones.size(); ++k)
        if (cones[k - 1]->value < cones[k]->value)
            return false;
    return true;
}

// value = base + c.apex; records every apex it evaluates.
class LinearValue final : public CONE_VALUE {
public:
    DEVORU6 c;
    double base;
    std::vector<DEVORU6> evaluated;

    explicit LinearValue(const DEVORU6& c_, double base_ = 0) : c(c_), base(base_) {}
    void evaluate(VERTEX_CONE& cone) override
    {
        evaluated.push_back(cone.apex);
        cone.value = base + Dot(c, cone.apex);
    }
};

// Reports the first of its half-spaces violated at the point, and optionally
// one forbidden region.
class HalfSpaceOracle final : public CONSTRAINT_ORACLE {
public:
    std::vector<std::unique_ptr<CUT_PLANE6>> halfSpaces;
    std::vector<std::unique_ptr<CUT_PLANE6>> region;
    double eps = 1e-3;
    int planeCalls = 0;
    int regionCalls = 0;
    const VERTEX_CONE_LIST* watched = nullptr;  // its largest size after the first call
    uint32_t mostWatched = 0;

    HalfSpaceOracle() = default;
    HalfSpaceOracle(const HalfSpaceOracle&) = delete;
    HalfSpaceOracle& operator=(const HalfSpaceOracle&) = delete;
    void addHalfSpace(const DEVORU6& n, double offset)
    {
        halfSpaces.push_back(std::make_unique<CUT_PLANE6>(n, offset));
    }
    void addRegionPlane(const DEVORU6& n, double offset) { region.push_back(std::make_unique<CUT_PLANE6>(n, offset)); }

    bool violatedPlane(const DEVORU6& point, CUT_PLANE6& plane) override
    {
        ++planeCalls;
        if (watched && planeCalls > 1 && watched->listSize > mostWatched)
            mostWatched = watched->listSize;
        // The first match in order of insertion wins, even if a later half-space is violated more.
        // Without a match plane stays unwritten.
        for (const auto& h : halfSpaces)
            if (h->valueAt(point) >= eps) {
                plane.normal = h->normal;
                plane.offset = h->offset;
                return true;
            }
        return false;
    }
    bool violatedRegion(const DEVORU6& point, CUT_PLANE6_LIST& planes) override
    {
        ++regionCalls;
        // Without this exit an empty region would pass the loop below and forbid every point.
        if (region.empty())
            return false;
        for (const auto& h : region)
            if (h->valueAt(point) < eps)
                return false;
        // The caller's list gets new copies, so the oracle keeps its own planes for later calls.
        for (const auto& h : region)
            planes.addLast(new CUT_PLANE6(h->normal, h->offset));
        return true;
    }
};

}  // namespace vertex_cone_fixtures
