// Means, sums, histograms and moments of images whose answers are known.
#include "Images.h"

#include "pixbridge/primitives/Statistics.h"

#include <vector>

TEST(Statistics, MeanStdDevSumsAndDotProducts)
{
    Image<Ipp32f> f(5, 4, 1, 3);
    f.fill([](int x, int y, int) { return Ipp32f(x + 5 * y); });  // 0 .. 19
    Ipp64f mean = 0, mean2 = 0, sd = 0;
    ASSERT_EQ(ippiMean_32f_C1R(f.data(), f.step, f.roi(), &mean, ippAlgHintAccurate), 0);
    ASSERT_EQ(ippiMean_StdDev_32f_C1R(f.data(), f.step, f.roi(), &mean2, &sd), 0);
    EXPECT_DOUBLE_EQ(mean, 9.5);
    EXPECT_DOUBLE_EQ(mean2, 9.5);
    EXPECT_NEAR(sd, std::sqrt((20.0 * 20.0 - 1) / 12.0), 1e-12);  // population deviation of 0..19

    Image<Ipp8u> a(6, 3, 1, 2), b(6, 3, 1, 5), rgb(6, 3, 3);
    a.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 1); });
    b.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 2); });
    rgb.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 3); });
    double sa = 0, dot = 0, s3[3] = {};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            sa += a.at(x, y);
            dot += double(a.at(x, y)) * b.at(x, y);
            for (int c = 0; c < 3; ++c)
                s3[c] += rgb.at(x, y, c);
        }
    Ipp64f sum = 0, dp = 0, sums[3] = {};
    ASSERT_EQ(ippiSum_8u_C1R(a.data(), a.step, a.roi(), &sum), 0);
    ASSERT_EQ(ippiDotProd_8u64f_C1R(a.data(), a.step, b.data(), b.step, a.roi(), &dp), 0);
    ASSERT_EQ(ippiSum_8u_C3R(rgb.data(), rgb.step, rgb.roi(), sums), 0);
    EXPECT_EQ(sum, sa);
    EXPECT_EQ(dp, dot);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(sums[c], s3[c]);

    // The masked mean of 16-bit pixels, and of an empty mask.
    Image<Ipp16u> u(4, 2);
    Image<Ipp8u> m(4, 2);
    u.fill([](int x, int y, int) { return 1000 * (x + 1) + y; });
    m.fill([](int x, int, int) { return x % 2; });
    ASSERT_EQ(ippiMean_16u_C1MR(u.data(), u.step, m.data(), m.step, u.roi(), &mean), 0);
    EXPECT_DOUBLE_EQ(mean, (2000 + 4000 + 2001 + 4001) / 4.0);
    m.fill([](int, int, int) { return 0; });
    ASSERT_EQ(ippiMean_16u_C1MR(u.data(), u.step, m.data(), m.step, u.roi(), &mean), 0);
    EXPECT_EQ(mean, 0.0);

    EXPECT_EQ(ippiMean_32f_C1R(f.data(), f.step, f.roi(), nullptr, ippAlgHintNone), ippStsNullPtrErr);
    EXPECT_EQ(ippiSum_8u_C1R(a.data(), a.step, {6, 0}, &sum), ippStsSizeErr);
    EXPECT_EQ(ippiDotProd_8u64f_C1R(a.data(), 5, b.data(), b.step, a.roi(), &dp), ippStsStepErr);
}

TEST(Statistics, HistogramBinsAreHalfOpen)
{
    const Ipp32f v[10] = {-1.0f, 0.0f, 0.5f, 1.0f, 1.999f, 2.0f, 5.0f, 9.99f, 10.0f, NAN};
    const Ipp32f levels[4] = {0.0f, 1.0f, 2.0f, 10.0f};
    Ipp32s hist[3] = {-1, -1, -1};
    ASSERT_EQ(ippiHistogramRange_32f_C1R(v, 40, {10, 1}, hist, levels, 4), 0);
    EXPECT_EQ(hist[0], 2);  // 0, 0.5
    EXPECT_EQ(hist[1], 2);  // 1, 1.999
    EXPECT_EQ(hist[2], 3);  // 2, 5, 9.99
    const Ipp32f flat[3] = {0.0f, 1.0f, 1.0f};
    EXPECT_EQ(ippiHistogramRange_32f_C1R(v, 40, {10, 1}, hist, flat, 3), ippStsHistoNofLevelsErr);
    EXPECT_EQ(ippiHistogramRange_32f_C1R(v, 40, {10, 1}, hist, levels, 1), ippStsHistoNofLevelsErr);
    // The even form's edges: 4 bins over [0, 256).
    Ipp8u px[4] = {0, 63, 64, 255};
    Ipp32s even[4], edges[5];
    ASSERT_EQ(ippiHistogramEven_8u_C1R(px, 4, {4, 1}, even, edges, 5, 0, 256), 0);
    EXPECT_EQ(std::vector<int>(edges, edges + 5), (std::vector<int>{0, 64, 128, 192, 256}));
    EXPECT_EQ(std::vector<int>(even, even + 4), (std::vector<int>{2, 1, 0, 1}));
}

TEST(Statistics, MomentsOfARectangle)
{
    // A w x h rectangle of value v at (x0, y0) in a 20 x 15 region.
    const int w = 6, h = 3, x0 = 4, y0 = 7, v = 2;
    Image<Ipp8u> img(20, 15);
    img.fill([&](int x, int y, int) { return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h ? v : 0; });
    IppiMomentState_64f* state = nullptr;
    ASSERT_EQ(ippiMomentInitAlloc_64f(&state, ippAlgHintAccurate), 0);
    ASSERT_EQ(ippiMoments64f_8u_C1R(img.data(), img.step, img.roi(), state), 0);
    const double area = v * w * h;
    const double cx = x0 + (w - 1) / 2.0, cy = y0 + (h - 1) / 2.0;
    Ipp64f m = 0;
    const auto spatial = [&](int p, int q, IppiPoint offset = {0, 0}) {
        EXPECT_EQ(ippiGetSpatialMoment_64f(state, p, q, 0, offset, &m), 0);
        return m;
    };
    const auto central = [&](int p, int q) {
        EXPECT_EQ(ippiGetCentralMoment_64f(state, p, q, 0, &m), 0);
        return m;
    };
    EXPECT_DOUBLE_EQ(spatial(0, 0), area);
    EXPECT_DOUBLE_EQ(spatial(1, 0) / area, cx);
    EXPECT_DOUBLE_EQ(spatial(0, 1) / area, cy);
    // The offset moves the origin: the centroid moves with it.
    EXPECT_DOUBLE_EQ(spatial(1, 0, {100, -3}) / area, cx + 100);
    EXPECT_DOUBLE_EQ(spatial(0, 1, {100, -3}) / area, cy - 3);
    // Second central moments: v h sum (x - cx)^2 = v h w (w^2 - 1) / 12.
    EXPECT_NEAR(central(2, 0), v * h * w * (w * w - 1) / 12.0, 1e-9);
    EXPECT_NEAR(central(0, 2), v * w * h * (h * h - 1) / 12.0, 1e-9);
    EXPECT_NEAR(central(1, 1), 0.0, 1e-9);
    EXPECT_NEAR(central(1, 0), 0.0, 1e-9);
    EXPECT_NEAR(central(3, 0), 0.0, 1e-6);
    double direct = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            direct += double(x) * x * y * img.at(x, y);
    EXPECT_DOUBLE_EQ(spatial(2, 1), direct);
    EXPECT_EQ(ippiGetSpatialMoment_64f(state, 2, 2, 0, {0, 0}, &m), ippStsSizeErr);
    EXPECT_EQ(ippiGetCentralMoment_64f(state, -1, 0, 0, &m), ippStsSizeErr);
    EXPECT_EQ(ippiGetCentralMoment_64f(state, 1, 0, 1, &m), ippStsBadArgErr);
    EXPECT_EQ(ippiMomentFree_64f(state), 0);
    EXPECT_EQ(ippiMomentFree_64f(nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiMomentInitAlloc_64f(nullptr, ippAlgHintNone), ippStsNullPtrErr);
}
