// The sheet of paper under the stone: placed below the stone's lowest
// point, drawn as a textured square with the paper generator's picture,
// and handed to the stone programs as a plane. It follows its options'
// events.
#pragma once

#include "radiel/IOptions.h"
#include "radiel/RefCount.h"
#include "radiel/core/Events.h"

class CONFORM;
class IHDRData;

namespace radiel {

class CShaderProgram;

class Paper : public IRefCount, public qvl::SmartObject {
public:
    explicit Paper(IPaperOptions* options);
    ~Paper() override;
    QVL_COUNTED_OBJECT

    // vertices: count points of three doubles, placed by stone; the up
    // direction is view's image of (0, 0, 1).
    void PlaceBelowStone(const double* vertices, int count, const CONFORM& stone, const CONFORM& view);
    double GetHeight() const { return height_; }
    // unit: GL_TEXTURE0 + i, used when useUnit is set (else unit 1).
    void BindTexture(bool useUnit, unsigned unit);
    void UnbindTexture(bool useUnit, unsigned unit);
    void Draw(IHDRData* data);
    void SetUniforms(const CShaderProgram& program, const double lighting[3]);
    void MakeTexture();
    void ReleaseTexture();

    unsigned Texture() const { return texture_; }
    bool IsDirty() const { return dirty_; }
    bool IsSubscribed() const { return subscription_.id != 0; }

private:
    int32_t onOptionsEvent(IEventsContainer* sender, int32_t events, void* data);
    bool shown() const { return options_ && options_->GetShowPaper(); }

    unsigned texture_ = 0;
    double height_ = 0.0;
    bool dirty_ = false;
    qvl::SmartPtr<IPaperGenerator> generator_;
    qvl::SmartPtr<IPaperOptions> options_;
    EventSubscription<Paper> subscription_;
};

}  // namespace radiel
