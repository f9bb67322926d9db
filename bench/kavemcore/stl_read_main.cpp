// Reads one STL file as the engine does (corners merged into vertices)
// and ends: 0 when the file was read. "-t" before the file reads text.
// The STL pair's fresh process of ours, small as the peer's.
#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlMesh.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/StdioStream.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// The only call of the reader into the platform library: answered here as
// that library does in batch runs (the text on standard error, then "go
// on"), so that this program starts without the library and the display
// and sound libraries it brings.
int DoAssert(const char* text)
{
    std::fprintf(stderr, "%s\n", text ? text : "");
    return 0;
}

int main(int argc, char** argv)
{
    const bool text = argc == 3 && std::strcmp(argv[1], "-t") == 0;
    if (argc != (text ? 3 : 2))
        return 2;
    STDIO_STREAM in(argv[argc - 1], text ? "r" : "rb");
    STL_MESH mesh;
    uint32_t length = 0;
    const bool ok = text ? ReadStl(in, &length, nullptr, &mesh) : ReadStlBinary(in, &length, nullptr, &mesh);
    return ok ? 0 : 1;
}
