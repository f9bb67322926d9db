// The rendering view of the panel and of the image generator tool: the
// host's faces, the stone it shows and how that stone is turned, its
// background, and the loading of the host's active diamond with its
// inclusions into the shared document.
#pragma once

#include "devoru/Devoru.h"
#include "rendering/view/RenderingView.h"

#include <cstdint>
#include <memory>
#include <vector>

class IVitrelAutomation;
class IVitrelDiamondAutomation;
class IVitrelInclusionAutomation;
class IVitrelPhotoCollection;
class IVitrelSolutionAutomation;

namespace gemrender {
class OffscreenGLContext;
class POLYHEDRON;
}

namespace rendering {

class CRenderingDoc;
class CRenderingManager;

// A 24-bit bottom-up blue-green-red picture, rows padded to 4 bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
    int Stride() const { return (3 * width + 3) & ~3; }
};

class CGenericHDRRenderingView : public CRenderingView {
public:
    enum : int { kSourceDefault = 0, kSourceHostDiamond = 1, kSourceExplicit = 2 };
    // Half the extent of the view volume a new view starts with.
    static constexpr double kDefaultHalfSize = 5.0;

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

    // The off-screen context the pictures are drawn in, sized to the
    // client size (1 x 1 without one), current with the orthographic view
    // of the half-size, then left. False when it cannot be made.
    bool CreateGLContext();
    // Makes the context current; when that fails the context is made anew
    // (at most twice) and the answer is false, so that the caller skips
    // this frame.
    bool MakeGLCurrent();
    // One OpenGL picture of the stone into the current context: the drag
    // pair while dragging, else the document's current pair.
    void DrawScene();
    // The GPU renderer's picture into a 24-bit bottom-up buffer (rows
    // padded to 4 bytes); 0 on success, 1 when the renderer is not valid,
    // else the first non-zero status of the renderer.
    int RenderHDR(int width, int height, uint8_t* bits);
    // The CPU picture: drawn at twice the size, each 2 x 2 block averaged.
    // The width is rounded up to a multiple of 4. With large, the
    // double-size picture is kept there. False when no context serves.
    bool RenderSupersampled(int width, int height, Picture& out, Picture* large = nullptr);
    // The quick picture: drawn once at the size (width rounded up to 4).
    bool RenderQuick(int width, int height, Picture& out);
    // Turns the stone by turn after its rotation; the new rotation goes
    // back to the host's diamond as the view types 0-3 do.
    void TurnStone(const SPIN& turn);

    // Releases the shown diamond; back to the default placement source with
    // the identity as the explicit placement.
    void ForgetStone();

    void SetViewSize(int width, int height);
    void SetHalfSize(double halfSize) { halfSize_ = halfSize; }
    void SetDragging(bool dragging);
    bool IsDragging() const { return (dragFlags_ & kDragging) != 0; }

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
    static constexpr uint32_t kDragging = 2;
    // Where the body stands while the GPU renderer draws it.
    static constexpr double kGpuBodyShift = -1;

protected:
    gemrender::OffscreenGLContext& OffscreenContext() { return *context_; }

private:
    void drawPass(uint8_t flags);
    void sendRotationBack(const SPIN& rotation);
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
    double halfSize_ = kDefaultHalfSize;
    bool ready_ = false;
    int backgroundMode_ = 0;
    double background_[3] = {0, 0, 0};
    std::unique_ptr<gemrender::OffscreenGLContext> context_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    uint32_t dragFlags_ = 0;
};

}  // namespace rendering
