/*
 * Corrects a photo of a regular grid by finding its cells, fitting them to an ideal lattice and
 * returning a distortion map. BuildGridPhotoTransform reads the inputs from a property set,
 * extracts the cells, shifts them, has FitGridTransform make the map, and writes steps, deviations
 * and contours back to the same set. Cell coordinates are fixed point, in sixteenths of a pixel.
 * The steps share the cell list, the centres and the key mark on the centre cell. TransformCells
 * overwrites the cells in place, so the source contour has to be built first.
 */
#include "scan/GridPhotoTransform.h"

#include "Geometry/DistortionMaps.h"
#include "Geometry/DotGrid.h"
#include "Geometry/ImageTracer.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoContours.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "mainlib/StationSettings.h"
#include "scan/ImageContours.h"
#include "scan/PhotoTransformRef.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Indexed by parameter id, so the order must follow the GRID_ ids; slot 0 is null because ids
// begin at 1. Where a name appears twice in a row, the first is the x value and the second the y
// value.
const char* const kNames[] = {
    nullptr,
    "Grid photo",
    "уровни фона",
    "отступ от левой   границы",
    "отступ от правой  границы",
    "отступ от верхней границы",
    "отступ от нижней  границы",
    "флаг ручного указания начальной точки",
    "координата X начальной точки",
    "координата Y начальной точки",
    "исходный контур",
    "преобразованный контур",
    "центральный элемент",
    "центр центрального элемента",
    "центр центрального элемента",
    "шаг по по горизонтали",
    "шаг по по горизонтали",
    "шаг по по вертикали",
    "шаг по по вертикали",
    "среднее квадратичное",
    "среднее абсолютное",
    "среднее абсолютное",
    "максимальное абсолютное",
    "максимальное абсолютное",
    "среднее квадратичное",
    "среднее абсолютное",
    "среднее абсолютное",
    "максимальное абсолютное",
    "максимальное абсолютное",
    "множитель шага по X",
    "множитель шага по Y",
    "Метод",
};

CONTOUR_EDGE_LIST* Cell(LIST_ITEM* item) { return static_cast<CONTOUR_EDGE_LIST*>(item); }

// A whole pixel nearest to v (1/16 pixel), toward zero when halfway.
int32_t SnapToPixel(int32_t v)
{
    int32_t q = v / 16;
    // Division truncates toward zero, so the remainder carries the sign of v and both signs need a
    // branch. 24 leaves 8 and goes to 16, 25 leaves 9 and goes to 32, and -25 goes to -32.
    const int32_t r = v - 16 * q;
    if (r > 8)
        ++q;
    else if (r < -8)
        --q;
    return 16 * q;
}

int32_t ClampToInt(double v)
{
    // Converting a NaN or an out-of-range double to an integer is undefined, so non-finite values
    // become 0 and the rest are held to the 32-bit range before the cast.
    if (!std::isfinite(v))
        return 0;
    return static_cast<int32_t>(std::fmax(std::fmin(std::trunc(v), 2147483647.0), -2147483648.0));
}

std::unique_ptr<DISTORTION_MAP> FitMap(int method, int n, const DEVORU2* from, const DEVORU2* to)
{
    // Method 2 is the bicubic map; any other number falls back to the cubic one.
    if (method == 2)
        return std::make_unique<BICUBIC_MAP>(n, from, to);
    return std::make_unique<CUBIC_MAP>(n, from, to);
}

void WriteDouble(PROPERTY_SET& set, int id, double value)
{
    // An id the set lacks is added rather than refused. FillGridPhotoParameters, for one, adds no
    // deviations from before the fit.
    if (set.has(id))
        set.setValue(id, PROPERTY_DOUBLE, &value);
    else
        set.addDouble(id, GridParameterName(id), 9, value);
}

void WritePointer(PROPERTY_SET& set, int id, void* value)
{
    if (set.has(id))
        set.setValue(id, PROPERTY_POINTER, &value);
    else
        set.addPointer(id, GridParameterName(id), value);
}

void WriteStatistics(PROPERTY_SET& set, int first, const GRID_STATISTICS& s)
{
    // The five values go to consecutive ids from first on, so this order has to match the order of
    // the names in kNames.
    const double values[5] = {s.rms, s.meanAbsX, s.meanAbsY, s.maxAbsX, s.maxAbsY};
    for (int k = 0; k < 5; ++k)
        WriteDouble(set, first + k, values[k]);
}

// Takes only the start of each edge: in a closed loop the end of one edge is the start of the
// next.
void AppendStarts(std::vector<int32_t>& xy, const CONTOUR_EDGE_LIST& cell)
{
    for (CONTOUR_EDGE* e = cell.firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e)) {
        xy.push_back(e->startX);
        xy.push_back(e->startY);
    }
}

CONTOUR* ContourOf(std::vector<int32_t>& xy, const OBJECT* photo, int left, int right, int top, int bottom)
{
    const size_t n = xy.size() / 2;
    // A count past the contour limit is refused by the store, not wrapped.
    const int count = n > static_cast<size_t>(TRACED_POINT_LIMIT) ? TRACED_POINT_LIMIT + 1 : static_cast<int>(n);
    return ContourFromFixedPoints(count, xy.data(), photo, left, right, top, bottom);
}

}  // namespace

const char* GridParameterName(int id) { return id >= 1 && id <= GRID_METHOD ? kNames[id] : nullptr; }

void FillGridParameters(PROPERTY_SET& set, const GRID_INPUTS& in)
{
    set.addPointer(GRID_PHOTO, kNames[GRID_PHOTO], const_cast<OBJECT*>(in.photo));
    set.addPointer(GRID_LEVELS, kNames[GRID_LEVELS], in.levels);
    const int margins[4] = {in.left, in.right, in.top, in.bottom};
    for (int k = 0; k < 4; ++k)
        set.addInt(GRID_LEFT + k, kNames[GRID_LEFT + k], margins[k]);
    set.addInt(GRID_HAND, kNames[GRID_HAND], in.hand ? 1 : 0);
    // The start point exists in the set only with the hand flag, and BuildGridPhotoTransform asks
    // for it only then.
    if (in.hand) {
        set.addDouble(GRID_START_X, kNames[GRID_START_X], 9, in.startX);
        set.addDouble(GRID_START_Y, kNames[GRID_START_Y], 9, in.startY);
    }
    for (int id = GRID_SOURCE_CONTOUR; id <= GRID_CENTRE_CONTOUR; ++id)
        set.addPointer(id, kNames[id], nullptr);
    // This range runs through GRID_KY, so the two factors are first added as 0 and get their real
    // values just below.
    for (int id = GRID_CENTRE_X; id <= GRID_KY; ++id)
        set.addDouble(id, kNames[id], 9, 0.0);
    set.setValue(GRID_KX, PROPERTY_DOUBLE, &in.kx);
    set.setValue(GRID_KY, PROPERTY_DOUBLE, &in.ky);
    set.addInt(GRID_METHOD, kNames[GRID_METHOD], in.method);
}

void ExtractGridCells(const PHOTO_IMAGE& photo, int left, int right, int top, int bottom, CONTOUR_THRESHOLD& levels,
                      LIST& cells)
{
    int width = 0, height = 0;
    const unsigned char* pixels = GetPhotoBuffer(width, height, &photo);
    // Without pixels the list stays as it was, which the caller sees as no cells found.
    if (!pixels)
        return;
    FindSimilarLoops(pixels, width, height, left, right, top, bottom, levels, cells);
}

void GridDeviation(int n, const DEVORU2* points, const DEVORU2* ideal, GRID_STATISTICS& out)
{
    // Clearing first means that an empty point set reports zeros instead of old numbers.
    out = GRID_STATISTICS();
    if (n <= 0)
        return;
    double squares = 0, sumX = 0, sumY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = ideal[i].x - points[i].x, dy = ideal[i].y - points[i].y;
        squares += dx * dx + dy * dy;
        sumX += std::fabs(dx);
        sumY += std::fabs(dy);
        maxX = std::max(maxX, std::fabs(dx));
        maxY = std::max(maxY, std::fabs(dy));
    }
    // Points are in sixteenths and the results in pixels. Two points off by (16, 0) and (0, 32)
    // give squares 1280, so rms is sqrt(640) / 16, about 1.58; the mean absolute values are 0.5
    // and 1, the largest 1 and 2.
    out.rms = std::sqrt(squares / n) / 16;
    out.meanAbsX = sumX / n / 16;
    out.meanAbsY = sumY / n / 16;
    out.maxAbsX = maxX / 16;
    out.maxAbsY = maxY / 16;
}

// Finds each cell's centre, picks the one nearest start, derives two lattice steps around it, and
// fits a map from the measured centres to the ideal ones. Null means no fit; centres then still
// holds whatever was found. The caller owns the returned map.
DISTORTION_MAP* FitGridTransform(double kx, double ky, LIST& cells, std::vector<GRID_CENTRE>& centres, int method,
                                 const DEVORU2& start, GRID_RESULT& result)
{
    const int n = cells.listSize;
    // One entry per cell, in list order, also for cells that get no centre, because
    // ContourFromCells walks both in step.
    centres.assign(static_cast<size_t>(std::max(n, 0)), GRID_CENTRE());
    if (n <= 5)
        return nullptr;
    // Area centres of the cells that have an area; index back to the cell.
    std::vector<DEVORU2> points;
    std::vector<LIST_ITEM*> owners;
    int index = 0;
    for (LIST_ITEM* item = cells.fPtr; item; item = item->nextPtr, ++index) {
        // Old marks are cleared so that just the chosen centre cell ends up with a nonzero key.
        item->key = 0;
        double area = 0, sx = 0, sy = 0;
        for (CONTOUR_EDGE* e = Cell(item)->firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e)) {
            // Cross product of the edge's ends, multiplied in 64 bits because two 32-bit
            // coordinates can overflow. The sum is twice the signed area, hence the division by 3
            // * area below. A square from 0 to 16 gives area 512 and sx 12288, so x = 12288 / 1536
            // = 8. The sign cancels, so either direction of travel works.
            const double s = static_cast<double>(static_cast<int64_t>(e->startX) * e->endY -
                                                 static_cast<int64_t>(e->endX) * e->startY);
            area += s;
            sx += s * (static_cast<double>(e->startX) + e->endX);
            sy += s * (static_cast<double>(e->startY) + e->endY);
        }
        // A cell of zero area would divide by zero. It is left out of the fit and its centre stays
        // invalid.
        if (area == 0)
            continue;
        const DEVORU2 c{sx / (3 * area), sy / (3 * area)};
        points.push_back(c);
        // Skipped cells make positions in points differ from those in the list, so owners leads
        // back from a point to its cell.
        owners.push_back(item);
        GRID_CENTRE& rounded = centres[static_cast<size_t>(index)];
        rounded.valid = true;
        rounded.x = ClampToInt(std::floor(c.x + 0.5));
        rounded.y = ClampToInt(std::floor(c.y + 0.5));
    }
    const int m = static_cast<int>(points.size());
    if (m < 2)
        return nullptr;
    int k = 0;
    double best = 1e300;
    for (int i = 0; i < m; ++i) {
        const double dx = points[i].x - start.x, dy = points[i].y - start.y;
        // Strict comparison, so the earlier cell wins a tie.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            k = i;
        }
    }
    // BuildGridPhotoTransform looks for this mark to draw the centre cell's contour.
    owners[static_cast<size_t>(k)]->key = 1;
    DEVORU2 centre = points[static_cast<size_t>(k)];
    // Distance from the centre cell to its nearest neighbour, the length scale given to the
    // lattice search.
    double h = 1e9;
    for (int i = 0; i < m; ++i)
        if (i != k)
            h = std::min(h, std::hypot(points[i].x - centre.x, points[i].y - centre.y));
    DEVORU2 u{0, 0}, v{0, 0};
    if (!FindGridCentre(h, m, points.data(), k, centre, u, v))
        return nullptr;
    const std::vector<DEVORU2> ideal = AssignGridByRings(centre, m, points.data(), u, v, kx, ky);
    // Points and ideal positions are paired by index from here on, so a differing count cannot be
    // used.
    if (static_cast<int>(ideal.size()) != m)
        return nullptr;
    GridDeviation(m, points.data(), ideal.data(), result.before);

    DEVORU2 forward{0, 0};
    // This first map serves only to learn where the centre goes. All points are then shifted by
    // that displacement and fitted again to the same ideal positions, so the final map leaves the
    // shifted centre roughly in place. If the first map moves the centre by (3, -2), every point
    // moves by (3, -2) before the second fit.
    FitMap(method, m, points.data(), ideal.data())->map(centre.x, centre.y, &forward.x, &forward.y);
    std::vector<DEVORU2> moved(points);
    for (DEVORU2& p : moved) {
        p.x += forward.x - centre.x;
        p.y += forward.y - centre.y;
    }
    std::unique_ptr<DISTORTION_MAP> map = FitMap(method, m, moved.data(), ideal.data());
    // Overwrites moved with the mapped points, so the deviation measured next is what the
    // correction leaves over.
    map->mapPoints(m, moved.data());
    GridDeviation(m, moved.data(), ideal.data(), result.after);

    result.centre = {centre.x / 16, centre.y / 16};
    result.firstStep = {u.x / 16, u.y / 16};
    result.secondStep = {v.x / 16, v.y / 16};
    return map.release();
}

CONTOUR* ContourFromFixedPoints(int n, const int32_t* points, const OBJECT* photo, int left, int right, int top,
                                int bottom)
{
    std::vector<int32_t> xy;
    // A refused count leaves xy empty, and ContourFromPoints then gets that same n with a null
    // pointer.
    if (n > 0 && n <= TRACED_POINT_LIMIT && points) {
        xy.assign(points, points + 2 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            int32_t& x = xy[2 * static_cast<size_t>(i)];
            int32_t& y = xy[2 * static_cast<size_t>(i) + 1];
            const int32_t fx = std::abs(x % 16), fy = std::abs(y % 16);
            // Both expressions give the distance to the nearest whole pixel. Only the closer
            // coordinate is snapped, x on a tie: (35, 50) is 3 and 2 away, so it becomes (35, 48).
            const int32_t dx = fx > 8 ? 16 - fx : fx, dy = std::min(fy, 16 - fy);
            if (dy < dx)
                y = SnapToPixel(y);
            else
                x = SnapToPixel(x);
        }
    }
    return ContourFromPoints(n, xy.empty() ? nullptr : xy.data(), photo, left, right, top, bottom, 0, 0);
}

CONTOUR* ContourFromCell(const CONTOUR_EDGE_LIST& cell, const OBJECT* photo, int left, int right, int top, int bottom)
{
    std::vector<int32_t> xy;
    AppendStarts(xy, cell);
    return ContourOf(xy, photo, left, right, top, bottom);
}

CONTOUR* ContourFromCells(const LIST& cells, const std::vector<GRID_CENTRE>& centres, const OBJECT* photo, int left,
                          int right, int top, int bottom)
{
    std::vector<int32_t> xy;
    size_t index = 0;
    for (LIST_ITEM* item = cells.fPtr; item; item = item->nextPtr, ++index) {
        AppendStarts(xy, *Cell(item));
        // Each cell's points are followed by its own centre, if it has one. The bound check lets a
        // shorter centres vector pass.
        if (index < centres.size() && centres[index].valid) {
            xy.push_back(centres[index].x);
            xy.push_back(centres[index].y);
        }
    }
    return ContourOf(xy, photo, left, right, top, bottom);
}

void TransformCells(DISTORTION_MAP& map, LIST& cells)
{
    std::vector<int32_t> xy;
    for (LIST_ITEM* item = cells.fPtr; item; item = item->nextPtr)
        AppendStarts(xy, *Cell(item));
    if (xy.empty())
        return;
    // All points are mapped in one call, then written back by a second walk in the same order as
    // the gathering one. Edge ends keep their old values, which is enough for the contours, since
    // these read starts only.
    map.mapPixels(static_cast<int>(xy.size() / 2), xy.data());
    size_t k = 0;
    for (LIST_ITEM* item = cells.fPtr; item; item = item->nextPtr)
        for (CONTOUR_EDGE* e = Cell(item)->firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e)) {
            e->startX = xy[k++];
            e->startY = xy[k++];
        }
}

PhotoTransformRef* BuildGridPhotoTransform(PROPERTY_SET& set)
{
    void* photoPointer = nullptr;
    void* levelsPointer = nullptr;
    int margins[4] = {0, 0, 0, 0};
    int hand = 0;
    // getValue answers 0 on success. A missing photo, levels, margin or hand flag ends the build
    // before anything is written to the set.
    if (set.getValue(GRID_PHOTO, PROPERTY_POINTER, &photoPointer) != 0 ||
        set.getValue(GRID_LEVELS, PROPERTY_POINTER, &levelsPointer) != 0)
        return nullptr;
    for (int k = 0; k < 4; ++k)
        if (set.getValue(GRID_LEFT + k, PROPERTY_INT, &margins[k]) != 0)
            return nullptr;
    if (set.getValue(GRID_HAND, PROPERTY_INT, &hand) != 0)
        return nullptr;
    const auto* photoObject = static_cast<const OBJECT*>(photoPointer);
    auto* levels = static_cast<CONTOUR_THRESHOLD*>(levelsPointer);
    // The type has to be checked before the cast to PHOTO_IMAGE below.
    if (!photoObject || photoObject->getType() != PHOTO_IMAGE_TYPE || !levels)
        return nullptr;
    const auto& photo = *static_cast<const PHOTO_IMAGE*>(photoObject);
    const int left = margins[0], right = margins[1], top = margins[2], bottom = margins[3];

    // Without a start point the cell nearest the photo's middle is the
    // centre cell: the lattice fit needs cells all round it.
    DEVORU2 start{16.0 * (photo.width / 2), 16.0 * (photo.height / 2)};
    if (hand) {
        if (set.getValue(GRID_START_X, PROPERTY_DOUBLE, &start.x) != 0 ||
            set.getValue(GRID_START_Y, PROPERTY_DOUBLE, &start.y) != 0)
            return nullptr;
        // The set holds pixels, while the cells are in sixteenths.
        start.x *= 16;
        start.y *= 16;
    }
    double kx = 1.0, ky = 1.0;
    // These reads are optional: on failure the defaults stand.
    set.getValue(GRID_KX, PROPERTY_DOUBLE, &kx);
    set.getValue(GRID_KY, PROPERTY_DOUBLE, &ky);
    // The test is phrased so that zero, negative and NaN factors all become 1e-6.
    kx = kx >= 1e-6 ? kx : 1e-6;
    ky = ky >= 1e-6 ? ky : 1e-6;
    int method = 2;
    set.getValue(GRID_METHOD, PROPERTY_INT, &method);

    LIST cells;
    ExtractGridCells(photo, left, right, top, bottom, *levels, cells);
    if (!cells.fPtr)
        return nullptr;

    int size = 512;
    if (!GetPhotoResolutionSize(size, photo.resolution))
        size = 512;
    // Puts the photo's middle at the middle of a square of the resolution's size, plus the photo's
    // offset. With size 512, width 400 and no offset the shift is 56 pixels, or 896 units.
    const int32_t dx = ClampToInt(16.0 * (size / 2 - photo.width / 2 + photo.offsetX));
    const int32_t dy = ClampToInt(16.0 * (size / 2 - photo.height / 2 + photo.offsetY));
    // Starts and ends move together, because the area centres are computed from both.
    for (LIST_ITEM* item = cells.fPtr; item; item = item->nextPtr)
        for (CONTOUR_EDGE* e = Cell(item)->firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e)) {
            e->startX += dx;
            e->startY += dy;
            e->endX += dx;
            e->endY += dy;
        }
    // The start point is compared with the shifted centres, so it needs the same shift.
    start.x += dx;
    start.y += dy;

    std::vector<GRID_CENTRE> centres;
    GRID_RESULT result;
    std::unique_ptr<DISTORTION_MAP> map(FitGridTransform(kx, ky, cells, centres, method, start, result));
    // After a failed fit the numeric results in the set keep their earlier values.
    if (map) {
        WriteDouble(set, GRID_FIRST_STEP_X, result.firstStep.x);
        WriteDouble(set, GRID_FIRST_STEP_X + 1, result.firstStep.y);
        WriteDouble(set, GRID_SECOND_STEP_X, result.secondStep.x);
        WriteDouble(set, GRID_SECOND_STEP_X + 1, result.secondStep.y);
        WriteDouble(set, GRID_CENTRE_X, result.centre.x);
        WriteDouble(set, GRID_CENTRE_X + 1, result.centre.y);
        WriteStatistics(set, GRID_BEFORE, result.before);
        WriteStatistics(set, GRID_AFTER, result.after);
    }
    // Written even when the fit failed, so the cells found can still be looked at. It has to
    // precede TransformCells, which replaces the coordinates it reads.
    WritePointer(set, GRID_SOURCE_CONTOUR, ContourFromCells(cells, centres, &photo, left, right, top, bottom));
    for (LIST_ITEM* item = cells.fPtr; item; item = item->nextPtr)
        if (item->key != 0) {
            WritePointer(set, GRID_CENTRE_CONTOUR, ContourFromCell(*Cell(item), &photo, left, right, top, bottom));
            break;
        }
    if (!map)
        return nullptr;
    TransformCells(*map, cells);
    // Centres are kept apart from the cell edges, so TransformCells does not reach them and they
    // are mapped here.
    for (GRID_CENTRE& c : centres)
        if (c.valid) {
            int32_t xy[2] = {c.x, c.y};
            map->mapPixels(1, xy);
            c.x = xy[0];
            c.y = xy[1];
        }
    WritePointer(set, GRID_CORRECTED_CONTOUR, ContourFromCells(cells, centres, &photo, left, right, top, bottom));
    return new PhotoTransformRef(map.release());
}

namespace {

// Halves go up, also below zero: -2.5 becomes -2.
int GridRound(double v) { return static_cast<int>(std::floor(v + 0.5)); }

double GridSettingDouble(const char* name, double fallback)
{
    // The registry hands back an untyped pointer, so the named setting must really be stored as a
    // double; GridSettingInt likewise needs a 32-bit integer.
    const void* v = RegistryValueByName(name);
    return v ? *static_cast<const double*>(v) : fallback;
}

int GridSettingInt(const char* name, int fallback)
{
    const void* v = RegistryValueByName(name);
    return v ? *static_cast<const int32_t*>(v) : fallback;
}

}  // namespace

// The scene may be null or no scene panel, which just gives zero margins and no centre offset. The
// photo must not be null, since its size and offset are read below.
void FillGridPhotoParameters(PROPERTY_SET& set, OBJECT* scene, OBJECT* photoObject, CONTOUR_THRESHOLD* levels)
{
    auto* photo = static_cast<PHOTO_IMAGE*>(photoObject);
    SCENE_PANEL* view = scene ? AsScenePanel(scene) : nullptr;
    set.addPointer(GRID_PHOTO, "Grid", photo);
    set.addPointer(GRID_LEVELS, "Level", levels);
    int frame[4] = {0, 0, 0, 0};  // left, top, right, bottom
    int framed = 0;
    if (view && view->getValue(SCENE_VALUE_FRAME1, PROPERTY_INT, &framed) == 0 && framed)
        GetPhotoFrameRect(&frame[0], &frame[1], &frame[2], &frame[3], photo);
    set.addInt(GRID_LEFT, "Left", frame[0]);
    // The frame is ordered left, top, right, bottom but the ids go left, right, top, bottom, hence
    // the crossed indices 2 and 1.
    set.addInt(GRID_RIGHT, "Right", frame[2]);
    set.addInt(GRID_TOP, "Top", frame[1]);
    set.addInt(GRID_BOTTOM, "Bottom", frame[3]);
    set.addBool(GRID_HAND, "Direct center", true);
    int useCentre = 0, cx = 0, cy = 0;
    // All three values must be readable and the flag set. Otherwise both offsets return to 0, even
    // if cx alone was read.
    if (!view || view->getValue(33, PROPERTY_BOOL, &useCentre) != 0 || !useCentre ||
        view->getValue(34, PROPERTY_INT, &cx) != 0 || view->getValue(35, PROPERTY_INT, &cy) != 0)
        cx = cy = 0;
    // With both offsets 0 this is the middle of the photo. Width 640, cx 10 and offsetX 4 give 10
    // - 4 + 320 = 326.
    set.addInt(GRID_START_X, "Start X", GridRound(cx - photo->offsetX + photo->width / 2));
    set.addInt(GRID_START_Y, "Start Y", GridRound(cy - photo->offsetY + photo->height / 2));
    set.addDouble(GRID_KX, "XResize", 3, GridSettingDouble("__X_Resize", 1.0));
    set.addDouble(GRID_KY, "YResize", 3, GridSettingDouble("__Y_Resize", 1.0));
    set.addPointer(GRID_SOURCE_CONTOUR, "Origin", nullptr);
    set.addPointer(GRID_CORRECTED_CONTOUR, "Contour", nullptr);
    set.addPointer(GRID_CENTRE_CONTOUR, "Center", nullptr);
    set.addDouble(GRID_AFTER, "Square Dev", 3, 0.0);
    set.addDouble(GRID_AFTER + 1, "X Dev", 9, 0.0);
    set.addDouble(GRID_AFTER + 2, "Y Dev", 9, 0.0);
    set.addDouble(GRID_AFTER + 3, "Xmax Dev", 9, 0.0);
    set.addDouble(GRID_AFTER + 4, "Ymax Dev", 9, 0.0);
    set.addDouble(GRID_FIRST_STEP_X, "Hx Step", 9, 0.0);
    set.addDouble(GRID_FIRST_STEP_X + 1, "Hy Step", 9, 0.0);
    set.addDouble(GRID_SECOND_STEP_X, "Vx Step", 9, 0.0);
    set.addDouble(GRID_SECOND_STEP_X + 1, "Vy Step", 9, 0.0);
    // Without a stored setting the method is 2, which FitMap takes as the bicubic map.
    set.addInt(GRID_METHOD, "Method", GridSettingInt("Photo transformation", 2));
}
