/*
 * Measures a photo contour by cutting it with parallel lines and reducing the per-line edges to a
 * few averages. The public width and height calls bundle their output pointers and share one
 * routine, which differs between them only in the direction of the lines. That routine lays out
 * the lines, takes the two edges on each, and collects edges, sizes and midpoints. Trimmed means
 * of the samples give edges and size, while a line fitted through the midpoints gives the angle
 * that corrects the size for inclination. Nothing is kept between calls.
 */
#include "ui/station/ContourLines.h"

#include "Diamond/SampleStatistics.h"
#include "Geometry/numeric/fits/StationFits.h"
#include "Photo/CurrentPhotoTransform.h"
#include "document/Contour.h"
#include "glue_vc/Numbers.h"
#include "scan/PhotoTransformRef.h"
#include "ui/contours/ContourRange.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kLineCentre = 256;
constexpr double kLinePhotoSize = 512;
constexpr double kLineTrim = 0.3;
// Bounds both the measuring loop and the midpoint list, whatever line count or range the caller
// passes.
constexpr int kLineMost = 65536;

// One (flag, value) output.
struct LINE_OUTPUT {
    bool* flag;
    double* value;

    // The flag is written on failure too, so a caller never reads a stale true; the value then
    // keeps whatever the caller had in it.
    void set(bool valid, double v) const
    {
        if (flag)
            *flag = valid;
        if (valid && value)
            *value = v;
    }
};

// The seven outputs in table order: low edge, high edge, size, size in mm,
// angle, inclined size, inclined size in mm.
struct LINE_OUTPUTS {
    LINE_OUTPUT low, high, size, sizeMM, angle, inclined, inclinedMM;
};

void ReleaseLineStatistics(SampleStatistics* s)
{
    if (s)
        s->release();
}

// A null contour runs no lines, so the samples stay empty and every flag comes out false. The
// result is always 0 and tells nothing about success.
int MeasureAlongLines(bool rows, int lines, bool useTransformation, const LINE_OUTPUTS& out, double first, double last,
            const CONTOUR* contour)
{
    // When there is no current transformation the pointer is null and the edges are measured
    // untransformed, without any failure being reported.
    DISTORTION_MAP* transform = useTransformation ? GetCurrentPhotoTransform() : nullptr;
    const bool scaled = contour && contour->basis();
    const double scale = scaled ? ContourScale(contour) : 0;
    SampleStatistics* lows = MakeLineStatistics();
    SampleStatistics* highs = MakeLineStatistics();
    SampleStatistics* sizes = MakeLineStatistics();
    std::vector<DEVORU2> midpoints;
    const PIXEL_CONTOUR view = contour ? contour->view() : PIXEL_CONTOUR{};
    const int count = ContourLineCount(lines, first, last);
    for (int k = 0; contour && k < count; ++k) {
        const double at = ContourLineAt(k, count, first, last);
        double low = 0, high = 0;
        // A line that misses the contour adds nothing anywhere, so gaps do not pull the means
        // towards zero.
        if (!ContourLineExtent(rows, view, at, transform, low, high))
            continue;
        if (lows)
            lows->add(low);
        if (highs)
            highs->add(high);
        if (sizes)
            sizes->add(high - low);
        // The fraction is cut off so that the midpoint sits on the pixel line that was actually
        // looked up: a line at 100.7 is recorded as 100. Midpoints do not depend on the statistics
        // objects, so the angle can be known even if those could not be made.
        midpoints.emplace_back((low + high) / 2, static_cast<double>(static_cast<int>(at)));
    }
    double low = 0, high = 0, size = 0;
    const bool lowKnown = TrimmedSampleMean(lows, low);
    const bool highKnown = TrimmedSampleMean(highs, high);
    const bool sized = TrimmedSampleMean(sizes, size);
    // Edges and size are trimmed separately, so the reported size need not equal the high edge
    // minus the low edge. Only the edges are shifted to the image centre: a low edge at 200 is
    // reported as -56.
    out.low.set(lowKnown, low - kLineCentre);
    out.high.set(highKnown, high - kLineCentre);
    out.size.set(sized, size);
    out.sizeMM.set(sized && scaled, size * scale);
    ReleaseLineStatistics(lows);
    ReleaseLineStatistics(highs);
    ReleaseLineStatistics(sizes);

    double angle = 0;
    const bool angled = MidlineAngle(midpoints, angle);
    out.angle.set(angled, angle);
    // A size taken along the lines is too long for a leaning shape, and the cosine brings it back
    // to the measure across the midline: 100 pixels at 0.2 radians give about 98.
    out.inclined.set(sized && angled, std::cos(angle) * size);
    out.inclinedMM.set(sized && angled && scaled, std::cos(angle) * size * scale);
    return 0;
}

} // namespace

bool ContourLineExtent(bool rows, const PIXEL_CONTOUR& contour, double at, DISTORTION_MAP* transform, double& low,
                       double& high)
{
    const int index = static_cast<int>(at);
    double a = 0, b = 0;
    if (!(rows ? ContourRowRange(a, b, &contour, index) : ContourColumnRange(a, b, &contour, index)))
        return false;
    // Each edge becomes a full point before mapping, since the transformation needs both
    // coordinates. For a column at 100.5 with range 50 to 90 the points are (100.5, 50) and
    // (100.5, 90), and only their y is kept afterwards. The lookup above used the truncated index,
    // the mapping uses the exact coordinate.
    if (transform) {
        double x1 = a, y1 = at, x2 = b, y2 = at;
        if (!rows) {
            x1 = x2 = at;
            y1 = a;
            y2 = b;
        }
        TransformPhotoPoint(transform, x1, y1);
        TransformPhotoPoint(transform, x2, y2);
        a = rows ? x1 : y1;
        b = rows ? x2 : y2;
    }
    low = a;
    high = b;
    return true;
}

// The result may still be null if both attempts fail; otherwise the caller must release it.
SampleStatistics* MakeLineStatistics()
{
    SampleStatistics* s = MakeStoredSampleStatistics();
    return s ? s : MakeSampleStatistics();
}

// Trims into a temporary object, leaving the source as it was, and releases it on both outcomes.
// The mean is written only on success.
bool TrimmedSampleMean(const SampleStatistics* source, double& mean)
{
    if (!source || source->count() == 0)
        return false;
    SampleStatistics* trimmed = MakeSampleStatistics();
    if (!trimmed)
        return false;
    const bool ok = TrimSampleStatistics(trimmed, source, kLineTrim) > 0;
    if (ok)
        mean = trimmed->mean();
    trimmed->release();
    return ok;
}

bool MidlineAngle(const std::vector<DEVORU2>& midpoints, double& angle)
{
    if (midpoints.size() < 2)
        return false;
    std::vector<double> weights(midpoints.size());
    DEVORU2 direction(0, 1), point(0, 0);
    if (!LineFit2(weights.data(), direction, point, static_cast<int>(midpoints.size()), midpoints.data()))
        return false;
    // x comes first, so the angle is taken from the line-index axis: a direction of (0, 1) gives 0
    // and (0.1, 1) about 0.0997.
    const double a = std::atan2(direction.x, direction.y);
    if (!std::isfinite(a))
        return false;
    angle = a;
    return true;
}

int ContourLineCount(int lines, double first, double last)
{
    if (!std::isfinite(first) || !std::isfinite(last))
        return 0;
    if (lines <= 0) {
        const double span = last - first + 1;
        // The span is compared as a double before rounding, because a huge one would not fit an
        // int. A range of 100 to 109 gives 10 lines; a reversed range gives a span below 1 and so
        // ends as the single middle line.
        lines = span >= kLineMost ? kLineMost : RoundToInt(span);
    }
    if (lines <= 1)
        return 1;
    return lines > kLineMost ? kLineMost : lines;
}

double ContourLineAt(int k, int count, double first, double last)
{
    // Also keeps the division below from having a zero divisor. With 5 lines from 100 to 200 the
    // coordinates are 100, 125, 150, 175 and 200.
    if (count <= 1)
        return (first + last) / 2;
    return first + k * (last - first) / (count - 1);
}

int MeasureContourWidth(int lines, bool useTransformation, bool* leftValid, double* left, bool* rightValid,
                        double* right, bool* widthValid, double* width, bool* widthMMValid, double* widthMM,
                        bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                        bool* inclinedMMValid, double* inclinedMM, double first, double last, const CONTOUR* contour)
{
    // The pairs are matched by position alone and all have the same types, so a swapped pair would
    // compile and silently fill the wrong output.
    const LINE_OUTPUTS out{{leftValid, left},         {rightValid, right},         {widthValid, width},
                      {widthMMValid, widthMM},   {angleValid, angle},         {inclinedValid, inclined},
                      {inclinedMMValid, inclinedMM}};
    return MeasureAlongLines(true, lines, useTransformation, out, first, last, contour);
}

int MeasureContourHeight(int lines, bool useTransformation, bool* topValid, double* top, bool* bottomValid,
                         double* bottom, bool* heightValid, double* height, bool* heightMMValid, double* heightMM,
                         bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                         bool* inclinedMMValid, double* inclinedMM, double first, double last,
                         const CONTOUR* contour)
{
    const LINE_OUTPUTS out{{topValid, top},           {bottomValid, bottom},       {heightValid, height},
                      {heightMMValid, heightMM}, {angleValid, angle},         {inclinedValid, inclined},
                      {inclinedMMValid, inclinedMM}};
    return MeasureAlongLines(false, lines, useTransformation, out, first, last, contour);
}

int MeasureContourWidthRel(int lines, bool useTransformation, bool* leftValid, double* left, bool* rightValid,
                           double* right, bool* widthValid, double* width, bool* widthMMValid, double* widthMM,
                           bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                           bool* inclinedMMValid, double* inclinedMM, double first, double last,
                           const CONTOUR* contour)
{
    // Fractions 0.25 to 0.75 become rows 128 to 384, which is 257 lines when the line count is 0.
    return MeasureContourWidth(lines, useTransformation, leftValid, left, rightValid, right, widthValid, width,
                               widthMMValid, widthMM, angleValid, angle, inclinedValid, inclined, inclinedMMValid,
                               inclinedMM, first * kLinePhotoSize, last * kLinePhotoSize, contour);
}

int MeasureContourHeightRel(int lines, bool useTransformation, bool* topValid, double* top, bool* bottomValid,
                            double* bottom, bool* heightValid, double* height, bool* heightMMValid,
                            double* heightMM, bool* angleValid, double* angle, bool* inclinedValid,
                            double* inclined, bool* inclinedMMValid, double* inclinedMM, double first,
                            double last, const CONTOUR* contour)
{
    return MeasureContourHeight(lines, useTransformation, topValid, top, bottomValid, bottom, heightValid, height,
                                heightMMValid, heightMM, angleValid, angle, inclinedValid, inclined,
                                inclinedMMValid, inclinedMM, first * kLinePhotoSize, last * kLinePhotoSize, contour);
}
