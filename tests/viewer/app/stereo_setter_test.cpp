// The stereo mode setter on the display's OpenGL: which modes each
// creation type accepts, the interlace program, the colour masks of the
// anaglyph eyes, the interlaced eyes' rows and picking after a capture.
// All but the mode table need a display (skipped without one).

// Before any header that brings gl.h: the program queries come from GLEW.
#include <GL/glew.h>

#include "GuiTestSupport.h"

#include "viewer/scene/SceneContext.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/stereo/StereoModeSetter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/frame.h>
#include <wx/glcanvas.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using stereomodesetter::IStereoModeSetter;
using stereomodesetter::StereoTypeAcceptsMode;
using stereomodesetter::StereoTypeSupportsMode;

class StereoSetterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        if (!app || !app->GetMainFrame())
            GTEST_SKIP() << "no display";
        frame_ = new wxFrame(nullptr, wxID_ANY, "stereo");
        wxGLAttributes attributes;
        attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(16).Stencil(8).EndList();
        canvas_ = new wxGLCanvas(frame_, attributes);
        frame_->SetClientSize(64, 64);
        canvas_->SetSize(0, 0, 64, 64);
        frame_->Show();
        RunUntil([this] { return canvas_->IsShownOnScreen(); }, 2000);
        // The interlaced rows follow the screen row: a window manager
        // still placing the window would move them between two draws.
        WaitForSteadyPlace();
    }
    void TearDown() override
    {
        for (IStereoModeSetter* setter : setters_)
            setter->Release();
        if (frame_)
            DestroyAndWait(frame_);
    }
    IStereoModeSetter* Make(int type)
    {
        wxGLContext* context = nullptr;
        IStereoModeSetter* setter = stereomodesetter::CreateStereoModeSetter(canvas_, &context, type);
        if (setter) {
            setters_.push_back(setter);
            EXPECT_NE(context, nullptr);
            canvas_->SetCurrent(*context);
            glViewport(0, 0, 64, 64);
        }
        return setter;
    }
    int CanvasTop() const { return canvas_->ClientToScreen(wxPoint(0, 0)).y; }
    // Until the canvas has stood at one screen row for 20 looks (about
    // 100 ms); that row.
    int WaitForSteadyPlace()
    {
        int top = CanvasTop(), steady = 0;
        RunUntil([&] {
            const int now = CanvasTop();
            steady = now == top ? steady + 1 : 0;
            top = now;
            return steady >= 20;
        }, 2000);
        return top;
    }
    static std::array<GLboolean, 4> Mask()
    {
        std::array<GLboolean, 4> mask{};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
        return mask;
    }

    wxFrame* frame_ = nullptr;
    wxGLCanvas* canvas_ = nullptr;
    std::vector<IStereoModeSetter*> setters_;
};

TEST(StereoModeTable, ModesEachCreationTypeTakes)
{
    // Per type, the modes SetMode takes among -1 .. 6; mode 5 only reports
    // that type 5 can do both kinds of stereo.
    const std::vector<int> accepted[6] = {{0, 1, 3}, {0, 1, 3}, {0, 1, 2, 3}, {0, 1, 3}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}};
    for (int type = 0; type < 6; ++type)
        for (int mode = -1; mode <= 6; ++mode) {
            const bool takes = std::count(accepted[type].begin(), accepted[type].end(), mode) != 0;
            EXPECT_EQ(StereoTypeAcceptsMode(type, mode), takes) << type << " " << mode;
            EXPECT_EQ(StereoTypeSupportsMode(type, mode), takes || (type == 5 && mode == 5)) << type << " " << mode;
        }
}

TEST_F(StereoSetterTest, ModesEachTypeAccepts)
{
    IStereoModeSetter* mono = Make(0);
    ASSERT_NE(mono, nullptr);
    for (int mode : {0, 1, 3})
        EXPECT_TRUE(mono->SetMode(mode)) << mode;
    for (int mode : {2, 4, 5, -1, 6})
        EXPECT_FALSE(mono->SetMode(mode)) << mode;
    EXPECT_TRUE(mono->IsMode(3));  // unchanged by the refusals
    // The shader program compiles, links and validates here.
    IStereoModeSetter* shader = Make(2);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->SetMode(2));
    EXPECT_FALSE(shader->SetMode(4));
    // This display has no stereo buffers: quad-buffer types give none.
    EXPECT_EQ(Make(4), nullptr);
    EXPECT_EQ(Make(5), nullptr);
}

TEST_F(StereoSetterTest, AnaglyphEyesWriteTheirChannels)
{
    IStereoModeSetter* setter = Make(0);
    ASSERT_NE(setter, nullptr);
    const std::array<GLboolean, 4> RED{1, 0, 0, 1}, CYAN{0, 1, 1, 1}, ALL{1, 1, 1, 1};
    EXPECT_FALSE(setter->SetEye(1));  // mono has no eyes
    EXPECT_FALSE(setter->SetEye(2));
    EXPECT_TRUE(setter->SetEye(3));
    ASSERT_TRUE(setter->SetMode(1));
    setter->BeginFrame(0, 0, 0, false);
    EXPECT_TRUE(setter->SetEye(1));
    EXPECT_EQ(Mask(), RED);
    EXPECT_TRUE(setter->SetEye(2));
    EXPECT_EQ(Mask(), CYAN);
    EXPECT_TRUE(setter->SetEye(3));  // nothing done
    EXPECT_EQ(Mask(), CYAN);
    EXPECT_TRUE(setter->SetEye(0));
    EXPECT_EQ(Mask(), ALL);
    setter->BeginFrame(0, 0, 0, true);
    setter->SetEye(1);
    EXPECT_EQ(Mask(), CYAN);
    setter->SetEye(2);
    EXPECT_EQ(Mask(), RED);
    setter->EndFrame(true);
}

// The program is made only from texts that compile, link and validate;
// anything else gives 0, which makes creation of types 2 and 5 fail.
TEST_F(StereoSetterTest, InterlaceProgramOnlyFromTextsThatBuild)
{
    ASSERT_NE(Make(2), nullptr);  // GLEW started, a context current
    const std::string vertex = "varying vec4 Coord;\nvoid main()\n{\n  gl_Position = ftransform();\n  Coord = gl_Position;\n}\n";
    const std::string fragment = "varying vec4 Coord;\nvoid main()\n{\n  gl_FragData[0] = Coord;\n}\n";
    struct Case {
        const char* what;
        std::string vertex, fragment;
        bool made;
    } cases[] = {
        {"both build", vertex, fragment, true},
        {"int arithmetic needs the version line", vertex,
         "uniform int n;\nvoid main()\n{\n  gl_FragData[0] = vec4(float((n * 3) % 2));\n}\n", true},
        {"vertex does not compile", "void main() { gl_Position = ; }\n", fragment, false},
        {"fragment does not compile", vertex, "void main() { undeclared = 1.0; }\n", false},
        {"no main to link", vertex, "varying vec4 Coord;\nvoid other() {}\n", false},
        {"varying types differ at link", vertex, "varying vec3 Coord;\nvoid main() { gl_FragData[0] = vec4(Coord, 1.0); }\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned program =
            stereomodesetter::MakeInterlaceProgram(c.vertex.data(), c.vertex.size(), c.fragment.data(), c.fragment.size());
        EXPECT_EQ(program != 0, c.made);
        if (program != 0) {
            EXPECT_TRUE(glIsProgram(program));
            glDeleteProgram(program);
        }
    }
}

// Mode 2's eyes need a viewport height (eye 3 too, which then does
// nothing); the eyes use the program, get opposite row flags, and eye 0
// stops using it.
TEST_F(StereoSetterTest, ShaderEyesCheckTheViewportFirst)
{
    IStereoModeSetter* setter = Make(2);
    ASSERT_NE(setter, nullptr);
    ASSERT_TRUE(setter->SetMode(2));
    setter->BeginFrame(0, 0, 0, false);
    auto current = [] {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return static_cast<GLuint>(program);
    };
    glViewport(0, 0, 64, 0);
    for (int eye : {0, 1, 2, 3})
        EXPECT_FALSE(setter->SetEye(eye)) << eye;
    EXPECT_EQ(current(), 0u);
    glViewport(0, 0, 64, 48);
    EXPECT_TRUE(setter->SetEye(3));
    EXPECT_EQ(current(), 0u);
    GLint flags[2] = {-1, -1};
    for (int eye : {1, 2}) {
        ASSERT_TRUE(setter->SetEye(eye));
        const GLuint program = current();
        ASSERT_NE(program, 0u);
        GLint height = 0;
        glGetUniformiv(program, glGetUniformLocation(program, "g_iHeight"), &height);
        EXPECT_EQ(height, 48);
        glGetUniformiv(program, glGetUniformLocation(program, "g_iFlag"), &flags[eye - 1]);
    }
    EXPECT_EQ(flags[0] + flags[1], 1);
    EXPECT_TRUE(setter->SetEye(3));  // the program stays
    EXPECT_NE(current(), 0u);
    EXPECT_TRUE(setter->SetEye(0));
    EXPECT_EQ(current(), 0u);
    setter->EndFrame(true);
    glViewport(0, 0, 64, 64);
}

// Draws a square over the whole viewport through the setter's eye and
// reads the first column's rows. The frame starts in the polygon mode
// given (an earlier element may have left line mode), which the setter
// keeps; the square itself is filled.
std::vector<unsigned char> DrawEyeColumn(IStereoModeSetter* setter, int eye, GLenum frameMode = GL_FILL)
{
    glPolygonMode(GL_FRONT_AND_BACK, frameMode);
    setter->BeginFrame(0, 0, 1, false);
    GLint mode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], static_cast<GLint>(frameMode));
    EXPECT_TRUE(setter->SetEye(eye));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glTexCoord2d(1, 1);
    glColor3d(1, 1, 1);
    glVertex2d(-1, -1);
    glVertex2d(1, -1);
    glVertex2d(1, 1);
    glVertex2d(-1, 1);
    glEnd();
    setter->SetEye(0);
    setter->EndFrame(true);
    std::vector<unsigned char> rows(64 * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(10, 0, 1, 64, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    return rows;
}

// Each eye's column lit on every other row, the two eyes on opposite rows.
// Lit rows: white, or in the shader the texture coordinates as red and
// green.
void ExpectRowsShared(const std::vector<unsigned char>& first, const std::vector<unsigned char>& second)
{
    int firstLit = 0, secondLit = 0;
    for (int row = 0; row < 64; ++row) {
        const bool a = first[static_cast<size_t>(row) * 4] > 200;
        const bool b = second[static_cast<size_t>(row) * 4] > 200;
        EXPECT_NE(a, b) << row;
        if (row > 0) {
            EXPECT_NE(a, first[static_cast<size_t>(row - 1) * 4] > 200) << row;
        }
        firstLit += a;
        secondLit += b;
    }
    EXPECT_EQ(firstLit, 32);
    EXPECT_EQ(secondLit, 32);
}

// Shader (type 2, mode 2) and stencil (type 0, mode 3) interlacing.
TEST_F(StereoSetterTest, InterlacingGivesEachEyeEveryOtherRow)
{
    for (const auto& [type, mode] : {std::pair{2, 2}, std::pair{0, 3}}) {
        SCOPED_TRACE(mode);
        IStereoModeSetter* setter = Make(type);
        ASSERT_NE(setter, nullptr);
        ASSERT_TRUE(setter->SetMode(mode));
        const std::vector<unsigned char> first = DrawEyeColumn(setter, 1);
        const std::vector<unsigned char> second = DrawEyeColumn(setter, 2);
        ExpectRowsShared(first, second);
    }
}

// The rows each eye gets follow the window's screen position: moved one
// pixel down, the first eye gets the rows the second had, so each eye stays
// on the same screen rows.
TEST_F(StereoSetterTest, InterlacedRowsFollowTheScreenRowParity)
{
    for (const auto& [type, mode] : {std::pair{2, 2}, std::pair{0, 3}}) {
        SCOPED_TRACE(mode);
        IStereoModeSetter* setter = Make(type);
        ASSERT_NE(setter, nullptr);
        ASSERT_TRUE(setter->SetMode(mode));
        // Placed at a known spot first: a window manager places a new
        // window itself, and the frame learns where only later.
        const auto moveTo = [&](int y, int wanted) {
            frame_->Move(100, y);
            return RunUntil([&] { return CanvasTop() == wanted; }, 2000);
        };
        frame_->Move(100, 100);
        const int top = WaitForSteadyPlace();
        const std::vector<unsigned char> before = DrawEyeColumn(setter, 1);
        ASSERT_TRUE(moveTo(101, top + 1));
        const std::vector<unsigned char> after = DrawEyeColumn(setter, 1);
        ExpectRowsShared(before, after);
        ASSERT_TRUE(moveTo(100, top));
    }
}

// A frame that drew edges leaves line mode behind; the stencil rows of the
// next frame are still whole rows (in line mode only the rectangle's
// outline would get them, and the second eye would cover every row).
TEST_F(StereoSetterTest, StencilRowsWholeAfterALineModeFrame)
{
    IStereoModeSetter* setter = Make(0);
    ASSERT_NE(setter, nullptr);
    ASSERT_TRUE(setter->SetMode(3));
    for (GLenum mode : {GL_LINE, GL_POINT}) {
        SCOPED_TRACE(mode);
        const std::vector<unsigned char> first = DrawEyeColumn(setter, 1, mode);
        const std::vector<unsigned char> second = DrawEyeColumn(setter, 2, mode);
        ExpectRowsShared(first, second);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

TEST_F(StereoSetterTest, PickingAfterACapture)
{
    ASSERT_NE(Make(0), nullptr);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    CSceneContext3D context;
    const CONFORM identity(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
    context.SetConform(&identity);
    ASSERT_EQ(context.CaptureGLState(), 0);
    DEVORU point, direction;
    ASSERT_TRUE(context.UnProject(32, 32, &point, &direction));
    EXPECT_NEAR(point.x, 0.0, 1e-9);  // the viewport's centre
    EXPECT_NEAR(point.z, 100.0, 1e-4);
    EXPECT_NEAR(direction.z, -1.0, 1e-9);  // the window's depth 0 lies in front
    // Corner A under the centre; window (40, 24) is model (0.25, 0.25).
    const DEVORU triangle[3] = {DEVORU(0, 0, 0), DEVORU(0.5, 0, 0), DEVORU(0, 0.5, 0)};
    DEVORU hit;
    EXPECT_FALSE(context.HitTriangle(32, 32, triangle, &hit));
    EXPECT_TRUE(context.HitTriangle(32 + 8, 32 - 8, triangle, &hit));  // middle of BC
    EXPECT_NEAR(hit.z, 0.0, 1e-9);
}

}  // namespace
