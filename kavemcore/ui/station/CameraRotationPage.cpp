/*
 * Finds the camera's rotation from the left and right edges of a contour, photographed at a series
 * of motor positions. run() collects the edges on three picture rows; CameraRotationFromEdges()
 * joins opposite images into one axis point per row and lays a line through the points, whose tilt
 * from the vertical is the angle. run() keeps the angle in degrees and raises found; the engine
 * gets it later, in runStep(), if the user has ticked the box.
 */
#include "ui/station/CameraRotationPage.h"

#include "Device/EngineDevice.h"
#include "Device/StationState.h"
#include "Diamond/SampleStatistics.h"
#include "Geometry/numeric/fits/RobustLineFits.h"
#include "Device/MotorTargets.h"
#include "glue_vc/Print.h"
#include "scan/ContourCapture.h"
#include "ui/station/ContourLines.h"
#include "ui/station/SettingsForm.h"
#include "ui/toolkit/Buttons.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kRotationDegreesPerRadian = 57.29577951308232;

// 90 - the direction's angle against the x axis, the direction turned to
// dy >= 0.
double AngleFromVertical(double dx, double dy)
{
    // Both senses of a line give one angle: (0.01, 1) and (-0.01, -1) both answer 0.573, and (0,
    // 1) answers 0. The result lies between -90 and 90.
    if (dy < 0) {
        dx = -dx;
        dy = -dy;
    }
    return 90 - std::atan2(dy, dx) * kRotationDegreesPerRadian;
}

constexpr double kRotationRadiansPerDegree = 0.017453292519943295;

int RotationBoxToggled(void* page)
{
    // The Next text changes with the box, between "Set" and "Skip".
    static_cast<CAMERA_ROTATION_PAGE*>(page)->refreshButtons();
    return 0;
}

void ShowCaptured(void* owner, const PHOTO_IMAGE* photo, const CONTOUR* contour)
{
    // owner is the page's source, handed to MakeContourCapture() in run().
    static_cast<PHOTO_SOURCE*>(owner)->preview(photo, contour);
}

}  // namespace

bool CameraRotationFromEdges(int n, const double* left, const double* right, const int* valid, const double* rows,
                             CAMERA_ROTATION_FIT& fit)
{
    // An odd n has no image exactly half the series away, so it is refused.
    if (n < 2 || n % 2 != 0 || !left || !right || !valid || !rows)
        return false;
    std::vector<DEVORU2> points;
    for (int j = 0; j < ROTATION_ROWS; ++j) {
        SampleStatistics* samples = MakeLineStatistics();
        if (!samples)
            return false;
        for (int c = 0; c < n; ++c) {
            // The opposite image: with n = 20, image 3 is paired with 13 and 13 with 3. Each sum
            // therefore enters twice over the loop, with equal weight.
            const int o = (c + n / 2) % n;
            const int cv = valid[c * ROTATION_ROWS + j], ov = valid[o * ROTATION_ROWS + j];
            // Half a turn mirrors the outline about the axis, so a left edge and the opposite
            // right edge add up to twice the axis column. Edges at 200 and 300 give 500, and the
            // halving below makes it 250.
            if ((cv & ROTATION_LEFT_VALID) && (ov & ROTATION_RIGHT_VALID))
                samples->add(left[c * ROTATION_ROWS + j] + right[o * ROTATION_ROWS + j]);
            if ((cv & ROTATION_RIGHT_VALID) && (ov & ROTATION_LEFT_VALID))
                samples->add(right[c * ROTATION_ROWS + j] + left[o * ROTATION_ROWS + j]);
        }
        double mean = 0;
        fit.rowFound[j] = TrimmedSampleMean(samples, mean);
        samples->release();
        // A row without a mean gets column 0 as a filler and is kept out of the line; rowFound
        // tells the two apart.
        fit.columns[j] = fit.rowFound[j] ? mean / 2 : 0;
        if (fit.rowFound[j])
            points.emplace_back(fit.columns[j], rows[j]);
    }
    if (points.size() < 2)
        return false;
    DEVORU2 direction(0, 1), point(0, 0);
    if (LineFitLS(static_cast<int>(points.size()), points.data(), direction, point)) {
        // Turned upward here as well, so that the stored direction has the same sense as the
        // angle.
        if (direction.y < 0)
            direction = DEVORU2(-direction.x, -direction.y);
        fit.angle = AngleFromVertical(direction.x, direction.y);
        fit.byTwoPoints = false;
        fit.direction = direction;
        fit.point = point;
        return true;
    }
    // When the line fit fails, the first and last rows found define the line. direction and point
    // of fit are not set on this path, so callers must look at byTwoPoints before using them.
    const double dx = points.back().x - points.front().x, dy = points.back().y - points.front().y;
    if (std::fabs(dx) + std::fabs(dy) <= 1e-6)
        return false;
    fit.angle = AngleFromVertical(dx, dy);
    fit.byTwoPoints = true;
    return true;
}

CAMERA_ROTATION_PAGE::CAMERA_ROTATION_PAGE(TUNE_TASK_ITEM* taskEntry) : WIZARD_PAGE(5, taskEntry)
{
    header.setTexts("Find Camera rotation angle.", "Result of tuning Camera rotation calibration process.");
    source.imageCount.set(20);
}

CAMERA_ROTATION_PAGE::~CAMERA_ROTATION_PAGE()
{
    // The run has to end first, because it works on members of this page.
    stopRun();
    delete box;
}

void CAMERA_ROTATION_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &RotationBoxToggled, &RotationBoxToggled, this,
                        "Set the obtained Camera rotation angle.");
    // Starts unticked, so a new angle reaches the engine only by the user's choice.
    SetBoxChecked(box, false);
    group.addControl(box, 24, 140);
}

bool CAMERA_ROTATION_PAGE::boxChecked() const { return box && box->isChecked(); }

const char* CAMERA_ROTATION_PAGE::nextText()
{
    if (isRunning())
        return "Stop";
    return boxChecked() ? "Set" : "Skip";
}

WIZARD_STEP* CAMERA_ROTATION_PAGE::runStep()
{
    if (isRunning())
        return WIZARD_PAGE::runStep();
    // Set before the result goes to the report, which names it only when
    // the engine took it.
    setResultText(nullptr);
    // run() writes angle before it stores found, so angle is complete once found reads as set.
    if (found.load() && boxChecked()) {
        // The page works in degrees and the engine in radians: 1.5 becomes about 0.02618.
        if (SetCameraRotation(angle * kRotationRadiansPerDegree)) {
            char text[96];
            std::snprintf(text, sizeof text, "Set Rotation angle %.3f\n", angle);
            setResultText(text);
        } else {
            GetErrorPrintFunction()("The engine did not take the camera rotation angle %.4f.\n", angle);
        }
    }
    return WIZARD_PAGE::runStep();
}

void CAMERA_ROTATION_PAGE::takeEdges(CONTOUR_CAPTURE* capture, int index, const double* rows, double* left,
                                     double* right, int* valid)
{
    double l[ROTATION_ROWS] = {}, r[ROTATION_ROWS] = {};
    int kept[ROTATION_ROWS] = {};
    // On any of these failures the image's entries in valid stay 0, and the fit passes over them.
    if (!capture || index >= capture->count() || !capture->bandEdges(l, r, kept, rows, ROTATION_ROWS, index, true))
        return;
    for (int j = 0; j < ROTATION_ROWS; ++j) {
        left[index * ROTATION_ROWS + j] = l[j];
        right[index * ROTATION_ROWS + j] = r[j];
        // A row without contour points is no measurement.
        valid[index * ROTATION_ROWS + j] = kept[j] > 0 ? ROTATION_LEFT_VALID | ROTATION_RIGHT_VALID : 0;
    }
}

void CAMERA_ROTATION_PAGE::run()
{
    // A fresh series: the choice set to itself, the requests made anew.
    selection.set(selection.get());
    source.rebuildTargets();
    setMessageLine(4, "Start Camera rotation calibration...");
    found.store(0);
    setResultText(nullptr);
    const int requests = static_cast<int>(source.targets.size());
    // Pairing needs an even count. With 19 requests n is 20; the extra slot 19 has no target of
    // its own, and its partner, image 9, then adds nothing.
    const int n = requests % 2 ? requests + 1 : requests;
    double start = 0;
    const bool haveStart = EngineGetPosition(1, &start);
    double l = 0, t = 0, r = 0, b = 0;
    guides.get(&l, &t, &r, &b);
    // The guides are fractions of the picture height here: 0.25 and 0.75 give rows 128, 256 and
    // 384.
    const double rows[ROTATION_ROWS] = {t * 512, (t + b) / 2 * 512, b * 512};
    char text[128];
    if (n / 2 == 0) {
        setMessageLine(-1, "System could not found Camera rotation angle.");
    } else {
        std::vector<MotorTargetList> lists(static_cast<size_t>(requests));
        for (int i = 0; i < requests; ++i)
            lists[static_cast<size_t>(i)].add(source.targets[static_cast<size_t>(i)].motor,
                                               source.targets[static_cast<size_t>(i)].position);
        CONTOUR_CAPTURE* capture = MakeContourCapture(lists.data(), requests, &ShowCaptured, &source);
        std::vector<double> left(static_cast<size_t>(n) * ROTATION_ROWS), right(left.size());
        // All zero at first, so images never reached count as unmeasured. Stopped after 12 of 20,
        // the series still has the pairs 0 with 10 and 1 with 11, and the angle is worked out from
        // those.
        std::vector<int> valid(left.size(), 0);
        int visited = 0;
        for (int i = 0; i < n && isRunning(); ++i) {
            std::snprintf(text, sizeof text, "Getting image %i from %i.", i + 1, n);
            if (progress)
                progress->write(4, text);
            else
                setMessageLine(4, text);
            takeEdges(capture, i, rows, left.data(), right.data(), valid.data());
            ++visited;
        }
        // The edges have been copied into the vectors, so the fit no longer needs the capture.
        if (capture)
            capture->release();
        std::snprintf(text, sizeof text, "Calculating Camera rotation on %i images.", visited);
        setMessageLine(2, text);
        CAMERA_ROTATION_FIT fit;
        if (!CameraRotationFromEdges(n, left.data(), right.data(), valid.data(), rows, fit)) {
            setMessageLine(-1, "System could not found Camera rotation angle.");
        } else {
            PRINT_FUNCTION print = GetPrintFunction();
            if (fit.byTwoPoints) {
                GetErrorPrintFunction()(" not found.\n");
                print("Set angle by 2 point: %.3f\n", fit.angle);
            } else {
                print("Calculate flip on values:");
                for (int j = 0; j < ROTATION_ROWS; ++j)
                    if (fit.rowFound[j])
                        print(" %.3f %.3f", fit.columns[j], rows[j]);
                print(" is %.3f. norm %.3f %.3f dist %.3f %.3f\n", fit.angle, fit.direction.x, fit.direction.y,
                      fit.point.x, fit.point.y);
            }
            angle = fit.angle;
            // The engine still holds the old angle at this point, as the new one is set in
            // runStep() at the earliest.
            const double previous = GetCameraRotation() / kRotationRadiansPerDegree;
            std::snprintf(text, sizeof text, "Find Camera rotation angle: %.4f.", angle);
            setMessageLine(3, text);
            std::snprintf(text, sizeof text, "Difference from previous value is %.4f.", angle - previous);
            setMessageLine(4, text);
            // Stored after angle, since runStep() reads angle once it sees this flag.
            found.store(1);
        }
    }
    double now = 0;
    // Motor 1 goes back to where the series began, also after a stop or a failed fit. Nothing is
    // moved when the start could not be read or the motor is within 0.001 of it.
    if (haveStart && EngineGetPosition(1, &now) && std::fabs(now - start) > 0.001) {
        const ENGINE_ITEM back{1, start};
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    }
}
