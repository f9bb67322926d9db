#pragma once
// Fixtures of the parameter and placement search tests: a box model whose
// parameters 7 and 3 stretch its y and z sides, a pomarel that inscribes
// the given diamond in a sphere, and one appraiser that serves as the
// parameter and the interval appraiser over one bounds table.

#include "../Diamond/DiamondTestSupport.h"
#include "../../common/GradingStub.h"
#include "appraise/CuttingPresets.h"
#include "appraise/QualityBoundsTable.h"
#include "optimise/PomarelInterfaces.h"

#include <cmath>
#include <functional>
#include <vector>

namespace search_fixtures {

// Half-sides (size / 2) x (1, value 7, value 3) about the origin.
class BoxModel : public dtest::CubeModel {
public:
    BoxModel(double ry = 1, double rz = 1)
    {
        parameters = {{7, ry}, {3, rz}, {10, 0.5}};
    }
    int initVertex() override
    {
        const double h = size() / 2, y = parameters[7] * h, z = parameters[3] * h;
        const DEVORU corners[8] = {{-h, -y, -z}, {h, -y, -z}, {h, y, -z}, {-h, y, -z},
                                   {-h, -y, z},  {h, -y, z},  {h, y, z},  {-h, y, z}};
        for (int i = 0; i < 8 && i < vertexCount; ++i)
            vertices[i] = corners[i];
        return 1;
    }
    BoxModel* cloneCutting() override
    {
        ++clones;
        auto* box = new BoxModel;
        copyCutting(box);
        return box;
    }
    static inline int clones = 0;
};

// The largest factor that keeps every vertex of the diamond (as last
// given) inside the sphere of that radius about the origin.
class SpherePomarel : public IPomarel {
public:
    int GetInterfaceVersion() override { return 1; }
    void SetModel(const POLYHEDRON*) override {}
    void Corvane(const POLYHEDRON* p) override { ModifyDiamondVertex(p->vertices, p->vertexCount); }
    void ModifyDiamondVertex(const DEVORU* v, int n) override { vertices.assign(v, v + n); }
    void ClearRestrictions() override {}
    void AddPointInclusion(const DEVORU*, int) override {}
    void AddSphereInclusion(const DEVORU*, const double*, int) override {}
    void Add3DInclusion(void* const*, int) override {}
    void AddInclusion(IInclusion* const*, int) override {}
    void AddBound(const PLANE*, int) override {}
    void ApplyParameters() override {}
    bool Pomarel(double* result, const CONFORM* c, double) override
    {
        ++calls;
        asked.push_back(*c);
        if (refuse && refuse(calls))
            return false;
        double best = INFINITY;
        for (const DEVORU& v : vertices) {
            const DEVORU u = c->scale * c->spin(v);
            const DEVORU& t = c->shift;
            const double uu = u | u, ut = u | t, tt = t | t;
            const double disc = ut * ut - uu * (tt - radius * radius);
            if (disc < 0)
                return false;
            best = std::fmin(best, (-ut + std::sqrt(disc)) / uu);
        }
        if (!(best > 0) || !std::isfinite(best))
            return false;
        *result = best;
        return true;
    }
    void Free() override { ++frees; }

    std::vector<DEVORU> vertices;
    std::vector<CONFORM> asked;
    std::function<bool(int)> refuse;
    double radius = 1;
    int calls = 0;
    int frees = 0;
};

// Ids map to themselves; grade queries answer grade(diamond); the
// variant commands go to the hooks a test sets; qualityValue is price.
class SearchAppraiser : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind == KIND_PRIMARY || kind == KIND_SECONDARY)
            return 1;
        if (kind == KIND_GRADE_ALL) {
            inout = grade(diamond);
            return 1;
        }
        if (kind == KIND_GRADE) {
            asked9 = true;
            if (pricingClass < 0)
                return 0;
            inout = pricingClass;
            return 1;
        }
        return 0;
    }
    int queryExtra(void* block, int kind, DIAMOND_PRICE*) override
    {
        commands.push_back(kind);
        auto* q = static_cast<FIXED_CUT_QUERY*>(block);
        if (kind == KIND_SET_VORN && variantCount > 0) {
            q->matchCount = variantCount;
            return 1;
        }
        return 0;
    }
    double qualityValue(int n) override
    {
        priced.push_back(n);
        return price;
    }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &bounds; }

    // One level, one class (code 1) with the ranges of the ids.
    void setRanges(const std::vector<int>& ids, const std::vector<BOUND_PAIR>& ranges)
    {
        std::vector<double> values;
        for (const BOUND_PAIR& r : ranges) {
            values.push_back(r.min);
            values.push_back(r.max);
        }
        const int code = 1;
        const MASS_RANGE level{0, 1e9};
        SetBoundsTable(bounds, static_cast<int>(ids.size()), ids.data(), 1, &level, 1, &code, values.data(),
                       nullptr);
    }

    QUALITY_BOUNDS_TABLE bounds;
    std::function<int(DIAMOND_PRICE*)> grade = [](DIAMOND_PRICE*) { return 1; };
    std::vector<int> commands;
    std::vector<int> priced;
    int variantCount = 0;
    int pricingClass = 1;
    bool asked9 = false;
    double price = 0;
};

// The largest factor keeping every vertex at placement c inside the
// sphere of radius about the origin; false when none does.
inline bool BallFactor(double* factor, const std::vector<DEVORU>& vertices, const CONFORM& c, double radius)
{
    double best = INFINITY;
    for (const DEVORU& v : vertices) {
        const DEVORU u = c.scale * c.spin(v);
        const DEVORU& t = c.shift;
        const double uu = u | u, ut = u | t, tt = t | t;
        const double disc = ut * ut - uu * (tt - radius * radius);
        if (disc < 0)
            return false;
        best = std::fmin(best, (-ut + std::sqrt(disc)) / uu);
    }
    if (!(best > 0) || !std::isfinite(best))
        return false;
    *factor = best;
    return true;
}

}  // namespace search_fixtures
