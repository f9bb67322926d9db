/*
 * Tests the diamond renderer from its arithmetic up to whole pictures. The first part checks
 * reflection, planes, matrices, sphere and ring meshes, dispersion tables and view geometry by
 * numbers. The second part drives the renderer through a fixture: attach a scene, prepare a size,
 * open a frame with command 0, draw, close it with command 11 and read the image back. Tests
 * change the fixture's shared scene and options before such a frame, then compare the bytes with
 * the floating-point target or with known values. The last one compares a whole picture with a
 * stored file.
 */
#include "../platform/TempDir.h"
#include "GlTestContext.h"
#include "BrilliantPaths.h"
#include "Panorama.h"
#include "../gemrender/Brilliant.h"
#include "RenderScene.h"
#include "RendererFixture.h"
#include "gemrender/RenderPass.h"
#include "radiel/HDRExData.h"
#include "radiel/IRadiel.h"
#include "radiel/core/ShaderStore.h"
#include "radiel/renderer/DiamondHDRRenderer.h"
#include "radiel/renderer/Dispersion.h"
#include "radiel/renderer/Optics.h"
#include "radiel/renderer/Options.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

using namespace radiel;

namespace {

// The square of (n - 1) / (n + 1) for n = 2.42, that is (1.42 / 3.42) squared. A frame test
// further down uses it again for a face of the stone seen head on.
const double kFresnel0 = std::pow((2.42 - 1) / (2.42 + 1), 2);  // 0.1724

// --- Optics --------------------------------------------------------------

TEST(Optics, FresnelReflectance)
{
    // The first argument is the cosine between direction and outward normal: negative arrives from
    // outside, positive from inside. Along the normal both sides give the same value.
    EXPECT_NEAR(FresnelReflectance(-1, 2.42), 0.1724, 5e-5);
    EXPECT_DOUBLE_EQ(FresnelReflectance(-1, 2.42), kFresnel0);
    EXPECT_DOUBLE_EQ(FresnelReflectance(1, 2.42), kFresnel0);  // normal incidence from inside
    // From inside past the critical angle (sine 0.866 > 1 / 2.42).
    EXPECT_EQ(FresnelReflectance(0.5, 2.42), 1.0);
    // Grazing from outside reflects nearly all.
    EXPECT_GT(FresnelReflectance(-0.001, 2.42), 0.99);
}

TEST(Optics, PlanesAndAreas)
{
    // A right triangle with legs 3 and 4, so the area is 3 * 4 / 2 = 6.
    const double a[3] = {0, 0, 0}, b[3] = {3, 0, 0}, c[3] = {0, 4, 0};
    EXPECT_DOUBLE_EQ(TriangleArea(a, b, c), 6.0);
    const double polygon[9] = {0, 0, 0, 3, 0, 0, 0, 4, 0};
    EXPECT_DOUBLE_EQ(PolygonArea(polygon, 3), TriangleArea(a, b, c));
    const double square[12] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0};
    EXPECT_DOUBLE_EQ(PolygonArea(square, 4), 4.0);
    // A sliver whose Heron product rounds below zero counts as 0, not NaN.
    const double p[3] = {0, 0, 0}, q[3] = {1e8, 1e-9, 0}, r[3] = {2e8, 0, 0};
    const double sliver = TriangleArea(p, q, r);
    EXPECT_FALSE(std::isnan(sliver));
    EXPECT_GE(sliver, 0.0);

    double plane[4] = {7, 7, 7, 7};
    // Three points at height 2. The sign of the normal is left open, hence the fabs, and the
    // origin lies 2 away either way.
    const double x1[3] = {1, 0, 2}, x2[3] = {0, 1, 2}, x3[3] = {-1, -1, 2};
    ASSERT_TRUE(PlaneThroughPoints(x1, x2, x3, plane));  // z = 2
    EXPECT_NEAR(plane[0], 0, 1e-15);
    EXPECT_NEAR(plane[1], 0, 1e-15);
    EXPECT_NEAR(std::fabs(plane[2]), 1, 1e-15);
    EXPECT_NEAR(DistanceToPlane(a, plane), 2, 1e-15);
    // Through the origin the determinant is 0: failure, plane untouched.
    double untouched[4] = {7, 7, 7, 7};
    EXPECT_FALSE(PlaneThroughPoints(a, b, c, untouched));
    EXPECT_EQ(untouched[0], 7.0);

    const double v[3] = {0, 0, 5};
    EXPECT_DOUBLE_EQ(CosineToPolygon(v, polygon), 1.0);
    double m[4];
    const double s[3] = {1, 0, 1}, n[3] = {0, 0, 2};
    // Mirroring (1, 0, 1) about an axis along z flips x and gives (-1, 0, 1); scaled to length 1
    // that is -0.7071 and 0.7071. Neither input has length 1, so the function normalises for
    // itself.
    MirrorDirection(s, n, m);
    EXPECT_NEAR(m[0], -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(m[2], std::sqrt(0.5), 1e-15);
    EXPECT_EQ(m[3], 1.0);
}

TEST(Optics, MatrixChores)
{
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};  // shift (5, 6, 7)
    const double p[3] = {1, 2, 3};
    double out[3];
    // The shift sits in elements 12 to 14, as OpenGL lays matrices out, so x becomes 1 + 5 = 6 and
    // z becomes 3 + 7 = 10. The rotation part drops the shift, and the transpose moves the 5 from
    // element 12 to element 3.
    TransformPoint4(t, p, out);
    EXPECT_EQ(out[0], 6.0);
    EXPECT_EQ(out[2], 10.0);
    double r[16];
    RotationPart4(t, r);
    EXPECT_EQ(r[12], 0.0);
    EXPECT_EQ(r[15], 1.0);
    double tt[16];
    Transpose4(t, tt);
    EXPECT_EQ(tt[3], 5.0);
}

TEST(Optics, SphereQuadsAndRings)
{
    const int slices = 8, stacks = 4;
    // Each of the 8 * 4 quads has four corners of three floats, 12 floats of 4 bytes: 1536 bytes
    // for each array. The size is handed over in bytes, while the vectors count floats.
    const uint32_t full = slices * stacks * 12 * 4;
    std::vector<float> positions(full / 4), normals(full / 4);
    EXPECT_EQ(BuildSphereQuads(2.0f, slices, stacks, positions.data(), normals.data(), full), 0);
    for (size_t i = 0; i < positions.size(); i += 3) {
        const float len = std::sqrt(normals[i] * normals[i] + normals[i + 1] * normals[i + 1] +
                                    normals[i + 2] * normals[i + 2]);
        ASSERT_NEAR(len, 1.0f, 1e-6f);
        ASSERT_NEAR(positions[i + 2], 2.0f * normals[i + 2], 1e-6f);
    }
    // The first quad starts at the south pole.
    EXPECT_NEAR(normals[2], -1.0f, 1e-6f);
    std::vector<float> small(24, -7), smallN(24, -7);
    EXPECT_EQ(BuildSphereQuads(2.0f, slices, stacks, small.data(), smallN.data(), 100), 1);

    RingSet set;
    // The 17 rings go from 80 degrees down to -80 in steps of 10, so ring i lies at 80 - 10 * i:
    // ring 8 is the equator and ring 16 the lowest.
    ASSERT_TRUE(set.Build(36, 1.0));
    ASSERT_EQ(set.rings.size(), 17u);
    EXPECT_EQ(set.rings[0].colour[1], 0.5f);   // 80 degrees: green
    EXPECT_EQ(set.rings[8].colour[0], 0.5f);   // equator: yellow
    EXPECT_EQ(set.rings[8].colour[1], 0.5f);
    EXPECT_EQ(set.rings[16].colour[1], 0.0f);  // -80: red
    EXPECT_NEAR(set.rings[0].points[2], std::sin(80 * M_PI / 180), 1e-6);
    // Seen along +z the upper rings' segments face the view and are
    // hidden; the lower rings' are drawn.
    const float up[3] = {0, 0, 1};
    for (uint32_t i = 0; i < 36; ++i) {
        EXPECT_FALSE(set.rings[0].SegmentShown(i, up));
        EXPECT_TRUE(set.rings[16].SegmentShown(i, up));
    }
    const float side[3] = {1, 0, 0};
    int shown = 0;
    for (uint32_t i = 0; i < 36; ++i)
        shown += set.rings[8].SegmentShown(i, side);
    EXPECT_EQ(shown, 18);  // the far half of the equator
    Ring empty;
    EXPECT_TRUE(empty.Build(0.3, 0, 1));
    EXPECT_EQ(empty.count, 0u);
}

TEST(Dispersion, TablesKeepTheirSums)
{
    for (int samples : {20, 40, 80}) {
        SCOPED_TRACE(samples);
        const DispersionTable* t = GetDispersionTable(samples);
        ASSERT_NE(t, nullptr);
        double columns[3] = {0, 0, 0};
        for (int k = 0; k < samples; ++k) {
            // The wavelength of sample k in nm. With 20 samples the last one is 760 and still
            // counts; with 40 the last is 770 and with 80 the last three are 765, 770 and 775,
            // whose rows have to be zero.
            const double lambda = 380.0 + 400.0 * k / samples;
            const double row = t->rgbTry[k][0] + t->rgbTry[k][1] + t->rgbTry[k][2];
            if (lambda > 760) {
                EXPECT_EQ(row, 0.0) << k;
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(t->rgbI[k][c], 0.0f) << k;
            } else {
                EXPECT_NEAR(row, 1.0, 1e-6) << k;
                for (int c = 0; c < 3; ++c)
                    EXPECT_GE(t->rgbTry[k][c], 0.0f);
            }
            for (int c = 0; c < 3; ++c)
                columns[c] += t->rgbI[k][c];
        }
        // Rows of rgbTry sum to 1 and columns of rgbI sum to 1, so light of (1, 1, 1) gives a
        // share of 1 at each sample up to 760 nm and comes back as (1, 1, 1) when the samples are
        // added up.
        for (double column : columns)
            EXPECT_NEAR(column, 1.0, 1e-5);
    }
    const DispersionTable* t20 = GetDispersionTable(20);
    EXPECT_EQ(t20->rgbTry[10][1], 0.827107f);
    EXPECT_EQ(t20->rgbI[0][2], 0.001409f);
    EXPECT_EQ(t20->rgbI[19][0], 0.000079f);
    EXPECT_EQ(GetDispersionTable(30), nullptr);
}

// --- View geometry -------------------------------------------------------

TEST(ViewGeometry, EyesAndToeIn)
{
    ViewGeometry g;
    g.D = 10;
    g.S = 3;
    // Eyes 1 and 2 stand S / 2 = 1.5 to the side at distance 10, so the hypotenuse is sqrt(102.25)
    // and the angle about 8.53 degrees. Eye 1 is on the negative x side with a positive angle, eye
    // 2 gets the opposite sign, and eye 0 looks straight ahead.
    const double expected = std::acos(10 / std::sqrt(100 + 9.0 / 4)) * 180 / M_PI;
    g.eye = 0;
    EXPECT_EQ(g.ToeInAngle(), 0.0f);
    g.eye = 1;
    EXPECT_NEAR(g.ToeInAngle(), expected, 1e-4);
    EXPECT_EQ(g.EyePosition().x, -1.5);
    g.eye = 2;
    EXPECT_NEAR(g.ToeInAngle(), -expected, 1e-4);

    double f[6];
    g.H = 2;
    g.Perspective(200, 100, 0, f);
    EXPECT_DOUBLE_EQ(f[1], 0.2 * 2);  // horizontal widened
    EXPECT_DOUBLE_EQ(f[3], 0.2);
    EXPECT_EQ(f[5], 40.0);
    g.Perspective(100, 200, 100, f);
    EXPECT_DOUBLE_EQ(f[1], 110 * 2 / 1000.0);
    EXPECT_EQ(f[5], 250.0);
    double box[6];
    // Here the picture is twice as high as wide, so the width keeps H = 2 and the height grows to
    // 2 * 200 / 100 = 4.
    g.OrthoBox(100, 200, box);
    EXPECT_EQ(box[1], 2.0);
    EXPECT_EQ(box[3], 4.0);
    EXPECT_EQ(box[5], 1020.0);
}

TEST(ViewGeometry, FacesTurnedToTheEye)
{
    const DEVORU eye(0, 0, 10);
    struct Case {
        DEVORU normal, centre;
        bool drawn;
    };
    // A face counts as turned to the eye when the cosine between its normal and the line to the
    // eye exceeds 0.001. The fourth normal gives about 0.0005 and is left out; the fifth has
    // length 4.24, gives 0.707 after scaling and is drawn.
    const Case cases[] = {
        {DEVORU(0, 0, 1), DEVORU(0, 0, 0.5), true},          // face-on
        {DEVORU(0, 0, -1), DEVORU(0, 0, -0.5), false},       // facing away
        {DEVORU(1, 0, 0), DEVORU(0, 0, 0), false},           // edge-on
        {DEVORU(1, 0, 0.0005), DEVORU(0, 0, 0), false},      // within 0.001
        {DEVORU(0, 3, 3), DEVORU(0, 0, 0), true},            // an unnormalised normal
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceTurnedToEye(c.normal, c.centre, eye), c.drawn) << c.normal.x << " " << c.normal.z;
}

// --- The renderer ----------------------------------------------------------

TEST(DiamondRenderer, FreshRendererRefusesToDraw)
{
    qvl::SmartPtr<CDiamondHDRRenderer> r(new CDiamondHDRRenderer);
    EXPECT_EQ(r->GetRendererKind(), 6);
    EXPECT_EQ(r->IsIdle(), 1);
    // No scene has been attached yet. The fill value 0xAB lets the test see that a refused
    // read-back writes nothing into the caller's buffer.
    std::vector<uint8_t> buffer(12, 0xAB);
    EXPECT_EQ(r->ReadImage(0, buffer.data()), 1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(12, 0xAB));
    for (int code : {6, 10, 12})
        EXPECT_EQ(r->Command(code, 0, 0), 1) << code;
    // Without a sub-renderer: a caller error, answered 1.
    EXPECT_EQ(r->Command(5, 0, 0), 1);
    EXPECT_EQ(r->DrawSurface(), 1);
    gemrender::TraceBufferSet record;
    r->DrawFacetPaths(0, record, 0, 0);
    EXPECT_EQ(r->Unsupported(), 2);
    // A non-null start value that is never dereferenced here: the call has to overwrite it with
    // null for the last check to hold.
    IHDRData* data = reinterpret_cast<IHDRData*>(1);
    EXPECT_EQ(r->GetHDRData(&data), 0);
    EXPECT_EQ(data, nullptr);
}

using renderer_fixture::RendererTest;

TEST_F(RendererTest, WithoutEnvironmentEverythingAnswersTwoUntilAPrepareSucceeds)
{
    renderer->SetHDRData(&scene);
    testing::internal::CaptureStderr();
    EXPECT_EQ(renderer->Prepare(8, 8), 2);
    EXPECT_EQ(renderer->Prepare(8, 8), 2);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string text = "Can't load environment.\nHint: check if panorama file is accessible.";
    // The box once, then the log.
    EXPECT_EQ(said, "Radiel: Error: " + text + "\nRadiel: " + text + "\n");
    const double colour[3] = {1, 1, 1};
    EXPECT_EQ(renderer->DrawEnvironment(), 2);
    EXPECT_EQ(renderer->ClearWithColour(colour), 2);
    EXPECT_EQ(renderer->CompositeBackground(colour, 1), 2);
    EXPECT_EQ(renderer->DrawWireframe(), 2);
    EXPECT_EQ(renderer->Command(0, 0, 0), 2);
    EXPECT_EQ(renderer->SetLightingOverride(1, colour), 2);
    std::vector<uint8_t> buffer(8 * 24, 0xAB);
    EXPECT_EQ(renderer->ReadImage(0, buffer.data()), 2);
    EXPECT_EQ(buffer[0], 0xAB);

    attachEnvironment();
    // A successful Prepare ends the error state, so calls such as SetLightingOverride that
    // answered 2 above now answer 0 on the same renderer.
    EXPECT_EQ(renderer->Prepare(8, 8), 0);
    const double green[3] = {0, 1, 0};
    EXPECT_EQ(renderer->SetLightingOverride(1, green), 0);
    double seen[3] = {};
    scene.GetEnvironment()->GetHemisphereColor(DEVORU(0, 0, 1), seen);
    EXPECT_EQ(seen[1], 1.0);
    EXPECT_EQ(renderer->SetLightingOverride(0, nullptr), 0);
    EXPECT_EQ(renderer->Present(0, 0), 1);  // runs the chain, presents nothing
    EXPECT_EQ(renderer->Command(0, 0, 0), 0);
    EXPECT_EQ(renderer->IsIdle(), 0);
    // Command 0 has opened a frame and command 11 closes it; in between, a new Prepare is turned
    // down with 1, and the open frame can still be closed.
    EXPECT_EQ(renderer->Prepare(8, 8), 1);  // a frame is open
    EXPECT_EQ(renderer->Command(11, 0, 0), 0);
    EXPECT_EQ(renderer->IsIdle(), 1);
    renderer->SetHDRData(nullptr);
}

TEST_F(RendererTest, MaximumImageSizeFromTheProxy)
{
    // The largest side the device's proxy takes, halving from its maximum
    // texture size.
    GLint n = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &n);
    GLint proxy = 0;
    // A proxy texture allocates nothing; OpenGL reports a width of 0 when the device can't take
    // the size. The loop halves n until a width comes back, and that width stays in proxy although
    // n is halved once more.
    for (; n > 0 && proxy == 0; n /= 2) {
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA16, n, n, 0, GL_RGBA, GL_FLOAT, nullptr);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxy);
    }
    ASSERT_GT(proxy, 0);
    rendering()->SetIsAntialiasingOn(true);
    rendering()->SetAntialiasingQuality(1);  // supersampling 2
    renderer->SetHDRData(&scene);
    uint32_t w = 7, h = 7;
    EXPECT_EQ(renderer->GetMaximumImageSize(&w, &h, false), 0);
    EXPECT_EQ(w, uint32_t(proxy));
    EXPECT_EQ(h, uint32_t(proxy));
    // With true the supersampling of 2 counts, as the enlarged picture has to fit the texture: a
    // proxy side of 16384 would leave 8192.
    EXPECT_EQ(renderer->GetMaximumImageSize(&w, &h, true), 0);
    EXPECT_EQ(w, uint32_t(proxy / 2));
    // The set's context went to the extension data.
    EXPECT_EQ(scene.ex->GetSharedContext(), renderer->targets.GetContext());

    attachEnvironment();
    ASSERT_EQ(renderer->Prepare(4, 4), 0);
    ASSERT_EQ(renderer->Command(0, 0, 0), 0);
    // While a frame is open the question is refused with 1, and both outputs are set to 0 instead
    // of keeping their old values.
    EXPECT_EQ(renderer->GetMaximumImageSize(&w, &h, true), 1);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(h, 0u);
    renderer->Command(11, 0, 0);
    renderer->SetHDRData(nullptr);
}

TEST_F(RendererTest, FrameReadsBackBottomUpBgrPaddedAndToneMapped)
{
    attachEnvironment();
    const auto cube = CubePolyhedron(0.5);
    scene.stone = cube.get();
    const int w = 321, h = 40;
    std::vector<uint8_t> image;
    std::vector<float> hdr;
    ASSERT_EQ(frame(w, h, nullptr, &image, &hdr), 0);
    // 321 pixels take 963 bytes, rounded up to a multiple of 4: 964. The one padding byte at index
    // 963 must keep its fill value 0xEE.
    const size_t row = rowBytes(w);
    ASSERT_EQ(row, 964u);
    // The background: the tone-mapped environment colour.
    const float* bg = at(hdr, w, 2, 2);
    EXPECT_GT(bg[2], bg[0]);  // the panorama's blue
    // 6 is the start of the third pixel, 2 * row the start of the third row, and 2 - c turns the
    // RGB index into the BGR order of the image.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(image[size_t(2 - c) + 2 * row + 6], toneMapped(bg[c]), 1.0) << c;
    // The stone's surface reflects 0.1724 of the same light, face on.
    const float* stone = at(hdr, w, w / 2, h / 2);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(stone[c], kFresnel0 * bg[c], 2e-3 * bg[c] + 1e-3) << c;
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(image[row * size_t(y) + 963], 0xEE) << y;

    // A second read-back copies the same bytes without running the chain
    // again: the HDR target changed in between is not seen.
    renderer->targets.Activate();
    renderer->targets.BindTarget(0);
    glClearColor(10, 10, 10, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->targets.Deactivate();
    std::vector<uint8_t> again(image.size(), 0xEE);
    renderer->SetHDRData(&scene);
    EXPECT_EQ(renderer->ReadImage(0, again.data()), 0);
    EXPECT_EQ(again, image);
    renderer->SetHDRData(nullptr);
    // The scene belongs to the fixture and outlives the local cube, so the pointer is cleared
    // here.
    scene.stone = nullptr;
}

// One facet path record: the square of half-size s at z = 0, one path of
// the given flag and weight, directions along +z.
gemrender::TraceBufferSet squareRecord(double s, uint8_t flag, double weight)
{
    gemrender::TraceBufferSet r;
    r.deliveredCount = 4;
    // Corners run counterclockwise seen from +z. The scratch list has to be set first, as it is
    // copied into the single entry of nearCorners; deliveredCount matches its four points and
    // filled the one path.
    r.scratch = {DEVORU(-s, -s, 0), DEVORU(s, -s, 0), DEVORU(s, s, 0), DEVORU(-s, s, 0)};
    r.filled = 1;
    r.nearCorners = {r.scratch};
    r.exitDirections = {std::vector<DEVORU>(4, DEVORU(0, 0, 1))};
    r.exitFlags = {flag};
    r.exitWeights = {weight};
    r.segmentsFilled = 0;
    return r;
}

TEST_F(RendererTest, PathRecordsByNumbers)
{
    attachEnvironment();
    const int w = 32, h = 32;
    std::vector<float> withEnvironment;
    // The reference frame draws the environment; the frames below pass false and leave it out, so
    // what lies outside the square stays exactly 0 and the square alone adds light.
    ASSERT_EQ(frame(w, h, nullptr, nullptr, &withEnvironment), 0);
    const float* radiance = at(withEnvironment, w, 1, 1);  // the environment, straight

    struct Case {
        uint8_t flag;
        int mode, index;
        bool red, green, blue;
    };
    // In mode 0 all three channels get the radiance and the index is 0. In mode 1 the index picks
    // a channel: 0 lights blue alone and 2 red alone.
    const Case cases[] = {
        {1, 0, 0, true, true, true},
        {2, 0, 0, false, false, false},  // only flag 1 is drawn
        {1, 1, 2, true, false, false},   // index 2 is red
        {1, 1, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << int(c.flag) << " mode " << c.mode << " index " << c.index);
        const gemrender::TraceBufferSet record = squareRecord(0.5, c.flag, 1.0);
        std::vector<float> hdr;
        ASSERT_EQ(frame(w, h, [&] { renderer->DrawFacetPaths(0, record, c.mode, c.index); }, nullptr, &hdr, false),
                  0);
        const float* inside = at(hdr, w, w / 2, h / 2);
        const bool lit[3] = {c.red, c.green, c.blue};
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(inside[ch], lit[ch] ? radiance[ch] : 0.0f, 2e-3f) << ch;
        const float* outside = at(hdr, w, 1, 1);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(outside[ch], 0.0f);
    }

    // Dispersion: sample 10 of 20 adds the light's share at that
    // wavelength as that wavelength's RGB.
    const gemrender::TraceBufferSet record = squareRecord(0.5, 1, 1.0);
    std::vector<float> hdr;
    ASSERT_EQ(frame(w, h, [&] { renderer->DrawFacetPaths(0, record, 2, 10); }, nullptr, &hdr, false), 0);
    const DispersionTable* t = GetDispersionTable(20);
    // Sample 10 of 20 stands for 580 nm. The share is one number, the radiance weighted with the
    // row of rgbTry; rgbI then spreads it over the three channels.
    const double share = radiance[0] * t->rgbTry[10][0] + radiance[1] * t->rgbTry[10][1] +
                         radiance[2] * t->rgbTry[10][2];
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(at(hdr, w, w / 2, h / 2)[ch], share * t->rgbI[10][ch], 1e-3) << ch;
}

TEST_F(RendererTest, StereoMasksOnTheReadBack)
{
    attachEnvironment();
    const int w = 5, h = 6;
    const size_t row = rowBytes(w);
    struct Case {
        int mode, eye;
    };
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{2, 1}, Case{2, 2}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " eye " << c.eye);
        scene.stereoMode = c.mode;
        scene.eye = c.eye;
        std::vector<uint8_t> image;
        // A white picture: the clear colour lies far above display white.
        renderer->SetHDRData(&scene);
        ASSERT_EQ(renderer->Prepare(w, h), 0);
        ASSERT_EQ(renderer->Command(0, 0, 0), 0);
        const double white[3] = {100, 100, 100};
        ASSERT_EQ(renderer->ClearWithColour(white), 0);
        ASSERT_EQ(renderer->Command(11, 0, 0), 0);
        image.assign(row * h, 0xEE);
        ASSERT_EQ(renderer->ReadImage(0, image.data()), 0);
        renderer->SetHDRData(nullptr);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &image[row * size_t(y) + 3 * size_t(x)];
                uint8_t expected[3] = {255, 255, 255};
                // Bytes are in BGR order: in mode 1 eye 1 keeps red alone and eye 2 blue alone. In
                // mode 2 eye 1 loses the odd rows and eye 2 the even ones, counted from the
                // bottom, so the two eyes fill each other's gaps.
                if (c.mode == 1 && c.eye == 1)
                    expected[0] = expected[1] = 0;
                if (c.mode == 1 && c.eye == 2)
                    expected[1] = expected[2] = 0;
                if (c.mode == 2 && (y % 2 == 1) == (c.eye == 1))
                    expected[0] = expected[1] = expected[2] = 0;
                ASSERT_EQ(p[0], expected[0]) << x << "," << y;
                ASSERT_EQ(p[1], expected[1]) << x << "," << y;
                ASSERT_EQ(p[2], expected[2]) << x << "," << y;
            }
            EXPECT_EQ(image[row * size_t(y) + 15], 0xEE);
        }
    }
}

TEST_F(RendererTest, CompositeBackgroundOpacityIsHeldToZeroOrAbove)
{
    attachEnvironment();
    const int w = 8, h = 8;
    const double colour[3] = {0.75, 0, 0};
    // Draws the environment, lays the colour over it and returns one pixel of target 0. It returns
    // a value, so the checks inside are EXPECT, as ASSERT would not compile here.
    auto composite = [&](float opacity) {
        renderer->SetHDRData(&scene);
        EXPECT_EQ(renderer->Prepare(w, h), 0);
        EXPECT_EQ(renderer->Command(0, 0, 0), 0);
        EXPECT_EQ(renderer->DrawEnvironment(), 0);
        if (opacity == opacity) {  // NaN: no composite at all
            EXPECT_EQ(renderer->CompositeBackground(colour, opacity), 0);
        }
        EXPECT_EQ(renderer->Command(11, 0, 0), 0);
        renderer->SetHDRData(nullptr);
        const std::vector<float> hdr = target0(w, h);
        return std::vector<float>(at(hdr, w, 1, 1), at(hdr, w, 1, 1) + 3);
    };
    const std::vector<float> plain = composite(std::nanf(""));
    const std::vector<float> full = composite(1);
    EXPECT_FLOAT_EQ(full[0], 0.75f);
    EXPECT_FLOAT_EQ(full[1], 0.0f);
    // An opacity of 1.5 acts like 1 and one of -1 like 0. In between, colour and environment are
    // mixed: at 0.5 a plain red of 0.25 would give 0.375 + 0.125 = 0.5.
    EXPECT_EQ(composite(1.5f), full);
    EXPECT_EQ(composite(0), plain);
    EXPECT_EQ(composite(-1), plain);
    const std::vector<float> half = composite(0.5f);
    EXPECT_NEAR(half[0], 0.5 * 0.75 + 0.5 * plain[0], 1e-3);
}

TEST_F(RendererTest, PostProcessingChains)
{
    attachEnvironment();
    struct Case {
        bool bloom, antialiasing;
        int quality;
        float scale;
        int lastTarget;
    };
    // Scale is the supersampling factor: qualities 1 and 2 render at double size, quality 0 does
    // not. With antialiasing on, qualities 0 and 2 end in target 2; the other cases end in target
    // 1. With antialiasing off the quality has no effect, as the first case with quality 2 shows,
    // and bloom changes neither number.
    const Case cases[] = {
        {false, false, 2, 1.0f, 1}, {false, true, 1, 2.0f, 1}, {false, true, 0, 1.0f, 2},
        {false, true, 2, 2.0f, 2},  {true, false, 0, 1.0f, 1}, {true, true, 2, 2.0f, 2},
    };
    const int w = 12, h = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bloom " << c.bloom << " antialiasing " << c.antialiasing << " quality "
                                        << c.quality);
        rendering()->SetIsBloomOn(c.bloom);
        rendering()->SetIsAntialiasingOn(c.antialiasing);
        rendering()->SetAntialiasingQuality(uint32_t(c.quality));
        std::vector<uint8_t> image;
        std::vector<float> hdr;
        ASSERT_EQ(frame(w, h, nullptr, &image, &hdr), 0);
        EXPECT_EQ(renderer->targets.GetScale(), c.scale);
        EXPECT_EQ(renderer->targets.GetCurrentIndex(), c.lastTarget);
        // An even environment below display white: bloom and smoothing
        // leave it as the tone map makes it.
        const float* bg = at(hdr, w, 0, 0);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(image[size_t(2 - ch) + rowBytes(w) * 5 + 15], toneMapped(bg[ch]), 1.0) << ch;
    }

    // The host's own output mode: no gamma.
    rendering()->SetIsAntialiasingOn(false);
    scene.outputMode = 1;
    std::vector<uint8_t> image;
    std::vector<float> hdr;
    ASSERT_EQ(frame(w, h, nullptr, &image, &hdr), 0);
    EXPECT_EQ(renderer->colourProgramFlags, 1u);
    const float* bg = at(hdr, w, 0, 0);
    // Byte 2 is the red of the bottom left pixel. Without gamma it is the linear value cut at 1
    // and scaled to 255.
    EXPECT_NEAR(image[2], 255.0 * std::min(1.0f, bg[0]), 1.0);
}

TEST_F(RendererTest, EnvironmentsAreMarkedByGenerationNotAddress)
{
    attachEnvironment();
    auto* first = static_cast<EnvironmentImpl*>(scene.GetEnvironment());
    ASSERT_EQ(frame(4, 4, nullptr, nullptr), 0);
    const int32_t tag = first->GetUserTag();
    EXPECT_GT(tag, 0);
    const int32_t texture = first->GetCubeMapTexture();
    EXPECT_NE(texture, -1);
    EXPECT_EQ(renderer->panoramaTexture, texture);

    // A copy carries the tag but is another object: it gets a cube map
    // and a mark of its own.
    qvl::SmartPtr<IEnvironment> copy(first->Clone());
    ASSERT_EQ(copy->GetUserTag(), tag);
    scene.SetEnvironment(copy.get());
    ASSERT_EQ(frame(4, 4, nullptr, nullptr), 0);
    // Marks rise from one preparation to the next, so the copy now has a higher one than it was
    // cloned with.
    EXPECT_GT(copy->GetUserTag(), tag);
    EXPECT_NE(renderer->panoramaTexture, -1);
    EXPECT_NE(renderer->panoramaTexture, texture);

    // A second renderer takes the prepared environment as it is.
    const int32_t copyTag = copy->GetUserTag();
    qvl::SmartPtr<CDiamondHDRRenderer> second(new CDiamondHDRRenderer);
    second->SetHDRData(&scene);
    ASSERT_EQ(second->Prepare(4, 4), 0);
    EXPECT_EQ(second->panoramaTexture, renderer->panoramaTexture);
    EXPECT_EQ(copy->GetUserTag(), copyTag);
    second->SetHDRData(nullptr);
}

TEST_F(RendererTest, NoExtensionDataIsAnErrorNotAnEnd)
{
    attachEnvironment();
    IHDRExData* ex = scene.ex;
    scene.ex = nullptr;
    renderer->SetHDRData(&scene);
    EXPECT_EQ(renderer->Prepare(4, 4), 2);
    EXPECT_EQ(renderer->errorState, 2);
    EXPECT_EQ(renderer->Command(11, 0, 0), 2);
    renderer->SetHDRData(nullptr);
    scene.ex = ex;
    // With the extension data back, the same renderer draws again: the error does not outlast a
    // Prepare that succeeds.
    EXPECT_EQ(frame(4, 4, nullptr, nullptr), 0);
}

TEST_F(RendererTest, AnExceptionOfTheHostFailsThePreparation)
{
    attachEnvironment();
    // Placing the paper depends on the stone's vertices, so the preparation has to ask the host
    // for the polyhedron, and failPolyhedron makes that call fail.
    scene.ex->GetPaperOptions()->SetShowPaper(true);
    scene.failPolyhedron = true;
    renderer->SetHDRData(&scene);
    EXPECT_EQ(renderer->Prepare(4, 4), 2);
    EXPECT_EQ(renderer->errorState, 2);
    EXPECT_EQ(renderer->IsIdle(), 1);
    renderer->SetHDRData(nullptr);
    scene.failPolyhedron = false;
    EXPECT_EQ(frame(4, 4, nullptr, nullptr), 0);
}

TEST_F(RendererTest, PaperInFrontOnlyWhenNoVertexReachesIt)
{
    attachEnvironment();
    const auto cube = CubePolyhedron(0.5);
    scene.stone = cube.get();
    IPaperOptions* paper = scene.ex->GetPaperOptions();
    const int w = 16, h = 16;
    auto centre = [&] {
        std::vector<float> hdr;
        EXPECT_EQ(frame(w, h, nullptr, nullptr, &hdr), 0);
        return std::vector<float>(at(hdr, w, w / 2, h / 2), at(hdr, w, w / 2, h / 2) + 3);
    };
    const std::vector<float> bare = centre();
    paper->SetShowPaper(true);
    paper->SetAutoDistance(false);
    // The sheet's plane lies at the distance along the view: the cube's
    // front vertices at 0.5 stop it at 0.5 and below, not at 5.
    for (double distance : {-2.0, 0.0, 0.5}) {
        paper->SetDistance(distance);
        EXPECT_EQ(centre(), bare) << distance;
    }
    paper->SetDistance(5);
    EXPECT_NE(centre(), bare);
    scene.stone = nullptr;
}

// The test brilliant, tilted, in an environment with a bright spot, its
// paths drawn for every facet, bloom and antialiasing on: compared with
// the frame kept in tests/radiel/data (RADIEL_UPDATE_GOLDEN=1 writes it).
TEST_F(RendererTest, GoldenBrilliantFrame)
{
    std::string error;
    const auto stone = gemrender::test::BrilliantPolyhedron(error);
    ASSERT_TRUE(stone) << error;
    // A sky brighter towards the zenith over a dark ground, with a lamp.
    const int pw = 64, ph = 32;
    qvl::SimpleImage sky;
    sky.Create(pw, ph, qvl::RGB, qvl::Float, qvl::TopDown, 1.0);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            float* p = reinterpret_cast<float*>(sky.Row(y)) + 3 * x;
            // Row 0 is the zenith with up = 1; it falls by 1/16 a row to 0.0625 in row 15 and is 0
            // in the lower half. The lamp covers rows 4 to 8 and columns 17 to 23 at 30, far above
            // display white.
            const float up = y < ph / 2 ? 1.0f - float(y) / (ph / 2) : 0.0f;
            const bool lamp = std::abs(y - 6) < 3 && std::abs(x - 20) < 4;
            p[0] = lamp ? 30.0f : 0.05f + 0.6f * up;
            p[1] = lamp ? 30.0f : 0.05f + 0.7f * up;
            p[2] = lamp ? 30.0f : 0.08f + 0.9f * up;
        }
    ASSERT_TRUE(radiel::HDRLoaderSaver().Save(dir / "sky.hdr", sky));
    qvl::SmartPtr<EnvironmentImpl> env = environmentOn(dir / "sky.hdr");
    env->Options()->SetAutoCubeMapSize(false);
    env->Options()->SetCubeMapSize(32);
    scene.SetEnvironment(env.get());
    env->SetIlluminationSource(&source);
    scene.stone = stone.get();
    scene.pose = CONFORM(SPIN(DEVORU(1, 0, 0), -0.5), DEVORU(0, 0, 0), 1);
    scene.halfHeight = 1.2;
    rendering()->SetIsBloomOn(true);
    rendering()->SetIsAntialiasingOn(true);
    rendering()->SetAntialiasingQuality(2);
    const auto records = FacetRecords(*stone);
    const int w = 64, h = 48;
    std::vector<uint8_t> image;
    ASSERT_EQ(frame(w, h,
                    [&] {
                        for (const auto& r : records)
                            renderer->DrawFacetPaths(0, *r, 0, 0);
                    },
                    &image),
              0);
    scene.stone = nullptr;

    const std::string path = std::string(RADIEL_TEST_DATA) + "/brilliant-frame.ppm";
    const std::string header = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const size_t row = rowBytes(w);
    // PPM stores rows from the top in RGB, while the image runs from the bottom in BGR, hence the
    // falling y and the order 2, 1, 0. After writing, the test goes on to compare with the new
    // file, so an update run finds no differences.
    if (std::getenv("RADIEL_UPDATE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary);
        out << header;
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &image[row * size_t(y) + 3 * size_t(x)];
                out.put(char(p[2])).put(char(p[1])).put(char(p[0]));
            }
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(kept.size(), header.size() + size_t(w) * h * 3);
    ASSERT_EQ(kept.substr(0, header.size()), header);
    int far = 0, worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int got = image[row * size_t(y) + 3 * size_t(x) + size_t(2 - c)];
                // The cast keeps levels above 127 positive where char is signed: 200 would
                // otherwise read as -56. Row y of the image is row h - 1 - y of the file.
                const int want = uint8_t(kept[header.size() + (size_t(h - 1 - y) * w + size_t(x)) * 3 + size_t(c)]);
                const int d = std::abs(got - want);
                worst = std::max(worst, d);
                far += d > 4;
            }
    // Software rasterisers differ a little at edges: at most 1 % of the
    // values beyond 4 levels, none beyond 40.
    EXPECT_LE(far, w * h * 3 / 100);
    EXPECT_LE(worst, 40);
    // The picture is not empty: the stone and the spot differ from the sky.
    std::vector<uint8_t> sorted(image.begin(), image.end());
    // Rows of 64 pixels take 192 bytes and have no padding, so fill bytes can't widen this range.
    EXPECT_GT(*std::max_element(image.begin(), image.end()) - *std::min_element(image.begin(), image.end()), 60);
}

}  // namespace
