// A contour record, once read, through its polygon and body: points,
// frame and sub-pixel block as the record gives them.
#include "FuzzSeeds.h"

#include "document/Contour.h"
#include "document/MemoryStream.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "mainlib/EngineError.h"
#include "scan/ContourPrism.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads a contour record and asks MakeContourPrism for its body and polygon, then checks the
// polygon's point count. The seeds share one outline, open at the bottom, and differ in the
// sub-pixel block alone: none, one byte a point, or two. An input the reader rejects with
// _ErrorState ends there and builds nothing.
std::vector<uint8_t> PolygonSeed(const CONTOUR& contour)
{
    MEMORY_STREAM out(256);
    const_cast<CONTOUR&>(contour).write(out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    CONTOUR c;
    c.halfSize = 256;
    c.status = 1;
    // Up from the bottom edge, across, and down again.
    for (int16_t y = 511; y >= 300; --y)
        c.points.push_back({200, y});
    for (int16_t x = 201; x <= 350; ++x)
        c.points.push_back({x, 300});
    for (int16_t y = 301; y <= 511; ++y)
        c.points.push_back({350, y});
    VtFuzzWriteSeed(dir, "stone", PolygonSeed(c));
    // One fraction byte a point (3 bits), then two a point.
    const uint32_t n = static_cast<uint32_t>(c.points.size());
    // Five head bytes come before the fractions: bytes 0-3 hold the length of the whole block, low
    // byte first, and byte 4 the bit count. The outline has 212 + 150 + 211 = 573 points, so the
    // length is 578, stored as 42 02 00 00.
    c.subpixel.assign(n + 5, 0x85);
    for (int i = 0; i < 4; ++i)
        c.subpixel[static_cast<size_t>(i)] = static_cast<uint8_t>((n + 5) >> (8 * i));
    c.subpixel[4] = 3;
    VtFuzzWriteSeed(dir, "stone_fractions", PolygonSeed(c));
    c.subpixel.assign(2 * n + 5, 0x03);
    for (int i = 0; i < 4; ++i)
        c.subpixel[static_cast<size_t>(i)] = static_cast<uint8_t>((2 * n + 5) >> (8 * i));
    c.subpixel[4] = 3;
    VtFuzzWriteSeed(dir, "stone_pairs", PolygonSeed(c));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM in(size);
    if (size > 0)
        in.write(data, static_cast<int>(size));
    CONTOUR contour;
    try {
        contour.read(in);
    } catch (const _ErrorState&) {
        return 0;
    }
    CONTOUR_BODY_PARAMS params;
    params.flags = 0x1000;
    std::unique_ptr<CONTOUR_POLYGON> polygon;
    std::unique_ptr<FaceMesh> mesh(MakeContourPrism(contour, params, &polygon));
    // A polygon with a positive count must hold one point more than that, so a count of 4 needs 5
    // points.
    if (polygon && polygon->count > 0 && static_cast<int>(polygon->points.size()) != polygon->count + 1)
        __builtin_trap();
    return 0;
}
