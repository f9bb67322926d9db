// Light sources and lighting scenes: disc sources at finite distances with
// spectra and cosine lobes, a flare cloud and an observer disc. Angles are
// degrees; y points up; a source at azimuth a and elevation e lies in the
// direction (sin a cos e, sin e, cos a cos e).
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Cie1931.h"

#include <cstdint>
#include <vector>

namespace gemrender {

class NonLinTrans3d;

// One light colour at every spectral resolution.
struct SpectrumSet {
    double t77[kSamples5];
    double t39[kSamples10];
    double t20[kSamples20];
    double bands[3];
    double white;
};

// The set's factor for a resolution (0 white, else SpectralResolution) and
// a wavelength; 1 for wavelength 0. Wavelengths outside the tables take the
// end entries.
double SpectralFactor(const SpectrumSet& set, int resolution, int wavelength);
// t for 1..15, else 0.
int ClampSpectrumType(int type);

// v -> m v + t.
struct LightTransform {
    MATRIX m;
    DEVORU t;
    DEVORU operator()(const DEVORU& v) const { return (m | v) + t; }
};

class IDCLighting {
public:
    virtual int Kind() const = 0;
    // Adds the environment seen from the origin, as a latitude-longitude
    // image of width x height pixels of four floats, into rows.
    virtual void RenderEnvironment(const IDCLighting& lighting, float* const* rows, int width, int height,
                                   const NonLinTrans3d* converter) const = 0;
    virtual double GetBrightness() const = 0;
    virtual double GetOffset() const = 0;
    // Radiance arriving at P from direction D (the ray leaving the stone).
    virtual double GetRadiance(int resolution, int wavelength, const DEVORU& P, const DEVORU& D) const = 0;
    virtual void TransformAttached(const LightTransform& t) = 0;
    virtual void Transform(const LightTransform& t) = 0;
    virtual void ResetTransform() = 0;
    virtual ~IDCLighting() = default;
    virtual bool IsModified() const = 0;
    virtual void SetModified(bool modified) = 0;
};

class Lighting : public IDCLighting {
public:
    int Kind() const override { return 2; }
    void RenderEnvironment(const IDCLighting& lighting, float* const* rows, int width, int height,
                           const NonLinTrans3d* converter) const override;
};

enum LightFlags {
    LIGHT_ON = 1,
    LIGHT_SOFT_EDGE = 2,
    LIGHT_OCCLUDES = 4,
    LIGHT_HEMISPHERE = 8,
};

// One disc source.
class Light : public Lighting {
public:
    Light();

    double GetBrightness() const override;
    double GetOffset() const override { return 0; }
    double GetRadiance(int resolution, int wavelength, const DEVORU& P, const DEVORU& D) const override;
    void TransformAttached(const LightTransform&) override { SetModified(true); }
    void Transform(const LightTransform& t) override;
    void ResetTransform() override;
    bool IsModified() const override { return modified; }
    void SetModified(bool m) override { modified = m; }

    void SetAngles(double elevation, double azimuth);
    // Share of what lies behind the disc that the ray still sees.
    double GetTransmission(const DEVORU& P, const DEVORU& D, double slope) const;
    void GetXYZ(double& X, double& Y, double& Z) const;

    bool modified = true;
    int32_t type = 0;
    int32_t flags = 0;
    double intensity = 1.0;
    double exponent = 1.0;
    double azimuth = 0;
    double elevation = 0;
    DEVORU baseDirection{0, 0, 1};
    DEVORU direction{0, 0, 1};
    double radius = 10000;
    double radius2 = 1e8;
    double distance = 1000;
    const SpectrumSet* spectrum;
    // Moves with the observer and keeps its angular size.
    uint8_t observerAngle = 0;
    // The observer disc itself.
    uint8_t observerDisc = 0;
};

// A cloud of small discs round one axis.
class Flare : public Lighting {
public:
    Flare();

    double GetBrightness() const override;
    double GetOffset() const override { return 0; }
    double GetRadiance(int resolution, int wavelength, const DEVORU& P, const DEVORU& D) const override;
    void TransformAttached(const LightTransform&) override { SetModified(true); }
    void Transform(const LightTransform& t) override;
    void ResetTransform() override;
    bool IsModified() const override { return modified; }
    void SetModified(bool m) override { modified = m; }

    // A larger count makes the new directions; a smaller one only uses the
    // first of them.
    void SetCount(int n);
    // The same pattern every time for the same count and axis.
    void GenerateDirections(double azimuth, double elevation);
    double GetTransmission(const DEVORU& D) const;
    void SetRadius(double r);

    bool modified = true;
    int32_t type = 0;
    int32_t flags = 0;
    int32_t count = 0;
    double intensity = 1.0;
    double azimuth = 0;
    double elevation = -90;
    std::vector<DEVORU> baseDirections;
    std::vector<DEVORU> directions;
    double radius = 875;
    double radius2 = 765625;
    double distance = 10000;
    const SpectrumSet* spectrum;
};

// The whole scene: n >= 8 sources, the flare and the observer disc.
class TestLight : public Lighting {
public:
    explicit TestLight(int n);

    double GetBrightness() const override;
    double GetOffset() const override { return offset_; }
    // Sorts the drawing order on the first call after a change: sort (or
    // call once) before several threads query the scene.
    double GetRadiance(int resolution, int wavelength, const DEVORU& P, const DEVORU& D) const override;
    void TransformAttached(const LightTransform& t) override;
    void Transform(const LightTransform& t) override;
    void ResetTransform() override;
    bool IsModified() const override { return modified_ || flare_.IsModified(); }
    void SetModified(bool m) override;

    int LightCount() const { return int(sources_.size()); }
    const Light& GetLight(int index) const { return sources_[index]; }
    const Flare& GetFlare() const { return flare_; }
    Flare& GetFlare() { return flare_; }

    // Per-source setters; each marks the source and the scene modified and
    // answers false for an index outside the array.
    bool SetLightFlags(int index, int flags);
    bool SetLightIntensity(int index, double value);
    bool SetLightExponent(int index, double value);
    bool SetLightAngles(int index, double azimuth, double elevation);
    bool SetLightDistance(int index, double value);
    bool SetLightRadius(int index, double value);
    bool SetLightSpectrum(int index, int type);
    bool SetObserverAngleSource(int index, uint8_t value);
    // The observer-disc byte of source 2.
    void SetObserverDiscSource(uint8_t value);
    void SetFlareSpectrum(int type);

    // Non-zero: the line bank; 0: the band bank.
    void SelectSpectrumBank();
    void UseBandSpectra();
    const SpectrumSet* GetSpectrumTables(int type) const;

    void SetScale(double s);
    double Scale() const { return scale_; }
    void SetOffset(double o);
    void SetBackground(double b);
    double Background() const { return background_; }
    void SetEdgeWidth(double w);
    void SetEdgeSlope(double k);
    double EdgeWidth() const { return edgeWidth_; }
    double EdgeSlope() const { return edgeSlope_; }
    void SetObserverRadius(double r);
    double ObserverRadius() const { return observerRadius_; }
    double GetFlaggedLightValue() const;
    void SetObserverDistance(double d);
    double ObserverDistance() const { return observerDistance_; }
    void SortLights() const;
    const std::vector<int>& DrawingOrder() const { return order_; }

private:
    bool validIndex(int index) const { return index >= 0 && index < int(sources_.size()); }
    // Applies change to source i and marks it and the scene modified.
    template <class Change>
    bool changeLight(int index, Change change);

    bool modified_ = true;
    int32_t bankSelector_ = 1;
    DEVORU U_{0, 0, 1};
    DEVORU V_{0, 1, 0};
    std::vector<Light> sources_;
    mutable std::vector<int> order_;
    double scale_ = 1.0;
    double offset_ = 0;
    double edgeWidth_ = 0.35;
    double background_ = 0;
    double edgeSlope_;
    double stretch_ = 1.0;
    double observerRadius_ = 0;
    double observerDistance_ = 1000;
    mutable bool sorted_ = false;
    const SpectrumSet* slots_[7];
    Flare flare_;
};

}  // namespace gemrender
