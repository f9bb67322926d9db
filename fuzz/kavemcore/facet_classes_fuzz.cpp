// The facet classes read back from a body's image after the classifier:
// any bytes as the image of a cube's six sides.
#include "FuzzSeeds.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/CutKindImages.h"

#include <cstdint>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    BODY cube;
    MakeCubeBody(cube, 1.0);
    CHAR_BUFFER image;
    if (WriteBodyImage(cube, image))
        VtFuzzWriteSeed(dir, "cube", image.data, image.count);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static BODY cube;
    if (!cube.sides.listSize)
        MakeCubeBody(cube, 1.0);
    if (size > 0x7FFFFFFF)
        return 0;
    ReadBackFacetClasses(data, static_cast<int>(size), cube);
    return 0;
}
