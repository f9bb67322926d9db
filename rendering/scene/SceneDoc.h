// The renderer's document: it owns the render scene, the HDR data, the
// inclusion record and the inclusion array, and answers what views and
// tools ask of the lighting, the colour transform, the gamma and the
// modified state. The rendering document derives from it and fills the
// options, the render body and the diamond, which it owns.
#pragma once

#include "rendering/scene/InclusionArray.h"
#include "radiel/IHDRData.h"
#include "rendering/InclusionsSerializer.h"

#include <memory>

class IRadiel;

namespace gemrender {

class CDocOpt;
class CHDRData;
class DIAMOND;
class NonLinTrans3d;
class RenderBody;
class Scene;
class Scene1;
class TestLight;

class IDCSceneDoc : public IIlluminationSource {
public:
    // 2, as every lighting class.
    virtual int Kind() = 0;
    virtual bool IsModifiedAny() = 0;
    virtual void ClearModified() = 0;
    virtual TestLight* GetLighting() = 0;
    virtual NonLinTrans3d* GetColourTransform() = 0;
    virtual void DrawLighting(TestLight* lighting, float* const* rows, int32_t width, int32_t height,
                              NonLinTrans3d* transform) = 0;
    virtual void GetGamma(double& gamma) = 0;
    // M has the transform's images of the unit vectors as columns; both
    // row by row. Nothing without a transform.
    virtual void GetColourMatrices(double M[9], double Minv[9]) = 0;
    virtual bool IsModified() = 0;
    virtual void SetModified(bool modified) = 0;
    virtual Scene* GetScene() = 0;
};

class CSceneDoc : public IDCSceneDoc {
public:
    // The HDR library may be null: no observer image and no environment.
    explicit CSceneDoc(IRadiel* library);
    ~CSceneDoc() override;
    CSceneDoc(const CSceneDoc&) = delete;
    CSceneDoc& operator=(const CSceneDoc&) = delete;

    int Kind() override { return 2; }
    bool IsModifiedAny() override { return IsModified(); }
    void ClearModified() override { SetModified(false); }
    TestLight* GetLighting() override;
    NonLinTrans3d* GetColourTransform() override;
    // The lighting's RenderEnvironment.
    void DrawLighting(TestLight* lighting, float* const* rows, int32_t width, int32_t height,
                      NonLinTrans3d* transform) override;
    void GetGamma(double& gamma) override;
    void GetColourMatrices(double M[9], double Minv[9]) override;
    bool IsModified() override;
    void SetModified(bool modified) override;
    Scene* GetScene() override;

    Scene1* GetScene1() { return scene_.get(); }
    CHDRData* GetHDRData() { return hdrData_.get(); }
    IRadiel* Library() const { return library_; }
    rendering::CInclusionsSerializer& InclusionsSerializer() { return inclusionsSerializer_; }
    CInclusionArray& Inclusions() { return inclusions_; }

    // Filled and owned by the rendering document.
    CDocOpt* options = nullptr;
    RenderBody* renderBody = nullptr;
    DIAMOND* diamond = nullptr;

protected:
    bool modified_ = true;
    std::unique_ptr<Scene1> scene_;
    std::unique_ptr<CHDRData> hdrData_;

private:
    struct BackReference {
        CSceneDoc* document;
    };

    IRadiel* library_;
    std::unique_ptr<BackReference> backReference_;
    rendering::CInclusionsSerializer inclusionsSerializer_;
    CInclusionArray inclusions_;
};

}  // namespace gemrender
