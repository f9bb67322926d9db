#include "optimise/SolutionRanking.h"

#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "document/DiamondStorage.h"
#include "glue_vc/PtrArray.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kReferenceSize = 6.0;
constexpr double kThreshold = (0.01 * kReferenceSize) * (0.01 * kReferenceSize);

struct Entry {
    std::unique_ptr<POLYHEDRON> shape;  // null when the storage has no model
    double price = 0;
    double mass = 0;
    DIAMOND_STORAGE* candidate = nullptr;  // null once decided
    double distance = kThreshold + 1;
};

// The storage's model at the reference size, placed.
std::unique_ptr<POLYHEDRON> ReferenceShape(const DIAMOND_STORAGE& storage)
{
    if (!storage.model)
        return nullptr;
    std::unique_ptr<DIAMOND_PRICE> clone(storage.model->cloneSelf());
    if (!clone)
        return nullptr;
    double size = kReferenceSize;
    if (!clone->getValue(1, &size) || !(size > 0))
        size = kReferenceSize;
    const double factor = kReferenceSize / size;
    if (std::fabs(kReferenceSize - size) > 1e-8)
        clone->scale(factor);
    auto shape = std::make_unique<POLYHEDRON>();
    clone->copyTo(*shape);
    const CONFORM place(storage.placement.spin, storage.placement.shift * factor, 1.0);
    for (int i = 0; i < shape->vertexCount; ++i)
        shape->vertices[i] = place(shape->vertices[i]);
    shape->computeSidePlanes();
    shape->dropGeometryCaches();
    return shape;
}

// The largest squared distance from a vertex of `from` to the surface of
// `to`, stopping once it reaches the threshold; vertices without an answer
// are skipped.
double FarthestVertex(const POLYHEDRON& from, const POLYHEDRON& to)
{
    double largest = 0;
    for (int i = 0; i < from.vertexCount && largest < kThreshold; ++i) {
        double distance = 0;
        int index = 0;
        if (!NearestPolyhedronFeature(&to, from.vertices[i], &distance, &index))
            continue;
        largest = std::max(largest, std::fabs(distance));
    }
    return largest;
}

}  // namespace

int SelectDistinctDiamonds(PtrArray& diamonds)
{
    const int n = diamonds.getCount();
    if (n < 2)
        return n;
    std::vector<Entry> entries(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto* storage = static_cast<DIAMOND_STORAGE*>(diamonds.get(i));
        Entry& e = entries[static_cast<size_t>(i)];
        e.candidate = storage;
        if (!storage)
            continue;
        e.shape = ReferenceShape(*storage);
        e.price = storage->price;
        e.mass = storage->mass;
    }
    diamonds.clear();

    int kept = 0;
    for (;;) {
        Entry* best = nullptr;
        for (Entry& e : entries)
            if (e.candidate && (!best || e.price > best->price))
                best = &e;
        if (!best)
            break;
        if (best->distance > kThreshold) {
            diamonds.add(best->candidate);
            ++kept;
            for (Entry& e : entries) {
                if (!e.candidate || &e == best || !e.shape || !best->shape)
                    continue;
                double c = FarthestVertex(*best->shape, *e.shape);
                if (c < kThreshold)
                    c = std::max(c, FarthestVertex(*e.shape, *best->shape));
                e.distance = std::min(e.distance, c);
            }
        }
        best->candidate = nullptr;
    }
    return kept;
}
