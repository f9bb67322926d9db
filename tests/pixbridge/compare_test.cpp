// Logic, comparison, thresholds and extremes against plain loops.
#include "Images.h"

#include <algorithm>
#include <functional>
#include <string>

namespace {

// Both Compare tests loop over this list, so an operator added here is also run through holds,
// which needs a case for it.
constexpr IppCmpOp kOps[] = {ippCmpLess, ippCmpLessEq, ippCmpEq, ippCmpGreaterEq, ippCmpGreater};

// Reference answer for one pair of pixels, which the tests turn into 255 or 0. The final return is
// reached only by a value outside the five cases, and the elements of kOps never get there.
template <class T>
bool holds(T a, T b, IppCmpOp op)
{
    switch (op) {
    case ippCmpLess: return a < b;
    case ippCmpLessEq: return a <= b;
    case ippCmpEq: return a == b;
    case ippCmpGreaterEq: return a >= b;
    case ippCmpGreater: return a > b;
    }
    return false;
}

// Values from a small set so that every operator meets equal pixels.
template <class T>
T few(int x, int y, int c, int seed)
{
    // The remainder picks one of four values: 0, 10, 20, 30 for unsigned types, and -15, -5, 5, 15
    // for signed ones, where float counts as signed. For x = 1, y = 1, c = 0, seed = 0 the sum is
    // 10 and the remainder 2, giving 20 unsigned or 5 signed.
    return T(((x * 7 + y * 3 + c * 5 + seed) % 4) * 10 - (std::is_signed_v<T> ? 15 : 0));
}

}  // namespace

TEST(Logic, BitwiseFormsMatchAndInPlaceEqualsOutOfPlace)
{
    using Binary = IppStatus (*)(const Ipp8u*, int, const Ipp8u*, int, Ipp8u*, int, IppiSize);
    using InPlace = IppStatus (*)(const Ipp8u*, int, Ipp8u*, int, IppiSize);
    // One row ties the two library forms of an operation to the int lambda that predicts them
    // both. The name only labels failures.
    struct Case {
        const char* name;
        Binary binary;
        InPlace inPlace;
        std::function<int(int, int)> ref;
    };
    const Case cases[] = {{"And", ippiAnd_8u_C1R, ippiAnd_8u_C1IR, [](int a, int b) { return a & b; }},
                          {"Or", ippiOr_8u_C1R, ippiOr_8u_C1IR, [](int a, int b) { return a | b; }},
                          {"Xor", ippiXor_8u_C1R, ippiXor_8u_C1IR, [](int a, int b) { return a ^ b; }}};
    for (const Case& c : cases) {
        Image<Ipp8u> a(6, 4), b(6, 4, 1, 2), d(6, 4, 1, 5);
        a.fill([](int x, int y, int ch) { return sample<Ipp8u>(x, y, ch, 1); });
        b.fill([](int x, int y, int ch) { return sample<Ipp8u>(x, y, ch, 2); });
        ASSERT_EQ(c.binary(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi()), ippStsNoErr);
        // The lambda works on promoted ints, but and, or and xor of two values in 0..255 stay in
        // that range, so the result compares with the stored byte without a cast.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(d.at(x, y), c.ref(a.at(x, y), b.at(x, y))) << c.name;
        // The in-place form overwrites its second operand. It has to run after the loop above,
        // which still needs the original pixels of b, and d then serves as the expected result.
        ASSERT_EQ(c.inPlace(a.data(), a.step, b.data(), b.step, a.roi()), ippStsNoErr);
        EXPECT_TRUE(b.samePixels(d)) << c.name;
        EXPECT_TRUE(b.guardsIntact() && d.guardsIntact()) << c.name;
    }
    Image<Ipp8u> a(3, 2), d(3, 2, 1, 1);
    // The largest value is 2 * 100 + 1 = 201, so each pixel fits in a byte.
    a.fill([](int x, int y, int) { return x * 100 + y; });
    ASSERT_EQ(ippiNot_8u_C1R(a.data(), a.step, d.data(), d.step, a.roi()), ippStsNoErr);
    // The complement is taken on an int and gives -202. The cast brings it back to the byte 54,
    // which is 255 - 201.
    EXPECT_EQ(d.at(2, 1), Ipp8u(~201));
    EXPECT_TRUE(d.guardsIntact());
}

TEST(Compare, EveryOperatorGives255Or0)
{
    for (IppCmpOp op : kOps) {
        Image<Ipp32f> a1(5, 4), b1(5, 4, 1, 2);
        Image<Ipp32f> a3(5, 4, 3), b3(5, 4, 3, 1);
        Image<Ipp8u> a8(5, 4, 3), b8(5, 4, 3, 2);
        a1.fill([](int x, int y, int c) { return few<Ipp32f>(x, y, c, 0); });
        b1.fill([](int x, int y, int c) { return few<Ipp32f>(x, y, c, 1); });
        // Channels 0 and 1 equal b3 everywhere, and channel 2 is larger by 1 at odd x. Equality
        // therefore gives 255 at even x and 0 at odd x, and a result taken from the first channel
        // alone would fail.
        a3.fill([](int x, int y, int c) { return few<Ipp32f>(x, y, 0, 0) + (c == 2 ? x % 2 : 0); });
        b3.fill([](int x, int y, int) { return few<Ipp32f>(x, y, 0, 0); });
        a8.fill([](int x, int y, int c) { return few<Ipp8u>(x, y, c, 0); });
        b8.fill([](int x, int y, int c) { return few<Ipp8u>(x, y, c, 2); });
        // The masks have one channel even where the sources have three, because a colour pixel
        // yields a single answer.
        Image<Ipp8u> d1(5, 4, 1, 3), d3(5, 4, 1, 3), d8(5, 4, 1, 3);
        ASSERT_EQ(ippiCompare_32f_C1R(a1.data(), a1.step, b1.data(), b1.step, d1.data(), d1.step, a1.roi(), op), 0);
        ASSERT_EQ(ippiCompare_32f_C3R(a3.data(), a3.step, b3.data(), b3.step, d3.data(), d3.step, a3.roi(), op), 0);
        ASSERT_EQ(ippiCompare_8u_C3R(a8.data(), a8.step, b8.data(), b8.step, d8.data(), d8.step, a8.roi(), op), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(d1.at(x, y), holds(a1.at(x, y), b1.at(x, y), op) ? 255 : 0);
                // A colour pixel passes only if the operator holds in each of its three channels,
                // so both flags start true and one failing channel clears them.
                bool all3 = true, all8 = true;
                for (int c = 0; c < 3; ++c) {
                    all3 = all3 && holds(a3.at(x, y, c), b3.at(x, y, c), op);
                    all8 = all8 && holds(a8.at(x, y, c), b8.at(x, y, c), op);
                }
                EXPECT_EQ(d3.at(x, y), all3 ? 255 : 0) << op;
                EXPECT_EQ(d8.at(x, y), all8 ? 255 : 0) << op;
            }
        EXPECT_TRUE(d1.guardsIntact() && d3.guardsIntact() && d8.guardsIntact());
    }
}

TEST(Compare, ConstantFormsForEveryTypeAndOperator)
{
    for (IppCmpOp op : kOps) {
        Image<Ipp8u> s8(6, 3);
        Image<Ipp16s> s16(6, 3);
        Image<Ipp16u> s16u(6, 3);
        Image<Ipp32f> s32(6, 3);
        // The integer constants used below, 10, 5 and 20, are themselves values that few produces
        // for their types, so the equality cases have pixels to match.
        s8.fill([](int x, int y, int c) { return few<Ipp8u>(x, y, c, 0); });
        s16.fill([](int x, int y, int c) { return few<Ipp16s>(x, y, c, 0); });
        s16u.fill([](int x, int y, int c) { return few<Ipp16u>(x, y, c, 0); });
        s32.fill([](int x, int y, int c) { return few<Ipp32f>(x, y, c, 0); });
        Image<Ipp8u> d[4] = {Image<Ipp8u>(6, 3), Image<Ipp8u>(6, 3), Image<Ipp8u>(6, 3), Image<Ipp8u>(6, 3)};
        ASSERT_EQ(ippiCompareC_8u_C1R(s8.data(), s8.step, 10, d[0].data(), d[0].step, s8.roi(), op), 0);
        // The four sources share one size, so the region of s8 serves for each call, while the
        // steps must come from the image being passed.
        ASSERT_EQ(ippiCompareC_16s_C1R(s16.data(), s16.step, 5, d[1].data(), d[1].step, s8.roi(), op), 0);
        ASSERT_EQ(ippiCompareC_16u_C1R(s16u.data(), s16u.step, 20, d[2].data(), d[2].step, s8.roi(), op), 0);
        ASSERT_EQ(ippiCompareC_32f_C1R(s32.data(), s32.step, 0.0f, d[3].data(), d[3].step, s8.roi(), op), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                // The pixel type is spelled out because the literal is an int, and deduction from
                // two different argument types would not compile.
                EXPECT_EQ(d[0].at(x, y), holds<Ipp8u>(s8.at(x, y), 10, op) ? 255 : 0);
                EXPECT_EQ(d[1].at(x, y), holds<Ipp16s>(s16.at(x, y), 5, op) ? 255 : 0);
                EXPECT_EQ(d[2].at(x, y), holds<Ipp16u>(s16u.at(x, y), 20, op) ? 255 : 0);
                EXPECT_EQ(d[3].at(x, y), holds<Ipp32f>(s32.at(x, y), 0.0f, op) ? 255 : 0);
            }
        for (auto& i : d)
            EXPECT_TRUE(i.guardsIntact());
    }
    // An operator value outside the enumeration must be refused before anything is written, which
    // the 7 left in out shows.
    Ipp8u p = 1, out = 7;
    EXPECT_EQ(ippiCompareC_8u_C1R(&p, 1, 1, &out, 1, {1, 1}, IppCmpOp(9)), ippStsBadArgErr);
    EXPECT_EQ(out, 7);
}

TEST(Threshold, ReplacesAboveAndBelowTheLevels)
{
    Image<Ipp16u> u(5, 3);
    u.fill([](int x, int y, int c) { return sample<Ipp16u>(x, y, c, 5); });
    // The call works in place, so the input has to be copied first for the loop to know what each
    // pixel was.
    const Image<Ipp16u> ub = u;
    ASSERT_EQ(ippiThreshold_GTVal_16u_C1IR(u.data(), u.step, u.roi(), 30000, 7), ippStsNoErr);
    Image<Ipp32f> f(5, 3);
    f.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 5); });
    const Image<Ipp32f> fb = f;
    ASSERT_EQ(ippiThreshold_LTValGTVal_32f_C1IR(f.data(), f.step, f.roi(), -20.0f, -99.0f, 30.0f, 99.0f), ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // The comparison is strict: a pixel of exactly 30000 keeps its value.
            EXPECT_EQ(u.at(x, y), ub.at(x, y) > 30000 ? 7 : ub.at(x, y));
            const Ipp32f v = fb.at(x, y);
            // Values equal to -20 or 30 stay as they are. The order of the two tests does not
            // matter, since no value is both below -20 and above 30.
            EXPECT_EQ(f.at(x, y), v < -20.0f ? -99.0f : v > 30.0f ? 99.0f : v);
        }
    EXPECT_TRUE(u.guardsIntact() && f.guardsIntact());
    // A lower level of 5 above an upper level of 4 is refused.
    EXPECT_EQ(ippiThreshold_LTValGTVal_32f_C1IR(f.data(), f.step, f.roi(), 5.0f, 0.0f, 4.0f, 0.0f), ippStsThresholdErr);
}

TEST(Extremes, MinMaxOfTheRegionOnly)
{
    // The padding holds the guard byte, which would be a new extreme.
    Image<Ipp8u> a(4, 3, 1, 4);
    Image<Ipp16s> b(4, 3, 1, 4);
    Image<Ipp16u> c(4, 3, 1, 4);
    Image<Ipp32f> d(4, 3, 1, 4);
    a.fill([](int x, int y, int) { return 100 + x + y; });
    b.fill([](int x, int y, int) { return -300 + 7 * x * y; });
    c.fill([](int x, int y, int) { return 1000 + 3 * x - y; });
    // Each value is a multiple of a quarter and exact in binary, so the float extremes can be
    // compared with plain equality.
    d.fill([](int x, int y, int) { return Ipp32f(x - 2 * y) / 4; });
    Ipp8u a0;
    Ipp16s b0, b1;
    Ipp16u c0, c1;
    Ipp32f d0, d1, e0, e1;
    ASSERT_EQ(ippiMin_8u_C1R(a.data(), a.step, a.roi(), &a0), 0);
    ASSERT_EQ(ippiMin_16s_C1R(b.data(), b.step, b.roi(), &b0), 0);
    ASSERT_EQ(ippiMax_16s_C1R(b.data(), b.step, b.roi(), &b1), 0);
    ASSERT_EQ(ippiMin_16u_C1R(c.data(), c.step, c.roi(), &c0), 0);
    ASSERT_EQ(ippiMax_16u_C1R(c.data(), c.step, c.roi(), &c1), 0);
    ASSERT_EQ(ippiMin_32f_C1R(d.data(), d.step, d.roi(), &d0), 0);
    ASSERT_EQ(ippiMax_32f_C1R(d.data(), d.step, d.roi(), &d1), 0);
    ASSERT_EQ(ippiMinMax_32f_C1R(d.data(), d.step, d.roi(), &e0, &e1), 0);
    EXPECT_EQ(a0, 100);
    EXPECT_EQ(b0, -300);
    // The maximum sits in the last corner, x = 3 and y = 2, giving -258. The 16u minimum 998 is at
    // x = 0, y = 2 and its maximum 1009 at x = 3, y = 0.
    EXPECT_EQ(b1, -300 + 7 * 3 * 2);
    EXPECT_EQ(c0, 998);
    EXPECT_EQ(c1, 1009);
    EXPECT_EQ(d0, -1.0f);
    EXPECT_EQ(d1, 0.75f);
    EXPECT_EQ(e0, d0);
    EXPECT_EQ(e1, d1);
    // Both outputs of the combined form are required, so a null maximum pointer is an error even
    // with a valid minimum.
    EXPECT_EQ(ippiMinMax_32f_C1R(d.data(), d.step, d.roi(), &e0, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiMin_8u_C1R(a.data(), a.step, {0, 1}, &a0), ippStsSizeErr);

    Image<Ipp8u> m(4, 3, 1, 2);
    m.fill([](int x, int y, int) { return 99 + 2 * x - y; });
    ASSERT_EQ(ippiMaxEvery_8u_C1IR(a.data(), a.step, m.data(), m.step, m.roi()), 0);
    // The destination has been overwritten, so both operands are recomputed from their fill
    // formulas. Either side wins somewhere: at (2, 0) the destination's 103 beats 102, at (0, 0)
    // the source's 100 beats 99, and (1, 0) is a tie at 101.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(m.at(x, y), std::max(100 + x + y, 99 + 2 * x - y));
    EXPECT_TRUE(m.guardsIntact());
}
