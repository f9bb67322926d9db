// The document's project reader over a container: the engine model's
// records through its factory, the viewer's inclusions, the open model's
// records and the version record, into a document without a workspace (no
// scenes, no plug-ins).
#include "FuzzSeeds.h"
#include "FuzzTerminal.h"

#include "api/EngineRegistries.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "api/KavemModelImp.h"
#include "document/DiamondStorage.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "optimise/PolyhedronBuilders.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/shell/ProjectRoads.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A marking panel's pictures, once found, are loaded once for all inputs.
    VtFuzzUseBuildProgramFolder();
    RegisterEngineLoaders();
    SetGemLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CVitrelDoc doc(nullptr);
    CMemFile file(std::vector<uint8_t>(data, data + size));
    ReadProject(doc, file, OpenFlags{});
    VtFuzzDropPrintedText();
    return 0;
}

namespace {

// A project of one model whose solution keeps the stone, and one inclusion.
std::string ProjectReadSeed(DIAMOND_PRICE* stone)
{
    CVitrelDoc doc(nullptr);
    Kavem::KavemModel* model = Kavem::KavemModel::make();
    model->setName("Seed");
    auto* marking = new MARKING();
    marking->addDiamond(new DIAMOND_STORAGE(stone));
    static_cast<Kavem::KavemModelImp*>(model)->panel()->addSolutionRow(marking);
    Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
    doc.GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
    created->Release();
    auto* container = new C3DInclusionContainer();
    container->SetName("Feather");
    doc.GetTreeModel()->AddInclusionFromContainer(container);
    CMemFile file;
    return WriteProject(doc, file) ? file.text() : std::string();
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    // A stone's sides are cut again for every read and every copy the tree
    // keeps: inputs grown from a six-sided stone run several times faster
    // than those from the brilliant, which stays for the cut's own records.
    std::unique_ptr<POLYHEDRON> box(MakeBoxModel(1.0));
    auto* boxStone = new USERDIAMOND();
    boxStone->setFromPolyhedron(box.get(), nullptr, true, false, false);
    for (const auto& [name, stone] : {std::pair<const char*, DIAMOND_PRICE*>{"model_with_solution", MakeDefaultBrilliantModel()},
                                      {"model_with_a_box_solution", boxStone}})
        if (std::string bytes = ProjectReadSeed(stone); !bytes.empty())
            VtFuzzWriteSeed(dir, name, bytes);
}
