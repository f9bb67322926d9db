/*
 * Measures how far the middle of a turning caliber's silhouette lies from the rotation axis and,
 * if the user agrees, applies the mean as the camera's vertical flip. run gets the contours from
 * source, GuideLineSamples compares each one's edge means with the axis column at the two guide
 * rows, and the mean offset goes into correction, announced by found. runStep later reads both
 * together with the box to choose between setting and skipping. The guide lines shown on the
 * camera scene are the same record the measurement takes its rows from.
 */
#include "ui/station/VerticalFlipPage.h"

#include "Device/StationPose.h"
#include "Photo/CameraRefresh.h"
#include "Diamond/SampleStatistics.h"
#include "Photo/CurrentPhotoTransform.h"
#include "document/Contour.h"
#include "glue_vc/Print.h"
#include "scan/PhotoTransformRef.h"
#include "ui/contours/ContourRange.h"
#include "ui/station/ContourLines.h"
#include "ui/station/PhotoSource.h"
#include "ui/station/SettingsForm.h"
#include "ui/toolkit/Buttons.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kFlipBandHalf = 10;  // rows each side of a guide line

struct FlipStatsDeleter {
    void operator()(SampleStatistics* s) const
    {
        if (s)
            s->release();
    }
};
using FLIP_STATS = std::unique_ptr<SampleStatistics, FlipStatsDeleter>;

int FlipBoxToggled(void* page)
{
    // The Next caption is Set or Skip depending on the box, so a toggle has to refresh the
    // buttons.
    static_cast<VERTICAL_FLIP_PAGE*>(page)->refreshButtons();
    return 0;
}

}  // namespace

bool EdgeMeans(const CONTOUR* contour, double row, double& left, double& right)
{
    if (!contour)
        return false;
    FLIP_STATS lefts(MakeLineStatistics()), rights(MakeLineStatistics());
    if (!lefts || !rights)
        return false;
    DISTORTION_MAP* transform = GetCurrentPhotoTransform();
    const IMAGE_CENTRE_OFFSET& centre = ImageCentreOffset();
    const PIXEL_CONTOUR view = contour->view();
    // A row of 153.6 rounds to 154, so rows 144 to 164 are read; a row the contour doesn't cross
    // adds no sample.
    const long middle = std::lround(row);
    for (long r = middle - kFlipBandHalf; r <= middle + kFlipBandHalf; ++r) {
        double xMin = 0, xMax = 0;
        if (!ContourRowRange(xMin, xMax, &view, static_cast<int>(r)))
            continue;
        // The centre offset goes on before the transformation, to x and y alike. Each edge has its
        // own y, so correcting the left point can't disturb the right one's input.
        xMin += centre.x;
        xMax += centre.x;
        if (transform) {
            double y1 = r + centre.y, y2 = y1;
            TransformPhotoPoint(transform, xMin, y1);
            TransformPhotoPoint(transform, xMax, y2);
        }
        lefts->add(xMin);
        rights->add(xMax);
    }
    return TrimmedSampleMean(lefts.get(), left) && TrimmedSampleMean(rights.get(), right);
}

int GuideLineSamples(const std::vector<CONTOUR*>& contours, FRAME_RECORD& guides, SampleStatistics* offsets,
                     SampleStatistics* widths)
{
    double t = 0, b = 0, l = 0, r = 0;
    guides.get(&l, &t, &r, &b);
    const double fractions[2] = {t, b};
    double refs[2] = {}, rows[2] = {};
    const CONTOUR* first = contours.empty() ? nullptr : contours.front();
    for (int k = 0; k < 2; ++k) {
        // The first contour's axis is the reference for all of them, so the samples of one guide
        // line are comparable. A fraction of 0.3 means row 153.6 of 512.
        refs[k] = AxisColumnAtRow(first, fractions[k]) + 255.5;
        rows[k] = fractions[k] * 512;
    }
    int count = 0;
    for (const CONTOUR* c : contours)
        for (int k = 0; k < 2; ++k) {
            double left = 0, right = 0;
            if (!EdgeMeans(c, rows[k], left, right))
                continue;
            // Edges at 200 and 310 against a reference of 254 give an offset of 1 and a width of
            // 110.
            if (offsets)
                offsets->add((left + right) / 2 - refs[k]);
            if (widths)
                widths->add(right - left);
            ++count;
        }
    return count;
}

VERTICAL_FLIP_PAGE::VERTICAL_FLIP_PAGE(TUNE_TASK_ITEM* taskEntry) : WIZARD_PAGE(5, taskEntry), progress(this)
{
    header.setTexts("Find vertical flip of camera.", "Result of tuning vertical flip process.");
    source.imageCount.set(100);
    // source and overlay keep addresses of members of this page, so the page must not move while
    // they use them.
    source.progress = &progress;
    overlay.frame1 = &cameraFrame;
    overlay.yellow = &guides;
}

VERTICAL_FLIP_PAGE::~VERTICAL_FLIP_PAGE()
{
    // The run works on this page's members, so it has to end before they are destroyed.
    stopRun();
    if (overlayShown_)
        overlay.show(0);
    delete box;
}

void VERTICAL_FLIP_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &FlipBoxToggled, &FlipBoxToggled, this,
                        "Set the obtained vertical flip.");
    SetBoxChecked(box, true);
    group.addControl(box, 24, 140);
}

void VERTICAL_FLIP_PAGE::attach(EDIT_PANEL* frame)
{
    if (!frame && overlayShown_) {
        overlay.show(0);
        overlayShown_ = false;
    }
    WIZARD_PAGE::attach(frame);
}

void VERTICAL_FLIP_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    WIZARD_PAGE::layout(place, x, y, data);
    // The flag pairs each show(1) with one show(0), however often the page is laid out.
    if (!overlayShown_) {
        overlay.show(1);
        overlayShown_ = true;
    }
}

bool VERTICAL_FLIP_PAGE::boxChecked() const { return box && box->isChecked(); }

const char* VERTICAL_FLIP_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return boxChecked() ? "Set" : "Skip";
}

WIZARD_STEP* VERTICAL_FLIP_PAGE::runStep()
{
    if (isRunning())
        return WIZARD_PAGE::runStep();
    // The result text goes with the task entry's finish, so it is made
    // before the base step hands it on; the target is the frame's next page
    // (or the task entry's), never this one.
    const bool apply = found.load() && boxChecked();
    if (apply) {
        char text[96];
        std::snprintf(text, sizeof text, "Set Flip value %.4f\n", correction);
        setResultText(text);
    } else {
        setResultText(nullptr);
    }
    WIZARD_STEP* next = WIZARD_PAGE::runStep();
    // Staying on this page leaves the zoom alone; any other answer counts as leaving and applies
    // the correction.
    if (next == this)
        return next;
    if (apply)
        AdjustZoomFlips(true, correction, false, 0, false, true);
    return next;
}

void VERTICAL_FLIP_PAGE::run()
{
    // A retry that finds nothing must not leave the previous correction ready to be applied.
    found.store(0);
    setResultText(nullptr);
    std::vector<CONTOUR*> contours;
    source.acquire(contours, &running);
    FLIP_STATS samples(MakeSampleStatistics());
    const int count = samples ? GuideLineSamples(contours, guides, samples.get(), nullptr) : 0;
    const double mean = count > 0 ? samples->mean() : 0;
    char text[96];
    std::snprintf(text, sizeof text, "Find flip value %.3f", mean);
    setMessageLine(-1, text);
    GetPrintFunction()("Find flip value %.3f\n", mean);
    // correction is written before found, so a thread that reads 1 there also sees the finished
    // value. Without samples the text shows 0.000 but found stays 0.
    if (count > 0) {
        correction = mean;
        found.store(1);
    }
}
