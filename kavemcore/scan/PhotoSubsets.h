#pragma once
// The photos of a rotation scan that a model needs: sharp minima of the
// silhouette area, the smallest silhouette, then views spread over the
// half turn. Angles are folded into [0, pi) (a view and the one half a
// turn later are mirror images).

#include "Geometry/base/List.h"

#include <vector>

class CONTOUR;
class LinkList;
struct PLANE;

// Fills photos with the usable contours as CONTOUR_ANGLE_ITEMs; a series
// of more than 8 is sorted and folded into [0, pi), duplicates within
// 1e-5 dropped.
void FoldPhotoAngles(LIST& photos, const LinkList& contours);

// Moves the chosen items of photos (CONTOUR_ANGLE_ITEMs) to chosen
// (emptied first). Silhouette areas from the contours' polygons (tolerance
// 0.01, cut by holderPlane when given).
void SelectPhotos(LIST& photos, unsigned count, double minimumDepth, LIST& chosen, const PLANE* holderPlane);
// The same with the areas given, one per photo item in order; NaN for a
// photo without a polygon (selectable, but no part of the area profile).
void SelectPhotosByArea(LIST& photos, const std::vector<double>& areas, unsigned count, double minimumDepth,
                        LIST& chosen);

// The chosen photo to give back when the smallest silhouette finds chosen
// full: none (every folded distance lies below the search's start), so
// the selection never moves a photo back.
LIST_ITEM* PhotoToGiveBack(const LIST& chosen, double smallestAngle);

// Clears chosen and adds the contours of the chosen photos in order.
void SelectPhotoSubset(const LinkList& contours, int count, double minimumDepth, LinkList& chosen,
                       const PLANE* holderPlane);

// The folded distance of two angles of [0, pi).
double FoldedAngleDistance(double a, double b);
