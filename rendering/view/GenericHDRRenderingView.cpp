#include "rendering/view/GenericHDRRenderingView.h"

#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/diamond/UserDiamond.h"
#include "gemrender/plugin/HDRData.h"
#include "gemrender/scene/Scene1.h"
#include "radiel/IHDRData.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/EnginePolyhedron.h"
#include "rendering/inclusions/InclusionAtlas.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/view/RenderingDoc.h"
#include "viewer/automation/VitrelSolutionContract.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace rendering {
namespace {

CONFORM identity() { return CONFORM(getIdentityBasis()); }

SPIN turnAboutX(double angle) { return SPIN(DEVORU(1, 0, 0), angle); }

template <typename Face>
void releaseFace(Face*& face)
{
    if (face)
        face->Release();
    face = nullptr;
}

// Masks every floating-point exception for a scope and restores the
// caller's environment.
struct MaskedExceptions {
    std::fenv_t saved;
    MaskedExceptions() { std::feholdexcept(&saved); }
    ~MaskedExceptions() { std::fesetenv(&saved); }
};

}  // namespace

CONFORM CGenericHDRRenderingView::FixedFlip() { return CONFORM(turnAboutX(M_PI), DEVORU(0, 0, 0), 1); }

CGenericHDRRenderingView::CGenericHDRRenderingView(CRenderingDoc* document, CRenderingManager* pool,
                                                   IVitrelAutomation* automation, bool propagatePlacement)
    : CRenderingView(document, pool), propagate_(propagatePlacement), explicit_(identity()), automation_(automation)
{
    if (automation_)
        automation_->AddRef();
    if (gemrender::Scene1* scene = document_ ? document_->GetScene1() : nullptr)
        scene->SetRenderMode(HasRenderer() ? 4 : 0);
    ConnectHost(false);
    CInclusionTextureRegionManager& manager = GetInclusionTextureRegionManager();
    if (automation_ && !manager.HasAutomation())
        manager.SetAutomation(automation_);
}

CGenericHDRRenderingView::~CGenericHDRRenderingView()
{
    releaseFace(automation_);
    DisconnectHost();
    releaseShownDiamond();
}

bool CGenericHDRRenderingView::ConnectHost(bool report)
{
    DisconnectHost();
    if (!automation_)
        return false;
    struct Face {
        const GUID& id;
        const char* message;
        void** out;
    };
    void* solutions = nullptr;
    void* photos = nullptr;
    void* inclusions = nullptr;
    const Face faces[] = {
        {IID_IVitrelSolutionAutomation, "HDR Generic Rendering View:\nQueryInterface for IVitrelSolutionAutomation failed",
         &solutions},
        {IID_IVitrelPhotoCollection, "HDR Generic Rendering View:\nQueryInterface for IVitrelPhotoCollection failed",
         &photos},
        {IID_IVitrelInclusionAutomation,
         "HDR Generic Rendering View:\nQueryInterface for IVitrelInclusionAutomation failed", &inclusions},
    };
    bool all = true;
    for (const Face& f : faces) {
        if (!automation_->GetInterface(f.id, f.out) || !*f.out) {
            *f.out = nullptr;
            all = false;
            if (report)
                ShowMessage(f.message);
        }
    }
    solutions_ = static_cast<IVitrelSolutionAutomation*>(solutions);
    photos_ = static_cast<IVitrelPhotoCollection*>(photos);
    inclusions_ = static_cast<IVitrelInclusionAutomation*>(inclusions);
    for (IVitrelAuto* face : {static_cast<IVitrelAuto*>(solutions_), static_cast<IVitrelAuto*>(photos_),
                              static_cast<IVitrelAuto*>(inclusions_)})
        if (face)
            face->AddRef();
    return all;
}

void CGenericHDRRenderingView::DisconnectHost()
{
    releaseFace(photos_);
    releaseFace(inclusions_);
    releaseFace(solutions_);
}

void CGenericHDRRenderingView::releaseShownDiamond() { releaseFace(shown_); }

void CGenericHDRRenderingView::setBodyRotation(const SPIN& rotation)
{
    if (document_ && document_->renderBody)
        document_->renderBody->placement.spin = rotation;
}

void CGenericHDRRenderingView::SetViewType(int type)
{
    const SPIN source = source_ == kSourceHostDiamond ? FixedFlip().spin
                      : source_ == kSourceExplicit    ? explicit_.spin
                                                      : identity().spin;
    SPIN rotation = source;
    bool sendBack = type >= 0 && type <= 3;
    switch (type) {
    case 1: rotation = turnAboutX(M_PI) * source; break;
    case 2: rotation = turnAboutX(-M_PI / 2) * source; break;
    case 3: rotation = turnAboutX(M_PI / 2) * source; break;
    case 4:
        if (source_ == kSourceHostDiamond) {
            const CONFORM* own = shown_ ? shown_->GetPlacement() : nullptr;
            rotation = own ? (*own >> FixedFlip()).spin : FixedFlip().spin;
        } else {
            rotation = source_ == kSourceExplicit ? explicit_.spin : identity().spin;
        }
        break;
    default: break;
    }
    setBodyRotation(rotation);
    if (sendBack && propagate_ && source_ == kSourceHostDiamond && shown_) {
        const CONFORM placement = CONFORM(rotation, DEVORU(0, 0, 0), 1) >> ~FixedFlip();
        shown_->SetPlacement(&placement);
    }
}

void CGenericHDRRenderingView::emptyRecord()
{
    if (!document_)
        return;
    CInclusionsSerializer& record = document_->InclusionsSerializer();
    record.ClearGeometryItems();
    record.ClearRegionItems();
    record.ClearTextureItems();
    record.ClearTextureRegionLinks();
}

bool CGenericHDRRenderingView::LoadActiveDiamond(IVitrelDiamondAutomation* diamond)
{
    if (diamond)
        diamond->AddRef();
    releaseShownDiamond();
    shown_ = diamond;
    explicit_ = identity();
    ready_ = false;
    if (!diamond || !document_)
        return false;
    MaskedExceptions masked;
    IPolyhedronPtr* handle = diamond->GetPolyhedron();
    const ::POLYHEDRON* engine = handle ? handle->Get() : nullptr;
    gemrender::POLYHEDRON model;
    if (engine && CopyFromEngine(*engine, model) && document_->Diamond().BuildFromPolyhedron(&model, false)) {
        source_ = kSourceHostDiamond;
        SetViewType(4);
        CInclusionsSerializer& record = document_->InclusionsSerializer();
        GetInclusionTextureRegionManager().ExportInclusions(&record, diamond, kPackTextures);
        gemrender::CHDRData* data = document_->GetHDRData();
        IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
        ApplyInclusionRecord(document_->Inclusions(), ex ? ex->GetInclusionTextureManager() : nullptr, record);
        emptyRecord();
        ready_ = true;
    }
    if (handle)
        handle->Destroy();
    return ready_;
}

bool CGenericHDRRenderingView::LoadModel(const gemrender::POLYHEDRON& model, const CONFORM& placement)
{
    releaseShownDiamond();
    source_ = kSourceExplicit;
    explicit_ = placement;
    ready_ = false;
    if (!document_)
        return false;
    const bool loaded = document_->Diamond().BuildFromPolyhedron(&model, false);
    setBodyRotation(explicit_.spin);
    emptyRecord();
    document_->Inclusions().Clear();
    emptyRecord();
    ready_ = loaded;
    return ready_;
}

void CGenericHDRRenderingView::ResetInclusions()
{
    ready_ = false;
    if (!document_)
        return;
    emptyRecord();
    document_->Inclusions().Clear();
    emptyRecord();
}

void CGenericHDRRenderingView::SetBackgroundLight(uint32_t colour)
{
    gemrender::TestLight* lighting = document_ ? document_->GetLighting() : nullptr;
    if (!lighting || lighting->LightCount() < 2)
        return;
    document_->SetBackgroundLight(colour, lighting->GetLight(lighting->LightCount() - 2).type);
}

void CGenericHDRRenderingView::SetBackgroundColour(uint32_t colour)
{
    background_[0] = (colour & 0xFF) / 255.0;
    background_[1] = ((colour >> 8) & 0xFF) / 255.0;
    background_[2] = ((colour >> 16) & 0xFF) / 255.0;
}

void CGenericHDRRenderingView::SetBackgroundMode(int mode)
{
    if (mode >= 0 && mode <= 3)
        backgroundMode_ = mode;
}

uint32_t CGenericHDRRenderingView::GetBackgroundColour()
{
    gemrender::TestLight* lighting = document_ ? document_->GetLighting() : nullptr;
    gemrender::Scene1* scene = document_ ? document_->GetScene1() : nullptr;
    if (!lighting || !scene || lighting->LightCount() < 2)
        return 0;
    const gemrender::Light& light = lighting->GetLight(lighting->LightCount() - 2);
    if (!(light.flags & gemrender::LIGHT_ON))
        return 0;
    double xyz[3];
    light.GetXYZ(xyz[0], xyz[1], xyz[2]);
    for (double& v : xyz)
        v *= lighting->Scale();
    double rgb[3];
    scene->XyzToDisplay(rgb, xyz);
    uint32_t packed = 0;
    for (int i = 0; i < 3; ++i)
        packed |= uint32_t(std::clamp(rgb[i] * 255, 0.0, 255.0)) << (8 * i);
    return packed;
}

}  // namespace rendering
