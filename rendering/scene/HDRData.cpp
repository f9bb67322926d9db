/*
 * Gives the HDR library its view of a document: stored values are answered directly, while the
 * polyhedron, refractive index and camera values are looked up in the document's scene on each
 * call. SetEnvironment ties an environment to the document, and destruction undoes that tie before
 * it releases the extension data.
 */
#include "rendering/scene/HDRData.h"

#include "gemrender/Crystal.h"
#include "gemrender/RenderBody.h"
#include "rendering/scene/SceneDoc.h"
#include "gemrender/scene/Scene.h"
#include "rendering/Inclusion.h"

namespace gemrender {

CHDRData::CHDRData(IDCSceneDoc* document, IRadiel* library)
    : document_(document), viewA_(DefaultViewPlacement()), viewB_(DefaultViewPlacement())
{
    (void)reserved_;
    if (library)
        library->CreateHDRExData(&exData_, this);
}

CHDRData::~CHDRData()
{
    SetEnvironment(nullptr);
    if (exData_)
        exData_->Release();
}

void CHDRData::SetEnvironment(IEnvironment* env)
{
    // The new reference is taken before the old one is dropped, so setting the same environment
    // again cannot destroy it in between.
    if (env)
        env->AddRef();
    if (environment_) {
        // Other references may keep the old environment alive, so its link to the document is
        // cleared before this one is released.
        environment_->SetIlluminationSource(nullptr);
        environment_->Release();
    }
    environment_ = env;
    if (environment_)
        environment_->SetIlluminationSource(document_);
}

void CHDRData::SetValueB(double v)
{
    valueB_ = v;
    if (environment_ && environment_->GetPanoramaOptions())
        environment_->GetPanoramaOptions()->SetFocusDistance(v);
}

namespace {

Scene* sceneOf(IDCSceneDoc* document) { return document ? document->GetScene() : nullptr; }

}  // namespace

const POLYHEDRON* CHDRData::GetPolyhedron()
{
    Scene* scene = sceneOf(document_);
    RenderBody* body = scene ? scene->GetRenderBody() : nullptr;
    return body ? &body->Current() : nullptr;
}

double CHDRData::CallCrystalOperation()
{
    Scene* scene = sceneOf(document_);
    RenderBody* body = scene ? scene->GetRenderBody() : nullptr;
    return body && body->Crystal() ? body->Crystal()->GetRefractiveIndex(0, true) : 0;
}

int32_t CHDRData::GetStereoMode()
{
    Scene* scene = sceneOf(document_);
    return scene && scene->GetCamera() ? scene->GetCamera()->stereoMode : 0;
}

double CHDRData::GetCameraShift()
{
    Scene* scene = sceneOf(document_);
    return scene && scene->GetCamera() ? CameraShift(*scene->GetCamera()) : 0;
}

}  // namespace gemrender
