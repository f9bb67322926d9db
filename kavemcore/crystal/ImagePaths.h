#pragma once
// Images of points inside a stone seen through one facet along a parallel
// view, directly and after internal reflections (the method of images).

#include "Geometry/polyhedron/Polyhedron.h"

#include <memory>
#include <vector>

// One way light takes from an inner point to the viewing facet.
struct ImagePath {
    ImagePath* next = nullptr;
    DEVORU image{0, 0, 0};  // where the light leaves through the viewing facet
    int reflections = 0;
    // The inner point, the reflection points in the order light meets them,
    // then the image point: reflections + 2 points.
    std::vector<DEVORU> points;
};

// A point whose images are wanted and the paths found for it, newest first.
class ImageTarget {
public:
    explicit ImageTarget(const DEVORU* point = nullptr) : point(point) {}
    ImageTarget(const ImageTarget&) = delete;
    ImageTarget& operator=(const ImageTarget&) = delete;
    ~ImageTarget() { clear(); }
    void clear();
    void push(ImagePath* path);

    unsigned char marker = 244;
    const DEVORU* point;
    ImagePath* paths = nullptr;
};

// The most side sequences one search visits.
constexpr double kMaxImageSequences = 1e7;
// maxReflections lowered until sideCount^n is at most kMaxImageSequences
// (0 for a negative count).
int BoundedReflections(int sideCount, int maxReflections);

// Light leaving the stone through side towards the viewer along view: its
// direction inside is the refraction of view at the side (nothing when the
// light would be reflected back inside); then TraceImagePaths.
void ContinueRayFromSide(ImageTarget targets[], int targetCount, const POLYHEDRON& stone, const DEVORU& view, int side,
                         int maxReflections, double index);
// The paths of the targets' points that leave through side along inside
// (pointing out of the stone), with up to maxReflections reflections,
// lowered as BoundedReflections does with one terminal line saying so.
void TraceImagePaths(ImageTarget targets[], int targetCount, const POLYHEDRON& stone, const DEVORU& inside, int side,
                     int maxReflections);
