#include "scan/DiamondPlane.h"

#include "Geometry/base/Moments.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/LinkList.h"
#include "scan/ContourModel.h"
#include "scan/ContourPrism.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kTableReach = 0.1;
constexpr double kCutRaise = 0.03;
constexpr size_t kTableCorners = 8;
constexpr double kPi = 3.14159265358979323846;

// Merges the points (all near one plane of normal n) into `count` runs
// split at the widest angular gaps about their centre.
std::vector<DEVORU> MergeByAngle(const std::vector<DEVORU>& points, const DEVORU& n, size_t count)
{
    DEVORU centre(0, 0, 0);
    for (const DEVORU& p : points)
        centre = centre + p;
    centre = centre / static_cast<double>(points.size());
    const DEVORU u = n.orthogonal();
    const DEVORU w = n & u;
    std::vector<std::pair<double, DEVORU>> around;
    for (const DEVORU& p : points) {
        const DEVORU r = p - centre;
        around.emplace_back(std::atan2(r | w, r | u), p);
    }
    std::sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t m = around.size();
    // Gap k lies between point k and the next (cyclically).
    std::vector<std::pair<double, size_t>> gaps;
    for (size_t k = 0; k < m; ++k) {
        double g = around[(k + 1) % m].first - around[k].first;
        if (k + 1 == m)
            g += 2 * kPi;
        gaps.emplace_back(g, k);
    }
    std::stable_sort(gaps.begin(), gaps.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> ends;
    for (size_t k = 0; k < count; ++k)
        ends.push_back(gaps[k].second);
    std::sort(ends.begin(), ends.end());
    std::vector<DEVORU> merged;
    for (size_t e = 0; e < ends.size(); ++e) {
        // The run after the previous gap up to this one, cyclically.
        const size_t from = (ends[(e + ends.size() - 1) % ends.size()] + 1) % m;
        DEVORU sum(0, 0, 0);
        int n = 0;
        for (size_t k = from;; k = (k + 1) % m) {
            sum = sum + around[k].second;
            ++n;
            if (k == ends[e])
                break;
        }
        merged.push_back(sum / n);
    }
    return merged;
}

bool FitThrough(const std::vector<DEVORU>& points, DEVORU& normal, DEVORU& centre)
{
    if (!PlaneFit3D(static_cast<int>(points.size()), points.data(), normal, centre))
        return false;
    const double length = abs(normal);
    if (!std::isfinite(length) || length < 1e-12 || !std::isfinite(centre.x + centre.y + centre.z))
        return false;
    normal = normal / length;
    return true;
}

}  // namespace

int TablePlaneOfModel(const POLYHEDRON& model, PLANE& plane, bool distanceOnly)
{
    std::vector<DEVORU> table;
    for (int i = 0; i < model.vertexCount; ++i) {
        const DEVORU& v = model.vertices[i];
        if (std::fabs((plane.normal | v) + plane.d) <= kTableReach)
            table.push_back(v);
    }
    if (table.size() < 3)
        return DIAMOND_NO_TABLE;
    if (table.size() > kTableCorners)
        table = MergeByAngle(table, plane.normal, kTableCorners);
    const int answer = table.size() == kTableCorners ? DIAMOND_TABLE_OF_EIGHT : DIAMOND_TABLE_PARTIAL;
    if (distanceOnly) {
        double sum = 0;
        for (const DEVORU& v : table)
            sum += plane.normal | v;
        plane.d = -sum / static_cast<double>(table.size());
        return answer;
    }
    DEVORU normal, centre;
    if (!FitThrough(table, normal, centre))
        return DIAMOND_NO_TABLE;
    if (table.size() == kTableCorners) {
        // Without the three corners farthest from the first fit.
        std::sort(table.begin(), table.end(), [&](const DEVORU& a, const DEVORU& b) {
            return std::fabs((normal | (a - centre))) < std::fabs((normal | (b - centre)));
        });
        table.resize(table.size() - 3);
        if (!FitThrough(table, normal, centre))
            return DIAMOND_NO_TABLE;
    }
    const double agree = plane.normal.z != 0 ? normal.z * plane.normal.z : (normal | plane.normal);
    if (agree < 0)
        normal = -normal;
    plane = PLANE(normal, -(normal | centre));
    return answer;
}

namespace {

int KeepModel(void* context, POLYHEDRON* model, int)
{
    auto* kept = static_cast<std::unique_ptr<POLYHEDRON>*>(context);
    if (kept->get() != model)
        kept->reset(model);
    return 1;
}

}  // namespace

int FindDiamondPlane(const LinkList& contours, PLANE& plane, int distanceOnly)
{
    PtrArray objects;
    OrderContoursForModel(objects, contours);
    if (objects.getCount() == 0)
        return DIAMOND_NO_TABLE;
    std::unique_ptr<POLYHEDRON> model;
    const CAMERA_FRAME frame = CurrentCameraFrame();
    std::unique_ptr<CONTOUR_MODEL_BUILDER> builder(
        MakeContourModelBuilder(objects, &KeepModel, &model, 0, 0.5, 2, &frame, 0xC000, nullptr, nullptr));
    if (!builder)
        return DIAMOND_NO_TABLE;
    builder->cutAtPlane = true;
    builder->cutPlane = PLANE(plane.normal, plane.d + kCutRaise);
    RunTask(nullptr, builder.get());
    builder.reset();
    if (!model || model->vertexCount == 0)
        return DIAMOND_NO_TABLE;
    return TablePlaneOfModel(*model, plane, distanceOnly != 0);
}
