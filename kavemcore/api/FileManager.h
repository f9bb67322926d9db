#pragma once
// The host program's door to the engine's project files and console.

#include "KavemApi.h"

namespace Kavem {

class KAVEM_API FileManager {
public:
    // Runs one console line at once on the calling thread (the engine main
    // thread); the command reports its own errors on the terminal.
    static void KavemCommandLine(const char* text);
};

}  // namespace Kavem
