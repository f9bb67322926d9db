// Writes a large project made from the planning sample: n copies of its
// irregular rough, each on a marking panel of its own, or the irregular
// rough on one panel with n solutions.
// Usage: make_large_project roughs|solutions <n> <project file>.

#include "LargeProjects.h"

#include "api/EngineRegistries.h"
#include "appraise/TextAppraiser.h"

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    int n = -1;
    const bool roughs = argc == 4 && std::strcmp(argv[1], "roughs") == 0;
    const bool solutions = argc == 4 && std::strcmp(argv[1], "solutions") == 0;
    if (roughs || solutions) {
        const char* end = argv[2] + std::strlen(argv[2]);
        const auto [last, error] = std::from_chars(argv[2], end, n);
        if (error != std::errc() || last != end)
            n = -1;
    }
    if (n < 0 || n > 1000000) {
        std::fprintf(stderr, "usage: make_large_project roughs|solutions <n, 0 to 1000000> <project file>\n");
        return 2;
    }
    RegisterEngineLoaders();
    MakeBuiltInAppraiser();
    RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);
    if (!(roughs ? large_projects::BuildRoughCopies(n) : large_projects::BuildSolutions(n))) {
        std::fprintf(stderr, "make_large_project: the project could not be built\n");
        return 1;
    }
    if (!SaveProject(argv[3], 0, 0)) {
        std::fprintf(stderr, "make_large_project: %s not written\n", argv[3]);
        return 1;
    }
    return 0;
}
