// Writes a standard methods file of the two workbench methods: the programs
// "One diamond" and "Two diamonds", each of one step ("One diamond
// optimization", "Two diamonds optimization"), and an algorithm list that
// offers both as the marking panel's optimisation programs.
// Usage: make_diamond_methods <methods file>.

#include "Marking/programs/DiamondOptimisationMethods.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/StandardMethods.h"
#include "api/EngineRegistries.h"
#include "document/Project.h"

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_diamond_methods <methods file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    OBJECT written;
    std::unique_ptr<FULL_OPTIMIZATION_METHOD> programs[2];
    const char* const names[2] = {"One diamond", "Two diamonds"};
    for (int i = 0; i < 2; ++i) {
        programs[i] = std::make_unique<FULL_OPTIMIZATION_METHOD>();
        programs[i]->setName(names[i]);
        programs[i]->addStep(new DIAMOND_OPTIMISATION_METHOD(i + 1));
        LinkObjects(&written, programs[i].get());
    }
    MARKING_ALGORITHM_LIST list;
    list.lists[6] = {names[0], names[1]};
    LinkObjects(&written, &list);
    const bool saved = SaveProjectObjectsAs(&written, argv[1], 0);
    UnlinkObjects(&written, &list);
    if (!saved) {
        std::fprintf(stderr, "make_diamond_methods: %s not written\n", argv[1]);
        return 1;
    }
    for (auto& p : programs)
        UnlinkObjects(&written, p.get());
    return 0;
}
