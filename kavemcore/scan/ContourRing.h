#pragma once
// The ring of a turning stone's contours in view-angle order, the orders
// for extra photos, and the angle work of refining a contour series: the
// full-turn test, closing and folding the ring, the opposite views of new
// photos and the ring items they replace.

#include "Geometry/List.h"

class CONTOUR;

// Orders a photo of the stone seen at an angle (radians, about the
// vertical turning axis).
class CONTOUR_REQUESTER {
public:
    // Stores the new contour through result, or null when the request was
    // refused; stores 1 through done when it is not null.
    virtual void request(CONTOUR** result, int* done, double angle) = 0;
    virtual ~CONTOUR_REQUESTER() = default;
};

// A contour of the ring and its view angle; the contour is not owned.
class RING_ITEM : public LIST_ITEM {
public:
    RING_ITEM(CONTOUR* c, double a) : contour(c), angle(a) {}
    CONTOUR* contour;
    double angle;
};

// Sorts the angles and answers whether their largest gap, the wrap-around
// gap included, is below pi / 6; fewer than 9 angles never cover a turn.
bool AnglesCoverFullTurn(double* angles, int n);

// Sorts the ring by angle; a last item within 1e-9 of 2 pi gets angle 0
// and becomes first.
void CloseRingAtZero(LIST& ring);

// With more than 8 items: closes the ring at zero, then takes the items
// beyond pi - 1e-9 off its end, turns them back by pi and merges them in by
// angle, deleting those within 1e-5 of a ring item they meet.
void FoldRingToHalfTurn(LIST& ring);

// For every new item without an opposite among the new items (|d - pi| of
// their folded difference at most 0.0017), orders a photo half a turn away
// and appends it as a new item when one comes.
void AddOppositeViews(LIST& newItems, CONTOUR_REQUESTER& requester);

// For every new item, deletes the ring item nearest in angle (difference
// folded to at most pi) when it lies closer than 1.1 pi / m, m the ring's
// size at the start.
void DropReplacedViews(LIST& ring, const LIST& newItems);

// For every angle, deletes the ring item nearest to it modulo pi when it
// lies closer than 0.55 pi / contourCount.
void DropReplacedHalfTurnViews(LIST& ring, const double* angles, int count, int contourCount);
