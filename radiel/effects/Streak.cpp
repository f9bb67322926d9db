/*
 * Computes the diffraction image of an aperture and adds a copy of it at each bright spot of a
 * rendered picture. StreakBase::Init copies the options and subscribes to them; later events
 * refresh the copies and, where the image depends on them, set dirty. Generate then runs the
 * aperture mask through an FFT per wavelength and passes the result to UploadTextures, which
 * scales it and stores it as rectangle textures. Draw reads the picture back, collects spots and
 * replaces the picture with blended quads. Call Init, then Generate, then Draw, the last two with
 * a GL context current; until a texture exists Draw finds no spots.
 */
#include "radiel/effects/Streak.h"

#include "platform/GlxContext.h"
#include "radiel/core/Textures.h"
#include "radiel/qvl/Filters.h"
#include "radiel/renderer/RenderTargets.h"
#include "radiel/renderer/Report.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

namespace radiel {

namespace {

constexpr float kTwoPi = 6.283185307179586f;
constexpr int kCentre = kApertureSize / 2;

// Smallest power of two not below n, the length FFT requires: 512 stays 512, 656 becomes 1024, and
// anything below 2 gives 1.
int nextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Only for RGB Float images, as it steps three floats per column; neither row nor column is
// checked.
float* pixel(const qvl::Image& image, int row, int column)
{
    return reinterpret_cast<float*>(image.Row(row)) + 3 * column;
}

bool makeMask(qvl::Image& image)
{
    image.Create(kApertureSize, kApertureSize, qvl::RGB, qvl::UInt8, qvl::BottomUp, 1.0);
    return image.IsValid() && image.width == kApertureSize && image.height == kApertureSize;
}

void setMaskPixel(qvl::Image& image, int i, int j, bool open)
{
    uint8_t* p = image.Row(i) + 3 * j;
    p[0] = p[1] = p[2] = open ? 255 : 0;
}

// The power spectrum of channel c of pupil (values 0 or 255) for the
// wavelength lambda, centred, into channel c of spectrum.
bool powerSpectrum(const qvl::Image& pupil, int c, double lambda, qvl::SimpleImage& spectrum)
{
    qvl::SimpleImage scaled;
    const qvl::Image* source = &pupil;
    // The pupil is scaled in proportion to the wavelength, 530 being the unscaled reference. From
    // 512 pixels, 680 gives 656 and 460 gives 444.
    if (lambda != 530) {
        const int w = PupilSide(pupil.width, lambda);
        const int h = PupilSide(pupil.height, lambda);
        qvl::FilterResize resize(w, h, qvl::Bilinear);
        resize.Apply(pupil, scaled);
        if (!scaled.IsValid() || scaled.width != w || scaled.height != h)
            return false;
        source = &scaled;
    }
    const int pw = nextPowerOfTwo(source->width);
    const int ph = nextPowerOfTwo(source->height);
    std::vector<float> grid;
    try {
        // The zero fill is part of the result: it pads the pupil up to the power-of-two grid and
        // supplies the imaginary parts. A side of 656 sits in a corner of a 1024 grid, 444 in one
        // of 512.
        grid.assign(size_t(pw) * size_t(ph) * 2, 0.0f);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int y = 0; y < source->height; ++y)
        for (int x = 0; x < source->width; ++x)
            grid[(size_t(y) * size_t(pw) + size_t(x)) * 2] = pixel(*source, y, x)[c] / 255.0f;
    FFT2D(grid.data(), pw, ph);

    spectrum.Create(pw, ph, qvl::RGB, qvl::Float, qvl::BottomUp, 1.0);
    if (!spectrum.IsValid() || spectrum.width != pw || spectrum.height != ph)
        return false;
    const float divisor = float(lambda * lambda);
    // Squared magnitude drops the phase, so the pupil's place in the grid does not matter. Adding
    // half the side modulo the side swaps the halves: on a 512 grid row 0 moves to 256 and row 256
    // to 0.
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float* v = &grid[(size_t(y) * size_t(pw) + size_t(x)) * 2];
            // Frequency zero to the centre.
            const int ty = (y + ph / 2) % ph;
            const int tx = (x + pw / 2) % pw;
            float* out = pixel(spectrum, ty, tx);
            out[0] = out[1] = out[2] = 0.0f;
            out[c] = (v[0] * v[0] + v[1] * v[1]) / divisor;
        }
    return true;
}

}  // namespace

int PupilSide(int side, double lambda) { return int(side * lambda / 530.0); }

// --- FFT ---------------------------------------------------------------------

void FFT(float* data, int n)
{
    // Lengths 0 and 1 are their own transform, and the stage loop below needs at least one pair.
    if (n < 2)
        return;
    // Bit-reversal reordering: j counts in step with i but with its bits mirrored, the carry
    // running from the top bit down. For n = 8, i = 1, 2, 3 meets j = 4, 2, 6. Swapping only when
    // i < j exchanges each pair once; without that test the second visit would undo the first.
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
    }
    // The quotient of logarithms can land just below a whole number, so it is rounded; truncation
    // could lose the last stage.
    const int stages = int(std::lround(std::log(double(n)) / std::log(2.0)));
    // Stage s joins transforms of length half into transforms of length span, in place. For n = 8
    // the spans are 2, 4 and 8.
    for (int s = 1; s <= stages; ++s) {
        const int span = 1 << s;
        const int half = span / 2;
        const double theta = M_PI / half;
        const double rotationRe = std::cos(theta);
        // The negative sine makes this the forward transform.
        const double rotationIm = -std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int k = 0; k < half; ++k) {
            const float fr = float(wr);
            const float fi = float(wi);
            for (int i = k; i < n; i += span) {
                float* a = data + 2 * i;
                float* b = data + 2 * (i + half);
                const float tr = fr * b[0] - fi * b[1];
                const float ti = fr * b[1] + fi * b[0];
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
            // The twiddle factor is turned by one step per k, in double so that rounding builds up
            // slowly. The new real part waits in next because the imaginary part still needs the
            // old one.
            const double next = wr * rotationRe - wi * rotationIm;
            wi = wr * rotationIm + wi * rotationRe;
            wr = next;
        }
    }
}

void FFT2D(float* data, int w, int h)
{
    // FFT wants its pairs side by side, so each column is copied out, transformed and copied back;
    // rows already lie that way and are done in place.
    std::vector<float> column(size_t(h) * 2);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            column[size_t(y) * 2] = data[(size_t(y) * size_t(w) + size_t(x)) * 2];
            column[size_t(y) * 2 + 1] = data[(size_t(y) * size_t(w) + size_t(x)) * 2 + 1];
        }
        FFT(column.data(), h);
        for (int y = 0; y < h; ++y) {
            data[(size_t(y) * size_t(w) + size_t(x)) * 2] = column[size_t(y) * 2];
            data[(size_t(y) * size_t(w) + size_t(x)) * 2 + 1] = column[size_t(y) * 2 + 1];
        }
    }
    for (int y = 0; y < h; ++y)
        FFT(data + size_t(y) * size_t(w) * 2, w);
}

// --- Apertures ---------------------------------------------------------------

bool RoundLensGenerator::Generate(qvl::Image& image, int radius)
{
    if (!makeMask(image))
        return false;
    const float r2 = float(radius) * float(radius);
    for (int i = 0; i < kApertureSize; ++i)
        for (int j = 0; j < kApertureSize; ++j) {
            const float d = float(i - kCentre);
            const float e = float(j - kCentre);
            // The comparison is strict: with radius 100 a pixel 99 columns from the centre is open
            // and one 100 columns away is closed. Radius 0 closes the whole mask.
            setMaskPixel(image, i, j, r2 > d * d + e * e);
        }
    return true;
}

// Works in polar coordinates: for each pixel it finds the sector between two vertices that holds
// its direction, then the distance E from the centre to the polygon's edge that way. The pixel is
// open when it lies nearer than E.
bool PolygonLensGenerator::Generate(qvl::Image& image, int radius)
{
    // Below one sector the search for a pixel's sector has no end.
    if (blades < 1 || !makeMask(image))
        return false;
    // v is the angle of one sector and u the base angle of the triangle formed by the centre and
    // two neighbouring vertices. Six blades give 60 degrees for both.
    const float v = kTwoPi / float(blades);
    const float u = (std::numbers::pi_v<float> - v) / 2;
    const float r = float(radius);
    for (int i = 0; i < kApertureSize; ++i)
        for (int j = 0; j < kApertureSize; ++j) {
            const float d = float(i - kCentre);
            const float e = float(j - kCentre);
            const float rho = std::sqrt(d * d + e * e);
            // The centre has no direction and d / rho would be 0 / 0, so it is simply open,
            // whatever the radius.
            if (rho == 0) {
                setMaskPixel(image, i, j, true);
                continue;
            }
            // The angle runs from increasing rows towards increasing columns. acos covers only
            // half a turn, so the other half is mirrored; straight along increasing rows that
            // yields a full turn, which is folded back to 0.
            float t = e > 0 ? std::acos(d / rho) : kTwoPi - std::acos(d / rho);
            if (t >= kTwoPi)
                t -= kTwoPi;
            // The first k with t <= k v, found from t / v and corrected in
            // the same single-precision products a step-by-step search makes.
            int64_t k = std::max<int64_t>(0, int64_t(std::ceil(t / v)));
            while (k > 0 && t <= float(k - 1) * v)
                --k;
            while (t > float(k) * v)
                ++k;
            // A is the angle at which the sector starts. At t = 0, k is 0 and A is -v, so the
            // pixel counts as the end of the preceding sector, which is the same vertex.
            const float A = float(k) * v - v;
            const float C = std::numbers::pi_v<float> - (t - A) - u;
            // Sine rule in the triangle of centre, vertex and edge point. With six blades and r =
            // 100, the middle of a sector has C = 90 degrees and E = 86.6, while at a vertex E =
            // 100. Two blades make u zero, and C can then be 0 as well; the test avoids 0 / 0.
            const float E = C == 0 ? r : r * std::sin(u) / std::sin(C);
            setMaskPixel(image, i, j, E * E > d * d + e * e);
        }
    return true;
}

// --- Streak image --------------------------------------------------------------

bool StreakGenerator::Generate(const qvl::Image* occluder, int radiusValue, bool eye, int angles, qvl::Image& result,
                               qvl::Image* combined)
{
    radius = radiusValue;
    blades = angles;
    eyeOn = eye;
    // The loops below index the occluder as 512 x 512 pixels of three bytes, so any other layout
    // is refused here.
    if (occluder && (occluder->width != kApertureSize || occluder->height != kApertureSize ||
                     occluder->format != qvl::RGB || occluder->type != qvl::UInt8))
        return false;

    qvl::SimpleImage mask;
    qvl::SmartPtr<LensGenerator> lens(eye ? static_cast<LensGenerator*>(new RoundLensGenerator)
                                          : static_cast<LensGenerator*>(new PolygonLensGenerator));
    // Has an effect on the polygon only; the round lens ignores the blade count.
    lens->SetBlades(angles);
    if (!lens->Generate(mask, radius) || mask.width != kApertureSize || mask.height != kApertureSize)
        return false;

    qvl::SimpleImage pupil;
    pupil.Create(kApertureSize, kApertureSize, qvl::RGB, qvl::Float, qvl::BottomUp, 1.0);
    if (!pupil.IsValid() || pupil.width != kApertureSize)
        return false;
    for (int i = 0; i < kApertureSize; ++i)
        for (int j = 0; j < kApertureSize; ++j)
            for (int c = 0; c < 3; ++c) {
                // The occluder acts as an on/off mask per channel: a sample of 1 lets through as
                // much as 255. The product is therefore 0 or 255, which powerSpectrum divides back
                // to 0 or 1.
                const float open = occluder ? (occluder->Row(i)[3 * j + c] != 0 ? 255.0f : 0.0f) : 255.0f;
                pixel(pupil, i, j)[c] = float(mask.Row(i)[3 * j + c]) * open / 255.0f;
            }

    struct Pass {
        int channel;
        double lambda;
    };
    // Channel and wavelength pairs: green 530, red 680, blue 460. Each spectrum is stored under
    // its channel and is black in the other two.
    const Pass passes[3] = {{1, 530}, {0, 680}, {2, 460}};
    qvl::SimpleImage spectra[3];
    for (const Pass& pass : passes)
        if (!powerSpectrum(pupil, pass.channel, pass.lambda, spectra[pass.channel]))
            return false;

    const int side = PupilSide(kApertureSize, 460);
    qvl::SimpleImage joined;
    joined.Create(side, side, qvl::RGB, qvl::Float, qvl::BottomUp, 1.0);
    if (!joined.IsValid() || joined.width != side)
        return false;
    // The spectra differ in size, 1024 for red and 512 for green and blue, and must share one grid
    // before their channels can be joined. That grid is 444 on a side, the blue pupil's.
    qvl::FilterResize toBlue(side, side, qvl::Bilinear);
    for (int c = 0; c < 3; ++c) {
        qvl::SimpleImage resized;
        toBlue.Apply(spectra[c], resized);
        if (!resized.IsValid() || resized.width != side || resized.height != side)
            return false;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const float value = pixel(resized, y, x)[c];
                // Faint values are cut to 0, so the outer parts of the image add nothing when many
                // copies overlap.
                pixel(joined, y, x)[c] = value < 0.03f ? 0.0f : value;
            }
    }
    if (combined)
        combined->Assign(joined);
    qvl::FilterResize toFull(kApertureSize, kApertureSize, qvl::Bilinear);
    toFull.Apply(joined, result);
    if (!result.IsValid() || result.width != kApertureSize || result.height != kApertureSize)
        return false;
    result.SetGamma(1.0);
    return true;
}

// --- Spots, scaling, blur ------------------------------------------------------

void FindBrightSpots(const float* pixels, int w, int h, int n, float threshold, float exposure,
                     std::vector<StreakSpot>& spots)
{
    spots.clear();
    // Below 1 a block would never move on.
    if (n < 1)
        n = 1;
    // 64-bit steps keep e + N and row * w from overflowing for large blocks or pictures.
    const int64_t N = n;
    std::vector<StreakSpot> pixelSpots;
    // Only whole blocks inside the picture are visited. With h = 10 and N = 4 the starts are 0 and
    // 4 and the last row read is 7.
    for (int64_t e = 0; e < int64_t(h) - N - 1; e += N)
        for (int64_t m = 0; m < int64_t(w) - N - 1; m += N) {
            pixelSpots.clear();
            double sum[3] = {0, 0, 0};
            // Blocks of one pixel never count as clusters, so they always give plain spots.
            bool allBright = n != 1;
            // Maps 0..h to -1..1. Every plain spot of a block is placed at this corner, not at its
            // own pixel.
            const double cornerY = double(e) * 2 / h - 1;
            const double cornerX = double(m) * 2 / w - 1;
            for (int64_t row = e; row < e + N; ++row)
                for (int64_t column = m; column < m + N; ++column) {
                    const float* p = pixels + (row * w + column) * 3;
                    const float v = std::max({p[0], p[1], p[2]}) * exposure;
                    // Written as a negation so that a NaN is rejected as well.
                    if (!(v >= threshold)) {
                        allBright = false;
                        continue;
                    }
                    // The gain is the excess over the threshold, at most 20, so one extreme pixel
                    // cannot swamp the picture. With threshold 1 and exposure 2, a pixel (3, 1,
                    // 0.5) has v = 6 and g = 5 and gives a spot of (15, 5, 2.5).
                    const float g = std::min(v - threshold, 20.0f);
                    if (allBright)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += double(g * p[c]);
                    StreakSpot spot;
                    spot.y = cornerY;
                    spot.x = cornerX;
                    spot.red = double(g * p[0]);
                    spot.green = double(g * p[1]);
                    spot.blue = double(g * p[2]);
                    pixelSpots.push_back(spot);
                }
            // A fully bright block becomes one spot at its middle carrying the summed colour,
            // which saves N * N - 1 quads. A single dim pixel makes the block fall back to its
            // separate spots, and the partial sum is dropped.
            if (allBright) {
                StreakSpot spot;
                spot.y = double(e + N / 2) * 2 / h - 1;
                spot.x = double(m + N / 2) * 2 / w - 1;
                spot.red = sum[0];
                spot.green = sum[1];
                spot.blue = sum[2];
                spot.cluster = 1;
                spots.push_back(spot);
            } else {
                spots.insert(spots.end(), pixelSpots.begin(), pixelSpots.end());
            }
        }
}

bool ScaleStreakImage(qvl::Image& image, double sizeCoefficient, int maxSize)
{
    // The overall factor is half the coefficient. For 0.3, s goes 0.15, 0.3, 0.6 with two
    // halvings, so 512 becomes 256, 128 and finally 76. A coefficient of 1 needs no halving and
    // gives 256.
    double s = sizeCoefficient * 0.5;
    if (!std::isfinite(s) || s <= 0 || image.width < 1 || image.height < 1)
        return false;
    // The sizes the steps will give, checked before any pixel moves.
    double w = image.width;
    double h = image.height;
    int halvings = 0;
    while (s < 0.5) {
        w = std::floor(w * 0.5);
        h = std::floor(h * 0.5);
        s *= 2;
        ++halvings;
    }
    // Compared as doubles, since a huge product would not fit an int. A side that would shrink
    // below one pixel is refused too.
    if (std::floor(w * s) > maxSize || std::floor(h * s) > maxSize || std::floor(w * s) < 1 ||
        std::floor(h * s) < 1)
        return false;
    // Truncates at each step just as the loop above did, so the sizes match those checked. No
    // single resize shrinks by more than 2 to 1.
    for (int i = 0; i < halvings; ++i) {
        qvl::FilterResize half(int(image.width * 0.5), int(image.height * 0.5), qvl::Bilinear);
        half.ApplyInPlace(image);
    }
    qvl::FilterResize last(int(image.width * s), int(image.height * s), qvl::Bilinear);
    last.ApplyInPlace(image);
    return image.IsValid();
}

void BlurStreakImage(const qvl::Image& source, qvl::Image& target, int n)
{
    const int w = source.width;
    const int h = source.height;
    target.Create(w, h, qvl::RGB, qvl::Float, source.rowOrder, source.gamma);
    if (!target.IsValid() || w < 1 || h < 1 || n < 2)
        return;
    // The window reaches b pixels to either side, so it is one wider than an even n. For n = 4 it
    // spans 5 x 5 pixels, and a constant image of 1 comes out as 25 / 16 / 2.75, about 0.57.
    const int64_t b = n / 2;
    const double scale = 1.0 / (double(n) * double(n)) / 2.75;
    // Sums of clamped neighbours along one axis from prefix sums: the part
    // inside plus the edge values repeated for the part outside.
    auto clampedSum = [b](const std::vector<double>& prefix, const double* values, int size, int at) {
        // With b = 2 and at = 0 the window is -2..2: the prefix difference covers 0..2 and
        // values[0] is added twice more, five terms in all. The cost does not depend on b.
        const int64_t lo = at - b;
        const int64_t hi = at + b;
        const int64_t first = std::max<int64_t>(lo, 0);
        const int64_t last = std::min<int64_t>(hi, size - 1);
        double sum = prefix[size_t(last + 1)] - prefix[size_t(first)];
        if (lo < 0)
            sum += double(-lo) * values[0];
        if (hi > size - 1)
            sum += double(hi - (size - 1)) * values[size - 1];
        return sum;
    };
    // The box is separable: rows keeps the horizontal sums, and the second pass sums those down
    // the columns and applies the scale once. prefix[0] stays 0 throughout, and the other entries
    // are rewritten for each line.
    std::vector<double> rows(size_t(w) * size_t(h) * 3);
    std::vector<double> line(size_t(std::max(w, h)));
    std::vector<double> prefix(line.size() + 1);
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                line[size_t(x)] = pixel(source, y, x)[c];
                prefix[size_t(x) + 1] = prefix[size_t(x)] + line[size_t(x)];
            }
            for (int x = 0; x < w; ++x)
                rows[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = clampedSum(prefix, line.data(), w, x);
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                line[size_t(y)] = rows[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)];
                prefix[size_t(y) + 1] = prefix[size_t(y)] + line[size_t(y)];
            }
            for (int y = 0; y < h; ++y)
                pixel(target, y, x)[c] = float(clampedSum(prefix, line.data(), h, y) * scale);
        }
    }
}

// --- StreakBase ----------------------------------------------------------------

StreakBase::~StreakBase() { subscription.Detach(); }

// These values can change without a new streak image. Draw sizes its quads from the new
// coefficient at once, while the texture keeps its resolution until the next upload. options must
// be set.
void StreakBase::readLook()
{
    threshold = float(options->GetThreshold());
    brightnessCoefficient = float(options->GetBrightnessCoefficient());
    sizeCoefficient = float(options->GetSizeCoefficient());
    SetClusterSize(options->GetClusterSize());
}

// These values decide the aperture, so callers set dirty along with reading them.
void StreakBase::readShape()
{
    radius = options->GetRadius();
    numberOfAngles = options->GetNumberOfAngles();
    eyeOn = options->GetEyeOn();
}

void StreakBase::Init(IStreakOptions* streakOptions, bool locate)
{
    // Detached first, so the old options cannot call back while the fields change hands. With null
    // options the object stays unsubscribed and keeps its earlier values.
    subscription.Detach();
    options = streakOptions;
    if (!options)
        return;
    readLook();
    readShape();
    // Only the path for the current mode is fetched, and the other is emptied.
    if (eyeOn) {
        const char* path = options->GetOccluderEyePath(locate);
        eyeOccluderPath = path ? path : "";
        cameraOccluderPath.clear();
    } else {
        const char* path = options->GetOccluderCameraPath(locate);
        cameraOccluderPath = path ? path : "";
        eyeOccluderPath.clear();
    }
    exposure = 1.0f;
    dirty = true;
    subscription.Attach(options.get(), this, &StreakBase::onOptionsEvent);
}

int32_t StreakBase::onOptionsEvent(IEventsContainer*, int32_t events, void*)
{
    if (!options)
        return 0;
    // One call may carry several bits, so each is tested on its own. 0x28 stands for bits 8 and
    // 32, either of which re-reads the shape.
    if (events & 0x28) {
        dirty = true;
        readShape();
    }
    if (events & 4) {
        dirty = true;
        const char* path = options->GetOccluderEyePath(false);
        eyeOccluderPath = path ? path : "";
    }
    if (events & 2) {
        dirty = true;
        const char* path = options->GetOccluderCameraPath(false);
        cameraOccluderPath = path ? path : "";
    }
    if (events & 1) {
        readLook();
        ++rereadCount;
    }
    // The blurred texture is made for one cluster size during the upload, so a new size needs a
    // rebuild.
    if (events & 16) {
        dirty = true;
        SetClusterSize(options->GetClusterSize());
    }
    return 0;
}

bool StreakBase::makeStreakImage(const qvl::Image* occluder, qvl::Image& result)
{
    qvl::SmartPtr<StreakGenerator> generator(new StreakGenerator);
    return generator->Generate(occluder, radius, eyeOn, numberOfAngles, result);
}

// Does nothing unless dirty. A failure returns before dirty is cleared, so the next call tries
// again.
int32_t StreakBase::Generate()
{
    if (!dirty)
        return 0;
    if (!eyeOn && numberOfAngles < 1) {
        // A polygon of no sides: no streak image, so nothing is drawn.
        if (!anglesLogged_)
            Report("the streak's NumberOfAngles is below 1: no streaks are drawn");
        anglesLogged_ = true;
        ReleaseTextures();
        dirty = false;
        return 0;
    }
    anglesLogged_ = false;
    // A reference, because an occluder that cannot be used has its stored path emptied below.
    // Later rebuilds then skip the file until an event or Init sets a path again.
    std::string& path = eyeOn ? eyeOccluderPath : cameraOccluderPath;
    qvl::SimpleImage occluder;
    bool withOccluder = !path.empty() &&
                        LoadTextureFile(path, qvl::RGB, qvl::UInt8, qvl::TopDown, occluder, nullptr, true);
    if (withOccluder) {
        // The generator accepts an occluder of exactly this size and refuses others.
        qvl::FilterResize resize(kApertureSize, kApertureSize, qvl::Bilinear);
        resize.ApplyInPlace(occluder);
        withOccluder = occluder.IsValid() && occluder.format == qvl::RGB && occluder.type == qvl::UInt8;
    }
    if (!withOccluder)
        path.clear();
    qvl::SimpleImage streak;
    if (!makeStreakImage(withOccluder ? &occluder : nullptr, streak))
        return kStreakFail;
    UploadTextures(streak);
    dirty = false;
    return 0;
}

// --- SimpleStreak --------------------------------------------------------------

SimpleStreak::~SimpleStreak()
{
    // Textures belong to a context the owner keeps current while it
    // releases this object; without one there is nothing to delete.
    if ((texture || blurredTexture) && platform::OffscreenGlx::CurrentContext())
        ReleaseTextures();
}

void SimpleStreak::ReleaseTextures()
{
    if (texture)
        glDeleteTextures(1, &texture);
    if (blurredTexture)
        glDeleteTextures(1, &blurredTexture);
    // Zeroed names make a second call harmless and tell Draw that there is nothing to draw with.
    texture = 0;
    blurredTexture = 0;
    textureWidth = 0;
    textureHeight = 0;
}

namespace {

unsigned uploadRectangle(const qvl::Image& image)
{
    // Rows are gathered through Row into one tightly packed block, which the unpack alignment of 1
    // then describes correctly whatever the image's own row layout.
    std::vector<float> pixels(size_t(image.width) * size_t(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        const float* row = reinterpret_cast<const float*>(image.Row(y));
        std::copy(row, row + size_t(image.width) * 3, pixels.begin() + ptrdiff_t(size_t(y) * size_t(image.width) * 3));
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    // A rectangle texture may have any size and is addressed in pixels rather than 0..1, which is
    // why Draw passes the width and height as texture coordinates.
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGB16F_ARB, image.width, image.height, 0, GL_RGB, GL_FLOAT,
                 pixels.data());
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    return name;
}

}  // namespace

void SimpleStreak::UploadTextures(qvl::Image& image)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RECTANGLE_TEXTURE_SIZE_ARB, &maxSize);
    // The old textures go first, so when the new size is refused none remain and Draw shows no
    // streaks. The image passed in is scaled in place.
    ReleaseTextures();
    if (image.format != qvl::RGB || image.type != qvl::Float || !ScaleStreakImage(image, sizeCoefficient, maxSize)) {
        // Halving would never end for a coefficient at or below 0, and a
        // huge one asks for a texture no device has.
        if (!sizeLogged_)
            Report("the streak image cannot be sized for SizeCoefficient " + std::to_string(sizeCoefficient) +
                   ": no streaks are drawn");
        sizeLogged_ = true;
        return;
    }
    sizeLogged_ = false;
    textureWidth = image.width;
    textureHeight = image.height;
    texture = uploadRectangle(image);
    // Below 2 no block can become a cluster, so no blurred copy is needed.
    if (clusterSize >= 2) {
        qvl::SimpleImage blurred;
        BlurStreakImage(image, blurred, clusterSize);
        if (blurred.IsValid())
            blurredTexture = uploadRectangle(blurred);
    }
}

void SimpleStreak::Draw(RenderTargetSet* surface, float exposureValue)
{
    exposure = exposureValue;
    spots.clear();
    if (!surface)
        return;
    const int w = surface->GetWidth();
    const int h = surface->GetHeight();
    if (w < 1 || h < 1)
        return;
    std::vector<float> pixels(size_t(w) * size_t(h) * 3);
    // Has to precede the clear, which wipes the picture being searched.
    surface->ReadPixelsFloat(pixels.data(), 1);
    if (texture)
        FindBrightSpots(pixels.data(), w, h, clusterSize, threshold, exposure, spots);
    // The streaks replace the picture in target 1.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Leaves before the attribute and matrix pushes, so those stay paired with their pops.
    if (spots.empty())
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glViewport(0, 0, w, h);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    // Fixed-function texturing ranks cube maps above rectangles and rectangles above 2D, so with
    // cube maps off the rectangle texture is the one sampled.
    glDisable(GL_TEXTURE_CUBE_MAP);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    PushIdentityMatrices();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Half sizes in device coordinates; the height cancels out, so a quad is 0.75 * 512 *
    // sizeCoefficient pixels on a side, 384 for a coefficient of 1. At h = 768 that makes hy =
    // 0.5.
    const double hy = 0.75 * sizeCoefficient * 512 / h;
    const double hx = 0.75 * sizeCoefficient * 512 / w;
    const float W = float(textureWidth);
    const float H = float(textureHeight);
    const float alpha = brightnessCoefficient * 0.02f;
    for (const StreakSpot& spot : spots) {
        // clusterSize can change before the textures are rebuilt, so a cluster spot falls back to
        // the sharp texture when no blurred one exists.
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, clusterSize >= 2 && spot.cluster && blurredTexture ? blurredTexture
                                                                                                   : texture);
        glColor4f(float(spot.red / 1000), float(spot.green / 1000), float(spot.blue / 1000), alpha);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2d(spot.x - hx, spot.y - hy);
        glTexCoord2f(0, H);
        glVertex2d(spot.x - hx, spot.y + hy);
        glTexCoord2f(W, H);
        glVertex2d(spot.x + hx, spot.y + hy);
        glTexCoord2f(W, 0);
        glVertex2d(spot.x + hx, spot.y - hy);
        glEnd();
    }
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    PopMatrices();
    glPopAttrib();
    glFinish();
}

}  // namespace radiel
