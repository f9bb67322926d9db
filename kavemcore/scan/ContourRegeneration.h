#pragma once
// Photo silhouettes replaced by the silhouettes of a model seen through
// each contour's camera and holder placement.

#include "devoru/Devoru.h"

#include <vector>

class BASIS;
class CONTOUR;
class FACE_SET;
class LinkList;
class POLYHEDRON;

// The outer silhouette of the face set seen along x after the view
// (v -> scale R v + shift): the longest loop of edges between facing
// (normal x > 0) and other faces, begun at the edge whose start has the
// least z, as (y, z) points closed by the first again. False, points
// emptied, when no loop is found.
bool modelSilhouette(const FACE_SET& faces, const BASIS& view, std::vector<DEVORU2>& points);
// Midpoints inserted until no two neighbours lie more than step apart (the
// closing pair is not examined). False, points unchanged, for a step that
// is not positive or a result beyond the contour point limit.
bool densifyPolygon(std::vector<DEVORU2>& points, double step);
// The model-plane points written into the contour as picture points in
// 1/64 pixel (whole pixels and a fraction table of 6 bits), its frame from
// them, its edge offset and value 0 and its aspect 1. False, the contour
// unchanged, when a point falls outside the 16-bit picture range or there
// are more than the point limit. The marks are dropped.
bool WriteContourPicturePoints(CONTOUR& contour, const std::vector<DEVORU2>& points);

// For every silhouette contour of the list, from the last to the first, the
// model's silhouette through its view after the holder placement, densified
// to steps of 1.0 and written back; a view without a silhouette (or with
// points that cannot be written) stops the pass. The contour correction is
// cleared at the end. Logs "begin", "proj == 0" when it stops early, "end".
// Answers the number of contours rewritten.
int regenerateContoursFromModel(LinkList& contours, const POLYHEDRON& model, const BASIS& holder);
