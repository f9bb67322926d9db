#pragma once
// The contour data record (.cnd) of a stone filled from its contours: from
// a reconstruction set with its per-point values, from a list of scanned
// contours in model coordinates, or from their plain outlines. The header
// words of a recognition record go into the record's values.

#include "KavemApi.h"

class CONTOUR_FILE_DATA;
class LIST;
class RECON_SET;
struct POLISHED_SUMMARY;

// Kind 0: the set's frame as header, per contour its angle, points and one
// value per point. Answers the number of header words copied.
KAVEM_API int ExportFromCollection(CONTOUR_FILE_DATA& data, const RECON_SET& collection,
                                   const POLISHED_SUMMARY& record);
// Kind 1: the holder plane as header, per entry (CONTOUR_ANGLE_ITEMs) its
// angle and, when the entry has a contour with an outline, the outline in
// model coordinates. Answers the number of header words copied.
KAVEM_API int ExportFromContourList(CONTOUR_FILE_DATA& data, const double plane[4], const LIST& entries,
                                    const POLISHED_SUMMARY& record);
// Kind 3: per entry its angle and the contour's outline in picture units;
// no header, no words.
KAVEM_API void ExportOutlines(CONTOUR_FILE_DATA& data, const LIST& entries);
