// Crystal optics: refractive index and absorption per wavelength, and the
// split of a ray at a facet. CIsotropicCrystal is natural diamond by default.
#pragma once

#include "gemrender/Cie1931.h"
#include "gemrender/Ray.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace gemrender {

class Archive;

struct SpectralSample {
    uint16_t wavelength;  // nm
    float value;
};

class CCrystal {
public:
    virtual int GetKind() const = 0;
    virtual std::unique_ptr<CCrystal> Clone() const = 0;
    virtual bool IsClear() const = 0;
    virtual double GetDensity() const = 0;
    // Terminates its three output rays and answers 5.
    virtual int SplitRayEx(CRay ray, CRay* a, CRay* b, CRay* c, intptr_t, intptr_t, intptr_t) const = 0;
    // Splits a ray meeting a facet with outward unit normal N into the part
    // outside the stone and the part inside; second is always terminated.
    virtual void SplitRay(CRay ray, CRay& outside, CRay& inside, CRay& second, const DEVORU& normal,
                          bool noDispersion) const = 0;
    virtual void AdjustPath(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) const = 0;
    virtual bool CheckPath(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) const = 0;
    // Moves p along d by the mean distance at which its distance to each
    // reference point becomes n (or 1/n) times larger; false with p
    // unchanged for an empty list or an unreachable point.
    virtual bool ShiftByIndex(std::span<const DEVORU> points, const DEVORU& d, DEVORU& p, int wavelength,
                              bool noDispersion) const = 0;
    // Beer-Lambert loss over a path length inside the stone.
    virtual void AttenuateRay(CRay* ray, double length, int resolution) const = 0;
    virtual ~CCrystal() = default;
    virtual double GetAbsorption(int wavelength, int resolution) const = 0;
    // The mean index for wavelength 0 or without dispersion.
    virtual double GetRefractiveIndex(int wavelength, bool noDispersion) const = 0;
    virtual double GetIndex589() const;
    // Index at 687 nm minus the index at 431 nm.
    virtual double GetDispersion() const;
    // Wavelength 0 scales (absorption) or shifts (index) every sample to
    // give the new mean; any other wavelength is clamped into 360..780 and
    // its sample replaced or added.
    virtual void SetAbsorption(int wavelength, double value) = 0;
    virtual void SetRefractiveIndex(int wavelength, double value) = 0;

    // Never read by the crystal itself. The blend factor is the share of
    // the energy the tracer gives up at each pass for the lighting's
    // offset. Both are copied by Clone.
    double coefficient = 1.0;
    double blendFactor = 0.0;
};

class CIsotropicCrystal : public CCrystal {
public:
    CIsotropicCrystal();

    int GetKind() const override { return 0; }
    std::unique_ptr<CCrystal> Clone() const override;
    bool IsClear() const override { return absorptionSamples_.empty(); }
    double GetDensity() const override { return density_; }
    int SplitRayEx(CRay ray, CRay* a, CRay* b, CRay* c, intptr_t, intptr_t, intptr_t) const override;
    void SplitRay(CRay ray, CRay& outside, CRay& inside, CRay& second, const DEVORU& normal,
                  bool noDispersion) const override;
    void AdjustPath(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) const override {}
    bool CheckPath(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) const override { return false; }
    bool ShiftByIndex(std::span<const DEVORU> points, const DEVORU& d, DEVORU& p, int wavelength,
                      bool noDispersion) const override;
    void AttenuateRay(CRay* ray, double length, int resolution) const override;
    double GetAbsorption(int wavelength, int resolution) const override;
    double GetRefractiveIndex(int wavelength, bool noDispersion) const override;
    void SetAbsorption(int wavelength, double value) override;
    void SetRefractiveIndex(int wavelength, double value) override;

    const char* GetName() const { return name_.c_str(); }
    void SetName(const char* name);
    // Ignored unless above 0.
    void SetDensity(double density);
    void UpdateAbsorption();
    void UpdateRefraction();

    double MeanIndex() const { return meanIndex_; }
    double MeanAbsorption() const { return meanAbsorption_; }
    const std::vector<SpectralSample>& RefractionSamples() const { return refractionSamples_; }
    const std::vector<SpectralSample>& AbsorptionSamples() const { return absorptionSamples_; }

private:
    friend int ReadCrystalRecord(Archive& archive, std::unique_ptr<CCrystal>& out);

    std::string name_;
    double density_;
    double meanAbsorption_ = 0;
    double meanIndex_ = 0;
    std::vector<SpectralSample> refractionSamples_;
    std::vector<SpectralSample> absorptionSamples_;
    std::array<float, kSamples5> refraction_{};
    std::array<float, 3> absorptionBands_{};
    std::array<float, kSamples20> absorption20_{};
    std::array<float, kSamples10> absorption10_{};
    std::array<float, kSamples5> absorption5_{};
};

// The optical medium record of an inclusion; the display values, mask and
// first word are set by the holder.
struct InclusionMedium {
    double display[3] = {0, 0, 0};
    uint32_t mask = 0xFF;
    uint32_t word = 0;
    double colour[3] = {1, 1, 1};
    double refractiveIndex = 1.000293;
    double absorbedShare = 0;
    double surfaceFactor = 0;
    double splitFactor = 1.0;
    double baseReflectance = 0;
    int32_t lastWord = 0;
    double lastValue = 0;

    // Colour as given, index of air, the factors and the last values at
    // their defaults.
    void SetDefaults(double r, double g, double b);
    void Reset() { SetDefaults(1, 1, 1); }
};

// The crystal record inside the lighting file. Both answer a signed byte
// count: 0 for an archive going the other way (or no crystal to write),
// negative when the record failed. The reader leaves out null when the
// header or the kind is wrong; a damaged sample list leaves the crystal
// with what could be read.
int WriteCrystalRecord(Archive& archive, const CIsotropicCrystal* crystal);
int ReadCrystalRecord(Archive& archive, std::unique_ptr<CCrystal>& out);

}  // namespace gemrender
