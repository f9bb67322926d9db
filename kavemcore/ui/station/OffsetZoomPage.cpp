#include "ui/station/OffsetZoomPage.h"

#include "Device/MotorDriver.h"

#include "Device/EngineDevice.h"
#include "Diamond/SampleStatistics.h"
#include "Photo/CameraRefresh.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/VerticalFlipPage.h"
#include "ui/toolkit/Buttons.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kGreatOffsetMM = 0.075;
constexpr int kMotorOy = 5;

struct OffsetStatsDeleter {
    void operator()(SampleStatistics* s) const
    {
        if (s)
            s->release();
    }
};
using OFFSET_STATS = std::unique_ptr<SampleStatistics, OffsetStatsDeleter>;

template <int Choice>
int OffsetRadioClicked(void* page)
{
    static_cast<OFFSET_ZOOM_PAGE*>(page)->choose(Choice);
    return 0;
}

int OffsetZoomBoxClicked(void* page)
{
    static_cast<OFFSET_ZOOM_PAGE*>(page)->showChoice();
    return 0;
}

int RedIndex() { return NearestPaletteIndex(255, 0, 0); }

}  // namespace

OFFSET_ZOOM_PAGE::OFFSET_ZOOM_PAGE(TUNE_TASK_ITEM* taskEntry) : WIZARD_PAGE(5, taskEntry), progress(this)
{
    header.setTexts("Find temporary horisontal offset.", "Result of tuning temporary horisontal offset.");
    source.imageCount.set(20);
    source.progress = &progress;
    overlay.frame1 = &cameraFrame;
    overlay.yellow = &guides;
    GetZoomFactor(&zoomFactor);
}

OFFSET_ZOOM_PAGE::~OFFSET_ZOOM_PAGE()
{
    stopRun();
    if (overlayShown_)
        overlay.show(0);
    for (CHECK_BOX* r : radios)
        delete r;
    delete zoomBox;
}

void OFFSET_ZOOM_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    struct Radio {
        WIDGET_CALLBACK click;
        const char* text;
        int y;
        bool checked;
    };
    const Radio made[3] = {
        {&OffsetRadioClicked<OFFSET_CHOICE_IGNORE>, "Ignore obtained horisontal offset value", 100, false},
        {&OffsetRadioClicked<OFFSET_CHOICE_FLIP>, "Set the obtained offset value to vertical flip", 120, true},
        {&OffsetRadioClicked<OFFSET_CHOICE_OY>, "Set the obtained offset value to motor Oy", 140, false},
    };
    for (int i = 0; i < 3; ++i) {
        radios[i] = new CHECK_BOX(frame->getWindow(), 0, 0, made[i].click, made[i].click, this, made[i].text);
        radios[i]->setPictureFileIndexed("System\\RadioBtn.bmp", 1, 0, 0);
        SetBoxChecked(radios[i], made[i].checked);
        group.addControl(radios[i], 24, made[i].y);
    }
    zoomBox = new CHECK_BOX(frame->getWindow(), 0, 0, &OffsetZoomBoxClicked, &OffsetZoomBoxClicked, this,
                            "Set the obtained Zoom-factor value");
    SetBoxChecked(zoomBox, false);
    group.addControl(zoomBox, 24, 160);
}

void OFFSET_ZOOM_PAGE::attach(EDIT_PANEL* frame)
{
    if (!frame && overlayShown_) {
        overlay.show(0);
        overlayShown_ = false;
    }
    WIZARD_PAGE::attach(frame);
}

void OFFSET_ZOOM_PAGE::layout(GROUP_PLACE_FN place, int x, int y, void* data)
{
    WIZARD_PAGE::layout(place, x, y, data);
    if (!overlayShown_) {
        overlay.show(1);
        overlayShown_ = true;
    }
}

void OFFSET_ZOOM_PAGE::choose(int which)
{
    choice = which;
    showChoice();
}

void OFFSET_ZOOM_PAGE::showChoice()
{
    for (int i = 0; i < 3; ++i)
        if (radios[i])
            SetBoxChecked(radios[i], i == choice);
    if (zoomBox)
        zoomBox->enable(true);
    refreshButtons();
}

bool OFFSET_ZOOM_PAGE::zoomChecked() const { return zoomBox && zoomBox->isChecked(); }

const char* OFFSET_ZOOM_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return (choice != OFFSET_CHOICE_IGNORE || zoomChecked()) && found.load() ? "Set" : "Skip";
}

WIZARD_STEP* OFFSET_ZOOM_PAGE::runStep()
{
    if (isRunning())
        return WIZARD_PAGE::runStep();
    std::string offsetText, zoomText;
    const bool valid = found.load() != 0;
    if (valid) {
        double current = 0;
        GetZoomFactor(&current);
        double moveMM = offsetMM;
        if (choice == OFFSET_CHOICE_OY && zoomChecked() && zoomFactor != 0)
            moveMM *= current / zoomFactor;
        char text[96];
        if (choice == OFFSET_CHOICE_FLIP) {
            // The shift lasts until the zoom is applied again; the stored
            // flip stays as it was.
            double old = 0;
            if (!GetZoomOpticsValue(&old, 3))
                old = 0;
            SetZoomValueDouble(old + offsetPixels, 3);
            RefreshCameraGeometry();
            SetZoomValueDouble(old, 3);
            std::snprintf(text, sizeof text, "Set Flip value %.4f.\n", offsetPixels);
            offsetText = text;
        } else if (choice == OFFSET_CHOICE_OY) {
            MotorTargetList by;
            by.add(kMotorOy, moveMM);
            if (MoveMotorsRelative(by)) {
                std::snprintf(text, sizeof text, "Move Oy motor %.4fmm.\n", moveMM);
                offsetText = text;
            } else {
                GetErrorPrintFunction()("Motor Oy could not be moved on %.4fmm.\n", moveMM);
            }
        }
        if (zoomChecked()) {
            SetZoomFactor(zoomFactor);
            RaiseEvent(CAMERA_EVENT_GEOMETRY, nullptr);
            std::snprintf(text, sizeof text, "Set Zoom-factor %.4f.\n",
                          zoomFactor != 0 ? 1000 / (zoomFactor * 256) : 0.0);
            zoomText = text;
        }
        RaiseEvent(CAMERA_EVENT_GEOMETRY, nullptr);
    }
    const std::string all = offsetText + zoomText;
    setResultText(all.empty() ? nullptr : all.c_str());
    return WIZARD_PAGE::runStep();
}

void OFFSET_ZOOM_PAGE::run()
{
    RunOnMainThread([](void* page) { static_cast<OFFSET_ZOOM_PAGE*>(page)->showChoice(); }, this);
    setResultText(nullptr);
    found.store(0);
    std::vector<CONTOUR*> contours;
    source.acquire(contours, &running);
    OFFSET_STATS offsets(MakeSampleStatistics()), widths(MakeSampleStatistics());
    const int count = offsets && widths ? GuideLineSamples(contours, guides, offsets.get(), widths.get()) : 0;
    const double scale = contours.empty() ? 0 : ContourScale(contours.front());
    offsetPixels = count > 0 ? offsets->mean() : 0;
    offsetMM = -(scale * offsetPixels);
    if (count == 0) {
        setMessageLine(-1, "System could not find horisontal offset.", RedIndex());
        return;
    }
    found.store(1);
    GetZoomFactor(&zoomFactor);
    double diameter = 0;
    if (ZOOM_SYSTEM* zoom = GetZoomSystem())
        if (zoom->getValue(OFFSET_ZOOM_DIAMETER, PROPERTY_DOUBLE, &diameter) != 0)
            diameter = 0;
    const double width = widths->mean();
    char text[160];
    if (width > 1e-6 && diameter > 1e-6) {
        const double m = diameter / width;
        std::snprintf(text, sizeof text, "Zoom-factor was changed to %.4f (%.7f)", m * 1000,
                      scale != 0 ? m / scale : 0.0);
        const double z = 1 / (m * 256);
        const double ratio = zoomFactor != 0 ? z / zoomFactor : 0;
        zoomFactor = z;
        if (ratio < 0.9 || ratio > 1.1) {
            setMessageLine(-1, text, RedIndex());
            setMessageLine(-1, "Big difference between current and previous magnifier. Check caliber size.",
                           RedIndex());
        } else {
            setMessageLine(-1, text);
        }
    } else {
        setMessageLine(-1, "System could not find Zoom-factor.", RedIndex());
    }
    std::snprintf(text, sizeof text, "Find horisontal offset value %.3f pixels (%.3f mm)", offsetPixels, offsetMM);
    setMessageLine(-1, text);
    std::snprintf(text, sizeof text, "Find cylinder size %.3f pixels (%.3f mm)", width, width * scale);
    setMessageLine(-1, text);
    if (offsetMM > kGreatOffsetMM) {
        setMessageLine(-1, "Great horisontal offset. Tune laser or(and) microscope required.", RedIndex());
        setMessageLine(-1, "Please, contact to dealer or developer center.", RedIndex());
    }
}
