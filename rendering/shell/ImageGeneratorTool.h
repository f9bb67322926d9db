// The photorealistic image generator tool: a rendering view without a
// window that other plug-ins drive through IPhotorealisticImageGenerator6.
// It keeps the shared document's state from Initialize and puts it back at
// Uninitialize, so the rendering panel is left as it was.
#pragma once

#include "rendering/shell/IPhotorealisticImageGenerator.h"
#include "rendering/view/GenericHDRRenderingView.h"

namespace rendering {

class CRenderingDocumentState;

class CPhotorealisticImageGeneratorTool : public IPhotorealisticImageGenerator6, public CGenericHDRRenderingView {
public:
    // The count starts at 0; the factory takes the caller's reference.
    CPhotorealisticImageGeneratorTool(CRenderingDoc* document, CRenderingManager* pool,
                                      IVitrelAutomation* automation);

    int AddRef() override;
    int Release() override;
    int GetVersion() override { return 6; }
    int GetKind() override { return 0; }
    const GUID* GetGuid() override { return &CLSID_PhotorealisticImageGenerator; }
    void OnEvent(int, intptr_t) override {}
    const char* GetName() override { return "Vitexp Photorealistic Image Generator"; }

    int32_t Initialize() override;
    int32_t Uninitialize() override;
    int32_t RenderImage(int mode, int width, int height, unsigned char* buffer, unsigned size) override;
    int32_t SelectDiamond(IVitrelDiamondAutomation* diamond) override;
    int32_t SetViewType(int type) override;
    int32_t SetLighting(int lighting) override;
    int32_t Zoom(int direction) override;
    int32_t SetBackgroundMode(int mode) override;
    int32_t SetBackgroundLight(int preset, uint32_t colour) override;
    int32_t SetBackgroundColour(int preset, uint32_t colour) override;
    int32_t ResetScale() override;
    int32_t SetScale(double scale) override;
    int32_t GetScale(double* scale) override;
    int32_t GetTraceSettings(int* first, int* second) override;
    int32_t SetTraceSettings(int first, int second) override;
    int32_t GetSpectralSettings(int* mode, bool* option) override;
    int32_t SetSpectralSettings(int mode, bool option) override;
    int32_t GetCapability(float which, float* result) override;
    int32_t GetMaxImageSize(int mode, unsigned* width, unsigned* height) override;
    int32_t SetModel(POLYHEDRON* model, const CONFORM* placement) override;
    int32_t SetCrystal(ICrystalSource* source) override;

    void Invalidate(bool) override {}
    bool IsInitialized() const { return initialized_ != 0; }

    // Shown when a GPU picture is asked of an environment without light.
    static const char* const kEmptyEnvironment;

    // The scene's trace-option bit the spectral settings carry.
    static constexpr int32_t kSpectralOptionBit = 4;

private:
    ~CPhotorealisticImageGeneratorTool() override;
    // Mode 0 resolved: 2 with a GPU renderer, else 1.
    int resolveMode(int mode) const;
    static bool presetColour(int preset, uint32_t colour, uint32_t& out);

    int refs_ = 0;
    int initialized_ = 0;
    CRenderingDocumentState* state_ = nullptr;
};

}  // namespace rendering
