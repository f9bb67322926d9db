// Motor ranges and zones of the engine device: target checks, straight
// moves through forbidden zones and ways around them.
#include "Device/EngineDevice.h"

#include "glue_vc/PtrArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Positions of motors 1-15: where they stand, then the list's targets.
struct EngineZonesPoint {
    // Indexed by motor number; element 0 stays unused.
    double p[MOTOR_COUNT + 1] = {};
};

// A motor whose position cannot be read counts as standing at 0. Items with a motor number outside
// 1 to MOTOR_COUNT are ignored, and of two items for one motor the later wins.
EngineZonesPoint EngineZonesPointOf(ENGINE_SYSTEM* device, const ENGINE_ITEM* items, int count)
{
    EngineZonesPoint point;
    for (int m = 1; m <= MOTOR_COUNT; ++m)
        if (!device->position(m, &point.p[m]))
            point.p[m] = 0;
    for (int i = 0; i < count; ++i)
        if (items[i].motor >= 1 && items[i].motor <= MOTOR_COUNT)
            point.p[items[i].motor] = items[i].position;
    return point;
}

// The bounds belong to the zone here, while EngineZonesSegmentEnters leaves them out. A zone
// without ranges holds any point.
bool EngineZonesInside(const ENGINE_ZONE& zone, const EngineZonesPoint& point)
{
    for (int r = 0; r < zone.count && r < MOTOR_COUNT; ++r) {
        const int m = zone.ranges[r].motor;
        if (m < 1 || m > MOTOR_COUNT || point.p[m] < zone.ranges[r].low || point.p[m] > zone.ranges[r].high)
            return false;
    }
    return true;
}

// Asks by index and stops at the first one the device refuses, or after 64 zones. The name is
// terminated and the count clamped here because the loops elsewhere trust zone.count.
std::vector<ENGINE_ZONE> EngineZonesOf(ENGINE_SYSTEM* device)
{
    std::vector<ENGINE_ZONE> zones;
    ENGINE_ZONE zone;
    for (int i = 0; i < 64 && device->zone(i, &zone); ++i) {
        zone.name[sizeof zone.name - 1] = 0;
        zone.count = std::clamp(zone.count, 0, static_cast<int>(MOTOR_COUNT));
        zones.push_back(zone);
    }
    return zones;
}

// The segment a-b meets the zone's open box (slab test).
bool EngineZonesSegmentEnters(const ENGINE_ZONE& zone, const EngineZonesPoint& a, const EngineZonesPoint& b)
{
    // t0 to t1 is the part of the segment, from 0 at a to 1 at b, that lies within the ranges seen
    // so far. With two motors both going from 0 to 10, range 4 to 6 leaves 0.4 to 0.6; a second
    // range 7 to 9 makes t0 0.7 and t1 0.6, so the box is missed.
    double t0 = 0, t1 = 1;
    for (int r = 0; r < zone.count; ++r) {
        const int m = zone.ranges[r].motor;
        if (m < 1 || m > MOTOR_COUNT)
            return false;
        const double lo = zone.ranges[r].low, hi = zone.ranges[r].high, d = b.p[m] - a.p[m];
        // A motor that does not move would divide by zero below. It rules the zone out when it
        // stands on or beyond a bound, so sliding along a face is no entry.
        if (std::fabs(d) < 1e-12) {
            if (a.p[m] <= lo || a.p[m] >= hi)
                return false;
            continue;
        }
        double e0 = (lo - a.p[m]) / d, e1 = (hi - a.p[m]) / d;
        // A falling motor meets the high bound first: from 10 to 0 with range 2 to 4, e0 is 0.8
        // and e1 is 0.6 before the swap.
        if (e0 > e1)
            std::swap(e0, e1);
        t0 = std::max(t0, e0);
        t1 = std::min(t1, e1);
        // Equality means that the segment touches the box in a single point, which is allowed.
        if (t0 >= t1)
            return false;
    }
    return true;
}

// Working zones play no part here; CheckMotorTargets deals with them.
bool EngineZonesClear(const std::vector<ENGINE_ZONE>& zones, const EngineZonesPoint& a, const EngineZonesPoint& b)
{
    for (const ENGINE_ZONE& zone : zones)
        if (zone.kind == ENGINE_ZONE::FORBIDDEN && EngineZonesSegmentEnters(zone, a, b))
            return false;
    return true;
}

// The list names the motors of shape, with their positions taken from point, and the extra motor
// once, even if shape lacks it. The caller owns the list.
MotorTargetList* EngineZonesList(const EngineZonesPoint& point, const ENGINE_ITEM* shape, int count, int extra)
{
    auto* list = new MotorTargetList;
    bool listed = false;
    for (int i = 0; i < count; ++i) {
        list->add(shape[i].motor, point.p[shape[i].motor]);
        listed = listed || shape[i].motor == extra;
    }
    if (!listed)
        list->add(extra, point.p[extra]);
    return list;
}

}  // namespace

// The result tells only whether the call could be made; whether a motor has a range stands in
// present[i]. With count 0 the arrays may be null.
bool EngineGetRanges(const ENGINE_ITEM* items, int count, int* present, double* low, double* high, double* steps,
                     ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || (count > 0 && (!items || !present || !low || !high || !steps)))
        return false;
    for (int i = 0; i < count; ++i) {
        low[i] = high[i] = steps[i] = 0;
        present[i] = device->range(items[i].motor, &low[i], &high[i], &steps[i]) ? 1 : 0;
    }
    return true;
}

bool EngineRoundPositions(ENGINE_ITEM* items, int count, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || (count > 0 && !items))
        return false;
    bool all = true;
    // The call stands before "&& all" so that the remaining items are still rounded after one has
    // failed.
    for (int i = 0; i < count; ++i)
        all = device->roundPosition(items[i].motor, &items[i].position) && all;
    return all;
}

// Rounds a copy, so items stay as they are. The out array is filled from that copy even when the
// answer is false because a motor could not be rounded.
bool EngineConvertPositions(const ENGINE_ITEM* items, int count, double* out, ENGINE_SYSTEM* engine)
{
    if (!EngineOr(engine) || (count > 0 && (!items || !out)))
        return false;
    std::vector<ENGINE_ITEM> copy(items, items + count);
    const bool all = EngineRoundPositions(copy.data(), count, engine);
    for (int i = 0; i < count; ++i)
        out[i] = copy[static_cast<size_t>(i)].position;
    return all;
}

// Answers 1 for allowed and 0 for refused; without a device there is nothing to check against and
// the answer is 1. Forbidden zones are left to EngineCheckSegment.
int CheckMotorTargets(const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to, int toCount, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return 1;
    for (const auto& [list, n] : {std::pair(from, fromCount), std::pair(to, toCount)})
        for (int i = 0; i < n; ++i) {
            double low = 0, high = 0, steps = 0;
            // Written as negated comparisons so that a NaN position is refused too.
            if (!device->range(list[i].motor, &low, &high, &steps) || !(list[i].position >= low) ||
                !(list[i].position <= high))
                return 0;
        }
    const std::vector<ENGINE_ZONE> zones = EngineZonesOf(device);
    const EngineZonesPoint a = EngineZonesPointOf(device, from, fromCount);
    const EngineZonesPoint b = EngineZonesPointOf(device, to, toCount);
    bool working = false;
    // Both ends must lie in one and the same working zone: a start in one and a target in another
    // is refused. A zone is a box, so the straight move between two of its points stays within it.
    // If the device has no working zone, the ranges alone decide.
    for (const ENGINE_ZONE& zone : zones) {
        if (zone.kind != ENGINE_ZONE::WORKING)
            continue;
        working = true;
        if (EngineZonesInside(zone, a) && EngineZonesInside(zone, b))
            return 1;
    }
    return working ? 0 : 1;
}

bool EngineCheckSegment(const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to, int toCount,
                        ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return true;
    // Motors missing from a list stand at their present position, so both ends are complete points
    // even if the lists name different motors.
    return EngineZonesClear(EngineZonesOf(device), EngineZonesPointOf(device, from, fromCount),
                            EngineZonesPointOf(device, to, toCount));
}

// True with an empty path means that the straight move is free. True with two lists gives the
// stops on the way; the target itself is not among them. False means that no detour of this form
// was found. The first one that fits is taken, not the shortest.
bool EngineFindPath(PtrArray& path, const ENGINE_ITEM* from, int fromCount, const ENGINE_ITEM* to, int toCount,
                    ENGINE_SYSTEM* engine)
{
    FreeMotorTargetLists(path);
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return true;
    const std::vector<ENGINE_ZONE> zones = EngineZonesOf(device);
    const EngineZonesPoint a = EngineZonesPointOf(device, from, fromCount);
    const EngineZonesPoint b = EngineZonesPointOf(device, to, toCount);
    if (EngineZonesClear(zones, a, b))
        return true;
    // Around one side of a forbidden box: one motor leaves to beyond that
    // side, the others move there, then it comes back.
    for (const ENGINE_ZONE& zone : zones) {
        if (zone.kind != ENGINE_ZONE::FORBIDDEN)
            continue;
        for (int r = 0; r < zone.count; ++r) {
            const int m = zone.ranges[r].motor;
            double low = -1e300, high = 1e300, steps = 0;
            if (m < 1 || m > MOTOR_COUNT || !device->range(m, &low, &high, &steps))
                continue;
            // Keeps the stop clear of the zone's face. A range of 10 to 30 gives 0.02 and so the
            // sides 9.98 and 30.02; ranges narrower than 1 get 0.001.
            const double margin = std::max(1e-3, (zone.ranges[r].high - zone.ranges[r].low) * 1e-3);
            for (const double side : {zone.ranges[r].low - margin, zone.ranges[r].high + margin}) {
                if (side < low || side > high)
                    continue;
                // With motor m at 20 and another going from 0 to 10, a side of 9.98 gives the
                // points (20, 0), (9.98, 0), (9.98, 10) and (20, 10) for a, p, q and b.
                EngineZonesPoint p = a, q = b;
                p.p[m] = q.p[m] = side;
                // Each leg is tested against all forbidden zones, not just the one being passed. A
                // start or target strictly inside one therefore has no detour.
                if (EngineZonesClear(zones, a, p) && EngineZonesClear(zones, p, q) && EngineZonesClear(zones, q, b)) {
                    path.add(EngineZonesList(p, from, fromCount, m));
                    path.add(EngineZonesList(q, to, toCount, m));
                    return true;
                }
            }
        }
    }
    return false;
}

// Lists zones of either kind that hold the point, one text each, such as "A: M: 4.0 6.0" for zone
// A with motor M between 4 and 6.
void DescribeEngineZones(std::vector<std::string>& texts, const ENGINE_ITEM* items, int count, ENGINE_SYSTEM* engine)
{
    texts.clear();
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return;
    const EngineZonesPoint point = EngineZonesPointOf(device, items, count);
    for (const ENGINE_ZONE& zone : EngineZonesOf(device)) {
        if (!EngineZonesInside(zone, point))
            continue;
        std::string text = std::string(zone.name) + ":";
        for (int r = 0; r < zone.count; ++r) {
            char part[96];
            std::snprintf(part, sizeof part, " %s: %.1f %.1f", MotorName(zone.ranges[r].motor), zone.ranges[r].low,
                          zone.ranges[r].high);
            text += part;
        }
        texts.push_back(text);
    }
}
