/*
 * Measures cylinder diameters in pixels on averaged photos and turns the combined ratio into the
 * camera pixel size. A photo from takeAveragedPhoto goes to makeContour, and the contour to
 * horizontalDiameter or verticalDiameter. The ratios found that way are averaged by
 * CombinePixelRatios, and applyTotal writes the stored total to the camera. Work on the scene and
 * the marking panel is passed to the main thread, so the measuring methods can be called from a
 * worker.
 */
#include "ui/station/PixelRatioCalibration.h"

#include "Device/StationState.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/Project.h"
#include "mainlib/StationState.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "ui/contours/ContourList.h"
#include "ui/photo/PhotoViews.h"
#include "Geometry/ImageTracer.h"
#include "document/Contour.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "scan/ImageContours.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/ContourLines.h"
#include "ui/station/TuneSteps.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Events.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Smallest size at which a width, a sum of weights, a total or dx still counts as nonzero; several
// of them are divisors.
constexpr double kPrcSmallest = 1e-6;

CONTOUR_EXTRACTOR_MAKER gContourExtractorMaker = nullptr;

// Lives on the stack of makeContour, which reads made after the call, so the call has to be waited
// for.
struct PrcExtractorCall {
    double offset;
    CONTOUR_THRESHOLD* made;
};

void PrcMakeExtractorOnMain(void* argument)
{
    auto* call = static_cast<PrcExtractorCall*>(argument);
    call->made = gContourExtractorMaker ? gContourExtractorMaker(call->offset) : nullptr;
}
// Side of the square photo area in pixels. Frame edges are fractions of it: 0.45 and 0.55 become
// 230.4 and 281.6.
constexpr double kPrcPhoto = 512;

void PrcAskTransform(void* on)
{
    *static_cast<bool*>(on) = GetContourPhotoTransform() != nullptr;
}

// The marking panel's photo transformation is on (asked on the main thread).
bool PrcTransformOn()
{
    // Stays false unless the main thread finds a transformation. On the main thread the question
    // is asked directly, with no call handed over.
    bool on = false;
    if (IsMainThread())
        PrcAskTransform(&on);
    else
        RunOnMainThread(&PrcAskTransform, &on);
    return on;
}

// The averaged photo into the current scene's photo; the scene told and
// redrawn.
void PrcShowInCurrentScene(void* image)
{
    SCENE_PANEL* scene = CurrentScene();
    OBJECT* picture = scene ? scene->getPicture() : nullptr;
    // A picture that is itself the image needs no copy, and after a failed copy the scene is
    // neither told nor redrawn.
    if (!picture || picture == image || !CopyImage(picture, static_cast<PHOTO_IMAGE*>(image)))
        return;
    RaiseEvent(SCENE_EVENT_PHOTO, picture);
    scene->refresh();
}

// The inclined width along rows (lying) or columns (standing) of frame 2,
// through the marking panel's photo transformation when it has one on.
bool PrcDiameter(bool lying, double& diameter, const CONTOUR* contour)
{
    if (!contour)
        return false;
    const bool transform = PrcTransformOn();
    PhotoFrameSettingsRef settings;
    if (!settings.attach())
        return false;
    // Two of the four edges count: left and right pick the columns for a lying cylinder, top and
    // bottom the rows for a standing one.
    const PHOTO_FRAME& f = settings.getFrame2();
    bool valid = false;
    double width = 0;
    // The diameter of a lying cylinder runs across its rows, down a column.
    if (lying)
        MeasureContourHeight(0, transform, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, &valid, &width, nullptr, nullptr, f.left * kPrcPhoto,
                             f.right * kPrcPhoto, contour);
    else
        MeasureContourWidth(0, transform, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, &valid, &width, nullptr, nullptr, f.top * kPrcPhoto,
                            f.bottom * kPrcPhoto, contour);
    // Written as a negated comparison so that a width that is not a number is refused too;
    // diameter then keeps its old value.
    if (!valid || !(width >= kPrcSmallest))
        return false;
    diameter = width;
    return true;
}

}  // namespace

CONTOUR_EXTRACTOR_MAKER SetContourExtractorMaker(CONTOUR_EXTRACTOR_MAKER maker)
{
    // The previous maker is returned so that a caller can put it back later.
    CONTOUR_EXTRACTOR_MAKER old = gContourExtractorMaker;
    gContourExtractorMaker = maker;
    return old;
}

bool CombinePixelRatios(const std::vector<PIXEL_RATIO_ROW>& rows, double& total)
{
    double sum = 0, weights = 0;
    bool counted = false;
    for (const PIXEL_RATIO_ROW& row : rows) {
        if (!row.included)
            continue;
        counted = true;
        // Diameters 1 and 3 with ratios 250 and 258 give (250 + 774) / 4 = 256, so the thicker
        // cylinder counts three times as much.
        sum += row.diameter * row.ratio;
        weights += row.diameter;
    }
    // The sum is signed, so diameters of 2 and -2 cancel and count as no weight. The negation also
    // catches a sum that is not a number.
    if (!counted || !(std::fabs(weights) > kPrcSmallest))
        return false;
    total = sum / weights;
    return true;
}

bool PixelRatioTotalUsable(double total)
{
    return std::isfinite(total) && total > kPrcSmallest;
}

PIXEL_RATIO_CALIBRATION::PIXEL_RATIO_CALIBRATION()
{
    int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    char name[64];
    std::snprintf(name, sizeof name, "/Calibration/DXDY/%04i_%02i_%02i___%02i_%02i", year, month, day, hour, minute);
    // The name ends at the minute, so two records made within the same minute share a folder.
    // Nothing is created on disk here; savePhotos makes the folders when it writes.
    folder = platform::dataDir() + name;
    for (int i = 0; i < PIXEL_RATIO_CYLINDERS; ++i) {
        CYLINDER_ENTRY c;
        c.diameter = i + 1;
        cylinders.push_back(c);
    }
    cameraPresent = GetPhotoDevice() != nullptr;
    // Held as a function object, so another source of photos can be put in its place; an empty one
    // makes takeAveragedPhoto return null.
    takePhoto = [](PHOTO_IMAGE* image, int x, int y, int width, int height) {
        return TakePhotoArea(x, y, width, height, image, 1);
    };
}

PHOTO_IMAGE* PIXEL_RATIO_CALIBRATION::takeAveragedPhoto()
{
    PhotoFrameSettingsRef settings;
    if (!settings.attach() || !takePhoto)
        return nullptr;
    int w = 0, h = 0, x = 0, y = 0;
    settings.getCaptureSize(&w, &h);
    settings.getCaptureOffset(&x, &y);
    // The upper limit keeps the pixel count at 16,777,216 or less, which bounds the accumulator.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return nullptr;
    auto image = std::make_unique<PHOTO_IMAGE>();
    if (!image->resize(w, h))
        return nullptr;
    image->offsetX = x;
    image->offsetY = y;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The buffer grows but does not shrink, so it may be longer than this photo and hold old sums.
    // The first photo overwrites its part, which is why nothing is cleared here.
    if (accumulator.size() < n)
        accumulator.resize(n, 0);
    int taken = 0;
    for (; taken < 10; ++taken) {
        if (takePhoto(image.get(), x, y, w, h) != 1)
            break;
        const unsigned char* pixels = image->getPixels();
        if (!pixels)
            break;
        // The first photo assigns and the later ones add. Ten photos of 255 give at most 2550, far
        // inside an int.
        for (size_t i = 0; i < n; ++i)
            accumulator[i] = taken == 0 ? pixels[i] : accumulator[i] + pixels[i];
    }
    if (taken == 0)
        return nullptr;
    unsigned char* pixels = image->getPixels();
    // Divides by the photos actually added, not by ten: if the fourth one fails, sums are divided
    // by 3, and 10 + 11 + 11 = 32 becomes 10.67 and is stored as 11.
    for (size_t i = 0; i < n; ++i)
        pixels[i] = static_cast<unsigned char>(std::lround(static_cast<double>(accumulator[i]) / taken));
    ResetPhotoPosition(image.get());
    if (IsMainThread())
        PrcShowInCurrentScene(image.get());
    else
        RunOnMainThread(&PrcShowInCurrentScene, image.get());
    // The scene has taken its own copy of the pixels, so the image passes to the caller, who must
    // delete it.
    return image.release();
}

CONTOUR* PIXEL_RATIO_CALIBRATION::makeContour(PHOTO_IMAGE* image) const
{
    if (!image || !image->getPixels())
        return nullptr;
    // The extractor adds zoom value 96 back to its pixel offset: its offset
    // is 0.
    double shift = 0;
    if (ZOOM_SYSTEM* zoom = GetZoomSystem(); zoom && zoom->getValue(96, PROPERTY_DOUBLE, &shift) != 0)
        shift = 0;
    // With value 96 at 0.5 the maker is given -0.5, and the two cancel. If the value cannot be
    // read, shift is put back to 0.
    PrcExtractorCall call{-shift, nullptr};
    if (IsMainThread())
        PrcMakeExtractorOnMain(&call);
    else
        RunOnMainThread(&PrcMakeExtractorOnMain, &call);
    // Owned here from the moment it is made, so it is deleted on each way out below.
    std::unique_ptr<CONTOUR_THRESHOLD> extractor(call.made);
    if (!extractor)
        return nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    GetPhotoFrameRect(&left, &top, &right, &bottom, image);
    // Centres the capture window in the 512 square and then adds its offset: a width of 400 with
    // offset 10 starts at 56 + 10 = 66. A photo wider than 512 gives a negative start before the
    // offset.
    const double cx = (kPrcPhoto - image->width) / 2 + image->offsetX;
    const double cy = (kPrcPhoto - image->height) / 2 + image->offsetY;
    CONTOUR* contour = MakeImageContourWithMargins(image, left, right, top, bottom, *extractor,
                                                   static_cast<int>(std::lround(cx)),
                                                   static_cast<int>(std::lround(cy)));
    if (!contour)
        return nullptr;
    double dx = 256, ratio = 1;
    GetCameraPixelSize(&dx, &ratio);
    contour->halfSize = dx;
    contour->zoom = ratio;
    return contour;
}

void PIXEL_RATIO_CALIBRATION::registerStage(
    void (*collect)(std::vector<std::string>&, std::vector<CONTOUR*>&, WIZARD_STEP*), WIZARD_STEP* page)
{
    // The order of registration is the order in which the contours and paths are later collected.
    // The page pointer is borrowed.
    stages.push_back(STAGE_ENTRY{2, collect, page});
}

void PIXEL_RATIO_CALIBRATION::savePhotos(std::vector<std::string>* paths, const std::vector<PHOTO_IMAGE*>& images,
                                         const char* prefix)
{
    const int kind = GetPhotoFileType();
    for (PHOTO_IMAGE* image : images) {
        // The number is one above the last photo written, and photoCounter rises only after a
        // successful write, so a failure leaves no gap. The counter is shared by all prefixes:
        // after Horisontal_1 has taken 1, Vertical_1 goes on with 2. The images stay with the
        // caller.
        const std::string name = PhotoSeriesPath(folder, prefix ? prefix : "", photoCounter + 1, kind, 4);
        if (!image || name.empty() || !CreateFolderOfPath(name.c_str()) || !WritePhotoFile(name.c_str(), image, kind))
            continue;
        ++photoCounter;
        if (paths)
            paths->push_back(name);
    }
}

bool PIXEL_RATIO_CALIBRATION::horizontalDiameter(double& diameter, const CONTOUR* contour) const
{
    return PrcDiameter(true, diameter, contour);
}

bool PIXEL_RATIO_CALIBRATION::verticalDiameter(double& diameter, const CONTOUR* contour) const
{
    return PrcDiameter(false, diameter, contour);
}

bool PIXEL_RATIO_CALIBRATION::applyTotal() const
{
    if (!totalValid || !PixelRatioTotalUsable(total))
        return false;
    double dx = 256, ratio = 1;
    GetCameraPixelSize(&dx, &ratio);
    // dx is the divisor below, so a value near 0, or one that is not a number, leaves the camera
    // as it was.
    if (!(std::fabs(dx) > kPrcSmallest))
        return false;
    // The total is on the scale of the 256 that the series pages multiply by: with dx = 256 a
    // total of 256 gives ratio 1, and 264 gives 1.03125.
    SetCameraPixelSize(dx, total / dx);
    message_printf("Set dx/dy calibration %.4f\n", total);
    return true;
}
