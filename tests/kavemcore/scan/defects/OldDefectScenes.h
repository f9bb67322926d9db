#pragma once
// Photo sets of a cube stone for the old defect process's tests: cameras
// looking at the origin, square areas around the picture of a point.

#include "CubePolyhedron.h"
#include "document/Figures.h"
#include "mainlib/Desktop.h"
#include "scan/defects/ImageAreas.h"

#include <cmath>

namespace old_defect_scenes {

const double kHalf = 255.5;  // the middle of a 512-pixel photo

// Looking at the origin from the side of toward, the image half width
// scale.
inline BASIS Camera(const DEVORU& toward, double scale = 2.0)
{
    SPIN spin;
    spin.setRotation(DEVORU(1, 0, 0), toward / std::sqrt(toward | toward));
    return BASIS(spin, DEVORU(0, 0, 0), scale, 7);
}

// A square of 2 half + 1 pixels around the picture of the point.
inline IMAGE_AREA* SquareArea(const BASIS& camera, const DEVORU& point, int half)
{
    const DEVORU q = (~static_cast<const CONFORM&>(camera))(point);
    const int px = static_cast<int>(std::lround(kHalf + kHalf * q.y));
    const int py = static_cast<int>(std::lround(kHalf - kHalf * q.z));
    auto* area = new IMAGE_AREA;
    area->addBox(Gr_box{px - half, py - half, px + half, py + half});
    area->centreX = px;
    area->centreY = py;
    area->pixels = (2 * half + 1) * (2 * half + 1);
    return area;
}

// A set of the camera with one square per point.
inline AREA_SET* SquareSet(const BASIS& camera, std::initializer_list<DEVORU> points, int half)
{
    auto* set = new AREA_SET;
    set->camera = camera;
    for (const DEVORU& p : points)
        set->addArea(SquareArea(camera, p, half));
    return set;
}

// The cube [-h, h]^3 as a figure under a placement.
struct Stone {
    explicit Stone(const BASIS& placement = BASIS(), double h = 1.0) : figure(vt_test::MakeCube(h))
    {
        figure.placed->placement = placement;
    }
    POLYHEDRON* polyhedron() const { return figure.placed->polyhedron; }
    POLYHEDRON_ENTRY figure;
};

}  // namespace old_defect_scenes
