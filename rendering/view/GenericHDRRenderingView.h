// The rendering view of the panel and of the image generator tool: the
// host's faces, the stone it shows and how that stone is turned, its
// background, and the loading of the host's active diamond with its
// inclusions into the shared document.
#pragma once

#include "devoru/Devoru.h"
#include "rendering/view/RenderingView.h"

#include <cstdint>

class IVitrelAutomation;
class IVitrelDiamondAutomation;
class IVitrelInclusionAutomation;
class IVitrelPhotoCollection;
class IVitrelSolutionAutomation;

namespace gemrender {
class POLYHEDRON;
}

namespace rendering {

class CRenderingDoc;
class CRenderingManager;

class CGenericHDRRenderingView : public CRenderingView {
public:
    enum : int { kSourceDefault = 0, kSourceHostDiamond = 1, kSourceExplicit = 2 };

    // Takes a reference on the automation (which may be null) and connects
    // without messages; hands the automation to the region manager when it
    // has none.
    CGenericHDRRenderingView(CRenderingDoc* document, CRenderingManager* pool, IVitrelAutomation* automation,
                             bool propagatePlacement);
    ~CGenericHDRRenderingView() override;

    // The three host faces; true only when all were obtained. With report
    // each missing one shows its message.
    bool ConnectHost(bool report);
    void DisconnectHost();

    // The stone's rotation for a view type; types 0-3 are sent back to the
    // host's diamond when the view propagates and shows one.
    void SetViewType(int type);
    // The host's diamond with its inclusions; the ready flag is the result.
    bool LoadActiveDiamond(IVitrelDiamondAutomation* diamond);
    // A caller's stone under its placement, without inclusions.
    bool LoadModel(const gemrender::POLYHEDRON& model, const CONFORM& placement);
    void ResetInclusions();

    void SetBackgroundLight(uint32_t colour);
    void SetBackgroundColour(uint32_t colour);
    // 0-3; other values are ignored.
    void SetBackgroundMode(int mode);
    // The background light's colour as red | green << 8 | blue << 16; 0
    // when it is off.
    uint32_t GetBackgroundColour();

    bool IsReady() const { return ready_; }
    int PlacementSource() const { return source_; }
    int BackgroundMode() const { return backgroundMode_; }
    const double* BackgroundColour() const { return background_; }
    double HalfSize() const { return halfSize_; }
    IVitrelSolutionAutomation* Solutions() const { return solutions_; }
    IVitrelPhotoCollection* Photos() const { return photos_; }
    IVitrelInclusionAutomation* InclusionFaces() const { return inclusions_; }

    // The rotation that maps the host's coordinates to the renderer's.
    static CONFORM FixedFlip();

private:
    void releaseShownDiamond();
    void setBodyRotation(const SPIN& rotation);
    void emptyRecord();

    bool propagate_;
    int source_ = kSourceDefault;
    CONFORM explicit_;
    IVitrelAutomation* automation_ = nullptr;
    IVitrelPhotoCollection* photos_ = nullptr;
    IVitrelInclusionAutomation* inclusions_ = nullptr;
    IVitrelSolutionAutomation* solutions_ = nullptr;
    IVitrelDiamondAutomation* shown_ = nullptr;
    double halfSize_ = 5.0;
    bool ready_ = false;
    int backgroundMode_ = 0;
    double background_[3] = {0, 0, 0};
};

}  // namespace rendering
