/*
 * Converts a P3G mesh to and from its little-endian bytes. Writing builds the whole file in memory
 * with bytes(), then sends it to a descriptor or has it replace a file. Reading goes the other way
 * in steps: version, counts, a check against the bytes left, vertices, then facets, with the mesh
 * changed only after all of them have passed. Both directions pick the index width from the vertex
 * count alone, so the two tests must stay the same.
 */
#include "Geometry/formats/P3gMesh.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "glue_vc/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const char* data, size_t size)
{
    // A write may take only part of the data, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and a result of zero counts as failure so that the loop cannot
    // spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly size bytes into out; the buffer grows with the bytes that
// arrive, so a count the input cannot back allocates nothing large.
bool ReadAll(int fd, uint64_t size, std::vector<unsigned char>& out)
{
    constexpr uint64_t kChunk = uint64_t(1) << 20;
    out.clear();
    while (out.size() < size) {
        const size_t have = out.size();
        // For 2.5 MiB the steps are 1, 1 and 0.5 MiB. A size of zero succeeds with an empty
        // buffer.
        const size_t step = static_cast<size_t>(std::min<uint64_t>(kChunk, size - have));
        out.resize(have + step);
        size_t got = 0;
        while (got < step) {
            const ssize_t n = ::read(fd, out.data() + have + got, step - got);
            if (n < 0 && errno == EINTR)
                continue;
            // Zero means the input ended before size bytes arrived, which fails just like an
            // error.
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
    }
    return true;
}

// Bytes left in a regular file from the current position; -1 when the
// descriptor cannot tell.
int64_t BytesLeft(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    // Moving by zero from the current position only asks where the descriptor stands.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return at < 0 ? -1 : static_cast<int64_t>(info.st_size) - at;
}

}  // namespace

std::string P3G_MESH::bytes() const
{
    // The highest index of 65536 vertices is 65535, which still fits 16 bits.
    const bool shortIndices = vertexCount <= MOST_SHORT_INDEXED;
    // The counts decide the file's size, not the vectors: missing entries are written as zero and
    // surplus ones are left out.
    const size_t vertexFloats = std::min<size_t>(vertices.size(), size_t(vertexCount) * 3);
    const size_t facetIndices = std::min<size_t>(facets.size(), size_t(facetCount) * 3);
    // A mesh of 8 vertices and 12 facets takes 12 + 96 + 72 = 180 bytes.
    std::string out(12 + size_t(vertexCount) * 12 + size_t(facetCount) * (shortIndices ? 6 : 12), '\0');
    unsigned char* p = reinterpret_cast<unsigned char*>(out.data());
    StoreLE32(p, static_cast<uint32_t>(VERSION));
    StoreLE32(p + 4, vertexCount);
    StoreLE32(p + 8, facetCount);
    p += 12;
    for (size_t i = 0; i < size_t(vertexCount) * 3; ++i, p += 4) {
        uint32_t bits = 0;
        // Copies the float's bit pattern, so the value comes back from read bit for bit.
        if (i < vertexFloats)
            std::memcpy(&bits, &vertices[i], 4);
        StoreLE32(p, bits);
    }
    for (size_t i = 0; i < size_t(facetCount) * 3; ++i) {
        const uint32_t index = i < facetIndices ? facets[i] : 0;
        if (shortIndices) {
            p[0] = static_cast<unsigned char>(index);
            p[1] = static_cast<unsigned char>(index >> 8);
            p += 2;
        } else {
            StoreLE32(p, index);
            p += 4;
        }
    }
    return out;
}

bool P3G_MESH::write(int fd) const
{
    if (fd == -1)
        return false;
    const std::string data = bytes();
    return WriteAll(fd, data.data(), data.size());
}

int32_t P3G_MESH::read(int fd)
{
    if (fd == -1)
        return 0;
    std::vector<unsigned char> head;
    if (!ReadAll(fd, 4, head))
        return 0;
    const int32_t version = static_cast<int32_t>(LoadLE32(head.data()));
    if (version != VERSION && version != OLD_VERSION)
        return 0;
    if (!ReadAll(fd, 8, head))
        return 0;
    const uint32_t v = LoadLE32(head.data());
    const uint32_t f = LoadLE32(head.data() + 4);
    const bool shortIndices = v <= MOST_SHORT_INDEXED;
    // Widened to 64 bits before multiplying, since a 32-bit count times 12 can pass 32 bits.
    const uint64_t vertexBytes = uint64_t(v) * 12;
    const uint64_t facetBytes = uint64_t(f) * (shortIndices ? 6 : 12);
    const int64_t left = BytesLeft(fd);
    // Refuses counts larger than the file before any data is read. Pipes and the like give -1 and
    // skip this test; there ReadAll's stepwise growth limits the memory taken.
    if (left >= 0 && vertexBytes + facetBytes > static_cast<uint64_t>(left))
        return 0;
    std::vector<unsigned char> data;
    if (!ReadAll(fd, vertexBytes, data))
        return 0;
    std::vector<float> newVertices(size_t(v) * 3);
    for (size_t i = 0; i < newVertices.size(); ++i) {
        const uint32_t bits = LoadLE32(data.data() + 4 * i);
        std::memcpy(&newVertices[i], &bits, 4);
    }
    if (!ReadAll(fd, facetBytes, data))
        return 0;
    std::vector<uint32_t> newFacets(size_t(f) * 3);
    for (size_t i = 0; i < newFacets.size(); ++i) {
        const unsigned char* p = data.data() + (shortIndices ? 2 : 4) * i;
        const uint32_t index = shortIndices ? uint32_t(p[0]) | uint32_t(p[1]) << 8 : LoadLE32(p);
        // Every stored index can therefore be used on vertices directly. With no vertices any
        // facet fails the read.
        if (index >= v)
            return 0;
        newFacets[i] = index;
    }
    // Nothing can fail from here on, so counts and vectors change together.
    vertexCount = v;
    facetCount = f;
    vertices.swap(newVertices);
    facets.swap(newFacets);
    return version;
}

bool LoadP3g(P3G_MESH& mesh, const char* path)
{
    const int fd = OpenFileRead(path);
    if (fd < 0)
        return false;
    const int32_t version = mesh.read(fd);
    ::close(fd);
    return version > 0;
}

bool WriteP3g(const P3G_MESH& mesh, const char* path)
{
    const std::string data = mesh.bytes();
    return ReplaceFileContents(path, data.data(), data.size());
}
