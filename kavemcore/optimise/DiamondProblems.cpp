/*
 * Stores zones as null-terminated lists of plane pointers, each with an optional value. A zone
 * comes either from a placed body, whose planes are transformed and turned to face inward, or from
 * ready planes whose storage it takes over. Both ways add the zone only once it is complete, so a
 * failed addition leaves the list unchanged.
 */
#include "optimise/DiamondProblems.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <new>

ZonePlaneList::ZonePlaneList() = default;

ZonePlaneList::~ZonePlaneList() = default;

int ZonePlaneList::count() const
{
    return static_cast<int>(zones_.size());
}

PLANE* const* ZonePlaneList::planes(int i) const
{
    return i >= 0 && i < count() ? zones_[i].planes.get() : nullptr;
}

double ZonePlaneList::value(int i) const
{
    return i >= 0 && i < count() && zones_[i].value ? *zones_[i].value : 0.0;
}

bool ZonePlaneList::addBody(const POLYHEDRON& body, const CONFORM& placement, double value)
{
    const int n = body.sideCount;
    Zone zone;
    // One slot more than the sides, for the closing null.
    zone.planes.reset(new (std::nothrow) PLANE*[n + 1]);
    zone.value.reset(new (std::nothrow) double(value));
    zone.storage.reset(new (std::nothrow) PLANE[n > 0 ? n : 1]);
    if (!zone.planes || !zone.value || !zone.storage)
        return false;
    const SPIN& q = placement.spin;
    const double w = q.w, x = q.x, y = q.y, z = q.z;
    // The rotation matrix of the spin; it keeps lengths only for a unit quaternion.
    const double m[3][3] = {
        {w * w + x * x - y * y - z * z, 2 * (x * y - w * z), 2 * (x * z + w * y)},
        {2 * (x * y + w * z), w * w - x * x + y * y - z * z, 2 * (y * z - w * x)},
        {2 * (x * z - w * y), 2 * (y * z + w * x), w * w - x * x - y * y + z * z},
    };
    for (int k = 0; k < n; ++k) {
        const PLANE& side = body.sides[k].plane;
        const DEVORU& a = side.normal;
        const DEVORU turned(m[0][0] * a.x + m[0][1] * a.y + m[0][2] * a.z, m[1][0] * a.x + m[1][1] * a.y + m[1][2] * a.z,
                            m[2][0] * a.x + m[2][1] * a.y + m[2][2] * a.z);
        // A side x = 1 has normal +x and d = -1. Scale 2 and shift 5 along x give -1 * 2 - 5 = -7,
        // the plane x = 7; it is stored negated, as normal -x and d = 7.
        const double d = side.d * placement.scale - (turned | placement.shift);
        zone.storage[k] = PLANE(-turned, -d);
        zone.planes[k] = &zone.storage[k];
    }
    zone.planes[n] = nullptr;
    try {
        // Moving a zone hands over its heap arrays without relocating them, so the pointers into
        // storage stay valid, also when the vector grows.
        zones_.push_back(std::move(zone));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ZonePlaneList::addPlanes(std::unique_ptr<PLANE[]> storage, int n, const double* value)
{
    Zone zone;
    zone.planes.reset(new (std::nothrow) PLANE*[n + 1]);
    if (!zone.planes)
        return false;
    // Without a value the zone is still added, and value() answers 0.0 for it.
    if (value) {
        zone.value.reset(new (std::nothrow) double(*value));
        if (!zone.value)
            return false;
    }
    zone.storage = std::move(storage);
    for (int k = 0; k < n; ++k)
        zone.planes[k] = &zone.storage[k];
    zone.planes[n] = nullptr;
    try {
        zones_.push_back(std::move(zone));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
