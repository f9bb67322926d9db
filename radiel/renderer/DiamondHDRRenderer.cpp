/*
 * Prepares and draws one view of a scene: environment, paper, stone silhouette, background and the
 * state for the traced light. Prepare opens the targets, builds the programs on first use and
 * derives the matrices that later calls read. Command then steps through the frame and selects the
 * caustics or gemstone sub-renderer, to which DrawFacetPaths and DrawSurface pass their work.
 * Alpha in the target marks covered pixels, and CompositeBackground fills the rest by it. A
 * failure is kept in errorState, and the main drawing calls return it without drawing.
 */
#include "radiel/renderer/DiamondHDRRenderer.h"

#include "radiel/GemRecords.h"
#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/IInclusionTextureManager.h"
#include "radiel/IOptions.h"
#include "radiel/ObserverImage.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/renderer/Optics.h"
#include "radiel/renderer/Report.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <map>
#include <mutex>
#include <vector>

namespace radiel {

namespace {

// The rotation by degrees about a unit axis (as glRotated).
void rotation4(double degrees, double x, double y, double z, double m[16])
{
    // The axis must have unit length. Entries run column by column, so for 90 degrees about x m[6]
    // becomes 1 and (0, 1, 0) is carried to (0, 0, 1).
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    Identity4(m);
    m[0] = x * x * (1 - c) + c;
    m[4] = x * y * (1 - c) - z * s;
    m[8] = x * z * (1 - c) + y * s;
    m[1] = y * x * (1 - c) + z * s;
    m[5] = y * y * (1 - c) + c;
    m[9] = y * z * (1 - c) - x * s;
    m[2] = x * z * (1 - c) - y * s;
    m[6] = y * z * (1 - c) + x * s;
    m[10] = z * z * (1 - c) + c;
}

// A 3 x 3 matrix (rows) and a shift as a model matrix.
void similarity4(const MATRIX& r, const DEVORU& shift, double m[16])
{
    // Any scale in r is kept. The shift fills the fourth column, and the bottom row stays 0, 0, 0,
    // 1 from the identity.
    Identity4(m);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c)
            m[4 * c + row] = r.m[row][c];
    m[12] = shift.x;
    m[13] = shift.y;
    m[14] = shift.z;
}

// The view from eye towards the origin with up (0, 1, 0).
void lookAt4(const DEVORU& eye, double m[16])
{
    // Here & is the cross product and | the dot product. The eye must lie off the y axis, or one
    // of the two lengths divided by is zero.
    DEVORU f = DEVORU(0, 0, 0) - eye;
    f = f * (1 / abs(f));
    DEVORU s = f & DEVORU(0, 1, 0);
    s = s * (1 / abs(s));
    const DEVORU u = s & f;
    Identity4(m);
    m[0] = s.x, m[4] = s.y, m[8] = s.z;
    m[1] = u.x, m[5] = u.y, m[9] = u.z;
    m[2] = -f.x, m[6] = -f.y, m[10] = -f.z;
    m[12] = -(s | eye);
    m[13] = -(u | eye);
    m[14] = (f | eye);
}

// Replaces the projection and leaves GL_PROJECTION as the current matrix mode, so callers must
// switch back before they load a model view.
void setFrustum(const double f[6])
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(f[0], f[1], f[2], f[3], f[4], f[5]);
}

}  // namespace

// --- Geometry ------------------------------------------------------------

DEVORU ViewGeometry::EyePosition() const
{
    // Eyes 1 and 2 stand S / 2 to either side of the axis, and other values give the single
    // central view.
    if (eye == 1)
        return DEVORU(-S / 2, 0, D);
    if (eye == 2)
        return DEVORU(S / 2, 0, D);
    return DEVORU(0, 0, D);
}

// The angle between the central axis and the line from the origin to the eye, in degrees, positive
// for eye 1 and negative for eye 2. With S = 200 and D = 100 the eye is 100 aside at depth 100,
// which gives 45 or -45.
float ViewGeometry::ToeInAngle() const
{
    if (eye != 1 && eye != 2)
        return 0.0f;
    float a[3] = {0, 0, float(D)};
    float b[3] = {float(eye == 1 ? -S / 2 : S / 2), 0, float(D)};
    for (float* v : {a, b}) {
        const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A vector of almost no length is left as it is, which avoids a division by zero.
        if (length >= 1e-7f)
            for (int i = 0; i < 3; ++i)
                v[i] /= length;
    }
    // Rounding can lift the cosine just above 1, where acos would return NaN.
    const float cosine = std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0f, 1.0f);
    const float degrees = std::acos(cosine) * float(180.0 / M_PI);
    return eye == 2 ? -degrees : degrees;
}

// Fills half extents on a near plane at distance 1, so H / D there becomes H at distance D. H
// belongs to the shorter image side, and the longer one grows by the aspect ratio: 800 x 400
// doubles the horizontal extent. Width and height must not be 0.
void ViewGeometry::Perspective(int w, int h, double R, double f[6]) const
{
    double u = H / D;
    double farPlane = 4 * D;
    if (R > 0) {
        // For a camera at the origin this covers, at distance R, what an eye at D sees at distance
        // R + D. With H = 10, D = 100 and R = 200, u is 0.15, thus 30 at 200, and the eye's 0.1
        // also gives 30 at 300.
        u = (R + D) * H / (D * R);
        farPlane = 2.5 * R;
    }
    const double horizontal = w > h ? u * w / h : u;
    const double vertical = w > h ? u : u * h / w;
    f[0] = -horizontal, f[1] = horizontal, f[2] = -vertical, f[3] = vertical, f[4] = 1, f[5] = farPlane;
}

// Half extents follow the same shorter-side rule as Perspective, but without dividing by the
// distance.
void ViewGeometry::OrthoBox(int w, int h, double box[6]) const
{
    const double x = w > h ? H * w / h : H;
    const double y = w > h ? H : H * h / w;
    box[0] = -x, box[1] = x, box[2] = -y, box[3] = y, box[4] = 0.01, box[5] = std::max(2 * D + 1000, 2 * H);
}

// --- Renderer ------------------------------------------------------------

CDiamondHDRRenderer::CDiamondHDRRenderer()
{
    gemstoneSubRenderer = new CDiamondHDRSubRendererGemstone(this);
    causticsSubRenderer = new CDiamondHDRSubRendererCaustics(this);
    Identity4(stoneMatrix);
    Identity4(viewMatrix);
    // All zeros until prepareGeometry finds a view to copy from.
    std::fill(viewMatrixF, viewMatrixF + 16, 0.0f);
    Identity4(cameraMatrix);
    Identity4(stoneCameraMatrix);
    Identity4(imageProjection);
    Identity4(imageViewProjection);
    Identity4(internalViewProjection);
    viewSpin.setIdentity();
}

// The selection is cleared before the sub-renderers it may point to. Programs and the paper's
// texture live in the GL context, so they are released between BeginUse and EndUse, and only if
// there is a context.
CDiamondHDRRenderer::~CDiamondHDRRenderer()
{
    currentSubRenderer = nullptr;
    gemstoneSubRenderer = nullptr;
    causticsSubRenderer = nullptr;
    if (targets.GetContext() && (stoneProgram || paper)) {
        targets.BeginUse();
        for (auto* program : {&stoneProgram, &stoneProgram2, &inclusionProgram, &inclusionSourceProgram})
            if (*program)
                (*program)->Release();
        if (paper)
            paper->ReleaseTexture();
        targets.EndUse();
    }
}

// Read from the scene on each call, so a changed eye or distance takes effect without a new
// Prepare. With no scene the struct keeps its defaults.
ViewGeometry CDiamondHDRRenderer::Geometry() const
{
    ViewGeometry g;
    if (data) {
        g.H = data->GetValueA();
        g.D = data->GetValueB();
        g.S = data->GetCameraShift();
        g.eye = data->GetStereoMode();
    }
    return g;
}

IPaperOptions* CDiamondHDRRenderer::paperOptions() const
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    return ex ? ex->GetPaperOptions() : nullptr;
}

// False until prepareEnvironment has made the Paper object, whatever the option says.
bool CDiamondHDRRenderer::paperShown() const
{
    IPaperOptions* options = paperOptions();
    return paper && options && options->GetShowPaper();
}

// The factor applies to each side: 2 turns an 800 x 600 image into 1600 x 1200 internal pixels,
// four per image pixel.
float CDiamondHDRRenderer::supersampling() const
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    IRenderingOptions5* options = ex ? ex->GetRenderingOptions() : nullptr;
    return options && options->GetIsAntialiasingOn() && options->GetAntialiasingQuality() > 0 ? 2.0f : 1.0f;
}

int32_t CDiamondHDRRenderer::SetHDRData(IHDRData* scene)
{
    data = scene;
    IEnvironment* environment = Environment();
    IPanoramaOptions* options = environment ? environment->GetPanoramaOptions() : nullptr;
    // The subscription follows the scene's panorama options. Without any it is detached, so that
    // changes in the former scene's options no longer arrive.
    if (options)
        SubscribeToOptions(options, -1);
    else
        optionsSubscription.Detach();
    return 0;
}

int32_t CDiamondHDRRenderer::GetHDRData(IHDRData** out)
{
    if (out)
        *out = data;
    return 0;
}

// Does nothing while the environment is the same and still valid. Otherwise the paper and the cube
// map are made anew. The environment must not be null, and the texture calls need the current GL
// context.
void CDiamondHDRRenderer::prepareEnvironment(IEnvironment* environment)
{
    if (environment == lastEnvironment && !environment->IsInvalid())
        return;
    lastEnvironment = environment;
    if (!IsMarkedEnvironment(environment)) {
        panoramaTexture = -1;
        if (paper)
            paper->ReleaseTexture();
    }
    paper = new Paper(paperOptions());
    PrepareCubeMap(environment);
}

void CDiamondHDRRenderer::prepareGeometry()
{
    // A scene without a pose or view leaves the matrices of the last one in place.
    if (CONFORM* pose = data->GetViewA())
        similarity4(SIMILARITY(*pose).matrix, pose->shift, stoneMatrix);
    if (CONFORM* view = data->GetViewB()) {
        viewSpin = view->spin;
        double m[16];
        // Only the view's rotation is taken; its shift and scale do not enter viewMatrix.
        similarity4(MATRIX(viewSpin), DEVORU(0, 0, 0), m);
        std::copy(m, m + 16, viewMatrix);
        // Row by row for the uniform.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                viewMatrixF[4 * r + c] = float(viewMatrix[4 * c + r]);
    }
    const ViewGeometry g = Geometry();
    g.OrthoBox(internalWidth, internalHeight, internalBox);
    g.OrthoBox(imageWidth, imageHeight, imageBox);
    IEnvironment* environment = Environment();
    IPanoramaOptions* options = environment ? environment->GetPanoramaOptions() : nullptr;
    panoramaRadius = options ? options->GetPanoramaRadius() : 0;
    panoramaRadiusSquared = float(panoramaRadius * panoramaRadius);
    // Negative because the camera looks along -z. With H = 10 and D = 100 the box runs from 0.01
    // to 1200, so the middle lies at -600.005.
    boxMidDepth = -(imageBox[4] + imageBox[5]) / 2;

    const DEVORU eye = g.EyePosition();
    lookAt4(DEVORU(-eye.x / 2, eye.y, eye.z), cameraMatrix);
    Multiply4(cameraMatrix, stoneMatrix, stoneCameraMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(cameraMatrix);
    double frustum[6];
    g.Perspective(imageWidth, imageHeight, 0, frustum);
    setFrustum(frustum);
    // The projection is read back from GL, so the stored copy matches what glFrustum loaded. The
    // image size comes first and the internal size second, which leaves the internal projection
    // and viewport set for drawing.
    glGetDoublev(GL_PROJECTION_MATRIX, imageProjection);
    Multiply4(imageProjection, cameraMatrix, imageViewProjection);
    g.Perspective(internalWidth, internalHeight, 0, frustum);
    glViewport(0, 0, internalWidth, internalHeight);
    setFrustum(frustum);
    double internalProjection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, internalProjection);
    Multiply4(internalProjection, cameraMatrix, internalViewProjection);
    glMatrixMode(GL_MODELVIEW);
}

void CDiamondHDRRenderer::checkFeatures()
{
    IEnvironment* environment = Environment();
    // Bits 1 and 8 stand for the panorama and its radius, 2 for the observer and 4 for the paper.
    // A cube map with paper but no observer gives 9 + 4 = 13. SetStoneUniforms tests the same
    // bits.
    uint32_t flags = environment && environment->GetCubeMapTexture() != -1 ? 9u : 0u;
    if (Observer() && data->GetFlag())
        flags |= 2;
    if (paperShown())
        flags |= 4;
    // Building programs is repeated only when the set of features differs or a rebuild is forced.
    const bool changed = featureFlagsForced || flags != featureFlags;
    featureFlags = flags;
    featureFlagsForced = 0;
    if (changed)
        for (auto* program : {&stoneProgram, &stoneProgram2}) {
            (*program)->Release();
            const bool path = program == &stoneProgram;
            (*program)->Build(path ? 18 : 19, path ? 21 : 22, featureFlags, 0, nullptr, nullptr);
        }
    const uint32_t colourFlags = data->GetVersion() > 30 && data->GetCountB() == 1 ? 1u : 0u;
    const bool colourChanged = colourFlags != (colourProgramFlags & 1) || colourProgramFlagsForced;
    colourProgramFlags = colourFlags;
    colourProgramFlagsForced = 0;
    RebuildColourProgram(colourChanged);
}

int32_t CDiamondHDRRenderer::Prepare(int32_t width, int32_t height)
{
    // No exception leaves the library.
    return PrepareGuarded([&] { return prepare(width, height); });
}

// Runs in a fixed order: targets before programs, the environment before the features, and the
// features before the uniform locations. A failure before the targets are open returns at once,
// while a later context failure still passes through Deactivate.
int CDiamondHDRRenderer::prepare(int width, int height)
{
    currentSubRenderer = nullptr;
    if (const int code = StartPreparation())
        return code;
    IEnvironment* environment = Environment();
    // The paper options must exist even if no paper is shown, since later steps read through the
    // same extension data without testing it.
    if (!paperOptions()) {
        Report("the scene's extension data has no paper options");
        errorState = 2;
        return 2;
    }
    const float scale = supersampling();
    imageWidth = width;
    imageHeight = height;
    internalWidth = int(float(width) * scale);
    internalHeight = int(float(height) * scale);
    if (const int code = OpenTargets(width, height, scale, 3, true))
        return code;
    // Done on the first successful opening only; checkFeatures rebuilds the two stone programs
    // afterwards when their flags change.
    if (!programsBuilt) {
        RegisterPassPrograms();
        for (auto* program : {&stoneProgram, &stoneProgram2, &inclusionProgram, &inclusionSourceProgram})
            *program = std::make_shared<CShaderProgram>();
        stoneProgram->Build(18, 21, featureFlags, 0, nullptr, nullptr);
        stoneProgram2->Build(19, 22, featureFlags, 0, nullptr, nullptr);
        inclusionProgram->Build(27, 25, 0, 0, nullptr, nullptr);
        inclusionSourceProgram->Build(27, 26, 0, 0, nullptr, nullptr);
        RebuildColourProgram(true);
        SetUpStreak();
        UpdateCausticsOptions();
        programsBuilt = true;
    }
    const int check = targets.CheckContext(0);
    if (check != 0) {
        errorState = check;
    } else {
        // This creates the paper and the cube map that checkFeatures looks at, so it has to come
        // first.
        prepareEnvironment(environment);
        prepareGeometry();
        glDisable(GL_DEPTH_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        RefreshObserverTexture();
        checkFeatures();
        // Looked up after checkFeatures, because a rebuilt program may place its uniforms
        // elsewhere.
        alphaLocation = stoneProgram->GetUniformLocation("Alpha");
        waveLengthLocation = stoneProgram->GetUniformLocation("WaveLengthIndex");
        rgbTryLocation = stoneProgram->GetUniformLocation("RGBtry");
        rgbILocation = stoneProgram->GetUniformLocation("RGBi");
        if (paperShown()) {
            const gemrender::PolyhedronArrays* stone = data->GetPolyhedron();
            std::vector<double> vertices;
            // Flattened to x, y, z triples, hence the division by 3 for the count. Without a stone
            // the count is 0.
            if (stone)
                for (const DEVORU& v : stone->vertices)
                    vertices.insert(vertices.end(), {v.x, v.y, v.z});
            const CONFORM* pose = data->GetViewA();
            const CONFORM* view = data->GetViewB();
            if (pose && view)
                paper->PlaceBelowStone(vertices.data(), int(vertices.size() / 3), *pose, *view);
        }
        if (IInclusionTextureManager* manager = data->GetHDRExData()->GetInclusionTextureManager()) {
            manager->Upload();
            manager->ForgetBinding();
        }
    }
    targets.Deactivate();
    // Only a preparation without error allows the environment message to be shown again.
    if (errorState == 0)
        environmentMessageShown = false;
    return errorState;
}

// --- Drawing -------------------------------------------------------------

void CDiamondHDRRenderer::drawSilhouette()
{
    // Uses the projection the caller has loaded and replaces the model view without saving it.
    const gemrender::PolyhedronArrays* stone = data ? data->GetPolyhedron() : nullptr;
    if (!stone)
        return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(stoneCameraMatrix);
    // The stone's pixels get alpha 1: the background is laid under them by
    // destination alpha.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
    glColor4d(0, 0, 0, 1);
    for (const gemrender::PolySide& side : stone->sides) {
        // A loop repeats its first index at the end: 0, 1, 2, 3, 0 gives four corners. Sides with
        // fewer than three corners are skipped.
        const size_t n = side.loop.size() > 0 ? side.loop.size() - 1 : 0;
        if (n < 3)
            continue;
        glNormal3d(side.plane.normal.x, side.plane.normal.y, side.plane.normal.z);
        glBegin(GL_TRIANGLE_FAN);
        for (size_t i = 0; i < n; ++i) {
            const DEVORU& v = stone->vertices[side.loop[i]];
            glVertex3d(v.x, v.y, v.z);
        }
        glEnd();
    }
    // Alpha is masked off again so that the colour drawing that follows does not disturb the
    // marked pixels.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

void CDiamondHDRRenderer::UpdateCausticsOptions()
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    if (causticsSubRenderer)
        causticsSubRenderer->UpdateOptions(ex ? ex->GetCausticsOptions() : nullptr, data);
}

void CDiamondHDRRenderer::loadProjection(int width, int height) const
{
    double frustum[6];
    Geometry().Perspective(width, height, 0, frustum);
    setFrustum(frustum);
}

// Seen from a paper point, the steps apply in reverse order: shift by the height along y, quarter
// turn about x, view rotation, toe-in. With height -5 and no rotation the paper's centre goes to
// (0, -5, 0) and then to (0, 0, -5). Multiply4 is given m as both input and output, so it must
// keep allowing that.
void CDiamondHDRRenderer::paperTransform(bool withView, double m[16]) const
{
    double r[16];
    rotation4(Geometry().ToeInAngle(), 0, 1, 0, m);
    if (withView)
        Multiply4(m, viewMatrix, m);
    rotation4(90, 1, 0, 0, r);
    Multiply4(m, r, m);
    Identity4(r);
    r[13] = paper ? paper->GetHeight() : 0;
    Multiply4(m, r, m);
}

// Needs a paper object and a projection set by the caller.
void CDiamondHDRRenderer::drawPaper(bool withView)
{
    double m[16];
    paperTransform(withView, m);
    double modelView[16];
    Multiply4(cameraMatrix, m, modelView);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(modelView);
    if (GLEW_ARB_color_buffer_float) {
        glClampColorARB(GL_CLAMP_VERTEX_COLOR_ARB, GL_FALSE);
        glClampColorARB(GL_CLAMP_FRAGMENT_COLOR_ARB, GL_FALSE);
        glClampColorARB(GL_CLAMP_READ_COLOR_ARB, GL_FALSE);
    }
    paper->Draw(data);
}

int32_t CDiamondHDRRenderer::DrawEnvironment()
{
    if (errorState)
        return errorState;
    // A clear obeys the colour mask, so alpha is opened to be set to 0, the mark of an uncovered
    // pixel, and closed again for the drawing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    const ViewGeometry g = Geometry();
    const double R = panoramaRadius;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    double frustum[6];
    g.Perspective(internalWidth, internalHeight, R, frustum);
    setFrustum(frustum);
    glMatrixMode(GL_MODELVIEW);
    // The panorama is seen from the origin: the model view has rotations but no camera shift. The
    // cube's corners are then about 1.73 R away, within the far plane at 2.5 R.
    glLoadIdentity();
    glRotated(g.ToeInAngle(), 0, 1, 0);
    glMultMatrixd(viewMatrix);
    glRotated(90, 1, 0, 0);
    glDisable(GL_BLEND);
    if (panoramaTexture > 0) {
        glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(panoramaTexture));
        glEnable(GL_TEXTURE_CUBE_MAP);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        static const int faces[6][4][3] = {
            {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},     {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
            {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
        };
        glBegin(GL_QUADS);
        for (const auto& face : faces)
            for (const auto& c : face) {
                // The corner is also its own lookup direction, and a cube map ignores the length
                // of that vector.
                glTexCoord3d(c[0] * R, c[1] * R, c[2] * R);
                glVertex3d(c[0] * R, c[1] * R, c[2] * R);
            }
        glEnd();
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glDisable(GL_TEXTURE_CUBE_MAP);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    if (paperShown()) {
        // The paper lies near the stone, so it needs the projection of the real eye distance
        // instead of the panorama's.
        g.Perspective(internalWidth, internalHeight, 0, frustum);
        setFrustum(frustum);
        drawPaper(true);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Comes last, after the caller's projection is restored, so the stone's area is black with
    // alpha 1 over panorama and paper alike.
    drawSilhouette();
    return 0;
}

int32_t CDiamondHDRRenderer::ClearWithColour(const double colour[3])
{
    if (errorState)
        return errorState;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Alpha 0 leaves everything but the silhouette marked as uncovered.
    glClearColor(float(colour[0]), float(colour[1]), float(colour[2]), 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawSilhouette();
    return 0;
}

int32_t CDiamondHDRRenderer::DrawWireframe()
{
    if (errorState)
        return errorState;
    const gemrender::PolyhedronArrays* stone = data ? data->GetPolyhedron() : nullptr;
    if (!stone)
        return 0;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(stoneCameraMatrix);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Only edges of sides facing the viewer are drawn.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColor4d(0, 1, 1, 0.3);
    for (const gemrender::PolySide& side : stone->sides) {
        glBegin(GL_POLYGON);
        for (size_t i = 0; i + 1 < side.loop.size(); ++i) {
            const DEVORU& v = stone->vertices[side.loop[i]];
            glVertex3d(v.x, v.y, v.z);
        }
        glEnd();
    }
    // Line mode is global state, and polygons drawn later would show as outlines without this
    // reset.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_BLEND);
    return 0;
}

// Lays a colour under the finished image by destination alpha: at full opacity a pixel with alpha
// 1 keeps its colour, and one with alpha 0 becomes the background.
int32_t CDiamondHDRRenderer::CompositeBackground(const double colour[3], float opacity)
{
    if (errorState)
        return errorState;
    targets.BindTarget(0);
    targets.AttachDepth(false, true);
    glViewport(0, 0, internalWidth, internalHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(internalBox[0], internalBox[1], internalBox[2], internalBox[3], internalBox[4], internalBox[5]);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glEnable(GL_BLEND);
    opacity = std::max(opacity, 0.0f);
    auto quad = [&] {
        glBegin(GL_QUADS);
        glVertex3d(internalBox[0], internalBox[2], -1);
        glVertex3d(internalBox[1], internalBox[2], -1);
        glVertex3d(internalBox[1], internalBox[3], -1);
        glVertex3d(internalBox[0], internalBox[3], -1);
        glEnd();
    };
    // Raises alpha first, to weaken the background. With opacity 0.25 an empty pixel gets alpha
    // 0.75, so the next quad enters with weight 0.25. A negative opacity counts as 0, and from 1
    // upwards this step is skipped.
    if (opacity < 1) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glBlendFunc(GL_ONE, GL_ONE);
        glColor4d(0, 0, 0, 1 - opacity);
        quad();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
    glColor4d(colour[0], colour[1], colour[2], 1);
    quad();
    glBlendFunc(GL_ONE, GL_ONE);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return 0;
}

int32_t CDiamondHDRRenderer::SetLightingOverride(int32_t enabled, const double colour[3])
{
    IEnvironment* environment = Environment();
    if (!environment) {
        // The error is stored as well as returned, so drawing calls that follow will return it
        // too.
        errorState = 2;
        return 2;
    }
    environment->SetHemisphereColorOverride(enabled != 0, colour);
    environment->SetDirectionColorOverride(enabled != 0, colour);
    return 0;
}

// --- Stone drawing ---------------------------------------------------------

bool CDiamondHDRRenderer::SetStoneUniforms(const CShaderProgram& program, bool pathProgram)
{
    // Binds the textures and fills the uniforms the program was built for. A false return means
    // there is no environment; the program is then already in use but most uniforms are not set.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP, panoramaTexture > 0 ? GLuint(panoramaTexture) : 0);
    CObserverImage* observer = Observer();
    const bool observerShown = (featureFlags & 2) && observer;
    if (observerShown) {
        observer->PlaceForDistance(float(data->GetValueB()));
        observer->BindTexture();
    }
    program.Use();
    if (paper)
        paper->BindTexture(false, 0);
    IEnvironment* environment = Environment();
    if (!environment)
        return false;
    const ViewGeometry g = Geometry();
    const DEVORU eye = g.EyePosition();
    if (pathProgram || (featureFlags & 7)) {
        program.SetUniformMatrix4("LightMat", viewMatrixF);
        if (!pathProgram) {
            program.SetUniform3f("EyePosition", float(eye.x), float(eye.y), 0.0f);
            // Positions are given relative to the plane of the eyes: the eye has z = 0, so the
            // stone's centre lies at -D.
            program.SetUniform3f("DiamondCenter", 0.0f, 0.0f, float(-eye.z));
        }
    }
    if (featureFlags & 5) {
        // Minus a quarter turn in radians, giving a sine of -1 and a cosine of almost 0. It goes
        // with the panorama and the paper, which are both drawn with a quarter turn about x.
        const float angle = -1.5707963705062866f;
        program.SetUniform1f("sin_minusHeadAngle", std::sin(angle));
        program.SetUniform1f("cos_minusHeadAngle", std::cos(angle));
    }
    if (featureFlags & 1) {
        program.SetSampler("Panorama", 0);
        if (featureFlags & 8)
            program.SetUniform1f("PanoramaSphereRadius2", panoramaRadiusSquared);
    }
    if (observerShown) {
        program.SetSampler("Observer", 2);
        program.SetUniform1f("Observer_Brightness", float(observer->GetBrightness()));
        const MATRIX r(viewSpin);
        const double m[9] = {r.m[0][0], r.m[0][1], r.m[0][2], r.m[1][0], r.m[1][1],
                             r.m[1][2], r.m[2][0], r.m[2][1], r.m[2][2]};
        observer->SetPlaneUniforms(program, m);
    }
    if (paper && (featureFlags & 4)) {
        double sky[3] = {0, 0, 0};
        environment->GetSkyIrradiance(sky);
        paper->SetUniforms(program, sky);
    } else if (!pathProgram) {
        // A program for the surface without paper has the plane switched off explicitly; the path
        // program gets neither setting.
        program.SetUniform1f("Plane3_Enable", 0.0f);
        program.SetSampler("Paper", 2);
    }
    return true;
}

void CDiamondHDRRenderer::UnbindStoneTextures()
{
    if (CObserverImage* observer = Observer(); observer && (featureFlags & 2))
        observer->UnbindTexture();
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (paper)
        paper->UnbindTexture(false, 0);
}

void CDiamondHDRRenderer::prepareStoneDrawing()
{
    // Light is summed over many draws, so blending adds. Alpha stays masked to keep the
    // silhouette's coverage.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_TEXTURE_2D);
    // Without an environment the vertex arrays stay disabled.
    if (!SetStoneUniforms(*stoneProgram, true))
        return;
    // A location of -1 means the program has no such uniform.
    if (waveLengthLocation != -1)
        glUniform1fARB(waveLengthLocation, -1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTextureARB(GL_TEXTURE0_ARB);
}

// Takes back the program, textures and arrays that prepareStoneDrawing set, and opens alpha for
// writing.
void CDiamondHDRRenderer::prepareInclusionDrawing()
{
    CShaderProgram::Unuse();
    UnbindStoneTextures();
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (IHDRExData* ex = data ? data->GetHDRExData() : nullptr)
        if (IInclusionTextureManager* manager = ex->GetInclusionTextureManager())
            manager->ForgetBinding();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    if (!inclusionUniformsFetched && inclusionProgram && inclusionSourceProgram) {
        const char* const names[7] = {"TexDst", "vBaseColor", "fDefocusAlpha", "TexSrc", "TexDst", "vBaseColor",
                                      "fDefocusAlpha"};
        // Entries 0 to 2 belong to inclusionProgram and 3 to 6 to inclusionSourceProgram, so
        // TexSrc is at 3. One lookup is enough, as checkFeatures rebuilds neither program.
        for (int i = 0; i < 7; ++i)
            inclusionLocations[i] = (i < 3 ? inclusionProgram : inclusionSourceProgram)->GetUniformLocation(names[i]);
        inclusionUniformsFetched = true;
    }
}

// Draws the paper once more when it lies between the eye and the stone, where it must cover the
// stone. Both ways out deactivate the targets.
int CDiamondHDRRenderer::endFrame()
{
    IPaperOptions* options = paperOptions();
    if (!options) {
        errorState = 2;
        targets.Deactivate();
        return 2;
    }
    if (paper && options->GetShowPaper()) {
        double m[16];
        paperTransform(true, m);
        // The paper's plane: its normal is M's second column, through M's
        // shift.
        DEVORU N(m[4], m[5], m[6]);
        N = N * (1 / abs(N));
        const DEVORU P(m[12], m[13], m[14]);
        // N | p + d0 is a point's signed distance from the paper, and e0 has the opposite sign of
        // the eye's side. With N = (0, 0, -1), P = (0, 0, 5) and the eye at (0, 0, 100), a vertex
        // at the origin gives 5 and e0 is 100: a positive product, so the paper covers it.
        const double d0 = -(N | P);
        const double e0 = -(N | Geometry().EyePosition());
        bool visible = true;
        if (const gemrender::PolyhedronArrays* stone = data->GetPolyhedron())
            for (const DEVORU& v : stone->vertices) {
                double placed[3];
                const double p[3] = {v.x, v.y, v.z};
                double w[3];
                for (int i = 0; i < 3; ++i)
                    w[i] = stoneMatrix[i] * p[0] + stoneMatrix[4 + i] * p[1] + stoneMatrix[8 + i] * p[2] +
                           stoneMatrix[12 + i];
                std::copy(w, w + 3, placed);
                // One vertex on or beyond the plane is enough to leave the paper out. With no
                // stone it is drawn.
                if (((N | DEVORU(placed[0], placed[1], placed[2])) + d0) * e0 <= 0) {
                    visible = false;
                    break;
                }
            }
        if (visible) {
            double frustum[6];
            Geometry().Perspective(internalWidth, internalHeight, 0, frustum);
            setFrustum(frustum);
            drawPaper(true);
        }
    }
    targets.Deactivate();
    return 0;
}

// Codes 1 and 3 select a sub-renderer, 2 and 4 deselect it, and 5 and 9 return 1 if none is
// selected. A code without a case also returns 1.
int32_t CDiamondHDRRenderer::Command(int32_t code, int32_t, int32_t)
{
    switch (code) {
    case 0:
        return BeginFrame();
    case 1:
        currentSubRenderer = causticsSubRenderer.get();
        return 0;
    case 2:
    case 4:
        currentSubRenderer = nullptr;
        return 0;
    case 3:
        currentSubRenderer = gemstoneSubRenderer.get();
        return 0;
    case 5:
        if (!currentSubRenderer)
            return 1;
        currentSubRenderer->BeginPaths();
        return 0;
    case 7:
        prepareInclusionDrawing();
        return 0;
    case 8:
        prepareStoneDrawing();
        return 0;
    case 9:
        // Empties the queue of earlier GL errors, so that a later check does not report them as
        // its own.
        while (glGetError() != GL_NO_ERROR) {
        }
        if (!currentSubRenderer)
            return 1;
        currentSubRenderer->EndPaths();
        return 0;
    case 11:
        // Regions copied without their paste leave their projections
        // pushed.
        if (openRegions > 0 && targets.IsActive()) {
            // Each open region holds one pushed projection, so exactly that many are popped before
            // endFrame loads its own.
            glMatrixMode(GL_PROJECTION);
            for (; openRegions > 0; --openRegions)
                glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        }
        openRegions = 0;
        if (errorState) {
            if (targets.IsActive())
                targets.Deactivate();
            return errorState;
        }
        return endFrame();
    default:
        return 1;
    }
}

void CDiamondHDRRenderer::DrawFacetPaths(int32_t tag, const gemrender::TraceBuffers& record, int32_t mode,
                                         int32_t index)
{
    // With no sub-renderer selected the record is dropped without a sign to the caller.
    if (currentSubRenderer)
        currentSubRenderer->DrawFacetPaths(tag, record, mode, index);
}

int32_t CDiamondHDRRenderer::DrawSurface()
{
    return currentSubRenderer ? currentSubRenderer->DrawSurface() : 1;
}

// --- Read-back -----------------------------------------------------------

void CDiamondHDRRenderer::applyStereo(uint8_t* buffer) const
{
    // Changes the image only for stereo mode 1 or 2 together with eye 1 or 2.
    const int mode = data ? data->GetCountA() : 0;
    const int eye = data ? data->GetStereoMode() : 0;
    if ((mode != 1 && mode != 2) || (eye != 1 && eye != 2))
        return;
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a row 16.
    const size_t row = (size_t(imageWidth) * 3 + 3) & ~size_t(3);
    const float wr = 0.299f, wg = 0.587f, wb = 0.114f;
    for (int y = 0; y < imageHeight; ++y) {
        uint8_t* p = buffer + row * size_t(y);
        if (mode == 2) {
            // Eye 1 loses the odd rows and eye 2 the even ones, so the two images can be
            // interleaved.
            if ((y % 2 == 1) == (eye == 1))
                std::fill(p, p + size_t(imageWidth) * 3, uint8_t(0));
            continue;
        }
        for (int x = 0; x < imageWidth; ++x, p += 3) {
            // Bytes are in blue, green, red order. The weighted grey goes to red for eye 1 and to
            // blue for eye 2. It is cut, not rounded: a red of 200 alone gives 59.8 and is stored
            // as 59.
            const long double sum = (long double)wr * p[2] + (long double)wg * p[1] + (long double)wb * p[0];
            const uint8_t g = uint8_t(std::min<long double>(255, sum));
            p[0] = eye == 2 ? g : 0;
            p[1] = 0;
            p[2] = eye == 1 ? g : 0;
        }
    }
}

int32_t CDiamondHDRRenderer::ReadImage(double, uint8_t* buffer) { return ReadBack(buffer, buffer != nullptr); }

int32_t CDiamondHDRRenderer::Present(double, int32_t)
{
    const int code = ReadBack(nullptr, false);
    // Success is turned into 1, so the caller never gets 0 from here.
    return code != 0 ? code : 1;
}

int32_t CDiamondHDRRenderer::GetMaximumImageSize(uint32_t* width, uint32_t* height, bool perImage)
{
    if (!targets.IsActive())
        currentSubRenderer = nullptr;
    // Passes the same scale and trailing arguments as prepare gives to OpenTargets, so the limit
    // is asked for the same kind of targets. The two must be changed together.
    return MaximumImageSize(width, height, perImage, supersampling(), 3, true);
}

}  // namespace radiel
