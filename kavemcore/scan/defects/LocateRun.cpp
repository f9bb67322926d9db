/*
 * Tracks spots through a photo series and places point defects where their viewing rays meet
 * inside the stone. RunLocate passes LocatePhotoLoader to the tracker; while filling the pixel
 * buffer the loader also stores each photo's placement, and RunLocate builds its rays from these
 * afterwards, so tracking has to finish first. Photo numbers index the file list, the placements
 * and the records of a track alike. For each track one point is solved from all rays together and
 * a second by PairwiseEstimate, and PrintSpread reports how closely each fits the same refracted
 * rays.
 */
#include "scan/defects/LocateRun.h"

#include "Geometry/AreaLists.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "crystal/StoneRays.h"
#include "document/Figures.h"
#include "document/FullBasis.h"
#include "document/GroupDefect.h"
#include "document/ObjectNames.h"
#include "glue_vc/Print.h"
#include "mainlib/Events.h"
#include "mainlib/TerminalOutput.h"

#include <cmath>
#include <cstring>
#include <optional>

void PointToRayDistances(double* values, const DEVORU& point, const RAY_LINE* rays, int n)
{
    for (int i = 0; i < n; ++i) {
        const DEVORU r = point - rays[i].point;
        // Removes the part of r that runs along the ray, which leaves the perpendicular offset;
        // this holds only for unit directions. With r = (3, 4, 0) and direction (1, 0, 0) the
        // offset is (0, 4, 0) and the distance 4.
        const DEVORU off = r - (r | rays[i].direction) * rays[i].direction;
        values[i] = std::sqrt(off | off);
    }
}

void MeanAndVariance(double* mean, double* variance, const double* values, int n)
{
    *mean = 0;
    *variance = 0;
    if (n <= 0)
        return;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += values[i];
    *mean = sum / n;
    if (n <= 1)
        return;
    double squares = 0;
    // Divides by n, not n - 1: the values 1 and 3 give mean 2 and variance 1.
    for (int i = 0; i < n; ++i)
        squares += (*mean - values[i]) * (*mean - values[i]);
    *variance = squares / n;
}

namespace {

// What the loader sees through its untyped data pointer. The file list is borrowed; placements has
// one slot per file, and a slot stays empty when its photo gives no placement, so that photo adds
// no ray.
struct LOCATE_PHOTOS {
    const std::vector<std::string>* files;
    std::vector<std::optional<BASIS>> placements;
};

// The finder's buffer keeps its contents for a photo that is not read.
int LocatePhotoLoader(uint8_t* buffer, void* data, int index)
{
    auto* photos = static_cast<LOCATE_PHOTOS*>(data);
    // 0 is answered only for an index outside the list. A photo that fails to load still answers
    // 1, which keeps the later photos at their own indices.
    if (index < 0 || index >= static_cast<int>(photos->files->size()))
        return 0;
    const std::string& name = (*photos->files)[static_cast<size_t>(index)];
    PRINT_FUNCTION print = GetPrintFunction();
    print("Get photo %i (%s)\n", index, name.c_str());
    PHOTO_IMAGE image;
    if (!ReadPhotoBitmapEx(name.c_str(), &image)) {
        print("Cannot read photo %s.\n", name.c_str());
        return 1;
    }
    // The copy below takes a fixed number of bytes, so the dimensions and the pixel pointer are
    // checked before it.
    if (image.width != 512 || image.height != 512 || !image.getPixels()) {
        print("Photo %s is %i x %i, not 512 x 512.\n", name.c_str(), image.width, image.height);
        return 1;
    }
    std::memcpy(buffer, image.getPixels(), AREA_IMAGE_BYTES);
    if (OBJECT_LINK* link = image.findLinkOfType(FULL_BASIS_TYPE))
        photos->placements[static_cast<size_t>(index)] = static_cast<FULL_BASIS*>(link->target())->placement;
    return 1;
}

// Sums the rectangle areas, so a 3 x 2 and a 4 x 1 rectangle give 10; a pixel covered by two
// rectangles would count twice.
int RecordPixels(const AREA_TRACK_RECORD& record)
{
    int n = 0;
    for (const AREA_RECT_RECORD& r : record.rects)
        n += r.length1 * r.length2;
    return n;
}

// The pairwise estimate: the crossing of every two rays weighted by the
// sine of the angle of their refracted directions.
DEVORU PairwiseEstimate(POLYHEDRON& stone, const std::vector<RAY_LINE>& rays)
{
    DEVORU sum(0, 0, 0);
    double weight = 0;
    for (size_t i = 0; i < rays.size(); ++i)
        for (size_t j = i + 1; j < rays.size(); ++j) {
            const RAY_LINE pair[2] = {rays[i], rays[j]};
            // The flags are set afresh for each pair because the solver may change them.
            int flags[2] = {1, 1};
            RAY_LINE refracted[2];
            DEVORU q;
            if (!NearestPointToRefractedRays(q, stone, pair, flags, refracted, nullptr, 2))
                continue;
            const DEVORU c = refracted[0].direction & refracted[1].direction;
            // The length of the cross product of unit directions is their sine, so rays at 90
            // degrees weigh 1, at 30 degrees 0.5, and nearly parallel ones, whose crossing is
            // poorly defined, almost nothing.
            const double w = std::sqrt(c | c);
            sum = sum + w * q;
            weight += w;
        }
    // The origin is the answer when no pair contributed, as with a single ray.
    return weight > 0 ? (1.0 / weight) * sum : DEVORU(0, 0, 0);
}

// Prints the mean distance of p from the rays and its standard deviation in brackets, then p
// itself; the smaller the two, the better the rays agree on the point.
void PrintSpread(const char* what, const DEVORU& p, const std::vector<RAY_LINE>& refracted)
{
    std::vector<double> d(refracted.size());
    PointToRayDistances(d.data(), p, refracted.data(), static_cast<int>(refracted.size()));
    double mean = 0;
    double variance = 0;
    MeanAndVariance(&mean, &variance, d.data(), static_cast<int>(d.size()));
    GetPrintFunction()("%s (%f, %f) %f %f %f\n", what, mean, std::sqrt(variance), p.x, p.y, p.z);
}

}  // namespace

int RunLocate(const std::vector<std::string>& files, const LOCATE_VALUES& values, OBJECT* object)
{
    if (files.empty())
        return -1;
    PRINT_FUNCTION print = GetPrintFunction();
    LOCATE_PHOTOS photos{&files, std::vector<std::optional<BASIS>>(files.size())};
    std::vector<AREA_TRACK_OUT> tracks;
    const AREA_TRACK_PARAMS params{values.level, values.fraction, values.minWidth, values.minHeight,
                                   values.maxSquare};
    // The loader runs inside this call and fills photos.placements, which the ray setup below
    // depends on.
    const int n = TrackAreasFromSource(tracks, params, &LocatePhotoLoader, &photos);
    print("Ndefs %i\n", n);
    for (size_t c = 0; c < tracks.size(); ++c) {
        print("Center %i", static_cast<int>(c));
        for (size_t k = 0; k < tracks[c].size(); ++k) {
            const AREA_TRACK_RECORD& r = tracks[c][k];
            print("%s (%.1f %.1f; %i)", k == 0 ? "" : ",", r.centroid2, r.centroid1, RecordPixels(r));
        }
        print("\n");
    }
    auto* figure = IsFigure(object) ? static_cast<FIGURE_ENTRY*>(object) : nullptr;
    // Without a figure that has a placed polyhedron the run ends after printing the tracks.
    POLYHEDRON* stone = figure && figure->placed ? figure->placed->polyhedron : nullptr;
    if (!stone || tracks.empty())
        return n;

    BASIS f;
    figure->getBasis(f);
    // The inverse of the figure's basis; combined with a photo's placement below, it brings the
    // photo into the stone's own coordinates.
    const BASIS g(~static_cast<const CONFORM&>(f), 0);
    struct PHOTO_RAY {
        size_t photo;
        MATRIX m;
        DEVORU t;
    };
    // Photos without a placement are left out, so each view keeps its photo number for looking up
    // the track record.
    std::vector<PHOTO_RAY> views;
    for (size_t i = 0; i < photos.placements.size(); ++i) {
        if (!photos.placements[i])
            continue;
        const BASIS& o = *photos.placements[i];
        const BASIS b(static_cast<const CONFORM&>(g) >> static_cast<const CONFORM&>(o), o.flags | g.flags | 1);
        const MATRIX m = b.scale * MATRIX(b.spin);
        // The first column of m is the viewing direction. It still carries the scale and is
        // brought to unit length.
        DEVORU dir(m.m[0][0], m.m[1][0], m.m[2][0]);
        dir = (1.0 / std::sqrt(dir | dir)) * dir;
        debug_printf("ray %f %f %f\n", dir.x, dir.y, dir.z);
        views.push_back(PHOTO_RAY{i, m, b.shift});
    }
    for (const AREA_TRACK_OUT& track : tracks) {
        std::vector<RAY_LINE> rays;
        for (const PHOTO_RAY& v : views) {
            if (v.photo >= track.size())
                continue;
            const AREA_TRACK_RECORD& r = track[v.photo];
            // Maps pixels to -1..1 about the photo's centre, with centroid1 running downwards and
            // therefore reversed: centroid2 = 384 and centroid1 = 128 give u = 0.5 and w = 0.5.
            const double u = (r.centroid2 - 256) / 256;
            const double w = (256 - r.centroid1) / 256;
            // The offset lies in the photo plane, spanned by the second and third axes. The
            // direction comes from the matrix alone, so all rays of one photo are parallel.
            const DEVORU origin = v.t + (v.m | DEVORU(0, u, w));
            debug_printf("point %f %f %f\n", origin.x, origin.y, origin.z);
            DEVORU dir(v.m.m[0][0], v.m.m[1][0], v.m.m[2][0]);
            rays.push_back(RAY_LINE{origin, (1.0 / std::sqrt(dir | dir)) * dir});
        }
        if (rays.empty())
            continue;
        // Every ray goes in as taking part; the flags are read again after the solve to see which
        // ones still count.
        std::vector<int> flags(rays.size(), 1);
        std::vector<RAY_LINE> refracted(rays.size());
        DEVORU p;
        if (!NearestPointToRefractedRays(p, *stone, rays.data(), flags.data(), refracted.data(), nullptr,
                                         static_cast<int>(rays.size())) ||
            !std::isfinite(p.x))
            continue;
        // Both spreads are measured against these rays, which makes the two printed lines
        // comparable, although the pairwise estimate starts from all rays.
        std::vector<RAY_LINE> used;
        for (size_t i = 0; i < rays.size(); ++i)
            if (flags[i])
                used.push_back(refracted[i]);
        PrintSpread("Locate", p, used);
        auto* point = new GROUP_DEFECT(figure);
        // The point, and for the second object also the name, is set before the announcement, so
        // the object is complete when it is announced.
        point->addPoint(p);
        AnnounceObjectCreated(point);
        const DEVORU alternate = PairwiseEstimate(*stone, rays);
        auto* second = new GROUP_DEFECT(figure);
        second->addPoint(alternate);
        SetObjectName(second, "Alternate");
        AnnounceObjectCreated(second);
        PrintSpread("Alternate locate", alternate, used);
    }
    return n;
}
