/*
 * Takes a frame from preparation to read-back over a set of off-screen render targets.
 * Post-processing starts from the scene in target 0 and passes it between targets 1 and 2, where
 * the colour program, built with constants from the illumination source's matrices, turns it into
 * display colours. ReadBack runs these passes once per preparation and then copies the pixels out.
 * A failure stays in errorState, and BeginFrame and ReadBack answer with it until StartPreparation
 * clears it. The GL work lies between Activate and Deactivate, and preparations and read-backs
 * refuse to start while such a bracket is open.
 */
#include "radiel/renderer/HDRRenderer.h"

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/IOptions.h"
#include "radiel/ObserverImage.h"
#include "radiel/core/GpuProbe.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/renderer/Pipeline.h"
#include "radiel/renderer/Report.h"
#include "radiel/renderer/ShaderProgram.h"

#include <GL/glew.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <cmath>
#include <exception>
#include <string>
#include <locale>
#include <sstream>
#include <utility>

namespace radiel {

namespace {

const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

}  // namespace

// Gauss elimination on the source with the identity beside it: forward to a triangle, then
// backwards, after which the right half is the inverse. The work happens in a copy and the
// destination is written last, so both pointers may name the same matrix.
bool InvertMatrix3(const double* source, double* destination)
{
    double m[3][6];
    double scale[3];
    for (int r = 0; r < 3; ++r) {
        scale[r] = 0;
        for (int c = 0; c < 3; ++c) {
            m[r][c] = source[3 * r + c];
            m[r][c + 3] = r == c ? 1 : 0;
            scale[r] = std::max(scale[r], std::fabs(m[r][c]));
        }
        if (scale[r] == 0)
            return false;
    }
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        double best = std::fabs(m[col][col]) / scale[col];
        // Pivots are judged relative to the largest entry of their row. In the first column a row
        // (1, 100, 0) counts as 0.01 and a row (0.5, 0.5, 0) as 1, so the second is chosen
        // although its entry is smaller.
        for (int r = col + 1; r < 3; ++r) {
            const double v = std::fabs(m[r][col]) / scale[r];
            if (v > best) {
                best = v;
                pivot = r;
            }
        }
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            // The scales move with their rows; otherwise the next column would judge a row by
            // another row's scale.
            std::swap(scale[pivot], scale[col]);
        }
        // Every pivot is tested: a zero one before the last column would
        // divide by zero.
        if (m[col][col] == 0)
            return false;
        for (int r = col + 1; r < 3; ++r) {
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 6; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    // The last row is finished first, so each row below already has a pivot of 1 and f times it
    // clears that column. For fixedColourMatrix the right half of row 2 becomes (0, 0, 0.5), row 1
    // adds three times that and gives (0, 1, 1.5), and row 0 ends as (0.667, 0, -0.5).
    for (int r = 2; r >= 0; --r) {
        for (int below = r + 1; below < 3; ++below) {
            const double f = m[r][below];
            for (int c = 0; c < 6; ++c)
                m[r][c] -= f * m[below][c];
        }
        const double p = m[r][r];
        for (int c = 0; c < 6; ++c)
            m[r][c] /= p;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            destination[3 * r + c] = m[r][c + 3];
    return true;
}

double* TransposeMatrix3(const double* source, double* destination)
{
    double t[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[3 * c + r] = source[3 * r + c];
    std::copy(t, t + 9, destination);
    return destination;
}

bool EqualMatrix3(const double* a, const double* b) { return std::equal(a, a + 9, b); }

double* MultiplyMatrix3(const double* a, double* destination, const double* b)
{
    double p[9];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            double sum = 0;
            for (int j = 0; j < 3; ++j)
                sum += b[3 * i + j] * a[3 * j + k];
            p[3 * i + k] = sum;
        }
    std::copy(p, p + 9, destination);
    return destination;
}

std::string ColourProgramPrefix(const double* ltr, const double* iltr, const float axes[3][3])
{
    std::ostringstream out;
    // A global locale with a decimal comma would write 0.5 as 0,5 and so give vec3 an extra
    // argument.
    out.imbue(std::locale::classic());
    auto line = [&](const char* name, auto x, auto y, auto z) {
        out << "const vec3 " << name << " = vec3(" << x << "," << y << "," << z << ");\n";
    };
    const char* const names[] = {"ltr_a", "ltr_b", "ltr_c", "iltr_a", "iltr_b", "iltr_c"};
    for (int r = 0; r < 3; ++r)
        line(names[r], ltr[3 * r], ltr[3 * r + 1], ltr[3 * r + 2]);
    for (int r = 0; r < 3; ++r)
        line(names[3 + r], iltr[3 * r], iltr[3 * r + 1], iltr[3 * r + 2]);
    const char* const axisNames[] = {"vx", "vy", "vz"};
    for (int a = 0; a < 3; ++a)
        line(axisNames[a], axes[a][0], axes[a][1], axes[a][2]);
    return out.str();
}

// The second matrix is the inverse of this one, so the two must change together: row (1.5, 0, 1.5)
// here times column (-0.5, 1.5, 0.5) there gives -0.75 + 0 + 0.75 = 0.
const double CHDRRenderer::fixedColourMatrix[9] = {1.5, 0, 1.5, 0, 1, -3, 0, 0, 2};
const double CHDRRenderer::fixedInverseColourMatrix[9] = {0.6666666666666666, 0, -0.5, 0, 1, 1.5, 0, 0, 0.5};

CHDRRenderer::CHDRRenderer()
{
    const uint32_t vendor = GraphicsVendorId();
    vendorNeedsAltCombine = vendor != 0x10DE && vendor != 0x12D2 && vendor != 0x1AB8;
    std::copy(kIdentity, kIdentity + 9, colourMatrix);
    std::copy(kIdentity, kIdentity + 9, inverseColourMatrix);
    // Until a pair gives finite axes: the unit axes.
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c)
            colourAxes[a][c] = a == c ? 1.0f : 0.0f;
}

CHDRRenderer::~CHDRRenderer()
{
    // Detached first, so that no option event can call into an object that is being taken apart.
    optionsSubscription.Detach();
    if (colourProgram || (streak && targets.GetContext())) {
        targets.BeginUse();
        if (colourProgram)
            colourProgram->Release();
        if (streak)
            streak->ReleaseTextures();
        targets.EndUse();
    }
    streak = nullptr;
}

void CHDRRenderer::RebuildColourProgram(bool force)
{
    IEnvironment* environment = data ? data->GetEnvironment() : nullptr;
    IIlluminationSource* source = environment ? environment->GetIlluminationSource() : nullptr;
    if (!source)
        return;
    // The gamma is read before the early return below, because it reaches the shader as a uniform
    // in tonePass: a new gamma takes effect without a new build.
    source->GetGamma(externalGamma);
    // A source without a colour model writes nothing: the cached pair
    // stands.
    double ltr[9];
    double iltr[9];
    std::copy(colourMatrix, colourMatrix + 9, ltr);
    std::copy(inverseColourMatrix, inverseColourMatrix + 9, iltr);
    source->GetColourMatrices(ltr, iltr);
    if (!force && colourProgram && EqualMatrix3(ltr, colourMatrix) && EqualMatrix3(iltr, inverseColourMatrix))
        return;
    std::copy(ltr, ltr + 9, colourMatrix);
    std::copy(iltr, iltr + 9, inverseColourMatrix);

    double product[9];
    double transposed[9];
    // The product is fixedColourMatrix times the transposed ltr, and the axes are the scaled rows
    // of its inverse. With an identity ltr the inverse begins with (0.667, 0, -0.5), whose middle
    // value is zero, so that pair gives no axes and the stored ones remain.
    MultiplyMatrix3(TransposeMatrix3(ltr, transposed), product, fixedColourMatrix);
    double A[9];
    bool usable = InvertMatrix3(product, A);
    float axes[3][3];
    for (int r = 0; usable && r < 3; ++r) {
        // Each row is scaled until its middle value is 1, so (2, 4, 6) becomes (0.5, 1, 1.5). A
        // zero divisor fails the test below and ends the loop with later rows unset, which is why
        // the axes are copied only when all three rows passed.
        const double divisor = A[3 * r + 1];
        axes[r][0] = float(A[3 * r] / divisor);
        axes[r][1] = 1.0f;
        axes[r][2] = float(A[3 * r + 2] / divisor);
        usable = divisor != 0 && std::isfinite(axes[r][0]) && std::isfinite(axes[r][2]);
    }
    if (usable)
        std::copy(&axes[0][0], &axes[0][0] + 9, &colourAxes[0][0]);
    else
        Report("the colour matrices give no colour axes; the previous ones are kept");

    if (!colourProgram)
        colourProgram = std::make_shared<CShaderProgram>();
    colourProgram->Release();
    const std::string prefix = ColourProgramPrefix(colourMatrix, inverseColourMatrix, colourAxes);
    colourProgram->Build(1, 28, colourProgramFlags, 0, nullptr, prefix.c_str());
}

// RunPostProcessing finds its programs by these keys: 1 to 3 for bloom, 12, 13 and 15 for
// combining, 14 for antialiasing and 16 for adding the streaks. A key changed here must change
// there too.
void CHDRRenderer::RegisterPassPrograms()
{
    targets.RegisterProgram(1, 1, 17);
    for (int key = 2; key <= 11; ++key)
        targets.RegisterProgram(key, 1, unsigned(key + 5));
    targets.RegisterProgram(12, 4, 3);
    targets.RegisterProgram(13, 4, 2);
    targets.RegisterProgram(14, 30, 29);
    targets.RegisterProgram(15, 6, 5);
    targets.RegisterProgram(16, 32, 31);
}

namespace {

ShaderPass* makePass(std::shared_ptr<CShaderProgram> program, std::initializer_list<std::pair<int, const char*>> inputs,
                     int output, int flags = 0)
{
    auto* pass = new ShaderPass;
    pass->program = std::move(program);
    for (const auto& [index, name] : inputs)
        pass->inputs[index] = name;
    pass->outputTarget = output;
    pass->flags = flags;
    return pass;
}

double exposureOf(IHDRData* data)
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    IRenderingOptions5* options = ex ? ex->GetRenderingOptions() : nullptr;
    return options ? options->GetExposureMultiplier() : 1.0;
}

}  // namespace

// Exposure and gamma are read when the pass is made, so a pass serves the frame it is built for.
// The program is taken as it stands, so RebuildColourProgram must have run before. With the lowest
// flag bit set, no gamma is supplied.
ShaderPass* CHDRRenderer::tonePass(int input, int output) const
{
    ShaderPass* tone = makePass(colourProgram, {{input, "HDRImage"}}, output);
    tone->AddUniform("NormPower", exposureOf(data));
    if (!(colourProgramFlags & 1))
        tone->AddUniform("fExtGamma", externalGamma);
    return tone;
}

void CHDRRenderer::SetUpStreak()
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    IRenderingOptions5* options = ex ? ex->GetRenderingOptions() : nullptr;
    if (!streak)
        streak = new SimpleStreak;
    streak->Init(ex ? ex->GetStreakOptions() : nullptr, options && options->GetIsStarsOn());
}

int CHDRRenderer::checkStreak()
{
    if (streak->Generate() >= 0) {
        streakFailureShown_ = false;
        return 0;
    }
    static const char kText[] = "The program failed to process streak files";
    // While generation keeps failing frame after frame: the box once, then
    // the log.
    if (!streakFailureShown_)
        ShowMessageBox("Streak Generator Error", kText);
    else
        Report(kText);
    streakFailureShown_ = true;
    return 2;
}

int CHDRRenderer::RunPostProcessing()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const double scale = targets.GetScale();
    const double exposure = exposureOf(data);
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    IRenderingOptions5* options = ex ? ex->GetRenderingOptions() : nullptr;
    const bool bloom = options && options->GetIsBloomOn();
    const int quality = options ? options->GetAntialiasingQuality() : 1;
    const bool postAA = options && options->GetIsAntialiasingOn() && (quality == 0 || quality == 2);
    const int starsQuality = options ? options->GetStarsQuality() : 2;
    const bool stars = options && options->GetIsStarsOn() && (starsQuality == 0 || starsQuality == 1) && streak;

    // The work is split into separate chains because source may run twice: at the start, and again
    // after the streaks have changed target 0.
    qvl::SmartPtr<Pipeline> source(new Pipeline);
    qvl::SmartPtr<Pipeline> image(new Pipeline);
    qvl::SmartPtr<Pipeline> streaks(new Pipeline);
    if (bloom) {
        ShaderPass* bright = makePass(targets.GetProgram(1), {{0, "RenderedImage"}}, 1, ShaderPass::kScaledSource);
        bright->AddUniform("NormPower", exposure);
        source->AddStage(bright);
        image->AddStage(makePass(targets.GetProgram(2), {{1, "ImageWithAlphaMask"}}, 2));
        image->AddStage(makePass(targets.GetProgram(3), {{2, "ImageBlurredHor"}}, 1));
        // With the vendor flag set, a scale of 2 takes key 15; a scale of 1 takes key 12 whatever
        // the vendor.
        const int key = vendorNeedsAltCombine && scale > 1 ? 15 : 12;
        ShaderPass* combine = makePass(targets.GetProgram(key), {{0, "RenderedImage"}, {1, "BlurredImage"}}, 2);
        combine->AddUniform("Scaling", scale);
        image->AddStage(combine);
    } else {
        // Without bloom the image still goes through target 1 into target 2, so the colour pass
        // below finds its input in the same place either way.
        source->AddStage(makePass(nullptr, {{0, "RenderedImage"}}, 1, ShaderPass::kScaledSource));
        ShaderPass* combine = makePass(targets.GetProgram(13), {{0, "RenderedImage"}, {1, "BlurredImage"}}, 2);
        combine->AddUniform("Scaling", scale);
        image->AddStage(combine);
    }
    image->AddStage(tonePass(2, 1));
    if (postAA)
        image->AddStage(makePass(targets.GetProgram(14), {{1, "AAImage"}}, 2));
    ShaderPass* add = makePass(targets.GetProgram(16), {{1, "RenderedImage"}}, 0, ShaderPass::kAccumulate);
    add->AddUniform("ssAACoefficient", scale);
    streaks->AddStage(add);

    auto run = [this](const Pipeline& chain) {
        const int code = targets.RunPipeline(chain);
        if (code != 0)
            errorState = code;
        return code;
    };
    targets.BindTarget(2);
    if (const int code = run(*source.get()))
        return code;
    targets.BindTarget(1);
    if (stars) {
        // A frame whose streaks failed is unfinished: the code is kept
        // until the next successful preparation, so a second read-back of
        // the frame fails as well.
        if (const int code = checkStreak()) {
            errorState = code;
            return code;
        }
        // The streaks drawn in target 1 are accumulated onto target 0. Target 1 then no longer
        // holds what the image chain expects, so source makes it again from the changed target 0.
        streak->Draw(&targets, float(exposure));
        if (const int code = run(*streaks.get()))
            return code;
        targets.BindTarget(2);
        if (const int code = run(*source.get()))
            return code;
    }
    return run(*image.get());
}

namespace {

std::mutex markLock;
std::map<int32_t, const void*> marks;
int32_t lastMark = 0;

}  // namespace

// Tag and address must both match: an address can be reused by a later object, and a tag alone
// does not prove which object carries it. Tags start at 1, so an environment whose tag is still 0
// is not found.
bool IsMarkedEnvironment(IEnvironment* environment)
{
    std::lock_guard<std::mutex> lock(markLock);
    const auto found = marks.find(environment->GetUserTag());
    return found != marks.end() && found->second == environment;
}

void MarkEnvironment(IEnvironment* environment)
{
    std::lock_guard<std::mutex> lock(markLock);
    const int32_t tag = ++lastMark;
    marks[tag] = environment;
    environment->SetUserTag(tag);
}

IEnvironment* CHDRRenderer::Environment() const { return data ? data->GetEnvironment() : nullptr; }

CObserverImage* CHDRRenderer::Observer() const
{
    return data ? dynamic_cast<CObserverImage*>(data->GetObserverImage()) : nullptr;
}

// Only exceptions derived from std::exception are caught. An open bracket has to be closed here,
// because StartPreparation and ReadBack answer 1 while one is open.
int CHDRRenderer::PrepareGuarded(const std::function<int()>& prepare)
{
    try {
        return prepare();
    } catch (const std::exception& e) {
        Report(std::string("preparing the frame failed: ") + e.what());
        errorState = 2;
        if (targets.IsActive())
            targets.Deactivate();
        return 2;
    }
}

int CHDRRenderer::BeginFrame()
{
    if (errorState)
        return errorState;
    targets.Activate();
    const int check = targets.CheckContext(0);
    if (check != 0)
        errorState = check;
    return check;
}

int CHDRRenderer::StartPreparation()
{
    if (targets.IsActive())
        return 1;
    targets.SetCurrentIndex(0);
    targets.SetPendingIndex(0);
    postProcessPending = true;
    errorState = 0;
    if (Environment())
        return 0;
    static const char* const text = "Can't load environment.\nHint: check if panorama file is accessible.";
    if (!environmentMessageShown)
        ShowMessageBox("Error", text);
    else
        Report(text);
    environmentMessageShown = true;
    errorState = 2;
    return 2;
}

// count and baseDepth matter only when the set is first made; a resize passes on just the size and
// the scale. On success the bracket stays open for the caller to close. After a failed creation
// targetsCreated is still false, so the next call creates again.
int CHDRRenderer::OpenTargets(int width, int height, float scale, int count, bool baseDepth)
{
    const int code =
        targetsCreated ? targets.Resize(width, height, scale) : CreateTargets(width, height, scale, count, baseDepth);
    if (code != 0) {
        errorState = code;
        return code;
    }
    targets.Activate();
    // Tested before the flag is set, because CreateTargets has already shared the context of a new
    // set.
    if (targetsCreated)
        ShareContext();
    targetsCreated = true;
    return 0;
}

// Marks are common to the whole process, so a second renderer given the same environment takes the
// existing texture instead of having another made.
void CHDRRenderer::PrepareCubeMap(IEnvironment* environment)
{
    if (IsMarkedEnvironment(environment)) {
        panoramaTexture = environment->GetCubeMapTexture();
        if (environment->IsInvalid())
            environment->UpdateCubeMap();
        return;
    }
    MarkEnvironment(environment);
    environment->CreateCubeMap();
    panoramaTexture = environment->GetCubeMapTexture();
}

void CHDRRenderer::RefreshObserverTexture()
{
    CObserverImage* observer = Observer();
    if (observer && (observer != lastObserverImage || observer->IsChanged())) {
        lastObserverImage = observer;
        observer->DeleteTexture();
        observer->CreateTexture();
        observer->SetChanged(false);
    }
}

void CHDRRenderer::ShareContext()
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    if (ex && !ex->GetSharedContext())
        ex->SetSharedContext(targets.GetContext());
}

// When the extension data holds no context, a first Setup with a count of zero provides one to
// hand over; the second Setup then makes the targets that were asked for.
int CHDRRenderer::CreateTargets(int width, int height, float scale, int count, bool baseDepth)
{
    IHDRExData* ex = data ? data->GetHDRExData() : nullptr;
    if (ex && !ex->GetSharedContext()) {
        const int code = targets.Setup(width, height, false, false, scale, 0, 0, nullptr);
        if (code != 0)
            return code;
        targets.BeginUse();
        ex->SetSharedContext(targets.GetContext());
        targets.EndUse();
    }
    void* shared = ex ? ex->GetSharedContext() : nullptr;
    // When the extension data holds this set's own context, null is passed, so a context is not
    // asked to share with itself.
    return targets.Setup(width, height, false, baseDepth, scale, count, 0,
                         shared == targets.GetContext() ? nullptr : shared);
}

int CHDRRenderer::LargestTextureSide() const
{
    GLint n = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &n);
    n = std::max(n, 0);
    // A device may refuse its own maximum side (the memory it would take):
    // the side is halved until the proxy takes it.
    GLint proxy = 0;
    // A refused size reads back as width 0. If 16384 is refused and 8192 taken, proxy becomes 8192
    // while n is halved once more on leaving the loop, so proxy and not n is the result.
    for (; n > 0 && proxy == 0; n /= 2) {
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA16, n, n, 0, GL_RGBA, GL_FLOAT, nullptr);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &proxy);
    }
    return proxy;
}

int CHDRRenderer::MaximumImageSize(uint32_t* width, uint32_t* height, bool perImage, float scale, int count,
                                   bool baseDepth)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (targets.IsActive())
        return 1;
    targets.SetCurrentIndex(0);
    if (!targetsCreated) {
        // The texture limit can only be queried in a context, so a set of 1 by 1 is made for it;
        // OpenTargets later resizes that set.
        const int code = CreateTargets(1, 1, scale, count, baseDepth);
        if (code != 0)
            return code;
        targetsCreated = true;
    }
    targets.Activate();
    ShareContext();
    const int proxy = LargestTextureSide();
    // A side of 8192 at scale 2 gives 4096 per image, with fractions cut off. The scale must be
    // above zero.
    const uint32_t side = perImage ? uint32_t(float(proxy) / scale) : uint32_t(proxy);
    if (width)
        *width = side;
    if (height)
        *height = side;
    targets.Deactivate();
    return 0;
}

// A stored failure is answered before the test for an open frame. Without copy the post-processing
// still runs but the buffer is not used. Every return after Activate closes the bracket.
int CHDRRenderer::ReadBack(uint8_t* buffer, bool copy)
{
    if (errorState)
        return errorState;
    if (targets.IsActive())
        return 1;
    targets.Activate();
    const int check = targets.CheckContext(0);
    if (check != 0) {
        errorState = check;
        targets.Deactivate();
        return check;
    }
    if (postProcessPending) {
        const int code = PostProcessFrame();
        // Cleared even when the passes failed, so that they do not run a second time over targets
        // they have already changed.
        postProcessPending = false;
        if (code != 0) {
            targets.Deactivate();
            return code;
        }
    }
    if (copy) {
        targets.ReadPixelsBGR(buffer);
        FinishReadImage(buffer);
    }
    targets.Deactivate();
    return 0;
}

int CHDRRenderer::RunToneMapOnly()
{
    Pipeline chain;
    chain.AddStage(tonePass(0, 1));
    const int code = targets.RunPipeline(chain);
    if (code != 0)
        errorState = code;
    return code;
}

}  // namespace radiel
