// STL file entry points.
#include "Geometry/formats/StlFiles.h"

#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "platform/Paths.h"
#include "Geometry/polyhedron/MeshConversions.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace {

// A write stream into a file that replaces its target only when the whole
// file was written: the bytes pass through a small buffer into the
// temporary file.
class ATOMIC_FILE_STREAM final : public WRITE_STREAM {
public:
    explicit ATOMIC_FILE_STREAM(const std::string& path) : file_(path) {}

    // Takes all items or none: the answer is count or 0, never a part of count.
    uint32_t write(const void* data, uint32_t size, uint32_t count) override
    {
        if (size == 0 || count == 0 || !data)
            return 0;
        // Widened before the product: 65536 items of 65536 bytes would wrap to 0 in 32 bits.
        const uint64_t bytes = uint64_t(size) * count;
        // With 65000 bytes held, 1000 more would pass the buffer's 65536, so the held ones go out
        // first and the byte order stays.
        if (used_ + bytes > sizeof buffer_ && !drain())
            return 0;
        // A block of at least the buffer's size goes straight to the file. Nothing is held at this
        // point: any held byte would have pushed the sum past the buffer and forced the drain
        // above.
        if (bytes >= sizeof buffer_)
            return file_.write(data, bytes) ? count : 0;
        std::memcpy(buffer_ + used_, data, bytes);
        used_ += bytes;
        return count;
    }
    bool putChar(const char* c) override { return write(c, 1, 1) == 1; }
    // No result can be returned here; commit drains again and asks file_.ok() before it replaces
    // the target.
    void flush() override { drain(); }
    // The bytes still held must reach the temporary file before it takes the target's place; a
    // failed drain skips the replacement.
    bool commit() { return drain() && file_.commit(); }

private:
    bool drain()
    {
        const bool ok = used_ == 0 || file_.write(buffer_, used_);
        // Emptied after a failed write too: the buffer has room again, but those bytes are not
        // retried.
        used_ = 0;
        return ok && file_.ok();
    }

    platform::AtomicFileWriter file_;
    char buffer_[1 << 16];
    size_t used_ = 0;
};

// Streams the writer's bytes into a temporary file and puts it in place of
// the file; a failed write leaves the old file.
template <class WRITER>
bool SaveFile(const char* path, WRITER&& writer)
{
    if (!path || !path[0] || platform::hasDriveLetter(path))
        return false;
    // The object contains its 64 KiB buffer, a large piece of a stack frame, so it lives on the
    // heap.
    auto out = std::make_unique<ATOMIC_FILE_STREAM>(platform::toNativePath(path));
    try {
        // commit runs only after the writer has returned true; when the writer fails or runs out
        // of memory, out is destroyed uncommitted.
        return writer(*out) && out->commit();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

uint32_t Length(int headerLength, const char* header)
{
    // A negative length must not reach the cast: -1 would become 4294967295. A null header counts
    // as length 0 whatever was passed.
    return header && headerLength > 0 ? static_cast<uint32_t>(headerLength) : 0;
}

uint32_t Decimals(int digits)
{
    return digits > 0 ? static_cast<uint32_t>(digits) : 0;
}

template <class READER>
POLYHEDRON* LoadFile(const char* path, const char* mode, std::string* reason, READER&& reader)
{
    // Sets the reason when the caller wants one and returns the null that LoadFile answers with.
    auto refuse = [&](const char* why) -> POLYHEDRON* {
        if (reason)
            *reason = why;
        return nullptr;
    };
    STDIO_STREAM stream(path, mode);
    if (!stream.isOpen())
        return refuse("the file cannot be opened");
    STL_MESH mesh;
    try {
        if (!reader(stream, mesh))
            return refuse("the file is not a valid STL file");
        // A header with a count of none (a file of zeros) is no model.
        if (mesh.facetCount == 0)
            return refuse("the file holds no facets");
        // The conversion gets the caller's reason pointer directly, null included, instead of
        // going through refuse.
        return LoadedMeshToPolyhedron(mesh, reason);
    } catch (const std::bad_alloc&) {
        return refuse("the mesh does not fit in memory");
    }
}

}  // namespace

bool SaveStlText(const char* path, int headerLength, const char* header, const STL_MESH* mesh, int digits)
{
    // Capturing by reference holds because SaveFile calls the lambda before it returns.
    return SaveFile(path, [&](WRITE_STREAM& out) {
        return WriteStlText(out, Length(headerLength, header), header, mesh, Decimals(digits));
    });
}

bool SaveStlTextDouble(const char* path, int headerLength, const char* header, const STL_MESH_D* mesh, int digits)
{
    return SaveFile(path, [&](WRITE_STREAM& out) {
        return WriteStlTextDouble(out, Length(headerLength, header), header, mesh, Decimals(digits));
    });
}

bool SaveStlBinary(const char* path, int headerLength, const char* header, const STL_MESH* mesh)
{
    return SaveFile(path, [&](WRITE_STREAM& out) {
        return WriteStlBinary(out, Length(headerLength, header), header, mesh);
    });
}

bool SavePolyhedronStlText(const char* path, int headerLength, const char* header, const POLYHEDRON* polyhedron,
                           int digits)
{
    if (!polyhedron)
        return false;
    STL_MESH mesh;
    PolyhedronToStlMesh(*polyhedron, mesh);
    return SaveStlText(path, headerLength, header, &mesh, digits);
}

bool SavePolyhedronStlBinary(const char* path, int headerLength, const char* header, const POLYHEDRON* polyhedron)
{
    if (!polyhedron)
        return false;
    STL_MESH mesh;
    PolyhedronToStlMesh(*polyhedron, mesh);
    return SaveStlBinary(path, headerLength, header, &mesh);
}

POLYHEDRON* LoadStlText(const char* path, uint32_t* nameLength, char* name, std::string* reason)
{
    return LoadFile(path, "r", reason, [&](STDIO_STREAM& stream, STL_MESH& mesh) {
        return ReadStl(stream, nameLength, name, &mesh);
    });
}

POLYHEDRON* LoadStlBinary(const char* path, uint32_t* nameLength, char* name, std::string* reason)
{
    // "rb" keeps the bytes as stored; a text-mode stream translates line ends on some platforms,
    // which would spoil binary facets.
    return LoadFile(path, "rb", reason, [&](STDIO_STREAM& stream, STL_MESH& mesh) {
        return ReadStlBinary(stream, nameLength, name, &mesh);
    });
}

// Without a reason pointer a failure shows only as the null result.
POLYHEDRON* LoadStlText(const char* path, uint32_t* nameLength, char* name)
{
    return LoadStlText(path, nameLength, name, nullptr);
}

POLYHEDRON* LoadStlBinary(const char* path, uint32_t* nameLength, char* name)
{
    return LoadStlBinary(path, nameLength, name, nullptr);
}
