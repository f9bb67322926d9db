/*
 * Takes a body's sides apart into one list per facet, shifts sides across facet borders where that
 * improves the fit, and puts every side back into the body. ReassignBorderSides drives it: it
 * groups the sides, splits the facets into two rings by the sign of their mean normal's z, and
 * refines each ring in passes of trial moves. A trial really relinks the side, measures both
 * facets again and relinks it back on refusal. List membership and the SIDE_INFO records must
 * agree, so a kept move updates both.
 */
#include "scan/FacetBorders.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "scan/FacetZones.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Every kept move lowers the total error, so passes end; this bounds them
// against rounding all the same.
constexpr int kFacetBordersMaxPasses = 100;

double FacetBordersArea(const BODY_SIDE* side, std::vector<SIDE_INFO>& infos)
{
    // A side without a record weighs 0, so it neither turns a mean normal nor adds to an error.
    const SIDE_INFO* info = FacetSideInfo(side, infos);
    return info ? info->area : 0;
}

double FacetBordersSharedLength(const BODY_SIDE& side, const LIST& facet)
{
    // Edges with no neighbour, or with one in a third facet, add nothing, so an empty facet gives
    // 0.
    double length = 0;
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr) {
        const BODY_SIDE* next = RefNeighbour(r);
        if (next && facet.contains(next)) {
            const DEVORU d = RefEnd(r)->position - RefStart(r)->position;
            length += std::sqrt(d | d);
        }
    }
    return length;
}

// from and to are positions in the azimuth-ordered ring, not facet numbers, so they hold only
// while the ring is not sorted again.
struct FacetBordersMove {
    BODY_SIDE* side;
    size_t from;
    size_t to;
    long long key;
};

void FacetBordersUpdate(FACET_LIST& facet, std::vector<SIDE_INFO>& infos)
{
    facet.normal = FacetMeanNormal(facet, infos);
    facet.azimuth = AzimuthOf(facet.normal);
}

void RefineFacetRing(std::vector<FACET_LIST*>& ring, std::vector<SIDE_INFO>& infos, double T, double g)
{
    if (ring.size() < 2)
        return;
    std::stable_sort(ring.begin(), ring.end(),
                     [](const FACET_LIST* a, const FACET_LIST* b) { return a->azimuth < b->azimuth; });
    const size_t q = ring.size();
    // Kept moves change azimuths, but the ring is not re-sorted between passes: each facet keeps
    // the two neighbours it started with.
    for (int pass = 0; pass < kFacetBordersMaxPasses; ++pass) {
        std::vector<FacetBordersMove> moves;
        for (size_t s = 0; s < q; ++s)
            for (LIST_ITEM* p = ring[s]->fPtr; p; p = p->nextPtr) {
                BODY_SIDE* f = static_cast<BODY_SIDE*>(p);
                const SIDE_INFO* info = FacetSideInfo(f, infos);
                // Sides fixed to a zone (group >= 1) stay.
                if (!info || info->group > 0)
                    continue;
                double c = AzimuthOf(f->plane.normal) - ring[s]->azimuth;
                // Brings c into (-180, 180] so that its sign picks the neighbour: a side at 5
                // degrees in a facet at 350 gives -345, then 15, hence the next facet.
                while (c > 180)
                    c -= 360;
                while (c <= -180)
                    c += 360;
                const size_t t = c >= 0 ? (s + 1) % q : (s + q - 1) % q;
                const double gain =
                    AngleBetween(f->plane.normal, ring[s]->normal) - AngleBetween(f->plane.normal, ring[t]->normal);
                if (gain > 0) {
                    // Area 0.5 and gain 2 give key 100000000. The cap is needed because converting
                    // a double beyond the range of long long is undefined.
                    const double key = std::floor(info->area * gain * 1e8);
                    moves.push_back({f, s, t, key < double(LLONG_MAX) ? static_cast<long long>(key) : LLONG_MAX});
                }
            }
        // Smallest keys are tried first. The gains date from the start of the pass, so every move
        // is judged again below on the facets as they then are.
        std::stable_sort(moves.begin(), moves.end(),
                         [](const FacetBordersMove& a, const FacetBordersMove& b) { return a.key < b.key; });
        bool kept = false;
        for (const FacetBordersMove& move : moves) {
            FACET_LIST& s = *ring[move.from];
            FACET_LIST& t = *ring[move.to];
            BODY_SIDE* f = move.side;
            // An empty t fails the border test, so t's first side, read below as its head, is
            // never f itself.
            if (!s.contains(f) || !SharedBorderTest(s, t, *f))
                continue;
            const double es = FacetAngularError(s, infos), et = FacetAngularError(t, infos);
            UnlinkItem(s, f);
            t.addLast(f);
            const double es2 = FacetAngularError(s, infos), et2 = FacetAngularError(t, infos);
            // Thickness and girdle are tested with f already in t, so the limits hold for the
            // facet as it would become.
            if ((es - es2) + (et - et2) > 0 && FacetThickness(t, infos) < T && GirdleGuard(t, infos, *f, g)) {
                SIDE_INFO* info = FacetSideInfo(f, infos);
                const SIDE_INFO* head = FacetSideInfo(static_cast<const BODY_SIDE*>(t.fPtr), infos);
                if (info && head) {
                    info->facet = head->facet;
                    info->link = head->link;
                }
                FacetBordersUpdate(s, infos);
                FacetBordersUpdate(t, infos);
                kept = true;
            } else {
                // A refused side returns to the end of s, not to its old place, so the order
                // within a facet may change.
                UnlinkItem(t, f);
                s.addLast(f);
            }
        }
        if (!kept)
            break;
    }
    // Back to facet number order, in which the caller returns the sides to the body.
    std::stable_sort(ring.begin(), ring.end(),
                     [](const FACET_LIST* a, const FACET_LIST* b) { return a->key < b->key; });
}

}  // namespace

void GroupSidesByFacet(BODY& S, std::vector<SIDE_INFO>& infos, FACET_LISTS& facets)
{
    for (LIST_ITEM* p = S.sides.fPtr; p;) {
        BODY_SIDE* side = static_cast<BODY_SIDE*>(p);
        // Step on first: unlinking the side and appending it elsewhere rewrites its links.
        p = p->nextPtr;
        const SIDE_INFO* info = FacetSideInfo(side, infos);
        if (!info || info->facet < 0)
            continue;
        // Only the last list is compared, so facet numbers 0, 0, 1, 0 make three lists, two of
        // them with key 0.
        if (facets.empty() || facets.back()->key != info->facet) {
            facets.push_back(std::make_unique<FACET_LIST>());
            facets.back()->key = info->facet;
        }
        UnlinkItem(S.sides, side);
        facets.back()->addLast(side);
    }
}

void ReturnFacetSides(FACET_LISTS& facets, BODY& S)
{
    // The lists must be emptied before clear destroys them, since the sides belong to the body.
    for (const std::unique_ptr<FACET_LIST>& facet : facets)
        facet->moveAllToEnd(S.sides);
    facets.clear();
}

DEVORU FacetMeanNormal(const LIST& facet, std::vector<SIDE_INFO>& infos)
{
    DEVORU sum(0, 0, 0);
    for (const LIST_ITEM* p = facet.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        sum = sum + FacetBordersArea(side, infos) * side->plane.normal;
    }
    const double length = std::sqrt(sum | sum);
    return length > 0 ? sum / length : sum;
}

double FacetThickness(const LIST& facet, std::vector<SIDE_INFO>& infos)
{
    const DEVORU n = FacetMeanNormal(facet, infos);
    // The inverted start lets the first vertex set both ends; an empty facet leaves hi below lo
    // and yields 0.
    double hi = -1e300, lo = 1e300;
    for (const LIST_ITEM* p = facet.fPtr; p; p = p->nextPtr)
        SideExtent(n, *static_cast<const BODY_SIDE*>(p), hi, lo);
    return hi >= lo ? hi - lo : 0;
}

double FacetAngularError(const LIST& facet, std::vector<SIDE_INFO>& infos)
{
    const DEVORU n = FacetMeanNormal(facet, infos);
    double error = 0;
    for (const LIST_ITEM* p = facet.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        const double theta = AngleBetween(side->plane.normal, n);
        error += FacetBordersArea(side, infos) * theta * theta;
    }
    return error;
}

bool SharedBorderTest(const LIST& from, const LIST& to, const BODY_SIDE& side)
{
    // Length 1 shared with to against 4 with from passes (5 > 4); against 5 it fails, as does a
    // side that does not touch to.
    return 5 * FacetBordersSharedLength(side, to) > FacetBordersSharedLength(side, from);
}

bool GirdleGuard(const LIST& to, std::vector<SIDE_INFO>& infos, const BODY_SIDE& side, double girdleZ)
{
    const SIDE_INFO* head = to.fPtr ? FacetSideInfo(static_cast<const BODY_SIDE*>(to.fPtr), infos) : nullptr;
    if (!head || head->mark != 1)
        return true;
    for (const LIST_ITEM* r = side.fPtr; r; r = r->nextPtr)
        if (RefStart(r)->position.z > girdleZ)
            return true;
    return false;
}

void ReassignBorderSides(BODY& S, std::vector<SIDE_INFO>& infos, CALLBACK_LIST* ui, double girdleFraction)
{
    // Taken before grouping empties the side list; the index check below needs the full count.
    const size_t n = S.sides.listSize;
    FACET_LISTS facets;
    GroupSidesByFacet(S, infos, facets);
    const size_t q = facets.size();
    if (q == 0)
        return;
    double epsEnd = 0.03;
    FacetParameterDouble(ui, 24, epsEnd);
    const double T = 1.1 * epsEnd;
    double zmin, zmax;
    BodyHeightRange(S, zmin, zmax);
    // Linear between the ends: heights -1 to 3 with fraction 0.25 give level 0.
    const double g = (1 - girdleFraction) * zmin + girdleFraction * zmax;

    std::vector<FACET_LIST*> pavilion, crown;
    for (const std::unique_ptr<FACET_LIST>& facet : facets) {
        const int k = facet->key;
        // A facet refused here joins no ring, so it is not refined; its sides still return to the
        // body at the end.
        if (k < 0 || static_cast<size_t>(k) >= q) {
            TerminalTextOut << "sl->info < 0 || sl->info >= qc" << endl;
            continue;
        }
        DEVORU sum(0, 0, 0);
        for (const LIST_ITEM* p = facet->fPtr; p; p = p->nextPtr) {
            const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
            const SIDE_INFO* info = FacetSideInfo(side, infos);
            // The cast turns a negative index into a huge one, so this one test refuses both ends.
            if (!info || static_cast<size_t>(info->index) >= n) {
                TerminalTextOut << "ns >= qs" << endl;
                continue;
            }
            sum = sum + info->area * side->plane.normal;
        }
        const double length = std::sqrt(sum | sum);
        facet->normal = length > 0 ? sum / length : sum;
        facet->azimuth = AzimuthOf(facet->normal);
        (facet->normal.z < 0 ? crown : pavilion).push_back(facet.get());
    }
    RefineFacetRing(pavilion, infos, T, g);
    RefineFacetRing(crown, infos, T, g);
    // Pavilion sides go back first, then crown sides; ReturnFacetSides appends those of facets in
    // neither ring and frees the lists.
    for (const std::vector<FACET_LIST*>* ring : {&pavilion, &crown})
        for (FACET_LIST* facet : *ring)
            facet->moveAllToEnd(S.sides);
    ReturnFacetSides(facets, S);
}
