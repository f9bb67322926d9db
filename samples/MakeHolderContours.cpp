// Writes the holder control's reference contours of the station beside the
// program: the engine started as it starts there, five contour photos of
// the holder at rotation 0 taken as the holder check takes its own, each
// contour saved with its camera placement.
// Usage: make_holder_contours <project file>.

#include "api/EngineStart.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "mainlib/Object.h"
#include "document/Project.h"
#include "mainlib/StationState.h"
#include "scan/ContourStation.h"
#include "scan/HolderHeight.h"

#include <cstdio>

namespace {

constexpr int kPhotos = 5;

// The contours of kPhotos photos linked to set with their placements; the
// number taken.
int TakeHolderContours(OBJECT* set)
{
    int taken = 0;
    const MotorTarget home{1, 0};
    for (int i = 0; i < kPhotos; ++i) {
        CONTOUR_STATION* station = HOLDER_CONTROL::MakeHolderContourStation();
        if (!station)
            return taken;
        CONTOUR* contour = station->request(&home, 1, 1) && station->wait(-1) ? station->result() : nullptr;
        station->stopAndRelease();
        if (!contour || !contour->basis()) {
            delete contour;
            continue;
        }
        // As tuning records them: with the camera's pixel size and ratio.
        double pixelSize = 0, pixelRatio = 1;
        GetCameraPixelSize(&pixelSize, &pixelRatio);
        contour->halfSize = pixelSize;
        contour->zoom = pixelRatio;
        LinkObjects(set, contour);  // the set owns the contour and its placement
        LinkObjects(set, contour->basis());
        ++taken;
    }
    return taken;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_holder_contours <project file>\n");
        return 2;
    }
    StartEngine();
    OBJECT set;
    const int taken = TakeHolderContours(&set);
    const bool saved = taken == kPhotos && SaveProjectObjects(&set, argv[1], 1, 1);
    DeleteObject(&set);
    ShutdownEngine();
    if (!saved) {
        std::fprintf(stderr, "make_holder_contours: %s not written (%i of %i contours taken)\n", argv[1], taken,
                     kPhotos);
        return 1;
    }
    return 0;
}
