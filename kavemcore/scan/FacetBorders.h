#pragma once
// The scanned sides grouped by facet, the measures of a facet, and the
// refinement of facet borders: a side on the border of two neighbouring
// facets moves to the one its normal fits better when that lowers the
// pair's angular error. Crown and pavilion facets are refined apart, each
// as a ring ordered by azimuth.

#include "Geometry/Body.h"
#include "scan/SideClusters.h"

#include <memory>
#include <vector>

class CALLBACK_LIST;

// The sides of one facet (owned by the body they came from); key is the
// facet number.
class FACET_LIST : public REF_LIST {
public:
    DEVORU normal{0, 0, 0};  // the mean normal
    double azimuth = 0;      // of the mean normal, degrees
};
typedef std::vector<std::unique_ptr<FACET_LIST>> FACET_LISTS;

// Moves every side with a facet >= 0 out of S's side list into facet
// lists, a new list whenever the facet number changes in list order.
void GroupSidesByFacet(BODY& S, std::vector<SIDE_INFO>& infos, FACET_LISTS& facets);
// Moves the sides of all facet lists back to the end of S's side list and
// empties facets.
void ReturnFacetSides(FACET_LISTS& facets, BODY& S);

// Unit sum of area x normal (zero stays zero).
DEVORU FacetMeanNormal(const LIST& facet, std::vector<SIDE_INFO>& infos);
// The spread of the sides' vertices along the mean normal.
double FacetThickness(const LIST& facet, std::vector<SIDE_INFO>& infos);
// Sum of area x theta^2, theta between a side's normal and the mean normal.
double FacetAngularError(const LIST& facet, std::vector<SIDE_INFO>& infos);
// Five times the length of side's edges shared with to exceeds that of
// its edges shared with from.
bool SharedBorderTest(const LIST& from, const LIST& to, const BODY_SIDE& side);
// False only when to's first side has mark 1 and no vertex of side lies
// above (beyond) girdleZ.
bool GirdleGuard(const LIST& to, std::vector<SIDE_INFO>& infos, const BODY_SIDE& side, double girdleZ);

// Refines the borders of S's facets with the thickness limit 1.1 x
// "epsEnd" (24, default 0.03) and the girdle level at girdleFraction of
// the height.
void ReassignBorderSides(BODY& S, std::vector<SIDE_INFO>& infos, CALLBACK_LIST* ui, double girdleFraction);
