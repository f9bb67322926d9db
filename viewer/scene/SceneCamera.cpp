/*
 * Composes view transforms, guards the render-mode slots against bad channels and values, and
 * hands out material indices that translucent faces refer to until the list is cleared.
 */
#include "viewer/scene/SceneCamera.h"

int TransparentFaceList::AddMaterial(const FaceMaterial& material)
{
    materials_.push_back(material);
    return static_cast<int>(materials_.size()) - 1;
}

void TransparentFaceList::Clear()
{
    faces_.clear();
    materials_.clear();
    ownerFaces = nullptr;
}

SceneCamera::SceneCamera()
    : view_(getIdentitySpin(), DEVORU(0, 0, 0), 1.0), faceList_(std::make_unique<TransparentFaceList>())
{
}

void SceneCamera::ApplyConform(const CONFORM& c)
{
    view_ = BASIS(c, 0) >> BASIS(view_, 0);
}

int SceneCamera::GetRenderMode(int channel) const
{
    return channel >= 0 && channel <= 3 ? renderModes[channel] : 0;
}

void SceneCamera::SetRenderMode(int channel, int value)
{
    if (channel >= 0 && channel <= 3 && value >= 0 && value <= 7)
        renderModes[channel] = value;
}

void SceneCamera::CopyRenderModes(const SceneCamera& other)
{
    for (int i = 0; i < 5; ++i)
        renderModes[i] = other.renderModes[i];
}

// The body is replaced even when the index is refused: a call with null and 0 drops the polyhedron
// and keeps the previous refractive index.
void SceneCamera::SetRefractionBody(const POLYHEDRON* polyhedron, double index)
{
    diamondPolyhedron = polyhedron;
    if (index > 0)
        refractiveIndex = index;
}
