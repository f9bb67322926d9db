// Binary STL record loops.
#include "Geometry/formats/StlBinary.h"

#include "Geometry/numeric/streams/StreamFields.h"

#include <algorithm>
#include <cstring>
#include <new>

bool ReadStlBinaryRecords(READ_STREAM& stream, STL_TRIANGLE_SINK<float>& sink)
{
    FIELD_READER in(stream);
    char header[STL_BINARY_HEADER_SIZE];
    uint32_t count;
    if (!in.bytes(header, sizeof header) || !in.u32(count))
        return false;
    // The product is taken in 64 bits: 85899346 facets of 50 bytes are 4294967300 bytes, which
    // would wrap to 4 in 32 bits and pass as a tiny file.
    if (!in.canHold(static_cast<uint64_t>(count) * STL_BINARY_FACET_SIZE))
        return false;
    // The sink's arrays follow the count, all made at once when the stream
    // vouches for it, else grown as the records arrive.
    try {
        sink.begin(STL_BINARY_HEADER_SIZE, header, count, in.knowsLength());
        const bool read = in.items(count, STL_BINARY_FACET_SIZE, [&](const unsigned char* p, uint32_t i) {
            float v[12];
            // The floats fill bytes 0 to 47 of the 50-byte record; bytes 48 and 49, the attribute,
            // are never looked at.
            for (int k = 0; k < 12; ++k)
                v[k] = LoadLEFloat(p + 4 * k);
            // The pointers lead into a local array that ends with this call, so a sink has to copy
            // what it keeps.
            sink.triangle(i, v, v + 3, v + 6, v + 9);
        });
        if (!read)
            return false;
        sink.end();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool WriteStlBinaryRecords(WRITE_STREAM& stream, const StlFacetSource<float>& source)
{
    uint32_t nameLength;
    const char* name;
    uint32_t count;
    source.header(&nameLength, &name, &count);

    // The zeros are the padding: a name of 5 characters leaves bytes 5 to 79 at zero.
    unsigned char header[STL_BINARY_HEADER_SIZE] = {};
    if (name)
        std::memcpy(header, name, std::min(nameLength, STL_BINARY_HEADER_SIZE));
    FIELD_WRITER out(stream);
    if (!out.bytes(header, sizeof header) || !out.u32(count))
        return false;
    const unsigned char attribute[2] = {0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        float v[12];
        // A bad facet is found only after the header and the facets before it were written, so
        // false can leave a partial stream behind.
        if (!source.facet(i, v))
            return false;
        unsigned char record[48];
        for (int k = 0; k < 12; ++k)
            StoreLEFloat(record + 4 * k, v[k]);
        // The results are item counts, not bytes: four 12-byte triples and one 2-byte attribute
        // make up the 50-byte record.
        if (stream.write(record, 12, 4) != 4 || stream.write(attribute, 2, 1) != 1)
            return false;
    }
    return true;
}

bool ReadStlBinary(READ_STREAM& stream, uint32_t* nameLength, char* name, STL_MESH* mesh)
{
    // Tested here because the sink dereferences the mesh in end without a test.
    if (!mesh)
        return false;
    StlMeshSink sink(nameLength, name, mesh);
    return ReadStlBinaryRecords(stream, sink);
}

bool WriteStlBinary(WRITE_STREAM& stream, uint32_t nameLength, const char* name, const STL_MESH* mesh)
{
    // Without this test the facet source would report 0 facets for a null mesh, and an 84-byte
    // file of an empty solid would be written as a success.
    if (!mesh)
        return false;
    return WriteStlBinaryRecords(stream, StlFacetSource<float>(nameLength, name, mesh));
}
