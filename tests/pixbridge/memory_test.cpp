// Kit control and memory: aligned rows and buffers, Set, thread counts.
#include "Images.h"

#include <climits>
#include <functional>
#include <string>

namespace {

// Both the image and the signal allocators are held to a 32-byte boundary.
bool aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 32 == 0; }

}  // namespace

// One table drives the same checks over the listed allocators, so a new pixel format needs only a
// row with its size in bytes per pixel.
TEST(Memory, EveryImageFormAlignsRowsWithAStepOfAtLeastTheRow)
{
    struct Form {
        const char* name;
        int pixelBytes;
        // The allocators return different pointer types; wrapping each in a lambda that returns
        // void* gives them one signature to loop over.
        std::function<void*(int, int, int*)> allocate;
    };
    const Form forms[] = {
        {"8u_C1", 1, [](int w, int h, int* s) { return static_cast<void*>(ippiMalloc_8u_C1(w, h, s)); }},
        {"8u_C3", 3, [](int w, int h, int* s) { return static_cast<void*>(ippiMalloc_8u_C3(w, h, s)); }},
        {"16s_C1", 2, [](int w, int h, int* s) { return static_cast<void*>(ippiMalloc_16s_C1(w, h, s)); }},
        {"16u_C1", 2, [](int w, int h, int* s) { return static_cast<void*>(ippiMalloc_16u_C1(w, h, s)); }},
        {"32s_C1", 4, [](int w, int h, int* s) { return static_cast<void*>(ippiMalloc_32s_C1(w, h, s)); }},
        {"32f_C1", 4, [](int w, int h, int* s) { return static_cast<void*>(ippiMalloc_32f_C1(w, h, s)); }},
        {"32f_C3", 12, [](int w, int h, int* s) { return static_cast<void*>(ippiMalloc_32f_C3(w, h, s)); }},
    };
    for (const Form& f : forms) {
        // Width 33 takes even the one-byte format past a single 32-byte unit, so its step must be
        // at least 64, while width 1 shows that a tiny row is padded too.
        for (int w : {1, 7, 33}) {
            int step = -1;
            void* p = f.allocate(w, 3, &step);
            ASSERT_NE(p, nullptr) << f.name;
            EXPECT_TRUE(aligned(p)) << f.name;
            EXPECT_GE(step, w * f.pixelBytes) << f.name;
            EXPECT_EQ(step % 32, 0) << f.name;
            // Every byte of every row is ours to write.
            std::memset(p, 0x3C, size_t(step) * 3);
            // Each block is released before the next is requested, and the same call frees every
            // pixel type.
            ippiFree(p);
        }
        // Besides empty and negative sizes, two cases overflow. INT_MAX one-byte pixels cannot be
        // rounded up to a multiple of 32 within an int, and 70000 x 70000 has a reasonable row but
        // needs at least 4.9e9 bytes in all.
        for (auto [w, h] : {std::pair{0, 4}, std::pair{4, -1}, std::pair{INT_MAX, 2}, std::pair{70000, 70000}}) {
            // Starting from 5 proves that a failed call itself sets the step to zero.
            int step = 5;
            EXPECT_EQ(f.allocate(w, h, &step), nullptr) << f.name << " " << w << " x " << h;
            EXPECT_EQ(step, 0);
        }
    }
    ippiFree(nullptr);
    ippFree(nullptr);
}

TEST(Memory, SignalBuffersAndSet)
{
    Ipp8u* a = ippsMalloc_8u(13);
    Ipp16s* b = ippsMalloc_16s(5);
    Ipp32f* c = ippsMalloc_32f(1);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(aligned(a) && aligned(b) && aligned(c));
    ASSERT_EQ(ippsSet_8u(0xEE, a, 13), ippStsNoErr);
    // The length counts elements, not bytes: 4 fills b[0] to b[3], and the check of b[3] would
    // fail if only four bytes were written.
    ASSERT_EQ(ippsSet_16s(-2, b, 4), ippStsNoErr);
    b[4] = 77;
    EXPECT_EQ(a[12], 0xEE);
    EXPECT_EQ(b[3], -2);
    EXPECT_EQ(b[4], 77);
    EXPECT_EQ(ippsSet_8u(1, a, 0), ippStsSizeErr);
    EXPECT_EQ(ippsSet_16s(1, nullptr, 3), ippStsNullPtrErr);
    EXPECT_EQ(ippsMalloc_8u(0), nullptr);
    EXPECT_EQ(ippsMalloc_32f(-4), nullptr);
    // INT_MAX floats would take about 8.6e9 bytes, so the size has to be refused, not wrapped
    // round to a small allocation.
    EXPECT_EQ(ippsMalloc_32f(INT_MAX), nullptr);
    ippsFree(a);
    ippsFree(b);
    ippsFree(c);
    ippsFree(nullptr);
    EXPECT_EQ(ippStaticInit(), ippStsNoErr);
}

// Runs the same operations with one thread and with eight on shared, read-only inputs, then
// compares the outputs exactly, so splitting the rows must not change any result.
TEST(Threads, OneThreadAndAllThreadsGiveEqualResults)
{
    // Large enough that the heavy loops share the rows out.
    const int w = 301, h = 257;
    Image<Ipp32f> a(w, h), b(w, h, 1, 7);
    Image<Ipp8u> rgb(w, h, 3);
    a.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 1); });
    b.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 2); });
    rgb.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 3); });
    struct Result {
        Image<Ipp32f> sum{w, h}, quotient{w, h};
        Image<Ipp8u> grey{w, h}, cmp{w, h}, mirrored{w, h, 3};
        Ipp32f lo = 0, hi = 0;
    };
    // The thread count is set before any work and stays in force after the lambda returns, so the
    // two runs must follow one another.
    const auto run = [&](int threads) {
        EXPECT_EQ(ippSetNumThreads(threads), ippStsNoErr);
        Result r;
        ippiAdd_32f_C1R(a.data(), a.step, b.data(), b.step, r.sum.data(), r.sum.step, a.roi());
        ippiDiv_32f_C1R(a.data(), a.step, b.data(), b.step, r.quotient.data(), r.quotient.step, a.roi());
        ippiRGBToGray_8u_C3C1R(rgb.data(), rgb.step, r.grey.data(), r.grey.step, a.roi());
        ippiCompare_32f_C1R(a.data(), a.step, b.data(), b.step, r.cmp.data(), r.cmp.step, a.roi(), ippCmpGreater);
        // The mirror works in place, so it gets a copy; mirroring rgb itself would hand the second
        // run an already flipped input.
        r.mirrored = rgb;
        ippiMirror_8u_C3IR(r.mirrored.data(), r.mirrored.step, a.roi(), ippAxsBoth);
        ippiMinMax_32f_C1R(b.data(), b.step, a.roi(), &r.lo, &r.hi);
        return r;
    };
    const Result one = run(1);
    const Result all = run(8);
    ippSetNumThreads(64);
    EXPECT_TRUE(one.sum.samePixels(all.sum));
    // The quotient is compared as raw bytes, because a NaN never equals itself as a float and
    // would fail even when both runs agree.
    EXPECT_EQ(std::memcmp(one.quotient.bytes.data(), all.quotient.bytes.data(), one.quotient.bytes.size()), 0);
    EXPECT_TRUE(one.grey.samePixels(all.grey));
    EXPECT_TRUE(one.cmp.samePixels(all.cmp));
    EXPECT_TRUE(one.mirrored.samePixels(all.mirrored));
    EXPECT_EQ(one.lo, all.lo);
    EXPECT_EQ(one.hi, all.hi);
    EXPECT_EQ(ippSetNumThreads(0), ippStsSizeErr);
    EXPECT_EQ(ippSetNumThreads(-3), ippStsSizeErr);
}

#include "pixbridge/primitives/Filters.h"
#include "pixbridge/primitives/Geometry.h"
#include "pixbridge/primitives/Statistics.h"

// The same one-against-eight comparison for operations that read neighbouring pixels or add up a
// whole image, where a split into rows could show at the seams or in the rounding.
TEST(Threads, FiltersResizeAndStatisticsAgreeAcrossThreadCounts)
{
    const int w = 257, h = 203, m = 3;
    Image<Ipp8u> s8(w + 2 * m, h + 2 * m);
    Image<Ipp32f> sf(w, h);
    s8.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 11); });
    sf.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 12); });
    // The 5 x 5 filters read two pixels beyond the region on each side. Starting at (3, 3) in an
    // image with a margin of 3 keeps those reads inside it.
    const Ipp8u* inner = &s8.at(m, m);
    int gaussBytes = 0, bilBytes = 0;
    ASSERT_EQ(ippiFilterGaussGetBufferSize_32f_C1R({w, h}, 7, &gaussBytes), 0);
    ASSERT_EQ(ippiFilterBilateralGetBufSize_8u_C1R(ippiFilterBilateralGauss, {w, h}, {5, 5}, &bilBytes), 0);
    std::vector<Ipp8u> gaussBuffer(static_cast<size_t>(gaussBytes)), state(static_cast<size_t>(bilBytes));
    auto* bilateral = reinterpret_cast<IppiFilterBilateralSpec*>(state.data());
    // The spec lives in the bytes of state and is prepared once, then used by both runs, so state
    // must outlive them and must not be resized.
    ASSERT_EQ(ippiFilterBilateralInit_8u_C1R(ippiFilterBilateralGauss, {5, 5}, 300.0f, 4.0f, 1, bilateral), 0);
    struct Result {
        Image<Ipp8u> median{w, h}, gauss8{w, h}, bil{w, h}, resized{190, 150};
        Image<Ipp16s> sobel{w, h};
        Image<Ipp32f> gauss{w, h}, cubic{311, 277};
        Ipp64f mean = 0, sd = 0;
    };
    const auto run = [&](int threads) {
        EXPECT_EQ(ippSetNumThreads(threads), 0);
        Result r;
        ippiFilterMedian_8u_C1R(inner, s8.step, r.median.data(), r.median.step, {w, h}, {5, 5}, {2, 2});
        ippiFilterGauss_8u_C1R(inner, s8.step, r.gauss8.data(), r.gauss8.step, {w, h}, ippMskSize5x5);
        ippiFilterBilateral_8u_C1R(inner, s8.step, r.bil.data(), r.bil.step, {w, h}, {5, 5}, bilateral);
        ippiFilterSobelVert_8u16s_C1R(inner, s8.step, r.sobel.data(), r.sobel.step, {w, h}, ippMskSize3x3);
        // This filter makes its own border by replication, which is why sf has no margin. Both
        // runs use one work buffer, which works because they do not overlap.
        ippiFilterGaussBorder_32f_C1R(sf.data(), sf.step, r.gauss.data(), r.gauss.step, {w, h}, 7, 2.0f, ippBorderRepl, 0,
                                      gaussBuffer.data());
        ippiResize_8u_C1R(inner, {w, h}, s8.step, {0, 0, w, h}, r.resized.data(), r.resized.step, r.resized.roi(),
                          190.0 / w, 150.0 / h, IPPI_INTER_LINEAR);
        ippiResize_32f_C1R(sf.data(), sf.roi(), sf.step, {0, 0, w, h}, r.cubic.data(), r.cubic.step, r.cubic.roi(),
                           311.0 / w, 277.0 / h, IPPI_INTER_CUBIC);
        ippiMean_StdDev_32f_C1R(sf.data(), sf.step, sf.roi(), &r.mean, &r.sd);
        return r;
    };
    const Result one = run(1);
    const Result all = run(8);
    ippSetNumThreads(64);
    EXPECT_TRUE(one.median.samePixels(all.median));
    EXPECT_TRUE(one.gauss8.samePixels(all.gauss8));
    EXPECT_TRUE(one.bil.samePixels(all.bil));
    EXPECT_TRUE(one.sobel.samePixels(all.sobel));
    EXPECT_TRUE(one.gauss.samePixels(all.gauss));
    EXPECT_TRUE(one.resized.samePixels(all.resized));
    EXPECT_TRUE(one.cubic.samePixels(all.cubic));
    // Exact equality is a strict demand for doubles: floating-point sums depend on the order of
    // addition, so partial sums must be formed and joined in a way that does not vary with the
    // thread count.
    EXPECT_EQ(one.mean, all.mean);
    EXPECT_EQ(one.sd, all.sd);
}
