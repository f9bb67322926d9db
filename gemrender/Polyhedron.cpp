/*
 * Derives planes, bones and volume from the side loops of a polyhedron and moves the geometry to
 * and from an archive. The loops are the primary data: computeSidePlanes and makeBones work from
 * them, and volume needs both the loops and up-to-date planes. After vertices move, the planes
 * have to be computed again before volume is asked for. Writing leaves the planes out, so reading
 * computes them afresh unless the record is of the older form that carries them.
 */
#include "gemrender/Polyhedron.h"

#include "gemrender/Archive.h"
#include "gemrender/support/RecordFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gemrender {

namespace {

// 65535 is the largest count that the 16-bit fields of the record can hold.
int clampCount(int n) { return std::clamp(n, 0, 65535); }

}  // namespace

POLYHEDRON::POLYHEDRON(int v, int b, int s)
{
    vertices.assign(clampCount(v), DEVORU(0, 0, 0));
    bones.assign(clampCount(b), PolyBone{0, 0, 0, 0});
    sides.resize(clampCount(s));
    for (PolySide& side : sides)
        side.plane = PLANE(DEVORU(0, 0, 0), 0);
}

void POLYHEDRON::copyTo(POLYHEDRON& target) const
{
    if (&target == this)
        return;
    target.vertices = vertices;
    target.bones = bones;
    target.sides = sides;
}

PLANE ComputeSidePlane(const std::vector<DEVORU>& v, const uint16_t* loop, int n)
{
    // An empty loop arrives here with n = -1 from computeSidePlanes and gets a fixed plane, so
    // loop[0] is not read.
    if (n <= 0)
        return PLANE(DEVORU(1, 0, 0), 0);
    DEVORU c(0, 0, 0);
    for (int k = 0; k < n; ++k)
        c = c + v[loop[k]];
    c = c / n;
    const DEVORU p0 = v[loop[0]];
    DEVORU N(0, 0, 0);
    // Sums the cross products of a triangle fan around p0, which gives a vector of twice the area
    // along the normal. For the unit square at z = 1, counter-clockwise from above, the two
    // triangles give (0, 0, 2); the normal is (0, 0, 1) and, with the centroid at z = 1, d is -1.
    for (int k = 1; k + 1 < n; ++k)
        N = N + ((v[loop[k]] - p0) & (v[loop[k + 1]] - p0));
    const double len = abs(N);
    DEVORU normal;
    if (len > 1e-16) {
        normal = N / len;
    } else {
        // With no usable area, any unit vector across the first edge serves. (-e.y, e.x, 0) is
        // perpendicular to e, but vanishes when e runs along z, hence the second choice;
        // coinciding points get the x axis.
        const DEVORU e = n > 1 ? v[loop[1]] - p0 : DEVORU(0, 0, 0);
        if (std::fabs(e.x) > 1e-8 || std::fabs(e.y) > 1e-8)
            normal = DEVORU(-e.y, e.x, 0);
        else if (std::fabs(e.z) > 1e-8)
            normal = DEVORU(-e.z, 0, e.x);
        else
            normal = DEVORU(1, 0, 0);
        normal = normal / abs(normal);
    }
    return PLANE(normal, -(normal | c));
}

int POLYHEDRON::computeSidePlanes()
{
    for (PolySide& s : sides)
        s.plane = ComputeSidePlane(vertices, s.loop.data(), int(s.loop.size()) - 1);
    return SideCount();
}

int POLYHEDRON::makeBones()
{
    // The present size is the limit, and a successful call shrinks the array to the bones made, so
    // a later call has only that many to fill.
    const size_t capacity = bones.size();
    std::vector<PolyBone> made;
    made.reserve(capacity);
    for (size_t j = 0; j < sides.size(); ++j) {
        const std::vector<uint16_t>& loop = sides[j].loop;
        for (size_t k = 0; k + 1 < loop.size(); ++k) {
            const uint16_t a = loop[k], b = loop[k + 1];
            // Neighbouring sides run along a shared edge in opposite directions, so both orders
            // count as the same bone. A cube's 24 loop edges thus give 12 bones.
            auto found = std::find_if(made.rbegin(), made.rend(), [a, b](const PolyBone& bone) {
                return (bone.first == a && bone.second == b) || (bone.first == b && bone.second == a);
            });
            if (found != made.rend()) {
                // Equal side numbers mean that no second side has been found yet. Once they
                // differ, further sides on this edge change nothing.
                if (found->firstSide == found->secondSide)
                    found->secondSide = uint16_t(j);
                continue;
            }
            if (made.size() >= capacity)
                return -1;
            made.push_back({a, b, uint16_t(j), uint16_t(j)});
        }
    }
    bones = std::move(made);
    return BoneCount();
}

double POLYHEDRON::volume() const
{
    double sum = 0;
    for (const PolySide& s : sides) {
        const std::vector<uint16_t>& loop = s.loop;
        if (loop.size() < 3 || loop[1] == loop[0])
            continue;
        const DEVORU p0 = vertices[loop[0]];
        DEVORU area(0, 0, 0);
        for (size_t k = 1; k + 1 < loop.size(); ++k)
            area = area + ((vertices[loop[k]] - p0) & (vertices[loop[k + 1]] - p0));
        // Adds six times the signed volume of the cone from the origin to this side: -d is the
        // plane's distance and the dot product is twice the area. For a unit cube with a corner at
        // the origin, three sides add 2 each and the others 0, so 6 / 6 gives 1.
        sum += -s.plane.d * (s.plane.normal | area);
    }
    return sum / 6;
}

void POLYHEDRON::write(Archive& a) const
{
    std::string out;
    putU16(out, uint16_t(VertexCount()));
    putU16(out, uint16_t(BoneCount()));
    putU16(out, uint16_t(SideCount()));
    for (const DEVORU& v : vertices) {
        putF64(out, v.x);
        putF64(out, v.y);
        putF64(out, v.z);
    }
    for (const PolyBone& b : bones) {
        putU16(out, b.first);
        putU16(out, b.second);
        putU16(out, b.firstSide);
        putU16(out, b.secondSide);
    }
    if (!sides.empty()) {
        putU32(out, 0);
        for (const PolySide& s : sides) {
            // The length counts the closing index, though that index is not written: a square side
            // stores 5 and then four indices.
            putU16(out, uint16_t(s.loop.size()));
            for (size_t k = 0; k + 1 < s.loop.size(); ++k)
                putU16(out, s.loop[k]);
        }
    }
    out += "POL1";
    a.Write(out);
}

bool POLYHEDRON::read(Archive& a, std::string& error)
{
    FieldReader in(a);
    uint16_t nv, nb, ns;
    if (!in.u16(nv) || !in.u16(nb) || !in.u16(ns)) {
        error = "polyhedron record: counts cut short";
        return false;
    }
    // This one check covers the 24 bytes of each vertex and the 8 of each bone, so the reads below
    // need none of their own.
    if (in.left() < size_t(nv) * 24 + size_t(nb) * 8) {
        error = "polyhedron record: fewer bytes than its vertices and bones need";
        return false;
    }
    // Everything is read into a local object and moved over at the end, so a failure leaves this
    // polyhedron as it was.
    POLYHEDRON p(nv, nb, ns);
    for (DEVORU& v : p.vertices)
        in.f64(v.x), in.f64(v.y), in.f64(v.z);
    for (PolyBone& b : p.bones) {
        in.u16(b.first), in.u16(b.second), in.u16(b.firstSide), in.u16(b.secondSide);
        if (b.first >= nv || b.second >= nv || (ns > 0 && (b.firstSide >= ns || b.secondSide >= ns))) {
            error = "polyhedron record: a bone refers to a missing vertex or side";
            return false;
        }
    }
    auto badLoop = [&] {
        error = "polyhedron record: a side loop is cut short or refers to a missing vertex";
        return false;
    };
    auto goodIndices = [nv](const std::vector<uint16_t>& loop) {
        return std::all_of(loop.begin(), loop.end(), [nv](uint16_t i) { return i < nv; });
    };
    bool storedPlanes = false;
    if (ns > 0) {
        uint32_t form;
        if (!in.u32(form))
            return badLoop();
        // A zero word marks the form that write produces; any other value is the first word of the
        // first raw side record.
        if (form == 0) {
            for (PolySide& s : p.sides) {
                uint16_t n;
                if (!in.u16(n) || n < 2 || in.left() < size_t(n - 1) * 2)
                    return badLoop();
                s.loop.resize(n);
                for (int k = 0; k + 1 < n; ++k)
                    in.u16(s.loop[k]);
                s.loop[n - 1] = s.loop[0];
                if (!goodIndices(s.loop))
                    return badLoop();
            }
        } else {
            // Older form: raw side records with stored planes, then the
            // loops with 32-bit lengths and their closing index.
            if (in.left() < size_t(ns) * 36 - 4)
                return badLoop();
            // Each raw record has 36 bytes, a word and four doubles. The first word was already
            // taken as form, hence the 4 bytes less above and no read for j = 0.
            for (size_t j = 0; j < p.sides.size(); ++j) {
                uint32_t slot;
                if (j > 0)
                    in.u32(slot);
                PLANE& q = p.sides[j].plane;
                in.f64(q.normal.x), in.f64(q.normal.y), in.f64(q.normal.z), in.f64(q.d);
            }
            for (PolySide& s : p.sides) {
                uint32_t n;
                // The length is checked against the bytes left before resize, so a huge count
                // cannot cause a huge allocation.
                if (!in.u32(n) || n < 1 || in.left() < size_t(n) * 2)
                    return badLoop();
                s.loop.resize(n);
                for (uint16_t& i : s.loop)
                    in.u16(i);
                if (!goodIndices(s.loop))
                    return badLoop();
            }
            storedPlanes = true;
        }
    }
    if (!storedPlanes) {
        char tag[4];
        if (!in.bytes(tag, 4)) {
            error = "polyhedron record: the closing tag is missing";
            return false;
        }
        p.computeSidePlanes();
    }
    vertices = std::move(p.vertices);
    bones = std::move(p.bones);
    sides = std::move(p.sides);
    return true;
}

}  // namespace gemrender
