/*
 * Takes tuning photos by sending a motor to a requested angle and letting a contour station record
 * there. A caller asks with take, polls status until it is no longer pending, fetches photo and
 * ends with release. Photos are remembered by angle, so a repeated request needs no new exposure.
 * The maker, the collection of marked contours and the grid measurement reach the station panels
 * as function pointers set at start-up.
 */
#include "Marking/tuning/PhotoTaker.h"

#include "Device/EngineDevice.h"
#include "Marking/process/GridPhotoMeasure.h"
#include "Marking/solution/MarkingHost.h"
#include "document/Contour.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationState.h"
#include "scan/ContourStation.h"
#include "ui/contours/ContourList.h"
#include "ui/station/TunePhotos.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Two requests within this many radians ask for the same position.
constexpr double kSamePosition = 1e-9;

void ListContour(void* contour)
{
    AddContourToControl(static_cast<CONTOUR*>(contour));
}

class MarkingPhotoTaker : public TUNE_PHOTO_TAKER {
public:
    MarkingPhotoTaker(CONTOUR_STATION* station, int motor, double start)
            : station_(station), motor_(motor), start_(start)
    {
        // Read once, at creation; status() writes these same two values into each photo of this
        // taker.
        GetCameraPixelSize(&pixelSize_, &pixelRatio_);
    }

    // False only while a photo is pending, and the new request is then dropped. A refusal by the
    // station still gives true; the failure is read from status().
    bool take(double angle) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (status_ == TUNE_PHOTO_PENDING)
            return false;
        photo_ = nullptr;
        for (const Taken& t : taken_)
            if (std::fabs(t.angle - angle) <= kSamePosition) {
                photo_ = t.photo;
                status_ = TUNE_PHOTO_EXISTS;
                return true;
            }
        // Angles are radians relative to start_, while the target is in degrees: with start_ 30 an
        // angle of kPi / 2 asks for 120.
        const MotorTarget target{motor_, start_ + angle * 180 / kPi};
        if (!station_->request(&target, 1, 0)) {
            status_ = TUNE_PHOTO_FAILED;
            return true;
        }
        angle_ = angle;
        status_ = TUNE_PHOTO_PENDING;
        return true;
    }

    // Also collects the result: the first call after the station stops being busy names, lists and
    // remembers the contour. Until then photo() answers null for a new exposure, so status() has
    // to be polled.
    int status() override
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (status_ == TUNE_PHOTO_PENDING && station_->state() != CONTOUR_STATION_BUSY) {
            CONTOUR* contour = station_->result();
            if (contour) {
                char name[32];
                // Only successes are counted, so the names run Contour.000, Contour.001 without a
                // gap for a failed photo.
                std::snprintf(name, sizeof name, "Contour.%03i", count_++);
                contour->setName(name);
                // The camera's pixel size and ratio as the photo was taken.
                contour->halfSize = pixelSize_;
                contour->zoom = pixelRatio_;
                // Kept in the contour list (until the run removes it).
                if (IsMainThread())
                    ListContour(contour);
                else
                    RunOnMainThread(&ListContour, contour);
                taken_.push_back({angle_, contour});
            }
            photo_ = contour;
            status_ = contour ? TUNE_PHOTO_TAKEN : TUNE_PHOTO_FAILED;
        }
        return status_;
    }

    CONTOUR* photo() override
    {
        std::lock_guard<std::mutex> hold(lock_);
        return status_ == TUNE_PHOTO_TAKEN || status_ == TUNE_PHOTO_EXISTS ? photo_ : nullptr;
    }

    // The taker must live on the heap and is gone afterwards, so this has to be the last call on
    // it.
    void release() override
    {
        station_->stopAndRelease();
        delete this;
    }

private:
    struct Taken {
        double angle;
        CONTOUR* photo;
    };

    CONTOUR_STATION* station_;
    int motor_;
    double start_;
    double pixelSize_ = 0, pixelRatio_ = 1;
    std::mutex lock_;
    int status_ = TUNE_PHOTO_FAILED;  // nothing asked yet
    double angle_ = 0;
    CONTOUR* photo_ = nullptr;
    int count_ = 0;
    std::vector<Taken> taken_;
};

}  // namespace

TUNE_PHOTO_TAKER* MakeMarkingPhotoTaker(int level, int motor)
{
    STATION_CAMERA camera;
    GetStationCamera(&camera);
    // The level given is an offset to the camera's own: 5 on a camera level of 100 asks for 105.
    CONTOUR_STATION* station = MakeIndependentContourStation(camera.level + level, camera.device);
    if (!station)
        return nullptr;
    // Relative to where the motor was sent last (a queued move may not have
    // ended).
    ENGINE_ITEM sent{motor, 0};
    const double start = EngineGetTargetPositions(&sent, 1) ? sent.position : 0;
    return new MarkingPhotoTaker(station, motor, start);
}

void CollectMarkingPanelContours(std::vector<OBJECT*>& out)
{
    MARKING_HOST* panel = GetMarkingHost();
    if (!panel)
        return;
    std::vector<OBJECT*> rows;
    panel->markedContourRows(rows);
    // Objects that are not contours are passed over; out is appended to, not cleared.
    for (OBJECT* object : rows)
        if (IsContour(object))
            out.push_back(object);
}

void InstallTunePhotoHooks()
{
    TUNE_MARKING_HOOKS hooks;
    hooks.makePhotoTaker = &MakeMarkingPhotoTaker;
    hooks.collectContours = &CollectMarkingPanelContours;
    hooks.makeGridTransformation = &MeasurePhotoTransformation;
    SetTuneMarkingHooks(hooks);
}
