/*
 * Draws a stone into a caller's buffer with no window, on the CPU or the GPU, using the document
 * and view of the base class. Initialize connects to the host and saves the document's state;
 * Uninitialize restores that state and forgets the stone. In between, the setters change the view,
 * the document or its scene, and RenderImage draws with whatever they left. The document can be
 * shared with other views, which is why its state is saved and put back. Nearly all methods refuse
 * to work until initialized_ is set.
 */
#include "rendering/shell/ImageGeneratorTool.h"

#include "gemrender/Crystal.h"
#include "gemrender/OffscreenGLContext.h"
#include "rendering/scene/HDRData.h"
#include "gemrender/scene/Scene1.h"
#include "platform/GlxContext.h"
#include "radiel/IDiamondHDRRenderer.h"
#include "rendering/common/FpMask.h"
#include "rendering/common/Guarded.h"
#include "rendering/common/Message.h"
#include "viewer/gem/EnginePolyhedron.h"
#include "rendering/view/RenderingDoc.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace rendering {

namespace {

constexpr int kCpu = 1;
constexpr int kGpu = 2;

// Bytes of a 24-bit picture with rows padded to 4; 0 for sizes of 0 or
// below. In 64 bits, so no size wraps.
uint64_t paddedSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Adding 3 and clearing the two low bits rounds a row up to a multiple of 4. For 5 by 2
    // pixels: 15 bytes, 18 after the addition, 16 after the mask, 32 in all.
    return ((3 * uint64_t(width) + 3) & ~uint64_t(3)) * uint64_t(height);
}

// Whether the environment gives the stone any light: a panorama with a
// colour above black somewhere.
bool environmentLit(IEnvironment* environment)
{
    const float* pixels = environment ? environment->GetPanoramaPixels() : nullptr;
    if (!pixels)
        return false;
    // Negative dimensions are raised to 0 first, since as size_t they would become huge counts.
    const size_t count = size_t(std::max(environment->GetPanoramaWidth(), 0)) *
                         size_t(std::max(environment->GetPanoramaHeight(), 0));
    // Each pixel is four floats; the first three are tested and the fourth is ignored. The scan
    // stops at the first lit pixel, so only a black panorama is read to its end.
    for (size_t i = 0; i < count; ++i)
        if (pixels[4 * i] > 0 || pixels[4 * i + 1] > 0 || pixels[4 * i + 2] > 0)
            return true;
    return false;
}

}  // namespace

const char* const CPhotorealisticImageGeneratorTool::kEmptyEnvironment =
    "The environment gives no light (no panorama and no light source is on): no picture was made.";

CPhotorealisticImageGeneratorTool::CPhotorealisticImageGeneratorTool(CRenderingDoc* document, CRenderingManager* pool,
                                                                     IVitrelAutomation* automation)
    : CGenericHDRRenderingView(document, pool, automation, false), state_(new CRenderingDocumentState())
{
    // This reference keeps the state object alive until the destructor, so Initialize and
    // Uninitialize work on the same one.
    state_->AddRef();
}

CPhotorealisticImageGeneratorTool::~CPhotorealisticImageGeneratorTool() { state_->Release(); }

int CPhotorealisticImageGeneratorTool::AddRef() { return ++refs_; }

int CPhotorealisticImageGeneratorTool::Release()
{
    // Copied out first, because the member is gone once the object has deleted itself.
    const int left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

int CPhotorealisticImageGeneratorTool::resolveMode(int mode) const
{
    // Only 0 is translated. 1 and 2 pass through, so resolving twice is harmless, and an unknown
    // value such as 3 also passes and ends in the callers' final kGeneratorFail.
    if (mode == 0)
        return HasRenderer() ? kGpu : kCpu;
    return mode;
}

bool CPhotorealisticImageGeneratorTool::presetColour(int preset, uint32_t colour, uint32_t& out)
{
    // Entry 0 is a placeholder that is never read, as preset 0 takes the caller's colour. Preset 3
    // gives 0x808080 whatever colour is passed; preset 6 is refused and leaves out untouched.
    static const uint32_t presets[] = {0, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
    if (preset < 0 || preset > 5)
        return false;
    out = preset == 0 ? colour : presets[preset];
    return true;
}

int32_t CPhotorealisticImageGeneratorTool::Initialize()
{
    return Guarded<int32_t>("ImageGenerator.Initialize", kGeneratorFail, [&]() -> int32_t {
        MaskedFpExceptions masked;
        // Both steps are tried even if the first fails, and the tool counts as initialized only
        // when both succeeded. That also guarantees a non-null document_, which the other methods
        // use without a test once initialized_ is set.
        const bool connected = ConnectHost(true);
        const bool saved = document_ && document_->SaveState(*state_);
        if (!connected || !saved)
            return kGeneratorFail;
        initialized_ = 1;
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::Uninitialize()
{
    return Guarded<int32_t>("ImageGenerator.Uninitialize", kGeneratorFail, [&]() -> int32_t {
        MaskedFpExceptions masked;
        // The state is restored while the host is still connected. The steps after it run even if
        // restoring fails, so the tool ends up uninitialized either way and only the answer
        // differs.
        const bool restored = document_ && document_->RestoreState(*state_);
        DisconnectHost();
        ForgetStone();
        initialized_ = 0;
        return restored ? kGeneratorOk : kGeneratorFail;
    });
}

int32_t CPhotorealisticImageGeneratorTool::RenderImage(int mode, int width, int height, unsigned char* buffer,
                                                       unsigned size)
{
    return Guarded<int32_t>("ImageGenerator.RenderImage", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_ || !IsReady())
            return kGeneratorAccessDenied;
        if (!buffer)
            return kGeneratorFail;
        MaskedFpExceptions masked;
        // Resolved before the size check, because the CPU and the GPU have different limits.
        mode = resolveMode(mode);
        const uint64_t required = paddedSize(width, height);
        unsigned maxWidth = 0, maxHeight = 0;
        // The order matters: required is 0 for a width or height of 0 or below, so the casts to
        // unsigned see positive values only. The comparison with size is made in 64 bits, and an
        // exact fit is accepted.
        if (required == 0 || required > size || GetMaxImageSize(mode, &maxWidth, &maxHeight) != kGeneratorOk ||
            unsigned(width) > maxWidth || unsigned(height) > maxHeight)
            return kGeneratorFail;
        gemrender::Scene1* scene = document_->GetScene1();
        if (!scene)
            return kGeneratorFail;
        if (mode == kCpu) {
            MarkChanged(kSceneChanged);
            // The scene belongs to the document, so its render mode is borrowed for this picture
            // and put back before the result is looked at.
            const int32_t renderMode = scene->GetRenderMode();
            scene->SetRenderMode(0);
            Picture picture;
            const bool drawn = RenderSupersampled(width, height, picture);
            scene->SetRenderMode(renderMode);
            // The picture's width is rounded up to 4: copy row by row.
            if (!drawn)
                return kGeneratorFail;
            // This is the caller's padded row length. At width 5 it is 16 bytes, while the
            // picture's rows are 8 pixels, so each copy takes the first 16 bytes and the next
            // starts at the picture's own stride.
            const size_t stride = size_t(required / uint64_t(height));
            for (int y = 0; y < height; ++y)
                std::memcpy(buffer + size_t(y) * stride, picture.bits.data() + size_t(y) * picture.Stride(), stride);
            return kGeneratorOk;
        }
        if (mode == kGpu) {
            // Needed for a caller that asks for mode 2 outright, since resolveMode looks for a
            // renderer only for mode 0.
            if (!HasRenderer())
                return kGeneratorFail;
            // Tested before the scene is marked or a context made, so a dark environment costs
            // nothing but the message. Missing HDR data counts as dark.
            gemrender::CHDRData* data = document_->GetHDRData();
            if (!environmentLit(data ? data->GetEnvironment() : nullptr)) {
                ShowMessage(kEmptyEnvironment);
                return kGeneratorFail;
            }
            MarkChanged(kSceneChanged);
            scene->SetPrimaryReceiver(Renderer());
            gemrender::OffscreenGLContext& context = OffscreenContext();
            // Remembers the current GL binding before Create and MakeCurrent replace it; the
            // failure branch and the normal path both restore it, so the caller's own drawing goes
            // on in its context.
            const platform::SavedGlxBinding previous;
            if (!context.Create(width, height) || !context.MakeCurrent(HalfSize())) {
                previous.Restore();
                return kGeneratorFail;
            }
            // Has to run while the offscreen context is current. It is given no buffer size, so
            // the check of required against size above is what keeps it within the caller's
            // memory.
            const int status = RenderHDR(width, height, buffer);
            previous.Restore();
            return status == 0 ? kGeneratorOk : kGeneratorFail;
        }
        return kGeneratorFail;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SelectDiamond(IVitrelDiamondAutomation* diamond)
{
    return Guarded<int32_t>("ImageGenerator.SelectDiamond", kGeneratorFail, [&]() -> int32_t {
        // Initialization is tested before the argument, so a null diamond on an uninitialized tool
        // answers access denied and not failure.
        if (!initialized_)
            return kGeneratorAccessDenied;
        if (!diamond)
            return kGeneratorFail;
        return LoadActiveDiamond(diamond) ? kGeneratorOk : kGeneratorFail;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetViewType(int type)
{
    return Guarded<int32_t>("ImageGenerator.SetViewType", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // The base class must be named: an unqualified call would find this method again and
        // recurse without end.
        CGenericHDRRenderingView::SetViewType(type);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetLighting(int lighting)
{
    return Guarded<int32_t>("ImageGenerator.SetLighting", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // Lighting is kept by the document, not by this view.
        document_->ChooseHostLighting(lighting);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::Zoom(int direction)
{
    return Guarded<int32_t>("ImageGenerator.Zoom", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // The two factors are inverses, so one step each way cancels out: 5.0 becomes 4.0 and then
        // 5.0 again. Other directions change nothing and still answer kGeneratorOk.
        if (direction == 0)
            SetHalfSize(HalfSize() * 0.8);
        else if (direction == 1)
            SetHalfSize(HalfSize() * 1.25);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetBackgroundMode(int mode)
{
    return Guarded<int32_t>("ImageGenerator.SetBackgroundMode", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // Qualified for the same reason as in SetViewType.
        CGenericHDRRenderingView::SetBackgroundMode(mode);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetBackgroundLight(int preset, uint32_t colour)
{
    return Guarded<int32_t>("ImageGenerator.SetBackgroundLight", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        uint32_t chosen = 0;
        // A preset outside 0 to 5 fails before the view is touched, so the old light stays.
        if (!presetColour(preset, colour, chosen))
            return kGeneratorFail;
        // The base method takes just the colour; this class's method of the same name hides it, so
        // it must be qualified.
        CGenericHDRRenderingView::SetBackgroundLight(chosen);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetBackgroundColour(int preset, uint32_t colour)
{
    return Guarded<int32_t>("ImageGenerator.SetBackgroundColour", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        uint32_t chosen = 0;
        if (!presetColour(preset, colour, chosen))
            return kGeneratorFail;
        CGenericHDRRenderingView::SetBackgroundColour(chosen);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::ResetScale()
{
    return Guarded<int32_t>("ImageGenerator.ResetScale", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // The scale of this interface is the view's half-size, the same value that Zoom multiplies
        // and GetScale reads.
        SetHalfSize(5.0);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetScale(double scale)
{
    return Guarded<int32_t>("ImageGenerator.SetScale", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // The sign is dropped, so -3 and 3 give the same view.
        SetHalfSize(std::fabs(scale));
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::GetScale(double* scale)
{
    return Guarded<int32_t>("ImageGenerator.GetScale", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // A null pointer is accepted and simply receives nothing.
        if (scale)
            *scale = HalfSize();
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::GetTraceSettings(int* first, int* second)
{
    return Guarded<int32_t>("ImageGenerator.GetTraceSettings", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // The table is flat, two numbers to an entry: entry n lies at 2n and 2n + 1. Either
        // pointer may be null when only one number is wanted.
        const int32_t* table = document_->TraceTable();
        if (first)
            *first = table[2 * CRenderingDoc::kPairA];
        if (second)
            *second = table[2 * CRenderingDoc::kPairA + 1];
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetTraceSettings(int first, int second)
{
    return Guarded<int32_t>("ImageGenerator.SetTraceSettings", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        // Writes the same entry that GetTraceSettings reads; both must keep using kPairA.
        document_->SetTableEntry(CRenderingDoc::kPairA, first, second);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::GetSpectralSettings(int* mode, bool* option)
{
    return Guarded<int32_t>("ImageGenerator.GetSpectralSettings", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        gemrender::Scene1* scene = document_->GetScene1();
        if (!scene)
            return kGeneratorFail;
        if (mode)
            *mode = int(scene->GetSpectralResolution());
        // Only kSpectralOptionBit is reported; the other trace options stay hidden from the
        // caller.
        if (option)
            *option = (scene->GetTraceOptions() & kSpectralOptionBit) != 0;
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetSpectralSettings(int mode, bool option)
{
    return Guarded<int32_t>("ImageGenerator.SetSpectralSettings", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        gemrender::Scene1* scene = document_->GetScene1();
        if (!scene)
            return kGeneratorFail;
        scene->SetSpectralResolution(uint32_t(mode));
        // The options are read, changed in one bit and written back, so the scene's other trace
        // options survive.
        const int32_t options = scene->GetTraceOptions();
        scene->SetTraceOptions(option ? options | kSpectralOptionBit : options & ~kSpectralOptionBit);
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::GetCapability(float which, float* result)
{
    return Guarded<int32_t>("ImageGenerator.GetCapability", kGeneratorFail, [&]() -> int32_t {
        // Cleared before the initialization test, so a refused call leaves 0 and not an old value.
        if (result)
            *result = 0;
        if (!initialized_)
            return kGeneratorAccessDenied;
        // Question 0 asks only for gpuPresent_; any other value also needs gpuAbsent_ to be clear.
        // With both flags set, 0 answers 1.0 and 1 answers 0.0.
        if (result)
            *result = (which == 0 ? gpuPresent_ != 0 : gpuPresent_ && !gpuAbsent_) ? 1.0f : 0.0f;
        return kGeneratorOk;
    });
}

int32_t CPhotorealisticImageGeneratorTool::GetMaxImageSize(int mode, unsigned* width, unsigned* height)
{
    return Guarded<int32_t>("ImageGenerator.GetMaxImageSize", kGeneratorFail, [&]() -> int32_t {
        // Both sizes are zeroed first, so every failure below leaves 0 by 0. Unlike the other
        // getters, this one then requires both pointers.
        if (width)
            *width = 0;
        if (height)
            *height = 0;
        if (!initialized_)
            return kGeneratorAccessDenied;
        if (!width || !height)
            return kGeneratorFail;
        MaskedFpExceptions masked;
        mode = resolveMode(mode);
        if (mode == kCpu) {
            gemrender::OffscreenGLContext& context = OffscreenContext();
            const platform::SavedGlxBinding previous;
            // The 1 by 1 context exists only because glGetIntegerv needs a current context; its
            // size does not affect the limit.
            if (!context.Create(1, 1) || !context.MakeCurrent(HalfSize())) {
                previous.Restore();
                return kGeneratorFail;
            }
            // Starting from zeros means a query that stores nothing gives a limit of 0, and
            // RenderImage then refuses every size. A limit of 16384 leaves 8192 for the caller.
            GLint dims[2] = {0, 0};
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
            previous.Restore();
            // The CPU picture is drawn at twice the size.
            *width = unsigned(std::max(dims[0], 0) / 2);
            *height = unsigned(std::max(dims[1], 0) / 2);
            return kGeneratorOk;
        }
        if (mode == kGpu) {
            IDiamondHDRRenderer* renderer = Renderer();
            // A renderer that is busy or of a kind below 5 gives no size, and since RenderImage
            // asks here first, it draws nothing on the GPU then either.
            if (!renderer || renderer->IsIdle() != 1 || renderer->GetRendererKind() < 5)
                return kGeneratorFail;
            // The HDR data is lent for the query only and taken back before the status is tested,
            // so a failed query does not leave it attached.
            renderer->SetHDRData(document_->GetHDRData());
            uint32_t w = 0, h = 0;
            const int32_t status = renderer->GetMaximumImageSize(&w, &h, true);
            renderer->SetHDRData(nullptr);
            if (status != 0)
                return kGeneratorFail;
            *width = w;
            *height = h;
            return kGeneratorOk;
        }
        return kGeneratorFail;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetModel(POLYHEDRON* model, const CONFORM* placement)
{
    return Guarded<int32_t>("ImageGenerator.SetModel", kGeneratorFail, [&]() -> int32_t {
        if (!initialized_)
            return kGeneratorAccessDenied;
        if (!model || !placement)
            return kGeneratorFail;
        MaskedFpExceptions masked;
        // The engine's polyhedron and gemrender's are different types, so the shape is converted
        // into this local copy. The copy lasts only until the lambda returns; the caller's model
        // is not handed on.
        gemrender::POLYHEDRON copy;
        if (!CopyFromEngine(*model, copy))
            return kGeneratorFail;
        return LoadModel(copy, *placement) ? kGeneratorOk : kGeneratorFail;
    });
}

int32_t CPhotorealisticImageGeneratorTool::SetCrystal(ICrystalSource* source)
{
    return Guarded<int32_t>("ImageGenerator.SetCrystal", kGeneratorFail, [&]() -> int32_t {
        if (!source)
            return kGeneratorFail;
        // Owned from the moment it is made, so the failure return below frees the crystal.
        std::unique_ptr<gemrender::CCrystal> crystal(source->NewCrystal());
        // document_ is tested here because this method does not look at initialized_, and the
        // document must already have a renderBody to take a crystal.
        if (!crystal || !document_ || !document_->renderBody)
            return kGeneratorFail;
        document_->SetCrystal(std::move(crystal));
        return kGeneratorOk;
    });
}

}  // namespace rendering
