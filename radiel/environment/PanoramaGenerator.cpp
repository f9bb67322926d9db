/*
 * Builds a panorama, twice as wide as high, in linear float RGBA by laying light on a black or
 * externally loaded picture. Each kind of light has a generator whose Render draws into the
 * picture it is given, and PanoramaGenerator runs those that the options enable. The external
 * picture comes first because it replaces the target, whereas the bands and discs add to what is
 * there. Previews go through AddPreview, which keeps each layer rendered at the last width and
 * adds it to the new picture. Grayscale and the multiplier work on the finished sum and so come
 * last.
 */
#include "radiel/environment/PanoramaGenerator.h"

#include "platform/System.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/core/Textures.h"
#include "radiel/qvl/Filters.h"
#include "radiel/renderer/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace skydomelib {

namespace {

// The generators' own values of pi, pi/2 and 2 pi, and degrees to radians.
constexpr double kPanoramaPi = 3.1415926535897;
// Slightly below the true pi / 2, so the cosine taken at a pole row in DrawLightDiscs is tiny but
// still positive.
constexpr double kHalfPi = 1.57079632679485;
constexpr double kTwoPi = 6.2831853071794;
constexpr double kDegree = 0.017453292519943295;
constexpr double kEpsilon = 2.220446049250313e-16;

// The drawing code casts rows to float and steps four channels per pixel, so it has to turn away
// any other layout first.
bool isFloatRgba(const qvl::Image& image)
{
    return image.IsValid() && image.type == qvl::Float && image.format == qvl::RGBA;
}

// The disc sizes shared by the grid and the single light: core radius a
// and fall-off t in pixels, and the intensity k / flux ratio. False for a
// radius that gives no disc size.
bool discSizes(IPanoramaOptions& options, int32_t W, double diameter, double k, LightDiscs& discs)
{
    const double R = options.GetPanoramaRadius();
    if (!(R > 0) || !std::isfinite(R)) {
        radiel::Report("panorama lights skipped: the panorama radius must be greater than 0");
        return false;
    }
    const double X = options.GetFocusDistance();
    const double p = options.GetLightSourcePupilSize();
    // Half the pupil size, with a floor that keeps b above zero for a pupil of 0 or less.
    const double b = p > 1e-10 ? p / 2 : 5e-11;
    // The width of the fall-off at distance R for a pupil of half size b focused at X, in effect R
    // * b / X: R = 100, X = 50 and b = 1 give 2. A focus distance of practically 0 would divide by
    // zero and means a sharp edge instead.
    const double s = std::fabs(X) <= kEpsilon ? 0 : ((R + X) - X) * b / X;
    // A soft edge adds light outside the core, so the intensity is lowered by that ratio and the
    // total stays the same.
    discs.intensity = k / LightFluxRatio(diameter / 2, s);
    // a and t use the same scale, W / (pi R), so they keep the proportion of diameter / 2 to s.
    // With W = 3600, R = 100, diameter = 10 and s = 2 they are about 57.3 and 22.9 pixels. A
    // diameter of 0 leaves both at 0, and DrawLightDiscs then draws nothing.
    discs.a = diameter == 0 ? 0 : diameter * (W / kPanoramaPi) / R * 0.5;
    discs.t = diameter == 0 || s == 0 ? 0 : s * (W / kPanoramaPi) / R;
    return true;
}

// Whether a W x W/2 float RGBA picture fits in the machine's memory at
// all (a larger one would only be given address space that clearing it
// cannot fill).
bool fitsInMemory(int32_t width)
{
    // Four floats take 16 bytes per pixel: a width of 8192 needs 8192 * 4096 * 16 bytes, or 512
    // MiB, and passes from 1 GiB of memory up. A reported memory size of 0 lets any width through.
    const int64_t bytes = int64_t(width) * (width / 2) * 16;
    const int64_t memory = platform::physicalMemoryBytes();
    return memory == 0 || bytes <= memory / 2;
}

// A cleared W x W/2 float RGBA picture, or not valid.
void createPanorama(qvl::Image& image, int32_t width)
{
    // Clearing first means that each early return leaves an invalid picture, which is how callers
    // learn of the failure.
    image.Clear();
    if (!fitsInMemory(width))
        return;
    image.Create(width, width / 2, qvl::RGBA, qvl::Float, qvl::TopDown, 1.0);
    if (!image.IsValid())
        return;
    // The generators add to the pixels, so the picture must start at zero. This sets alpha to 0 as
    // well.
    for (int32_t y = 0; y < image.height; ++y)
        std::memset(image.Row(y), 0, size_t(image.GetRowBytes()));
}

// Adds every channel of source to target (same size).
void addImage(const qvl::Image& source, qvl::Image& target)
{
    // A layer that could not be made, or one of another size, is left out without a message.
    if (!source.IsValid() || !target.IsValid() || source.width != target.width || source.height != target.height)
        return;
    for (int32_t y = 0; y < target.height; ++y) {
        const float* in = reinterpret_cast<const float*>(source.Row(y));
        float* out = reinterpret_cast<float*>(target.Row(y));
        for (int64_t i = 0; i < int64_t(target.width) * 4; ++i)
            out[i] += in[i];
    }
}

// The library has no windows: the question is answered Cancel.
bool askRetry(const char* text)
{
    radiel::ShowMessageBox("Error", text);
    return false;
}

// The caller receives one reference and must release it. Null means that there was no memory or
// that the file could not be read; since askRetry answers false, the first failed load ends the
// loop.
qvl::Image* readPanoramaFile(const char* path)
{
    auto* image = new (std::nothrow) qvl::SimpleImage();
    if (!image)
        return nullptr;
    image->AddRef();
    while (!radiel::LoadTextureFile(path, qvl::RGBA, qvl::Float, qvl::TopDown, *image, nullptr, false)) {
        if (!askRetry("Could not read the panorama file.\nIf the file is located on a removable media, please "
                      "reinsert the media and press \"Retry\" button.")) {
            image->Release();
            return nullptr;
        }
    }
    return image;
}

}  // namespace

// Holds a reference on the options for the generator's whole life; the destructor gives it back.
PanoramaPartGenerator::PanoramaPartGenerator(IPanoramaOptions* options) : options_(options) { options_->AddRef(); }

PanoramaPartGenerator::~PanoramaPartGenerator() { options_->Release(); }

void PanoramaPartGenerator::AddPreview(qvl::Image* target, int32_t width)
{
    if (!target)
        return;
    // The layer is kept by width alone: while the width stays the same, a change in the options
    // does not reach a preview already held here.
    if (!preview_ || preview_->width != width) {
        preview_ = new (std::nothrow) qvl::SimpleImage();
        if (!preview_)
            return;
        // Rendered on its own black picture and not on target, so that the layer can be added
        // again to later previews.
        createPanorama(*preview_.get(), width);
        Render(preview_.get(), width);
    }
    addImage(*preview_.get(), *target);
}

// Fills target with the external picture at the requested size, as linear float RGBA with the top
// row first. False leaves target without a picture, which the callers take as a sign to start from
// black or to drop the preview.
bool ExternalPanoramaGenerator::RenderExternalPanorama(qvl::Image& target, int32_t width, int32_t mode)
{
    target.Clear();
    if (!source_ && options_->GetPanoramaPath()) {
        qvl::Image* read = readPanoramaFile(options_->GetPanoramaPath());
        if (!read)
            options_->SetPanoramaPath("");
        // source_ takes its own reference, so the one that came with the read is given back right
        // after.
        source_ = read;
        if (read)
            read->Release();
    }
    if (!source_ || !fitsInMemory(width))
        return false;
    qvl::FilterResize resize(width, width / 2, mode);
    qvl::SimpleImage source(*source_.get());
    // When the picture has to grow, it is converted to float before resizing, so that the new
    // pixels are computed in float. When it shrinks, the conversion waits until after the resize,
    // where there are fewer pixels to convert.
    if (int64_t(source.width) * source.height < int64_t(width) * (width / 2)) {
        source.ConvertFormat(qvl::RGBA);
        if (source.type != qvl::Float) {
            qvl::SimpleImage asFloat;
            radiel::ConvertSampleType(source, asFloat, qvl::Float);
            source.Assign(asFloat);
        }
        source.EnsureRowOrder(qvl::TopDown);
    }
    target.FilterFrom(source, resize);
    // Lets go of the full-size picture as soon as the resized one exists. The next rendering reads
    // the file again.
    source_ = nullptr;
    if (!target.IsValid())
        return false;
    target.EnsureRowOrder(qvl::TopDown);
    if (target.format != qvl::RGBA && !target.ConvertFormat(qvl::RGBA)) {
        target.Clear();
        return false;
    }
    if (target.type != qvl::Float) {
        qvl::SimpleImage copy(target);
        if (!radiel::ConvertSampleType(copy, target, qvl::Float)) {
            target.Clear();
            return false;
        }
    }
    // The gamma is replaced only if the picture says 1.0, and this has to happen before Linearize
    // runs. A picture that states another gamma keeps it.
    if (options_->GetApplyGammaCorrection() && target.GetGamma() == 1.0)
        target.SetGamma(2.2);
    target.Linearize();
    const double c = options_->GetIncreaseLightsCoeffs();
    // Runs after Linearize, so the threshold is compared with linear values. With a threshold of
    // 0.8 and c = 3, a pixel (1, 0.9, 0.8) has a mean of 0.9 and becomes (3, 2.7, 2.4). Alpha is
    // left alone.
    if (std::fabs(c - 1) > 2.220446049250313e-16) {
        const double threshold = options_->GetIncreaseLightThreshold();
        const float cf = float(c);
        for (int32_t y = 0; y < target.height; ++y) {
            float* p = reinterpret_cast<float*>(target.Row(y));
            for (int32_t x = 0; x < target.width; ++x, p += 4)
                if ((p[0] + p[1] + p[2]) / 3 > threshold)
                    for (int i = 0; i < 3; ++i)
                        p[i] *= cf;
        }
    }
    return target.IsValid();
}

void ExternalPanoramaGenerator::AddPreview(qvl::Image* target, int32_t width)
{
    if (!target)
        return;
    if (!preview_ || preview_->width != width) {
        preview_ = new (std::nothrow) qvl::SimpleImage();
        if (!preview_ || !RenderExternalPanorama(*preview_.get(), width, 1)) {
            // Drops the failed picture so that the next call tries again. The target stays
            // untouched, and GeneratePreview then makes a black one.
            preview_ = nullptr;
            return;
        }
    }
    // Assigns where the other generators add, so anything drawn into target earlier would be lost.
    target->Assign(*preview_.get());
}

void ExternalPanoramaGenerator::Render(qvl::Image* target, int32_t width)
{
    if (target)
        RenderExternalPanorama(*target, width, 2);
}

void ApplyMultiplier(qvl::Image& image, float m, bool clamp)
{
    if (!image.IsValid() || image.type != qvl::Float || image.format != qvl::RGBA)
        return;
    for (int32_t y = 0; y < image.height; ++y) {
        float* p = reinterpret_cast<float*>(image.Row(y));
        for (int32_t x = 0; x < image.width; ++x, p += 4)
            for (int i = 0; i < 3; ++i) {
                const float v = p[i] * m;
                // With clamp, results below 0.00001 become exactly 0, and so do negative ones and
                // values that are not numbers, for which the comparison fails. For example 0.00002
                // * 0.4 = 0.000008 gives 0.
                p[i] = clamp && !(v >= 0.00001f) ? 0.0f : v;
            }
    }
}

void ApplyGrayscaleOption(qvl::Image& image, IPanoramaOptions& options)
{
    if (!options.GetGrayscale() || !image.IsValid())
        return;
    // The picture is brought back to the format it had before the filter, because ApplyMultiplier,
    // which runs next, passes over anything but float RGBA.
    const int32_t format = image.format;
    qvl::FilterGrayscale gray;
    image.Filter(gray);
    image.ConvertFormat(format);
}

// The distance on the sphere, in pixels as they measure at the equator, where W pixels make a full
// turn. With W = 3600, two points 100 columns apart are 100 apart in row 900 but only about 50 in
// row 300, at 60 degrees latitude. Columns x and x + W are the same place, so callers need no
// wrapping of their own.
double PanoramaPixelDistance(double x1, double y1, double x2, double y2, int32_t W)
{
    // Equal points return exactly 0; the formula could give a small positive distance through
    // rounding.
    if (x1 == x2 && y1 == y2)
        return 0;
    const double H = W / 2;
    const double u1 = y1 * kPanoramaPi / H - kHalfPi;
    const double u2 = y2 * kPanoramaPi / H - kHalfPi;
    const double v1 = x1 * kTwoPi / W;
    const double v2 = x2 * kTwoPi / W;
    const double c = std::sin(u1) * std::sin(u2) + std::cos(u1) * std::cos(u2) * std::cos(v1) * std::cos(v2) +
                     std::cos(u1) * std::cos(u2) * std::sin(v1) * std::sin(v2);
    // Rounding can take the cosine just past 1 for near points.
    return std::acos(std::clamp(c, -1.0, 1.0)) * W / kTwoPi;
}

// The light of a disc with a full core of radius c and a linear fall-off of width b, divided by
// the light of the core alone. For c = 1 and b = 1 the fall-off adds 4/3 of the core, so the
// result is about 2.33.
double LightFluxRatio(double c, double b)
{
    const double e = c + b;
    // Also catches a b too small to change c in double precision, which would otherwise divide by
    // zero below.
    if (e - c == 0)
        return 1;
    const double plain = kPanoramaPi * c * c;
    return (plain + kTwoPi * (e * (e * e - c * c) / (2 * (e - c)) - (e * e * e - c * c * c) / (3 * (e - c)))) / plain;
}

// Band i reaches from border i up to border i + 1, and the topmost band up to the zenith; nothing
// is painted below border 0. The angles are elevations in radians and have to ascend with the
// index, or a band has no rows.
void PaintHemisphereBands(qvl::Image& target, IPanoramaOptions& options)
{
    if (!isFloatRgba(target))
        return;
    const int32_t H = target.height;
    const int32_t n = options.GetHemisphereBorderCount();
    for (int32_t i = n - 1; i >= 0; --i) {
        const double* c = options.GetHemisphereBorderColor(i);
        // The border colours are raised to 2.2 to become linear like the picture they are added
        // to.
        const double colour[3] = {std::pow(c[0], 2.2), std::pow(c[1], 2.2), std::pow(c[2], 2.2)};
        const double top = i == n - 1 ? kHalfPi : options.GetHemisphereBorderAngle(i + 1);
        const double bottom = options.GetHemisphereBorderAngle(i);
        const double power = options.GetHemisphereBorderCosinePower(i);
        const double multiplier = options.GetHemisphereBorderMultiplier(i);
        const double first = H * (kHalfPi - float(top)) / kPanoramaPi;
        const double last = H * (kHalfPi - float(bottom)) / kPanoramaPi;
        // Neighbouring bands compute their shared border in the same way, so no row is skipped or
        // painted twice. With H = 1800, a band from the horizon to the zenith covers rows 0..899.
        const int32_t from = int32_t(std::clamp(first, 0.0, double(H)));
        const int32_t to = int32_t(std::clamp(last, 0.0, double(H)));
        for (int32_t j = from; j < to; ++j) {
            // Divides by H - 1, so that the first and last rows lie exactly on the poles.
            const double elevation = H > 1 ? kHalfPi - j * kPanoramaPi / (H - 1) : kHalfPi;
            // The base of the power is the sine of the height above or below the horizon, so a
            // band fades from full strength at a pole towards the horizon. A power of 0 gives an
            // even band.
            const float w = std::clamp(std::pow(float(std::cos(kHalfPi - std::fabs(elevation))), float(power)), 0.0f,
                                       1.0f);
            const float add[3] = {float(w * multiplier * colour[0]), float(w * multiplier * colour[1]),
                                  float(w * multiplier * colour[2])};
            float* p = reinterpret_cast<float*>(target.Row(j));
            for (int32_t x = 0; x < target.width; ++x, p += 4)
                for (int k = 0; k < 3; ++k)
                    p[k] += add[k];
        }
    }
}

bool GenerateLightGrid(IPanoramaOptions& options, int32_t W, LightDiscs& grid)
{
    // Starts from an empty grid, so no centres from an earlier call survive a refusal.
    grid = LightDiscs();
    const double dP = options.GetLightSourceIntervalParallel();
    const double dM = options.GetLightSourceIntervalMeridian();
    // An interval of 0 would make the ring step 0 and the loop below endless. The negated form
    // also catches values that are not numbers.
    if (!(dP > 0) || !(dM > 0) || !std::isfinite(dP) || !std::isfinite(dM)) {
        radiel::Report("panorama light grid skipped: both light source intervals must be greater than 0");
        return false;
    }
    if (!discSizes(options, W, options.GetLightSourceDiameter(), options.GetLightSourceColorMultiplier(), grid))
        return false;
    const double R = options.GetPanoramaRadius();
    const double H = W / 2;
    const double e = R * dP * kDegree;
    const double f = R * dM * kDegree;
    // The ring step is twice the meridian interval. An interval of 10 degrees puts rings 10, 30,
    // 50 and 70 degrees from the zenith when only the upper hemisphere is lit.
    const double dTheta = 2 * f / R;
    const double end = (options.GetLightSourceIsLightsInUpperHemisphereOnly() ? kHalfPi : kPanoramaPi) - dTheta / 2;
    // The centre count, known before any is placed, bounds the work.
    const double limit = double(W) * H;
    // Checked before the ring loop, since a tiny step would keep that loop running long before the
    // centre count could stop it.
    if (end / dTheta > limit) {
        radiel::Report("panorama light grid skipped: the intervals give more lights than the panorama has pixels");
        return false;
    }
    struct Ring {
        double y;
        float sx;
        double count;
    };
    std::vector<Ring> rings;
    double count = 0;
    for (double theta = dTheta / 2; theta <= end; theta += dTheta) {
        // The number of lights that fit on the ring, 180 * sin(theta) / dP: 18 at the equator and
        // 9 at 30 degrees from the zenith for an interval of 10. The spacing on the sphere thus
        // stays about even while sx grows towards the poles.
        const float n = float(W / (W * e / (kPanoramaPi * R * std::cos(theta - kHalfPi))));
        const float sx = float(W / n);
        // Centres at sx (i + 1/2) <= W, one more for the rounding of the
        // single-precision sum.
        const double ringCount = n >= 0.5f ? std::floor(double(n) - 0.5) + 2 : 1;
        // With W = 3600 and n = 9, sx is 400 and the centres fall at 200, 600 and so on up to
        // 3400. That makes 9 centres, and ringCount is 10 with the spare one.
        rings.push_back({H * theta / kPanoramaPi, sx, ringCount});
        count += ringCount - 1;
        if (count > limit) {
            radiel::Report("panorama light grid skipped: the intervals give more lights than the panorama has pixels");
            return false;
        }
    }
    grid.centres.reserve(size_t(count) + rings.size());
    for (const Ring& ring : rings) {
        double placed = 0;
        for (float x = ring.sx / 2; x <= float(W) && placed < ring.count; x += ring.sx, ++placed) {
            grid.centres.push_back({double(x), ring.y});
            // Once the step is too small to change a single-precision x, further centres would
            // pile up on one spot.
            if (!(x + ring.sx > x))
                break;
        }
    }
    return true;
}

// Adds each disc to the RGB channels, with full intensity up to distance a and a linear drop to
// zero over the next t pixels. Distances are taken on the sphere, so a disc near a pole comes out
// stretched sideways in the picture. Overlapping discs add up.
void DrawLightDiscs(qvl::Image& target, const LightDiscs& discs, const float colour[3])
{
    if (!isFloatRgba(target))
        return;
    const double a = discs.a;
    const double t = discs.t;
    const double outer = a + t;
    if (!(outer > 0))
        return;
    const int32_t W = target.width;
    const int32_t H = target.height;
    const float core = float(discs.intensity);
    // Adds the disc centred at (cx, cy) over columns [from, to] and rows
    // [top, bottom].
    auto pass = [&](double cx, double cy, int32_t from, int32_t to, int32_t top, int32_t bottom) {
        const double fx = std::floor(cx);
        const double fy = std::floor(cy);
        for (int32_t k = top; k <= bottom; ++k) {
            float* row = reinterpret_cast<float*>(target.Row(k));
            for (int32_t j = from; j <= to; ++j) {
                const double d = PanoramaPixelDistance(fx, fy, j, k, W);
                float factor;
                if (d <= a)
                    factor = core;
                else if (d <= outer)
                    factor = float(discs.intensity * (outer - d) / t);
                else
                    continue;
                float* p = row + size_t(j) * 4;
                for (int c = 0; c < 3; ++c)
                    p[c] += factor * colour[c];
            }
        }
    };
    // Clamps before the cast, because near a pole the bounds can be far outside the range of
    // int32_t.
    auto column = [W](double v) { return int32_t(std::clamp(v, 0.0, double(W - 1))); };
    for (const LightCentre& centre : discs.centres) {
        const double fy = std::floor(centre.y);
        const double reach = std::floor(outer) + 1;
        // The row nearest a pole that the disc can touch. The disc is widest there, so its width
        // bounds all the other rows.
        const double pole = std::clamp(fy >= H / 2 ? fy + reach : fy - reach, 0.0, double(H - 1));
        // Half the width in columns: a radius of 20 needs 40 columns where the cosine is 0.5. At a
        // pole row the value is huge, and the clamping turns it into the whole row.
        const double hw = outer / std::cos(kHalfPi - pole * kPanoramaPi / (H > 1 ? H - 1 : 1));
        // Rows beyond the outer radius from the centre row are never lit.
        const double top = std::max(centre.y - hw, fy - reach);
        const double bottom = std::min(centre.y + hw, fy + reach);
        if (!(bottom >= 0) || !(top <= H - 1) || !(hw >= 0))
            continue;
        const int32_t k0 = int32_t(std::clamp(top, 0.0, double(H - 1)));
        const int32_t k1 = int32_t(std::clamp(bottom, 0.0, double(H - 1)));
        const int32_t j0 = column(centre.x - hw);
        const int32_t j1 = column(centre.x + hw);
        if (centre.x + hw >= 0 && centre.x - hw <= W - 1)
            pass(centre.x, centre.y, j0, j1, k0, k1);
        // The same disc shifted by a turn, over the columns not yet drawn.
        if (centre.x - hw < 0) {
            // The distance is the same for x and x + W, so a column visited twice would be lit
            // twice; from therefore starts after j1. With W = 3600, a centre at 5 and hw = 20, the
            // first pass covers columns 0..25 and this one 3585..3599.
            const double x = centre.x + W;
            const int32_t from = std::max(column(x - hw), centre.x + hw >= 0 ? j1 + 1 : 0);
            pass(x, centre.y, from, column(x + hw), k0, k1);
        } else if (centre.x + hw > W - 1) {
            const double x = centre.x - W;
            const int32_t to = std::min(column(x + hw), centre.x - hw <= W - 1 ? j0 - 1 : W - 1);
            pass(x, centre.y, column(x - hw), to, k0, k1);
        }
    }
}

bool DrawSingleLight(qvl::Image& target, IPanoramaOptionsSingleLight& options)
{
    if (!isFloatRgba(target))
        return false;
    const int32_t W = target.width;
    const int32_t H = target.height;
    LightDiscs light;
    if (!discSizes(options, W, options.GetSingleLightDiameter(), options.GetSingleLightIntensity(), light))
        return false;
    // Azimuth 0 is the left edge and elevation 90 the top row. In a 3600 x 1800 picture, azimuth
    // 90 and elevation 45 give column 900, row 450.
    light.centres.push_back(
        {W * options.GetSingleLightAzimuth() / 360, H * (90 - options.GetSingleLightElevation()) / 180});
    const double* c = options.GetSingleLightColor();
    // The colour is used as it is, without the power of 2.2 that the band colours go through.
    const float colour[3] = {float(c[0]), float(c[1]), float(c[2])};
    DrawLightDiscs(target, light, colour);
    return true;
}

void HemispherePanoramaGenerator::Render(qvl::Image* target, int32_t)
{
    if (target)
        PaintHemisphereBands(*target, *options_);
}

void LightsPanoramaGenerator::Render(qvl::Image* target, int32_t)
{
    if (!target || !isFloatRgba(*target))
        return;
    LightDiscs grid;
    if (!GenerateLightGrid(*options_, target->width, grid))
        return;
    const float white[3] = {1, 1, 1};
    DrawLightDiscs(*target, grid, white);
}

// The source is asked for once, here, so a different source set in the options later is not picked
// up by this generator.
IlluminationPanoramaGenerator::IlluminationPanoramaGenerator(IPanoramaOptions* options)
    : PanoramaPartGenerator(options), source_(options->GetIlluminationSource())
{
}

void IlluminationPanoramaGenerator::Render(qvl::Image* target, int32_t)
{
    if (!target || !isFloatRgba(*target) || !source_)
        return;
    gemrender::TestLight* drawer = source_->GetLighting();
    if (!drawer)
        return;
    gemrender::NonLinTrans3d* transform = source_->GetColourTransform();
    // DrawLighting takes the picture as a table of row pointers into target's own pixels; the
    // table only has to last for the call.
    std::vector<float*> rows(size_t(target->height));
    for (int32_t y = 0; y < target->height; ++y)
        rows[size_t(y)] = reinterpret_cast<float*>(target->Row(y));
    source_->DrawLighting(drawer, rows.data(), target->width, target->height, transform);
}

// The base class keeps the same options object under the general interface; single_ gives access
// to the single light's own settings.
SingleLightPanoramaGenerator::SingleLightPanoramaGenerator(IPanoramaOptionsSingleLight* options)
    : PanoramaPartGenerator(options), single_(options)
{
}

void SingleLightPanoramaGenerator::Render(qvl::Image* target, int32_t)
{
    if (target)
        DrawSingleLight(*target, *single_);
}

PanoramaGenerator::PanoramaGenerator(IPanoramaOptionsSingleLight* options) : options_(options)
{
    options_->AddRef();
    // A generator that cannot be allocated is left null, and its layer is skipped later without an
    // error.
    external_ = new (std::nothrow) ExternalPanoramaGenerator(options);
    lights_ = new (std::nothrow) LightsPanoramaGenerator(options);
    hemisphere_ = new (std::nothrow) HemispherePanoramaGenerator(options);
    illumination_ = new (std::nothrow) IlluminationPanoramaGenerator(options);
    singleLight_ = new (std::nothrow) SingleLightPanoramaGenerator(options);
}

PanoramaGenerator::~PanoramaGenerator() { options_->Release(); }

// Renders at the width set in the options and returns null, after a message, when no picture can
// be made. BeginProgress is matched by an EndProgress on both ways out.
qvl::SmartPtr<qvl::Image> PanoramaGenerator::Generate()
{
    const int32_t w = options_->GetPanoramaWidth();
    qvl::SmartPtr<qvl::Image> image(new (std::nothrow) qvl::SimpleImage());
    IGUI2* gui = radiel::CurrentGUI();
    gui->BeginProgress(0);
    if (image)
        image->Clear();
    if (image && options_->GetExternalHDREnabled() && external_) {
        gui->SetProgress(0, "Preparing external image...");
        external_->Render(image.get(), w);
    }
    // Reached without a picture both when the external one is off and when it failed; either way
    // the panorama starts from black.
    if (image && !image->IsValid()) {
        gui->SetProgress(0.05, "Generating panorama image...");
        createPanorama(*image.get(), w);
    }
    if (!image || !image->IsValid()) {
        gui->EndProgress();
        radiel::ShowMessageBox("Error", "Error generating panorama: could not create image (out of memory?)");
        return qvl::SmartPtr<qvl::Image>();
    }
    gui->SetProgress(0.25, "Generating hemisphere...");
    if (options_->GetHemisphereEnabled() && hemisphere_)
        hemisphere_->Render(image.get(), w);
    gui->SetProgress(0.45, "Generating light sources...");
    if (options_->GetLightSourcesEnabled() && lights_)
        lights_->Render(image.get(), w);
    gui->SetProgress(0.65, "Generating standard lights (this may take a while)...");
    if (options_->GetEnableIlluminationPresets() && illumination_)
        illumination_->Render(image.get(), w);
    gui->SetProgress(0.9, "Generating single light...");
    if (options_->GetSingleLightEnabled() && singleLight_)
        singleLight_->Render(image.get(), w);
    gui->SetProgress(0.95, "Post-processing...");
    ApplyGrayscaleOption(*image.get(), *options_);
    // Unlike the preview, the final picture has its tiny and negative values set to 0.
    ApplyMultiplier(*image.get(), float(options_->GetMultiplyCoeff()), true);
    gui->SetProgress(1, "Done");
    gui->EndProgress();
    return image;
}

// Works like Generate but takes its layers from the previews that the generators keep, so a
// repeated call at the same width mostly adds finished pictures. No progress is shown.
qvl::SmartPtr<qvl::Image> PanoramaGenerator::GeneratePreview(int32_t width)
{
    qvl::SmartPtr<qvl::Image> image(new (std::nothrow) qvl::SimpleImage());
    if (image)
        image->Clear();
    if (image && options_->GetExternalHDREnabled() && external_)
        external_->AddPreview(image.get(), width);
    if (image && !image->IsValid())
        createPanorama(*image.get(), width);
    if (!image || !image->IsValid()) {
        radiel::ShowMessageBox("Error", "Error generating panorama preview: could not create image (out of memory?)");
        // Drops the previous preview too, so a failed call does not leave an outdated picture
        // behind.
        lastPreview_ = nullptr;
        return qvl::SmartPtr<qvl::Image>();
    }
    if (options_->GetHemisphereEnabled() && hemisphere_)
        hemisphere_->AddPreview(image.get(), width);
    if (options_->GetLightSourcesEnabled() && lights_)
        lights_->AddPreview(image.get(), width);
    if (options_->GetSingleLightEnabled() && singleLight_)
        singleLight_->AddPreview(image.get(), width);
    if (options_->GetEnableIlluminationPresets() && illumination_)
        illumination_->AddPreview(image.get(), width);
    // These two steps change the new sum and not the layers kept by the generators, so they start
    // from unscaled light on each call and their options take effect at once.
    ApplyGrayscaleOption(*image.get(), *options_);
    ApplyMultiplier(*image.get(), float(options_->GetMultiplyCoeff()), false);
    // The member and the caller share one picture, so changes the caller makes to it show in
    // lastPreview_ as well.
    lastPreview_ = image;
    return image;
}

}  // namespace skydomelib
