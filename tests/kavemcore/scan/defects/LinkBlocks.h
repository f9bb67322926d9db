#pragma once
// Photo blocks for the link tests: photos around the origin seen from side
// cameras, square areas on them, the cube stone and the link parameters.

#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/LinkTask.h"

#include <cmath>
#include <utility>
#include <vector>

namespace link_blocks {

inline const double kMiddle = 255.5;  // of a 512-pixel photo

// Looking at the origin from the side of the horizontal angle (degrees).
inline BASIS SideCamera(double degrees, const BASIS& placement)
{
    const double a = degrees * M_PI / 180;
    SPIN spin;
    spin.setRotation(DEVORU(1, 0, 0), DEVORU(std::cos(a), std::sin(a), 0));
    const BASIS camera(spin, DEVORU(0, 0, 0), 2.0, 7);
    return BASIS(static_cast<const CONFORM&>(placement) >> static_cast<const CONFORM&>(camera), 7);
}

// A square area of 2 half + 1 pixels whose centre is the picture of the
// model point from the angle, lowered by dy pixels; the same pixels under
// every placement.
inline DF_AREA* SquareOn(DF_PHOTO& photo, double degrees, const DEVORU& point, int half, int dy)
{
    const DEVORU q = (~static_cast<const CONFORM&>(SideCamera(degrees, BASIS())))(point);
    const int px = static_cast<int>(std::lround(kMiddle + kMiddle * q.y));
    const int py = static_cast<int>(std::lround(kMiddle - kMiddle * q.z)) + dy;
    auto* area = new DF_AREA;
    area->addRef();
    auto* box = new Gr_box[1];
    box[0] = {px - half, py - half, px + half, py + half};
    area->rectangles.add(box);
    area->centreX = px;
    area->centreY = py;
    area->pixelCount = (2 * half + 1) * (2 * half + 1);
    photo.areas.add(area);
    return area;
}

// The cube [-1, 1]^3 under a placement.
struct LinkStone {
    explicit LinkStone(const BASIS& placement = BASIS()) : figure(vt_test::MakeCube(1.0))
    {
        figure.placed->placement = placement;
    }
    POLYHEDRON_ENTRY figure;
};

struct LinkParameters {
    LinkParameters() : set(new PROPERTY_SET)
    {
        set->addRef();
        set->addDouble(14, "Linearize (delta)", 3, 1.0);
        set->addDouble(15, "Contour magn", 3, 1.0);
        set->addDouble(19, "Linear eps", 3, 1.0);
        set->addDouble(20, "Volume eps", 3, 1.0);
    }
    ~LinkParameters() { set->release(); }
    LinkParameters& with(int id, double value)
    {
        if (set->has(id))
            set->setValue(id, PROPERTY_DOUBLE, &value);
        else
            set->addDouble(id, "test", 3, value);
        return *this;
    }
    PROPERTY_SET* set;
};

// One area of a photo: its point (model frame), half size and lowering.
struct LinkSpot {
    DEVORU point;
    int half;
    int dy;
};

// A block of photos at the angles, each with its spots.
struct LinkBlock {
    LinkBlock(const std::vector<double>& angles, const std::vector<std::vector<LinkSpot>>& spots,
              const BASIS& placement = BASIS())
            : block(new DF_PHOTO_BLOCK)
    {
        block->addRef();
        for (size_t i = 0; i < angles.size(); ++i) {
            auto* photo = new DF_PHOTO;
            photo->addRef();
            photo->camera = SideCamera(angles[i], placement);
            for (const LinkSpot& s : spots[i])
                SquareOn(*photo, angles[i], s.point, s.half, s.dy);
            block->photos.add(photo);
        }
    }
    ~LinkBlock() { block->release(); }
    DF_PHOTO* photo(int i) const { return static_cast<DF_PHOTO*>(block->photos.get(i)); }
    DF_AREA* area(int p, int i) const { return static_cast<DF_AREA*>(photo(p)->areas.get(i)); }
    DF_DEFECT* link(int i) const { return static_cast<DF_DEFECT*>(block->links.get(i)); }
    // The link's areas as (photo, area) indexes.
    std::vector<std::pair<int, int>> indexes(int l) const
    {
        std::vector<std::pair<int, int>> out;
        const DF_DEFECT* d = link(l);
        for (int k = 0; k < d->areas.getCount(); ++k)
            for (int p = 0; p < block->photos.getCount(); ++p)
                for (int a = 0; a < photo(p)->areas.getCount(); ++a)
                    if (d->areas.get(k) == area(p, a) && d->photos.get(k) == photo(p))
                        out.push_back({p, a});
        return out;
    }
    DF_PHOTO_BLOCK* block;
};

inline int RunLinks(LINK_TASK& task)
{
    int steps = 1;
    while (task.step() != 1 && steps < 100000)
        ++steps;
    return steps;
}

inline const DEVORU kLinkOrigin(0, 0, 0);

}  // namespace link_blocks
