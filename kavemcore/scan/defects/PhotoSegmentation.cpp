/*
 * The segmentation runs as a small state machine over two equal buffers of window pixels: the
 * constructor fills current from the photo, and each conversion writes into work and swaps the
 * two, so current holds the newest levels. From state 6 the mask goes into work, leaving the
 * levels in current for the later object filter, or state 10 hands the task to GrowRegions, which
 * reads levels and reports regions through two callbacks. Both ways append DF_AREA objects in
 * photo coordinates to the photo's list. The table of colour indices is shared by the whole
 * process and guarded by its own lock.
 */
#include "scan/defects/PhotoSegmentation.h"

#include "Geometry/AreaLists.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoImage.h"
#include "Photo/RegionGrowing.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/ByteBuffer.h"
#include "glue_vc/Numbers.h"
#include "mainlib/Desktop.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"
#include "scan/defects/ImageAreas.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

namespace {

// Parameter ids. The four margins follow kSegLeft as left, top, right, bottom (1 to 4), and the
// five conversions follow kSegConvertor1 (5 to 9). kSegNoLimit is not an id but the level that
// stands for an open end.
enum : int {
    kSegLeft = 1,
    kSegConvertor1 = 5,
    kSegLevelMin = 10,
    kSegLevelMax = 11,
    kSegObjectMin = 12,
    kSegObjectMax = 13,
    kSegUseGrowing = 26,
    kSegDelta = 27,
    kSegMagn = 28,
    kSegNoLimit = 1000000,
};

// A colour of 0 means not yet assigned; that works because assigned indices lie in 192..255. The
// lock covers both the colours and the counter.
struct SegmentationColourTable {
    std::mutex lock;
    int colours[256] = {};
    int counter = 0;
};

SegmentationColourTable& SegmentationColours()
{
    static SegmentationColourTable table;
    return table;
}

// A limit of a level window: missing or -1 is no limit.
int SegmentationLimit(COUNTED_CALLBACK_LIST* p, int id, int none)
{
    // Since -1 doubles as the mark for no limit, a limit of exactly -1 cannot be set.
    const int value = DefectParameterInt(p, id, -1);
    return value == -1 ? none : value;
}

// A DF_AREA with one block of count rectangles, element 0 owning it.
DF_AREA* SegmentationArea(int count)
{
    // The reference taken here is not released in this file: the area carries it into the photo's
    // list.
    auto* area = new DF_AREA;
    area->addRef();
    if (count > 0) {
        // The list receives pointers into one array, so the elements must not be deleted one by
        // one. With a count of 0 the list stays empty.
        auto* block = new Gr_box[static_cast<size_t>(count)];
        for (int i = 0; i < count; ++i)
            area->rectangles.add(&block[i]);
    }
    return area;
}

Gr_box& SegmentationRect(DF_AREA* area, int i) { return *static_cast<Gr_box*>(area->rectangles.get(i)); }

// Callback of GrowRegions. x and y count from the window's corner and are not checked; the
// rectangle 0..w-1, 0..h-1 passed in step() keeps them inside the buffer.
int SegmentationRead(void* data, int x, int y)
{
    auto* task = static_cast<PHOTO_SEGMENTATION_TASK*>(data);
    return task->currentPixels()[static_cast<size_t>(y) * task->windowWidth() + x];
}

// Callback of GrowRegions for one finished region. Regions flagged as border, empty ones and those
// whose mean level falls outside the object limits are dropped; the rest become an area with one
// single-pixel box per pixel.
void SegmentationRegion(void* data, const int* xs, const int* ys, int n, double mean, int border)
{
    auto* task = static_cast<PHOTO_SEGMENTATION_TASK*>(data);
    const int lo2 = SegmentationLimit(task->parameters, kSegObjectMin, -kSegNoLimit);
    const int hi2 = SegmentationLimit(task->parameters, kSegObjectMax, kSegNoLimit);
    if (border || n <= 0 || mean < lo2 || mean > hi2)
        return;
    DF_AREA* area = SegmentationArea(n);
    area->colour = SegmentationColour(RoundToInt(mean));
    area->pixelCount = n;
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        // From window to photo pixels: with the corner at (10, 20), the pixels (3, 4) and (5, 4)
        // become (13, 24) and (15, 24), and the centre (14, 24).
        const int x = xs[i] + task->left, y = ys[i] + task->top;
        SegmentationRect(area, i) = {x, y, x, y};
        sx += x;
        sy += y;
    }
    area->centreX = sx / n;
    area->centreY = sy / n;
    task->photo->areas.add(area);
}

bool SegmentationAreaReaches(const PHOTO_SEGMENTATION_TASK& task, const IMAGE_AREA& area, int lo, int hi)
{
    return AreaReachesLevels(task.currentPixels(), task.windowWidth(), task.windowHeight(), task.left, task.top, area,
                             lo, hi);
}

}  // namespace

bool AreaReachesLevels(const int32_t* grey, int w, int h, int left, int top, const IMAGE_AREA& area, int lo, int hi)
{
    for (int b = 0; b < area.boxCount(); ++b) {
        const Gr_box* box = area.box(b);
        // Boxes are inclusive and in photo pixels, so the corner is subtracted and the result cut
        // to the window. With left 10, a box from 8 to 12 is read from 0 to 2; a box wholly
        // outside gives an empty loop.
        const int x0 = std::max(box->left - left, 0), x1 = std::min(box->right - left, w - 1);
        const int y0 = std::max(box->top - top, 0), y1 = std::min(box->bottom - top, h - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const int32_t v = grey[static_cast<size_t>(y) * w + x];
                if (v >= lo && v <= hi)
                    return true;
            }
    }
    return false;
}

int SegmentationColour(int level)
{
    if (level < 0 || level > 255)
        return 0;
    SegmentationColourTable& table = SegmentationColours();
    std::lock_guard<std::mutex> hold(table.lock);
    int& colour = table.colours[level];
    // The first two levels asked for get 192 and 193. The 65th new level gets 192 again, so
    // different levels can share a colour. A level advances the counter once between resets, which
    // bounds it at 256.
    if (colour == 0)
        colour = 192 + table.counter++ % 64;
    return colour;
}

// Areas made earlier keep the index stored in them, so after a reset the same level may show in
// another colour than before.
void ResetSegmentationColours()
{
    SegmentationColourTable& table = SegmentationColours();
    std::lock_guard<std::mutex> hold(table.lock);
    std::fill(std::begin(table.colours), std::end(table.colours), 0);
    table.counter = 0;
}

// The photo must not be null; the parameters may be. Both buffers start as null, so a return
// before they are allocated leaves buffersReady() false and step() ends at once.
PHOTO_SEGMENTATION_TASK::PHOTO_SEGMENTATION_TASK(DF_PHOTO* photo_, const PHOTO_IMAGE& image,
                                                 COUNTED_CALLBACK_LIST* parameters_)
        : parameters(parameters_), left(0), top(0), right(0), bottom(0), current(nullptr), work(nullptr), photo(photo_)
{
    photo->addRef();
    if (parameters)
        parameters->addRef();
    photo->resolution = image.resolution;
    if (const FULL_BASIS* basis = FindLinkedFullBasis(&image))
        photo->camera = basis->placement;
    else
        photo->camera = BASIS();
    // The margins are counted on a grid of 512 pixels and scaled to the image; without a usable
    // scale they are taken as image pixels.
    double scale = 0;
    if (!GetPhotoResolutionScale(scale, photo->resolution) || scale == 0)
        scale = 1.0;
    int margins[4];
    for (int i = 0; i < 4; ++i)
        margins[i] = DefectParameterInt(parameters, kSegLeft + i, 0);
    const int W = image.width, H = image.height;
    // The lower bound wins, so that the window keeps at least 5 pixels.
    auto clamp = [](int v, int lo, int hi) { return std::max(std::min(v, hi), lo); };
    // The window is 2 pixels wider than the margins ask for, which is the rim the region search
    // leaves out again. With scale 1, width 512 and margins of 10 it spans 8..503. For an image
    // narrower than 5 the lower bounds still give 0..4, beyond its pixels, hence the size test
    // before the copy.
    left = clamp(RoundToInt(margins[0] * scale - 2), 0, W - 5);
    right = clamp(RoundToInt((511 - margins[2]) * scale + 2), left + 4, W - 1);
    top = clamp(RoundToInt(margins[1] * scale - 2), 0, H - 5);
    bottom = clamp(RoundToInt((511 - margins[3]) * scale + 2), top + 4, H - 5);
    // The image's centre is placed at 256 plus its offset. A width of 256, no offset and left 8
    // give 256 - 128 + 8 = 136.
    originX = RoundToInt(image.offsetX + 256 - W / 2.0) + left;
    originY = RoundToInt(image.offsetY + 256 - H / 2.0) + top;
    const unsigned char* pixels = image.getPixels();
    const int w = windowWidth(), h = windowHeight();
    // The buffers take 4 bytes per pixel and their size is an int, so the product is formed in
    // long long and compared with a quarter of INT_MAX.
    if (!pixels || W < 5 || H < 5 || static_cast<long long>(w) * h > INT_MAX / 4)
        return;
    current = new ByteBuffer(w * h * 4);
    work = new ByteBuffer(w * h * 4);
    if (!buffersReady())
        return;
    std::memset(work->data, 0, static_cast<size_t>(work->size));
    int32_t* out = currentPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(y + top) * W + x + left];
}

// Defined here, where AREA_SET is a complete type, as the unique_ptr needs that to delete it. The
// photo is released without a test because the constructor has already used it.
PHOTO_SEGMENTATION_TASK::~PHOTO_SEGMENTATION_TASK()
{
    areaSet.reset();
    delete current;
    delete work;
    if (parameters)
        parameters->release();
    photo->release();
}

bool PHOTO_SEGMENTATION_TASK::buffersReady() const { return current && work && current->data && work->data; }

// A swap in step() exchanges the two buffers, so a pointer taken from here before a conversion no
// longer leads to the current levels afterwards.
int32_t* PHOTO_SEGMENTATION_TASK::currentPixels() const { return static_cast<int32_t*>(current->data); }

int32_t* PHOTO_SEGMENTATION_TASK::workPixels() const { return static_cast<int32_t*>(work->data); }

// Returns 0 while work remains. Conversions that are switched off cost no turn: with parameter 5
// at 0 and parameter 6 set, the first call passes state 1, converts in state 2 and leaves state 3.
// Once none is left, the same call goes on to state 6.
int PHOTO_SEGMENTATION_TASK::step()
{
    if (!buffersReady())
        return 1;
    const int w = windowWidth(), h = windowHeight();
    const size_t count = static_cast<size_t>(w) * h;
    while (state >= 1 && state <= 5) {
        const int kind = DefectParameterInt(parameters, kSegConvertor1 + state - 1, 0);
        ++state;
        if (kind > 0) {
            // Reads current and writes work; the swap then makes the result the input of the next
            // conversion.
            ConvertIntBuffer(workPixels(), currentPixels(), kind, w, h, originX, originY);
            std::swap(current, work);
            return 0;
        }
    }
    switch (state) {
    case 6: {
        if (DefectParameterInt(parameters, kSegUseGrowing, 0) != 0) {
            state = 10;
            return 0;
        }
        // The mask overwrites work, not current, because state 8 still compares the grey levels
        // with the object limits.
        const int lo = SegmentationLimit(parameters, kSegLevelMin, -kSegNoLimit);
        const int hi = SegmentationLimit(parameters, kSegLevelMax, kSegNoLimit);
        const int32_t* grey = currentPixels();
        int32_t* mask = workPixels();
        for (size_t i = 0; i < count; ++i)
            mask[i] = grey[i] >= lo && grey[i] <= hi ? 1 : 0;
        state = 7;
        return 0;
    }
    case 7:
        areaSet.reset();
        // The search leaves out the 2-pixel rim but steps through rows of the full width w. left
        // and top shift the boxes it finds into photo pixels.
        areaSet.reset(
            FindMaskAreaObjects(reinterpret_cast<const uint32_t*>(workPixels()), 2, 2, w - 4, h - 4, left, top, w));
        state = 8;
        return 0;
    case 8:
        // No set at all is treated like an empty one: the task ends without adding areas.
        if (areaSet && areaSet->areaCount() > 0) {
            const int lo2 = SegmentationLimit(parameters, kSegObjectMin, -kSegNoLimit);
            const int hi2 = SegmentationLimit(parameters, kSegObjectMax, kSegNoLimit);
            const int lo = SegmentationLimit(parameters, kSegLevelMin, -kSegNoLimit);
            const int hi = SegmentationLimit(parameters, kSegLevelMax, kSegNoLimit);
            for (int i = 0; i < areaSet->areaCount(); ++i) {
                IMAGE_AREA* found = areaSet->area(i);
                // The level window outlines areas and the object window selects them. With levels
                // 100..200 and an object minimum of 150, an area peaking at 140 is dropped and one
                // reaching 160 is kept whole. When the object window covers the level window, the
                // test could reject nothing and is skipped.
                if ((lo < lo2 || hi > hi2) && !SegmentationAreaReaches(*this, *found, lo2, hi2))
                    continue;
                DF_AREA* area = SegmentationArea(found->boxCount());
                for (int b = 0; b < found->boxCount(); ++b)
                    SegmentationRect(area, b) = *found->box(b);
                area->centreX = found->centreX;
                area->centreY = found->centreY;
                area->pixelCount = found->pixels;
                photo->areas.add(area);
            }
        }
        // The boxes have been copied into the new areas, so the set can go.
        areaSet.reset();
        return 1;
    case 10: {
        // Unlike in the mask, an absent lower level counts as 0 here and not as an open end.
        const REGION_GROWING_PARAMETERS p{DefectParameterDouble(parameters, kSegDelta, 10.0),
                                          DefectParameterInt(parameters, kSegLevelMin, 0),
                                          SegmentationLimit(parameters, kSegLevelMax, kSegNoLimit),
                                          DefectParameterDouble(parameters, kSegMagn, 1.02)};
        // Runs to its end within this one call. The state stays 10, so a further call after the 1
        // would append the same areas again.
        GrowRegions({0, 0, w - 1, h - 1}, &SegmentationRead, &SegmentationRegion, this, p, nullptr, 0);
        return 1;
    }
    default:
        return 1;
    }
}

PHOTO_SEGMENTATION_TASK* MakePhotoSegmentationTask(DF_PHOTO* photo, const PHOTO_IMAGE* image,
                                                   COUNTED_CALLBACK_LIST* parameters)
{
    // Checked before the photo takes the image's resolution and camera.
    if (!photo || !image || !image->getPixels() || image->width < 5 || image->height < 5)
        return nullptr;
    auto* task = new PHOTO_SEGMENTATION_TASK(photo, *image, parameters);
    // Deleting the task also gives back its holds on the photo and the parameters.
    if (!task->buffersReady()) {
        delete task;
        return nullptr;
    }
    return task;
}
