/*
 * Loads a stone from a host diamond or an explicit model, keeps its rotation and background, and
 * renders the scene off screen. The loaders record the stone's origin in source_, from which
 * SetViewType takes its base rotation and sendRotationBack decides whether to tell the host.
 * RenderQuick and RenderSupersampled copy pixels from an OpenGL surface, while RenderHDR drives
 * the GPU renderer; all three draw through DrawScene. RenderHDR renders anew only if changeFlags_
 * holds kSceneChanged and otherwise reads the last image, so a change to the scene must set that
 * flag first.
 */
#include "rendering/view/GenericHDRRenderingView.h"

#include "gemrender/Lighting.h"
#include "gemrender/OffscreenGLContext.h"
#include "gemrender/RenderBody.h"
#include "gemrender/diamond/UserDiamond.h"
#include "rendering/scene/HDRData.h"
#include "gemrender/render/Render.h"
#include "platform/GlxContext.h"
#include "gemrender/scene/Scene1.h"
#include "radiel/IDiamondHDRRenderer.h"
#include "radiel/IHDRData.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/FpMask.h"
#include "rendering/common/Message.h"
#include "viewer/gem/EnginePolyhedron.h"
#include "rendering/inclusions/InclusionAtlas.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/view/RenderingDoc.h"
#include "viewer/automation/VitrelSolutionContract.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>

namespace rendering {
namespace {

CONFORM identity() { return CONFORM(getIdentityBasis()); }

SPIN turnAboutX(double angle) { return SPIN(DEVORU(1, 0, 0), angle); }

template <typename Face>
void releaseFace(Face*& face)
{
    // The pointer is cleared after the release, so releasing the same member twice does nothing
    // the second time.
    if (face)
        face->Release();
    face = nullptr;
}

}  // namespace

// A half turn about the x axis that lies between the host's placement of a diamond and the
// placement used for rendering. SetViewType applies it and sendRotationBack applies its inverse,
// so the two must change together.
CONFORM CGenericHDRRenderingView::FixedFlip() { return CONFORM(turnAboutX(M_PI), DEVORU(0, 0, 0), 1); }

CGenericHDRRenderingView::CGenericHDRRenderingView(CRenderingDoc* document, CRenderingManager* pool,
                                                   IVitrelAutomation* automation, bool propagatePlacement)
    : CRenderingView(document, pool),
      propagate_(propagatePlacement),
      explicit_(identity()),
      automation_(automation),
      context_(std::make_unique<gemrender::OffscreenGLContext>())
{
    if (automation_)
        automation_->AddRef();
    // The render mode is chosen once here: 4 with a GPU renderer, otherwise 0. DrawScene branches
    // on it later.
    if (gemrender::Scene1* scene = document_ ? document_->GetScene1() : nullptr)
        scene->SetRenderMode(HasRenderer() ? 4 : 0);
    // Missing interfaces are not reported at construction; a later ConnectHost(true) tells the
    // user.
    ConnectHost(false);
    CInclusionTextureRegionManager& manager = GetInclusionTextureRegionManager();
    // The region manager is shared, so an automation object it already holds is kept and this
    // view's is not forced on it.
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
    // Dropping the old interfaces first makes repeated calls possible without leaking references.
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
        // A missing interface does not end the loop: the others are still connected, and the
        // result is true only if all three were found.
        if (!automation_->GetInterface(f.id, f.out) || !*f.out) {
            *f.out = nullptr;
            all = false;
            if (report)
                ShowMessage(f.message);
        }
    }
    // The pointers travelled as void*, so each must be cast back to exactly the interface type
    // that was asked for before it can be converted to a base.
    solutions_ = static_cast<IVitrelSolutionAutomation*>(solutions);
    photos_ = static_cast<IVitrelPhotoCollection*>(photos);
    inclusions_ = static_cast<IVitrelInclusionAutomation*>(inclusions);
    // The references taken here are the ones DisconnectHost gives back.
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
    // The starting rotation depends on where the stone came from: the fixed flip for a host
    // diamond, the given placement for an explicit model, and none for the default stone.
    const SPIN source = source_ == kSourceHostDiamond ? FixedFlip().spin
                      : source_ == kSourceExplicit    ? explicit_.spin
                                                      : identity().spin;
    SPIN rotation = source;
    // Only the four fixed views, 0 to 3, are written back to the host. Type 4 restores the stone's
    // own placement, and an unknown type falls back to the starting rotation; neither changes the
    // host's diamond.
    bool sendBack = type >= 0 && type <= 3;
    switch (type) {
    case 1: rotation = turnAboutX(M_PI) * source; break;
    case 2: rotation = turnAboutX(-M_PI / 2) * source; break;
    case 3: rotation = turnAboutX(M_PI / 2) * source; break;
    case 4:
        if (source_ == kSourceHostDiamond) {
            // The host's placement is read afresh, so a rotation sent back earlier is included.
            // Without a placement the result is the same as for view 0.
            const CONFORM* own = shown_ ? shown_->GetPlacement() : nullptr;
            rotation = own ? (*own >> FixedFlip()).spin : FixedFlip().spin;
        } else {
            rotation = source_ == kSourceExplicit ? explicit_.spin : identity().spin;
        }
        break;
    default: break;
    }
    setBodyRotation(rotation);
    if (sendBack)
        sendRotationBack(rotation);
}

void CGenericHDRRenderingView::sendRotationBack(const SPIN& rotation)
{
    if (propagate_ && source_ == kSourceHostDiamond && shown_) {
        // The inverse flip takes the rotation back to the host's frame. With view type 4 applying
        // the flip on the way in, a rotation written here and read again comes out unchanged.
        const CONFORM placement = CONFORM(rotation, DEVORU(0, 0, 0), 1) >> ~FixedFlip();
        shown_->SetPlacement(&placement);
    }
}

void CGenericHDRRenderingView::TurnStone(const SPIN& turn)
{
    if (!document_ || !document_->renderBody)
        return;
    // The turn is multiplied onto the current rotation, so successive mouse moves accumulate.
    const SPIN rotation = turn * document_->renderBody->placement.spin;
    setBodyRotation(rotation);
    sendRotationBack(rotation);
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
    // The new reference is taken before the old one is released, so passing the diamond already
    // shown cannot destroy it in between.
    if (diamond)
        diamond->AddRef();
    releaseShownDiamond();
    shown_ = diamond;
    explicit_ = identity();
    // Readiness stays off until every step has succeeded, so an early return leaves the view not
    // ready.
    ready_ = false;
    if (!diamond || !document_)
        return false;
    MaskedFpExceptions masked;
    IPolyhedronPtr* handle = diamond->GetPolyhedron();
    const ::POLYHEDRON* engine = handle ? handle->Get() : nullptr;
    gemrender::POLYHEDRON model;
    if (engine && CopyFromEngine(*engine, model) && document_->Diamond().BuildFromPolyhedron(&model, false)) {
        // source_ and shown_ must be set before SetViewType, which reads both. Type 4 takes over
        // the host's placement without writing anything back.
        source_ = kSourceHostDiamond;
        SetViewType(4);
        CInclusionsSerializer& record = document_->InclusionsSerializer();
        // The serializer is only a carrier: the manager fills it from the diamond,
        // ApplyInclusionRecord moves its contents into the document, and it is emptied again.
        GetInclusionTextureRegionManager().ExportInclusions(&record, diamond, kPackTextures);
        gemrender::CHDRData* data = document_->GetHDRData();
        IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
        ApplyInclusionRecord(document_->Inclusions(), ex ? ex->GetInclusionTextureManager() : nullptr, record);
        emptyRecord();
        // The inclusions are placed with the body's placement, so this has to follow the
        // SetViewType call above.
        document_->Inclusions().PlaceAll(document_->renderBody ? document_->renderBody->placement : identity());
        ready_ = true;
        MarkChanged(kSceneChanged);
    }
    // The handle is destroyed on success and failure alike, and only after the engine polyhedron
    // it gave has been copied.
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
    // Only the rotation of the given placement reaches the body.
    setBodyRotation(explicit_.spin);
    emptyRecord();
    // An explicit model brings no inclusions, so those of the previous stone must not remain in
    // the scene.
    document_->Inclusions().Clear();
    emptyRecord();
    ready_ = loaded;
    MarkChanged(kSceneChanged);
    return ready_;
}

void CGenericHDRRenderingView::ResetInclusions()
{
    // The stone's shape is kept, but the view is not ready again until a load succeeds.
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
    // The background is the second light from the end: with five lights it is index 3. Fewer than
    // two lights would give a negative index.
    if (!lighting || lighting->LightCount() < 2)
        return;
    // Only the colour changes; the light's present type is passed back with it.
    document_->SetBackgroundLight(colour, lighting->GetLight(lighting->LightCount() - 2).type);
}

void CGenericHDRRenderingView::SetBackgroundColour(uint32_t colour)
{
    // Red is the low byte, so 0x0000FF gives (1, 0, 0). RenderHDR uses this colour in background
    // modes 2 and 3 only.
    background_[0] = (colour & 0xFF) / 255.0;
    background_[1] = ((colour >> 8) & 0xFF) / 255.0;
    background_[2] = ((colour >> 16) & 0xFF) / 255.0;
}

void CGenericHDRRenderingView::SetBackgroundMode(int mode)
{
    // A mode outside 0 to 3 is ignored and the current one stays.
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
    // A background light that is switched off counts as black.
    if (!(light.flags & gemrender::LIGHT_ON))
        return 0;
    double xyz[3];
    light.GetXYZ(xyz[0], xyz[1], xyz[2]);
    for (double& v : xyz)
        v *= lighting->Scale();
    double rgb[3];
    scene->XyzToDisplay(rgb, xyz);
    uint32_t packed = 0;
    // Clamping comes before the conversion because a negative or too large value would not fit the
    // byte. The fraction is cut off, so 0.5 becomes 127.
    for (int i = 0; i < 3; ++i)
        packed |= uint32_t(std::clamp(rgb[i] * 255, 0.0, 255.0)) << (8 * i);
    return packed;
}

void CGenericHDRRenderingView::ForgetStone()
{
    releaseShownDiamond();
    // With the default source, SetViewType starts from no rotation and nothing is sent to the
    // host.
    source_ = kSourceDefault;
    explicit_ = identity();
}

void CGenericHDRRenderingView::SetViewSize(int width, int height)
{
    // Negative sizes are stored as 0, which CreateGLContext then replaces with a 1 by 1 surface.
    clientWidth_ = std::max(width, 0);
    clientHeight_ = std::max(height, 0);
}

void CGenericHDRRenderingView::SetDragging(bool dragging)
{
    if (dragging)
        dragFlags_ |= kDragging;
    else
        dragFlags_ &= ~kDragging;
}

bool CGenericHDRRenderingView::CreateGLContext()
{
    context_->Release();
    const int width = clientWidth_ > 0 && clientHeight_ > 0 ? clientWidth_ : 1;
    const int height = clientWidth_ > 0 && clientHeight_ > 0 ? clientHeight_ : 1;
    if (!context_->Create(width, height)) {
        if (errorReports_)
            ShowMessage("HDC is NULL");
        return false;
    }
    // The binding is saved before MakeCurrent replaces it, so that the caller's own GL context can
    // be put back.
    const platform::SavedGlxBinding previous;
    if (!context_->MakeCurrent(halfSize_))
        return false;
    previous.Restore();
    return true;
}

bool CGenericHDRRenderingView::MakeGLCurrent()
{
    if (context_->MakeCurrent(halfSize_))
        return true;
    for (int attempt = 0; attempt < 2; ++attempt)
        if (CreateGLContext() && context_->MakeCurrent(halfSize_))
            break;
    return false;
}

void CGenericHDRRenderingView::drawPass(uint8_t flags)
{
    gemrender::Scene1* scene = document_ ? document_->GetScene1() : nullptr;
    if (!scene)
        return;
    // The camera takes its distance from the options on each pass, so a changed option takes
    // effect at the next drawing.
    document_->SceneCamera().eyeDistance = document_->Options().view.distance;
    gemrender::RenderRequest request;
    request.requestFlags = flags;
    request.colourMode = GL_RGB;
    request.reservedValue = -0.15;
    const uint32_t background = GetBackgroundColour();
    for (int i = 0; i < 3; ++i) {
        // The background is unpacked in the order GetBackgroundColour packed it, red from the low
        // byte.
        request.background[i] = float(((background >> (8 * i)) & 0xFF) / 255.0);
        request.edgeColour[i] = 175.0f / 255.0f;
    }
    gemrender::Render(*scene, request);
}

void CGenericHDRRenderingView::DrawScene()
{
    gemrender::Scene1* scene = document_ ? document_->GetScene1() : nullptr;
    if (!scene)
        return;
    const int32_t* table = document_->TraceTable();
    // The table holds two integers for each pair, hence the factor of 2. A drag uses its own pair
    // of trace depths in place of the document's current one.
    const int32_t* pair = IsDragging() ? table + 2 * CRenderingDoc::kPairD : document_->TracePair();
    scene->SetFirstDepth(uint32_t(pair[0]));
    scene->SetLastDepth(pair[1]);
    scene->SetDisplayMode(5);
    if (scene->GetRenderMode() == 4) {
        drawPass(gemrender::REBUILD_TRACE | gemrender::KEEP_BUFFERS);
    } else {
        drawPass(uint8_t(changeFlags_));
        // The queued GL commands are sent off before the caller asks for the surface's pixels.
        glFlush();
    }
    // The drag depths are temporary; without this the scene would keep them after the drag
    // picture.
    if (IsDragging()) {
        const int32_t* current = document_->TracePair();
        scene->SetFirstDepth(uint32_t(current[0]));
        scene->SetLastDepth(current[1]);
    }
}

bool CGenericHDRRenderingView::RenderSupersampled(int width, int height, Picture& out, Picture* large)
{
    // The surface is twice the picture's size each way, so 8192 here leads to the same 16384 limit
    // that RenderQuick has.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return false;
    width = (width + 3) & ~3;
    if (!context_->Create(2 * width, 2 * height))
        return false;
    const platform::SavedGlxBinding previous;
    if (!context_->MakeCurrent(halfSize_))
        return false;
    // A new surface holds none of the previous picture's lists.
    const uint32_t flags = changeFlags_;
    // The flag is added for this drawing only. The caller's flags come back afterwards, so this
    // call does not itself change what counts as pending.
    changeFlags_ |= kSceneChanged;
    DrawScene();
    changeFlags_ = flags;
    // The pixels are fetched while the off-screen context is still current, before the previous
    // binding returns.
    const uint8_t* source = context_->Bits();
    previous.Restore();
    if (!source)
        return false;
    const int sourceStride = context_->Stride();
    out.width = width;
    out.height = height;
    out.bits.assign(size_t(out.Stride()) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = source + size_t(2 * y) * sourceStride;
        const uint8_t* b = a + sourceStride;
        uint8_t* row = out.bits.data() + size_t(y) * out.Stride();
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                // Output pixel x covers source pixels 2x and 2x + 1 in two adjacent rows, and
                // three bytes further on is the same channel of the next pixel. Values 10, 20, 30
                // and 41 sum to 101 and give 25.
                const int i = 6 * x + c;
                row[3 * x + c] = uint8_t((a[i] + a[i + 3] + b[i] + b[i + 3]) >> 2);
            }
    }
    // The caller may also ask for the full-size surface, which is copied before averaging has lost
    // any detail.
    if (large) {
        large->width = 2 * width;
        large->height = 2 * height;
        large->bits.assign(source, source + size_t(sourceStride) * size_t(2 * height));
    }
    return true;
}

bool CGenericHDRRenderingView::RenderQuick(int width, int height, Picture& out)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    width = (width + 3) & ~3;
    if (!context_->Create(width, height))
        return false;
    const platform::SavedGlxBinding previous;
    if (!context_->MakeCurrent(halfSize_))
        return false;
    DrawScene();
    const uint8_t* bits = context_->Bits();
    previous.Restore();
    if (!bits)
        return false;
    out.width = width;
    out.height = height;
    // The pixels are copied as one block, so the surface's rows must be as long as the picture's;
    // the width rounded to a multiple of four serves that.
    out.bits.assign(bits, bits + size_t(out.Stride()) * size_t(height));
    return true;
}

int CGenericHDRRenderingView::RenderHDR(int width, int height, uint8_t* bits)
{
    IDiamondHDRRenderer* renderer = renderer_;
    gemrender::Scene1* scene = document_ ? document_->GetScene1() : nullptr;
    gemrender::CHDRData* data = document_ ? document_->GetHDRData() : nullptr;
    gemrender::RenderBody* body = document_ ? document_->renderBody : nullptr;
    // Status 1 means that something needed is missing or the renderer is not idle. Nothing has
    // been attached or moved yet, so there is nothing to undo.
    if (!renderer || renderer->IsIdle() != 1 || !scene || !data || !body)
        return 1;
    const DEVORU gpuShift(0, 0, kGpuBodyShift);
    data->SetValueA(halfSize_);
    data->SetValueB(document_->Options().view.distance);
    // The body is shifted only while the GPU renderer works; the end of the method sets the shift
    // back to zero.
    body->SetPolyhedron(gpuShift);
    renderer->SetHDRData(data);
    int status = 0;
    // An unchanged scene skips the whole render and only reads the existing image into bits.
    if (changeFlags_ & kSceneChanged) {
        // Both placements are saved because the data's view is replaced by the body's for the
        // render and must be put back afterwards.
        const CONFORM dataPlacement = *data->GetViewA();
        const CONFORM bodyPlacement = body->placement;
        *data->GetViewA() = body->placement;
        scene->SetPrimaryReceiver(renderer);
        status = renderer->Prepare(width, height);
        if (status == 0) {
            status = renderer->Command(0, 0, 0);
            if (status == 0) {
                // Of 24, only bit 8 is tested here. It makes mode 3 clear to the plain background
                // colour and skip both DrawEnvironment and DrawSurface, which the other modes
                // call.
                const uint8_t passFlags = backgroundMode_ == 3 ? 24 : 0;
                const double white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
                if (backgroundMode_ == 3)
                    renderer->SetLightingOverride(1, white);
                if (passFlags & 8)
                    renderer->ClearWithColour(background_);
                else
                    renderer->DrawEnvironment();
                renderer->Command(3, 0, 0);
                renderer->Command(5, int32_t(scene->GetSpectralResolution()), 0);
                DrawScene();
                body->SetPolyhedron(gpuShift);
                renderer->Command(9, 0, 0);
                if (!(passFlags & 8))
                    renderer->DrawSurface();
                renderer->Command(4, 0, 0);
                body->placement = bodyPlacement;
                // Modes 1 and 2 composite a colour over the background, black at 0.8 or the chosen
                // colour at 1.0. Mode 3 set its colour at the start and now has to lift the white
                // lighting override. Mode 0 keeps the environment as drawn.
                switch (backgroundMode_) {
                case 1:
                    renderer->CompositeBackground(black, 0.8f);
                    renderer->DrawWireframe();
                    break;
                case 2:
                    renderer->CompositeBackground(background_, 1.0f);
                    renderer->DrawWireframe();
                    break;
                case 3:
                    renderer->DrawWireframe();
                    renderer->SetLightingOverride(0, black);
                    break;
                default:
                    break;
                }
            }
            // This command follows every successful Prepare, even if a later step failed. Its own
            // result counts only when there was no earlier error, so the first failure is the one
            // returned.
            const int end = renderer->Command(11, 0, 0);
            if (status == 0)
                status = end;
        }
        *data->GetViewA() = dataPlacement;
        // After a failure bits is left unwritten, and the caller decides what to show.
        if (status == 0)
            status = renderer->ReadImage(halfSize_, bits);
    } else {
        status = renderer->ReadImage(halfSize_, bits);
    }
    // The renderer is detached from the document's data before returning, whatever the status.
    renderer->SetHDRData(nullptr);
    body->SetPolyhedron(DEVORU(0, 0, 0));
    return status;
}

}  // namespace rendering
