// The user diamond's cut records: "CUT6" as written, the older "CUT3" to
// "CUT5" forms and the polyhedron records "CUT1" and "CUT2".
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

}  // namespace

// Current records are written by USERDIAMOND itself, once adjustable and once fixed, while the two
// oldest forms are put together field by field around the same octahedron. An input is read as a
// cut record and, if the read does not throw, the diamond is recalculated. Lines left in the
// terminal queue are then discarded.
void VtFuzzWriteSeeds(const std::string& dir)
{
    std::unique_ptr<POLYHEDRON> shape(MakeOctahedronPolyhedron(1.0, 0.8, 0.6));
    for (bool adjustable : {true, false}) {
        USERDIAMOND m;
        GEMCAD_DESIGN design;
        design.setHeadings({"NorvetPolishData /CuttingType Oval /CustomValue Width Value DiameterMin Rotate 45"});
        m.setFromPolyhedron(shape.get(), &design, adjustable, false, false);
        MEMORY_STREAM stream(256);
        m.writeCut(stream);
        VtFuzzWriteSeed(dir, adjustable ? "cut6-adjustable" : "cut6-fixed", VtFuzzStreamBytes(stream));
    }
    for (const char* tag : {"CUT1", "CUT2"}) {
        MEMORY_STREAM stream(256);
        stream.write(tag, 4);
        const uint32_t zero = 0;
        stream.write(&zero, 4);
        shape->write(stream);
        // The fourth character of the tag tells the forms apart: only CUT2 has 32 reserved bytes
        // between the polyhedron and the size.
        if (tag[3] == '2') {
            const unsigned char reserved[32] = {};
            stream.write(reserved, 32);
        }
        const double size = 6.0;
        stream.write(&size, 8);
        stream.write("APD1", 4);
        stream.write(&zero, 4);
        VtFuzzWriteSeed(dir, tag, VtFuzzStreamBytes(stream));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The extra byte keeps the requested capacity above zero for an empty input.
    MEMORY_STREAM stream(size + 1);
    stream.write(data, static_cast<int>(size));
    USERDIAMOND m;
    try {
        m.readCut(stream);
        m.recalculate();
    } catch (const _ErrorState&) {
    }
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
