/*
 * Turns a window point into a pick ray and tests it against triangles. CaptureGLState has to
 * succeed first, since UnProject works from the matrices and viewport stored there and refuses
 * while the status is not 0. SetConform supplies the view transform that UnProject undoes, so it
 * must belong to the same drawing as the capture.
 */
#include "viewer/scene/SceneContext.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

void CSceneContext2D::GetOrigin(int* x, int* y)
{
    if (x)
        *x = originX_;
    if (y)
        *y = originY_;
}

void CSceneContext3D::GetViewportRect(int* x, int* y, int* width, int* height)
{
    int* out[4] = {x, y, width, height};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = rect_[i];
}

void CSceneContext3D::SetViewportRect(int x, int y, int width, int height)
{
    rect_[0] = x;
    rect_[1] = y;
    rect_[2] = width;
    rect_[3] = height;
}

void CSceneContext3D::SetConform(const CONFORM* view)
{
    if (view)
        view_ = *view;
}

void CSceneContext3D::SetModelMatrix(const double* matrix)
{
    if (matrix)
        std::copy(matrix, matrix + 16, model_);
}

int CSceneContext3D::CaptureGLState()
{
    // Errors left by earlier GL calls are drained first, so the status speaks for this capture
    // alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPushMatrix();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView_);
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) {
        glGetDoublev(GL_PROJECTION_MATRIX, projection_);
        error = glGetError();
    }
    if (error == GL_NO_ERROR) {
        glGetIntegerv(GL_VIEWPORT, viewport_);
        error = glGetError();
    }
    glPopMatrix();
    status_ = static_cast<int>(error);
    return status_;
}

bool CSceneContext3D::UnProject(int x, int y, DEVORU* point, DEVORU* direction)
{
    if (status_ != 0)
        return false;
    // GL counts window y from the bottom. Depth 0 is the near plane and depth -1 lies on the
    // viewer's side of it, so a - b below points into the scene.
    const double windowY = viewport_[3] - y;
    DEVORU near{0, 0, 0}, far{0, 0, 0};
    if (gluUnProject(x, windowY, 0.0, modelView_, projection_, viewport_, &near.x, &near.y, &near.z) != GL_TRUE ||
        gluUnProject(x, windowY, -1.0, modelView_, projection_, viewport_, &far.x, &far.y, &far.z) != GL_TRUE)
        return false;
    // Back through the view transform, taken as a similarity.
    const SIMILARITY view(view_);
    const double d = det(view.matrix);
    if (std::fabs(d) < 1e-300)
        return false;
    // The inverse is comp() with its indices swapped, divided by the determinant, hence the
    // refusal of a determinant near zero above.
    const MATRIX c = view.matrix.comp();
    const MATRIX inverse(c.m[0][0] / d, c.m[1][0] / d, c.m[2][0] / d, c.m[0][1] / d, c.m[1][1] / d, c.m[2][1] / d,
                         c.m[0][2] / d, c.m[1][2] / d, c.m[2][2] / d);
    const DEVORU a = inverse | (near - view.shift);
    const DEVORU b = inverse | (far - view.shift);
    const DEVORU ray = a - b;
    const double length = abs(ray);
    if (!(length > 0))
        return false;
    if (point)
        *point = a;
    if (direction)
        *direction = ray / length;
    return true;
}

// Solves for the barycentric weights u of b and v of c. With a (0,0,0), b (1,0,0), c (0,1,0),
// origin (0.25,0.25,1) and direction (0,0,-1), the determinant is 1, u and v are 0.25, s is 1 and
// the hit is (0.25,0.25,0).
bool RayHitsTriangle(const DEVORU& origin, const DEVORU& direction, const DEVORU& a, const DEVORU& b,
                     const DEVORU& c, DEVORU* hit)
{
    const DEVORU e1 = b - a, e2 = c - a;
    const DEVORU p = direction & e2;
    const double determinant = e1 | p;
    if (std::fabs(determinant) < 1e-8)
        return false;
    const DEVORU t = origin - a;
    const double u = (t | p) / determinant;
    if (u < 1e-8)
        return false;
    const DEVORU q = t & e1;
    const double v = (direction | q) / determinant;
    if (v <= 1e-8 || u + v >= 1.00000001)
        return false;
    const DEVORU n = e1 & e2;
    const double s = -(n | t) / (n | direction);
    if (hit)
        *hit = origin + s * direction;
    return true;
}

bool CSceneContext3D::HitTriangle(int x, int y, const DEVORU* triangle, DEVORU* hit)
{
    DEVORU origin{0, 0, 0}, direction{0, 0, 0};
    if (!triangle || !UnProject(x, y, &origin, &direction))
        return false;
    return RayHitsTriangle(origin, direction, triangle[0], triangle[1], triangle[2], hit);
}
