/*
 * Keeps the scene's settings and turns them into display colours and projected points. The
 * spectral resolution selects the sampling tables; the illuminant is summed over them into a
 * white, from which the adaptation gains, the CAT97 transform and the appearance model are set.
 * GetOutputTransform joins the adaptation to the output matrix, and ToDisplayColour sends a colour
 * through the result and then the output curve. A new resolution recomputes the illuminant at
 * once, while a new output matrix is picked up at the next GetOutputTransform in output modes 0, 1
 * and 2.
 */
#include "gemrender/scene/Scene1.h"

#include "gemrender/Lighting.h"
#include "gemrender/colour/Ciecam97s.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/scene/SceneTables.h"

#include <cmath>
#include <new>

namespace gemrender {

Scene* CreateScene()
{
    return new (std::nothrow) Scene1();
}

Scene1::Scene1()
{
    for (int k = 0; k < 9; ++k) {
        defaultOutputMatrix[k] = XYZ_TO_RGB_INITIAL[k];
        adaptationMatrix[k] = IDENTITY3[k];
        outputMatrix[k] = IDENTITY3[k];
    }
    for (int k = 0; k < 9; ++k)
        outputMatrix[k] = defaultOutputMatrix[k];
    const double white[3] = {100, 100, 100};
    // SetSpectralResolution below runs SetIlluminant, which rebuilds this transform and feeds the
    // appearance model, so the output matrix and the model must be in place first.
    cat97 = std::make_unique<NLT_CAT97>(white, white, adaptation, outputMatrix);
    ownAppearanceModel = appearanceModel = new CIECAM97s();
    appearanceModel->SetWhites(100, 100, 100, 100, 100, 100, adaptation);
    SetSpectralResolution(2);
    callerWorkBuffer = std::make_unique<TraceBufferSet>();
    callerWorkBuffer->Allocate(100, 101, 100);
    etasParams = std::make_unique<ETAS_par>();
    objective = std::make_unique<Objective>();
    renderMode = 4;
}

Scene1::~Scene1()
{
    lightSizeModel.reset();
    outputTransform.reset();
    cat97.reset();
    // Deletes the model made by the constructor through its own pointer, since appearanceModel is
    // a separate pointer that can name another one.
    delete ownAppearanceModel;
    etasParams.reset();
    objective.reset();
    callerWorkBuffer.reset();
}

void Scene1::SetLighting(TestLight* l)
{
    lighting = l;
    SetModified(1);
}

uint8_t Scene1::IsModified()
{
    return modified || (lighting && lighting->IsModified());
}

void Scene1::SetModified(uint8_t m)
{
    modified = m;
    // IsModified also asks the lighting, so clearing the scene's flag alone could leave it
    // reporting a change. Setting the flag does not touch the lighting.
    if (m == 0 && lighting)
        lighting->SetModified(false);
}

void Scene1::GetSmoothing(double& value, int32_t& count, uint32_t& limit)
{
    value = smoothingValue;
    count = smoothingCount;
    limit = smoothingLimit;
}

void Scene1::SetSmoothing(double value, int32_t count, uint32_t limit)
{
    smoothingValue = value;
    smoothingCount = count;
    smoothingLimit = limit;
}

void Scene1::GetDefaultOutputMatrix(double out[9])
{
    for (int k = 0; k < 9; ++k)
        out[k] = defaultOutputMatrix[k];
}

void Scene1::GetOutputMatrix(double out[9])
{
    for (int k = 0; k < 9; ++k)
        out[k] = outputMatrix[k];
}

void Scene1::SetOutputMatrix(const double m[9])
{
    for (int k = 0; k < 9; ++k)
        outputMatrix[k] = m[k];
}

// Answers the first preset equal to the current matrix. A matrix that matches none also reads as
// 2, so 2 does not prove that preset 2 is set.
void Scene1::GetOutputMatrixPreset(int32_t& out)
{
    for (int k = 0; k < kDisplayPrimarySets; ++k)
        if (MatricesEqual(outputMatrix, DISPLAY_PRIMARIES(k))) {
            out = k;
            return;
        }
    out = 2;
}

void Scene1::SetOutputMatrixPreset(int32_t index)
{
    if (index < 0 || index >= kDisplayPrimarySets || index == 2)
        index = 2;
    SetOutputMatrix(DISPLAY_PRIMARIES(index));
}

void Scene1::SetSettingBlock(const uint32_t block[6])
{
    for (int k = 0; k < 6; ++k)
        settingBlock[k] = block[k];
}

void Scene1::SetTestPattern(int32_t squares, double level)
{
    testPatternSquares = squares;
    testPatternLevel = level;
}

// Clears and sets bits by mode, leaving the others alone; bit 1 is set in every case, even for an
// unknown mode. Mode 2 on flags 48 clears bit 4 to give 32, adds bits 2 and 3 for 44, and ends at
// 46.
void Scene1::SetDisplayMode(int32_t mode)
{
    struct Rule {
        uint32_t clear, set;
    };
    auto bits = [](std::initializer_list<int> list) {
        uint32_t v = 0;
        for (int b : list)
            v |= 1u << b;
        return v;
    };
    Rule rule{0, 0};
    switch (mode) {
    case 1: rule = {bits({3, 4, 11}), bits({2})}; break;
    case 2: rule = {bits({4, 11}), bits({2, 3})}; break;
    case 3: rule = {bits({11}), bits({2, 3, 4})}; break;
    case 4: rule = {bits({2, 3, 4, 5, 11}), 0}; break;
    case 5: rule = {bits({2, 3, 4, 11}), bits({5})}; break;
    case 6: rule = {bits({3, 4, 5}), bits({2, 11})}; break;
    default: break;
    }
    displayFlags = ((displayFlags & ~rule.clear) | rule.set) | 2;
}

void Scene1::SetSpectralResolution(uint32_t mode)
{
    const SpectralSampling* s = SpectralSamplingFor(mode);
    // An unknown mode falls back to 2. The four table fields must change together, as
    // SetIlluminant walks the matching table by the wavelength count.
    if (!s) {
        mode = 2;
        s = SpectralSamplingFor(2);
    }
    spectralResolution = mode;
    whiteSums = s->whiteSums;
    matchingTable = s->matching;
    wavelengths = s->wavelengths;
    wavelengthCount = s->count;
    SetIlluminant(GetIlluminant());
}

// Index 0 stands for the white 100, 100, 100. It leaves the old gains in the matrix, where they go
// unused because adaptationTransform then answers the identity.
void Scene1::SetIlluminant(uint32_t index)
{
    illuminant = index;
    double W[3] = {100, 100, 100};
    if (index != 0) {
        const double* spectrum = IlluminantSpectrum(index, spectralResolution);
        double sums[3] = {0, 0, 0};
        for (int i = 0; i < wavelengthCount; ++i)
            for (int c = 0; c < 3; ++c)
                sums[c] += matchingTable[3 * i + c] * spectrum[i];
        for (int c = 0; c < 3; ++c)
            W[c] = sums[c] / whiteSums[c] * 100;
        for (int k = 0; k < 9; ++k)
            adaptationMatrix[k] = 0;
        // The gains depend on the output mode at the time of this call: Bradford response ratios
        // in mode 2, else a scale for each of the last two channels. A white of (110, 100, 35)
        // gives g = 136 - 50.6 + 3.5 = 88.9 and a middle gain of about 1.125. A zero response
        // keeps the gain 1.
        if (outputMode == 2) {
            const double w[3] = {W[0] / 100, W[1] / 100, W[2] / 100};
            const double ones[3] = {1, 1, 1};
            double c[3], r[3];
            Matrix3Apply(c, BRADFORD, w);
            Matrix3Apply(r, BRADFORD, ones);
            for (int i = 0; i < 3; ++i)
                adaptationMatrix[4 * i] = c[i] != 0 ? r[i] / c[i] : 1;
        } else {
            const double g = 1.36 * W[1] - 0.46 * W[0] + 0.1 * W[2];
            adaptationMatrix[0] = 1;
            adaptationMatrix[4] = g != 0 ? 100 / g : 1;
            adaptationMatrix[8] = W[2] != 0 ? 100 / W[2] : 1;
        }
    }
    const double reference[3] = {100, 100, 100};
    // This destroys the previous transform, so a pointer that GetOutputTransform gave out in
    // output mode 1 must not be kept across this call.
    cat97 = std::make_unique<NLT_CAT97>(W, reference, adaptation, outputMatrix);

    double L[3] = {0, 0, 0};
    if (lighting) {
        if (lighting->LightCount() > 6)
            lighting->GetLight(6).GetXYZ(L[0], L[1], L[2]);
        const double brightness = lighting->GetBrightness();
        for (double& v : L)
            v *= brightness;
    }
    // Keeps the light level handed to the model above zero: without a lighting each component
    // becomes 0.00001 and is passed as 0.001.
    if (L[0] + L[1] + L[2] < 0.00001)
        for (double& v : L)
            v += 0.00001;
    if (appearanceModel)
        appearanceModel->Set(W[0], W[1], W[2], 100, 100, 100, adaptation, W[0], W[1], W[2], L[0] * 100,
                             L[1] * 100, L[2] * 100, 5);
}

void Scene1::adaptationTransform(double A[9]) const
{
    if (illuminant == 0) {
        for (int k = 0; k < 9; ++k)
            A[k] = IDENTITY3[k];
        return;
    }
    const double* into = outputMode != 0 ? BRADFORD : MIX_046;
    const double* back = outputMode != 0 ? BRADFORD_INV() : MIX_046_INV();
    // The factors stand in the order of the steps: into the response space, the gains, and back.
    // The second product writes over its own operand, which Matrix3Multiply has to allow.
    Matrix3Multiply(into, adaptationMatrix, A);
    Matrix3Multiply(A, back, A);
}

double* Scene1::AdaptColour(double out[3], double X, double Y, double Z, int32_t kind)
{
    const double xyz[3] = {X, Y, Z};
    if (kind == 1) {
        cat97->AdaptForward(out, xyz);
        return out;
    }
    double A[9];
    adaptationTransform(A);
    Matrix3Apply(out, A, xyz);
    return out;
}

NonLinTrans3d* Scene1::GetOutputTransform()
{
    if (outputMode == 1) {
        // SetOutputMatrix does not tell the CAT97 transform, so a changed matrix is passed on
        // here.
        if (!MatricesEqual(outputMatrix, cat97->Matrix()))
            cat97->SetDisplayMatrix(outputMatrix);
        return cat97.get();
    }
    if (outputMode != 0 && outputMode != 2)
        return outputTransform.get();
    double A[9], T[9];
    adaptationTransform(A);
    Matrix3Multiply(A, outputMatrix, T);
    // Modes 0 and 2 build a new transform on every call, which ends the life of the one returned
    // before. The answer is null if the allocation fails.
    outputTransform.reset();
    if (transformKind == 0)
        outputTransform.reset(new (std::nothrow) NLT_xx_xx_xx(T));
    else if (transformKind == 1)
        outputTransform.reset(new (std::nothrow) NLT_14_02_02(T));
    else
        outputTransform.reset(new (std::nothrow) NLT_15_02_02(T));
    return outputTransform.get();
}

double* Scene1::ToDisplayColour(double out[3], const NonLinTrans3d* transform, const double xyz[3])
{
    double rgb[3];
    transform->Transform(rgb, xyz);
    // With bit 5 set, a colour above 1 is scaled by its largest component to keep its ratios: (2,
    // 1, 0.5) becomes (1, 0.5, 0.25). Without it the colour turns grey: (0.9, 0.6, 0.3) becomes
    // 0.6 three times.
    if (displayFlags & 32) {
        const double m = std::fmax(rgb[0], std::fmax(rgb[1], rgb[2]));
        if (m > 1)
            for (double& v : rgb)
                v /= m;
    } else {
        const double mean = (rgb[0] + rgb[1] + rgb[2]) / 3;
        rgb[0] = rgb[1] = rgb[2] = mean;
    }
    ApplyOutputCurve(*this, rgb[0], rgb[1], rgb[2], out);
    return out;
}

double* Scene1::XyzToDisplay(double out[3], const double xyz[3])
{
    const NonLinTrans3d* t = GetOutputTransform();
    if (!t) {
        out[0] = out[1] = out[2] = 0;
        return out;
    }
    return ToDisplayColour(out, t, xyz);
}

void Scene1::GetViewPair(double out[2])
{
    // Without a camera there is no eye to place.
    if (!camera)
        return;
    double shift = 0;
    if (camera->stereoMode == 1)
        shift = -0.5 * CameraShift(*camera);
    else if (camera->stereoMode == 2)
        shift = 0.5 * CameraShift(*camera);
    double D = camera->eyeDistance;
    // A perspective pair replaces the camera's distance but not its shift: (10, -0.5) gives 100 /
    // 0.5 = 200. A zero second value gives a distance so large that the projection is nearly
    // parallel.
    if (perspective)
        D = perspective[1] != 0 ? -(perspective[0] * perspective[0]) / perspective[1] : 1000000;
    out[0] = D;
    out[1] = shift;
}

double SrgbEncode(double x)
{
    if (x > 0.0031308)
        return 1.055 * SafePow(x, 0.4166666666666667) - 0.055;
    return 12.92 * x;
}

void ApplyOutputCurve(Scene& scene, double r, double g, double b, double out[3])
{
    const double in[3] = {r, g, b};
    const bool srgb = scene.GetOutputMode() == 1;
    const double gamma = scene.GetGamma();
    // The gamma is used as the exponent itself, not its inverse: 0.5 turns 0.25 into 0.5.
    for (int i = 0; i < 3; ++i)
        out[i] = srgb ? SrgbEncode(in[i]) : SafePow(in[i], gamma);
}

double CameraShift(const Camera& camera)
{
    // Twice the distance times the tangent, rounded to 0.1: a tangent of 0.03 at 101 gives
    // floor(60.6 + 0.5) = 61, thus 6.1.
    return std::floor(std::tan(camera.eyeAngle) * camera.eyeDistance * 20 + 0.5) * 0.1;
}

DEVORU ProjectPoint(const DEVORU& p, const double viewPair[2])
{
    const double D = viewPair[0], s = viewPair[1];
    const double a = D - p.z > 0 ? D / (D - p.z) : 1000;
    // The shift term is zero in the plane z = 0, where a is 1, and stays below |s| / 128 in size
    // however far a moves from 1. With D = 100, z = 20 and s = 2, a is 1.25 and the term is -0.5 /
    // 34, about -0.015.
    const double x = s == 0 ? a * p.x : s * (1 - a) / (128 * std::fabs(1 - a) + 2) + a * p.x;
    return DEVORU{x, a * p.y, p.z};
}

}  // namespace gemrender
