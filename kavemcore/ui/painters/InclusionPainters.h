#pragma once
// Painters of the inclusions inside a stone: the points of one group
// defect as markers, those inside its figure by their images through the
// front facets, and the images of every point inclusion and 3-D inclusion
// inside one stone.
// Main thread only.

#include "KavemApi.h"
#include "ui/painters/FigurePainter.h"

class GROUP_DEFECT;
class OBJECT;

class KAVEM_API DEFECT_POINTS_PAINTER : public FIGURE_PAINTER {
public:
    explicit DEFECT_POINTS_PAINTER(GROUP_DEFECT* defect);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    // The defect's placement flags and its figure's.
    int changeFlags() override;
    void setOptics(double index) { refractiveIndex = index; }
    void setTraceDepth(int n) { traceDepth = n; }

    GROUP_DEFECT* defect;  // not owned
    double refractiveIndex = 1.0;
    int traceDepth = 0;
};

// owner: the figure of the stone.
class KAVEM_API INCLUSION_IMAGES_PAINTER : public FIGURE_PAINTER {
public:
    explicit INCLUSION_IMAGES_PAINTER(OBJECT* owner);
    void draw(SCENE_VIEW_PAINTER& out, const BASIS& viewBasis, double kx, double ky, double ox, double oy,
              const PICTURE_PROJECTION* projection) override;
    // The stone's placement flags and those of every figure's group defects.
    int changeFlags() override;
    void setOptics(double index) { refractiveIndex = index; }
    void setTraceDepth(int n) { traceDepth = n; }
    void setFlag(int byte) { flag = byte; }

    OBJECT* owner;  // not owned
    double refractiveIndex = 1.0;
    int flag = 0;
    int traceDepth = 0;
};
