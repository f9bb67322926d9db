// Forward then inverse wavelet transforms restore the image.
#include "Images.h"

#include "pixbridge/primitives/Wavelets.h"

#include <vector>

namespace {

// A periodic image with a frame of `b` pixels on every side, so that the
// filters read real (wrapped) pixels around the region.
struct Periodic {
    int w, h, b;
    std::vector<Ipp32f> pixels;
    Periodic(int w_, int h_, int b_) : w(w_), h(h_), b(b_), pixels(size_t((w_ + 2 * b_) * (h_ + 2 * b_))) {}
    int step() const { return (w + 2 * b) * int(sizeof(Ipp32f)); }
    Ipp32f* region() { return pixels.data() + b * (w + 2 * b) + b; }
    Ipp32f& at(int x, int y) { return pixels[size_t((y + b) * (w + 2 * b) + x + b)]; }
    // Copies the region into the frame, wrapped.
    void wrap()
    {
        for (int y = -b; y < h + b; ++y)
            for (int x = -b; x < w + b; ++x)
                at(x, y) = at((x + w) % w, (y + h) % h);
    }
};

struct Bank {
    std::vector<Ipp32f> low, high;
    int anchorLow, anchorHigh;
};

void roundTrip(const Bank& analysis, const Bank& synthesis, int w, int h)
{
    const int b = 4;
    Periodic src(2 * w, 2 * h, b);
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            src.at(x, y) = sample<Ipp32f>(x, y, 0, 9);
    src.wrap();
    IppiWTFwdSpec_32f_C1R* fwd = nullptr;
    IppiWTInvSpec_32f_C1R* inv = nullptr;
    ASSERT_EQ(ippiWTFwdInitAlloc_32f_C1R(&fwd, analysis.low.data(), int(analysis.low.size()), analysis.anchorLow,
                                         analysis.high.data(), int(analysis.high.size()), analysis.anchorHigh),
              0);
    ASSERT_EQ(ippiWTInvInitAlloc_32f_C1R(&inv, synthesis.low.data(), int(synthesis.low.size()), synthesis.anchorLow,
                                         synthesis.high.data(), int(synthesis.high.size()), synthesis.anchorHigh),
              0);
    int fb = 0, ib = 0;
    ASSERT_EQ(ippiWTFwdGetBufSize_C1R(fwd, &fb), 0);
    ASSERT_EQ(ippiWTInvGetBufSize_C1R(inv, &ib), 0);
    std::vector<Ipp8u> fbuf(static_cast<size_t>(fb)), ibuf(static_cast<size_t>(ib));
    Periodic parts[4] = {Periodic(w, h, b), Periodic(w, h, b), Periodic(w, h, b), Periodic(w, h, b)};
    ASSERT_EQ(ippiWTFwd_32f_C1R(src.region(), src.step(), parts[0].region(), parts[0].step(), parts[1].region(),
                                parts[1].step(), parts[2].region(), parts[2].step(), parts[3].region(), parts[3].step(),
                                {w, h}, fwd, fbuf.data()),
              0);
    for (Periodic& p : parts)
        p.wrap();
    Image<Ipp32f> out(2 * w, 2 * h);
    ASSERT_EQ(ippiWTInv_32f_C1R(parts[0].region(), parts[0].step(), parts[1].region(), parts[1].step(), parts[2].region(),
                                parts[2].step(), parts[3].region(), parts[3].step(), {w, h}, out.data(), out.step, inv,
                                ibuf.data()),
              0);
    for (int y = 0; y < 2 * h; ++y)
        for (int x = 0; x < 2 * w; ++x)
            ASSERT_NEAR(out.at(x, y), src.at(x, y), 1e-3 * (1 + std::fabs(src.at(x, y)))) << x << "," << y;
    EXPECT_TRUE(out.guardsIntact());
    EXPECT_EQ(ippiWTFwdFree_32f_C1R(fwd), 0);
    EXPECT_EQ(ippiWTInvFree_32f_C1R(inv), 0);
}

}  // namespace

TEST(Wavelets, HaarRoundTripAndItsComponents)
{
    const Bank analysis{{0.5f, 0.5f}, {0.5f, -0.5f}, 1, 1};
    const Bank synthesis{{1.0f, 1.0f}, {-1.0f, 1.0f}, 0, 0};
    roundTrip(analysis, synthesis, 5, 3);
    // One 2 x 2 block: the approximation is its mean, detail X the
    // right-minus-left half difference.
    const Ipp32f block[4] = {1, 3, 5, 11};
    Ipp32f a, dx, dy, dxy;
    IppiWTFwdSpec_32f_C1R* fwd = nullptr;
    ASSERT_EQ(ippiWTFwdInitAlloc_32f_C1R(&fwd, analysis.low.data(), 2, 1, analysis.high.data(), 2, 1), 0);
    Ipp8u buffer[64];
    ASSERT_EQ(ippiWTFwd_32f_C1R(block, 8, &a, 4, &dx, 4, &dy, 4, &dxy, 4, {1, 1}, fwd, buffer), 0);
    EXPECT_FLOAT_EQ(a, 5.0f);
    EXPECT_FLOAT_EQ(dx, (3 - 1 + 11 - 5) / 4.0f);
    EXPECT_FLOAT_EQ(dy, (5 - 1 + 11 - 3) / 4.0f);
    EXPECT_FLOAT_EQ(dxy, (11 - 5 - 3 + 1) / 4.0f);
    EXPECT_EQ(ippiWTFwd_32f_C1R(block, 8, &a, 4, &dx, 4, &dy, 4, &dxy, 4, {1, 1}, fwd, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiWTFwd_32f_C1R(block, 4, &a, 4, &dx, 4, &dy, 4, &dxy, 4, {1, 1}, fwd, buffer), ippStsStepErr);
    EXPECT_EQ(ippiWTFwdFree_32f_C1R(fwd), 0);
}

TEST(Wavelets, BiorthogonalFiveThreeRoundTripWithBorders)
{
    const Bank analysis{{-0.125f, 0.25f, 0.75f, 0.25f, -0.125f}, {-0.5f, 1.0f, -0.5f}, 2, 2};
    const Bank synthesis{{0.5f, 1.0f, 0.5f}, {-0.125f, -0.25f, 0.75f, -0.25f, -0.125f}, 1, 1};
    roundTrip(analysis, synthesis, 6, 4);
}

TEST(Wavelets, BadSpecsAreRefused)
{
    const Ipp32f taps[2] = {1, 1};
    IppiWTFwdSpec_32f_C1R* fwd = nullptr;
    IppiWTInvSpec_32f_C1R* inv = nullptr;
    EXPECT_EQ(ippiWTFwdInitAlloc_32f_C1R(&fwd, taps, 0, 0, taps, 2, 0), ippStsSizeErr);
    EXPECT_EQ(ippiWTFwdInitAlloc_32f_C1R(&fwd, taps, 2, 2, taps, 2, 0), ippStsAnchorErr);
    EXPECT_EQ(ippiWTInvInitAlloc_32f_C1R(&inv, nullptr, 2, 0, taps, 2, 0), ippStsNullPtrErr);
    EXPECT_EQ(ippiWTFwdFree_32f_C1R(nullptr), ippStsNullPtrErr);
    int size = 0;
    EXPECT_EQ(ippiWTInvGetBufSize_C1R(nullptr, &size), ippStsNullPtrErr);
    // A forward state is not an inverse one.
    ASSERT_EQ(ippiWTFwdInitAlloc_32f_C1R(&fwd, taps, 2, 0, taps, 2, 0), 0);
    EXPECT_EQ(ippiWTInvGetBufSize_C1R(reinterpret_cast<IppiWTInvSpec_32f_C1R*>(fwd), &size), ippStsContextMatchErr);
    EXPECT_EQ(ippiWTFwdFree_32f_C1R(fwd), 0);
}
