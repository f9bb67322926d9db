/*
 * Checks how the paper under the stone and the caustics effect follow their option objects. The
 * plain tests compare numbers that the effects derive from the options. The fixture opens the
 * shader store on a tiny program, builds it, and reads uniforms, the active texture unit and the
 * texture size back from OpenGL. An effect subscribes to its options, so most tests change an
 * option and look straight at the effect.
 */
#include "EventRecorder.h"
#include "GlTestContext.h"
#include "TestStore.h"
#include "devoru/Devoru.h"
#include "radiel/effects/Caustics.h"
#include "radiel/effects/Paper.h"
#include "radiel/renderer/Options.h"
#include "radiel/renderer/Paper.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>

using namespace radiel;

namespace {

const double kEffectsPi = 3.141592653589793;

CONFORM identityPlacement() { return CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1); }

TEST(PaperSheet, PlacedBelowTheLowestPointAlongUp)
{
    qvl::SmartPtr<PaperOptionsImpl> options(new PaperOptionsImpl(static_cast<IHDRData*>(nullptr)));
    qvl::SmartPtr<Paper> paper(new Paper(options.get()));
    EXPECT_TRUE(paper->IsSubscribed());
    // The view turns +z onto -y: "up" is -y. The stone is shifted by
    // (0, 1, 0), so the vertex at y = 1.5 lies at -2.5 along up.
    const CONFORM view(SPIN(DEVORU(1, 0, 0), kEffectsPi / 2), DEVORU(5, 5, 5), 1);
    const CONFORM stone(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 1, 0), 1);
    // Three x, y, z triples. The shift makes the y values 0, 2.5 and 1.25, which along up are 0,
    // -2.5 and -1.25. The lowest, -2.5, less a gap of 0.001 gives -2.501. The view's own shift of
    // (5, 5, 5) leaves no trace in the result.
    const double vertices[] = {0, -1, 0, 3, 1.5, -2, 0, 0.25, 9};
    paper->PlaceBelowStone(vertices, 3, stone, view);
    EXPECT_NEAR(paper->GetHeight(), -2.501, 1e-12);
    EXPECT_NEAR(options->GetDistance(), -2.501, 1e-12);

    paper->PlaceBelowStone(nullptr, 0, stone, view);
    EXPECT_EQ(paper->GetHeight(), 0.0);

    // With automatic distance off the vertices no longer count, and 3.25 is taken as it is,
    // without the gap.
    options->SetAutoDistance(false);
    options->SetDistance(3.25);
    paper->PlaceBelowStone(vertices, 3, stone, view);
    EXPECT_EQ(paper->GetHeight(), 3.25);
}

// Each uniform enters the colour, because a linker may drop an unused one, and its location would
// then be -1.
const char* const kPlaneProgram = "uniform sampler2D Paper;\n"
                                  "uniform float Plane3_Enable;\n"
                                  "uniform float Plane3_D;\n"
                                  "uniform vec4 Plane3_Dimensions;\n"
                                  "uniform vec3 PaperLighting;\n"
                                  "void main() { gl_FragColor = texture2D(Paper, vec2(0.5)) * Plane3_Enable * Plane3_D"
                                  " + Plane3_Dimensions + vec4(PaperLighting, 1.0); }\n";

class PaperGlTest : public FloatTextureGlTest {
protected:
    // The rest of this body would run even after the base SetUp skipped or failed, hence the early
    // return. The store is opened before Build because the program text reaches the program only
    // through it.
    void SetUp() override
    {
        FloatTextureGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store = storeOf({kPlaneProgram});
        ASSERT_EQ(ShaderStore::Instance().OpenBytes(store.data(), store.size(), kShaderStoreKey), 0);
        options = new PaperOptionsImpl(static_cast<IHDRData*>(nullptr));
        options->SetTextureName(16);
        paper = new Paper(options.get());
        program.Build(0, 1, 0, 0, nullptr, nullptr);
        program.Use();
    }
    // Google Test calls this after a skipped or failed SetUp too, so the program and the paper may
    // not exist. Unuse comes first because OpenGL keeps a deleted program alive while it is
    // current.
    void TearDown() override
    {
        if (program.Handle()) {
            CShaderProgram::Unuse();
            program.Release();
        }
        if (paper)
            paper->ReleaseTexture();
        ShaderStore::Instance().Open();
    }

    float uniform(const CShaderProgram& p, const char* name, int component = 0)
    {
        GLfloat v[4] = {};
        glGetUniformfvARB(p.Handle(), p.GetUniformLocation(name), v);
        return v[component];
    }

    std::vector<uint8_t> store;
    qvl::SmartPtr<PaperOptionsImpl> options;
    qvl::SmartPtr<Paper> paper;
    CShaderProgram program;
    const double light[3] = {1, 2, 3};
};

TEST_F(PaperGlTest, HiddenPaperDoesNothing)
{
    ASSERT_FALSE(options->GetShowPaper());
    paper->SetUniforms(program, light);
    EXPECT_EQ(uniform(program, "Plane3_Enable"), 0.0f);
    paper->BindTexture(true, GL_TEXTURE2);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0);
    paper->Draw(nullptr);
    EXPECT_EQ(paper->Texture(), 0u);
}

TEST_F(PaperGlTest, ShownPaperSetsThePlane)
{
    options->SetShowPaper(true);
    options->SetPaperSize(8);
    options->SetAutoDistance(false);
    options->SetDistance(-2.5);
    // No vertices are needed, since the manual -2.5 becomes the height. The shader receives it
    // negated, as 2.5, and the size 8 as -8 / 2 = -4 and 8.
    paper->PlaceBelowStone(nullptr, 0, identityPlacement(), identityPlacement());
    paper->SetUniforms(program, light);
    EXPECT_EQ(uniform(program, "Plane3_Enable"), 1.0f);
    EXPECT_EQ(uniform(program, "Plane3_D"), 2.5f);
    EXPECT_EQ(uniform(program, "Plane3_Dimensions", 0), -4.0f);
    EXPECT_EQ(uniform(program, "Plane3_Dimensions", 1), 8.0f);
    EXPECT_EQ(uniform(program, "PaperLighting", 2), 3.0f);
    GLint sampler = 0;
    glGetUniformivARB(program.Handle(), program.GetUniformLocation("Paper"), &sampler);
    EXPECT_EQ(sampler, 1);

    // The sampler holds unit 1, so binding must activate that same unit.
    paper->BindTexture(false, 0);
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);
    paper->UnbindTexture(false, 0);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0);
}

TEST_F(PaperGlTest, TextureRebuiltAtTheNextDrawAfterBitTwo)
{
    options->SetShowPaper(true);
    paper->Draw(nullptr);
    const unsigned first = paper->Texture();
    ASSERT_NE(first, 0u);
    glBindTexture(GL_TEXTURE_2D, first);
    GLint side = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
    EXPECT_EQ(side, 16);

    options->SetDistance(-9);  // bit 1 only
    EXPECT_FALSE(paper->IsDirty());
    options->SetGridStep(2);  // bits 1 and 2
    EXPECT_TRUE(paper->IsDirty());
    EXPECT_EQ(paper->Texture(), first);  // not at once
    EXPECT_TRUE(glIsTexture(first));
    // Still no rebuild: both changes wait for Draw, which then makes one new texture for the two
    // of them.
    options->SetTextureName(32);
    paper->Draw(nullptr);
    EXPECT_FALSE(paper->IsDirty());
    // Only a nonzero name is required, because OpenGL may hand out a deleted name again and the
    // new one may equal the first.
    ASSERT_NE(paper->Texture(), 0u);
    glBindTexture(GL_TEXTURE_2D, paper->Texture());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
    EXPECT_EQ(side, 32);
}

// The expected factors fit 0.1 + 0.9 x coefficient: 0 gives 0.1, 0.5 gives 0.55 and 1 gives 1.
TEST(CausticsEffect, FollowsBlurAndCoefficient)
{
    qvl::SmartPtr<CausticsOptionsImpl> options(new CausticsOptionsImpl(static_cast<IHDRData*>(nullptr)));
    options->SetBlurCoeff(0);
    Caustics caustics;
    caustics.Init(options.get(), nullptr);
    EXPECT_DOUBLE_EQ(caustics.GetBlurFactor(), 0.1);
    options->SetBlurCoeff(1);
    EXPECT_DOUBLE_EQ(caustics.GetBlurFactor(), 1.0);
    const bool blur = options->GetBlur();
    options->SetBlur(!blur);
    EXPECT_EQ(caustics.GetBlur(), !blur);

    // A second Init follows the new options only.
    qvl::SmartPtr<CausticsOptionsImpl> other(new CausticsOptionsImpl(static_cast<IHDRData*>(nullptr)));
    other->SetBlurCoeff(0.5);
    caustics.Init(other.get(), nullptr);
    // Init has given up the old subscription; otherwise the change to the old options below would
    // pull the factor back to 0.1.
    EXPECT_EQ(options->SubscriptionCount(), 0u);
    EXPECT_DOUBLE_EQ(caustics.GetBlurFactor(), 0.55);
    options->SetBlurCoeff(0);
    EXPECT_DOUBLE_EQ(caustics.GetBlurFactor(), 0.55);
}

}  // namespace
