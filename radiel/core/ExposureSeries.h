// A series of photographs of one scene at different exposure times: loaded
// with their exposures (from the EXIF block, else asked of the user), put
// in exposure order, and composed into one scaled float HDR image.
#pragma once

#include "radiel/qvl/Image.h"

#include <string>
#include <vector>

class IGUI2;
class IProgressTracker;

class IImageCollection {
public:
    virtual ~IImageCollection() = default;
    virtual int32_t GetCount() = 0;
    // Null for an index outside the collection.
    virtual const char* GetName(int32_t index) = 0;
    virtual qvl::Image* GetImage(int32_t index) = 0;
};

namespace radiel {

class ImageCollection : public IImageCollection {
public:
    int32_t GetCount() override { return int32_t(names.size()); }
    const char* GetName(int32_t index) override;
    qvl::Image* GetImage(int32_t index) override;
    // Keeps a copy of the picture (pixels, layout, EXIF) with its path.
    void Add(const qvl::Image& image, const std::string& path);

    std::vector<std::string> names;
    std::vector<qvl::SmartPtr<qvl::Image>> images;
};

// The file name of a path (after the last separator of either kind).
std::string FileNameOf(std::string path);

// Pictures with more exposures than this missing are refused.
constexpr size_t kMaxAskedExposures = 100;

// Loads paths as JPEG with EXIF, completes missing exposures through gui,
// sorts by exposure (stable) and fills collection and exposures (seconds).
// Every failure but the user's refusal is shown through gui.
bool LoadExposureSeries(const std::vector<std::string>& paths, IGUI2* gui, ImageCollection& collection,
                        std::vector<double>& exposures, IProgressTracker* progress);

// Merges images (ascending exposures) into a bottom-up float RGB output,
// scaled so that the middle image's samples over the HDR samples average 1.
bool ComposeHDR(IProgressTracker* progress, qvl::Image& output, const std::vector<const qvl::Image*>& images,
                const std::vector<double>& exposures);

// Multiplies hdr (float RGB) so that the mean of (l / 255) / h over its
// samples h != 0 is 1, l the sample of reference at the same stored place.
void ScaleToReference(qvl::Image& hdr, const qvl::Image& reference);

}  // namespace radiel
