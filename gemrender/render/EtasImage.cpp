/*
 * Traces the stone into a polygon set and paints that set as a flat picture, either in the traced
 * colours or in false colours for one ETAS measure. DrawEtasImage leads: it sets the channel-mode
 * bit that makes the tracer attach path statistics, runs TraceStone once or once per eye, then
 * walks the store and fills one polygon after another, growing outlines or summing averages on the
 * way. The scene is shared state whose camera and channel mode are changed while the trace runs.
 * Polygons, colour bar and swatches use the same ramp, so their colours can be compared directly.
 */
#include "gemrender/render/EtasImage.h"

#include "gemrender/FacetOptics.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/Polygons.h"

#include <chrono>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace gemrender {

void EtasRamp(double t, double rgb[3])
{
    t = std::clamp(t, 0.0, 3.0);
    // Each half unit of t is one linear blend between two neighbouring colours of the ramp. For t
    // = 1.25 the third branch gives (0, 0.5, 1), halfway from blue to cyan.
    if (t < 0.5)
        rgb[0] = rgb[1] = rgb[2] = 2 * t;
    else if (t < 1)
        rgb[0] = rgb[1] = 2 * (1 - t), rgb[2] = 1;
    else if (t < 1.5)
        rgb[0] = 0, rgb[1] = 2 * (t - 1), rgb[2] = 1;
    else if (t < 2)
        rgb[0] = 0, rgb[1] = 1, rgb[2] = 2 * (2 - t);
    else if (t < 2.5)
        rgb[0] = 2 * (t - 2), rgb[1] = 1, rgb[2] = 0;
    else
        rgb[0] = 1, rgb[1] = 2 * (3 - t), rgb[2] = 0;
}

namespace {

// The unit vector from (ax, ay) to (bx, by); a zero difference as it is.
void unitFrom(double ax, double ay, double bx, double by, double& ux, double& uy)
{
    ux = bx - ax, uy = by - ay;
    const double l = std::hypot(ux, uy);
    // Coincident points leave (0, 0), so a doubled vertex adds no direction and no division by
    // zero occurs.
    if (l != 0)
        ux /= l, uy /= l;
}

}  // namespace

void GrowPolygon(ShadedPolygon& polygon, double distance)
{
    const int n = polygon.vertexCount;
    if (n < 3 || !polygon.outline)
        return;
    const double* old = polygon.outline.get();
    // The new outline needs its own buffer: vertex i + 1 is already moved when vertex i is
    // computed, and both neighbours must be read at their old places.
    std::unique_ptr<double[]> grown(new double[2 * n]);
    for (int i = n - 1; i >= 0; --i) {
        const int next = (i + 1) % n, prev = (i + n - 1) % n;
        const double x = old[2 * i], y = old[2 * i + 1];
        double ax, ay, bx, by;
        unitFrom(old[2 * next], old[2 * next + 1], x, y, ax, ay);
        unitFrom(old[2 * prev], old[2 * prev + 1], x, y, bx, by);
        double sx = ax + bx, sy = ay + by;
        const double l = std::hypot(sx, sy);
        // On a straight edge the two unit vectors cancel and the vertex stays put. For a square's
        // corner at (0, 0) with neighbours (1, 0) and (0, 1) the sum is (-1, -1), so a distance of
        // 0.1 moves it to about (-0.071, -0.071).
        if (l != 0)
            sx *= distance / l, sy *= distance / l;
        grown[2 * i] = x + sx;
        grown[2 * i + 1] = y + sy;
    }
    polygon.outline = std::move(grown);
}

std::vector<std::string> FormatTraceReport(PolygonSet& store, long long elapsedMs)
{
    std::vector<std::string> lines;
    char line[128];
    const long long ms = std::max(elapsedMs, 0LL);
    // The last field is hundredths of a second: 3723450 ms prints as 01:02:03.45. Hours are not
    // wrapped at 24.
    std::snprintf(line, sizeof line, "Time: %02d:%02d:%02d.%02d", int(ms / 3600000), int(ms / 60000 % 60),
                  int(ms / 1000 % 60), int(ms % 1000 / 10));
    lines.push_back(line);
    std::snprintf(line, sizeof line, "Polygons: %d", int(store.count));
    lines.push_back(line);
    std::vector<double> sizes;
    double sum = 0, largest = 0;
    for (int i = 0; i < store.count; ++i) {
        const ShadedPolygon* p = store.blocks.At(i);
        // The sizes stop at the first missing record, while the polygon count printed above is
        // still the store's own.
        if (!p)
            break;
        // The signed area depends on the outline's direction, so only its magnitude is used.
        const double d = std::sqrt(std::fabs(p->SignedArea()));
        sizes.push_back(d);
        sum += d;
        largest = std::max(largest, d);
    }
    std::snprintf(line, sizeof line, "Sum : %f", sum);
    lines.push_back(line);
    std::snprintf(line, sizeof line, "Max : %f", largest);
    lines.push_back(line);
    int bins[10] = {};
    for (double d : sizes) {
        // With a maximum of 0 no bin qualifies: such a polygon, like one
        // of exactly the maximum, goes to the last bin.
        int bin = 10;
        // The factor is a hair above a tenth, so with the strict comparison a size exactly on a
        // limit falls into the lower bin, as the "<=" captions say. With a maximum of 10, a size
        // of 3 is below 3.000000000000003 and counts under 30%.
        for (int i = 1; i <= 10; ++i)
            if (i * 0.1000000000000001 * largest > d) {
                bin = i;
                break;
            }
        ++bins[bin - 1];
    }
    for (int i = 0; i < 10; ++i) {
        std::snprintf(line, sizeof line, "<= %d%% : %d", 10 * (i + 1), bins[i]);
        lines.push_back(line);
    }
    return lines;
}

double EtasValue(const ShadedPolygon& polygon, int measure)
{
    // TraceOutlineList attaches the record only while channel-mode bit 8 is set, which
    // DrawEtasImage sees to before tracing.
    const PathStatistics* r = polygon.statistics.get();
    if (!r)
        return 0;
    switch (measure) {
    case 0:
        return r->meanPathLength;
    case 1:
        return r->angleAtMaximum;
    case 2:
        return r->largestWeightedAngle;
    case 3:
        return r->largestUpwardWeightedAngle;
    default:
        return 0;
    }
}

namespace {

long long nowMs()
{
    // The steady clock has no fixed origin, so only differences of two readings mean anything;
    // changes to the wall clock do not affect them.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void colour(GraphicInterface& g, const double c[3]) { g.Color(float(c[0]), float(c[1]), float(c[2])); }

void rampColour(GraphicInterface& g, double t)
{
    double c[3];
    EtasRamp(t, c);
    colour(g, c);
}

void quad(GraphicInterface& g, double x0, double y0, double x1, double y1)
{
    g.Vertex2(float(x0), float(y0));
    g.Vertex2(float(x1), float(y0));
    g.Vertex2(float(x1), float(y1));
    g.Vertex2(float(x0), float(y1));
}

void label(GraphicInterface& g, double x, double y, const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    g.Text2D(float(x), float(y), text);
}

// The stone's smallest width across x and y; 1 when there is none.
double traceWeight(Scene1& scene)
{
    RenderBody* body = scene.GetRenderBody();
    if (!body)
        return 1;
    const auto& v = body->Current().vertices;
    double perpendicular;
    const double w = PolygonMinWidth(v.data(), int(v.size()), perpendicular);
    // The width goes into every PathStatistics of the trace, so a zero, negative or non-finite one
    // is replaced by 1.
    return w > 0 && std::isfinite(w) ? w : 1;
}

}  // namespace

void DrawEtasImage(Scene1& scene, const CONFORM& view, const ProjectedStone& stone, PolygonSet& store,
                   GraphicInterface& target, double combineWeight)
{
    Camera* camera = scene.GetCamera();
    if (!camera || !scene.GetRenderBody())
        return;
    const int measure = scene.GetEtasMeasure();
    const int32_t channelMode = scene.GetChannelMode();
    // Has to precede TraceStone, because the bit is read when the outlines are shaded. A negative
    // measure means the traced colours are drawn and no statistics are needed.
    if (measure >= 0)
        scene.SetChannelMode(channelMode | 8);
    const double w0 = traceWeight(scene);
    const long long t0 = nowMs();
    const int stereo = camera->stereoMode;
    const bool pair = stereo >= 6 && stereo <= 9;
    if (pair) {
        // One borrowed camera serves both eyes: stereo mode 1 turns the eye by minus the eye
        // angle, mode 2 by plus the angle. It is declared outside the block below so that the
        // scene has its own camera back before this one is destroyed.
        Camera temporary{camera->eyeDistance, camera->eyeAngle, 1};
        PolygonSet first(kStoreBlocks), second(kStoreBlocks);
        {
            // The real camera comes back however the traces end.
            struct Lend {
                Scene1& scene;
                Camera* camera;
                ~Lend() { scene.SetCamera(camera); }
            } lend{scene, camera};
            scene.SetCamera(&temporary);
            TraceStone(scene, stone, view, first, -1, w0);
            temporary.stereoMode = 2;
            TraceStone(scene, stone, view, second, -1, w0);
        }
        MergePolygonSets(first, second, store, stereo, combineWeight);
    } else {
        TraceStone(scene, stone, view, store, -1, w0);
        // In render mode 4 the polygons went to the scene's receiver and not to the store, so
        // there is nothing to draw or report here.
        if (scene.GetRenderMode() == 4) {
            scene.SetChannelMode(channelMode);
            return;
        }
    }
    if (measure >= 0)
        scene.SetChannelMode(scene.GetChannelMode() & ~8);

    NonLinTrans3d* T = scene.GetOutputTransform();
    target.DisableCullFace();
    // With the depth test off the drawing order decides what is on top. The loop below runs from
    // the last polygon to the first, so polygon 0 is painted last.
    target.DisableDepthTest();
    const double fullScale = measure >= 2 ? 5 : 10;
    // Maps a measure onto the ramp's range of 0 to 3. Measures 0 and 1 reach red at 10, measures 2
    // and 3 at 5; a value of 5 under measure 0 becomes 1.5, cyan.
    const double k = 3 / fullScale;
    const double D0 = camera->eyeDistance;
    double areaSum = 0, squareSum = 0, diameterSum = 0;
    for (int i = store.count - 1; i >= 0; --i) {
        ShadedPolygon* p = store.blocks.At(i);
        if (!p || !p->outline)
            continue;
        const int n = p->vertexCount;
        if (measure < 0) {
            // Growth rewrites the outline in the store itself, so the caller's set holds the grown
            // outlines afterwards. The measured branch does not grow, which keeps its areas those
            // of the trace.
            if (scene.GetPolygonGrowth() != 0)
                GrowPolygon(*p, scene.GetPolygonGrowth());
            BeginFilled(target, n);
            double c[3];
            if (p->vertexColours) {
                for (int v = 0; v < n; ++v) {
                    colour(target, scene.ToDisplayColour(c, T, p->vertexColours.get() + 3 * v));
                    target.Vertex2(float(p->outline[2 * v]), float(p->outline[2 * v + 1]));
                }
            } else {
                colour(target, scene.ToDisplayColour(c, T, p->colour));
                for (int v = n - 1; v >= 0; --v)
                    target.Vertex2(float(p->outline[2 * v]), float(p->outline[2 * v + 1]));
            }
            target.End();
            continue;
        }
        const double value = EtasValue(*p, measure);
        const double A = std::fabs(p->SignedArea());
        areaSum += A;
        // Half the angle, in radians, under which a circle of the polygon's area is seen from the
        // eye distance. The factor below is 360 / pi, giving the full angle in degrees: area pi at
        // distance 250 gives about 0.458 degrees and f about 1.09.
        const double a = std::atan2(std::sqrt(A / M_PI), D0);
        const double f = 0.5 / (a * 114.59155902616465);
        const double wv = std::min(1.0, FlashVisibility(f) * 1000);
        // areaSum takes the full area but this sum only the part wv lets through, so a polygon
        // with wv below 1 pulls the average down.
        squareSum += wv * A * value;
        const double s = std::sqrt(A);
        // Sizes up to 2 count as they are; beyond that they level off towards 3.1, joining at 2
        // with the same value and slope. A size of 4 counts as about 3.04.
        const double S = s < 2 ? s : 2 + 2.2 * (0.5 - 1 / (1 + std::exp(1.8181818181818181 * (s - 2))));
        diameterSum += S * wv * value;
        BeginFilled(target, n);
        rampColour(target, value * k);
        for (int v = n - 1; v >= 0; --v)
            target.Vertex2(float(p->outline[2 * v]), float(p->outline[2 * v + 1]));
        target.End();
    }
    if (measure >= 0) {
        for (int i = 0; i <= 60; ++i) {
            // The 61 strips are 0.05 high and stack without gaps from y = 1.45 to 4.5. Every
            // fifteenth one is labelled with the measure's value there, for a full scale of 10: 0,
            // 2.5, 5, 7.5 and 10.
            const float f = 0.05f * float(i);
            target.BeginQuads();
            rampColour(target, f);
            target.Vertex2(3.9f, f + 1.5f);
            target.Vertex2(4.4f, f + 1.5f);
            target.Vertex2(4.4f, f + 1.45f);
            target.Vertex2(3.9f, f + 1.45f);
            target.End();
            if (i % 15 == 0) {
                target.Color(1, 1, 1);
                label(target, 4.5, f + 1.4, "%2.1f", f * fullScale / 3);
            }
        }
        // The area limit keeps the divisions below from a zero or tiny sum. A merged stereo pair
        // gets the colour bar but no averages.
        if (!pair && areaSum > 0.000001) {
            const double avgSquare = squareSum / areaSum, avgDiameter = diameterSum / std::sqrt(areaSum);
            // Caption, swatch and value of one average, the row at y.
            auto average = [&](const char* caption, double y, double value) {
                target.Color(1, 1, 1);
                target.Text2D(2.0f, float(y), caption);
                target.BeginQuads();
                rampColour(target, value * k);
                quad(target, 3.9, y + 0.3, 4.4, y - 0.2);
                target.End();
                target.Color(1, 1, 1);
                label(target, 4.5, y, "%2.2f", value);
            };
            average("Average by square", -3.6, avgSquare);
            average("Average by diameter", -4.2, avgDiameter);
        }
    }
    // The time covers both tracing and drawing. The flag is tested in the mode saved on entry.
    if (channelMode & 16)
        for (const std::string& line : FormatTraceReport(store, nowMs() - t0))
            std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace gemrender
