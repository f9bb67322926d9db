// The base of the HDR renderers: the attached scene data, the off-screen
// render targets, the colour program that turns the HDR image into display
// colours (with constants generated from the host's colour matrices), the
// subscription to option events, and the 3 x 3 matrix helpers.
#pragma once

#include "radiel/core/Events.h"
#include "radiel/effects/Paper.h"
#include "radiel/effects/Streak.h"
#include "radiel/renderer/RenderTargets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IHDRData;
class IEnvironment;
class CObserverImage;

namespace radiel {

class CShaderProgram;
class ShaderPass;

// 3 x 3 matrices: nine doubles row by row.
// Writes the inverse; a singular source (a zero row or a zero pivot)
// leaves the destination and answers false.
bool InvertMatrix3(const double* source, double* destination);
double* TransposeMatrix3(const double* source, double* destination);
bool EqualMatrix3(const double* a, const double* b);
// destination = b x a; the destination may be either operand.
double* MultiplyMatrix3(const double* a, double* destination, const double* b);

// The colour program's constant lines for the pair and the axes, values in
// six significant digits.
std::string ColourProgramPrefix(const double* ltr, const double* iltr, const float axes[3][3]);

// Environments this process's renderers have prepared (their cube maps
// made): a tag names one object, so a later object at the same address is
// not taken for it.
bool IsMarkedEnvironment(IEnvironment* environment);
void MarkEnvironment(IEnvironment* environment);

class CHDRRenderer {
public:
    CHDRRenderer();
    virtual ~CHDRRenderer();
    CHDRRenderer(const CHDRRenderer&) = delete;
    CHDRRenderer& operator=(const CHDRRenderer&) = delete;

    // Rebuilds the colour program when forced or when the illumination
    // source's colour matrices changed; nothing without an environment or
    // an illumination source. Runs in the current context.
    void RebuildColourProgram(bool force);

    // Registers the pass programs 1 to 16 (current context).
    void RegisterPassPrograms();
    // The full chain over target 0: 0, 2 when the streak image could not be
    // made, or 3 after an OpenGL error (stored in errorState). The image
    // ends in the current target.
    int RunPostProcessing();
    // The colour program alone, target 0 to target 1.
    int RunToneMapOnly();

    // Attaches the options subscription to object's events of mask; false
    // (holding nothing) when the object has no event container.
    template <class Source>
    bool SubscribeToOptions(Source* object, int32_t mask)
    {
        return optionsSubscription.Attach(object, mask, this, &CHDRRenderer::onOptionsEvent);
    }

    static const double fixedColourMatrix[9];
    static const double fixedInverseColourMatrix[9];

    IHDRData* data = nullptr;
    RenderTargetSet targets;
    bool vendorNeedsAltCombine = true;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t panoramaTexture = -1;
    qvl::SmartPtr<Paper> paper;
    bool targetsCreated = false;
    bool programsBuilt = false;
    const void* lastEnvironment = nullptr;
    const void* lastObserverImage = nullptr;
    bool postProcessPending = false;
    // 0 usable; 1 never prepared; else the frame's first failure.
    int32_t errorState = 1;
    double externalGamma = 0.0;
    double colourMatrix[9];
    double inverseColourMatrix[9];
    float colourAxes[3][3];
    std::shared_ptr<CShaderProgram> colourProgram;
    uint32_t colourProgramFlags = 0;
    uint32_t colourProgramFlagsForced = 0;
    // 1 panorama, 2 observer, 4 paper, 8 finite panorama sphere.
    uint32_t featureFlags = 0;
    uint32_t featureFlagsForced = 0;
    EventSubscription<CHDRRenderer> optionsSubscription;
    qvl::SmartPtr<SimpleStreak> streak;

    IEnvironment* Environment() const;
    CObserverImage* Observer() const;

    // Runs a preparation; an exception raised by the host's objects fails
    // it with 2 (in errorState) and closes the bracket.
    int PrepareGuarded(const std::function<int()>& prepare);
    // Command (0): the frame's bracket begun and the context checked; the
    // stored failure instead when there is one. 0 or the code.
    int BeginFrame();
    // The common start of a preparation: 1 while a frame is open; the
    // targets' index 0, post-processing pending and errorState cleared; 2
    // (in errorState) without an environment, after a message box the
    // first time in a row and the log afterwards. Else 0.
    int StartPreparation();
    // The targets resized, or made when there are none, then the bracket
    // begun: 0, or the set's code (in errorState).
    int OpenTargets(int width, int height, float scale, int count, bool baseDepth);
    // The environment's cube map: made for an environment no renderer has
    // prepared (marking it), updated when invalid; its texture taken.
    void PrepareCubeMap(IEnvironment* environment);
    // The observer's photograph made again when it is another or changed.
    void RefreshObserverTexture();

    // Makes the set's context (and hands it to the extension data when
    // that holds none) and count targets of the size, with the base depth
    // buffer when asked; 0 or the set's code.
    int CreateTargets(int width, int height, float scale, int count, bool baseDepth);
    // Gives the extension data this set's context when it holds none.
    void ShareContext();
    // The largest square side a half-float RGBA texture may have here (the
    // current context).
    int LargestTextureSide() const;
    // GetMaximumImageSize of the renderers: count targets made (at scale)
    // when there are none; the side, divided by scale per image. 0; 1 while
    // a frame is open; the set's code when no targets can be made.
    int MaximumImageSize(uint32_t* width, uint32_t* height, bool perImage, float scale, int count, bool baseDepth);
    // The finished picture into buffer (when copy): the frame's
    // post-processing once, then the read-back. 0; 1 while a frame is open;
    // else the failure.
    int ReadBack(uint8_t* buffer, bool copy);
    // What ReadBack runs once per frame (the colour program alone unless a
    // renderer runs more), and what it does to the bytes.
    virtual int PostProcessFrame() { return RunToneMapOnly(); }
    virtual void FinishReadImage(uint8_t*) {}

protected:
    // The environment message was shown since the last preparation that
    // succeeded.
    bool environmentMessageShown = false;

    // Makes the streak object when there is none and sets it up from the
    // scene's streak options (run once, in the targets' context).
    void SetUpStreak();

    // The colour pass: HDRImage from input, to output.
    ShaderPass* tonePass(int input, int output) const;

private:
    int32_t onOptionsEvent(IEventsContainer*, int32_t, void*) { return 0; }
    // The streaks' status check: 0, or 2 after a failed generation (the
    // box once per run of failures, then the log).
    int checkStreak();
    bool streakFailureShown_ = false;
};

}  // namespace radiel
