/*
 * Checks the environment maps on the CPU and then under OpenGL. Small spherical maps are painted
 * by hand, sampled, and projected onto cube faces whose expected colours follow from simple
 * angles. Other tests cover copying, attached memory, texture units and loading from files. The
 * last test sends a whole cube map to the driver and reads one face back.
 */
#include "../platform/TempDir.h"
#include "GlTestContext.h"
#include "radiel/environment/TextureMaps.h"
#include "radiel/qvl/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using radiel::CSphericMap;
using radiel::CubeMapRecord;
using radiel::TMap;

// Fills pixel (column, memory row) of a map.
void put(TMap& map, int32_t col, int32_t row, float r, float g, float b)
{
    // Pixels are four floats each, row after row. The index is computed in 64 bits so that row
    // times width cannot overflow.
    float* p = map.GetPixels() + (int64_t(row) * map.GetWidth() + col) * 4;
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 1;
}

// 8 x 4, bright only in the column of azimuth 0 (column 4).
void brightColumn(CSphericMap& map)
{
    // Eight columns cover the full circle, so one column stands for 45 degrees. The tests below
    // derive their limits from that.
    map.CreateImage(8, 4);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c)
            put(map, c, r, c == 4 ? 1.0f : 0.0f, 0, 0);
}

const float* pixel(const TMap& map, int32_t col, int32_t row)
{
    return map.GetPixels() + (int64_t(row) * map.GetWidth() + col) * 4;
}

TEST(TextureMaps, SampleWrapsTheAzimuthAndClampsThePoles)
{
    CSphericMap map;
    EXPECT_EQ(map.radius, 0);
    map.CreateImage(8, 4);
    EXPECT_EQ(map.radius, 100);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c)
            put(map, c, r, c == 0 ? 5.0f : 0.0f, r == 3 ? 7.0f : 0.0f, 0);
    // Column c lies at c / 8, so 1.0 falls on column 8 and wraps to column 0. Downwards, 1.0 would
    // be row 4 and is clamped to row 3, as there is nothing to wrap to beyond a pole.
    EXPECT_EQ(map.Sample(1.0f, 0.5f).r, 5.0f);
    EXPECT_EQ(map.Sample(0.5f, 1.0f).g, 7.0f);
    // Halfway between the last column and the first.
    EXPECT_FLOAT_EQ(map.Sample(7.5f / 8, 0.5f).r, 2.5f);
    EXPECT_EQ(TMap().Sample(0.5f, 0.5f).r, 0.0f);
}

TEST(TextureMaps, PlusXFaceLooksAlongAzimuthZero)
{
    CSphericMap map;
    brightColumn(map);
    TMap face;
    face.CreateImage(16, 16);
    CubeMapRecord::FillFace(map, 0, face);
    // An even face has no middle pixel. Pixels 7 and 8 look 1/16 off the axis, about 3.6 degrees
    // or 0.08 of a column, leaving about 0.92. At the border the angle is about 43 degrees, almost
    // a full column, leaving about 0.04.
    EXPECT_GT(pixel(face, 8, 8)[0], 0.8f);
    EXPECT_GT(pixel(face, 7, 7)[0], 0.8f);
    EXPECT_LT(pixel(face, 0, 8)[0], 0.2f);
    EXPECT_LT(pixel(face, 15, 0)[0], 0.2f);
    // The opposite face sees nothing of it.
    CubeMapRecord::FillFace(map, 1, face);
    // Exactly 0, because the view is four columns away and blending reaches only to the next one.
    EXPECT_EQ(pixel(face, 8, 8)[0], 0.0f);
}

TEST(TextureMaps, OnePixelFacesHoldTheirCentreDirections)
{
    // Zenith row red, nadir row green, the rows between blue.
    CSphericMap map;
    map.CreateImage(8, 4);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c)
            put(map, c, r, r == 0 ? 1.0f : 0.0f, r == 3 ? 1.0f : 0.0f, r == 1 || r == 2 ? 1.0f : 0.0f);
    struct Case { int32_t face; int channel; };
    // +X, -X, +Z and -Z of the cube look at the horizon; +Y up, -Y down.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{5, 2}}) {
        TMap face;
        // The centre of a single pixel is the axis of the face itself, so each face answers with
        // one pure colour: channel 0 for the zenith, 1 for the nadir and 2 for the horizon.
        face.CreateImage(1, 1);
        CubeMapRecord::FillFace(map, c.face, face);
        EXPECT_EQ(pixel(face, 0, 0)[c.channel], 1.0f) << c.face;
    }
}

TEST(TextureMaps, UnitsAndCopies)
{
    TMap map;
    // 8 and -1 lie outside the accepted units and fall back to unit 0; 7 is the highest one tried
    // and is kept.
    for (int32_t unit : {0, 8, -1}) {
        map.SetTextureUnit(unit);
        EXPECT_EQ(map.TextureUnit(), GLenum(GL_TEXTURE0));
    }
    map.SetTextureUnit(7);
    EXPECT_EQ(map.TextureUnit(), GLenum(GL_TEXTURE0 + 7));
    map.CreateImage(2, 2);
    put(map, 1, 1, 3, 0, 0);
    TMap copy(map);
    // Written after the copy was taken: the copy must own its pixels and still show 3.
    put(map, 1, 1, 4, 0, 0);
    EXPECT_EQ(pixel(copy, 1, 1)[0], 3.0f);
    EXPECT_EQ(copy.TextureUnit(), GLenum(GL_TEXTURE0 + 7));

    std::vector<float> outside(16, 0.5f);
    TMap attached;
    // Attached memory is used in place and stays the caller's, so it has to outlive the map. Here
    // it is declared first and so destroyed last.
    attached.AttachPixels(2, 2, outside.data());
    EXPECT_EQ(attached.GetPixels(), outside.data());
    CubeMapRecord record;
    EXPECT_EQ(record.texture, -1);
    record.Bind(false, 0);  // nothing while there is no texture
}

TEST(TextureMaps, LoadingPicturesWithAndWithoutAlpha)
{
    TempDir dir;
    qvl::SimpleImage rgb;
    rgb.Create(2, 1, qvl::RGB, qvl::UInt8, qvl::BottomUp, 1.0);
    std::memset(rgb.Row(0), 255, 6);
    ASSERT_TRUE(qvl::SimpleImageLoader().Save(dir / "rgb.png", rgb, qvl::FromName, 90, 0));
    qvl::SimpleImage rgba;
    rgba.Create(2, 1, qvl::RGBA, qvl::UInt8, qvl::BottomUp, 1.0);
    // The first pixel is white but fully transparent, so a black result can only come from its
    // alpha.
    const uint8_t px[8] = {255, 255, 255, 0, 255, 0, 0, 255};
    std::memcpy(rgba.Row(0), px, 8);
    ASSERT_TRUE(qvl::SimpleImageLoader().Save(dir / "rgba.png", rgba, qvl::FromName, 90, 0));

    TMap map;
    int32_t format = 0;
    ASSERT_TRUE(map.LoadFromFile(dir / "rgb.png", &format));
    EXPECT_EQ(format, qvl::RGB);
    EXPECT_EQ(pixel(map, 0, 0)[3], 1.0f);
    ASSERT_TRUE(map.LoadFromFile(dir / "rgba.png", &format));
    EXPECT_EQ(format, qvl::RGBA);
    EXPECT_EQ(pixel(map, 0, 0)[0], 0.0f);  // transparent: black
    EXPECT_EQ(pixel(map, 1, 0)[0], 1.0f);
    EXPECT_FALSE(map.LoadFromFile(dir / "none.png", &format));
    // A failed load leaves the earlier picture's size in place.
    EXPECT_EQ(map.GetWidth(), 2);
}

using TextureMapsGL = FloatTextureGlTest;

TEST_F(TextureMapsGL, CubeMapTextureUnderOpenGL)
{
    CSphericMap map;
    brightColumn(map);
    GLuint name = 0;
    glGenTextures(1, &name);
    CubeMapRecord record;
    // The caller makes the name and hands it over as a signed number, since -1 stands for no
    // texture.
    record.Fill(map, 16, 16, int32_t(name));
    EXPECT_EQ(record.texture, int32_t(name));
    // Twice the radius of 100 that the map got from CreateImage.
    EXPECT_EQ(record.size, 200.0f);
    EXPECT_EQ(record.faces[0].GetPixels(), nullptr);  // faces dropped after upload
    std::vector<float> face(16 * 16 * 4);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0, GL_RGBA, GL_FLOAT, face.data());
    EXPECT_GT(face[(8 * 16 + 8) * 4], 0.8f);
    EXPECT_LT(face[(8 * 16 + 0) * 4], 0.2f);
    record.DeleteTextures();
    EXPECT_EQ(record.texture, -1);
}

}  // namespace
