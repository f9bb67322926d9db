// Pixel arithmetic against plain loops written from the kit's definitions.
#include "Images.h"

#include <functional>
#include <string>

namespace arithmetic_test {

namespace {

// Width and height differ, so a form that mixes them up can't go unnoticed.
constexpr int W = 7, H = 5;

// One integer operation with a scale factor: the kit call over (a, b) into
// dst and the exact value of one pixel.
template <class T>
struct ScaledCase {
    std::string name;
    // Every form gets all three images and uses those it needs; an in-place form leaves dst alone.
    std::function<IppStatus(Image<T>& a, Image<T>& b, Image<T>& dst, int scale)> run;
    // Works in double, which holds every sum and product of two 16-bit values exactly. Rounding
    // and saturation are thus left to scaledReference.
    std::function<double(double a, double b)> exact;
    bool inPlace;         // the result lands in b
    bool scaled = true;   // false: the form has no scale factor
};

// Runs each form at three scales and compares every pixel with the exact value after scaling. The
// result is multiplied by 2^-scale: an exact 10 becomes 20 at scale -1, stays 10 at scale 0, and
// at scale 2 gives 2.5, which rounds to 2.
template <class T>
void checkScaled(const std::vector<ScaledCase<T>>& cases)
{
    for (const auto& c : cases)
        for (int scale : {-1, 0, 2}) {
            // The three images have different padding and so different steps. For 16-bit pixels
            // they are 20, 24 and 16 bytes, so a form that walks one image with another's step
            // reads or writes the wrong pixels.
            Image<T> a(W, H), b(W, H, 1, 5), dst(W, H, 1, 1);
            // The two seeds give a and b different contents, so swapped operands show in the forms
            // where order matters.
            a.fill([](int x, int y, int ch) { return sample<T>(x, y, ch, 1); });
            b.fill([](int x, int y, int ch) { return sample<T>(x, y, ch, 2); });
            // In-place forms overwrite b, so the expected values have to be worked out from this
            // copy.
            const Image<T> before = b;
            ASSERT_EQ(c.run(a, b, dst, scale), ippStsNoErr) << c.name;
            const Image<T>& out = c.inPlace ? b : dst;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(out.at(x, y),
                              scaledReference<T>(c.exact(a.at(x, y), before.at(x, y)), c.scaled ? scale : 0))
                        << c.name << " scale " << scale << " at " << x << "," << y << " from " << double(a.at(x, y))
                        << ", " << double(before.at(x, y));
            // A right result is not enough: the bytes between the rows must be untouched too.
            EXPECT_TRUE(out.guardsIntact()) << c.name;
        }
}

}  // namespace

TEST(Arithmetic, ScaledIntegerFormsRoundHalvesToEvenAndSaturate)
{
    // In these lists the first lambda makes the call and the second gives the exact value. Abs has
    // no scale factor, yet it must still saturate: the absolute value of -32768 is 32768, which is
    // held to 32767.
    checkScaled<Ipp16s>({
        {"Add_16s_C1RSfs",
         [](auto& a, auto& b, auto& d, int s) {
             return ippiAdd_16s_C1RSfs(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi(), s);
         },
         [](double a, double b) { return a + b; }, false},
        {"Add_16s_C1IRSfs",
         [](auto& a, auto& b, auto&, int s) { return ippiAdd_16s_C1IRSfs(a.data(), a.step, b.data(), b.step, a.roi(), s); },
         [](double a, double b) { return a + b; }, true},
        {"Sub_16s_C1RSfs (second minus first)",
         [](auto& a, auto& b, auto& d, int s) {
             // a is passed first but is the one taken away: with a = 3 and b = 10 the exact value
             // is 7.
             return ippiSub_16s_C1RSfs(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi(), s);
         },
         [](double a, double b) { return b - a; }, false},
        {"AddC_16s_C1RSfs",
         [](auto&, auto& b, auto& d, int s) {
             // The constant is large enough to leave the range. From -32768 the exact value is
             // -45113, held to -32768 at scale 0 but -11278 at scale 2, because scaling comes
             // before saturation.
             return ippiAddC_16s_C1RSfs(b.data(), b.step, Ipp16s(-12345), d.data(), d.step, b.roi(), s);
         },
         [](double, double b) { return b - 12345; }, false},
        {"MulC_16s_C1IRSfs",
         [](auto&, auto& b, auto&, int s) { return ippiMulC_16s_C1IRSfs(Ipp16s(-3), b.data(), b.step, b.roi(), s); },
         [](double, double b) { return b * -3; }, true},
        {"DivC_16s_C1IRSfs",
         [](auto&, auto& b, auto&, int s) { return ippiDivC_16s_C1IRSfs(Ipp16s(-6), b.data(), b.step, b.roi(), s); },
         [](double, double b) { return b / -6; }, true},
        {"Sqr_16s_C1IRSfs",
         [](auto&, auto& b, auto&, int s) { return ippiSqr_16s_C1IRSfs(b.data(), b.step, b.roi(), s); },
         [](double, double b) { return b * b; }, true},
        {"Abs_16s_C1IR",
         [](auto&, auto& b, auto&, int) { return ippiAbs_16s_C1IR(b.data(), b.step, b.roi()); },
         [](double, double b) { return std::fabs(b); }, true, false},
    });
    // For unsigned pixels the ends of the range are 0 and 65535. Adding 1001 to 65535 gives 66536,
    // held to 65535 at scale 0 but 16634 at scale 2.
    checkScaled<Ipp16u>({
        {"Add_16u_C1IRSfs",
         [](auto& a, auto& b, auto&, int s) { return ippiAdd_16u_C1IRSfs(a.data(), a.step, b.data(), b.step, a.roi(), s); },
         [](double a, double b) { return a + b; }, true},
        {"AddC_16u_C1IRSfs",
         [](auto&, auto& b, auto&, int s) { return ippiAddC_16u_C1IRSfs(Ipp16u(1001), b.data(), b.step, b.roi(), s); },
         [](double, double b) { return b + 1001; }, true},
        {"AbsDiffC_16u_C1R",
         [](auto&, auto& b, auto& d, int) {
             // The constant lies inside the pixel range, so differences of both signs occur: pixel
             // 0 gives 40000 and pixel 65535 gives 25535.
             return ippiAbsDiffC_16u_C1R(b.data(), b.step, d.data(), d.step, b.roi(), 40000);
         },
         [](double, double b) { return std::fabs(b - 40000); }, false, false},
    });
    // With 8-bit pixels 255 * 3 = 765 is held to 255 at scale 0, while at scale 2 it is 191.25 and
    // gives 191.
    checkScaled<Ipp8u>({
        {"MulC_8u_C1IRSfs",
         [](auto&, auto& b, auto&, int s) { return ippiMulC_8u_C1IRSfs(Ipp8u(3), b.data(), b.step, b.roi(), s); },
         [](double, double b) { return b * 3; }, true},
        {"AbsDiff_8u_C1R",
         [](auto& a, auto& b, auto& d, int) {
             return ippiAbsDiff_8u_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi());
         },
         [](double a, double b) { return std::fabs(a - b); }, false, false},
    });
}

TEST(Arithmetic, ScaleFactorRoundingAtTheHalves)
{
    // 5 * 2^-1 = 2.5 -> 2, 7 * 2^-1 = 3.5 -> 4, -5 * 2^-1 = -2.5 -> -2, 6 * 2^-2 = 1.5 -> 2.
    struct Case {
        Ipp16s a, b;
        int scale;
        Ipp16s out;
    };
    // Beyond the halves, the list covers both ends of the range and a negative scale that
    // overflows: 20000 * 2 = 40000 is held to 32767. With scale 40 the shift is wider than the
    // pixel type and the result must be 0, not a shift count that has wrapped round.
    for (const Case& c : {Case{2, 3, 1, 2}, Case{3, 4, 1, 4}, Case{-2, -3, 1, -2}, Case{3, 3, 2, 2}, Case{1, 1, 2, 0},
                          Case{32767, 1, 0, 32767}, Case{-32768, -1, 0, -32768}, Case{20000, 0, -1, 32767},
                          Case{1, 2, 40, 0}}) {
        Ipp16s out = 0;
        // A region of one pixel, so a step of 2 bytes, the size of one Ipp16s, is just enough.
        ASSERT_EQ(ippiAdd_16s_C1RSfs(&c.a, 2, &c.b, 2, &out, 2, {1, 1}, c.scale), ippStsNoErr);
        EXPECT_EQ(out, c.out) << c.a << " + " << c.b << " scale " << c.scale;
    }
}

TEST(Arithmetic, SquareRootOfNegativeWarnsAndGivesZero)
{
    // Scale -2 multiplies the root by 4, which keeps two more binary digits of it. The negative
    // value stands second so that the pixels after it show that the row is still finished.
    Ipp16s p[4] = {16, -4, 2, 30000};
    // This status is a warning, not a refusal: the negative pixel becomes 0 and the others get
    // their roots.
    EXPECT_EQ(ippiSqrt_16s_C1IRSfs(p, 8, {4, 1}, -2), ippStsSqrtNegArg);
    EXPECT_EQ(p[0], 16);                                       // 4 * 4
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], scaledReference<Ipp16s>(std::sqrt(2.0), -2));  // 5.66 -> 6
    EXPECT_EQ(p[3], scaledReference<Ipp16s>(std::sqrt(30000.0), -2));
    Ipp16s q[2] = {9, 10};
    // The same call without a negative pixel answers no error. The root of 10 is 3.16 and rounds
    // to 3, the same result as for 9.
    EXPECT_EQ(ippiSqrt_16s_C1IRSfs(q, 4, {2, 1}, 0), ippStsNoErr);
    EXPECT_EQ(q[0], 3);
    EXPECT_EQ(q[1], 3);
}

namespace {

// The float counterpart of ScaledCase. It has no scale, but the reference also gets the channel,
// because some three-channel forms use a different constant for each.
struct FloatCase {
    std::string name;
    int channels;
    std::function<IppStatus(Image<Ipp32f>& a, Image<Ipp32f>& b, Image<Ipp32f>& dst)> run;
    // Computes in Ipp32f like the kit, so results are compared for equality without a tolerance.
    std::function<Ipp32f(Ipp32f a, Ipp32f b, int channel)> ref;
    bool inPlace;
};

// Three different values, one of them negative, so a constant applied to the wrong channel changes
// the result.
const Ipp32f k3[3] = {1.5f, -2.25f, 4.0f};

}  // namespace

TEST(Arithmetic, FloatFormsMatchPlainLoopsAndInPlaceEqualsOutOfPlace)
{
    using I = Image<Ipp32f>;
    // In the two-image subtractions and divisions, a is the first argument and also the subtrahend
    // or the divisor, so the references read b - a and b / a. In the forms with a constant, the
    // constant takes that part.
    const std::vector<FloatCase> cases = {
        {"Add_32f_C1R", 1, [](I& a, I& b, I& d) { return ippiAdd_32f_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return a + b; }, false},
        {"Add_32f_C1IR", 1, [](I& a, I& b, I&) { return ippiAdd_32f_C1IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return a + b; }, true},
        {"Add_32f_C3IR", 3, [](I& a, I& b, I&) { return ippiAdd_32f_C3IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b + a; }, true},
        {"AddC_32f_C1R", 1, [](I& a, I&, I& d) { return ippiAddC_32f_C1R(a.data(), a.step, 2.5f, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f, int) { return a + 2.5f; }, false},
        {"AddC_32f_C1IR", 1, [](I&, I& b, I&) { return ippiAddC_32f_C1IR(2.5f, b.data(), b.step, b.roi()); },
         [](Ipp32f, Ipp32f b, int) { return b + 2.5f; }, true},
        {"AddProduct_32f_C1IR", 1, [](I& a, I& b, I&) {
             // The form wants two sources besides the accumulator. A copy of a serves as the
             // second, so the expected value is b + a * a.
             I c = a;
             return ippiAddProduct_32f_C1IR(a.data(), a.step, c.data(), c.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b + a * a; }, true},
        {"Sub_32f_C1R", 1, [](I& a, I& b, I& d) { return ippiSub_32f_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b - a; }, false},
        {"Sub_32f_C1IR", 1, [](I& a, I& b, I&) { return ippiSub_32f_C1IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b - a; }, true},
        {"Sub_32f_C3IR", 3, [](I& a, I& b, I&) { return ippiSub_32f_C3IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b - a; }, true},
        {"SubC_32f_C1R", 1, [](I& a, I&, I& d) { return ippiSubC_32f_C1R(a.data(), a.step, 3.0f, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f, int) { return a - 3.0f; }, false},
        {"SubC_32f_C1IR", 1, [](I&, I& b, I&) { return ippiSubC_32f_C1IR(3.0f, b.data(), b.step, b.roi()); },
         [](Ipp32f, Ipp32f b, int) { return b - 3.0f; }, true},
        {"SubC_32f_C3IR", 3, [](I&, I& b, I&) { return ippiSubC_32f_C3IR(k3, b.data(), b.step, b.roi()); },
         [](Ipp32f, Ipp32f b, int c) { return b - k3[c]; }, true},
        {"Mul_32f_C1IR", 1, [](I& a, I& b, I&) { return ippiMul_32f_C1IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b * a; }, true},
        {"Mul_32f_C3IR", 3, [](I& a, I& b, I&) { return ippiMul_32f_C3IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b * a; }, true},
        {"MulC_32f_C1R", 1, [](I& a, I&, I& d) { return ippiMulC_32f_C1R(a.data(), a.step, -0.5f, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f, int) { return a * -0.5f; }, false},
        {"MulC_32f_C1IR", 1, [](I&, I& b, I&) { return ippiMulC_32f_C1IR(-0.5f, b.data(), b.step, b.roi()); },
         [](Ipp32f, Ipp32f b, int) { return b * -0.5f; }, true},
        {"MulC_32f_C3IR", 3, [](I&, I& b, I&) { return ippiMulC_32f_C3IR(k3, b.data(), b.step, b.roi()); },
         [](Ipp32f, Ipp32f b, int c) { return b * k3[c]; }, true},
        {"Div_32f_C1R", 1, [](I& a, I& b, I& d) { return ippiDiv_32f_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b / a; }, false},
        {"Div_32f_C3R", 3, [](I& a, I& b, I& d) { return ippiDiv_32f_C3R(a.data(), a.step, b.data(), b.step, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b / a; }, false},
        {"Div_32f_C1IR", 1, [](I& a, I& b, I&) { return ippiDiv_32f_C1IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return b / a; }, true},
        {"DivC_32f_C1R", 1, [](I& a, I&, I& d) { return ippiDivC_32f_C1R(a.data(), a.step, 4.0f, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f, int) { return a / 4.0f; }, false},
        {"DivC_32f_C1IR", 1, [](I&, I& b, I&) { return ippiDivC_32f_C1IR(4.0f, b.data(), b.step, b.roi()); },
         [](Ipp32f, Ipp32f b, int) { return b / 4.0f; }, true},
        {"Abs_32f_C1R", 1, [](I& a, I&, I& d) { return ippiAbs_32f_C1R(a.data(), a.step, d.data(), d.step, a.roi()); },
         [](Ipp32f a, Ipp32f, int) { return std::fabs(a); }, false},
        {"Abs_32f_C1IR", 1, [](I&, I& b, I&) { return ippiAbs_32f_C1IR(b.data(), b.step, b.roi()); },
         [](Ipp32f, Ipp32f b, int) { return std::fabs(b); }, true},
        {"MinEvery_32f_C1IR", 1, [](I& a, I& b, I&) { return ippiMinEvery_32f_C1IR(a.data(), a.step, b.data(), b.step, a.roi()); },
         [](Ipp32f a, Ipp32f b, int) { return std::min(a, b); }, true},
    };
    for (const FloatCase& c : cases) {
        // Divisors away from zero here; zero has its own test.
        I a(W, H, c.channels), b(W, H, c.channels, 4), d(W, H, c.channels, 2);
        // sample can yield exactly 0, and a is the divisor in the division forms. A 0 becomes 1
        // here, because a division by zero would answer a warning instead of ippStsNoErr.
        a.fill([](int x, int y, int ch) { Ipp32f v = sample<Ipp32f>(x, y, ch, 3); return v == 0 ? 1.0f : v; });
        b.fill([](int x, int y, int ch) { return sample<Ipp32f>(x, y, ch, 4); });
        // As in checkScaled, the old contents of b are needed once an in-place form has
        // overwritten them.
        const I before = b;
        ASSERT_EQ(c.run(a, b, d), ippStsNoErr) << c.name;
        const I& out = c.inPlace ? b : d;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int ch = 0; ch < c.channels; ++ch)
                    ASSERT_EQ(out.at(x, y, ch), c.ref(a.at(x, y, ch), before.at(x, y, ch), ch))
                        << c.name << " at " << x << "," << y << "," << ch;
        EXPECT_TRUE(out.guardsIntact()) << c.name;
    }
}

TEST(Arithmetic, AddWeightedAndMaskedAccumulation)
{
    Image<Ipp8u> src(5, 3);
    Image<Ipp32f> acc(5, 3, 1, 2), masked(5, 3, 1, 1);
    Image<Ipp8u> mask(5, 3, 1, 6);
    // The largest value is 4 * 50 + 2 = 202, which still fits in 8 bits.
    src.fill([](int x, int y, int) { return x * 50 + y; });
    acc.fill([](int x, int y, int) { return Ipp32f(x - y) * 1.25f; });
    // Copies the pixels and the step, so both accumulators start from the same values and can
    // share before as their reference.
    masked = acc;
    // The mask is 0 where x + y is divisible by 3 and otherwise holds 1, 2, 4 or 5. Any nonzero
    // value must count as set, not only 255.
    mask.fill([](int x, int y, int) { return (x + y) % 3 == 0 ? 0 : (x + y); });
    const Image<Ipp32f> before = acc;
    ASSERT_EQ(ippiAddWeighted_8u32f_C1IR(src.data(), src.step, acc.data(), acc.step, acc.roi(), 0.25f), ippStsNoErr);
    // The masked addition takes a float source, so the 8-bit pixels are widened first.
    Image<Ipp32f> srcF(5, 3);
    srcF.fill([&](int x, int y, int) { return Ipp32f(src.at(x, y)); });
    ASSERT_EQ(ippiAdd_32f_C1IMR(srcF.data(), srcF.step, mask.data(), mask.step, masked.data(), masked.step, acc.roi()),
              ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            // With weight 0.25 the old value keeps 0.75. At (2, 0) the accumulator holds 2.5 and
            // the source 100, which gives 1.875 + 25 = 26.875. The masked sum at the same pixel is
            // 102.5.
            EXPECT_EQ(acc.at(x, y), before.at(x, y) * 0.75f + Ipp32f(src.at(x, y)) * 0.25f);
            EXPECT_EQ(masked.at(x, y), mask.at(x, y) ? before.at(x, y) + Ipp32f(src.at(x, y)) : before.at(x, y));
        }
    EXPECT_TRUE(acc.guardsIntact());
    EXPECT_TRUE(masked.guardsIntact());
}

TEST(Arithmetic, DivisionByZero)
{
    // Image division: IEEE results and a warning.
    const Ipp32f divisor[4] = {0, 0, 0, 2};
    // Paired with the divisors above, these give a positive and a negative infinity, a NaN for 0 /
    // 0, and 5 / 2 = 2.5 as an ordinary pixel.
    const Ipp32f dividend[4] = {3, -3, 0, 5};
    Ipp32f out[4];
    // The warning doesn't stop the row: all four results are written.
    EXPECT_EQ(ippiDiv_32f_C1R(divisor, 16, dividend, 16, out, 16, {4, 1}), ippStsDivByZero);
    EXPECT_EQ(out[0], std::numeric_limits<Ipp32f>::infinity());
    EXPECT_EQ(out[1], -std::numeric_limits<Ipp32f>::infinity());
    EXPECT_TRUE(std::isnan(out[2]));
    EXPECT_EQ(out[3], 2.5f);
    // Starting at the divisor 2, with a region of one pixel, the same call has nothing to warn
    // about. The status depends only on pixels inside the region.
    EXPECT_EQ(ippiDiv_32f_C1R(divisor + 3, 4, dividend, 4, out, 4, {1, 1}), ippStsNoErr);
    // A zero constant is an error and nothing changes.
    Ipp32f p[2] = {1, 2};
    Ipp16s q[2] = {10, 20};
    // Unlike a zero pixel, a zero constant is refused before any work, in the float and the
    // integer forms alike. The checks of p and q below rely on that.
    EXPECT_EQ(ippiDivC_32f_C1IR(0.0f, p, 8, {2, 1}), ippStsDivByZeroErr);
    EXPECT_EQ(ippiDivC_32f_C1R(p, 8, 0.0f, out, 8, {2, 1}), ippStsDivByZeroErr);
    EXPECT_EQ(ippiDivC_16s_C1IRSfs(0, q, 4, {2, 1}, 0), ippStsDivByZeroErr);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(q[1], 20);
}

TEST(Arithmetic, LogarithmWarnsForZeroAndNegatives)
{
    Ipp32f p[3] = {std::exp(2.0f), 1.0f, 0.5f};
    Ipp32f out[3];
    EXPECT_EQ(ippiLn_32f_C1R(p, 12, out, 12, {3, 1}), ippStsNoErr);
    // Compared with the logarithm of the stored value and not with 2, because exp has already
    // rounded it to a float.
    EXPECT_EQ(out[0], std::log(p[0]));
    EXPECT_EQ(out[1], 0.0f);
    Ipp32f z[2] = {0.0f, 4.0f};
    // The zero gives minus infinity and a warning, and the pixel after it is still computed.
    EXPECT_EQ(ippiLn_32f_C1IR(z, 8, {2, 1}), ippStsLnZeroArg);
    EXPECT_EQ(z[0], -std::numeric_limits<Ipp32f>::infinity());
    EXPECT_EQ(z[1], std::log(4.0f));
    Ipp32f n[1] = {-1.0f};
    // A negative pixel has a status of its own, apart from the one for zero, and leaves a NaN.
    EXPECT_EQ(ippiLn_32f_C1IR(n, 4, {1, 1}), ippStsLnNegArg);
    EXPECT_TRUE(std::isnan(n[0]));
}

TEST(Arithmetic, RightShift)
{
    // Shifts of 0 to 7 leave some bits of a pixel. With 8 and 40 none are left, and 40 is also
    // wider than the 32-bit shift count's own type.
    for (Ipp32u shift : {0u, 1u, 3u, 7u, 8u, 40u}) {
        Image<Ipp8u> img(4, 2);
        // The values run from 255 down to 133, so each has its top bit set. A shift by 7 therefore
        // gives 1 everywhere, clearly different from the 0 expected from 8 on.
        img.fill([](int x, int y, int) { return 255 - 37 * x - 11 * y; });
        const Image<Ipp8u> before = img;
        ASSERT_EQ(ippiRShiftC_8u_C1IR(shift, img.data(), img.step, img.roi()), ippStsNoErr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(img.at(x, y), shift >= 8 ? 0 : before.at(x, y) >> shift) << shift;
        EXPECT_TRUE(img.guardsIntact());
    }
}

TEST(Arithmetic, BadArgumentsAnswerTheirStatusesAndTouchNothing)
{
    // Four floats serve as a region of 2 x 2 with a step of 8 bytes.
    Ipp32f a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};
    struct Case {
        const char* what;
        IppStatus status;
        IppStatus expected;
    };
    // The calls run while this array is being filled; the loop below only compares their statuses.
    // The step cases fall just short of a row: 4 bytes where two floats need 8, 8 where three
    // channels need 12, and 3 where two 16-bit pixels need 4.
    const Case cases[] = {
        {"null source", ippiAdd_32f_C1IR(nullptr, 8, b, 8, {2, 2}), ippStsNullPtrErr},
        {"null destination", ippiAdd_32f_C1R(a, 8, b, 8, nullptr, 8, {2, 2}), ippStsNullPtrErr},
        {"zero width", ippiMul_32f_C1IR(a, 8, b, 8, {0, 2}), ippStsSizeErr},
        {"negative height", ippiSub_32f_C1IR(a, 8, b, 8, {2, -1}), ippStsSizeErr},
        {"short step", ippiAdd_32f_C1IR(a, 4, b, 8, {2, 2}), ippStsStepErr},
        {"zero step", ippiAddC_32f_C1IR(1.0f, b, 0, {2, 2}), ippStsStepErr},
        {"short C3 step", ippiAdd_32f_C3IR(a, 8, b, 8, {1, 1}), ippStsStepErr},
        {"null constants", ippiMulC_32f_C3IR(nullptr, b, 12, {1, 1}), ippStsNullPtrErr},
        {"16-bit step", ippiSqr_16s_C1IRSfs(reinterpret_cast<Ipp16s*>(b), 3, {2, 1}, 0), ippStsStepErr},
        {"null mask", ippiAdd_32f_C1IMR(a, 8, nullptr, 2, b, 8, {2, 2}), ippStsNullPtrErr},
        {"null 16s", ippiAbs_16s_C1IR(nullptr, 2, {1, 1}), ippStsNullPtrErr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, c.expected) << c.what;
    // Checked after all the calls, so a write to the first or last element by any of them would
    // show here.
    EXPECT_EQ(b[0], 5.0f);
    EXPECT_EQ(b[3], 8.0f);
}

}  // namespace arithmetic_test
