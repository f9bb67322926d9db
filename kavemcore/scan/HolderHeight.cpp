/*
 * Measures how far the empty holder's top edge has moved from where the reference contours show
 * it. buildReferenceBands first reduces those contours to mean edge rows in overlapping column
 * bands; checkHeight later photographs the holder, fills the same bands through measureOffset and
 * turns the row difference into a height with the scale and the zoom system's plane values.
 * ApplyHolderHeight writes an accepted height back to those values, so the next check takes its
 * offset from it. checkHeight passes zoom-system, photo and naming work through RunOnMainThread,
 * and HolderControlLock guards the flags and the handover to pendingContours.
 */
#include "scan/HolderHeight.h"

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Device/StationOutputs.h"
#include "Diamond/SampleStatistics.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoImage.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/SystemServices.h"
#include "scan/ContourStation.h"
#include "scan/LightStates.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// HOLDER_CHECK_SCOPE changes it and HolderCheckPending reads it without taking HolderControlLock,
// so it has to be atomic.
std::atomic<int> HolderCheckCounter{0};

namespace {

// readHolderPlane reads four values in a row from PLANE_X or HOLDER_PLANE_X, so 13-16 and 56-59
// must stay consecutive, in the order x, y, z, distance.
enum : int {
    PLANE_X = 13,  // 13-16 the station's plane, 17 its automatic distance
    PLANE_Z = 15,
    PLANE_D = 16,
    PLANE_AUTO = 17,
    HOLDER_PLANE_X = 56,  // 56-59 the holder entry's plane
    HOLDER_PLANE_Z = 58,
    HOLDER_PLANE_DIST = 59,
    USE_HOLDER_CONTROL = 63,
    AUTOMATIC_DIST = 66,
    RESET_HOLDER_PLANE = 85,
};

constexpr int kBandWidth = 20;
// The step is smaller than the width, so neighbouring bands overlap and one column can count in up
// to five of them.
constexpr int kBandStep = 5;
constexpr double kRowWindow = 10;
constexpr double kLeastReliability = 0.4;
constexpr int kCheckPhotos = 5;

bool ZoomDouble(COUNTED_CALLBACK_LIST* zoom, int id, double& out)
{
    return zoom && zoom->getValue(id, PROPERTY_DOUBLE, &out) == 0;
}

// "Use holder control" reads non-zero.
bool HolderControlOn(COUNTED_CALLBACK_LIST* zoom)
{
    int on = 0;
    return zoom && zoom->getValue(USE_HOLDER_CONTROL, PROPERTY_INT, &on) == 0 && on != 0;
}

// A band's distinct columns d against c contours' worth of full coverage
// (21 x c) within 0.8 to 1.2, counted exactly.
bool FullyCovered(double d, int c)
{
    // For three contours full is 63, so 51 to 75 distinct columns pass. Multiplying both sides by
    // 5 keeps the limits in whole numbers, which 0.8 and 1.2 cannot be in binary.
    const double full = (kBandWidth + 1.0) * c;
    return 5 * d >= 4 * full && 5 * d <= 6 * full;
}

// The photo row a contour expects at the point (placement and field
// factors); false without a placement that can be inverted.
bool ExpectedRow(const CONTOUR& contour, const DEVORU& point, double& row)
{
    const FULL_BASIS* basis = contour.basis();
    if (!basis || !(std::fabs(basis->placement.scale) > 1e-12))
        return false;
    // The inverse placement takes the point into the contour's own frame. Rows grow downwards:
    // with halfSize 500 and zoom 0.1, a point at q.z = 2 is expected at row 400, above the middle
    // row 500.
    const DEVORU q = (~static_cast<const CONFORM&>(basis->placement))(point);
    row = contour.halfSize * (1 - q.z * contour.zoom);
    return true;
}

void ReleaseStatistics(SampleStatistics* s)
{
    if (s)
        s->release();
}
using STATISTICS = std::unique_ptr<SampleStatistics, decltype(&ReleaseStatistics)>;

}  // namespace

// ---- HOLDER_HEIGHT_STATS ----------------------------------------------------------------

HOLDER_HEIGHT_STATS::~HOLDER_HEIGHT_STATS()
{
    setZoomSystem(nullptr);
}

void HOLDER_HEIGHT_STATS::setZoomSystem(COUNTED_CALLBACK_LIST* zoom)
{
    // The new reference is taken before the old one is released, so setting the zoom system
    // already held cannot drop its last reference in between.
    if (zoom)
        zoom->addRef();
    if (zoomSystem)
        zoomSystem->release();
    zoomSystem = zoom;
}

bool HOLDER_HEIGHT_STATS::readHolderPlane(PLANE* plane, double* sign, double* automaticDist, double* planeDist) const
{
    if (!zoomSystem)
        return false;
    const bool holder = HolderControlOn(zoomSystem);
    const int first = holder ? HOLDER_PLANE_X : PLANE_X;
    double v[4] = {0, 0, 0, 0}, automatic = 0;
    // The values go into locals and the outputs are written only after the last read has
    // succeeded, so a caller never sees half a plane.
    for (int i = 0; i < 4; ++i)
        if (!ZoomDouble(zoomSystem, first + i, v[i]))
            return false;
    if (!ZoomDouble(zoomSystem, holder ? AUTOMATIC_DIST : PLANE_AUTO, automatic))
        return false;
    const DEVORU n(v[0], v[1], v[2]);
    const double length2 = n.x * n.x + n.y * n.y + n.z * n.z;
    PLANE p(DEVORU(0, 0, -1), 0);
    // A vector this short gives no direction to normalise, so the default plane stays. Otherwise
    // (0, 0, 2) with distance 6 becomes normal (0, 0, -1) and offset -3, the plane z = -3.
    if (length2 > 1e-6) {
        const double length = std::sqrt(length2);
        p = PLANE(DEVORU(-n.x / length, -n.y / length, -n.z / length), -v[3] / length);
    }
    if (plane)
        *plane = p;
    if (sign)
        *sign = n.z > 0 ? -1 : 1;
    if (automaticDist)
        *automaticDist = automatic;
    if (planeDist)
        *planeDist = v[3];
    return true;
}

void HOLDER_HEIGHT_STATS::accumulateBands(std::vector<HOLDER_BAND>& bands, const std::vector<CONTOUR*>& contours,
                                          double rowLow, double rowHigh)
{
    for (const CONTOUR* contour : contours) {
        if (!contour)
            continue;
        const PIXEL_CONTOUR view = contour->view();
        bool first = true;
        int previous = 0;
        for (int i = 0; i < view.count; ++i) {
            double column = 0, row = 0;
            // Skipped points leave previous alone, so the next point is compared with the last one
            // inside the row window.
            if (!PIXEL_CONTOUR::point(&view, i, column, row) || row < rowLow || row > rowHigh)
                continue;
            const int stored = view.points[i].x;
            // Only neighbouring points are compared: stored columns 7, 7, 8, 7 count as three,
            // because the edge came back to 7.
            const bool distinct = first || stored != previous;
            first = false;
            previous = stored;
            for (HOLDER_BAND& band : bands)
                if (band.columnLow <= column && column <= band.columnHigh) {
                    band.count += 1;
                    band.sumRow += row;
                    if (distinct)
                        band.distinctColumns += 1;
                }
        }
    }
}

bool HOLDER_HEIGHT_STATS::buildReferenceBands(const std::vector<CONTOUR*>& contours)
{
    // The plane is read before any member changes, which leaves earlier bands usable when it
    // fails.
    PLANE plane;
    if (!readHolderPlane(&plane, nullptr, nullptr, nullptr))
        return false;
    std::vector<CONTOUR*> given;
    for (CONTOUR* c : contours)
        if (c)
            given.push_back(c);
    // The columns the contours cover, at least 250 to 260.
    int low = 250, high = 260;
    for (const CONTOUR* c : given)
        for (const PIXEL_POINT& p : c->points) {
            low = std::min<int>(low, p.x);
            high = std::max<int>(high, p.x);
        }
    std::vector<HOLDER_BAND> bands;
    // With columns 250 to 260, mid is 255 and e starts at 265, giving the bands 245-265 and
    // 250-270. The condition tests the band's centre, e - 10, so the last band may reach past the
    // covered columns.
    const int mid = (high + low) / 2;
    for (int e = mid - kBandStep * ((high - low) / 10) + 15; e - 10 < high + 5; e += kBandStep)
        bands.push_back({e - kBandWidth, e, 0, 0, 0});
    double expected = 0;
    double perspective = 1;
    if (!given.empty()) {
        const CONTOUR& first = *given.front();
        // This is where the plane crosses the z axis; a plane nearly parallel to that axis has no
        // usable crossing, and the origin stands in.
        const DEVORU point =
            std::fabs(plane.normal.z) > 1e-6 ? DEVORU(0, 0, -plane.d / plane.normal.z) : DEVORU(0, 0, 0);
        ExpectedRow(first, point, expected);
        if (std::fabs(first.zoom) > 1e-12)
            perspective = first.zoom;
    }
    const double window[2] = {expected - kRowWindow, expected + kRowWindow};
    accumulateBands(bands, given, window[0], window[1]);
    const int c = static_cast<int>(given.size());
    referenceBands.clear();
    for (HOLDER_BAND band : bands)
        if (c > 0 && FullyCovered(band.distinctColumns, c)) {
            // The row sum must be divided by the total count before count itself becomes a
            // per-contour figure. FullyCovered has already ruled out a count of 0.
            band.sumRow /= band.count;
            band.count /= c;
            band.distinctColumns /= c;
            referenceBands.push_back(band);
        }
    rowLow = window[0];
    rowHigh = window[1];
    scale = given.empty() ? 1 : ContourScale(given.front()) / perspective;
    // Set even when no band was kept; measureOffset then answers reliability 0 and checkHeight
    // reports the check as unusable.
    bandsReady = 1;
    return true;
}

void HOLDER_HEIGHT_STATS::measureOffset(double* offsetPixels, double* reliability,
                                        const std::vector<CONTOUR*>& contours) const
{
    double offset = 0, share = 0;
    const int n = static_cast<int>(contours.size());
    const int m = static_cast<int>(referenceBands.size());
    STATISTICS samples(MakeStoredSampleStatistics(), &ReleaseStatistics);
    STATISTICS kept(MakeStoredSampleStatistics(), &ReleaseStatistics);
    if (n > 0 && m > 0 && samples && kept) {
        std::vector<HOLDER_BAND> bands = referenceBands;
        // Only the sums are cleared. The columns and the order stay, so bands[j] and
        // referenceBands[j] describe the same columns below.
        for (HOLDER_BAND& band : bands)
            band.sumRow = band.count = band.distinctColumns = 0;
        accumulateBands(bands, contours, rowLow, rowHigh);
        for (int j = 0; j < m; ++j) {
            const HOLDER_BAND& reference = referenceBands[j];
            const double perContour = bands[j].distinctColumns / n;
            if (bands[j].count > 0 && perContour >= 0.8 * reference.distinctColumns &&
                perContour <= 1.2 * reference.distinctColumns)
                samples->add(bands[j].sumRow / bands[j].count - reference.sumRow);
        }
        // Rejected bands lower the share: 16 samples from 40 bands give 0.4, which checkHeight
        // still accepts, and 15 do not.
        share = static_cast<double>(samples->count()) / m;
        // A single sample is its own nearest share.
        offset = TrimSampleStatistics(kept.get(), samples.get(), 0.3) > 0 ? kept->mean() : samples->mean();
    }
    if (offsetPixels)
        *offsetPixels = offset;
    if (reliability)
        *reliability = share;
}

// ---- HOLDER_CONTROL -----------------------------------------------------------------------

std::recursive_mutex& HolderControlLock()
{
    static std::recursive_mutex lock;
    return lock;
}

HOLDER_CONTROL::~HOLDER_CONTROL()
{
    // The station is stopped before the contours are deleted; heightStats gives back its zoom
    // system afterwards in its own destructor.
    if (contourStation)
        contourStation->stopAndRelease();
    for (int i = 0; i < pendingContours.getCount(); ++i)
        delete static_cast<CONTOUR*>(pendingContours.get(i));
    pendingContours.clear();
}

bool HOLDER_CONTROL::hasFlags(int bits) const
{
    std::lock_guard<std::recursive_mutex> lock(HolderControlLock());
    return (flags & bits) != 0;
}

namespace {

// The light mode is 0 after the check (force: set to 0 and applied).
struct LIGHT_MODE_CALL {
    COUNTED_CALLBACK_LIST* zoom;
    int force;
    bool zero;
};

void LightModeOnMainThread(void* argument)
{
    auto* call = static_cast<LIGHT_MODE_CALL*>(argument);
    int mode = -1;
    bool ok = call->zoom->getValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &mode) == 0;
    // Without force the mode is only read. With force it is set, applied and read again, so zero
    // reports what the zoom system really holds and not what was asked for.
    if ((!ok || mode != 0) && call->force) {
        const int zero = 0;
        if (call->zoom->setValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &zero) == 0)
            ApplyZoomStateSettings();
        ok = call->zoom->getValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &mode) == 0;
    }
    call->zero = ok && mode == 0;
}

// One photo so that the camera runs under the new light.
void ThrowAwayPhoto(void*)
{
    if (!GetPhotoDevice())
        return;
    PHOTO_IMAGE photo;
    if (photo.resize(1, 1))
        TakePhoto(&photo, nullptr, 0);
}

struct CONTOUR_NAMES {
    std::vector<std::unique_ptr<CONTOUR>>* contours;
    const std::vector<std::string>* names;
};

void NameContours(void* argument)
{
    auto* call = static_cast<CONTOUR_NAMES*>(argument);
    // Names pair with contours by index, so checkHeight adds to both lists together, and calls
    // this while the contours are still in taken.
    for (size_t i = 0; i < call->contours->size(); ++i)
        SetObjectName((*call->contours)[i].get(), (*call->names)[i].c_str());
}

struct PLANE_CALL {
    const HOLDER_HEIGHT_STATS* stats;
    double sign, automaticDist, planeDist;
    bool read;
};

void ReadPlaneOnMainThread(void* argument)
{
    auto* call = static_cast<PLANE_CALL*>(argument);
    call->read = call->stats->readHolderPlane(nullptr, &call->sign, &call->automaticDist, &call->planeDist);
}

// The check's light state and count for its scope: on every way out the
// light states are popped and the count lowered.
class HOLDER_CHECK_SCOPE {
public:
    HOLDER_CHECK_SCOPE()
    {
        // The count goes up before the lights change and comes down after they are restored, so
        // HolderCheckPending answers true for as long as the holder lighting is on.
        ++HolderCheckCounter;
        StationLightStates().push();
        StationLightStates().applyHolderCheck();
    }
    ~HOLDER_CHECK_SCOPE()
    {
        StationLightStates().pop();
        --HolderCheckCounter;
    }
    HOLDER_CHECK_SCOPE(const HOLDER_CHECK_SCOPE&) = delete;
    HOLDER_CHECK_SCOPE& operator=(const HOLDER_CHECK_SCOPE&) = delete;
};

}  // namespace

int HOLDER_CONTROL::checkHeight(double* height, double* offset, int force, int kind)
{
    if (hasFlags(HOLDER_CONTROL_BLOCKED))
        return HOLDER_CHECK_NOT_NOW;
    // The position is kept because a forced check may start at another rotation, and the motor is
    // sent back to it after the photos.
    double rotation = 0;
    if (!GetEngineSystem() || !EngineGetPositions(&rotation, 1))
        return HOLDER_CHECK_NOT_NOW;
    if (std::fabs(rotation) > 1e-6 && !force)
        return HOLDER_CHECK_NOT_NOW;
    if (COUNTED_CALLBACK_LIST* zoom = heightStats.zoomSystem) {
        LIGHT_MODE_CALL call{zoom, force, false};
        RunOnMainThread(&LightModeOnMainThread, &call);
        if (!call.zero)
            return HOLDER_CHECK_LIGHT_MODE;
    }
    HOLDER_CHECK_SCOPE scope;
    // The lights need their switching time before the throw-away photo, or that photo would still
    // be exposed under the old light.
    PauseEngineClock(StationLightStates().longestSwitchMs());
    RunOnMainThread(&ThrowAwayPhoto, nullptr);

    int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    char label[64];
    std::snprintf(label, sizeof label, "%02i:%02i %04i", hour, minute, checkCount);
    std::vector<std::unique_ptr<CONTOUR>> taken;
    std::vector<std::string> names;
    const MotorTarget home{1, 0};
    for (int i = 1; i <= kCheckPhotos && contourStation; ++i) {
        // A refused request costs only its own photo; the loop goes on with the next number.
        if (!contourStation->request(&home, 1, 1))
            continue;
        // A stop ends the wait: that request fails, and no more are made.
        bool served = false;
        // The wait is cut into slices of 1000 so that the stop bit is noticed between them.
        while (!(served = contourStation->wait(1000)) && !hasFlags(HOLDER_CONTROL_STOP)) {
        }
        if (!served)
            break;
        if (CONTOUR* contour = contourStation->result()) {
            taken.emplace_back(contour);
            char name[96];
            // The photo number is i and not the count of contours, so a failed photo shows as a
            // gap. Kind 14, photo 2 at 09:05 with checkCount 7 gives "V-H 014.2 09:05 0007".
            std::snprintf(name, sizeof name, "V-H %03i.%i %s", kind, i, label);
            names.push_back(name);
        }
    }
    // Reached after a stop as well, so the holder does not stay at 0 when it started elsewhere.
    const MotorTarget back{1, rotation};
    EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    CONTOUR_NAMES naming{&taken, &names};
    RunOnMainThread(&NameContours, &naming);
    std::vector<CONTOUR*> contours;
    {
        // Ownership passes to pendingContours, whatever the measurement answers below. The raw
        // pointers in contours are still needed by measureOffset, so the list must not be emptied
        // before that.
        std::lock_guard<std::recursive_mutex> lock(HolderControlLock());
        for (std::unique_ptr<CONTOUR>& c : taken) {
            contours.push_back(c.get());
            pendingContours.add(c.release());
        }
    }
    if (!heightStats.bandsReady)
        return HOLDER_CHECK_UNUSABLE;
    double offsetPixels = 0, reliability = 0;
    heightStats.measureOffset(&offsetPixels, &reliability, contours);
    if (reliability < kLeastReliability)
        return HOLDER_CHECK_UNUSABLE;
    PLANE_CALL plane{&heightStats, 0, 0, 0, false};
    RunOnMainThread(&ReadPlaneOnMainThread, &plane);
    if (!plane.read)
        return HOLDER_CHECK_UNUSABLE;
    // A larger row means a lower edge, hence the minus. With sign -1, planeDist 3, scale 0.01 and
    // offsetPixels -2 the height is -3 + 0.02 = -2.98.
    const double h = plane.sign * plane.planeDist - offsetPixels * heightStats.scale;
    if (height)
        *height = h;
    // The height in use includes the automatic distance: with 0.02 it is -(0.02 + 3) = -3.02, so
    // -2.98 lies 0.04 above it.
    if (offset)
        *offset = h - plane.sign * (plane.automaticDist + plane.planeDist);
    return HOLDER_CHECK_MEASURED;
}

bool ApplyHolderHeight(HOLDER_CONTROL* control, double height)
{
    COUNTED_CALLBACK_LIST* zoom = control ? control->heightStats.zoomSystem : nullptr;
    if (!zoom)
        return false;
    const bool holder = HolderControlOn(zoom);
    double z = 0, distance = 0;
    if (!ZoomDouble(zoom, holder ? HOLDER_PLANE_Z : PLANE_Z, z) ||
        !ZoomDouble(zoom, holder ? HOLDER_PLANE_DIST : PLANE_D, distance))
        return false;
    // Solves checkHeight's formula for the automatic distance: height -2.98 with z > 0 and
    // distance 3 gives 2.98 - 3 = -0.02, and -(-0.02 + 3) is -2.98 again.
    const double value = (z > 0 ? -1 : 1) * height - distance;
    if (zoom->setValue(holder ? AUTOMATIC_DIST : PLANE_AUTO, PROPERTY_DOUBLE, &value) != 0)
        return false;
    // Written after the distance, so that the recomputation already finds the new value.
    const int recompute = 0;
    zoom->setValue(RESET_HOLDER_PLANE, PROPERTY_INT, &recompute);
    return true;
}

namespace {

bool HolderCheckPending()
{
    return HolderCheckCounter.load() > 0;
}

}  // namespace

void InstallHolderHeightCheck()
{
    SetHolderHeightPending(&HolderCheckPending);
}
