/*
 * Finds the holder's plane, shows it in the scene and stores it. One page fits it from contours
 * through a pyramid, another through a diamond, and a manual step reads it back from a disk the
 * operator moves. They hand their plane over in a PLANE_RESULT_RECORD, and the result step writes
 * the parts that are both found and checked into the zoom system. A plane is a unit normal n and a
 * number d, with n * p + d = 0 for its points, and it is turned to n.z >= 0 before it is handed
 * over. Figures are exchanged on the main thread through an OBJECT_REF.
 */
#include "ui/station/HolderPlanePages.h"

#include "Device/EngineDevice.h"
#include "Device/StationState.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/EngineError.h"
#include "mainlib/LinkList.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "report/Sounds.h"
#include "scan/DiamondPlane.h"
#include "scan/HolderHeight.h"
#include "scan/ReconSets.h"
#include "ui/scene/FigureSceneObject.h"
#include "ui/station/PyramidPages.h"
#include "ui/station/SettingsForm.h"
#include "ui/station/WizardFrame.h"
#include "ui/station/WizardTexts.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kDiskPi = 3.14159265358979323846;
constexpr int kDiskVertices = 100;

// A missing zoom system and a failed read both give 0, which a caller cannot tell from a stored 0.
double ZoomDouble(int id)
{
    double v = 0;
    COUNTED_CALLBACK_LIST* zoom = GetZoomSystem();
    if (!zoom || zoom->getValue(id, PROPERTY_DOUBLE, &v) != 0)
        return 0;
    return v;
}

void SetZoomDouble(int id, double v)
{
    if (COUNTED_CALLBACK_LIST* zoom = GetZoomSystem())
        zoom->setValue(id, PROPERTY_DOUBLE, &v);
}

// The plane turned so that its normal has z >= 0.
void TurnUp(DEVORU& n, double& d)
{
    // Both signs change together, so the points of the plane stay the same: normal (0, 0, -1) with
    // d = 5 and normal (0, 0, 1) with d = -5 are both the plane z = 5. A normal with z exactly 0
    // is left as it is.
    if (n.z < 0) {
        n = -n;
        d = -d;
    }
}

// The station's holder plane, turned up.
void PreviousPlane(DEVORU& n, double& d)
{
    PLANE current;
    GetHolderPlane(&current);
    n = current.normal;
    d = current.d;
    TurnUp(n, d);
}

// The arguments of one exchange of figures. It lives on the stack of ShowTuneFigure, which reads
// done after the call to learn whether the model found an owner.
struct FigureCall {
    OBJECT_REF* reference;
    POLYHEDRON* model;
    const char* name;
    bool movable;
    bool done;
};

int AddToScene(OBJECT* panel, void* data)
{
    auto* call = static_cast<FigureCall*>(data);
    OBJECT* figure = call->reference->get();
    SCENE_OBJECT* item = static_cast<SCENE_PANEL*>(panel)->addObject(figure);
    if (auto* shown = dynamic_cast<FigureSceneObject*>(item); shown && call->movable) {
        // Picked by object, and current: the scene's object moves and turns
        // take it from the start.
        shown->options = (shown->options & ~(3u << FIGURE_OPT_SELECT_SHIFT)) | (1u << FIGURE_OPT_SELECT_SHIFT);
        shown->setCurrent(true);
    }
    static_cast<SCENE_PANEL*>(panel)->refresh();
    return 0;
}

void ShowOnMain(void* data)
{
    auto* call = static_cast<FigureCall*>(data);
    // From here on the model belongs to the figure made below, so ShowTuneFigure must no longer
    // delete it.
    call->done = true;
    if (OBJECT* old = call->reference->get()) {
        OBJECT owner;
        LinkObjects(&owner, old);
        DeleteObject(&owner);
    }
    auto* figure = new POLYHEDRON_ENTRY(call->model);
    SetObjectName(figure, call->name);
    // The reference has to hold the new figure before the panels are visited, since AddToScene
    // takes the figure from it.
    call->reference->set(figure);
    RaiseObjectCreated(figure);
    ForEachScenePanel(&AddToScene, call);
}

// The reference is emptied before the figure is deleted, so nobody finds a dying object through
// it. An empty reference is left alone, which lets a removal be repeated.
void RemoveOnMain(void* data)
{
    auto* reference = static_cast<OBJECT_REF*>(data);
    if (OBJECT* old = reference->get()) {
        reference->set(nullptr);
        OBJECT owner;
        LinkObjects(&owner, old);
        DeleteObject(&owner);
        ForEachScenePanel(&RefreshScenePanelView, nullptr);
    }
}

}  // namespace

// Both angles are in degrees: the slope is the angle between the normal and the z axis, the
// azimuth the direction of its horizontal part in [0, 360). The normal (0, -0.6, 0.8) gives slope
// 36.87 and azimuth 270, as atan2 yields -90 and 360 is added.
void PlaneSlopeAzimuth(const DEVORU& normal, double& slope, double& azimuth)
{
    // Rounding can leave z slightly beyond 1, where acos would give NaN; such a normal counts as
    // level.
    slope = std::fabs(normal.z) >= 1 ? 0 : std::acos(normal.z) * 180 / kDiskPi;
    // A level normal has no azimuth: 0, also for the -0 a turned-up normal
    // carries (atan2 would give 180).
    azimuth = normal.x == 0 && normal.y == 0 ? 0 : std::atan2(normal.y, normal.x) * 180 / kDiskPi;
    if (azimuth < 0)
        azimuth += 360;
}

// Builds a flat, two-sided polygon of 100 vertices around the plane's point nearest the origin.
// The normal must have unit length, as it is used unscaled for the centre. The caller owns the
// result, which is null for a zero normal.
POLYHEDRON* MakePlaneDisk(const DEVORU& n, double distance)
{
    const double inner = ZoomDouble(72), outer = ZoomDouble(73);
    // The point of the plane nearest the origin: normal (0, 0, 1) with d = -5 gives (0, 0, 5).
    const DEVORU foot = n * -distance;
    // The axis after the dominant one, with the dominant component's sign.
    DEVORU e(0, 0, 0);
    // The helper axis e is chosen away from the largest component of n, so it can't be parallel to
    // n and the cross product below keeps a usable length.
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (az > ax && az > ay)
        e = DEVORU(n.z > 0 ? 1 : -1, 0, 0);
    else if (ay > ax)
        e = DEVORU(0, 0, n.y > 0 ? 1 : (n.y < 0 ? -1 : 0));
    else
        e = DEVORU(0, n.x > 0 ? 1 : (n.x < 0 ? -1 : 0), 0);
    DEVORU u = n & e;
    const double length = abs(u);
    // Written as a negated comparison so that a NaN length is refused along with a zero one.
    if (!(length > 1e-12))
        return nullptr;
    u = u / length;
    // The radius is half the difference of the two zoom values: 2 and 10 give 4. If they are
    // equal, or both read as 0, u keeps its unit length and the disk gets radius 1.
    if (outer - inner > 1e-6)
        u = u * ((outer - inner) / 2);
    const DEVORU w = n & u;
    // Two faces over the same vertices in opposite order: 0, 1, ... 99, 0 and then 99, 98, ... 0,
    // 99. Each loop ends by repeating its first index, and 0xFFFF closes the list, which makes 203
    // entries.
    std::vector<uint16_t> loops;
    for (int k = 0; k <= kDiskVertices; ++k)
        loops.push_back(static_cast<uint16_t>(k % kDiskVertices));
    for (int k = kDiskVertices - 1; k >= -1; --k)
        loops.push_back(static_cast<uint16_t>((k + kDiskVertices) % kDiskVertices));
    loops.push_back(0xFFFF);
    auto* disk = new POLYHEDRON(loops.data());
    for (int k = 0; k < kDiskVertices && k < disk->vertexCount; ++k) {
        const double a = 2 * kDiskPi * k / kDiskVertices;
        disk->vertices[k] = u * std::cos(a) + w * std::sin(a) + foot;
    }
    // The constructor got only the index loops, so the side planes can be computed only once the
    // vertices are in place. MANUAL_PLANE_STEP later reads the plane of side 0.
    disk->computeSidePlanes();
    return disk;
}

// Takes over the model in every case: the figure gets it, or it is deleted here if the call did
// not run. A null model, as MakePlaneDisk may return, leaves the figure already shown in place.
void ShowTuneFigure(OBJECT_REF& reference, POLYHEDRON* model, const char* name, bool movable)
{
    if (!model)
        return;
    FigureCall call{&reference, model, name, movable, false};
    RunOnMainThread(&ShowOnMain, &call);
    if (!call.done)
        delete model;
}

void RemoveTuneFigure(OBJECT_REF& reference)
{
    RunOnMainThread(&RemoveOnMain, &reference);
}

// ---- HOLDER_SLOPE_PAGE ------------------------------------------------------------------------

HOLDER_SLOPE_PAGE::HOLDER_SLOPE_PAGE(PLANE_RESULT_RECORD* record, TUNE_TASK_ITEM* taskEntry)
    : CONTOUR_SEARCH_PAGE(400, taskEntry), record(record)
{
    header.setTexts("Adjustment of the holder plane slope using pyramid.",
                    "The process of searching of the holder plane slope.");
}

// The procedure writes normal: it stops while that still lives.
HOLDER_SLOPE_PAGE::~HOLDER_SLOPE_PAGE()
{
    stopRun();
}

// Only the normal goes into the record; the pyramid page reports no distance, so one set by
// another page is not touched here. Without a result the record stays as it was.
WIZARD_STEP* HOLDER_SLOPE_PAGE::accept(WIZARD_STEP*)
{
    if (record && found.load()) {
        const double n[3] = {normal.x, normal.y, normal.z};
        record->setNormal(n);
    }
    return nullptr;
}

void HOLDER_SLOPE_PAGE::run()
{
    std::vector<CONTOUR*> contours;
    acquire(contours);
    char text[256];
    std::snprintf(text, sizeof text, "Calculating pyramid on %i contours...", static_cast<int>(contours.size()));
    setMessageLine(1, text);
    PLANE plane;
    double factor = 1;
    POLYHEDRON* pyramid = FindPagePyramid(*this, contours, holderLine.get(), plane, factor);
    if (pyramid) {
        // The pyramid lies in the views' frame; the holder plane in the models'.
        DEVORU n = ViewFrameMirror(plane.normal);
        double d = plane.d;
        TurnUp(n, d);
        normal = n;
        // Set after normal is written, because accept takes normal as soon as it sees found.
        found.store(1);
        setMessageLine(0, "The pyramid is built successfully.");
        double slope = 0, azimuth = 0;
        PlaneSlopeAzimuth(n, slope, azimuth);
        std::snprintf(text, sizeof text, "The plane has slope %.3f degrees at @%.1f", slope, azimuth);
        setMessageLine(1, text);
    } else {
        PlaySoundSync(WizardText(1));
        setMessageLine(0, "System could not built pyramid.");
        setMessageLine(1, "Check positions of dashed line.");
        setMessageLine(2, "Try to scan new portion of contours.");
    }
    // The earlier figure goes whether or not the search succeeded, so after a failure no old
    // pyramid stays in the scene. ShowTuneFigure then takes ownership of the new one.
    RemoveTuneFigure(figure);
    if (pyramid)
        ShowTuneFigure(figure, pyramid, "Pyramid");
    noteCancel();
}

// ---- HOLDER_BRILLIANT_PAGE --------------------------------------------------------------------

HOLDER_BRILLIANT_PAGE::HOLDER_BRILLIANT_PAGE(PLANE_RESULT_RECORD* record, int mode, WIZARD_STEP* nextPage,
                                             TUNE_TASK_ITEM* taskEntry)
    : CONTOUR_SEARCH_PAGE(400, taskEntry), record(record), mode(mode), nextPage(nextPage)
{
}

// The procedure writes the plane: it stops while that still lives.
HOLDER_BRILLIANT_PAGE::~HOLDER_BRILLIANT_PAGE()
{
    stopRun();
}

// The mode decides which part of the plane reaches the record, so a page run for the distance
// alone leaves the normal as it was. The next page is returned even if nothing was found.
WIZARD_STEP* HOLDER_BRILLIANT_PAGE::accept(WIZARD_STEP*)
{
    if (record && found.load()) {
        const double n[3] = {normal.x, normal.y, normal.z};
        if (mode == BRILLIANT_PLANE_NORMAL)
            record->setNormal(n);
        else if (mode == BRILLIANT_PLANE_DISTANCE)
            record->setDistance(distance);
        else if (mode == BRILLIANT_PLANE_WHOLE)
            record->setPlane(n, distance);
    }
    return nextPage;
}

void HOLDER_BRILLIANT_PAGE::run()
{
    std::vector<CONTOUR*> contours;
    acquire(contours);
    // The search starts from the plane in the record, or from the level plane through the origin
    // if there is no record.
    PLANE plane(DEVORU(0, 0, 1), 0);
    if (record) {
        double n[3] = {0, 0, 1}, d = 0;
        record->getPlane(n, &d);
        plane = PLANE(DEVORU(n[0], n[1], n[2]), d);
    }
    // The dashed line replaces the starting distance by its own height. For a level plane at
    // height 5 this gives d = -5 with the normal up and d = 5 with the normal down; the sign must
    // follow the normal, which is turned only afterwards.
    DEVORU dashed;
    if (DashedHolderPoint(contours, holderLine.get(), dashed))
        plane.d = plane.normal.z >= 0 ? -dashed.z : dashed.z;
    char text[256];
    std::snprintf(text, sizeof text, "Calculating diamond on %i contours...", static_cast<int>(contours.size()));
    setMessageLine(1, text);
    // The search expects the normal pointing down.
    if (plane.normal.z > 0)
        plane = PLANE(-plane.normal, -plane.d);
    LinkList list;
    for (CONTOUR* c : contours)
        list.add(c);
    int answer = DIAMOND_NO_TABLE;
    // A search that reports failure counts as no table, whatever answer held by then.
    if (!RunReportedSearch(*this, "Internal error occured in Find Diamond algorithm.",
                           [&] { answer = FindDiamondPlane(list, plane, distanceOnly); }))
        answer = DIAMOND_NO_TABLE;
    if (answer == DIAMOND_TABLE_OF_EIGHT) {
        setMessageLine(0, "The diamond is built successfully.");
    } else if (answer == DIAMOND_TABLE_PARTIAL) {
        setMessageLine(0, "The diamond is built with some degree of certainty.");
        message_printf("Number of vertex on table not equal 8.\n");
    }
    if (answer == DIAMOND_TABLE_OF_EIGHT || answer == DIAMOND_TABLE_PARTIAL) {
        DEVORU n = plane.normal;
        double d = plane.d;
        TurnUp(n, d);
        normal = n;
        distance = d;
        found.store(1);
        DEVORU before;
        double beforeD = 0;
        // The comparison is with the station's current plane, not with the record the search
        // started from.
        PreviousPlane(before, beforeD);
        int line = 1;
        if (mode & BRILLIANT_PLANE_NORMAL) {
            double slope = 0, azimuth = 0, slope0 = 0, azimuth0 = 0;
            PlaneSlopeAzimuth(n, slope, azimuth);
            PlaneSlopeAzimuth(before, slope0, azimuth0);
            std::snprintf(text, sizeof text, "The plane has slope %.3f at @%.1f (previous %.3f at @%.1f)", slope,
                          azimuth, slope0, azimuth0);
            setMessageLine(line++, text);
        }
        if (mode & BRILLIANT_PLANE_DISTANCE) {
            std::snprintf(text, sizeof text, "The plane has distance %.3f mm (previous %.3f)", d, beforeD);
            setMessageLine(line, text);
        }
        ShowTuneFigure(figure, MakePlaneDisk(n, d), "Diamond");
    } else {
        PlaySoundSync(WizardText(1));
        setMessageLine(0, "System could not built diamond.");
        setMessageLine(1, "Check positions of dashed line.");
        setMessageLine(2, "Try to scan new portion of contours.");
        RemoveTuneFigure(figure);
    }
    noteCancel();
}

// ---- METHOD_CHOICE_STEP -----------------------------------------------------------------------

namespace {

void MethodChosen(void* step, int)
{
    auto* s = static_cast<METHOD_CHOICE_STEP*>(step);
    s->link.notify(s);
}

}  // namespace

METHOD_CHOICE_STEP::METHOD_CHOICE_STEP(const char* title, const char* description, bool centred)
    : TUNE_STEP(title, description), centred(centred)
{
    groupX = centred ? 48 : 24;
    groupY = centred ? 9 * 24 / 2 + 72 : 72;
}

// The buttons are deleted here, before the members go, so the radio group they were made with
// still exists at that time.
METHOD_CHOICE_STEP::~METHOD_CHOICE_STEP()
{
    for (auto& c : choices)
        delete c->button;
}

// A negative index means the position in the list, so the third choice added gets 2. The index is
// what runStep reports to secondObserver and may differ from the position, which is what
// selectChoice expects. A choice without a next page is shown disabled.
void METHOD_CHOICE_STEP::addChoice(const char* text, WIZARD_STEP* nextPage, WIZARD_STEP* data, int index)
{
    auto choice = std::make_unique<METHOD_CHOICE>();
    choice->text = text ? text : "";
    choice->nextPage = nextPage;
    choice->data = data;
    choice->index = index < 0 ? static_cast<int>(choices.size()) : index;
    choices.push_back(std::move(choice));
    // Centres the rows in a space of nine rows of 24 pixels that starts at 72: three choices give
    // (9 - 3) * 24 / 2 + 72 = 144.
    if (centred)
        groupY = (9 - static_cast<int>(choices.size())) * 24 / 2 + 72;
}

void METHOD_CHOICE_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    radios = std::make_unique<RADIO_GROUP>(1);
    for (size_t i = 0; i < choices.size(); ++i) {
        METHOD_CHOICE* c = choices[i].get();
        c->button = new RADIO_BUTTON(frame->getWindow(), radios.get(), 0, 0, &MethodChosen, this, c->index,
                                     c->text.c_str());
        c->button->enable(c->nextPage != nullptr);
        group.addControl(c->button, 0, 24 * static_cast<int>(i));
    }
}

// Takes a position in the list, not a choice's index. The enabled states are renewed even if the
// position is out of range; before create there are no buttons and nothing is selected.
void METHOD_CHOICE_STEP::selectChoice(int index)
{
    for (auto& c : choices)
        if (c->button)
            c->button->enable(c->nextPage != nullptr);
    if (index < 0 || index >= static_cast<int>(choices.size()))
        return;
    RADIO_BUTTON* on = choices[static_cast<size_t>(index)]->button;
    if (!on || on->isChecked())
        return;
    // The other buttons are released and taken out of the group by hand before the new one is
    // pressed, so that two are not checked at once.
    for (auto& c : choices)
        if (c->button && c->button != on && c->button->isChecked()) {
            c->button->release();
            radios->unselect(&c->button->link);
        }
    on->press();
    radios->select(&on->link);
    on->redraw();
}

// A checked choice without a next page does not count, so Next is enabled only when runStep has a
// page to go to.
METHOD_CHOICE* METHOD_CHOICE_STEP::taken() const
{
    for (const auto& c : choices)
        if (c->button && c->button->isChecked() && c->nextPage)
            return c.get();
    return nullptr;
}

int METHOD_CHOICE_STEP::buttonFlags()
{
    int flags = WIZARD_BACK_SHOWN | WIZARD_BACK_ENABLED | WIZARD_NEXT_SHOWN | WIZARD_CANCEL_SHOWN |
        WIZARD_CANCEL_ENABLED;
    if (taken())
        flags |= WIZARD_NEXT_ENABLED;
    return flags;
}

// Returns the step itself while nothing is taken. Otherwise the observers get the choice's data
// and index before the next page is handed back.
WIZARD_STEP* METHOD_CHOICE_STEP::runStep()
{
    METHOD_CHOICE* c = taken();
    if (!c)
        return this;
    if (firstObserver)
        firstObserver->set(c->data);
    if (secondObserver)
        secondObserver->set(c->index);
    return c->nextPage;
}

// ---- MANUAL_PLANE_STEP ------------------------------------------------------------------------

MANUAL_PLANE_STEP::MANUAL_PLANE_STEP(PLANE_RESULT_RECORD* record, WIZARD_STEP* backPage, WIZARD_STEP* nextPage)
    : PICTURE_STEP("", "Manual set the holder plane.", "Set the holder plane using the object movement in the scene."),
      record(record), backPage(backPage), nextPage(nextPage)
{
}

MANUAL_PLANE_STEP::~MANUAL_PLANE_STEP()
{
    RemoveTuneFigure(disk);
}

// On entering, the record's plane becomes a movable disk; on leaving, the disk's placement is
// turned back into a plane and written to the record. The disk has to be removed last, since the
// plane is read from it.
void MANUAL_PLANE_STEP::showHook(int entering)
{
    if (entering) {
        double n[3] = {0, 0, 1}, d = 0;
        if (record)
            record->getPlane(n, &d);
        const char* name = nullptr;
        COUNTED_CALLBACK_LIST* zoom = GetZoomSystem();
        if (!zoom || zoom->getValue(53, PROPERTY_TEXT, &name) != 0 || !name)
            name = "Holder";
        ShowTuneFigure(disk, MakePlaneDisk(DEVORU(n[0], n[1], n[2]), d), name, true);
        return;
    }
    auto* figure = dynamic_cast<FIGURE_ENTRY*>(disk.get());
    if (figure && record && figure->placed && figure->placed->polyhedron &&
        figure->placed->polyhedron->sideCount > 0) {
        // Either face of the disk would do: they lie in the same plane with opposite normals, and
        // TurnUp below removes the difference.
        const PLANE& side = figure->placed->polyhedron->sides[0].plane;
        BASIS placement;
        figure->getBasis(placement);
        const DEVORU n = CONFORM(placement.spin, DEVORU(0, 0, 0), 1)(side.normal);
        // The normal only turns with the placement, while the distance is scaled and then
        // corrected by the shift along the turned normal. A level disk with d = -5, scale 1, moved
        // up by 2, gets -5 - 2 = -7, the plane z = 7.
        double d = placement.scale * side.d - (n | placement.shift);
        DEVORU turned = n;
        TurnUp(turned, d);
        const double out[3] = {turned.x, turned.y, turned.z};
        record->setPlane(out, d);
    }
    RemoveTuneFigure(disk);
}

// ---- HOLDER_PLANE_RESULT_STEP -----------------------------------------------------------------

int RESULT_STEP_RECORD::update(int set, int clear)
{
    // The base goes first, so that refresh already sees the new flags. Both the set and the
    // cleared bits count as touched, because a part that was withdrawn must lose its text too.
    const int now = PLANE_RESULT_RECORD::update(set, clear);
    if (step)
        step->refresh(set | clear);
    return now;
}

HOLDER_PLANE_RESULT_STEP::HOLDER_PLANE_RESULT_STEP()
    : TUNE_STEP(WizardText(150), WizardText(151))
{
    groupX = 0;
    groupY = 62;
}

HOLDER_PLANE_RESULT_STEP::~HOLDER_PLANE_RESULT_STEP()
{
    // Cut before the controls are deleted, so that a later update of the record cannot refresh
    // through dead pointers.
    record.step = nullptr;
    delete slopeBox;
    delete distanceBox;
    delete line1;
    delete line2;
}

namespace {

int SlopeToggled(void* step)
{
    auto* s = static_cast<HOLDER_PLANE_RESULT_STEP*>(step);
    s->boxToggled(s->slopeBox);
    return 0;
}

int DistanceToggled(void* step)
{
    auto* s = static_cast<HOLDER_PLANE_RESULT_STEP*>(step);
    s->boxToggled(s->distanceBox);
    return 0;
}

}  // namespace

void HOLDER_PLANE_RESULT_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    slopeBox = new CHECK_BOX(frame->getWindow(), 0, 0, &SlopeToggled, &SlopeToggled, this, WizardText(156));
    distanceBox = new CHECK_BOX(frame->getWindow(), 0, 0, &DistanceToggled, &DistanceToggled, this, WizardText(157));
    line1 = MakeWizardLabel(frame, "", 184, 184);
    line1->setBounds(0, 0, 474, 16);
    line2 = MakeWizardLabel(frame, "", 184, 184);
    line2->setBounds(0, 0, 474, 16);
    group.addControl(slopeBox, 24, 40);
    group.addControl(distanceBox, 24, 60);
    group.addControl(line1, 24, 100);
    group.addControl(line2, 24, 120);
    // refresh checks only the two boxes for null, not the labels, so it may be called only after
    // all four controls exist.
    refresh(PLANE_NORMAL_SET | PLANE_DISTANCE_SET);
}

void HOLDER_PLANE_RESULT_STEP::entered()
{
    refresh(PLANE_NORMAL_SET | PLANE_DISTANCE_SET);
}

// mask holds the parts the operator wants, record.flags the parts that were found; a part is
// applied only if its bit is in both.
void HOLDER_PLANE_RESULT_STEP::boxToggled(CHECK_BOX* box)
{
    const int bit = box == slopeBox ? PLANE_NORMAL_SET : PLANE_DISTANCE_SET;
    if (box && box->isChecked())
        mask |= bit;
    else
        mask &= ~bit;
    link.notify(this);
}

// Renews only the rows whose bits are in touched, and does nothing for a row whose box is not
// created yet. A part absent from the record gets a disabled, unchecked box and an empty text.
void HOLDER_PLANE_RESULT_STEP::refresh(int touched)
{
    DEVORU before;
    double beforeD = 0;
    PreviousPlane(before, beforeD);
    const int flags = record.flags;
    char text[256];
    if ((touched & PLANE_NORMAL_SET) && slopeBox) {
        SetBoxChecked(slopeBox, (mask & flags & PLANE_NORMAL_SET) != 0);
        slopeBox->enable((flags & PLANE_NORMAL_SET) != 0);
        text[0] = 0;
        if (flags & PLANE_NORMAL_SET) {
            double slope = 0, azimuth = 0, slope0 = 0, azimuth0 = 0;
            PlaneSlopeAzimuth(DEVORU(record.normal[0], record.normal[1], record.normal[2]), slope, azimuth);
            PlaneSlopeAzimuth(before, slope0, azimuth0);
            std::snprintf(text, sizeof text, "The plane has slope %.3f at @%.1f (prev %.3f at @%.1f)", slope, azimuth,
                          slope0, azimuth0);
        }
        line1->replaceText(text);
        line1->redraw();
        slopeBox->redraw();
    }
    if ((touched & PLANE_DISTANCE_SET) && distanceBox) {
        SetBoxChecked(distanceBox, (mask & flags & PLANE_DISTANCE_SET) != 0);
        distanceBox->enable((flags & PLANE_DISTANCE_SET) != 0);
        text[0] = 0;
        if (flags & PLANE_DISTANCE_SET)
            std::snprintf(text, sizeof text, "The plane has distance %.3f mm (previous %.3f)", record.distance,
                          beforeD);
        line2->replaceText(text);
        line2->redraw();
        distanceBox->redraw();
    }
}

const char* HOLDER_PLANE_RESULT_STEP::nextText()
{
    const bool checked = (slopeBox && slopeBox->isChecked()) || (distanceBox && distanceBox->isChecked());
    return checked ? "Set" : "Next";
}

// Writes the checked parts and then goes on to the continuation, or returns null if there is none.
// An unchecked or missing part leaves its stored values alone.
WIZARD_STEP* HOLDER_PLANE_RESULT_STEP::runStep()
{
    const int flags = record.flags;
    const int h = holderChoice.get();
    const bool applyNormal = (mask & flags & PLANE_NORMAL_SET) != 0;
    const bool applyDistance = (mask & flags & PLANE_DISTANCE_SET) != 0;
    if (applyNormal) {
        // holderChoice selects the set of values: if it is not 0, the normal goes to 13, 14 and 15
        // and the distance to 16; if it is 0, they go to 56, 57, 58 and 59. Either part also
        // zeroes 17 or 66 of the same set.
        const int first = h != 0 ? 13 : 56;
        for (int i = 0; i < 3; ++i)
            SetZoomDouble(first + i, record.normal[i]);
        SetZoomDouble(h != 0 ? 17 : 66, 0);
        message_printf("Setting plane normal %.5f %.5f %.5f.\n", record.normal[0], record.normal[1],
                       record.normal[2]);
    }
    if (applyDistance) {
        message_printf("Setting plane distance %.5f.\n", record.distance);
        SetZoomDouble(h != 0 ? 16 : 59, record.distance);
        SetZoomDouble(h != 0 ? 17 : 66, 0);
    }
    if (applyNormal || applyDistance)
        LogHolderStatus("Tune Holder Plane", 0, 0, 0);
    // Value 85 is zeroed even if no part was applied, unlike the realign flag below, which is
    // cleared only after a change of the plane.
    if (COUNTED_CALLBACK_LIST* zoom = GetZoomSystem()) {
        const int zero = 0;
        zoom->setValue(85, PROPERTY_INT, &zero);
    }
    if (applyNormal || applyDistance)
        SetHolderRealignFlag(0);
    return continuation ? continuation->next(argument) : nullptr;
}
