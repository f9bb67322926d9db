// Contour polygons of 400 synthetic photo contours on a 4096-pixel frame,
// each a wavy outline of about 20,000 chain points with quarter-pixel
// fractions, standing on the bottom edge (fixed seed): time per contour
// with every run point kept, simplified, and simplified and refined. No outside program builds these outlines, so there
// is no peer.
#include "document/Contour.h"
#include "scan/ContourPolyline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

std::unique_ptr<CONTOUR> WavyContour(std::mt19937& random)
{
    std::uniform_real_distribution<double> phase(0, 2 * std::numbers::pi), noise(-0.6, 0.6);
    const double p1 = phase(random), p2 = phase(random);
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = 2048;
    c->status = 1;
    c->frame[2] = c->frame[3] = 4095;
    const int samples = 20000;
    std::vector<PIXEL_POINT> ring;
    for (int i = 0; i <= samples; ++i) {
        const double t = 2 * std::numbers::pi * i / samples;
        const double r = 1.0 + 0.04 * std::sin(7 * t + p1) + 0.02 * std::sin(23 * t + p2) + 0.006 * std::sin(331 * t) +
            0.003 * std::sin(557 * t);
        const int x = static_cast<int>(std::lround(2048 + 1900 * r * std::cos(t) + noise(random)));
        const int y = static_cast<int>(std::lround(2300 - 2300 * r * std::sin(t) + noise(random)));
        PIXEL_POINT target{static_cast<int16_t>(std::clamp(x, 0, 4095)), static_cast<int16_t>(std::clamp(y, 0, 4095))};
        if (ring.empty()) {
            ring.push_back(target);
            continue;
        }
        // One pixel step at a time towards the sample.
        PIXEL_POINT p = ring.back();
        while (p.x != target.x || p.y != target.y) {
            p.x = static_cast<int16_t>(p.x + (target.x > p.x) - (target.x < p.x));
            p.y = static_cast<int16_t>(p.y + (target.y > p.y) - (target.y < p.y));
            ring.push_back(p);
        }
    }
    // The part cut off by the bottom edge goes: the chain runs from the
    // edge round to the edge.
    const auto onEdge = [](const PIXEL_POINT& q) { return q.y == 4095; };
    const auto firstOn = std::find_if(ring.begin(), ring.end(), onEdge);
    const auto lastOn = std::find_if(ring.rbegin(), ring.rend(), onEdge).base();
    c->points.assign(lastOn - 1, ring.end());
    c->points.insert(c->points.end(), ring.begin(), firstOn + 1);
    // Quarter-pixel fractions, one byte a point (bit 7: of y).
    std::uniform_int_distribution<int> fraction(0, 255);
    const uint32_t length = static_cast<uint32_t>(c->points.size()) + 5;
    c->subpixel = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
                   static_cast<uint8_t>(length >> 24), 2};
    for (size_t i = 0; i < c->points.size(); ++i)
        c->subpixel.push_back(static_cast<uint8_t>(fraction(random) & 0x83));
    return c;
}

const std::vector<std::unique_ptr<CONTOUR>>& BenchContours()
{
    static const std::vector<std::unique_ptr<CONTOUR>> contours = [] {
        std::mt19937 random(4096);
        std::vector<std::unique_ptr<CONTOUR>> out;
        for (int i = 0; i < 400; ++i)
            out.push_back(WavyContour(random));
        return out;
    }();
    return contours;
}

void ContourPolygons(benchmark::State& state)
{
    const auto& contours = BenchContours();
    CONTOUR_BODY_PARAMS params;
    params.tolerance = state.range(0) ? 0.7 : 0;
    params.refined = state.range(0) == 2;
    size_t points = 0, kept = 0;
    for (const auto& c : contours)
        points += c->points.size();
    for (auto _ : state) {
        kept = 0;
        for (const auto& c : contours) {
            CONTOUR_POLYGON polygon;
            BuildContourPolygon(polygon, *c, params);
            kept += static_cast<size_t>(polygon.count);
        }
        benchmark::DoNotOptimize(kept);
    }
    state.counters["s_per_contour"] = benchmark::Counter(static_cast<double>(contours.size()) * state.iterations(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["points_per_contour"] = static_cast<double>(points) / static_cast<double>(contours.size());
    state.counters["kept_per_contour"] = static_cast<double>(kept) / static_cast<double>(contours.size());
}
// 0: every point kept, 1: simplified, 2: simplified and refined.
BENCHMARK(ContourPolygons)->ArgName("simplification")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
