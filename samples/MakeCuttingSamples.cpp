// Writes the sample cutting library: one group, "Built-in cuttings", with a
// sample of each cutting the engine registers itself (its name and its cut
// model), the file the cutting sample panel opens on when the library is
// still empty.
// Usage: make_cutting_samples <sample list file>.

#include "api/EngineRegistries.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "ui/diamond/CuttingSamples.h"

#include <cstdio>
#include <string>

namespace {

bool AddSample(DIAMOND_STORAGE* storage, void* user)
{
    auto* group = static_cast<CUTTING_GROUP*>(user);
    const char* name = storage ? storage->getCutName() : nullptr;
    if (!storage || !storage->model || !name || !*name || std::string(name).rfind("__", 0) == 0)
        return false;
    auto* sample = new CUTTING_SAMPLE;
    sample->setName(name);
    sample->setModel(storage->model->cloneSelf());
    group->add(sample);
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cutting_samples <sample list file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    RegisterBuiltinCuttings(true);
    auto* group = new CUTTING_GROUP;
    group->setName("Built-in cuttings");
    ForEachRegisteredCutting(&AddSample, group);
    if (group->count() == 0) {
        std::fprintf(stderr, "make_cutting_samples: the engine registers no cutting of its own\n");
        delete group;
        return 1;
    }
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    library.append(group);
    library.select(0);
    if (!library.save(argv[1])) {
        std::fprintf(stderr, "make_cutting_samples: %s not written\n", argv[1]);
        return 1;
    }
    std::printf("make_cutting_samples: %d samples written to %s\n", group->count(), argv[1]);
    return 0;
}
