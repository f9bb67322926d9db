/*
 * Builds a new renderer scene for each draw and paints the result into the current OpenGL context.
 * The draw entry checks its pointers, has the scene prepared, and touches GL state only when that
 * succeeded. The view is split up on the way: its rotation goes into the render body, its scale
 * into the modelview matrix, and its shift is not used. With the stencil test on, a drawn
 * rectangle takes the place of the plain clear.
 */
#include "viewer/stereo/RenderEntry.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "gemrender/Crystal.h"
#include "gemrender/Lighting.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderBody.h"
#include "gemrender/render/Render.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/shade/PolygonSet.h"
#include "viewer/gem/EnginePolyhedron.h"
#include "gemrender/lighting/LightingText.h"
#include "viewer/stereo/BuiltInLighting.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Passed as the request's view, since the rotation is already in the body and the scale in the
// modelview matrix; the real view here would bring them in twice.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1.0);

struct TraceDepth {
    int polygonDepth;
    int reflectionLimit;
};

// The depths do not rise with the number: quality 1 goes deepest (4 and 30), 2 and above take the
// middle pair, 0 or less the shallowest.
TraceDepth DepthForQuality(int quality)
{
    if (quality <= 0)
        return {0, 4};
    if (quality == 1)
        return {4, 30};
    return {2, 20};
}

// glClear passes by the stencil test. Under it (one eye of the row
// interlace) the clear is drawn instead, black at the far depth, so that
// only the rows the stencil lets through are cleared.
void ClearUnderStencil()
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT |
                 GL_TRANSFORM_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_STIPPLE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Depth is written only while the depth test is on, so it is enabled with a function that
    // passes everything.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    // Both ends of the range at 1 give the rectangle the far depth whatever its z is.
    glDepthRange(1, 1);
    glColor4f(0, 0, 0, 0);
    glRectd(-1, -1, 1, 1);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

}  // namespace

void ReserveTraceListNames()
{
    // glGenLists hands out only unused names, and an empty list is enough to make a name used.
    // Names that already hold a list are skipped, so their contents survive and a second call
    // changes nothing.
    for (GLuint id = 1; id <= kTraceListNames; ++id)
        if (!glIsList(id)) {
            glNewList(id, GL_COMPILE);
            glEndList();
        }
}

std::unique_ptr<gemrender::POLYHEDRON> RendererPolyhedron(const POLYHEDRON& stone)
{
    auto out = std::make_unique<gemrender::POLYHEDRON>();
    if (!rendering::CopyFromEngine(stone, *out) || out->VertexCount() < 1 || out->SideCount() < 1)
        return nullptr;
    // A side without a loop of at least three vertices cannot be traced.
    for (const gemrender::PolySide& side : out->sides)
        if (side.loop.size() < 4)
            return nullptr;
    return out;
}

SPIN ViewRotation(const SPIN& q)
{
    // Rounding can leave w just past 1, where acos gives NaN; held to 1 it gives an angle of 0. A
    // w of 0.5 gives 2 * 60 = 120 degrees.
    const double w = std::clamp(q.w, -1.0, 1.0);
    const DEVORU axis(q.x, q.y, q.z);
    SPIN r;
    r.setAxisAngle(axis.x == 0 && axis.y == 0 && axis.z == 0 ? DEVORU(1, 0, 0) : axis, 2 * std::acos(w));
    return r;
}

CONFORM ConformFromSpin(const SPIN& spin) { return CONFORM(spin, DEVORU(0, 0, 0), 1.0); }

// Both are defined here, where the types the header only declares are complete, as the unique_ptr
// members need to delete them.
LiveTrace::LiveTrace() = default;
LiveTrace::~LiveTrace() = default;

std::unique_ptr<LiveTrace> PrepareLiveTrace(const POLYHEDRON& stone, const CONFORM& view, int lightingType,
                                            int quality)
{
    const BuiltInLightingSetup* setup = BuiltInLightingValues(lightingType);
    if (!setup)
        return nullptr;
    auto trace = std::make_unique<LiveTrace>();
    trace->stone = RendererPolyhedron(stone);
    trace->scene.reset(gemrender::CreateScene());
    if (!trace->stone || !trace->scene)
        return nullptr;
    auto& scene = static_cast<gemrender::Scene1&>(*trace->scene);
    trace->crystal = std::make_unique<gemrender::CIsotropicCrystal>();

    // Only the view's rotation places the stone; its shift and scale do not.
    const CONFORM placement = ConformFromSpin(ViewRotation(view.spin));
    // The body, and the scene below, are given plain pointers; the trace keeps ownership and must
    // outlive their use.
    trace->body = std::make_unique<gemrender::RenderBody>(placement, trace->stone.get(), trace->crystal.get());
    trace->body->kind = 1;
    trace->body->opticAxisRotation = SPIN(DEVORU(0, 0, 1), 0);

    // Traced image in full colour, drawn by this thread into the context.
    scene.SetRenderBody(trace->body.get());
    scene.SetDisplayMode(5);
    scene.SetRenderMode(1);
    scene.SetGamma(0.454545);
    double display[9];
    scene.GetDefaultOutputMatrix(display);
    scene.SetOutputMatrix(display);
    scene.SetTransformKind(2);
    scene.SetApertureRecord(nullptr);

    trace->lighting = LoadBuiltInLighting(lightingType);
    if (!trace->lighting)
        return nullptr;
    scene.SetLighting(trace->lighting.get());
    trace->viewPoint = gemrender::Camera{1000, std::atan(0.033), 0};
    scene.SetCamera(&trace->viewPoint);

    // These come after the lighting was read and so replace the numbers of its text. Type 1 gets
    // distance 605 and radius 150 / 2 = 75.
    trace->lighting->SetObserverDistance(setup->observerDistance);
    trace->lighting->SetObserverRadius(setup->size / 2);
    rendering::SetBackgroundLight(trace->lighting.get(), true, setup->backgroundGrey, 0);
    rendering::SetBackgroundLight(trace->lighting.get(), false, 0, 0);

    // A point eye at the type's distance.
    trace->viewPoint.eyeDistance = setup->viewDistance;
    trace->viewPoint.eyeAngle = std::atan(0 / setup->viewDistance / 2);

    // A polygon depth of n recurses n + 1 levels: the renderer's first
    // depth counts the levels.
    const TraceDepth depth = DepthForQuality(quality);
    // Quality 1 gives 4 + 1 = 5 here, quality 0 gives 1.
    scene.SetFirstDepth(uint32_t(depth.polygonDepth + 1));
    scene.SetLastDepth(depth.reflectionLimit);
    return trace;
}

void RenderPolyhedronWithLighting(const POLYHEDRON* stone, const CONFORM* view, int lightingType, int quality)
{
    if (!stone || !view)
        return;
    std::unique_ptr<LiveTrace> trace = PrepareLiveTrace(*stone, *view, lightingType, quality);
    if (!trace)
        return;
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScaled(view->scale, view->scale, view->scale);

    gemrender::RenderRequest request;
    request.requestFlags = gemrender::REBUILD_TRACE;
    request.colourMode = GL_RGB;
    request.reservedValue = 0;
    request.view = kIdentity;
    std::fill(request.background, request.background + 3, 0.0f);
    if (glIsEnabled(GL_STENCIL_TEST)) {
        // KEEP_BUFFERS goes with this: a glClear would ignore the stencil and wipe the other eye's
        // rows too.
        ClearUnderStencil();
        request.requestFlags |= gemrender::KEEP_BUFFERS;
    }

    // With lighting on, fixed-function OpenGL would normally colour by light and material instead
    // of the traced colours.
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    gemrender::Render(static_cast<gemrender::Scene1&>(*trace->scene), request);
    if (lit)
        glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GLenum(matrixMode));
}

void DrawTracedPolygons(const gemrender::PolygonSet& polygons)
{
    const GLboolean culled = glIsEnabled(GL_CULL_FACE);
    const GLboolean depthTested = glIsEnabled(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // With the depth test off, what is drawn later covers what was drawn before, so polygon 0 ends
    // on top.
    for (int i = polygons.count - 1; i >= 0; --i) {
        const gemrender::ShadedPolygon* p = polygons.blocks.Find(i);
        if (!p || !p->outline || p->vertexCount < 1)
            continue;
        const int n = p->vertexCount;
        glBegin(n == 3 ? GL_TRIANGLES : n == 4 ? GL_QUADS : GL_POLYGON);
        if (p->vertexColours) {
            for (int k = 0; k < n; ++k) {
                glColor3dv(&p->vertexColours[3 * k]);
                glVertex2dv(&p->outline[2 * k]);
            }
        } else {
            glColor3dv(p->colour);
            // Reversing turns the winding round; with culling off that cannot hide the polygon.
            for (int k = n - 1; k >= 0; --k)
                glVertex2dv(&p->outline[2 * k]);
        }
        glEnd();
    }
    if (culled)
        glEnable(GL_CULL_FACE);
    if (depthTested)
        glEnable(GL_DEPTH_TEST);
}
