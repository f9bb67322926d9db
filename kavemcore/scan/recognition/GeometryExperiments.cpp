/*
 * Builds test solids by cutting simple bodies with planes, mostly to replace sharp edges with
 * narrow rows of facets, and compares sections of two bodies view by view. The basic tool is a
 * plane turned step by step about a vertical axis: its distance from the axis stays the same, so
 * the cuts touch one cylinder. Some experiments work on a face set and others on a body, and
 * results go to the terminal or are shown as a fragment. Three of them also replace the station's
 * holder plane, so later code that reads it sees the new one.
 */
#include "scan/recognition/GeometryExperiments.h"

#include "Device/StationState.h"
#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/BodyOutlines.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/SpacePrimitives.h"
#include "Geometry/numeric/plane/PlaneClipping.h"
#include "Geometry/numeric/space/FaceSetCut.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "document/ParameterBag.h"
#include "scan/ReconSets.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/RecordTools.h"
#include "scan/recognition/StoneRecognition.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kTenDegrees = 0.17453292519943295;
constexpr double kNineDegrees = 0.15707963267948966;
constexpr double kSixteenth = 0.19634954084936207;  // pi / 16
constexpr double kSilverRatio = 2.4142135623730945;  // 1 + sqrt 2
const DEVORU kX(1, 0, 0);
const DEVORU kZ(0, 0, 1);

SPIN Turn(const DEVORU& axis, double angle)
{
    SPIN s;
    s.setAxisAngle(axis, angle);
    return s;
}

MATRIX TurnMatrix(const DEVORU& axis, double angle) { return MATRIX(Turn(axis, angle)); }

// The turn by first, then by second.
MATRIX TwoTurns(const DEVORU& firstAxis, double first, const DEVORU& secondAxis, double second)
{
    // The right factor of the product acts first, so swapping the factors would swap the turns.
    return MATRIX(Turn(secondAxis, second) * Turn(firstAxis, first));
}

// The right end of the chords of the outline at height 0; false without one.
bool WidthAtHeightZero(const BODY& body, const SPIN& view, double& width)
{
    DEVORU2_ARRAY outline;
    OutlineOfBody(body, view, 0.00001, outline);
    SEGMENT2_ARRAY chords;
    PolygonChords2D(LINE2(DEVORU2(0, 1), 0), outline.data, outline.count, chords);
    if (chords.count == 0)
        return false;
    // This is the x of the rightmost chord end, measured from the origin and not across the
    // section, so both compared bodies must be placed alike.
    width = -1e300;
    for (int k = 0; k < chords.count; ++k)
        width = std::max({width, chords.data[k].start.x, chords.data[k].end.x});
    return true;
}

// The face set's cut replacing its contents, through the kept storage.
void CutInto(FACE_SET& faces, const PLANE& plane, CUT_WORKSPACE& workspace)
{
    FACE_SET result;
    // When the cut answers false the set stays as it was.
    if (CutFaceSetByPlane(faces, plane, result, workspace, 0))
        faces.swap(result);
}

// A copy of the face set (points and faces).
void CopyFaceSet(const FACE_SET& source, FACE_SET& target)
{
    target.points.resize(source.points.count);
    for (int i = 0; i < source.points.count; ++i)
        target.points.data[i] = source.points.data[i];
    target.faces.assign(source.faces);
}

// The plane turned by the rotation alone.
void RotatePlaneBy(PLANE& plane, const SPIN& spin)
{
    PLACEMENT_MATRIX m;
    m.setRotation(spin);
    TransformPlane(plane, m);
}

void StoreHolderPlane(const PLANE& plane)
{
    const double value[4] = {plane.normal.x, plane.normal.y, plane.normal.z, plane.d};
    SetHolderPlane(value);
}

// The six cuts that make the octahedron a column.
const PLANE kColumnCuts[6] = {PLANE(DEVORU(1, 0, 0), -5), PLANE(DEVORU(-1, 0, 0), -5), PLANE(DEVORU(0, 1, 0), -5),
                              PLANE(DEVORU(0, -1, 0), -5), PLANE(DEVORU(0, 0, 1), -7), PLANE(DEVORU(0, 0, -1), -3)};

}  // namespace

// The normal turns first, because the new d needs the turned normal: d' = scale * d - n' . shift.
// With no turn and scale 1, the plane x = 5 (d = -5) shifted by (2, 0, 0) gets d = -7, which is x
// = 7.
void TransformPlaneByConform(PLANE& plane, const CONFORM& placement)
{
    DEVORU r0, r1, r2;
    placement.spin.getAxes(r0, r1, r2);
    const DEVORU n = plane.normal;
    plane.normal = DEVORU(r0 | n, r1 | n, r2 | n);
    plane.d = placement.scale * plane.d - (plane.normal | placement.shift);
}

// Composed from right to left: c goes to the origin, the turn follows, then c goes back. Points on
// the vertical line through c stay where they are.
CONFORM VerticalAxisTurn(double angle, const DEVORU& c)
{
    const CONFORM toOrigin(getIdentitySpin(), DEVORU(-c.x, -c.y, -c.z), 1);
    const CONFORM rotation(Turn(kZ, angle), DEVORU(0, 0, 0), 1);
    const CONFORM back(getIdentitySpin(), c, 1);
    return back >> (rotation >> toOrigin);
}

void SectionWidthDifferences(unsigned count, double phase, const BODY& a, const BODY& b)
{
    for (unsigned i = 0; i < count; ++i) {
        // The phase shifts all views by a fraction of a step. With count 3200 and phase 0.3 the
        // step is 0.1125 degrees and the first view lies at 0.03375 degrees.
        const double theta = ((i + phase) * 6.283185307179586) / count;
        const SPIN view = Turn(kZ, theta);
        double wa = 0, wb = 0;
        if (!WidthAtHeightZero(a, view, wa) || !WidthAtHeightZero(b, view, wb))
            continue;
        // Prints index, angle in degrees and b minus a in thousandths, so 0.01 shows as 10.
        // Skipped views leave gaps in the index.
        TerminalTextOut << i << theta * 57.29577951308232 << (wb - wa) * 1000 << endl;
    }
}

void CompareRecognitionSections(PROJECTION_ENTRY* entries, int count, PARAMETER_BAG& stone, const BODY& reference)
{
    double p[4];
    PLANE holder;
    // A holder plane in the stone bag takes precedence over the station's.
    if (ReadHolderPlane(stone, p))
        holder = PLANE(DEVORU(p[0], p[1], p[2]), p[3]);
    else
        GetHolderPlane(&holder);
    STORED_PROJECTION_SET contours(std::max(count, 0), holder);
    for (int i = 0; i < contours.count(); ++i) {
        PROJECTION_ENTRY& to = contours.entries.data[i];
        to.angle = entries[i].angle;
        to.tag = entries[i].tag;
        // The points are moved, not copied: the caller's entries end up without points even when
        // the recognition fails.
        SwapArrays(to.points, entries[i].points);
        entries[i].points.resize(0);
    }
    BODY body;
    if (CallQuellarRecognition(contours, stone, body)) {
        ShowBodyAsFragment(body);
        SectionWidthDifferences(3200, 0.3, reference, body);
    }
}

void ArcCutExperiment()
{
    BODY small, large, scratch;
    MakeBoxBody(small, 5, 5, 5);
    MakeBoxBody(large, 50, 50, 50);
    for (LIST_ITEM* it = small.sides.fPtr; it; it = it->nextPtr) {
        const PLANE& plane = static_cast<BODY_SIDE*>(it)->plane;
        // Leaves out the side facing +x, so the large box stays open there for the arc.
        if (plane.normal.x <= 0.9)
            large.cutByPlane(plane, scratch, 0);
    }
    scratch.deleteAll();
    const DEVORU pivot(-1244.995, 0, 0);
    for (int i = 0; i < 9; ++i) {
        // The plane is made anew on each pass, since the turn is counted from the start position
        // and must not add up. Its distance from the pivot is 5.01 + 1244.995 = 1250.005, so the
        // arc reaches x = 5.01 in the middle and about 5.00 at y = 5 and y = -5.
        PLANE plane(kX, -5.01);
        TransformPlaneByConform(plane, VerticalAxisTurn((i - 4) * 0.001, pivot));
        large.cutByPlane(plane, scratch, 0);
        scratch.deleteAll();
    }
    ShowBodyAsFragment(large);
    SectionWidthDifferences(400, 0.0, small, large);
}

bool RoundFaceSetEdge(FACE_SET& faces, const FACE& a, const FACE& b, double w)
{
    const PLANE pa = a.plane, pb = b.plane;  // the faces may belong to the set
    const LINE3_RESULT line = PlanesIntersectionLine(pa, pb);
    if (!line.valid)
        return false;
    const DEVORU u = line.line.direction;
    const DEVORU sum = pa.normal + pb.normal;
    // With outward normals, m points from the edge into the solid along the bisector; e is square
    // to m and to the edge.
    const DEVORU m = sum * (-1 / abs(sum));
    const DEVORU across = u & m;
    const DEVORU e = across * (1 / abs(across));
    // Rounding can push the dot product just past 1, where acos would give NaN.
    const double alpha = std::acos(std::clamp(pa.normal | pb.normal, -1.0, 1.0));
    const double g = 1 / std::tan(alpha / 2);
    // g is the cotangent of half the angle between the normals, so flatter edges get fewer cuts. A
    // right-angled edge has g = 1 and k = 3, which makes 7 cuts; g above 9 makes a single one.
    const int k = g > 9 ? 0 : g > 5 ? 1 : g > 2 ? 2 : 3;
    // The cuts touch an ellipse centred here that also touches both faces. Its half-axes are w *
    // 2.414 along m and g times that along e. At beta 0 the point q lies w * (3.414 - 2.414) = w
    // inside the edge, so w is the depth of the middle cut.
    const DEVORU inner = line.line.point + m * (w * (1 + kSilverRatio));
    for (int j = -k; j <= k; ++j) {
        const double beta = j * kSixteenth;
        // At beta = 45 degrees (j = 4) this normal would be that of a face itself, so stopping at
        // 3 keeps the cuts between the two faces.
        const DEVORU n = (e * std::sin(beta) + m * (std::cos(beta) * g)) * -1.0;
        const DEVORU unit = n * (1 / abs(n));
        const DEVORU q = inner - (m * std::cos(beta) + e * (std::sin(beta) * g)) * (w * kSilverRatio);
        CutFaceSetByPlane(faces, PLANE(unit, -(unit | q)));
    }
    return true;
}

void RoundedCubeExperiment(FACE_SET& faces)
{
    faces.makeBox(5, 5, 5);
    // Copied before any cut, because cutting replaces the set's contents.
    PLANE bottom = faces.faces.data[2].plane;
    CUT_WORKSPACE workspace;
    struct EDGE {
        double turn;
        DEVORU pivot;
    };
    // Each pivot lies inside the corner by the rounding radius: 5 - 4.97586 = 0.02414 for the
    // first edge and 0.00483 for the second. The turns have opposite signs because the edges lie
    // at y = 5 and y = -5.
    const EDGE edges[2] = {{kTenDegrees, DEVORU(4.975857864376269, 4.975857864376269, 0)},
                           {-kTenDegrees, DEVORU(4.995171572875254, -4.995171572875254, 0)}};
    for (const EDGE& edge : edges) {
        PLANE plane(kX, -5);
        const CONFORM turn = VerticalAxisTurn(edge.turn, edge.pivot);
        // The plane turns before each cut, so the cuts stand at 10 to 80 degrees; the box already
        // has the faces at 0 and 90.
        for (int k = 0; k < 8; ++k) {
            TransformPlaneByConform(plane, turn);
            CutInto(faces, plane, workspace);
        }
    }
    faces.rotate(TurnMatrix(kZ, 0.2 * kDegree));
    faces.rotate(TurnMatrix(kX, kDegree));
    RotatePlaneBy(bottom, Turn(kX, kDegree));
    StoreHolderPlane(-bottom);
    // The uncut box has volume 1000, so this prints the volume removed; the turns do not change
    // it.
    TerminalTextOut << 1000 - faces.volume() << endl;
}

void OctahedronRoundingExperiment(FACE_SET& faces)
{
    faces.makeOctahedron(7.25);
    faces.rotate(TurnMatrix(kZ, 45 * kDegree));
    for (const PLANE& plane : kColumnCuts)
        CutFaceSetByPlane(faces, plane);
    // Rounding changes the set, so the edges are picked by face index from a copy taken before it.
    FACE_SET copy;
    CopyFaceSet(faces, copy);
    for (int i = 0; i < copy.faces.count; ++i)
        TerminalTextOut << i << copy.faces.data[i].plane.normal << endl;
    if (copy.faces.count > 7) {
        RoundFaceSetEdge(faces, copy.faces.data[4], copy.faces.data[7], 0.01);
        RoundFaceSetEdge(faces, copy.faces.data[5], copy.faces.data[6], 0.002);
    }
    StoreHolderPlane(PLANE(kZ, 3.0));
}

double NextBevelWidth(uint32_t& seed)
{
    // The unsigned product wraps modulo 2^32, which makes the sequence repeatable for a given
    // seed. The width lies from 0.002 up to, but not including, 0.010.
    seed = seed * 1103515245u + 12345u;
    return 0.002 + 0.008 * static_cast<double>(seed) / 4294967296.0;
}

void BevelledModelExperiment(FACE_SET& faces)
{
    faces.makeBox(10, 10, 10);
    CutFaceSetByPlane(faces, PLANE(kZ, -7));
    CutFaceSetByPlane(faces, PLANE(DEVORU(0, 0, -1), -3));
    // a and b make unit normals, since 1/3 + 2/3 = 1. The sloping planes would meet the axis at
    // 4.185789 / a = 7.25, and they reach radius 5 at heights of about 0.179 and -0.179, which
    // leaves a narrow upright band.
    const double a = 1 / std::sqrt(3.0);
    const double b = std::sqrt(2.0) / std::sqrt(3.0);
    for (int i = 0; i < 32; ++i) {
        const double theta = i * kSixteenth;
        const double c = std::cos(theta), s = std::sin(theta);
        CutFaceSetByPlane(faces, PLANE(DEVORU(c, s, 0), -5));
        CutFaceSetByPlane(faces, PLANE(DEVORU(b * c, b * s, a), -4.185789));
        CutFaceSetByPlane(faces, PLANE(DEVORU(b * c, b * s, -a), -4.185789));
    }
    FACE_SET copy;
    CopyFaceSet(faces, copy);
    uint32_t seed = 0;
    int count = 0;
    for (int f = 0; f < copy.faces.count; ++f) {
        const FACE& face = copy.faces.data[f];
        for (int e = 0; e < face.count; ++e) {
            // An edge shared by two faces is met from both; only the visit from the lower index
            // handles it. A neighbour index beyond the faces is skipped.
            const int g = face.neighbours()[e];
            if (g < f || g >= copy.faces.count)
                continue;
            // The ring is read one past e, so it must repeat its first point at the end. Edges
            // shorter than 0.001 are skipped and draw no width, so they do not shift the sequence.
            const DEVORU d = copy.points.data[face.ring()[e + 1]] - copy.points.data[face.ring()[e]];
            if ((d | d) < 0.000001)
                continue;
            RoundFaceSetEdge(faces, face, copy.faces.data[g], NextBevelWidth(seed));
            ++count;
        }
    }
    TerminalTextOut << count << endl;
}

MATRIX ModelCutSequenceTurn(int step)
{
    switch (step) {
    case 3:
        return TwoTurns(kZ, -45 * kDegree, kX, -45 * kDegree);
    case 6:
        return TwoTurns(kX, 90 * kDegree, kZ, 180 * kDegree);
    case 9:
        return TwoTurns(kX, 45 * kDegree, kZ, 45 * kDegree);
    case 11:
        return TwoTurns(kZ, 0.5 * kDegree, kX, kDegree);
    default:
        return MATRIX(getIdentitySpin());
    }
}

void ModelCutSequenceExperiment(BODY& body)
{
    MakeOctahedronBody(body, 7.25);
    body.rotate(TurnMatrix(kZ, 45 * kDegree));
    for (const PLANE& plane : kColumnCuts)
        CutBodyByPlane(body, plane, 0);
    // Turns 3, 6 and 9 together amount to a half turn about z, which leaves this level plane
    // unchanged. The half degree about z in turn 11 does too, so only its tilt about x has to be
    // applied at the end.
    PLANE bottom = kColumnCuts[5];
    body.rotate(ModelCutSequenceTurn(3));

    // Groups of turned cuts: the start plane, the axis, the turn, and
    // whether each cut comes before its turn.
    struct GROUP {
        double offset;
        DEVORU pivot;
        double turn;
        int cuts;
        bool cutFirst;
    };
    const DEVORU ab(0, 5.092382027978738, 0);
    // The first group cuts at 0, 9, 18 and 27 degrees, the second turns before cutting and covers
    // -9, -18 and -27. The result is seven cuts with none repeated at 0.
    const GROUP before[2] = {{-5.116524163602469, ab, kNineDegrees, 4, true},
                             {-5.116524163602469, ab, -kNineDegrees, 3, false}};
    // The pivots differ here, so the two flanks have different radii: 5.124524 - 5.111696 = 0.0128
    // and 5.124524 - 5.092382 = 0.0321.
    const GROUP after[2] = {{-5.124524163602469, DEVORU(0, 5.111695736477723, 0), kNineDegrees, 4, true},
                            {-5.124524163602469, ab, -kNineDegrees, 3, false}};
    auto run = [&body](const GROUP& group, const DEVORU& normal) {
        PLANE plane(normal, group.offset);
        const CONFORM turn = VerticalAxisTurn(group.turn, group.pivot);
        for (int k = 0; k < group.cuts; ++k) {
            if (!group.cutFirst)
                TransformPlaneByConform(plane, turn);
            CutBodyByPlane(body, plane, 0);
            if (group.cutFirst)
                TransformPlaneByConform(plane, turn);
        }
    };
    const DEVORU y(0, 1, 0);
    for (const GROUP& group : before)
        run(group, y);
    body.rotate(ModelCutSequenceTurn(6));
    for (const GROUP& group : after)
        run(group, y);
    body.rotate(ModelCutSequenceTurn(9));
    // Turning first gives cuts at 10 to 80 degrees between the faces x = 5 and y = 5.
    run(GROUP{-5.0, DEVORU(4.975857864376269, 4.975857864376269, 0), kTenDegrees, 8, false}, kX);
    body.rotate(ModelCutSequenceTurn(11));
    RotatePlaneBy(bottom, Turn(kX, kDegree));
    // The cut plane's normal points down and out of the solid; negated, it points up from the
    // holder into the stone.
    StoreHolderPlane(-bottom);
}
