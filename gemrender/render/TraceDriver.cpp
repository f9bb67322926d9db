/*
 * Turns a projected stone into shaded polygons. TraceStone sets up what a trace reads from the
 * scene (lamps turned to the view, facet planes, viewing direction, light-size model), then
 * CollectVisibleOutlines finds the pieces seen through each facet and TraceOutlineList shades them
 * one by one into the store. In render mode 4 the facet pass takes over and the store is left
 * alone. The other entry points wrap this path: one set also gets display colours and final
 * outlines, and a point query traces just the facet under the point.
 */
#include "gemrender/render/TraceDriver.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/render/EtasImage.h"
#include "gemrender/RenderBody.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/shade/ShadingModes.h"
#include "gemrender/trace/FacetPass.h"
#include "gemrender/trace/FacetSplit.h"
#include "gemrender/trace/LightSize.h"
#include "gemrender/trace/ProjectedStone.h"

#include <cmath>
#include <memory>
#include <new>

namespace gemrender {

namespace {

// The next record of the store, or null (logged once per trace) when the
// store is full.
ShadedPolygon* appendPolygon(PolygonSet& store, bool& fullLogged)
{
    // The lower of the two limits holds: the fixed number of blocks or the table this set was made
    // with.
    if (store.count >= kStoreBlocks * BlockArray::kBlock || store.count >= store.blocks.TableLength() * 1024) {
        if (!fullLogged)
            Notify("The traced polygon set is full; further polygons are left out.");
        fullLogged = true;
        return nullptr;
    }
    // Setting count to 0 does not clear the records, so one handed out here may still hold data of
    // an earlier trace; callers reset its optional parts. count grows only when a record was
    // obtained.
    ShadedPolygon* p = store.blocks.At(store.count);
    if (p)
        ++store.count;
    return p;
}

void setOutline(ShadedPolygon& p, const std::vector<double>& xy)
{
    // xy holds x and y in turn, so six numbers make a triangle.
    p.vertexCount = int(xy.size() / 2);
    p.outline.reset(new double[xy.size()]);
    std::copy(xy.begin(), xy.end(), p.outline.get());
}

int testPattern(Scene1& scene, PolygonSet& store)
{
    const int n = scene.TestPatternSquares();
    const double level = scene.TestPatternLevel();
    store.count = 0;
    const int h = n / 2;
    // The board is 8 units wide and centred on the origin. With n = 8 the cells are 1 wide, i and
    // j run from -4 to 3, and 32 dark cells plus 32 split ones make 96 polygons. The caller
    // guarantees n > 0; an odd n yields n - 1 cells a side.
    const double c = 8.0 / n;
    bool full = false;
    auto add = [&](double grey, std::vector<double> xy) {
        if (ShadedPolygon* p = appendPolygon(store, full)) {
            p->colour[0] = p->colour[1] = p->colour[2] = grey;
            p->vertexColours.reset();
            p->statistics.reset();
            setOutline(*p, xy);
        }
    };
    for (int i = -h; i < h; ++i)
        for (int j = -h; j < h; ++j) {
            const double x0 = c * i, y0 = c * j;
            if ((i + j) % 2 == 0) {
                add(0, {x0, y0, x0, y0 + c, x0 + c, y0 + c, x0 + c, y0});
            } else {
                // The other cells are split down the middle: the left half at 1, the right half at
                // the level under test.
                add(1, {x0, y0, x0, y0 + c, x0 + c / 2, y0 + c, x0 + c / 2, y0});
                add(level, {x0 + c / 2, y0, x0 + c / 2, y0 + c, x0 + c, y0 + c, x0 + c, y0});
            }
        }
    return h;
}

// -1 selects every facet, -2 every one but facet 0, and any other value that single facet.
bool selected(int i, int facet) { return facet == -1 || (facet == -2 && i != 0) || i == facet; }

}  // namespace

void MarkFacingFacets(std::vector<SideRecord>& sides, const ProjectedStone& stone)
{
    if (stone.facets.empty())
        return;
    const DEVORU& n0 = stone.facets[0].normal;
    // Open are the facets whose normals lean to the same side as that of facet 0; facets at right
    // angles to it or turned away are closed. TraceStone opens them all again after the trace.
    for (int i = 0; i < stone.facetCount && i < int(sides.size()); ++i)
        sides[i].open = (stone.facets[i].normal | n0) > 0.000001;
}

void CollectVisibleOutlines(Scene1& scene, const ProjectedStone& stone, const FacetPlaneTable& planes,
                            const DEVORU&, int facet, VisibleOutlineList& out)
{
    RenderBody* body = scene.GetRenderBody();
    const Camera* camera = scene.GetCamera();
    if (!body || !body->Crystal() || !camera)
        return;
    const CCrystal& crystal = *body->Crystal();
    const double angle = camera->eyeAngle;
    // S turns the eye for the stereo modes 1 and 2, and back is the opposite turn that brings
    // outlines into the unturned view for measuring.
    SPIN S(DEVORU(0, 1, 0), 0), back(DEVORU(0, 1, 0), 0);
    if (camera->stereoMode == 1)
        S = SPIN(DEVORU(0, 1, 0), -angle), back = SPIN(DEVORU(0, 1, 0), angle);
    else if (camera->stereoMode == 2)
        S = SPIN(DEVORU(0, 1, 0), angle), back = SPIN(DEVORU(0, 1, 0), -angle);
    const bool turned = camera->stereoMode == 1 || camera->stereoMode == 2;
    DEVORU E = S(DEVORU(0, 0, camera->eyeDistance));
    double sign = 1;
    if (const double* p = scene.GetPerspective()) {
        if (p[1] > 0)
            sign = -1;
        // A perspective pair replaces only the eye's z. (10, -2) gives z = 50, (10, 2) gives -50
        // with sign -1. Values that would reach 100000 or more are held at that distance, and
        // since p[1] = 0 never passes the strict comparison there is no division by zero.
        E.z = std::fabs(p[1]) * 100000 > p[0] * p[0] ? -p[0] * p[0] / p[1] : sign * 100000;
    }
    RList pool;
    for (int i = 0; i < stone.facetCount && i < planes.Count(); ++i) {
        if (!selected(i, facet))
            continue;
        const PLANE plane = planes.Plane(i);
        // Skips facets the eye sees edge-on or from behind: it must be at least 0.01 in front of
        // the plane. sign reverses the test when the eye is on the negative side.
        if (((plane.normal | E) + plane.d) * sign < 0.01)
            continue;
        RListList pieces;
        // Only a crystal of kind 0 is traced with the scene's light-size model, so the model has
        // to be in place before this is called, as TraceStone does.
        if (crystal.GetKind() != 0)
            TraceThroughEntryFacet(stone, i, E, int(scene.GetFirstDepth()), crystal, nullptr, planes, pool, pieces,
                                   scene.GetNoDispersion(), sign, scene.GetMinSplitArea());
        else
            TraceInsideFromFacet(E, pieces, i, stone, int(scene.GetFirstDepth()), crystal, planes,
                                 scene.GetLightSizeModel(), pool, scene.GetNoDispersion(), sign,
                                 scene.GetMinSplitArea());
        // Each unlinked loop belongs to this code: its edges either move on to an outline or go
        // with the delete below.
        while (RList* loop = static_cast<RList*>(TarlList::UnlinkCurrentKeep(pieces))) {
            double sum = 0;
            for (const Rebro* e = loop->First(); e; e = RList::Next(e)) {
                const DEVORU a = turned ? back(e->start) : e->start;
                const DEVORU b = turned ? back(e->end) : e->end;
                // Facet loops run counter-clockwise seen from outside; what
                // the eye sees through a facet comes back clockwise.
                sum += b.x * a.y - b.y * a.x;
            }
            // sum is twice the area across x and y, positive for a clockwise loop: a unit square
            // gives 2. Counter-clockwise loops and areas below 0.000025 are dropped, as is an
            // outline for which no memory is left.
            VisibleOutline* outline = sum >= 0.00005 ? new (std::nothrow) VisibleOutline() : nullptr;
            if (outline) {
                outline->facet = i;
                outline->doubledArea = sum;
                TarlList::MoveAllTo(*loop, *outline);
                out.Append(outline);
            }
            delete loop;
        }
    }
}

void TraceOutlineList(Scene1& scene, const FacetPlaneTable& planes, const DEVORU& viewDirection,
                      VisibleOutlineList& outlines, PolygonSet& store, double weight)
{
    double viewPair[2] = {0, 0};
    scene.GetViewPair(viewPair);
    TraceContext context;
    context.facetTable = &planes;
    context.viewDirection = viewDirection;
    context.scale = scene.GetScale();
    // The context is reused for all outlines, so its path capacity is set once here, while entry
    // facet and centroid are renewed before each ShadePolygon call.
    context.SetPathCapacity(scene.GetLastDepth());
    const bool etas = (scene.GetChannelMode() & 8) != 0;
    const bool keepOutline = scene.GetRenderMode() != 4;
    bool full = false;
    for (VisibleOutline* o = outlines.First(); o; o = VisibleOutlineList::Next(o)) {
        // A cancel request ends the trace between outlines.
        if (scene.CancelRequested())
            return;
        ShadedPolygon* p = appendPolygon(store, full);
        // On a full store or a cancel the polygons shaded so far stay in the store and remain
        // usable.
        if (!p)
            return;
        p->vertexColours.reset();
        p->statistics.reset();
        if (etas)
            p->statistics = std::make_unique<PathStatistics>(scene.GetLastDepth(), weight);
        DEVORU centre(0, 0, 0);
        for (const Rebro* e = o->First(); e; e = RList::Next(e))
            centre = centre + e->start;
        context.entryFacet = o->facet;
        // This is the mean of the corners, not the centre of the area; an outline without edges
        // keeps (0, 0, 0).
        context.centroid = o->count ? centre / double(o->count) : centre;
        ShadePolygon(scene, context, *o, *p);
        if (keepOutline) {
            std::vector<double> xy(2 * o->count);
            int k = o->count;
            for (const Rebro* e = o->First(); e; e = RList::Next(e)) {
                const DEVORU q = ProjectPoint(e->start, viewPair);
                // Filled from the back, which turns the clockwise loop into a counter-clockwise
                // outline: of three edges the first one's start lands at index 2. count has to
                // equal the number of edges in the list.
                --k;
                xy[2 * k] = q.x;
                xy[2 * k + 1] = q.y;
            }
            setOutline(*p, xy);
        }
    }
}

int TraceStone(Scene1& scene, const ProjectedStone& stone, const CONFORM& view, PolygonSet& store, int facet,
               double weight)
{
    // The test pattern needs no stone, lamps or camera, so it comes before those checks. Only this
    // path returns something other than 0: half the number of squares a side.
    if (scene.TestPatternSquares() > 0)
        return testPattern(scene, store);
    TestLight* lighting = scene.GetLighting();
    RenderBody* body = scene.GetRenderBody();
    const Camera* camera = scene.GetCamera();
    if (!lighting || !body || !camera)
        return 0;
    // A cancel left over from an earlier trace would otherwise end this one at its first outline.
    scene.ClearCancel();
    // The lamps are directions: the view's rotation alone places them.
    DEVORU r0, r1, r2;
    view.spin.getAxes(r0, r1, r2);
    // Without the reset the view's rotation would add to that of the previous trace.
    lighting->ResetTransform();
    lighting->Transform(LightTransform{MATRIX(r0, r1, r2), DEVORU(0, 0, 0)});
    // The lighting sorts its drawing order on its first query; done here,
    // before any tracing thread asks.
    lighting->GetRadiance(0, 0, DEVORU(0, 0, 0), DEVORU(0, 0, 1));
    const bool facingOnly = (scene.GetDisplayFlags() & 512) != 0;
    if (facingOnly)
        MarkFacingFacets(body->SideRecords(), stone);
    FacetPlaneTable planes = BuildFacetPlanes(stone);
    // Modes 1 and 2 turn both this direction and the eye in CollectVisibleOutlines; modes 4 and 5
    // turn the direction alone.
    DEVORU direction(0, 0, -1);
    const int stereo = camera->stereoMode;
    if (stereo == 4 || stereo == 1)
        direction = SPIN(DEVORU(0, 1, 0), -camera->eyeAngle)(direction);
    else if (stereo == 5 || stereo == 2)
        direction = SPIN(DEVORU(0, 1, 0), camera->eyeAngle)(direction);
    // The old model is taken off first, so the scene carries none while the new one is built from
    // it.
    scene.SetLightSizeModel(nullptr);
    scene.SetLightSizeModel(MakeLightSizeDependence(scene, scene.GetLightSizeKind()));
    if (scene.GetRenderMode() != 4) {
        VisibleOutlineList outlines;
        CollectVisibleOutlines(scene, stone, planes, direction, facet, outlines);
        // Has to use the same planes and direction as the collection above, since the outlines
        // refer to facets by index.
        TraceOutlineList(scene, planes, direction, outlines, store, weight);
    } else if (facet == -1) {
        // The facet pass hands its polygons to the scene's receiver; the
        // store is left as it was.
        const TraceSetup setup{&stone, &planes, direction};
        RunFacetPass(scene, view, setup);
    }
    // The marks hold for this trace only: every flag is set to 1, whatever it was before.
    if (facingOnly)
        for (SideRecord& s : body->SideRecords())
            s.open = 1;
    return 0;
}

void TraceFacets(Scene1& scene, const CONFORM& view, int facet, PolygonSet& store)
{
    RenderBody* body = scene.GetRenderBody();
    if (!body || !scene.GetCamera())
        return;
    ProjectedStone stone;
    ProjectStone(body->Current(), view >> body->placement, stone);
    // A new set of the same table length drops all earlier records, so nothing of a previous trace
    // survives.
    store = PolygonSet(store.blocks.TableLength());
    TraceStone(scene, stone, view, store, facet, 1);
}

void TraceAndColour(Scene1& scene, const CONFORM& view, int facet, unsigned colourMode, PolygonSet& store)
{
    // TraceFacets makes the same check but returns silently; without this one the store's old
    // polygons would be converted and scaled a second time.
    if (!scene.GetRenderBody() || !scene.GetCamera())
        return;
    TraceFacets(scene, view, facet, store);
    const NonLinTrans3d* T = scene.GetOutputTransform();
    const double scale = scene.GetScale();
    const double growth = scene.GetPolygonGrowth();
    // These are GL_RED and GL_BLUE. In either mode only that channel is kept and the other two
    // enter the output curve as 0.
    constexpr unsigned kRed = 0x1903, kBlue = 0x1905;
    auto convert = [&](double* c) {
        double rgb[3];
        if (colourMode == kRed || colourMode == kBlue) {
            if (T)
                T->Transform(rgb, c);
            else
                std::copy(c, c + 3, rgb);
            ApplyOutputCurve(scene, colourMode == kRed ? rgb[0] : 0, 0, colourMode == kBlue ? rgb[2] : 0, c);
        } else {
            // Goes through a temporary because c is both the source and the place of the result.
            scene.ToDisplayColour(rgb, T, c);
            std::copy(rgb, rgb + 3, c);
        }
    };
    for (int i = store.count - 1; i >= 0; --i) {
        ShadedPolygon* p = store.blocks.At(i);
        if (!p)
            continue;
        // Growth comes before scaling and is therefore in unscaled units: 0.1 at a scale of 2
        // widens the final outline by 0.2.
        if (growth != 0)
            GrowPolygon(*p, growth);
        if (std::fabs(scale - 1) > 0.000001 && p->outline)
            for (int k = 0; k < 2 * p->vertexCount; ++k)
                p->outline[k] *= scale;
        // A polygon with vertex colours keeps its single colour as traced; only the colours that
        // get drawn are converted.
        if (p->vertexColours)
            for (int v = 0; v < p->vertexCount; ++v)
                convert(p->vertexColours.get() + 3 * v);
        else
            convert(p->colour);
    }
}

void ProbePoint(Scene1& scene, const CONFORM& view, double x, double y, ProbeResult& result)
{
    // Set first, so that every early return, and a point that meets no facet, reads as a miss.
    result.hit = 0;
    RenderBody* body = scene.GetRenderBody();
    const Camera* camera = scene.GetCamera();
    if (!body || !camera)
        return;
    // The scale is part of the projection here, so x and y are compared with the stone at its
    // displayed size.
    const CONFORM full = scene.GetScale() >> (view >> body->placement);
    ProjectedStone stone;
    ProjectStone(body->Current(), full, stone);
    double viewPair[2] = {0, 0};
    scene.GetViewPair(viewPair);
    for (int f = stone.facetCount - 1; f >= 0; --f) {
        const auto& loop = stone.facets[f].loop;
        std::vector<double> xy;
        // A facet's loop repeats its first vertex at the end, and the last entry is left out: {4,
        // 7, 9, 4} gives three corners.
        for (size_t k = 0; k + 1 < loop.size(); ++k) {
            const DEVORU q = ProjectPoint(stone.vertices[loop[k]], viewPair);
            xy.push_back(q.x);
            xy.push_back(q.y);
        }
        const int n = int(xy.size() / 2);
        double area = 0;
        for (int k = 0; k < n; ++k) {
            const int j = (k + 1) % n;
            area += xy[2 * k] * xy[2 * j + 1] - xy[2 * k + 1] * xy[2 * j];
        }
        // A positive area means the facet faces the viewer; the negated test also rejects empty
        // loops before any distance is taken. A point exactly on the edge counts as inside.
        if (!(area > 0) || ZOList::DistanceTo(ZOList(n, xy.data()), x, y) > 0)
            continue;
        PolygonSet traced(kStoreBlocks);
        // Only the facet found is traced. In render mode 4 a single facet yields no polygons, so
        // the result stays a miss.
        TraceStone(scene, stone, view, traced, f, 1);
        if (traced.count > 0) {
            // Polygon 0 first, then from the last down; only a strictly
            // nearer one replaces the current.
            const ShadedPolygon* best = traced.blocks.At(0);
            double nearest = best->SignedDistance(x, y);
            for (int i = traced.count - 1; i >= 1; --i) {
                const ShadedPolygon* p = traced.blocks.At(i);
                const double d = p->SignedDistance(x, y);
                if (d < nearest) {
                    nearest = d;
                    best = p;
                }
            }
            result.facet = f;
            result.hit = 1;
            std::copy(best->colour, best->colour + 3, result.colour);
            scene.XyzToDisplay(result.displayColour, best->colour);
            const double diameter = best->Diameter();
            // The ratio of area to squared diameter enters with a small power, so slim shapes lose
            // little: area 2 and diameter 2 give a factor of about 0.917. At eye distance 250 the
            // size is then about 26.4. A zero diameter or distance gives 0 instead of a division
            // by zero.
            result.apparentSize = diameter == 0 || camera->eyeDistance == 0 ? 0
                                                : SafePow(std::fabs(best->SignedArea()) / (diameter * diameter), 0.125) *
                                                      diameter * 3600 / camera->eyeDistance;
        }
        // The search ends at the first facet containing the point, even if its trace gave nothing.
        return;
    }
}

}  // namespace gemrender
