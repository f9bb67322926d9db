#include "platform/Library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const std::string kModule = std::string(VT_BIN_DIR) + "/VitrelRendering.so";

// The module's defined dynamic symbols, one a line.
std::string definedSymbols()
{
    const std::string command = "nm -D --defined-only -C '" + kModule + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe)
        return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
        out.append(buffer, n);
    return out;
}

}  // namespace

// Loaded from the program folder by its absolute path, as the viewer's
// loader does, every symbol resolved at once.
TEST(RenderingModule, LoadsWithEverySymbolResolved)
{
    // Kept to the end of the process, as the viewer keeps it: unloading it
    // would unload the toolkit and OpenMP libraries it brought, which keep
    // what they make at start until the process ends.
    static void* const module = platform::loadLibrary(kModule);
    ASSERT_NE(module, nullptr) << platform::lastLibraryError();
}

TEST(RenderingModule, ExportsNothingOfTheRenderer)
{
    const std::string symbols = definedSymbols();
    ASSERT_EQ(symbols.find("No such file"), std::string::npos) << symbols;
    ASSERT_EQ(symbols.find("not found"), std::string::npos) << symbols;
    for (const char* name : {"gemrender", "rendering::", "TestLight", "POLYHEDRON", "CCrystal"})
        EXPECT_EQ(symbols.find(name), std::string::npos) << name << " in\n" << symbols;
}
