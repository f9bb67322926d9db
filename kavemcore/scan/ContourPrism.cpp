/*
 * Turns a photo contour into a closed polygon and sweeps that polygon into a face mesh, either a
 * straight prism or a cone towards the camera. A run from the settings starts with the installed
 * settings source, which must be set first or nothing is built; its values fill a parameter record
 * that a callback builder receives. The builder makes the outline, optionally reduces it with the
 * edge fitter, appends one prism per closed ring to a shared mesh, and then bends and places all
 * vertices together. Failures come back as null or false, with the half-built mesh emptied or
 * deleted.
 */
#include "scan/ContourPrism.h"

#include "Device/CameraGeometry.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "document/PropertySet.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Numbers.h"
#include "scan/ModelBuildSettings.h"
#include "scan/defects/EdgeFitter.h"
#include "mainlib/StationState.h"
#include "mainlib/TerminalOutput.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Geometry/base/Hulls.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/polyhedron/FaceMesh.h"

#include <cmath>
#include <new>
#include <numbers>

CAMERA_FRAME& InitCameraFrame(CAMERA_FRAME& frame)
{
    const ENGINE_CAMERA_GEOMETRY& g = GetEngineCameraGeometry();
    // The reset puts origin and axis back to their defaults, so nothing from an earlier use of the
    // record remains.
    frame = CAMERA_FRAME();
    frame.width = std::floor(g.pictureWidth);
    frame.height = std::floor(g.pictureHeight);
    frame.distance = g.cameraBase;
    return frame;
}

CAMERA_FRAME CurrentCameraFrame()
{
    CAMERA_FRAME frame;
    return InitCameraFrame(frame);
}

// Works on the open ring, without the repeated first point, so that neighbours can be found by
// index modulo the count; the repeat is added again at the end. Both outputs are cleared first.
void ReduceByEdgeFitter(const std::vector<DEVORU2>& points, double tolerance, double limit, std::vector<DEVORU2>& kept,
                        std::vector<uint8_t>& flags)
{
    kept.clear();
    flags.clear();
    size_t n = points.size();
    if (n > 1 && points.front() == points.back())
        --n;
    if (n < 4) {
        kept.assign(points.begin(), points.begin() + static_cast<long>(n));
    } else {
        std::vector<uint8_t> edgeKinds;
        EDGE_FITTER().fit(points.data(), static_cast<int>(n), kept, edgeKinds, 1.0, tolerance, 100.0);
        // A tolerance the fitter refuses leaves the outline as it is.
        if (kept.empty())
            kept.assign(points.begin(), points.begin() + static_cast<long>(n));
    }
    const size_t m = kept.size();
    for (size_t i = 0; i < m; ++i) {
        // Both vectors start at the kept point, so their angle is the inner one: a straight run
        // gives 180 degrees, a square's corner 90. With a limit of 100 the square's corner is
        // flagged and a 120 degree bend is not.
        const DEVORU2 a = kept[(i + m - 1) % m] - kept[i], b = kept[(i + 1) % m] - kept[i];
        const double la = abs(a), lb = abs(b);
        // The clamp keeps rounding from pushing the cosine outside acos's range, which would give
        // NaN. A zero-length neighbour counts as 180 degrees, so a doubled point is no corner for
        // limits up to 180.
        const double inner =
            la > 0 && lb > 0 ? std::acos(std::clamp((a | b) / (la * lb), -1.0, 1.0)) : std::numbers::pi;
        flags.push_back(inner * 180 / std::numbers::pi < limit ? 1 : 0);
    }
    if (m)
        kept.push_back(kept.front());
}

namespace {

// The prism pattern of k points at vertex b, bone e and side c (all set
// ahead in the mesh's arrays); local vertices (+S, x, y), (-S, x, y).
void FillPrismRange(FaceMesh& mesh, const DEVORU2* p, int k, double S, int b, int e, int c)
{
    // Point j owns two neighbouring vertices, the even one at +S and the odd one at -S; all the
    // index sums below rest on this pairing.
    for (int j = 0; j < k; ++j) {
        mesh.vertices[b + 2 * j] = DEVORU(S, p[j].x, p[j].y);
        mesh.vertices[b + 2 * j + 1] = DEVORU(-S, p[j].x, p[j].y);
    }
    auto v = [&](int i) { return static_cast<uint16_t>(b + i); };
    auto s = [&](int i) { return static_cast<uint16_t>(c + i); };
    for (int j = 0; j < k; ++j) {
        // The last point wraps to vertex 0, which closes the ring without a repeated point in the
        // input.
        const int next = j + 1 < k ? 2 * j + 2 : 0;
        uint16_t* loop = mesh.sides[c + j].loop = new uint16_t[5];
        loop[0] = v(2 * j), loop[1] = v(2 * j + 1), loop[2] = v(next + 1), loop[3] = v(next), loop[4] = v(2 * j);
        // A bone holds its two vertices and the two sides it parts. The first k bones run through
        // the depth between wall j and the wall before it, the next k along the -S cap (side k +
        // 1), the last k along the +S cap (side k).
        mesh.bones[e + j] = {v(2 * j), v(2 * j + 1), s(j), s(j ? j - 1 : k - 1)};
        mesh.bones[e + k + j] = {v(2 * j + 1), v(next + 1), s(j), s(k + 1)};
        mesh.bones[e + 2 * k + j] = {v(next), v(2 * j), s(j), s(k)};
    }
    uint16_t* top = mesh.sides[c + k].loop = new uint16_t[k + 1];
    uint16_t* bottom = mesh.sides[c + k + 1].loop = new uint16_t[k + 1];
    for (int j = 0; j < k; ++j) {
        top[j] = v(2 * j);
        // The -S cap is walked backwards so that it faces away from the +S cap. For k = 3 the
        // loops are 0, 2, 4, 0 and 5, 3, 1, 5.
        bottom[j] = v(2 * k - 1 - 2 * j);
    }
    top[k] = top[0];
    bottom[k] = bottom[0];
}

// Grows the mesh's arrays by the given counts, keeping what they hold.
void GrowMesh(FaceMesh& mesh, int vertices, int bones, int sides)
{
    DEVORU* nv = new DEVORU[mesh.nv + vertices];
    POLY_BONE* nb = nullptr;
    POLY_SIDE* ns = nullptr;
    try {
        nb = new POLY_BONE[mesh.nb + bones];
        // The trailing parentheses zero the new sides, so a loop not yet allocated is null if
        // filling stops halfway.
        ns = new POLY_SIDE[mesh.ns + sides]();
    } catch (...) {
        delete[] nv;
        delete[] nb;
        throw;
    }
    std::copy(mesh.vertices, mesh.vertices + mesh.nv, nv);
    std::copy(mesh.bones, mesh.bones + mesh.nb, nb);
    std::copy(mesh.sides, mesh.sides + mesh.ns, ns);
    delete[] mesh.vertices;
    delete[] mesh.bones;
    delete[] mesh.sides;
    mesh.vertices = nv, mesh.bones = nb, mesh.sides = ns;
}

}  // namespace

bool AddContourPrismPiece(FaceMesh& mesh, const std::vector<DEVORU2>& piece, double S)
{
    const int k = static_cast<int>(piece.size());
    // A ring with fewer than 3 points has no area; it is skipped and counts as success, so one
    // tiny piece does not spoil the whole body.
    if (k < 3)
        return true;
    // Vertex and side indexes are stored in 16 bits. The bones reach the limit first: in an empty
    // mesh 21845 points give exactly 65535 bones and pass, 21846 are refused.
    if (mesh.nv + 2 * k > 65535 || mesh.ns + k + 2 > 65535 || mesh.nb + 3 * k > 65535)
        return false;
    try {
        // The sides face outwards for a counter-clockwise outline: a
        // clockwise one is taken the other way round.
        std::vector<DEVORU2> turned;
        // Points either at the caller's data or at the reversed copy, which is declared outside
        // the branch so that it outlives the filling.
        const DEVORU2* points = piece.data();
        if (PolygonArea2D(points, k) < 0) {
            turned.assign(piece.rbegin(), piece.rend());
            points = turned.data();
        }
        GrowMesh(mesh, 2 * k, 3 * k, k + 2);
        // The old counts are the offsets of the new range, so they must be read before the next
        // line raises them.
        const int b = mesh.nv, e = mesh.nb, c = mesh.ns;
        mesh.nv += 2 * k, mesh.nb += 3 * k, mesh.ns += k + 2;
        FillPrismRange(mesh, points, k, S, b, e, c);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool InitContourPrism(FaceMesh& mesh, const BASIS& placement, const CONTOUR_POLYGON& polygon, double S,
                      const CAMERA_FRAME* frame)
{
    mesh.release();
    const int n = polygon.count;
    // Success with an empty mesh: callers that need a body must also look at the side count, as
    // MakeContourPrism does.
    if (n <= 0 || static_cast<int>(polygon.points.size()) < n)
        return true;
    bool ok = true;
    try {
        // Only the first n points are taken; the closing repeat would add a wall of zero width.
        std::vector<DEVORU2> main(polygon.points.begin(), polygon.points.begin() + n);
        ok = AddContourPrismPiece(mesh, main, S);
        for (const std::vector<DEVORU2>& piece : polygon.pieces)
            if (ok)
                ok = AddContourPrismPiece(mesh, piece, S);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok) {
        mesh.release();
        return false;
    }
    const double s = placement.scale;
    // Without a usable camera distance, or with a zero scale that cannot be divided by, the solid
    // stays a straight prism.
    const bool cone = frame && s != 0 && std::fabs(frame->distance) > 0.01;
    if (cone) {
        // The frame's lengths are divided by the scale because the vertices are still local here
        // and the placement is applied only afterwards.
        const double d = frame->distance / s, z0 = frame->origin.x / s;
        const double cx = frame->width / s, cy = frame->height / s;
        // A cap at or beyond the camera would shrink to a point or turn inside out, so it is held
        // at 99 percent of the distance. With d = 500 and S = 1000 the caps lie at 495 and -1000,
        // and the factors below become 0.01 and 3.
        const double zt = S >= std::fabs(d) && d >= 0 ? 0.99 * std::fabs(d) : S;
        const double zb = S >= std::fabs(d) && d <= 0 ? -0.99 * std::fabs(d) : -S;
        for (int i = 0; i < mesh.nv; ++i) {
            DEVORU& p = mesh.vertices[i];
            const double z = p.x > 0 ? zt : zb;
            // The factor is 1 at depth 0, where the outline keeps its size, and falls towards 0 at
            // the camera; points move along lines through (cx, cy). The depth offset z0 is added
            // afterwards and does not change the factor.
            const double f = (d - z) / d;
            p = DEVORU(z + z0, cx + f * (p.y - cx), cy + f * (p.z - cy));
        }
    }
    for (int i = 0; i < mesh.nv; ++i)
        mesh.vertices[i] = placement(mesh.vertices[i]);
    // The planes are computed last, from vertices in their final places.
    mesh.computePlanes();
    return true;
}

std::unique_ptr<CONTOUR_POLYGON> MakeContourPolygon(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params)
{
    auto polygon = std::make_unique<CONTOUR_POLYGON>();
    const bool reduce = params.tolerance > 0 && params.simplifyVersion == 1;
    CONTOUR_BODY_PARAMS own = params;
    // The outline is built with every point kept, so that the edge fitter alone does the
    // reduction, using the caller's tolerance.
    if (reduce)
        own.tolerance = 0;
    BuildContourPolygon(*polygon, contour, own);
    if (!reduce || polygon->count <= 2)
        return polygon;
    std::vector<DEVORU2> kept;
    std::vector<uint8_t> corners;
    ReduceByEdgeFitter(polygon->points, params.tolerance, 100.0, kept, corners);
    polygon->pointFlags.clear();
    // ReduceByEdgeFitter gives one flag per open point; the extra 0 stands for the closing repeat.
    // An empty result fails this test and gets no flags.
    if (corners.size() + 1 == kept.size()) {
        for (uint8_t c : corners)
            polygon->pointFlags.push_back(c ? 2 : 0);
        polygon->pointFlags.push_back(0);
    }
    // If the fitter's own result already ended with its first point, the ring is now closed twice.
    // A B C A A becomes A B C A with count 3, and the flags are cut from 5 to 4 below.
    if (kept.size() >= 2 && kept[kept.size() - 1] == kept[kept.size() - 2])
        kept.pop_back();
    // Closed again: the last point repeats the first.
    if (!kept.empty() && kept.back() != kept.front())
        kept.push_back(kept.front());
    polygon->count = static_cast<int>(kept.size()) - 1;
    polygon->points = std::move(kept);
    if (polygon->pointFlags.size() > polygon->points.size())
        polygon->pointFlags.resize(polygon->points.size());
    return polygon;
}

FaceMesh* MakeContourPrism(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params,
                           std::unique_ptr<CONTOUR_POLYGON>* polygonOut)
{
    std::unique_ptr<CONTOUR_POLYGON> polygon = MakeContourPolygon(contour, params);
    FaceMesh* mesh = nullptr;
    if (polygon->count > 2) {
        BASIS placement;
        // Picture units hold 131072 / 512 = 256 per pixel at half size 1, and dividing the scale
        // by 256 takes that back. A contour without a basis gets this scale alone.
        placement.scale = 1.0 / 256;
        if (const FULL_BASIS* basis = contour.basis())
            placement = BASIS(basis->placement.spin, basis->placement.shift, basis->placement.scale / 256,
                              basis->placement.flags);
        mesh = MakeEmptyFaceMesh();
        // The side count catches a build that succeeded but added nothing. The mesh returned at
        // the end belongs to the caller.
        if (!InitContourPrism(*mesh, placement, *polygon, params.halfDepth, params.cameraFrame) || !mesh->ns) {
            DeleteFaceMesh(mesh);
            mesh = nullptr;
        }
    }
    // The polygon is handed out even when no body came of it.
    if (polygonOut)
        *polygonOut = std::move(polygon);
    return mesh;
}

FaceMesh* BuildContourBody(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params)
{
    return MakeContourPrism(contour, params, nullptr);
}

bool HolderBelowFrame()
{
    BASIS toStage;
    GetCameraToStageTransform(toStage);
    // A zero scale has no inverse: no holder point to compare.
    if (!(std::fabs(toStage.scale) > 0) || !std::isfinite(toStage.scale))
        return false;
    const CONFORM toCamera = ~static_cast<const CONFORM&>(toStage);
    PLANE holder;
    GetHolderPlane(&holder);
    // The point where the holder plane crosses the stage's z axis, from normal.z * z + d = 0. A
    // plane that is parallel to the axis has no such point, and the origin stands in.
    const DEVORU top = std::fabs(holder.normal.z) <= 1e-6 ? DEVORU(0, 0, 0) : DEVORU(0, 0, -holder.d / holder.normal.z);
    const DEVORU c = toCamera(top);
    double pixel = 0, ratio = 1;
    GetCameraPixelSize(&pixel, &ratio);
    // Turns camera height into a fraction counted downwards: c.z * ratio of 1 gives 0, 0 gives 0.5
    // and -1 gives 1.
    const double row = (1 - c.z * ratio) * 0.5;
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return false;
    double v = 0;
    const bool read = zoom->getValue(61, PROPERTY_DOUBLE, &v) == 0;
    zoom->release();
    PhotoFrameSettingsRef frames;
    if (!read || !frames.attach())
        return false;
    // With row 0.9, bottom 0.8, pixel 20 and v 2 the result is 4 - 2 = 2, which is above 1 and
    // counts as below the frame; with v 3.5 it is 0.5 and does not.
    return (row - frames.getFrame3().bottom) * 2 * pixel - v > 1;
}

// The record is not reset here: extendEnds and holderPlane are left alone, and windowBottom is
// written only for an accepted dashed line, so the caller should start from a fresh record.
void FillContourBodyParams(CONTOUR_BODY_PARAMS& params, double extent, double halfDepth, const double* cameraOffsets,
                           const CAMERA_FRAME* cameraFrame, int endRun, double endTolerance, uint32_t F, int frameMode,
                           const CONTOUR& contour, CALLBACK_LIST* values, DISTORTION_MAP* photoTransform)
{
    const bool below = HolderBelowFrame();
    params.tolerance = extent;
    params.halfDepth = halfDepth;
    params.cameraOffsets = cameraOffsets;
    // Sets bits 16 to 19, so all four margins below serve as join limits. This assignment drops
    // earlier flags; later steps only add bits.
    params.flags = 0xF0000;
    // These sizes stay in use when the photo frames cannot be attached; the margins are then -512,
    // -1536, 1024 and 1536.
    int W = 512, H = 512;
    PhotoFrameSettingsRef frames;
    if (frames.attach())
        frames.getCaptureSize(&W, &H);
    params.margins[0] = -W;
    params.margins[1] = -3 * H;
    params.margins[2] = 2 * W;
    params.margins[3] = 3 * H;
    params.endRun = endRun;
    params.endTolerance = endTolerance;
    params.photoTransform = photoTransform;
    auto intValue = [&](int id, int type, int32_t& out) {
        // Cleared before each read because v serves for more than one value and must not carry an
        // old one over.
        out = 0;
        return values && values->getValue(id, type, &out) == 0;
    };
    int32_t v = 0;
    if (intValue(52, PROPERTY_INT, v) && v)
        params.flags |= 0x100000;
    int32_t dashed = 0, row29 = 0;
    // With the holder search on, the dashed line counts only if the holder lies below the frame.
    if (intValue(28, PROPERTY_BOOL, dashed) && intValue(29, PROPERTY_INT, row29) && dashed &&
        (!StationSettingInt("findHolder", 0) || below)) {
        const int row = RoundToInt(row29);
        // Rows grow downwards, so the line may only raise the frame's bottom; a line at or under
        // it is reported and ignored.
        if (row < contour.frame[3])
            params.windowBottom = row;
        else
            message_printf("Dashed line is lower than bottom of contour (green frame) %s\n",
                           contour.getName() ? contour.getName() : "");
        // The first two tests are the case in which the bottom border group becomes 2, the fitted
        // line; its joins then end at the contour's own frame bottom instead of 3H.
        if ((F & 0x8000) && !(F & 0x4000) && (F & 3) == 2) {
            params.flags |= 0x80000;
            params.margins[3] = contour.frame[3];
        }
    }
    // Moves the builder's 2-bit fields into the 4-bit border groups: bits 2-3 to left, 4-5 stay as
    // top, 12-13 to right, 14-15 to bottom. F = 0xA028 gives 0x2222, the fitted line on all four
    // borders.
    params.flags |= (F >> 2 & 3) | (F >> 14 & 3) << 12 | (F >> 12 & 3) << 8 | (F & 0x30);
    params.cameraFrame = frameMode == 1 || frameMode == 3 ? nullptr : cameraFrame;
    params.valueFlag = intValue(91, PROPERTY_INT, v) && v ? 1 : 0;
    params.simplifyVersion = StationSettingInt("SimpContourVers", 0);
}

namespace {

// Shared by all the settings functions below; while it is null they answer false or null.
MODEL_BUILD_SETTINGS_SOURCE gContourPrismSettings = nullptr;
const HookEntry kHookModelBuildSettingsSource("ModelBuildSettingsSource",
                                              [] { return gContourPrismSettings != nullptr; });

}  // namespace

// The caller can keep the returned source and install it again later; passing null removes the
// current one.
MODEL_BUILD_SETTINGS_SOURCE SetModelBuildSettingsSource(MODEL_BUILD_SETTINGS_SOURCE source)
{
    MODEL_BUILD_SETTINGS_SOURCE old = gContourPrismSettings;
    gContourPrismSettings = source;
    return old;
}

bool ReadModelBuildSettings(MODEL_BUILD_SETTINGS& settings, DISTORTION_MAP** photoTransform)
{
    // The source always gets a valid place to write to, even if the caller passed null; the
    // caller's pointer is changed only on success.
    DISTORTION_MAP* transform = nullptr;
    if (!gContourPrismSettings || !gContourPrismSettings(settings, &transform))
        return false;
    if (photoTransform)
        *photoTransform = transform;
    return true;
}

DISTORTION_MAP* ModelBuildPhotoTransform()
{
    MODEL_BUILD_SETTINGS settings;
    DISTORTION_MAP* transform = nullptr;
    if (gContourPrismSettings)
        gContourPrismSettings(settings, &transform);
    return transform;
}

// The same value sets flag bit 20 in FillContourBodyParams. A missing value object or a failed
// read counts as false.
bool ModelBuildValue52()
{
    MODEL_BUILD_SETTINGS settings;
    DISTORTION_MAP* transform = nullptr;
    if (!gContourPrismSettings || !gContourPrismSettings(settings, &transform) || !settings.levelDeviation)
        return false;
    int32_t v = 0;
    return settings.levelDeviation->getValue(52, PROPERTY_INT, &v) == 0 && v != 0;
}

// The record points to the local camera frame, so a builder must not keep the record or that
// pointer after it returns. Frame mode 0 keeps the camera, which asks for a cone.
bool RunContourBuilder(const CONTOUR& contour, const double* request, CONTOUR_BUILDER builder, void* context,
                       const PLANE* holderPlane)
{
    MODEL_BUILD_SETTINGS settings;
    DISTORTION_MAP* transform = nullptr;
    if (!gContourPrismSettings || !gContourPrismSettings(settings, &transform))
        return false;
    const CAMERA_FRAME frame = CurrentCameraFrame();
    CONTOUR_BODY_PARAMS params;
    params.extendEnds = 1;
    params.holderPlane = holderPlane;
    // Without a request the tolerance is 0, which turns off both the simplification and the edge
    // fitter's reduction.
    FillContourBodyParams(params, request ? request[0] : 0, 1000.0, nullptr, &frame, 10, 0.5, settings.flags, 0,
                          contour, settings.levelDeviation, transform);
    builder(contour, params, context);
    return true;
}

std::unique_ptr<CONTOUR_POLYGON> ContourPolygonFromSettings(const CONTOUR& contour, const double* request,
                                                            const PLANE* holderPlane)
{
    std::unique_ptr<CONTOUR_POLYGON> polygon;
    // The answer can be ignored: if the builder is not called, the pointer simply stays null. The
    // context must be the address of exactly the type the lambda casts it back to.
    RunContourBuilder(
        contour, request,
        [](const CONTOUR& c, const CONTOUR_BODY_PARAMS& params, void* out) {
            auto& kept = *static_cast<std::unique_ptr<CONTOUR_POLYGON>*>(out);
            kept = MakeContourPolygon(c, params);
            // Stricter than MakeContourPrism, which still makes a body from 3 points: a triangle
            // gives a mesh but no polygon here.
            if (kept->count <= 3)
                kept.reset();
        },
        &polygon, holderPlane);
    return polygon;
}

FaceMesh* ContourPrismFromSettings(const CONTOUR& contour, const double* request)
{
    // Declared outside the branch because plane points to it until the builder has run.
    PLANE holder;
    const PLANE* plane = nullptr;
    if (StationSettingInt("findHolder", 0)) {
        GetHolderPlane(&holder);
        plane = &holder;
    }
    FaceMesh* mesh = nullptr;
    RunContourBuilder(
        contour, request,
        [](const CONTOUR& c, const CONTOUR_BODY_PARAMS& params, void* out) {
            *static_cast<FaceMesh**>(out) = BuildContourBody(c, params);
        },
        &mesh, plane);
    return mesh;
}
