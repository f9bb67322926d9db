/*
 * Checks an off-screen OpenGL context that draws into a bitmap with rows stored bottom-up as B, G,
 * R. Each test creates the context at some size, makes it current, draws or queries through plain
 * OpenGL calls, and reads the pixels back through Bits(). Creating and making current are separate
 * steps, and the OpenGL queries need the second one. Tests that draw need an X display and are
 * skipped without one, while the last test checks the failure without a display.
 */
#include <gtest/gtest.h>

#include "gemrender/GraphicInterface.h"
#include "gemrender/OffscreenGLContext.h"

#include <GL/gl.h>
#include <GL/glx.h>
// X's macros that clash with the test framework's names.
#undef None
#undef Bool
#undef Status

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace gemrender;

namespace {

class OffscreenContextTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running. The death test at the end does not use
    // this fixture, so it runs with or without a display.
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
    }
};

// OpenGL stores matrices by column: elements 0, 5 and 10 are the scales of x, y and z, and element
// 14 is the shift in z.
void projection(double m[16]) { glGetDoublev(GL_PROJECTION_MATRIX, m); }

}  // namespace

TEST_F(OffscreenContextTest, ZeroSizeMakesNothing)
{
    OffscreenGLContext c;
    // A zero side counts as success but creates nothing, so Bits() is null and MakeCurrent fails.
    // A negative side is an error.
    EXPECT_TRUE(c.Create(0, 64));
    EXPECT_TRUE(c.Create(64, 0));
    EXPECT_FALSE(c.IsCreated());
    EXPECT_EQ(c.Bits(), nullptr);
    EXPECT_FALSE(c.MakeCurrent(1));
    EXPECT_FALSE(c.Create(-1, 5));
}

TEST_F(OffscreenContextTest, CreateKeepsTheCallersBindingAndDrawsIntoTheBitmap)
{
    OffscreenGLContext c;
    ASSERT_TRUE(c.Create(6, 4));
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(c.Header().size, 40u);
    EXPECT_EQ(c.Header().width, 6);
    EXPECT_EQ(c.Header().height, 4);
    EXPECT_EQ(c.Header().planes, 1);
    EXPECT_EQ(c.Header().bitCount, 24);
    // Six pixels take 18 bytes, and rows are padded to a multiple of 4, which gives 20.
    EXPECT_EQ(c.Stride(), 20);
    EXPECT_TRUE(c.Create(6, 4));  // the same size changes nothing

    ASSERT_TRUE(c.MakeCurrent(1));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
    GLint pattern = 0, factor = 0;
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor);
    EXPECT_EQ(pattern, 0x5555);
    EXPECT_EQ(factor, 1);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    // The lower half red, the upper half green: bottom-up rows of B, G, R.
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // glClear ignores the viewport but obeys the scissor box, so the second clear reaches only the
    // two lower rows.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 6, 2);
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const uint8_t* bits = c.Bits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 0);
    EXPECT_EQ(bits[2], 255);
    // Byte 76 is the green value of the last pixel in the top row: 3 rows of 20, 5 pixels of 3,
    // plus 1.
    EXPECT_EQ(bits[3 * 20 + 5 * 3 + 1], 255);
    EXPECT_EQ(bits[3 * 20 + 5 * 3 + 2], 0);

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Bits() is called again after drawing, so the check does not rely on the earlier pointer
    // showing the new image. The loop reads 18 bytes a row and leaves out the two padding bytes.
    bits = c.Bits();
    int lit = 0;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 18; ++i)
            lit += bits[row * 20 + i] != 0;
    EXPECT_EQ(lit, 0);
    c.Release();
    EXPECT_FALSE(c.IsCreated());
    EXPECT_EQ(c.Bits(), nullptr);
}

TEST_F(OffscreenContextTest, ANewSizeKeepsTheContextAndItsGlyphLists)
{
    OffscreenGLContext c;
    ASSERT_TRUE(c.Create(32, 32));
    ASSERT_TRUE(c.MakeCurrent(1));
    const GLXContext context = glXGetCurrentContext();
    // Glyph lists are numbered from 1000 by character code, so 'A' is list 1065.
    EXPECT_TRUE(glIsList(1000 + 'A'));
    ASSERT_TRUE(c.Create(80, 60));
    EXPECT_EQ(c.Width(), 80);
    EXPECT_EQ(c.Height(), 60);
    EXPECT_EQ(c.Header().width, 80);
    ASSERT_TRUE(c.MakeCurrent(1));
    EXPECT_EQ(glXGetCurrentContext(), context);
    EXPECT_TRUE(glIsList(1000 + 'A'));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 80);
    EXPECT_EQ(viewport[3], 60);
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const uint8_t* bits = c.Bits();
    // A row takes 240 bytes, so this is byte 14397, the blue value of the top right pixel.
    EXPECT_EQ(bits[c.Stride() * 59 + 79 * 3], 255);  // the far corner drawn too
}

TEST_F(OffscreenContextTest, WithoutGlyphListsNoneAreMade)
{
    OffscreenGLContext c(false);
    ASSERT_TRUE(c.Create(16, 16));
    ASSERT_TRUE(c.MakeCurrent(1));
    EXPECT_FALSE(glIsList(1000 + 'A'));
}

TEST_F(OffscreenContextTest, OrthoViewStretchesTheLongerSide)
{
    OffscreenGLContext c;
    ASSERT_TRUE(c.Create(64, 48));
    ASSERT_TRUE(c.MakeCurrent(10));
    struct Case {
        int width, height;
        double sx, sy;
    };
    // The shorter side keeps the half-extent 10 and the longer one grows with the aspect ratio. At
    // 64 by 48 the half-width is 13.33, so m[0] is 0.075 and m[5] is 0.1.
    for (const Case& k : {Case{64, 48, 10 * 64.0 / 48, 10}, Case{48, 64, 10, 10 * 64.0 / 48}, Case{50, 50, 10, 10}}) {
        OffscreenGLContext::SetOrthoView(k.width, k.height, 10);
        double m[16];
        projection(m);
        // The matrix is kept in single precision.
        EXPECT_NEAR(m[0], 1 / k.sx, 1e-7) << k.width << "x" << k.height;
        EXPECT_NEAR(m[5], 1 / k.sy, 1e-7) << k.width << "x" << k.height;
        // Depth 0..400 moved by -200: z = 0 maps to the middle of the range.
        EXPECT_NEAR(m[10], -2.0 / 400, 1e-9);
        // The projection alone shifts depth by -1, and moving by -200 at a scale of -0.005 adds 1,
        // which leaves 0.
        EXPECT_NEAR(m[14], 0.0, 1e-7);
    }
    // The call must leave the modelview matrix selected, or the caller's next matrix operation
    // would change the projection.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST(OffscreenContextDeathTest, WithoutADisplayCreateFailsWithALogLine)
{
    // The threadsafe style runs the test program afresh for the child process. DISPLAY is removed
    // only there, so the other tests keep their environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if Create reports failure, and the message must appear on its
    // error output.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            OffscreenGLContext c;
            std::exit(c.Create(8, 8) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "no X display");
}
