#include "gemrender/render/EtasImage.h"

#include "gemrender/shade/PolygonSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace gemrender {

void EtasRamp(double t, double rgb[3])
{
    t = std::clamp(t, 0.0, 3.0);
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
    std::unique_ptr<double[]> grown(new double[2 * n]);
    for (int i = n - 1; i >= 0; --i) {
        const int next = (i + 1) % n, prev = (i + n - 1) % n;
        const double x = old[2 * i], y = old[2 * i + 1];
        double ax, ay, bx, by;
        unitFrom(old[2 * next], old[2 * next + 1], x, y, ax, ay);
        unitFrom(old[2 * prev], old[2 * prev + 1], x, y, bx, by);
        double sx = ax + bx, sy = ay + by;
        const double l = std::hypot(sx, sy);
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
    std::snprintf(line, sizeof line, "Time: %02d:%02d:%02d.%02d", int(ms / 3600000), int(ms / 60000 % 60),
                  int(ms / 1000 % 60), int(ms % 1000 / 10));
    lines.push_back(line);
    std::snprintf(line, sizeof line, "Polygons: %d", int(store.count));
    lines.push_back(line);
    std::vector<double> sizes;
    double sum = 0, largest = 0;
    for (int i = 0; i < store.count; ++i) {
        const ShadedPolygon* p = store.blocks.At(i);
        if (!p)
            break;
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

}  // namespace gemrender
