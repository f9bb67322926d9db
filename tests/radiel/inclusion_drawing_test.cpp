/*
 * Takes a square inclusion through the renderer's drawing steps and checks return codes, GL state
 * and pixels read back. A frame is opened on a scene, the region is copied to a working target, a
 * program is selected, faces are drawn and committed, and the result is pasted back through an
 * outline. Colour tests read the current GL colour after a draw call, while image tests read
 * target 0 before the frame is closed. The sphere test at the start needs no renderer.
 */
#include "RendererFixture.h"
#include "radiel/GemRecords.h"
#include "radiel/IEnvironment.h"
#include "radiel/IInclusionTextureManager.h"
#include "radiel/renderer/Optics.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace inclusion_drawing_test {

using namespace radiel;

// A square inclusion of half-size h in the plane z = 0, facing the camera,
// with its region and an outline of half-size o.
struct SquareInclusion {
    // The face, mesh and region point into this object's own arrays, so a copy of it would still
    // refer to the original. The region spans h while the outline spans o; with o below h, part of
    // what is painted must not reach the image.
    explicit SquareInclusion(float h, float o)
    {
        const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            // The first pair runs from 0 to 1 across the square and the next three values are the
            // position. For h = 0.3 the corner (-1, -1) becomes 0, 0, -0.3, -0.3, 0, 0.
            corners[size_t(i)] = {0.5f * (s[i][0] + 1), 0.5f * (s[i][1] + 1), h * s[i][0], h * s[i][1], 0, 0};
            outline[size_t(3 * i)] = o * s[i][0];
            outline[size_t(3 * i + 1)] = o * s[i][1];
            outline[size_t(3 * i + 2)] = 0;
            index[size_t(i)] = i;
        }
        face.cornerCount = 4;
        face.corners = corners.data();
        face.cornerIndex = index.data();
        face.normal[2] = 1;
        faces[0] = &face;
        mesh.cornerTotal = 4;
        mesh.cornerData = corners.data();
        mesh.faceCount = 1;
        mesh.faces = faces;
        // Each extreme is a point, of which just the coordinate that matters is set: the leftmost
        // is (-h, 0, 0).
        region.minX[0] = -h;
        region.maxX[0] = h;
        region.minY[1] = -h;
        region.maxY[1] = h;
        region.outlineCount = 4;
        region.outline = outline.data();
    }
    std::array<InclReflCorner, 4> corners{};
    std::array<int32_t, 4> index{};
    std::array<float, 12> outline{};
    InclusionFace face;
    InclusionFace* faces[1] = {nullptr};
    InclusionMesh mesh;
    InclusionRegion region;
};

// Opens and closes frames for the tests and reads back what was drawn. Each open() needs its
// close(), which ends the frame and takes the scene away from the renderer again.
class InclusionTest : public renderer_fixture::RendererTest {
protected:
    static constexpr int W = 96;

    // Prepare and Command (0): the frame is open, target 0 cleared to
    // black, and the inclusion state set by Command (7).
    void open(bool clearBlack = true)
    {
        // A failed ASSERT leaves only this function, so a caller that must not go on has to ask
        // HasFatalFailure().
        renderer->SetHDRData(&scene);
        ASSERT_EQ(renderer->Prepare(W, W), 0);
        ASSERT_EQ(renderer->Command(0, 0, 0), 0);
        if (clearBlack) {
            // On black, whatever the inclusion adds can be told from the background; tests that
            // compare whole images draw the environment instead.
            const double black[3] = {0, 0, 0};
            ASSERT_EQ(renderer->ClearWithColour(black), 0);
        } else {
            ASSERT_EQ(renderer->DrawEnvironment(), 0);
        }
        ASSERT_EQ(renderer->Command(7, 0, 0), 0);
    }
    void close()
    {
        EXPECT_EQ(renderer->Command(11, 0, 0), 0);
        renderer->SetHDRData(nullptr);
    }
    // Returns RGB floats row by row, so pixel (x, y) starts at (y * W + x) * 3. Alpha is not read.
    std::vector<float> target(int index)
    {
        std::vector<float> pixels(size_t(W) * W * 3);
        renderer->targets.ReadPixelsFloat(pixels.data(), index);
        return pixels;
    }
    // The colour last given to GL stays current after the drawing, so a face's exact colour can be
    // read without going through blending or pixels.
    std::array<double, 4> currentColour()
    {
        std::array<double, 4> c{};
        glGetDoublev(GL_CURRENT_COLOR, c.data());
        return c;
    }
    // Expected values come from the environment itself, so the tests hold for whatever sky the
    // fixture attaches.
    std::array<double, 3> hemisphere(const double n[3])
    {
        std::array<double, 3> h{};
        scene.GetEnvironment()->GetHemisphereColor(DEVORU(n[0], n[1], n[2]), h.data());
        return h;
    }
    // The pixel at (x, y) of a target read back, as the outline's half-size
    // in pixels decides it.
    static bool insideSquare(int x, int y, double halfPixels)
    {
        const double c = W / 2.0;
        // Pixels are judged by their centres, hence the 0.5: column 48 lies half a pixel to the
        // right of the middle of a 96 pixel target.
        return std::fabs(x + 0.5 - c) < halfPixels && std::fabs(y + 0.5 - c) < halfPixels;
    }
    // Half-size in pixels of a square of half-size h at the stone.
    double pixelsOf(double h) const { return h / scene.halfHeight * W / 2; }

    // A red 2 x 2 photograph in slot 0.
    void redPhotograph()
    {
        IInclusionTextureManager* m = scene.ex->GetInclusionTextureManager();
        static const uint8_t red[12] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
        InclusionTextureDesc d{};
        d.kind = 2;
        d.target = GL_TEXTURE_2D;
        d.components = 3;
        d.width = 2;
        d.height = 2;
        d.format = GL_RGB;
        d.type = GL_UNSIGNED_BYTE;
        // 2 x 2 pixels x 3 bytes = 12, the size of the array.
        d.byteCount = sizeof red;
        d.pixels = red;
        m->Clear();
        // Both counts are set before anything is stored, since index 0 has to exist in each list.
        m->SetTextureCount(1);
        m->SetSlotCount(1);
        ASSERT_TRUE(m->SetTexture(0, &d));
        ASSERT_TRUE(m->AssignTexture(0, 0));
    }

    // Target 0 after one square inclusion painted in slot, committed and
    // pasted through its outline.
    std::vector<float> paintSquare(int32_t slot, bool photograph, unsigned* program = nullptr)
    {
        attachEnvironment(0.5f, 0.5f, 0.5f);
        std::vector<float> result;
        // Prepare uploads the photograph.
        if (photograph)
            redPhotograph();
        open();
        // The empty result tells the calling test that the frame could not be opened.
        if (HasFatalFailure())
            return result;
        // Painted to 0.3 but pasted only to 0.15, so paint beyond the outline has to disappear.
        SquareInclusion inclusion(0.3f, 0.15f);
        const double white[3] = {1, 1, 1};
        // No transparency, no directed part and full diffuse light: the face gets the plain
        // hemisphere colour at alpha 1.
        const double shading[3] = {0, 0, 1};
        EXPECT_EQ(renderer->CopyRegion(&inclusion.region), 0);
        EXPECT_EQ(renderer->SelectInclusionProgram(&slot, white, 0, 1.0f), 0);
        // Asked right after the selection, before the later steps can bind another program.
        if (program)
            *program = unsigned(glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
        EXPECT_EQ(renderer->DrawInclusionFace(&inclusion.face, shading), 0);
        EXPECT_EQ(renderer->CommitInclusionMesh(&inclusion.mesh, 0), 0);
        EXPECT_EQ(renderer->PasteRegion(&inclusion.region), 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Read while the frame is still open, after the paste has brought the inclusion back to
        // target 0.
        result = target(0);
        close();
        return result;
    }
};

// The third argument is the squared radius: 100 stands for a sphere of radius 10 around the
// origin.
TEST(CarryToSphere, RaysMeetTheSphereOrStayAtTheirStart)
{
    struct Case {
        DEVORU start, direction;
        DEVORU expected;
    };
    const Case cases[] = {
        // From the centre straight out: the sphere's point.
        {DEVORU(0, 0, 0), DEVORU(0, 0, 1), DEVORU(0, 0, 10)},
        // From inside, slanted: somewhere on the sphere (checked by length).
        {DEVORU(1, 2, 0), DEVORU(0.6, 0, 0.8), DEVORU(0, 0, 0)},
        // Outside and missing it: the start point itself.
        {DEVORU(0, 20, 0), DEVORU(1, 0, 0), DEVORU(0, 20, 0)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const double p[3] = {c.start.x, c.start.y, c.start.z}, m[3] = {c.direction.x, c.direction.y, c.direction.z};
        double h[3];
        CarryToSphere(p, m, 100.0f, h);
        const DEVORU hit(h[0], h[1], h[2]);
        // The expected point of this case is only a filler; the hit is checked by its distance and
        // direction instead.
        if (i == 1) {
            EXPECT_NEAR(abs(hit), 10.0, 1e-4);
            // Along the direction from the start.
            const DEVORU along = hit - c.start;
            // The direction has length 1, so the dot product equals the length only when the hit
            // lies straight ahead; a hit behind the start would give a negative value.
            EXPECT_NEAR((along | c.direction), abs(along), 1e-4);
        } else {
            EXPECT_NEAR(abs(hit - c.expected), 0.0, 1e-4);
        }
    }
}

// The drawing calls report 1 while no frame is open and 2 when the frame has no environment;
// neither is a GL error or a crash.
TEST_F(InclusionTest, OutsideAFrameNothingIsDrawnAndWithoutEnvironmentTwo)
{
    attachEnvironment(0.5f, 0.5f, 0.5f);
    renderer->SetHDRData(&scene);
    ASSERT_EQ(renderer->Prepare(W, W), 0);
    SquareInclusion inclusion(0.3f, 0.15f);
    const double white[3] = {1, 1, 1};
    const double shading[3] = {0, 0, 1};
    const int32_t slot = 0;
    gemrender::TraceBuffers paths;
    const InclusionLight light;
    // Runs the same ten calls for either state, so a call that skips one of the checks shows up by
    // its own line.
    auto each = [&](int expected) {
        EXPECT_EQ(renderer->CopyRegion(&inclusion.region), expected);
        EXPECT_EQ(renderer->SelectInclusionProgram(&slot, white, 0, 1), expected);
        EXPECT_EQ(renderer->DrawInclusionMesh(&inclusion.mesh, &light, 1), expected);
        EXPECT_EQ(renderer->DrawInclusionMeshTinted(&inclusion.mesh, &light, 1, white), expected);
        EXPECT_EQ(renderer->DrawInclusionFace(&inclusion.face, shading), expected);
        EXPECT_EQ(renderer->DrawInclusionFaceTinted(&inclusion.face, shading, white), expected);
        EXPECT_EQ(renderer->DrawInclusionFaceLit(&inclusion.face, shading, &paths), expected);
        EXPECT_EQ(renderer->DrawInclusionFaceLitTinted(&inclusion.face, shading, &paths, white), expected);
        EXPECT_EQ(renderer->CommitInclusionMesh(&inclusion.mesh, 0), expected);
        EXPECT_EQ(renderer->PasteRegion(&inclusion.region), expected);
    };
    // Prepared, but no frame open.
    each(1);
    // The refused calls must not have opened a frame by themselves.
    EXPECT_EQ(renderer->IsIdle(), 1);

    // A frame whose environment went away.
    ASSERT_EQ(renderer->Command(0, 0, 0), 0);
    // Holds a reference of its own, so the environment outlives its removal from the scene and can
    // be put back.
    qvl::SmartPtr<IEnvironment> keep(scene.GetEnvironment());
    scene.SetEnvironment(nullptr);
    each(2);
    // Restored before close(), so that the frame ends with the scene it began with.
    scene.SetEnvironment(keep.get());
    close();
}

// A face's colour is the hemisphere colour at its normal times the diffuse share. The lit forms
// add the directed share, and each path flagged 1 moves its weight from the hemisphere to the
// colour seen along its exit direction.
TEST_F(InclusionTest, FaceColoursByTheirShading)
{
    attachEnvironment(0.5f, 0.5f, 0.5f);
    open();
    SquareInclusion inclusion(0.3f, 0.15f);
    // (0.6, 0, 0.8) still has length 1 but is tilted, so a draw that took the view axis instead of
    // the normal would get another lookup.
    inclusion.face.normal[0] = 0.6;
    inclusion.face.normal[2] = 0.8;
    const auto h = hemisphere(inclusion.face.normal);
    // With a black hemisphere the expected values would shrink towards 0 and prove little.
    ASSERT_GT(h[0], 0.01);
    double direction[3];
    scene.GetEnvironment()->GetDirectionColor(DEVORU(0, 0, 1), direction);

    // transparency 0.25, directed 0.3, diffuse 0.5.
    const double shading[3] = {0.25, 0.3, 0.5};
    const double tint[3] = {1, 0.5, 0.25};
    struct Case {
        const char* what;
        std::function<int()> draw;
        std::array<double, 3> expected;
    };
    // Paths whose flags are anything but 1 add nothing.
    gemrender::TraceBuffers unlit;
    unlit.segmentsFilled = 3;
    unlit.segmentExitPoints.assign(3, DEVORU(0, 0, 0));
    unlit.segmentExitDirections.assign(3, DEVORU(0, 0, 1));
    // 2, 255 and 3 are there because a test for non-zero would wrongly count them as lit.
    unlit.segmentFlags = {0, 2, 255};
    unlit.segmentWeights = {0.2, 0.2, 0.2};
    unlit.filled = 2;
    // Two paths with one corner and one exit direction each, to match filled = 2.
    unlit.nearCorners.assign(2, std::vector<DEVORU>(1, DEVORU(0, 0, 0)));
    unlit.exitDirections.assign(2, std::vector<DEVORU>(1, DEVORU(0, 0, 1)));
    unlit.exitFlags = {3, 0};
    unlit.exitWeights = {0.4, 0.4};
    // One path of each list lit, weights 0.2 and 0.1; the first list's
    // filter halves blue.
    gemrender::TraceBuffers lit = unlit;
    lit.segmentFlags = {1, 0, 0};
    lit.exitFlags = {1, 0};
    lit.exitWeights = {0.1, 0.4};
    lit.segmentColours.assign(3, DEVORU(1, 1, 0.5));
    lit.absorbedColours.assign(2, DEVORU(1, 1, 1));
    // The lit weights 0.2 + 0.1 take 0.3 of this 0.8 for the exit direction and leave 0.5 for the
    // hemisphere.
    const double share = 0.5 + 0.3;
    // Tint multiplies the hemisphere part alone. The path colours count only in the tinted form:
    // its blue is 0.2 x 0.5 + 0.1 = 0.2 of the direction colour, where the untinted one keeps 0.3.
    std::vector<Case> cases = {
        {"plain", [&] { return renderer->DrawInclusionFace(&inclusion.face, shading); },
         {0.5 * h[0], 0.5 * h[1], 0.5 * h[2]}},
        {"tinted", [&] { return renderer->DrawInclusionFaceTinted(&inclusion.face, shading, tint); },
         {0.5 * h[0], 0.25 * h[1], 0.125 * h[2]}},
        {"lit, no path flagged 1", [&] { return renderer->DrawInclusionFaceLit(&inclusion.face, shading, &unlit); },
         {share * h[0], share * h[1], share * h[2]}},
        {"lit, no paths at all", [&] { return renderer->DrawInclusionFaceLit(&inclusion.face, shading, nullptr); },
         {share * h[0], share * h[1], share * h[2]}},
        {"lit, two paths", [&] { return renderer->DrawInclusionFaceLit(&inclusion.face, shading, &lit); },
         {0.3 * direction[0] + (share - 0.3) * h[0], 0.3 * direction[1] + (share - 0.3) * h[1],
          0.3 * direction[2] + (share - 0.3) * h[2]}},
        {"lit and tinted, two paths",
         [&] { return renderer->DrawInclusionFaceLitTinted(&inclusion.face, shading, &lit, tint); },
         {0.3 * direction[0] + (share - 0.3) * h[0], 0.3 * direction[1] + (share - 0.3) * 0.5 * h[1],
          (0.2 * 0.5 + 0.1) * direction[2] + (share - 0.3) * 0.25 * h[2]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A colour no case expects. Neighbouring cases share their expected values, so without it
        // a draw that set nothing could pass on the colour left by the one before.
        glColor4d(9, 9, 9, 9);
        EXPECT_EQ(c.draw(), 0);
        const auto colour = currentColour();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(colour[size_t(i)], c.expected[size_t(i)], 1e-5) << i;
        // Alpha is 1 minus the transparency of 0.25, in each of the forms.
        EXPECT_NEAR(colour[3], 0.75, 1e-6);
    }
    close();
}

// Unlike a single face, a mesh takes its colour from a light and its alpha from the argument, and
// handles blending itself.
TEST_F(InclusionTest, MeshesBlendTheirFacesAndSwitchBlendingOff)
{
    attachEnvironment(0.5f, 0.5f, 0.5f);
    open();
    SquareInclusion inclusion(0.3f, 0.15f);
    InclusionLight light;
    light.shading[2] = 2;  // intensity
    light.colour[0] = 1;
    light.colour[1] = 0.5;
    light.colour[2] = 0.25;
    const auto h = hemisphere(inclusion.face.normal);

    // No faces: blending still set up and switched off.
    InclusionMesh empty = inclusion.mesh;
    empty.faceCount = 0;
    // Set to the opposite of what is expected afterwards, so the checks prove that the call
    // changed both the switch and the factors.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    EXPECT_EQ(renderer->DrawInclusionMesh(&empty, &light, 0.5f), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);

    // One face: light colour x hemisphere x intensity, the given alpha; the
    // tinted form multiplies the hemisphere first.
    const double tint[3] = {0.5, 1, 2};
    EXPECT_EQ(renderer->DrawInclusionMesh(&inclusion.mesh, &light, 0.5f), 0);
    auto colour = currentColour();
    // Red is 1 x h x 2; green and blue follow with 0.5 x 2 = 1 and 0.25 x 2 = 0.5.
    EXPECT_NEAR(colour[0], 2 * h[0], 1e-5);
    EXPECT_NEAR(colour[1], 1 * h[1], 1e-5);
    EXPECT_NEAR(colour[2], 0.5 * h[2], 1e-5);
    EXPECT_NEAR(colour[3], 0.5, 1e-6);
    EXPECT_EQ(renderer->DrawInclusionMeshTinted(&inclusion.mesh, &light, 0.5f, tint), 0);
    colour = currentColour();
    // The tint of 0.5 halves red from 2 to 1, and the tint of 2 doubles blue from 0.5 to 1.
    EXPECT_NEAR(colour[0], 1 * h[0], 1e-5);
    EXPECT_NEAR(colour[2], 1 * h[2], 1e-5);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    close();
}

// A region whose extremes all fall on the origin has no extent of its own, and the copy then
// covers the full target.
TEST_F(InclusionTest, ARegionAtTheCentreCopiesTheWholeImage)
{
    attachEnvironment(0.5f, 0.5f, 0.5f);
    open(false);
    const std::vector<float> stone = target(0);
    // Target 2 holds something else first.
    renderer->targets.BindTarget(2);
    // 7 is a value the stone's image should not hold, so a pixel the copy leaves out is counted as
    // different.
    glClearColor(7, 7, 7, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Target 0 has to be bound again, as the frame left it, before the copy starts.
    renderer->targets.BindTarget(0);

    InclusionRegion centre;  // every point at the origin
    EXPECT_EQ(renderer->CopyRegion(&centre), 0);
    const std::vector<float> copy = target(2);
    ASSERT_GT(stone[0], 0.01f);
    size_t differ = 0;
    for (size_t i = 0; i < copy.size(); ++i)
        differ += std::fabs(copy[i] - stone[i]) > 1e-3f;
    EXPECT_EQ(differ, 0u);
    // Ends the copy, so nothing is left open when the frame closes.
    EXPECT_EQ(renderer->PasteRegion(&centre), 0);
    close();
}

// Fewer than three points enclose no area, so the paste must succeed and still leave the image
// alone.
TEST_F(InclusionTest, AnOutlineOfFewerThanThreePointsChangesNothing)
{
    attachEnvironment(0.5f, 0.5f, 0.5f);
    open(false);
    const std::vector<float> before = target(0);
    SquareInclusion inclusion(0.3f, 0.15f);
    EXPECT_EQ(renderer->CopyRegion(&inclusion.region), 0);
    // The whole working copy covered with alpha 1.
    glClearColor(5, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int32_t count : {0, 1, 2}) {
        inclusion.region.outlineCount = count;
        EXPECT_EQ(renderer->PasteRegion(&inclusion.region), 0);
        // Compared exactly, without a tolerance, because not one pixel may be written.
        EXPECT_EQ(target(0), before) << count;
        // Each paste ends its copy, so a new one is opened and filled for the next count; the last
        // round leaves one ready for the three points below.
        EXPECT_EQ(renderer->CopyRegion(&inclusion.region), 0);
        glClearColor(5, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Three points do paste.
    inclusion.region.outlineCount = 3;
    EXPECT_EQ(renderer->PasteRegion(&inclusion.region), 0);
    EXPECT_NE(target(0), before);
    close();
}

// A copy pushes the projection matrix and its paste pops it. Copies left open must be unwound when
// the frame ends, or the stack would grow from frame to frame until it overflows.
TEST_F(InclusionTest, ACopyWithoutItsPasteIsUndoneAtTheEndOfTheFrame)
{
    attachEnvironment(0.5f, 0.5f, 0.5f);
    open();
    GLint depth = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    SquareInclusion inclusion(0.3f, 0.15f);
    EXPECT_EQ(renderer->CopyRegion(&inclusion.region), 0);
    EXPECT_EQ(renderer->CopyRegion(&inclusion.region), 0);
    GLint inside = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &inside);
    // Two copies without a paste in between leave two entries more.
    EXPECT_EQ(inside, depth + 2);
    close();
    open();
    GLint next = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &next);
    // Both depths are taken at the same point of a frame, right after open(), so they can be
    // compared directly.
    EXPECT_EQ(next, depth);
    close();
}

TEST_F(InclusionTest, APaintedSquareChangesTheImageOnlyInsideTheOutline)
{
    unsigned program = 0;
    const std::vector<float> image = paintSquare(0, false, &program);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(program, renderer->inclusionProgram->Handle());
    // The paste is bounded by the outline's 0.15, not by the painted 0.3.
    const double inner = pixelsOf(0.15);
    size_t inside = 0, lit = 0, outsideChanged = 0;
    for (int y = 0; y < W; ++y)
        for (int x = 0; x < W; ++x) {
            const float* p = &image[(size_t(y) * W + size_t(x)) * 3];
            // The background is black, so a sum above the small threshold counts as painted.
            const bool changed = p[0] + p[1] + p[2] > 1e-4f;
            // Pixels on the outline's edge may go either way.
            if (insideSquare(x, y, inner - 1)) {
                ++inside;
                lit += changed;
            } else if (!insideSquare(x, y, inner + 1)) {
                outsideChanged += changed;
            }
        }
    // Guards against a square so small that the two counts below would match by having nothing to
    // count.
    ASSERT_GT(inside, 100u);
    EXPECT_EQ(lit, inside);
    EXPECT_EQ(outsideChanged, 0u);
    // Grey: the hemisphere colour of a grey sky.
    const float* centre = &image[(size_t(W / 2) * W + size_t(W / 2)) * 3];
    EXPECT_NEAR(centre[0], centre[1], 1e-3);
    EXPECT_NEAR(centre[1], centre[2], 1e-3);
}

// Paints the same square without and with a photograph in its slot; the program and the colour
// have to change with it.
TEST_F(InclusionTest, APhotographSelectsTheSourceProgramAndColoursTheFace)
{
    // Painted first, before this test puts a photograph into the slot.
    const std::vector<float> plain = paintSquare(0, false);
    unsigned program = 0;
    const std::vector<float> photo = paintSquare(0, true, &program);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(photo.empty());
    EXPECT_EQ(program, renderer->inclusionSourceProgram->Handle());
    const size_t c = (size_t(W / 2) * W + size_t(W / 2)) * 3;
    // Red above the mean of green and blue: 0 for any grey, so brightness alone does not count.
    auto redness = [](const float* p) { return p[0] - 0.5f * (p[1] + p[2]); };
    EXPECT_GT(photo[c], 0.01f);
    EXPECT_GT(redness(&photo[c]), redness(&plain[c]) + 0.01f);
    // The photograph has no green, so none of the sky's grey may come through in that channel.
    EXPECT_LT(photo[c + 1], 1e-3f);
}

}  // namespace inclusion_drawing_test
