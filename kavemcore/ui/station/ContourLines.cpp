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

constexpr double kCentre = 256;
constexpr double kPhotoSize = 512;
constexpr double kTrim = 0.3;
constexpr int kMostLines = 65536;

// One (flag, value) output.
struct OUTPUT {
    bool* flag;
    double* value;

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
struct OUTPUTS {
    OUTPUT low, high, size, sizeMM, angle, inclined, inclinedMM;
};

SampleStatistics* makeStored()
{
    SampleStatistics* s = MakeStoredSampleStatistics();
    return s ? s : MakeSampleStatistics();
}

// The statistics' samples trimmed by kTrim: their mean in value; false when
// none are left.
bool trimmedMean(const SampleStatistics* source, double& value)
{
    if (!source || source->count() == 0)
        return false;
    SampleStatistics* trimmed = MakeSampleStatistics();
    if (!trimmed)
        return false;
    bool ok = TrimSampleStatistics(trimmed, source, kTrim) > 0;
    if (ok)
        value = trimmed->mean();
    trimmed->release();
    return ok;
}

void release(SampleStatistics* s)
{
    if (s)
        s->release();
}

int measure(bool rows, int lines, bool useTransformation, const OUTPUTS& out, double first, double last,
            const CONTOUR* contour)
{
    DISTORTION_MAP* transform = useTransformation ? GetCurrentPhotoTransform() : nullptr;
    const bool scaled = contour && contour->basis();
    const double scale = scaled ? ContourScale(contour) : 0;
    SampleStatistics* lows = makeStored();
    SampleStatistics* highs = makeStored();
    SampleStatistics* sizes = makeStored();
    std::vector<DEVORU2> midpoints;
    const PIXEL_CONTOUR view = contour ? contour->view() : PIXEL_CONTOUR{};
    const int count = ContourLineCount(lines, first, last);
    for (int k = 0; contour && k < count; ++k) {
        const double at = ContourLineAt(k, count, first, last);
        const int index = static_cast<int>(at);
        double low = 0, high = 0;
        if (!(rows ? ContourRowRange(low, high, &view, index) : ContourColumnRange(low, high, &view, index)))
            continue;
        if (transform) {
            double x1 = low, y1 = at, x2 = high, y2 = at;
            if (!rows) {
                x1 = x2 = at;
                y1 = low;
                y2 = high;
            }
            TransformPhotoPoint(transform, x1, y1);
            TransformPhotoPoint(transform, x2, y2);
            low = rows ? x1 : y1;
            high = rows ? x2 : y2;
        }
        if (lows)
            lows->add(low);
        if (highs)
            highs->add(high);
        if (sizes)
            sizes->add(high - low);
        midpoints.emplace_back((low + high) / 2, static_cast<double>(index));
    }
    double low = 0, high = 0, size = 0;
    const bool lowKnown = trimmedMean(lows, low);
    const bool highKnown = trimmedMean(highs, high);
    const bool sized = trimmedMean(sizes, size);
    out.low.set(lowKnown, low - kCentre);
    out.high.set(highKnown, high - kCentre);
    out.size.set(sized, size);
    out.sizeMM.set(sized && scaled, size * scale);
    release(lows);
    release(highs);
    release(sizes);

    bool angled = false;
    double angle = 0;
    if (midpoints.size() >= 2) {
        std::vector<double> weights(midpoints.size());
        DEVORU2 direction(0, 1), point(0, 0);
        if (LineFit2(weights.data(), direction, point, static_cast<int>(midpoints.size()), midpoints.data())) {
            angle = std::atan2(direction.x, direction.y);
            angled = std::isfinite(angle);
        }
    }
    out.angle.set(angled, angle);
    out.inclined.set(sized && angled, std::cos(angle) * size);
    out.inclinedMM.set(sized && angled && scaled, std::cos(angle) * size * scale);
    return 0;
}

} // namespace

int ContourLineCount(int lines, double first, double last)
{
    if (!std::isfinite(first) || !std::isfinite(last))
        return 0;
    if (lines <= 0) {
        const double span = last - first + 1;
        lines = span >= kMostLines ? kMostLines : RoundToInt(span);
    }
    if (lines <= 1)
        return 1;
    return lines > kMostLines ? kMostLines : lines;
}

double ContourLineAt(int k, int count, double first, double last)
{
    if (count <= 1)
        return (first + last) / 2;
    return first + k * (last - first) / (count - 1);
}

int MeasureContourWidth(int lines, bool useTransformation, bool* leftValid, double* left, bool* rightValid,
                        double* right, bool* widthValid, double* width, bool* widthMMValid, double* widthMM,
                        bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                        bool* inclinedMMValid, double* inclinedMM, double first, double last, const CONTOUR* contour)
{
    const OUTPUTS out{{leftValid, left},         {rightValid, right},         {widthValid, width},
                      {widthMMValid, widthMM},   {angleValid, angle},         {inclinedValid, inclined},
                      {inclinedMMValid, inclinedMM}};
    return measure(true, lines, useTransformation, out, first, last, contour);
}

int MeasureContourHeight(int lines, bool useTransformation, bool* topValid, double* top, bool* bottomValid,
                         double* bottom, bool* heightValid, double* height, bool* heightMMValid, double* heightMM,
                         bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                         bool* inclinedMMValid, double* inclinedMM, double first, double last,
                         const CONTOUR* contour)
{
    const OUTPUTS out{{topValid, top},           {bottomValid, bottom},       {heightValid, height},
                      {heightMMValid, heightMM}, {angleValid, angle},         {inclinedValid, inclined},
                      {inclinedMMValid, inclinedMM}};
    return measure(false, lines, useTransformation, out, first, last, contour);
}

int MeasureContourWidthRel(int lines, bool useTransformation, bool* leftValid, double* left, bool* rightValid,
                           double* right, bool* widthValid, double* width, bool* widthMMValid, double* widthMM,
                           bool* angleValid, double* angle, bool* inclinedValid, double* inclined,
                           bool* inclinedMMValid, double* inclinedMM, double first, double last,
                           const CONTOUR* contour)
{
    return MeasureContourWidth(lines, useTransformation, leftValid, left, rightValid, right, widthValid, width,
                               widthMMValid, widthMM, angleValid, angle, inclinedValid, inclined, inclinedMMValid,
                               inclinedMM, first * kPhotoSize, last * kPhotoSize, contour);
}

int MeasureContourHeightRel(int lines, bool useTransformation, bool* topValid, double* top, bool* bottomValid,
                            double* bottom, bool* heightValid, double* height, bool* heightMMValid,
                            double* heightMM, bool* angleValid, double* angle, bool* inclinedValid,
                            double* inclined, bool* inclinedMMValid, double* inclinedMM, double first,
                            double last, const CONTOUR* contour)
{
    return MeasureContourHeight(lines, useTransformation, topValid, top, bottomValid, bottom, heightValid, height,
                                heightMMValid, heightMM, angleValid, angle, inclinedValid, inclined,
                                inclinedMMValid, inclinedMM, first * kPhotoSize, last * kPhotoSize, contour);
}
