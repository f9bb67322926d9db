// The test brilliant under eight lamps traced into polygons and shaded in
// each render mode, one facet pass per iteration, and drawn off screen by
// the render pass, traced afresh or replayed from its display list; the
// polygon count is reported with the time.
#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/render/Render.h"
#include "gemrender/render/TraceDriver.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "gemrender/trace/ProjectedStone.h"
#include "platform/GlxContext.h"

#include "LitBrilliant.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <string>
#include <vector>

using namespace gemrender;

static void BM_TraceStone(benchmark::State& state)
{
    bench::LitBrilliant lit;
    if (!lit.stone) {
        state.SkipWithError(lit.error.c_str());
        return;
    }
    Scene1& scene = lit.scene;
    scene.SetRenderMode(int(state.range(0)));
    scene.SetChannelMode(state.range(0) == 1 ? 4 : 1);
    const ProjectedStone& projected = lit.projected;
    int polygons = 0;
    for (auto _ : state) {
        PolygonSet store(kStoreBlocks);
        TraceStone(scene, projected, lit.identity, store, -1, 1);
        polygons = store.count;
        benchmark::DoNotOptimize(store.blocks.At(0));
    }
    state.counters["polygons"] = polygons;
}
// Render modes 0, 1, 2 (sampled) and 3.
BENCHMARK(BM_TraceStone)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

namespace {

// The lit brilliant drawn off screen at 800 x 800 through the render pass,
// the view fitted to the stone's projected outline so that it fills it.
struct OffscreenRender {
    explicit OffscreenRender(int mode)
    {
        if (!lit.stone) {
            error = lit.error;
            return;
        }
        if (!context.Create(800, 800, error))
            return;
        lit.scene.SetRenderMode(mode);
        lit.scene.SetChannelMode(mode == 1 ? 4 : 1);
        lit.scene.SetDisplayFlags(1);
        request.polygonStore = &store;
        request.background[2] = 1;  // blue, told apart from the stone's dark parts
        glViewport(0, 0, 800, 800);
        lit.scene.GetViewPair(viewPair);
        double extent = 0;
        for (const DEVORU& v : lit.projected.vertices) {
            const DEVORU q = ProjectPoint(v, viewPair);
            extent = std::max({extent, std::fabs(q.x), std::fabs(q.y)});
        }
        if (!(extent > 0)) {
            error = "the stone has no extent";
            return;
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        this->extent = extent;
        glOrtho(-extent, extent, -extent, extent, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Render(lit.scene, request);
        std::vector<unsigned char> rgb(800 * 800 * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 800, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        int drawn = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            drawn += !(rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 255);
        coverage = drawn / (800.0 * 800.0);
    }

    bench::LitBrilliant lit;
    platform::OffscreenGlx context;
    PolygonSet store{kStoreBlocks};
    RenderRequest request;
    std::string error;
    double coverage = 0;  // share of the image's pixels the stone covers
    double extent = 0;    // half the picture's width in the view's plane
    double viewPair[2] = {0, 0};
};

}  // namespace

// Every frame of the mode traced again and recorded as display list 1;
// false when the render cannot be set up.
static bool TimeTracedRender(benchmark::State& state, OffscreenRender& r)
{
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return false;
    }
    r.request.requestFlags = REBUILD_TRACE;
    for (auto _ : state) {
        Render(r.lit.scene, r.request);
        glFinish();
    }
    return true;
}

static void BM_RenderTraced(benchmark::State& state)
{
    OffscreenRender r(int(state.range(0)));
    if (!TimeTracedRender(state, r))
        return;
    state.counters["polygons"] = r.store.count;
    state.counters["coverage"] = r.coverage;
}
// Render modes 0, 1, 2 (sampled) and 3.
BENCHMARK(BM_RenderTraced)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// An unchanged frame: display list 1 called, nothing traced.
static void BM_RenderCached(benchmark::State& state)
{
    OffscreenRender r(0);
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    r.request.requestFlags = REBUILD_TRACE;
    Render(r.lit.scene, r.request);
    const int polygons = r.store.count;
    r.request.requestFlags = 0;
    for (auto _ : state) {
        Render(r.lit.scene, r.request);
        glFinish();
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_RenderCached)->Unit(benchmark::kMillisecond);

// The gem render pair: the lit brilliant at 800 x 800 by our renderer
// (render mode 0, its frame traced afresh) and by POV-Ray on the scene
// bench/gemrender/gem.pov with the same stone, eye, picture plane, lamps
// and black background, trace depth 12 (ours as its first depth), one
// thread each. Both rows are CPU seconds of the frame alone: ours the
// process's (the GL driver's threads included) around one traced frame, the
// peer's the CPU seconds its own statistics give for the trace (after
// parsing), each render a fresh POV-Ray process. The peer row also renders ours once, writes both
// pictures side by side to gem_pair.png in a new temporary folder of the
// process's own (the line it prints names it), and reports
// the share of saturated pixels of the stone in each ("saturated ours",
// "saturated peer", in %), that of its black pixels (no light: "black
// ours", "black peer") and of its dark ones (brightest channel at most 4
// of 255: "dark ours", "dark peer"), the correlation of the mean brightness of each
// face-up facet in the two ("facet correlation") and their SSIM inside the
// stone ("ssim inside"); it fails when our picture is saturated over a
// tenth of the stone.
namespace {

constexpr int kPairSize = 800;

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

std::string PeerSceneFile()
{
    const char* own = std::getenv("VT_GEM_SCENE");
    return own && *own ? own : VT_GEM_SCENE;
}

// The pair's frame: where the picture's pixels lie in the plane of the
// stone's centre, and the stone's outline and face-up facets in pixels.
struct PairFrame {
    double eye = 20;
    double extent = 0;
    std::vector<std::vector<std::pair<double, double>>> facets;  // pixel polygons, top row 0
    std::vector<std::pair<double, double>> outline;
};

std::pair<double, double> ToPixel(const PairFrame& f, const DEVORU& q)
{
    return {(q.x + f.extent) / (2 * f.extent) * kPairSize, (f.extent - q.y) / (2 * f.extent) * kPairSize};
}

// Inside a convex polygon of either turn.
bool InsideConvex(const std::vector<std::pair<double, double>>& poly, double x, double y)
{
    int sign = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& a = poly[i];
        const auto& b = poly[(i + 1) % poly.size()];
        const double c = (b.first - a.first) * (y - a.second) - (b.second - a.second) * (x - a.first);
        const int s = c > 0 ? 1 : c < 0 ? -1 : 0;
        if (s && sign && s != sign)
            return false;
        if (s)
            sign = s;
    }
    return true;
}

PairFrame MakePairFrame(const bench::LitBrilliant& lit, const double viewPair[2], double extent)
{
    PairFrame f;
    f.eye = viewPair[0];
    f.extent = extent;
    const POLYHEDRON& stone = *lit.stone;
    std::vector<std::pair<double, double>> points;
    for (const DEVORU& v : stone.vertices)
        points.push_back(ToPixel(f, ProjectPoint(v, viewPair)));
    for (const auto& side : stone.sides) {
        if (side.loop.size() < 4)
            continue;
        const DEVORU a = stone.vertices[side.loop[0]], b = stone.vertices[side.loop[1]], c = stone.vertices[side.loop[2]];
        const DEVORU n = (b - a) & (c - a);
        const DEVORU toEye = DEVORU(0, 0, f.eye) - a;
        if ((n | toEye) <= 0)
            continue;
        std::vector<std::pair<double, double>> poly;
        for (size_t k = 0; k + 1 < side.loop.size(); ++k)
            poly.push_back(points[side.loop[k]]);
        f.facets.push_back(poly);
    }
    // The outline: the hull of the projected corners (the stone is convex).
    std::sort(points.begin(), points.end());
    std::vector<std::pair<double, double>> hull;
    auto turn = [](const auto& o, const auto& a, const auto& b) {
        return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
    };
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (const auto& p : points) {
            while (hull.size() >= base + 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(points.begin(), points.end());
    }
    f.outline = hull;
    return f;
}

// An 8-bit RGB picture, top row first.
using Picture = std::vector<unsigned char>;

double Grey(const Picture& p, size_t i)
{
    return (p[3 * i] + p[3 * i + 1] + p[3 * i + 2]) / 3.0;
}

// Per cent of the stone's pixels with a channel at 254 or more.
// The share (in %) of the stone's pixels whose brightest channel is at
// least low and at most high.
double ShareBetween(const PairFrame& f, const Picture& p, int low, int high)
{
    size_t inside = 0, counted = 0;
    for (int y = 0; y < kPairSize; ++y)
        for (int x = 0; x < kPairSize; ++x) {
            if (!InsideConvex(f.outline, x + 0.5, y + 0.5))
                continue;
            const size_t i = size_t(y) * kPairSize + size_t(x);
            ++inside;
            const int brightest = std::max({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
            counted += brightest >= low && brightest <= high;
        }
    return inside ? 100.0 * double(counted) / double(inside) : 100.0;
}

double SaturatedShare(const PairFrame& f, const Picture& p)
{
    return ShareBetween(f, p, 254, 255);
}

// Black: no light at all (every channel 0).
double BlackShare(const PairFrame& f, const Picture& p)
{
    return ShareBetween(f, p, 0, 0);
}

// Dark: the brightest channel at most 4 of 255.
double DarkShare(const PairFrame& f, const Picture& p)
{
    return ShareBetween(f, p, 0, 4);
}

// The Pearson correlation of the facets' mean grey levels in a and b
// (facets of at least 20 pixels).
double FacetCorrelation(const PairFrame& f, const Picture& a, const Picture& b)
{
    std::vector<double> ma, mb;
    for (const auto& poly : f.facets) {
        double lowX = kPairSize, highX = 0, lowY = kPairSize, highY = 0;
        for (const auto& q : poly) {
            lowX = std::min(lowX, q.first), highX = std::max(highX, q.first);
            lowY = std::min(lowY, q.second), highY = std::max(highY, q.second);
        }
        double sa = 0, sb = 0;
        int n = 0;
        for (int y = std::max(0, int(lowY)); y < std::min(kPairSize, int(highY) + 1); ++y)
            for (int x = std::max(0, int(lowX)); x < std::min(kPairSize, int(highX) + 1); ++x)
                if (InsideConvex(poly, x + 0.5, y + 0.5)) {
                    const size_t i = size_t(y) * kPairSize + size_t(x);
                    sa += Grey(a, i), sb += Grey(b, i), ++n;
                }
        if (n >= 20) {
            ma.push_back(sa / n);
            mb.push_back(sb / n);
        }
    }
    const double n = double(ma.size());
    if (n < 3)
        return 0;
    double mean1 = 0, mean2 = 0;
    for (size_t i = 0; i < ma.size(); ++i)
        mean1 += ma[i] / n, mean2 += mb[i] / n;
    double c = 0, v1 = 0, v2 = 0;
    for (size_t i = 0; i < ma.size(); ++i) {
        c += (ma[i] - mean1) * (mb[i] - mean2);
        v1 += (ma[i] - mean1) * (ma[i] - mean1);
        v2 += (mb[i] - mean2) * (mb[i] - mean2);
    }
    return v1 > 0 && v2 > 0 ? c / std::sqrt(v1 * v2) : 0;
}

// The mean structural similarity (SSIM) of the grey levels of a and b
// over the 8 x 8 windows, at a stride of 4, that lie inside the stone's
// outline; 0 when none does.
double StoneSsim(const PairFrame& f, const Picture& a, const Picture& b)
{
    constexpr int kWindow = 8, kStride = 4;
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    int windows = 0;
    for (int y = 0; y + kWindow <= kPairSize; y += kStride)
        for (int x = 0; x + kWindow <= kPairSize; x += kStride) {
            if (!InsideConvex(f.outline, x, y) || !InsideConvex(f.outline, x + kWindow, y) ||
                !InsideConvex(f.outline, x, y + kWindow) || !InsideConvex(f.outline, x + kWindow, y + kWindow))
                continue;
            double ma = 0, mb = 0, va = 0, vb = 0, cab = 0;
            for (int j = 0; j < kWindow; ++j)
                for (int i = 0; i < kWindow; ++i) {
                    const size_t at = size_t(y + j) * kPairSize + size_t(x + i);
                    const double ga = Grey(a, at), gb = Grey(b, at);
                    ma += ga, mb += gb, va += ga * ga, vb += gb * gb, cab += ga * gb;
                }
            const double n = kWindow * kWindow;
            ma /= n, mb /= n;
            va = va / n - ma * ma, vb = vb / n - mb * mb, cab = cab / n - ma * mb;
            sum += (2 * ma * mb + c1) * (2 * cab + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows ? sum / windows : 0;
}

// Our frame read back, top row first.
Picture ReadOurPicture()
{
    Picture rgb(size_t(kPairSize) * kPairSize * 3), top(rgb.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kPairSize, kPairSize, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const size_t row = size_t(kPairSize) * 3;
    for (int y = 0; y < kPairSize; ++y)
        std::memcpy(top.data() + size_t(y) * row, rgb.data() + size_t(kPairSize - 1 - y) * row, row);
    return top;
}

// The stone as a mesh2 in the scene's frame (z turned round) with the
// frame's figures; each side a fan of triangles.
bool WriteStoneInclude(const bench::LitBrilliant& lit, const PairFrame& f, const std::filesystem::path& path)
{
    const POLYHEDRON& stone = *lit.stone;
    std::ofstream out(path);
    out.precision(9);
    out << "#declare StoneIor = " << lit.diamond.GetRefractiveIndex(0, true) << ";\n";
    out << "#declare EyeDistance = " << f.eye << ";\n#declare Extent = " << f.extent << ";\n";
    out << "#declare Stone = mesh2 {\n  vertex_vectors { " << stone.vertices.size();
    for (const DEVORU& v : stone.vertices)
        out << ",\n    <" << v.x << ", " << v.y << ", " << -v.z << ">";
    size_t triangles = 0;
    for (const auto& side : stone.sides)
        if (side.loop.size() > 3)
            triangles += side.loop.size() - 3;
    out << "\n  }\n  face_indices { " << triangles;
    for (const auto& side : stone.sides)
        for (size_t k = 2; k + 1 < side.loop.size(); ++k)
            out << ",\n    <" << side.loop[0] << ", " << side.loop[k - 1] << ", " << side.loop[k] << ">";
    out << "\n  }\n  inside_vector <0, 0, 1>\n}\n";
    return bool(out);
}

// Our lamps that are on, each a disc of its radius at its distance along
// its direction, glowing with its intensity.
bool WriteLampsInclude(const bench::LitBrilliant& lit, const std::filesystem::path& path)
{
    std::ofstream out(path);
    out.precision(9);
    for (int i = 0; i < lit.lighting.LightCount(); ++i) {
        const Light& l = lit.lighting.GetLight(i);
        if (!(l.flags & LIGHT_ON))
            continue;
        const DEVORU d(l.direction.x, l.direction.y, -l.direction.z);
        const DEVORU c = l.distance * d;
        out << "disc { <" << c.x << ", " << c.y << ", " << c.z << ">, <" << d.x << ", " << d.y << ", " << d.z
            << ">, " << l.radius << "\n  pigment { rgb " << l.intensity
            << " }\n  finish { ambient 0 diffuse 0 emission 1 }\n  no_shadow\n  no_image\n}\n";
    }
    return bool(out);
}

bool ReadPng(const std::filesystem::path& path, Picture& rgb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != unsigned(kPairSize) || image.height != unsigned(kPairSize)) {
        png_image_free(&image);
        return false;
    }
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

bool WritePair(const std::filesystem::path& path, const Picture& ours, const Picture& peer)
{
    const size_t row = size_t(kPairSize) * 3;
    Picture both(row * 2 * kPairSize);
    for (int y = 0; y < kPairSize; ++y) {
        std::memcpy(both.data() + size_t(y) * 2 * row, ours.data() + size_t(y) * row, row);
        std::memcpy(both.data() + size_t(y) * 2 * row + row, peer.data() + size_t(y) * row, row);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2 * kPairSize;
    image.height = kPairSize;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, both.data(), 0, nullptr) != 0;
}

// A new folder of the process's own under the temporary folder, made on
// first use and kept for the picture it holds; empty when none could be made.
const std::filesystem::path& PictureFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gemrender_pair_XXXXXX").string();
        return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }();
    return folder;
}

// The peer scene's trace depth (max_trace_level), ours as its first depth.
constexpr uint32_t kPairTraceDepth = 12;

// Ours set as the peer traces: on black, to its depth, and splitting light
// paths down to one pixel of the picture (the peer traces every pixel; the
// scene's default stops at 0.01, about 1,600 pixels here, and leaves the
// smaller paths inside the stone dark).
void SetPairScene(OffscreenRender& r)
{
    r.lit.scene.SetFirstDepth(kPairTraceDepth);
    const double pixel = 2 * r.extent / kPairSize;
    r.lit.scene.SetMinSplitArea(pixel * pixel);
    r.request.background[2] = 0;
    r.request.requestFlags = REBUILD_TRACE;
}

void GemRender_Ours(benchmark::State& state)
{
    OffscreenRender r(0);
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    SetPairScene(r);
    for (auto _ : state) {
        const double start = ProcessSeconds();
        Render(r.lit.scene, r.request);
        glFinish();
        state.SetIterationTime(ProcessSeconds() - start);
    }
}

void GemRender_Peer(benchmark::State& state)
{
    if (std::system("command -v povray > /dev/null 2>&1") != 0) {
        state.SkipWithError("povray is not installed");
        return;
    }
    std::ifstream scene(PeerSceneFile());
    if (!scene) {
        state.SkipWithError(("the peer scene " + PeerSceneFile() + " cannot be read").c_str());
        return;
    }
    OffscreenRender r(0);
    if (!r.error.empty()) {
        state.SkipWithError(r.error.c_str());
        return;
    }
    SetPairScene(r);
    Render(r.lit.scene, r.request);
    glFinish();
    const Picture ours = ReadOurPicture();
    const PairFrame frame = MakePairFrame(r.lit, r.viewPair, r.extent);
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("gemrender_bench_" + std::to_string(::getpid()));
    std::error_code failed;
    fs::create_directories(folder, failed);
    {
        std::ofstream copy(folder / "gem.pov");
        copy << scene.rdbuf();
    }
    if (failed || !WriteStoneInclude(r.lit, frame, folder / "stone.inc") ||
        !WriteLampsInclude(r.lit, folder / "lamps.inc")) {
        state.SkipWithError("cannot write the peer's scene");
        fs::remove_all(folder, failed);
        return;
    }
    const std::string size = std::to_string(kPairSize);
    const std::string command = "cd '" + folder.string() + "' && povray +Igem.pov +Ogem.png +FN +W" + size + " +H" +
                                size + " +WT1 -D -P +GS +GR 2>&1";
    std::string why;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        double seconds = -1;
        bool traceTime = false;
        std::string said;
        char line[512];
        while (pipe && std::fgets(line, sizeof line, pipe)) {
            said = line;
            if (std::strstr(line, "Trace Time:"))
                traceTime = true;
            const char* cpu = std::strstr(line, "CPU-seconds total");
            const char* with = traceTime && cpu ? std::strstr(line, "with ") : nullptr;
            if (with && seconds < 0)
                std::sscanf(with, "with %lf", &seconds);
        }
        if (!pipe || ::pclose(pipe) != 0 || seconds < 0) {
            why = "povray failed: " + said;
            break;
        }
        state.SetIterationTime(seconds);
    }
    Picture peer;
    if (why.empty() && !ReadPng(folder / "gem.png", peer))
        why = "povray wrote no picture of 800 x 800";
    fs::remove_all(folder, failed);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const double oursSaturated = SaturatedShare(frame, ours), peerSaturated = SaturatedShare(frame, peer);
    const double oursBlack = BlackShare(frame, ours), peerBlack = BlackShare(frame, peer);
    const double correlation = FacetCorrelation(frame, ours, peer);
    const double ssim = StoneSsim(frame, ours, peer);
    const fs::path& pictureFolder = PictureFolder();
    const fs::path picture = pictureFolder.empty() ? fs::path() : pictureFolder / "gem_pair.png";
    const bool written = !picture.empty() && WritePair(picture, ours, peer);
    std::printf("gem pair: %s; saturated %.1f %% (ours) and %.1f %% (peer) of the stone; facet correlation %.3f; "
                "SSIM inside the stone %.3f\n",
                written ? picture.c_str() : "the picture could not be written", oursSaturated, peerSaturated,
                correlation, ssim);
    state.counters["saturated ours"] = oursSaturated;
    state.counters["saturated peer"] = peerSaturated;
    state.counters["black ours"] = oursBlack;
    state.counters["black peer"] = peerBlack;
    state.counters["dark ours"] = DarkShare(frame, ours);
    state.counters["dark peer"] = DarkShare(frame, peer);
    state.counters["facet correlation"] = correlation;
    state.counters["ssim inside"] = ssim;
    if (!written)
        state.SkipWithError("the pair's picture could not be written");
    else if (oursSaturated >= 10)
        state.SkipWithError("our picture is saturated over a tenth of the stone");
}

}  // namespace

BENCHMARK(GemRender_Ours)->ArgName("square_px")->Arg(kPairSize)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(GemRender_Peer)->ArgName("square_px")->Arg(kPairSize)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
