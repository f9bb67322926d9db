// The contour object: its records from the oldest to "CT07", its size, the
// tracing constructor and the basis-derived values.
#include "document/Contour.h"
#include "document/ContourChainCode.h"
#include "document/FullBasis.h"
#include "document/MemoryStream.h"
#include "document/StreamFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace contour_test {

// Record fields written by hand, little-endian.
struct RECORD {
    MEMORY_STREAM stream{256};
    RECORD& tag(const char* t)
    {
        stream.write(t, 4);
        return *this;
    }
    RECORD& u16(uint32_t v)
    {
        const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
        stream.write(b, 2);
        return *this;
    }
    RECORD& u32(uint32_t v)
    {
        WriteU32(stream, v);
        return *this;
    }
    RECORD& f64(double v)
    {
        WriteF64(stream, v);
        return *this;
    }
    RECORD& text(const char* t)
    {
        stream.writeString(t);
        return *this;
    }
    RECORD& bytes(const std::vector<uint8_t>& b)
    {
        stream.write(b.data(), static_cast<int>(b.size()));
        return *this;
    }
    // The fields every tag has: name, halfSize, halfSize x zoom, status and
    // the old point count.
    RECORD& head(const char* t, uint32_t a, uint32_t b, int32_t status, uint32_t count)
    {
        return tag(t).text("old").u16(a).u16(b).u32(static_cast<uint32_t>(status)).u16(count);
    }
};

std::vector<PIXEL_POINT> Points(std::initializer_list<PIXEL_POINT> list)
{
    return std::vector<PIXEL_POINT>(list);
}

void ExpectPoints(const CONTOUR& c, const std::vector<PIXEL_POINT>& expected)
{
    ASSERT_EQ(c.points.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(c.points[i].x, expected[i].x) << i;
        EXPECT_EQ(c.points[i].y, expected[i].y) << i;
    }
}

TEST(ContourRecord, SizeOfAThreePointContour)
{
    CONTOUR c;
    c.setName("C");
    c.points = Points({{0, 0}, {1, 0}, {3, 0}});
    MEMORY_STREAM out(64);
    // 36 + name 5 + reference 4 + chain 4 + 6 + table length 4 + header 20
    // + tail 36.
    EXPECT_EQ(c.getSize(out), 115);
    c.write(out);
    EXPECT_EQ(out.size(), 115u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), 4), "CT07");
}

TEST(ContourRecord, Ct07RoundTripsEveryStoredField)
{
    CONTOUR c;
    c.setName("photo 12");
    c.halfSize = 300.75;
    c.zoom = 1.0 / 3;
    c.status = 1;
    c.contourFlags = CONTOUR_OPEN;
    c.sourceFactor = 6;
    c.frame[0] = 5;
    c.frame[1] = 6;
    c.frame[2] = 500;
    c.frame[3] = 490;
    c.points = Points({{100, 200}, {101, 201}, {150, 150}, {149, 150}});
    c.subpixel = {9, 0, 0, 0, 3, 0x86, 0x41, 0x02, 0x00};
    c.edgeValue = -3.25;
    c.edgeFactor = 0.5;  // not stored
    c.edgeOffset = 1.125;
    MEMORY_STREAM out(256);
    c.write(out);
    ASSERT_EQ(static_cast<int>(out.size()), c.getSize(out));

    CONTOUR back;
    back.read(out);
    EXPECT_EQ(out.readPosition(), out.size());
    EXPECT_STREQ(back.getName(), "photo 12");
    EXPECT_EQ(back.halfSize, 300.75);
    EXPECT_EQ(back.zoom, 1.0 / 3);
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.contourFlags, CONTOUR_OPEN);
    EXPECT_EQ(back.sourceFactor, 6);
    EXPECT_EQ(back.frame[2], 500);
    EXPECT_EQ(back.frame[3], 490);
    ExpectPoints(back, c.points);
    EXPECT_EQ(back.subpixel, c.subpixel);
    EXPECT_EQ(back.edgeValue, -3.25);
    EXPECT_EQ(back.edgeOffset, 1.125);
    EXPECT_EQ(back.edgeFactor, 1);
    // The refined point through the read table: 0x86 puts y at 200 - 1 + 6/8.
    double x = 0, y = 0;
    const PIXEL_CONTOUR view = back.view();
    ASSERT_EQ(PIXEL_CONTOUR::point(&view, 0, x, y), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 199.75);
}

TEST(ContourRecord, EmptyContourRoundTrips)
{
    CONTOUR c;
    MEMORY_STREAM out(64);
    c.write(out);
    ASSERT_EQ(static_cast<int>(out.size()), c.getSize(out));
    CONTOUR back;
    back.points = Points({{1, 1}});
    back.read(out);
    EXPECT_TRUE(back.points.empty());
    EXPECT_EQ(back.getName(), nullptr);
    EXPECT_EQ(back.halfSize, 0);
    EXPECT_EQ(back.zoom, 1);
}

// "CT03": packed steps, the source factor, no frame: the frame is
// (0, 0, 511, y of the first point).
TEST(ContourRecord, OlderPackedRecordGetsTheDefaultFrame)
{
    RECORD r;
    // (10, 20) then steps (+1, 0), (0, +1), (-1, +1): nibbles 6, 9, 8.
    r.head("CT03", 256, 512, 1, 4).u32(10 | 20u << 16).u32(6 | 9 << 4 | 8 << 8).u32(0).u32(7);
    CONTOUR c;
    c.read(r.stream);
    EXPECT_EQ(r.stream.readPosition(), r.stream.size());
    ExpectPoints(c, Points({{10, 20}, {11, 20}, {11, 21}, {10, 22}}));
    EXPECT_EQ(c.halfSize, 256);
    EXPECT_EQ(c.zoom, 2);
    EXPECT_EQ(c.sourceFactor, 7);
    const int32_t frame[4] = {0, 0, 511, 20};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c.frame[k], frame[k]) << k;
}

TEST(ContourRecord, OldestRecordHoldsRawPoints)
{
    RECORD r;
    r.head("CT01", 0, 0, 0, 2).u16(3).u16(static_cast<uint16_t>(-4)).u16(300).u16(7).u32(0).u32(0);
    CONTOUR c;
    c.read(r.stream);
    EXPECT_EQ(r.stream.readPosition(), r.stream.size());
    ExpectPoints(c, Points({{3, -4}, {300, 7}}));
    EXPECT_EQ(c.zoom, 1);  // halfSize 0
    EXPECT_EQ(c.sourceFactor, 4);
    EXPECT_EQ(c.frame[3], -4);
}

// The tail a later writer extends: the fifth, newest section is skipped.
TEST(ContourRecord, Ct07WithMoreSectionsReads)
{
    RECORD r;
    r.head("CT07", 256, 256, 1, 0).u32(0);
    for (int v : {4, 1, 2, 3, 4})
        r.u32(static_cast<uint32_t>(v));
    r.u16(0).u32(0);
    // Header of five sections, newest first: 4 unknown bytes, then the
    // four known ones.
    r.u16(0x3256).u16(5).u32(4).u32(4).u32(8).u32(8).u32(16);
    r.u32(0xDEADBEEF).u32(CONTOUR_OPEN).f64(0.5).f64(2.5).f64(128.5).f64(0.75);
    r.tag("NEXT");
    CONTOUR c;
    c.read(r.stream);
    EXPECT_EQ(r.stream.readPosition(), r.stream.size() - 4);
    EXPECT_EQ(c.contourFlags, CONTOUR_OPEN);
    EXPECT_EQ(c.edgeOffset, 0.5);
    EXPECT_EQ(c.edgeValue, 2.5);
    EXPECT_EQ(c.halfSize, 128.5);
    EXPECT_EQ(c.zoom, 0.75);
    EXPECT_EQ(c.frame[0], 1);
}

// A "CT05" tail without sub-pixel table or sections: the chain code
// replaces the packed points.
TEST(ContourRecord, ChainCodeOfCt05)
{
    const std::vector<PIXEL_POINT> points = Points({{40, 41}, {41, 41}, {45, 50}});
    const std::vector<uint8_t> chain = EncodeContourChain(points.data(), 3);
    RECORD r;
    r.head("CT05", 256, 256, 1, 0).u32(0).u32(4).u32(0).u32(0).u32(511).u32(511);
    r.u16(3).u32(static_cast<uint32_t>(chain.size())).bytes(chain);
    CONTOUR c;
    c.read(r.stream);
    EXPECT_EQ(r.stream.readPosition(), r.stream.size());
    ExpectPoints(c, points);
}

struct BAD_TABLE {
    std::vector<uint8_t> table;
    const char* why;
};

// A table is kept only when its first word is its length and it covers
// every point (length >= count + 5).
TEST(ContourRecord, SubpixelTablesThatDoNotFitAreDropped)
{
    const BAD_TABLE tables[] = {
        {{8, 0, 0, 0, 3, 1, 2, 3, 4}, "first word differs from the length"},
        {{7, 0, 0, 0, 3, 1, 2}, "shorter than count + 5"},
    };
    for (const BAD_TABLE& t : tables) {
        CONTOUR c;
        c.points = Points({{1, 1}, {2, 2}, {3, 3}});
        c.subpixel = t.table;
        MEMORY_STREAM out(128);
        c.write(out);
        CONTOUR back;
        back.read(out);
        EXPECT_TRUE(back.subpixel.empty()) << t.why;
        ExpectPoints(back, c.points);
    }
}

// Damaged records raise the stream error and leave the contour as it was.
TEST(ContourRecord, DamagedRecordsChangeNothing)
{
    CONTOUR full;
    full.setName("kept");
    full.points = Points({{5, 5}, {6, 6}, {60, 6}});
    MEMORY_STREAM out(128);
    full.write(out);
    const std::vector<uint8_t> whole(out.data(), out.data() + out.size());

    std::vector<std::vector<uint8_t>> damaged;
    // Every cut of the record.
    for (size_t n = 0; n < whole.size(); n += 3)
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<long>(n));
    {
        // A chain byte count far beyond the record.
        RECORD r;
        r.head("CT05", 256, 256, 1, 0).u32(0).u32(4).u32(0).u32(0).u32(511).u32(511);
        r.u16(3).u32(0x7FFFFFF0u).bytes({1, 2, 3});
        damaged.emplace_back(r.stream.data(), r.stream.data() + r.stream.size());
    }
    {
        // A chain code too short for its count.
        RECORD r;
        r.head("CT05", 256, 256, 1, 0).u32(0).u32(4).u32(0).u32(0).u32(511).u32(511);
        r.u16(40).u32(2).bytes({0x55, 0x55});
        damaged.emplace_back(r.stream.data(), r.stream.data() + r.stream.size());
    }
    {
        // A sub-pixel length far beyond the record.
        RECORD r;
        r.head("CT06", 256, 256, 1, 0).u32(0).u32(4).u32(0).u32(0).u32(511).u32(511);
        r.u16(0).u32(0xFFFFFFFFu).bytes({9, 0, 0, 0});
        damaged.emplace_back(r.stream.data(), r.stream.data() + r.stream.size());
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        CONTOUR c;
        c.setName("before");
        c.points = Points({{9, 9}});
        c.halfSize = 17;
        MEMORY_STREAM in(damaged[i].size());
        in.write(damaged[i].data(), static_cast<int>(damaged[i].size()));
        EXPECT_ANY_THROW(c.read(in)) << i;
        EXPECT_STREQ(c.getName(), "before") << i;
        ASSERT_EQ(c.points.size(), 1u) << i;
        EXPECT_EQ(c.halfSize, 17) << i;
    }
}

TEST(Contour, TracedFromAnImageWithMarginsAndOffsets)
{
    // A bright disc on a dark 64 x 48 image.
    const int w = 64, h = 48;
    std::vector<uint8_t> image(static_cast<size_t>(w) * h, 10);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x - 30) * (x - 30) + (y - 40) * (y - 40) <= 15 * 15 || y >= 40)
                image[static_cast<size_t>(y) * w + x] = 200;
    CONTOUR c(image.data(), w, h, 2, 3, 1, 4, 100, 10, 20, 5);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.halfSize, 256);
    EXPECT_EQ(c.zoom, 1);
    EXPECT_EQ(c.sourceFactor, 5);
    const int32_t frame[4] = {10 + 2, 20 + 1, 10 + w - 1 - 3, 20 + h - 1 - 4};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c.frame[k], frame[k]) << k;
    ASSERT_FALSE(c.points.empty());
    for (const PIXEL_POINT& p : c.points) {
        EXPECT_GE(p.x, frame[0]);
        EXPECT_LE(p.x, frame[2]);
        EXPECT_GE(p.y, frame[1]);
        EXPECT_LE(p.y, frame[3]);
    }
    // The first point is on the bottom row of the region, at its right.
    EXPECT_EQ(c.points[0].y, frame[3]);

    CONTOUR none(nullptr, w, h, 0, 0, 0, 0, 100, 0, 0, 4);
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.status, 0);
}

TEST(Contour, TypeScaleAngleAndAxisRow)
{
    CONTOUR c;
    EXPECT_EQ(IsContour(&c), 1);
    EXPECT_EQ(IsContour(nullptr), 0);
    FULL_BASIS other{BASIS()};
    EXPECT_EQ(IsContour(&other), 0);
    EXPECT_EQ(c.getType(), 0x0F00);
    EXPECT_STREQ(c.getTypeName(), "CONTOUR");

    EXPECT_EQ(ContourScale(nullptr), 1.0);
    EXPECT_EQ(ContourScale(&c), 1.0);
    EXPECT_EQ(ContourViewAngle(&c), 0);
    EXPECT_EQ(ContourAxisRow(&c, 10), 0);

    // A camera turned by 90 degrees about z, scale 512, shifted.
    FULL_BASIS* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), 3.14159265358979323846 / 2), DEVORU(0.5, 0, 0.25),
                                             512, 0));
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(&c, basis);
    EXPECT_EQ(ContourScale(&c), 2.0);
    // -atan2 of the turn, moved into [0, 2 pi).
    EXPECT_NEAR(ContourViewAngle(&c), 3 * 3.14159265358979323846 / 2, 1e-12);
    // halfSize 0: no row.
    EXPECT_EQ(ContourAxisRow(&c, 10), 0);
    c.halfSize = 256;
    // The basis axis point at any height: R^-1 (-shift.x, -shift.y, .) / 512
    // with R^-1 (x, y, z) = (y, -x, z), so y = 0.5 / 512, times 256.
    for (double row : {10.0, 256.0, 400.0})
        EXPECT_NEAR(ContourAxisRow(&c, row), 0.25, 1e-12) << row;
}

}  // namespace contour_test
