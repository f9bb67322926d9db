/*
 * Measures the shape of a turning holder from photos taken at several angles and writes it to the
 * zoom system as left and right profiles. HOLDER_SELECT_STEP records whether a new holder is named
 * or an existing one kept. The page's run() wraps the photos as images, then sinePass finds the
 * sideways shift of each photo, and holderPass needs that shift to measure the edges from the
 * axis, so the order of the passes is fixed. Images with a profile are kept under the page's lock
 * until accept() writes them out when the operator moves on.
 */
#include "ui/station/HolderForm.h"

#include "Geometry/numeric/fits/Sinusoid.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/ScenePanels.h"
#include "Device/StationPose.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/Print.h"
#include "report/Sounds.h"
#include "scan/PhotoTransformRef.h"
#include "ui/contours/ContourRange.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/PhotoSource.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/station/WizardPages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {


// The leftmost and rightmost point of the photo's contour on the pixel row
// nearest y, moved by the image-centre offset and corrected through the
// photo transformation; false when the row has no point.
bool RowEdges(const CONTOUR* photo, double y, DISTORTION_MAP* transform, double& l, double& r)
{
    // The row is rounded, so y = 100.4 reads row 100. The centre offset moves x in both cases,
    // while y is shifted only for the transformation. Left and right get their own y, because the
    // transformation may move the two points differently.
    const PIXEL_CONTOUR view = photo->view();
    if (!ContourRowRange(l, r, &view, static_cast<int>(std::lround(y))))
        return false;
    const IMAGE_CENTRE_OFFSET& centre = ImageCentreOffset();
    l += centre.x;
    r += centre.x;
    if (transform) {
        double yl = y + centre.y, yr = yl;
        TransformPhotoPoint(transform, l, yl);
        TransformPhotoPoint(transform, r, yr);
    }
    return true;
}

// Evenly spaced values from first to last (first alone for count 1).
double Spaced(double first, double last, int k, int count)
{
    // For 0 to 10 and count 5 the values are 0, 2.5, 5, 7.5 and 10. The test keeps a count of 1
    // from dividing by zero.
    return count > 1 ? first + k * (last - first) / (count - 1) : first;
}

void WriteToPage(int line, const char* text, void* page)
{
    static_cast<WIZARD_PAGE*>(page)->setMessageLine(line, text);
}

}  // namespace

// ---- HOLDER_NAME_RECORD ----------------------------------------------------------------------

void HOLDER_NAME_RECORD::set(int s, const char* text)
{
    // State 1 means a new holder with a typed name. Another state leaves the stored name
    // untouched, so the text is still there if the operator comes back to the choice.
    state = s;
    if (s != 1)
        return;
    std::string t = text ? text : "";
    // Trailing blanks and control characters go, so "Ring  " becomes "Ring". Without the unsigned
    // cast, letters above 127 could count as negative and be cut off too.
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= 32)
        t.pop_back();
    name = t;
}

bool HOLDER_NAME_RECORD::get(int* s, std::string* n) const
{
    if (s)
        *s = state;
    if (n)
        *n = name;
    return true;
}

int HolderChosenFromList(int, void* record)
{
    if (record)
        static_cast<HOLDER_NAME_RECORD*>(record)->set(0, nullptr);
    return 1;
}

// ---- HOLDER_FORM_IMAGE -----------------------------------------------------------------------

void HOLDER_FORM_IMAGE::setProfile(std::vector<double> h, std::vector<double> l, std::vector<double> r)
{
    // The record points into this image's own vectors, so they are moved in first and their
    // addresses taken afterwards. It stays valid as long as the image lives and its vectors are
    // not changed. Both sides share the heights, so the three vectors must have equal length;
    // empty ones give counts of 0 and no angle.
    heights = std::move(h);
    lefts = std::move(l);
    rights = std::move(r);
    const int n = static_cast<int>(heights.size());
    record.angle = n > 0 ? &angle : nullptr;
    record.leftCount = record.rightCount = n;
    record.leftLevels = record.rightLevels = heights.data();
    record.leftValues = lefts.data();
    record.rightValues = rights.data();
}

// ---- HOLDER_FORM_MEASURE ---------------------------------------------------------------------

void HOLDER_FORM_MEASURE::sinePass(std::vector<HOLDER_FORM_IMAGE*>& images, void (*write)(int, const char*, void*),
                                   void* data)
{
    auto say = [&](int line, const char* text) {
        if (write)
            write(line, text, data);
    };
    const int n = std::max(1, lines);
    const CONTOUR* first = images.empty() ? nullptr : images.front()->photo;
    std::vector<double> refs(n), rows(n);
    for (int k = 0; k < n; ++k) {
        // Axis columns come from the first photo and serve as reference for the rest. The band is
        // given in fractions of a 512 row picture: 0.25 to 0.75 with three lines reads rows 128,
        // 256 and 384.
        refs[k] = AxisColumnAtRow(first, Spaced(bandTop, bandBottom, k, n)) + 255.5;
        rows[k] = Spaced(512 * bandTop, 512 * bandBottom, k, n);
    }
    DISTORTION_MAP* transform = GetCurrentPhotoTransform();
    std::vector<double> offsets(images.size(), 0), angles, fitted;
    std::vector<bool> measured(images.size(), false);
    double widthSum = 0, widthMin = std::numeric_limits<double>::max(), widthMax = -widthMin;
    widthOnOne = 0;
    bandPhotos = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        int m = 0;
        double lo = std::numeric_limits<double>::max(), hi = -lo, sum = 0;
        for (int k = 0; k < n; ++k) {
            double l = 0, r = 0;
            if (!images[i]->photo || !RowEdges(images[i]->photo, rows[k], transform, l, r))
                continue;
            // The middle of the two edges against the axis column: edges 200 and 300 with
            // reference 248 give an offset of 2 and a width of 100. The sum becomes a mean once
            // the rows are through.
            offsets[i] += (l + r) / 2 - refs[k];
            sum += r - l;
            lo = std::min(lo, r - l);
            hi = std::max(hi, r - l);
            ++m;
        }
        // Without a row in the band there is nothing to average, and the photo stays out of the
        // widths and the fit. Its measured flag stays false, which decides its deviation below.
        if (m == 0)
            continue;
        offsets[i] /= m;
        measured[i] = true;
        const double mean = sum / m;
        widthSum += mean;
        widthMin = std::min(widthMin, mean);
        widthMax = std::max(widthMax, mean);
        // The largest change of width between rows of one photo. It is kept apart from
        // widthSpread, which compares the mean widths of different photos.
        widthOnOne = std::max(widthOnOne, hi - lo);
        ++bandPhotos;
        // A photo whose contour missed the band tells nothing of the axis.
        angles.push_back(images[i]->angle);
        fitted.push_back(offsets[i]);
    }
    meanWidth = bandPhotos > 0 ? widthSum / bandPhotos : 0;
    widthSpread = bandPhotos > 0 ? widthMax - widthMin : 0;
    amplitude = phase = flip = 0;
    // The model is offset = amplitude * sin(phase + angle) + flip. The sine is the part that turns
    // with the holder, and flip is the constant shift of the axis.
    sineFound = !angles.empty() &&
        FitSinusoid(amplitude, phase, flip, angles.data(), fitted.data(), static_cast<int>(angles.size()));
    char text[160];
    if (sineFound) {
        const double s = ContourScale(first);
        // Widths are in pixels and s turns them into millimetres; the factor 1000 gives
        // micrometres. A spread of 0.5 pixels at s = 0.004 prints as 2.00.
        std::snprintf(text, sizeof text, "Size of cilinder: %.4fmm (diff %.2f mkm). Max on 1 photo %.2fmkm",
                      meanWidth * s, widthSpread * s * 1000, widthOnOne * s * 1000);
        say(2, text);
        GetPrintFunction()("Sinus function: %.3f * sin (%.3f + x) + %.3f\n", amplitude, phase, flip);
        std::snprintf(text, sizeof text, "Calculated flip: %.3f pixels", flip);
        say(3, text);
    } else {
        // The fit may have written to these before it failed, and the deviations below use them.
        // With zeros a measured photo keeps its plain offset.
        amplitude = phase = flip = 0;
        std::snprintf(text, sizeof text, "Not found Sinus. Number of images: %i", static_cast<int>(images.size()));
        say(3, text);
    }
    double low = 0, high = 0;
    bool any = false;
    for (size_t i = 0; i < images.size(); ++i) {
        HOLDER_FORM_IMAGE& image = *images[i];
        // Takes away the turning part and leaves flip plus the photo's own error. Offset 4.2, sine
        // part 3 and flip 1 give 1.2, of which the message reports 0.2 as motor deviation. A photo
        // that was not measured gets flip, as if it had no error.
        image.deviation = measured[i] ? offsets[i] - amplitude * std::sin(phase + image.angle) : flip;
        if (!measured[i])
            continue;
        low = any ? std::min(low, image.deviation) : image.deviation;
        high = any ? std::max(high, image.deviation) : image.deviation;
        any = true;
    }
    std::snprintf(text, sizeof text, "Motor deviation: %.3f, %.3f pixels.", (any ? low : flip) - flip,
                  (any ? high : flip) - flip);
    say(4, text);
}

void HOLDER_FORM_MEASURE::holderPass(std::vector<HOLDER_FORM_IMAGE*>& images)
{
    const int n = std::max(1, lines);
    // An odd count, so both ends of the frame and its middle are sampled. For two lines, a bottom
    // of 0.9 and a top of 0.5 the fractions are 0.9, 0.8, 0.7, 0.6 and 0.5. The rows below run in
    // the same direction, so index i means the same height in both.
    const int rowCount = 2 * n + 1;
    const CONTOUR* first = images.empty() ? nullptr : images.front()->photo;
    std::vector<double> refs(rowCount);
    for (int i = 0; i < rowCount; ++i)
        refs[i] = AxisColumnAtRow(first, frameBottom - i * (frameBottom - frameTop) / (2 * n)) + 255.5;
    DISTORTION_MAP* transform = GetCurrentPhotoTransform();
    double levelSum = 0, heightSum = 0;
    placed = 0;
    for (HOLDER_FORM_IMAGE* image : images) {
        const CONTOUR* photo = image->photo;
        const FULL_BASIS* basis = photo ? photo->basis() : nullptr;
        // The formulas below divide by these three values. The empty profile marks the photo as
        // unusable, and run() sorts it out by that.
        if (!basis || photo->halfSize == 0 || photo->zoom == 0 || basis->placement.scale == 0) {
            image->setProfile({}, {}, {});
            continue;
        }
        const BASIS& b = basis->placement;
        const double p = photo->halfSize, q = photo->zoom, s = b.scale;
        // stoneZ turns a fraction of the picture height into a height in the placed space, and
        // pixelRow leads from such a height back to a row. With p = 256, q = 1 and a placement
        // that changes nothing, 0.75 gives z = -0.5, and that gives row 384, which is 0.75 of 512.
        auto stoneZ = [&](double h) { return b(DEVORU(0, 0, (1 - h * 512 / p) / q)).z; };
        auto pixelRow = [&](double z) { return p * (1 - q * ((~b.spin)(DEVORU(0, 0, z) - b.shift) / s).z); };
        const double z1 = stoneZ(frameBottom), z2 = stoneZ(frameTop);
        const double row1 = pixelRow(z1), row2 = pixelRow(z2);
        std::vector<double> heights, lefts, rights;
        for (int i = 0; i < rowCount; ++i) {
            double l = 0, r = 0;
            // A row without contour points is left out of the three vectors together, so their
            // entries still belong to each other.
            if (!RowEdges(photo, Spaced(row1, row2, i, rowCount), transform, l, r))
                continue;
            // The column of the axis in this photo. With deviation 2 and reference 248 it is 250;
            // edges 200 and 300 at s / p = 0.01 then become -0.5 and 0.5.
            const double d = image->deviation + refs[i];
            heights.push_back(Spaced(z1, z2, i, rowCount));
            lefts.push_back((l - d) * s / p);
            rights.push_back((r - d) * s / p);
        }
        image->setProfile(std::move(heights), std::move(lefts), std::move(rights));
        levelSum += z1 + z2;
        heightSum += z2 - z1;
        // Counts photos with a usable placement, even if none of their rows had edges.
        ++placed;
    }
    // level is the mean middle of the measured range and height is half its mean length: z1 = 1
    // and z2 = 3 give level 2 and height 1.
    level = placed > 0 ? levelSum / (2 * placed) : 0;
    height = placed > 0 ? heightSum / (2 * placed) : 0;
}

// ---- HOLDER_FORM_PAGE ------------------------------------------------------------------------

HOLDER_FORM_PAGE::HOLDER_FORM_PAGE(TUNE_TASK_ITEM* taskEntry) : WIZARD_PAGE(8, taskEntry), progress(this)
{
    header.setTexts("Adjustment of the holder form.", "Result of process.");
    source.progress = &progress;
}

HOLDER_FORM_PAGE::~HOLDER_FORM_PAGE()
{
    // The run works on the images and the source, so it has to end before they are released.
    stopRun();
    dropImages(goodImages);
    source.clear();
}

void HOLDER_FORM_PAGE::dropImages(std::vector<HOLDER_FORM_IMAGE*>& images)
{
    for (HOLDER_FORM_IMAGE* image : images) {
        // The photo goes with the image only if the image is marked as used; otherwise just the
        // wrapper is deleted.
        if (image->used)
            delete image->photo;
        delete image;
    }
    images.clear();
}

const char* HOLDER_FORM_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return found.load() ? "Set" : "Next";
}

WIZARD_STEP* HOLDER_FORM_PAGE::runStep()
{
    // The base class decides first whether the page is left. The result is written only on
    // leaving, so a press that keeps the page open changes no settings.
    WIZARD_STEP* next = WIZARD_PAGE::runStep();
    if (next != this && found.load())
        accept();
    return next;
}

void HOLDER_FORM_PAGE::run()
{
    // Cleared first, so that an earlier result can neither be offered as "Set" nor accepted while
    // this run is under way.
    found.store(0);
    setResultText(nullptr);
    std::vector<CONTOUR*> photos;
    // The source gets the running flag, so that a stop can reach it while it is still collecting
    // photos.
    source.acquire(photos, &running);
    std::vector<HOLDER_FORM_IMAGE*> images;
    for (CONTOUR* photo : photos) {
        auto* image = new HOLDER_FORM_IMAGE;
        image->photo = photo;
        image->angle = ContourViewAngle(photo);
        images.push_back(image);
    }
    HOLDER_FORM_MEASURE measure;
    measure.lines = lineCount.get();
    band.get(&measure.bandTop, &measure.bandBottom);
    double left = 0, right = 0;
    holderFrame.get(&left, &measure.frameTop, &right, &measure.frameBottom);
    if (!images.empty()) {
        measure.sinePass(images, &WriteToPage, this);
        measure.holderPass(images);
        if (measure.placed > 0) {
            std::lock_guard<std::mutex> hold(lock);
            holderLevel = measure.level;
            holderHeight = measure.height;
        }
        if (measure.placed > 0) {
            // A typed name wins. Otherwise the name stored in the zoom system is shown, and "n/a"
            // remains if it cannot be read.
            std::string holder = name.state == 1 ? name.name : "n/a";
            const char* stored = nullptr;
            if (name.state != 1 && ZOOM_REFERENCE().read(53, PROPERTY_TEXT, &stored) == 0 && stored)
                holder = stored;
            char text[320];
            std::snprintf(text, sizeof text, "Found form for holder <%s>.\n", holder.c_str());
            setResultText(text);
        } else {
            PlaySoundAsync("System\\WizardError.wav");
        }
    }
    // Asked after the measurement, so a stop during the passes still discards the new images.
    // Images kept from an earlier run stay, but found is already 0 and they will not be accepted.
    if (!isRunning()) {
        dropImages(images);
        setMessageLine(0, "Process was cancelled by operator.");
        return;
    }
    std::vector<HOLDER_FORM_IMAGE*> good;
    for (HOLDER_FORM_IMAGE* image : images)
        if (image->profileSize() > 0)
            good.push_back(image);
        else
            delete image;
    {
        // The old images are deleted, the new ones moved in and the flag set under one lock, so a
        // thread holding the lock does not see a flag that disagrees with the list.
        std::lock_guard<std::mutex> hold(lock);
        dropImages(goodImages);
        goodImages = std::move(good);
        found.store(goodImages.empty() ? 0 : 1);
    }
    if (found.load()) {
        setMessageLine(0, "Process finished. See Results.");
        char text[64];
        std::snprintf(text, sizeof text, "Good images: %i.", static_cast<int>(goodImages.size()));
        setMessageLine(1, text);
    } else {
        setMessageLine(0, "System could not find holder form.");
    }
}

void HOLDER_FORM_PAGE::accept()
{
    ZOOM_REFERENCE zoom;
    int zero = 0;
    // A new holder is added before its name and values are written, so that they follow the
    // addition. For an existing holder both writes are skipped.
    if (name.state == 1) {
        zoom.write(ZOOM_VALUE_ADD_HOLDER, PROPERTY_INT, &zero);
        const char* text = name.name.c_str();
        zoom.write(53, PROPERTY_TEXT, &text);
    }
    int lines = lineCount.get();
    zoom.write(ZOOM_VALUE_HOLDER_LINES, PROPERTY_INT, &lines);
    zoom.write(ZOOM_VALUE_HOLDER_LEVEL, PROPERTY_DOUBLE, &holderLevel);
    zoom.write(ZOOM_VALUE_HOLDER_HEIGHT, PROPERTY_DOUBLE, &holderHeight);
    // The old profile is cleared before the first sample is added; the other way round the new
    // samples would be cleared with it. The records point into goodImages, which must therefore
    // stay unchanged during the loop.
    zoom.write(ZOOM_VALUE_CLEAR_PROFILE, PROPERTY_INT, &zero);
    for (HOLDER_FORM_IMAGE* image : goodImages)
        zoom.write(ZOOM_VALUE_ADD_SAMPLE, PROPERTY_POINTER, &image->record);
}

// ---- HOLDER_SELECT_STEP ----------------------------------------------------------------------

HOLDER_SELECT_STEP::HOLDER_SELECT_STEP(HOLDER_NAME_RECORD* name, WIZARD_STEP* existingNext, WIZARD_STEP* newNext)
    : TWO_CHOICE_STEP("Adjustment of the holder form.", "Create new holder or select existing.",
                      "Select existing holder from list.", "Create new holder."),
      name(name), existingNext(existingNext), newNext(newNext)
{
}

HOLDER_SELECT_STEP::~HOLDER_SELECT_STEP()
{
    delete label;
    delete field;
}

void HOLDER_SELECT_STEP::create(EDIT_PANEL* frame)
{
    TWO_CHOICE_STEP::create(frame);
    label = MakeWizardLabel(frame, "Holder name:", 184, 184);
    group.addControl(label, 18, 52);
    field = new EDIT(frame, 0, 0, 256, "", 255, 0);
    field->setHeight(20);
    group.addEdit(field, 100, 48);
}

void HOLDER_SELECT_STEP::entered()
{
    // Without a name record the step starts with "Create new holder" and an empty field. State 1
    // maps to the second choice, others to the first.
    int state = 1;
    std::string text;
    if (name)
        name->get(&state, &text);
    if (field)
        field->setText(text.c_str());
    choose(state == 1 ? 2 : 1);
    // The scene needs a current object to show, so the first one found in the scene panels is
    // taken if none is set. An object already chosen is kept.
    if (!GetCurrentObject()) {
        OBJECT* first = nullptr;
        ForEachScenePanel(&FirstObjectCallback, &first);
        if (first)
            SetCurrentObject(first);
    }
    if (SCENE_PANEL* scene = CurrentScene()) {
        scene->resetView(nullptr, 0);
        scene->refresh();
        PostCallEx(nullptr, nullptr, nullptr, 0);
    }
}

void HOLDER_SELECT_STEP::leaving()
{
    // The reverse of entered(): the second choice is stored as state 1 with the field's text, the
    // first as state 0, where set() ignores the text.
    if (name)
        name->set(choice() == 2 ? 1 : 0, field ? field->getText() : "");
}

int HOLDER_SELECT_STEP::buttonFlags()
{
    // The name field follows the choice here, as a side effect of asking for the flags, and can be
    // edited only while a new holder is chosen.
    if (field)
        field->setEnabled(choice() == 2);
    return 0xFC;
}
