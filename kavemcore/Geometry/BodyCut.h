#pragma once
// The steps of BODY::cutByPlane.
//
// A cut leaves gaps in the sides it crosses. CloseCutSide bridges each gap
// of one side with a new bone whose ref1 it collects in a cut-bone list;
// BuildCutCaps chains those ref1 references into closed loops (ChainCutBones),
// joins hole loops to the outer loop around them (JoinHoles) and turns every
// loop into a cap side lying in the cutting plane.

#include "Geometry/Body.h"

// A gap end on the cut line: the vertex and its position t | p along it.
class CUT_POINT : public LIST_ITEM {
public:
    BODY_VERTEX* vertex = nullptr;
    double position = 0;
};

// A chain or loop of bone references; it does not own them. area is the
// loop's measure about the plane normal (twice its area).
class CUT_LOOP : public REF_LIST {
public:
    double area = 0;
};

// Where a hole comes closest to the outer loop. kind 0: the two references'
// bones share vertex0; 1: the hole point (vertex0 of holeRef's bone) is
// nearest to outerRef's bone; 2: the outer point (vertex0 of outerRef's
// bone) is nearest to holeRef's bone.
struct HOLE_APPROACH {
    CUT_LOOP* hole = nullptr;
    LIST_ITEM* outerRef = nullptr;
    LIST_ITEM* holeRef = nullptr;
    double distance = 1e300;
    bool done = false;
    int kind = 0;
};

// Re-forms a marked side that still has references: every gap of its
// boundary gets a new bone (taken from spare's current bone when there is
// one) appended to the body's bones, whose ref1 goes to the end of
// cutBones. A side that falls apart keeps its first loop; each further
// loop becomes a new side with the same plane and key at the front of the
// side list. pointStock keeps cut point records between calls.
void CloseCutSide(BODY& body, BODY_SIDE& side, const PLANE& plane, BODY& spare, LIST& cutBones,
                  LIST& pointStock);

// Moves loose references into the empty side, chaining each after the one
// whose end vertex it starts at (the loose list's last when none does),
// until the boundary is back at its first start vertex or the loose list is
// empty.
void ChainSideReferences(BODY_SIDE& side, LIST& loose);

// Takes the ref1 references of the new cut bones from cutBones and appends
// every closed loop they form (a CUT_LOOP, following the bones' own
// direction) to loops. References of chains that do not close are unlinked
// and dropped.
void ChainCutBones(LIST& cutBones, LIST& loops);

// Turns cutBones into cap sides appended to capSides, all with the cutting
// plane. Two-bone loops merge into one bone (the other is deleted from
// bones). Sides are taken from the end of spare's side list first.
void BuildCutCaps(LIST& cutBones, const PLANE& plane, LIST& capSides, LIST& bones, BODY& spare);

// Joins every hole of the list (CUT_LOOPs) to the outer loop, nearest
// first; the triangular sides bridging a hole go to capSides, their new
// bones to bones. The holes are left empty.
void JoinHoles(CUT_LOOP& outer, LIST& holes, const PLANE& plane, LIST& bones, LIST& capSides);

// Lowers record to the closest approach between the hole loop and the
// references of outer; a shared vertex0 ends the search with kind 0.
void ClosestApproach(const LIST& outer, CUT_LOOP& hole, HOLE_APPROACH& record);

// The squared distance from p to the bone's segment.
double SegmentPointDistance2(const BODY_BONE& bone, const DEVORU& p);
