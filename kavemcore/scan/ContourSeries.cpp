/*
 * Feeds a profile series with the outlines of a ring's contours, photographs the extra views the
 * series asks for, and measures the zone widths of a single contour. The constructor stores the
 * tracing options, and fetchProfiles reuses them, so profiles from new photos are cut at the same
 * plane as those from the ring.
 */
#include "scan/ContourSeries.h"

#include "Device/StationState.h"
#include "document/Contour.h"
#include "scan/ContourRing.h"

#include <vector>
#include <numbers>

namespace {


}  // namespace

PHOTO_PROFILE_SERIES::PHOTO_PROFILE_SERIES(const LIST& ring, bool wholeTurn, CONTOUR_REQUESTER& requester,
                                           const PLANE* holderPlane)
    : requester_(requester)
{
    fullTurn = wholeTurn ? 1 : 0;
    source = &requester;
    // fullTurn and source are already set here, so a short ring leaves them valid although build
    // is not run.
    if (ring.listSize <= 19)
        return;
    polylineOptions.holderPlane = holderPlane;
    std::vector<SILHOUETTE> silhouettes(static_cast<size_t>(ring.listSize));
    size_t n = 0;
    for (const LIST_ITEM* it = ring.fPtr; it; it = it->nextPtr) {
        const RING_ITEM* item = static_cast<const RING_ITEM*>(it);
        SILHOUETTE& s = silhouettes[n++];
        s.angle = item->angle;
        s.contour = item->contour;
        s.contourScale = ContourScale(item->contour);
        // An item without a contour still takes up its slot, with no points.
        if (item->contour)
            ContourToPolyline(s.points, *item->contour, polylineOptions);
    }
    build(silhouettes.data(), static_cast<int>(n), wholeTurn);
}

void PHOTO_PROFILE_SERIES::fetchProfiles(LIST& keys)
{
    std::vector<PROFILE_KEY> added;
    for (LIST_ITEM* it = keys.fPtr; it; it = it->nextPtr) {
        CONTOUR* contour = nullptr;
        requester_.request(&contour, nullptr, it->key * PROFILE_ANGLE_STEP);
        if (!contour)
            continue;
        DEVORU2_ARRAY points;
        ContourToPolyline(points, *contour, polylineOptions);
        if (points.count <= 2)
            continue;
        PROFILE_ITEM* item = new PROFILE_ITEM;
        item->key = it->key;
        PROFILE& p = item->profile;
        p.angle = it->key * PROFILE_ANGLE_STEP;
        p.contour = contour;
        p.contourScale = ContourScale(contour);
        SwapArrays(p.points, points);
        // Half a turn on, the same silhouette appears mirrored: a view at 1.25 pi is stored as the
        // mirrored view at 0.25 pi, while the key stays unfolded.
        if (!fullTurn && p.angle >= std::numbers::pi) {
            p.angle -= std::numbers::pi;
            MirrorSilhouette(p.points);
        }
        extraProfiles.addLast(item);
        // The profile lives inside the heap item, so its address holds while added grows.
        added.push_back(PROFILE_KEY{item->key, &p});
    }
    extendIndex(added.data(), static_cast<uint32_t>(added.size()));
}

bool ContourZoneWidths(const CONTOUR& contour, double& axisX, RANGE_ARRAY& leftZones, RANGE_ARRAY& rightZones,
                       GROWABLE_ARRAY<ZONE_WIDTH>& widths)
{
    CONTOUR_BODY_PARAMS options;
    PLANE holder;
    // holder is declared outside this block because options keeps a pointer to it until the
    // outline is traced.
    if (StationSettingInt("findHolder", 0)) {
        GetHolderPlane(&holder);
        options.holderPlane = &holder;
    }
    DEVORU2_ARRAY points;
    ContourToPolyline(points, contour, options);
    return SilhouetteZoneWidths(points.data, points.count, axisX, leftZones, rightZones, widths);
}
