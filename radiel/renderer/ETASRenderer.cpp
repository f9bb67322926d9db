/*
 * Draws what surrounds the stone on a sphere. Prepare sets up the targets, programs, meshes,
 * matrices and eye, and the drawing methods rely on what it leaves in the members and in the GL
 * state. Command steers a frame: code 0 opens it, 5 and 9 bracket the calls of DrawFacetPaths, 12
 * records or replays a display list and 11 closes the targets. Paths and reflections are carried
 * along their directions onto the sphere and blended there. A failure kept in errorState makes the
 * environment, wireframe and reflection calls return it instead of drawing.
 */
#include "radiel/renderer/ETASRenderer.h"
#include "radiel/GemRecords.h"
#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/ObserverImage.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/renderer/DiamondHDRRenderer.h"
#include "radiel/renderer/Dispersion.h"
#include "radiel/renderer/Report.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace radiel {

namespace {

// With 72 by 36 quads, quadFloats gives 72 * 36 * 4 * 3 = 31104 floats, which DrawEnvironment
// draws as 10368 vertices.
constexpr int kSphereSlices = 72, kSphereStacks = 36;
constexpr int kMarkerSlices = 18, kMarkerStacks = 9;

// Floats of the quads of a sphere (positions or normals).
size_t quadFloats(int slices, int stacks) { return size_t(slices) * size_t(stacks) * 4 * 3; }

// A zero vector stays zero, so no division by zero puts NaN into the dot products that follow.
void unit(double v[3])
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// V, n and eye must be in the same frame; DrawFacetReflections passes all three in the stone's
// own. n must have unit length, as its dot product with d is used as a cosine.
FacetReflectionVertex ReflectFacetVertex(const double V[3], const double n[3], const double eye[3], double eta,
                                         float radiusSquared)
{
    double d[3] = {V[0] - eye[0], V[1] - eye[1], V[2] - eye[2]};
    unit(d);
    // The mirror routine is given the direction from the vertex back to the eye, hence the sign
    // change. It works in single precision, so the result is widened again for CarryToSphere.
    const float minusD[3] = {float(-d[0]), float(-d[1]), float(-d[2])};
    const float normal[3] = {float(n[0]), float(n[1]), float(n[2])};
    float r[3];
    MirrorDirectionF(minusD, normal, r);
    const double along[3] = {r[0], r[1], r[2]};
    FacetReflectionVertex out;
    // d runs from the eye to the vertex, so the cosine is negative on a facet that faces the eye.
    out.alpha = FresnelReflectance(dot(d, n), eta);
    CarryToSphere(V, along, radiusSquared, out.point);
    return out;
}

bool PointOutlineNeeded(int width, int height, double D, double halfHeight)
{
    // For a 1024 x 1024 image with D = 300 and halfHeight = 200, side is 1 and the value is 360000
    // / 300 / 200 = 6, so points are needed. At 2048 x 2048 side is 2, the value 12, and they are
    // not.
    const float side = float(std::min(width, height)) / 1024.0f;
    return double(side) * (360000.0 / D / halfHeight) < 8;
}

CETASRenderer::CETASRenderer()
{
    // The matrices start as identities because Prepare overwrites the stone and view matrices only
    // when the scene supplies a pose; without one they would otherwise be read uninitialised.
    Identity4(poseMatrix);
    Identity4(inversePoseMatrix);
    Identity4(stoneMatrix);
    std::fill(viewMatrix, viewMatrix + 16, 0.0f);
    std::fill(savedModelView, savedModelView + 16, 0.0f);
    for (int i = 0; i < 4; ++i)
        viewMatrix[5 * i] = savedModelView[5 * i] = 1;
    viewSpin.setIdentity();
}

CETASRenderer::~CETASRenderer()
{
    // GL names can be deleted only while their context is current, so the releases stand between
    // BeginUse and EndUse and are skipped when there is no context.
    if (targets.GetContext() && (sphereProgram || pathList || ringList)) {
        targets.BeginUse();
        for (auto* program : {&sphereProgram, &pathProgram})
            if (*program)
                (*program)->Release();
        for (unsigned list : {pathList, ringList})
            if (list)
                glDeleteLists(list, 1);
        targets.EndUse();
    }
}

int32_t CETASRenderer::SetHDRData(IHDRData* scene)
{
    data = scene;
    return 0;
}

int32_t CETASRenderer::GetHDRData(IHDRData** out)
{
    if (out)
        *out = data;
    return 0;
}

int32_t CETASRenderer::Prepare(int32_t width, int32_t height)
{
    // No exception leaves the library.
    return PrepareGuarded([&] { return prepare(width, height); });
}

void CETASRenderer::buildMeshes()
{
    // The vectors get their full size before their pointers are handed over, and the byte count
    // passed along must match that size. DrawEnvironment later reads the sphere vectors directly
    // as client arrays.
    spherePositions.assign(quadFloats(kSphereSlices, kSphereStacks), 0.0f);
    sphereNormals.assign(spherePositions.size(), 0.0f);
    BuildSphereQuads(radius, kSphereSlices, kSphereStacks, spherePositions.data(), sphereNormals.data(),
                     uint32_t(spherePositions.size() * sizeof(float)));
    markerPositions.assign(quadFloats(kMarkerSlices, kMarkerStacks), 0.0f);
    markerNormals.assign(markerPositions.size(), 0.0f);
    BuildSphereQuads(0.015f * radius, kMarkerSlices, kMarkerStacks, markerPositions.data(), markerNormals.data(),
                     uint32_t(markerPositions.size() * sizeof(float)));
    rings.Build(144, radius);
    // Recorded last, so that prepare skips the rebuild as long as the radius stays the same.
    cachedRadius = radius;
}

int CETASRenderer::prepare(int width, int height)
{
    if (const int code = StartPreparation())
        return code;
    IEnvironment* environment = Environment();
    // The host's parameter object is read below: without one nothing can
    // be placed.
    if (!parameters) {
        Report("the sphere renderer has no parameter object");
        errorState = 2;
        return 2;
    }
    imageWidth = width;
    imageHeight = height;
    if (const int code = OpenTargets(width, height, 1.0f, 2, false))
        return code;
    // Programs are built once per renderer, after OpenTargets has succeeded. Later calls reuse
    // them, and the colour program gets its own refresh further down.
    if (!programsBuilt) {
        RegisterPassPrograms();
        sphereProgram = std::make_shared<CShaderProgram>();
        pathProgram = std::make_shared<CShaderProgram>();
        sphereProgram->Build(20, 23, 0, 0, nullptr, nullptr);
        pathProgram->Build(1, 24, 0, 0, nullptr, nullptr);
        RebuildColourProgram(true);
        programsBuilt = true;
    }
    const int check = targets.CheckContext(0);
    if (check != 0) {
        // The code is kept in errorState as well as returned, so drawing calls made in spite of
        // the failure return it too.
        errorState = check;
        targets.Deactivate();
        return check;
    }
    // The cube map is prepared again for a different environment object, and also for the same
    // object once it reports itself invalid.
    if (environment != lastEnvironment || environment->IsInvalid()) {
        lastEnvironment = environment;
        PrepareCubeMap(environment);
    }

    // Orientation of the view onto the sphere, and the scene's view.
    Identity4(poseMatrix);
    if (CONFORM* orientation = parameters->GetOrientation()) {
        const MATRIX m = SIMILARITY(*orientation).matrix;
        // GL reads matrices column by column, so row r, column c goes to 4 * c + r: row 0, column
        // 2 lands at index 8. The translation entries stay zero, which makes this matrix usable on
        // directions as well.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                poseMatrix[4 * c + r] = m.m[r][c];
    }
    // A matrix without an inverse falls back to the identity, so drawRings still has defined
    // numbers to work with.
    if (!Invert4(poseMatrix, inversePoseMatrix))
        Identity4(inversePoseMatrix);
    if (CONFORM* view = data->GetViewB()) {
        viewSpin = view->spin;
        const MATRIX m(viewSpin);
        std::fill(viewMatrix, viewMatrix + 16, 0.0f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                viewMatrix[4 * r + c] = float(m.m[r][c]);
        viewMatrix[15] = 1;
    }

    // Negative radii become 0. Since cachedRadius starts at -1, the first Prepare therefore builds
    // the meshes even for radius 0.
    radius = std::max(float(parameters->GetSphereRadius()), 0.0f);
    if (radius != cachedRadius)
        buildMeshes();
    radiusSquared = radius * radius;
    std::fill(sphereCentre, sphereCentre + 3, 0.0);

    viewHalfHeight = data->GetValueA();
    viewingDistance = data->GetValueB();
    const float D = float(viewingDistance);

    glViewport(0, 0, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double H = viewHalfHeight;
    // The shorter image side spans 2 * H and the longer one grows with the aspect ratio, so the
    // sphere stays round. With H = 2, an 800 x 400 image gives x = 4 and y = 2, and a 400 x 800
    // image gives x = 2 and y = 4.
    const double x = width > height ? H * width / height : H;
    const double y = width > height ? H : H * height / width;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The near plane lies behind the origin at -1.1 * radius, because the sphere is centred there
    // and its front half would be clipped by a plane at 0.
    glOrtho(-x, x, -y, y, -1.1 * radius, std::max(1.1 * radius, 1000.0));
    // Without a depth test, what hides what is settled by face culling and by the order of the
    // draw calls.
    glDisable(GL_DEPTH_TEST);

    RefreshObserverTexture();
    RebuildColourProgram(false);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    // The look-at from the origin towards -z with up y is the identity.
    glMatrixMode(GL_PROJECTION);
    // The pose is multiplied onto the projection, after glOrtho, so the modelview matrix stays
    // free. Command code 0 can then reload the saved identity, and the wireframe can push
    // stoneMatrix, without losing the orientation.
    glMultMatrixd(poseMatrix);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glGetFloatv(GL_MODELVIEW_MATRIX, savedModelView);

    if (CONFORM* pose = data->GetViewA()) {
        const MATRIX m = SIMILARITY(*pose).matrix;
        Identity4(stoneMatrix);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                stoneMatrix[4 * c + r] = m.m[r][c];
        // The shift fills the fourth column, indices 12 to 14 in GL's order.
        stoneMatrix[12] = pose->shift.x;
        stoneMatrix[13] = pose->shift.y;
        stoneMatrix[14] = pose->shift.z;
        // Turning the eye back by the inverse spin expresses it in the stone's own frame, so
        // facets can be tested against it without transforming their vertices. With no spin the
        // eye is (0, 0, D) and the view direction (0, 0, -1).
        const SPIN back = ~pose->spin;
        const DEVORU v = back(DEVORU(0, 0, -1));
        const DEVORU e = back(DEVORU(0, 0, D));
        viewDirection[0] = v.x, viewDirection[1] = v.y, viewDirection[2] = v.z;
        eyePosition[0] = e.x, eyePosition[1] = e.y, eyePosition[2] = e.z;
    }
    // Parameter objects below version 2 are not asked for sizes or, in drawRings, for the ring
    // switch; fixed values of 1 stand in here.
    if (parameters->GetVersion() < 2) {
        pointSize = 1;
        lineWidth = 1;
        stippleFactor = 1;
    } else {
        pointSize = float(parameters->GetPointSize());
        lineWidth = float(parameters->GetLineWidth());
        // The stipple pattern stretches with the line width, cut to a whole number: a width of 2.7
        // gives factor 2.
        stippleFactor = int(lineWidth);
    }
    // GL rejects point sizes and line widths that are not positive, and limits the stipple factor
    // to 1 to 256. The pattern 0x8888 has one bit in four set, so factor 3 draws 3 pixels and
    // leaves 9 out.
    glPointSize(std::max(pointSize, 1.0f));
    glLineWidth(std::max(lineWidth, 1.0f));
    glLineStipple(std::clamp(stippleFactor, 1, 256), 0x8888);

    // A frame given up between codes 5 and 9 would leave these flags set; clearing them makes
    // DrawFacetPaths bind its program anew.
    pathsBegun = false;
    pathProgramInUse = false;
    pointOutline = PointOutlineNeeded(width, height, D, viewHalfHeight);
    targets.Deactivate();
    environmentMessageShown = false;
    return 0;
}

int32_t CETASRenderer::DrawEnvironment()
{
    if (errorState)
        return errorState;
    IEnvironment* environment = Environment();
    if (!environment)
        return 2;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glActiveTextureARB(GL_TEXTURE0_ARB);
    // A texture number that is not positive binds 0, that is, no panorama.
    glBindTexture(GL_TEXTURE_CUBE_MAP, panoramaTexture > 0 ? GLuint(panoramaTexture) : 0);
    glDisable(GL_BLEND);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_TEXTURE_2D);
    CObserverImage* observer = Observer();
    const bool observerOn = observer && data->GetFlag();
    if (observerOn) {
        // The observer is placed before SetPlaneUniforms is called below, so the uniforms are set
        // after the move to the current viewing distance.
        observer->PlaceForDistance(float(viewingDistance));
        observer->BindTexture();
    }
    const CShaderProgram& p = *sphereProgram;
    p.Use();
    p.SetUniformMatrix4("LightMat", viewMatrix);
    p.SetUniform1f("Alpha", float(environmentAlpha));
    p.SetUniform1f("ShowPanorama", environment->GetCubeMapTexture() != -1 ? 1.0f : 0.0f);
    // This is -pi/2 rounded to single precision: the sine is -1, while the cosine comes out near
    // -4e-8 rather than exactly 0.
    const float angle = -1.5707963705062866f;
    p.SetUniform1f("sin_minusHeadAngle", std::sin(angle));
    p.SetUniform1f("cos_minusHeadAngle", std::cos(angle));
    p.SetSampler("Panorama", 0);
    p.SetSampler("Observer", 2);
    p.SetUniform1f("Observer_Enable", observerOn ? 1.0f : 0.0f);
    if (observer) {
        p.SetUniform1f("Observer_Brightness", float(observer->GetBrightness()));
        observer->SetPlaneUniforms(p, nullptr);
    }
    glEnable(GL_CULL_FACE);
    // Front faces are dropped, and with the depth test off this culling alone decides which half
    // of the sphere is seen.
    glCullFace(GL_FRONT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // The arrays are read from the vectors' own memory during glDrawArrays, so the vectors must
    // not be resized before that call returns.
    glVertexPointer(3, GL_FLOAT, 0, spherePositions.data());
    glNormalPointer(GL_FLOAT, 0, sphereNormals.data());
    glDrawArrays(GL_QUADS, 0, GLsizei(spherePositions.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (observerOn)
        observer->UnbindTexture();
    // Unit 0 is selected again so that the cube map is released from the unit it was bound to,
    // whichever unit is active by now.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    CShaderProgram::Unuse();
    glDisable(GL_CULL_FACE);

    // The viewer's marker.
    ViewGeometry g;
    g.D = viewingDistance;
    g.S = data->GetCameraShift();
    g.eye = data->GetStereoMode();
    // The marker is a square lying on the sphere: turned about the y axis by the toe-in angle,
    // then moved out by the radius. For radius 100 it measures 2 x 2. The matrix pushed at the
    // start is restored afterwards.
    glRotated(-g.ToeInAngle(), 0, 1, 0);
    glTranslated(0, 0, radius);
    const double s = 0.01 * radius;
    glColor3d(1, 0, 0);
    glBegin(GL_QUADS);
    glVertex3d(-s, -s, 0);
    glVertex3d(s, -s, 0);
    glVertex3d(s, s, 0);
    glVertex3d(-s, s, 0);
    glEnd();
    glPopMatrix();
    return 0;
}

void CETASRenderer::DrawFacetPaths(int32_t, const gemrender::TraceBuffers& record, int32_t mode, int32_t index)
{
    // Only into an open frame (the programs exist from the first Prepare).
    const int n = record.deliveredCount;
    // Fewer than three corners make no polygon. The call returns nothing, so unusable records are
    // passed over silently.
    if (!targets.IsActive() || !pathProgram || record.filled <= 0 || n <= 2)
        return;
    const DispersionTable* table = nullptr;
    switch (mode) {
    case 1:
        // In mode 1 the index picks one channel, counted from blue: 0 writes blue, 1 green and 2
        // red. Another index leaves the mask as it was.
        if (index >= 0 && index <= 2)
            glColorMask(index == 2, index == 1, index == 0, GL_TRUE);
        break;
    case 2:
    case 3:
    case 4:
        table = GetDispersionTable(mode == 2 ? 20 : mode == 3 ? 40 : 80);
        if (index < 0 || index >= table->samples)
            return;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The program stays bound from one record to the next, and Command code 9 releases it; the
        // flag saves binding it for each record.
        if (!pathProgramInUse) {
            pathProgram->Use();
            pathProgramInUse = true;
        }
        pathProgram->SetUniform3f("RGBtry", table->rgbTry[index][0], table->rgbTry[index][1],
                                  table->rgbTry[index][2]);
        pathProgram->SetUniform3f("RGBi", table->rgbI[index][0], table->rgbI[index][1], table->rgbI[index][2]);
        break;
    default:
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        break;
    }
    std::vector<double> points(size_t(n) * 3);
    for (int i = 0; i < record.filled; ++i) {
        const size_t k = size_t(i);
        // An entry counts only if its arrays reach index k, hold n corners and its exit flag is 1.
        // The others are skipped and the rest of the record is still drawn.
        if (k >= record.nearCorners.size() || k >= record.exitDirections.size() || k >= record.exitFlags.size() ||
            k >= record.exitWeights.size() || record.nearCorners[k].size() < size_t(n) ||
            record.exitDirections[k].size() < size_t(n) || record.exitFlags[k] != 1)
            continue;
        const double weight = record.exitWeights[k];
        if (table) {
            glColor4d(1, 1, 1, 1);
            // With the path program the weight travels in the "Alpha" uniform, without it in the
            // vertex alpha. Code 5 has set blending to GL_SRC_ALPHA, GL_ONE, so in the second case
            // two white paths of weight 0.25 and 0.5 add up to 0.75.
            pathProgram->SetUniform1f("Alpha", float(weight));
        } else {
            glColor4d(1, 1, 1, weight);
        }
        const bool reverse = k < record.segmentFlags.size() && record.segmentFlags[k] != 0;
        for (int j = 0; j < n; ++j) {
            const DEVORU& P = record.nearCorners[k][size_t(j)];
            const DEVORU& m = record.exitDirections[k][size_t(j)];
            const double p[3] = {P.x - sphereCentre[0], P.y - sphereCentre[1], P.z - sphereCentre[2]};
            const double d[3] = {m.x, m.y, m.z};
            // A nonzero segment flag stores the corners in reverse, which flips the winding; with
            // n = 4, corner 0 goes to slot 3. Code 5 culls back faces, so the winding decides
            // whether the polygon appears.
            double* out = &points[3 * size_t(reverse ? n - 1 - j : j)];
            // The point is passed relative to the sphere's centre, and the centre is added back
            // afterwards.
            CarryToSphere(p, d, radiusSquared, out);
            for (int c = 0; c < 3; ++c)
                out[c] += sphereCentre[c];
        }
        auto polygon = [&] {
            glBegin(GL_POLYGON);
            for (int j = 0; j < n; ++j)
                glVertex3dv(&points[3 * size_t(j)]);
            glEnd();
        };
        polygon();
        if (pointOutline) {
            // A very small polygon may cover no pixel centre and leave no mark, so its corners are
            // added as points. Changing the front mode is enough, since back faces are culled.
            glPolygonMode(GL_FRONT, GL_POINT);
            polygon();
            glPolygonMode(GL_FRONT, GL_FILL);
        }
    }
    // Mode 1 leaves single channels enabled; without this reset, later drawing and clearing would
    // lose the others.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CETASRenderer::drawRings()
{
    if (!parameters || (parameters->GetVersion() >= 2 && parameters->GetShowRings() != 1))
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const double l = std::sqrt(dot(eyePosition, eyePosition));
    // Unit direction from the eye to the origin. An eye at the origin has none, so -z is used.
    const double towards[3] = {l > 0 ? -eyePosition[0] / l : 0, l > 0 ? -eyePosition[1] / l : 0,
                               l > 0 ? -eyePosition[2] / l : -1};
    double turned[3];
    TransformPoint4(inversePoseMatrix, towards, turned);
    const float view[3] = {float(turned[0]), float(turned[1]), float(turned[2])};
    // The division is guarded: a gamma of 0 gives exponent 1, while 2.2 gives about 0.45.
    rings.Draw(view, externalGamma == 0 ? 1.0 : 1.0 / externalGamma);
    glDisable(GL_BLEND);
}

// Step 0 opens a list, step 1 closes it and step 2 replays it. A wrong list returns 1 and a wrong
// step 2, both without touching errorState.
int CETASRenderer::displayList(int list, int step)
{
    if (list != 0 && list != 1)
        return 1;
    if (step < 0 || step > 2)
        return 2;
    unsigned& name = list == 0 ? pathList : ringList;
    switch (step) {
    case 0:
        if (name)
            glDeleteLists(name, 1);
        name = glGenLists(1);
        if (!name) {
            errorState = 2;
            return 2;
        }
        // Commands are carried out while they are recorded, so the frame that builds the list also
        // shows its content.
        glNewList(name, GL_COMPILE_AND_EXECUTE);
        return 0;
    case 1:
        glEndList();
        // glGetError also reports errors raised earlier and not yet fetched, so a fault in the
        // drawing between steps 0 and 1 discards the list too.
        if (glGetError() != GL_NO_ERROR || !name) {
            if (name)
                glDeleteLists(name, 1);
            name = 0;
            errorState = 4;
            return 4;
        }
        break;
    default:
        if (!name || !glIsList(name)) {
            errorState = 4;
            return 4;
        }
        glCallList(name);
        break;
    }
    // The rings are drawn after the list is closed or replayed, so they are not part of it and
    // follow the current eye position.
    if (list == 1)
        drawRings();
    return 0;
}

int32_t CETASRenderer::Command(int32_t code, int32_t list, int32_t step)
{
    switch (code) {
    case 0: {
        if (const int code = BeginFrame())
            return code;
        glMatrixMode(GL_MODELVIEW);
        // The projection left by Prepare already holds the pose, so the modelview matrix restarts
        // from the saved identity.
        glLoadMatrixf(savedModelView);
        return 0;
    }
    case 5:
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        CShaderProgram::Unuse();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        pathsBegun = true;
        return 0;
    case 9:
        glDisable(GL_CULL_FACE);
        if (pathProgramInUse) {
            CShaderProgram::Unuse();
            pathProgramInUse = false;
        }
        glDisable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        pathsBegun = false;
        return 0;
    case 11:
        // Closing twice does no harm, and the return value hands any stored failure to the host at
        // the end of the frame.
        if (targets.IsActive())
            targets.Deactivate();
        return errorState;
    case 12:
        return displayList(list, step);
    default:
        return 1;
    }
}

// Calls each(stone, side, count) for the facets that can be drawn and turns exceptions into code
// 2. A missing scene or stone gives 0, since there is simply nothing to draw.
template <class Each>
int CETASRenderer::eachFacet(Each each)
{
    try {
        const gemrender::PolyhedronArrays* stone = data ? data->GetPolyhedron() : nullptr;
        if (!stone)
            return 0;
        for (const gemrender::PolySide& side : stone->sides) {
            // A loop is treated as closed and its last entry left out: four entries such as 0, 1,
            // 2, 0 are a triangle with count 3.
            const size_t count = side.loop.size() > 0 ? side.loop.size() - 1 : 0;
            if (count < 3)
                continue;
            bool inside = true;
            // One index outside the vertex array drops the whole facet, so the callbacks can index
            // the vertices without checking.
            for (size_t i = 0; i < count && inside; ++i)
                inside = side.loop[i] < stone->vertices.size();
            if (inside)
                each(*stone, side, count);
        }
        return 0;
    } catch (const std::exception& e) {
        Report(std::string("drawing the stone on the sphere failed: ") + e.what());
        return 2;
    }
}

int32_t CETASRenderer::DrawWireframe()
{
    if (errorState)
        return errorState;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixd(stoneMatrix);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnable(GL_CULL_FACE);
    int code = 0;
    // A failure in the first pass skips the second, but the state below is still restored because
    // eachFacet returns a code for it.
    for (int pass = 0; pass < 2 && code == 0; ++pass) {
        // The far side stippled first, then the near side solid.
        glCullFace(pass == 0 ? GL_FRONT : GL_BACK);
        if (pass == 0) {
            glEnable(GL_LINE_STIPPLE);
            glColor4d(0, 0.5, 0.5, 0.7);
        } else {
            glDisable(GL_LINE_STIPPLE);
            // An edge between two near facets is drawn by both, so its coverage is 1 - 0.7 * 0.7 =
            // 0.51 rather than 0.3.
            glColor4d(0, 1, 1, 0.3);
        }
        code = eachFacet([](const gemrender::PolyhedronArrays& stone, const gemrender::PolySide& side, size_t n) {
            glBegin(GL_POLYGON);
            for (size_t i = 0; i < n; ++i) {
                const DEVORU& v = stone.vertices[side.loop[i]];
                glVertex3d(v.x, v.y, v.z);
            }
            glEnd();
        });
    }
    glDisable(GL_LINE_STIPPLE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glPopMatrix();
    return code;
}

int32_t CETASRenderer::DrawFacetReflections()
{
    if (errorState)
        return errorState;
    double eta = 1;
    try {
        // The index is fetched before any GL state changes, so this early return leaves no matrix
        // pushed and no blending on.
        eta = data ? data->CallCrystalOperation() : 1;
    } catch (const std::exception& e) {
        Report(std::string("the stone's refractive index is not available: ") + e.what());
        return 2;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixd(stoneMatrix);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const int code =
        eachFacet([&](const gemrender::PolyhedronArrays& stone, const gemrender::PolySide& side, size_t count) {
            double n[3] = {side.plane.normal.x, side.plane.normal.y, side.plane.normal.z};
            unit(n);
            double c[3] = {0, 0, 0};
            for (size_t i = 0; i < count; ++i) {
                const DEVORU& v = stone.vertices[side.loop[i]];
                c[0] += v.x / double(count), c[1] += v.y / double(count), c[2] += v.z / double(count);
            }
            // The mean of the corners stands for the facet when deciding whether it faces the eye.
            double towards[3] = {c[0] - eyePosition[0], c[1] - eyePosition[1], c[2] - eyePosition[2]};
            unit(towards);
            // Facets turned away or nearly edge-on are left out. The return ends this callback
            // alone, and eachFacet goes on to the next facet.
            if (dot(n, towards) >= -0.001)
                return;
            glBegin(GL_POLYGON);
            for (size_t i = 0; i < count; ++i) {
                const DEVORU& v = stone.vertices[side.loop[i]];
                const double V[3] = {v.x, v.y, v.z};
                const FacetReflectionVertex r = ReflectFacetVertex(V, n, eyePosition, eta, radiusSquared);
                // Alpha is set per corner, so GL blends the reflection strength smoothly across
                // the facet.
                glColor4d(1, 1, 1, r.alpha);
                glVertex3dv(r.point);
            }
            glEnd();
        });
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glPopMatrix();
    return code;
}

int32_t CETASRenderer::ReadImage(double, uint8_t* buffer) { return ReadBack(buffer, buffer != nullptr); }

int32_t CETASRenderer::Present(double, int32_t)
{
    const int code = ReadBack(nullptr, false);
    // Success is reported as 1 here, not 0; other codes of ReadBack pass through unchanged.
    return code != 0 ? code : 1;
}

int32_t CETASRenderer::GetMaximumImageSize(uint32_t* width, uint32_t* height, bool perImage)
{
    // The last three arguments repeat those of OpenTargets in prepare; they must change together,
    // or the limit would describe different targets.
    return MaximumImageSize(width, height, perImage, 1.0f, 2, false);
}

}  // namespace radiel
