#pragma once
// The camera's distortion correction from a photo of the calibration grid:
// the outline of every dark cell is traced (1/16 pixel), the cell centres
// are fitted to the ideal square lattice through the cell nearest the
// start point, and a distortion map of kind 2 or 3 moves every measured
// centre onto its lattice place.

#include "KavemApi.h"

#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

class CONTOUR;
class CONTOUR_EDGE_LIST;
class CONTOUR_THRESHOLD;
class DISTORTION_MAP;
class LIST;
class OBJECT;
class PHOTO_IMAGE;
class PROPERTY_SET;
class PhotoTransformRef;

// Deviations in pixels.
struct GRID_STATISTICS {
    double rms = 0;
    double meanAbsX = 0;
    double meanAbsY = 0;
    double maxAbsX = 0;
    double maxAbsY = 0;
};

// In pixels.
struct GRID_RESULT {
    DEVORU2 centre{0, 0};
    DEVORU2 firstStep{0, 0};
    DEVORU2 secondStep{0, 0};
    GRID_STATISTICS before;
    GRID_STATISTICS after;
};

// The rounded area centre of one cell (1/16 pixel); none for a cell
// without area.
struct GRID_CENTRE {
    bool valid = false;
    int32_t x = 0;
    int32_t y = 0;
};

// Ids of the parameter set of BuildGridPhotoTransform.
enum : int {
    GRID_PHOTO = 1,
    GRID_LEVELS = 2,  // CONTOUR_THRESHOLD*
    GRID_LEFT = 3,
    GRID_RIGHT = 4,
    GRID_TOP = 5,
    GRID_BOTTOM = 6,
    GRID_HAND = 7,
    GRID_START_X = 8,
    GRID_START_Y = 9,
    GRID_SOURCE_CONTOUR = 10,
    GRID_CORRECTED_CONTOUR = 11,
    GRID_CENTRE_CONTOUR = 12,
    GRID_CENTRE_X = 13,
    GRID_FIRST_STEP_X = 15,
    GRID_SECOND_STEP_X = 17,
    GRID_BEFORE = 19,  // 19 .. 23: rms, meanAbsX, meanAbsY, maxAbsX, maxAbsY
    GRID_AFTER = 24,   // 24 .. 28
    GRID_KX = 29,
    GRID_KY = 30,
    GRID_METHOD = 31,
};

// The property name of a parameter id (1 .. 31); null for another.
KAVEM_API const char* GridParameterName(int id);

// Every closed cell outline (CONTOUR_EDGE_LIST) in the window of the
// margins, with the area filter from 9 outlines on.
KAVEM_API void ExtractGridCells(const PHOTO_IMAGE& photo, int left, int right, int top, int bottom,
                                CONTOUR_THRESHOLD& levels, LIST& cells);

// The lattice fit and the map over the cells (keys set: 1 for the centre
// cell, else 0); one rounded centre per cell. Method 2 gives a kind 2
// map, any other kind 3. Null for 5 cells or fewer or a failed fit.
KAVEM_API DISTORTION_MAP* FitGridTransform(double kx, double ky, LIST& cells, std::vector<GRID_CENTRE>& centres,
                                           int method, const DEVORU2& start, GRID_RESULT& result);

// Deviations of n points from their ideal places (1/16 pixel in, pixels out).
KAVEM_API void GridDeviation(int n, const DEVORU2* points, const DEVORU2* ideal, GRID_STATISTICS& out);

// Contours over the photo (margins as the frame); points in 1/16 pixel,
// each with one coordinate snapped to a whole pixel.
KAVEM_API CONTOUR* ContourFromFixedPoints(int n, const int32_t* points, const OBJECT* photo, int left, int right,
                                          int top, int bottom);
KAVEM_API CONTOUR* ContourFromCell(const CONTOUR_EDGE_LIST& cell, const OBJECT* photo, int left, int right, int top,
                                   int bottom);
// The starts of every cell followed by its centre (when it has one).
KAVEM_API CONTOUR* ContourFromCells(const LIST& cells, const std::vector<GRID_CENTRE>& centres, const OBJECT* photo,
                                    int left, int right, int top, int bottom);
// The starts of every segment through the map; the ends stay.
KAVEM_API void TransformCells(DISTORTION_MAP& map, LIST& cells);

// The inputs as the TRUE VIEW panel passes them.
struct GRID_INPUTS {
    const OBJECT* photo = nullptr;
    CONTOUR_THRESHOLD* levels = nullptr;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool hand = false;
    double startX = 0, startY = 0;  // pixels, only with hand
    double kx = 1, ky = 1;
    int method = 0;
};
// Adds ids 1 .. 31 to an empty set: the inputs, 10 .. 12 null, the
// results 0.
KAVEM_API void FillGridParameters(PROPERTY_SET& set, const GRID_INPUTS& in);

// The whole build over the parameter set (ids above): results written
// back, contours 10 .. 12 handed to the caller. Null on any failure.
KAVEM_API PhotoTransformRef* BuildGridPhotoTransform(PROPERTY_SET& parameters);

// The parameters for the photo (a PHOTO_IMAGE) shown by the scene: ids
// 1 .. 9, 29, 30, 10 .. 12, 24 .. 28, 15 .. 18, 31 in this order, the frame
// from frame 1 when the scene shows it, the start at the scene's centre
// when its direct-centre value is set, the resize factors and the method
// from the station settings; "Level" is levels (the caller's).
KAVEM_API void FillGridPhotoParameters(PROPERTY_SET& set, OBJECT* scene, OBJECT* photo, CONTOUR_THRESHOLD* levels);
