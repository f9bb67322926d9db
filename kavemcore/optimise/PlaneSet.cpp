/*
 * Plane sets go to and from the stored form, one body after another. Reading takes the counts
 * first and checks each against what the stream can still hold, so a damaged count fails before
 * anything is allocated for it. WritePlaneSet does the work of the write method too, and also
 * accepts a null set.
 */
#include "optimise/PlaneSet.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "Geometry/numeric/streams/StreamFields.h"

#include <climits>
#include <memory>
#include <new>

PLANE_SET::PLANE_SET(const POLYHEDRON& body, const CONFORM& placement, double value)
{
    addBody(body, placement, value);
}

bool PLANE_SET::read(READ_STREAM& in)
{
    constexpr uint32_t kPlaneBytes = 32;
    FIELD_READER fields(in);
    uint32_t bodies = 0;
    // Each body stores at least its four-byte plane count, so a stream too short for bodies * 4
    // bytes cannot be complete.
    if (!fields.u32(bodies) || !fields.canHold(uint64_t(bodies) * 4) || bodies > INT_MAX)
        return false;
    try {
        // Bodies gather in a local set that is swapped in after the last one, so an early return
        // or a failed allocation leaves this set as it was.
        PLANE_SET read;
        for (uint32_t b = 0; b < bodies; ++b) {
            uint32_t n = 0;
            // A body with planes needs 32 bytes for each and 8 for its value: 6 planes take 200
            // bytes. The INT_MAX / 32 limit also keeps the later cast to int in range.
            if (!fields.u32(n) || n >= INT_MAX / kPlaneBytes || (n && !fields.canHold(uint64_t(n) * kPlaneBytes + 8)))
                return false;
            PLANE* planes = nullptr;
            if (!fields.block(n, kPlaneBytes, planes, [](const unsigned char* p, PLANE& plane) {
                    plane.normal = DEVORU(LoadLEDouble(p), LoadLEDouble(p + 8), LoadLEDouble(p + 16));
                    plane.d = LoadLEDouble(p + 24);
                }))
                return false;
            // Owned from here on, so the planes are freed if reading the value fails.
            std::unique_ptr<PLANE[]> kept(planes);
            double value = 0;
            if (n && !fields.f64(value))
                return false;
            if (!read.addPlanes(std::move(kept), static_cast<int>(n), n ? &value : nullptr))
                return false;
        }
        swapZones(read);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool PLANE_SET::write(WRITE_STREAM& out) const
{
    return WritePlaneSet(this, out);
}

PLANE_SET* ReadPlaneSet(READ_STREAM& in)
{
    std::unique_ptr<PLANE_SET> set(new (std::nothrow) PLANE_SET);
    if (!set || !set->read(in))
        return nullptr;
    return set.release();
}

bool WritePlaneSet(const NonconvexSet* set, WRITE_STREAM& out)
{
    FIELD_WRITER fields(out);
    const int bodies = set ? set->count() : 0;
    if (!fields.u32(static_cast<uint32_t>(bodies)))
        return false;
    for (int b = 0; b < bodies; ++b) {
        PLANE* const* planes = set->planes(b);
        // The plane list ends with a null pointer; a null list counts as no planes.
        uint32_t n = 0;
        while (planes && planes[n])
            ++n;
        if (!fields.u32(n))
            return false;
        for (uint32_t k = 0; k < n; ++k) {
            const PLANE& plane = *planes[k];
            if (!fields.f64(plane.normal.x) || !fields.f64(plane.normal.y) || !fields.f64(plane.normal.z) ||
                !fields.f64(plane.d))
                return false;
        }
        // The value is left out for a body without planes, matching the condition in read.
        if (n && !fields.f64(set->value(b)))
            return false;
    }
    return true;
}
