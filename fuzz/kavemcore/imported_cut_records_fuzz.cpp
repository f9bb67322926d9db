// The imported cut record: a one-section header, the size, the "APD1"
// values and the prototype's own "CUT6" record.
#include "FuzzSeeds.h"

#include "Diamond/ImportedCut.h"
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

// An imported cut in geometry mode over an octahedron stone.
std::unique_ptr<IMPORTED_CUT> Cut(bool adjustable)
{
    // The octahedron belongs to this function and is destroyed on return, after the stone has been
    // set from it.
    std::unique_ptr<POLYHEDRON> shape(MakeOctahedronPolyhedron(1.0, 0.8, 0.6));
    auto* user = new USERDIAMOND;
    user->setFromPolyhedron(shape.get(), nullptr, adjustable, false, false);
    return std::unique_ptr<IMPORTED_CUT>(ImportedCutOfUserDiamond(user));
}

}  // namespace

// Writes one record for each setting of the adjustable flag, both with the value of id 1 changed
// to 7.5 before writing.
void VtFuzzWriteSeeds(const std::string& dir)
{
    for (bool adjustable : {true, false}) {
        std::unique_ptr<IMPORTED_CUT> cut = Cut(adjustable);
        const double size = 7.5;
        cut->setValueById(1, &size);
        MEMORY_STREAM stream(512);
        cut->writeCut(stream);
        VtFuzzWriteSeed(dir, adjustable ? "imported-adjustable" : "imported-fixed",
                        std::vector<uint8_t>(stream.data(), stream.data() + stream.size()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The prototype is built on the first input and kept. Each input reads into a fresh clone, so
    // a record that fails half way leaves nothing in the model used for the next one.
    static std::unique_ptr<IMPORTED_CUT> cut = Cut(true);
    MEMORY_STREAM stream(size + 1);
    stream.write(data, static_cast<int>(size));
    std::unique_ptr<IMPORTED_CUT> model(static_cast<IMPORTED_CUT*>(cut->cloneSelf()));
    // A stream error skips the recalculation, so values are only computed from a record that was
    // read to its end.
    try {
        model->readCut(stream);
        model->recalculate();
    } catch (const _ErrorState&) {
    }
    int colour = 0;
    std::string line;
    // Reached after a failed read too; otherwise printed lines would pile up in the queue from one
    // input to the next.
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
