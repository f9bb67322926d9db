#pragma once
// Largest solids inside a convex body: the ball inside face planes by a
// simplex walk in (x, y, z, r), and the largest copy of a rotationally
// symmetric shape (cylinder, cone, spheroid of a given aspect) inside a
// convex hull by cutting planes over the six parameters (axis vector,
// whose length is the radius, and centre), with searches over the aspect
// for the body of largest volume.

#include "Geometry/numeric/space/SimplePolytope.h"
#include "Geometry/numeric/hull/ConvexMeasures.h"
#include "Geometry/numeric/hull/OrientedBoxes.h"

// The largest ball with n.x + d + r <= 0 for every plane, walking from the
// box's upper corner with a radius that cannot be exceeded; at most
// 2 count rounds. leaving (at least 4 entries) receives the constraint each
// walk edge leaves (count for a box bound). Invalid for fewer than four
// planes or leaving entries, or a box with max below min.
SPHERE_RESULT LargestInscribedSphere(const BOX3& box, const PLANE* const* planes, unsigned count, unsigned* leaving,
                                     unsigned leavingCount);
// The same for the face planes of a convex hull and its vertices' box.
SPHERE_RESULT LargestInscribedSphereOfHull(const FACE_SET& hull);

// A rotationally symmetric convex shape of parameter k, its axis vector a
// (direction the axis, length the radius): the support point in the
// direction of a unit normal n.
class INSCRIBED_SHAPE {
public:
    double k;
    explicit INSCRIBED_SHAPE(double k_) : k(k_) {}
    virtual DEVORU support(const DEVORU& a, const DEVORU& n) const = 0;

protected:
    ~INSCRIBED_SHAPE() = default;
};
// k = half height over radius.
class CylinderShape : public INSCRIBED_SHAPE {
public:
    using INSCRIBED_SHAPE::INSCRIBED_SHAPE;
    DEVORU support(const DEVORU& a, const DEVORU& n) const override;
};
// k = half height over base radius: apex at +k a, base circle at -k a.
class ConeShape : public INSCRIBED_SHAPE {
public:
    using INSCRIBED_SHAPE::INSCRIBED_SHAPE;
    DEVORU support(const DEVORU& a, const DEVORU& n) const override;
};
// k = x^2 - 1: polar semi-axis x |a| along a, equatorial radius |a|.
class SpheroidShape : public INSCRIBED_SHAPE {
public:
    using INSCRIBED_SHAPE::INSCRIBED_SHAPE;
    DEVORU support(const DEVORU& a, const DEVORU& n) const override;
};

// The largest copy of the shape inside the hull: placement turns (0, 0, 1)
// onto the axis, shifts to the centre and scales by the radius. symmetric
// keeps the axis off negative z. False for fewer than four faces or
// vertices, a hull whose box is a point, or no fit within rounds cuts; the
// polytope's vertices go to pool.
bool LargestInscribedBody(const FACE_SET& hull, bool symmetric, POLYTOPE_VERTEX_LIST6& pool, CONFORM& placement,
                          const INSCRIBED_SHAPE& shape, int rounds = 800);

// The bodies of aspect x (half height over radius; polar over equatorial
// semi-axis for the spheroid, whose half sizes are radius, radius, polar).
PLACED_SHAPE InscribedCylinder(const FACE_SET& hull, double x);
PLACED_SHAPE InscribedCone(const FACE_SET& hull, double x);
ORIENTED_BODY InscribedSpheroid(const FACE_SET& hull, double x);

// The bodies of largest volume over the aspect; the spheroid search gives
// the largest ball instead when that is larger.
PLACED_SHAPE LargestInscribedCylinder(const FACE_SET& hull);
PLACED_SHAPE LargestInscribedCone(const FACE_SET& hull);
ORIENTED_BODY LargestInscribedSpheroid(const FACE_SET& hull);
