#pragma once
// The record of the pixel ratio calibration: up to five calibrated
// cylinders photographed lying and standing, the ratio of their diameters
// in pixels per cylinder, the combined value the chapter applies to the
// camera pixel size, and the folder its photos are saved to.
//
// The procedure thread and the main thread use it one at a time.

#include "KavemApi.h"
#include "ui/station/TuneRecords.h"

#include <functional>
#include <string>
#include <vector>

class CONTOUR;
class CONTOUR_THRESHOLD;
class PHOTO_IMAGE;
class WIZARD_STEP;

// The marking panel's contour extractor for a photo, its pixel offset
// moved by offset; deleted by the caller. Null without a marking panel.
// The marking code installs the maker at start-up.
typedef CONTOUR_THRESHOLD* (*CONTOUR_EXTRACTOR_MAKER)(double offset);
// Installs the maker (null: none); answers the previous one.
KAVEM_API CONTOUR_EXTRACTOR_MAKER SetContourExtractorMaker(CONTOUR_EXTRACTOR_MAKER maker);

enum : int {
    PIXEL_RATIO_CYLINDERS = 5,
};

struct KAVEM_API CYLINDER_ENTRY {
    bool enabled = true;
    double diameter = 1;  // millimetres
    bool hasRatio = false;
    double ratio = 0;
};

// An image-series page of the chapter: collect moves the page's saved
// photo paths and its contours into the lists, leaving the page without
// them.
struct KAVEM_API STAGE_ENTRY {
    int kind;  // 2: an image-series page
    void (*collect)(std::vector<std::string>& paths, std::vector<CONTOUR*>& contours, WIZARD_STEP* page);
    WIZARD_STEP* page;
};

// A cylinder as the result table counts it: included, its diameter (the
// weight) and its ratio value.
struct KAVEM_API PIXEL_RATIO_ROW {
    bool included;
    double diameter;
    double ratio;
};

// The mean of the included rows' ratios weighted by their diameters:
// false, total untouched, without an included row or when the weights sum
// to no more than 1e-6 in size.
KAVEM_API bool CombinePixelRatios(const std::vector<PIXEL_RATIO_ROW>& rows, double& total);
// A total that can be applied: finite and above 1e-6 (a smaller one would
// make the camera pixel's height 0).
KAVEM_API bool PixelRatioTotalUsable(double total);

class KAVEM_API PIXEL_RATIO_CALIBRATION {
public:
    // Five cylinders of 1 .. 5 mm; the folder
    // "<data folder>/Calibration/DXDY/YYYY_MM_DD___HH_MM" of the local time.
    PIXEL_RATIO_CALIBRATION();

    // Up to ten photos of the capture window averaged pixel by pixel
    // (rounded), ending at the first that fails; the image's offsets are
    // the capture offset and its camera position the identity. The current
    // scene's photo takes a copy (the scene is told and redrawn). Null when
    // the first photo fails (the accumulator keeps its size).
    PHOTO_IMAGE* takeAveragedPhoto();
    // The photo's contour as the marking panel traces it, with the camera pixel size (dx in halfSize,
    // the ratio in zoom). Null without an image or an extractor. Any
    // thread: the extractor is made on the main thread.
    CONTOUR* makeContour(PHOTO_IMAGE* image) const;
    void registerStage(void (*collect)(std::vector<std::string>&, std::vector<CONTOUR*>&, WIZARD_STEP*),
                       WIZARD_STEP* page);

    // Saves the images as the photo series names of the folder, the prefix
    // (subfolders and a name, such as "Horisontal_1/Photo_") and four
    // digits, numbered on from the photos saved before, in the photo file
    // kind; an image that is missing or cannot be written takes no number.
    // The written names go to paths when given.
    void savePhotos(std::vector<std::string>* paths, const std::vector<PHOTO_IMAGE*>& images,
                    const char* prefix);
    // The inclined width across a lying (rows) or standing (columns)
    // cylinder in the measuring frame, in pixels: false unless measured and
    // at least 1e-6.
    bool horizontalDiameter(double& diameter, const CONTOUR* contour) const;
    bool verticalDiameter(double& diameter, const CONTOUR* contour) const;
    // With a usable total: the camera pixel keeps its width dx, its ratio
    // becomes total / dx; prints "Set dx/dy calibration %.4f\n". False,
    // nothing changed, otherwise.
    bool applyTotal() const;

    std::string folder;
    // A photo device was there when the record was made.
    bool cameraPresent = false;
    // The measuring frame (frame 2) of the vertical-cylinder setup page:
    // rows 0.45 to 0.55.
    GUIDE_LINES horizontalBand{3.0, 0.45, 3.0, 0.55};
    // The measuring frame of the horizontal-cylinder page: columns 0.45 to
    // 0.55.
    GUIDE_LINES verticalBand{0.45, 3.0, 0.55, 3.0};
    // Frame 1 of the horizontal and the vertical cylinder page.
    GUIDE_LINES fullFrames[2] = {{0, 0, 1, 1}, {0, 0, 1, 1}};
    int automaticCount = 20;
    bool automaticScan = true;
    bool totalValid = false;
    double total = 0;
    std::vector<CYLINDER_ENTRY> cylinders;
    int photoCounter = 0;
    std::vector<STAGE_ENTRY> stages;
    // Per-pixel sums of the averaging; kept between calls.
    std::vector<int> accumulator;
    // Takes one photo of the window (x, y, width, height) into the image:
    // 1 when taken. TakePhotoArea of the station at first.
    std::function<int(PHOTO_IMAGE* image, int x, int y, int width, int height)> takePhoto;
};
