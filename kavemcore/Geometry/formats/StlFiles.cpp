// STL file entry points.
#include "Geometry/formats/StlFiles.h"

#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "platform/Paths.h"
#include "scan/MeshConversions.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace {

// Runs the writer into memory and replaces the file with its bytes.
template <class WRITER>
bool SaveFile(const char* path, WRITER&& writer)
{
    // The path is judged before the writer runs, so a refused one costs no formatting; the null
    // test has to precede the look at path[0].
    if (!path || !path[0] || platform::hasDriveLetter(path))
        return false;
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    try {
        // Both a refusing writer and memory running out return before the target file is touched.
        if (!writer(out))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The view carries an explicit length, so the zero bytes of a binary file (header padding,
    // attributes) do not cut it short.
    return platform::writeFileAtomic(platform::toNativePath(path),
                                     std::string_view(reinterpret_cast<const char*>(bytes.data), bytes.count));
}

// Turns the signed length of the public interface into the writers' unsigned one. Without the sign
// test, -1 would become 4294967295 bytes to read from the header.
uint32_t Length(int headerLength, const char* header)
{
    return header && headerLength > 0 ? static_cast<uint32_t>(headerLength) : 0;
}

// A negative digit count becomes 0 instead of wrapping to a huge number of decimals.
uint32_t Decimals(int digits)
{
    return digits > 0 ? static_cast<uint32_t>(digits) : 0;
}

// Common path of the text and binary loads: open the file, let the reader fill a local mesh, then
// convert that mesh to a polyhedron. The mesh is released on each way out, so the caller only ever
// owns the polyhedron.
template <class READER>
POLYHEDRON* LoadFile(const char* path, const char* mode, std::string* reason, READER&& reader)
{
    // Answers null for the caller to return, and tolerates a null reason, which the overloads
    // without that parameter pass.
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
        // The conversion gets reason itself, so its refusals are not replaced by a text from here.
        // It stays inside the try because running out of memory must also end in null.
        return LoadedMeshToPolyhedron(mesh, reason);
    } catch (const std::bad_alloc&) {
        return refuse("the mesh does not fit in memory");
    }
}

}  // namespace

bool SaveStlText(const char* path, int headerLength, const char* header, const STL_MESH* mesh, int digits)
{
    // Capturing by reference is fine because SaveFile calls the writer before it returns and does
    // not keep it.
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
    // The conversion takes a reference, so null has to be stopped before the dereference.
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
    // The intermediate mesh has float coordinates, and it has to outlive the save, which reads it
    // through a pointer.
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
    // The reader fills name and nameLength before the conversion runs, so a null answer caused by
    // the conversion can still leave them changed.
    return LoadFile(path, "rb", reason, [&](STDIO_STREAM& stream, STL_MESH& mesh) {
        return ReadStlBinary(stream, nameLength, name, &mesh);
    });
}

POLYHEDRON* LoadStlText(const char* path, uint32_t* nameLength, char* name)
{
    // The fourth argument selects the overload with a reason; without it this would call itself.
    return LoadStlText(path, nameLength, name, nullptr);
}

POLYHEDRON* LoadStlBinary(const char* path, uint32_t* nameLength, char* name)
{
    return LoadStlBinary(path, nameLength, name, nullptr);
}
