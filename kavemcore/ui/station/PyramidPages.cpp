/*
 * Runs the wizard pages that set the camera's vertical pixel size, from one photo of a cylinder or
 * from a turning series of a pyramid. The angle step fills its edits from the zoom values and
 * writes them back on leaving; the pyramid search reads those same values later, so the step has
 * to be left before the search can use them. Each measuring page works in run(), keeps its result
 * in vertical and raises found last. accept() then turns vertical into the camera's ratio, while a
 * page without a result moves on and leaves the camera alone.
 */
#include "ui/station/PyramidPages.h"

#include "Device/StationState.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "mainlib/LinkList.h"
#include "document/PropertySet.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "scan/recognition/PyramidFinder.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/EngineError.h"
#include "report/Sounds.h"
#include "ui/station/ContourLines.h"
#include "ui/station/HolderPlanePages.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/WizardTexts.h"
#include "ui/toolkit/Buttons.h"
#include "document/PropertySet.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Index i names zoom value PYRAMID_ANGLE_FIRST + i, so the order here is also the storage order:
// "Between 4 1" at index 4 belongs to value 91.
const char* const kAngleLabels[PYRAMID_ANGLE_COUNT] = {"Side 1",      "Side 2",      "Side 3",      "Side 4",
                                                       "Between 4 1", "Between 1 2", "Between 2 3", "Between 3 4"};
constexpr double kNominalSide = 54.74;
constexpr double kNominalBetween = 109.48;
// Stands in for a single stored angle that fails to read; the other angles keep their stored
// values.
constexpr double kUnreadAngle = 60;
// The number of the zoom value to read, not a length.
constexpr int kCylinderDiameter = 38;

}  // namespace

PYRAMID_ANGLES_STEP::PYRAMID_ANGLES_STEP(const char* title, const char* description, Tune_Process* starter,
                                         WIZARD_STEP* nextPage)
    : TUNE_STEP(title, description), starter(starter), nextPage(nextPage)
{
    groupX = 0;
    groupY = 62;
}

PYRAMID_ANGLES_STEP::~PYRAMID_ANGLES_STEP()
{
    // The pointers start null, so a step destroyed before create() ran deletes nothing.
    delete picture;
    for (TEXT_LABEL* l : sections)
        delete l;
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i) {
        delete labels[i];
        delete edits[i];
    }
}

void PYRAMID_ANGLES_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    picture = MakeStepPicture(frame, "Wizard\\PyramidAngleImage.bmp");
    group.addControl(picture, 0, 0);
    sections[0] = MakeWizardLabel(frame, "Main angles of pyramid:", 184, 184);
    group.addControl(sections[0], 200, 4);
    sections[1] = MakeWizardLabel(frame, "Angles between sides of pyramid:", 184, 184);
    group.addControl(sections[1], 200, 126);
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i) {
        // Two blocks with 26 between rows: indexes 0 to 3 give 26, 52, 78 and 104 under the first
        // heading, 4 to 7 give 148, 174, 200 and 226 under the second.
        const int y = i < 4 ? 26 * (i + 1) : 148 + 26 * (i - 4);
        labels[i] = MakeWizardLabel(frame, kAngleLabels[i], 184, 184);
        group.addControl(labels[i], 216, y);
        edits[i] = new NUMBER_EDIT(frame, 0, 0, 64);
        group.addEdit(edits[i], 312, y - 4);
    }
}

void PYRAMID_ANGLES_STEP::entered()
{
    COUNTED_CALLBACK_LIST* zoom = GetZoomSystem();
    int confirmed = 0;
    // getValue() answers 0 on success. No zoom system, a failed read and a zero flag all lead to
    // the nominal angles, because the read in the loop is then skipped and v keeps its start
    // value.
    const bool stored =
        zoom && zoom->getValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &confirmed) == 0 && confirmed != 0;
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i) {
        double v = i < 4 ? kNominalSide : kNominalBetween;
        if (stored && zoom->getValue(PYRAMID_ANGLE_FIRST + i, PROPERTY_DOUBLE, &v) != 0)
            v = kUnreadAngle;
        if (edits[i])
            edits[i]->setValue(v);
    }
}

void PYRAMID_ANGLES_STEP::leaving()
{
    COUNTED_CALLBACK_LIST* zoom = GetZoomSystem();
    if (!zoom)
        return;
    for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i)
        if (edits[i]) {
            const double v = edits[i]->getValue();
            zoom->setValue(PYRAMID_ANGLE_FIRST + i, PROPERTY_DOUBLE, &v);
        }
    // Written after the eight angles. Once it is set, entered() shows the stored angles and
    // FindPagePyramid() passes them to the finder.
    const int one = 1;
    zoom->setValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &one);
}

WIZARD_STEP* PYRAMID_ANGLES_STEP::runStep()
{
    // Without a starter, or with an answer other than 1, the step returns itself and the wizard
    // stays here.
    if (starter && starter->RunProcess() == 1)
        return nextPage;
    return this;
}

// Writes height and incline only when it answers true, so the caller's values survive a failure. A
// contour that yields neither kind of height is left out of the mean instead of counting as zero.
bool MeasureCylinderPixelHeight(const std::vector<CONTOUR*>& contours, int lines, double left, double right,
                                double diameter, double& height, double& incline)
{
    double sum = 0, steepest = 0;
    int measured = 0;
    for (const CONTOUR* contour : contours) {
        if (!contour)
            continue;
        bool heightValid = false, angleValid = false, inclinedValid = false;
        double plain = 0, angle = 0, inclined = 0;
        MeasureContourHeightRel(lines < 2 ? 1 : lines, true, nullptr, nullptr, nullptr, nullptr, &heightValid, &plain,
                                nullptr, nullptr, &angleValid, &angle, &inclinedValid, &inclined, nullptr, nullptr,
                                left, right, contour);
        // Without a fitted line (one column) the plain height.
        if (!inclinedValid && !heightValid)
            continue;
        sum += inclinedValid ? inclined : plain;
        ++measured;
        // The angle is in radians and may lean either way, so absolute values are compared: -0.02
        // counts as about 1.15 degrees.
        if (angleValid)
            steepest = std::max(steepest, std::fabs(angle) * 180 / M_PI);
    }
    const CONTOUR* first = contours.empty() ? nullptr : contours.front();
    const FULL_BASIS* basis = first ? first->basis() : nullptr;
    // Written as a negated comparison so that a NaN diameter is refused too.
    if (measured == 0 || !basis || !(std::fabs(diameter) > 1e-6))
        return false;
    // Heights of 400 and 402 have the mean 401; with a placement scale of 0.1 and a diameter of 4
    // the result is 401 * 0.1 / 4 = 10.025.
    height = sum / measured * basis->placement.scale / diameter;
    incline = steepest;
    return true;
}

namespace {

// Serves both callback arguments of the box. The button's text depends on the box, so a toggle has
// to refresh it.
int CylinderRatioBoxToggled(void* page)
{
    static_cast<CYLINDER_RATIO_PAGE*>(page)->refreshButtons();
    return 0;
}

}  // namespace

CYLINDER_RATIO_PAGE::CYLINDER_RATIO_PAGE(TUNE_TASK_ITEM* taskEntry) : CONTOUR_SEARCH_PAGE(1, taskEntry)
{
    // The measurement takes only the first and third numbers, so it starts with the range 0.45 to
    // 0.55. The two 3.0 values are read back in run() but not passed on.
    lines.set(0.45, 3.0, 0.55, 3.0);
}

CYLINDER_RATIO_PAGE::~CYLINDER_RATIO_PAGE()
{
    // Stops the run before anything is torn down: run() uses lines, lineCount and vertical, which
    // are gone by the time the base destructor starts.
    stopRun();
    delete box;
}

void CYLINDER_RATIO_PAGE::create(EDIT_PANEL* frame)
{
    WIZARD_PAGE::create(frame);
    box = new CHECK_BOX(frame->getWindow(), 0, 0, &CylinderRatioBoxToggled, &CylinderRatioBoxToggled, this,
                        "Set the obtained camera height to width ratio.");
    SetBoxChecked(box, true);
    group.addControl(box, 24, 140);
}

bool CYLINDER_RATIO_PAGE::boxChecked() const
{
    return box && box->isChecked();
}

const char* CYLINDER_RATIO_PAGE::idleText()
{
    // Follows the box test in accept(): with the box clear the page moves on and the camera keeps
    // its ratio.
    return boxChecked() ? "Set" : "Skip";
}

// The found vertical pixel size on the page's lines 1 and 2 and as its
// result.
static void ShowVerticalPixelSize(CONTOUR_SEARCH_PAGE& page, double vertical, double incline)
{
    double p = 0, r = 0;
    GetCameraPixelSize(&p, &r);
    char text[256];
    std::snprintf(text, sizeof text, WizardText(42), vertical - p * r);
    page.setMessageLine(1, text);
    std::snprintf(text, sizeof text, WizardText(43), vertical, incline);
    page.setMessageLine(2, text);
    std::snprintf(text, sizeof text, "Dy/Dx ratio: %.3f.\n", vertical);
    page.setResultText(text);
    // Comes last, and callers assign their vertical before calling, so whoever sees found set also
    // finds the matching result.
    page.found.store(1);
}

// The measured vertical pixel size against the horizontal one.
static void SetVerticalPixelSize(double vertical)
{
    double p = 0, r = 0;
    GetCameraPixelSize(&p, &r);
    // The camera keeps the vertical size as a ratio to the horizontal one: 0.0102 over 0.0100 is
    // stored as 1.02. With a horizontal size near zero there is nothing to divide by, so the
    // setting stays as it was.
    if (std::fabs(p) > 1e-12) {
        SetCameraPixelSize(p, vertical / p);
        message_printf("Set new Dy/Dx value %.3f\n", vertical);
    }
}

WIZARD_STEP* CYLINDER_RATIO_PAGE::accept(WIZARD_STEP* next)
{
    if (found.load() && boxChecked())
        SetVerticalPixelSize(vertical);
    return next;
}

void CYLINDER_RATIO_PAGE::run()
{
    std::vector<CONTOUR*> contours;
    acquire(contours);
    // Stays 0 without a zoom system or after a failed read, which makes
    // MeasureCylinderPixelHeight() answer false and leads to the failure branch below.
    double diameter = 0;
    if (COUNTED_CALLBACK_LIST* zoom = GetZoomSystem())
        if (zoom->getValue(kCylinderDiameter, PROPERTY_DOUBLE, &diameter) != 0)
            diameter = 0;
    double l = 0, t = 0, r = 0, b = 0, height = 0, incline = 0;
    lines.get(&l, &t, &r, &b);
    if (MeasureCylinderPixelHeight(contours, lineCount.get(), l, r, diameter, height, incline)) {
        vertical = height;
        ShowVerticalPixelSize(*this, vertical, incline);
    } else {
        PlaySoundSync(WizardText(1));
        setMessageLine(0, "");
        setMessageLine(1, "");
    }
    noteCancel();
}

bool DashedHolderPoint(const std::vector<CONTOUR*>& contours, double holderLine, DEVORU& point)
{
    const CONTOUR* first = contours.empty() ? nullptr : contours.front();
    const FULL_BASIS* basis = first ? first->basis() : nullptr;
    // Both values are divisors below, so near-zero ones end the call with point unchanged.
    if (!basis || !(std::fabs(first->halfSize) > 1e-12) || !(std::fabs(first->zoom) > 1e-12))
        return false;
    const double h = holderLine + 0.01;
    // With halfSize 512, zoom 0.1 and a holderLine of 0.49, h is 0.5 and z is (1 - 0.5) / 0.1 = 5.
    // The placement then carries that point from the camera's axis into the scene.
    const DEVORU w(0, 0, (1 - h * 512 / first->halfSize) / first->zoom);
    point = static_cast<const CONFORM&>(basis->placement)(w);
    return true;
}

PYRAMID_RATIO_PAGE::PYRAMID_RATIO_PAGE(TUNE_TASK_ITEM* taskEntry) : CONTOUR_SEARCH_PAGE(400, taskEntry) {}

// The procedure reads vertical: it stops while that still lives.
PYRAMID_RATIO_PAGE::~PYRAMID_RATIO_PAGE()
{
    stopRun();
}

const char* PYRAMID_RATIO_PAGE::idleText()
{
    // found decides both this text and whether accept() sets the camera.
    return found.load() ? "Set" : "Revise";
}

WIZARD_STEP* PYRAMID_RATIO_PAGE::accept(WIZARD_STEP* next)
{
    if (found.load())
        SetVerticalPixelSize(vertical);
    return next;
}

// The contour list, the angles and the plane are handed over by address, so they have to stay
// alive until FindPyramid() returns. factor is written only when a pyramid is returned; otherwise
// the caller's value stands.
POLYHEDRON* FindPagePyramid(WIZARD_PAGE& page, const std::vector<CONTOUR*>& contours, double holderLine,
                            PLANE& plane, double& factor)
{
    PROPERTY_SET properties;
    // A missing registry entry and a stored 0 mean the same: property 3 is left out.
    if (const int* side = static_cast<const int*>(RegistryValue("Use Side on Pyramid")))
        if (*side != 0)
            properties.addInt(3, "Pyramid:Side", *side);
    LinkList list;
    for (CONTOUR* c : contours)
        list.add(c);
    properties.addPointer(1, "contours", &list);
    // Declared outside the if block because property 0 points at it during the search.
    double angles[PYRAMID_ANGLE_COUNT];
    COUNTED_CALLBACK_LIST* zoom = GetZoomSystem();
    int confirmed = 0;
    if (zoom && zoom->getValue(PYRAMID_ANGLES_SET, PROPERTY_INT, &confirmed) == 0 && confirmed != 0) {
        for (int i = 0; i < PYRAMID_ANGLE_COUNT; ++i)
            if (zoom->getValue(PYRAMID_ANGLE_FIRST + i, PROPERTY_DOUBLE, &angles[i]) != 0)
                angles[i] = kUnreadAngle;
        properties.addPointer(0, "angles", angles);
    }
    // Property 5 goes in as -1 and is read back after the search as factor.
    properties.addDouble(5, "ratio", 3, -1.0);
    DEVORU dashed;
    // Gives the caller a defined plane even without a dashed point; in that case the finder gets
    // no "holder" property.
    plane = PLANE(DEVORU(0, 0, -1), 0);
    if (DashedHolderPoint(contours, holderLine, dashed)) {
        plane = PLANE(DEVORU(0, 0, -1), dashed.z);
        properties.addPointer(2, "holder", &plane);
    }
    POLYHEDRON* pyramid = nullptr;
    if (!RunReportedSearch(page, "Error occured in Find Pyramid algorithm.",
                           [&] { pyramid = FindPyramid(properties); }))
        pyramid = nullptr;
    if (pyramid && properties.getValue(5, PROPERTY_DOUBLE, &factor) != 0)
        factor = 1.0;
    return pyramid;
}

void PYRAMID_RATIO_PAGE::run()
{
    std::vector<CONTOUR*> contours;
    acquire(contours);
    char text[256];
    std::snprintf(text, sizeof text, WizardText(40), static_cast<int>(contours.size()));
    setMessageLine(1, text);
    PLANE holder;
    double f = 1.0;
    POLYHEDRON* pyramid = FindPagePyramid(*this, contours, holderLine.get(), holder, f);
    if (pyramid) {
        const CONTOUR* first = contours.front();
        // The factor scales the first contour's zoom * halfSize: 0.00002 * 512 is 0.01024, and a
        // factor of 1.02 makes it 0.0104448.
        vertical = f * first->zoom * first->halfSize;
        setMessageLine(0, WizardText(41));
        ShowVerticalPixelSize(*this, vertical, 0.0);
    } else {
        PlaySoundSync(WizardText(1));
        // The failure texts: the failed build, the dotted line, the angles.
        setMessageLine(0, WizardText(44));
        setMessageLine(1, WizardText(45));
        setMessageLine(2, WizardText(46));
    }
    // Done after a failed search as well, so that an earlier pyramid does not stay in the scene
    // beside the failure texts.
    RemoveTuneFigure(figure);
    if (pyramid)
        ShowTuneFigure(figure, pyramid, "Pyramid");
    noteCancel();
}
