/*
 * Draws a layer's two plane sections on the stone that owns the layer. LAYER_PAINTER hands each
 * draw to two SECTION_PAINTERs, which read their section anew, look up the figure and combine its
 * placement with the view. In wire style the segments go straight to the scene; in filled style
 * each contour becomes a flat polyhedron whose refracted images DrawImagesThroughSides draws.
 * Facing is judged in model coordinates by the first axis of the combined basis.
 */
#include "ui/painters/LayerPainters.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/SceneObjects.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Workspace.h"
#include "scan/FacetViews.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Sides whose normal has no more than this along the view axis are not traced for refraction,
// edge-on sides included.
constexpr double kSectionFacing = 0.001;
constexpr int kFirstSectionColour = 246;
constexpr int kSecondSectionColour = 245;

// Null unless the owner is a figure that is placed and has a polyhedron, so callers use
// placed->polyhedron unchecked.
FIGURE_ENTRY* LayerFigure(const OBJECT_LAYER* layer)
{
    OBJECT* figure = layer ? FindOwnerFigure(layer) : nullptr;
    if (!IsFigure(figure))
        return nullptr;
    auto* entry = static_cast<FIGURE_ENTRY*>(figure);
    return entry->placed && entry->placed->polyhedron ? entry : nullptr;
}

// Serves as the direction towards the viewer in model coordinates: a side faces the viewer when
// its normal has a positive product with it.
DEVORU FirstRow(const BASIS& basis)
{
    DEVORU r0, r1, r2;
    basis.spin.getAxes(r0, r1, r2);
    return r0;
}

// A flat polyhedron of the loop: two sides, the loop in order and
// reversed. Null for fewer than 3 points or more than a loop list holds.
std::unique_ptr<POLYHEDRON> FlatPolyhedron(const SECTION_CONTOUR& loop)
{
    const int n = loop.pointCount();
    // Each closed loop takes n + 1 entries and the end mark one more, 2n + 3 in all. A triangle
    // gives 0 1 2 0, then 2 1 0 2, then 0xFFFF: nine entries.
    if (n < 3 || 2 * n + 3 > 0xFFFF)
        return nullptr;
    std::vector<uint16_t> loops;
    for (int i = 0; i < n; ++i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(0);
    for (int i = n; i-- > 0;)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(static_cast<uint16_t>(n - 1));
    loops.push_back(0xFFFF);
    auto flat = std::make_unique<POLYHEDRON>(loops.data());
    if (flat->vertexCount != n)
        return nullptr;
    for (int i = 0; i < n; ++i)
        flat->vertices[i] = loop.point(i);
    // The planes depend on the vertices, so this has to follow the copying.
    flat->computeSidePlanes();
    return flat;
}

}  // namespace

void DrawImagesThroughSides(SCENE_VIEW_PAINTER& out, const BASIS& basis, double kx, double ky, double ox, double oy,
                            const PICTURE_PROJECTION* projection, const POLYHEDRON& stone, const POLYHEDRON& inner)
{
    if (!stone.vertexCount || !stone.boneCount || !stone.sideCount || !inner.vertexCount || !inner.boneCount ||
        !inner.sideCount)
        return;
    const DEVORU v = FirstRow(basis);
    std::vector<DEVORU> points;
    std::vector<double> xy;
    for (int side = 0; side < stone.sideCount; ++side) {
        if ((stone.sides[side].plane.normal | v) <= kSectionFacing)
            continue;
        // The result sizes the point buffer. The polygons of this side are then taken one by one
        // until a count of 0, before the next side is traced.
        const int most = TraceRefractedView(side, stone, inner, v, 0, GetRefractiveIndex());
        if (most <= 0)
            continue;
        points.resize(static_cast<size_t>(most));
        while (int n = TakeRefractedPolygon(points.data())) {
            xy.resize(2 * static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                ProjectToScreen(&xy[2 * i], &xy[2 * i + 1], basis(points[i]), kx, ky, ox, oy, projection);
            for (int i = 0; i < n; ++i) {
                const int j = (i + 1) % n;
                out.line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]);
            }
        }
    }
}

SECTION_PAINTER::SECTION_PAINTER(OBJECT_LAYER* l, PLANE_SECTION* const* s, int c) : layer(l), colour(c), section(s) {}

int SECTION_PAINTER::changeFlags() { return section && *section ? (*section)->tag() : 0; }

void SECTION_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
                           const PICTURE_PROJECTION* projection)
{
    PLANE_SECTION* cut = section ? *section : nullptr;
    FIGURE_ENTRY* figure = LayerFigure(layer);
    if (!cut || !figure)
        return;
    BASIS placement;
    figure->getBasis(placement);
    const BASIS combined = ComposePlacement(viewBasis, placement);
    const POLYHEDRON& stone = *figure->placed->polyhedron;
    // An object that is not a section has its points joined into a closed line, whatever the
    // style; a single point draws nothing.
    if (!cut->isSection()) {
        out.setColour(colour);
        const int n = cut->pointCount();
        for (int i = 0; n > 1 && i < n; ++i)
            DrawSegment3D(out, kx, ky, ox, oy, projection, 0, combined(cut->point(i)),
                          combined(cut->point((i + 1) % n)));
        return;
    }
    const DEVORU v = FirstRow(combined);
    // A segment's side index comes with the section; one outside the
    // stone's sides counts as a back side.
    auto front = [&](const SECTION_SEGMENT& s) {
        return s.side >= 0 && s.side < stone.sideCount && (stone.sides[s.side].plane.normal | v) > 0;
    };
    if (!(style & SECTION_FILLED)) {
        out.setColour(colour);
        for (const SECTION_SEGMENT& s : cut->segments())
            DrawSegment3D(out, kx, ky, ox, oy, projection, front(s) ? 0 : 1, combined(s.from), combined(s.to));
        return;
    }
    const int c = PaletteColor(colour);
    // The images use half of each colour component, 200 becoming 100, and the front outline goes
    // over them last in the full colour.
    out.setColour(NearestPaletteIndex(((c >> 16) & 255) >> 1, ((c >> 8) & 255) >> 1, (c & 255) >> 1));
    SECTION_CONTOUR* loops = nullptr;
    const int count = cut->contours(loops);
    // Contours that give no flat polyhedron are skipped. The array belongs to this method and is
    // freed after its last use.
    for (int i = 0; i < count; ++i)
        if (std::unique_ptr<POLYHEDRON> flat = FlatPolyhedron(loops[i]))
            DrawImagesThroughSides(out, combined, kx, ky, ox, oy, projection, stone, *flat);
    delete[] loops;
    out.setColour(colour);
    for (const SECTION_SEGMENT& s : cut->segments())
        if (front(s))
            DrawSegment3D(out, kx, ky, ox, oy, projection, 0, combined(s.from), combined(s.to));
}

LAYER_PAINTER::LAYER_PAINTER(OBJECT_LAYER* layer)
{
    if (!layer || !LayerFigure(layer))
        return;
    // The painters get the address of the layer's section members, so a section replaced later is
    // picked up at the next draw. The layer must therefore outlive this painter.
    first = std::make_unique<SECTION_PAINTER>(layer, &layer->section1, kFirstSectionColour);
    second = std::make_unique<SECTION_PAINTER>(layer, &layer->section2, kSecondSectionColour);
}

LAYER_PAINTER::~LAYER_PAINTER()
{
    first.reset();  // the first before the second, as they were made
    second.reset();
}

void LAYER_PAINTER::draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
                         const PICTURE_PROJECTION* projection)
{
    for (SECTION_PAINTER* p : {first.get(), second.get()})
        if (p)
            p->draw(out, viewBasis, kx, ky, ox, oy, projection);
}

// The two tags are merged bit by bit; a missing painter adds 0.
int LAYER_PAINTER::changeFlags() { return (first ? first->changeFlags() : 0) | (second ? second->changeFlags() : 0); }

int LAYER_PAINTER::drawPass() { return 2; }

void LAYER_PAINTER::setColours(int a, int b)
{
    if (first)
        first->colour = a;
    if (second)
        second->colour = b;
}

void LAYER_PAINTER::setStyle(int style)
{
    for (SECTION_PAINTER* p : {first.get(), second.get()})
        if (p)
            p->style = style;
}
