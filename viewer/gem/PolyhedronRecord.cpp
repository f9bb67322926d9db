/*
 * Writes a polyhedron as a flat little-endian record, reads it back, and wraps the pair for byte
 * blocks and store blobs. The blob functions use the byte functions, which use the stream
 * functions. Reading tests each count against the bytes at hand before allocating for it, takes in
 * the loops, then fills vertices, planes and bones in that order. A record that fails a test gives
 * null. ReadPolyhedronRecord still tells an empty polyhedron from a failure; ReadPolyhedron and
 * its callers do not.
 */
#include "PolyhedronRecord.h"

#include "ExData.h"
#include "kavemcore/Geometry/numeric/streams/Serializable.h"
#include "VitrelStream.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int64_t kMaxCount = 0xFFFF;  // POLYHEDRON counts are 16-bit

int32_t ReadWord(IReadStream* s)
{
    unsigned char b[4] = {0, 0, 0, 0};
    s->RawRead(b, 4);
    // Built byte by byte, so the result does not depend on the host's byte order.
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void WriteWord(IWriteStream* s, uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    s->RawWrite(b, 4);
}

void WriteDouble(IWriteStream* s, double value)
{
    const auto bits = std::bit_cast<uint64_t>(value);
    // Low word first, which with WriteWord gives the eight bytes in ascending order that
    // DecodeDouble takes apart from b[7] down.
    WriteWord(s, static_cast<uint32_t>(bits));
    WriteWord(s, static_cast<uint32_t>(bits >> 32));
}

double DecodeDouble(const unsigned char* b)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | b[i];
    return std::bit_cast<double>(bits);
}

// Bytes the record may still take: what the limit leaves (when there is
// one) and what the chunk holds.
int64_t Room(IReadStream* s, int limit, int64_t consumed)
{
    const int64_t inChunk = s->Available();
    // Goes negative once more than the limit has been used, and every comparison with a needed
    // size then fails as it should.
    return limit != 0 ? std::min<int64_t>(inChunk, limit - consumed) : inChunk;
}

}  // namespace

void WritePolyhedronRecord(const POLYHEDRON* p, IWriteStream* s)
{
    if (!p) {
        WriteWord(s, 0);
        WriteWord(s, 0);
        return;
    }
    WriteWord(s, p->vertexCount);
    for (int i = 0; i < p->vertexCount; ++i) {
        WriteDouble(s, p->vertices[i].x);
        WriteDouble(s, p->vertices[i].y);
        WriteDouble(s, p->vertices[i].z);
    }
    WriteWord(s, p->sideCount);
    for (int j = 0; j < p->sideCount; ++j) {
        const uint16_t* loop = p->sides[j].loop;
        // SideLoopLength counts the closing repeat, which the reader puts back itself. max keeps
        // an empty loop from giving -1, which would be written as a huge count.
        const int n = std::max(SideLoopLength(loop) - 1, 0);
        WriteWord(s, static_cast<uint32_t>(n));
        for (int k = 0; k < n; ++k)
            WriteWord(s, loop[k]);
    }
}

POLYHEDRON* ReadPolyhedronRecord(IReadStream* s, int* consumed, int limit)
{
    int64_t used = 0;
    // Every return goes through here, so consumed is set on failure too; an exception from the
    // stream leaves it untouched.
    auto result = [&](POLYHEDRON* p) {
        if (consumed)
            *consumed = static_cast<int>(used);
        return p;
    };
    // Even the shortest record takes two words; nothing is read and consumed becomes 0.
    if (limit != 0 && limit < 8)
        return result(nullptr);

    const int32_t v = ReadWord(s);
    used = 4;
    if (v < 0)
        return result(nullptr);
    if (v == 0) {
        const int32_t sides = ReadWord(s);
        used = 8;
        return result(sides == 0 ? new POLYHEDRON() : nullptr);
    }
    // Vertices beyond what a POLYHEDRON can index, or beyond the bytes there.
    if (v > kMaxCount || int64_t(24) * v > Room(s, limit, used))
        return result(nullptr);
    // The vertices wait as raw bytes because the POLYHEDRON constructor also needs the side count,
    // which follows them in the record.
    std::vector<unsigned char> raw(static_cast<size_t>(24) * v);
    s->RawRead(raw.data(), static_cast<int>(raw.size()));
    used += 24 * int64_t(v);

    if (Room(s, limit, used) < 4)
        return result(nullptr);
    const int32_t sideCount = ReadWord(s);
    used += 4;
    // A side takes at least 8 bytes, its loop length and one index, so a larger count cannot be
    // genuine.
    if (sideCount < 0 || sideCount > kMaxCount || int64_t(8) * sideCount > Room(s, limit, used))
        return result(nullptr);

    // Euler's formula gives V + S - 2 edges for a simple closed solid, plus one percent spare: a
    // cube has 8 + 6 - 2 = 12, and 12.12 is cut to 12.
    const int bones = static_cast<int>((v + sideCount - 2) * 1.01);
    // Held by unique_ptr so that the early returns below delete the half-built polyhedron.
    std::unique_ptr<POLYHEDRON> p(new POLYHEDRON(v, bones, sideCount));
    for (int j = 0; j < sideCount; ++j) {
        if (Room(s, limit, used) < 4)
            return result(nullptr);
        const int32_t k = ReadWord(s);
        used += 4;
        // A loop of k indices and its closing repeat must fit the 16-bit
        // loop and the bytes that are there.
        if (k < 1 || k >= kMaxCount || int64_t(4) * k > s->Available())
            return result(nullptr);
        auto* loop = new uint16_t[static_cast<size_t>(k) + 1];
        p->sides[j].loop = loop;
        for (int i = 0; i < k; ++i) {
            // The test on k looked at the chunk only; the limit is enforced here, index by index.
            if (Room(s, limit, used) < 4)
                return result(nullptr);
            const auto index = static_cast<uint16_t>(ReadWord(s));
            used += 4;
            // An index outside the vertices would make every later use of
            // the polyhedron read outside its vertex array.
            if (index >= v)
                return result(nullptr);
            loop[i] = index;
        }
        loop[k] = loop[0];
    }

    for (int i = 0; i < v; ++i) {
        const unsigned char* b = raw.data() + 24 * size_t(i);
        p->vertices[i] = DEVORU(DecodeDouble(b), DecodeDouble(b + 8), DecodeDouble(b + 16));
    }
    p->computeSidePlanes();
    // A negative answer is taken as too few bones. The array is replaced by a zeroed one of twice
    // the size, for example 24 after 12, but at most 65535, and tried once more; a second failure
    // gives null although consumed covers the whole record.
    if (p->makeBones() < 0) {
        const int room = std::min<int>(2 * p->boneCount, kMaxCount);
        delete[] p->bones;
        p->bones = new POLY_BONE[room]();
        p->boneCount = static_cast<uint16_t>(room);
        if (p->makeBones() < 0)
            return result(nullptr);
    }
    return result(p.release());
}

POLYHEDRON* ReadPolyhedron(IReadStream* s)
{
    POLYHEDRON* p = ReadPolyhedronRecord(s, nullptr, 0);
    // Callers get either null or a polyhedron with vertices, so the empty one has to be deleted
    // here.
    if (p && p->vertexCount == 0) {
        delete p;
        return nullptr;
    }
    return p;
}

std::vector<uint8_t> PolyhedronRecordBytes(const POLYHEDRON* polyhedron, bool keepEmpty)
{
    // With keepEmpty a null polyhedron still gives 8 bytes, the two zero words.
    if ((!polyhedron || polyhedron->vertexCount == 0) && !keepEmpty)
        return {};
    CMemFile file;
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    WritePolyhedronRecord(polyhedron, &stream);
    return file.bytes();
}

POLYHEDRON* PolyhedronFromRecordBytes(const void* data, int size)
{
    if (!data || size <= 0)
        return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Works on a copy of the block, so the caller's data is not needed after the call.
    CMemFile file(std::vector<uint8_t>(bytes, bytes + size));
    CVitrelStream stream(file, 0);
    try {
        return ReadPolyhedron(&stream);
    } catch (const CVitrelStreamException&) {
        return nullptr;
    }
}

POLYHEDRON* PolyhedronFromBlob(IExDataSerializer* store, int id)
{
    const void* data = nullptr;
    int size = 0;
    if (!store || !store->GetBlob(id, &data, &size))
        return nullptr;
    return PolyhedronFromRecordBytes(data, size);
}

void StorePolyhedronBlob(IExDataSerializer* store, int id, const POLYHEDRON* polyhedron, bool keepEmpty)
{
    const std::vector<uint8_t> bytes = PolyhedronRecordBytes(polyhedron, keepEmpty);
    // Without bytes there is no SetBlob call, so whatever the store already holds under id stays.
    if (store && !bytes.empty())
        store->SetBlob(id, bytes.data(), static_cast<int>(bytes.size()));
}
