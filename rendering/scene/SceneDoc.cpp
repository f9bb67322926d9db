/*
 * Builds and ties together the scene, the HDR data and the inclusions, then answers most queries
 * from the scene, with a fallback when there is none. The scene is created first because the HDR
 * data reaches it through this document. Both are given pointers into this object, so the
 * destructor ends them by hand while the members behind those pointers still exist.
 */
#include "rendering/scene/SceneDoc.h"

#include "gemrender/Lighting.h"
#include "gemrender/colour/Colour.h"
#include "rendering/scene/HDRData.h"
#include "rendering/reflections/InclReflDraw.h"
#include "gemrender/scene/Scene1.h"
#include "radiel/IRadiel.h"

namespace gemrender {

CSceneDoc::CSceneDoc(IRadiel* library) : library_(library)
{
    scene_.reset(static_cast<Scene1*>(CreateScene()));
    if (scene_)
        scene_->SetDisplayMode(1);
    hdrData_ = std::make_unique<CHDRData>(this, library);
    if (library) {
        IObserverImage* image = nullptr;
        if (library->CreateObserverImage("Observer.png", &image) == 0 && image)
            hdrData_->SetObserverImage(image);
        library->CreateEnvironment(nullptr, hdrData_.get());
    }
    if (scene_) {
        scene_->SetInclusions(&inclusions_);
        scene_->SetFacetReflections(&InclusionReflections());
        scene_->SetSpectralResolution(1);
    }
    backReference_ = std::make_unique<BackReference>(BackReference{this});
}

CSceneDoc::~CSceneDoc()
{
    scene_.reset();
    hdrData_.reset();
    backReference_.reset();
}

Scene* CSceneDoc::GetScene() { return scene_.get(); }

TestLight* CSceneDoc::GetLighting() { return scene_ ? scene_->GetLighting() : nullptr; }

NonLinTrans3d* CSceneDoc::GetColourTransform() { return scene_ ? scene_->GetOutputTransform() : nullptr; }

void CSceneDoc::DrawLighting(TestLight* lighting, float* const* rows, int32_t width, int32_t height,
                             NonLinTrans3d* transform)
{
    if (lighting)
        lighting->RenderEnvironment(*lighting, rows, width, height, transform);
}

void CSceneDoc::GetGamma(double& gamma) { gamma = scene_ ? scene_->GetGamma() : 1 / 2.2; }

void CSceneDoc::GetColourMatrices(double M[9], double Minv[9])
{
    NonLinTrans3d* transform = GetColourTransform();
    if (!transform)
        return;
    // Feeding the unit vectors through the transform gives the columns of M: the image of (0, 1,
    // 0) fills M[1], M[4] and M[7]. The matrix stands for the whole transform only where that is
    // linear.
    for (int column = 0; column < 3; ++column) {
        double unit[3] = {0, 0, 0}, image[3];
        unit[column] = 1;
        transform->Transform(image, unit);
        for (int row = 0; row < 3; ++row)
            M[3 * row + column] = image[row];
    }
    Matrix3Inverse(M, Minv);
}

bool CSceneDoc::IsModified() { return modified_ || (scene_ && scene_->IsModified()); }

void CSceneDoc::SetModified(bool modified)
{
    // Clearing must reach the scene too, or IsModified would still answer true; setting marks the
    // document alone.
    modified_ = modified;
    if (!modified && scene_)
        scene_->SetModified(0);
}

}  // namespace gemrender
