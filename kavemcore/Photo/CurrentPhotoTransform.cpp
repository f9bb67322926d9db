#include "Photo/CurrentPhotoTransform.h"

#include "Geometry/DistortionMap.h"
#include "mainlib/Console.h"
#include "mainlib/NumberText.h"
#include "glue_vc/Print.h"

#include <cmath>

DISTORTION_MAP* GetCurrentPhotoTransform()
{
    // The zoom system holds the transformation of each zoom; until it is
    // created there is none.
    return nullptr;
}

int PhotoTransformCommand(int, char** argv)
{
    double x = 0, y = 0;
    ParseNumber(&x, argv[1]);
    ParseNumber(&y, argv[2]);
    double tx = 0, ty = 0, ux = 0, uy = 0;
    if (DISTORTION_MAP* transform = GetCurrentPhotoTransform()) {
        transform->map(x, y, &tx, &ty);
        transform->unmap(x, y, &ux, &uy);
    }
    GetPrintFunction()("Transformation: (%.3f %.3f) -> %.3f %.3f -> (%.3f %.3f); abs (%.3f %.3f)\n", ux, uy, x, y, tx,
                       ty, std::fabs(tx - x), std::fabs(ty - y));
    return 0;
}

namespace {

CommandBinding gCurrentPhotoTransformBindings[] = {
    {"phtrans", &PhotoTransformCommand},
};

}  // namespace
