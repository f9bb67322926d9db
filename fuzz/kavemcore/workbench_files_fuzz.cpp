// The workbench's readers: the IMPORT panel's five loaders (STL, P3G with
// its trailer and second block, ASC, OBJ, POLYHED1) over a file of the
// bytes, and the records of the Graphics ("Gra0") and contour
// optimisation ("OiC1") panels. The first byte picks the reader; every
// figure a loader placed is deleted again.
#include "FuzzSeeds.h"
#include "FuzzTerminal.h"
#include "RecordFuzzing.h"

#include "Geometry/PolyhedFile.h"
#include "Geometry/formats/P3gMesh.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Toy/ContourOptimizationPanel.h"
#include "Toy/GraphicsPanel.h"
#include "Toy/ImportPanel.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "platform/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace rf = record_fuzzing;

namespace workbench_files_fuzz {

// Seeds and fuzz inputs share one layout: a reader byte, then that reader's bytes. The seed writer
// turns one cube into STL text, two P3G blocks and a polyhedron file, adds literal ASC and OBJ
// texts, and stores both panels as freshly made. The entry point reduces the first byte modulo
// kWbReaderCount, so 13 gives 6, the contour panel. Panel records go through the shared record
// reader, while the loaders get a scratch file because they take a path. The order counts: the
// first five values index kWbLoaders, and the two panels must stay adjacent for the subtraction of
// kWbGraphics.
enum WorkbenchReader : uint8_t { kWbStl, kWbP3g, kWbAsc, kWbObj, kWbPyh, kWbGraphics, kWbContour, kWbReaderCount };

using LOADER = void (*)(const char*);
constexpr LOADER kWbLoaders[5] = {&LoadStlModel, &LoadP3gModel, &LoadAscModel, &LoadObjModel, &LoadPyhModel};

std::string WbInputPath()
{
    // The process id keeps fuzzers running side by side off each other's file; the path is built
    // once and reused for every input.
    static const std::string path = platform::tempDir() + "/vt_workbench_fuzz_" + std::to_string(::getpid());
    return path;
}

std::string WbBytes(const CHAR_BUFFER& buffer)
{
    // The count is passed along, so zero bytes inside the buffer do not cut the string short.
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.count);
}

// A cube of half size 1 as a face set.
void WbCube(FACE_SET& faces)
{
    faces.makeBox(1, 1, 1);
}

// Gives the bytes of v lowest first whatever the host's byte order: 56 becomes 38 00 00 00 in hex.
std::string WbLe32(uint32_t v)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>(v >> (8 * i));
    return out;
}

}  // namespace workbench_files_fuzz

using namespace workbench_files_fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    FACE_SET faces;
    WbCube(faces);
    POLYHEDRON* cube = FaceSetToPolyhedron(faces);
    {
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        STL_MESH mesh;
        PolyhedronToStlMesh(*cube, mesh);
        WriteStlText(out, 4, "cube", &mesh, 6);
        VtFuzzWriteSeed(dir, "stl-text", std::string(1, kWbStl) + WbBytes(buffer));
    }
    {
        P3G_MESH mesh;
        PolyhedronToTriangleMesh(*cube, mesh);
        const std::string block = mesh.bytes();
        const double scale = 25400.0;
        // The leading length 56 covers what follows it, 48 zero bytes and the 8 of the double, so
        // the trailer is 60 bytes long. The double is copied in the host's own byte order.
        std::string trailer = WbLe32(56) + std::string(48, '\0') + std::string(reinterpret_cast<const char*>(&scale), 8);
        VtFuzzWriteSeed(dir, "p3g-trailer-two", std::string(1, kWbP3g) + block + trailer + block);
    }
    VtFuzzWriteSeed(dir, "asc", std::string(1, kWbAsc) + "g 64 0\na 0.00 1 0\na 180.00 1 0\na 90.00 1 0 16 32 48\n");
    // Four vertices and four triangles, a closed tetrahedron; OBJ faces count vertices from 1.
    VtFuzzWriteSeed(dir, "obj",
                    std::string(1, kWbObj) + "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    {
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        WritePolyhedFile(out, faces, nullptr);
        VtFuzzWriteSeed(dir, "pyh", std::string(1, kWbPyh) + WbBytes(buffer));
    }
    DeletePolyhedron(cube);
    auto* graphics = MakeGraphicsPanel();
    VtFuzzWriteSeed(dir, "graphics", rf::Record(kWbGraphics, *graphics));
    PANEL::destroy(graphics);
    auto* contour = MakeContourOptimizationPanel();
    VtFuzzWriteSeed(dir, "contour", rf::Record(kWbContour, *contour));
    PANEL::destroy(contour);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int reader = data[0] % kWbReaderCount;
    if (reader == kWbGraphics || reader == kWbContour) {
        static const rf::RecordReader readers[] = {
            {&rf::Make<GRAPHICS_PANEL>, true},
            {&rf::Make<CONTOUR_OPTIMIZATION_PANEL>, true},
        };
        // The input is const, so its first byte is rewritten in a copy: 0 for the graphics panel
        // and 1 for the contour panel, matching the order of the table above.
        std::vector<uint8_t> picked(data, data + size);
        picked[0] = static_cast<uint8_t>(reader - kWbGraphics);
        rf::ReadPickedRecord(picked.data(), picked.size(), readers);
        return 0;
    }
    const std::string path = WbInputPath();
    {
        // The block ends the stream's life, so the bytes are flushed and the file closed before a
        // loader opens it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    // The loaders return nothing, so the figures they place can only be found by comparing the
    // root's links before and after the call.
    const std::vector<OBJECT*> before = LinkTargets(&FiguresRoot);
    kWbLoaders[reader](path.c_str());
    for (OBJECT* o : LinkTargets(&FiguresRoot))
        if (std::find(before.begin(), before.end(), o) == before.end())
            delete o;
    std::remove(path.c_str());
    VtFuzzDropPrintedText();
    return 0;
}
