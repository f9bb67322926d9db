// Distance transforms, fast marching, marker labelling and inpainting.
#include "Images.h"

#include "pixbridge/primitives/Labelling.h"
#include "pixbridge/primitives/Segmentation.h"

#include <set>
#include <string>
#include <vector>

TEST(Distance, MasksOfTheNorms)
{
    struct Case {
        int size;
        IppiNorm norm;
        std::vector<int> metrics;
    };
    const Case cases[] = {{3, ippiNormL1, {1, 2}},    {3, ippiNormInf, {1, 1}},    {3, ippiNormL2, {2, 3}},
                          {5, ippiNormL1, {1, 2, 3}}, {5, ippiNormInf, {1, 1, 2}}, {5, ippiNormL2, {4, 6, 9}}};
    for (const Case& c : cases) {
        Ipp32s m[3] = {-1, -1, -1};
        ASSERT_EQ(ippiGetDistanceTransformMask_32s(c.size, c.norm, m), 0);
        EXPECT_EQ(std::vector<int>(m, m + c.size / 2 + 1), c.metrics);
    }
    Ipp32s m[3];
    EXPECT_EQ(ippiGetDistanceTransformMask_32s(4, ippiNormL1, m), ippStsSizeErr);
    EXPECT_EQ(ippiGetDistanceTransformMask_32s(3, ippiNormL1, nullptr), ippStsNullPtrErr);
}

TEST(Distance, ChamferFromTheZeroPixels)
{
    const int w = 9, h = 7;
    Image<Ipp8u> src(w, h);
    src.fill([](int x, int y, int) { return (x == 2 && y == 3) || (x == 8 && y == 0) ? 0 : 255; });
    for (IppiNorm norm : {ippiNormL1, ippiNormInf, ippiNormL2}) {
        Ipp32s metrics[2];
        ASSERT_EQ(ippiGetDistanceTransformMask_32s(3, norm, metrics), 0);
        Image<Ipp16u> d(w, h);
        ASSERT_EQ(ippiDistanceTransform_3x3_8u16u_C1R(src.data(), src.step, d.data(), d.step, src.roi(), metrics), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The cheapest path of orthogonal and diagonal steps to either zero.
                int best = 1 << 30;
                for (auto [zx, zy] : {std::pair{2, 3}, std::pair{8, 0}}) {
                    const int dx = std::abs(x - zx), dy = std::abs(y - zy);
                    const int diag = std::min(dx, dy), straight = std::max(dx, dy) - diag;
                    best = std::min(best, std::min(diag * metrics[1] + straight * metrics[0], (dx + dy) * metrics[0]));
                }
                ASSERT_EQ(d.at(x, y), best) << norm << " at " << x << "," << y;
            }
        EXPECT_TRUE(d.guardsIntact());
    }
    // No zero pixel: everything saturates.
    Image<Ipp8u> none(3, 2);
    none.fill([](int, int, int) { return 1; });
    Image<Ipp16u> d(3, 2);
    Ipp32s metrics[2] = {1, 1};
    ASSERT_EQ(ippiDistanceTransform_3x3_8u16u_C1R(none.data(), none.step, d.data(), d.step, none.roi(), metrics), 0);
    EXPECT_EQ(d.at(2, 1), 65535);
    EXPECT_EQ(ippiDistanceTransform_3x3_8u16u_C1R(none.data(), none.step, d.data(), d.step, none.roi(), nullptr),
              ippStsNullPtrErr);
}

TEST(Distance, FastMarchingFromOneSeed)
{
    const int w = 41, h = 33, sx = 13, sy = 20;
    Image<Ipp8u> src(w, h);
    src.fill([](int x, int y, int) { return x == sx && y == sy ? 0 : 1; });
    int bytes = 0;
    ASSERT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R(src.roi(), &bytes), 0);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    Image<Ipp32f> t(w, h);
    ASSERT_EQ(ippiFastMarching_8u32f_C1R(src.data(), src.step, t.data(), t.step, src.roi(), 0.0f, buffer.data()), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double e = std::hypot(x - sx, y - sy);
            ASSERT_LE(std::fabs(t.at(x, y) - e), 1 + 0.1 * e) << x << "," << y;
            if (x == sx || y == sy) {  // along the axes the front is exact
                ASSERT_NEAR(t.at(x, y), e, 1e-4);
            }
        }
    EXPECT_EQ(t.at(sx, sy), 0.0f);
    EXPECT_TRUE(t.guardsIntact());
    // With a radius the front stops there.
    ASSERT_EQ(ippiFastMarching_8u32f_C1R(src.data(), src.step, t.data(), t.step, src.roi(), 5.0f, buffer.data()), 0);
    EXPECT_NEAR(t.at(sx + 3, sy), 3.0f, 1e-5);
    EXPECT_EQ(t.at(0, 0), 5.0f);
    EXPECT_EQ(t.at(sx + 10, sy), 5.0f);
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(src.data(), src.step, t.data(), t.step, src.roi(), -1.0f, buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(src.data(), src.step, t.data(), t.step, src.roi(), 0.0f, nullptr),
              ippStsNullPtrErr);
}

namespace {

std::vector<Ipp8u> picture8(const std::vector<std::string>& rows)
{
    std::vector<Ipp8u> out;
    for (const std::string& r : rows)
        for (char c : r)
            out.push_back(c == '#' ? 200 : 0);
    return out;
}

}  // namespace

TEST(Labelling, EightBitMarkersWithBothConnectivities)
{
    const std::vector<std::string> rows = {
        "#..##",
        ".#..#",
        "..#..",
        "##..#",
    };
    struct Case {
        IppiNorm norm;
        int minLabel, maxLabel, count;
        std::vector<int> labels;
    };
    const Case cases[] = {
        {ippiNormInf, 1, 254, 3, {1, 0, 0, 2, 2, 0, 1, 0, 0, 2, 0, 0, 1, 0, 0, 1, 1, 0, 0, 3}},
        {ippiNormL1, 10, 254, 6, {10, 0, 0, 11, 11, 0, 12, 0, 0, 11, 0, 0, 13, 0, 0, 14, 14, 0, 0, 15}},
        {ippiNormL1, 10, 12, 6, {10, 0, 0, 11, 11, 0, 12, 0, 0, 11, 0, 0, 12, 0, 0, 12, 12, 0, 0, 12}},
    };
    for (const Case& c : cases) {
        std::vector<Ipp8u> image = picture8(rows);
        int bytes = 0, count = -1;
        ASSERT_EQ(ippiLabelMarkersGetBufferSize_8u_C1R({5, 4}, &bytes), 0);
        std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
        ASSERT_EQ(ippiLabelMarkers_8u_C1IR(image.data(), 5, {5, 4}, c.minLabel, c.maxLabel, c.norm, &count, buffer.data()),
                  0);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(std::vector<int>(image.begin(), image.end()), c.labels);
    }
    std::vector<Ipp8u> image(4, 1), buffer(64);
    int count = 0;
    EXPECT_EQ(ippiLabelMarkers_8u_C1IR(image.data(), 2, {2, 2}, 1, 255, ippiNormInf, &count, buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiLabelMarkers_8u_C1IR(image.data(), 2, {2, 2}, 1, 10, ippiNormL2, &count, buffer.data()), ippStsBadArgErr);
    EXPECT_EQ(ippiLabelMarkers_8u_C1IR(image.data(), 2, {2, 2}, 1, 10, ippiNormL1, &count, nullptr), ippStsNullPtrErr);
}

TEST(Inpaint, FillsAHoleWithinItsBordersRange)
{
    const int w = 16, h = 12;
    Image<Ipp8u> img(w, h), mask(w, h);
    img.fill([](int x, int y, int) { return 60 + 5 * x + 3 * y; });  // a smooth ramp, 60 .. 168
    mask.fill([](int x, int y, int) { return x >= 5 && x < 10 && y >= 4 && y < 8 ? 255 : 0; });
    Image<Ipp8u> damaged = img;
    for (int y = 4; y < 8; ++y)
        for (int x = 5; x < 10; ++x)
            damaged.at(x, y) = 0;  // the hole holds junk
    // The fill order: distances into the hole from its edge.
    Image<Ipp8u> front(w, h);
    front.fill([&](int x, int y, int) { return mask.at(x, y) ? 1 : 0; });
    int bytes = 0;
    ASSERT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R({w, h}, &bytes), 0);
    std::vector<Ipp8u> buffer(static_cast<size_t>(bytes));
    Image<Ipp32f> dist(w, h);
    ASSERT_EQ(ippiFastMarching_8u32f_C1R(front.data(), front.step, dist.data(), dist.step, {w, h}, 0.0f, buffer.data()), 0);
    for (IppiInpaintFlag flag : {IPP_INPAINT_TELEA, IPP_INPAINT_NS}) {
        IppiInpaintState_8u_C1R* state = nullptr;
        ASSERT_EQ(ippiInpaintInitAlloc_8u_C1R(&state, dist.data(), dist.step, mask.data(), mask.step, {w, h}, 3.0f, flag), 0);
        Image<Ipp8u> out(w, h);
        ASSERT_EQ(ippiInpaint_8u_C1R(damaged.data(), damaged.step, out.data(), out.step, {w, h}, state), 0);
        // The border of the hole: the known pixels touching it.
        int lo = 255, hi = 0;
        for (int y = 3; y <= 8; ++y)
            for (int x = 4; x <= 10; ++x)
                if (!mask.at(x, y)) {
                    lo = std::min<int>(lo, img.at(x, y));
                    hi = std::max<int>(hi, img.at(x, y));
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (!mask.at(x, y)) {
                    ASSERT_EQ(out.at(x, y), img.at(x, y));
                    continue;
                }
                ASSERT_GE(out.at(x, y), lo) << flag << " " << x << "," << y;
                ASSERT_LE(out.at(x, y), hi) << flag << " " << x << "," << y;
                // A smooth ramp comes back close to itself.
                ASSERT_NEAR(out.at(x, y), img.at(x, y), 20) << flag;
            }
        EXPECT_TRUE(out.guardsIntact());
        EXPECT_EQ(ippiInpaint_8u_C1R(damaged.data(), damaged.step, out.data(), out.step, {w - 1, h}, state), ippStsSizeErr);
        EXPECT_EQ(ippiInpaintFree_8u_C1R(state), 0);
    }
    IppiInpaintState_8u_C1R* state = nullptr;
    EXPECT_EQ(ippiInpaintInitAlloc_8u_C1R(&state, dist.data(), dist.step, mask.data(), mask.step, {w, h}, 0.5f,
                                          IPP_INPAINT_NS),
              ippStsBadArgErr);
    EXPECT_EQ(ippiInpaintInitAlloc_8u_C1R(&state, dist.data(), dist.step, nullptr, mask.step, {w, h}, 3.0f, IPP_INPAINT_NS),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiInpaintFree_8u_C1R(nullptr), ippStsNullPtrErr);
}
