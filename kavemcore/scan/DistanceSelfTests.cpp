/*
 * Reads and writes a small binary record of a polyhedron with test points, and compares distance
 * searches that should agree. Reading goes field by field into local objects, and the caller's
 * outputs are replaced at the very end. The writer emits the same field order, so the two must
 * change together. The two comparison tests take their points from the same vertex scan and print
 * a line for each disagreement, then a closing count, so a clean run prints that last line alone.
 */
#include "scan/DistanceSelfTests.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/numeric/streams/StreamFields.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <cmath>

namespace {

// Points tested at most.
constexpr int TEST_POINT_LIMIT = 10000;

bool ReadU16(FIELD_READER& reader, uint16_t& value)
{
    unsigned char b[2];
    if (!reader.bytes(b, 2))
        return false;
    // Low byte first, whatever the machine's byte order: bytes 0x34, 0x12 give 0x1234.
    value = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ReadPoint(FIELD_READER& reader, DEVORU& p)
{
    return reader.f64(p.x) && reader.f64(p.y) && reader.f64(p.z);
}

// Point i of the vertex scan: the vertex moved out (even i) or in (odd).
DEVORU TestPoint(const POLYHEDRON& polyhedron, int i)
{
    // The scaling is about the coordinate origin, not the body's centre: vertex (2, 0, 0) gives
    // (3, 0, 0) at an even index and (1, 0, 0) at an odd one.
    return polyhedron.vertices[i] * (i % 2 == 0 ? 1.5 : 0.5);
}

int TestPointCount(const POLYHEDRON& polyhedron)
{
    return polyhedron.vertexCount < TEST_POINT_LIMIT ? polyhedron.vertexCount : TEST_POINT_LIMIT;
}

}  // namespace

bool ReadOnePointError(READ_STREAM& stream, std::unique_ptr<POLYHEDRON>& polyhedron,
                       std::unique_ptr<DEVORU[]>& points, int& count)
{
    FIELD_READER reader(stream);
    unsigned char header[4];
    uint16_t nv, nb, ns;
    if (!reader.bytes(header, 4) || !ReadU16(reader, nv) || !ReadU16(reader, nb) || !ReadU16(reader, ns))
        return false;
    // Checked before anything is allocated, so that large counts in a short file cost no memory. A
    // side counts 34 bytes here, its u16 loop length and four doubles, as the loop lengths are not
    // known yet. For 8 vertices, 12 bones and 6 sides that makes 192 + 96 + 204 + 4 = 496 bytes.
    if (!reader.canHold(uint64_t(nv) * 24 + uint64_t(nb) * 8 + uint64_t(ns) * 34 + 4))
        return false;
    auto poly = std::make_unique<POLYHEDRON>(nv, nb, ns);
    for (int i = 0; i < nv; ++i)
        if (!ReadPoint(reader, poly->vertices[i]))
            return false;
    for (int i = 0; i < nb; ++i) {
        POLY_BONE& bone = poly->bones[i];
        if (!ReadU16(reader, bone.first) || !ReadU16(reader, bone.second) || !ReadU16(reader, bone.firstSide) ||
            !ReadU16(reader, bone.secondSide))
            return false;
        // Sides are read later, but their number is already known, so side indices can be checked
        // here.
        if (bone.first >= nv || bone.second >= nv || bone.firstSide >= ns || bone.secondSide >= ns)
            return false;
    }
    for (int s = 0; s < ns; ++s) {
        uint16_t n;
        if (!ReadU16(reader, n) || n == 0 || !reader.canHold(uint64_t(n) * 2 + 32))
            return false;
        POLY_SIDE& side = poly->sides[s];
        // One entry more than the file holds, for the closing repeat; n + 1 is computed as int and
        // so does not wrap at n = 65535.
        side.loop = new uint16_t[n + 1];
        for (int k = 0; k < n; ++k)
            if (!ReadU16(reader, side.loop[k]) || side.loop[k] >= nv)
                return false;
        side.loop[n] = side.loop[0];
        if (!reader.f64(side.plane.normal.x) || !reader.f64(side.plane.normal.y) ||
            !reader.f64(side.plane.normal.z) || !reader.f64(side.plane.d))
            return false;
    }
    uint32_t m;
    // The upper limit keeps the cast to the int count below exact.
    if (!reader.u32(m) || m > INT32_MAX || !reader.canHold(uint64_t(m) * 24))
        return false;
    std::unique_ptr<DEVORU[]> read;
    if (m > 0) {
        DEVORU* block = nullptr;
        if (!reader.block(m, 24, block, [](const unsigned char* b, DEVORU& p) {
                p = DEVORU(LoadLEDouble(b), LoadLEDouble(b + 8), LoadLEDouble(b + 16));
            }))
            return false;
        read.reset(block);
    }
    // Nothing can fail from here on, which is why the outputs are first touched here.
    polyhedron = std::move(poly);
    points = std::move(read);
    count = static_cast<int>(m);
    return true;
}

bool WriteOnePointError(WRITE_STREAM& stream, const POLYHEDRON& polyhedron, const DEVORU* points, int count)
{
    FIELD_WRITER writer(stream);
    auto u16 = [&](unsigned value) {
        const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
        return writer.bytes(b, 2);
    };
    auto point = [&](const DEVORU& p) { return writer.f64(p.x) && writer.f64(p.y) && writer.f64(p.z); };
    // From here ok carries the first failure onward: each later loop and write tests it first, so
    // nothing more is sent after a refusal.
    bool ok = writer.u32(0) && u16(polyhedron.vertexCount) && u16(polyhedron.boneCount) && u16(polyhedron.sideCount);
    for (int i = 0; ok && i < polyhedron.vertexCount; ++i)
        ok = point(polyhedron.vertices[i]);
    for (int i = 0; ok && i < polyhedron.boneCount; ++i) {
        const POLY_BONE& b = polyhedron.bones[i];
        ok = u16(b.first) && u16(b.second) && u16(b.firstSide) && u16(b.secondSide);
    }
    for (int s = 0; ok && s < polyhedron.sideCount; ++s) {
        const POLY_SIDE& side = polyhedron.sides[s];
        // The closing repeat is taken off: a loop stored as 0 1 2 0 is written as length 3, then 0
        // 1 2.
        const int n = SideLoopLength(side.loop) - 1;
        ok = u16(n > 0 ? n : 0);
        for (int k = 0; ok && k < n; ++k)
            ok = u16(side.loop[k]);
        ok = ok && point(side.plane.normal) && writer.f64(side.plane.d);
    }
    // A negative count is written as 0, matching the loop below, which then does not run.
    ok = ok && writer.u32(count > 0 ? static_cast<uint32_t>(count) : 0);
    for (int i = 0; ok && i < count; ++i)
        ok = point(points[i]);
    return ok;
}

bool LoadOnePointErrorFile(const char* name, std::unique_ptr<POLYHEDRON>& polyhedron,
                           std::unique_ptr<DEVORU[]>& points, int& count)
{
    // Binary mode, since a text mode could translate bytes of the doubles on Windows.
    STDIO_STREAM file(name, "rb");
    return file.isOpen() && ReadOnePointError(file, polyhedron, points, count);
}

bool OnePointErrorTest(TEXT_STREAM& out)
{
    std::unique_ptr<POLYHEDRON> polyhedron;
    std::unique_ptr<DEVORU[]> points;
    int count = 0;
    if (!LoadOnePointErrorFile("OnePointError.dat", polyhedron, points, count))
        return false;
    BODY body;
    PolyhedronToBody(*polyhedron, body);
    // The collapse changes the body, so the test after it sees the cleaned body.
    out << body.collapseShortBones(1e-9) << endl;
    TestBody(body, 1e-9, 1e-6);
    // True says that the file was loaded, not that the body passed.
    return true;
}

void BodyDistanceTest(const POLYHEDRON& polyhedron, TEXT_STREAM& out)
{
    BODY body;
    PolyhedronToBody(polyhedron, body);
    const int n = TestPointCount(polyhedron);
    for (int i = 0; i < n; ++i) {
        const DEVORU p = TestPoint(polyhedron, i);
        double s1 = 0, s2 = 0;
        int index = 0;
        const int k1 = NearestPolyhedronFeature(&polyhedron, p, &s1, &index);
        const int k2 = NearestBodyFeature(body, p, &s2);
        if (k1 != k2)
            out << "type" << k2 << k1 << endl;
        // The two searches work on different structures, so a difference in the last digits is
        // tolerated here, unlike in FeatureDistanceTest. The body search returns no index, so none
        // is compared.
        if (std::fabs(s2 - s1) > 1e-14)
            out << s1 << s2 << s1 - s2 << endl;
    }
    out << "end" << n << endl;
}

void FeatureDistanceTest(const POLYHEDRON& polyhedron, TEXT_STREAM& out)
{
    const int n = TestPointCount(polyhedron);
    for (int i = 0; i < n; ++i) {
        const DEVORU p = TestPoint(polyhedron, i);
        double s1 = 0, s2 = 0;
        int i1 = 0, i2 = 0;
        const int k1 = PointPolyhedronDistance(&polyhedron, p, &s1, &i1);
        const int k2 = NearestPolyhedronFeature(&polyhedron, p, &s2, &i2);
        if (k1 != k2)
            out << "type" << k2 << k1 << endl;
        if (i1 != i2)
            out << "index" << i2 << i1 << endl;
        // Compared exactly: even a difference in the last bit is printed.
        if (s1 != s2)
            out << s1 << s2 << s1 - s2 << endl;
    }
    out << "end" << n << endl;
}
