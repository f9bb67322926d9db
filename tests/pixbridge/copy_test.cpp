// Copies, planes, borders, fills, channel order and mirroring.
#include "Images.h"

#include <algorithm>
#include <array>

// Each copy runs from a source filled by sample into a separate destination, which is then judged
// twice: samePixels compares it with the source, and guardsIntact is asked about the destination
// alone. One 5 x 3 region serves the one-channel and three-channel calls alike, because a region
// counts pixels, not channels or bytes.
TEST(Copy, PlainFormsCopyTheRegionOnly)
{
    Image<Ipp8u> a(5, 3, 1), a3(5, 3, 3);
    Image<Ipp16s> b(5, 3, 1);
    Image<Ipp32f> c(5, 3, 1), c3(5, 3, 3);
    a.fill([](int x, int y, int ch) { return sample<Ipp8u>(x, y, ch); });
    a3.fill([](int x, int y, int ch) { return sample<Ipp8u>(x, y, ch); });
    b.fill([](int x, int y, int ch) { return sample<Ipp16s>(x, y, ch); });
    c.fill([](int x, int y, int ch) { return sample<Ipp32f>(x, y, ch); });
    c3.fill([](int x, int y, int ch) { return sample<Ipp32f>(x, y, ch); });
    Image<Ipp8u> da(5, 3, 1, 6), da3(5, 3, 3, 1);
    Image<Ipp16s> db(5, 3, 1, 2);
    Image<Ipp32f> dc(5, 3, 1, 1), dc3(5, 3, 3, 5);
    // ASSERT ends the test at the first copy that reports an error, so the comparisons below run
    // only after all five calls succeeded. The 0 is the value of ippStsNoErr.
    ASSERT_EQ(ippiCopy_8u_C1R(a.data(), a.step, da.data(), da.step, a.roi()), 0);
    ASSERT_EQ(ippiCopy_8u_C3R(a3.data(), a3.step, da3.data(), da3.step, a.roi()), 0);
    ASSERT_EQ(ippiCopy_16s_C1R(b.data(), b.step, db.data(), db.step, a.roi()), 0);
    ASSERT_EQ(ippiCopy_32f_C1R(c.data(), c.step, dc.data(), dc.step, a.roi()), 0);
    ASSERT_EQ(ippiCopy_32f_C3R(c3.data(), c3.step, dc3.data(), dc3.step, a.roi()), 0);
    EXPECT_TRUE(da.samePixels(a) && da3.samePixels(a3) && db.samePixels(b) && dc.samePixels(c) && dc3.samePixels(c3));
    EXPECT_TRUE(da.guardsIntact() && da3.guardsIntact() && db.guardsIntact() && dc.guardsIntact() && dc3.guardsIntact());
    // A row here takes 5 pixels x 3 channels x 4 bytes = 60 bytes, so 59 is the largest step that
    // must still be refused.
    EXPECT_EQ(ippiCopy_32f_C3R(c3.data(), 59, dc3.data(), dc3.step, a.roi()), ippStsStepErr);
    // The step of 10 is exactly 5 pixels of 2 bytes, which leaves the null source as the only
    // thing wrong with this call.
    EXPECT_EQ(ippiCopy_16s_C1R(nullptr, 10, db.data(), db.step, a.roi()), ippStsNullPtrErr);
}

// Masked copies and masked fills share one mask and are checked together in a single loop. Every
// destination starts with a known background value, so a pixel that should have been left alone
// can be told from one that was written.
TEST(Copy, MaskedFormsTouchOnlyMaskedPixels)
{
    Image<Ipp32f> s1(4, 3), s3(4, 3, 3), d1(4, 3, 1, 2), d3(4, 3, 3, 2);
    Image<Ipp8u> mask(4, 3, 1, 4);
    s1.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 1); });
    s3.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c, 2); });
    d1.fill([](int, int, int) { return -7.0f; });
    // Each channel gets its own background (-8, -9, -10), so a write to the wrong channel of an
    // unmasked pixel shows up too.
    d3.fill([](int, int, int c) { return -8.0f - c; });
    // On a 4 x 3 image this switches on (1,1), (2,1), (1,2) and (2,2), with the values 2 and 3.
    // The forms must therefore treat any nonzero byte as on, and not look for 1 or 255.
    mask.fill([](int x, int y, int) { return (x * y) % 3 ? 1 + x : 0; });
    ASSERT_EQ(ippiCopy_32f_C1MR(s1.data(), s1.step, d1.data(), d1.step, s1.roi(), mask.data(), mask.step), 0);
    ASSERT_EQ(ippiCopy_32f_C3MR(s3.data(), s3.step, d3.data(), d3.step, s1.roi(), mask.data(), mask.step), 0);
    Image<Ipp8u> u(4, 3, 1, 1);
    Image<Ipp16u> v(4, 3, 1, 1);
    Image<Ipp32f> w(4, 3, 1, 1);
    u.fill([](int, int, int) { return 1; });
    v.fill([](int, int, int) { return 2; });
    w.fill([](int, int, int) { return 3; });
    ASSERT_EQ(ippiSet_8u_C1MR(200, u.data(), u.step, u.roi(), mask.data(), mask.step), 0);
    // 60000 lies above the signed 16-bit maximum of 32767, so the value has to travel as unsigned
    // all the way.
    ASSERT_EQ(ippiSet_16u_C1MR(60000, v.data(), v.step, u.roi(), mask.data(), mask.step), 0);
    ASSERT_EQ(ippiSet_32f_C1MR(-0.5f, w.data(), w.step, u.roi(), mask.data(), mask.step), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            // The expectation comes straight from the mask: source or fill value where it is
            // nonzero, background elsewhere.
            const bool on = mask.at(x, y) != 0;
            EXPECT_EQ(d1.at(x, y), on ? s1.at(x, y) : -7.0f);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(d3.at(x, y, c), on ? s3.at(x, y, c) : -8.0f - c);
            EXPECT_EQ(u.at(x, y), on ? 200 : 1);
            EXPECT_EQ(v.at(x, y), on ? 60000 : 2);
            EXPECT_EQ(w.at(x, y), on ? -0.5f : 3.0f);
        }
    EXPECT_TRUE(d1.guardsIntact() && d3.guardsIntact() && u.guardsIntact() && v.guardsIntact() && w.guardsIntact());
    EXPECT_EQ(ippiCopy_32f_C1MR(s1.data(), s1.step, d1.data(), d1.step, s1.roi(), nullptr, 4), ippStsNullPtrErr);
    // A mask row needs 4 bytes, one for each pixel, so 3 is too short although the image step is
    // valid. The mask's step is checked separately from the image's.
    EXPECT_EQ(ippiSet_8u_C1MR(1, u.data(), u.step, u.roi(), mask.data(), 3), ippStsStepErr);
}

// Splits an interleaved image into three planes, joins the planes again and compares with the
// start, then writes a single channel into an interleaved image. The joining step reads the planes
// that the splitting step wrote, so the order matters.
TEST(Copy, PlanesAndChannelsLandWhereTheyBelong)
{
    Image<Ipp8u> rgb(5, 2, 3);
    Image<Ipp32f> rgbF(5, 2, 3);
    // The value spells out its own position: channel in the hundreds, row in the tens, column in
    // the ones. The largest is 100 * 2 + 10 * 1 + 4 = 214, which still fits in 8 bits; more rows
    // or columns could overflow it.
    rgb.fill([](int x, int y, int c) { return 100 * c + 10 * y + x; });
    // The added half is lost if a sample passes through an integer on its way.
    rgbF.fill([](int x, int y, int c) { return Ipp32f(100 * c + 10 * y + x) + 0.5f; });
    Image<Ipp8u> p8[3] = {Image<Ipp8u>(5, 2, 1, 2), Image<Ipp8u>(5, 2, 1, 2), Image<Ipp8u>(5, 2, 1, 2)};
    Image<Ipp32f> pF[3] = {Image<Ipp32f>(5, 2, 1, 2), Image<Ipp32f>(5, 2, 1, 2), Image<Ipp32f>(5, 2, 1, 2)};
    Ipp8u* const d8[3] = {p8[0].data(), p8[1].data(), p8[2].data()};
    Ipp32f* const dF[3] = {pF[0].data(), pF[1].data(), pF[2].data()};
    // The call takes one step for all three planes, so the planes have to be built alike;
    // p8[0].step stands for the other two.
    ASSERT_EQ(ippiCopy_8u_C3P3R(rgb.data(), rgb.step, d8, p8[0].step, rgb.roi()), 0);
    ASSERT_EQ(ippiCopy_32f_C3P3R(rgbF.data(), rgbF.step, dF, pF[0].step, rgb.roi()), 0);
    for (int c = 0; c < 3; ++c) {
        // Pixel (4, 1) holds 14 plus the channel's hundred: 14, 114 and 214 in planes 0, 1 and 2.
        // Swapped planes would show here at once.
        EXPECT_EQ(p8[c].at(4, 1), 100 * c + 14);
        EXPECT_EQ(pF[c].at(2, 0), Ipp32f(100 * c + 2) + 0.5f);
        EXPECT_TRUE(p8[c].guardsIntact() && pF[c].guardsIntact());
    }
    // And back again.
    Image<Ipp8u> back(5, 2, 3, 1);
    Image<Ipp32f> backF(5, 2, 3, 1);
    const Ipp8u* const s8[3] = {d8[0], d8[1], d8[2]};
    const Ipp32f* const sF[3] = {dF[0], dF[1], dF[2]};
    ASSERT_EQ(ippiCopy_8u_P3C3R(s8, p8[0].step, back.data(), back.step, rgb.roi()), 0);
    ASSERT_EQ(ippiCopy_32f_P3C3R(sF, pF[0].step, backF.data(), backF.step, rgb.roi()), 0);
    EXPECT_TRUE(back.samePixels(rgb) && backF.samePixels(rgbF));
    EXPECT_TRUE(back.guardsIntact() && backF.guardsIntact());

    // One channel into the middle channel of a three-channel image: the
    // other channels stay.
    Image<Ipp8u> grey(5, 2), into(5, 2, 3);
    Image<Ipp32f> greyF(5, 2), intoF(5, 2, 3);
    grey.fill([](int x, int y, int) { return 200 + x + y; });
    greyF.fill([](int x, int y, int) { return -Ipp32f(x + y); });
    into.fill([](int, int, int c) { return c; });
    intoF.fill([](int, int, int c) { return Ipp32f(c); });
    // The destination pointer starts one sample in, while the step stays that of the whole row.
    // Writing every third sample from there hits channel 1 only: in a row of 15 samples, the
    // offsets 1, 4, 7, 10 and 13.
    ASSERT_EQ(ippiCopy_8u_C1C3R(grey.data(), grey.step, into.data() + 1, into.step, grey.roi()), 0);
    ASSERT_EQ(ippiCopy_32f_C1C3R(greyF.data(), greyF.step, intoF.data() + 1, intoF.step, grey.roi()), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(into.at(x, y, 0), 0);
            EXPECT_EQ(into.at(x, y, 1), grey.at(x, y));
            EXPECT_EQ(into.at(x, y, 2), 2);
            EXPECT_EQ(intoF.at(x, y, 1), greyF.at(x, y));
            EXPECT_EQ(intoF.at(x, y, 2), 2.0f);
        }
    EXPECT_TRUE(into.guardsIntact() && intoF.guardsIntact());
    // The array itself is valid and only its middle entry is null, so the call must look at each
    // plane pointer and not just at the array.
    Ipp8u* const withNull[3] = {d8[0], nullptr, d8[2]};
    EXPECT_EQ(ippiCopy_8u_C3P3R(rgb.data(), rgb.step, withNull, p8[0].step, rgb.roi()), ippStsNullPtrErr);
}

namespace {

// The reference: every destination pixel takes the source pixel nearest
// to it.
template <class T>
void expectReplicated(const Image<T>& src, const Image<T>& dst, int top, int left, int ox = 0, int oy = 0)
{
    // (ox, oy) is where the bordered frame begins inside dst, with the same margin left on the
    // opposite side. That is why twice the offset comes off each dimension; with the default 0 the
    // frame is all of dst.
    for (int y = 0; y < dst.height - 2 * oy; ++y)
        for (int x = 0; x < dst.width - 2 * ox; ++x)
            for (int c = 0; c < src.channels; ++c) {
                // Clamping sends border pixels to the closest edge. With a source 3 wide and left
                // = 2, x = 0 gives -2 and so column 0, x = 4 gives column 2, and x = 6 gives 4 and
                // so column 2 again.
                const int sx = std::clamp(x - left, 0, src.width - 1);
                const int sy = std::clamp(y - top, 0, src.height - 1);
                // A failing ASSERT leaves only this helper, so the calling test goes on with its
                // next check.
                ASSERT_EQ(dst.at(x + ox, y + oy, c), src.at(sx, sy, c)) << x << "," << y;
            }
}

}  // namespace

// Each frame is tested first from one image to another and then in place. Both are measured with
// expectReplicated against the same separate source, which the in-place calls do not touch.
TEST(Copy, ReplicateBorderRepeatsTheEdges)
{
    struct Frame {
        int srcW, srcH, dstW, dstH, top, left;
    };
    // Right and bottom borders are whatever remains: the first frame has 7 - 2 - 3 = 2 columns on
    // the right and 5 - 1 - 2 = 2 rows below. The others cover a single source pixel, a frame with
    // no border at all, and borders only at the left and bottom.
    for (const Frame f : {Frame{3, 2, 7, 5, 1, 2}, Frame{1, 1, 4, 3, 2, 0}, Frame{4, 3, 4, 3, 0, 0},
                          Frame{2, 2, 5, 6, 0, 3}}) {
        Image<Ipp8u> s8(f.srcW, f.srcH), d8(f.dstW, f.dstH, 1, 2);
        Image<Ipp16u> s16(f.srcW, f.srcH), d16(f.dstW, f.dstH, 1, 2);
        Image<Ipp32s> s32(f.srcW, f.srcH), d32(f.dstW, f.dstH, 1, 2);
        Image<Ipp32f> sF(f.srcW, f.srcH, 3), dF(f.dstW, f.dstH, 3, 2);
        s8.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c); });
        s16.fill([](int x, int y, int c) { return sample<Ipp16u>(x, y, c); });
        s32.fill([](int x, int y, int c) { return sample<Ipp32s>(x, y, c); });
        sF.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c); });
        const IppiSize sr{f.srcW, f.srcH}, dr{f.dstW, f.dstH};
        ASSERT_EQ(ippiCopyReplicateBorder_8u_C1R(s8.data(), s8.step, sr, d8.data(), d8.step, dr, f.top, f.left), 0);
        ASSERT_EQ(ippiCopyReplicateBorder_16u_C1R(s16.data(), s16.step, sr, d16.data(), d16.step, dr, f.top, f.left), 0);
        ASSERT_EQ(ippiCopyReplicateBorder_32s_C1R(s32.data(), s32.step, sr, d32.data(), d32.step, dr, f.top, f.left), 0);
        ASSERT_EQ(ippiCopyReplicateBorder_32f_C3R(sF.data(), sF.step, sr, dF.data(), dF.step, dr, f.top, f.left), 0);
        expectReplicated(s8, d8, f.top, f.left);
        expectReplicated(s16, d16, f.top, f.left);
        expectReplicated(s32, d32, f.top, f.left);
        expectReplicated(sF, dF, f.top, f.left);
        EXPECT_TRUE(d8.guardsIntact() && d16.guardsIntact() && d32.guardsIntact() && dF.guardsIntact());

        // In place: the source sits at (left, top) of a larger image that
        // itself starts one pixel in, so a write past the frame shows.
        Image<Ipp8u> big(f.dstW + 2, f.dstH + 2);
        Image<Ipp32s> big32(f.dstW + 2, f.dstH + 2);
        big.fill([](int, int, int) { return 0x11; });
        big32.fill([](int, int, int) { return 0x11; });
        for (int y = 0; y < f.srcH; ++y)
            for (int x = 0; x < f.srcW; ++x) {
                big.at(1 + f.left + x, 1 + f.top + y) = s8.at(x, y);
                big32.at(1 + f.left + x, 1 + f.top + y) = s32.at(x, y);
            }
        // The pointer names the source's first pixel, not the frame's corner. The call has to step
        // back by f.top rows and f.left pixels to reach the frame, so those must exist in the
        // buffer before the pointer. For the first frame it points at (3, 2) and the frame begins
        // at (1, 1).
        ASSERT_EQ(ippiCopyReplicateBorder_8u_C1IR(&big.at(1 + f.left, 1 + f.top), big.step, sr, dr, f.top, f.left), 0);
        ASSERT_EQ(ippiCopyReplicateBorder_32s_C1IR(&big32.at(1 + f.left, 1 + f.top), big32.step, sr, dr, f.top, f.left),
                  0);
        expectReplicated(s8, big, f.top, f.left, 1, 1);
        expectReplicated(s32, big32, f.top, f.left, 1, 1);
        // The one-pixel margin must still hold 0x11. The 8-bit image is checked along its top and
        // bottom rows, the 32-bit image along its left and right columns.
        for (int x = 0; x < big.width; ++x) {
            EXPECT_EQ(big.at(x, 0), 0x11);
            EXPECT_EQ(big.at(x, big.height - 1), 0x11);
        }
        for (int y = 0; y < big.height; ++y) {
            EXPECT_EQ(big32.at(0, y), 0x11);
            EXPECT_EQ(big32.at(big32.width - 1, y), 0x11);
        }
    }
    Ipp8u s[4] = {}, d[16] = {};
    // Height fits, since 1 + 2 = 3 rows, but width needs 2 + 2 = 4 columns and the destination has
    // 3. One dimension that is too small is enough for a refusal.
    EXPECT_EQ(ippiCopyReplicateBorder_8u_C1R(s, 2, {2, 2}, d, 4, {3, 3}, 1, 2), ippStsSizeErr);
    EXPECT_EQ(ippiCopyReplicateBorder_8u_C1R(s, 2, {2, 2}, d, 4, {4, 4}, -1, 0), ippStsSizeErr);
    EXPECT_EQ(ippiCopyReplicateBorder_8u_C1R(s, 2, {0, 2}, d, 4, {4, 4}, 0, 0), ippStsSizeErr);
    // A source row of two 8-bit pixels needs a step of at least 2.
    EXPECT_EQ(ippiCopyReplicateBorder_8u_C1R(s, 1, {2, 2}, d, 4, {4, 4}, 0, 0), ippStsStepErr);
    EXPECT_EQ(ippiCopyReplicateBorder_8u_C1IR(nullptr, 4, {2, 2}, {4, 4}, 1, 1), ippStsNullPtrErr);
}

TEST(Copy, SetFillsEveryChannel)
{
    Image<Ipp8u> a(4, 3), a3(4, 3, 3);
    Image<Ipp16s> b(4, 3);
    Image<Ipp32s> c(4, 3);
    Image<Ipp32f> d(4, 3), d3(4, 3, 3);
    // The three values differ so that a fill which repeats one of them, or changes their order,
    // fails in the loop below.
    const Ipp8u v8[3] = {1, 2, 3};
    const Ipp32f vF[3] = {-1.5f, 0.0f, 7.25f};
    ASSERT_EQ(ippiSet_8u_C1R(9, a.data(), a.step, a.roi()), 0);
    ASSERT_EQ(ippiSet_8u_C3R(v8, a3.data(), a3.step, a.roi()), 0);
    // The lowest 16-bit value must arrive unchanged.
    ASSERT_EQ(ippiSet_16s_C1R(-32768, b.data(), b.step, a.roi()), 0);
    ASSERT_EQ(ippiSet_32s_C1R(-5, c.data(), c.step, a.roi()), 0);
    ASSERT_EQ(ippiSet_32f_C1R(2.5f, d.data(), d.step, a.roi()), 0);
    ASSERT_EQ(ippiSet_32f_C3R(vF, d3.data(), d3.step, a.roi()), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(a.at(x, y), 9);
            EXPECT_EQ(b.at(x, y), -32768);
            EXPECT_EQ(c.at(x, y), -5);
            EXPECT_EQ(d.at(x, y), 2.5f);
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_EQ(a3.at(x, y, ch), v8[ch]);
                EXPECT_EQ(d3.at(x, y, ch), vF[ch]);
            }
        }
    EXPECT_TRUE(a.guardsIntact() && a3.guardsIntact() && b.guardsIntact() && c.guardsIntact() && d.guardsIntact() &&
                d3.guardsIntact());
    EXPECT_EQ(ippiSet_8u_C3R(nullptr, a3.data(), a3.step, a.roi()), ippStsNullPtrErr);
    // A region with no rows is an error here, not a successful call that does nothing.
    EXPECT_EQ(ippiSet_32f_C1R(1, d.data(), d.step, {4, 0}), ippStsSizeErr);
}

// Channel swapping is tested between two images and in place, mirroring in place only. Where a
// call overwrites its input, the expected values come from a copy made beforehand.
TEST(Copy, SwapChannelsAndMirror)
{
    Image<Ipp8u> s(4, 3, 3), d(4, 3, 3, 2);
    Image<Ipp32f> sF(4, 3, 3), dF(4, 3, 3, 2);
    s.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c); });
    sF.fill([](int x, int y, int c) { return sample<Ipp32f>(x, y, c); });
    // order[c] names the source channel that feeds destination channel c. {1, 2, 0} is not its own
    // inverse, so reading the table the wrong way round fails on it, which {2, 1, 0} would not
    // reveal. {0, 0, 2} shows that a channel may be used twice and another dropped.
    for (const auto& order : {std::array<int, 3>{2, 1, 0}, std::array<int, 3>{1, 2, 0}, std::array<int, 3>{0, 0, 2}}) {
        ASSERT_EQ(ippiSwapChannels_8u_C3R(s.data(), s.step, d.data(), d.step, s.roi(), order.data()), 0);
        ASSERT_EQ(ippiSwapChannels_32f_C3R(sF.data(), sF.step, dF.data(), dF.step, s.roi(), order.data()), 0);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(d.at(x, y, c), s.at(x, y, order[size_t(c)]));
                    EXPECT_EQ(dF.at(x, y, c), sF.at(x, y, order[size_t(c)]));
                }
        EXPECT_TRUE(d.guardsIntact() && dF.guardsIntact());
    }
    // In place (the same image on both sides) gives the same.
    Image<Ipp8u> same = s;
    const int bgr[3] = {2, 1, 0};
    // With source and destination the same, a pixel has to be read whole before it is written.
    // Otherwise (p, q, r) would turn into (r, q, r), because channel 0 is overwritten before
    // channel 2 reads it.
    ASSERT_EQ(ippiSwapChannels_8u_C3R(same.data(), same.step, same.data(), same.step, s.roi(), bgr), 0);
    EXPECT_EQ(same.at(1, 1, 0), s.at(1, 1, 2));
    // Channel numbers run from 0 to 2, so the 3 in the middle makes the whole table invalid.
    const int bad[3] = {0, 3, 1};
    EXPECT_EQ(ippiSwapChannels_8u_C3R(s.data(), s.step, d.data(), d.step, s.roi(), bad), ippStsChannelOrderErr);

    for (IppiAxis axis : {ippAxsHorizontal, ippAxsVertical, ippAxsBoth}) {
        // An odd height or width has a middle row or column that maps onto itself, and an even one
        // has none; both occur here. In 1 x 1 there is nothing to move.
        for (IppiSize size : {IppiSize{4, 3}, IppiSize{5, 4}, IppiSize{1, 1}}) {
            Image<Ipp8u> m(size.width, size.height, 3);
            m.fill([](int x, int y, int c) { return sample<Ipp8u>(x, y, c, 3); });
            const Image<Ipp8u> before = m;
            ASSERT_EQ(ippiMirror_8u_C3IR(m.data(), m.step, m.roi(), axis), 0);
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x) {
                    // The axis is the line the image is flipped about. The horizontal axis swaps
                    // rows and leaves x alone, the vertical axis swaps columns and leaves y alone,
                    // and both together turn the image by 180 degrees. In the 4 x 3 image, (1, 0)
                    // takes its value from (1, 2), (2, 0) or (2, 2) respectively.
                    const int sx = axis == ippAxsHorizontal ? x : m.width - 1 - x;
                    const int sy = axis == ippAxsVertical ? y : m.height - 1 - y;
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(m.at(x, y, c), before.at(sx, sy, c)) << axis;
                }
            EXPECT_TRUE(m.guardsIntact());
        }
    }
    EXPECT_EQ(ippiMirror_8u_C3IR(s.data(), s.step, s.roi(), IppiAxis(7)), ippStsMirrorFlipErr);
}
