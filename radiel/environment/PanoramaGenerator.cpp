#include "radiel/environment/PanoramaGenerator.h"

#include "platform/System.h"
#include "radiel/core/GuiLoader.h"
#include "radiel/core/Textures.h"
#include "radiel/qvl/Filters.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace skydomelib {

namespace {

// Whether a W x W/2 float RGBA picture fits in the machine's memory at
// all (a larger one would only be given address space that clearing it
// cannot fill).
bool fitsInMemory(int32_t width)
{
    const int64_t bytes = int64_t(width) * (width / 2) * 16;
    const int64_t memory = platform::physicalMemoryBytes();
    return memory == 0 || bytes <= memory / 2;
}

// A cleared W x W/2 float RGBA picture, or not valid.
void createPanorama(qvl::Image& image, int32_t width)
{
    image.Clear();
    if (!fitsInMemory(width))
        return;
    image.Create(width, width / 2, qvl::RGBA, qvl::Float, qvl::TopDown, 1.0);
    if (!image.IsValid())
        return;
    for (int32_t y = 0; y < image.height; ++y)
        std::memset(image.Row(y), 0, size_t(image.GetRowBytes()));
}

// Adds every channel of source to target (same size).
void addImage(const qvl::Image& source, qvl::Image& target)
{
    if (!source.IsValid() || !target.IsValid() || source.width != target.width || source.height != target.height)
        return;
    for (int32_t y = 0; y < target.height; ++y) {
        const float* in = reinterpret_cast<const float*>(source.Row(y));
        float* out = reinterpret_cast<float*>(target.Row(y));
        for (int64_t i = 0; i < int64_t(target.width) * 4; ++i)
            out[i] += in[i];
    }
}

// The library has no windows: the question is answered Cancel.
bool askRetry(const char* text)
{
    radiel::ShowMessageBox("Error", text);
    return false;
}

qvl::Image* readPanoramaFile(const char* path)
{
    auto* image = new (std::nothrow) qvl::SimpleImage();
    if (!image)
        return nullptr;
    image->AddRef();
    while (!radiel::LoadTextureFile(path, qvl::RGBA, qvl::Float, qvl::TopDown, *image, nullptr, false)) {
        if (!askRetry("Could not read the panorama file.\nIf the file is located on a removable media, please "
                      "reinsert the media and press \"Retry\" button.")) {
            image->Release();
            return nullptr;
        }
    }
    return image;
}

}  // namespace

PanoramaPartGenerator::PanoramaPartGenerator(IPanoramaOptions* options) : options_(options) { options_->AddRef(); }

PanoramaPartGenerator::~PanoramaPartGenerator() { options_->Release(); }

void PanoramaPartGenerator::AddPreview(qvl::Image* target, int32_t width)
{
    if (!target)
        return;
    if (!preview_ || preview_->width != width) {
        preview_ = new (std::nothrow) qvl::SimpleImage();
        if (!preview_)
            return;
        createPanorama(*preview_.get(), width);
        Render(preview_.get(), width);
    }
    addImage(*preview_.get(), *target);
}

bool ExternalPanoramaGenerator::RenderExternalPanorama(qvl::Image& target, int32_t width, int32_t mode)
{
    target.Clear();
    if (!source_ && options_->GetPanoramaPath()) {
        qvl::Image* read = readPanoramaFile(options_->GetPanoramaPath());
        if (!read)
            options_->SetPanoramaPath("");
        source_ = read;
        if (read)
            read->Release();
    }
    if (!source_ || !fitsInMemory(width))
        return false;
    qvl::FilterResize resize(width, width / 2, mode);
    qvl::SimpleImage source(*source_.get());
    if (int64_t(source.width) * source.height < int64_t(width) * (width / 2)) {
        source.ConvertFormat(qvl::RGBA);
        if (source.type != qvl::Float) {
            qvl::SimpleImage asFloat;
            radiel::ConvertSampleType(source, asFloat, qvl::Float);
            source.Assign(asFloat);
        }
        source.EnsureRowOrder(qvl::TopDown);
    }
    target.FilterFrom(source, resize);
    source_ = nullptr;
    if (!target.IsValid())
        return false;
    target.EnsureRowOrder(qvl::TopDown);
    if (target.format != qvl::RGBA && !target.ConvertFormat(qvl::RGBA)) {
        target.Clear();
        return false;
    }
    if (target.type != qvl::Float) {
        qvl::SimpleImage copy(target);
        if (!radiel::ConvertSampleType(copy, target, qvl::Float)) {
            target.Clear();
            return false;
        }
    }
    if (options_->GetApplyGammaCorrection() && target.GetGamma() == 1.0)
        target.SetGamma(2.2);
    target.Linearize();
    const double c = options_->GetIncreaseLightsCoeffs();
    if (std::fabs(c - 1) > 2.220446049250313e-16) {
        const double threshold = options_->GetIncreaseLightThreshold();
        const float cf = float(c);
        for (int32_t y = 0; y < target.height; ++y) {
            float* p = reinterpret_cast<float*>(target.Row(y));
            for (int32_t x = 0; x < target.width; ++x, p += 4)
                if ((p[0] + p[1] + p[2]) / 3 > threshold)
                    for (int i = 0; i < 3; ++i)
                        p[i] *= cf;
        }
    }
    return target.IsValid();
}

void ExternalPanoramaGenerator::AddPreview(qvl::Image* target, int32_t width)
{
    if (!target)
        return;
    if (!preview_ || preview_->width != width) {
        preview_ = new (std::nothrow) qvl::SimpleImage();
        if (!preview_ || !RenderExternalPanorama(*preview_.get(), width, 1)) {
            preview_ = nullptr;
            return;
        }
    }
    target->Assign(*preview_.get());
}

void ExternalPanoramaGenerator::Render(qvl::Image* target, int32_t width)
{
    if (target)
        RenderExternalPanorama(*target, width, 2);
}

void ApplyMultiplier(qvl::Image& image, float m, bool clamp)
{
    if (!image.IsValid() || image.type != qvl::Float || image.format != qvl::RGBA)
        return;
    for (int32_t y = 0; y < image.height; ++y) {
        float* p = reinterpret_cast<float*>(image.Row(y));
        for (int32_t x = 0; x < image.width; ++x, p += 4)
            for (int i = 0; i < 3; ++i) {
                const float v = p[i] * m;
                p[i] = clamp && !(v >= 0.00001f) ? 0.0f : v;
            }
    }
}

void ApplyGrayscaleOption(qvl::Image& image, IPanoramaOptions& options)
{
    if (!options.GetGrayscale() || !image.IsValid())
        return;
    const int32_t format = image.format;
    qvl::FilterGrayscale gray;
    image.Filter(gray);
    image.ConvertFormat(format);
}

PanoramaGenerator::PanoramaGenerator(IPanoramaOptions* options) : options_(options)
{
    options_->AddRef();
    external_ = new (std::nothrow) ExternalPanoramaGenerator(options);
}

PanoramaGenerator::~PanoramaGenerator() { options_->Release(); }

qvl::SmartPtr<qvl::Image> PanoramaGenerator::Generate()
{
    const int32_t w = options_->GetPanoramaWidth();
    qvl::SmartPtr<qvl::Image> image(new (std::nothrow) qvl::SimpleImage());
    IGUI2* gui = radiel::CurrentGUI();
    gui->BeginProgress(0);
    if (image)
        image->Clear();
    if (image && options_->GetExternalHDREnabled() && external_) {
        gui->SetProgress(0, "Preparing external image...");
        external_->Render(image.get(), w);
    }
    if (image && !image->IsValid()) {
        gui->SetProgress(0.05, "Generating panorama image...");
        createPanorama(*image.get(), w);
    }
    if (!image || !image->IsValid()) {
        gui->EndProgress();
        radiel::ShowMessageBox("Error", "Error generating panorama: could not create image (out of memory?)");
        return qvl::SmartPtr<qvl::Image>();
    }
    // The hemisphere, light grid, standard lights and single light parts
    // draw nothing yet.
    gui->SetProgress(0.25, "Generating hemisphere...");
    gui->SetProgress(0.45, "Generating light sources...");
    gui->SetProgress(0.65, "Generating standard lights (this may take a while)...");
    gui->SetProgress(0.9, "Generating single light...");
    gui->SetProgress(0.95, "Post-processing...");
    ApplyGrayscaleOption(*image.get(), *options_);
    ApplyMultiplier(*image.get(), float(options_->GetMultiplyCoeff()), true);
    gui->SetProgress(1, "Done");
    gui->EndProgress();
    return image;
}

qvl::SmartPtr<qvl::Image> PanoramaGenerator::GeneratePreview(int32_t width)
{
    qvl::SmartPtr<qvl::Image> image(new (std::nothrow) qvl::SimpleImage());
    if (image)
        image->Clear();
    if (image && options_->GetExternalHDREnabled() && external_)
        external_->AddPreview(image.get(), width);
    if (image && !image->IsValid())
        createPanorama(*image.get(), width);
    if (!image || !image->IsValid()) {
        radiel::ShowMessageBox("Error", "Error generating panorama preview: could not create image (out of memory?)");
        lastPreview_ = nullptr;
        return qvl::SmartPtr<qvl::Image>();
    }
    ApplyGrayscaleOption(*image.get(), *options_);
    ApplyMultiplier(*image.get(), float(options_->GetMultiplyCoeff()), false);
    lastPreview_ = image;
    return image;
}

}  // namespace skydomelib
