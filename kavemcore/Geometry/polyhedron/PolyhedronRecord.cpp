// The "POL1" record of a polyhedron and the older raw forms it replaced.
//
// "POL1": u16 vertex, bone and side counts; vertices as three doubles;
// bones as four u16; when there are sides a u32 0, then per side u16 n (the
// loop's length, closing index included) and its n - 1 indices; the tag
// "POL1" last. Side planes are recomputed on reading.
//
// The older form has a non-zero u32 after the bones: the first word of
// 36-byte side records (a 4-byte slot of no meaning, then the plane as four
// doubles), followed per side by a u32 loop length and the whole loop. It
// has no tag and its planes are kept. The raw file form is the same after
// the bones, without the marker question.

#include "Geometry/polyhedron/Polyhedron.h"

#include "glue_vc/ScopeGuards.h"
#include "mainlib/FileStream.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr unsigned char kTag[4] = {'P', 'O', 'L', '1'};
constexpr int kRawSideSize = 36;
constexpr uint32_t kMaxLoopLength = 0xFFFF;

uint16_t GetU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

double GetDouble(const unsigned char* p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) {
        bits = bits << 8 | p[i];
    }
    return std::bit_cast<double>(bits);
}

void PutU16(std::vector<unsigned char>& out, uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void PutDouble(std::vector<unsigned char>& out, double value)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8) {
        out.push_back(static_cast<unsigned char>(bits));
    }
}

uint16_t ReadU16(STREAM& stream)
{
    unsigned char b[2];
    stream.read(b, 2);
    return GetU16(b);
}

std::vector<unsigned char> ReadBytes(STREAM& stream, size_t n)
{
    std::vector<unsigned char> bytes(n);
    if (n) {
        stream.read(bytes.data(), static_cast<int>(n));
    }
    return bytes;
}

PLANE ReadPlane(const unsigned char* p)
{
    PLANE plane;
    plane.normal = DEVORU(GetDouble(p), GetDouble(p + 8), GetDouble(p + 16));
    plane.d = GetDouble(p + 24);
    return plane;
}

// Reads count items of size bytes each, a block of them at a time, and
// hands each to f.
template <class F>
void ReadItems(STREAM& stream, int count, int size, F&& f)
{
    constexpr int kBlock = 4096;
    const int perBlock = std::max(1, kBlock / size);
    unsigned char block[kBlock + kRawSideSize];
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, perBlock);
        std::memset(block, 0, size_t(n) * size_t(size));
        stream.read(block, n * size);
        for (int i = 0; i < n; ++i) {
            f(block + i * size);
        }
        done += n;
    }
}

void CheckVertex(uint16_t index, int vertexCount)
{
    if (index >= vertexCount) {
        ThrowStreamError();
    }
}

}  // namespace

// Reads what follows the counts; rawForm: the raw file form. The lists are
// read as their bytes arrive and the arrays made once all of them are in,
// so that counts past the data fail at its end without arrays of that size.
void POLYHEDRON::readBody(STREAM& stream, bool rawForm)
{
    unsigned char head[6];
    stream.read(head, 6);
    const int v = GetU16(head);
    const int b = GetU16(head + 2);
    const int s = GetU16(head + 4);

    std::vector<DEVORU> readVertices;
    ReadItems(stream, v, 24, [&](const unsigned char* p) {
        readVertices.emplace_back(GetDouble(p), GetDouble(p + 8), GetDouble(p + 16));
    });
    std::vector<POLY_BONE> readBones;
    ReadItems(stream, b, 8, [&](const unsigned char* p) {
        const POLY_BONE bone{GetU16(p), GetU16(p + 2), GetU16(p + 4), GetU16(p + 6)};
        CheckVertex(bone.first, v);
        CheckVertex(bone.second, v);
        if (bone.firstSide >= s || bone.secondSide >= s) {
            ThrowStreamError();
        }
        readBones.push_back(bone);
    });

    std::vector<PLANE> planes;
    std::vector<std::unique_ptr<uint16_t[]>> loops;
    const auto readPlane = [&planes](const unsigned char* p) { planes.push_back(ReadPlane(p)); };
    bool storedPlanes = rawForm;
    if (rawForm) {
        ReadItems(stream, s, kRawSideSize, [&](const unsigned char* p) { readPlane(p + 4); });
    } else if (s) {
        if (ReadU32(stream) != 0) {
            // The older form: the word read was the first side record's
            // loop slot.
            storedPlanes = true;
            ReadItems(stream, 1, kRawSideSize - 4, readPlane);
            ReadItems(stream, s - 1, kRawSideSize, [&](const unsigned char* p) { readPlane(p + 4); });
        } else {
            for (int j = 0; j < s; ++j) {
                const uint16_t n = ReadU16(stream);
                if (n < 2) {
                    ThrowStreamError();
                }
                const std::vector<unsigned char> bytes = ReadBytes(stream, size_t(n - 1) * 2);
                auto loop = std::make_unique<uint16_t[]>(n);
                for (int k = 0; k + 1 < n; ++k) {
                    loop[k] = GetU16(&bytes[size_t(k) * 2]);
                    CheckVertex(loop[k], v);
                }
                loop[n - 1] = loop[0];
                loops.push_back(std::move(loop));
            }
        }
    }

    if (storedPlanes) {
        // Whole loops, each closed by its first index.
        for (int j = 0; j < s; ++j) {
            const uint32_t n = ReadU32(stream);
            if (n < 2 || n > kMaxLoopLength) {
                ThrowStreamError();
            }
            const std::vector<unsigned char> bytes = ReadBytes(stream, size_t(n) * 2);
            auto loop = std::make_unique<uint16_t[]>(n);
            for (uint32_t k = 0; k < n; ++k) {
                loop[k] = GetU16(&bytes[size_t(k) * 2]);
                CheckVertex(loop[k], v);
            }
            if (loop[n - 1] != loop[0]) {
                ThrowStreamError();
            }
            loops.push_back(std::move(loop));
        }
    } else {
        unsigned char tag[4];
        stream.read(tag, 4);
        if (std::memcmp(tag, kTag, 4) != 0) {
            ThrowStreamError();
        }
    }

    allocate(v, b, s);
    std::copy(readVertices.begin(), readVertices.end(), vertices);
    std::copy(readBones.begin(), readBones.end(), bones);
    for (size_t j = 0; j < loops.size(); ++j) {
        sides[j].loop = loops[j].release();
    }
    if (storedPlanes) {
        for (size_t j = 0; j < planes.size(); ++j) {
            sides[j].plane = planes[j];
        }
    } else {
        computeSidePlanes();
    }
}

void POLYHEDRON::read(STREAM& stream)
{
    clear();
    {
        const OnThrow undoOnThrow([&] { clear(); });
        readBody(stream, false);
    }
}

void POLYHEDRON::readFile(int fd)
{
    FILE_STREAM stream(fd);
    readFileForm(stream);
}

void POLYHEDRON::readFileForm(STREAM& stream)
{
    clear();
    {
        const OnThrow undoOnThrow([&] { clear(); });
        readBody(stream, true);
    }
}

int POLYHEDRON::getSize(STREAM&)
{
    int64_t loops = 0;
    for (int j = 0; j < sideCount; ++j) {
        loops += SideLoopLength(sides[j].loop);
    }
    const int64_t size = 2 * (3 + loops + 12 * int64_t(vertexCount) + 4 * int64_t(boneCount)) + 8;
    return static_cast<int>(sideCount ? size : size - 4);
}

int POLYHEDRON::getFileSize(STREAM&)
{
    int64_t loops = 0;
    for (int j = 0; j < sideCount; ++j) {
        loops += SideLoopLength(sides[j].loop);
    }
    return static_cast<int>(2 * (3 + loops + 20 * int64_t(sideCount) + 12 * int64_t(vertexCount) +
                                 4 * int64_t(boneCount)));
}

void POLYHEDRON::write(STREAM& stream)
{
    std::vector<unsigned char> out;
    out.reserve(static_cast<size_t>(getSize(stream)));
    PutU16(out, vertexCount);
    PutU16(out, boneCount);
    PutU16(out, sideCount);
    for (int i = 0; i < vertexCount; ++i) {
        PutDouble(out, vertices[i].x);
        PutDouble(out, vertices[i].y);
        PutDouble(out, vertices[i].z);
    }
    for (int i = 0; i < boneCount; ++i) {
        PutU16(out, bones[i].first);
        PutU16(out, bones[i].second);
        PutU16(out, bones[i].firstSide);
        PutU16(out, bones[i].secondSide);
    }
    if (sideCount) {
        out.insert(out.end(), 4, 0);
        for (int j = 0; j < sideCount; ++j) {
            const int n = SideLoopLength(sides[j].loop);
            PutU16(out, static_cast<uint16_t>(n));
            for (int k = 0; k + 1 < n; ++k) {
                PutU16(out, sides[j].loop[k]);
            }
        }
    }
    out.insert(out.end(), kTag, kTag + 4);
    stream.write(out.data(), static_cast<int>(out.size()));
}
