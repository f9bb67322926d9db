// An off-screen OpenGL context with the extension functions loaded, for
// the tests that draw.
#pragma once

#include "platform/GlxContext.h"

#include <GL/glew.h>

#include <cstdlib>
#include <string>

// Empty when the context is current; otherwise why it is not ("no X
// display" when there is no display to make one on).
inline std::string MakeTestGlContext(platform::OffscreenGlx& context)
{
    if (!std::getenv("DISPLAY"))
        return "no X display";
    std::string error;
    if (!context.Create(8, 8, error))
        return "no context: " + error;
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return "GLEW failed";
    return std::string();
}

#include <gtest/gtest.h>

// Tests that draw: skipped without a display.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = MakeTestGlContext(context);
        if (why == "no X display")
            GTEST_SKIP() << why;
        ASSERT_EQ(why, "");
    }
    platform::OffscreenGlx context;
};

// The same with float textures, which the cube maps need.
class FloatTextureGlTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure() && !GLEW_ARB_texture_float)
            GTEST_SKIP() << "no float textures";
    }
};
