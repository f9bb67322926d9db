#pragma once
// Inputs shared by the geometry benchmarks: seeded point clouds, one hull
// run, and torus meshes saved as STL files.
#include "Geometry/formats/StlFiles.h"
#include "Geometry/formats/StlMesh.h"
#include "Geometry/numeric/hull/ConvexHull.h"

#include "../../tests/common/TorusMesh.h"
#include "PgmFiles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace bench {

// The closed loops (ended by 0xFFFF) of a torus of rows x columns quads.
inline std::vector<uint16_t> TorusLoops(int rows, int columns)
{
    std::vector<uint16_t> loops;
    auto at = [&](int i, int j) { return static_cast<uint16_t>((i % rows) * columns + j % columns); };
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            loops.insert(loops.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), at(i, j)});
        }
    }
    loops.push_back(0xFFFF);
    return loops;
}

inline double Unit(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1.0p-53; }

// n random points in the unit ball (or on the sphere), the same for a size.
inline std::vector<DEVORU> Cloud(size_t n, bool sphere)
{
    std::mt19937_64 g(12345);
    std::vector<DEVORU> points;
    points.reserve(n);
    while (points.size() < n) {
        const DEVORU p(2 * Unit(g) - 1, 2 * Unit(g) - 1, 2 * Unit(g) - 1);
        const double r2 = p | p;
        if (r2 > 1 || r2 < 1e-6)
            continue;
        points.push_back(sphere ? p / std::sqrt(r2) : p);
    }
    return points;
}

// The calling thread's CPU seconds.
inline double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times the hull of the points in CPU seconds of this thread (a manual
// time, as the peer's), its arrays made inside the timer as a fresh run
// makes them; answers its vertex count.
inline uint32_t TimeHull(benchmark::State& state, const std::vector<DEVORU>& points)
{
    const uint32_t n = static_cast<uint32_t>(points.size());
    uint32_t vertices = 0, count = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        std::vector<unsigned> order(n);
        HULL_TRIANGLE_ARRAY triangles(static_cast<int>(2 * n - 4));
        const bool ok = BuildConvexHull(points.data(), n, vertices, UINT_ARRAY_REF(order.data(), static_cast<int>(n)),
                                        count, triangles);
        benchmark::DoNotOptimize(ok);
        state.SetIterationTime(ThreadSeconds() - start);
    }
    return vertices;
}

// True when the program is found on PATH.
inline bool Installed(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// CPU seconds (user and system) of the finished children so far.
inline double ChildrenSeconds()
{
    rusage use{};
    ::getrusage(RUSAGE_CHILDREN, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

// Times the command as a whole process by its CPU time (a manual time);
// false, with the failure as the benchmark's error, when it fails.
inline bool TimeCommand(benchmark::State& state, const std::string& command, const char* failure)
{
    for (auto _ : state) {
        const double start = ChildrenSeconds();
        const int status = std::system(command.c_str());
        const double took = ChildrenSeconds() - start;
        if (status != 0) {
            state.SkipWithError(failure);
            return false;
        }
        state.SetIterationTime(took);
    }
    return true;
}

// The command that starts this program afresh with the variable set to
// the value, its output dropped.
inline std::string ThisProgramWith(const std::string& variable, const std::string& value)
{
    return variable + "='" + value + "' /proc/" + std::to_string(::getpid()) + "/exe > /dev/null 2>&1";
}

// A scratch file name of this process.
inline std::filesystem::path Scratch(const std::string& name)
{
    return std::filesystem::temp_directory_path() /
           ("kavem_bench_" + std::to_string(::getpid()) + "_" + name);
}

// Runs the qhull command (its options before the input) on the input
// text, each iteration timed by the CPU seconds its own statistics report
// for the computation after its input is read, plus addedSeconds (work of
// ours that both sides share). An error ends the benchmark with its message.
inline void TimeQhullTool(benchmark::State& state, const char* tool, const std::string& input, double addedSeconds = 0)
{
    if (!Installed(tool)) {
        state.SkipWithError((std::string(tool) + " is not installed").c_str());
        return;
    }
    const std::filesystem::path path = Scratch(std::string(tool) + "_input.txt");
    {
        std::ofstream out(path);
        out << input;
    }
    const std::string command = std::string(tool) + " Ts < '" + path.string() + "' 2>&1";
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        double seconds = -1;
        char line[512];
        while (pipe && std::fgets(line, sizeof line, pipe))
            std::sscanf(line, " CPU seconds to compute hull (after input): %lf", &seconds);
        if (!pipe || ::pclose(pipe) != 0 || seconds < 0) {
            state.SkipWithError((std::string(tool) + " failed").c_str());
            break;
        }
        state.SetIterationTime(seconds + addedSeconds);
    }
    std::filesystem::remove(path);
}

// qhalf on the half-spaces n | p + d <= 0 about the inside point.
inline void TimeQhalf(benchmark::State& state, const std::vector<PLANE>& planes, const DEVORU& inside,
                      double addedSeconds = 0)
{
    std::ostringstream text;
    text.precision(17);
    text << "3 1\n" << inside.x << ' ' << inside.y << ' ' << inside.z << "\n4\n" << planes.size() << "\n";
    for (const PLANE& p : planes)
        text << p.normal.x << ' ' << p.normal.y << ' ' << p.normal.z << ' ' << p.d << '\n';
    TimeQhullTool(state, "qhalf", text.str(), addedSeconds);
}

// qconvex on the points, each iteration timed by the hull computation's
// CPU seconds its own statistics report (after its input is read).
inline void TimeQconvex(benchmark::State& state, const std::vector<DEVORU>& points)
{
    std::ostringstream text;
    text.precision(17);
    text << "3\n" << points.size() << "\n";
    for (const DEVORU& p : points)
        text << p.x << ' ' << p.y << ' ' << p.z << '\n';
    TimeQhullTool(state, "qconvex", text.str());
}

// qconvex on plane points (2-d hull), timed as TimeQconvex.
inline void TimeQconvex2D(benchmark::State& state, const std::vector<DEVORU2>& points)
{
    std::ostringstream text;
    text.precision(17);
    text << "2\n" << points.size() << "\n";
    for (const DEVORU2& p : points)
        text << p.x << ' ' << p.y << '\n';
    TimeQhullTool(state, "qconvex", text.str());
}

// Saves a torus of m x m/2 quads (two facets each); false when it cannot.
inline bool SaveTorus(const std::string& path, uint32_t m, bool text)
{
    STL_MESH mesh;
    vt_test::MakeTorusMesh(mesh, m, m / 2);
    return text ? SaveStlText(path.c_str(), 5, "torus", &mesh, 6) : SaveStlBinary(path.c_str(), 5, "torus", &mesh);
}

}  // namespace bench
