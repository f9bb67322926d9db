// The document's project reader over a container: the engine model's
// records through its factory, the viewer's inclusions, the open model's
// records and the version record, into a document without a workspace (no
// scenes, no plug-ins).
#include "FuzzSeeds.h"
#include "FuzzTerminal.h"

#include "api/EngineRegistries.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/Marking.h"
#include "api/KavemModelImp.h"
#include "document/DiamondStorage.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/shell/ProjectRoads.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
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

void VtFuzzWriteSeeds(const std::string& dir)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    CVitrelDoc doc(nullptr);
    Kavem::KavemModel* model = Kavem::KavemModel::make();
    model->setName("Seed");
    auto* marking = new MARKING();
    marking->addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
    static_cast<Kavem::KavemModelImp*>(model)->panel()->addSolution(marking);
    Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
    doc.GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
    created->Release();
    auto* container = new C3DInclusionContainer();
    container->SetName("Feather");
    doc.GetTreeModel()->AddInclusionFromContainer(container);
    CMemFile file;
    if (WriteProject(doc, file))
        VtFuzzWriteSeed(dir, "model_with_solution", file.text());
}
