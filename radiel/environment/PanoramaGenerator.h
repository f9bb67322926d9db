// The panorama generator: the environment's float RGBA panorama (W x W/2,
// row 0 at the zenith, column c at azimuth 2 pi c / W) made from the
// panorama options, in full or as a preview, as the sum of its parts: the
// external panorama file, hemisphere bands, a grid of light discs, the
// host's standard lights and one single light.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/RefCount.h"
#include "radiel/qvl/Image.h"

#include <cstdint>
#include <vector>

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

// The hemisphere bands between the options' borders.
class HemispherePanoramaGenerator : public PanoramaPartGenerator {
public:
    using PanoramaPartGenerator::PanoramaPartGenerator;
    void Render(qvl::Image* target, int32_t width) override;
};

// The regular grid of small round lights.
class LightsPanoramaGenerator : public PanoramaPartGenerator {
public:
    using PanoramaPartGenerator::PanoramaPartGenerator;
    void Render(qvl::Image* target, int32_t width) override;
};

// The host's standard lights, drawn by the options' illumination source
// (read at construction, not counted).
class IlluminationPanoramaGenerator : public PanoramaPartGenerator {
public:
    explicit IlluminationPanoramaGenerator(IPanoramaOptions* options);
    void Render(qvl::Image* target, int32_t width) override;

private:
    IIlluminationSource* source_;
};

// One light at the options' azimuth and elevation.
class SingleLightPanoramaGenerator : public PanoramaPartGenerator {
public:
    explicit SingleLightPanoramaGenerator(IPanoramaOptionsSingleLight* options);
    void Render(qvl::Image* target, int32_t width) override;

private:
    IPanoramaOptionsSingleLight* single_;
};

class PanoramaGenerator : public qvl::SmartObject {
public:
    explicit PanoramaGenerator(IPanoramaOptionsSingleLight* options);
    ~PanoramaGenerator() override;
    QVL_SMART_OBJECT_COUNT

    // None (with a message) when the image cannot be made.
    qvl::SmartPtr<qvl::Image> Generate();
    qvl::SmartPtr<qvl::Image> GeneratePreview(int32_t width);

private:
    qvl::SmartPtr<LightsPanoramaGenerator> lights_;
    qvl::SmartPtr<HemispherePanoramaGenerator> hemisphere_;
    qvl::SmartPtr<ExternalPanoramaGenerator> external_;
    qvl::SmartPtr<IlluminationPanoramaGenerator> illumination_;
    qvl::SmartPtr<SingleLightPanoramaGenerator> singleLight_;
    qvl::SmartPtr<qvl::Image> lastPreview_;
    IPanoramaOptionsSingleLight* options_;
};

// A light centre in pixels (column x, row y).
struct LightCentre {
    double x;
    double y;
};

// Discs of core radius a and linear fall-off t (pixels) at an intensity.
struct LightDiscs {
    std::vector<LightCentre> centres;
    double a = 0;
    double t = 0;
    double intensity = 0;
};

// Adds the hemisphere bands of the options' borders into a float RGBA
// panorama.
void PaintHemisphereBands(qvl::Image& target, IPanoramaOptions& options);

// The light grid of the options for width W; false (with a log line) when
// the options give no drawable grid: an interval <= 0 or not finite, a
// radius <= 0, or more centres than the panorama has pixels.
bool GenerateLightGrid(IPanoramaOptions& options, int32_t W, LightDiscs& grid);

// Adds every disc, in colour, into a float RGBA panorama; a disc that
// crosses the left or right edge is drawn on both edges, each pixel once.
void DrawLightDiscs(qvl::Image& target, const LightDiscs& discs, const float colour[3]);

// Adds the options' single light (false and a log line for a radius <= 0).
bool DrawSingleLight(qvl::Image& target, IPanoramaOptionsSingleLight& options);

// The great-circle distance between two pixels of a W-wide panorama, in
// pixels of the equator.
double PanoramaPixelDistance(double x1, double y1, double x2, double y2, int32_t W);

// The flux of a disc of radius c with a linear fall-off out to c + b over
// that of the plain disc; 1 without a fall-off.
double LightFluxRatio(double c, double b);

// Multiplies R, G, B by m (single precision); with clamp, products below
// 0.00001 become 0.
void ApplyMultiplier(qvl::Image& image, float m, bool clamp);
void ApplyGrayscaleOption(qvl::Image& image, IPanoramaOptions& options);

}  // namespace skydomelib
