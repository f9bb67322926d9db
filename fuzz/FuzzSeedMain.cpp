// seed_<name>: writes a fuzz target's seeds into the folder given.
#include <cstdio>
#include <filesystem>

#include "FuzzSeeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    VtFuzzWriteSeeds(argv[1]);
    return 0;
}
