/*
 * Draws the report's pictures of a rough stone, one of its pieces or a single diamond, with saw
 * cuts and inclusions, as lines and dots. DrawRoughReportPicture reads the style, picks the
 * drawing by the "PictureID" setting and passes on zero-based indices. Each drawing fits one
 * PICTURE_VIEW to its main body, and the later steps project through that same view, so the parts
 * line up. Diamonds drawn at their normal size are also collected as placed bodies, and
 * DrawInclusions sorts the inclusions against that list, so it has to run after them. Points are
 * mapped so that x is depth and y and z lie in the picture.
 */
#include "ui/report/RoughPictures.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "document/DiamondPrice.h"
#include "document/Layer.h"
#include "document/ParameterBag.h"
#include "document/PolyhedronTools.h"
#include "document/ReportParameters.h"
#include "document/RoughReport.h"
#include "crystal/ImagePaths.h"
#include "mainlib/Workspace.h"
#include "report/ReportPicture.h"
#include "scan/FacetViews.h"
#include "ui/report/TracedOutline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Smallest height or width a body may have in the view; BodyExtents refuses less, which keeps the
// divisions in FitView away from zero.
constexpr double kLeastExtent = 1e-6;

void ReadStyleColour(PICTURE_COLOUR_LOOKUP& lookup, uint8_t colour[4], const char* key)
{
    uint8_t found[4];
    if (lookup.getColour(found, key)) {
        std::memcpy(colour, found, 4);
    }
}

// Applied once per source. The current inclusion colours go in as the base, so keys missing from
// this source keep what the earlier source gave; a null base would start again from black.
void ReadStyleColours(ROUGH_PICTURE_STYLE& style, PICTURE_COLOUR_LOOKUP& lookup)
{
    ReadStyleColour(lookup, style.rough, "RoughVisibleEdgesColor");
    ReadStyleColour(lookup, style.model, "ModelVisibleEdgesColor");
    ReadStyleColour(lookup, style.saw, "SawColor");
    const INCLUSION_COLOURS base = style.inclusions;
    ResolveInclusionColours(style.inclusions, lookup, &base);
}

void SetPen(REPORT_PICTURE& picture, int width, const uint8_t colour[4])
{
    // Colours are stored blue first, so the bytes are passed on in reverse to give red, green,
    // blue.
    picture.setPen(width, colour[2], colour[1], colour[0], 0);
}

void SetPenAndBrush(REPORT_PICTURE& picture, int width, const uint8_t colour[4])
{
    SetPen(picture, width, colour);
    picture.setBrush(colour[2], colour[1], colour[0], 0, 0);
}

void DrawSegment(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const DEVORU& a, const DEVORU& b)
{
    double x1, y1, x2, y2;
    view.project(a, &x1, &y1);
    view.project(b, &x2, &y2);
    picture.drawLine(x1, y1, x2, y2);
}

// The view fitted to the body drawn with placement; false without extent.
bool FitView(PICTURE_VIEW& view, REPORT_PICTURE& picture, const CONFORM& pictureMap, const POLYHEDRON& body,
             const CONFORM& placement)
{
    int w = 0, h = 0;
    picture.getSize(&w, &h);
    double ey = 0, ez = 0;
    view.placement = pictureMap;
    // Measured through the same chain that project() will use, body placement first and picture
    // map second, so the extents are those of the drawn body.
    if (!BodyExtents(body, pictureMap >> placement, &ey, &ez)) {
        return false;
    }
    // Integer halves: a width of 401 gives 200. The point that the map sends to the origin lands
    // here.
    view.cx = w / 2;
    view.cy = h / 2;
    // The smaller ratio makes both directions fit without distortion. A 400 x 300 picture and
    // extents of 10 x 5 give min(40, 60) = 40, so the body takes 400 x 200.
    view.k = std::min(w / ey, h / ez);
    return true;
}

// The view for a body of the rough's station frame.
PICTURE_VIEW BodyView(const PICTURE_VIEW& view, const CONFORM& placement)
{
    // Folds the body's placement into the view, so project() then takes the body's own
    // coordinates; centre and scale are carried over unchanged.
    PICTURE_VIEW out = view;
    out.placement = view.placement >> placement;
    return out;
}

bool Facing(const DEVORU& normal, const DEVORU& direction)
{
    // Sides seen exactly edge-on count as facing.
    return (normal | direction) >= 0;
}

void DrawBody(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const POLYHEDRON& body, const CONFORM& placement,
              int mode, const uint8_t colour[4])
{
    if (mode == 0) {
        DrawVisibleEdges(picture, view, body, placement, 1, colour);
    } else {
        DrawBodyOutline(picture, mode, view, body, placement, colour);
    }
}

CONFORM DiamondPlacement(const ROUGH_REPORT& report, int part, int i)
{
    return report.getDiamondBasis(part, i);
}

void DrawRoughFrame(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const ROUGH_REPORT& report, int part)
{
    // All four sphere values, centre and then radius, must be there; with no bag or one value
    // missing no frame is drawn.
    PARAMETER_BAG* bag = report.getParameters(part);
    double sphere[4];
    for (int i = 0; i < 4; ++i) {
        if (!bag || !bag->getDouble(RP_ENCLOSING_SPHERE + i, &sphere[i])) {
            return;
        }
    }
    const PICTURE_VIEW rough = BodyView(view, report.getRoughBasis());
    double x, y;
    rough.project(DEVORU(sphere[0], sphere[1], sphere[2]), &x, &y);
    // The radius passes through the combined placement scale and the view scale, with a margin of
    // 0.1 percent: radius 5, scale 1 and k = 40 give 200.2.
    const double half = 1.001 * sphere[3] * rough.placement.scale * rough.k;
    const uint8_t white[4] = {255, 255, 255, 0};
    SetPen(picture, 1, white);
    picture.setBrush(255, 255, 255, 1, 0);
    picture.drawRectangle(x - half, y - half, x + half, y + half);
}

// Sides of the rough seen through when reflections are drawn.
bool SeenThrough(const DEVORU& normal, const DEVORU& direction)
{
    // For unit normals this is about 0.035, stricter than Facing(): sides within two degrees of
    // edge-on are not looked through. The cosine is computed once, on the first call.
    static const double kLeast = std::cos(88 * M_PI / 180);
    return (normal | direction) > kLeast;
}

// The points arrive in the station frame and are taken back to the rough's own frame, where the
// containment test, the view direction and the side normals all apply. Points outside the rough
// are dropped, and without a rough nothing is drawn.
void DrawPointList(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const std::vector<DEVORU>& points,
                   const ROUGH_REPORT& report, const ROUGH_PICTURE_STYLE& style, const uint8_t colour[4])
{
    const POLYHEDRON* rough = report.getRough();
    if (!rough) {
        return;
    }
    const CONFORM roughPlacement = report.getRoughBasis();
    const CONFORM back = ~roughPlacement;
    std::vector<DEVORU> kept;
    for (const DEVORU& point : points) {
        if (rough->containsPoint(back(point))) {
            kept.push_back(back(point));
        }
    }
    // Each point, then its images through the facing sides; the last point's first.
    std::vector<DEVORU> drawn;
    if (style.reflections <= 0) {
        drawn = kept;
    } else {
        const DEVORU direction = view.viewDirection(roughPlacement);
        for (auto point = kept.rbegin(); point != kept.rend(); ++point) {
            drawn.push_back(*point);
            // The target is given the address of an element of kept, so kept must not change while
            // this loop runs.
            ImageTarget target(&*point);
            for (int side = 0; side < rough->sideCount; ++side) {
                if (SeenThrough(rough->sides[side].plane.normal, direction)) {
                    // Passing through this side uses up one of the reflections, so a setting of 1
                    // passes 0 on.
                    ContinueRayFromSide(&target, 1, *rough, direction, side, style.reflections - 1,
                                        GetRefractiveIndex());
                }
            }
            for (const ImagePath* path = target.paths; path; path = path->next) {
                drawn.push_back(path->image);
            }
        }
    }
    const PICTURE_VIEW placed = BodyView(view, roughPlacement);
    SetPenAndBrush(picture, 1, colour);
    // A radius in picture units that does not grow with the view scale: an inclusionSize of 5
    // gives 3.5.
    const double r = 0.7 * style.inclusionSize;
    for (const DEVORU& point : drawn) {
        double x, y;
        placed.project(point, &x, &y);
        picture.drawEllipse(x - r, y - r, x + r, y + r);
    }
}

// Draws the edges of the bodies, clipped to the rough, either directly or as seen through the
// rough's sides. Both ways fill one flat list in which two successive points make a segment.
void DrawSolids(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const std::vector<const POLYHEDRON*>& bodies,
                const ROUGH_REPORT& report, int reflections, const uint8_t colour[4])
{
    const POLYHEDRON* rough = report.getRough();
    if (!rough) {
        return;
    }
    const CONFORM roughPlacement = report.getRoughBasis();
    const CONFORM back = ~roughPlacement;
    const PICTURE_VIEW placed = BodyView(view, roughPlacement);
    const DEVORU direction = view.viewDirection(roughPlacement);
    SetPenAndBrush(picture, 1, colour);
    for (const POLYHEDRON* body : bodies) {
        // In the rough's model frame, clipped to it.
        std::unique_ptr<POLYHEDRON> inRough(TransformPolyhedron(*body, back));
        std::unique_ptr<POLYHEDRON> clipped(inRough ? IntersectSolids(*inRough, *rough) : nullptr);
        // Null when the transformation gave no body or the body and the rough gave no common
        // solid; the other bodies are still drawn.
        if (!clipped) {
            continue;
        }
        std::vector<DEVORU> segments;
        // Without reflections all edges of the clipped body are drawn, those on its far side
        // included.
        if (reflections < 1) {
            for (int b = 0; b < clipped->boneCount; ++b) {
                segments.push_back(clipped->vertices[clipped->bones[b].first]);
                segments.push_back(clipped->vertices[clipped->bones[b].second]);
            }
        } else {
            for (int side = 0; side < rough->sideCount; ++side) {
                if (SeenThrough(rough->sides[side].plane.normal, direction)) {
                    TraceBodyEdgesThroughSide(side, *rough, *clipped, direction, reflections, GetRefractiveIndex(),
                                              segments);
                }
            }
        }
        // The test is written as i + 1 < size because size() - 1 would wrap round on an empty
        // list.
        for (size_t i = 0; i + 1 < segments.size(); i += 2) {
            DrawSegment(picture, placed, segments[i], segments[i + 1]);
        }
    }
}

}  // namespace

void PICTURE_VIEW::project(const DEVORU& p, double* x, double* y) const
{
    // q.x is depth and is ignored. With cx = 200 and k = 40, q.y = -2 lands at 120; the vertical
    // coordinate grows with q.z.
    const DEVORU q = placement(p);
    *x = cx + k * q.y;
    *y = cy + k * q.z;
}

// Takes the picture's x axis back through the combined rotation into the body's own frame. Callers
// can then compare it with the stored side normals without transforming the body.
DEVORU PICTURE_VIEW::viewDirection(const CONFORM& body) const
{
    return (~(placement >> body).spin)(DEVORU(1, 0, 0));
}

// Reads the report's defaults first and the picture's own settings second, so a setting of the
// picture wins. The angles X, Y and Z are taken from the picture's settings alone.
ROUGH_PICTURE_STYLE ReadRoughPictureStyle(const ROUGH_REPORT& report, REPORT_PICTURE& picture)
{
    ROUGH_PICTURE_STYLE style;
    PICTURE_COLOUR_LOOKUP wide(&report, nullptr);
    ReadStyleColours(style, wide);
    report.readDefaultPictureInt(&style.outline, "RoughOutline");
    report.readDefaultPictureInt(&style.reflections, "ReflectionCount");
    report.readDefaultPictureInt(&style.inclusionSize, "InclusionSize");

    PICTURE_SETTINGS* settings = picture.getSettings();
    PICTURE_COLOUR_LOOKUP own(nullptr, settings);
    ReadStyleColours(style, own);
    settings->readInt(&style.outline, "RoughOutline");
    settings->readInt(&style.reflections, "ReflectionCount");
    settings->readInt(&style.inclusionSize, "InclusionSize");
    settings->readInt(&style.x, "X");
    settings->readInt(&style.y, "Y");
    settings->readInt(&style.z, "Z");
    return style;
}

// Takes whole degrees. The order of the product matters, as turns about different axes do not
// commute; three zeros give no turn.
SPIN PictureRotation(int x, int y, int z)
{
    const SPIN qx(DEVORU(1, 0, 0), x * M_PI / 180);
    const SPIN qy(DEVORU(0, 1, 0), y * M_PI / 180);
    const SPIN qz(DEVORU(0, 0, 1), z * M_PI / 180);
    return qx * qy * qz;
}

// Gives the turn that brings the normal of side 0, taken as the table, onto +z. A model without
// sides gets no turn.
SPIN TableUpRotation(const POLYHEDRON& model)
{
    SPIN turn;
    turn.setIdentity();
    if (model.sideCount == 0) {
        return turn;
    }
    const DEVORU n = model.sides[0].plane.normal.fix(1);
    const double c = n.z;
    // Close to the z axis the cross product below is almost zero and gives no usable axis. A
    // normal pointing up needs no turn, and one pointing down gets a half turn about x.
    if (std::fabs(c) > 0.999999999999) {
        return c > 0 ? turn : SPIN(DEVORU(1, 0, 0), M_PI);
    }
    // For a normal along x, c is 0, so the angle is 90 degrees and the axis is (0, -1, 0), which
    // carries x onto z.
    return SPIN(n & DEVORU(0, 0, 1), std::acos(c));
}

BASIS MakeDefaultViewBasis(const BASIS& basis, const ROUGH_REPORT& report, int part)
{
    BASIS out = basis;
    double f[4];
    PARAMETER_BAG* bag = report.getParameters(part);
    // The front view spin counts only when all four numbers are there. The loop stops at the first
    // missing one, and a null bag is never read.
    bool front = bag != nullptr;
    for (int i = 0; i < 4 && front; ++i) {
        front = bag->getDouble(RP_FRONT_VIEW_SPIN + i, &f[i]);
    }
    if (front) {
        SPIN spin;
        // The bag holds the spin as x, y, z, w, so the scalar part comes from the last number.
        spin.w = f[3], spin.x = f[0], spin.y = f[1], spin.z = f[2];
        out.spin = spin * out.spin;
    }
    // Applied with or without a front view spin.
    out.scale *= 0.2;
    return out;
}

// Boxes the transformed vertices along the axes. An empty body returns false with nothing written;
// a body flat in y or z also returns false, but its extents and centre are filled in. Depth along
// x is not tested.
bool BodyExtents(const POLYHEDRON& body, const CONFORM& conform, double* ey, double* ez, DEVORU* centre)
{
    if (body.vertexCount == 0) {
        return false;
    }
    // Starting from the infinities lets the first vertex set both ends of each range.
    double lowX = INFINITY, highX = -INFINITY;
    double lowY = INFINITY, highY = -INFINITY, lowZ = INFINITY, highZ = -INFINITY;
    for (int i = 0; i < body.vertexCount; ++i) {
        const DEVORU q = conform(body.vertices[i]);
        lowX = std::min(lowX, q.x), highX = std::max(highX, q.x);
        lowY = std::min(lowY, q.y), highY = std::max(highY, q.y);
        lowZ = std::min(lowZ, q.z), highZ = std::max(highZ, q.z);
    }
    *ey = highY - lowY;
    *ez = highZ - lowZ;
    if (centre)
        *centre = DEVORU((lowX + highX) / 2, (lowY + highY) / 2, (lowZ + highZ) / 2);
    return *ey > kLeastExtent && *ez > kLeastExtent;
}

// Draws an edge when at least one of its two sides faces the viewer, which for a convex body gives
// exactly the visible edges. Edges are not tested against other bodies, so nothing drawn earlier
// hides them.
void DrawVisibleEdges(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const POLYHEDRON& body,
                      const CONFORM& placement, int width, const uint8_t colour[4])
{
    SetPen(picture, width, colour);
    const DEVORU direction = view.viewDirection(placement);
    const PICTURE_VIEW placed = BodyView(view, placement);
    for (int b = 0; b < body.boneCount; ++b) {
        const POLY_BONE& bone = body.bones[b];
        if (Facing(body.sides[bone.firstSide].plane.normal, direction) ||
            Facing(body.sides[bone.secondSide].plane.normal, direction)) {
            DrawSegment(picture, placed, body.vertices[bone.first], body.vertices[bone.second]);
        }
    }
}

void DrawBodyOutline(REPORT_PICTURE& picture, int mode, const PICTURE_VIEW& view, const POLYHEDRON& body,
                     const CONFORM& placement, const uint8_t colour[4])
{
    SetPen(picture, 1, colour);
    // Mode 2 picks the outline from the edges below; other modes are traced by DrawTracedOutline
    // with this view's centre and one scale for both directions.
    if (mode != 2) {
        int w = 0, h = 0;
        picture.getSize(&w, &h);
        DrawTracedOutline(&picture, w, h, view.cx, view.cy, view.k, view.k, body,
                          BASIS(view.placement >> placement, 0));
        return;
    }
    const DEVORU direction = view.viewDirection(placement);
    const PICTURE_VIEW placed = BodyView(view, placement);
    for (int b = 0; b < body.boneCount; ++b) {
        const POLY_BONE& bone = body.bones[b];
        // A product of zero or less means that the two sides face opposite ways or that one is
        // edge-on, so the edge lies on the silhouette: 0.5 and -0.2 give -0.1 and are drawn, 0.5
        // and 0.3 are not.
        if ((body.sides[bone.firstSide].plane.normal | direction) *
                (body.sides[bone.secondSide].plane.normal | direction) <=
            0) {
            DrawSegment(picture, placed, body.vertices[bone.first], body.vertices[bone.second]);
        }
    }
}

void DrawSawPlane(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const POLYHEDRON& rough,
                  const CONFORM& roughPlacement, const OBJECT_LAYER& saw, const uint8_t colour[4])
{
    const DEVORU direction = view.viewDirection(roughPlacement);
    const PICTURE_VIEW placed = BodyView(view, roughPlacement);
    // Each side of the rough that the plane crosses holds one edge of the section.
    struct Edge {
        DEVORU a, b;
        bool visible;
    };
    std::vector<Edge> edges;
    // A saw cut has two faces, and each is cut with the rough on its own, in the rough's
    // coordinates.
    for (const PLANE& plane : {saw.plane1, saw.plane2}) {
        for (int s = 0; s < rough.sideCount; ++s) {
            const uint16_t* loop = rough.sides[s].loop;
            const int n = SideLoopLength(loop);
            std::vector<DEVORU> crossings;
            for (int i = 0; i < n; ++i) {
                const DEVORU& p = rough.vertices[loop[i]];
                const DEVORU& q = rough.vertices[loop[(i + 1) % n]];
                const double dp = (plane.normal | p) + plane.d;
                const double dq = (plane.normal | q) + plane.d;
                // A distance of exactly 0 counts as the positive side. A corner lying on the plane
                // therefore falls on one definite side, and dp - dq cannot be 0 where the crossing
                // is computed.
                if ((dp < 0) != (dq < 0)) {
                    // Interpolates by distance: dp = 3 and dq = -1 give 3 / 4, a point three
                    // quarters of the way from p to q.
                    crossings.push_back(p + (q - p) * (dp / (dp - dq)));
                }
            }
            // A plane passing through a convex side crosses its border twice. Sides with any other
            // number of crossings add no edge.
            if (crossings.size() == 2) {
                edges.push_back({crossings[0], crossings[1], Facing(rough.sides[s].plane.normal, direction)});
            }
        }
    }
    uint8_t light[4];
    for (int i = 0; i < 3; ++i) {
        // Moves each component halfway towards white without leaving the byte range: 0 gives 128,
        // 100 gives 178 and 255 gives 255.
        light[i] = static_cast<uint8_t>(colour[i] / 2 + 128);
    }
    light[3] = 0;
    // The hidden edges go first in the lighter colour, so the visible ones lie on top where they
    // cross.
    for (bool visible : {false, true}) {
        SetPen(picture, 1, visible ? colour : light);
        for (const Edge& edge : edges) {
            if (edge.visible == visible) {
                DrawSegment(picture, placed, edge.a, edge.b);
            }
        }
    }
}

void CollectDiamondBody(DIAMOND_BODIES& bodies, const POLYHEDRON& model, const CONFORM& placement)
{
    std::unique_ptr<POLYHEDRON> body(TransformPolyhedron(model, placement));
    if (body) {
        // Recomputes the side planes for the placed vertices before the body joins the list that
        // inclusions are tested against.
        body->computeSidePlanes();
        bodies.push_back(std::move(body));
    }
}

// Sorts the inclusions into inside, outside and partly inside the given diamonds and draws each
// group in its colour. Point defects are sorted point by point and solid inclusions by the volume
// they share with a diamond. partOutside tells whether the outer share of the partial ones is
// drawn.
void DrawInclusions(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const DIAMOND_BODIES& diamonds,
                    bool partOutside, const ROUGH_REPORT& report, const ROUGH_PICTURE_STYLE& style)
{
    const INCLUSION_COLOURS& colours = style.inclusions;
    auto inAnyDiamond = [&](const DEVORU& point) {
        for (const auto& body : diamonds) {
            // The distance is negative inside a body, so a point exactly on the surface counts as
            // outside.
            if (PointDistanceToPolyhedron(body.get(), point) < 0) {
                return true;
            }
        }
        return false;
    };
    std::vector<DEVORU> inside, outside, partIn, partOut;
    // Without diamonds the point defects are not drawn, whereas the solid inclusions further down
    // are then all taken as outside.
    if (!diamonds.empty()) {
        for (const REPORT_INCLUSION& defect : report.getGroupDefects()) {
            std::vector<DEVORU> in, out;
            for (const DEVORU& point : defect.points) {
                const DEVORU placed = defect.placement(point);
                (inAnyDiamond(placed) ? in : out).push_back(placed);
            }
            // A defect is judged as a whole: with 7 of 10 points in a diamond, those 7 go to
            // partIn and the other 3 to partOut, not to the plain inside and outside lists.
            if (out.empty()) {
                inside.insert(inside.end(), in.begin(), in.end());
            } else if (in.empty()) {
                outside.insert(outside.end(), out.begin(), out.end());
            } else {
                partIn.insert(partIn.end(), in.begin(), in.end());
                partOut.insert(partOut.end(), out.begin(), out.end());
            }
        }
    }
    DrawPointList(picture, view, inside, report, style, colours.inside);
    DrawPointList(picture, view, outside, report, style, colours.outside);
    DrawPointList(picture, view, partIn, report, style, colours.partInside);
    if (partOutside) {
        DrawPointList(picture, view, partOut, report, style, colours.partOutside);
    }

    // 3D inclusions, their bodies in the station frame.
    std::vector<std::unique_ptr<POLYHEDRON>> owned;
    // These lists hold plain pointers into owned. They stay valid as owned grows, because moving a
    // unique_ptr does not move its polyhedron; owned must live until the last DrawSolids call.
    std::vector<const POLYHEDRON*> insideBodies, outsideBodies, partialBodies, partialCommon;
    for (const REPORT_INCLUSION& inclusion : report.getInclusions()) {
        std::vector<const POLYHEDRON*> bodies, common;
        bool partial = false;
        int meeting = 0;
        for (const auto& body : inclusion.bodies) {
            owned.emplace_back(TransformPolyhedron(*body, inclusion.placement));
            if (!owned.back()) {
                owned.pop_back();
                continue;
            }
            const POLYHEDRON* placed = owned.back().get();
            bodies.push_back(placed);
            const double volume = placed->volume();
            bool meets = false;
            for (const auto& diamond : diamonds) {
                std::unique_ptr<POLYHEDRON> part(IntersectSolids(*placed, *diamond));
                if (!part || part->boneCount == 0) {
                    continue;
                }
                meets = true;
                // The common part must fall short by more than rounding to count as partial: for a
                // volume of 2 the limit is 1.99999998. Bodies of 1e-8 or less never set the flag.
                // Each diamond is compared alone, so a body shared by two diamonds is partial.
                if (volume > 1e-8 && part->volume() < 0.99999999 * volume) {
                    partial = true;
                }
                // The address is taken before the move, after which part is null.
                common.push_back(part.get());
                owned.push_back(std::move(part));
            }
            // Counts bodies, not intersections: a body that meets two diamonds adds 1.
            meeting += meets ? 1 : 0;
        }
        // Decides for the inclusion as a whole. If one of its two bodies lies fully in a diamond
        // and the other meets none, meeting is 1 against 2 and both bodies go to the partial list.
        if (diamonds.empty() || bodies.empty() || meeting == 0) {
            outsideBodies.insert(outsideBodies.end(), bodies.begin(), bodies.end());
        } else if (partial || meeting != static_cast<int>(bodies.size())) {
            partialBodies.insert(partialBodies.end(), bodies.begin(), bodies.end());
            partialCommon.insert(partialCommon.end(), common.begin(), common.end());
        } else {
            insideBodies.insert(insideBodies.end(), bodies.begin(), bodies.end());
        }
    }
    if (partOutside) {
        DrawSolids(picture, view, partialBodies, report, style.reflections, colours.partOutside);
    }
    // The common parts are drawn over the whole bodies of the partial inclusions, and are left out
    // when their colour would be the same.
    if (ColoursDiffer(colours.partOutside, colours.partInside)) {
        DrawSolids(picture, view, partialCommon, report, style.reflections, colours.partInside);
    }
    DrawSolids(picture, view, outsideBodies, report, style.reflections, colours.outside);
    DrawSolids(picture, view, insideBodies, report, style.reflections, colours.inside);
}

namespace {

// The picture map of the station frame: R after the view placement.
CONFORM PictureMap(const ROUGH_PICTURE_STYLE& style, const BASIS& viewBasis)
{
    return CONFORM(PictureRotation(style.x, style.y, style.z), DEVORU(0, 0, 0), 1) >> viewBasis;
}

// Drawing and collecting go together, so a diamond shown this way also takes part in sorting the
// inclusions.
void DrawDiamond(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const POLYHEDRON& model, const CONFORM& placement,
                 const ROUGH_PICTURE_STYLE& style, DIAMOND_BODIES& bodies)
{
    DrawVisibleEdges(picture, view, model, placement, 1, style.model);
    CollectDiamondBody(bodies, model, placement);
}

// The inclusions over the diamonds, then the frame.
bool FinishRoughPicture(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const DIAMOND_BODIES& bodies,
                        const ROUGH_REPORT& report, int part, const ROUGH_PICTURE_STYLE& style)
{
    DrawInclusions(picture, view, bodies, true, report, style);
    DrawRoughFrame(picture, view, report, part);
    return true;
}

}  // namespace

bool DrawRoughPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report, int part, const ROUGH_PICTURE_STYLE& style,
                      const int* modelIncrease)
{
    const POLYHEDRON* rough = report.getRough();
    if (!rough || part < 0 || part >= report.getRoughPartCount()) {
        return false;
    }
    const CONFORM roughPlacement = report.getRoughBasis();
    PICTURE_VIEW view;
    // Fitted to the rough alone; diamonds and inclusions follow at the same scale. A rough without
    // extent ends the picture before anything is drawn.
    if (!FitView(view, picture, PictureMap(style, report.getViewBasis()), *rough, roughPlacement)) {
        return false;
    }
    DrawBody(picture, view, *rough, roughPlacement, style.outline, style.rough);
    for (int i = 0; i < report.getSawPlaneCount(part); ++i) {
        DrawSawPlane(picture, view, *rough, roughPlacement, *report.getSawPlane(part, i), style.saw);
    }
    DIAMOND_BODIES bodies;
    // Placed in the station frame, like the enlarged models it clips below.
    std::unique_ptr<POLYHEDRON> placedRough(TransformPolyhedron(*rough, roughPlacement));
    for (int i = 0; i < report.getDiamondCount(part); ++i) {
        const DIAMOND_PRICE* model = report.getDiamondModel(part, i);
        if (!model) {
            continue;
        }
        const CONFORM placement = DiamondPlacement(report, part, i);
        // Enlarged models are drawn but not added to bodies, so DrawInclusions then works as for a
        // picture without diamonds.
        if (modelIncrease && *modelIncrease >= 0) {
            // The scaling is applied in the model's own frame, before the placement, so the model
            // grows about its own origin. A modelIncrease of 150 gives the factor 1.5.
            const CONFORM enlarged = placement >> CONFORM(SPIN(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0),
                                                          *modelIncrease / 100.0);
            std::unique_ptr<POLYHEDRON> grown(TransformPolyhedron(*model, enlarged));
            std::unique_ptr<POLYHEDRON> kept(grown && placedRough ? IntersectSolids(*grown, *placedRough) : nullptr);
            if (kept) {
                // kept is already in the station frame, hence the default placement.
                DrawVisibleEdges(picture, view, *kept, CONFORM(), 1, style.model);
            }
        } else {
            DrawDiamond(picture, view, *model, placement, style, bodies);
        }
    }
    return FinishRoughPicture(picture, view, bodies, report, part, style);
}

// A piece of -1 stands for the whole rough, with all the part's diamonds; other pieces show the
// diamonds they list. The view is fitted to the chosen body, so a small piece fills the picture. A
// null viewBasis means the report's own view.
bool DrawPiecePicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report, int part, int piece,
                      const ROUGH_PICTURE_STYLE& style, const BASIS* viewBasis)
{
    const POLYHEDRON* body = report.getRough();
    if (!body || part < 0 || part >= report.getRoughPartCount()) {
        return false;
    }
    const std::vector<ROUGH_PIECE>& pieces = report.getPieces(part);
    if (piece >= static_cast<int>(pieces.size()) || piece < -1) {
        return false;
    }
    if (piece >= 0) {
        body = pieces[piece].body.get();
    }
    const CONFORM roughPlacement = report.getRoughBasis();
    PICTURE_VIEW view;
    if (!body || !FitView(view, picture, PictureMap(style, viewBasis ? *viewBasis : report.getViewBasis()), *body,
                          roughPlacement)) {
        return false;
    }
    DrawBody(picture, view, *body, roughPlacement, style.outline, style.rough);
    DIAMOND_BODIES bodies;
    for (int i = 0; i < report.getDiamondCount(part); ++i) {
        const DIAMOND_PRICE* model = report.getDiamondModel(part, i);
        // binary_search needs diamondIndices in ascending order. The test for piece < 0 comes
        // first and keeps -1 from being used as an index.
        const bool listed = piece < 0 || std::binary_search(pieces[piece].diamondIndices.begin(),
                                                            pieces[piece].diamondIndices.end(), i);
        if (model && listed) {
            DrawDiamond(picture, view, *model, DiamondPlacement(report, part, i), style, bodies);
        }
    }
    return FinishRoughPicture(picture, view, bodies, report, part, style);
}

bool DrawDiamondPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report, int part, int diamond,
                        const ROUGH_PICTURE_STYLE& style)
{
    if (part < 0 || part >= report.getRoughPartCount() || diamond < 0 || diamond >= report.getDiamondCount(part)) {
        return false;
    }
    const DIAMOND_PRICE* model = report.getDiamondModel(part, diamond);
    if (!model) {
        return false;
    }
    // The cut model table up in its own frame; the station frame reaches it
    // through the inverse of the diamond's placement.
    const CONFORM placement = DiamondPlacement(report, part, diamond);
    const CONFORM own(PictureRotation(style.x, style.y, style.z) * TableUpRotation(*model), DEVORU(0, 0, 0), 1);
    PICTURE_VIEW view;
    // FitView applies the placement again, which cancels the inverse here and leaves own. The
    // table position therefore does not depend on how the diamond lies in the rough, while
    // inclusions given in the station frame still land correctly.
    if (!FitView(view, picture, own >> ~placement, *model, placement)) {
        return false;
    }
    DIAMOND_BODIES bodies;
    DrawDiamond(picture, view, *model, placement, style, bodies);
    // With partOutside false, the outer share of partial inclusions is left out; no frame is drawn
    // either.
    DrawInclusions(picture, view, bodies, false, report, style);
    return true;
}

// Gives the station frame as seen with the diamond's table up. The picture's own X, Y and Z turns
// are not included, since PictureMap adds them later. Without a model just the inverse placement
// is used.
BASIS DiamondViewBasis(const ROUGH_REPORT& report, int part, int diamond)
{
    const DIAMOND_PRICE* model = report.getDiamondModel(part, diamond);
    const CONFORM table(model ? TableUpRotation(*model) : SPIN(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 1);
    return BASIS(table >> ~CONFORM(report.getDiamondBasis(part, diamond)), 0);
}

// Works on part 0 throughout. Returns false for a missing or unknown "PictureID", or when the
// chosen drawing refuses its input.
bool DrawRoughReportPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report)
{
    const ROUGH_PICTURE_STYLE style = ReadRoughPictureStyle(report, picture);
    PICTURE_SETTINGS* settings = picture.getSettings();
    const char* kind = nullptr;
    if (settings->readString(&kind, "PictureID") != 0 || !kind) {
        return false;
    }
    const std::string id = kind;
    int number = 0;
    if (id == "ROUGH_REPORT_MODEL") {
        int increase = -1;
        const bool enlarged = settings->readInt(&increase, "ModelIncrease") == 0 && increase >= 0;
        return DrawRoughPicture(picture, report, 0, style, enlarged ? &increase : nullptr);
    }
    if (id == "PIECE_REPORT_MODEL") {
        settings->readInt(&number, "PieceNumber");
        // Piece numbers in the settings start at 1: 3 becomes index 2, and 0 becomes -1, the whole
        // rough.
        return DrawPiecePicture(picture, report, 0, number - 1, style, nullptr);
    }
    settings->readInt(&number, "DiamondNumber");
    const int diamond = number - 1;
    if (id == "DIAMOND_REPORT_MODEL") {
        return DrawDiamondPicture(picture, report, 0, diamond, style);
    }
    if (id != "DIAMOND_PIECE_REPORT_MODEL") {
        return false;
    }
    // A diamond that no piece lists ends here; passing -1 on would draw the whole rough instead.
    const int piece = DiamondPieceIndex(report, 0, diamond);
    if (piece < 0) {
        return false;
    }
    const char* view = nullptr;
    // "DiamondView" set to DISABLE, in any letter case, falls back to the report's view; otherwise
    // the piece is shown with the diamond's table up.
    const bool disabled = settings->readString(&view, "DiamondView") == 0 && view && strcasecmp(view, "DISABLE") == 0;
    const BASIS fromTable = DiamondViewBasis(report, 0, diamond);
    return DrawPiecePicture(picture, report, 0, piece, style, disabled ? nullptr : &fromTable);
}

// Returns the first piece that lists the diamond, or -1. The search is linear, so unlike
// DrawPiecePicture it does not need sorted indices.
int DiamondPieceIndex(const ROUGH_REPORT& report, int part, int diamond)
{
    const std::vector<ROUGH_PIECE>& pieces = report.getPieces(part);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::vector<int>& listed = pieces[i].diamondIndices;
        if (std::find(listed.begin(), listed.end(), diamond) != listed.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Answers for the same four ids that DrawRoughReportPicture draws, so a new id has to be added to
// both. Three are accepted by name alone, without checking that their drawing would succeed; the
// fourth also needs a piece that lists its diamond.
bool IsInsertedRoughPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report)
{
    PICTURE_SETTINGS* settings = picture.getSettings();
    const char* kind = nullptr;
    if (settings->readString(&kind, "PictureID") != 0 || !kind) {
        return false;
    }
    const std::string id = kind;
    if (id == "ROUGH_REPORT_MODEL" || id == "PIECE_REPORT_MODEL" || id == "DIAMOND_REPORT_MODEL") {
        return true;
    }
    if (id != "DIAMOND_PIECE_REPORT_MODEL") {
        return false;
    }
    int number = 0;
    settings->readInt(&number, "DiamondNumber");
    return DiamondPieceIndex(report, 0, number - 1) >= 0;
}
