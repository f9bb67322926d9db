/*
 * Checks the render-target set, the pipelines run in it, the 3 x 3 matrix functions and the
 * renderer's colour program against a real GL context. A set has a context of its own that shares
 * with the test's; Activate makes it current and Deactivate puts the caller's back, so GL calls
 * meant for the set stand between the two. The copy tests clear targets to known colours, run a
 * pipeline and read floats back. The colour program tests build on the same fixture and feed the
 * renderer from a host scene whose illumination source they change.
 */
#include "GlTestContext.h"
#include "HostData.h"
#include "radiel/Environment.h"
#include "radiel/renderer/HDRRenderer.h"
#include "radiel/renderer/Paper.h"
#include "radiel/renderer/Pipeline.h"
#include "radiel/renderer/RenderTargets.h"
#include "radiel/renderer/ShaderProgram.h"
#include "radiel/core/ShaderStore.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace radiel;

namespace {

// A render-target set sharing with the test's context, which stays the
// one current between the set's brackets.
class TargetsTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!GLEW_EXT_framebuffer_object || !GLEW_ARB_texture_float || !GLEW_ARB_texture_rectangle)
            GTEST_SKIP() << "no framebuffer objects or float rectangle textures";
        ASSERT_EQ(ShaderStore::Instance().Open(), 0);
    }

    // The last argument passed on is the context to share with. Callers vary only size, scale and
    // target count; a count of 0 makes a context without targets.
    int setup(RenderTargetSet& set, int w, int h, float scale, int count)
    {
        return set.Setup(w, h, false, true, scale, count, 0, context.Context());
    }

    // Clears target index of set to colour.
    static void clearTarget(RenderTargetSet& set, int index, float r, float g, float b)
    {
        // The pending index is set before Activate, so that the clear between the brackets lands
        // in this target.
        set.SetPendingIndex(index);
        set.Activate();
        glViewport(0, 0, set.TargetWidth(index), set.TargetHeight(index));
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        set.Deactivate();
    }

    static std::vector<float> readTarget(RenderTargetSet& set, int index)
    {
        // The -1 start value cannot be taken for a cleared black if the read writes nothing. The
        // buffer covers GetWidth x GetHeight pixels, and the callers use sets of scale 1.
        std::vector<float> pixels(size_t(set.GetWidth() * set.GetHeight() * 3), -1.0f);
        set.Activate();
        set.ReadPixelsFloat(pixels.data(), index);
        set.Deactivate();
        return pixels;
    }
};

TEST_F(TargetsTest, SetupAndResizeAnswers)
{
    RenderTargetSet contextOnly;
    EXPECT_EQ(setup(contextOnly, 64, 32, 1, 0), 0);
    EXPECT_NE(contextOnly.GetContext(), nullptr);
    EXPECT_EQ(contextOnly.Resize(32, 32, 1), 1);  // targets never created

    RenderTargetSet empty;
    // A zero width is refused with 2, after which there is no target to bind; the refusal leaves
    // the test's context current.
    EXPECT_EQ(setup(empty, 0, 32, 1, 3), 2);
    EXPECT_EQ(empty.BindTarget(0), 1);
    EXPECT_TRUE(context.IsCurrent());
}

TEST_F(TargetsTest, TargetSizesAndFormat)
{
    RenderTargetSet tiny;
    // The scale is raised to 0.0001 before it is stored. Setup succeeds although 8 x 0.0001 is far
    // less than one pixel.
    ASSERT_EQ(setup(tiny, 8, 8, 0.00001f, 3), 0);
    EXPECT_EQ(tiny.GetScale(), 0.0001f);

    RenderTargetSet set;
    ASSERT_EQ(setup(set, 640, 480, 2, 3), 0);
    EXPECT_EQ(set.GetTarget(), unsigned(GL_TEXTURE_RECTANGLE_ARB));
    set.Activate();
    // The scale applies to target 0 only: 640 x 2 by 480 x 2. The other targets keep the size that
    // was asked for.
    const int expected[3][2] = {{1280, 960}, {640, 480}, {640, 480}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(set.BindTargetTexture(i, 0), 0);
        GLint w = 0, h = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_RECTANGLE_ARB, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(w, expected[i][0]);
        EXPECT_EQ(h, expected[i][1]);
        EXPECT_EQ(format, GL_RGBA16F_ARB);
    }
    EXPECT_EQ(set.BindTargetTexture(3, 0), 1);  // no such target
    set.Deactivate();
}

TEST_F(TargetsTest, UnchangedResizeTouchesNoGl)
{
    RenderTargetSet set;
    ASSERT_EQ(setup(set, 16, 8, 1, 2), 0);
    // An error left in the set's context survives a resize that does
    // nothing; making targets clears it.
    set.Activate();
    // 0xFFFF is no capability GL knows, so this call plants GL_INVALID_ENUM, which stays in the
    // context until glGetError reads it. It serves as a marker for whether the resize made
    // targets.
    glEnable(0xFFFF);
    set.Deactivate();
    EXPECT_EQ(set.Resize(16, 8, 1), 0);
    EXPECT_EQ(set.Resize(16, 8, 0.00001f), 0);  // stored as 0.0001, a change
    set.Activate();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glEnable(0xFFFF);
    set.Deactivate();
    EXPECT_EQ(set.Resize(16, 8, 0.0f), 0);  // 0.0001 again
    set.Activate();
    EXPECT_EQ(glGetError(), GLenum(GL_INVALID_ENUM));
    set.Deactivate();
}

TEST_F(TargetsTest, NestedBracketsRestoreTheCallersContext)
{
    RenderTargetSet set;
    ASSERT_EQ(setup(set, 8, 8, 1, 1), 0);
    ASSERT_TRUE(context.IsCurrent());
    set.Activate();
    EXPECT_EQ(platform::OffscreenGlx::CurrentContext(), set.GetContext());
    EXPECT_TRUE(set.IsActive());
    set.Activate();
    // Brackets nest: this inner Deactivate leaves the set's context current, and only the outer
    // one gives the test's context back.
    set.Deactivate();
    EXPECT_EQ(platform::OffscreenGlx::CurrentContext(), set.GetContext());
    set.Deactivate();
    EXPECT_FALSE(set.IsActive());
    EXPECT_TRUE(context.IsCurrent());

    // Nothing current before: nothing current after.
    platform::SavedGlxBinding none;
    // Releases the current context. The display has to be asked for while a context is current,
    // which it still is when the argument is evaluated.
    glXMakeContextCurrent(glXGetCurrentDisplay(), None, None, nullptr);
    set.Activate();
    set.Deactivate();
    EXPECT_EQ(platform::OffscreenGlx::CurrentContext(), nullptr);
    EXPECT_TRUE(context.MakeCurrent());
}

TEST_F(TargetsTest, ClearedTargetReadsBackAsFloatsAndPaddedBgr)
{
    RenderTargetSet set;
    ASSERT_EQ(setup(set, 3, 2, 1, 2), 0);
    clearTarget(set, 1, 0.25f, 0.5f, 1.0f);
    const std::vector<float> floats = readTarget(set, 1);
    for (size_t p = 0; p < 6; ++p) {
        EXPECT_FLOAT_EQ(floats[3 * p], 0.25f);
        EXPECT_FLOAT_EQ(floats[3 * p + 1], 0.5f);
        EXPECT_FLOAT_EQ(floats[3 * p + 2], 1.0f);
    }

    clearTarget(set, 0, 1.0f, 0.5f, 0.0f);
    // Rows of 9 bytes padded to 12; the padding is not written.
    std::vector<unsigned char> bgr(24, 0xEE);
    // ReadPixelsBGR takes no target number; it reads the current index, which is set here first.
    set.SetCurrentIndex(0);
    set.Activate();
    set.ReadPixelsBGR(bgr.data());
    set.Deactivate();
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x) {
            const unsigned char* p = &bgr[size_t(12 * row + 3 * x)];
            EXPECT_EQ(p[0], 0);
            // 0.5 x 255 = 127.5 may round either way, hence the tolerance. Red was cleared to 1
            // and shows up last, in p[2].
            EXPECT_NEAR(p[1], 128, 1);
            EXPECT_EQ(p[2], 255);
        }
    for (size_t i : {9u, 10u, 11u, 21u, 22u, 23u})
        EXPECT_EQ(bgr[i], 0xEE) << i;
}

TEST_F(TargetsTest, ProgramRegistry)
{
    RenderTargetSet set;
    ASSERT_EQ(setup(set, 8, 8, 1, 1), 0);
    EXPECT_EQ(set.GetProgram(7), nullptr);
    set.Activate();
    set.RegisterProgram(7, 1, 28);
    // Holding this copy keeps the first object alive after it is replaced. Its handle can then be
    // checked, and the new object cannot reuse its address and look the same.
    const std::shared_ptr<CShaderProgram> first = set.GetProgram(7);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->Handle(), 0u);
    set.RegisterProgram(7, 1, 28);
    // The replaced program's GL objects are gone.
    EXPECT_EQ(first->Handle(), 0u);
    EXPECT_NE(set.GetProgram(7), first);
    EXPECT_NE(set.GetProgram(7)->Handle(), 0u);
    set.Deactivate();
}

// --- Pipelines -----------------------------------------------------------

ShaderPass* copyPass(int from, int to)
{
    // The pass has no program, so it runs as a plain copy; the key in inputs is the target read
    // and also the texture unit. AddStage receives the pointer and the tests do not delete it.
    auto* pass = new ShaderPass;
    pass->inputs[from] = "Source";
    pass->outputTarget = to;
    return pass;
}

TEST_F(TargetsTest, EmptyPipelineBindsTargetZero)
{
    RenderTargetSet set;
    ASSERT_EQ(setup(set, 4, 4, 1, 3), 0);
    // Starts from 2 so that the index of 0 found below is a change made by running the empty
    // pipeline.
    set.SetCurrentIndex(2);
    set.Activate();
    Pipeline empty;
    EXPECT_EQ(set.RunPipeline(empty), 0);
    GLint attached = 0;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &attached);
    set.BindTargetTexture(0, 0);
    GLint target0 = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE_ARB, &target0);
    EXPECT_EQ(attached, target0);
    EXPECT_EQ(set.GetCurrentIndex(), 0);
    set.Deactivate();
}

TEST_F(TargetsTest, CopyPassesRunInOrderAndReadTheirUnit)
{
    RenderTargetSet set;
    ASSERT_EQ(setup(set, 4, 4, 1, 3), 0);
    clearTarget(set, 0, 0.25f, 0.75f, 2.0f);
    clearTarget(set, 1, 0, 0, 0);
    clearTarget(set, 2, 0, 0, 0);
    qvl::SmartPtr<Pipeline> chain(new Pipeline);
    // The second pass reads what the first wrote. Target 1 starts black, so in the wrong order
    // target 2 would stay black.
    chain->AddStage(copyPass(0, 1));
    chain->AddStage(copyPass(1, 2));
    EXPECT_EQ(chain->GetStageCount(), 2);
    set.Activate();
    EXPECT_EQ(set.RunPipeline(*chain.get()), 0);
    set.Deactivate();
    EXPECT_EQ(set.GetCurrentIndex(), 2);
    const std::vector<float> out = readTarget(set, 2);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
    EXPECT_FLOAT_EQ(out[2], 2.0f);  // half floats are not clamped

    // An input listed under 2 is bound to unit 2 even without a program.
    clearTarget(set, 2, 0.5f, 0.125f, 1.0f);
    Pipeline fromTwo;
    fromTwo.AddStage(copyPass(2, 1));
    set.Activate();
    EXPECT_EQ(set.RunPipeline(fromTwo), 0);
    set.Deactivate();
    const std::vector<float> copied = readTarget(set, 1);
    EXPECT_FLOAT_EQ(copied[3 * 15], 0.5f);
    EXPECT_FLOAT_EQ(copied[3 * 15 + 1], 0.125f);
}

TEST_F(TargetsTest, AFailingPassAnswersThreeAndTheRestStillRun)
{
    RenderTargetSet set;
    ASSERT_EQ(setup(set, 4, 4, 1, 3), 0);
    clearTarget(set, 0, 0.5f, 0.25f, 0.125f);
    clearTarget(set, 2, 0, 0, 0);
    set.Activate();
    auto program = std::make_shared<CShaderProgram>();
    program->Build(1, 28, 0, 0, nullptr, "");
    auto* bad = new ShaderPass;
    bad->program = program;
    bad->inputs[0] = "HDRImage";
    bad->AddUniform("HDRImage", 1.0);  // a float into a sampler: a GL error
    bad->outputTarget = 1;
    Pipeline chain;
    chain.AddStage(bad);
    chain.AddStage(copyPass(0, 2));
    EXPECT_EQ(set.RunPipeline(chain), 3);
    // The program's GL objects belong to the set's context, so they are released before Deactivate
    // switches away.
    program->Release();
    set.Deactivate();
    const std::vector<float> out = readTarget(set, 2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.125f);
}

// --- Matrices ------------------------------------------------------------

TEST(Matrix3, InverseOfTheFixedColourMatrix)
{
    double inverse[9];
    ASSERT_TRUE(InvertMatrix3(CHDRRenderer::fixedColourMatrix, inverse));
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(inverse[i], CHDRRenderer::fixedInverseColourMatrix[i]) << i;

    // A matrix that needs row swaps: the product is the identity.
    const double m[9] = {0, 2, 1, 1, 0, 0, 0, 1, 3};
    double inv[9];
    ASSERT_TRUE(InvertMatrix3(m, inv));
    double product[9];
    // The result goes into the middle argument and is the last argument times the first, here m x
    // inv. Indices 0, 4 and 8 are the diagonal.
    MultiplyMatrix3(inv, product, m);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], i % 4 == 0 ? 1.0 : 0.0, 1e-15) << i;
}

TEST(Matrix3, SingularSourcesLeaveTheDestination)
{
    // In the third case, row 1 minus 2 x row 0 is all zero. In the last, a row swap finds a first
    // pivot, but row 1 is still twice row 0.
    const double cases[][9] = {
        {1, 2, 3, 0, 0, 0, 4, 5, 6},  // a zero row
        {1, 0, 0, 0, 1, 0, 0, 0, 0},  // zero last pivot
        {1, 1, 0, 2, 2, 0, 0, 0, 1},  // zero pivot in the middle column
        {0, 1, 0, 0, 2, 0, 1, 0, 1},  // zero first pivot
    };
    for (const auto& m : cases) {
        // Filled with 7 so that a half-finished inverse written before the refusal would show.
        double destination[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_FALSE(InvertMatrix3(m, destination));
        for (double d : destination)
            EXPECT_EQ(d, 7.0);
    }
}

TEST(Matrix3, ProductIntoAnOperandAndTranspose)
{
    const double a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    const double b[9] = {2, 0, 1, -1, 3, 0, 0, 1, 1};
    double separate[9];
    MultiplyMatrix3(a, separate, b);
    EXPECT_DOUBLE_EQ(separate[0], 2 * 1 + 0 * 4 + 1 * 7);  // b x a
    // Destination and operand are one array here, first the first operand, then the last. Writing
    // results straight into it would spoil entries still needed for later sums.
    double intoA[9];
    std::copy(a, a + 9, intoA);
    MultiplyMatrix3(intoA, intoA, b);
    double intoB[9];
    std::copy(b, b + 9, intoB);
    MultiplyMatrix3(a, intoB, intoB);
    EXPECT_TRUE(EqualMatrix3(intoA, separate));
    EXPECT_TRUE(EqualMatrix3(intoB, separate));

    double t[9];
    TransposeMatrix3(a, t);
    EXPECT_FALSE(EqualMatrix3(a, t));
    const double symmetric[9] = {1, 2, 3, 2, 5, 6, 3, 6, 9};
    EXPECT_TRUE(EqualMatrix3(symmetric, TransposeMatrix3(symmetric, t)));
}

// --- Subscription and colour program --------------------------------------

struct NotObservable {
    // The virtual destructor makes the type polymorphic, which a dynamic_cast from it needs;
    // nothing here can be subscribed to.
    virtual ~NotObservable() = default;
};

TEST(RendererBase, OptionsSubscriptionHoldsOneSource)
{
    CHDRRenderer renderer;
    NotObservable plain;
    EXPECT_FALSE(renderer.SubscribeToOptions(&plain, -1));
    EXPECT_FALSE(renderer.optionsSubscription.source);

    qvl::SmartPtr<PaperOptionsImpl> options(new PaperOptionsImpl(static_cast<IHDRData*>(nullptr)));
    EXPECT_TRUE(renderer.SubscribeToOptions(options.get(), -1));
    // Subscribing again to the same source leaves one subscription, not two, so the count below is
    // 1.
    EXPECT_TRUE(renderer.SubscribeToOptions(options.get(), -1));
    EXPECT_EQ(options->SubscriptionCount(), 1u);
    // A refused source still ends the subscription held before, so the options' count falls to 0.
    EXPECT_FALSE(renderer.SubscribeToOptions(&plain, -1));
    EXPECT_EQ(options->SubscriptionCount(), 0u);
}

TEST(RendererBase, ColourProgramPrefixLines)
{
    // Numbers are written with six significant digits: 1/3 becomes 0.333333, 1e-5 becomes 1e-05
    // and 123456789 becomes 1.23457e+08. The three values of a row go into one vec3.
    const double ltr[9] = {1, 2, 3, 0.5, 1.0 / 3.0, -4, 1e-5, 123456789, 0};
    const double iltr[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float axes[3][3] = {{0.5f, 1, 1.5f}, {2, 1, 0}, {0, 1, 0.25f}};
    EXPECT_EQ(ColourProgramPrefix(ltr, iltr, axes),
              "const vec3 ltr_a = vec3(1,2,3);\n"
              "const vec3 ltr_b = vec3(0.5,0.333333,-4);\n"
              "const vec3 ltr_c = vec3(1e-05,1.23457e+08,0);\n"
              "const vec3 iltr_a = vec3(1,0,0);\n"
              "const vec3 iltr_b = vec3(0,1,0);\n"
              "const vec3 iltr_c = vec3(0,0,1);\n"
              "const vec3 vx = vec3(0.5,1,1.5);\n"
              "const vec3 vy = vec3(2,1,0);\n"
              "const vec3 vz = vec3(0,1,0.25);\n");
}

// A renderer base over a host scene with an environment whose
// illumination source the test sets.
class ColourProgramTest : public TargetsTest {
protected:
    void SetUp() override
    {
        TargetsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(renderer.targets.Setup(4, 1, false, false, 1, 3, 0, context.Context()), 0);
        renderer.data = &host;
    }
    void TearDown() override
    {
        // The environment keeps a pointer to source, a member that is destroyed before host, so
        // both links are cut here while everything still lives.
        renderer.data = nullptr;
        host.SetEnvironment(nullptr);
    }
    void attachEnvironment(IIlluminationSource* s)
    {
        auto* env = new EnvironmentImpl();
        host.SetEnvironment(env);
        env->SetIlluminationSource(s);
    }
    void rebuild(bool force)
    {
        renderer.targets.Activate();
        renderer.RebuildColourProgram(force);
        renderer.targets.Deactivate();
    }

    HostData host;
    TestIlluminationSource source;
    CHDRRenderer renderer;
};

TEST_F(ColourProgramTest, NothingWithoutEnvironmentOrSource)
{
    rebuild(true);
    EXPECT_EQ(renderer.colourProgram, nullptr);
    attachEnvironment(nullptr);
    rebuild(true);
    EXPECT_EQ(renderer.colourProgram, nullptr);
    EXPECT_EQ(renderer.externalGamma, 0.0);
}

TEST_F(ColourProgramTest, RebuiltOnlyWhenThePairChanges)
{
    attachEnvironment(&source);
    // A = inverse(U x transpose(ltr)) is chosen, ltr made from it.
    const double A[9] = {1, 2, 3, 2, 1, 0, 0, 4, 1};
    // MultiplyMatrix3 puts last x first into the middle argument, so UinvP = Uinv x P with P =
    // inverse(A). Its transpose as ltr gives U x transpose(ltr) = U x Uinv x P = P, whose inverse
    // is A again.
    double P[9], UinvP[9];
    ASSERT_TRUE(InvertMatrix3(A, P));
    MultiplyMatrix3(P, UinvP, CHDRRenderer::fixedInverseColourMatrix);
    TransposeMatrix3(UinvP, source.m);
    ASSERT_TRUE(InvertMatrix3(source.m, source.minv));
    source.gamma = 0.5;
    rebuild(false);
    ASSERT_NE(renderer.colourProgram, nullptr);
    const unsigned handle = renderer.colourProgram->Handle();
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(renderer.externalGamma, 0.5);
    // Each row of A divided by its middle entry: 1, 2, 3 over 2 gives 0.5, 1, 1.5, and 0, 4, 1
    // over 4 gives 0, 1, 0.25.
    const float expected[3][3] = {{0.5f, 1, 1.5f}, {2, 1, 0}, {0, 1, 0.25f}};
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(renderer.colourAxes[a][c], expected[a][c], 1e-6) << a << c;

    rebuild(false);  // the same pair: the same program object
    EXPECT_EQ(renderer.colourProgram->Handle(), handle);
    EXPECT_TRUE(EqualMatrix3(renderer.colourMatrix, source.m));

    // The unit pair gives A01 = 0: the axes stay, the program is rebuilt
    // with them and compiles.
    std::fill(source.m, source.m + 9, 0.0);
    source.m[0] = source.m[4] = source.m[8] = 1;
    std::copy(source.m, source.m + 9, source.minv);
    rebuild(false);
    EXPECT_TRUE(EqualMatrix3(renderer.colourMatrix, source.m));
    // The old 0.25 is still there: the division by the middle entry cannot be done when A01 is 0,
    // so no new axes are taken.
    EXPECT_NEAR(renderer.colourAxes[2][2], 0.25f, 1e-6);
    renderer.targets.Activate();
    GLint linked = 0;
    glGetObjectParameterivARB(renderer.colourProgram->Handle(), GL_OBJECT_LINK_STATUS_ARB, &linked);
    renderer.targets.Deactivate();
    EXPECT_TRUE(linked);

    // A zero matrix has a zero row in the product: first axes are the
    // unit ones and they stay.
    CHDRRenderer fresh;
    fresh.data = &host;
    std::fill(source.m, source.m + 9, 0.0);
    fresh.targets.Setup(4, 1, false, false, 1, 0, 0, context.Context());
    fresh.targets.Activate();
    fresh.RebuildColourProgram(true);
    fresh.targets.Deactivate();
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(fresh.colourAxes[a][c], a == c ? 1.0f : 0.0f);
    fresh.data = nullptr;
}

TEST_F(ColourProgramTest, BlackStaysBlackAndBrighterNeverDarker)
{
    attachEnvironment(&source);
    rebuild(true);
    // Each pixel is at least as bright as the one before in every channel, so the output can be
    // compared with its left neighbour.
    const float hdr[4][3] = {{0, 0, 0}, {0.05f, 0.1f, 0.2f}, {0.5f, 0.6f, 0.7f}, {3, 40, 1000}};
    renderer.targets.Activate();
    renderer.targets.BindTargetTexture(0, 0);
    glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, 4, 1, GL_RGB, GL_FLOAT, hdr);
    auto* tone = new ShaderPass;
    tone->program = renderer.colourProgram;
    tone->inputs[0] = "HDRImage";
    tone->AddUniform("NormPower", 1.0);
    tone->AddUniform("fExtGamma", renderer.externalGamma);
    tone->outputTarget = 1;
    Pipeline chain;
    chain.AddStage(tone);
    EXPECT_EQ(renderer.targets.RunPipeline(chain), 0);
    renderer.targets.Deactivate();
    // Three floats a pixel: out[6], used at the end, is red of pixel 2, whose input is 0.5; 0.5 to
    // the power 0.4545 is about 0.73.
    const std::vector<float> out = readTarget(renderer.targets, 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(out[size_t(c)], 0.0f);
    for (int p = 1; p < 4; ++p)
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(out[size_t(3 * p + c)], out[size_t(3 * (p - 1) + c)]) << p << c;
            EXPECT_LE(out[size_t(3 * p + c)], 1.0f);
        }
    // The host's gamma: 0.5^(1/2.2)
    EXPECT_NEAR(out[6], std::pow(0.5, 0.45454545454545453), 2e-3);
}

}  // namespace
