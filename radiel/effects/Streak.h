// Star streaks: the diffraction image of an aperture (a round pupil or a
// regular polygon, optionally multiplied by an occluder picture) for a red,
// a green and a blue wavelength, and its copies drawn additively over the
// bright spots of a rendered picture.
#pragma once

#include "radiel/IOptions.h"
#include "radiel/RefCount.h"
#include "radiel/core/Events.h"
#include "radiel/qvl/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace radiel {

class RenderTargetSet;

constexpr int32_t kStreakFail = int32_t(0x80004005u);
constexpr int kApertureSize = 512;

// In-place radix-2 FFT of n complex numbers (re, im pairs), n a power of
// two; no scaling.
void FFT(float* data, int n);
// A column transform of every column, then of every row, of a w x h grid
// of complex numbers (rows of w pairs); w and h powers of two.
void FFT2D(float* data, int w, int h);

// The side of a pupil of side pixels scaled for the wavelength lambda (nm)
// against 530, cut to whole pixels.
int PupilSide(int side, double lambda);

class LensGenerator : public qvl::SmartObject {
public:
    QVL_SMART_OBJECT_COUNT
    // Fills image with the 512 x 512 RGB UInt8 mask (row order bottom-up,
    // gamma 1); false when it cannot be made.
    virtual bool Generate(qvl::Image& image, int radius) = 0;
    virtual void SetBlades(int n) = 0;
};

class RoundLensGenerator : public LensGenerator {
public:
    bool Generate(qvl::Image& image, int radius) override;
    void SetBlades(int) override {}
};

// A regular n-gon with a vertex towards increasing rows; no mask for
// n below 1.
class PolygonLensGenerator : public LensGenerator {
public:
    bool Generate(qvl::Image& image, int radius) override;
    void SetBlades(int n) override { blades = n; }
    int blades = 6;
};

class StreakGenerator : public qvl::SmartObject {
public:
    QVL_SMART_OBJECT_COUNT
    // The 512 x 512 float RGB streak image (gamma 1) into result; false
    // when one of its images cannot be made. The occluder, when given,
    // must be 512 x 512 RGB UInt8. combined, when given, receives the
    // joined spectrum before its last resize.
    bool Generate(const qvl::Image* occluder, int radius, bool eyeOn, int angles, qvl::Image& result,
                  qvl::Image* combined = nullptr);

    int radius = 0;
    int blades = 0;
    bool eyeOn = false;
};

// A bright pixel or cluster: position in normalised device coordinates.
struct StreakSpot {
    double y = 0;
    double x = 0;
    double red = 0, green = 0, blue = 0;
    uint8_t cluster = 0;
};

// The bright spots of w x h RGB float pixels (rows from the bottom) in
// blocks of n x n (n below 1 acts as 1); threshold T, exposure k.
void FindBrightSpots(const float* pixels, int w, int h, int n, float threshold, float exposure,
                     std::vector<StreakSpot>& spots);

// Brings the streak image to its drawn size for sizeCoefficient: halving
// steps, then one resize. False (image untouched) when the coefficient is
// not positive and finite or the result would exceed maxSize on a side.
bool ScaleStreakImage(qvl::Image& image, double sizeCoefficient, int maxSize);

// The cluster image of an RGB float image for ClusterSize n >= 2: box sums
// of (2 floor(n/2) + 1)^2 clamped neighbours over n^2, then / 2.75.
void BlurStreakImage(const qvl::Image& source, qvl::Image& target, int n);

class IStreak : public IRefCount {
public:
    virtual void Init(IStreakOptions* options, bool locate) = 0;
    virtual void ReleaseTextures() = 0;
    virtual void Draw(RenderTargetSet* surface, float exposure) = 0;
    virtual float Threshold() = 0;
    virtual float BrightnessCoefficient() = 0;
    virtual float SizeCoefficient() = 0;
    virtual int32_t ClusterSize() = 0;
    // 0 done or nothing to do; kStreakFail when the streak image could not
    // be made (still dirty).
    virtual int32_t Generate() = 0;
    virtual void SetClusterSize(int32_t n) = 0;
    virtual void UploadTextures(qvl::Image& image) = 0;
};

class StreakBase : public IStreak, public qvl::SmartObject {
public:
    StreakBase() = default;
    ~StreakBase() override;
    QVL_COUNTED_OBJECT

    void Init(IStreakOptions* options, bool locate) override;
    float Threshold() override { return threshold; }
    float BrightnessCoefficient() override { return brightnessCoefficient; }
    float SizeCoefficient() override { return sizeCoefficient; }
    int32_t ClusterSize() override { return clusterSize; }
    int32_t Generate() override;
    void SetClusterSize(int32_t n) override { clusterSize = n; }

    bool IsDirty() const { return dirty; }
    // Option events that re-read without dirtying (bit 1).
    int rereadCount = 0;

    qvl::SmartPtr<IStreakOptions> options;
    EventSubscription<StreakBase> subscription;
    float sizeCoefficient = 1.0f;
    float brightnessCoefficient = 1.0f;
    int32_t clusterSize = 1;
    float threshold = 1.0f;
    bool dirty = true;
    std::string eyeOccluderPath;
    std::string cameraOccluderPath;
    int32_t radius = 100;
    int32_t numberOfAngles = 6;
    bool eyeOn = true;
    float exposure = 1.0f;

protected:
    // Makes the streak image; false when it cannot be made.
    virtual bool makeStreakImage(const qvl::Image* occluder, qvl::Image& result);

private:
    int32_t onOptionsEvent(IEventsContainer*, int32_t events, void*);
    void readShape();
    void readLook();
    bool anglesLogged_ = false;
};

class SimpleStreak : public StreakBase {
public:
    ~SimpleStreak() override;
    void ReleaseTextures() override;
    void Draw(RenderTargetSet* surface, float exposure) override;
    void UploadTextures(qvl::Image& image) override;

    unsigned texture = 0;
    unsigned blurredTexture = 0;
    int textureHeight = 0;
    int textureWidth = 0;
    // The spots of the last Draw.
    std::vector<StreakSpot> spots;

private:
    bool sizeLogged_ = false;
};

}  // namespace radiel
