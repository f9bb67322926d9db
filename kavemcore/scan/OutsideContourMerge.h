#pragma once
// Contour merging and model edge reduction handed to the outside library
// "ezor" (loaded from the program's folder), and the groups of adjacent,
// nearly coplanar faces it reduces.

#include "devoru/Devoru.h"

#include <vector>

class BODY;
class CONTOUR_LIST;
class CONTOUR_RECORD;
class FACE_SET;

// The n source records merged by the library into list; true when it
// answered success (the list then holds its result). False, list
// unchanged, without the library or its entry, on its failure or fault.
bool MergeContoursOutside(const CONTOUR_RECORD* sources, int n, CONTOUR_LIST& list);

// Face indices of one group of adjacent faces and the plane they fit.
struct MERGE_GROUP {
    std::vector<int> faces;
    PLANE plane;
};
// Pairs of neighbouring faces whose normals agree to cosine and whose
// vertices fit a plane within thickness tolerance, largest area first,
// grown by one face at a time from the later pairs. None for 4 faces or
// fewer.
void FindMergeableFacetGroups(const FACE_SET& faces, double tolerance, double cosine, std::vector<MERGE_GROUP>& groups);
// The library's edge reduction of the model guided by the contours'
// corners; true when it answered success with more than 3 faces (the model
// is then rebuilt from them), else false with the model unchanged.
bool ReduceModelEdges(const CONTOUR_LIST& contours, BODY& model, double tolerance, double cosine);
