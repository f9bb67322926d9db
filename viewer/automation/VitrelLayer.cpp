/*
 * Makes the solid of a weight section in one of two ways: by cutting a thin slab out of the rough,
 * or by extruding one side of a polyhedron. Both replace section_, which the layer owns, and set
 * centre_ one normal length inward from the middle of the face. SetPlane must come before
 * BuildSection, and a later SetPlane drops the section until it is built again; BuildFromSide
 * needs no plane. CopyLayer clones the section, so two layers do not share one polyhedron.
 */
#include "viewer/automation/VitrelLayer.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/PolyhedronExports.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// The plane is only a placeholder: planeSet_ stays false, so BuildSection refuses until SetPlane
// is called.
CVitrelLayer::CVitrelLayer()
    : plane_(DEVORU(1, 0, 0), 0), transform_(getIdentitySpin(), DEVORU(0, 0, 0), 1.0)
{
}

CVitrelLayer::~CVitrelLayer()
{
    delete section_;
}

bool CVitrelLayer::SetPlane(const PLANE& plane)
{
    plane_ = plane;
    planeSet_ = true;
    // The section was cut for the previous plane and would no longer match.
    delete section_;
    section_ = nullptr;
    return true;
}

bool CVitrelLayer::SetWeight(double weight, double share)
{
    weight_ = weight;
    share_ = share;
    char text[64];
    // A weight of 1.25 gives "1.2500 ct"; the share does not enter the caption.
    std::snprintf(text, sizeof text, "%6.4f ct", weight);
    caption_ = text;
    return true;
}

bool SideInPlane(const PLANE& side, const PLANE& plane)
{
    // The dot product is near 1 only for normals facing the same way. A side facing the opposite
    // way gives -1 and fails, which is how BuildSection tells the slab's two faces apart.
    return std::fabs(side.d - plane.d) <= 1e-8 && std::fabs((side.normal | plane.normal) - 1.0) < 1e-8;
}

bool CVitrelLayer::BuildSection(const POLYHEDRON* rough)
{
    // This early exit keeps an existing section; past it the old one is dropped before the cut, so
    // a miss leaves none.
    if (!planeSet_ || !rough)
        return false;
    delete section_;
    section_ = nullptr;
    // The kept side is normal·x + d <= 0. For normal (0,0,1) and d = -2 the plane is z = 2; the
    // opposite one gets normal (0,0,-1) and d = 1.9, which is z = 1.9, so the slab spans 1.9 to 2.
    const PLANE opposite(-plane_.normal, -plane_.d - thickness_);
    const PLANE planes[2] = {plane_, opposite};
    POLYHEDRON* slab = IntersectPolyhedronDLL(*rough, planes, 2);
    if (!slab)
        return false;
    const POLY_SIDE* first = nullptr;
    const POLY_SIDE* second = nullptr;
    for (int j = 0; j < slab->sideCount && !(first && second); ++j) {
        if (!first && SideInPlane(slab->sides[j].plane, plane_))
            first = &slab->sides[j];
        else if (!second && SideInPlane(slab->sides[j].plane, opposite))
            second = &slab->sides[j];
    }
    if (!first || !second) {
        // The slab came from IntersectPolyhedronDLL, so it goes back through FreePolyhedronDLL,
        // unlike section_, which is made with new and deleted.
        FreePolyhedronDLL(slab);
        return false;
    }
    // A loop repeats its first corner at the end, so the corner count is one less than its length.
    const int n1 = SideLoopLength(first->loop) - 1;
    const int n2 = SideLoopLength(second->loop) - 1;
    // Two faces of four corners give 8 vertices and the loops 0,1,2,3,0 and 4,5,6,7,4. Corners are
    // copied per face and not shared.
    auto* section = new POLYHEDRON(n1 + n2, 0, 2);
    int at = 0;
    for (const POLY_SIDE* side : {first, second}) {
        const int n = SideLoopLength(side->loop) - 1;
        POLY_SIDE& target = section->sides[side == first ? 0 : 1];
        target.plane = side->plane;
        target.loop = new uint16_t[static_cast<size_t>(n + 1)];
        for (int i = 0; i < n; ++i) {
            section->vertices[at + i] = slab->vertices[side->loop[i]];
            target.loop[i] = static_cast<uint16_t>(at + i);
        }
        target.loop[n] = static_cast<uint16_t>(at);
        at += n;
    }
    DEVORU mean(0, 0, 0);
    for (int i = 0; i < n1; ++i)
        mean = mean + section->vertices[i];
    // n1 covers the first face only, the one in plane_, so the offset is measured from there and
    // not from the slab's middle.
    mean = mean * (1.0 / n1) - first->plane.normal;
    centre_[0] = mean.x;
    centre_[1] = mean.y;
    centre_[2] = mean.z;
    section_ = section;
    FreePolyhedronDLL(slab);
    return true;
}

bool CVitrelLayer::BuildFromSide(const POLYHEDRON* polyhedron, int side)
{
    // A refusal here or below leaves the existing section and centre untouched.
    if (!polyhedron || side < 0 || side >= polyhedron->sideCount)
        return false;
    const POLY_SIDE& face = polyhedron->sides[side];
    const int n = SideLoopLength(face.loop) - 1;
    if (n < 3)
        return false;
    // Vertices, edges and sides of an n-sided prism: a square gives 8, 12 and 6.
    auto* prism = new POLYHEDRON(2 * n, 3 * n, n + 2);
    for (int j = 0; j < n; ++j) {
        prism->vertices[j] = polyhedron->vertices[face.loop[j]];
        prism->vertices[n + j] = prism->vertices[j] - thickness_ * face.plane.normal;
    }
    auto loop = [&](int index, std::initializer_list<int> corners) {
        auto* entries = new uint16_t[corners.size()];
        size_t k = 0;
        for (int corner : corners)
            entries[k++] = static_cast<uint16_t>(corner);
        prism->sides[index].loop = entries;
    };
    {
        auto* top = new uint16_t[static_cast<size_t>(n + 1)];
        auto* bottom = new uint16_t[static_cast<size_t>(n + 1)];
        for (int j = 0; j < n; ++j) {
            top[j] = static_cast<uint16_t>(j);
            // The bottom runs backwards so that it faces away from the top: for n = 4 it is
            // 7,6,5,4,7.
            bottom[j] = static_cast<uint16_t>(2 * n - 1 - j);
        }
        top[n] = 0;
        bottom[n] = static_cast<uint16_t>(2 * n - 1);
        prism->sides[0].loop = top;
        prism->sides[1].loop = bottom;
    }
    for (int j = 0; j < n; ++j) {
        // Wraps the last wall to the first corner: for n = 4 and j = 3 the loop is 3,7,4,0,3.
        const int next = (j + 1) % n;
        loop(j + 2, {j, n + j, n + next, next, j});
    }
    // Needs the vertices and all the loops in place, so it comes after both are filled.
    prism->computeSidePlanes();
    prism->makeBones();
    delete section_;
    section_ = prism;
    DEVORU mean(0, 0, 0);
    for (int j = 0; j < n; ++j)
        mean = mean + prism->vertices[j];
    mean = mean * (1.0 / n) - face.plane.normal;
    centre_[0] = mean.x;
    centre_[1] = mean.y;
    centre_[2] = mean.z;
    return true;
}

void CopyLayer(CVitrelLayer& target, const CVitrelLayer& source)
{
    // Without this check a self-copy would delete the section it is about to read.
    if (&target == &source)
        return;
    target.plane_ = source.plane_;
    target.valid_ = source.valid_;
    target.planeSet_ = source.planeSet_;
    target.transform_ = source.transform_;
    target.caption_ = source.caption_;
    target.weight_ = source.weight_;
    target.share_ = source.share_;
    for (int i = 0; i < 3; ++i)
        target.centre_[i] = source.centre_[i];
    target.owner_ = source.owner_;
    delete target.section_;
    target.section_ = nullptr;
    if (source.section_) {
        target.section_ = new POLYHEDRON();
        source.section_->copyTo(*target.section_);
    }
}
