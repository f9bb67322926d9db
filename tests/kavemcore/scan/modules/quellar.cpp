// A stand-in for the outside recognition library. QUELLAR_REGISTERS: its
// exportDataQuellar registers makeRoughPYH (kind 2, not exported by name)
// and makeNonConvexHeart (kind 4) and prints a line; otherwise it has
// none of them.

#include "QuellarRecord.h"

#include "Geometry/numeric/streams/Streams.h"
#include "scan/recognition/QuellarContract.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#define QUELLAR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QUELLAR_SETUP gSetup;

template <class T>
void Put(std::vector<unsigned char>& out, T v)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// The unit cube as POLYHED1 bytes.
std::vector<unsigned char> Cube()
{
    std::vector<unsigned char> out(8 + 80, 0);
    std::memcpy(out.data(), "POLYHED1", 8);
    Put<uint32_t>(out, 8);
    for (int i = 0; i < 8; ++i) {
        Put<double>(out, (i == 1 || i == 2 || i == 5 || i == 6) ? 1 : 0);
        Put<double>(out, (i == 2 || i == 3 || i == 6 || i == 7) ? 1 : 0);
        Put<double>(out, (i >= 4 ? 1 : 0) - gSetup.cubeDrop);
    }
    static const uint32_t faces[6][4] = {{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                         {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    const double drop = gSetup.cubeDrop;
    const double planes[6][4] = {{0, 0, -1, -drop}, {0, -1, 0, 0}, {1, 0, 0, -1},
                                 {0, 1, 0, -1},     {-1, 0, 0, 0}, {0, 0, 1, drop - 1}};
    Put<uint32_t>(out, 6);
    for (int f = 0; f < 6; ++f) {
        Put<int32_t>(out, gSetup.reversedKeys ? 6 - f : f + 1);
        for (double v : planes[f])
            Put<double>(out, v);
        Put<uint32_t>(out, 4);
        for (uint32_t v : faces[f])
            Put<uint32_t>(out, v);
    }
    return out;
}

// A prism of n sides about the z axis, radius 1, from z = 0 to 1; tilted:
// turned by (x, y, z) -> (x, -z, y).
std::vector<unsigned char> Prism(int n, bool tilted)
{
    auto put = [&](std::vector<unsigned char>& out, double x, double y, double z) {
        Put<double>(out, x);
        Put<double>(out, tilted ? -z : y);
        Put<double>(out, tilted ? y : z);
    };
    std::vector<unsigned char> out(8 + 80, 0);
    std::memcpy(out.data(), "POLYHED1", 8);
    Put<uint32_t>(out, static_cast<uint32_t>(2 * n));
    const double step = 2 * 3.14159265358979323846 / n;
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < n; ++i)
            put(out, std::cos(i * step), std::sin(i * step), z);
    Put<uint32_t>(out, static_cast<uint32_t>(n + 2));
    auto face = [&](int key, double nx, double ny, double nz, double d, const std::vector<uint32_t>& ring) {
        Put<int32_t>(out, key);
        put(out, nx, ny, nz);
        Put<double>(out, d);
        Put<uint32_t>(out, static_cast<uint32_t>(ring.size()));
        for (uint32_t v : ring)
            Put<uint32_t>(out, v);
    };
    std::vector<uint32_t> bottom, top;
    for (int i = 0; i < n; ++i) {
        bottom.push_back(static_cast<uint32_t>(n - 1 - i));
        top.push_back(static_cast<uint32_t>(n + i));
    }
    face(1, 0, 0, -1, 0, bottom);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const double a = (i + 0.5) * step;
        face(2, std::cos(a), std::sin(a), 0, -std::cos(step / 2),
             {static_cast<uint32_t>(i), static_cast<uint32_t>(j), static_cast<uint32_t>(n + j),
              static_cast<uint32_t>(n + i)});
    }
    face(3, 0, 0, 1, -1, top);
    return out;
}

// Does what the mode says; false for an empty answer.
void Misbehave()
{
    if (gSetup.mode == QUELLAR_MODE_THROW)
        throw std::runtime_error("stand-in failure");
    if (gSetup.mode == QUELLAR_MODE_FAULT)
        *static_cast<volatile int*>(nullptr) = 1;
}

// The entries are registered only by the variant built with QUELLAR_REGISTERS.
[[maybe_unused]] unsigned char MakeRough(QUELLAR_ARGS* args, QUELLAR_RESULT_SINK* sink)
{
    ++gSetup.calls;
    Misbehave();
    gSetup.roughCount = *static_cast<int*>(args->get(1));
    gSetup.holderOffset = static_cast<double*>(args->get(3))[3];
    if (gSetup.readItems) {
        const auto* items = static_cast<const QUELLAR_ROUGH_ITEM*>(args->get(2));
        for (int i = 0; i < gSetup.roughCount; ++i) {
            gSetup.roughPoints += items[i].points || items[i].count == 0 ? items[i].count : -1;
            gSetup.roughDistance = items[i].frame.distance;
        }
    }
    sink->answer(3, &gSetup.calls, sizeof gSetup.calls);
    if (gSetup.mode == QUELLAR_MODE_EMPTY)
        return 1;
    const std::vector<unsigned char> cube = Cube();
    sink->answer(1, cube.data(), static_cast<int64_t>(cube.size()));
    return 1;
}

// Hands every kind of heart result over: the contours 2 and 5, the block
// 1-5, status 1, cut contours 3 and 4, a turn of -12.5 degrees and the cube.
[[maybe_unused]] unsigned char MakeHeart(QUELLAR_ARGS* args, QUELLAR_RESULT_SINK* sink)
{
    ++gSetup.calls;
    Misbehave();
    gSetup.heartCount = *static_cast<int*>(args->get(1));
    gSetup.heartConstant = *static_cast<int*>(args->get(4));
    gSetup.heartTolerance = *static_cast<double*>(args->get(5));
    const auto* sample = static_cast<const QUELLAR_BYTES*>(args->get(3));
    gSetup.sampleSize = sample->size;
    gSetup.sampleIsModel = sample->size >= 8 && std::memcmp(sample->data, "POLYHED1", 8) == 0;
    const int32_t first = 2, second = 5, cut[2] = {3, 4};
    const double block[5] = {1, 2, 3, 4, 5}, turn = gSetup.turnAngle;
    const uint8_t status = 1;
    sink->answer(8, &first, sizeof first);
    sink->answer(14, &second, sizeof second);
    sink->answer(9, block, sizeof block);
    sink->answer(10, &status, sizeof status);
    for (int32_t c : cut)
        sink->answer(11, &c, sizeof c);
    sink->answer(15, &turn, sizeof turn);
    sink->answer(2, nullptr, 0);
    // Short data changes nothing.
    sink->answer(9, block, 8);
    const std::vector<unsigned char> cube = gSetup.heartSides >= 3 ? Prism(gSetup.heartSides, gSetup.heartTilted) : Cube();
    sink->answer(7, cube.data(), static_cast<int64_t>(cube.size()));
    return 1;
}

}  // namespace

QUELLAR_EXPORT QUELLAR_SETUP* quellarSetup()
{
    return &gSetup;
}

#ifdef QUELLAR_REGISTERS
QUELLAR_EXPORT void exportDataQuellar(QUELLAR_REGISTRAR* registrar)
{
    registrar->setEntry(QUELLAR_KIND_ROUGH, &MakeRough);
    registrar->setEntry(QUELLAR_KIND_HEART, &MakeHeart);
    registrar->setEntry(9, &MakeRough);  // ignored
    std::printf("quellar: entries registered\n");
    std::fflush(stdout);
}
#endif

QUELLAR_EXPORT unsigned char makeQuellar(void*, void* environment, void* callbacks, void* stream)
{
    ++gSetup.calls;
    Misbehave();
    if (auto* env = static_cast<QUELLAR_ENVIRONMENT*>(environment)) {
        gSetup.environmentSampleSize = env->sampleSize();
        gSetup.environmentShapeClass = env->shapeClass();
        gSetup.environmentVariant = env->variant();
    }
    if (auto* results = static_cast<QUELLAR_CALLBACKS*>(callbacks)) {
        results->markDone();
        if (gSetup.pickedSide >= 0)
            results->setInt(146, gSetup.pickedSide);
    }
    if (gSetup.mode == QUELLAR_MODE_EMPTY)
        return 1;
    const std::vector<unsigned char> cube = Cube();
    static_cast<WRITE_STREAM*>(stream)->write(cube.data(), 1, static_cast<uint32_t>(cube.size()));
    return 1;
}

QUELLAR_EXPORT unsigned char findFractVMKPix(QUELLAR_ARGS* args, QUELLAR_RESULT_SINK* sink)
{
    ++gSetup.calls;
    Misbehave();
    gSetup.first = reinterpret_cast<intptr_t>(args->get(2));
    gSetup.second = *static_cast<intptr_t*>(args->get(1));
    gSetup.third = *static_cast<intptr_t*>(args->get(3));
    gSetup.fourthAsked = args->get(4) != nullptr;
    std::vector<double> points;
    for (int i = 0; i < gSetup.pointsHeld; ++i) {
        points.push_back(i);
        points.push_back(10 + i);
    }
    sink->answer(1, &gSetup.pointCount, sizeof gSetup.pointCount);
    sink->answer(4, nullptr, 0);
    return sink->answer(2, points.data(), static_cast<int64_t>(points.size() * sizeof(double))) != nullptr;
}
