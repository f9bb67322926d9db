/*
 * Places a second body by a record, tests it against the stone and draws it as quads of one
 * colour. Whether it touches the stone picks the colours and also how its images are traced:
 * through the stone, or in by its other facets. Unless the index is 1, the images follow facet by
 * facet on top of the quads.
 */
#include "gemrender/overlays/AuxiliarySolid.h"

#include "gemrender/GraphicInterface.h"
#include "gemrender/overlays/LightImages.h"
#include "gemrender/render/Render.h"
#include "gemrender/scene/Scene.h"

namespace gemrender {

namespace {

void vertex(GraphicInterface& target, const DEVORU& p, const double viewPair[2])
{
    const DEVORU q = ProjectPoint(p, viewPair);
    target.Vertex3(float(q.x), float(q.y), float(q.z));
}

void colour(GraphicInterface& target, const float* c, float f = 1)
{
    target.Color(f * c[0], f * c[1], f * c[2]);
}

}  // namespace

void DrawAuxiliarySolid(const AuxiliarySolid& solid, const ProjectedStone& stone, const AuxiliarySolidRecord& record,
                        const double viewPair[2], GraphicInterface& target)
{
    const CONFORM& P = record.placement;
    // The offset takes the record's spin and scale but not its shift: with scale 2, no spin and
    // shift (1, 0, 0), an offset of (3, 0, 0) ends at (7, 0, 0).
    const CONFORM placement(P.spin, P.shift + P.scale * P.spin(solid.offset), P.scale);
    ProjectedStone placed;
    ReprojectStone(solid.body, placement, placed);

    // Every vertex is examined, the last first.
    bool touching = false;
    for (int i = int(placed.vertices.size()) - 1; i >= 0 && !touching; --i)
        touching = StoneSignedDistance(stone, placed.vertices[i]) < 0;

    target.DepthLessEqual();
    colour(target, record.colours + (touching ? 0 : 3));
    target.BeginQuads();
    // A closed loop of four vertices has five entries; stopping at four drops the repeated first
    // one, which would put the following quads out of step.
    for (const ProjectedFacet& face : placed.facets)
        for (size_t k = 0; k < 4 && k < face.loop.size(); ++k)
            vertex(target, placed.vertices[face.loop[k]], viewPair);
    target.End();

    const double n = record.refractiveIndex;
    if (n == 1)
        return;
    target.EnableCullFace();
    target.EnableDepthTest();
    // The images have to pass wherever the quads have already written depth.
    target.DepthAlways();
    const DEVORU toEye(0, 0, 1);
    for (int i = 0; i < int(stone.facets.size()); ++i) {
        if (stone.facets[i].normal.z < 0.01)
            continue;
        LightImageList images;
        if (touching)
            TraceLightImagesInside(i, stone, placed, toEye, record.reflectionDepth, images, n);
        else
            TraceLightImagesOutside(i, stone, placed, toEye, images, n);
        for (const LightImage* image = images.First(); image; image = LightImageList::Next(image)) {
            colour(target, record.colours + (touching ? 6 : 9), image->intensity);
            target.BeginPolygon();
            for (const Rebro* e = image->First(); e; e = RList::Next(e))
                vertex(target, e->start, viewPair);
            target.End();
        }
    }
}

}  // namespace gemrender
