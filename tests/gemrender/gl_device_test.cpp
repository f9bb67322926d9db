/*
 * Runs the OpenGL drawing device in a real off-screen context and reads the outcome back from GL:
 * state, current colour, raster position, display lists and pixels. The fixture makes the context
 * before a test creates its device, since GL calls need a current context, and sets a projection
 * of one unit per pixel. GL state belongs to the context and not to a GLDevice, so several devices
 * in one test see each other's effects.
 */
#include "gemrender/GLDevice.h"
#include "gemrender/Picture.h"
#include "platform/GlxContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace gemrender;

namespace {

// An off-screen context for each test; skipped without an X display.
class GLDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        std::string error;
        ASSERT_TRUE(context.Create(64, 64, error)) << error;
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 0, 64, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static int integer(GLenum what)
    {
        GLint v = 0;
        glGetIntegerv(what, &v);
        return v;
    }

    static void currentColour(float out[4]) { glGetFloatv(GL_CURRENT_COLOR, out); }

    platform::OffscreenGlx context;
};

}  // namespace

TEST_F(GLDeviceTest, StateFollowsTheOperations)
{
    GLDevice device;
    // The device takes its own small numbers for the blend factors: 4 and 5 give source alpha and
    // one minus source alpha, 8 the saturated source alpha and 0 zero.
    device.BlendFunc(4, 5);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
    device.BlendFunc(8, 0);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA_SATURATE);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ZERO);

    device.EnableBlend();
    device.EnableDepthTest();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    device.DisableBlend();
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    device.EnableCullFace();
    device.EnableLineStipple();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));

    struct {
        void (GLDevice::*op)();
        GLenum func;
    } depths[] = {{&GLDevice::DepthNever, GL_NEVER},         {&GLDevice::DepthLess, GL_LESS},
                  {&GLDevice::DepthLessEqual, GL_LEQUAL},    {&GLDevice::DepthEqual, GL_EQUAL},
                  {&GLDevice::DepthGreater, GL_GREATER},     {&GLDevice::DepthNotEqual, GL_NOTEQUAL},
                  {&GLDevice::DepthGreaterEqual, GL_GEQUAL}, {&GLDevice::DepthAlways, GL_ALWAYS}};
    // GL starts with GL_LESS, so the list opens with DepthNever; DepthLess then has to change the
    // state to pass.
    for (const auto& d : depths) {
        (device.*d.op)();
        EXPECT_EQ(integer(GL_DEPTH_FUNC), int(d.func));
    }

    device.PolygonMode(1, 1);
    // GL answers this query with two values, front and back, so a single integer would be overrun.
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[1], GL_LINE);
    device.ClearColor(0.25f, 0.5f, 0.75f, 1);
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[1], 0.5f);
    // GL records an error and carries on, so one query here covers the calls above.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLDeviceTest, ColourModes)
{
    float c[4];
    GLDevice full(GLDevice::FULL_COLOUR);
    full.Color(1, 0, 0);
    currentColour(c);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[1], 0.0f);
    // A one-channel mode sends the root mean square of the colour to its channel: (1, 0, 0) gives
    // sqrt(1 / 3) = 0.577, and so does (0, 0.6, 0.8), as 0.36 + 0.64 = 1.
    GLDevice red(GLDevice::ModeForTarget(GL_RED));
    red.Color(1, 0, 0);
    currentColour(c);
    EXPECT_NEAR(c[0], 0.57735026f, 1e-7);
    EXPECT_EQ(c[1], 0.0f);
    EXPECT_EQ(c[2], 0.0f);
    GLDevice blue(GLDevice::ModeForTarget(GL_BLUE));
    blue.Color(0, 0.6f, 0.8f);
    currentColour(c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_NEAR(c[2], std::sqrt(1.0f / 3), 1e-6);
    GLDevice grey(GLDevice::GREY);
    grey.Color(0, 0, 1);
    currentColour(c);
    EXPECT_EQ(c[0], c[2]);
    // With mode 7 Color leaves GL alone, so the grey set just before is still current.
    GLDevice none(7);
    none.Color(1, 1, 1);
    float after[4];
    currentColour(after);
    EXPECT_EQ(after[0], c[0]);
    EXPECT_EQ(GLDevice::ModeForTarget(GL_BACK), GLDevice::FULL_COLOUR);
}

TEST_F(GLDeviceTest, TextCallsTheFontListsAtTheRasterPosition)
{
    // The context holds the font lists for the characters 0-254.
    EXPECT_TRUE(glIsList(1000 + 'a'));
    EXPECT_TRUE(glIsList(1254));
    EXPECT_FALSE(glIsList(1255));

    // Lists for a, b and c that only move the raster position by 1, 10
    // and 100 pixels show which were called.
    const float moves[3] = {1, 10, 100};
    // The bitmap has no set bits and draws nothing, but glBitmap still moves the raster position.
    static const GLubyte blank = 0;
    for (int k = 0; k < 3; ++k) {
        // Character c is list 1000 + c, so 'a' (97) is list 1097; these replace the font's own
        // lists.
        glNewList(1097 + k, GL_COMPILE);
        glBitmap(1, 1, 0, 0, moves[k], 0, &blank);
        glEndList();
    }
    GLDevice device;
    device.Text2D(3, 7, "abc");
    float raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    // 1 + 10 + 100 = 111 past the start at 3; leaving out b would give 104.
    EXPECT_EQ(raster[0], 3.0f + 111.0f);
    EXPECT_EQ(raster[1], 7.0f);
    EXPECT_EQ(integer(GL_LIST_BASE), 1000);
}

TEST_F(GLDeviceTest, PictureCompiledIntoADisplayList)
{
    Picture picture;
    picture.NewListExecute(5);
    picture.Color(0, 1, 0);
    picture.EndList();
    GLDevice device;
    ASSERT_TRUE(picture.Replay(device));
    EXPECT_TRUE(glIsList(5));
    // White is set first because replaying the list may already have left green current; the green
    // read below must come from glCallList.
    glColor3f(1, 1, 1);
    glCallList(5);
    float c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 1.0f);
}

// Colours set between primitives of a list being compiled colour the next
// primitive when the list runs, and the last one stays current after it.
TEST_F(GLDeviceTest, ColoursBetweenThePrimitivesOfAListColourTheNext)
{
    // The components are only 0 or 1, so they read back as exactly 0 or 255, and in grey mode
    // black and white come out unchanged.
    const struct {
        int32_t mode;
        float first[3], second[3], last[3];
    } cases[] = {
        {GLDevice::FULL_COLOUR, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {GLDevice::GREY, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        GLDevice device(c.mode);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        device.NewList(7);
        device.Color(c.first[0], c.first[1], c.first[2]);
        device.PolygonMode(2, 2);
        device.BeginPoints();
        // Half units hit pixel centres: (10.5, 10.5) fills pixel (10, 10), which is read back
        // below.
        device.Vertex2(10.5f, 10.5f);
        device.End();
        device.Color(c.second[0], c.second[1], c.second[2]);
        device.BeginPoints();
        device.Vertex2(20.5f, 20.5f);
        device.End();
        device.Color(c.last[0], c.last[1], c.last[2]);
        device.EndList();
        // This grey is in none of the cases, so the colour found after the call must have been set
        // by the list.
        glColor3f(0.5f, 0.5f, 0.5f);
        glCallList(7);
        float now[4];
        currentColour(now);
        unsigned char p[2][4];
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p[0]);
        glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p[1]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(now[k], c.last[k]) << k;
            EXPECT_EQ(p[0][k], c.first[k] * 255) << k;
            EXPECT_EQ(p[1][k], c.second[k] * 255) << k;
        }
        glDeleteLists(7, 1);
    }
}
