// The panorama generator: the environment's float RGBA panorama (W x W/2,
// row 0 at the zenith) made from the panorama options, in full or as a
// preview. Of its parts, the external panorama file is here; the other
// parts draw nothing yet.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/RefCount.h"
#include "radiel/qvl/Image.h"

#include <cstdint>

namespace skydomelib {

class PanoramaPartGenerator : public qvl::SmartObject {
public:
    explicit PanoramaPartGenerator(IPanoramaOptions* options);
    ~PanoramaPartGenerator() override;
    QVL_SMART_OBJECT_COUNT

    // Adds the part's cached preview of that width (made when missing).
    virtual void AddPreview(qvl::Image* target, int32_t width);
    // Adds the part into a target of the panorama size for width.
    virtual void Render(qvl::Image* target, int32_t width) = 0;
    virtual bool IsAvailable() { return true; }

protected:
    IPanoramaOptions* options_;
    qvl::SmartPtr<qvl::Image> preview_;
};

// The external panorama file resampled to the panorama size.
class ExternalPanoramaGenerator : public PanoramaPartGenerator {
public:
    using PanoramaPartGenerator::PanoramaPartGenerator;
    // Replaces the target (not an addition).
    void AddPreview(qvl::Image* target, int32_t width) override;
    void Render(qvl::Image* target, int32_t width) override;
    bool IsAvailable() override { return options_->GetPanoramaPath() != nullptr; }

    // Mode 1 preview (nearest), 2 full (bilinear); false when nothing was
    // made.
    bool RenderExternalPanorama(qvl::Image& target, int32_t width, int32_t mode);

private:
    qvl::SmartPtr<qvl::Image> source_;
};

class PanoramaGenerator : public qvl::SmartObject {
public:
    explicit PanoramaGenerator(IPanoramaOptions* options);
    ~PanoramaGenerator() override;
    QVL_SMART_OBJECT_COUNT

    // None (with a message) when the image cannot be made.
    qvl::SmartPtr<qvl::Image> Generate();
    qvl::SmartPtr<qvl::Image> GeneratePreview(int32_t width);

private:
    qvl::SmartPtr<ExternalPanoramaGenerator> external_;
    qvl::SmartPtr<qvl::Image> lastPreview_;
    IPanoramaOptions* options_;
};

// Multiplies R, G, B by m (single precision); with clamp, products below
// 0.00001 become 0.
void ApplyMultiplier(qvl::Image& image, float m, bool clamp);
void ApplyGrayscaleOption(qvl::Image& image, IPanoramaOptions& options);

}  // namespace skydomelib
