// Fisheye photographs taken straight up at several exposure times turned
// into one HDR spherical panorama: the circle cut out of each photograph,
// remapped to equirectangular by the outside remapper, the results merged
// and saved as an RGBE file, optionally made the host's environment.
#pragma once

#include "radiel/core/ExposureSeries.h"
#include "radiel/qvl/Image.h"

#include <string>
#include <vector>

class IGUI2;
class IHDRData;
class IRadiel;
class IProgressTracker;

class IFisheyeParameters {
public:
    virtual ~IFisheyeParameters() = default;
    virtual int32_t GetRadius() = 0;
    virtual void SetRadius(int32_t radius) = 0;
    virtual int32_t GetCentreX() = 0;
    virtual int32_t GetCentreY() = 0;
    virtual void SetCentre(int32_t x, int32_t y) = 0;
    virtual double GetFieldOfView() = 0;
    virtual void SetFieldOfView(double radians) = 0;
};

namespace radiel {

class FisheyeParameters : public IFisheyeParameters {
public:
    int32_t GetRadius() override { return radius; }
    void SetRadius(int32_t r) override { radius = r; }
    int32_t GetCentreX() override { return centreX; }
    int32_t GetCentreY() override { return centreY; }
    void SetCentre(int32_t x, int32_t y) override
    {
        centreX = x;
        centreY = y;
    }
    double GetFieldOfView() override { return fieldOfView; }
    void SetFieldOfView(double radians) override { fieldOfView = radians; }

    int32_t radius = 0;
    int32_t centreX = 0;
    int32_t centreY = 0;
    double fieldOfView = 0;
};

// The state of one import.
struct FisheyeImport {
    explicit FisheyeImport(IGUI2* g) : gui(g) {}
    IGUI2* gui;
    ImageCollection collection;
    std::vector<double> exposures;
    qvl::SmartPtr<qvl::Image> panorama;
    FisheyeParameters parameters;
    // The private folder of the remapper's files (removed with the import).
    std::string workFolder;
};

// The paths of a multi-selection buffer: one text is a full path, several
// a folder and file names. Empty when the buffer holds no text.
std::vector<std::string> SplitChosenFiles(const char* buffer, size_t size);
bool ChooseFisheyeFiles(IGUI2* gui, std::vector<std::string>& paths);

// Radius half the smaller side, the centre of the picture, a half sphere.
void SetPlainFisheyeDefaults(const qvl::Image& picture, IFisheyeParameters& parameters);
// The circle of an equisolid-angle lens from the picture's EXIF block (or
// 5 mm on a 23.6 mm sensor); a radius that is not a finite non-negative
// int keeps the one set before.
void SetFisheyeDefaults(const qvl::Image& picture, IFisheyeParameters& parameters);
// Sensor width in millimetres of a camera model of the table; 0 for others.
double CameraSensorWidth(const char* model);

// The square around the circle in source's layout; outside the circle or
// the source all bytes 0. False when the target cannot be made.
bool CutFisheyeCircle(IFisheyeParameters& parameters, const qvl::Image& source, qvl::Image& target);

// The remapper's two-line script for a cut-out of width x height.
std::string RemapScript(int32_t width, int32_t height, int32_t degrees, const std::string& inputName);
// The remapper in the program folder's panotools, else nona on PATH; the
// former when neither is there.
std::string FindRemapper();
bool RemapToPanorama(const qvl::Image& cutout, qvl::Image& target, IFisheyeParameters& parameters, IGUI2* gui,
                     const std::string& workFolder);
bool ConvertAndCompose(FisheyeImport& import, IProgressTracker* progress);
bool LoadPanoramaIntoHost(const std::string& path, IHDRData* data, IRadiel* facade, IFisheyeParameters* parameters);

// 0 when the panorama was made and saved (and loaded when asked), else 2.
int32_t ImportFisheyePanorama(IRadiel* facade, IHDRData* data);

}  // namespace radiel
