/*
 * Collects translucent polygons for scene tools and draws them with blending in OpenGL. A figure
 * stands for one material entry in a shared face list, and each facet it adds becomes a face that
 * carries that material's index. Drawing first paints the owner's cached faces, then sorts the
 * list's own faces into an index order and walks it, changing GL state when the material changes.
 * The sort reads each face's stored centroid, so callers must set it before the draw.
 */
#include "viewer/scene/Scene3DDraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <numeric>

IRenderFacet* CRenderFigure::AddFacet()
{
    TransparentFace face;
    face.material = material_;
    face.primitive = 9;
    list_->AddFace(face);
    // The face must already be in the list here: its index is the count less one, so the third
    // face gets index 2.
    facets_.push_back(std::make_unique<CRenderFacet>(list_, list_->FaceCount() - 1));
    return facets_.back().get();
}

void CRenderFigure::SetColour(const float* colour)
{
    if (colour)
        std::copy(colour, colour + 4, Material().diffuse);
}

void CRenderFigure::SetMatrix(const double* matrix)
{
    // Sixteen doubles are read; they later go to glMultMatrixd unchanged, so they must be in
    // OpenGL's column-major order.
    if (matrix)
        std::copy(matrix, matrix + 16, Material().matrix);
}

void CRenderFigure::SetConform(const CONFORM* placement)
{
    if (placement)
        Material().placement = *placement;
}

IRenderFigure* CVitrel3DSceneDraw::AddFigure()
{
    FaceMaterial material;
    std::fill(material.diffuse, material.diffuse + 4, 1.0f);
    const int index = list_->AddMaterial(material);
    figures_.push_back(std::make_unique<CRenderFigure>(list_, index));
    return figures_.back().get();
}

void CVitrel3DSceneDraw::Clear()
{
    list_->Clear();
}

std::vector<int> SortFaces(const TransparentFaceList& list, const DEVORU& direction)
{
    const std::vector<TransparentFace>& faces = list.Faces();
    std::vector<std::pair<int, double>> keys(faces.size());
    // Pairs compare by material first and by depth only on a tie. Keys (1, 5), (0, 2) and (0, -3)
    // for faces 0, 1 and 2 give the order 2, 1, 0.
    for (size_t i = 0; i < faces.size(); ++i)
        keys[i] = {faces[i].material, faces[i].centroid | direction};
    std::vector<int> order(faces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
    });
    return order;
}

namespace {

// Away from the viewer in the material's own coordinates.
DEVORU MaterialSortDirection(const FaceMaterial& material)
{
    const SPIN& spin = material.placement.spin;
    // Negating x, y and z alone yields the conjugate, which undoes the rotation as long as the
    // spin is a unit quaternion.
    SPIN inverse = spin;
    inverse.x = -spin.x;
    inverse.y = -spin.y;
    inverse.z = -spin.z;
    return -(MATRIX(inverse) | DEVORU(0, 0, 1));
}

void DrawFace(const TransparentFace& face)
{
    glBegin(static_cast<GLenum>(face.primitive));
    glNormal3d(face.normal.x, face.normal.y, face.normal.z);
    for (const DEVORU& v : face.vertices)
        glVertex3d(v.x, v.y, v.z);
    glEnd();
}

// An element's cached faces under the list's current material, farthest
// first.
void DrawOwnerFaces(const std::vector<TransparentFace>& faces, const FaceMaterial& material)
{
    // One material covers all these faces, so depth is the whole key. Along (0, 0, -1), centroids
    // at z 5 and z 2 give -5 and -2, and the one at z 5 is drawn first.
    const DEVORU direction = material.useMatrix ? MaterialSortDirection(material) : DEVORU(0, 0, -1);
    std::vector<int> order(faces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return (faces[size_t(a)].centroid | direction) < (faces[size_t(b)].centroid | direction);
    });
    glEnable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPushMatrix();
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    if (material.useMatrix)
        glMultMatrixd(material.matrix);
    for (int index : order)
        DrawFace(faces[size_t(index)]);
    glPopMatrix();
    glDisable(GL_BLEND);
}

}  // namespace

DEVORU FaceSortDirection(const TransparentFaceList& list)
{
    if (list.Materials().empty() || !list.Materials().front().useMatrix)
        return DEVORU(0, 0, -1);
    return MaterialSortDirection(list.Materials().front());
}

void DrawTransparentFaces(const TransparentFaceList& list)
{
    if (list.ownerFaces && !list.ownerFaces->empty())
        DrawOwnerFaces(*list.ownerFaces, list.currentMaterial);
    const std::vector<TransparentFace>& faces = list.Faces();
    if (faces.empty())
        return;
    const std::vector<int> order = SortFaces(list, FaceSortDirection(list));
    // An index outside the material list, such as -1, or 2 with two materials, falls back to the
    // list's current material.
    const auto materialOf = [&list](int index) -> const FaceMaterial& {
        return index >= 0 && index < static_cast<int>(list.Materials().size())
                   ? list.Materials()[static_cast<size_t>(index)]
                   : list.currentMaterial;
    };
    glEnable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPushMatrix();
    // The first material is loaded before the loop, which then acts only on a change; the early
    // return guarantees that order has a front element.
    int current = faces[static_cast<size_t>(order.front())].material;
    const FaceMaterial* material = &materialOf(current);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material->diffuse);
    if (material->useMatrix)
        glMultMatrixd(material->matrix);
    for (int index : order) {
        const TransparentFace& face = faces[static_cast<size_t>(index)];
        if (face.material != current) {
            current = face.material;
            material = &materialOf(current);
            glMaterialfv(GL_FRONT, GL_DIFFUSE, material->diffuse);
            if (material->useMatrix) {
                // Popping brings back the matrix saved on entry and pushing saves it again, so
                // material matrices replace each other instead of multiplying up. The stack depth
                // stays the same, which leaves one pop to do after the loop.
                glPopMatrix();
                glPushMatrix();
                glMultMatrixd(material->matrix);
            }
        }
        DrawFace(face);
    }
    glPopMatrix();
    glDisable(GL_BLEND);
}
