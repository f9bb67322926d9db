#pragma once
// The ring of a turning stone's contours in view-angle order, the orders
// for extra photos, and the angle work of refining a contour series: the
// full-turn test, closing and folding the ring, the opposite views of new
// photos and the ring items they replace.

#include "Geometry/base/List.h"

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

class LinkList;

// Bit 0 of a contour's flags: chosen by the series refinement.
constexpr int CONTOUR_CHOSEN = 1;

// The contours of the list (kind 1 only, status 1) as ring items with their
// view angles, ascending, the ring starting at the contour of the smallest
// name (unsigned bytes; of equal names the last in the list); then every
// item whose point data equal those of the item before it moves to the end
// of duplicates.
void SortContoursByAngle(LIST& ring, const LinkList& contours, LIST& duplicates);

// Whether the kind-1 contours' view angles cover a turn (AnglesCoverFullTurn).
bool CoversFullTurn(const LinkList& contours);

// The ring of the contours, every duplicate photographed again at its
// angle (a new kind-1 contour joins at its own angle), closed at zero.
void BuildContourRing(LIST& ring, const LinkList& contours, CONTOUR_REQUESTER& requester);
// The same ring folded into half a turn (FoldRingToHalfTurn).
void BuildHalfTurnRing(LIST& ring, const LinkList& contours, CONTOUR_REQUESTER& requester);

// The last step of a full-turn refinement: opposite views of the new items
// photographed, the ring items they replace dropped (not with addOnly),
// then selected receives the new items' contours, marked chosen, and the
// ring's chosen contours; unselected the rest of the ring, in ring order.
void MergeSelectedViews(LIST& ring, LIST& newItems, bool addOnly, CONTOUR_REQUESTER& requester,
                        LinkList& unselected, LinkList& selected);

// Finds the views at which the silhouettes of a turning stone's contours
// change character, has them photographed through the requester and splits
// the series: unselected, then selected (marked CONTOUR_CHOSEN). Fewer than
// 50 contours, or the setting "Add Contours" 0: every contour is appended to
// unselected and selected is left alone. addOnly: stricter thresholds, and
// no contour is dropped for a new one. The setting "findHolder" cuts the
// silhouettes at the station's holder plane.
void RefineContourSeries(const LinkList& contours, CONTOUR_REQUESTER& requester, bool addOnly,
                         LinkList& unselected, LinkList& selected);

// A refinement whose requests are all refused; its lists are thrown away,
// so only the chosen marks of the contours remain.
void DryRunContourSeries(const LinkList& contours);
