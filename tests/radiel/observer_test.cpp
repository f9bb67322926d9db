/*
 * Checks CObserverImage from the photograph on disk to the texture in GL. Each test writes a PNG
 * into its own temporary directory, hands the path to the object and then reads what follows from
 * it: the two planes and their uniforms, the pixels after grey and brightness, the event bits, the
 * XML or the GL texture. A plane is read only after PlaceForDistance. The directory is declared
 * first in each test, so it outlives the object that uses the file.
 */
#include "../platform/TempDir.h"
#include "EventRecorder.h"
#include "GlTestContext.h"
#include "radiel/ObserverImage.h"
#include "radiel/data/Xml.h"
#include "radiel/qvl/Runtime.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

// A w x h photograph: red (1, 0, 0) everywhere but a blue key pixel at the
// top left.
std::string writePhoto(const std::string& path, int w, int h)
{
    // size_t(w) comes first so that the whole product is computed in size_t and not in int. The
    // rows are packed with the top row first, so bytes 0 to 2 are the top left pixel.
    std::vector<unsigned char> rgb(size_t(w) * h * 3, 0);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 255;
    rgb[0] = 0;
    rgb[2] = 255;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGB;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a string.
    EXPECT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr));
    return path;
}

TEST(ObserverImage, PlanesOfTheDefaultBodyAtDistance100)
{
    TempDir dir;
    qvl::SmartPtr<CObserverImage> o(new CObserverImage());
    ASSERT_TRUE(o->SetImagePath(writePhoto(dir / "tall.png", 1018, 1200).c_str()));
    o->PlaceForDistance(100);
    const ObserverPlane& p1 = o->Plane1();
    const ObserverPlane& p2 = o->Plane2();
    // The extents are whole multiples of 1.5: -509, 508, -109 and 80 here, and -1011 for the body.
    // The texture is split at row 190 of 1200; v counts from the bottom, so the shared edge is 1 -
    // 190 / 1200 = 0.8417.
    EXPECT_FLOAT_EQ(p1.extent[0], -763.5f);
    EXPECT_FLOAT_EQ(p1.extent[1], 762.0f);
    EXPECT_FLOAT_EQ(p1.extent[2], -163.5f);
    EXPECT_FLOAT_EQ(p1.extent[3], 120.0f);
    EXPECT_FLOAT_EQ(p2.extent[2], -1516.5f);
    EXPECT_FLOAT_EQ(p2.extent[3], 0.0f);
    EXPECT_FLOAT_EQ(p1.texture[2], 1.0f - 190.0f / 1200.0f);
    EXPECT_FLOAT_EQ(p1.texture[3], 1.0f);
    EXPECT_FLOAT_EQ(p2.texture[3], 1.0f - 190.0f / 1200.0f);
    EXPECT_DOUBLE_EQ(p1.center[2], 100.0);
    // The body plane hangs from the shoulder line of the tilted head plane.
    EXPECT_NEAR(p2.center[1], -163.5 * 0.5, 1e-4);
    // With a tilt of 30 degrees, 163.5 along the head plane moves the centre by 163.5 * sin 30 =
    // 81.75 in y and by 163.5 * cos 30 = 141.6 in z, from 100 to about -41.6.
    EXPECT_NEAR(p2.center[2], 100 - 163.5 * std::cos(30 * 3.14159265358979 / 180), 1e-3);
}

TEST(ObserverImage, PlaneUniformsNormaliseAndTransform)
{
    TempDir dir;
    qvl::SmartPtr<CObserverImage> o(new CObserverImage());
    ASSERT_TRUE(o->SetImagePath(writePhoto(dir / "tall.png", 1018, 1200).c_str()));
    o->PlaceForDistance(100);
    const ObserverPlaneUniforms body = MakePlaneUniforms(o->Plane2(), nullptr);
    // y (0, 0, 0.1) becomes (0, 0, 1); the normal x × y is (0, -1, 0).
    EXPECT_FLOAT_EQ(body.axisY[2], 1.0f);
    EXPECT_FLOAT_EQ(body.normal[1], -1.0f);
    // d is normal · center: the normal (0, -1, 0) and a centre y of -81.75 give +81.75.
    EXPECT_FLOAT_EQ(body.d, -float(o->Plane2().center[1]));
    EXPECT_FLOAT_EQ(body.dimensions[0], -763.5f);
    // After the low edge comes the size, not the high edge: 1525.5 wide.
    EXPECT_FLOAT_EQ(body.dimensions[1], 762.0f + 763.5f);
    EXPECT_FLOAT_EQ(body.dimensions[3], 1516.5f);
    EXPECT_FLOAT_EQ(body.texCoords[3], 1.0f - 190.0f / 1200.0f);
    // A quarter turn about z carries the head plane's x axis to y.
    const double turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // The nine numbers are read row by row, so (1, 0, 0) becomes the first column, (0, 1, 0). z is
    // left alone and the centre keeps its 100.
    const ObserverPlaneUniforms head = MakePlaneUniforms(o->Plane1(), turn);
    EXPECT_NEAR(head.axisX[1], 1.0f, 1e-6);
    EXPECT_NEAR(head.center[2], 100.0f, 1e-4);
    EXPECT_NEAR(head.d, head.normal[2] * 100.0f, 1e-3);
}

TEST(ObserverImage, GreyAtBrightnessTwoAndEvents)
{
    TempDir dir;
    qvl::SmartPtr<CObserverImage> o(new CObserverImage());
    EventRecorder events;
    o->Subscribe(-1, &events);
    ASSERT_TRUE(o->SetImagePath(writePhoto(dir / "red.png", 2, 2).c_str()));
    o->SetBrightness(2);
    o->SetBrightness(2);  // the same value: nothing
    const float* p = o->GetImagePixels();
    ASSERT_NE(p, nullptr);
    // The first pixel is red and not the blue key, so the rows start at the bottom of the
    // photograph. Grey is on by default: red 1 weighs 0.299, and brightness 2 makes it 0.598.
    EXPECT_FLOAT_EQ(p[0], 2.0f * 0.299f);
    EXPECT_EQ(p[3], 1.0f);
    o->SetGrayscale(false);
    EXPECT_FLOAT_EQ(o->GetImagePixels()[0], 2.0f);
    o->SetGrayscaleOverride(true);  // greys again, not stored
    EXPECT_FLOAT_EQ(o->GetImagePixels()[1], 2.0f * 0.299f);
    o->SetHeight(o->GetHeight());  // still fires 1
    // In order: the path 3, the brightness 3, the two grey switches 7 each, the height 1.
    EXPECT_EQ(events.bits, (std::vector<int32_t>{3, 3, 7, 7, 1}));
    EXPECT_FALSE(o->SetImagePath((dir / "missing.png").c_str()));
    // A failed load leaves the earlier path in place.
    EXPECT_EQ(std::string(o->GetImagePath()), dir / "red.png");
}

TEST(ObserverImage, XmlRoundTripAndCloneKeepTheSettings)
{
    TempDir dir;
    qvl::SmartPtr<CObserverImage> o(new CObserverImage());
    ASSERT_TRUE(o->SetImagePath(writePhoto(dir / "me.png", 4, 3).c_str()));
    o->SetHeight(1700.5);
    o->SetEyesX(2);
    o->SetEyesY(1);
    o->SetShoulders(2);
    o->SetHeadAngle(12.25);
    o->SetGrayscale(false);
    o->SetBrightness(1.5);
    o->SetGrayscaleOverride(true);

    qvl::SmartPtr<IObserverImage> copy(o->Clone());
    EXPECT_EQ(copy->GetEyesX(), 2);
    EXPECT_EQ(copy->GetImageWidth(), 4);
    EXPECT_TRUE(copy->GetGrayscaleOverride());
    EXPECT_TRUE(copy->IsChanged());

    pug::xml_parser doc;
    doc.create();
    pug::xml_node root = doc.document().append_child(pug::node_element);
    root.set_name("Observer");
    o->SaveToXml(root);
    qvl::SmartPtr<CObserverImage> back(new CObserverImage());
    EXPECT_TRUE(back->LoadFromXml(root, 10));
    std::string stored = dir / "me.png";
    // The loaded path comes back with normalised slashes, so the expected one is treated the same
    // way.
    qvl::NormalizeSlashes(stored);
    EXPECT_EQ(std::string(back->GetImagePath()), stored);
    EXPECT_FLOAT_EQ(back->GetHeight(), 1700.5f);
    EXPECT_EQ(back->GetEyesX(), 2);
    EXPECT_EQ(back->GetEyesY(), 1);
    EXPECT_EQ(back->GetShoulders(), 2);
    EXPECT_FLOAT_EQ(back->GetHeadAngle(), 12.25f);
    EXPECT_FALSE(back->GetGrayscale());
    EXPECT_FALSE(back->GetGrayscaleOverride());  // not stored
    EXPECT_EQ(back->GetBrightness(), 1.5);
    EXPECT_EQ(back->GetImageWidth(), 4);

    pug::xml_parser empty;
    empty.create();
    pug::xml_node bare = empty.document().append_child(pug::node_element);
    bare.set_name("Observer");
    try {
        back->LoadFromXml(bare, 10);
        ADD_FAILURE() << "no exception";
    } catch (const qvl::Exception& error) {
        EXPECT_EQ(error.GetMessage(), "Viewer");
    }
}

class ObserverTexture : public GlTest {};

TEST_F(ObserverTexture, UploadsThePhotographOnUnitTwo)
{
    TempDir dir;
    qvl::SmartPtr<CObserverImage> o(new CObserverImage());
    EXPECT_EQ(o->CreateTexture(), 0u);  // no photograph
    ASSERT_TRUE(o->SetImagePath(writePhoto(dir / "red.png", 3, 2).c_str()));
    const GLuint name = o->CreateTexture();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(o->Texture(), name);
    glActiveTextureARB(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, name);
    // Filled with -1 so that a read back that wrote nothing fails the checks below.
    std::vector<float> back(3 * 2 * 4, -1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, back.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTextureARB(GL_TEXTURE0);
    EXPECT_NEAR(back[0], o->GetImagePixels()[0], 1e-3);
    EXPECT_EQ(back[(1 * 3 + 0) * 4 + 3], 0.0f);  // the key pixel, top left (last row), is transparent
    EXPECT_EQ(back[3], 1.0f);
    o->DeleteTexture();
    // glIsTexture is true only for a name that has been bound, so this check has a meaning only
    // because of the bind above.
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
