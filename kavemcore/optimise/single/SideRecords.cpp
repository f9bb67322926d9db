/*
 * Turns a polyhedron's sides into lists of plane pointers. A side starts from its own plane, sides
 * that meet at an inward edge are joined into one excluded region, and a region is then narrowed
 * by nearby planes or dropped if it is thin or reaches too far into the body. Six box entries with
 * planes of their own follow. A provider object installed at load runs the build and the free for
 * the polyhedron's face data. Building frees the slot first, so the slot must hold null or an
 * array built here.
 */
#include "optimise/single/SideRecords.h"

#include "Geometry/polyhedron/PolyhedronConvexity.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A vertex value counts as "0 or more" down to this rounding noise.
constexpr double kSideRecordNoise = 1e-9;

SIDE_ENTRY SideEntryOf(const std::vector<PLANE*>& planes)
{
    // The extra element holds the null that ends the list. The planes are shared, not copied, so
    // deleting the list leaves them alone.
    auto* entry = new PLANE*[planes.size() + 1];
    std::copy(planes.begin(), planes.end(), entry);
    entry[planes.size()] = nullptr;
    return entry;
}

// The part of the segment a..b where every plane value is 0 or more, as
// parameters [t0, t1]; false when nothing remains.
bool SideRecordClip(const std::vector<PLANE*>& planes, const DEVORU& a, const DEVORU& b, double& t0, double& t1)
{
    // A plane value is linear along the segment, so va / (va - vb) is where it crosses 0: va = -1
    // and vb = 3 give 0.25, and t0 rises to it. A segment that just touches the region ends with
    // t0 equal to t1 and still counts.
    t0 = 0.0;
    t1 = 1.0;
    for (const PLANE* p : planes) {
        const double va = (p->normal | a) + p->d;
        const double vb = (p->normal | b) + p->d;
        if (va < 0 && vb < 0)
            return false;
        if (va < 0)
            t0 = std::max(t0, va / (va - vb));
        else if (vb < 0)
            t1 = std::min(t1, va / (va - vb));
        if (t0 > t1)
            return false;
    }
    return true;
}

bool SideRecordAllOutside(const PLANE& plane, const std::vector<int>& vertexSet, const DEVORU* vertices)
{
    for (int v : vertexSet)
        if ((plane.normal | vertices[v]) + plane.d < -kSideRecordNoise)
            return false;
    return true;
}

class EngineSideProvider final : public FACE_DATA_PROVIDER {
public:
    void make(void** data, POLYHEDRON* polyhedron) override { BuildSideRecords(data, polyhedron); }
    void release(FACE_DATA_RECORD* record, POLYHEDRON* polyhedron) override
    {
        FreeSideRecords(&record->data, polyhedron);
    }
};

EngineSideProvider gEngineSideProvider;

// The provider is defined above its installer, so it exists before it is registered and outlives
// the withdrawal at unload.
struct EngineSideProviderInstaller {
    EngineSideProviderInstaller() { SetFaceDataProvider(&gEngineSideProvider, true); }
    ~EngineSideProviderInstaller() { SetFaceDataProvider(nullptr); }
};
const EngineSideProviderInstaller gEngineSideProviderInstaller;

}  // namespace

FACE_DATA_PROVIDER* EngineSideRecordProvider()
{
    return &gEngineSideProvider;
}

// The tolerance grows with the cube root of the volume, as a length does, and the branches meet at
// c = 3. A volume of 100 gives c = 1.76 and 0.02; a volume of 1365.5 gives c = 24, a cube root of
// 2 and so 0.04.
double SideRecordTolerance(double volume)
{
    const double c = 0.0175762 * volume;
    return c < 3 ? 0.02 : 0.02 * std::cbrt(c / 3);
}

void BuildSideRecords(void** slot, POLYHEDRON* p)
{
    FreeSideRecords(slot, p);
    const int n = p->sideCount;
    std::vector<std::vector<PLANE*>> entries(n);
    std::vector<std::vector<int>> vertexSets(n);
    std::vector<char> present(n, 1);
    for (int i = 0; i < n; ++i) {
        entries[i].push_back(&p->sides[i].plane);
        const uint16_t* loop = p->sides[i].loop;
        const int length = loop ? SideLoopLength(loop) : 0;
        for (int k = 0; k + 1 < length; ++k)
            if (std::find(vertexSets[i].begin(), vertexSets[i].end(), loop[k]) == vertexSets[i].end())
                vertexSets[i].push_back(loop[k]);
    }

    // Flags start at 1, so an edge joins its two sides only if the convexity test sets its flag to
    // 0.
    std::vector<uint8_t> flags(p->boneCount > 0 ? p->boneCount : 1, 1);
    if (p->boneCount > 0)
        IsPolyhedronConvex(*p, flags.data());
    std::vector<std::pair<int, int>> pairs;
    for (int b = 0; b < p->boneCount; ++b)
        if (flags[b] == 0)
            pairs.emplace_back(p->bones[b].firstSide, p->bones[b].secondSide);

    // Side b is absorbed by a, and later pairs that name b are renamed to a. Pairs (0,1) and (1,2)
    // thus end as one region in entry 0; a further pair (0,2) becomes (0,0) and is skipped.
    for (size_t k = 0; k < pairs.size(); ++k) {
        const int a = pairs[k].first, b = pairs[k].second;
        if (a == b || a >= n || b >= n)
            continue;
        entries[a].insert(entries[a].end(), entries[b].begin(), entries[b].end());
        entries[b].clear();
        present[b] = 0;
        for (int v : vertexSets[b])
            if (std::find(vertexSets[a].begin(), vertexSets[a].end(), v) == vertexSets[a].end())
                vertexSets[a].push_back(v);
        for (size_t m = k + 1; m < pairs.size(); ++m) {
            if (pairs[m].first == b)
                pairs[m].first = a;
            if (pairs[m].second == b)
                pairs[m].second = a;
        }
    }

    if (!pairs.empty()) {
        const double d = SideRecordTolerance(p->volume());
        for (int i = 0; i < n; ++i) {
            if (!present[i])
                continue;
            std::vector<PLANE*>& planes = entries[i];
            for (int b = 0; b < p->boneCount; ++b) {
                const POLY_BONE& bone = p->bones[b];
                const DEVORU& v1 = p->vertices[bone.first];
                const DEVORU& v2 = p->vertices[bone.second];
                double t0, t1;
                if (!SideRecordClip(planes, v1, v2, t0, t1))
                    continue;
                // The midpoint of the remaining piece must lie at least 0.001 inside, so edges
                // that merely run along the region's boundary do not narrow it.
                const DEVORU m = v1 + (v2 - v1) * (0.5 * (t0 + t1));
                bool through = true;
                for (const PLANE* plane : planes)
                    if ((plane->normal | m) + plane->d < 0.001)
                        through = false;
                if (!through)
                    continue;
                // A side plane may narrow the region only if it keeps the vertices of the joined
                // sides. The list grows inside the loop, so later edges are tested against the
                // narrowed region.
                if (SideRecordAllOutside(p->sides[bone.firstSide].plane, vertexSets[i], p->vertices))
                    planes.push_back(&p->sides[bone.firstSide].plane);
                else if (SideRecordAllOutside(p->sides[bone.secondSide].plane, vertexSets[i], p->vertices))
                    planes.push_back(&p->sides[bone.secondSide].plane);
            }
            // For opposite normals the sum of the two constants is the gap between the planes: x
            // >= 1 and x <= 1.01 give -1 + 1.01 = 0.01, which is under 0.02, so that slab is
            // dropped.
            for (size_t k = 0; k < planes.size() && present[i]; ++k)
                for (size_t m = k + 1; m < planes.size(); ++m)
                    if ((planes[k]->normal | planes[m]->normal) < -0.999 && std::fabs(planes[k]->d + planes[m]->d) < d) {
                        present[i] = 0;
                        break;
                    }
        }
        for (int i = 0; i < n; ++i) {
            if (!present[i])
                continue;
            double h = 0.0;
            // The least plane value is a vertex's depth in the region. A region that holds a
            // vertex of the body deeper than 3 d is dropped.
            for (int v = 0; v < p->vertexCount; ++v) {
                double least = 1e300;
                for (const PLANE* plane : entries[i])
                    least = std::min(least, (plane->normal | p->vertices[v]) + plane->d);
                h = std::max(h, least);
            }
            if (h > 3 * d)
                present[i] = 0;
        }
    }

    // The word before the array keeps n, so that the array is freed as it
    // was built whatever the polyhedron became since.
    auto* block = new SIDE_ENTRY[n + 7];
    block[0] = reinterpret_cast<SIDE_ENTRY>(static_cast<intptr_t>(n));
    SIDE_ENTRY* array = block + 1;
    for (int i = 0; i < n; ++i)
        array[i] = present[i] ? SideEntryOf(entries[i]) : nullptr;
    DEVORU low(0, 0, 0), high(0, 0, 0);
    for (int v = 0; v < p->vertexCount; ++v) {
        const DEVORU& q = p->vertices[v];
        low = v == 0 ? q : DEVORU(std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z));
        high = v == 0 ? q : DEVORU(std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z));
    }
    const PLANE box[6] = {PLANE(DEVORU(1, 0, 0), -high.x), PLANE(DEVORU(-1, 0, 0), low.x),
                          PLANE(DEVORU(0, 1, 0), -high.y), PLANE(DEVORU(0, -1, 0), low.y),
                          PLANE(DEVORU(0, 0, 1), -high.z), PLANE(DEVORU(0, 0, -1), low.z)};
    // These planes are allocated here and belong to the array, unlike those of the first n
    // entries.
    for (int k = 0; k < 6; ++k)
        array[n + k] = SideEntryOf({new PLANE(box[k])});
    *slot = array;
}

void FreeSideRecords(void** slot, POLYHEDRON*)
{
    auto* array = static_cast<SIDE_ENTRY*>(*slot);
    if (!array)
        return;
    // The slot points one element past the start of the allocation, so step back to reach the
    // stored count and the address that delete[] needs.
    SIDE_ENTRY* block = array - 1;
    const int n = static_cast<int>(reinterpret_cast<intptr_t>(block[0]));
    for (int i = 0; i < n; ++i)
        delete[] array[i];
    for (int k = 0; k < 6; ++k) {
        if (array[n + k]) {
            delete array[n + k][0];
            delete[] array[n + k];
        }
    }
    delete[] block;
    *slot = nullptr;
}
