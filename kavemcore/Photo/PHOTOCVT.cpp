/*
 * Runs an ordered list of conversions over a grey image and writes the result back into its own
 * bytes. ConvertPhotoImage finds the pixels and their place in the camera frame, ConvertPixels
 * feeds each enabled entry the output of the one before, and ConvertStage turns a kind into a
 * per-pixel rule or a whole-image routine. The rules read through At, which hides whether the
 * input is bytes or integers. Values between stages are not clamped, so a later stage can meet
 * negative numbers or numbers above 255. Input and output must be separate buffers, because rules
 * still read neighbours of pixels already written.
 */
#include "Photo/PHOTOCVT.h"

#include "Geometry/DistortionMap.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/RegionLabels.h"
#include "glue_vc/Numbers.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoImage.h"
#include "Photo/RegionGrowing.h"
#include "Photo/FourierFilters.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The nine weights add up to 16 and the scale is 1/16, so with these defaults a flat area keeps
// its level.
int32_t UserConversionKernel[9] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
double UserConversionScale = 0.0625;
// Matters only when "Mono" follows another stage; as the first enabled entry it gets bytes and
// copies them.
int32_t MonoConversionThreshold = 150;

namespace {


// Does no range check: the caller's box must keep x and y inside the stage. Rows are found with
// the stage's own width, which therefore has to be the real row length of the input.
int32_t At(const CONVERSION_STAGE& s, int x, int y)
{
    const size_t i = static_cast<size_t>(y) * s.width + x;
    return s.isInteger ? static_cast<const int32_t*>(s.input)[i] : static_cast<const unsigned char*>(s.input)[i];
}

int32_t Neighbours8(const CONVERSION_STAGE& s, int x, int y)
{
    return At(s, x - 1, y - 1) + At(s, x, y - 1) + At(s, x + 1, y - 1) + At(s, x - 1, y) + At(s, x + 1, y) +
           At(s, x - 1, y + 1) + At(s, x, y + 1) + At(s, x + 1, y + 1);
}

int32_t Cross4(const CONVERSION_STAGE& s, int x, int y)
{
    return At(s, x, y - 1) + At(s, x, y + 1) + At(s, x + 1, y) + At(s, x - 1, y);
}

int32_t Copy(const CONVERSION_STAGE& s, int x, int y)
{
    return At(s, x, y);
}

// The centre counts too, so 5 is a majority of the nine pixels. Any non-zero value is lit, a 1 as
// much as a 255.
int32_t Life(const CONVERSION_STAGE& s, int x, int y)
{
    int lit = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            lit += At(s, x + dx, y + dy) != 0;
    return lit >= 5 ? 128 : 0;
}

// Adds the absolute horizontal and vertical differences instead of taking a root. With 0 in the
// left column and 100 in the centre and right ones, gx is -200 - 100 - 100 = -400 and gy is 0,
// giving 400.
int32_t Sobel3(const CONVERSION_STAGE& s, int x, int y)
{
    const int32_t nw = At(s, x - 1, y - 1), n = At(s, x, y - 1), ne = At(s, x + 1, y - 1);
    const int32_t w = At(s, x - 1, y), e = At(s, x + 1, y);
    const int32_t sw = At(s, x - 1, y + 1), so = At(s, x, y + 1), se = At(s, x + 1, y + 1);
    const int32_t gx = 2 * (w - e) + nw + sw - ne - se;
    const int32_t gy = 2 * (n - so) + nw + ne - sw - se;
    return std::abs(gx) + std::abs(gy);
}

// A kernel of rows x cols centred on the pixel, and its transpose.
template <int R, int C>
int32_t KernelPair(const CONVERSION_STAGE& s, int x, int y, const int (&k)[R][C])
{
    // The second sum swaps the roles of r and c, so a 5 x 3 kernel reaches two pixels both
    // vertically and horizontally. Its rules therefore need the box that leaves a border of two.
    int32_t a = 0, b = 0;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            a += k[r][c] * At(s, x + c - C / 2, y + r - R / 2);
            b += k[r][c] * At(s, x + r - R / 2, y + c - C / 2);
        }
    return std::abs(a) + std::abs(b);
}

// The weights of each of these kernels cancel to 0, so a flat area gives 0. For rows of 0 above
// and 100 below the pixel, this one gives 7 * 100 = 700 and its transpose 0.
constexpr int kSobel5[5][3] = {{1, 1, 1}, {1, 2, 1}, {0, 0, 0}, {-1, -2, -1}, {-1, -1, -1}};
constexpr int kSobel5B[5][5] = {
    {0, 1, 2, 1, 0}, {1, 2, 3, 2, 1}, {0, 0, 0, 0, 0}, {-1, -2, -3, -2, -1}, {0, -1, -2, -1, 0}};

int32_t Sobel5(const CONVERSION_STAGE& s, int x, int y)
{
    return KernelPair(s, x, y, kSobel5);
}

int32_t Sobel5B(const CONVERSION_STAGE& s, int x, int y)
{
    return KernelPair(s, x, y, kSobel5B);
}

// The weights add up to 1, so flat areas keep their level while differences grow: a 110 among 100s
// becomes 550 - 400 = 150. Hff2 and Hff6 keep the same sum with all eight neighbours.
int32_t Hff1(const CONVERSION_STAGE& s, int x, int y)
{
    return 5 * At(s, x, y) - Cross4(s, x, y);
}

int32_t Hff2(const CONVERSION_STAGE& s, int x, int y)
{
    return 9 * At(s, x, y) - Neighbours8(s, x, y);
}

int32_t Hff6(const CONVERSION_STAGE& s, int x, int y)
{
    return 17 * At(s, x, y) - 2 * Neighbours8(s, x, y);
}

// The weights add up to 0, as in the two Laplacians below, so only deviations remain: a 110 among
// 100s gives 440 - 400 = 40, and a 90 gives -40. The sign is kept for the next stage.
int32_t Laplace1(const CONVERSION_STAGE& s, int x, int y)
{
    return 4 * At(s, x, y) - Cross4(s, x, y);
}

int32_t Laplace2(const CONVERSION_STAGE& s, int x, int y)
{
    return 8 * At(s, x, y) - Neighbours8(s, x, y);
}

// Side neighbours weigh 2 and diagonal ones 1, which balances the centre: 4 * 2 + 4 * 1 = 12.
int32_t Laplace6(const CONVERSION_STAGE& s, int x, int y)
{
    const int32_t cross = Cross4(s, x, y);
    const int32_t diagonal = Neighbours8(s, x, y) - cross;
    return 12 * At(s, x, y) - 2 * cross - diagonal;
}

// Sums in floating point and rounds once at the end, so small scales lose nothing on the way. With
// the default kernel a lone 160 among zeros becomes 4 * 160 * 0.0625 = 40.
int32_t User(const CONVERSION_STAGE& s, int x, int y)
{
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += static_cast<double>(UserConversionKernel[3 * r + c]) * At(s, x + c - 1, y + r - 1);
    return RoundNearest(UserConversionScale * sum);
}

// The input at (x', y') sampled bilinearly; 0 where the four pixels are
// not all inside.
int32_t Bilinear(const CONVERSION_STAGE& s, double px, double py)
{
    const double fx0 = std::floor(px), fy0 = std::floor(py);
    // The limit is size - 2 because the pixel to the right and the one below are read too: at
    // width 512, 510.9 is sampled but 511.0 gives 0. The negated test also catches NaN, and it
    // comes before the casts because converting an out-of-range double to int is undefined.
    if (!(fx0 >= 0 && fy0 >= 0 && fx0 <= s.width - 2 && fy0 <= s.height - 2))
        return 0;
    const int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
    const double fx = px - ix, fy = py - iy;
    const double v = fx * ((1 - fy) * At(s, ix + 1, iy) + fy * At(s, ix + 1, iy + 1)) +
                     (1 - fx) * ((1 - fy) * At(s, ix, iy) + fy * At(s, ix, iy + 1));
    return RoundNearest(v);
}

// Works backwards from the output pixel, so each one gets a value and no holes appear. The
// transformation works in camera frame coordinates, hence the origin is added before the call and
// taken off after it. The stage must have a transformation; ConvertStage picks Copy when there is
// none.
int32_t Untransformed(const CONVERSION_STAGE& s, int x, int y)
{
    double px, py;
    s.transform->unmap(x + s.originX, y + s.originY, &px, &py);
    return Bilinear(s, px - s.originX, py - s.originY);
}

int32_t Transformed(const CONVERSION_STAGE& s, int x, int y)
{
    double px, py;
    s.transform->map(x + s.originX, y + s.originY, &px, &py);
    return Bilinear(s, px - s.originX, py - s.originY);
}

// "Mono": byte input is copied; integer input above the mono threshold is
// labelled by connected component, and each pixel shows its class: 0
// unset, 64 in a small component, 128 in the first kept one, 255 in the
// others.
void ApplyMono(int32_t* output, const CONVERSION_STAGE& s, int width, int height)
{
    if (!s.isInteger) {
        ForEachBoxPixel(output, {0, 0, width - 1, height - 1}, width, Copy, s);
        return;
    }
    COLOR_GRADIENT_MAP map(static_cast<const int32_t*>(s.input), width, height, 0, 0, width - 1, height - 1,
                           MonoConversionThreshold);
    map.label();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int c = map.at(x, y);
            // Classes from 3 upwards share 255, so the kept components after the first cannot be
            // told apart in the output.
            output[static_cast<size_t>(y) * width + x] = c <= 0 ? 0 : c == 1 ? 64 : c == 2 ? 128 : 255;
        }
}

// "Segmentation": every pixel of a segment takes the segment's value
// rounded; pixels outside the level range 0 .. 1255 become 0.
void FillStageSegments(int32_t* output, const CONVERSION_STAGE& s, int width, int height)
{
    // The segment callback writes only the pixels it is handed, so the rest must be cleared first;
    // the buffer may still hold an earlier stage's values.
    std::fill(output, output + static_cast<size_t>(width) * height, 0);
    // The callbacks capture nothing and receive this record through their data pointer. It lives
    // on the stack, so it is valid only during the SegmentImage call.
    struct TARGET {
        const CONVERSION_STAGE* stage;
        int32_t* output;
        int width;
    } target{&s, output, width};
    const REGION_GROWING_PARAMETERS parameters{SegmentationDelta, 0, 1255, SegmentationKoef};
    SegmentImage(
        {0, 0, width - 1, height - 1},
        [](void* data, int x, int y) { return static_cast<int>(At(*static_cast<TARGET*>(data)->stage, x, y)); },
        [](void* data, const int* xs, const int* ys, int count, double mean, int) {
            const auto* t = static_cast<TARGET*>(data);
            const int32_t value = RoundNearest(mean);
            for (int i = 0; i < count; ++i)
                t->output[static_cast<size_t>(ys[i]) * t->width + xs[i]] = value;
        },
        &target, parameters);
}

// The frequency-domain kinds: "Mono" of the input everywhere, then a square
// of side f (the largest power of two that the first frame, grown by one
// pixel each way, holds) mirrored into a 2f x 2f complex block, transformed
// and taken back as the real parts.
void FrequencyDomain(int32_t* output, const CONVERSION_STAGE& s, int kind, int width, int height)
{
    // Fills the whole output first, since the transform below replaces only the square; with no
    // usable square this picture is the result.
    ApplyMono(output, s, width, height);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetFrame1Pixels(&left, &top, &right, &bottom);
    // The square starts a pixel before the frame, but never outside the
    // image, and ends inside it.
    const int x0 = std::max(left - 1, 0), y0 = std::max(top - 1, 0);
    // The frame's right and bottom are used as margins from the far edges. At width 512 with
    // margins of 100 on both sides the frame term is 314, which gives a side of 256 if the height
    // allows it. The last two terms matter when the start was held at 0.
    const int f = LargestPowerOfTwo(
        std::min({width - left - right + 2, height - top - bottom + 2, width - x0, height - y0}));
    if (f < 1)
        return;
    const int n = 2 * f;
    std::vector<COMPLEX_VALUE> input(static_cast<size_t>(n) * n), result(static_cast<size_t>(n) * n);
    const COMPLEX_GRID in{input.data(), 0, 0, n}, out{result.data(), 0, 0, n};
    // Each sample goes to four mirrored places: with f = 4 and n = 8, column 1 also fills column
    // 6. A discrete transform treats the block as periodic, and mirroring makes opposite edges
    // meet without a jump.
    for (int i = 0; i < f; ++i)
        for (int j = 0; j < f; ++j) {
            const COMPLEX_VALUE v{static_cast<double>(At(s, x0 + j, y0 + i)), 0.0};
            in.at(i, j) = in.at(i, n - 1 - j) = in.at(n - 1 - i, j) = in.at(n - 1 - i, n - 1 - j) = v;
        }
    GetPrintFunction()("Преобразование в комплексные числа %ix%i", f, f);
    // The two filters take their settings from the segmentation globals, so changing those for
    // "Segmentation" changes these kinds as well.
    switch (kind) {
    case CONVERT_FOURIER_FILTER: DeconvolveByThreshold(out, in, n, n, SegmentationDelta); break;
    case CONVERT_FOURIER: ForwardDFT(out, in, n, n); break;
    case CONVERT_FOURIER_INVERSE: InverseDFT(out, in, n, n); break;
    default: FilterByFFT(out, in, n, n, SegmentationDelta, SegmentationKoef); break;
    }
    GetPrintFunction()("Преобразование в целые числа");
    // Only the unmirrored quarter is taken back, and imaginary parts are dropped. Values are
    // rounded but not limited to 0 .. 255 here.
    for (int i = 0; i < f; ++i)
        for (int j = 0; j < f; ++j)
            output[static_cast<size_t>(y0 + i) * width + x0 + j] = RoundNearest(out.at(i, j).re);
}

}  // namespace

ViewChannelTable::ViewChannelTable() : options{0, 0}, entries{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}} {}

// ConvertPixels relies on this test: with no enabled entry it would have no result buffer to read.
bool ViewChannelTable::anyEnabled() const
{
    return std::any_of(entries.begin(), entries.end(), [](const VIEW_CHANNEL& e) { return (e.flags & 1) != 0; });
}

// The width is the output's row length, not the box's. A box whose right is below its left, as for
// images too small for a kernel, runs no iterations.
void ForEachBoxPixel(int32_t* output, const PIXEL_BOX& box, int width, PIXEL_RULE rule, const CONVERSION_STAGE& stage)
{
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            output[static_cast<size_t>(y) * width + x] = rule(stage, x, y);
}

void ConvertStage(int32_t* output, const CONVERSION_STAGE& stage, int kind, int width, int height)
{
    if (!output || !stage.input || width <= 0 || height <= 0)
        return;
    // Each box leaves the border its kernel needs: at width 512 the inner ones span columns 1 ..
    // 510 and 2 .. 509. Giving a rule a wider box would make it read outside the input.
    const PIXEL_BOX whole{0, 0, width - 1, height - 1};
    const PIXEL_BOX inner1{1, 1, width - 2, height - 2};
    const PIXEL_BOX inner2{2, 2, width - 3, height - 3};
    switch (kind) {
    case CONVERT_LIFE: ForEachBoxPixel(output, inner1, width, Life, stage); break;
    case CONVERT_SOBEL3: ForEachBoxPixel(output, inner1, width, Sobel3, stage); break;
    case CONVERT_SOBEL5: ForEachBoxPixel(output, inner2, width, Sobel5, stage); break;
    case CONVERT_SOBEL5B: ForEachBoxPixel(output, inner2, width, Sobel5B, stage); break;
    case CONVERT_HFF1: ForEachBoxPixel(output, inner1, width, Hff1, stage); break;
    case CONVERT_HFF2: ForEachBoxPixel(output, inner1, width, Hff2, stage); break;
    case CONVERT_HFF6: ForEachBoxPixel(output, inner1, width, Hff6, stage); break;
    case CONVERT_LAPLACE1: ForEachBoxPixel(output, inner1, width, Laplace1, stage); break;
    case CONVERT_LAPLACE2: ForEachBoxPixel(output, inner1, width, Laplace2, stage); break;
    case CONVERT_LAPLACE6: ForEachBoxPixel(output, inner1, width, Laplace6, stage); break;
    case CONVERT_USER: ForEachBoxPixel(output, inner1, width, User, stage); break;
    case CONVERT_MONO: ApplyMono(output, stage, width, height); break;
    case CONVERT_SEGMENTATION: FillStageSegments(output, stage, width, height); break;
    case CONVERT_FOURIER_FILTER:
    case CONVERT_FOURIER:
    case CONVERT_FOURIER_INVERSE:
    case CONVERT_FAST_FOURIER: FrequencyDomain(output, stage, kind, width, height); break;
    case CONVERT_TRANSFORM:
        ForEachBoxPixel(output, whole, width, stage.transform ? Untransformed : Copy, stage);
        break;
    case CONVERT_COMPENSATION:
        ForEachBoxPixel(output, whole, width, stage.transform ? Transformed : Copy, stage);
        break;
    // An unknown kind passes its input on unchanged, so the rest of the chain still works.
    default: ForEachBoxPixel(output, whole, width, Copy, stage); break;
    }
}

// The input is marked as integers, so "Mono" really thresholds here. The current photo
// transformation is fetched on each call.
void ConvertIntBuffer(int32_t* output, const int32_t* input, int kind, int width, int height, int originX,
                      int originY)
{
    const CONVERSION_STAGE stage{1, input, width, height, GetCurrentPhotoTransform(), originX, originY};
    ConvertStage(output, stage, kind, width, height);
}

namespace {

// The chain over w x h bytes whose top-left corner lies at the origin of the
// camera frame.
void ConvertPixels(unsigned char* pixels, int w, int h, int originX, int originY, const ViewChannelTable& list)
{
    if (!pixels || w <= 0 || h <= 0 || !list.anyEnabled())
        return;
    const size_t count = static_cast<size_t>(w) * h;
    // The second buffer stays empty until a second enabled entry needs it.
    std::vector<int32_t> buffers[2] = {std::vector<int32_t>(count, 0), {}};
    CONVERSION_STAGE stage{0, pixels, w, h, GetCurrentPhotoTransform(), originX, originY};
    int last = -1;
    for (const VIEW_CHANNEL& e : list.entries) {
        if (!(e.flags & 1))
            continue;
        // Alternates between the buffers: the first stage writes 0, the second 1, the third 0
        // again. A stage thus never writes the buffer it reads.
        const int next = last == 0 ? 1 : 0;
        if (buffers[next].empty())
            buffers[next].assign(count, 0);
        ConvertStage(buffers[next].data(), stage, e.kind, w, h);
        // Must follow the call: the first stage reads the photo's bytes, and the later ones read
        // integers.
        stage.isInteger = 1;
        stage.input = buffers[next].data();
        last = next;
    }
    const int32_t* result = buffers[last].data();
    // The photo is overwritten only now, after the last stage. Clamping must precede the cast,
    // which would otherwise keep the low byte and turn 400 into 144 instead of 255.
    for (size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<unsigned char>(std::clamp<int32_t>(result[i], 0, 255));
}

}  // namespace

void ConvertPhotoImage(OBJECT* object, const ViewChannelTable& list)
{
    if (!object)
        return;
    if (object->getType() == PHOTO_TYPE) {
        // The whole camera frame: its corner is the frame's.
        ConvertPixels(static_cast<PHOTO*>(object)->pixels.get(), PHOTO_SIDE, PHOTO_SIDE, 0, 0, list);
        return;
    }
    if (object->getType() != PHOTO_IMAGE_TYPE)
        return;
    auto* image = static_cast<PHOTO_IMAGE*>(object);
    const int w = image->width, h = image->height;
    // The image's centre lies at its offset from the frame's centre, 256. A width of 200 and an
    // offset of 10 put the left edge at 10 + 256 - 100 = 166.
    ConvertPixels(image->getPixels(), w, h, RoundNearest(image->offsetX + 256 - w / 2.0),
                  RoundNearest(image->offsetY + 256 - h / 2.0), list);
}
