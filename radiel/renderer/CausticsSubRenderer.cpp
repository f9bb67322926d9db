/*
 * Draws the light that a stone throws on its paper, working in a beam frame turned towards the
 * dominant light. DrawSurface clears target 1 and fills it with the shadow and the facet
 * reflections, so it has to run before the path calls, which add to that same target. BeginPaths
 * resets the bins, DrawFacetPaths gathers records into them, and EndPaths draws what is left,
 * blurs the target and multiplies it into target 0. The frames, the paper plane and the defocus
 * that setUp computes are shared by these steps.
 */
#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/IOptions.h"
#include "radiel/renderer/CausticsGeometry.h"
#include "radiel/renderer/DiamondHDRRenderer.h"
#include "radiel/renderer/Optics.h"
#include "radiel/renderer/Pipeline.h"
#include "radiel/renderer/Report.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace radiel {

namespace {

// Immediate-mode drawing into the bound target.
class GlCausticSink : public CausticSink {
public:
    void ColourPolygon(const std::vector<DEVORU>& points, const double rgb[3]) override
    {
        // Alpha is masked off because it holds the defocus amount written by AlphaPolygon. With
        // source alpha 1, the blend adds the full colour to what is there.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glColor4d(rgb[0], rgb[1], rgb[2], 1);
        glBegin(GL_POLYGON);
        for (const DEVORU& p : points)
            glVertex3d(p.x, p.y, p.z);
        glEnd();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // Replaces the defocus amount instead of adding to it, hence no blending. There must be at
    // least as many alphas as points.
    void AlphaPolygon(const std::vector<DEVORU>& points, const std::vector<double>& alphas) override
    {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glDisable(GL_BLEND);
        glBegin(GL_POLYGON);
        for (size_t v = 0; v < points.size(); ++v) {
            glColor4d(0, 0, 0, alphas[v]);
            glVertex3d(points[v].x, points[v].y, points[v].z);
        }
        glEnd();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
    }
    // Overwrites all four channels under the caller's colour mask and leaves blending off.
    void Triangle(const DEVORU points[3], const double rgba[3][4]) override
    {
        glDisable(GL_BLEND);
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) {
            glColor4dv(rgba[k]);
            glVertex3d(points[k].x, points[k].y, points[k].z);
        }
        glEnd();
    }
};

// Light colours may reach 10000 per channel, and fixed-function clamping would cut them to 1.
// Without the extension the clamping stays as it is.
void unclampColours()
{
    if (GLEW_ARB_color_buffer_float) {
        glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_FALSE);
        glClampColorARB(GL_CLAMP_FRAGMENT_COLOR_ARB, GL_FALSE);
        glClampColorARB(GL_CLAMP_READ_COLOR_ARB, GL_FALSE);
    }
}

// White (1, 1, 1) stands in when there is no environment. The cap applies to each channel
// separately, so a very bright light can shift in hue.
void lightColour(IEnvironment* environment, double light[3])
{
    light[0] = light[1] = light[2] = 1;
    if (environment)
        environment->GetDominantLightColor(light);
    for (int c = 0; c < 3; ++c)
        light[c] = std::min(light[c], 10000.0);
}

// Builds a stage that reads one target and writes another: input 1 with output 2 is followed by
// input 2 with output 1, so a pair of stages ends where it began.
ShaderPass* pass(std::shared_ptr<CShaderProgram> program, int input, const char* sampler, int output)
{
    auto* p = new ShaderPass;
    p->program = std::move(program);
    p->inputs[input] = sampler;
    p->outputTarget = output;
    return p;
}

}  // namespace

// Undoes the fixed-function state that shaders and vertex arrays leave behind. It ends with
// blending on as source alpha plus one, so a caller that needs another blend must set it
// afterwards.
void CDiamondHDRSubRendererCaustics::resetState()
{
    CShaderProgram::Unuse();
    for (GLenum target : {GLenum(GL_TEXTURE_CUBE_MAP), GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_RECTANGLE_ARB)}) {
        glBindTexture(target, 0);
        glDisable(target);
    }
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    for (GLenum array : {GLenum(GL_VERTEX_ARRAY), GLenum(GL_NORMAL_ARRAY), GLenum(GL_TEXTURE_COORD_ARRAY),
                         GLenum(GL_COLOR_ARRAY), GLenum(GL_EDGE_FLAG_ARRAY), GLenum(GL_INDEX_ARRAY)})
        glDisableClientState(array);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (int plane = 0; plane < 4; ++plane)
        glDisable(GLenum(GL_CLIP_PLANE0 + plane));
}

double CDiamondHDRSubRendererCaustics::paperCorners(DEVORU corners[4]) const
{
    CDiamondHDRRenderer& r = *renderer_;
    IPaperOptions* options = r.paperOptions();
    const double s = options ? options->GetPaperSize() : 0;
    const double h = s / 2;
    // The order fixes the normal (1 - 0) x (2 - 0): with s = 2 the edges are (0, 0, 2) and (2, 0,
    // 2), and their cross product is (0, 4, 0), the local +y axis.
    const double local[4][3] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    double toPaper[16];
    r.paperTransform(true, toPaper);
    for (int k = 0; k < 4; ++k) {
        double world[3];
        TransformPoint4(toPaper, local[k], world);
        corners[k] = DEVORU(world[0], world[1], world[2]);
    }
    return s;
}

// Recomputes the beam frame, the paper plane and the defocus, and loads the GL matrices so that
// sink vertices can be given in beam coordinates. It is called again after a pipeline, before more
// beam-frame drawing.
void CDiamondHDRSubRendererCaustics::setUp()
{
    CDiamondHDRRenderer& r = *renderer_;
    double lightRotation[16];
    Identity4(lightRotation);
    if (IEnvironment* environment = r.Environment()) {
        const CONFORM* view = r.data ? r.data->GetViewB() : nullptr;
        const CONFORM start = view ? *view : CONFORM(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);
        CONFORM toLight(start), fromLight(start);
        environment->GetDominantLightFrame(toLight, fromLight);
        // The matrix is indexed by row and column, while GL wants it column by column, hence 4 * c
        // + row.
        const MATRIX rotation(toLight.spin);
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 3; ++c)
                lightRotation[4 * c + row] = rotation.m[row][c];
    }
    // A beam point is first turned by the light's rotation and then placed by the stone's matrix.
    Multiply4(r.stoneMatrix, lightRotation, beamToWorld);
    if (!Invert4(beamToWorld, worldToBeam))
        Identity4(worldToBeam);
    r.loadProjection(r.imageWidth, r.imageHeight);
    double modelView[16];
    Multiply4(r.cameraMatrix, beamToWorld, modelView);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView);

    DEVORU corners[4];
    const double s = paperCorners(corners);
    for (DEVORU& corner : corners) {
        const double world[3] = {corner.x, corner.y, corner.z};
        double beam[3];
        TransformPoint4(worldToBeam, world, beam);
        corner = DEVORU(beam[0], beam[1], beam[2]);
    }
    paper = PaperFromCorners(corners, s, r.paper ? r.paper->GetHeight() : 0);
    // Reported once per object, as this runs several times a frame.
    if (!paper.valid && !planeLogged_) {
        Report("the paper plane passes through the stone's light frame: no caustics are drawn");
        planeLogged_ = true;
    }
    defocus.r = 0.5 * r.Geometry().H;
    defocus.beta = effect.GetBlurFactor();
}

// Target 1 is bound but not cleared, which keeps the shadow and reflections already drawn. Group
// -1 marks that no group has been gathered yet.
int CDiamondHDRSubRendererCaustics::BeginPaths()
{
    CDiamondHDRRenderer& r = *renderer_;
    bins.group = -1;
    bins.ClearChannels();
    bins.ClearSpectral(CausticBins::kSpectral);
    r.targets.BindTarget(1);
    glViewport(0, 0, r.imageWidth, r.imageHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    setUp();
    unclampColours();
    resetState();
    return 0;
}

int CDiamondHDRSubRendererCaustics::DrawFacetPaths(int tag, const gemrender::TraceBuffers& record, int mode,
                                                   int index)
{
    if (record.filled <= 0)
        return 0;
    glDisable(GL_BLEND);
    double light[3];
    lightColour(renderer_->Environment(), light);
    GlCausticSink sink;
    // A changed tag makes this draw the previous group at once, so target 1 and the matrices from
    // BeginPaths must still be in place. The last group waits for EndPaths.
    GatherFacetPaths(tag, record, mode, index, paper, light, defocus, bins, sink);
    return 0;
}

// DrawShadow is given no light colour, so the colour enters here as uniforms of the first stage.
// The second stage brings the result back to target 1.
void CDiamondHDRSubRendererCaustics::drawSurfacePipeline()
{
    CDiamondHDRRenderer& r = *renderer_;
    double light[3];
    lightColour(r.Environment(), light);
    Pipeline shadow;
    ShaderPass* first = pass(r.targets.GetProgram(8), 1, "ImageWithAlphaMask", 2);
    first->AddUniform("LightSourceColorRed", light[0]);
    first->AddUniform("LightSourceColorGreen", light[1]);
    first->AddUniform("LightSourceColorBlue", light[2]);
    shadow.AddStage(first);
    shadow.AddStage(pass(r.targets.GetProgram(9), 2, "ImageBlurredHor", 1));
    r.targets.RunPipeline(shadow);
}

int CDiamondHDRSubRendererCaustics::DrawSurface()
{
    CDiamondHDRRenderer& r = *renderer_;
    if (r.errorState)
        return r.errorState;
    resetState();
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, r.internalWidth, r.internalHeight);
    setUp();
    r.targets.BindTarget(1);
    glViewport(0, 0, r.imageWidth, r.imageHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    unclampColours();

    const gemrender::PolyhedronArrays* stone = r.data ? r.data->GetPolyhedron() : nullptr;
    IEnvironment* environment = r.Environment();
    // Without an environment the light stays at the beam frame's origin. Otherwise it lies on the
    // panorama's sphere, at its radius along the light's direction.
    DEVORU lightPosition(0, 0, 0);
    if (environment) {
        DEVORU direction(0, 0, 1);
        environment->GetDominantLightDirection(direction);
        const double world[3] = {direction.x * r.panoramaRadius, direction.y * r.panoramaRadius,
                                 direction.z * r.panoramaRadius};
        double beam[3];
        TransformPoint4(worldToBeam, world, beam);
        lightPosition = DEVORU(beam[0], beam[1], beam[2]);
    }
    double toBeam[16];
    // As beamToWorld is the stone matrix times the light rotation, the stone matrix cancels when
    // it can be inverted, and only the inverse light rotation acts on the vertices.
    Multiply4(worldToBeam, r.stoneMatrix, toBeam);
    const StoneInBeamFrame placed = stone ? PlaceStone(*stone, toBeam) : StoneInBeamFrame();
    GlCausticSink sink;
    DrawShadow(placed, lightPosition, paper, defocus, sink);
    drawSurfacePipeline();

    // The pipeline has drawn its own passes, so matrices, target, viewport and blending are set
    // again before the reflections go on top.
    setUp();
    r.targets.BindTarget(1);
    glViewport(0, 0, r.imageWidth, r.imageHeight);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    unclampColours();
    double light[3];
    lightColour(environment, light);
    DrawFacetReflections(placed, lightPosition, light, r.data ? r.data->CallCrystalOperation() : 2.42, paper, defocus,
                         sink);
    return 0;
}

int CDiamondHDRSubRendererCaustics::EndPaths()
{
    CDiamondHDRRenderer& r = *renderer_;
    GlCausticSink sink;
    // The last group has had no tag change to draw it, so its bins are drawn here.
    if (bins.channelFilled) {
        DrawChannelBins(bins, defocus, sink);
        bins.ClearChannels();
    }
    for (int k = 0; k < 3; ++k) {
        const int n = k == 0 ? 20 : k == 1 ? 40 : 80;
        if (bins.spectralSeen[k]) {
            DrawSpectralBins(bins, n, defocus, sink);
            bins.ClearSpectral(n);
        }
    }

    // Kept in members because composite needs the same corners later. A paper of size 0 has a zero
    // normal, and (0, 0, 1) replaces it to avoid a division by zero.
    paperCorners(worldCorners);
    const DEVORU normal = (worldCorners[1] - worldCorners[0]) & (worldCorners[2] - worldCorners[0]);
    const double length = abs(normal);
    worldNormal = length > 0 ? normal / length : DEVORU(0, 0, 1);
    double d1[2], d2[2];
    BlurDirections(worldNormal, d1, d2);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    const double beta = effect.GetBlurFactor();
    const bool blur = effect.GetBlur() && beta > 0;
    Pipeline soften;
    // This pair runs even with the blur off, and IsBlurOn tells the second program which case
    // applies.
    soften.AddStage(pass(r.targets.GetProgram(10), 1, "ImageWithAlphaMask", 2));
    ShaderPass* last = pass(r.targets.GetProgram(11), 2, "ImageBlurredHor", 1);
    last->AddUniform("IsBlurOn", blur ? 1.0 : 0.0);
    soften.AddStage(last);
    r.targets.RunPipeline(soften);
    if (blur) {
        // Four stages go 1 to 2 to 1 to 2 to 1, so the result is again in target 1, which
        // composite reads. The last two blur along d1 and d2.
        Pipeline spread;
        spread.AddStage(pass(r.targets.GetProgram(6), 1, "ImageWithAlphaMask", 2));
        spread.AddStage(pass(r.targets.GetProgram(7), 2, "ImageBlurredHor", 1));
        ShaderPass* across = pass(r.targets.GetProgram(4), 1, "ImageWithAlphaMask", 2);
        across->AddUniform("BlurDirX", d1[0]);
        across->AddUniform("BlurDirY", d1[1]);
        spread.AddStage(across);
        ShaderPass* along = pass(r.targets.GetProgram(5), 2, "ImageBlurredHor", 1);
        along->AddUniform("BlurDirX", d2[0]);
        along->AddUniform("BlurDirY", d2[1]);
        spread.AddStage(along);
        r.targets.RunPipeline(spread);
    }
    r.targets.BindTarget(1);
    glViewport(0, 0, r.imageWidth, r.imageHeight);
    r.loadProjection(r.imageWidth, r.imageHeight);
    // Overwrites the stone's pixels in target 1 with black and alpha 1, after the blur so that no
    // light spreads back over them.
    r.drawSilhouette();

    unclampColours();
    resetState();
    CShaderProgram::Unuse();
    r.UnbindStoneTextures();
    composite();
    return 0;
}

// Multiplies target 1 into the paper's area of target 0. The corners are projected by hand, since
// they serve both as positions and as texture coordinates.
void CDiamondHDRSubRendererCaustics::composite()
{
    CDiamondHDRRenderer& r = *renderer_;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    r.targets.BindTarget(0);
    glViewport(0, 0, r.internalWidth, r.internalHeight);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    r.loadProjection(r.internalWidth, r.internalHeight);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -r.Geometry().EyePosition().z);
    double projection[16], modelView[16], transform[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    Multiply4(projection, modelView, transform);
    const double W = r.targets.GetWidth();
    const double H = r.targets.GetHeight();
    double ndc[4][2], texel[4][2];
    for (int k = 0; k < 4; ++k) {
        const double p[3] = {worldCorners[k].x, worldCorners[k].y, worldCorners[k].z};
        double out[3];
        TransformPoint4(transform, p, out);
        ndc[k][0] = out[0];
        ndc[k][1] = out[1];
        // Rectangle textures are addressed in texels, not from 0 to 1: with W = 800, x = -1 gives
        // 0, x = 0 gives 400 and x = 1 gives 800.
        texel[k][0] = (out[0] + 1) * W / 2;
        texel[k][1] = (out[1] + 1) * H / 2;
    }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glColor4d(0, 0, 1, 1);
    // Sets alpha to 1 over the paper and leaves its colour alone, so that CompositeBackground adds
    // no background there.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glBegin(GL_QUADS);
    for (const auto& corner : ndc)
        glVertex2d(corner[0], corner[1]);
    glEnd();

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    r.targets.BindTargetTexture(1, 0);
    double sky[3] = {1, 1, 1};
    if (IEnvironment* environment = r.Environment())
        environment->GetSkyIrradiance(sky);
    // Each result is paper * (texel + texel alpha * sky). With paper 0.6, texel 0.5, alpha 0.8 and
    // sky 0.5 it is 0.3 + 0.24 = 0.54. A vertex has a single alpha, so every channel needs its own
    // pass to get its own sky value.
    for (int c = 0; c < 3; ++c) {
        glColorMask(c == 0, c == 1, c == 2, GL_FALSE);
        glColor4d(1, 1, 1, sky[c]);
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2d(texel[k][0], texel[k][1]);
            glVertex2d(ndc[k][0], ndc[k][1]);
        }
        glEnd();
    }

    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, 0);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    PopMatrices();
}

}  // namespace radiel
