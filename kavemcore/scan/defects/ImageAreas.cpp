/*
 * Converts between the geometry library's linked area lists and named objects that own their
 * children through untyped pointer arrays, and runs the area tracker on those objects. A detection
 * goes from the mask to an AREA_LIST and from there to a set of IMAGE_AREAs. Tracking turns the
 * sets back into lists, feeds them to one tracker in photo order and builds links from the records
 * it exports. Rectangles change form on the way: start and length in the library, inclusive
 * corners in the objects. The copy and conversion functions that return a pointer hand a new
 * object to the caller.
 */
#include "scan/defects/ImageAreas.h"

#include "Geometry/AreaLists.h"
#include "mainlib/Desktop.h"
#include "mainlib/TerminalOutput.h"

#include <cstdio>
#include <string>

IMAGE_AREA::~IMAGE_AREA()
{
    // The cast back to the stored type is what makes the delete valid, so the array may hold
    // nothing but boxes allocated one by one with new, as addBox does.
    for (int i = 0; i < boxes.getCount(); ++i)
        delete static_cast<Gr_box*>(boxes.get(i));
}

int IMAGE_AREA::getType() const
{
    return IMAGE_AREA_TYPE;
}

void IMAGE_AREA::addBox(const Gr_box& box)
{
    boxes.add(new Gr_box(box));
}

const Gr_box* IMAGE_AREA::box(int i) const
{
    return static_cast<const Gr_box*>(boxes.get(i));
}

AREA_SET::~AREA_SET()
{
    for (int i = 0; i < areas.getCount(); ++i)
        delete area(i);
}

int AREA_SET::getType() const
{
    return AREA_SET_TYPE;
}

AREA_LINK::~AREA_LINK()
{
    for (int i = 0; i < sets.getCount(); ++i)
        delete set(i);
}

int AREA_LINK::getType() const
{
    return AREA_LINK_TYPE;
}

namespace {

// Compares the exact type code, so a class that answers a code of its own would not match; the
// null test comes first because getType is virtual.
int HasTypeCode(const OBJECT* object, int code)
{
    return object && object->getType() == code ? 1 : 0;
}

// A copy of the set's own values and name, without areas.
AREA_SET* EmptyCopy(const AREA_SET& set)
{
    auto* copy = new AREA_SET;
    copy->setName(set.getName());
    copy->camera = set.camera;
    copy->resolution = set.resolution;
    copy->flags = set.flags;
    return copy;
}

// Reads the box count, so it has to run after the boxes, centre and pixel count are set. 12 pixels
// about (3.5, 4.25) in two boxes give "12 <3.50; 4.25> (2)". The name does not follow later
// changes of the area.
void NameArea(IMAGE_AREA& area)
{
    char name[96];
    std::snprintf(name, sizeof name, "%i <%.2f; %.2f> (%i)", area.pixels, area.centreX, area.centreY,
                  area.boxCount());
    area.setName(name);
}

// The tracker fed with the sets' areas, stopping at the first refused.
void FeedTracker(AREA_TRACKER& tracker, const std::vector<const AREA_SET*>& sets, double maxDistance, int maxShift1,
                 int maxShift2, int maxPixels)
{
    // An index in sets is also the photo index that TrackAreaObjects uses to pair records with
    // sets, so a missing set cannot be skipped: the feeding ends there.
    for (const AREA_SET* set : sets)
        if (!set || !tracker.add(AreaListFromSet(*set), maxDistance, maxShift1, maxShift2, maxPixels))
            break;
}

}  // namespace

int IsImageArea(const OBJECT* object)
{
    return HasTypeCode(object, IMAGE_AREA_TYPE);
}

int IsAreaSet(const OBJECT* object)
{
    return HasTypeCode(object, AREA_SET_TYPE);
}

int IsAreaLink(const OBJECT* object)
{
    return HasTypeCode(object, AREA_LINK_TYPE);
}

int IsMotorPositions(const OBJECT* object)
{
    return HasTypeCode(object, MOTOR_POSITIONS_TYPE);
}

MOTOR_POSITIONS::MOTOR_POSITIONS(const MotorTarget* source, int n)
{
    // An early return leaves records null and count 0, which the destructor and updateName both
    // handle as an empty object.
    if (n < 1 || !source)
        return;
    records = new MotorTarget[n];
    count = n;
    for (int i = 0; i < n; ++i) {
        records[i].motor = source[i].motor;
        records[i].position = source[i].position;
    }
}

MOTOR_POSITIONS::~MOTOR_POSITIONS()
{
    delete[] records;
}

int MOTOR_POSITIONS::getType() const
{
    return MOTOR_POSITIONS_TYPE;
}

void MOTOR_POSITIONS::updateName()
{
    // The buffer is used again for each piece while the string grows, so the number of records is
    // not bounded by it. One record for motor 20 at 1.5 gives "1: n/a 1.5".
    char part[400];
    std::snprintf(part, sizeof part, "%i:", count);
    std::string name = part;
    for (int i = 0; i < count; ++i) {
        std::snprintf(part, sizeof part, "%s %s %.1f", i ? "," : "", MotorName(records[i].motor), records[i].position);
        name += part;
    }
    setName(name.c_str());
}

IMAGE_AREA* CopyImageArea(const IMAGE_AREA& area)
{
    auto* copy = new IMAGE_AREA;
    copy->setName(area.getName());
    copy->centreX = area.centreX;
    copy->centreY = area.centreY;
    copy->pixels = area.pixels;
    copy->reserved = area.reserved;
    // addBox allocates its own copy of each box, so the two areas share no storage and can be
    // deleted in either order.
    for (int i = 0; i < area.boxCount(); ++i)
        copy->addBox(*area.box(i));
    return copy;
}

AREA_SET* CopyAreaSet(const AREA_SET& set)
{
    AREA_SET* copy = EmptyCopy(set);
    for (int i = 0; i < set.areaCount(); ++i)
        copy->addArea(CopyImageArea(*set.area(i)));
    return copy;
}

AREA_LINK* CopyAreaLink(const AREA_LINK& link)
{
    auto* copy = new AREA_LINK;
    copy->setName(link.getName());
    copy->flags = link.flags;
    for (int i = 0; i < link.setCount(); ++i)
        copy->addSet(CopyAreaSet(*link.set(i)));
    return copy;
}

IMAGE_AREA* ImageAreaFromArea(const AREA& area)
{
    auto* out = new IMAGE_AREA;
    for (LIST_ITEM* it = area.fPtr; it; it = it->nextPtr) {
        const auto* r = static_cast<const AREA_RECT*>(it);
        // The corners are inclusive, hence the - 1: start 10 with length 5 covers the pixels 10 to
        // 14.
        out->addBox({r->start1, r->start2, r->start1 + r->length1 - 1, r->start2 + r->length2 - 1});
    }
    out->centreX = area.centroid1;
    out->centreY = area.centroid2;
    out->pixels = area.pixels;
    NameArea(*out);
    return out;
}

AREA* AreaFromImageArea(const IMAGE_AREA& area)
{
    auto* out = new AREA;
    for (int i = 0; i < area.boxCount(); ++i) {
        const Gr_box* b = area.box(i);
        // Reverses ImageAreaFromArea: 10 to 14 becomes length 5 again, so a round trip keeps the
        // rectangles.
        out->addLast(new AREA_RECT(b->left, b->top, b->right - b->left + 1, b->bottom - b->top + 1));
    }
    out->centroid1 = area.centreX;
    out->centroid2 = area.centreY;
    // The cast cuts towards zero, 7.9 to 7 and -0.5 to 0; the fraction stays in the centroid
    // fields.
    out->sum1 = static_cast<int64_t>(area.centreX);
    out->sum2 = static_cast<int64_t>(area.centreY);
    out->pixels = area.pixels;
    return out;
}

AREA_LIST* AreaListFromSet(const AREA_SET& set)
{
    if (set.areaCount() == 0)
        return nullptr;
    auto* list = new AREA_LIST;
    for (int i = 0; i < set.areaCount(); ++i)
        list->addLast(AreaFromImageArea(*set.area(i)));
    return list;
}

AREA_SET* FindMaskAreaObjects(const uint32_t* mask, int x0, int y0, int width, int height, int offsetX, int offsetY,
                              int stride)
{
    AREA_LIST* list = FindMaskAreaList(mask, x0, y0, width, height, offsetX, offsetY, stride);
    if (!list)
        return nullptr;
    auto* set = new AREA_SET;
    for (LIST_ITEM* it = list->fPtr; it; it = it->nextPtr)
        set->addArea(ImageAreaFromArea(*static_cast<AREA*>(it)));
    // The set holds values copied out of the list by now, so the list can go.
    DeleteAreaList(list);
    return set;
}

int TrackAreaObjects(PtrArray& links, const std::vector<const AREA_SET*>& sets, double maxDistance, int maxShift1,
                     int maxShift2, int maxPixels)
{
    std::vector<AREA_TRACK_OUT> tracks;
    const int count = TrackAreaObjectsToArrays(tracks, sets, maxDistance, maxShift1, maxShift2, maxPixels);
    for (const AREA_TRACK_OUT& track : tracks) {
        auto* link = new AREA_LINK;
        // Every track runs from the first photo on, one record per photo.
        for (std::size_t j = 0; j < track.size() && j < sets.size(); ++j) {
            const AREA_TRACK_RECORD& record = track[j];
            auto* area = new IMAGE_AREA;
            for (const AREA_RECT_RECORD& r : record.rects)
                area->addBox({r.start1, r.start2, r.start1 + r.length1 - 1, r.start2 + r.length2 - 1});
            area->centreX = record.centroid1;
            area->centreY = record.centroid2;
            area->pixels = record.pixels;
            NameArea(*area);
            // Relies on FeedTracker having stopped at the first null set: the tracker has records
            // just for photos it was given. The new set carries that photo's camera, so each link
            // can be used without the input sets.
            AREA_SET* set = EmptyCopy(*sets[j]);
            set->addArea(area);
            link->addSet(set);
        }
        links.add(link);
    }
    return count;
}

int TrackAreaObjectsToArrays(std::vector<AREA_TRACK_OUT>& out, const std::vector<const AREA_SET*>& sets,
                             double maxDistance, int maxShift1, int maxShift2, int maxPixels)
{
    AREA_TRACKER tracker;
    FeedTracker(tracker, sets, maxDistance, maxShift1, maxShift2, maxPixels);
    return tracker.exportTracks(out);
}

void PrintAreaList(const AREA_LIST* list)
{
    int index = 0;
    // The index doubles as the total printed at the end; a null list prints a total of 0.
    for (LIST_ITEM* it = list ? list->fPtr : nullptr; it; it = it->nextPtr, ++index) {
        const auto* area = static_cast<const AREA*>(it);
        debug_printf("Area %i: %.3f %.3f %i\n", index, area->centroid1, area->centroid2, area->pixels);
        debug_printf("{\n");
        for (LIST_ITEM* r = area->fPtr; r; r = r->nextPtr) {
            const auto* rect = static_cast<const AREA_RECT*>(r);
            debug_printf("(%i %i;%i %i) ", rect->start1, rect->start2, rect->length1, rect->length2);
        }
        debug_printf("\n}\n");
    }
    debug_printf("Area list contain %i areas\n", index);
}
