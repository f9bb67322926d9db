#pragma once
// Correction of a newly averaged background photo against the previous
// one, in cells of 25 x 25 pixels from the top-left corner: a cell whose
// pixels mostly keep their ratio to the previous background has that
// ratio; a cell without one (something lay in the field of view) is
// rebuilt, with its neighbours, from the previous background times the
// ratio of the valid cells around it.

#include "KavemApi.h"

#include <vector>

class PHOTO_IMAGE;

enum : int {
    BACKGROUND_CELL = 25
};

// The mean of the ratios above 0 among the cells of the 3 x 3 block
// around (column, row) inside the grid of columns x rows (the cell
// itself included), or the global ratio when there is none; flag is 1
// when none of them is at or below 0.
KAVEM_API double NeighbourCellRatio(int column, int row, const std::vector<double>& ratios, int columns, int rows,
                                    double globalRatio, int& flag);

// Rebuilds the cells of newBackground (changed in place) that are invalid
// or lie next to an invalid one from previousBackground; rebuiltShare
// becomes the rebuilt cells over all cells. 1 when done; 0, with nothing
// changed, for an image without pixels or a side of 0, or images of
// different sizes. A rebuilt pixel above 255 is 255.
KAVEM_API int CorrectBackground(double& rebuiltShare, PHOTO_IMAGE* newBackground,
                                const PHOTO_IMAGE* previousBackground);
