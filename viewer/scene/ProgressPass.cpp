/*
 * Draws the scene tools of one layer straight into the current OpenGL frame. The pass returns
 * before touching any GL state unless some tool sits on that layer. Otherwise it sets up a pixel
 * projection, hands the tools a 2D draw object over a small device context that turns filled paths
 * into blended polygons, then restores the matrices, attributes and context kind it changed.
 */
#include "viewer/scene/ProgressPass.h"

#include "viewer/automation/AutoSceneManager.h"
#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/SceneContext.h"
#include "viewer/scene/SceneManager.h"

#include <GL/gl.h>

namespace {

constexpr int PROGRESS_LAYER = 33024;

// Draws filled paths into the current OpenGL frame in window coordinates
// (y down). A brush colour's top byte is its opacity (0: opaque). Only
// filled paths are drawn; every other call draws nothing.
class GLBlendDC final : public PathOnlyDC {
public:
    bool Path(const std::vector<ScenePointF>& points, const ScenePen*, const SceneBrush* brush, bool) override
    {
        SceneColour colour = 0;
        if (points.size() < 3 || !BrushColour(brush, &colour))
            return false;
        // An opacity byte of 0 counts as opaque, so a plain 0xBBGGRR colour fills solidly, while
        // 0x80 in the top byte blends at about half.
        const uint8_t alpha = static_cast<uint8_t>(colour >> 24);
        glColor4ub(static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>(colour >> 8 & 0xFF),
                   static_cast<GLubyte>(colour >> 16 & 0xFF), alpha == 0 ? 255 : alpha);
        // GL_POLYGON fills convex outlines correctly; concave ones are not guaranteed by OpenGL.
        glBegin(GL_POLYGON);
        for (const ScenePointF& p : points)
            glVertex2f(p.x, p.y);
        glEnd();
        return true;
    }
};

}  // namespace

void DrawProgressPass(SceneManager* manager, CSceneContext& context, int width, int height)
{
    CVitrelAutoSceneManager* face = manager ? manager->GetAutoSceneManager() : nullptr;
    if (!face || width < 1 || height < 1)
        return;
    bool any = false;
    for (size_t i = 0; i < face->ToolCount(); ++i)
        any = any || CVitrelAutoSceneManager::LayerOf(face->GetTool(i)) == PROGRESS_LAYER;
    if (!any)
        return;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Top and bottom are swapped so that y grows downwards, as the 2D tools expect.
    glOrtho(0, width, height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const int kind = context.GetKind();
    context.SetKind(3);
    context.Context3D(context.GetEye()).SetViewportRect(0, 0, width, height);
    GLBlendDC dc;
    CVitrel2DSceneDraw draw(&dc, nullptr, &context);
    manager->DrawSceneTools(&draw, PROGRESS_LAYER, PROGRESS_LAYER);
    context.SetKind(kind);
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The matrix mode is not among the pushed attribute groups, so the pass leaves it at modelview
    // explicitly.
    glMatrixMode(GL_MODELVIEW);
}
