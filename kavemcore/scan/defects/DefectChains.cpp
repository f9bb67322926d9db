/*
 * Grows chains of links over a set of photo blocks and measures links, areas and bodies for the
 * finder. extendInto turns one chain into longer candidates, each with one more block and one of
 * that block's links, while the defect stays the parent's until the caller combines the areas. The
 * measures rest on projecting vertices on directions: ProjectExtents gives the extents,
 * PrismWidthAcross makes a width of them for ChainSpread, and AreaMismatch compares them directly.
 */
#include "scan/defects/DefectChains.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/defects/DefectFinderObjects.h"

#include <cmath>

namespace {

void ChainsHold(PtrArray& list, COUNTED_OBJECT* object)
{
    // Null is appended too, so that blocks and links stay paired by index; ReleaseCountedList
    // skips it later.
    if (object)
        object->addRef();
    list.add(object);
}

const POLYHEDRON* ChainsPolyhedron(const DF_BODY* body)
{
    // A polyhedron without vertices counts as none, because ProjectExtents would leave the
    // caller's extents unset for it.
    return body && body->polyhedron && body->polyhedron->vertexCount > 0 ? body->polyhedron : nullptr;
}

}  // namespace

DF_CHAIN::~DF_CHAIN()
{
    if (defect)
        defect->release();
    ReleaseCountedList(blocks);
    ReleaseCountedList(links);
}

DF_CHAIN* DF_CHAIN::copy(const DF_CHAIN& other)
{
    auto* chain = new DF_CHAIN;
    chain->defect = other.defect;
    if (chain->defect)
        chain->defect->addRef();
    for (int i = 0; i < other.blocks.getCount(); ++i)
        ChainsHold(chain->blocks, static_cast<COUNTED_OBJECT*>(other.blocks.get(i)));
    for (int i = 0; i < other.links.getCount(); ++i)
        ChainsHold(chain->links, static_cast<COUNTED_OBJECT*>(other.links.get(i)));
    return chain;
}

void DF_CHAIN::extendInto(PtrArray& candidates, const DF_BLOCK_SET& set) const
{
    int start = 0;
    if (blocks.getCount() > 0) {
        // The last block is found by pointer and only blocks after it are tried. In a set A, B, C
        // a chain ending in B is extended with the links of C, not with those of A.
        const void* last = blocks.get(blocks.getCount() - 1);
        start = -1;
        for (int i = 0; i < set.blocks.getCount() && start < 0; ++i)
            if (set.blocks.get(i) == last)
                start = i + 1;
        if (start < 0)
            return;
    }
    for (int b = start; b < set.blocks.getCount(); ++b) {
        auto* block = static_cast<DF_PHOTO_BLOCK*>(set.blocks.get(b));
        if (!block)
            continue;
        for (int l = 0; l < block->links.getCount(); ++l) {
            DF_CHAIN* extension = copy(*this);
            // This reference belongs to candidates, since copy returns a chain with count 0.
            extension->addRef();
            ChainsHold(extension->blocks, block);
            ChainsHold(extension->links, static_cast<COUNTED_OBJECT*>(block->links.get(l)));
            candidates.add(extension);
        }
    }
}

void ProjectExtents(const POLYHEDRON& polyhedron, const DEVORU* directions, double* minima, double* maxima, int count)
{
    if (polyhedron.vertexCount <= 0)
        return;
    for (int k = 0; k < count; ++k) {
        minima[k] = maxima[k] = polyhedron.vertices[0] | directions[k];
        for (int i = 1; i < polyhedron.vertexCount; ++i) {
            const double d = polyhedron.vertices[i] | directions[k];
            if (d < minima[k])
                minima[k] = d;
            if (d > maxima[k])
                maxima[k] = d;
        }
    }
}

double PrismWidthAcross(const DF_AREA& area, const DEVORU& u, const DEVORU& w)
{
    // Takes from w its part along u. The negated test also catches the NaN that a zero u gives, so
    // e falls back to w there too.
    DEVORU e = w - ((u | w) / (u | u)) * u;
    if (!(std::sqrt(e | e) >= 1e-6))
        e = w;
    e = e / std::sqrt(e | e);
    const POLYHEDRON* polyhedron = ChainsPolyhedron(area.body);
    if (!polyhedron)
        return 0;
    double low = 0, high = 0;
    ProjectExtents(*polyhedron, &e, &low, &high, 1);
    return high - low;
}

double ChainSpread(const DF_DEFECT& link, const BASIS& placement)
{
    const int n = link.areas.getCount();
    const auto* a = static_cast<const DF_AREA*>(n > 0 ? link.areas.get(0) : nullptr);
    const auto* z = static_cast<const DF_AREA*>(n > 0 ? link.areas.get(n - 1) : nullptr);
    if (!a || !z || !a->body || !z->body)
        return 1e6;
    const double c = a->direction | z->direction;
    // Near-parallel directions would bring 1 - c * c close to 0. A link with a single area of unit
    // direction has c = 1 and ends here; 1e6 puts it last in an ascending sort.
    if (!(std::fabs(c) <= 0.999999))
        return 1e6;
    const DEVORU a1 = placement.spin(a->direction);
    const DEVORU z1 = placement.spin(z->direction);
    const double q = PrismWidthAcross(*a, a1, z1);
    const double p = PrismWidthAcross(*z, z1, a1);
    // Two strips of widths p and q cross at an angle with cosine c. With p = 3, q = 4 and c = 0
    // this gives 25, so the spread is 5.
    const double v = (p * (p + 2 * q * c) + q * q) / (1 - c * c);
    return v > 0 ? std::sqrt(v) : 0;
}

double AreaMismatch(const DF_DEFECT& defect, const DF_AREA& area)
{
    const POLYHEDRON* body = ChainsPolyhedron(defect.result);
    const POLYHEDRON* prism = ChainsPolyhedron(area.body);
    if (!body || !prism)
        return 1;
    const DEVORU& u = area.direction;
    const double length = std::sqrt(u | u);
    if (!(length > 0))
        return 1;
    // The axis after the one of u's largest component cannot be parallel to u, so o does not come
    // out as zero. For u = (0, 0, 1), i is 2 and the helper axis is x.
    const double components[3] = {u.x, u.y, u.z};
    int i = 0;
    if (std::fabs(u.y) > std::fabs(u.x))
        i = 1;
    if (std::fabs(u.z) > std::fabs(u.x) && std::fabs(u.z) > std::fabs(u.y))
        i = 2;
    double unit[3] = {0, 0, 0};
    unit[(i + 1) % 3] = components[i] > 0 ? 1 : components[i] < 0 ? -1 : 0;
    DEVORU o = u & DEVORU(unit[0], unit[1], unit[2]);
    o = o / std::sqrt(o | o);
    // Quarter turns of 45 degrees about u.
    const double s = std::sin(M_PI / 8) / length;
    // The rotation is built from the half angle, 22.5 degrees. Four directions are enough, as a
    // fourth turn would give o reversed and the same widths.
    SPIN turn;
    turn.w = std::cos(M_PI / 8);
    turn.x = s * u.x;
    turn.y = s * u.y;
    turn.z = s * u.z;
    DEVORU directions[4] = {o, o, o, o};
    for (int k = 1; k < 4; ++k)
        directions[k] = turn(directions[k - 1]);
    double a[4], A[4], b[4], B[4];
    ProjectExtents(*body, directions, a, A, 4);
    ProjectExtents(*prism, directions, b, B, 4);
    double sum = 0, mismatch = 0;
    for (int k = 0; k < 4; ++k) {
        const double width = (A[k] - a[k]) + (B[k] - b[k]);
        const double overlap = std::fmin(A[k], B[k]) - std::fmax(a[k], b[k]);
        sum += width;
        // A body over 0 to 4 and a prism over 1 to 3 have width 6 and overlap 2, which adds 2 to
        // mismatch; in all four directions that makes 2 / 6 = 0.33. Disjoint extents add their
        // full width, giving 1.
        mismatch += overlap > 0 ? width - 2 * overlap : width;
    }
    return sum >= 1e-6 ? mismatch / sum : 0;
}
