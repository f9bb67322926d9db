// The form collection's file reading: a "tsmx" container (every record an
// item, collected with the similarity test on the calling thread) or a
// "tsm" file, against one kept Brilliant form. The first byte picks the
// kind.
#include "FuzzSeeds.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "appraise/FormCalculation.h"
#include "appraise/FormCollection.h"
#include "document/CalculatorRecordArrays.h"
#include "mainlib/TerminalOutput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

enum FormKind : uint8_t { kTsmx, kTsm, kFormKindCount };

// A cutting the running engine already holds is not registered twice.
void RegisterFormOrDrop(DIAMOND_PRICE* model)
{
    if (!RegisterBuiltinCutting(model))
        delete model;
}

void RegisterFormsOnce()
{
    static const bool registered = [] {
        RegisterFormOrDrop(new BRILLIANT_CUT2());
        return true;
    }();
    (void)registered;
}

std::unique_ptr<DIAMOND_PRICE> Brilliant(double pavilion)
{
    std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Brilliant"));
    model->setValueById(4, &pavilion);
    model->recalculate();
    return model;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    RegisterFormsOnce();
    std::vector<RECORD_OBJECT*> records;
    for (double pavilion : {0.70, 0.7005, 0.76})
        records.push_back(RawCutRecord(Brilliant(pavilion).get()));
    const std::string tsmx = VtFuzzScratchFile("form-seed", ".tsmx");
    if (WriteRecordContainer(records, tsmx)) {
        const std::string bytes = VtFuzzReadFile(tsmx);
        VtFuzzWriteSeed(dir, "tsmx", VtFuzzTagged(kTsmx, bytes.data(), bytes.size()));
    }
    std::remove(tsmx.c_str());
    for (RECORD_OBJECT* record : records)
        delete record;
    const std::string tsm = VtFuzzScratchFile("form-seed", ".tsm");
    if (SaveDiamondObjects(Brilliant(0.72).get(), tsm.c_str(), nullptr)) {
        const std::string bytes = VtFuzzReadFile(tsm);
        VtFuzzWriteSeed(dir, "tsm", VtFuzzTagged(kTsm, bytes.data(), bytes.size()));
    }
    std::remove(tsm.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || data[0] >= kFormKindCount)
        return 0;
    RegisterFormsOnce();
    const std::string path = VtFuzzScratchFile("form", data[0] == kTsmx ? ".tsmx" : ".tsm");
    if (!VtFuzzWriteScratch(path, data + 1, size - 1))
        return 0;
    FormCollectionOptions options;
    auto* collector = new FormCollector(0.1);
    collector->setWorkers(0);
    collector->addForm(NormaliseForm(options, Brilliant(0.70).release()));
    collector->loadFile(path.c_str(), true, options);
    collector->loadFile(path.c_str(), false, options);
    collector->Release();
    std::remove(path.c_str());
    // The lines printed are dropped, not kept.
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
