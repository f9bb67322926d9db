// The colour appearance model: CIECAM97s with a Bradford adaptation towards
// an arbitrary reference white.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gemrender {

class ColourAppearanceModel {
public:
    using XYZ = std::array<double, 3>;
    // The sample adapted to the reference white.
    virtual XYZ GetCorrespondingColour() const = 0;
    virtual void SetWhites(double Xw, double Yw, double Zw, double Xwr, double Ywr, double Zwr, double D) = 0;
    virtual void SetSample(double X, double Y, double Z) = 0;
    virtual void SetBackground(double Xb, double Yb, double Zb) = 0;
    virtual void HueText(std::string& text) const = 0;
    // flags: 1 whites and D, 2 sample, 4 background; the correlates are
    // recomputed on every call.
    virtual void Set(double Xw, double Yw, double Zw, double Xwr, double Ywr, double Zwr, double D,
                     double X, double Y, double Z, double Xb, double Yb, double Zb, unsigned flags) = 0;
    virtual ~ColourAppearanceModel() = default;
};

class CIECAM97s : public ColourAppearanceModel {
public:
    CIECAM97s();

    XYZ GetCorrespondingColour() const override { return adaptedSampleXYZ; }
    void SetWhites(double Xw, double Yw, double Zw, double Xwr, double Ywr, double Zwr, double D) override;
    void SetSample(double X, double Y, double Z) override;
    void SetBackground(double Xb, double Yb, double Zb) override;
    void HueText(std::string& text) const override;
    void Set(double Xw, double Yw, double Zw, double Xwr, double Ywr, double Zwr, double D, double X,
             double Y, double Z, double Xb, double Yb, double Zb, unsigned flags) override;

    // sample
    XYZ sampleRGB{}, adaptedSampleRGB{}, sampleXYZ{}, adaptedSampleXYZ{};
    // white
    XYZ whiteRGB{}, whiteXYZ{}, adaptedWhiteRGB{}, adaptedWhiteXYZ{};
    // reference white
    XYZ referenceRGB{}, referenceXYZ{};
    // background
    XYZ backgroundRGB{}, backgroundXYZ{}, adaptedBackgroundRGB{}, adaptedBackgroundXYZ{};
    // adaptation
    double gR = 1, gG = 1, gB = 1, p = 1, D = 1;
    // viewing conditions
    double LA = 20.0, F = 1.0, c = 0.69, FLL = 1.0, Nc = 1.0;
    // derived
    double Nbb = 0, Ncb = 0, n = 0, z = 0, FL = 0;
    // cone responses
    XYZ cone{}, whiteCone{}, postCone{}, whitePostCone{};
    // correlates
    double a = 0, b = 0, h = 0, e = 0, H = 0;
    int32_t quadrant = 0;
    double A = 0, Aw = 0, J = 0, Q = 0, s = 0, C = 0, M = 0;

    // Quadrant, eccentricity and hue quadrature of a hue angle in degrees.
    static void HueQuadrature(double h, int32_t& quadrant, double& e, double& H);

private:
    XYZ adapt(const XYZ& rgb) const;
    void correlates();
};

}  // namespace gemrender
