// Diamond form texts: every form read is listed, evaluated against a small
// model and, when it has side loops, built into a polyhedron.
#include "FuzzSeeds.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "crystal/DiamondForms.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Reads diamond form texts and runs the forms through listing, evaluation against a box and
// polyhedron building. This string gathers what CollectPrint receives, as the modeler's form text
// can be had only as printed output. The print function is therefore swapped around the calls: for
// the collector when a seed is made, for a silent one when an input runs, and reset to null after
// both.
std::string gPrinted;

// Adds one formatted piece to gPrinted. A piece longer than 511 characters is cut to fit the
// buffer, while the returned number is still its full length.
int CollectPrint(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gPrinted += text;
    return n;
}

// A box of 8 vertices on two heights, as the model forms are read against.
POLYHEDRON* BoxModel()
{
    // Each side is a closed loop that repeats its first vertex, as in 0 3 2 1 0, and 0xFFFF ends
    // the six sides.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                                     2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    static const double xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto* box = new POLYHEDRON(loops);
    // Vertices 0-3 lie at height 0 and 4-7 above them at height 2, so vertex 6 takes corner 2 and
    // becomes (1, 1, 2).
    for (int i = 0; i < 8; ++i)
        box->vertices[i] = DEVORU(xy[i % 4][0], xy[i % 4][1], i < 4 ? 0 : 2);
    // The planes follow from the vertices, so they are computed after all eight are set.
    box->computeSidePlanes();
    return box;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    // The modeler's own form text of a box figure.
    auto* figure = new POLYHEDRON_ENTRY(BoxModel());
    gPrinted.clear();
    SetPrintFunction(&CollectPrint);
    PrintDiamondFormText(figure);
    SetPrintFunction(nullptr);
    delete figure;
    VtFuzzWriteSeed(dir, "modeler_text", gPrinted + "\n");
    VtFuzzWriteSeed(dir, "lines_and_radius",
                    "DiamondType: Oval 3 3\r\n"
                    "GirdleForm: Lines 3 1 1 0 Real 0\nExternalLine 0 1 2\nSegment 1 2\nLineTo 2 3\n"
                    "Form: Radius 2 0 0 0\n"
                    "Form: Points 2 4 Real 5 0.5 0\nReal 99\n1.5 -2\n"
                    "MainDirection Real 1\nDiameter 0 1 Real 2\nDiamondModel: Up&DownHeight\n"
                    "ResultFunction: Diameter\n\n"
                    "DiamondType: Bad\nForm: Points -1 1 1 0 0 0\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // Built at the first input that gets here and kept for the later ones, so the forms are all
    // evaluated against the same box.
    static POLYHEDRON* model = BoxModel();
    SetPrintFunction(&PrintNothing);
    // The view refers to the input bytes without copying them, and they stay valid until this call
    // returns.
    const auto forms = ReadDiamondForms(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t sum = 0;
    for (const auto& form : forms) {
        sum += DiamondFormListLine(*form).size();
        sum += EvaluateForm(*form, *model).levels.size();
        // A form may give no polyhedron, hence the test before boneCount is read.
        std::unique_ptr<POLYHEDRON> body(FormPolyhedron(*form, *model));
        if (body)
            sum += body->boneCount;
    }
    (void)sum;
    SetPrintFunction(nullptr);
    return 0;
}
