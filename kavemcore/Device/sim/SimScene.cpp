// The simulated camera's true optics and scenes, chosen by keys of the
// "Photo" section. Stone coordinates are millimetres with z up from the
// holder; the motors place the stone as the station's kinematics say,
//     stage = R (q + (Ox, Oy, Oz)),   R = turn(-y, Ry) turn(z, Rx),
// and the camera looks along stage y: photo x is stage x, photo rows run
// down stage z (seen from a point on stage -y when it has a view distance,
// else along parallel lines). A pixel is PixelSize / Zoom mm across and Ratio times
// that high. Each row is sampled on four sub-rows ("SubRows="); along a sub-row the
// silhouette's edges are found to a small fraction of a pixel, so that
// the grey level of an edge pixel is the share of it the stone covers.
#include "Device/sim/SimHolder.h"

#include "Device/DriversFile.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double kSimScenePi = 3.14159265358979323846;
constexpr double kSimSceneRadians = kSimScenePi / 180;

struct SimSceneLine {
    double p[3];
    double d[3];
};

// Clips [t0, t1] to a . (p + t d) <= c; where the entry moves, normal
// (when given) gets the face's outward normal there.
bool SimSceneHalf(const SimSceneLine& l, double ax, double ay, double az, double c, double& t0, double& t1,
                  double* normal = nullptr)
{
    const double s = ax * l.p[0] + ay * l.p[1] + az * l.p[2];
    const double v = ax * l.d[0] + ay * l.d[1] + az * l.d[2];
    if (std::fabs(v) < 1e-15)
        return s <= c;
    const double t = (c - s) / v;
    if (v > 0) {
        t1 = std::min(t1, t);
    } else if (t > t0) {
        t0 = t;
        if (normal) {
            normal[0] = ax;
            normal[1] = ay;
            normal[2] = az;
        }
    }
    return t0 <= t1;
}

// Clips to the infinite cylinder of radius r about the axis through
// (u0, w0) along coordinate k.
bool SimSceneTube(const SimSceneLine& l, int k, double u0, double w0, double r, double& t0, double& t1,
                  double* normal = nullptr)
{
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    const double pu = l.p[a] - u0, pw = l.p[b] - w0;
    const double A = l.d[a] * l.d[a] + l.d[b] * l.d[b];
    const double B = pu * l.d[a] + pw * l.d[b];
    const double C = pu * pu + pw * pw - r * r;
    if (A < 1e-15)
        return C <= 0;
    const double disc = B * B - A * C;
    if (disc < 0)
        return false;
    const double s = std::sqrt(disc);
    const double in = (-B - s) / A;
    if (in > t0) {
        t0 = in;
        if (normal) {
            normal[k] = 0;
            normal[a] = pu + in * l.d[a];
            normal[b] = pw + in * l.d[b];
        }
    }
    t1 = std::min(t1, (-B + s) / A);
    return t0 <= t1;
}

// Clips [t0, t1] to the stone of the scene (a solid; the grid is none).
bool SimSceneSolid(const SimScene& scene, const SimSceneLine& l, double& t0, double& t1, double* normal = nullptr)
{
    const double* size = scene.size;
    switch (scene.kind) {
    case SimScene::STANDING_CYLINDER:
        return SimSceneTube(l, 2, 0, 0, size[0] / 2, t0, t1, normal) &&
            SimSceneHalf(l, 0, 0, -1, 0, t0, t1, normal) && SimSceneHalf(l, 0, 0, 1, size[1], t0, t1, normal);
    case SimScene::LYING_CYLINDER:
        return SimSceneTube(l, 0, 0, size[0] / 2, size[0] / 2, t0, t1, normal) &&
            SimSceneHalf(l, 1, 0, 0, size[1] / 2, t0, t1, normal) &&
            SimSceneHalf(l, -1, 0, 0, size[1] / 2, t0, t1, normal);
    case SimScene::PYRAMID: {
        const double s = size[0] / 2, h = size[1];
        return SimSceneHalf(l, 0, 0, -1, 0, t0, t1, normal) && SimSceneHalf(l, h, 0, s, h * s, t0, t1, normal) &&
            SimSceneHalf(l, -h, 0, s, h * s, t0, t1, normal) && SimSceneHalf(l, 0, h, s, h * s, t0, t1, normal) &&
            SimSceneHalf(l, 0, -h, s, h * s, t0, t1, normal);
    }
    case SimScene::BRILLIANT: {
        // Table down on the holder, crown 34.5 degrees, table 57 %, girdle
        // 3 %, pavilion 40.75 degrees up to the culet.
        // The facets' slopes and directions, the same for every line.
        struct FACETS {
            double ta, tp, c[8], s[8];
        };
        static const FACETS facets = [] {
            FACETS f{std::tan(34.5 * kSimSceneRadians), std::tan(40.75 * kSimSceneRadians), {}, {}};
            for (int k = 0; k < 8; ++k) {
                f.c[k] = std::cos(k * kSimScenePi / 4 + kSimScenePi / 8);
                f.s[k] = std::sin(k * kSimScenePi / 4 + kSimScenePi / 8);
            }
            return f;
        }();
        const double d = size[0], r = d / 2, table = 0.285 * d;
        const double ta = facets.ta, tp = facets.tp;
        const double crown = (r - table) * ta, girdle = 0.03 * d;
        if (!SimSceneHalf(l, 0, 0, -1, 0, t0, t1, normal) || !SimSceneTube(l, 2, 0, 0, r, t0, t1, normal))
            return false;
        for (int k = 0; k < 8; ++k) {
            const double c = facets.c[k], s = facets.s[k];
            if (!SimSceneHalf(l, c * ta, s * ta, -1, table * ta, t0, t1, normal) ||
                !SimSceneHalf(l, c * tp, s * tp, 1, r * tp + crown + girdle, t0, t1, normal))
                return false;
        }
        return true;
    }
    case SimScene::GAUGES: {
        // The section the line meets first; the gauges touch, so the line
        // meets the stack where it meets one of them.
        const double h = size[3];
        for (int i = 0; i < 3; ++i) {
            double a = t0, b = t1;
            if (SimSceneTube(l, 2, 0, 0, size[i] / 2, a, b, normal) &&
                SimSceneHalf(l, 0, 0, -1, (2 - i) * -h, a, b, normal) &&
                SimSceneHalf(l, 0, 0, 1, (3 - i) * h, a, b, normal)) {
                t0 = a;
                t1 = b;
                return true;
            }
        }
        return false;
    }
    case SimScene::BLOCK: {
        // Width along x, depth along y, centred on the axis; height up.
        const double w = size[0] / 2, d = size[1] / 2;
        return SimSceneHalf(l, 1, 0, 0, w, t0, t1, normal) && SimSceneHalf(l, -1, 0, 0, w, t0, t1, normal) &&
            SimSceneHalf(l, 0, 1, 0, d, t0, t1, normal) && SimSceneHalf(l, 0, -1, 0, d, t0, t1, normal) &&
            SimSceneHalf(l, 0, 0, -1, 0, t0, t1, normal) && SimSceneHalf(l, 0, 0, 1, size[2], t0, t1, normal);
    }
    default:
        return false;
    }
}

// The line stage + t dir in stone coordinates, q = R^-1 stage - O, with
// the cosines and sines of Rx and Ry.
SimSceneLine SimSceneToStone(const double stage[3], const double dir[3], const double motors[5],
                             const double turns[4])
{
    const double cx = turns[0], sx = turns[1], cy = turns[2], sy = turns[3];
    auto back = [&](const double v[3], double out[3]) {
        // turn(-y, Ry)^-1 is a turn about y by Ry, then about z by -Rx.
        const double x1 = cy * v[0] + sy * v[2];
        const double z1 = -sy * v[0] + cy * v[2];
        out[0] = cx * x1 + sx * v[1];
        out[1] = -sx * x1 + cx * v[1];
        out[2] = z1;
    };
    SimSceneLine l;
    back(stage, l.p);
    back(dir, l.d);
    for (int i = 0; i < 3; ++i)
        l.p[i] -= motors[2 + i];
    return l;
}

// The line in the coordinates of a stone whose axis leans by tilt[0]
// degrees towards the azimuth tilt[1] of the contour models. Those models
// show the stone turned a right angle: the model's direction (cos az,
// sin az) is (sin az, -cos az) in stone coordinates, and the lean towards
// it a turn about the horizontal axis (cos az, sin az, 0) through the
// origin; the line is unchanged without a tilt.
SimSceneLine SimSceneTilted(const SimSceneLine& l, const double tilt[2])
{
    if (tilt[0] == 0)
        return l;
    // The turn's sines and cosines of the last tilt this thread used.
    struct TURN {
        double tilt[2];
        double k[3], c, s;
    };
    thread_local TURN kept{{0, 0}, {1, 0, 0}, 1, 0};
    if (kept.tilt[0] != tilt[0] || kept.tilt[1] != tilt[1]) {
        const double t = -tilt[0] * kSimSceneRadians, az = tilt[1] * kSimSceneRadians;
        kept = TURN{{tilt[0], tilt[1]}, {std::cos(az), std::sin(az), 0}, std::cos(t), std::sin(t)};
    }
    const double* k = kept.k;
    const double c = kept.c, s = kept.s;
    auto turn = [&](const double v[3], double out[3]) {
        const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
        const double cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
        for (int i = 0; i < 3; ++i)
            out[i] = v[i] * c + cross[i] * s + k[i] * kv * (1 - c);
    };
    SimSceneLine out;
    turn(l.p, out.p);
    turn(l.d, out.d);
    return out;
}

}  // namespace

void SimReportBad(HWData_Interface* data, const char* who, const char* key)
{
    if (HWMessage_Interface* log = data ? data->messages() : nullptr)
        log->error("Simulated %s: bad value of \"%s\"; the default is used.\n", who, key);
}

bool SimReadNumbers(HWData_Interface* data, const char* who, const char* key, double* out, int n, bool positive)
{
    double v[4] = {0, 0, 0, 0};
    if (!data || n < 1 || n > 4)
        return false;
    const int got = data->get(key, "%f%f%f%f", &v[0], &v[1], &v[2], &v[3]);
    if (got < 0)
        return false;
    bool ok = got >= n;
    for (int i = 0; ok && i < n; ++i)
        ok = std::isfinite(v[i]) && std::fabs(v[i]) < 1e6 && (!positive || v[i] > 0);
    if (!ok) {
        SimReportBad(data, who, key);
        return false;
    }
    std::copy(v, v + n, out);
    return true;
}

SimScene::Kind SimScene::configure(HWData_Interface* data)
{
    kind = NONE;
    auto bad = [data](const char* key) { SimReportBad(data, "camera", key); };
    auto read = [data](const char* key, double* out, int n, bool positive) {
        return SimReadNumbers(data, "camera", key, out, n, positive);
    };
    struct Choice {
        const char* key;
        Kind kind;
        int n;
    };
    static const Choice kChoices[] = {{"Cylinder=", STANDING_CYLINDER, 2},
                                      {"LyingCylinder=", LYING_CYLINDER, 2},
                                      {"Pyramid=", PYRAMID, 2},
                                      {"Brilliant=", BRILLIANT, 1},
                                      {"Grid=", GRID, 2},
                                      {"Block=", BLOCK, 3},
                                      {"Gauges=", GAUGES, 4},
                                      {"Empty=", EMPTY, 0}};
    for (const Choice& c : kChoices) {
        double v[4] = {0, 0, 0, 0};
        if (c.n == 0 ? data && data->get(c.key, "") >= 0 : read(c.key, v, c.n, true)) {
            kind = c.kind;
            std::copy(v, v + 4, size);
            break;
        }
    }
    pixelSize = 0.390625;
    zoom = 16;
    ratio = 1;
    centre[0] = centre[1] = 0;
    rotation = axisOffset = 0;
    wobble[0] = wobble[1] = 0;
    holder[0] = holder[1] = holder[2] = 0;
    noise = 0;
    seed = 1;
    background = 180;
    stone = 40;
    read("PixelSize=", &pixelSize, 1, true);
    read("Zoom=", &zoom, 1, true);
    read("Ratio=", &ratio, 1, true);
    read("ImageCentre=", centre, 2, false);
    read("Rotation=", &rotation, 1, false);
    read("AxisOffset=", &axisOffset, 1, false);
    read("Wobble=", wobble, 2, false);
    viewDistance = 0;
    read("ViewDistance=", &viewDistance, 1, true);
    inclusion[0] = inclusion[1] = inclusion[2] = inclusion[3] = 0;
    inclusionGrey = 0;
    refractiveIndex = 1;
    double sphere[4] = {0, 0, 0, 0};
    if (read("Inclusion=", sphere, 4, false)) {
        if (sphere[3] > 0)
            std::copy(sphere, sphere + 4, inclusion);
        else
            bad("Inclusion=");
    }
    double value = 0;
    if (read("InclusionGrey=", &value, 1, false))
        inclusionGrey = value >= 0 && value <= 255 ? value : (bad("InclusionGrey="), inclusionGrey);
    if (read("Index=", &value, 1, true))
        refractiveIndex = value >= 1 && value <= 5 ? value : (bad("Index="), refractiveIndex);
    double h[3] = {0, 0, 0};
    if (read("Holder=", h, 3, false)) {
        if (h[0] >= 0 && std::fabs(h[1]) < 45 && (h[2] == 0 || h[2] == 1 || h[2] == 2))
            std::copy(h, h + 3, holder);
        else
            bad("Holder=");
    }
    stoneTilt[0] = stoneTilt[1] = 0;
    double lean[2] = {0, 0};
    if (read("StoneTilt=", lean, 2, false)) {
        if (std::fabs(lean[0]) < 45)
            std::copy(lean, lean + 2, stoneTilt);
        else
            bad("StoneTilt=");
    }
    subRows = 4;
    double rows = 0;
    if (read("SubRows=", &rows, 1, true)) {
        if (rows >= 1 && rows <= 64 && rows == std::floor(rows))
            subRows = static_cast<int>(rows);
        else
            bad("SubRows=");
    }
    double n[2] = {0, 1};
    if (read("Noise=", n, 1, false)) {
        if (n[0] >= 0 && n[0] <= 100) {
            noise = n[0];
            double s[2] = {0, 0};
            if (data->get("Noise=", "%f%f", &s[0], &s[1]) >= 2 && s[1] >= 0 && s[1] < 4e9)
                seed = static_cast<uint32_t>(s[1]);
        } else {
            bad("Noise=");
        }
    }
    blur = 0;
    double spread = 0;
    if (read("Blur=", &spread, 1, false)) {
        if (spread >= 0 && spread <= 5)
            blur = spread;
        else
            bad("Blur=");
    }
    double grey = 0;
    if (read("Background=", &grey, 1, false))
        background = grey >= 0 && grey <= 255 ? grey : (bad("Background="), background);
    if (read("StoneGrey=", &grey, 1, false))
        stone = grey >= 0 && grey <= 255 ? grey : (bad("StoneGrey="), stone);
    return kind;
}

bool SimScene::hits(const double stage[3], const double dir[3], const double motors[5]) const
{
    const double turns[4] = {std::cos(motors[0] * kSimSceneRadians), std::sin(motors[0] * kSimSceneRadians),
                             std::cos(motors[1] * kSimSceneRadians), std::sin(motors[1] * kSimSceneRadians)};
    return hits(stage, dir, motors, turns);
}

bool SimScene::hits(const double stage[3], const double dir[3], const double motors[5], const double turns[4]) const
{
    const SimSceneLine l = SimSceneToStone(stage, dir, motors, turns);
    double t0 = -1e9, t1 = 1e9;
    // The holder: a column below the stone along the turning axis, its top
    // tilted across the view.
    if (holder[0] > 0 && holder[2] != 2) {
        double a = -1e9, b = 1e9;
        const double r = holder[2] == 1 ? 0.6 : 1.5;
        // The top's slope of the last holder this thread saw.
        thread_local double keptAngle = 0, keptSlope = 0;
        if (keptAngle != holder[1]) {
            keptAngle = holder[1];
            keptSlope = std::tan(holder[1] * kSimSceneRadians);
        }
        const double tilt = keptSlope;
        if (SimSceneTube(l, 2, -motors[2], -motors[3], r, a, b) && SimSceneHalf(l, -tilt, 0, 1, 0, a, b) &&
            SimSceneHalf(l, 0, 0, -1, holder[0], a, b))
            return true;
    }
    if (kind == GRID) {
        // Dots of radius size[1] every size[0] mm in the stone's x-z plane.
        if (std::fabs(l.d[1]) < 1e-12)
            return false;
        const double t = -l.p[1] / l.d[1];
        const double x = l.p[0] + t * l.d[0], z = l.p[2] + t * l.d[2];
        const double gx = x - size[0] * std::round(x / size[0]), gz = z - size[0] * std::round(z / size[0]);
        return gx * gx + gz * gz <= size[1] * size[1];
    }
    return SimSceneSolid(*this, SimSceneTilted(l, stoneTilt), t0, t1);
}

bool SimScene::seesInclusion(const double stage[3], const double dir[3], const double motors[5],
                             const double turns[4]) const
{
    if (!(inclusion[3] > 0))
        return false;
    const SimSceneLine l = SimSceneTilted(SimSceneToStone(stage, dir, motors, turns), stoneTilt);
    double t0 = -1e9, t1 = 1e9, n[3] = {0, 0, 0};
    if (!SimSceneSolid(*this, l, t0, t1, n) || t0 <= -1e9)
        return false;
    // Refracted at the entry face: d' = e d + (e c - sqrt(k)) n, unit d and n.
    const double dl = std::sqrt(l.d[0] * l.d[0] + l.d[1] * l.d[1] + l.d[2] * l.d[2]);
    const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (dl < 1e-15 || nl < 1e-15)
        return false;
    double d[3], p[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = l.d[i] / dl;
        n[i] /= nl;
        p[i] = l.p[i] + t0 * l.d[i];
    }
    const double e = 1 / refractiveIndex, c = -(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]);
    const double k = 1 - e * e * (1 - c * c);
    if (k < 0)
        return false;
    for (int i = 0; i < 3; ++i)
        d[i] = e * d[i] + (e * c - std::sqrt(k)) * n[i];
    // The refracted ray from the entry point meets the sphere ahead.
    double w[3], along = 0, w2 = 0;
    for (int i = 0; i < 3; ++i) {
        w[i] = inclusion[i] - p[i];
        along += w[i] * d[i];
        w2 += w[i] * w[i];
    }
    const double r2 = inclusion[3] * inclusion[3];
    return w2 <= r2 || (along > 0 && w2 - along * along <= r2);
}

bool SimScene::render(unsigned char* pixels, int imageWidth, int x, int y, int width, int height, int originX,
                      int originY, int frame, const double motors[5], int index) const
{
    const double across = pixelSize / zoom, up = across * ratio;
    const double c0 = frame / 2.0 - 0.5 + centre[0], r0 = frame / 2.0 - 0.5 + centre[1];
    const double cr = std::cos(rotation * kSimSceneRadians), sr = std::sin(rotation * kSimSceneRadians);
    const double shift = axisOffset + wobble[0] * std::sin((motors[0] + wobble[1]) * kSimSceneRadians);
    double dir[3] = {0, 1, 0};
    const double turns[4] = {std::cos(motors[0] * kSimSceneRadians), std::sin(motors[0] * kSimSceneRadians),
                             std::cos(motors[1] * kSimSceneRadians), std::sin(motors[1] * kSimSceneRadians)};
    // The stage point the camera sees at the image point (u, v).
    auto toStage = [&](double u, double v, double stage[3]) {
        const double du = u - c0, dv = v - r0;
        const double a = cr * du + sr * dv, b = -sr * du + cr * dv;
        stage[0] = (a - shift) * across;
        stage[1] = 0;
        stage[2] = -b * up;
    };
    // Whether the image point (u, v) shows the stone.
    // A camera at a finite distance sees along the line from itself
    // through the stage point.
    auto view = [&](const double stage[3]) {
        if (viewDistance > 0) {
            dir[0] = stage[0] / viewDistance;
            dir[2] = stage[2] / viewDistance;
        }
    };
    auto inside = [&](double u, double v) {
        double stage[3];
        toStage(u, v, stage);
        view(stage);
        return hits(stage, dir, motors, turns);
    };
    std::mt19937 random(seed + static_cast<uint32_t>(index));
    std::normal_distribution<double> gauss(0, noise > 0 ? noise : 1);
    const int kSteps = subRows;
    std::vector<double> cover, dark;
    // The grey, before noise, of the n pixels from column c0 of row j.
    auto shade = [&](int j, int c0, int n, double* grey) {
        cover.assign(static_cast<size_t>(n), 0.0);
        dark.assign(static_cast<size_t>(n), 0.0);
        const double left = originX + c0 - 0.5, right = originX + c0 + n - 0.5;
        for (int s = 0; s < kSteps; ++s) {
            const double v = originY + j - 0.5 + (s + 0.5) / kSteps;
            // Walk the sub-row pixel by pixel, refining every change (a
            // feature narrower than a pixel may be missed).
            double u = left;
            bool in = inside(u, v);
            double start = in ? u : 0;
            auto add = [&](double a, double b) {
                for (int i = std::max(0, static_cast<int>(std::floor(a - left))); i < n; ++i) {
                    const double lo = left + i, hi = lo + 1;
                    if (lo >= b)
                        break;
                    cover[static_cast<size_t>(i)] += std::max(0.0, std::min(hi, b) - std::max(lo, a));
                }
            };
            const double step = 1.0;
            for (double next = u + step; u < right; u = next, next += step) {
                const double end = std::min(next, right);
                const bool now = inside(end, v);
                if (now != in) {
                    double a = u, b = end;
                    for (int k = 0; k < 24; ++k) {
                        const double m = (a + b) / 2;
                        (inside(m, v) == in ? a : b) = m;
                    }
                    const double edge = (a + b) / 2;
                    if (in)
                        add(start, edge);
                    else
                        start = edge;
                    in = now;
                }
            }
            if (in)
                add(start, right);
        }
        // An inclusion darkens the pixels whose centre rays meet it.
        if (inclusion[3] > 0)
            for (int i = 0; i < n; ++i)
                for (int s = 0; s < kSteps; ++s) {
                    double stage[3];
                    toStage(originX + c0 + i, originY + j - 0.5 + (s + 0.5) / kSteps, stage);
                    view(stage);
                    if (seesInclusion(stage, dir, motors, turns))
                        dark[static_cast<size_t>(i)] += 1;
                }
        for (int i = 0; i < n; ++i)
            grey[i] = background + (stone - background) * cover[static_cast<size_t>(i)] / kSteps +
                (inclusionGrey - stone) * dark[static_cast<size_t>(i)] / kSteps;
    };
    auto store = [&](int j, const double* grey) {
        unsigned char* row = pixels + static_cast<size_t>(j) * imageWidth;
        for (int i = 0; i < width; ++i) {
            double g = grey[i];
            if (noise > 0)
                g += gauss(random);
            row[x + i] = static_cast<unsigned char>(std::clamp(std::lround(g), 0L, 255L));
        }
    };
    if (!(blur > 0)) {
        std::vector<double> grey(static_cast<size_t>(width));
        for (int j = y; j < y + height; ++j) {
            shade(j, x, width, grey.data());
            store(j, grey.data());
        }
        return true;
    }
    // The lens: a Gaussian spot, drawn from the sharp picture with a
    // margin of three spreads round the window.
    const int m = static_cast<int>(std::ceil(3 * blur)), w = width + 2 * m, h = height + 2 * m;
    std::vector<double> weights(static_cast<size_t>(2 * m + 1));
    double total = 0;
    for (int k = -m; k <= m; ++k)
        total += weights[static_cast<size_t>(k + m)] = std::exp(-0.5 * k * k / (blur * blur));
    for (double& weight : weights)
        weight /= total;
    std::vector<double> sharp(static_cast<size_t>(w) * h), spread(static_cast<size_t>(width) * h);
    for (int r = 0; r < h; ++r) {
        shade(y - m + r, x - m, w, &sharp[static_cast<size_t>(r) * w]);
        for (int i = 0; i < width; ++i) {
            double g = 0;
            for (int k = 0; k <= 2 * m; ++k)
                g += weights[static_cast<size_t>(k)] * sharp[static_cast<size_t>(r) * w + i + k];
            spread[static_cast<size_t>(r) * width + i] = g;
        }
    }
    std::vector<double> grey(static_cast<size_t>(width));
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            double g = 0;
            for (int k = 0; k <= 2 * m; ++k)
                g += weights[static_cast<size_t>(k)] * spread[static_cast<size_t>(j + k) * width + i];
            grey[static_cast<size_t>(i)] = g;
        }
        store(y + j, grey.data());
    }
    return true;
}
