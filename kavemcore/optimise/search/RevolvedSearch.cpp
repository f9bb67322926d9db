/*
 * Places one or two bodies of revolution with a fixed axis among planes and convex pieces, by
 * branching over their sizes and base points. The candidates are cones in a list ordered by
 * objective value. A step looks at the first one, planes before pieces: a violated plane cuts the
 * list, an overlapped piece branches it, and a candidate that passes both ends the search with 0.
 * The caller repeats step while it returns 2 and then has the solution written from the first
 * vertex. PlacementScene keeps pointers to the input's planes, so these must outlive the search.
 */
#include "optimise/search/RevolvedSearch.h"

#include "optimise/search/DepthSearches.h"

#include <algorithm>
#include <cmath>
#include <new>

SteppedSearch::~SteppedSearch() = default;

namespace {

template <int D>
CONE_VERTEX<D>* RevolvedVertex(LIST_ITEM* item)
{
    // An unchecked cast: the lists given to these templates must hold nothing but vertices of the
    // same dimension.
    return static_cast<CONE_VERTEX<D>*>(item);
}

template <int D>
double RevolvedValue(const CONE_VERTEX<D>& v, const double* c)
{
    // Without weights the objective is the first coordinate, the model's size.
    if (!c)
        return v.apex.v[0];
    double s = 0;
    for (int k = 0; k < D; ++k)
        s += c[k] * v.apex.v[k];
    return s;
}

// Pivots the vertex's cone onto h and sets its value; false (vertex
// unchanged) when no edge reaches the boundary.
template <int D>
bool RevolvedPivot(CONE_VERTEX<D>& v, const HALF_SPACE_D<D>& h, const double* c)
{
    // The pivot runs on a copy, which is what keeps the vertex unchanged on failure.
    EDGE_CONE<D> cone;
    for (int i = 0; i < D; ++i)
        for (int k = 0; k < D; ++k)
            cone.edges[i][k] = v.edges[i].v[k];
    for (int k = 0; k < D; ++k)
        cone.apex[k] = v.apex.v[k];
    int pivoted;
    // In four dimensions the pivot takes no objective; in eight it is steered by c.
    if constexpr (D == 4)
        pivoted = pivotCone<4>(&cone, h);
    else
        pivoted = pivotConeToward<D>(&cone, h, c);
    if (!pivoted)
        return false;
    for (int i = 0; i < D; ++i)
        for (int k = 0; k < D; ++k)
            v.edges[i].v[k] = cone.edges[i][k];
    for (int k = 0; k < D; ++k)
        v.apex.v[k] = cone.apex[k];
    // The new value makes the vertex's old place in an ordered list wrong, so the callers insert
    // it again by value.
    v.value = RevolvedValue<D>(v, c);
    return true;
}

template <int D>
void RevolvedCut(VERTEX_LIST<D>& list, const HALF_SPACE_D<D>& h, double tolerance, const double* c)
{
    // Pivoted vertices wait in a second list, so the walk does not meet them again, and are merged
    // by value at the end.
    VERTEX_LIST<D> moved;
    for (LIST_ITEM* item = list.fPtr; item;) {
        // Fetched first, because the item may leave the list or be deleted below.
        LIST_ITEM* next = item->nextPtr;
        CONE_VERTEX<D>* v = RevolvedVertex<D>(item);
        // The cut goes to the whole list, not just to the first vertex; a vertex that meets h
        // within the tolerance keeps its place.
        if (h.valueAt(v->apex.v) > tolerance) {
            list.cPtr = item;
            // If no edge reaches the boundary, the whole cone lies on the forbidden side and holds
            // no solution, so the vertex is dropped.
            if (RevolvedPivot<D>(*v, h, c))
                moveCurrentByValue(list, moved);
            else
                list.deleteCurrent();
        }
        item = next;
    }
    mergeByValue(list, moved);
}

// The half-spaces describe a region to be left, and it is enough that one of them holds. A vertex
// inside is therefore replaced by up to count vertices, one for each half-space it could escape
// through: a piece of 6 planes turns one vertex into at most 6.
template <int D>
void RevolvedBranch(VERTEX_LIST<D>& list, int count, const HALF_SPACE_D<D>* h, double tolerance, const double* c)
{
    if (count < 1 || !h)
        return;
    VERTEX_LIST<D> made;
    for (LIST_ITEM* item = list.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        CONE_VERTEX<D>* v = RevolvedVertex<D>(item);
        // The least value decides: if even that is above the tolerance, the apex breaks all the
        // half-spaces and lies inside the region. At tolerance 0.1 the values 3, 1 and 0.5 branch,
        // while 3, 1 and -2 leave the vertex alone.
        double least = h[0].valueAt(v->apex.v);
        for (int j = 1; j < count; ++j)
            least = std::fmin(least, h[j].valueAt(v->apex.v));
        if (least > tolerance) {
            // The copies come first, because the pivot onto h[0] below changes the original they
            // are taken from.
            for (int j = 1; j < count; ++j) {
                auto* copy = new CONE_VERTEX<D>;
                for (int i = 0; i < D; ++i)
                    copy->edges[i] = v->edges[i];
                copy->apex = v->apex;
                if (RevolvedPivot<D>(*copy, h[j], c))
                    insertByValue(made, copy);
                else
                    delete copy;
            }
            list.cPtr = item;
            if (RevolvedPivot<D>(*v, h[0], c))
                moveCurrentByValue(list, made);
            else
                list.deleteCurrent();
        }
        item = next;
    }
    mergeByValue(list, made);
}

// The start cone covers the placements with no coordinate above the given apex. The value is
// computed last, since it reads the finished apex.
template <int D>
CONE_VERTEX<D>* RevolvedStartVertex(const double* apex, const double* c)
{
    auto* v = new CONE_VERTEX<D>;
    for (int i = 0; i < D; ++i) {
        for (int k = 0; k < D; ++k)
            v->edges[i].v[k] = 0;
        v->edges[i].v[i] = -1;
        v->apex.v[i] = apex[i];
    }
    v->value = RevolvedValue<D>(*v, c);
    return v;
}

template <int D>
void RevolvedTrim(VERTEX_LIST<D>& list, int32_t capacity)
{
    // Items go from the end opposite to the one step reads, so a full list loses its last-ranked
    // candidates, and the best placement may be among their descendants. A negative capacity
    // converts to a very large unsigned number and trims nothing; 0 empties the list.
    while (list.listSize > static_cast<uint32_t>(capacity))
        list.deleteItem(list.lPtr);
}

// The support value of a profile point against a rough plane, per unit
// size: q p + c h, q = sqrt(1 - c^2) and c the plane's cosine to the axis.
struct RevolvedPlaneTilt {
    double c, q;
    RevolvedPlaneTilt(const DEVORU& normal, const DEVORU& axis)
    {
        // Both directions must have unit length. With c = 0.6, q is 0.8, and a profile point of
        // radius 2 at height 5 gives 0.8 * 2 + 0.6 * 5 = 4.6, the reach along the normal of the
        // farthest point on its circle.
        c = normal | axis;
        // Rounding can take c * c above 1 when the normal is parallel to the axis; q is then 0
        // instead of the root of a negative number.
        q = 1 - c * c > 0 ? std::sqrt(1 - c * c) : 0;
    }
    double at(const double* point) const { return q * point[0] + c * point[1]; }
};

// The model point w = (P - C) / s in unit-size coordinates; a model of
// size 1e-12 or less is taken at its base point.
DEVORU RevolvedModelPoint(const double* overlap, const DEVORU& base, double size)
{
    // The negated test also catches a NaN size. The first entry of overlap is the depth; the point
    // starts at the second.
    if (!(size > 1e-12))
        return DEVORU(0, 0, 0);
    return (DEVORU(overlap[1], overlap[2], overlap[3]) - base) / size;
}

bool RevolvedProfileUsable(const REVOLVED_PROFILE* p)
{
    // At least one point is required, since the pair search reads the first point without looking
    // at the count. The lines may be missing if their count is 0.
    return p && p->pointCount > 0 && p->points && p->lineCount >= 0 && (p->lineCount == 0 || p->lines);
}

bool RevolvedInputUsable(const PLACEMENT_INPUT* in)
{
    if (!in || in->itemCount < 0 || !in->items)
        return false;
    // The array holds itemCount entries and then six more, the faces of the enclosing box.
    // PlacementScene reads the first plane of each face, so a missing one is refused here; an
    // ordinary entry may be null or empty and is skipped there.
    for (int f = 0; f < 6; ++f)
        if (!in->items[in->itemCount + f] || !in->items[in->itemCount + f][0])
            return false;
    return true;
}

}  // namespace

void cutVertexList(VERTEX_LIST<4>& list, const HALF_SPACE_D<4>& h, double tolerance)
{
    // Null weights: these lists are ranked by size alone.
    RevolvedCut<4>(list, h, tolerance, nullptr);
}

void branchVertexList(VERTEX_LIST<4>& list, int count, const HALF_SPACE_D<4>* h, double tolerance)
{
    RevolvedBranch<4>(list, count, h, tolerance, nullptr);
}

void cutVertexList(VERTEX_LIST<8>& list, const HALF_SPACE_D<8>& h, double tolerance, const double* c)
{
    RevolvedCut<8>(list, h, tolerance, c);
}

void branchVertexList(VERTEX_LIST<8>& list, int count, const HALF_SPACE_D<8>* h, double tolerance,
                      const double* c)
{
    RevolvedBranch<8>(list, count, h, tolerance, c);
}

PlacementScene::PlacementScene(const PLACEMENT_INPUT& input)
    : defectFlag(input.defectFlag), defectPoint(input.defectPoint), capacity(input.capacity),
      tolerance(input.tolerance), axis1(input.axis1), axis2(input.axis2), mainAxis(input.mainAxis),
      pairObjective(input.pairObjective)
{
    const int n = input.itemCount;
    for (int i = 0; i < n; ++i) {
        PLANE** item = input.items[i];
        if (!item || !item[0])
            continue;
        // A single plane is a half-space the models must keep to, which a cut can enforce; an item
        // of several planes is a convex obstacle and needs branching.
        if (!item[1])
            planes.push_back(item[0]);
        else
            pieces.push_back(item);
    }
    for (PLANE** p = input.extraPlanes; p && *p; ++p)
        planes.push_back(*p);
    // Faces 0, 2 and 4 give the box's upper limits as -d, faces 1, 3 and 5 its lower limits as d.
    // With d = -10 on face 0 and d = 2 on face 1 the box runs from x = 2 to x = 10, and ex is 8.
    auto face = [&](int f) { return input.items[n + f][0]->d; };
    corner = DEVORU(-face(0), -face(2), -face(4));
    const double ex = corner.x - face(1), ey = corner.y - face(3), ez = corner.z - face(5);
    // The depth searches start from halfExtent as their bound on the depth, the vertices from
    // diagonal as their bound on the size.
    halfExtent = std::fmax(ex, std::fmax(ey, ez)) * 0.5;
    diagonal = std::sqrt(ex * ex + ey * ey + ez * ez);
}

// ---- One model -------------------------------------------------------------------------------

RevolvedModelSearch::RevolvedModelSearch(const PLACEMENT_INPUT& input, const REVOLVED_PROFILE& profile)
    : scene_(input), profile_(profile),
      start_{scene_.halfExtent, scene_.corner.x, scene_.corner.y, scene_.corner.z}
{
    // The first apex joins the largest size considered to the box's upper corner; the cuts bring
    // both down from there.
    const double apex[4] = {scene_.diagonal, scene_.corner.x, scene_.corner.y, scene_.corner.z};
    list_.addLast(RevolvedStartVertex<4>(apex, nullptr));
}

int RevolvedModelSearch::step()
{
    // Cuts and branches can delete the last vertex; that shows here, on the next call, as no
    // solution.
    if (!list_.fPtr)
        return 1;
    // This reference points into the list, so it must not be read once the list has been cut or
    // branched.
    const CONE_VERTEX<4>& v = *list_.first();
    const double s = v.apex.v[0];
    const DEVORU base(v.apex.v[1], v.apex.v[2], v.apex.v[3]);
    const DEVORU& axis = scene_.mainAxis;
    const double tolerance = scene_.tolerance;

    double best = 0;
    HALF_SPACE_D<4> cut{};
    for (const PLANE* plane : scene_.planes) {
        const RevolvedPlaneTilt tilt(plane->normal, axis);
        const double offset = (plane->normal | base) + plane->d;
        for (int k = 0; k < profile_.pointCount; ++k) {
            const double coefficient = tilt.at(profile_.points + 2 * k);
            // This is the plane's value at the farthest point of the profile circle. With the axis
            // fixed it is linear in size and base, so the cut is exact and needs no tangent.
            const double value = s * coefficient + offset;
            if (value > best) {
                best = value;
                cut = {{coefficient, plane->normal.x, plane->normal.y, plane->normal.z}, plane->d};
            }
        }
    }
    if (best > tolerance) {
        // One step cuts just the worst plane; the others are tested again at the new apex on the
        // next call.
        cutVertexList(list_, cut, tolerance);
        return 2;
    }
    if (scene_.pieces.empty())
        return 0;

    const double sizeBase[4] = {s, base.x, base.y, base.z};
    // depth is not reset between pieces: its first entry is the depth to beat, so shallower
    // overlaps are pruned, and an unchanged depth fails the comparison below.
    double depth[4] = {0, 0, 0, 0}, deepest[4] = {0, 0, 0, 0};
    const PLANE* const* piece = nullptr;
    for (const PLANE* const* candidate : scene_.pieces) {
        pieceDepthInRevolved(start_, sizeBase, axis, profile_.lineCount, profile_.lines, candidate, 1e-5, depth);
        if (depth[0] > deepest[0]) {
            for (int k = 0; k < 4; ++k)
                deepest[k] = depth[k];
            piece = candidate;
        }
    }
    if (!piece || deepest[0] <= tolerance)
        return 0;

    // The model carries w along as it moves and scales, so it overlaps the piece while B + s w
    // lies inside. With w = (0, 0, 2), s = 3 and the base at 0, the plane z - 5 has the value 3 *
    // 2 - 5 = 1, from the coefficients (2; 0, 0, 1) and the offset -5.
    const DEVORU w = RevolvedModelPoint(deepest, base, s);
    std::vector<HALF_SPACE_D<4>> region;
    double top = 0;
    for (const PLANE* const* p = piece; *p; ++p) {
        const DEVORU& n = (*p)->normal;
        region.push_back({{n | w, n.x, n.y, n.z}, (*p)->d});
        top = std::fmax(top, region.back().valueAt(v.apex.v));
    }
    if (top <= tolerance)
        return 0;
    branchVertexList(list_, static_cast<int>(region.size()), region.data(), tolerance);
    // Branching can lengthen the list and a cut cannot, so the capacity is enforced here and not
    // after cuts.
    RevolvedTrim<4>(list_, scene_.capacity);
    return 2;
}

int RevolvedModelSearch::writeSolution(void* out)
{
    if (!list_.fPtr || !out)
        return 0;
    auto* record = static_cast<MODEL_PLACEMENT_OUT*>(out);
    const double* a = list_.first()->apex.v;
    // The conform is optional. Coordinate 0 of the apex becomes its scale, 1 to 3 its position,
    // and the scene's axes its rotation.
    if (record->conform) {
        SPIN spin;
        spin.setAxes(scene_.axis1, scene_.axis2, scene_.mainAxis);
        *record->conform = CONFORM(spin, DEVORU(a[1], a[2], a[3]), a[0]);
    }
    for (int k = 0; k < 4; ++k)
        record->extra[k] = 0;
    return 1;
}

RevolvedModelSearch* makeRevolvedModelSearch(const PLACEMENT_INPUT* input, const REVOLVED_PROFILE* profile)
{
    if (!RevolvedInputUsable(input) || !RevolvedProfileUsable(profile))
        return nullptr;
    // The constructor fills vectors and allocates the first vertex, so memory can run out inside
    // it too; the caller gets null instead of an exception.
    try {
        return new RevolvedModelSearch(*input, *profile);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// ---- Two models ------------------------------------------------------------------------------

RevolvedPairSearch::RevolvedPairSearch(const PLACEMENT_INPUT& input, const REVOLVED_PROFILE& first,
                                       const REVOLVED_PROFILE& second)
    : scene_(input), c_{}, start_{scene_.halfExtent, scene_.corner.x, scene_.corner.y, scene_.corner.z},
      profiles_{first, second}
{
    // The gap comes first, then the weights of the two sizes, which stand at indices 0 and 4 of
    // the eight variables; the base points weigh nothing. The weights must be set before the start
    // vertex is made, as its value is computed from them.
    const double* objective = scene_.pairObjective;
    gap_ = objective[0];
    c_[0] = objective[1];
    c_[4] = objective[2];
    const double apex[8] = {scene_.diagonal, scene_.corner.x, scene_.corner.y, scene_.corner.z,
                            scene_.diagonal, scene_.corner.x, scene_.corner.y, scene_.corner.z};
    list_.addLast(RevolvedStartVertex<8>(apex, c_));
}

int RevolvedPairSearch::step()
{
    if (!list_.fPtr)
        return 1;
    const CONE_VERTEX<8>& v = *list_.first();
    const double* a = v.apex.v;
    const double size[2] = {a[0], a[4]};
    const DEVORU base[2] = {DEVORU(a[1], a[2], a[3]), DEVORU(a[5], a[6], a[7])};
    const DEVORU& axis = scene_.mainAxis;
    const double tolerance = scene_.tolerance;

    // The first profile points' levels: model 1's at least the gap above
    // model 2's.
    const double q1 = profiles_[0].points[1], q2 = profiles_[1].points[1];
    // Positive when the second model's first point stands too high. With q1 = 0, q2 = 4, a second
    // size of 2, base levels of 10 and 1 and a gap of 3, this is 8 + 1 - 0 - 10 + 3 = 2: the pair
    // is 2 too close.
    double best = q2 * size[1] + (axis | base[1]) - q1 * size[0] - (axis | base[0]) + gap_;
    HALF_SPACE_D<8> cut{{-q1, -axis.x, -axis.y, -axis.z, q2, axis.x, axis.y, axis.z}, gap_};
    for (const PLANE* plane : scene_.planes) {
        const RevolvedPlaneTilt tilt(plane->normal, axis);
        const int most = std::max(profiles_[0].pointCount, profiles_[1].pointCount);
        for (int k = 0; k < most; ++k)
            for (int m = 0; m < 2; ++m) {
                // The profiles may differ in length; the shorter one sits out the rest of the
                // loop.
                if (k >= profiles_[m].pointCount)
                    continue;
                const double coefficient = tilt.at(profiles_[m].points + 2 * k);
                const double value = size[m] * coefficient + (plane->normal | base[m]) + plane->d;
                if (value > best) {
                    best = value;
                    // Cleared first, because the previous cut may concern the gap or the other
                    // model, and leftover coefficients would mix the two.
                    cut = HALF_SPACE_D<8>{};
                    cut.a[4 * m] = coefficient;
                    cut.a[4 * m + 1] = plane->normal.x;
                    cut.a[4 * m + 2] = plane->normal.y;
                    cut.a[4 * m + 3] = plane->normal.z;
                    cut.b = plane->d;
                }
            }
    }
    if (best > tolerance) {
        cutVertexList(list_, cut, tolerance, c_);
        return 2;
    }
    if (scene_.pieces.empty())
        return 0;

    // One record is carried over both models and the whole list of pieces, so a step branches on
    // the deepest overlap of the pair.
    double depth[4] = {0, 0, 0, 0}, deepest[4] = {0, 0, 0, 0};
    const PLANE* const* piece = nullptr;
    int model = 0;
    for (const PLANE* const* candidate : scene_.pieces)
        for (int m = 0; m < 2; ++m) {
            const double sizeBase[4] = {size[m], base[m].x, base[m].y, base[m].z};
            pieceDepthInRevolved(start_, sizeBase, axis, profiles_[m].lineCount, profiles_[m].lines, candidate, 1e-5,
                                 depth);
            if (depth[0] > deepest[0]) {
                for (int k = 0; k < 4; ++k)
                    deepest[k] = depth[k];
                piece = candidate;
                model = m;
            }
        }
    if (!piece || deepest[0] <= tolerance)
        return 0;

    const DEVORU w = RevolvedModelPoint(deepest, base[model], size[model]);
    std::vector<HALF_SPACE_D<8>> region;
    double top = 0;
    for (const PLANE* const* p = piece; *p; ++p) {
        const DEVORU& n = (*p)->normal;
        // The other model's coefficients stay 0, so the branches resolve this overlap by changing
        // this model alone.
        HALF_SPACE_D<8> h{};
        h.a[4 * model] = n | w;
        h.a[4 * model + 1] = n.x;
        h.a[4 * model + 2] = n.y;
        h.a[4 * model + 3] = n.z;
        h.b = (*p)->d;
        region.push_back(h);
        top = std::fmax(top, h.valueAt(a));
    }
    if (!(top > tolerance))
        return 0;
    branchVertexList(list_, static_cast<int>(region.size()), region.data(), tolerance, c_);
    RevolvedTrim<8>(list_, scene_.capacity);
    return 2;
}

int RevolvedPairSearch::writeSolutions(void* out1, void* out2)
{
    if (!list_.fPtr)
        return 0;
    double* a = list_.first()->apex.v;
    SPIN spin;
    spin.setAxes(scene_.axis1, scene_.axis2, scene_.mainAxis);
    void* outs[2] = {out1, out2};
    for (int m = 0; m < 2; ++m) {
        // The floor keeps a scale of 0 or less out of the conform; it is written into the vertex
        // itself, not into a copy.
        if (a[4 * m] < 1e-10)
            a[4 * m] = 1e-10;
        auto* record = static_cast<MODEL_PLACEMENT_OUT*>(outs[m]);
        // Either output may be null; the other is still written, and the answer stays 1.
        if (!record)
            continue;
        record->status = 0;
        if (record->conform)
            *record->conform = CONFORM(spin, DEVORU(a[4 * m + 1], a[4 * m + 2], a[4 * m + 3]), a[4 * m]);
        for (double& x : record->extra)
            x = 0;
    }
    return 1;
}

RevolvedPairSearch* makeRevolvedPairSearch(const PLACEMENT_INPUT* input, const REVOLVED_PROFILE* first,
                                           const REVOLVED_PROFILE* second)
{
    // The objective is required here, unlike for one model, because the constructor reads three
    // numbers from it.
    if (!RevolvedInputUsable(input) || !input->pairObjective || !RevolvedProfileUsable(first) ||
        !RevolvedProfileUsable(second))
        return nullptr;
    try {
        return new RevolvedPairSearch(*input, *first, *second);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
