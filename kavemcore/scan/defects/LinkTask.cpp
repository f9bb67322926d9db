/*
 * Links the areas that show the same defect across the photos of a block, in small steps that the
 * caller repeats until step answers 1. The forward pass prepares each photo's areas, tests them
 * against the matched areas of the photo before and stores one record of pairs per two
 * neighbouring photos. The backward pass starts chains from the last record, extends them record
 * by record to the first photo, and hands them to the block. candidates and photoCounter change
 * their meaning between the passes, so the order of the states matters.
 */
#include "scan/defects/LinkTask.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/PolyhedronTools.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/DefectRefresh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {

enum : int {
    kLinkPixelsOffset = 29,
    kLinkPreviousArea = 33,
    kLinkOnlyMin = 34,
    kLinkLinearEps = 19,
    kLinkVolumeEps = 20,
    kLinkSquareMin = 21,
    kLinkSquareMax = 22,
    kLinkSideCos = 23,
    kLinkGrowRadius = 32,
};

// The largest picture, 4096 x 4096 pixels, bounds a grown area's grid.
constexpr int64_t kLinkMaxGrowCells = int64_t(4096) * 4096;

// Null for a null area as well as for one without an enlarged body, which is why TestAreaPair can
// take null areas and answer 0.
const POLYHEDRON* LinkSecondPolyhedron(const DF_AREA* area)
{
    return area && area->enlargedBody ? area->enlargedBody->polyhedron : nullptr;
}

// TestAreaPair reports kind 2 for both bodies present, 3 for the linear ratio, 4 for a common
// body, 5 for the volume ratio and 1 for the final result, which comes last whatever failed
// before.
void LinkReport(AREA_PAIR_REPORT report, int kind, int result, const double* value, void* data)
{
    if (report)
        report(kind, result, value, data);
}

// The range of the vertices' heights along n. The first vertex sets both ends, so ranges wholly
// below or above 0 come out right; without vertices both stay 0.
void LinkExtent(const POLYHEDRON& polyhedron, const DEVORU& n, double& low, double& high)
{
    low = high = 0;
    for (int i = 0; i < polyhedron.vertexCount; ++i) {
        const double d = polyhedron.vertices[i] | n;
        if (i == 0 || d < low)
            low = d;
        if (i == 0 || d > high)
            high = d;
    }
}

// Keeps the linear ratio (kind 3) and the volume ratio (kind 5).
void LinkStoreRatios(int kind, int, const double* value, void* data)
{
    // data must point to two doubles. A test that is not reported leaves its value untouched, so
    // the caller's start values show which ratios were computed.
    auto* ratios = static_cast<double*>(data);
    if (kind == 3 && value)
        ratios[0] = *value;
    if (kind == 5 && value)
        ratios[1] = *value;
}

// Holds both and puts them first in the chain's paired lists.
void LinkPrepend(DF_DEFECT& chain, DF_PHOTO* photo, DF_AREA* area)
{
    if (photo)
        photo->addRef();
    if (area)
        area->addRef();
    // Null entries are inserted as well, because photo i and area i of a chain belong together.
    chain.photos.insert(photo, 0);
    chain.areas.insert(area, 0);
}

template <class T>
void LinkReplaceFirst(PtrArray& list, T* object)
{
    // The new reference is taken before the old one is released: when walkBack forks a chain, the
    // photo put in is the one already there, and its count must not pass through 0.
    if (object)
        object->addRef();
    if (auto* old = static_cast<T*>(list.set(object, 0)))
        old->release();
}

}  // namespace

// Three tests in order of cost, where a failed one skips the rest: the overlap of both bodies
// along the axis normal to both directions, a common body, and the share of volume outside it.
// Either limit is 1.0 when the parameter is absent.
int TestAreaPair(const DF_AREA* a, const DF_AREA* b, COUNTED_CALLBACK_LIST* parameters, AREA_PAIR_REPORT report,
                 void* data, double offset, const BASIS& placement)
{
    const POLYHEDRON* pa = LinkSecondPolyhedron(a);
    const POLYHEDRON* pb = LinkSecondPolyhedron(b);
    int result = pa && pb ? 1 : 0;
    LinkReport(report, 2, result, nullptr, data);
    if (result) {
        const DEVORU da = placement.spin(a->direction);
        const DEVORU db = placement.spin(b->direction);
        // Perpendicular to both directions, so heights along it do not change with a displacement
        // along either of them. Nearly parallel directions give no usable axis; then the linear
        // test and the shift are left out.
        DEVORU n = da & db;
        const double length = std::sqrt(n | n);
        const bool crossing = length > 1e-8;
        double shift = 0;
        if (crossing) {
            n = n / length;
            double minA, maxA, minB, maxB;
            LinkExtent(*pa, n, minA, maxA);
            LinkExtent(*pb, n, minB, maxB);
            const double total = (maxA - minA) + (maxB - minB);
            if (total > 0) {
                if (2 * offset > 0) {
                    // Brings the middle of a towards the middle of b, by at most twice the offset:
                    // middles 0.05 apart with offset 0.01 give a shift of 0.02.
                    shift = std::clamp((minB + maxB) / 2 - (minA + maxA) / 2, -2 * offset, 2 * offset);
                    minA += shift;
                    maxA += shift;
                }
                const double lo = std::max(minA, minB), hi = std::min(maxA, maxB);
                // Ranges with a gap between them fail at once and send no report of kind 3.
                if (lo > hi) {
                    result = 0;
                } else {
                    // 0 for equal ranges, 1 for ranges that just touch. 0 to 4 against 1 to 5
                    // gives (8 - 2 * 3) / 8 = 0.25.
                    const double ratio = (total - 2 * (hi - lo)) / total;
                    if (ratio > DefectParameterDouble(parameters, kLinkLinearEps, 1.0))
                        result = 0;
                    LinkReport(report, 3, result, &ratio, data);
                }
            }
        }
        std::unique_ptr<POLYHEDRON> common;
        if (result) {
            const DEVORU move = shift * n;
            std::unique_ptr<POLYHEDRON> moved;
            if (crossing && 2 * offset > 0 && std::sqrt(move | move) > 1e-6) {
                // The body belongs to the area and is used again for other pairs, so a copy is
                // moved; a shift of 1e-6 or less is not worth the copy.
                moved = std::make_unique<POLYHEDRON>();
                pa->copyTo(*moved);
                for (int i = 0; i < moved->vertexCount; ++i)
                    moved->vertices[i] = moved->vertices[i] + move;
                // The copied side planes still describe the place before the move and must follow
                // the vertices before the intersection.
                moved->computeSidePlanes();
            }
            common.reset(IntersectPolyhedra(moved ? *moved : *pa, *pb));
            if (!common || common->sideCount == 0)
                result = 0;
            LinkReport(report, 4, result, nullptr, data);
        }
        if (result) {
            const double f = pb->volume() + pa->volume();
            if (f > 1e-16) {
                // The volume outside the common body, weighted by the angle between the
                // directions. Volumes 3 and 5 with 3 in common give 2 / 8 = 0.25, and unit
                // directions 60 degrees apart halve that to 0.125.
                const double ratio = (f - 2 * common->volume()) / f * std::fabs(da | db);
                if (ratio > DefectParameterDouble(parameters, kLinkVolumeEps, 1.0))
                    result = 0;
                LinkReport(report, 5, result, &ratio, data);
            }
        }
    }
    LinkReport(report, 1, result, nullptr, data);
    return result;
}

// Widens the source's rectangles by radius on a grid and gives the target one box per covered
// pixel. On an early return the target is unchanged.
void GrowArea(DF_AREA* target, const DF_AREA& source, int radius)
{
    const int count = source.rectangles.getCount();
    if (!target || count == 0 || radius < 0)
        return;
    auto rect = [&](int i) { return *static_cast<const Gr_box*>(source.rectangles.get(i)); };
    // 64-bit, so that adding the radius or multiplying the sides does not overflow int.
    int64_t x0 = rect(0).left, y0 = rect(0).top, x1 = rect(0).right, y1 = rect(0).bottom;
    for (int i = 1; i < count; ++i) {
        x0 = std::min<int64_t>(x0, rect(i).left);
        y0 = std::min<int64_t>(y0, rect(i).top);
        x1 = std::max<int64_t>(x1, rect(i).right);
        y1 = std::max<int64_t>(y1, rect(i).bottom);
    }
    // The grid has a margin of radius on both sides: pixels 10 to 12 with radius 1 need 5 cells,
    // and cell 0 is pixel 9.
    const int64_t width = x1 - x0 + 1 + 2 * int64_t(radius);
    const int64_t height = y1 - y0 + 1 + 2 * int64_t(radius);
    // Dividing the limit instead of multiplying the sides keeps the test itself from overflowing.
    if (width <= 0 || height <= 0 || width > kLinkMaxGrowCells / height)
        return;
    // Overlapping rectangles mark the same cells, so each pixel enters the count and the centre
    // once.
    std::vector<uint8_t> grid(static_cast<size_t>(width * height), 0);
    for (int i = 0; i < count; ++i) {
        const Gr_box r = rect(i);
        // Cells of the grid: the rectangle widened by radius, moved by -x0 + radius.
        for (int64_t y = r.top - y0; y <= int64_t(r.bottom) - y0 + 2 * radius; ++y)
            for (int64_t x = r.left - x0; x <= int64_t(r.right) - x0 + 2 * radius; ++x)
                grid[static_cast<size_t>(y * width + x)] = 1;
    }
    int64_t filled = 0;
    double sumX = 0, sumY = 0;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
            if (grid[static_cast<size_t>(y * width + x)]) {
                ++filled;
                sumX += double(x);
                sumY += double(y);
            }
    if (filled == 0)
        return;
    // The boxes are one array and entry 0 is its start, so this frees them all. A target that
    // already has rectangles must have got them in this form, not as separately allocated boxes.
    if (target->rectangles.getCount() > 0)
        delete[] static_cast<Gr_box*>(target->rectangles.get(0));
    target->rectangles.clear();
    // Allocated once at the full size, which is why the cells are counted first: the list points
    // into the array, so it must not move.
    auto* boxes = new Gr_box[static_cast<size_t>(filled)];
    int64_t k = 0;
    for (int64_t y = 0; y < height; ++y)
        for (int64_t x = 0; x < width; ++x)
            if (grid[static_cast<size_t>(y * width + x)]) {
                const int px = static_cast<int>(x + x0 - radius), py = static_cast<int>(y + y0 - radius);
                boxes[k] = {px, py, px, py};
                target->rectangles.add(&boxes[k]);
                ++k;
            }
    target->pixelCount = static_cast<int32_t>(filled);
    // Undoes the grid's shift: cells 0 to 4 have the mean 2, and 2 + 10 - 1 = 11 is the middle of
    // pixels 10 to 12.
    target->centreX = sumX / double(filled) + double(x0) - radius;
    target->centreY = sumY / double(filled) + double(y0) - radius;
}

// The copy shares the photos and areas with the chain and holds a reference to each. It takes none
// on the copy itself, so the caller adds that, as walkBack does.
DF_DEFECT* CopyDefectChain(const DF_DEFECT& chain)
{
    auto* copy = new DF_DEFECT;
    for (int i = 0; i < chain.photos.getCount(); ++i) {
        auto* photo = static_cast<DF_PHOTO*>(chain.photos.get(i));
        if (photo)
            photo->addRef();
        copy->photos.add(photo);
    }
    for (int i = 0; i < chain.areas.getCount(); ++i) {
        auto* area = static_cast<DF_AREA*>(chain.areas.get(i));
        if (area)
            area->addRef();
        copy->areas.add(area);
    }
    return copy;
}

LINK_TASK::LINK_TASK(DF_PHOTO_BLOCK* block_, FIGURE_ENTRY* model_, PROPERTY_SET* parameters_)
        : model(model_), block(block_), parameters(parameters_)
{
    // The task holds the block and the parameters by reference count. The model is kept as a plain
    // pointer and has to outlive the task.
    if (block)
        block->addRef();
    if (parameters)
        parameters->addRef();
    squareMin = DefectParameterInt(parameters, kLinkSquareMin, 0);
    squareMax = DefectParameterInt(parameters, kLinkSquareMax, 100000);
    if (squareMax < 0)
        squareMax = 100000;
    // The default of -1 lets every angle pass, since collectValidAreas compares it with an
    // absolute value.
    sideCos = DefectParameterDouble(parameters, kLinkSideCos, -1.0);
    growRadius = DefectParameterInt(parameters, kLinkGrowRadius, 1);
}

LINK_TASK::~LINK_TASK()
{
    ReleaseCountedList(chains);
    if (parameters)
        parameters->release();
    if (block)
        block->release();
}

LINK_TASK* MakeLinkTask(DF_PHOTO_BLOCK* block, FIGURE_ENTRY* model, PROPERTY_SET* parameters)
{
    // Answers null when there is no memory for the task itself, so the caller has to test the
    // pointer.
    return new (std::nothrow) LINK_TASK(block, model, parameters);
}

double DefectPixelOffset(const DF_PHOTO& photo, COUNTED_CALLBACK_LIST* parameters)
{
    const int size = DefectPhotoPixels(photo);
    // The scale spans half the picture: scale 10 and 1001 pixels give 10 / 500 = 0.02 per pixel,
    // and a parameter of 2 makes the offset 0.04. The default of 0 turns the shift in TestAreaPair
    // off.
    return photo.camera.scale / ((size - 1) * 0.5) * DefectParameterDouble(parameters, kLinkPixelsOffset, 0.0);
}

double LINK_TASK::pixelOffset(const DF_PHOTO& photo) const
{
    return DefectPixelOffset(photo, parameters);
}

namespace {

DF_PHOTO* LinkPhoto(const DF_PHOTO_BLOCK& block, int i)
{
    return i >= 0 && i < block.photos.getCount() ? static_cast<DF_PHOTO*>(block.photos.get(i)) : nullptr;
}

DF_AREA* LinkArea(const DF_PHOTO* photo, int i)
{
    return photo && i >= 0 && i < photo->areas.getCount() ? static_cast<DF_AREA*>(photo->areas.get(i)) : nullptr;
}

}  // namespace

void LINK_TASK::startChains()
{
    // From here on photoCounter counts the records still to be walked, and candidates[i] is the
    // area in the record's later photo that chain i ends at. chains and candidates must keep the
    // same length and order.
    photoCounter = static_cast<int>(records.size());
    candidates.clear();
    if (records.empty())
        return;
    const PHOTO_PAIR& last = records.back();
    DF_PHOTO* photo = LinkPhoto(*block, last.later);
    for (size_t u = 0; u < last.pairs.size(); ++u) {
        const int later = last.pairs[u].later;
        // The pairs of one later area follow each other: it starts one chain.
        if (u > 0 && last.pairs[u - 1].later == later)
            continue;
        auto* chain = new DF_DEFECT;
        // This reference belongs to the chains list; nameChains passes it on to the block.
        chain->addRef();
        LinkPrepend(*chain, photo, LinkArea(photo, later));
        chain->markChanged();
        candidates.push_back(later);
        chains.add(chain);
    }
}

void LINK_TASK::walkBack()
{
    const PHOTO_PAIR& w = records[static_cast<size_t>(photoCounter - 1)];
    DF_PHOTO* photo = LinkPhoto(*block, w.earlier);
    const double offset = photo ? pixelOffset(*photo) : 0.0;
    const bool previousArea = DefectParameterInt(parameters, kLinkPreviousArea, 0) != 0;
    const bool onlyMin = DefectParameterInt(parameters, kLinkOnlyMin, 0) != 0;
    const BASIS placement = DefectModelPlacement(model);
    // Counts the chains present at the start. Forks are appended behind them and already stand at
    // the earlier photo, so they must not be matched against this record again.
    int n = chains.getCount();
    for (int i = 0; i < n;) {
        auto* chain = static_cast<DF_DEFECT*>(chains.get(i));
        // Read once before the loop, because candidates[i] is overwritten at the first match while
        // further pairs of the same later area are still to come.
        const int matchLater = candidates[static_cast<size_t>(i)];
        bool matched = false;
        double best = 1000000.0;
        int bestEarlier = -1;
        for (const PAIR& pair : w.pairs) {
            if (pair.later != matchLater)
                continue;
            DF_AREA* m = LinkArea(photo, pair.earlier);
            const int areas = chain->areas.getCount();
            if (previousArea && areas >= 2 &&
                !TestAreaPair(static_cast<DF_AREA*>(chain->areas.get(areas - 2)), m, parameters, nullptr, nullptr,
                              offset, placement))
                continue;
            if (onlyMin) {
                // The smaller the better: ratios 0.3 and 0.4 give 0.5. Of equal values the first
                // pair stays, and in this mode no chain forks.
                const double value = std::hypot(pair.volumeRatio, pair.linearRatio);
                if (value < best) {
                    best = value;
                    bestEarlier = pair.earlier;
                }
            } else if (!matched) {
                LinkPrepend(*chain, photo, m);
                candidates[static_cast<size_t>(i)] = pair.earlier;
                matched = true;
            } else {
                // The chain already has the first match in front, so the copy has that entry
                // replaced rather than another one added. If area 4 pairs with 1 and 3, the chain
                // goes on with 1 and the fork with 3.
                DF_DEFECT* fork = CopyDefectChain(*chain);
                fork->addRef();
                LinkReplaceFirst(fork->photos, photo);
                LinkReplaceFirst(fork->areas, m);
                chains.add(fork);
                candidates.push_back(pair.earlier);
            }
        }
        if (onlyMin && bestEarlier >= 0) {
            LinkPrepend(*chain, photo, LinkArea(photo, bestEarlier));
            candidates[static_cast<size_t>(i)] = bestEarlier;
            matched = true;
        }
        if (!matched) {
            // A chain without a partner is dropped. The next one moves into slot i, so i stays,
            // and n shrinks to keep the forks out of the loop.
            chains.removeAt(i);
            chain->release();
            candidates.erase(candidates.begin() + i);
            --n;
            continue;
        }
        ++i;
    }
    --photoCounter;
}

void LINK_TASK::prepareArea(DF_AREA* area)
{
    ComputeAreaPrism(area, currentPhoto, parameters, model);
    auto* grown = new DF_AREA;
    grown->addRef();
    GrowArea(grown, *area, growRadius);
    ComputeAreaPrism(grown, currentPhoto, parameters, model);
    // Taken before grown is released, so that the body outlives the temporary area. Without a body
    // enlargedBody becomes null, and each pair test with this area then fails.
    if (grown->body)
        grown->body->addRef();
    if (area->enlargedBody)
        area->enlargedBody->release();
    area->enlargedBody = grown->body;
    grown->release();
}

// Reuses candidates for indexes into the current photo, in rising order; testPair relies on equal
// indexes standing together.
void LINK_TASK::collectValidAreas()
{
    candidates.clear();
    for (int i = 0; i < currentPhoto->areas.getCount(); ++i) {
        const DF_AREA* area = LinkArea(currentPhoto, i);
        if (area && area->body && area->body->polyhedron && area->body->polyhedron->vertexCount >= 1 &&
            area->pixelCount >= squareMin && area->pixelCount <= squareMax &&
            std::fabs(area->direction | area->facetNormal) >= sideCos)
            candidates.push_back(i);
    }
}

void LINK_TASK::testPair()
{
    // photoCounter is already one past the current photo, so the photo before that one is at
    // photoCounter - 2.
    DF_PHOTO* photo = LinkPhoto(*block, photoCounter - 2);
    DF_AREA* other = LinkArea(photo, previous[static_cast<size_t>(areaCounter)]);
    const double offset = photo ? pixelOffset(*photo) : 0.0;
    // A ratio stays -1 when its test was not made, as the linear one for parallel directions.
    double ratios[2] = {-1.0, -1.0};
    const int later = candidates[static_cast<size_t>(pairCursor)];
    if (TestAreaPair(currentArea, other, parameters, &LinkStoreRatios, ratios, offset, DefectModelPlacement(model))) {
        pairs.push_back({later, previous[static_cast<size_t>(areaCounter)], ratios[0], ratios[1]});
        // Packs the matched areas at the front of the list being read; compacted does not exceed
        // pairCursor, so no unread entry is lost. The comparison keeps an area with several
        // partners once. If 5 and 7 of 2, 5, 7 match, the list becomes 5, 7, 7 with compacted 2.
        if (compacted == 0 || later != candidates[static_cast<size_t>(compacted - 1)])
            candidates[static_cast<size_t>(compacted++)] = later;
    }
    ++areaCounter;
}

void LINK_TASK::nameChains()
{
    for (int i = 0; i < chains.getCount(); ++i) {
        auto* chain = static_cast<DF_DEFECT*>(chains.get(i));
        char name[32];
        std::snprintf(name, sizeof name, "Link %i", i);
        // Not shown anywhere yet: nobody needs telling of the name.
        chain->setName(name);
        block->links.add(chain);
    }
    // The block's list now has the references, so the entries are cleared without a release; the
    // destructor then finds no chains.
    chains.clear();
}

int LINK_TASK::step()
{
    if (!block)
        return 1;
    // A break goes on to the next state within the same call, a return 0 ends one unit of work.
    // Once finished, or without a block, every call answers 1.
    for (;;) {
        switch (state) {
        case 1:
            if (photoCounter < block->photos.getCount()) {
                DF_PHOTO* photo = LinkPhoto(*block, photoCounter);
                if (!photo || photo->areas.getCount() == 0) {
                    // Takes the photo out of the block itself. The next one moves to this index,
                    // so photoCounter is not raised.
                    block->photos.removeAt(photoCounter);
                    if (photo)
                        photo->release();
                    return 0;
                }
                currentPhoto = photo;
                areaCounter = 0;
                ++photoCounter;
                state = 11;
                return 0;
            }
            startChains();
            state = 2;
            break;
        case 2:
            if (photoCounter == 0) {
                state = 300;
                break;
            }
            walkBack();
            return 0;
        case 11:
            if (areaCounter < currentPhoto->areas.getCount()) {
                DF_AREA* area = LinkArea(currentPhoto, areaCounter++);
                // An area left out here keeps the bodies it has, so one with the flag set can
                // still be collected in state 12 if it already has a body.
                if (area && area->pixelCount >= squareMin && area->pixelCount <= squareMax && !(area->flags & 1u))
                    prepareArea(area);
                return 0;
            }
            state = 12;
            break;
        case 12:
            collectValidAreas();
            // The first photo has nothing before it to pair with: its valid areas become the
            // partners for the second, and no record is made.
            if (photoCounter == 1) {
                std::swap(candidates, previous);
                state = 1;
                return 0;
            }
            pairs.clear();
            pairCursor = 0;
            compacted = 0;
            state = 13;
            break;
        case 13:
            if (pairCursor >= static_cast<int>(candidates.size())) {
                state = 15;
                return 0;
            }
            currentArea = LinkArea(currentPhoto, candidates[static_cast<size_t>(pairCursor)]);
            areaCounter = 0;
            state = 14;
            break;
        case 14:
            if (areaCounter < static_cast<int>(previous.size())) {
                testPair();
                return 0;
            }
            ++pairCursor;
            state = 13;
            break;
        case 15:
            // The stored photo indexes stay valid, because photos are removed at photoCounter or
            // later and both of these lie before it.
            records.push_back({pairs, photoCounter - 1, photoCounter - 2});
            // Only areas that matched go on as partners for the next photo, so each earlier area
            // in a record has a pair of its own in the record before, and walkBack can go on from
            // it.
            candidates.resize(static_cast<size_t>(compacted));
            std::swap(candidates, previous);
            state = 1;
            return 0;
        case 300:
            nameChains();
            state = 301;
            return 1;
        default:
            return 1;
        }
    }
}
