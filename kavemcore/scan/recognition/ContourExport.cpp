/*
 * Fills a contour data record from three sources, narrowing double coordinates to the record's
 * floats on the way. The two exporters that read a list share one routine, which clears the
 * record, makes one file contour per entry and asks a callback for the points. The reconstruction
 * set has its own loop because it also carries weights. Each path clears the record first, so
 * header, contours and words have to be written after that step.
 */
#include "scan/recognition/ContourExport.h"

#include "Geometry/ContourFile.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourPolyline.h"
#include "scan/PolishedSummary.h"
#include "scan/ReconSets.h"

#include <algorithm>
#include <memory>

namespace {

int EntryCount(const LIST& entries)
{
    int n = 0;
    for (const LIST_ITEM* it = entries.fPtr; it; it = it->nextPtr)
        ++n;
    return n;
}

void SetPoints(CONTOUR_FILE_CONTOUR& c, int n, const DEVORU2* points)
{
    // An empty or null source leaves the file contour with its angle and no points, so contour k
    // still stands for entry k. The pointer is overwritten without a delete, so c must not hold
    // points yet.
    if (n <= 0 || !points)
        return;
    c.points = new CONTOUR_POINT[n];
    c.pointCount = n;
    for (int k = 0; k < n; ++k) {
        c.points[k].x = static_cast<float>(points[k].x);
        c.points[k].y = static_cast<float>(points[k].y);
    }
}

int CopyWords(CONTOUR_FILE_DATA& data, const POLISHED_SUMMARY& record)
{
    // The count comes from the record itself, so it is limited to 0..VALUE_COUNT before it sizes
    // the copy.
    const int n = std::clamp(record.valueCount, 0, static_cast<int>(POLISHED_SUMMARY::VALUE_COUNT));
    if (n == 0)
        return 0;
    data.values = new int[n];
    for (int k = 0; k < n; ++k)
        data.values[k] = record.values[k].i;
    data.valueCount = n;
    return n;
}

}  // namespace

int ExportFromCollection(CONTOUR_FILE_DATA& data, const RECON_SET& collection, const POLISHED_SUMMARY& record)
{
    data.clear();
    // The kind is not assigned here; it stays as clear() leaves it.
    const PLANE& h = collection.frame;
    const double header[4] = {h.normal.x, h.normal.y, h.normal.z, h.d};
    for (int k = 0; k < 4; ++k)
        data.header[k] = static_cast<float>(header[k]);
    const int n = collection.contours.count;
    if (n > 0) {
        data.contours = new CONTOUR_FILE_CONTOUR[n];
        data.contourCount = n;
    }
    for (int i = 0; i < n; ++i) {
        const RECON_CONTOUR& view = collection.contours.data[i];
        CONTOUR_FILE_CONTOUR& c = data.contours[i];
        c.value = static_cast<float>(view.angle);
        SetPoints(c, view.points.count, view.points.data);
        if (c.pointCount > 0) {
            c.weights = new float[c.pointCount];
            c.weightCount = c.pointCount;
            // Weights may be fewer than points: 5 points with 3 weights get 0.0 for the last two,
            // so weightCount equals pointCount.
            for (int k = 0; k < c.pointCount; ++k)
                c.weights[k] = k < view.weights.count ? static_cast<float>(view.weights.data[k]) : 0.0f;
        }
    }
    return CopyWords(data, record);
}

namespace {

// The data cleared to the kind with one contour per entry: its angle, and
// the points outline (contour, file contour) gives when it has a contour.
template <class OUTLINE>
void FillEntryContours(CONTOUR_FILE_DATA& data, int kind, const LIST& entries, OUTLINE outline)
{
    data.clear();
    data.kind = kind;
    const int n = EntryCount(entries);
    if (n > 0) {
        data.contours = new CONTOUR_FILE_CONTOUR[n];
        data.contourCount = n;
    }
    int i = 0;
    for (const LIST_ITEM* it = entries.fPtr; it; it = it->nextPtr, ++i) {
        // The cast is unchecked, so the list must hold nothing but CONTOUR_ANGLE_ITEMs.
        const auto* entry = static_cast<const CONTOUR_ANGLE_ITEM*>(it);
        CONTOUR_FILE_CONTOUR& c = data.contours[i];
        c.value = static_cast<float>(entry->angle);
        if (entry->contour)
            outline(*entry->contour, c);
    }
}

}  // namespace

int ExportFromContourList(CONTOUR_FILE_DATA& data, const double plane[4], const LIST& entries,
                          const POLISHED_SUMMARY& record)
{
    const CONTOUR_BODY_PARAMS params;
    FillEntryContours(data, 1, entries, [&](const CONTOUR& contour, CONTOUR_FILE_CONTOUR& c) {
        // A null polygon leaves the entry with its angle only. The smaller of count and the stored
        // size keeps the copy inside the vector.
        if (std::unique_ptr<CONTOUR_POLYGON> outline = ProjectedContourPolygon(contour, params))
            SetPoints(c, std::min(outline->count, static_cast<int>(outline->points.size())), outline->points.data());
    });
    // Written after the fill, which begins by clearing the record.
    for (int k = 0; k < 4; ++k)
        data.header[k] = static_cast<float>(plane[k]);
    return CopyWords(data, record);
}

void ExportOutlines(CONTOUR_FILE_DATA& data, const LIST& entries)
{
    const CONTOUR_BODY_PARAMS params;
    FillEntryContours(data, 3, entries, [&](const CONTOUR& contour, CONTOUR_FILE_CONTOUR& c) {
        CONTOUR_POLYGON outline;
        BuildContourPolygon(outline, contour, params);
        SetPoints(c, std::min(outline.count, static_cast<int>(outline.points.size())), outline.points.data());
    });
}
