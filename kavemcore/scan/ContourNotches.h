#pragma once
// The check for photo contours with rows of small spikes along their
// sides, and the contour-test hooks of the developer command "sad".

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class CONTOUR;

// Point i as (x, -y) in pixels (the picture's downward axis turned up),
// refined by the contour's sub-pixel table; out holds the contour's points.
KAVEM_API void ContourPointsAsDoubles(const CONTOUR& contour, std::vector<DEVORU2>& out);
// False for a null contour, a contour whose state is not 1 or one of 8
// points or fewer; otherwise ScanContourNotches of its points turned to
// start at the lowest point of the picture.
KAVEM_API bool ContourHasNotches(const CONTOUR* contour);
// The points run from the bottom up one side, over the top and down the
// other: true when a stretch of 10 pixels of height on either side holds
// more than two spikes of at most 2 pixels. False for 8 points or fewer.
KAVEM_API bool ScanContourNotches(int n, const DEVORU2* points);
// "begin", a line per usable contour with notches (its index and name),
// "end", on the terminal text stream.
KAVEM_API void PrintNotchedContours(const std::vector<CONTOUR*>& contours);

// The contour test: its check is not built; says so on the terminal.
KAVEM_API void ContourTest();
// Appends the header line of the contour test table to "start2_test.txt"
// in the data folder, its texts in code page 1251. False when the file
// cannot be opened or written.
KAVEM_API bool ContourTestHeader();
