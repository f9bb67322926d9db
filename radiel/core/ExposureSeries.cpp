/*
 * Turns a set of differently exposed photographs into one float HDR image in two separate steps.
 * LoadExposureSeries reads the files, settles an exposure for each, sorts them and fills a
 * collection with a parallel list of exposures. ComposeHDR takes pictures and exposures in that
 * ascending order, merges them and uses ScaleToReference to bring the result to the brightness of
 * the middle picture. Failures end a step early with false, before its results are handed over.
 */
#include "radiel/core/ExposureSeries.h"

#include "radiel/core/Events.h"
#include "radiel/core/Gui.h"
#include "radiel/core/Textures.h"
#include "radiel/effects/ExposureMerge.h"
#include "radiel/qvl/ImageFiles.h"
#include "radiel/qvl/Runtime.h"

#include <memory>

namespace radiel {

const char* ImageCollection::GetName(int32_t index)
{
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)].c_str() : nullptr;
}

qvl::Image* ImageCollection::GetImage(int32_t index)
{
    return index >= 0 && size_t(index) < images.size() ? images[size_t(index)].get() : nullptr;
}

void ImageCollection::Add(const qvl::Image& image, const std::string& path)
{
    // Both lists grow together, so one index names a picture and its path; GetCount relies on
    // this, as it looks at names only.
    images.emplace_back(new qvl::SimpleImage(image));
    names.push_back(path);
}

std::string FileNameOf(std::string path)
{
    // Edits the string in place, which is why path is taken by value.
    qvl::NormalizeSlashes(path);
    return qvl::GetFileNamePart(path);
}

namespace {

// One loaded picture during sorting. An exposure of 0 means not yet known. The picture is held by
// count, so moving or swapping shots copies no pixels.
struct Shot {
    qvl::SmartPtr<qvl::Image> image;
    double exposure = 0;
    std::string path;
};

void report(IProgressTracker* progress, double fraction, const std::string& text)
{
    if (progress)
        progress->SetProgress(fraction, text.c_str());
}

}  // namespace

bool LoadExposureSeries(const std::vector<std::string>& paths, IGUI2* gui, ImageCollection& collection,
                        std::vector<double>& exposures, IProgressTracker* progress)
{
    if (!gui)
        gui = CDummyGUI::Instance();
    std::vector<Shot> series;
    qvl::SimpleImageLoader loader;
    const size_t n = paths.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& path = paths[i];
        // With four paths the fractions are 0, 0.25, 0.5 and 0.75. An empty list skips the loop,
        // so n = 0 is never divided by, and the function succeeds with no pictures.
        report(progress, double(i) / double(n), "Loading " + FileNameOf(path));
        Shot shot;
        shot.path = path;
        shot.image = new qvl::SimpleImage();
        if (!loader.Load(path, *shot.image.get(), qvl::Jpeg, qvl::kReadExif)) {
            gui->ShowError("Can't load image from %s", path.c_str());
            return false;
        }
        // The first picture sets the size for the rest, because the merge works on one common
        // width and height.
        if (!series.empty() && (shot.image->width != series[0].image->width ||
                                shot.image->height != series[0].image->height)) {
            gui->ShowError("All images must be the same size. First image with wrong size is %s", path.c_str());
            return false;
        }
        // Without valid EXIF data or a positive time the exposure stays 0, and the shot is asked
        // for below.
        const qvl::ExifInformation* exif = shot.image->GetExif();
        if (exif && exif->IsValid() && exif->GetInfo().exposureTime > 0)
            shot.exposure = exif->GetInfo().exposureTime;
        series.push_back(std::move(shot));
    }

    std::vector<size_t> unknown;
    for (size_t i = 0; i < series.size(); ++i)
        if (!(series[i].exposure > 0))
            unknown.push_back(i);
    // Exactly 100 unknown exposures are still asked for; 101 are refused.
    if (unknown.size() > kMaxAskedExposures) {
        gui->ShowError(
            "More than 100 images without exposure. Please, use images with exposure time set in EXIF block.");
        return false;
    }
    if (!unknown.empty()) {
        std::string names;
        for (size_t i : unknown) {
            names += series[i].path;
            // Each path ends in a zero byte and one more closes the list: "a.jpg" and "b.jpg" give
            // 6 + 6 + 1 = 13 bytes. The size passed on counts these zeros.
            names += '\0';
        }
        names += '\0';
        // One slot per unknown shot, in the order of the names; a slot the GUI leaves alone counts
        // as 1 second.
        std::vector<double> asked(unknown.size(), 1.0);
        // Progress is closed while the user is asked and reopened only after an answer.
        if (progress)
            progress->End();
        if (!gui->AskExposures(names.data(), int32_t(names.size()), asked.data()))
            return false;
        if (progress)
            progress->Begin();
        for (size_t k = 0; k < unknown.size(); ++k)
            series[unknown[k]].exposure = asked[k];
    }

    // Stable insertion sort: a shot passes its neighbour only when strictly shorter.
    for (size_t i = 1; i < series.size(); ++i)
        for (size_t j = i; j > 0 && series[j].exposure < series[j - 1].exposure; --j)
            std::swap(series[j], series[j - 1]);

    // The outputs are touched only from here on, so a failed load leaves them as they were.
    // Exposures are replaced but pictures are appended: the indices match only if the collection
    // came in empty.
    exposures.clear();
    for (const Shot& shot : series) {
        collection.Add(*shot.image.get(), shot.path);
        exposures.push_back(shot.exposure);
    }
    return true;
}

void ScaleToReference(qvl::Image& hdr, const qvl::Image& reference)
{
    if (!hdr.IsValid() || hdr.type != qvl::Float || qvl::GetChannelCount(hdr.format) != 3)
        return;
    // The loop below reads 8-bit samples, so any other type is first converted into a local copy;
    // the reference itself is not changed.
    const qvl::Image* bytes = &reference;
    qvl::SimpleImage converted;
    if (reference.type != qvl::UInt8) {
        if (!ConvertSampleType(reference, converted, qvl::UInt8))
            return;
        bytes = &converted;
    }
    if (!bytes->IsValid() || qvl::GetChannelCount(bytes->format) != 3 || bytes->width != hdr.width ||
        bytes->height != hdr.height)
        return;
    // The merge holds RGB; a BGR reference has its outer channels swapped.
    const bool swap = (bytes->format == qvl::BGR) != (hdr.format == qvl::BGR);
    double sum = 0;
    int64_t count = 0;
    const int32_t samples = 3 * hdr.width;
    for (int32_t y = 0; y < hdr.height; ++y) {
        const auto* h = reinterpret_cast<const float*>(hdr.Row(y));
        const uint8_t* l = bytes->Row(y);
        for (int32_t i = 0; i < samples; ++i) {
            // A zero sample has no ratio and would divide by zero.
            if (h[i] == 0)
                continue;
            const int32_t c = i % 3;
            // With swapped channels, samples 3, 4, 5 of a row read reference samples 5, 4, 3: the
            // pixel stays the same and the middle channel keeps its place.
            const int32_t j = swap ? i - c + (2 - c) : i;
            sum += (l[j] / 255.0) / h[i];
            ++count;
        }
    }
    // An entirely black merge gives no ratio to average and stays unscaled.
    if (count == 0)
        return;
    // For example, l = 51 (0.2) over h = 0.1 gives 2; with a second ratio of 4 the factor is 3,
    // and dividing both ratios by it makes their mean 1.
    const float factor = float(sum / double(count));
    for (int32_t y = 0; y < hdr.height; ++y) {
        auto* h = reinterpret_cast<float*>(hdr.Row(y));
        for (int32_t i = 0; i < samples; ++i)
            h[i] *= factor;
    }
}

bool ComposeHDR(IProgressTracker* progress, qvl::Image& output, const std::vector<const qvl::Image*>& images,
                const std::vector<double>& exposures)
{
    report(progress, 0, "Composing HDR image out of JPEG images");
    if (images.empty() || !images[0] || exposures.size() != images.size())
        return false;
    const int32_t width = images[0]->width;
    const int32_t height = images[0]->height;
    qvl::SimpleImage hdr;
    hdr.Create(width, height, qvl::RGB, qvl::Float, qvl::BottomUp, 2.2);
    if (!hdr.IsValid())
        return false;
    {
        // The engine lives only in this block, so it is destroyed before the scaling starts.
        auto engine = std::make_unique<ExposureMergeEngine>();
        engine->Prepare(width, height);
        if (!engine->Merge(exposures, images, hdr))
            return false;
    }
    report(progress, 0.5, "Scaling the HDR image");
    // Three pictures give index 1, four give index 2, the longer exposed of the two in the middle.
    ScaleToReference(hdr, *images[exposures.size() / 2]);
    // The result is built in a local image, so a failed merge does not touch output.
    return output.Assign(hdr);
}

}  // namespace radiel
