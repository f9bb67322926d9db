// The rendering document every view of the plug-in shares: the renderer's
// scene with the stone's body and crystal, the current lighting and its
// host choices, the trace settings, the saved state the image generator
// keeps, and the reader of the plug-in's rendering container.
#pragma once

#include "rendering/scene/DocOpt.h"
#include "rendering/scene/SceneDoc.h"
#include "gemrender/scene/Scene.h"
#include "rendering/common/VitrelAutoImpl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class IRadiel;

namespace gemrender {
class CCrystal;
class RenderBody;
class USERDIAMOND;
}

namespace rendering {

class CRenderingView;

// A growable memory file and a copy of the trace-settings table.
class CRenderingDocumentState : public CVitrelAutoImpl {
public:
    std::vector<uint8_t> bytes;
    int32_t traceTable[12] = {};

private:
    ~CRenderingDocumentState() override = default;
};

class CRenderingDoc : public CVitrelAutoImpl, public gemrender::CSceneDoc {
public:
    // Lighting numbers besides the built-in texts.
    enum : int { kLightingFromData = 0, kLightingContainer = 9 };
    // Trace-setting pairs A-F in the table.
    enum : int { kPairA = 0, kPairB, kPairC, kPairD, kPairE, kPairF };
    // The grey of the host lightings' background light.
    static constexpr uint32_t kGrey = 0x808080;

    // The HDR library may be null (no environment, no GPU).
    explicit CRenderingDoc(IRadiel* library);
    int GetVersion() override { return 1; }

    // Type 0: pair A, B or C by the choice; 1: D; 2: E; others F.
    void ApplyTraceSettings(int type);
    void SetTraceChoice(int choice) { traceChoice_ = choice; }
    int TraceChoice() const { return traceChoice_; }
    const int32_t* TracePair() const { return tracePair_; }
    const int32_t* TraceTable() const { return traceTable_; }
    // One pair of the table (A-F); the current pair is not changed.
    void SetTableEntry(int pair, int32_t first, int32_t second);

    // A host lighting 1-10; others do nothing.
    void ChooseHostLighting(int n);
    // Reads the NUL-terminated lighting text and makes it the scene's
    // lighting, keeping the view's field size at view distance 10000.
    // False (lighting number 0, the lighting kept) for a null text or one
    // that does not read.
    bool ApplyLightingText(const char* text);
    // The next-to-last and the last light; on when colour is not 0.
    void SetBackgroundLight(uint32_t colour, int spectrumKind);
    void SetTopLight(uint32_t colour, int spectrumKind);
    void SetObserver(double size, double distance, double viewDistance);

    bool IsGpuSupported();
    // The panel's view (null withdraws it); not owned.
    void SetPanelView(CRenderingView* view) { panelView_ = view; }
    CRenderingView* PanelView() const { return panelView_; }

    bool SaveState(CRenderingDocumentState& state);
    bool RestoreState(CRenderingDocumentState& state);
    // The saved state's bytes and its reader.
    std::string WriteSavedState();
    bool ReadSavedState(const std::string& bytes);

    // The number of records applied from a "TITLE 02" container.
    int ReadRenderingContainer(const uint8_t* data, size_t length);

    int LightingNumber() const { return lightingNumber_; }
    gemrender::CDocOpt& Options() { return *options_; }
    gemrender::CCrystal& Crystal() { return *crystal_; }
    // The stone's new material; the body is made anew around it with the
    // placement it had.
    void SetCrystal(std::unique_ptr<gemrender::CCrystal> crystal);
    gemrender::USERDIAMOND& Diamond() { return *diamond_; }
    // The scene's camera; the views give it the view distance as its eye
    // distance before they draw.
    gemrender::Camera& SceneCamera() { return camera_; }

protected:
    ~CRenderingDoc() override;

private:
    void applyInitialLighting();
    void applyLighting(std::unique_ptr<gemrender::TestLight> lighting);
    void setEdgeLight(int index, uint32_t colour, int spectrumKind, double elevation);
    void setEnvironmentValue(double value);
    void refreshEnvironment();
    void applyRenderMode();
    void invalidatePanel();

    std::unique_ptr<gemrender::CDocOpt> options_;
    gemrender::Camera camera_;
    std::unique_ptr<gemrender::RenderBody> body_;
    std::unique_ptr<gemrender::USERDIAMOND> diamond_;
    int traceChoice_ = 0;
    int32_t tracePair_[2] = {0, 0};
    int lightingNumber_ = 0;
    int gpuSupport_ = 0;
    CRenderingView* panelView_ = nullptr;
    std::unique_ptr<gemrender::CCrystal> crystal_;
    std::unique_ptr<gemrender::TestLight> lighting_;
    int32_t traceTable_[12] = {5, 30, 2, 12, 2, 12, 2, 4, 3, 30, 2, 12};
};

// The process's document, made by the first caller and kept (one
// reference) until the library is unloaded.
CRenderingDoc* GetRenderingDocument(IRadiel* library);

}  // namespace rendering
