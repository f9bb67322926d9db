/*
 * Builds the panels that edit a group defect or an ellipse defect, and the library of reusable
 * defect shapes. A panel finds its defect through its object links, so the link must exist before
 * any value can be shown. An edit is written from the controls to the defect first, and the update
 * event then reloads the controls from it. Lengths are shown multiplied by the scales of the
 * defect and its owner figure, and divided by them again when stored. Library entries keep world
 * placements, so a drop converts them to the frame of the receiving defect.
 */
#include "ui/defects/DefectPanels.h"

#include "ui/figures/FiguresPanel.h"
#include "ui/toolkit/Buttons.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Photo/ObjectDrag.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "appraise/GradeRecords.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/OldProjectFile.h"
#include "document/Project.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "ui/defects/DefectDataPanel.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "mainlib/ScreenOutput.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr char kDefectTag[4] = {'D', 'P', '0', '2'};
constexpr char kEllipseTag[4] = {'D', 'E', 'P', '0'};
// Either of these key bits makes a library drop append its points; with neither, the first entry
// dropped replaces the defect's points, placement and name.
constexpr int kAddOnlyFlags = 0x30;
// While either of these bits is set in the drop flags, the library only answers that it accepts
// the drag and changes the cursor.
constexpr int kDefectHeldButtons = 0x5;

std::string gLibraryFolder;

int FirstDefect(const OBJECT* object)
{
    return IsGroupDefect(object);
}

int AcceptDefectFigure(const OBJECT* object)
{
    return IsFigure(object);
}

int AcceptDefect(const OBJECT* object)
{
    return IsGroupDefect(object);
}

// The placement of the figure a defect hangs on; identity without one.
CONFORM OwnerPlacement(const GROUP_DEFECT* defect)
{
    OBJECT* owner = defect ? defect->ownerFigure() : nullptr;
    // A figure that has no placed body counts as no figure, so the defect's own placement is then
    // taken as the world placement.
    if (IsFigure(owner) && static_cast<FIGURE_ENTRY*>(owner)->placed)
        return CONFORM(static_cast<FIGURE_ENTRY*>(owner)->placed->placement);
    return CONFORM();
}

// Defect frame -> world.
CONFORM DefectToWorld(const GROUP_DEFECT* defect)
{
    // The right operand of >> acts on a point first: the defect's placement takes it to the
    // figure's frame, then the figure's placement takes it to the world.
    return OwnerPlacement(defect) >> CONFORM(defect->placement);
}

DEFECT_PANEL* DefectPanelOf(void* p)
{
    return static_cast<DEFECT_PANEL*>(p);
}

// The controls are stored before the event is raised, because the listener reloads them from the
// defect; the other way round the user's entry would be overwritten by the old value.
void Changed(DEFECT_PANEL* panel)
{
    panel->applyValues();
    RaiseEvent(EVENT_DEFECT_UPDATED, panel);
}

int SwitchChanged(void* p)
{
    Changed(DefectPanelOf(p));
    return 1;
}

void FieldChanged(void* p)
{
    Changed(DefectPanelOf(p));
}

// The point buttons and "All": the defect changed, a wake-up call, the
// distances again.
void PointsChanged(DEFECT_PANEL* panel)
{
    // The flags are assigned, not ORed, so their former bits are lost. The same mark follows the
    // other changes of points and ellipse axes below.
    if (GROUP_DEFECT* d = panel->defect())
        d->placement.flags = 4;
    PostCall(nullptr, nullptr, nullptr);
    panel->refreshDistances();
}

int AllOn(void* p)
{
    if (GROUP_DEFECT* d = DefectPanelOf(p)->defect())
        d->setAllPoints(1);
    PointsChanged(DefectPanelOf(p));
    return 1;
}

int AllOff(void* p)
{
    if (GROUP_DEFECT* d = DefectPanelOf(p)->defect())
        d->setAllPoints(0);
    PointsChanged(DefectPanelOf(p));
    return 1;
}

int Previous(void* p)
{
    if (GROUP_DEFECT* d = DefectPanelOf(p)->defect())
        d->previousPoint();
    PointsChanged(DefectPanelOf(p));
    return 1;
}

int Next(void* p)
{
    if (GROUP_DEFECT* d = DefectPanelOf(p)->defect())
        d->nextPoint();
    PointsChanged(DefectPanelOf(p));
    return 1;
}

int AddPoint(void* p)
{
    if (GROUP_DEFECT* d = DefectPanelOf(p)->defect())
        d->addPoint(DEVORU(0, 0, 0));
    PointsChanged(DefectPanelOf(p));
    return 1;
}

int RemovePoint(void* p)
{
    if (GROUP_DEFECT* d = DefectPanelOf(p)->defect())
        d->removePoint();
    PointsChanged(DefectPanelOf(p));
    return 1;
}

int More(void* p)
{
    OpenDefectDataPanel(DefectPanelOf(p)->defect());
    return 1;
}

void TargetChosen(void* p, OBJECT*)
{
    DefectPanelOf(p)->refreshDistances();
}

// The callback receives just the panel, so the index of the swatch is built into the function,
// with one instance for each of the four. The colour goes straight to the defect, cut to 8 bits,
// without applyValues or the update event.
template <int I>
void ColourChosen(void* p)
{
    DEFECT_PANEL* panel = DefectPanelOf(p);
    if (GROUP_DEFECT* d = panel->defect()) {
        d->colours[I] = static_cast<uint8_t>(panel->colours[I]->getColor());
        QueueDefectStateUpdate(d);
    }
}

const char* GroupText(void*, int value)
{
    return AppraiserGroupName(CurrentDiamondAppraiser(), value);
}

void DefectsChanged(void* key, void*)
{
    auto* panel = static_cast<DEFECT_PANEL*>(key);
    panel->showDefectValues();
}

// The range is renewed before the values are shown, so that the group value is set against the
// range of the new appraiser and not the old one.
void AppraiserChanged(void* key, void*)
{
    auto* panel = static_cast<DEFECT_PANEL*>(key);
    panel->resetGroupRange();
    panel->showDefectValues();
}

// The current appraiser's record of the defect, made with the appraiser's
// default and stored when missing; null without appraiser.
QUALITY_CODES* GroupRecord(GROUP_DEFECT* defect, DiamondAppraiser* appraiser, bool make)
{
    if (!appraiser)
        return nullptr;
    // Records are looked up by appraiser id, so the defect can hold a separate one for each
    // appraiser.
    QUALITY_CODES* record = defect->getGroupRecord(DiamondAppraiserId(*appraiser));
    if (!record && make) {
        record = MakeDefaultGroupRecord(appraiser);
        if (record)
            defect->putGroupRecord(record);
    }
    return record;
}

// The target field's menu: the history, then the figures not yet listed.
struct TARGET_CHOICE {
    // Argument of one menu item. The reference to the target is held for as long as the choice
    // exists, which is until the menu's holder goes.
    OBJECT_COMBO* field;
    OBJECT_REF target;
    TARGET_CHOICE(OBJECT_COMBO* f, OBJECT* o) : field(f), target(o) {}
};

// Owns the arguments of the menu items and is itself an object, so that the menu can take it as a
// dependent. The choices are allocated one by one because the menu keeps their addresses while the
// vector grows.
class CHOICES : public OBJECT {
public:
    CHOICES() : OBJECT(1) {}
    std::vector<std::unique_ptr<TARGET_CHOICE>> list;
};

void ChooseTarget(void* argument)
{
    auto* choice = static_cast<TARGET_CHOICE*>(argument);
    choice->field->selectByUser(choice->target.get());
}

void FillTargetMenu(MENU* menu, void* argument)
{
    auto* field = static_cast<OBJECT_COMBO*>(argument);
    auto* holder = new CHOICES;
    menu->addDependent(holder);
    OBJECT* current = field->getObject();
    std::vector<OBJECT*> listed = field->history();
    auto add = [&](OBJECT* object, int flags) {
        holder->list.push_back(std::make_unique<TARGET_CHOICE>(field, object));
        const char* name = GetObjectName(object);
        menu->addCheckItem(&ChooseTarget, holder->list.back().get(), name ? name : "", flags);
    };
    // The history comes first, with the present target checked.
    for (OBJECT* object : listed)
        add(object, object == current ? 1 : 0);
    // The figures are gathered under the link lock and become menu items only after it is
    // released. Two passes put polyhedra ahead of diamonds, and figures already in the history are
    // left out.
    std::vector<OBJECT*> figures;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); IsPolyhedronEntry(t) && std::find(listed.begin(), listed.end(), t) == listed.end())
                figures.push_back(t);
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); IsDiamondEntry(t) && std::find(listed.begin(), listed.end(), t) == listed.end())
                figures.push_back(t);
    }
    if (listed.size() > 1 && !figures.empty())
        menu->addSeparator();
    for (OBJECT* object : figures)
        add(object, 0);
}

OBJECT* NewDefectPanel()
{
    return new DEFECT_PANEL;
}

OBJECT* NewEllipsePanel()
{
    return new ELLIPSE_PANEL;
}

std::vector<DEFECT_LIBRARY_PANEL*> LibraryPanels()
{
    std::vector<DEFECT_LIBRARY_PANEL*> out;
    for (OBJECT* p : PanelsOfType(DEFECT_LIBRARY_PANEL_TYPE))
        out.push_back(static_cast<DEFECT_LIBRARY_PANEL*>(p));
    return out;
}

// The list model itself is what is dragged; the receiving drop handler reads the selected rows
// from it.
int StartDragOf(void* model)
{
    StartDrag(static_cast<OBJECT*>(model));
    return 1;
}

int DefectLibrarySaveClicked(void*)
{
    SaveDefectLibrary();
    return 1;
}

// A normalised spin with components below 1e-64 set to 0.
SPIN CleanSpin(const SPIN& s)
{
    SPIN out;
    SPIN::normalized(out, s);
    // Only components that are practically zero are cleared: 1e-70 becomes 0, while 1e-60 stays.
    // This runs after the normalising, so the limit applies to the unit spin.
    for (double* c : {&out.w, &out.x, &out.y, &out.z})
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    return out;
}

}  // namespace

// ---- DEFECT_PANEL ----------------------------------------------------------------------------

DEFECT_PANEL::DEFECT_PANEL(int x, int y, GROUP_DEFECT* d) : DEFECT_PANEL(x, y, 148, d) {}

// The controls must exist before a defect is attached, since attaching writes colours, button
// state and distances into them.
DEFECT_PANEL::DEFECT_PANEL(int x, int y, int width, GROUP_DEFECT* d) : EDIT_PANEL(nullptr, x, y, width, 240, "DEFECT")
{
    build();
    attachDefect(d);
}

// Makes a panel with no defect, for the type registry; read then links the defect and awake fills
// the controls.
DEFECT_PANEL::DEFECT_PANEL() : EDIT_PANEL()
{
    build();
}

void DEFECT_PANEL::build()
{
    DesktopWindow* w = window;
    defectField = new OBJECT_COMBO(this, 8, 32, 64);
    defectField->addFilter(&AcceptDefect);
    defectField->setDropHandler(&DropLibraryDefect);
    defectField->attach();
    target = new OBJECT_COMBO(this, 76, 32, 64);
    target->setText("\"Object\"");
    // Both figures and defects are let in, as refreshDistances can measure against either.
    target->addFilter(&AcceptDefectFigure);
    target->addFilter(&AcceptDefect);
    target->setSelectCallback(&TargetChosen, this);
    target->setContextMenu(&FillTargetMenu, target);
    target->attach();
    upper = new NUMBER_DISPLAY(this, 76, 56, 64);
    upper->attach();
    lower = new NUMBER_DISPLAY(this, 76, 80, 64);
    lower->attach();
    void (*chosen[4])(void*) = {&ColourChosen<0>, &ColourChosen<1>, &ColourChosen<2>, &ColourChosen<3>};
    for (int i = 0; i < 4; ++i) {
        colours[i] = new COLOR_SWATCH(w, 76 + 16 * i, 128, 16, 24);
        colours[i]->setCallback(chosen[i], this);
    }
    size = new NUMBER_EDIT(this, 76, 154, 64);
    size->setHeight(20);
    size->setChangeCallback(&FieldChanged, this);
    size->attach();
    brightness = new INT_SLIDER(this, 76, 175, 48, 0);
    brightness->setRange(-7, 1);
    brightness->setCallback(&FieldChanged, this);
    brightness->attach();
    group = new SPIN_SLIDER(this, 76, 196, 48, 0);
    group->setTextCallback(&GroupText, this);
    group->setCallback(&FieldChanged, this);
    group->attach();
    static const char* const kTips[3] = {"Size counts", "Brightness counts", "Group counts"};
    for (int i = 0; i < 3; ++i) {
        // Pressing and releasing share one callback, because applyValues reads the checked state
        // of the switches itself.
        switches[i] = new TOGGLE_BUTTON(w, 0, 8, 156 + 21 * i, 16, 16, &SwitchChanged, &SwitchChanged, this);
        switches[i]->tipText = kTips[i];
        switches[i]->attach();
    }
    more = MakeCaptionButton(w, 76, 106, 64, 20, "More...", &More, this, "The defect's data");
    new TEXT_LABEL(w, 26, 156, "Size");
    new TEXT_LABEL(w, 26, 177, "Bright");
    new TEXT_LABEL(w, 26, 198, "Group");
    all = new TOGGLE_BUTTON(w, 0, 8, 56, 64, 32, &AllOn, &AllOff, this);
    all->setText("All");
    all->tipText = "Measure every point";
    all->attach();
    previous = MakeCaptionButton(w, 8, 88, 32, 32, "<<", &Previous, this, "Previous point");
    next = MakeCaptionButton(w, 40, 88, 32, 32, ">>", &Next, this, "Next point");
    addButton = MakeCaptionButton(w, 8, 120, 32, 32, "+", &AddPoint, this, "Add a point");
    removeButton = MakeCaptionButton(w, 40, 120, 32, 32, "-", &RemovePoint, this, "Remove the point");
    resetGroupRange();
    // The listeners come last, since their handlers write into the controls made above. They are
    // keyed by the panel, and the destructor removes them by the same key.
    AddEventListener(EVENT_DEFECT_UPDATED, this, &DefectsChanged);
    AddEventListener(EVENT_APPRAISER_CHANGED, this, &AppraiserChanged);
}

DEFECT_PANEL::~DEFECT_PANEL()
{
    // Without this a later event would call the handlers with a destroyed panel.
    RemoveEventListener(EVENT_DEFECT_UPDATED, this);
    RemoveEventListener(EVENT_APPRAISER_CHANGED, this);
}

// Null leaves the panel as it is. The link is made before anything is shown, because
// refreshDistances finds the defect through it. Colours and the "All" button are set here because
// showDefectValues does not reload them.
void DEFECT_PANEL::attachDefect(GROUP_DEFECT* d)
{
    if (!d)
        return;
    LinkObjects(this, d);
    defectField->select(d, false, false);
    for (int i = 0; i < 4; ++i)
        colours[i]->setColor(d->colours[i]);
    all->setState((d->pointFlags & DEFECT_ALL_POINTS) ? WIDGET_PRESSED : 0);
    refreshDistances();
}

int DEFECT_PANEL::getType() const
{
    return DEFECT_PANEL_TYPE;
}

const char* DEFECT_PANEL::getTypeName() const
{
    return "DEFECT_PANEL";
}

GROUP_DEFECT* DEFECT_PANEL::defect() const
{
    // The lock covers the walk over the links. The result is a plain pointer with no reference
    // taken, and null when no group defect is linked.
    LINK_LOCK lock;
    OBJECT_LINK* link = FindLinked(this, &FirstDefect);
    return link ? static_cast<GROUP_DEFECT*>(link->target()) : nullptr;
}

// Factor from stored to displayed lengths: a defect scale of 2 on a figure of scale 0.5 gives 1.
// Without a defect it is 1, so callers that divide by it still have to test for 0 only.
double DEFECT_PANEL::scale() const
{
    GROUP_DEFECT* d = defect();
    return d ? d->placement.scale * OwnerPlacement(d).scale : 1.0;
}

void DEFECT_PANEL::resetGroupRange()
{
    int first = 0;
    int last = 0;
    AppraiserGroupRange(CurrentDiamondAppraiser(), first, last);
    group->setRange(first, last);
}

void DEFECT_PANEL::showDefectValues()
{
    GROUP_DEFECT* d = defect();
    if (!d)
        return;
    for (int i = 0; i < 3; ++i) {
        // Bit i of the options belongs to switch i: options 5 turns size and group on and
        // brightness off.
        const bool on = (d->options >> i) & 1;
        if (switches[i]->isChecked() != on)
            switches[i]->setState(on ? WIDGET_PRESSED : 0);
    }
    brightness->setValue(d->brightness);
    // A stored extent of 3 at a scale of 0.5 is shown as 1.5; applyValues divides by the same
    // scale.
    size->setValue(d->extents[0] * scale());
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    int a = 0;
    int b = 0;
    int c = 0;
    // Showing the values can change the defect: a missing record for the current appraiser is made
    // with its default and stored here.
    if (QUALITY_CODES* record = GroupRecord(d, appraiser, true))
        AppraiserGroupValues(appraiser, record, a, b, c);
    // The slider has room for one value, so the largest of the three is shown; without an
    // appraiser or a record that is 0.
    group->setValue(std::max(a, std::max(b, c)));
}

void DEFECT_PANEL::applyValues()
{
    GROUP_DEFECT* d = defect();
    if (!d)
        return;
    d->brightness = brightness->getValue();
    const double s = scale();
    // A scale of 0 would divide by zero, so the stored size is then left alone.
    if (s != 0)
        d->extents[0] = size->getValue() / s;
    // Only the three switch bits are replaced. Options 0x15 with just brightness checked become
    // 0x10 and then 0x12.
    int options = d->options & ~7;
    for (int i = 0; i < 3; ++i)
        if (switches[i]->isChecked())
            options |= 1 << i;
    d->options = options;
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    // No record is made here, so without one the group slider has no effect on the defect. The
    // group is stored as the appraiser's name for the slider value, and the name must be set
    // before it is resolved.
    if (GroupRecord(d, appraiser, false)) {
        d->setGroupName(AppraiserGroupName(appraiser, group->getValue()));
        d->resolveGroupName();
    }
}

void DEFECT_PANEL::refreshDistances()
{
    OBJECT* other = target->getObject();
    GROUP_DEFECT* d = defect();
    double a = 0;
    double b = 0;
    int upperColour = 180;
    int lowerColour = 180;
    // Between two defects only point 0 of each is used, both taken to world coordinates, and the
    // two fields show the same distance.
    if (IsGroupDefect(other) && d) {
        auto* e = static_cast<GROUP_DEFECT*>(other);
        if (d->pointCount() > 0 && e->pointCount() > 0) {
            const DEVORU p = DefectToWorld(d)(d->point(0));
            const DEVORU q = DefectToWorld(e)(e->point(0));
            a = b = abs(p - q);
            upperColour = lowerColour = 210;
        }
    } else if (IsFigure(other) && d && static_cast<FIGURE_ENTRY*>(other)->placed) {
        auto* figure = static_cast<FIGURE_ENTRY*>(other);
        // Takes a point from the defect's frame to the world and then back into the figure's own
        // frame, where the polyhedron is defined.
        const CONFORM toFigure = (~CONFORM(figure->placed->placement)) >> DefectToWorld(d);
        // Without the all-points flag only point 0 is measured. A defect with no points gives n =
        // 0, which leaves both fields at 0 in the neutral colour.
        const int n = (d->pointFlags & DEFECT_ALL_POINTS) ? d->pointCount() : std::min(1, d->pointCount());
        double low = 1e40;
        double high = -1e40;
        for (int i = 0; i < n; ++i) {
            // The polyhedron's value is negative inside; taken positive inside.
            const double v = -PointDistanceToPolyhedron(figure->placed->polyhedron, toFigure(d->point(i)));
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (n > 0) {
            // The values are treated as signed squares in the figure's units, hence the root and
            // the scale. The root drops the sign, so the colour carries it: 228 for outside, 210
            // for inside. With low = -0.04, high = 0.09 and scale 2, the upper field shows 0.4 in
            // 228 and the lower one 0.6 in 210.
            const double s = figure->placed->placement.scale;
            lowerColour = high >= -1e-8 ? 210 : 228;
            b = std::sqrt(std::fabs(high)) * s;
            upperColour = low <= -1e-8 ? 228 : 210;
            a = std::sqrt(std::fabs(low)) * s;
        }
    }
    upper->setColors(upperColour, 180, 180, upperColour);
    lower->setColors(lowerColour, 180, 180, lowerColour);
    upper->setValueText(a);
    lower->setValueText(b);
    // A refresh of the distances therefore also reloads the switches, size, brightness and group
    // from the defect.
    showDefectValues();
}

int DEFECT_PANEL::getSize(STREAM& stream)
{
    // Has to add up to exactly what write puts out: the base panel, the 4-byte tag, the two
    // references and the target's history.
    return EDIT_PANEL::getSize(stream) + 4 + stream.sizeofObjectRef(defectField->getObject()) +
           stream.sizeofObjectRef(target->getObject()) + target->historySize(stream);
}

void DEFECT_PANEL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kDefectTag, 4);
    stream.writeObjectRef(defectField->getObject());
    stream.writeObjectRef(target->getObject());
    target->save(stream);
}

void DEFECT_PANEL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    char tag[4];
    stream.read(tag, 4);
    // Streams tagged up to DP01 hold no target history and a panel height 80 less than the present
    // layout needs, so the window is made taller.
    const bool older = TagValue(tag) <= TagValue("DP01");
    if (older)
        setRect(window->left, window->top, window->width, window->height + 80);
    OBJECT* shown = nullptr;
    OBJECT* other = nullptr;
    stream.readObjectRef(shown);
    stream.readObjectRef(other);
    if (older) {
        if (IsGroupDefect(shown))
            LinkObjects(this, shown);
        defectField->select(IsGroupDefect(shown) ? shown : nullptr, false, false);
        target->select(other, false, false);
        // Returning here matters: loading a history that the older stream does not have would
        // consume the data that follows.
        return;
    }
    // The history is stored after both references, so it is loaded before the fields are set. The
    // target is selected again only if loading did not already restore it.
    target->load(stream);
    if (IsGroupDefect(shown))
        LinkObjects(this, shown);
    defectField->select(IsGroupDefect(shown) ? shown : nullptr, false, false);
    if (target->getObject() != other)
        target->select(other, false, false);
}

void DEFECT_PANEL::awake()
{
    defectField->updateText();
    target->updateText();
    GROUP_DEFECT* d = defect();
    // read restores only the links and the two object fields, so the colours and the "All" state
    // are taken from the defect here.
    if (d) {
        for (int i = 0; i < 4; ++i)
            colours[i]->setColor(d->colours[i]);
        all->setState((d->pointFlags & DEFECT_ALL_POINTS) ? WIDGET_PRESSED : 0);
    }
    EDIT_PANEL::awake();
    refreshDistances();
    if (!d)
        AddToProject(this);
}

// ---- ELLIPSE_PANEL ---------------------------------------------------------------------------

namespace {

// The posted call carries a reference, not a bare panel pointer. Null comes back when the object
// is gone or is not an ellipse panel, and the call then does nothing.
ELLIPSE_PANEL* EllipsePanelOf(void* data)
{
    OBJECT* t = static_cast<OBJECT_REF*>(data)->get();
    return t && t->getType() == ELLIPSE_PANEL_TYPE ? static_cast<ELLIPSE_PANEL*>(t) : nullptr;
}

void ApplyEllipse(void* data)
{
    if (ELLIPSE_PANEL* panel = EllipsePanelOf(data))
        panel->applyEllipseValues();
}

void SliderMoved(void* panel)
{
    // Applying the values also writes to the sliders, so it is posted to run after the slider's
    // callback and not inside it. Several queued calls do no harm to the result, since each reads
    // the slider values present when it runs.
    PostCall(&ApplyEllipse, nullptr, new OBJECT_REF(static_cast<ELLIPSE_PANEL*>(panel)));
}

void FlagsEdited(void* panel)
{
    static_cast<ELLIPSE_PANEL*>(panel)->applyPointFlags();
}

}  // namespace

ELLIPSE_PANEL::ELLIPSE_PANEL(int x, int y, ELLIPSE_DEFECT* d) : DEFECT_PANEL(x, y, 256, d)
{
    // The base constructor has already attached the defect, but the ellipse controls do not exist
    // until now, so their values are shown separately.
    buildEllipse();
    showEllipseValues();
}

ELLIPSE_PANEL::ELLIPSE_PANEL() : DEFECT_PANEL()
{
    buildEllipse();
}

void ELLIPSE_PANEL::buildEllipse()
{
    static const char* const kLabels[5] = {"Rx", "Ry", "Rz", "Resol", "Count"};
    for (int i = 0; i < 4; ++i) {
        axes[i] = new NUMBER_SLIDER(this, 184, 32 + 24 * i, 48, 0);
        // The four sliders share one step, so a change of it holds for all of them.
        axes[i]->setStepSource(&step);
        axes[i]->setRange(0, 1000000);
        axes[i]->setCallback(&SliderMoved, this);
        axes[i]->attach();
    }
    // Five labels for four sliders: the last one belongs to the row of the point count and the
    // flags field.
    for (int i = 0; i < 5; ++i)
        new TEXT_LABEL2(window, 182, 36 + 24 * i, kLabels[i]);
    count = new NUMBER_DISPLAY(this, 184, 128, 40);
    count->setDecimals(0);
    count->attach();
    flagsEdit = new NUMBER_EDIT(this, 224, 128, 24);
    flagsEdit->setDecimals(0);
    flagsEdit->setChangeCallback(&FlagsEdited, this);
    flagsEdit->attach();
}

int ELLIPSE_PANEL::getType() const
{
    return ELLIPSE_PANEL_TYPE;
}

// Null also when the linked defect is of another type; the ellipse fields then show 0 and edits
// are ignored.
ELLIPSE_DEFECT* ELLIPSE_PANEL::ellipse() const
{
    GROUP_DEFECT* d = defect();
    return d && d->getType() == ELLIPSE_DEFECT_TYPE ? static_cast<ELLIPSE_DEFECT*>(d) : nullptr;
}

void ELLIPSE_PANEL::showEllipseValues()
{
    ELLIPSE_DEFECT* e = ellipse();
    const double s = scale();
    const double values[4] = {e ? e->rx * s : 0, e ? e->ry * s : 0, e ? e->rz * s : 0, e ? e->resolution * s : 0};
    for (int i = 0; i < 4; ++i)
        axes[i]->setValue(values[i]);
    count->setValueText(e ? e->pointCount() : 0);
    // The field edits bits 2 and 3 of the point flags as a number from 0 to 3; flags of 0x9 show
    // as 2.
    flagsEdit->setValue(e ? (e->pointFlags >> 2) & 3 : 0);
}

void ELLIPSE_PANEL::applyEllipseValues()
{
    ELLIPSE_DEFECT* e = ellipse();
    const double s = scale();
    if (!e || s == 0)
        return;
    e->rx = axes[0]->getValue() / s;
    e->ry = axes[1]->getValue() / s;
    e->rz = axes[2]->getValue() / s;
    // The floor of 0.02 applies to the displayed length, before the scale is removed: a slider at
    // 0 with scale 2 stores 0.01. The resolution can so never become 0, while the radii may.
    e->resolution = std::max(axes[3]->getValue(), 0.02) / s;
    // The points are generated again after all four lengths are stored. The reload at the end then
    // shows the new point count and a resolution raised to its floor.
    e->fillPoints();
    e->placement.flags = 4;
    showEllipseValues();
}

void ELLIPSE_PANEL::applyPointFlags()
{
    if (ELLIPSE_DEFECT* e = ellipse()) {
        // Only the low two bits of the entry count, so 5 acts as 1. Flags of 0x5 with an entry of
        // 2 become 0x9, the other bits being kept.
        const int bits = static_cast<int>(flagsEdit->getValue()) & 3;
        e->pointFlags = (e->pointFlags & ~0xC) | (bits << 2);
        e->placement.flags = 4;
    }
}

int ELLIPSE_PANEL::getSize(STREAM& stream)
{
    return DEFECT_PANEL::getSize(stream) + 4;
}

void ELLIPSE_PANEL::write(STREAM& stream)
{
    // The ellipse tag stands before the whole base panel, and read takes the two in the same
    // order.
    stream.write(kEllipseTag, 4);
    DEFECT_PANEL::write(stream);
}

void ELLIPSE_PANEL::read(STREAM& stream)
{
    char tag[4];
    // The tag is read only to move the stream on to the base panel's data.
    stream.read(tag, 4);
    DEFECT_PANEL::read(stream);
}

void ELLIPSE_PANEL::awake()
{
    showEllipseValues();
    DEFECT_PANEL::awake();
}

// ---- Library ---------------------------------------------------------------------------------

DEFECT_LIBRARY_PANEL::DEFECT_LIBRARY_PANEL(int x, int y) : EDIT_PANEL(nullptr, x - 128, y - 8, 256, 256, "DEFECT.001")
{
    model = std::make_unique<LIST_MODEL>();
    list = std::make_unique<LIST_CONTROL>(this, 10, 34, 118, 8, nullptr);
    list->setModel(model.get());
    save = MakeCaptionButton(window, 136, 34, 64, 32, "SAVE", &DefectLibrarySaveClicked, this, "Save the library as DEFECT.002");
    drop = std::make_unique<DROP_AREA>(window, 8, 34, 118, 124);
    drop->setHandler(&AddDefectsToLibrary);
    drop->setTarget(this);
    drag = new IMAGE_BUTTON(window, nullptr, 8, 164, 118, 24, &StartDragOf, nullptr, nullptr, model.get());
    drag->tipText = "Drag the selected defects onto a defect field";
    drag->attach();
    std::vector<OBJECT*> entries;
    {
        // The entries are collected under the link lock and added to the model after its release.
        LINK_LOCK lock;
        for (OBJECT_LINK* l = DefectLibrary.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && t->getType() == DEFECT_LIBRARY_ENTRY_TYPE)
                entries.push_back(t);
    }
    for (OBJECT* e : entries)
        model->add(e);
    refreshRows();
}

DEFECT_LIBRARY_PANEL::~DEFECT_LIBRARY_PANEL()
{
    // The list works on the model, so it is destroyed before it.
    drop.reset();
    list.reset();
    model.reset();
}

int DEFECT_LIBRARY_PANEL::getType() const
{
    return DEFECT_LIBRARY_PANEL_TYPE;
}

// Objects of other types are ignored. A caller adding several entries passes false for refresh and
// calls refreshRows once at the end.
void DEFECT_LIBRARY_PANEL::addEntry(OBJECT* entry, bool refresh)
{
    if (!entry || entry->getType() != DEFECT_LIBRARY_ENTRY_TYPE)
        return;
    model->add(entry);
    if (refresh)
        refreshRows();
}

void DEFECT_LIBRARY_PANEL::refreshRows()
{
    list->updateRows();
    list->redrawRows();
    list->updateScrollBar();
}

void SetDefectLibraryFolder(const std::string& folder)
{
    gLibraryFolder = folder;
}

std::string DefectLibraryPath(const char* name)
{
    // With no folder set, the bare name is used, which the system resolves against the current
    // directory.
    return gLibraryFolder.empty() ? std::string(name) : platform::joinPath(gLibraryFolder, name);
}

// Returns the number of entries, or -1 when writing fails. The message counts entries that hold a
// defect apart from the total. The file written is not the one OpenDefectLibrary loads.
int SaveDefectLibrary()
{
    int entries = 0;
    int withDefect = 0;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = DefectLibrary.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && t->getType() == DEFECT_LIBRARY_ENTRY_TYPE) {
                ++entries;
                withDefect += static_cast<DEFECT_LIBRARY_ENTRY*>(t)->defect != nullptr;
            }
    }
    const std::string path = DefectLibraryPath("DEFECT.002");
    if (!SaveProjectObjectsCopy(&DefectLibrary, path.c_str())) {
        error_printf("The defect library could not be saved to %s\n", path.c_str());
        return -1;
    }
    message_printf("%d defects saved to %s (%d entries)\n", withDefect, path.c_str(), entries);
    return entries;
}

DEFECT_LIBRARY_PANEL* OpenDefectLibrary()
{
    std::vector<DEFECT_LIBRARY_PANEL*> open = LibraryPanels();
    // At most one library panel is opened this way: an open one is flashed and the file is not
    // loaded again.
    if (!open.empty()) {
        FlashPanel(open.front());
        return open.front();
    }
    // Loading precedes the making of the panel, whose constructor fills its rows from the entries
    // linked at that moment.
    LoadDefectLibrary(&DefectLibrary, DefectLibraryPath("DEFECT.001").c_str());
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new DEFECT_LIBRARY_PANEL(x, y);
    panel->show(1);
    return panel;
}

int AddDefectsToLibrary(DROP_AREA*, OBJECT* dragged, int flags)
{
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    if (flags & kDefectHeldButtons) {
        SetMouseCursor(GetDropCursor(0));
        return 1;
    }
    auto* source = static_cast<LIST_MODEL*>(dragged);
    std::vector<GROUP_DEFECT*> defects;
    // The type must match exactly, so ellipse defects in the selection are passed over.
    for (LIST_NODE* n = source->firstSelected(); n; n = source->nextSelected(n))
        if (OBJECT* o = n->getObject(); o && o->getType() == GROUP_DEFECT_TYPE)
            defects.push_back(static_cast<GROUP_DEFECT*>(o));
    const std::vector<DEFECT_LIBRARY_PANEL*> panels = LibraryPanels();
    for (GROUP_DEFECT* d : defects) {
        GROUP_DEFECT* copy = d->clone(nullptr);
        const CONFORM world = DefectToWorld(d);
        // The copy gets the world placement and so no longer depends on the figure its source
        // hangs on. With unit scales and no rotation, a figure at 10 and a defect at 2 give an
        // entry at 12.
        copy->placement = BASIS(CONFORM(CleanSpin(world.spin), world.shift, world.scale), d->placement.flags);
        auto* entry = new DEFECT_LIBRARY_ENTRY(copy, "GROUP DEFECT");
        LinkObjects(&DefectLibrary, entry);
        // The rows are refreshed once per panel after the loop, not for every entry.
        for (DEFECT_LIBRARY_PANEL* p : panels)
            p->addEntry(entry, false);
    }
    for (DEFECT_LIBRARY_PANEL* p : panels)
        p->refreshRows();
    return 1;
}

int DropLibraryDefect(OBJECT_COMBO* field, OBJECT* dragged, int perform, int keyFlags)
{
    auto* source = static_cast<LIST_MODEL*>(dragged);
    std::vector<DEFECT_LIBRARY_ENTRY*> entries;
    for (LIST_NODE* n = source->firstSelected(); n; n = source->nextSelected(n))
        if (OBJECT* o = n->getObject(); o && o->getType() == DEFECT_LIBRARY_ENTRY_TYPE)
            entries.push_back(static_cast<DEFECT_LIBRARY_ENTRY*>(o));
    // Without perform this is only a question whether the selection holds a library entry; nothing
    // is changed.
    if (!perform)
        return entries.empty() ? 0 : 1;
    auto* panel = static_cast<DEFECT_PANEL*>(field->owner);
    GROUP_DEFECT* d = panel ? panel->defect() : nullptr;
    if (!d)
        return 1;
    const CONFORM figure = OwnerPlacement(d);
    int flags = keyFlags;
    for (DEFECT_LIBRARY_ENTRY* e : entries) {
        if (!e->defect)
            continue;
        // The entry is placed in the world, so the inverse of the owner's placement brings it into
        // the frame in which the defect's placement is kept.
        const CONFORM mapped = (~figure) >> CONFORM(e->defect->placement);
        if (!(flags & kAddOnlyFlags)) {
            d->removeAllPoints();
            d->placement = BASIS(mapped, d->placement.flags);
            d->setName(e->name.c_str());
            // Only the first entry with a defect can replace the old contents; the bits set here
            // make the following ones add their points to it.
            flags |= kAddOnlyFlags;
        }
        // Computed after a possible new placement. For a replacing entry the two mappings cancel
        // and its points arrive unchanged. For an added one with shifts only, a defect at 12 and
        // an entry at 15 turn the point 1 into 16 in the world and 4 in the defect.
        const CONFORM intoDefect = ~(figure >> CONFORM(d->placement));
        const CONFORM fromEntry = CONFORM(e->defect->placement);
        for (int i = 0; i < e->defect->pointCount(); ++i)
            d->addPoint(intoDefect(fromEntry(e->defect->point(i))));
    }
    d->placement.flags = 4;
    PostCall(nullptr, nullptr, nullptr);
    return 1;
}

DEFECT_PANEL* OpenDefectPanel(GROUP_DEFECT* d)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    return OpenDefectPanelAt(d, x, y);
}

DEFECT_PANEL* OpenDefectPanelAt(GROUP_DEFECT* d, int x, int y)
{
    if (!d)
        return nullptr;
    // The offsets are half the panel widths, 256 and 148, so the panel opens centred under the
    // given position with its top edge 8 above it.
    DEFECT_PANEL* panel = d->getType() == ELLIPSE_DEFECT_TYPE
                              ? new ELLIPSE_PANEL(x - 128, y - 8, static_cast<ELLIPSE_DEFECT*>(d))
                              : new DEFECT_PANEL(x - 74, y - 8, d);
    panel->show(1);
    return panel;
}

void RegisterDefectPanelTypes()
{
    RegisterObjectType(&NewDefectPanel, DEFECT_PANEL_TYPE, "DEFECT_PANEL", 0);
    RegisterObjectType(&NewEllipsePanel, ELLIPSE_PANEL_TYPE, "DEFECT_PANEL", 0);
    // The figures panel opens defects through this callback, so it works only once the
    // registration has run.
    SetFiguresPanelDefectOpener([](GROUP_DEFECT* defect) { OpenDefectPanel(defect); });
}
