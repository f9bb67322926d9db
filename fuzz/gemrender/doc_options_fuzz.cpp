// The render document's option chunks: "Simulat6" (the next four bytes give
// the expected size), "Obsrver0" and "Monitor0". The first byte picks the
// reader.
#include "FuzzSeeds.h"

#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderBody.h"
#include "rendering/scene/DocOpt.h"
#include "rendering/scene/SceneDoc.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/support/RecordFields.h"

#include <cstdint>
#include <cstring>
#include <string>

// In the renderer's namespace rather than under a using-directive, which
// would reach the sources compiled after this one.
namespace gemrender {
namespace {

// A document with a lighting and a render body on an empty stone.
struct Document : CSceneDoc {
    Document() : CSceneDoc(nullptr), stone(0, 0, 0), body(IdentityPlacement(), &stone, &crystal), lighting(8)
    {
        options = &opt;
        renderBody = &body;
        opt.document = this;
        GetScene1()->SetRenderBody(&body);
        GetScene1()->SetLighting(&lighting);
    }
    gemrender::POLYHEDRON stone;
    CIsotropicCrystal crystal;
    RenderBody body;
    TestLight lighting;
    CDocOpt opt;
};

}  // namespace

void WriteDocOptionSeeds(const std::string& dir)
{
    Document doc;
    Archive simulation = Archive::Storing();
    doc.opt.SerializeSimulation(simulation, CDocOpt::kSimulationSize);
    std::string sized;
    putU32(sized, CDocOpt::kSimulationSize);
    sized += simulation.Bytes();
    VtFuzzWriteSeed(dir, "simulation", VtFuzzTagged(0, sized.data(), sized.size()));
    Archive observer = Archive::Storing();
    doc.opt.SerializeObserver(observer);
    VtFuzzWriteSeed(dir, "observer", VtFuzzTagged(1, observer.Bytes().data(), observer.Bytes().size()));
    Archive monitor = Archive::Storing();
    doc.opt.SerializeMonitor(monitor);
    VtFuzzWriteSeed(dir, "monitor", VtFuzzTagged(2, monitor.Bytes().data(), monitor.Bytes().size()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static Document doc;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        uint32_t expected = 0;
        if (bytes.size() >= 4) {
            std::memcpy(&expected, bytes.data(), 4);
            bytes.erase(0, 4);
        }
        Archive in = Archive::Loading(bytes);
        doc.opt.SerializeSimulation(in, expected);
        break;
    }
    case 1: {
        Archive in = Archive::Loading(bytes);
        doc.opt.SerializeObserver(in);
        break;
    }
    default: {
        Archive in = Archive::Loading(bytes);
        doc.opt.SerializeMonitor(in);
        break;
    }
    }
    return 0;
}

}  // namespace gemrender

void VtFuzzWriteSeeds(const std::string& dir)
{
    gemrender::WriteDocOptionSeeds(dir);
}
