// The GemCad ASCII design reader, then the polyhedron and the stone of what
// was read and the design written back as text, which reads back to the
// same text.
#include "FuzzSeeds.h"

#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

void VtFuzzWriteSeeds(const std::string& dir)
{
    const char* designs[] = {
        "GemCad 5.0\ng 96 0\ny 8 y\nI 2.42\nH seed\na 0 0.6 0 n T\na 40 0.9 0 12 24 36 48 60 72 84 G crown\n"
        "a 90 1 6 18 30 42 54 66 78 90\na -42 1 0 24 48 72\nF end\n",
        "GemCad 5.0\ng -64 1.5\na 0 1 0\na 0 -1 0\na 90 1 0 16 32 48\n",
    };
    int n = 0;
    // What the reader refuses: gears outside the format's range, and more
    // heading lines or facets than a design holds; then designs it reads
    // that are no stone.
    std::string headings = "GemCad 5.0\n";
    for (int i = 0; i <= GEMCAD_DESIGN::MOST_LINES; ++i)
        headings += "H tier " + std::to_string(i) + "\n";
    // One facet repeated: what mutation keeps of it stays quick to build.
    std::string facets = "GemCad 5.0\ng 96 0\na 0 1 0\na 40 1";
    for (int i = 0; i < GEMCAD_DESIGN::MOST_FACETS; ++i)
        facets += " 24";
    facets += "\n";
    const std::string refused[] = {"GemCad 5.0\ng -2147483648 0\na 0 1 0\n", "GemCad 5.0\ng 65536 0\n", headings,
                                   facets, "GemCad 5.0\ng 96 0\na 0 1 0\na nan 1 0\na 90 1 0 24 48 72\n",
                                   "GemCad 5.0\ng 96 0\na 0 0.6 0\na 40 0.9 0 12 24 36 48 60 72 84\n"};
    // Forms other tools write: a byte order mark, teeth joined to the gear
    // letter, a table and a culet without an index.
    const std::string forms[] = {"\xEF\xBB\xBFGemCad 5.0\ng-96 48.0\na 0 1 n T\na 180 1\na 90 1 0 12 24 36 48 60 72 84\n",
                                 "GemCad 5.0\ng96 0.0\na 0 0.6\na 40 0.9 96 24 48 -24 G crown\na -42 1 0 24 48 72\n"};
    for (const std::string& text : forms)
        VtFuzzWriteSeed(dir, "form-" + std::to_string(n++), std::vector<uint8_t>(text.begin(), text.end()));
    for (const std::string& text : refused)
        VtFuzzWriteSeed(dir, "refused-" + std::to_string(n++), std::vector<uint8_t>(text.begin(), text.end()));
    for (const char* text : designs) {
        GEMCAD_DESIGN design;
        design.readText(text);
        const std::string written = design.text();
        VtFuzzWriteSeed(dir, "design-" + std::to_string(n++), std::vector<uint8_t>(written.begin(), written.end()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GEMCAD_DESIGN design;
    if (design.readText(std::string(reinterpret_cast<const char*>(data), size))) {
        std::unique_ptr<POLYHEDRON> polyhedron(design.makePolyhedron());
        std::string why;
        std::unique_ptr<POLYHEDRON> stone(design.makeStone(why));
        // What was read writes a text that reads back to itself.
        const std::string written = design.text();
        GEMCAD_DESIGN again;
        if (!again.readText(written) || again.text() != written)
            __builtin_trap();
    }
    return 0;
}
